/*
 * Binds an image view to a theme engine that holds its values per status. The per-state apply
 * methods hand names to the engine, and themeViewMethodsUpdateCurrentSkin writes the engine's
 * current values to the view and its layer. The overridden setters tell the engine of each new
 * value, so that a binding can be dropped when other code sets the property.
 */
#include "ZOVClasses/ZOVImageView.h"

#include "ThemeCategories/UIColorSkin.h"

namespace {
bool isNone(std::int64_t state) { return state == kThemeNotFound; }
}  // namespace

// Made on first use, hence the mutable member. shared_from_this needs a view already owned by a
// shared_ptr, so this cannot run from a constructor.
std::shared_ptr<ZOVThemeViewMethods> ZOVImageView::themeView() const {
    if (!m_themeView) {
        m_themeView = ZOVThemeViewMethods::create(std::const_pointer_cast<ns::Object>(shared_from_this()));
    }
    return m_themeView;
}

void ZOVImageView::setCurrentState(std::uint64_t state) {
    m_currentState = state;
    // The state is stored even when it is the not-found value, but the engine then stays at the
    // status it had.
    if (state == static_cast<std::uint64_t>(kThemeNotFound)) return;
    themeView()->applyCurrentStatus(static_cast<std::int64_t>(state));
}

void ZOVImageView::applyTheme(std::int64_t type, const std::shared_ptr<ns::Object>& parent) {
    UIViewThemeHooks::applyTheme(type, parent);
    auto self = std::static_pointer_cast<ui::View>(shared_from_this());
    switch (type) {
        case 0:
            setContentMode(ui::ViewContentMode::Center);
            break;
        case 3:
        case 4:
            setContentMode(ui::ViewContentMode::ScaleAspectFill);
            UIViewTheme::applyLayerTheme(self, 10);
            setBackgroundColor(ui::Color::clearColor());
            UIViewTheme::applyLayerTheme(self, type == 3 ? 31 : 34);
            break;
        case 5:
            applyThemeBackgroundColor(13);
            break;
        default:
            break;
    }
}

void ZOVImageView::applyThemeBackgroundColorName(const ThemeName& name, std::int64_t state) {
    if (isNone(state)) return;
    themeView()->applyBackgroundColorThemeNameForStatus(name, state);
}

void ZOVImageView::applyThemeBackgroundColor(std::int64_t colorIndex, std::int64_t state) {
    applyThemeBackgroundColorName(UIColorSkin::getColorThemeNameForIndex(colorIndex), state);
}

void ZOVImageView::applyThemeTintColorName(const ThemeName& name, std::int64_t category, std::int64_t state) {
    if (isNone(state)) return;
    themeView()->applyTintColorThemeNameForStatus(name, category, state);
}

void ZOVImageView::applyThemeTintColor(std::int64_t colorIndex, std::int64_t category, std::int64_t state) {
    applyThemeTintColorName(UIColorSkin::getColorThemeNameForIndex(colorIndex), category, state);
}

void ZOVImageView::applyThemeBorderColorName(const ThemeName& name, std::int64_t state) {
    if (isNone(state)) return;
    themeView()->applyBorderColorThemeNameForStatus(name, kColorCategoryBack, state);
}

void ZOVImageView::applyThemeBackgroundColorWithImageName(const ThemeName& name, std::int64_t group,
                                                          std::int64_t state) {
    if (isNone(state)) return;
    themeView()->applyBackgroundColorWithImageThemeNameForStatus(name, group, state);
}

void ZOVImageView::applyThemeBorderColor(std::int64_t colorIndex, std::int64_t state) {
    applyThemeBorderColorName(UIColorSkin::getColorThemeNameForIndex(colorIndex), state);
}

void ZOVImageView::applyThemeBackgroundImageNameUsingRenderingModeTintColorName(const ThemeName& name,
                                                                                std::int64_t group, std::int64_t state,
                                                                                const ThemeName& tintName,
                                                                                std::int64_t category) {
    // Checked before either call so that tint and image are skipped together.
    if (isNone(state)) return;
    applyThemeTintColorName(tintName, category, state);
    applyThemeBackgroundImageName(name, group, state, true);
}

void ZOVImageView::applyThemeBackgroundImageNameUsingRenderingModeTintColor(const ThemeName& name, std::int64_t group,
                                                                            std::int64_t state, std::int64_t tintIndex,
                                                                            std::int64_t category) {
    applyThemeBackgroundImageNameUsingRenderingModeTintColorName(
        name, group, state, UIColorSkin::getColorThemeNameForIndex(tintIndex), category);
}

void ZOVImageView::applyThemeBackgroundImageName(const ThemeName& name, std::int64_t group, std::int64_t state,
                                                 bool renderingMode) {
    if (isNone(state)) return;
    themeView()->applyBackgroundImageThemeNameForStatus(name, group, renderingMode, state);
}

void ZOVImageView::applyThemeBackgroundImageContentMode(std::int64_t mode, std::int64_t state) {
    if (isNone(state)) return;
    themeView()->applyBackgroundImageContentMode(mode, state);
    const bool valid = mode >= 0 && mode <= static_cast<std::int64_t>(ui::ViewContentMode::BottomRight);
    // Only the state on show changes the view now. With m_currentState 0, a mode given for state 1
    // waits in the engine until applyContentModeForThemeView reads it.
    if (valid && static_cast<std::uint64_t>(state) == m_currentState) {
        setContentMode(static_cast<ui::ViewContentMode>(mode));
    }
}

// Chooses the content mode for the engine's image: a recorded mode in range wins, otherwise the
// size decides. Without an image the mode stays as it is.
void ZOVImageView::applyContentModeForThemeView(ZOVThemeViewMethods& engine) {
    ui::ImagePtr image = engine.backgroundImage();
    if (!image) return;
    if (auto mode = engine.backgroundImageContentMode();
        mode && *mode >= 0 && *mode <= static_cast<std::int64_t>(ui::ViewContentMode::BottomRight)) {
        setContentMode(static_cast<ui::ViewContentMode>(*mode));
        return;
    }
    const ui::Size size = image->size();
    const ui::Rect b = bounds();
    // One side too large is enough: in a 24 by 24 view a 48 by 20 image is fitted, while a 20 by
    // 20 one is centred, and so is one of exactly 24 by 24. The bounds are those of this moment;
    // layoutSubviews does not choose again.
    setContentMode(size.width > b.size.width || size.height > b.size.height ? ui::ViewContentMode::ScaleAspectFit
                                                                            : ui::ViewContentMode::Center);
}

void ZOVImageView::setBackgroundColor(ui::ColorPtr color) {
    // Tests the member rather than calling themeView(), which would create an engine for a view
    // that has no theme.
    if (m_themeView) m_themeView->checkAndResetBackgroundColorThemeName();
    ui::ImageView::setBackgroundColor(std::move(color));
}

void ZOVImageView::setTintColor(ui::ColorPtr color) {
    if (m_themeView) m_themeView->checkAndResetTintColorThemeName();
    ui::ImageView::setTintColor(std::move(color));
}

void ZOVImageView::setImage(ui::ImagePtr image) {
    if (m_themeView) {
        // The mode is taken from the engine's image, not from the argument, and before the next
        // call, since that one may drop the image binding the choice depends on.
        applyContentModeForThemeView(*m_themeView);
        m_themeView->checkAndResetBackgroundImageThemeName();
    }
    ui::ImageView::setImage(std::move(image));
}

// Writes just the properties the engine flags, so the others keep what they had. Border and shadow
// colours go straight to the layer, without the binding check that the three setters make.
void ZOVImageView::themeViewMethodsUpdateCurrentSkin(ZOVThemeViewMethods& engine) {
    if (engine.shouldApplyBackgroundColor()) setBackgroundColor(engine.backgroundColor());
    if (engine.shouldApplyTintColor()) setTintColor(engine.tintColor());
    if (engine.shouldApplyBackgroundImage()) setImage(engine.backgroundImage());
    if (engine.shouldApplyBorderColor()) layer()->setBorderColor(engine.borderColor());
    if (engine.shouldApplyShadowColor()) layer()->setShadowColor(engine.shadowColor());
}

void ZOVImageView::layoutSubviews() {
    ui::ImageView::layoutSubviews();
    // Runs after the base layout, on every pass, so that the borders are adjusted to the size the
    // view has by then.
    UIViewTheme::adjustLayerBordersForView(std::static_pointer_cast<ui::View>(shared_from_this()));
}

const ns::Class& ZOVImageView::staticClass() {
    static const ns::Class cls("ZOVImageView", &ui::ImageView::staticClass(),
                               [] { return ui::View::create<ZOVImageView>(); });
    return cls;
}
const ns::Class& ZOVImageView::objectClass() const { return staticClass(); }
