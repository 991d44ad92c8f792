#include "ThemeCategories/UIViewTheme.h"

#include "Categories/UIViewAdditions.h"
#include "Categories/UIViewConstraints.h"
#include "ThemeCategories/UIButtonTheme.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLayer.h"
#include "ZOVClasses/ZOVShapeLayer.h"
#include "ns/Object.h"
#include "ns/Strings.h"
#include "ui/BezierPath.h"
#include "ui/Button.h"
#include "ui/Layer.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/View.h"

namespace {

constexpr std::int64_t kDefaultBorderColorIndex = 8;  // "darkBorderColor"
constexpr std::int64_t kDefaultShadowColorIndex = 9;  // "defaultShadowColor"
// A full shadow's path reaches this far below the view, so the shadow shows under rounded corners.
constexpr ui::Float kShadowPathExtraHeight = 1.5;

UIViewThemeHooks* hooksOf(const UIViewTheme::ViewPtr& view) { return dynamic_cast<UIViewThemeHooks*>(view.get()); }

bool isBlankName(const ThemeName& name) { return !name || ns::isBlank(*name); }

// A button keeps its title colour and font per state, which the view's engine cannot reach: the button forms of
// the theme take the call (the normal state).
std::shared_ptr<ui::Button> asButton(const UIViewTheme::ViewPtr& view) {
    return std::dynamic_pointer_cast<ui::Button>(view);
}

ui::Rect shadowRect(const ui::View& view) {
    ui::Rect bounds = view.bounds();
    bounds.size.height += kShadowPathExtraHeight;
    return bounds;
}

// The side lines of codes 11-14: the side and where it lies in a view of size W x H.
struct SideLine {
    std::int64_t code;
    const char* type;
};
constexpr SideLine kSideLines[] = {{11, "bottom"}, {12, "left"}, {13, "right"}, {14, "top"}};
constexpr ui::Float kSideLineThickness = 1;

// Where a side line of thickness h lies in a view of size W x H; the null rectangle for an unknown side.
ui::Rect sideLineFrame(const std::string& type, ui::Float w, ui::Float h, ui::Float thickness) {
    if (type == "bottom") return ui::Rect(0, h - thickness, w, thickness);
    if (type == "top") return ui::Rect(0, 0, w, thickness);
    if (type == "left") return ui::Rect(0, 0, thickness, h);
    if (type == "right") return ui::Rect(w - thickness, 0, thickness, h);
    return ui::Rect::null();
}

// The shadow image views of codes 21-24: the skin image of the edge and the constraints that hold it there.
struct ShadowEdge {
    std::int64_t code;
    const char* image;
    const char* keys[4];  // three edges pinned at 0, then the strip's thickness
};
constexpr ShadowEdge kShadowEdges[] = {
    {21, "bottomShadow", {"alignLeft", "alignRight", "alignBottom", "height"}},
    {22, "leftShadow", {"alignTop", "alignLeft", "alignBottom", "width"}},
    {23, "rightShadow", {"alignTop", "alignRight", "alignBottom", "width"}},
    {24, "topShadow", {"alignLeft", "alignRight", "alignTop", "height"}},
};
constexpr std::int64_t kShadowImageThickness = 6;

// The text-class views below the view, grouped by class in the order of the text-class list.
UIViewTheme::ViewList textSubviews(const UIViewTheme::ViewPtr& view) {
    UIViewTheme::ViewList all = UIViewAdditions::getAllSubviews(view);
    UIViewTheme::ViewList found;
    for (const std::string& name : UIViewTheme::classTextArray()) {
        for (const auto& subview : all)
            if (UIViewTheme::isSubClass(subview->objectClass(), {name})) found.push_back(subview);
    }
    return found;
}

}  // namespace

// ---- Hooks ----

bool UIViewThemeHooks::shouldApplyDefaultTheme() {
    std::shared_ptr<ZOVThemeViewMethods> engine = getThemeView();
    return engine ? engine->shouldApplyTheme(0) : true;
}

void UIViewThemeHooks::applyTheme(std::int64_t type, const std::shared_ptr<ns::Object>& parent) {
    auto* view = dynamic_cast<ui::View*>(this);
    if (!view) return;
    UIViewTheme::applyThemeBase(std::static_pointer_cast<ui::View>(view->shared_from_this()), type, parent);
}

std::shared_ptr<ZOVThemeViewMethods> UIViewTheme::getThemeView(const ViewPtr& view) {
    UIViewThemeHooks* hooks = hooksOf(view);
    return hooks ? hooks->getThemeView() : nullptr;
}

std::shared_ptr<ZOVThemeViewMethods> UIViewTheme::myThemeView(const ViewPtr& view) {
    if (!view) return nullptr;
    if (UIViewThemeHooks* hooks = hooksOf(view)) return hooks->myThemeView();
    // A plain view keeps what the theme gives it, so that it follows later skin changes as a themed view does.
    return ZOVThemeViewMethods::keptEngineForView(view);
}

bool UIViewTheme::shouldApplyDefaultTheme(const ViewPtr& view) {
    UIViewThemeHooks* hooks = hooksOf(view);
    return hooks ? hooks->shouldApplyDefaultTheme() : true;
}

bool UIViewTheme::shouldApplyDefaultThemeToSubViews(const ViewPtr& view) {
    UIViewThemeHooks* hooks = hooksOf(view);
    return hooks ? hooks->shouldApplyDefaultThemeToSubViews() : true;
}

// ---- Whole-view themes ----

void UIViewTheme::applyTheme(const ViewPtr& view, std::int64_t type, const std::shared_ptr<ns::Object>& parent) {
    if (!view) return;
    if (UIViewThemeHooks* hooks = hooksOf(view)) {
        hooks->applyTheme(type, parent);
        return;
    }
    applyThemeBase(view, type, parent);
}

void UIViewTheme::applyTheme(const ViewPtr& view, std::int64_t type) { applyTheme(view, type, view); }

void UIViewTheme::applyThemeBase(const ViewPtr& view, std::int64_t type, const std::shared_ptr<ns::Object>& parent) {
    if (!view) return;
    if (auto engine = myThemeView(view)) engine->willApplyThemeType(type, parent);
    if (type == 1) {
        applyThemeBackgroundColorName(view, "loginBackgroundColor");
        applyLayerTheme(view, 10);
        applyLayerTheme(view, 31);
        if (ui::ColorPtr border = UIColorSkin::colorThemeName("loginBackgroundBorderColor", kColorCategoryBack))
            view->layer()->setBorderColor(border);
    } else if (type == 0) {
        applyThemeBackgroundColor(view, 0);
        if (isTextClass(view)) applyDefaultTextTheme(view);
    }
}

void UIViewTheme::applyDefaultTextTheme(const ViewPtr& view) {
    applyThemeTextColor(view, 0);
    applyThemeFontName(view, UIFontSkin::getFontThemeNameForIndex(0));
}

UIViewTheme::ViewList UIViewTheme::getViewsArrayToApplyDefaultTheme(const ViewPtr& view) {
    ViewList views;
    if (!view || !shouldApplyDefaultTheme(view)) return views;
    views.push_back(view);
    if (shouldApplyDefaultThemeToSubViews(view)) {
        for (const auto& subview : view->subviews()) {
            ViewList below = getViewsArrayToApplyDefaultTheme(subview);
            views.insert(views.end(), below.begin(), below.end());
        }
    }
    return views;
}

void UIViewTheme::applyDefaultThemeToViewAndSubViews(const ViewPtr& view) {
    ViewList views = getViewsArrayToApplyDefaultTheme(view);
    if (!views.empty()) applyThemeOnViews(0, views, view);
}

// ---- Colours, fonts, images ----

void UIViewTheme::applyThemeBackgroundColor(const ViewPtr& view, std::int64_t colorIndex) {
    applyThemeBackgroundColorName(view, UIColorSkin::getColorThemeNameForIndex(colorIndex));
}

void UIViewTheme::applyThemeBackgroundColorName(const ViewPtr& view, const ThemeName& name) {
    if (auto engine = myThemeView(view)) engine->applyBackgroundColorThemeName(name);
}

void UIViewTheme::applyThemeTextColor(const ViewPtr& view, std::int64_t colorIndex) {
    applyThemeTextColorName(view, UIColorSkin::getColorThemeNameForIndex(colorIndex));
}

void UIViewTheme::applyThemeTextColorName(const ViewPtr& view, const ThemeName& name) {
    if (!view) return;
    if (!isTextClass(view)) {
        applyThemeTextColorNameOnViews(name, textSubviews(view));
        return;
    }
    if (auto button = asButton(view)) return UIButtonTheme::applyThemeTextColorName(button, name);
    if (auto engine = myThemeView(view)) engine->applyTextColorThemeName(name);
}

void UIViewTheme::applyThemeTintColor(const ViewPtr& view, std::int64_t colorIndex, std::int64_t category) {
    applyThemeTintColorName(view, UIColorSkin::getColorThemeNameForIndex(colorIndex), category);
}

void UIViewTheme::applyThemeTintColorName(const ViewPtr& view, const ThemeName& name, std::int64_t category) {
    if (auto engine = myThemeView(view)) engine->applyTintColorThemeName(name, category);
}

void UIViewTheme::applyThemeFontStyle(const ViewPtr& view, std::int64_t style, std::int64_t size) {
    if (!view) return;
    if (!isTextClass(view)) {
        applyThemeFontStyleOnViews(style, size, textSubviews(view));
        return;
    }
    if (auto button = asButton(view)) return UIButtonTheme::applyThemeFontStyle(button, style, size);
    if (auto engine = myThemeView(view)) engine->applyFontStyle(style, size);
}

void UIViewTheme::applyThemeFontName(const ViewPtr& view, const ThemeName& name) {
    if (!view) return;
    if (!isTextClass(view)) {
        applyThemeFontNameOnViews(name, textSubviews(view));
        return;
    }
    if (auto button = asButton(view)) return UIButtonTheme::applyThemeFontName(button, name);
    if (auto engine = myThemeView(view)) engine->applyFontThemeName(name);
}

void UIViewTheme::applyThemeBackgroundImageName(const ViewPtr& view, const ThemeName& name, std::int64_t group) {
    applyThemeBackgroundColorWithImageName(view, name, group);
}

void UIViewTheme::applyThemeBackgroundColorWithImageName(const ViewPtr& view, const ThemeName& name,
                                                         std::int64_t group) {
    if (auto engine = myThemeView(view)) engine->applyBackgroundColorWithImageThemeName(name, group);
}

// ---- Layer themes ----

void UIViewTheme::applyLayerTheme(const ViewPtr& view, std::int64_t code) {
    applyLayerThemeWithColorThemeName(view, code, std::nullopt, kColorCategoryBack);
}

void UIViewTheme::applyLayerThemeWithColorTheme(const ViewPtr& view, std::int64_t code, std::int64_t colorIndex) {
    applyLayerThemeWithColorTheme(view, code, colorIndex, kColorCategoryBack);
}

void UIViewTheme::applyLayerThemeWithColorThemeName(const ViewPtr& view, std::int64_t code, const ThemeName& name) {
    applyLayerThemeWithColorThemeName(view, code, name, kColorCategoryBack);
}

void UIViewTheme::applyLayerThemeWithColorTheme(const ViewPtr& view, std::int64_t code, std::int64_t colorIndex,
                                                std::int64_t category) {
    applyLayerThemeWithColorThemeName(view, code, UIColorSkin::getColorThemeNameForIndex(colorIndex), category);
}

void UIViewTheme::applyLayerThemeWithColorThemeName(const ViewPtr& view, std::int64_t code, const ThemeName& name,
                                                    std::int64_t category) {
    std::shared_ptr<ZOVThemeViewMethods> engine = myThemeView(view);
    if (!engine) return;
    const bool blank = isBlankName(name);
    if (code >= 10 && code <= 19) {
        if (blank) {
            engine->applyBorderColorThemeName(UIColorSkin::getColorThemeNameForIndex(kDefaultBorderColorIndex),
                                              kColorCategoryBack, false);
        } else {
            engine->applyBorderColorThemeName(name, category, false);
        }
    } else if (code >= 20 && code <= 30) {
        if (blank) {
            engine->applyShadowColorThemeName(UIColorSkin::getColorThemeNameForIndex(kDefaultShadowColorIndex),
                                              kColorCategoryBack, false);
        } else {
            engine->applyShadowColorThemeName(name, category, false);
        }
    } else if (code >= 31 && code <= 34) {
        if (!blank) engine->applyBorderColorThemeName(name, category, false);
        static constexpr double kCorners[][2] = {{0, 5}, {0, 10}, {0, 35}, {0.5, 0}};
        const auto& corner = kCorners[code - 31];
        engine->applysCornerRadiusPercentage(corner[0], corner[1]);
    }
    applyLayerThemeWithThemeView(view, code, engine);
}

void UIViewTheme::applyLayerThemeWithThemeView(const ViewPtr& view, std::int64_t code,
                                               const std::shared_ptr<ZOVThemeViewMethods>& engine) {
    if (!view || !engine) return;
    const ui::LayerPtr& layer = view->layer();
    if (code == 10) {
        layer->setBorderWidth(1);
        ui::ColorPtr border = engine->borderColor();
        layer->setBorderColor(border ? border : UIColorSkin::colorTheme(kDefaultBorderColorIndex, kColorCategoryBack));
    } else if (code == 20) {
        layer->setShadowOpacity(1.0f);
        layer->setShadowOffset(ui::Size(0, 0));
        layer->setShadowRadius(4);
        ui::ColorPtr shadow = engine->shadowColor();
        layer->setShadowColor(shadow ? shadow : UIColorSkin::colorTheme(kDefaultShadowColorIndex, kColorCategoryBack));
        layer->setShadowPath(layer->cornerRadius() > 0
                                 ? ui::BezierPath::roundedRect(view->bounds(), layer->cornerRadius())
                                 : ui::BezierPath::rect(view->bounds()));
        layer->setShouldRasterize(true);
        layer->setRasterizationScale(ui::Screen::mainScreen()->scale());
        if (view->clipsToBounds()) view->setClipsToBounds(false);
    } else if (code >= 31 && code <= 34) {
        layer->setCornerRadius(engine->getLayerCornerRadius());
        if (layer->shadowOpacity() == 1.0f) {
            layer->setShadowPath(ui::BezierPath::roundedRect(shadowRect(*view), layer->cornerRadius()));
        } else {
            view->setClipsToBounds(true);
        }
        if (ui::ColorPtr border = engine->borderColor()) {
            layer->setBorderWidth(1);
            layer->setBorderColor(border);
        }
    }
    for (const SideLine& side : kSideLines) {
        if (side.code != code) continue;
        auto line = ZOVLayer::create();
        if (engine->borderColor()) {
            line->applyThemeBackgroundColorName(engine->borderColorThemeName());
        } else {
            line->applyThemeBackgroundColor(kDefaultBorderColorIndex);
        }
        line->setHeight(kSideLineThickness);
        line->setType(side.type);
        const ui::Size size = view->bounds().size;
        line->setFrame(sideLineFrame(side.type, size.width, size.height, kSideLineThickness));
        layer->addSublayer(line);
    }
    if (code == ZOVShapeLayer::kDashedOutlineThemeType) {
        auto outline = ZOVShapeLayer::shapeLayerForView(view);
        if (ThemeName name = engine->borderColorThemeName()) outline->applyThemeStrokeColorName(name);
        outline->setLayerThemeType(code);
        layer->addSublayer(outline);
    }
    for (const ShadowEdge& edge : kShadowEdges) {
        if (edge.code != code) continue;
        auto shadow = ui::View::create<ZOVImageView>();
        shadow->setTag(static_cast<int>(kShadowImageViewTag));
        applyThemeBackgroundColorWithImageName(shadow, edge.image, kImageGroupGlobal);
        ns::Value constraints;  // becomes a dictionary with the first entry
        for (int i = 0; i < 3; ++i) constraints.set(edge.keys[i], ns::Value(std::int64_t{0}));
        constraints.set(edge.keys[3], ns::Value(kShadowImageThickness));
        UIViewConstraints::addSubview(view, shadow, constraints);
    }
    // Codes 16-19, 25-30 and any other decorate nothing.
}

void UIViewTheme::adjustLayerBordersForView(const ViewPtr& view) {
    if (!view) return;
    const ui::LayerPtr& layer = view->layer();
    if (isZOVClass(view)) {
        if (std::shared_ptr<ZOVThemeViewMethods> engine = getThemeView(view)) {
            const double radius = engine->getLayerCornerRadius();
            if (layer->cornerRadius() != radius) layer->setCornerRadius(radius);
        }
        if (layer->shadowOpacity() == 1.0f) {
            layer->setShadowPath(layer->cornerRadius() > 0
                                     ? ui::BezierPath::roundedRect(shadowRect(*view), layer->cornerRadius())
                                     : ui::BezierPath::rect(shadowRect(*view)));
        }
    }
    // The side lines and outlines of the layer themes, refitted for any view. A scroll view's lines run along its
    // content when that is larger than the frame.
    ui::Size size = view->frame().size;
    if (auto* scroll = dynamic_cast<ui::ScrollView*>(view.get())) {
        size.width = std::max(size.width, scroll->contentSize().width);
        size.height = std::max(size.height, scroll->contentSize().height);
    }
    // A copy: refitting never adds or removes sublayers, but the list must not move under the loop.
    const std::vector<ui::LayerPtr> sublayers = layer->sublayers();
    for (const ui::LayerPtr& sublayer : sublayers) {
        if (auto* line = dynamic_cast<ZOVLayer*>(sublayer.get())) {
            if (line->type().empty() || line->height() == 0) continue;
            line->setFrame(sideLineFrame(line->type(), size.width, size.height, line->height()));
        } else if (auto* outline = dynamic_cast<ZOVShapeLayer*>(sublayer.get())) {
            outline->refreshPathWithRect(view->bounds());
        }
    }
}

// ---- Lists of views ----

void UIViewTheme::applyLayerThemeOnViews(std::int64_t code, const ViewList& views) {
    for (const auto& view : views) applyLayerTheme(view, code);
}

void UIViewTheme::applyLayerThemeOnViews(std::int64_t code, const ThemeName& name, std::int64_t category,
                                         const ViewList& views) {
    for (const auto& view : views) applyLayerThemeWithColorThemeName(view, code, name, category);
}

void UIViewTheme::applyThemeOnViews(std::int64_t type, const ViewList& views,
                                    const std::shared_ptr<ns::Object>& parent) {
    for (const auto& view : views) applyTheme(view, type, parent);
}

void UIViewTheme::applyThemeBackgroundColorOnViews(std::int64_t colorIndex, const ViewList& views) {
    for (const auto& view : views) applyThemeBackgroundColor(view, colorIndex);
}

void UIViewTheme::applyThemeBackgroundColorNameOnViews(const ThemeName& name, const ViewList& views) {
    for (const auto& view : views) applyThemeBackgroundColorName(view, name);
}

void UIViewTheme::applyThemeBackgroundImageNameOnViews(const ThemeName& name, std::int64_t group,
                                                       const ViewList& views) {
    for (const auto& view : views) applyThemeBackgroundImageName(view, name, group);
}

void UIViewTheme::applyThemeTextColorOnViews(std::int64_t colorIndex, const ViewList& views) {
    applyThemeTextColorNameOnViews(UIColorSkin::getColorThemeNameForIndex(colorIndex), views);
}

void UIViewTheme::applyThemeTextColorNameOnViews(const ThemeName& name, const ViewList& views) {
    for (const auto& view : views) applyThemeTextColorName(view, name);
}

void UIViewTheme::applyThemeTintColorOnViews(std::int64_t colorIndex, std::int64_t category, const ViewList& views) {
    applyThemeTintColorNameOnViews(UIColorSkin::getColorThemeNameForIndex(colorIndex), category, views);
}

void UIViewTheme::applyThemeTintColorNameOnViews(const ThemeName& name, std::int64_t category, const ViewList& views) {
    for (const auto& view : views) applyThemeTintColorName(view, name, category);
}

void UIViewTheme::applyThemeFontStyleOnViews(std::int64_t style, std::int64_t size, const ViewList& views) {
    for (const auto& view : views) applyThemeFontStyle(view, style, size);
}

void UIViewTheme::applyThemeFontNameOnViews(const ThemeName& name, const ViewList& views) {
    for (const auto& view : views) applyThemeFontName(view, name);
}

// ---- Classes ----

std::vector<std::string> UIViewTheme::zovClassArray() {
    return {"ZOVButton",
            "ZOVCollectionReusableView",
            "ZOVCollectionView",
            "ZOVCollectionViewCell",
            "ZOVImageView",
            "ZOVLabel",
            "ZOVPickerView",
            "ZOVScrollView",
            "ZOVSegmentedControl",
            "ZOVSwitch",
            "ZOVTableView",
            "ZOVTableViewCell",
            "ZOVTableViewHeaderFooterView",
            "ZOVTextField",
            "ZOVTextView",
            "ZOVView",
            "ZOVPageControl",
            "ZOVContainerView",
            "ZOVRefreshControl"};
}

std::vector<std::string> UIViewTheme::classTextArray() {
    return {"UIButton", "UILabel", "UITextField", "UITextView", "ZOVSegmentedControl", "ZOVRefreshControl"};
}

bool UIViewTheme::isSubClass(const ns::Class& cls, const std::vector<std::string>& classNames) {
    // By name along the class chain, so that a class counts whether or not the listed class was ever looked up.
    for (const std::string& name : classNames) {
        for (const ns::Class* c = &cls; c; c = c->superclass())
            if (c->name() == name) return true;
    }
    return false;
}

bool UIViewTheme::isZOVClass(const ViewPtr& view) { return view && isSubClass(view->objectClass(), zovClassArray()); }

bool UIViewTheme::isTextClass(const ViewPtr& view) { return view && isSubClass(view->objectClass(), classTextArray()); }

UIViewTheme::ViewList UIViewTheme::getAllZOvSubviewsOfView(const ViewPtr& view) {
    return getAllZOvSubviewsOfView(view, {});
}

UIViewTheme::ViewList UIViewTheme::getAllZOvSubviewsOfView(const ViewPtr& view,
                                                           const std::vector<std::string>& exceptClasses) {
    ViewList found;
    if (!view) return found;
    for (const auto& subview : view->subviews()) {
        if (isZOVClass(subview) && (exceptClasses.empty() || !isSubClass(subview->objectClass(), exceptClasses)))
            found.push_back(subview);
        ViewList below = getAllZOvSubviewsOfView(subview, exceptClasses);
        found.insert(found.end(), below.begin(), below.end());
    }
    return found;
}
