/*
 * Fills a customer page with one section per visible document module and lets the user start
 * documents from an add menu and narrow the cards by item type. postInit turns menu sub-items into
 * numbered sections, and those same numbers later tell cards, menu entries and the exchange
 * section apart. The chosen type lives in m_selectedItemTypeCode: prepareCell hands it to new
 * cards and registers them with the filter button for later changes. The base class drives
 * selection, refresh and layout, so its postInit and viewDidLoad must run before the code here.
 */
#include "customers/profile/CustomerProfileTransactionsViewController.h"

#include "Filter/FilterButton.h"
#include "GeneralClasses/GlobalMethods.h"
#include "Menu/MenuItem.h"
#include "Menu/MenuPropertyList.h"
#include "Menu/MenuScreenClass.h"
#include "SlideMenu/SlideMenuView.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ViewClasses/SegmentedButtonsScrollView.h"
#include "ViewClasses/SegmentedButtonsView.h"
#include "ZOVClasses/ZOVView.h"
#include "customers/CustomerHelpers.h"
#include "customers/edit/CustomerDocumentScreenInterface.h"
#include "customers/profile/CustomerProfileTransactionsCollectionViewCell.h"
#include "records/CustomerModules.h"
#include "shell/AppSettings.h"
#include "ui/Application.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"

namespace {

using Card = CustomerProfileTransactionsCollectionViewCell;

// The item-type section of the filter screen.
constexpr std::uint64_t kItemTypeFilterSection = 1;
constexpr const char* kFilterBackground = "navigationBarBackgroundColor";
// In the retail edition only the third section (the exchanges) adds documents.
constexpr std::uint64_t kRetailAddSection = 2;

// Positions without an interface counterpart, such as a tablet lying flat, become Unknown, which
// changeTopContainerPositionForOrientation treats like portrait.
ui::InterfaceOrientation interfaceOrientationOf(ui::DeviceOrientation orientation) {
    switch (orientation) {
        case ui::DeviceOrientation::Portrait:
            return ui::InterfaceOrientation::Portrait;
        case ui::DeviceOrientation::PortraitUpsideDown:
            return ui::InterfaceOrientation::PortraitUpsideDown;
        // The interface turns the other way from the device.
        case ui::DeviceOrientation::LandscapeLeft:
            return ui::InterfaceOrientation::LandscapeRight;
        case ui::DeviceOrientation::LandscapeRight:
            return ui::InterfaceOrientation::LandscapeLeft;
        default:
            return ui::InterfaceOrientation::Unknown;
    }
}

}  // namespace

// ---- Sections ----

void CustomerProfileTransactionsViewController::postInit() {
    // The base goes first: it fixes the segment mode and sets the selection to section 0, which
    // the sections appended below then fill.
    CustomerProfileViewController::postInit();
    for (const auto& item : MenuPropertyList::pageMenuItemsArrayForIdentifier(kPageMenuIdentifier)) {
        if (!item || item->menuIdentifier() != kMenuIdentifier) continue;
        if (const auto& subItems = item->subMenuItemsArray())
            for (const auto& sub : *subItems) {
                if (!sub) continue;
                // An empty module identifier is looked up as "none" and not as an empty string. A
                // sub-item without a number, or whose module is not visible, adds no section.
                const std::optional<std::uint64_t> number = CustomerModules::getModuleKeyForIdentifier(
                    sub->moduleIdentifier().empty() ? std::nullopt
                                                    : std::optional<std::string>(sub->moduleIdentifier()));
                if (!number || !CustomerModules::isVisibleSubModule(number)) continue;
                // The module number itself becomes the section identifier, so sections can later
                // be compared with codes such as Card::kExchanges. Menu order becomes section
                // order.
                applySectionIdentifier(ns::Value(static_cast<long long>(*number)), sub->menuLabel());
            }
        break;  // the first match only
    }
}

void CustomerProfileTransactionsViewController::viewDidLoad() {
    CustomerProfileViewController::viewDidLoad();
    // Comes after the base, which has set up the sections and, on a phone, removed the top-right
    // area by now.
    loadFilterView();
}

void CustomerProfileTransactionsViewController::applySkin() {
    CustomerProfileViewController::applySkin();
    // The filter's title is drawn for a coloured header: its area takes the bar's colour.
    if (m_filterButton)
        if (auto area = topContainerRightView()) {
            UIViewTheme::applyThemeBackgroundColorName(area, kFilterBackground);
            UIViewTheme::applyLayerTheme(area, customerhelpers::kRoundedLayerTheme);
        }
}

void CustomerProfileTransactionsViewController::registerCellForSection(std::uint64_t index) {
    registerCellNib(Card::kNibName, index);
}

// ---- Actions ----

bool CustomerProfileTransactionsViewController::isAddActionEnabledForSection(std::uint64_t index) {
    // Outside the retail edition the index plays no part, so even kNotFound gets true. In the
    // retail edition kNotFound gets false, so the answer for "no particular section" cannot decide
    // there whether the add menu is built.
    if (!AppSettings::isRetailProduct()) return true;
    return index == kRetailAddSection;
}

bool CustomerProfileTransactionsViewController::isTopContainerRightViewEnabledForSection(std::uint64_t) {
    // Goes by the current selection and not by the index passed in. A selection without an
    // identifier is a null value, which differs from the exchange number, so the area stays
    // enabled.
    return getSectionIdentifierForSection(selectedSection()) != ns::Value(static_cast<long long>(Card::kExchanges));
}

void CustomerProfileTransactionsViewController::didLoadAddButton() {
    CustomerProfileViewController::didLoadAddButton();
    const auto& menu = addMenuView();
    if (!menu) return;
    // The base has put a single general add entry into the menu; it has to go before the document
    // kinds take its place.
    menu->removeAllMenuObjects();
    std::optional<CustomerModules::PickerObjects> entries = CustomerModules::getTransactionPickerObjectsArray();
    if (!entries || entries->empty()) return;
    if (openedFromAgendaOrCampaign() || AppSettings::isRetailProduct()) {
        CustomerModules::PickerObjects kept;
        // An entry without a codeid never equals the exchange code and is dropped along with the
        // other kinds.
        for (const auto& entry : *entries)
            if (entry && entry->codeid() == Card::kExchanges) kept.push_back(entry);
        *entries = kept;
        if (entries->size() == 1) menu->setShowMenuAlways(true);
        if (entries->empty()) {
            // With its fixed height switched off, the bar falls back to the nib's weak zero height
            // and the main area gains the room.
            if (const auto& height = bottomContainerViewHeightConstraint()) height->setActive(false);
            menu->removeFromSuperview();
            return;
        }
    }
    menu->addMenuObjects(*entries, 0);
}

void CustomerProfileTransactionsViewController::didAddButtonTapped(const std::shared_ptr<ns::Object>& sender) {
    // The sender has to be a picker entry with a codeid; with anything else no section changes and
    // no document opens.
    auto entry = std::dynamic_pointer_cast<ModelDataPickerObject>(sender);
    if (!entry || !entry->codeid()) return;
    const std::int64_t codeid = *entry->codeid();
    std::optional<std::uint64_t> section;
    const auto find = [&](std::int64_t identifier) -> std::optional<std::uint64_t> {
        const ns::Array& sections = sectionsArray();
        for (std::size_t i = 0; i < sections.size(); ++i)
            if (sections[i] == ns::Value(static_cast<long long>(identifier))) return i;
        return std::nullopt;
    };
    section = find(codeid);
    // Example: with sections sales and exchanges, a return finds no section of its own and lands
    // on sales at index 0. A kind that finds no section leaves the selection alone, yet its
    // document still opens.
    if (!section && codeid == Card::kReturns) section = find(Card::kSales);
    if (section && *section != selectedSection()) {
        // The switch is made through the strip's button, so the strip and the page, which listens
        // to its taps, move together.
        if (auto strip = topSectionsScrollView())
            if (auto buttons = strip->segmentedButtonsView()) buttons->tapButtonAtSegment(*section);
    }
    CustomerDocumentScreenInterface::presentFromViewController(
        std::static_pointer_cast<ui::ViewController>(shared_from_this()), entry, customer());
}

// ---- Cards and filter ----

void CustomerProfileTransactionsViewController::prepareCell(
    const std::shared_ptr<CustomerProfileCollectionViewCell>& cell, ns::IndexPath indexPath) {
    // By the time this runs, cellForItemAtIndexPath has already given the card its section
    // identifier, customer and club.
    CustomerProfileViewController::prepareCell(cell, indexPath);
    auto card = std::dynamic_pointer_cast<Card>(cell);
    if (!card || !m_filterButton) return;
    if (card->getCurrentSectionId() == Card::kExchanges) {
        // Clears a code the card may still hold from earlier, so exchanges are not narrowed by
        // item type.
        card->setSelectedItemTypeCode(std::nullopt);
        return;
    }
    // A card created after the user picked a type starts with that type; as a listener it hears of
    // later picks.
    card->setSelectedItemTypeCode(m_selectedItemTypeCode);
    m_filterButton->addFilterViewControllerDelegate(card);
}

void CustomerProfileTransactionsViewController::loadFilterView() {
    if (m_filterButton || GlobalMethods::isIphoneDevice()) return;
    const FilterArray choices = Card::getItemTypeObjectsFilterArray();
    auto area = topContainerRightView();
    // A single choice would leave nothing to pick, so the button needs at least two. This also
    // makes choices.front() valid further down.
    if (choices.size() > 1 && area) {
        // Widens the area from the nib's 60 points to 170.
        if (const auto& width = topContainerRightViewWidthConstraint()) width->setConstant(kFilterWidth);
        m_filterButton = ui::View::create<FilterButton>(area->bounds());
        m_filterButton->setTranslatesAutoresizingMaskIntoConstraints(false);
        area->addSubview(m_filterButton);
        // In the 60-point bar, 5 points above and below leave the button 50 points of height.
        ui::LayoutConstraint::activateConstraints({
            m_filterButton->topAnchor().constraintEqualToAnchor(area->topAnchor(), kFilterInset),
            area->bottomAnchor().constraintEqualToAnchor(m_filterButton->bottomAnchor(), kFilterInset),
            m_filterButton->leadingAnchor().constraintEqualToAnchor(area->leadingAnchor()),
            area->trailingAnchor().constraintEqualToAnchor(m_filterButton->trailingAnchor()),
        });
        m_filterButton->setZovViewController(std::static_pointer_cast<ZOVViewController>(shared_from_this()));
        m_filterButton->applyHeaderTranslationKey("labelSelectTransactionItemType", kItemTypeFilterSection);
        m_filterButton->applyFilterArray(choices, kItemTypeFilterSection);
        m_filterButton->applySelectedFilterArray({choices.front()}, kItemTypeFilterSection);
        // applySkin colours the area only once m_filterButton is set, so a pass made before this
        // point skipped it.
        applySkin();
    }
    // Also runs on a tablet that got no filter button, because the strip's position depends on the
    // orientation either way.
    changeTopContainerPositionForOrientation(ui::Application::sharedApplication().statusBarOrientation());
}

void CustomerProfileTransactionsViewController::changeTopContainerPositionForOrientation(
    ui::InterfaceOrientation orientation) {
    if (GlobalMethods::isIphoneDevice() || !useTopSegments()) return;
    const auto& leading = topSectionsLeadingConstraint();
    if (!leading) return;
    // When inactive, the nib's weak leading constraint takes over and the strip starts at the
    // bar's edge, gaining 60 points in portrait.
    leading->setActive(orientation == ui::InterfaceOrientation::LandscapeRight ||
                       orientation == ui::InterfaceOrientation::LandscapeLeft);
}

void CustomerProfileTransactionsViewController::viewWillAnimateToOrientation(ui::DeviceOrientation to,
                                                                             ui::TransitionCoordinator& context) {
    // The constraint changes before the base invalidates the collection layout and applies the
    // selected section again.
    changeTopContainerPositionForOrientation(interfaceOrientationOf(to));
    CustomerProfileViewController::viewWillAnimateToOrientation(to, context);
}

void CustomerProfileTransactionsViewController::filterViewControllerDidApplyFilterDictionary(
    FilterViewController&, const FilterDictionary& current, const FilterDictionary&) {
    // An empty dictionary leaves the current code as it is, whereas a dictionary without a usable
    // item-type entry clears it.
    if (current.empty()) return;
    const auto section = current.find(kItemTypeFilterSection);
    if (section == current.end() || section->second.empty() || !section->second.front()) {
        m_selectedItemTypeCode.reset();
        return;
    }
    const std::string& code = section->second.front()->code();
    // A choice with an empty code is stored as no code, the same state as before any choice was
    // made.
    m_selectedItemTypeCode = code.empty() ? std::nullopt : std::optional<std::string>(code);
}

void CustomerProfileTransactionsViewController::resetSelectedSectionToZero() {
    // Must not hang on the base's outcome: the base returns at once when section 0 is already
    // selected, and the filter has to be reset then too.
    if (m_filterButton) m_filterButton->applyDefaultSelectedArrays();
    CustomerProfileViewController::resetSelectedSectionToZero();
}

const ns::Class& CustomerProfileTransactionsViewController::staticClass() {
    // Created on the first call and kept for the program's life. Asking for the base's class in
    // the argument makes sure that one exists first.
    static const ZOVScreenClass<CustomerProfileTransactionsViewController> cls(
        "CustomerProfileTransactionsViewController", &CustomerProfileViewController::staticClass());
    return cls;
}
const ns::Class& CustomerProfileTransactionsViewController::objectClass() const { return staticClass(); }

namespace {
// Initialising this reference calls staticClass while the program starts, so the class object
// exists without any page having been created.
[[maybe_unused]] const ns::Class& kCustomerProfileTransactionsViewControllerRegistered =
    CustomerProfileTransactionsViewController::staticClass();
}  // namespace
