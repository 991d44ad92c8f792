// Layout anchors: one attribute of a view or a layout guide, from which constraints are made without naming
// attributes by number:
//
//     label->topAnchor().constraintEqualToAnchor(view->safeAreaLayoutGuide()->topAnchor(), 8)->setActive(true);
//     image->widthAnchor().constraintEqualToAnchor(image->heightAnchor(), 1.5, 0)->setActive(true);
//     ui::LayoutConstraint::activateConstraints({a, b, c});
//
// Three kinds, one per axis, so that a horizontal position is never related to a vertical one or to a size (the
// types refuse it at compile time): LayoutXAxisAnchor (leading, trailing, left, right, centerX),
// LayoutYAxisAnchor (top, bottom, centerY) and LayoutDimension (width, height, which also take constants and
// multipliers). Relating leading/trailing to left/right is refused at run time (null, with a log line), as the
// platform refuses it. The constraints come back inactive.
//
// Ownership: an anchor is a small value that holds its view or guide weakly; a constraint made from an anchor
// whose item is gone is null. Threads: main thread only, like the views.
#pragma once

#include <memory>

#include "ui/Geometry.h"

namespace ui {

class View;
class LayoutGuide;
class LayoutConstraint;
enum class LayoutAttribute;

// An anchor's item and attribute; the base of the three kinds.
class LayoutAnchor {
public:
    // The view of the anchor, or null when the anchor is a guide's (or its view is gone).
    std::shared_ptr<View> view() const { return m_view.lock(); }
    // The guide of the anchor, or null.
    std::shared_ptr<LayoutGuide> guide() const { return m_guide.lock(); }
    LayoutAttribute attribute() const { return m_attribute; }

protected:
    LayoutAnchor(std::weak_ptr<View> view, std::weak_ptr<LayoutGuide> guide, LayoutAttribute attribute)
        : m_view(std::move(view)), m_guide(std::move(guide)), m_attribute(attribute) {}
    // `this relation other × multiplier + constant`, inactive; null when an item is gone or the platform refuses
    // the pair.
    std::shared_ptr<LayoutConstraint> make(int relation, const LayoutAnchor* other, Float multiplier,
                                           Float constant) const;

private:
    std::weak_ptr<View> m_view;
    std::weak_ptr<LayoutGuide> m_guide;
    LayoutAttribute m_attribute;
};

// Relations between anchors of one kind, with an optional constant.
template <class Self>
class LayoutAxisAnchorRelations : public LayoutAnchor {
public:
    std::shared_ptr<LayoutConstraint> constraintEqualToAnchor(const Self& anchor, Float constant = 0) const {
        return make(0, &anchor, 1, constant);
    }
    std::shared_ptr<LayoutConstraint> constraintGreaterThanOrEqualToAnchor(const Self& anchor,
                                                                           Float constant = 0) const {
        return make(1, &anchor, 1, constant);
    }
    std::shared_ptr<LayoutConstraint> constraintLessThanOrEqualToAnchor(const Self& anchor, Float constant = 0) const {
        return make(-1, &anchor, 1, constant);
    }

protected:
    using LayoutAnchor::LayoutAnchor;
};

class LayoutXAxisAnchor : public LayoutAxisAnchorRelations<LayoutXAxisAnchor> {
public:
    LayoutXAxisAnchor(std::weak_ptr<View> view, std::weak_ptr<LayoutGuide> guide, LayoutAttribute attribute)
        : LayoutAxisAnchorRelations(std::move(view), std::move(guide), attribute) {}
};

class LayoutYAxisAnchor : public LayoutAxisAnchorRelations<LayoutYAxisAnchor> {
public:
    LayoutYAxisAnchor(std::weak_ptr<View> view, std::weak_ptr<LayoutGuide> guide, LayoutAttribute attribute)
        : LayoutAxisAnchorRelations(std::move(view), std::move(guide), attribute) {}
};

// Width and height: also against constants, and against another dimension with a multiplier.
class LayoutDimension : public LayoutAxisAnchorRelations<LayoutDimension> {
public:
    LayoutDimension(std::weak_ptr<View> view, std::weak_ptr<LayoutGuide> guide, LayoutAttribute attribute)
        : LayoutAxisAnchorRelations(std::move(view), std::move(guide), attribute) {}

    using LayoutAxisAnchorRelations::constraintEqualToAnchor;
    using LayoutAxisAnchorRelations::constraintGreaterThanOrEqualToAnchor;
    using LayoutAxisAnchorRelations::constraintLessThanOrEqualToAnchor;

    // `this == anchor × multiplier + constant` (and the inequalities).
    std::shared_ptr<LayoutConstraint> constraintEqualToAnchor(const LayoutDimension& anchor, Float multiplier,
                                                              Float constant) const {
        return make(0, &anchor, multiplier, constant);
    }
    std::shared_ptr<LayoutConstraint> constraintGreaterThanOrEqualToAnchor(const LayoutDimension& anchor,
                                                                           Float multiplier, Float constant) const {
        return make(1, &anchor, multiplier, constant);
    }
    std::shared_ptr<LayoutConstraint> constraintLessThanOrEqualToAnchor(const LayoutDimension& anchor, Float multiplier,
                                                                        Float constant) const {
        return make(-1, &anchor, multiplier, constant);
    }
    // With a multiplier and no constant: a second keyword that changes what the number means, so its own name.
    std::shared_ptr<LayoutConstraint> constraintEqualToAnchorMultiplier(const LayoutDimension& anchor,
                                                                        Float multiplier) const {
        return make(0, &anchor, multiplier, 0);
    }
    std::shared_ptr<LayoutConstraint> constraintGreaterThanOrEqualToAnchorMultiplier(const LayoutDimension& anchor,
                                                                                     Float multiplier) const {
        return make(1, &anchor, multiplier, 0);
    }
    std::shared_ptr<LayoutConstraint> constraintLessThanOrEqualToAnchorMultiplier(const LayoutDimension& anchor,
                                                                                  Float multiplier) const {
        return make(-1, &anchor, multiplier, 0);
    }

    // `this relation constant`.
    std::shared_ptr<LayoutConstraint> constraintEqualToConstant(Float constant) const {
        return make(0, nullptr, 1, constant);
    }
    std::shared_ptr<LayoutConstraint> constraintGreaterThanOrEqualToConstant(Float constant) const {
        return make(1, nullptr, 1, constant);
    }
    std::shared_ptr<LayoutConstraint> constraintLessThanOrEqualToConstant(Float constant) const {
        return make(-1, nullptr, 1, constant);
    }
};

}  // namespace ui
