#include "customers/profile/CustomerProfileHeaderReusableView.h"

#include <numbers>

#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/AttributedString.h"
#include "ns/Strings.h"
#include "ui/GestureRecognizer.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {
constexpr const char* kOpenTextColor = "editHeaderTextColor";
constexpr const char* kClosedTextColor = "segmentButtonUnSelectedTextColor";
constexpr const char* kOpenBackgroundColor = "editHeaderEnabledBackgroundColor";
constexpr const char* kClosedBackgroundColor = "editBackgroundColor";
constexpr const char* kHeaderArrowImage = "doubleArrowDownListButton";
constexpr const char* kAddImage = "addButton";
constexpr const char* kEditImage = "editButton";
// The title: font style 4, size 3; the header's band: layer theme 11 with colour theme 8.
constexpr std::int64_t kTitleFontStyle = 4;
constexpr std::int64_t kTitleFontSize = 3;
constexpr std::int64_t kMainViewLayerTheme = 11;
constexpr std::int64_t kMainViewLayerColorTheme = 8;
// Arrangement: the band inset by 1 point at the bottom (the line between headers), the title 20 points in, the arrow
// and the button at the trailing end.
constexpr double kHeaderMargin = 20.0;
constexpr double kHeaderArrowSize = 16.0;
constexpr double kHeaderButtonSize = 40.0;
constexpr double kBandBottomInset = 1.0;
}  // namespace

// ---- The nib: a band filling the header, the title at its leading edge, the button and the arrow at its end. ----

struct CustomerProfileHeaderReusableViewNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto header = ui::View::create<CustomerProfileHeaderReusableView>();
        auto band = ui::View::create<ZOVView>();
        auto label = ui::View::create<ZOVLabel>();
        auto arrow = ui::View::create<ZOVImageView>();
        auto button = ui::View::create<ZOVButton>();
        for (const std::shared_ptr<ui::View>& view : {std::shared_ptr<ui::View>(band)}) {
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            header->addSubview(view);
        }
        for (const std::shared_ptr<ui::View>& view :
             {std::shared_ptr<ui::View>(label), std::shared_ptr<ui::View>(arrow), std::shared_ptr<ui::View>(button)}) {
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            band->addSubview(view);
        }
        arrow->setContentMode(ui::ViewContentMode::ScaleAspectFit);
        ui::LayoutConstraint::activateConstraints({
            band->topAnchor().constraintEqualToAnchor(header->topAnchor()),
            band->leadingAnchor().constraintEqualToAnchor(header->leadingAnchor()),
            header->trailingAnchor().constraintEqualToAnchor(band->trailingAnchor()),
            header->bottomAnchor().constraintEqualToAnchor(band->bottomAnchor(), kBandBottomInset),
            label->leadingAnchor().constraintEqualToAnchor(band->leadingAnchor(), kHeaderMargin),
            label->centerYAnchor().constraintEqualToAnchor(band->centerYAnchor()),
            button->leadingAnchor().constraintGreaterThanOrEqualToAnchor(label->trailingAnchor(), 8),
            button->centerYAnchor().constraintEqualToAnchor(band->centerYAnchor()),
            button->widthAnchor().constraintEqualToConstant(kHeaderButtonSize),
            button->heightAnchor().constraintEqualToConstant(kHeaderButtonSize),
            arrow->leadingAnchor().constraintEqualToAnchor(button->trailingAnchor(), 8),
            band->trailingAnchor().constraintEqualToAnchor(arrow->trailingAnchor(), kHeaderMargin),
            arrow->centerYAnchor().constraintEqualToAnchor(band->centerYAnchor()),
            arrow->widthAnchor().constraintEqualToConstant(kHeaderArrowSize),
            arrow->heightAnchor().constraintEqualToConstant(kHeaderArrowSize),
        });
        header->m_mainView = band;
        header->m_headerLabel = label;
        header->m_buttonImageView = arrow;
        header->m_openEditViewButton = button;
        std::weak_ptr<CustomerProfileHeaderReusableView> weak = header;
        std::weak_ptr<ZOVButton> weakButton = button;
        button->addTarget(
            header,
            [weak, weakButton](ui::Control&, ui::Event*) {
                if (auto self = weak.lock()) self->didOpenEditViewsButtonTapped(weakButton.lock());
            },
            ui::ControlEventTouchUpInside);
        return {header};
    }
};

void CustomerProfileHeaderReusableView::registerNib() {
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &CustomerProfileHeaderReusableViewNib::build);
        return true;
    }();
    (void)registered;
}

namespace {
[[maybe_unused]] const bool kCustomerProfileHeaderReusableViewNibRegistered =
    (CustomerProfileHeaderReusableView::registerNib(), true);
}  // namespace

// ---- Configuration ----

void CustomerProfileHeaderReusableView::setIsOpened(bool opened) {
    m_isOpened = opened;
    applyOpenState();
}

void CustomerProfileHeaderReusableView::applyOpenState() {
    if (auto button = openEditViewButton()) button->setHidden(!m_isOpened);
    if (auto arrow = buttonImageView())
        arrow->setTransform(m_isOpened ? ui::AffineTransform::rotation(std::numbers::pi) : ui::AffineTransform());
    if (auto label = headerLabel())
        UIViewTheme::applyThemeTextColorName(label, m_isOpened ? kOpenTextColor : kClosedTextColor);
    if (auto band = mainView())
        UIViewTheme::applyThemeBackgroundColorName(band, m_isOpened ? kOpenBackgroundColor : kClosedBackgroundColor);
}

void CustomerProfileHeaderReusableView::setIsTypeAdd(bool typeAdd) {
    const bool changed = typeAdd != m_isTypeAdd;
    m_isTypeAdd = typeAdd;
    if (changed) applyButtonImage();
}

void CustomerProfileHeaderReusableView::applyButtonImage() {
    if (auto button = openEditViewButton())
        button->applyThemeImageName(m_isTypeAdd ? kAddImage : kEditImage, kImageGroupGlobal, kOpenTextColor,
                                    ui::ControlStateNormal, true, kOpenTextColor, kColorCategoryFont);
}

void CustomerProfileHeaderReusableView::setIsAddEditActionEnabled(bool enabled) {
    m_isAddEditActionEnabled = enabled;
    if (auto button = openEditViewButton()) button->setAlpha(enabled ? 1 : 0);
}

// ---- Title ----

std::shared_ptr<ZOVTranslationViewMethods> CustomerProfileHeaderReusableView::translation() {
    if (!m_translation) m_translation = ZOVTranslationViewMethods::initWithObject(shared_from_this());
    return m_translation;
}

void CustomerProfileHeaderReusableView::applyHeaderTitle(const std::string& key) {
    translation()->applyTranslationKey(key);
}

void CustomerProfileHeaderReusableView::translationViewMethodsDidApplyTranslatedText(
    ZOVTranslationViewMethods&, const std::optional<std::string>& text, const std::string& key, const std::string&,
    std::int64_t) {
    auto label = headerLabel();
    if (!label) return;
    if (!text || text->empty()) {
        label->setText(key);
        return;
    }
    ns::AttributedString title(ns::uppercased(*text));
    title.addAttribute(ns::kKernAttributeName, ns::Value(kTitleKern), ns::Range{0, title.length()});
    label->setCustomAttributedText(title);
}

// ---- Actions ----

void CustomerProfileHeaderReusableView::didHeaderTapped() {
    if (auto d = delegate()) d->customerProfileHeaderReusableViewDidSelected(*this);
}

void CustomerProfileHeaderReusableView::didOpenEditViewsButtonTapped(const std::shared_ptr<ZOVButton>& sender) {
    if (auto d = delegate()) d->customerProfileHeaderReusableViewDidButtonTapped(*this, sender);
}

// ---- Nib, skin, language ----

void CustomerProfileHeaderReusableView::awakeFromNib() {
    ZOVCollectionReusableView::awakeFromNib();
    if (m_tap) return;
    m_tap = ui::GestureRecognizer::create<ui::TapGestureRecognizer>();
    std::weak_ptr<CustomerProfileHeaderReusableView> weak =
        std::static_pointer_cast<CustomerProfileHeaderReusableView>(shared_from_this());
    m_tap->addTarget(weak, [weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock()) self->didHeaderTapped();
    });
    addGestureRecognizer(m_tap);
}

void CustomerProfileHeaderReusableView::applyLanguage() {
    ZOVCollectionReusableView::applyLanguage();
    // The button shows only its image.
    if (auto button = openEditViewButton()) button->applyTranslationKey("");
}

void CustomerProfileHeaderReusableView::applySkin() {
    ZOVCollectionReusableView::applySkin();
    auto self = shared_from_this();
    auto view = std::static_pointer_cast<ui::View>(self);
    UIViewTheme::applyThemeBackgroundColorName(view, kClosedBackgroundColor);
    UIViewTheme::applyThemeTextColorName(view, kOpenTextColor);
    if (auto label = headerLabel()) {
        // The title is drawn on the band, whatever colour the band takes.
        label->setBackgroundColor(ui::Color::clearColor());
        UIViewTheme::applyThemeTextColorName(label, kClosedTextColor);
        UIViewTheme::applyThemeFontStyle(label, kTitleFontStyle, kTitleFontSize);
    }
    if (auto arrow = buttonImageView())
        arrow->applyThemeBackgroundImageNameUsingRenderingModeTintColorName(kHeaderArrowImage, kImageGroupGlobal, 0,
                                                                            kOpenTextColor, kColorCategoryFont);
    if (auto band = mainView())
        UIViewTheme::applyLayerThemeWithColorTheme(band, kMainViewLayerTheme, kMainViewLayerColorTheme);
    applyButtonImage();
    applyOpenState();
}

const ns::Class& CustomerProfileHeaderReusableView::staticClass() {
    static const ns::Class cls("CustomerProfileHeaderReusableView", &ZOVCollectionReusableView::staticClass(), [] {
        return ZOVCollectionReusableView::newFromXib<CustomerProfileHeaderReusableView>();
    });
    return cls;
}
const ns::Class& CustomerProfileHeaderReusableView::objectClass() const { return staticClass(); }

namespace {
[[maybe_unused]] const ns::Class& kCustomerProfileHeaderReusableViewRegistered =
    CustomerProfileHeaderReusableView::staticClass();
}  // namespace
