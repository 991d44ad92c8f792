#include "ThemeCategories/ZOVThemeViewMethods.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "GeneralClasses/Globals.h"
#include "SetupClasses/SettingsBundle.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ns/NotificationCenter.h"
#include "ns/Strings.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/View.h"

const char* const THEME_MODULE_BACKGROUND_COLOR = "backgroundColor";
const char* const THEME_MODULE_TEXT_COLOR = "textColor";
const char* const THEME_MODULE_TINT_COLOR = "tintColor";
const char* const THEME_MODULE_BORDER_COLOR = "borderColor";
const char* const THEME_MODULE_SHADOW_COLOR = "shadowColor";
const char* const THEME_MODULE_TEXT_FONT = "textFont";
const char* const THEME_MODULE_BACKGROUND_IMAGE = "backgroundImage";
const char* const THEME_MODULE_FOREGROUND_IMAGE = "foregroundImage";
const char* const ThemeSeparatorColorIdentifier = "SeparatorColor";

namespace {

std::optional<std::int64_t> unlessNotFound(std::int64_t value) {
    return value == kThemeNotFound ? std::nullopt : std::optional<std::int64_t>(value);
}

std::string currentSkinSetting() { return SettingsBundle::skinSelection().stringValue(); }
std::int64_t currentFontSizeSetting() { return SettingsBundle::fontSize().integerValue(); }

// Sets a property of the view by key when the view declares it; the stand-in's label and image view take their
// text colour, font and image directly.
void setViewValue(ui::View& view, const char* key, const ns::Value& value) {
    if (view.respondsToKey(key)) {
        view.setValueForKey(value, key);
        return;
    }
    const std::string k = key;
    if (auto* label = dynamic_cast<ui::Label*>(&view)) {
        if (k == "textColor") label->setTextColor(value.objectAs<ui::Color>());
        if (k == "font") label->setFont(value.objectAs<ui::Font>());
    } else if (auto* imageView = dynamic_cast<ui::ImageView*>(&view)) {
        if (k == "image") imageView->setImage(value.objectAs<ui::Image>());
    } else if (auto* field = dynamic_cast<ui::TextField*>(&view)) {
        if (k == "textColor") field->setTextColor(value.objectAs<ui::Color>());
        if (k == "font") field->setFont(value.objectAs<ui::Font>());
    } else if (auto* textView = dynamic_cast<ui::TextView*>(&view)) {
        if (k == "textColor") textView->setTextColor(value.objectAs<ui::Color>());
        if (k == "font") textView->setFont(value.objectAs<ui::Font>());
    }
}

bool answersKey(const ui::View& view, const char* key) {
    if (view.respondsToKey(key)) return true;
    const std::string k = key;
    if (dynamic_cast<const ui::Label*>(&view)) return k == "textColor" || k == "font";
    if (dynamic_cast<const ui::ImageView*>(&view)) return k == "image";
    if (dynamic_cast<const ui::TextField*>(&view) || dynamic_cast<const ui::TextView*>(&view))
        return k == "textColor" || k == "font";
    return false;
}

// What a property of the view shows now, for the modules the engine pushes into a plain view.
ui::ColorPtr shownColor(const ui::View& view, const std::string& identifier) {
    if (identifier == THEME_MODULE_BACKGROUND_COLOR) return view.backgroundColor();
    if (identifier == THEME_MODULE_TINT_COLOR) return view.tintColor();
    if (identifier == THEME_MODULE_BORDER_COLOR) return view.layer()->borderColor();
    if (identifier == THEME_MODULE_SHADOW_COLOR) return view.layer()->shadowColor();
    if (identifier == THEME_MODULE_TEXT_COLOR) {
        if (auto* label = dynamic_cast<const ui::Label*>(&view)) return label->textColor();
        if (auto* field = dynamic_cast<const ui::TextField*>(&view)) return field->textColor();
        if (auto* textView = dynamic_cast<const ui::TextView*>(&view)) return textView->textColor();
    }
    return nullptr;
}

ui::FontPtr shownFont(const ui::View& view) {
    if (auto* label = dynamic_cast<const ui::Label*>(&view)) return label->font();
    if (auto* field = dynamic_cast<const ui::TextField*>(&view)) return field->font();
    if (auto* textView = dynamic_cast<const ui::TextView*>(&view)) return textView->font();
    return nullptr;
}

template <class T>
bool sameValue(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) {
    if (a == b) return true;
    return a && b && a->isEqual(*b);
}

// The colour modules an engine pushes into its view, with the key each is pushed under.
struct PushedColor {
    const char* identifier;
    const char* key;
};
constexpr PushedColor kPushedColors[] = {
    {"backgroundColor", "backgroundColor"}, {"textColor", "textColor"},     {"tintColor", "tintColor"},
    {"borderColor", "borderColor"},         {"shadowColor", "shadowColor"},
};

// The kept engines of plain views, by view. An entry whose view is gone is replaced when its address is reused,
// and swept out as the table grows.
struct KeptEngine {
    std::weak_ptr<ui::View> view;
    std::shared_ptr<ZOVThemeViewMethods> engine;
};
// Never destroyed: engines still kept when the process ends must not outlive the notification centre they leave.
// Guarded, as a view may be themed off the main thread while it is not shown yet (a printout's).
std::unordered_map<const ui::View*, KeptEngine>& keptEngines() {
    static auto* engines = new std::unordered_map<const ui::View*, KeptEngine>();
    return *engines;
}
std::mutex& keptEnginesMutex() {
    static auto* mutex = new std::mutex();
    return *mutex;
}

}  // namespace

// ---- Creation ----

std::shared_ptr<ZOVThemeViewMethods> ZOVThemeViewMethods::create() { return std::make_shared<ZOVThemeViewMethods>(); }

std::shared_ptr<ZOVThemeViewMethods> ZOVThemeViewMethods::create(const std::shared_ptr<ns::Object>& object) {
    auto engine = std::make_shared<ZOVThemeViewMethods>();
    engine->m_currentSkin = currentSkinSetting();
    engine->m_currentFontSize = currentFontSizeSetting();
    engine->m_themeObject = object;
    engine->registerNotifications();
    engine->m_currentStatus = THEME_DEFAULT_STATUS;
    return engine;
}

std::shared_ptr<ZOVThemeViewMethods> ZOVThemeViewMethods::keptEngineForView(const std::shared_ptr<ui::View>& view) {
    if (!view) return nullptr;
    std::lock_guard<std::mutex> lock(keptEnginesMutex());
    auto& engines = keptEngines();
    if (auto found = engines.find(view.get()); found != engines.end()) {
        if (found->second.view.lock() == view) return found->second.engine;
        engines.erase(found);
    }
    static std::size_t sweepAt = 256;
    if (engines.size() >= sweepAt) {
        std::erase_if(engines, [](const auto& entry) { return entry.second.view.expired(); });
        sweepAt = std::max<std::size_t>(256, engines.size() * 2);
    }
    auto engine = std::make_shared<ZOVThemeViewMethods>();
    engine->m_currentSkin = currentSkinSetting();
    engine->m_currentFontSize = currentFontSizeSetting();
    engine->m_themeObject = view;
    engine->m_keptForPlainView = true;
    engine->registerNotifications();
    engines[view.get()] = KeptEngine{view, engine};
    return engine;
}

ZOVThemeViewMethods::~ZOVThemeViewMethods() { ns::NotificationCenter::defaultCenter().removeObserver(this); }

ThemeViewMethodsDelegate* ZOVThemeViewMethods::delegate() const {
    std::shared_ptr<ns::Object> object = m_themeObject.lock();
    return object ? dynamic_cast<ThemeViewMethodsDelegate*>(object.get()) : nullptr;
}

void ZOVThemeViewMethods::registerNotifications() {
    ns::NotificationCenter& center = ns::NotificationCenter::defaultCenter();
    // The centre holds the engine for the duration of each delivery and drops the registration once it is gone.
    auto handler = [this](const ns::Notification& n) { notificationCenter(n.name); };
    if (m_keptForPlainView) {
        center.addObserver(weak_from_this(), UpdateFontNotif, ns::Value(), handler);
        center.addObserver(weak_from_this(), UpdateSkinNotif, ns::Value(), handler);
        return;
    }
    ThemeViewMethodsDelegate* owner = delegate();
    if (!owner) return;
    if (owner->respondsToThemeViewMethodsUpdateCurrentFontSize())
        center.addObserver(weak_from_this(), UpdateFontNotif, ns::Value(), handler);
    if (owner->respondsToThemeViewMethodsUpdateCurrentSkin())
        center.addObserver(weak_from_this(), UpdateSkinNotif, ns::Value(), handler);
}

std::shared_ptr<ui::View> ZOVThemeViewMethods::myView() const {
    return std::dynamic_pointer_cast<ui::View>(m_themeObject.lock());
}

void ZOVThemeViewMethods::applyCurrentStatus(std::int64_t status) {
    if (status == m_currentStatus) return;
    m_currentStatus = status;
    m_shouldUpdateSkin = true;
    ThemeViewMethodsDelegate* owner = delegate();
    if (owner && owner->respondsToThemeViewMethodsUpdateCurrentSkin()) {
        owner->themeViewMethodsUpdateCurrentSkin(*this);
        m_shouldUpdateSkin = false;
    }
}

// ---- Pushing values into the view ----

void ZOVThemeViewMethods::pushColor(const std::string& identifier, bool push, const char* key) {
    if (!push) return;
    Module module = findModule(identifier, m_currentStatus);
    if (!module || !module->shouldApplyThemeColor()) return;
    std::shared_ptr<ui::View> view = myView();
    if (!view) return;
    ui::ColorPtr color = module->themeColor();
    const std::string k = key;
    if (k == "backgroundColor") {
        view->setBackgroundColor(color);
    } else if (k == "tintColor") {
        view->setTintColor(color);
    } else if (k == "borderColor") {
        view->layer()->setBorderColor(color);
    } else if (k == "shadowColor") {
        view->layer()->setShadowColor(color);
    } else if (answersKey(*view, key)) {
        setViewValue(*view, key, ns::Value(color));
    }
    // The value came from the theme: a later set by ordinary code must drop the binding.
    module->setShouldApplyModule(false);
}

void ZOVThemeViewMethods::pushImage(const std::string& identifier, bool push) {
    if (!push) return;
    Module module = findModule(identifier, m_currentStatus);
    if (!module || !module->shouldApplyThemeImage()) return;
    std::shared_ptr<ui::View> view = myView();
    if (!view || !answersKey(*view, "image")) return;
    setViewValue(*view, "image", ns::Value(module->themeImage()));
    module->setShouldApplyModule(false);
}

void ZOVThemeViewMethods::pushFont(const std::string& identifier, bool push) {
    if (!push) return;
    Module module = findModule(identifier, m_currentStatus);
    if (!module || !module->themeFont()) return;
    std::shared_ptr<ui::View> view = myView();
    if (!view || !answersKey(*view, "font")) return;
    setViewValue(*view, "font", ns::Value(module->themeFont()));
    module->setShouldApplyModule(false);
}

// ---- Background colour ----

void ZOVThemeViewMethods::applyBackgroundColorThemeName(const ThemeName& name) {
    applyBackgroundColorThemeName(name, true, THEME_DEFAULT_STATUS);
}
void ZOVThemeViewMethods::applyBackgroundColorThemeName(const ThemeName& name, bool andColor) {
    applyBackgroundColorThemeName(name, andColor, THEME_DEFAULT_STATUS);
}
void ZOVThemeViewMethods::applyBackgroundColorThemeNameForStatus(const ThemeName& name, std::int64_t status) {
    applyBackgroundColorThemeName(name, isCurrent(status), status);
}
void ZOVThemeViewMethods::applyBackgroundColorThemeName(const ThemeName& name, bool andColor, std::int64_t status) {
    applyColorIdentifier(THEME_MODULE_BACKGROUND_COLOR, name, kColorCategoryBack, status);
    if (Module m = findModule(THEME_MODULE_BACKGROUND_COLOR, status)) {
        m->setCheckInBothColorCategories(true);
        m->setImageInColorMode(false);
    }
    if (isCurrent(status)) pushColor(THEME_MODULE_BACKGROUND_COLOR, andColor, "backgroundColor");
}

void ZOVThemeViewMethods::applyBackgroundColorWithImageThemeName(const ThemeName& name, std::int64_t group) {
    applyBackgroundColorWithImageThemeName(name, group, true, THEME_DEFAULT_STATUS);
}
void ZOVThemeViewMethods::applyBackgroundColorWithImageThemeName(const ThemeName& name, std::int64_t group,
                                                                 bool andColor) {
    applyBackgroundColorWithImageThemeName(name, group, andColor, THEME_DEFAULT_STATUS);
}
void ZOVThemeViewMethods::applyBackgroundColorWithImageThemeNameForStatus(const ThemeName& name, std::int64_t group,
                                                                          std::int64_t status) {
    applyBackgroundColorWithImageThemeName(name, group, isCurrent(status), status);
}
void ZOVThemeViewMethods::applyBackgroundColorWithImageThemeName(const ThemeName& name, std::int64_t group,
                                                                 bool andColor, std::int64_t status) {
    if (!name || group == kThemeNotFound) return;
    applyImageIdentifier(THEME_MODULE_BACKGROUND_COLOR, name, group, false, status);
    if (Module m = findModule(THEME_MODULE_BACKGROUND_COLOR, status)) m->setImageInColorMode(true);
    if (isCurrent(status)) pushColor(THEME_MODULE_BACKGROUND_COLOR, andColor, "backgroundColor");
}

ui::ColorPtr ZOVThemeViewMethods::backgroundColor() {
    return getColorWithIdentifier(THEME_MODULE_BACKGROUND_COLOR, m_currentStatus, true);
}
bool ZOVThemeViewMethods::shouldApplyBackgroundColor() {
    return shouldApplyColorWithIdentifier(THEME_MODULE_BACKGROUND_COLOR, m_currentStatus, true);
}
ThemeName ZOVThemeViewMethods::backgroundColorThemeName() {
    return getColorThemeNameWithIdentifier(THEME_MODULE_BACKGROUND_COLOR, m_currentStatus);
}
ThemeName ZOVThemeViewMethods::backgroundColorImageThemeName() {
    return getImageThemeNameWithIdentifier(THEME_MODULE_BACKGROUND_COLOR, m_currentStatus);
}
std::optional<std::int64_t> ZOVThemeViewMethods::backgroundColorImageBundlePath() {
    return getImageBundlePathWithIdentifier(THEME_MODULE_BACKGROUND_COLOR, m_currentStatus);
}
void ZOVThemeViewMethods::checkAndResetBackgroundColorThemeName() {
    checkAndResetModuleWithIdentifier(THEME_MODULE_BACKGROUND_COLOR, m_currentStatus);
}
void ZOVThemeViewMethods::backgroundColorShouldBeApplied(bool apply) {
    moduleWithIdentifier(THEME_MODULE_BACKGROUND_COLOR, apply, m_currentStatus);
}

// ---- Text colour ----

void ZOVThemeViewMethods::applyTextColorThemeName(const ThemeName& name) {
    applyTextColorThemeName(name, true, THEME_DEFAULT_STATUS);
}
void ZOVThemeViewMethods::applyTextColorThemeName(const ThemeName& name, bool andColor) {
    applyTextColorThemeName(name, andColor, THEME_DEFAULT_STATUS);
}
void ZOVThemeViewMethods::applyTextColorThemeNameForStatus(const ThemeName& name, std::int64_t status) {
    applyTextColorThemeName(name, isCurrent(status), status);
}
void ZOVThemeViewMethods::applyTextColorThemeName(const ThemeName& name, bool andColor, std::int64_t status) {
    applyColorIdentifier(THEME_MODULE_TEXT_COLOR, name, kColorCategoryFont, status);
    if (Module m = findModule(THEME_MODULE_TEXT_COLOR, status)) m->setCheckInBothColorCategories(true);
    if (isCurrent(status)) pushColor(THEME_MODULE_TEXT_COLOR, andColor, "textColor");
}
ui::ColorPtr ZOVThemeViewMethods::textColor() {
    return getColorWithIdentifier(THEME_MODULE_TEXT_COLOR, m_currentStatus, true);
}
bool ZOVThemeViewMethods::shouldApplyTextColor() {
    return shouldApplyColorWithIdentifier(THEME_MODULE_TEXT_COLOR, m_currentStatus, true);
}
ThemeName ZOVThemeViewMethods::textColorThemeName() {
    return getColorThemeNameWithIdentifier(THEME_MODULE_TEXT_COLOR, m_currentStatus);
}
void ZOVThemeViewMethods::checkAndResetTextColorThemeName() {
    checkAndResetModuleWithIdentifier(THEME_MODULE_TEXT_COLOR, m_currentStatus);
}
void ZOVThemeViewMethods::textColorShouldBeApplied(bool apply) {
    moduleWithIdentifier(THEME_MODULE_TEXT_COLOR, apply, m_currentStatus);
}

// ---- Tint colour ----

void ZOVThemeViewMethods::applyTintColorThemeName(const ThemeName& name, std::int64_t category) {
    applyTintColorThemeName(name, category, true, THEME_DEFAULT_STATUS);
}
void ZOVThemeViewMethods::applyTintColorThemeName(const ThemeName& name, std::int64_t category, bool andColor) {
    applyTintColorThemeName(name, category, andColor, THEME_DEFAULT_STATUS);
}
void ZOVThemeViewMethods::applyTintColorThemeNameForStatus(const ThemeName& name, std::int64_t category,
                                                           std::int64_t status) {
    applyTintColorThemeName(name, category, isCurrent(status), status);
}
void ZOVThemeViewMethods::applyTintColorThemeName(const ThemeName& name, std::int64_t category, bool andColor,
                                                  std::int64_t status) {
    applyColorIdentifier(THEME_MODULE_TINT_COLOR, name, category, status);
    if (Module m = findModule(THEME_MODULE_TINT_COLOR, status)) m->setCheckInBothColorCategories(true);
    if (isCurrent(status)) pushColor(THEME_MODULE_TINT_COLOR, andColor, "tintColor");
}
ui::ColorPtr ZOVThemeViewMethods::tintColor() {
    return getColorWithIdentifier(THEME_MODULE_TINT_COLOR, m_currentStatus, true);
}
bool ZOVThemeViewMethods::shouldApplyTintColor() {
    return shouldApplyColorWithIdentifier(THEME_MODULE_TINT_COLOR, m_currentStatus, true);
}
ThemeName ZOVThemeViewMethods::tintColorThemeName() {
    return getColorThemeNameWithIdentifier(THEME_MODULE_TINT_COLOR, m_currentStatus);
}
std::optional<std::int64_t> ZOVThemeViewMethods::tintColorCategory() {
    return getColorCategoryWithIdentifier(THEME_MODULE_TINT_COLOR, m_currentStatus);
}
void ZOVThemeViewMethods::checkAndResetTintColorThemeName() {
    checkAndResetModuleWithIdentifier(THEME_MODULE_TINT_COLOR, m_currentStatus);
}
void ZOVThemeViewMethods::tintColorShouldBeApplied(bool apply) {
    moduleWithIdentifier(THEME_MODULE_TINT_COLOR, apply, m_currentStatus);
}

// ---- Border and shadow colours ----

void ZOVThemeViewMethods::applyBorderColorThemeName(const ThemeName& name, std::int64_t category) {
    applyBorderColorThemeName(name, category, true, THEME_DEFAULT_STATUS);
}
void ZOVThemeViewMethods::applyBorderColorThemeName(const ThemeName& name, std::int64_t category, bool andColor) {
    applyBorderColorThemeName(name, category, andColor, THEME_DEFAULT_STATUS);
}
void ZOVThemeViewMethods::applyBorderColorThemeNameForStatus(const ThemeName& name, std::int64_t category,
                                                             std::int64_t status) {
    applyBorderColorThemeName(name, category, isCurrent(status), status);
}
void ZOVThemeViewMethods::applyBorderColorThemeName(const ThemeName& name, std::int64_t category, bool andColor,
                                                    std::int64_t status) {
    applyColorIdentifier(THEME_MODULE_BORDER_COLOR, name, category, status);
    if (isCurrent(status)) pushColor(THEME_MODULE_BORDER_COLOR, andColor, "borderColor");
}
ui::ColorPtr ZOVThemeViewMethods::borderColor() {
    return getColorWithIdentifier(THEME_MODULE_BORDER_COLOR, m_currentStatus, true);
}
bool ZOVThemeViewMethods::shouldApplyBorderColor() {
    return shouldApplyColorWithIdentifier(THEME_MODULE_BORDER_COLOR, m_currentStatus, true);
}
ThemeName ZOVThemeViewMethods::borderColorThemeName() {
    return getColorThemeNameWithIdentifier(THEME_MODULE_BORDER_COLOR, m_currentStatus);
}
std::optional<std::int64_t> ZOVThemeViewMethods::borderColorCategory() {
    return getColorCategoryWithIdentifier(THEME_MODULE_BORDER_COLOR, m_currentStatus);
}
void ZOVThemeViewMethods::borderColorShouldBeApplied(bool apply) {
    moduleWithIdentifier(THEME_MODULE_BORDER_COLOR, apply, m_currentStatus);
}

void ZOVThemeViewMethods::applyShadowColorThemeName(const ThemeName& name, std::int64_t category) {
    applyShadowColorThemeName(name, category, true, THEME_DEFAULT_STATUS);
}
void ZOVThemeViewMethods::applyShadowColorThemeName(const ThemeName& name, std::int64_t category, bool andColor) {
    applyShadowColorThemeName(name, category, andColor, THEME_DEFAULT_STATUS);
}
void ZOVThemeViewMethods::applyShadowColorThemeNameForStatus(const ThemeName& name, std::int64_t category,
                                                             std::int64_t status) {
    applyShadowColorThemeName(name, category, isCurrent(status), status);
}
void ZOVThemeViewMethods::applyShadowColorThemeName(const ThemeName& name, std::int64_t category, bool andColor,
                                                    std::int64_t status) {
    applyColorIdentifier(THEME_MODULE_SHADOW_COLOR, name, category, status);
    if (isCurrent(status)) pushColor(THEME_MODULE_SHADOW_COLOR, andColor, "shadowColor");
}
ui::ColorPtr ZOVThemeViewMethods::shadowColor() {
    return getColorWithIdentifier(THEME_MODULE_SHADOW_COLOR, m_currentStatus, true);
}
bool ZOVThemeViewMethods::shouldApplyShadowColor() {
    return shouldApplyColorWithIdentifier(THEME_MODULE_SHADOW_COLOR, m_currentStatus, true);
}
ThemeName ZOVThemeViewMethods::shadowColorThemeName() {
    return getColorThemeNameWithIdentifier(THEME_MODULE_SHADOW_COLOR, m_currentStatus);
}
std::optional<std::int64_t> ZOVThemeViewMethods::shadowColorCategory() {
    return getColorCategoryWithIdentifier(THEME_MODULE_SHADOW_COLOR, m_currentStatus);
}
void ZOVThemeViewMethods::shadowColorShouldBeApplied(bool apply) {
    moduleWithIdentifier(THEME_MODULE_SHADOW_COLOR, apply, m_currentStatus);
}

// ---- Background image ----

void ZOVThemeViewMethods::applyBackgroundImageThemeName(const ThemeName& name, std::int64_t group, bool renderingMode) {
    applyBackgroundImageThemeName(name, group, renderingMode, true, THEME_DEFAULT_STATUS);
}
void ZOVThemeViewMethods::applyBackgroundImageThemeName(const ThemeName& name, std::int64_t group, bool renderingMode,
                                                        bool andImage) {
    applyBackgroundImageThemeName(name, group, renderingMode, andImage, THEME_DEFAULT_STATUS);
}
void ZOVThemeViewMethods::applyBackgroundImageThemeNameForStatus(const ThemeName& name, std::int64_t group,
                                                                 bool renderingMode, std::int64_t status) {
    applyBackgroundImageThemeName(name, group, renderingMode, isCurrent(status), status);
}
void ZOVThemeViewMethods::applyBackgroundImageThemeName(const ThemeName& name, std::int64_t group, bool renderingMode,
                                                        bool andImage, std::int64_t status) {
    applyImageIdentifier(THEME_MODULE_BACKGROUND_IMAGE, name, group, renderingMode, status);
    if (Module m = findModule(THEME_MODULE_BACKGROUND_IMAGE, status)) m->setColorInImageMode(false);
    if (isCurrent(status)) pushImage(THEME_MODULE_BACKGROUND_IMAGE, andImage);
}

void ZOVThemeViewMethods::applyBackgroundImageWithColorThemeName(const ThemeName& name) {
    applyBackgroundImageWithColorThemeName(name, true, THEME_DEFAULT_STATUS);
}
void ZOVThemeViewMethods::applyBackgroundImageWithColorThemeName(const ThemeName& name, bool andImage) {
    applyBackgroundImageWithColorThemeName(name, andImage, THEME_DEFAULT_STATUS);
}
void ZOVThemeViewMethods::applyBackgroundImageWithColorThemeNameForStatus(const ThemeName& name, std::int64_t status) {
    applyBackgroundImageWithColorThemeName(name, isCurrent(status), status);
}
void ZOVThemeViewMethods::applyBackgroundImageWithColorThemeName(const ThemeName& name, bool andImage,
                                                                 std::int64_t status) {
    if (!name) return;
    applyColorIdentifier(THEME_MODULE_BACKGROUND_IMAGE, name, kColorCategoryBack, status);
    if (Module m = findModule(THEME_MODULE_BACKGROUND_IMAGE, status)) m->setColorInImageMode(true);
    if (isCurrent(status)) pushImage(THEME_MODULE_BACKGROUND_IMAGE, andImage);
}

void ZOVThemeViewMethods::applyBackgroundImageContentMode(std::int64_t mode) {
    applyBackgroundImageContentMode(mode, THEME_DEFAULT_STATUS);
}
void ZOVThemeViewMethods::applyBackgroundImageContentMode(std::int64_t mode, std::int64_t status) {
    if (Module m = getModuleObjectFor(THEME_MODULE_BACKGROUND_IMAGE, status, true))
        m->setImageContentMode(unlessNotFound(mode));
}

ui::ImagePtr ZOVThemeViewMethods::backgroundImage() {
    return getImageWithIdentifier(THEME_MODULE_BACKGROUND_IMAGE, m_currentStatus, true);
}
bool ZOVThemeViewMethods::shouldApplyBackgroundImage() {
    return shouldApplyImageWithIdentifier(THEME_MODULE_BACKGROUND_IMAGE, m_currentStatus, true) ||
           shouldApplyColorWithIdentifier(THEME_MODULE_BACKGROUND_IMAGE, m_currentStatus, true);
}
ThemeName ZOVThemeViewMethods::backgroundImageThemeName() {
    return getImageThemeNameWithIdentifier(THEME_MODULE_BACKGROUND_IMAGE, m_currentStatus);
}
std::optional<std::int64_t> ZOVThemeViewMethods::backgroundImageBundlePath() {
    return getImageBundlePathWithIdentifier(THEME_MODULE_BACKGROUND_IMAGE, m_currentStatus);
}
std::optional<std::int64_t> ZOVThemeViewMethods::backgroundImageContentMode() {
    Module m = findModule(THEME_MODULE_BACKGROUND_IMAGE, m_currentStatus);
    return m ? m->imageContentMode() : std::nullopt;
}
void ZOVThemeViewMethods::checkAndResetBackgroundImageThemeName() {
    checkAndResetModuleWithIdentifier(THEME_MODULE_BACKGROUND_IMAGE, m_currentStatus);
}
void ZOVThemeViewMethods::backgroundImageShouldBeApplied(bool apply) {
    moduleWithIdentifier(THEME_MODULE_BACKGROUND_IMAGE, apply, m_currentStatus);
}
bool ZOVThemeViewMethods::isBackgroundImageFromCurrentSkin() {
    Module m = findModule(THEME_MODULE_BACKGROUND_IMAGE, m_currentStatus);
    if (!m || !m->imageThemeName() || !m->imageBundlePath()) return false;
    return UIImageSkin::existsOnCurrentSkinImageNamed(*m->imageThemeName(), *m->imageBundlePath());
}

// ---- Foreground image ----

void ZOVThemeViewMethods::applyForegroundImageThemeName(const ThemeName& name, std::int64_t group, bool renderingMode) {
    applyForegroundImageThemeName(name, group, renderingMode, THEME_DEFAULT_STATUS);
}
void ZOVThemeViewMethods::applyForegroundImageThemeName(const ThemeName& name, std::int64_t group, bool renderingMode,
                                                        std::int64_t status) {
    applyImageIdentifier(THEME_MODULE_FOREGROUND_IMAGE, name, group, renderingMode, status);
}
ui::ImagePtr ZOVThemeViewMethods::foregroundImage() {
    return getImageWithIdentifier(THEME_MODULE_FOREGROUND_IMAGE, m_currentStatus, true);
}
bool ZOVThemeViewMethods::shouldApplyForegroundImage() {
    return shouldApplyImageWithIdentifier(THEME_MODULE_FOREGROUND_IMAGE, m_currentStatus, true);
}
ThemeName ZOVThemeViewMethods::foregroundImageThemeName() {
    return getImageThemeNameWithIdentifier(THEME_MODULE_FOREGROUND_IMAGE, m_currentStatus);
}
std::optional<std::int64_t> ZOVThemeViewMethods::foregroundImageBundlePath() {
    return getImageBundlePathWithIdentifier(THEME_MODULE_FOREGROUND_IMAGE, m_currentStatus);
}
void ZOVThemeViewMethods::checkAndResetForegroundImageThemeName() {
    checkAndResetModuleWithIdentifier(THEME_MODULE_FOREGROUND_IMAGE, m_currentStatus);
}
void ZOVThemeViewMethods::foregroundImageShouldBeApplied(bool apply) {
    moduleWithIdentifier(THEME_MODULE_FOREGROUND_IMAGE, apply, m_currentStatus);
}

// ---- Font ----

void ZOVThemeViewMethods::applyFontStyle(std::int64_t style, std::int64_t size) {
    applyFontStyle(style, size, true, THEME_DEFAULT_STATUS);
}
void ZOVThemeViewMethods::applyFontStyle(std::int64_t style, std::int64_t size, bool andFont) {
    applyFontStyle(style, size, andFont, THEME_DEFAULT_STATUS);
}
void ZOVThemeViewMethods::applyFontStyleForStatus(std::int64_t style, std::int64_t size, std::int64_t status) {
    applyFontStyle(style, size, isCurrent(status), status);
}
void ZOVThemeViewMethods::applyFontStyle(std::int64_t style, std::int64_t size, bool andFont, std::int64_t status) {
    applyFontIdentifier(THEME_MODULE_TEXT_FONT, std::nullopt, style, size, status);
    if (isCurrent(status)) pushFont(THEME_MODULE_TEXT_FONT, andFont);
}
void ZOVThemeViewMethods::applyFontThemeName(const ThemeName& name) {
    applyFontThemeName(name, true, THEME_DEFAULT_STATUS);
}
void ZOVThemeViewMethods::applyFontThemeName(const ThemeName& name, bool andFont) {
    applyFontThemeName(name, andFont, THEME_DEFAULT_STATUS);
}
void ZOVThemeViewMethods::applyFontThemeNameForStatus(const ThemeName& name, std::int64_t status) {
    applyFontThemeName(name, isCurrent(status), status);
}
void ZOVThemeViewMethods::applyFontThemeName(const ThemeName& name, bool andFont, std::int64_t status) {
    applyFontIdentifier(THEME_MODULE_TEXT_FONT, name, kThemeNotFound, kThemeNotFound, status);
    if (isCurrent(status)) pushFont(THEME_MODULE_TEXT_FONT, andFont);
}
ui::FontPtr ZOVThemeViewMethods::textFont() {
    return getFontWithIdentifier(THEME_MODULE_TEXT_FONT, m_currentStatus, true);
}
bool ZOVThemeViewMethods::shouldApplyFont() {
    return shouldApplyFontWithIdentifier(THEME_MODULE_TEXT_FONT, m_currentStatus, true);
}
ThemeName ZOVThemeViewMethods::fontThemeName() {
    return getFontThemeNameWithIdentifier(THEME_MODULE_TEXT_FONT, m_currentStatus);
}
std::optional<std::int64_t> ZOVThemeViewMethods::fontStyle() {
    return getFontStyleWithIdentifier(THEME_MODULE_TEXT_FONT, m_currentStatus);
}
std::optional<std::int64_t> ZOVThemeViewMethods::fontSize() {
    return getFontSizeWithIdentifier(THEME_MODULE_TEXT_FONT, m_currentStatus);
}
void ZOVThemeViewMethods::checkAndResetFontThemeName() {
    checkAndResetModuleWithIdentifier(THEME_MODULE_TEXT_FONT, m_currentStatus);
}
void ZOVThemeViewMethods::fontShouldBeApplied(bool apply) {
    moduleWithIdentifier(THEME_MODULE_TEXT_FONT, apply, m_currentStatus);
}

// ---- Any identifier ----

void ZOVThemeViewMethods::applyColorIdentifier(const std::string& identifier, const ThemeName& name,
                                               std::int64_t category, std::int64_t status) {
    const bool mayCreate = !identifier.empty() && name && (category != kThemeNotFound || *name == COLOR_THEME_NONE);
    Module m = getModuleObjectFor(identifier, status, mayCreate);
    if (!m) return;
    m->setModuleType(THEME_MODULE_TYPE_COLOR);
    m->setColorThemeName(name);
    m->setColorCategory(unlessNotFound(category));
    if (m->colorThemeName() || m->colorCategory()) {
        m->refreshModule();
    } else {
        removeModuleObjectFor(identifier, status);
    }
}

ui::ColorPtr ZOVThemeViewMethods::getColorWithIdentifier(const std::string& identifier, std::int64_t status,
                                                         bool orForDefaultStatus) {
    Module m = findModule(identifier, status);
    ui::ColorPtr color = m ? m->themeColor() : nullptr;
    if (!color && orForDefaultStatus && status != THEME_DEFAULT_STATUS) {
        if (Module d = findModule(identifier, THEME_DEFAULT_STATUS)) color = d->themeColor();
    }
    return color;
}

ThemeName ZOVThemeViewMethods::getColorThemeNameWithIdentifier(const std::string& identifier, std::int64_t status) {
    Module m = findModule(identifier, status);
    return m ? m->colorThemeName() : std::nullopt;
}

std::optional<std::int64_t> ZOVThemeViewMethods::getColorCategoryWithIdentifier(const std::string& identifier,
                                                                                std::int64_t status) {
    Module m = findModule(identifier, status);
    return m ? m->colorCategory() : std::nullopt;
}

bool ZOVThemeViewMethods::shouldApplyColorWithIdentifier(const std::string& identifier, std::int64_t status,
                                                         bool orForDefaultStatus) {
    Module m = findModule(identifier, status);
    if (m && m->shouldApplyThemeColor()) return true;
    if (orForDefaultStatus && status != THEME_DEFAULT_STATUS) {
        Module d = findModule(identifier, THEME_DEFAULT_STATUS);
        return d && d->shouldApplyThemeColor();
    }
    return false;
}

void ZOVThemeViewMethods::applyImageIdentifier(const std::string& identifier, const ThemeName& name, std::int64_t group,
                                               bool renderingMode, std::int64_t status) {
    const bool mayCreate = !identifier.empty() && name && (group != kThemeNotFound || *name == IMAGE_THEME_NAME_NONE);
    Module m = getModuleObjectFor(identifier, status, mayCreate);
    if (!m) return;
    m->setModuleType(THEME_MODULE_TYPE_IMAGE);
    m->setImageThemeName(name);
    m->setIsRenderingMode(renderingMode);
    m->setImageBundlePath(unlessNotFound(group));
    if (m->imageThemeName() || m->imageBundlePath()) {
        m->refreshModule();
    } else {
        removeModuleObjectFor(identifier, status);
    }
}

ui::ImagePtr ZOVThemeViewMethods::getImageWithIdentifier(const std::string& identifier, std::int64_t status,
                                                         bool orForDefaultStatus) {
    Module m = findModule(identifier, status);
    ui::ImagePtr image = m ? m->themeImage() : nullptr;
    if (!image && orForDefaultStatus && status != THEME_DEFAULT_STATUS) {
        if (Module d = findModule(identifier, THEME_DEFAULT_STATUS)) image = d->themeImage();
    }
    return image;
}

ThemeName ZOVThemeViewMethods::getImageThemeNameWithIdentifier(const std::string& identifier, std::int64_t status) {
    Module m = findModule(identifier, status);
    return m ? m->imageThemeName() : std::nullopt;
}

std::optional<std::int64_t> ZOVThemeViewMethods::getImageBundlePathWithIdentifier(const std::string& identifier,
                                                                                  std::int64_t status) {
    Module m = findModule(identifier, status);
    return m ? m->imageBundlePath() : std::nullopt;
}

bool ZOVThemeViewMethods::shouldApplyImageWithIdentifier(const std::string& identifier, std::int64_t status,
                                                         bool orForDefaultStatus) {
    auto says = [](const Module& m) {
        return m && ((m->imageThemeName() && m->imageBundlePath()) || m->shouldApplyThemeImage());
    };
    if (says(findModule(identifier, status))) return true;
    return orForDefaultStatus && status != THEME_DEFAULT_STATUS && says(findModule(identifier, THEME_DEFAULT_STATUS));
}

void ZOVThemeViewMethods::applyFontIdentifier(const std::string& identifier, const ThemeName& name, std::int64_t style,
                                              std::int64_t size, std::int64_t status) {
    const bool mayCreate = !identifier.empty() && (name || (style != kThemeNotFound && size != kThemeNotFound));
    Module m = getModuleObjectFor(identifier, status, mayCreate);
    if (!m) return;
    m->setModuleType(THEME_MODULE_TYPE_FONT);
    m->setFontThemeName(name);
    m->setFontStyle(!name ? unlessNotFound(style) : std::nullopt);
    m->setFontSize(!name ? unlessNotFound(size) : std::nullopt);
    if (m->fontThemeName() || m->fontStyle() || m->fontSize()) {
        m->refreshModule();
    } else {
        removeModuleObjectFor(identifier, status);
    }
}

ui::FontPtr ZOVThemeViewMethods::getFontWithIdentifier(const std::string& identifier, std::int64_t status,
                                                       bool orForDefaultStatus) {
    Module m = findModule(identifier, status);
    ui::FontPtr font = m ? m->themeFont() : nullptr;
    if (!font && orForDefaultStatus && status != THEME_DEFAULT_STATUS) {
        if (Module d = findModule(identifier, THEME_DEFAULT_STATUS)) font = d->themeFont();
    }
    return font;
}

ThemeName ZOVThemeViewMethods::getFontThemeNameWithIdentifier(const std::string& identifier, std::int64_t status) {
    Module m = findModule(identifier, status);
    return m ? m->fontThemeName() : std::nullopt;
}

std::optional<std::int64_t> ZOVThemeViewMethods::getFontStyleWithIdentifier(const std::string& identifier,
                                                                            std::int64_t status) {
    Module m = findModule(identifier, status);
    return m ? m->fontStyle() : std::nullopt;
}

std::optional<std::int64_t> ZOVThemeViewMethods::getFontSizeWithIdentifier(const std::string& identifier,
                                                                           std::int64_t status) {
    Module m = findModule(identifier, status);
    return m ? m->fontSize() : std::nullopt;
}

bool ZOVThemeViewMethods::shouldApplyFontWithIdentifier(const std::string& identifier, std::int64_t status,
                                                        bool orForDefaultStatus) {
    auto says = [](const Module& m) { return m && (m->fontThemeName() || (m->fontStyle() && m->fontSize())); };
    if (says(findModule(identifier, status))) return true;
    return orForDefaultStatus && status != THEME_DEFAULT_STATUS && says(findModule(identifier, THEME_DEFAULT_STATUS));
}

// ---- Module store ----

ZOVThemeViewMethods::ModuleMap* ZOVThemeViewMethods::getThemeForStatus(std::int64_t status, bool addIfNotExists) {
    auto it = m_themes.find(status);
    if (it != m_themes.end()) return &it->second;
    if (!addIfNotExists) return nullptr;
    return &m_themes[status];
}

ZOVThemeViewMethods::ModuleMap* ZOVThemeViewMethods::statusMap(std::int64_t status) {
    return getThemeForStatus(status, false);
}

ZOVThemeViewMethods::Module ZOVThemeViewMethods::findModule(const std::string& identifier, std::int64_t status) {
    return getModuleObjectFor(identifier, status, false);
}

ZOVThemeViewMethods::Module ZOVThemeViewMethods::getModuleObjectFor(const std::string& identifier, std::int64_t status,
                                                                    bool addIfNotExists) {
    if (identifier.empty()) return nullptr;
    ModuleMap* map = getThemeForStatus(status, addIfNotExists);
    if (!map) return nullptr;
    auto it = map->find(identifier);
    if (it != map->end()) return it->second;
    if (!addIfNotExists) return nullptr;
    auto module = std::make_shared<ThemeViewModuleObject>(identifier, bundlesArray());
    (*map)[identifier] = module;
    return module;
}

void ZOVThemeViewMethods::removeModuleObjectFor(const std::string& identifier, std::int64_t status) {
    ModuleMap* map = statusMap(status);
    if (!map) return;
    map->erase(identifier);
    if (map->empty()) m_themes.erase(status);
}

void ZOVThemeViewMethods::checkAndResetModuleWithIdentifier(const std::string& identifier, std::int64_t status) {
    Module m = findModule(identifier, status);
    if (!m) return;
    if (m->shouldApplyModule() || m_shouldUpdateSkin) {
        m->setShouldApplyModule(false);
    } else {
        removeModuleObjectFor(identifier, status);
    }
}

void ZOVThemeViewMethods::moduleWithIdentifier(const std::string& identifier, bool shouldBeApplied,
                                               std::int64_t status) {
    if (Module m = findModule(identifier, status)) m->setShouldApplyModule(shouldBeApplied);
}

// ---- Skin and font-size changes ----

void ZOVThemeViewMethods::refreshModuleTypes(const std::vector<std::string>& types) {
    for (auto& [status, map] : m_themes) {
        for (auto& [identifier, module] : map) {
            if (types.empty() || std::find(types.begin(), types.end(), module->moduleType()) != types.end())
                module->refreshModule();
        }
    }
}

void ZOVThemeViewMethods::refreshSkin() {
    refreshModuleTypes({});
    m_currentSkin = currentSkinSetting();
}

void ZOVThemeViewMethods::refreshFont() {
    refreshModuleTypes({THEME_MODULE_TYPE_FONT});
    m_currentFontSize = currentFontSizeSetting();
}

void ZOVThemeViewMethods::checkAndRefreshCurrentSkin() {
    if (currentSkinSetting() == m_currentSkin) return;
    refreshSkin();
    m_shouldUpdateSkin = true;
}

void ZOVThemeViewMethods::checkAndRefreshCurrentFontSize() {
    if (currentFontSizeSetting() == m_currentFontSize) return;
    refreshFont();
    m_shouldUpdateFontSize = true;
}

void ZOVThemeViewMethods::reapplyToPlainView(bool fontsOnly) {
    std::shared_ptr<ui::View> view = myView();
    if (!view) return;
    // Which properties still show what the theme gave them (before the refresh drops the cached values).
    std::vector<std::string> themedColors;
    bool themedFont = false;
    if (ModuleMap* map = statusMap(m_currentStatus)) {
        for (const PushedColor& pushed : kPushedColors) {
            if (fontsOnly) break;
            auto found = map->find(pushed.identifier);
            if (found == map->end() || !found->second) continue;
            if (sameValue(shownColor(*view, pushed.identifier), found->second->cachedThemeColor()))
                themedColors.emplace_back(pushed.identifier);
        }
        auto font = map->find(THEME_MODULE_TEXT_FONT);
        themedFont = font != map->end() && font->second && sameValue(shownFont(*view), font->second->cachedThemeFont());
    }
    if (fontsOnly) {
        checkAndRefreshCurrentFontSize();
        if (!m_shouldUpdateFontSize) return;
        m_shouldUpdateFontSize = false;
    } else {
        checkAndRefreshCurrentSkin();
        if (!m_shouldUpdateSkin) return;
        m_shouldUpdateSkin = false;
    }
    for (const PushedColor& pushed : kPushedColors)
        if (std::find(themedColors.begin(), themedColors.end(), pushed.identifier) != themedColors.end())
            pushColor(pushed.identifier, true, pushed.key);
    if (themedFont) pushFont(THEME_MODULE_TEXT_FONT, true);
}

void ZOVThemeViewMethods::notificationCenter(const std::string& name) {
    if (m_keptForPlainView) {
        if (name == UpdateSkinNotif || name == UpdateFontNotif) reapplyToPlainView(name == UpdateFontNotif);
        return;
    }
    if (name == UpdateSkinNotif) {
        checkAndRefreshCurrentSkin();
        ThemeViewMethodsDelegate* owner = delegate();
        if (m_shouldUpdateSkin && owner && owner->respondsToThemeViewMethodsUpdateCurrentSkin()) {
            owner->themeViewMethodsUpdateCurrentSkin(*this);
            m_shouldUpdateSkin = false;
        }
    } else if (name == UpdateFontNotif) {
        checkAndRefreshCurrentFontSize();
        ThemeViewMethodsDelegate* owner = delegate();
        if (m_shouldUpdateFontSize && owner && owner->respondsToThemeViewMethodsUpdateCurrentFontSize()) {
            owner->themeViewMethodsUpdateCurrentFontSize(*this);
            m_shouldUpdateFontSize = false;
        }
    }
}

// ---- Whole-view theme types ----

void ZOVThemeViewMethods::willApplyThemeType(std::int64_t type, const std::shared_ptr<ns::Object>& parent) {
    m_themeParentObject = parent;
    if (type == kThemeNotFound) return;
    if (std::find(m_themeTypes.begin(), m_themeTypes.end(), type) == m_themeTypes.end()) m_themeTypes.push_back(type);
}

bool ZOVThemeViewMethods::didApplyTheme(std::int64_t type) const {
    if (type == kThemeNotFound) return false;
    return std::find(m_themeTypes.begin(), m_themeTypes.end(), type) != m_themeTypes.end();
}

bool ZOVThemeViewMethods::shouldApplyTheme(std::int64_t type) const { return type != 0 || !didApplyTheme(0); }

// ---- Layer corners ----

void ZOVThemeViewMethods::applysCornerRadiusPercentage(double percentage, double cornerRadius) {
    m_layerCornerRadiusPercentage =
        percentage > 0 ? std::optional<float>(static_cast<float>(percentage)) : std::nullopt;
    m_layerCornerRadius =
        percentage == 0 && cornerRadius > 0 ? std::optional<float>(static_cast<float>(cornerRadius)) : std::nullopt;
}

double ZOVThemeViewMethods::getLayerCornerRadius() const {
    std::shared_ptr<ui::View> view = myView();
    if (view && m_layerCornerRadiusPercentage && *m_layerCornerRadiusPercentage > 0)
        return view->frame().size.height * *m_layerCornerRadiusPercentage;
    return m_layerCornerRadius.value_or(0);
}

// ---- Bundles ----

const ZOVThemeViewMethods::BundleList& ZOVThemeViewMethods::bundlesArray() {
    // Views of a shared library would find the skin files shipped in that library's bundle here; every class of
    // this program lives with its resources in the main bundle, which the modules search first anyway.
    if (!m_bundlesArray) m_bundlesArray = BundleList();
    return *m_bundlesArray;
}
