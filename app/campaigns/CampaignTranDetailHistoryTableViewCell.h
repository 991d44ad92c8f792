// CampaignTranDetailHistoryTableViewCell: the second row of a campaign customer's phone detail (230 points): under
// its caption, the customer's activities in the campaign as paged history cards, two a page, oldest first; the last
// card carries the campaign row's status icon.
//
//     cell->loadWithActivityStatus(status);   // reads the record's customerAtHistoryArray
//
// Ownership: the status object weakly, the activities strongly, the nib's views weakly. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "ZOVClasses/ZOVTableViewCell.h"
#include "ns/Value.h"
#include "ui/CollectionView.h"
#include "ui/CollectionViewFlowLayout.h"

class At;
class CustomerActivityStatusObject;
class ZOVCollectionView;
class ZOVLabel;

// The cell itself answers the collection's questions about card count, card views, sizes, spacing
// and insets, so a card is always taken from this cell's own state.
class CampaignTranDetailHistoryTableViewCell : public ZOVTableViewCell,
                                               public ui::CollectionViewDataSource,
                                               public ui::CollectionViewDelegate,
                                               public ui::CollectionViewDelegateFlowLayout {
public:
    static constexpr const char* kNibName = "CampaignTranDetailHistoryTableViewCell";
    static constexpr const char* kCardIdentifier = "customerHistoryCellIdentifier";
    static constexpr double kCardHeight = 149;
    static constexpr double kInsetLeft = 15;
    // Divides the width for the cards: with two a page, five activities fill two pages and half of
    // a third.
    static constexpr int kCardsPerPage = 2;

    using ZOVTableViewCell::ZOVTableViewCell;
    static void registerNib();

    void loadWithActivityStatus(const std::shared_ptr<CustomerActivityStatusObject>& status);
    // Gives a reference to the cell's own vector, not a copy, so a caller that must outlive the
    // cell has to copy it.
    const std::vector<std::shared_ptr<At>>& historyArray() const { return m_history; }

    void awakeFromNib() override;
    void applySkin() override;
    void applyLanguage() override;

    long numberOfItemsInSection(ui::CollectionView& collection, long section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& collection,
                                                                   ns::IndexPath indexPath) override;
    std::optional<ui::Size> sizeForItemAtIndexPath(ui::CollectionView& collection, ui::CollectionViewLayout& layout,
                                                   ns::IndexPath indexPath) override;
    std::optional<ui::Float> minimumLineSpacingForSectionAtIndex(ui::CollectionView&, ui::CollectionViewLayout&,
                                                                 long) override {
        // Successive lines of cards follow each other with no gap.
        return 0;
    }
    std::optional<ui::EdgeInsets> insetForSectionAtIndex(ui::CollectionView&, ui::CollectionViewLayout&,
                                                         long) override {
        // Only the left edge is inset, by 15 points.
        return ui::EdgeInsets{0, kInsetLeft, 0, 0};
    }

    // Null until the nib has connected the label and again once the label is gone, so callers test
    // it first.
    std::shared_ptr<ZOVLabel> historyTitleLabel() const { return m_title.lock(); }
    std::shared_ptr<ZOVCollectionView> historyCollectionView() const { return m_collection.lock(); }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void layoutSubviews() override;

private:
    // Lets the nib's builder set the private view pointers below.
    friend struct CampaignTranDetailHistoryTableViewCellNib;

    // Held weakly, so lock it and test for null at each use.
    std::weak_ptr<CustomerActivityStatusObject> m_status;
    // Held strongly, so the cards keep their records even when the status object has gone.
    std::vector<std::shared_ptr<At>> m_history;
    // Kept as a value of the cell's own, so reading it doesn't depend on the weak status object
    // still being there.
    ns::Value m_recordStatus;
    std::weak_ptr<ZOVLabel> m_title;
    std::weak_ptr<ZOVCollectionView> m_collection;
};
