// Layers: the drawn content of the user-interface stand-in. Every view owns one layer (its backing layer) and
// keeps its geometry there; further layers (borders, shapes, gradients) hang below it as sublayers.
//
// A layer has geometry (bounds, position of its anchor point in the superlayer, anchor point, transform), the
// look of its rectangle (background, border, corner radius, clipping, shadow, opacity), optional image contents,
// an ordered list of sublayers and a mask layer. A layer whose delegate is set (a view) asks it to draw its own
// content when rendered. ShapeLayer fills and strokes a path; GradientLayer fills with a linear or radial
// gradient. Rendering (Layer::render) draws the layer and its sublayers into a GraphicsContext.
//
// Ownership: a layer owns its sublayers and its mask (shared_ptr); the superlayer and the delegate are weak.
// Create layers with Layer::create() (or ShapeLayer::create() ...), never by value.
// Threads: like views, layers are used from the main thread only.
//
// Changes take effect at once (there is no implicit animation here); animations added with addAnimation are kept
// by key for the animation engine, which applies their final state itself.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ns/Object.h"
#include "ui/Color.h"
#include "ui/Geometry.h"

namespace ns {
class Timer;
}

namespace ui {

class Layer;
class Image;
class BezierPath;
class GraphicsContext;
class Animation;
class ShadowMaskCache;
using LayerPtr = std::shared_ptr<Layer>;

// The object that draws a layer's own content (a view, for its backing layer).
class LayerDelegate {
public:
    virtual ~LayerDelegate() = default;
    // Draws the layer's content into the context, whose origin is the layer's bounds origin.
    virtual void drawLayerInContext(Layer& layer, GraphicsContext& context) = 0;
};

// How image contents are placed in the bounds (the platform's contents gravity names).
enum class ContentsGravity {
    Resize,            // "resize": stretched to fill (the default)
    ResizeAspect,      // "resizeAspect": fitted whole, centred
    ResizeAspectFill,  // "resizeAspectFill": filling, centred, cropped by clipping
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

class Layer : public ns::Object {
public:
    static LayerPtr create() { return std::make_shared<Layer>(); }
    Layer() = default;
    ~Layer() override;

    // ---- Geometry ----
    // The frame in the superlayer's coordinates, computed from bounds, position, anchor point and transform (the
    // bounding box when transformed). Setting it sets bounds size and position (with an identity transform).
    Rect frame() const;
    void setFrame(const Rect& frame);
    const Rect& bounds() const { return m_bounds; }
    void setBounds(const Rect& bounds) { change(m_bounds, bounds); }
    // Where the anchor point lies in the superlayer.
    Point position() const { return m_position; }
    void setPosition(Point position) { change(m_position, position); }
    // In unit coordinates of the bounds; {0.5, 0.5} (the centre) by default.
    Point anchorPoint() const { return m_anchorPoint; }
    void setAnchorPoint(Point anchor) { change(m_anchorPoint, anchor); }
    Float zPosition() const { return m_zPosition; }
    void setZPosition(Float z) { change(m_zPosition, z); }
    const Transform3D& transform() const { return m_transform; }
    void setTransform(const Transform3D& t) { change(m_transform, t); }
    AffineTransform affineTransform() const { return m_transform.affine(); }
    void setAffineTransform(const AffineTransform& t) { change(m_transform, Transform3D::fromAffine(t)); }
    // Maps a point or rectangle between this layer's bounds coordinates and another layer's (both in one tree).
    Point convertPointToLayer(Point p, const Layer* other) const;
    Point convertPointFromLayer(Point p, const Layer* other) const;
    Rect convertRectToLayer(const Rect& r, const Layer* other) const;
    Rect convertRectFromLayer(const Rect& r, const Layer* other) const;
    // The transform from this layer's bounds coordinates to its superlayer's coordinates.
    AffineTransform transformToSuperlayer() const;

    // ---- Look ----
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden) { change(m_hidden, hidden); }
    // 0...1, multiplied down the tree when rendered.
    float opacity() const { return m_opacity; }
    void setOpacity(float opacity) { change(m_opacity, opacity < 0 ? 0.0f : (opacity > 1 ? 1.0f : opacity)); }
    const ColorPtr& backgroundColor() const { return m_backgroundColor; }
    // Virtual so that a themed layer sees every set, also one made through a base pointer.
    virtual void setBackgroundColor(ColorPtr c) { change(m_backgroundColor, std::move(c)); }
    Float borderWidth() const { return m_borderWidth; }
    void setBorderWidth(Float w) { change(m_borderWidth, w); }
    // Black by default, as the platform's.
    const ColorPtr& borderColor() const { return m_borderColor; }
    void setBorderColor(ColorPtr c) { change(m_borderColor, std::move(c)); }
    Float cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(Float r) { change(m_cornerRadius, r); }
    // Whether sublayers and contents are clipped to the (rounded) bounds.
    bool masksToBounds() const { return m_masksToBounds; }
    void setMasksToBounds(bool m) { change(m_masksToBounds, m); }
    // Shadow: drawn when the opacity is above 0. The colour defaults to opaque black, the offset to {0, -3},
    // the radius to 3, as the platform's defaults; a shadow path, when set, replaces the layer's own shape.
    const ColorPtr& shadowColor() const { return m_shadowColor; }
    void setShadowColor(ColorPtr c) { change(m_shadowColor, std::move(c)); }
    float shadowOpacity() const { return m_shadowOpacity; }
    void setShadowOpacity(float o) { change(m_shadowOpacity, o); }
    Size shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(Size s) { change(m_shadowOffset, s); }
    Float shadowRadius() const { return m_shadowRadius; }
    void setShadowRadius(Float r) { change(m_shadowRadius, r); }
    const std::shared_ptr<BezierPath>& shadowPath() const { return m_shadowPath; }
    void setShadowPath(std::shared_ptr<BezierPath> p) { change(m_shadowPath, std::move(p)); }
    // Image contents drawn over the background, placed by the gravity; null for none.
    const std::shared_ptr<Image>& contents() const { return m_contents; }
    void setContents(std::shared_ptr<Image> image) { change(m_contents, std::move(image)); }
    ContentsGravity contentsGravity() const { return m_contentsGravity; }
    void setContentsGravity(ContentsGravity g) { change(m_contentsGravity, g); }
    Float contentsScale() const { return m_contentsScale; }
    void setContentsScale(Float s) { m_contentsScale = s; }
    // Rasterisation: whether the layer is composited from a bitmap of itself made at the rasterisation scale. The
    // stand-in draws the same either way; drawing code asks it to choose between vector and bitmap output (PDF).
    bool shouldRasterize() const { return m_shouldRasterize; }
    void setShouldRasterize(bool rasterize) { m_shouldRasterize = rasterize; }
    Float rasterizationScale() const { return m_rasterizationScale; }
    void setRasterizationScale(Float scale) { m_rasterizationScale = scale; }
    // A layer whose alpha masks this one (in this layer's coordinates); null for none.
    const LayerPtr& mask() const { return m_mask; }
    void setMask(LayerPtr mask);
    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }

    // ---- Tree ----
    const std::vector<LayerPtr>& sublayers() const { return m_sublayers; }
    // Null when the layer is not in a tree.
    LayerPtr superlayer() const { return m_superlayer.lock(); }
    // Adds the layer last (removing it from its old superlayer first).
    void addSublayer(const LayerPtr& layer);
    // Inserts at the index, clamped to the list.
    void insertSublayerAt(const LayerPtr& layer, std::size_t index);
    // Inserts just below / above a sibling; a sibling not in the list adds at the start / end.
    void insertSublayerBelow(const LayerPtr& layer, const Layer* sibling);
    void insertSublayerAbove(const LayerPtr& layer, const Layer* sibling);
    void replaceSublayer(const Layer* old, const LayerPtr& replacement);
    void removeFromSuperlayer();

    // The object that draws this layer's own content (weak); null for none.
    std::shared_ptr<LayerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<LayerDelegate> d) { m_delegate = std::move(d); }
    // Marks the content for drawing again: counted for observers and tests, and the layer's rectangle is damage
    // (see below).
    void setNeedsDisplay() {
        willChange();
        ++m_displayRequests;
    }
    unsigned displayRequests() const { return m_displayRequests; }

    // ---- Damage ----
    // A layer that collects damage (a window's root layer, while a host shows it) keeps, until taken, where in its
    // bounds coordinates the drawing may have changed. Every change below it that alters what is drawn (geometry,
    // look, contents, a shape or gradient, the tree, kept animations, setNeedsDisplay) adds where the changed layer
    // and its sublayers were before the change and where they are at the take, clipped by the layers that mask to
    // their bounds; a change in a layer that draws what lies beneath it (setDrawsBackdrop) reaches its whole
    // rectangle. A host redraws only that. Layers outside such a tree collect nothing.
    void setCollectsDamage(bool collects);
    bool collectsDamage() const { return m_damage != nullptr; }
    // Adds a rectangle of this layer's bounds coordinates (the caret's blink, say) to its tree's damage.
    void addDamage(const Rect& rect);
    // Whether damage is waiting to be taken.
    bool hasDamage() const;
    // Answers the damage since the last take (a few rectangles in this collecting layer's bounds coordinates,
    // overlapping ones merged; empty for none) and starts again.
    std::vector<Rect> takeDamage();
    // While one lives, changes note no damage: for drawing code that changes layers for a moment and puts them
    // back (a snapshot of what lies beneath a view). Main thread only.
    class DamageSuspension {
    public:
        DamageSuspension();
        ~DamageSuspension();
        DamageSuspension(const DamageSuspension&) = delete;
        DamageSuspension& operator=(const DamageSuspension&) = delete;
    };
    // Whether the layer draws from what lies beneath it (a blur): a change of what its view's snapshot beneath
    // shows (BlurView::snapshotBeneath: the tree without the view and the views drawn after it, in the view's
    // rectangle) reaches all of it. Changes of the view itself, of its subviews and of the views drawn after it do
    // not: the snapshot leaves them out. A layer that is no view's (or a change whose place in the tree cannot be
    // told: a layer gone, moved or put in another tree) counts wherever it meets the rectangle.
    bool drawsBackdrop() const { return m_drawsBackdrop; }
    void setDrawsBackdrop(bool draws) { m_drawsBackdrop = draws; }
    // For such a layer: a number that stays the same as long as its tree's damage tells that nothing its snapshot
    // beneath shows has changed (each take that finds such a change, and a move of the layer or of an ancestor,
    // give a new one); 0 when that cannot be told (the tree collects no damage, or a change waiting to be taken
    // may be beneath it). What the layer made of what lies beneath may be drawn again while the number, and the
    // layer's place and size in the tree, stay the same. Main thread only.
    std::uint64_t backdropGeneration() const;
    // How far around its rectangle the layer's drawing reaches through another view that draws from it (the
    // shadow, border and arrow a panel's edge draws around the panel): a change of the layer, or of an ancestor,
    // damages that far around it. Changes of its sublayers are not widened.
    Float damageOutset() const { return m_damageOutset; }
    void setDamageOutset(Float outset) { m_damageOutset = outset > 0 ? outset : 0; }

    // ---- Animations kept by key ----
    // Adds (replacing the one under the same key, which stops unfinished) an animation that completes through the
    // main run loop after its total time on the clock (see Animation.h).
    void addAnimation(std::shared_ptr<Animation> animation, const std::string& key);
    std::shared_ptr<Animation> animationForKey(const std::string& key) const;
    std::vector<std::string> animationKeys() const;
    void removeAnimationForKey(const std::string& key);
    void removeAllAnimations();

    // ---- Rendering ----
    // Draws the layer (shadow, background, contents, delegate content, sublayers in order of zPosition (equal ones
    // in list order), then the border on top, clipped and masked as set) into the context, whose current
    // coordinates are this layer's superlayer's. A hidden layer or one of opacity 0 draws nothing. Image contents
    // are placed at the image's own size in points (its pixels over its scale).
    void render(GraphicsContext& context) const;
    // Draws into the context as if this layer were the root: its bounds origin at the context's origin.
    void renderInContext(GraphicsContext& context) const;

    std::string description() const override;
    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    // What a subclass draws of its own after the background and contents and before the border (shape or
    // gradient); the context is in the layer's bounds coordinates.
    virtual void drawOwnContent(GraphicsContext& context) const;

    // Sets a field that alters the drawing, noting the damage first when the value differs.
    template <class T, class U>
    void change(T& field, U&& value) {
        if (field == value) return;
        willChange();
        field = std::forward<U>(value);
    }
    // Something about to change in the drawing of this layer or its sublayers: notes where they are drawn now
    // (once per take), when the layer's tree collects damage.
    void willChange();
    // The layer is about to be put under `into` (null: taken out of its tree): the first move during a take of the
    // tree it leaves or enters keeps where the layer was when the take began.
    void noteMove(const Layer* into);

private:
    struct DamageCollector;
    // Everything render draws, in the layer's bounds coordinates (transform and position already applied).
    void renderBody(GraphicsContext& context) const;

    Rect m_bounds;
    Point m_position;
    Point m_anchorPoint{0.5, 0.5};
    Float m_zPosition{0};
    Transform3D m_transform;
    bool m_hidden{false};
    float m_opacity{1};
    ColorPtr m_backgroundColor;
    Float m_borderWidth{0};
    ColorPtr m_borderColor{Color::blackColor()};
    Float m_cornerRadius{0};
    bool m_masksToBounds{false};
    ColorPtr m_shadowColor{Color::blackColor()};
    float m_shadowOpacity{0};
    Size m_shadowOffset{0, -3};
    Float m_shadowRadius{3};
    std::shared_ptr<BezierPath> m_shadowPath;
    // The blurred masks of the shadows drawn in this layer's body, kept while it lives (see GraphicsContext).
    mutable std::shared_ptr<ShadowMaskCache> m_shadowMasks;
    std::shared_ptr<Image> m_contents;
    ContentsGravity m_contentsGravity{ContentsGravity::Resize};
    Float m_contentsScale{1};
    bool m_shouldRasterize{false};
    Float m_rasterizationScale{1};
    LayerPtr m_mask;
    std::string m_name;
    std::vector<LayerPtr> m_sublayers;
    std::weak_ptr<Layer> m_superlayer;
    std::weak_ptr<LayerDelegate> m_delegate;
    unsigned m_displayRequests{0};
    // The damage collected, on a collecting root; the take during which this layer's drawing was last noted.
    std::shared_ptr<DamageCollector> m_damage;
    unsigned long long m_damageNoted{0};
    // The take during which the layer was last put into or taken out of a tree, and its superlayer in that tree
    // when the take began (null when it was in none).
    unsigned long long m_movedTake{0};
    std::weak_ptr<Layer> m_movedFrom;
    bool m_drawsBackdrop{false};
    // For a layer that draws what lies beneath it: its backdrop generation and the collector that vouches for it.
    mutable std::uint64_t m_backdropGeneration{0};
    mutable unsigned long long m_backdropTracker{0};
    Float m_damageOutset{0};
    // The layer this one masks, for a mask (weak).
    std::weak_ptr<Layer> m_maskedLayer;
    std::vector<std::pair<std::string, std::shared_ptr<Animation>>> m_animations;
    // The completion timer of each running animation, by key.
    std::vector<std::pair<std::string, std::shared_ptr<ns::Timer>>> m_animationTimers;
};

enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };
enum class FillRule { NonZero, EvenOdd };

// A layer that fills and strokes a path (in its bounds coordinates).
class ShapeLayer : public Layer {
public:
    static std::shared_ptr<ShapeLayer> create() { return std::make_shared<ShapeLayer>(); }

    const std::shared_ptr<BezierPath>& path() const { return m_path; }
    void setPath(std::shared_ptr<BezierPath> p) { change(m_path, std::move(p)); }
    // Opaque black by default; null for no fill.
    const ColorPtr& fillColor() const { return m_fillColor; }
    void setFillColor(ColorPtr c) { change(m_fillColor, std::move(c)); }
    FillRule fillRule() const { return m_fillRule; }
    void setFillRule(FillRule r) { change(m_fillRule, r); }
    // Null (no stroke) by default.
    const ColorPtr& strokeColor() const { return m_strokeColor; }
    void setStrokeColor(ColorPtr c) { change(m_strokeColor, std::move(c)); }
    Float lineWidth() const { return m_lineWidth; }
    void setLineWidth(Float w) { change(m_lineWidth, w); }
    // Lengths of dashes and gaps; empty for a solid line.
    const std::vector<Float>& lineDashPattern() const { return m_lineDashPattern; }
    void setLineDashPattern(std::vector<Float> p) { change(m_lineDashPattern, std::move(p)); }
    Float lineDashPhase() const { return m_lineDashPhase; }
    void setLineDashPhase(Float p) { change(m_lineDashPhase, p); }
    LineCap lineCap() const { return m_lineCap; }
    void setLineCap(LineCap c) { change(m_lineCap, c); }
    LineJoin lineJoin() const { return m_lineJoin; }
    void setLineJoin(LineJoin j) { change(m_lineJoin, j); }
    // The stroked part of the path, as fractions of its length (0 and 1 by default).
    Float strokeStart() const { return m_strokeStart; }
    void setStrokeStart(Float s) { change(m_strokeStart, s); }
    Float strokeEnd() const { return m_strokeEnd; }
    void setStrokeEnd(Float e) { change(m_strokeEnd, e); }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void drawOwnContent(GraphicsContext& context) const override;

private:
    std::shared_ptr<BezierPath> m_path;
    ColorPtr m_fillColor{Color::blackColor()};
    FillRule m_fillRule{FillRule::NonZero};
    ColorPtr m_strokeColor;
    Float m_lineWidth{1};
    std::vector<Float> m_lineDashPattern;
    Float m_lineDashPhase{0};
    LineCap m_lineCap{LineCap::Butt};
    LineJoin m_lineJoin{LineJoin::Miter};
    Float m_strokeStart{0};
    Float m_strokeEnd{1};
};

enum class GradientType { Axial, Radial };

// A layer filled with a gradient over its bounds. Points are in unit coordinates of the bounds: axial from
// startPoint to endPoint ({0.5, 0} to {0.5, 1} by default: top to bottom); radial centred on startPoint with
// endPoint on its edge.
class GradientLayer : public Layer {
public:
    static std::shared_ptr<GradientLayer> create() { return std::make_shared<GradientLayer>(); }

    const std::vector<ColorPtr>& colors() const { return m_colors; }
    void setColors(std::vector<ColorPtr> c) { change(m_colors, std::move(c)); }
    // Stops 0...1, one per colour; empty for evenly spaced.
    const std::vector<Float>& locations() const { return m_locations; }
    void setLocations(std::vector<Float> l) { change(m_locations, std::move(l)); }
    Point startPoint() const { return m_startPoint; }
    void setStartPoint(Point p) { change(m_startPoint, p); }
    Point endPoint() const { return m_endPoint; }
    void setEndPoint(Point p) { change(m_endPoint, p); }
    GradientType type() const { return m_type; }
    void setType(GradientType t) { change(m_type, t); }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void drawOwnContent(GraphicsContext& context) const override;

private:
    std::vector<ColorPtr> m_colors;
    std::vector<Float> m_locations;
    Point m_startPoint{0.5, 0};
    Point m_endPoint{0.5, 1};
    GradientType m_type{GradientType::Axial};
};

}  // namespace ui
