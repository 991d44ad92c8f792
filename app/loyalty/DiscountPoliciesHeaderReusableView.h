// DiscountPoliciesHeaderReusableView: the header of one discount policy's section in the discount policies list:
// a small bar in the policy's colour, a lock when the user may not change the policy's values, and the policy's
// name in capitals.
//
//     auto header = table->dequeueReusableHeaderFooterView(DiscountPoliciesHeaderReusableView::kReuseIdentifier);
//     std::static_pointer_cast<DiscountPoliciesHeaderReusableView>(header)->setDiscPolicy(policy);
//
// A reused header is filled again completely by setDiscPolicy. The nib "DiscountPoliciesHeaderReusableView" is
// registered in code when the library loads.
// Ownership: the policy weakly (the screen's list holds it); the outlets weakly. Main thread only.
#pragma once

#include <memory>

#include "ZOVClasses/ZOVTableViewHeaderFooterView.h"

class DiscPolicy;
class ZOVImageView;
class ZOVLabel;
class ZOVView;
namespace ui {
class LayoutConstraint;
}

class DiscountPoliciesHeaderReusableView : public ZOVTableViewHeaderFooterView {
public:
    static constexpr const char* kNibName = "DiscountPoliciesHeaderReusableView";
    static constexpr const char* kReuseIdentifier = "discountPoliciesHeaderReusableViewIdentifier";
    static constexpr double kHeaderHeight = 33;
    // The title's leading with the lock hidden and shown.
    static constexpr double kTitleLeadingUnlocked = 14;
    static constexpr double kTitleLeadingLocked = 30;

    using ZOVTableViewHeaderFooterView::ZOVTableViewHeaderFooterView;
    static void registerNib();

    std::shared_ptr<DiscPolicy> discPolicy() const { return m_discPolicy.lock(); }
    // Keeps the policy and fills the header: title, colour bar, lock.
    void setDiscPolicy(const std::shared_ptr<DiscPolicy>& policy);
    // The phone's colour bar: 47 wide, 10 from the edge.
    void updateConstraintsForIphone();

    void applySkin() override;
    void applyLanguage() override;

    std::shared_ptr<ZOVView> mainView() const { return m_mainView.lock(); }
    std::shared_ptr<ZOVView> containerView() const { return m_containerView.lock(); }
    std::shared_ptr<ZOVImageView> lineImageView() const { return m_lineImageView.lock(); }
    std::shared_ptr<ZOVImageView> lockImageView() const { return m_lockImageView.lock(); }
    std::shared_ptr<ZOVLabel> discPolicyTitleLabel() const { return m_titleLabel.lock(); }
    const std::shared_ptr<ui::LayoutConstraint>& titleLabelLeadingConstraint() const { return m_titleLeading; }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct DiscountPoliciesHeaderReusableViewNib;

    std::weak_ptr<DiscPolicy> m_discPolicy;
    std::weak_ptr<ZOVView> m_mainView;
    std::weak_ptr<ZOVView> m_containerView;
    std::weak_ptr<ZOVImageView> m_lineImageView;
    std::weak_ptr<ZOVImageView> m_lockImageView;
    std::weak_ptr<ZOVLabel> m_titleLabel;
    std::shared_ptr<ui::LayoutConstraint> m_lineWidth;
    std::shared_ptr<ui::LayoutConstraint> m_lineLeading;
    std::shared_ptr<ui::LayoutConstraint> m_titleLeading;
};
