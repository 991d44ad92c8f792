// DiscountPoliciesTableViewCell: one value of a discount policy in the discount policies list: the discount (its
// digits large, the "%" or the decimals small and raised), the dimension values it applies to (with a mark when the
// value is one of a batch), its period, and an action button offering edit and delete. A value of a policy the user
// may not change is locked: greyed, untouchable, without action button.
//
//     table->registerCell(DiscountPoliciesTableViewCell::kReuseIdentifier, [] {
//         return ZOVTableViewCell::newFromXibName<DiscountPoliciesTableViewCell>(DiscountPoliciesTableViewCell::kNibName);
//     });
//     cell->setDiscPolicy(policy);          // first: the row reads the policy
//     cell->setModelObject(row);            // fills the row (updateDataAndUI)
//     cell->setZovViewController(screen);   // the screen presents the action list and hears the choice
//
// Phones show two description lines and the period as "from - to"; tablets three lines, the period under its
// captions, upper case. A reused row is filled again completely by setModelObject.
// Ownership: the row and the policy strongly, the screen weakly, the outlets weakly. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ZOVClasses/ZOVTableViewCell.h"
#include "ns/AttributedString.h"

class ActionMenuButton;
class DiscPolicy;
class DiscPolicyData;
class ZOVImageView;
class ZOVLabel;
class ZOVView;
class ZOVViewController;

class DiscountPoliciesTableViewCell : public ZOVTableViewCell {
public:
    static constexpr const char* kNibName = "DiscountPoliciesTableViewCell";
    static constexpr const char* kReuseIdentifier = "DiscountPolicyCellIdentifier";
    static constexpr double kRowHeight = 95;
    // The phone's cut of the description: one line at most this long, or a second line at most this long.
    static constexpr std::size_t kPhoneOneLineLimit = 50;
    static constexpr std::size_t kPhoneSecondLineLimit = 25;

    using ZOVTableViewCell::ZOVTableViewCell;
    static void registerNib();

    // ---- Content ----
    const std::shared_ptr<DiscPolicyData>& modelObject() const { return m_modelObject; }
    const std::shared_ptr<DiscPolicyData>& discPolicyData() const { return m_modelObject; }
    // Keeps the row and fills the cell from it.
    void setModelObject(std::shared_ptr<DiscPolicyData> row);
    const std::shared_ptr<DiscPolicy>& discPolicy() const { return m_discPolicy; }
    void setDiscPolicy(std::shared_ptr<DiscPolicy> policy) { m_discPolicy = std::move(policy); }
    std::shared_ptr<ZOVViewController> zovViewController() const { return m_zovViewController.lock(); }
    // Keeps the screen weakly and hands it to the action button.
    void setZovViewController(const std::shared_ptr<ZOVViewController>& screen);
    void updateDataAndUI();
    // Editable: touches, the card's colour, shadow and action button; not: none of them, a grey bordered card.
    void lockCell(bool editable);
    void updateConstraintsForIpad();
    bool isLocked() const { return m_locked; }

    // The description as shown: the two dimension descriptions on two lines (on a tablet an item policy without a
    // second dimension shows the item code above its description), cut on a phone, with the batch mark.
    static std::string descriptionText(const DiscPolicy* policy, const DiscPolicyData& row, bool tablet);
    // The discount as text with the split mark ("%" or the decimal separator) from which the small part starts.
    static std::string valueText(const DiscPolicy* policy, const DiscPolicyData& row, std::string* splitMark);

    // ---- Outlets ----
    std::shared_ptr<ZOVView> shadowView() const { return m_shadowView.lock(); }
    std::shared_ptr<ZOVView> containerView() const { return m_containerView.lock(); }
    std::shared_ptr<ZOVLabel> discountDataLabel() const { return m_discountDataLabel.lock(); }
    std::shared_ptr<ZOVImageView> discountDataSeparatorImageView() const { return m_discountSeparator.lock(); }
    std::shared_ptr<ZOVLabel> descriptionDataLabel() const { return m_descriptionDataLabel.lock(); }
    std::shared_ptr<ZOVLabel> fromDateTimeTitleLabel() const { return m_fromTitle.lock(); }
    std::shared_ptr<ZOVLabel> fromDateTimeDataLabel() const { return m_fromData.lock(); }
    std::shared_ptr<ZOVLabel> toDateTimeTitleLabel() const { return m_toTitle.lock(); }
    std::shared_ptr<ZOVLabel> toDateTimeDataLabel() const { return m_toData.lock(); }
    std::shared_ptr<ZOVLabel> fromToLabel() const { return m_fromTo.lock(); }
    std::shared_ptr<ZOVImageView> fromToDateSeparatorImageView() const { return m_fromToSeparator.lock(); }
    std::shared_ptr<ActionMenuButton> actionButton() const { return m_actionButton.lock(); }

    void awakeFromNib() override;
    void applySkin() override;
    void applyLanguage() override;
    void layoutSubviews() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct DiscountPoliciesTableViewCellNib;
    void applyValueText();

    std::shared_ptr<DiscPolicyData> m_modelObject;
    std::shared_ptr<DiscPolicy> m_discPolicy;
    std::weak_ptr<ZOVViewController> m_zovViewController;
    std::weak_ptr<ZOVView> m_shadowView;
    std::weak_ptr<ZOVView> m_containerView;
    std::weak_ptr<ZOVLabel> m_discountDataLabel;
    std::weak_ptr<ZOVImageView> m_discountSeparator;
    std::weak_ptr<ZOVLabel> m_descriptionDataLabel;
    std::weak_ptr<ZOVLabel> m_fromTitle;
    std::weak_ptr<ZOVLabel> m_fromData;
    std::weak_ptr<ZOVLabel> m_toTitle;
    std::weak_ptr<ZOVLabel> m_toData;
    std::weak_ptr<ZOVLabel> m_fromTo;
    std::weak_ptr<ZOVImageView> m_fromToSeparator;
    std::weak_ptr<ActionMenuButton> m_actionButton;
    bool m_tabletLayout{false};
    bool m_locked{false};
};
