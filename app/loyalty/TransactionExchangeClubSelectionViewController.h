// TransactionExchangeClubSelectionViewController: the club chooser of a gift exchange, one cell per club in which
// the customer may redeem points. A tap selects the club in the exchange model, which tells the exchange screen to
// show that club's gifts. The chooser is a paging strip by default, or a vertical list when loadAsSelectionList is
// set before the view loads.
//
//     auto chooser = ZOVViewController::newFromStoryboard<TransactionExchangeClubSelectionViewController>();
//     chooser->loadWithTransactionExchangeObject(exchange);    // registers itself as the model's delegate
//
// With no club selected yet, the first cell built selects its club. The exchange screen embeds the chooser
// (the "exchangeClubSelectionSegueIdentifier" embedding) and hands it the model unless the exchange is finalised.
// Ownership: the model strongly (the model holds the chooser weakly). Main thread only.
#pragma once

#include <memory>

#include "ZOVClasses/ZOVViewController.h"
#include "documents/LoyaltyExchangeScreenInterface.h"
#include "ui/CollectionView.h"
#include "ui/CollectionViewFlowLayout.h"

class TransactionExchangeObject;
class ZOVCollectionView;

class TransactionExchangeClubSelectionViewController : public ZOVViewController,
                                                       public ui::CollectionViewDataSource,
                                                       public ui::CollectionViewDelegate,
                                                       public ui::CollectionViewDelegateFlowLayout,
                                                       public TransactionExchangeDelegate {
public:
    static constexpr const char* kStoryboardName = "Transactions";
    static constexpr const char* kStoryboardIdentifier = "ClubSelectionViewControllerStoryboardIdentifier";
    static std::optional<std::string> storyboardName() { return kStoryboardName; }
    static std::optional<std::string> storyboardIdentifier() { return kStoryboardIdentifier; }
    static void registerScreens();

    // Strip form: the gap between cells, the size of a cell before the layout asks, the side insets.
    static constexpr double kStripLineSpacing = 20;
    static constexpr double kStripSideInset = 20;
    static constexpr double kDefaultItemWidth = 220;
    static constexpr double kItemHeight = 70;
    // List form: the gap between rows.
    static constexpr double kListLineSpacing = 8;

    // The width of a strip cell in a chooser that wide: a third above 768, the whole width below 400, else half,
    // less the gap between cells.
    static double stripItemWidth(double chooserWidth);
    // The strip's side insets: 20 when wider than 400, else none.
    static double stripSideInset(double chooserWidth);

    void loadWithTransactionExchangeObject(const std::shared_ptr<TransactionExchangeObject>& exchange);
    const std::shared_ptr<TransactionExchangeObject>& exchangeObject() const { return m_exchangeObject; }
    bool loadAsSelectionList() const { return m_loadAsSelectionList; }
    void setLoadAsSelectionList(bool on) { m_loadAsSelectionList = on; }
    std::shared_ptr<ZOVCollectionView> clubSelectionCollectionView() const { return m_collectionView.lock(); }
    // Made on first read.
    const std::shared_ptr<ui::CollectionViewFlowLayout>& clubsFlowLayout();
    // Lays the cells out again (after a rotation).
    void refreshView();

    // ---- The model ----
    void transactionExchangeObjectShouldRefreshLoyals(LoyaltyExchangeModelInterface& exchange) override;
    void transactionExchangeObjectShouldRefreshClubs(LoyaltyExchangeModelInterface& exchange) override;

    // ---- The collection ----
    long numberOfItemsInSection(ui::CollectionView& collectionView, long section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                   ns::IndexPath indexPath) override;
    void didSelectItemAtIndexPath(ui::CollectionView& collectionView, ns::IndexPath indexPath) override;
    std::optional<ui::Size> sizeForItemAtIndexPath(ui::CollectionView& collectionView, ui::CollectionViewLayout& layout,
                                                   ns::IndexPath indexPath) override;
    std::optional<ui::EdgeInsets> insetForSectionAtIndex(ui::CollectionView& collectionView,
                                                         ui::CollectionViewLayout& layout, long section) override;

    void viewDidRotateToOrientation(ui::DeviceOrientation to, ui::TransitionCoordinator& context) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;

private:
    friend struct TransactionExchangeClubSelectionViewControllerNib;

    std::shared_ptr<TransactionExchangeObject> m_exchangeObject;
    std::shared_ptr<ui::CollectionViewFlowLayout> m_clubsFlowLayout;
    bool m_loadAsSelectionList { false };
    std::weak_ptr<ZOVCollectionView> m_collectionView;
};
