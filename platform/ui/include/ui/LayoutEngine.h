// The bridge between the view layout pass and the constraint solver.
//
// Problems and boundaries, as the platform lays out: every view's frame is in its superview's coordinates. A view
// whose frame is set by code (translatesAutoresizingMaskIntoConstraints() true: cells placed by table and
// collection views, content views placed by their cells, anything framed by hand) and the root of a tree are
// layout boundaries: the constrained views below a boundary (down to the next boundaries) and the guides they own
// form the boundary's problem, solved by its own solver in the boundary's layout pass, with the boundary's bounds
// size as constants. Positions are measured from the boundary's top left corner and never include a bounds origin,
// so a scroll view's content offset enters no problem: scrolling moves the content without solving anything. A
// constraint relating views across a boundary is held by their nearest common ancestor, and that ancestor's
// problem takes in the boundary it reaches into: the boundary's frame stays a constant there and the views inside
// are solved with the ancestor's problem (the boundary has no problem of its own while that lasts).
//
// Contract with View: View::layoutIfNeeded() runs the constraint update pass, then walks down through the views
// marked as needing layout (and their ancestors); a boundary marked solves its problem (LayoutEngine::apply)
// before its layoutSubviews. A problem is marked by what changes it: installing or removing a constraint, a new
// constant or priority, an intrinsic size, a constrained view entering or leaving, a frame set by code on a view
// the problem reads. Marking a problem marks its boundary as needing layout. apply() sets the frames of the
// constrained views (a size change marks the view as needing layout, so its layoutSubviews runs in the same pass)
// and the frames of the guides, never the frames of views set by code.
//
// How a problem is solved: every constrained view and every guide made by the program has four variables, its
// left, top, width and height from the boundary's corner; a constraint's positions are measured in the coordinates
// of the view that holds it, so items at different depths relate correctly (multipliers on positions included).
// The safe-area and margins guides are fixed: their owner's rectangle inset by its safe-area insets or its layout
// margins, read again at every solve of their problem. Transforms are not taken into account. A constrained view
// whose position or size its constraints leave open keeps its current frame there (a preference below every
// priority). Constraints installed on a view that is not an ancestor of their items, or whose items left the tree,
// are skipped with a log line.
//
// Incremental: the solver of each boundary is kept between passes. When a marked problem has the same shape as
// before (same variables, same constraints with the same items, attributes, relations, multipliers and priorities),
// changed constants (a constraint's constant, an intrinsic size, the boundary's size, insets, a fixed frame) are
// applied to the previous solution (a dual simplex step); otherwise that problem alone is built again. Problems of
// up to kTrackedProblemVariables variables keep a marker on every required equality, so that their constants too
// change in place; larger ones mark a required equality on its first new constant (one build of their tableau),
// which keeps long chains of views linear.
//
// Unsatisfiable sets: constraints go to the solver required first, then by falling priority; within a priority
// those relating fewer variables first, then in tree order and in the order they were installed. A required
// constraint that conflicts with the required ones before it is broken: left out of the solution, with the log
// line "Unable to simultaneously satisfy constraints. Will attempt to recover by breaking constraint
// <description>". Never throws.
//
// Threads: main thread only, like the views.
#pragma once

#include <cstdint>

#include "ui/Geometry.h"
#include "ui/LayoutPriority.h"

namespace ui {

class View;

// The fitting targets of systemLayoutSizeFittingSize: the smallest and the largest size the constraints allow.
inline constexpr Size kLayoutFittingCompressedSize{0, 0};
inline constexpr Size kLayoutFittingExpandedSize{100000, 100000};

// Problems with at most this many variables keep a marker on every required equality (see above).
inline constexpr unsigned kTrackedProblemVariables = 256;

class LayoutEngine {
public:
    // Whether the view is a layout boundary now: the root of its tree, or framed by code, and not taken in by an
    // ancestor's problem.
    static bool isLayoutBoundary(const View& view);
    // Solves the problem of the boundary `view` when it was marked (or its size or insets changed) and applies the
    // frames; does nothing for a view that is not a boundary. An unsatisfiable set keeps the required constraints
    // it can, breaks the others and logs the ones it broke, never throws.
    static void apply(View& view);

    // Marks the problem that holds the constraints installed on `view` (and its own frame, when constrained).
    static void constraintsChanged(View& view);
    // How many times constraintsChanged has run in this process (a layout pass compares it before and after a
    // round, to go round again when a layoutSubviews changed constraints).
    static std::uint64_t constraintChangeCount();
    // Code set the geometry of `view`: the problems that read it are marked.
    static void frameChanged(View& view);
    // True while apply() sets frames (their changes mark nothing).
    static bool isSettingFrames();
    // A view made its safe-area guide: the engine watches its insets from now on.
    static void safeAreaGuideCreated(View& view);
    // At the start of a layout pass of the tree under `root`: marks the problems whose safe-area guides' insets
    // changed since they were read (the window's safe area, a bar, a view moved).
    static void checkSafeAreas(View& root);

    // The size of `view` that satisfies the constraints of its subtree (those installed on the view and its
    // descendants, between views of the subtree) as close to `targetSize` as the priorities allow: the target
    // width and height are preferences at the given priorities (fittingSizeLevel by default; 1000 makes one
    // required, as a table cell does with its width). Frames are not changed.
    static Size systemLayoutSizeFittingSize(View& view, Size targetSize,
                                            LayoutPriority horizontalFittingPriority = kLayoutPriorityFittingSizeLevel,
                                            LayoutPriority verticalFittingPriority = kLayoutPriorityFittingSizeLevel);

    // The number of times a pass built a problem from scratch (for tests of the incremental path).
    static unsigned long rebuildCount();
    // The number of times the solver of a kept problem built its tableau again (a new constant or the removal of
    // an unmarked required equality).
    static unsigned long solverRebuildCount();
    // The number of problems solved (built or brought up to date) since the program started.
    static unsigned long solveCount();
    // The number of variables made by the problems built from scratch (what a rebuild cost).
    static unsigned long builtVariableCount();
    // The number of views the layout passes went through: a pass walks only the branches that lead to views
    // marked. View's layout pass counts each view it visits with countVisit().
    static unsigned long visitCount();
    static void countVisit();
};

}  // namespace ui
