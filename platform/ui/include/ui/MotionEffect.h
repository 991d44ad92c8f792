// MotionEffect: what makes a view drift with the tilt of the device (the parallax of overlays and boxes). A view
// keeps its motion effects in a list (View::addMotionEffect, View::motionEffects).
//
// Use:
//     auto x = ui::InterpolatingMotionEffect::create("center.x",
//     ui::InterpolatingMotionEffectType::TiltAlongHorizontalAxis); x->setMinimumRelativeValue(-10);
//     x->setMaximumRelativeValue(10); box->setMotionEffects({x, y});
//
// The stand-in has no motion sensor: the effects are stored on the view for the code and the tests that read them,
// and never move it. Immutable apart from the setters; main thread only, like views.
#pragma once

#include <memory>
#include <string>

#include "ns/Object.h"

namespace ui {

class MotionEffect : public ns::Object {
public:
    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();
};

// The platform's tilt axes, with its values.
enum class InterpolatingMotionEffectType { TiltAlongHorizontalAxis = 0, TiltAlongVerticalAxis = 1 };

// Moves the property at the key path (e.g. "center.x") between the two relative values as the device tilts along
// the axis.
class InterpolatingMotionEffect : public MotionEffect {
public:
    InterpolatingMotionEffect(std::string keyPath, InterpolatingMotionEffectType type)
        : m_keyPath(std::move(keyPath)), m_type(type) {}
    static std::shared_ptr<InterpolatingMotionEffect> create(std::string keyPath, InterpolatingMotionEffectType type) {
        return std::make_shared<InterpolatingMotionEffect>(std::move(keyPath), type);
    }

    const std::string& keyPath() const { return m_keyPath; }
    InterpolatingMotionEffectType type() const { return m_type; }
    double minimumRelativeValue() const { return m_minimum; }
    void setMinimumRelativeValue(double v) { m_minimum = v; }
    double maximumRelativeValue() const { return m_maximum; }
    void setMaximumRelativeValue(double v) { m_maximum = v; }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    std::string m_keyPath;
    InterpolatingMotionEffectType m_type;
    double m_minimum{0};
    double m_maximum{0};
};

using MotionEffectPtr = std::shared_ptr<MotionEffect>;

}  // namespace ui
