// A chosen product's cell at the size of the selection panel's: the captions of both times of day, in the
// program's own English words, stand beside their buttons across the cell, and the title shows whole above a long
// description, in both skins.
#include <gtest/gtest.h>

#include <string>

#include "RecommendationTestSupport.h"
#include "ZOVClasses/ZOVLabel.h"
#include "recommendations/PersonalRecommendationCollectionViewCell.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace recommendationtest;
using ItemCell = PersonalRecommendationCollectionViewCell;

// The size the selection panel gives a chosen product on a tablet.
constexpr double kChosenCellWidth = 230;
constexpr double kChosenCellHeight = 128;

class RecommendationChosenCellTest : public RecommendationTest {};

TEST_F(RecommendationChosenCellTest, BothTimesAndTheTitleFitAChosenProductsCell) {
    for (const char* skin : testsupport::kScreenSkins) {
        SCOPED_TRACE(skin);
        auto host = ZOVViewController::create<ZOVViewController>();
        show(skin, testsupport::kScreenForms[1], host);
        auto cell = ZOVCollectionViewCell::newFromXibName<ItemCell>(ItemCell::kNibName);
        ASSERT_TRUE(cell);
        cell->setFrame(ui::Rect(40, 40, kChosenCellWidth, kChosenCellHeight));
        host->view()->addSubview(cell);
        auto item = std::make_shared<PrItem>();
        item->setItem(ns::Value("PX"));
        item->setDescr(ns::Value("Mild shampoo"));
        item->setFull_descr(
            ns::Value("For daily washing, also of coloured hair; a long text that needs more lines "
                      "than the cell has, so that the title must not give way to it."));
        item->setUsed_daily(ns::Value(3));
        auto line = std::make_shared<PrTranDetail>();
        line->initWithDefaultValues();
        line->setPr_categ(ns::Value("C1"));
        line->setItem(item->item());
        line->setPrItem(item);
        line->setUsed_daily(ns::Value(3));
        cell->setIsTran(true);
        cell->setPrTransaction(line);
        // The program's English captions, the longest of its languages (the fixture's texts are shorter).
        cell->amTitleLabel()->setText("Morning");
        cell->pmTitleLabel()->setText("Evening");
        cell->setNeedsLayout();
        cell->layoutIfNeeded();
        settle();
        ASSERT_EQ(cell->itemTitleLabel()->text(), "Mild shampoo");
        EXPECT_GE(cell->itemTitleLabel()->frame().size.height, 15) << "the title is not squeezed";
        // The two captions and their buttons side by side, inside the cell.
        const ui::Rect am = cell->amTitleLabel()->convertRectToView(cell->amTitleLabel()->bounds(), cell.get());
        const ui::Rect amButton = cell->amButton()->convertRectToView(cell->amButton()->bounds(), cell.get());
        const ui::Rect pm = cell->pmTitleLabel()->convertRectToView(cell->pmTitleLabel()->bounds(), cell.get());
        const ui::Rect pmButton = cell->pmButton()->convertRectToView(cell->pmButton()->bounds(), cell.get());
        EXPECT_LE(am.maxX(), amButton.minX());
        EXPECT_LE(amButton.maxX(), pm.minX());
        EXPECT_LE(pm.maxX(), pmButton.minX());
        EXPECT_LE(pmButton.maxX(), kChosenCellWidth);
        const auto report = screens.shoot(std::string(skin) + "-tablet-recommendation-chosen-cell");
        EXPECT_TRUE(report.isClean()) << report.summary();
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
