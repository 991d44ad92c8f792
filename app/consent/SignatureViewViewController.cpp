#include "consent/SignatureViewViewController.h"

#include "GeneralClasses/GlobalMethods.h"
#include "ThemeCategories/UIButtonTheme.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVView.h"
#include "consent/ConsentHelpers.h"
#include "ns/Date.h"
#include "records/AppImageGroups.h"
#include "records/CustomerSignature.h"
#include "ui/Device.h"
#include "ui/GraphicsContext.h"
#include "ui/ImageRenderer.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/Nib.h"

namespace {

constexpr double kPadMargin = 15;
constexpr double kClearButtonSide = 44;
constexpr double kPromptSideInset = 10;

}  // namespace

// The screen: the drawing view over the safe area with margins, the clear button in its top right corner and the
// prompt centred on it.
struct SignatureViewViewControllerNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        auto root = ui::View::create<ZOVView>(ui::Rect(0, 0, 375, 667));
        auto pad = ui::View::create<ui::SignatureView>();
        auto prompt = ui::View::create<ZOVLabel>();
        auto clear = ui::View::create<ZOVButton>();
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{pad, prompt, clear}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            root->addSubview(v);
        }
        // The prompt lets the finger through to the drawing under it.
        prompt->setUserInteractionEnabled(false);
        prompt->setTextAlignment(ui::TextAlignment::Center);
        prompt->setNumberOfLines(2);
        prompt->setAdjustsFontSizeToFitWidth(true);
        prompt->setMinimumScaleFactor(0.7);
        const auto& guide = root->safeAreaLayoutGuide();
        ui::LayoutConstraint::activateConstraints({
            pad->leadingAnchor().constraintEqualToAnchor(guide->leadingAnchor(), kPadMargin),
            pad->trailingAnchor().constraintEqualToAnchor(guide->trailingAnchor(), -kPadMargin),
            pad->topAnchor().constraintEqualToAnchor(guide->topAnchor(), kPadMargin),
            pad->bottomAnchor().constraintEqualToAnchor(guide->bottomAnchor(), -kPadMargin),
            clear->topAnchor().constraintEqualToAnchor(pad->topAnchor(), 4),
            clear->trailingAnchor().constraintEqualToAnchor(pad->trailingAnchor(), -4),
            clear->widthAnchor().constraintEqualToConstant(kClearButtonSide),
            clear->heightAnchor().constraintEqualToConstant(kClearButtonSide),
            prompt->centerYAnchor().constraintEqualToAnchor(pad->centerYAnchor()),
            prompt->leadingAnchor().constraintEqualToAnchor(pad->leadingAnchor(), kPromptSideInset),
            prompt->trailingAnchor().constraintEqualToAnchor(pad->trailingAnchor(), -kPromptSideInset),
        });
        if (auto screen = std::dynamic_pointer_cast<SignatureViewViewController>(owner)) {
            screen->m_signatureView = pad;
            screen->m_signatureLabel = prompt;
            screen->m_clearSignatureButton = clear;
            std::weak_ptr<SignatureViewViewController> weak = screen;
            clear->addTarget(
                screen,
                [weak](ui::Control&, ui::Event*) {
                    if (auto self = weak.lock()) self->didClearSignatureButtonTapped(nullptr);
                },
                ui::ControlEventTouchUpInside);
        }
        return {root};
    }
};

const ns::Class& SignatureViewViewController::staticClass() {
    static const ns::Class cls(kClassName, &ZOVViewController::staticClass(), [] {
        return std::static_pointer_cast<ns::Object>(ZOVViewController::newFromXib<SignatureViewViewController>());
    });
    return cls;
}
const ns::Class& SignatureViewViewController::objectClass() const { return staticClass(); }

namespace {
[[maybe_unused]] const bool kSignatureViewViewControllerRegistered = [] {
    ui::Nib::registerNib(SignatureViewViewController::kClassName, &SignatureViewViewControllerNib::build);
    (void)SignatureViewViewController::staticClass();
    return true;
}();
}  // namespace

ns::Data SignatureViewViewController::signatureJpegData(const ui::SignatureView& view, double quality) {
    const ui::ImagePtr drawing = view.signatureImage();
    const ui::Size size = view.bounds().size;
    if (!drawing || size.width <= 0 || size.height <= 0) return {};
    const ui::ImagePtr image = ui::ImageRenderer(size, 1, true).image([&](ui::GraphicsContext& context) {
        // At the drawing's own size, whole pixels: a bounds size with a fraction (a pad at 60 % of the page) would
        // leave the bitmap's last column or row half covered, dark in the opaque picture.
        context.drawImage(*drawing, ui::Rect({0, 0}, drawing->size()));
    });
    return image ? image->jpegRepresentation(quality) : ns::Data();
}

// ---- Life cycle ----

void SignatureViewViewController::viewDidLoad() {
    ZOVViewController::viewDidLoad();
    auto items = zovNavigationItem();
    items->addNavigationItemType(ZOVNavigationItemMethods::kDone);
    items->applyNavigationTitle("labelSignature");
    if (auto pad = signatureView())
        pad->setDelegate(std::static_pointer_cast<SignatureViewViewController>(shared_from_this()));
    if (auto clear = clearSignatureButton()) clear->setEnabled(false);
}

void SignatureViewViewController::viewWillAppear(bool animated) {
    ZOVViewController::viewWillAppear(animated);
    checkAndEnableAllRotations(true);
    if (GlobalMethods::isIphoneDevice()) {
        if (auto nav = zovNavigationController()) nav->addTopShadowImageViewBelowNavigationBar();
    }
    auto record = customerSignature();
    if (!record || record->signature().isNull()) {
        if (auto pad = signatureView()) pad->clear();
    }
}

void SignatureViewViewController::viewWillDisappear(bool animated) {
    ZOVViewController::viewWillDisappear(animated);
    checkAndEnableAllRotations(false);
    if (GlobalMethods::isIphoneDevice()) {
        const auto device = ui::Device::currentDevice();
        if (device->orientation() != ui::DeviceOrientation::Portrait)
            device->setOrientation(ui::DeviceOrientation::Portrait);
    }
}

void SignatureViewViewController::applySkin() {
    ZOVViewController::applySkin();
    if (auto root = viewIfLoaded()) UIViewTheme::applyThemeBackgroundColorName(root, "editBackgroundColor");
    if (auto pad = signatureView()) {
        UIViewTheme::applyThemeBackgroundColorName(pad, "editBackgroundColor");
        UIViewTheme::applyLayerTheme(pad, consenthelpers::kBorderLayerTheme);
        // The ink in the skin's text colour, so that a signature shows on the dark skin's background too.
        if (auto ink = UIColorSkin::colorThemeName("editTextFontColor", kColorCategoryFont)) pad->setStrokeColor(ink);
    }
    if (auto prompt = signatureLabel()) UIViewTheme::applyThemeTextColorName(prompt, "editLabelsColor");
    if (auto clear = clearSignatureButton())
        UIButtonTheme::applyThemeForegroundImageName(clear, "searchClearSelectedButton", AppImageGroups::kSearch,
                                                     consenthelpers::kClearSignatureTint, kColorCategoryBack);
}

void SignatureViewViewController::applyLanguage() {
    ZOVViewController::applyLanguage();
    if (auto clear = clearSignatureButton()) clear->applyTranslationKey("");
    if (auto prompt = signatureLabel()) prompt->applyTranslationKey("labelSignatureMessage", currentLanguage());
}

// ---- Drawing ----

void SignatureViewViewController::signatureViewDidChangeSigned(ui::SignatureView&, bool isSigned) {
    auto clear = clearSignatureButton();
    auto prompt = signatureLabel();
    if (isSigned) {
        if (clear && clear->isEnabled()) return;
        if (clear) clear->setEnabled(true);
        if (prompt) prompt->setAlpha(0);
        return;
    }
    if (auto record = customerSignature()) record->setSignature(ns::Value());
    if (clear) clear->setEnabled(false);
    if (prompt) prompt->setAlpha(1);
}

void SignatureViewViewController::signatureViewDidEndStroke(ui::SignatureView& view) {
    auto record = customerSignature();
    if (!record) return;
    const ns::Data jpeg = signatureJpegData(view);
    record->setSignature(jpeg.empty() ? ns::Value() : ns::Value(jpeg));
    record->setCurdate(ns::Value(ns::Date::now()));
}

// ---- Actions ----

void SignatureViewViewController::didClearSignatureButtonTapped(const std::shared_ptr<ns::Object>&) {
    if (auto pad = signatureView()) pad->clear();
}

void SignatureViewViewController::didDoneButtonTapped(const std::shared_ptr<ns::Object>& sender) {
    ZOVViewController::didDoneButtonTapped(sender);
    if (auto delegate = signatureViewDelegate()) delegate->signatureViewViewControllerDidDoneButtonTapped(*this);
    didCloseButtonTapped(sender);
}
