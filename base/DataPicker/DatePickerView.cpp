/*
 * Turns a numeric picker type into date and time controls or a one-column wheel, and sends what
 * the user turns or taps through one gate, offerValue. Values given by code take a shorter path,
 * from applyValue to setCurrentValue, which asks no delegate. Both paths end in setCurrentValue,
 * the one place that writes m_currentValue. The step, the tap option and the initial value are
 * kept in members, so they may be set before the controls exist; build and makeControl then apply
 * them. The wheel reads its rows from m_components, which buildWheelColumns must fill before the
 * wheel is reloaded.
 */
#include "DataPicker/DatePickerView.h"

#include <cstdio>
#include <limits>

#include "Categories/UIViewConstraints.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "Methods/DateTimeMethods.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ZOVClasses/ZOVDatePicker.h"
#include "ZOVClasses/ZOVPickerView.h"
#include "ns/DateFormatter.h"
#include "ui/Device.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/TextAttributes.h"

namespace {

// The skin colour of the wheels' row titles.
constexpr const char* kRowTextColorName = "editTextPickerFontColor";

constexpr ui::Float kTimeControlWidthTablet = 180;
constexpr ui::Float kTimeControlWidthPhone = 100;

// The largest unsigned value also counts as unset: given as a year it leaves the date control
// without that limit.
bool isYearSet(unsigned year) { return year != 0 && year != std::numeric_limits<unsigned>::max(); }

}  // namespace

std::shared_ptr<DatePickerView> DatePickerView::create(const ui::Rect& frame, unsigned datePickerType) {
    // The controls are built after construction because build calls shared_from_this, which needs
    // a shared_ptr that already owns the view.
    auto view = ui::View::create<DatePickerView>(frame);
    view->build(datePickerType, false);
    return view;
}

void DatePickerView::loadDatePickerType(unsigned datePickerType) { build(datePickerType, true); }

void DatePickerView::build(unsigned datePickerType, bool place) {
    m_datePickerType = datePickerType;
    const ui::Rect frame = bounds();
    // The test covers every type above 9, so a number above 15 also gets a wheel, but one without
    // columns.
    if (isWheelType()) {
        auto self = std::static_pointer_cast<DatePickerView>(shared_from_this());
        m_pickerView = ui::View::create<ui::PickerView>(frame);
        // The neighbour rows stay inside the wheel, not over what lies above and below it.
        m_pickerView->setClipsToBounds(true);
        // Source and delegate are set before the columns are built, because buildWheelColumns
        // reloads the wheel and the wheel then asks this view for its rows.
        m_pickerView->setDataSource(self);
        m_pickerView->setDelegate(self);
        buildWheelColumns();
    } else if (datePickerType == kTypeDateTimeSideBySide) {
        m_timePickerControl = makeControl(kTypeTime24);
        m_datePickerControl = makeControl(kTypeDate);
    } else if (datePickerType <= kTypeCountDown || datePickerType == kTypeTime24) {
        // Types 4 to 7 match none of the branches and build nothing, so getDisplayView answers the
        // view itself when no earlier control exists.
        m_datePickerControl = makeControl(datePickerType);
    }
    // What was set before the controls existed takes effect now.
    setPickerStep(m_pickerStep);
    // This goes through applyValue rather than offerValue, so showing the initial value triggers
    // no delegate callback.
    if (!m_initialValue.isNil()) applyValue(m_initialValue);
    if (place) {
        // For two controls this call also lays them out in the view and answers the view itself.
        // The comparison below keeps the view from being added to itself.
        auto display = getDisplayView();
        if (display.get() != this)
            UIViewConstraints::addSubview(std::static_pointer_cast<ui::View>(shared_from_this()), display, ns::Value());
    }
}

std::shared_ptr<ZOVDatePicker> DatePickerView::makeControl(unsigned type) {
    auto control = ui::View::create<ZOVDatePicker>(bounds());
    // Types 0 to 3 are cast straight to the mode, so their numbers must stay equal to those of
    // ui::DatePickerMode. Type 8 has no such counterpart and is mapped by hand.
    const ui::DatePickerMode mode =
        type == kTypeTime24 ? ui::DatePickerMode::Time : static_cast<ui::DatePickerMode>(type);
    control->setDatePickerMode(mode);
    // The view owns the control and the control keeps this action, so a strong pointer in the
    // lambda would form a cycle and neither would be released.
    std::weak_ptr<DatePickerView> weakSelf = std::static_pointer_cast<DatePickerView>(shared_from_this());
    control->addAction(
        [weakSelf](ui::Control& sender, ui::Event*) {
            if (auto self = weakSelf.lock()) self->controlChanged(static_cast<ZOVDatePicker&>(sender));
        },
        ui::ControlEventValueChanged);
    if (type == kTypeDate || type == kTypeDateAndTime) {
        // The years are read as the database writes dates, in GMT when the view works in GMT.
        const auto& formatter =
            m_isGMT ? GlobalFormatters::dbDateTimeGMTFormatter() : GlobalFormatters::dbDateTimeFormatter();
        // Gives the first moment of a year: 2500 becomes "2500-01-01 00:00:00", so as a maximum it
        // admits that instant and nothing later in 2500. An empty result leaves the limit unset.
        auto yearStart = [&](unsigned year) -> std::optional<ns::Date> {
            if (!isYearSet(year)) return std::nullopt;
            char text[40];
            std::snprintf(text, sizeof text, "%u-01-01 00:00:00", year);
            return formatter->dateFromString(text);
        };
        if (auto minimum = yearStart(minYear())) control->setMinimumDate(*minimum);
        if (auto maximum = yearStart(maxYear())) control->setMaximumDate(*maximum);
    }
    // Covers the case where the tap option was switched on before this control existed.
    if (m_enableDateSelectionOnTap) updateTapRecognizer(control, true);
    return control;
}

// For the side-by-side type this is more than a getter: makeControl only creates the two controls,
// and they enter the view's tree here.
std::shared_ptr<ui::View> DatePickerView::getDisplayView() {
    auto self = std::static_pointer_cast<ui::View>(shared_from_this());
    if (m_datePickerControl && m_timePickerControl) {
        const bool phone = ui::Device::currentDevice()->userInterfaceIdiom() == ui::UserInterfaceIdiom::Phone;
        UIViewConstraints::addSubview(self, m_datePickerControl, ns::Value{{"top", 0}, {"bottom", 0}, {"leading", 0}});
        UIViewConstraints::addSubview(self, m_timePickerControl,
                                      ns::Value{{"top", 0},
                                                {"bottom", 0},
                                                {"trailing", 0},
                                                {"width", phone ? kTimeControlWidthPhone : kTimeControlWidthTablet}});
        // The time control has a fixed width and the date control takes the rest. In a view 320
        // wide on a phone that leaves 320 - 100 = 220 for the date.
        m_datePickerControl->trailingAnchor()
            .constraintEqualToAnchor(m_timePickerControl->leadingAnchor())
            ->setActive(true);
        return self;
    }
    if (m_datePickerControl) return m_datePickerControl;
    if (m_pickerView) return m_pickerView;
    return self;
}

void DatePickerView::setEnableDateSelectionOnTap(bool enable) {
    m_enableDateSelectionOnTap = enable;
    updateTapRecognizer(m_datePickerControl, enable);
    updateTapRecognizer(m_timePickerControl, enable);
}

// Adds or removes the tap recogniser. A tap recogniser already on the control counts as present,
// so enabling twice adds no second one, and a null control is ignored.
void DatePickerView::updateTapRecognizer(const std::shared_ptr<ZOVDatePicker>& control, bool enable) {
    if (!control) return;
    std::shared_ptr<ui::GestureRecognizer> existing;
    for (const auto& recognizer : control->gestureRecognizers()) {
        if (recognizer->isKindOfClass(ui::TapGestureRecognizer::staticClass())) {
            existing = recognizer;
            break;
        }
    }
    if (!enable) {
        if (existing) control->removeGestureRecognizer(existing.get());
        return;
    }
    if (existing) return;
    auto self = std::static_pointer_cast<DatePickerView>(shared_from_this());
    auto tap = ui::GestureRecognizer::create<ui::TapGestureRecognizer>();
    std::weak_ptr<DatePickerView> weakSelf = self;
    // The recogniser hangs on a control this view owns, so the handler captures the view weakly to
    // avoid an ownership cycle.
    tap->addTarget(self, [weakSelf](ui::GestureRecognizer& recognizer) {
        if (auto strong = weakSelf.lock()) strong->controlTapped(recognizer);
    });
    tap->setDelegate(std::static_pointer_cast<ui::GestureRecognizerDelegate>(self));
    // The control still turns under the finger; the tap only adds the choice of what it shows.
    tap->setCancelsTouchesInView(false);
    control->addGestureRecognizer(tap);
}

// Reading has a side effect: an unset year is replaced by the default in the member, so a later
// setMinYear(1900) is no change and rebuilds nothing.
unsigned DatePickerView::minYear() {
    if (m_minYear == 0) m_minYear = kDefaultMinYear;
    return m_minYear;
}

unsigned DatePickerView::maxYear() {
    if (m_maxYear == 0) m_maxYear = kDefaultMaxYear;
    return m_maxYear;
}

void DatePickerView::setMinYear(unsigned year) {
    const unsigned old = m_minYear;
    m_minYear = year;
    // Zero only clears the setting. The wheel keeps its present rows, and the default comes back
    // at the next read of the year.
    if (year != 0 && year != old && m_pickerView) buildWheelColumns();
}

void DatePickerView::setMaxYear(unsigned year) {
    const unsigned old = m_maxYear;
    m_maxYear = year;
    if (year != 0 && year != old && m_pickerView) buildWheelColumns();
}

// Fills the single column and selects the row of the initial value. Row 0 is always "--", so in
// the day and month wheels the row index equals the day or month number.
void DatePickerView::buildWheelColumns() {
    m_components.clear();
    // A null initial value becomes 0, which matches no day or year and is row 0 for months, so all
    // three kinds of wheel start on "--".
    const ns::Value initial = m_initialValue.isNull() ? ns::Value(0) : m_initialValue;
    std::vector<ns::Value> column{ns::Value(kNoValueRow)};
    int row = 0;
    if (m_datePickerType == kTypeDay) {
        for (int day = 1; day <= 31; ++day) {
            column.emplace_back(day);
            if (initial.isNumber() && initial.integerValue() == day) row = day;
        }
    } else if (isMonthType()) {
        const bool shortNames = m_datePickerType == kTypeMonthShort || m_datePickerType == kTypeMonthShortStandalone;
        const bool standalone =
            m_datePickerType == kTypeMonthStandalone || m_datePickerType == kTypeMonthShortStandalone;
        for (const auto& name : DateTimeMethods::getMonthsArrayWithShortDescr(shortNames, standalone)) {
            column.emplace_back(name);
        }
        // A month number outside the list (negative or above 12) selects "--".
        const std::int64_t month = initial.isNumber() ? initial.integerValue() : 0;
        // The column already includes "--", so with twelve names it has 13 rows: month 12 passes
        // the test and 13 does not.
        if (month >= 0 && month < static_cast<std::int64_t>(column.size())) row = static_cast<int>(month);
    } else if (m_datePickerType == kTypeYear) {
        const unsigned first = minYear();
        const unsigned last = maxYear();
        for (unsigned year = first; year <= last && year != 0; ++year) {
            column.emplace_back(year);
            if (initial.isNumber() && initial.integerValue() == static_cast<std::int64_t>(year)) {
                // The year has just been appended, so its row is the last one. With a first year
                // of 1900, 1991 is the 92nd year; the column then holds 93 entries and the row is
                // 92.
                row = static_cast<int>(column.size()) - 1;
            }
            // When the last year is the largest unsigned value, the loop condition alone would not
            // stop there, so the loop ends before the increment wraps to 0.
            if (year == std::numeric_limits<unsigned>::max()) break;
        }
    } else {
        // A wheel type with no defined content shows an empty wheel.
        m_pickerView->reloadAllComponents();
        return;
    }
    m_components.push_back(std::move(column));
    // The reload comes before the selection so that the wheel knows the new rows when it is told
    // to select one of them.
    m_pickerView->reloadAllComponents();
    m_pickerView->selectRow(row, 0, true);
}

// The value is stored even when nothing on screen can show it. A null value moves a wheel to "--"
// but leaves date controls where they are.
void DatePickerView::setCurrentValue(const ns::Value& value) {
    m_currentValue = value;
    if (value.isDate()) {
        // Both controls receive the same full date, so a choice made on one is carried over to the
        // other.
        if (m_datePickerControl) m_datePickerControl->setDate(value.dateValue(), true);
        if (m_timePickerControl) m_timePickerControl->setDate(value.dateValue(), true);
    } else if (m_pickerView) {
        if (auto row = rowForValue(value, m_selectedComponent))
            m_pickerView->selectRow(*row, m_selectedComponent, true);
    }
}

// With a date control, a value that is not a date is dropped before it is stored, so the current
// value stays too. Before any control exists, every value is stored.
void DatePickerView::applyValue(const ns::Value& value) {
    // A date control shows dates only; anything else leaves it as it is.
    if (m_datePickerControl && !value.isDate()) return;
    setCurrentValue(value);
}

void DatePickerView::setDelegate(const std::shared_ptr<DatePickerViewDelegate>& delegate) {
    m_delegate = delegate;
    // The flag, not the weak pointer, records that a main delegate was given. Once that object is
    // gone, a later delegate does not take its place. Passing null first does not use up the slot.
    if (!m_mainDelegateSet && delegate) {
        m_mainDelegate = delegate;
        m_mainDelegateSet = true;
    }
}

void DatePickerView::setPickerStep(int step) {
    m_pickerStep = step;
    // A step below 1 is remembered but not passed on, so the controls keep the interval they have.
    if (step < 1) return;
    if (m_datePickerControl) m_datePickerControl->setMinuteInterval(step);
    if (m_timePickerControl) m_timePickerControl->setMinuteInterval(step);
}

void DatePickerView::setInitialValue(const ns::Value& value) {
    m_initialValue = value;
    applyValue(value);
}

void DatePickerView::applyThemeFontStyle(int style, int size) {
    m_fontStyle = style;
    m_fontSize = size;
}

void DatePickerView::applyThemeTextColorName(const std::string& name) { m_textColorName = name; }

// Equality is tried first: year 1991 is found among the year rows. Month 3 equals none of the
// names, so it falls through to the number test and is taken as row 3, the third month. Year 1850
// in the default wheel of 602 rows fits neither test and has no row.
std::optional<int> DatePickerView::rowForValue(const ns::Value& value, int component) const {
    if (value.isNull()) return 0;
    if (component < 0 || component >= static_cast<int>(m_components.size())) return std::nullopt;
    const auto& column = m_components[static_cast<std::size_t>(component)];
    if (column.empty()) return std::nullopt;
    for (std::size_t row = 0; row < column.size(); ++row) {
        if (column[row] == value) return static_cast<int>(row);
    }
    if (value.isNumber()) {
        const std::int64_t row = value.integerValue();
        if (row >= 0 && row < static_cast<std::int64_t>(column.size())) return static_cast<int>(row);
    }
    return std::nullopt;
}

int DatePickerView::numberOfComponentsInPickerView(ui::PickerView&) { return static_cast<int>(m_components.size()); }

// An index outside the columns answers 0 here and an empty title below, so a question asked while
// m_components is empty reads nothing out of range.
int DatePickerView::pickerViewNumberOfRowsInComponent(ui::PickerView&, int component) {
    if (component < 0 || component >= static_cast<int>(m_components.size())) return 0;
    return static_cast<int>(m_components[static_cast<std::size_t>(component)].size());
}

std::string DatePickerView::pickerViewTitleForRow(ui::PickerView&, int row, int component) {
    if (component < 0 || component >= static_cast<int>(m_components.size())) return {};
    const auto& column = m_components[static_cast<std::size_t>(component)];
    if (row < 0 || row >= static_cast<int>(column.size())) return {};
    return column[static_cast<std::size_t>(row)].stringValue();
}

std::optional<ns::AttributedString> DatePickerView::pickerViewAttributedTitleForRow(ui::PickerView& picker, int row,
                                                                                    int component) {
    const std::string name = m_textColorName.empty() ? std::string(kRowTextColorName) : m_textColorName;
    ns::Value attributes = ZOVPickerView::rowTitleAttributes(name);
    // The font is set only when style and size are both known and the skin returns a font;
    // otherwise the attributes stay as built above.
    if (m_fontStyle && m_fontSize)
        if (ui::FontPtr font = UIFontSkin::fontWithStyle(*m_fontStyle, *m_fontSize))
            attributes.set(ui::kFontAttributeName, font);
    return ns::AttributedString(pickerViewTitleForRow(picker, row, component), attributes);
}

ui::Float DatePickerView::pickerViewRowHeightForComponent(ui::PickerView&, int) { return kWheelRowHeight; }

void DatePickerView::pickerViewDidSelectRow(ui::PickerView&, int row, int component) {
    if (component < 0 || component >= static_cast<int>(m_components.size())) return;
    const auto& column = m_components[static_cast<std::size_t>(component)];
    if (row < 0 || row >= static_cast<int>(column.size())) return;
    // Remembered before the offer, so that a refusal turns back the column the user has just
    // moved.
    m_selectedComponent = component;
    // The row object is copied because a delegate may call setMinYear or setMaxYear during the
    // offer, which clears m_components and would leave a reference into it dangling.
    const ns::Value object = column[static_cast<std::size_t>(row)];
    const bool noValue = object.isString() && object.stringValue() == kNoValueRow;
    if (noValue) {
        offerValue(ns::Value(), std::nullopt);
    } else if (isMonthType()) {
        // The row index serves as the month number because "--" takes row 0: row 3 is offered as
        // 3, with the third name as its description.
        offerValue(ns::Value(row), object.stringValue());
    } else {
        offerValue(object, std::nullopt);
    }
}

void DatePickerView::controlChanged(ZOVDatePicker& control) { offerValue(ns::Value(control.date()), std::nullopt); }

void DatePickerView::controlTapped(ui::GestureRecognizer& recognizer) {
    // Only the finished gesture counts, so one tap offers the date once.
    if (!m_enableDateSelectionOnTap || recognizer.state() != ui::GestureRecognizerState::Ended) return;
    auto control = std::dynamic_pointer_cast<ZOVDatePicker>(recognizer.view());
    if (control) offerValue(ns::Value(control->date()), std::nullopt);
}

// Asks, applies, validates and reports, in that order. Both delegates are locked at the start, so
// they stay alive through all the callbacks, even if one of them changes the view's delegate on
// the way.
void DatePickerView::offerValue(const ns::Value& value, const std::optional<std::string>& description) {
    auto delegate = m_delegate.lock();
    auto mainDelegate = m_mainDelegate.lock();
    std::optional<bool> accepted;
    if (delegate) accepted = delegate->datePickerViewShouldApplyValue(*this, value, description);
    if (!accepted && mainDelegate) accepted = mainDelegate->datePickerViewShouldApplyValue(*this, value, description);
    // Only an explicit false refuses. When neither delegate answers, the value is accepted.
    if (accepted && !*accepted) {
        // Refused: the controls go back to the value held before.
        setCurrentValue(ns::Value(m_currentValue));
        return;
    }
    if (m_enableDateSelectionOnTap) {
        // The first accepted value ends the choice by tap.
        updateTapRecognizer(m_datePickerControl, false);
        updateTapRecognizer(m_timePickerControl, false);
    }
    // The value is stored before the callbacks below, so a delegate that reads currentValue()
    // there already sees the new one.
    setCurrentValue(value);
    // The answer says only whether the delegate handled the call. It decides whether the main
    // delegate is called as well, and does not stop the report that follows.
    if (!(delegate && delegate->datePickerViewValidateValue(*this, value, description)) && mainDelegate) {
        mainDelegate->datePickerViewValidateValue(*this, value, description);
    }
    if (!(delegate && delegate->datePickerViewDidApplyValue(*this, value, description)) && mainDelegate) {
        mainDelegate->datePickerViewDidApplyValue(*this, value, description);
    }
}

const ns::Class& DatePickerView::staticClass() {
    // The class record is made on the first call. Its factory creates a view without controls,
    // which stays empty until loadDatePickerType is called.
    static const ns::Class cls("DatePickerView", &ui::View::staticClass(),
                               [] { return ui::View::create<DatePickerView>(); });
    return cls;
}
const ns::Class& DatePickerView::objectClass() const { return staticClass(); }
