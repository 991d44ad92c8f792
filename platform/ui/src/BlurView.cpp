#include "ui/BlurView.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "ui/GraphicsContext.h"
#include "ui/ImageRenderer.h"

namespace ui {

namespace {

std::atomic<bool> g_updatesEnabled{true};
std::atomic<std::uint64_t> g_snapshots{0};

// The blur's radius in pixels of the reduced picture, and the least scale taken: a full-screen blur at the screen's
// scale cost most of a second on every frame it was drawn in (an overlay's fade, a panel sliding under it).
constexpr Float kReducedBlurPixels = 3;
constexpr Float kLeastBlurScale = 0.125;

// One box-blur pass along rows (horizontal) or columns, per channel of the premultiplied ARGB words, with the
// edge pixels repeated beyond the border.
void boxPass(std::vector<std::uint32_t>& pixels, int width, int height, int radius, bool horizontal) {
    const int lines = horizontal ? height : width;
    const int length = horizontal ? width : height;
    const int window = 2 * radius + 1;
    std::vector<std::uint32_t> line(static_cast<std::size_t>(length));
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> std::uint32_t& {
            return horizontal ? pixels[static_cast<std::size_t>(l) * width + i]
                              : pixels[static_cast<std::size_t>(i) * width + l];
        };
        for (int i = 0; i < length; ++i) line[static_cast<std::size_t>(i)] = at(i);
        auto sample = [&](int i) { return line[static_cast<std::size_t>(std::clamp(i, 0, length - 1))]; };
        std::uint32_t sums[4] = {0, 0, 0, 0};
        for (int i = -radius; i <= radius; ++i) {
            std::uint32_t p = sample(i);
            for (int c = 0; c < 4; ++c) sums[c] += (p >> (8 * c)) & 0xFF;
        }
        for (int i = 0; i < length; ++i) {
            std::uint32_t out = 0;
            for (int c = 0; c < 4; ++c) out |= ((sums[c] + window / 2) / window & 0xFF) << (8 * c);
            at(i) = out;
            std::uint32_t leaving = sample(i - radius);
            std::uint32_t entering = sample(i + radius + 1);
            for (int c = 0; c < 4; ++c) sums[c] += ((entering >> (8 * c)) & 0xFF) - ((leaving >> (8 * c)) & 0xFF);
        }
    }
}

}  // namespace

void BlurView::setBlurTintColor(ColorPtr color) {
    m_tintColor = std::move(color);
    setNeedsDisplay();
}

void BlurView::setIterations(int iterations) {
    m_iterations = std::max(0, iterations);
    setNeedsDisplay();
}

void BlurView::setBlurRadius(Float radius) {
    m_blurRadius = std::isfinite(radius) ? std::max<Float>(0, radius) : 0;
    setNeedsDisplay();
}

void BlurView::setBlurEnabled(bool enabled) {
    m_blurEnabled = enabled;
    setNeedsDisplay();
}

void BlurView::setUpdatesEnabled(bool enabled) { g_updatesEnabled = enabled; }
bool BlurView::updatesEnabled() { return g_updatesEnabled; }

ImagePtr BlurView::snapshotBeneath(View& view) { return snapshotBeneath(view, 0); }

ImagePtr BlurView::snapshotBeneath(View& view, Float scale) {
    const Rect bounds = view.bounds();
    if (bounds.size.width <= 0 || bounds.size.height <= 0) return nullptr;

    // Hide the view and, at every level up to the root, the siblings drawn after it; remember what to restore.
    // Nothing shown changes: the moment's hiding is no damage.
    Layer::DamageSuspension suspension;
    std::vector<std::pair<View*, bool>> hidden;
    hidden.emplace_back(&view, view.isHidden());
    view.setHidden(true);
    ViewPtr root = view.superview();
    const View* child = &view;
    while (root) {
        bool after = false;
        for (const ViewPtr& sibling : root->subviews()) {
            if (after) {
                hidden.emplace_back(sibling.get(), sibling->isHidden());
                sibling->setHidden(true);
            }
            if (sibling.get() == child) after = true;
        }
        child = root.get();
        if (!root->superview()) break;
        root = root->superview();
    }

    ImagePtr image;
    if (root) {
        g_snapshots.fetch_add(1, std::memory_order_relaxed);
        const Rect inRoot = view.convertRectToView(bounds, root.get());
        ImageRenderer renderer(bounds.size, scale);
        image = renderer.image([&](GraphicsContext& c) {
            c.translateCTM(-inRoot.origin.x, -inRoot.origin.y);
            root->layer()->renderInContext(c);
        });
    }
    for (auto it = hidden.rbegin(); it != hidden.rend(); ++it) it->first->setHidden(it->second);
    return image;
}

namespace {
// The scale at which a blur of the radius is taken.
Float blurScale(Float radius, int iterations) {
    Float scale = Image::mainScreenScale();
    if (iterations > 0 && radius > 0 && std::isfinite(radius))
        scale = std::clamp(kReducedBlurPixels / radius, kLeastBlurScale, scale);
    return scale;
}
}  // namespace

ImagePtr BlurView::blurredSnapshotBeneath(View& view, Float radius, int iterations) {
    ImagePtr beneath = snapshotBeneath(view, blurScale(radius, iterations));
    return beneath ? blurredImage(*beneath, radius, iterations) : nullptr;
}

ImagePtr BlurView::blurredSnapshotBeneath(View& view, Float radius, int iterations, KeptBlur& kept, bool anew) {
    const std::uint64_t generation = view.layer()->backdropGeneration();
    const Float scale = blurScale(radius, iterations);
    ViewPtr root = view.superview();
    while (root && root->superview()) root = root->superview();
    const Rect place = root ? view.convertRectToView(view.bounds(), root.get()) : Rect::null();
    if (!anew && generation != 0 && kept.picture && kept.generation == generation && kept.place == place &&
        kept.scale == scale && kept.radius == radius && kept.iterations == iterations)
        return kept.picture;
    ImagePtr picture = blurredSnapshotBeneath(view, radius, iterations);
    kept = KeptBlur{picture, generation, place, scale, radius, iterations};
    return picture;
}

std::uint64_t BlurView::snapshotCount() { return g_snapshots.load(std::memory_order_relaxed); }

ImagePtr BlurView::blurredImage(const Image& image, Float radius, int iterations) {
    const int pixels = static_cast<int>(std::lround(radius * image.scale()));
    std::vector<std::uint32_t> words = image.pixels();
    const int width = image.pixelWidth();
    const int height = image.pixelHeight();
    if (pixels >= 1 && iterations > 0 && width > 0 && height > 0) {
        // A radius wider than the picture blurs no further than one as wide.
        const int radiusPixels = std::min(pixels, std::max(width, height));
        for (int pass = 0; pass < iterations; ++pass) {
            boxPass(words, width, height, radiusPixels, true);
            boxPass(words, width, height, radiusPixels, false);
        }
    }
    return Image::fromPixels(width, height, image.scale(), std::move(words));
}

void BlurView::drawRect(GraphicsContext& context, const Rect& rect) {
    // What it shows comes from beneath: a change there redraws all of it.
    layer()->setDrawsBackdrop(true);
    if (!m_blurEnabled) return;
    if (updatesEnabled() || !m_snapshot)
        m_snapshot = blurredSnapshotBeneath(*this, m_blurRadius, m_iterations, m_kept, context.drawsBlursAnew());
    if (m_snapshot) context.drawImage(*m_snapshot, bounds());
    if (m_tintColor) {
        context.setFillColor(m_tintColor->withAlphaComponent(kTintAlpha));
        context.fillRect(rect);
    }
}

const ns::Class& BlurView::staticClass() {
    static const ns::Class cls("BlurView", &View::staticClass(), [] { return View::create<BlurView>(); });
    return cls;
}
const ns::Class& BlurView::objectClass() const { return staticClass(); }

}  // namespace ui
