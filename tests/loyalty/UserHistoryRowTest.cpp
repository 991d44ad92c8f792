// The user history's row: the menu each kind of entry offers (made afresh on a reused row), its marks, its enabled
// state, an unfinished document's tablet widths and two lines given back to the next entry, the hidden user
// column and the column header.
#include <gtest/gtest.h>

#include "UserHistoryScreenTestSupport.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace historytest;
using ns::Value;
using Codes = std::vector<std::uint64_t>;

// Fills history table rows with hand-made entries and checks what they then show: menu, marks,
// widths and texts. The path is the same throughout: newRow() opens a window of the wanted form
// and loads the row from its nib, entry() builds the data, and setTranObject() hands it over. A
// table reuses its rows, so the tests give one row several entries in succession and expect
// nothing to remain from the one before. Frame sizes are read after layoutIfNeeded(), since new
// widths reach the frames at layout.
constexpr std::uint64_t kEdit = ActionMenuButton::kActionEdit;
constexpr std::uint64_t kView = ActionMenuButton::kActionView;
constexpr std::uint64_t kCancel = ActionMenuButton::kActionCancel;
constexpr std::uint64_t kDelete = ActionMenuButton::kActionDelete;

// Supplies the two ingredients of each test, a loaded row and an entry to put in it.
class UserHistoryRowTest : public HistoryScreenTest {
protected:
    // The window is opened before the row is loaded, so that the row is made for that form. A
    // function that returns a value cannot use ASSERT_TRUE, hence the EXPECT_TRUE here and a
    // further check in callers.
    std::shared_ptr<UserTransactionsTableViewCell> newRow(const testsupport::ScreenForm& form) {
        screens.openWindow("ZV", form);
        auto row = ZOVTableViewCell::newFromXibName<UserTransactionsTableViewCell>(
            std::string(UserTransactionsTableViewCell::kNibName));
        EXPECT_TRUE(row);
        return row;
    }
    // A salesMap of 0 means no linked sale: the field is then left unset instead of being stored
    // as 0.
    static std::shared_ptr<UserTransactionsObject> entry(std::int64_t source, std::int64_t canceled,
                                                         std::int64_t salesMap = 0) {
        auto e = std::make_shared<UserTransactionsObject>();
        e->setSourcetype(Value(source));
        e->setType(Value(0));
        e->setCanceled(Value(canceled));
        e->setDescr(Value("Maria First"));
        e->setIuser_descr(Value("Petros"));
        e->setCurdate(Value("2026-03-05 09:00:00"));
        if (salesMap) e->setSalesMap(Value(salesMap));
        return e;
    }
};

TEST_F(UserHistoryRowTest, EachEntryOffersItsMenuEvenOnAReusedRow) {
    // enabled and touches are separate because a row can look disabled and still react.
    // buttonShown is separate from menu because a hidden button still gets its menu, as for the
    // new customer.
    struct Case {
        const char* what;
        std::int64_t source, canceled;
        Codes menu;
        bool buttonShown, cancelledMark, enabled, touches;
    };
    const std::vector<Case> cases = {
        {"sale", 1, 0, {kView, kCancel}, true, false, true, true},
        // A cancelled sale is drawn disabled yet still takes touches, so that it can be viewed.
        {"cancelled sale", 1, 1, {kView}, true, true, false, true},
        {"exchange", 8, 0, {kView, kCancel}, true, false, true, true},
        {"unfinished document", 9, 0, {kEdit, kDelete}, true, false, true, true},
        {"appointment", 2, 0, {kEdit, kCancel}, true, false, true, true},
        {"cancelled appointment", 2, 1, {kEdit}, false, true, false, false},
        {"new customer", 5, 0, {kEdit, kCancel}, false, false, true, true},
    };
    for (const auto& form : testsupport::kScreenForms) {
        // Made once per form and kept through both passes; a new row for each case would hide
        // leftovers.
        auto row = newRow(form);
        ASSERT_TRUE(row);
        // One row filled with every entry in turn, in both orders: what it shows never depends on the entry before.
        for (bool reversed : {false, true}) {
            for (std::size_t n = 0; n < cases.size(); ++n) {
                // With seven cases the reversed pass starts at index 6. The cancelled sale is thus
                // followed by the exchange in one pass and by the plain sale in the other, and
                // both must clear its mark.
                const Case& c = cases[reversed ? cases.size() - 1 - n : n];
                SCOPED_TRACE(std::string(form.name) + " " + c.what + (reversed ? " (reversed)" : ""));
                auto e = entry(c.source, c.canceled);
                row->setTranObject(e);
                auto button = row->actionButton();
                ASSERT_TRUE(button);
                EXPECT_EQ(menuOf(*button), c.menu);
                EXPECT_EQ(button->alpha() > 0, c.buttonShown);
                // The button carries the very entry of its row, so on reuse it must be replaced
                // along with the menu.
                EXPECT_EQ(button->userInfoObject(), e);
                EXPECT_EQ(row->canceledLabel()->alpha() > 0, c.cancelledMark);
                // The disabling image covers the row when it has some alpha and is not hidden, so
                // both are looked at.
                EXPECT_EQ(row->disableImageView()->alpha() > 0 && !row->disableImageView()->isHidden(), !c.enabled);
                EXPECT_EQ(row->isUserInteractionEnabled(), c.touches);
                EXPECT_EQ(row->customerLabel()->text(), "Maria First");
                // The entry's date is 2026-03-05 09:00:00, of which the row shows hours and
                // minutes.
                EXPECT_EQ(row->curdateLabel()->text(), "09:00");
            }
        }
    }
}

TEST_F(UserHistoryRowTest, AnUnfinishedDocumentsTabletWidthsAndTwoLinesGoBackForTheNextEntry) {
    auto row = newRow(testsupport::kScreenForms[1]);
    ASSERT_TRUE(row);
    // Kind 9 takes the wider layout: its own type width, no cancelled column and two lines for the
    // customer.
    row->setTranObject(entry(9, 0));
    EXPECT_EQ(row->typeWidth(), UserTransactionsTableViewCell::kTempTypeWidth);
    EXPECT_EQ(row->canceledWidth(), 0);
    EXPECT_EQ(row->customerLabel()->numberOfLines(), 2);
    row->setTranObject(entry(1, 1));  // the same row reused for a cancelled sale
    EXPECT_EQ(row->typeWidth(), UserTransactionsTableViewCell::kTypeWidth);
    EXPECT_EQ(row->canceledWidth(), UserTransactionsTableViewCell::kCanceledWidth);
    EXPECT_EQ(row->customerLabel()->numberOfLines(), 1);
    // The constants above are just settings; this layout turns the restored width into a real
    // frame for the label.
    row->layoutIfNeeded();
    EXPECT_GT(row->canceledLabel()->frame().size.width, 0);

    // Phones keep their card layout for every entry.
    auto phoneRow = newRow(testsupport::kScreenForms[0]);
    // The same entry on the phone form keeps the ordinary type width and a single line.
    phoneRow->setTranObject(entry(9, 0));
    EXPECT_EQ(phoneRow->typeWidth(), UserTransactionsTableViewCell::kTypeWidth);
    EXPECT_EQ(phoneRow->customerLabel()->numberOfLines(), 1);
}

TEST_F(UserHistoryRowTest, MarksUserColumnAndHeader) {
    auto row = newRow(testsupport::kScreenForms[1]);
    ASSERT_TRUE(row);
    row->setTranObject(entry(3, 0, 101));
    EXPECT_GT(row->salesImageView()->alpha(), 0);
    // The same row without a linked sale: the image shown for sale 101 must go away again.
    row->setTranObject(entry(3, 0));
    EXPECT_EQ(row->salesImageView()->alpha(), 0);

    row->layoutIfNeeded();
    // Measured while the user column is still visible, as the base for the comparison after hiding
    // it.
    const double customerWidth = row->customerLabel()->frame().size.width;
    row->setHideUserLabel(true);
    row->layoutIfNeeded();
    EXPECT_EQ(row->iuserDescrLabel()->alpha(), 0);
    EXPECT_TRUE(row->descrTrailingActive());
    EXPECT_GT(row->customerLabel()->frame().size.width, customerWidth);  // the customer takes the user's place
    row->setHideUserLabel(false);
    EXPECT_EQ(row->iuserDescrLabel()->alpha(), 1);

    // The header is the same row class loaded from the same nib, with captions in place of an
    // entry's values and the action button and marks hidden.
    auto header = newRow(testsupport::kScreenForms[1]);
    header->loadAsHeaderView();
    EXPECT_EQ(header->curdateLabel()->text(), "Date");
    EXPECT_EQ(header->iuserDescrLabel()->text(), "User");
    EXPECT_EQ(header->actionButton()->alpha(), 0);
    EXPECT_EQ(header->canceledLabel()->alpha(), 0);
    EXPECT_EQ(header->salesImageView()->alpha(), 0);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
