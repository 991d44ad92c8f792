/*
 * Builds a small tile that shows one column's caption and number, with an icon for some columns,
 * and keeps the text, format and skin in step. The column name drives three choices: the caption
 * key, the icon and the number format. Setting the name redoes caption and value, setting the
 * value redoes the text, and both paths end by fitting the field's width to what it shows. The
 * view tree is assembled in code and registered as a nib, and the tile reaches its subviews
 * through weak pointers that are checked before use. Price tiles differ by a flag that the skin
 * code reads.
 */
#include "documents/TransactionSummaryItemView.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "Categories/NSStringTranslationAdditions.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ns/NumberFormatter.h"
#include "records/AppImageGroups.h"
#include "records/Item.h"
#include "records/TableLabelCol.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutPriority.h"
#include "ui/Nib.h"
#include "ui/TextLayout.h"

namespace {

constexpr double kItemIconSide = 18;
constexpr double kItemGap = 4;
// The caption takes this share of the tile and the value fills what is left: in the initial 56
// point tile that is 28 points each.
constexpr double kCaptionHeightRatio = 0.5;
constexpr std::int64_t kPriceCaptionColorIndex = 4;
constexpr std::int64_t kPriceCaptionFontStyle = 4;
constexpr std::int64_t kPriceValueFontStyle = kFontStyleRegular;
constexpr std::int64_t kPriceFontSize = kFontSizeMedium;
constexpr std::int64_t kValueColorIndex = 4;
constexpr const char* kTitleColorName = "transactionSummaryTitleColor";

// Matches the exact column name, so "price" gets the decimal format while "price1" falls through
// to the number's plain text.
bool isDecimalTileColumn(const std::string& column) {
    static const std::set<std::string> decimal{"price", "disc_perc", "totalDiscValue", "finalValue", "finalPayValue"};
    return decimal.count(column) > 0;
}

}  // namespace

// The tile: the icon and the caption on the upper half, the value on the lower half.
struct TransactionSummaryItemViewNib {
    // The subviews must join the tile before this returns: the tile's outlets are weak, and the
    // local pointers end here.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto tile = ui::View::create<TransactionSummaryItemView>(ui::Rect(0, 0, 160, 56));
        auto icon = ui::View::create<ZOVImageView>();
        auto caption = ui::View::create<ZOVLabel>();
        auto value = ui::View::create<ZOVTextField>();
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{icon, caption, value}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            tile->addSubview(v);
        }
        icon->setContentMode(ui::ViewContentMode::ScaleAspectFit);
        caption->setNumberOfLines(2);
        caption->setAdjustsFontSizeToFitWidth(true);
        caption->setMinimumScaleFactor(0.6);
        caption->setContentHuggingPriority(ui::kLayoutPriorityDefaultHigh, ui::LayoutConstraintAxis::Horizontal);
        // Without the icon the caption may reach the leading edge.
        auto captionAfterIcon = caption->leadingAnchor().constraintEqualToAnchor(icon->trailingAnchor(), kItemGap);
        // Below required priority, so the required limit at the tile's leading edge wins whenever
        // the two disagree.
        captionAfterIcon->setPriority(ui::kLayoutPriorityDefaultHigh);
        // The value starts under the caption, so that each value reads with its own caption.
        auto valueUnderCaption = value->leadingAnchor().constraintEqualToAnchor(caption->leadingAnchor());
        // This must stay weaker than the minimum width below. With the icon, the caption starts at
        // 18 + 4 = 22, leaving 138 of 160 points; a value that needs 150 starts at 10 instead,
        // because its trailing edge is fixed.
        valueUnderCaption->setPriority(ui::kLayoutPriorityDefaultHigh);
        // ... unless the value is wider: then it moves left as far as it needs.
        auto valueWidth = value->widthAnchor().constraintGreaterThanOrEqualToConstant(0);
        // The value has no height of its own: it hangs between the caption's bottom and the tile's
        // bottom, so a change of the caption's ratio moves both.
        ui::LayoutConstraint::activateConstraints({
            icon->leadingAnchor().constraintEqualToAnchor(tile->leadingAnchor()),
            icon->centerYAnchor().constraintEqualToAnchor(caption->centerYAnchor()),
            icon->widthAnchor().constraintEqualToConstant(kItemIconSide),
            icon->heightAnchor().constraintEqualToConstant(kItemIconSide),
            captionAfterIcon,
            caption->leadingAnchor().constraintGreaterThanOrEqualToAnchor(tile->leadingAnchor()),
            caption->trailingAnchor().constraintEqualToAnchor(tile->trailingAnchor()),
            caption->topAnchor().constraintEqualToAnchor(tile->topAnchor()),
            caption->heightAnchor().constraintEqualToAnchorMultiplier(tile->heightAnchor(), kCaptionHeightRatio),
            valueUnderCaption,
            value->leadingAnchor().constraintGreaterThanOrEqualToAnchor(tile->leadingAnchor()),
            valueWidth,
            value->trailingAnchor().constraintEqualToAnchor(tile->trailingAnchor()),
            value->topAnchor().constraintEqualToAnchor(caption->bottomAnchor()),
            value->bottomAnchor().constraintEqualToAnchor(tile->bottomAnchor()),
        });
        // Kept because fitValueWidth rewrites its constant whenever the text or the font changes;
        // until then the minimum is 0 and has no effect.
        tile->m_valueWidthConstraint = valueWidth;
        tile->m_summaryImageView = icon;
        tile->m_summaryLabel = caption;
        tile->m_summaryTextField = value;
        return {tile};
    }
};

namespace {
// Its initialiser runs the registration as the program or library loads; the comma expression
// merely gives the constant a value.
const bool kTransactionSummaryItemViewNibRegistered = (TransactionSummaryItemView::registerNib(), true);
}  // namespace

// The local static makes repeated calls harmless: the builder is registered on the first call and
// later calls do nothing.
void TransactionSummaryItemView::registerNib() {
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &TransactionSummaryItemViewNib::build);
        return true;
    }();
    (void)registered;
    (void)kTransactionSummaryItemViewNibRegistered;
}

std::shared_ptr<TransactionSummaryItemView> TransactionSummaryItemView::transactionPriceView() {
    // Called here too, so that a tile requested during static initialisation, before the constant
    // above is set, still finds its nib.
    registerNib();
    auto tile = ZOVView::newFromXib<TransactionSummaryItemView>();
    if (!tile) return nullptr;
    // The flag must be set before applySkin, which reads it to decide whether the price fonts and
    // caption colour go over the ordinary ones.
    tile->m_isPriceView = true;
    tile->applySkin();
    return tile;
}

// Filled on the first call for this tile and returned by reference, so the result must not outlive
// the tile. Two columns may share a caption: finalValue and finalPayValue both give "labelValue".
const std::map<std::string, std::string>& TransactionSummaryItemView::translationKeyDictionary() {
    if (m_translationKeyDictionary.empty()) {
        m_translationKeyDictionary = {
            {"qty", "labelQuantity"},
            {"qty_gift", "labelQtyGift"},
            {"qtySample", "labelSamples"},
            {"totalDiscValue", "labelDiscValue"},
            {"finalValue", "labelValue"},
            {"finalPayValue", "labelValue"},
            {"stock", "labelStock"},
            {"inventoryDiff", "labelDiff"},
            {"qty_transformation", "labelQtyOrder"},
            {"transformationDiff", "labelDiff"},
        };
    }
    return m_translationKeyDictionary;
}

// Covers the same columns as the caption table. A column added there but not here gets a caption
// without an icon, aligned right.
const std::map<std::string, std::string>& TransactionSummaryItemView::imagesDictionary() {
    if (m_imagesDictionary.empty()) {
        m_imagesDictionary = {
            {"qty", "qtyImageView"},
            {"qty_gift", "qtyGiftImageView"},
            {"qtySample", "samplesImageView"},
            {"totalDiscValue", "discValueImageView"},
            {"finalValue", "lineValueImageView"},
            {"finalPayValue", "lineValueImageView"},
            {"stock", "stockImageView"},
            {"inventoryDiff", "inventoryDiffImageView"},
            {"qty_transformation", "qtyOrderImageView"},
            {"transformationDiff", "diffImageView"},
        };
    }
    return m_imagesDictionary;
}

// The tile's own table wins over the item table's labels: "qty" gives "labelQuantity" at once,
// while "price1" is not in the table and is looked up as a column of the item table. A missing or
// empty name gives no key.
std::optional<std::string> TransactionSummaryItemView::translationKeyForColumn(
    const std::optional<std::string>& column) {
    if (!column || column->empty()) return std::nullopt;
    const auto& keys = translationKeyDictionary();
    if (auto found = keys.find(*column); found != keys.end()) return found->second;
    return TableLabelCol::getTranslationKeyForTable(Item::staticOrmClass().table(), *column);
}

// The value is redone as well, because the column decides its format. Name and value can therefore
// be set in either order.
void TransactionSummaryItemView::setColumnName(const std::optional<std::string>& name) {
    m_columnName = name;
    refreshCaption();
    refreshValueText();
}

void TransactionSummaryItemView::refreshCaption() {
    auto caption = summaryLabel();
    const std::optional<std::string> key = translationKeyForColumn(m_columnName);
    std::string text = key ? NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(*key) : std::string();
    // The fourth price list's caption is long enough to need its own two lines.
    if (m_columnName == "price4") std::replace(text.begin(), text.end(), ' ', '\n');
    std::optional<std::string> imageName;
    if (m_columnName) {
        const auto& images = imagesDictionary();
        if (auto found = images.find(*m_columnName); found != images.end()) imageName = found->second;
    }
    if (caption) {
        caption->setText(text);
        // The alignment follows the table, not the skin: a "qty" caption stays left aligned even
        // when the skin has no such image and the icon is removed below.
        caption->setTextAlignment(imageName ? ui::TextAlignment::Left : ui::TextAlignment::Right);
    }
    auto icon = summaryImageView();
    if (!icon) return;
    if (imageName && UIImageSkin::imageNamed(*imageName, AppImageGroups::kTransactions)) {
        icon->applyThemeTintColorName(kTitleColorName, kColorCategoryFont);
        icon->applyThemeBackgroundImageNameUsingRenderingMode(*imageName, AppImageGroups::kTransactions, true);
    } else {
        // The tile holds the icon weakly, so once the view tree lets go of it, later refreshes
        // stop at the check above. Choose the column before counting on an icon.
        icon->removeFromSuperview();
    }
}

void TransactionSummaryItemView::setColumnValue(const ns::Value& value) {
    m_columnValue = value;
    refreshValueText();
}

// Turns the stored value into text by the column's rule. It starts from m_columnValue, not from
// the field's text, so it can be repeated after a change of name without losing precision.
void TransactionSummaryItemView::refreshValueText() {
    auto field = summaryTextField();
    if (!field) return;
    const double number = m_columnValue.isNull() ? 0.0 : m_columnValue.doubleValue();
    std::string text;
    if (m_columnName && isDecimalTileColumn(*m_columnName)) {
        text = GlobalFormatters::decimalFormatter()->stringFromNumber(number);
    } else {
        // A missing value is written as an integer zero, so it takes the integer's text form
        // rather than that of a double.
        text = m_columnValue.isNull() ? ns::Value(std::int64_t{0}).stringValue() : m_columnValue.stringValue();
    }
    field->setText(text);
    // Comes after setText, since the width is measured from the field's text.
    fitValueWidth();
}

// Sets the least width at which the text fits. Without a field, a constraint or a font it leaves
// the previous minimum in place.
void TransactionSummaryItemView::fitValueWidth() {
    auto field = summaryTextField();
    if (!field || !m_valueWidthConstraint || !field->font()) return;
    // The field draws its text inside its own insets: measure them on its current bounds.
    const ui::Rect bounds(0, 0, 1000, 40);
    // The 1000 by 40 rectangle is a probe, and just the difference in width counts: a text
    // rectangle 984 wide means insets of 16.
    const double insets = bounds.size.width - field->textRectForBounds(bounds).size.width;
    // Rounded up with 2 points to spare: text 47.3 wide with insets of 16 gives 48 + 16 + 2 = 66.
    m_valueWidthConstraint->setConstant(std::ceil(ui::sizeWithFont(field->text(), field->font()).width) + insets + 2);
}

// Changes how the field shows its text; the stored number and the fitted width are not touched
// here.
void TransactionSummaryItemView::setNoView(bool noView) {
    m_noView = noView;
    if (auto field = summaryTextField()) field->setShowSecureText(noView);
}

// The base class goes first so that the settings below override it. The width is fitted last on
// both paths, because a new font changes the measured text.
void TransactionSummaryItemView::applySkin() {
    ZOVView::applySkin();
    // The tile shows the panel it stands on.
    setBackgroundColor(ui::Color::clearColor());
    if (auto caption = summaryLabel()) {
        UIViewTheme::applyThemeFontName(caption, "transactionSummaryTitleFont");
        UIViewTheme::applyThemeTextColorName(caption, kTitleColorName);
        caption->setBackgroundColor(ui::Color::clearColor());
    }
    if (auto field = summaryTextField()) {
        field->setTextAlignment(ui::TextAlignment::Left);
        UIViewTheme::applyThemeFontName(field, "transactionSummaryValueFont");
        UIViewTheme::applyThemeTextColor(field, kValueColorIndex);
        field->setUserInteractionEnabled(false);
        field->setBackgroundColor(ui::Color::clearColor());
    }
    // A price tile keeps its own look over the tile's through skin changes.
    if (!m_isPriceView) {
        fitValueWidth();
        return;
    }
    // These calls must follow the general ones above, whose font and colour they replace. The
    // value keeps its general colour and changes font alone.
    if (auto caption = summaryLabel()) {
        UIViewTheme::applyThemeTextColor(caption, kPriceCaptionColorIndex);
        UIViewTheme::applyThemeFontStyle(caption, kPriceCaptionFontStyle, kPriceFontSize);
    }
    if (auto field = summaryTextField()) UIViewTheme::applyThemeFontStyle(field, kPriceValueFontStyle, kPriceFontSize);
    fitValueWidth();
}

// The class object is built on first use. Its factory creates the tile directly and not through
// the nib, so such a tile has no caption, icon or field set by the builder.
const ns::Class& TransactionSummaryItemView::staticClass() {
    static const ns::Class cls("TransactionSummaryItemView", &ZOVView::staticClass(),
                               [] { return ui::View::create<TransactionSummaryItemView>(); });
    return cls;
}
const ns::Class& TransactionSummaryItemView::objectClass() const { return staticClass(); }
