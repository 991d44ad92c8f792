// The shift legend and the shift block: the chip sizes the legend works out from its frame (one line or two, at
// least one chip a line however narrow the strip or few the categories), the new layout when the frame changes,
// the active categories it reads once; and the block's taps, which always open its action list and mark the
// button's corner as selected only for a visible, enabled button.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Menu/ActionMenuButton.h"
#include "ShiftTestSupport.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVViewController.h"
#include "agenda/shifts/AttendanceShiftTypesCollectionView.h"
#include "agenda/shifts/AttendanceShiftView.h"
#include "ui/CollectionView.h"
#include "ui/EventInjector.h"
#include "ThemeCategories/UIColorSkin.h"

namespace {
namespace ORVAN_TEST_FILE {

using shifttest::ShiftTest;

// Builds categories with codes 0 to count - 1, each with its own name and colour. The green part
// grows by 20 per category, so nine of them end at 160; a count above 13 would take it past 255.
AttendanceShiftTypesCollectionView::Categories categories(int count) {
    AttendanceShiftTypesCollectionView::Categories out;
    for (int i = 0; i < count; ++i) {
        auto category = std::make_shared<AttendanceShiftCategory>();
        category->setCodeid(i);
        category->setDescr("shift" + std::to_string(i));
        category->setRgb("40|" + std::to_string(20 * i) + "|120");
        out.push_back(category);
    }
    return out;
}

// Sets the list before anything reads it, so the strip works from these categories and has no need
// of the active ones in the database. The size tests can therefore run as plain tests, without the
// ShiftTest fixture.
std::shared_ptr<AttendanceShiftTypesCollectionView> strip(ui::Rect frame, int count) {
    auto view =
        AttendanceShiftTypesCollectionView::initWithFrame(frame, std::make_shared<ui::CollectionViewFlowLayout>());
    view->setTypesListArray(categories(count));
    return view;
}

TEST(AttendanceShiftStripSizesTest, ChipsFillTheStripOnOneLineOrTwoAndALineHoldsAtLeastOne) {
    // A chip is as wide as the strip divided by the chips per line, less 8; on two lines it is
    // half the strip's height, less 2. For 700 x 50 and nine categories, four per line give 700 /
    // 4 - 8 = 167 and 50 / 2 - 2 = 23. At 40 high, six per line give about 108.67 and the full
    // height. With an empty side the formula does not apply and 100 x 50 is expected.
    const struct {
        double width, height;
        int count;
        double chipWidth, chipHeight;
        const char* why;
    } cases[] = {
        {700, 50, 9, 167, 23, "six would fit, but not all nine: two lines of four"},
        {700, 40, 9, 700.0 / 6 - 8, 40, "a low strip keeps one line of six"},
        {700, 44, 9, 700.0 / 6 - 8, 44, "exactly 44 high never splits"},
        {120, 60, 3, 112, 28, "one chip a line, the third reached by scrolling"},
        {700, 50, 2, 342, 50, "every category fits on one line"},
        {100, 50, 9, 92, 23, "narrower than one chip and its gap: one chip a line"},
        {100, 30, 9, 92, 30, "narrow and low"},
        {100, 50, 1, 92, 23, "a single category on two lines"},
        {0, 50, 9, 100, 50, "no size yet: the layout's item size"},
        {700, 0, 9, 100, 50, "no height yet"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        auto view = strip(ui::Rect(0, 0, c.width, c.height), c.count);
        auto& layout = *view->collectionViewLayout();
        // Asks the strip for the size directly, so the sizes are checked without a layout pass or
        // any cell.
        const auto size = view->sizeForItemAtIndexPath(*view, layout, ns::IndexPath::forRow(0, 0));
        ASSERT_TRUE(size);
        EXPECT_NEAR(size->width, c.chipWidth, 1e-6);
        EXPECT_NEAR(size->height, c.chipHeight, 1e-6);
        // A line of zero chips would give an infinite width, and a strip narrower than the gap a
        // negative one.
        EXPECT_TRUE(std::isfinite(size->width) && size->width > 0);
    }
}

TEST(AttendanceShiftStripSizesTest, ANewFrameLaysTheChipsOutAgain) {
    auto view = strip(ui::Rect(0, 0, 700, 50), 9);
    view->reloadData();
    view->layoutIfNeeded();
    // The cast makes the lookup start in the base class, whose one-argument version returns the
    // cell on screen. A missing cell gives an empty size, so the expectations fail with a readable
    // value instead of dereferencing null.
    auto first = [&] {
        auto cell = static_cast<ui::CollectionView&>(*view).cellForItemAtIndexPath(ns::IndexPath::forRow(0, 0));
        return cell ? cell->frame().size : ui::Size();
    };
    EXPECT_NEAR(first().width, 167, 1e-6);
    EXPECT_EQ(view->currentRect(), ui::Rect(0, 0, 700, 50));
    // Only the height changes, from 50 to 40, and reloadData is not called again: the new frame
    // alone must take the chips from two lines of four to one line of six.
    view->setFrame(ui::Rect(0, 0, 700, 40));
    view->layoutIfNeeded();
    EXPECT_NEAR(first().width, 700.0 / 6 - 8, 1e-6);
    EXPECT_NEAR(first().height, 40, 1e-6);
    EXPECT_EQ(view->currentRect(), ui::Rect(0, 0, 700, 40));
}

class AttendanceShiftStripTest : public ShiftTest {};

TEST_F(AttendanceShiftStripTest, TheLegendReadsTheActiveCategoriesOnceWithTheirNamesAndColours) {
    // No list is set here, so the first call of typesListArray has to fetch the categories itself.
    auto view = AttendanceShiftTypesCollectionView::initWithFrame(ui::Rect(0, 0, 700, 40),
                                                                  std::make_shared<ui::CollectionViewFlowLayout>());
    std::vector<std::string> keys;
    for (const auto& category : view->typesListArray()) keys.push_back(textOf(category->descr()));
    EXPECT_EQ(keys, (std::vector<std::string>{"segmentWorking", "shiftInventory", "shiftTraining"}));
    // Must come after the first read above. The strip then still holds its three categories
    // although none is active any more.
    apptest::rawExecute("UPDATE attendance_shift_category SET active = 0");
    EXPECT_EQ(view->typesListArray().size(), 3u) << "kept for the strip's life";
    view->reloadData();
    view->layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<AttendanceShiftTypesCollectionViewCell>(
        static_cast<ui::CollectionView&>(*view).cellForItemAtIndexPath(ns::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(cell);
    // The category holds a key, segmentWorking, while the chip shows the text that belongs to it.
    EXPECT_EQ(cell->typeLabel()->text(), "Working");
    ASSERT_TRUE(cell->typeView()->backgroundColor());
    EXPECT_TRUE(cell->typeView()->backgroundColor()->isEqual(*UIColorSkin::colorFromRGBString("24|110|60")));

    // A second strip made after the update finds nothing, which shows that the list is kept per
    // strip and not shared between them.
    auto none = AttendanceShiftTypesCollectionView::initWithFrame(ui::Rect(0, 0, 700, 40),
                                                                  std::make_shared<ui::CollectionViewFlowLayout>());
    EXPECT_EQ(none->numberOfItemsInSection(*none, 0), 0) << "no active category, no chips";
}

// Answers the button's question and keeps the list closed.
class ListProbe : public ns::Object, public ActionMenuButtonDelegate {
public:
    std::optional<bool> actionMenuButtonShouldPresentActionList(ActionMenuButton& button) override {
        selected.push_back(button.isSelected());
        return false;
    }
    // One entry per question asked, so the size counts the taps that reached the button and each
    // value is the button's state at that moment.
    std::vector<bool> selected;
};

class AttendanceShiftBlockTest : public ShiftTest {};

TEST_F(AttendanceShiftBlockTest, ATapAnywhereOpensTheListAndOnlyTheVisibleButtonsCornerIsSelected) {
    screens.openWindow(testsupport::kScreenSkins[0], testsupport::kScreenForms[1]);
    auto host = ZOVViewController::create<ZOVViewController>();
    screens.showInWindow(host);
    auto block = ZOVView::newFromXib<AttendanceShiftView>();
    ASSERT_TRUE(block && block->actionButton() && block->mainLabel());
    block->setFrame(ui::Rect(40, 100, 320, 40));
    host->view()->addSubview(block);
    block->mainLabel()->setText("09:00 - 17:00");
    screens.window->layoutIfNeeded();
    auto probe = std::make_shared<ListProbe>();
    auto button = block->actionButton();
    button->addDelegate(probe);
    std::vector<std::int64_t> codes;
    // An entry without a code becomes -1, so it shows up as a mismatch in the comparison below.
    for (const auto& entry : button->actionPickerMutableArray()) codes.push_back(entry->codeid().value_or(-1));
    EXPECT_EQ(codes, (std::vector<std::int64_t>{0, 3})) << "edit and delete";
    EXPECT_FALSE(button->isUserInteractionEnabled()) << "every tap reaches the block";

    // Taps are injected in window coordinates; a null target view converts the centre of the view
    // to those.
    auto at = [&](const std::shared_ptr<ui::View>& view) {
        return view->convertPointToView(view->bounds().center(), nullptr);
    };
    ui::EventInjector::tap(*screens.window, at(button));
    // Pumping after each tap lets it be handled under the button state it was meant for, before
    // the next lines change that state.
    screens.pump();
    ui::EventInjector::tap(*screens.window, at(block->mainLabel()));
    screens.pump();
    button->setAlpha(0);
    ui::EventInjector::tap(*screens.window, at(button));
    screens.pump();
    // Visibility is restored before the button is disabled, so the fourth tap tests the disabled
    // state alone.
    button->setAlpha(1);
    button->setEnabled(false);
    ui::EventInjector::tap(*screens.window, at(button));
    screens.pump();
    EXPECT_EQ(probe->selected, (std::vector<bool>{true, false, false, false}));

    block->setUserInteractionEnabled(false);
    // Calls the handler directly, past hit testing, so the block's own check of user interaction
    // is what keeps the count at four.
    block->didViewTapped();
    EXPECT_EQ(probe->selected.size(), 4u) << "a block without user interaction ignores taps";
    block->setUserInteractionEnabled(true);
    // With the button visible and enabled again, the fifth entry can be false only because a
    // direct call carries no tap position to compare with the button's corner.
    button->setEnabled(true);
    block->didViewTapped();
    EXPECT_EQ(probe->selected, (std::vector<bool>{true, false, false, false, false})) << "no recogniser: not selected";
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
