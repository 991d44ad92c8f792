// The results table screen on its shared nib, with rows that show the text of their result: the splash picture and
// the no-results message for an empty search (and the error sound instead when the screen has no table), the reload
// kept back while the error alert is open, the scroll after a reload, the table asking only for the rows it shows,
// clearing, one blur at a time, and the footer's action views.
#include <gtest/gtest.h>

#include <set>

#include "Categories/UIViewBlurHelper.h"
#include "ModelDataPicker/SearchClasses/SearchButton.h"
#include "ModelDataPicker/SearchClasses/SearchTableView.h"
#include "ModelDataPicker/SearchClasses/SearchTextField.h"
#include "ScreenForms.h"
#include "SearchScreenTestSupport.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVAlertViewController.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVView.h"
#include "criteria/ModelSearchTableViewCell.h"
#include "criteria/ModelSearchTableViewController.h"
#include "criteria/ModelTableViewCellActionView.h"
#include "ns/Clock.h"
#include "ui/EventInjector.h"
#include "ui/GestureRecognizer.h"
#include "ui/Nib.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace searchtest;

namespace {

// The registration and the lookup in tableViewCellNibToRegister both use this constant, so the
// name the screen asks for is the one that was registered.
constexpr const char* kRowNib = "CriteriaTestResultRow";

// A result row that shows its result's text.
class ResultRow : public ModelSearchTableViewCell {
public:
    using ModelSearchTableViewCell::ModelSearchTableViewCell;
    // The first call builds the label and later calls only change its text, so a cell updated many
    // times still holds one label. A result that is not a string sets an empty text, which also
    // wipes what the cell showed before.
    void updateUI() override {
        if (!m_label) {
            m_label = ui::View::create<ZOVLabel>(ui::Rect(16, 10, 300, 30));
            contentView()->addSubview(m_label);
        }
        m_label->setText(modelObject().isString() ? modelObject().string() : "");
    }

private:
    std::shared_ptr<ZOVLabel> m_label;
};

// The registration runs as the initializer of a namespace-scope constant, and the lambda returns
// true only to give that constant a value. The factory builds a new cell on each call, so two
// instantiations of the nib do not share a view.
const bool kRowNibRegistered = [] {
    ui::Nib::registerNib(kRowNib, [](const std::shared_ptr<ns::Object>&) -> std::vector<std::shared_ptr<ns::Object>> {
        return {ui::View::create<ResultRow>(ui::Rect(0, 0, 320, 120))};
    });
    return true;
}();

// A results screen whose query the test sets; it counts the rows the table asked for.
class ResultsScreen : public ModelSearchTableViewController {
public:
    // Must be set before a search starts. While it is unset the search answers nullopt, because
    // calling an empty std::function would throw.
    std::function<std::optional<ns::Array>()> query;
    // A set, so a row asked for twice counts once and the last element is the highest row. It is
    // not cleared between searches on the same screen.
    std::set<std::int64_t> rowsAsked;
    int delivered{0};
    int finished{0};
    bool withoutTable{false};

    void viewDidLoad() override {
        // The flag has to be set before the view loads, since it is read only here. The table is
        // taken out before the base runs its own viewDidLoad, so the base already finds the screen
        // without one. Both steps are needed: the first takes the table out of the view tree, the
        // second drops the screen's own reference.
        if (withoutTable) {
            if (auto table = searchResultsTableView()) table->removeFromSuperview();
            setSearchResultsTableView(nullptr);
        }
        ModelSearchTableViewController::viewDidLoad();
    }
    std::optional<ns::Array> executeSystemQueryOrProcedureForCriteria(const Criteria&, ns::Error*) override {
        return query ? query() : std::nullopt;
    }
    std::shared_ptr<ui::Nib> tableViewCellNibToRegister() override {
        (void)kRowNibRegistered;
        return ui::Nib::nibWithName(kRowNib);
    }
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override {
        rowsAsked.insert(indexPath.row);
        return ModelSearchTableViewController::tableViewCellForRowAtIndexPath(table, indexPath);
    }
    void searchViewCompletedSearchWithResultsFromSender(const std::shared_ptr<ZOVTextField>& sender,
                                                        bool reload) override {
        // The count rises before the base handles the results. A test that waits for it therefore
        // still has to settle before it looks at the table, the splash or an alert.
        ++delivered;
        ModelSearchTableViewController::searchViewCompletedSearchWithResultsFromSender(sender, reload);
    }
    // Counts the reloads that ran to their end; a reload that is kept back leaves it unchanged.
    void didSearchResultsTableViewFinishReloadFromSender(const std::shared_ptr<ZOVTextField>&) override { ++finished; }
};

// The texts count from 1 while rows count from 0: numbered(30) ends with "Result 30" in row 29.
ns::Array numbered(int count) {
    ns::Array a;
    for (int i = 0; i < count; ++i) a.push_back(ns::Value("Result " + std::to_string(i + 1)));
    return a;
}

class ModelSearchTableViewControllerTest : public testsupport::ScreenTest {
protected:
    ModelSearchTableViewControllerTest() : ScreenTest("criteria") {}
    // No window or screen is made here. Skin, form and footer differ between tests, so a test has
    // to call show before it touches the screen, which is null until then.
    void SetUp() override {
        testsupport::useBundleFonts();
        testsupport::useBundle(ORVAN_RESOURCES_DIR);
        testsupport::selectLanguage("en");
        useClock(clock);
    }
    // Lets the transitions, fades and timers of the next second finish.
    void settle() {
        ui::EventInjector::wait(1.0);
        pump();
        window->layoutIfNeeded();
        pump();
    }
    void TearDown() override {
        // The HUD is reached through static calls and not through the screen, so one left open by
        // a test could reach into the next.
        ZOVProgressHUD::dismiss();
        ScreenTest::TearDown();
    }
    // The order matters: withoutTable is read while the view loads, so it is set between creation
    // and loading. The footer buttons are added after the view has its final size and before the
    // screen appears, because a footer without buttons is removed at the first appearance. Calling
    // it again replaces the screen with a new one.
    void show(const char* skin, const testsupport::ScreenForm& form, bool withoutTable = false,
              const std::vector<std::string>& footerKeys = {}) {
        openWindow(skin, form);
        screen = ZOVViewController::newFromXib<ResultsScreen>();
        screen->withoutTable = withoutTable;
        screen->loadViewIfNeeded();
        screen->view()->setFrame(ui::Rect({0, 0}, form.size));
        screen->view()->layoutIfNeeded();
        if (!footerKeys.empty()) screen->addButtonsToFooterViewFromStringArray(footerKeys);
        showInWindow(screen);
    }
    // A search from the search field with the text, run to its end.
    void search(const std::string& text, std::function<std::optional<ns::Array>()> query) {
        // The query is in place before anything can start a search. Giving up the focus ends the
        // editing, which is what carries the field's text into the search criterion.
        screen->query = std::move(query);
        auto field = screen->searchView()->searchTextField();
        field->becomeFirstResponder();
        field->setText(text);
        field->resignFirstResponder();
        // Taken just before the tap, so a second search waits for its own delivery: after one
        // search the count is 1, and the wait ends at 2. If the wait fails, ASSERT_TRUE leaves
        // only this helper and the calling test goes on.
        const int before = screen->delivered;
        screen->searchView()->searchButtonTapped(nullptr);
        ASSERT_TRUE(runUntil([&] { return screen->delivered > before; }));
        // Two rounds, so that an animation or timer begun during the first still has time to
        // finish in the second.
        settle();
        settle();
    }
    // Goes through the table, so it cannot be used on a screen shown with withoutTable.
    std::shared_ptr<ZOVLabel> noResultsLabel() { return screen->searchResultsTableView()->noResultsLabel(); }

    std::shared_ptr<ResultsScreen> screen;
    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
};

}  // namespace

TEST_F(ModelSearchTableViewControllerTest, NoResultsShowTheSplashAndTheMessageWithoutSound) {
    show(testsupport::kScreenSkins[0], testsupport::kScreenForms[0]);
    search("nobody", [] { return ns::Array(); });
    EXPECT_EQ(screen->tableViewRowCount(), 0);
    EXPECT_EQ(screen->splashImageView()->alpha(), 1);
    EXPECT_EQ(noResultsLabel()->alpha(), 1);
    // With a table present the message stands in the table, so neither the player nor an alert is
    // started.
    EXPECT_FALSE(screen->isPlayerRunning());
    EXPECT_FALSE(screen->presentedViewController());
    EXPECT_FALSE(ZOVProgressHUD::HUDForView(screen->view()));
    // Rows hide them again.
    search("anna", [] { return numbered(3); });
    EXPECT_EQ(screen->tableViewRowCount(), 3);
    EXPECT_EQ(screen->splashImageView()->alpha(), 0);
    EXPECT_EQ(noResultsLabel()->alpha(), 0);
}

TEST_F(ModelSearchTableViewControllerTest, WithoutATableNoResultsSoundOnceWithTheAlert) {
    show(testsupport::kScreenSkins[0], testsupport::kScreenForms[0], /*withoutTable=*/true);
    ASSERT_FALSE(screen->searchResultsTableView());
    search("nobody", [] { return ns::Array(); });
    ASSERT_TRUE(screen->presentedViewController());
    auto alert = std::dynamic_pointer_cast<ZOVAlertViewController>(screen->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_TRUE(screen->isPlayerRunning());
    ASSERT_TRUE(screen->audioPlayer());
    // The quarter-second buzz has played out; the sounding state lasts until the alert is closed.
    EXPECT_FALSE(screen->audioPlayer()->isPlaying());
    // A second empty search while the alert is open: still one alert and one sound.
    auto player = screen->audioPlayer();
    // Sets the count directly instead of typing and tapping beneath the open alert. The checks
    // after it compare pointers, so a new alert or player would be noticed even if it looked the
    // same.
    screen->setTableViewRowCount(0);
    settle();
    EXPECT_EQ(screen->presentedViewController(), alert);
    EXPECT_EQ(screen->audioPlayer(), player);
    EXPECT_FALSE(ZOVProgressHUD::isVisible());
}

TEST_F(ModelSearchTableViewControllerTest, ResultsWhileTheErrorAlertIsOpenAreCountedButNotShown) {
    show(testsupport::kScreenSkins[0], testsupport::kScreenForms[0]);
    // Opens the alert first, so the results arrive while the screen is already in its sounding
    // state.
    screen->showMessageAndPlayErrorSound();
    pump();
    ASSERT_TRUE(screen->isPlayerRunning());
    screen->query = [] { return numbered(4); };
    screen->searchView()->didCriteriaSearchButtonTapped(nullptr);
    ASSERT_TRUE(runUntil([&] { return screen->delivered == 1; }));
    settle();
    // Two counts are compared: the screen has taken over the 4 results, while the table still
    // reports 0 rows because its reload never ran.
    EXPECT_EQ(screen->tableViewRowCount(), 4);
    EXPECT_EQ(screen->finished, 0);
    EXPECT_EQ(screen->searchResultsTableView()->numberOfRowsInSection(0), 0);
}

TEST_F(ModelSearchTableViewControllerTest, TheTableAsksOnlyForTheRowsItShows) {
    show(testsupport::kScreenSkins[0], testsupport::kScreenForms[0]);
    search("many", [] { return numbered(5000); });
    ASSERT_EQ(screen->tableViewRowCount(), 5000);
    // Also guards the rbegin below, which must not be dereferenced on an empty set.
    ASSERT_FALSE(screen->rowsAsked.empty());
    // A phone shows five or six rows of 120 points under the search bar.
    EXPECT_LE(screen->rowsAsked.size(), 8u);
    // Rows 0 to 7 pass. This looks at the highest row, so a single request for row 4999 would fail
    // here even though the set stayed small.
    EXPECT_LT(*screen->rowsAsked.rbegin(), 8);
}

TEST_F(ModelSearchTableViewControllerTest, TheTableScrollsAfterAReloadAsAsked) {
    show(testsupport::kScreenSkins[0], testsupport::kScreenForms[0]);
    auto table = screen->searchResultsTableView();
    // Set before the search, because the direction is applied after the reload that the search
    // causes.
    screen->setResultScrollDirection(ModelSearchTableViewController::kScrollToBottom);
    search("thirty", [] { return numbered(30); });
    auto visible = table->indexPathsForVisibleRows();
    ASSERT_FALSE(visible.empty());
    EXPECT_EQ(visible.back().row, 29);
    // 2 leaves the offset where it was.
    const ui::Point offset = table->contentOffset();
    screen->setResultScrollDirection(ModelSearchTableViewController::kScrollNone);
    search("thirty", [] { return numbered(30); });
    EXPECT_EQ(table->contentOffset().y, offset.y);
    screen->setResultScrollDirection(ModelSearchTableViewController::kScrollToTop);
    search("thirty", [] { return numbered(30); });
    EXPECT_EQ(table->contentOffset().y, 0);
}

TEST_F(ModelSearchTableViewControllerTest, ClearingTheTextEmptiesTheTableWithoutTheSplash) {
    show(testsupport::kScreenSkins[0], testsupport::kScreenForms[0]);
    search("anna", [] { return numbered(3); });
    screen->searchViewDidSearchTextFieldClearButtonTapped(*screen->searchView()->searchTextField());
    settle();
    EXPECT_TRUE(screen->searchResultsMutableArray().empty());
    EXPECT_EQ(screen->searchResultsTableView()->numberOfRowsInSection(0), 0);
    // The count keeps the 3 of the last search: clearing empties the array and the table but is
    // not reported as a search that found nothing, which is why the splash stays hidden.
    EXPECT_EQ(screen->tableViewRowCount(), 3);
    EXPECT_EQ(screen->splashImageView()->alpha(), 0);
}

TEST_F(ModelSearchTableViewControllerTest, OneBlurAtATimeAndScrollingBackAfterIt) {
    show(testsupport::kScreenSkins[0], testsupport::kScreenForms[0]);
    search("anna", [] { return numbered(20); });
    auto table = screen->searchResultsTableView();
    // The blur is placed beside the table in its superview, not inside it, so it is counted there
    // by its tag.
    auto holder = table->superview();
    auto blurs = [&] {
        int n = 0;
        for (const auto& v : holder->subviews())
            if (v->tag() == UIViewBlurHelper::kVisibleOnTopOfBlurTag) n += 1;
        return n;
    };
    screen->shouldApplyBlurOnTableView(true);
    screen->shouldApplyBlurOnTableView(true);
    settle();
    EXPECT_EQ(blurs(), 1);
    EXPECT_FALSE(table->isScrollEnabled());
    for (const auto& v : holder->subviews()) {
        if (v->tag() == UIViewBlurHelper::kVisibleOnTopOfBlurTag) {
            // A second recognizer would mean that the repeated call had attached its gesture again
            // to the existing blur.
            EXPECT_EQ(v->gestureRecognizers().size(), 1u);
        }
    }
    // One call with false undoes both calls with true: the requests are not counted.
    screen->shouldApplyBlurOnTableView(false);
    settle();
    EXPECT_EQ(blurs(), 0);
    EXPECT_TRUE(table->isScrollEnabled());
}

TEST_F(ModelSearchTableViewControllerTest, FooterKeysShareTheWidthAndTheFirstHasNoSeparator) {
    const testsupport::ScreenForm portraitTablet{"tablet-portrait", ui::UserInterfaceIdiom::Pad, {768, 1024}};
    show(testsupport::kScreenSkins[0], portraitTablet, false, {"buttonAdd", "buttonSave", "buttonCancel"});
    auto footer = screen->footerButtonView();
    ASSERT_TRUE(footer);
    ASSERT_EQ(footer->subviews().size(), 3u);
    // Three buttons share the 768 points of the portrait tablet: 768 / 3 = 256.
    for (const auto& v : footer->subviews()) EXPECT_DOUBLE_EQ(v->frame().size.width, 256);
    auto first = std::dynamic_pointer_cast<ModelTableViewCellActionView>(footer->subviews()[0]);
    auto second = std::dynamic_pointer_cast<ModelTableViewCellActionView>(footer->subviews()[1]);
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(first->separatorImageView());
    EXPECT_TRUE(second->separatorImageView());
}

TEST_F(ModelSearchTableViewControllerTest, WithoutFooterKeysTheFooterGoesAtTheFirstAppearance) {
    show(testsupport::kScreenSkins[0], testsupport::kScreenForms[0]);
    EXPECT_FALSE(screen->footerButtonView());
    EXPECT_FALSE(screen->footerShadowImageView());
    // The table then reaches the bottom of the screen.
    auto table = screen->searchResultsTableView();
    // The table's frame is relative to its superview, so its bounds are converted to window
    // coordinates before they are compared with the window's bottom edge less the safe area.
    const ui::Rect inWindow = table->convertRectToView(table->bounds(), window.get());
    EXPECT_DOUBLE_EQ(inWindow.maxY(), window->bounds().size.height - window->safeAreaInsets().bottom);
}

// The search bar and the results in both skins on a phone and a tablet: the bar empty, with text and with the mark
// of selected criteria; no results (the splash); rows with a footer of action buttons.
TEST_F(ModelSearchTableViewControllerTest, PicturesPassTheAudit) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string prefix = std::string(skin) + "-" + form.name + "-";
            auto check = [&](const std::string& name) {
                const auto report = shoot(prefix + name);
                // EXPECT and not ASSERT, so one failing picture does not keep the remaining ones
                // from being taken.
                EXPECT_TRUE(report.isClean()) << prefix + name << "\n" << report.summary();
            };
            show(skin, form);
            auto field = screen->searchView()->searchTextField();
            // The field's clear button shows only while there is text to clear.
            auto clearShown = [&] {
                auto clear = field->getClearButton();
                // A button faded to almost nothing counts as not shown, as does a missing or
                // hidden one.
                return clear && !clear->isHidden() && clear->alpha() > 0.01;
            };
            check("searchview-empty");
            EXPECT_FALSE(clearShown()) << prefix << "empty";
            field->becomeFirstResponder();
            EXPECT_FALSE(clearShown()) << prefix << "empty, editing";
            ui::EventInjector::typeText("Papadopoulos");
            EXPECT_TRUE(clearShown()) << prefix << "typed";
            field->resignFirstResponder();
            check("searchview-text");
            EXPECT_TRUE(clearShown()) << prefix << "text";
            // The mark that criteria are selected, as a criterion's edit on the panel leaves it: the free text gone.
            field->setText("");
            screen->searchView()->criteriaIndicatorImageView()->setAlpha(1);
            check("searchview-criteria");
            EXPECT_FALSE(clearShown()) << prefix << "emptied";
            search("nobody", [] { return ns::Array(); });
            check("results-splash");

            // A new screen is needed, because the footer buttons have to be there before the first
            // appearance. From here on field and clearShown still refer to the previous screen and
            // must not be used for this one.
            show(skin, form, false, {"buttonAdd", "buttonSave", "buttonCancel"});
            search("result", [] { return numbered(12); });
            check("results-rows-footer");
        }
    }
    // Written once after both loops, so the findings cover all skins and forms.
    writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
