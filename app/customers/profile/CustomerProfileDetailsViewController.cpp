#include "customers/profile/CustomerProfileDetailsViewController.h"

#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "Menu/MenuItem.h"
#include "Menu/MenuPropertyList.h"
#include "Menu/MenuScreenClass.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "customers/edit/CustomerEditViewController.h"
#include "customers/edit/CustomerHostedScreensInterface.h"
#include "customers/edit/CustomerNotesDetailViewController.h"
#include "records/CustomerModules.h"

namespace {
constexpr std::uint64_t kTransactionModule = 10;
constexpr std::uint64_t kActionModule = 20;
constexpr std::uint64_t kProfileModule = 30;

// The identifier as a number: a number's value, a text's leading integer (as a text reads as an integer), else 0.
std::int64_t integerOf(const ns::Value& identifier) {
    if (identifier.isNumber()) return identifier.integerValue();
    if (!identifier.isString()) return 0;
    const std::string& text = identifier.stringValue();
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
    std::int64_t value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9' && value < (INT64_MAX - 9) / 10; ++at)
        value = value * 10 + (text[at] - '0');
    return negative ? -value : value;
}
}  // namespace

void CustomerProfileDetailsViewController::postInit() {
    CustomerProfileViewController::postInit();
    readSections();
}

void CustomerProfileDetailsViewController::readSections() {
    MenuItemPtr profile;
    for (const MenuItemPtr& item : MenuPropertyList::pageMenuItemsArrayForIdentifier(kMenuIdentifier)) {
        if (item && item->menuIdentifier() == kProfileMenuItemIdentifier) {
            profile = item;
            break;
        }
    }
    if (!profile || !profile->subMenuItemsArray()) return;
    for (const MenuItemPtr& sub : *profile->subMenuItemsArray()) {
        if (!sub) continue;
        if (!sub->moduleIdentifier().empty()) {
            const std::optional<std::uint64_t> key =
                CustomerModules::getModuleKeyForIdentifier(sub->moduleIdentifier());
            if (key && CustomerModules::isActiveSubModule(*key))
                applySectionIdentifier(ns::Value(static_cast<std::int64_t>(*key)), sub->menuLabel());
        } else if (sub->menuIdentifier() == kProductsMenuIdentifier) {
            if (!CustomerModules::isActiveModule(kTransactionModule) || !sub->subMenuItemsArray()) continue;
            std::string keys;
            for (const MenuItemPtr& product : *sub->subMenuItemsArray()) {
                if (!product) continue;
                const std::optional<std::uint64_t> key =
                    CustomerModules::getModuleKeyForIdentifier(product->moduleIdentifier());
                if (!key || !CustomerModules::isVisibleSubModule(*key)) continue;
                if (!keys.empty()) keys += ",";
                keys += std::to_string(*key);
            }
            if (keys.empty()) continue;
            m_productsSectionIdentifier = keys;
            applySectionIdentifier(ns::Value(keys), sub->menuLabel());
        } else if (sub->menuIdentifier() == kTimelineMenuIdentifier) {
            if (CustomerModules::isActiveModule(kProfileModule) ||
                CustomerModules::isActiveModule(kTransactionModule) || CustomerModules::isActiveModule(kActionModule))
                applySectionIdentifier(ns::Value(customerTimelineSubModuleKey), sub->menuLabel());
        }
    }
}

void CustomerProfileDetailsViewController::viewDidLoad() {
    CustomerProfileViewController::viewDidLoad();
    setRefreshOnClubChanges(true);
}

void CustomerProfileDetailsViewController::registerCellForSection(std::uint64_t index) {
    const ns::Value identifier = getSectionIdentifierForSection(index);
    if (identifier.isNumber()) {
        switch (identifier.integerValue()) {
            case kDetailsSectionKey:
                return registerCellNib(kDetailsCellNib, index);
            case kConsultationSectionKey:
                return registerCellNib(kConsultationCellNib, index);
            case kPersonalRecommendationSectionKey:
                return registerCellNib(kPersonalRecommendationCellNib, index);
            case kNotesSectionKey:
                return registerCellNib(kNotesCellNib, index);
            case customerTimelineSubModuleKey:
                return registerCellNib(GlobalMethods::isIphoneDevice() ? kTimelinePhoneCellNib : kTimelineCellNib,
                                       index);
            default:
                break;
        }
    } else if (identifier.isString() && m_productsSectionIdentifier &&
               identifier.stringValue() == *m_productsSectionIdentifier) {
        return registerCellNib(GlobalMethods::isIphoneDevice() ? kTransactionsPhoneCellNib : kTransactionsCellNib,
                               index);
    }
    CustomerProfileViewController::registerCellForSection(index);
}

bool CustomerProfileDetailsViewController::isAddActionEnabledForSection(std::uint64_t index) {
    if (!GlobalMethods::isIphoneDevice()) return false;
    return index == kNotFound || hasEditorForSection(index);
}

bool CustomerProfileDetailsViewController::hasEditorForSection(std::uint64_t index) const {
    switch (integerOf(getSectionIdentifierForSection(index))) {
        case kDetailsSectionKey:
        case kNotesSectionKey:
            return true;
        case kConsultationSectionKey:
            return ns::Class::named(CustomerConsultationScreenInterface::kClassName) != nullptr;
        case kPersonalRecommendationSectionKey:
            return ns::Class::named(CustomerRecommendationScreenInterface::kClassName) != nullptr;
        default:
            return false;
    }
}

void CustomerProfileDetailsViewController::didAddButtonTapped(const std::shared_ptr<ns::Object>& sender) {
    if (GlobalMethods::isIphoneDevice()) didEditButtonTapped(sender);
}

bool CustomerProfileDetailsViewController::isEditActionEnabledForSection(std::uint64_t index) {
    if (GlobalMethods::isIphoneDevice()) return false;
    const ns::Value identifier = getSectionIdentifierForSection(index);
    return !(identifier.isNumber() && identifier.integerValue() == customerTimelineSubModuleKey);
}

void CustomerProfileDetailsViewController::didEditButtonTapped(const std::shared_ptr<ns::Object>&) {
    const std::int64_t key = integerOf(getSectionIdentifierForSection(selectedSection()));
    const std::optional<std::string>& club = selectedClub();
    std::shared_ptr<ZOVViewController> editor;
    const char* event = nullptr;
    switch (key) {
        case kDetailsSectionKey: {
            auto form = ZOVViewController::newFromXib<CustomerEditViewController>();
            form->setCustomer(customer());
            form->setClubCode(club);
            form->setHideNotesSection(true);
            editor = form;
            event = kEditCustomerEvent;
            break;
        }
        case kConsultationSectionKey: {
            editor = CustomerConsultationScreenInterface::newScreen();
            if (auto* screen = CustomerConsultationScreenInterface::of(editor)) {
                screen->setCustomer(customer());
                screen->setSelectedClub(club.value_or(""));
            }
            event = kEditCategoriesEvent;
            break;
        }
        case kPersonalRecommendationSectionKey: {
            editor = CustomerRecommendationScreenInterface::newScreen();
            if (auto* screen = CustomerRecommendationScreenInterface::of(editor)) {
                screen->setCustomer(customer());
                screen->setSelectedClub(club.value_or(""));
            }
            event = kEditRecommendationsEvent;
            break;
        }
        case kNotesSectionKey: {
            auto notes = ZOVViewController::newFromXib<CustomerNotesDetailViewController>();
            notes->setCustomer(customer());
            editor = notes;
            event = kEditNotesEvent;
            break;
        }
        default:
            return;
    }
    // An editor of another module that this program does not have opens nothing.
    if (!editor) return;
    Globals::sharedSingletonInstance()->recordEventWithName(event);
    TopContainerViewController::presentVC(editor, true, kEditorSizeStyle, pageSelf());
}

const ns::Class& CustomerProfileDetailsViewController::staticClass() {
    static const ZOVScreenClass<CustomerProfileDetailsViewController> cls(
        "CustomerProfileDetailsViewController", &CustomerProfileViewController::staticClass());
    return cls;
}
const ns::Class& CustomerProfileDetailsViewController::objectClass() const { return staticClass(); }

namespace {
[[maybe_unused]] const ns::Class& kCustomerProfileDetailsViewControllerRegistered =
    CustomerProfileDetailsViewController::staticClass();
}  // namespace
