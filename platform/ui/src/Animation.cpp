#include "ui/Animation.h"

namespace ui {

double Animation::totalTime() const {
    const double repeats = m_repeatCount > 0 ? m_repeatCount : 1;
    return m_beginTime + m_duration * repeats * (m_autoreverses ? 2 : 1);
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
