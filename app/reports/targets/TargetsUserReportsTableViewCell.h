// TargetsUserReportsTableViewCell: a line of the targets report (nib "TargetsUserReportsTableViewCell"): the
// description, the previous period, the target, the actual value, the progress bar of actual against target and
// the expand button; under them the expandable area with the daily figures (target, actual, difference) and the
// comparison with the previous period (difference, percentage).
//
//     table->registerNib(TargetsUserReportsTableViewCell::kNibName, TargetsUserReportsTableViewCell::kNibName);
//     row->setResizableCellDelegate(screen);     // the expand button's taps
//     row->setModelObject(ns::Value(line));      // a TargetsUserReportsObject: updateUI draws it
//
// The kind of line sets the look: a subtotal is bold on its own background, a group heading is a bold caption at
// the foot of a taller line with no figures, an inactive line is greyed with an inactive bar; a line's own colour
// ("r|g|b[|a]") colours its texts. A value the line lacks shows empty and counts as 0 in the differences and the bar.
// On phones the previous-period and target columns give way (the expanded area shows the figures), and the bar shows
// its share without the percentage beside it.
// Ownership: the line is held by the screen (weakly here); the outlets by the view tree. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "ModelDataPicker/ModelTableViewCell.h"

class ProgressBarView;
class TargetsUserReportsObject;
class ZOVButton;
class ZOVImageView;
class ZOVLabel;
class ZOVView;
namespace ui {
class LayoutConstraint;
}

class TargetsUserReportsTableViewCell : public ModelTableViewCell {
public:
    static constexpr const char* kNibName = "TargetsUserReportsTableViewCell";
    // The expanded area's height.
    static constexpr double kMoreInfoHeight = 115;
    static constexpr double kDescriptionLeading = 20;
    static constexpr double kHeadingDescriptionLeading = 8;
    static constexpr double kHeadingDescriptionBottom = -12;
    // Separator styles: a 1-point bottom line, none.
    static constexpr std::uint64_t kSeparatorLine = 11;
    static constexpr std::uint64_t kSeparatorNone = 10;

    using ModelTableViewCell::ModelTableViewCell;
    static void registerNib();

    // ---- Columns, shared with the screen's header and footer so that they line up ----
    // From the trailing edge: the expand button, the bar, the actual value, the target, the previous period.
    enum class Column { previous, target, actual, achieved };
    static constexpr double kButtonSide = 44;
    static constexpr double kColumnGap = 8;
    // Adds the width of a column to the list: on a tablet a share of the line's width up to a cap (the user page's
    // panel is narrower than the screen), on a phone a fixed width, 0 for the previous period and the target, which
    // give way there.
    static void addColumnWidth(const std::shared_ptr<ui::View>& column, Column kind,
                               const std::shared_ptr<ui::View>& line,
                               std::vector<std::shared_ptr<ui::LayoutConstraint>>& into);

    // The line shown; null when the entry is not one.
    std::shared_ptr<TargetsUserReportsObject> targetsObject() const;
    void updateUI() override;

    // ---- Outlets ----
    std::shared_ptr<ZOVLabel> descriptionLabel() const { return m_descriptionLabel.lock(); }
    std::shared_ptr<ZOVLabel> prevPeriodLabel() const { return m_prevPeriodLabel.lock(); }
    std::shared_ptr<ZOVLabel> targetLabel() const { return m_targetLabel.lock(); }
    std::shared_ptr<ZOVLabel> actualLabel() const { return m_actualLabel.lock(); }
    std::shared_ptr<ProgressBarView> achievedProgressBar() const { return m_achievedProgressBar.lock(); }
    std::shared_ptr<ZOVView> moreInfoView() const { return m_moreInfoView.lock(); }
    std::shared_ptr<ZOVButton> moreInfoButton() const { return m_moreInfoButton.lock(); }
    std::shared_ptr<ZOVLabel> dailyLabel() const { return m_dailyLabel.lock(); }
    std::shared_ptr<ZOVLabel> moreTargetLabel() const { return m_moreTargetLabel.lock(); }
    std::shared_ptr<ZOVLabel> moreActualLabel() const { return m_moreActualLabel.lock(); }
    std::shared_ptr<ZOVLabel> moreDifferenceLabel() const { return m_moreDifferenceLabel.lock(); }
    std::shared_ptr<ZOVLabel> moreDataTargetLabel() const { return m_moreDataTargetLabel.lock(); }
    std::shared_ptr<ZOVLabel> moreDataActualLabel() const { return m_moreDataActualLabel.lock(); }
    std::shared_ptr<ZOVLabel> moreDataDifferenceLabel() const { return m_moreDataDifferenceLabel.lock(); }
    std::shared_ptr<ZOVLabel> previousLabel() const { return m_previousLabel.lock(); }
    std::shared_ptr<ZOVLabel> morePrevDifferenceLabel() const { return m_morePrevDifferenceLabel.lock(); }
    std::shared_ptr<ZOVLabel> moreAchievedLabel() const { return m_moreAchievedLabel.lock(); }
    std::shared_ptr<ZOVLabel> moreDataPrevDifferenceLabel() const { return m_moreDataPrevDifferenceLabel.lock(); }
    std::shared_ptr<ZOVLabel> moreDataAchievedLabel() const { return m_moreDataAchievedLabel.lock(); }
    std::shared_ptr<ZOVView> myContentView() const { return m_myContentView.lock(); }
    // The line's figures (the values, the bar and the button), which a group heading hides.
    std::shared_ptr<ZOVView> detailContentView() const { return m_detailContentView.lock(); }
    std::shared_ptr<ZOVImageView> dailyLineImageView() const { return m_dailyLineImageView.lock(); }
    std::shared_ptr<ZOVImageView> previousLineImageView() const { return m_previousLineImageView.lock(); }
    std::shared_ptr<ZOVImageView> moreInfoViewSeparatorImageView() const {
        return m_moreInfoViewSeparatorImageView.lock();
    }
    std::shared_ptr<ui::LayoutConstraint> myContentViewHeightConstraint() const {
        return m_myContentViewHeightConstraint;
    }
    std::shared_ptr<ui::LayoutConstraint> descriptionTopConstraint() const { return m_descriptionTopConstraint; }
    std::shared_ptr<ui::LayoutConstraint> descriptionLeadingConstraint() const {
        return m_descriptionLeadingConstraint;
    }
    std::shared_ptr<ui::LayoutConstraint> descriptionBottomConstraint() const { return m_descriptionBottomConstraint; }

    // ---- Hooks ----
    // The expand button and the expandable area become the base's more-info button and area.
    void connectViews() override;
    // Clips the line and its area to their bounds.
    void awakeFromNib() override;
    void applySkin() override;
    void applyLanguage();

private:
    void applyTabletSkin();

public:
    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct TargetsUserReportsTableViewCellNib;

    std::weak_ptr<ZOVLabel> m_descriptionLabel;
    std::weak_ptr<ZOVLabel> m_prevPeriodLabel;
    std::weak_ptr<ZOVLabel> m_targetLabel;
    std::weak_ptr<ZOVLabel> m_actualLabel;
    std::weak_ptr<ProgressBarView> m_achievedProgressBar;
    std::weak_ptr<ZOVView> m_moreInfoView;
    std::weak_ptr<ZOVButton> m_moreInfoButton;
    std::weak_ptr<ZOVView> m_moreInfoContentView;
    std::weak_ptr<ZOVLabel> m_dailyLabel;
    std::weak_ptr<ZOVLabel> m_moreTargetLabel;
    std::weak_ptr<ZOVLabel> m_moreActualLabel;
    std::weak_ptr<ZOVLabel> m_moreDifferenceLabel;
    std::weak_ptr<ZOVLabel> m_moreDataTargetLabel;
    std::weak_ptr<ZOVLabel> m_moreDataActualLabel;
    std::weak_ptr<ZOVLabel> m_moreDataDifferenceLabel;
    std::weak_ptr<ZOVLabel> m_previousLabel;
    std::weak_ptr<ZOVLabel> m_morePrevDifferenceLabel;
    std::weak_ptr<ZOVLabel> m_moreAchievedLabel;
    std::weak_ptr<ZOVLabel> m_moreDataPrevDifferenceLabel;
    std::weak_ptr<ZOVLabel> m_moreDataAchievedLabel;
    std::weak_ptr<ZOVView> m_myContentView;
    std::weak_ptr<ZOVView> m_detailContentView;
    std::weak_ptr<ZOVImageView> m_dailyLineImageView;
    std::weak_ptr<ZOVImageView> m_previousLineImageView;
    std::weak_ptr<ZOVImageView> m_moreInfoViewSeparatorImageView;
    std::shared_ptr<ui::LayoutConstraint> m_myContentViewHeightConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_descriptionTopConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_descriptionLeadingConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_descriptionBottomConstraint;
};
