// LayoutConstraint: one linear relation between attributes of two views (or one view and a constant), solved by
// the layout engine in the layout pass:
//
//     firstItem.firstAttribute  relation  secondItem.secondAttribute × multiplier + constant
//
// Use: make one with constraintWithItem(...), then activate it (setActive(true) or activateConstraints), which
// installs it on the nearest common ancestor of its items (View::addConstraint); deactivating removes it from
// there. Installing it directly with View::addConstraint on such an ancestor works as well. The constant can be
// changed at any time (the next layout pass re-solves from the previous solution); the priority too, except
// between required and not required while installed, which the platform refuses.
//
// Leading and trailing are left and right (the stand-in lays out left to right only). Positions are measured in
// the coordinates of the view that holds the constraint; size attributes ignore the second item's offset.
//
// Ownership: the holder view owns an installed constraint (shared_ptr); a constraint holds its items weakly.
// Threads: main thread only, like the views.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ns/Object.h"
#include "ui/Geometry.h"
#include "ui/LayoutPriority.h"

namespace ui {

class View;
class LayoutGuide;
class LayoutConstraint;
using LayoutConstraintPtr = std::shared_ptr<LayoutConstraint>;

// The platform's attribute values.
enum class LayoutAttribute {
    NotAnAttribute = 0,
    Left = 1,
    Right = 2,
    Top = 3,
    Bottom = 4,
    Leading = 5,
    Trailing = 6,
    Width = 7,
    Height = 8,
    CenterX = 9,
    CenterY = 10,
};

// The platform's relation values.
enum class LayoutRelation { LessThanOrEqual = -1, Equal = 0, GreaterThanOrEqual = 1 };

class LayoutConstraint : public ns::Object {
public:
    // A new inactive constraint. Answers null, with a log line, for a combination the platform refuses: no first
    // item, a position attribute without a second item, positions of different axes (or left/right with
    // leading/trailing), a size against a position, or a second item without an attribute.
    static LayoutConstraintPtr constraintWithItem(const std::shared_ptr<View>& view1, LayoutAttribute attribute1,
                                                  LayoutRelation relation, const std::shared_ptr<View>& view2,
                                                  LayoutAttribute attribute2, Float multiplier, Float constant);

    // The same with items that may be layout guides (each item is a view or a guide, the other pointer null);
    // what anchors use.
    static LayoutConstraintPtr constraintWithItems(const std::shared_ptr<View>& view1,
                                                   const std::shared_ptr<LayoutGuide>& guide1,
                                                   LayoutAttribute attribute1, LayoutRelation relation,
                                                   const std::shared_ptr<View>& view2,
                                                   const std::shared_ptr<LayoutGuide>& guide2,
                                                   LayoutAttribute attribute2, Float multiplier, Float constant);

    // Activates / deactivates each constraint of the list (null entries are skipped): each is installed on the
    // nearest common ancestor of its items.
    static void activateConstraints(const std::vector<LayoutConstraintPtr>& constraints);
    static void deactivateConstraints(const std::vector<LayoutConstraintPtr>& constraints);

    LayoutConstraint() = default;

    // Null once the view is gone, and for an item that is a layout guide.
    std::shared_ptr<View> firstItem() const { return m_firstItem.lock(); }
    std::shared_ptr<View> secondItem() const { return m_secondItem.lock(); }
    // The item when it is a layout guide, else null.
    std::shared_ptr<LayoutGuide> firstGuide() const { return m_firstGuide.lock(); }
    std::shared_ptr<LayoutGuide> secondGuide() const { return m_secondGuide.lock(); }
    // The view that stands for the item in the tree: the item itself, or the guide's owning view.
    std::shared_ptr<View> firstView() const;
    std::shared_ptr<View> secondView() const;
    // Whether the constraint names the view (as an item or as the owner of a guide item) or a view below it.
    bool reachesInto(const View* view) const;
    LayoutAttribute firstAttribute() const { return m_firstAttribute; }
    LayoutAttribute secondAttribute() const { return m_secondAttribute; }
    LayoutRelation relation() const { return m_relation; }
    Float multiplier() const { return m_multiplier; }

    Float constant() const { return m_constant; }
    // Marks the holder's problem for the next layout pass when installed: the new constant is applied to the
    // previous solution there.
    void setConstant(Float constant);

    // 1000 (required) by default.
    LayoutPriority priority() const { return m_priority; }
    // Clamped to 1...1000. Changing an installed constraint between required and not required is refused with a
    // log line, as on the platform.
    void setPriority(LayoutPriority priority);

    const std::string& identifier() const { return m_identifier; }
    void setIdentifier(std::string identifier) { m_identifier = std::move(identifier); }

    // Whether the constraint is installed on a view (on an ancestor-or-self of its first item).
    bool isActive() const;
    // Activating installs the constraint on the nearest common ancestor of its items (refused with a log line
    // when they share none); deactivating removes it from the view that holds it.
    void setActive(bool active);
    // The view the constraint is installed on, or null.
    std::shared_ptr<View> holder() const;

    std::string description() const override;
    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

    // The attribute as the engine solves it: leading → left, trailing → right.
    static LayoutAttribute resolved(LayoutAttribute attribute);
    static bool isSizeAttribute(LayoutAttribute attribute);
    static bool isVerticalAttribute(LayoutAttribute attribute);
    // The nearest view that is `a` or an ancestor of `a` and also `b` or an ancestor of `b` (b null: a); null when
    // they are in different trees.
    static std::shared_ptr<View> nearestCommonAncestor(const std::shared_ptr<View>& a, const std::shared_ptr<View>& b);

private:
    std::weak_ptr<View> m_firstItem;
    std::weak_ptr<View> m_secondItem;
    std::weak_ptr<LayoutGuide> m_firstGuide;
    std::weak_ptr<LayoutGuide> m_secondGuide;
    LayoutAttribute m_firstAttribute{LayoutAttribute::NotAnAttribute};
    LayoutAttribute m_secondAttribute{LayoutAttribute::NotAnAttribute};
    LayoutRelation m_relation{LayoutRelation::Equal};
    Float m_multiplier{1};
    Float m_constant{0};
    LayoutPriority m_priority{kLayoutPriorityRequired};
    std::string m_identifier;
};

}  // namespace ui
