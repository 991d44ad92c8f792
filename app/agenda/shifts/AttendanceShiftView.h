// AttendanceShiftView: the block that stands for one shift on a schedule row. Its owner (the shift timeline cell)
// creates it from its nib, places it by the shift's times and fills its texts, colours, item and the action button's
// entries, user information and screen:
//
//     auto block = ZOVView::newFromXib<AttendanceShiftView>();
//     block->setMainCalendarItem(rowItem);
//     block->mainLabel()->setText("09:00 - 17:00");
//     block->actionButtonHeightConstraint()->setConstant(rowHeight - 8);
//
// The block answers a tap anywhere on it by opening its action button's list (edit and delete unless the owner
// replaces them); the button's selected flag tells the list's owner whether the tap hit the button's corner (left
// of the main label, not below the button) of a visible, enabled button. A block whose user interaction is off
// ignores taps. The texts are in the inverted colour on the block's colour unless the owner gives another; a label
// left too narrow by a short block is hidden.
//
// Ownership: the outlets weakly (the view tree owns them), the item weakly, the button's height constraint strongly.
// Threads: main thread only.
#pragma once

#include <memory>

#include "ZOVClasses/ZOVView.h"

class ActionMenuButton;
class CalendarTableViewItem;
class ZOVLabel;
namespace ui {
class GestureRecognizer;
class LayoutConstraint;
}  // namespace ui

class AttendanceShiftView : public ZOVView {
public:
    static std::string xibName() { return "AttendanceShiftView"; }
    // Registers the nib (done once when the library loads).
    static void registerNib();
    // Looks of the block.
    static constexpr std::int64_t kLabelFontStyle = 4;
    static constexpr std::int64_t kLabelFontSize = 2;
    static constexpr std::int64_t kButtonTheme = 91;
    static constexpr std::int64_t kLayerTheme = 32;
    // The button's side until the owner sets its height.
    static constexpr double kDefaultButtonSide = 32;

    std::shared_ptr<ZOVLabel> mainLabel() const { return m_mainLabel.lock(); }
    std::shared_ptr<ZOVLabel> detailLabel() const { return m_detailLabel.lock(); }
    std::shared_ptr<ActionMenuButton> actionButton() const { return m_actionButton.lock(); }
    const std::shared_ptr<ui::LayoutConstraint>& actionButtonHeightConstraint() const { return m_buttonHeight; }
    std::shared_ptr<CalendarTableViewItem> mainCalendarItem() const { return m_mainCalendarItem.lock(); }
    void setMainCalendarItem(const std::shared_ptr<CalendarTableViewItem>& item) { m_mainCalendarItem = item; }

    // The tap without a recogniser: selected is NO, the list opens.
    void didViewTapped();
    // The tap: nothing while the block's user interaction is off; else the button's selected flag is set (see the
    // top of this file) and the button's tap runs (its delegates are asked, then the list shows).
    void didViewTapped(ui::GestureRecognizer* recognizer);

    // The base's skin; the labels font style 4 size 2 without shrinking (the detail on any number of lines), the
    // button theme 91 without its frame and tinted with colour index 0 (category 1), the block layer theme 32.
    void applySkin() override;
    // Adds the tap recogniser, takes the taps from the button and gives it the edit (0) and delete (3) entries.
    void awakeFromNib() override;
    // The base's layout; a label too narrow for any text is hidden.
    void layoutSubviews() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct AttendanceShiftViewNib;
    std::weak_ptr<ZOVLabel> m_mainLabel;
    std::weak_ptr<ZOVLabel> m_detailLabel;
    std::weak_ptr<ActionMenuButton> m_actionButton;
    std::shared_ptr<ui::LayoutConstraint> m_buttonHeight;
    std::shared_ptr<ui::LayoutConstraint> m_mainLabelHeight;
    std::weak_ptr<CalendarTableViewItem> m_mainCalendarItem;
};
