// Damage: where the drawing of a collecting layer tree (a shown window's) may have changed since it was last
// taken, so that a host redraws only that.
#include <algorithm>
#include <cmath>

#include "ui/Animation.h"
#include "ui/BezierPath.h"
#include "ui/Image.h"
#include "ui/Layer.h"

namespace ui {

struct Layer::DamageCollector {
    // Which take this is: layers noted during it carry the number (unique over every collector of the process).
    unsigned long long take{0};
    struct Noted {
        std::weak_ptr<ns::Object> layer;
        Rect before;  // where the layer and its sublayers were drawn when first noted, in root coordinates
    };
    std::vector<Noted> noted;
    std::vector<Rect> added;
};

namespace {

// Main thread only, like the layers.
unsigned long long g_nextTake = 1;
int g_suspensions = 0;

// The most rectangles a take answers; more are merged into their union.
constexpr std::size_t kMaxRects = 8;

// The transform from the layer's bounds coordinates to its superlayer's, as rendering uses it (a kept animation's
// last frame standing in for the model transform).
AffineTransform shownToSuperlayer(const Layer& layer) {
    const Transform3D shown = presentationTransform(layer);
    if (shown == layer.transform()) return layer.transformToSuperlayer();
    const Rect& b = layer.bounds();
    const Float ax = b.origin.x + layer.anchorPoint().x * b.width();
    const Float ay = b.origin.y + layer.anchorPoint().y * b.height();
    const Point p = layer.position();
    return AffineTransform::translation(-ax, -ay)
        .concat(shown.affine())
        .concat(AffineTransform::translation(p.x, p.y));
}

// Where the layer itself draws (without its sublayers), in its bounds coordinates: its bounds, image contents
// larger than them, a shape layer's path with its stroke, and the shadow's blur.
Rect ownExtent(const Layer& layer) {
    const Rect bounds = layer.bounds().standardized();
    Rect drawn = bounds;
    if (layer.contents() && !layer.masksToBounds()) {
        const Size size = layer.contents()->size();
        drawn = drawn.unionWith(bounds.insetBy(-std::max<Float>(0, size.width - bounds.width()),
                                               -std::max<Float>(0, size.height - bounds.height())));
    }
    if (const auto* shape = dynamic_cast<const ShapeLayer*>(&layer); shape && shape->path()) {
        Rect path = shape->path()->bounds();
        if (!path.isNull()) {
            // A mitred corner may reach several line widths beyond the path.
            const Float w = shape->strokeColor() ? shape->lineWidth() : 0;
            const Float reach = (shape->lineJoin() == LineJoin::Miter ? 5 * w : w / 2) + 1;
            drawn = drawn.unionWith(path.insetBy(-reach, -reach));
        }
    }
    if (layer.shadowOpacity() > 0 && layer.shadowColor() && !layer.masksToBounds()) {
        Rect shape = layer.shadowPath() ? layer.shadowPath()->bounds() : drawn;
        if (!shape.isNull()) {
            // Three box-blur passes reach three times the radius.
            const Float reach = 3 * layer.shadowRadius() + 2;
            shape = shape.offsetBy(layer.shadowOffset().width, layer.shadowOffset().height).insetBy(-reach, -reach);
            drawn = drawn.unionWith(shape);
        }
    }
    if (layer.damageOutset() > 0) drawn = drawn.unionWith(bounds.insetBy(-layer.damageOutset(), -layer.damageOutset()));
    return drawn;
}

// Where the layer and its sublayers draw, in its bounds coordinates; null when it draws nothing.
Rect subtreeExtent(const Layer& layer) {
    if (layer.isHidden() || layer.opacity() <= 0) return Rect::null();
    Rect extent = ownExtent(layer);
    const Rect bounds = layer.bounds().standardized();
    for (const auto& sub : layer.sublayers()) {
        Rect r = subtreeExtent(*sub);
        if (r.isNull()) continue;
        r = shownToSuperlayer(*sub).apply(r);
        if (layer.masksToBounds()) r = r.intersection(bounds);
        extent = extent.unionWith(r);
    }
    return extent;
}

// A rectangle of the layer's bounds coordinates in its tree root's, clipped by the ancestors that mask to bounds.
Rect inRoot(const Layer& layer, Rect r) {
    const Layer* current = &layer;
    while (auto parent = current->superlayer()) {
        if (r.isNull()) return r;
        r = shownToSuperlayer(*current).apply(r);
        if (parent->masksToBounds()) r = r.intersection(parent->bounds().standardized());
        current = parent.get();  // held by its own superlayer or its owner beyond this loop
    }
    return r;
}

const Layer* rootOf(const Layer& layer) {
    const Layer* current = &layer;
    while (auto parent = current->superlayer()) current = parent.get();
    return current;
}

Float area(const Rect& r) { return r.width() * r.height(); }

// Merges rectangles that overlap, or whose union costs little more than the two; beyond kMaxRects, their union.
std::vector<Rect> merged(std::vector<Rect> rects) {
    std::erase_if(rects, [](const Rect& r) { return r.isEmpty(); });
    if (rects.size() > 8 * kMaxRects) {
        Rect all = Rect::null();
        for (const Rect& r : rects) all = all.unionWith(r);
        return {all};
    }
    bool again = true;
    while (again) {
        again = false;
        for (std::size_t i = 0; i < rects.size() && !again; ++i) {
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                const Rect u = rects[i].unionWith(rects[j]);
                const Rect common = rects[i].intersection(rects[j]);
                const Float overlap = common.isNull() ? 0 : area(common);
                if (overlap > 0 || area(u) <= 1.25 * (area(rects[i]) + area(rects[j]) - overlap)) {
                    rects[i] = u;
                    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                    again = true;
                    break;
                }
            }
        }
    }
    if (rects.size() > kMaxRects) {
        Rect all = Rect::null();
        for (const Rect& r : rects) all = all.unionWith(r);
        return {all};
    }
    return rects;
}

// The layers below `layer` that draw what lies beneath them, with their extents in root coordinates.
void collectBackdrops(const Layer& layer, std::vector<Rect>& out) {
    if (layer.isHidden() || layer.opacity() <= 0) return;
    if (layer.drawsBackdrop()) out.push_back(inRoot(layer, subtreeExtent(layer)));
    for (const auto& sub : layer.sublayers()) collectBackdrops(*sub, out);
}

}  // namespace

void Layer::setMask(LayerPtr mask) {
    if (m_mask == mask) return;
    willChange();
    if (m_mask) m_mask->m_maskedLayer.reset();
    m_mask = std::move(mask);
    if (m_mask) m_mask->m_maskedLayer = std::static_pointer_cast<Layer>(shared_from_this());
}

void Layer::setCollectsDamage(bool collects) {
    if (collects == collectsDamage()) return;
    if (!collects) {
        m_damage.reset();
        return;
    }
    m_damage = std::make_shared<DamageCollector>();
    m_damage->take = g_nextTake++;
}

Layer::DamageSuspension::DamageSuspension() { ++g_suspensions; }
Layer::DamageSuspension::~DamageSuspension() { --g_suspensions; }

void Layer::willChange() {
    if (g_suspensions > 0) return;
    // A mask's change shows in the layer it masks.
    if (auto masked = m_maskedLayer.lock()) {
        masked->willChange();
        return;
    }
    const Layer* root = rootOf(*this);
    if (!root->m_damage) return;
    DamageCollector& collector = *root->m_damage;
    if (m_damageNoted == collector.take) return;
    m_damageNoted = collector.take;
    collector.noted.push_back({weak_from_this(), inRoot(*this, subtreeExtent(*this))});
}

void Layer::addDamage(const Rect& rect) {
    const Layer* root = rootOf(*this);
    if (!root->m_damage || rect.isNull()) return;
    root->m_damage->added.push_back(inRoot(*this, rect.standardized()));
}

bool Layer::hasDamage() const { return m_damage && (!m_damage->noted.empty() || !m_damage->added.empty()); }

std::vector<Rect> Layer::takeDamage() {
    if (!m_damage) return {};
    DamageCollector& collector = *m_damage;
    std::vector<Rect> rects = std::move(collector.added);
    for (const auto& noted : collector.noted) {
        rects.push_back(noted.before);
        auto object = noted.layer.lock();
        if (!object) continue;
        const auto& layer = static_cast<const Layer&>(*object);
        if (rootOf(layer) == this) rects.push_back(inRoot(layer, subtreeExtent(layer)));
    }
    collector.noted.clear();
    collector.added.clear();
    collector.take = g_nextTake++;
    std::erase_if(rects, [](const Rect& r) { return r.isEmpty(); });
    if (rects.empty()) return rects;
    // A blur over changed content changes all over.
    std::vector<Rect> backdrops;
    collectBackdrops(*this, backdrops);
    for (const Rect& backdrop : backdrops) {
        if (std::any_of(rects.begin(), rects.end(), [&](const Rect& r) { return r.intersects(backdrop); })) {
            rects.push_back(backdrop);
        }
    }
    return merged(std::move(rects));
}

}  // namespace ui
