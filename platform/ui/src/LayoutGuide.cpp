#include "ui/LayoutGuide.h"

#include <algorithm>
#include <cstdio>

#include "ui/LayoutConstraint.h"
#include "ui/View.h"

namespace ui {

std::shared_ptr<LayoutGuide> LayoutGuide::makeFixed(Kind kind, const std::shared_ptr<View>& owner,
                                                    std::string identifier) {
    auto guide = std::make_shared<LayoutGuide>();
    guide->m_kind = kind;
    guide->m_owningView = owner;
    guide->setIdentifier(std::move(identifier));
    return guide;
}

std::weak_ptr<LayoutGuide> LayoutGuide::self() const {
    return std::static_pointer_cast<LayoutGuide>(const_cast<LayoutGuide*>(this)->shared_from_this());
}

EdgeInsets LayoutGuide::fixedInsets() const {
    auto owner = owningView();
    if (!owner) return {};
    switch (m_kind) {
        case Kind::SafeArea:
            return owner->safeAreaInsets();
        case Kind::Margins:
            return owner->layoutMargins();
        case Kind::Constrained:
            break;
    }
    return {};
}

Rect LayoutGuide::layoutFrame() const {
    if (m_kind == Kind::Constrained) return m_solvedFrame;
    auto owner = owningView();
    if (!owner) return {};
    const Rect b = owner->bounds();
    const EdgeInsets i = fixedInsets();
    return Rect(b.minX() + i.left, b.minY() + i.top, std::max<Float>(0, b.width() - i.left - i.right),
                std::max<Float>(0, b.height() - i.top - i.bottom));
}

LayoutXAxisAnchor LayoutGuide::leadingAnchor() { return {{}, self(), LayoutAttribute::Leading}; }
LayoutXAxisAnchor LayoutGuide::trailingAnchor() { return {{}, self(), LayoutAttribute::Trailing}; }
LayoutXAxisAnchor LayoutGuide::leftAnchor() { return {{}, self(), LayoutAttribute::Left}; }
LayoutXAxisAnchor LayoutGuide::rightAnchor() { return {{}, self(), LayoutAttribute::Right}; }
LayoutXAxisAnchor LayoutGuide::centerXAnchor() { return {{}, self(), LayoutAttribute::CenterX}; }
LayoutYAxisAnchor LayoutGuide::topAnchor() { return {{}, self(), LayoutAttribute::Top}; }
LayoutYAxisAnchor LayoutGuide::bottomAnchor() { return {{}, self(), LayoutAttribute::Bottom}; }
LayoutYAxisAnchor LayoutGuide::centerYAnchor() { return {{}, self(), LayoutAttribute::CenterY}; }
LayoutDimension LayoutGuide::widthAnchor() { return {{}, self(), LayoutAttribute::Width}; }
LayoutDimension LayoutGuide::heightAnchor() { return {{}, self(), LayoutAttribute::Height}; }

std::string LayoutGuide::description() const {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "<%s: %p - \"%s\", layoutFrame = %s>", objectClass().name().c_str(),
                  static_cast<const void*>(this), m_identifier.c_str(), toString(layoutFrame()).c_str());
    return buffer;
}

const ns::Class& LayoutGuide::staticClass() {
    static const ns::Class cls("UILayoutGuide", &ns::Class::rootClass(),
                               [] { return std::make_shared<LayoutGuide>(); });
    return cls;
}

const ns::Class& LayoutGuide::objectClass() const { return staticClass(); }

}  // namespace ui
