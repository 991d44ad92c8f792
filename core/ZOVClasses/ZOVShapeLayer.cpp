/*
 * Builds and strokes a rounded outline whose path always comes from a stored rectangle and radius.
 * The refresh overloads change one or both of these and meet in the two-argument version, which
 * sets path and frame together. Stroke colour is kept in the engine's border colour slot, so the
 * skin callback and the dashed drawing read the same value.
 */
#include "ZOVClasses/ZOVShapeLayer.h"

#include <numbers>

#include "ThemeCategories/UIColorSkin.h"
#include "ui/BezierPath.h"
#include "ui/View.h"

std::shared_ptr<ZOVShapeLayer> ZOVShapeLayer::shapeLayerForView(const std::shared_ptr<ui::View>& view) {
    auto layer = create();
    if (view) layer->refreshPathWithRect(view->bounds(), view->layer()->cornerRadius());
    return layer;
}

std::shared_ptr<ZOVThemeViewMethods> ZOVShapeLayer::themeView() const {
    if (!m_themeView) {
        m_themeView = ZOVThemeViewMethods::create(std::const_pointer_cast<ns::Object>(shared_from_this()));
    }
    return m_themeView;
}

void ZOVShapeLayer::setLayerThemeType(std::optional<std::int64_t> type) {
    m_layerThemeType = type;
    // Other codes, and none, are only stored; a dash drawn earlier is not undone.
    if (type && *type == kDashedOutlineThemeType) drawDashWithPattern(5, 3);
}

std::shared_ptr<ui::BezierPath> ZOVShapeLayer::outlinePath(ui::Size size, double radius) {
    const double w = size.width;
    const double h = size.height;
    const double r = radius;
    // Corner by corner, each corner a quarter turn clockwise on the screen (increasing angle with y down), starting
    // low on the left edge; the path stays open.
    auto path = ui::BezierPath::create();
    // For 100 x 40 and radius 8 the path runs from (0, 32) up to (0, 8), round to (8, 0), across
    // to (92, 0) and on round to (0, 32) again. The radius must not exceed half the shorter side,
    // or the straight runs double back.
    path->moveTo(ui::Point(0, h - r));
    path->lineTo(ui::Point(0, r));
    path->addArc(ui::Point(r, r), r, std::numbers::pi, -std::numbers::pi / 2, true);
    path->lineTo(ui::Point(w - r, 0));
    path->addArc(ui::Point(w - r, r), r, -std::numbers::pi / 2, 0, true);
    path->lineTo(ui::Point(w, h - r));
    path->addArc(ui::Point(w - r, h - r), r, 0, std::numbers::pi / 2, true);
    path->lineTo(ui::Point(r, h));
    path->addArc(ui::Point(r, h - r), r, std::numbers::pi / 2, std::numbers::pi, true);
    return path;
}

void ZOVShapeLayer::refreshPathWithRect(const ui::Rect& rect, double cornerRadius) {
    m_shapeRect = rect;
    m_shapeRadius = cornerRadius;
    // Only the size goes into the path, which is in the layer's own coordinates; the frame
    // supplies the origin.
    setPath(outlinePath(rect.size, cornerRadius));
    setFrame(rect);
}

void ZOVShapeLayer::refreshPathWithRect(const ui::Rect& rect) {
    // Layout can call this on every pass without rebuilding the path for unchanged bounds.
    if (rect == m_shapeRect) return;
    refreshPathWithRect(rect, m_shapeRadius);
}

void ZOVShapeLayer::refreshPathWithCornerRadius(double cornerRadius) {
    if (cornerRadius == m_shapeRadius) return;
    refreshPathWithRect(m_shapeRect, cornerRadius);
}

void ZOVShapeLayer::drawDashWithPattern(std::int64_t dash, std::int64_t gap) {
    setLineWidth(1.0);
    setBackgroundColor(ui::Color::clearColor());
    setMasksToBounds(false);
    m_isCircle = false;
    setFillColor(ui::Color::clearColor());
    // Reads the member directly, so drawing creates no engine. A stroke theme applied later
    // replaces the grey.
    ui::ColorPtr stroke = m_themeView ? m_themeView->borderColor() : nullptr;
    setStrokeColor(stroke ? stroke : ui::Color::lightGrayColor());
    setLineDashPattern({static_cast<ui::Float>(dash), static_cast<ui::Float>(gap)});
    setLineCap(ui::LineCap::Round);
}

void ZOVShapeLayer::applyThemeStrokeColorName(const ThemeName& name) {
    std::shared_ptr<ZOVThemeViewMethods> engine = themeView();
    engine->applyBorderColorThemeName(name, kColorCategoryBack, false);
    // The name stays recorded even when no colour applies now; the current stroke is kept until a
    // skin update supplies one.
    if (engine->shouldApplyBorderColor()) setStrokeColor(engine->borderColor());
}

void ZOVShapeLayer::themeViewMethodsUpdateCurrentSkin(ZOVThemeViewMethods& engine) {
    if (engine.shouldApplyBorderColor()) setStrokeColor(engine.borderColor());
}

const ns::Class& ZOVShapeLayer::staticClass() {
    static const ns::Class cls("ZOVShapeLayer", &ui::ShapeLayer::staticClass(), [] { return ZOVShapeLayer::create(); });
    return cls;
}
const ns::Class& ZOVShapeLayer::objectClass() const { return staticClass(); }
