/*
 * Builds the dashboard tile in two layouts and fills its two labels from a weakly held figure. The
 * nib builder creates the labels, places them in the content view and hands them to the cell as
 * weak outlets. Setting a figure and changing the language both end in showFigure, which rewrites
 * the caption, the number and the number's look by the figure's type; applySkin covers the
 * background and the caption. The nibs have to be registered before a cell can be made by name, so
 * both the static initialisation and the class's factory see to it.
 */
#include "reports/dashboard/DashboardCollectionViewCell.h"

#include <cmath>

#include "Categories/NSStringTranslationAdditions.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ns/Strings.h"
#include "reports/dashboard/DashboardObject.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {

constexpr double kTileMargin = 8;
constexpr const char* kTileBackgroundColorName = "userDashboardBackgroundColor";
constexpr const char* kTileSalesNumberColorName = "userReportsMultipleChartColorTextA";
constexpr const char* kTileHeaderColorName = "userReportsHeaderBoldViewColor";

// Autoresizing is off because the builder places the labels with constraints. Text too wide for
// its label may shrink to 60 percent, so a 20 point font goes down to 12 at the smallest.
std::shared_ptr<ZOVLabel> tileLabel() {
    auto label = ui::View::create<ZOVLabel>();
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumScaleFactor(0.6);
    return label;
}

}  // namespace

// The tile: the caption and the number one over the other, centred ("DashboardCollectionViewCell"), or the caption
// at the left and the number at the right ("DashboardSalesCollectionViewCell", the tablet's sales totals).
struct DashboardCollectionViewCellNib {
    // Both layouts share the same labels and outlets; the flag changes just the alignment and the
    // constraints. The cell is the nib's single top-level object.
    static std::vector<std::shared_ptr<ns::Object>> build(bool beside) {
        auto cell = ui::View::create<DashboardCollectionViewCell>();
        const auto& content = cell->contentView();
        auto title = tileLabel();
        auto data = tileLabel();
        content->addSubview(title);
        content->addSubview(data);
        title->setNumberOfLines(2);
        std::vector<std::shared_ptr<ui::LayoutConstraint>> c;
        if (beside) {
            title->setTextAlignment(ui::TextAlignment::Left);
            data->setTextAlignment(ui::TextAlignment::Right);
            // The halves meet at the centre with a gap of one margin. In a content view 200 wide
            // the caption runs from 16 to 96 and the number from 104 to 184.
            c = {title->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), 2 * kTileMargin),
                 title->centerYAnchor().constraintEqualToAnchor(content->centerYAnchor()),
                 title->trailingAnchor().constraintEqualToAnchor(content->centerXAnchor(), -kTileMargin / 2),
                 data->leadingAnchor().constraintEqualToAnchor(content->centerXAnchor(), kTileMargin / 2),
                 data->trailingAnchor().constraintEqualToAnchor(content->trailingAnchor(), -2 * kTileMargin),
                 data->centerYAnchor().constraintEqualToAnchor(content->centerYAnchor())};
        } else {
            title->setTextAlignment(ui::TextAlignment::Center);
            data->setTextAlignment(ui::TextAlignment::Center);
            // The caption ends 2 above the centre line and the number starts 2 below it, so they
            // stay 4 apart whatever their heights. Neither is tied to the top or bottom edge, so a
            // taller tile does not stretch them.
            c = {title->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kTileMargin),
                 title->trailingAnchor().constraintEqualToAnchor(content->trailingAnchor(), -kTileMargin),
                 title->bottomAnchor().constraintEqualToAnchor(content->centerYAnchor(), -2),
                 data->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kTileMargin),
                 data->trailingAnchor().constraintEqualToAnchor(content->trailingAnchor(), -kTileMargin),
                 data->topAnchor().constraintEqualToAnchor(content->centerYAnchor(), 2)};
        }
        ui::LayoutConstraint::activateConstraints(c);
        // The outlets are weak, so the labels must already be in the content view: it has to keep
        // them alive once the local pointers are gone.
        cell->m_title = title;
        cell->m_data = data;
        return {cell};
    }
};

namespace {
// The comma expression calls registerNibs during static initialisation and leaves true as the
// value.
const bool kDashboardCollectionViewCellNibsRegistered = (DashboardCollectionViewCell::registerNibs(), true);
[[maybe_unused]] const ns::Class& kDashboardCollectionViewCellRegistered = DashboardCollectionViewCell::staticClass();
}  // namespace

void DashboardCollectionViewCell::registerNibs() {
    // The local static runs the lambda once, however often and from wherever registerNibs is
    // called.
    static const bool registered = [] {
        ui::Nib::registerNib(
            kNibName, [](const std::shared_ptr<ns::Object>&) { return DashboardCollectionViewCellNib::build(false); });
        ui::Nib::registerNib(kSalesNibName, [](const std::shared_ptr<ns::Object>&) {
            return DashboardCollectionViewCellNib::build(true);
        });
        return true;
    }();
    (void)registered;
    (void)kDashboardCollectionViewCellNibsRegistered;
}

const ns::Class& DashboardCollectionViewCell::staticClass() {
    // The factory registers the nibs itself, since the initialisation order of statics in
    // different source files is not fixed. It makes the tile with the caption over the number.
    static const ns::Class cls("DashboardCollectionViewCell", &ZOVCollectionViewCell::staticClass(), [] {
        DashboardCollectionViewCell::registerNibs();
        return std::static_pointer_cast<ns::Object>(
            ZOVCollectionViewCell::newFromXibName<DashboardCollectionViewCell>(std::string(kNibName)));
    });
    return cls;
}
const ns::Class& DashboardCollectionViewCell::objectClass() const { return staticClass(); }

std::string DashboardCollectionViewCell::numberText(const DashboardObject& figure) {
    // A missing quantity gives an empty text, not "0"; a stored zero is still formatted.
    if (!figure.qty()) return {};
    const double qty = *figure.qty();
    const std::int64_t type = figure.type().value_or(0);
    // Key figures are rounded to two decimals before formatting: 3.14159 becomes 314.159, then
    // 314, then 3.14. The other types pass the quantity on unrounded.
    std::string text = type == DashboardObject::kTypeKPI
                           ? GlobalFormatters::decimalFormatter()->stringFromNumber(std::round(qty * 100) / 100)
                           : GlobalFormatters::numFormatter()->stringFromNumber(qty);
    const bool withUnit = type == DashboardObject::kTypeKPI || type == DashboardObject::kTypeCustomers;
    // A blank unit is skipped so that the number does not end in a lone space.
    if (withUnit && figure.postfix() && !ns::isBlank(*figure.postfix())) text += " " + *figure.postfix();
    return text;
}

// The tile does not keep the figure alive. If its owner drops it, the next showFigure, for
// instance after a language change, empties the tile.
void DashboardCollectionViewCell::setDashboardObject(const std::shared_ptr<DashboardObject>& figure) {
    m_dashboardObject = figure;
    showFigure();
}

// Locks the figure and both labels once, so that they stay valid to the end of the function, and
// copes with any of them missing.
void DashboardCollectionViewCell::showFigure() {
    auto figure = dashboardObject();
    auto title = dashboardDetailTitleLabel();
    auto data = dashboardDetailDataLabel();
    if (title) {
        // A reused tile may still carry the last figure's caption, so it is cleared when there is
        // no new one.
        if (figure && figure->descr())
            title->applyTranslationKey(*figure->descr());
        else
            title->setText("");
    }
    if (!data) return;
    data->setText(figure ? numberText(*figure) : std::string());
    const std::int64_t type = figure ? figure->type().value_or(0) : 0;
    // Each branch sets both font and colour, because a reused tile may have shown a figure of
    // another type before.
    if (type == DashboardObject::kTypeKPI) {
        UIViewTheme::applyThemeFontName(data, "dashboardActivityDataLabel");
        UIViewTheme::applyThemeTextColorName(data, kTileSalesNumberColorName);
    } else if (type == DashboardObject::kTypeCustomers) {
        UIViewTheme::applyThemeFontName(data, "dashboardCustomerDataLabel");
        UIViewTheme::applyThemeTextColorName(
            data, GlobalMethods::isIphoneDevice() ? kTileSalesNumberColorName : kTileHeaderColorName);
    } else {
        UIViewTheme::applyThemeFontName(data, "dashboardSalesDataLabel");
        UIViewTheme::applyThemeTextColorName(data, kTileSalesNumberColorName);
    }
}

// The number's font and colour are left out here because they depend on the figure's type, which
// showFigure evaluates.
void DashboardCollectionViewCell::applySkin() {
    ZOVCollectionViewCell::applySkin();
    UIViewTheme::applyThemeBackgroundColorName(contentView(), kTileBackgroundColorName);
    if (auto title = dashboardDetailTitleLabel()) {
        UIViewTheme::applyThemeTextColorName(title, kTileHeaderColorName);
        UIViewTheme::applyThemeFontStyle(title, 2, 2);
    }
}

void DashboardCollectionViewCell::applyLanguage() {
    ZOVCollectionViewCell::applyLanguage();
    // The number's grouping follows the language; it is written again at the next display.
    if (auto data = dashboardDetailDataLabel()) data->setText("");
    showFigure();
}
