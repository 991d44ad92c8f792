/*
 * Shows search results for multiple choice, counts what is found and chosen, and reveals a done
 * control according to the selection. The nib builder replaces the base list's top and bottom
 * constraints so that the list sits between a header and a done button, then fills the
 * controller's weak outlets. Row taps change the shared selection array, from which the count and
 * the done control are refreshed. Tapping the chosen count presents a second instance in view mode
 * over a picker made from that array. That child reports the remaining items to its parent, which
 * deselects the dropped rows and takes over the shorter selection. View mode has to be set before
 * the view loads, because viewDidLoad() removes the header then.
 */
#include "documents/ItemSearchResultsViewController.h"

#include <algorithm>

#include "GeneralClasses/GlobalMethods.h"
#include "ModelDataPicker/SearchClasses/SearchTextFieldView.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVView.h"
#include "documents/ItemSearchTableViewCell.h"
#include "ns/Bundle.h"
#include "ns/Format.h"
#include "shell/AppSettings.h"
#include "ui/BarButtonItem.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/Nib.h"

namespace {

constexpr double kHeaderSideMargin = 12;
constexpr double kShadowHeight = 6;
constexpr double kSearchFieldLeading = 5;
constexpr std::uint64_t kCloseItemType = 2;
constexpr std::uint64_t kDoneItemType = 4;
constexpr std::int64_t kSearchLayerTheme = 11;
constexpr std::int64_t kBorderLayerTheme = 10;
constexpr std::int64_t kBorderLayerThemeSecond = 31;
constexpr const char* kShadowImageName = "topShadow";
constexpr const char* kCloseImageName = "downListButton";
constexpr const char* kDoneColorName = "applyFilterButtonBackgroundColor";
constexpr const char* kDoneTextColorName = "applyFilterButtonTextColor";
constexpr const char* kSumTitleColorName = "transactionSelectionListSumLabelText";
constexpr const char* kSumValueColorName = "transactionSelectionListSumValueText";
// Used both as the caption in the header and as the navigation title of the view-mode child.
constexpr const char* kSelectedTitleKey = "labelSelectedItems";

std::string countText(std::size_t count) { return std::to_string(count); }

}  // namespace

// The list's scene: the header with the two counts at the top of the safe area (the chosen count inside a framed
// button on the trailing half), the shared search list under it, and the done button under the list, which slides
// below the bottom edge while hidden (the list then reaches the edge).
struct ItemSearchResultsViewControllerNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        using Base = ModelDataPickerSearchViewController;
        auto table = ui::View::create<ZOVTableView>();
        // The base supplies the root, the container and their constraints; the code below adds its
        // own views to that root and replaces two of the constraints.
        auto frame = Base::makeSearchListFrame(table);
        const auto& root = frame.root;
        const auto& safe = root->safeAreaLayoutGuide();
        auto header = ui::View::create<ZOVView>();
        auto topShadow = ui::View::create<ZOVImageView>();
        auto bottomShadow = ui::View::create<ZOVImageView>();
        auto availableTitle = ui::View::create<ZOVLabel>();
        auto availableData = ui::View::create<ZOVLabel>();
        auto selectedTitle = ui::View::create<ZOVLabel>();
        auto selectedData = ui::View::create<ZOVLabel>();
        auto selectedButton = ui::View::create<ZOVButton>();
        auto border = ui::View::create<ZOVImageView>();
        auto done = ui::View::create<ZOVButton>();
        // The bottom shadow hangs below the header and covers the first 6 points of the list. It
        // is a child of the root, not of the header, and is added after the list's container so
        // that it lies above it.
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{header, done, bottomShadow}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            root->addSubview(v);
        }
        // The border comes before the button, so the button lies over its frame and receives the
        // taps.
        for (const ui::ViewPtr& v :
             std::vector<ui::ViewPtr>{topShadow, border, selectedButton, availableTitle, availableData}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            header->addSubview(v);
        }
        // The chosen-items button carries its caption and count: the texts show, the taps reach the button.
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{selectedTitle, selectedData}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            selectedButton->addSubview(v);
        }
        frame.constraints.scrollViewBottom =
            Base::activated(frame.container->bottomAnchor().constraintEqualToAnchor(table->bottomAnchor()));
        // The base frame's own edges are switched off before the new ones are made; otherwise two
        // constraints would compete for the same edge of the container.
        frame.top->setActive(false);
        frame.bottom->setActive(false);
        frame.top = Base::activated(frame.container->topAnchor().constraintEqualToAnchor(header->bottomAnchor()));
        // The list's bottom follows the top of the done button, so moving the button also resizes
        // the list.
        frame.bottom = Base::activated(done->topAnchor().constraintEqualToAnchor(frame.container->bottomAnchor()));
        auto doneHeight = Base::activated(
            done->heightAnchor().constraintEqualToConstant(ItemSearchResultsViewController::kPhoneDoneButtonHeight));
        // The constant is the distance from the button's bottom up to the safe area's bottom edge,
        // so 0 puts the button in place. With -50 a button 50 high has its top exactly on that
        // edge and is out of the way. The show and hide code works by changing this constant.
        auto doneBottom = Base::activated(safe->bottomAnchor().constraintEqualToAnchor(done->bottomAnchor()));
        for (const ui::ViewPtr& label : std::vector<ui::ViewPtr>{selectedTitle, selectedData})
            label->setUserInteractionEnabled(false);
        // The border covers the trailing half of the header less the margin, and the button copies
        // its four edges. In a header 320 wide and 56 high, the border runs from 160 to 308 and is
        // 56 - 8 - 8 = 40 high.
        for (const auto& c : {
                 header->topAnchor().constraintEqualToAnchor(safe->topAnchor()),
                 header->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
                 header->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor()),
                 header->heightAnchor().constraintEqualToConstant(ItemSearchResultsViewController::kHeaderHeight),
                 topShadow->topAnchor().constraintEqualToAnchor(header->topAnchor()),
                 topShadow->leadingAnchor().constraintEqualToAnchor(header->leadingAnchor()),
                 topShadow->trailingAnchor().constraintEqualToAnchor(header->trailingAnchor()),
                 topShadow->heightAnchor().constraintEqualToConstant(kShadowHeight),
                 bottomShadow->topAnchor().constraintEqualToAnchor(header->bottomAnchor()),
                 bottomShadow->leadingAnchor().constraintEqualToAnchor(header->leadingAnchor()),
                 bottomShadow->trailingAnchor().constraintEqualToAnchor(header->trailingAnchor()),
                 bottomShadow->heightAnchor().constraintEqualToConstant(kShadowHeight),
                 availableTitle->leadingAnchor().constraintEqualToAnchor(header->leadingAnchor(), kHeaderSideMargin),
                 availableTitle->centerYAnchor().constraintEqualToAnchor(header->centerYAnchor()),
                 availableData->leadingAnchor().constraintEqualToAnchor(availableTitle->trailingAnchor(), 8),
                 availableData->centerYAnchor().constraintEqualToAnchor(header->centerYAnchor()),
                 border->leadingAnchor().constraintEqualToAnchor(header->centerXAnchor()),
                 border->trailingAnchor().constraintEqualToAnchor(header->trailingAnchor(), -kHeaderSideMargin),
                 border->topAnchor().constraintEqualToAnchor(header->topAnchor(), 8),
                 border->bottomAnchor().constraintEqualToAnchor(header->bottomAnchor(), -8),
                 selectedTitle->leadingAnchor().constraintEqualToAnchor(border->leadingAnchor(), kHeaderSideMargin),
                 selectedTitle->centerYAnchor().constraintEqualToAnchor(border->centerYAnchor()),
                 selectedData->leadingAnchor().constraintEqualToAnchor(selectedTitle->trailingAnchor(), 8),
                 selectedData->centerYAnchor().constraintEqualToAnchor(border->centerYAnchor()),
                 selectedButton->leadingAnchor().constraintEqualToAnchor(border->leadingAnchor()),
                 selectedButton->trailingAnchor().constraintEqualToAnchor(border->trailingAnchor()),
                 selectedButton->topAnchor().constraintEqualToAnchor(border->topAnchor()),
                 selectedButton->bottomAnchor().constraintEqualToAnchor(border->bottomAnchor()),
                 done->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
                 done->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor()),
             })
            Base::activated(c);
        // Keeps the done button from being drawn outside the root while it is moved below the
        // bottom edge.
        root->setClipsToBounds(true);
        // With an owner of another type, or none, the scene is still built and returned but no
        // outlet is connected.
        if (auto list = std::dynamic_pointer_cast<ItemSearchResultsViewController>(owner)) {
            list->connectSearchListFrame(frame, table);
            list->setModelDataTableView(table);
            list->m_topContainer = header;
            list->m_topShadow = topShadow;
            list->m_bottomShadow = bottomShadow;
            list->m_availableTitle = availableTitle;
            list->m_availableData = availableData;
            list->m_selectedTitle = selectedTitle;
            list->m_selectedData = selectedData;
            list->m_selectedButton = selectedButton;
            list->m_selectedBorder = border;
            list->m_doneButton = done;
            list->m_doneBottom = doneBottom;
            list->m_doneHeight = doneHeight;
            // Kept so that reformForViewMode() can release the list from the header before pinning
            // it to the safe area.
            list->m_containerBelowHeader = frame.top;
        }
        return {root};
    }
};

namespace {
// The initialiser runs registerNib() during static initialisation; the comma expression only
// supplies a value for the constant.
const bool kItemSearchResultsViewControllerNibRegistered = (ItemSearchResultsViewController::registerNib(), true);
[[maybe_unused]] const ns::Class& kItemSearchResultsViewControllerClassRegistered =
    ItemSearchResultsViewController::staticClass();
}  // namespace

void ItemSearchResultsViewController::registerNib() {
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &ItemSearchResultsViewControllerNib::build);
        return true;
    }();
    (void)registered;
    (void)kItemSearchResultsViewControllerNibRegistered;
}

std::shared_ptr<ns::Bundle> ItemSearchResultsViewController::getBundle() { return ns::Bundle::main(); }

std::shared_ptr<ItemSearchResultsViewController> ItemSearchResultsViewController::resultsSelf() {
    // shared_from_this() needs an object already owned by a shared_ptr, so this must not be called
    // from a constructor.
    return std::static_pointer_cast<ItemSearchResultsViewController>(shared_from_this());
}

std::shared_ptr<ui::BarButtonItem> ItemSearchResultsViewController::barDoneButton() const {
    // Null outside the retail edition. Callers read null as "there is no bar button to consider"
    // and go by the bottom button alone.
    if (!AppSettings::isRetailProduct()) return nullptr;
    auto self = std::const_pointer_cast<ItemSearchResultsViewController>(
        std::static_pointer_cast<const ItemSearchResultsViewController>(shared_from_this()));
    return self->zovNavigationItem()->rightBarButtonAtIndex(0);
}

// ---- Set-up ----

void ItemSearchResultsViewController::viewDidLoad() {
    // These settings are made before the base set-up, so they are already in place when it runs.
    setContainerInsets({0, 0, 0, 0});
    setAllowsMultipleSelection(true);
    setShouldShowHideSearchForResultsCount(true);
    ModelDataPickerTableViewController::viewDidLoad();
    auto heightConstraint = doneButtonHeightConstraint();
    // The nib builds the button with the phone height of 50; other devices get 60 here. The height
    // must be final before the bottom constant is derived from it below.
    if (heightConstraint && !GlobalMethods::isIphoneDevice()) heightConstraint->setConstant(kTabletDoneButtonHeight);
    if (AppSettings::isRetailProduct()) {
        // In the retail edition the bottom button collapses to nothing and the navigation bar's
        // button takes its role. It starts disabled because nothing has been chosen yet.
        if (heightConstraint) heightConstraint->setConstant(0);
        zovNavigationItem()->addNavigationItemType(kDoneItemType);
        if (auto bar = barDoneButton()) bar->setEnabled(false);
    }
    // Starts hidden by moving the button down by its own height: -50 on a phone, -60 on a tablet.
    // In the retail edition the height is 0, so the constant is 0 as well, and the constant alone
    // cannot tell whether the done control is showing.
    if (auto bottom = doneButtonBottomConstraint())
        bottom->setConstant(heightConstraint ? -heightConstraint->constant() : 0);
    // The actions hold the controller weakly. A strong capture would form a cycle, since the
    // controller owns the view tree, the tree owns the buttons and the buttons own their actions.
    std::weak_ptr<ItemSearchResultsViewController> weak = resultsSelf();
    if (auto done = doneButton())
        done->addAction(
            [weak](ui::Control& sender, ui::Event*) {
                if (auto list = weak.lock()) list->didDoneButtonTapped(sender.shared_from_this());
            },
            ui::ControlEventTouchUpInside);
    if (auto button = selectedItemsButton()) {
        // Stays disabled until showSelectedCount() finds at least one chosen item.
        button->setEnabled(false);
        button->addAction(
            [weak](ui::Control& sender, ui::Event*) {
                if (auto list = weak.lock()) list->didSelectedItemsButtonTapped(sender.shared_from_this());
            },
            ui::ControlEventTouchUpInside);
    }
    reformForViewMode(m_isInViewMode);
    applyLanguage();
}

void ItemSearchResultsViewController::reformForViewMode(bool viewMode) {
    // The change goes one way: false returns at once and does not put back a header removed
    // earlier.
    if (!viewMode) return;
    // The vector holds strong references while the views are taken out, and outlets that are
    // already null are skipped. The border and the chosen-items button are children of the header,
    // so they leave the view tree with it.
    for (const ui::ViewPtr& v :
         std::vector<ui::ViewPtr>{availableItemsTitleLabel(), selectedItemsTitleLabel(), availableItemsDataLabel(),
                                  selectedItemsDataLabel(), topContainerView(), topContainerTopImageView()})
        if (v) v->removeFromSuperview();
    m_topContainer.reset();
    // Without the header the list starts at the top of the safe area.
    if (auto frameRoot = isViewLoaded() ? view() : nullptr) {
        // The link to the removed header is switched off before the new top constraint is
        // activated, so the container's top is never pinned twice.
        if (auto old = m_containerBelowHeader.lock()) old->setActive(false);
        if (auto container = containerView())
            ModelDataPickerSearchViewController::activated(
                container->topAnchor().constraintEqualToAnchor(frameRoot->safeAreaLayoutGuide()->topAnchor()));
    }
    if (auto table = modelDataTableView()) {
        // A tap must not change the selection here; rows leave this list through the swipe handled
        // in tableViewCommitEditingStyle().
        table->setAllowsSelection(false);
        table->setAllowsMultipleSelection(false);
    }
    zovNavigationItem()->addNavigationItemType(kCloseItemType, kCloseImageName, kImageGroupGlobal, 0);
}

void ItemSearchResultsViewController::applyLanguage() {
    ModelDataPickerTableViewController::applyLanguage();
    if (auto l = availableItemsTitleLabel()) l->applyTranslationKey("labelAvailableItems");
    if (auto l = selectedItemsTitleLabel()) l->applyTranslationKey(kSelectedTitleKey);
    if (auto b = selectedItemsButton()) b->applyTranslationKey("");
    if (auto b = doneButton()) b->applyTranslationKey("buttonDone");
    // Both counts are placeholders at this point. viewDidAppear() writes the number found, and
    // showSelectedCount() writes the number chosen.
    if (auto l = availableItemsDataLabel()) l->setText("0");
    if (auto l = selectedItemsDataLabel()) l->setText("0");
}

void ItemSearchResultsViewController::applySkin() {
    ModelDataPickerTableViewController::applySkin();
    // Each outlet is checked before use, here and below, because view mode removes the header and
    // the views inside it.
    for (const auto& shadow : {topContainerTopImageView(), topContainerBottomImageView()})
        if (shadow) UIViewTheme::applyThemeBackgroundColorWithImageName(shadow, kShadowImageName, kImageGroupGlobal);
    if (auto search = searchTextView()) {
        UIViewTheme::applyLayerTheme(search, kSearchLayerTheme);
        if (auto leading = search->searchTextFieldToSuperviewLeading()) leading->setConstant(kSearchFieldLeading);
    }
    if (auto done = doneButton()) {
        UIViewTheme::applyThemeBackgroundColorName(done, kDoneColorName);
        UIViewTheme::applyThemeTextColorName(done, kDoneTextColorName);
    }
    if (auto border = selectedItemsBorderImageView()) {
        UIViewTheme::applyLayerTheme(border, kBorderLayerTheme);
        UIViewTheme::applyLayerTheme(border, kBorderLayerThemeSecond);
    }
    for (const auto& l : {availableItemsTitleLabel(), selectedItemsTitleLabel()})
        if (l) UIViewTheme::applyThemeTextColorName(l, kSumTitleColorName);
    for (const auto& l : {availableItemsDataLabel(), selectedItemsDataLabel()})
        if (l) UIViewTheme::applyThemeTextColorName(l, kSumValueColorName);
}

void ItemSearchResultsViewController::viewDidAppear(bool animated) {
    ModelDataPickerTableViewController::viewDidAppear(animated);
    const auto& picker = modelDataPicker();
    // Without a picker or with no results, the count keeps its "0" and the selection is left as it
    // is.
    if (!picker || !picker->resultsArray() || picker->resultsArray()->empty()) return;
    if (auto l = availableItemsDataLabel()) l->setText(countText(picker->resultsArray()->size()));
    if (!selectedItemsArray().empty()) showSelectedCount();
    // In view mode every row starts as chosen. The isEntrySelected() test keeps a second
    // appearance from adding the same entries again, and a swiped-out entry does not come back
    // because it has also left the rows.
    if (m_isInViewMode)
        for (const ns::Value& row : modelResultsMutableArray())
            if (!isEntrySelected(row)) selectedItemsArray().push_back(row);
}

// ---- Selection ----

bool ItemSearchResultsViewController::isDoneButtonVisible() const {
    // A constant of 0 means "in place" only if the button has some height. In the retail edition
    // both are 0, so the first half is false and the bar button's enabled state decides. On a
    // phone, 0 with a height of 50 counts as visible and -50 does not.
    auto bottom = doneButtonBottomConstraint();
    auto bar = barDoneButton();
    return (bottom && bottom->constant() == 0 &&
            (!doneButtonHeightConstraint() || doneButtonHeightConstraint()->constant() > 0)) ||
           (bar && bar->isEnabled());
}

void ItemSearchResultsViewController::showSelectedCount() {
    const std::size_t count = selectedItemsArray().size();
    if (auto l = selectedItemsDataLabel()) l->setText(countText(count));
    // The button opens the list of chosen items, so it is enabled only while there is something to
    // show.
    if (auto b = selectedItemsButton()) b->setEnabled(count > 0);
}

void ItemSearchResultsViewController::didSelectObjectAtIndexPath(ns::IndexPath indexPath, bool shouldClose) {
    // The base call comes first because it updates the selection that the checks below read.
    ModelDataPickerTableViewController::didSelectObjectAtIndexPath(indexPath, shouldClose);
    auto bottom = doneButtonBottomConstraint();
    auto bar = barDoneButton();
    // A missing constraint counts as hidden.
    const bool buttonHidden = !bottom || bottom->constant() != 0;
    const bool barEnabled = bar && bar->isEnabled();
    // View mode wants the done control even with an empty selection, so that removing the last
    // item can still be confirmed to the parent. On a phone, the first choice finds the constant
    // at -50 and shows the button; the second finds it at 0 and changes nothing.
    if (m_isInViewMode || !selectedItemsArray().empty()) {
        // The second test serves the retail edition, where the constant is 0 from the start and
        // only the bar button shows that the control is still off.
        if (buttonHidden || (bar && !barEnabled)) shouldShowHideDoneButton(true);
    } else if (!buttonHidden || barEnabled) {
        shouldShowHideDoneButton(false);
    }
    showSelectedCount();
}

void ItemSearchResultsViewController::shouldShowHideDoneButton(bool show) {
    auto bottom = doneButtonBottomConstraint();
    auto height = doneButtonHeightConstraint();
    auto bar = barDoneButton();
    // A missing bar button counts as already being in the wanted state, both here and in the hide
    // branch, so the bottom constant alone decides whether there is work to do.
    const bool barEnabled = bar ? bar->isEnabled() : true;
    if (show) {
        if (bottom && bottom->constant() == 0 && barEnabled) return;
        if (bottom) bottom->setConstant(0);
    } else {
        const bool barDisabled = bar ? !bar->isEnabled() : true;
        if (bottom && bottom->constant() != 0 && barDisabled) return;
        // Moves the button down by its current height, for example to -60 on a tablet. The list is
        // tied to the button's top and grows into the freed space.
        if (bottom) bottom->setConstant(height ? -height->constant() : 0);
    }
    // Applies the new constant at once. The isViewLoaded() check avoids asking for a view that
    // does not exist yet.
    if (isViewLoaded()) view()->layoutIfNeeded();
    if (bar) bar->setEnabled(show);
}

void ItemSearchResultsViewController::didDoneButtonTapped(const std::shared_ptr<ns::Object>&) {
    // The choice is handed on before the list is dismissed. The dismissal itself therefore returns
    // no object.
    didSelectItems();
    // A list presented inside a top container is dismissed through it; otherwise the normal close
    // path is used.
    if (auto container = topContainerViewController())
        container->dismissWithReturnedObject(nullptr, true);
    else
        didCloseButtonTapped(nullptr);
}

void ItemSearchResultsViewController::didSelectedItemsButtonTapped(const std::shared_ptr<ns::Object>&) {
    // Guards direct calls as well; taps are already blocked because the button is disabled at a
    // count of 0.
    if (selectedItemsArray().empty()) return;
    auto child = ZOVViewController::newFromXib<ItemSearchResultsViewController>();
    // This list becomes the child's delegate, so the child's done button ends in
    // didModelDataPickerDoneButtonTappedWithSelectedItemsArray() below.
    child->setModelDataPickerDelegate(std::static_pointer_cast<ModelDataPickerViewControllerDelegate>(resultsSelf()));
    child->setIsInViewMode(true);
    if (GlobalMethods::isIphoneDevice()) child->setShouldAddTopShadowImageView(true);
    // The chosen items serve as the child's complete result list, under the same picker class name
    // as this list or null if it has no picker.
    auto config = ModelDataPicker::initWithPickerClassName(modelDataPicker() ? modelDataPicker()->className() : nullptr,
                                                           selectedItemsArray());
    config->setNavigationTitle(kSelectedTitleKey);
    // The cell identifier and height are carried over so that the child's rows match those of this
    // list.
    if (modelDataPicker()) {
        config->setCellIdentifier(modelDataPicker()->cellIdentifier());
        config->setCellHeight(modelDataPicker()->cellHeight());
    }
    child->setModelDataPicker(config);
    TopContainerViewController::presentVCFromBottomOfViewController(child, false, resultsSelf());
}

void ItemSearchResultsViewController::didModelDataPickerDoneButtonTappedWithSelectedItemsArray(
    ModelDataPickerViewController&, ns::Array remaining) {
    ns::Array& selection = selectedItemsArray();
    // The child can only remove entries, so an equal size means that nothing has changed and the
    // selection can stay.
    if (remaining.size() == selection.size()) return;
    auto table = modelDataTableView();
    const ns::Array& rows = modelResultsMutableArray();
    // Compares the old selection with what remains and so has to run before the selection is
    // replaced below. With rows A, B, C, D, a selection of B, D and only D remaining, B is found
    // at index 1 and row 1 is deselected.
    for (const ns::Value& chosen : selection) {
        const bool kept =
            std::any_of(remaining.begin(), remaining.end(), [&](const ns::Value& r) { return isSameEntry(r, chosen); });
        if (kept) continue;
        auto at = std::find_if(rows.begin(), rows.end(), [&](const ns::Value& r) { return isSameEntry(r, chosen); });
        // An entry that is not among the current rows has no row to deselect, but it still leaves
        // the selection.
        if (table && at != rows.end())
            table->deselectRow(ns::IndexPath::forRow(static_cast<std::int64_t>(at - rows.begin()), 0), false);
    }
    // The array is replaced through the reference, so showSelectedCount() already counts the
    // remaining items.
    selection = std::move(remaining);
    showSelectedCount();
    shouldShowHideDoneButton(true);
}

// ---- View mode: swipe removal ----

bool ItemSearchResultsViewController::tableViewCanEditRowAtIndexPath(ui::TableView&, ns::IndexPath) {
    // Swiping is offered in view mode alone; in the normal list, rows are chosen and dropped by
    // tapping.
    return m_isInViewMode;
}

bool ItemSearchResultsViewController::tableViewCommitsEditingStyle(ui::TableView&) { return m_isInViewMode; }

void ItemSearchResultsViewController::tableViewCommitEditingStyle(ui::TableView& table,
                                                                  ui::TableViewCellEditingStyle style,
                                                                  ns::IndexPath indexPath) {
    if (!m_isInViewMode || style != ui::TableViewCellEditingStyle::Delete) return;
    const auto at = indexPath.row;
    ns::Array& rows = modelResultsMutableArray();
    // Rejects an index outside the rows before it is used. With 3 rows, 0 to 2 pass and 3 is
    // refused.
    if (at < 0 || static_cast<std::size_t>(at) >= rows.size()) return;
    // A copy, because the entry is still needed for the search in the picker's results after the
    // row has been erased.
    const ns::Value entry = rows[static_cast<std::size_t>(at)];
    // Every row is chosen in view mode, so selecting it again takes it out of the selection and
    // also brings up the done control. This must happen before the erase, while the index path
    // still points at this entry.
    didSelectObjectAtIndexPath(indexPath, false);
    rows.erase(rows.begin() + at);
    if (const auto& picker = modelDataPicker(); picker && picker->resultsArray()) {
        // The picker's results are copied, shortened and set back, so that they agree with the
        // rows. The entry is looked up by isSameEntry() because its position there may differ from
        // its row.
        ns::Array results = *picker->resultsArray();
        auto found =
            std::find_if(results.begin(), results.end(), [&](const ns::Value& r) { return isSameEntry(r, entry); });
        if (found != results.end()) {
            results.erase(found);
            picker->setResultsArray(results);
            // No full reload is wanted, since deleteRows() below updates the table for this one
            // row.
            picker->setShouldReloadView(false);
        }
    }
    // Comes last: the table must find the data already one row shorter when it is told of the
    // deletion.
    table.deleteRows({indexPath}, ui::TableViewRowAnimation::Fade);
}

std::shared_ptr<ui::Nib> ItemSearchResultsViewController::tableViewCellNibToRegister() {
    // Rows are drawn by ItemSearchTableViewCell, whose nib is looked up by its registered name.
    return ui::Nib::nibWithName(ItemSearchTableViewCell::kNibName);
}

const ns::Class& ItemSearchResultsViewController::staticClass() {
    // The factory goes through the nib, so an instance created from the class object gets the same
    // scene as one created directly.
    static const ns::Class cls("ItemSearchResultsViewController", &ModelDataPickerTableViewController::staticClass(),
                               [] { return ZOVViewController::newFromXib<ItemSearchResultsViewController>(); });
    return cls;
}
const ns::Class& ItemSearchResultsViewController::objectClass() const { return staticClass(); }
