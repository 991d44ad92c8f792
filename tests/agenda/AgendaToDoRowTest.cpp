// The to-do row: what it shows of a to-do (open, completed and struck through, completed but cancelled, without
// notes), its completed button telling the page and its action button carrying the to-do, the summary's rows
// without the action button and the user whose mark does not react; and the rows and the editor (with its reminder
// screen) drawn in both skins at phone and tablet size. The pictures are left under build/screens/agenda-todo/.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AgendaToDoTestSupport.h"
#include "EditTableViewController/EditTableViewCell.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ZOVClasses/ZOVTextView.h"
#include "ZOVClasses/ZOVView.h"
#include "agenda/engine/CalendarTableViewItem.h"
#include "agenda/todo/AgendaToDoTableViewCell.h"
#include "records/ToDoCateg.h"
#include "ui/Color.h"
#include "ui/EventInjector.h"
#include "ui/Layer.h"
#include "utilities/NotificationsViewController.h"
#include "ui/Responder.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace todotest;
using Row = AgendaToDoTableViewCell;

// A to-do page in miniature: a table of to-do rows that answers their completed button and records it.
class ToDoPage : public ZOVViewController,
                 public ui::TableViewDataSource,
                 public ui::TableViewDelegate,
                 public AgendaDetailTableViewCellMethodsDelegate {
public:
    std::vector<std::shared_ptr<CalendarTableViewItem>> items;
    bool summary{false};
    std::shared_ptr<ZOVTableView> table;
    std::vector<std::shared_ptr<ToDoTran>> tapped;

    void viewDidLoad() override {
        ZOVViewController::viewDidLoad();
        table = ui::View::create<ZOVTableView>(view()->bounds());
        table->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
        table->registerNib(Row::kNibName, "todo");
        table->setDataSource(std::dynamic_pointer_cast<ui::TableViewDataSource>(shared_from_this()));
        table->setDelegate(std::dynamic_pointer_cast<ui::TableViewDelegate>(shared_from_this()));
        view()->addSubview(table);
    }
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView&, std::int64_t) override {
        return static_cast<std::int64_t>(items.size());
    }
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& t, ns::IndexPath path) override {
        auto row = std::dynamic_pointer_cast<Row>(t.dequeueReusableCell("todo", path));
        row->setMainViewHeight(summary ? 60 : 51);
        row->setZovViewController(std::static_pointer_cast<ZOVViewController>(shared_from_this()));
        row->setCalendarItem(items[static_cast<std::size_t>(path.row)]);
        if (summary) row->setIsForSummary(true);
        return row;
    }
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView&, ns::IndexPath) override { return summary ? 60 : 51; }
    void agendaDetailTableViewCellDidButtonTapped(AgendaDetailTableViewCell& row, ui::Button&) override {
        if (auto todo = dynamic_cast<Row&>(row).toDoTranObject()) tapped.push_back(todo);
    }
};

std::shared_ptr<CalendarTableViewItem> itemOf(const std::shared_ptr<ns::Object>& object) {
    auto item = CalendarTableViewItem::create();
    item->setItemObject(ns::Value(object));
    return item;
}

bool sameColour(const ui::ColorPtr& a, const ui::ColorPtr& b) {
    if (!a || !b) return a == b;
    return a->red() == b->red() && a->green() == b->green() && a->blue() == b->blue() && a->alpha() == b->alpha();
}

class AgendaToDoRowTest : public ToDoTest {
protected:
    AgendaToDoRowTest() : ToDoTest("agenda-todo") {}
    static std::shared_ptr<Row> newRow() {
        auto row = ZOVTableViewCell::newFromXibName<Row>(Row::kNibName);
        EXPECT_TRUE(row);
        return row;
    }
    void showPage(const char* skin, const testsupport::ScreenForm& form, const std::shared_ptr<ToDoPage>& page) {
        screens.openWindow(skin, form);
        screens.showInWindow(ZOVNavigationController::createWithRoot(page));
        settle();
    }
    // Three to-dos of a day: one open, one completed with long notes, one completed and then cancelled.
    std::vector<std::shared_ptr<CalendarTableViewItem>> dayItems() {
        return {itemOf(savedToDo("Call Mrs Georgiou: the coat is in", "2026-03-10 09:30:00")),
                itemOf(savedToDo("Order the \"Navy\" coats; 36 to 42", "2026-03-10 11:00:00", "ORDER", 1)),
                itemOf(cancelled(savedToDo("Count the gift vouchers", "2026-03-10 17:45:00", "CALL", 1)))};
    }
    // Taps the row of the column's item, as a finger would: its text field or view, else the row.
    void tapRow(AgendaToDoEditViewController& editor, const std::string& column) {
        auto item = editor.getItemForColumn(column);
        ASSERT_TRUE(item && item->indexPath()) << column;
        auto table = editor.getActiveEditTableView();
        ASSERT_TRUE(table);
        table->scrollToRow(*item->indexPath(), ui::TableViewScrollPosition::None, false);
        settle();
        auto cell = std::dynamic_pointer_cast<EditTableViewCell>(table->cellForRowAtIndexPath(*item->indexPath()));
        ASSERT_TRUE(cell) << column << " is not on screen";
        std::shared_ptr<ui::View> target = cell->editTextView();
        if (!target) target = cell->editTextField();
        if (!target) target = cell;
        ui::EventInjector::tap(*screens.window,
                               target->convertPointToView(target->bounds().center(), screens.window.get()));
        settle();
    }
    static std::shared_ptr<ToDoTran> cancelled(const std::shared_ptr<ToDoTran>& todo) {
        todo->setCanceled(ns::Value(1));
        return todo;
    }
};

TEST_F(AgendaToDoRowTest, TheRowShowsTheNotesStruckThroughOnlyWhenCompleted) {
    const ui::ColorPtr done = UIColorSkin::colorThemeName("userAgendaTasksCompletedText", kColorCategoryFont);
    const struct {
        const char* name;
        const char* notes;
        int completed;
        int canceled;
        std::uint64_t state;
        bool struck;
    } cases[] = {
        {"open", "Call Mrs Georgiou", 0, 0, Row::kStateOpen, false},
        {"completed", "Call Mrs Georgiou", 1, 0, Row::kStateCompleted, true},
        {"completed and cancelled", "Call Mrs Georgiou", 1, 1, Row::kStateOpen, false},
        {"completed without notes", " ", 1, 0, Row::kStateCompleted, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto todo = savedToDo(c.notes, "2026-03-10 16:05:00", "CALL", c.completed);
        todo->setCanceled(ns::Value(c.canceled));
        auto row = newRow();
        ASSERT_TRUE(row);
        row->setCalendarItem(itemOf(todo));
        EXPECT_EQ(row->toDoTranObject(), todo);
        EXPECT_EQ(row->statusImageView()->currentState(), c.state);
        // The completed mark is the tick on its circle; the open one an empty circle.
        EXPECT_EQ(row->statusImageView()->image() != nullptr, c.state == Row::kStateCompleted);
        EXPECT_TRUE(row->statusImageView()->layer()->borderColor());
        EXPECT_EQ(row->notesLabel()->text(), c.notes);
        const ns::Value strike = row->notesLabel()->attributedText().attributeAtIndex("NSStrikethrough", 0);
        EXPECT_EQ(strike.isNumber() && strike.integerValue() == 1, c.struck);
        EXPECT_EQ(sameColour(row->notesLabel()->textColor(), done), c.state == Row::kStateCompleted);
        EXPECT_EQ(row->eventDateLabel()->text(), "16:05");
        EXPECT_EQ(row->iuserLabel()->text(), "Maria Kosta");
        EXPECT_EQ(row->actionMenuButton()->userInfoObject(), todo);
        EXPECT_EQ(row->menuActionButon(), row->actionMenuButton());
    }
    // An item of another record leaves the row empty.
    auto row = newRow();
    row->setCalendarItem(itemOf(savedToDo("Call back", "2026-03-10 16:05:00")));
    row->setCalendarItem(itemOf(std::make_shared<ToDoCateg>()));
    EXPECT_FALSE(row->toDoTranObject());
    EXPECT_EQ(row->notesLabel()->text(), "");
    EXPECT_EQ(row->eventDateLabel()->text(), "");
    EXPECT_FALSE(row->actionMenuButton()->userInfoObject());
}

TEST_F(AgendaToDoRowTest, TheMarkTellsThePageOutsideTheSummaryOnly) {
    for (const bool summary : {false, true}) {
        SCOPED_TRACE(summary ? "summary" : "to-do page");
        auto page = ZOVViewController::create<ToDoPage>();
        page->summary = summary;
        page->items = {itemOf(savedToDo("Call Mrs Georgiou", "2026-03-10 16:05:00"))};
        showPage("ZV", testsupport::kScreenForms[1], page);
        auto row = std::dynamic_pointer_cast<Row>(page->table->cellForRowAtIndexPath(ns::IndexPath::forRow(0, 0)));
        ASSERT_TRUE(row);
        auto mark = row->completedButton();
        ui::EventInjector::tap(*screens.window,
                               mark->convertPointToView(mark->bounds().center(), screens.window.get()));
        settle();
        EXPECT_EQ(page->tapped.size(), summary ? 0u : 1u);
        // Gone from the row for good (the row holds its views only while they are in it).
        const auto inRow = [&](const std::shared_ptr<ui::View>& v) { return v && v->isDescendantOfView(row.get()); };
        EXPECT_EQ(inRow(row->actionMenuViewContainer()), !summary);
        EXPECT_EQ(inRow(row->actionMenuButton()), !summary);
        EXPECT_EQ(inRow(row->iuserLabel()), !summary);
        EXPECT_EQ(row->isForSummary(), summary);
        // The time stays in the row and within it.
        auto time = row->eventDateLabel();
        const ui::Rect shown = time->convertRectToView(time->bounds(), row.get());
        EXPECT_LE(shown.maxX(), row->bounds().width());
        EXPECT_GT(shown.width(), 0);
    }
}

TEST_F(AgendaToDoRowTest, RowsInBothSkinsOnPhoneAndTablet) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            for (const bool summary : {false, true}) {
                const std::string name = std::string(skin) + "-" + form.name + (summary ? "-summary-rows" : "-rows");
                SCOPED_TRACE(name);
                apptest::rawExecute("DELETE FROM todo_tran");
                auto page = ZOVViewController::create<ToDoPage>();
                page->summary = summary;
                page->items = dayItems();
                showPage(skin, form, page);
                const auto report = screens.shoot(name);
                EXPECT_TRUE(report.isClean()) << report.summary();
            }
        }
    }
    screens.writeFindings();
}

TEST_F(AgendaToDoRowTest, TheEditorAndItsReminderScreenInBothSkinsOnPhoneAndTablet) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string name = std::string(skin) + "-" + form.name + "-editor";
            SCOPED_TRACE(name);
            auto editor = ZOVViewController::newFromXib<AgendaToDoEditViewController>();
            editor->createToDoEventForDate(std::nullopt, std::string("CALL"));
            present(editor, skin, form);
            // The description typed as an employee types it.
            tapRow(*editor, "notes");
            EXPECT_TRUE(ui::EventInjector::typeText("Call Mrs Georgiou; the \"Navy\" coat is in"));
            settle();
            auto report = screens.shoot(name);
            EXPECT_TRUE(report.isClean()) << report.summary();

            // The reminder row opens the reminder screen (the keyboard put away first, as a person ends typing:
            // its slide takes the row under it for a while on a loaded machine).
            if (auto responder = ui::Responder::currentFirstResponder()) responder->resignFirstResponder();
            settle();
            tapRow(*editor, AgendaToDoEditViewController::kReminderColumn);
            auto reminders = editor->reminderViewController();
            ASSERT_TRUE(reminders);
            // Its presentation passes through the main queue and the test's clock: on a loaded machine it may
            // take more than one settling.
            const auto shown = [&] { return reminders->isViewLoaded() && reminders->view()->window(); };
            EXPECT_TRUE(ns::RunLoop::main().runUntil(
                [&] {
                    if (!shown()) settle();
                    return shown();
                },
                20))
                << "the reminder screen is shown";
            settle();
            report = screens.shoot(name + "-reminder");
            EXPECT_TRUE(report.isClean()) << report.summary();
        }
    }
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
