// CustomerTimelineTableViewCell: one row of the customer timeline. It shows one entry (CustomerTimelineObject): the
// kind's icon on the time line, the title, the second line, the date, "... n more" or the action event, the store
// (retail edition) or the notes, and badges for a campaign, a linked sale, a return or a completed activity.
//
//     auto row = table->dequeueReusableCell(CustomerTimelineTableViewCell::kCellIdentifier, path);
//     static_cast<CustomerTimelineTableViewCell&>(*row).setTimelineObject(entry);
//
// Columns that have nothing to show collapse: the notes column without notes, the badge strip without badges
// (outside the retail edition), the disclosure arrow where a tap opens nothing.
// The nib "CustomerTimelineTableViewCell" is registered in code when the library loads.
// Ownership: the entry and the outlets weakly (the card's array and the view tree own them). Main thread only.
#pragma once

#include <memory>

#include "ZOVClasses/ZOVTableViewCell.h"

class CustomerTimelineObject;
class ZOVImageView;
class ZOVLabel;
class ZOVView;
namespace ui {
class LayoutConstraint;
}

class CustomerTimelineTableViewCell : public ZOVTableViewCell {
public:
    static constexpr const char* kNibName = "CustomerTimelineTableViewCell";
    static constexpr double kRowHeight = 120;
    // Priorities of the alternative width constraints: the kept one and the yielding one.
    static constexpr float kKeptPriority = 999;
    static constexpr float kYieldingPriority = 200;
    static constexpr double kStatusImageWidth = 25;

    using ZOVTableViewCell::ZOVTableViewCell;
    static void registerNib();

    std::shared_ptr<CustomerTimelineObject> timelineObject() const { return m_timelineObject.lock(); }
    // Fills the row from the entry (null empties it).
    void setTimelineObject(const std::shared_ptr<CustomerTimelineObject>& entry);
    // Shows (alpha 1) or hides the disclosure arrow; its column keeps its width when shown or in the retail edition.
    void rightArrowEnable(bool enable);

    void awakeFromNib() override;
    void applySkin() override;
    void applyLanguage() override;

    // ---- Outlets ----
    std::shared_ptr<ZOVLabel> masterLabel() const { return m_masterLabel.lock(); }
    std::shared_ptr<ZOVLabel> detailLabel() const { return m_detailLabel.lock(); }
    std::shared_ptr<ZOVLabel> insdateLabel() const { return m_insdateLabel.lock(); }
    std::shared_ptr<ZOVLabel> notesLabel() const { return m_notesLabel.lock(); }
    std::shared_ptr<ZOVLabel> notesDataLabel() const { return m_notesDataLabel.lock(); }
    std::shared_ptr<ZOVLabel> hasMoreLabel() const { return m_hasMoreLabel.lock(); }
    std::shared_ptr<ZOVImageView> typeImageView() const { return m_typeImageView.lock(); }
    std::shared_ptr<ZOVView> hasCampaignView() const { return m_hasCampaignView.lock(); }
    std::shared_ptr<ZOVView> salesView() const { return m_salesView.lock(); }
    std::shared_ptr<ZOVView> statusView() const { return m_statusView.lock(); }
    std::shared_ptr<ZOVImageView> isReturnImageView() const { return m_isReturnImageView.lock(); }
    std::shared_ptr<ZOVLabel> isReturnLabel() const { return m_isReturnLabel.lock(); }
    std::shared_ptr<ZOVImageView> isCompletedImageView() const { return m_isCompletedImageView.lock(); }
    std::shared_ptr<ZOVLabel> isCompletedLabel() const { return m_isCompletedLabel.lock(); }
    std::shared_ptr<ZOVImageView> rightArrowButtonImageView() const { return m_rightArrowButtonImageView.lock(); }
    std::shared_ptr<ZOVView> arrowContainerView() const { return m_arrowContainerView.lock(); }
    std::shared_ptr<ZOVView> mainSubView2() const { return m_mainSubView2.lock(); }
    std::shared_ptr<ZOVView> infoSubView() const { return m_infoSubView.lock(); }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct CustomerTimelineTableViewCellNib;

    static void swapPriorities(const std::shared_ptr<ui::LayoutConstraint>& kept,
                               const std::shared_ptr<ui::LayoutConstraint>& yielding);

    std::weak_ptr<CustomerTimelineObject> m_timelineObject;

    std::weak_ptr<ZOVLabel> m_masterLabel;
    std::weak_ptr<ZOVLabel> m_detailLabel;
    std::weak_ptr<ZOVLabel> m_insdateLabel;
    std::weak_ptr<ZOVLabel> m_notesLabel;
    std::weak_ptr<ZOVLabel> m_notesDataLabel;
    std::weak_ptr<ZOVLabel> m_hasMoreLabel;
    std::weak_ptr<ZOVImageView> m_typeImageView;
    std::weak_ptr<ZOVView> m_hasCampaignView;
    std::weak_ptr<ZOVLabel> m_hasCampaignLabel;
    std::weak_ptr<ZOVImageView> m_hasCampaignImageView;
    std::weak_ptr<ZOVView> m_salesView;
    std::weak_ptr<ZOVLabel> m_saleLabel;
    std::weak_ptr<ZOVImageView> m_saleImageView;
    std::weak_ptr<ZOVView> m_statusView;
    std::weak_ptr<ZOVImageView> m_isReturnImageView;
    std::weak_ptr<ZOVLabel> m_isReturnLabel;
    std::weak_ptr<ZOVImageView> m_isCompletedImageView;
    std::weak_ptr<ZOVLabel> m_isCompletedLabel;
    std::weak_ptr<ZOVImageView> m_lineImageView;
    std::weak_ptr<ZOVImageView> m_arrowImageView;
    std::weak_ptr<ZOVImageView> m_rightArrowButtonImageView;
    std::weak_ptr<ZOVView> m_arrowContainerView;
    std::weak_ptr<ZOVView> m_mainView;
    std::weak_ptr<ZOVView> m_mainSubView1;
    std::weak_ptr<ZOVView> m_mainSubView2;
    std::weak_ptr<ZOVView> m_infoSubView;
    std::shared_ptr<ui::LayoutConstraint> m_mainSubview2WidthConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_mainSubview2WidthConstraintWithSuperView;
    std::shared_ptr<ui::LayoutConstraint> m_infoSubViewWidthConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_infoSubViewWidthConstraintWithSuperView;
    std::shared_ptr<ui::LayoutConstraint> m_isReturnImageViewWidthConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_arrowContainerViewWidthConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_arrowContainerViewWidthConstraintWithSuperView;
};
