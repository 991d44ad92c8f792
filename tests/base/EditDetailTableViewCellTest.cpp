// The row cell of the detail list: what it shows of a row item (plain or attributed title, the disabled colour, the
// arrow) and how it takes the item over, as the list loads it on every reuse.
#include <gtest/gtest.h>

#include <memory>

#include "EditTableViewController/EditDetailTableViewCell.h"
#include "EditTableViewController/EditModelDictionary.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ns/AttributedString.h"
#include "ui/Color.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using Item = EditTableViewItem;

class EditDetailTableViewCellTest : public ::testing::Test {
protected:
    void SetUp() override { testsupport::useBundleFonts(); }

    std::shared_ptr<Item> item(const char* title) {
        auto made = Item::initWithColumnName("text", dictionary);
        made->setTitle(title);
        return made;
    }
    static bool sameColour(const ui::ColorPtr& a, const ui::ColorPtr& b) { return a && b && a->isEqual(*b); }

    std::shared_ptr<EditModelDictionary> dictionary = EditModelDictionary::create();
};

TEST_F(EditDetailTableViewCellTest, ShowsTheItemAndTakesItOver) {
    auto cell = ZOVTableViewCell::newFromXib<EditDetailTableViewCell>();
    ASSERT_NE(cell, nullptr);
    const auto label = cell->editLabel();
    ASSERT_NE(label, nullptr);
    const ui::ColorPtr text = UIColorSkin::colorThemeName("editTextFontColor", kColorCategoryFont);
    const ui::ColorPtr disabled = UIColorSkin::colorThemeName("disabledLabelColor", kColorCategoryFont);
    ASSERT_NE(text, nullptr);
    ASSERT_NE(disabled, nullptr);
    ASSERT_FALSE(sameColour(text, disabled));

    auto plain = item("Pays by card");
    plain->setItemHeight(200);
    cell->loadWithItem(plain);
    EXPECT_EQ(label->text(), "Pays by card");
    EXPECT_TRUE(sameColour(label->textColor(), text));
    EXPECT_EQ(cell->detailImageView()->alpha(), 1);
    EXPECT_TRUE(cell->enableHighlightImageView());
    EXPECT_EQ(plain->cellDelegate().get(), static_cast<EditTableViewItemDelegate*>(cell.get()));
    EXPECT_TRUE(plain->isCustomList());
    EXPECT_DOUBLE_EQ(plain->itemHeight(), plain->defaultItemHeight()) << "the stored height is dropped";

    // A disabled item that opens nothing, with an attributed title, in the same cell reused.
    auto styled = item("unused");
    styled->setAttributedTitle(ns::AttributedString("Gift card 4000 1234"));
    styled->setIsDisabled(true);
    styled->setIsDetailDisplayOnly(true);
    cell->loadWithItem(styled);
    EXPECT_EQ(label->text(), "Gift card 4000 1234");
    EXPECT_TRUE(sameColour(label->textColor(), disabled));
    EXPECT_EQ(cell->detailImageView()->alpha(), 0);
    EXPECT_FALSE(cell->enableHighlightImageView());
    EXPECT_EQ(cell->editItem(), styled);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
