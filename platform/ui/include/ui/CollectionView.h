// CollectionView: a scrolling collection of items in sections, placed by a layout object. A data source tells how
// many sections and items there are and hands out the cell of an item and the supplementary views (headers,
// footers); a delegate is told about highlighting and selection and may veto them, and, when it implements
// CollectionViewDelegateFlowLayout, gives a flow layout its sizes. Views exist only for the elements that the layout
// places in the visible bounds: on every layout pass the collection asks the layout for the elements of its bounds,
// keeps the views of elements still shown, makes views for new ones (cells and supplementary views from the data
// source, which dequeues them; decoration views from the classes registered on the layout) and keeps those that
// scrolled away for reuse by identifier. Scrolling changes the bounds; when the layout says so, that invalidates
// and prepares the layout again.
//
// Use: auto c = View::create<CollectionView>(frame); c->setCollectionViewLayout(flow);
//      c->registerCellClass<MyCell>("item"); c->setDataSource(source); c->layoutIfNeeded();
// The data source's cellForItemAtIndexPath answers collection.dequeueReusableCell("item", indexPath) after filling
// it. Selection by code (selectItemAtIndexPath) tells the delegate nothing; a tap does, as the platform does.
// Ownership: the collection owns its layout and the views it shows or keeps for reuse; data source and delegate are
// held weakly. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "ns/IndexPath.h"
#include "ui/CollectionViewCell.h"
#include "ui/CollectionViewLayout.h"
#include "ui/ScrollView.h"

namespace ui {

class CollectionView;

class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual long numberOfSectionsInCollectionView(CollectionView&) { return 1; }
    virtual long numberOfItemsInSection(CollectionView& collectionView, long section) = 0;
    virtual std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& collectionView,
                                                                       ns::IndexPath indexPath) = 0;
    // A header, footer or other supplementary view the layout asks for; null shows none.
    virtual std::shared_ptr<CollectionReusableView> viewForSupplementaryElementOfKind(CollectionView&,
                                                                                      const std::string&,
                                                                                      ns::IndexPath) {
        return nullptr;
    }
};

class CollectionViewDelegate : public ScrollViewDelegate {
public:
    virtual ~CollectionViewDelegate() = default;
    virtual bool shouldHighlightItemAtIndexPath(CollectionView&, ns::IndexPath) { return true; }
    virtual void didHighlightItemAtIndexPath(CollectionView&, ns::IndexPath) {}
    virtual void didUnhighlightItemAtIndexPath(CollectionView&, ns::IndexPath) {}
    virtual bool shouldSelectItemAtIndexPath(CollectionView&, ns::IndexPath) { return true; }
    virtual bool shouldDeselectItemAtIndexPath(CollectionView&, ns::IndexPath) { return true; }
    virtual void didSelectItemAtIndexPath(CollectionView&, ns::IndexPath) {}
    virtual void didDeselectItemAtIndexPath(CollectionView&, ns::IndexPath) {}
    virtual void willDisplayCell(CollectionView&, CollectionViewCell&, ns::IndexPath) {}
    virtual void didEndDisplayingCell(CollectionView&, CollectionViewCell&, ns::IndexPath) {}
};

// Where scrollToItemAtIndexPath puts the item in the visible bounds.
enum class CollectionViewScrollPosition { None, Top, CenteredVertically, Bottom, Left, CenteredHorizontally, Right };

class CollectionView : public ScrollView {
public:
    using CellFactory = std::function<std::shared_ptr<CollectionViewCell>()>;
    using ReusableViewFactory = CollectionViewLayout::ReusableViewFactory;

    ~CollectionView() override;

    std::shared_ptr<CollectionViewLayout> collectionViewLayout() const { return m_layout; }
    void setCollectionViewLayout(const std::shared_ptr<CollectionViewLayout>& layout);

    std::shared_ptr<CollectionViewDataSource> dataSource() const { return m_dataSource.lock(); }
    void setDataSource(const std::shared_ptr<CollectionViewDataSource>& dataSource);
    std::shared_ptr<CollectionViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<CollectionViewDelegate>& delegate);

    // ---- Registration and reuse ----
    void registerCell(const std::string& reuseIdentifier, CellFactory factory);
    template <class C>
    void registerCellClass(const std::string& reuseIdentifier) {
        registerCell(reuseIdentifier, [] { return View::create<C>(); });
    }
    void registerSupplementaryView(const std::string& kind, const std::string& reuseIdentifier,
                                   ReusableViewFactory factory);
    template <class V>
    void registerSupplementaryViewClass(const std::string& kind, const std::string& reuseIdentifier) {
        registerSupplementaryView(kind, reuseIdentifier, [] { return View::create<V>(); });
    }
    // A kept cell of that identifier (after prepareForReuse) or a new one; throws std::invalid_argument for an
    // identifier never registered, as the platform refuses it.
    std::shared_ptr<CollectionViewCell> dequeueReusableCell(const std::string& reuseIdentifier,
                                                            ns::IndexPath indexPath);
    std::shared_ptr<CollectionReusableView> dequeueReusableSupplementaryView(const std::string& kind,
                                                                             const std::string& reuseIdentifier,
                                                                             ns::IndexPath indexPath);

    // ---- Data ----
    // Forgets the counts and every shown view (kept for reuse) and lays out again.
    void reloadData();
    // The shown cells of those items are let go (kept for reuse, their end of display told) and the items are
    // asked of the data source again at the next layout; the layout is invalidated. Items that are not shown, or
    // outside the counts, change nothing of their own.
    void reloadItemsAtIndexPaths(const std::vector<ns::IndexPath>& indexPaths);
    // Runs the updates, then invalidates the layout and lays out at once (sizes the updates changed take effect
    // together), then calls the completion with YES. Either block may be empty.
    void performBatchUpdates(const std::function<void()>& updates, const std::function<void(bool)>& completion);
    long numberOfSections();
    long numberOfItemsInSection(long section);

    // ---- What is shown ----
    std::vector<std::shared_ptr<CollectionViewCell>> visibleCells();
    std::vector<ns::IndexPath> indexPathsForVisibleItems();
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(ns::IndexPath indexPath);
    std::optional<ns::IndexPath> indexPathForCell(const CollectionViewCell* cell);
    // The item whose cell frame contains the point (content coordinates); the topmost by z-index.
    std::optional<ns::IndexPath> indexPathForItemAtPoint(Point point);
    std::shared_ptr<CollectionReusableView> supplementaryViewForElementKind(const std::string& kind,
                                                                            ns::IndexPath indexPath);
    // The decoration views shown now, with their attributes' kind; for tests and drawing checks.
    std::vector<std::shared_ptr<CollectionReusableView>> visibleDecorationViews(const std::string& kind);
    CollectionViewLayoutAttributesPtr layoutAttributesForItemAtIndexPath(ns::IndexPath indexPath);

    // ---- Selection ----
    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool allows) { m_allowsSelection = allows; }
    bool allowsMultipleSelection() const { return m_allowsMultipleSelection; }
    void setAllowsMultipleSelection(bool allows) { m_allowsMultipleSelection = allows; }
    std::vector<ns::IndexPath> indexPathsForSelectedItems() const;
    // By code: no delegate calls. Without multiple selection, selecting clears the others.
    void selectItemAtIndexPath(std::optional<ns::IndexPath> indexPath, bool animated,
                               CollectionViewScrollPosition position = CollectionViewScrollPosition::None);
    void deselectItemAtIndexPath(ns::IndexPath indexPath, bool animated);

    // Scrolls so that the item shows at the position (clamped to the content); None moves the least that shows the
    // whole item, and not at all when it is already in view.
    void scrollToItemAtIndexPath(ns::IndexPath indexPath, CollectionViewScrollPosition position, bool animated);

    // A change of size inside an animation runs the layout's animated bounds-change hooks (see
    // CollectionViewLayout); outside one the next layout pass only asks the layout whether to invalidate.
    void setFrame(const Rect& frame) override;

    void touchesBegan(const TouchSet& touches, Event* event) override;
    void touchesEnded(const TouchSet& touches, Event* event) override;
    void touchesCancelled(const TouchSet& touches, Event* event) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void layoutSubviews() override;

private:
    using ElementKey = std::tuple<int, std::string, ns::IndexPath>;  // category, kind, index path

    static ElementKey keyOf(const CollectionViewLayoutAttributes& attributes);
    void loadCountsIfNeeded();
    void retire(const ElementKey& key, const std::shared_ptr<CollectionReusableView>& view);
    std::shared_ptr<CollectionReusableView> makeView(const CollectionViewLayoutAttributes& attributes);
    void setHighlightedItem(std::optional<ns::IndexPath> indexPath);
    void userTapped(ns::IndexPath indexPath);

    std::shared_ptr<CollectionViewLayout> m_layout;
    std::weak_ptr<CollectionViewDataSource> m_dataSource;
    std::weak_ptr<CollectionViewDelegate> m_delegate;

    std::map<std::string, CellFactory> m_cellFactories;
    std::map<std::string, ReusableViewFactory> m_supplementaryFactories;  // key: kind + "\n" + identifier
    std::map<std::string, std::vector<std::shared_ptr<CollectionReusableView>>> m_reuseQueues;

    std::map<ElementKey, std::shared_ptr<CollectionReusableView>> m_visible;
    std::optional<std::vector<long>> m_itemCounts;
    Rect m_lastBounds{Rect::null()};
    // A layout asked for while the elements are being laid out (a delegate told of a cell forces one) runs once the
    // current pass ends, instead of inside it.
    bool m_layingOutElements{false};
    bool m_layoutAskedDuringLayout{false};
    void layOutElements();
    std::set<ns::IndexPath> m_selected;
    std::optional<ns::IndexPath> m_highlighted;
    bool m_allowsSelection{true};
    bool m_allowsMultipleSelection{false};
};

}  // namespace ui
