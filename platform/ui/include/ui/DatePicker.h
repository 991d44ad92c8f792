// A date picker: a control that shows a date (or a time, or both, or a count-down duration) and lets the user
// change it, sending value-changed; setting the date by code sends nothing, as on the platform.
//
//     auto picker = ui::View::create<ui::DatePicker>(ui::Rect(0, 0, 320, 216));
//     picker->setDatePickerMode(ui::DatePickerMode::Date);
//     picker->setMinimumDate(ns::Date::now());
//
// The date is always kept within the minimum and maximum dates when they are set (a minimum later than the
// maximum leaves the maximum in force). A vertical drag over the picker moves the value one step per row height
// (dragging up moves forward): a day in date mode, minuteInterval minutes in the time modes, minuteInterval
// minutes of the duration in count-down mode. textColor() is the colour of the shown text (null: black).
// Threads: main thread only.
#pragma once
#include <optional>

#include "ns/Date.h"
#include "ui/Control.h"

namespace ui {

enum class DatePickerMode { Time = 0, Date = 1, DateAndTime = 2, CountDownTimer = 3 };

class DatePicker : public Control {
public:
    static constexpr Float kRowHeight = 32;

    DatePicker();

    DatePickerMode datePickerMode() const { return m_mode; }
    void setDatePickerMode(DatePickerMode mode);

    ns::Date date() const { return m_date; }
    // Clamped to the minimum and maximum dates.
    void setDate(ns::Date date, bool animated = false);
    const std::optional<ns::Date>& minimumDate() const { return m_minimumDate; }
    void setMinimumDate(std::optional<ns::Date> date);
    const std::optional<ns::Date>& maximumDate() const { return m_maximumDate; }
    void setMaximumDate(std::optional<ns::Date> date);

    // 1 by default; values that do not divide 60 evenly (or outside 1...30) are taken as 1, as on the platform.
    int minuteInterval() const { return m_minuteInterval; }
    void setMinuteInterval(int minutes);
    // Seconds, for the count-down mode; within 0...23:59, in whole minutes.
    double countDownDuration() const { return m_countDownDuration; }
    void setCountDownDuration(double seconds);

    ColorPtr textColor() const { return m_textColor; }
    void setTextColor(ColorPtr color);

    Size intrinsicContentSize() const override { return {320, 216}; }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    bool beginTracking(Touch& touch, Event* event) override;
    void endTracking(Touch* touch, Event* event) override;
    void drawRect(GraphicsContext& context, const Rect& rect) override;

private:
    ns::Date clamped(ns::Date date) const;
    // Moves the value by whole steps, as the user would, and reports a change.
    void step(int steps, Event* event);

    DatePickerMode m_mode{DatePickerMode::DateAndTime};
    ns::Date m_date;
    std::optional<ns::Date> m_minimumDate;
    std::optional<ns::Date> m_maximumDate;
    ColorPtr m_textColor;
    double m_countDownDuration{0};
    Float m_trackStartY{0};
    int m_minuteInterval{1};
};

}  // namespace ui
