// CustomerCategoriesViewController: the consultation screen, on which a staff member records which sub-categories of
// a club's consultation categories apply to a customer, with a note each. Registered under its class name (scene
// "CustomerCategoriesContainerID" of storyboard "Customers"); the customer form, the new-customer pages and the
// profile find it by that name and drive it through CustomerConsultationScreenInterface.
//
//     auto screen = CustomerConsultationScreenInterface::newScreen();
//     auto* consultation = CustomerConsultationScreenInterface::of(screen);
//     consultation->setCustomer(customer);
//     consultation->setSelectedClub("GOLD");
//     ...
//     std::int64_t saved = consultation->shouldSaveCustCategoryTranForCustomer();   // 1 written, 0 nothing, -1 failed
//
// Two layouts. The full view (tablets): the category area (the face picture with its button grid and the strip of
// button categories, or the list of list categories, switched by a segmented control or a swipe), and the overview
// of what is chosen; a category's sub-categories open in a navigation controller over the category area while the
// rest is blurred. The single view (phones, and the criteria picker): the overview alone with a header button per
// category, the sub-categories pushed on the screen's own navigation controller.
//
// Criteria picker: with setIsFromCriteria(true) the screen picks sub-categories for a search criterion, without a
// customer and without saving; Back returns the choice to the categories delegate, unless more than
// multiselect_numofvalues are chosen (an alert, and the screen stays).
//
// The screen is blocked (a blurred cover with a message) without a club, for a club without consultation set, and
// when the customer's consent does not allow the consultation module.
// Ownership: the choice, the records offered and the picker strongly; the customer, the delegates and the outlets
// weakly. Threads: main thread only; the save runs on the main thread on a connection of its own.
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
#include "customers/page/LanguageSelectionView.h"
#include "customers/page/ZOVCustomerViewController.h"
#include "recommendations/CustomerCategoriesTableViewCell.h"
#include "recommendations/CustomerCategoryOverViewTableView.h"
#include "records/CustCategory.h"
#include "records/CustCategoryTran.h"
#include "records/CustSubCategory.h"
#include "ui/TableView.h"

class CustParamRequiredColumn;
class CustSubCategoryPickerViewController;
class CustomerCategoriesViewController;
class EditDelegateMethodsUpdateProtocol;
class ZOVCollectionView;
class ZOVImageView;
class ZOVLabel;
class ZOVNavigationController;
class ZOVTableView;
class ZOVView;
namespace ui {
class LayoutConstraint;
class SwipeGestureRecognizer;
}  // namespace ui
namespace consultationscreen {
class CategoryCollections;
}

// What the criteria picker tells its opener.
class CustomerCategoriesViewControllerDelegate {
public:
    virtual ~CustomerCategoriesViewControllerDelegate() = default;
    // The chosen rows of all categories (no particular order), or none when nothing is chosen.
    virtual void categoriesVCDidSelectCategoriesArray(CustomerCategoriesViewController& screen,
                                                      const std::optional<CustCategoryTran::Choices>& chosen) = 0;
};

class CustomerCategoriesViewController : public ZOVCustomerViewController,
                                         public CustomerConsultationScreenInterface,
                                         public CustomerCategoryOverViewTableViewDelegate,
                                         public CustomerCategoriesTableViewCellDelegate,
                                         public ModelDataPickerViewControllerDelegate,
                                         public LanguageSelectionViewDelegate,
                                         public SegmentedButtonsViewDelegate,
                                         public ui::TableViewDataSource,
                                         public ui::TableViewDelegate {
public:
    static constexpr const char* kClassName = "CustomerCategoriesViewController";
    static constexpr std::int64_t kModuleIdentifier = 32;
    static constexpr const char* kTitleKey = "menuLabelCustomerConsultation";
    static constexpr const char* kNotificationName = "customerConsultationNotif";
    static constexpr const char* kRequiredSource = "Consultation";
    static constexpr const char* kListKey = "list";
    static constexpr const char* kButtonsKey = "buttons";
    // Segments of the category area.
    static constexpr std::uint64_t kImageSegment = 0;
    static constexpr std::uint64_t kListSegment = 1;
    // Face picture states.
    static constexpr std::uint64_t kFemaleFaceState = 0;
    static constexpr std::uint64_t kGenericFaceState = 2;
    static constexpr std::uint64_t kMaleFaceState = 4;
    // The grid when the general setting names no number of buttons (a 3 x 3 grid).
    static constexpr std::int64_t kDefaultNumberOfButtons = 9;
    static constexpr double kPickerShowSeconds = 0.35;
    static constexpr double kPickerHideSeconds = 0.4;
    static constexpr double kSegmentSeconds = 0.3;
    static constexpr double kListRowHeight = 70;
    static constexpr double kHeaderHeight = 50;
    static constexpr double kCoverLabelHeight = 150;

    static std::optional<std::string> storyboardName() { return "Customers"; }
    static std::optional<std::string> storyboardIdentifier() { return "CustomerCategoriesContainerID"; }
    // Registers the scene and its view's nib (done once, also when the library loads).
    static void registerStoryboardScene();

    // ---- What the screen works on ----
    void setCustomer(const std::shared_ptr<Customer>& customer) override;
    const std::string& selectedClub() const { return m_selectedClub; }
    void setSelectedClub(const std::string& club) override { m_selectedClub = club; }
    bool isNewCustomer() const { return m_isNewCustomer; }
    void setIsNewCustomer(bool isNew) override { m_isNewCustomer = isNew; }
    void setUpdateDelegate(const std::shared_ptr<EditDelegateMethodsUpdateProtocol>& delegate) override {
        m_updateDelegate = delegate;
    }
    bool isFromCriteria() const { return m_isFromCriteria; }
    // YES also makes the screen a single view.
    void setIsFromCriteria(bool fromCriteria);
    bool shouldBeSingleView() const { return m_shouldBeSingleView; }
    void setShouldBeSingleView(bool single) { m_shouldBeSingleView = single; }
    std::int64_t multiselect_numofvalues() const { return m_multiselectNumOfValues; }
    void setMultiselect_numofvalues(std::int64_t limit) { m_multiselectNumOfValues = limit; }
    void setCategoriesDelegate(const std::shared_ptr<CustomerCategoriesViewControllerDelegate>& delegate) {
        m_categoriesDelegate = delegate;
    }
    // The criterion's current choice (criteria picker).
    void setCustomerSelectedTranCategories(const CustCategoryTran::Choices& chosen) { m_criteriaChoice = chosen; }

    // ---- State ----
    const CustCategoryTran::ChoicesByCategory& selectedChoices() const { return m_choice; }
    const std::map<std::string, CustSubCategory::SubCategories>& custCategSubCategMutableDictionary() const {
        return m_subCategories;
    }
    const CustCategory::Categories& listCategories() const { return m_listCategories; }
    const CustCategory::Categories& buttonCategories() const { return m_buttonCategories; }
    const std::string& selectedCustCategoryCode() const { return m_selectedCustCategoryCode; }
    std::int64_t numberOfButtons() const { return m_numberOfButtons; }
    bool isBlocked() const { return m_blockCover != nullptr; }
    const std::shared_ptr<CustSubCategoryPickerViewController>& custSubCategoryDataPickerVC();
    const std::shared_ptr<ZOVNavigationController>& ipadNavigationController() const { return m_ipadNavigation; }

    // ---- Update protocol (the host form) ----
    bool shouldContinueWithUpdate() override;
    bool hasSelectedCustSubCategories() override;
    std::int64_t shouldSaveCustCategoryTranForCustomer() override;
    bool shouldContinueToOtherViewController() override { return m_shouldContinueToOtherViewController; }
    ns::Value customerSelectedCategoriesTransMutableDictionary() override;
    // The required-column rule of the club's scenario for the consultation; null when none applies.
    std::shared_ptr<CustParamRequiredColumn> getCustParamRequiredColumnForSelectedClub() const;

    // ---- Picking ----
    // Opens the sub-categories of the category (nothing while the picker is already shown).
    void pushCustSubCategoriesModelDataPickerForCustCategory(const std::shared_ptr<CustCategory>& category);
    void didModelDataPickerDoneButtonTappedWithSelectedItemsArray(ModelDataPickerViewController& list,
                                                                  ns::Array selection) override;
    void didCustomerCategoryOverViewTableViewTapped(CustomerCategoryOverViewTableView& list,
                                                    const std::shared_ptr<CustCategory>& category) override;
    void customerCategoriesTableViewCellShouldBegingEditing(CustomerCategoriesTableViewCell& cell,
                                                            bool shouldBeginEditing) override;
    void languageSelectionViewDidSelectLanguage(LanguageSelectionView& view, const std::string& code) override;
    void segmentedButtonsViewDidButtonTapped(SegmentedButtonsView& view, const std::shared_ptr<ZOVButton>& button,
                                             std::uint64_t newSegment, std::uint64_t previousSegment) override;
    // The swipe: the other segment.
    void swipeSegmentationControl();

    // ---- Buttons ----
    // Saves; closes only when rows were written.
    void didDoneButtonTapped(const std::shared_ptr<ns::Object>& sender) override;
    // In the criteria picker: the choice back to the opener, within the limit.
    void didBackButtonTapped(const std::shared_ptr<ns::Object>& sender) override;

    // ---- List of list categories ----
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;

    // ---- Outlets ----
    std::shared_ptr<ZOVView> categoriesContainerView() const { return m_categoriesContainerView.lock(); }
    std::shared_ptr<ZOVView> containerView() const { return m_containerView.lock(); }
    std::shared_ptr<ZOVView> headerView() const { return m_headerView.lock(); }
    std::shared_ptr<ZOVImageView> faceImageView() const { return m_faceImageView.lock(); }
    std::shared_ptr<ZOVCollectionView> buttonsCollectionView() const { return m_buttonsCollectionView.lock(); }
    std::shared_ptr<ZOVCollectionView> categoriesCollectionView() const { return m_categoriesCollectionView.lock(); }
    std::shared_ptr<ZOVTableView> custCategoriesTableView() const { return m_custCategoriesTableView.lock(); }
    std::shared_ptr<SegmentedButtonsView> changeViewSegmentedControl() const { return m_segments.lock(); }
    std::shared_ptr<ZOVView> overviewContainerView() const { return m_overviewContainerView.lock(); }
    std::shared_ptr<ZOVView> overviewHeaderView() const { return m_overviewHeaderView.lock(); }
    std::shared_ptr<ZOVLabel> overviewHeaderTitleLabel() const { return m_overviewHeaderTitleLabel.lock(); }
    std::shared_ptr<ZOVView> separatorImageContainerView() const { return m_separator.lock(); }
    std::shared_ptr<CustomerCategoryOverViewTableView> categoriesOverviewTableView() const { return m_overview.lock(); }
    std::shared_ptr<LanguageSelectionView> languageSelectionView() const { return m_languageSelectionView.lock(); }
    std::shared_ptr<ZOVLabel> blockedLabel() const { return m_blockedLabel.lock(); }
    std::shared_ptr<ui::LayoutConstraint> categoriesCollectionViewLeadingConstraint() const {
        return m_stripLeading.lock();
    }

    // ---- Life cycle ----
    void postInit() override;
    void viewWillAppear(bool animated) override;
    void viewWillAppearForFirstTime() override;
    void applySkin() override;
    void applyLanguage() override;
    void didLanguageUpdated() override;
    void viewWillAnimateToOrientation(ui::DeviceOrientation to, ui::TransitionCoordinator& context) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;

private:
    friend struct CustomerCategoriesViewControllerNib;
    friend class consultationscreen::CategoryCollections;

    std::shared_ptr<CustomerCategoriesViewController> self();
    // The records in the screen's language: from the class caches when it is the settings' language.
    CustCategory::Categories getSortedCustCategoriesForCurrentLanguageWithCodes(const std::vector<std::string>& codes);
    CustSubCategory::SubCategories getSortedCustSubCategoriesForCurrentLanguageWithCodes(
        const std::vector<std::string>& codes);
    std::string clubCategory() const;
    void initializeDictionariesForCustomerAndClub();
    void initializeLanguageSelector(const CustCategory::Categories& categories);
    void refreshCategoriesTableViewWithOverViewDictionary(const CustCategoryTran::ChoicesByCategory& overview,
                                                          const CustCategory::Categories& categories);
    // The categories given, in the full view only those with a choice.
    CustCategory::Categories filteredForFullView(const CustCategory::Categories& categories) const;
    void reloadCategoryViews();
    void selectionDidChange();
    void didSelectedLanguageUpdated();
    void shouldApplyBlurToBackground(bool blur);
    void checkAccessGate();
    void updateFaceImage();
    void setUpSingleView();
    void setUpFullView();
    void embedNavigationController();
    void showListView(bool list);
    std::shared_ptr<CustCategory> categoryWithCode(const std::string& code) const;

    std::string m_selectedClub;
    bool m_isNewCustomer{false};
    bool m_isFromCriteria{false};
    bool m_shouldBeSingleView{false};
    bool m_shouldContinueToOtherViewController{true};
    bool m_loaded{false};
    std::weak_ptr<EditDelegateMethodsUpdateProtocol> m_updateDelegate;
    std::weak_ptr<CustomerCategoriesViewControllerDelegate> m_categoriesDelegate;
    std::optional<CustCategoryTran::Choices> m_criteriaChoice;
    std::int64_t m_multiselectNumOfValues{1};
    CustCategoryTran::ChoicesByCategory m_choice;
    bool m_hasChoice{false};
    std::map<std::string, CustSubCategory::SubCategories> m_subCategories;
    CustCategory::Categories m_listCategories;
    CustCategory::Categories m_buttonCategories;
    bool m_hasCategoriesToShow{false};
    std::string m_selectedCustCategoryCode;
    std::int64_t m_numberOfButtons{kDefaultNumberOfButtons};
    std::shared_ptr<CustSubCategoryPickerViewController> m_picker;
    std::shared_ptr<ZOVNavigationController> m_ipadNavigation;
    std::shared_ptr<consultationscreen::CategoryCollections> m_collections;
    std::shared_ptr<ui::SwipeGestureRecognizer> m_swipeGesture;
    std::shared_ptr<ui::View> m_blockCover;
    std::shared_ptr<LanguageSelectionView> m_languageSelectorKept;
    std::shared_ptr<ZOVView> m_languageChip;

    std::weak_ptr<ZOVView> m_categoriesContainerView;
    std::weak_ptr<ZOVView> m_containerView;
    std::weak_ptr<ZOVView> m_headerView;
    std::weak_ptr<ZOVImageView> m_faceImageView;
    std::weak_ptr<ZOVCollectionView> m_buttonsCollectionView;
    std::weak_ptr<ZOVCollectionView> m_categoriesCollectionView;
    std::weak_ptr<ZOVTableView> m_custCategoriesTableView;
    std::weak_ptr<SegmentedButtonsView> m_segments;
    std::weak_ptr<ZOVView> m_overviewContainerView;
    std::weak_ptr<ZOVView> m_overviewHeaderView;
    std::weak_ptr<ZOVLabel> m_overviewHeaderTitleLabel;
    std::weak_ptr<ZOVView> m_separator;
    std::weak_ptr<CustomerCategoryOverViewTableView> m_overview;
    std::weak_ptr<LanguageSelectionView> m_languageSelectionView;
    std::weak_ptr<ZOVView> m_pickerArea;
    std::weak_ptr<ZOVLabel> m_blockedLabel;
    std::weak_ptr<ui::LayoutConstraint> m_headerHeight;
    std::weak_ptr<ui::LayoutConstraint> m_overviewHeaderHeight;
    std::weak_ptr<ui::LayoutConstraint> m_stripLeading;
    std::vector<std::shared_ptr<ui::LayoutConstraint>> m_fullViewConstraints;
};
