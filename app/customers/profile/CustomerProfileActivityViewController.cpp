/*
 * Builds the customer's activities page on top of the general profile page. While the page is set
 * up, the sub-items of one page menu entry are matched against the active customer modules, and
 * those that pass become sections, identified by their module key. The sections share one card
 * nib. The add menu works with the same keys: a chosen action's code is looked up among the
 * section identifiers to bring its section forward, and then the editor opens.
 */
#include "customers/profile/CustomerProfileActivityViewController.h"

#include "Menu/MenuPropertyList.h"
#include "Menu/MenuScreenClass.h"
#include "ModelDataPicker/ModelDataPickerObject.h"
#include "SlideMenu/SlideMenuView.h"
#include "ViewClasses/SegmentedButtonsScrollView.h"
#include "customers/edit/CustomerActivityScreensInterface.h"
#include "customers/profile/CustomerProfileActivityCollectionViewCell.h"
#include "records/CustomerModules.h"
#include "shell/AppSettings.h"

namespace {
// Codes 22 and 23 are kinds shown within another section: 22 belongs to 21 and 23 to 24. Both the
// section setup and the add menu rely on this pairing, so a change must be made in both.
constexpr std::uint64_t kAppointmentsSection = 21;
constexpr std::uint64_t kCallAppointments = 22;
constexpr std::uint64_t kFutureCalls = 23;
constexpr std::uint64_t kCallsSection = 24;
}  // namespace

void CustomerProfileActivityViewController::postInit() {
    CustomerProfileViewController::postInit();
    std::shared_ptr<MenuItem> entry;
    // The first entry with the page's identifier wins. Without it, or without sub-items, the page
    // gets no sections here.
    for (const auto& item : MenuPropertyList::pageMenuItemsArrayForIdentifier("customerPageMenu"))
        if (item && item->menuIdentifier() == kMenuIdentifier) {
            entry = item;
            break;
        }
    if (!entry || !entry->subMenuItemsArray()) return;
    for (const auto& sub : *entry->subMenuItemsArray()) {
        if (!sub) continue;
        const std::optional<std::uint64_t> key = CustomerModules::getModuleKeyForIdentifier(sub->moduleIdentifier());
        if (!key) continue;
        // A section also counts as active through the kind folded into it. With 24 inactive but 23
        // active, the sub-item for 24 still gets its section, since future calls are listed there.
        const bool active = CustomerModules::isActiveSubModule(*key) ||
                            (*key == kCallsSection && CustomerModules::isActiveSubModule(kFutureCalls)) ||
                            (*key == kAppointmentsSection && CustomerModules::isActiveSubModule(kCallAppointments));
        if (active) applySectionIdentifier(ns::Value(static_cast<std::int64_t>(*key)), sub->menuLabel());
    }
}

void CustomerProfileActivityViewController::viewDidLoad() {
    CustomerProfileViewController::viewDidLoad();
    disableTopContainerRightView();
}

void CustomerProfileActivityViewController::registerCellForSection(std::uint64_t index) {
    registerCellNib(CustomerProfileActivityCollectionViewCell::kNibName, index);
}

// The index is ignored: the answer holds for the whole page.
bool CustomerProfileActivityViewController::isAddActionEnabledForSection(std::uint64_t) {
    return !openedFromAgendaOrCampaign() && !AppSettings::isRetailProduct();
}

void CustomerProfileActivityViewController::didLoadAddButton() {
    CustomerProfileViewController::didLoadAddButton();
    const auto& menu = addMenuView();
    if (!menu) return;
    // Emptied first, so that running this again does not list the actions twice; without actions
    // the menu stays empty.
    menu->removeAllMenuObjects();
    if (auto actions = CustomerModules::getActionPickerObjectsArray(); actions && !actions->empty())
        menu->addMenuObjects(*actions, 0);
}

void CustomerProfileActivityViewController::didAddButtonTapped(const std::shared_ptr<ns::Object>& sender) {
    auto entry = std::dynamic_pointer_cast<ModelDataPickerObject>(sender);
    if (!entry) return;
    if (isViewLoaded() && entry->codeid()) {
        const std::int64_t code = *entry->codeid();
        std::uint64_t found = kNotFound;
        // Tries the code itself, then its fallback. With sections 21, 24 and 25, code 22 finds
        // nothing, then 21 matches at index 0. A code without a fallback makes its second pass
        // with -1.
        for (std::int64_t wanted : {code, code == static_cast<std::int64_t>(kCallAppointments)
                                              ? static_cast<std::int64_t>(kAppointmentsSection)
                                          : code == static_cast<std::int64_t>(kFutureCalls)
                                              ? static_cast<std::int64_t>(kCallsSection)
                                              : -1}) {
            for (std::uint64_t i = 0; i < sectionsArray().size() && found == kNotFound; ++i)
                if (sectionsArray()[i].isNumber() && sectionsArray()[i].integerValue() == wanted) found = i;
            if (found != kNotFound) break;
        }
        // The section already shown is not tapped again. The editor below opens whether or not a
        // section was found.
        if (found != kNotFound && found != selectedSection())
            if (auto strip = topSectionsScrollView())
                if (auto buttons = strip->segmentedButtonsView()) buttons->tapButtonAtSegment(found);
    }
    CustomerActivityEditScreenInterface::presentFromViewController(pageSelf(), entry, customer());
}

const ns::Class& CustomerProfileActivityViewController::staticClass() {
    static const ZOVScreenClass<CustomerProfileActivityViewController> cls(
        "CustomerProfileActivityViewController", &CustomerProfileViewController::staticClass());
    return cls;
}
const ns::Class& CustomerProfileActivityViewController::objectClass() const { return staticClass(); }

namespace {
// Initialising this reference at load time creates the class object, so the page can be found by
// name before other code has used it.
[[maybe_unused]] const ns::Class& kCustomerProfileActivityViewControllerRegistered =
    CustomerProfileActivityViewController::staticClass();
}  // namespace
