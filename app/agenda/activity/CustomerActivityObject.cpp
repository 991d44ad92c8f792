#include "agenda/activity/CustomerActivityObject.h"

const ns::Class& CustomerActivityObject::staticClass() {
    static const ns::Class cls("CustomerActivityObject", &ns::Class::rootClass(), [] {
        return std::static_pointer_cast<ns::Object>(std::make_shared<CustomerActivityObject>());
    });
    return cls;
}
const ns::Class& CustomerActivityObject::objectClass() const { return staticClass(); }

void CustomerActivityObject::loadWithModel(const std::shared_ptr<ns::Object>&) {}
void CustomerActivityObject::loadWithAgdModel(const std::shared_ptr<Agd>&) {}
void CustomerActivityObject::loadWithAtModel(const std::shared_ptr<At>&) {}
void CustomerActivityObject::loadActionArray() {}
bool CustomerActivityObject::isForAgenda() const { return false; }
bool CustomerActivityObject::isFromCampaign() const { return false; }
ns::Value CustomerActivityObject::startDate() const { return {}; }
ns::Value CustomerActivityObject::finishDate() const { return {}; }
std::optional<std::string> CustomerActivityObject::actionCode() const { return std::nullopt; }
std::optional<std::string> CustomerActivityObject::actionDescr() const { return std::nullopt; }
std::optional<std::string> CustomerActivityObject::actionEvent() const { return std::nullopt; }
std::optional<std::string> CustomerActivityObject::activityDescr() const { return std::nullopt; }
std::optional<std::string> CustomerActivityObject::iuserCode() const { return std::nullopt; }
std::optional<std::string> CustomerActivityObject::iuserDescr() const { return std::nullopt; }
std::optional<std::string> CustomerActivityObject::notes() const { return std::nullopt; }
std::optional<std::string> CustomerActivityObject::storeCode() const { return std::nullopt; }
std::optional<std::string> CustomerActivityObject::storeDescr() const { return std::nullopt; }
std::optional<std::string> CustomerActivityObject::clubDescr() const { return std::nullopt; }
std::optional<std::string> CustomerActivityObject::customerCode() const { return std::nullopt; }
std::optional<std::string> CustomerActivityObject::customerDescr() const { return std::nullopt; }
std::optional<std::string> CustomerActivityObject::campaignDescr() const { return std::nullopt; }
bool CustomerActivityObject::hasSale() const { return false; }
std::int64_t CustomerActivityObject::currentStatus() const { return 0; }
bool CustomerActivityObject::isPending() const { return currentStatus() == 2; }
std::shared_ptr<NEBOrmModel> CustomerActivityObject::mainModel() const { return nullptr; }
bool CustomerActivityObject::shouldAllowsUserInteraction() const { return false; }
std::shared_ptr<NEBOrmModel> CustomerActivityObject::modelToEdit() const { return nullptr; }
std::optional<CustomerActivityObject::PickerArray> CustomerActivityObject::newMenuAppointmentArray() {
    return std::nullopt;
}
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
void CustomerActivityObject::didSelectPickerObject(const ModelDataPickerObject::Ptr&) {}
void CustomerActivityObject::appendEntry(const ModelDataPickerObject::Ptr&) {}
std::shared_ptr<At> CustomerActivityObject::finishAt() const { return nullptr; }
