// The agenda's campaign-calls page on the real agenda screen: one filter row per repeated campaign with calls that
// day (a campaign without calls left out), a rejected call counted done, the chosen campaign's calls as call rows
// with the customer's other campaigns under them; a row opened on its history is 215 points high, on its contact
// panel 185, and closes again; another row opened with only the resize request keeps the panel chosen before; and
// the page drawn in both skins at phone and tablet size. The pictures are left under build/screens/campaign-calls/.
#include <gtest/gtest.h>

#include "AgendaMainScreenTestSupport.h"
#include "ScreenAudit.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVTableView.h"
#include "campaigns/AgendaRepeatedCampaignViewController.h"
#include "campaigns/CampaignTranTableViewCell.h"
#include "records/RecordValues.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace agendamain;
using Page = AgendaRepeatedCampaignViewController;
using Row = CampaignTranTableViewCell;

class AgendaRepeatedCampaignPageTest : public AgendaMainTest {
protected:
    AgendaRepeatedCampaignPageTest() : AgendaMainTest("campaign-calls") {}
    void SetUp() override {
        AgendaMainTest::SetUp();
        apptest::rawExecute(
            "INSERT INTO customer (code, fname, lname, mobile, active) VALUES "
            "('C3', 'Katerina', 'Nikolaou', '6931112233', 1)");
        apptest::rawExecute(
            "INSERT INTO campaign (code, descr, repeated, sort) VALUES ('WEEKLY', 'Weekly calls', 1, 1), "
            "('BIRTH', 'Birthday wishes', 1, 2), ('QUIET', 'Quiet customers', 1, 3)");
        apptest::rawExecute(
            "INSERT INTO campaign_activity (campaign, activity, status, contact_way) VALUES "
            "('WEEKLY', 'CALL', 1, 1), ('WEEKLY', 'SMS', 3, 3), ('BIRTH', 'CALL', 1, 1)");
        // Today's calls: Eleni in both campaigns, Nikos rejected, Katerina still to call.
        apptest::rawExecute(
            "INSERT INTO campaign_repeated_tran (map, pda, store, customer, club, campaign, insdate, status, "
            "iscanceled, iuser, notes) VALUES "
            "(1, 'SRV', 'S1', 'C1', 'GOLD', 'WEEKLY', '2025-03-10 09:00:00', 0, 0, 'U1', NULL), "
            "(2, 'SRV', 'S1', 'C2', 'GOLD', 'WEEKLY', '2025-03-10 09:30:00', 3, 0, 'U1', 'Not interested'), "
            "(3, 'SRV', 'S1', 'C3', 'GOLD', 'WEEKLY', '2025-03-10 10:00:00', 0, 0, 'U1', NULL), "
            "(4, 'SRV', 'S1', 'C1', 'GOLD', 'BIRTH', '2025-03-10 11:00:00', 1, 0, 'U1', 'Sent flowers')");
        NEBOrmClass::uncacheAllModelsDictionary();
    }
    static std::vector<Entry> pages() { return {{"agendaMainCampaignID", "menuLabelCampaignCalls", Page::kClassName}}; }
    std::shared_ptr<Page> open(const char* skin, const testsupport::ScreenForm& form) {
        auto screen = show(skin, form, pages());
        m_screen = screen;
        auto page = std::dynamic_pointer_cast<Page>(screen->currentPage());
        EXPECT_TRUE(page);
        return page;
    }
    static std::shared_ptr<Row> rowAt(Page& page, std::int64_t i) {
        auto table = page.getCurrentDetailTableView();
        return table ? std::dynamic_pointer_cast<Row>(table->cellForRowAtIndexPath(ns::IndexPath::forRow(i, 0)))
                     : nullptr;
    }
    static double heightAt(Page& page, std::int64_t i) {
        auto table = page.getCurrentDetailTableView();
        return table->rectForRowAtIndexPath(ns::IndexPath::forRow(i, 0)).height();
    }
    std::shared_ptr<AgendaMainViewController> m_screen;
};

TEST_F(AgendaRepeatedCampaignPageTest, TheDaysCampaignsWithTheirCallsAndARejectedCallCountedDone) {
    auto page = open("ZV", testsupport::kScreenForms[1]);
    ASSERT_TRUE(page);
    std::vector<std::string> listed;
    for (const auto& row : page->filterVisibleSectionsArray()) listed.push_back(row->title());
    EXPECT_EQ(listed, (std::vector<std::string>{"Weekly calls", "Birthday wishes"})) << "no calls, no row";
    const auto& weekly = page->filterVisibleSectionsArray().at(0);
    EXPECT_EQ(weekly->getPending(), 2) << "the rejected call is done";
    EXPECT_EQ(page->filterVisibleSectionsArray().at(1)->getStatus(), 1) << "every birthday call is done";
    ASSERT_EQ(page->campaignActivityArray().size(), 2u);
    auto table = page->getCurrentDetailTableView();
    ASSERT_TRUE(table);
    ASSERT_EQ(table->numberOfRowsInSection(0), 3);
    auto eleni = rowAt(*page, 0);
    ASSERT_TRUE(eleni);
    EXPECT_EQ(eleni->campaignTranCellType(), Row::kTypeRepeated);
    EXPECT_EQ(eleni->customerFname()->text(), "Eleni  Georgiou") << "as the records join the names";
    ASSERT_EQ(eleni->customerOtherCampaignArray().size(), 1u);
    EXPECT_EQ(textOf(eleni->customerOtherCampaignArray().front()->campaign()), "BIRTH");
    EXPECT_DOUBLE_EQ(heightAt(*page, 0), 130) << "the row and one other campaign";
    EXPECT_DOUBLE_EQ(heightAt(*page, 1), 65);
    // The page's captions over the rows.
    ASSERT_TRUE(page->headerRow());
    EXPECT_TRUE(page->headerRow()->isHeader());
}

TEST_F(AgendaRepeatedCampaignPageTest, AnOpenRowIsSizedForItsPanel) {
    auto page = open("ZV", testsupport::kScreenForms[1]);
    ASSERT_TRUE(page);
    const struct {
        const char* name;
        bool history;
        double height;
        std::string panel;
    } steps[] = {
        {"history", true, 215, "History"},
        {"switched to the contact panel", false, 185, "MoreInfo"},
        {"closed", false, 65, ""},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        auto row = rowAt(*page, 1);
        ASSERT_TRUE(row);
        tap(step.history ? std::shared_ptr<ui::View>(row->historyButton())
                         : std::shared_ptr<ui::View>(row->moreInfoButton()));
        EXPECT_DOUBLE_EQ(heightAt(*page, 1), step.height);
        EXPECT_EQ(rowAt(*page, 1)->selectedButtonString(), step.panel);
    }
    EXPECT_TRUE(page->openedCellDictionary().count(Page::kIndexPathKey) == 0) << "closed: no open row";
    // Row 2 opened on its history, then row 3 asked open by a resize request alone: it takes the panel chosen
    // before, and row 2 closes.
    tap(rowAt(*page, 1)->historyButton());
    auto third = rowAt(*page, 2);
    ASSERT_TRUE(third);
    page->resizableTableViewCellDidMoreInfoButtonTapped(*third, *third->moreInfoButton());
    flush();
    EXPECT_DOUBLE_EQ(heightAt(*page, 2), 215);
    EXPECT_DOUBLE_EQ(heightAt(*page, 1), 65);
    EXPECT_EQ(rowAt(*page, 1)->selectedButtonString(), "");
    // Another campaign forgets the open row.
    page->setSelectedFilterItem(page->filterVisibleSectionsArray().at(1));
    flush();
    EXPECT_TRUE(page->openedCellDictionary().empty());
    ASSERT_EQ(page->campaignActivityArray().size(), 1u);
}

TEST_F(AgendaRepeatedCampaignPageTest, ThePageInBothSkinsOnPhoneAndTablet) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string name = std::string(skin) + "-" + form.name + "-campaign-calls";
            SCOPED_TRACE(name);
            auto page = open(skin, form);
            ASSERT_TRUE(page);
            tap(rowAt(*page, 1)->moreInfoButton());
            const auto report = screens.shoot(name);
            EXPECT_TRUE(report.isClean()) << report.summary();
            screens.TearDown();
        }
    }
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
