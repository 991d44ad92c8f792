// The selection list screens driven as a person would: taps on rows, the bar's buttons, the search filter, the
// selection rules and the reports to the delegate.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ModelDataPicker/ModelDataPicker.h"
#include "ModelDataPicker/ModelDataPickerCollectionViewController.h"
#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "ModelDataPicker/ModelTableViewCell.h"
#include "ModelDataPicker/SearchClasses/SearchTextField.h"
#include "ModelDataPicker/SearchClasses/SearchTextFieldView.h"
#include "ModelDataPickerTestRecords.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ui/AlertController.h"
#include "ui/Device.h"
#include "ui/EventInjector.h"
#include "ui/Keyboard.h"
#include "ui/Screen.h"
#include "ui/Nib.h"
#include "ui/TableViewCell.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using ns::IndexPath;
using Entry = ModelDataPickerObject::Ptr;

// Records what the list reports, and answers its questions as told.
class RecordingDelegate : public ModelDataPickerViewControllerDelegate {
public:
    // Unset stands for a delegate that gives no opinion. The list then closes just as it does on
    // true, and false keeps it on screen.
    std::optional<bool> dismissAnswer;
    // While unset, the list applies its own rules, such as the selection limit with its alert. A
    // set value replaces those rules in both directions.
    std::optional<bool> selectAnswer;
    // Holds the selection as it would stand after the tap. With A selected and C tapped it records
    // A and C, even when the answer then refuses C.
    std::vector<ns::Array> proposals;
    // Filled once per report, side by side with arrays. The value is nil when the reported
    // selection is empty.
    std::vector<ns::Value> items;
    std::vector<ns::Array> arrays;
    int closes = 0;

    std::optional<bool> modelDataPickerViewControllerShouldDismiss(ModelDataPickerViewController&,
                                                                   const ns::Array&) override {
        return dismissAnswer;
    }
    std::optional<bool> modelDataPickerViewControllerShouldSelectItemsArray(ModelDataPickerViewController&,
                                                                            const ns::Array& proposed) override {
        proposals.push_back(proposed);
        return selectAnswer;
    }
    void didModelDataPickerDoneButtonTappedWithSelectedItem(ModelDataPickerViewController&,
                                                            const ns::Value& item) override {
        items.push_back(item);
    }
    void didModelDataPickerDoneButtonTappedWithSelectedItemsArray(ModelDataPickerViewController&,
                                                                  ns::Array selection) override {
        // The array arrives by value, so it can be moved into the record. What is stored here is
        // unaffected when the list empties its own selection after reporting.
        arrays.push_back(std::move(selection));
    }
    void didModelDataPickerCloseButtonTapped(ModelDataPickerViewController&) override { ++closes; }
};

// Reads the code by key, not through a picker type, so the same helper serves plain picker entries
// and database records. Each value must hold an ns::Object, because the cast result is used
// directly.
std::vector<std::string> codesIn(const ns::Array& entries) {
    std::vector<std::string> codes;
    for (const ns::Value& entry : entries)
        codes.push_back(entry.objectAs<ns::Object>()->valueForKey("code").stringValue());
    return codes;
}

// A test builds a list, assigns it to the member, sets its options, optionally preselects, and
// then calls show. Taps go through the window as touch events, and the results are read from the
// list, the entries' flags and the recording delegate.
class ModelDataPickerListTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::useBundleFonts();
        ns::Clock::setCurrent(clock);
        ui::Device::currentDevice()->setUserInterfaceIdiom(ui::UserInterfaceIdiom::Phone);
        // Matches the size of the window that show creates. A test that needs another screen
        // height sets it again before building its list.
        ui::Screen::mainScreen()->setBounds(ui::Rect(0, 0, 375, 667));
        // Entry i becomes row i of an unfiltered list, so index 2, row 2 and code C name the same
        // thing throughout the tests.
        for (const char* code : {"A", "B", "C", "D", "E"}) {
            auto entry = ModelDataPickerObject::create();
            entry->setCode(code);
            entry->setDescr(std::string("Entry ") + code);
            entries.push_back(entry);
        }
    }
    void TearDown() override {
        // The order matters here: the keyboard focus is given up while its view still exists, the
        // window then lets go of its controllers, and work still queued on the run loop is drained
        // before the manual clock is taken away.
        if (auto responder = ui::Responder::currentFirstResponder()) responder->resignFirstResponder();
        if (window) window->setRootViewController(nullptr);
        window.reset();
        pump();
        ns::Clock::setCurrent(nullptr);
    }
    static void pump() { ns::RunLoop::main().runUntilIdle(); }
    // Lets one second pass for transitions and touches, then drains the work they queued. Checks
    // made straight after a tap or a push, without this, could see a half-finished state.
    static void settle() {
        ui::EventInjector::wait(1.0);
        pump();
    }

    // Wraps the same shared objects that the fixture holds instead of copies. That is why a test
    // can tap a row and then read the selected flag from entries.
    ns::Array values() const {
        ns::Array out;
        for (const Entry& e : entries) out.emplace_back(e);
        return out;
    }
    // A table list over the entries, with the delegate.
    std::shared_ptr<ModelDataPickerTableViewController> makeList() {
        // The null class name goes with a ready array of values, so the rows need no query. The
        // delegate is the one held at this moment, so a loop that replaces the delegate must do so
        // before calling this. The result is returned, not stored: the caller assigns it to list,
        // which tapRow and preselect rely on.
        auto made = ZOVViewController::newFromXib<ModelDataPickerTableViewController>();
        made->setModelDataPicker(ModelDataPicker::initWithPickerClassName(nullptr, values()));
        made->setModelDataPickerDelegate(delegate);
        return made;
    }
    // Shows the list pushed on a navigation controller, or presented from its root.
    void show(const std::shared_ptr<ModelDataPickerViewController>& shown, bool pushed = true) {
        // Builds a fresh window, root and navigation controller on each call, so a test that loops
        // over cases starts every one with an untouched stack.
        window = ui::View::create<ui::Window>(ui::Rect(0, 0, 375, 667));
        root = ZOVViewController::create<ZOVViewController>();
        nav = ZOVNavigationController::createWithRoot(root);
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        pump();
        if (pushed)
            nav->pushViewController(shown, false);
        else
            root->presentViewController(shown, false, nullptr);
        settle();
        window->layoutIfNeeded();
    }
    void tapRow(std::int64_t row) {
        // The ASSERT macros leave this helper, not the calling test, so after a missing cell the
        // test goes on and its later expectations fail too. The layout pass comes first because a
        // cell exists only once its row has been laid out.
        auto table = list->modelDataTableView();
        ASSERT_NE(table, nullptr);
        table->layoutIfNeeded();
        auto cell = table->cellForRowAtIndexPath(IndexPath::forRow(row, 0));
        ASSERT_NE(cell, nullptr) << "row " << row;
        // The injector takes window points, so the row's bounds are converted from the cell's own
        // coordinates. The touch then lands wherever the row really is, below the bar and the
        // search field.
        const ui::Rect frame = cell->convertRectToView(cell->bounds(), window.get());
        ui::EventInjector::tap(*window, frame.center());
        settle();
    }
    std::shared_ptr<ui::AlertController> shownAlert() const {
        // A presentation may be visible from the navigation controller or from its root, so both
        // are asked. The cast matters because the presented controller can be the list itself,
        // which must not be mistaken for an alert.
        for (ui::ViewControllerPtr presenter : {ui::ViewControllerPtr(nav), ui::ViewControllerPtr(root)}) {
            if (auto alert = std::dynamic_pointer_cast<ui::AlertController>(presenter->presentedViewController()))
                return alert;
        }
        return nullptr;
    }
    void dismissAlert() {
        nav->dismissViewControllerAnimated(false, nullptr);
        settle();
    }
    bool listIsShown() const { return nav->topViewController() == list || nav->presentedViewController() == list; }
    // Sets up the two places where a selection is kept, the list's array and the flag on each
    // entry, so that they agree before the first tap. Call it after list is assigned and before
    // show.
    void preselect(std::initializer_list<std::size_t> indexes) {
        auto selection = std::make_shared<ns::Array>();
        for (std::size_t i : indexes) {
            selection->emplace_back(entries[i]);
            entries[i]->setIsSelected(1);
        }
        list->setSelectedItemsArray(selection);
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::vector<Entry> entries;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ZOVViewController> root;
    std::shared_ptr<ZOVNavigationController> nav;
    std::shared_ptr<ModelDataPickerTableViewController> list;
};

TEST_F(ModelDataPickerListTest, TheRowsAreTheConfigurationsEntries) {
    list = makeList();
    show(list);
    EXPECT_EQ(codesIn(list->modelResultsMutableArray()), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
    EXPECT_EQ(list->modelDataTableView()->numberOfRowsInSection(0), 5);
    EXPECT_FALSE(list->modelDataPicker()->shouldReloadView()) << "the rows were rebuilt";
    // The limit is left untouched by makeList, so this checks the default of a new list.
    EXPECT_EQ(ModelDataPickerViewController::kNoSelectionLimit, list->numOfItemsToSelect());
}

// A record row of the application (not one of the list's own rows): it shows the code of its entry.
class RecordRow : public ModelTableViewCell {
public:
    // Gains one element per updateUI call, with a dash for a call made without an entry. A row may
    // be refreshed more than once, so the last element is the one that counts.
    std::vector<std::string> shown;
    void updateUI() override {
        auto entry = modelObject().objectAs<ns::Object>();
        shown.push_back(entry ? entry->valueForKey("code").stringValue() : std::string("-"));
    }
};

TEST_F(ModelDataPickerListTest, ARecordRowOfItsOwnNibIsGivenItsEntry) {
    // The registered loader returns the row as the only top-level object of the nib. The name must
    // match the cell identifier given to the picker below, and it is unregistered at the end so
    // that it does not outlive this test.
    ui::Nib::registerNib("RecordRowForTest", [](const std::shared_ptr<ns::Object>&) {
        return std::vector<std::shared_ptr<ns::Object>>{ui::View::create<RecordRow>()};
    });
    list = makeList();
    list->modelDataPicker()->setCellIdentifier(std::string("RecordRowForTest"));
    show(list);
    auto table = list->modelDataTableView();
    table->layoutIfNeeded();
    auto row = std::dynamic_pointer_cast<RecordRow>(table->cellForRowAtIndexPath(IndexPath::forRow(2, 0)));
    ASSERT_NE(row, nullptr) << "the rows come from the nib of the identifier";
    ASSERT_FALSE(row->shown.empty());
    EXPECT_EQ(row->shown.back(), "C");
    ui::Nib::unregisterNib("RecordRowForTest");
}

// Single-selection lists close on a tap and report what the tap left selected.
struct SingleCase {
    const char* name;
    // A required list may not be left empty: tapping its only selected entry keeps that entry,
    // where an optional list would deselect it.
    bool required;
    std::optional<std::size_t> preselected;
    std::int64_t tapped;
    std::vector<std::string> reported;
    bool tappedStaysSelected;
};

// The last two cases differ only in the required flag. With B selected and B tapped, the optional
// list reports nothing selected, and the required one reports B again.
const SingleCase kSingleCases[] = {
    {"first tap", false, std::nullopt, 2, {"C"}, true},
    {"another entry", false, 0, 3, {"D"}, true},
    {"the selected entry", false, 1, 1, {}, false},
    {"the selected entry of a required list", true, 1, 1, {"B"}, true},
};

TEST_F(ModelDataPickerListTest, ASingleSelectionListClosesOnATapAndReportsTheSelection) {
    for (const SingleCase& c : kSingleCases) {
        SCOPED_TRACE(c.name);
        // The entries are shared by all the cases, so a flag left by the previous case has to be
        // cleared before the next list is built.
        for (const Entry& e : entries) e->setIsSelected(0);
        delegate = std::make_shared<RecordingDelegate>();
        list = makeList();
        list->setIsRequiredField(c.required);
        if (c.preselected) preselect({*c.preselected});
        show(list);
        tapRow(c.tapped);
        EXPECT_EQ(nav->topViewController(), root) << "the list closed";
        ASSERT_EQ(delegate->arrays.size(), 1u);
        EXPECT_EQ(codesIn(delegate->arrays[0]), c.reported);
        ASSERT_EQ(delegate->items.size(), 1u);
        // The single item and the array must tell the same story: nil goes with an empty array, as
        // when B is deselected, and an entry goes with a filled one.
        EXPECT_EQ(delegate->items[0].isNil(), c.reported.empty());
        EXPECT_EQ(entries[static_cast<std::size_t>(c.tapped)]->isSelectedFlag(), c.tappedStaysSelected);
        // Applies to the case that starts with A and taps D. Choosing D replaces A, so A's flag
        // must drop as well as A leaving the array.
        if (c.preselected && *c.preselected != static_cast<std::size_t>(c.tapped)) {
            EXPECT_FALSE(entries[*c.preselected]->isSelectedFlag());
        }
        EXPECT_TRUE(list->selectedItemsArray().empty()) << "the report empties the list's selection";
    }
}

TEST_F(ModelDataPickerListTest, TheDelegateKeepsItsOwnCopyOfTheSelection) {
    list = makeList();
    list->setAllowsMultipleSelection(true);
    list->setShouldDismissOnDemand(true);
    // The test keeps its own pointer to the array it hands over. It can therefore see the taps
    // change that very array, and later see it emptied while the delegate's record still holds A
    // and D.
    auto callersSelection = std::make_shared<ns::Array>();
    list->setSelectedItemsArray(callersSelection);
    show(list);
    tapRow(0);
    tapRow(3);
    EXPECT_TRUE(listIsShown()) << "taps do not close a list that closes on demand";
    EXPECT_EQ(codesIn(*callersSelection), (std::vector<std::string>{"A", "D"})) << "changed in place";
    list->didDoneButtonTapped(nullptr);
    settle();
    EXPECT_EQ(nav->topViewController(), root);
    ASSERT_EQ(delegate->arrays.size(), 1u);
    EXPECT_EQ(codesIn(delegate->arrays[0]), (std::vector<std::string>{"A", "D"}));
    EXPECT_TRUE(callersSelection->empty());
    // With several entries selected, the single item is the last one in the array: after taps on A
    // and then D, it is D.
    EXPECT_EQ(delegate->items[0].objectAs<ModelDataPickerObject>(), entries[3]);
}

TEST_F(ModelDataPickerListTest, TheLimitRefusesAnotherEntryWithAnAlertButLetsOneBeDeselected) {
    list = makeList();
    list->setAllowsMultipleSelection(true);
    list->setShouldDismissOnDemand(true);
    // Starts exactly at the limit with A and B. The tap on C is refused, the tap on B brings the
    // count down to one, and the second tap on C then fits, giving A and C.
    list->setNumOfItemsToSelect(2);
    preselect({0, 1});
    show(list);
    tapRow(2);
    EXPECT_NE(shownAlert(), nullptr);
    EXPECT_FALSE(entries[2]->isSelectedFlag());
    EXPECT_EQ(codesIn(list->selectedItemsArray()), (std::vector<std::string>{"A", "B"}));
    dismissAlert();
    tapRow(1);
    EXPECT_EQ(shownAlert(), nullptr);
    EXPECT_EQ(codesIn(list->selectedItemsArray()), (std::vector<std::string>{"A"}));
    EXPECT_FALSE(entries[1]->isSelectedFlag());
    tapRow(2);
    EXPECT_EQ(codesIn(list->selectedItemsArray()), (std::vector<std::string>{"A", "C"}));
}

TEST_F(ModelDataPickerListTest, TheDelegatesShouldSelectAnswerDecidesAlone) {
    struct Case {
        const char* name;
        bool answer;
        std::vector<std::string> after;
    };
    for (const Case& c : {Case{"yes overrides the limit", true, {"A", "C"}}, Case{"no refuses", false, {"A"}}}) {
        SCOPED_TRACE(c.name);
        delegate = std::make_shared<RecordingDelegate>();
        delegate->selectAnswer = c.answer;
        for (const Entry& e : entries) e->setIsSelected(0);
        list = makeList();
        list->setAllowsMultipleSelection(true);
        list->setShouldDismissOnDemand(true);
        // With A selected and a limit of 1, the list's own rule would refuse C with an alert. The
        // yes case shows that the limit is bypassed, and the no case that a refusal by the
        // delegate brings up no alert.
        list->setNumOfItemsToSelect(1);
        preselect({0});
        show(list);
        tapRow(2);
        EXPECT_EQ(shownAlert(), nullptr);
        ASSERT_FALSE(delegate->proposals.empty());
        EXPECT_EQ(codesIn(delegate->proposals.back()), (std::vector<std::string>{"A", "C"}));
        EXPECT_EQ(codesIn(list->selectedItemsArray()), c.after);
    }
}

TEST_F(ModelDataPickerListTest, AProtectedRowIsNeitherSelectedNorDeselected) {
    // Two protected rows are needed: row 1 starts unselected and must refuse selection, while row
    // 3 is preselected below and must refuse deselection.
    entries[1]->setIsProtected(1);
    entries[3]->setIsProtected(1);
    list = makeList();
    list->setAllowsMultipleSelection(true);
    list->setShouldDismissOnDemand(true);
    preselect({3});
    show(list);
    tapRow(1);
    tapRow(3);
    EXPECT_EQ(codesIn(list->selectedItemsArray()), (std::vector<std::string>{"D"}));
    EXPECT_TRUE(list->isProtectedItemAtIndexPath(IndexPath::forRow(1, 0)));
    EXPECT_FALSE(list->isProtectedItemAtIndexPath(IndexPath::forRow(0, 0)));
    // A missing path and a row past the end both count as not protected, so callers need no range
    // check of their own first.
    EXPECT_FALSE(list->isProtectedItemAtIndexPath(std::nullopt));
    EXPECT_FALSE(list->isProtectedItemAtIndexPath(IndexPath::forRow(99, 0)));
    // The table keeps its own selected rows beside the list's array. After a refused tap the two
    // must still agree, here on row 3 alone.
    const auto selectedRows = list->modelDataTableView()->indexPathsForSelectedRows();
    EXPECT_EQ(selectedRows, (std::vector<IndexPath>{IndexPath::forRow(3, 0)}));
}

TEST_F(ModelDataPickerListTest, APresentedListThatMayNotCloseStaysAndStillReports) {
    struct Case {
        const char* name;
        std::optional<bool> answer;
        bool staysShown;
    };
    for (const Case& c : {Case{"no", false, true}, Case{"yes", true, false}, Case{"unanswered", std::nullopt, false}}) {
        SCOPED_TRACE(c.name);
        delegate = std::make_shared<RecordingDelegate>();
        delegate->dismissAnswer = c.answer;
        list = makeList();
        show(list, false);
        ASSERT_EQ(nav->presentedViewController(), list);
        tapRow(4);
        EXPECT_EQ(nav->presentedViewController() == list, c.staysShown);
        // The delegate is told of the selection whether or not the list may close, and the list's
        // own selection is emptied in both outcomes.
        ASSERT_EQ(delegate->arrays.size(), 1u);
        EXPECT_EQ(codesIn(delegate->arrays[0]), (std::vector<std::string>{"E"}));
        EXPECT_TRUE(list->selectedItemsArray().empty());
    }
}

TEST_F(ModelDataPickerListTest, CloseReportsNothingAndKeepsTheSelection) {
    list = makeList();
    list->setAllowsMultipleSelection(true);
    list->setShouldDismissOnDemand(true);
    show(list, false);
    tapRow(2);
    list->didCloseButtonTapped(nullptr);
    settle();
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    EXPECT_EQ(delegate->closes, 1);
    EXPECT_TRUE(delegate->arrays.empty());
    EXPECT_TRUE(delegate->items.empty());
    // Unlike the done path, closing leaves the selection in place, so C is still there although
    // the delegate received neither an item nor an array.
    EXPECT_EQ(codesIn(list->selectedItemsArray()), (std::vector<std::string>{"C"}));
}

// The search filter on the shown rows: a longer text narrows what is shown, a shorter one starts again from all
// the results.
TEST_F(ModelDataPickerListTest, TheSearchNarrowsOnALongerTextAndStartsOverOnAShorterOne) {
    // The letter g occurs in each name except Hotel, which is why row C drops out. Matching
    // ignores case and looks anywhere in the text, so Golf and Agora both qualify.
    const char* names[] = {"Gamma", "Golf", "Hotel", "Agora", "Omega"};
    for (std::size_t i = 0; i < entries.size(); ++i) entries[i]->setDescr(names[i]);
    list = makeList();
    show(list);
    list->filterContentForSearchText("g", "");
    EXPECT_EQ(codesIn(list->modelResultsMutableArray()), (std::vector<std::string>{"A", "B", "D", "E"}));
    // The application may drop shown rows; a second letter narrows what is shown.
    list->modelResultsMutableArray().pop_back();
    // The second argument is the previous text. Omega also contains "ga", but its row was dropped
    // just above, so finding A alone proves that the longer text filters the shown rows and not
    // the full results.
    list->filterContentForSearchText("ga", "g");
    EXPECT_EQ(codesIn(list->modelResultsMutableArray()), (std::vector<std::string>{"A"}));
    // Deleting the letter restores every result, then filters by what is left.
    list->filterContentForSearchText("g", "ga");
    EXPECT_EQ(codesIn(list->modelResultsMutableArray()), (std::vector<std::string>{"A", "B", "D", "E"}));
    // The predicate is replaced on each change, not added to, so after several searches there is
    // still one, on the description column.
    ASSERT_EQ(list->predicatesMutableArray().size(), 1u);
    EXPECT_EQ(list->predicatesMutableArray()[0].column, "descr");
    list->filterContentForSearchText("", "g");
    EXPECT_EQ(list->modelResultsMutableArray().size(), 5u);
    // Codes are not searched outside the language list.
    list->filterContentForSearchText("B", "");
    // None of the five names contains a b, so a match on the entry coded B would show up here as
    // an unexpected row.
    EXPECT_TRUE(list->modelResultsMutableArray().empty());
}

TEST_F(ModelDataPickerListTest, TypingInTheSearchFieldFiltersAfterEveryChange) {
    const char* names[] = {"Gamma", "Golf", "Hotel", "Agora", "Omega"};
    for (std::size_t i = 0; i < entries.size(); ++i) entries[i]->setDescr(names[i]);
    list = makeList();
    list->setSearchViewType(2);
    show(list);
    auto search = list->searchTextView();
    ASSERT_NE(search, nullptr);
    auto field = search->searchTextField();
    ASSERT_NE(field, nullptr);
    // Typed text goes to the first responder, so the field must take focus before the injector
    // types.
    field->becomeFirstResponder();
    ui::EventInjector::typeText("g");
    pump();
    EXPECT_EQ(codesIn(list->modelResultsMutableArray()), (std::vector<std::string>{"A", "B", "D", "E"}));
    // Checks the table as well as the array, since filtering must also refresh the rows that the
    // table counts.
    EXPECT_EQ(list->modelDataTableView()->numberOfRowsInSection(0), 4);
    // A row the application dropped stays dropped while the text grows.
    list->modelResultsMutableArray().pop_back();
    ui::EventInjector::typeText("a");
    pump();
    EXPECT_EQ(codesIn(list->modelResultsMutableArray()), (std::vector<std::string>{"A"}));
    ui::EventInjector::deleteBackward();
    pump();
    EXPECT_EQ(codesIn(list->modelResultsMutableArray()), (std::vector<std::string>{"A", "B", "D", "E"}));
    ui::EventInjector::deleteBackward();
    pump();
    EXPECT_EQ(list->modelResultsMutableArray().size(), 5u);
    // An emptied field leaves no predicate behind, rather than one that matches everything.
    EXPECT_TRUE(list->predicatesMutableArray().empty());
}

TEST_F(ModelDataPickerListTest, AFieldThatFollowsScrollingHidesAsTheListMovesOnAndShowsAsItMovesBack) {
    ns::Array rows;
    // Forty rows are more than the screen can hold, which gives the list room to scroll in both
    // directions.
    for (int i = 0; i < 40; ++i) {
        auto entry = ModelDataPickerObject::create();
        entry->setDescr("Row " + std::to_string(i));
        rows.emplace_back(entry);
    }
    list = ZOVViewController::newFromXib<ModelDataPickerTableViewController>();
    list->setModelDataPicker(ModelDataPicker::initWithPickerClassName(nullptr, rows));
    show(list);
    ASSERT_EQ(list->searchViewType(), 1);
    EXPECT_TRUE(list->searchVisible());
    // The finger moves up from 600 to 350, which carries the list forward and hides the field. The
    // second drag goes down from 300 to 550 and brings the field back.
    ui::EventInjector::drag(*window, {{200, 600}, {200, 550}, {200, 450}, {200, 350}}, 0.016);
    settle();
    EXPECT_FALSE(list->searchVisible());
    ui::EventInjector::drag(*window, {{200, 300}, {200, 350}, {200, 450}, {200, 550}}, 0.016);
    settle();
    EXPECT_TRUE(list->searchVisible());
    // Not while the search is off for the number of rows.
    list->setSearchDisabledForResultsCount(true);
    EXPECT_FALSE(list->searchVisible());
    // Repeats the very drag that revealed the field above, so the hidden result can only come from
    // the search being switched off.
    ui::EventInjector::drag(*window, {{200, 300}, {200, 350}, {200, 450}, {200, 550}}, 0.016);
    settle();
    EXPECT_FALSE(list->searchVisible());
}

TEST_F(ModelDataPickerListTest, ALanguageListSearchesCodeDescriptionAndNativeDescription) {
    pickertest::createPickerDatabase();
    testsupport::selectLanguage("");
    list = ZOVViewController::newFromXib<ModelDataPickerTableViewController>();
    auto picker = ModelDataPicker::create();
    // No array is given here, so the rows are loaded from the database by class.
    picker->setClassName(ns::Class::named("Language"));
    list->setModelDataPicker(picker);
    show(list);
    ASSERT_EQ(list->modelResultsMutableArray().size(), 4u);
    struct Case {
        const char* text;
        std::vector<std::string> codes;
    };
    // The texts differ in case from what they find, as with EL for the code el, and "germ" cannot
    // come from the code de, so it has to match a description.
    const Case cases[] = {{"EL", {"el"}}, {"germ", {"de"}}, {"DEUT", {"de"}}, {"ΕΛΛ", {"el"}}, {"ç", {"fr"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Goes back to all the rows first, because a case would otherwise narrow the result of the
        // one before it.
        list->filterContentForSearchText("", "");
        list->filterContentForSearchText(c.text, "");
        EXPECT_EQ(codesIn(list->modelResultsMutableArray()), c.codes);
    }
}

TEST_F(ModelDataPickerListTest, SelectedRecordsLoadedElsewhereReplaceTheirEqualRows) {
    pickertest::createPickerDatabase();
    testsupport::selectLanguage("");
    // A separate object with the same code as a stored record, as when a selection was loaded by
    // another screen.
    auto own = std::make_shared<PickerGroup>();
    own->setCode("D");
    list = ZOVViewController::newFromXib<ModelDataPickerTableViewController>();
    auto picker = ModelDataPicker::create();
    picker->setClassName(&PickerGroup::staticOrmClass());
    list->setModelDataPicker(picker);
    list->setSelectedItemsArray(std::make_shared<ns::Array>(ns::Array{ns::Value(own)}));
    list->setAllowsMultipleSelection(true);
    show(list);
    const ns::Array& shown = list->modelResultsMutableArray();
    ASSERT_EQ(codesIn(shown), (std::vector<std::string>{"C", "A", "D", "E"}));
    // Compares object identity, not codes: the caller's instance must stand in the row, and also
    // in the picker's results, so that changing its flags affects the row that is shown.
    EXPECT_EQ(shown[2].object(), own);
    EXPECT_EQ(picker->resultsArray()->at(2).object(), own);
    list->modelDataTableView()->layoutIfNeeded();
    EXPECT_EQ(list->modelDataTableView()->indexPathsForSelectedRows(),
              (std::vector<IndexPath>{IndexPath::forRow(2, 0)}));
}

TEST_F(ModelDataPickerListTest, AFailingListQueryShowsAnAlertAndNoRows) {
    // Removes the descriptions table so that the list's query fails while a language is selected.
    pickertest::createPickerDatabase("DROP TABLE custgroup_lang_descr;");
    testsupport::selectLanguage("EN");
    list = ZOVViewController::newFromXib<ModelDataPickerTableViewController>();
    auto picker = ModelDataPicker::create();
    picker->setClassName(&PickerGroup::staticOrmClass());
    list->setModelDataPicker(picker);
    show(list);
    EXPECT_TRUE(list->didFailLoadingResults());
    EXPECT_NE(shownAlert(), nullptr);
    EXPECT_TRUE(list->modelResultsMutableArray().empty());
    EXPECT_EQ(list->modelDataTableView()->numberOfRowsInSection(0), 0);

    // Once the database is sound again, the list's next appearance runs the query again.
    pickertest::createPickerDatabase();
    // The list is already on screen, so its appearance is replayed by calling both methods in
    // their usual order.
    list->viewWillAppear(false);
    list->viewDidAppear(false);
    EXPECT_FALSE(list->didFailLoadingResults());
    EXPECT_GT(list->modelDataTableView()->numberOfRowsInSection(0), 0);
}

TEST_F(ModelDataPickerListTest, TheSearchFieldShowsOnlyWhenTheRowsDoNotFitTheScreen) {
    // Shorter than the height from SetUp, so that 8 rows still fit and 11 do not.
    ui::Screen::mainScreen()->setBounds(ui::Rect(0, 0, 375, 500));
    struct Case {
        std::size_t rows;
        bool visible;
    };
    for (const Case& c : {Case{8, false}, Case{11, true}}) {
        SCOPED_TRACE(c.rows);
        ns::Array rows;
        for (std::size_t i = 0; i < c.rows; ++i) {
            auto entry = ModelDataPickerObject::create();
            entry->setDescr("Row " + std::to_string(i));
            rows.emplace_back(entry);
        }
        list = ZOVViewController::newFromXib<ModelDataPickerTableViewController>();
        list->setModelDataPicker(ModelDataPicker::initWithPickerClassName(nullptr, rows));
        // Hiding the search by row count has to be asked for, and it must be set before show
        // because the decision is made as the rows load.
        list->setShouldShowHideSearchForResultsCount(true);
        show(list);
        EXPECT_EQ(list->searchVisible(), c.visible);
        EXPECT_EQ(list->searchDisabledForResultsCount(), !c.visible);
    }
}

TEST_F(ModelDataPickerListTest, GridTilesAreAFifthOfTheWidthAndTheHeightLessTheInsets) {
    auto grid = ZOVViewController::newFromXib<ModelDataPickerCollectionViewController>();
    grid->setModelDataPicker(ModelDataPicker::initWithPickerClassName(nullptr, values()));
    show(grid);
    auto view = grid->modelDataCollectionView();
    ASSERT_NE(view, nullptr);
    // The frame is set by hand so that the expected sizes do not depend on the screen. The tile is
    // 500 / 5 less 10, or 90 wide, and 200 less 10 above and below, or 180 high.
    view->setFrame(ui::Rect(0, 0, 500, 200));
    auto layout = view->collectionViewLayout();
    EXPECT_EQ(grid->sizeForItemAtIndexPath(*view, *layout, IndexPath::forRow(0, 0)), (ui::Size{90, 180}));
    EXPECT_EQ(grid->insetForSectionAtIndex(*view, *layout, 0), (ui::EdgeInsets{10, 10, 10, 10}));
    // A fifth of 40 is 8, which is less than the inset of 10 and leaves no usable width. The tile
    // then becomes a square with the side of its height, 180.
    view->setFrame(ui::Rect(0, 0, 40, 200));
    EXPECT_EQ(grid->sizeForItemAtIndexPath(*view, *layout, IndexPath::forRow(0, 0)), (ui::Size{180, 180}));
    EXPECT_EQ(grid->numberOfItemsInSection(*view, 0), 5);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
