// The customer search as a store employee sees it: local and server rows, the anonymous customer's panel, the club
// picker and, on a tablet, a row with its swipe buttons open, in both skins at phone and tablet size, drawn into
// build/screens/customers-search/ and held to the screen audit.
#include <gtest/gtest.h>

#include <algorithm>

#include "CustomerSearchTestSupport.h"
#include "ZOVClasses/ZOVLabel.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace customersearch;

namespace {

class CustomerSearchScreenAuditTest : public CustomerSearchTest {};

}  // namespace

TEST_F(CustomerSearchScreenAuditTest, RowsPanelsAndAnOpenRowPassTheAudit) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string name = std::string(skin) + "-" + form.name;
            SCOPED_TRACE(name);
            const bool tablet = form.idiom == ui::UserInterfaceIdiom::Pad;
            showSearch(skin, form);
            ASSERT_TRUE(footerButton("buttonAddCustomer"));
            ASSERT_TRUE(footerButton("buttonDefCustomer"));
            showList({localCustomer("C1"), serverCustomer("S9", "John", "Smith"), localCustomer("C2")});
            ASSERT_TRUE(rowCell(1));
            EXPECT_EQ(rowCell(1)->firstNameDataLabel()->text(), "John  Smith");
            EXPECT_DOUBLE_EQ(
                search->searchResultsTableView()->rectForRowAtIndexPath(ns::IndexPath::forRow(0, 0)).size.height, 98);
            auto report = screens.shoot(name + "-list");
            EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();

            // The anonymous customer's panel over the blurred list.
            tapFooter("buttonDefCustomer");
            EXPECT_TRUE(search->isDefCustomerViewOpened());
            EXPECT_DOUBLE_EQ(search->panelHeight(), 110);
            report = screens.shoot(name + "-anonymous-panel");
            EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();

            // The club picker takes its place in one move.
            tapFooter("buttonAddCustomer");
            EXPECT_TRUE(search->isClubCollectionViewOpened());
            EXPECT_FALSE(search->isDefCustomerViewOpened());
            EXPECT_DOUBLE_EQ(search->panelHeight(), 140);
            report = screens.shoot(name + "-club-picker");
            EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
            tapFooter("buttonAddCustomer");
            EXPECT_DOUBLE_EQ(search->panelHeight(), 0);

            if (tablet) {
                swipeOpen(1);
                ASSERT_TRUE(rowCell(1)->isSwipableViewOpened());
                report = screens.shoot(name + "-open-row");
                // The open row's front has less than half the row: its information lines (the e-mail kept beside
                // the mobile) shrink and, where even that is not enough, end in "..."; nothing else is cut.
                auto open = rowCell(1);
                EXPECT_FALSE(open->secondInfoDataLabel()->isHidden());
                std::vector<std::string> lines;
                for (const auto& label :
                     {open->firstInfoDataLabel(), open->secondInfoDataLabel(), open->thirdInfoDataLabel()})
                    lines.push_back(label->text());
                for (const auto& finding : report.findings) {
                    const bool endsInEllipsis = finding.kind == testsupport::ScreenFinding::Kind::Truncated &&
                                                std::find(lines.begin(), lines.end(), finding.text) != lines.end();
                    EXPECT_TRUE(endsInEllipsis) << name << "\n" << finding.description();
                }
            }
        }
    }
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
