// The summary page inside the agenda screen: its tables follow the shipped page menu (appointments, to-dos, campaign
// calls, the shifts page listed second having none) and every title stands over its own table; its rows are
// read-only; a campaign row chosen switches the screen to the campaign-calls page (a test class standing in for the
// page a later edition brings; without any class that page opens empty, its add action disabled) and hands it the
// row; the agenda screen answers a campaign-call row's request for a customer; and the to-do and summary pages drawn
// in both skins at phone and tablet size. The pictures are left under build/screens/agenda-summary/.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AgendaMainScreenTestSupport.h"
#include "Menu/MenuItem.h"
#include "TableCollectionView/CollectionTableView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "agenda/activity/AgendaDetailFilterTableViewCell.h"
#include "agenda/engine/UserAgendaMethods.h"
#include "agenda/todo/AgendaSummaryViewController.h"
#include "agenda/todo/AgendaToDoTableViewCell.h"
#include "agenda/todo/AgendaToDoViewController.h"
#include "campaigns/CampaignTranTableViewCellDelegate.h"
#include "records/Customer.h"
#include "records/ToDoTran.h"
#include "ScreenAudit.h"
#include "ui/Storyboard.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace agendamain;
using Summary = AgendaSummaryViewController;

// The shipped menu's pages; the campaign-calls page is a test class (or, with `campaignClass` empty, absent).
std::vector<Entry> shippedPages(const std::string& campaignClass = pageClassName(3)) {
    return {{"agendaMainAppointmentID", "menuLabelAppointments", pageClassName(0)},
            {"agendaMainScheduledID", "menuLabelScheduled", pageClassName(1)},
            {"agendaMainTodoID", "menuLabelTodo", "AgendaToDoViewController"},
            {"agendaMainCampaignID", "menuLabelCampaignCalls", campaignClass},
            {"agendaMainSummaryID", "menuLabelSummary", "AgendaSummaryViewController"}};
}

// A campaign-call row as the campaign pages will have it: it records the customers it was handed.
class CampaignRow : public ZOVTableViewCell, public CampaignTranCustomerRow {
public:
    std::vector<std::string> shown;
    void refreshWithCustomer(const std::shared_ptr<Customer>& customer) override { shown.push_back(customer->code().stringValue()); }
};

class AgendaSummaryPageTest : public AgendaMainTest {
protected:
    AgendaSummaryPageTest() : AgendaMainTest("agenda-summary") {}

    void SetUp() override {
        AgendaMainTest::SetUp();
        apptest::rawExecute(
            "INSERT INTO todo_categ (code, descr, active, rgb) VALUES ('CALL', 'Calls to make', 1, '46|139|87'), "
            "('ORDER', 'Orders to place', 1, 'tintDefaultColor')");
        NEBOrmClass::uncacheAllModelsDictionary();
    }
    static std::shared_ptr<ToDoTran> saved(const std::string& notes, const std::string& due,
                                           const std::string& category = "CALL", int completed = 0) {
        auto todo = std::make_shared<ToDoTran>();
        todo->initWithDefaultValues();
        todo->setTodo_categ(ns::Value(category));
        todo->setClub(ns::Value("GOLD"));
        todo->setNotes(ns::Value(notes));
        todo->setEventdate(ns::Value(apptest::gmt(due)));
        todo->setCompleted(ns::Value(completed));
        todo->saveOnConnection(nullptr);
        return todo;
    }
    static std::shared_ptr<CalendarTableViewItem> summaryItem(std::int64_t filter, const std::string& caption,
                                                              const CalendarTableViewItem::Items& items) {
        auto item = CalendarTableViewItem::create();
        item->setTitle(caption);
        item->setMainFilter(filter);
        item->setItemArray(items);
        return item;
    }
    // Opens the summary from the strip.
    std::shared_ptr<Summary> openSummary(AgendaMainViewController& screen) {
        // A phone's strip shows the last tab once it is scrolled into view.
        if (auto strip = screen.menuView()) strip->selectSegmentAtIndex(4);
        flush();
        tapSegment(screen, 4);
        return std::dynamic_pointer_cast<Summary>(screen.currentPage());
    }
    static std::string titleText(const std::shared_ptr<ZOVLabel>& label) {
        return label && label->superview() ? label->text() : "(none)";
    }
};

TEST_F(AgendaSummaryPageTest, EveryTitleStandsOverItsOwnTableWithTheShippedMenu) {
    // The shipped menu lists the shifts second: their summary item comes second, but they have no table.
    std::vector<std::string> shipped;
    for (const auto& entry : UserAgendaMethods::agendaActiveMenuItemsArray())
        shipped.push_back(entry->menuIdentifier());
    ASSERT_EQ(shipped, (std::vector<std::string>{"agendaMainAppointmentID", "agendaMainScheduledID",
                                                 "agendaMainTodoID", "agendaMainCampaignID", "agendaMainSummaryID"}));
    auto screen = show("ZV", testsupport::kScreenForms[1], shippedPages());
    auto summary = openSummary(*screen);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->getAgendaMainFilterForTable(*summary->firstTableView()), UserAgendaMethods::kAppointments);
    EXPECT_EQ(summary->getAgendaMainFilterForTable(*summary->secondTableView()), UserAgendaMethods::kToDos);
    EXPECT_EQ(summary->getAgendaMainFilterForTable(*summary->thirdTableView()), UserAgendaMethods::kCampaignCalls);

    auto todo = std::make_shared<ToDoTran>();
    todo->initWithDefaultValues();
    todo->setNotes(ns::Value("Call Eleni"));
    auto todoRow = CalendarTableViewItem::create();
    todoRow->setItemObject(ns::Value(todo));
    auto campaign = CalendarTableViewItem::create();
    campaign->setTitle("Spring offers");
    campaign->setSectionObject(ns::Value("CMP1"));
    summary->setDetailArray({summaryItem(UserAgendaMethods::kAppointments, "menuLabelAppointments", {}),
                             summaryItem(UserAgendaMethods::kShifts, "menuLabelScheduled", {}),
                             summaryItem(UserAgendaMethods::kToDos, "menuLabelTodo", {todoRow}),
                             summaryItem(UserAgendaMethods::kCampaignCalls, "menuLabelCampaignCalls", {campaign})});
    flush();
    EXPECT_EQ(titleText(summary->firstTitleLabel()), "Appointments");
    EXPECT_EQ(titleText(summary->secondTitleLabel()), "To do");
    EXPECT_EQ(titleText(summary->thirdTitleLabel()), "Campaign calls");
    // Each table shows its page's rows, read-only.
    ASSERT_EQ(summary->secondTableView()->numberOfRowsInSection(0), 1);
    auto row = std::dynamic_pointer_cast<AgendaToDoTableViewCell>(
        summary->secondTableView()->cellForRowAtIndexPath(ns::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->isForSummary());
    EXPECT_FALSE(row->actionMenuButton() && row->actionMenuButton()->superview()) << "no edit or cancel";
    EXPECT_FALSE(row->completedButton()->isUserInteractionEnabled());
    EXPECT_EQ(summary->firstTableView()->numberOfRowsInSection(0), 0);
    EXPECT_GT(summary->firstTableView()->noResultsLabel()->alpha(), 0) << "a day without appointments says so";
    // A change of skin keeps the titles.
    summary->applySkin();
    EXPECT_EQ(titleText(summary->secondTitleLabel()), "To do");
}

TEST_F(AgendaSummaryPageTest, ACampaignRowSwitchesToTheCampaignCallsPage) {
    const struct {
        const char* name;
        std::string campaignClass;
    // "absent" names a class no library registers, whichever libraries the test program loads.
    } cases[] = {{"stand-in", pageClassName(3)}, {"absent", "AgendaMissingCampaignCallsPage"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = show("ZV", testsupport::kScreenForms[1], shippedPages(c.campaignClass));
        auto summary = openSummary(*screen);
        ASSERT_TRUE(summary);
        auto campaign = CalendarTableViewItem::create();
        campaign->setTitle("Spring offers");
        campaign->setSectionObject(ns::Value("CMP1"));
        campaign->setMainFilter(UserAgendaMethods::kCampaignCalls);
        summary->setDetailArray({summaryItem(UserAgendaMethods::kCampaignCalls, "menuLabelCampaignCalls", {campaign})});
        flush();
        auto table = summary->thirdTableView();
        ASSERT_EQ(table->numberOfRowsInSection(0), 1);
        auto cell = table->cellForRowAtIndexPath(ns::IndexPath::forRow(0, 0));
        ASSERT_TRUE(std::dynamic_pointer_cast<AgendaDetailFilterTableViewCell>(cell));
        tap(cell);
        EXPECT_EQ(screen->userAgendaMethods()->mainFilter(), UserAgendaMethods::kCampaignCalls);
        EXPECT_FALSE(screen->isAddActionEnabled());
        if (c.campaignClass == pageClassName(3)) {
            auto page = pageOf<3>(*screen);
            ASSERT_TRUE(page);
            ASSERT_EQ(page->itemsChosen.size(), 1u);
            EXPECT_EQ(page->itemsChosen.front(), campaign);
        } else {
            EXPECT_FALSE(screen->currentPage()) << "the page opens empty";
        }
        screens.TearDown();
    }
}

TEST_F(AgendaSummaryPageTest, TheAgendaScreenOpensTheCustomerOfACampaignRowAndShowsItInTheRow) {
    apptest::rawExecute("INSERT INTO club_customer (club, customer, active) VALUES ('GOLD', 'C1', 1)");
    NEBOrmClass::uncacheAllModelsDictionary();
    auto screen = show("ZV", testsupport::kScreenForms[1], shippedPages());
    std::shared_ptr<CampaignTranTableViewCellDelegate> host = screen;
    EXPECT_TRUE(host->answersCampaignTranTableViewCell(CampaignTranOperation::OpenCustomer));
    EXPECT_FALSE(host->answersCampaignTranTableViewCell(CampaignTranOperation::SelectButtonString));
    auto row = ui::View::create<CampaignRow>();
    host->zovTableViewCellOpenCustomerDetailViewControllerForCustomerCode(*row, "C1");
    ns::RunLoop::main().runUntil([] { return !ZOVProgressHUD::isVisible(); }, 30.0);
    flush();
    EXPECT_EQ(row->shown, std::vector<std::string>{"C1"});
    ASSERT_TRUE(screen->customerContainerVC());
    EXPECT_EQ(screen->navigationController()->topViewController(),
              std::static_pointer_cast<ui::ViewController>(screen->customerContainerVC()));
}

TEST_F(AgendaSummaryPageTest, TheToDoAndSummaryPagesPassTheAuditInBothSkinsOnPhoneAndTablet) {
    saved("Call Eleni", "2025-03-10 15:00:00");
    saved("Order a scarf", "2025-03-10 16:30:00", "ORDER", 1);
    storedAgd(7001, "C1", "2025-03-10 11:00:00");
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string name = std::string(skin) + "-" + form.name;
            SCOPED_TRACE(name);
            auto entries = shippedPages();
            entries[0].className = "AgendaAppointmentViewController";
            auto screen = show(skin, form, entries);
            tapSegment(*screen, 2);
            auto todos = std::dynamic_pointer_cast<AgendaToDoViewController>(screen->currentPage());
            ASSERT_TRUE(todos);
            EXPECT_EQ(todos->getTotalItems(), 2);
            auto shotToDos = screens.shoot(name + "-todos");
            EXPECT_TRUE(shotToDos.isClean()) << shotToDos.summary();
            auto summary = openSummary(*screen);
            ASSERT_TRUE(summary);
            flush();
            ASSERT_TRUE(summary->secondTableView());
            EXPECT_EQ(summary->secondTableView()->numberOfRowsInSection(0), 2);
            auto shotSummary = screens.shoot(name + "-summary");
            // The page's own views are clean. Around it, a phone's week calendar shortens the summary's page
            // captions in its narrow day cells: a finding of the calendar's, not of this page.
            const auto own = testsupport::ScreenAudit::auditView(summary->view());
            EXPECT_TRUE(own.isClean()) << own.summary();
            for (const auto& finding : shotSummary.findings)
                if (form.idiom != ui::UserInterfaceIdiom::Phone ||
                    finding.view.find("in CalendarTableViewCell") == std::string::npos)
                    ADD_FAILURE() << finding.view << " \"" << finding.text << "\" " << finding.detail;
            screens.TearDown();
        }
    }
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
