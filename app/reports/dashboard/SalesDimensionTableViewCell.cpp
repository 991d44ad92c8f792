/*
 * Builds, fills and themes one row of the sales list. The nib builder lays out two labels and
 * gives them to the cell as weak outlets; loadDashboardObject then writes the figure's description
 * into one and the text from getValueStringFromNumber into the other. The nib and the class are
 * registered during static initialisation, and the class's factory asks for the nib again so that
 * it does not depend on that order. The cell keeps nothing of the figure, so a changed figure or
 * value column needs another load.
 */
#include "reports/dashboard/SalesDimensionTableViewCell.h"

#include <cmath>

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
constexpr double kRowMargin = 12;
constexpr double kRowValueWidth = 120;
}  // namespace

// The row: the description at the left, the number at the right.
struct SalesDimensionTableViewCellNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<SalesDimensionTableViewCell>();
        const auto& content = cell->contentView();
        auto descr = ui::View::create<ZOVLabel>();
        auto value = ui::View::create<ZOVLabel>();
        for (const auto& label : {descr, value}) {
            label->setTranslatesAutoresizingMaskIntoConstraints(false);
            label->setAdjustsFontSizeToFitWidth(true);
            label->setMinimumScaleFactor(0.7);
            content->addSubview(label);
        }
        value->setTextAlignment(ui::TextAlignment::Right);
        // The value has a fixed width and the description takes what is left: content 320 wide
        // gives it 320 - 12 - 12 - 120 - 12 = 164. Longer text shrinks to 0.7 of its size at most.
        ui::LayoutConstraint::activateConstraints({
            descr->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kRowMargin),
            descr->centerYAnchor().constraintEqualToAnchor(content->centerYAnchor()),
            descr->trailingAnchor().constraintEqualToAnchor(value->leadingAnchor(), -kRowMargin),
            value->trailingAnchor().constraintEqualToAnchor(content->trailingAnchor(), -kRowMargin),
            value->centerYAnchor().constraintEqualToAnchor(content->centerYAnchor()),
            value->widthAnchor().constraintEqualToConstant(kRowValueWidth),
        });
        // These outlets are weak, so the labels live on through the content view they were added
        // to above.
        cell->m_descr = descr;
        cell->m_value = value;
        return {cell};
    }
};

namespace {
const bool kSalesDimensionTableViewCellNibRegistered = (SalesDimensionTableViewCell::registerNib(), true);
[[maybe_unused]] const ns::Class& kSalesDimensionTableViewCellRegistered = SalesDimensionTableViewCell::staticClass();
}  // namespace

void SalesDimensionTableViewCell::registerNib() {
    // The function's static runs the registration once, however often and from wherever this is
    // called.
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &SalesDimensionTableViewCellNib::build);
        return true;
    }();
    (void)registered;
    (void)kSalesDimensionTableViewCellNibRegistered;
}

const ns::Class& SalesDimensionTableViewCell::staticClass() {
    static const ns::Class cls("SalesDimensionTableViewCell", &ZOVTableViewCell::staticClass(), [] {
        SalesDimensionTableViewCell::registerNib();
        return std::static_pointer_cast<ns::Object>(
            ZOVTableViewCell::newFromXibName<SalesDimensionTableViewCell>(std::string(kNibName)));
    });
    return cls;
}
const ns::Class& SalesDimensionTableViewCell::objectClass() const { return staticClass(); }

std::string SalesDimensionTableViewCell::getValueStringFromNumber(const std::optional<double>& number,
                                                                  const std::string& column) {
    const double value = number.value_or(0);
    if (column == "qty") return GlobalFormatters::numFormatter()->stringFromNumber(value);
    // Rounded here with halves away from zero, so 0.125 becomes 0.13 whatever rounding the
    // formatter uses. A share is expected in percent already: 12.5 reads "12.50%", as nothing is
    // multiplied for display.
    std::string text = GlobalFormatters::decimalFormatter()->stringFromNumber(std::round(value * 100) / 100);
    if (column == "percentage") text += "%";
    return text;
}

void SalesDimensionTableViewCell::loadDashboardObject(const std::shared_ptr<DashboardObject>& figure,
                                                      const std::string& column) {
    // Without a figure the text is emptied, so that a reused row does not keep its former
    // description.
    if (auto descr = descrLabel()) descr->setText(figure ? figure->descr().value_or("") : std::string());
    std::optional<double> number;
    // The column is checked before it is read; otherwise the number stays empty and is shown as
    // zero.
    if (figure && !ns::isBlank(column) && DashboardObject::hasNumberProperty(column))
        number = figure->numberForKey(column);
    if (auto value = valueLabel()) value->setText(getValueStringFromNumber(number, column));
}

void SalesDimensionTableViewCell::applySkin() {
    ZOVTableViewCell::applySkin();
    const bool phone = GlobalMethods::isIphoneDevice();
    if (auto descr = descrLabel()) {
        UIViewTheme::applyThemeTextColorName(descr, "userReportsHeaderBoldViewColor");
        // Only a phone sets the description's font here; elsewhere it keeps the one it has.
        if (phone) UIViewTheme::applyThemeFontStyle(descr, 2, 3);
    }
    if (auto value = valueLabel()) {
        UIViewTheme::applyThemeTextColorName(value, "userReportsMultipleChartColorTextB");
        UIViewTheme::applyThemeFontStyle(value, 2, phone ? 3 : 4);
    }
}
