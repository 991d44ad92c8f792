#include "loyalty/UserTransactionsTableViewCell.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Categories/NSStringTranslationAdditions.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "Menu/ActionMenuButton.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "loyalty/UserTransactionsObject.h"
#include "records/AppImageGroups.h"
#include "ui/Nib.h"

namespace {

constexpr double kRowMargin = 10;
constexpr double kSpacing = 8;
constexpr double kTimeWidth = 60;
constexpr double kUserWidth = 170;
constexpr double kSalesSide = 22;
constexpr double kActionButtonSide = 44;
// The disabled overlay ends this far before the action button, which stays usable.
constexpr double kOverlayTrailing = 3;
constexpr double kPhoneInsetX = 8;
constexpr double kPhoneInsetY = 3;
constexpr double kPhoneTimeWidth = 44;
constexpr double kPhoneCanceledWidth = 80;
constexpr double kPhoneUserWidth = 50;
constexpr double kPhoneMinimumScale = 0.6;
constexpr double kTabletMinimumScale = 0.75;

// Looks of the skin.
constexpr std::int64_t kDefaultTextColorIndex = 0;
constexpr std::int64_t kHeaderTextColorIndex = 0;
constexpr std::int64_t kDateFontStyle = 4;
constexpr std::int64_t kDateFontSize = 3;
constexpr std::int64_t kPhoneTitleFontStyle = 2;
constexpr std::int64_t kPhoneTitleFontSize = 3;
constexpr std::int64_t kPhoneValueFontStyle = 2;
constexpr std::int64_t kPhoneValueFontSize = 2;
constexpr std::int64_t kPhoneButtonLayerTheme = 12;
constexpr std::int64_t kPhoneContainerLayerTheme = 31;
constexpr std::int64_t kPhoneShadowLayerTheme = 20;
constexpr std::int64_t kTempSourceType = UserTransactionsObject::kSourceTempDocument;

bool isOn(const ns::Value& value) { return value.isNumber() && value.integerValue() != 0; }

std::shared_ptr<ZOVLabel> makeSingleLineLabel(const std::shared_ptr<ui::View>& parent) {
    auto label = ui::View::create<ZOVLabel>();
    label->setNumberOfLines(1);
    parent->addSubview(label);
    return label;
}

std::string titled(const char* key) {
    return NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(key) + ":";
}

}  // namespace

// The row's views; their frames are set in layoutSubviews (a cell is a layout boundary). A phone row is a card
// (container over its shadow) with captioned values on two lines; a tablet row is one line of columns.
struct UserTransactionsTableViewCellNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        const bool phone = GlobalMethods::isIphoneDevice();
        auto cell = ui::View::create<UserTransactionsTableViewCell>(
            ui::Rect(0, 0, phone ? 375 : 1024, UserTransactionsTableViewCell::kRowHeight));
        cell->m_phoneLayout = phone;
        auto content = cell->contentView();
        auto main = ui::View::create<ZOVView>();
        content->addSubview(main);
        cell->m_mainView = main;
        std::shared_ptr<ui::View> holder = main;
        if (phone) {
            auto shadow = ui::View::create<ZOVView>();
            main->addSubview(shadow);
            cell->m_shadowView = shadow;
            auto container = ui::View::create<ZOVView>();
            main->addSubview(container);
            cell->m_containerView = container;
            holder = container;
            cell->m_typeTitleLabel = makeSingleLineLabel(container);
            cell->m_iUserTitleLabel = makeSingleLineLabel(container);
            cell->m_customerTitleLabel = makeSingleLineLabel(container);
        }
        cell->m_curdateLabel = makeSingleLineLabel(holder);
        cell->m_typeLabel = makeSingleLineLabel(holder);
        cell->m_customerLabel = makeSingleLineLabel(holder);
        cell->m_iuserDescrLabel = makeSingleLineLabel(holder);
        auto canceled = makeSingleLineLabel(holder);
        canceled->setTextAlignment(ui::TextAlignment::Center);
        cell->m_canceledLabel = canceled;
        auto sales = ui::View::create<ZOVImageView>();
        holder->addSubview(sales);
        cell->m_salesImageView = sales;
        auto button = ui::View::create<ActionMenuButton>(ui::Rect(0, 0, kActionButtonSide, kActionButtonSide));
        holder->addSubview(button);
        cell->m_actionButton = button;
        return {cell};
    }
};

namespace {
const bool kUserTransactionsTableViewCellNibRegistered = (UserTransactionsTableViewCell::registerNib(), true);
}  // namespace

void UserTransactionsTableViewCell::registerNib() {
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &UserTransactionsTableViewCellNib::build);
        (void)staticClass();
        return true;
    }();
    (void)registered;
    (void)kUserTransactionsTableViewCellNibRegistered;
}

const ns::Class& UserTransactionsTableViewCell::staticClass() {
    static const ns::Class cls("UserTransactionsTableViewCell", &ZOVTableViewCell::staticClass(), [] {
        return ZOVTableViewCell::newFromXibName<UserTransactionsTableViewCell>(kNibName);
    });
    return cls;
}
const ns::Class& UserTransactionsTableViewCell::objectClass() const { return staticClass(); }

// ---- Content ----

void UserTransactionsTableViewCell::setTranObject(const std::shared_ptr<UserTransactionsObject>& entry) {
    if (!entry) return;
    m_tranObject = entry;
    const ns::Value& curdate = entry->curdate();
    if (auto label = curdateLabel())
        label->setText(curdate.isDate() ? GlobalFormatters::displayTimeFormatter()->stringFromDate(curdate.dateValue())
                                        : std::string());
    if (auto label = typeLabel()) {
        const auto key = entry->type_descr();
        if (key)
            label->applyTranslationKey(*key);
        else
            label->setText(std::string());
    }
    auto text = [](const ns::Value& value) { return value.isString() ? value.stringValue() : std::string(); };
    if (auto label = customerLabel()) label->setText(text(entry->descr()));
    if (auto label = iuserDescrLabel()) label->setText(text(entry->iuser_descr()));

    const bool canceled = isOn(entry->canceled());
    if (auto label = canceledLabel()) label->setAlpha(canceled ? 1 : 0);
    if (auto button = actionButton()) button->setAlpha(entry->actionEnabled() ? 1 : 0);
    enableCell(!canceled);
    buildMenu(*entry, canceled);

    // An unfinished document's tablet row gives its customer text two lines; every other entry gets back the
    // usual widths and one line (a reused row may come from an unfinished document).
    const bool temporary = entry->sourcetype().isNumber() && entry->sourcetype().integerValue() == kTempSourceType;
    const bool tempWidths = temporary && !canceled && !m_phoneLayout;
    m_typeWidth = tempWidths ? kTempTypeWidth : kTypeWidth;
    m_canceledWidth = tempWidths ? 0 : kCanceledWidth;
    if (auto label = customerLabel()) label->setNumberOfLines(tempWidths ? 2 : 1);

    if (auto image = salesImageView()) image->setAlpha(isOn(entry->salesMap()) ? 1 : 0);
    if (auto button = actionButton()) button->setUserInfoObject(entry);
    setNeedsLayout();
}

void UserTransactionsTableViewCell::buildMenu(const UserTransactionsObject& entry, bool canceled) {
    auto button = actionButton();
    if (!button) return;
    // Made afresh: a reused row must not keep the previous entry's choices.
    button->setActionPickerMutableArray({});
    const bool document =
        entry.groupid().isNumber() && entry.groupid().integerValue() == UserTransactionsObject::kGroupDocuments;
    const bool temporary = entry.sourcetype().isNumber() && entry.sourcetype().integerValue() == kTempSourceType;
    if (document && !temporary) {
        button->replaceActionMenuCode(ActionMenuButton::kActionEdit, ActionMenuButton::kActionView);
        // A cancelled document can still be viewed: the row takes touches again.
        setUserInteractionEnabled(true);
    } else {
        button->replaceActionMenuCode(ActionMenuButton::kActionView, ActionMenuButton::kActionEdit);
    }
    if (canceled)
        button->removeActionMenuCode(ActionMenuButton::kActionCancel);
    else if (temporary)
        button->replaceActionMenuCode(ActionMenuButton::kActionCancel, ActionMenuButton::kActionDelete);
    else
        button->replaceActionMenuCode(ActionMenuButton::kActionDelete, ActionMenuButton::kActionCancel);
}

void UserTransactionsTableViewCell::setHideUserLabel(bool hide) {
    m_hideUserLabel = hide;
    if (auto label = iuserDescrLabel()) label->setAlpha(hide ? 0 : 1);
    if (auto title = iUserTitleLabel()) title->setAlpha(hide ? 0 : 1);
    setNeedsLayout();
}

void UserTransactionsTableViewCell::setZovViewController(const std::shared_ptr<ZOVViewController>& screen) {
    m_zovViewController = screen;
    if (auto button = actionButton()) button->setZovViewController(screen);
}

void UserTransactionsTableViewCell::loadAsHeaderView() {
    m_isHeader = true;
    const std::vector<std::pair<std::shared_ptr<ZOVLabel>, const char*>> captions{{curdateLabel(), "labelDate"},
                                                                                  {typeLabel(), "labelType"},
                                                                                  {customerLabel(), "customer"},
                                                                                  {iuserDescrLabel(), "labelIuser"}};
    for (const auto& [label, key] : captions)
        if (label) label->applyTranslationKey(key);
    for (const auto& title : {typeTitleLabel(), iUserTitleLabel(), customerTitleLabel()})
        if (title) title->setAlpha(0);
    if (auto label = canceledLabel()) label->setAlpha(0);
    if (auto button = actionButton()) button->setAlpha(0);
    if (auto image = salesImageView()) image->setAlpha(0);
    applySkin();
    setNeedsLayout();
}

void UserTransactionsTableViewCell::enableCell(bool enable) {
    ZOVTableViewCell::enableCell(enable);
    if (enable || !m_phoneLayout) return;
    if (auto container = containerView())
        if (auto label = canceledLabel()) container->bringSubviewToFront(label.get());
}

// ---- Look ----

void UserTransactionsTableViewCell::applyLanguage() {
    ZOVTableViewCell::applyLanguage();
    if (m_isHeader) return;
    if (auto label = canceledLabel()) label->applyTranslationKey("labelCanceled");
    // The disabled overlay covers the entry's texts, never its action button.
    auto overlay = disableImageView();
    std::shared_ptr<ui::View> host = m_phoneLayout ? std::static_pointer_cast<ui::View>(containerView())
                                                   : std::static_pointer_cast<ui::View>(mainView());
    if (overlay && host && overlay->superview() != host) {
        overlay->removeFromSuperview();
        host->addSubview(overlay);
    }
    if (m_phoneLayout) {
        if (auto title = typeTitleLabel()) title->setText(titled("labelType"));
        if (auto title = iUserTitleLabel()) title->setText(titled("labelIuser"));
        if (auto title = customerTitleLabel()) title->setText(titled("customer"));
        if (overlay) UIViewTheme::applyThemeBackgroundColorName(overlay, "transactionDisableBackgroundColor");
    }
    setNeedsLayout();
}

void UserTransactionsTableViewCell::applySkin() {
    ZOVTableViewCell::applySkin();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    auto main = mainView();
    std::vector<ui::ViewPtr> values;
    for (const auto& label : {curdateLabel(), typeLabel(), customerLabel(), iuserDescrLabel(), canceledLabel()})
        if (label) values.push_back(label);
    if (m_isHeader) {
        UIViewTheme::applyThemeTextColorOnViews(kHeaderTextColorIndex, values);
        UIViewTheme::applyThemeFontNameOnViews("labelTableViewHeader", values);
        for (const auto& label : values) label->setBackgroundColor(ui::Color::clearColor());
        std::vector<ui::ViewPtr> backs{contentView(), std::static_pointer_cast<ui::View>(shared_from_this())};
        if (main) backs.push_back(main);
        UIViewTheme::applyThemeBackgroundColorNameOnViews("tableHeaderListBackgroundColor", backs);
        if (auto container = containerView()) container->setBackgroundColor(nullptr);
        if (auto shadow = m_shadowView.lock()) shadow->setAlpha(0);
        return;
    }
    // Text colour theme 4 is the inverted one, for coloured rows; these rows are light (or dark with the skin), so
    // their texts take the default colour.
    UIViewTheme::applyThemeTextColorOnViews(kDefaultTextColorIndex, values);
    if (auto label = curdateLabel()) {
        UIViewTheme::applyThemeFontStyle(label, kDateFontStyle, kDateFontSize);
        UIViewTheme::applyThemeTextColorName(
            label, m_phoneLayout ? "transactionSummaryTitleColor" : "userAgendaSelectedTextColor");
    }
    if (auto label = canceledLabel()) UIViewTheme::applyThemeFontStyle(label, kDateFontStyle, kDateFontSize);
    if (auto button = actionButton()) {
        button->applyTheme(ActionMenuButton::kThemeListIcon, nullptr);
        button->applyThemeTintColorName("storeTransactionsListCellButtonColor", kColorCategoryBack);
        if (m_phoneLayout) {
            UIViewTheme::applyLayerThemeWithColorThemeName(button, kPhoneButtonLayerTheme,
                                                           "storeTransactionsListCellDivider");
            button->setDrawImageRect(false);
        }
    }
    if (auto image = salesImageView())
        image->applyThemeBackgroundImageNameUsingRenderingModeTintColorName(
            "saleImage", AppImageGroups::kCustomer, 0, "userTransactionSalesImageBackgroundColor", kColorCategoryBack);
    if (m_phoneLayout) {
        if (auto container = containerView()) {
            UIViewTheme::applyLayerTheme(container, kPhoneContainerLayerTheme);
            UIViewTheme::applyThemeBackgroundColorName(container, "storeTransactionsListCellBackgroundColor");
        }
        if (auto shadow = m_shadowView.lock()) {
            UIViewTheme::applyLayerTheme(shadow, kPhoneShadowLayerTheme);
            UIViewTheme::applyLayerTheme(shadow, kPhoneContainerLayerTheme);
            UIViewTheme::applyThemeBackgroundColorName(shadow, "storeTransactionsListCellBackgroundColor");
        }
        std::vector<ui::ViewPtr> titles;
        for (const auto& title : {typeTitleLabel(), iUserTitleLabel(), customerTitleLabel()})
            if (title) titles.push_back(title);
        UIViewTheme::applyThemeTextColorNameOnViews("storeTransactionsListLabelText", titles);
        UIViewTheme::applyThemeFontStyleOnViews(kPhoneTitleFontStyle, kPhoneTitleFontSize, titles);
        std::vector<ui::ViewPtr> texts;
        for (const auto& label : {typeLabel(), iuserDescrLabel(), customerLabel()})
            if (label) texts.push_back(label);
        texts.push_back(canceledLabel());
        UIViewTheme::applyThemeTextColorNameOnViews("storeTransactionsListValueText", texts);
        UIViewTheme::applyThemeFontStyleOnViews(kPhoneValueFontStyle, kPhoneValueFontSize, texts);
        // A long name or kind shrinks a little rather than lose its end in the narrow card.
        for (const auto& label : {typeLabel(), customerLabel(), iuserDescrLabel()})
            if (label) {
                label->setAdjustsFontSizeToFitWidth(true);
                label->setMinimumScaleFactor(kPhoneMinimumScale);
            }
        if (main) main->setBackgroundColor(nullptr);
    } else if (main) {
        // A long kind or name shrinks a little rather than lose its end.
        for (const auto& label : {typeLabel(), customerLabel(), iuserDescrLabel()})
            if (label) {
                label->setAdjustsFontSizeToFitWidth(true);
                label->setMinimumScaleFactor(kTabletMinimumScale);
            }
        UIViewTheme::applyThemeFontName(main, "labelTableViewData");
        UIViewTheme::applyThemeBackgroundColorName(main, "defaultListCellBackgroundColor");
        std::vector<ui::ViewPtr> texts;
        for (const auto& label : {typeLabel(), customerLabel(), iuserDescrLabel()})
            if (label) texts.push_back(label);
        UIViewTheme::applyThemeFontNameOnViews("labelTableViewData", texts);
    }
}

void UserTransactionsTableViewCell::layoutSubviews() {
    ZOVTableViewCell::layoutSubviews();
    auto content = contentView();
    auto main = mainView();
    if (!content || !main) return;
    const ui::Rect bounds = content->bounds();
    main->setFrame(bounds);
    const bool phone = m_phoneLayout && !m_isHeader;
    ui::Rect area(0, 0, bounds.size.width, bounds.size.height);
    if (phone) {
        area = ui::Rect(kPhoneInsetX, kPhoneInsetY, std::max(0.0, bounds.size.width - 2 * kPhoneInsetX),
                        std::max(0.0, bounds.size.height - 2 * kPhoneInsetY));
        if (auto shadow = m_shadowView.lock()) shadow->setFrame(area);
        if (auto container = containerView()) container->setFrame(area);
        area = ui::Rect(0, 0, area.size.width, area.size.height);
    } else if (auto container = containerView()) {
        container->setFrame(area);  // the phone header: one line of captions
        if (auto shadow = m_shadowView.lock()) shadow->setFrame(area);
    }
    const double width = area.size.width;
    const double height = area.size.height;
    const double buttonX = width - kActionButtonSide - 4;
    if (auto button = actionButton())
        button->setFrame(ui::Rect(buttonX, (height - kActionButtonSide) / 2, kActionButtonSide, kActionButtonSide));
    const double salesX = buttonX - kSpacing - kSalesSide;
    if (auto image = salesImageView())
        image->setFrame(ui::Rect(salesX, (height - kSalesSide) / 2, kSalesSide, kSalesSide));
    if (auto overlay = disableImageView(); overlay && overlay->superview() && overlay->superview() != content)
        overlay->setFrame(ui::Rect(0, 0, std::max(0.0, buttonX - kOverlayTrailing), height));

    if (phone) {
        // Two lines: the time and the kind; the customer and the user below, where a cancelled entry shows its
        // mark in place of the user (the card is too narrow for both). Captions take the width their text needs.
        const double line = height / 2;
        const double right = salesX - kSpacing;
        auto captionWidth = [](const std::shared_ptr<ZOVLabel>& title) {
            return title ? std::ceil(title->intrinsicContentSize().width) : 0.0;
        };
        const bool cancelled = canceledLabel() && canceledLabel()->alpha() > 0;
        if (auto label = curdateLabel()) label->setFrame(ui::Rect(kRowMargin, 0, kPhoneTimeWidth, line));
        double x = kRowMargin + kPhoneTimeWidth + kSpacing;
        const double typeCaption = captionWidth(typeTitleLabel());
        if (auto title = typeTitleLabel()) title->setFrame(ui::Rect(x, 0, typeCaption, line));
        x += typeCaption + 4;
        if (auto label = typeLabel()) label->setFrame(ui::Rect(x, 0, std::max(0.0, right - x), line));

        const bool showUser = !m_hideUserLabel && !cancelled;
        if (auto title = iUserTitleLabel()) title->setHidden(!showUser);
        if (auto label = iuserDescrLabel()) label->setHidden(!showUser);
        x = kRowMargin;
        const double customerCaption = captionWidth(customerTitleLabel());
        const double userCaption = showUser ? captionWidth(iUserTitleLabel()) : 0;
        const double tail = cancelled ? kPhoneCanceledWidth : (showUser ? userCaption + 4 + kPhoneUserWidth : 0);
        if (auto title = customerTitleLabel()) title->setFrame(ui::Rect(x, line, customerCaption, line));
        x += customerCaption + 4;
        const double customerEnd = right - tail - (tail > 0 ? kSpacing : 0);
        if (auto label = customerLabel()) label->setFrame(ui::Rect(x, line, std::max(0.0, customerEnd - x), line));
        if (auto label = canceledLabel())
            label->setFrame(ui::Rect(right - kPhoneCanceledWidth, line, kPhoneCanceledWidth, line));
        x = customerEnd + kSpacing;
        if (auto title = iUserTitleLabel()) title->setFrame(ui::Rect(x, line, userCaption, line));
        x += userCaption + 4;
        if (auto label = iuserDescrLabel()) label->setFrame(ui::Rect(x, line, std::max(0.0, right - x), line));
        return;
    }

    // One line of columns; the customer takes what is left (and the user's place when that is hidden).
    double x = kRowMargin;
    const double trailing = salesX - kSpacing;
    const double canceledWidth = m_isHeader ? kCanceledWidth : m_canceledWidth;
    const double typeWidth = m_isHeader ? kTypeWidth : m_typeWidth;
    const double userWidth = m_hideUserLabel ? 0 : kUserWidth;
    const double customerWidth =
        std::max(0.0, trailing - x - kTimeWidth - typeWidth - userWidth - canceledWidth - 4 * kSpacing);
    auto place = [&](const std::shared_ptr<ui::View>& view, double w) {
        if (view) view->setFrame(ui::Rect(x, 0, w, height));
        x += w + kSpacing;
    };
    place(curdateLabel(), kTimeWidth);
    place(typeLabel(), typeWidth);
    place(customerLabel(), customerWidth);
    place(iuserDescrLabel(), userWidth);
    place(canceledLabel(), canceledWidth);
}
