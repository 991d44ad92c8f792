/*
 * Runs a label whose colours and font follow the skin, whose text can follow a translation key,
 * and which can wear a glow. Two helpers, each made on first use, do the work: the theme engine
 * and the translation object. Both report back through callbacks here that use the label's own
 * setters, and the colour and font setters in turn tell the engine of each new value. Attributed
 * text given through setCustomAttributedText is kept, so that a skin change can set it again.
 */
#include "ZOVClasses/ZOVLabel.h"

#include "ThemeCategories/UIColorSkin.h"

#include "Categories/NSStringTranslationAdditions.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ns/Bundle.h"
#include "ui/GraphicsContext.h"
#include "ui/Nib.h"
#include "ui/TextAttributes.h"

namespace {

constexpr ui::Float kGlowRadius = 3.0;
constexpr float kGlowOpacity = 0.9f;

// A font theme of the version caption: the selected skin's, else the one of the bundle that holds this class (the
// main bundle here), else the fallback.
ui::FontPtr captionFont(const std::string& theme, const ui::FontPtr& fallback) {
    if (ui::FontPtr font = UIFontSkin::fontThemeName(theme)) return font;
    ns::Error ignored;  // the caption has a fallback; the error is not reported further
    if (ui::FontPtr font = UIFontSkin::fontThemeName(theme, ns::Bundle::main(), &ignored)) return font;
    return fallback;
}

}  // namespace

void ZOVLabel::initialize() {
    ui::Label::initialize();
    // A nib's labels wait for their screen, which themes its whole tree once they are all there.
    if (!ui::Nib::isInstantiating())
        UIViewTheme::applyDefaultTextTheme(std::static_pointer_cast<ui::View>(shared_from_this()));
}

std::shared_ptr<ZOVThemeViewMethods> ZOVLabel::themeView() const {
    if (!m_themeView) {
        m_themeView = ZOVThemeViewMethods::create(std::const_pointer_cast<ns::Object>(shared_from_this()));
    }
    return m_themeView;
}

// Creates the translation object on demand, so a label without a key carries none;
// translationKey() therefore reads the member instead.
std::shared_ptr<ZOVTranslationViewMethods> ZOVLabel::translation() {
    if (!m_translation) m_translation = ZOVTranslationViewMethods::initWithObject(shared_from_this());
    return m_translation;
}

void ZOVLabel::applyTheme(std::int64_t type, const std::shared_ptr<ns::Object>& parent) {
    UIViewThemeHooks::applyTheme(type, parent);
    if (type == 0) {
        setAdjustsFontSizeToFitWidth(true);
    } else if (type == 6 || type == 7) {
        // The menu's caption (type 7) sits on the menu's own background, which in a light skin is far from the
        // start-up screen's: a skin may give it a colour of its own.
        const char* colourName = "demoVersionTextColor";
        // The colour looked up here is only a test for a skin that defines it; the name is what
        // gets applied.
        if (type == 7 && UIColorSkin::colorThemeName("menuDemoVersionTextColor", kColorCategoryFont))
            colourName = "menuDemoVersionTextColor";
        UIViewTheme::applyThemeTextColorName(std::static_pointer_cast<ui::View>(shared_from_this()), colourName);
        setTextAlignment(type == 6 ? ui::TextAlignment::Center : ui::TextAlignment::Left);
        // The label's font at this moment is the last resort for both parts. The fonts are stored
        // in the caption as attributes, so they stay as found until the theme is applied again.
        const ui::FontPtr demoFont = captionFont("labelDemo", font());
        const ui::FontPtr versionFont = captionFont("labelVersion", font());
        // With the texts "Demo" and "1.0" the caption reads "Demo 1.0": the first word in the demo
        // font, the space and the rest in the version font.
        ns::AttributedString caption(NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("labelDemo1"),
                                     ns::Value{{ui::kFontAttributeName, ns::Value(demoFont)}});
        caption.append(ns::AttributedString(
            " " + NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("labelVersion"),
            ns::Value{{ui::kFontAttributeName, ns::Value(versionFont)}}));
        setCustomAttributedText(caption);
    }
}

// The glow is a shadow without offset, so it spreads evenly to all sides. It takes the text colour
// of this moment. Masking is switched off because a layer that clips to its bounds cuts off its
// own shadow.
void ZOVLabel::addOuterGlowToLabel(ui::Label& label) {
    const ui::LayerPtr& layer = label.layer();
    layer->setShadowColor(label.textColor());
    layer->setShadowRadius(kGlowRadius);
    layer->setShadowOpacity(kGlowOpacity);
    layer->setShadowOffset(ui::Size(0, 0));
    layer->setMasksToBounds(false);
}

void ZOVLabel::addOuterGlowEffect() {
    // A saved dictionary means the glow is on. A second call would otherwise save the glow's own
    // values and lose the original ones.
    if (!m_titleLabelLayerDictionary.isNil()) return;
    const ui::LayerPtr& l = layer();
    ns::Value saved;
    saved.set("shadowColor", ns::Value(l->shadowColor()));
    saved.set("shadowRadius", ns::Value(static_cast<float>(l->shadowRadius())));
    saved.set("shadowOpacity", ns::Value(l->shadowOpacity()));
    saved.set("masksToBounds", ns::Value(l->masksToBounds()));
    saved.set("shadowOffsetWidth", ns::Value(static_cast<float>(l->shadowOffset().width)));
    saved.set("shadowOffsetHeight", ns::Value(static_cast<float>(l->shadowOffset().height)));
    m_titleLabelLayerDictionary = saved;
    addOuterGlowToLabel(*this);
}

void ZOVLabel::removeOuterGlowEffect() {
    if (m_titleLabelLayerDictionary.isNil()) return;
    const ns::Value& saved = m_titleLabelLayerDictionary;
    const ui::LayerPtr& l = layer();
    l->setShadowColor(saved["shadowColor"].objectAs<ui::Color>());
    l->setShadowRadius(saved["shadowRadius"].doubleValue());
    l->setShadowOpacity(static_cast<float>(saved["shadowOpacity"].doubleValue()));
    l->setShadowOffset(ui::Size(saved["shadowOffsetWidth"].doubleValue(), saved["shadowOffsetHeight"].doubleValue()));
    l->setMasksToBounds(saved["masksToBounds"].boolValue());
    // Back to nil marks the glow as off, so the next addOuterGlowEffect saves the layer's values
    // afresh.
    m_titleLabelLayerDictionary = ns::Value();
}

void ZOVLabel::drawLayerInContext(ui::Layer& layer, ui::GraphicsContext& context) {
    // In a PDF context the label draws itself directly with drawRect instead of through the base
    // class, unless its layer asks to be rasterized. Clipping is switched on first and stays on
    // afterwards.
    if (context.isPdfContext() && !layer.shouldRasterize()) {
        setClipsToBounds(true);
        drawRect(context, bounds());
        return;
    }
    ui::Label::drawLayerInContext(layer, context);
}

void ZOVLabel::setBackgroundColor(ui::ColorPtr color) {
    // A label that has never been themed has no engine, and none is created here.
    if (m_themeView) m_themeView->checkAndResetBackgroundColorThemeName();
    ui::Label::setBackgroundColor(std::move(color));
}

void ZOVLabel::setTextColor(ui::ColorPtr color) {
    if (m_themeView) m_themeView->checkAndResetTextColorThemeName();
    ui::Label::setTextColor(std::move(color));
}

void ZOVLabel::setFont(ui::FontPtr font) {
    if (m_themeView) m_themeView->checkAndResetFontThemeName();
    ui::Label::setFont(std::move(font));
}

void ZOVLabel::setCustomAttributedText(const ns::AttributedString& text) {
    // The copy is what themeViewMethodsUpdateCurrentSkin sets again after a skin change.
    m_customAttributedText = text;
    setAttributedText(text);
}

void ZOVLabel::applyTranslationKey(const std::string& key) {
    applyTranslationKey(key, translation()->currentLanguage());
}

void ZOVLabel::applyTranslationKey(const std::string& key, const std::string& language) {
    auto t = translation();
    t->checkAndRefreshWithLanguage(language);
    t->applyTranslationKey(key);
}

std::optional<std::string> ZOVLabel::translationKey() const {
    return m_translation ? m_translation->getTranslationKey() : std::nullopt;
}

void ZOVLabel::themeViewMethodsUpdateCurrentSkin(ZOVThemeViewMethods& engine) {
    if (engine.shouldApplyBackgroundColor()) setBackgroundColor(engine.backgroundColor());
    if (engine.shouldApplyTextColor()) setTextColor(engine.textColor());
    if (engine.shouldApplyFont()) setFont(engine.textFont());
    // Must follow the colour and the font: setting either on a label restyles its whole attributed
    // text, and this brings back the text's own attributes, such as the caption's two fonts.
    if (m_customAttributedText) setAttributedText(*m_customAttributedText);
    if (engine.shouldApplyBorderColor()) layer()->setBorderColor(engine.borderColor());
    if (engine.shouldApplyShadowColor()) layer()->setShadowColor(engine.shadowColor());
}

void ZOVLabel::themeViewMethodsUpdateCurrentFontSize(ZOVThemeViewMethods& engine) {
    if (engine.shouldApplyFont()) setFont(engine.textFont());
}

void ZOVLabel::translationViewMethodsDidApplyTranslatedText(ZOVTranslationViewMethods&,
                                                            const std::optional<std::string>& text, const std::string&,
                                                            const std::string&, std::int64_t) {
    // When no text comes with the call, the label is emptied rather than left with its old text.
    setText(text.value_or(""));
}

void ZOVLabel::layoutSubviews() {
    ui::Label::layoutSubviews();
    // Done after the base layout, when the view has the size the borders are adjusted to.
    UIViewTheme::adjustLayerBordersForView(std::static_pointer_cast<ui::View>(shared_from_this()));
}

const ns::Class& ZOVLabel::staticClass() {
    static const ns::Class cls("ZOVLabel", &ui::Label::staticClass(), [] { return ui::View::create<ZOVLabel>(); });
    return cls;
}
const ns::Class& ZOVLabel::objectClass() const { return staticClass(); }
