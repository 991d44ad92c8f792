// LayoutGuide: a rectangle owned by a view that takes part in constraints like a view, but is never drawn and
// has no subviews: a spacer between two views, a region to centre content in, the safe area.
//
// Use:
//     auto gap = std::make_shared<ui::LayoutGuide>();
//     container->addLayoutGuide(gap);
//     ui::LayoutConstraint::activateConstraints({
//         gap->leadingAnchor().constraintEqualToAnchor(left->trailingAnchor()),
//         gap->trailingAnchor().constraintEqualToAnchor(right->leadingAnchor()),
//         gap->widthAnchor().constraintEqualToAnchor(otherGap->widthAnchor()),
//     });
//
// A guide made by the program is solved like a view whose frame the constraints decide: layoutFrame() is its
// frame in the owning view's coordinates after the last layout pass. The owning view's safeAreaLayoutGuide() and
// layoutMarginsGuide() are fixed instead: their frame is the owner's bounds inset by its safe-area insets or its
// layout margins, which constraints cannot move (a required constraint against them is broken and logged).
//
// Ownership: the owning view holds its guides; a guide holds its view weakly. Threads: main thread only.
#pragma once

#include <memory>
#include <string>

#include "ns/Object.h"
#include "ui/Geometry.h"
#include "ui/LayoutAnchor.h"

namespace ui {

class View;

class LayoutGuide : public ns::Object {
public:
    // What decides the frame: the constraints, or the owner's bounds inset by its safe area or its margins.
    enum class Kind { Constrained, SafeArea, Margins };

    LayoutGuide() = default;

    // The view that owns the guide, or null before addLayoutGuide (or once the view is gone).
    std::shared_ptr<View> owningView() const { return m_owningView.lock(); }
    // The frame in the owning view's coordinates: for a constrained guide, as the last layout pass solved it
    // (zero before); for the safe-area and margins guides, the owner's bounds inset now.
    Rect layoutFrame() const;
    Kind kind() const { return m_kind; }

    const std::string& identifier() const { return m_identifier; }
    void setIdentifier(std::string identifier) { m_identifier = std::move(identifier); }

    LayoutXAxisAnchor leadingAnchor();
    LayoutXAxisAnchor trailingAnchor();
    LayoutXAxisAnchor leftAnchor();
    LayoutXAxisAnchor rightAnchor();
    LayoutXAxisAnchor centerXAnchor();
    LayoutYAxisAnchor topAnchor();
    LayoutYAxisAnchor bottomAnchor();
    LayoutYAxisAnchor centerYAnchor();
    LayoutDimension widthAnchor();
    LayoutDimension heightAnchor();

    // For the layout engine: the insets that cut a fixed guide out of its owner's bounds.
    EdgeInsets fixedInsets() const;

    std::string description() const override;
    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend class View;
    friend class LayoutEngine;
    friend class LayoutProblem;
    std::weak_ptr<LayoutGuide> self() const;
    // A guide whose frame the owner's insets fix (safe area, margins), owned by `owner`.
    static std::shared_ptr<LayoutGuide> makeFixed(Kind kind, const std::shared_ptr<View>& owner,
                                                  std::string identifier);

    std::weak_ptr<View> m_owningView;
    Kind m_kind{Kind::Constrained};
    Rect m_solvedFrame;
    // The insets the engine last read for a fixed guide.
    EdgeInsets m_readInsets;
    bool m_insetsRead{false};
    std::string m_identifier;
};

}  // namespace ui
