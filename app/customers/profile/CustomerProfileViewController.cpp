/*
 * Shows a customer page as a collection view with one card per section, either paged sideways
 * under a segment strip or stacked under headers with one section open. Taps, swipes and headers
 * all end in applySelectedSection, which stores m_selectedSection and brings strip, collection and
 * action buttons into line. Loading is driven by m_shouldRefreshData and a mark on each card:
 * willDisplayCell loads the selected card and parks another in m_nextCell until
 * didEndDisplayingCell. postInit must choose the mode, and the sections must be in place, before
 * viewDidLoad registers cells and builds the controls.
 */
#include "customers/profile/CustomerProfileViewController.h"

#include <cmath>
#include <mutex>
#include <set>

#include "Categories/UIViewConstraints.h"
#include "GeneralClasses/GlobalMethods.h"
#include "Menu/MenuScreenClass.h"
#include "SlideMenu/SlideMenuView.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ViewClasses/SegmentedButtonsScrollView.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVView.h"
#include "customers/CustomerHelpers.h"
#include "customers/profile/CustomerProfileCollectionViewCell.h"
#include "ns/Dispatch.h"
#include "ns/Log.h"
#include "records/AppImageGroups.h"
#include "shell/AppSettings.h"
#include "ui/CollectionViewLayoutAttributes.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/Nib.h"

namespace {
using customerhelpers::kLoadingProgressKey;
using customerhelpers::kSectionTopShadowImage;
using customerhelpers::kShadowStripHeight;
constexpr const char* kEditButtonImage = "editButton";
constexpr const char* kEditTintColor = "editHeaderTextColor";
// The edit button's looks: on a tablet layer themes 10 and 32, on a phone background colour theme 5 and layer
// theme 34.
constexpr std::int64_t kTabletEditLayerTheme = 10;
constexpr std::int64_t kTabletEditLayerTheme2 = 32;
constexpr std::int64_t kPhoneEditBackgroundTheme = 5;
constexpr std::int64_t kPhoneEditLayerTheme = 34;
// The nib's bars: the segment strip's bar, the top-right area, the tablet add-menu bar.
constexpr double kTopContainerHeight = 60.0;
// Used twice: as the width of the top-right area and as the strip's distance from the leading
// edge.
constexpr double kTopContainerRightWidth = 60.0;
constexpr double kBottomContainerHeight = 60.0;

// Gives a constraint a low priority, so it yields to a stronger one on the same anchor and takes
// effect once that one is removed or deactivated. The priority is set before activation.
std::shared_ptr<ui::LayoutConstraint> loose(std::shared_ptr<ui::LayoutConstraint> constraint) {
    constraint->setPriority(ui::kLayoutPriorityDefaultLow);
    return constraint;
}

// A card nib that the program does not have is replaced by the base card's, once noted in the log.
std::string availableCardNib(const std::string& nibName) {
    // Keeps a section usable when its own card is absent, at the price of showing only what the
    // base card shows.
    if (ui::Nib::nibWithName(nibName)) return nibName;
    static std::mutex mutex;
    static std::set<std::string> logged;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // insert reports true only for a name not yet in the set, so registering the same nib
        // again does not repeat the message. The lock guards the set shared by all pages.
        if (logged.insert(nibName).second)
            ns::NSLog("Customer profile: no card \"" + nibName + "\" in this program; the plain card shows instead");
    }
    return CustomerProfileCollectionViewCell::kNibName;
}
}  // namespace

// ---- The nib: a top bar (segment strip area, and at its right the top-right area) under the safe area's top; the
// main area with the sections collection; the tablet add-menu bar at the bottom; the shadow under the top bar.
// Weaker constraints take over when a bar is removed or its height constraint deactivated. ----

struct CustomerProfileViewControllerNib {
    // Creates the view tree in code, ties it together with constraints and hands the parts to the
    // owner. An owner of another type still gets the root view back, but no members are filled in.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        auto root = ui::View::create<ZOVView>();
        auto top = ui::View::create<ZOVView>();
        auto strip = ui::View::create<ZOVContainerView>();
        auto right = ui::View::create<ZOVView>();
        auto main = ui::View::create<ZOVView>();
        auto bottom = ui::View::create<ZOVView>();
        auto shadow = ui::View::create<ZOVImageView>();
        auto flow = std::make_shared<ui::CollectionViewFlowLayout>();
        auto collection = ui::View::create<ZOVCollectionView>();
        collection->setCollectionViewLayout(flow);
        // The shadow is added last and therefore lies above the main area, over the upper edge of
        // the cards.
        for (const std::shared_ptr<ui::View>& view :
             {std::shared_ptr<ui::View>(top), std::shared_ptr<ui::View>(main), std::shared_ptr<ui::View>(bottom),
              std::shared_ptr<ui::View>(shadow)}) {
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            root->addSubview(view);
        }
        // Strip and top-right area sit inside the top bar, so removing the bar takes both away
        // with it.
        for (const std::shared_ptr<ui::View>& view :
             {std::shared_ptr<ui::View>(strip), std::shared_ptr<ui::View>(right)}) {
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            top->addSubview(view);
        }
        collection->setTranslatesAutoresizingMaskIntoConstraints(false);
        main->addSubview(collection);
        // Lets touches pass through the shadow to the card beneath it.
        shadow->setUserInteractionEnabled(false);
        main->setClipsToBounds(true);
        // The add menu's shadow stands above the bar that holds it; a page without adding hides the bar (alpha 0).
        bottom->setClipsToBounds(false);

        const auto& safe = root->safeAreaLayoutGuide();
        // This and the other named constraints are kept in variables because the page later
        // switches them off or changes their constants.
        auto topHeight = top->heightAnchor().constraintEqualToConstant(kTopContainerHeight);
        auto rightWidth = right->widthAnchor().constraintEqualToConstant(kTopContainerRightWidth);
        // The strip keeps as far from the leading edge as the top-right area is wide, so that it stays centred.
        auto stripLeading =
            strip->leadingAnchor().constraintEqualToAnchor(top->leadingAnchor(), kTopContainerRightWidth);
        auto bottomHeight = bottom->heightAnchor().constraintEqualToConstant(kBottomContainerHeight);
        // Several edges have a firm constraint and a loose twin. Example: when the top-right area
        // is removed, its constraints go too, and the loose trailing one stretches the strip to
        // the bar's end. When the firm height of 60 is deactivated, the loose height of 0 folds
        // the bar. Dropping a twin would leave that edge undefined in the reduced layout.
        ui::LayoutConstraint::activateConstraints({
            top->topAnchor().constraintEqualToAnchor(safe->topAnchor()),
            top->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
            root->trailingAnchor().constraintEqualToAnchor(top->trailingAnchor()),
            topHeight,
            loose(top->heightAnchor().constraintEqualToConstant(0)),
            strip->topAnchor().constraintEqualToAnchor(top->topAnchor()),
            top->bottomAnchor().constraintEqualToAnchor(strip->bottomAnchor()),
            stripLeading,
            loose(strip->leadingAnchor().constraintEqualToAnchor(top->leadingAnchor())),
            right->leadingAnchor().constraintEqualToAnchor(strip->trailingAnchor()),
            loose(top->trailingAnchor().constraintEqualToAnchor(strip->trailingAnchor())),
            right->topAnchor().constraintEqualToAnchor(top->topAnchor()),
            top->bottomAnchor().constraintEqualToAnchor(right->bottomAnchor()),
            top->trailingAnchor().constraintEqualToAnchor(right->trailingAnchor()),
            rightWidth,
            main->topAnchor().constraintEqualToAnchor(top->bottomAnchor()),
            loose(main->topAnchor().constraintEqualToAnchor(safe->topAnchor())),
            main->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
            root->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor()),
            bottom->topAnchor().constraintEqualToAnchor(main->bottomAnchor()),
            loose(safe->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor())),
            bottom->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
            root->trailingAnchor().constraintEqualToAnchor(bottom->trailingAnchor()),
            safe->bottomAnchor().constraintEqualToAnchor(bottom->bottomAnchor()),
            bottomHeight,
            loose(bottom->heightAnchor().constraintEqualToConstant(0)),
            collection->topAnchor().constraintEqualToAnchor(main->topAnchor()),
            collection->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor()),
            main->trailingAnchor().constraintEqualToAnchor(collection->trailingAnchor()),
            main->bottomAnchor().constraintEqualToAnchor(collection->bottomAnchor()),
            shadow->topAnchor().constraintEqualToAnchor(top->bottomAnchor()),
            loose(shadow->topAnchor().constraintEqualToAnchor(safe->topAnchor())),
            shadow->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
            root->trailingAnchor().constraintEqualToAnchor(shadow->trailingAnchor()),
            shadow->heightAnchor().constraintEqualToConstant(kShadowStripHeight),
        });
        // The members set here are what the rest of the page works with; before the nib is built
        // the page has no collection to register cells on or to scroll.
        if (auto page = std::dynamic_pointer_cast<CustomerProfileViewController>(owner)) {
            page->m_mainCollectionView = collection;
            page->m_mainCollectionViewFlowLayout = flow;
            page->m_topContainerView = top;
            page->m_topContainerRightView = right;
            page->m_bottomContainerView = bottom;
            page->m_mainContainerView = main;
            page->m_topSectionsContainerView = strip;
            page->m_topShadowImageView = shadow;
            page->m_topContainerViewHeightConstraint = topHeight;
            page->m_topContainerRightViewWidthConstraint = rightWidth;
            page->m_topSectionsLeadingConstraint = stripLeading;
            page->m_bottomContainerViewHeightConstraint = bottomHeight;
        }
        return {root};
    }
};

void CustomerProfileViewController::registerNib() {
    // The static flag makes the registration run once, however often this is called.
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &CustomerProfileViewControllerNib::build);
        return true;
    }();
    (void)registered;
}

namespace {
// The comma expression calls registerNib during start-up and yields true, so the nib is known
// before a page asks for it.
[[maybe_unused]] const bool kCustomerProfileViewControllerNibRegistered =
    (CustomerProfileViewController::registerNib(), true);
}  // namespace

std::shared_ptr<ns::Bundle> CustomerProfileViewController::getBundle() { return ZOVNibFactory::mainBundle(); }

CustomerProfileViewController::CustomerProfileViewController() = default;
CustomerProfileViewController::~CustomerProfileViewController() = default;

std::shared_ptr<CustomerProfileViewController> CustomerProfileViewController::pageSelf() {
    // Needs a page already held by a shared pointer, so it cannot be used in the constructor.
    return std::static_pointer_cast<CustomerProfileViewController>(shared_from_this());
}

// ---- Sections ----

void CustomerProfileViewController::postInit() {
    ZOVCustomerViewController::postInit();
    // The setting is read once here. Which controls, cell sizes and scroll direction the page gets
    // follows from this flag, so it has to be set before viewDidLoad.
    m_useTopSegments = !AppSettings::useDetailSections();
    m_selectedSection = 0;
}

std::string CustomerProfileViewController::textOfSectionIdentifier(const ns::Value& identifier) {
    // This text is the key for captions and part of the cell identifier, so two identifiers with
    // the same text share both.
    if (identifier.isNil()) return {};
    return identifier.stringValue();
}

void CustomerProfileViewController::applySectionIdentifier(const ns::Value& identifier,
                                                           const std::optional<std::string>& key) {
    // Null identifiers are refused; others are appended, and call order is display order. Adding
    // the same identifier twice gives two sections with one common caption.
    if (identifier.isNull()) return;
    m_sectionsArray.push_back(identifier);
    applyTranslationKey(key, identifier);
}

void CustomerProfileViewController::applySectionsArray(const ns::Array& identifiers,
                                                       const std::vector<std::string>& keys) {
    // Replaces sections and captions together. With three identifiers and two keys, the third
    // section has no key and shows its own text; surplus keys are ignored.
    m_sectionsArray = identifiers;
    m_translationKeys.clear();
    for (std::size_t i = 0; i < identifiers.size() && i < keys.size(); ++i)
        applyTranslationKey(keys[i], identifiers[i]);
}

void CustomerProfileViewController::applyTranslationKey(const std::optional<std::string>& key,
                                                        const ns::Value& identifier) {
    if (identifier.isNull()) return;
    const std::string text = textOfSectionIdentifier(identifier);
    // Passing no key removes an earlier one, which brings back the identifier's own text as the
    // caption.
    if (key)
        m_translationKeys[text] = *key;
    else
        m_translationKeys.erase(text);
}

std::optional<std::string> CustomerProfileViewController::getTranslationKeyForSectionIdentifier(
    const ns::Value& identifier) const {
    if (identifier.isNull()) return std::nullopt;
    const std::string text = textOfSectionIdentifier(identifier);
    if (auto found = m_translationKeys.find(text); found != m_translationKeys.end()) return found->second;
    // Without a stored key the identifier's text serves as the key, so a section with an
    // identifier still has something to show.
    return text;
}

std::optional<std::vector<std::string>> CustomerProfileViewController::getTranslationKeysArray() const {
    if (m_sectionsArray.empty()) return std::nullopt;
    std::vector<std::string> keys;
    // One entry per section in the same order, since the strip matches captions to segments by
    // position. A missing caption becomes an empty string and does not shift the rest.
    for (const ns::Value& identifier : m_sectionsArray)
        keys.push_back(getTranslationKeyForSectionIdentifier(identifier).value_or(std::string()));
    return keys;
}

ns::Value CustomerProfileViewController::getSectionIdentifierForSection(std::uint64_t index) const {
    // Gives a null value for kNotFound and for an index past the end, so callers can pass the
    // selection without checking it first.
    if (index == kNotFound || index >= m_sectionsArray.size()) return ns::Value();
    return m_sectionsArray[index];
}

std::optional<std::string> CustomerProfileViewController::getCellIdentifierForSection(std::uint64_t index) const {
    if (index == kNotFound) return std::nullopt;
    const ns::Value identifier = getSectionIdentifierForSection(index);
    // Each section's cell identifier comes from its own identifier, so a card is reused for the
    // same kind of section. An index without an identifier uses its number in its place.
    return std::string(kCellIdentifierPrefix) +
           (identifier.isNull() ? std::to_string(index) : textOfSectionIdentifier(identifier));
}

void CustomerProfileViewController::registerCellNib(const std::string& nibName, std::uint64_t index) {
    const std::optional<std::string> identifier = getCellIdentifierForSection(index);
    auto collection = mainCollectionView();
    // Without the collection nothing is registered, so this has effect only after the view has
    // been built.
    if (!identifier || !collection) return;
    // The nib name is settled once at registration and copied into the factory below, which
    // outlives this call.
    const std::string nib = availableCardNib(nibName);
    collection->registerCell(*identifier, [nib]() -> std::shared_ptr<ui::CollectionViewCell> {
        // If the chosen nib yields no cell, the base card is created in its place.
        if (auto cell = ZOVCollectionViewCell::newFromXibName<ZOVCollectionViewCell>(nib)) return cell;
        return ZOVCollectionViewCell::newFromXibName<CustomerProfileCollectionViewCell>(
            CustomerProfileCollectionViewCell::kNibName);
    });
}

void CustomerProfileViewController::registerCellForSection(std::uint64_t index) {
    registerCellNib(CustomerProfileCollectionViewCell::kNibName, index);
}

// ---- Hooks with a base answer ----

bool CustomerProfileViewController::isTopContainerRightViewEnabledForSection(std::uint64_t index) {
    return isEditActionEnabledForSection(index) || isAddActionEnabledForSection(index);
}

bool CustomerProfileViewController::shouldLoadAddButton() {
    // kNotFound asks whether adding is possible in general and not for one section. An override of
    // isAddActionEnabledForSection has to answer for that index as well, and the edit hook works
    // the same way.
    return m_useTopSegments && isAddActionEnabledForSection(kNotFound);
}

bool CustomerProfileViewController::shouldLoadEditButton() {
    return m_useTopSegments && isEditActionEnabledForSection(kNotFound);
}

// ---- Selection ----

bool CustomerProfileViewController::isHorizontal() const {
    auto flow = mainCollectionViewFlowLayout();
    // Read from the layout and not from m_useTopSegments, so the answer reflects the direction
    // that loadSections has really set.
    return flow && flow->scrollDirection() == ui::CollectionViewScrollDirection::Horizontal;
}

bool CustomerProfileViewController::isMainCollection(const ui::CollectionView& collectionView) const {
    // Compares addresses, because the data source and delegate methods receive whichever
    // collection is calling.
    auto main = mainCollectionView();
    return main && main.get() == &collectionView;
}

void CustomerProfileViewController::scrollToSelectedSectionLater(bool reloadWhenVertical) {
    // Held weakly, so a waiting task neither keeps a closed page alive nor touches one that is
    // gone.
    std::weak_ptr<CustomerProfileViewController> weak = pageSelf();
    ns::dispatchAsync(ns::mainQueue(), [weak, reloadWhenVertical] {
        auto self = weak.lock();
        if (!self) return;
        auto collection = self->mainCollectionView();
        // Read when the task runs and not when it was queued. After two quick changes, from 0 to 1
        // and then to 2, both tasks go to section 2.
        const std::uint64_t index = self->m_selectedSection;
        if (!collection || index == kNotFound || index >= self->m_sectionsArray.size()) return;
        if (self->isHorizontal()) {
            // The collection's own counts are checked, as it may not yet know a section that is
            // already in m_sectionsArray.
            if (collection->numberOfSections() > static_cast<long>(index) &&
                collection->numberOfItemsInSection(static_cast<long>(index)) > 0)
                collection->scrollToItemAtIndexPath(ns::IndexPath::forRow(0, static_cast<std::int64_t>(index)),
                                                    ui::CollectionViewScrollPosition::None, false);
        } else if (reloadWhenVertical) {
            // In the stacked mode the open section is the one that reports an item, so a reload is
            // what closes the old section and opens the new one.
            collection->reloadData();
        }
    });
}

void CustomerProfileViewController::applySelectedSection(std::uint64_t index, bool selectItem) {
    // Stored first, because the hooks and deferred tasks below read it.
    m_selectedSection = index;
    auto collection = mainCollectionView();
    if (selectItem) {
        // Without visible cells there is nothing on screen to move, so no task is queued. The
        // selection is kept all the same.
        if (index != kNotFound && collection && !collection->visibleCells().empty() && index < m_sectionsArray.size())
            scrollToSelectedSectionLater(true);
    } else if (m_useTopSegments && m_topSectionsScrollView) {
        // This branch serves swipes, where the collection has already moved and the strip must
        // follow. Tapped segments take the other branch, so the two do not keep moving each other.
        m_topSectionsScrollView->selectSegmentAtIndex(static_cast<std::int64_t>(index));
    }
    applyActionsVisibilityForSection(index);
    if (m_addMenuView) m_addMenuView->checkAndCloseMenu();
}

void CustomerProfileViewController::applyActionsVisibilityForSection(std::uint64_t index) {
    // In the stacked mode each header carries its own button, so there are no shared buttons to
    // show or hide.
    if (!m_useTopSegments) return;
    if (GlobalMethods::isIphoneDevice()) {
        if (m_addMenuView) m_addMenuView->setAlpha(isAddActionEnabledForSection(index) ? 1 : 0);
        if (m_editButton) m_editButton->setAlpha(isEditActionEnabledForSection(index) ? 1 : 0);
        // The menu shares its parent with the sections and the edit button, and has to stay above
        // them to be seen and tapped.
        if (m_addMenuView)
            if (auto host = m_addMenuView->superview()) host->bringSubviewToFront(m_addMenuView.get());
        return;
    }
    std::weak_ptr<CustomerProfileViewController> weak = pageSelf();
    // Unlike the scroll task, this one keeps the index it was queued with. Tasks on the main queue
    // run in order, so the last selection also has the last word on what is visible.
    ns::dispatchAsync(ns::mainQueue(), [weak, index] {
        auto self = weak.lock();
        if (!self) return;
        if (auto right = self->topContainerRightView())
            right->setAlpha(self->isTopContainerRightViewEnabledForSection(index) ? 1 : 0);
        auto bottom = self->bottomContainerView();
        // A page that removed its bottom bar has nothing to adjust here.
        if (!bottom || !bottom->superview()) return;
        const bool add = self->isAddActionEnabledForSection(index);
        const auto& height = self->m_bottomContainerViewHeightConstraint;
        // Acts only on a real change. Going from a section with adding to one without folds the
        // 60-point bar, so the cards become 60 points taller. The collection takes its new frame
        // first, and the invalidated layout then asks for item sizes again.
        if (height && height->isActive() != add) {
            height->setActive(add);
            if (auto collection = self->mainCollectionView()) collection->layoutIfNeeded();
            if (auto flow = self->mainCollectionViewFlowLayout()) flow->invalidateLayout();
        }
        bottom->setAlpha(add ? 1 : 0);
    });
}

void CustomerProfileViewController::resetSelectedSectionToZero() {
    // Nothing to do when section 0 is already selected, which also avoids a needless scroll.
    if (m_selectedSection == 0) return;
    applySelectedSection(0);
    // The strip is set separately, since applySelectedSection moves it only when called with
    // selectItem false.
    if (m_topSectionsScrollView) m_topSectionsScrollView->selectSegmentAtIndex(0);
}

// ---- Refresh ----

void CustomerProfileViewController::setShouldRefreshData(bool refresh) {
    m_shouldRefreshData = refresh;
    // While the page is off screen only the flag is kept; viewDidAppear hands it back here, and
    // the refresh happens then.
    if (!refresh || !(isViewControllerVisible() || preparingViewControllerVisible())) return;
    // Cards on screen are marked one by one, because refreshData clears the page's flag before the
    // reload and the flag alone would no longer make them load.
    if (auto collection = mainCollectionView())
        for (const auto& cell : collection->visibleCells())
            if (auto card = std::dynamic_pointer_cast<CustomerProfileCollectionViewCell>(cell))
                card->setShouldRefreshCellData(true);
    refreshData();
}

void CustomerProfileViewController::refreshData() {
    // Cleared before the reload, so the request counts as served and does not start again on the
    // next appearance.
    m_shouldRefreshData = false;
    if (auto collection = mainCollectionView()) collection->reloadData();
}

void CustomerProfileViewController::setIsSameCustomer(bool same) {
    ZOVCustomerViewController::setIsSameCustomer(same);
    // Another customer starts at the first section; the same customer keeps the place the user had
    // reached.
    if (!same) resetSelectedSectionToZero();
    // A refresh that is already pending is left alone. Without this check, setting the same
    // customer again would pass false and cancel it.
    if (!m_shouldRefreshData) setShouldRefreshData(!same);
}

void CustomerProfileViewController::setSelectedClub(const std::optional<std::string>& clubCode) {
    const std::optional<std::string> previous = m_selectedClub;
    m_selectedClub = clubCode;
    // Without a customer the club is stored and nothing else happens. Setting the same known club
    // again does nothing, while an unset previous club always counts as a change.
    if (!customer() || (previous && previous == clubCode)) return;
    didCustomerSelectedClubChanged();
    // Only pages that asked for it reload on a change of club, and a pending refresh is not
    // requested twice.
    if (m_refreshOnClubChanges && !m_shouldRefreshData) setShouldRefreshData(true);
}

void CustomerProfileViewController::didCustomerSelectedClubChanged(const std::optional<std::string>& clubCode) {
    setSelectedClub(clubCode);
}

void CustomerProfileViewController::didCustomerSynchroTableDbupddateChanged() { setShouldRefreshData(true); }

void CustomerProfileViewController::checkAndLoadDetailsForCell(
    const std::shared_ptr<CustomerProfileCollectionViewCell>& cell) {
    if (!cell) return;
    // Page and card are both held weakly, since either may be gone before the task runs.
    std::weak_ptr<CustomerProfileViewController> weak = pageSelf();
    std::weak_ptr<CustomerProfileCollectionViewCell> weakCell = cell;
    ns::dispatchAsync(ns::mainQueue(), [weak, weakCell] {
        auto self = weak.lock();
        auto card = weakCell.lock();
        auto collection = self ? self->mainCollectionView() : nullptr;
        if (!card || !collection) return;
        bool onScreen = false;
        // The card may have been scrolled away in the meantime; if it is no longer among the
        // visible cells, nothing is refreshed.
        for (const auto& visible : collection->visibleCells()) onScreen = onScreen || visible == card;
        if (!onScreen) return;
        self->setShouldRefreshData(true);
        // The card is asked to load directly as well, and only while the page is showing. On a
        // hidden page the flag set above waits for the next appearance.
        if (self->isViewControllerVisible()) card->loadDetailsIfNeeded();
    });
}

// ---- Building ----

void CustomerProfileViewController::viewDidLoad() {
    ZOVCustomerViewController::viewDidLoad();
    // The bottom bar has height only on a tablet with segments. On a phone the add menu sits in
    // the main area.
    if (m_bottomContainerViewHeightConstraint)
        m_bottomContainerViewHeightConstraint->setActive(m_useTopSegments && !GlobalMethods::isIphoneDevice());
    if (auto shadow = topShadowImageView()) shadow->setAlpha(m_useTopSegments ? 1 : 0);
    if (GlobalMethods::isIphoneDevice()) disableTopContainerRightView();
    // The sections come before the buttons: this call also settles the scroll direction and
    // registers the cells.
    loadSections();
    loadEditButton();
    loadAddButton();
    if (auto collection = mainCollectionView()) {
        // Connected last, so the collection starts asking for cards once every section has its
        // cell registered.
        collection->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(pageSelf()));
        collection->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(pageSelf()));
    }
}

void CustomerProfileViewController::loadSections() {
    // Runs even without a collection, so that the selection and the action buttons agree from the
    // start.
    applySelectedSection(m_selectedSection);
    auto collection = mainCollectionView();
    auto flow = mainCollectionViewFlowLayout();
    if (!collection || !flow) return;
    const ui::Rect frame = collection->frame();
    if (m_useTopSegments) {
        flow->setHeaderReferenceSize({0, 0});
        flow->setScrollDirection(ui::CollectionViewScrollDirection::Horizontal);
        // Called for its effect: the first call builds the strip and puts it in the top bar.
        topSectionsScrollView();
        collection->setPagingEnabled(true);
    } else {
        flow->setHeaderReferenceSize({frame.size.width, kHeaderHeight});
        flow->setScrollDirection(ui::CollectionViewScrollDirection::Vertical);
        // Without segments the top bar has no use. Its weak zero height takes over and the main
        // area moves up to the safe area.
        if (m_topContainerViewHeightConstraint) m_topContainerViewHeightConstraint->setActive(false);
        collection->registerSupplementaryView(
            ui::kCollectionElementKindSectionHeader, kHeaderReusableViewIdentifier,
            [] { return ZOVCollectionReusableView::newFromXib<CustomerProfileHeaderReusableView>(); });
        collection->setPagingEnabled(false);
    }
    // A starting value taken from the frame at load time. sizeForItemAtIndexPath gives the real
    // size later and falls back on this one when the frame is empty.
    flow->setItemSize(frame.size);
    // With no gaps, each card fills exactly one page width, which applySectionFromContentOffset
    // relies on to turn an offset into a section.
    flow->setMinimumLineSpacing(0);
    flow->setMinimumInteritemSpacing(0);
    for (std::uint64_t index = 0; index < m_sectionsArray.size(); ++index) registerCellForSection(index);
}

std::shared_ptr<SegmentedButtonsScrollView> CustomerProfileViewController::topSectionsScrollView() {
    // Built on first use. While there are no sections nothing is stored, so a later call can still
    // build the strip.
    if (m_topSectionsScrollView || m_sectionsArray.empty()) return m_topSectionsScrollView;
    auto strip = SegmentedButtonsScrollView::newFromXib();
    auto row = strip ? strip->segmentedButtonsView() : nullptr;
    if (!row) return nullptr;
    // Stored before the delegate is set, because the tap handler recognises its strip through this
    // member.
    m_topSectionsScrollView = strip;
    row->setDelegate(std::static_pointer_cast<SegmentedButtonsViewDelegate>(pageSelf()));
    if (GlobalMethods::isIphoneDevice())
        row->setEnableSegmentsAutoResize(true);
    else
        row->setSegmentWidth(kTabletSegmentWidth);
    // With no section selected, the strip starts at the first segment.
    row->setDefaultSegment(m_selectedSection == kNotFound ? 0 : m_selectedSection);
    row->setSegments(m_sectionsArray.size());
    row->applyTranslationKeyArray(getTranslationKeysArray().value_or(std::vector<std::string>{}));
    if (auto container = topSectionsContainerView()) {
        UIViewConstraints::addSubview(container, strip,
                                      ns::Value{{"top", 0}, {"leading", 0}, {"trailing", 0}, {"bottom", 0}});
        // The content size is worked out again once the strip sits in its container with its
        // captions.
        strip->refreshScrollViewContentSize();
    }
    return m_topSectionsScrollView;
}

void CustomerProfileViewController::loadEditButton() {
    // Does nothing when the button exists, so a repeated call adds no second one.
    if (m_editButton || !shouldLoadEditButton()) return;
    auto button = ui::View::create<ZOVButton>();
    button->setTitle("", ui::ControlStateNormal);
    button->applyTheme(0, pageSelf());
    button->applyThemeImageName(kEditButtonImage, kImageGroupGlobal, kEditTintColor, ui::ControlStateNormal, true,
                                kEditTintColor, kColorCategoryFont);
    // The page owns the button and the button owns this action. A strong pointer to the page in it
    // would keep both alive for ever.
    std::weak_ptr<CustomerProfileViewController> weak = pageSelf();
    std::weak_ptr<ZOVButton> weakButton = button;
    button->addTarget(
        pageSelf(),
        [weak, weakButton](ui::Control&, ui::Event*) {
            if (auto self = weak.lock()) self->didEditButtonTapped(weakButton.lock());
        },
        ui::ControlEventTouchUpInside);
    m_editButton = button;
    if (!GlobalMethods::isIphoneDevice()) {
        if (auto right = topContainerRightView()) {
            // On a tablet the button fills the whole top-right area, whose alpha then shows or
            // hides it along with the section.
            UIViewConstraints::addSubview(right, button,
                                          ns::Value{{"top", 0}, {"leading", 0}, {"trailing", 0}, {"bottom", 0}});
            UIViewTheme::applyLayerTheme(button, kTabletEditLayerTheme);
            UIViewTheme::applyLayerTheme(button, kTabletEditLayerTheme2);
        }
        return;
    }
    // On a phone the button floats over the cards in the lower trailing corner, as the top-right
    // area has been removed there.
    if (auto main = mainContainerView()) {
        UIViewConstraints::addSubview(main, button,
                                      ns::Value{{"trailing", kPhoneEditButtonMargin},
                                                {"bottom", kPhoneEditButtonMargin},
                                                {"height", kPhoneEditButtonSize},
                                                {"width", kPhoneEditButtonSize}});
        button->applyThemeBackgroundColor(kPhoneEditBackgroundTheme);
        UIViewTheme::applyLayerTheme(button, kPhoneEditLayerTheme);
    }
}

void CustomerProfileViewController::loadAddButton() {
    // One menu per page: the member is both the guard here and the mark that building succeeded.
    if (m_addMenuView || !shouldLoadAddButton()) return;
    std::shared_ptr<SlideMenuView> menu;
    if (GlobalMethods::isIphoneDevice()) {
        menu = SlideMenuView::newSlideMenuView(SlideMenuView::kPositionBottomRight, SlideMenuView::kTypeBurger);
        // Leaving without storing anything lets a later call try again.
        if (!menu) return;
        menu->addToView(mainContainerView());
        menu->setParentDataView(mainContainerView());
        menu->setAnimateActionButton(true);
    } else {
        menu = SlideMenuView::newSlideMenuView(SlideMenuView::kPositionBottom, SlideMenuView::kTypeAdd);
        if (!menu) return;
        // On a tablet the menu lives in the bottom bar, so folding or removing that bar also
        // affects the menu.
        menu->addToView(bottomContainerView());
        menu->setParentDataView(mainCollectionView());
    }
    // Stored before didLoadAddButton is called, because overrides fetch the menu through
    // addMenuView to change its entries.
    m_addMenuView = menu;
    menu->setDelegate(std::static_pointer_cast<SlideMenuDelegate>(pageSelf()));
    // One general entry as the default; a page with several kinds to add replaces it in
    // didLoadAddButton.
    menu->addMenuObjectWithId(ns::Value(kAddButtonActionIdentifier));
    didLoadAddButton();
}

void CustomerProfileViewController::disableTopContainerRightView() {
    // Removing the view drops the constraints tied to it, and with the leading constraint off as
    // well the strip spans the full bar.
    if (auto right = topContainerRightView()) right->removeFromSuperview();
    if (m_topSectionsLeadingConstraint) m_topSectionsLeadingConstraint->setActive(false);
}

void CustomerProfileViewController::disableTopContainerView() {
    // The main area loses its firm link to the bar, and its weak constraint attaches it to the top
    // of the safe area.
    if (auto top = topContainerView()) top->removeFromSuperview();
    if (auto shadow = topShadowImageView()) shadow->removeFromSuperview();
}

void CustomerProfileViewController::disableBottomContainerView() {
    // The main area then reaches down to the safe area through its weak constraint.
    // applyActionsVisibilityForSection notices the missing parent and leaves the bar alone.
    if (auto bottom = bottomContainerView()) bottom->removeFromSuperview();
}

// ---- Collection ----

long CustomerProfileViewController::numberOfSectionsInCollectionView(ui::CollectionView& collectionView) {
    if (!isMainCollection(collectionView)) return 1;
    return static_cast<long>(m_sectionsArray.size());
}

long CustomerProfileViewController::numberOfItemsInSection(ui::CollectionView& collectionView, long section) {
    if (!isMainCollection(collectionView)) return 0;
    // With segments each section is one page and has its card at all times, so neighbours can be
    // seen during a swipe.
    if (m_useTopSegments) return 1;
    // In the stacked mode closed sections report no item and show just their header. When nothing
    // is selected, no section is open.
    return static_cast<std::uint64_t>(section) == m_selectedSection ? 1 : 0;
}

std::shared_ptr<ui::CollectionViewCell> CustomerProfileViewController::cellForItemAtIndexPath(
    ui::CollectionView& collectionView, ns::IndexPath indexPath) {
    const auto section = static_cast<std::uint64_t>(indexPath.section);
    const std::optional<std::string> identifier = getCellIdentifierForSection(section);
    if (!identifier) return nullptr;
    auto cell = collectionView.dequeueReusableCell(*identifier, indexPath);
    if (auto card = std::dynamic_pointer_cast<CustomerProfileCollectionViewCell>(cell)) {
        // The card gets its page, mode, section, customer and club before prepareCell, so an
        // override of that hook sees a complete card. A dequeued card may come from earlier use,
        // so these are set every time.
        card->setContainerViewController(pageSelf());
        card->setUseTopSegments(m_useTopSegments);
        card->setSectionIdentifier(getSectionIdentifierForSection(section));
        card->setCustomer(customer());
        card->setSelectedClub(m_selectedClub);
        prepareCell(card, indexPath);
    }
    return cell;
}

std::shared_ptr<ui::CollectionReusableView> CustomerProfileViewController::viewForSupplementaryElementOfKind(
    ui::CollectionView& collectionView, const std::string& kind, ns::IndexPath indexPath) {
    // Headers belong to the stacked mode; their view is registered in loadSections for that mode
    // only.
    if (m_useTopSegments || kind != ui::kCollectionElementKindSectionHeader) return nullptr;
    auto view = collectionView.dequeueReusableSupplementaryView(kind, kHeaderReusableViewIdentifier, indexPath);
    auto header = std::dynamic_pointer_cast<CustomerProfileHeaderReusableView>(view);
    if (!header) return view;
    const auto section = static_cast<std::uint64_t>(indexPath.section);
    header->applyHeaderTitle(
        getTranslationKeyForSectionIdentifier(getSectionIdentifierForSection(section)).value_or(""));
    header->setDelegate(std::static_pointer_cast<CustomerProfileHeaderReusableViewDelegate>(pageSelf()));
    header->setSection(indexPath.section);
    header->setIsOpened(section == m_selectedSection);
    // When a section allows both adding and editing, adding wins, and a tap on the header's button
    // goes to didAddButtonTapped.
    header->setIsTypeAdd(isAddActionEnabledForSection(section));
    header->setIsAddEditActionEnabled(isAddActionEnabledForSection(section) || isEditActionEnabledForSection(section));
    return header;
}

std::optional<ui::Size> CustomerProfileViewController::sizeForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                              ui::CollectionViewLayout& layout,
                                                                              ns::IndexPath indexPath) {
    auto* flow = dynamic_cast<ui::CollectionViewFlowLayout*>(&layout);
    const ui::Size layoutSize = flow ? flow->itemSize() : ui::Size{0, 0};
    const ui::Rect frame = collectionView.frame();
    // Until the collection has a real size, the layout's stored size is used, since a zero or
    // negative one could not hold a card.
    if (!isMainCollection(collectionView) || frame.size.width <= 0 || frame.size.height <= 0) return layoutSize;
    if (isHorizontal()) return frame.size;
    if (static_cast<std::uint64_t>(indexPath.section) != m_selectedSection) return ui::Size{frame.size.width, 0};
    // The open card gets what the headers leave over. For example, with four sections, headers 50
    // high and a collection 700 high, it is 700 - 4 * 50 = 500 high.
    const double headers = (flow ? flow->headerReferenceSize().height : kHeaderHeight) * m_sectionsArray.size();
    // More headers than the collection's height leave the open section no room, never a negative one.
    return ui::Size{frame.size.width, std::max(0.0, frame.size.height - headers)};
}

std::optional<ui::EdgeInsets> CustomerProfileViewController::insetForSectionAtIndex(ui::CollectionView&,
                                                                                    ui::CollectionViewLayout&, long) {
    // Insets would make a section wider than the frame and put the pages out of step with the
    // offset.
    return ui::EdgeInsets{0, 0, 0, 0};
}

std::optional<ui::Size> CustomerProfileViewController::referenceSizeForHeaderInSection(
    ui::CollectionView& collectionView, ui::CollectionViewLayout& layout, long) {
    const ui::Rect frame = collectionView.frame();
    auto* flow = dynamic_cast<ui::CollectionViewFlowLayout*>(&layout);
    // A zero size means no header. This applies to sideways paging, to foreign collections and to
    // a collection without a size yet.
    if (!isMainCollection(collectionView) || frame.size.width <= 0 || frame.size.height <= 0 || isHorizontal() || !flow)
        return ui::Size{0, 0};
    return ui::Size{frame.size.width, flow->headerReferenceSize().height};
}

void CustomerProfileViewController::willDisplayCell(ui::CollectionView& collectionView, ui::CollectionViewCell& cell,
                                                    ns::IndexPath indexPath) {
    // With no section selected no card is loaded, because there is nothing to compare its index
    // with.
    if (!isMainCollection(collectionView) || m_selectedSection == kNotFound) return;
    auto* raw = dynamic_cast<CustomerProfileCollectionViewCell*>(&cell);
    if (!raw) return;
    auto card = std::static_pointer_cast<CustomerProfileCollectionViewCell>(raw->shared_from_this());
    // Either mark is enough to go on. A card that is up to date on a page without a pending
    // refresh is shown as it is, so scrolling back and forth does not load again.
    if (!card->shouldRefreshCellData() && !m_shouldRefreshData) return;
    // The indicator shows only on a card that is going to load but waits (another section's, or one whose size
    // is not final yet): one that is not marked would keep it for good, one that loads now would only flicker.
    const bool selected = static_cast<std::uint64_t>(indexPath.section) == m_selectedSection;
    // The cell can have its new bounds before its content view does. Loading in that state would
    // lay the details out for the old size.
    const bool sizeFinal = card->bounds().size == card->contentView()->bounds().size;
    if (card->shouldRefreshCellData() && !(selected && sizeFinal) && !ZOVProgressHUD::isVisible())
        ZOVProgressHUD::showWithStatus(kLoadingProgressKey, card);
    if (!selected) {
        // A neighbour coming into view during a swipe is remembered and not loaded yet; the user
        // may still let go and stay where they are.
        m_nextCell = card;
        return;
    }
    // The selected card is handled right here, so an earlier candidate is no longer waiting.
    m_nextCell.reset();
    if (sizeFinal) {
        card->loadDetailsIfNeeded();
        return;
    }
    std::weak_ptr<CustomerProfileCollectionViewCell> weak = card;
    // One turn of the main queue gives the content view time to take its size. The weak pointer
    // covers a card that goes away before then.
    ns::dispatchAsync(ns::mainQueue(), [weak] {
        if (auto later = weak.lock()) later->loadDetailsIfNeeded();
    });
}

void CustomerProfileViewController::didEndDisplayingCell(ui::CollectionView& collectionView,
                                                         ui::CollectionViewCell& cell, ns::IndexPath) {
    // If the waiting card itself is the one leaving, the swipe was abandoned and it is not loaded
    // now.
    if (!isMainCollection(collectionView) || !m_nextCell || m_nextCell.get() == &cell) return;
    if (!m_nextCell->shouldRefreshCellData()) return;
    auto next = m_nextCell;
    // Emptied before loading, so another end of display during the load does not start the same
    // card twice.
    m_nextCell.reset();
    next->loadDetailsIfNeeded();
}

void CustomerProfileViewController::applySectionFromContentOffset(ui::ScrollView& scrollView) {
    auto collection = mainCollectionView();
    // Ignores other scroll views, such as one inside a card, and the stacked mode, where the
    // offset says nothing about the section.
    if (!collection || collection.get() != &scrollView || !isHorizontal()) return;
    const double width = scrollView.frame().size.width;
    if (width <= 0 || m_sectionsArray.empty()) return;
    // Rounds down to the page on which the left edge lies. With a width of 768, an offset of 1536
    // gives 2 and 1500 gives 1; a pull past the start, such as -20, is raised to 0.
    const double page = std::floor(std::max(0.0, scrollView.contentOffset().x) / width);
    // Bouncing beyond the last page stays on the last section. The subtraction is sound because an
    // empty array has already returned above.
    const auto index = std::min<std::uint64_t>(static_cast<std::uint64_t>(page), m_sectionsArray.size() - 1);
    // Passing false moves the strip and leaves the collection alone, as it is already where the
    // user's finger took it.
    applySelectedSection(index, false);
}

void CustomerProfileViewController::scrollViewWillBeginDecelerating(ui::ScrollView& scrollView) {
    // An early estimate in mid-swipe. Going from page 0 to 1 at a width of 768, an offset of 400
    // still gives 0 here, and the call at the end of the movement sees 768 and gives 1.
    applySectionFromContentOffset(scrollView);
}

void CustomerProfileViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    applySectionFromContentOffset(scrollView);
}

// ---- Listeners ----

void CustomerProfileViewController::segmentedButtonsViewDidButtonTapped(SegmentedButtonsView& view,
                                                                        const std::shared_ptr<ZOVButton>&,
                                                                        std::uint64_t newSegment, std::uint64_t) {
    auto row = m_topSectionsScrollView ? m_topSectionsScrollView->segmentedButtonsView() : nullptr;
    // Reacts to its own strip only; before the strip exists, row is null and no tap matches.
    if (row.get() == &view) applySelectedSection(newSegment);
}

void CustomerProfileViewController::customerProfileHeaderReusableViewDidSelected(
    CustomerProfileHeaderReusableView& header) {
    // Tapping the open section's header changes nothing, so one section stays open and none can be
    // closed by itself.
    if (!header.isOpened()) applySelectedSection(static_cast<std::uint64_t>(header.section()));
}

void CustomerProfileViewController::customerProfileHeaderReusableViewDidButtonTapped(
    CustomerProfileHeaderReusableView& header, const std::shared_ptr<ZOVButton>& button) {
    const auto section = static_cast<std::uint64_t>(header.section());
    // The button on a closed section first opens it. The next check reads m_selectedSection again,
    // so the action runs only if the section really became the selected one.
    if (section != m_selectedSection) customerProfileHeaderReusableViewDidSelected(header);
    if (!header.isAddEditActionEnabled() || section != m_selectedSection) return;
    if (header.isTypeAdd())
        didAddButtonTapped(button);
    else
        didEditButtonTapped(button);
}

void CustomerProfileViewController::slideMenuViewDidSelectMenuObject(SlideMenuView&,
                                                                     const ModelDataPickerObject::Ptr& entry) {
    // The chosen entry travels as the sender, which is how an override learns what kind of thing
    // to add.
    didAddButtonTapped(entry);
}

// ---- Appearance and rotation ----

void CustomerProfileViewController::viewWillAppear(bool animated) {
    ZOVCustomerViewController::viewWillAppear(animated);
    // A menu left open when the page was last seen is closed before it shows again.
    if (m_addMenuView) m_addMenuView->checkAndCloseMenu();
}

void CustomerProfileViewController::viewDidAppear(bool animated) {
    ZOVCustomerViewController::viewDidAppear(animated);
    // Passes the stored flag through the setter again: a refresh put off while the page was hidden
    // is carried out now, and false changes nothing.
    setShouldRefreshData(m_shouldRefreshData);
}

void CustomerProfileViewController::viewWillAnimateToOrientation(ui::DeviceOrientation to,
                                                                 ui::TransitionCoordinator& context) {
    ZOVCustomerViewController::viewWillAnimateToOrientation(to, context);
    // A hidden page does not touch its layout during the rotation. The flag leaves the work to the
    // next viewDidLayoutSubviews.
    if (!isViewControllerVisible()) {
        m_shouldInvalidateLayout = true;
        return;
    }
    if (auto flow = mainCollectionViewFlowLayout()) flow->invalidateLayout();
    // Selecting the same section again brings its card back into place, because page offsets
    // depend on the width. Section 2 starts at 1536 when a page is 768 wide, but at 2048 when it
    // is 1024 wide.
    applySelectedSection(m_selectedSection);
}

void CustomerProfileViewController::viewDidLayoutSubviews() {
    ZOVCustomerViewController::viewDidLayoutSubviews();
    // This method runs on many layout passes, and the work below is meant for the first one after
    // a rotation that the page missed.
    if (!m_shouldInvalidateLayout) return;
    if (auto collection = mainCollectionView()) collection->layoutIfNeeded();
    if (auto flow = mainCollectionViewFlowLayout()) flow->invalidateLayout();
    // Cleared before the task is queued, so further layout passes do not queue the scroll again.
    m_shouldInvalidateLayout = false;
    std::weak_ptr<CustomerProfileViewController> weak = pageSelf();
    // The scroll waits until the new layout is in force; done at once, it could aim at offsets for
    // the old width.
    ns::dispatchAsync(ns::mainQueue(), [weak] {
        auto self = weak.lock();
        auto collection = self ? self->mainCollectionView() : nullptr;
        // The selection and the sections may have changed since the task was queued, so both are
        // checked again before scrolling.
        if (!collection || self->m_selectedSection == kNotFound || collection->visibleCells().empty() ||
            self->m_selectedSection >= self->m_sectionsArray.size())
            return;
        collection->scrollToItemAtIndexPath(
            ns::IndexPath::forRow(0, static_cast<std::int64_t>(self->m_selectedSection)),
            ui::CollectionViewScrollPosition::None, false);
    });
}

void CustomerProfileViewController::applySkin() {
    ZOVCustomerViewController::applySkin();
    // The shadow's look comes from the theme, so it is applied again with each skin pass.
    if (auto shadow = topShadowImageView())
        shadow->applyThemeBackgroundColorWithImageName(kSectionTopShadowImage, AppImageGroups::kCustomer);
}

const ns::Class& CustomerProfileViewController::staticClass() {
    // A function-local static: it is created once on first use, and the parent's class is
    // requested first as its argument.
    static const ZOVScreenClass<CustomerProfileViewController> cls("CustomerProfileViewController",
                                                                   &ZOVCustomerViewController::staticClass());
    return cls;
}
const ns::Class& CustomerProfileViewController::objectClass() const { return staticClass(); }

namespace {
// Forces that first use while the program starts, so the class object is there before the page is
// asked for.
[[maybe_unused]] const ns::Class& kCustomerProfileViewControllerRegistered =
    CustomerProfileViewController::staticClass();
}  // namespace
