// The address of a stored customer edited as a person does from the customer's profile: the details' edit button
// opens the customer form, its address row opens the address form. That form must show the stored address (it edits
// the page's customer, not an empty record of its own), and a save after changing one field there must keep every
// other stored column, the address ones included.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "CustomerPageTestSupport.h"
#include "RecordingGlobalsDelegate.h"
#include "ZOVClasses/ZOVTextView.h"
#include "customers/edit/CustomerAddressViewController.h"
#include "customers/profile/CustomerProfileDetailsViewController.h"
#include "customers/profile/CustomerProfileViewController.h"
#include "ui/BarButtonItem.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace customerpage;

// Drives the screens with injected touches and keys over a database seeded by raw SQL, then judges
// the save by reading the customer's row back with SQL. SetUp must run first, since it fills the
// row and installs the session. openFormFromProfile and then openAddress walk from screen to
// screen, rowOf finds the cell of a field on either form, and tap and settleUntil let the screens
// catch up between steps.
class CustomerAddressFromProfileTest : public CustomerPageTest {
protected:
    CustomerAddressFromProfileTest() : CustomerPageTest("customers-address-from-profile") {}

    void SetUp() override {
        CustomerPageTest::SetUp();
        // Kept before the test's own session replaces it, so that TearDown can put it back; the
        // singleton outlives this fixture.
        previousSession = Globals::sharedSingletonInstance()->globalsDelegate();
        session->setIuserCode(std::string("U1"));
        session->setStoreCode(std::string("S1"));
        Globals::sharedSingletonInstance()->setGlobalsDelegate(session);
        // The counter gives both sort columns the same value, so country gets 1, area 2 and so on
        // up to 6 for address_nr.
        int order = 1;
        for (const char* field : {"country", "area", "zip", "city", "address", "address_nr"}) {
            apptest::rawExecute(std::string("INSERT INTO cust_param_address (cust_param_scenario, country, field, "
                                            "overview_sort, edit_sort) VALUES ('SC1', 'GR', '") +
                                field + "', " + std::to_string(order) + ", " + std::to_string(order) + ")");
            ++order;
        }
        // An UPDATE without a matching row changes nothing, so C1 must already exist when this
        // runs. Each address column gets a distinct value, so a mixed-up column shows in the
        // comparison. validate_address starts at 3 because the test expects a typed change to move
        // it to 2.
        apptest::rawExecute(
            "UPDATE customer SET country = 'GR', area = 'Syntagma', zip = '10563', city = 'Athina', address = 'Ermou', "
            "address_nr = '12', email = 'maria@example.com', phone1 = '2101234567', latitude = '37.97', "
            "longitude = '23.73', validate_address = 3, title = 'MS', curstore = 'S1' WHERE code = 'C1'");
        // The statements above bypass the model classes, so cached models are dropped before a
        // screen reads the customer.
        NEBOrmClass::uncacheAllModelsDictionary();
    }
    void TearDown() override {
        // Restored before the base class tears down, and needed because later tests in the same
        // process share the singleton.
        Globals::sharedSingletonInstance()->setGlobalsDelegate(previousSession);
        CustomerPageTest::TearDown();
    }

    static std::map<std::string, std::string> storedRow() {
        const auto rows = apptest::rawRows(
            "SELECT country, area, zip, city, address, address_nr, email, phone1, mobile, fname, lname, title, "
            "curstore, latitude, longitude, validate_address FROM customer WHERE code = 'C1'");
        // Without a row the map is empty, and a caller's at() then throws instead of comparing
        // blanks.
        return rows.empty() ? std::map<std::string, std::string>{} : rows.front();
    }

    void tap(const std::shared_ptr<ui::View>& view) {
        // A fatal assertion leaves just this helper; the calling test carries on with the failure
        // recorded.
        ASSERT_TRUE(view);
        // Pending layout is finished first, because the touch point is worked out from the view's
        // current frame.
        screens.window->layoutIfNeeded();
        ui::EventInjector::tap(*screens.window, view->convertPointToView(view->bounds().center(), nullptr));
        settle();
    }
    template <class Condition>
    bool settleUntil(Condition condition) {
        const auto start = std::chrono::steady_clock::now();
        while (!condition()) {
            // The limit is tested between settles, after the condition has had another look, so a
            // condition that comes true during the last settle still counts. One that holds at the
            // start returns without settling.
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(30)) return false;
            settle();
        }
        return true;
    }
    // Depth-first search: the controller itself, then its children, then whatever it presents. The
    // first match wins, and a null controller ends that branch.
    static std::shared_ptr<ui::ViewController> findScreen(const ui::ViewControllerPtr& from, const ns::Class& cls) {
        if (!from) return nullptr;
        if (from->objectClass().isSubclassOfClass(cls)) return from;
        for (const auto& child : from->childViewControllers())
            if (auto found = findScreen(child, cls)) return found;
        return findScreen(from->presentedViewController(), cls);
    }
    // The row of the item in the form's table, scrolled into view; null when it has no row.
    std::shared_ptr<EditTableViewCell> rowOf(EditTableViewController& list, const char* column) {
        auto item = list.getItemForColumn(column);
        if (!item) return nullptr;
        // The table is fetched after the section switch, so that it is the one belonging to the
        // item's section.
        if (list.selectedSection() != item->section()) {
            list.selectSection(item->section());
            settle();
        }
        auto table = list.getActiveEditTableView();
        if (!table) return nullptr;
        std::optional<ns::IndexPath> path = item->indexPath();
        // An item without a path of its own is located by its place among the section's visible
        // items: the third one becomes row 2 of section 0. If it is not among them the path stays
        // empty and the lookup gives null.
        if (!path) {
            const auto rows = list.getVisibleItemsArrayForSection(item->section());
            for (std::size_t row = 0; row < rows.size(); ++row)
                if (rows[row] == item) path = ns::IndexPath::forRow(static_cast<std::int64_t>(row), 0);
        }
        if (!path) return nullptr;
        // Scrolling comes before the search because visibleCells holds just the cells on screen.
        table->scrollToRow(*path, ui::TableViewScrollPosition::Middle, false);
        settle();
        for (const auto& visible : table->visibleCells()) {
            auto cell = std::dynamic_pointer_cast<EditTableViewCell>(visible);
            if (!cell) continue;
            if (cell->editTableViewItem() == item) return cell;
            // One table row can hold several fields side by side, so an item may belong to a child
            // cell instead of the row's own cell.
            for (const auto& sub : cell->childEditTableViewCellMutableArray())
                if (sub->editTableViewItem() == item) return sub;
        }
        return nullptr;
    }
    // The text a row of the form shows.
    std::string shownText(EditTableViewController& list, const char* column) {
        // The two bracketed answers are texts no field here holds, so a failed comparison tells a
        // missing row from a row without a text control.
        auto cell = rowOf(list, column);
        if (!cell) return "(no row)";
        if (auto field = cell->editTextField()) return field->text();
        if (auto text = cell->editTextView()) return text->text();
        return "(no text)";
    }

    // The profile of C1 on a tablet, its details' edit button tapped: the customer form.
    std::shared_ptr<CustomerEditViewController> openFormFromProfile() {
        screens.openWindow("ZV", testsupport::kScreenForms[1]);
        auto page = CustomerProfileViewController::newPage<CustomerProfileDetailsViewController>();
        shown = storedCustomer("C1");
        // The page gets the same object that the fixture keeps in shown, which lets the test
        // compare the address form's model by pointer.
        page->setCustomer(shown);
        page->didCustomerSelectedClubChanged(std::string("GOLD"));
        screens.showInWindow(ZOVNavigationController::createWithRoot(page));
        settle();
        page->applySelectedSection(0);
        settle();
        tap(page->editButton());
        std::shared_ptr<CustomerEditViewController> opened;
        // EXPECT is used because a fatal assertion cannot stand in a function that returns a
        // value; the caller asserts on the result.
        EXPECT_TRUE(settleUntil([&] {
            opened = std::dynamic_pointer_cast<CustomerEditViewController>(
                findScreen(screens.window->rootViewController(), CustomerEditViewController::staticClass()));
            // Finding the controller is not enough: its view must be in a window before touches
            // can reach its rows.
            return opened && opened->view()->window();
        }));
        return opened;
    }
    // The form's address row tapped: the address form pushed over it.
    std::shared_ptr<CustomerAddressViewController> openAddress(CustomerEditViewController& form) {
        auto cell = rowOf(form, "fullAddress");
        EXPECT_TRUE(cell) << "the form shows the address row";
        if (!cell) return nullptr;
        // The text view is the target when the row has one, otherwise the cell. Both are cast to
        // View so the two branches share a type.
        tap(cell->editTextView() ? std::static_pointer_cast<ui::View>(cell->editTextView())
                                 : std::static_pointer_cast<ui::View>(cell));
        std::shared_ptr<CustomerAddressViewController> address;
        EXPECT_TRUE(settleUntil([&] {
            // Until the push happens the top controller is another screen, so the cast gives null
            // and the wait goes on.
            address = std::dynamic_pointer_cast<CustomerAddressViewController>(
                form.navigationController() ? form.navigationController()->topViewController() : nullptr);
            return address != nullptr;
        }));
        return address;
    }

    std::shared_ptr<RecordingGlobalsDelegate> session = std::make_shared<RecordingGlobalsDelegate>();
    std::shared_ptr<GlobalsMethodsDelegate> previousSession;
    std::shared_ptr<Customer> shown;  // the customer page holds the record; the profile refers to it
};

TEST_F(CustomerAddressFromProfileTest, TheAddressFormShowsTheStoredAddressAndASaveKeepsWhatWasNotChanged) {
    const std::map<std::string, std::string> before = storedRow();
    // Shows that the seeding took effect; otherwise the later comparisons would start from the
    // wrong row.
    ASSERT_EQ(before.at("country"), "GR");

    form = openFormFromProfile();
    ASSERT_TRUE(form);
    auto address = openAddress(*form);
    ASSERT_TRUE(address);
    // Compares pointers, so a separate record with equal values would fail.
    EXPECT_TRUE(address->model() == std::static_pointer_cast<ns::Object>(shown))
        << "the address form edits the page's customer";
    for (const char* column : {"country", "area", "zip", "city", "address", "address_nr"})
        EXPECT_EQ(address->readValueForColumnName(column).stringValue(), before.at(column)) << column;
    // The column stores the code GR while the row shows the country's name, so value and shown
    // text are checked apart.
    EXPECT_EQ(shownText(*address, "country"), "Greece");
    EXPECT_EQ(shownText(*address, "address"), "Ermou");
    EXPECT_EQ(shownText(*address, "city"), "Athina");

    // Only the number changed, then back on the form and saved.
    auto number = rowOf(*address, "address_nr");
    ASSERT_TRUE(number && number->editTextField());
    tap(number->editTextField());
    // The count is taken once, before deleting: "12" gives two backspaces. size() counts bytes,
    // which equals characters for these digits.
    for (std::size_t i = number->editTextField()->text().size(); i > 0; --i) ui::EventInjector::deleteBackward();
    ui::EventInjector::typeText("14");
    ui::EventInjector::typeText("\n");
    settle();
    address->didBackButtonTapped(nullptr);
    // Leaving the address form may take several settles, and the save button belongs to the form
    // beneath.
    ASSERT_TRUE(settleUntil([&] { return form->navigationController()->topViewController() == form; }));
    EXPECT_NE(shownText(*form, "fullAddress").find("Ermou"), std::string::npos) << "the row shows the stored street";
    auto save = form->zovNavigationItem()->rightBarButtonAtIndex(0);
    ASSERT_TRUE(save && (save->customView() || save->itemView()));
    tap(save->customView() ? save->customView() : save->itemView());
    // The database is polled because the write need not be done when the tap returns.
    ASSERT_TRUE(settleUntil([&] { return storedRow().at("address_nr") == "14"; })) << "the changed number is saved";

    // Starting from a copy of the old row and changing two entries makes the whole-map comparison
    // catch a change in any other selected column.
    std::map<std::string, std::string> expected = before;
    expected["address_nr"] = "14";
    // A typed change of a confirmed address marks it not valid until it is confirmed again.
    expected["validate_address"] = "2";
    EXPECT_EQ(storedRow(), expected);
    // The record in memory must still hold the country's code, not the name shown in the row.
    EXPECT_EQ(shown->country().stringValue(), "GR");
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
