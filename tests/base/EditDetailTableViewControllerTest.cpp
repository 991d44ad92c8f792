// The detail list editor as a store employee uses it: the rows of a customer's notes (records read from a real
// encrypted database file), opening, adding and deleting notes with taps and swipes, who may touch which note, the
// rows' heights, the tablet layout, and the summary handed back to the calling row.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DbTestSupport.h"
#include "EditTableViewCellPickerTestForm.h"
#include "EditTableViewController/EditCustomListViewController.h"
#include "EditTableViewController/EditDetailTableViewCell.h"
#include "EditTableViewController/EditDetailTableViewController.h"
#include "EditTableViewController/EditTableViewCell.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "GeneralClasses/Globals.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "orm/NEBOrmModel.h"
#include "orm/NEBOrmSelectStatement.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Device.h"
#include "ui/EventInjector.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using ns::Value;
using Item = EditTableViewItem;

// A customer's note, written by a user.
#define DETAIL_NOTE_COLUMNS(X) \
    X(code, setCode, NSString) \
    X(text, setText, NSString) \
    X(iuser, setIuser, NSString)
// The iuser column names the note's writer; the rows compare it with the signed-in user to decide
// who may open or delete a loaded note.
class DetailNote : public NEBOrmModel {
    NEB_RECORD(DetailNote, NEBOrmModel, DETAIL_NOTE_COLUMNS)
};
// Codes are text keys such as 'A' and are given by the tests, so the key is not counted up by the
// database.
NEB_RECORD_DEFINE(DetailNote,
                  [](NEBOrmClass& c) { c.setTable("detail_note").setPrimaryKey({"code"}).setAutoIncremented(false); })

// A customer's card: no user column.
#define DETAIL_CARD_COLUMNS(X) \
    X(code, setCode, NSString) \
    X(text, setText, NSString)
class DetailCard : public NEBOrmModel {
    // Without an iuser column there is no owner to compare with, so a loaded card counts as
    // somebody else's: it can be read but neither opened nor swiped away.
    NEB_RECORD(DetailCard, NEBOrmModel, DETAIL_CARD_COLUMNS)
};
// Same key rules as the notes, on a table of its own, so that one list can be filled from either
// class through the same helper templates.
NEB_RECORD_DEFINE(DetailCard,
                  [](NEBOrmClass& c) { c.setTable("detail_card").setPrimaryKey({"code"}).setAutoIncremented(false); })

constexpr const char* kSchema =
    "CREATE TABLE detail_note (code VARCHAR(10) PRIMARY KEY, text VARCHAR(500), iuser VARCHAR(10));"
    "INSERT INTO detail_note VALUES ('A', 'Alpha', 'U1'), ('B', 'Beta', 'U2');"
    "CREATE TABLE detail_card (code VARCHAR(10) PRIMARY KEY, text VARCHAR(100));"
    "INSERT INTO detail_card VALUES ('K', 'Kappa');";

// The session: user U1 is signed in.
class SignedInUser : public GlobalsMethodsDelegate {
public:
    // U1 is the writer of Alpha in the schema above and U2 that of Beta. Change this code and the
    // ownership expectations turn around: swiping Alpha away would no longer be allowed.
    std::optional<std::string> iuserCodeForGlobals(Globals&) override { return "U1"; }
};

// The application's kind of detail screen: each row shows its record's text; the calling row shows how many
// records there are.
class NotesScreen : public EditDetailTableViewController {
public:
    // The base preparation runs first and the title is set after it, so the record's text is what
    // the row shows. An item without a record keeps the title the base left it.
    void prepareDetailItemWith(const ItemPtr& item) override {
        EditDetailTableViewController::prepareDetailItemWith(item);
        if (auto record = item->getMainModel()) item->setTitle(record->valueForKey("text").stringValue());
    }
    // The summary counts the records as they would stand after the edits: loaded ones less the
    // deleted, plus the added. Two loaded notes give "2 notes" and, after one deletion, "1 notes";
    // the plural is fixed and the tests compare the exact text. Before an item is handed over the
    // answer is nil.
    Value displayValue() override {
        auto detail = editTableViewItem();
        if (!detail) return {};
        return Value(std::to_string(detail->getFinalDetailModelsArray().size()) + " notes");
    }
};

// The screen that edits one note: it hands back the text typed into it (nil when emptied).
class NoteEditScreen : public EditCustomListViewController {
public:
    // Starts as nil, which stands for an emptied text. A test sets it before tapping back, because
    // the value is read through displayValue() when the edit screen is left.
    Value typed;
    Value displayValue() override { return typed; }
};

// The calling row of the form, as value delegate: it may refuse the summary.
class CallingRow : public ns::Object, public EditDelegateMethodsValueProtocol {
public:
    // The answer given when the list asks whether its summary may be applied. With false the
    // did-apply call below is expected not to follow.
    bool accepts{true};
    // The summaries that really were applied, in order of arrival; empty means that nothing was
    // handed back.
    std::vector<Value> applied;
    bool editDelegateValueShouldApplyValue(ns::Object*, const Value&, const Value&, const std::string&,
                                           const std::shared_ptr<ns::Object>&,
                                           const std::shared_ptr<EditTableViewItem>&) override {
        return accepts;
    }
    // Keeps the first value only, the one that displayValue() of the list produced.
    void editDelegateValueDidApplyValue(ns::Object*, const Value& value, const Value&, const std::string&,
                                        const std::shared_ptr<ns::Object>&,
                                        const std::shared_ptr<EditTableViewItem>&) override {
        applied.push_back(value);
    }
};

// Each test gets a fresh database and a signed-in U1, then calls show() to put the list on a
// phone-sized window. The helpers work through the window with taps and drags, so they need show()
// first, or the window, nav and screen fields filled by the test itself. Helpers that use ASSERT
// leave only themselves on failure; the test goes on after them.
class EditDetailTableViewControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::useBundleFonts();
        dbtest::useDatabaseBundle();
        // The file is written under the key that NEBDbConnection itself gives out, and under the
        // library path of the main file, so that the select statements in load() find the tables.
        dbtest::createDatabase(dbtest::libraryFile(dbtest::kMainFile), NEBDbConnection::databaseKey(), kSchema);
        ns::Clock::setCurrent(clock);
        // The globals object is a process-wide singleton, so this sign-in lasts until TearDown
        // takes it back.
        Globals::sharedSingletonInstance()->setGlobalsDelegate(std::make_shared<SignedInUser>());
        useForm(ui::UserInterfaceIdiom::Phone, {375, 667});
    }
    void TearDown() override {
        // The controllers leave the window first and the loop is then drained, so work queued by
        // their removal runs while the clock and the signed-in user are still in place. Resetting
        // those first would let that work meet a null clock or delegate.
        if (window) window->setRootViewController(nullptr);
        pump();
        ns::Clock::setCurrent(nullptr);
        Globals::sharedSingletonInstance()->setGlobalsDelegate(nullptr);
        // The device is shared between tests as well; the tablet test would otherwise leave its
        // idiom behind.
        ui::Device::currentDevice()->setUserInterfaceIdiom(ui::UserInterfaceIdiom::Phone);
    }

    // Idiom, screen bounds and the remembered size change together. Call it before show(), which
    // makes its window from screenSize; a window already on show is not resized by this.
    void useForm(ui::UserInterfaceIdiom idiom, ui::Size size) {
        ui::Device::currentDevice()->setUserInterfaceIdiom(idiom);
        ui::Screen::mainScreen()->setBounds(ui::Rect({0, 0}, size));
        screenSize = size;
    }
    // Queued work runs first because it may change rows or constraints, and the layout then
    // settles them. Call it after any change before reading frames or cells. Without a window only
    // the loop is drained.
    void pump() {
        ns::RunLoop::main().runUntilIdle();
        if (window) window->layoutIfNeeded();
    }

    // Reads the records through the ORM, sorted by code, so that positions are fixed: for the
    // notes, index 0 is Alpha (A) and index 1 is Beta (B). Tests rely on these indexes.
    template <class T>
    static std::vector<std::shared_ptr<T>> load() {
        auto select = NEBOrmSelectStatement::initWithModel(&T::staticOrmClass());
        select->orderBy(Value("code"));
        return select->template query<T>();
    }
    // The record exists in memory only; no insert is done. The writer is not set here either, so a
    // case that needs one sets it afterwards.
    template <class T>
    static std::shared_ptr<T> newRecord(const char* code, const char* text) {
        auto record = std::make_shared<T>();
        record->setCode(Value(code));
        record->setText(Value(text));
        return record;
    }
    // The detail item of the calling form, loaded with the records.
    template <class T>
    static std::shared_ptr<Item> detailItem(const std::vector<std::shared_ptr<T>>& records) {
        // Only the pointers are copied into the vector of base-class pointers. The item and the
        // test hold the same records, which is why a test can see an edit made in the list on its
        // own notes[0].
        std::vector<Item::ModelPtr> loaded(records.begin(), records.end());
        auto item = Item::initWithColumnNameForModelsArray("text", loaded, &T::staticOrmClass());
        // The two titles differ on purpose: the list is expected to take its navigation title from
        // the label title, "labelNotes", and not from "titleCustomers".
        item->setLabelTitle("labelNotes");
        item->setViewControllerTitle("titleCustomers");
        return item;
    }

    // Shows the notes of the detail item pushed onto the calling form, handed over by the calling row.
    void show(const std::shared_ptr<Item>& detail) {
        // A new screen, editor and window are made on each call. A test that calls this in a loop
        // takes the root controller off the old window first.
        screen = ZOVViewController::newFromXib<NotesScreen>();
        editor = ZOVViewController::create<NoteEditScreen>();
        // The edit screen and the item are set before the push, so the rows can be built when the
        // view first loads. The row passed along as sender is the one that later receives the
        // summary.
        screen->setCustomEditViewController(editor);
        screen->editDelegateListApplyEditTableViewItem(row.get(), detail);
        window = ui::View::create<ui::Window>(ui::Rect({0, 0}, screenSize));
        // An empty controller lies under the list, standing for the calling form; without it the
        // list would be the root and going back would have nowhere to go.
        nav = ZOVNavigationController::createWithRoot(ZOVViewController::create<ZOVViewController>());
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        pump();
        // Pushed without animation, so draining the loop is enough and no waiting time is needed.
        nav->pushViewController(screen, false);
        pump();
    }

    // Null when the table has no cell for the row, as for one scrolled out of sight, or when the
    // cell is of another class. Callers check for it.
    std::shared_ptr<EditDetailTableViewCell> cell(std::int64_t row) {
        return std::dynamic_pointer_cast<EditDetailTableViewCell>(
            screen->detailTableView()->cellForRowAtIndexPath(ns::IndexPath::forRow(row, 0)));
    }
    // Reads the labels of the cells and not the items behind them, so a missing reload shows up as
    // a wrong title. A row without a cell keeps its place in the list as "(no cell)".
    std::vector<std::string> shownTitles() {
        std::vector<std::string> titles;
        const auto table = screen->detailTableView();
        for (std::int64_t i = 0; i < table->numberOfRowsInSection(0); ++i)
            titles.push_back(cell(i) ? cell(i)->editLabel()->text() : "(no cell)");
        return titles;
    }
    // Events are injected into the window, so points measured in a view's own bounds must be
    // converted first.
    ui::Point windowPoint(const ui::View& view, ui::Point point) {
        return view.convertPointToView(point, window.get());
    }
    void tapRow(std::int64_t row) {
        auto shown = cell(row);
        ASSERT_NE(shown, nullptr);
        const ui::Rect b = shown->bounds();
        // The middle of the row is hit, away from the edges. The second of waiting afterwards lets
        // a push animation finish before the test asks which controller is on top.
        ui::EventInjector::tap(*window, windowPoint(*shown, {b.midX(), b.midY()}));
        ui::EventInjector::wait(1.0);
        pump();
    }
    // Taps the back button of the screen on top (the list, else the one given) in the navigation bar.
    void tapBack(ZOVViewController* onTop = nullptr) {
        // Without an argument the list's own button is meant. When the edit screen is on top it
        // has to be passed, since the button of the covered list is not the one in the bar.
        auto item = (onTop ? onTop : screen.get())->zovNavigationItem()->leftBarButtonAtIndex(0);
        ASSERT_NE(item, nullptr);
        // A bar item built around its own view is tapped there; otherwise the view that the bar
        // made for the item is used.
        auto button = item->customView() ? item->customView() : item->itemView();
        ASSERT_NE(button, nullptr);
        ASSERT_NE(button->window(), nullptr) << "the back button is in the bar";
        const ui::Rect b = button->bounds();
        ui::EventInjector::tap(*window, windowPoint(*button, {b.midX(), b.midY()}));
        ui::EventInjector::wait(1.0);
        pump();
    }
    // Swipes the row to the left; answers whether it shows the action buttons.
    bool swipeRow(std::int64_t row) {
        auto shown = cell(row);
        // A missing cell counts as a row that cannot be swiped.
        if (!shown) return false;
        const ui::Rect b = shown->bounds();
        const double y = b.midY();
        // The finger goes 120 points to the left in three steps, starting 20 points inside the
        // right edge: in a cell 375 wide, from x 355 over 315 and 275 to 235. The one-point dip in
        // y makes the path slightly uneven while it stays clearly horizontal.
        ui::EventInjector::drag(*window,
                                {windowPoint(*shown, {b.maxX() - 20, y}), windowPoint(*shown, {b.maxX() - 60, y + 1}),
                                 windowPoint(*shown, {b.maxX() - 100, y}), windowPoint(*shown, {b.maxX() - 140, y})});
        pump();
        // Comparing with this very row also catches actions opened on a different one.
        return screen->detailTableView()->indexPathForRowShowingSwipeActions() == ns::IndexPath::forRow(row, 0);
    }
    // Swipes the row away: the swipe, then a tap on its "Delete" button.
    void swipeToDelete(std::int64_t row) {
        // Fails for a row that offers no actions, such as another user's note, before a button is
        // looked for.
        ASSERT_TRUE(swipeRow(row));
        const auto& buttons = cell(row)->actionButtons();
        // Deleting must be the single action, since the first button is tapped without reading its
        // title.
        ASSERT_EQ(buttons.size(), 1u);
        const ui::Rect b = buttons.front()->bounds();
        ui::EventInjector::tap(*window, windowPoint(*buttons.front(), {b.midX(), b.midY()}));
        pump();
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    ui::Size screenSize;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ZOVNavigationController> nav;
    std::shared_ptr<NotesScreen> screen;
    std::shared_ptr<NoteEditScreen> editor;
    // Made before show() is called, which passes it on as sender. In the helpers that take an
    // index named row, the parameter hides this field.
    std::shared_ptr<CallingRow> row = std::make_shared<CallingRow>();
};

// Gamma has the highest code, C, and still comes first, so the order is changed records before
// loaded ones and not a sort by code.
TEST_F(EditDetailTableViewControllerTest, ChangedRecordsComeFirstThenTheLoadedOnes) {
    const auto notes = load<DetailNote>();
    ASSERT_EQ(notes.size(), 2u);
    auto detail = detailItem(notes);
    auto gamma = newRecord<DetailNote>("C", "Gamma");
    // Added before the list is shown: the rows must pick up changes that the item already carries.
    detail->addDetailItem(Item::initWithColumnName("text", gamma));
    show(detail);

    EXPECT_EQ(shownTitles(), (std::vector<std::string>{"Gamma", "Alpha", "Beta"}));
    EXPECT_EQ(screen->zovNavigationItem()->titleKey(), "labelNotes");
    EXPECT_EQ(screen->zovNavigationItem()->leftNavigationItemType(), ZOVNavigationItemMethods::kBack);
    const auto& items = screen->detailEditItemsMutableArray();
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The order numbers follow the row positions from 0, across the added and the loaded
        // records alike.
        EXPECT_EQ(items[i]->order(), static_cast<std::int64_t>(i));
        EXPECT_EQ(items[i]->labelTitle(), "labelEdit");
        EXPECT_EQ(items[i]->viewControllerTitle(), "labelNotes") << "the edit screen's back button names the list";
    }
    // The row holds the added record itself, not a copy, so edits in the list reach the object the
    // caller has.
    EXPECT_EQ(items[0]->getMainModel(), gamma);

    // The calling row hands over its item again, now with Beta alone: the rows follow.
    screen->editDelegateListApplyEditTableViewItem(row.get(), detailItem(std::vector{notes[1]}));
    pump();
    // Gamma is gone too, because the new item carries no added record: the rows are rebuilt from
    // the item handed over, not merged with the old ones.
    EXPECT_EQ(shownTitles(), (std::vector<std::string>{"Beta"}));
}

// A deleted record must be remembered only if the database knows it. Alpha was loaded and goes to
// the deleted list; Gamma was never saved, so dropping it from the modified list is enough.
TEST_F(EditDetailTableViewControllerTest, SwipingAwayALoadedRecordListsItDeletedAnAddedOneIsOnlyDropped) {
    const auto notes = load<DetailNote>();
    auto detail = detailItem(notes);
    auto gamma = newRecord<DetailNote>("C", "Gamma");
    detail->addDetailItem(Item::initWithColumnName("text", gamma));
    show(detail);
    // Gamma was in the item before the screen opened, so it does not count as a change made here.
    ASSERT_FALSE(screen->isUpdateActionEnabled());

    // The rows are Gamma 0, Alpha 1, Beta 2. Once Alpha is gone Beta moves up to 1 and Gamma stays
    // at 0, the index used by the second swipe.
    swipeToDelete(1);  // Alpha, the user's own
    EXPECT_EQ(shownTitles(), (std::vector<std::string>{"Gamma", "Beta"}));
    ASSERT_EQ(detail->detailDeletedModelsMutableArray().size(), 1u);
    EXPECT_EQ(detail->detailDeletedModelsMutableArray()[0]->valueForKey("code"), Value("A"));
    EXPECT_TRUE(screen->isUpdateActionEnabled());

    swipeToDelete(0);  // Gamma, added before
    EXPECT_EQ(shownTitles(), (std::vector<std::string>{"Beta"}));
    EXPECT_EQ(detail->detailDeletedModelsMutableArray().size(), 1u) << "a record never saved is not deleted";
    EXPECT_TRUE(detail->detailModifiedModelsMutableArray().empty());
}

// Each case shows one list and looks at row 0 in four ways that must agree: the arrow, the
// display-only flag, the swipe and the tap. Being new decides before ownership does, and a loaded
// record without a user column stays closed.
TEST_F(EditDetailTableViewControllerTest, OnlyNewRecordsAndTheUsersOwnCanBeOpenedOrSwipedAway) {
    const auto notes = load<DetailNote>();  // A by U1 (the user), B by U2
    const auto cards = load<DetailCard>();  // K, a class without user column
    struct Case {
        const char* what;
        std::shared_ptr<Item> detail;
        std::shared_ptr<NEBOrmModel> added;  // a record added in the list, else its first loaded one is shown
        bool editable;
    };
    const Case cases[] = {
        {"the user's own note", detailItem(std::vector{notes[0]}), nullptr, true},
        {"another user's note", detailItem(std::vector{notes[1]}), nullptr, false},
        {"a loaded card", detailItem(cards), nullptr, false},
        {"a new card", detailItem(cards), newRecord<DetailCard>("N", "New card"), true},
        {"a new note written as another user", detailItem(std::vector{notes[1]}),
         [] {
             auto note = newRecord<DetailNote>("N", "New note");
             // U2 is not the signed-in user, so ownership alone would close this note; it is
             // editable because it is new.
             note->setIuser(Value("U2"));
             return note;
         }(),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Added records come first, so row 0 is the added one here and the first loaded one in the
        // cases without an addition.
        if (c.added) c.detail->addDetailItem(Item::initWithColumnName("text", c.added));
        show(c.detail);
        auto shown = cell(0);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->detailImageView()->alpha(), c.editable ? 1.0 : 0.0) << "the arrow";
        EXPECT_EQ(shown->enableHighlightImageView(), c.editable);
        EXPECT_EQ(screen->detailEditItemsMutableArray()[0]->isDisplayOnly(), !c.editable);

        EXPECT_EQ(swipeRow(0), c.editable) << "the delete action";
        // Closes the actions opened by the swipe, so the tap that follows meets a row in its
        // normal state.
        screen->detailTableView()->hideSwipeActions();
        pump();
        tapRow(0);
        // For a closed row the list itself must still be on top after the tap.
        EXPECT_EQ(nav->topViewController() == editor, c.editable) << "the edit screen";
        if (c.editable) {
            // The editor must have received the very item of the row together with its record, or
            // its changes would go elsewhere.
            EXPECT_EQ(editor->editTableViewItem(), screen->detailEditItemsMutableArray()[0]);
            EXPECT_EQ(editor->model(), screen->detailEditItemsMutableArray()[0]->getMainModel());
        }
        // The next round replaces window, screen and editor, so this round's controllers are taken
        // down first.
        window->setRootViewController(nullptr);
        pump();
    }
}

TEST_F(EditDetailTableViewControllerTest, AnAddedRecordComesFirstAndLeavingForgetsIt) {
    auto detail = detailItem(load<DetailNote>());
    show(detail);

    // No index path means that there is no row to open: a new record is made and edited instead.
    screen->presentEditViewControllerForIndexPath(std::nullopt);  // the subclass's add action
    ui::EventInjector::wait(1.0);
    pump();
    ASSERT_EQ(nav->topViewController(), editor);
    // The item being added is held apart from the rows until its value is applied.
    const auto added = screen->lastNewDetailItem();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->labelTitle(), "labelAdd");
    EXPECT_EQ(added->viewControllerTitle(), "labelNotes");
    // The new record has the class that the detail item was created with, though no row supplied
    // it.
    EXPECT_NE(std::dynamic_pointer_cast<DetailNote>(added->getMainModel()), nullptr);
    EXPECT_EQ(editor->editTableViewItem(), added);

    // The user types a note and goes back: the note is the first row, and the screen forgets it as being added.
    editor->typed = Value("Delta");
    // Leaving the editor applies "Delta": the text goes into the new record, which then joins the
    // modified records and so becomes row 0.
    tapBack(editor.get());
    EXPECT_EQ(nav->topViewController(), screen);
    EXPECT_EQ(shownTitles(), (std::vector<std::string>{"Delta", "Alpha", "Beta"}));
    EXPECT_EQ(detail->detailModifiedModelsMutableArray().size(), 1u);
    // Once it is in the list it must no longer be held as pending, or a later edit could be taken
    // for the same addition.
    EXPECT_EQ(screen->lastNewDetailItem(), nullptr);
    EXPECT_TRUE(screen->isUpdateActionEnabled());

    // Opening the add screen and leaving this list forgets the record being added too.
    screen->presentEditViewControllerForIndexPath(std::nullopt);
    ui::EventInjector::wait(1.0);
    pump();
    ASSERT_NE(screen->lastNewDetailItem(), nullptr);
    // Popped in code and not through the back button that applied the text above. The pending item
    // is checked again after the list itself has been left.
    nav->popViewControllerAnimated(false);
    pump();
    tapBack();
    EXPECT_EQ(screen->lastNewDetailItem(), nullptr);
}

// Calls the value delegate directly, in place of the edit screen, to follow one loaded record
// through both outcomes: a text marks it modified, nil moves it to the deleted list.
TEST_F(EditDetailTableViewControllerTest, AValueAppliedAsNilDeletesTheRecordFromTheList) {
    const auto notes = load<DetailNote>();
    auto detail = detailItem(notes);
    show(detail);
    // The item is kept from the start, since it is needed again after the row has been edited and
    // no index has to be trusted then.
    const auto alpha = screen->detailEditItemsMutableArray()[0];

    // A changed text is written into the record and shown.
    screen->editDelegateValueDidApplyValue(editor.get(), Value("Alpha, corrected"), Value("Alpha, corrected"), "text",
                                           alpha->getMainModel(), alpha);
    pump();
    // The test's own pointer sees the new text because list and test share the record.
    EXPECT_EQ(notes[0]->text(), Value("Alpha, corrected"));
    EXPECT_EQ(detail->detailModifiedModelsMutableArray().size(), 1u);
    EXPECT_EQ(shownTitles(), (std::vector<std::string>{"Alpha, corrected", "Beta"}));

    // Emptied, it leaves the list.
    screen->editDelegateValueDidApplyValue(editor.get(), Value(), Value(), "text", alpha->getMainModel(), alpha);
    pump();
    EXPECT_EQ(shownTitles(), (std::vector<std::string>{"Beta"}));
    ASSERT_EQ(detail->detailDeletedModelsMutableArray().size(), 1u);
    EXPECT_EQ(detail->detailDeletedModelsMutableArray()[0], notes[0]);
    // The record was in the modified list after the first edit. It must leave it on deletion, or
    // the form would both save and delete the same note.
    EXPECT_TRUE(detail->detailModifiedModelsMutableArray().empty());
}

// The row may refuse the value, but it cannot keep the user on the screen. Both answers run
// through the same steps and differ only in what the row has recorded.
TEST_F(EditDetailTableViewControllerTest, GoingBackHandsTheSummaryToTheCallingRowAndAlwaysCloses) {
    for (const bool accepts : {true, false}) {
        SCOPED_TRACE(accepts ? "accepting row" : "refusing row");
        // A new row for each round, so that summaries from the accepting round do not count in the
        // refusing one.
        row = std::make_shared<CallingRow>();
        row->accepts = accepts;
        auto detail = detailItem(load<DetailNote>());
        show(detail);
        // Taken when the item is handed over; going back compares against it to tell whether there
        // is something to apply.
        EXPECT_EQ(detail->initialValue(), Value("2 notes")) << "the summary the row starts from";

        // Nothing changed: nothing to hand back.
        tapBack();
        EXPECT_TRUE(row->applied.empty());
        EXPECT_EQ(nav->topViewController(), nav->viewControllers().front());

        // The same screen is pushed again with the item it already has, so the baseline is still
        // "2 notes".
        nav->pushViewController(screen, false);
        pump();
        // Nothing was added here, so row 0 is Alpha, which U1 may delete. The summary becomes "1
        // notes" and differs from the baseline.
        swipeToDelete(0);
        tapBack();
        EXPECT_EQ(row->applied, accepts ? std::vector<Value>{Value("1 notes")} : std::vector<Value>{});
        EXPECT_EQ(nav->topViewController(), nav->viewControllers().front()) << "the screen closes either way";
        window->setRootViewController(nullptr);
        pump();
    }
}

TEST_F(EditDetailTableViewControllerTest, TheFormsRowOpensTheListAndShowsTheSummaryItHandsBack) {
    auto detail = detailItem(load<DetailNote>());
    detail->setEnableFloatingView(false);
    screen = ZOVViewController::newFromXib<NotesScreen>();
    editor = ZOVViewController::create<NoteEditScreen>();
    screen->setCustomEditViewController(editor);
    // Tells the form's row which screen to open; the list is not pushed by the test this time.
    detail->setCustomListViewController(screen);
    pickertest::PickerTestForm form;
    form.show({detail}, screenSize);
    // The fixture takes over the form's window and navigation, so that swipeToDelete(), tapBack()
    // and pump() work on them.
    window = form.window;
    nav = form.navigation;
    // Already true before the first tap: showing the form is enough, and the summary in the text
    // field depends on it.
    EXPECT_EQ(screen->editTableViewItem(), detail) << "the row's cell hands its item over";
    EXPECT_EQ(form.cell(0)->editTextField()->text(), "2 notes");

    form.tap(form.cell(0)->editTextField());
    ASSERT_EQ(nav->topViewController(), screen);
    swipeToDelete(0);
    tapBack();
    EXPECT_EQ(nav->topViewController(), form.form);
    // The summary is now the value of the item, while the deleted record itself stays in the
    // item's own list, checked below.
    EXPECT_EQ(detail->getColumnValue(), Value("1 notes"));
    EXPECT_EQ(form.cell(0)->editTextField()->text(), "1 notes");
    EXPECT_EQ(detail->detailDeletedModelsMutableArray().size(), 1u) << "for the form to delete when it saves";
    // The form is a local object and goes away at the end of this test. With the pointer cleared,
    // TearDown leaves its window alone.
    window.reset();
}

// The expected height is worked out from the label itself, so the test holds for whatever font
// metrics are loaded: text height at the label's width, plus both constraint margins and the
// cell's extra height.
TEST_F(EditDetailTableViewControllerTest, ALongTextGrowsItsRowAShortOneKeepsTheProposedHeight) {
    const std::string longText =
        "Prefers to be called in the afternoon; asked about the spring collection in size 42 and wants a message "
        "when the blue model arrives in the store again";
    auto detail = detailItem(load<DetailNote>());
    // Being added, the long note is row 0, and Alpha is the short one in row 1.
    detail->addDetailItem(Item::initWithColumnName("text", newRecord<DetailNote>("L", longText.c_str())));
    show(detail);

    const auto table = screen->detailTableView();
    const auto longRow = cell(0);
    ASSERT_NE(longRow, nullptr);
    const auto label = longRow->editLabel();
    // A height of 10000 leaves the text room to wrap as often as it needs; only the width limits
    // it.
    const double fitted = label->sizeThatFits({label->bounds().width(), 10000}).height;
    // Guards the test's own premise: on a single line the row would not have to grow and the
    // checks below would prove little.
    ASSERT_GT(fitted, 2 * label->font()->lineHeight()) << "the text needs several lines at this width";
    // These margins do not depend on the width, so the same sum is used again after the turn.
    const double margins = longRow->topConstraint()->constant() + longRow->bottomConstraint()->constant() +
                           EditDetailTableViewCell::kRowExtraHeight;
    EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath(ns::IndexPath::forRow(0, 0)).height(), fitted + margins)
        << "grown from the first display";
    EXPECT_GE(label->bounds().height(), fitted) << "the whole text shows";

    const auto shortItem = screen->detailEditItemsMutableArray()[1];
    // Alpha fits, so its row keeps the height that its item proposes.
    EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath(ns::IndexPath::forRow(1, 0)).height(), shortItem->itemHeight());

    // A cell answers only for its own item.
    EXPECT_EQ(longRow->editTableViewItemGetNewRowHeight(*shortItem, 10), std::nullopt);

    // Turned sideways, the text takes fewer lines and the row follows.
    window->transitionToSize({screenSize.height, screenSize.width});
    // The window goes from 375 by 667 to 667 by 375; time has to pass for the transition before
    // the layout is read.
    ui::EventInjector::wait(1.0);
    pump();
    // The cell is asked for again, because the table may show the row in another cell after the
    // turn.
    const auto turned = cell(0);
    ASSERT_NE(turned, nullptr);
    const auto wider = turned->editLabel();
    const double refitted = wider->sizeThatFits({wider->bounds().width(), 10000}).height;
    // The wider label must need less height, otherwise the row could pass by simply staying as it
    // was.
    ASSERT_LT(refitted, fitted);
    EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath(ns::IndexPath::forRow(0, 0)).height(), refitted + margins);
}

// The distances are measured from the safe area and not from the screen edges, so bars and status
// area do not count. On the tablet the table loses 40 points in height and 80 in width; on the
// phone it fills the area.
TEST_F(EditDetailTableViewControllerTest, OnATabletTheTableIsInsetFromTheEdges) {
    struct Form {
        ui::UserInterfaceIdiom idiom;
        ui::Size size;
        double vertical;
        double horizontal;
    };
    for (const Form& form : {Form{ui::UserInterfaceIdiom::Phone, {375, 667}, 0, 0},
                             Form{ui::UserInterfaceIdiom::Pad, {1024, 768}, 20, 40}}) {
        // Comes before show(), as the idiom and the size must be in place when the screen is laid
        // out.
        useForm(form.idiom, form.size);
        show(detailItem(load<DetailNote>()));
        const auto root = screen->view();
        const ui::Rect safe = root->safeAreaLayoutGuide()->layoutFrame();
        const ui::Rect table = screen->detailTableView()->frame();
        EXPECT_DOUBLE_EQ(table.minY() - safe.minY(), form.vertical);
        EXPECT_DOUBLE_EQ(safe.maxY() - table.maxY(), form.vertical);
        EXPECT_DOUBLE_EQ(table.minX() - safe.minX(), form.horizontal);
        EXPECT_DOUBLE_EQ(safe.maxX() - table.maxX(), form.horizontal);
        window->setRootViewController(nullptr);
        pump();
    }
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
