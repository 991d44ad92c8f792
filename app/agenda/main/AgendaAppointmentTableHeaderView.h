// AgendaAppointmentTableHeaderView: the hour header of the appointments page's tables (nib
// "AgendaAppointmentTableHeaderView"): the hour's time ("HH:mm") beside a divider line. A long press of 0.3 seconds
// highlights the header and tells its delegate the hour, so that the page books an appointment in it.
//
//     auto header = ZOVTableViewHeaderFooterView::newFromXib<AgendaAppointmentTableHeaderView>();
//     header->setDatesArray({start, end}, 14);      // "14:00"
//     header->setHeaderDelegate(page);              // held weakly
//
// Ownership: the hour strongly; the delegate and the outlets weakly. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "ZOVClasses/ZOVTableViewHeaderFooterView.h"
#include "ns/Date.h"
#include "ui/GestureRecognizer.h"

class AgendaAppointmentTableHeaderView;
class ZOVImageView;
class ZOVLabel;

class AgendaAppointmentTableHeaderViewDelegate {
public:
    virtual ~AgendaAppointmentTableHeaderViewDelegate() = default;
    // The header was long-pressed; `dates` is its hour (start and end; empty for none).
    virtual void agendaAppointmentTableHeaderViewDidLongTappedWithDatesArray(
        AgendaAppointmentTableHeaderView& /*header*/, const std::vector<ns::Date>& /*dates*/) {}
};

class AgendaAppointmentTableHeaderView : public ZOVTableViewHeaderFooterView, public ui::GestureRecognizerDelegate {
public:
    static constexpr const char* kNibName = "AgendaAppointmentTableHeaderView";
    static constexpr double kLongPressDuration = 0.3;
    // Background colour indexes: at rest and while pressed.
    static constexpr std::int64_t kBackgroundColorIndex = 5;
    static constexpr std::int64_t kPressedColorIndex = 13;

    using ZOVTableViewHeaderFooterView::ZOVTableViewHeaderFooterView;
    static std::string xibName() { return kNibName; }
    static void registerNib();

    std::shared_ptr<AgendaAppointmentTableHeaderViewDelegate> headerDelegate() const { return m_headerDelegate.lock(); }
    void setHeaderDelegate(const std::shared_ptr<AgendaAppointmentTableHeaderViewDelegate>& d) { m_headerDelegate = d; }
    const std::vector<ns::Date>& datesArray() const { return m_datesArray; }
    // Stores the hour and shows the time of its start as "HH:mm" in the device's zone (empty for no hour).
    void setDatesArray(const std::vector<ns::Date>& dates);
    // The same, with the label naming the wall-clock hour itself ("03:00"), also on a day whose clocks skip that
    // hour and whose start therefore reads another time.
    void setDatesArray(const std::vector<ns::Date>& dates, std::optional<int> wallClockHour);

    std::shared_ptr<ZOVLabel> hourLabel() const { return m_hourLabel.lock(); }
    std::shared_ptr<ZOVImageView> lineImageView() const { return m_lineImageView.lock(); }
    const std::shared_ptr<ui::LongPressGestureRecognizer>& longPressRecognizer() const { return m_longPress; }

    void awakeFromNib() override;
    void applySkin() override;
    // Began: the pressed colour and the delegate told; any other state: the colour at rest.
    void didLongPressureTappedOnHeader(ui::GestureRecognizer& recognizer);

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct AgendaAppointmentTableHeaderViewNib;

    std::weak_ptr<AgendaAppointmentTableHeaderViewDelegate> m_headerDelegate;
    std::vector<ns::Date> m_datesArray;
    std::weak_ptr<ZOVLabel> m_hourLabel;
    std::weak_ptr<ZOVImageView> m_lineImageView;
    std::shared_ptr<ui::LongPressGestureRecognizer> m_longPress;
};
