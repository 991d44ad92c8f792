// The themed base view of the application's own composite views: it owns a theme engine (created on first use)
// so that its background, border and shadow colours follow the selected skin, drops a colour's theme binding when
// ordinary code sets that colour, and can route touches to marked subviews outside its bounds or restrict them to
// a list of subviews. ZOVContainerView is a themed view that stays clear and keeps the default theme away from its
// subtree.
//
//     class CustomerCard : public ZOVView {
//         void postInit() override { ... build subviews ... }
//         void applySkin() override { ZOVView::applySkin(); ... }
//     };
//     auto card = ui::View::create<CustomerCard>(ui::Rect(0, 0, 300, 120));
//     card->themeView()->applyBackgroundColorThemeName("backgroundDefaultColor");
//     auto fromNib = ZOVView::newFromXib<CustomerCard>();   // the nib "CustomerCard", or CustomerCard::xibName()
//
// Subclasses override the hooks postInit (end of creation), postNewFromXib, applySkin, applyLanguage, and may
// declare a static xibName() and getBundle() for the nib factory.
// Ownership: the view owns its engine; the engine holds the view weakly. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ThemeCategories/UIViewTheme.h"
#include "ThemeCategories/ZOVThemeViewMethods.h"
#include "ui/View.h"

namespace ns {
class Bundle;
}

// The nib factory shared by the themed view classes. A class T names its nib with a static xibName() and its
// bundle with a static getBundle(); without them the nib has the class's registered name and comes from the main
// bundle. Missing nib, missing bundle, an empty nib or a first object of another class all answer null.
class ZOVNibFactory {
public:
    ZOVNibFactory() = delete;

    // The first top-level object of the nib, built with no owner; null when the name is absent or empty, the
    // bundle is absent, the nib is not registered or it builds nothing.
    static std::shared_ptr<ns::Object> firstObjectOfNib(const std::optional<std::string>& name,
                                                        const std::shared_ptr<ns::Bundle>& bundle);
    static std::shared_ptr<ns::Bundle> mainBundle();

    template <class T>
    static std::string xibNameOf() {
        if constexpr (requires { T::xibName(); }) {
            return T::xibName();
        } else {
            return T::staticClass().name();
        }
    }
    template <class T>
    static std::shared_ptr<ns::Bundle> bundleOf() {
        if constexpr (requires { T::getBundle(); }) {
            return T::getBundle();
        } else {
            return mainBundle();
        }
    }
    // The nib's first object when it is a T (or of a subclass of T), after its postNewFromXib; else null.
    template <class T>
    static std::shared_ptr<T> load(const std::optional<std::string>& name) {
        auto view = std::dynamic_pointer_cast<T>(firstObjectOfNib(name, bundleOf<T>()));
        if (view) view->postNewFromXib();
        return view;
    }
};

class ZOVView : public ui::View, public UIViewThemeHooks, public ThemeViewMethodsDelegate {
public:
    // The engine, created on first use.
    std::shared_ptr<ZOVThemeViewMethods> themeView() const override;
    std::shared_ptr<ZOVThemeViewMethods> getThemeView() const override { return m_themeView; }
    std::shared_ptr<ZOVThemeViewMethods> myThemeView() override { return themeView(); }

    // ---- Nib factory ----
    // A new T from its nib (see ZOVNibFactory): the caller owns it; it has had postNewFromXib. Null when the nib
    // is missing or empty or its first object is not a T.
    template <class T = ZOVView>
    static std::shared_ptr<T> newFromXib() {
        return ZOVNibFactory::load<T>(ZOVNibFactory::xibNameOf<T>());
    }
    template <class T = ZOVView>
    static std::shared_ptr<T> newFromXibName(const std::optional<std::string>& name) {
        return ZOVNibFactory::load<T>(name);
    }

    // Hooks.
    virtual void postInit() {}
    // After loading from a nib: applyLanguage, then applySkin.
    virtual void postNewFromXib();
    // The default theme to this view and the subviews that accept it.
    virtual void applySkin();
    virtual void applyLanguage() {}

    // Setter rule: a colour set here by ordinary code drops the background theme binding.
    void setBackgroundColor(ui::ColorPtr color) override;

    // ---- Touch routing ----
    bool enableTouchOnOutOfBoundsSubviews() const { return m_enableTouchOnOutOfBoundsSubviews; }
    void setEnableTouchOnOutOfBoundsSubviews(bool enable) { m_enableTouchOnOutOfBoundsSubviews = enable; }
    bool enableOutOfBoundsTouch() const { return m_enableOutOfBoundsTouch; }
    // True also stops clipping to the bounds (false leaves clipping alone).
    void setEnableOutOfBoundsTouch(bool enable);
    const std::vector<ui::ViewPtr>& enabledTouchesSubViewsArray() const { return m_enabledTouchesSubViews; }
    // Only these descendants receive touches (elsewhere the superview gets them); an empty list lifts that.
    void enableTouchesOnlyOnSubViews(const std::vector<ui::ViewPtr>& views);
    ui::ViewPtr hitTest(ui::Point point, ui::Event* event) override;

    void themeViewMethodsUpdateCurrentSkin(ZOVThemeViewMethods& engine) override;
    bool respondsToThemeViewMethodsUpdateCurrentFontSize() const override { return false; }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void initialize() override { postInit(); }
    void layoutSubviews() override;

private:
    mutable std::shared_ptr<ZOVThemeViewMethods> m_themeView;
    std::vector<ui::ViewPtr> m_enabledTouchesSubViews;
    bool m_enableTouchOnOutOfBoundsSubviews{false};
    bool m_enableOutOfBoundsTouch{false};
};

// A themed view that stays clear after loading and keeps the default theme away from itself and its subtree.
class ZOVContainerView : public ZOVView {
public:
    void awakeFromNib() override;
    bool shouldApplyDefaultTheme() override { return false; }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();
};

// A container view that hosts the view of a child screen (the panel of the top container, for instance).
class ZOVContainerControllerView : public ZOVContainerView {
public:
    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();
};
