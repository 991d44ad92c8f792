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

// A tablet row swiped open keeps only what its action columns leave of it: the demo customers' e-mails, the short
// and the longest, in the clear and masked behind a lock, still show whole there (shrunk as the line allows), in
// both skins and both languages (the points' caption is longer in Greek).
TEST_F(CustomerSearchScreenAuditTest, AnOpenTabletRowShowsADemoCustomersEMailWhole) {
    struct Case {
        const char* email;
        bool consented;  // no: masked, with the e-mail's lock
    };
    const Case cases[] = {
        {"customer00001@example.com", true},
        {"thomas.brooks00012@example.com", true},
        {"thomas.brooks00012@example.com", false},
    };
    for (const char* language : {"en", "el"}) {
        testsupport::selectLanguage(language);
        for (const char* skin : testsupport::kScreenSkins) {
            const testsupport::ScreenForm& tablet = testsupport::kScreenForms[1];
            ASSERT_EQ(tablet.idiom, ui::UserInterfaceIdiom::Pad);
            int index = 0;
            for (const Case& c : cases) {
                const std::string name =
                    std::string(skin) + "-" + language + "-open-row-email-" + std::to_string(++index);
                SCOPED_TRACE(name);
                showSearch(skin, tablet);
                auto customer = serverCustomer("S9", "Thomas", "Brooks");
                customer->setMobile("6900000012");
                customer->setEmail(ns::Value(c.email));
                if (c.consented) customer->setCommunication_ways("NOCHECK");
                showList({customer});
                swipeOpen(0);
                auto open = rowCell(0);
                ASSERT_TRUE(open && open->isSwipableViewOpened());
                ASSERT_EQ(open->buttonsArray().size(), 5u) << "the appointment, action, return, sale and profile";
                const std::string shown = open->secondInfoDataLabel()->text();
                EXPECT_EQ(shown.find("***") == std::string::npos, c.consented) << shown;
                const auto report = screens.shoot(name);
                EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
            }
        }
    }
    testsupport::selectLanguage("en");
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
