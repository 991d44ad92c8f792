// CustomerProfileViewController: the base of the customer profile pages of the customer page (details, purchases,
// timeline, activities). A page shows an ordered list of sections, each one item of a collection filled by a
// section card (CustomerProfileCollectionViewCell or a subclass). The layout mode is fixed when the page is made:
// segment mode (useTopSegments: one full-size horizontally paging item per section, a strip of segments above) or
// accordion mode (one header per section, only the selected section open, filling the height the headers leave).
// The page keeps the selected club, reloads its visible cards when the customer, the club or the customer's server
// data change, loads a card's rows only when it is shown (the selected section first), and offers per-section add
// and edit actions (add menu, edit button, accordion header buttons).
//
// A subclass chooses its sections and what the actions do:
//
//     class NotesPage : public CustomerProfileViewController {
//         void postInit() override {
//             CustomerProfileViewController::postInit();             // layout mode, section 0
//             applySectionIdentifier(ns::Value(34), "labelNotes");   // sections, in display order
//         }
//         void registerCellForSection(std::uint64_t index) override {
//             if (getSectionIdentifierForSection(index) == ns::Value(34))
//                 registerCellNib("NotesCard", index);                // its card's nib, under the section's identifier
//             else CustomerProfileViewController::registerCellForSection(index);
//         }
//         bool isEditActionEnabledForSection(std::uint64_t) override { return true; }
//         void didEditButtonTapped(const std::shared_ptr<ns::Object>&) override { ...open the editor... }
//     };
//     // the cards fill their rows in initializeDetailsData (see CustomerProfileCollectionViewCell)
//     auto page = CustomerProfileViewController::newPage<NotesPage>();  // every profile page shares one nib
//     page->setCustomer(customer);                                        // refresh pending until it is shown
//     page->didCustomerSelectedClubChanged(std::string("GOLD"));          // from the club header
//
// Sections are fixed once postInit has run: viewDidLoad registers their cells. The page menu creates pages by class
// name; a subclass registers its ns::Class with ZOVScreenClass<Subclass> so that it is made from the shared nib.
// Ownership: the page owns the segment strip, the add menu, the edit button and the constraints it keeps; the
// customer and the nib's views are weak.
// Threads: main thread, except checkAndLoadDetailsForCell (any thread: it only queues onto the main queue). Deferred
// steps (scrolling to a section, accordion reloads, tablet action visibility, loading a card whose size is not yet
// final) run on a later turn of the main queue.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SlideMenu/SlideMenuDelegate.h"
#include "ViewClasses/SegmentedButtonsView.h"
#include "customers/page/CustomerClubInfoViewController.h"
#include "customers/page/ZOVCustomerViewController.h"
#include "customers/profile/CustomerProfileHeaderReusableView.h"
#include "ns/Strings.h"
#include "ns/Value.h"
#include "ui/CollectionView.h"
#include "ui/CollectionViewFlowLayout.h"

class CustomerProfileCollectionViewCell;
class SegmentedButtonsScrollView;
class SlideMenuView;
class ZOVButton;
class ZOVCollectionView;
class ZOVContainerView;
class ZOVImageView;
class ZOVView;
namespace ns {
class Bundle;
}
namespace ui {
class LayoutConstraint;
}

class CustomerProfileViewController : public ZOVCustomerViewController,
                                      public ui::CollectionViewDataSource,
                                      public ui::CollectionViewDelegate,
                                      public ui::CollectionViewDelegateFlowLayout,
                                      public SegmentedButtonsViewDelegate,
                                      public CustomerProfileHeaderReusableViewDelegate,
                                      public CustomerClubInfoViewControllerDelegate,
                                      public SlideMenuDelegate {
public:
    // No section selected.
    static constexpr std::uint64_t kNotFound = ns::NotFound;
    static constexpr const char* kNibName = "CustomerProfileViewController";
    // A section's cell reuse identifier is this prefix and the section identifier's text.
    static constexpr const char* kCellIdentifierPrefix = "cellSectionIdentifier_";
    static constexpr const char* kHeaderReusableViewIdentifier = "headerReusableViewIdentifier";
    // The add menu's single entry.
    static constexpr const char* kAddButtonActionIdentifier = "AddButtonAction";
    // Accordion headers' height.
    static constexpr double kHeaderHeight = 50.0;
    // A segment's width on a tablet (phones size segments to their captions).
    static constexpr double kTabletSegmentWidth = 180.0;
    // The phone's floating edit button: height and distance from the trailing and bottom edges.
    static constexpr double kPhoneEditButtonSize = 50.0;
    static constexpr double kPhoneEditButtonMargin = 20.0;

    CustomerProfileViewController();
    ~CustomerProfileViewController() override;

    // Every profile page, whatever its class, loads the nib "CustomerProfileViewController" of this bundle.
    static std::string xibName() { return kNibName; }
    static std::shared_ptr<ns::Bundle> getBundle();
    // Registers the nib (done once, also when the library loads).
    static void registerNib();
    // A page of class T from the shared nib, postInit run.
    template <class T>
    static std::shared_ptr<T> newPage() {
        return ZOVViewController::newFromXib<T>();
    }

    // ---- Sections ----
    // Sets the layout mode (segments unless the application setting useDetailSections is on) and section 0.
    // Subclasses call it first, then add their sections.
    void postInit() override;
    const ns::Array& sectionsArray() const { return m_sectionsArray; }
    // Section identifier's text -> translation key of its title.
    const std::map<std::string, std::string>& translationKeySectionsMutableDictionary() const {
        return m_translationKeys;
    }
    // Appends the identifier (a number or a text) with its title key; a nil identifier is ignored.
    void applySectionIdentifier(const ns::Value& identifier, const std::optional<std::string>& key);
    // Replaces the sections; the i-th key goes with the i-th identifier for every i both lists have.
    void applySectionsArray(const ns::Array& identifiers, const std::vector<std::string>& keys);
    // Sets the identifier's key, or removes it for none; a nil identifier changes nothing.
    void applyTranslationKey(const std::optional<std::string>& key, const ns::Value& identifier);
    // The recorded key, else the identifier's text; none for a nil identifier.
    std::optional<std::string> getTranslationKeyForSectionIdentifier(const ns::Value& identifier) const;
    // Every section's key (or text) in order; none when there are no sections.
    std::optional<std::vector<std::string>> getTranslationKeysArray() const;
    // The identifier at the index; nil for kNotFound or an index past the end.
    ns::Value getSectionIdentifierForSection(std::uint64_t index) const;
    // "cellSectionIdentifier_" and the identifier's text (the index when the section has none); none for
    // kNotFound.
    std::optional<std::string> getCellIdentifierForSection(std::uint64_t index) const;
    // Registers a card nib under the section's reuse identifier. A nib that is not registered in the program falls
    // back to the base card's nib (logged once per nib name).
    void registerCellNib(const std::string& nibName, std::uint64_t index);
    // The identifier's text form ("%@"): a number's digits, a text itself.
    static std::string textOfSectionIdentifier(const ns::Value& identifier);

    // ---- Selection ----
    std::uint64_t selectedSection() const { return m_selectedSection; }
    void applySelectedSection(std::uint64_t index) { applySelectedSection(index, true); }
    // Selects the section: with `selectItem` the collection shows it (next turn of the main queue), without it the
    // strip follows; then the actions' visibility follows the section.
    virtual void applySelectedSection(std::uint64_t index, bool selectItem);
    // Back to section 0 (strip included) when another one is selected.
    virtual void resetSelectedSectionToZero();

    // ---- Modes and flags ----
    bool useTopSegments() const { return m_useTopSegments; }
    // Before the view loads only.
    void setUseTopSegments(bool useTopSegments) { m_useTopSegments = useTopSegments; }
    bool shouldRefreshData() const { return m_shouldRefreshData; }
    // Stores the flag; YES on a page that is (being made) visible marks every visible card and runs refreshData.
    virtual void setShouldRefreshData(bool refresh);
    // Clears the pending refresh and reloads the collection (the cards then load lazily).
    virtual void refreshData();
    bool refreshOnClubChanges() const { return m_refreshOnClubChanges; }
    void setRefreshOnClubChanges(bool refresh) { m_refreshOnClubChanges = refresh; }
    bool shouldInvalidateLayout() const { return m_shouldInvalidateLayout; }

    // ---- Customer and club ----
    // The base's; another customer returns the page to section 0; then, unless a refresh is pending, a refresh
    // is requested for another customer.
    void setIsSameCustomer(bool same) override;
    const std::optional<std::string>& selectedClub() const { return m_selectedClub; }
    // Stores the code; with a customer shown and a code that differs from the previous one (none before counts as
    // a difference): didCustomerSelectedClubChanged(), then a refresh when refreshOnClubChanges and none pending.
    virtual void setSelectedClub(const std::optional<std::string>& clubCode);
    // The club header's callbacks.
    void didCustomerSelectedClubChanged(const std::optional<std::string>& clubCode) override;
    void didCustomerSynchroTableDbupddateChanged() override;

    // ---- Lazy loading ----
    const std::shared_ptr<CustomerProfileCollectionViewCell>& nextCell() const { return m_nextCell; }
    // A card that wants to reload itself; any thread. On the next turn of the main queue, when the card is on
    // screen: a refresh is requested and, on a visible page, the card loads.
    void checkAndLoadDetailsForCell(const std::shared_ptr<CustomerProfileCollectionViewCell>& cell);

    // ---- Hooks ----
    // Registers the base card's nib under the section's reuse identifier.
    virtual void registerCellForSection(std::uint64_t index);
    virtual bool isAddActionEnabledForSection(std::uint64_t index) { return (void)index, true; }
    virtual bool isEditActionEnabledForSection(std::uint64_t index) { return (void)index, false; }
    // Editing or adding allowed.
    virtual bool isTopContainerRightViewEnabledForSection(std::uint64_t index);
    // Segment mode: the section hooks asked with kNotFound; accordion mode: NO.
    virtual bool shouldLoadAddButton();
    virtual bool shouldLoadEditButton();
    // After the add menu was made, so that subclasses replace its entries.
    virtual void didLoadAddButton() {}
    // The chosen add-menu entry or the tapped header button.
    virtual void didAddButtonTapped(const std::shared_ptr<ns::Object>& sender) { (void)sender; }
    virtual void didEditButtonTapped(const std::shared_ptr<ns::Object>& sender) { (void)sender; }
    // After the base configured a card.
    virtual void prepareCell(const std::shared_ptr<CustomerProfileCollectionViewCell>& cell, ns::IndexPath indexPath) {
        (void)cell, (void)indexPath;
    }
    // After the selected club changed.
    virtual void didCustomerSelectedClubChanged() {}
    // Visible: the layout is invalidated and the section re-applied; hidden: done at the next layout pass.
    void viewWillAnimateToOrientation(ui::DeviceOrientation to, ui::TransitionCoordinator& context) override;

    // ---- Building (viewDidLoad runs them) ----
    virtual void loadSections();
    virtual void loadEditButton();
    virtual void loadAddButton();
    void disableTopContainerRightView();
    void disableTopContainerView();
    void disableBottomContainerView();

    // ---- Made on first use / by the page ----
    // The segment strip; none without sections.
    std::shared_ptr<SegmentedButtonsScrollView> topSectionsScrollView();
    const std::shared_ptr<SlideMenuView>& addMenuView() const { return m_addMenuView; }
    const std::shared_ptr<ZOVButton>& editButton() const { return m_editButton; }

    // ---- Outlets ----
    std::shared_ptr<ZOVCollectionView> mainCollectionView() const { return m_mainCollectionView.lock(); }
    std::shared_ptr<ui::CollectionViewFlowLayout> mainCollectionViewFlowLayout() const {
        return m_mainCollectionViewFlowLayout.lock();
    }
    std::shared_ptr<ZOVView> topContainerView() const { return m_topContainerView.lock(); }
    std::shared_ptr<ZOVView> topContainerRightView() const { return m_topContainerRightView.lock(); }
    std::shared_ptr<ZOVView> bottomContainerView() const { return m_bottomContainerView.lock(); }
    std::shared_ptr<ZOVView> mainContainerView() const { return m_mainContainerView.lock(); }
    std::shared_ptr<ZOVContainerView> topSectionsContainerView() const { return m_topSectionsContainerView.lock(); }
    std::shared_ptr<ZOVImageView> topShadowImageView() const { return m_topShadowImageView.lock(); }
    const std::shared_ptr<ui::LayoutConstraint>& topContainerViewHeightConstraint() const {
        return m_topContainerViewHeightConstraint;
    }
    const std::shared_ptr<ui::LayoutConstraint>& topContainerRightViewWidthConstraint() const {
        return m_topContainerRightViewWidthConstraint;
    }
    const std::shared_ptr<ui::LayoutConstraint>& topSectionsLeadingConstraint() const {
        return m_topSectionsLeadingConstraint;
    }
    const std::shared_ptr<ui::LayoutConstraint>& bottomContainerViewHeightConstraint() const {
        return m_bottomContainerViewHeightConstraint;
    }

    // ---- Collection ----
    long numberOfSectionsInCollectionView(ui::CollectionView& collectionView) override;
    long numberOfItemsInSection(ui::CollectionView& collectionView, long section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                   ns::IndexPath indexPath) override;
    std::shared_ptr<ui::CollectionReusableView> viewForSupplementaryElementOfKind(ui::CollectionView& collectionView,
                                                                                  const std::string& kind,
                                                                                  ns::IndexPath indexPath) override;
    std::optional<ui::Size> sizeForItemAtIndexPath(ui::CollectionView& collectionView, ui::CollectionViewLayout& layout,
                                                   ns::IndexPath indexPath) override;
    std::optional<ui::EdgeInsets> insetForSectionAtIndex(ui::CollectionView& collectionView,
                                                         ui::CollectionViewLayout& layout, long section) override;
    std::optional<ui::Size> referenceSizeForHeaderInSection(ui::CollectionView& collectionView,
                                                            ui::CollectionViewLayout& layout, long section) override;
    void willDisplayCell(ui::CollectionView& collectionView, ui::CollectionViewCell& cell,
                         ns::IndexPath indexPath) override;
    void didEndDisplayingCell(ui::CollectionView& collectionView, ui::CollectionViewCell& cell,
                              ns::IndexPath indexPath) override;
    void scrollViewWillBeginDecelerating(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

    // ---- Other listeners ----
    void segmentedButtonsViewDidButtonTapped(SegmentedButtonsView& view, const std::shared_ptr<ZOVButton>& button,
                                             std::uint64_t newSegment, std::uint64_t previousSegment) override;
    void customerProfileHeaderReusableViewDidSelected(CustomerProfileHeaderReusableView& header) override;
    void customerProfileHeaderReusableViewDidButtonTapped(CustomerProfileHeaderReusableView& header,
                                                          const std::shared_ptr<ZOVButton>& button) override;
    void slideMenuViewDidSelectMenuObject(SlideMenuView& menu, const ModelDataPickerObject::Ptr& entry) override;

    // ---- Appearance ----
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void applySkin() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;
    std::shared_ptr<CustomerProfileViewController> pageSelf();

private:
    friend struct CustomerProfileViewControllerNib;

    void applyActionsVisibilityForSection(std::uint64_t index);
    void scrollToSelectedSectionLater(bool reloadWhenVertical);
    bool isHorizontal() const;
    bool isMainCollection(const ui::CollectionView& collectionView) const;
    void applySectionFromContentOffset(ui::ScrollView& scrollView);

    ns::Array m_sectionsArray;
    std::map<std::string, std::string> m_translationKeys;
    std::uint64_t m_selectedSection{0};
    bool m_useTopSegments{true};
    bool m_shouldRefreshData{false};
    bool m_refreshOnClubChanges{false};
    bool m_shouldInvalidateLayout{false};
    std::optional<std::string> m_selectedClub;
    std::shared_ptr<CustomerProfileCollectionViewCell> m_nextCell;
    std::shared_ptr<SegmentedButtonsScrollView> m_topSectionsScrollView;
    std::shared_ptr<SlideMenuView> m_addMenuView;
    std::shared_ptr<ZOVButton> m_editButton;

    std::weak_ptr<ZOVCollectionView> m_mainCollectionView;
    std::weak_ptr<ui::CollectionViewFlowLayout> m_mainCollectionViewFlowLayout;
    std::weak_ptr<ZOVView> m_topContainerView;
    std::weak_ptr<ZOVView> m_topContainerRightView;
    std::weak_ptr<ZOVView> m_bottomContainerView;
    std::weak_ptr<ZOVView> m_mainContainerView;
    std::weak_ptr<ZOVContainerView> m_topSectionsContainerView;
    std::weak_ptr<ZOVImageView> m_topShadowImageView;
    std::shared_ptr<ui::LayoutConstraint> m_topContainerViewHeightConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_topContainerRightViewWidthConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_topSectionsLeadingConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_bottomContainerViewHeightConstraint;
};
