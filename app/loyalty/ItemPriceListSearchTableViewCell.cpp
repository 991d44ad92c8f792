/*
 * Lays out a price-list row in code and fills it from the model object's code, description and
 * price. The nib's build function creates the views, hands them to the cell's outlets and starts
 * the row without its check box. setIsMultipleSelectedCell then switches between two looks, check
 * box or price line, and setSelected keeps a visible check box in step with the row's selection.
 * updateUI writes the texts, while applySkin chooses colours and fonts by device kind. The methods
 * test an outlet before using it, so a missing view is passed over.
 */
#include "loyalty/ItemPriceListSearchTableViewCell.h"

#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ns/NumberFormatter.h"
#include "records/AppImageGroups.h"
#include "records/RecordValues.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutPriority.h"
#include "ui/Nib.h"

namespace {

// With the content view filling a row 320 wide, the price takes 110 and ends 12 from the edge, so
// the texts end at 320 - 12 - 110 - 10 = 188. With the check box they start at 12 + 24 + 10 = 46
// and are 142 wide; without it they start at 12 and are 176 wide.
constexpr double kRowWidth = 320;
constexpr double kRowHeight = 60;
constexpr double kRowSideMargin = 12;
constexpr double kCheckBoxSide = 24;
constexpr double kColumnGap = 10;
constexpr double kTopMargin = 4;
constexpr double kPriceWidth = 110;
// Centred in a row 60 high, the price field spans 15 to 45 and its line lies directly below, from
// 45 to 46.
constexpr double kPriceHeight = 30;
constexpr double kPriceLineHeight = 1;
constexpr double kSeparatorHeight = 1;
// Between the check box's two priorities: the code's place at the row's edge while the check box is hidden.
constexpr float kEdgeLeadingPriority = 900;

constexpr std::int64_t kCheckBoxCornerLayerTheme = 31;
constexpr std::int64_t kCheckBoxBorderLayerTheme = 10;
constexpr std::int64_t kSelectedLineColorIndex = 8;
constexpr std::int64_t kCellSeparatorColorIndex = 7;
constexpr const char* kCheckedBorder = "pricelistCheckBoxCheckedBorder";
constexpr const char* kCheckedBackground = "pricelistCheckBoxCheckedBackground";
constexpr const char* kCheckedIcon = "pricelistCheckBoxCheckedIcon";
constexpr const char* kUncheckedBorder = "pricelistCheckBoxUncheckedBorder";
constexpr const char* kUncheckedBackground = "pricelistCheckBoxUncheckedBackground";
constexpr const char* kTickImage = "checkboxTick";
constexpr const char* kRowBackground = "defaultListCellBackgroundColor";
constexpr const char* kTabletTextColor = "footerPopupLabelTextColor";
constexpr const char* kPhonePriceColor = "pricelistListCellPriceTextColor";
constexpr const char* kPhoneDescrColor = "pricelistListCellDescTextColor";
constexpr const char* kPhoneCodeColor = "pricelistListCellCodeTextColor";
constexpr const char* kPhonePriceLine = "pricelistListCellPriceLine";
constexpr double kTabletPriceFontSize = 19;

}  // namespace

// The row: the check box at the leading edge, the code on the first line and the description under it, the price
// at the trailing edge with its line under it, and a separator along the bottom.
struct ItemPriceListSearchTableViewCellNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<ItemPriceListSearchTableViewCell>(ui::Rect(0, 0, kRowWidth, kRowHeight));
        const auto& content = cell->contentView();
        auto select = ui::View::create<ZOVImageView>();
        // The code and the description, one above the other, centred in the row's height.
        auto texts = ui::View::create<ui::View>();
        auto code = ui::View::create<ZOVLabel>();
        auto descr = ui::View::create<ZOVLabel>();
        auto price = ui::View::create<ZOVTextField>();
        auto line = ui::View::create<ZOVImageView>();
        auto separator = ui::View::create<ZOVImageView>();
        // The code and the description are left out here because they go into texts, which lets
        // the two be centred as one block.
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{select, texts, price, line, separator}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            content->addSubview(v);
        }
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{code, descr}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            texts->addSubview(v);
        }
        // With interaction off, touches on the texts and the price go to the row itself, and the
        // price, though a text field, cannot be edited in place.
        texts->setUserInteractionEnabled(false);
        price->setUserInteractionEnabled(false);
        price->setTextAlignment(ui::TextAlignment::Right);
        descr->setNumberOfLines(1);
        // The code keeps its line; the description gives way (it may shrink its text to fit).
        code->setContentCompressionResistancePriority(ui::kLayoutPriorityRequired - 1,
                                                      ui::LayoutConstraintAxis::Vertical);
        descr->setContentCompressionResistancePriority(ui::kLayoutPriorityDefaultLow,
                                                       ui::LayoutConstraintAxis::Vertical);
        // Shrinking stops at the factor 0.7, so a font of 20 goes no lower than 14; a text that is
        // still too long is then cut off.
        descr->setAdjustsFontSizeToFitWidth(true);
        descr->setMinimumScaleFactor(0.7);
        // Two rival places for the leading edge of the texts, both active from the start. The
        // layout follows the one with the higher priority. The edge constraint stays at 900, and
        // moving this one below or above that switches the row.
        auto codeLeading = texts->leadingAnchor().constraintEqualToAnchor(select->trailingAnchor(), kColumnGap);
        codeLeading->setPriority(ItemPriceListSearchTableViewCell::kCheckBoxLeadingPriorityOff);
        auto edgeLeading = texts->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kRowSideMargin);
        edgeLeading->setPriority(kEdgeLeadingPriority);
        // Below required, so that the margins at top and bottom win when they and the centring
        // cannot all be met.
        auto centred = texts->centerYAnchor().constraintEqualToAnchor(content->centerYAnchor());
        centred->setPriority(ui::kLayoutPriorityDefaultHigh);
        // The texts block has no height of its own. It runs from the top of the code to the bottom
        // of the description, so dropping a link of that chain would leave the height open. When
        // the labels need more than the margins allow, the description is squeezed first, by its
        // low compression resistance.
        ui::LayoutConstraint::activateConstraints({
            select->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kRowSideMargin),
            select->centerYAnchor().constraintEqualToAnchor(content->centerYAnchor()),
            select->widthAnchor().constraintEqualToConstant(kCheckBoxSide),
            select->heightAnchor().constraintEqualToConstant(kCheckBoxSide),
            codeLeading,
            edgeLeading,
            centred,
            texts->topAnchor().constraintGreaterThanOrEqualToAnchor(content->topAnchor(), kTopMargin),
            texts->bottomAnchor().constraintLessThanOrEqualToAnchor(content->bottomAnchor(), -kTopMargin),
            texts->trailingAnchor().constraintEqualToAnchor(price->leadingAnchor(), -kColumnGap),
            code->topAnchor().constraintEqualToAnchor(texts->topAnchor()),
            code->leadingAnchor().constraintEqualToAnchor(texts->leadingAnchor()),
            code->trailingAnchor().constraintEqualToAnchor(texts->trailingAnchor()),
            descr->topAnchor().constraintEqualToAnchor(code->bottomAnchor()),
            descr->leadingAnchor().constraintEqualToAnchor(texts->leadingAnchor()),
            descr->trailingAnchor().constraintEqualToAnchor(texts->trailingAnchor()),
            descr->bottomAnchor().constraintEqualToAnchor(texts->bottomAnchor()),
            price->trailingAnchor().constraintEqualToAnchor(content->trailingAnchor(), -kRowSideMargin),
            price->centerYAnchor().constraintEqualToAnchor(content->centerYAnchor()),
            price->widthAnchor().constraintEqualToConstant(kPriceWidth),
            price->heightAnchor().constraintEqualToConstant(kPriceHeight),
            line->leadingAnchor().constraintEqualToAnchor(price->leadingAnchor()),
            line->trailingAnchor().constraintEqualToAnchor(price->trailingAnchor()),
            line->topAnchor().constraintEqualToAnchor(price->bottomAnchor()),
            line->heightAnchor().constraintEqualToConstant(kPriceLineHeight),
            separator->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor()),
            separator->trailingAnchor().constraintEqualToAnchor(content->trailingAnchor()),
            separator->bottomAnchor().constraintEqualToAnchor(content->bottomAnchor()),
            separator->heightAnchor().constraintEqualToConstant(kSeparatorHeight),
        });
        cell->m_select = select;
        cell->m_code = code;
        cell->m_descr = descr;
        cell->m_price = price;
        cell->m_priceLine = line;
        cell->m_separator = separator;
        cell->m_codeLeading = codeLeading;
        // Has to follow the assignments above, since it reaches the box, the line and the
        // constraint through the outlets and passes over those that are null.
        cell->setIsMultipleSelectedCell(false);
        return {cell};
    }
};

namespace {
// Runs registerNib during static initialisation, so the nib is known by name without a separate
// set-up call.
const bool kItemPriceListSearchTableViewCellNibRegistered = (ItemPriceListSearchTableViewCell::registerNib(), true);
[[maybe_unused]] const ns::Class& kItemPriceListSearchTableViewCellClassRegistered =
    ItemPriceListSearchTableViewCell::staticClass();
}  // namespace

void ItemPriceListSearchTableViewCell::registerNib() {
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &ItemPriceListSearchTableViewCellNib::build);
        return true;
    }();
    (void)registered;
    (void)kItemPriceListSearchTableViewCellNibRegistered;
}

// Records one look for each of the two states instead of setting colours directly, so a later
// setCurrentState is enough to switch between them. The state constants must be the ones that
// setSelected and setIsMultipleSelectedCell pass. It works only on the view it is given and
// returns at once for null.
void ItemPriceListSearchTableViewCell::applyCheckBoxTheme(const std::shared_ptr<ZOVImageView>& checkBox) {
    if (!checkBox) return;
    UIViewTheme::applyLayerTheme(checkBox, kCheckBoxCornerLayerTheme);
    UIViewTheme::applyLayerTheme(checkBox, kCheckBoxBorderLayerTheme);
    const auto checked = static_cast<std::int64_t>(kCheckBoxChecked);
    const auto unchecked = static_cast<std::int64_t>(kCheckBoxUnchecked);
    checkBox->applyThemeBorderColorName(kCheckedBorder, checked);
    checkBox->applyThemeBackgroundColorName(kCheckedBackground, checked);
    // The tick is a template image in the checked tint.
    checkBox->applyThemeTintColorName(kCheckedIcon, kColorCategoryBack, checked);
    checkBox->applyThemeBackgroundImageName(kTickImage, AppImageGroups::kStore, checked, true);
    checkBox->applyThemeBorderColorName(kUncheckedBorder, unchecked);
    checkBox->applyThemeBackgroundColorName(kUncheckedBackground, unchecked);
    // Re-enter the current state so that its recorded values show.
    checkBox->setCurrentState(checkBox->currentState());
}

void ItemPriceListSearchTableViewCell::setIsMultipleSelectedCell(bool on) {
    m_isMultipleSelectedCell = on;
    if (auto box = selectImageView()) {
        // The box is made transparent rather than removed, because the texts' constraint to its
        // trailing edge still refers to it.
        box->setAlpha(on ? 1 : 0);
        // setSelected leaves the box alone while this mode is off, so its state may be out of
        // date. It is taken afresh from the selection here: a row selected earlier shows a tick as
        // soon as the mode is turned on.
        if (on) box->setCurrentState(isSelected() ? kCheckBoxChecked : kCheckBoxUnchecked);
    }
    // Turning the mode on moves the texts from 12 to 46 from the leading edge, making room for the
    // box.
    if (auto leading = itemCodeLeadingConstraintWithSelectImageView())
        leading->setPriority(on ? kCheckBoxLeadingPriorityOn : kCheckBoxLeadingPriorityOff);
    if (auto line = itemPriceListTextFieldBorderImageView()) line->setAlpha(on ? 0 : 1);
    setNeedsLayout();
}

void ItemPriceListSearchTableViewCell::setSelected(bool selected, bool animated) {
    ModelTableViewCell::setSelected(selected, animated);
    if (!m_isMultipleSelectedCell) return;
    // The box changes at once; animated is passed to the base class only.
    if (auto box = selectImageView()) box->setCurrentState(selected ? kCheckBoxChecked : kCheckBoxUnchecked);
}

void ItemPriceListSearchTableViewCell::updateUI() {
    const ns::Value entry = modelObject();
    // Gives an empty value when the model is no object or holds a null one, so the row is then
    // written over rather than left with the price of the item it showed before.
    auto read = [&entry](const char* key) -> ns::Value {
        auto object = entry.isObject() ? entry.object() : nullptr;
        return object ? object->valueForKey(key) : ns::Value();
    };
    if (auto code = itemCodeLabel()) code->setText(textOf(read("code")));
    if (auto descr = itemDescrLabel()) descr->setText(textOf(read("descr")));
    if (auto price = itemPriceTextField()) {
        const ns::Value value = read("priceFromPriceList");
        // Only a number is formatted. A missing price, another type or a formatter that returns
        // nothing leaves the field empty, while a price of zero is a number and goes through the
        // formatter.
        const auto text = value.isNumber() ? GlobalFormatters::decimalFormatter()->stringFromNumber(value)
                                           : std::optional<std::string>();
        price->setText(text.value_or(std::string()));
    }
}

void ItemPriceListSearchTableViewCell::applySkin() {
    ModelTableViewCell::applySkin();
    UIViewTheme::applyThemeBackgroundColorName(std::static_pointer_cast<ui::View>(shared_from_this()), kRowBackground);
    applyCheckBoxTheme(selectImageView());
    setSelectedBackgroundView(createSelectedBackgoundImageView());
    if (auto separator = cellSeparatorImageView()) separator->applyThemeBackgroundColor(kCellSeparatorColorIndex);
    const bool phone = GlobalMethods::isIphoneDevice();
    auto price = itemPriceTextField();
    auto descr = itemDescrLabel();
    auto code = itemCodeLabel();
    auto line = itemPriceListTextFieldBorderImageView();
    if (phone) {
        if (price) {
            UIViewTheme::applyThemeTextColorName(price, kPhonePriceColor);
            UIViewTheme::applyThemeFontStyle(price, 2, 4);
        }
        if (descr) {
            UIViewTheme::applyThemeFontStyle(descr, 2, 4);
            UIViewTheme::applyThemeTextColorName(descr, kPhoneDescrColor);
            // Replaces the single line set in the nib, which tablets keep.
            descr->setNumberOfLines(2);
        }
        if (code) {
            UIViewTheme::applyThemeFontStyle(code, 4, 2);
            UIViewTheme::applyThemeTextColorName(code, kPhoneCodeColor);
        }
        if (line) line->applyThemeBackgroundColorName(kPhonePriceLine);
    } else {
        if (price) {
            UIViewTheme::applyThemeTextColorName(price, kTabletTextColor);
            price->setFont(UIFontSkin::fontWithStyleAndCustomSize(4, ns::Value(kTabletPriceFontSize)));
        }
        if (descr) UIViewTheme::applyThemeFontStyle(descr, 2, 3);
        if (code) {
            UIViewTheme::applyThemeFontStyle(code, 4, 3);
            UIViewTheme::applyThemeTextColorName(code, kTabletTextColor);
        }
        if (line) line->applyThemeBackgroundColor(kSelectedLineColorIndex);
    }
}

// Applies the check box look again, which also shows its current state anew, and gives the price
// line the colour index that tablets use, whatever the device.
void ItemPriceListSearchTableViewCell::refreshViewForSelectedBackground() {
    applyCheckBoxTheme(selectImageView());
    if (auto line = itemPriceListTextFieldBorderImageView()) line->applyThemeBackgroundColor(kSelectedLineColorIndex);
}

// The factory creates the cell alone, without the views that the nib's build function adds.
const ns::Class& ItemPriceListSearchTableViewCell::staticClass() {
    static const ns::Class cls("ItemPriceListSearchTableViewCell", &ModelTableViewCell::staticClass(),
                               [] { return ui::View::create<ItemPriceListSearchTableViewCell>(); });
    return cls;
}
const ns::Class& ItemPriceListSearchTableViewCell::objectClass() const { return staticClass(); }
