// BlurView: a view that shows a blurred, tinted copy of what lies beneath it (the live blur view of the blur
// overlays), and the rendering it shares with the platform's visual-effect view (VisualEffectView.h).
//
// Use:
//     auto blur = ui::View::create<ui::BlurView>(host->bounds());
//     blur->setBlurTintColor(ui::Color::white(1));  blur->setIterations(4);  blur->setBlurRadius(11);
//     host->addSubview(blur);
//     ui::BlurView::setUpdatesEnabled(false);   // every blur view keeps the picture it shows now
//
// Rendering: at draw time the view renders the tree it belongs to (from its root view) with itself and every view
// drawn after it hidden, cuts out its own frame (at a scale fit for the blur, see blurredSnapshotBeneath), blurs
// that picture (`iterations` box-blur passes of `blurRadius`
// points, approaching a Gaussian blur) and lays the tint over it at kTintAlpha. While updates are disabled
// (process-wide switch) a view that has drawn once draws its kept picture again; one that never drew renders
// once. While they are enabled, the view draws its last blurred picture again when nothing beneath it has changed
// since (as the damage of the window that shows it tells), at the same place and size: the very picture a new
// snapshot would make. With blurEnabled false the view draws nothing of its own.
//
// Threads: main thread only, like all views.
#pragma once

#include <cstdint>
#include <memory>

#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/View.h"

namespace ui {

class BlurView : public View {
public:
    // The alpha at which the tint colour covers the blurred picture.
    static constexpr double kTintAlpha = 0.3;

    BlurView() = default;

    // The tint's colour (its own alpha is replaced by kTintAlpha); null: no tint.
    const ColorPtr& blurTintColor() const { return m_tintColor; }
    void setBlurTintColor(ColorPtr color);
    int iterations() const { return m_iterations; }
    void setIterations(int iterations);
    Float blurRadius() const { return m_blurRadius; }
    void setBlurRadius(Float radius);
    // Whether this view blurs (true by default).
    bool isBlurEnabled() const { return m_blurEnabled; }
    void setBlurEnabled(bool enabled);

    // The process-wide switch of live re-rendering (on by default).
    static void setUpdatesEnabled(bool enabled);
    static bool updatesEnabled();

    // The picture this view showed at its last drawing (before the tint), or null.
    const ImagePtr& lastSnapshot() const { return m_snapshot; }

    // What lies beneath `view`: its root tree rendered without `view` and the views drawn after it, cut to the
    // view's bounds, at the main screen's scale. Null for a view of empty size.
    static ImagePtr snapshotBeneath(View& view);
    // The same at the given scale (pixels per point; 0: the main screen's).
    static ImagePtr snapshotBeneath(View& view, Float scale);
    // What lies beneath `view` blurred as blurredImage does, taken and blurred at a scale where the radius spans a
    // few pixels (never above the main screen's): the blurred picture holds no finer detail, and drawn over the
    // view's bounds it looks the same as one blurred at the screen's scale, for a small part of the cost. Null for a
    // view of empty size.
    static ImagePtr blurredSnapshotBeneath(View& view, Float radius, int iterations);
    // A copy of the image blurred by `iterations` box-blur passes of `radius` points (the image unchanged for a
    // radius below half a pixel or no iterations).
    static ImagePtr blurredImage(const Image& image, Float radius, int iterations);

    // A blurred picture of what lies beneath a view, kept by the view that draws it.
    struct KeptBlur {
        ImagePtr picture;
        std::uint64_t generation{0};  // the view layer's backdrop generation when it was taken
        Rect place;                   // the view's rectangle in its root view's coordinates
        Float scale{0};
        Float radius{0};
        int iterations{0};
    };
    // What blurredSnapshotBeneath(view, radius, iterations) answers now: the picture in `kept` when it was taken
    // for the same radius, iterations, scale and place of the view in its tree and nothing beneath the view has
    // changed since (Layer::backdropGeneration, which the damage of a shown window tells), else a new one, which
    // `kept` then keeps. With `anew`, always a new one (a check of what is kept).
    static ImagePtr blurredSnapshotBeneath(View& view, Float radius, int iterations, KeptBlur& kept, bool anew);
    // How many snapshots beneath a view were taken so far in the process (what drawing cost, for tests).
    static std::uint64_t snapshotCount();

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void drawRect(GraphicsContext& context, const Rect& rect) override;

private:
    ColorPtr m_tintColor;
    int m_iterations{3};
    Float m_blurRadius{40};
    bool m_blurEnabled{true};
    ImagePtr m_snapshot;
    KeptBlur m_kept;
};

}  // namespace ui
