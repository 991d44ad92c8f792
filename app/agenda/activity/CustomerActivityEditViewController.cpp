#include "agenda/activity/CustomerActivityEditViewController.h"

#include "ModelDataPicker/ModelDataPickerObject.h"
#include "customers/edit/CustomerListViewController.h"
#include "records/Activity.h"
#include "records/Agd.h"
#include "records/At.h"
#include "records/CampaignActivity.h"
#include "records/Club.h"
#include "records/Country.h"
#include "records/Customer.h"
#include "records/Dt.h"

// What the save's preparation wrote into the held records.
struct CustomerActivityEditViewController::HeldValues {};

CustomerActivityEditViewController::CustomerActivityEditViewController() = default;
CustomerActivityEditViewController::~CustomerActivityEditViewController() = default;

std::shared_ptr<CustomerActivityEditViewController> CustomerActivityEditViewController::create() {
    auto form = std::make_shared<CustomerActivityEditViewController>();
    form->postInit();
    return form;
}

std::shared_ptr<CustomerActivityEditViewController> CustomerActivityEditViewController::self() {
    return std::static_pointer_cast<CustomerActivityEditViewController>(shared_from_this());
}

namespace {
class EditorClass : public CustomerActivityEditScreenClass {
public:
    using CustomerActivityEditScreenClass::CustomerActivityEditScreenClass;
    void presentFromViewController(const std::shared_ptr<ui::ViewController>& from,
                                   const std::shared_ptr<ModelDataPickerObject>& entry,
                                   const std::shared_ptr<Customer>& customer) const override {
        CustomerActivityEditViewController::presentFromViewController(from, entry, customer);
    }
};
}  // namespace

const ns::Class& CustomerActivityEditViewController::staticClass() {
    static const EditorClass cls(kClassName, &EditTableViewController::staticClass(), [] {
        return std::static_pointer_cast<ns::Object>(
            ZOVViewController::newFromXib<CustomerActivityEditViewController>());
    });
    return cls;
}
const ns::Class& CustomerActivityEditViewController::objectClass() const { return staticClass(); }

namespace {
[[maybe_unused]] const ns::Class& kCustomerActivityEditViewControllerRegistered =
    CustomerActivityEditViewController::staticClass();
}  // namespace

void CustomerActivityEditViewController::createActivityForCustomerCode(const std::string&) {}
void CustomerActivityEditViewController::createActivityForCustomerCode(const std::string&, std::int64_t) {}
void CustomerActivityEditViewController::createActivityForCustomerCode(const std::string&, std::int64_t,
                                                                       const std::optional<std::string>&,
                                                                       const std::vector<ns::Date>&) {}
void CustomerActivityEditViewController::createActivityForCustomerCode(const std::string&, std::int64_t,
                                                                       const std::vector<std::int64_t>&,
                                                                       const std::optional<std::string>&,
                                                                       const std::vector<ns::Date>&) {}
void CustomerActivityEditViewController::createTempActivityForDt(const std::shared_ptr<Dt>&,
                                                                 const std::vector<std::int64_t>&) {}
void CustomerActivityEditViewController::completeAppointmentWithAgd(const std::shared_ptr<Agd>&) {}
void CustomerActivityEditViewController::editActivityForAt(const std::shared_ptr<At>&) {}
void CustomerActivityEditViewController::editAppointmnentWithAgd(const std::shared_ptr<Agd>&) {}
void CustomerActivityEditViewController::cancelActivityForAt(const std::shared_ptr<At>&) {}
void CustomerActivityEditViewController::cancelAppointmnentWithAgd(const std::shared_ptr<Agd>&) {}
bool CustomerActivityEditViewController::createActivityFromCampaignModel(const std::shared_ptr<NEBOrmModel>&,
                                                                         const std::shared_ptr<CampaignActivity>&) {
    return false;
}
void CustomerActivityEditViewController::completeActivityWithModel(const std::shared_ptr<NEBOrmModel>&) {}
void CustomerActivityEditViewController::cancelActivityWithModel(const std::shared_ptr<NEBOrmModel>&) {}
void CustomerActivityEditViewController::editActivityForModel(const std::shared_ptr<NEBOrmModel>&) {}
std::shared_ptr<Agd> CustomerActivityEditViewController::getAgdFromModel(const std::shared_ptr<NEBOrmModel>&) {
    return nullptr;
}
std::optional<std::vector<CustomerActivityEditViewController::ModelPtr>>
CustomerActivityEditViewController::getModelsShouldBeUpdatedForCampaignModel(const std::shared_ptr<NEBOrmModel>&,
                                                                             const std::shared_ptr<CampaignActivity>&) {
    return std::nullopt;
}
void CustomerActivityEditViewController::presentFromViewController(const std::shared_ptr<ui::ViewController>&,
                                                                   const std::shared_ptr<ModelDataPickerObject>&,
                                                                   const std::shared_ptr<Customer>&) {}
void CustomerActivityEditViewController::applyTimeIntervalFromDate(const std::optional<ns::Date>&,
                                                                   const std::optional<ns::Date>&, bool) {}
std::vector<std::shared_ptr<Club>> CustomerActivityEditViewController::getCustomerClubsArray() { return {}; }
bool CustomerActivityEditViewController::refreshActionGroupArrayListForItem(const ItemPtr&, bool) { return false; }
bool CustomerActivityEditViewController::refreshActionEventArrayListForItem(const ItemPtr&, bool) { return false; }
void CustomerActivityEditViewController::refreshActionArrayListForItem(const ItemPtr&) {}
void CustomerActivityEditViewController::checkDefaultValues() {}
void CustomerActivityEditViewController::applyTitleFromActivity() {}

std::shared_ptr<At> CustomerActivityEditViewController::customerAt() {
    if (!m_customerAt) {
        m_customerAt = std::make_shared<At>();
        m_customerAt->initWithDefaultValues();
    }
    return m_customerAt;
}
void CustomerActivityEditViewController::setCustomerAt(std::shared_ptr<At> at) { m_customerAt = std::move(at); }
std::shared_ptr<Agd> CustomerActivityEditViewController::customerAgd() {
    if (!m_customerAgd) {
        m_customerAgd = std::make_shared<Agd>();
        m_customerAgd->initWithDefaultValues();
    }
    return m_customerAgd;
}
void CustomerActivityEditViewController::setCustomerAgd(std::shared_ptr<Agd> agd) { m_customerAgd = std::move(agd); }
const std::vector<std::shared_ptr<Activity>>& CustomerActivityEditViewController::activitiesArray() {
    if (!m_activities) m_activities = Activity::fetchListActivitiesForTypeGroup(kAllListedTypeGroup);
    return *m_activities;
}
void CustomerActivityEditViewController::setActivitiesArray(std::vector<std::shared_ptr<Activity>> activities) {
    m_activities = std::move(activities);
}
const std::vector<std::shared_ptr<Club>>& CustomerActivityEditViewController::iuserClubsArray() {
    static const std::vector<std::shared_ptr<Club>> none;
    return m_iuserClubs ? *m_iuserClubs : none;
}
void CustomerActivityEditViewController::setIuserClubsArray(std::vector<std::shared_ptr<Club>> clubs) {
    m_iuserClubs = std::move(clubs);
}
std::vector<std::shared_ptr<Country>> CustomerActivityEditViewController::countriesArray() { return {}; }
std::shared_ptr<CustomerListViewController> CustomerActivityEditViewController::customerListViewController() {
    return m_customerList;
}
void CustomerActivityEditViewController::setIsForCancelation(bool on) { m_isForCancelation = on; }

void CustomerActivityEditViewController::postInit() { EditTableViewController::postInit(); }
void CustomerActivityEditViewController::viewDidLoad() { EditTableViewController::viewDidLoad(); }
void CustomerActivityEditViewController::buildEditViewController() {
    EditTableViewController::buildEditViewController();
}
std::shared_ptr<ui::View> CustomerActivityEditViewController::tableViewViewForHeaderInSection(ui::TableView& table,
                                                                                              std::int64_t section) {
    return EditTableViewController::tableViewViewForHeaderInSection(table, section);
}
ui::Float CustomerActivityEditViewController::tableViewHeightForHeaderInSection(ui::TableView& table,
                                                                                std::int64_t section) {
    return EditTableViewController::tableViewHeightForHeaderInSection(table, section);
}
void CustomerActivityEditViewController::editDelegateValueDidApplyValue(ns::Object* sender, const ns::Value& value,
                                                                        const ns::Value& displayValue,
                                                                        const std::string& column,
                                                                        const std::shared_ptr<ns::Object>& model,
                                                                        const ItemPtr& item) {
    EditTableViewController::editDelegateValueDidApplyValue(sender, value, displayValue, column, model, item);
}
bool CustomerActivityEditViewController::editDelegateValueValidateValue(ns::Object* sender, const ns::Value& value,
                                                                        const std::string& column,
                                                                        const std::shared_ptr<ns::Object>& model,
                                                                        const ItemPtr& item) {
    return EditTableViewController::editDelegateValueValidateValue(sender, value, column, model, item);
}
std::string CustomerActivityEditViewController::editDelegateValueValidationMessageForColumn(
    ns::Object* sender, const std::string& column, const std::shared_ptr<ns::Object>& model, const ItemPtr& item) {
    return EditTableViewController::editDelegateValueValidationMessageForColumn(sender, column, model, item);
}
void CustomerActivityEditViewController::editDelegateUpdateEnableUpdateAction(ns::Object*, bool enabled) {
    setIsUpdateActionEnabled(enabled);
}
bool CustomerActivityEditViewController::shouldBeginUpdateForModel(const ModelPtr& model, bool isDetailModel) {
    return EditTableViewController::shouldBeginUpdateForModel(model, isDetailModel);
}
std::vector<CustomerActivityEditViewController::ModelPtr>
CustomerActivityEditViewController::updateWillBeginWithModelsArray(std::vector<ModelPtr> models) {
    return models;
}
void CustomerActivityEditViewController::didBeginUpdateModel(const ModelPtr&, NEBDbConnection*) {}
bool CustomerActivityEditViewController::didUpdateModel(const ModelPtr& model, NEBDbConnection* connection,
                                                        const std::optional<ns::Value>& transaction) {
    return EditTableViewController::didUpdateModel(model, connection, transaction);
}
void CustomerActivityEditViewController::commitUpdateTransaction(NEBDbConnection& connection) {
    EditTableViewController::commitUpdateTransaction(connection);
}
void CustomerActivityEditViewController::didEndUpdateModel(const ModelPtr&) {}
void CustomerActivityEditViewController::didEndUpdateModelsArray(const std::vector<ModelPtr>& models) {
    EditTableViewController::didEndUpdateModelsArray(models);
}
void CustomerActivityEditViewController::restoreHeldValues() {}
