#include "agenda/calendar/CalendarCollectionHeaderView.h"

#include "Categories/UIViewConstraints.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ZOVClasses/ZOVLabel.h"
#include "agenda/calendar/CalendarCollectionViewCell.h"
#include "ns/Calendar.h"
#include "ns/DateFormatter.h"
#include "ns/Format.h"
#include "ns/TimeZone.h"
#include "ui/Nib.h"
#include "ui/TextAttributes.h"

namespace {

constexpr std::int64_t kHeaderInvertedColorIndex = 4;
constexpr const char* kHeaderDisabledTextColorName = "buttonDisabledTextColor";

ns::Value fontAttributes(const ui::FontPtr& font) {
    ns::Value attributes{ns::Dictionary()};
    if (font) attributes.set(ui::kFontAttributeName, ns::Value(font));
    return attributes;
}

// The display formatter with a pattern, reading grid dates (midnight GMT) in GMT.
std::string formatGridDate(ns::Date date, const std::string& pattern) {
    ns::DateFormatter copy;
    copy.setLocale(GlobalFormatters::dumyDisplayDateFormatter()->locale());
    copy.setTimeZone(ns::TimeZone::gmt());
    copy.setDateFormat(pattern);
    return copy.stringFromDate(date);
}

}  // namespace

struct CalendarCollectionHeaderViewNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto header = ui::View::create<CalendarCollectionHeaderView>(ui::Rect(0, 0, 320, 44));
        auto label = ui::View::create<ZOVLabel>();
        UIViewConstraints::addSubview(header, label,
                                      ns::Value{{"top", 2}, {"bottom", 2}, {"leading", 12}, {"trailing", 12}});
        label->setAdjustsFontSizeToFitWidth(true);
        label->setMinimumScaleFactor(0.6);
        header->m_monthYearLabel = label;
        return {header};
    }
};

namespace {
[[maybe_unused]] const bool kHeaderNibRegistered =
    (ui::Nib::registerNib(CalendarCollectionHeaderView::xibName(), &CalendarCollectionHeaderViewNib::build), true);
}

const ns::Class& CalendarCollectionHeaderView::staticClass() {
    static const ns::Class cls("CalendarCollectionHeaderView", &ZOVCollectionReusableView::staticClass(), [] {
        return std::static_pointer_cast<ns::Object>(newFromXib<CalendarCollectionHeaderView>());
    });
    return cls;
}
const ns::Class& CalendarCollectionHeaderView::objectClass() const { return staticClass(); }

void CalendarCollectionHeaderView::clearLabelTexts() {
    if (auto label = monthYearLabel()) label->setText("");
}

void CalendarCollectionHeaderView::loadWithDateArray(const std::vector<ns::Date>& dates) {
    clearLabelTexts();
    if (auto text = calendarHeaderForDateArray(dates, "MMMM", m_monthFont, m_yearFont))
        if (auto label = monthYearLabel()) label->setAttributedText(*text);
    m_dateArray = dates;
}

std::optional<ns::AttributedString> CalendarCollectionHeaderView::calendarHeaderForDateArray(
    const std::vector<ns::Date>& dates, const std::string& format, ui::FontPtr monthFont, ui::FontPtr yearFont) {
    if (dates.empty()) return std::nullopt;
    const std::string monthFormat = format.empty() ? std::string("MMMM") : format;
    if (!monthFont) monthFont = UIFontSkin::fontThemeName("calendarMonthLabel");
    if (!yearFont) yearFont = UIFontSkin::fontThemeName("calendarYearLabel");
    std::string main;
    std::optional<std::string> y1;
    std::optional<std::string> y2;
    std::optional<std::string> end;
    if (dates.size() >= 3) {
        main = formatGridDate(dates[(dates.size() - 1) / 2], "yyyy");
    } else {
        const ns::Date first = dates.front();
        const ns::Date last = dates.back();
        y1 = formatGridDate(first, "yyyy");
        if (formatGridDate(last, "yyyy") != *y1) y2 = formatGridDate(last, "yyyy");
        if (formatGridDate(first, "MM-yyyy") == formatGridDate(last, "MM-yyyy")) {
            // The stand-alone month name, full or short as the format asks.
            if (monthFormat == "MMMM") {
                main = formatGridDate(first, "LLLL");
            } else if (monthFormat == "MMM") {
                main = formatGridDate(first, "LLL");
            } else {
                main = formatGridDate(first, monthFormat);
            }
        } else {
            auto formatter = GlobalFormatters::dumyDisplayDateFormatter();
            const std::string pattern =
                ns::DateFormatter::dateFormatFromTemplate("dd" + monthFormat, formatter->locale());
            main = formatGridDate(first, pattern);
            end = formatGridDate(last, pattern);
        }
    }
    ns::AttributedString text;
    text.appendString(main, fontAttributes(monthFont));
    if (y2 && y1) text.appendString(" " + *y1, fontAttributes(yearFont));
    if (end) text.appendString(" - " + *end, fontAttributes(monthFont));
    if (!y2 && y1) text.appendString("   " + *y1, fontAttributes(yearFont));
    if (y2) text.appendString(" " + *y2, fontAttributes(yearFont));
    return text;
}

void CalendarCollectionHeaderView::layoutSubviews() {
    ZOVCollectionReusableView::layoutSubviews();
    // As a page's section header the view is a point wide: its label, wider than the view, would lie over the
    // page's first column.
    if (auto label = monthYearLabel()) label->setHidden(bounds().width() < kMinimumLabelWidth);
}

void CalendarCollectionHeaderView::applySkin() {
    ZOVCollectionReusableView::applySkin();
    if (auto label = monthYearLabel()) label->setTextColor(UIColorSkin::colorTheme(kHeaderInvertedColorIndex));
    m_yearFont = UIFontSkin::fontThemeName("calendarYearLabel");
    m_monthFont = UIFontSkin::fontThemeName("calendarMonthLabel");
    if (!m_dateArray.empty()) loadWithDateArray(m_dateArray);
}

void CalendarCollectionHeaderView::applySkinForDisabledView() {
    // The overlay names the page being dragged to: its text must stay readable over the overlay's background,
    // which the skin's disabled button colour is not.
    auto background = UIColorSkin::colorThemeName("calendarDisableBackgroundColor", kColorCategoryBack);
    if (!background) background = CalendarCollectionViewCell::fallbackColor("calendarDisableBackgroundColor");
    setBackgroundColor(background);
    if (auto label = monthYearLabel()) {
        label->setTextColor(UIColorSkin::colorThemeName(kHeaderDisabledTextColorName, kColorCategoryFont));
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setBackgroundColor(ui::Color::clearColor());
    }
    m_yearFont = UIFontSkin::fontThemeName("calendarYearLabelDisabled");
    m_monthFont = UIFontSkin::fontThemeName("calendarMonthLabelDisabled");
}

void CalendarCollectionHeaderView::applyLanguage() {
    ZOVCollectionReusableView::applyLanguage();
    clearLabelTexts();
}
