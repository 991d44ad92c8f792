// ModelDataPickerCollectionViewController: the selection list as a paged grid of tiles, one per shown entry, five
// tiles across the grid's width and the grid's height high, with an optional page control under it.
//
// Use: ZOVViewController::newFromXib<ModelDataPickerCollectionViewController>() loads the nib
// "ModelDataPickerCollectionViewController" (registered by the library); configure and show it as
// ModelDataPickerViewController says. The grid reloads when its configuration is marked for reload and it has a
// height (on appearance, on layout while visible, or when the top container hosting it has appeared).
//
// Threads: main thread only.
#pragma once

#include <memory>
#include <string>

#include "ModelDataPicker/ModelDataPickerSearchViewController.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ui/CollectionView.h"
#include "ui/CollectionViewFlowLayout.h"

class ZOVCollectionView;
class ZOVPageControl;
namespace ui {
class Nib;
}

class ModelDataPickerCollectionViewController : public ModelDataPickerSearchViewController,
                                                public ui::CollectionViewDataSource,
                                                public ui::CollectionViewDelegate,
                                                public ui::CollectionViewDelegateFlowLayout,
                                                public TopContainerViewControllerDelegate {
public:
    static std::string xibName() { return "ModelDataPickerCollectionViewController"; }
    // Tiles across the grid, and the room around and between them.
    static constexpr double kTilesPerPage = 5.0;
    static constexpr double kTileSpacing = 10.0;
    // The tile identifier without a configuration.
    static constexpr const char* kDefaultCellIdentifier = "modelDataPickerCollectionViewCellIdentifier";

    std::shared_ptr<ZOVCollectionView> modelDataCollectionView() const { return m_collectionView.lock(); }
    void setModelDataCollectionView(const std::shared_ptr<ZOVCollectionView>& view) { m_collectionView = view; }
    std::shared_ptr<ZOVPageControl> pageControl() const { return m_pageControl.lock(); }
    void setPageControl(const std::shared_ptr<ZOVPageControl>& control) { m_pageControl = control; }
    bool isPageControlEnabled() const { return m_pageControlEnabled; }
    // NO removes the page control from the screen and forgets it.
    void setPageControlEnabled(bool enabled);

    // ---- Hooks ----
    // The tile nib "ModelDataPickerCollectionViewCell"; null while no such nib is registered.
    virtual std::shared_ptr<ui::Nib> collectionViewCellNibToRegister();
    virtual std::string collectionViewCellIdentifierToRegister();

    // Reloads the grid and clears the reload mark; nothing while the screen has no height.
    void reloadModelDataCollectionView();
    // The page the grid shows: its horizontal offset over its width, rounded up (0 for no width).
    std::int64_t scrollViewDidEndDeceleratingPage();

    void registerCellsAndConfigureScrollView() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void viewWillTransitionToSize(ui::Size size, ui::TransitionCoordinator& coordinator) override;

    // ---- Grid ----
    long numberOfItemsInSection(ui::CollectionView& view, long section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& view,
                                                                   ns::IndexPath indexPath) override;
    bool shouldSelectItemAtIndexPath(ui::CollectionView& view, ns::IndexPath indexPath) override;
    void didSelectItemAtIndexPath(ui::CollectionView& view, ns::IndexPath indexPath) override;
    std::optional<ui::Size> sizeForItemAtIndexPath(ui::CollectionView& view, ui::CollectionViewLayout& layout,
                                                   ns::IndexPath indexPath) override;
    std::optional<ui::EdgeInsets> insetForSectionAtIndex(ui::CollectionView& view, ui::CollectionViewLayout& layout,
                                                         long section) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override {
        searchScrollViewWillBeginDragging(scrollView);
    }
    void scrollViewWillBeginDecelerating(ui::ScrollView& scrollView) override {
        searchScrollViewWillBeginDecelerating(scrollView);
    }
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

    // The hosting top container has appeared: a pending reload runs.
    void topContainerViewControllerDidAppear(TopContainerViewController& container) override;

    static void registerNib();

protected:
    void viewDidLoad() override;
    void reloadSearchScrollView() override { reloadModelDataCollectionView(); }

private:
    std::weak_ptr<ZOVCollectionView> m_collectionView;
    std::weak_ptr<ZOVPageControl> m_pageControl;
    bool m_pageControlEnabled{false};
};
