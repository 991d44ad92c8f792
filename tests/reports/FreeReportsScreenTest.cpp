// The free reports screen of a demo store's tablet and phone against the development web service, over real HTTP on
// 127.0.0.1, driven as a person would: the criteria button draws the eye until it is tapped; the panel offers the
// category and then its reports (the user's clubs and the category written into the list's filter as quoted
// literals); a run with criteria holding quotes and "]" reaches the procedure whole and its XML in several rows
// becomes the grid with its footer, odd texts shown unaltered; one run at a time (a search or a pull while one runs
// starts nothing); a cancelled run takes its indicator down; the labels and the preview button follow the report
// and its result; closing the panel without searching goes back to the last search. The pictures (the panel, a
// grid with fixed columns and footer, an empty result; both skins, phone and tablet) are left under
// build/screens/freereports/.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../agenda/DemoStoreSyncTest.h"
#include "DemoSalesReportSupport.h"
#include "DemoReports.h"
#include "FreeReportProcedures.h"
#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "ModelDataPicker/ModelDataPicker.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "ModelDataPicker/SearchClasses/SearchButton.h"
#include "ScreenForms.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVRefreshControl.h"
#include "ZOVClasses/ZOVTableView.h"
#include "criteria/CriteriaTableViewCell.h"
#include "criteria/Criterio.h"
#include "documents/ItemSearchViewController.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "records/FReport.h"
#include "reports/freereports/FReportCollectionView.h"
#include "reports/freereports/FReportCriteriaViewController.h"
#include "reports/freereports/FReportFilePreviewScreen.h"
#include "reports/freereports/FReportRowObject.h"
#include "reports/freereports/FReportSetupObject.h"
#include "reports/freereports/FReportTableLayoutView.h"
#include "reports/freereports/FReportsCriteriaHeaderView.h"
#include "reports/freereports/FreeReportsViewController.h"
#include "ui/Device.h"
#include "ui/EventInjector.h"
#include "ui/Storyboard.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;

constexpr const char* kOddCategory = "Bags (id '#' [;] \"big\"";
constexpr const char* kOddConsultation = "Mrs O'Hara's ]] [note]";

// What the preview button opens while this program has no file preview of its own: it keeps the grid it is given.
class PreviewStandIn : public ZOVViewController, public FReportFilePreviewScreen {
public:
    static std::weak_ptr<PreviewStandIn>& last() {
        static std::weak_ptr<PreviewStandIn> made;
        return made;
    }
    void setReportCollectionView(const std::shared_ptr<FReportCollectionView>& grid) override { given = grid; }
    std::shared_ptr<FReportCollectionView> given;
};

class FreeReportsScreenTest : public reportstest::DemoReportStoreTest {
protected:
    void SetUp() override {
        DemoReportStoreTest::SetUp();
        if (HasFatalFailure()) return;
        // A category whose name holds what the device's statement reader looks for, and a sale of it in this month.
        for (const char* sql :
             {"INSERT INTO itemcategory (code, descr, groups, active) VALUES ('ZZ', 'Bags (id ''#'' [;] \"big\"', 1, "
              "1)",
              "INSERT INTO item (code, descr, cat1, active) VALUES ('ZZ1', 'Odd bag', 'ZZ', 1)",
              "INSERT INTO dt (map, pda, store, iuser, doccode, curdate, status, canceled, club) VALUES "
              "(9001, 'TAB-T', 'ST01', 'anna', 'RS', datetime('now'), 1, 0, 'CL01')",
              "INSERT INTO pt (map, line, pda, item, curdate, qty, price, linevalue, canceled) VALUES "
              "(9001, 1, 'TAB-T', 'ZZ1', datetime('now'), 2, 25, 50, 0)"})
            executeCentral(*central, sql);
    }
    void TearDown() override {
        if (central) central->clearFault();
        screen.reset();
        screens.TearDown();
        DemoStoreSyncTest::TearDown();
    }

    void show(const char* skin, const testsupport::ScreenForm& form) {
        screens.openWindow(skin, form);
        auto storyboard = ui::Storyboard::storyboardWithName("Reports");
        ASSERT_TRUE(storyboard);
        screen = std::dynamic_pointer_cast<FreeReportsViewController>(
            storyboard->instantiateViewControllerWithIdentifier("FreeReportsViewControllerID"));
        ASSERT_TRUE(screen);
        screens.showInWindow(ZOVNavigationController::createWithRoot(screen));
        settle();
    }
    void settle(double seconds = 0.5) {
        ui::EventInjector::wait(seconds);
        screens.pump();
        if (screens.window) screens.window->layoutIfNeeded();
        screens.pump();
    }
    // Runs the main loop until the condition holds or the (real) time is up.
    template <class Condition>
    bool pumpUntil(Condition condition, double seconds = 15) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) return false;
            ns::RunLoop::main().runUntilIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        settle(0.1);
        return true;
    }
    void tap(const std::shared_ptr<ui::View>& view) {
        ASSERT_TRUE(view);
        screens.pump();
        screens.window->layoutIfNeeded();
        ui::EventInjector::tap(*screens.window, view->convertPointToView(view->bounds().center(), nullptr));
        settle();
    }
    std::shared_ptr<FReportCriteriaViewController> panel() const { return screen->criteriaPanel(); }
    std::shared_ptr<FReportCriteriaViewController> openPanel() {
        tap(screen->searchView()->showCriteriaButton());
        settle(1.0);
        return panel();
    }
    std::shared_ptr<CriteriaTableViewCell> row(std::int64_t section, std::int64_t r) {
        auto table = panel()->criteriaTableView();
        table->layoutIfNeeded();
        table->scrollToRow(ns::IndexPath::forRow(r, section), ui::TableViewScrollPosition::None, false);
        table->layoutIfNeeded();
        return std::dynamic_pointer_cast<CriteriaTableViewCell>(
            table->cellForRowAtIndexPath(ns::IndexPath::forRow(r, section)));
    }
    // Opens the criterion's list and picks the entry of that code, as a person would.
    void pick(std::int64_t section, std::int64_t r, const std::string& code) {
        auto cell = row(section, r);
        ASSERT_TRUE(cell) << section << "/" << r;
        tap(cell->myContentView());
        auto navigation = panel()->navigationController();
        ASSERT_TRUE(navigation);
        auto list = std::dynamic_pointer_cast<ModelDataPickerTableViewController>(navigation->topViewController());
        ASSERT_TRUE(list) << "the list is pushed for " << section << "/" << r;
        const auto& entries = list->modelDataPicker()->resultsArray();
        ASSERT_TRUE(entries);
        std::optional<std::int64_t> at;
        for (std::size_t i = 0; i < entries->size(); ++i) {
            const Value& entry = (*entries)[i];
            const Value entryCode =
                entry.isObject() && entry.object() ? entry.object()->valueForKey("code") : entry["code"];
            if (entryCode.stringValue() == code) at = static_cast<std::int64_t>(i);
        }
        ASSERT_TRUE(at) << "no entry " << code;
        auto table = list->modelDataTableView();
        table->layoutIfNeeded();
        table->scrollToRow(ns::IndexPath::forRow(*at, 0), ui::TableViewScrollPosition::None, false);
        table->layoutIfNeeded();
        tap(table->cellForRowAtIndexPath(ns::IndexPath::forRow(*at, 0)));
        if (navigation->topViewController() == list) {
            list->didDoneButtonTapped(nullptr);
            settle();
        }
        settle(0.6);
    }
    // The report's own criterion of that column.
    Criterio::Ptr criterion(const std::string& column) {
        for (const auto& c : *panel()->criteriaMutableArray())
            if (c && c->columnName() == column) return c;
        ADD_FAILURE() << "no criterion " << column;
        return Criterio::initWithModelName("FReportCriteria", column);
    }
    // Sets a report criterion's value as its row would, and tells the panel.
    void typeValue(const std::string& column, const Value& value) {
        auto c = criterion(column);
        c->setValueObject(value);
        const auto& list = *panel()->criteriaMutableArray();
        const auto r = std::find(list.begin(), list.end(), c) - list.begin();
        auto cell = row(1, r);
        ASSERT_TRUE(cell);
        panel()->criteriaTableViewCellDidEndEditingCriterio(*cell, c);
    }
    // The category, the report, the club; the panel stays open.
    void chooseSalesReport() {
        pick(0, 0, devserver::DemoReports::kCategory);
        pick(0, 1, devserver::DemoReports::kSalesReport);
        ASSERT_EQ(panel()->reportCode(), devserver::DemoReports::kSalesReport);
        const auto& list = *panel()->criteriaMutableArray();
        const auto club = std::find_if(list.begin(), list.end(),
                                       [](const Criterio::Ptr& c) { return c && c->columnName() == "club"; }) -
                          list.begin();
        pick(1, club, "CL01");
    }
    void search() { tap(panel()->searchButton()); }
    bool gridHasRows() const {
        auto grid = screen->reportTableLayoutView() ? screen->reportTableLayoutView()->reportCollectionView() : nullptr;
        return grid && grid->reportSetupObject() && grid->reportSetupObject()->hasData();
    }
    std::shared_ptr<FReportSetupObject> shownTable() const {
        return screen->reportTableLayoutView()->reportCollectionView()->reportSetupObject();
    }

    testsupport::ScreenWindow screens{"freereports"};
    std::shared_ptr<FreeReportsViewController> screen;
};

// The report list's filter, quoted: club codes and the category are literals with their quotes doubled, and the list
// it gives on the device's database holds the category's reports offered in the user's clubs or every club.
TEST_F(FreeReportsScreenTest, TheReportListsFilterQuotesTheClubsAndTheCategory) {
    struct Case {
        int device;
        const char* clubs;
        bool retail;
        const char* clubPart;
        const char* devicePart;
        const char* editionPart;
    };
    for (const Case& c :
         {Case{1, "'CL01','O''Brien'", false, "freport_per_club.club in ('CL01','O''Brien','*')",
               "device_view in ( 0, 1 )", "status_view in (1,3) \n"},
          Case{2, "", true, "freport_per_club.club in ('*')", "device_view in ( 0, 2 )", "status_view in (2,3) \n"}}) {
        const std::string where = FReportCriteriaViewController::reportWhereString(c.device, c.clubs, c.retail);
        EXPECT_NE(where.find(c.clubPart), std::string::npos) << where;
        EXPECT_NE(where.find(c.devicePart), std::string::npos) << where;
        EXPECT_NE(where.find(c.editionPart), std::string::npos) << where;
        EXPECT_NE(where.find("freport.freport_category = 'relatedValue'"), std::string::npos) << where;
    }

    ui::Device::currentDevice()->setUserInterfaceIdiom(ui::UserInterfaceIdiom::Pad);
    show("ZV", testsupport::kScreenForms[1]);
    openPanel();
    ASSERT_TRUE(panel());
    ASSERT_EQ(panel()->categoriesArray().size(), 2u);
    auto report = panel()->categoriesArray()[1];
    // A category code holding a quote goes in as a literal: the filter stays one comparison.
    report->setRelatedCriterioValue("S'1");
    report->setModelDataPicker(nullptr);
    const std::string withQuote = report->modelDataPicker()->whereString().value_or("");
    EXPECT_NE(withQuote.find("freport.freport_category = 'S''1'"), std::string::npos) << withQuote;
    ns::Error error;
    auto none = report->modelDataPicker()->getModelResultsArray(&error);
    EXPECT_FALSE(error.isSet()) << error.localizedDescription();
    EXPECT_TRUE(!none || none->empty());

    // The demo category: both of its reports, in their order.
    report->setRelatedCriterioValue(devserver::DemoReports::kCategory);
    report->setModelDataPicker(nullptr);
    auto offered = report->modelDataPicker()->getModelResultsArray(&error);
    ASSERT_TRUE(offered) << error.localizedDescription();
    std::vector<std::string> codes;
    for (const Value& entry : *offered)
        codes.push_back((entry.isObject() ? entry.object()->valueForKey("code") : entry["code"]).stringValue());
    EXPECT_EQ(codes, (std::vector<std::string>{devserver::DemoReports::kSalesReport,
                                               devserver::DemoReports::kCriteriaReport}));
}

// The panel: the report only after a category, a new category clears the report, the clear button only while one
// of the report's own criteria has a value, closing without a search goes back to the last search.
TEST_F(FreeReportsScreenTest, ThePanelKeepsTheCategoryBeforeTheReportAndGoesBackToTheLastSearch) {
    ui::Device::currentDevice()->setUserInterfaceIdiom(ui::UserInterfaceIdiom::Pad);
    show("ZV", testsupport::kScreenForms[1]);
    EXPECT_TRUE(pumpUntil([&] { return screen->hasAttentionAnimation(); }, 3)) << "the rings draw the eye";
    openPanel();
    ASSERT_TRUE(panel());
    EXPECT_FALSE(screen->hasAttentionAnimation()) << "the tap takes the rings away";
    EXPECT_FALSE(screen->searchView()->showCriteriaButton()->layer()->animationForKey("attentionPulse"));

    auto table = panel()->criteriaTableView();
    EXPECT_EQ(panel()->numberOfSectionsInTableView(*table), 2);
    EXPECT_EQ(panel()->tableViewHeightForHeaderInSection(*table, 1), 0) << "no report, no criteria header";
    auto reportCell = row(0, 1);
    ASSERT_TRUE(reportCell);
    EXPECT_FALSE(panel()->criteriaTableViewCellShouldBeginEditing(*reportCell)) << "no report before a category";

    chooseSalesReport();
    EXPECT_EQ(panel()->tableViewHeightForHeaderInSection(*table, 1),
              FReportCriteriaViewController::kCriteriaHeaderHeight);
    auto header =
        std::dynamic_pointer_cast<FReportsCriteriaHeaderView>(panel()->tableViewViewForHeaderInSection(*table, 1));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->headerLabel()->text(), "Criteria");
    EXPECT_TRUE(header->headerButton()->isEnabled()) << "the club is one of the report's own";

    // The clear button clears the report's criteria, not the category and report.
    header->headerButton()->sendActionsForControlEvents(ui::ControlEventTouchDown);
    settle();
    EXPECT_FALSE(header->headerButton()->isEnabled());
    EXPECT_TRUE(criterion("club")->valueObject().isNull());
    EXPECT_FALSE(panel()->categoriesArray()[0]->valueObject().isNull());
    EXPECT_FALSE(panel()->categoriesArray()[1]->valueObject().isNull());

    // A search records the state; changes closed without a search go back to it.
    typeValue("freevalue1", Value("0"));
    const auto& list = *panel()->criteriaMutableArray();
    pick(1, std::find(list.begin(), list.end(), criterion("club")) - list.begin(), "CL01");
    search();
    ASSERT_TRUE(pumpUntil([&] { return !screen->isRunningReport() && gridHasRows(); }));
    ASSERT_TRUE(panel()->searchedCriteriaDictionary());
    EXPECT_EQ(panel()->searchedCriteriaDictionary()->selectedReportCode, devserver::DemoReports::kSalesReport);
    openPanel();
    typeValue("freevalue1", Value("500"));
    panel()->didCloseButtonTapped(nullptr);
    settle(1.0);
    EXPECT_EQ(criterion("freevalue1")->displayValue(), "0") << "the searched value comes back";

    // A category chosen again (the demo has one) clears the chosen report, as its row reports the change.
    openPanel();
    auto category = panel()->categoriesArray()[0];
    category->setValueObject(Value(category->valueObject()));
    panel()->criteriaTableViewCellDidEndEditingCriterio(*row(0, 0), category);
    settle();
    EXPECT_TRUE(panel()->categoriesArray()[1]->valueObject().isNull());
    EXPECT_EQ(panel()->selectedCriteriaMutableDictionary().count("freport"), 0u);
}

// A run from the screen: the criteria with quotes and "]" reach the procedure whole, the XML in several rows becomes
// the grid with its footer and the odd texts show unaltered; the labels name the category and the report, and the
// report allows printing: the preview button is on. A second search and a pull while a run goes on start nothing.
TEST_F(FreeReportsScreenTest, ARunFromThePanelReachesTheProcedureWholeAndShowsItsGridOneAtATime) {
    ui::Device::currentDevice()->setUserInterfaceIdiom(ui::UserInterfaceIdiom::Pad);
    show("ZV", testsupport::kScreenForms[1]);
    openPanel();
    chooseSalesReport();
    typeValue("consultation", Value(kOddConsultation));
    const std::size_t callsBefore = central->procedureCalls().size();
    search();
    ASSERT_TRUE(pumpUntil([&] { return !screen->isRunningReport() && gridHasRows(); }));
    EXPECT_FALSE(ZOVProgressHUD::HUDForView(screen->view())) << "the indicator is down";

    const auto calls = central->procedureCalls();
    ASSERT_EQ(calls.size(), callsBefore + 1);
    EXPECT_EQ(calls.back().name, devserver::FreeReportProcedures::kSalesByCategoryReport);
    EXPECT_EQ(devserver::FreeReportProcedures::criterionText(calls.back().argument("club")), "CL01");
    EXPECT_EQ(devserver::FreeReportProcedures::criterionText(calls.back().argument("consultation")), kOddConsultation);

    EXPECT_EQ(screen->categoryDataLabel()->text(), "Sales");
    EXPECT_EQ(screen->reportDataLabel()->text(), "Sales by item category");
    EXPECT_TRUE(screen->filePreviewButton()->isEnabled());
    EXPECT_EQ(screen->filePreviewImageView()->alpha(), 1);

    auto table = shownTable();
    EXPECT_EQ(table->reportLeftColumns(), 2);
    EXPECT_EQ(table->reportRightColumns(), 1);
    ASSERT_TRUE(table->footerReportRowObject());
    EXPECT_EQ(table->footerReportRowObject()->getValueForColumn("descr"), Value("Total"));
    FReportRowObject::Ptr odd;
    for (const auto& r : screen->reportTableLayoutView()->reportCollectionView()->reportObjectsArray())
        if (r->getValueForColumn("code") == Value("ZZ")) odd = r;
    ASSERT_TRUE(odd) << "the odd category's row is on the grid";
    EXPECT_EQ(odd->rowTextDictionary().at("descr"), kOddCategory);
    EXPECT_EQ(table->reportSubtitlesArray().value_or(std::vector<std::string>{}).back(),
              std::string("Consultation: ") + kOddConsultation);

    // The preview button hands the grid to the preview screen it makes by name and presents it.
    {
        std::unique_ptr<ns::Class> standIn;
        if (!ns::Class::named(FreeReportsViewController::kFilePreviewClassName))
            standIn = std::make_unique<ns::Class>(FreeReportsViewController::kFilePreviewClassName,
                                                  &ZOVViewController::staticClass(), [] {
                                                      auto made = ZOVViewController::create<PreviewStandIn>();
                                                      PreviewStandIn::last() = made;
                                                      return std::static_pointer_cast<ns::Object>(made);
                                                  });
        tap(screen->filePreviewButton());
        // With its progress indicator it is presented after a turn through a background queue.
        auto presented = [&] {
            if (screen->presentedViewController()) return screen->presentedViewController();
            auto navigation = screen->navigationController();
            return navigation ? navigation->presentedViewController() : nullptr;
        };
        EXPECT_TRUE(pumpUntil([&] { return presented() != nullptr; }, 5))
            << "the preview is presented over the screen";
        EXPECT_TRUE(std::dynamic_pointer_cast<TopContainerViewController>(presented()));
        if (auto made = PreviewStandIn::last().lock()) {
            EXPECT_EQ(made->given, screen->reportTableLayoutView()->reportCollectionView());
        } else {
            EXPECT_FALSE(standIn) << "the stand-in was made";
        }
        if (auto shown = presented()) shown->dismissViewControllerAnimated(false, nullptr);
        settle(1.0);
    }

    // A slow service: the second search and a pull while the first runs start nothing.
    central->setFault({devserver::FaultMode::Slow, 1, 1500, devserver::FaultScope::Execute});
    const std::size_t callsSlow = central->procedureCalls().size();
    screen->tapSearchViewSearchButton(nullptr);
    ASSERT_TRUE(pumpUntil([&] { return screen->isRunningReport(); }, 5));
    screen->tapSearchViewSearchButton(nullptr);
    auto refresh = screen->reportTableLayoutView()->reportCollectionView()->myRefreshControl();
    refresh->beginRefreshing();
    screen->zovRefreshControlRefreshData(*refresh);
    EXPECT_FALSE(refresh->isRefreshing()) << "the pull ends at once";
    ASSERT_TRUE(pumpUntil([&] { return !screen->isRunningReport(); }));
    settle(1.5);
    EXPECT_EQ(central->procedureCalls().size(), callsSlow + 1) << "one call reached the service";
    EXPECT_TRUE(gridHasRows());

    // Once the run ended, a pull runs the report again with the same criteria, a moment later.
    central->clearFault();
    const std::size_t callsPull = central->procedureCalls().size();
    refresh->beginRefreshing();
    screen->zovRefreshControlRefreshData(*refresh);
    EXPECT_EQ(central->procedureCalls().size(), callsPull) << "not at once";
    ASSERT_TRUE(
        pumpUntil([&] { return central->procedureCalls().size() == callsPull + 1 && !screen->isRunningReport(); }));
    EXPECT_FALSE(refresh->isRefreshing());
    EXPECT_EQ(devserver::FreeReportProcedures::criterionText(central->procedureCalls().back().argument("consultation")),
              kOddConsultation);
    EXPECT_TRUE(gridHasRows());
}

// Before any report is chosen, a pull on the empty grid runs nothing and shows no alert.
TEST_F(FreeReportsScreenTest, APullBeforeAnyReportRunsNothing) {
    ui::Device::currentDevice()->setUserInterfaceIdiom(ui::UserInterfaceIdiom::Pad);
    show("ZV", testsupport::kScreenForms[1]);
    const std::size_t calls = central->procedureCalls().size();
    auto refresh = screen->reportTableLayoutView()->reportCollectionView()->myRefreshControl();
    refresh->beginRefreshing();
    screen->zovRefreshControlRefreshData(*refresh);
    settle(2.0);
    EXPECT_TRUE(pumpUntil([&] { return !screen->isRunningReport() && !ZOVProgressHUD::HUDForView(screen->view()); }));
    EXPECT_EQ(central->procedureCalls().size(), calls);
    EXPECT_FALSE(screen->presentedViewController()) << "no alert";
    EXPECT_FALSE(refresh->isRefreshing());
}

// A cancelled run takes its indicator down and leaves the table shown before.
TEST_F(FreeReportsScreenTest, ACancelledRunTakesItsIndicatorDown) {
    ui::Device::currentDevice()->setUserInterfaceIdiom(ui::UserInterfaceIdiom::Pad);
    show("ZV", testsupport::kScreenForms[1]);
    openPanel();
    chooseSalesReport();
    central->setFault({devserver::FaultMode::Slow, 1, 3000, devserver::FaultScope::Execute});
    search();
    ASSERT_TRUE(pumpUntil([&] { return screen->isRunningReport(); }, 5));
    EXPECT_TRUE(ZOVProgressHUD::HUDForView(screen->view())) << "the indicator is up while it runs";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the request is on its way
    ns::NotificationCenter::defaultCenter().post(CANCEL_NSURLREQUEST_NOTIF);
    ASSERT_TRUE(pumpUntil([&] { return !screen->isRunningReport(); }));
    EXPECT_TRUE(pumpUntil([&] { return !ZOVProgressHUD::HUDForView(screen->view()) && !ZOVProgressHUD::isVisible(); }))
        << "no indicator stays up";
    EXPECT_FALSE(gridHasRows()) << "the empty table stays";
}

// The preview button follows the report's allows_printing and the result: a report that does not allow printing
// never enables it; one that does disables it again when its result has no row.
TEST_F(FreeReportsScreenTest, ThePreviewButtonFollowsTheReportAndItsResult) {
    ui::Device::currentDevice()->setUserInterfaceIdiom(ui::UserInterfaceIdiom::Pad);
    show("ZV", testsupport::kScreenForms[1]);
    EXPECT_FALSE(screen->filePreviewButton()->isEnabled()) << "nothing to preview before a run";
    EXPECT_EQ(screen->filePreviewImageView()->alpha(), 0);

    // The call report does not allow printing.
    openPanel();
    pick(0, 0, devserver::DemoReports::kCategory);
    pick(0, 1, devserver::DemoReports::kCriteriaReport);
    typeValue("freevalue1", Value("x"));
    search();
    ASSERT_TRUE(pumpUntil([&] { return !screen->isRunningReport() && gridHasRows(); }));
    EXPECT_EQ(screen->reportDataLabel()->text(), "What the device sent");
    EXPECT_FALSE(screen->filePreviewButton()->isEnabled());
    EXPECT_EQ(screen->filePreviewImageView()->alpha(), 0);

    // The sales report allows printing, but a least value no category reaches gives no row.
    openPanel();
    pick(0, 1, devserver::DemoReports::kSalesReport);
    const auto& list = *panel()->criteriaMutableArray();
    pick(1, std::find(list.begin(), list.end(), criterion("club")) - list.begin(), "CL01");
    typeValue("freevalue1", Value("99999999"));
    search();
    ASSERT_TRUE(pumpUntil([&] { return !screen->isRunningReport() && !gridHasRows(); }));
    settle(1.0);
    EXPECT_EQ(screen->reportDataLabel()->text(), "Sales by item category");
    EXPECT_FALSE(screen->filePreviewButton()->isEnabled()) << "no row, nothing to preview";
    EXPECT_EQ(screen->filePreviewImageView()->alpha(), 0);
    // With no preview screen in this program the button opens nothing.
    if (!ns::Class::named(FreeReportsViewController::kFilePreviewClassName)) {
        screen->didFilePreviewButtonTapped(nullptr);
        settle();
        EXPECT_FALSE(screen->presentedViewController());
    }
}

// The item criterion opens the item search as a picker on a tablet; a phone has no item search of its own, so
// there its row opens nothing.
TEST_F(FreeReportsScreenTest, TheItemCriterionOpensTheItemSearchOnATabletAndNothingOnAPhone) {
    for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
        SCOPED_TRACE(form.name);
        const bool phone = form.idiom == ui::UserInterfaceIdiom::Phone;
        show("ZV", form);
        openPanel();
        chooseSalesReport();
        auto item = criterion("item");
        ASSERT_EQ(item->pickerClass(), "Item");
        auto picker = panel()->prepareViewControllerToPuchForCriterio(item);
        if (phone) {
            EXPECT_FALSE(picker);
        } else {
            auto search = std::dynamic_pointer_cast<ItemSearchViewController>(picker);
            ASSERT_TRUE(search);
            EXPECT_TRUE(search->openedInEditViewController());
            EXPECT_EQ(search->searchItemDelegate(),
                      std::static_pointer_cast<ItemSearchViewControllerDelegate>(panel()));
        }
        // Through its row, as a person taps it.
        const auto& list = *panel()->criteriaMutableArray();
        auto navigation = panel()->navigationController();
        auto before = navigation->topViewController();
        tap(row(1, std::find(list.begin(), list.end(), item) - list.begin())->myContentView());
        settle(1.0);
        if (phone) {
            EXPECT_EQ(navigation->topViewController(), before) << "nothing opens on a phone";
        } else {
            EXPECT_TRUE(std::dynamic_pointer_cast<ItemSearchViewController>(navigation->topViewController()));
        }
    }
}

// The screen with its panel open, with a grid of fixed columns and footer, and with an empty result, in both skins
// at phone and tablet size, passes the audit.
TEST_F(FreeReportsScreenTest, PassesTheAuditWithItsPanelAGridAndAnEmptyResult) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string name = std::string(skin) + "-" + form.name + "-freereports";
            SCOPED_TRACE(name);
            show(skin, form);
            openPanel();
            chooseSalesReport();
            auto criteria = screens.shoot(name + "-criteria");
            EXPECT_TRUE(criteria.isClean()) << criteria.summary();
            search();
            ASSERT_TRUE(pumpUntil([&] { return !screen->isRunningReport() && gridHasRows(); }));
            settle(1.0);
            auto grid = screens.shoot(name + "-grid");
            EXPECT_TRUE(grid.isClean()) << grid.summary();
            openPanel();
            typeValue("freevalue1", Value("99999999"));
            search();
            ASSERT_TRUE(pumpUntil([&] { return !screen->isRunningReport() && !gridHasRows(); }));
            settle(1.0);
            auto empty = screens.shoot(name + "-empty");
            EXPECT_TRUE(empty.isClean()) << empty.summary();
        }
    }
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
