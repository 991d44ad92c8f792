/*
 * A date picker operated as a wheel of rows: dragging vertically and letting go moves the value by
 * whole rows. The drag arrives through the tracking hooks of Control, endTracking turns its length
 * into steps, and step applies them to the date or, in countdown mode, to a separate duration.
 * Values are kept within their limits as they are set, and a value changed event goes out only
 * from step, not from the setters.
 */
#include "ui/DatePicker.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "ns/DateFormatter.h"
#include "ui/GraphicsContext.h"
#include "ui/TextLayout.h"
#include "ui/Touch.h"

namespace ui {

namespace {
constexpr double kDay = 24 * 60 * 60;
// One minute short of a day: 86400 - 60 = 86340 seconds, shown as 23 h 59 min.
constexpr double kMaxCountDown = kDay - 60;
}  // namespace

DatePicker::DatePicker() : m_date(ns::Date::now()) {}

void DatePicker::setDatePickerMode(DatePickerMode mode) {
    m_mode = mode;
    setNeedsDisplay();
}

ns::Date DatePicker::clamped(ns::Date date) const {
    double t = date.timeIntervalSinceReferenceDate();
    if (m_minimumDate) t = std::max(t, m_minimumDate->timeIntervalSinceReferenceDate());
    // Applied after the minimum, so the maximum wins if the two bounds cross.
    if (m_maximumDate) t = std::min(t, m_maximumDate->timeIntervalSinceReferenceDate());
    return ns::Date::fromTimeIntervalSinceReferenceDate(t);
}

void DatePicker::setDate(ns::Date date, bool) {
    m_date = clamped(date);
    setNeedsDisplay();
}

void DatePicker::setMinimumDate(std::optional<ns::Date> date) {
    m_minimumDate = date;
    // The stored date is brought inside the new bound at once. No event is sent for this move.
    m_date = clamped(m_date);
    setNeedsDisplay();
}

void DatePicker::setMaximumDate(std::optional<ns::Date> date) {
    m_maximumDate = date;
    m_date = clamped(m_date);
    setNeedsDisplay();
}

void DatePicker::setMinuteInterval(int minutes) {
    // Only divisors of 60 from 1 to 30 are kept, so that steps fit evenly into an hour: 15 is
    // accepted, while 0, 7 and 45 become 1.
    m_minuteInterval = (minutes >= 1 && minutes <= 30 && 60 % minutes == 0) ? minutes : 1;
    setNeedsDisplay();  // the rows around the chosen value step by it
}

void DatePicker::setCountDownDuration(double seconds) {
    // Must come before the clamp, since std::clamp would let NaN through.
    if (!std::isfinite(seconds)) seconds = 0;
    // Rounds down to whole minutes: 125 seconds become 120. Negative values end at 0.
    m_countDownDuration = std::clamp(std::floor(seconds / 60) * 60, 0.0, kMaxCountDown);
    setNeedsDisplay();
}

void DatePicker::setTextColor(ColorPtr color) {
    m_textColor = std::move(color);
    setNeedsDisplay();
}

bool DatePicker::beginTracking(Touch& touch, Event*) {
    m_trackStartY = touch.locationInView(this).y;
    return true;
}

void DatePicker::endTracking(Touch* touch, Event* event) {
    if (!touch) return;
    // Dragging up gives positive steps, hence later values. The distance is rounded to the nearest
    // row: 1.4 rows up is 1 step, 0.6 rows down is -1, and 0.4 rows is none.
    const int steps = static_cast<int>(std::lround((m_trackStartY - touch->locationInView(this).y) / kRowHeight));
    if (steps != 0) step(steps, event);
}

void DatePicker::step(int steps, Event* event) {
    const double minutes = 60.0 * m_minuteInterval;
    if (m_mode == DatePickerMode::CountDownTimer) {
        const double before = m_countDownDuration;
        setCountDownDuration(m_countDownDuration + steps * minutes);
        // Compared after the setter has clamped, so a drag against either end of the range sends
        // nothing.
        if (m_countDownDuration != before) sendActionsForControlEvents(ControlEventValueChanged, event);
        return;
    }
    // Rows are whole days in date mode and minute intervals in the other modes: 2 steps at an
    // interval of 15 add 2 * 900 = 1800 seconds.
    const double unit = m_mode == DatePickerMode::Date ? kDay : minutes;
    const ns::Date before = m_date;
    m_date =
        clamped(ns::Date::fromTimeIntervalSinceReferenceDate(m_date.timeIntervalSinceReferenceDate() + steps * unit));
    setNeedsDisplay();
    if (m_date.timeIntervalSinceReferenceDate() != before.timeIntervalSinceReferenceDate()) {
        sendActionsForControlEvents(ControlEventValueChanged, event);
    }
}

void DatePicker::drawRect(GraphicsContext& context, const Rect&) {
    // A wheel: the chosen value on the centre line, the values a drag would bring there above and below it, smaller
    // and fainter, as far as the bounds and the date range go.
    ns::DateFormatter formatter;
    formatter.setDateFormat(m_mode == DatePickerMode::Date   ? "yyyy-MM-dd"
                            : m_mode == DatePickerMode::Time ? "HH:mm"
                                                             : "yyyy-MM-dd HH:mm");
    const double minutes = 60.0 * m_minuteInterval;
    // Gives the text of the row that many steps from the chosen value, with the same units as
    // step, or nothing when the row lies outside the range.
    const auto textAt = [&](int offset) -> std::optional<std::string> {
        if (m_mode == DatePickerMode::CountDownTimer) {
            const double duration = m_countDownDuration + offset * minutes;
            if (duration < 0 || duration > kMaxCountDown) return std::nullopt;
            const int total = static_cast<int>(duration / 60);
            // A duration of 5400 seconds is 90 minutes in total and reads "1 h 30 min".
            return std::to_string(total / 60) + " h " + std::to_string(total % 60) + " min";
        }
        const double unit = m_mode == DatePickerMode::Date ? kDay : minutes;
        const ns::Date date =
            ns::Date::fromTimeIntervalSinceReferenceDate(m_date.timeIntervalSinceReferenceDate() + offset * unit);
        // A date that clamping would change cannot be reached, so its row stays blank. The centre
        // row is exempt and always shows the current date.
        if (offset != 0 && clamped(date).timeIntervalSinceReferenceDate() != date.timeIntervalSinceReferenceDate()) {
            return std::nullopt;
        }
        return formatter.stringFromDate(date);
    };
    const Rect b = bounds();
    context.setFillColor(Color::white(0.5, 0.12));
    context.fillRect(Rect(b.origin.x, b.midY() - kRowHeight / 2, b.size.width, kRowHeight));
    const ColorPtr color = m_textColor ? m_textColor : Color::blackColor();
    // Whole rows that fit on each side of the centre one: a height of 5 rows gives 2, a height of
    // 4 gives floor(1.5) = 1. Below one row the result is negative and the loop draws no text at
    // all.
    const int visible = static_cast<int>(std::floor((b.size.height / kRowHeight - 1) / 2));
    for (int offset = -visible; offset <= visible; ++offset) {
        const auto text = textAt(offset);
        if (!text) continue;
        TextDefaults defaults;
        defaults.alignment = TextAlignment::Center;
        defaults.color = offset == 0 ? color : color->withAlphaComponent(0.45);
        defaults.font = Font::systemFontOfSize(offset == 0 ? 21 : 17);
        TextLayout layout(*text, defaults);
        layout.setWidth(b.size.width);
        layout.setNumberOfLines(1);
        const Float h = layout.size().height;
        // Each text is centred on its row by its own height, so the larger middle font stays
        // aligned with the band.
        layout.draw(context, Rect(b.origin.x, b.midY() + offset * kRowHeight - h / 2, b.size.width, h));
    }
}

const ns::Class& DatePicker::staticClass() {
    static const ns::Class cls("UIDatePicker", &Control::staticClass(), [] { return View::create<DatePicker>(); });
    return cls;
}
const ns::Class& DatePicker::objectClass() const { return staticClass(); }

}  // namespace ui
