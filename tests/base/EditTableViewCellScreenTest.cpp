// Pictures of the edit form's row cells in a table as a store screen shows them: a plain text row, a floating text
// row, a multi-line row, a switch, a chained row of two fields and a row showing an input message (reached by
// typing a refused character), in both skins at phone and tablet size, under build/screens/base-editcell/. Every
// picture must pass the screen audit.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EditCellRowsScreen.h"
#include "EditTableViewController/EditTableViewCell.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "ScreenAudit.h"
#include "ScreenForms.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ZOVClasses/ZOVView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/Clock.h"
#include "ui/EventInjector.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using ItemPtr = std::shared_ptr<EditTableViewItem>;

using CellsScreen = EditCellRowsScreen;

ItemPtr item(const std::string& title, const ns::Value& value, std::uint64_t type, bool floating) {
    auto made = EditTableViewItem::initWithColumnName(title);
    made->setItemType(type);
    made->setTitle(title);
    made->setEnableFloatingView(floating);
    if (!value.isNil()) made->applyColumnValueAndRefreshDisplayValue(value, true);
    return made;
}

class EditTableViewCellScreenTest : public testsupport::ScreenTest {
protected:
    EditTableViewCellScreenTest() : ScreenTest("base-editcell") {}
    void SetUp() override {
        testsupport::useBundleFonts();
        testsupport::useBundle(ORVAN_RESOURCES_DIR);
        useClock(clock);
    }
    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
};

TEST_F(EditTableViewCellScreenTest, CellKindsPassTheAudit) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            openWindow(skin, form);
            const bool phone = form.idiom == ui::UserInterfaceIdiom::Phone;
            auto code = item("labelCode", ns::Value("A-1042"), EditTableViewItem::kItemTypeText, false);
            auto email = item("labelEmail", ns::Value("anna@example.com"), EditTableViewItem::kItemTypeText, true);
            auto notes = item("labelNotes", ns::Value("Prefers to be called after six."),
                              EditTableViewItem::kItemTypeTextView, phone);
            auto tourist = item("labelIsTourist", ns::Value(1), EditTableViewItem::kItemTypeSwitch, phone);
            auto phoneNumber = item("labelPhone", ns::Value("2101234567"), EditTableViewItem::kItemTypeText, phone);
            auto call = item("labelCall", ns::Value("9"), EditTableViewItem::kItemTypeText, phone);
            phoneNumber->setItemWidthRatio(0.7);
            phoneNumber->setSecondEditTableViewItem(call);
            auto quantity = item("labelSum", ns::Value("12"), EditTableViewItem::kItemTypeText, phone);
            quantity->setMaxValue(99);

            auto screen = ZOVViewController::create<CellsScreen>();
            screen->items = {code, email, notes, tourist, phoneNumber, quantity};
            showInWindow(screen);

            // A refused keystroke shows its message on the row.
            auto cell = std::dynamic_pointer_cast<EditTableViewCell>(
                screen->table->cellForRowAtIndexPath(ns::IndexPath::forRow(5, 0)));
            ASSERT_NE(cell, nullptr);
            auto field = cell->editTextField();
            window->layoutIfNeeded();
            ui::EventInjector::tap(*window, field->convertPointToView(field->bounds().center(), nullptr));
            pump();
            ui::EventInjector::typeText("5");
            ui::EventInjector::wait(1);
            pump();
            field->resignFirstResponder();
            pump();

            const std::string name = std::string(skin) + "-" + form.name + "-cells";
            const auto report = shoot(name);
            EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
        }
    }
    writeFindings();
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
