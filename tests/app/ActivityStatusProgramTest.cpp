// The shipped program, started through its start function, carries the agenda's status badge, status model and
// activity view-model: the classes found by name, the badge's two nibs (with and without its menu button), and a
// status model made through its class that answers for a record.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "ProgramDriver.h"
#include "agenda/activity/ActivityStatusView.h"
#include "agenda/activity/CustomerActivityObject.h"
#include "agenda/activity/CustomerActivityStatusObject.h"
#include "records/At.h"
#include "ui/Application.h"

namespace {
namespace ORVAN_TEST_FILE {

class ActivityStatusProgramTest : public programtest::DeviceProgramTest {};

TEST_P(ActivityStatusProgramTest, TheProgramCarriesTheStatusBadgeAndItsModels) {
    bool checked = false;
    programtest::ProgramOptions options;
    options.device = GetParam();
    const int status = program.start(options, [&] {
        for (const char* name : {"ActivityStatusView", "CustomerActivityStatusObject", "CustomerActivityObject"})
            EXPECT_NE(ns::Class::named(name), nullptr) << name;
        auto badge = ZOVView::newFromXib<ActivityStatusView>();
        ASSERT_TRUE(badge);
        EXPECT_TRUE(badge->actionButton());
        auto still = ZOVView::newFromXibName<ActivityStatusView>(std::string(ActivityStatusView::kStaticXibName));
        ASSERT_TRUE(still);
        EXPECT_FALSE(still->actionButton());

        auto made = std::dynamic_pointer_cast<CustomerActivityStatusObject>(
            ns::Class::named("CustomerActivityStatusObject")->create());
        ASSERT_TRUE(made);
        auto at = std::make_shared<At>();
        at->setIscanceled(ns::Value(1));
        made->loadWithModel(at);
        EXPECT_EQ(made->statusCode(), std::optional<std::int64_t>(CustomerActivityStatusObject::kStatusCanceled));
        checked = true;
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(checked);
}

INSTANTIATE_TEST_SUITE_P(Devices, ActivityStatusProgramTest, ::testing::Values("tablet", "phone"));

}  // namespace ORVAN_TEST_FILE
}  // namespace
