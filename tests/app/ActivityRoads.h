// The steps the program road tests take on the agenda's activity screens of the running program: the customer page's
// activities page selected (its tab tapped), an activity recorded from its actions menu, an activity's row found on it,
// the row's status badge tapped and a choice of its menu taken, and the activity editor saved or closed; and the
// fixture of the roads at the demo agenda's store (`AgendaStoreRoadTest`).
//
//     auto activities = activityroads::openActivitiesPage(*page);
//     auto row = activityroads::activityRow(*activities, 7001);
//     auto editor = activityroads::chooseStatus(*row, CustomerActivityStatusObject::kStatusCompleted);
//     activityroads::saveEditor(*editor);
//
// Main thread, inside the program's script (programtest::Program::start).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "CustomerPageRoads.h"
#include "DemoAgenda.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "PageMenu/PageMenuViewController.h"
#include "ProgramDriver.h"
#include "ProgramRoads.h"
#include "SlideMenu/SlideMenuButton.h"
#include "SlideMenu/SlideMenuView.h"
#include "ViewClasses/SegmentedButtonsScrollView.h"
#include "ViewClasses/SegmentedButtonsView.h"
#include "agenda/activity/ActivityStatusView.h"
#include "agenda/activity/ActivityTableViewCell.h"
#include "agenda/activity/CustomerActivityDetailViewController.h"
#include "agenda/activity/CustomerActivityEditViewController.h"
#include "agenda/activity/CustomerActivityStatusObject.h"
#include "customers/page/CustomerContainerViewController.h"
#include "customers/page/CustomerPageMenuViewController.h"
#include "customers/profile/CustomerProfileActivityViewController.h"
#include "customers/profile/CustomerProfileTimelineCollectionViewCell.h"
#include "customers/profile/CustomerTimelineObject.h"
#include "customers/profile/CustomerTimelineTableViewCell.h"
#include "customers/search/CustomerSearchViewController.h"
#include "loyalty/UserTransactionsTableViewCell.h"
#include "loyalty/UserTransactionsViewController.h"
#include "records/Activity.h"
#include "records/At.h"
#include "ui/EventInjector.h"

namespace activityroads {

using programtest::Person;
using programtest::Roads;

// The page of the customer page's pages at `index`, selected as a person selects it, by a tap on its tab (on
// phones as on tablets); waits for its loading.
inline ui::ViewControllerPtr selectCustomerPage(CustomerContainerViewController& page, std::size_t index) {
    auto pages = page.customerPage() ? page.customerPage()->myPageMenuViewController() : nullptr;
    const auto listed = pages ? pages->viewControllersArray() : std::nullopt;
    EXPECT_TRUE(listed) << "the customer page has its pages";
    if (!listed || listed->size() <= index) return nullptr;
    const auto shown = (*listed)[index];
    auto strip = pages->topMenuView() ? pages->topMenuView()->segmentedButtonsView() : nullptr;
    EXPECT_TRUE(strip && strip->buttons().size() > index) << "the customer page shows the tab of page " << index;
    if (!strip || strip->buttons().size() <= index) return nullptr;
    Person::tapView(strip->buttons()[index]);
    EXPECT_TRUE(Person::waitFor(
        [&] {
            Person::settle(0.2);
            return pages->selectedViewController() == shown && !ZOVProgressHUD::isVisible();
        },
        60))
        << "page " << index << " was not selected and loaded within 60 s";
    Person::settle(0.5);
    return pages->selectedViewController() == shown ? shown : nullptr;
}

// The customer page's activities page, selected (null, with a failure, when the page has none).
inline std::shared_ptr<CustomerProfileActivityViewController> openActivitiesPage(
    CustomerContainerViewController& page) {
    auto pages = page.customerPage() ? page.customerPage()->myPageMenuViewController() : nullptr;
    const auto listed = pages ? pages->viewControllersArray() : std::nullopt;
    if (!listed) {
        ADD_FAILURE() << "the customer page has no pages";
        return nullptr;
    }
    const auto all = *listed;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (std::dynamic_pointer_cast<CustomerProfileActivityViewController>(all[i]))
            return std::dynamic_pointer_cast<CustomerProfileActivityViewController>(selectCustomerPage(page, i));
    ADD_FAILURE() << "the customer page has no activities page";
    return nullptr;
}

// The section of the customer's activities page (0 appointments, 1 calls, 2 instant services, 3 other) selected by
// a tap on its segment.
inline void selectActivitiesSection(CustomerProfileActivityViewController& activities, std::size_t index) {
    auto strip = customerroads::findView<SegmentedButtonsView>(
        activities.view(), [&](SegmentedButtonsView& view) { return view.window() && view.buttons().size() > index; });
    ASSERT_TRUE(strip) << "the activities page shows its sections' segments";
    Person::tapView(strip->buttons()[index]);
    Person::waitFor(
        [&] {
            Person::settle(0.2);
            return activities.selectedSection() == index && !ZOVProgressHUD::isVisible();
        },
        30);
    Person::settle(0.5);
    EXPECT_EQ(activities.selectedSection(), index) << "the segment selects its section";
}

// The activities page's actions menu opened by a tap and its entry that records the activity kind (e.g. "CALL")
// tapped: the activity editor it opens (null, with a failure, when the menu offers no such entry or none opens).
inline std::shared_ptr<CustomerActivityEditViewController> recordFromPageActions(
    CustomerProfileActivityViewController& activities, const std::string& kind) {
    auto menu = activities.addMenuView();
    EXPECT_TRUE(menu && menu->actionButton() && menu->actionButton()->window())
        << "the activities page shows its actions menu";
    if (!menu || !menu->actionButton()) return nullptr;
    const auto entries = menu->getMenuObjectsArray().value_or(SlideMenuView::Entries{});
    std::optional<std::int64_t> entry;
    for (std::size_t i = 0; i < entries.size() && !entry; ++i) {
        const ns::Value& kinds = entries[i]->object();
        if (!kinds.isArray()) continue;
        for (const ns::Value& k : kinds.array())
            if (auto activity = k.objectAs<Activity>(); activity && activity->code().stringValue() == kind)
                entry = static_cast<std::int64_t>(i);
    }
    EXPECT_TRUE(entry) << "the actions menu offers an entry recording " << kind;
    if (!entry) return nullptr;
    Person::tapView(menu->actionButton());
    Person::settle();
    auto list = menu->mainCollectionView();
    EXPECT_TRUE(list) << "the actions menu shows its entries";
    if (!list) return nullptr;
    Person::tapView(list->cellForItemAtIndexPath(ns::IndexPath{0, *entry}));
    Person::settle();
    auto editor = Roads::waitForScreen<CustomerActivityEditViewController>(20);
    EXPECT_TRUE(editor) << "the entry opens the activity editor";
    return editor;
}

// The activity a row shows, as its badge's button holds it.
inline std::shared_ptr<At> rowActivity(ActivityTableViewCell& row) {
    if (!row.hasActivityStatusView() || !row.activityStatusView()) return nullptr;
    auto button = row.activityStatusView()->actionButton();
    return button ? std::dynamic_pointer_cast<At>(button->userInfoObject()) : nullptr;
}

// The row of the activity on the screen's cards, on the window (null when no card shows it). The cards' tables are
// scrolled to each of their rows in turn, and the page's collection to each card, as a person looks through them.
inline std::shared_ptr<ActivityTableViewCell> activityRow(ui::ViewController& screen, std::int64_t atid) {
    const auto find = [&] {
        return customerroads::findView<ActivityTableViewCell>(screen.view(), [&](ActivityTableViewCell& row) {
            auto at = rowActivity(row);
            return !row.isHeader() && row.window() && at && at->atid().integerValue() == atid;
        });
    };
    if (auto row = find()) return row;
    // Rows below a card's fold are made only when scrolled to.
    std::function<void(const ui::ViewPtr&)> scrollTables = [&](const ui::ViewPtr& view) {
        if (!view) return;
        if (auto table = std::dynamic_pointer_cast<ui::TableView>(view); table && table->window()) {
            for (std::int64_t section = 0; section < table->numberOfSections(); ++section)
                for (std::int64_t r = 0; r < table->numberOfRowsInSection(section); ++r) {
                    table->scrollToRow(ns::IndexPath{section, r}, ui::TableViewScrollPosition::Middle, false);
                    Person::settle(0.2);
                    if (find()) return;
                }
            return;
        }
        for (const auto& sub : view->subviews()) scrollTables(sub);
    };
    scrollTables(screen.view());
    return find();
}

// The row's badge tapped: the menu of status choices it opens (a popover on tablets, a bottom sheet on phones; null,
// with a failure, when none opens).
inline std::shared_ptr<ModelDataPickerTableViewController> openStatusMenu(ActivityTableViewCell& row) {
    auto badge = row.activityStatusView();
    EXPECT_TRUE(badge && badge->actionButton()) << "the row shows a status badge with its menu";
    if (!badge || !badge->actionButton()) return nullptr;
    EXPECT_TRUE(badge->allowUserInteraction()) << "the badge takes taps";
    Person::tapView(badge);
    Person::settle();
    auto list = std::dynamic_pointer_cast<ModelDataPickerTableViewController>(Roads::topScreen());
    EXPECT_TRUE(list && list->modelDataTableView())
        << "the badge opens its menu; on top: "
        << (Roads::topScreen() ? Roads::topScreen()->objectClass().name() : std::string("no screen"));
    if (!list || !list->modelDataTableView()) return nullptr;
    return list;
}

// The open status menu's choice of the status code tapped; answers the activity editor it opens.
inline std::shared_ptr<CustomerActivityEditViewController> chooseFromStatusMenu(
    ModelDataPickerTableViewController& list, std::int64_t choice) {
    const ns::Array& entries = list.modelResultsMutableArray();
    std::string offered;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto entry = entries[i].objectAs<ModelDataPickerObject>();
        if (!entry) continue;
        offered += " " + (entry->codeid() ? std::to_string(*entry->codeid()) : std::string("none"));
        if (entry->codeid() != choice) continue;
        Person::tapView(
            list.modelDataTableView()->cellForRowAtIndexPath(ns::IndexPath{0, static_cast<std::int64_t>(i)}));
        Person::settle();
        auto editor = Roads::waitForScreen<CustomerActivityEditViewController>(20);
        EXPECT_TRUE(editor) << "the choice " << choice << " opens the activity editor";
        return editor;
    }
    ADD_FAILURE() << "the badge's menu offers no choice " << choice << "; it offers" << offered;
    return nullptr;
}

// The row's badge tapped and the menu's choice of the status code taken; answers the activity editor it opens.
inline std::shared_ptr<CustomerActivityEditViewController> chooseStatus(ActivityTableViewCell& row,
                                                                        std::int64_t choice) {
    auto list = openStatusMenu(row);
    return list ? chooseFromStatusMenu(*list, choice) : nullptr;
}

// The editor's save tapped; waits for it to close (false, with a failure, when it stays or an alert shows).
inline bool saveEditor(CustomerActivityEditViewController& editor) {
    EXPECT_TRUE(editor.isUpdateActionEnabled()) << "the editor may save";
    auto save = Roads::barButton(editor, true);
    EXPECT_TRUE(save) << "the editor has its save button";
    if (!save) return false;
    Person::tapView(save);
    Person::waitFor([&] { return !Person::shown<CustomerActivityEditViewController>() || Person::alert(); }, 30);
    Person::settle();
    EXPECT_FALSE(Person::alert()) << Person::alertText();
    const bool closed = !Person::shown<CustomerActivityEditViewController>();
    EXPECT_TRUE(closed) << "the editor closes on its save";
    return closed && !Person::alert();
}

// The profile's timeline card brought on screen as a person brings it: the profile's cards swiped from right to
// left until the timeline shows (phones show one card at a time; tablets show it at once). Null, with a failure,
// when it does not show.
inline std::shared_ptr<CustomerProfileTimelineCollectionViewCell> showTimeline(ui::ViewController& page) {
    const auto shown = [&] {
        return customerroads::findView<CustomerProfileTimelineCollectionViewCell>(
            page.view(), [](CustomerProfileTimelineCollectionViewCell& card) {
                if (!card.window() || card.isHidden()) return false;
                const ui::Rect frame = card.convertRectToView(card.bounds(), nullptr);
                return frame.intersection(Person::window()->bounds()).width() >= frame.width() - 1;
            });
    };
    for (int swipe = 0; swipe < 8 && !shown(); ++swipe) {
        const ui::Rect frame = Person::frameInWindow(page.view());
        const double y = frame.midY();
        const double x = frame.maxX() - 30;
        ui::EventInjector::drag(*Person::window(), {{x, y}, {x - 80, y}, {x - 180, y}, {x - 260, y}}, 0.02);
        Person::settle();
    }
    auto card = shown();
    EXPECT_TRUE(card) << "the profile shows its timeline";
    return card;
}

// The timeline's row of the activity, scrolled into view (null when the timeline does not list it).
inline std::shared_ptr<CustomerTimelineTableViewCell> timelineRow(CustomerProfileTimelineCollectionViewCell& card,
                                                                  std::int64_t atid) {
    auto table = card.mainTableView();
    if (!table) return nullptr;
    for (std::int64_t section = 0; section < table->numberOfSections(); ++section)
        for (std::int64_t r = 0; r < table->numberOfRowsInSection(section); ++r) {
            table->scrollToRow(ns::IndexPath{section, r}, ui::TableViewScrollPosition::Middle, false);
            Person::settle(0.2);
            auto row =
                std::dynamic_pointer_cast<CustomerTimelineTableViewCell>(table->cellForRowAtIndexPath({section, r}));
            auto entry = row ? row->timelineObject() : nullptr;
            auto at = entry ? entry->atModel() : nullptr;
            if (at && at->atid().integerValue() == atid) return row;
        }
    return nullptr;
}

// The timeline's row of the activity tapped: the activity's detail screen it opens (null, with a failure, when none
// opens).
inline std::shared_ptr<CustomerActivityDetailViewController> openDetailFromTimeline(
    CustomerProfileTimelineCollectionViewCell& card, std::int64_t atid) {
    auto row = timelineRow(card, atid);
    EXPECT_TRUE(row) << "the timeline lists activity " << atid;
    if (!row) return nullptr;
    Person::tapView(row);
    auto detail = Roads::waitForScreen<CustomerActivityDetailViewController>(20);
    EXPECT_TRUE(detail) << "the timeline's row opens the activity's detail";
    return detail;
}

// The detail screen's edit button tapped: the activity editor it opens (null, with a failure, when none opens).
inline std::shared_ptr<CustomerActivityEditViewController> editFromDetail(
    CustomerActivityDetailViewController& detail) {
    auto menu = detail.editButtonView();
    EXPECT_TRUE(menu && menu->actionButton()) << "the detail shows its edit button";
    if (!menu || !menu->actionButton()) return nullptr;
    EXPECT_EQ(menu->alpha(), 1) << "the edit button shows";
    Person::tapView(menu->actionButton());
    Person::settle();
    auto editor = Roads::waitForScreen<CustomerActivityEditViewController>(20);
    EXPECT_TRUE(editor) << "the edit button opens the activity editor";
    return editor;
}

// A road test at the demo agenda's store, whose pictures go to `folder` under build/screens: the program started
// with the agenda's user logged in, and the looks the activity roads take at the device, the history and the central
// database.
class AgendaStoreRoadTest : public programtest::RoadTest<::testing::Test> {
protected:
    explicit AgendaStoreRoadTest(const std::string& folder) : RoadTest(std::string(ORVAN_SCREENS_DIR) + "/" + folder) {}

    // The demo login of the demo agenda's user eleni at its store.
    static devserver::DemoLogin agendaLogin() {
        for (const devserver::DemoLogin& login : devserver::DemoData::logins())
            if (login.store == devserver::DemoAgenda::kStore && login.user == "eleni") return login;
        return {};
    }
    static std::shared_ptr<CustomerSearchViewController> searchScreen() {
        auto w = Person::window();
        return w ? findScreen<CustomerSearchViewController>(w->rootViewController()) : nullptr;
    }
    // The program started on the device ("tablet", "phone") with the agenda's user logged in and the shift started; the
    // body runs with the customer search, the first screen.
    void startAtTheAgendaStore(const char* device, const std::function<void(CustomerSearchViewController&)>& body) {
        const devserver::DemoLogin demo = agendaLogin();
        ASSERT_FALSE(demo.user.empty()) << "the demo has a login of eleni at " << devserver::DemoAgenda::kStore;
        programtest::ProgramOptions options;
        options.device = device;
        program.start(options, [&] {
            auto main = Person::startShift(Person::logIn(demo), demo);
            ASSERT_TRUE(main) << Person::alertText();
            Person::settle();
            auto search = searchScreen();
            ASSERT_TRUE(search);
            waitForTheInitialDownload();
            body(*search);
        });
    }
    // Waits, at most two minutes, for the synchroniser's initial download to have been applied, so that the roads
    // start from a device that has caught up, as a device in the store has (the pages leave alone what the
    // employee changed and has not sent, but the screens would show the rows still arriving).
    static void waitForTheInitialDownload() {
        EXPECT_TRUE(Person::waitFor(
            [] {
                // Slowly: each look opens a connection, which holds the synchroniser's pass back.
                Person::settle(1);
                return deviceCount(
                           "SELECT count(*) FROM synchro_status WHERE tipos = 'GET' AND status = 1 AND "
                           "packet = 'log_initial_completed'") == 1;
            },
            120))
            << "the synchroniser's initial download did not end";
        Person::settle();
    }
    // The badge's status of the activity's row on the page (none without the row).
    static std::optional<std::int64_t> shownStatus(ui::ViewController& page, std::int64_t atid) {
        auto row = activityroads::activityRow(page, atid);
        if (!row || !row->activityStatusView() || !row->activityStatusView()->activityStatusObject()) return {};
        return row->activityStatusView()->activityStatusObject()->statusCode();
    }
    // The phone timeline's rows cut their titles, captions and notes to their narrow columns ("Spring offers call",
    // "Skin check: suggested the night cream"): a finding of the timeline's row layout, reported, not of this road.
    // Accepts the cut texts inside the timeline's table, and nothing else.
    static programtest::Roads::MeantFinding cutInTheTimeline(CustomerProfileTimelineCollectionViewCell& card) {
        auto table = card.mainTableView();
        const ui::Rect area = table ? table->convertRectToView(table->bounds(), nullptr) : ui::Rect{};
        return [area](const testsupport::ScreenFinding& finding) {
            if (finding.kind != testsupport::ScreenFinding::Kind::Truncated) return false;
            double x = 0, y = 0, w = 0, h = 0;
            const auto open = finding.view.find('{');
            if (open == std::string::npos ||
                std::sscanf(finding.view.c_str() + open, "{%lf,%lf %lfx%lf}", &x, &y, &w, &h) != 4)
                return false;
            return area.contains(ui::Rect(x, y, w, h));
        };
    }
    // The history's row of the activity on its shown page, scrolled into view (null when not listed); `source` the
    // kind of row (an appointment's row is of its own kind).
    static std::shared_ptr<UserTransactionsTableViewCell> historyRow(
        UserTransactionsViewController& history, std::int64_t atid,
        std::int64_t source = UserTransactionsObject::kSourceActivity) {
        auto pages = history.transactionsCollectionView();
        auto table = history.tableViewForPage(pages ? pages->selectedSection() : 0);
        if (!table) return nullptr;
        for (std::int64_t section = 0; section < table->numberOfSections(); ++section)
            for (std::int64_t r = 0; r < table->numberOfRowsInSection(section); ++r) {
                table->scrollToRow(ns::IndexPath{section, r}, ui::TableViewScrollPosition::Middle, false);
                Person::settle(0.2);
                auto cell = std::dynamic_pointer_cast<UserTransactionsTableViewCell>(
                    table->cellForRowAtIndexPath(ns::IndexPath{section, r}));
                auto shown = cell ? cell->tranObject() : nullptr;
                if (shown && shown->sourcetype().integerValue() == source &&
                    shown->map().integerValue() == atid)
                    return cell;
            }
        return nullptr;
    }
    // Whether the central database answers `expected` for the query within `seconds` of real time.
    bool centralBecomes(const std::string& sql, const std::string& expected, double seconds = 60) {
        return Person::waitFor([&] { return program.centralText(sql) == expected; }, seconds);
    }
};

}  // namespace activityroads
