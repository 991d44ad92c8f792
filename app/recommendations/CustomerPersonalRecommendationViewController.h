// CustomerPersonalRecommendationViewController: the screen on which staff record a customer's personal product
// recommendations. The club offers recommendation groups; inside the group on show the products are divided into
// categories (the tabs) and, on screen, into collections. A tap on a recommended product moves it into the
// customer's selection (the panel on the right), a tap on a chosen line moves it back; a chosen line carries the
// times of day it is to be used and a note. Every group the user opened is saved as one header with its lines, and
// the selection of the group on show can be mailed to the customer.
//
//     auto screen = CustomerRecommendationScreenInterface::newScreen();     // none on a phone
//     auto* page = CustomerRecommendationScreenInterface::of(screen);
//     page->setCustomer(customer); page->setSelectedClub("CL01");          // before the view loads
//     page->setIsNewCustomer(false); page->setUpdateDelegate(form);
//     ...
//     std::int64_t status = page->shouldSavePersonalRecommendationsForCustomer();   // 1 written, 0 none, -1 failed
//
// Saving writes the groups' headers and lines in one transaction: when one group's write fails nothing of any
// group is written, every record is as it was before the save, and the selection stays on screen for another try.
// A stored line whose product is no longer related to its group and category shows (without being offered back)
// and can be removed. A tab finds its category by code, so a category without related products shows an empty list
// under its own tab. Group codes written into the group picker's filter are quoted as SQL literals.
//
// On a phone no screen is made: the program has no phone variant of it.
// Ownership: the customer weakly (the host holds it), the host delegate weakly; the selection, the headers and the
// products strongly. Threads: main thread only; product photos arrive on the download thread and are shown by the
// cells through the main queue.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ModelDataPicker/ModelDataPickerViewControllerDelegate.h"
#include "ViewClasses/SegmentedButtonsView.h"
#include "customers/edit/CustomerHostedScreensInterface.h"
#include "customers/page/ZOVCustomerViewController.h"
#include "recommendations/PersonalRecommendationCollectionViewCell.h"
#include "recommendations/PersonalRecommendationNotesTableViewCell.h"
#include "recommendations/PrSelection.h"
#include "records/PrTranMaster.h"
#include "ui/CollectionView.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/TableView.h"

class CustParamRequiredColumn;
class ModelDataPickerCollectionViewController;
class PrCategory;
class PrCollection;
class SegmentedButtonsScrollView;
class ZOVButton;
class ZOVCollectionView;
class ZOVImageView;
class ZOVLabel;
class ZOVTableView;
class ZOVView;
namespace ui {
class LayoutConstraint;
}

class CustomerPersonalRecommendationViewController : public ZOVCustomerViewController,
                                                     public CustomerRecommendationScreenInterface,
                                                     public ui::CollectionViewDataSource,
                                                     public ui::CollectionViewDelegate,
                                                     public ui::CollectionViewDelegateFlowLayout,
                                                     public ui::TableViewDataSource,
                                                     public ui::TableViewDelegate,
                                                     public SegmentedButtonsViewDelegate,
                                                     public ModelDataPickerViewControllerDelegate,
                                                     public PersonalRecommendationCollectionViewCellDelegate,
                                                     public PersonalRecommendationNotesTableViewCellDelegate {
public:
    static constexpr const char* kStoryboardName = "Customers";
    static constexpr const char* kStoryboardIdentifier = "CustomerPersonalRecommendationID";
    static constexpr const char* kPhoneClassName = "CustomerPersonalRecommendationMBViewController";
    static constexpr const char* kUpdateNotification = "customerPrNotification";
    static constexpr const char* kRequiredColumnSource = "ProductRecom";
    static constexpr const char* kRecommendedCellIdentifier = "recommendedItemsCellIdentifier";
    static constexpr const char* kSelectedCellIdentifier = "selectedCellIdentifier";
    static constexpr const char* kHeaderIdentifier = "HeaderView";
    static constexpr const char* kNotesCellIdentifier = "selectedCellNotesIdentifier";
    static constexpr double kGroupPickerHeight = 150;
    static constexpr double kGroupPickerDelay = 0.25;
    static constexpr double kGroupPickerDuration = 0.4;
    static constexpr double kPanelDuration = 0.45;
    static constexpr double kNotesRowHeight = 150;
    static constexpr double kHeaderHeight = 60;
    // The width of the selected-items panel while collapsed.
    static constexpr double kCollapsedPanelWidth = 330;

    static std::optional<std::string> storyboardName() { return kStoryboardName; }
    static std::optional<std::string> storyboardIdentifier() { return kStoryboardIdentifier; }
    // A tablet's screen from its storyboard; on a phone the phone variant by class name, which the program lacks:
    // none.
    static std::shared_ptr<CustomerPersonalRecommendationViewController> newRecommendationViewController();
    static void registerScreens();

    CustomerPersonalRecommendationViewController();
    ~CustomerPersonalRecommendationViewController() override;

    // ---- Set by the host ----
    void setCustomer(const std::shared_ptr<Customer>& customer) override;
    // Loads the club's groups when the code differs from the one held.
    void setSelectedClub(const std::string& club) override;
    const std::string& selectedClub() const { return m_selectedClub; }
    void setIsNewCustomer(bool isNew) override { m_isNewCustomer = isNew; }
    bool isNewCustomer() const { return m_isNewCustomer; }
    void setUpdateDelegate(const std::shared_ptr<EditDelegateMethodsUpdateProtocol>& delegate) override {
        m_updateDelegate = delegate;
    }

    // ---- The update protocol ----
    bool shouldContinueWithUpdate() override;
    ns::Value selectedPrGroupsArray() override;
    // group code -> PrGroupSelection (the screen's own lists).
    ns::Value selectedOrderedItemsPerGroupDictionary() override;
    std::int64_t shouldSavePersonalRecommendationsForCustomer() override;
    bool shouldContinueWithEmail() override;
    void didSendEmailButtonTapped() override;

    // ---- State ----
    const std::vector<std::string>& clubGroupsArray() const { return m_clubGroupsArray; }
    const std::optional<std::string>& selectedGroup() const { return m_selectedGroup; }
    const std::map<std::string, std::shared_ptr<PrTranMaster>>& prTranMasterDictionary() const {
        return m_prTranMasterDictionary;
    }
    // The selection of a group; null when the group was never shown.
    std::shared_ptr<PrCategoryLines> selectionOfGroup(const std::string& group) const;
    const std::vector<std::shared_ptr<PrCategory>>& categoriesArray() const { return m_categoriesArray; }
    const std::vector<std::shared_ptr<PrCollection>>& collectionsArray() const { return m_collectionsArray; }
    const OrderedDictionary<std::shared_ptr<PrCollectionItems>>& recommendedItemsOrderedDictionary() const {
        return m_recommendedItemsOrderedDictionary;
    }
    const std::optional<std::string>& selectedCategory() const { return m_selectedCategory; }
    const std::shared_ptr<PrCollectionItems>& selectedCategoryCollectionsOrderedDictionary() const {
        return m_selectedCategoryCollectionsOrderedDictionary;
    }
    bool isEmailAllowed() const { return m_isEmailAllowed; }
    bool isBlocked() const { return m_blurView != nullptr; }
    bool isPanelExpanded() const;
    bool isGroupPickerOpen() const;
    // The where text of the group picker for the club's groups.
    static std::string groupPickerWhereString(const std::vector<std::string>& groups);

    // ---- Operations ----
    void setSelectedGroup(const std::string& group);
    void updateDictionariesForGroupCode(const std::string& group);
    // Shows the category of tab i (by its code).
    void setSelectedCategoryAndReloadCollection(std::uint64_t index);
    // Moves the recommended product at the index path into the selection, or the chosen line back.
    void selectRecommendedItemAtIndexPath(ns::IndexPath indexPath);
    void removeSelectedItemAtIndexPath(ns::IndexPath indexPath);
    void shouldActivateSelectedViewButtons();
    void didShowHideGroupsButtonTapped();
    void showHideSelectedItemsAction();
    void addNotesButtonTapped();
    void checkAndApplyBlockedView();
    void loadTopMenuWithArray(const std::vector<std::string>& titles);

    // ---- Callbacks ----
    void didPersonalRecommendationCollectionViewCellChangedButtons(PersonalRecommendationCollectionViewCell&) override;
    void personalRecommendationNotesTableViewCellDidBeginEditing(PersonalRecommendationNotesTableViewCell& cell,
                                                                 ZOVTextView& textView) override;
    void personalRecommendationNotesTableViewCellDidEndEditing(PersonalRecommendationNotesTableViewCell& cell,
                                                               ZOVTextView& textView) override;
    void personalRecommendationNotesTableViewCellDidChangedNotesText(PersonalRecommendationNotesTableViewCell& cell,
                                                                     const std::string& text) override;
    void didModelDataPickerDoneButtonTappedWithSelectedItemsArray(ModelDataPickerViewController& list,
                                                                  ns::Array selection) override;
    void segmentedButtonsViewDidButtonAdded(SegmentedButtonsView& view, const std::shared_ptr<ZOVButton>& button,
                                            std::uint64_t segment) override;
    void segmentedButtonsViewDidButtonTapped(SegmentedButtonsView& view, const std::shared_ptr<ZOVButton>& button,
                                             std::uint64_t newSegment, std::uint64_t previousSegment) override;

    // ---- Lists ----
    long numberOfSectionsInCollectionView(ui::CollectionView& view) override;
    long numberOfItemsInSection(ui::CollectionView& view, long section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& view,
                                                                   ns::IndexPath indexPath) override;
    std::shared_ptr<ui::CollectionReusableView> viewForSupplementaryElementOfKind(ui::CollectionView& view,
                                                                                  const std::string& kind,
                                                                                  ns::IndexPath indexPath) override;
    void didSelectItemAtIndexPath(ui::CollectionView& view, ns::IndexPath indexPath) override;
    std::optional<ui::Size> sizeForItemAtIndexPath(ui::CollectionView& view, ui::CollectionViewLayout& layout,
                                                   ns::IndexPath indexPath) override;
    std::optional<ui::EdgeInsets> insetForSectionAtIndex(ui::CollectionView& view, ui::CollectionViewLayout& layout,
                                                         long section) override;
    std::optional<ui::Size> referenceSizeForHeaderInSection(ui::CollectionView& view, ui::CollectionViewLayout& layout,
                                                            long section) override;
    std::int64_t numberOfSectionsInTableView(ui::TableView& table) override;
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForFooterInSection(ui::TableView& table, std::int64_t section) override;

    // ---- Outlets ----
    std::shared_ptr<ZOVView> categoriesMenuContainerView() const { return m_categoriesMenuContainerView.lock(); }
    const std::shared_ptr<SegmentedButtonsScrollView>& topMenuScrollView() const { return m_topMenuScrollView; }
    std::shared_ptr<ZOVCollectionView> recommendedItemsCollectionView() const { return m_recommended.lock(); }
    std::shared_ptr<ZOVView> selectedItemsView() const { return m_selectedItemsView.lock(); }
    std::shared_ptr<ZOVLabel> selectedItemsLabel() const { return m_selectedItemsLabel.lock(); }
    std::shared_ptr<ZOVButton> showHideButton() const { return m_showHideButton.lock(); }
    std::shared_ptr<ZOVButton> addNotesButton() const { return m_addNotesButton.lock(); }
    std::shared_ptr<ZOVButton> sendEmailButton() const { return m_sendEmailButton.lock(); }
    std::shared_ptr<ZOVCollectionView> selectedItemsCollectionView() const { return m_selected.lock(); }
    std::shared_ptr<ZOVTableView> selectedItemsNotesTableView() const { return m_notes.lock(); }
    std::shared_ptr<ZOVImageView> arrowImageView() const { return m_arrowImageView.lock(); }
    std::shared_ptr<ZOVImageView> selectedItemsShadowImageView() const { return m_shadowImageView.lock(); }
    std::shared_ptr<ZOVButton> showHideGroupsButton() const { return m_showHideGroupsButton.lock(); }
    std::shared_ptr<ZOVImageView> groupImageView() const { return m_groupImageView.lock(); }
    std::shared_ptr<ZOVView> groupContainerView() const { return m_groupContainerView.lock(); }
    const std::shared_ptr<ModelDataPickerCollectionViewController>& modelDataPickerVC() const {
        return m_modelDataPickerVC;
    }
    std::shared_ptr<ZOVLabel> blockedLabel() const { return m_blockedLabel; }

    // ---- Life cycle ----
    void viewWillAppear(bool animated) override;
    void applySkin() override;
    void applyLanguage() override;
    void didLanguageUpdated() override;
    void didDoneButtonTapped(const std::shared_ptr<ns::Object>& sender) override;
    void viewWillAnimateToOrientation(ui::DeviceOrientation to, ui::TransitionCoordinator& context) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;

private:
    friend struct CustomerPersonalRecommendationViewControllerNib;
    std::shared_ptr<CustomerPersonalRecommendationViewController> self();
    void loadData();
    void afterSelectionChange();
    void enableUpdateAction();
    std::shared_ptr<CustParamRequiredColumn> custParamRequiredColumn();
    PrItem::Items getPrItemsForCurrentLanguageWithCodes(const std::vector<std::string>& codes);
    std::vector<std::string> categoryCodes() const;
    std::vector<std::string> collectionCodes() const;
    std::shared_ptr<PrCategoryLines> shownSelection() const;
    std::int64_t shownCategoriesWithLines() const;
    bool isTopOfNavigation() const;
    void reloadLists();
    void openGroupPicker();
    void updateGroupButtonTitle();
    void invalidateLists();
    // One group's part of a save: its header, the lines to write and the stored lines to delete.
    struct GroupWrite {
        std::shared_ptr<PrTranMaster> header;
        PrTranMaster::CommitPlan plan;
    };
    // What the group's save writes; none when it writes nothing. Reads the stored lines; raises the connection's
    // exceptions.
    std::optional<GroupWrite> planGroupWrite(PrTranMaster& header, const std::shared_ptr<PrCategoryLines>& selection);
    // The customer's count is cleared and the update posted after a save that wrote or failed; answers the status.
    std::int64_t finishSave(std::int64_t status);

    std::string m_selectedClub;
    bool m_isNewCustomer{false};
    std::weak_ptr<EditDelegateMethodsUpdateProtocol> m_updateDelegate;
    std::vector<std::string> m_clubGroupsArray;
    std::optional<std::string> m_selectedGroup;
    std::map<std::string, std::shared_ptr<PrTranMaster>> m_prTranMasterDictionary;
    std::map<std::string, std::shared_ptr<PrCategoryLines>> m_selectedOrderedItemsPerGroupDictionary;
    std::vector<std::shared_ptr<PrCategory>> m_categoriesArray;
    std::vector<std::shared_ptr<PrCollection>> m_collectionsArray;
    OrderedDictionary<std::shared_ptr<PrCollectionItems>> m_recommendedItemsOrderedDictionary;
    std::optional<std::string> m_selectedCategory;
    std::shared_ptr<PrCollectionItems> m_selectedCategoryCollectionsOrderedDictionary;
    std::shared_ptr<CustParamRequiredColumn> m_custParamRequiredColumn;
    bool m_requiredColumnLoaded{false};
    bool m_isEmailAllowed{false};
    bool m_dataLoaded{false};

    std::weak_ptr<ZOVView> m_categoriesMenuContainerView;
    std::shared_ptr<SegmentedButtonsScrollView> m_topMenuScrollView;
    std::weak_ptr<ZOVCollectionView> m_recommended;
    std::weak_ptr<ZOVView> m_selectedItemsView;
    std::weak_ptr<ZOVLabel> m_selectedItemsLabel;
    std::weak_ptr<ZOVButton> m_showHideButton;
    std::weak_ptr<ZOVButton> m_addNotesButton;
    std::weak_ptr<ZOVButton> m_sendEmailButton;
    std::weak_ptr<ZOVCollectionView> m_selected;
    std::weak_ptr<ZOVTableView> m_notes;
    std::weak_ptr<ZOVImageView> m_arrowImageView;
    std::weak_ptr<ZOVImageView> m_shadowImageView;
    std::weak_ptr<ZOVButton> m_showHideGroupsButton;
    std::weak_ptr<ZOVImageView> m_groupImageView;
    std::weak_ptr<ZOVView> m_groupContainerView;
    std::shared_ptr<ui::LayoutConstraint> m_groupContainerViewHeightLayoutConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_selectedViewToRecommendedColleViewConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_selectedViewToSuperviewConstaint;
    std::shared_ptr<ModelDataPickerCollectionViewController> m_modelDataPickerVC;
    std::shared_ptr<ui::View> m_blurView;
    std::shared_ptr<ZOVLabel> m_blockedLabel;
};
