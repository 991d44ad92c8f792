/*
 * Shows one address result as a table row: a tinted location icon beside an address line. The
 * row's views are built in code and registered under a nib name, from which the class factory
 * creates cells. Loading a result remembers it, sets the text and picks the icon's tint from the
 * result's grade; applying the skin sets the colours and then loads the remembered result again,
 * so both paths end in the same drawing code.
 */
#include "utilities/GoogleMapTableViewCell.h"

#include "GeneralClasses/GlobalMethods.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "records/AppImageGroups.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"
#include "ui/TextBaselineOffset.h"
#include "ui/TextStrikethrough.h"
#include "utilities/GoogleGeocodingApi.h"

namespace {

constexpr const char* kRowBackgroundColor = "editBackgroundColor";
constexpr const char* kIconImage = "addressImageView";
constexpr const char* kValidTint = "editAddressValidBackgroundColor";
constexpr const char* kNotValidTint = "editAddressNotValidBackgroundColor";
constexpr const char* kPredictionTint = "editAddressFromAutoCompleteBackgroundColor";
// The address in the list's text colour: the inverted one would vanish on the light skin's edit background.
constexpr std::int64_t kAddressTextColor = 0;
constexpr double kRowMargin = 12;
constexpr double kIconSize = 24;

}  // namespace

// The row: the location icon at the leading edge, the address line (up to two lines) beside it.
struct GoogleMapTableViewCellNib {
    // Builds the cell in place of an interface file. At the initial width of 320 the icon spans 12
    // to 36 and the address 48 to 308, which leaves 260 for the text.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<GoogleMapTableViewCell>(ui::Rect(0, 0, 320, GoogleMapTableViewCell::kRowHeight));
        const auto& content = cell->contentView();
        auto icon = ui::View::create<ZOVImageView>();
        // Switched off here and for the label, since constraints derived from the empty starting
        // frames would conflict with those activated below.
        icon->setTranslatesAutoresizingMaskIntoConstraints(false);
        icon->setContentMode(ui::ViewContentMode::ScaleAspectFit);
        content->addSubview(icon);
        auto address = ui::View::create<ZOVLabel>();
        address->setTranslatesAutoresizingMaskIntoConstraints(false);
        address->setNumberOfLines(2);
        content->addSubview(address);
        // The label is centred and keeps at least 2 points above and below, so one line sits in
        // the middle and two lines can grow both ways. Views must already be in the content view,
        // because the constraints need a common ancestor.
        ui::LayoutConstraint::activateConstraints({
            icon->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kRowMargin),
            icon->centerYAnchor().constraintEqualToAnchor(content->centerYAnchor()),
            icon->widthAnchor().constraintEqualToConstant(kIconSize),
            icon->heightAnchor().constraintEqualToConstant(kIconSize),
            address->leadingAnchor().constraintEqualToAnchor(icon->trailingAnchor(), kRowMargin),
            content->trailingAnchor().constraintEqualToAnchor(address->trailingAnchor(), kRowMargin),
            address->topAnchor().constraintGreaterThanOrEqualToAnchor(content->topAnchor(), 2),
            content->bottomAnchor().constraintGreaterThanOrEqualToAnchor(address->bottomAnchor(), 2),
            address->centerYAnchor().constraintEqualToAnchor(content->centerYAnchor()),
        });
        // Hands the views to the cell, so that later loading can reach them.
        cell->m_locationTypeImageView = icon;
        cell->m_addressLabel = address;
        return {cell};
    }
};

void GoogleMapTableViewCell::registerNib() {
    // The static local makes the registration run once however often this is called, which lets
    // both the start-up constant and the class factory call it.
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &GoogleMapTableViewCellNib::build);
        return true;
    }();
    (void)registered;
}

namespace {
// Registers the nib during static initialisation, for code that asks for it by name before the
// class factory has run.
[[maybe_unused]] const bool kGoogleMapTableViewCellNibRegistered = (GoogleMapTableViewCell::registerNib(), true);
}  // namespace

const ns::Class& GoogleMapTableViewCell::staticClass() {
    static const ns::Class cls("GoogleMapTableViewCell", &ZOVTableViewCell::staticClass(), [] {
        // Called again because the order of static initialisation between source files is not
        // fixed; the name must be registered before the cell is created from it.
        GoogleMapTableViewCell::registerNib();
        return ZOVTableViewCell::newFromXibName<GoogleMapTableViewCell>(std::string(kNibName));
    });
    return cls;
}
const ns::Class& GoogleMapTableViewCell::objectClass() const { return staticClass(); }

const char* GoogleMapTableViewCell::tintNameForResult(const GoogleGeocodingApi* result) {
    // The grade is optional, and an empty one equals no number. A missing result, an unresolved
    // prediction and the grades -1 and 0 therefore all get the prediction tint.
    const auto grade = result ? result->resultValidateAddress : std::nullopt;
    if (grade == 1) return kValidTint;
    if (grade == 2) return kNotValidTint;
    return kPredictionTint;
}

void GoogleMapTableViewCell::loadWithSearhResult(const std::shared_ptr<GoogleGeocodingApi>& result) {
    // Kept so that applySkin can draw the same result again. A null result is allowed and clears
    // the address text.
    m_searchResult = result;
    if (auto label = addressLabel()) {
        const std::string address = result ? result->resultAddress : std::string();
        // Only a failed look-up, grade -1, is struck through; grade 0 keeps plain text. An empty
        // address takes the plain branch as well.
        if (result && result->resultValidateAddress == -1 && !address.empty()) {
            ns::AttributedString text(address);
            const ns::Range all{0, text.length()};
            text.addAttribute(ui::kStrikethroughStyleAttributeName, ns::Value(ui::kStrikethroughStyleSingle), all);
            text.addAttribute(ui::kBaselineOffsetAttributeName, ns::Value(0), all);
            // The label's current colour and font are written into the text itself, so a later
            // colour change on the label needs a reload to show here.
            if (const auto& color = label->textColor())
                text.addAttribute(ui::kForegroundColorAttributeName,
                                  ns::Value(std::static_pointer_cast<ns::Object>(color)), all);
            if (const auto& font = label->font())
                text.addAttribute(ui::kFontAttributeName, ns::Value(std::static_pointer_cast<ns::Object>(font)), all);
            label->setAttributedText(text);
        } else {
            label->setText(address);
        }
    }
    if (auto icon = locationTypeImageView())
        icon->applyThemeBackgroundImageNameUsingRenderingModeTintColorName(
            kIconImage, AppImageGroups::kCustomer, 0, tintNameForResult(result.get()), kColorCategoryBack);
}

void GoogleMapTableViewCell::applySkin() {
    ZOVTableViewCell::applySkin();
    UIViewTheme::applyThemeBackgroundColorName(std::static_pointer_cast<ui::View>(shared_from_this()),
                                               kRowBackgroundColor);
    UIViewTheme::applyThemeBackgroundColorName(contentView(), kRowBackgroundColor);
    if (auto label = addressLabel()) UIViewTheme::applyThemeTextColor(label, kAddressTextColor);
    // Phones show a selection background; other devices show no selection at all.
    if (GlobalMethods::isIphoneDevice())
        setSelectedBackgroundView(createSelectedBackgoundImageView());
    else
        setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // Comes last because a struck-through text copies the label's colour, which was set just
    // above, and the icon's tint has to be applied again for the new skin.
    loadWithSearhResult(m_searchResult);
}
