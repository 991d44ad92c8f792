// The price list's row, its multiple-selection bar and its sort bar on their own: the row's check box and code place
// in and out of multiple selection, its price text; the bar's button widths (a short title keeps its button), its
// select-all toggle and reset, its phone layout; the sort bar's six buttons, the sort it re-applies and the reset by
// a skin change, and its indifference without a delegate.
#include <gtest/gtest.h>

#include "PriceListTestSupport.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ZOVClasses/ZOVView.h"
#include "ui/Device.h"
#include "ui/TextLayout.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace pricelisttest;

struct RecordingBarDelegate : MultipleCellSelectionBarViewDelegate {
    std::vector<std::string> calls;
    void didSelectAllButtonTapped(bool selectAll) override { calls.push_back(selectAll ? "all:yes" : "all:no"); }
    void didExitMultipleSelectionButtonTapped(bool exit) override { calls.push_back(exit ? "exit:yes" : "exit:no"); }
    void didSetPriceButtonTapped() override { calls.push_back("setPrice"); }
};

struct RecordingSortDelegate : ItemPriceListSearchOrderByViewDelegate {
    std::vector<std::pair<std::int64_t, bool>> sorts;
    void sortSearchResultsByFlag(std::int64_t flag, bool ascending) override { sorts.emplace_back(flag, ascending); }
};

class PriceListRowAndBarTest : public PriceListTest {
protected:
    // A window of the form with a plain root screen; the views under test are placed in its view.
    std::shared_ptr<ui::View> host(bool phone) {
        screens.openWindow("ZV", testsupport::kScreenForms[phone ? 0 : 1]);
        root = ZOVViewController::create<ZOVViewController>();
        screens.showInWindow(root);
        settle();
        return root->view();
    }
    std::shared_ptr<MultipleCellSelectionBarView> bar(bool phone) {
        auto in = host(phone);
        auto made = ZOVView::newFromXib<MultipleCellSelectionBarView>();
        EXPECT_TRUE(made);
        if (!made) return nullptr;
        made->setFrame(ui::Rect(0, 100, in->bounds().width(), 60));
        made->setTranslatesAutoresizingMaskIntoConstraints(true);
        in->addSubview(made);
        made->setMultipleCellSelectionDelegate(barDelegate);
        settle();
        return made;
    }
    std::shared_ptr<ItemPriceListSearchOrderByView> sortBar() {
        auto in = host(false);
        auto made = ZOVView::newFromXib<ItemPriceListSearchOrderByView>();
        EXPECT_TRUE(made);
        if (!made) return nullptr;
        made->setFrame(ui::Rect(0, 100, in->bounds().width(), ItemPriceListSearchViewController::kOrderByHeight));
        made->setTranslatesAutoresizingMaskIntoConstraints(true);
        in->addSubview(made);
        made->setItemSearchOrderByDelegate(sortDelegate);
        settle();
        return made;
    }
    static std::shared_ptr<Item> item(const std::string& code, const std::string& descr, const ns::Value& price) {
        auto i = std::make_shared<Item>();
        i->setCode(ns::Value(code));
        i->setDescr(ns::Value(descr));
        i->setPriceFromPriceList(price);
        return i;
    }

    std::shared_ptr<ZOVViewController> root;
    std::shared_ptr<RecordingBarDelegate> barDelegate = std::make_shared<RecordingBarDelegate>();
    std::shared_ptr<RecordingSortDelegate> sortDelegate = std::make_shared<RecordingSortDelegate>();
};

TEST_F(PriceListRowAndBarTest, TheRowShowsItsItemAndItsCheckBoxOnlyInMultipleSelection) {
    host(false);
    auto nib = ui::Nib::nibWithName(ItemPriceListSearchTableViewCell::kNibName);
    ASSERT_TRUE(nib);
    auto objects = nib->instantiateWithOwner(nullptr);
    auto cell =
        objects.empty() ? nullptr : std::dynamic_pointer_cast<ItemPriceListSearchTableViewCell>(objects.front());
    ASSERT_TRUE(cell);
    auto shown = item("O'NEIL-1", "Teapot with a quote", ns::Value(12.5));
    cell->setModelObject(ns::Value(shown));
    EXPECT_EQ(cell->itemCodeLabel()->text(), "O'NEIL-1");
    EXPECT_EQ(cell->itemDescrLabel()->text(), "Teapot with a quote");
    EXPECT_EQ(cell->itemPriceTextField()->text(),
              *GlobalFormatters::decimalFormatter()->stringFromNumber(ns::Value(12.5)));
    EXPECT_FALSE(cell->itemPriceTextField()->isUserInteractionEnabled());
    // An item without a collection price shows an empty price, never a zero.
    cell->setModelObject(ns::Value(item("B200", "Mug", ns::Value())));
    EXPECT_EQ(cell->itemPriceTextField()->text(), "");

    const struct {
        bool on;
        double boxAlpha;
        float priority;
        double lineAlpha;
    } looks[] = {{true, 1, 970, 0}, {false, 0, 750, 1}, {true, 1, 970, 0}};
    for (const auto& look : looks) {
        cell->setIsMultipleSelectedCell(look.on);
        EXPECT_EQ(cell->selectImageView()->alpha(), look.boxAlpha) << look.on;
        EXPECT_EQ(cell->itemCodeLeadingConstraintWithSelectImageView()->priority(), look.priority) << look.on;
        EXPECT_LT(cell->itemCodeLeadingConstraintWithSelectImageView()->priority(), 1000.0f);
        EXPECT_EQ(cell->itemPriceListTextFieldBorderImageView()->alpha(), look.lineAlpha) << look.on;
    }
    // In multiple selection the check box follows the selection.
    cell->setSelected(true, false);
    EXPECT_EQ(cell->selectImageView()->currentState(), ItemPriceListSearchTableViewCell::kCheckBoxChecked);
    cell->setSelected(false, false);
    EXPECT_EQ(cell->selectImageView()->currentState(), ItemPriceListSearchTableViewCell::kCheckBoxUnchecked);
    // Out of it the row keeps its selection but the (hidden) check box no longer changes.
    cell->setSelected(true, false);
    cell->setIsMultipleSelectedCell(false);
    cell->setSelected(false, false);
    EXPECT_EQ(cell->selectImageView()->currentState(), ItemPriceListSearchTableViewCell::kCheckBoxChecked);
    cell->setSelected(true, false);
    EXPECT_TRUE(cell->isSelected());
}

TEST_F(PriceListRowAndBarTest, AButtonTakesItsTitlesWidthPlusFortyAndAShortTitleKeepsItsButton) {
    const struct {
        const char* title;
        double measured;
        double width;
    } cases[] = {
        {"", 0, 0},       // no title: no button
        {"", 55, 0},      // an empty title measures nothing, whatever is claimed
        {"Set", 38, 78},  // 40 points or less: still its width plus 40
        {"Set price", 40, 80},
        {"Set price", 41, 81},
        {"Set price", 40.2, 81},  // rounded up to a whole point first
    };
    for (const auto& c : cases)
        EXPECT_EQ(MultipleCellSelectionBarView::buttonWidthForTitle(c.title, c.measured), c.width)
            << "'" << c.title << "' " << c.measured;

    // On a tablet both buttons follow their translated titles in the caption's font.
    auto tablet = bar(false);
    ASSERT_TRUE(tablet);
    const auto font = tablet->selectLabel()->font();
    for (const auto& [button, constraint] :
         {std::pair{tablet->setPriceButton(), tablet->setPriceButtonWidthConstraint()},
          std::pair{tablet->multipleSelectionExitButton(), tablet->multipleSelectionExitButtonWidthConstraint()}}) {
        const std::string title = button->titleForState(ui::ControlStateNormal).value_or("");
        ASSERT_FALSE(title.empty());
        EXPECT_EQ(constraint->constant(), std::ceil(ui::sizeWithFont(title, font).width) + 40) << title;
    }
    EXPECT_EQ(tablet->multipleSelectionExitButton()->titleForState(ui::ControlStateNormal).value_or(""), "Cancel");
    EXPECT_EQ(tablet->selectLabel()->text(), "Select all");
    // A short title (such as "OK" in place of "Set price") keeps a button of its width plus 40.
    tablet->setPriceButton()->setTitle(std::string("OK"), ui::ControlStateNormal);
    tablet->calculateSizeOfButtons();
    EXPECT_EQ(tablet->setPriceButtonWidthConstraint()->constant(), std::ceil(ui::sizeWithFont("OK", font).width) + 40);
    EXPECT_GT(tablet->setPriceButtonWidthConstraint()->constant(), 40);
}

TEST_F(PriceListRowAndBarTest, SelectAllTogglesTellsTheDelegateAndResetsSilently) {
    for (bool phone : {false, true}) {
        barDelegate->calls.clear();
        auto made = bar(phone);
        ASSERT_TRUE(made);
        if (phone) {
            // A phone's bar has no caption, and a 22-point picture for leaving.
            EXPECT_FALSE(made->selectLabel());
            auto trailing = made->selectAllButtonTrailingConstraintWithSetPriceButton();
            EXPECT_TRUE(!trailing || !trailing->isActive());
            EXPECT_EQ(made->multipleSelectionExitButtonWidthConstraint()->constant(), 22);
            EXPECT_EQ(made->multipleSelectionExitButtonHeightConstraint()->constant(), 22);
        }
        tap(made->selectAllButton());
        EXPECT_TRUE(made->selectAllButton()->isSelected());
        EXPECT_EQ(made->selectAllImageView()->currentState(), ItemPriceListSearchTableViewCell::kCheckBoxChecked);
        tap(made->selectAllButton());
        EXPECT_EQ(made->selectAllImageView()->currentState(), ItemPriceListSearchTableViewCell::kCheckBoxUnchecked);
        tap(made->selectAllButton());
        made->resetSelectAllButton();
        EXPECT_FALSE(made->selectAllButton()->isSelected());
        EXPECT_EQ(made->selectAllImageView()->currentState(), ItemPriceListSearchTableViewCell::kCheckBoxUnchecked);
        tap(made->setPriceButton());
        tap(made->multipleSelectionExitButton());
        EXPECT_EQ(barDelegate->calls,
                  (std::vector<std::string>{"all:yes", "all:no", "all:yes", "setPrice", "exit:yes"}))
            << (phone ? "phone" : "tablet");
    }
}

TEST_F(PriceListRowAndBarTest, EachSortButtonSortsByItsColumnAndDirectionAlone) {
    auto made = sortBar();
    ASSERT_TRUE(made);
    const struct {
        std::shared_ptr<ZOVButton> button;
        std::int64_t flag;
        bool ascending;
    } cases[] = {
        {made->codeAscButton(), 0, true},   {made->codeDescButton(), 0, false}, {made->nameAscButton(), 1, true},
        {made->nameDescButton(), 1, false}, {made->priceAscButton(), 2, true},  {made->priceDescButton(), 2, false},
    };
    for (const auto& c : cases) {
        sortDelegate->sorts.clear();
        tap(c.button);
        ASSERT_EQ(sortDelegate->sorts.size(), 1u);
        EXPECT_EQ(sortDelegate->sorts.front(), std::make_pair(c.flag, c.ascending));
        for (const auto& other : made->sortButtons()) EXPECT_EQ(other->isSelected(), other == c.button);
    }
    // A new search re-applies the last sort (price descending) ...
    sortDelegate->sorts.clear();
    made->initializeSortView();
    EXPECT_EQ(sortDelegate->sorts, (std::vector<std::pair<std::int64_t, bool>>{{2, false}}));
    // ... until a skin change unselects all: then code ascending.
    made->applySkin();
    for (const auto& button : made->sortButtons()) EXPECT_FALSE(button->isSelected());
    sortDelegate->sorts.clear();
    made->initializeSortView();
    EXPECT_EQ(sortDelegate->sorts, (std::vector<std::pair<std::int64_t, bool>>{{0, true}}));
    EXPECT_TRUE(made->codeAscButton()->isSelected());
    EXPECT_EQ(made->codeLabel()->text(), "Code");
    EXPECT_EQ(made->nameLabel()->text(), "Name");
    EXPECT_EQ(made->priceLabel()->text(), "Price");

    // Without a delegate a tap changes nothing.
    made->setItemSearchOrderByDelegate(nullptr);
    tap(made->priceAscButton());
    EXPECT_TRUE(made->codeAscButton()->isSelected());
    EXPECT_FALSE(made->priceAscButton()->isSelected());
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
