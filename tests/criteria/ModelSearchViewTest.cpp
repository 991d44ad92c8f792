// The search view on its own, in a window over a plain screen, with a delegate that records its queries: searches run
// on a background queue and are delivered on the main queue (driven with the run loop), the column fallback of the
// free text, a search's own copies of its criteria, a delivery overtaken by a later search, the synchronous mode of
// the search field, and the small rules of the field and the buttons.
#include <gtest/gtest.h>

#include <deque>

#include "ModelDataPicker/SearchClasses/SearchButton.h"
#include "ModelDataPicker/SearchClasses/SearchTextField.h"
#include "ModelDataPicker/SearchClasses/SearchTextFieldView.h"
#include "ScreenForms.h"
#include "SearchScreenTestSupport.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "criteria/CriteriaTableViewController.h"
#include "ui/EventInjector.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace searchtest;

namespace {

class ModelSearchViewTest : public testsupport::ScreenTest {
protected:
    ModelSearchViewTest() : ScreenTest("criteria") {}
    void SetUp() override {
        testsupport::useBundleFonts();
        testsupport::useBundle(ORVAN_RESOURCES_DIR);
        testsupport::selectLanguage("en");
        openWindow(testsupport::kScreenSkins[0], testsupport::kScreenForms[0]);
        host = ZOVViewController::create<ZOVViewController>();
        showInWindow(host);
        view = ui::View::create<ModelSearchView>(ui::Rect(0, 40, 375, ModelSearchView::kViewHeight));
        host->view()->addSubview(view);
        view->setModelSearchViewDelegate(delegate);
        pump();
    }
    void TearDown() override {
        // A search still held by a gate must not outlive the test's objects.
        for (auto& gate : gates) gate.open();
        runUntil([&] { return delegate->running == 0; });
        pump();
        ScreenTest::TearDown();
    }
    // Types the text into the search field and ends its editing, as a person leaving the field does.
    void enterText(const std::string& text) {
        auto field = view->searchTextField();
        ASSERT_TRUE(field);
        field->becomeFirstResponder();
        field->setText(text);
        field->resignFirstResponder();
    }
    bool delivered(std::size_t count) {
        return runUntil([&] { return delegate->deliveries.size() >= count; });
    }

    std::shared_ptr<ZOVViewController> host;
    std::shared_ptr<ModelSearchView> view;
    std::shared_ptr<RecordingSearchDelegate> delegate = std::make_shared<RecordingSearchDelegate>();
    // The gates of a test live as long as the fixture: TearDown opens them after the test body has ended.
    std::deque<Gate> gates;
    Gate& newGate() { return gates.emplace_back(); }
};

}  // namespace

TEST_F(ModelSearchViewTest, SearchesOffTheMainThreadAndDeliversOnTheMainQueue) {
    delegate->answer = [](const Query&) { return rows({"a", "b"}); };
    enterText("anna");
    view->searchButtonTapped(nullptr);
    // Nothing is delivered before the main queue runs.
    EXPECT_TRUE(delegate->deliveries.empty());
    EXPECT_EQ(delegate->progressShown, 1);
    ASSERT_TRUE(delivered(1));
    const auto queries = delegate->queriesSoFar();
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_NE(queries[0].thread, std::this_thread::get_id());
    EXPECT_EQ(queries[0].valueOf("searchBar"), "anna");
    EXPECT_EQ(delegate->deliveries[0].thread, std::this_thread::get_id());
    ASSERT_TRUE(delegate->deliveries[0].results);
    EXPECT_EQ(delegate->deliveries[0].results->size(), 2u);
    // The text stays in the field; the search-bar criterion is reset for the next search.
    EXPECT_EQ(view->searchTextField()->text(), "anna");
    EXPECT_EQ(view->searchBarCriterio()->value(), "");
    EXPECT_TRUE(view->searchBarCriterio()->valueObject().isNull());
}

TEST_F(ModelSearchViewTest, FreeTextFallsBackToTheNextColumnUntilOneFindsRecords) {
    view->setSearchBarCriterioFieldsArray({"barcode", "code", "descr"});
    delegate->answer = [](const Query& q) {
        return q.valueOf("descr") == "shoe" ? std::optional<ns::Array>(rows({"shoe"})) : std::nullopt;
    };
    enterText("shoe");
    view->searchButtonTapped(nullptr);
    ASSERT_TRUE(delivered(1));
    const auto queries = delegate->queriesSoFar();
    ASSERT_EQ(queries.size(), 3u);
    const char* order[] = {"barcode", "code", "descr"};
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_EQ(queries[i].criteria.size(), 1u);
        EXPECT_EQ(queries[i].criteria[0].column, order[i]);
        EXPECT_EQ(queries[i].criteria[0].value, "shoe");
    }
    pump();
    ASSERT_EQ(delegate->deliveries.size(), 1u);
    EXPECT_EQ(delegate->deliveries[0].results->size(), 1u);
    EXPECT_EQ(view->searchBarCriterio()->columnName(), "barcode");
}

TEST_F(ModelSearchViewTest, AnEmptyResultIsDeliveredWithoutFallbackForOneColumnOrBlankText) {
    struct Case {
        const char* what;
        std::vector<std::string> columns;
        const char* text;
    };
    const Case cases[] = {
        {"one column", {"descr"}, "shoe"},
        {"blank text", {"barcode", "code", "descr"}, "   "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        delegate->queries.clear();
        delegate->deliveries.clear();
        view->setSearchBarCriterioFieldsArray(c.columns);
        view->searchBarCriterio()->setColumnName(c.columns.front());
        delegate->answer = [](const Query&) { return ns::Array(); };
        enterText(c.text);
        view->searchButtonTapped(nullptr);
        ASSERT_TRUE(delivered(1));
        pump();
        EXPECT_EQ(delegate->queriesSoFar().size(), 1u);
        ASSERT_EQ(delegate->deliveries.size(), 1u);
        EXPECT_TRUE(delegate->deliveries[0].results && delegate->deliveries[0].results->empty());
    }
}

// The user may go on typing while a search runs: the search keeps the text it started with, and its column
// fallback works on its own copy, never on the view's criterion.
TEST_F(ModelSearchViewTest, ASearchWorksOnItsOwnCopyOfTheSearchBarCriterion) {
    view->setSearchBarCriterioFieldsArray({"barcode", "code"});
    Gate& atCode = newGate();
    std::atomic<bool> onCode{false};
    delegate->answer = [&](const Query& q) -> std::optional<ns::Array> {
        if (q.criteria.front().column == "barcode") return ns::Array();
        onCode = true;
        atCode.wait();
        return rows({"found"});
    };
    enterText("first");
    view->searchButtonTapped(nullptr);
    ASSERT_TRUE(runUntil([&] { return onCode.load(); }));
    // While the query runs on its second column, the view's criterion is untouched...
    EXPECT_EQ(view->searchBarCriterio()->columnName(), "barcode");
    EXPECT_EQ(view->searchBarCriterio()->value(), "first");
    // ...and the user's new text does not reach the running search.
    enterText("second");
    atCode.open();
    ASSERT_TRUE(delivered(1));
    const auto queries = delegate->queriesSoFar();
    ASSERT_EQ(queries.size(), 2u);
    EXPECT_EQ(queries[1].criteria.front().column, "code");
    EXPECT_EQ(queries[1].criteria.front().value, "first");
}

// The same for the criteria chosen on the panel: a change made while the query runs waits for the next search.
TEST_F(ModelSearchViewTest, ASearchWorksOnItsOwnCopyOfThePanelsCriteria) {
    auto city = Criterio::initWithModelName("Customer", "city");
    city->setValueObject(ns::Value("Athens"));
    view->setCriteriaForModelSearch({city});
    Gate& running = newGate();
    std::atomic<bool> started{false};
    std::string seen;
    delegate->answer = [&](const Query& q) -> std::optional<ns::Array> {
        started = true;
        running.wait();
        for (const auto& c : q.objects)
            if (c->columnName() == "city") seen = c->value();
        return rows({"found"});
    };
    view->searchButtonTapped(view->criteriaViewController()->searchButton());
    ASSERT_TRUE(runUntil([&] { return started.load(); }));
    ASSERT_EQ(view->criteriaViewController()->getSelectedCriteria().size(), 1u);
    view->criteriaViewController()->getSelectedCriteria().front()->setValueObject(ns::Value("Patras"));
    running.open();
    ASSERT_TRUE(delivered(1));
    EXPECT_EQ(seen, "Athens");
}

TEST_F(ModelSearchViewTest, ADeliveryOlderThanALaterSearchIsDropped) {
    Gate& slow = newGate();
    std::atomic<bool> slowStarted{false};
    std::atomic<bool> slowReturned{false};
    delegate->answer = [&](const Query& q) -> std::optional<ns::Array> {
        if (q.valueOf("searchBar") == "old") {
            slowStarted = true;
            slow.wait();
            slowReturned = true;
            return rows({"old result"});
        }
        return rows({"new result"});
    };
    enterText("old");
    view->searchButtonTapped(nullptr);
    ASSERT_TRUE(runUntil([&] { return slowStarted.load(); }));
    enterText("new");
    view->searchButtonTapped(nullptr);
    ASSERT_TRUE(delivered(1));
    slow.open();
    ASSERT_TRUE(runUntil([&] { return slowReturned.load(); }));
    // The old search's answer is handed to the main queue right after its query returned: give it the time.
    EXPECT_FALSE(runUntil([&] { return delegate->deliveries.size() > 1; }, 0.5));
    ASSERT_EQ(delegate->deliveries.size(), 1u);
    ASSERT_TRUE(delegate->deliveries[0].results);
    EXPECT_EQ(delegate->deliveries[0].results->front(), ns::Value("new result"));
}

TEST_F(ModelSearchViewTest, ReturnWithBlankTextStartsNoSearchAndKeepsTheKeyboard) {
    auto field = view->searchTextField();
    field->becomeFirstResponder();
    ui::EventInjector::typeText("  ");
    ui::EventInjector::typeText("\n");
    pump();
    EXPECT_TRUE(delegate->queriesSoFar().empty());
    EXPECT_TRUE(field->isFirstResponder());
}

TEST_F(ModelSearchViewTest, SynchronousModeSearchesOnTheMainThreadWithoutProgressAndKeepsTheFocus) {
    view->setShouldDisableAsyncExecutionFromSearchTextField(true);
    delegate->answer = [](const Query&) { return rows({"x"}); };
    auto field = view->searchTextField();
    field->becomeFirstResponder();
    ui::EventInjector::typeText("anna");
    ui::EventInjector::typeText("\n");
    // Delivered at once, before any turn of the main queue.
    ASSERT_EQ(delegate->deliveries.size(), 1u);
    EXPECT_EQ(delegate->queriesSoFar().front().thread, std::this_thread::get_id());
    EXPECT_EQ(delegate->queriesSoFar().front().valueOf("searchBar"), "anna");
    EXPECT_EQ(delegate->progressShown, 0);
    EXPECT_TRUE(field->isFirstResponder());
    // A search from the criteria panel's button still runs in the background.
    view->didCriteriaSearchButtonTapped(view->criteriaViewController()->searchButton());
    EXPECT_EQ(delegate->deliveries.size(), 1u);
    EXPECT_EQ(delegate->progressShown, 1);
    ASSERT_TRUE(delivered(2));
}

TEST_F(ModelSearchViewTest, TheChangedMarkIsReportedOnceBeforeTheNextSearch) {
    delegate->answer = [](const Query&) { return rows({"x"}); };
    enterText("anna");
    EXPECT_TRUE(view->hasChangedCriteria());
    view->searchButtonTapped(nullptr);
    ASSERT_TRUE(delivered(1));
    EXPECT_EQ(delegate->changedReports.load(), 1);
    EXPECT_FALSE(view->hasChangedCriteria());
    view->searchButtonTapped(nullptr);
    ASSERT_TRUE(delivered(2));
    EXPECT_EQ(delegate->changedReports.load(), 1);
}

TEST_F(ModelSearchViewTest, AnEmptyCriteriaListRemovesTheShowCriteriaButtonForGood) {
    ASSERT_TRUE(view->showCriteriaButton());
    view->setCriteriaForModelSearch({});
    EXPECT_FALSE(view->showCriteriaButton());
    view->setCriteriaForModelSearch({Criterio::initWithModelName("Customer", "fname")});
    EXPECT_FALSE(view->showCriteriaButton());
}

TEST_F(ModelSearchViewTest, ListViewTypesBelowOneOrUnchangedAreOnlyStored) {
    for (std::int64_t type : {0, -3}) {
        view->setSearchListViewType(type);
        EXPECT_EQ(view->searchListViewType(), type);
        EXPECT_FALSE(view->hasSearchTextFieldView());
        EXPECT_TRUE(view->searchTextField());
    }
    view->setSearchListViewType(3);
    EXPECT_FALSE(view->searchTextField());
    EXPECT_FALSE(view->searchButtonSmall());
    EXPECT_TRUE(view->showCriteriaButton());
    EXPECT_FALSE(view->hasSearchTextFieldView());
}

TEST_F(ModelSearchViewTest, PercentShortcutOnlyExtendsTextThatIsThere) {
    auto field = view->searchTextField();
    view->addCharacterToSearchTextField();
    EXPECT_EQ(field->text(), "");
    field->setText("ann");
    view->addCharacterToSearchTextField();
    EXPECT_EQ(field->text(), "ann%");
}

TEST_F(ModelSearchViewTest, TheSmallSearchButtonFollowsTheText) {
    auto small = view->searchButtonSmall();
    auto field = view->searchTextField();
    EXPECT_FALSE(small->isEnabled());
    field->becomeFirstResponder();
    ui::EventInjector::typeText("a");
    EXPECT_TRUE(small->isEnabled());
    ui::EventInjector::deleteBackward();
    EXPECT_FALSE(small->isEnabled());
    view->setShouldSearchWithEmptyCriteria(true);
    EXPECT_TRUE(small->isEnabled());
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
