// AgendaRepeatedCampaignViewController: the campaign-calls page of the agenda screen. Repeated campaigns produce,
// day by day, customers to contact (repeated-campaign calls); for the day the agenda's calendar selected the page
// shows a filter column with one row per repeated campaign that has calls that day (with the number of calls still
// open: a completed or a rejected call counts as done) and the chosen campaign's calls as campaign customer rows
// (CampaignTranTableViewCell, type 2, each listing the same customer's calls in other campaigns under it). A row
// opens its contact or history panel; the page keeps the one open row and its panel and sizes it (65 points, 185
// with the contact panel, 215 with the history). The page adds nothing from the calendar.
//
//     auto page = ZOVViewController::newViewController<AgendaRepeatedCampaignViewController>();  // list base's nib
//     page->setAgendaDetailDelegate(mainScreen);      // opens customers for the rows
//     calendar->addCalendarDelegate(page);
//
// Another row opened with its more-info button opens at the height of the panel chosen on the row before (the panel
// choice is kept until a panel button names another).
//
// The class registers under "AgendaRepeatedCampaignViewController" when the campaigns library loads: the agenda's
// "agendaMainCampaignID" page finds it by that name.
// Ownership: as AgendaDetailViewController; the campaign's activities, the open row's place and the header row
// strongly. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "agenda/main/AgendaDetailViewController.h"
#include "campaigns/CampaignTranTableViewCellDelegate.h"

class CampaignActivity;
class CampaignTranTableViewCell;

class AgendaRepeatedCampaignViewController : public AgendaDetailViewController,
                                             public CampaignTranTableViewCellDelegate {
public:
    static constexpr const char* kClassName = "AgendaRepeatedCampaignViewController";
    static constexpr const char* kFilterTitleKey = "labelRepeatedCampaign";
    static constexpr const char* kIndexPathKey = "IndexPath";
    static constexpr const char* kSelectedButtonKey = "selectedButton";
    static constexpr double kRowHeight = 65;
    static constexpr double kHistoryExtraHeight = 150;
    static constexpr double kMoreInfoExtraHeight = 120;
    static constexpr double kOpenAnimationDuration = 0.4;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

    const std::vector<std::shared_ptr<CampaignActivity>>& campaignActivityArray() const {
        return m_campaignActivityArray;
    }
    // The open row: "IndexPath" (its position as text) and "selectedButton" (its panel); empty when none is open.
    const std::map<std::string, std::string>& openedCellDictionary() const { return m_openedCellDictionary; }
    const std::shared_ptr<CampaignTranTableViewCell>& headerRow() const { return m_headerRow; }

    // ---- Hooks of the list base ----
    void postInit() override;
    void applyLanguage() override;
    void loadHeaderView() override;
    std::shared_ptr<ui::Nib> getCellNib() override;
    // One row per repeated campaign (by sort, then description), built once; none without repeated campaigns.
    const Items& filterSectionsArray() override;
    // Another campaign: its activities, and the open row is forgotten; then the base.
    void setSelectedFilterItem(const Item& item) override;
    // Each campaign with calls that day: its row and its calls; the open row is forgotten.
    void refreshSectionsArrayWithDetailArray(const Items& items) override;
    std::shared_ptr<ui::TableViewCell> prepareCell(const std::shared_ptr<ui::TableViewCell>& cell,
                                                   ns::IndexPath indexPath, const Item& item) override;
    // The call's status again and the row greyed out or not for the status filter; never refilled.
    bool refreshCell(const std::shared_ptr<ui::TableViewCell>& cell, ns::IndexPath indexPath,
                     const Item& item) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;

    // ---- Rows ----
    void resizableTableViewCellDidMoreInfoButtonTapped(ResizableTableViewCell& cell, ui::Button& button) override;
    bool answersCampaignTranTableViewCell(CampaignTranOperation operation) const override {
        return operation == CampaignTranOperation::SelectButtonString;
    }
    void campaignTranTableViewCellDidSelectButtonString(ZOVTableViewCell& row, const std::string& panel) override;

    void viewDidRotateToOrientation(ui::DeviceOrientation to, ui::TransitionCoordinator& context) override;

private:
    std::shared_ptr<AgendaRepeatedCampaignViewController> pageSelf() {
        return std::static_pointer_cast<AgendaRepeatedCampaignViewController>(shared_from_this());
    }
    std::string openedPosition() const;
    void updateRowHeights();

    bool m_filterSectionsBuilt{false};
    std::vector<std::shared_ptr<CampaignActivity>> m_campaignActivityArray;
    std::map<std::string, std::string> m_openedCellDictionary;
    std::shared_ptr<CampaignTranTableViewCell> m_headerRow;
};
