// The edge of a panel shown over another screen (a popover, an alert, a sheet): a soft shadow around the panel, a
// hairline border and, for a popover, the arrow that points at its source, drawn as one shape behind the panel.
// Every presentation of a panel draws it, so that a panel always stands out from the (dimmed) screen under it.
//
// Use: auto edge = ui::PanelEdgeView::attach(panel);   // behind the panel, in the panel's superview
//      edge->setArrowProvider([...] { return ui::PanelEdgeView::Arrow{ui::PanelEdgeView::ArrowEdge::Top, tip}; });
// The edge view fills its superview, takes no touches and reads the panel's frame each time it draws, so it
// follows the panel's layout and animations (and draws nothing while the panel is hidden or faded out). Its corners
// are the panel's own (its layer's corner radius); attach() rounds the panel's corners to kCornerRadius, clipping
// its content to them.
// Ownership: the superview owns the edge view; the edge view holds the panel weakly.
// Threads: main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "ui/View.h"

namespace ui {

class BezierPath;

class PanelEdgeView : public View {
public:
    // The corner radius attach() gives panels.
    static constexpr Float kCornerRadius = 10;
    // The shadow: blur, its offset downwards and the alpha of its default colour (black).
    static constexpr Float kShadowBlur = 18;
    static constexpr Float kShadowOffsetY = 4;
    static constexpr double kShadowOpacity = 0.35;
    static constexpr Float kBorderWidth = 1;
    // The width of the arrow where it meets the panel.
    static constexpr Float kArrowBaseWidth = 26;
    // How far around the panel the edge may draw: the shadow's blur and offset, which also cover an arrow.
    static constexpr Float kEdgeReach = 3 * kShadowBlur + 2 + kShadowOffsetY;

    // The side of the panel the arrow sits on, and where its tip is (in the edge view's coordinates).
    enum class ArrowEdge { Top, Bottom, Left, Right };
    struct Arrow {
        ArrowEdge edge;
        Point tip;
    };
    using ArrowProvider = std::function<std::optional<Arrow>()>;

    // The colour that dims the screen under a panel shown over it (a popover): black at 40 %.
    static ColorPtr dimmingColor();

    // Puts a new edge view right below `panel` in the panel's superview (filling it) and rounds the panel's
    // corners for good (roundPanelCorners(false)). Null when the panel is null or has no superview.
    static std::shared_ptr<PanelEdgeView> attach(const std::shared_ptr<View>& panel);

    // Rounds the panel's corners to kCornerRadius, clipping its content to them. `untilLeavingWindow`: once this
    // edge leaves its window (the presentation ended) the panel gets its own corner radius and clipping back.
    void roundPanelCorners(bool untilLeavingWindow);

    std::shared_ptr<View> panelView() const { return m_panel.lock(); }
    void setPanelView(const std::shared_ptr<View>& panel);
    // Asked at each drawing; empty (the default) or answering nullopt: no arrow.
    void setArrowProvider(ArrowProvider provider);

    // The colour of the shape (the arrow shows it); null: the panel's background colour, else white.
    ColorPtr fillColor() const { return m_fillColor; }
    void setFillColor(ColorPtr color);
    // Null: black at 25 %.
    ColorPtr borderColor() const { return m_borderColor; }
    void setBorderColor(ColorPtr color);
    // Null: black at kShadowOpacity.
    ColorPtr shadowColor() const { return m_shadowColor; }
    void setShadowColor(ColorPtr color);

    // The panel's frame in this view's coordinates, when the panel is shown here (in this view's superview's tree,
    // not hidden, not faded out); nullopt otherwise.
    std::optional<Rect> panelFrame() const;
    // The outline drawn now (the panel's rounded frame just outside it, with the arrow); null when nothing is
    // drawn.
    std::shared_ptr<BezierPath> edgePath() const;
    // The arrow drawn now, if any (the provider's, when the panel's side is long enough for it).
    std::optional<Arrow> currentArrow() const;

    // Takes no touches: what lies under it (the dimmed screen) gets them.
    ViewPtr hitTest(Point point, Event* event) override;
    // Keeps no background colour (a theme that colours every view of a screen would hide the dimmed screen under
    // the edge view): it draws the panel's edge only.
    void setBackgroundColor(ColorPtr color) override;

protected:
    void drawRect(GraphicsContext& context, const Rect& rect) override;
    void didMoveToWindow() override;

private:
    // The alpha the panel is drawn with relative to this view's superview (its and its ancestors' alphas).
    Float panelAlpha() const;
    // The outline of the panel (with the arrow) that far outside its frame; null when nothing is drawn.
    std::shared_ptr<BezierPath> pathAround(Float outset) const;

    std::weak_ptr<View> m_panel;
    ArrowProvider m_arrowProvider;
    ColorPtr m_fillColor;
    ColorPtr m_borderColor;
    ColorPtr m_shadowColor;
    // The panel's corners before roundPanelCorners(true), given back when this edge leaves its window.
    bool m_restoresPanel{false};
    Float m_panelCornerRadius{0};
    bool m_panelClipped{false};
};

}  // namespace ui
