// The exchange's club chooser: cell widths and insets of the strip, the list form, the points captions, and which
// club a cell selects.
#include <gtest/gtest.h>

#include "TransactionExchangeScreenTestSupport.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVLabel.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace loyaltytest;

class TransactionExchangeClubSelectionTest : public ExchangeScreenTest {
protected:
    // A chooser of the exchange, laid out at the width (90 high as a strip).
    std::shared_ptr<TransactionExchangeClubSelectionViewController> chooser(
        const std::shared_ptr<TransactionExchangeObject>& exchange, double width, bool asList = false) {
        auto made = ZOVViewController::newFromStoryboard<TransactionExchangeClubSelectionViewController>();
        made->setLoadAsSelectionList(asList);
        made->view()->setFrame(ui::Rect(0, 0, width, asList ? 300 : 90));
        made->loadWithTransactionExchangeObject(exchange);
        made->view()->layoutIfNeeded();
        return made;
    }
    static std::shared_ptr<TransactionExchangeClubSelectionCollectionViewCell> cell(
        TransactionExchangeClubSelectionViewController& chooser, long item) {
        return std::dynamic_pointer_cast<TransactionExchangeClubSelectionCollectionViewCell>(
            chooser.clubSelectionCollectionView()->cellForItemAtIndexPath(ns::IndexPath::forRow(item, 0)));
    }
};

TEST_F(TransactionExchangeClubSelectionTest, StripCellsTakeAShareOfTheWidth) {
    const struct {
        double width;
        double cellWidth;
        double inset;
    } cases[] = {{1024, 1024.0 / 3 - 20, 20}, {768, 364, 20}, {700, 330, 20}, {400, 180, 0}, {375, 355, 0}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(TransactionExchangeClubSelectionViewController::stripItemWidth(c.width), c.cellWidth)
            << c.width;
        EXPECT_EQ(TransactionExchangeClubSelectionViewController::stripSideInset(c.width), c.inset) << c.width;
        auto strip = chooser(exchangeFor("C1"), c.width);
        auto first = cell(*strip, 0);
        ASSERT_TRUE(first) << c.width;
        EXPECT_NEAR(first->frame().width(), c.cellWidth, 0.01) << c.width;
        EXPECT_NEAR(first->frame().height(), 90, 0.01) << c.width;
        EXPECT_NEAR(first->frame().minX(), c.inset, 0.01) << c.width;
    }
    // The list: full-width rows 70 high, one under the other.
    auto list = chooser(exchangeFor("C1"), 260, true);
    ASSERT_TRUE(cell(*list, 1));
    EXPECT_EQ(cell(*list, 0)->frame(), ui::Rect(0, 0, 260, 70));
    EXPECT_EQ(cell(*list, 1)->frame().minY(), 78);
}

// Captions: the points (after the short name where the club shows it in lists) and the redeemed points.
TEST_F(TransactionExchangeClubSelectionTest, CellsShowPointsAndRedeemedPoints) {
    auto exchange = exchangeFor("C1");
    auto g = gift(*exchange, "GOLD", "G2");
    exchange->addExchangeItem(lineFor(*exchange, g), g);
    auto strip = chooser(exchange, 1024);
    const struct {
        long item;
        const char* club;
        const char* loyal;
        const char* exchanged;
    } cases[] = {{0, "GOLD", "Loyalty points: 250", "150 redeemed"},
                 {1, "SILVER", "SLV - Loyalty points: 50", "0 redeemed"}};
    for (const auto& c : cases) {
        auto shown = cell(*strip, c.item);
        ASSERT_TRUE(shown) << c.club;
        EXPECT_EQ(shown->clubCode(), c.club);
        EXPECT_EQ(shown->loyalLabel()->text(), c.loyal);
        EXPECT_EQ(shown->exchangeLabel()->text(), c.exchanged);
    }
    // A points change reaches the visible cells.
    exchange->removeExchangeItem(exchange->getAllExchangedItemsArray().front());
    EXPECT_EQ(cell(*strip, 0)->loyalLabel()->text(), "Loyalty points: 400");
    EXPECT_EQ(cell(*strip, 0)->exchangeLabel()->text(), "0 redeemed");
}

// With no club selected the first cell built selects its club; a selected club keeps its cell selected alone; a
// tap selects another; an exchange without clubs shows nothing and selects nothing.
TEST_F(TransactionExchangeClubSelectionTest, WhichClubIsSelected) {
    auto fresh = exchangeFor("C1");
    auto strip = chooser(fresh, 1024);
    EXPECT_EQ(fresh->selectedClubCode(), std::optional<std::string>("GOLD"));
    EXPECT_TRUE(cell(*strip, 0)->isSelected());

    auto chosen = exchangeFor("C1");
    chosen->setSelectedClubCode(std::string("SILVER"));
    strip = chooser(chosen, 1024);
    EXPECT_FALSE(cell(*strip, 0)->isSelected());
    EXPECT_TRUE(cell(*strip, 1)->isSelected());
    EXPECT_EQ(chosen->selectedClubCode(), std::optional<std::string>("SILVER"));

    strip->didSelectItemAtIndexPath(*strip->clubSelectionCollectionView(), ns::IndexPath::forRow(0, 0));
    EXPECT_EQ(chosen->selectedClubCode(), std::optional<std::string>("GOLD"));

    auto none = exchangeFor("C'2");
    strip = chooser(none, 1024);
    EXPECT_EQ(strip->clubSelectionCollectionView()->numberOfItemsInSection(0), 0);
    EXPECT_FALSE(none->selectedClubCode());
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
