// CampaignTranMasterTableViewCell: one campaign transaction (a CampaignTranMaster) in the campaign transactions
// list: the campaign's description and the transaction's notes, the period chosen when it was made and the
// campaign's expiry, and how far the customers have been worked through, as counts and a progress bar (on phones
// as a percentage). On tablets the row opens a more-info area under its main part with the rejections and the
// completions with an appointment out of the completions, the registration date and the transaction's criteria.
//
//     table->registerNib(CampaignTranMasterTableViewCell::nibNameForDevice(), identifier);
//     cell->setModelObject(ns::Value(master));          // redraws through updateUI
//     cell->applyMoreInfoSelection(true, false);        // tablets: opens the more-info area and fills it
//
// The nibs "CampaignTranMasterTableViewCell" (tablets) and "CampaignTranMasterMBTableViewCell" (phones) are built
// in code. The counts are the master's cached ones (read on first use); the list clears them to count again.
// Ownership: the master is held by the list's results (the row keeps it through its model object); outlets weak.
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "criteria/ModelSearchTableViewCell.h"
#include "ns/AttributedString.h"
#include "ui/TableView.h"

class CampaignTranMaster;
class ProgressBarView;
class ZOVButton;
class ZOVImageView;
class ZOVLabel;
class ZOVTableView;
class ZOVView;
namespace ui {
class LayoutConstraint;
}

class CampaignTranMasterTableViewCell : public ModelSearchTableViewCell,
                                        public ui::TableViewDataSource,
                                        public ui::TableViewDelegate {
public:
    static constexpr const char* kNibName = "CampaignTranMasterTableViewCell";
    static constexpr const char* kPhoneNibName = "CampaignTranMasterMBTableViewCell";
    static constexpr double kTabletRowHeight = 117.0;
    static constexpr double kPhoneRowHeight = 155.0;
    // The more-info area under the main part (tablets).
    static constexpr double kMoreInfoHeight = 125.0;

    using ModelSearchTableViewCell::ModelSearchTableViewCell;

    // Registers both nibs (done once when the library loads).
    static void registerNib();
    // The phone nib on phones, else the tablet nib.
    static std::string nibNameForDevice();

    // The master shown (the model object), or null.
    std::shared_ptr<CampaignTranMaster> campaign() const;

    // ---- Content ----
    void updateUI() override;
    // "<caption>: <date>    " with the caption and its colon in their own colour and font; the date is database
    // date text or a date, shown in the display date format.
    ns::AttributedString createAttributtedStringForDate(const ns::Value& date, const std::string& captionKey) const;
    // Fills the more-info area: rejected and appointment counts out of the completions, the registration date, the
    // criteria table (rows only while the area is open).
    void updateInfoView();
    void applyMoreInfoSelection(bool open, bool animated) override;
    using ResizableTableViewCell::applyMoreInfoSelection;

    // ---- Nib and theme ----
    void connectViews() override;
    void awakeFromNib() override;
    void applyLanguage() override;
    void applySkin() override;

    // ---- Criteria table ----
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;

    // ---- Outlets ----
    std::shared_ptr<ZOVView> generalInfoView() const { return m_generalInfoView.lock(); }
    std::shared_ptr<ZOVLabel> campaignDescriptionDataLabel() const { return m_description.lock(); }
    std::shared_ptr<ZOVLabel> customerCompletionTitleLabel() const { return m_completionTitle.lock(); }
    std::shared_ptr<ZOVLabel> customerCompletionDataLabel() const { return m_completionData.lock(); }
    std::shared_ptr<ZOVLabel> campaignNotesDataLabel() const { return m_notes.lock(); }
    std::shared_ptr<ZOVLabel> campaignFirstDateTitleLabel() const { return m_firstDate.lock(); }
    std::shared_ptr<ZOVLabel> campaignSecondDateLabel() const { return m_secondDate.lock(); }
    std::shared_ptr<ZOVLabel> campaignExpireDateLabel() const { return m_expireDate.lock(); }
    std::shared_ptr<ZOVLabel> campaignCompletedAppointmentTitleLabel() const { return m_appointmentTitle.lock(); }
    std::shared_ptr<ZOVLabel> campaignCompletedAppointmentDataLabel() const { return m_appointmentData.lock(); }
    std::shared_ptr<ZOVLabel> campaignRejectedTitleLabel() const { return m_rejectedTitle.lock(); }
    std::shared_ptr<ZOVLabel> campaignRejectedDataLabel() const { return m_rejectedData.lock(); }
    std::shared_ptr<ZOVLabel> thirdTitleLabe() const { return m_thirdTitle.lock(); }
    std::shared_ptr<ZOVLabel> thirdDataLabel() const { return m_thirdData.lock(); }
    std::shared_ptr<ProgressBarView> progressBar() const { return m_progressBar.lock(); }
    std::shared_ptr<ZOVView> completionView() const { return m_completionView.lock(); }
    std::shared_ptr<ZOVLabel> configurationTitleLabel() const { return m_configurationTitle.lock(); }
    std::shared_ptr<ZOVLabel> informationTitleLabel() const { return m_informationTitle.lock(); }
    std::shared_ptr<ZOVImageView> infoSeparatorImageView() const { return m_infoSeparator.lock(); }
    std::shared_ptr<ZOVImageView> configSeparatorImageView() const { return m_configSeparator.lock(); }
    std::shared_ptr<ZOVView> moreInfoView() const { return m_moreInfoView.lock(); }
    std::shared_ptr<ZOVButton> moreInfoButton() const { return m_moreInfoButton.lock(); }
    std::shared_ptr<ZOVTableView> campaingCriteriaTableView() const { return m_criteriaTable.lock(); }
    std::shared_ptr<ZOVImageView> buttonImageView() const { return m_buttonImage.lock(); }
    std::shared_ptr<ZOVLabel> campaignPercentageLabel() const { return m_percentage.lock(); }
    std::shared_ptr<ui::LayoutConstraint> generalInfoViewHeightLayoutConstraint() const {
        return m_generalInfoHeight.lock();
    }
    bool isPhoneLayout() const { return m_phone; }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void layoutSubviews() override;

private:
    friend struct CampaignTranMasterTableViewCellNib;

    bool m_phone{false};
    std::weak_ptr<ZOVView> m_generalInfoView;
    std::weak_ptr<ZOVLabel> m_description;
    std::weak_ptr<ZOVLabel> m_completionTitle;
    std::weak_ptr<ZOVLabel> m_completionData;
    std::weak_ptr<ZOVLabel> m_notes;
    std::weak_ptr<ZOVLabel> m_firstDate;
    std::weak_ptr<ZOVLabel> m_secondDate;
    std::weak_ptr<ZOVLabel> m_expireDate;
    std::weak_ptr<ZOVLabel> m_appointmentTitle;
    std::weak_ptr<ZOVLabel> m_appointmentData;
    std::weak_ptr<ZOVLabel> m_rejectedTitle;
    std::weak_ptr<ZOVLabel> m_rejectedData;
    std::weak_ptr<ZOVLabel> m_thirdTitle;
    std::weak_ptr<ZOVLabel> m_thirdData;
    std::weak_ptr<ProgressBarView> m_progressBar;
    std::weak_ptr<ZOVView> m_completionView;
    std::weak_ptr<ZOVLabel> m_configurationTitle;
    std::weak_ptr<ZOVLabel> m_informationTitle;
    std::weak_ptr<ZOVImageView> m_infoSeparator;
    std::weak_ptr<ZOVImageView> m_configSeparator;
    std::weak_ptr<ZOVView> m_moreInfoView;
    std::weak_ptr<ZOVButton> m_moreInfoButton;
    std::weak_ptr<ZOVTableView> m_criteriaTable;
    std::weak_ptr<ZOVImageView> m_buttonImage;
    std::weak_ptr<ZOVLabel> m_percentage;
    std::weak_ptr<ui::LayoutConstraint> m_generalInfoHeight;
};
