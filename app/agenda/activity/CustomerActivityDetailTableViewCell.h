// CustomerActivityDetailTableViewCell: the summary at the top of the activity detail screen (nib
// "CustomerActivityDetailTableViewCell", 274 points): the activity type, the start and the completion, the
// customer and club, the action, the sale mark, and the status badge (status only: the screen's edit button and the
// rows' menus change the activity).
//
//     cell->setContainerViewController(screen);    // once
//     cell->loadWithModel(activityObject);         // a CustomerActivityObject
//
// Ownership: the view-model strongly (the screen shares it), the screen weakly, the nib's views weakly; the badge
// strongly. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "ZOVClasses/ZOVTableViewCell.h"

class ActivityStatusView;
class CustomerActivityObject;
class ZOVImageView;
class ZOVLabel;
class ZOVView;
class ZOVViewController;

class CustomerActivityDetailTableViewCell : public ZOVTableViewCell {
public:
    static constexpr const char* kNibName = "CustomerActivityDetailTableViewCell";
    static constexpr double kHeight = 274;

    using ZOVTableViewCell::ZOVTableViewCell;
    static void registerNib();

    std::shared_ptr<ZOVViewController> containerViewController() const { return m_containerViewController.lock(); }
    void setContainerViewController(const std::shared_ptr<ZOVViewController>& screen);
    // Fills the summary from the view-model (null empties it).
    void loadWithModel(const std::shared_ptr<CustomerActivityObject>& activity);
    const std::shared_ptr<CustomerActivityObject>& customerActivityObject() const { return m_activity; }

    std::shared_ptr<ZOVLabel> typeLabel() const { return m_type.lock(); }
    std::shared_ptr<ZOVLabel> startLabel() const { return m_start.lock(); }
    std::shared_ptr<ZOVLabel> finishLabel() const { return m_finish.lock(); }
    std::shared_ptr<ZOVLabel> customerLabel() const { return m_customer.lock(); }
    std::shared_ptr<ZOVLabel> actionLabel() const { return m_action.lock(); }
    std::shared_ptr<ZOVImageView> salesImageView() const { return m_sales.lock(); }
    // Null while the badge's nib is missing.
    const std::shared_ptr<ActivityStatusView>& activityStatusView() const { return m_statusView; }

    void applySkin() override;
    void applyLanguage() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct CustomerActivityDetailTableViewCellNib;

    std::shared_ptr<CustomerActivityObject> m_activity;
    std::weak_ptr<ZOVViewController> m_containerViewController;
    std::shared_ptr<ActivityStatusView> m_statusView;
    std::weak_ptr<ZOVView> m_card;
    std::weak_ptr<ZOVView> m_statusContainer;
    std::weak_ptr<ZOVLabel> m_type, m_start, m_finish, m_customer, m_action;
    std::vector<std::shared_ptr<ZOVLabel>> m_captions;  // start, completion, customer, action
    std::weak_ptr<ZOVImageView> m_sales;
};
