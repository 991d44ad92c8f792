// The road to the to-dos in the shipped program, on a tablet and on a phone: the side menu's Agenda, the strip's
// to-do page with the demo's categories, its add menu opening the to-do editor with its reminder item, two new to-dos
// typed and saved; one completed and the other cancelled through their rows (the cancel confirmed with Yes),
// on the phone too; then the summary page with the day's to-dos. Every screen reached is audited and pictured under
// build/screens/road-agenda-todo/.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "EditTableViewController/EditTableViewCell.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "ProgramDriver.h"
#include "ProgramRoads.h"
#include "ScreenAudit.h"
#include "SlideMenu/SlideMenuView.h"
#include "TableCollectionView/CollectionTableView.h"
#include "ViewClasses/SegmentedButtonsScrollView.h"
#include "ViewClasses/SegmentedButtonsView.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVTextView.h"
#include "agenda/engine/UserAgendaMethods.h"
#include "agenda/main/AgendaMainViewController.h"
#include "agenda/todo/AgendaSummaryViewController.h"
#include "agenda/todo/AgendaToDoEditViewController.h"
#include "agenda/todo/AgendaToDoTableViewCell.h"
#include "agenda/todo/AgendaToDoViewController.h"
#include "records/RecordValues.h"
#include "records/ToDoTran.h"

namespace {
namespace ORVAN_TEST_FILE {

using programtest::Person;

class AgendaToDoRoadProgramTest : public programtest::RoadTest<::testing::TestWithParam<const char*>> {
protected:
    AgendaToDoRoadProgramTest() : RoadTest(std::string(ORVAN_SCREENS_DIR) + "/road-agenda-todo") {}

    // Opens the strip's page at the index as a person does (a phone's strip scrolls it into view first).
    static void openPage(AgendaMainViewController& agenda, std::uint64_t index) {
        auto strip = agenda.menuView();
        ASSERT_TRUE(strip);
        strip->selectSegmentAtIndex(index);
        Person::settle();
        Person::tapView(strip->segmentedButtonsView()->getButtonForIndex(index));
        waitForIndicator(agenda);
        Person::settle();
    }
    // The open to-dos shown on the page's current table.
    static std::vector<std::shared_ptr<AgendaToDoTableViewCell>> shownRows(AgendaToDoViewController& page) {
        std::vector<std::shared_ptr<AgendaToDoTableViewCell>> rows;
        auto table = page.getCurrentDetailTableView();
        if (!table) return rows;
        for (const auto& path : table->indexPathsForVisibleRows())
            if (auto row = std::dynamic_pointer_cast<AgendaToDoTableViewCell>(table->cellForRowAtIndexPath(path));
                row && row->toDoTranObject() && !row->toDoTranObject()->isCompleted() && row->window())
                rows.push_back(row);
        return rows;
    }
    // The phone's calendar shortens the summary's page captions in its narrow day cells: the calendar's finding.
    static bool calendarCaption(const testsupport::ScreenFinding& finding) {
        return finding.view.find("in CalendarTableViewCell") != std::string::npos;
    }
};

TEST_P(AgendaToDoRoadProgramTest, AUserAddsCompletesAndCancelsToDosAndOpensTheSummary) {
    const devserver::DemoLogin demo = programtest::Program::demoLogin(0);
    ASSERT_FALSE(demo.user.empty());
    const bool phone = std::string(GetParam()) == "phone";
    programtest::ProgramOptions options;
    options.device = GetParam();
    program.start(options, [&] {
        auto main = Person::startShift(Person::logIn(demo), demo);
        ASSERT_TRUE(main) << Person::alertText();
        Person::settle();

        chooseMenuEntry("agendaMenuID");
        auto agenda = waitForScreen<AgendaMainViewController>(30);
        ASSERT_TRUE(agenda) << "the entry opens the agenda";
        waitForIndicator(*agenda);
        openPage(*agenda, 2);
        auto page = std::dynamic_pointer_cast<AgendaToDoViewController>(agenda->currentPage());
        ASSERT_TRUE(page) << "the strip's third page is the to-dos";
        EXPECT_EQ(agenda->userAgendaMethods()->mainFilter(), UserAgendaMethods::kToDos);
        EXPECT_TRUE(agenda->isAddActionEnabled());
        ASSERT_FALSE(page->filterVisibleSectionsArray().empty()) << "the demo's categories";
        shoot("t1-todos");

        // Add, twice: the add menu's one entry opens the editor, with its reminder item; a new to-do typed and
        // saved, its category and club chosen when the form has none.
        auto addToDo = [&](const std::string& text, const std::string& picture) {
            auto menu = page->addMenuView();
            ASSERT_TRUE(menu && menu->actionButton());
            Person::tapView(menu->actionButton());
            Person::settle();
            if (!findScreen<AgendaToDoEditViewController>(Person::window()->rootViewController())) {
                auto list = menu->mainCollectionView();
                ASSERT_TRUE(list);
                Person::tapView(list->cellForItemAtIndexPath(ns::IndexPath{0, 0}));
                Person::settle();
            }
            auto editor = waitForScreen<AgendaToDoEditViewController>(20);
            ASSERT_TRUE(editor) << "the add menu opens the to-do editor";
            EXPECT_TRUE(editor->getItemForColumn(AgendaToDoEditViewController::kReminderColumn)) << "its reminder";
            EXPECT_TRUE(editor->reminderViewController());
            auto notes = Person::formRowOf(*editor, "notes");
            ASSERT_TRUE(notes && notes->editTextView());
            Person::tapAndType(notes->editTextView(), text);
            notes->editTextView()->resignFirstResponder();
            Person::settle(0.3);
            for (const char* column : {"todo_categ", "club"}) {
                auto item = editor->getItemForColumn(column);
                if (!item || !item->getColumnValue().isNull()) continue;
                const ns::Array entries = item->listArray().value_or(ns::Array{});
                ASSERT_FALSE(entries.empty()) << column;
                item->refreshWithColumnValue(EditTableViewItem::entryValueForKey(entries.front(), "code"));
                editor->refreshEditView();
                Person::settle();
            }
            if (!picture.empty()) shoot(picture);
            auto save = Roads::barButton(*editor, true);
            ASSERT_TRUE(save) << "the editor has its save button";
            Person::tapView(save);
            Person::waitFor([&] { return !Person::shown<AgendaToDoEditViewController>() || Person::alert(); }, 30);
            Person::settle();
            ASSERT_FALSE(Person::alert()) << Person::alertText();
            ASSERT_FALSE(Person::shown<AgendaToDoEditViewController>()) << "the editor closes on its save";
            EXPECT_EQ(deviceCount("SELECT count(*) FROM todo_tran WHERE notes = '" + text + "'"), 1);
            waitForIndicator(*agenda);
        };
        addToDo("Call Mrs Georgiou", "t2-editor");
        addToDo("Order a scarf", "");

        // Completing and cancelling through the rows, on a phone too, where the category column stands as a band
        // over the to-dos.
        auto rows = shownRows(*page);
        ASSERT_GE(rows.size(), 2u) << "two open to-dos on the page";
        auto done = rows[0]->toDoTranObject();
        auto dropped = rows[1]->toDoTranObject();
        const std::string doneKey = "map = " + std::to_string(done->map().integerValue()) + " AND pda = '" +
                                    textOf(done->pda()) + "'";
        const std::string droppedKey = "map = " + std::to_string(dropped->map().integerValue()) + " AND pda = '" +
                                       textOf(dropped->pda()) + "'";

        // Completed through its row's button.
        Person::tapView(rows[0]->completedButton());
        Person::settle();
        EXPECT_EQ(deviceText("SELECT completed FROM todo_tran WHERE " + doneKey), "1");

        // Cancelled through its row's action button, confirmed with Yes.
        ASSERT_TRUE(rows[1]->actionMenuButton());
        Person::tapView(rows[1]->actionMenuButton());
        Person::settle();
        auto list = std::dynamic_pointer_cast<ModelDataPickerTableViewController>(topScreen());
        ASSERT_TRUE(list && list->modelDataTableView());
        const ns::Array& entries = list->modelResultsMutableArray();
        bool chosen = false;
        for (std::size_t i = 0; i < entries.size() && !chosen; ++i) {
            auto entry = entries[i].objectAs<ModelDataPickerObject>();
            if (entry && entry->codeid() == static_cast<std::int64_t>(ActionMenuButton::kActionCancel)) {
                Person::tapView(
                    list->modelDataTableView()->cellForRowAtIndexPath(ns::IndexPath{0, static_cast<std::int64_t>(i)}));
                chosen = true;
            }
        }
        ASSERT_TRUE(chosen) << "the row offers cancel";
        Person::waitFor([] { return Person::alert() != nullptr; }, 10);
        shoot("t3-cancel-question");
        ASSERT_TRUE(Person::answerAlert("buttonYes")) << Person::alertText();
        waitForIndicator(*agenda);
        EXPECT_EQ(deviceText("SELECT canceled FROM todo_tran WHERE " + droppedKey), "1");
        shoot("t4-after");

        openPage(*agenda, 4);
        auto summary = std::dynamic_pointer_cast<AgendaSummaryViewController>(agenda->currentPage());
        ASSERT_TRUE(summary) << "the strip's last page is the summary";
        EXPECT_EQ(agenda->weekButton()->alpha(), 0);
        ASSERT_TRUE(summary->secondTableView());
        EXPECT_EQ(summary->getAgendaMainFilterForTable(*summary->secondTableView()), UserAgendaMethods::kToDos);
        EXPECT_GE(summary->secondTableView()->numberOfRowsInSection(0), 1) << "the day's to-dos";
        shoot("t5-summary", phone ? Roads::MeantFinding(calendarCaption) : Roads::MeantFinding());
    });
}

INSTANTIATE_TEST_SUITE_P(Devices, AgendaToDoRoadProgramTest, ::testing::Values("tablet", "phone"));

}  // namespace ORVAN_TEST_FILE
}  // namespace
