// DashboardKPIViewController: the dashboard's key-figure panel: two tiles of customer figures (new customers, sales
// to them) and a two-by-two grid of key figures, each grid with its title and a no-data label shown while it has no
// figures.
//
//     auto kpi = ZOVViewController::newFromXib<DashboardKPIViewController>();
//     kpi->setCustomerArray(customers);  kpi->setActivityArray(keyFigures);  kpi->reloadGrids();
//
// Nib "DashboardKPIViewController", built in code. Ownership: the figures it is handed are weak (the screen owns
// them). Main thread only.
#pragma once

#include <memory>
#include <string>

#include "ZOVClasses/ZOVViewController.h"
#include "reports/dashboard/DashboardObject.h"
#include "ui/CollectionView.h"
#include "ui/CollectionViewFlowLayout.h"

class ZOVCollectionView;
class ZOVLabel;
class ZOVView;

class DashboardKPIViewController : public ZOVViewController,
                                   public ui::CollectionViewDataSource,
                                   public ui::CollectionViewDelegate,
                                   public ui::CollectionViewDelegateFlowLayout {
public:
    static std::string xibName() { return "DashboardKPIViewController"; }
    static void registerNib();
    static constexpr const char* kCustomerIdentifier = "customerCellIdentifier";
    static constexpr const char* kActivityIdentifier = "activityCellIdentifier";
    static constexpr const char* kNoDataKey = "messageNoRecords";

    // The lists (held weakly; none: no list). The screen reloads the grids after handing them over.
    void setCustomerArray(const std::shared_ptr<const DashboardObject::Figures>& figures) { m_customers = figures; }
    void setActivityArray(const std::shared_ptr<const DashboardObject::Figures>& figures) { m_activities = figures; }
    void reloadGrids();

    std::shared_ptr<ZOVCollectionView> customerDataCollectionView() const { return m_customerGrid.lock(); }
    std::shared_ptr<ZOVCollectionView> activityDataCollectionView() const { return m_activityGrid.lock(); }
    std::shared_ptr<ZOVLabel> customerNoDataLabel() const { return m_customerNoData.lock(); }
    std::shared_ptr<ZOVLabel> activityNoDataLabel() const { return m_activityNoData.lock(); }
    std::shared_ptr<ZOVLabel> customerTitleLabel() const { return m_customerTitle.lock(); }
    std::shared_ptr<ZOVLabel> activityTitleLabel() const { return m_activityTitle.lock(); }

    long numberOfItemsInSection(ui::CollectionView& view, long) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& view,
                                                                   ns::IndexPath indexPath) override;
    bool shouldSelectItemAtIndexPath(ui::CollectionView&, ns::IndexPath) override { return false; }
    std::optional<ui::Size> sizeForItemAtIndexPath(ui::CollectionView& view, ui::CollectionViewLayout&,
                                                   ns::IndexPath) override;

    void applySkin() override;
    void applyLanguage() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;

private:
    friend struct DashboardKPIViewControllerNib;
    // Both no-data labels shown and separators hidden, then for each list that exists its label hidden and its
    // separator shown.
    void updateNoDataState();
    bool isCustomerGrid(const ui::CollectionView& view) const;

    std::weak_ptr<const DashboardObject::Figures> m_customers;
    std::weak_ptr<const DashboardObject::Figures> m_activities;
    std::shared_ptr<ui::CollectionViewFlowLayout> m_customerLayout;
    std::shared_ptr<ui::CollectionViewFlowLayout> m_activityLayout;
    std::weak_ptr<ZOVCollectionView> m_customerGrid;
    std::weak_ptr<ZOVCollectionView> m_activityGrid;
    std::weak_ptr<ZOVLabel> m_customerTitle;
    std::weak_ptr<ZOVLabel> m_activityTitle;
    std::weak_ptr<ZOVLabel> m_customerNoData;
    std::weak_ptr<ZOVLabel> m_activityNoData;
    std::weak_ptr<ZOVView> m_customerSeparator;
    std::weak_ptr<ZOVView> m_activitySeparator;
    std::weak_ptr<ZOVView> m_lines[3];
    std::weak_ptr<ZOVView> m_activityTitleLine;
};
