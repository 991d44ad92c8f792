#include "loyalty/UserTransactionsTableViewCell.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Categories/NSStringTranslationAdditions.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "Menu/ActionMenuButton.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "loyalty/UserTransactionsObject.h"
#include "records/AppImageGroups.h"
#include "ui/Font.h"
#include "ui/Nib.h"
#include "ui/TextLayout.h"

namespace {

constexpr double kRowMargin = 10;
constexpr double kSpacing = 8;
constexpr double kUserWidth = 170;
constexpr double kSalesSide = 22;
constexpr double kActionButtonSide = 44;
// The disabled overlay ends this far before the action button, which stays usable.
constexpr double kOverlayTrailing = 3;
constexpr double kPhoneInsetX = 8;
constexpr double kPhoneInsetY = 3;
constexpr double kPhoneTimeWidth = 44;
constexpr double kPhoneCanceledWidth = 80;
constexpr double kTabletMinimumScale = 0.75;
// The smallest text a row draws: its captions and values shrink to fit a narrow card, never below this.
constexpr double kSmallestTextSize = 9;
// Between a caption and its value, and between one captioned value and the next.
constexpr double kCaptionGap = 4;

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

// The label shrinks its text to its width, down to the smallest text size.
void shrinkToFit(const std::shared_ptr<ZOVLabel>& label) {
    if (!label) return;
    label->setAdjustsFontSizeToFitWidth(true);
    const ui::FontPtr& font = label->font();
    const double size = font ? font->pointSize() : kSmallestTextSize;
    label->setMinimumScaleFactor(size > kSmallestTextSize ? kSmallestTextSize / size : 1.0);
}

// Widths for labels laid side by side in `available` points (gaps apart): each its natural width when they all fit;
// otherwise each shrinks toward its smallest width (its text at the smallest size) in proportion, so that the line
// fits; when even that is too wide, the labels keep their smallest widths and the last one takes what is left. A
// null label takes no room.
std::vector<double> fitLine(const std::vector<std::shared_ptr<ZOVLabel>>& labels, double available) {
    std::vector<double> natural;
    std::vector<double> smallest;
    double gaps = 0;
    for (const auto& label : labels) {
        const bool shown = label && !label->isHidden() && !label->text().empty();
        const double width = shown ? std::ceil(label->intrinsicContentSize().width) : 0;
        const double scale = shown ? std::max(label->minimumScaleFactor(), 0.0) : 0;
        natural.push_back(width);
        smallest.push_back(scale > 0 ? std::ceil(width * scale) : width);
        if (shown) gaps += kCaptionGap;
    }
    if (gaps > 0) gaps -= kCaptionGap;
    double naturalSum = 0;
    double smallestSum = 0;
    for (std::size_t i = 0; i < natural.size(); ++i) {
        naturalSum += natural[i];
        smallestSum += smallest[i];
    }
    const double room = std::max(0.0, available - gaps);
    std::vector<double> widths(natural.size());
    if (naturalSum <= room) return natural;
    if (smallestSum < room && naturalSum > smallestSum) {
        const double t = (room - smallestSum) / (naturalSum - smallestSum);
        for (std::size_t i = 0; i < natural.size(); ++i)
            widths[i] = std::floor(smallest[i] + (natural[i] - smallest[i]) * t);
        return widths;
    }
    widths = smallest;
    if (!widths.empty()) widths.back() = std::max(0.0, room - (smallestSum - smallest.back()));
    return widths;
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
        // A long name, kind or (in some languages) caption shrinks rather than lose its end in the narrow card.
        for (const auto& label : {typeLabel(), customerLabel(), iuserDescrLabel(), typeTitleLabel(),
                                  customerTitleLabel(), iUserTitleLabel()})
            shrinkToFit(label);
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
        // mark in place of the user (the card is too narrow for both). Each line's captions and values take the
        // width their text needs, and shrink together when the line is too narrow for them (a long name, Greek
        // captions).
        const double line = height / 2;
        const bool salesShown = salesImageView() && salesImageView()->alpha() > 0;
        const bool buttonShown = actionButton() && actionButton()->alpha() > 0;
        const double right = salesShown ? salesX - kSpacing : buttonShown ? buttonX - kSpacing : width - kRowMargin;
        const bool cancelled = canceledLabel() && canceledLabel()->alpha() > 0;
        if (auto label = curdateLabel()) label->setFrame(ui::Rect(kRowMargin, 0, kPhoneTimeWidth, line));
        const double typeX = kRowMargin + kPhoneTimeWidth + kSpacing;
        placeLine({typeTitleLabel(), typeLabel()}, typeX, 0, right - typeX, line);

        const bool showUser = !m_hideUserLabel && !cancelled;
        if (auto title = iUserTitleLabel()) title->setHidden(!showUser);
        if (auto label = iuserDescrLabel()) label->setHidden(!showUser);
        const double end = cancelled ? right - kPhoneCanceledWidth - kSpacing : right;
        if (auto label = canceledLabel())
            label->setFrame(ui::Rect(right - kPhoneCanceledWidth, line, kPhoneCanceledWidth, line));
        if (showUser)
            placeLine({customerTitleLabel(), customerLabel(), iUserTitleLabel(), iuserDescrLabel()}, kRowMargin, line,
                      end - kRowMargin, line, 1);
        else
            placeLine({customerTitleLabel(), customerLabel()}, kRowMargin, line, end - kRowMargin, line);
        return;
    }

    // One line of columns; the customer takes what is left (and the user's place when that is hidden).
    double x = kRowMargin;
    const double trailing = salesX - kSpacing;
    const double dateWidth = dateColumnWidth();
    const double canceledWidth = m_isHeader ? kCanceledWidth : m_canceledWidth;
    const double typeWidth = m_isHeader ? kTypeWidth : m_typeWidth;
    const double userWidth = m_hideUserLabel ? 0 : kUserWidth;
    const double customerWidth =
        std::max(0.0, trailing - x - dateWidth - typeWidth - userWidth - canceledWidth - 4 * kSpacing);
    auto place = [&](const std::shared_ptr<ui::View>& view, double w) {
        if (view) view->setFrame(ui::Rect(x, 0, w, height));
        x += w + kSpacing;
    };
    place(curdateLabel(), dateWidth);
    place(typeLabel(), typeWidth);
    place(customerLabel(), customerWidth);
    place(iuserDescrLabel(), userWidth);
    place(canceledLabel(), canceledWidth);
}

// The time column of a tablet row and of the header above it: wide enough for the time and for the header's
// caption in the current language, so that the columns of the rows and the header stay aligned.
double UserTransactionsTableViewCell::dateColumnWidth() {
    const std::string caption = NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("labelDate");
    const ui::FontPtr font = UIFontSkin::fontThemeName(kHeaderFontName);
    const double captionWidth = font ? std::ceil(ui::sizeWithFont(caption, font).width) : 0;
    return std::max(kTimeWidth, captionWidth);
}

// Lays the labels side by side on one line from x, each as wide as fitLine gives it; the label at `growing` (the
// last one by default) also takes the room the line leaves over.
void UserTransactionsTableViewCell::placeLine(const std::vector<std::shared_ptr<ZOVLabel>>& labels, double x, double y,
                                              double available, double height, std::size_t growing) {
    const std::vector<double> widths = fitLine(labels, available);
    double used = 0;
    std::size_t shown = 0;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        used += widths[i];
        if (widths[i] > 0) ++shown;
    }
    if (shown > 1) used += kCaptionGap * static_cast<double>(shown - 1);
    const double spare = std::max(0.0, available - used);
    if (growing >= labels.size()) growing = labels.size() - 1;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const double w = widths[i] + (i == growing ? spare : 0);
        if (labels[i]) labels[i]->setFrame(ui::Rect(x, y, w, height));
        if (w > 0) x += w + kCaptionGap;
    }
}
