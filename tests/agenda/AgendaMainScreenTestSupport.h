// What the tests of the agenda's main screen share: small pages that answer the screen's interfaces and record
// what they were told, registered under class names of their own; an agenda fixture (records, skins, strings, a
// window) on a manual clock set to Monday 10 March 2025, 14:30; a screen made with a chosen list of pages; and taps
// on the strip, the panels' buttons and a calendar's days.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ActivityRowsTestSupport.h"
#include "Categories/UIViewConstraints.h"
#include "ThemeCategories/UIViewTheme.h"
#include "AgendaEngineTestSupport.h"
#include "Menu/MenuItem.h"
#include "ViewClasses/SegmentedButtonsScrollView.h"
#include "ViewClasses/SegmentedButtonsView.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVLabel.h"
#include "agenda/calendar/CalendarCollectionView.h"
#include "agenda/engine/UserAgendaMethods.h"
#include "agenda/main/AgendaMainViewController.h"
#include "ns/RunLoop.h"
#include "records/AppNeighbours.h"
#include "shell/AgendaMainMethodsDelegate.h"
#include "shell/AgendaOtherMethodsDelegate.h"
#include "shell/CalendarCollectionViewDelegate.h"
#include "ui/CollectionView.h"
#include "ui/EventInjector.h"

namespace agendamain {

// The shell's side of the records: the users with an open attendance.
class LoggedInUsers : public RecordRefreshService {
public:
    std::vector<std::string> attendances;
    std::vector<std::string> activeAttendanceIusers() override { return attendances; }
};

// A page: a caption in the middle, and a record of what the main screen and the week calendar told it.
class RecordingPage : public ZOVViewController,
                      public AgendaMainMethodsDelegate,
                      public AgendaOtherMethodsDelegate,
                      public CalendarCollectionViewDelegate {
public:
    // Answers to the main screen's questions of a data change.
    bool needsRefresh{true};
    bool refreshesAtOnce{false};
    int changesAsked{0};
    std::vector<ns::Date> added;
    std::vector<ns::Date> daysShown;
    std::vector<std::shared_ptr<CalendarTableViewItem>> itemsChosen;
    std::weak_ptr<ns::Object> mainScreen;  // set by key, as the list base takes it

    bool agendaMainViewControllerShouldUpdateCurrentViewForObject(ZOVViewController&, const ns::Value&) override {
        ++changesAsked;
        return needsRefresh;
    }
    bool agendaMainViewControllerRefreshCurrentViewForObject(ZOVViewController&, const ns::Value&) override {
        return refreshesAtOnce;
    }
    void agendaMainViewControllerAddActionSelectedForDate(ZOVViewController&, ns::Date date) override {
        added.push_back(date);
    }
    void agendaObjectDidSelectItem(ns::Object*, const std::shared_ptr<CalendarTableViewItem>& item) override {
        itemsChosen.push_back(item);
    }
    void calendarCollectionViewDidSelectDate(CalendarCollectionView*, ns::Date date, const CalendarItems&, bool,
                                             const ns::IndexPath&) override {
        daysShown.push_back(date);
    }
    void applySkin() override {
        ZOVViewController::applySkin();
        if (m_caption) UIViewTheme::applyThemeTextColorName(m_caption, "listColor");
    }
    std::shared_ptr<ZOVLabel> caption() const { return m_caption; }

protected:
    void viewDidLoad() override {
        ZOVViewController::viewDidLoad();
        auto label = ui::View::create<ZOVLabel>();
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setText(objectClass().name());
        UIViewConstraints::addSubview(view(), label, ns::Value{{"centerhorizontal", 0}, {"centervertical", 0},
                                                               {"width", 300}, {"height", 30}});
        m_caption = label;
        applySkin();
    }

private:
    std::shared_ptr<ZOVLabel> m_caption;
};

// One page class per main filter, and a page class answering nothing of the screen's interfaces.
template <int N>
class Page : public RecordingPage {
public:
    static const ns::Class& staticClass() {
        static const std::string name = "AgendaMainTestPage" + std::to_string(N);
        static const ns::Class cls(
            name, &ZOVViewController::staticClass(),
            [] { return std::static_pointer_cast<ns::Object>(ZOVViewController::create<Page<N>>()); },
            {{"agendaDetailDelegate", "NSObject",
              [](const ns::Object& o) {
                  return ns::Value(static_cast<const Page<N>&>(o).mainScreen.lock());
              },
              [](ns::Object& o, const ns::Value& v) { static_cast<Page<N>&>(o).mainScreen = v.object(); }}});
        return cls;
    }
    const ns::Class& objectClass() const override { return staticClass(); }
};

inline std::string pageClassName(int n) { return "AgendaMainTestPage" + std::to_string(n); }
inline void registerPages() {
    (void)Page<0>::staticClass();
    (void)Page<1>::staticClass();
    (void)Page<2>::staticClass();
    (void)Page<3>::staticClass();
    (void)Page<4>::staticClass();
}

struct Entry {
    const char* identifier;
    const char* caption;
    std::string className;  // "" names no class; a name that is not registered is a missing class
};

// The shipped menu's entries, each with its test page.
inline std::vector<Entry> everyPage() {
    return {{"agendaMainAppointmentID", "menuLabelAppointments", pageClassName(0)},
            {"agendaMainScheduledID", "menuLabelScheduled", pageClassName(1)},
            {"agendaMainTodoID", "menuLabelTodo", pageClassName(2)},
            {"agendaMainCampaignID", "menuLabelCampaignCalls", pageClassName(3)},
            {"agendaMainSummaryID", "menuLabelSummary", pageClassName(4)}};
}

inline UserAgendaMethods::MenuItems menuItems(const std::vector<Entry>& entries) {
    UserAgendaMethods::MenuItems items;
    for (const Entry& e : entries) {
        auto item = MenuItem::create();
        item->setMenuIdentifier(e.identifier);
        item->setMenuLabel(e.caption);
        item->setViewControllerClassName(e.className);
        items.push_back(item);
    }
    return items;
}

class AgendaMainTest : public agendarows::ActivityRowsTest {
protected:
    explicit AgendaMainTest(const std::string& area) : ActivityRowsTest(area) {}
    void SetUp() override {
        ActivityRowsTest::SetUp();
        registerPages();
        clock->setNow(agendatest::day("2025-03-10").addingTimeInterval(14 * 3600 + 30 * 60));
    }

    // A screen whose engine lists the entries (users filter 2, as the screen's own engine).
    std::shared_ptr<AgendaMainViewController> newScreen(const std::vector<Entry>& entries) {
        auto screen = ZOVViewController::newFromXib<AgendaMainViewController>();
        auto engine = UserAgendaMethods::init();
        engine->setUserFilter(2);
        engine->setActiveMenuItemsArray(menuItems(entries));
        screen->setUserAgendaMethods(engine);
        return screen;
    }
    std::shared_ptr<AgendaMainViewController> show(const char* skin, const testsupport::ScreenForm& form,
                                                   const std::vector<Entry>& entries) {
        auto screen = newScreen(entries);
        showScreen(skin, form, screen);
        flush();
        return screen;
    }
    // Lets the queued work, the background hops, the animations and the calendars' reloads run.
    void flush() {
        for (int i = 0; i < 8; ++i) {
            ns::RunLoop::main().runUntil([] { return false; }, 0.01);
            ui::EventInjector::wait(0.2);
            screens.pump();
            if (screens.window) screens.window->layoutIfNeeded();
        }
    }
    ui::Point centreOf(const std::shared_ptr<ui::View>& view) {
        return view->convertPointToView(view->bounds().center(), nullptr);
    }
    void tap(const std::shared_ptr<ui::View>& view) {
        ASSERT_TRUE(view);
        ui::EventInjector::tap(*screens.window, centreOf(view));
        flush();
    }
    void tapSegment(AgendaMainViewController& screen, std::uint64_t segment) {
        auto strip = screen.menuView();
        ASSERT_TRUE(strip);
        tap(strip->segmentedButtonsView()->getButtonForIndex(segment));
    }
    // The cell of the day in the calendar (null when it is not on screen).
    std::shared_ptr<ui::View> dayCell(const std::shared_ptr<CalendarCollectionView>& calendar, const char* text) {
        auto ip = calendar->getIndexPathForDate(agendatest::day(text));
        if (!ip) return nullptr;
        return static_cast<ui::CollectionView&>(*calendar).cellForItemAtIndexPath(*ip);
    }
    template <int N>
    static std::shared_ptr<Page<N>> pageOf(AgendaMainViewController& screen) {
        return std::dynamic_pointer_cast<Page<N>>(screen.currentPage());
    }
};

}  // namespace agendamain
