/*
 * Gives a button a separate look for each control state and keeps it in step with the skin and the
 * language. Every state has its own lazily made engine in m_stateThemeViews; an apply call binds a
 * name there, reads back the resolved value and pushes it through the per-state setter. Title
 * colours and images are stored by the base button per state, while background, tint and font have
 * a single slot, so those are pushed again by applyThemeForState whenever the state changes.
 * m_currentThemeView remembers whose values fill that slot, and skin updates use it to decide
 * which engine may write there. Two optional labels hang on the button: a notification bubble
 * inside it and an invisible container label beside it.
 */
#include "ZOVClasses/ZOVButton.h"

#include "Categories/UIViewConstraints.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ThemeCategories/ColorSkinIndexes.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Nib.h"

namespace {

// Side of the notification bubble, in points.
constexpr double kBubbleSidePhone = 12;
constexpr double kBubbleSideTablet = 17;
// The layer theme that rounds a view's corners by half its height.
constexpr std::int64_t kLayerThemeRoundByHalfHeight = 34;
// The layer theme of the login action button: 5-point corners.
constexpr std::int64_t kLayerThemeFivePointCorners = 31;
// Colour indexes the button themes use.
constexpr std::int64_t kColorIndexButtonHighlighted = 13;
constexpr std::int64_t kColorIndexButtonDisabled = 14;

// Whether no theme name is given (an empty name counts as none).
bool isEmptyName(const ThemeName& name) { return !name || name->empty(); }

}  // namespace

// ---- Engines ----

void ZOVButton::initialize() {
    // shared_from_this() below needs a shared pointer that already owns the button, so this step
    // cannot move into a constructor.
    ui::Button::initialize();
    // A nib's buttons wait for their screen, which themes its whole tree once they are all there.
    if (!ui::Nib::isInstantiating())
        UIViewTheme::applyDefaultTextTheme(std::static_pointer_cast<ui::View>(shared_from_this()));
}

// Returns the state's engine, making it on first use. A new engine for another state copies the
// theme parent from the normal engine at that moment, so the normal engine should exist and have
// its parent beforehand; a parent set later is not copied here. The first normal engine also
// becomes the current one when there is none yet.
std::shared_ptr<ZOVThemeViewMethods> ZOVButton::themeViewForState(ui::ControlState state) {
    if (auto existing = getThemeViewForState(state)) return existing;
    auto engine = ZOVThemeViewMethods::create(shared_from_this());
    if (state != ui::ControlStateNormal) {
        if (auto normal = getThemeViewForState(ui::ControlStateNormal)) {
            engine->setThemeParentObject(normal->themeParentObject());
        }
    } else if (!currentThemeView()) {
        m_currentThemeView = engine;
    }
    m_stateThemeViews[state] = engine;
    return engine;
}

std::shared_ptr<ZOVThemeViewMethods> ZOVButton::getThemeViewForState(ui::ControlState state) const {
    auto it = m_stateThemeViews.find(state);
    return it == m_stateThemeViews.end() ? nullptr : it->second;
}

// Finds the state by the engine's identity, since an engine reporting a change passes only itself.
// The callers treat nullopt as the normal state.
std::optional<ui::ControlState> ZOVButton::getStateForThemeView(const ZOVThemeViewMethods& engine) const {
    for (const auto& [state, e] : m_stateThemeViews)
        if (e.get() == &engine) return state;
    return std::nullopt;
}

// The engine whose state was applied last, or the normal one before any state change. Only this
// engine may write the single background, tint and font during a skin or font size update.
std::shared_ptr<ZOVThemeViewMethods> ZOVButton::referenceEngine() const {
    if (auto current = currentThemeView()) return current;
    return getThemeViewForState(ui::ControlStateNormal);
}

// ---- Per-state theme operations ----
// The normal state takes a value only when it resolved; other states always, so that an unresolved value clears
// theirs. The push is marked as the theme's own, so the binding stays.

void ZOVButton::applyThemeTextColorName(const ThemeName& name, ui::ControlState state) {
    auto engine = themeViewForState(state);
    engine->applyTextColorThemeName(name, false);
    ui::ColorPtr color = engine->textColor();
    if (state != ui::ControlStateNormal || color) {
        // The mark has to come before the setter: setTitleColor asks the same engine to check and
        // reset its colour name, and an unmarked push would count as a colour set by hand and end
        // the binding. The other apply methods follow the same order.
        engine->textColorShouldBeApplied(true);
        setTitleColor(color, state);
    }
}

void ZOVButton::applyThemeTextColor(std::int64_t colorIndex, ui::ControlState state) {
    applyThemeTextColorName(UIColorSkin::getColorThemeNameForIndex(colorIndex), state);
}

void ZOVButton::applyThemeBackgroundColorName(const ThemeName& name, ui::ControlState state) {
    auto engine = themeViewForState(state);
    engine->applyBackgroundColorThemeName(name, false);
    ui::ColorPtr color = engine->backgroundColor();
    if (state != ui::ControlStateNormal || color) {
        engine->backgroundColorShouldBeApplied(true);
        // If the button is not in this state now, the setter writes nothing; the colour waits in
        // the engine until applyThemeForState pushes it.
        setBackgroundColor(color, state);
    }
}

void ZOVButton::applyThemeBackgroundColor(std::int64_t colorIndex, ui::ControlState state) {
    applyThemeBackgroundColorName(UIColorSkin::getColorThemeNameForIndex(colorIndex), state);
}

void ZOVButton::applyThemeTintColorName(const ThemeName& name, std::int64_t category, ui::ControlState state) {
    auto engine = themeViewForState(state);
    engine->applyTintColorThemeName(name, category, false);
    ui::ColorPtr color = engine->tintColor();
    if (state != ui::ControlStateNormal || color) {
        engine->tintColorShouldBeApplied(true);
        setTintColor(color, state);
    }
}

void ZOVButton::applyThemeTintColor(std::int64_t colorIndex, std::int64_t category, ui::ControlState state) {
    applyThemeTintColorName(UIColorSkin::getColorThemeNameForIndex(colorIndex), category, state);
}

void ZOVButton::applyThemeFontStyle(std::int64_t style, std::int64_t size, ui::ControlState state) {
    auto engine = themeViewForState(state);
    engine->applyFontStyle(style, size, false);
    ui::FontPtr font = engine->textFont();
    if (state != ui::ControlStateNormal || font) {
        engine->fontShouldBeApplied(true);
        setTitleLabelFont(font, state);
    }
}

void ZOVButton::applyThemeFontName(const ThemeName& name, ui::ControlState state) {
    auto engine = themeViewForState(state);
    engine->applyFontThemeName(name, false);
    ui::FontPtr font = engine->textFont();
    if (state != ui::ControlStateNormal || font) {
        engine->fontShouldBeApplied(true);
        setTitleLabelFont(font, state);
    }
}

// Binds a skin image when a name and a group are given, else an image made from a colour name,
// else nothing new. The rendering mode matters only for a foreground image; the background branch
// passes false whatever the caller asked for.
void ZOVButton::applyThemeImageName(const ThemeName& name, std::int64_t group, const ThemeName& colorName,
                                    ui::ControlState state, bool asForeground, bool renderingMode) {
    auto engine = themeViewForState(state);
    if (name && group != kThemeNotFound) {
        if (asForeground) {
            engine->applyForegroundImageThemeName(name, group, renderingMode);
        } else {
            engine->applyBackgroundImageThemeName(name, group, false, false);
        }
    } else if (colorName) {
        engine->applyBackgroundImageWithColorThemeName(colorName, false);
    }
    // Both images are pushed, whichever was just bound. Unlike the colours, an image that is null
    // is skipped for every state, so the one already on the button stays.
    if (ui::ImagePtr background = engine->backgroundImage()) {
        engine->backgroundImageShouldBeApplied(true);
        setBackgroundImage(background, state);
    }
    if (ui::ImagePtr foreground = engine->foregroundImage()) {
        engine->foregroundImageShouldBeApplied(true);
        setImage(foreground, state);
    }
}

void ZOVButton::applyThemeImageName(const ThemeName& name, std::int64_t group, const ThemeName& colorName,
                                    ui::ControlState state, bool asForeground, const ThemeName& tintName,
                                    std::int64_t category) {
    // A tint needs both a category and a non-empty name. It is applied before the image, and its
    // presence also switches on the rendering mode, so that the foreground image takes the tint;
    // without a tint the image keeps its own colours.
    const bool tinted = category != kThemeNotFound && !isEmptyName(tintName);
    if (tinted) applyThemeTintColorName(tintName, category, state);
    applyThemeImageName(name, group, colorName, state, asForeground, tinted);
}

// Chooses the tint for a template image. With textColor the image follows the normal title
// colour's name, or the default colour when none is bound. Without it, a tint the normal engine
// already has is left alone and the default tint fills in only when there is none. For example, a
// button with a title colour name and textColor true gets an icon in the colour of its caption.
void ZOVButton::applyThemeForegroundImageNameUsingRenderingModeTextColor(const ThemeName& name, std::int64_t group,
                                                                         bool textColor) {
    auto normal = getThemeViewForState(ui::ControlStateNormal);
    ThemeName tintName;
    if (textColor) {
        ThemeName titleColorName = normal ? normal->textColorThemeName() : std::nullopt;
        tintName = titleColorName ? titleColorName : UIColorSkin::getColorThemeNameForIndex(colorindex::kDefault);
    } else if (!(normal && normal->tintColor())) {
        tintName = UIColorSkin::getColorThemeNameForIndex(colorindex::kTintDefault);
    }
    if (tintName) applyThemeTintColorName(tintName, kColorCategoryFont);
    applyThemeImageName(name, group, std::nullopt, ui::ControlStateNormal, true, true);
}

// ---- Per-state setters ----

bool ZOVButton::isCurrentStateEqualWithState(ui::ControlState state) const {
    // Two states can hold at once: a button that is selected and highlighted answers true for
    // either one. The flags are therefore asked one by one when the whole state is not equal to
    // the given one.
    if (state == this->state()) return true;
    switch (state) {
        case ui::ControlStateHighlighted:
            return isHighlighted();
        case ui::ControlStateDisabled:
            return !isEnabled();
        case ui::ControlStateSelected:
            return isSelected();
        default:
            return false;
    }
}

// Called directly, this detaches the state's engine from its colour name, so the next skin does
// not replace the caller's colour. The normal value is written even while another state shows; a
// value for another state is written only while the button is in it. The tint and font setters
// work the same way.
void ZOVButton::setBackgroundColor(ui::ColorPtr color, ui::ControlState state) {
    if (auto engine = getThemeViewForState(state)) engine->checkAndResetBackgroundColorThemeName();
    if (state == ui::ControlStateNormal || isCurrentStateEqualWithState(state)) {
        ui::Button::setBackgroundColor(std::move(color));
    }
}

void ZOVButton::setTintColor(ui::ColorPtr color, ui::ControlState state) {
    if (auto engine = getThemeViewForState(state)) engine->checkAndResetTintColorThemeName();
    if (state == ui::ControlStateNormal || isCurrentStateEqualWithState(state)) {
        ui::Button::setTintColor(std::move(color));
    }
}

void ZOVButton::setTitleLabelFont(ui::FontPtr font, ui::ControlState state) {
    if (auto engine = getThemeViewForState(state)) engine->checkAndResetFontThemeName();
    if (state == ui::ControlStateNormal || isCurrentStateEqualWithState(state)) {
        titleLabel()->setFont(font);
        // The container label mirrors the caption so that it measures the same; it needs the new
        // font and the current text together. A new font also changes the button's natural size,
        // hence the two calls after it.
        if (m_containerLabel) {
            m_containerLabel->setFont(font);
            m_containerLabel->setText(titleLabel()->text());
        }
        invalidateIntrinsicContentSize();
        setNeedsLayout();
    }
}

// No check of the current state is needed here, nor for the two image setters: the base button
// keeps these values per state.
void ZOVButton::setTitleColor(ui::ColorPtr color, ui::ControlState state) {
    if (auto engine = getThemeViewForState(state)) engine->checkAndResetTextColorThemeName();
    ui::Button::setTitleColor(std::move(color), state);
}

void ZOVButton::setImage(ui::ImagePtr image, ui::ControlState state) {
    if (auto engine = getThemeViewForState(state)) engine->checkAndResetForegroundImageThemeName();
    ui::Button::setImage(std::move(image), state);
}

void ZOVButton::setBackgroundImage(ui::ImagePtr image, ui::ControlState state) {
    if (auto engine = getThemeViewForState(state)) engine->checkAndResetBackgroundImageThemeName();
    ui::Button::setBackgroundImage(std::move(image), state);
}

void ZOVButton::setCustomAttributedText(const ns::AttributedString& text, ui::ControlState state) {
    setAttributedTitle(text, state);
}

// ---- State changes ----

void ZOVButton::applyThemeForState(ui::ControlState state) {
    // Pushes the single-slot values of a state the button has just entered. A state without an
    // engine changes nothing, so the button keeps its former look and current engine. Values the
    // engine lacks are skipped too: if the highlighted engine has only a tint, the normal
    // background and font stay in place during the touch.
    auto engine = getThemeViewForState(state);
    if (!engine) return;
    m_currentThemeView = engine;
    if (ui::ColorPtr tint = engine->tintColor()) {
        engine->tintColorShouldBeApplied(true);
        setTintColor(tint, state);
    }
    if (ui::ColorPtr background = engine->backgroundColor()) {
        engine->backgroundColorShouldBeApplied(true);
        setBackgroundColor(background, state);
    }
    if (ui::FontPtr font = engine->textFont()) {
        engine->fontShouldBeApplied(true);
        setTitleLabelFont(font, state);
    }
    // The bubble takes its colours for the state (a highlighted button darkens its bubble).
    if (m_notificationLabel) m_notificationLabel->themeView()->applyCurrentStatus(state);
}

void ZOVButton::setSelected(bool selected) {
    // The base call must come first. The setters run by applyThemeForState check isSelected(), and
    // with the old flag they would drop the selected values. setEnabled and setHighlighted depend
    // on the same order.
    ui::Button::setSelected(selected);
    applyThemeForState(selected ? ui::ControlStateSelected : ui::ControlStateNormal);
}

void ZOVButton::setEnabled(bool enabled) {
    ui::Button::setEnabled(enabled);
    applyThemeForState(enabled ? ui::ControlStateNormal : ui::ControlStateDisabled);
}

void ZOVButton::setHighlighted(bool highlighted) {
    ui::Button::setHighlighted(highlighted);
    if (highlighted) {
        applyThemeForState(ui::ControlStateHighlighted);
    } else {
        // Normal goes first as a base, then the selected state on top. Say the highlight changed
        // tint and background and the selected engine has only a tint: the background returns from
        // normal and the tint from selected. The last engine applied also stays the current one.
        applyThemeForState(ui::ControlStateNormal);
        if (isSelected()) applyThemeForState(ui::ControlStateSelected);
    }
}

void ZOVButton::applyTheme(std::int64_t type, const std::shared_ptr<ns::Object>& parent) {
    // The view theme records the type (and the parent) in the normal engine and, for type 0, gives the normal
    // state its default background, title colour and font (the button forms of the theme take those calls).
    UIViewThemeHooks::applyTheme(type, parent);
    // These calls must follow the view theme, because the highlighted and disabled engines they
    // create copy their parent from the normal engine. Other types than 0 and 2 get only what the
    // view theme gives them.
    if (type == 0) {
        titleLabel()->setAdjustsFontSizeToFitWidth(true);
        applyThemeTintColor(kColorIndexButtonHighlighted, kColorCategoryBack, ui::ControlStateHighlighted);
        applyThemeTextColorName("buttonHighlightedTextColor", ui::ControlStateHighlighted);
        applyThemeTintColor(kColorIndexButtonDisabled, kColorCategoryBack, ui::ControlStateDisabled);
        applyThemeTextColorName("buttonDisabledTextColor", ui::ControlStateDisabled);
    } else if (type == 2) {
        // Type 2 binds its own colours for the normal and disabled states only; nothing is bound
        // here for a highlight.
        applyThemeBackgroundColorName("loginActionButtonColor");
        applyThemeTextColorName("loginActionButtonTextColor");
        applyThemeBackgroundColorName("loginButtonDisabledColor", ui::ControlStateDisabled);
        applyThemeTextColorName("loginButtonDisabledTextColor", ui::ControlStateDisabled);
        UIViewTheme::applyLayerTheme(std::static_pointer_cast<ui::View>(shared_from_this()),
                                     kLayerThemeFivePointCorners);
    }
}

// ---- Skin changes ----

void ZOVButton::themeViewMethodsUpdateCurrentSkin(ZOVThemeViewMethods& engine) {
    // Title colour and images are refreshed for whichever engine reports, even if its state is not
    // showing, since the base button stores them per state and needs the new skin's values ready
    // for the next change of state.
    const ui::ControlState state = getStateForThemeView(engine).value_or(ui::ControlStateNormal);
    if (engine.shouldApplyBackgroundImage()) setBackgroundImage(engine.backgroundImage(), state);
    if (engine.shouldApplyForegroundImage()) setImage(engine.foregroundImage(), state);
    if (engine.shouldApplyTextColor()) setTitleColor(engine.textColor(), state);
    if (engine.shouldApplyBorderColor()) layer()->setBorderColor(engine.borderColor());
    if (engine.shouldApplyShadowColor()) layer()->setShadowColor(engine.shadowColor());

    auto reference = referenceEngine();
    // Past this point the values go to the single slots, so engines other than the reference one
    // stop here; otherwise the look would depend on which engine happened to report last.
    if (!reference || reference.get() != &engine) return;
    auto normal = getThemeViewForState(ui::ControlStateNormal);
    // Another state borrows from normal what it does not define itself. For example, on a selected
    // button whose engine binds only a tint, a new skin brings the selected tint together with the
    // normal background and font.
    const bool inherit = state != ui::ControlStateNormal && normal;
    if (engine.shouldApplyBackgroundColor()) {
        setBackgroundColor(engine.backgroundColor(), state);
    } else if (inherit && normal->backgroundColor()) {
        setBackgroundColor(normal->backgroundColor(), state);
    }
    if (engine.shouldApplyTintColor()) {
        setTintColor(engine.tintColor(), state);
    } else if (inherit && normal->tintColor()) {
        setTintColor(normal->tintColor(), state);
    }
    if (engine.shouldApplyFont()) {
        setTitleLabelFont(engine.textFont(), state);
    } else if (inherit && normal->textFont()) {
        setTitleLabelFont(normal->textFont(), state);
    }
}

void ZOVButton::themeViewMethodsUpdateCurrentFontSize(ZOVThemeViewMethods& engine) {
    auto reference = referenceEngine();
    // Only the engine in charge of the shown font may react, as in the skin update. If it has no
    // font of its own the normal one is used, and with neither the present font stays.
    if (!reference || reference.get() != &engine) return;
    const ui::ControlState state = getStateForThemeView(engine).value_or(ui::ControlStateNormal);
    ui::FontPtr font = engine.textFont();
    if (!font && state != ui::ControlStateNormal) {
        if (auto normal = getThemeViewForState(ui::ControlStateNormal)) font = normal->textFont();
    }
    if (font) setTitleLabelFont(font, state);
}

// ---- Translation ----

std::shared_ptr<ZOVTranslationViewMethods> ZOVButton::translation() {
    if (!m_translation) m_translation = ZOVTranslationViewMethods::initWithObject(shared_from_this());
    return m_translation;
}

void ZOVButton::applyTranslationKey(const std::string& key, ui::ControlState state) {
    applyTranslationKey(key, translation()->currentLanguage(), state);
}

void ZOVButton::applyTranslationKey(const std::string& key, const std::string& language, ui::ControlState state) {
    auto t = translation();
    // The language goes in first because the key call carries none of its own.
    t->checkAndRefreshWithLanguage(language);
    // The control state travels as the status number and comes back in
    // translationViewMethodsDidApplyTranslatedText, where it is cast back to choose which title to
    // set.
    t->applyTranslationKeyForStatus(key, state);
}

std::optional<std::string> ZOVButton::translationKeyForState(ui::ControlState state) const {
    return m_translation ? m_translation->getTranslationKeyForStatus(state) : std::nullopt;
}

std::optional<std::string> ZOVButton::currentLanguage() const {
    return m_translation ? std::optional<std::string>(m_translation->currentLanguage()) : std::nullopt;
}

void ZOVButton::translationViewMethodsDidApplyTranslatedText(ZOVTranslationViewMethods&,
                                                             const std::optional<std::string>& text, const std::string&,
                                                             const std::string&, std::int64_t status) {
    setTitle(text, static_cast<ui::ControlState>(status));
    // The container label carries the title shown now.
    if (m_containerLabel) m_containerLabel->setText(titleLabel()->text());
}

// ---- Layout ----

namespace {
// An all-zero rectangle stands for "no image" in the two methods below.
bool isZero(const ui::Rect& r) { return r == ui::Rect(); }
}  // namespace

void ZOVButton::setImageOnRight(bool onRight) {
    m_imageOnRight = onRight;
    setNeedsLayout();
}

void ZOVButton::setImageOnTop(bool onTop) {
    m_imageOnTop = onTop;
    setNeedsLayout();
}

ui::Rect ZOVButton::imageRectForContentRect(const ui::Rect& contentRect) const {
    ui::Rect r = ui::Button::imageRectForContentRect(contentRect);
    // Without an image there is nothing to move, and a shifted rectangle would no longer compare
    // equal to zero, which titleRectForContentRect relies on.
    if (isZero(r)) return r;
    const ui::EdgeInsets insets = imageEdgeInsets();
    if (m_imageOnRight) {
        // Only the right inset counts here. In a content area 100 wide starting at 0, a 20-wide
        // image with a right inset of 5 lands at 100 - 5 - 20 = 75. If both placement flags are
        // set, right wins over top.
        r.origin.x = contentRect.origin.x + contentRect.size.width - insets.right - r.size.width;
    } else if (m_imageOnTop) {
        // Centred across, then shifted by the left inset: in the same 100-wide area with no inset
        // the 20-wide image starts at 40.
        r.origin.x = (contentRect.size.width - r.size.width) * 0.5 + contentRect.origin.x + insets.left;
        r.origin.y = contentRect.origin.y + insets.top;
    }
    return r;
}

ui::Rect ZOVButton::titleRectForContentRect(const ui::Rect& contentRect) const {
    ui::Rect r = ui::Button::titleRectForContentRect(contentRect);
    // The image as laid out for this content rectangle (the image view's frame once laid out).
    const ui::Rect image = imageRectForContentRect(contentRect);
    if (isZero(image)) return r;
    const ui::EdgeInsets title = titleEdgeInsets();
    const ui::EdgeInsets imageInsets = imageEdgeInsets();
    if (m_imageOnRight) {
        r.origin.x = contentRect.origin.x + title.left;
        // The title takes the width the image and all four side insets leave over. With the image
        // above at 75, title insets of 4 on each side and image insets of 0 and 5, the title
        // starts at 4 and is 100 - 20 - 13 = 67 wide, so it ends at 71, 4 points before the image.
        r.size.width = contentRect.size.width - image.size.width -
                       (title.left + title.right + imageInsets.left + imageInsets.right);
    } else if (m_imageOnTop) {
        r.origin.x = contentRect.origin.x + title.left;
        r.size.width = contentRect.size.width - (title.left + title.right);
        // The title starts below the image: with the image at y 2, 20 high, an image bottom inset
        // of 3 and a title top inset of 1, this gives 26.
        r.origin.y = image.origin.y + image.size.height + imageInsets.bottom + title.top;
        r.size.height = contentRect.size.height - r.origin.y - title.bottom;
    }
    return r;
}

void ZOVButton::layoutSubviews() {
    ui::Button::layoutSubviews();
    UIViewTheme::adjustLayerBordersForView(std::static_pointer_cast<ui::View>(shared_from_this()));
}

void ZOVButton::didMoveToSuperview() {
    ui::Button::didMoveToSuperview();
    if (!m_containerLabel) return;
    // The container label is a sibling of the button, not a child, so it does not move along by
    // itself. This also covers a label enabled before the button had a superview: it is added once
    // there is one.
    auto labelSuperview = m_containerLabel->superview();
    if (!labelSuperview || labelSuperview != superview()) addContainerLabelToSuperView();
}

// ---- Notification bubble ----

void ZOVButton::enableNotificationLabel() {
    if (m_notificationLabel) return;
    auto bubble = ui::View::create<ZOVLabel>(ui::Rect());
    m_notificationLabel = bubble;
    const auto view = std::static_pointer_cast<ui::View>(bubble);
    bubble->applyTheme(0, shared_from_this());
    bubble->setAlpha(0);
    bubble->setTextAlignment(ui::TextAlignment::Center);
    UIViewTheme::applyLayerTheme(view, kLayerThemeRoundByHalfHeight);
    UIViewTheme::applyThemeBackgroundColorName(view, "bubbleBackgroundColor");
    UIViewTheme::applyThemeTextColorName(view, "bubbleTextColor");
    UIViewTheme::applyThemeFontName(view, "labelNotificationBubble");
    // Gives the bubble its colour for a highlight; applyThemeForState passes the button's state on
    // to the bubble's engine.
    bubble->themeView()->applyBackgroundColorThemeNameForStatus(
        UIColorSkin::getColorThemeNameForIndex(kColorIndexButtonHighlighted), ui::ControlStateHighlighted);
}

void ZOVButton::disableNotificationLabel() {
    if (!m_notificationLabel) return;
    m_notificationLabel->removeFromSuperview();
    // Dropping the label lets a later number build a fresh bubble, constraints included.
    m_notificationLabel.reset();
}

void ZOVButton::applyNotificationNumber(const ns::Value& number) {
    enableNotificationLabel();
    const std::shared_ptr<ZOVLabel> bubble = m_notificationLabel;
    // Done only for the first number. Later calls find the bubble in place and skip this, so the
    // constraints are not added twice.
    if (!bubble->superview()) {
        const double side = GlobalMethods::isIphoneDevice() ? kBubbleSidePhone : kBubbleSideTablet;
        const auto self = std::static_pointer_cast<ui::View>(shared_from_this());
        // The image view is always there on this platform's button (empty when there is no image).
        const std::shared_ptr<ui::View> anchor = imageView() ? std::static_pointer_cast<ui::View>(imageView()) : self;
        // Constraints between two views need a common ancestor, so the bubble has to be added
        // before it is pinned to the top right corner of the image.
        addSubview(bubble);
        UIViewConstraints::addConstraints(self, ns::Value{{"width", side}, {"height", side}}, bubble);
        UIViewConstraints::addConstraints(anchor, ns::Value{{"alignright", 0}, {"aligntop", 0}}, bubble);
        layoutIfNeeded();
    }
    bubble->setText(number.isNil() || number.isNullObject() ? std::string() : number.stringValue());
    // Only a number above zero is visible. Zero or a negative number still updates the text but
    // hides the bubble, so 3 followed by 0 makes it disappear while its view and constraints stay
    // ready.
    bubble->setAlpha(number.integerValue() > 0 ? 1 : 0);
}

// ---- Container label ----

void ZOVButton::enableContainerViewWithInsets(const ui::EdgeInsets& insets) {
    m_containerLabelInsets = insets;
    if (!m_containerLabel) {
        auto label = ui::View::create<ZOVLabel>(ui::Rect());
        m_containerLabel = label;
        label->applyTheme(0, shared_from_this());
        label->setAlpha(0);
        label->setText(titleLabel()->text());
        label->setFont(titleLabel()->font());
    }
    addContainerLabelToSuperView();
}

void ZOVButton::addContainerLabelToSuperView() {
    auto parent = superview();
    if (!m_containerLabel || !parent) return;
    const std::shared_ptr<ZOVLabel> label = m_containerLabel;
    // Taking the label out first also drops the constraints that tied it to the button, so new
    // insets replace the old pins instead of conflicting with them.
    label->removeFromSuperview();
    parent->addSubview(label);
    // Left and top are negated because the label reaches outwards past the button. The casts cut
    // towards zero: insets of 7.9 on the left and right become -7 and 7.
    const ui::EdgeInsets& i = m_containerLabelInsets;
    // The label surrounds the button by the insets, so that a layout that sizes the label from the caption gives
    // the button the caption's width with the insets around it. Whole points, as the layouts that size segments
    // from it expect.
    const ns::Value pins{{"alignLeft", static_cast<long long>(-i.left)},
                         {"alignRight", static_cast<long long>(i.right)},
                         {"alignTop", static_cast<long long>(-i.top)},
                         {"alignBottom", static_cast<long long>(i.bottom)}};
    UIViewConstraints::addConstraints(std::static_pointer_cast<ui::View>(shared_from_this()), pins, label);
}

// Lets a layout treat both setups alike: it places the container label when there is one, and the
// button follows through its pins, else the button itself.
std::shared_ptr<ui::View> ZOVButton::getContainerView() {
    if (m_containerLabel) return m_containerLabel;
    return std::static_pointer_cast<ui::View>(shared_from_this());
}

// ---- Title glow ----

void ZOVButton::addOuterGlowEffect() {
    // The saved values double as the sign that the glow is on. Without this check a second call
    // would store the glowing shadow as the original, and removing the effect could not bring the
    // plain title back.
    if (!m_titleLabelLayerDictionary.isNil()) return;
    const auto& label = titleLabel();
    ui::Layer& layer = *label->layer();
    ns::Value saved{{"shadowRadius", static_cast<float>(layer.shadowRadius())},
                    {"shadowOpacity", layer.shadowOpacity()},
                    {"masksToBounds", layer.masksToBounds()},
                    {"shadowOffsetWidth", static_cast<float>(layer.shadowOffset().width)},
                    {"shadowOffsetHeight", static_cast<float>(layer.shadowOffset().height)}};
    // A null colour is left out of the saved values.
    if (layer.shadowColor()) saved.set("shadowColor", ns::Value(layer.shadowColor()));
    m_titleLabelLayerDictionary = std::move(saved);

    ZOVLabel::addOuterGlowToLabel(*label);
}

void ZOVButton::removeOuterGlowEffect() {
    if (m_titleLabelLayerDictionary.isNil()) return;
    const ns::Value saved = std::move(m_titleLabelLayerDictionary);
    // A moved-from value is not certain to be nil, and nil is what allows the glow to be added
    // again, so it is reset explicitly.
    m_titleLabelLayerDictionary = ns::Value();
    ui::Layer& layer = *titleLabel()->layer();
    // The cast yields null when no colour object was saved, so a layer that had no shadow colour
    // goes back to having none.
    layer.setShadowColor(std::dynamic_pointer_cast<ui::Color>(saved["shadowColor"].object()));
    layer.setShadowRadius(static_cast<ui::Float>(saved["shadowRadius"].doubleValue()));
    layer.setShadowOpacity(static_cast<float>(saved["shadowOpacity"].doubleValue()));
    layer.setShadowOffset(ui::Size(static_cast<ui::Float>(saved["shadowOffsetWidth"].doubleValue()),
                                   static_cast<ui::Float>(saved["shadowOffsetHeight"].doubleValue())));
    layer.setMasksToBounds(saved["masksToBounds"].boolValue());
}

const ns::Class& ZOVButton::staticClass() {
    // The class object is built on the first call and shared from then on.
    static const ns::Class cls("ZOVButton", &ui::Button::staticClass(), [] { return ui::View::create<ZOVButton>(); });
    return cls;
}
const ns::Class& ZOVButton::objectClass() const { return staticClass(); }
