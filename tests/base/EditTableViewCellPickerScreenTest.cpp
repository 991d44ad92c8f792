// Pictures of edit rows with their editors open, as a store screen shows them: an inline date picker, an inline
// keypad, the date picker screen opened from a row of two dates, and rows with an error, a warning and a disabled
// field, in both skins at phone and tablet size, under build/screens/base-editcell-pick/. Every picture must pass the
// screen audit.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EditTableViewCellPickerTestForm.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "ScreenAudit.h"
#include "ScreenForms.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ns/DateFormatter.h"
#include "ui/EventInjector.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using pickertest::ItemPtr;

ns::Value date(const char* text) { return ns::Value(*GlobalFormatters::dbDateTimeFormatter()->dateFromString(text)); }

// A row of the picture: the floating layout on phones, as the store's phones show forms.
ItemPtr row(const std::string& title, std::uint64_t type, const ns::Value& value, bool phone) {
    auto item = pickertest::makeItem(title, type, value);
    item->setTitle(title);
    item->setEnableFloatingView(phone);
    return item;
}

// What a picture shows: its rows, and what a person does before it is taken.
struct State {
    const char* name;
    std::function<std::vector<ItemPtr>(bool phone)> rows;
    std::function<void(pickertest::PickerTestForm&)> act;
};

void tapRow(pickertest::PickerTestForm& form, std::int64_t row) {
    auto cell = form.cell(row);
    ASSERT_NE(cell, nullptr) << "row " << row;
    form.tap(cell->editTextField());
}

const std::vector<State>& states() {
    static const std::vector<State> all = {
        {"inline-date",
         [](bool phone) {
             return std::vector<ItemPtr>{
                 row("labelCallAppointment", EditTableViewItem::kItemTypeDate, date("1988-04-12 00:00:00"), phone),
                 row("labelCode", EditTableViewItem::kItemTypeText, ns::Value("A-1042"), phone)};
         },
         [](pickertest::PickerTestForm& form) { tapRow(form, 0); }},
        {"inline-keypad",
         [](bool phone) {
             return std::vector<ItemPtr>{
                 row("labelCode", EditTableViewItem::kItemTypeText, ns::Value("A-1042"), phone),
                 row("labelPhone", EditTableViewItem::kItemTypePhone, ns::Value("2101234567"), phone)};
         },
         [](pickertest::PickerTestForm& form) { tapRow(form, 1); }},
        {"date-screen",
         [](bool phone) {
             auto from = row("timeFrom", EditTableViewItem::kItemTypeDate, date("2024-03-10 00:00:00"), phone);
             auto to = row("timeTo", EditTableViewItem::kItemTypeDate, date("2024-03-20 00:00:00"), phone);
             from->setPickerHeight(0.0);
             to->setPickerHeight(0.0);
             from->setSecondEditTableViewItem(to);
             return std::vector<ItemPtr>{from};
         },
         [](pickertest::PickerTestForm& form) { tapRow(form, 0); }},
        {"alerts",
         [](bool phone) {
             auto required = row("labelEmail", EditTableViewItem::kItemTypeText, ns::Value("anna@"), phone);
             required->setIsRequiredField(true);
             auto limited = row("labelCode", EditTableViewItem::kItemTypeText, ns::Value("A-10"), phone);
             limited->setLimit(4);
             auto disabled = row("labelNotes", EditTableViewItem::kItemTypeText, ns::Value("Call after six"), phone);
             disabled->setIsDisabled(true);
             return std::vector<ItemPtr>{required, limited, disabled};
         },
         [](pickertest::PickerTestForm& form) {
             form.rows->items[0]->applyAlertTitle(std::string("messageEditInvalidValue"), ns::Value("anna@"));
             // A refused fifth character: the warning of the second row.
             tapRow(form, 1);
             ui::EventInjector::typeText("5");
             form.pump();
             form.cell(1)->editTextField()->resignFirstResponder();
             // The form keeps a disabled item's row disabled.
             form.cell(2)->enableCell(false);
             form.settle();
         }},
    };
    return all;
}

class EditTableViewCellPickerScreenTest : public testsupport::ScreenTest {
protected:
    EditTableViewCellPickerScreenTest() : ScreenTest("base-editcell-pick") {}
    void SetUp() override {
        testsupport::useBundleFonts();
        testsupport::useBundle(ORVAN_RESOURCES_DIR);
    }
    void TearDown() override {
        window.reset();
        form.reset();
        ScreenTest::TearDown();
    }
    std::unique_ptr<pickertest::PickerTestForm> form;
};

TEST_F(EditTableViewCellPickerScreenTest, OpenEditorsAndAlertsPassTheAuditInBothSkinsAndForms) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& screenForm : testsupport::kScreenForms) {
            for (const State& state : states()) {
                window.reset();
                form.reset();
                openWindow(skin, screenForm);  // the skin and the device
                window.reset();
                form = std::make_unique<pickertest::PickerTestForm>();
                form->show(state.rows(screenForm.idiom == ui::UserInterfaceIdiom::Phone), screenForm.size);
                state.act(*form);
                window = form->window;
                const std::string name = std::string(skin) + "-" + screenForm.name + "-" + state.name;
                const auto report = shoot(name);
                EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
            }
        }
    }
    writeFindings();
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
