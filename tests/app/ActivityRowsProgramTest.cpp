// The shipped program, started through its start function, carries the agenda's rows and the activity detail
// screen: the nibs of the activity row (the one the customer page's activity card asks for), the filter row and
// the detail screen's cells, and the detail screen the timeline makes by class name, with its table.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ProgramDriver.h"
#include "customers/profile/ActivityRowInterface.h"
#include "customers/profile/CustomerActivityDetailScreenInterface.h"
#include "customers/profile/DetailDataViewController.h"
#include "ui/Application.h"
#include "ui/Nib.h"

namespace {
namespace ORVAN_TEST_FILE {

class ActivityRowsProgramTest : public programtest::DeviceProgramTest {};

TEST_P(ActivityRowsProgramTest, TheProgramCarriesTheActivityRowsAndTheDetailScreen) {
    bool checked = false;
    programtest::ProgramOptions options;
    options.device = GetParam();
    const int status = program.start(options, [&] {
        for (const char* nib : {"ActivityTableViewCell", "AgendaDetailFilterTableViewCell",
                                "CustomerActivityDetailTableViewCell", "CustomerActivityDetailDataRTTableViewCell"})
            EXPECT_TRUE(ui::Nib::nibWithName(nib)) << nib;
        auto row = ActivityRowInterface::newRow();
        ASSERT_TRUE(row);
        EXPECT_TRUE(ActivityRowInterface::of(row.get())->mainView());
        auto detail = CustomerActivityDetailScreenInterface::newActivityDetailScreen();
        ASSERT_TRUE(detail.interface);
        auto screen = std::dynamic_pointer_cast<DetailDataViewController>(detail.screen);
        ASSERT_TRUE(screen);
        (void)screen->view();
        EXPECT_TRUE(screen->detailTableView());
        checked = true;
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(checked);
}

INSTANTIATE_TEST_SUITE_P(Devices, ActivityRowsProgramTest, ::testing::Values("tablet", "phone"));

}  // namespace ORVAN_TEST_FILE
}  // namespace
