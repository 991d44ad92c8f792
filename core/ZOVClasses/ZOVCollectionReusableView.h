// ZOVCollectionReusableView: the themed base of collection section headers and footers, and the view of the
// border strips that the themed collection layouts draw as decoration views. It follows the skin through its own
// theme engine (created on first use), runs its skin and language hooks again on every change, shown or kept for
// reuse, as collection cells do (ZOVCellChangeFollower), and, given ZOVCollectionViewLayoutAttributes, paints itself
// with the attributes' theme (its background colour, else its background image) and tells the attributes' delegate.
//
//     class SectionHeader : public ZOVCollectionReusableView { void applySkin() override { ... } };
//     collection->registerSupplementaryViewClass<SectionHeader>(ui::kCollectionElementKindSectionHeader, "header");
//     auto fromNib = ZOVCollectionReusableView::newFromXib<SectionHeader>();
//
// Subclasses override applySkin, applyLanguage, postAwakeFromNib and may declare a static xibName()/getBundle().
// Ownership: the view owns its engine. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ThemeCategories/UIViewTheme.h"
#include "ThemeCategories/ZOVThemeViewMethods.h"
#include "ZOVClasses/ZOVListSupport.h"
#include "ZOVClasses/ZOVView.h"
#include "ui/CollectionReusableView.h"

class ZOVCollectionReusableView : public ui::CollectionReusableView,
                                  public UIViewThemeHooks,
                                  public ThemeViewMethodsDelegate {
public:
    std::shared_ptr<ZOVThemeViewMethods> themeView() const override;
    std::shared_ptr<ZOVThemeViewMethods> getThemeView() const override { return m_themeView; }
    std::shared_ptr<ZOVThemeViewMethods> myThemeView() override { return themeView(); }

    template <class T = ZOVCollectionReusableView>
    static std::shared_ptr<T> newFromXib() {
        return ZOVNibFactory::load<T>(ZOVNibFactory::xibNameOf<T>());
    }
    template <class T = ZOVCollectionReusableView>
    static std::shared_ptr<T> newFromXibName(const std::optional<std::string>& name) {
        return ZOVNibFactory::load<T>(name);
    }

    // After loading from a nib: applyLanguage, then applySkin.
    virtual void postNewFromXib();
    // postAwakeFromNib, applySkin, applyLanguage.
    void awakeFromNib() override;
    virtual void postAwakeFromNib() {}
    // The default theme to this view and the subviews that accept it.
    virtual void applySkin();
    virtual void applyLanguage() {}
    // What a change of skin ("UpdateSkinNotif") or language ("UpdateLanguageNotif") runs on the view, shown or kept
    // for reuse: the hook again (applySkin, applyLanguage), then a new layout.
    virtual void skinDidChange();
    virtual void languageDidChange();

    // With ZOVCollectionViewLayoutAttributes: their theme's background colour name, else its background image
    // (name and group), then their delegate is told. Other attributes change nothing here.
    void applyLayoutAttributes(const ui::CollectionViewLayoutAttributesPtr& attributes) override;

    // Setter rule: a colour set by ordinary code drops the background theme binding.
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
    ZOVCellChangeFollower m_changeFollower;
};
