#include "agenda/main/AgendaAppointmentTableHeaderView.h"

#include <cstdio>

#include "Methods/DateTimeMethods.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace hourheader {

constexpr double kHourLabelLeading = 12;
constexpr double kHourLabelWidth = 52;
constexpr double kLineHeight = 1;
constexpr const char* kHourTextColorName = "userAgendaAppointmentsDeviderTime";
constexpr const char* kLineColorName = "userAgendaAppointmentsRowDivider";
constexpr const char* kClearColorName = "clearBackgroundColor";
constexpr const char* kPressedHourTextColorName = "agendaCalendarSelectedTextColor";
constexpr std::int64_t kHourFontStyle = 2;
constexpr std::int64_t kHourFontSize = 2;

}  // namespace hourheader

using namespace hourheader;

// The header: the hour's time at the leading edge and the divider line from it to the trailing edge, both
// centred vertically.
struct AgendaAppointmentTableHeaderViewNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto header = ui::View::create<AgendaAppointmentTableHeaderView>();
        auto content = header->contentView();
        auto hour = ui::View::create<ZOVLabel>();
        auto line = ui::View::create<ZOVImageView>();
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{hour, line}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            content->addSubview(v);
        }
        ui::LayoutConstraint::activateConstraints({
            hour->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kHourLabelLeading),
            hour->topAnchor().constraintEqualToAnchor(content->topAnchor()),
            hour->bottomAnchor().constraintEqualToAnchor(content->bottomAnchor()),
            hour->widthAnchor().constraintEqualToConstant(kHourLabelWidth),
            line->leadingAnchor().constraintEqualToAnchor(hour->trailingAnchor()),
            line->trailingAnchor().constraintEqualToAnchor(content->trailingAnchor()),
            line->centerYAnchor().constraintEqualToAnchor(content->centerYAnchor()),
            line->heightAnchor().constraintEqualToConstant(kLineHeight),
        });
        header->m_hourLabel = hour;
        header->m_lineImageView = line;
        header->setTitleLabel(hour);
        return {header};
    }
};

namespace {
const bool kAgendaAppointmentTableHeaderViewNibRegistered = (AgendaAppointmentTableHeaderView::registerNib(), true);
[[maybe_unused]] const ns::Class& kAgendaAppointmentTableHeaderViewClass =
    AgendaAppointmentTableHeaderView::staticClass();
}  // namespace

void AgendaAppointmentTableHeaderView::registerNib() {
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &AgendaAppointmentTableHeaderViewNib::build);
        return true;
    }();
    (void)registered;
    (void)kAgendaAppointmentTableHeaderViewNibRegistered;
}

const ns::Class& AgendaAppointmentTableHeaderView::staticClass() {
    static const ns::Class cls("AgendaAppointmentTableHeaderView", &ZOVTableViewHeaderFooterView::staticClass(), [] {
        AgendaAppointmentTableHeaderView::registerNib();
        return std::static_pointer_cast<ns::Object>(
            ZOVTableViewHeaderFooterView::newFromXib<AgendaAppointmentTableHeaderView>());
    });
    return cls;
}
const ns::Class& AgendaAppointmentTableHeaderView::objectClass() const { return staticClass(); }

void AgendaAppointmentTableHeaderView::awakeFromNib() {
    ZOVTableViewHeaderFooterView::awakeFromNib();
    if (m_longPress) return;
    m_longPress = ui::GestureRecognizer::create<ui::LongPressGestureRecognizer>();
    m_longPress->setMinimumPressDuration(kLongPressDuration);
    auto self = std::static_pointer_cast<AgendaAppointmentTableHeaderView>(
        std::static_pointer_cast<ui::View>(shared_from_this()));
    std::weak_ptr<AgendaAppointmentTableHeaderView> weak = self;
    m_longPress->addTarget(weak, [weak](ui::GestureRecognizer& recognizer) {
        if (auto header = weak.lock()) header->didLongPressureTappedOnHeader(recognizer);
    });
    m_longPress->setDelegate(std::static_pointer_cast<ui::GestureRecognizerDelegate>(self));
    addGestureRecognizer(m_longPress);
}

void AgendaAppointmentTableHeaderView::applySkin() {
    ZOVTableViewHeaderFooterView::applySkin();
    if (auto hour = hourLabel()) {
        UIViewTheme::applyThemeTextColorName(hour, kHourTextColorName);
        UIViewTheme::applyThemeFontStyle(hour, kHourFontStyle, kHourFontSize);
        // The header's colour (at rest or pressed) shows through the time.
        UIViewTheme::applyThemeBackgroundColorName(hour, kClearColorName);
    }
    if (auto line = lineImageView()) UIViewTheme::applyThemeBackgroundColorName(line, kLineColorName);
    // The content view, over the header's own background, shows the header's colour.
    UIViewTheme::applyThemeBackgroundColor(contentView(), kBackgroundColorIndex);
}

void AgendaAppointmentTableHeaderView::setDatesArray(const std::vector<ns::Date>& dates) {
    setDatesArray(dates, std::nullopt);
}

void AgendaAppointmentTableHeaderView::setDatesArray(const std::vector<ns::Date>& dates,
                                                     std::optional<int> wallClockHour) {
    m_datesArray = dates;
    auto hour = hourLabel();
    if (!hour) return;
    if (dates.empty()) {
        hour->setText("");
    } else if (wallClockHour) {
        char text[8];
        std::snprintf(text, sizeof text, "%02d:00", *wallClockHour);
        hour->setText(text);
    } else {
        hour->setText(DateTimeMethods::getTimeStringFromDate(dates.front()).value_or("").substr(0, 5));
    }
}

void AgendaAppointmentTableHeaderView::didLongPressureTappedOnHeader(ui::GestureRecognizer& recognizer) {
    auto hour = hourLabel();
    if (recognizer.state() != ui::GestureRecognizerState::Began) {
        UIViewTheme::applyThemeBackgroundColor(contentView(), kBackgroundColorIndex);
        if (hour) UIViewTheme::applyThemeTextColorName(hour, kHourTextColorName);
        return;
    }
    UIViewTheme::applyThemeBackgroundColor(contentView(), kPressedColorIndex);
    // The time stays readable on the pressed colour, as a selected day's number does on the calendar's.
    if (hour) UIViewTheme::applyThemeTextColorName(hour, kPressedHourTextColorName);
    if (auto delegate = headerDelegate())
        delegate->agendaAppointmentTableHeaderViewDidLongTappedWithDatesArray(*this, m_datesArray);
}
