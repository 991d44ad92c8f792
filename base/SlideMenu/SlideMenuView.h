// SlideMenuView: the floating action menu a screen places over its content. It shows one action button; a tap on
// it either reports the menu's single entry at once or slides open a list of entries. Choosing an entry closes the
// menu and then tells the delegate; an entry with sub-entries shows them in place of the list instead. While the
// menu is open an optional overlay dims the screen's data view, and a tap on it closes the menu.
//
// Two placements: position 0, a bar along the bottom of a host view (tablets), whose action button carries a
// caption and whose list runs across the bar; position 1, a round 60 x 60 point button in the host's bottom-right
// corner (phones), whose list opens above it in a rounded container. The button shows an add image (type 0), an
// edit image (type 1) or burger lines that turn into a cross while the menu is open (type 2).
//
//     auto menu = SlideMenuView::newSlideMenuView(SlideMenuView::kPositionBottomRight, SlideMenuView::kTypeBurger);
//     menu->addToView(screenContainer);             // 60 x 60, 10 points in from the bottom-right corner
//     menu->setParentDataView(list);                // dimmed while the menu is open
//     menu->setAnimateActionButton(true);
//     menu->setDelegate(screen);                    // a SlideMenuDelegate, held weakly
//     auto add = menu->addMenuObjectWithId(ns::Value("AddButtonAction"));
//     add->setTranslationKey("buttonAdd");
//
// Entries are picker values kept per list index (index 0 is the nib's list); sub-entries are kept under their
// parent's key (its codeid, else its code). Opening and closing animate over 0.4 s: the menu counts as open
// (isMenuVisible) only once the opening has completed, and the choice that closes it is reported after the close.
// Ownership: the menu owns its entries, layouts, constraints and overlay; its delegate, outlets and host are weak.
// Main thread only; animation completions arrive later through the main run loop.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ModelDataPicker/ModelDataPickerObject.h"
#include "SlideMenu/SlideMenuDelegate.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Value.h"
#include "ui/CollectionView.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/GestureRecognizer.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

class SlideMenuButton;
class ZOVCollectionView;
class ZOVImageView;

// The base of the cell reuse identifiers of the menu's lists.
inline constexpr const char* MENU_IDENTIFIER = "collectionViewMenuIdentifier";

class SlideMenuView : public ZOVView,
                      public ui::CollectionViewDataSource,
                      public ui::CollectionViewDelegate,
                      public ui::CollectionViewDelegateFlowLayout,
                      public ui::GestureRecognizerDelegate {
public:
    // The unset value of indexes, positions, types and counts.
    static constexpr std::uint64_t kNotSet = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    static constexpr std::uint64_t kPositionBottom = 0;
    static constexpr std::uint64_t kPositionBottomRight = 1;
    static constexpr std::uint64_t kTypeAdd = 0;
    static constexpr std::uint64_t kTypeEdit = 1;
    static constexpr std::uint64_t kTypeBurger = 2;
    static constexpr const char* kBottomNibName = "BottomSlideMenuView";
    static constexpr const char* kBottomRightNibName = "BottomRightSlideMenuView";
    // Opening, closing and showing sub-entries.
    static constexpr double kAnimationDuration = 0.4;

    // An entry's key: its codeid, else its code.
    using MenuKey = std::variant<std::int64_t, std::string>;
    using Entries = std::vector<ModelDataPickerObject::Ptr>;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();
    // Registers the two view nibs (once; answers true).
    static bool registerNibs();

    // ---- Creation and placement ----
    // A new menu from the nib of the position, with the position's visible entries, type and position set and
    // skin, language and customInit applied; null for a position without a nib.
    static std::shared_ptr<SlideMenuView> newSlideMenuView(std::uint64_t position, std::uint64_t type);
    // Adds the menu to the host: position 1 as a 60 x 60 square 10 points in from the bottom-right corner, other
    // positions over the whole host. A null host does nothing.
    void addToView(const std::shared_ptr<ui::View>& host);

    // ---- Settings ----
    bool showMenuAlways() const { return m_showMenuAlways; }
    void setShowMenuAlways(bool on) { m_showMenuAlways = on; }
    bool alwaysVisible() const { return m_alwaysVisible; }
    void setAlwaysVisible(bool on) { m_alwaysVisible = on; }
    bool animateActionButton() const { return m_animateActionButton; }
    void setAnimateActionButton(bool on) { m_animateActionButton = on; }
    bool shouldRefreshMenu() const { return m_shouldRefreshMenu; }
    void setShouldRefreshMenu(bool on) { m_shouldRefreshMenu = on; }
    bool isMenuVisible() const { return m_isMenuVisible; }
    bool didMenuAppearedOnce() const { return m_didMenuAppearedOnce; }
    std::shared_ptr<SlideMenuDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<SlideMenuDelegate>& delegate) { m_delegate = delegate; }
    const std::shared_ptr<ui::View>& parentDataView() const { return m_parentDataView; }
    void setParentDataView(std::shared_ptr<ui::View> view) { m_parentDataView = std::move(view); }
    std::uint64_t menuPosition() const { return m_menuPosition; }
    void setMenuPosition(std::uint64_t position) { m_menuPosition = position; }
    std::uint64_t menuType() const { return m_menuType; }
    void setMenuType(std::uint64_t type) { m_menuType = type; }
    std::uint64_t portraitVisibleItems() const { return m_portraitVisibleItems; }
    void setPortraitVisibleItems(std::uint64_t n) { m_portraitVisibleItems = n; }
    std::uint64_t landscapeVisibleItems() const { return m_landscapeVisibleItems; }
    void setLandscapeVisibleItems(std::uint64_t n) { m_landscapeVisibleItems = n; }
    double totalInsets() const { return m_totalInsets; }
    void setTotalInsets(double insets) { m_totalInsets = insets; }

    // ---- Outlets (the nibs connect them; the setters register lists and constraints) ----
    std::shared_ptr<ZOVCollectionView> mainCollectionView() const { return m_mainCollectionView.lock(); }
    void setMainCollectionView(const std::shared_ptr<ZOVCollectionView>& list);
    const ui::LayoutConstraintPtr& mainCollectionHeightConstraint() const { return m_mainCollectionHeightConstraint; }
    void setMainCollectionHeightConstraint(const ui::LayoutConstraintPtr& constraint);
    const ui::LayoutConstraintPtr& hideMenuViewConstraint() const { return m_hideMenuViewConstraint; }
    void setHideMenuViewConstraint(const ui::LayoutConstraintPtr& constraint);
    std::shared_ptr<ZOVView> mainView() const { return m_mainView.lock(); }
    // Also stops the view clipping its subviews.
    void setMainView(const std::shared_ptr<ZOVView>& view);
    std::shared_ptr<ZOVView> menuView() const { return m_menuView.lock(); }
    std::shared_ptr<ZOVView> actionView() const { return m_actionView.lock(); }
    std::shared_ptr<SlideMenuButton> actionButton() const { return m_actionButton.lock(); }
    std::shared_ptr<ZOVView> mainCollectionContainerView() const { return m_mainCollectionContainerView.lock(); }
    std::shared_ptr<ZOVView> buttonShadowView() const { return m_buttonShadowView.lock(); }
    std::shared_ptr<ZOVImageView> menuTopShadowImageView() const { return m_menuTopShadowImageView.lock(); }
    std::shared_ptr<ZOVImageView> menuBottomBorderImageView() const { return m_menuBottomBorderImageView.lock(); }
    std::shared_ptr<ZOVImageView> menuLeftShadowImageView() const { return m_menuLeftShadowImageView.lock(); }
    std::shared_ptr<ZOVImageView> menuRightBorderImageView() const { return m_menuRightBorderImageView.lock(); }
    std::shared_ptr<ZOVImageView> actionTopShadowImageView() const { return m_actionTopShadowImageView.lock(); }
    // The host of the bottom bar: the view the menu was added to at position 0.
    std::shared_ptr<ui::View> slideMenuContainerView() const { return m_slideMenuContainerView.lock(); }

    // ---- Entries ----
    // A new entry in the list of the index (0 without one): its codeid for a number, its code for a text, neither
    // otherwise; the caller sets its caption fields. Null, adding nothing, for the unset index.
    ModelDataPickerObject::Ptr addMenuObjectWithId(const ns::Value& identifier);
    ModelDataPickerObject::Ptr addMenuObjectWithId(const ns::Value& identifier, std::uint64_t index);
    // Appends entries to the list of the index.
    void addMenuObjects(const Entries& entries, std::uint64_t index);
    // The list of the index becomes the entries; a list on screen reloads.
    void replaceMenuObjects(const Entries& entries, std::uint64_t index);
    // Removes the list of the index (the button keeps its state); the unset index does nothing.
    void removeMenuObjectsAtIndex(std::uint64_t index);
    // Removes every entry and sub-entry and disables the button.
    void removeAllMenuObjects();
    // A new empty sub-entry of the parent; null when the parent has no key.
    ModelDataPickerObject::Ptr addSubMenuObjectAtMenuObject(const ModelDataPickerObject::Ptr& parent);
    void addSubMenuObjects(const Entries& entries, const ModelDataPickerObject::Ptr& parent);
    static std::optional<MenuKey> getKeyForMenuObject(const ModelDataPickerObject::Ptr& entry);
    // The entries of index 0 / of the index / of a registered list: while sub-entries are shown, those sub-entries
    // whatever the index. None for the unset index, an unregistered list, or before entries were first changed.
    std::optional<Entries> getMenuObjectsArray() const { return getMenuObjectsArrayForIndex(0); }
    std::optional<Entries> getMenuObjectsArrayForIndex(std::uint64_t index) const;
    std::optional<Entries> getMenuObjectsArrayForCollectionView(const ui::CollectionView* list) const;
    // Every list's entries in one array; a single entry with sub-entries is replaced by them for good (they become
    // the entries of index 0). None before entries were first changed.
    std::optional<Entries> getAllMenuObjectsArray();
    // None for null, for an entry without key, or before sub-entries were first changed.
    std::optional<Entries> getSubMenuObjectsArrayForMenuObject(const ModelDataPickerObject::Ptr& entry) const;
    void removeSubMenuObjectsArrayForMenuObject(const ModelDataPickerObject::Ptr& entry);
    const ModelDataPickerObject::Ptr& selectedMenuObject() const { return m_selectedMenuObject; }
    // Stores the entry; a non-null one is reported to the delegate.
    void setSelectedMenuObject(const ModelDataPickerObject::Ptr& entry);
    const ModelDataPickerObject::Ptr& detailMenuObject() const { return m_detailMenuObject; }
    // The entry whose sub-entries are shown. Leaving a shown entry (for none or another) asks for a reload at the
    // next presentation.
    void setDetailMenuObject(const ModelDataPickerObject::Ptr& entry);
    std::shared_ptr<ZOVCollectionView> detailCollectionView() const { return m_detailCollectionView.lock(); }

    // ---- Lists ----
    void addMenuCollectionView(const std::shared_ptr<ZOVCollectionView>& list, std::uint64_t index);
    void addMenuHeightConstraint(const ui::LayoutConstraintPtr& constraint, std::uint64_t index);
    // Adds the constraint once; it is active exactly while the menu is neither open nor always visible.
    void addMenuHideConstraint(const ui::LayoutConstraintPtr& constraint);
    // Registers the cell nib on the list of the index under the list's cell identifier.
    void registerNib(const std::shared_ptr<ui::Nib>& nib, std::uint64_t index, bool asDetail);
    std::uint64_t getIndexForCollectionView(const ui::CollectionView* list) const;
    std::shared_ptr<ui::Nib> getNibForIndex(std::uint64_t index, bool asDetail) const;
    // The list's layout for entries or sub-entries, made once; null for an unregistered list.
    std::shared_ptr<ui::CollectionViewFlowLayout> getFlowLayoutForCollectionView(
        const std::shared_ptr<ZOVCollectionView>& list, bool asDetail);
    std::optional<std::string> getCellIdentifierForIndex(std::uint64_t index, bool forDetail) const;
    std::optional<std::string> getCellIdentifierForCollectionView(const ui::CollectionView* list) const;
    // The layout's item size, with the length along the scroll direction shared among the visible entries.
    ui::Size getDefaultCellSizeForCollectionView(const ui::CollectionView& list) const;
    const std::vector<ui::LayoutConstraintPtr>& hideMenuConstraints() const { return m_hideMenuConstraints; }

    // ---- Showing and hiding ----
    // The action button's action; sender null is a call from code.
    void didActionButtonTapped(const std::shared_ptr<ns::Object>& sender);
    void showMenu();
    void hideMenu() { hideMenuWithSelectedObject(nullptr); }
    // Closes the menu, then selects the entry (when given).
    void hideMenuWithSelectedObject(const ModelDataPickerObject::Ptr& entry);
    // Closes the menu when it is open and not always visible.
    void checkAndCloseMenu();
    void checkAndResizeMenu();
    void checkAndRefreshMenu();
    void applyMenuHeights();
    // The corner panel as wide as its widest caption needs on one line, within the room its window leaves left of
    // the button; captions wrap where that room is not enough.
    void fitCornerPanelWidth();
    void dismissDetail();
    bool isDetailModeEnabled() const;
    void showDetailForMenuObject(const ModelDataPickerObject::Ptr& entry,
                                 const std::shared_ptr<ZOVCollectionView>& list);
    // The choice of an entry in a list (or from code, list null).
    void didSelectMenuObject(const ModelDataPickerObject::Ptr& entry, const std::shared_ptr<ZOVCollectionView>& list);
    // The overlay over the data view, made on first read; null without a data view.
    const std::shared_ptr<ZOVView>& disableView();
    bool hasDisableView() const { return m_disableView != nullptr; }

    // ---- Collection view answers ----
    long numberOfItemsInSection(ui::CollectionView& collectionView, long section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                   ns::IndexPath indexPath) override;
    void didSelectItemAtIndexPath(ui::CollectionView& collectionView, ns::IndexPath indexPath) override;
    std::optional<ui::Size> sizeForItemAtIndexPath(ui::CollectionView& collectionView, ui::CollectionViewLayout& layout,
                                                   ns::IndexPath indexPath) override;
    std::optional<ui::EdgeInsets> insetForSectionAtIndex(ui::CollectionView& collectionView,
                                                         ui::CollectionViewLayout& layout, long section) override;
    // A tap on the panel itself (not on an entry) closes the menu; other recognisers begin freely.
    bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;

    // ---- Hooks ----
    void applySkin() override;
    void applyLanguage() override;
    virtual void customInit();

protected:
    void postInit() override;
    void layoutSubviews() override;
    void didMoveToSuperview() override;

    // The steps of opening and closing, in the order they run.
    virtual bool shouldPresentMenu();
    virtual void willPresentMenu();
    virtual void presentMenu();
    virtual void didPresentMenu();
    virtual bool shouldDismissMenu();
    virtual void willDismissMenu();
    virtual void dismissMenuWithSelectedObject(const ModelDataPickerObject::Ptr& entry);
    virtual void didDismissMenuWithSelectedObject(const ModelDataPickerObject::Ptr& entry);
    // Hooks that do nothing here.
    virtual void prepareCell(const std::shared_ptr<ui::CollectionViewCell>& cell,
                             const std::shared_ptr<ZOVCollectionView>& list, ns::IndexPath indexPath,
                             const ModelDataPickerObject::Ptr& entry) {
        (void)cell, (void)list, (void)indexPath, (void)entry;
    }
    virtual void willShowDetailForMenuObject(const ModelDataPickerObject::Ptr& entry,
                                             const std::shared_ptr<ZOVCollectionView>& list) {
        (void)entry, (void)list;
    }
    virtual void didShowDetailForMenuObject(const ModelDataPickerObject::Ptr& entry,
                                            const std::shared_ptr<ZOVCollectionView>& list) {
        (void)entry, (void)list;
    }

private:
    friend struct SlideMenuViewNib;

    std::shared_ptr<SlideMenuView> self();
    std::shared_ptr<ZOVCollectionView> registeredList(const ui::CollectionView* list) const;
    // The common step of adding: appends a non-empty array under the key, enables the button, asks for a reload.
    template <class Key>
    bool addMenuObjectsArray(const Entries& entries, std::optional<std::map<Key, Entries>>& dictionary, const Key& key);
    ui::CollectionViewScrollDirection scrollDirection() const;
    bool isVerticalList(const ui::CollectionView& list) const;
    // The item size sizeForItemAtIndexPath answers for the list.
    ui::Size itemSizeForList(const ui::CollectionView& list) const;
    std::shared_ptr<ui::View> containerSuperview() const;
    void setHideConstraintsActive(bool active);
    void turnActionButton(bool open);

    bool m_showMenuAlways{false};
    bool m_alwaysVisible{false};
    bool m_animateActionButton{false};
    bool m_shouldRefreshMenu{false};
    bool m_isMenuVisible{false};
    bool m_didMenuAppearedOnce{false};
    bool m_clipBoundsForContainerSuperView{false};
    std::weak_ptr<SlideMenuDelegate> m_delegate;
    std::shared_ptr<ui::View> m_parentDataView;
    std::uint64_t m_menuPosition{kNotSet};
    std::uint64_t m_menuType{kNotSet};
    std::uint64_t m_portraitVisibleItems{0};
    std::uint64_t m_landscapeVisibleItems{0};
    double m_totalInsets{16.0};
    std::weak_ptr<ZOVCollectionView> m_mainCollectionView;
    std::weak_ptr<ZOVView> m_menuView;
    std::weak_ptr<ZOVView> m_mainView;
    std::weak_ptr<ZOVView> m_actionView;
    std::weak_ptr<SlideMenuButton> m_actionButton;
    ui::LayoutConstraintPtr m_mainCollectionHeightConstraint;
    // The corner panel's width and its captions' lines (fitCornerPanelWidth).
    ui::LayoutConstraintPtr m_cornerPanelWidthConstraint;
    int m_cornerCaptionLines{1};
    std::weak_ptr<ZOVView> m_mainCollectionContainerView;
    ui::LayoutConstraintPtr m_hideMenuViewConstraint;
    std::weak_ptr<ZOVImageView> m_menuTopShadowImageView;
    std::weak_ptr<ZOVImageView> m_menuBottomBorderImageView;
    std::weak_ptr<ZOVImageView> m_menuLeftShadowImageView;
    std::weak_ptr<ZOVImageView> m_menuRightBorderImageView;
    std::weak_ptr<ZOVImageView> m_actionTopShadowImageView;
    std::map<std::uint64_t, std::shared_ptr<ZOVCollectionView>> m_collectionViews;
    std::map<std::string, std::shared_ptr<ui::CollectionViewFlowLayout>> m_flowLayouts;
    std::optional<std::map<std::uint64_t, Entries>> m_menuObjects;
    std::optional<std::map<MenuKey, Entries>> m_subMenuObjects;
    std::map<std::uint64_t, ui::LayoutConstraintPtr> m_heightMenuConstraints;
    std::vector<ui::LayoutConstraintPtr> m_hideMenuConstraints;
    ModelDataPickerObject::Ptr m_selectedMenuObject;
    ModelDataPickerObject::Ptr m_detailMenuObject;
    std::weak_ptr<ZOVCollectionView> m_detailCollectionView;
    std::shared_ptr<ZOVView> m_disableView;
    std::weak_ptr<ui::View> m_slideMenuContainerView;
    std::weak_ptr<ZOVView> m_buttonShadowView;
    ui::Size m_currentSize;
    std::shared_ptr<ui::TapGestureRecognizer> m_menuTapRecognizer;
};
