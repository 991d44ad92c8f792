// The screens that open the appointment screen find it by its class name, as the program registers it: the
// customer search's appointment action (the anonymous customer "00001" by its code only, any other with its record)
// and the user history's open action on a pending appointment, opened on its day and moved to another hour. On
// phones, where no appointment screen opens, the search offers no appointment action.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AppointmentScreenTestSupport.h"
#include "Menu/ActionMenuButton.h"
#include "UserHistoryScreenTestSupport.h"
#include "customers/search/CustomerSearchViewController.h"
#include "loyalty/UserTransactionsTableViewCell.h"
#include "loyalty/UserTransactionsViewController.h"
#include "records/Customer.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace appointmenttest;

// The tests here start from the screens that lead to an appointment, not from the appointment
// screen itself. The customer search and the history are given their action codes directly,
// without opening a menu, and the result is looked for in the modal container over the calling
// screen. What is checked is what the caller passed on: the customer or the stored appointment,
// the title and the day. The search cases use the plain appointment fixture, while the history
// case has a fixture of its own below, with stored transactions.
class AppointmentCallersTest : public AppointmentTest {};

TEST_F(AppointmentCallersTest, TheCustomerSearchsAppointmentActionOpensTheScreenForTheCustomer) {
    // The anonymous customer is added here because the loop loads a record for both codes and
    // stops if there is none.
    apptest::rawExecute("INSERT INTO customer (code, fname, lname, active) VALUES ('00001', '', 'Retail', 1)");
    const struct {
        const char* code;
        bool withRecord;
    } cases[] = {{"C1", true}, {"00001", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // A new window for each case, so the second search does not start with the first one's
        // container over it.
        win.openWindow("ZV", testsupport::kScreenForms[1]);
        auto search = ZOVViewController::newFromXib<CustomerSearchViewController>();
        win.showInWindow(ZOVNavigationController::createWithRoot(search));
        settle();
        // The form at index 1 must be one that offers the action, otherwise there would be nothing
        // to complete.
        ASSERT_TRUE(search->offersAction(CustomerSearchViewController::kActionAppointment));
        auto customer = Customer::initWithCustomer(c.code);
        ASSERT_TRUE(customer);
        search->completeActionType(CustomerSearchViewController::kActionAppointment, customer);
        // The screen may appear after the call has returned, so the run loop is turned until a
        // container stands over the search, with a limit of 10 seconds.
        ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return containedOver(search) != nullptr; }, 10));
        settle();
        auto screen = std::dynamic_pointer_cast<AppointmentScreen>(containedOver(search));
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->customerCode(), c.code);
        // Both cases pass a full customer record to the search, so a missing one here shows that
        // the search itself held it back for "00001".
        EXPECT_EQ(screen->listCustomer() != nullptr, c.withRecord) << "the anonymous customer comes by its code only";
        EXPECT_EQ(screen->titleKey(), "labelAppointmentNew");
        EXPECT_TRUE(screen->isActiveAppointmentsVisible() || screen->isMonthlyCalendarVisible());
        screen->didCancelButtonTapped(nullptr);
        settle();
        EXPECT_FALSE(containedOver(search)) << "Cancel closes the screen";
    }
}

TEST_F(AppointmentCallersTest, OnPhonesTheSearchOffersNoAppointmentAction) {
    for (const auto& form : testsupport::kScreenForms) {
        SCOPED_TRACE(form.name);
        win.openWindow("ZV", form);
        const bool tablet = std::string(form.name) == "tablet";
        // The window is opened before this question, since the answer depends on the form: true
        // for the one named "tablet" and false for the others.
        EXPECT_EQ(CustomerAppointmentScreenInterface::isAvailable(), tablet);
        auto search = ZOVViewController::newFromXib<CustomerSearchViewController>();
        EXPECT_EQ(search->offersAction(CustomerSearchViewController::kActionAppointment), tablet)
            << "no action that opens nothing";
        EXPECT_EQ(search->offersAction(CustomerSearchViewController::kActionCallAppointment), tablet);
    }
}

// Turns a stored appointment of the history fixture into a pending one on a known day, then finds
// its row and the screen it opens.
class AppointmentHistoryCallerTest : public historytest::HistoryScreenTest {
protected:
    void SetUp() override {
        HistoryScreenTest::SetUp();
        ensureUsersSelectionView();
        // The appointment started by activity 301 is pending: no completing follow-up yet.
        apptest::rawExecute(
            "UPDATE agd SET finish_atid = NULL, finish_pda = NULL, insdate = '2026-03-05 00:00:00', iuser = 'U1' "
            "WHERE codeid = 1; UPDATE at SET start = '2026-03-05 10:00:00', finish = '2026-03-05 10:30:00' "
            "WHERE atid = 301");
    }
    // The source type is compared as well as the number, because entries from another source may
    // carry the same number. Rows without an entry are passed over, and null comes back when
    // nothing matches.
    std::shared_ptr<UserTransactionsTableViewCell> appointmentRow(ui::TableView& table, std::int64_t map) {
        for (const auto& cell : rowsOf(table)) {
            auto entry = cell->tranObject();
            if (entry && entry->sourcetype().integerValue() == UserTransactionsObject::kSourceAppointment &&
                entry->map().integerValue() == map)
                return cell;
        }
        return nullptr;
    }
    // A poll walks from the presented container to its content, through a navigation controller if
    // there is one, to the appointment screen. A missing step leaves null and the wait goes on;
    // null is also the result when the time runs out.
    std::shared_ptr<AppointmentScreen> shownScreen() {
        std::shared_ptr<AppointmentScreen> screen;
        waitUntil([&] {
            auto container = std::dynamic_pointer_cast<TopContainerViewController>(presented());
            auto shown = container ? container->containerZOVViewController() : nullptr;
            if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(shown)) shown = nav->topViewController();
            screen = std::dynamic_pointer_cast<AppointmentScreen>(shown);
            return screen != nullptr;
        });
        return screen;
    }
};

TEST_F(AppointmentHistoryCallerTest, APendingAppointmentOfTheHistoryOpensTheScreenAndMovesToAnotherHour) {
    auto history = showHistory();
    ASSERT_TRUE(history);
    auto all = page(*history, 0);
    ASSERT_TRUE(all);
    auto row = appointmentRow(*all, 301);
    ASSERT_TRUE(row);
    // The call a chosen menu entry would make, with the row's own button as the sender.
    history->actionMenuButtonDidSelectActionMenuCode(*row->actionButton(), ActionMenuButton::kActionEdit);
    auto screen = shownScreen();
    ASSERT_TRUE(screen);
    settle();
    ASSERT_TRUE(screen->customerAgd());
    // The row was found by 301, the number of the activity, while the screen holds the agenda
    // entry that activity started, which is number 1.
    EXPECT_EQ(screen->customerAgd()->codeid().integerValue(), 1);
    EXPECT_EQ(screen->titleKey(), "labelAppointmentEditTitle");
    auto day = screen->activeAppointmentsViewController();
    ASSERT_TRUE(day);
    // The calendar stands on the appointment's own day, the one written in SetUp.
    EXPECT_EQ(day->selectedDate(), apptest::gmt("2026-03-05 00:00:00"));

    // The 16:00 hour, tapped: the form takes it and may be saved.
    auto table = day->currentDayTableView();
    ASSERT_TRUE(table);
    // The day table has a row per hour counted from midnight, so row 16 is 16:00. It is scrolled
    // into view first because the table gives a cell only for a row on screen.
    table->scrollToRow(ns::IndexPath::forRow(16, 0), ui::TableViewScrollPosition::Middle, false);
    settle();
    auto hour = std::dynamic_pointer_cast<CustomerActiveAppointmentsTableViewCell>(
        table->cellForRowAtIndexPath(ns::IndexPath::forRow(16, 0)));
    ASSERT_TRUE(hour);
    tap(hour->hourView());
    auto form = screen->customerAppointmentEditViewController();
    // Only the hour has changed, from 10:00 to 16:00; the day stays the 5th.
    EXPECT_EQ(DateTimeMethods::getDateTimeStringFromDate(form->customerAt()->start().dateValue()),
              "2026-03-05 16:00:00");
    EXPECT_TRUE(screen->zovNavigationItem()->isRightBarButtonEnabledAtIndex(0)) << "Save follows the form";
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
