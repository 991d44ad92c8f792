// The themed pull-to-refresh control: spinner (tint) and background colours follow the skin; its caption comes
// from exactly one source, a fixed title or a translation key (setting one clears the other), in the text colour
// and font of the theme; a pull is reported to its delegate.
//
//     auto refresh = ui::View::create<ZOVRefreshControl>(ui::Rect(0, 0, 320, 60));
//     refresh->setDelegate(screen);                  // held weakly
//     refresh->applyTheme(0, nullptr);
//     refresh->applyTranslationKey("labelRefreshing");
//
// Ownership: the control owns its engine and translation object (both hold it weakly). Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ThemeCategories/UIViewTheme.h"
#include "ThemeCategories/ZOVThemeViewMethods.h"
#include "ZOVClasses/ZOVTranslationViewMethods.h"
#include "ui/RefreshControl.h"

class ZOVRefreshControl;

class ZOVRefreshControlDelegate {
public:
    virtual ~ZOVRefreshControlDelegate() = default;
    // The user pulled to refresh; ending the refresh (endRefreshing) is the delegate's business.
    virtual void zovRefreshControlRefreshData(ZOVRefreshControl& control) { (void)control; }
};

class ZOVRefreshControl : public ui::RefreshControl,
                          public UIViewThemeHooks,
                          public ThemeViewMethodsDelegate,
                          public TranslationViewMethodsDelegate {
public:
    std::shared_ptr<ZOVThemeViewMethods> themeView() const override;
    std::shared_ptr<ZOVThemeViewMethods> getThemeView() const override { return m_themeView; }
    std::shared_ptr<ZOVThemeViewMethods> myThemeView() override { return themeView(); }
    std::shared_ptr<ZOVTranslationViewMethods> translation();
    std::shared_ptr<ZOVTranslationViewMethods> getTranslation() const { return m_translation; }

    std::shared_ptr<ZOVRefreshControlDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<ZOVRefreshControlDelegate>& delegate) { m_delegate = delegate; }
    // Tells the delegate, when there is one.
    void refreshData();

    // Type 0: "scrollRefreshBackgroundColor", "scrollRefreshProgressColor" spinner, "scrollRefreshTextColor"
    // caption in the default font.
    void applyTheme(std::int64_t type, const std::shared_ptr<ns::Object>& parent) override;
    void applyThemeTextColorName(const ThemeName& name);
    void applyThemeFontStyle(std::int64_t style, std::int64_t size);
    void applyThemeFontName(const ThemeName& name);

    const std::optional<std::string>& textTitle() const { return m_textTitle; }
    // A fixed caption; drops the translation key.
    void setTextTitle(std::optional<std::string> title);
    void applyTranslationKey(const std::string& key);
    // A translated caption; drops the fixed title.
    void applyTranslationKey(const std::string& key, const std::string& language);
    std::optional<std::string> translationKey() const;
    // Rebuilds the caption from its source with the theme's text colour and font (none without a source).
    void refreshAttributedTitle();

    // Setter rule.
    void setBackgroundColor(ui::ColorPtr color);
    void setTintColor(ui::ColorPtr color);

    void themeViewMethodsUpdateCurrentSkin(ZOVThemeViewMethods& engine) override;
    void themeViewMethodsUpdateCurrentFontSize(ZOVThemeViewMethods& engine) override;
    void translationViewMethodsDidApplyTranslatedText(ZOVTranslationViewMethods& methods,
                                                      const std::optional<std::string>& text, const std::string& key,
                                                      const std::string& type, std::int64_t status) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void initialize() override;

private:
    mutable std::shared_ptr<ZOVThemeViewMethods> m_themeView;
    std::shared_ptr<ZOVTranslationViewMethods> m_translation;
    std::weak_ptr<ZOVRefreshControlDelegate> m_delegate;
    std::optional<std::string> m_textTitle;
};
