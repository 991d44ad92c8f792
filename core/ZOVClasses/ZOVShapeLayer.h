// The themed outline layer: a shape layer that strokes the outline of its view (a rectangle with rounded corners,
// left open at its start point) in a colour that follows the selected skin. The dashed-outline layer theme
// (code 15) creates one per call with shapeLayerForView; the view's layout pass refits the path to the view's
// bounds (refreshPathWithRect).
//
//     auto outline = ZOVShapeLayer::shapeLayerForView(view);
//     outline->applyThemeStrokeColorName("darkBorderColor");
//     outline->setLayerThemeType(15);          // 1-pt dashes of 5 and 3, round caps, no fill
//     view->layer()->addSublayer(outline);
//
// Ownership: the layer owns its engine; the engine holds the layer weakly. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "ThemeCategories/ZOVThemeViewMethods.h"
#include "ui/Geometry.h"
#include "ui/Layer.h"

namespace ui {
class View;
}

class ZOVShapeLayer : public ui::ShapeLayer, public ThemeViewMethodsDelegate {
public:
    // The layer theme code of the dashed outline.
    static constexpr std::int64_t kDashedOutlineThemeType = 15;

    static std::shared_ptr<ZOVShapeLayer> create() { return std::make_shared<ZOVShapeLayer>(); }
    // A new layer whose path outlines the view's bounds, rounded by the view layer's corner radius.
    static std::shared_ptr<ZOVShapeLayer> shapeLayerForView(const std::shared_ptr<ui::View>& view);

    // The engine, created on first use; getThemeView never creates it.
    std::shared_ptr<ZOVThemeViewMethods> themeView() const override;
    std::shared_ptr<ZOVThemeViewMethods> getThemeView() const { return m_themeView; }

    // The layer theme code that created the layer (none by default).
    const std::optional<std::int64_t>& layerThemeType() const { return m_layerThemeType; }
    // Stores the code; the dashed-outline code also draws the stroke dashed (5 and 3).
    void setLayerThemeType(std::optional<std::int64_t> type);
    double shapeRadius() const { return m_shapeRadius; }
    const ui::Rect& shapeRect() const { return m_shapeRect; }
    // The value the dashed stroke sets under "isCircle" (false): the outline is not a circle.
    bool isCircle() const { return m_isCircle; }

    // Stores both, builds and sets the path, then takes the rectangle as frame.
    void refreshPathWithRect(const ui::Rect& rect, double cornerRadius);
    // Rebuilds with the stored radius, only when the rectangle differs from the stored one.
    void refreshPathWithRect(const ui::Rect& rect);
    // Rebuilds with the stored rectangle, only when the radius differs from the stored one.
    void refreshPathWithCornerRadius(double cornerRadius);
    // A 1-pt stroke dashed by the two lengths with round caps, no fill, clear background, not clipping; the
    // stroke in the engine's border colour, else light grey.
    void drawDashWithPattern(std::int64_t dash, std::int64_t gap);
    // Records the name as border colour (category "BackColors") and strokes in it when the skin has it.
    void applyThemeStrokeColorName(const ThemeName& name);

    // The outline of a rectangle of the size with corners of the radius, in the layer's own coordinates.
    static std::shared_ptr<ui::BezierPath> outlinePath(ui::Size size, double radius);

    void themeViewMethodsUpdateCurrentSkin(ZOVThemeViewMethods& engine) override;
    bool respondsToThemeViewMethodsUpdateCurrentFontSize() const override { return false; }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    mutable std::shared_ptr<ZOVThemeViewMethods> m_themeView;
    std::optional<std::int64_t> m_layerThemeType;
    double m_shapeRadius{0};
    ui::Rect m_shapeRect;
    bool m_isCircle{false};
};
