// DashboardSalesViewController: the dashboard's sales panel: two tiles (the total value and the total quantity of the
// chosen dimension's sales), the value column's choice (quantity, value, share), a sort button and the list of the
// dimension's values sorted by value; on a tablet also the field that opens the dimension list.
//
//     auto sales = ZOVViewController::newFromXib<DashboardSalesViewController>();
//     sales->setDashboardParentViewController(screen);     // reads and sets the screen's choices
//     sales->setSalesArray(screen->dimensionSalesDataArray());
//
// The screen embeds it once and hands it the current figures at each redisplay; it fetches nothing. Nib
// "DashboardSalesViewController", built in code. Ownership: the screen and the figures it is handed are weak, the
// sorted rows strong. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ViewClasses/SegmentedButtonsView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "reports/dashboard/DashboardObject.h"
#include "ui/CollectionView.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/TableView.h"

class DashboardViewController;
class ZOVButton;
class ZOVCollectionView;
class ZOVLabel;
class ZOVTableView;
class ZOVTextField;
class ZOVView;

class DashboardSalesViewController : public ZOVViewController,
                                     public SegmentedButtonsViewDelegate,
                                     public ui::CollectionViewDataSource,
                                     public ui::CollectionViewDelegate,
                                     public ui::CollectionViewDelegateFlowLayout,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate {
public:
    static std::string xibName() { return "DashboardSalesViewController"; }
    static void registerNib();
    static constexpr const char* kTileIdentifier = "salesCellIdentifier";
    static constexpr const char* kValueColumns[] = {"qty", "value", "percentage"};

    std::shared_ptr<DashboardViewController> dashboardParentViewController() const { return m_parent.lock(); }
    void setDashboardParentViewController(const std::shared_ptr<DashboardViewController>& screen) { m_parent = screen; }

    // Stores the figures (weakly) and sorts them in the current direction.
    void setSalesArray(const std::shared_ptr<const DashboardObject::Figures>& figures);
    const DashboardObject::Figures& sortedSalesMutableArray() const { return m_sorted; }
    bool sortAsceding() const { return m_sortAsceding; }
    // Sorts the figures by value (ascending or not) into the rows, shows the direction and reloads the list.
    void sortSalesArray(bool ascending);
    // The sort button: the other direction.
    void didSortButtonTapped();
    // The captions of the value columns' segments.
    const std::vector<std::string>& salesDimensionValueArray();
    // Whether the list's no-results label shows: only while the panel has never received figures.
    bool hasReceivedSalesArray() const { return m_received; }

    // ---- Outlets ----
    std::shared_ptr<SegmentedButtonsView> salesDimensionSegmentedControlView() const { return m_segments.lock(); }
    std::shared_ptr<ZOVCollectionView> salesValuesCollectionView() const { return m_tiles.lock(); }
    std::shared_ptr<ZOVTableView> salesDimensionsTableView() const { return m_table.lock(); }
    std::shared_ptr<ZOVView> dimensionFilterView() const { return m_dimensionFilterView.lock(); }
    std::shared_ptr<ZOVLabel> salesDimensionFilterLabel() const { return m_dimensionLabel.lock(); }
    std::shared_ptr<ZOVTextField> salesDimensionFilterTextField() const { return m_dimensionField.lock(); }
    std::shared_ptr<ZOVButton> sortSalesDimensionsButton() const { return m_sortButton.lock(); }
    const std::shared_ptr<ui::LayoutConstraint>& salesDimensionFilterTextFieldWidthConstraint() const {
        return m_dimensionFieldWidth;
    }
    // The tablet's dimension field was touched: the screen's dimension list opens as a popover from it.
    void didDimensionFieldTapped();

    // ---- Lists ----
    long numberOfItemsInSection(ui::CollectionView&, long) override { return 2; }
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& view,
                                                                   ns::IndexPath indexPath) override;
    bool shouldSelectItemAtIndexPath(ui::CollectionView&, ns::IndexPath) override { return false; }
    std::optional<ui::Size> sizeForItemAtIndexPath(ui::CollectionView& view, ui::CollectionViewLayout&,
                                                   ns::IndexPath) override;
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView&, std::int64_t) override {
        return static_cast<std::int64_t>(m_sorted.size());
    }
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView&, ns::IndexPath) override;
    void segmentedButtonsViewDidButtonTapped(SegmentedButtonsView& view, const std::shared_ptr<ZOVButton>& button,
                                             std::uint64_t newSegment, std::uint64_t previousSegment) override;

    void applySkin() override;
    void applyLanguage() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;

private:
    friend struct DashboardSalesViewControllerNib;
    std::shared_ptr<DashboardSalesViewController> self();

    std::weak_ptr<DashboardViewController> m_parent;
    std::weak_ptr<const DashboardObject::Figures> m_salesArray;
    DashboardObject::Figures m_sorted;
    // The two tiles' figures: the total value and the total quantity.
    DashboardObject::Figures m_totals;
    bool m_sortAsceding{true};
    bool m_received{false};
    std::vector<std::string> m_valueCaptions;
    std::shared_ptr<ui::CollectionViewFlowLayout> m_flowLayout;

    std::weak_ptr<SegmentedButtonsView> m_segments;
    std::weak_ptr<ZOVCollectionView> m_tiles;
    std::weak_ptr<ZOVTableView> m_table;
    std::weak_ptr<ZOVView> m_dimensionFilterView;
    std::weak_ptr<ZOVLabel> m_dimensionLabel;
    std::weak_ptr<ZOVTextField> m_dimensionField;
    std::weak_ptr<ZOVButton> m_sortButton;
    std::weak_ptr<ZOVView> m_topLine;
    std::weak_ptr<ZOVView> m_valuesBottomLine;
    std::weak_ptr<ZOVView> m_tilesSeparator;
    std::shared_ptr<ui::LayoutConstraint> m_dimensionFieldWidth;
    std::weak_ptr<ui::LayoutConstraint> m_segmentsLeading;
    std::weak_ptr<ui::LayoutConstraint> m_segmentsTrailing;
    std::weak_ptr<ui::LayoutConstraint> m_dimensionHeight;
};
