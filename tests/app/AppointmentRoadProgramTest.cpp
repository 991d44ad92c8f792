// The roads to the agenda's appointments in the shipped program, as `make run` shows them with the demo agenda of
// the second store. On a tablet: the appointments page books an appointment in the appointment screen through the
// add menu's type (the demo has three appointment types, so a long press on an hour books nothing; with one type
// the long press opens the screen on that hour), the booked appointment stands in its hour, its box dragged to
// another hour moves it, its badge completes it, and the synchroniser's pass brings the moved and completed
// appointment to the central database; the user page's history opens its pending appointment in the same screen.
// On a phone the agenda's pages open and no appointment screen does. Every screen reached is audited and pictured
// under build/screens/road-appointment/.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "ActivityRoads.h"
#include "DemoAgenda.h"
#include "EditTableViewController/EditTableViewCell.h"
#include "Methods/DateTimeMethods.h"
#include "ProgramDriver.h"
#include "ProgramRoads.h"
#include "SlideMenu/SlideMenuButton.h"
#include "SlideMenu/SlideMenuView.h"
#include "Synchro/SynchroDB.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "agenda/activity/ActivityStatusView.h"
#include "agenda/activity/ActivityTableViewCell.h"
#include "agenda/activity/CustomerActivityEditViewController.h"
#include "agenda/activity/CustomerActivityObject.h"
#include "agenda/activity/CustomerActivityStatusObject.h"
#include "agenda/appointments/CustomerActiveAppointmentsTableViewCell.h"
#include "agenda/appointments/CustomerActiveAppointmentsViewController.h"
#include "agenda/appointments/CustomerAppointmentViewController.h"
#include "agenda/main/AgendaAppointmentTableHeaderView.h"
#include "agenda/main/AgendaAppointmentViewController.h"
#include "agenda/main/AgendaMainViewController.h"
#include "Menu/ActionMenuButton.h"
#include "customers/search/CustomerSearchViewController.h"
#include "loyalty/UserTransactionsTableViewCell.h"
#include "loyalty/UserTransactionsViewController.h"
#include "shell/MenuUserBarButtonItemView.h"
#include "orm/NEBDbConnection.h"
#include "records/Agd.h"
#include "records/CustomerModules.h"
#include "records/At.h"
#include "records/RecordValues.h"
#include "ui/EventInjector.h"

namespace {
namespace ORVAN_TEST_FILE {

using programtest::Person;
using Status = CustomerActivityStatusObject;
using HourRow = CustomerActiveAppointmentsTableViewCell;

// The device's pending appointment of the history (the demo content writes it for every new device).
constexpr std::int64_t kHistoryAppointment = 910006;

class AppointmentRoadProgramTest : public activityroads::AgendaStoreRoadTest {
protected:
    AppointmentRoadProgramTest() : AgendaStoreRoadTest("road-appointment") {}

    // The week calendar's day cells cut the names of their appointments ("10:00 Ελένη Δημητρί…") to their column, as
    // they are laid out to.
    static bool calendarCellGivingWay(const testsupport::ScreenFinding& f) {
        return f.kind == testsupport::ScreenFinding::Kind::Truncated &&
               f.view.find("CalendarTableViewCell") != std::string::npos;
    }
    void shootAgenda(const std::string& name) { shoot(name, calendarCellGivingWay); }

    // The agenda opened from the side menu, on its appointments page.
    std::shared_ptr<AgendaAppointmentViewController> openAppointmentsPage() {
        chooseMenuEntry("agendaMenuID");
        auto agenda = waitForScreen<AgendaMainViewController>(30);
        EXPECT_TRUE(agenda) << "the menu's Agenda opens the agenda";
        if (!agenda) return nullptr;
        waitForIndicator(*agenda);
        auto page = std::dynamic_pointer_cast<AgendaAppointmentViewController>(agenda->currentPage());
        EXPECT_TRUE(page) << "the agenda opens on its appointments page";
        return page;
    }
    // The page's header of the hour (0-23) scrolled into view, where a press on its middle reaches it (the page's
    // first load after opening may still bring the current hour back into view: the scroll is repeated then).
    static std::shared_ptr<ui::View> hourHeader(AgendaAppointmentViewController& page, std::int64_t hour) {
        auto table = page.getCurrentDetailTableView();
        if (!table) return nullptr;
        for (int attempt = 0; attempt < 5; ++attempt) {
            table->setContentOffset(
                {0, std::max(0.0, std::min(table->rectForHeaderInSection(hour).minY(),
                                           table->contentSize().height - table->bounds().height()))},
                false);
            Person::settle(1);
            auto header = table->headerViewForSection(hour);
            if (!header) continue;
            auto hit = Person::window()->hitTest(header->convertPointToView(header->bounds().center(), nullptr),
                                                 nullptr);
            if (hit && (hit == header || hit->isDescendantOfView(header.get()))) return header;
        }
        return nullptr;
    }
    // The page's row of the entry (by its key), scrolled into view; the hour (section) it stands under through `hour`.
    static std::shared_ptr<ActivityTableViewCell> pageRow(AgendaAppointmentViewController& page, std::int64_t codeid,
                                                          std::int64_t* hour = nullptr) {
        auto table = page.getCurrentDetailTableView();
        if (!table) return nullptr;
        for (std::int64_t section = 0; section < table->numberOfSections(); ++section)
            for (std::int64_t r = 0; r < table->numberOfRowsInSection(section); ++r) {
                auto item = page.getCalendarItemForIndexPath(ns::IndexPath::forRow(r, section));
                auto agd = item ? item->itemObject().objectAs<Agd>() : nullptr;
                if (!agd || agd->codeid().integerValue() != codeid) continue;
                table->scrollToRow(ns::IndexPath::forRow(r, section), ui::TableViewScrollPosition::Middle, false);
                Person::settle(0.5);
                if (hour) *hour = section;
                return std::dynamic_pointer_cast<ActivityTableViewCell>(
                    table->cellForRowAtIndexPath(ns::IndexPath::forRow(r, section)));
            }
        return nullptr;
    }
    // The add menu's entry of the appointment type tapped.
    static void chooseAddEntry(AgendaAppointmentViewController& page, const std::string& code) {
        auto menu = page.addMenuView();
        ASSERT_TRUE(menu && menu->actionButton()) << "the page shows its add menu";
        const auto entries = menu->getAllMenuObjectsArray().value_or(SlideMenuView::Entries{});
        std::optional<std::int64_t> index;
        for (std::size_t i = 0; i < entries.size() && !index; ++i) {
            const ns::Value& kinds = entries[i]->object();
            auto first = kinds.isArray() && !kinds.array().empty() ? kinds.array().front().objectAs<ns::Object>()
                                                                 : nullptr;
            if (first && first->valueForKey("code").stringValue() == code) index = static_cast<std::int64_t>(i);
        }
        ASSERT_TRUE(index) << "the add menu offers " << code;
        if (entries.size() == 1) {
            // A menu of one entry takes it at the button's tap.
            Person::tapView(menu->actionButton());
            Person::settle();
            return;
        }
        // A tap that lands while the page still settles opens no menu: the person taps again.
        const auto entryCell = [&]() -> std::shared_ptr<ui::View> {
            auto list = menu->mainCollectionView();
            return list ? list->cellForItemAtIndexPath(ns::IndexPath{0, *index}) : nullptr;
        };
        for (int tap = 0; tap < 3 && !entryCell(); ++tap) {
            Person::tapView(menu->actionButton());
            Person::waitFor(
                [&] {
                    Person::settle(0.2);
                    return entryCell() != nullptr;
                },
                5);
        }
        ASSERT_TRUE(entryCell()) << "the add menu shows " << code;
        // The menu's opening slide ends before the entry is tapped.
        Person::settle(1);
        Person::tapView(entryCell());
        Person::waitFor([&] { return !menu->isMenuVisible(); }, 5);
        Person::settle();
        EXPECT_FALSE(menu->isMenuVisible()) << "the entry's tap closes the add menu";
    }
    // The appointment screen's hour row (0-23) of the day on show, scrolled into view.
    static std::shared_ptr<HourRow> dayHourRow(CustomerAppointmentViewController& screen, int hour) {
        auto day = screen.activeAppointmentsViewController();
        auto table = day ? day->currentDayTableView() : nullptr;
        if (!table) return nullptr;
        table->scrollToRow(ns::IndexPath::forRow(hour, 0), ui::TableViewScrollPosition::Middle, false);
        Person::settle(0.5);
        return std::dynamic_pointer_cast<HourRow>(table->cellForRowAtIndexPath(ns::IndexPath::forRow(hour, 0)));
    }
    // The box of the appointment being booked or moved, in its hour row.
    static std::shared_ptr<HourRow> currentBox(const HourRow& row) {
        auto nested = row.detailTableView();
        if (!nested) return nullptr;
        for (const auto& cell : nested->visibleCells())
            if (auto box = std::dynamic_pointer_cast<HourRow>(cell); box && box->isCurrentAgd()) return box;
        return nullptr;
    }
    // The appointment screen's save tapped; waits for it to close.
    static bool saveAppointment(CustomerAppointmentViewController& screen) {
        auto save = barButton(screen, true);
        EXPECT_TRUE(save) << "the appointment screen has its save button";
        if (!save) return false;
        Person::tapView(save);
        Person::waitFor([&] { return !Person::shown<CustomerAppointmentViewController>() || Person::alert(); }, 30);
        Person::settle();
        EXPECT_FALSE(Person::alert()) << Person::alertText();
        const bool closed = !Person::shown<CustomerAppointmentViewController>();
        EXPECT_TRUE(closed) << "the appointment screen closes on its save; the window shows "
                            << screenTree(Person::window()->rootViewController());
        return closed;
    }
    // The form's row of the column tapped and the first entry of the list it opens taken; answers the entry's text.
    static std::string chooseFirstOfList(CustomerActivityEditViewController& form, const char* column) {
        auto row = Person::formRowOf(form, column);
        EXPECT_TRUE(row) << "the form shows its " << column;
        if (!row) return {};
        const auto before = Person::presentedChain().size();
        auto nav = form.navigationController();
        auto top = nav ? nav->topViewController() : nullptr;
        Person::tapView(row->editTextField() ? std::static_pointer_cast<ui::View>(row->editTextField())
                                             : std::static_pointer_cast<ui::View>(row));
        Person::waitFor([&] {
            Person::settle(0.2);
            return Person::presentedChain().size() > before || (nav && nav->topViewController() != top);
        }, 10);
        Person::settle();
        std::shared_ptr<ModelDataPickerTableViewController> list =
            std::dynamic_pointer_cast<ModelDataPickerTableViewController>(topScreen());
        if (!list && nav) list = std::dynamic_pointer_cast<ModelDataPickerTableViewController>(nav->topViewController());
        EXPECT_TRUE(list && list->modelDataTableView()) << "the " << column << " row opens its list; on top: "
                                                        << screenTree(Person::window()->rootViewController());
        if (!list || !list->modelDataTableView()) return {};
        auto cell = list->modelDataTableView()->cellForRowAtIndexPath(ns::IndexPath::forRow(0, 0));
        EXPECT_TRUE(cell) << "the " << column << " list offers an entry";
        if (!cell) return {};
        Person::tapView(cell);
        Person::settle();
        return textOf(form.customerAt()->valueForKey(column));
    }
    static std::string hh(int hour) { return (hour < 10 ? "0" : "") + std::to_string(hour); }
};

// The employee books an appointment for the anonymous customer at 15:00 from the agenda, finds it under 15:00,
// drags its box to 17:00 and completes it through its badge; the synchroniser's pass brings the moved and completed
// appointment to the central database.
TEST_F(AppointmentRoadProgramTest, AnAppointmentIsBookedMovedByDragAndCompletedFromTheAgenda) {
    startAtTheAgendaStore("tablet", [&](CustomerSearchViewController&) {
        auto page = openAppointmentsPage();
        ASSERT_TRUE(page);
        shootAgenda("book-1-appointments");

        // The demo store has three appointment types: a long press on an hour opens nothing (the type is chosen
        // from the add menu) and leaves the page as it was.
        auto header = hourHeader(*page, 15);
        ASSERT_TRUE(header);
        ui::EventInjector::longPress(*Person::window(), header->convertPointToView(header->bounds().center(), nullptr),
                                     0.6);
        Person::settle();
        EXPECT_FALSE(findScreen<CustomerAppointmentViewController>(Person::window()->rootViewController()))
            << "three types: the long press books nothing";
        EXPECT_EQ(Person::presentedChain().size(), 1u) << "nothing is presented over the agenda";

        chooseAddEntry(*page, "APPT");
        auto screen = waitForScreen<CustomerAppointmentViewController>(30);
        ASSERT_TRUE(screen) << "the add menu's Appointment opens the appointment screen";
        waitForIndicator(*screen);
        shootAgenda("book-2-appointment-screen");
        auto editor = screen->customerAppointmentEditViewController();
        ASSERT_TRUE(editor);
        auto anonymous = Person::formRowOf(*editor, CustomerActivityEditViewController::kAnonymousColumn);
        ASSERT_TRUE(anonymous && anonymous->editSwitch()) << "the form offers the anonymous customer";
        Person::tapView(anonymous->editSwitch());
        Person::settle();
        EXPECT_EQ(textOf(editor->customerAt()->customer()), "00001");
        auto row = dayHourRow(*screen, 15);
        ASSERT_TRUE(row && row->hourView());
        Person::tapAt(row->hourView()->convertPointToView({20, 20}, nullptr));
        Person::settle();
        const auto startText = [&] {
            auto at = editor->customerAt();
            return at && at->start().isDate()
                       ? DateTimeMethods::getDateTimeStringFromDate(at->start().dateValue()).value_or("")
                       : std::string("none");
        };
        EXPECT_EQ(startText().substr(11), "15:00:00") << startText();
        EXPECT_NE(chooseFirstOfList(*editor, "club"), "") << "a club chosen";
        EXPECT_NE(chooseFirstOfList(*editor, "action"), "") << "an action chosen";
        EXPECT_TRUE(editor->isUpdateActionEnabled()) << "the form may save";
        shootAgenda("book-3-15-chosen");
        const bool saved = saveAppointment(*screen);
        if (!saved) shootAgenda("book-x-save-stays");
        ASSERT_TRUE(saved);
        auto agd = editor->customerAgd();
        ASSERT_TRUE(agd);
        const std::int64_t key = agd->codeid().integerValue();
        const std::string id = std::to_string(key);
        EXPECT_EQ(deviceText("SELECT customer || ' ' || substr(start, 12) FROM at WHERE atid = (SELECT start_atid FROM "
                             "agd WHERE codeid = " + id + ")"),
                  "00001 15:00:00");

        // Back on the agenda: the appointment stands under 15:00.
        std::int64_t hour = -1;
        auto entry = pageRow(*page, key, &hour);
        ASSERT_TRUE(entry) << "the page lists the booked appointment";
        EXPECT_EQ(hour, 15);
        shootAgenda("book-4-booked");

        // Its row's edit: the appointment screen on its day; its box dragged from 15:00 to 17:00 and saved.
        chooseRowAction(*entry, CustomerActivityObject::kActionEdit);
        screen = waitForScreen<CustomerAppointmentViewController>(30);
        ASSERT_TRUE(screen) << "the row's edit opens the appointment screen";
        waitForIndicator(*screen);
        EXPECT_EQ(screen->titleKey(), CustomerAppointmentViewController::kEditTitleKey);
        editor = screen->customerAppointmentEditViewController();
        auto day = screen->activeAppointmentsViewController();
        ASSERT_TRUE(editor && day);
        auto table = day->currentDayTableView();
        ASSERT_TRUE(table);
        row = dayHourRow(*screen, 16);
        auto from15 = dayHourRow(*screen, 15);
        ASSERT_TRUE(from15);
        auto box = currentBox(*from15);
        ASSERT_TRUE(box) << "the 15:00 row shows the appointment's box";
        const ui::Point from = box->convertPointToView(box->bounds().center(), nullptr);
        const ui::Rect target = table->rectForRowAtIndexPath(ns::IndexPath::forRow(17, 0));
        const ui::Point to = table->convertPointToView({target.midX(), target.minY() + 20}, nullptr);
        auto touch = ui::EventInjector::touchDown(*Person::window(), from);
        ui::EventInjector::wait(0.6);
        EXPECT_TRUE(HourRow::isDragging()) << "a held box is picked up";
        for (int step = 1; step <= 8; ++step)
            ui::EventInjector::touchMove(*Person::window(), touch, {from.x, from.y + (to.y - from.y) * step / 8});
        ui::EventInjector::wait(0.3);
        shootAgenda("move-1-dragging");
        ui::EventInjector::touchUp(*Person::window(), touch);
        Person::settle();
        EXPECT_EQ(startText().substr(11), "17:00:00") << startText();
        shootAgenda("move-2-dropped");
        ASSERT_TRUE(saveAppointment(*screen));
        const std::string startId = deviceText("SELECT start_atid FROM agd WHERE codeid = " + id);
        EXPECT_EQ(deviceText("SELECT substr(start, 12) || '-' || substr(finish, 12) FROM at WHERE atid = " + startId),
                  "17:00:00-18:00:00")
            << "the move is stored";
        entry = pageRow(*page, key, &hour);
        ASSERT_TRUE(entry) << "the page lists the moved appointment";
        EXPECT_EQ(hour, 17);
        shootAgenda("move-3-moved");

        // Its badge completes it: the completion activity linked as the entry's finish.
        auto completing = activityroads::chooseStatus(*entry, Status::kStatusCompleted);
        ASSERT_TRUE(completing);
        EXPECT_TRUE(completing->isCompletion());
        shootAgenda("complete-1-completing");
        ASSERT_TRUE(activityroads::saveEditor(*completing));
        const std::string completion = deviceText("SELECT atid FROM at WHERE relatid = " + startId +
                                                  " AND ifnull(iscanceled, 0) = 0");
        EXPECT_NE(completion, "(none)") << "the completion is stored, linked to the appointment";
        EXPECT_EQ(deviceText("SELECT finish_atid FROM agd WHERE codeid = " + id), completion);
        entry = pageRow(*page, key);
        ASSERT_TRUE(entry && entry->activityStatusView() && entry->activityStatusView()->activityStatusObject());
        EXPECT_EQ(entry->activityStatusView()->activityStatusObject()->statusCode(), Status::kStatusCompleted);
        shootAgenda("complete-2-completed");

        // The synchroniser's pass: the moved and completed appointment in the central database.
        const std::string pda = deviceText("SELECT pda FROM agd WHERE codeid = " + id);
        const std::shared_ptr<SynchroDB>& synchro = SynchroDB::sharedSynchroDB();
        synchro->runSynchronizerNow();
        ASSERT_TRUE(Person::waitFor(
            [&] {
                Person::settle(1);
                return deviceCount("SELECT (SELECT count(*) FROM at_log WHERE log_transfer = 0) + (SELECT count(*) "
                                   "FROM agd_log WHERE log_transfer = 0)") == 0;
            },
            120))
            << "the synchroniser sends the appointment";
        Person::waitFor([&] { return !synchro->isPassDispatchedForTesting() && !synchro->isExecuting(); }, 120);
        EXPECT_TRUE(centralBecomes("SELECT substr(start, 12) || ' ' || customer FROM at WHERE atid = " + startId +
                                       " AND pda = '" + pda + "'",
                                   "17:00:00 00001"))
            << "the moved appointment reaches the central database";
        EXPECT_TRUE(centralBecomes("SELECT finish_atid FROM agd WHERE codeid = " + id + " AND pda = '" + pda + "'",
                                   completion))
            << "its completion reaches the central database";
        EXPECT_EQ(program.centralText("SELECT relatid FROM at WHERE atid = " + completion + " AND pda = '" + pda + "'"),
                  startId);
    });
}

// Where the company has one appointment type (the demo's call appointments and future calls made plain appointments
// on the device), a long press on an hour of the appointments page opens the appointment screen on that hour; its
// close button leaves it without a record.
TEST_F(AppointmentRoadProgramTest, WithOneAppointmentTypeALongPressOnAnHourOpensTheScreenOnThatHour) {
    // The lists of the modules are kept for the process: the tests after this one read them afresh.
    struct ModulesReread {
        ~ModulesReread() { CustomerModules::resetForTesting(); }
    } reread;
    startAtTheAgendaStore("tablet", [&](CustomerSearchViewController&) {
        ASSERT_TRUE(NEBDbConnection::executeStatementsFromArray(
            {"UPDATE activity SET type = 1 WHERE type_group = 1 AND type IN (6, 7)"}));
        CustomerModules::resetForTesting();
        auto page = openAppointmentsPage();
        ASSERT_TRUE(page);
        ASSERT_TRUE(page->addMenuView());
        ASSERT_EQ(page->addMenuView()->getAllMenuObjectsArray().value_or(SlideMenuView::Entries{}).size(), 1u)
            << "one appointment type, one entry";
        const long long before = deviceCount("SELECT count(*) FROM agd");
        auto header = hourHeader(*page, 15);
        ASSERT_TRUE(header);
        ui::EventInjector::longPress(*Person::window(), header->convertPointToView(header->bounds().center(), nullptr),
                                     0.6);
        auto screen = waitForScreen<CustomerAppointmentViewController>(30);
        ASSERT_TRUE(screen) << "the long press opens the appointment screen";
        waitForIndicator(*screen);
        auto at = screen->customerAppointmentEditViewController()->customerAt();
        ASSERT_TRUE(at && at->start().isDate() && at->finish().isDate());
        EXPECT_EQ(DateTimeMethods::getDateTimeStringFromDate(at->start().dateValue()).value_or("").substr(11),
                  "15:00:00");
        EXPECT_EQ(DateTimeMethods::getDateTimeStringFromDate(at->finish().dateValue()).value_or("").substr(11),
                  "16:00:00");
        auto row = dayHourRow(*screen, 15);
        ASSERT_TRUE(row);
        EXPECT_TRUE(currentBox(*row)) << "the new appointment's box stands at 15:00";
        shootAgenda("press-1-appointment-screen");
        auto close = barButton(*screen, false);
        ASSERT_TRUE(close) << "the screen shows its close button";
        Person::tapView(close);
        Person::waitFor([] { return !Person::shown<CustomerAppointmentViewController>(); }, 20);
        Person::settle();
        EXPECT_FALSE(Person::shown<CustomerAppointmentViewController>()) << "the close button leaves the screen";
        EXPECT_EQ(deviceCount("SELECT count(*) FROM agd"), before) << "nothing is stored";
    });
}

// The user bar's agenda button opens the user page on its history; the device's pending appointment there (the demo
// content writes one for every new device) opens in the appointment screen, in its hour.
TEST_F(AppointmentRoadProgramTest, APendingAppointmentOfTheHistoryOpensTheAppointmentScreen) {
    startAtTheAgendaStore("tablet", [&](CustomerSearchViewController&) {
        auto main = mainScreen();
        ASSERT_TRUE(main);
        auto bar = main->getMenuUserBarButtonItemView();
        ASSERT_TRUE(bar && bar->userAgendaButton());
        Person::tapView(bar->userAgendaButton());
        auto history = waitForScreen<UserTransactionsViewController>(
            [](UserTransactionsViewController& s) { return !s.shouldShowTempTransactions() && s.isViewLoaded(); });
        ASSERT_TRUE(history) << "the agenda button opens the user page's history";
        history->segmentedButtonsView()->tapButtonAtSegment(1);
        Person::settle();
        auto entry = historyRow(*history, kHistoryAppointment, UserTransactionsObject::kSourceAppointment);
        ASSERT_TRUE(entry) << "the history's activities list the device's pending appointment";
        shoot("history-1-activities");
        chooseRowAction(*entry, ActionMenuButton::kActionEdit);
        auto screen = waitForScreen<CustomerAppointmentViewController>(30);
        ASSERT_TRUE(screen) << "the pending appointment's edit opens the appointment screen";
        waitForIndicator(*screen);
        EXPECT_EQ(screen->titleKey(), CustomerAppointmentViewController::kEditTitleKey);
        ASSERT_TRUE(screen->customerAgd());
        EXPECT_EQ(screen->customerAgd()->codeid().integerValue(), kHistoryAppointment);
        auto at = screen->customerAppointmentEditViewController()->customerAt();
        ASSERT_TRUE(at && at->start().isDate());
        const int hour = std::stoi(DateTimeMethods::getDateTimeStringFromDate(at->start().dateValue())
                                       .value_or("0000-00-00 00")
                                       .substr(11, 2));
        auto row = dayHourRow(*screen, hour);
        ASSERT_TRUE(row);
        EXPECT_TRUE(currentBox(*row)) << "the appointment's box stands in its hour " << hour;
        shoot("history-2-appointment-screen");
    });
}

// On a phone the agenda's pages open as on a tablet, and no appointment screen does (the system has no phone
// layout of it): neither a long press on an hour nor the add menu's Appointment opens one, and the agenda stays.
TEST_F(AppointmentRoadProgramTest, OnAPhoneTheAgendaOpensAndNoAppointmentScreenDoes) {
    startAtTheAgendaStore("phone", [&](CustomerSearchViewController&) {
        auto page = openAppointmentsPage();
        ASSERT_TRUE(page);
        ASSERT_TRUE(page->getCurrentDetailTableView());
        EXPECT_EQ(page->getCurrentDetailTableView()->numberOfSections(), 24);
        shootAgenda("phone-1-appointments");
        auto header = hourHeader(*page, 15);
        ASSERT_TRUE(header);
        ui::EventInjector::longPress(*Person::window(), header->convertPointToView(header->bounds().center(), nullptr),
                                     0.6);
        Person::settle();
        EXPECT_FALSE(findScreen<CustomerAppointmentViewController>(Person::window()->rootViewController()));
        chooseAddEntry(*page, "APPT");
        Person::settle();
        EXPECT_FALSE(findScreen<CustomerAppointmentViewController>(Person::window()->rootViewController()))
            << "no appointment screen opens on a phone";
        EXPECT_EQ(Person::presentedChain().size(), 1u)
            << "nothing is presented over the agenda: " << screenTree(Person::window()->rootViewController());
        EXPECT_TRUE(findScreen<AgendaMainViewController>(Person::window()->rootViewController()));
        shootAgenda("phone-2-add-menu-chosen");
    });
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
