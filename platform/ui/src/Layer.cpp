#include "ui/Layer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ns/RunLoop.h"
#include "ns/Timer.h"
#include "ui/Animation.h"

namespace ui {

Layer::~Layer() {
    for (auto& [key, timer] : m_animationTimers) timer->invalidate();
    // Sublayers outlive their parent only if someone else holds them; they must not point back at a dead layer.
    for (auto& sub : m_sublayers) sub->m_superlayer.reset();
}

Rect Layer::frame() const {
    const Rect local(m_bounds.origin.x, m_bounds.origin.y, m_bounds.width(), m_bounds.height());
    return transformToSuperlayer().apply(local);
}

void Layer::setFrame(const Rect& frame) {
    const Rect f = frame.standardized();
    const Point position{f.origin.x + m_anchorPoint.x * f.size.width, f.origin.y + m_anchorPoint.y * f.size.height};
    if (m_transform == Transform3D::identity() && m_bounds.size == f.size && m_position == position) return;
    willChange();
    m_transform = Transform3D::identity();
    m_bounds.size = f.size;
    m_position = {f.origin.x + m_anchorPoint.x * f.size.width, f.origin.y + m_anchorPoint.y * f.size.height};
}

AffineTransform Layer::transformToSuperlayer() const {
    // Bounds coordinates -> relative to the anchor point -> layer transform -> superlayer coordinates.
    const Float ax = m_bounds.origin.x + m_anchorPoint.x * m_bounds.width();
    const Float ay = m_bounds.origin.y + m_anchorPoint.y * m_bounds.height();
    return AffineTransform::translation(-ax, -ay)
        .concat(m_transform.affine())
        .concat(AffineTransform::translation(m_position.x, m_position.y));
}

namespace {
// The transform from a layer's bounds coordinates to its tree root's coordinates.
AffineTransform toRoot(const Layer* layer) {
    AffineTransform t;
    for (const Layer* l = layer; l; l = l->superlayer().get()) {
        if (!l->superlayer()) break;
        t = t.concat(l->transformToSuperlayer());
    }
    return t;
}
}  // namespace

Point Layer::convertPointToLayer(Point p, const Layer* other) const {
    const Point inRoot = toRoot(this).apply(p);
    return other ? toRoot(other).inverted().apply(inRoot) : inRoot;
}
Point Layer::convertPointFromLayer(Point p, const Layer* other) const {
    const Point inRoot = other ? toRoot(other).apply(p) : p;
    return toRoot(this).inverted().apply(inRoot);
}
Rect Layer::convertRectToLayer(const Rect& r, const Layer* other) const {
    const Rect inRoot = toRoot(this).apply(r);
    return other ? toRoot(other).inverted().apply(inRoot) : inRoot;
}
Rect Layer::convertRectFromLayer(const Rect& r, const Layer* other) const {
    const Rect inRoot = other ? toRoot(other).apply(r) : r;
    return toRoot(this).inverted().apply(inRoot);
}

void Layer::addSublayer(const LayerPtr& layer) { insertSublayerAt(layer, m_sublayers.size()); }

void Layer::insertSublayerAt(const LayerPtr& layer, std::size_t index) {
    if (!layer || layer.get() == this) return;
    layer->removeFromSuperlayer();
    layer->noteMove(this);
    index = std::min(index, m_sublayers.size());
    m_sublayers.insert(m_sublayers.begin() + static_cast<std::ptrdiff_t>(index), layer);
    layer->m_superlayer = std::static_pointer_cast<Layer>(shared_from_this());
    layer->m_damageNoted = 0;  // noted anew in this tree
    layer->willChange();
}

void Layer::insertSublayerBelow(const LayerPtr& layer, const Layer* sibling) {
    if (!layer) return;
    layer->removeFromSuperlayer();
    auto it =
        std::find_if(m_sublayers.begin(), m_sublayers.end(), [&](const LayerPtr& l) { return l.get() == sibling; });
    insertSublayerAt(layer, it == m_sublayers.end() ? 0 : static_cast<std::size_t>(it - m_sublayers.begin()));
}

void Layer::insertSublayerAbove(const LayerPtr& layer, const Layer* sibling) {
    if (!layer) return;
    layer->removeFromSuperlayer();
    auto it =
        std::find_if(m_sublayers.begin(), m_sublayers.end(), [&](const LayerPtr& l) { return l.get() == sibling; });
    insertSublayerAt(
        layer, it == m_sublayers.end() ? m_sublayers.size() : static_cast<std::size_t>(it - m_sublayers.begin()) + 1);
}

void Layer::replaceSublayer(const Layer* old, const LayerPtr& replacement) {
    auto it = std::find_if(m_sublayers.begin(), m_sublayers.end(), [&](const LayerPtr& l) { return l.get() == old; });
    if (it == m_sublayers.end() || !replacement) return;
    const auto index = static_cast<std::size_t>(it - m_sublayers.begin());
    (*it)->noteMove(nullptr);
    (*it)->willChange();
    (*it)->m_superlayer.reset();
    m_sublayers.erase(it);
    insertSublayerAt(replacement, index);
}

void Layer::removeFromSuperlayer() {
    auto parent = m_superlayer.lock();
    if (!parent) return;
    noteMove(nullptr);
    willChange();
    m_superlayer.reset();
    auto& subs = parent->m_sublayers;
    subs.erase(std::remove_if(subs.begin(), subs.end(), [&](const LayerPtr& l) { return l.get() == this; }),
               subs.end());
}

void Layer::addAnimation(std::shared_ptr<Animation> animation, const std::string& key) {
    if (!animation) return;
    removeAnimationForKey(key);
    willChange();
    m_animations.emplace_back(key, animation);
    std::weak_ptr<Layer> weak = std::static_pointer_cast<Layer>(shared_from_this());
    auto timer = ns::Timer::create(animation->totalTime(), false, [weak, animation, key](ns::Timer&) {
        auto layer = weak.lock();
        if (!layer) return;
        std::erase_if(layer->m_animationTimers, [&](const auto& e) { return e.first == key; });
        if (animation->isRemovedOnCompletion()) {
            layer->willChange();
            std::erase_if(layer->m_animations, [&](const auto& e) { return e.first == key && e.second == animation; });
        }
        if (animation->completion()) animation->completion()(true);
    });
    m_animationTimers.emplace_back(key, timer);
    // An endless animation never comes due: its timer only marks it running, so that removing it reports it
    // unfinished.
    if (std::isfinite(animation->totalTime())) ns::RunLoop::main().addTimer(timer);
}

std::shared_ptr<Animation> Layer::animationForKey(const std::string& key) const {
    for (const auto& [k, a] : m_animations)
        if (k == key) return a;
    return nullptr;
}

std::vector<std::string> Layer::animationKeys() const {
    std::vector<std::string> keys;
    for (const auto& entry : m_animations) keys.push_back(entry.first);
    return keys;
}

void Layer::removeAnimationForKey(const std::string& keyRef) {
    const std::string key = keyRef;  // the caller's string may live in the list changed below
    std::shared_ptr<Animation> removed;
    for (auto it = m_animations.begin(); it != m_animations.end(); ++it) {
        if (it->first == key) {
            willChange();
            removed = it->second;
            m_animations.erase(it);
            break;
        }
    }
    bool running = false;
    for (auto it = m_animationTimers.begin(); it != m_animationTimers.end(); ++it) {
        if (it->first == key) {
            it->second->invalidate();
            m_animationTimers.erase(it);
            running = true;
            break;
        }
    }
    // An animation stopped before its end reports so later, as the platform's did-stop call comes.
    if (removed && running && removed->completion()) {
        ns::RunLoop::main().perform([removed] { removed->completion()(false); });
    }
}

void Layer::removeAllAnimations() {
    while (!m_animations.empty()) {
        const std::string key = m_animations.front().first;  // a copy: the entry goes away during the call
        removeAnimationForKey(key);
    }
}

std::string Layer::description() const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "<%s: %p", objectClass().name().c_str(), static_cast<const void*>(this));
    return std::string(buf) + "; frame = " + toString(frame()) + ">";
}

const ns::Class& Layer::staticClass() {
    static const ns::Class cls("CALayer", &ns::Class::rootClass());
    return cls;
}
const ns::Class& Layer::objectClass() const { return staticClass(); }
const ns::Class& ShapeLayer::staticClass() {
    static const ns::Class cls("CAShapeLayer", &Layer::staticClass());
    return cls;
}
const ns::Class& ShapeLayer::objectClass() const { return staticClass(); }
const ns::Class& GradientLayer::staticClass() {
    static const ns::Class cls("CAGradientLayer", &Layer::staticClass());
    return cls;
}
const ns::Class& GradientLayer::objectClass() const { return staticClass(); }

}  // namespace ui
