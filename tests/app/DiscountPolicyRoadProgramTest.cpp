// The road to the discount policies in the shipped program, as `make run` shows it on a tablet: the side menu's
// entry opens the list of the store's policies with the demo values; its add button opens the policy picker, a
// policy and Next open the value form, a batch of two values is saved and shows as one row; the row's menu deletes
// it, every value of the batch cancelled in one save, and the cancellation reaches the central database. Every screen
// reached is audited and pictured under build/screens/road-discounts/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "AuditedViews.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "Menu/ActionMenuButton.h"
#include "Menu/MenuContainerViewController.h"
#include "Menu/MenuItem.h"
#include "Menu/MenuItemTableViewCell.h"
#include "Menu/MenuViewController.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "ProgramDriver.h"
#include "ProgramRoads.h"
#include "ScreenAudit.h"
#include "ZOVClasses/ZOVBarButtonItem.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVTableView.h"
#include "criteria/ModelTableViewCellActionView.h"
#include "loyalty/DiscPolicyDataEditViewController.h"
#include "loyalty/DiscountPoliciesAddViewController.h"
#include "loyalty/DiscountPoliciesTableViewCell.h"
#include "loyalty/DiscountPoliciesViewController.h"
#include "orm/NEBDbConnection.h"
#include "records/DiscPolicy.h"
#include "records/DiscPolicyData.h"
#include "records/RecordValues.h"
#include "ui/BarButtonItem.h"
#include "ui/GraphicsContext.h"
#include "ui/ImageRenderer.h"

namespace {
namespace ORVAN_TEST_FILE {

using programtest::Person;

// The test's parameter is the user's skin; the device is a tablet.
class DiscountPolicyRoadProgramTest : public programtest::RoadTest<::testing::TestWithParam<const char*>> {
protected:
    DiscountPolicyRoadProgramTest() : RoadTest(std::string(ORVAN_SCREENS_DIR) + "/road-discounts") {}

    // What lies dimmed under a list's overlay, on purpose: the screen's views, and the list standing over them.
    struct Dimmed {
        std::shared_ptr<ui::View> under;
        std::shared_ptr<ui::View> over;
    };

    // Draws the window into road-discounts/<skin>-<name>.png and audits it. `dimmed`: the contrast of the views a
    // list open over the screen dims is set aside, theirs only (named once the window is laid out for the picture).
    void shoot(const std::string& name, const Dimmed& dimmed = {}) {
        std::optional<testsupport::AuditedViews> under;
        Roads::shoot(screensDir(), picturePrefix(), name, [&](const testsupport::ScreenFinding& f) {
            if (!dimmed.under || f.kind != testsupport::ScreenFinding::Kind::LowContrast) return false;
            if (!under) {
                under.emplace();
                under->addTree(dimmed.under, Person::window().get());
                testsupport::AuditedViews over;
                over.addTree(dimmed.over, Person::window().get());
                under->remove(over);
            }
            return under->names(f);
        });
    }

    // The row of the list showing the value of the policy whose second dimension is the brand.
    static std::shared_ptr<DiscountPoliciesTableViewCell> rowOf(DiscountPoliciesViewController& screen,
                                                                const std::string& policy, const std::string& dim2) {
        auto table = screen.discountsTableView();
        for (std::int64_t section = 0; table && section < table->numberOfSections(); ++section)
            for (std::int64_t row = 0; row < table->numberOfRowsInSection(section); ++row) {
                table->scrollToRow(ns::IndexPath{section, row}, ui::TableViewScrollPosition::Middle, false);
                Person::settle(0.2);
                auto cell = std::dynamic_pointer_cast<DiscountPoliciesTableViewCell>(
                    table->cellForRowAtIndexPath(ns::IndexPath{section, row}));
                if (cell && cell->modelObject() && textOf(cell->modelObject()->code()) == policy &&
                    textOf(cell->modelObject()->dim2()) == dim2)
                    return cell;
            }
        return nullptr;
    }
    static int localCount(const std::string& sql) {
        const ns::Value rows = NEBDbConnection::classQuery(sql, nullptr, nullptr);
        if (!rows.isArray() || rows.array().empty() || !rows.array()[0].isDictionary()) return -1;
        for (const auto& [column, value] : rows.array()[0].dictionary()) return static_cast<int>(value.integerValue());
        return -1;
    }
};

TEST_P(DiscountPolicyRoadProgramTest, AddABatchOfValuesAndDeleteIt) {
    devserver::DemoLogin demo = programtest::Program::demoLogin(0);
    programtest::ProgramOptions options;
    options.device = "tablet";
    options.skin = GetParam();
    program.start(options, [&] {
        auto main = Person::startShift(Person::logIn(demo), demo);
        ASSERT_TRUE(main) << Person::alertText();
        Person::settle();

        // The side menu's entry (brought into view when the menu is longer than the screen).
        chooseMenuEntry("discountPoliciesMenuID");
        if (HasFatalFailure()) return;
        auto screen = waitForScreen<DiscountPoliciesViewController>(30);
        ASSERT_TRUE(screen) << "the entry opens the discount policies";
        Person::settle();
        ASSERT_FALSE(screen->scenariosArray().empty()) << "the store has a discount scenario";
        shoot("p1-list");

        // Add: the picker offers the policies the user may change.
        auto add = screen->footerAddView();
        ASSERT_TRUE(add && add->actionViewButton());
        Person::tapView(add->actionViewButton());
        Person::settle();
        auto picker = waitForScreen<DiscountPoliciesAddViewController>(10);
        ASSERT_TRUE(picker);
        const ns::Array& offered = picker->modelResultsMutableArray();
        std::optional<std::int64_t> twoDimensions;
        for (std::size_t i = 0; i < offered.size(); ++i) {
            auto policy = offered[i].objectAs<DiscPolicy>();
            ASSERT_TRUE(policy);
            EXPECT_EQ(policy->access_right().integerValue(), 1) << textOf(policy->code());
            if (!textOf(policy->dim2()).empty()) twoDimensions = static_cast<std::int64_t>(i);
        }
        ASSERT_TRUE(twoDimensions) << "a policy of two dimensions is offered";
        EXPECT_FALSE(picker->isNextEnabled());
        Person::tapView(picker->modelDataTableView()->cellForRowAtIndexPath(ns::IndexPath{0, *twoDimensions}));
        Person::settle();
        EXPECT_TRUE(picker->isNextEnabled());
        shoot("p2-picker");
        Person::tapView(barButton(*picker, true));
        Person::settle();

        // The value form: the store is set, two brands and a value make a batch.
        auto form = waitForScreen<DiscPolicyDataEditViewController>(10);
        ASSERT_TRUE(form);
        ASSERT_TRUE(form->discPolicyData());
        const std::string policy = textOf(form->discPolicyData()->code());
        auto brands = form->getItemForColumn("dim2");
        auto value = form->getItemForColumn("value");
        ASSERT_TRUE(brands && value);
        std::vector<std::string> free;
        ns::Array freeEntries;
        for (const ns::Value& brand : brands->listArray().value_or(ns::Array{})) {
            const std::string code = textOf(EditTableViewItem::entryValueForKey(brand, "code"));
            // The demo values already give the first brand a price in every store.
            if (program.centralText("SELECT count(*) FROM disc_policy_data WHERE code = '" + policy +
                                    "' AND dim2 = '" + code + "'") == "0") {
                free.push_back(code);
                freeEntries.push_back(brand);
            }
        }
        ASSERT_GE(free.size(), 2u);
        // Two brands picked on the list screen, which hands back their entries.
        brands->refreshWithColumnValue(ns::Value(ns::Array{freeEntries[0], freeEntries[1]}));
        value->refreshWithColumnValue(ns::Value(7.5));
        form->refreshEditView();
        Person::settle();
        shoot("p3-form");
        const int before = localCount("SELECT count(*) FROM disc_policy_data");
        Person::tapView(barButton(*form, true));
        Person::settle(2);
        EXPECT_FALSE(Person::alert()) << Person::alertText();
        EXPECT_EQ(localCount("SELECT count(*) FROM disc_policy_data") - before, 2);
        EXPECT_EQ(
            localCount("SELECT count(DISTINCT batch_map || '/' || batch_pda) FROM disc_policy_data WHERE code = '" +
                       policy + "' AND dim2 IN ('" + free[0] + "','" + free[1] + "')"),
            1);

        // The batch shows as one row; its menu deletes it whole.
        Person::waitFor(
            [&] {
                return findScreen<DiscPolicyDataEditViewController>(Person::window()->rootViewController()) == nullptr;
            },
            10);
        Person::settle();
        auto row = rowOf(*screen, policy, free[0]);
        ASSERT_TRUE(row) << "the saved batch is listed";
        EXPECT_TRUE(rowOf(*screen, policy, free[1]) == nullptr) << "a batch shows as one row";
        shoot("p4-list-with-batch");
        Person::tapView(row->actionButton());
        Person::settle();
        auto list = findScreen<ModelDataPickerTableViewController>(Person::window()->rootViewController());
        ASSERT_TRUE(list && list->modelDataTableView());
        shoot("p5-row-menu", {screen->view(), list->view()});
        const ns::Array& actions = list->modelResultsMutableArray();
        bool tapped = false;
        for (std::size_t i = 0; i < actions.size() && !tapped; ++i) {
            auto action = actions[i].objectAs<ModelDataPickerObject>();
            if (action && action->codeid() == static_cast<std::int64_t>(ActionMenuButton::kActionDelete)) {
                Person::tapView(
                    list->modelDataTableView()->cellForRowAtIndexPath(ns::IndexPath{0, static_cast<std::int64_t>(i)}));
                tapped = true;
            }
        }
        ASSERT_TRUE(tapped) << "the row offers Delete";
        Person::settle();
        ASSERT_TRUE(Person::alert()) << "the delete is asked";
        ASSERT_TRUE(Person::answerAlert("buttonYes"));
        Person::settle();
        EXPECT_EQ(localCount("SELECT count(*) FROM disc_policy_data WHERE iscancelrow = 1 AND code = '" + policy +
                             "' AND dim2 IN ('" + free[0] + "','" + free[1] + "')"),
                  2);
        // The synchroniser carries the cancellation to the central database.
        const std::string centralCancelled =
            "SELECT count(*) FROM disc_policy_data WHERE iscancelrow = 1 AND code = '" + policy + "' AND dim2 IN ('" +
            free[0] + "','" + free[1] + "')";
        EXPECT_TRUE(Person::waitFor(
            [&] {
                Person::settle(0.5);
                return program.centralText(centralCancelled) == "2";
            },
            90))
            << program.centralText(centralCancelled);
        EXPECT_TRUE(rowOf(*screen, policy, free[0]) == nullptr) << "the deleted batch leaves the list";
        shoot("p6-list-after-delete");
    });
}

INSTANTIATE_TEST_SUITE_P(Skins, DiscountPolicyRoadProgramTest, ::testing::Values("ZV", "ZVDark"));

}  // namespace ORVAN_TEST_FILE
}  // namespace
