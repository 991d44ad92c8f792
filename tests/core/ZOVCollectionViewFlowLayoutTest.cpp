// The themed flow layout: its custom pages of lines and columns (the 3 × 2 page, the non-default fill order
// whose later pages must start on their own page), single columns, centring, headers above a section, cell
// borders filtered by the border style, and the decoration views painted from the attributes' theme.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TestContainer.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ZOVClasses/ZOVCollectionReusableView.h"
#include "ZOVClasses/ZOVCollectionViewFlowLayout.h"
#include "ZOVClasses/ZOVCollectionViewLayoutAttributes.h"
#include "ns/UserDefaults.h"
#include "ui/CollectionView.h"
#include "ui/Device.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using ui::Rect;

class Source : public ui::CollectionViewDataSource,
               public ui::CollectionViewDelegate,
               public ZOVCollectionViewLayoutAttributesDelegate {
public:
    std::vector<long> counts{7};
    std::vector<std::string> applied;
    long numberOfSectionsInCollectionView(ui::CollectionView&) override { return static_cast<long>(counts.size()); }
    long numberOfItemsInSection(ui::CollectionView&, long section) override {
        return counts[static_cast<std::size_t>(section)];
    }
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView&, ns::IndexPath) override {
        return ui::View::create<ui::CollectionViewCell>();
    }
    void zovCollectionViewLayoutAttributesDidAppliedToReusableView(ZOVCollectionViewLayoutAttributes& attributes,
                                                                   ui::CollectionReusableView&) override {
        applied.push_back(attributes.representedElementKind());
    }
};

class ZOVFlowLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ensureRegistered();
        ns::UserDefaults::standard().setObject(ns::Value("ZV"), "skin");
        ui::Device::currentDevice()->setOrientation(ui::DeviceOrientation::Portrait);
        layout->setMinimumInteritemSpacing(10);
        layout->setMinimumLineSpacing(10);
        collection->setCollectionViewLayout(layout);
        collection->setDelegate(source);
        collection->setDataSource(source);
    }
    void TearDown() override { ui::Device::currentDevice()->setOrientation(ui::DeviceOrientation::LandscapeLeft); }

    Rect frameOf(long item, long section = 0) {
        auto a = collection->layoutAttributesForItemAtIndexPath(ns::IndexPath::forRow(item, section));
        return a ? a->frame() : Rect::null();
    }
    // The border kinds drawn after each cell, by item, for the whole content.
    std::map<long, std::vector<std::string>> bordersByItem() {
        collection->layoutIfNeeded();
        std::map<long, std::vector<std::string>> out;
        for (const auto& a : layout->layoutAttributesForElementsInRect(Rect(0, 0, 10000, 10000)))
            if (a->representedElementCategory() == ui::CollectionElementCategory::DecorationView)
                out[a->indexPath().item()].push_back(a->representedElementKind());
        return out;
    }

    std::shared_ptr<Source> source = std::make_shared<Source>();
    std::shared_ptr<ZOVCollectionViewFlowLayout> layout = std::make_shared<ZOVCollectionViewFlowLayout>();
    std::shared_ptr<ui::CollectionView> collection = ui::View::create<ui::CollectionView>(Rect(0, 0, 320, 210));
};

TEST_F(ZOVFlowLayoutTest, PagesOfThreeColumnsAndTwoLines) {
    layout->setPortraitColumns(3);
    layout->setPortraitLines(2);
    collection->layoutIfNeeded();
    EXPECT_TRUE(layout->isCustomLayout());
    const std::vector<Rect> expected{Rect(0, 0, 100, 100),   Rect(110, 0, 100, 100), Rect(220, 0, 100, 100),
                                     Rect(0, 110, 100, 100), Rect(110, 110, 100, 100), Rect(220, 110, 100, 100),
                                     Rect(0, 220, 100, 100)};
    for (long i = 0; i < 7; ++i) EXPECT_EQ(frameOf(i), expected[static_cast<std::size_t>(i)]) << "item " << i;
    EXPECT_EQ(collection->contentSize(), ui::Size(320, 320));
    // Landscape has no counts of its own: it falls back to the portrait ones.
    ui::Device::currentDevice()->setOrientation(ui::DeviceOrientation::LandscapeLeft);
    EXPECT_EQ(layout->getMaxVisibleColumns(), 3u);
    EXPECT_EQ(layout->getMaxVisibleLines(), 2u);
}

TEST_F(ZOVFlowLayoutTest, LaterPagesOfLineByLineHorizontalPagingStartOnTheirOwnPage) {
    layout->setScrollDirection(ui::CollectionViewScrollDirection::Horizontal);
    layout->setCellPresentation(1);
    layout->setPortraitColumns(3);
    layout->setPortraitLines(2);
    source->counts = {12};
    collection->layoutIfNeeded();
    EXPECT_EQ(frameOf(3), Rect(0, 110, 100, 100));
    EXPECT_EQ(frameOf(6), Rect(330, 0, 100, 100));  // the second page begins right of the first
    EXPECT_EQ(frameOf(8), Rect(550, 0, 100, 100));
    EXPECT_EQ(frameOf(9), Rect(330, 110, 100, 100));  // its second line starts on the second page
    EXPECT_EQ(frameOf(11), Rect(550, 110, 100, 100));
}

TEST_F(ZOVFlowLayoutTest, SingleColumnsCentringAndHeaders) {
    struct Case {
        const char* what;
        std::function<void(ZOVCollectionViewFlowLayout&)> set;
        Rect first, second;
    };
    const std::vector<Case> cases{
        {"only columns: one column a third wide", [](auto& l) { l.setPortraitColumns(3); }, Rect(0, 0, 100, 50),
         Rect(0, 60, 100, 50)},
        {"only centred: one column in the middle", [](auto& l) { l.setCenterHorizontally(true); },
         Rect(135, 0, 50, 50), Rect(135, 60, 50, 50)},
        {"header above with its space",
         [](auto& l) {
             l.setHeaderReferenceSize({320, 40});
             l.setHeaderPosition(2);
             l.setHeaderSpace(8);
             l.setPortraitColumns(1);
         },
         Rect(0, 48, 320, 50), Rect(0, 108, 320, 50)},
    };
    for (const Case& c : cases) {
        auto fresh = std::make_shared<ZOVCollectionViewFlowLayout>();
        fresh->setMinimumInteritemSpacing(10);
        fresh->setMinimumLineSpacing(10);
        c.set(*fresh);
        collection->setCollectionViewLayout(fresh);
        source->counts = {2};
        collection->reloadData();
        collection->layoutIfNeeded();
        EXPECT_EQ(frameOf(0), c.first) << c.what;
        EXPECT_EQ(frameOf(1), c.second) << c.what;
    }
    // An empty section still has its (empty) cell list: lookups in it answer nothing.
    source->counts = {0, 2};
    collection->reloadData();
    collection->layoutIfNeeded();
    EXPECT_EQ(frameOf(0, 0), Rect::null());
    EXPECT_NE(frameOf(0, 1), Rect::null());
}

TEST_F(ZOVFlowLayoutTest, BorderStylesDecideWhichSidesCellsDraw) {
    layout->setPortraitColumns(3);
    layout->setPortraitLines(2);
    source->counts = {6};
    // Style 3 with left and right borders: a left strip on every cell, a right one on the last of each line.
    layout->applyBoderStyle(3);
    layout->applyBorder(1);
    layout->applyBorder(2);
    auto borders = bordersByItem();
    for (long i = 0; i < 6; ++i) {
        std::vector<std::string> want{LEFT_BORDER_DECORATION_VIEW_IDENTIFIER};
        if (i % 3 == 2) want.push_back(RIGHT_BORDER_DECORATION_VIEW_IDENTIFIER);
        EXPECT_EQ(borders[i], want) << "item " << i;
    }
    // Style 1 with all sides: nothing on the outer edges; the middle cell of the top line has left, right, bottom.
    auto inner = std::make_shared<ZOVCollectionViewFlowLayout>();
    inner->setMinimumInteritemSpacing(10);
    inner->setMinimumLineSpacing(10);
    inner->setPortraitColumns(3);
    inner->setPortraitLines(2);
    inner->applyBoderStyle(1);
    inner->applyBorder(0);
    collection->setCollectionViewLayout(inner);
    layout = inner;
    borders = bordersByItem();
    EXPECT_EQ(borders[1], (std::vector<std::string>{LEFT_BORDER_DECORATION_VIEW_IDENTIFIER,
                                                    RIGHT_BORDER_DECORATION_VIEW_IDENTIFIER,
                                                    BOTTOM_BORDER_DECORATION_VIEW_IDENTIFIER}));
    EXPECT_EQ(borders[3], (std::vector<std::string>{RIGHT_BORDER_DECORATION_VIEW_IDENTIFIER,
                                                    TOP_BORDER_DECORATION_VIEW_IDENTIFIER}));
    // The bottom strip lies just below the cell; the others inside it.
    auto bottom = inner->layoutAttributesForDecorationViewOfKind(BOTTOM_BORDER_DECORATION_VIEW_IDENTIFIER,
                                                                 ns::IndexPath::forRow(1, 0));
    EXPECT_EQ(bottom->frame(), Rect(110, 100, 100, 1));
    // A side or position that does not exist changes nothing.
    auto untouched = std::make_shared<ZOVCollectionViewFlowLayout>();
    untouched->applyBorder(5);
    untouched->applyBorder(1, ZOVCollectionViewFlowLayout::kNotSet);
    EXPECT_TRUE(untouched->activeBorderIdentifiersMutableArray().empty());
}

TEST_F(ZOVFlowLayoutTest, BorderViewsArePaintedFromTheirThemeAndTellTheDelegate) {
    layout->setPortraitColumns(3);
    layout->setPortraitLines(2);
    layout->applyBorder(4, 0, 2, std::string("darkBorderColor"));
    source->counts = {1};
    collection->layoutIfNeeded();
    const auto strips = collection->visibleDecorationViews(BOTTOM_BORDER_DECORATION_VIEW_IDENTIFIER);
    ASSERT_EQ(strips.size(), 1u);
    EXPECT_NE(dynamic_cast<ZOVCollectionReusableView*>(strips[0].get()), nullptr);
    EXPECT_EQ(strips[0]->frame(), Rect(0, 100, 100, 2));
    ASSERT_NE(strips[0]->backgroundColor(), nullptr);
    EXPECT_TRUE(strips[0]->backgroundColor()->isEqual(*UIColorSkin::colorThemeName("darkBorderColor", kColorCategoryBack)));
    // The delegate hears of every application to the strip (a layout pass may go round more than once, and each
    // round applies the attributes the layout answers), and of nothing else.
    ASSERT_FALSE(source->applied.empty());
    for (const auto& kind : source->applied) EXPECT_EQ(kind, BOTTOM_BORDER_DECORATION_VIEW_IDENTIFIER);
    const auto told = source->applied.size();
    // Platform attributes change nothing beyond the platform's behaviour.
    auto plain = ui::View::create<ZOVCollectionReusableView>();
    plain->applyLayoutAttributes(ui::CollectionViewLayoutAttributes::forDecorationView("x", ns::IndexPath()));
    EXPECT_EQ(plain->backgroundColor(), nullptr);
    EXPECT_EQ(source->applied.size(), told);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
