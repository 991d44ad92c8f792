// The grid layout: header and footer lines and chosen columns stay pinned to the visible edges while the rest
// scrolls; the strip marks the pinned left block; counts larger than the grid pin nothing; a rendered grid shows
// the pinned cells over the scrolled ones.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestContainer.h"
#include "TestFonts.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ZOVClasses/GridCollectionViewFlowLayout.h"
#include "ns/UserDefaults.h"
#include "ui/CollectionView.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageRenderer.h"
#include "ui/Layer.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using ui::Rect;

class GridSource : public ui::CollectionViewDataSource {
public:
    long lines = 10, columns = 8;
    long numberOfSectionsInCollectionView(ui::CollectionView&) override { return lines; }
    long numberOfItemsInSection(ui::CollectionView&, long) override { return columns; }
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView&, ns::IndexPath ip) override {
        auto cell = ui::View::create<ui::CollectionViewCell>();
        // Pinned header cells red, key columns blue, the rest white.
        const bool header = ip.section == 0, key = ip.item() < 2;
        cell->setBackgroundColor(header ? ui::Color::redColor()
                                 : key  ? ui::Color::blueColor()
                                        : ui::Color::whiteColor());
        return cell;
    }
};

class GridLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::useBundleFonts();
        testsupport::ensureRegistered();
        ns::UserDefaults::standard().setObject(ns::Value("ZV"), "skin");
        grid->setItemSize({100, 40});
        collection->setCollectionViewLayout(grid);
        collection->setDataSource(source);
    }
    Rect frameOf(long line, long column) {
        auto a = grid->layoutAttributesForItemAtIndexPath(ns::IndexPath::forRow(column, line));
        return a ? a->frame() : Rect::null();
    }
    void scrollTo(ui::Point offset) {
        collection->setContentOffset(offset);
        collection->layoutIfNeeded();
    }

    std::shared_ptr<GridSource> source = std::make_shared<GridSource>();
    std::shared_ptr<GridCollectionViewFlowLayout> grid = std::make_shared<GridCollectionViewFlowLayout>();
    std::shared_ptr<ui::CollectionView> collection = ui::View::create<ui::CollectionView>(Rect(0, 0, 320, 200));
};

TEST_F(GridLayoutTest, HeaderFooterAndKeyColumnsStayPinnedWhileTheRestScrolls) {
    grid->setHeaderEnabled(true);
    grid->setFooterEnabled(true);
    grid->setFixedLeftColumns(2);
    collection->layoutIfNeeded();
    // Header line 80 high, eight body lines of 40, footer 90.
    EXPECT_EQ(collection->contentSize(), ui::Size(800, 490));
    EXPECT_EQ(frameOf(9, 4), Rect(400, 110, 100, 90));  // footer pinned at the visible bottom
    EXPECT_EQ(grid->fixedEdgeInsets().left, 200);
    EXPECT_EQ(collection->scrollIndicatorInsets().top, 80);

    scrollTo({150, 100});
    EXPECT_EQ(frameOf(3, 0), Rect(150, 160, 100, 40));  // key columns follow the horizontal scroll
    EXPECT_EQ(frameOf(3, 1), Rect(250, 160, 100, 40));
    EXPECT_EQ(frameOf(3, 4), Rect(400, 160, 100, 40));  // ordinary cells keep their place
    EXPECT_EQ(frameOf(0, 4), Rect(400, 100, 100, 80));  // the header line follows the vertical scroll
    EXPECT_EQ(frameOf(0, 0), Rect(150, 100, 100, 80));  // a corner follows both
    EXPECT_EQ(frameOf(9, 4), Rect(400, 210, 100, 90));
    auto corner = grid->layoutAttributesForItemAtIndexPath(ns::IndexPath::forRow(0, 0));
    EXPECT_EQ(corner->zIndex(), 1000);
    EXPECT_EQ(grid->layoutAttributesForItemAtIndexPath(ns::IndexPath::forRow(0, 3))->zIndex(), 999);
    const auto strips = collection->visibleDecorationViews(LEFT_FIXED_COLUMN_BORDER_DECORATION_VIEW_IDENTIFIER);
    ASSERT_EQ(strips.size(), 1u);
    EXPECT_EQ(strips[0]->frame(), Rect(350, 100, 6, 490));
    EXPECT_TRUE(grid->isFixedColumnIndexPath(ns::IndexPath::forRow(1, 5)));

    // The view of a pinned cell is where its attributes are, in front of the scrolled cells.
    auto keyCell = collection->cellForItemAtIndexPath(ns::IndexPath::forRow(0, 3));
    ASSERT_NE(keyCell, nullptr);
    EXPECT_EQ(keyCell->frame(), Rect(150, 160, 100, 40));
    ui::ImageRenderer renderer(ui::Size(320, 200), 1);
    auto image = renderer.image([&](ui::GraphicsContext& c) { collection->layer()->renderInContext(c); });
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(renderer.writePNG(::testing::TempDir() + "/grid.png",
                                  [&](ui::GraphicsContext& c) { collection->layer()->renderInContext(c); }));
    auto pixel = [&](int x, int y) { return image->colorAtPixel(x, y); };
    EXPECT_NEAR(pixel(100, 40)->red(), 1, 0.01);    // header corner (red) over everything
    EXPECT_NEAR(pixel(100, 120)->blue(), 1, 0.01);  // key column (blue) over the scrolled white cells
    EXPECT_NEAR(pixel(100, 120)->red(), 0, 0.01);
    EXPECT_NEAR(pixel(300, 120)->green(), 1, 0.01);  // an ordinary white cell
}

TEST_F(GridLayoutTest, CountsThatDoNotFitPinNothingAndSmallGridsPinOnlyLines) {
    struct Case {
        const char* what;
        long lines, columns;
        Rect collectionFrame;
        std::function<void(GridCollectionViewFlowLayout&)> set;
        ns::IndexPath cell;
        Rect expected;
        bool columnPinned;
    };
    const std::vector<Case> cases{
        {"three left columns of two", 4, 2, Rect(0, 0, 150, 100), [](auto& g) { g.setFixedLeftColumns(3); },
         ns::IndexPath::forRow(0, 1), Rect(0, 40, 100, 40), false},
        {"grid narrower than the view: header pinned, columns not", 4, 2, Rect(0, 0, 320, 100),
         [](auto& g) {
             g.setHeaderEnabled(true);
             g.setFixedLeftColumns(1);
         },
         ns::IndexPath::forRow(1, 0), Rect(100, 40, 100, 80), false},
        {"grid shorter than the view: footer at the visible bottom", 3, 2, Rect(0, 0, 320, 400),
         [](auto& g) { g.setFooterEnabled(true); }, ns::IndexPath::forRow(1, 2), Rect(100, 350, 100, 90), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        source->lines = c.lines;
        source->columns = c.columns;
        grid = std::make_shared<GridCollectionViewFlowLayout>();
        grid->setItemSize({100, 40});
        c.set(*grid);
        collection->setFrame(c.collectionFrame);
        collection->setCollectionViewLayout(grid);
        collection->reloadData();
        collection->layoutIfNeeded();
        scrollTo({30, 40});
        auto a = grid->layoutAttributesForItemAtIndexPath(c.cell);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->frame(), c.expected);
        EXPECT_EQ(grid->isFixedColumnIndexPath(c.cell), c.columnPinned);
        EXPECT_EQ(grid->fixedEdgeInsets().left, 0);  // no column block pinned
        collection->setContentOffset({0, 0});
    }
}

TEST_F(GridLayoutTest, HeaderSwitchCountsOnce) {
    grid->setHeaderEnabled(true);
    grid->setHeaderEnabled(true);
    EXPECT_EQ(grid->fixedTopLines(), 1u);
    EXPECT_EQ(grid->headerReferenceSize().height, defHeaderHeight);
    grid->setHeaderEnabled(false);
    EXPECT_EQ(grid->fixedTopLines(), 0u);
    grid->setFixedTopLines(0);
    grid->setHeaderEnabled(true);
    grid->setFixedTopLines(0);
    grid->setHeaderEnabled(false);
    EXPECT_EQ(grid->fixedTopLines(), 0u);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
