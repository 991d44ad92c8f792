/*
 * Builds one row of the list in code, lays it out by frames, and fills it from a policy and one of
 * its values. awakeFromNib picks the phone or the tablet arrangement once, and layoutSubviews
 * follows that choice on each pass. Content goes through updateDataAndUI, which sets the lock from
 * the policy, then the description, the period, the discount and the action button. The policy has
 * to be in place before setModelObject, because that call fills the row at once. applySkin ends in
 * the same update, so a change of theme also restores the texts and the lock.
 */
#include "loyalty/DiscountPoliciesTableViewCell.h"

#include <algorithm>
#include <vector>

#include "Categories/NSStringTranslationAdditions.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "Menu/ActionMenuButton.h"
#include "Methods/DateTimeMethods.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "loyalty/DiscountPolicyRows.h"
#include "ns/NumberFormatter.h"
#include "ns/Strings.h"
#include "records/DiscPolicy.h"
#include "records/DiscPolicyData.h"
#include "records/RecordValues.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Nib.h"
#include "ui/TextAttributes.h"
#include "ui/TextBaselineOffset.h"

namespace {

constexpr std::int64_t kCardColorIndex = 5;
constexpr std::int64_t kPeriodSeparatorColorIndex = 8;
constexpr std::int64_t kLockedCardBorderLayerTheme = 10;
constexpr std::int64_t kLeftLineLayerTheme = 12;
constexpr std::int64_t kShadowLayerTheme = 20;
constexpr std::int64_t kDescriptionFontStyle = 2;
constexpr double kPeriodSeparatorAngle = 0.5;

// Geometry of the card and its parts (points).
constexpr double kCardInsetX = 10;
// Taken off above and below: in a content view 95 high the card is 85 high, and the cards of two
// neighbouring rows lie 10 apart.
constexpr double kCardInsetY = 5;
constexpr double kPhoneValueWidth = 112;
constexpr double kTabletValueWidth = 130;
// Also the button's height, on phones and tablets alike; the tablet value below changes just its
// width.
constexpr double kPhoneActionWidth = 44;
constexpr double kTabletActionWidth = 65;
constexpr double kTabletDescriptionLeading = 26;
constexpr double kTabletDateWidth = 120;
constexpr double kCardGap = 8;

constexpr const char* kBatchMarkKey = "labelTimelineAndMore";

// The parent's subviews keep the label alive. The cell stores its outlets as weak pointers, so a
// label that was not added to a parent would be gone when build returns.
std::shared_ptr<ZOVLabel> makeLabel(const std::shared_ptr<ui::View>& parent) {
    auto label = ui::View::create<ZOVLabel>();
    parent->addSubview(label);
    return label;
}

}  // namespace

// The card (with its shadow behind) holds the value, a line, the description, the period and the action button;
// the frames are set in layoutSubviews for the phone or the tablet arrangement.
struct DiscountPoliciesTableViewCellNib {
    // Creates the parts of both arrangements, whatever the device. awakeFromNib later takes out
    // those the device does not use.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<DiscountPoliciesTableViewCell>(
            ui::Rect(0, 0, 600, DiscountPoliciesTableViewCell::kRowHeight));
        auto content = cell->contentView();
        auto shadow = ui::View::create<ZOVView>();
        auto container = ui::View::create<ZOVView>();
        // The shadow goes in first so that it lies behind the container, which gets the same frame
        // in layoutSubviews.
        content->addSubview(shadow);
        content->addSubview(container);
        cell->m_shadowView = shadow;
        cell->m_containerView = container;
        auto value = makeLabel(container);
        value->setTextAlignment(ui::TextAlignment::Center);
        // A long amount shrinks to the fixed width of the value column instead of being cut.
        value->setAdjustsFontSizeToFitWidth(true);
        cell->m_discountDataLabel = value;
        auto separator = ui::View::create<ZOVImageView>();
        container->addSubview(separator);
        cell->m_discountSeparator = separator;
        cell->m_descriptionDataLabel = makeLabel(container);
        cell->m_fromTitle = makeLabel(container);
        cell->m_fromData = makeLabel(container);
        cell->m_toTitle = makeLabel(container);
        cell->m_toData = makeLabel(container);
        auto fromTo = makeLabel(container);
        fromTo->setTextAlignment(ui::TextAlignment::Center);
        cell->m_fromTo = fromTo;
        auto periodSeparator = ui::View::create<ZOVImageView>();
        container->addSubview(periodSeparator);
        cell->m_fromToSeparator = periodSeparator;
        // A starting size; layoutSubviews places the button at the card's right edge.
        auto button = ui::View::create<ActionMenuButton>(ui::Rect(0, 0, kPhoneActionWidth, kPhoneActionWidth));
        container->addSubview(button);
        cell->m_actionButton = button;
        return {cell};
    }
};

namespace {
// The initialiser runs registerNib while the library loads, and the comma operator turns the call
// into the value true.
const bool kDiscountPoliciesTableViewCellNibRegistered = (DiscountPoliciesTableViewCell::registerNib(), true);
// Calling staticClass here creates the class entry at load time, before a first cell is asked for.
[[maybe_unused]] const ns::Class& kDiscountPoliciesTableViewCellRegistered =
    DiscountPoliciesTableViewCell::staticClass();
}  // namespace

// The local static runs the registration once, however many callers there are: the constant above
// and the list screen's registerNibs both come here.
void DiscountPoliciesTableViewCell::registerNib() {
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &DiscountPoliciesTableViewCellNib::build);
        return true;
    }();
    (void)registered;
    (void)kDiscountPoliciesTableViewCellNibRegistered;
}

// ---- Layout by device ----

void DiscountPoliciesTableViewCell::awakeFromNib() {
    // The base class goes first, then the parts for the other device are removed. The outlets are
    // weak, so a removed part can read as null from here on; code that uses the outlets therefore
    // tests them first.
    ZOVTableViewCell::awakeFromNib();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    if (GlobalMethods::isIphoneDevice()) {
        // Two lines match descriptionText, which joins the two dimension descriptions with a
        // single line break.
        if (auto label = descriptionDataLabel()) label->setNumberOfLines(2);

        // The phone shows the period as one run of text with a dash, so the captions and the
        // slanted line have no place in it.
        for (const std::shared_ptr<ui::View>& v : std::vector<std::shared_ptr<ui::View>>{
                 fromToDateSeparatorImageView(), fromDateTimeTitleLabel(), toDateTimeTitleLabel()})
            if (v) v->removeFromSuperview();
    } else {
        if (auto label = descriptionDataLabel()) label->setNumberOfLines(3);
        // The dash label belongs to the phone's period line; tablets set the two dates in columns
        // with a line between them.
        if (auto label = fromToLabel()) label->removeFromSuperview();
        updateConstraintsForIpad();
    }
}

// Switches the cell to the tablet arrangement. No constraints are involved: the flag set here is
// what layoutSubviews reads for its widths and positions.
void DiscountPoliciesTableViewCell::updateConstraintsForIpad() {
    m_tabletLayout = true;
    for (const auto& label :
         {fromDateTimeDataLabel(), toDateTimeDataLabel(), fromDateTimeTitleLabel(), toDateTimeTitleLabel()})
        if (label) label->setTextAlignment(ui::TextAlignment::Center);
    // A date over its time.
    for (const auto& label : {fromDateTimeDataLabel(), toDateTimeDataLabel()})
        if (label) label->setNumberOfLines(2);
    // The flag changes nothing on screen by itself; a new layout pass has to apply it.
    setNeedsLayout();
}

// Computes frames from the current size of the content view, so a change of width needs no other
// work. Positions inside the card count from the card's own corner, since the parts are subviews
// of the container.
void DiscountPoliciesTableViewCell::layoutSubviews() {
    ZOVTableViewCell::layoutSubviews();
    auto content = contentView();
    if (!content) return;
    const ui::Rect card(kCardInsetX, kCardInsetY, content->bounds().size.width - 2 * kCardInsetX,
                        content->bounds().size.height - 2 * kCardInsetY);
    // Shadow and container share one frame; if they differed, the shadow would stand out beside
    // the card.
    if (auto shadow = shadowView()) shadow->setFrame(card);
    if (auto container = containerView()) container->setFrame(card);
    const double w = card.size.width;
    const double h = card.size.height;
    const double valueWidth = m_tabletLayout ? kTabletValueWidth : kPhoneValueWidth;
    const double actionWidth = m_tabletLayout ? kTabletActionWidth : kPhoneActionWidth;
    // Centred vertically: in a card 85 high the top is (85 - 44) / 2 = 20.5. The button touches
    // the card's right edge, so the texts below subtract its width.
    if (auto button = actionButton())
        button->setFrame(ui::Rect(w - actionWidth, (h - kPhoneActionWidth) / 2, actionWidth, kPhoneActionWidth));
    // Phone: 112 + 8 + 4 = 124. Tablet: 130 + 26 = 156.
    const double textLeft = valueWidth + (m_tabletLayout ? kTabletDescriptionLeading : kCardGap + 4);
    if (!m_tabletLayout) {
        // The value and the description share the upper part; the period runs under both, so that dates of
        // another year with their times fit.
        constexpr double kDatesHeight = 22;
        constexpr double kDashWidth = 12;
        // For a card 85 high this gives 85 - 22 - 6 = 57. The value label then runs from 2 to 57,
        // the dates from 57 to 79, and 6 points stay free below them.
        const double upper = h - kDatesHeight - 6;
        if (auto label = discountDataLabel())
            label->setFrame(ui::Rect(kCardGap, 2, valueWidth - 2 * kCardGap, upper - 2));
        if (auto line = discountDataSeparatorImageView()) line->setFrame(ui::Rect(valueWidth, 10, 1, upper - 16));
        const double textWidth = w - actionWidth - textLeft - kCardGap;
        if (auto label = descriptionDataLabel()) label->setFrame(ui::Rect(textLeft, 6, textWidth, upper - 8));
        const double datesLeft = kCardGap + 8;
        // In a card 300 wide: (300 - 44 - 16 - 8 - 12) / 2 = 110. The first date covers 16 to 126,
        // the dash 126 to 138, the second date 138 to 248, and the button starts at 256 after a
        // gap of 8. The lower bound of 0 keeps a very narrow card from giving a negative width.
        const double dateWidth = std::max(0.0, (w - actionWidth - datesLeft - kCardGap - kDashWidth) / 2);
        const double top = h - kDatesHeight - 6;
        if (auto label = fromDateTimeDataLabel()) label->setFrame(ui::Rect(datesLeft, top, dateWidth, kDatesHeight));
        if (auto label = fromToLabel()) label->setFrame(ui::Rect(datesLeft + dateWidth, top, kDashWidth, kDatesHeight));
        if (auto label = toDateTimeDataLabel())
            label->setFrame(ui::Rect(datesLeft + dateWidth + kDashWidth, top, dateWidth, kDatesHeight));
        // The phone arrangement is complete; the rest of the method sets frames for tablets.
        return;
    }
    if (auto label = discountDataLabel()) label->setFrame(ui::Rect(kCardGap, 0, valueWidth - 2 * kCardGap, h));
    if (auto line = discountDataSeparatorImageView()) line->setFrame(ui::Rect(valueWidth, 12, 1, h - 24));
    // The date columns are measured from the right, and the description gets what remains. In a
    // card 680 wide the dates start at 680 - 65 - 240 - 8 = 367, which leaves 367 - 156 - 8 = 203
    // for the text. Below a card width of 477 the text width is held at 0.
    const double datesLeft = w - actionWidth - 2 * kTabletDateWidth - kCardGap;
    const double textWidth = std::max(0.0, datesLeft - textLeft - kCardGap);
    if (auto label = descriptionDataLabel()) label->setFrame(ui::Rect(textLeft, 4, textWidth, h - 8));
    // In a card 85 high the captions run from 12.5 to 30.5 and the dates from 32.5 to 70.5; the
    // height of 38 makes room for a date over its time.
    const double titleTop = h / 2 - 30;
    if (auto label = fromDateTimeTitleLabel()) label->setFrame(ui::Rect(datesLeft, titleTop, kTabletDateWidth, 18));
    if (auto label = fromDateTimeDataLabel()) label->setFrame(ui::Rect(datesLeft, titleTop + 20, kTabletDateWidth, 38));
    if (auto line = fromToDateSeparatorImageView())
        line->setFrame(ui::Rect(datesLeft + kTabletDateWidth, h / 2 - 14, 1, 28));
    const double toLeft = datesLeft + kTabletDateWidth;
    if (auto label = toDateTimeTitleLabel()) label->setFrame(ui::Rect(toLeft, titleTop, kTabletDateWidth, 18));
    if (auto label = toDateTimeDataLabel()) label->setFrame(ui::Rect(toLeft, titleTop + 20, kTabletDateWidth, 38));
}

// ---- Content ----

void DiscountPoliciesTableViewCell::setModelObject(std::shared_ptr<DiscPolicyData> row) {
    // The row does not bring its policy along: the lock, the kind of discount and the item rule
    // are read from m_discPolicy, so a reused cell needs its new policy before this call. A null
    // row updates the lock and leaves the texts as they are.
    m_modelObject = std::move(row);
    updateDataAndUI();
}

void DiscountPoliciesTableViewCell::setZovViewController(const std::shared_ptr<ZOVViewController>& screen) {
    m_zovViewController = screen;
    if (auto button = actionButton()) button->setZovViewController(screen);
}

// Works in three steps: choose the two lines, shorten them on a phone, append the batch mark. It
// depends on nothing in the cell, so it can be called without one.
std::string DiscountPoliciesTableViewCell::descriptionText(const DiscPolicy* policy, const DiscPolicyData& row,
                                                           bool tablet) {
    std::string first = textOf(row.dim1descr());
    std::string second = textOf(row.dim2descr());
    // With an item policy and no second description, code "1001" and description "Tea" become
    // "1001" over "Tea" on a tablet. The policy's dimension is trimmed before the comparison, so
    // padding around it does not matter; without a policy the rule is skipped.
    if (tablet && policy && ns::trimmingWhitespaceAndNewlines(textOf(policy->dim1())) == "ITEM" && second.empty()) {
        second = first;
        first = textOf(row.dim1());
    }
    std::string text = second.empty() ? first : first + "\n" + second;
    if (!tablet) {
        const std::size_t lineBreak = text.find('\n');
        if (lineBreak == std::string::npos) {
            // Length is counted in UTF-16 units, not bytes, so an accented letter counts as one. A
            // line of 50 units stays whole; one of 51 loses its last unit.
            if (ns::utf16Length(text) > kPhoneOneLineLimit) text = ns::substringUtf16(text, 0, kPhoneOneLineLimit);
        } else if (ns::utf16Length(text.substr(lineBreak + 1)) > kPhoneSecondLineLimit) {
            text = ns::substringUtf16(text, 0, kPhoneSecondLineLimit);
        }
    }
    // Added after the shortening, so the mark itself is not cut off. The two spaces in front are
    // what updateDataAndUI searches for when it gives the mark its own font; change both places
    // together.
    if (discountpolicyrows::hasBatch(row))
        text += "  " + NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(kBatchMarkKey);
    return text;
}

// Formats the number and reports where its small part begins. The mark is handed back as text
// rather than as a position, and applyValueText looks it up in the result.
std::string DiscountPoliciesTableViewCell::valueText(const DiscPolicy* policy, const DiscPolicyData& row,
                                                     std::string* splitMark) {
    // A value that is not a number is shown as a zero discount.
    const double value = row.value().isNumber() ? row.value().doubleValue() : 0;
    if (policy && policy->isPercentageType()) {
        if (splitMark) *splitMark = "%";
        // The shared percent formatter shows whole percents only, which would show a discount of 12.5 as 12 %:
        // the same style keeps up to two decimals here.
        ns::NumberFormatter percent;
        percent.setNumberStyle(ns::NumberFormatter::Style::percent);
        percent.setLocale(GlobalFormatters::displayLocale());
        percent.setMinimumFractionDigits(0);
        percent.setMaximumFractionDigits(2);
        // The percent style multiplies by 100, so the stored 12.5 goes in as 0.125 and comes out
        // as 12.5 percent.
        return percent.stringFromNumber(value / 100);
    }
    const auto& formatter = GlobalFormatters::decimalFormatter();
    // If the formatted amount has no decimals, this mark does not occur in it and applyValueText
    // leaves the whole amount large.
    if (splitMark) *splitMark = formatter->decimalSeparator();
    return formatter->stringFromNumber(value);
}

void DiscountPoliciesTableViewCell::updateDataAndUI() {
    // Without a policy, with a null right or with a right of 0 the row is locked; any other number
    // unlocks it.
    const bool editable =
        m_discPolicy && !m_discPolicy->access_right().isNull() && m_discPolicy->access_right().integerValue() != 0;
    // Comes before the test for a row, because applySkin also runs this method on cells that have
    // no row yet, and these need a defined lock state too.
    lockCell(editable);
    if (!m_modelObject) return;
    const bool tablet = !GlobalMethods::isIphoneDevice();
    const std::string description = descriptionText(m_discPolicy.get(), *m_modelObject, tablet);
    if (auto label = descriptionDataLabel()) {
        // Searched from the end, since the description itself may contain two spaces in a row. The
        // search is limited to rows with a batch; otherwise such spaces would be taken for the
        // mark.
        const std::size_t mark =
            discountpolicyrows::hasBatch(*m_modelObject) ? description.rfind("  ") : std::string::npos;
        ns::AttributedString text(description);
        if (mark != std::string::npos) {
            ns::Value markFont{ns::Dictionary()};
            if (auto font = UIFontSkin::fontWithStyle(4, 2)) markFont.set(ui::kFontAttributeName, ns::Value(font));
            // The search gives a byte offset, while attributes count UTF-16 units. In "Café"
            // followed by the mark, the mark starts at byte 5 but at unit 4.
            const std::size_t start = ns::utf16OffsetForByteOffset(description, mark);
            text.addAttributes(markFont, {start, ns::utf16Length(description) - start});
        }
        label->setAttributedText(text);
    }
    // Turns one end of the period into label text. A value that is not a date is passed on as no
    // date. Tablets keep the line break in capitals; phones replace it with a space so that the
    // text stays on one line.
    auto periodText = [tablet](const ns::Value& date) {
        auto text = DateTimeMethods::getPeriodStringForDate(
            date.isDate() ? std::optional<ns::Date>(date.dateValue()) : std::nullopt, false);
        std::string plain = text ? text->string() : std::string();
        if (tablet) return ns::uppercased(plain);
        std::replace(plain.begin(), plain.end(), '\n', ' ');
        return plain;
    };
    if (auto label = fromDateTimeDataLabel()) label->setText(periodText(m_modelObject->fdateactive()));
    if (auto label = toDateTimeDataLabel()) label->setText(periodText(m_modelObject->tdateactive()));
    applyValueText();
    if (auto button = actionButton()) {
        // Emptied before the two entries are added, because a reused row still has those of its
        // last use.
        button->setActionPickerMutableArray({});
        button->addActionMenuCode(ActionMenuButton::kActionEdit);
        button->addActionMenuCode(ActionMenuButton::kActionDelete);
        // The screen gets the button, not the row, when an action is chosen, and reads the row
        // back from here.
        button->setUserInfoObject(m_modelObject);
    }
}

// Styles the whole text first and its tail second. For "12.5%" the mark is found at 4 of 5 units,
// so "12.5" stays large and "%" becomes small.
void DiscountPoliciesTableViewCell::applyValueText() {
    auto label = discountDataLabel();
    if (!label || !m_modelObject) return;
    std::string mark;
    const std::string text = valueText(m_discPolicy.get(), *m_modelObject, &mark);
    ns::AttributedString shown(text);
    auto large = UIFontSkin::fontThemeName("discValueLargeLabel");
    auto small = UIFontSkin::fontThemeName("discValueSmallLabel");
    auto color = UIColorSkin::colorThemeName("discValueLabelTextColor", kColorCategoryFont);
    const std::size_t length = ns::utf16Length(text);
    const std::size_t at = mark.empty() ? std::string::npos : text.find(mark);
    const std::size_t split = at == std::string::npos ? length : ns::utf16OffsetForByteOffset(text, at);
    ns::Value whole{ns::Dictionary()};
    if (color) whole.set(ui::kForegroundColorAttributeName, ns::Value(color));
    if (large) whole.set(ui::kFontAttributeName, ns::Value(large));
    // Must precede the tail's attributes: both set the font, and the later one wins where they
    // overlap.
    shown.addAttributes(whole, {0, length});
    // Without a mark in the text, split equals length and there is no tail to style.
    if (split < length && small) {
        ns::Value tail{ns::Dictionary()};
        tail.set(ui::kFontAttributeName, ns::Value(small));
        // Raising by the difference of the capital heights lines up the tops: capitals of 20 and
        // 10 points give a lift of 10.
        if (large) tail.set(ui::kBaselineOffsetAttributeName, ns::Value(large->capHeight() - small->capHeight()));
        shown.addAttributes(tail, {split, length - split});
    }
    label->setAttributedText(shown);
}

// Sets both states in full, because a reused cell may come from the other one. Switching off
// interaction on the cell also stops touches on the button inside it.
void DiscountPoliciesTableViewCell::lockCell(bool editable) {
    m_locked = !editable;
    setUserInteractionEnabled(editable);
    auto container = containerView();
    const ui::Float alpha = editable ? 1 : 0;
    if (auto shadow = shadowView()) shadow->setAlpha(alpha);
    if (auto button = actionButton()) button->setAlpha(alpha);
    if (!container) return;
    if (editable) {
        UIViewTheme::applyThemeBackgroundColor(container, kCardColorIndex);
        // Clears the border that the locked state draws; without this a reused card would keep it.
        container->layer()->setBorderWidth(0);
    } else {
        UIViewTheme::applyThemeBackgroundColorName(container, "discountsListDisabledCellBackgroundColor");
        UIViewTheme::applyLayerThemeWithColorThemeName(container, kLockedCardBorderLayerTheme,
                                                       "discountsListDisabledCellBorderColor");
    }
}

// ---- Theme ----

void DiscountPoliciesTableViewCell::applySkin() {
    ZOVTableViewCell::applySkin();
    const bool phone = GlobalMethods::isIphoneDevice();
    if (auto label = descriptionDataLabel()) {
        UIViewTheme::applyThemeTextColorName(label, "discDescrLabelTextColor");
        UIViewTheme::applyThemeFontStyle(label, kDescriptionFontStyle, phone ? 1 : 3);
    }
    for (const auto& label : {fromDateTimeDataLabel(), toDateTimeDataLabel()})
        if (label) {
            UIViewTheme::applyThemeTextColorName(label, "discountsListDateTextColor");
            UIViewTheme::applyThemeFontStyle(label, 2, 2);
        }
    if (auto label = fromToLabel()) {
        // On the card the separator takes the dates' colour (the list's colour 4 is meant for coloured bars).
        UIViewTheme::applyThemeTextColorName(label, "discountsListDateTextColor");
        UIViewTheme::applyThemeFontStyle(label, 2, 2);
        // Set here and not in applyLanguage, since the dash needs no translation.
        label->setText("-");
    }
    for (const auto& label : {fromDateTimeTitleLabel(), toDateTimeTitleLabel()})
        if (label) {
            UIViewTheme::applyThemeFontStyle(label, 2, 2);
            UIViewTheme::applyThemeTextColorName(label, "discDateTitleLabelTextColor");
        }
    if (auto shadow = shadowView()) {
        UIViewTheme::applyThemeBackgroundColor(shadow, kCardColorIndex);
        UIViewTheme::applyLayerTheme(shadow, kShadowLayerTheme);
    }
    if (auto line = discountDataSeparatorImageView())
        UIViewTheme::applyThemeBackgroundColorName(line, "lightBorderColor");
    if (auto line = fromToDateSeparatorImageView()) {
        UIViewTheme::applyThemeBackgroundColor(line, kPeriodSeparatorColorIndex);
        // The transform is replaced, not added to, so repeated theme changes keep the same slant.
        line->setTransform(ui::AffineTransform::rotation(kPeriodSeparatorAngle));
    }
    if (auto container = containerView()) UIViewTheme::applyThemeBackgroundColor(container, kCardColorIndex);
    // The texts lie on the card, whose colour changes with the lock.
    for (const auto& label : {discountDataLabel(), descriptionDataLabel(), fromDateTimeTitleLabel(),
                              fromDateTimeDataLabel(), toDateTimeTitleLabel(), toDateTimeDataLabel(), fromToLabel()})
        if (label) label->setBackgroundColor(ui::Color::clearColor());
    setSelectedBackgroundView(createSelectedBackgoundImageView());
    if (auto button = actionButton()) {
        button->applyTheme(ActionMenuButton::kThemeListIcon, nullptr);
        UIViewTheme::applyLayerThemeWithColorThemeName(button, kLeftLineLayerTheme, "storeTransactionsListCellDivider");
        UIViewTheme::applyThemeTintColorName(button, "storeTransactionsListCellButtonColor", kColorCategoryBack);
        button->setDrawImageRect(false);
    }
    applyLanguage();
    // Has to follow the colouring above: the container has just been given the editable card's
    // colour, and lockCell, reached from here, puts the locked look back where it applies. The
    // styled description and value are also built again.
    updateDataAndUI();
}

void DiscountPoliciesTableViewCell::applyLanguage() {
    ZOVTableViewCell::applyLanguage();
    // Phones have dropped both captions in awakeFromNib, so these texts matter on tablets.
    if (auto label = fromDateTimeTitleLabel())
        label->setText(NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("timeFrom"));
    if (auto label = toDateTimeTitleLabel())
        label->setText(NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("timeTo"));
}

// The class entry is created at the first call and shared afterwards; its factory makes a cell
// from the registered nib.
const ns::Class& DiscountPoliciesTableViewCell::staticClass() {
    static const ns::Class cls("DiscountPoliciesTableViewCell", &ZOVTableViewCell::staticClass(), [] {
        return ZOVTableViewCell::newFromXibName<DiscountPoliciesTableViewCell>(std::string(kNibName));
    });
    return cls;
}
const ns::Class& DiscountPoliciesTableViewCell::objectClass() const { return staticClass(); }
