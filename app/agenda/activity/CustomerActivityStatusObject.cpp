#include "agenda/activity/CustomerActivityStatusObject.h"

CustomerActivityStatusObject::CustomerActivityStatusObject() = default;

const ns::Class& CustomerActivityStatusObject::staticClass() {
    static const ns::Class cls("CustomerActivityStatusObject", &ns::Class::rootClass(), [] {
        return std::static_pointer_cast<ns::Object>(std::make_shared<CustomerActivityStatusObject>());
    });
    return cls;
}
const ns::Class& CustomerActivityStatusObject::objectClass() const { return staticClass(); }

void CustomerActivityStatusObject::loadWithModel(const std::shared_ptr<ns::Object>&) {}
void CustomerActivityStatusObject::setAgdModel(const std::shared_ptr<Agd>&) {}
void CustomerActivityStatusObject::setAtModel(const std::shared_ptr<At>&) {}
void CustomerActivityStatusObject::setCampaignModel(const std::shared_ptr<NEBOrmModel>&) {}
void CustomerActivityStatusObject::refreshStatus() {}
void CustomerActivityStatusObject::setStatusCode(std::optional<std::int64_t> code) { m_statusCode = code; }
const CustomerActivityStatusObject::CodeDictionary& CustomerActivityStatusObject::statusTitleDictionary() {
    if (!m_statusTitleDictionary) m_statusTitleDictionary.emplace();
    return *m_statusTitleDictionary;
}
void CustomerActivityStatusObject::applyStatusTitleDictionary(const std::optional<CodeDictionary>&) {}
ModelDataPickerObject::Ptr CustomerActivityStatusObject::getCurrentStatusPickerObject() { return nullptr; }
ModelDataPickerObject::Ptr CustomerActivityStatusObject::getCurrentContactWayPickerObject() { return nullptr; }
bool CustomerActivityStatusObject::shouldAllowUserInteraction() { return false; }
void CustomerActivityStatusObject::setCampaignActivityArray(std::vector<std::shared_ptr<CampaignActivity>> actions) {
    m_campaignActivityArray = std::move(actions);
}
const std::optional<CustomerActivityStatusObject::PickerArray>&
CustomerActivityStatusObject::statusActionPickerArray() {
    return m_statusActionPickerArray;
}
void CustomerActivityStatusObject::setStatusActionPickerArray(std::optional<PickerArray> choices) {
    m_statusActionPickerArray = std::move(choices);
}
const std::optional<CustomerActivityStatusObject::PickerArray>& CustomerActivityStatusObject::contactWayPickerArray() {
    return m_contactWayPickerArray;
}
void CustomerActivityStatusObject::didSelectStatusPickerObject(const ModelDataPickerObject::Ptr&) {}
std::optional<std::vector<std::shared_ptr<NEBOrmModel>>>
CustomerActivityStatusObject::transactionExchangeObjectGetCampaignActivityModels(LoyaltyExchangeModelInterface&) {
    return std::nullopt;
}
std::optional<std::int64_t> CustomerActivityStatusObject::getCurrentStatusCodeIdForModel(
    const std::shared_ptr<ns::Object>&) {
    return std::nullopt;
}
std::int64_t CustomerActivityStatusObject::getCurrentStatusForModel(const std::shared_ptr<ns::Object>&) { return 0; }
std::optional<std::string> CustomerActivityStatusObject::getCurrentStatusColorNameForModel(
    const std::shared_ptr<ns::Object>&) {
    return std::nullopt;
}
ModelDataPickerObject::Ptr CustomerActivityStatusObject::createPickerObjectWithCodeId(std::optional<std::int64_t>) {
    return nullptr;
}
ModelDataPickerObject::Ptr CustomerActivityStatusObject::createPickerObjectForContactWay(
    std::optional<std::int64_t>, const std::vector<std::shared_ptr<CampaignActivity>>&) {
    return nullptr;
}
CustomerActivityStatusObject::PickerArray
CustomerActivityStatusObject::createPickerObjectArrayFromCampaignActivityArray(
    const std::vector<std::shared_ptr<CampaignActivity>>&) {
    return {};
}
void CustomerActivityStatusObject::applyImageToPickerObject(const ModelDataPickerObject::Ptr&,
                                                            std::optional<std::int64_t>) {}
namespace {
const CustomerActivityStatusObject::CodeDictionary& emptyDictionary() {
    static const CustomerActivityStatusObject::CodeDictionary empty;
    return empty;
}
}  // namespace
const CustomerActivityStatusObject::CodeDictionary& CustomerActivityStatusObject::statusColorDictionary() {
    return emptyDictionary();
}
const CustomerActivityStatusObject::CodeDictionary& CustomerActivityStatusObject::statusImageDictionary() {
    return emptyDictionary();
}
const CustomerActivityStatusObject::CodeDictionary& CustomerActivityStatusObject::activityNewStatusTitleDictionary() {
    return emptyDictionary();
}
const CustomerActivityStatusObject::CodeDictionary& CustomerActivityStatusObject::activityNewStatusColorDictionary() {
    return emptyDictionary();
}
const CustomerActivityStatusObject::CodeDictionary& CustomerActivityStatusObject::activityNewStatusImageDictionary() {
    return emptyDictionary();
}
const CustomerActivityStatusObject::CodeDictionary& CustomerActivityStatusObject::contactWayTitleDictionary() {
    return emptyDictionary();
}
const CustomerActivityStatusObject::CodeDictionary& CustomerActivityStatusObject::contactWayColorDictionary() {
    return emptyDictionary();
}
const CustomerActivityStatusObject::CodeDictionary& CustomerActivityStatusObject::contactWayImageDictionary() {
    return emptyDictionary();
}
std::int64_t CustomerActivityStatusObject::getImageBundlePathForImageName(const std::string&) {
    return kGlobalImageGroup;
}
void CustomerActivityStatusObject::clearBinding() {}
