// CampaignAddEditViewController: the mini-campaign form, on which a user starts a campaign transaction on the spot.
// The user picks a mini-campaign that is active today in one of the user's clubs (or in all clubs, "*"), fills in
// the criteria the campaign defines (club, period, item categories, brands, consultation categories ...) and runs
// it: the campaign's own server procedure selects the customers, and a new master with its customer rows and
// criterion rows is saved in one transaction (CampaignTranMaster::createCampaignTranMasterForCriteria). The opener
// hears of the saved master through CampaignAddEditViewControllerDelegate.
//
//     const ns::Class* cls = ns::Class::named("CampaignAddEditViewController");    // registered when loaded
//     auto form = std::dynamic_pointer_cast<ui::ViewController>(cls->create());
//     std::dynamic_pointer_cast<CampaignAddEditScreen>(form)->setCampaignAddEditDelegate(list);
//     TopContainerViewController::presentVC(form, true, 2, list);
//
// States: only the campaign criterion with Run disabled; a campaign picked, its criteria listed and Run enabled;
// running behind the progress indicator. Picking another campaign, or clearing it, drops every value chosen for
// the previous campaign's criteria and the notes. A period is checked when a date is edited: an end before the
// start is refused, and so is a period longer than the campaign's interval_days (when it has one). A run that finds
// nothing shows "alertMessageNoCampaignFound"; a failing procedure, connection or save shows its own text under
// "alertTitleError"; in both cases nothing is saved and the form stays with its criteria.
//
// Ownership: the delegate is weak; the criteria as the base holds them. Threads: main thread; the run's procedure
// call and save go to a background queue and the answer comes back on the main queue.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "campaigns/CampaignTranDetailScreen.h"
#include "criteria/CriteriaTableViewController.h"
#include "ns/Error.h"
#include "recommendations/CustomerCategoriesViewController.h"
#include "records/CampaignTranMaster.h"

class Campaign;

class CampaignAddEditViewController : public CriteriaTableViewController,
                                      public CampaignAddEditScreen,
                                      public CustomerCategoriesViewControllerDelegate {
public:
    static constexpr const char* kClassName = "CampaignAddEditViewController";
    static constexpr const char* kCriteriaModel = "CampaignCriteria";
    static constexpr const char* kCampaignColumn = "campaign";
    static constexpr const char* kNotesColumn = "notes";
    static constexpr const char* kCampaignPicker = "Campaign";
    static constexpr const char* kConsultationPicker = "Consultation";
    static constexpr const char* kTitleKey = "labelAddNewCampaign";
    static constexpr const char* kRunKey = "buttonRun";
    static constexpr const char* kProgressKey = "progressLoading";
    static constexpr const char* kNoCampaignTitle = "alertTitleNoCampaignFound";
    static constexpr const char* kNoCampaignMessage = "alertMessageNoCampaignFound";
    static constexpr const char* kErrorTitle = "alertTitleError";
    static constexpr const char* kDateTitle = "labelDate";
    static constexpr const char* kEndBeforeStartMessage = "alertMessagetoDateIsBeforeFromDate";
    static constexpr const char* kIntervalMessage = "alertMessageIntervalDates";
    static constexpr const char* kEventName = "New_Campaign_Tran_Master";
    static constexpr double kTableTop = 5;
    static constexpr double kTabletTableSideInset = 15;
    static constexpr double kEmptyTitleLeading = 5;
    static constexpr std::int64_t kBarColorIndex = 2;
    static constexpr std::uint64_t kRunItemIndex = 0;
    static constexpr double kSecondsPerDay = 86400;

    // The campaign picker's where text: the join on the campaign's clubs (the user's, or "*") and the active,
    // not repeated mini-campaigns of the day; both values are quoted literals.
    static std::string campaignWhereString(const std::string& userClubs, const ns::Date& today);
    // The message of a period longer than the interval: every "%d" of the translation becomes the days.
    static std::string intervalMessage(const std::string& translation, std::int64_t days);

    // ---- CampaignAddEditScreen ----
    void setCampaignAddEditDelegate(const std::shared_ptr<CampaignAddEditViewControllerDelegate>& d) override {
        m_delegate = d;
    }
    std::shared_ptr<CampaignAddEditViewControllerDelegate> campaignAddEditDelegate() const { return m_delegate.lock(); }

    // The campaign criterion (the first row, always there).
    const CriterioPtr& campaignCriterio() const { return m_campaignCriterio; }
    // Whether the Run button is enabled.
    bool isRunEnabled();
    // Whether a run is under way (the indicator covers the form).
    bool isRunning() const { return m_running; }

    // The creation itself (blocks on the server and the database): the saved master, or null with `error` set for
    // a fault and clear when nothing was found.
    virtual std::shared_ptr<CampaignTranMaster> executeProcedureCreateCampaignTranMasterForCriteria(
        const std::vector<CampaignCriterion>& criteria, ns::Error* error);

    // ---- Hooks of the criteria screen ----
    void didDoneButtonTapped(const std::shared_ptr<ns::Object>& sender) override;
    void criteriaTableViewControllerDidSearchButtonTapped(const std::shared_ptr<ns::Object>& sender) override;
    void didModelDataPickerDoneButtonTappedWithSelectedItemsArray(ModelDataPickerViewController& list,
                                                                  ns::Array selection) override;
    void criteriaTableViewCellDidEndEditingCriterio(CriteriaTableViewCell& cell, const CriterioPtr& criterio) override;
    void criteriaTableViewCellDidClearCriterio(CriteriaTableViewCell& cell, const CriterioPtr& criterio) override;
    std::shared_ptr<ui::ViewController> prepareViewControllerToPuchForCriterio(const CriterioPtr& criterio) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;
    void applySkin() override;

    // ---- CustomerCategoriesViewControllerDelegate ----
    void categoriesVCDidSelectCategoriesArray(CustomerCategoriesViewController& screen,
                                              const std::optional<CustCategoryTran::Choices>& chosen) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<CampaignAddEditViewController> formSelf();
    std::shared_ptr<Campaign> selectedCampaign() const;
    // The list back to the campaign criterion alone, with every other selection dropped.
    void keepOnlyCampaignCriterio();
    void enableRun(bool enabled);
    void refuseDate(CriteriaTableViewCell& cell, const CriterioPtr& criterio, const std::string& message);
    void finishRun(const std::shared_ptr<CampaignTranMaster>& master, const ns::Error& error);

    std::weak_ptr<CampaignAddEditViewControllerDelegate> m_delegate;
    CriterioPtr m_campaignCriterio;
    bool m_running{false};
};
