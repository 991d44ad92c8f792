// A campaign customer's detail on a phone, on a real database file: rows without content are hidden (a
// repeated-campaign call has no extra text; empty notes and no history hide their rows), the notes are saved on every
// close, changed or not, and a save the database refuses puts the notes back and tells the error's own text; an
// activity saved for the shown record refreshes its status and history while one for another record, or without
// user information, changes nothing; a customer edit reloads at once when visible and at the next appearance when
// hidden. The detail with its history cards is drawn in both skins at phone size under build/screens/campaign-rows/.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CampaignRowsTestSupport.h"
#include "SlideMenu/SlideMenuView.h"
#include "TextView/TextViewViewController.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableView.h"
#include "agenda/activity/CustomerActivityStatusObject.h"
#include "campaigns/CampaignTranDetailActivityTableViewCell.h"
#include "campaigns/CampaignTranDetailHistoryTableViewCell.h"
#include "campaigns/CampaignTranDetailMoreTableViewCell.h"
#include "campaigns/CampaignTranDetailViewMBViewController.h"
#include "ns/NotificationCenter.h"
#include "ui/AlertController.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace campaignrows;
using Detail = CampaignTranDetailViewMBViewController;

class CampaignPhoneCustomerDetailTest : public CampaignRowsTest {
protected:
    CampaignPhoneCustomerDetailTest() : CampaignRowsTest("campaign-rows") {}

    // The detail of the record pushed over a plain screen on a phone, as the customers list pushes it.
    std::shared_ptr<Detail> showDetail(const std::shared_ptr<NEBOrmModel>& record, const char* skin = "ZV") {
        screens.openWindow(skin, testsupport::kScreenForms[0]);
        m_root = ZOVViewController::create<ZOVViewController>();
        m_nav = ZOVNavigationController::createWithRoot(m_root);
        screens.showInWindow(m_nav);
        settle();
        m_status = std::make_shared<CustomerActivityStatusObject>();
        m_status->loadWithModel(record);
        auto detail = ZOVViewController::newFromXib<Detail>();
        detail->setCampaign("Spring offers");
        detail->loadWithActivityStatus(m_status);
        m_nav->pushViewController(detail, false);
        settle();
        return detail;
    }
    // What each of the four rows takes: 0 hidden, -1 the height of its text, else points.
    static std::vector<double> heights(Detail& detail) {
        std::vector<double> out;
        for (std::int64_t row = 0; row < Detail::kRowCount; ++row) {
            const double h =
                detail.tableViewHeightForRowAtIndexPath(*detail.detailTableView(), ns::IndexPath::forRow(row, 0));
            out.push_back(h == ui::TableViewAutomaticDimension ? -1 : h);
        }
        return out;
    }
    std::shared_ptr<ui::AlertController> shownAlert() {
        auto top = screens.window->rootViewController();
        while (top && top->presentedViewController()) {
            if (auto alert = std::dynamic_pointer_cast<ui::AlertController>(top->presentedViewController()))
                return alert;
            top = top->presentedViewController();
        }
        return nullptr;
    }
    template <class C>
    static std::shared_ptr<C> cellAt(Detail& detail, std::int64_t row) {
        return std::dynamic_pointer_cast<C>(
            detail.detailTableView()->cellForRowAtIndexPath(ns::IndexPath::forRow(row, 0)));
    }

    std::shared_ptr<ZOVViewController> m_root;
    std::shared_ptr<ZOVNavigationController> m_nav;
    std::shared_ptr<CustomerActivityStatusObject> m_status;
};

TEST_F(CampaignPhoneCustomerDetailTest, RowsWithoutContentAreHidden) {
    auto full = line("C1", "Eleni Georgiou");
    activity(*full, "CALL", "2026-03-02 10:15:00", "No answer");
    activity(*full, "APP", "2026-03-04 12:30:00", "Will come to try the coats", "2026-03-12 17:00:00");
    auto bare = line("C2", "Dimitris Alexopoulos", 0);
    bare->setNotes(ns::Value(std::string()));
    auto repeated = call(1, "C4", "WEEKLY", "Giorgos Ioannou");
    auto repeatedWithNotes = call(2, "C5", "BIRTH", "Sofia Markou");
    repeatedWithNotes->setNotes(ns::Value(std::string("Prefers a message")));
    struct Case {
        const char* name;
        std::shared_ptr<NEBOrmModel> record;
        std::vector<double> heights;
    };
    const std::vector<Case> cases{
        {"history, extra text and notes", full, {274, 230, -1, -1}},
        {"no history, empty notes", bare, {274, 0, -1, 0}},
        {"a call without notes", repeated, {274, 0, 0, 0}},
        {"a call with notes", repeatedWithNotes, {274, 0, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto detail = showDetail(c.record);
        EXPECT_EQ(heights(*detail), c.heights);
        EXPECT_EQ(detail->detailTableView()->numberOfRowsInSection(0), 4);
        screens.TearDown();
    }
    // The full record as a person sees it, both skins.
    for (const char* skin : testsupport::kScreenSkins) {
        SCOPED_TRACE(skin);
        auto detail = showDetail(full, skin);
        auto history = cellAt<CampaignTranDetailHistoryTableViewCell>(*detail, 1);
        ASSERT_TRUE(history);
        EXPECT_EQ(history->historyArray().size(), 2u);
        auto first = cellAt<CampaignTranDetailActivityTableViewCell>(*detail, 0);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->containerViewController(), detail) << "the screen becomes the row's container";
        EXPECT_NE(first->customerNameLabel()->text().find("Eleni Georgiou"), std::string::npos);
        auto extra = cellAt<CampaignTranDetailMoreTableViewCell>(*detail, 2);
        ASSERT_TRUE(extra);
        EXPECT_EQ(extra->dataLabel()->text(), "Asked about the new coats");
        EXPECT_EQ(extra->titleLabel()->text(), "About the campaign");
        const auto report = screens.shoot(std::string(skin) + "-phone-customer-detail-history");
        EXPECT_TRUE(report.isClean()) << report.summary();
        screens.TearDown();
    }
    screens.writeFindings();
}

TEST_F(CampaignPhoneCustomerDetailTest, NotesAreSavedOnEveryCloseAndARefusedSaveIsUndoneAndTold) {
    auto l = line("C1", "Eleni Georgiou");
    auto detail = showDetail(l);
    // The edit button opens the notes editor with the record's notes; another entry does nothing.
    auto other = ModelDataPickerObject::create();
    other->setCode("Another");
    detail->slideMenuViewDidSelectMenuObject(*detail->editButtonView(), other);
    settle();
    EXPECT_FALSE(screens.window->rootViewController()->presentedViewController());
    auto edit = ModelDataPickerObject::create();
    edit->setCode(Detail::kEditButtonAction);
    detail->slideMenuViewDidSelectMenuObject(*detail->editButtonView(), edit);
    settle();
    ASSERT_TRUE(screens.window->rootViewController()->presentedViewController()) << "the notes editor";
    screens.window->rootViewController()->dismissViewControllerAnimated(false, nullptr);
    settle();

    auto editor = ZOVViewController::newFromStoryboard<TextViewViewController>();
    detail->textViewViewControllerDidEndEditingWithNotes(*editor, "Call after six");
    settle();
    EXPECT_EQ(apptest::rawScalar("SELECT COUNT(*) FROM campaign_tran_detail WHERE notes = 'Call after six' AND "
                                 "upddate IS NOT NULL"),
              1)
        << "unchanged notes are saved too";
    detail->textViewViewControllerDidEndEditingWithNotes(*editor, "");
    settle();
    EXPECT_EQ(heights(*detail)[3], 0) << "empty notes hide their row";
    detail->textViewViewControllerDidEndEditingWithNotes(*editor, "Will come on Friday");
    settle();
    EXPECT_EQ(heights(*detail)[3], -1);
    EXPECT_EQ(cellAt<CampaignTranDetailMoreTableViewCell>(*detail, 3)->dataLabel()->text(), "Will come on Friday");

    apptest::rawExecute(
        "CREATE TRIGGER refuse_notes BEFORE UPDATE ON campaign_tran_detail BEGIN SELECT RAISE(ABORT, "
        "'the campaign is closed'); END");
    detail->textViewViewControllerDidEndEditingWithNotes(*editor, "Moved to Saturday");
    settle();
    EXPECT_EQ(textOf(l->notes()), "Will come on Friday") << "the record keeps the notes it had";
    EXPECT_EQ(apptest::rawScalar("SELECT COUNT(*) FROM campaign_tran_detail WHERE notes = 'Moved to Saturday'"), 0);
    EXPECT_EQ(cellAt<CampaignTranDetailMoreTableViewCell>(*detail, 3)->dataLabel()->text(), "Will come on Friday");
    auto alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle().value_or(""), "Update error");
    EXPECT_NE(alert->message().value_or("").find("the campaign is closed"), std::string::npos)
        << alert->message().value_or("");
    alert->dismissViewControllerAnimated(false, nullptr);
    settle();
    EXPECT_TRUE(detail->isViewControllerVisible());
}

TEST_F(CampaignPhoneCustomerDetailTest, AnActivityForTheRecordRefreshesItsStatusAndHistory) {
    auto l = line("C1", "Eleni Georgiou", 2);
    auto other = line("C2", "Nikos Pappas", 2);
    activity(*l, "CALL", "2026-03-02 10:15:00", "No answer");
    auto detail = showDetail(l);
    ASSERT_EQ(m_status->statusCode(), std::optional<std::int64_t>(2));
    ASSERT_EQ(cellAt<CampaignTranDetailHistoryTableViewCell>(*detail, 1)->historyArray().size(), 1u);
    // A call recorded for the customer: the editor saved the row as completed with a new activity.
    activity(*l, "CALL", "2026-03-09 11:00:00", "Will visit");
    l->setStatus(ns::Value(1));

    struct Case {
        const char* name;
        ns::Value userInfo;
        std::int64_t status;
        std::size_t history;
    };
    const std::vector<Case> cases{
        {"without user information", ns::Value(), 2, 1},
        {"for another record",
         ns::Value{{"CampaignTranDetail", ns::Value(std::static_pointer_cast<ns::Object>(other))}}, 2, 1},
        {"for the shown record",
         ns::Value{{"CampaignTranDetail", ns::Value(ns::Array{ns::Value(std::static_pointer_cast<ns::Object>(l))})}}, 1,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ns::NotificationCenter::defaultCenter().post(Detail::kActivityNotification, ns::Value(), c.userInfo);
        settle();
        EXPECT_EQ(m_status->statusCode(), std::optional<std::int64_t>(c.status));
        EXPECT_EQ(cellAt<CampaignTranDetailHistoryTableViewCell>(*detail, 1)->historyArray().size(), c.history);
    }

    // A customer edit while another screen covers the detail waits for the next appearance.
    auto cover = ZOVViewController::create<ZOVViewController>();
    m_nav->pushViewController(cover, false);
    settle();
    ns::NotificationCenter::defaultCenter().post(Detail::kCustomerEditNotification, ns::Value(), ns::Value());
    EXPECT_TRUE(detail->shouldReloadTable());
    // A status object handed over meanwhile is shown at the next appearance too.
    auto replacement = std::make_shared<CustomerActivityStatusObject>();
    replacement->loadWithModel(other);
    detail->checkAndReloadViewController(replacement);
    m_nav->popViewControllerAnimated(false);
    settle();
    EXPECT_FALSE(detail->shouldReloadTable());
    EXPECT_EQ(detail->activityStatusObject(), replacement);
    EXPECT_NE(cellAt<CampaignTranDetailActivityTableViewCell>(*detail, 0)->customerNameLabel()->text().find("Pappas"),
              std::string::npos);
    EXPECT_EQ(detail->detailTableView()->contentOffset().y, 0);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
