#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ui/CollectionView.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/EventInjector.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

namespace {

// Counts the cells it had to make, so that reuse shows; sizes come from the table when given.
class CountingCell : public CollectionViewCell {
public:
    static inline int made = 0;
    int reused = 0;
    void initialize() override {
        CollectionViewCell::initialize();
        ++made;
    }
    void prepareForReuse() override {
        CollectionViewCell::prepareForReuse();
        ++reused;
    }
};

class Source : public CollectionViewDataSource,
               public CollectionViewDelegate,
               public CollectionViewDelegateFlowLayout {
public:
    std::vector<long> counts{5};
    std::optional<Size> itemSize;
    std::vector<std::string> calls;
    bool vetoSelection = false;
    bool headers = false;

    long numberOfSectionsInCollectionView(CollectionView&) override { return static_cast<long>(counts.size()); }
    long numberOfItemsInSection(CollectionView&, long section) override {
        return counts[static_cast<std::size_t>(section)];
    }
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& c, ns::IndexPath ip) override {
        return c.dequeueReusableCell("cell", ip);
    }
    std::shared_ptr<CollectionReusableView> viewForSupplementaryElementOfKind(CollectionView& c,
                                                                             const std::string& kind,
                                                                             ns::IndexPath ip) override {
        return c.dequeueReusableSupplementaryView(kind, "header", ip);
    }
    std::optional<Size> sizeForItemAtIndexPath(CollectionView&, CollectionViewLayout&, ns::IndexPath) override {
        return itemSize;
    }
    bool shouldSelectItemAtIndexPath(CollectionView&, ns::IndexPath ip) override {
        calls.push_back("should " + std::to_string(ip.item()));
        return !vetoSelection;
    }
    void didSelectItemAtIndexPath(CollectionView&, ns::IndexPath ip) override {
        calls.push_back("select " + std::to_string(ip.item()));
    }
    void didDeselectItemAtIndexPath(CollectionView&, ns::IndexPath ip) override {
        calls.push_back("deselect " + std::to_string(ip.item()));
    }
};

class CollectionViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ns::Clock::setCurrent(clock);
        CountingCell::made = 0;
        flow->setItemSize({100, 100});
        flow->setMinimumInteritemSpacing(10);
        flow->setMinimumLineSpacing(10);
        collection->setCollectionViewLayout(flow);
        collection->registerCellClass<CountingCell>("cell");
        collection->registerSupplementaryViewClass<CollectionReusableView>(kCollectionElementKindSectionHeader,
                                                                          "header");
        collection->setDelegate(source);
        collection->setDataSource(source);
    }
    void TearDown() override {
        ns::RunLoop::main().runUntilIdle();
        ns::Clock::setCurrent(nullptr);
    }
    Rect frameOf(long item, long section = 0) {
        auto a = collection->layoutAttributesForItemAtIndexPath(ns::IndexPath::forRow(item, section));
        return a ? a->frame() : Rect::null();
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<Source> source = std::make_shared<Source>();
    std::shared_ptr<CollectionViewFlowLayout> flow = std::make_shared<CollectionViewFlowLayout>();
    std::shared_ptr<CollectionView> collection = View::create<CollectionView>(Rect(0, 0, 320, 480));
};

TEST_F(CollectionViewTest, FlowLayoutFillsLinesAndStacksSections) {
    // 320 wide: three 100-point items fit a line; the spacing grows to fill it (10 each), a lone item is centred.
    source->counts = {4, 1};
    flow->setHeaderReferenceSize({0, 30});
    flow->setSectionInset({5, 0, 5, 0});
    collection->layoutIfNeeded();
    EXPECT_EQ(frameOf(0), Rect(0, 35, 100, 100));
    EXPECT_EQ(frameOf(1), Rect(110, 35, 100, 100));
    EXPECT_EQ(frameOf(2), Rect(220, 35, 100, 100));
    EXPECT_EQ(frameOf(3), Rect(110, 145, 100, 100));  // alone on its line
    // Section 1 begins after section 0's bottom inset with its own header.
    auto header = collection->supplementaryViewForElementKind(kCollectionElementKindSectionHeader,
                                                              ns::IndexPath::forRow(0, 1));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->frame(), Rect(0, 250, 320, 30));
    EXPECT_EQ(frameOf(0, 1), Rect(110, 285, 100, 100));
    EXPECT_EQ(collection->contentSize(), Size(320, 390));
    EXPECT_EQ(frameOf(1, 1), Rect::null());

    // Scrolling horizontally: items fill columns top to bottom; sizes from the delegate win.
    flow->setScrollDirection(CollectionViewScrollDirection::Horizontal);
    flow->setHeaderReferenceSize({});
    flow->setSectionInset({});
    source->counts = {5};
    source->itemSize = Size{60, 150};
    collection->reloadData();
    collection->layoutIfNeeded();
    EXPECT_EQ(frameOf(0), Rect(0, 0, 60, 150));
    EXPECT_EQ(frameOf(2), Rect(0, 330, 60, 150));  // 480 high: three per column, spacing grown to 15
    EXPECT_EQ(frameOf(3), Rect(70, 0, 60, 150));
    EXPECT_EQ(collection->contentSize(), Size(130, 480));
}

// A line fills the width inside the content insets, not the whole bounds: 320 less 10 at each side leaves 300
// for three 90-point items, 15 apart.
TEST_F(CollectionViewTest, FlowLayoutLinesFillTheWidthInsideTheContentInsets) {
    source->counts = {3};
    source->itemSize = Size{90, 90};
    collection->setContentInset({0, 10, 0, 10});
    collection->layoutIfNeeded();
    EXPECT_EQ(frameOf(0), Rect(0, 0, 90, 90));
    EXPECT_EQ(frameOf(1), Rect(105, 0, 90, 90));
    EXPECT_EQ(frameOf(2), Rect(210, 0, 90, 90));
}

TEST_F(CollectionViewTest, OnlyVisibleItemsHaveCellsAndScrollingReusesThem) {
    flow->setItemSize({320, 40});
    flow->setMinimumLineSpacing(0);
    source->counts = {10000};
    collection->layoutIfNeeded();
    EXPECT_EQ(collection->visibleCells().size(), 12u);
    EXPECT_EQ(collection->contentSize().height, 400000);
    const int madeAtStart = CountingCell::made;
    for (int step = 1; step <= 200; ++step) {
        collection->setContentOffset({0, step * 1000.0});
        collection->layoutIfNeeded();
    }
    // Two hundred jumps made no more cells than fit one screen and a partly shown one.
    EXPECT_LE(CountingCell::made, madeAtStart + 1);
    EXPECT_EQ(collection->visibleCells().size(), 12u);
    const auto shown = collection->indexPathsForVisibleItems();
    EXPECT_EQ(shown.front(), ns::IndexPath::forRow(5000, 0));
    EXPECT_NE(collection->cellForItemAtIndexPath(ns::IndexPath::forRow(5000, 0)), nullptr);
    EXPECT_EQ(collection->cellForItemAtIndexPath(ns::IndexPath::forRow(0, 0)), nullptr);
    EXPECT_EQ(collection->cellForItemAtIndexPath(ns::IndexPath::forRow(5000, 0))->frame(), Rect(0, 200000, 320, 40));
    EXPECT_THROW(collection->dequeueReusableCell("unknown", ns::IndexPath()), std::invalid_argument);
}

// Reloading an item asks the data source for that item alone again; a batch of updates lays out once with the sizes
// the updates changed, before its completion runs.
TEST_F(CollectionViewTest, ReloadedItemsAreAskedAgainAndBatchUpdatesLayOutBeforeTheirCompletion) {
    flow->setItemSize({320, 100});
    flow->setMinimumLineSpacing(0);
    source->counts = {3};
    collection->layoutIfNeeded();
    auto first = collection->cellForItemAtIndexPath(ns::IndexPath::forRow(0, 0));
    auto second = std::dynamic_pointer_cast<CountingCell>(collection->cellForItemAtIndexPath(ns::IndexPath::forRow(1, 0)));
    ASSERT_TRUE(first && second);
    const int made = CountingCell::made;

    collection->reloadItemsAtIndexPaths({ns::IndexPath::forRow(1, 0), ns::IndexPath::forRow(7, 0)});
    collection->layoutIfNeeded();
    // The item's cell went back to the queue and came out again for the same item; the others stayed as they were.
    EXPECT_EQ(collection->cellForItemAtIndexPath(ns::IndexPath::forRow(0, 0)), first);
    EXPECT_EQ(collection->cellForItemAtIndexPath(ns::IndexPath::forRow(1, 0)), second);
    EXPECT_EQ(second->reused, 1);
    EXPECT_EQ(first->reuseIdentifier(), "cell");
    EXPECT_EQ(CountingCell::made, made);

    Rect seenInCompletion;
    bool finished = false;
    collection->performBatchUpdates([&] { source->itemSize = Size{320, 0}; },
                                    [&](bool done) {
                                        finished = done;
                                        seenInCompletion = frameOf(2);
                                    });
    EXPECT_TRUE(finished);
    EXPECT_EQ(seenInCompletion, Rect(0, 0, 320, 0));
    collection->performBatchUpdates(nullptr, nullptr);  // empty blocks are allowed
}

// A delegate that, told of a new cell, changes a size and forces a layout (as a page measuring itself does) gets that
// layout after the pass it is in: the header is built once and stays, and the new size is laid out.
TEST_F(CollectionViewTest, ALayoutForcedWhileCellsAreShownRunsAfterThePass) {
    struct Measuring : Source {
        std::weak_ptr<CollectionView> view;
        std::shared_ptr<CollectionViewFlowLayout> layout;
        int headersMade = 0;
        std::shared_ptr<CollectionReusableView> viewForSupplementaryElementOfKind(CollectionView& c,
                                                                                 const std::string& kind,
                                                                                 ns::IndexPath ip) override {
            ++headersMade;
            return Source::viewForSupplementaryElementOfKind(c, kind, ip);
        }
        void willDisplayCell(CollectionView&, CollectionViewCell&, ns::IndexPath ip) override {
            if (ip.item() != 0 || itemSize) return;
            itemSize = Size{320, 60};
            layout->invalidateLayout();
            if (auto shown = view.lock()) shown->layoutIfNeeded();
        }
    };
    auto measuring = std::make_shared<Measuring>();
    measuring->view = collection;
    measuring->layout = flow;
    measuring->counts = {3};
    collection->setDelegate(measuring);
    collection->setDataSource(measuring);
    flow->setHeaderReferenceSize({320, 50});
    flow->setMinimumLineSpacing(0);
    collection->setNeedsLayout();
    collection->layoutIfNeeded();

    EXPECT_EQ(measuring->headersMade, 1);
    long headers = 0;
    for (const auto& child : collection->subviews())
        if (dynamic_cast<CollectionReusableView*>(child.get()) && !dynamic_cast<CollectionViewCell*>(child.get()))
            ++headers;
    EXPECT_EQ(headers, 1);
    EXPECT_EQ(collection->cellForItemAtIndexPath(ns::IndexPath::forRow(1, 0))->frame(), Rect(0, 110, 320, 60));
}

TEST_F(CollectionViewTest, TapSelectsThroughTheDelegateButCodeDoesNot) {
    auto window = View::create<Window>(Screen::mainScreen()->bounds());
    window->addSubview(collection);
    window->makeKeyAndVisible();
    collection->layoutIfNeeded();

    EventInjector::tap(*window, {150, 50});  // item 1
    EXPECT_EQ(source->calls, (std::vector<std::string>{"should 1", "select 1"}));
    EXPECT_TRUE(collection->cellForItemAtIndexPath(ns::IndexPath::forRow(1, 0))->isSelected());
    source->calls.clear();
    EventInjector::tap(*window, {50, 160});  // item 3: single selection drops item 1
    EXPECT_EQ(source->calls, (std::vector<std::string>{"should 3", "deselect 1", "select 3"}));
    source->calls.clear();

    source->vetoSelection = true;
    EventInjector::tap(*window, {50, 50});
    EXPECT_EQ(source->calls, (std::vector<std::string>{"should 0"}));
    EXPECT_EQ(collection->indexPathsForSelectedItems(), (std::vector<ns::IndexPath>{ns::IndexPath::forRow(3, 0)}));
    source->calls.clear();

    collection->selectItemAtIndexPath(ns::IndexPath::forRow(4, 0), false);
    EXPECT_TRUE(source->calls.empty());
    EXPECT_EQ(collection->indexPathsForSelectedItems(), (std::vector<ns::IndexPath>{ns::IndexPath::forRow(4, 0)}));
    EXPECT_FALSE(collection->cellForItemAtIndexPath(ns::IndexPath::forRow(3, 0))->isSelected());
}

// A layout that stacks a decoration over every item and counts its preparations.
class DecoratedLayout : public CollectionViewFlowLayout {
public:
    int prepared = 0;
    void prepareLayout() override {
        ++prepared;
        CollectionViewFlowLayout::prepareLayout();
    }
    std::vector<CollectionViewLayoutAttributesPtr> layoutAttributesForElementsInRect(const Rect& rect) override {
        auto out = CollectionViewFlowLayout::layoutAttributesForElementsInRect(rect);
        const auto cells = out;
        for (const auto& a : cells) {
            if (a->representedElementCategory() != CollectionElementCategory::Cell) continue;
            auto d = CollectionViewLayoutAttributes::forDecorationView("badge", a->indexPath());
            d->setFrame(Rect(a->frame().minX(), a->frame().minY(), 20, 20));
            d->setZIndex(5);
            out.push_back(d);
        }
        return out;
    }
};

TEST_F(CollectionViewTest, DecorationsComeFromTheLayoutAndStackByZIndex) {
    auto layout = std::make_shared<DecoratedLayout>();
    layout->setItemSize({100, 100});
    layout->registerDecorationViewClass<CollectionReusableView>("badge");
    collection->setCollectionViewLayout(layout);
    source->counts = {30};
    collection->layoutIfNeeded();
    const auto badges = collection->visibleDecorationViews("badge");
    EXPECT_EQ(badges.size(), collection->visibleCells().size());
    // The badge over item 0 is in front of the cell: hit testing finds it first.
    EXPECT_EQ(collection->hitTest({5, 5}, nullptr)->frame(), Rect(0, 0, 20, 20));
    EXPECT_NE(dynamic_cast<CollectionViewCell*>(collection->hitTest({50, 50}, nullptr)->superview().get()), nullptr);

    // Scrolling keeps the flow geometry; a new size prepares it again.
    const int before = layout->prepared;
    collection->setContentOffset({0, 300});
    collection->layoutIfNeeded();
    EXPECT_EQ(layout->prepared, before);
    collection->setFrame(Rect(0, 0, 430, 480));
    collection->layoutIfNeeded();
    EXPECT_EQ(layout->prepared, before + 1);
    EXPECT_EQ(frameOf(3), Rect(330, 0, 100, 100));  // four per line now
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
