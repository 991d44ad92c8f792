// CampaignTranMasterDetailMBViewController: the phone's information about one campaign transaction, opened from the
// campaign customers list's more-details button in the modal container: the campaign's description and the
// transaction's notes, the progress of the contacts as a bar and a percentage, and a table of three rows (the
// period and expiry, the counts and the registration date, the criteria).
//
//     auto info = ZOVViewController::newFromXib<CampaignTranMasterDetailMBViewController>();
//     info->setCampaignTranMaster(master);
//     TopContainerViewController::presentVC(info, true, 2, from);
//
// It reads the master's cached counts and criteria each time it will appear. The nib
// "CampaignTranMasterDetailMBViewController" is built in code. Ownership: the master strong; outlets weak.
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "ZOVClasses/ZOVViewController.h"
#include "ui/TableView.h"

class CampaignTranMaster;
class ProgressBarView;
class ZOVImageView;
class ZOVLabel;
class ZOVTableView;

class CampaignTranMasterDetailMBViewController : public ZOVViewController,
                                                 public ui::TableViewDataSource,
                                                 public ui::TableViewDelegate {
public:
    static constexpr const char* kClassName = "CampaignTranMasterDetailMBViewController";
    static constexpr const char* kNibName = "CampaignTranMasterDetailMBViewController";
    static constexpr const char* kRowIdentifierPrefix = "campaignTranMasterDetailCellIdentifier";
    static constexpr std::int64_t kRowCount = 3;
    static constexpr double kRowShare = 0.33;
    static std::string xibName() { return kNibName; }

    std::shared_ptr<CampaignTranMaster> campaignTranMaster() const { return m_master; }
    void setCampaignTranMaster(const std::shared_ptr<CampaignTranMaster>& master) { m_master = master; }

    // Fills the screen from the master (every viewWillAppear).
    void updateVCData();
    // The Cancel button closes it as the base does: the container with no returned object, or the screen.

    // The height of a row for a table of that height: 0.33 of it for rows 0 and 1, the criteria's for row 2.
    ui::Float heightForRow(std::int64_t row, ui::Float tableHeight);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void applySkin() override;

    std::int64_t tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;

    std::shared_ptr<ZOVLabel> campaignDescriptionLabel() const { return m_description.lock(); }
    std::shared_ptr<ZOVLabel> campaignNotesLabel() const { return m_notes.lock(); }
    std::shared_ptr<ZOVImageView> topLineImageView() const { return m_topLine.lock(); }
    std::shared_ptr<ZOVImageView> campaignDescriptionBottomLineImageView() const { return m_bottomLine.lock(); }
    std::shared_ptr<ZOVLabel> campaignProgressLabel() const { return m_progress.lock(); }
    std::shared_ptr<ProgressBarView> campaignProgressBar() const { return m_bar.lock(); }
    std::shared_ptr<ZOVTableView> campaignDetailsTableView() const { return m_table.lock(); }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLayoutSubviews() override;

private:
    friend struct CampaignTranMasterDetailMBViewControllerNib;
    std::shared_ptr<CampaignTranMasterDetailMBViewController> self();

    std::shared_ptr<CampaignTranMaster> m_master;
    std::weak_ptr<ZOVLabel> m_description;
    std::weak_ptr<ZOVLabel> m_notes;
    std::weak_ptr<ZOVImageView> m_topLine;
    std::weak_ptr<ZOVImageView> m_bottomLine;
    std::weak_ptr<ZOVLabel> m_progress;
    std::weak_ptr<ProgressBarView> m_bar;
    std::weak_ptr<ZOVTableView> m_table;
};
