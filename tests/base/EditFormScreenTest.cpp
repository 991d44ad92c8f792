// A generated customer form as a store employee meets it: filled in and saved by taps and typing alone, and drawn
// in both skins on a phone and a tablet, with its pages and a required-field alert.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DbTestSupport.h"
#include "EditFormTestRecords.h"
#include "EditTableViewController/EditTableViewCell.h"
#include "EditTableViewController/EditTableViewController.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "ScreenForms.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ns/Clock.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ui/BarButtonItem.h"
#include "ui/EventInjector.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using Item = EditTableViewItem;

constexpr const char* kNotification = "formCustomerSaved";

// The customer form: code, phone and e-mail under "labelCustomers", notes under "labelContactWays" (a page each when
// paged), with a save button.
class CustomerScreen : public EditTableViewController {
public:
    // Set by showForm() before the form is shown, because the build passes it to the items and
    // registers it for the save.
    std::shared_ptr<FormCustomer> customer;

    void postInit() override {
        EditTableViewController::postInit();
        setEditViewControllerTitle("titleCustomers");
        setUpdateNotificationName(kNotification);
    }
    void viewDidLoad() override {
        EditTableViewController::viewDidLoad();
        // Puts the save button into the navigation bar. The touch test finds it there as the first
        // button on the right.
        zovNavigationItem()->addNavigationItemType(ZOVNavigationItemMethods::kSave);
    }
    void buildEditViewController() override {
        EditTableViewController::buildEditViewController();
        const char* headers[] = {"labelCustomers", "labelContactWays"};
        for (int section = 0; section < 2; ++section) {
            auto header = Item::initWithColumnName(headers[section]);
            header->setTitle(headers[section]);
            applyHeaderItem(header, section);
        }
        // The order of the entries gives the order of the rows. Three fields go to section 0 and
        // one to section 1, so each header has a page with content.
        const struct {
            const char* column;
            const char* title;
            int section;
        } fields[] = {{"code", "labelCode", 0},
                      {"phone", "labelPhone", 0},
                      {"email", "labelEmail", 0},
                      {"notes", "labelNotes", 1}};
        for (const auto& field : fields) {
            auto item = Item::initWithColumnName(field.column, customer);
            item->setTitle(field.title);
            addCellItem(item, field.section);
        }
        addUpdateModel(customer);
    }
};

class EditFormScreenTest : public testsupport::ScreenTest {
    // Time moves only when a test moves it, so animations end at the same point in every run and
    // the pictures do not depend on the speed of the machine.
    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();

protected:
    EditFormScreenTest() : ScreenTest("base-editform") {}

    void SetUp() override {
        testsupport::useBundleFonts();
        testsupport::useBundle(ORVAN_RESOURCES_DIR);
        // Fixes the language, so labels and alert texts are the same wherever the test runs.
        testsupport::selectLanguage("en");
        useClock(clock);
    }
    // Lets the page and strip animations end on the manual clock.
    void pump() override {
        // Time has to pass first, because animations that end may queue further work, which the
        // run loop then carries out.
        ui::EventInjector::wait(1.0);
        ns::RunLoop::main().runUntilIdle();
    }

    std::shared_ptr<CustomerScreen> showForm(const char* skin, const testsupport::ScreenForm& device) {
        openWindow(skin, device);
        auto form = ZOVViewController::newFromXib<CustomerScreen>();
        // Each call starts with an empty customer, so no value from one skin or device reaches the
        // next picture.
        form->customer = std::make_shared<FormCustomer>();
        showInWindow(ZOVNavigationController::createWithRoot(form));
        return form;
    }
    // The middle of a view, in the window.
    ui::Point middleOf(const ui::View& view) {
        // Taps are given in window coordinates, while a view's bounds are in its own, so they are
        // converted before the middle is taken.
        const ui::Rect frame = view.convertRectToView(view.bounds(), window.get());
        return ui::Point(frame.midX(), frame.midY());
    }
    // The text field of the row of the column on the page shown.
    std::shared_ptr<ZOVTextField> fieldOf(CustomerScreen& form, const char* column) {
        auto item = form.getItemForColumn(column);
        auto table = form.getActiveEditTableView();
        // A null result means that the row cannot be reached now: no such item, no table shown, or
        // no place in the table. The same holds below when there is no cell, so callers check
        // before they tap.
        if (!item || !table || !item->indexPath()) return nullptr;
        auto cell = std::dynamic_pointer_cast<EditTableViewCell>(table->cellForRowAtIndexPath(*item->indexPath()));
        return cell ? cell->editTextField() : nullptr;
    }
};

TEST_F(EditFormScreenTest, ACustomerIsTypedInAndSavedByTouch) {
    std::vector<ns::Notification> posted;
    auto token = ns::NotificationCenter::defaultCenter().addObserver(
        kNotification, ns::Value(), [&](const ns::Notification& n) { posted.push_back(n); });
    editformtest::createFormDatabase();
    auto form = showForm(testsupport::kScreenSkins[0], testsupport::kScreenForms[0]);

    // Each round taps the field, lets the focus settle, and then types. typeText() is asserted, so
    // a tap that missed the field stops the test there and not at the saved row.
    for (const auto& [column, text] : {std::pair{"code", "C77"}, std::pair{"phone", "2101234567"}}) {
        auto field = fieldOf(*form, column);
        ASSERT_NE(field, nullptr) << column;
        ui::EventInjector::tap(*window, middleOf(*field));
        pump();
        ASSERT_TRUE(ui::EventInjector::typeText(text)) << column;
        pump();
    }
    auto save = form->zovNavigationItem()->rightBarButtonAtIndex(0);
    ASSERT_NE(save, nullptr);
    // The phone field is still being edited, since no Enter was typed. The save has to take over
    // its text, or the stored phone would lack it.
    ui::EventInjector::tap(*window, middleOf(*save->itemView()));
    pump();

    // Reads the table with plain SQL, so the result does not rest on the form or the record
    // classes.
    const auto rows = dbtest::raw(dbtest::libraryFile(dbtest::kMainFile), NEBDbConnection::databaseKey(),
                                  "SELECT code, phone FROM form_customer");
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0], (std::vector<std::string>{"C77", "2101234567"}));
    // The log row must name the action as an insert, because the customer was new.
    EXPECT_EQ(editformtest::countRows("form_customer_log", "code = 'C77' AND log_action = 'INSERT'"), 1);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].object.objectAs<FormCustomer>(), form->customer);
    ns::NotificationCenter::defaultCenter().removeObserver(token);
}

TEST_F(EditFormScreenTest, PagesAndAnAlertPassTheAudit) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& device : testsupport::kScreenForms) {
            auto form = showForm(skin, device);
            form->customer->setPhone("2101234567");
            // The phone was set on the record and not through its item, so the row shows it only
            // after this refresh.
            form->getItemForColumn("phone")->refreshDisplayValue();
            // The phone makes the record changed and the code is missing, so the save stops in
            // validation with -2. The call also puts the alert on screen for the picture taken
            // next.
            EXPECT_EQ(form->updateEditModels(), -2) << "the code is required";
            // Skin and device are both part of the name, so no picture overwrites another.
            const std::string name = std::string(skin) + "-" + device.name + "-editform";
            const auto report = shoot(name);
            // A failed check does not end the loops: all combinations are drawn, and the findings
            // are written once at the end.
            EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
        }
    }
    writeFindings();
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
