// CampaignTranDetailTableViewCell: the row of one customer of a campaign transaction in the phone's customers list
// (60 points): the customer's name (the code while the customer is not on the device yet), the preferred channels,
// and the campaign status as a badge without a menu. Tapping the row opens the customer's detail screen, which
// takes the row's status object; the status is changed there.
//
//     table->registerNib(CampaignTranDetailTableViewCell::kNibName, identifier);
//     row->setCampaign("SPRING");                        // the badge's captions are the campaign's status labels
//     row->setModelObject(ns::Value(line));              // a CampaignTranDetail, held weakly (the list owns it)
//     row->activityStatusObject()->setCampaignActivityArray(activities);
//
// Ownership: the record weakly, the status object and the badge strongly, the nib's views weakly.
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ModelDataPicker/ModelTableViewCell.h"
#include "agenda/activity/CustomerActivityStatusObject.h"

class ActivityStatusView;
class CampaignTranDetail;
class ZOVContainerView;
class ZOVLabel;
namespace ui {
class LayoutConstraint;
}

class CampaignTranDetailTableViewCell : public ModelTableViewCell {
public:
    static constexpr const char* kNibName = "CampaignTranDetailTableViewCell";
    static constexpr double kRowHeight = 60;
    static constexpr double kBadgeWidth = 120;

    using ModelTableViewCell::ModelTableViewCell;
    // Registers the nib (done once when the library loads).
    static void registerNib();

    // The status object of the row's record, made with the row (never null).
    const std::shared_ptr<CustomerActivityStatusObject>& activityStatusObject() const { return m_status; }
    std::shared_ptr<CampaignTranDetail> campaignTranDetail() const;
    const std::optional<std::string>& campaign() const { return m_campaign; }
    // A new campaign code gives the badge the campaign's status captions.
    void setCampaign(const std::string& code);

    void updateUI() override;
    void awakeFromNib() override;
    void applySkin() override;

    std::shared_ptr<ZOVLabel> customerNameLabel() const { return m_name.lock(); }
    std::shared_ptr<ZOVLabel> customerCommunicationLabel() const { return m_channels.lock(); }
    const std::shared_ptr<ActivityStatusView>& activityStatusView() const { return m_badge; }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct CampaignTranDetailTableViewCellNib;

    std::shared_ptr<CustomerActivityStatusObject> m_status{std::make_shared<CustomerActivityStatusObject>()};
    std::shared_ptr<ActivityStatusView> m_badge;
    std::optional<std::string> m_campaign;
    std::weak_ptr<ZOVLabel> m_name, m_channels;
    std::weak_ptr<ZOVContainerView> m_badgeContainer;
    std::shared_ptr<ui::LayoutConstraint> m_nameOverChannels, m_nameCentred;
};
