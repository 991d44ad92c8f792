// A customer's notes: the lone list the profile opens in the modal container (another user's note shown but not
// opened or removed, the user's own changed and removed ones saved in one call, a removed note kept cancelled with
// the text it had, customerNotesNotif posted, and the container told whether anything was saved), the notes text the
// edit form's row shows (each day's date once), typed text with quotes and brackets kept, and the list and note
// screens in both skins on a phone and a tablet.
#include <gtest/gtest.h>

#include "CustomerAddressTestSupport.h"
#include "EditTableViewController/EditModelDictionary.h"
#include "EditTableViewController/EditTableViewCell.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVTextView.h"
#include "criteria/ModelTableViewCellActionView.h"
#include "customers/edit/CustomerNotesDetailViewController.h"
#include "customers/edit/CustomerNotesEditViewController.h"
#include "ns/DateFormatter.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "records/Customer.h"
#include "records/CustomerNotes.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace customertest;
using ns::Value;

namespace {

class ContainerListener : public ns::Object, public TopContainerViewControllerDelegate {
public:
    int dismissed = 0;
    std::shared_ptr<ns::Object> returned;
    void topContainerViewControllerDidDismissedForViewControllerWithReturnedObject(
        TopContainerViewController&, const std::shared_ptr<ui::ViewController>&,
        const std::shared_ptr<ns::Object>& object) override {
        ++dismissed;
        returned = object;
    }
};

class CustomerNotesListTest : public CustomerScreenTest {
protected:
    void SetUp() override {
        CustomerScreenTest::SetUp();
        rawExecute("INSERT INTO customer (code, fname, lname) VALUES ('C1', 'Eleni', 'Georgiou')");
        rawExecute(
            "INSERT INTO customer_notes (map, pda, curstore, customer, curdate, notes, iuser, canceled) VALUES "
            "(1, 'PDA-A1', 'S1', 'C1', '2026-03-09 09:00:00', 'Prefers e-mail', 'U1', 0), "
            "(2, 'PDA-B7', 'S2', 'C1', '2026-03-09 15:00:00', 'Member since 2019 (head office)', 'U9', 0), "
            "(3, 'PDA-A1', 'S1', 'C1', '2026-03-10 09:30:00', 'Asked for the new catalogue', 'U1', 0)");
        customer = Customer::cachedCustomer("C1");
        ASSERT_TRUE(customer);
        observer = ns::NotificationCenter::defaultCenter().addObserver(
            "customerNotesNotif", Value(),
            [this](const ns::Notification& n) { posted.push_back(n.object.objectAs<Customer>()); });
    }
    void TearDown() override {
        ns::NotificationCenter::defaultCenter().removeObserver(observer);
        CustomerScreenTest::TearDown();
    }

    // The lone list as the profile opens it, in the modal container over a root screen.
    std::shared_ptr<CustomerNotesDetailViewController> presentLoneList(const char* skin,
                                                                       const testsupport::ScreenForm& device) {
        // Found by its name, as the form finds it: a stand-in another test put in its place is gone.
        const ns::Class* cls = ns::Class::named("CustomerNotesDetailViewController");
        EXPECT_EQ(cls, &CustomerNotesDetailViewController::staticClass());
        auto screen = std::dynamic_pointer_cast<CustomerNotesDetailViewController>(cls->create());
        screen->setCustomer(customer);
        screens.openWindow(skin, device);
        auto root = ZOVViewController::create<ZOVViewController>();
        screens.showInWindow(root);
        container = TopContainerViewController::presentVC(screen, true, 1, root);
        container->addDelegate(listener);
        settle();
        // The container shows its progress indicator while the list loads: wait until the list is on screen.
        ns::RunLoop::main().runUntil(
            [&] {
                ui::EventInjector::wait(0.1);
                return screen->isViewControllerVisible() && screen->detailTableView() &&
                       screen->detailTableView()->numberOfRowsInSection(0) > 0;
            },
            10);
        settle();
        EXPECT_TRUE(screen->detailTableView()) << "the list is on screen";
        return screen;
    }
    std::shared_ptr<CustomerNotesDetailViewController> presentLoneList() {
        return presentLoneList(testsupport::kScreenSkins[0], testsupport::kScreenForms[1]);
    }
    void tapRow(CustomerNotesDetailViewController& screen, std::int64_t row) {
        ASSERT_TRUE(screen.detailTableView());
        tap(screen.detailTableView()->cellForRowAtIndexPath(ns::IndexPath::forRow(row, 0)));
        settle();
    }
    std::shared_ptr<CustomerNotesEditViewController> noteScreen(CustomerNotesDetailViewController& screen) {
        auto nav = screen.navigationController();
        return nav ? std::dynamic_pointer_cast<CustomerNotesEditViewController>(nav->topViewController()) : nullptr;
    }
    bool updated() const {
        auto result = std::dynamic_pointer_cast<EditModelDictionary>(listener->returned);
        return result && result->valueForKey("CustomerUpdated").boolValue();
    }

    std::shared_ptr<Customer> customer;
    std::shared_ptr<ContainerListener> listener = std::make_shared<ContainerListener>();
    std::shared_ptr<TopContainerViewController> container;
    std::vector<std::shared_ptr<Customer>> posted;
    ns::ObserverToken observer{};
};

}  // namespace

TEST_F(CustomerNotesListTest, LoneListSavesOwnChangesAndKeepsRemovedNotesCancelled) {
    auto screen = presentLoneList();
    auto table = screen->detailTableView();
    ASSERT_EQ(table->numberOfRowsInSection(0), 3);
    EXPECT_FALSE(screen->zovNavigationItem()->rightBarButtonAtIndex(0)->isEnabled()) << "save waits for a change";
    EXPECT_FALSE(screen->tableViewCanEditRowAtIndexPath(*table, ns::IndexPath::forRow(1, 0))) << "another user's note";
    tapRow(*screen, 1);
    EXPECT_FALSE(noteScreen(*screen)) << "another user's note does not open";

    // The newest own note gets more text, typed.
    tapRow(*screen, 0);
    auto note = noteScreen(*screen);
    ASSERT_TRUE(note);
    ASSERT_TRUE(std::dynamic_pointer_cast<ZOVTextView>(ui::Responder::currentFirstResponder()))
        << "the text takes the focus";
    type(" \"B\", [2]");
    tapBack(*note);
    EXPECT_TRUE(screen->zovNavigationItem()->rightBarButtonAtIndex(0)->isEnabled());

    // A new note, through the add bar.
    tap(screen->addActionView()->actionViewButton());
    settle();
    auto added = noteScreen(*screen);
    ASSERT_TRUE(added);
    type("Called back");
    tapBack(*added);
    ASSERT_EQ(table->numberOfRowsInSection(0), 4);

    // The oldest own note's text is erased, then the note is removed.
    auto oldest = screen->getDetailItemForIndexPath(ns::IndexPath::forRow(3, 0));
    ASSERT_TRUE(oldest);
    oldest->getMainModel()->setValueForKey(Value(), "notes");
    ASSERT_EQ(oldest->getMainModel()->valueForKey("map").integerValue(), 1);
    screen->tableViewCommitEditingStyle(*table, ui::TableViewCellEditingStyle::Delete, ns::IndexPath::forRow(3, 0));
    screens.pump();

    screen->didDoneButtonTapped(nullptr);
    settle();
    const auto rows = apptest::rawRows("SELECT map, notes, canceled, customer FROM customer_notes ORDER BY map");
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[3].at("notes"), "Called back");
    EXPECT_EQ(rows[3].at("customer"), "C1");
    EXPECT_EQ(rows[3].at("canceled"), "0");
    EXPECT_EQ(rows[0].at("notes"), "Prefers e-mail") << "a removed note keeps the text it had";
    EXPECT_EQ(rows[0].at("canceled"), "1");
    EXPECT_EQ(rows[1].at("canceled"), "0");
    EXPECT_EQ(rows[2].at("notes"), "Asked for the new catalogue \"B\", [2]") << "typed text kept as typed";
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0], customer);
    EXPECT_EQ(listener->dismissed, 1);
    EXPECT_TRUE(updated());
    auto result = std::dynamic_pointer_cast<EditModelDictionary>(listener->returned);
    EXPECT_EQ(result->valueForKey("Customer").objectAs<Customer>(), customer);
}

TEST_F(CustomerNotesListTest, LoneListClosedWithoutChangesSavesAndPostsNothing) {
    auto screen = presentLoneList();
    screen->didDoneButtonTapped(nullptr);
    settle();
    EXPECT_EQ(listener->dismissed, 1);
    EXPECT_FALSE(updated());
    EXPECT_TRUE(posted.empty());
}

TEST_F(CustomerNotesListTest, NotesTextShowsEachDaysDateOnce) {
    auto screen = presentLoneList();
    const auto date = [](const char* text) {
        return GlobalFormatters::displayDateFormatter()->stringFromDate(apptest::gmt(text));
    };
    EXPECT_EQ(screen->displayValue().stringValue(), date("2026-03-10 09:30:00") + "\nAsked for the new catalogue\n\n" +
                                                        date("2026-03-09 15:00:00") +
                                                        "\nMember since 2019 (head office)\n\nPrefers e-mail");
    const auto title = screen->getAttributedTitleForNotes(
        customer ? screen->getDetailItemForIndexPath(ns::IndexPath::forRow(1, 0))->getMainModel() : nullptr, true,
        true);
    EXPECT_EQ(title.string(),
              date("2026-03-09 15:00:00") + "\nPiraeus Port  Head Office\nMember since 2019 (head office)");
}

TEST_F(CustomerNotesListTest, ListAndNoteScreensInBothSkinsOnPhoneAndTablet) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& device : testsupport::kScreenForms) {
            const std::string name = std::string(skin) + "-" + device.name;
            SCOPED_TRACE(name);
            auto screen = presentLoneList(skin, device);
            auto report = screens.shoot(name + "-notes");
            EXPECT_TRUE(report.isClean()) << report.summary();
            tapRow(*screen, 0);
            auto note = noteScreen(*screen);
            ASSERT_TRUE(note);
            // Shown as read once the typing ends (the focused text view's clear button is the base cell's).
            note->checkAndHideKeyboard();
            screens.pump();
            report = screens.shoot(name + "-note");
            EXPECT_TRUE(report.isClean()) << report.summary();
        }
    }
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
