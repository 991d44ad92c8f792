/*
 * Holds the timing and value rules of layer animations: how long one runs in total, and which
 * transform a layer shows once its animations have filled forwards. The factories return shared
 * objects with their key path, children or type filled in and leave the timing to the caller.
 * presentationTransform reads the animations attached to a layer and falls back on the layer's own
 * transform.
 */
#include "ui/Animation.h"

#include <cmath>

#include "ui/Layer.h"

namespace ui {

double Animation::totalTime() const {
    // A repeat count of zero or less plays once.
    const double repeats = m_repeatCount > 0 ? m_repeatCount : 1;
    // An endless animation of no duration has nothing to repeat: it ends at once, as on the platform.
    if (std::isinf(repeats) && activeDuration() <= 0) return m_beginTime;
    // Autoreversing doubles each pass: begin 1, duration 0.5 and 3 repeats give 1 + 0.5 * 3 * 2 =
    // 4. An infinite count gives infinity.
    return m_beginTime + activeDuration() * repeats * (m_autoreverses ? 2 : 1);
}

const ns::Class& Animation::staticClass() {
    static const ns::Class cls("CAAnimation", &ns::Class::rootClass());
    return cls;
}
const ns::Class& Animation::objectClass() const { return staticClass(); }

std::shared_ptr<BasicAnimation> BasicAnimation::animationWithKeyPath(std::string keyPath) {
    auto a = std::make_shared<BasicAnimation>();
    a->m_keyPath = std::move(keyPath);
    return a;
}

const ns::Class& BasicAnimation::staticClass() {
    static const ns::Class cls("CABasicAnimation", &Animation::staticClass());
    return cls;
}
const ns::Class& BasicAnimation::objectClass() const { return staticClass(); }

std::shared_ptr<KeyframeAnimation> KeyframeAnimation::animationWithKeyPath(std::string keyPath) {
    auto a = std::make_shared<KeyframeAnimation>();
    a->m_keyPath = std::move(keyPath);
    return a;
}

double KeyframeAnimation::activeDuration() const {
    // The platform's implicit duration stands in for a keyframe animation given none.
    constexpr double kDefaultDuration = 0.25;
    // Zero and negative durations both take the default, so the result is above zero; duration()
    // itself still reports the value that was set.
    return duration() > 0 ? duration() : kDefaultDuration;
}

const ns::Class& KeyframeAnimation::staticClass() {
    static const ns::Class cls("CAKeyframeAnimation", &Animation::staticClass());
    return cls;
}
const ns::Class& KeyframeAnimation::objectClass() const { return staticClass(); }

std::shared_ptr<AnimationGroup> AnimationGroup::create(std::vector<std::shared_ptr<Animation>> animations) {
    auto g = std::make_shared<AnimationGroup>();
    g->m_animations = std::move(animations);
    return g;
}

const ns::Class& AnimationGroup::staticClass() {
    static const ns::Class cls("CAAnimationGroup", &Animation::staticClass());
    return cls;
}
const ns::Class& AnimationGroup::objectClass() const { return staticClass(); }

// Searches from the last key back, so of two filling transform animations the later key wins.
// Animations that are gone, have another key path, do not fill forwards or end in a value of
// another type are passed over.
Transform3D presentationTransform(const Layer& layer) {
    const std::vector<std::string> keys = layer.animationKeys();
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
        const auto animation = layer.animationForKey(*key);
        if (!animation || animation->animatedKeyPath() != "transform" || !animation->fillsForwards()) continue;
        const AnimationValue value = animation->lastValue();
        if (const auto* t = std::get_if<Transform3D>(&value)) return *t;
    }
    return layer.transform();
}

std::shared_ptr<Transition> Transition::create(std::string type, std::string subtype) {
    auto t = std::make_shared<Transition>();
    t->m_type = std::move(type);
    t->m_subtype = std::move(subtype);
    return t;
}

const ns::Class& Transition::staticClass() {
    static const ns::Class cls("CATransition", &Animation::staticClass());
    return cls;
}
const ns::Class& Transition::objectClass() const { return staticClass(); }

}  // namespace ui
