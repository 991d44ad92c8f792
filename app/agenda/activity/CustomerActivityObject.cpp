/*
 * Turns one appointment or one activity into display values and an action menu, then opens the
 * screen for the entry picked. The load methods set the records first and build the menu last,
 * because the menu depends on the status, customer and activity type read from them. For an
 * appointment, most getters read the start activity, while a few prefer the finish activity once
 * it exists. Records and the presenting screen are weak pointers locked on use, so an expired one
 * reads as missing and yields none, false or no action. The menu lives in an ordered array and a
 * map by codeid, both rebuilt together.
 */
#include "agenda/activity/CustomerActivityObject.h"

#include <exception>

#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "Menu/ActionMenuButton.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ZOVClasses/AlertControllerMethods.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVViewController.h"
#include "agenda/activity/CustomerActivityEditViewController.h"
#include "agenda/activity/CustomerActivityStatusObject.h"
#include "customers/edit/CustomerActivityScreensInterface.h"
#include "customers/edit/CustomerConsentScreenInterface.h"
#include "customers/edit/CustomerEditViewController.h"
#include "customers/page/CustomerNewPageViewController.h"
#include "documents/TransactionsViewController.h"
#include "ns/Format.h"
#include "records/Action.h"
#include "records/ActionEvent.h"
#include "records/Activity.h"
#include "records/Agd.h"
#include "records/At.h"
#include "records/Campaign.h"
#include "records/Club.h"
#include "records/Customer.h"
#include "records/CustomerModelMethods.h"
#include "records/CustomerModules.h"
#include "records/Document.h"
#include "records/Dt.h"
#include "records/Iuser.h"
#include "records/RecordValues.h"
#include "records/Store.h"
#include "records/TermParam.h"
#include "shell/AppSettings.h"

namespace {

// Modules and sub-modules of the customer page that decide the menu.
constexpr std::uint64_t kMenuProfileModule = 30;
// One active module out of profile, actions and transactions is enough for the customer profile
// entry; the register entry tests the profile module alone.
constexpr std::uint64_t kMenuActionsModule = 20;
constexpr std::uint64_t kMenuTransactionsModule = 10;
// Must be active before a completed visit can offer the new-sale entry.
constexpr std::uint64_t kMenuSalesSubModule = 11;
// The transaction type of a sales document, whose title names the new-sale entry.
constexpr std::int64_t kMenuSalesTransactionType = 2;
// Activity type values: a visit in the store (a sale may follow); appointment kinds of the new-appointment entries.
constexpr std::int64_t kMenuVisitActivityType = 1;
constexpr std::int64_t kMenuCallAppointmentType = 6;
constexpr std::int64_t kMenuCallFutureType = 7;
// The tint of the new-appointment entries: theme colour index 6.
constexpr std::int64_t kMenuNewAppointmentTintIndex = 6;
// Size styles of the modal container: the editor's, and the sales document's and new-customer screens'.
constexpr std::uint64_t kMenuEditorSizeStyle = 2;
constexpr std::uint64_t kMenuFullSizeStyle = 1;
// The consent parameters that put the consent screen first.
constexpr std::int64_t kMenuConsentFirstStep = 1;
// Recorded by registerCustomer once a screen has been built, just before it is presented.
constexpr const char* kMenuNewCustomerEventName = "New_Customer_Agenda";

// Folds null-like and empty text into one "none", so callers can test a single condition. A code
// field holding "" therefore never reaches a description lookup.
std::optional<std::string> menuTextOrNone(const ns::Value& value) {
    std::string text = textOf(value);
    if (text.empty()) return std::nullopt;
    return text;
}

// Shared builder for the fixed entries. The codeid set here is what didSelectPickerObject later
// switches on, so it has to be one of the kAction codes for the pick to do something.
ModelDataPickerObject::Ptr menuEntryFor(std::int64_t codeid, const std::string& key, const std::string& image,
                                        std::int64_t group) {
    auto entry = ActionMenuButton::createModelObjectForActionCodeId(codeid);
    entry->setTranslationKey(key);
    entry->setImageName(image);
    entry->setImageBundlePath(group);
    return entry;
}

// The action event's description in the selected language; none when the code names no stored event.
std::optional<std::string> menuActionEventDescr(const std::string& code) {
    auto event = std::make_shared<ActionEvent>();
    event->setCode(code);
    try {
        event->load();
    } catch (const std::exception&) {
        // A failed load costs the row its event text and nothing more; the exception must not
        // escape into a getter used for display.
        return std::nullopt;
    }
    return textOf(event->descr());
}

}  // namespace

// The function-local static is built once, on the first call, and its factory lambda lets the
// class object create instances as plain ns::Object pointers.
const ns::Class& CustomerActivityObject::staticClass() {
    static const ns::Class cls("CustomerActivityObject", &ns::Class::rootClass(), [] {
        return std::static_pointer_cast<ns::Object>(std::make_shared<CustomerActivityObject>());
    });
    return cls;
}
const ns::Class& CustomerActivityObject::objectClass() const { return staticClass(); }

namespace {
// Binding this reference at namespace scope makes staticClass run during static initialisation
// instead of at first use. The reference itself is not read, hence maybe_unused.
[[maybe_unused]] const ns::Class& kActivityObjectRegistered = CustomerActivityObject::staticClass();
}

// ---- Loading -----------------------------------------------------------------------------------------------------

void CustomerActivityObject::loadWithModel(const std::shared_ptr<ns::Object>& model) {
    // The casts decide by the runtime type of the record. When neither matches, the previously
    // loaded records and menu stay as they were.
    if (auto agd = std::dynamic_pointer_cast<Agd>(model)) {
        loadWithAgdModel(agd);
    } else if (auto at = std::dynamic_pointer_cast<At>(model)) {
        loadWithAtModel(at);
    }
}

void CustomerActivityObject::loadWithAgdModel(const std::shared_ptr<Agd>& agd) {
    m_agdModel = agd;
    // A null appointment clears the start activity too, so a reused row does not keep showing the
    // previous record.
    m_atModel = agd ? agd->startAt() : nullptr;
    loadActionArray();
}

void CustomerActivityObject::loadWithAtModel(const std::shared_ptr<At>& at) {
    // The appointment has to go before the menu is built: isForAgenda, mainModel and finishAt all
    // test it first, so a leftover one would make this activity read as an appointment.
    m_agdModel.reset();
    m_atModel = at;
    loadActionArray();
}

// Null for a plain activity as well as for an appointment without a finish activity. The getters
// rely on that single null to fall back to atModel.
std::shared_ptr<At> CustomerActivityObject::finishAt() const {
    auto agd = agdModel();
    return agd ? agd->finishAt() : nullptr;
}

// ---- Derived values ------------------------------------------------------------------------------------------

bool CustomerActivityObject::isForAgenda() const { return agdModel() != nullptr; }

std::shared_ptr<NEBOrmModel> CustomerActivityObject::mainModel() const {
    // The appointment takes precedence because atModel is also filled for appointments, with their
    // start activity; testing that first would report the wrong record's status.
    if (auto agd = agdModel()) return agd;
    return atModel();
}

bool CustomerActivityObject::isFromCampaign() const {
    auto at = atModel();
    // Either link is enough: a campaign map or a repeated-campaign map marks the activity as
    // coming from a campaign.
    return at && (!at->map_campaign().isNull() || !at->map_campaign_repeated().isNull());
}

ns::Value CustomerActivityObject::startDate() const {
    auto at = atModel();
    return at ? at->start() : ns::Value();
}

ns::Value CustomerActivityObject::finishDate() const {
    if (isForAgenda()) {
        auto finish = finishAt();
        // An unfinished appointment gives a null value here; the start activity's own finish time
        // is not used as a substitute.
        return finish ? finish->finish() : ns::Value();
    }
    auto at = atModel();
    return at ? at->finish() : ns::Value();
}

std::optional<std::string> CustomerActivityObject::actionCode() const {
    // Once a finish activity exists its action is final for this getter: an empty action there
    // gives none and does not fall back to the start activity. customerCode and iuserCode follow
    // the same rule, while notes does not.
    if (auto finish = finishAt()) return menuTextOrNone(finish->action());
    auto at = atModel();
    return at ? menuTextOrNone(at->action()) : std::nullopt;
}

std::optional<std::string> CustomerActivityObject::actionDescr() const {
    auto code = actionCode();
    if (!code) return std::nullopt;
    std::string descr = Action::getDescrForActionCode(*code);
    auto at = atModel();
    auto type = at ? at->activityModel() : nullptr;
    // The suffix tells campaign rows of different types apart. With action "Follow-up" and type
    // "Phone", the result is "Follow-up (Phone)"; for a type in the appointment group it stays
    // "Follow-up". A missing type also leaves the plain description.
    if (type && isFromCampaign() &&
        type->type_group().integerValue() != CustomerActivityEditScreenInterface::kAppointmentGroup)
        descr = ns::format("%@ (%@)", {ns::Value(descr), ns::Value(textOf(type->descr()))});
    return descr;
}

std::optional<std::string> CustomerActivityObject::actionEvent() const {
    auto at = atModel();
    auto code = at ? menuTextOrNone(at->action_event()) : std::nullopt;
    return code ? menuActionEventDescr(*code) : std::nullopt;
}

std::optional<std::string> CustomerActivityObject::activityDescr() const {
    auto at = atModel();
    auto code = at ? menuTextOrNone(at->activity()) : std::nullopt;
    if (!code) return std::nullopt;
    auto type = Activity::cachedActivity(*code);
    return Activity::getDescrForActivity(type.get());
}

std::optional<std::string> CustomerActivityObject::iuserCode() const {
    if (auto finish = finishAt()) return menuTextOrNone(finish->curuser());
    auto at = atModel();
    return at ? menuTextOrNone(at->curuser()) : std::nullopt;
}

std::optional<std::string> CustomerActivityObject::iuserDescr() const {
    auto code = iuserCode();
    return code ? std::optional<std::string>(Iuser::getDescrForIuserCode(*code)) : std::nullopt;
}

std::optional<std::string> CustomerActivityObject::notes() const {
    // Empty finish notes fall through to the start activity's notes, so text entered at the start
    // remains visible until the finish activity has text of its own.
    if (auto finish = finishAt())
        if (auto text = menuTextOrNone(finish->notes())) return text;
    auto at = atModel();
    return at ? menuTextOrNone(at->notes()) : std::nullopt;
}

std::optional<std::string> CustomerActivityObject::storeCode() const {
    auto at = atModel();
    return at ? menuTextOrNone(at->store()) : std::nullopt;
}

std::optional<std::string> CustomerActivityObject::storeDescr() const {
    auto code = storeCode();
    if (!code) return std::nullopt;
    auto store = Store::getCachedStore(*code);
    return Store::getDescrForStore(store.get());
}

std::optional<std::string> CustomerActivityObject::clubDescr() const {
    auto at = atModel();
    auto code = at ? menuTextOrNone(at->club()) : std::nullopt;
    if (!code) return std::nullopt;
    auto club = Club::cachedClubWithCode(*code);
    // The club's own list_view_label flag decides whether rows show it; an unknown club and a club
    // with the flag off both give none.
    if (!club || !club->list_view_label().boolValue()) return std::nullopt;
    return textOf(club->shortcut());
}

std::optional<std::string> CustomerActivityObject::customerCode() const {
    if (auto finish = finishAt()) return menuTextOrNone(finish->customer());
    auto at = atModel();
    return at ? menuTextOrNone(at->customer()) : std::nullopt;
}

std::optional<std::string> CustomerActivityObject::customerDescr() const {
    // Reads the start activity even when a finish activity exists, whereas customerCode prefers
    // the finish one.
    auto at = atModel();
    return at ? CustomerModelMethods::getCustomerDescrForModel(at) : std::nullopt;
}

std::optional<std::string> CustomerActivityObject::campaignDescr() const {
    auto at = atModel();
    auto code = at ? menuTextOrNone(at->campaign()) : std::nullopt;
    // A campaign code alone is not enough: the activity must also carry one of the links that
    // isFromCampaign checks.
    if (!isFromCampaign() || !code) return std::nullopt;
    return Campaign::getDescrForCampaignCode(*code);
}

bool CustomerActivityObject::hasSale() const {
    // An appointment's sale hangs on its finish activity, so an appointment without one reports
    // false whatever its start activity holds.
    std::shared_ptr<At> at = isForAgenda() ? finishAt() : atModel();
    return at && !at->map().isNull();
}

std::int64_t CustomerActivityObject::currentStatus() const {
    return CustomerActivityStatusObject::getCurrentStatusForModel(mainModel());
}

bool CustomerActivityObject::isPending() const {
    return currentStatus() == CustomerActivityStatusObject::kStatusPending;
}

bool CustomerActivityObject::shouldAllowsUserInteraction() const {
    // An appointment row responds when the description differs from the bare code, which means
    // there is something beyond the code to show. The comparison is between optionals, so two
    // missing values count as equal and give false.
    if (isForAgenda()) return customerDescr() != customerCode();
    auto at = atModel();
    if (!at || currentStatus() == CustomerActivityStatusObject::kStatusCanceled) return false;
    const auto here = Globals::sharedSingletonInstance()->storeCode();
    // A plain activity can be opened only in the store it belongs to. With no current store code
    // known, the answer is false for every such activity.
    if (!here || textOf(at->store()) != *here) return false;
    // A custom activity additionally needs a link to its appointment.
    if (at->isCustomAt().boolValue()) return !at->agd_codeid().isNull();
    return true;
}

std::shared_ptr<NEBOrmModel> CustomerActivityObject::modelToEdit() const {
    if (auto agd = agdModel()) return agd;
    auto at = atModel();
    // A custom activity is edited through its appointment, which also sends a pending one to the
    // appointment screen in didSelectPickerObject. Without that appointment the activity itself is
    // returned, possibly null.
    if (at && at->isCustomAt().boolValue())
        if (auto agd = at->customAgdModel()) return agd;
    return at;
}

// ---- Menu --------------------------------------------------------------------------------------------------------

void CustomerActivityObject::appendEntry(const ModelDataPickerObject::Ptr& entry) {
    // The array keeps display order and the map serves lookup by codeid, so both are updated here
    // together. A second entry with the same codeid would stay in the array but replace the first
    // in the map.
    if (!entry || !entry->codeid()) return;
    m_actionPickerArray.push_back(entry);
    m_actionPickerMutableDictionary[*entry->codeid()] = entry;
}

// The order of the appendEntry calls is the order of the menu: edit, profile, new sale, new
// appointment, register. Both containers are cleared first, so repeated calls do not pile up
// entries.
void CustomerActivityObject::loadActionArray() {
    m_actionPickerMutableDictionary.clear();
    m_actionPickerArray.clear();
    const std::int64_t status = currentStatus();
    if (status != CustomerActivityStatusObject::kStatusCanceled)
        appendEntry(ActionMenuButton::createModelObjectForActionCode(ActionMenuButton::kActionEdit));
    // A plain activity gets at most the edit entry; everything below depends on an appointment.
    if (!isForAgenda()) return;

    const std::string customer = customerCode().value_or("");
    // The default customer code stands for an anonymous visit. Such a customer has no profile to
    // open, and the same flag later allows the register entry.
    const bool anonymous = customer == Customer::defCustomerCode();
    if (!anonymous &&
        (CustomerModules::isActiveModule(kMenuProfileModule) || CustomerModules::isActiveModule(kMenuActionsModule) ||
         CustomerModules::isActiveModule(kMenuTransactionsModule)))
        appendEntry(menuEntryFor(kActionCustomerProfile, "buttonProfile", "customerEditButton", kCustomerImageGroup));

    // Follow-up entries make sense only when the appointment is closed. A cancelled one still
    // passes here, so it can offer a new appointment, but the sale and register entries below
    // require completed.
    if (status != CustomerActivityStatusObject::kStatusCompleted &&
        status != CustomerActivityStatusObject::kStatusCanceled)
        return;
    auto at = atModel();
    auto type = at ? at->activityModel() : nullptr;
    if (status == CustomerActivityStatusObject::kStatusCompleted &&
        CustomerModules::isActiveSubModule(kMenuSalesSubModule) && type &&
        type->type().integerValue() == kMenuVisitActivityType && !AppSettings::isRetailProduct()) {
        appendEntry(menuEntryFor(
            kActionNewSale, Document::getTitleTranslationKeyForTransactionType(kMenuSalesTransactionType).value_or(""),
            "saleButton", kCustomerImageGroup));
    }
    // All new-appointment entries share codeid 92, and the map holds one entry per codeid. A
    // single entry therefore goes straight into the menu, while three, for instance, become one
    // parent entry whose object is an array of the three, shown as a second level.
    if (auto appointments = newMenuAppointmentArray()) {
        if (appointments->size() == 1) {
            appendEntry(appointments->front());
        } else {
            auto entry = menuEntryFor(kActionNewAppointment, "labelNewAppointmentAction", "listAppointmentActionButton",
                                      kCustomerImageGroup);
            ns::Array level;
            for (const auto& e : *appointments) level.push_back(ns::Value(e));
            entry->setObject(ns::Value(std::move(level)));
            appendEntry(entry);
        }
    }
    if (status == CustomerActivityStatusObject::kStatusCompleted && anonymous &&
        CustomerModules::isActiveModule(kMenuProfileModule)) {
        auto store = Store::getCashedCurrentLoggedInStore();
        // The store can switch registration off; when no current store is found, the entry is
        // still offered.
        if (!store || !store->disable_add_customer().boolValue())
            appendEntry(menuEntryFor(kActionRegisterCustomer, "buttonRegisterCustomer", "listCustomerNewButton",
                                     kCustomerImageGroup));
    }
}

namespace {
// The active new-appointment sub-modules once read (the outer optional: not read yet).
std::optional<std::optional<CustomerActivityObject::PickerArray>>& appointmentSubModules() {
    // Two levels of optional keep "not read yet" apart from "read, and there are none". With one
    // level, an empty result would be read again on every menu build.
    static std::optional<std::optional<CustomerActivityObject::PickerArray>> read;
    return read;
}
}  // namespace

// Resets the outer optional, so the next newMenuAppointmentArray call reads the modules again.
void CustomerActivityObject::forgetNewAppointmentSubModulesForTesting() { appointmentSubModules().reset(); }

std::optional<CustomerActivityObject::PickerArray> CustomerActivityObject::newMenuAppointmentArray() {
    // The active sub-modules are read once per process, as the module settings are fixed for a session.
    std::optional<std::optional<PickerArray>>& read = appointmentSubModules();
    if (!read) read = CustomerModules::getAppointmentPickerObjectsArray();
    const std::optional<PickerArray>& subModules = *read;
    if (!subModules || subModules->empty()) return std::nullopt;
    PickerArray entries;
    // Entries are created afresh on each call from the cached modules, so rows do not share entry
    // objects or changes made to them.
    for (const auto& module : *subModules) {
        // A module contributes through the first activity type in its object array; modules
        // without such an array, or whose first element is not an Activity, are skipped.
        if (!module || !module->object().isArray() || module->object().array().empty()) continue;
        auto type = module->object().array().front().objectAs<Activity>();
        if (!type) continue;
        auto entry = ActionMenuButton::createModelObjectForActionCodeId(kActionNewAppointment);
        // With the codeid the same for all these entries, this code tells them apart:
        // didSelectPickerObject passes it to the appointment screen as the activity code.
        entry->setCode(textOf(type->code()));
        entry->setDescr(textOf(type->descr()));
        entry->setObject(ns::Value(type));
        switch (type->type().integerValue()) {
            case kMenuVisitActivityType:
                entry->setTranslationKey("labelAppointmentNew");
                entry->setImageName("listAppointmentButton");
                break;
            case kMenuCallAppointmentType:
                entry->setTranslationKey("labelCallAppointmentNew");
                entry->setImageName("listCallAppointmentButton");
                break;
            case kMenuCallFutureType:
                entry->setTranslationKey("labelCallFutureNew");
                entry->setImageName("listCallFutureButton");
                break;
            // Other activity types get no translation key or image name here and keep the
            // description set above.
            default:
                break;
        }
        entry->setImageBundlePath(kCustomerImageGroup);
        entry->setImageTintColorName(UIColorSkin::getColorThemeNameForIndex(kMenuNewAppointmentTintIndex).value_or(""));
        entries.push_back(entry);
    }
    return entries;
}

// Uses find rather than the map's index operator, which would insert a null entry for a missing
// codeid.
ModelDataPickerObject::Ptr CustomerActivityObject::entryForCode(std::int64_t codeid) const {
    auto found = m_actionPickerMutableDictionary.find(codeid);
    return found == m_actionPickerMutableDictionary.end() ? nullptr : found->second;
}
ModelDataPickerObject::Ptr CustomerActivityObject::getEditActivityPickerObject() const {
    return entryForCode(kActionEdit);
}
ModelDataPickerObject::Ptr CustomerActivityObject::getCustomerViewPickerObject() const {
    return entryForCode(kActionCustomerProfile);
}
ModelDataPickerObject::Ptr CustomerActivityObject::getNewSalePickerObject() const {
    return entryForCode(kActionNewSale);
}
ModelDataPickerObject::Ptr CustomerActivityObject::getNewAppointmentPickerObject() const {
    return entryForCode(kActionNewAppointment);
}
ModelDataPickerObject::Ptr CustomerActivityObject::getRegisterCustomerPickerObject() const {
    return entryForCode(kActionRegisterCustomer);
}

// ---- Acting on an entry ------------------------------------------------------------------------------------------

void CustomerActivityObject::didSelectPickerObject(const ModelDataPickerObject::Ptr& entry) {
    // Locking once keeps the screen alive for the whole call. If it is already gone there is
    // nothing to present from, and the pick is ignored.
    auto from = zovViewController();
    if (!entry || !entry->codeid() || !from) return;
    switch (*entry->codeid()) {
        case kActionEdit: {
            auto model = modelToEdit();
            if (!model) return;
            auto agd = std::dynamic_pointer_cast<Agd>(model);
            // A pending appointment is still a plan, so it opens in the appointment screen filled
            // with the existing record. Other statuses, and activities without an appointment, go
            // to the activity editor.
            if (agd && agd->getAgendaStatus() == CustomerActivityStatusObject::kStatusPending) {
                auto appointment = CustomerAppointmentScreenInterface::newAppointmentScreen();
                if (appointment.interface) {
                    appointment.interface->setCustomerAgd(agd);
                    appointment.interface->presentFromViewController(from);
                }
                return;
            }
            auto editor = ZOVViewController::newFromXib<CustomerActivityEditViewController>();
            if (!editor) return;
            // The editor receives its record before it is presented, as do the other screens
            // opened in this class.
            editor->editActivityForModel(model);
            TopContainerViewController::presentVC(editor, true, kMenuEditorSizeStyle, from);
            return;
        }
        case kActionNewSale: {
            auto agd = agdModel();
            auto finish = finishAt();
            if (!agd || !finish) return;
            std::shared_ptr<Dt> sale;
            // The sale is identified by two fields together, map and pdasales. If either is
            // missing, no lookup is tried and the screen starts a new sale for the appointment.
            const bool named = !finish->map().isNull() && !textOf(finish->pdasales()).empty();
            if (named) {
                try {
                    sale = Dt::initWithMap(finish->map(), finish->pdasales());
                } catch (const std::exception&) {
                    // A throwing lookup is treated like one that returns null, so both end in the
                    // alert below.
                    sale = nullptr;
                }
                if (!sale) {
                    // Stops here instead of falling through: with sale null, the code below would
                    // create a second sale for an appointment whose finish activity already names
                    // one.
                    AlertControllerMethods::showAlertWithTitle("alertMessageTitleAgendaSales",
                                                               "alertMessageMessageAgendaSales", from);
                    return;
                }
            }
            auto screen = TransactionsViewController::newViewController();
            if (!screen) return;
            if (sale) {
                screen->editTransaction(sale);
            } else {
                screen->createSaleForAgd(agd);
            }
            TopContainerViewController::presentVC(screen, true, kMenuFullSizeStyle, from);
            return;
        }
        case kActionNewAppointment: {
            auto appointment = CustomerAppointmentScreenInterface::newAppointmentScreen();
            if (!appointment.interface) return;
            // The new appointment is for the same customer as this record, taken from the finish
            // activity when there is one.
            appointment.interface->setCustomerCode(customerCode().value_or(""));
            appointment.interface->setActivityCode(entry->code());
            appointment.interface->presentFromViewController(from);
            return;
        }
        case kActionRegisterCustomer:
            registerCustomer(from);
            return;
        default:
            // The customer profile and any other entry: the row that shows the menu opens the customer itself.
            return;
    }
}

// Picks one of three new-customer screens, hands it the club and the visit's records, and presents
// it. The consent screen takes precedence over the device type; otherwise iPhones get the single
// edit form and other devices the paged one.
void CustomerActivityObject::registerCustomer(const std::shared_ptr<ZOVViewController>& from) {
    auto finish = finishAt();
    auto start = atModel();
    auto agd = agdModel();
    if (!finish || !agd) return;
    // Registration runs under the parent club, not the club of the visit, and the parent's code is
    // also what selects the parameters below. Without a parent club nothing opens.
    auto club = Club::getParentClubForClubCode(textOf(finish->club()));
    if (!club) return;
    const std::string clubCode = textOf(club->code());
    // Start, finish and appointment travel together to whichever screen is chosen.
    const std::vector<std::shared_ptr<NEBOrmModel>> records{start, finish, agd};
    auto param = TermParam::cachedTermParamForClubAndStoreCode(
        clubCode, Globals::sharedSingletonInstance()->storeCode().value_or(""));
    std::shared_ptr<ZOVViewController> screen;
    // Missing parameters count as "consent not first" and lead to the ordinary forms.
    if (param && param->gdpr_step().integerValue() == kMenuConsentFirstStep) {
        auto consent = CustomerConsentScreenInterface::newConsentScreen();
        if (!consent.interface) return;
        consent.interface->setAtModelsArray(records);
        consent.interface->initializeNewCustomerForClubCode(clubCode);
        screen = consent.screen;
    } else if (GlobalMethods::isIphoneDevice()) {
        auto form = ZOVViewController::newFromXib<CustomerEditViewController>();
        if (!form) return;
        form->applyAtModels(records);
        form->setClubCode(clubCode);
        screen = form;
    } else {
        auto pages = ZOVViewController::newFromXib<CustomerNewPageViewController>();
        if (!pages) return;
        pages->setAtModelsArray(records);
        pages->setClubCode(clubCode);
        screen = pages;
    }
    // Reached only after a screen was obtained, since the branches above return early otherwise;
    // an attempt that opens nothing is not recorded.
    Globals::sharedSingletonInstance()->recordEventWithName(kMenuNewCustomerEventName);
    TopContainerViewController::presentVC(screen, true, kMenuFullSizeStyle, from);
}
