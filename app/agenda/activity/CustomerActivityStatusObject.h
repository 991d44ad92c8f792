// CustomerActivityStatusObject: the status model behind every status badge and status menu of the agenda and the
// campaign work lists. It wraps one record of one of three kinds (an appointment `Agd`, an activity `At`, or a
// campaign row: a `CampaignTranDetail` or a `CampaignRepeatedTran`), computes its status code and the contact way by
// which the customer was reached, gives the title, colour and image of the status, decides whether the status may
// be changed, builds the status choices and acts on a choice by opening the activity editor, the appointment screen
// or the loyalty exchange. It saves nothing itself: the screens it opens save and announce the change.
//
//     auto status = std::make_shared<CustomerActivityStatusObject>();
//     status->setZovViewController(screen);
//     status->loadWithModel(agd);                          // or an At, a campaign row, a CustomerActivityObject
//     auto current = status->getCurrentStatusPickerObject();   // title key, image and tint of the status
//     auto& choices = status->statusActionPickerArray();       // [complete, cancel] for a pending appointment
//     status->didSelectStatusPickerObject(choices->front());   // opens the editor completing it
//
// The records, the screen and the object's owner hold each other as follows: the records are owned by the screens
// and cells that show them and held weakly here; the screen is weak; the lists of choices are built on first read
// and kept until the status, the actions or the record change. The class-level tables are built once per process.
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ModelDataPicker/ModelDataPickerObject.h"
#include "documents/LoyaltyExchangeScreenInterface.h"
#include "ns/Object.h"
#include "orm/NEBOrmModel.h"

class Agd;
class At;
class CampaignActivity;
class ZOVViewController;

class CustomerActivityStatusObject : public ns::Object, public TransactionExchangeDelegate {
public:
    using PickerArray = std::vector<ModelDataPickerObject::Ptr>;
    using CodeDictionary = std::map<std::int64_t, std::string>;

    // Status codes of a record.
    static constexpr std::int64_t kStatusNone = 0;
    static constexpr std::int64_t kStatusCompleted = 1;
    static constexpr std::int64_t kStatusPending = 2;
    static constexpr std::int64_t kStatusCanceled = 3;
    // The status of an appointment without a start activity: no title, colour or image exists for it.
    static constexpr std::int64_t kStatusNoStart = INT64_MAX;
    // New-status codes of the choices beyond the status codes.
    static constexpr std::int64_t kNewStatusUndoCompletion = 4;
    // Image path groups: the action group ("status…" images, contact ways) and the global group.
    static constexpr std::int64_t kActionImageGroup = 95;
    static constexpr std::int64_t kGlobalImageGroup = 1;

    // A new object with useDefaultStatusTitles YES.
    CustomerActivityStatusObject();
    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

    // ---- Binding ----
    // Clears the record references, the contact way and the choices (and default titles), binds m (an Agd, an At,
    // a campaign row, or a CustomerActivityObject: its appointment, else its activity) and computes its status.
    // Anything else, or null, leaves the object unbound (status none).
    void loadWithModel(const std::shared_ptr<ns::Object>& model);
    // Each stores the record, makes it mainModel and takes its contact way; the other references stay.
    void setAgdModel(const std::shared_ptr<Agd>& agd);
    void setAtModel(const std::shared_ptr<At>& at);
    // A campaign row answering "contact_way" gives its value; else the contact way is left as it was.
    void setCampaignModel(const std::shared_ptr<NEBOrmModel>& row);
    // Recomputes statusCode from mainModel (none once the record is gone).
    void refreshStatus();

    std::shared_ptr<Agd> agdModel() const { return m_agdModel.lock(); }
    std::shared_ptr<At> atModel() const { return m_atModel.lock(); }
    std::shared_ptr<NEBOrmModel> campaignModel() const { return m_campaignModel.lock(); }
    std::shared_ptr<NEBOrmModel> mainModel() const { return m_mainModel.lock(); }
    // Whether a campaign row is bound.
    bool isCampaign() const { return campaignModel() != nullptr; }

    // ---- Status and contact way ----
    const std::optional<std::int64_t>& statusCode() const { return m_statusCode; }
    // Also drops the cached choices.
    void setStatusCode(std::optional<std::int64_t> code);
    const std::optional<std::int64_t>& contactWay() const { return m_contactWay; }
    void setContactWay(std::optional<std::int64_t> way) { m_contactWay = way; }

    // Title key per status code: the default (rebuilt on read after a clear) or the applied titles.
    const CodeDictionary& statusTitleDictionary();
    bool useDefaultStatusTitles() const { return m_useDefaultStatusTitles; }
    // Null or empty: back to the default titles; otherwise these titles, kept across later loads.
    void applyStatusTitleDictionary(const std::optional<CodeDictionary>& titles);

    // The current status with its title key, image and tint; null while there is no status.
    ModelDataPickerObject::Ptr getCurrentStatusPickerObject();
    // The contact way of a completed or canceled record, tinted "contactWayCompletedImageColor"; null otherwise.
    ModelDataPickerObject::Ptr getCurrentContactWayPickerObject();
    // Whether the status may be changed now.
    bool shouldAllowUserInteraction();

    // ---- Choices ----
    // The campaign's actions, given by the screen that shows the campaign row; setting them drops the choices.
    const std::vector<std::shared_ptr<CampaignActivity>>& campaignActivityArray() const {
        return m_campaignActivityArray;
    }
    void setCampaignActivityArray(std::vector<std::shared_ptr<CampaignActivity>> actions);
    // The status choices, built on first read while a status is set; none while there is no status. A campaign row's
    // choices are its actions, flat, or (several contact ways, or one on a phone) one entry per contact way in
    // ascending order carrying that way's actions as a second level; actions that name no contact way (none or 0)
    // then follow the contact ways as entries of their own.
    const std::optional<PickerArray>& statusActionPickerArray();
    // Replaces the choices (none: rebuilt on the next read) and drops the contact-way level.
    void setStatusActionPickerArray(std::optional<PickerArray> choices);
    // The contact-way level of a campaign row's choices (empty when they are flat); none for other records and for
    // an empty choice list.
    const std::optional<PickerArray>& contactWayPickerArray();
    // Acts on a chosen entry: opens the appointment screen, the exchange or the activity editor. Ignored without an
    // entry or without a screen.
    void didSelectStatusPickerObject(const ModelDataPickerObject::Ptr& entry);

    // The screen from which editors are presented (weak).
    std::shared_ptr<ZOVViewController> zovViewController() const { return m_zovViewController.lock(); }
    void setZovViewController(const std::shared_ptr<ZOVViewController>& screen) { m_zovViewController = screen; }

    // The records to save with a campaign exchange (the new activity and the campaign row), made by a hidden
    // activity editor; none unless the exchange has a campaign row and an action.
    std::optional<std::vector<std::shared_ptr<NEBOrmModel>>> transactionExchangeObjectGetCampaignActivityModels(
        LoyaltyExchangeModelInterface& exchange) override;

    // ---- Class-level operations ----
    // The status code of any record: an Agd's getAgendaStatus, an At's getAtStatus, a campaign row's `status`;
    // none for null and for other records.
    static std::optional<std::int64_t> getCurrentStatusCodeIdForModel(const std::shared_ptr<ns::Object>& model);
    // The same as an integer, 0 when there is none.
    static std::int64_t getCurrentStatusForModel(const std::shared_ptr<ns::Object>& model);
    // The status colour name of a record; none without status or colour.
    static std::optional<std::string> getCurrentStatusColorNameForModel(const std::shared_ptr<ns::Object>& model);

    // An entry with codeid `code` (text colour "userAgendaSelectedTextColor", font style 4, size 3); null for none.
    static ModelDataPickerObject::Ptr createPickerObjectWithCodeId(std::optional<std::int64_t> code);
    // The entry of a contact way; with actions of that way among `actions`, their entries become its object (a
    // second level). Null for none.
    static ModelDataPickerObject::Ptr createPickerObjectForContactWay(
        std::optional<std::int64_t> way, const std::vector<std::shared_ptr<CampaignActivity>>& actions);
    // One entry per action with a status, in order: its activity's description, the action as object, and the
    // image and colour of its new-status code.
    static PickerArray createPickerObjectArrayFromCampaignActivityArray(
        const std::vector<std::shared_ptr<CampaignActivity>>& actions);
    // The image, path group and tint of a new-status code; nothing for none.
    static void applyImageToPickerObject(const ModelDataPickerObject::Ptr& entry, std::optional<std::int64_t> code);

    // The tables keyed by code, built once per process.
    static const CodeDictionary& statusColorDictionary();
    static const CodeDictionary& statusImageDictionary();
    static const CodeDictionary& activityNewStatusTitleDictionary();
    static const CodeDictionary& activityNewStatusColorDictionary();
    static const CodeDictionary& activityNewStatusImageDictionary();
    static const CodeDictionary& contactWayTitleDictionary();
    static const CodeDictionary& contactWayColorDictionary();
    static const CodeDictionary& contactWayImageDictionary();
    // 95 (the action group) for a name beginning with "status", else 1 (the global group).
    static std::int64_t getImageBundlePathForImageName(const std::string& name);

private:
    void clearBinding();

    std::weak_ptr<Agd> m_agdModel;
    std::weak_ptr<At> m_atModel;
    std::weak_ptr<NEBOrmModel> m_campaignModel;
    std::weak_ptr<NEBOrmModel> m_mainModel;
    std::optional<std::int64_t> m_statusCode;
    std::optional<std::int64_t> m_contactWay;
    std::optional<CodeDictionary> m_statusTitleDictionary;
    bool m_useDefaultStatusTitles{true};
    std::vector<std::shared_ptr<CampaignActivity>> m_campaignActivityArray;
    std::optional<PickerArray> m_statusActionPickerArray;
    std::optional<PickerArray> m_contactWayPickerArray;
    std::weak_ptr<ZOVViewController> m_zovViewController;
};
