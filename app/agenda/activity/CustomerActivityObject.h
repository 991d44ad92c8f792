// CustomerActivityObject: the view-model of one agenda appointment (`Agd`) or one customer activity (`At`). The rows
// that list appointments and activities and the activity detail screen read from it the dates, descriptions, store,
// user, customer, campaign and status of the record, whether the row may be touched, and the record's action menu;
// when the user picks an action the object opens the matching screen: the activity editor or the appointment
// screen (edit), the sales document (new sale), the appointment screen (new appointment) or the new-customer
// screens (register customer).
//
//     auto row = std::make_shared<CustomerActivityObject>();
//     row->setZovViewController(screen);
//     row->loadWithModel(agd);                       // an Agd or an At; anything else is ignored
//     label->setText(row->actionDescr().value_or(""));
//     for (auto& entry : row->actionPickerArray()) button->actionPickerMutableArray().push_back(entry);
//     row->didSelectPickerObject(chosen);            // opens what the entry stands for
//
// For an appointment most values come from its start activity and, once completed, from its finish activity. The
// derived values are computed on every read from the current records; the menu follows them after the next load.
// Ownership: the records and the screen are held weakly (the row or screen that loaded them owns them); the menu
// entries are owned. Threads: main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ns/Object.h"
#include "ns/Value.h"
#include "orm/NEBOrmModel.h"

class Agd;
class At;
class ZOVViewController;

class CustomerActivityObject : public ns::Object {
public:
    using PickerArray = std::vector<ModelDataPickerObject::Ptr>;

    // Action menu codes.
    static constexpr std::int64_t kActionEdit = 0;
    static constexpr std::int64_t kActionCustomerProfile = 1;
    static constexpr std::int64_t kActionNewSale = 91;
    static constexpr std::int64_t kActionNewAppointment = 92;
    static constexpr std::int64_t kActionRegisterCustomer = 93;
    // Image path groups of the entries: global and customer.
    static constexpr std::int64_t kGlobalImageGroup = 1;
    static constexpr std::int64_t kCustomerImageGroup = 90;

    CustomerActivityObject() = default;
    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

    // ---- Loading ----
    // An Agd goes to loadWithAgdModel, an At to loadWithAtModel; anything else is ignored.
    void loadWithModel(const std::shared_ptr<ns::Object>& model);
    // The appointment with its start activity, then the menu.
    void loadWithAgdModel(const std::shared_ptr<Agd>& agd);
    // A plain or custom activity (no appointment), then the menu.
    void loadWithAtModel(const std::shared_ptr<At>& at);
    // Rebuilds the action menu from the current records.
    void loadActionArray();

    std::shared_ptr<Agd> agdModel() const { return m_agdModel.lock(); }
    void setAgdModel(const std::shared_ptr<Agd>& agd) { m_agdModel = agd; }
    // The activity; for an appointment its start activity.
    std::shared_ptr<At> atModel() const { return m_atModel.lock(); }
    void setAtModel(const std::shared_ptr<At>& at) { m_atModel = at; }

    // ---- Derived values (none where the record lacks what they read) ----
    bool isForAgenda() const;
    bool isFromCampaign() const;
    ns::Value startDate() const;
    ns::Value finishDate() const;
    std::optional<std::string> actionCode() const;
    // The action's description; for a campaign activity whose type is not an appointment, "%@ (%@)" with the
    // activity type's description.
    std::optional<std::string> actionDescr() const;
    std::optional<std::string> actionEvent() const;
    std::optional<std::string> activityDescr() const;
    std::optional<std::string> iuserCode() const;
    std::optional<std::string> iuserDescr() const;
    std::optional<std::string> notes() const;
    std::optional<std::string> storeCode() const;
    std::optional<std::string> storeDescr() const;
    std::optional<std::string> clubDescr() const;
    std::optional<std::string> customerCode() const;
    std::optional<std::string> customerDescr() const;
    std::optional<std::string> campaignDescr() const;
    bool hasSale() const;
    // The status code of mainModel (0 when none); pending is 2.
    std::int64_t currentStatus() const;
    bool isPending() const;
    // The appointment, or the activity.
    std::shared_ptr<NEBOrmModel> mainModel() const;
    bool shouldAllowsUserInteraction() const;
    // The record the edit entry opens: the appointment; a custom activity's appointment when known, else the
    // activity.
    std::shared_ptr<NEBOrmModel> modelToEdit() const;

    // ---- Menu ----
    const PickerArray& actionPickerArray() const { return m_actionPickerArray; }
    void setActionPickerArray(PickerArray entries) { m_actionPickerArray = std::move(entries); }
    // The menu's entries by codeid.
    std::map<std::int64_t, ModelDataPickerObject::Ptr>& actionPickerMutableDictionary() {
        return m_actionPickerMutableDictionary;
    }
    // The entries of the active new-appointment sub-modules (read once per process); none when there are none.
    std::optional<PickerArray> newMenuAppointmentArray();
    // Forgets the sub-modules read, so that the next read takes the settings then in force (tests: each test's own
    // settings, as a process of its own would read them). Main thread only.
    static void forgetNewAppointmentSubModulesForTesting();
    // The menu's entry under codeid 0, 1, 91, 92, 93; null when the menu has none.
    ModelDataPickerObject::Ptr getEditActivityPickerObject() const;
    ModelDataPickerObject::Ptr getCustomerViewPickerObject() const;
    ModelDataPickerObject::Ptr getNewSalePickerObject() const;
    ModelDataPickerObject::Ptr getNewAppointmentPickerObject() const;
    ModelDataPickerObject::Ptr getRegisterCustomerPickerObject() const;
    // Opens what the chosen entry stands for; ignored without an entry or without a screen.
    void didSelectPickerObject(const ModelDataPickerObject::Ptr& entry);

    // The screen from which the chosen action is presented (weak).
    std::shared_ptr<ZOVViewController> zovViewController() const { return m_zovViewController.lock(); }
    void setZovViewController(const std::shared_ptr<ZOVViewController>& screen) { m_zovViewController = screen; }

private:
    ModelDataPickerObject::Ptr entryForCode(std::int64_t codeid) const;
    void appendEntry(const ModelDataPickerObject::Ptr& entry);
    std::shared_ptr<At> finishAt() const;
    // The new-customer screens for the anonymous customer of a completed appointment (entry 93).
    void registerCustomer(const std::shared_ptr<ZOVViewController>& from);

    std::weak_ptr<Agd> m_agdModel;
    std::weak_ptr<At> m_atModel;
    PickerArray m_actionPickerArray;
    std::map<std::int64_t, ModelDataPickerObject::Ptr> m_actionPickerMutableDictionary;
    std::weak_ptr<ZOVViewController> m_zovViewController;
};
