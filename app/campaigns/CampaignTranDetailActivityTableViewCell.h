// CampaignTranDetailActivityTableViewCell: the first row of a campaign customer's phone detail (274 points): the
// customer's name, the preferred channels and the campaign status as a badge with its menu, through which the user
// records the call or the visit (the status object opens the activity editor or the exchange, which saves).
//
//     cell->setContainerViewController(screen);    // the badge presents its menu and editors from it
//     cell->loadWithActivityStatus(status);         // the list row's status object (weak: the row keeps it)
//
// Ownership: the status object and the screen weakly, the badge strongly, the nib's views weakly. Main thread only.
#pragma once

#include <memory>

#include "ZOVClasses/ZOVTableViewCell.h"

class ActivityStatusView;
class CustomerActivityStatusObject;
class ZOVContainerView;
class ZOVImageView;
class ZOVLabel;
class ZOVViewController;

class CampaignTranDetailActivityTableViewCell : public ZOVTableViewCell {
public:
    static constexpr const char* kNibName = "CampaignTranDetailActivityTableViewCell";

    using ZOVTableViewCell::ZOVTableViewCell;
    static void registerNib();

    std::shared_ptr<ZOVViewController> containerViewController() const { return m_container.lock(); }
    void setContainerViewController(const std::shared_ptr<ZOVViewController>& screen);
    std::shared_ptr<CustomerActivityStatusObject> activityStatusObject() const { return m_status.lock(); }
    // Draws the row from the status object's record and status; null empties it.
    void loadWithActivityStatus(const std::shared_ptr<CustomerActivityStatusObject>& status);

    void awakeFromNib() override;
    void applySkin() override;
    void applyLanguage() override;

    std::shared_ptr<ZOVLabel> customerNameLabel() const { return m_name.lock(); }
    std::shared_ptr<ZOVLabel> communicationTitleLabel() const { return m_channelsTitle.lock(); }
    std::shared_ptr<ZOVLabel> communicationDataLabel() const { return m_channels.lock(); }
    std::shared_ptr<ZOVLabel> statusTitleLabel() const { return m_statusTitle.lock(); }
    const std::shared_ptr<ActivityStatusView>& activityStatusView() const { return m_badge; }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct CampaignTranDetailActivityTableViewCellNib;

    std::weak_ptr<ZOVViewController> m_container;
    std::weak_ptr<CustomerActivityStatusObject> m_status;
    std::shared_ptr<ActivityStatusView> m_badge;
    std::weak_ptr<ZOVLabel> m_name, m_channelsTitle, m_channels, m_statusTitle;
    std::weak_ptr<ZOVImageView> m_line;
    std::weak_ptr<ZOVContainerView> m_badgeContainer;
};
