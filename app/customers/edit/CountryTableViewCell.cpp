/*
 * Builds the four-column country row in code, registers that builder as a nib under the cell
 * identifier, and fills the labels from the shown record. The registration runs in a static
 * initializer, so a picker can ask for the row by name, and the class object creates its cells
 * through the same builder. The cell keeps only weak pointers to its labels; the content view owns
 * them, and updateUI locks them each time it writes the texts.
 */
#include "customers/edit/CountryTableViewCell.h"

#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVLabel.h"
#include "records/Country.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {
constexpr double kCountryRowInset = 12;
constexpr double kCountryColumnGap = 8;
constexpr double kCountryCodeWidth = 56;
constexpr double kAlphaWidth = 40;
}  // namespace

// The row: code, name (taking the rest), two-letter and three-letter code, on one line.
struct CountryTableViewCellNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<CountryTableViewCell>(ui::Rect(0, 0, 320, 50));
        const auto& content = cell->contentView();
        std::vector<std::shared_ptr<ZOVLabel>> labels;
        for (int i = 0; i < 4; ++i) {
            auto label = ui::View::create<ZOVLabel>();
            // Otherwise the autoresizing mask would add constraints of its own that conflict with
            // the ones below.
            label->setTranslatesAutoresizingMaskIntoConstraints(false);
            label->setNumberOfLines(1);
            content->addSubview(label);
            labels.push_back(label);
        }
        // std::tie gives a tuple of references, so the four names alias the vector's elements in
        // creation order. The vector must not grow while they are in use.
        const auto& [code, descr, alpha2, alpha3] = std::tie(labels[0], labels[1], labels[2], labels[3]);
        // Every column but the name has a fixed width, so the name takes the rest: a content view
        // 320 wide leaves 320 - 2*12 - 56 - 2*40 - 3*8 = 136 for it.
        std::vector<ui::LayoutConstraintPtr> constraints{
            code->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kCountryRowInset),
            code->widthAnchor().constraintEqualToConstant(kCountryCodeWidth),
            descr->leadingAnchor().constraintEqualToAnchor(code->trailingAnchor(), kCountryColumnGap),
            alpha2->leadingAnchor().constraintEqualToAnchor(descr->trailingAnchor(), kCountryColumnGap),
            alpha2->widthAnchor().constraintEqualToConstant(kAlphaWidth),
            alpha3->leadingAnchor().constraintEqualToAnchor(alpha2->trailingAnchor(), kCountryColumnGap),
            alpha3->widthAnchor().constraintEqualToConstant(kAlphaWidth),
            alpha3->trailingAnchor().constraintEqualToAnchor(content->trailingAnchor(), -kCountryRowInset),
        };
        for (const auto& label : labels)
            constraints.push_back(label->centerYAnchor().constraintEqualToAnchor(content->centerYAnchor()));
        ui::LayoutConstraint::activateConstraints(constraints);
        cell->m_codeDataLabel = code;
        cell->m_descrDataLabel = descr;
        cell->m_aplha2DataLabel = alpha2;
        cell->m_aplha3DataLabel = alpha3;
        return {cell};
    }
};

namespace {
// The initializer runs for its side effect; the constant only gives it something to initialize.
const bool kCountryTableViewCellNibRegistered = [] {
    ui::Nib::registerNib(CountryTableViewCell::kCellIdentifier, &CountryTableViewCellNib::build);
    return true;
}();
}  // namespace

const ns::Class& CountryTableViewCell::staticClass() {
    static const ns::Class cls("CountryTableViewCell", &ModelDataPickerTableViewCell::staticClass(), [] {
        (void)kCountryTableViewCellNibRegistered;
        auto objects = CountryTableViewCellNib::build(nullptr);
        return objects.front();
    });
    return cls;
}
const ns::Class& CountryTableViewCell::objectClass() const { return staticClass(); }

std::shared_ptr<Country> CountryTableViewCell::country() const { return modelObject().objectAs<Country>(); }

void CountryTableViewCell::updateUI() {
    auto shown = country();
    const auto text = [&](const char* column) {
        if (!shown) return std::string();
        // A column that holds no string, a null for instance, gives empty text, so a reused row
        // does not keep the text of the country it showed before.
        const ns::Value value = shown->valueForKey(column);
        return value.isString() ? value.stringValue() : std::string();
    };
    const std::pair<std::shared_ptr<ZOVLabel>, const char*> rows[] = {{codeDataLabel(), "code"},
                                                                      {descrDataLabel(), "descr"},
                                                                      {aplha2DataLabel(), "alpha2"},
                                                                      {aplha3DataLabel(), "alpha3"}};
    for (const auto& [label, column] : rows) {
        // A label that no longer exists is skipped, and the other columns are still updated.
        if (!label) continue;
        label->setText(text(column));
        UIViewTheme::applyThemeTextColor(label, kLabelTextColorIndex);
    }
}
