// The shipped program, started through its start function, carries the agenda's activity editor: the class
// "CustomerActivityEditViewController" found by name, answering the customer screens' class operation, and the
// editor that the customer screens, a sale's link screen and the user history make through their interfaces; and the
// appointment screen "CustomerAppointmentViewController", which the customer screens and the history open on tablets.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ProgramDriver.h"
#include "customers/edit/CustomerActivityScreensInterface.h"
#include "documents/TransactionsActivityEditScreenInterface.h"
#include "loyalty/UserTransactionsActivityScreens.h"
#include "ui/Application.h"

namespace {
namespace ORVAN_TEST_FILE {

class ActivityEditorProgramTest : public programtest::DeviceProgramTest {};

TEST_P(ActivityEditorProgramTest, TheProgramCarriesTheActivityEditor) {
    bool checked = false;
    programtest::ProgramOptions options;
    options.device = GetParam();
    const int status = program.start(options, [&] {
        EXPECT_NE(dynamic_cast<const CustomerActivityEditScreenClass*>(
                      ns::Class::named(CustomerActivityEditScreenInterface::kClassName)),
                  nullptr);
        const auto customers = CustomerActivityEditScreenInterface::newActivityEditScreen();
        const auto documents = TransactionsActivityEditScreenInterface::newActivityEditScreen();
        const auto history = UserTransactionsActivityEditScreen::newActivityEditScreen();
        for (const auto& screen : {customers.screen, documents.screen, history.screen}) {
            ASSERT_NE(screen, nullptr);
            EXPECT_EQ(screen->objectClass().name(), "CustomerActivityEditViewController");
        }
        EXPECT_TRUE(customers.interface && documents.interface && history.interface);
        // The appointment screen is the program's too; it opens on tablets only (phones have no layout of it).
        EXPECT_NE(ns::Class::named(CustomerAppointmentScreenInterface::kClassName), nullptr);
        const bool phone = std::string(GetParam()) == "phone";
        EXPECT_EQ(CustomerAppointmentScreenInterface::newAppointmentScreen().interface == nullptr, phone);
        EXPECT_EQ(UserTransactionsAppointmentScreen::newAppointmentScreen().interface == nullptr, phone);
        checked = true;
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(checked);
}

INSTANTIATE_TEST_SUITE_P(Devices, ActivityEditorProgramTest, ::testing::Values("tablet", "phone"));

}  // namespace ORVAN_TEST_FILE
}  // namespace
