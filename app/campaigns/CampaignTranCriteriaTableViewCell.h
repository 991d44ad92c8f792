// CampaignTranCriteriaTableViewCell: one criterion a campaign transaction was made with (a CampaignTranCriteria
// record): its caption and its value as a person reads them. The expanded rows of the transactions list and the
// phone's transaction information list them.
//
//     table->registerNib(CampaignTranCriteriaTableViewCell::kNibName, CampaignTranCriteriaTableViewCell::kIdentifier);
//     cell->setModelObject(ns::Value(criterion));   // redraws through updateUI
//
// The caption is the campaign's description of the criterion, else the caption key the campaign criteria give its
// column, else the column itself. The value is the record's ready description, else derived from the column: dates
// in the display date format, codes as their descriptions (clubs, users, brands, actions, activity types, item
// types and categories, customer groups and colours, consultations), anything else as stored; a code that finds no
// description shows as stored. The nib "CampaignTranCriteriaTableViewCell" is built in code.
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "ModelDataPicker/ModelTableViewCell.h"

class CampaignTranCriteria;
class ZOVLabel;
namespace ui {
class LayoutConstraint;
}

class CampaignTranCriteriaTableViewCell : public ModelTableViewCell {
public:
    static constexpr const char* kNibName = "CampaignTranCriteriaTableViewCell";
    static constexpr const char* kIdentifier = "campaignCriteriaIdentifier";
    static constexpr double kEstimatedHeight = 25;

    using ModelTableViewCell::ModelTableViewCell;

    // Registers the nib (done once when the library loads).
    static void registerNib();

    // The caption key (or text) and the value shown for a criterion.
    static std::string captionForCriterion(const CampaignTranCriteria& criterion);
    static std::string valueForCriterion(const CampaignTranCriteria& criterion);

    void updateUI() override;
    void awakeFromNib() override;
    void applySkin() override;

    std::shared_ptr<ZOVLabel> fieldNameDataLabel() const { return m_name.lock(); }
    std::shared_ptr<ZOVLabel> fieldValueDataLabel() const { return m_value.lock(); }
    std::shared_ptr<ui::LayoutConstraint> fieldValueDataLabelTrailingConstraint() const {
        return m_valueTrailing.lock();
    }
    std::shared_ptr<ui::LayoutConstraint> fieldNameDataLabelLeadingConstraint() const { return m_nameLeading.lock(); }
    std::shared_ptr<ui::LayoutConstraint> fieldValueDataLabelLeadingConstraint() const { return m_valueLeading.lock(); }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct CampaignTranCriteriaTableViewCellNib;

    std::weak_ptr<ZOVLabel> m_name;
    std::weak_ptr<ZOVLabel> m_value;
    std::weak_ptr<ui::LayoutConstraint> m_valueTrailing;
    std::weak_ptr<ui::LayoutConstraint> m_nameLeading;
    std::weak_ptr<ui::LayoutConstraint> m_valueLeading;
};
