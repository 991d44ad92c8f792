#include "Settings/SettingsAboutViewController.h"

#include "Categories/NSStringTranslationAdditions.h"
#include "GeneralClasses/Globals.h"
#include "SetupClasses/InfoPlist.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/AttributedString.h"
#include "ns/Strings.h"
#include "ui/Application.h"
#include "ui/Color.h"
#include "ui/GestureRecognizer.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/TextAttributes.h"

namespace {

constexpr const char* kAboutTitleKey = "about";
constexpr const char* kAboutBackTitleKey = "menuLabelSettings";
constexpr const char* kAboutBackgroundColorName = "editBackgroundColor";
constexpr const char* kCaptionColorName = "segmentButtonUnSelectedTextColor";
constexpr const char* kTitleFontName = "appAboutLabel";
constexpr const char* kProductImage = "block_img";
constexpr const char* kMakerLogoImage = "orvan_logo_grey";
constexpr std::int64_t kAboutTextColorIndex = 4;
constexpr std::int64_t kPdaTextColorIndex = 0;
constexpr std::int64_t kSmallFontStyle = 2, kSmallFontSize = 3;

// Layout of the screen.
constexpr double kProductImageHeight = 160;
constexpr double kMargin = 16;
constexpr double kLogoSide = 64;

}  // namespace

void SettingsAboutViewController::registerStoryboardScene() {
    static const bool registered = [] {
        ui::Storyboard::registerViewController(*storyboardName(), *storyboardIdentifier(),
                                               [] { return ZOVViewController::create<SettingsAboutViewController>(); });
        return true;
    }();
    (void)registered;
}

std::shared_ptr<SettingsAboutViewController> SettingsAboutViewController::newSettingsAboutViewController() {
    registerStoryboardScene();
    return ZOVViewController::newFromStoryboard<SettingsAboutViewController>();
}

// The scene's view tree: the product picture across the top, the captions under it, the maker's logo at the bottom
// with the device identifier just above it.
void SettingsAboutViewController::loadView() {
    auto root = ui::View::create<ZOVView>(ui::Rect(0, 0, 375, 667));
    auto logo = ui::View::create<ZOVImageView>();
    auto title = ui::View::create<ZOVLabel>();
    auto version = ui::View::create<ZOVLabel>();
    auto copyright = ui::View::create<ZOVLabel>();
    auto site = ui::View::create<ZOVLabel>();
    auto maker = ui::View::create<ZOVImageView>();
    auto pda = ui::View::create<ZOVLabel>();
    for (const ui::ViewPtr& view : {ui::ViewPtr(logo), ui::ViewPtr(title), ui::ViewPtr(version), ui::ViewPtr(copyright),
                                    ui::ViewPtr(site), ui::ViewPtr(maker), ui::ViewPtr(pda)}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(view);
    }
    logo->setClipsToBounds(true);
    maker->setContentMode(ui::ViewContentMode::ScaleAspectFit);
    for (const auto& label : {title, version, copyright, site, pda}) label->setTextAlignment(ui::TextAlignment::Center);
    const auto& safe = root->safeAreaLayoutGuide();
    std::vector<std::shared_ptr<ui::LayoutConstraint>> constraints = {
        logo->topAnchor().constraintEqualToAnchor(safe->topAnchor(), 0),
        logo->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor(), 0),
        safe->trailingAnchor().constraintEqualToAnchor(logo->trailingAnchor(), 0),
        logo->heightAnchor().constraintEqualToConstant(kProductImageHeight),
        title->topAnchor().constraintEqualToAnchor(logo->bottomAnchor(), kMargin),
        version->topAnchor().constraintEqualToAnchor(title->bottomAnchor(), kMargin / 2),
        copyright->topAnchor().constraintEqualToAnchor(version->bottomAnchor(), kMargin / 2),
        site->topAnchor().constraintEqualToAnchor(copyright->bottomAnchor(), kMargin / 2),
        maker->centerXAnchor().constraintEqualToAnchor(safe->centerXAnchor(), 0),
        maker->widthAnchor().constraintEqualToConstant(kLogoSide),
        maker->heightAnchor().constraintEqualToConstant(kLogoSide),
        safe->bottomAnchor().constraintEqualToAnchor(maker->bottomAnchor(), kMargin),
        maker->topAnchor().constraintEqualToAnchor(pda->bottomAnchor(), kMargin / 2),
        pda->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor(), kMargin),
        safe->trailingAnchor().constraintEqualToAnchor(pda->trailingAnchor(), kMargin),
    };
    for (const auto& label : {title, version, copyright, site}) {
        constraints.push_back(label->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor(), kMargin));
        constraints.push_back(safe->trailingAnchor().constraintEqualToAnchor(label->trailingAnchor(), kMargin));
    }
    ui::LayoutConstraint::activateConstraints(constraints);
    m_logoImageView = logo;
    m_appTitleLabel = title;
    m_versionLabel = version;
    m_copyrightLabel = copyright;
    m_siteLabel = site;
    m_orvanImageView = maker;
    m_pdaLabel = pda;
    setView(root);
}

void SettingsAboutViewController::viewDidLoad() {
    ZOVViewController::viewDidLoad();
    zovNavigationItem()->applyNavigationTitle(kAboutTitleKey);
    zovNavigationItem()->addNavigationItemType(ZOVNavigationItemMethods::kBack, kAboutBackTitleKey);
    std::weak_ptr<SettingsAboutViewController> weakSelf =
        std::static_pointer_cast<SettingsAboutViewController>(shared_from_this());
    if (auto site = siteLabel()) {
        auto tap = ui::GestureRecognizer::create<ui::TapGestureRecognizer>();
        tap->addAction([weakSelf](ui::GestureRecognizer&) {
            if (auto self = weakSelf.lock()) self->pushAction();
        });
        site->addGestureRecognizer(tap);
        site->setUserInteractionEnabled(true);
    }
    if (auto maker = orvanImageView()) {
        auto tap = ui::GestureRecognizer::create<ui::TapGestureRecognizer>();
        tap->addAction([weakSelf](ui::GestureRecognizer&) {
            if (auto self = weakSelf.lock()) self->fadeinpdalabel();
        });
        maker->addGestureRecognizer(tap);
        maker->setUserInteractionEnabled(true);
    }
}

void SettingsAboutViewController::applySkin() {
    ZOVViewController::applySkin();
    UIViewTheme::applyThemeBackgroundColorName(view(), kAboutBackgroundColorName);
    UIViewTheme::applyThemeTextColor(view(), kAboutTextColorIndex);
    if (auto logo = logoImageView()) {
        logo->applyThemeBackgroundImageName(kProductImage, kImageGroupSettings);
        logo->setContentMode(ui::ViewContentMode::ScaleAspectFill);
    }
    if (auto maker = orvanImageView()) maker->applyThemeBackgroundImageName(kMakerLogoImage, kImageGroupSettings);
    for (const auto& label : {appTitleLabel(), versionLabel(), copyrightLabel(), siteLabel()}) {
        if (label) UIViewTheme::applyThemeTextColorName(label, kCaptionColorName);
    }
    if (auto pda = pdaLabel()) {
        UIViewTheme::applyThemeTextColor(pda, kPdaTextColorIndex);
        pda->setAlpha(0);
        pda->setBackgroundColor(ui::Color::rgba(0, 0, 0, 0.3));
    }
    if (auto site = siteLabel()) site->setNumberOfLines(2);
    if (auto title = appTitleLabel()) UIViewTheme::applyThemeFontName(title, kTitleFontName);
    for (const auto& label : {copyrightLabel(), siteLabel()}) {
        if (label) UIViewTheme::applyThemeFontStyle(label, kSmallFontStyle, kSmallFontSize);
    }
}

void SettingsAboutViewController::applyLanguage() {
    ZOVViewController::applyLanguage();
    if (auto title = appTitleLabel()) title->applyTranslationKey("appTitleLabel");
    if (auto version = versionLabel()) {
        const ns::Value appVersion = InfoPlist::appVersion();
        version->setText(NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("versionLabel") + " " +
                         (appVersion.isString() ? appVersion.stringValue() : std::string()));
    }
    if (auto copyright = copyrightLabel()) copyright->applyTranslationKey("copyrightLabel");
    if (auto pda = pdaLabel()) pda->setText(Globals::sharedSingletonInstance()->pda());
    if (auto site = siteLabel()) {
        const std::string text = NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("labelSite");
        ns::AttributedString caption(text);
        const ns::Range found = ns::rangeOf(text, kMakerSiteAddress);
        if (found.found()) {
            caption.addAttribute(ui::kForegroundColorAttributeName, ns::Value(ui::Color::rgba(0.25, 0.5, 1.0)), found);
        }
        site->setCustomAttributedText(caption);
    }
}

void SettingsAboutViewController::didBackButtonTapped(const std::shared_ptr<ns::Object>& sender) {
    ZOVViewController::didBackButtonTapped(sender);
    if (auto d = settingsAboutDelegate()) d->didAboutControllerDoneButtonTapped();
}

void SettingsAboutViewController::pushAction() {
    ui::Application::sharedApplication().openURL(std::string("https://") + kMakerSiteAddress);
}

void SettingsAboutViewController::fadeinpdalabel() {
    auto pda = pdaLabel();
    if (!pda) return;
    const double target = pda->alpha() == 0 ? 1 : 0;
    ui::View::animate(
        kFadeSeconds, 0, ui::ViewAnimationOptionCurveEaseIn, [pda, target] { pda->setAlpha(target); }, nullptr);
}

// ---- Class ----

const ns::Class& SettingsAboutViewController::staticClass() {
    static const ns::Class cls("SettingsAboutViewController", &ZOVViewController::staticClass(),
                               [] { return SettingsAboutViewController::newSettingsAboutViewController(); });
    return cls;
}
const ns::Class& SettingsAboutViewController::objectClass() const { return staticClass(); }
