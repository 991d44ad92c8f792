// The themed collection view and cell: the arrow indicators (made only with a superview, shown only while there is
// content in their direction, paging by one frame within the content), the auto invalidation, the no-records
// message, and the cell's highlight and disabled overlays and notification registrations.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestContainer.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVCollectionViewCell.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ns/Clock.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ns/UserDefaults.h"
#include "ui/CollectionViewFlowLayout.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using ui::Rect;

class Items : public ui::CollectionViewDataSource {
public:
    long count = 9;
    long numberOfItemsInSection(ui::CollectionView&, long) override { return count; }
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& c, ns::IndexPath ip) override {
        return c.dequeueReusableCell("cell", ip);
    }
};

class CountingLayout : public ui::CollectionViewFlowLayout {
public:
    int invalidations = 0;
    void invalidateLayout() override {
        ++invalidations;
        ui::CollectionViewFlowLayout::invalidateLayout();
    }
    // Only the collection's own auto invalidation counts here.
    bool shouldInvalidateLayoutForBoundsChange(const ui::Rect&) override { return false; }
};

class ZOVCollectionViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ensureRegistered();
        ns::Clock::setCurrent(clock);
        ns::UserDefaults::standard().setObject(ns::Value("ZV"), "skin");
        layout->setScrollDirection(ui::CollectionViewScrollDirection::Horizontal);
        layout->setItemSize({100, 100});
        layout->setMinimumLineSpacing(0);
        layout->setMinimumInteritemSpacing(0);
        collection->setCollectionViewLayout(layout);
        collection->registerCellClass<ZOVCollectionViewCell>("cell");
        collection->setDataSource(items);
    }
    void TearDown() override {
        ns::RunLoop::main().runUntilIdle();
        ns::Clock::setCurrent(nullptr);
    }
    void scrollTo(double x) {
        collection->setContentOffset({x, 0});
        parent->layoutIfNeeded();
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<Items> items = std::make_shared<Items>();
    std::shared_ptr<CountingLayout> layout = std::make_shared<CountingLayout>();
    std::shared_ptr<ui::View> parent = ui::View::create(Rect(0, 0, 500, 300));
    std::shared_ptr<ZOVCollectionView> collection = ui::View::create<ZOVCollectionView>(Rect(100, 100, 300, 100));
};

TEST_F(ZOVCollectionViewTest, ArrowsShowOnlyWhileThereIsContentThatWay) {
    collection->enableScrollingArrowIndicators();
    EXPECT_EQ(collection->nextArrowIndicatorButton(), nullptr);  // no superview yet
    parent->addSubview(collection);
    collection->enableScrollingArrowIndicators();
    auto prior = collection->priorArrowIndicatorButton(), next = collection->nextArrowIndicatorButton();
    ASSERT_NE(prior, nullptr);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(prior->superview(), parent);
    parent->layoutIfNeeded();
    EXPECT_EQ(prior->frame(), Rect(100, 134, 32, 32));  // inside, on the left edge, centred vertically
    EXPECT_EQ(next->frame(), Rect(368, 134, 32, 32));

    // Content three frames wide: at the start only the next arrow.
    EXPECT_EQ(collection->contentSize().width, 900);
    EXPECT_EQ(prior->alpha(), 0);
    EXPECT_EQ(next->alpha(), 1);
    scrollTo(61);  // past a fifth of a frame
    EXPECT_EQ(prior->alpha(), 1);
    EXPECT_EQ(next->alpha(), 1);
    scrollTo(526);  // past 1.75 frames
    EXPECT_EQ(next->alpha(), 0);

    // The next arrow pages by a frame, and does nothing once less than a frame is left.
    scrollTo(300);
    next->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(collection->contentOffset().x, 600);
    scrollTo(650);
    next->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(collection->contentOffset().x, 650);
    prior->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(collection->contentOffset().x, 350);

    // Content exactly one frame wide: neither arrow.
    items->count = 3;
    collection->reloadData();
    scrollTo(0);
    EXPECT_EQ(prior->alpha(), 0);
    EXPECT_EQ(next->alpha(), 0);

    // Outside the bounds and vertical: the arrows sit just above and below.
    collection->enableArrowIndicatorsForScrollDirection(0, ui::Size(20, 20), false);
    EXPECT_EQ(prior->superview(), nullptr);  // replaced
    parent->layoutIfNeeded();
    EXPECT_EQ(collection->priorArrowIndicatorButton()->frame(), Rect(240, 80, 20, 20));
    EXPECT_EQ(collection->nextArrowIndicatorButton()->frame(), Rect(240, 200, 20, 20));
}

TEST_F(ZOVCollectionViewTest, AutoInvalidationFollowsRealFrameChangesOnly) {
    parent->addSubview(collection);
    collection->setEnableAutoInvalidateLayout(true);
    collection->layoutIfNeeded();
    const int before = layout->invalidations;
    collection->setFrame(Rect(0, 0, 0, 100));
    collection->layoutIfNeeded();
    EXPECT_EQ(layout->invalidations, before);  // a zero-width frame never invalidates
    collection->setFrame(Rect(0, 0, 200, 100));
    collection->layoutIfNeeded();
    EXPECT_EQ(layout->invalidations, before + 1);
    EXPECT_EQ(collection->invalidatedRect(), Rect(0, 0, 200, 100));
}

TEST_F(ZOVCollectionViewTest, NoRecordsMessageIsMadeOnlyToShow) {
    parent->addSubview(collection);
    auto sibling = ui::View::create(Rect(0, 0, 10, 10));
    parent->addSubview(sibling);
    collection->showNoResultsLabel(false);
    EXPECT_EQ(parent->subviews().size(), 2u);  // nothing made
    collection->showNoResultsLabel(true);
    auto label = collection->noResultsLabel();
    EXPECT_EQ(label->alpha(), 1);
    EXPECT_EQ(label->superview(), parent);
    EXPECT_EQ(label->translationKey(), std::optional<std::string>("messageNoRecords"));
    collection->showNoResultsLabel(false);
    EXPECT_EQ(label->alpha(), 0);
    EXPECT_EQ(parent->subviews().front(), label);  // behind the siblings
}

TEST_F(ZOVCollectionViewTest, CellOverlaysAndNotifications) {
    auto cell = ui::View::create<ZOVCollectionViewCell>(Rect(0, 0, 100, 100));
    // Highlight overlay: only when enabled; full on highlight in the highlight colour, faded out after.
    cell->setHighlighted(true);
    EXPECT_EQ(cell->highlightedImageView(), nullptr);
    cell->setEnableHighlightImageView(true);
    cell->setHighlighted(true);
    auto highlight = cell->highlightedImageView();
    ASSERT_NE(highlight, nullptr);
    EXPECT_EQ(highlight->alpha(), 1);
    EXPECT_EQ(highlight->themeView()->backgroundColorThemeName(), UIColorSkin::getColorThemeNameForIndex(13));
    cell->setHighlighted(false);
    clock->advance(0.5);
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(highlight->alpha(), 0);

    // Disabled overlay: a "default" background becomes the list-cell colour; disabling twice reuses it.
    cell->themeView()->applyBackgroundColorThemeName(UIColorSkin::getColorThemeNameForIndex(0));
    auto fresh = ui::View::create<ZOVCollectionViewCell>(Rect(0, 0, 100, 100));
    fresh->enableCell(true);
    EXPECT_EQ(fresh->subviews().size(), 1u);  // enabling a never-disabled cell makes nothing
    cell->enableCell(false);
    auto overlay = cell->disableImageView();
    EXPECT_EQ(overlay->superview().get(), cell.get());
    EXPECT_EQ(overlay->alpha(), 0.5);
    EXPECT_FALSE(cell->isUserInteractionEnabled());
    EXPECT_EQ(overlay->themeView()->backgroundColorThemeName(), std::optional<std::string>("defaultListCellBackgroundColor"));
    cell->enableCell(false);
    EXPECT_EQ(cell->disableImageView(), overlay);
    cell->enableCell(true);
    EXPECT_EQ(overlay->alpha(), 0);
    EXPECT_TRUE(cell->isUserInteractionEnabled());

    // Notifications registered by name reach the cell until unregistered or the cell is gone.
    struct Listening : ZOVCollectionViewCell {
        int heard = 0;
        void notificationCenter(const ns::Notification&) override { ++heard; }
    };
    auto listening = ui::View::create<Listening>();
    listening->registerNotification("CollectionCellTestNotif");
    ns::NotificationCenter::defaultCenter().post("CollectionCellTestNotif");
    listening->unRegisterNotification("CollectionCellTestNotif");
    ns::NotificationCenter::defaultCenter().post("CollectionCellTestNotif");
    EXPECT_EQ(listening->heard, 1);
    listening->registerNotification("CollectionCellTestNotif");
    listening.reset();
    ns::NotificationCenter::defaultCenter().post("CollectionCellTestNotif");  // no crash after the cell is gone
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
