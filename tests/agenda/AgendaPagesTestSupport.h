// What the tests of the agenda pages share: a host screen that plays the agenda screen (a week calendar over the
// page it embeds; it answers the rows' and the page's calls and records them, and its class is the agenda screen's
// for the duration of a test), a calendar data source of fixed items, a stand-in appointment screen that records
// what it was handed, and a records fixture that shows a page in the host.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ActivityRowsTestSupport.h"
#include "AgendaEngineTestSupport.h"
#include "Categories/UIViewConstraints.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "TableCollectionView/CollectionTableView.h"
#include "ZOVClasses/ZOVView.h"
#include "agenda/activity/AgendaDetailTableViewCell.h"
#include "agenda/calendar/CalendarCollectionView.h"
#include "agenda/engine/CalendarTableViewItem.h"
#include "agenda/main/AgendaAppointmentViewController.h"
#include "agenda/main/AgendaDetailViewController.h"
#include "customers/edit/CustomerActivityScreensInterface.h"
#include "ns/Clock.h"
#include "ns/TimeZone.h"
#include "shell/AgendaOtherMethodsDelegate.h"
#include "ui/LayoutConstraint.h"

namespace agendapages {

using agendatest::day;
using Item = CalendarTableViewItem;

// The host: a week calendar 90 points high over the page.
class PageHost : public ZOVViewController,
                 public AgendaOtherMethodsDelegate,
                 public AgendaDetailTableViewCellMethodsDelegate {
public:
    static constexpr double kCalendarHeight = 90;

    // The agenda screen's class name, answered by this class while the test runs (registerUnderItsName).
    static const ns::Class& staticClass() {
        static const ns::Class cls("AgendaMainViewController", &ZOVViewController::staticClass(),
                                   [] { return std::static_pointer_cast<ns::Object>(create<PageHost>()); });
        return cls;
    }
    const ns::Class& objectClass() const override { return staticClass(); }

    std::vector<ns::Date> toldDates;
    std::vector<std::string> toldCustomers;

    void agendaObjectDidSelectDate(ns::Object*, ns::Date date) override { toldDates.push_back(date); }
    void zovTableViewCellOpenCustomerDetailViewControllerForCustomerCode(ZOVTableViewCell&,
                                                                         const std::string& code) override {
        toldCustomers.push_back(code);
    }

    // Embeds the page under the calendar; the calendar's delegates are its data source and the page.
    void embed(const std::shared_ptr<AgendaDetailViewController>& page, const std::shared_ptr<ns::Object>& dataSource) {
        m_page = page;
        auto root = view();
        calendar = ui::View::create<CalendarCollectionView>(ui::Rect(0, 0, root->bounds().width(), kCalendarHeight));
        calendar->loadCalendarType(CalendarCollectionView::kCalendarTypeWeek,
                                   std::static_pointer_cast<ui::ViewController>(shared_from_this()));
        if (dataSource) calendar->addCalendarDelegate(dataSource);
        calendar->addCalendarDelegate(page);
        container = ui::View::create<ZOVView>();
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{calendar, container}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            root->addSubview(v);
        }
        const auto& safe = root->safeAreaLayoutGuide();
        ui::LayoutConstraint::activateConstraints({
            calendar->topAnchor().constraintEqualToAnchor(safe->topAnchor()),
            calendar->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor()),
            calendar->trailingAnchor().constraintEqualToAnchor(safe->trailingAnchor()),
            calendar->heightAnchor().constraintEqualToConstant(kCalendarHeight),
            container->topAnchor().constraintEqualToAnchor(calendar->bottomAnchor()),
            container->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor()),
            container->trailingAnchor().constraintEqualToAnchor(safe->trailingAnchor()),
            container->bottomAnchor().constraintEqualToAnchor(safe->bottomAnchor()),
        });
        page->setAgendaDetailDelegate(shared_from_this());
        setChildViewController(page, container);
        calendar->setIsActive(true);
    }

    std::shared_ptr<CalendarCollectionView> calendar;
    std::shared_ptr<ZOVView> container;

private:
    std::shared_ptr<AgendaDetailViewController> m_page;
};

// A plain row item.
inline std::shared_ptr<Item> rowItem(const std::string& title, std::int64_t status = 0) {
    auto made = Item::create();
    made->setTitle(title);
    made->setShortTitle(title);
    made->setStatus(status);
    return made;
}

// The calendar's data source: fixed items per day key.
class FixedDays : public ns::Object, public CalendarCollectionViewDelegate {
public:
    std::map<ns::Date, Item::Items> days;
    std::optional<CalendarItems> calendarCollectionViewGetDetailArrayForDate(CalendarCollectionView*, ns::Date date,
                                                                             const std::vector<ns::Date>&,
                                                                             const ns::IndexPath&) override {
        auto found = days.find(date);
        return found == days.end() ? CalendarItems{} : found->second;
    }
};

// What the stand-in appointment screen was handed, per screen opened.
struct OpenedAppointment {
    std::optional<ns::Date> initialDate;
    std::vector<ns::Date> datesArray;
    std::string activityCode;
    bool presented{false};
};
inline std::vector<OpenedAppointment>& openedAppointments() {
    static std::vector<OpenedAppointment> opened;
    return opened;
}

class StandInAppointmentScreen : public ZOVViewController, public CustomerAppointmentScreenInterface {
public:
    static const ns::Class& staticClass() {
        static const ns::Class cls(CustomerAppointmentScreenInterface::kClassName, &ZOVViewController::staticClass(),
                                   [] {
                                       openedAppointments().emplace_back();
                                       return std::static_pointer_cast<ns::Object>(create<StandInAppointmentScreen>());
                                   });
        return cls;
    }
    const ns::Class& objectClass() const override { return staticClass(); }

    void setListCustomer(const std::shared_ptr<Customer>&) override {}
    void setCustomerCode(const std::string&) override {}
    void setInitialDate(const std::optional<ns::Date>& date) override {
        openedAppointments().back().initialDate = date;
    }
    void setDatesArray(const std::vector<ns::Date>& dates) override { openedAppointments().back().datesArray = dates; }
    void setActivityCode(const std::string& code) override { openedAppointments().back().activityCode = code; }
    void presentFromViewController(const std::shared_ptr<ui::ViewController>&) override {
        openedAppointments().back().presented = true;
    }
};

// A records fixture that shows a page in the host, on a manual clock, in the zone a test asks for.
class AgendaPagesTest : public agendarows::ActivityRowsTest {
protected:
    explicit AgendaPagesTest(const std::string& area) : ActivityRowsTest(area) {}

    void SetUp() override {
        ActivityRowsTest::SetUp();
        m_zoneBefore = ns::TimeZone::defaultTimeZone();
        clock->setNow(day("2025-03-03").addingTimeInterval(14 * 3600 + 27 * 60));
        ns::Clock::setCurrent(clock);
        registrationsBefore = ns::Class::registrations();
        PageHost::staticClass().registerUnderItsName();
        StandInAppointmentScreen::staticClass().registerUnderItsName();
        openedAppointments().clear();
    }
    void TearDown() override {
        host.reset();
        page.reset();
        ActivityRowsTest::TearDown();
        ns::Clock::setCurrent(nullptr);
        ns::TimeZone::setDefaultTimeZone(m_zoneBefore);
        // The settings list lives in the test's own bundle: only what was read of it is forgotten.
        GeneralAppSettingsPlist::resetCacheForTesting();
        AppSettings::resetCacheForTesting();
    }

    // The device's zone from now on (the wall clock of the manual clock stays the instant it was).
    static void useZone(const char* name) { ns::TimeZone::setDefaultTimeZone(*ns::TimeZone::named(name)); }

    // "enableManualProcRefresh" of the general settings on or off (the bundle's list has none).
    static void setManualRefresh(bool on) {
        const std::filesystem::path file =
            std::filesystem::path(ns::Bundle::main()->bundlePath()) / "GeneralAppSettings.plist";
        std::optional<ns::Value> read;
        if (std::filesystem::exists(file)) read = ns::PropertyList::readFile(file.string());
        ns::Value list = read && read->isDictionary() ? *read : ns::Value(ns::Dictionary{});
        ns::Value section = list.objectForKey(ns::Value("DEFAULT"));
        if (!section.isDictionary()) section = ns::Value(ns::Dictionary{});
        ns::Value app = section.objectForKey(ns::Value("App"));
        if (!app.isDictionary()) app = ns::Value(ns::Dictionary{});
        app.mutableDictionary().insert_or_assign(ns::Value("enableManualProcRefresh"), ns::Value(on));
        section.mutableDictionary().insert_or_assign(ns::Value("App"), app);
        list.mutableDictionary().insert_or_assign(ns::Value("DEFAULT"), section);
        // The bundle may hold the shipped list as a link: write a file of its own in its place.
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
        testsupport::writePlist(file.string(), list);
        GeneralAppSettingsPlist::resetCacheForTesting();
        AppSettings::resetCacheForTesting();
    }

    // Makes the page (after the form is set, so that it takes the device's kind), shows it in the host and lets
    // it settle.
    template <class Page>
    std::shared_ptr<Page> showPage(const char* skin, const testsupport::ScreenForm& form,
                                   const std::shared_ptr<ns::Object>& dataSource) {
        screens.openWindow(skin, form);
        auto made = ZOVViewController::newViewController<Page>();
        host = ZOVViewController::create<PageHost>();
        screens.showInWindow(host);
        host->embed(made, dataSource);
        page = made;
        settle();
        return made;
    }

    // Selects the day in the host's calendar as a tap would, and lets the page reload.
    void selectDay(const std::string& text) {
        auto ip = host->calendar->getIndexPathForDate(day(text));
        ASSERT_TRUE(ip) << text;
        host->calendar->scrollToSectionForDate(day(text), day(text));
        host->calendar->didSelectDateAtIndexPath(*ip);
        settle();
    }
    void settle() {
        for (int i = 0; i < 3; ++i) {
            ui::EventInjector::wait(0.5);
            screens.pump();
            if (screens.window) screens.window->layoutIfNeeded();
        }
    }
    std::shared_ptr<CollectionTableView> detailTable() { return page ? page->getCurrentDetailTableView() : nullptr; }

    // A plain row item of a day.
    static std::shared_ptr<Item> item(const std::string& title, std::int64_t status = 0) {
        return rowItem(title, status);
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    // Which class each name answered before the stand-ins took theirs.
    ns::Class::Registrations registrationsBefore;
    std::shared_ptr<PageHost> host;
    std::shared_ptr<AgendaDetailViewController> page;

private:
    ns::TimeZone m_zoneBefore = ns::TimeZone::defaultTimeZone();
};

}  // namespace agendapages
