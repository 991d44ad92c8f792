#include "ui/DatePicker.h"

#include <algorithm>
#include <cmath>

#include "ns/DateFormatter.h"
#include "ui/GraphicsContext.h"
#include "ui/TextLayout.h"
#include "ui/Touch.h"

namespace ui {

namespace {
constexpr double kDay = 24 * 60 * 60;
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
    if (m_maximumDate) t = std::min(t, m_maximumDate->timeIntervalSinceReferenceDate());
    return ns::Date::fromTimeIntervalSinceReferenceDate(t);
}

void DatePicker::setDate(ns::Date date, bool) {
    m_date = clamped(date);
    setNeedsDisplay();
}

void DatePicker::setMinimumDate(std::optional<ns::Date> date) {
    m_minimumDate = date;
    m_date = clamped(m_date);
    setNeedsDisplay();
}

void DatePicker::setMaximumDate(std::optional<ns::Date> date) {
    m_maximumDate = date;
    m_date = clamped(m_date);
    setNeedsDisplay();
}

void DatePicker::setMinuteInterval(int minutes) {
    m_minuteInterval = (minutes >= 1 && minutes <= 30 && 60 % minutes == 0) ? minutes : 1;
}

void DatePicker::setCountDownDuration(double seconds) {
    if (!std::isfinite(seconds)) seconds = 0;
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
    const int steps = static_cast<int>(std::lround((m_trackStartY - touch->locationInView(this).y) / kRowHeight));
    if (steps != 0) step(steps, event);
}

void DatePicker::step(int steps, Event* event) {
    const double minutes = 60.0 * m_minuteInterval;
    if (m_mode == DatePickerMode::CountDownTimer) {
        const double before = m_countDownDuration;
        setCountDownDuration(m_countDownDuration + steps * minutes);
        if (m_countDownDuration != before) sendActionsForControlEvents(ControlEventValueChanged, event);
        return;
    }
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
    std::string text;
    if (m_mode == DatePickerMode::CountDownTimer) {
        const int total = static_cast<int>(m_countDownDuration / 60);
        text = std::to_string(total / 60) + " h " + std::to_string(total % 60) + " min";
    } else {
        ns::DateFormatter formatter;
        formatter.setDateFormat(m_mode == DatePickerMode::Date   ? "yyyy-MM-dd"
                                : m_mode == DatePickerMode::Time ? "HH:mm"
                                                                 : "yyyy-MM-dd HH:mm");
        text = formatter.stringFromDate(m_date);
    }
    const Rect b = bounds();
    context.setFillColor(Color::white(0.5, 0.12));
    context.fillRect(Rect(b.origin.x, b.midY() - kRowHeight / 2, b.size.width, kRowHeight));
    TextDefaults defaults;
    defaults.alignment = TextAlignment::Center;
    defaults.color = m_textColor ? m_textColor : Color::blackColor();
    defaults.font = Font::systemFontOfSize(21);
    TextLayout layout(text, defaults);
    layout.setWidth(b.size.width);
    layout.setNumberOfLines(1);
    const Float h = layout.size().height;
    layout.draw(context, Rect(b.origin.x, b.midY() - h / 2, b.size.width, h));
}

const ns::Class& DatePicker::staticClass() {
    static const ns::Class cls("UIDatePicker", &Control::staticClass(), [] { return View::create<DatePicker>(); });
    return cls;
}
const ns::Class& DatePicker::objectClass() const { return staticClass(); }

}  // namespace ui
