// Layer animations: descriptions of a change that a layer keeps by key while it runs (Layer::addAnimation).
//
// There is no frame-by-frame animation here: the model value a layer holds is already the final state (the code
// that adds an animation sets it, as on the platform). An animation only lasts: added to a layer, it completes
// through the main run loop once its beginTime offset and duration (times repeats, twice when autoreversing)
// have passed on the foundation clock; it is then removed from the layer (unless removedOnCompletion is false)
// and its completion runs with finished = true. Removing it earlier (or replacing it under the same key) runs the
// completion with finished = false at the next turn of the run loop.
//
// Ownership: a layer holds its animations (shared_ptr); adding the same object to two layers is allowed and
// completes on each. Threads: main thread only.
#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "ns/Object.h"
#include "ui/Color.h"
#include "ui/Geometry.h"

namespace ui {

class Layer;

// How an animation shows outside its active time (the platform's fill mode names). With forwards or both, an
// animation kept on its layer after completing (removedOnCompletion false) goes on showing its last value.
inline constexpr const char* kFillModeRemoved = "removed";
inline constexpr const char* kFillModeForwards = "forwards";
inline constexpr const char* kFillModeBackwards = "backwards";
inline constexpr const char* kFillModeBoth = "both";

// A value an animated property passes through; empty for "the current value".
using AnimationValue = std::variant<std::monostate, double, Point, Size, Rect, Transform3D, ColorPtr>;

class Animation : public ns::Object {
public:
    using Completion = std::function<void(bool finished)>;

    // Seconds; 0.25 by default, as the platform's implicit duration.
    double duration() const { return m_duration; }
    void setDuration(double d) { m_duration = d < 0 ? 0 : d; }
    // A delay in seconds from when the animation is added.
    double beginTime() const { return m_beginTime; }
    void setBeginTime(double t) { m_beginTime = t < 0 ? 0 : t; }
    // The repeat count of an animation that never ends (the platform's HUGE_VALF).
    static constexpr float kRepeatForever = std::numeric_limits<float>::infinity();
    // How often it plays (1 by default; 0 counts as 1; kRepeatForever: until it is removed).
    float repeatCount() const { return m_repeatCount; }
    void setRepeatCount(float n) { m_repeatCount = n < 0 ? 0 : n; }
    bool autoreverses() const { return m_autoreverses; }
    void setAutoreverses(bool a) { m_autoreverses = a; }
    // Timing curve name ("easeInEaseOut", "linear" ...): kept for who reads it, not simulated.
    const std::string& timingFunction() const { return m_timingFunction; }
    void setTimingFunction(std::string name) { m_timingFunction = std::move(name); }
    bool isRemovedOnCompletion() const { return m_removedOnCompletion; }
    void setRemovedOnCompletion(bool r) { m_removedOnCompletion = r; }
    // kFillModeRemoved by default.
    const std::string& fillMode() const { return m_fillMode; }
    void setFillMode(std::string mode) { m_fillMode = std::move(mode); }
    // Whether the last value stays shown after the animation's end (fill mode forwards or both).
    bool fillsForwards() const { return m_fillMode == kFillModeForwards || m_fillMode == kFillModeBoth; }
    // The property the animation changes and the value it ends on, for who shows the layer (empty when none).
    virtual std::string animatedKeyPath() const { return {}; }
    virtual AnimationValue lastValue() const { return {}; }
    // Runs when the animation stops on a layer (the platform's did-stop delegate call).
    const Completion& completion() const { return m_completion; }
    void setCompletion(Completion c) { m_completion = std::move(c); }

    // The time from being added to completing: beginTime + duration x repeats (x 2 when autoreversing); infinite
    // for an endless animation of some duration.
    double totalTime() const;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    // The duration that counts for totalTime.
    virtual double activeDuration() const { return m_duration; }

private:
    double m_duration{0.25};
    double m_beginTime{0};
    float m_repeatCount{1};
    bool m_autoreverses{false};
    std::string m_timingFunction{"easeInEaseOut"};
    bool m_removedOnCompletion{true};
    std::string m_fillMode{kFillModeRemoved};
    Completion m_completion;
};

// An animation of one layer property ("opacity", "position", "bounds", "transform", "backgroundColor" ...)
// from one value to another.
class BasicAnimation : public Animation {
public:
    static std::shared_ptr<BasicAnimation> animationWithKeyPath(std::string keyPath);

    const std::string& keyPath() const { return m_keyPath; }
    void setKeyPath(std::string k) { m_keyPath = std::move(k); }
    const AnimationValue& fromValue() const { return m_from; }
    void setFromValue(AnimationValue v) { m_from = std::move(v); }
    const AnimationValue& toValue() const { return m_to; }
    void setToValue(AnimationValue v) { m_to = std::move(v); }
    std::string animatedKeyPath() const override { return m_keyPath; }
    AnimationValue lastValue() const override { return m_to; }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    std::string m_keyPath;
    AnimationValue m_from;
    AnimationValue m_to;
};

// An animation of one layer property through a list of values (frames), spread evenly over the duration. A
// duration of 0 gives the platform's default duration.
class KeyframeAnimation : public Animation {
public:
    static std::shared_ptr<KeyframeAnimation> animationWithKeyPath(std::string keyPath);

    const std::string& keyPath() const { return m_keyPath; }
    void setKeyPath(std::string k) { m_keyPath = std::move(k); }
    const std::vector<AnimationValue>& values() const { return m_values; }
    void setValues(std::vector<AnimationValue> v) { m_values = std::move(v); }
    std::string animatedKeyPath() const override { return m_keyPath; }
    AnimationValue lastValue() const override { return m_values.empty() ? AnimationValue{} : m_values.back(); }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    double activeDuration() const override;

private:
    std::string m_keyPath;
    std::vector<AnimationValue> m_values;
};

// Several animations of one layer played together (the platform's animation group). The group's own timing is
// what counts on the layer: it lasts its duration (times its repeats, twice when autoreversing); the animations it
// holds are a description of what plays during that time, not scheduled on their own. A repeat count of
// kRepeatForever makes it endless: it stays on its layer until it is removed (its completion then runs with
// finished = false).
class AnimationGroup : public Animation {
public:
    static std::shared_ptr<AnimationGroup> create(std::vector<std::shared_ptr<Animation>> animations = {});

    const std::vector<std::shared_ptr<Animation>>& animations() const { return m_animations; }
    void setAnimations(std::vector<std::shared_ptr<Animation>> a) { m_animations = std::move(a); }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    std::vector<std::shared_ptr<Animation>> m_animations;
};

// The transform a layer is drawn with: the last value of a "transform" animation it keeps that fills forwards
// (the latest added wins), which is what the platform's presentation layer shows; else the layer's own transform.
Transform3D presentationTransform(const Layer& layer);

// The platform's transition types and subtypes (their texts), and the kinds views add for their transitions.
inline constexpr const char* kTransitionFade = "fade";
inline constexpr const char* kTransitionPush = "push";
inline constexpr const char* kTransitionMoveIn = "moveIn";
inline constexpr const char* kTransitionReveal = "reveal";
inline constexpr const char* kTransitionFlip = "flip";
inline constexpr const char* kTransitionPageCurl = "pageCurl";
inline constexpr const char* kTransitionPageUnCurl = "pageUnCurl";
inline constexpr const char* kTransitionFromLeft = "fromLeft";
inline constexpr const char* kTransitionFromRight = "fromRight";
inline constexpr const char* kTransitionFromTop = "fromTop";
inline constexpr const char* kTransitionFromBottom = "fromBottom";
// The key transitions are kept under on a layer.
inline constexpr const char* kTransitionKey = "transition";

// A transition of a layer's whole content from its old look to its new one; the new look is already in place.
class Transition : public Animation {
public:
    static std::shared_ptr<Transition> create(std::string type = kTransitionFade, std::string subtype = {});

    // kTransitionFade by default.
    const std::string& type() const { return m_type; }
    void setType(std::string t) { m_type = std::move(t); }
    // Empty, or one of the kTransitionFrom... directions.
    const std::string& subtype() const { return m_subtype; }
    void setSubtype(std::string s) { m_subtype = std::move(s); }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    std::string m_type{kTransitionFade};
    std::string m_subtype;
};

}  // namespace ui
