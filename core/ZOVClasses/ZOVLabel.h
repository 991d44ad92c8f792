// The themed label: its background colour, text colour, font, border and shadow follow the selected skin through
// its own theme engine, and its caption follows the selected language through its own translation object.
//
//     auto title = ui::View::create<ZOVLabel>(ui::Rect(0, 0, 200, 30));
//     title->applyTheme(0, nullptr);                    // default colours and font, shrinking to fit
//     title->applyTranslationKey("labelCustomers");     // the caption in the selected language
//
// A colour or font set by ordinary code drops that property's theme binding, so later skin changes leave it
// alone (also when set through a pointer to the platform label). An attributed caption set with
// setCustomAttributedText survives skin and font changes. The label can glow in its text colour (and back), show
// the demo version caption (theme types 6 and 7), and draws vector text into PDF pages.
// Ownership: the label owns its engine and translation object; both hold it weakly. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ThemeCategories/UIViewTheme.h"
#include "ThemeCategories/ZOVThemeViewMethods.h"
#include "ZOVClasses/ZOVTranslationViewMethods.h"
#include "ns/Value.h"
#include "ui/Label.h"

class ZOVLabel : public ui::Label,
                 public UIViewThemeHooks,
                 public ThemeViewMethodsDelegate,
                 public TranslationViewMethodsDelegate {
public:
    std::shared_ptr<ZOVThemeViewMethods> themeView() const override;
    std::shared_ptr<ZOVThemeViewMethods> getThemeView() const override { return m_themeView; }
    std::shared_ptr<ZOVThemeViewMethods> myThemeView() override { return themeView(); }
    // The translation object, created on first use; getTranslation never creates it.
    std::shared_ptr<ZOVTranslationViewMethods> translation();
    std::shared_ptr<ZOVTranslationViewMethods> getTranslation() const { return m_translation; }

    // The base theme first; type 0 also shrinks the font to fit the width; 6 (centred) and 7 (left aligned) show
    // the demo version caption: the translations of "labelDemo1" and "labelVersion" in the font themes
    // "labelDemo" and "labelVersion" (the label's own font where the skin has neither), in "demoVersionTextColor".
    void applyTheme(std::int64_t type, const std::shared_ptr<ns::Object>& parent) override;

    // Setter rule: values set by ordinary code drop their theme binding.
    void setBackgroundColor(ui::ColorPtr color) override;
    void setTextColor(ui::ColorPtr color) override;
    void setFont(ui::FontPtr font) override;

    // The label extension's glow, for any label (the themed buttons use it on their title): the layer's shadow
    // in the text colour, radius 3, opacity 0.9, no offset, not clipping.
    static void addOuterGlowToLabel(ui::Label& label);
    // Saves the layer's shadow and clipping, then adds the glow; nothing while a glow is on.
    void addOuterGlowEffect();
    // Restores what addOuterGlowEffect saved; nothing when no glow is on.
    void removeOuterGlowEffect();
    // The saved shadow values while a glow is on ("shadowColor", "shadowRadius", "shadowOpacity",
    // "masksToBounds", "shadowOffsetWidth", "shadowOffsetHeight"); nil otherwise.
    const ns::Value& titleLabelLayerDictionary() const { return m_titleLabelLayerDictionary; }

    const std::optional<ns::AttributedString>& customAttributedText() const { return m_customAttributedText; }
    void setCustomAttributedText(const ns::AttributedString& text);

    void applyTranslationKey(const std::string& key);
    void applyTranslationKey(const std::string& key, const std::string& language);
    // The key of the translation object when it exists (never creates it).
    std::optional<std::string> translationKey() const;

    void themeViewMethodsUpdateCurrentSkin(ZOVThemeViewMethods& engine) override;
    void themeViewMethodsUpdateCurrentFontSize(ZOVThemeViewMethods& engine) override;
    void translationViewMethodsDidApplyTranslatedText(ZOVTranslationViewMethods& methods,
                                                      const std::optional<std::string>& text, const std::string& key,
                                                      const std::string& type, std::int64_t status) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

    // Into a PDF page, unless the layer rasterises, the label clips to its bounds and draws its text as vector
    // text; elsewhere it draws as every view.
    void drawLayerInContext(ui::Layer& layer, ui::GraphicsContext& context) override;

protected:
    // A label built in code takes the default text colour and font now, as a nib's label does when its screen
    // loads.
    void initialize() override;
    void layoutSubviews() override;

private:
    mutable std::shared_ptr<ZOVThemeViewMethods> m_themeView;
    std::shared_ptr<ZOVTranslationViewMethods> m_translation;
    std::optional<ns::AttributedString> m_customAttributedText;
    ns::Value m_titleLabelLayerDictionary;
};
