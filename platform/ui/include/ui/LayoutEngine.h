// The bridge between the view layout pass and the constraint solver.
//
// Contract: View::layoutIfNeeded() finds the topmost view of its tree and, when anything in that tree needs
// layout, first runs the constraint update pass (updateConstraintsIfNeeded on the topmost view), then calls
// LayoutEngine::apply(root) once, then runs layoutSubviews top-down on every view marked as needing layout.
// apply() resolves the active constraints installed on the views of the tree (View::constraints()), using
// intrinsic content sizes with their hugging and compression-resistance priorities, and sets the frames of the
// views whose translatesAutoresizingMaskIntoConstraints() is false; it never touches the frames of the others
// (they take part in the solution with their frames fixed). Setting a frame of a different size marks that view
// as needing layout, so its layoutSubviews runs in the same pass.
//
// Threads: main thread only, like the views.
#pragma once

namespace ui {

class View;

class LayoutEngine {
public:
    // Solves the constraints of the tree under `root` and applies the frames; an unsatisfiable set keeps the
    // required constraints it can, breaks the others and logs the ones it broke, never throws.
    static void apply(View& root);
};

}  // namespace ui
