// The detail list editor as people see it: a customer's notes pushed onto the customer form, with a note of another
// user (display-only, no arrow), a long note over several lines and short ones, in both skins at phone and tablet
// size. Each picture goes to build/screens/base-editdetail/ and must pass the screen audit.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "EditTableViewController/EditDetailTableViewCell.h"
#include "EditTableViewController/EditDetailTableViewController.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "GeneralClasses/Globals.h"
#include "ScreenAudit.h"
#include "ScreenForms.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ns/Clock.h"
#include "orm/NEBOrmModel.h"
#include "ui/EventInjector.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using ns::Value;
using Item = EditTableViewItem;

// Each entry names a column, its setter and its type. The record macros expand this list, which is
// where the setters called by the test come from.
#define SCREEN_NOTE_COLUMNS(X) \
    X(code, setCode, NSString) \
    X(text, setText, NSString) \
    X(iuser, setIuser, NSString)
class ScreenNote : public NEBOrmModel {
    NEB_RECORD(ScreenNote, NEBOrmModel, SCREEN_NOTE_COLUMNS)
};
// The code is the key and is not counted up by the database, so each note brings its own.
NEB_RECORD_DEFINE(ScreenNote,
                  [](NEBOrmClass& c) { c.setTable("screen_note").setPrimaryKey({"code"}).setAutoIncremented(false); })

struct Note {
    const char* code;
    const char* text;
    const char* user;
};
// The order is relied on below: the test looks at row 0 as an own note and at row 2 as the one of
// another user, and expects four rows.
const Note kNotes[] = {
    {"1", "Called about the new catalogue", "U1"},
    {"2",
     "Gift wrapping for every purchase, the shop's paper, and a card with the name of the person the gift is for "
     "written by hand",
     "U1"},
    {"3", "Member of the club since 2019 (entered by the head office)", "U9"},
    {"4", "Pays by card", "U1"},
};

// Signs in as U1, the user of all notes but the third, which makes that one foreign and
// display-only.
class SignedInUser : public GlobalsMethodsDelegate {
public:
    std::optional<std::string> iuserCodeForGlobals(Globals&) override { return "U1"; }
};

class ScreenNotes : public EditDetailTableViewController {
public:
    void prepareDetailItemWith(const ItemPtr& item) override {
        // The base class prepares the item first; the title is set afterwards from the text of the
        // note. An item without a record keeps the title it has.
        EditDetailTableViewController::prepareDetailItemWith(item);
        if (auto record = item->getMainModel()) item->setTitle(record->valueForKey("text").stringValue());
    }
};

class EditDetailScreenTest : public testsupport::ScreenTest {
protected:
    EditDetailScreenTest() : ScreenTest("base-editdetail") {}
    void SetUp() override {
        testsupport::useBundleFonts();
        useClock(clock);
        // Globals is a shared singleton, so TearDown takes the delegate away again; otherwise
        // later tests in the same process would run as U1.
        Globals::sharedSingletonInstance()->setGlobalsDelegate(std::make_shared<SignedInUser>());
    }
    void TearDown() override {
        ScreenTest::TearDown();
        Globals::sharedSingletonInstance()->setGlobalsDelegate(nullptr);
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
};

TEST_F(EditDetailScreenTest, NotesWithALongAndAnotherUsersNotePassTheAudit) {
    // The records are built once and shared by all skins and sizes; the item and the screen are
    // made anew in each round.
    std::vector<Item::ModelPtr> notes;
    for (const Note& note : kNotes) {
        auto record = std::make_shared<ScreenNote>();
        record->setCode(Value(note.code));
        record->setText(Value(note.text));
        record->setIuser(Value(note.user));
        notes.push_back(record);
    }
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string name = std::string(skin) + "-" + form.name + "-notes";
            SCOPED_TRACE(name);
            openWindow(skin, form);
            auto detail = Item::initWithColumnNameForModelsArray("text", notes, &ScreenNote::staticOrmClass());
            detail->setLabelTitle("labelNotes");
            detail->setViewControllerTitle("titleCustomers");
            auto screen = ZOVViewController::newFromXib<ScreenNotes>();
            // No calling cell is passed, since this test only looks at the list and hands no value
            // back.
            screen->editDelegateListApplyEditTableViewItem(nullptr, detail);
            // An empty controller serves as the root, so that the notes appear as a pushed screen.
            auto nav = ZOVNavigationController::createWithRoot(ZOVViewController::create<ZOVViewController>());
            showInWindow(nav);
            nav->pushViewController(screen, false);
            ui::EventInjector::wait(1.0);
            pump();
            // The layout is brought up to date before cells are fetched, because a table returns a
            // cell only for a row it currently displays.
            window->layoutIfNeeded();

            const auto table = screen->detailTableView();
            ASSERT_EQ(table->numberOfRowsInSection(0), 4);
            // Row 2 holds the note entered by U9. Its arrow is hidden through alpha 0, so the test
            // reads the alpha and not whether a picture is set.
            auto other = std::dynamic_pointer_cast<EditDetailTableViewCell>(
                table->cellForRowAtIndexPath(ns::IndexPath::forRow(2, 0)));
            ASSERT_NE(other, nullptr);
            EXPECT_EQ(other->detailImageView()->alpha(), 0) << "another user's note has no arrow";
            auto own = std::dynamic_pointer_cast<EditDetailTableViewCell>(
                table->cellForRowAtIndexPath(ns::IndexPath::forRow(0, 0)));
            // The cast gives null for a missing cell or one of another class, and the next check
            // dereferences it, hence an assertion.
            ASSERT_NE(own, nullptr);
            EXPECT_NE(own->detailImageView()->image(), nullptr) << "the arrow's picture";

            const auto report = shoot(name);
            // An expectation, so that one failing picture does not keep the others from being
            // taken.
            EXPECT_TRUE(report.isClean()) << report.summary();
        }
    }
    writeFindings();
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
