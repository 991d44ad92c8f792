#include "ui/LayoutConstraint.h"

#include <algorithm>
#include <cstdio>

#include "ns/Log.h"
#include "ui/LayoutEngine.h"
#include "ui/LayoutGuide.h"
#include "ui/View.h"

namespace ui {

namespace {

const char* attributeName(LayoutAttribute a) {
    switch (a) {
        case LayoutAttribute::Left:
            return "left";
        case LayoutAttribute::Right:
            return "right";
        case LayoutAttribute::Top:
            return "top";
        case LayoutAttribute::Bottom:
            return "bottom";
        case LayoutAttribute::Leading:
            return "leading";
        case LayoutAttribute::Trailing:
            return "trailing";
        case LayoutAttribute::Width:
            return "width";
        case LayoutAttribute::Height:
            return "height";
        case LayoutAttribute::CenterX:
            return "centerX";
        case LayoutAttribute::CenterY:
            return "centerY";
        case LayoutAttribute::NotAnAttribute:
            break;
    }
    return "notAnAttribute";
}

bool isKnown(LayoutAttribute a) {
    return static_cast<int>(a) >= static_cast<int>(LayoutAttribute::NotAnAttribute) &&
           static_cast<int>(a) <= static_cast<int>(LayoutAttribute::CenterY);
}

bool isLeadingTrailing(LayoutAttribute a) { return a == LayoutAttribute::Leading || a == LayoutAttribute::Trailing; }
bool isLeftRight(LayoutAttribute a) { return a == LayoutAttribute::Left || a == LayoutAttribute::Right; }

// Why the platform would refuse the combination, or null when it is fine.
const char* refusal(bool view1, LayoutAttribute a1, bool view2, LayoutAttribute a2) {
    if (!view1) return "the first item is missing";
    if (!isKnown(a1) || !isKnown(a2)) return "an attribute is unknown";
    if (a1 == LayoutAttribute::NotAnAttribute) return "the first attribute is missing";
    if (!view2) {
        if (a2 != LayoutAttribute::NotAnAttribute) return "a second attribute without a second item";
        if (!LayoutConstraint::isSizeAttribute(a1)) return "a position needs a second item";
        return nullptr;
    }
    if (a2 == LayoutAttribute::NotAnAttribute) return "a second item without an attribute";
    const bool size1 = LayoutConstraint::isSizeAttribute(a1), size2 = LayoutConstraint::isSizeAttribute(a2);
    if (size1 != size2) return "a size cannot be related to a position";
    if (size1) return nullptr;
    if (LayoutConstraint::isVerticalAttribute(a1) != LayoutConstraint::isVerticalAttribute(a2))
        return "positions of different axes";
    if ((isLeadingTrailing(a1) && isLeftRight(a2)) || (isLeftRight(a1) && isLeadingTrailing(a2)))
        return "leading/trailing cannot be related to left/right";
    return nullptr;
}

}  // namespace

LayoutConstraintPtr LayoutConstraint::constraintWithItem(const std::shared_ptr<View>& view1, LayoutAttribute attribute1,
                                                         LayoutRelation relation, const std::shared_ptr<View>& view2,
                                                         LayoutAttribute attribute2, Float multiplier, Float constant) {
    return constraintWithItems(view1, nullptr, attribute1, relation, view2, nullptr, attribute2, multiplier, constant);
}

LayoutConstraintPtr LayoutConstraint::constraintWithItems(
    const std::shared_ptr<View>& view1, const std::shared_ptr<LayoutGuide>& guide1, LayoutAttribute attribute1,
    LayoutRelation relation, const std::shared_ptr<View>& view2, const std::shared_ptr<LayoutGuide>& guide2,
    LayoutAttribute attribute2, Float multiplier, Float constant) {
    if (const char* why = refusal(view1 || guide1, attribute1, view2 || guide2, attribute2)) {
        ns::NSLog(std::string("Invalid layout constraint (") + why + "): " + attributeName(attribute1) + " to " +
                  attributeName(attribute2));
        return nullptr;
    }
    auto c = std::make_shared<LayoutConstraint>();
    c->m_firstItem = guide1 ? nullptr : view1;
    c->m_firstGuide = guide1;
    c->m_firstAttribute = attribute1;
    c->m_relation = relation;
    c->m_secondItem = guide2 ? nullptr : view2;
    c->m_secondGuide = guide2;
    c->m_secondAttribute = attribute2;
    c->m_multiplier = multiplier;
    c->m_constant = constant;
    return c;
}

void LayoutConstraint::activateConstraints(const std::vector<LayoutConstraintPtr>& constraints) {
    for (const auto& c : constraints)
        if (c) c->setActive(true);
}

void LayoutConstraint::deactivateConstraints(const std::vector<LayoutConstraintPtr>& constraints) {
    for (const auto& c : constraints)
        if (c) c->setActive(false);
}

std::shared_ptr<View> LayoutConstraint::firstView() const {
    if (auto g = m_firstGuide.lock()) return g->owningView();
    return m_firstItem.lock();
}

std::shared_ptr<View> LayoutConstraint::secondView() const {
    if (auto g = m_secondGuide.lock()) return g->owningView();
    return m_secondItem.lock();
}

bool LayoutConstraint::reachesInto(const View* view) const {
    const auto first = firstView(), second = secondView();
    return (first && first->isDescendantOfView(view)) || (second && second->isDescendantOfView(view));
}

void LayoutConstraint::setConstant(Float constant) {
    if (constant == m_constant) return;
    m_constant = constant;
    if (auto h = holder()) LayoutEngine::constraintsChanged(*h);
}

void LayoutConstraint::setPriority(LayoutPriority priority) {
    priority = std::clamp(priority, LayoutPriority(1), kLayoutPriorityRequired);
    if (priority == m_priority) return;
    auto h = holder();
    if (h && (priority == kLayoutPriorityRequired) != (m_priority == kLayoutPriorityRequired)) {
        ns::NSLog(
            "Mutating a priority from required to not on an installed constraint (or vice-versa) is not "
            "supported: " +
            description());
        return;
    }
    m_priority = priority;
    if (h) LayoutEngine::constraintsChanged(*h);
}

std::shared_ptr<View> LayoutConstraint::holder() const {
    // An installed constraint sits on its first item or one of its ancestors; walk up and look.
    for (auto v = firstView(); v; v = v->superview()) {
        const auto& list = v->constraints();
        if (std::any_of(list.begin(), list.end(), [this](const auto& c) { return c.get() == this; })) return v;
    }
    return nullptr;
}

bool LayoutConstraint::isActive() const { return holder() != nullptr; }

void LayoutConstraint::setActive(bool active) {
    auto current = holder();
    if (!active) {
        if (current) current->removeConstraint(this);
        return;
    }
    if (current) return;
    auto ancestor = nearestCommonAncestor(firstView(), secondView());
    if (!ancestor) {
        ns::NSLog("Unable to activate constraint because its items have no common ancestor: " + description());
        return;
    }
    ancestor->addConstraint(std::static_pointer_cast<LayoutConstraint>(shared_from_this()));
}

std::shared_ptr<View> LayoutConstraint::nearestCommonAncestor(const std::shared_ptr<View>& a,
                                                              const std::shared_ptr<View>& b) {
    if (!a) return nullptr;
    if (!b) return a;
    for (auto v = a; v; v = v->superview())
        if (b->isDescendantOfView(v.get())) return v;
    return nullptr;
}

LayoutAttribute LayoutConstraint::resolved(LayoutAttribute attribute) {
    if (attribute == LayoutAttribute::Leading) return LayoutAttribute::Left;
    if (attribute == LayoutAttribute::Trailing) return LayoutAttribute::Right;
    return attribute;
}

bool LayoutConstraint::isSizeAttribute(LayoutAttribute a) {
    return a == LayoutAttribute::Width || a == LayoutAttribute::Height;
}

bool LayoutConstraint::isVerticalAttribute(LayoutAttribute a) {
    return a == LayoutAttribute::Top || a == LayoutAttribute::Bottom || a == LayoutAttribute::CenterY ||
           a == LayoutAttribute::Height;
}

std::string LayoutConstraint::description() const {
    auto item = [](const std::shared_ptr<View>& v, const std::weak_ptr<LayoutGuide>& weakGuide) {
        char buffer[96];
        if (auto g = weakGuide.lock()) {
            std::snprintf(buffer, sizeof buffer, "%s:%p", g->objectClass().name().c_str(), static_cast<void*>(g.get()));
            return std::string(buffer);
        }
        if (!v) return std::string("(gone)");
        std::snprintf(buffer, sizeof buffer, "%s:%p", v->objectClass().name().c_str(), static_cast<void*>(v.get()));
        return std::string(buffer);
    };
    char head[64];
    std::snprintf(head, sizeof head, "<NSLayoutConstraint:%p ", static_cast<const void*>(this));
    std::string text = head;
    if (!m_identifier.empty()) text += "'" + m_identifier + "' ";
    text += item(firstItem(), m_firstGuide) + "." + attributeName(m_firstAttribute);
    text += m_relation == LayoutRelation::Equal ? " == "
                                                : (m_relation == LayoutRelation::LessThanOrEqual ? " <= " : " >= ");
    char number[64];
    if (m_secondAttribute != LayoutAttribute::NotAnAttribute) {
        if (m_multiplier != 1) {
            std::snprintf(number, sizeof number, "%g*", m_multiplier);
            text += number;
        }
        text += item(secondItem(), m_secondGuide) + "." + attributeName(m_secondAttribute);
        if (m_constant != 0) {
            std::snprintf(number, sizeof number, " %s %g", m_constant < 0 ? "-" : "+",
                          m_constant < 0 ? -m_constant : m_constant);
            text += number;
        }
    } else {
        std::snprintf(number, sizeof number, "%g", m_constant);
        text += number;
    }
    if (m_priority != kLayoutPriorityRequired) {
        std::snprintf(number, sizeof number, " @%g", static_cast<double>(m_priority));
        text += number;
    }
    return text + ">";
}

const ns::Class& LayoutConstraint::staticClass() {
    static const ns::Class cls("NSLayoutConstraint", &ns::Class::rootClass(),
                               [] { return std::make_shared<LayoutConstraint>(); });
    return cls;
}

const ns::Class& LayoutConstraint::objectClass() const { return staticClass(); }

}  // namespace ui
