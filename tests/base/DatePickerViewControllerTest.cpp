// DatePickerViewController as its callers use it: set up by picker index before or after its view exists, shown
// as a popover, its pickers turned and tapped as a person would; the period rule of the two-picker screens, the
// pickers' own delegates against the screen's, the step and year range, and the views a smaller set-up removes.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DataPicker/DatePickerViewController.h"
#include "DataPicker/DatePickerViewControllerDelegate.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "ScreenForms.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVDatePicker.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVScrollViewController.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Clock.h"
#include "ns/DateFormatter.h"
#include "ui/EventInjector.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

// The "no index" value of the screen under a short name. In these tests it is the answer for a
// picker the screen did not build, an index that makes a set-up call do nothing, and a step that
// clears the stored one.
constexpr std::uint64_t kNotFound = DatePickerViewController::kNotFound;

// Gives local midnight of a "yyyy-MM-dd" text, by adding the time part the formatter expects. The
// result is dereferenced unchecked, so the text must be a date that parses. Whole-day values let
// the tests compare the dates of a turned control for equality.
ns::Date day(const char* text) {
    return *GlobalFormatters::dbDateTimeFormatter()->dateFromString(std::string(text) + " 00:00:00");
}

// The screen's delegate: notes each value offered and applied with its index; refuses what `refuse` holds.
struct ScreenDelegate : DatePickerViewControllerDelegate {
    // Filled before the answer is given, so a refused value is in `asked` but not in `applied`.
    // Equal lists mean that every value offered was also applied.
    std::vector<std::pair<std::uint64_t, ns::Value>> asked;
    std::vector<std::pair<std::uint64_t, ns::Value>> applied;
    // Empty by default, which lets every value through. It is compared with the value alone, so it
    // refuses that value at any index.
    std::optional<ns::Value> refuse;
    bool datePickerViewControllerShouldApplyDate(DatePickerViewController&, const ns::Value& date,
                                                 std::uint64_t index) override {
        asked.emplace_back(index, date);
        return !(refuse && *refuse == date);
    }
    void datePickerViewControllerDidApplyDate(DatePickerViewController&, const ns::Value& date,
                                              std::uint64_t index) override {
        applied.emplace_back(index, date);
    }
};

// A picker's own delegate (an edit cell): notes the values applied; answers only what it implements.
struct OwnDelegate : DatePickerViewDelegate {
    // Values in the order they arrive, without the picker they came from. A test that gives one of
    // these to several pickers cannot tell them apart by this list.
    std::vector<ns::Value> applied;
    bool datePickerViewDidApplyValue(DatePickerView&, const ns::Value& value,
                                     const std::optional<std::string>&) override {
        applied.push_back(value);
        return true;
    }
};

// Drives the screen through a real window: a test configures a screen, show() presents it, turn()
// or tapWheelRow() sends touches, and the expectations then read the screen's state. The gestures
// convert frames to window coordinates, so show() must have run before them.
class DatePickerViewControllerTest : public testsupport::ScreenTest {
protected:
    // Names the same picture folder as the screen test of this controller, although the tests here
    // take no pictures.
    DatePickerViewControllerTest() : ScreenTest("base-datescreen") {}
    void SetUp() override {
        testsupport::useBundleFonts();
        // Member initialisers run before SetUp, so the clock already exists when it is handed over
        // here.
        useClock(clock);
    }

    // The screen comes back without picker types. The tests that present it call initDatePicker or
    // initDatePickers first, since the types decide which views remain once it is built.
    static DatePickerViewController::Ptr newScreen() {
        return ZOVViewController::newFromStoryboard<DatePickerViewController>();
    }

    // Presents the screen as a popover from a field of a store screen on a phone, as the edit forms open it.
    void show(const DatePickerViewController::Ptr& screen) {
        // The window has to exist before the host can be shown in it, and the host's view must
        // hold the field before the popover can point at it. The popover is settled at the end, so
        // callers may read frames and send touches straight away.
        openWindow("ZV", testsupport::kScreenForms[0]);
        auto host = ZOVViewController::create<ZOVViewController>();
        showInWindow(host);
        auto field = ui::View::create<ui::View>(ui::Rect(16, 60, 300, 44));
        host->view()->addSubview(field);
        ZOVScrollViewController::presentAsPopover(screen, host, field, ui::PopoverArrowDirectionUp);
        settle();
    }
    // A turn of a date control by `rows` rows (forward: a drag up; a day per row in date mode).
    void turn(ui::View& control, int rows) {
        const ui::Rect frame = control.convertRectToView(control.bounds(), window.get());
        const ui::Float x = frame.midX();
        // The drag starts 60 points off the centre, on the side it moves away from: below it for a
        // forward turn, above it for a backward one. This keeps more of the path over the control.
        const ui::Float y = frame.midY() + (rows > 0 ? 60 : -60);
        // Signed like `rows`. With rows = 3 the finger ends three row heights higher than it
        // began; with rows = -5 the distance is negative, so subtracting it moves the finger five
        // row heights down.
        const ui::Float distance = rows * ui::DatePicker::kRowHeight;
        // The halfway point makes the gesture a movement in two steps and not a single jump from
        // start to end.
        ui::EventInjector::drag(*window, {{x, y}, {x, y - distance / 2}, {x, y - distance}});
        settle();
    }
    // A tap `rows` rows below (negative: above) the centre line of a picker's wheel.
    void tapWheelRow(DatePickerView& picker, int rows) {
        auto wheel = picker.pickerView();
        // A picker whose wheel is missing fails here, but a fatal assertion leaves only this
        // helper: the calling test goes on with its next line.
        ASSERT_NE(wheel, nullptr);
        const ui::Rect frame = wheel->convertRectToView(wheel->bounds(), window.get());
        // The centre line holds the selected row, so the offset counts from the current selection:
        // with row 1 selected, -1 taps row 0 and 1 taps row 2.
        ui::EventInjector::tap(*window, {frame.midX(), frame.midY() + rows * DatePickerView::kWheelRowHeight});
        settle();
    }
    // Lets a presentation or a wheel come to rest before anything is read. Layout comes last, so
    // that it works on the state the wait and the pump leave behind; without it the next gesture
    // could aim at an outdated frame.
    void settle() {
        ui::EventInjector::wait(0.5);
        pump();
        window->layoutIfNeeded();
    }

    // A fixed day keeps the tests independent of the date on which they run. The tests here leave
    // it where it stands.
    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>(day("2024-06-15"));
};

// ---- The period of the two-picker screens ----

TEST_F(DatePickerViewControllerTest, TheFromDateNeverComesAfterTheToDate) {
    struct Case {
        const char* name;
        const char* to;  // nullptr: the to picker has no value
        // Index of the picker that is turned: 0 is the from date, 1 the to date.
        std::uint64_t turned;
        // Rows to turn, one day each, counted from the picker's initial value; a negative number
        // goes back in time.
        int days;
        const char* from;  // the values held afterwards
        const char* toAfter;
        // Whether the screen's delegate is told. It is false exactly in the cases where the turn
        // is refused and both dates stay as they were.
        bool reported;
    };
    // The from date starts at 1 May in every case. Turned by 11 it would be 12 May, past the to
    // date of 5 May, so it is refused; by 4 it lands on 5 May, and equal dates are allowed. The to
    // date turned by -5 would be 30 April, before 1 May, and is refused as well. Without a to date
    // there is no limit, so 12 May stands.
    const Case cases[] = {
        {"from after to", "2024-05-05", 0, 11, "2024-05-01", "2024-05-05", false},
        {"from before to", "2024-05-05", 0, 3, "2024-05-04", "2024-05-05", true},
        {"from on to", "2024-05-05", 0, 4, "2024-05-05", "2024-05-05", true},
        {"to before from", "2024-05-05", 1, -5, "2024-05-01", "2024-05-05", false},
        {"to after from", "2024-05-05", 1, 2, "2024-05-01", "2024-05-07", true},
        {"no to date", nullptr, 0, 11, "2024-05-12", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new screen and delegate for each case, so that neither dates nor reports carry over
        // from the one before.
        auto screen = DatePickerViewController::newHorizontalDatePickerViewController();
        auto delegate = std::make_shared<ScreenDelegate>();
        screen->setDelegate(delegate);
        screen->applyInitialValue(ns::Value(day("2024-05-01")), 0);
        if (c.to) screen->applyInitialValue(ns::Value(day(c.to)), 1);
        show(screen);
        auto picker = screen->getDatePickerViewAtIndex(c.turned);
        ASSERT_NE(picker, nullptr);
        turn(*picker->datePickerControl(), c.days);

        EXPECT_EQ(screen->getDateAtIndex(0), ns::Value(day(c.from)));
        // The control is checked besides the held value: after a refused turn it must go back to
        // the old date, or the user would see a date the screen does not hold.
        EXPECT_EQ(screen->firstDatePickerView()->datePickerControl()->date(), day(c.from));
        EXPECT_EQ(screen->getDateAtIndex(1), c.toAfter ? ns::Value(day(c.toAfter)) : ns::Value());
        // With no to date the held value is empty, but the control still shows some date, so that
        // date is not compared.
        if (c.toAfter) {
            EXPECT_EQ(screen->secondDatePickerView()->datePickerControl()->date(), day(c.toAfter));
        }
        // Read after the turn, so for an accepted one it is the new date. In a refused case it is
        // the old date and goes unused, because no report is expected.
        const ns::Value chosen = screen->getDateAtIndex(c.turned);
        using Reports = std::vector<std::pair<std::uint64_t, ns::Value>>;
        EXPECT_EQ(delegate->applied, (c.reported ? Reports{{c.turned, chosen}} : Reports{}));
        // A value the period refuses never reaches the screen's delegate.
        EXPECT_EQ(delegate->asked, delegate->applied);
    }
}

TEST_F(DatePickerViewControllerTest, TheScreensDelegateDecidesWhatThePeriodAllows) {
    auto screen = DatePickerViewController::newHorizontalDatePickerViewController();
    auto delegate = std::make_shared<ScreenDelegate>();
    // 1 May turned by two rows gives 3 May. That is before the to date of 5 May, so the period
    // rule lets it pass and the refusal can come from the delegate alone.
    delegate->refuse = ns::Value(day("2024-05-03"));
    screen->setDelegate(delegate);
    screen->applyInitialValue(ns::Value(day("2024-05-01")), 0);
    screen->applyInitialValue(ns::Value(day("2024-05-05")), 1);
    show(screen);
    turn(*screen->firstDatePickerView()->datePickerControl(), 2);
    EXPECT_EQ(screen->getDateAtIndex(0), ns::Value(day("2024-05-01")));
    // Asked once and applied nothing: the value did reach the delegate, unlike one the period
    // itself refuses, and the from date stayed at 1 May.
    EXPECT_EQ(delegate->asked.size(), 1u);
    EXPECT_TRUE(delegate->applied.empty());
}

// ---- Set-up ----

TEST_F(DatePickerViewControllerTest, OneTimePickerLeavesNothingOfTheOthers) {
    const ns::Value time(*GlobalFormatters::dbDateTimeFormatter()->dateFromString("2024-06-15 09:30:00"));
    auto screen = newScreen();
    screen->initDatePicker(DatePickerView::kTypeTime24, time);
    show(screen);

    ASSERT_EQ(screen->pickerViewsMutableArray().size(), 1u);
    auto picker = screen->firstDatePickerView();
    ASSERT_NE(picker, nullptr);
    ASSERT_NE(picker->datePickerControl(), nullptr);
    EXPECT_EQ(picker->datePickerControl()->datePickerMode(), ui::DatePickerMode::Time);
    EXPECT_EQ(screen->secondDatePickerView(), nullptr);
    EXPECT_EQ(screen->thirdDatePickerView(), nullptr);
    // Without titles the title area and its shadow go too.
    EXPECT_EQ(screen->datePickerTitleView(), nullptr);
    EXPECT_EQ(screen->topShadowImageView(), nullptr);
    // The initial value counts as selected before anyone touches the wheel.
    EXPECT_EQ(screen->getSelectedDatesDictionary(), (std::map<std::uint64_t, ns::Value>{{0, time}}));

    turn(*picker->datePickerControl(), 1);
    const auto dates = screen->getSelectedDatesDictionary();
    ASSERT_EQ(dates.size(), 1u);
    EXPECT_EQ(dates.begin()->first, 0u);
    // One row in time mode is one minute, so 09:30 becomes 09:31. Comparing full instants also
    // shows that the day was kept: a changed date would make the difference far more than 60
    // seconds.
    EXPECT_EQ(dates.begin()->second.dateValue().timeIntervalSinceReferenceDate() -
                  time.dateValue().timeIntervalSinceReferenceDate(),
              60);
}

TEST_F(DatePickerViewControllerTest, ASmallerSetUpRemovesWhatItDoesNotUse) {
    struct Case {
        std::vector<std::uint64_t> types;
        bool titles;
        // What must still be there after building, in the order of the checks below.
        bool second, third, secondTitle, thirdTitle, firstDivider, secondDivider, titleArea;
    };
    const std::uint64_t date = DatePickerView::kTypeDate;
    // With titles, two pickers keep the first divider and the second title, while the third
    // picker's parts and the second divider go. Without titles the rule differs: the title area
    // goes as a whole, yet the second and third labels and both dividers are still returned by the
    // screen.
    const Case cases[] = {
        {{date}, true, false, false, false, false, false, false, true},
        {{date, date}, true, true, false, true, false, true, false, true},
        {{date, date, date}, true, true, true, true, true, true, true, true},
        {{date, date}, false, true, false, true, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.types.size()) + (c.titles ? " with titles" : " without titles"));
        auto screen = newScreen();
        screen->setUsingDatePickerTitles(c.titles);
        screen->initDatePickers(c.types, {}, {});
        show(screen);
        EXPECT_EQ(screen->pickerViewsMutableArray().size(), c.types.size());
        EXPECT_EQ(screen->secondDatePickerView() != nullptr, c.second);
        EXPECT_EQ(screen->thirdDatePickerView() != nullptr, c.third);
        EXPECT_EQ(screen->secondDatePickerTitleLabel() != nullptr, c.secondTitle);
        EXPECT_EQ(screen->thirdDatePickerTitleLabel() != nullptr, c.thirdTitle);
        EXPECT_EQ(screen->firstDividerImageView() != nullptr, c.firstDivider);
        EXPECT_EQ(screen->secondDividerImageView() != nullptr, c.secondDivider);
        EXPECT_EQ(screen->datePickerTitleView() != nullptr, c.titleArea);
        EXPECT_EQ(screen->topShadowImageView() != nullptr, c.titleArea);
        // This list holds the labels in use, which is not the same as the labels that exist: in
        // the case without titles it is empty although two label accessors still return a view.
        EXPECT_EQ(screen->pickerLabelsMutableArray().size(), c.titles ? c.types.size() : 0u);
    }
}

TEST_F(DatePickerViewControllerTest, TheHorizontalFactoryTakesOnlyTwoPickers) {
    struct Case {
        std::vector<std::uint64_t> types;
        // False where the number of types is not two. The factory still returns a screen then, but
        // one without types or titles, so callers cannot detect the refusal by a null result.
        bool setUp;
    };
    const Case cases[] = {
        {{DatePickerView::kTypeDateTimeSideBySide, DatePickerView::kTypeDateTimeSideBySide}, true},
        {{DatePickerView::kTypeDate, DatePickerView::kTypeDate, DatePickerView::kTypeDate}, false},
        {{DatePickerView::kTypeDate}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.types.size());
        auto screen = DatePickerViewController::newHorizontalDatePickerViewControllerWithPickers(c.types);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->usingDatePickerTitles(), c.setUp);
        EXPECT_EQ(screen->datePickerViewTypesArray(), c.setUp ? c.types : std::vector<std::uint64_t>{});
        using Titles = std::map<std::uint64_t, std::string>;
        // The factory supplies the titles itself, by index: 0 for the from picker and 1 for the to
        // picker.
        EXPECT_EQ(screen->titlesMutableDictionary(), (c.setUp ? Titles{{0, "timeFrom"}, {1, "timeTo"}} : Titles{}));
        EXPECT_TRUE(screen->delegatesMutableDictionary().empty());
    }
}

TEST_F(DatePickerViewControllerTest, SettingsGivenBeforeTheViewExistsAreAppliedWhenBuilt) {
    auto screen = newScreen();
    auto own = std::make_shared<OwnDelegate>();
    screen->setUsingDatePickerTitles(true);
    screen->setIsBirthDatePicker(true);
    screen->initDatePickers({DatePickerView::kTypeDay, DatePickerView::kTypeMonth, DatePickerView::kTypeYear},
                            {"Day", "Month", "Year"}, {own, own, own});
    // The year range and the values are given while no picker exists, so the screen has to keep
    // them by index and hand them over when it builds the wheels in show().
    screen->applyPickerMinValue(1990, 2);
    screen->applyPickerMaxValue(1995, 2);
    screen->applyInitialValue(ns::Value(1992), 2);
    screen->applyInitialValue(ns::Value(3), 1);
    // No title at index 0 takes back the "Day" given above; the titles of the other two must
    // survive.
    screen->applyTitle(std::nullopt, 0);
    show(screen);

    const auto& pickers = screen->pickerViewsMutableArray();
    ASSERT_EQ(pickers.size(), 3u);
    for (std::size_t index = 0; index < 3; ++index) {
        EXPECT_EQ(pickers[index]->tag(), static_cast<int>(index));
        EXPECT_EQ(screen->getIndexForDatePickerView(pickers[index].get()), index);
        EXPECT_EQ(pickers[index]->delegate(), own);
        // Two delegates with different parts: the cell's own one is kept on the picker, while the
        // screen is the main delegate and so can decide before the own one hears of a value.
        EXPECT_EQ(pickers[index]->mainDelegate(), screen);
    }
    const auto& years = pickers[2]->pickerComponentsMutableArray();
    ASSERT_EQ(years.size(), 1u);
    EXPECT_EQ(years[0].size(), 7u);  // "--", 1990...1995
    EXPECT_EQ(years[0].back(), ns::Value(1995));
    // Row 0 is "--", so 1990 is row 1, 1991 row 2 and 1992 row 3.
    EXPECT_EQ(pickers[2]->pickerView()->selectedRowInComponent(0), 3);
    // Months start at row 1 for the same reason, which puts month 3 on row 3.
    EXPECT_EQ(pickers[1]->pickerView()->selectedRowInComponent(0), 3);
    EXPECT_EQ(screen->firstDatePickerTitleLabel()->text(), "");
    EXPECT_EQ(screen->secondDatePickerTitleLabel()->text(), "Month");
    EXPECT_EQ(screen->thirdDatePickerTitleLabel()->text(), "Year");
    // The day picker was given no value, so index 0 is absent from the result and not present with
    // an empty value.
    EXPECT_EQ(screen->getSelectedDatesDictionary(),
              (std::map<std::uint64_t, ns::Value>{{1, ns::Value(3)}, {2, ns::Value(1992)}}));
}

TEST_F(DatePickerViewControllerTest, ADateInPartsGivesTheDayMonthAndYearWheelsTheirWidths) {
    struct Case {
        std::vector<std::uint64_t> types;
        double first, third;  // parts of the main view's width
    };
    // The width belongs to the type and not to the position: a day takes 0.25 and a month 0.4
    // wherever it stands first, and the year keeps 0.35. In the first case 1 - 0.25 - 0.35 leaves
    // 0.4 for the month in the middle.
    const Case cases[] = {
        {{DatePickerView::kTypeDay, DatePickerView::kTypeMonth, DatePickerView::kTypeYear}, 0.25, 0.35},
        {{DatePickerView::kTypeMonth, DatePickerView::kTypeDay, DatePickerView::kTypeYear}, 0.4, 0.35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        auto screen = newScreen();
        screen->setIsBirthDatePicker(true);
        screen->initDatePickers(c.types, {}, {});
        show(screen);
        const ui::Float width = screen->mainView()->bounds().width();
        ASSERT_GT(width, 0);
        // Half a point of tolerance allows for widths rounded in layout.
        EXPECT_NEAR(screen->firstDatePickerView()->frame().width(), width * c.first, 0.5);
        EXPECT_NEAR(screen->thirdDatePickerView()->frame().width(), width * c.third, 0.5);
        // Side by side in one row.
        EXPECT_EQ(screen->firstDatePickerView()->frame().minY(), screen->thirdDatePickerView()->frame().minY());
    }
}

// ---- Delegates ----

TEST_F(DatePickerViewControllerTest, APickersOwnDelegateHearsItOnlyWhenTheScreenHasNone) {
    for (bool screenDelegate : {false, true}) {
        SCOPED_TRACE(screenDelegate ? "screen with a delegate" : "screen without a delegate");
        auto screen = DatePickerViewController::newHorizontalDatePickerViewController();
        auto own = std::make_shared<OwnDelegate>();
        auto delegate = std::make_shared<ScreenDelegate>();
        // The delegate object exists in both rounds but is attached in one. In the other its list
        // must stay empty.
        if (screenDelegate) screen->setDelegate(delegate);
        screen->applyDelegate(own, 1);
        screen->applyInitialValue(ns::Value(day("2024-05-01")), 0);
        screen->applyInitialValue(ns::Value(day("2024-05-05")), 1);
        show(screen);
        turn(*screen->secondDatePickerView()->datePickerControl(), 1);

        const ns::Value chosen(day("2024-05-06"));
        // The value is taken over in both rounds; the presence of a screen delegate changes who is
        // told, not what is chosen. 5 May turned by one row gives 6 May.
        EXPECT_EQ(screen->getDateAtIndex(1), chosen);
        EXPECT_EQ(own->applied, screenDelegate ? std::vector<ns::Value>{} : std::vector<ns::Value>{chosen});
        using Reports = std::vector<std::pair<std::uint64_t, ns::Value>>;
        EXPECT_EQ(delegate->applied, (screenDelegate ? Reports{{1, chosen}} : Reports{}));
    }
}

TEST_F(DatePickerViewControllerTest, SetUpAfterLoadingAppliesAtOnce) {
    auto screen = newScreen();
    screen->setUsingDatePickerTitles(true);
    screen->initDatePickers({DatePickerView::kTypeDate, DatePickerView::kTypeYear}, {"From", "Year"}, {});
    show(screen);
    // Fetched once and used to the end, so the checks below show that later settings change these
    // very pickers.
    auto date = screen->firstDatePickerView();
    auto year = screen->secondDatePickerView();

    auto own = std::make_shared<OwnDelegate>();
    screen->applyDelegate(own, 0);
    EXPECT_EQ(date->delegate(), own);
    screen->applyInitialValue(ns::Value(day("2024-03-10")), 0);
    EXPECT_EQ(date->datePickerControl()->date(), day("2024-03-10"));
    screen->applyTitle(std::string("Until"), 0);
    EXPECT_EQ(screen->firstDatePickerTitleLabel()->text(), "Until");
    screen->applyPickerMaxValue(2001, 1);
    screen->applyPickerMinValue(2000, 1);
    // Read after both limits are set: the row without a value stays in front, followed by the
    // years 2000 and 2001, both limits included.
    EXPECT_EQ(year->pickerComponentsMutableArray().at(0),
              (std::vector<ns::Value>{ns::Value("--"), ns::Value(2000), ns::Value(2001)}));

    turn(*date->datePickerControl(), 1);
    // The delegate given after loading is the one that hears the turn from 10 to 11 March, as the
    // screen has none of its own.
    EXPECT_EQ(own->applied, std::vector<ns::Value>{ns::Value(day("2024-03-11"))});
}

TEST_F(DatePickerViewControllerTest, TheStepReachesEveryBuiltDateControl) {
    auto screen = newScreen();
    screen->initDatePickers({DatePickerView::kTypeDateAndTime, DatePickerView::kTypeDateTimeSideBySide}, {}, {});
    show(screen);
    // The side-by-side picker has two controls, one for the date and one for the time, so two
    // pickers give three controls to check.
    auto controls = std::vector<std::shared_ptr<ZOVDatePicker>>{screen->firstDatePickerView()->datePickerControl(),
                                                                screen->secondDatePickerView()->datePickerControl(),
                                                                screen->secondDatePickerView()->timePickerControl()};

    screen->applyPickerStep(15);
    for (const auto& control : controls) EXPECT_EQ(control->minuteInterval(), 15);
    // The step is stored for all three possible indexes, though two pickers are built here.
    for (std::uint64_t index = 0; index < 3; ++index) {
        EXPECT_EQ(screen->pickerPropertiesMutableDictionary().at(index).at("pickerStep"), 15u);
    }
    for (std::uint64_t step : {std::uint64_t(0), kNotFound}) {
        // Sets the step again so that each round has an entry to remove. Without this line the
        // second round would pass even if its value removed nothing.
        screen->applyPickerStep(15);
        screen->applyPickerStep(step);
        for (std::uint64_t index = 0; index < 3; ++index) {
            EXPECT_FALSE(screen->pickerPropertiesMutableDictionary().at(index).contains("pickerStep")) << step;
        }
    }
}

TEST_F(DatePickerViewControllerTest, ANoValueRowIsRefused) {
    auto screen = newScreen();
    auto delegate = std::make_shared<ScreenDelegate>();
    screen->setDelegate(delegate);
    screen->initDatePicker(DatePickerView::kTypeMonth, ns::Value(1));
    show(screen);
    // Month 1 is on row 1, so one row up is the row without a value.
    tapWheelRow(*screen->firstDatePickerView(), -1);  // "--"
    EXPECT_EQ(screen->getDateAtIndex(0), ns::Value(1));
    // The wheel must return to row 1, and the delegate must not even be asked about the refused
    // row.
    EXPECT_EQ(screen->firstDatePickerView()->pickerView()->selectedRowInComponent(0), 1);
    EXPECT_TRUE(delegate->asked.empty());
    // This tap also proves the return: one row below row 1 is month 2, whereas from a wheel left
    // on "--" it would have chosen month 1.
    tapWheelRow(*screen->firstDatePickerView(), 1);
    EXPECT_EQ(delegate->applied, (std::vector<std::pair<std::uint64_t, ns::Value>>{{0, ns::Value(2)}}));
}

// A picker the screen did not build (one that kept the screen as its main delegate after leaving it) is let through
// and never reported under an index.
TEST_F(DatePickerViewControllerTest, APickerNotBuiltByTheScreenIsNotReported) {
    auto screen = newScreen();
    auto delegate = std::make_shared<ScreenDelegate>();
    screen->setDelegate(delegate);
    screen->initDatePicker(DatePickerView::kTypeDate, ns::Value());
    show(screen);
    // Created directly and never handed to the screen, so it has no index there. The screen's
    // delegate methods are then called by hand, as this picker would call them.
    auto stranger = DatePickerView::create(ui::Rect(0, 0, 320, 216), DatePickerView::kTypeYear);
    EXPECT_EQ(screen->getIndexForDatePickerView(stranger.get()), kNotFound);
    EXPECT_EQ(screen->datePickerViewShouldApplyValue(*stranger, ns::Value(), std::nullopt), true);
    screen->datePickerViewDidApplyValue(*stranger, ns::Value(1990), std::nullopt);
    EXPECT_TRUE(delegate->asked.empty());
    EXPECT_TRUE(delegate->applied.empty());
}

TEST_F(DatePickerViewControllerTest, SetUpWithoutAnIndexOrKeyIsIgnored) {
    auto screen = newScreen();
    auto own = std::make_shared<OwnDelegate>();
    // The screen is not shown in this test: all checks read the stored settings, which must stay
    // empty after calls without a usable index.
    screen->initDatePicker(kNotFound, ns::Value(1));
    screen->applyInitialValue(ns::Value(1), kNotFound);
    screen->applyTitle(std::string("Day"), kNotFound);
    screen->applyDelegate(own, kNotFound);
    screen->applyPickerMinValue(2000, kNotFound);
    screen->applyPickerProperty(5, "", 0);
    screen->applyPickerProperty(5, "pickerStep", kNotFound);
    EXPECT_TRUE(screen->datePickerViewTypesArray().empty());
    EXPECT_TRUE(screen->initialValuesMutableDictionary().empty());
    EXPECT_TRUE(screen->titlesMutableDictionary().empty());
    EXPECT_TRUE(screen->delegatesMutableDictionary().empty());
    EXPECT_TRUE(screen->pickerPropertiesMutableDictionary().empty());

    // Titles and delegates lists of another length than the types are ignored as a whole.
    screen->initDatePickers({DatePickerView::kTypeDate, DatePickerView::kTypeDate}, {"From"}, {own, own, own});
    // One title and three delegates for two types: the types are still taken, and no part of the
    // lists is used, not even the entries that would fit an index.
    EXPECT_EQ(screen->datePickerViewTypesArray().size(), 2u);
    EXPECT_TRUE(screen->titlesMutableDictionary().empty());
    EXPECT_TRUE(screen->delegatesMutableDictionary().empty());
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
