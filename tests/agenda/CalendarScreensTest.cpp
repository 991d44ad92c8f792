// Pictures of the calendar as the picker screen shows it, in both skins at phone and tablet size, driven by taps and
// a drag: a week with a day's items, today and a selected day; a month with the covers of the days outside it, the
// data dots of days with items and a selection; several days picked at once; a year; and the overlay header shown
// while a page is dragged. Each picture is held to the screen audit; they are left under
// build/screens/agenda-calendar/.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AgendaEngineTestSupport.h"
#include "ScreenForms.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "agenda/calendar/CalendarCollectionHeaderView.h"
#include "agenda/calendar/CalendarCollectionView.h"
#include "agenda/calendar/CalendarCollectionViewCell.h"
#include "agenda/calendar/CalendarViewController.h"
#include "agenda/engine/AgendaEngineSupport.h"
#include "agenda/engine/CalendarTableViewItem.h"
#include "ui/CollectionView.h"
#include "ui/EventInjector.h"

namespace {
namespace ORVAN_TEST_FILE {

using agendatest::day;

// The host's calendar delegate: a few appointments on fixed days of March 2025.
class AppointmentsHost : public ns::Object, public CalendarCollectionViewDelegate {
public:
    AppointmentsHost() {
        add("2025-03-10", "09:30 Eleni Georgiou", true);
        add("2025-03-10", "11:00 Nikos Dimitriou", false);
        add("2025-03-12", "16:15 Sofia Alexiou", false);
        add("2025-03-20", "10:00 Petros Ioannou", false);
    }
    std::optional<CalendarItems> calendarCollectionViewGetDetailArrayForDate(CalendarCollectionView*, ns::Date date,
                                                                             const std::vector<ns::Date>&,
                                                                             const ns::IndexPath&) override {
        auto found = m_items.find(date);
        return found == m_items.end() ? CalendarItems{} : found->second;
    }

protected:
    void add(const char* text, const std::string& title, bool done) {
        auto item = CalendarTableViewItem::create();
        item->setTitle(title);
        item->setShortTitle(title);
        item->setSelectedDate(day(text));
        item->setImageBundle(agendaengine::kAppointmentImageGroup);
        item->setImageName("agendaAppointmentTypeAppointment");
        item->setBackColorName(agendaengine::themeColorName(agendaengine::kTintColorIndex));
        item->setStatus(done ? 1 : 0);
        if (done) item->setImageStatus(1);
        m_items[day(text)].push_back(item);
    }
    std::map<ns::Date, CalendarItems> m_items;
};

// The store's view of a few days: the demo users' appointments, their titles the start time and the user's name.
class StoreViewHost : public AppointmentsHost {
public:
    StoreViewHost() {
        add("2025-03-11", "09:30 Ελένη Δημητρίου", false);
        add("2025-03-13", "16:15 Νίκος Αλεξίου", false);
        add("2025-03-13", "17:45 Anna Carter", true);
        add("2025-03-14", "12:00 Mark Ellis", false);
    }
};

class CalendarScreensTest : public testsupport::ScreenTest {
protected:
    CalendarScreensTest() : ScreenTest("agenda-calendar") {}
    void SetUp() override {
        testsupport::useBundleFonts();
        auto clock = std::make_shared<ns::ManualClock>();
        clock->setNow(day("2025-03-10").addingTimeInterval(14 * 3600 + 30 * 60));
        useClock(clock);
    }

    void show(const char* skin, const testsupport::ScreenForm& form, std::uint64_t type, bool multiple) {
        openWindow(skin, form);
        picker = ZOVViewController::newFromStoryboard<CalendarViewController>();
        picker->setCalendarType(type);
        picker->setAllowsMultiSelect(multiple);
        picker->setInitialDate(day("2025-03-10"));
        picker->addCalendarCollectionViewDelegate(host);
        showInWindow(ZOVNavigationController::createWithRoot(picker));
        window->layoutIfNeeded();
        pump();
    }
    ui::Point centreOf(const std::shared_ptr<ui::View>& view) {
        return view->convertPointToView(view->bounds().center(), nullptr);
    }
    void tapDay(const char* text) {
        auto calendar = picker->mainCalendarCollectionView();
        auto ip = calendar->getIndexPathForDate(day(text));
        ASSERT_TRUE(ip) << text;
        auto cell = static_cast<ui::CollectionView&>(*calendar).cellForItemAtIndexPath(*ip);
        ASSERT_TRUE(cell) << text << " is not on screen";
        ui::EventInjector::tap(*window, centreOf(cell));
        pump();
    }
    void expectClean(const std::string& name) {
        const auto report = shoot(name);
        EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
    }

    std::shared_ptr<AppointmentsHost> host = std::make_shared<AppointmentsHost>();
    std::shared_ptr<CalendarViewController> picker;
};

TEST_F(CalendarScreensTest, EveryPageOfTheCalendarPassesTheAudit) {
    const struct {
        const char* name;
        std::uint64_t type;
        bool multiple;
        std::vector<const char*> taps;
    } cases[] = {
        {"week", CalendarCollectionView::kCalendarTypeWeek, false, {"2025-03-12"}},
        {"month", CalendarCollectionView::kCalendarTypeMonth, false, {"2025-03-20"}},
        {"month-several", CalendarCollectionView::kCalendarTypeMonth, true, {"2025-03-05", "2025-03-12", "2025-03-27"}},
        {"year", CalendarCollectionView::kCalendarTypeYear, false, {}},
    };
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            for (const auto& c : cases) {
                const std::string name = std::string(skin) + "-" + form.name + "-" + c.name;
                SCOPED_TRACE(name);
                show(skin, form, c.type, c.multiple);
                for (const char* d : c.taps) tapDay(d);
                expectClean(name);
            }
        }
    }
    writeFindings();
}

// A tablet's month shows the store's appointments as their time and user, whole (shrunk within the row as far
// as it still reads), in both skins; a phone's narrow days show them by their markers.
TEST_F(CalendarScreensTest, AMonthDayShowsTheTimeAndUserOfTheStoresAppointmentsWhole) {
    host = std::make_shared<StoreViewHost>();
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string name = std::string(skin) + "-" + form.name + "-month-store";
            SCOPED_TRACE(name);
            show(skin, form, CalendarCollectionView::kCalendarTypeMonth, false);
            expectClean(name);
        }
    }
    writeFindings();
}

TEST_F(CalendarScreensTest, AYearPagesMonthsLayTheirSixWeeksOutInsideTheirBox) {
    show(testsupport::kScreenSkins[0], testsupport::kScreenForms[1], CalendarCollectionView::kCalendarTypeYear, false);
    auto calendar = picker->mainCalendarCollectionView();
    auto ip = calendar->getIndexPathForDate(day("2025-03-10"));
    ASSERT_TRUE(ip);
    auto march = std::dynamic_pointer_cast<CalendarCollectionViewCell>(
        static_cast<ui::CollectionView&>(*calendar).cellForItemAtIndexPath(*ip));
    ASSERT_TRUE(march);
    const auto& days = march->dayLabelsArray();
    ASSERT_EQ(days.size(), 42u);
    const ui::Rect box = march->bounds();
    const ui::Size first = days.front()->bounds().size;
    EXPECT_NEAR(first.width * 7, box.width(), 12) << "a week fills the box's width";
    for (std::size_t i = 0; i < days.size(); ++i) {
        const ui::Rect frame = days[i]->convertRectToView(days[i]->bounds(), march.get());
        EXPECT_TRUE(frame.minX() >= box.minX() && frame.maxX() <= box.maxX() + 0.5 && frame.maxY() <= box.maxY() + 0.5)
            << "day " << i << " (" << days[i]->text() << ") lies outside March's box";
    }
    EXPECT_EQ(days[0]->text(), "24") << "March's first week starts on Monday 24 February";
    EXPECT_EQ(days[41]->text(), "6");
}

TEST_F(CalendarScreensTest, APagesHeaderDrawsNothingOverItsFirstColumn) {
    show(testsupport::kScreenSkins[0], testsupport::kScreenForms[0], CalendarCollectionView::kCalendarTypeMonth, false);
    auto calendar = picker->mainCalendarCollectionView();
    auto ip = calendar->getIndexPathForDate(day("2025-03-10"));
    ASSERT_TRUE(ip);
    auto header = calendar->supplementaryViewForElementKind(ui::kCollectionElementKindSectionHeader,
                                                            ns::IndexPath::forRow(0, ip->section));
    ASSERT_TRUE(header);
    auto first =
        static_cast<ui::CollectionView&>(*calendar).cellForItemAtIndexPath(ns::IndexPath::forRow(1, ip->section));
    ASSERT_TRUE(first);
    const ui::Rect column = first->convertRectToView(first->bounds(), calendar.get());
    for (const auto& sub : header->subviews()) {
        if (sub->isHidden()) continue;
        ui::Rect drawn = sub->convertRectToView(sub->bounds(), calendar.get());
        if (header->clipsToBounds())
            drawn = drawn.intersection(header->convertRectToView(header->bounds(), calendar.get()));
        EXPECT_FALSE(drawn.intersects(column))
            << "the header's " << sub->objectClass().name() << " covers the first column";
    }
}

TEST_F(CalendarScreensTest, TheOverlayHeaderWhileAMonthIsDraggedPassesTheAudit) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string name = std::string(skin) + "-" + form.name + "-month-drag";
            SCOPED_TRACE(name);
            show(skin, form, CalendarCollectionView::kCalendarTypeMonth, false);
            auto calendar = picker->mainCalendarCollectionView();
            const ui::Point start = centreOf(calendar);
            auto touch = ui::EventInjector::touchDown(*window, start);
            for (double dx : {-10.0, -40.0, -90.0, -140.0})
                ui::EventInjector::touchMove(*window, touch, {start.x + dx, start.y});
            pump();
            auto overlay = calendar->disableHeaderView();
            ASSERT_TRUE(overlay);
            EXPECT_TRUE(overlay->window() && !overlay->isHidden() && overlay->alpha() > 0.5)
                << "the overlay names the page being dragged to";
            expectClean(name);
            ui::EventInjector::touchUp(*window, touch);
            pump();
        }
    }
    writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
