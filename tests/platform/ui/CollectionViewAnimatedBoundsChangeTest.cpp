// The collection view's animated bounds-change hooks: a change of size inside an animation (a rotation) tells the
// layout the old bounds, prepares it for the new size at once, shows the offset it chooses, and finalizes when the
// animation completes on the clock; outside an animation, or when the layout refuses to invalidate, no hook runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ui/CollectionView.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/View.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

// Pages of one screen each, as wide as the collection; records the hooks in order.
class PagedLayout : public CollectionViewLayout {
public:
    std::vector<std::string> calls;
    Rect oldBounds;
    Point proposed;
    Point answer{-1, -1};  // negative: keep the proposed offset
    bool invalidates = true;
    long pages = 4;
    Size preparedFor;

    void prepareLayout() override {
        calls.push_back("prepare");
        if (auto c = collectionView()) preparedFor = c->bounds().size;
    }
    Size collectionViewContentSize() override { return {preparedFor.width * pages, preparedFor.height}; }
    bool shouldInvalidateLayoutForBoundsChange(const Rect& newBounds) override {
        auto c = collectionView();
        return invalidates && c && newBounds.size != c->bounds().size;
    }
    void prepareForAnimatedBoundsChange(const Rect& old) override {
        calls.push_back("prepareForAnimatedBoundsChange");
        oldBounds = old;
    }
    Point targetContentOffsetForProposedContentOffset(Point p) override {
        calls.push_back("targetContentOffset");
        proposed = p;
        return answer.x < 0 ? p : answer;
    }
    void finalizeAnimatedBoundsChange() override { calls.push_back("finalize"); }
};

class Empty : public CollectionViewDataSource {
public:
    long numberOfItemsInSection(CollectionView&, long) override { return 0; }
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView&, ns::IndexPath) override {
        return nullptr;
    }
};

class CollectionViewAnimatedBoundsChangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ns::Clock::setCurrent(clock);
        collection = View::create<CollectionView>(Rect(0, 0, 300, 700));
        collection->setCollectionViewLayout(layout);
        collection->setDataSource(source);
        collection->layoutIfNeeded();
        collection->setContentOffset({600, 0});
        collection->layoutIfNeeded();
        layout->calls.clear();
    }
    void TearDown() override { ns::Clock::setCurrent(nullptr); }
    void finishAnimations() {
        clock->advance(1.0);
        ns::RunLoop::main().runUntilIdle();
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<PagedLayout> layout = std::make_shared<PagedLayout>();
    std::shared_ptr<Empty> source = std::make_shared<Empty>();
    std::shared_ptr<CollectionView> collection;
};

TEST_F(CollectionViewAnimatedBoundsChangeTest, ARotationRunsTheHooksInOrderAndShowsTheLayoutsOffset) {
    layout->answer = {1400, 0};
    View::animate(0.3, [&] { collection->setFrame(Rect(0, 0, 700, 300)); });
    EXPECT_EQ(layout->calls,
              (std::vector<std::string>{"prepareForAnimatedBoundsChange", "prepare", "targetContentOffset"}));
    EXPECT_EQ(layout->oldBounds, Rect(600, 0, 300, 700)) << "the bounds before the change";
    EXPECT_EQ(layout->preparedFor, Size(700, 300)) << "prepared for the new size before the offset is asked";
    EXPECT_EQ(layout->proposed, Point(600, 0)) << "the offset kept, within the new content (2800 wide)";
    EXPECT_EQ(collection->contentOffset(), Point(1400, 0));
    finishAnimations();
    EXPECT_EQ(layout->calls.back(), "finalize");
    EXPECT_EQ(std::count(layout->calls.begin(), layout->calls.end(), "finalize"), 1);
}

TEST_F(CollectionViewAnimatedBoundsChangeTest, TheProposedOffsetIsClampedToTheNewContent) {
    layout->pages = 1;  // one page: only offset 0 lies within the content
    View::animate(0.3, [&] { collection->setFrame(Rect(0, 0, 700, 300)); });
    EXPECT_EQ(layout->proposed, Point(0, 0));
}

TEST_F(CollectionViewAnimatedBoundsChangeTest, NoHookRunsOutsideAnAnimationOrWhenTheLayoutKeepsItsFrames) {
    struct Case {
        const char* name;
        bool animated;
        bool invalidates;
        Size size;
    } cases[] = {
        {"not animated", false, true, {700, 300}},
        {"layout refuses", true, false, {700, 300}},
        {"same size moved", true, true, {300, 700}},
    };
    for (const Case& c : cases) {
        layout->calls.clear();
        layout->invalidates = c.invalidates;
        const Rect frame(10, 10, c.size.width, c.size.height);
        if (c.animated) {
            View::animate(0.3, [&] { collection->setFrame(frame); });
        } else {
            collection->setFrame(frame);
        }
        finishAnimations();
        for (const std::string& call : layout->calls)
            EXPECT_EQ(call, "prepare") << c.name << ": only an ordinary layout pass may follow";
        EXPECT_EQ(collection->frame(), frame) << c.name;
        collection->setFrame(Rect(0, 0, 300, 700));
        collection->layoutIfNeeded();
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
