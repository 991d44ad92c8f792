// Pictures of the activity editor as a store employee meets it, in both skins at phone and tablet size: a new action
// for a customer (notes typed into it), the completion of an appointment and the cancellation of one, each presented
// in its modal container. Each picture is held to the screen audit; they are left under
// build/screens/agenda-activity-editor/.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "CustomerActivityEditTestSupport.h"
#include "EditTableViewController/EditTableViewCell.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ZOVClasses/ZOVTextView.h"
#include "ui/TableView.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace activityedittest;

// Photographs three states of the editor in each skin and window form and holds every picture to
// the audit. For each combination the test opens an editor, show puts it in a fresh window inside
// its modal container, tapRow and typed text fill the notes where the case asks for it, and the
// picture is taken. Nothing is ever saved, so the one appointment stored in SetUp stays pending
// for all the pictures.
class ActivityEditScreensTest : public ActivityEditTest {
protected:
    void SetUp() override {
        // The base creates the activity types, customer and action that the appointment refers to,
        // so it has to run first.
        ActivityEditTest::SetUp();
        m_agd = saveAppointment("2026-03-11 10:00:00", "2026-03-11 10:30:00");
    }
    void show(const char* skin, const testsupport::ScreenForm& form,
              const std::shared_ptr<CustomerActivityEditViewController>& editor) {
        screens.openWindow(skin, form);
        // A new host for each window keeps a container from an earlier picture out of this one.
        host = ZOVViewController::create<EditorHost>();
        screens.showInWindow(ZOVNavigationController::createWithRoot(host));
        TopContainerViewController::presentVC(editor, false, 2, host);
        settle();
    }
    // Taps the row of the column's item, as a finger would.
    void tapRow(CustomerActivityEditViewController& editor, const std::string& column) {
        auto item = editor.getItemForColumn(column, editor.customerAt());
        // An item without an index path has no row in the table, so there would be nothing to tap.
        ASSERT_TRUE(item && item->indexPath()) << column;
        auto table = editor.getActiveEditTableView();
        ASSERT_TRUE(table);
        // A row scrolled out of view may have no cell, so it is brought on screen before its cell
        // is asked for.
        table->scrollToRow(*item->indexPath(), ui::TableViewScrollPosition::None, false);
        settle();
        auto cell = std::dynamic_pointer_cast<EditTableViewCell>(table->cellForRowAtIndexPath(*item->indexPath()));
        ASSERT_TRUE(cell) << column << " is not on screen";
        // The text view or text field is tapped where there is one, so that it takes the typing;
        // other rows are tapped on the cell itself.
        std::shared_ptr<ui::View> target = cell->editTextView();
        if (!target) target = cell->editTextField();
        if (!target) target = cell;
        // The tap is given in window coordinates, so the centre is converted from the target's
        // own.
        ui::EventInjector::tap(*screens.window,
                               target->convertPointToView(target->bounds().center(), screens.window.get()));
        settle();
    }

public:
    // Public because the test's lambdas reach it through a reference to this class, which C++ does
    // not allow for a protected member from the derived test class.
    std::shared_ptr<Agd> m_agd;
};

TEST_F(ActivityEditScreensTest, NewCompletingAndCancellingPassTheAudit) {
    const struct {
        const char* name;
        std::function<std::shared_ptr<CustomerActivityEditViewController>(ActivityEditScreensTest&)> open;
        bool typeNotes;
    } cases[] = {
        {"new",
         [](ActivityEditScreensTest&) {
             auto editor = newEditor();
             editor->createActivityForCustomerCode("C1", CustomerActivityEditScreenInterface::kActionGroup);
             return editor;
         },
         true},
        {"completing",
         [](ActivityEditScreensTest& t) {
             auto editor = newEditor();
             // Loads its own copy of the entry, so no picture depends on an object an earlier
             // editor has held.
             editor->completeActivityWithModel(Agd::initWithCodeid(t.m_agd->codeid().integerValue(), apptest::kDevice));
             return editor;
         },
         true},
        {"cancelling",
         [](ActivityEditScreensTest& t) {
             auto editor = newEditor();
             editor->cancelActivityWithModel(Agd::initWithCodeid(t.m_agd->codeid().integerValue(), apptest::kDevice));
             return editor;
         },
         false},
    };
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            for (const auto& c : cases) {
                const std::string name = std::string(skin) + "-" + form.name + "-" + c.name;
                SCOPED_TRACE(name);
                auto editor = c.open(*this);
                show(skin, form, editor);
                if (c.typeNotes) {
                    // The tap puts the focus in the notes; without it the typed text would have no
                    // field to go to.
                    tapRow(*editor, "notes");
                    EXPECT_TRUE(ui::EventInjector::typeText("Prefers a call after six; asked about \"Spring\" sizes"));
                    settle();
                }
                const auto report = screens.shoot(name);
                EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
            }
        }
    }
    // Written once after the loops, so the findings cover all the pictures.
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
