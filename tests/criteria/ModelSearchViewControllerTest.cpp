// The search screen base, as a small screen with a search view and a query the test sets: query errors and their
// alert text (a cancelled request shows nothing and keeps its records), the error sound with the no-records alert
// (one at a time, ended by closing the alert, which gives the search field its focus back), the keyboard rule that
// switches the field's keyboard type, and the focus rule while another screen is presented.
#include <gtest/gtest.h>

#include "Categories/UIViewConstraints.h"
#include "ModelDataPicker/SearchClasses/SearchButton.h"
#include "ModelDataPicker/SearchClasses/SearchTextField.h"
#include "ScreenForms.h"
#include "SearchScreenTestSupport.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVAlertViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVTextView.h"
#include "ZOVClasses/ZOVView.h"
#include "criteria/CriteriaTableViewCell.h"
#include "criteria/CriteriaTableViewController.h"
#include "criteria/ModelSearchViewController.h"
#include "ns/Clock.h"
#include "ns/NotificationCenter.h"
#include "ui/EventInjector.h"
#include "ui/Keyboard.h"
#include "ui/LayoutGuide.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace searchtest;

namespace {

// A search screen: the search view pinned at the top of the safe area, a query the test sets.
class BareSearchScreen : public ModelSearchViewController {
public:
    std::function<std::optional<ns::Array>(ns::Error*)> query;
    // The criteria of the last query, as column = value.
    std::vector<std::string> lastCriteria;
    std::mutex mutex;
    int completed{0};
    int keyboardShown{0};
    int keyboardHidden{0};

    void loadView() override {
        auto root = ui::View::create<ZOVView>(ui::Rect(0, 0, 375, 667));
        auto search = ui::View::create<ModelSearchView>(ui::Rect(0, 0, 375, ModelSearchView::kViewHeight));
        UIViewConstraints::addSubview(root, search, ns::Value{{"leading", 0}, {"trailing", 0}, {"height", 55}});
        search->topAnchor().constraintEqualToAnchor(root->safeAreaLayoutGuide()->topAnchor())->setActive(true);
        setSearchView(search);
        setView(root);
    }
    std::optional<ns::Array> executeSystemQueryOrProcedureForCriteria(const Criteria& criteria,
                                                                      ns::Error* error) override {
        {
            std::lock_guard lock(mutex);
            lastCriteria.clear();
            for (const auto& c : criteria) lastCriteria.push_back(c->columnName() + " = " + c->value());
        }
        return query ? query(error) : std::nullopt;
    }
    void searchViewCompletedSearchWithResultsFromSender(const std::shared_ptr<ZOVTextField>&, bool) override {
        ++completed;
    }
    void didShowKeyboard() override {
        ++keyboardShown;
        ModelSearchViewController::didShowKeyboard();
    }
    void didHideKeyboard() override {
        ++keyboardHidden;
        ModelSearchViewController::didHideKeyboard();
    }
};

class ModelSearchViewControllerTest : public testsupport::ScreenTest {
protected:
    ModelSearchViewControllerTest() : ScreenTest("criteria") {}
    void SetUp() override {
        testsupport::useBundleFonts();
        testsupport::useBundle(ORVAN_RESOURCES_DIR);
        testsupport::selectLanguage("en");
        openWindow(testsupport::kScreenSkins[0], testsupport::kScreenForms[1]);
        screen = ZOVViewController::create<BareSearchScreen>();
        showInWindow(screen);
    }
    std::shared_ptr<ZOVAlertViewController> alert() const {
        return std::dynamic_pointer_cast<ZOVAlertViewController>(screen->presentedViewController());
    }
    void closeAlert() {
        auto shown = alert();
        ASSERT_TRUE(shown);
        auto ok = shown->firstActionButton();
        ASSERT_TRUE(ok);
        shown->actionButtonDidTapped(ok);
        pump();
    }
    // A finger's tap in the middle of the view, then a second for animations to finish.
    void tap(const std::shared_ptr<ui::View>& view) {
        ASSERT_NE(view, nullptr);
        pump();
        window->layoutIfNeeded();
        ui::EventInjector::tap(*window, view->convertPointToView(view->bounds().center(), nullptr));
        settle();
    }
    void settle() {
        ui::EventInjector::wait(1.0);
        pump();
        window->layoutIfNeeded();
        pump();
    }
    std::shared_ptr<BareSearchScreen> screen;
};

}  // namespace

TEST_F(ModelSearchViewControllerTest, TheAlertTextIsTheServersTextElseTheDescriptionElseTheDomain) {
    struct Case {
        const char* what;
        ns::Value userInfo;
        const char* expected;
    };
    const Case cases[] = {
        {"server text first", ns::Value{{"DbErrorCode", "Duplicate key"}, {"NSLocalizedDescription", "Failed"}},
         "Duplicate key"},
        {"blank server text", ns::Value{{"DbErrorCode", "  "}, {"NSLocalizedDescription", "Failed"}}, "Failed"},
        {"two blanks and no description", ns::Value{{"DbErrorCode", "  "}}, "Connection Error"},
        {"blank description", ns::Value{{"NSLocalizedDescription", "\n\t"}}, "Connection Error"},
        {"not a text", ns::Value{{"DbErrorCode", 42}}, "Connection Error"},
        {"no user information", ns::Value(), "Connection Error"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(screen->getAlertMessageStringForError(ns::Error("Connection Error", 5, c.userInfo)), c.expected)
            << c.what;
}

TEST_F(ModelSearchViewControllerTest, ACancelledRequestKeepsItsRecordsAndShowsNoAlert) {
    struct Case {
        std::int64_t code;
        bool alertShown;
        bool recordsKept;
    };
    const Case cases[] = {{-999, false, true}, {-1001, true, false}, {500, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        screen->query = [&](ns::Error* error) {
            *error = ns::Error::withDescription("NSURLErrorDomain", c.code, "The request failed");
            return rows({"r1"});
        };
        auto results = screen->modelSearchViewExecuteSystemQueryOrProcedureForCriteria({});
        pump();
        EXPECT_EQ(results.has_value(), c.recordsKept);
        EXPECT_EQ(alert() != nullptr, c.alertShown);
        if (alert()) {
            EXPECT_EQ(alert()->messageLabel()->text(), "The request failed");
            closeAlert();
        }
    }
}

TEST_F(ModelSearchViewControllerTest, NoRecordsPlaysOneSoundWithOneAlertUntilTheAlertIsClosed) {
    screen->showMessageAndPlayErrorSound();
    pump();
    ASSERT_TRUE(alert());
    EXPECT_TRUE(screen->isPlayerRunning());
    ASSERT_TRUE(screen->audioPlayer()) << "the bundle's fail-buzzer.wav";
    EXPECT_TRUE(screen->audioPlayer()->isPlaying());
    EXPECT_EQ(screen->audioPlayer()->volume(), 1.0f);
    EXPECT_EQ(screen->audioPlayer()->numberOfLoops(), 0);
    auto first = alert();
    auto player = screen->audioPlayer();
    // A second signal while the alert is open: no second sound, no second alert.
    screen->showMessageAndPlayErrorSound();
    pump();
    EXPECT_EQ(alert(), first);
    EXPECT_EQ(screen->audioPlayer(), player);
    closeAlert();
    EXPECT_FALSE(screen->isPlayerRunning());
    EXPECT_FALSE(screen->audioPlayer());
    EXPECT_FALSE(player->isPlaying());
    // Closing the alert gives the search field its focus back.
    EXPECT_TRUE(screen->searchView()->searchTextField()->isFirstResponder());
    // And the next signal sounds again.
    screen->showMessageAndPlayErrorSound();
    pump();
    EXPECT_TRUE(alert());
    EXPECT_TRUE(screen->isPlayerRunning());
    closeAlert();
}

TEST_F(ModelSearchViewControllerTest, TheFocusStaysAwayWhenTheSearchFieldIsHidden) {
    screen->searchView()->searchTextFieldContainer()->setAlpha(0.5);
    screen->showMessageAndPlayErrorSound();
    pump();
    closeAlert();
    EXPECT_FALSE(screen->searchView()->searchTextField()->isFirstResponder());
}

TEST_F(ModelSearchViewControllerTest, TheKeyboardFrameDecidesTheFieldsKeyboardType) {
    struct Case {
        double beginY, beginHeight, endY, endHeight;
        int shown, hidden;
    };
    // The screen is 768 points high; a frame's top is its origin.
    const Case cases[] = {
        {768, 0, 709, 59, 0, 1},    // the shortcut bar of a hardware keyboard: no on-screen keyboard
        {408, 360, 768, 0, 0, 0},   // gone: nothing
        {768, 0, 708, 60, 0, 0},    // exactly 60: nothing
        {768, 0, 707, 61, 1, 0},    // taller, risen and changed: an on-screen keyboard
        {707, 61, 707, 61, 0, 0},   // unchanged height: nothing
        {600, 100, 707, 61, 0, 0},  // changed but lowered: nothing
    };
    auto field = screen->searchView()->searchTextField();
    field->becomeFirstResponder();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.endHeight);
        screen->keyboardShown = screen->keyboardHidden = 0;
        ns::NotificationCenter::defaultCenter().post(
            ui::UIKeyboardWillChangeFrameNotification, ns::Value(),
            ns::Value{
                {ui::UIKeyboardFrameBeginUserInfoKey, ui::valueWithRect(ui::Rect(0, c.beginY, 1024, c.beginHeight))},
                {ui::UIKeyboardFrameEndUserInfoKey, ui::valueWithRect(ui::Rect(0, c.endY, 1024, c.endHeight))}});
        EXPECT_EQ(screen->keyboardShown, c.shown);
        EXPECT_EQ(screen->keyboardHidden, c.hidden);
    }
}

TEST_F(ModelSearchViewControllerTest, KeyboardTypeSwitchesOnlyWhenItDiffers) {
    auto field = screen->searchView()->searchTextField();
    field->setKeyboardType(ui::KeyboardType::Default);
    int reloads = field->inputViewReloadCount();
    screen->didShowKeyboard();
    EXPECT_EQ(field->inputViewReloadCount(), reloads);
    screen->didHideKeyboard();
    EXPECT_EQ(field->keyboardType(), ui::KeyboardType::ASCIICapable);
    EXPECT_TRUE(field->inputAssistantItem()->trailingBarButtonGroups().empty());
    EXPECT_EQ(field->inputViewReloadCount(), ++reloads);
    screen->didHideKeyboard();
    EXPECT_EQ(field->inputViewReloadCount(), reloads);
    screen->didShowKeyboard();
    EXPECT_EQ(field->keyboardType(), ui::KeyboardType::Default);
    // On a tablet the "%" shortcut comes back with the on-screen keyboard.
    ASSERT_EQ(field->inputAssistantItem()->trailingBarButtonGroups().size(), 1u);
    EXPECT_EQ(field->inputViewReloadCount(), reloads + 1);
}

TEST_F(ModelSearchViewControllerTest, AFocusRequestUnderAPresentedScreenTakesTheFocusAway) {
    auto field = screen->searchView()->searchTextField();
    screen->shouldSearchBarBecomeFirstResponder(true);
    EXPECT_TRUE(field->isFirstResponder());
    auto over = ZOVViewController::create<ZOVViewController>();
    screen->presentViewController(over, false, nullptr);
    pump();
    screen->shouldSearchBarBecomeFirstResponder(true);
    EXPECT_FALSE(field->isFirstResponder());
    screen->shouldSearchBarBecomeFirstResponder(true);
    EXPECT_FALSE(field->isFirstResponder());
}

// The free text and the criteria exclude each other: a criterion typed on the panel empties the search field and
// shows the mark; the panel's search then runs with the criterion alone, its text cut at 70 characters.
TEST_F(ModelSearchViewControllerTest, ACriterionTypedOnThePanelReplacesTheFreeText) {
    auto clock = std::make_shared<ns::ManualClock>();
    useClock(clock);
    auto name = Criterio::initWithModelName("", "fname");
    name->setTranslationKey("labelFname");
    auto search = screen->searchView();
    search->setCriteriaForModelSearch({name});
    screen->query = [](ns::Error*) { return rows({"found"}); };
    auto field = search->searchTextField();
    tap(field);
    ui::EventInjector::typeText("anna");
    field->resignFirstResponder();
    EXPECT_EQ(search->searchBarCriterio()->value(), "anna");

    tap(search->showCriteriaButton());
    auto panel = search->criteriaViewController();
    ASSERT_TRUE(panel->isViewLoaded() && panel->view()->window()) << "the panel is on screen";
    auto row = std::dynamic_pointer_cast<CriteriaTableViewCell>(
        panel->criteriaTableView()->cellForRowAtIndexPath(ns::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(row);
    tap(row->myContentView());
    ui::EventInjector::typeText(std::string(70, 'k'));
    ui::EventInjector::typeText("k");
    pump();
    EXPECT_EQ(row->criterioTextView()->text(), std::string(70, 'k'));
    row->criterioTextView()->resignFirstResponder();
    pump();
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(search->searchBarCriterio()->value(), "");
    EXPECT_EQ(search->criteriaIndicatorImageView()->alpha(), 1);

    tap(panel->searchButton());
    ASSERT_TRUE(runUntil([&] { return screen->completed == 1; }));
    std::lock_guard lock(screen->mutex);
    EXPECT_EQ(screen->lastCriteria, (std::vector<std::string>{"fname = " + std::string(70, 'k')}));
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
