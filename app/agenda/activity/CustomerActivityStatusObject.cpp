/*
 * Keeps one bound record, its status code and its contact way, and derives from them what a status
 * badge or menu shows and does. Loading clears the earlier binding, stores the new record and then
 * computes the status, which in turn drops the cached choice lists. Those lists are rebuilt on the
 * next read from the status, the record kind and the campaign actions. A chosen entry carries
 * either a campaign action or a new-status code, and that decides which screen opens. Static
 * tables translate codes into title keys, images and colours, with an empty string standing for no
 * entry.
 */
#include "agenda/activity/CustomerActivityStatusObject.h"

#include <algorithm>
#include <set>

#include "Categories/NSNumberAdditions.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVViewController.h"
#include "agenda/activity/CustomerActivityEditViewController.h"
#include "agenda/activity/CustomerActivityObject.h"
#include "customers/edit/CustomerActivityScreensInterface.h"
#include "records/Activity.h"
#include "records/Agd.h"
#include "records/At.h"
#include "records/CampaignActivity.h"
#include "records/CampaignRepeatedTran.h"
#include "records/CampaignTranDetail.h"
#include "records/RecordValues.h"

namespace {

// Text colour given to entries at creation; contact-way entries replace it with the one below.
constexpr const char* kStatusEntryTextColorName = "userAgendaSelectedTextColor";
constexpr const char* kStatusContactWayTextColorName = "contactWayFontColor";
constexpr const char* kStatusCompletedContactWayTint = "contactWayCompletedImageColor";
constexpr std::int64_t kStatusEntryFontStyle = 4;
constexpr std::int64_t kStatusEntryFontSize = 3;
// Activity type values the choices act on.
constexpr std::int64_t kStatusContactedActivityType = 2;
// Compared with an activity's `type`, whereas the appointment test in didSelectStatusPickerObject
// reads `type_group`.
constexpr std::int64_t kStatusLoyaltyExchangeType = 8;
// Size styles of the modal container: the editor's, and the exchange screen's.
constexpr std::uint64_t kStatusEditorSizeStyle = 2;
constexpr std::uint64_t kStatusExchangeSizeStyle = 1;

// Null gives false, because both casts of a null pointer yield null. loadWithModel bases an
// unchecked cast on this test, so a type added here must also be a NEBOrmModel.
bool isStatusCampaignRow(const std::shared_ptr<ns::Object>& model) {
    return std::dynamic_pointer_cast<CampaignTranDetail>(model) ||
           std::dynamic_pointer_cast<CampaignRepeatedTran>(model);
}

// A column value as a code: none for nil, the null object or anything that is not a number.
std::optional<std::int64_t> statusCodeOf(const ns::Value& value) {
    // Returning none rather than 0 matters for statuses, since 0 is itself a code (kStatusNone)
    // with a title, colour and image.
    if (!value.isNumber()) return std::nullopt;
    return value.integerValue();
}

std::string statusLookUp(const CustomerActivityStatusObject::CodeDictionary& table, std::optional<std::int64_t> code) {
    // An absent code and a code missing from the table both end as an empty string. kStatusNoStart
    // relies on this: it is in none of the default tables, so its title, image and colour come out
    // empty.
    if (!code) return {};
    auto found = table.find(*code);
    return found == table.end() ? std::string() : found->second;
}

// A campaign action's contact way; none for none or 0 (such actions belong to no contact way).
std::optional<std::int64_t> actionContactWayOf(const CampaignActivity& action) {
    // Folding 0 into none keeps it out of the set of contact ways, where it would otherwise count
    // as a further way and could force a grouped menu.
    if (NSNumberAdditions::isNullOrZero(action.contact_way())) return std::nullopt;
    return statusCodeOf(action.contact_way());
}

ns::Value statusEntriesValue(const CustomerActivityStatusObject::PickerArray& entries) {
    ns::Array array;
    for (const auto& entry : entries) array.push_back(ns::Value(entry));
    return ns::Value(std::move(array));
}

}  // namespace

CustomerActivityStatusObject::CustomerActivityStatusObject() = default;

const ns::Class& CustomerActivityStatusObject::staticClass() {
    // The lambda is the factory stored with the class; it returns instances already owned by a
    // shared_ptr, which shared_from_this() in didSelectStatusPickerObject depends on.
    static const ns::Class cls("CustomerActivityStatusObject", &ns::Class::rootClass(), [] {
        return std::static_pointer_cast<ns::Object>(std::make_shared<CustomerActivityStatusObject>());
    });
    return cls;
}
const ns::Class& CustomerActivityStatusObject::objectClass() const { return staticClass(); }

namespace {
// Initialising this reference runs staticClass() during static initialisation, so the class object
// is built without waiting for a first caller.
[[maybe_unused]] const ns::Class& kStatusObjectRegistered = CustomerActivityStatusObject::staticClass();
}

// ---- Binding -----------------------------------------------------------------------------------------------------

void CustomerActivityStatusObject::clearBinding() {
    // The status code, the campaign actions and the screen are not cleared here. loadWithModel
    // overwrites the status code at its end; the actions and the screen carry over to the next
    // record.
    m_agdModel.reset();
    m_atModel.reset();
    m_campaignModel.reset();
    m_mainModel.reset();
    m_contactWay.reset();
    setStatusActionPickerArray(std::nullopt);
    // Default titles depend on the kind of record bound, so they must be rebuilt for the next one.
    // Applied titles do not, and stay.
    if (m_useDefaultStatusTitles) m_statusTitleDictionary.reset();
}

void CustomerActivityStatusObject::loadWithModel(const std::shared_ptr<ns::Object>& model) {
    clearBinding();
    if (auto row = std::dynamic_pointer_cast<CustomerActivityObject>(model)) {
        // The appointment wins when the row has both. With neither, nothing is bound and the
        // status becomes none.
        if (auto agd = row->agdModel()) {
            setAgdModel(agd);
        } else if (auto at = row->atModel()) {
            setAtModel(at);
        }
    } else if (auto agd = std::dynamic_pointer_cast<Agd>(model)) {
        setAgdModel(agd);
    } else if (auto at = std::dynamic_pointer_cast<At>(model)) {
        setAtModel(at);
    } else if (isStatusCampaignRow(model)) {
        // The cast is unchecked and rests on the isStatusCampaignRow test just made.
        setCampaignModel(std::static_pointer_cast<NEBOrmModel>(model));
    }
    // Must come after the binding, because it reads mainModel. It also runs when nothing was
    // bound, which replaces the previous record's status with none.
    refreshStatus();
}

void CustomerActivityStatusObject::setAgdModel(const std::shared_ptr<Agd>& agd) {
    // This setter does not recompute the status or the choices; a caller using it directly has to
    // call refreshStatus() afterwards. The same holds for the two setters below.
    m_agdModel = agd;
    m_mainModel = agd;
    m_contactWay = agd ? statusCodeOf(agd->getAgendaContactWay()) : std::nullopt;
}

void CustomerActivityStatusObject::setAtModel(const std::shared_ptr<At>& at) {
    m_atModel = at;
    m_mainModel = at;
    m_contactWay = at ? statusCodeOf(at->contact_way()) : std::nullopt;
}

void CustomerActivityStatusObject::setCampaignModel(const std::shared_ptr<NEBOrmModel>& row) {
    m_campaignModel = row;
    m_mainModel = row;
    // The key is tested first because two row types share this path. After loadWithModel the
    // contact way left untouched is none, since clearBinding has just reset it.
    if (row && row->respondsToKey("contact_way")) m_contactWay = statusCodeOf(row->valueForKey("contact_way"));
}

// Goes through setStatusCode even when the code is unchanged, so a refresh also discards the
// cached choices.
void CustomerActivityStatusObject::refreshStatus() { setStatusCode(getCurrentStatusCodeIdForModel(mainModel())); }

void CustomerActivityStatusObject::setStatusCode(std::optional<std::int64_t> code) {
    m_statusCode = code;
    setStatusActionPickerArray(std::nullopt);
}

// ---- Titles and current entries ------------------------------------------------------------------------------

const CustomerActivityStatusObject::CodeDictionary& CustomerActivityStatusObject::statusTitleDictionary() {
    // Built once per binding and read from the cache afterwards, so the record has to be bound
    // before the first read for the variations below to apply.
    if (!m_statusTitleDictionary) {
        CodeDictionary titles{{kStatusNone, "labelNoStatus"},
                              {kStatusCompleted, "labelCompleted"},
                              {kStatusPending, "labelPending"},
                              {kStatusCanceled, "labelCanceled"}};
        // For a campaign row code 3 reads "labelRejected" instead of "labelCanceled".
        if (isCampaign()) titles[kStatusCanceled] = "labelRejected";
        if (auto at = atModel()) {
            auto type = at->activityModel();
            // An activity type without a numeric code compares unequal to 2, so the title stays
            // "labelCompleted".
            if (type && statusCodeOf(type->type()) == kStatusContactedActivityType)
                titles[kStatusCompleted] = "labelActionContacted";
        }
        m_statusTitleDictionary = std::move(titles);
    }
    return *m_statusTitleDictionary;
}

void CustomerActivityStatusObject::applyStatusTitleDictionary(const std::optional<CodeDictionary>& titles) {
    if (!titles || titles->empty()) {
        m_useDefaultStatusTitles = true;
        m_statusTitleDictionary.reset();
        return;
    }
    m_useDefaultStatusTitles = false;
    // The given titles replace the defaults as a whole and are not merged with them: a code
    // missing from them gets an empty title key.
    m_statusTitleDictionary = *titles;
}

ModelDataPickerObject::Ptr CustomerActivityStatusObject::getCurrentStatusPickerObject() {
    if (!m_statusCode) return nullptr;
    // The entry cannot be null here, as createPickerObjectWithCodeId returns null just for a
    // missing code, which was ruled out above.
    auto entry = createPickerObjectWithCodeId(m_statusCode);
    entry->setTranslationKey(statusLookUp(statusTitleDictionary(), m_statusCode));
    const std::string image = statusLookUp(statusImageDictionary(), m_statusCode);
    entry->setImageName(image);
    // The path group is set only with an image. For example, pending gives
    // "statusPendingImageView" and group 95, while completed gives "completedImageView" and group
    // 1.
    if (!image.empty()) entry->setImageBundlePath(getImageBundlePathForImageName(image));
    entry->setImageTintColorName(statusLookUp(statusColorDictionary(), m_statusCode));
    return entry;
}

ModelDataPickerObject::Ptr CustomerActivityStatusObject::getCurrentContactWayPickerObject() {
    if (!m_contactWay || *m_contactWay == 0) return nullptr;
    // A missing status differs from both codes, so it also ends here with null.
    if (m_statusCode != kStatusCompleted && m_statusCode != kStatusCanceled) return nullptr;
    // The empty action list keeps the entry free of a second level: it is for display, not a
    // choice. The next line then replaces the tint of the contact way itself.
    auto entry = createPickerObjectForContactWay(m_contactWay, {});
    entry->setImageTintColorName(kStatusCompletedContactWayTint);
    return entry;
}

bool CustomerActivityStatusObject::shouldAllowUserInteraction() {
    // A completed campaign row is final, while a completed appointment or activity may still pass,
    // since its completion can be undone or canceled.
    if (isCampaign() && m_statusCode == kStatusCompleted) return false;
    if (m_statusCode == kStatusCanceled) return false;
    if (auto at = atModel()) {
        const auto here = Globals::sharedSingletonInstance()->storeCode();
        // An activity can be changed only in the store it belongs to; without a current store the
        // answer is no.
        if (!here || textOf(at->store()) != *here) return false;
        // A custom activity must also have an appointment code; others need just the matching
        // store.
        if (at->isCustomAt().boolValue()) return !at->agd_codeid().isNull();
        return true;
    }
    return true;
}

// ---- Choices -----------------------------------------------------------------------------------------------------

void CustomerActivityStatusObject::setCampaignActivityArray(std::vector<std::shared_ptr<CampaignActivity>> actions) {
    // The choices of a campaign row are built from these actions, so lists made from the old ones
    // must go.
    m_campaignActivityArray = std::move(actions);
    setStatusActionPickerArray(std::nullopt);
}

void CustomerActivityStatusObject::setStatusActionPickerArray(std::optional<PickerArray> choices) {
    m_statusActionPickerArray = std::move(choices);
    // The contact-way level is a copy derived from the choices, so it would be stale once they are
    // replaced.
    m_contactWayPickerArray.reset();
}

const std::optional<CustomerActivityStatusObject::PickerArray>&
CustomerActivityStatusObject::statusActionPickerArray() {
    // Without a status nothing is built or cached, and the none held in the field is returned.
    if (m_statusActionPickerArray || !m_statusCode) return m_statusActionPickerArray;
    PickerArray choices;
    if (isCampaign()) {
        if (!m_campaignActivityArray.empty()) {
            // The set removes duplicates and fixes ascending order. Actions with ways 3, 1, 3 give
            // {1, 3}, hence a call entry with one action and an email entry with two, provided
            // those actions have a status.
            std::set<std::int64_t> ways;
            for (const auto& action : m_campaignActivityArray)
                if (action)
                    if (auto way = actionContactWayOf(*action)) ways.insert(*way);
            // A single contact way is grouped on a phone but listed flat elsewhere. With no
            // contact way at all the list is flat on both.
            if (ways.size() > 1 || (ways.size() == 1 && GlobalMethods::isIphoneDevice())) {
                for (std::int64_t way : ways)
                    if (auto entry = createPickerObjectForContactWay(way, m_campaignActivityArray))
                        choices.push_back(entry);
                // Actions that name no contact way are offered directly, after the contact ways.
                std::vector<std::shared_ptr<CampaignActivity>> loose;
                // These actions match none of the ways collected above, so without this pass they
                // would vanish from a grouped menu.
                for (const auto& action : m_campaignActivityArray)
                    if (action && !actionContactWayOf(*action)) loose.push_back(action);
                for (auto& entry : createPickerObjectArrayFromCampaignActivityArray(loose)) choices.push_back(entry);
            } else {
                choices = createPickerObjectArrayFromCampaignActivityArray(m_campaignActivityArray);
            }
        }
    } else if (agdModel() || atModel()) {
        std::vector<std::int64_t> codes;
        auto at = atModel();
        // Appointments and custom activities can be completed and later undone; other activities
        // can just be canceled.
        const bool twoStep = agdModel() || (at && at->isCustomAt().boolValue());
        if (m_statusCode == kStatusCanceled) {
            // A canceled record offers nothing.
        } else if (twoStep) {
            // Any status other than pending or completed, such as 0 or kStatusNoStart, leaves the
            // list empty.
            if (m_statusCode == kStatusPending) codes = {kStatusCompleted, kStatusCanceled};
            if (m_statusCode == kStatusCompleted) codes = {kNewStatusUndoCompletion};
        } else {
            // Offered for whatever status remains, since canceled was handled first.
            codes = {kStatusCanceled};
        }
        for (std::int64_t code : codes) {
            auto entry = createPickerObjectWithCodeId(code);
            // The title comes from the action table, not the status table: code 1 reads
            // "labelActionComplete" here, not "labelCompleted".
            entry->setTranslationKey(statusLookUp(activityNewStatusTitleDictionary(), code));
            applyImageToPickerObject(entry, code);
            choices.push_back(entry);
        }
    }
    // An empty list is cached as well, so it is not rebuilt on each read. Assigning the field
    // directly, not through the setter, leaves the contact-way cache alone.
    m_statusActionPickerArray = std::move(choices);
    return m_statusActionPickerArray;
}

const std::optional<CustomerActivityStatusObject::PickerArray>& CustomerActivityStatusObject::contactWayPickerArray() {
    if (m_contactWayPickerArray) return m_contactWayPickerArray;
    if (!isCampaign()) return m_contactWayPickerArray;
    // Builds the choices if needed, so callers may read this level first.
    const auto& choices = statusActionPickerArray();
    if (!choices || choices->empty()) return m_contactWayPickerArray;
    // The first entry tells the two layouts apart: contact-way entries come first and hold an
    // array, while flat entries hold a campaign action. In the grouped case the whole list is
    // copied, including the trailing actions without a contact way.
    m_contactWayPickerArray = choices->front()->object().isArray() ? *choices : PickerArray{};
    return m_contactWayPickerArray;
}

void CustomerActivityStatusObject::didSelectStatusPickerObject(const ModelDataPickerObject::Ptr& entry) {
    // The weak screen is locked once and the strong reference kept, so it stays alive while
    // another screen is presented from it.
    auto from = zovViewController();
    if (!entry || !from) return;
    std::shared_ptr<CustomerActivityEditViewController> editor;
    auto row = campaignModel();
    // Null for entries whose object is not a campaign action, such as status choices and
    // contact-way entries; those take the last branch.
    auto action = entry->object().objectAs<CampaignActivity>();
    if (row && action) {
        // The group is tested before the type, so an activity in the appointment group opens the
        // appointment screen even if its type is 8. When no activity is found for the code, the
        // plain editor is used.
        auto type = Activity::cachedActivity(textOf(action->activity()));
        if (type && statusCodeOf(type->type_group()) == CustomerActivityEditScreenInterface::kAppointmentGroup) {
            auto appointment = CustomerAppointmentScreenInterface::newAppointmentScreen();
            if (appointment.interface) {
                appointment.interface->setCampaignModel(row);
                appointment.interface->setCampaignActivity(action);
                appointment.interface->presentFromViewController(from);
            }
            // Returns even if no screen could be made, so the activity editor does not open in its
            // place.
            return;
        }
        if (type && statusCodeOf(type->type()) == kStatusLoyaltyExchangeType) {
            auto exchange = LoyaltyExchangeScreenInterface::newExchangeScreen();
            if (exchange.interface) {
                exchange.interface->loadWithCampaignModel(row, action);
                // The delegate is added before presenting, so that the exchange can ask this
                // object for the records through
                // transactionExchangeObjectGetCampaignActivityModels.
                if (auto model = exchange.interface->getExchangeObject())
                    model->addDelegate(std::dynamic_pointer_cast<CustomerActivityStatusObject>(shared_from_this()));
                TopContainerViewController::presentVC(exchange.screen, true, kStatusExchangeSizeStyle, from);
            }
            return;
        }
        editor = ZOVViewController::newFromXib<CustomerActivityEditViewController>();
        if (editor) editor->createActivityFromCampaignModel(row, action);
    } else {
        editor = ZOVViewController::newFromXib<CustomerActivityEditViewController>();
        // The activity takes precedence, because the setters leave other references in place and
        // both can be bound.
        std::shared_ptr<NEBOrmModel> model = atModel();
        if (!model) model = agdModel();
        const auto code = entry->codeid();
        // The model test matters because contact ways share the numbers of statuses: a contact-way
        // entry for way 1 has the same code as kStatusCompleted, but with just a campaign row
        // bound there is no model and nothing is completed.
        if (editor && model && code == kStatusCompleted) editor->completeActivityWithModel(model);
        // Cancel (3) and undo completion (4) go through the same editor call, which receives the
        // model but not the chosen code.
        if (editor && model && (code == kStatusCanceled || code == kNewStatusUndoCompletion))
            editor->cancelActivityWithModel(model);
    }
    // The editor opens in every case that gets here, also when nothing was loaded into it.
    if (editor) TopContainerViewController::presentVC(editor, true, kStatusEditorSizeStyle, from);
}

std::optional<std::vector<std::shared_ptr<NEBOrmModel>>>
CustomerActivityStatusObject::transactionExchangeObjectGetCampaignActivityModels(
    LoyaltyExchangeModelInterface& exchange) {
    // Row and action come from the exchange, not from this object's binding, so the result does
    // not change if another record has been loaded meanwhile.
    auto row = exchange.campaignModel();
    auto action = std::dynamic_pointer_cast<CampaignActivity>(exchange.campaignActivity());
    if (!row || !action) return std::nullopt;
    // This editor is not presented; it serves to work out the records and is released on return.
    auto hidden = CustomerActivityEditViewController::create();
    return hidden->getModelsShouldBeUpdatedForCampaignModel(row, action);
}

// ---- Class-level operations ------------------------------------------------------------------------------------

std::optional<std::int64_t> CustomerActivityStatusObject::getCurrentStatusCodeIdForModel(
    const std::shared_ptr<ns::Object>& model) {
    if (auto agd = std::dynamic_pointer_cast<Agd>(model)) return agd->getAgendaStatus();
    if (auto at = std::dynamic_pointer_cast<At>(model)) return at->getAtStatus();
    // Read by key because the two campaign row types are handled through their common base.
    if (isStatusCampaignRow(model)) return statusCodeOf(model->valueForKey("status"));
    return std::nullopt;
}

std::int64_t CustomerActivityStatusObject::getCurrentStatusForModel(const std::shared_ptr<ns::Object>& model) {
    // A missing status and kStatusNone both give 0; use getCurrentStatusCodeIdForModel where the
    // difference matters.
    return getCurrentStatusCodeIdForModel(model).value_or(0);
}

std::optional<std::string> CustomerActivityStatusObject::getCurrentStatusColorNameForModel(
    const std::shared_ptr<ns::Object>& model) {
    // A status without a colour, such as kStatusNoStart, yields an empty name and so none.
    const std::string name = statusLookUp(statusColorDictionary(), getCurrentStatusCodeIdForModel(model));
    if (name.empty()) return std::nullopt;
    return name;
}

ModelDataPickerObject::Ptr CustomerActivityStatusObject::createPickerObjectWithCodeId(
    std::optional<std::int64_t> code) {
    if (!code) return nullptr;
    auto entry = ModelDataPickerObject::create();
    entry->setCodeid(code);
    entry->setLabelTextColorName(kStatusEntryTextColorName);
    entry->setLabelFontStyle(kStatusEntryFontStyle);
    entry->setLabelFontSize(kStatusEntryFontSize);
    return entry;
}

ModelDataPickerObject::Ptr CustomerActivityStatusObject::createPickerObjectForContactWay(
    std::optional<std::int64_t> way, const std::vector<std::shared_ptr<CampaignActivity>>& actions) {
    if (!way) return nullptr;
    auto entry = createPickerObjectWithCodeId(way);
    entry->setLabelTextColorName(kStatusContactWayTextColorName);
    // A way outside 1 to 5 still gives an entry, but with empty title, image and tint.
    entry->setTranslationKey(statusLookUp(contactWayTitleDictionary(), way));
    entry->setImageName(statusLookUp(contactWayImageDictionary(), way));
    // Set directly because these image names begin with "contactWay";
    // getImageBundlePathForImageName would put them in group 1 instead of 95.
    entry->setImageBundlePath(kActionImageGroup);
    entry->setImageTintColorName(statusLookUp(contactWayColorDictionary(), way));
    std::vector<std::shared_ptr<CampaignActivity>> ofWay;
    for (const auto& action : actions)
        if (action && statusCodeOf(action->contact_way()) == way) ofWay.push_back(action);
    // Left unset when no action matches, since an array here is what marks an entry as having a
    // second level.
    if (!ofWay.empty()) entry->setObject(statusEntriesValue(createPickerObjectArrayFromCampaignActivityArray(ofWay)));
    return entry;
}

CustomerActivityStatusObject::PickerArray
CustomerActivityStatusObject::createPickerObjectArrayFromCampaignActivityArray(
    const std::vector<std::shared_ptr<CampaignActivity>>& actions) {
    PickerArray entries;
    for (const auto& action : actions) {
        if (!action) continue;
        const auto status = statusCodeOf(action->status());
        auto entry = createPickerObjectWithCodeId(status);
        // An action whose status is not a number is skipped, so the result can be shorter than the
        // input and indexes need not match.
        if (!entry) continue;
        entry->setDescr(Activity::getDescriptionForActivityCode(textOf(action->activity())));
        // didSelectStatusPickerObject takes the action back out of this object to decide which
        // screen to open.
        entry->setObject(ns::Value(action));
        // The action's status serves as the new-status code: an action with status 1 gets
        // "completedImageView", group 1 and the completed colour.
        applyImageToPickerObject(entry, status);
        entries.push_back(entry);
    }
    return entries;
}

void CustomerActivityStatusObject::applyImageToPickerObject(const ModelDataPickerObject::Ptr& entry,
                                                            std::optional<std::int64_t> code) {
    if (!entry || !code) return;
    const std::string image = statusLookUp(activityNewStatusImageDictionary(), code);
    entry->setImageName(image);
    // Without an image the path group keeps its earlier value, though the image name and tint are
    // still overwritten.
    if (!image.empty()) entry->setImageBundlePath(getImageBundlePathForImageName(image));
    entry->setImageTintColorName(statusLookUp(activityNewStatusColorDictionary(), code));
}

const CustomerActivityStatusObject::CodeDictionary& CustomerActivityStatusObject::statusColorDictionary() {
    static const CodeDictionary table{{kStatusNone, "statusEmptyBackgroundColor"},
                                      {kStatusCompleted, "statusCompletedBackgroundColor"},
                                      {kStatusPending, "statusPendingBackgroundColor"},
                                      {kStatusCanceled, "statusCanceledBackgroundColor"}};
    return table;
}

const CustomerActivityStatusObject::CodeDictionary& CustomerActivityStatusObject::statusImageDictionary() {
    // The prefix of a name selects its path group, so renaming an image to or from "status…" also
    // changes where it is looked up.
    static const CodeDictionary table{{kStatusNone, "statusEmptyImageView"},
                                      {kStatusCompleted, "completedImageView"},
                                      {kStatusPending, "statusPendingImageView"},
                                      {kStatusCanceled, "canceledImageView"}};
    return table;
}

const CustomerActivityStatusObject::CodeDictionary& CustomerActivityStatusObject::activityNewStatusTitleDictionary() {
    // Pending has no title because it is not among the codes offered for appointments and
    // activities.
    static const CodeDictionary table{{kStatusCompleted, "labelActionComplete"},
                                      {kStatusCanceled, "buttonCancel"},
                                      {kNewStatusUndoCompletion, "labelActionUndoCompletion"}};
    return table;
}

const CustomerActivityStatusObject::CodeDictionary& CustomerActivityStatusObject::activityNewStatusColorDictionary() {
    static const CodeDictionary table = [] {
        CodeDictionary t;
        // Copied from the status table so that a choice and the status it leads to share a colour.
        // at() throws if one of these codes is removed there, and kStatusNone is left out, so code
        // 0 gets no tint.
        for (std::int64_t code : {kStatusCompleted, kStatusPending, kStatusCanceled})
            t[code] = statusColorDictionary().at(code);
        t[kNewStatusUndoCompletion] = "statusUndoCompletionBackgroundColor";
        return t;
    }();
    return table;
}

const CustomerActivityStatusObject::CodeDictionary& CustomerActivityStatusObject::activityNewStatusImageDictionary() {
    static const CodeDictionary table = [] {
        CodeDictionary t;
        // Same derivation as for the colours, so the two new-status tables cover the same codes 1
        // to 4.
        for (std::int64_t code : {kStatusCompleted, kStatusPending, kStatusCanceled})
            t[code] = statusImageDictionary().at(code);
        t[kNewStatusUndoCompletion] = "statusUndoCompletionImageView";
        return t;
    }();
    return table;
}

const CustomerActivityStatusObject::CodeDictionary& CustomerActivityStatusObject::contactWayTitleDictionary() {
    // The three contact-way tables share the keys 1 to 5; a new way needs a row in each, or its
    // entry lacks the missing part.
    static const CodeDictionary table{
        {1, "labelCall"}, {2, "labelSMS"}, {3, "labelEmail"}, {4, "labelPost"}, {5, "labelChat"}};
    return table;
}

const CustomerActivityStatusObject::CodeDictionary& CustomerActivityStatusObject::contactWayColorDictionary() {
    static const CodeDictionary table{{1, "contactWayCallImageColor"},
                                      {2, "contactWaySMSImageColor"},
                                      {3, "contactWayEmailImageColor"},
                                      {4, "contactWayPostImageColor"},
                                      {5, "contactWayChatImageColor"}};
    return table;
}

const CustomerActivityStatusObject::CodeDictionary& CustomerActivityStatusObject::contactWayImageDictionary() {
    static const CodeDictionary table{{1, "contactWayCall"},
                                      {2, "contactWaySMS"},
                                      {3, "contactWayEmail"},
                                      {4, "contactWayPost"},
                                      {5, "contactWayChat"}};
    return table;
}

std::int64_t CustomerActivityStatusObject::getImageBundlePathForImageName(const std::string& name) {
    // rfind with position 0 can match just at the start, which makes it a prefix test:
    // "statusEmptyImageView" gives 95, "canceledImageView" gives 1.
    return name.rfind("status", 0) == 0 ? kActionImageGroup : kGlobalImageGroup;
}
