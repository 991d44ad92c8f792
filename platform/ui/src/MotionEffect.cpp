#include "ui/MotionEffect.h"

namespace ui {

const ns::Class& MotionEffect::staticClass() {
    static const ns::Class cls("UIMotionEffect", &ns::Class::rootClass());
    return cls;
}
const ns::Class& MotionEffect::objectClass() const { return staticClass(); }

const ns::Class& InterpolatingMotionEffect::staticClass() {
    static const ns::Class cls("UIInterpolatingMotionEffect", &MotionEffect::staticClass());
    return cls;
}
const ns::Class& InterpolatingMotionEffect::objectClass() const { return staticClass(); }

}  // namespace ui
