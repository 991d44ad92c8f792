/*
 * Builds a detail row in code and fills it from one picker entry: a tinted icon, a translated
 * caption and a text value. The nib builder creates the views and leaves the cell with weak
 * references to them, so the code that fills or styles the row locks them first. The entry is kept
 * because a skin change loads it again, which renews the icon's tint.
 */
#include "agenda/activity/CustomerActivityDetailDataRTTableViewCell.h"

#include <vector>

#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {
constexpr double kDetailRowMargin = 20;
constexpr double kDetailIconSide = 24;
constexpr double kDetailIconGap = 14;
constexpr const char* kDetailCaptionColor = "transactionSummaryTitleColor";
constexpr const char* kDetailIconTint = "tintDefaultColor";
}  // namespace

// The icon at the left, the caption over the value beside it.
struct CustomerActivityDetailDataRTTableViewCellNib {
    // The returned vector hands the cell to the caller. The cell keeps only weak references to the
    // three views, so once the locals here are gone it is their place under the content view that
    // keeps them alive.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<CustomerActivityDetailDataRTTableViewCell>(
            ui::Rect(0, 0, 700, CustomerActivityDetailDataRTTableViewCell::kHeight));
        const std::shared_ptr<ui::View> content = cell->contentView();
        auto icon = ui::View::create<ZOVImageView>();
        auto title = ui::View::create<ZOVLabel>();
        auto data = ui::View::create<ZOVLabel>();
        for (const std::shared_ptr<ui::View>& v : std::vector<std::shared_ptr<ui::View>>{icon, title, data}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            content->addSubview(v);
        }
        // Zero means no line limit, so a long value wraps and grows downwards.
        data->setNumberOfLines(0);
        // Caption and value start at 20 + 24 + 14 = 58 from the left edge; in the initial 700 wide
        // frame the value is 700 - 58 - 20 = 622 wide. The bottom constraint is an inequality: a
        // short value leaves spare room below it, while a long one needs a taller row.
        ui::LayoutConstraint::activateConstraints({
            icon->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kDetailRowMargin),
            icon->topAnchor().constraintEqualToAnchor(content->topAnchor(), 20),
            icon->widthAnchor().constraintEqualToConstant(kDetailIconSide),
            icon->heightAnchor().constraintEqualToConstant(kDetailIconSide),
            title->leadingAnchor().constraintEqualToAnchor(icon->trailingAnchor(), kDetailIconGap),
            title->topAnchor().constraintEqualToAnchor(content->topAnchor(), 10),
            content->trailingAnchor().constraintGreaterThanOrEqualToAnchor(title->trailingAnchor(), kDetailRowMargin),
            data->leadingAnchor().constraintEqualToAnchor(title->leadingAnchor()),
            data->topAnchor().constraintEqualToAnchor(title->bottomAnchor(), 4),
            content->trailingAnchor().constraintEqualToAnchor(data->trailingAnchor(), kDetailRowMargin),
            content->bottomAnchor().constraintGreaterThanOrEqualToAnchor(data->bottomAnchor(), 10),
        });
        cell->m_icon = icon;
        cell->m_title = title;
        cell->m_data = data;
        return {cell};
    }
};

namespace {
const bool kCustomerActivityDetailDataRTTableViewCellNibRegistered =
    (CustomerActivityDetailDataRTTableViewCell::registerNib(), true);
[[maybe_unused]] const ns::Class& kCustomerActivityDetailDataRTTableViewCellRegistered =
    CustomerActivityDetailDataRTTableViewCell::staticClass();
}  // namespace

void CustomerActivityDetailDataRTTableViewCell::registerNib() {
    // The local static makes the registration run once, however often the start-up constant below
    // and the class factory call this.
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &CustomerActivityDetailDataRTTableViewCellNib::build);
        return true;
    }();
    (void)registered;
    (void)kCustomerActivityDetailDataRTTableViewCellNibRegistered;
}

void CustomerActivityDetailDataRTTableViewCell::applySkin() {
    ZOVTableViewCell::applySkin();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    UIViewTheme::applyThemeFontStyle(titleLabel(), kFontStyleRegular, kFontSizeSmall);
    UIViewTheme::applyThemeTextColorName(titleLabel(), kDetailCaptionColor);
    UIViewTheme::applyThemeFontStyle(dataLabel(), kFontStyleRegular, kFontSizeMedium);
    // The icon's tint is applied while the entry is loaded, so a new skin has to load the entry
    // again. An empty row has nothing to renew.
    if (m_entry) setModelObject(m_entry);
}

void CustomerActivityDetailDataRTTableViewCell::setModelObject(const ModelDataPickerObject::Ptr& entry) {
    m_entry = entry;
    auto title = titleLabel();
    auto data = dataLabel();
    auto icon = iconImageView();
    // A null entry blanks all three views, so a reused row shows nothing of its former entry.
    if (!entry) {
        if (title) title->applyTranslationKey("");
        if (data) data->setText("");
        if (icon) icon->setImage(nullptr);
        return;
    }
    if (title) title->applyTranslationKey(entry->translationKey());
    if (data) {
        const ns::Value& value = entry->object();
        // Only a string is shown; a value of another type, such as a number or a date, gives an
        // empty text.
        data->setText(value.isString() ? value.stringValue() : std::string());
    }
    // An image needs both its group and its name. The group is tested first because it is
    // dereferenced in the call.
    if (icon && entry->imageBundlePath() && !entry->imageName().empty())
        icon->applyThemeBackgroundImageNameUsingRenderingModeTintColorName(
            entry->imageName(), *entry->imageBundlePath(), 0, kDetailIconTint, kColorCategoryBack);
}

const ns::Class& CustomerActivityDetailDataRTTableViewCell::staticClass() {
    // The factory registers the nib itself before loading it, so it does not depend on the
    // start-up constants having run.
    static const ns::Class cls("CustomerActivityDetailDataRTTableViewCell", &ZOVTableViewCell::staticClass(), [] {
        CustomerActivityDetailDataRTTableViewCell::registerNib();
        return ZOVTableViewCell::newFromXibName<CustomerActivityDetailDataRTTableViewCell>(kNibName);
    });
    return cls;
}
const ns::Class& CustomerActivityDetailDataRTTableViewCell::objectClass() const { return staticClass(); }
