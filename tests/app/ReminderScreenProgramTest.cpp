// The shipped program, started through its start function, carries the reminder screen for the agenda's editors:
// the class "NotificationsViewController" found by name and the scene "NotificationsVCID" of the storyboard
// "GeneralClassesStoryboard"; on tablets the screen's factory gives it, on phones none (no phone class exists).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ProgramDriver.h"
#include "ui/Application.h"
#include "ui/Storyboard.h"
#include "utilities/NotificationsViewController.h"

namespace {
namespace ORVAN_TEST_FILE {

class ReminderScreenProgramTest : public programtest::DeviceProgramTest {};

TEST_P(ReminderScreenProgramTest, TheProgramCarriesTheReminderScreen) {
    const std::string device = GetParam();
    bool checked = false;
    programtest::ProgramOptions options;
    options.device = device;
    const int status = program.start(options, [&] {
        const ns::Class* cls = ns::Class::named("NotificationsViewController");
        ASSERT_NE(cls, nullptr);
        EXPECT_NE(std::dynamic_pointer_cast<NotificationsViewController>(cls->create()), nullptr);
        auto storyboard = ui::Storyboard::storyboardWithName("GeneralClassesStoryboard");
        ASSERT_NE(storyboard, nullptr);
        EXPECT_NE(std::dynamic_pointer_cast<NotificationsViewController>(
                      storyboard->instantiateViewControllerWithIdentifier("NotificationsVCID")),
                  nullptr);
        EXPECT_EQ(ns::Class::named("NotificationsMBViewController"), nullptr);
        EXPECT_EQ(NotificationsViewController::newViewController() != nullptr, device == "tablet");
        checked = true;
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(checked);
}

INSTANTIATE_TEST_SUITE_P(Devices, ReminderScreenProgramTest, ::testing::Values("tablet", "phone"));

}  // namespace ORVAN_TEST_FILE
}  // namespace
