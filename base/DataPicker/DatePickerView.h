// DatePickerView: the view with which the user chooses a date, a time, a date and a time, a day of the month, a
// month or a year. Its picker type decides what it shows:
//
//     0  date control in time mode             8  time mode, 24-hour clock ("en_GB")
//     1  date control in date mode             9  a date control and a time control side by side
//     2  date control in date-and-time mode   10  wheel of days ("--", 1...31)
//     3  date control in count-down mode   11-14  wheel of months ("--", then full / short / full standalone /
//                                                 short standalone names)
//                                             15  wheel of years ("--", minYear...maxYear)
//
// Types 1 and 2 are limited to 1 January of minYear ... 1 January of maxYear (1900 and 2500 unless set). The
// date types report dates; the day and year wheels the number chosen; the month wheels the month number 1-12
// with the month name as description. The row "--" stands for no value (a null value).
//
// Whatever the user turns or taps is offered to the delegate, which may refuse it (the controls then go back to
// the current value); an accepted value becomes the current value, then is validated and reported. A second
// delegate, the main delegate (the first delegate ever given), answers each callback the delegate does not.
//
//     auto picker = DatePickerView::create(ui::Rect(0, 0, 320, 216), DatePickerView::kTypeYear);
//     picker->setDelegate(owner);                        // held weakly
//     parent->addSubview(picker->getDisplayView());      // or loadDatePickerType to place it inside the view
//     picker->setInitialValue(ns::Value(1991));
//
// Threads: main thread only, like all views.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ns/Value.h"
#include "ui/GestureRecognizer.h"
#include "ui/PickerView.h"
#include "ui/View.h"

class DatePickerView;
class ZOVDatePicker;

// The callbacks of a DatePickerView. Every operation is optional: the defaults answer that the object does not
// implement it (nullopt, false), which passes the callback to the view's main delegate. The value is a date or a
// number, null for "--"; the description is the month name for the month wheels, nullopt otherwise.
class DatePickerViewDelegate {
public:
    virtual ~DatePickerViewDelegate() = default;

    // Before a chosen value is applied: false refuses it.
    virtual std::optional<bool> datePickerViewShouldApplyValue(DatePickerView& /*view*/, const ns::Value& /*value*/,
                                                               const std::optional<std::string>& /*description*/) {
        return std::nullopt;
    }
    // After the value was applied, before it is reported. Answers true when handled.
    virtual bool datePickerViewValidateValue(DatePickerView& /*view*/, const ns::Value& /*value*/,
                                             const std::optional<std::string>& /*description*/) {
        return false;
    }
    // The value was applied. Answers true when handled.
    virtual bool datePickerViewDidApplyValue(DatePickerView& /*view*/, const ns::Value& /*value*/,
                                             const std::optional<std::string>& /*description*/) {
        return false;
    }
};

class DatePickerView : public ui::View,
                       public ui::PickerViewDataSource,
                       public ui::PickerViewDelegate,
                       public ui::GestureRecognizerDelegate {
public:
    static constexpr unsigned kTypeTime = 0;
    static constexpr unsigned kTypeDate = 1;
    static constexpr unsigned kTypeDateAndTime = 2;
    static constexpr unsigned kTypeCountDown = 3;
    static constexpr unsigned kTypeTime24 = 8;
    static constexpr unsigned kTypeDateTimeSideBySide = 9;
    static constexpr unsigned kTypeDay = 10;
    static constexpr unsigned kTypeMonth = 11;
    static constexpr unsigned kTypeMonthShort = 12;
    static constexpr unsigned kTypeMonthStandalone = 13;
    static constexpr unsigned kTypeMonthShortStandalone = 14;
    static constexpr unsigned kTypeYear = 15;
    static constexpr unsigned kDefaultMinYear = 1900;
    static constexpr unsigned kDefaultMaxYear = 2500;
    static constexpr ui::Float kWheelRowHeight = 40;
    // The no-value row of every wheel.
    static constexpr const char* kNoValueRow = "--";

    // Creates the view and builds its controls for the type without placing them: the owner places what
    // getDisplayView() answers.
    static std::shared_ptr<DatePickerView> create(const ui::Rect& frame, unsigned datePickerType);

    // Builds the controls for the type at the view's current size and places the display view inside the view,
    // pinned to all four edges.
    void loadDatePickerType(unsigned datePickerType);
    // What is to be shown: for type 9 the view itself with both controls laid in it; else the date control, else
    // the wheel, else the view itself.
    std::shared_ptr<ui::View> getDisplayView();

    bool isGMT() const { return m_isGMT; }
    // The date controls' years are read in GMT; set before the type is built.
    void setIsGMT(bool gmt) { m_isGMT = gmt; }
    bool enableDateSelectionOnTap() const { return m_enableDateSelectionOnTap; }
    // A tap on a date or time control chooses the date it shows, until the first value is accepted.
    void setEnableDateSelectionOnTap(bool enable);

    // 1900 / 2500 while unset (0); the default is kept once read.
    unsigned minYear();
    unsigned maxYear();
    // A new year (not 0) rebuilds the wheel columns; the date controls take the years only when built.
    void setMinYear(unsigned year);
    void setMaxYear(unsigned year);

    const ns::Value& currentValue() const { return m_currentValue; }
    // Stores the value and shows it: a date on the date and time controls; any other value selects its row of
    // the selected wheel column (a value without a row changes nothing on screen).
    void setCurrentValue(const ns::Value& value);
    // Shows a value without asking the delegate: with a date control only a date is taken.
    void applyValue(const ns::Value& value);

    std::shared_ptr<DatePickerViewDelegate> delegate() const { return m_delegate.lock(); }
    // Held weakly; the first delegate given also becomes the main delegate.
    void setDelegate(const std::shared_ptr<DatePickerViewDelegate>& delegate);
    std::shared_ptr<DatePickerViewDelegate> mainDelegate() const { return m_mainDelegate.lock(); }

    unsigned datePickerType() const { return m_datePickerType; }
    int pickerStep() const { return m_pickerStep; }
    // The minute interval of the date and time controls when 1 or more.
    void setPickerStep(int step);
    const ns::Value& initialValue() const { return m_initialValue; }
    // Stores the value and applies it.
    void setInitialValue(const ns::Value& value);

    const std::shared_ptr<ZOVDatePicker>& datePickerControl() const { return m_datePickerControl; }
    const std::shared_ptr<ZOVDatePicker>& timePickerControl() const { return m_timePickerControl; }
    const std::shared_ptr<ui::PickerView>& pickerView() const { return m_pickerView; }
    // One list of row objects per wheel column.
    const std::vector<std::vector<ns::Value>>& pickerComponentsMutableArray() const { return m_components; }
    int selectedComponent() const { return m_selectedComponent; }

    // The wheel rows' theme font style and size, and text colour name, for rows drawn afterwards.
    void applyThemeFontStyle(int style, int size);
    void applyThemeTextColorName(const std::string& name);
    std::optional<int> fontStyle() const { return m_fontStyle; }
    std::optional<int> fontSize() const { return m_fontSize; }
    const std::string& textColorName() const { return m_textColorName; }

    // The row of a value in a wheel column: 0 for a null value; nullopt without the column or its rows; else the
    // row of an equal object, else a non-negative number below the column's length taken as the row.
    std::optional<int> rowForValue(const ns::Value& value, int component) const;

    // ---- Wheel data source and delegate ----
    int numberOfComponentsInPickerView(ui::PickerView& picker) override;
    int pickerViewNumberOfRowsInComponent(ui::PickerView& picker, int component) override;
    std::string pickerViewTitleForRow(ui::PickerView& picker, int row, int component) override;
    // The row's title in the skin's picker text colour (or the one given with applyThemeTextColorName) and, when a
    // font style and size were given, in that font.
    std::optional<ns::AttributedString> pickerViewAttributedTitleForRow(ui::PickerView& picker, int row,
                                                                        int component) override;
    ui::Float pickerViewRowHeightForComponent(ui::PickerView& picker, int component) override;
    void pickerViewDidSelectRow(ui::PickerView& picker, int row, int component) override;

    // Lets the tap recognisers work together with the controls' own touch handling.
    bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(ui::GestureRecognizer&,
                                                                             ui::GestureRecognizer&) override {
        return true;
    }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    void build(unsigned datePickerType, bool place);
    std::shared_ptr<ZOVDatePicker> makeControl(unsigned type);
    void buildWheelColumns();
    bool isWheelType() const { return m_datePickerType > kTypeDateTimeSideBySide; }
    bool isMonthType() const { return m_datePickerType >= kTypeMonth && m_datePickerType <= kTypeMonthShortStandalone; }
    void controlChanged(ZOVDatePicker& control);
    void controlTapped(ui::GestureRecognizer& recognizer);
    void updateTapRecognizer(const std::shared_ptr<ZOVDatePicker>& control, bool enable);
    void offerValue(const ns::Value& value, const std::optional<std::string>& description);

    bool m_isGMT{false};
    bool m_enableDateSelectionOnTap{false};
    unsigned m_minYear{0};
    unsigned m_maxYear{0};
    ns::Value m_currentValue;
    std::weak_ptr<DatePickerViewDelegate> m_delegate;
    unsigned m_datePickerType{0};
    int m_pickerStep{0};
    ns::Value m_initialValue;
    std::shared_ptr<ZOVDatePicker> m_datePickerControl;
    std::shared_ptr<ZOVDatePicker> m_timePickerControl;
    std::shared_ptr<ui::PickerView> m_pickerView;
    std::vector<std::vector<ns::Value>> m_components;
    int m_selectedComponent{0};
    std::optional<int> m_fontStyle;
    std::optional<int> m_fontSize;
    std::string m_textColorName;
    std::weak_ptr<DatePickerViewDelegate> m_mainDelegate;
    bool m_mainDelegateSet{false};
};
