// The themed section header and footer view, base of the application's list headers: it themes itself (skin and
// language hooks), runs those hooks again on every change of skin or language, shown or kept for reuse, as list
// cells do (ZOVCellChangeFollower), and loads from the nib named after its class. Its title
// label and main content view are outlets connected by the nib's builder; the class never creates them.
//
//     auto header = ZOVTableViewHeaderFooterView::newFromXib<SectionHeader>();
//
// Ownership: the view owns its engine and its outlets. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ThemeCategories/UIViewTheme.h"
#include "ThemeCategories/ZOVThemeViewMethods.h"
#include "ZOVClasses/ZOVListSupport.h"
#include "ZOVClasses/ZOVView.h"
#include "ui/TableViewHeaderFooterView.h"

class ZOVLabel;

class ZOVTableViewHeaderFooterView : public ui::TableViewHeaderFooterView,
                                     public UIViewThemeHooks,
                                     public ThemeViewMethodsDelegate {
public:
    explicit ZOVTableViewHeaderFooterView(std::string reuseIdentifier = {})
        : ui::TableViewHeaderFooterView(std::move(reuseIdentifier)) {}

    std::shared_ptr<ZOVThemeViewMethods> themeView() const override;
    std::shared_ptr<ZOVThemeViewMethods> getThemeView() const override { return m_themeView; }
    std::shared_ptr<ZOVThemeViewMethods> myThemeView() override { return themeView(); }

    template <class T = ZOVTableViewHeaderFooterView>
    static std::shared_ptr<T> newFromXib() {
        return ZOVNibFactory::load<T>(ZOVNibFactory::xibNameOf<T>());
    }
    template <class T = ZOVTableViewHeaderFooterView>
    static std::shared_ptr<T> newFromXibName(const std::optional<std::string>& name) {
        return ZOVNibFactory::load<T>(name);
    }

    // After the base: postAwakeFromNib, applySkin, applyLanguage.
    void awakeFromNib() override;
    virtual void postAwakeFromNib() {}
    // applyLanguage, then applySkin.
    virtual void postNewFromXib();
    virtual void applySkin();
    virtual void applyLanguage() {}
    // What a change of skin ("UpdateSkinNotif") or language ("UpdateLanguageNotif") runs on the view, shown or kept
    // for reuse: the hook again (applySkin, applyLanguage), then a new layout.
    virtual void skinDidChange();
    virtual void languageDidChange();

    // Outlets (null until the nib's builder connects them).
    virtual std::shared_ptr<ZOVLabel> titleLabel() const { return m_titleLabel; }
    void setTitleLabel(std::shared_ptr<ZOVLabel> label) { m_titleLabel = std::move(label); }
    virtual std::shared_ptr<ZOVView> mainContentView() const { return m_mainContentView; }
    void setMainContentView(std::shared_ptr<ZOVView> view) { m_mainContentView = std::move(view); }

    void setBackgroundColor(ui::ColorPtr color) override;
    void themeViewMethodsUpdateCurrentSkin(ZOVThemeViewMethods& engine) override;
    bool respondsToThemeViewMethodsUpdateCurrentFontSize() const override { return false; }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void initialize() override;
    void layoutSubviews() override;

private:
    mutable std::shared_ptr<ZOVThemeViewMethods> m_themeView;
    std::shared_ptr<ZOVLabel> m_titleLabel;
    std::shared_ptr<ZOVView> m_mainContentView;
    ZOVCellChangeFollower m_changeFollower;
};
