// CampaignTranMasterDetailMBTableViewCell: one row of the phone's campaign transaction information. Type 0 shows the
// period chosen when the transaction was made and the campaign's expiry; type 1 the rejections and the completions
// with an appointment out of the completions, and the registration date; type 2 the transaction's criteria, one
// CampaignTranCriteriaTableViewCell each (kCriteriaTopHeight, then kCriterionHeight a criterion, then the bottom
// margin: 95 points without criteria).
//
//     table->registerNib(CampaignTranMasterDetailMBTableViewCell::kNibName, identifier);
//     cell->setCampaignTranMaster(master);
//     cell->setType(2);                     // redraws
//
// The nib "CampaignTranMasterDetailMBTableViewCell" is built in code. Ownership: the master strong (the screen
// holds it too); outlets weak. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ZOVClasses/ZOVTableViewCell.h"
#include "ui/TableView.h"

class CampaignTranMaster;
class ZOVLabel;
class ZOVTableView;

class CampaignTranMasterDetailMBTableViewCell : public ZOVTableViewCell,
                                                public ui::TableViewDataSource,
                                                public ui::TableViewDelegate {
public:
    static constexpr const char* kNibName = "CampaignTranMasterDetailMBTableViewCell";
    static constexpr std::int64_t kTypePeriod = 0;
    static constexpr std::int64_t kTypeCounts = 1;
    static constexpr std::int64_t kTypeCriteria = 2;
    static constexpr double kCriteriaTopHeight = 45;
    static constexpr double kCriterionHeight = 25;
    static constexpr double kCriteriaBottomHeight = 25;

    using ZOVTableViewCell::ZOVTableViewCell;

    static void registerNib();

    std::shared_ptr<CampaignTranMaster> campaignTranMaster() const { return m_master; }
    void setCampaignTranMaster(const std::shared_ptr<CampaignTranMaster>& master);
    std::int64_t type() const { return m_type; }
    // Stores the type and redraws.
    void setType(std::int64_t type);
    void updateUI();

    // The captions and values shown, in order (three facts; unused ones empty and hidden).
    const std::vector<std::shared_ptr<ZOVLabel>>& titleLabels() const { return m_titles; }
    const std::vector<std::shared_ptr<ZOVLabel>>& valueLabels() const { return m_values; }
    std::shared_ptr<ZOVTableView> criteriaTableView() const { return m_criteria.lock(); }

    void awakeFromNib() override;
    void applySkin() override;
    void applyLanguage() override;

    std::int64_t tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct CampaignTranMasterDetailMBTableViewCellNib;

    std::shared_ptr<CampaignTranMaster> m_master;
    std::int64_t m_type{kTypePeriod};
    std::vector<std::shared_ptr<ZOVLabel>> m_titles;
    std::vector<std::shared_ptr<ZOVLabel>> m_values;
    std::weak_ptr<ZOVTableView> m_criteria;
};
