// The price list drawn in both skins at phone and tablet size and held to the screen audit: its rows with prices in
// normal mode, with the sort bar open (tablets), in multiple selection with the bar and chosen rows, and scanning
// (tablets).
#include <gtest/gtest.h>

#include "PriceListTestSupport.h"
#include "criteria/ModelTableViewCellActionView.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace pricelisttest;

class PriceListScreenRenderTest : public PriceListTest {
protected:
    void SetUp() override {
        PriceListTest::SetUp();
        useAppSettings({{ns::Value("cameraStatus"), ns::Value(1)}});
    }
    // A failed audit is only an EXPECT, so the summary is reported and the remaining modes, sizes
    // and skins are still drawn.
    void expectClean(const std::string& name) {
        const auto report = screens.shoot(name);
        EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
    }
};

// One open screen is led through its modes in turn, each left before the next begins. A phone pass
// takes two shots (normal, multiple), a tablet pass four (normal, sortbar, multiple, scanning).
TEST_F(PriceListScreenRenderTest, TheScreenInItsModesPassesTheAudit) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (bool phone : {true, false}) {
            const std::string name = std::string("pricelist-") + skin + (phone ? "-phone" : "-tablet");
            open(phone, skin);
            search("A10");
            // Row 2 is tapped further down, so fewer than three results must end the test here.
            ASSERT_EQ(codes().size(), 3u) << name;
            expectClean(name + "-normal");

            if (!phone) {
                auto footer = screen->footerButtonView();
                ASSERT_TRUE(footer);
                // The order-by button is found by its action type. If the footer holds none,
                // nothing is tapped and the isOrderByViewShown check below fails.
                for (const auto& sub : footer->subviews())
                    if (auto action = std::dynamic_pointer_cast<ModelTableViewCellActionView>(sub);
                        action && action->actionType() == ItemPriceListSearchViewController::kOrderByKey)
                        tap(action);
                advance(ItemPriceListSearchViewController::kAnimationSeconds);
                settle();
                ASSERT_TRUE(screen->isOrderByViewShown()) << name;
                expectClean(name + "-sortbar");
                // Closed without choosing a sort, so the rows keep their order for the next shot.
                screen->showHideItemPriceListSearchOrderByView();
                advance(ItemPriceListSearchViewController::kAnimationSeconds);
                settle();
            }

            // The long press chooses row 0 and the tap adds row 2. Row 1 stays unchosen, so one
            // picture shows both check box states.
            longPressRow(0);
            tap(row(2));
            settle();
            ASSERT_TRUE(screen->multipleSelectionEnabled()) << name;
            expectClean(name + "-multiple");
            tap(screen->multipleSelectionBarView()->multipleSelectionExitButton());
            settle();

            if (!phone) {
                tap(screen->searchView()->helpButton());
                advance(ItemPriceListSearchViewController::kAnimationSeconds);
                settle();
                ASSERT_TRUE(screen->barcodeScannerVC()) << name;
                expectClean(name + "-scanning");
            }
        }
    }
    // Reached after failed audits, but not after a failed ASSERT, which leaves the test at once.
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
