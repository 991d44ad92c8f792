// TransactionSummaryViewController: the totals of the document being edited, as a grid of tiles (caption over
// value), a child screen of the document screen. Which totals appear depends on the document's transaction type
// (the line column model in summary mode): the last row of the grid, the main row, holds the headline totals, the
// rows above it the details. The more-info button, as tall as the main row, asks the host to show the detail rows
// and, while open, also shows the values that the document type's view policy masks.
//
//     auto summary = ZOVViewController::newFromXib<TransactionSummaryViewController>();
//     summary->setDefaultHeight(60);                 // the collapsed container: the main row
//     summary->setTransactionDelegate(screen);       // told of more-info taps; held weakly
//     summary->loadWithTransactionObject(engine);    // after every load of the document
//     container->setHeight(summary->getTotalHeight());
//
// The summary listens to the engine and reloads its tiles (fresh sums) whenever the lines change. Reloads are queued
// on the main queue, so they run after the caller's current step.
// Ownership: the summary owns its column model; the host and the outlets are weak. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ZOVClasses/ZOVCollectionViewLayoutAttributes.h"
#include "ZOVClasses/ZOVViewController.h"
#include "documents/TransactionsObjectDelegate.h"
#include "ui/CollectionView.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/LayoutConstraint.h"

class TransactionsActionProtocol;
class TransactionsItemsValueObject;
class TransactionsObject;
class ZOVButton;
class ZOVCollectionView;
class ZOVLabel;

class TransactionSummaryViewController : public ZOVViewController,
                                         public ui::CollectionViewDataSource,
                                         public ui::CollectionViewDelegate,
                                         public ui::CollectionViewDelegateFlowLayout,
                                         public ZOVCollectionViewLayoutAttributesDelegate,
                                         public TransactionsObjectDelegate {
public:
    using ColumnRows = std::vector<std::vector<std::string>>;

    static constexpr const char* kNibName = "TransactionSummaryViewController";
    // The width added to the widest caption to give the widest tile.
    static constexpr double kCellWidthPadding = 150.0;
    static constexpr double kDefaultDetailCellHeight = 40.0;
    // Tiles per line at most.
    static constexpr std::uint64_t kMaxColumns = 3;

    static std::string xibName() { return kNibName; }
    static void registerNib();

    TransactionSummaryViewController();
    ~TransactionSummaryViewController() override;

    // ---- Set by the host ----
    std::shared_ptr<TransactionsActionProtocol> transactionDelegate() const { return m_transactionDelegate.lock(); }
    void setTransactionDelegate(const std::shared_ptr<TransactionsActionProtocol>& delegate) {
        m_transactionDelegate = delegate;
    }
    double defaultHeight() const { return m_defaultHeight; }
    // Also sets the more-info button's height constraint to the same value.
    void setDefaultHeight(double height);
    double detailCellHeight() const { return m_detailCellHeight; }
    void setDetailCellHeight(double height) { m_detailCellHeight = height; }

    // Loads the column model in summary mode for the document, listens to the engine, rebuilds the grid when the
    // model asks for it, and queues a reload.
    void loadWithTransactionObject(const std::shared_ptr<TransactionsObject>& engine);
    // The column model, made on first use.
    const std::shared_ptr<TransactionsItemsValueObject>& tranItemValueObject();

    // ---- The grid ----
    const ColumnRows& summaryColumnsArray() const { return m_summaryColumnsArray; }
    // Stores the sections and recomputes totalColumns, totalRows and maxCellWidth, in this order.
    void setSummaryColumnsArray(ColumnRows sections);
    std::uint64_t totalColumns() const { return m_totalColumns; }
    std::uint64_t totalRows() const { return m_totalRows; }
    double maxCellWidth() const { return m_maxCellWidth; }
    ui::Size lastCollectionViewSize() const { return m_lastCollectionViewSize; }
    // The height of the whole grid: the main row, plus the other lines at the height of section 0.
    double getTotalHeight() const;
    // The width of a tile for a grid of that width (0 without columns; at most maxCellWidth when that is set).
    double tileWidthForGridWidth(double gridWidth) const;
    // The height of the tiles of a section for a grid of that height (0 for a section outside the grid).
    double heightForSection(long section, double gridHeight) const;
    // The column model's columns into the grid, and the more-info button shown only for grids of two lines or more.
    void updateTranItem();
    // Queues a reload of the grid on the main queue.
    void refreshView();

    // ---- More info ----
    bool isMoreInfoOpened() const;
    // Sets the more-info state (the button's selected state) and reloads the grid.
    void showValues(bool show);
    // The more-info button's action: tells the host of the state it is about to set, then sets it.
    void moreButtonDidTapped(const std::shared_ptr<ns::Object>& sender);
    // Whether a column's value is masked: a non-empty column of the view policy's no-view list, while the more-info
    // button is fully shown and closed.
    bool shouldHideValueForColumn(const std::string& column);

    // ---- Outlets ----
    std::shared_ptr<ZOVLabel> totalsLabel() const { return m_totalsLabel.lock(); }
    std::shared_ptr<ZOVButton> moreButton() const { return m_moreButton.lock(); }
    std::shared_ptr<ZOVCollectionView> mainCollectionView() const { return m_mainCollectionView.lock(); }
    std::shared_ptr<ui::LayoutConstraint> moreButtonHeightConstraint() const {
        return m_moreButtonHeightConstraint.lock();
    }
    std::shared_ptr<ui::LayoutConstraint> mainCollectionViewTopConstraint() const {
        return m_mainCollectionViewTopConstraint.lock();
    }
    std::shared_ptr<ui::LayoutConstraint> mainCollectionViewTrailingConstraint() const {
        return m_mainCollectionViewTrailingConstraint.lock();
    }

    // ---- Screen ----
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void applySkin() override;
    void applyLanguage() override;

    // ---- Engine ----
    void transactionsObjectDidRefreshPtModels(TransactionsObject& engine) override;

    // ---- Grid data source and layout ----
    long numberOfSectionsInCollectionView(ui::CollectionView& collectionView) override;
    long numberOfItemsInSection(ui::CollectionView& collectionView, long section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                   ns::IndexPath indexPath) override;
    std::optional<ui::Size> sizeForItemAtIndexPath(ui::CollectionView& collectionView, ui::CollectionViewLayout& layout,
                                                   ns::IndexPath indexPath) override;
    std::optional<ui::EdgeInsets> insetForSectionAtIndex(ui::CollectionView& collectionView,
                                                         ui::CollectionViewLayout& layout, long section) override;
    std::optional<ui::Float> minimumLineSpacingForSectionAtIndex(ui::CollectionView& collectionView,
                                                                 ui::CollectionViewLayout& layout,
                                                                 long section) override;
    std::optional<ui::Float> minimumInteritemSpacingForSectionAtIndex(ui::CollectionView& collectionView,
                                                                      ui::CollectionViewLayout& layout,
                                                                      long section) override;
    // The border views take the dark border colour.
    void zovCollectionViewLayoutAttributesDidAppliedToReusableView(ZOVCollectionViewLayoutAttributes& attributes,
                                                                   ui::CollectionReusableView& view) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct TransactionSummaryViewControllerNib;

    std::shared_ptr<TransactionSummaryViewController> self();
    void computeMaxCellWidth();
    void keepMainRowInView();

    std::weak_ptr<TransactionsActionProtocol> m_transactionDelegate;
    std::shared_ptr<TransactionsItemsValueObject> m_tranItemValueObject;
    ColumnRows m_summaryColumnsArray;
    std::uint64_t m_totalColumns{0};
    std::uint64_t m_totalRows{0};
    double m_maxCellWidth{0};
    double m_defaultHeight{0};
    double m_detailCellHeight{kDefaultDetailCellHeight};
    ui::Size m_lastCollectionViewSize;
    std::weak_ptr<ZOVLabel> m_totalsLabel;
    std::weak_ptr<ZOVButton> m_moreButton;
    std::weak_ptr<ZOVCollectionView> m_mainCollectionView;
    std::weak_ptr<ui::LayoutConstraint> m_moreButtonHeightConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_mainCollectionViewTopConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_mainCollectionViewTrailingConstraint;
};
