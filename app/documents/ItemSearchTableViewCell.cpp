#include "documents/ItemSearchTableViewCell.h"

#include "GeneralClasses/GlobalFormatters.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ns/DateFormatter.h"
#include "records/Item.h"
#include "records/Itemtype.h"
#include "records/RecordValues.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutPriority.h"
#include "ui/Nib.h"

namespace {

constexpr const char* kClearColorName = "clearBackgroundColor";

constexpr double kResultSideMargin = 12;
constexpr double kTopMargin = 6;
constexpr double kResultGap = 8;
constexpr double kLineGap = 2;
constexpr std::int64_t kCodeFontStyle = 4;
constexpr std::int64_t kCodeFontSize = 2;
constexpr std::int64_t kDescrFontStyle = 2;
constexpr std::int64_t kDescrFontSize = 3;
constexpr std::int64_t kBatchFontStyle = 2;
constexpr std::int64_t kBatchFontSize = 2;
constexpr std::int64_t kTitleFontStyle = 4;
constexpr std::int64_t kTitleFontSize = 2;
// The list's own text colour: the skins' colour 4 is the inverted one, white on these light rows.
constexpr std::int64_t kCodeTextColorIndex = 0;
constexpr const char* kExpiredTitleKey = "labelItemBatchExpired";

}  // namespace

// The row: the code on the first line with the description beside it; under them the batch number, and at the
// trailing edge the expiry caption and date.
struct ItemSearchTableViewCellNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<ItemSearchTableViewCell>(ui::Rect(0, 0, 320, 55));
        const auto& content = cell->contentView();
        auto code = ui::View::create<ZOVLabel>();
        auto descr = ui::View::create<ZOVLabel>();
        auto batch = ui::View::create<ZOVLabel>();
        auto expiry = ui::View::create<ZOVLabel>();
        auto title = ui::View::create<ZOVLabel>();
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{code, descr, batch, expiry, title}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            content->addSubview(v);
        }
        code->setContentHuggingPriority(ui::kLayoutPriorityDefaultHigh, ui::LayoutConstraintAxis::Horizontal);
        code->setContentCompressionResistancePriority(ui::kLayoutPriorityRequired - 1,
                                                      ui::LayoutConstraintAxis::Horizontal);
        expiry->setContentCompressionResistancePriority(ui::kLayoutPriorityRequired - 1,
                                                        ui::LayoutConstraintAxis::Horizontal);
        title->setContentCompressionResistancePriority(ui::kLayoutPriorityRequired - 1,
                                                       ui::LayoutConstraintAxis::Horizontal);
        descr->setAdjustsFontSizeToFitWidth(true);
        descr->setMinimumScaleFactor(0.7);
        ui::LayoutConstraint::activateConstraints({
            code->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kResultSideMargin),
            code->topAnchor().constraintEqualToAnchor(content->topAnchor(), kTopMargin),
            descr->leadingAnchor().constraintEqualToAnchor(code->trailingAnchor(), kResultGap),
            descr->centerYAnchor().constraintEqualToAnchor(code->centerYAnchor()),
            content->trailingAnchor().constraintGreaterThanOrEqualToAnchor(descr->trailingAnchor(), kResultSideMargin),
            batch->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kResultSideMargin),
            batch->topAnchor().constraintEqualToAnchor(code->bottomAnchor(), kLineGap),
            expiry->trailingAnchor().constraintEqualToAnchor(content->trailingAnchor(), -kResultSideMargin),
            expiry->centerYAnchor().constraintEqualToAnchor(batch->centerYAnchor()),
            title->trailingAnchor().constraintEqualToAnchor(expiry->leadingAnchor(), -4),
            title->centerYAnchor().constraintEqualToAnchor(batch->centerYAnchor()),
            title->leadingAnchor().constraintGreaterThanOrEqualToAnchor(batch->trailingAnchor(), kResultGap),
        });
        cell->setCustomSeparatorStyle(ItemSearchTableViewCell::kSeparatorStyle);
        cell->m_code = code;
        cell->m_descr = descr;
        cell->m_batch = batch;
        cell->m_expiry = expiry;
        cell->m_expiryTitle = title;
        return {cell};
    }
};

namespace {
const bool kItemSearchTableViewCellNibRegistered = (ItemSearchTableViewCell::registerNib(), true);
[[maybe_unused]] const ns::Class& kItemSearchTableViewCellClassRegistered = ItemSearchTableViewCell::staticClass();
}  // namespace

void ItemSearchTableViewCell::registerNib() {
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &ItemSearchTableViewCellNib::build);
        return true;
    }();
    (void)registered;
    (void)kItemSearchTableViewCellNibRegistered;
}

std::shared_ptr<Item> ItemSearchTableViewCell::item() const { return modelObject().objectAs<Item>(); }

void ItemSearchTableViewCell::updateUI() {
    const std::shared_ptr<Item> shown = item();
    auto code = itemCodeDataLabel();
    auto descr = itemDescriptionDataLabel();
    auto batch = itemBatchNumberLabel();
    auto expiry = itemBatchExpiredDateLabel();
    auto title = itemBatchExpiredTitleLabel();
    if (code) {
        code->setText(shown ? textOf(shown->code()) : std::string());
        std::shared_ptr<Itemtype> type = shown ? shown->itemtypeModel() : nullptr;
        const std::string rgb = type ? textOf(type->rgb()) : std::string();
        ui::ColorPtr colour = rgb.empty() ? nullptr : UIColorSkin::colorFromRGBString(rgb);
        if (colour)
            code->setTextColor(colour);
        else
            UIViewTheme::applyThemeTextColor(code, kCodeTextColorIndex);
    }
    if (descr) descr->setText(shown ? textOf(shown->descr()) : std::string());
    if (batch) batch->setText(shown ? textOf(shown->itemBatchNumber()) : std::string());
    const ns::Value date = shown ? shown->itemBatchExpiredDate() : ns::Value();
    const bool hasExpiry = date.isDate();
    if (expiry)
        expiry->setText(hasExpiry ? GlobalFormatters::displayDateFormatter()->stringFromDate(date.dateValue())
                                  : std::string());
    if (title) title->applyTranslationKey(hasExpiry ? kExpiredTitleKey : "");
}

void ItemSearchTableViewCell::applySkin() {
    ModelSearchTableViewCell::applySkin();
    // A chosen row's mark is the selected background beneath the content: the content is see-through (the row's
    // own colour is the cell's), or it would hide the mark.
    if (const auto& content = contentView()) UIViewTheme::applyThemeBackgroundColorName(content, kClearColorName);
    if (auto l = itemCodeDataLabel()) UIViewTheme::applyThemeFontStyle(l, kCodeFontStyle, kCodeFontSize);
    if (auto l = itemDescriptionDataLabel()) UIViewTheme::applyThemeFontStyle(l, kDescrFontStyle, kDescrFontSize);
    if (auto l = itemBatchNumberLabel()) UIViewTheme::applyThemeFontStyle(l, kBatchFontStyle, kBatchFontSize);
    if (auto l = itemBatchExpiredDateLabel()) UIViewTheme::applyThemeFontStyle(l, kBatchFontStyle, kBatchFontSize);
    if (auto l = itemBatchExpiredTitleLabel()) UIViewTheme::applyThemeFontStyle(l, kTitleFontStyle, kTitleFontSize);
}

const ns::Class& ItemSearchTableViewCell::staticClass() {
    static const ns::Class cls("ItemSearchTableViewCell", &ModelSearchTableViewCell::staticClass(),
                               [] { return ui::View::create<ItemSearchTableViewCell>(); });
    return cls;
}
const ns::Class& ItemSearchTableViewCell::objectClass() const { return staticClass(); }
