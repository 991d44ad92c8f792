// Damage: where the drawing of a collecting layer tree (a shown window's) may have changed since it was last
// taken, so that a host redraws only that.
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "ui/Animation.h"
#include "ui/BezierPath.h"
#include "ui/Image.h"
#include "ui/Layer.h"
#include "ui/View.h"

namespace ui {

namespace {

const Layer* rootOf(const Layer& layer) {
    const Layer* current = &layer;
    while (auto parent = current->superlayer()) current = parent.get();
    return current;
}

// A change of the drawing, for the layers that draw what lies beneath them: where it is (root coordinates), and
// the layer changed while it is still in the collecting tree, or else the superlayer it had there (null when that
// is gone too); whether the rectangle is where the layer was when the take began, where it is now, or both.
struct TakenChange {
    const Layer* layer;
    const Layer* from;
    Rect rect;
    bool before;
    bool now;
};

// A layer that draws what lies beneath it, as a take sees it.
struct TakenBackdrop {
    const Layer* layer{nullptr};
    bool shown{false};  // nothing on its way up to the root is hidden or transparent
    Rect extent;        // where it draws (root coordinates, clipped): the damage when what it shows changed
    Rect sampled;       // its rectangle in root coordinates: where its snapshot takes what lies beneath
    // The layers of the views its snapshot leaves out (its own view's, and those of the views drawn after it at
    // every level up), with everything below them; unknown for a layer that is no view's.
    bool leftOutKnown{false};
    std::unordered_set<const Layer*> leftOut;
    bool changed{false};
};

}  // namespace

struct Layer::DamageCollector {
    // Tells this collector apart from every other of the process (its first take's number).
    unsigned long long id{0};
    // Which take this is: layers noted during it carry the number (unique over every collector of the process).
    unsigned long long take{0};
    struct Noted {
        std::weak_ptr<ns::Object> layer;
        Rect before;  // where the layer and its sublayers were drawn when first noted, in root coordinates
        std::weak_ptr<Layer> parent;  // its superlayer then
    };
    std::vector<Noted> noted;
    struct Added {
        std::weak_ptr<ns::Object> layer;
        Rect rect;  // root coordinates
    };
    std::vector<Added> added;

    // Whether the layer, or one above it, was put into or taken out of a tree during the take.
    static bool movedDuring(const Layer& layer, unsigned long long take) {
        for (const Layer* l = &layer; l; l = l->m_superlayer.lock().get())
            if (l->m_movedTake == take) return true;
        return false;
    }
    // Whether the backdrop's snapshot leaves the layer out now.
    static bool leftOutNow(const TakenBackdrop& backdrop, const Layer& layer) {
        for (const Layer* l = &layer; l; l = l->m_superlayer.lock().get())
            if (backdrop.leftOut.count(l)) return true;
        return false;
    }
    // Whether the backdrop's snapshot left the layer out when the take began (also when it was not in the tree
    // then): up through the superlayers each moved layer had then. False when that cannot be told.
    static bool leftOutAtStart(const TakenBackdrop& backdrop, const Layer& layer, const Layer& root,
                               unsigned long long take) {
        LayerPtr held;
        for (const Layer* l = &layer; l;) {
            if (l->m_movedTake == take) {
                LayerPtr from = l->m_movedFrom.lock();
                if (!from) return !movedFromAnything(*l);  // in no tree then (or under a layer gone since)
                if (rootOf(*from) != &root) return false;
                held = std::move(from);
                l = held.get();
                continue;
            }
            if (backdrop.leftOut.count(l)) return true;
            l = l->m_superlayer.lock().get();
        }
        return false;
    }
    // Whether the layer's first move of its take took it out of a superlayer (which may be gone since).
    static bool movedFromAnything(const Layer& layer) {
        const std::weak_ptr<Layer> none;
        return layer.m_movedFrom.owner_before(none) || none.owner_before(layer.m_movedFrom);
    }
    // Whether the change may alter what the backdrop's snapshot shows.
    static bool reachesBeneath(const TakenBackdrop& backdrop, const TakenChange& change, const Layer& root,
                               unsigned long long take) {
        if (change.rect.isNull() || !change.rect.intersects(backdrop.sampled)) return false;
        if (!backdrop.leftOutKnown) return true;
        if (change.layer)
            return (change.before && !leftOutAtStart(backdrop, *change.layer, root, take)) ||
                   (change.now && !leftOutNow(backdrop, *change.layer));
        return !change.from || !leftOutAtStart(backdrop, *change.from, root, take);
    }
    // Marks the backdrops whose snapshot the take's changes alter (also through another backdrop beneath them that
    // they alter) and gives those, and the ones not vouched for by this collector yet, a new generation.
    void settle(std::vector<TakenBackdrop>& backdrops, const std::vector<TakenChange>& changes, const Layer& root,
                unsigned long long ofTake) const;
};

namespace {

// Main thread only, like the layers.
unsigned long long g_nextTake = 1;
std::uint64_t g_nextBackdropGeneration = 1;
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
    return AffineTransform::translation(-ax, -ay).concat(shown.affine()).concat(AffineTransform::translation(p.x, p.y));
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

// A rectangle of the layer's bounds coordinates in its tree root's, as drawn and as the model places it, unclipped.
Rect placedInRoot(const Layer& layer, const Rect& r) {
    Rect shown = r;
    for (const Layer* l = &layer; l->superlayer(); l = l->superlayer().get())
        shown = shownToSuperlayer(*l).apply(shown);
    return shown.unionWith(layer.convertRectToLayer(r, nullptr));
}

TakenBackdrop backdropOf(const Layer& layer, bool shown) {
    TakenBackdrop b;
    b.layer = &layer;
    b.shown = shown;
    b.extent = shown ? inRoot(layer, subtreeExtent(layer)) : Rect::null();
    b.sampled = placedInRoot(layer, layer.bounds().standardized());
    // As BlurView::snapshotBeneath hides them.
    auto* view = dynamic_cast<View*>(layer.delegate().get());
    if (!view || view->layer().get() != &layer) return b;
    b.leftOutKnown = true;
    b.leftOut.insert(&layer);
    const View* child = view;
    for (ViewPtr parent = view->superview(); parent; child = parent.get(), parent = parent->superview()) {
        bool after = false;
        for (const ViewPtr& sibling : parent->subviews()) {
            if (after) b.leftOut.insert(sibling->layer().get());
            if (sibling.get() == child) after = true;
        }
    }
    return b;
}

// The layers below `layer` that draw what lies beneath them, hidden ones too (what lies beneath them changes while
// they are hidden all the same).
void collectBackdrops(const Layer& layer, bool shown, std::vector<TakenBackdrop>& out) {
    shown = shown && !layer.isHidden() && layer.opacity() > 0;
    if (layer.drawsBackdrop()) out.push_back(backdropOf(layer, shown));
    for (const auto& sub : layer.sublayers()) collectBackdrops(*sub, shown, out);
}

}  // namespace

void Layer::DamageCollector::settle(std::vector<TakenBackdrop>& backdrops, const std::vector<TakenChange>& changes,
                                    const Layer& root, unsigned long long ofTake) const {
    // A backdrop that changes is a change for the ones above it: until nothing more changes.
    for (bool again = true; again;) {
        again = false;
        for (TakenBackdrop& b : backdrops) {
            if (b.changed) continue;
            b.changed = movedDuring(*b.layer, ofTake) ||
                        std::any_of(changes.begin(), changes.end(),
                                    [&](const TakenChange& c) { return reachesBeneath(b, c, root, ofTake); }) ||
                        std::any_of(backdrops.begin(), backdrops.end(), [&](const TakenBackdrop& other) {
                            return other.changed &&
                                   reachesBeneath(b, {other.layer, nullptr, other.extent, true, true}, root, ofTake);
                        });
            again = again || b.changed;
        }
    }
    for (TakenBackdrop& b : backdrops) {
        if (!b.changed && b.layer->m_backdropTracker == id) continue;
        b.layer->m_backdropGeneration = g_nextBackdropGeneration++;
        b.layer->m_backdropTracker = id;
    }
}

std::uint64_t Layer::backdropGeneration() const {
    const Layer* root = rootOf(*this);
    if (!root->m_damage) return 0;
    const DamageCollector& collector = *root->m_damage;
    // What waits to be taken is not told apart yet.
    if (!collector.noted.empty() || !collector.added.empty()) return 0;
    if (m_backdropTracker != collector.id) {
        m_backdropGeneration = g_nextBackdropGeneration++;
        m_backdropTracker = collector.id;
    }
    return m_backdropGeneration;
}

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
    m_damage->id = m_damage->take;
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
    collector.noted.push_back({weak_from_this(), inRoot(*this, subtreeExtent(*this)), m_superlayer});
}

void Layer::noteMove(const Layer* into) {
    const Layer* root = rootOf(into ? *into : *this);
    if (!root->m_damage || m_movedTake == root->m_damage->take) return;
    m_movedTake = root->m_damage->take;
    LayerPtr parent = m_superlayer.lock();
    m_movedFrom = parent && rootOf(*parent) == root ? parent : nullptr;
}

void Layer::addDamage(const Rect& rect) {
    const Layer* root = rootOf(*this);
    if (!root->m_damage || rect.isNull()) return;
    root->m_damage->added.push_back({weak_from_this(), inRoot(*this, rect.standardized())});
}

bool Layer::hasDamage() const { return m_damage && (!m_damage->noted.empty() || !m_damage->added.empty()); }

std::vector<Rect> Layer::takeDamage() {
    if (!m_damage) return {};
    DamageCollector& collector = *m_damage;
    if (collector.noted.empty() && collector.added.empty()) return {};
    std::vector<Rect> rects;
    std::vector<TakenChange> changes;
    std::vector<std::shared_ptr<ns::Object>> held;  // the changed layers, alive while the take looks at them
    const auto inThisTree = [&](std::shared_ptr<ns::Object> object) -> const Layer* {
        if (!object) return nullptr;
        const auto* layer = static_cast<const Layer*>(object.get());
        held.push_back(std::move(object));
        return rootOf(*layer) == this ? layer : nullptr;
    };
    for (const auto& added : collector.added) {
        rects.push_back(added.rect);
        changes.push_back({inThisTree(added.layer.lock()), nullptr, added.rect, true, true});
    }
    for (const auto& noted : collector.noted) {
        rects.push_back(noted.before);
        const Layer* layer = inThisTree(noted.layer.lock());
        if (!layer) {
            changes.push_back({nullptr, inThisTree(noted.parent.lock()), noted.before, true, false});
            continue;
        }
        changes.push_back({layer, nullptr, noted.before, true, false});
        rects.push_back(inRoot(*layer, subtreeExtent(*layer)));
        changes.push_back({layer, nullptr, rects.back(), false, true});
    }
    const unsigned long long take = collector.take;
    collector.noted.clear();
    collector.added.clear();
    collector.take = g_nextTake++;
    // A blur over changed content changes all over.
    std::vector<TakenBackdrop> backdrops;
    collectBackdrops(*this, true, backdrops);
    collector.settle(backdrops, changes, *this, take);
    for (const TakenBackdrop& backdrop : backdrops)
        if (backdrop.shown && backdrop.changed) rects.push_back(backdrop.extent);
    return merged(std::move(rects));
}

}  // namespace ui
