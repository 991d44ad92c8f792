// The calendar picker screen: the dates picked by taps on the month calendar as the host reads them (the date
// tapped last at the end) and as the back button hands them to an edit field (ascending, with their count), a
// field that refuses them keeping the screen open, and which parts of the top area show for a hidden header with
// and without the host's filter view.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AgendaEngineTestSupport.h"
#include "Categories/NSStringTranslationAdditions.h"
#include "EditTableViewController/EditDelegateMethodsValueProtocol.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "ScreenForms.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVView.h"
#include "agenda/calendar/CalendarCollectionHeaderView.h"
#include "agenda/calendar/CalendarCollectionView.h"
#include "agenda/calendar/CalendarViewController.h"
#include "ns/Format.h"
#include "ui/BarButtonItem.h"
#include "ui/CollectionView.h"
#include "ui/EventInjector.h"

namespace {
namespace ORVAN_TEST_FILE {

using agendatest::day;

// An edit field's cell: answers the value question as told and records what it was asked and told.
class RecordingEditField : public ns::Object, public EditDelegateMethodsValueProtocol {
public:
    bool accept{true};
    std::vector<ns::Value> asked;
    std::vector<ns::Value> applied;
    std::vector<ns::Value> displays;
    std::vector<std::string> columns;
    bool editDelegateValueShouldApplyValue(ns::Object*, const ns::Value& value, const ns::Value& display,
                                           const std::string& column, const std::shared_ptr<ns::Object>&,
                                           const std::shared_ptr<EditTableViewItem>&) override {
        asked.push_back(value);
        displays.push_back(display);
        columns.push_back(column);
        return accept;
    }
    void editDelegateValueDidApplyValue(ns::Object*, const ns::Value& value, const ns::Value&, const std::string&,
                                        const std::shared_ptr<ns::Object>&,
                                        const std::shared_ptr<EditTableViewItem>&) override {
        applied.push_back(value);
    }
};

ns::Value datesValue(const std::vector<const char*>& days) {
    ns::Array list;
    for (const char* d : days) list.push_back(ns::Value(day(d)));
    return ns::Value(list);
}

std::vector<ns::Date> dates(const std::vector<const char*>& days) {
    std::vector<ns::Date> out;
    for (const char* d : days) out.push_back(day(d));
    return out;
}

class CalendarPickerTest : public testsupport::ScreenTest {
protected:
    CalendarPickerTest() : ScreenTest("agenda-calendar") {}
    void SetUp() override {
        testsupport::useBundleFonts();
        auto clock = std::make_shared<ns::ManualClock>();
        clock->setNow(day("2025-03-10").addingTimeInterval(14 * 3600 + 30 * 60));
        useClock(clock);
    }

    // A month picker pushed over a plain screen in a navigation, shown in a phone's window of the default skin.
    void show(bool multiple, const std::shared_ptr<CalendarViewController>& configured = nullptr) {
        openWindow(testsupport::kScreenSkins[0], testsupport::kScreenForms[0]);
        root = ZOVViewController::create<ZOVViewController>();
        nav = ZOVNavigationController::createWithRoot(root);
        showInWindow(nav);
        picker = configured ? configured : ZOVViewController::newFromStoryboard<CalendarViewController>();
        picker->setCalendarType(CalendarCollectionView::kCalendarTypeMonth);
        picker->setAllowsMultiSelect(multiple);
        picker->setInitialDate(day("2025-03-10"));
        nav->pushViewController(picker, false);
        pump();
        window->layoutIfNeeded();
        pump();
    }
    void tapDay(const char* text) {
        auto calendar = picker->mainCalendarCollectionView();
        ASSERT_TRUE(calendar);
        auto ip = calendar->getIndexPathForDate(day(text));
        ASSERT_TRUE(ip) << text;
        auto cell = static_cast<ui::CollectionView&>(*calendar).cellForItemAtIndexPath(*ip);
        ASSERT_TRUE(cell) << text << " is not on screen";
        ui::EventInjector::tap(*window, cell->convertPointToView(cell->bounds().center(), nullptr));
        pump();
    }
    void tapBack() {
        auto item = picker->zovNavigationItem()->leftBarButtonAtIndex(0);
        ASSERT_TRUE(item);
        auto button = item->customView() ? item->customView() : item->itemView();
        ASSERT_TRUE(button);
        ASSERT_TRUE(button->window()) << "the back button is in the bar";
        ui::EventInjector::tap(*window, button->convertPointToView(button->bounds().center(), nullptr));
        pump();
    }

    std::shared_ptr<ZOVViewController> root;
    std::shared_ptr<ZOVNavigationController> nav;
    std::shared_ptr<CalendarViewController> picker;
};

TEST_F(CalendarPickerTest, TappedDatesAreReadWithTheLastOneLastAndHandedBackAscendingWithTheirCount) {
    const struct {
        const char* name;
        bool multiple;
        std::vector<const char*> taps;    // the day shown first (the 10th) comes selected
        std::vector<const char*> read;    // getSelectedDatesArray
        std::vector<const char*> handed;  // to the field by the back button
    } cases[] = {
        {"single", false, {"2025-03-05"}, {"2025-03-05"}, {"2025-03-05"}},
        {"single, the last tap wins", false, {"2025-03-09", "2025-03-05"}, {"2025-03-05"}, {"2025-03-05"}},
        {"several, the 2nd last",
         true,
         {"2025-03-10", "2025-03-05", "2025-03-09", "2025-03-02"},
         {"2025-03-05", "2025-03-09", "2025-03-02"},
         {"2025-03-02", "2025-03-05", "2025-03-09"}},
        {"several, a second tap takes a date off",
         true,
         {"2025-03-10", "2025-03-05", "2025-03-09", "2025-03-05"},
         {"2025-03-09"},
         {"2025-03-09"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.multiple);
        auto field = std::make_shared<RecordingEditField>();
        auto item = EditTableViewItem::initWithColumnName("dates");
        picker->editDelegateListApplyEditTableViewItem(field.get(), item);
        for (const char* d : c.taps) tapDay(d);
        EXPECT_EQ(picker->getSelectedDatesArray(), std::optional<std::vector<ns::Date>>(dates(c.read)));
        tapBack();
        ASSERT_EQ(field->asked.size(), 1u);
        EXPECT_EQ(field->asked[0], datesValue(c.handed));
        EXPECT_EQ(
            field->displays[0],
            ns::Value(ns::format(
                "%@ (%lu)",
                {ns::Value(NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("labelHasSelectDates")),
                 ns::Value(static_cast<unsigned long>(c.handed.size()))})));
        EXPECT_EQ(field->columns[0], "dates");
        EXPECT_EQ(field->applied, std::vector<ns::Value>{datesValue(c.handed)});
        EXPECT_EQ(nav->topViewController(), root) << "the picker closed";
    }
}

TEST_F(CalendarPickerTest, AFieldThatRefusesTheDatesKeepsThePickerOpenAndIsNotTold) {
    show(true);
    auto field = std::make_shared<RecordingEditField>();
    field->accept = false;
    auto item = EditTableViewItem::initWithColumnName("dates");
    picker->editDelegateListApplyEditTableViewItem(field.get(), item);
    tapDay("2025-03-12");
    tapBack();
    EXPECT_EQ(field->asked, std::vector<ns::Value>{datesValue({"2025-03-10", "2025-03-12"})});
    EXPECT_TRUE(field->applied.empty());
    EXPECT_EQ(nav->topViewController(), picker);
}

TEST_F(CalendarPickerTest, NoDateLeftSelectedHandsBackNothingWithoutText) {
    show(true);
    auto field = std::make_shared<RecordingEditField>();
    auto item = EditTableViewItem::initWithColumnName("dates");
    picker->editDelegateListApplyEditTableViewItem(field.get(), item);
    tapDay("2025-03-10");  // the day shown first, selected, taken off
    EXPECT_EQ(picker->getSelectedDatesArray(), std::nullopt);
    tapBack();
    ASSERT_EQ(field->asked.size(), 1u);
    EXPECT_TRUE(field->asked[0].isNil());
    EXPECT_TRUE(field->displays[0].isNil());
}

TEST_F(CalendarPickerTest, AHiddenHeaderKeepsTheTopAreaOnlyForAFilterView) {
    const struct {
        const char* name;
        bool hideTop;
        bool hideHeader;
        bool filter;
        bool topShown;
        bool headerShown;
    } cases[] = {
        {"header alone", false, false, false, true, true},
        {"hidden header, filter", false, true, true, true, false},
        {"hidden header, no filter", false, true, false, false, false},
        {"hidden top, filter", true, false, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto configured = ZOVViewController::newFromStoryboard<CalendarViewController>();
        configured->setHideTopView(c.hideTop);
        configured->setHideHeaderView(c.hideHeader);
        std::shared_ptr<ZOVView> filter;
        if (c.filter) {
            filter = ui::View::create<ZOVView>();
            configured->setFilterView(filter);
            configured->setFilterViewWidth(120);
            configured->setFilterViewHeight(30);
        }
        show(false, configured);
        auto top = picker->topContainerView();
        EXPECT_EQ(top && top->superview() != nullptr, c.topShown);
        auto header = picker->mainCalendarCollectionView()->calendarHeaderView();
        EXPECT_EQ(header->superview() != nullptr && header->window() != nullptr, c.headerShown);
        if (c.filter && c.topShown) {
            EXPECT_EQ(filter->frame().size, ui::Size(120, 30));
            EXPECT_EQ(filter->superview(), picker->filterContainerView());
        }
        const ui::Rect body = picker->mainView()->convertRectToView(picker->mainView()->bounds(), picker->view().get());
        EXPECT_EQ(body.minY(),
                  picker->view()->safeAreaInsets().top + (c.topShown ? CalendarViewController::kTopViewHeight : 0))
            << "the calendar starts under the top area, or under the bar without one";
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
