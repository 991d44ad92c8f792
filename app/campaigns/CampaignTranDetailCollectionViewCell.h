// CampaignTranDetailCollectionViewCell: one page of the tablet customers screen's horizontal pager, one page per
// status segment. The page lists its segment's customer rows of a campaign transaction as campaign customer rows
// (CampaignTranTableViewCell, type 1), keeps which of its rows is open and with which panel, gives each row its
// height (71 points closed, 191 with the contact panel, 221 with the history) and reloads its table only when its
// set of rows changed or the screen asks for it.
//
//     auto page = std::dynamic_pointer_cast<CampaignTranDetailCollectionViewCell>(
//         collection->dequeueReusableCell(identifier, indexPath));       // the nib
//         "CampaignTranDetailCollectionViewCell"
//     page->setCampaign(code);
//     page->setCampaignActivityArray(activities);
//     page->setContainerViewController(screen);                            // every row's customer delegate
//     page->setDetailsArray(rows);                                         // another set of rows marks a refresh
//     page->loadDetails();                                                 // reloads when marked
//
// The same rows in another order do not reload the page: it keeps its table, scroll position and open row. While a
// refresh is pending, or while the page is being resized (its bounds differ from its content view's), the table
// has no rows. loadDetails dismisses, on a later turn of the main queue, the progress indicator the screen showed
// inside the page.
//
// Ownership: the rows and the campaign's activities (records) strongly, the screen and outlets weakly. Main thread
// only.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ModelDataPicker/ResizableTableViewCell.h"
#include "ZOVClasses/ZOVCollectionViewCell.h"
#include "campaigns/CampaignTranTableViewCellDelegate.h"
#include "ui/TableView.h"

class CampaignActivity;
class CampaignTranDetail;
class CampaignTranTableViewCell;
class ZOVTableView;
class ZOVView;
class ZOVViewController;

class CampaignTranDetailCollectionViewCell : public ZOVCollectionViewCell,
                                             public ui::TableViewDataSource,
                                             public ui::TableViewDelegate,
                                             public ResizableTableViewCellDelegate,
                                             public CampaignTranTableViewCellDelegate {
public:
    using Lines = std::vector<std::shared_ptr<CampaignTranDetail>>;
    using Activities = std::vector<std::shared_ptr<CampaignActivity>>;

    static constexpr const char* kNibName = "CampaignTranDetailCollectionViewCell";
    static constexpr const char* kRowIdentifier = "CampaignTranTableViewCellIdentifier";
    static constexpr const char* kIndexPathKey = "IndexPath";
    static constexpr const char* kSelectedButtonKey = "selectedButton";
    static constexpr double kRowHeight = 71;
    static constexpr double kMoreInfoRowHeight = 191;
    static constexpr double kHistoryRowHeight = 221;

    // Registers the nib (done once when the library loads).
    static void registerNib();

    // ---- Filling (by the screen) ----
    const Lines& detailsArray() const { return m_detailsArray; }
    // Rows that are not the same set as the current ones (or the first rows given) mark the page for refresh and
    // close its open row; then the rows are stored.
    void setDetailsArray(Lines lines);
    const std::string& campaign() const { return m_campaign; }
    void setCampaign(const std::string& code) { m_campaign = code; }
    const Activities& campaignActivityArray() const { return m_campaignActivityArray; }
    void setCampaignActivityArray(const Activities& activities) { m_campaignActivityArray = activities; }
    std::shared_ptr<ZOVViewController> containerViewController() const { return m_containerViewController.lock(); }
    void setContainerViewController(const std::shared_ptr<ZOVViewController>& screen) {
        m_containerViewController = screen;
    }
    bool shouldRefreshData() const { return m_shouldRefreshData; }
    void setShouldRefreshData(bool refresh) { m_shouldRefreshData = refresh; }
    // The open row: "IndexPath" (its position as text) and "selectedButton" (its panel); empty when none is open.
    const std::map<std::string, std::string>& openedCellDictionary() const { return m_openedCellDictionary; }

    // A pending refresh reloads the table from its top; in every case the page's progress indicator is dismissed
    // on a later turn of the main queue.
    void loadDetails();
    // Lets the table animate its rows to their new heights (an empty batch of updates).
    void animateTableViewToResize();
    // The height of a row: 221 open on the history, 191 open on another panel, else 71.
    double heightForRowAtIndexPath(ns::IndexPath indexPath) const;

    // ---- Table ----
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;
    std::string tableViewCellIdentifierToRegister() const { return kRowIdentifier; }

    // ---- Rows ----
    // A row asks to open or close: the row open before closes; the row opens, or closes when it was the open one.
    void resizableTableViewCellDidMoreInfoButtonTapped(ResizableTableViewCell& cell, ui::Button& button) override;
    // The same with no row: the open row is forgotten, without animation.
    void moreInfoTappedForCell(ResizableTableViewCell* cell);
    bool answersCampaignTranTableViewCell(CampaignTranOperation operation) const override {
        return operation == CampaignTranOperation::SelectButtonString;
    }
    void campaignTranTableViewCellDidSelectButtonString(ZOVTableViewCell& row, const std::string& panel) override;

    // ---- Outlets ----
    std::shared_ptr<ZOVTableView> mainTableView() const { return m_mainTableView.lock(); }
    std::shared_ptr<ZOVView> mainContainerView() const { return m_mainContainerView.lock(); }

    void awakeFromNib() override;
    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct CampaignTranDetailCollectionViewCellNib;
    std::string openedPosition() const;
    std::string openedPanel() const;
    bool isBeingResized() const;

    Lines m_detailsArray;
    bool m_hasDetails{false};
    std::string m_campaign;
    Activities m_campaignActivityArray;
    std::weak_ptr<ZOVViewController> m_containerViewController;
    bool m_shouldRefreshData{false};
    std::map<std::string, std::string> m_openedCellDictionary;
    std::weak_ptr<ZOVTableView> m_mainTableView;
    std::weak_ptr<ZOVView> m_mainContainerView;
};
