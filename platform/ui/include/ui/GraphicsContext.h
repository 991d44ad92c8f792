// A drawing context over Cairo: the stand-in's drawing surface for views, layers, image and PDF renderers.
//
//     ui::ImageRenderer renderer({100, 40});
//     auto image = renderer.image([](ui::GraphicsContext& c) {
//         c.setFillColor(ui::Color::redColor());
//         c.fillRect({0, 0, 100, 40});
//     });
//
// Coordinates are points with the origin at the top left (y down); the current transform (CTM) maps them to the
// device (pixels of an image renderer at its scale, points of a PDF page). The graphics state (transform, clip,
// colours, line settings, alpha, blend mode, shadow) is saved and restored as a stack.
//
// A context draws into a target it does not own (the renderer keeps the surface). The "current context" stack
// (currentContext / pushContext / popContext) is what drawing code asks for while a renderer or a view draws, as
// the platform's current graphics context. Not thread-safe: one context is used by one thread; the current
// context stack is per thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ui/BezierPath.h"
#include "ui/Color.h"
#include "ui/Geometry.h"
#include "ui/Image.h"

struct _cairo;  // cairo_t, kept out of this header

namespace ui {

// Compositing of drawn colour over what is there (the common subset of the platform's blend modes).
enum class BlendMode {
    Normal,
    Multiply,
    Screen,
    Overlay,
    Darken,
    Lighten,
    Clear,
    Copy,
    SourceIn,
    SourceAtop,
    DestinationOut,
    DestinationIn
};

// Blurred shadow masks kept for reuse by their owner (a layer keeps those of what it draws): a shadow drawn again
// with the same shape, size, blur and placement within whole device pixels reuses its mask instead of blurring
// anew. A few masks of bounded size each; they go with the owner. Defined in GraphicsContext.cpp.
class ShadowMaskCache;

// What a gradient fills beyond its end points.
enum GradientDrawingOptions : unsigned {
    GradientDrawsBeforeStartLocation = 1,
    GradientDrawsAfterEndLocation = 2,
};

class GraphicsContext {
public:
    // Draws through the Cairo context (which the caller keeps alive and owns).
    explicit GraphicsContext(_cairo* cairo);
    ~GraphicsContext();
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    // The context drawing code should draw into now (the top of this thread's stack), or null.
    static GraphicsContext* currentContext();
    static void pushContext(GraphicsContext& context);
    // Pops the top context; nothing when the stack is empty.
    static void popContext();

    // ---- State ----
    void saveGState();
    // Restores the last saved state; an unbalanced restore is ignored.
    void restoreGState();
    void translateCTM(Float x, Float y);
    void scaleCTM(Float sx, Float sy);
    void rotateCTM(Float angle);  // radians, clockwise on the screen
    void concatCTM(const AffineTransform& t);
    AffineTransform getCTM() const;
    // The device scale of the current transform (how many device units one point covers).
    Float deviceScale() const;

    // A null colour means no paint (fills and strokes then draw nothing). A pattern colour tiles its image.
    void setFillColor(ColorPtr color);
    void setStrokeColor(ColorPtr color);
    const ColorPtr& fillColor() const;
    const ColorPtr& strokeColor() const;
    void setLineWidth(Float width);
    void setLineCap(LineCap cap);
    void setLineJoin(LineJoin join);
    void setMiterLimit(Float limit);
    // An empty pattern draws solid lines.
    void setLineDash(Float phase, const std::vector<Float>& lengths);
    // Multiplies everything drawn (0...1).
    void setAlpha(Float alpha);
    Float alpha() const;
    void setBlendMode(BlendMode mode);
    // A shadow under everything filled, stroked or drawn next: offset in points, blur radius, colour (null: none).
    void setShadow(Size offset, Float blur, ColorPtr color);
    // Shadows drawn from here on (until the state is restored) keep their blurred masks in the slot, which is made
    // on first need and belongs to the caller (null: none kept).
    void setShadowCache(std::shared_ptr<ShadowMaskCache>* slot);
    // How many shadow masks were blurred so far in the process (what a drawing cost, for tests).
    static std::uint64_t shadowBlurCount();
    // For a context that draws again only part of a bitmap (ImageRenderer::redraw): the box of whole pixels, in
    // device coordinates, that the regions drawn lie in, grown by `margin` on each side, and the bitmap's size. A
    // shadow reaching beyond the box is then blurred as a whole drawing of the bitmap blurs it, so that its pixels
    // in the regions are the same and its mask stays the same from one partial drawing to the next.
    void setPartialDrawing(const Rect& box, Float margin, Size bitmap);

    // Whether the blur views drawn in this context take what lies beneath them anew instead of drawing the picture
    // they kept while nothing beneath them changed (false by default): a whole drawing that checks a partial one.
    void setDrawsBlursAnew(bool anew) { m_drawsBlursAnew = anew; }
    bool drawsBlursAnew() const { return m_drawsBlursAnew; }

    // ---- Drawing ----
    void fillRect(const Rect& r);
    void strokeRect(const Rect& r);
    // Makes the rectangle transparent.
    void clearRect(const Rect& r);
    void fillEllipse(const Rect& r);
    void strokeEllipse(const Rect& r);
    // Fills with the fill colour by the path's fill rule; strokes with the stroke colour and the path's own line
    // settings (width, cap, join, dash).
    void fillPath(const BezierPath& path);
    void strokePath(const BezierPath& path);
    // Fills with a colour directly (keeps the fill colour of the state).
    void fillPathWithColor(const BezierPath& path, const ColorPtr& color);

    // Intersects the clip with the rectangle / the path (by its fill rule).
    void clipToRect(const Rect& r);
    void clipToPath(const BezierPath& path);
    // Bounding box of the clip in current coordinates.
    Rect clipBoundingBox() const;

    // Draws the image scaled into the rectangle. A template image (AlwaysTemplate, or Automatic when the tint is
    // given) is drawn as the tint colour where it is opaque; a resizable image keeps its caps and stretches its
    // middle. The blend mode and alpha apply to this drawing only.
    void drawImage(const Image& image, const Rect& rect, BlendMode blend = BlendMode::Normal, Float alpha = 1,
                   const ColorPtr& tint = nullptr);
    // Tiles the image from the origin over the rectangle (at its own size).
    void drawTiledImage(const Image& image, const Rect& rect);

    // Linear gradient from start to end; colours at the locations (0...1; empty: evenly spaced).
    void drawLinearGradient(const std::vector<ColorPtr>& colors, const std::vector<Float>& locations, Point start,
                            Point end, unsigned options = 0);
    // Radial gradient between two circles.
    void drawRadialGradient(const std::vector<ColorPtr>& colors, const std::vector<Float>& locations, Point startCenter,
                            Float startRadius, Point endCenter, Float endRadius, unsigned options = 0);

    // Everything drawn until the matching end is composed as one picture, then drawn with the alpha (group
    // opacity, as layers need it).
    void beginTransparencyLayer();
    void endTransparencyLayer(Float alpha = 1);
    // Ends the layer composing it through the alpha of what drawMask draws (in the same coordinates): the content
    // shows where the mask is opaque.
    void endTransparencyLayerWithMask(const std::function<void(GraphicsContext&)>& drawMask);

    // Whether this context draws a PDF page (vector output), as opposed to an image.
    bool isPdfContext() const;
    // The Cairo context, for the drawing code of the ui library (text).
    _cairo* cairo() const { return m_cr; }
    // Whether anything drawn so far may have left pixels less opaque than they were (clearRect, or a blend mode
    // that copies or cuts out). An opaque image renderer restores full opacity over black only then.
    bool mayHaveLoweredAlpha() const { return m_mayHaveLoweredAlpha; }

private:
    struct State;
    State& state();
    const State& state() const;
    void setSource(const ColorPtr& color);
    // Draws the shadow of what `shape` paints (with an opaque source) when a shadow is set. `signature` tells apart
    // what shape paints in user space (the same signature, the same painting), for the reuse of blurred masks.
    template <class Shape>
    void withShadow(const std::vector<double>& signature, Shape&& shape);
    void drawImagePart(const Image& image, const Rect& src, const Rect& dst, const ColorPtr& tint);

    _cairo* m_cr;
    std::vector<State> m_states;
    bool m_mayHaveLoweredAlpha{false};
    bool m_drawsBlursAnew{false};
    // Of a partial drawing (setPartialDrawing); a null box for a whole one.
    Rect m_partialBox{Rect::null()};
    Float m_partialMargin{0};
    Size m_bitmapSize;
};

}  // namespace ui
