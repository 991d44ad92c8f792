// CampaignTranDetailHistoryCollectionViewCell: one card of a campaign customer's history, the paged strip of cards
// that a campaign customer row opens with its history button. A card shows one activity recorded for the customer
// within the campaign: when it was recorded, which activity it was, the appointment's start when the activity is an
// appointment (type group 1), and its notes. Lines and a dot join the cards into a timeline; the last card is
// highlighted, has no line to its right and carries the campaign row's status icon.
//
//     collection->registerCell("customerHistoryCellIdentifier", factory);   // nib "CampaignTranDetailHistory..."
//     card->setIsLastAction(index + 1 == count);
//     card->setStatus(row->status());        // the campaign row's status: 1 completed, 2 pending, else cancelled
//     card->setModelObject(activity);         // an At; redraws the card
//
// Phones lay the card out more tightly (updateConstraintsForIphone, at every drawing): no pointer, a shadow.
// Ownership: the activity weakly (the tile base), the nib's views and constraints weakly. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ModelDataPicker/ModelCollectionViewCell.h"
#include "ns/Value.h"

class At;
class ZOVImageView;
class ZOVLabel;
class ZOVView;
namespace ui {
class LayoutConstraint;
}

class CampaignTranDetailHistoryCollectionViewCell : public ModelCollectionViewCell {
public:
    static constexpr const char* kNibName = "CampaignTranDetailHistoryCollectionViewCell";
    static constexpr const char* kLastBackgroundColor = "campaingHistoryLastActionBackgroundColor";
    static constexpr const char* kPreviousBackgroundColor = "campaingHistoryPreviousActionBackgroundColor";
    // The tablet card's height inside the strip (the row sizes it).
    static constexpr double kCardHeight = 149;

    static void registerNib();

    bool isLastAction() const { return m_isLastAction; }
    // Highlights the card as the last of the strip (or not): colours, the line to the next card, the status icon
    // and the shadow.
    void setIsLastAction(bool last);
    const std::optional<std::int64_t>& status() const { return m_status; }
    // The campaign row's status: the icon changes only when the value differs from the one last applied.
    void setStatus(const ns::Value& status);
    // The image name the status icon shows ("" before any status).
    const std::string& statusImageName() const { return m_statusImageName; }
    std::shared_ptr<At> at() const;

    void updateUI() override;
    void applySkin() override;
    void applyLanguage() override;
    // Writes the record's date of `column` into the label: day and short month, then the time (tablets: " - "
    // and the time, the day part in the bold font; phones: a blank and the time, the time part in the bold font).
    void setAttributtedDateStringForLabel(const std::shared_ptr<ZOVLabel>& label, const std::string& column);
    // The phone layout: no pointer, tighter margins, the trailing margin over the nib's width.
    void updateConstraintsForIphone();

    // ---- Outlets ----
    std::shared_ptr<ZOVLabel> dateTimeDataLabel() const { return m_dateTimeDataLabel.lock(); }
    std::shared_ptr<ZOVLabel> atTitleLabel() const { return m_atTitleLabel.lock(); }
    std::shared_ptr<ZOVLabel> appointmentDateDataLabel() const { return m_appointmentDateDataLabel.lock(); }
    std::shared_ptr<ZOVLabel> atNotesLabel() const { return m_atNotesLabel.lock(); }
    std::shared_ptr<ZOVImageView> dotImageView() const { return m_dotImageView.lock(); }
    std::shared_ptr<ZOVImageView> cellLineImageLeftView() const { return m_cellLineImageLeftView.lock(); }
    std::shared_ptr<ZOVImageView> cellLineImageRightView() const { return m_cellLineImageRightView.lock(); }
    std::shared_ptr<ZOVImageView> containerLineImageView() const { return m_containerLineImageView.lock(); }
    std::shared_ptr<ZOVImageView> arrowImageview() const { return m_arrowImageview.lock(); }
    std::shared_ptr<ZOVImageView> statusImageView() const { return m_statusImageView.lock(); }
    std::shared_ptr<ZOVView> containerView() const { return m_containerView.lock(); }
    std::shared_ptr<ZOVView> shadowView() const { return m_shadowView.lock(); }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct CampaignTranDetailHistoryCollectionViewCellNib;

    bool m_isLastAction{false};
    std::optional<std::int64_t> m_status;
    std::string m_statusImageName;

    std::weak_ptr<ZOVLabel> m_dateTimeDataLabel, m_atTitleLabel, m_appointmentDateDataLabel, m_atNotesLabel;
    std::weak_ptr<ZOVImageView> m_dotImageView, m_cellLineImageLeftView, m_cellLineImageRightView,
        m_containerLineImageView, m_arrowImageview, m_statusImageView;
    std::weak_ptr<ZOVView> m_containerView, m_shadowView;
    std::weak_ptr<ui::LayoutConstraint> m_containerViewLeadingConstraint, m_containerLineImageViewLeading,
        m_cellLineImageLeftViewTrailingConstraint, m_containerViewWidthConstraint, m_containerViewTrailingConstraint,
        m_atTitleLabelLeadingConstraint, m_atTitleLabelTopConstraint, m_statusImageViewTrailingConstraint,
        m_atNotesTrailingConstraint, m_dotImageViewWidthConstraint, m_dateTimeDataLabelLeadingConstraint,
        m_dateTimeDataLabelBottomConstraint, m_dotImageViewBottomConstraint, m_containerViewHeightConstraint,
        m_containerLineImageViewTrailingConstraint;
};
