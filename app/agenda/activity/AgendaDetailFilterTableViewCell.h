// AgendaDetailFilterTableViewCell: a row of an agenda page's filter column (nib "AgendaDetailFilterTableViewCell"):
// one section of the page (a to-do category, a campaign, ...) with its icon or coloured square, its caption, and a
// bubble with the number of its pending items, or a tick when every item is done. The summary uses it for its
// campaign table.
//
//     table->registerNib(AgendaDetailFilterTableViewCell::kNibName, identifier);
//     auto row = std::dynamic_pointer_cast<AgendaDetailFilterTableViewCell>(table->dequeueReusableCell(...));
//     row->setIsForSummary(false);
//     row->setFilterItem(sectionItem);      // caption, icon or square, then the status
//     row->refreshCellStatus();             // after the section's items changed
//
// On phones the row shows a disclosure arrow, on tablets a selection bar at its leading edge.
// Ownership: the item strongly; the nib's views weakly, the two resized constraints strongly. Main thread only.
#pragma once

#include <memory>

#include "ZOVClasses/ZOVTableViewCell.h"

class CalendarTableViewItem;
class ZOVImageView;
class ZOVLabel;
class ZOVView;
namespace ui {
class LayoutConstraint;
}

class AgendaDetailFilterTableViewCell : public ZOVTableViewCell {
public:
    static constexpr const char* kNibName = "AgendaDetailFilterTableViewCell";
    static constexpr double kRowHeight = 56;
    // The leading image: an icon, or a smaller coloured square; the tick's trailing overhang of each.
    static constexpr double kIconSide = 22;
    static constexpr double kIconTickTrailing = 3;
    static constexpr double kSquareSide = 14;
    static constexpr double kSquareTickTrailing = 7;
    static constexpr double kSquareCornerRadius = 2;

    using ZOVTableViewCell::ZOVTableViewCell;
    static void registerNib();

    const std::shared_ptr<CalendarTableViewItem>& filterItem() const { return m_filterItem; }
    // Shows the section: the caption (the item's title as a translation key, in its title colour when it has
    // one), the icon (imageName of group imageBundle, a template tinted with backColorName or
    // "tintDefaultColor") or else a square of backColorName (an "r|g|b" text or a theme colour name; clear
    // without one), then the status.
    void setFilterItem(const std::shared_ptr<CalendarTableViewItem>& item);
    // The tick when every item of the section is done (getStatus 1), else the bubble with the pending count when
    // the section has one; neither otherwise.
    void applyFilterStatus();
    void refreshCellStatus() { applyFilterStatus(); }

    bool isForSummary() const { return m_isForSummary; }
    // Stores the flag; the selection bar is hidden in the summary.
    void setIsForSummary(bool summary);
    // The base's, then (outside the summary) the selection bar and the image take state 4 or 0.
    void setSelected(bool selected, bool animated) override;

    std::shared_ptr<ZOVImageView> filterImageView() const { return m_filterImageView.lock(); }
    std::shared_ptr<ZOVLabel> descrLabel() const { return m_descrLabel.lock(); }
    std::shared_ptr<ZOVLabel> countLabel() const { return m_countLabel.lock(); }
    std::shared_ptr<ZOVImageView> statusImageView() const { return m_statusImageView.lock(); }
    // Null on phones.
    std::shared_ptr<ZOVImageView> selectedImageView() const { return m_selectedImageView.lock(); }
    // Null on tablets.
    std::shared_ptr<ZOVImageView> arrowImageView() const { return m_arrowImageView.lock(); }
    std::shared_ptr<ZOVView> mainView() const { return m_mainView.lock(); }
    const std::shared_ptr<ui::LayoutConstraint>& filterImageViewHeightConstraint() const {
        return m_filterImageViewHeightConstraint;
    }
    const std::shared_ptr<ui::LayoutConstraint>& statusImageViewTrailingConstraint() const {
        return m_statusImageViewTrailingConstraint;
    }

    void awakeFromNib() override;
    void applySkin() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct AgendaDetailFilterTableViewCellNib;

    std::shared_ptr<CalendarTableViewItem> m_filterItem;
    bool m_isForSummary{false};
    std::weak_ptr<ZOVImageView> m_filterImageView;
    std::weak_ptr<ZOVLabel> m_descrLabel;
    std::weak_ptr<ZOVLabel> m_countLabel;
    std::weak_ptr<ZOVImageView> m_statusImageView;
    std::weak_ptr<ZOVImageView> m_selectedImageView;
    std::weak_ptr<ZOVImageView> m_arrowImageView;
    std::weak_ptr<ZOVView> m_mainView;
    std::shared_ptr<ui::LayoutConstraint> m_filterImageViewHeightConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_statusImageViewTrailingConstraint;
};
