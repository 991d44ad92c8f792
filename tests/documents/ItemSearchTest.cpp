// The item search of the documents, driven as a person would: typed and scanned codes that find one item hand it
// over at once (a quote in an item code is data), several open the results list, none sounds the error with its
// alert; a search the database cannot run is shown and logged; the keyboard rule of the search columns; the editing
// mode's chosen list with its limit and its hand-over on going back; the scanner opened from the scan button,
// paused while the no-records alert is up; the filter-only list type; and the screens in both skins and forms.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ItemScanTestSupport.h"
#include "ModelDataPicker/SearchClasses/SearchTableView.h"
#include "ModelDataPicker/SearchClasses/SearchTextField.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVAlertViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "criteria/ModelSearchView.h"
#include "documents/BarcodeScannerViewController.h"
#include "documents/ItemSearchResultsViewController.h"
#include "documents/ItemSearchViewController.h"
#include "documents/ItemSearchViewControllerDelegate.h"
#include "ns/Log.h"
#include "ns/RunLoop.h"
#include "records/Dt.h"
#include "records/Item.h"
#include "records/RecordValues.h"
#include "ui/Keyboard.h"
#include "ui/TableViewCell.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace itemscantest;

namespace {

struct RecordingSearchDelegate : ItemSearchViewControllerDelegate {
    std::vector<std::vector<std::string>> handed;
    std::vector<bool> scannerNotices;
    void itemSearchViewControllerDidCloseSearchWithSelectedItems(ItemSearchViewController&,
                                                                 const std::vector<std::shared_ptr<Item>>& items) override {
        std::vector<std::string> codes;
        for (const auto& item : items) codes.push_back(textOf(item->code()));
        handed.push_back(codes);
    }
    void itemSearchViewControllerDidPresentBarcodeScanner(ItemSearchViewController&, bool presenting) override {
        scannerNotices.push_back(presenting);
    }
};

// The search screen, counting the searches it has finished.
class CountingSearch : public ItemSearchViewController {
public:
    std::atomic<int> finished{0};
    void didSearchResultsTableViewFinishReloadFromSender(const std::shared_ptr<ZOVTextField>& sender) override {
        ItemSearchViewController::didSearchResultsTableViewFinishReloadFromSender(sender);
        ++finished;
    }
};

class ItemSearchTest : public ItemScanTest {
protected:
    void SetUp() override {
        ItemScanTest::SetUp();
        useAppSettings({{ns::Value("cameraStatus"), ns::Value(1)}});
        rawExecute("INSERT INTO document (code, descr, type_group) VALUES ('SAL', 'Sale', 2)");
        header = std::make_shared<DtTemp>();
        header->initWithDefaultValues();
        header->setDoccode(ns::Value("SAL"));
    }
    void TearDown() override {
        search.reset();
        ItemScanTest::TearDown();
    }
    // The embedded search filling a host screen, in a window of the skin and form.
    void openEmbedded(bool phone = false, const char* skin = testsupport::kScreenSkins[0], bool withDocument = true) {
        screens.openWindow(skin, testsupport::kScreenForms[phone ? 0 : 1]);
        host = ZOVViewController::create<ZOVViewController>();
        search = ZOVViewController::newFromXib<CountingSearch>();
        search->setSearchItemDelegate(delegate);
        if (withDocument) search->setDt(header);
        host->loadViewIfNeeded();
        host->setChildViewController(search, host->view());
        screens.showInWindow(host);
        settle();
    }
    // The editing-mode search pushed onto a navigation stack.
    void openEditing(bool phone = false, const char* skin = testsupport::kScreenSkins[0]) {
        screens.openWindow(skin, testsupport::kScreenForms[phone ? 0 : 1]);
        search = ZOVViewController::newFromXib<CountingSearch>();
        search->setOpenedInEditViewController(true);
        search->setSearchItemDelegate(delegate);
        auto nav = ZOVNavigationController::createWithRoot(ZOVViewController::create<ZOVViewController>());
        screens.showInWindow(nav);
        nav->pushViewController(search, false);
        settle();
    }
    std::shared_ptr<SearchBarTextField> field() { return search->searchView()->searchTextField(); }
    // Types the text into the search field and presses Return; waits for a search that runs in the background.
    void typeAndSearch(const std::string& text) {
        auto f = field();
        ASSERT_TRUE(f);
        const int before = counting()->finished;
        tap(f);
        type(text);
        type("\n");
        waitForSearch(before);
    }
    // Until the search started after `before` searches has finished (it may run in the background).
    void waitForSearch(int before) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end && counting()->finished <= before) {
            // The query runs on a real thread; the table's reload animates on the test's clock.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            ui::EventInjector::wait(0.05);
            screens.pump();
        }
        settle();
    }
    CountingSearch* counting() { return static_cast<CountingSearch*>(search.get()); }
    std::shared_ptr<ItemSearchResultsViewController> resultsList() {
        auto container = std::dynamic_pointer_cast<TopContainerViewController>(presented());
        if (!container) return nullptr;
        return std::dynamic_pointer_cast<ItemSearchResultsViewController>(container->containerZOVViewController());
    }
    // The search's alerts are the skinned alert screen.
    std::shared_ptr<ZOVAlertViewController> searchAlert() const {
        return std::dynamic_pointer_cast<ZOVAlertViewController>(presented());
    }
    std::string alertText(bool title = false) const {
        auto alert = searchAlert();
        auto label = alert ? (title ? alert->titleLabel() : alert->messageLabel()) : nullptr;
        return label ? label->text() : std::string();
    }
    void dismissAlert() {
        auto alert = searchAlert();
        ASSERT_TRUE(alert);
        alert->actionButtonDidTapped(alert->firstActionButton());
        settle();
    }

    std::shared_ptr<RecordingSearchDelegate> delegate = std::make_shared<RecordingSearchDelegate>();
    std::shared_ptr<Dt> header;
    std::shared_ptr<ZOVViewController> host;
    std::shared_ptr<ItemSearchViewController> search;
};

}  // namespace

TEST_F(ItemSearchTest, ATextThatFindsOneItemHandsItOverAtOnce) {
    openEmbedded();
    ASSERT_FALSE(search->searchResultsTableView()) << "no results table in embedded mode";
    ASSERT_TRUE(search->searchView()->helpButton()) << "the scan button";
    struct Case {
        const char* typed;
        const char* item;
    };
    const Case cases[] = {
        {"5201000000100", "A100"},
        {"5201000000999", "O'NEIL-1"},   // by barcode
        {"O'NEIL", "O'NEIL-1"},          // by code: the quote is searched as a character
        {"gift box", "A102"},            // by description
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        delegate->handed.clear();
        typeAndSearch(c.typed);
        ASSERT_EQ(delegate->handed.size(), 1u);
        EXPECT_EQ(delegate->handed[0], std::vector<std::string>{c.item});
        EXPECT_EQ(field()->text(), "") << "the field is emptied";
        EXPECT_FALSE(presented()) << "no list, no alert";
    }
    EXPECT_EQ(apptest::rawScalar("SELECT count(*) FROM item"), 5) << "the quote changed no statement";
}

TEST_F(ItemSearchTest, SeveralItemsOpenTheResultsListAndTheChosenOnesAreHandedOver) {
    openEmbedded();
    typeAndSearch("A10");
    EXPECT_TRUE(delegate->handed.empty());
    auto list = resultsList();
    ASSERT_TRUE(list) << "three items by code";
    EXPECT_EQ(list->modelResultsMutableArray().size(), 3u);
    EXPECT_EQ(list->availableItemsDataLabel()->text(), "3");
    EXPECT_EQ(list->selectedItemsDataLabel()->text(), "0");
    EXPECT_FALSE(list->isDoneButtonVisible());
    EXPECT_FALSE(list->selectedItemsButton()->isEnabled());
    auto table = list->modelDataTableView();
    tap(table->cellForRowAtIndexPath(ns::IndexPath::forRow(0, 0)));
    tap(table->cellForRowAtIndexPath(ns::IndexPath::forRow(2, 0)));
    EXPECT_EQ(list->selectedItemsDataLabel()->text(), "2");
    EXPECT_TRUE(list->selectedItemsButton()->isEnabled());
    EXPECT_TRUE(list->isDoneButtonVisible());
    tap(list->doneButton());
    settle();
    ASSERT_EQ(delegate->handed.size(), 1u);
    EXPECT_EQ(delegate->handed[0].size(), 2u);
    EXPECT_FALSE(presented()) << "the list is closed";
    EXPECT_TRUE(search->searchResultsMutableArray().empty());
}

TEST_F(ItemSearchTest, NothingFoundSoundsTheErrorWithItsAlert) {
    openEmbedded();
    typeAndSearch("no such thing");
    EXPECT_TRUE(delegate->handed.empty());
    ASSERT_TRUE(searchAlert());
    EXPECT_EQ(alertText(), "Nothing was found.");
    EXPECT_TRUE(search->isPlayerRunning());
    dismissAlert();
    EXPECT_FALSE(search->isPlayerRunning());
}

TEST_F(ItemSearchTest, ASearchTheDatabaseCannotRunIsShownAndLogged) {
    openEmbedded();
    std::vector<std::string> logged;
    ns::Log::setSink([&](std::string_view line) { logged.emplace_back(line); });
    rawExecute("DROP TABLE item_barcode");
    typeAndSearch("5201000000100");
    ns::Log::setSink({});
    EXPECT_TRUE(delegate->handed.empty());
    ASSERT_TRUE(searchAlert()) << "the failure is reported";
    EXPECT_NE(alertText(), "Nothing was found.") << "not passed off as an empty search";
    EXPECT_NE(alertText().find("item_barcode"), std::string::npos) << alertText();
    const bool wasLogged = std::any_of(logged.begin(), logged.end(), [](const std::string& l) {
        return l.find("Item search failed") != std::string::npos;
    });
    EXPECT_TRUE(wasLogged);
    dismissAlert();
    EXPECT_FALSE(presented()) << "one alert only";
}

TEST_F(ItemSearchTest, WithoutADocumentAHardwareKeyboardSearchesBarcodesOnly) {
    openEmbedded(false, testsupport::kScreenSkins[0], false);
    EXPECT_EQ(search->searchView()->searchBarCriterioFieldsArray(), (std::vector<std::string>{"searchBar"}));
    search->didShowKeyboard();
    EXPECT_EQ(search->searchView()->searchBarCriterioFieldsArray(),
              (std::vector<std::string>{"barcode", "code", "descr"}));
    search->didHideKeyboard();
    EXPECT_EQ(search->searchView()->searchBarCriterioFieldsArray(), std::vector<std::string>{"barcode"});
    typeAndSearch("B200");
    EXPECT_TRUE(delegate->handed.empty()) << "a code is not a barcode";
    ASSERT_TRUE(searchAlert());
    dismissAlert();
    EXPECT_EQ(search->searchView()->searchBarCriterioFieldsArray(),
              (std::vector<std::string>{"barcode", "code", "descr"}))
        << "closing the alert brings the on-screen keyboard's columns back";
}

TEST_F(ItemSearchTest, EditingModeKeepsAChosenListWithinItsLimitAndHandsItOverOnBack) {
    openEditing();
    ASSERT_TRUE(search->searchResultsTableView());
    typeAndSearch("5201000000100");
    typeAndSearch("5201000000100");
    EXPECT_EQ(search->selectedItemsMutableArray().size(), 1u) << "the same item once";
    EXPECT_EQ(search->searchResultsTableView()->numberOfRowsInSection(0), 1);
    EXPECT_TRUE(delegate->handed.empty()) << "nothing handed over before going back";

    search->setNumberOfItemsToSelect(1);
    typeAndSearch("B200");
    ASSERT_TRUE(searchAlert());
    EXPECT_EQ(alertText(true), "No more items");
    dismissAlert();
    EXPECT_EQ(search->selectedItemsMutableArray().size(), 1u);

    search->didBackButtonTapped(nullptr);
    ASSERT_EQ(delegate->handed.size(), 1u);
    EXPECT_EQ(delegate->handed[0], std::vector<std::string>{"A100"});
    EXPECT_EQ(search->selectedItemsMutableArray().size(), 1u) << "editing mode keeps its list";

    search->setSelectedItemsMutableArray({});
    search->didBackButtonTapped(nullptr);
    ASSERT_EQ(delegate->handed.size(), 2u);
    EXPECT_TRUE(delegate->handed[1].empty()) << "an empty list is handed over too";
}

TEST_F(ItemSearchTest, TheScannerSearchesScannedCodesAndRestsWhileTheAlertIsUp) {
    openEmbedded();
    tap(search->searchView()->helpButton());
    auto scanner = search->barcodeScannerVC();
    ASSERT_TRUE(scanner);
    EXPECT_TRUE(search->isPresentingBarcodeScanner());
    EXPECT_EQ(delegate->scannerNotices, std::vector<bool>{true});
    if (scanner->sessionQueue()) ns::dispatchSync(scanner->sessionQueue(), [] {});
    search->searchViewDidHelpButtonTapped(nullptr);
    EXPECT_EQ(search->barcodeScannerVC(), scanner) << "no second scanner";
    EXPECT_EQ(delegate->scannerNotices, (std::vector<bool>{true, true}));

    ui::CodeSource::show({code("5201000000999")});
    settle();
    ASSERT_EQ(delegate->handed.size(), 1u);
    EXPECT_EQ(delegate->handed[0], std::vector<std::string>{"O'NEIL-1"});

    advance(2.0);
    ui::CodeSource::show({code("0000000000000")});
    settle();
    ASSERT_TRUE(searchAlert()) << "nothing found";
    EXPECT_FALSE(scanner->shouldEnableConnection()) << "paused while the alert is up";
    advance(5);
    ui::CodeSource::show({code("5201000000100")});
    settle();
    EXPECT_EQ(delegate->handed.size(), 1u);
    dismissAlert();
    EXPECT_TRUE(scanner->shouldEnableConnection());
    ui::CodeSource::show({code("5201000000100")});
    settle();
    EXPECT_EQ(delegate->handed.size(), 1u) << "resumes 2.0 seconds after the alert";
    advance(2.0);
    ui::CodeSource::show({code("5201000000100")});
    settle();
    ASSERT_EQ(delegate->handed.size(), 2u);

    search->barcodeScannerViewControllerDidCloseButtonTapped(scanner.get(), nullptr);
    settle();
    EXPECT_FALSE(search->isPresentingBarcodeScanner());
    EXPECT_FALSE(scanner->parentViewController());
    EXPECT_EQ(delegate->scannerNotices.back(), false);
}

TEST_F(ItemSearchTest, AFilterOnlyListHasNoCriteriaAndNoScanButton) {
    screens.openWindow(testsupport::kScreenSkins[0], testsupport::kScreenForms[1]);
    host = ZOVViewController::create<ZOVViewController>();
    search = ZOVViewController::newFromXib<ItemSearchViewController>();
    search->loadViewIfNeeded();
    search->setToModelSearchListViewType(ItemSearchViewController::kListTypeFilterOnly);
    host->loadViewIfNeeded();
    host->setChildViewController(search, host->view());
    screens.showInWindow(host);
    settle();
    EXPECT_FALSE(search->searchView()->helpButton());
    EXPECT_TRUE(search->searchView()->criteriaViewController()->criteriaMutableArray()->empty());
}

TEST_F(ItemSearchTest, SearchListAndScannerInBothSkinsOnAPhoneAndATablet) {
    // A store's own item-type colour reads on one skin's rows or the other's, never on both: the pictures show
    // the skins' own colours.
    rawExecute("UPDATE itemtype SET rgb = NULL");
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const bool phone = form.idiom == ui::UserInterfaceIdiom::Phone;
            const std::string name = std::string(skin) + "-" + form.name;
            SCOPED_TRACE(name);
            openEditing(phone, skin);
            typeAndSearch("5201000000100");
            typeAndSearch("5201000000999");
            auto report = screens.shoot(name + "-item-search-editing");
            EXPECT_TRUE(report.isClean()) << report.summary();
            typeAndSearch("A10");
            auto list = resultsList();
            ASSERT_TRUE(list);
            tap(list->modelDataTableView()->cellForRowAtIndexPath(ns::IndexPath::forRow(1, 0)));
            settle();
            report = screens.shoot(name + "-item-search-results");
            EXPECT_TRUE(report.isClean()) << report.summary();
            list->didCloseButtonTapped(nullptr);
            settle();
            tap(search->searchView()->helpButton());
            settle();
            report = screens.shoot(name + "-item-search-scanner");
            EXPECT_TRUE(report.isClean()) << report.summary();
        }
    }
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
