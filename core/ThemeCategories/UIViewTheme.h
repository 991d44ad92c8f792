// The theme vocabulary of every view, themed or not: theme colour, font and image names (or colour indexes) for
// background, text and tint colours, fonts and background images; the whole-view theme types (0 the default theme,
// 1 the login theme); layer themes chosen by a numeric code (borders, shadows, rounded corners); the lists of
// themed and text classes and the search for themed subviews.
//
//     UIViewTheme::applyThemeBackgroundColor(view, 5);                  // "backgroundDefaultColor"
//     UIViewTheme::applyThemeTextColorName(container, "inverted");     // reaches the labels, buttons ... below
//     UIViewTheme::applyLayerTheme(card, 34);                          // corners of half the height
//     UIViewTheme::applyDefaultThemeToViewAndSubViews(screenView);
//
// The platform extends its view class with these; here they are static functions whose first argument is the
// view. Themed classes keep their own engine and take part through UIViewThemeHooks; a plain view keeps an engine
// made for it on first use (ZOVThemeViewMethods::keptEngineForView), so that its values follow later skin changes
// too, whenever and however the view was made.
// Main thread only, like every view operation.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ThemeCategories/ZOVThemeViewMethods.h"

namespace ns {
class Class;
class Object;
}  // namespace ns
namespace ui {
class View;
}

// What themed view classes override of the view theme (a view that does not derive from it gets the defaults).
class UIViewThemeHooks {
public:
    virtual ~UIViewThemeHooks() = default;
    // The view's own engine, or null.
    virtual std::shared_ptr<ZOVThemeViewMethods> getThemeView() const { return nullptr; }
    // The engine to use now: the view's own, created on first use.
    virtual std::shared_ptr<ZOVThemeViewMethods> myThemeView() = 0;
    // Defaults: the engine's shouldApplyTheme(0); the subviews follow the view.
    virtual bool shouldApplyDefaultTheme();
    virtual bool shouldApplyDefaultThemeToSubViews() { return shouldApplyDefaultTheme(); }
    // A whole-view theme; an override calls UIViewTheme::applyThemeBase first and then adds its own.
    virtual void applyTheme(std::int64_t type, const std::shared_ptr<ns::Object>& parent);
};

class UIViewTheme {
public:
    UIViewTheme() = delete;

    using ViewPtr = std::shared_ptr<ui::View>;
    using ViewList = std::vector<ViewPtr>;

    // Tag of the shadow image views of the layer codes 21-24.
    static constexpr std::int64_t kShadowImageViewTag = 92929292;

    // ---- Hooks, answered for any view ----
    static std::shared_ptr<ZOVThemeViewMethods> getThemeView(const ViewPtr& view);
    // The view's own engine, or the one kept for a plain view.
    static std::shared_ptr<ZOVThemeViewMethods> myThemeView(const ViewPtr& view);
    static bool shouldApplyDefaultTheme(const ViewPtr& view);
    static bool shouldApplyDefaultThemeToSubViews(const ViewPtr& view);

    // ---- Whole-view themes ----
    static void applyTheme(const ViewPtr& view, std::int64_t type, const std::shared_ptr<ns::Object>& parent);
    static void applyTheme(const ViewPtr& view, std::int64_t type);
    // What every view does for a type (themed classes add to it): 0 the default theme, 1 the login theme.
    static void applyThemeBase(const ViewPtr& view, std::int64_t type, const std::shared_ptr<ns::Object>& parent);
    // Type 0 to the view and its subviews, skipping views (with their subtrees) that refuse the default theme.
    static void applyDefaultThemeToViewAndSubViews(const ViewPtr& view);
    static ViewList getViewsArrayToApplyDefaultTheme(const ViewPtr& view);

    // ---- Colours, fonts, images on one view ----
    static void applyThemeBackgroundColor(const ViewPtr& view, std::int64_t colorIndex);
    static void applyThemeBackgroundColorName(const ViewPtr& view, const ThemeName& name);
    // On a text class the view's own; otherwise every text-class view below it.
    static void applyThemeTextColor(const ViewPtr& view, std::int64_t colorIndex);
    // The text part of the default theme (text colour and font, background untouched), which a themed label or
    // button made in code takes at creation: code puts those over views of every colour.
    static void applyDefaultTextTheme(const ViewPtr& view);
    static void applyThemeTextColorName(const ViewPtr& view, const ThemeName& name);
    static void applyThemeTintColor(const ViewPtr& view, std::int64_t colorIndex, std::int64_t category);
    static void applyThemeTintColorName(const ViewPtr& view, const ThemeName& name, std::int64_t category);
    static void applyThemeFontStyle(const ViewPtr& view, std::int64_t style, std::int64_t size);
    static void applyThemeFontName(const ViewPtr& view, const ThemeName& name);
    // Both make the background colour a pattern of the skin image.
    static void applyThemeBackgroundImageName(const ViewPtr& view, const ThemeName& name, std::int64_t group);
    static void applyThemeBackgroundColorWithImageName(const ViewPtr& view, const ThemeName& name, std::int64_t group);

    // ---- Layer themes ----
    // Codes: 10 a 1-pt border; 11-14 a 1-pt line layer (ZOVLayer) along the bottom, left, right or top edge; 15 a
    // dashed outline (ZOVShapeLayer); 16-19 only record the border colour; 20 a full shadow; 21-24 a 6-pt shadow
    // image view (ZOVImageView, tagged kShadowImageViewTag) held along the bottom, left, right or top edge by
    // constraints; 25-30 only record the shadow colour; 31-34 corners of 5, 10, 35 pt or half the height. Each
    // call adds a new line, outline or image view; earlier ones stay. Without a colour name the border colour is
    // "darkBorderColor" and the shadow colour "defaultShadowColor".
    static void applyLayerTheme(const ViewPtr& view, std::int64_t code);
    static void applyLayerThemeWithColorTheme(const ViewPtr& view, std::int64_t code, std::int64_t colorIndex);
    static void applyLayerThemeWithColorThemeName(const ViewPtr& view, std::int64_t code, const ThemeName& name);
    static void applyLayerThemeWithColorTheme(const ViewPtr& view, std::int64_t code, std::int64_t colorIndex,
                                              std::int64_t category);
    static void applyLayerThemeWithColorThemeName(const ViewPtr& view, std::int64_t code, const ThemeName& name,
                                                  std::int64_t category);
    // The decoration of a code with the colours recorded in the engine.
    static void applyLayerThemeWithThemeView(const ViewPtr& view, std::int64_t code,
                                             const std::shared_ptr<ZOVThemeViewMethods>& engine);
    // Keeps the decorations in step with the view's size; themed classes call it from their layout. For a themed
    // view the corner radius and the shadow path; for any view its line layers (along a scroll view's content when
    // that is larger than the frame) and its outlines.
    static void adjustLayerBordersForView(const ViewPtr& view);

    // ---- The same over lists of views ----
    static void applyLayerThemeOnViews(std::int64_t code, const ViewList& views);
    static void applyLayerThemeOnViews(std::int64_t code, const ThemeName& name, std::int64_t category,
                                       const ViewList& views);
    static void applyThemeOnViews(std::int64_t type, const ViewList& views, const std::shared_ptr<ns::Object>& parent);
    static void applyThemeBackgroundColorOnViews(std::int64_t colorIndex, const ViewList& views);
    static void applyThemeBackgroundColorNameOnViews(const ThemeName& name, const ViewList& views);
    static void applyThemeBackgroundImageNameOnViews(const ThemeName& name, std::int64_t group, const ViewList& views);
    static void applyThemeTextColorOnViews(std::int64_t colorIndex, const ViewList& views);
    static void applyThemeTextColorNameOnViews(const ThemeName& name, const ViewList& views);
    static void applyThemeTintColorOnViews(std::int64_t colorIndex, std::int64_t category, const ViewList& views);
    static void applyThemeTintColorNameOnViews(const ThemeName& name, std::int64_t category, const ViewList& views);
    static void applyThemeFontStyleOnViews(std::int64_t style, std::int64_t size, const ViewList& views);
    static void applyThemeFontNameOnViews(const ThemeName& name, const ViewList& views);

    // ---- Classes ----
    // The themed classes and the text classes, by class name, in their order.
    static std::vector<std::string> zovClassArray();
    static std::vector<std::string> classTextArray();
    // Whether the class is one of the named classes or a subclass of one.
    static bool isSubClass(const ns::Class& cls, const std::vector<std::string>& classNames);
    static bool isZOVClass(const ViewPtr& view);
    static bool isTextClass(const ViewPtr& view);
    // The themed views below the view, depth first; those of the excepted classes are left out (their own
    // subviews are still searched).
    static ViewList getAllZOvSubviewsOfView(const ViewPtr& view);
    static ViewList getAllZOvSubviewsOfView(const ViewPtr& view, const std::vector<std::string>& exceptClasses);
};
