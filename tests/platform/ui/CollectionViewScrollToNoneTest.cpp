// Scrolling a collection view to an item without a position moves it the least that shows the whole item, as the
// paged lists expect when they return to a page; an item already in view does not move it.
#include <gtest/gtest.h>

#include <memory>

#include "UiTestSupport.h"
#include "ns/IndexPath.h"
#include "ui/CollectionView.h"
#include "ui/CollectionViewFlowLayout.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using ui::CollectionViewScrollPosition;

class Pages : public ui::CollectionViewDataSource {
public:
    long numberOfSectionsInCollectionView(ui::CollectionView&) override { return 5; }
    long numberOfItemsInSection(ui::CollectionView&, long) override { return 1; }
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& c, ns::IndexPath ip) override {
        return c.dequeueReusableCell("page", ip);
    }
};

TEST(CollectionViewScrollToNone, MovesTheLeastThatShowsTheWholeItem) {
    struct Case {
        const char* name;
        double startX;
        long section;
        double expectedX;
    };
    // Pages of 300 x 200 side by side (no spacing) in a view 300 wide.
    const Case cases[] = {
        {"page to the right", 0, 3, 900},
        {"page to the left", 1200, 1, 300},
        {"page in view", 600, 2, 600},
        {"page half shown on the left", 750, 2, 600},
        {"page half shown on the right", 450, 2, 600},
    };
    for (const Case& c : cases) {
        auto flow = std::make_shared<ui::CollectionViewFlowLayout>();
        flow->setScrollDirection(ui::CollectionViewScrollDirection::Horizontal);
        flow->setItemSize({300, 200});
        flow->setMinimumInteritemSpacing(0);
        flow->setMinimumLineSpacing(0);
        auto pages = std::make_shared<Pages>();
        auto collection = ui::View::create<ui::CollectionView>(ui::Rect(0, 0, 300, 200));
        collection->setCollectionViewLayout(flow);
        collection->registerCellClass<ui::CollectionViewCell>("page");
        collection->setDataSource(pages);
        collection->layoutIfNeeded();
        collection->setContentOffset({c.startX, 0});
        collection->scrollToItemAtIndexPath(ns::IndexPath::forRow(0, c.section), CollectionViewScrollPosition::None,
                                            false);
        EXPECT_EQ(collection->contentOffset().x, c.expectedX) << c.name;
        EXPECT_EQ(collection->contentOffset().y, 0) << c.name;
    }
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
