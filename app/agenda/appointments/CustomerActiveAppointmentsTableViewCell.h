// CustomerActiveAppointmentsTableViewCell: one hour of a day in the appointment screen's day view, and one box
// inside such an hour. The same class plays both roles, each from its own nib, both dequeued under
// kReuseIdentifier:
//   - the hour row (nib "CustomerActiveAppointmentsTableViewCell"): the hour, and a nested table with one box per
//     appointment that starts within the hour (an empty hour shows one empty block). A tap on the hour chooses it;
//   - the box (nib "CustomerActiveAppointmentsDetailTableViewCell"): an appointment's times, its customer and its
//     status colour. The box of the appointment being booked is highlighted and, held down, can be dragged onto
//     another hour of the day table, which then chooses that hour.
//
//     day->registerNib(CustomerActiveAppointmentsTableViewCell::kNibName, kReuseIdentifier);
//     auto row = std::dynamic_pointer_cast<CustomerActiveAppointmentsTableViewCell>(day->dequeueReusableCell(...));
//     row->setListCustomer(customer);
//     row->setCurrentAgd(appointment);
//     row->setAppointmentItem(hour);       // selectedDate: the hour's start; itemObject: [[Agd, ...]]
//     row->setDelegate(dayView);           // hears of the chosen hour
//
// The drag state (the floating snapshot, the hour row last under the finger and the target row) is shared by all
// rows: one drag at a time, and a row reused while it runs does not end it. While it runs the day table carries
// the tag kDraggingTag, and every hour row refilled meanwhile leaves the dragged appointment out.
//
// Ownership: the hour item, the lists, the customer and the current appointment strongly; the delegate, the master
// row and the outlets weakly; the two switchable constraints strongly. Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ZOVClasses/ZOVTableViewCell.h"
#include "ns/Date.h"
#include "ns/Value.h"
#include "ui/GestureRecognizer.h"
#include "ui/TableView.h"

class Agd;
class At;
class CalendarTableViewItem;
class Customer;
class CustomerActiveAppointmentsTableViewCell;
class ZOVButton;
class ZOVImageView;
class ZOVLabel;
class ZOVTableView;
class ZOVView;
namespace ui {
class Button;
class ImageView;
class LayoutConstraint;
}  // namespace ui

// What an hour row tells the day view; both operations optional.
class CustomerActiveAppointmentsTableViewCellDelegate {
public:
    virtual ~CustomerActiveAppointmentsTableViewCellDelegate() = default;
    // The hour was chosen: the dates are hour starts (one for a tap or a drop).
    virtual void customerActiveAppointmentsTableViewCellDidSelectDatesArray(
        CustomerActiveAppointmentsTableViewCell& /*row*/, const std::vector<ns::Date>& /*dates*/) {}
    virtual void customerActiveAppointmentsTableViewCellDidRightButtonTapped(
        CustomerActiveAppointmentsTableViewCell& /*row*/, ui::Button& /*button*/) {}
};

class CustomerActiveAppointmentsTableViewCell : public ZOVTableViewCell,
                                                public ui::TableViewDataSource,
                                                public ui::TableViewDelegate,
                                                public ui::GestureRecognizerDelegate {
public:
    static constexpr const char* kNibName = "CustomerActiveAppointmentsTableViewCell";
    static constexpr const char* kDetailNibName = "CustomerActiveAppointmentsDetailTableViewCell";
    static constexpr const char* kReuseIdentifier = "dayAppointmentsTableViewCellReuseIdentifier";
    // A box (or an empty hour's block) and the room around an hour's boxes.
    static constexpr double kBoxHeight = 65;
    static constexpr double kRowPadding = 8;
    // The day table's tag while a box is dragged.
    static constexpr std::int64_t kDraggingTag = 999;
    static constexpr double kDragAnimationDuration = 0.25;
    static constexpr double kSelectAnimationDuration = 0.5;
    static constexpr double kHourViewWidth = 80;
    static constexpr const char* kBoxColor = "editUserAgendaNewAppointmentBoxBackgroundColor";
    static constexpr const char* kBoxSelectedColor = "editUserAgendaNewAppointmentBoxSelectedBackgroundColor";
    static constexpr const char* kHoursTextColor = "editUserAgendaNewAppointmentSidebarHoursTextColor";
    static constexpr const char* kSidebarColor = "editUserAgendaNewAppointmentSidebarBackgroundColor";
    static constexpr const char* kTimeButtonColor = "appointmentSideBarTimeButtonBackgroundColor";

    // Registers both nibs (done once when the library loads).
    static void registerNibs();
    // The height of an hour row for its sub-lists: the padding plus a box per appointment, or one block for an
    // empty sub-list (an empty hour is 73 high, an hour of three appointments 203).
    static double heightForDetailArray(const std::vector<ns::Array>& detailArray);
    static double heightForItem(const CalendarTableViewItem& item);

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

    // ---- Hour row ----
    const std::shared_ptr<CalendarTableViewItem>& appointmentItem() const { return m_appointmentItem; }
    // Stores the hour, shows its time (the item's title when it carries the wall-clock hour, else the start in the
    // display time format) and fills the boxes from its itemObject (an array of arrays; anything else: none).
    void setAppointmentItem(const std::shared_ptr<CalendarTableViewItem>& item);
    const std::vector<ns::Array>& detailArray() const { return m_detailArray; }
    // Stores the sub-lists (without the dragged appointment while a drag runs), hides the nested table and lets
    // the hour area take the row when they hold nothing, and reloads the nested table.
    void setDetailArray(const std::vector<ns::Array>& detailArray);
    const std::shared_ptr<Customer>& listCustomer() const { return m_listCustomer; }
    void setListCustomer(const std::shared_ptr<Customer>& customer) { m_listCustomer = customer; }
    const std::shared_ptr<Agd>& currentAgd() const { return m_currentAgd; }
    void setCurrentAgd(const std::shared_ptr<Agd>& agd) { m_currentAgd = agd; }
    std::shared_ptr<CustomerActiveAppointmentsTableViewCellDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<CustomerActiveAppointmentsTableViewCellDelegate>& d) { m_delegate = d; }
    // Whether the row has no appointment at all.
    bool isEmptyHour() const { return m_isEmptyHour; }

    // ---- Box ----
    const std::shared_ptr<Agd>& detailAgd() const { return m_detailAgd; }
    // Shows the appointment (null: an empty box); clears detailAt.
    void setDetailAgd(const std::shared_ptr<Agd>& agd);
    const std::shared_ptr<At>& detailAt() const { return m_detailAt; }
    void setDetailAt(const std::shared_ptr<At>& at);
    bool isCurrentAgd() const { return m_isCurrentAgd; }
    // The box colour, animated to the selected colour for the appointment being booked, whose button shows.
    void setIsCurrentAgd(bool current);
    std::shared_ptr<CustomerActiveAppointmentsTableViewCell> masterCell() const { return m_masterCell.lock(); }
    void setMasterCell(const std::shared_ptr<CustomerActiveAppointmentsTableViewCell>& master) {
        m_masterCell = master;
    }
    // Shows or hides the right button (only while it is in the view and the label's trailing constraint exists).
    void checkAndShowRightButton(bool show);

    // ---- Actions ----
    // Selects the row in its table and reports the hour's start.
    void didHourViewTapped();
    void didSelectDatesArray(const std::vector<ns::Date>& dates);
    void didRightButtonTapped(ui::Button& sender);
    // The drag of the current appointment's box.
    void didHourViewLongPress(ui::GestureRecognizer& recognizer);
    // Only the current appointment's box may start a long press, never on a shown right button.
    bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;

    // ---- Drag state, shared by all rows ----
    static bool isDragging();
    // The floating snapshot while a drag runs (null otherwise).
    static std::shared_ptr<ui::ImageView> dragSnapshotView();
    static std::shared_ptr<CustomerActiveAppointmentsTableViewCell> dragTargetCell();

    // ---- Outlets ----
    std::shared_ptr<ZOVView> mainView() const { return m_mainView.lock(); }
    std::shared_ptr<ZOVView> hourView() const { return m_hourView.lock(); }
    std::shared_ptr<ZOVView> mainDetailView() const { return m_mainDetailView.lock(); }
    std::shared_ptr<ZOVLabel> hourLabel() const { return m_hourLabel.lock(); }
    std::shared_ptr<ZOVLabel> detailLabel() const { return m_detailLabel.lock(); }
    std::shared_ptr<ZOVTableView> detailTableView() const { return m_detailTableView.lock(); }
    std::shared_ptr<ZOVImageView> cellSeparatorImageView() const { return m_cellSeparatorImageView.lock(); }
    std::shared_ptr<ZOVImageView> leftImageView() const { return m_leftImageView.lock(); }
    std::shared_ptr<ZOVImageView> topImageView() const { return m_topImageView.lock(); }
    std::shared_ptr<ZOVImageView> bottomImageView() const { return m_bottomImageView.lock(); }
    std::shared_ptr<ZOVButton> rightButton() const { return m_rightButton.lock(); }
    const std::shared_ptr<ui::LayoutConstraint>& hourViewWithMainViewTrailingConstraint() const {
        return m_hourViewWithMainViewTrailingConstraint;
    }
    const std::shared_ptr<ui::LayoutConstraint>& detailLabelTrailingConstraint() const {
        return m_detailLabelTrailingConstraint;
    }

    // ---- Nested table ----
    std::int64_t numberOfSectionsInTableView(ui::TableView&) override;
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView&, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, ns::IndexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView&, ns::IndexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView&, std::int64_t section) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView&, std::int64_t section) override;

    // ---- Life cycle and skin ----
    void awakeFromNib() override;
    void applySkin() override;

private:
    friend struct CustomerActiveAppointmentsTableViewCellNib;
    std::shared_ptr<CustomerActiveAppointmentsTableViewCell> self();
    // The table this row is shown in (the day table for an hour row, the nested table for a box).
    std::shared_ptr<ui::TableView> enclosingTableView() const;
    void applyHourHighlight(bool highlighted);
    void dragBegan(ui::TableView& table, ui::Point location);
    void dragMoved(ui::TableView& table, ui::Point location);
    void dragEnded(ui::TableView& table);

    std::shared_ptr<CalendarTableViewItem> m_appointmentItem;
    std::vector<ns::Array> m_detailArray;
    std::shared_ptr<Customer> m_listCustomer;
    std::shared_ptr<Agd> m_currentAgd;
    std::weak_ptr<CustomerActiveAppointmentsTableViewCellDelegate> m_delegate;
    bool m_isEmptyHour{true};

    std::shared_ptr<Agd> m_detailAgd;
    std::shared_ptr<At> m_detailAt;
    bool m_isCurrentAgd{false};
    std::weak_ptr<CustomerActiveAppointmentsTableViewCell> m_masterCell;

    std::weak_ptr<ZOVView> m_mainView;
    std::weak_ptr<ZOVView> m_hourView;
    std::weak_ptr<ZOVView> m_mainDetailView;
    std::weak_ptr<ZOVLabel> m_hourLabel;
    std::weak_ptr<ZOVLabel> m_detailLabel;
    std::weak_ptr<ZOVTableView> m_detailTableView;
    std::weak_ptr<ZOVImageView> m_cellSeparatorImageView;
    std::weak_ptr<ZOVImageView> m_leftImageView;
    std::weak_ptr<ZOVImageView> m_topImageView;
    std::weak_ptr<ZOVImageView> m_bottomImageView;
    std::weak_ptr<ZOVButton> m_rightButton;
    std::shared_ptr<ui::LayoutConstraint> m_hourViewWithMainViewTrailingConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_detailLabelTrailingConstraint;
};
