// The bridge between the view layout pass and the constraint solver.
//
// Contract: View::layoutIfNeeded() finds the topmost view of its tree and, when anything in that tree needs
// layout, first runs the constraint update pass (updateConstraintsIfNeeded on the topmost view), then calls
// LayoutEngine::apply(root) once, then runs layoutSubviews top-down on every view marked as needing layout.
// apply() resolves the active constraints installed on the views of the tree (View::constraints()), using
// intrinsic content sizes with their hugging and compression-resistance priorities, and sets the frames of the
// views whose translatesAutoresizingMaskIntoConstraints() is false; it never touches the frames of the others
// (they take part in the solution with their frames fixed, as constants). Setting a frame of a different size
// marks that view as needing layout, so its layoutSubviews runs in the same pass.
//
// How the tree becomes a problem: every view with translatesAutoresizingMaskIntoConstraints() false (other than
// the root) has four variables, its left, top, width and height in the root's bounds coordinates; a constraint's
// positions are measured in the coordinates of the view that holds it, so items at different depths relate
// correctly (multipliers on positions included). Transforms are not taken into account. A constrained view whose
// position or size its constraints leave open keeps its current frame there (a preference below every priority).
// Constraints installed on a view that is not an ancestor of their items, or whose items left the tree, are
// skipped with a log line.
//
// Incremental: the engine keeps the solver of each root between passes. When the problem has the same shape as in
// the previous pass (same constrained views, same constraints with the same items, attributes, relations,
// multipliers and priorities), changed constants (a constraint's constant, an intrinsic size, a fixed view's
// frame) are applied to the previous solution (a dual simplex step); otherwise the problem is built again.
//
// Unsatisfiable sets: constraints go to the solver required first, then by falling priority; within a priority
// those relating fewer variables first, then in tree order and in the order they were installed. A required
// constraint that conflicts with the required ones before it is broken: left out of the solution, with the log
// line "Unable to simultaneously satisfy constraints. Will attempt to recover by breaking constraint
// <description>". Never throws.
//
// Threads: main thread only, like the views.
#pragma once

#include "ui/Geometry.h"
#include "ui/LayoutPriority.h"

namespace ui {

class View;

// The fitting targets of systemLayoutSizeFittingSize: the smallest and the largest size the constraints allow.
inline constexpr Size kLayoutFittingCompressedSize{0, 0};
inline constexpr Size kLayoutFittingExpandedSize{100000, 100000};

class LayoutEngine {
public:
    // Solves the constraints of the tree under `root` and applies the frames; an unsatisfiable set keeps the
    // required constraints it can, breaks the others and logs the ones it broke, never throws.
    static void apply(View& root);

    // The size of `view` that satisfies the constraints of its subtree (those installed on the view and its
    // descendants, between views of the subtree) as close to `targetSize` as the priorities allow: the target
    // width and height are preferences at the given priorities (fittingSizeLevel by default; 1000 makes one
    // required, as a table cell does with its width). Frames are not changed.
    static Size systemLayoutSizeFittingSize(View& view, Size targetSize,
                                            LayoutPriority horizontalFittingPriority = kLayoutPriorityFittingSizeLevel,
                                            LayoutPriority verticalFittingPriority = kLayoutPriorityFittingSizeLevel);

    // The number of times a pass built its problem from scratch (for tests of the incremental path).
    static unsigned long rebuildCount();
};

}  // namespace ui
