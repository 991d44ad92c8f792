// The user history's row menu opens the real activity editor: a call of the day cancelled through it is stored
// cancelled, and opened for editing it waits for a change.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "UserHistoryScreenTestSupport.h"
#include "Menu/ActionMenuButton.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "agenda/activity/CustomerActivityEditViewController.h"
#include "loyalty/UserTransactionsTableViewCell.h"
#include "loyalty/UserTransactionsViewController.h"
#include "records/At.h"
#include "ui/NavigationController.h"

namespace {
namespace ORVAN_TEST_FILE {

// Sends the history row's menu codes to the screen for the stored activity 303 and checks the
// editor each one opens. activityRow finds the cell, the test passes its button and a code to the
// screen's menu handler, and shownEditor waits for the editor inside the modal container. Both
// passes work on the same stored activity, so the edit pass runs first: it expects iscanceled 0,
// and the cancel pass leaves it at 1.
class ActivityEditHistoryTest : public historytest::HistoryScreenTest {
protected:
    // The map alone does not settle the row, so the source type must match too. Null when no cell
    // fits.
    std::shared_ptr<UserTransactionsTableViewCell> activityRow(ui::TableView& table, std::int64_t map) {
        for (const auto& cell : rowsOf(table)) {
            auto entry = cell->tranObject();
            if (entry && entry->sourcetype().integerValue() == UserTransactionsObject::kSourceActivity &&
                entry->map().integerValue() == map)
                return cell;
        }
        return nullptr;
    }
    // The editor shown in the modal container over the history, once the progress indicator's hop is back.
    std::shared_ptr<CustomerActivityEditViewController> shownEditor() {
        // Stays null if the wait runs out, which the test's ASSERT_TRUE then catches.
        std::shared_ptr<CustomerActivityEditViewController> editor;
        waitUntil([&] {
            auto container = std::dynamic_pointer_cast<TopContainerViewController>(presented());
            auto shown = container ? container->containerZOVViewController() : nullptr;
            // The container may hold the editor inside a navigation controller, so that layer is
            // unwrapped before the cast.
            if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(shown)) shown = nav->topViewController();
            editor = std::dynamic_pointer_cast<CustomerActivityEditViewController>(shown);
            return editor != nullptr;
        });
        return editor;
    }
};

TEST_F(ActivityEditHistoryTest, ARowsMenuOpensTheEditorToEditOrCancelTheActivity) {
    auto screen = showHistory();
    ASSERT_TRUE(screen);
    auto all = page(*screen, 0);
    ASSERT_TRUE(all);
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancel" : "edit");
        auto row = activityRow(*all, 303);
        ASSERT_TRUE(row);
        screen->actionMenuButtonDidSelectActionMenuCode(
            *row->actionButton(), cancel ? ActionMenuButton::kActionCancel : ActionMenuButton::kActionEdit);
        auto editor = shownEditor();
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->customerAt()->atid().integerValue(), 303);
        EXPECT_EQ(editor->isForCancelation(), cancel);
        // Opened for editing nothing has changed yet, while a cancellation is a change in itself.
        EXPECT_EQ(editor->isUpdateActionEnabled(), cancel);
        editor->didDoneButtonTapped(nullptr);
        settle();
        EXPECT_EQ(apptest::rawScalar("SELECT iscanceled FROM at WHERE atid = 303"), cancel ? 1 : 0);
        EXPECT_FALSE(presented()) << "the editor closed";
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
