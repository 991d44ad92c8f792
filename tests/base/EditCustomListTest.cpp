// The list value editor: the value it hands back to the calling row, when it applies nothing, its navigation
// buttons, and editing a working copy.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "EditFormTestRecords.h"
#include "EditTableViewController/EditCustomListViewController.h"
#include "EditTableViewController/EditModelDictionary.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "ScreenForms.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ui/BarButtonItem.h"
#include "ui/EventInjector.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using Item = EditTableViewItem;

// The calling cell: records the values it is given.
class RecordingCell : public ns::Object, public EditDelegateMethodsValueProtocol {
public:
    // One entry for each application, so the size of the list tells how often a value was handed
    // back.
    struct Applied {
        ns::Value value;
        ns::Value display;
    };
    std::vector<Applied> applied;
    // The answer to the question asked before a value is applied; false makes the list stay open.
    bool accept{true};

    bool editDelegateValueShouldApplyValue(ns::Object*, const ns::Value&, const ns::Value&, const std::string&,
                                           const std::shared_ptr<ns::Object>&, const std::shared_ptr<Item>&) override {
        return accept;
    }
    void editDelegateValueDidApplyValue(ns::Object*, const ns::Value& value, const ns::Value& display,
                                        const std::string&, const std::shared_ptr<ns::Object>&,
                                        const std::shared_ptr<Item>&) override {
        // Only the value and its display text are kept, as copies; the tests do not look at the
        // other arguments.
        applied.push_back({value, display});
    }
};

// A list screen whose value is set by the test.
class ValueList : public EditCustomListViewController {
public:
    // Both start as nil, so a test that sets only one of them also covers the case where the other
    // is absent.
    ns::Value shown;
    ns::Value value;
    ns::Value displayValue() override { return shown; }
    ns::Value appliedValue() override { return value; }
};

class EditCustomListTest : public testsupport::ScreenTest {
protected:
    EditCustomListTest() : ScreenTest("base-editform") {}

    void SetUp() override {
        testsupport::useBundleFonts();
        // This is the value the row starts with. The list compares against it to tell whether
        // anything changed.
        record->setValueForKey(ns::Value("Patras"), "city");
        item = Item::initWithColumnName("city", record);
        list->editDelegateListApplyEditTableViewItem(cell.get(), item);
    }

    std::shared_ptr<EditModelDictionary> record = EditModelDictionary::create();
    std::shared_ptr<Item> item;
    // The list receives this cell as a raw pointer, so the fixture has to own it for the length of
    // the test.
    std::shared_ptr<RecordingCell> cell = std::make_shared<RecordingCell>();
    std::shared_ptr<ValueList> list = ZOVViewController::newFromXib<ValueList>();
};

// With the applied value left nil, the display value is handed back in both roles.
TEST_F(EditCustomListTest, DisplayValueServesAsValueWhenNoneIsApplied) {
    list->shown = ns::Value("Volos");
    EXPECT_TRUE(list->shouldDismissAndApplyValue());
    ASSERT_EQ(cell->applied.size(), 1u);
    EXPECT_EQ(cell->applied[0].value, ns::Value("Volos"));
    EXPECT_EQ(cell->applied[0].display, ns::Value("Volos"));
}

// A blank text counts as a value that was given: it becomes nil and is not replaced by the display
// value "-". Only an applied value that is nil from the start falls back to the display value.
TEST_F(EditCustomListTest, WhiteSpaceIsAppliedAsNil) {
    list->value = ns::Value(" \n ");
    list->shown = ns::Value("-");
    EXPECT_TRUE(list->shouldDismissAndApplyValue());
    ASSERT_EQ(cell->applied.size(), 1u);
    EXPECT_TRUE(cell->applied[0].value.isNil());
}

// The value equals the city already in the record, so the screen may close, but the cell is not
// told anything.
TEST_F(EditCustomListTest, GoingBackWithoutChangeAppliesNothing) {
    list->value = ns::Value("Patras");
    EXPECT_TRUE(list->shouldDismissAndApplyValue());
    EXPECT_TRUE(cell->applied.empty());
}

// Two refusals at different stages. The cell is asked before the value is applied, so its refusal
// leaves nothing applied; the list delegate is asked afterwards, so its refusal keeps the screen
// open although the cell already has the value.
TEST_F(EditCustomListTest, RefusalsKeepTheScreen) {
    list->value = ns::Value("Volos");
    cell->accept = false;
    EXPECT_FALSE(list->shouldDismissAndApplyValue());
    EXPECT_TRUE(cell->applied.empty());

    struct Refusing : EditDelegateMethodsListProtocol {
        bool editDelegateListShouldDismissed(ns::Object*) override { return false; }
    };
    auto refusing = std::make_shared<Refusing>();
    // The cell must accept again, otherwise the call would stop at the first stage and never reach
    // the list delegate.
    cell->accept = true;
    list->setListDelegate(refusing);
    EXPECT_FALSE(list->shouldDismissAndApplyValue());
    EXPECT_EQ(cell->applied.size(), 1u) << "the value was applied before the list delegate refused";
}

TEST_F(EditCustomListTest, OwnNavigationShowsCloseAndDisabledDonePushedShowsBack) {
    openWindow(testsupport::kScreenSkins[0], testsupport::kScreenForms[1]);
    // As the root of its own navigation the list has nothing to go back to, so it offers close and
    // done. Done starts disabled, as nothing has been chosen yet.
    showInWindow(ZOVNavigationController::createWithRoot(list));
    auto buttons = list->zovNavigationItem();
    EXPECT_EQ(buttons->leftNavigationItemType(), ZOVNavigationItemMethods::kClose);
    EXPECT_EQ(buttons->rightNavigationItemType(), ZOVNavigationItemMethods::kDone);
    EXPECT_FALSE(buttons->isRightBarButtonEnabledAtIndex(0));

    // The title has to be set before the item is added, because the item takes it from the form at
    // that moment. The pushed list later shows it as its back button title.
    auto form = ZOVViewController::newFromXib<EditTableViewController>();
    form->setEditViewControllerTitle("titleCustomers");
    auto calling = Item::initWithColumnName("city", record);
    form->addCellItem(calling);  // takes the form's title
    auto navigation = ZOVNavigationController::createWithRoot(form);
    showInWindow(navigation);
    // A second list is needed, since the one of the fixture is already the root of another
    // navigation.
    auto pushed = ZOVViewController::newFromXib<ValueList>();
    pushed->editDelegateListApplyEditTableViewItem(cell.get(), calling);
    navigation->pushViewController(pushed, false);
    // The push has to be processed before the buttons are read.
    pump();
    EXPECT_EQ(pushed->zovNavigationItem()->leftNavigationItemType(), ZOVNavigationItemMethods::kBack);
    EXPECT_EQ(pushed->backButtonTitle(), "titleCustomers");
}

// The screen works on a copy, so edits reach the caller's record only when the modified models are
// collected.
TEST_F(EditCustomListTest, EditModelEditsACopy) {
    auto customer = std::make_shared<FormCustomer>();
    customer->setCity("Patras");
    auto screen = ZOVViewController::newFromXib<ValueList>();
    EXPECT_FALSE(screen->shouldBuildEditViewController()) << "no view, no record";
    // The record is set before the view is first asked for, because loading the view builds the
    // rows from it.
    screen->editModel(customer);
    screen->view();  // built at load
    auto copy = std::dynamic_pointer_cast<FormCustomer>(screen->model());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, customer);
    copy->setCity("Volos");
    EXPECT_EQ(customer->city().stringValue(), "Patras");
    // This call does more than return a list: it carries the changes over to the original, which
    // still reads Patras before it and Volos after.
    EXPECT_EQ(screen->getOriginalModifiedModelsArray().size(), 1u);
    EXPECT_EQ(customer->city().stringValue(), "Volos");
}

}  // namespace

namespace {

// A list screen that edits the calling row's record itself: its e-mail and notes.
class ContactList : public EditCustomListViewController {
public:
    void buildEditViewController() override {
        // The base class builds first, and the two rows are then added to section 0.
        EditCustomListViewController::buildEditViewController();
        // std::pair deduces const char* for both members, so literals of different lengths still
        // give one element type, as the braced list requires.
        for (const auto& [column, title] : {std::pair{"email", "labelEmail"}, std::pair{"notes", "labelNotes"}}) {
            auto row = Item::initWithColumnName(column, model());
            row->setTitle(title);
            addCellItem(row, 0);
        }
    }
    // The model may be absent before a record is applied, which gives nil.
    ns::Value displayValue() override { return model() ? model()->valueForKey("email") : ns::Value(); }
};

class EditCustomListScreenTest : public testsupport::ScreenTest {
protected:
    EditCustomListScreenTest() : ScreenTest("base-editlist") {}
    void SetUp() override {
        testsupport::useBundleFonts();
        testsupport::useBundle(ORVAN_RESOURCES_DIR);
        testsupport::selectLanguage("en");
        useClock(clock);
        record->setValueForKey(ns::Value("anna@example.com"), "email");
        record->setValueForKey(ns::Value("Prefers to be called after six."), "notes");
    }
    // Lets the transition run and then empties the main run loop, so that the picture shows a
    // settled screen.
    void pump() override {
        ui::EventInjector::wait(1.0);
        ns::RunLoop::main().runUntilIdle();
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<EditModelDictionary> record = EditModelDictionary::create();
    std::shared_ptr<RecordingCell> cell = std::make_shared<RecordingCell>();
};

// The list screen pushed over the form whose row opened it (back button titled with the form's title), and as the
// first screen of its own navigation (close and done).
TEST_F(EditCustomListScreenTest, PushedAndOwnNavigationPassTheAudit) {
    // Each skin, device size and way of opening gets a fresh window, item and list; only the
    // record and the cell are shared.
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& device : testsupport::kScreenForms) {
            for (const bool pushed : {true, false}) {
                openWindow(skin, device);
                auto calling = Item::initWithColumnName("email", record);
                calling->setTitle("labelEmail");
                auto list = ZOVViewController::newFromXib<ContactList>();
                if (pushed) {
                    auto form = ZOVViewController::newFromXib<EditTableViewController>();
                    form->setEditViewControllerTitle("titleCustomers");
                    form->addCellItem(calling);
                    auto navigation = ZOVNavigationController::createWithRoot(form);
                    showInWindow(navigation);
                    // The calling item has its title from the form by now, and the list gets the
                    // item before it is pushed, since its rows are built when its view loads.
                    list->editDelegateListApplyEditTableViewItem(cell.get(), calling);
                    navigation->pushViewController(list, false);
                } else {
                    // The same order without a form: the item is applied first, and showing the
                    // window then loads the view.
                    list->editDelegateListApplyEditTableViewItem(cell.get(), calling);
                    showInWindow(ZOVNavigationController::createWithRoot(list));
                }
                pump();
                const std::string name =
                    std::string(skin) + "-" + device.name + (pushed ? "-pushed" : "-own-navigation");
                const auto report = shoot(name);
                // A failed audit does not stop the loop, so the remaining combinations are still
                // shot. The table is asserted instead, because the next check dereferences it.
                EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
                ASSERT_NE(list->getActiveEditTableView(), nullptr);
                // The two rows are the e-mail and the notes that ContactList adds.
                EXPECT_EQ(list->getActiveEditTableView()->numberOfRowsInSection(0), 2) << name;
            }
        }
    }
    // Written once after all combinations; a failed assertion above returns from the test before
    // this point.
    writeFindings();
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
