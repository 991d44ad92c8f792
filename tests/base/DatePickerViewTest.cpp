// DatePickerView as its callers use it: the controls and wheels each type builds, the values read and applied, the
// delegate that may refuse (and the main delegate it falls back to), the choice by tap, all driven by injected
// turns and taps in a window; and pictures of the main types in both skins at phone and tablet size under
// build/screens/base-datepicker/, each passing the screen audit.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DataPicker/DatePickerView.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "ScreenAudit.h"
#include "ScreenForms.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ZOVClasses/ZOVDatePicker.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/Clock.h"
#include "ns/DateFormatter.h"
#include "ns/Locale.h"
#include "ns/TimeZone.h"
#include "ui/Color.h"
#include "ui/EventInjector.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/TextAttributes.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

// Seconds east of GMT, 7200. The fixture makes this the default zone, so the same text read as
// local time and as GMT gives two instants two hours apart.
constexpr int kPlus2 = 2 * 3600;

// A delegate that notes every callback it implements; `answer` is what it says to a value offered (nullopt: it does
// not implement the question), and validate / did say whether it implements those.
struct Recorder : DatePickerViewDelegate {
    // Prefix of each entry in calls, so that two recorders in one test can be told apart, as in
    // "A.should" and "B.should".
    std::string name;
    std::optional<bool> answer;
    // Doubles as the return value of the validate callback. It says whether the callback counts as
    // implemented, not whether the offered value is valid.
    bool validates = true;
    bool reports = true;
    std::vector<std::string> calls;
    std::vector<ns::Value> applied;
    // Runs parallel to applied: both grow by one entry in the same callback, so index i in each
    // belongs to the same report.
    std::vector<std::optional<std::string>> descriptions;

    Recorder(std::string n, std::optional<bool> a, bool v = true, bool r = true)
        : name(std::move(n)), answer(a), validates(v), reports(r) {}

    std::optional<bool> datePickerViewShouldApplyValue(DatePickerView&, const ns::Value&,
                                                       const std::optional<std::string>&) override {
        // An unanswered question leaves no trace, so calls lists the questions this delegate
        // settled and not each one it was asked.
        if (answer) calls.push_back(name + ".should");
        return answer;
    }
    bool datePickerViewValidateValue(DatePickerView&, const ns::Value&, const std::optional<std::string>&) override {
        if (validates) calls.push_back(name + ".validate");
        return validates;
    }
    bool datePickerViewDidApplyValue(DatePickerView&, const ns::Value& value,
                                     const std::optional<std::string>& description) override {
        // Returns before anything is noted, so a recorder that does not report keeps calls,
        // applied and descriptions free of this step, and the view can turn to the main delegate.
        if (!reports) return false;
        calls.push_back(name + ".did");
        applied.push_back(value);
        descriptions.push_back(description);
        return true;
    }
};

// Reads text such as "2024-06-15 12:00:00" in GMT or in local time. The result is dereferenced
// unchecked, so the text must fit the formatter. Local reading relies on the default zone, so such
// calls belong after SetUp has set it.
ns::Date dbDate(const char* text, bool gmt = false) {
    const auto& f = gmt ? GlobalFormatters::dbDateTimeGMTFormatter() : GlobalFormatters::dbDateTimeFormatter();
    return *f->dateFromString(text);
}

class DatePickerViewTest : public testsupport::ScreenTest {
protected:
    DatePickerViewTest() : ScreenTest("base-datepicker") {}
    void SetUp() override {
        testsupport::useBundleFonts();
        // Hands the test the fixed clock, so that what depends on the present moment comes out the
        // same on each run.
        useClock(clock);
        ns::TimeZone::setDefaultTimeZone(ns::TimeZone::forSecondsFromGMT(kPlus2));
    }
    void TearDown() override {
        ScreenTest::TearDown();
        // The default zone is shared by the whole process. Left at two hours east, it would shift
        // the local dates of whatever test runs next.
        ns::TimeZone::setDefaultTimeZone(ns::TimeZone::systemTimeZone());
    }

    // A store screen with the picker across its top, as the edit forms show it inline.
    std::shared_ptr<DatePickerView> show(unsigned type, const std::function<void(DatePickerView&)>& configure = {},
                                         const char* skin = "ZV",
                                         const testsupport::ScreenForm& form = testsupport::kScreenForms[0]) {
        // The window with its skin and size comes first, because the host is then shown in it and
        // the picker takes its width from the same form.
        openWindow(skin, form);
        auto host = ZOVViewController::create<ZOVViewController>();
        showInWindow(host);
        auto picker = ui::View::create<DatePickerView>(ui::Rect(0, 0, form.size.width, 216));
        // Runs before the type is loaded, so values, year range and delegate are set while the
        // picker has no controls yet. Loading must then pick them up.
        if (configure) configure(*picker);
        picker->loadDatePickerType(type);
        // Without this the starting frame would be turned into constraints of its own, which would
        // compete with the anchors below.
        picker->setTranslatesAutoresizingMaskIntoConstraints(false);
        // Must come before the constraints are activated: they tie the picker to the host's guide,
        // and both need to be in one view tree by then.
        host->view()->addSubview(picker);
        auto guide = host->view()->safeAreaLayoutGuide();
        ui::LayoutConstraint::activateConstraints({
            picker->topAnchor().constraintEqualToAnchor(guide->topAnchor(), 16),
            picker->leadingAnchor().constraintEqualToAnchor(guide->leadingAnchor()),
            picker->trailingAnchor().constraintEqualToAnchor(guide->trailingAnchor()),
            picker->heightAnchor().constraintEqualToConstant(216),
        });
        // Pending work and layout are finished here because the tap and drag helpers turn the
        // controls' bounds into window points. With an unfinished layout the touches would land in
        // the wrong place.
        pump();
        window->layoutIfNeeded();
        return picker;
    }
    // A tap `rows` wheel rows below (negative: above) the centre line of the wheel.
    void tapWheelRow(DatePickerView& picker, int rows) {
        // The offset from the centre has to stay inside the wheel. With rows 40 points high, two
        // rows are 80 points, less than half of a 216-point picker (108), while three rows would
        // be 120 and miss it. The tests stay within two.
        auto wheel = picker.pickerView();
        const ui::Rect frame = wheel->convertRectToView(wheel->bounds(), window.get());
        ui::EventInjector::tap(*window, {frame.midX(), frame.midY() + rows * DatePickerView::kWheelRowHeight});
        settle();
    }
    // A turn of a date control by `rows` rows forward (a drag up).
    void turn(ui::View& control, int rows) {
        const ui::Rect frame = control.convertRectToView(control.bounds(), window.get());
        const ui::Float x = frame.midX();
        // Starts 60 points below the centre to leave room for the upward movement, since y shrinks
        // as the finger goes up and the rows move forward.
        const ui::Float y = frame.midY() + 60;
        // The drag passes through a point halfway, so the control sees a movement and not one
        // jump. With 2 rows it goes up one row height, then a second. The column under the middle
        // of the control is the one turned.
        ui::EventInjector::drag(
            *window,
            {{x, y}, {x, y - rows * ui::DatePicker::kRowHeight / 2}, {x, y - rows * ui::DatePicker::kRowHeight}});
        settle();
    }
    void tapOn(ui::View& control) {
        const ui::Rect frame = control.convertRectToView(control.bounds(), window.get());
        ui::EventInjector::tap(*window, {frame.midX(), frame.midY()});
        settle();
    }
    void settle() {
        // Gives the gesture and the movement it starts time to end, then runs what they queued.
        // Reading a value earlier could catch a wheel still on its way.
        ui::EventInjector::wait(0.5);
        pump();
    }

    // Built before SetUp runs, when the default zone is not yet set, so the text is read as GMT.
    // Noon GMT is 14:00 in the zone the tests use.
    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>(dbDate("2024-06-15 12:00:00", true));
};

// ---- Date controls ----

TEST_F(DatePickerViewTest, DateModesAreLimitedToTheYearRangeReadInTheViewsZone) {
    struct Case {
        unsigned type;
        bool gmt;
        unsigned minYear, maxYear;  // 0: left unset
        const char* minimum;
        const char* maximum;
    };
    // The third row differs from the first only in the GMT flag: the year limits read the same as
    // text but are other instants. The last row replaces both default years.
    const Case cases[] = {
        {DatePickerView::kTypeDate, false, 0, 0, "1900-01-01 00:00:00", "2500-01-01 00:00:00"},
        {DatePickerView::kTypeDateAndTime, false, 0, 0, "1900-01-01 00:00:00", "2500-01-01 00:00:00"},
        {DatePickerView::kTypeDate, true, 0, 0, "1900-01-01 00:00:00", "2500-01-01 00:00:00"},
        {DatePickerView::kTypeDate, true, 2000, 2030, "2000-01-01 00:00:00", "2030-01-01 00:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + (c.gmt ? " GMT" : " local") + " " + std::to_string(c.minYear));
        auto picker = ui::View::create<DatePickerView>(ui::Rect(0, 0, 320, 216));
        picker->setIsGMT(c.gmt);
        // Zero skips the setter, which leaves the view's own default in force. That is how the
        // first three cases check the years 1900 and 2500.
        if (c.minYear) picker->setMinYear(c.minYear);
        if (c.maxYear) picker->setMaxYear(c.maxYear);
        picker->loadDatePickerType(c.type);
        auto control = picker->datePickerControl();
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->minimumDate(), dbDate(c.minimum, c.gmt));
        // The upper limit is the first moment of the maximum year, not its end. With 2030 the last
        // date allowed is 2030-01-01 00:00:00, so the rest of that year is out of range.
        EXPECT_EQ(control->maximumDate(), dbDate(c.maximum, c.gmt));
        EXPECT_EQ(picker->minYear(), c.minYear ? c.minYear : 1900u);
    }
    // The device is two hours off GMT, so the GMT limits are other instants than the local ones.
    EXPECT_NE(dbDate("1900-01-01 00:00:00", true), dbDate("1900-01-01 00:00:00", false));
}

TEST_F(DatePickerViewTest, EachDateTypeBuildsItsControlsInTheirModes) {
    struct Case {
        unsigned type;
        std::optional<ui::DatePickerMode> date;
        std::optional<ui::DatePickerMode> time;
    };
    // Types are given as plain numbers here, which pins the numbering itself. Only 9 builds a
    // second control, and 5 builds none at all.
    const Case cases[] = {
        {0, ui::DatePickerMode::Time, std::nullopt},
        {1, ui::DatePickerMode::Date, std::nullopt},
        {2, ui::DatePickerMode::DateAndTime, std::nullopt},
        {3, ui::DatePickerMode::CountDownTimer, std::nullopt},
        {8, ui::DatePickerMode::Time, std::nullopt},
        {9, ui::DatePickerMode::Date, ui::DatePickerMode::Time},
        {5, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto picker = DatePickerView::create(ui::Rect(0, 0, 320, 216), c.type);
        // Compares presence first and stops the test on a mismatch, because the next lines
        // dereference the control.
        ASSERT_EQ(picker->datePickerControl() != nullptr, c.date.has_value());
        if (c.date) {
            EXPECT_EQ(picker->datePickerControl()->datePickerMode(), *c.date);
        }
        ASSERT_EQ(picker->timePickerControl() != nullptr, c.time.has_value());
        if (c.time) {
            EXPECT_EQ(picker->timePickerControl()->datePickerMode(), *c.time);
        }
        EXPECT_EQ(picker->pickerView(), nullptr);
        // With neither a date control nor a wheel, the view offers itself as the one to display.
        if (!c.date) {
            EXPECT_EQ(picker->getDisplayView().get(), picker.get());
        }
    }
}

TEST_F(DatePickerViewTest, ValuesAndStepSetBeforeTheTypeTakeEffectWhenBuilt) {
    const ns::Date date = dbDate("2023-03-04 10:30:00");
    auto picker = ui::View::create<DatePickerView>(ui::Rect(0, 0, 320, 216));
    // Step and value are set while no control exists, so the view has to keep them and hand them
    // to both controls when the type is loaded.
    picker->setPickerStep(15);
    picker->setInitialValue(ns::Value(date));
    picker->loadDatePickerType(DatePickerView::kTypeDateTimeSideBySide);
    // 10:30 falls on a 15-minute step, so the step gives no reason to round the date and an exact
    // comparison holds for both controls.
    EXPECT_EQ(picker->datePickerControl()->date(), date);
    EXPECT_EQ(picker->timePickerControl()->date(), date);
    EXPECT_EQ(picker->datePickerControl()->minuteInterval(), 15);
    EXPECT_EQ(picker->timePickerControl()->minuteInterval(), 15);
    // A step below 1 is kept but not applied.
    picker->setPickerStep(0);
    EXPECT_EQ(picker->timePickerControl()->minuteInterval(), 15);
}

TEST_F(DatePickerViewTest, AViewWithADateControlTakesOnlyDates) {
    const ns::Date date = dbDate("2023-03-04 00:00:00");
    auto picker = DatePickerView::create(ui::Rect(0, 0, 320, 216), DatePickerView::kTypeDate);
    picker->applyValue(ns::Value(date));
    // A number, a text that looks like a date, and nil. Each must leave both the held value and
    // the control's date as they were, so the two cannot drift apart.
    for (const ns::Value& other : {ns::Value(5), ns::Value("2023-05-05"), ns::Value()}) {
        picker->applyValue(other);
        EXPECT_EQ(picker->currentValue(), ns::Value(date)) << other;
        EXPECT_EQ(picker->datePickerControl()->date(), date);
    }
    // A wheel takes any value.
    auto wheel = DatePickerView::create(ui::Rect(0, 0, 320, 216), DatePickerView::kTypeDay);
    wheel->applyValue(ns::Value(7));
    EXPECT_EQ(wheel->currentValue(), ns::Value(7));
    // Row 0 is "--", so on the day wheel the row number equals the day: 7 selects row 7.
    EXPECT_EQ(wheel->pickerView()->selectedRowInComponent(0), 7);
}

TEST_F(DatePickerViewTest, SideBySideTimeControlIsNarrowerOnPhones) {
    for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
        SCOPED_TRACE(form.name);
        auto picker = show(DatePickerView::kTypeDateTimeSideBySide, {}, "ZV", form);
        // The time control has a fixed width at the right edge and the date control fills what is
        // left, so on a phone the date control is the picker's width less 100.
        const ui::Float expected = form.idiom == ui::UserInterfaceIdiom::Phone ? 100 : 180;
        EXPECT_EQ(picker->timePickerControl()->frame().width(), expected);
        EXPECT_EQ(picker->timePickerControl()->frame().maxX(), picker->bounds().width());
        EXPECT_EQ(picker->datePickerControl()->frame().minX(), 0);
        EXPECT_EQ(picker->datePickerControl()->frame().maxX(), picker->timePickerControl()->frame().minX());
    }
}

TEST_F(DatePickerViewTest, TurningADateControlOffersItsDateAndARefusalPutsItBack) {
    const ns::Date start = dbDate("2023-03-04 00:00:00");
    for (bool refuse : {false, true}) {
        SCOPED_TRACE(refuse ? "refused" : "accepted");
        // The answer is the reverse of refuse: true lets the value through, false is a definite
        // refusal and not a missing answer.
        auto delegate = std::make_shared<Recorder>("d", !refuse);
        auto picker = show(DatePickerView::kTypeDate, [&](DatePickerView& p) {
            p.setInitialValue(ns::Value(start));
            p.setDelegate(delegate);
        });
        turn(*picker->datePickerControl(), 2);
        // Two rows forward from 4 March give 6 March. When refused, the control itself must go
        // back too, not just the held value, or it would show a date nobody accepted.
        const ns::Date expected = refuse ? start : dbDate("2023-03-06 00:00:00");
        EXPECT_EQ(picker->datePickerControl()->date(), expected);
        EXPECT_EQ(picker->currentValue(), ns::Value(expected));
        // A refusal ends the sequence at the first question: neither validate nor did follows. An
        // accepted value passes through all three in this order.
        if (refuse) {
            EXPECT_EQ(delegate->calls, std::vector<std::string>{"d.should"});
        } else {
            EXPECT_EQ(delegate->calls, (std::vector<std::string>{"d.should", "d.validate", "d.did"}));
            EXPECT_EQ(delegate->applied, std::vector<ns::Value>{ns::Value(expected)});
            // Date controls report without a text. In these tests only the month wheels supply
            // one.
            EXPECT_EQ(delegate->descriptions.front(), std::nullopt);
        }
    }
}

TEST_F(DatePickerViewTest, TapSelectionReportsTheShownDateOnce) {
    const ns::Date start = dbDate("2023-03-04 00:00:00");
    auto delegate = std::make_shared<Recorder>("d", true);
    auto picker = show(DatePickerView::kTypeDate, [&](DatePickerView& p) {
        p.setInitialValue(ns::Value(start));
        p.setDelegate(delegate);
    });
    picker->setEnableDateSelectionOnTap(true);
    // The control already shows the wanted date, so no turn would report it; the tap does. The
    // first tap also uses up the recogniser, so the second has nothing to trigger.
    tapOn(*picker->datePickerControl());
    tapOn(*picker->datePickerControl());
    EXPECT_EQ(delegate->applied, std::vector<ns::Value>{ns::Value(start)});
    // An empty list proves that the recogniser was removed after the tap, not merely ignored.
    EXPECT_TRUE(picker->datePickerControl()->gestureRecognizers().empty());
}

TEST_F(DatePickerViewTest, TapSelectionCanBeTurnedOffBeforeAnyTap) {
    auto delegate = std::make_shared<Recorder>("d", true);
    auto picker = show(DatePickerView::kTypeDateTimeSideBySide, [&](DatePickerView& p) { p.setDelegate(delegate); });
    picker->setEnableDateSelectionOnTap(true);
    picker->setEnableDateSelectionOnTap(true);  // a second recogniser is not added
    EXPECT_EQ(picker->timePickerControl()->gestureRecognizers().size(), 1u);
    // Must undo both earlier calls at once and on both controls, which is why each control is
    // tapped below.
    picker->setEnableDateSelectionOnTap(false);
    tapOn(*picker->timePickerControl());
    tapOn(*picker->datePickerControl());
    EXPECT_TRUE(delegate->applied.empty());
}

// ---- Wheels ----

TEST_F(DatePickerViewTest, WheelsListTheirRowsAndSelectTheInitialValue) {
    struct Case {
        unsigned type;
        unsigned minYear, maxYear;
        ns::Value initial;
        std::vector<std::string> firstRows;
        std::size_t rows;
        int selected;
    };
    // A listed year sits at its distance from the minimum plus one for "--": 1991 - 1990 + 1 = 2.
    // Values without a row (1980, month 13, month -2) fall to row 0. Type 16 builds a wheel
    // without components.
    const Case cases[] = {
        {DatePickerView::kTypeYear, 1990, 1992, ns::Value(1991), {"--", "1990", "1991", "1992"}, 4, 2},
        {DatePickerView::kTypeYear, 1990, 1992, ns::Value(1980), {"--", "1990"}, 4, 0},
        {DatePickerView::kTypeMonth, 0, 0, ns::Value(3), {"--", "January", "February", "March"}, 13, 3},
        {DatePickerView::kTypeMonthShort, 0, 0, ns::Value(), {"--", "Jan", "Feb"}, 13, 0},
        {DatePickerView::kTypeMonth, 0, 0, ns::Value(13), {"--", "January"}, 13, 0},
        {DatePickerView::kTypeMonth, 0, 0, ns::Value(-2), {"--", "January"}, 13, 0},
        {DatePickerView::kTypeDay, 0, 0, ns::Value(0), {"--", "1", "2"}, 32, 0},
        {DatePickerView::kTypeDay, 0, 0, ns::Value(31), {"--", "1", "2"}, 32, 31},
        {16, 0, 0, ns::Value(), {}, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.initial.description());
        auto picker = ui::View::create<DatePickerView>(ui::Rect(0, 0, 320, 216));
        if (c.minYear) picker->setMinYear(c.minYear);
        if (c.maxYear) picker->setMaxYear(c.maxYear);
        // Nil here means that no initial value is set at all, which should leave the wheel on
        // "--".
        if (!c.initial.isNil()) picker->setInitialValue(c.initial);
        picker->loadDatePickerType(c.type);
        auto wheel = picker->pickerView();
        ASSERT_NE(wheel, nullptr);
        EXPECT_EQ(picker->getDisplayView(), wheel);
        // A wheel without components has no rows to ask for, so this case ends here and its
        // selected value of -1 is not compared.
        if (c.rows == 0) {
            EXPECT_EQ(wheel->numberOfComponents(), 0);
            continue;
        }
        ASSERT_EQ(wheel->numberOfComponents(), 1);
        EXPECT_EQ(wheel->numberOfRowsInComponent(0), static_cast<int>(c.rows));
        // Checks just the leading titles given in the case. The total number of rows is compared
        // separately, so long lists need not be written out.
        for (std::size_t row = 0; row < c.firstRows.size(); ++row) {
            EXPECT_EQ(picker->pickerViewTitleForRow(*wheel, static_cast<int>(row), 0), c.firstRows[row]);
        }
        EXPECT_EQ(wheel->selectedRowInComponent(0), c.selected);
        EXPECT_EQ(wheel->rowHeightForComponent(0), 40);
        EXPECT_TRUE(wheel->clipsToBounds());
    }
}

TEST_F(DatePickerViewTest, ChoosingAWheelRowOffersItsValue) {
    struct Case {
        unsigned type;
        ns::Value initial;
        int rows;  // rows from the selected one to the one tapped
        ns::Value offered;
        std::optional<std::string> description;
    };
    // The tapped row is the selected one plus the offset: March is row 3, two further is row 5,
    // "May". Row 0 offers nil without a text, whichever wheel it is on. Years and days carry no
    // description either.
    const Case cases[] = {
        {DatePickerView::kTypeMonth, ns::Value(3), 2, ns::Value(5), "May"},
        {DatePickerView::kTypeMonthShort, ns::Value(3), -1, ns::Value(2), "Feb"},
        {DatePickerView::kTypeMonth, ns::Value(1), -1, ns::Value(), std::nullopt},
        {DatePickerView::kTypeYear, ns::Value(1991), -2, ns::Value(), std::nullopt},
        {DatePickerView::kTypeYear, ns::Value(1991), 1, ns::Value(1992), std::nullopt},
        {DatePickerView::kTypeDay, ns::Value(0), 2, ns::Value(2), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.initial.description() + " " + std::to_string(c.rows));
        auto delegate = std::make_shared<Recorder>("d", true);
        auto picker = show(c.type, [&](DatePickerView& p) {
            // The range serves the year cases: 1991 then stands on row 2, so an offset of -2
            // reaches "--" and +1 reaches 1992, the last row.
            p.setMinYear(1990);
            p.setMaxYear(1992);
            p.setInitialValue(c.initial);
            p.setDelegate(delegate);
        });
        tapWheelRow(*picker, c.rows);
        // Exactly one report per tap. The check stops the test on failure because the next lines
        // read the first entries.
        ASSERT_EQ(delegate->applied.size(), 1u);
        EXPECT_EQ(delegate->applied[0], c.offered);
        EXPECT_EQ(delegate->descriptions[0], c.description);
        EXPECT_EQ(picker->currentValue(), c.offered);
    }
}

TEST_F(DatePickerViewTest, ARefusedWheelRowReturnsToTheHeldValue) {
    struct Case {
        unsigned type;
        ns::Value held;  // nil: none
        int heldRow;
    };
    const Case cases[] = {
        {DatePickerView::kTypeYear, ns::Value(), 0},
        {DatePickerView::kTypeYear, ns::Value(1991), 2},
        {DatePickerView::kTypeMonth, ns::Value(3), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.held.description());
        auto delegate = std::make_shared<Recorder>("d", false);
        auto picker = show(c.type, [&](DatePickerView& p) {
            p.setMinYear(1990);
            p.setMaxYear(1992);
            p.setDelegate(delegate);
        });
        // Applying a value from code is not subject to the refusal: the delegate says no to
        // everything, yet the value is held. Nor is it reported, which the check for an empty
        // applied list depends on.
        if (!c.held.isNil()) picker->applyValue(c.held);
        tapWheelRow(*picker, 1);
        // The tap moves the wheel one row down, and the refusal must bring it back: to row 2 for
        // 1991, or to "--" when nothing is held.
        EXPECT_EQ(picker->pickerView()->selectedRowInComponent(0), c.heldRow);
        EXPECT_EQ(picker->currentValue(), c.held);
        EXPECT_TRUE(delegate->applied.empty());
    }
}

TEST_F(DatePickerViewTest, AValueWithoutARowLeavesTheWheelWhereItIs) {
    auto picker = DatePickerView::create(ui::Rect(0, 0, 320, 216), DatePickerView::kTypeMonth);
    picker->applyValue(ns::Value(3));
    // Two numbers off either end and a text that is no month. The wheel stays on March, unlike a
    // freshly built one, which shows row 0 for such values.
    for (const ns::Value& value : {ns::Value(-2), ns::Value(13), ns::Value("Maytime")}) {
        picker->setCurrentValue(value);
        EXPECT_EQ(picker->pickerView()->selectedRowInComponent(0), 3) << value;
    }
    // Nil does have a row, "--", so it moves the wheel where the values above did not.
    picker->setCurrentValue(ns::Value());
    EXPECT_EQ(picker->pickerView()->selectedRowInComponent(0), 0);
}

TEST_F(DatePickerViewTest, ANewYearRangeRebuildsTheYearWheel) {
    auto picker = ui::View::create<DatePickerView>(ui::Rect(0, 0, 320, 216));
    picker->setMinYear(1990);
    picker->setMaxYear(1992);
    picker->setInitialValue(ns::Value(1991));
    picker->loadDatePickerType(DatePickerView::kTypeYear);
    // The maximum is raised first, so the range stays in order throughout: 1990 to 2000, then 1995
    // to 2000. The other way round it would pass through 1995 to 1992.
    picker->setMaxYear(2000);
    picker->setMinYear(1995);
    auto wheel = picker->pickerView();
    // Six years from 1995 to 2000, plus the "--" row.
    EXPECT_EQ(wheel->numberOfRowsInComponent(0), 7);
    EXPECT_EQ(picker->pickerViewTitleForRow(*wheel, 1, 0), "1995");
    // 1991 is no longer listed: "--".
    EXPECT_EQ(wheel->selectedRowInComponent(0), 0);
}

// ---- Delegates ----

TEST_F(DatePickerViewTest, TheDelegateIsAskedFirstAndTheFirstDelegateAnswersWhatItDoesNot) {
    struct Case {
        const char* name;
        std::optional<bool> bAnswer;
        bool bValidates, bReports;
        std::vector<std::string> aCalls, bCalls;
    };
    // Each callback falls back on its own. In the third case A answers the question and the
    // validation while B still gets the report. In the last, false counts as an answer, so A is
    // not asked instead.
    const Case cases[] = {
        {"B answers all", true, true, true, {}, {"B.should", "B.validate", "B.did"}},
        {"B answers nothing", std::nullopt, false, false, {"A.should", "A.validate", "A.did"}, {}},
        {"B only reports", std::nullopt, false, true, {"A.should", "A.validate"}, {"B.did"}},
        {"B refuses", false, true, true, {}, {"B.should"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = std::make_shared<Recorder>("A", true);
        auto b = std::make_shared<Recorder>("B", c.bAnswer, c.bValidates, c.bReports);
        auto picker = show(DatePickerView::kTypeDay, [&](DatePickerView& p) {
            // The order matters: the first delegate set becomes the main one and stays so, while
            // the second takes over as the one asked first.
            p.setDelegate(a);
            p.setDelegate(b);
        });
        EXPECT_EQ(picker->mainDelegate(), a);
        tapWheelRow(*picker, 1);
        EXPECT_EQ(a->calls, c.aCalls);
        EXPECT_EQ(b->calls, c.bCalls);
    }
}

TEST_F(DatePickerViewTest, WithoutAnyDelegateTheChosenValueIsApplied) {
    auto picker = show(DatePickerView::kTypeDay);
    // With nobody to ask, silence must not count as a refusal: the tap two rows below "--" has to
    // leave day 2 as the held value.
    tapWheelRow(*picker, 2);
    EXPECT_EQ(picker->currentValue(), ns::Value(2));
}

// ---- Pictures ----

// The wheels' titles take the skin's picker text colour, so that they stay readable on a dark skin.
TEST_F(DatePickerViewTest, WheelTitlesTakeTheSkinsPickerTextColour) {
    auto picker = ui::View::create<DatePickerView>(ui::Rect(0, 0, 320, 216));
    picker->loadDatePickerType(DatePickerView::kTypeMonth);
    auto wheel = picker->pickerView();
    ASSERT_NE(wheel, nullptr);
    // Asks the view directly for the title of row 3, so no window is needed. Row 3 is March
    // because "--" takes row 0.
    const auto styled = picker->pickerViewAttributedTitleForRow(*wheel, 3, 0);
    ASSERT_TRUE(styled);
    EXPECT_EQ(styled->string(), "March");
    const auto expected = UIColorSkin::colorThemeName("editTextPickerFontColor", kColorCategoryFont);
    ASSERT_NE(expected, nullptr);
    // Reads the colour at the first character of the title, where a foreground colour must be
    // present as an object before it can be compared.
    const ns::Value color = styled->attributeAtIndex(ui::kForegroundColorAttributeName, 0);
    ASSERT_TRUE(color.isObject());
    // Compares the colours by value, since the title need not carry the very object that the
    // lookup returned.
    EXPECT_TRUE(color.objectAs<ui::Color>()->isEqual(*expected));
}

TEST_F(DatePickerViewTest, MainTypesPassTheAuditInBothSkinsAndForms) {
    struct Shot {
        const char* name;
        unsigned type;
        ns::Value initial;
    };
    // The dates are read as local time inside the test body, after SetUp has set the zone. The
    // side-by-side type stands for date and time, as it shows two controls in one picture.
    const Shot shots[] = {
        {"date", DatePickerView::kTypeDate, ns::Value(dbDate("2024-06-15 00:00:00"))},
        {"time", DatePickerView::kTypeTime24, ns::Value(dbDate("2024-06-15 09:45:00"))},
        {"date-and-time", DatePickerView::kTypeDateTimeSideBySide, ns::Value(dbDate("2024-06-15 09:45:00"))},
        {"day", DatePickerView::kTypeDay, ns::Value(15)},
        {"month", DatePickerView::kTypeMonth, ns::Value(6)},
        {"year", DatePickerView::kTypeYear, ns::Value(2024)},
    };
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            for (const Shot& s : shots) {
                // Skin, form and shot together make the name unique, so no picture replaces
                // another. A date shot in the "ZV" skin begins with "ZV-" and ends with "-date".
                const std::string name = std::string(skin) + "-" + form.name + "-" + s.name;
                SCOPED_TRACE(name);
                show(
                    s.type, [&](DatePickerView& p) { p.setInitialValue(s.initial); }, skin, form);
                auto report = shoot(name);
                // A failed audit is noted and the loops go on, so one run shows the findings of
                // all combinations instead of stopping at the first.
                EXPECT_TRUE(report.isClean()) << report.summary();
            }
        }
    }
    // Comes after the loops so that what is written covers each picture taken, not just those of
    // one skin or form.
    writeFindings();
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
