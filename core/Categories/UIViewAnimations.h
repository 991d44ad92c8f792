// The fixed animations of the screens: fades, the splash, the drop-in and slide-out driven by constraints, the
// door that folds away or unfolds, and the layer transitions. The platform extends its view class with these;
// here they are static functions whose first argument is the view the message would have gone to.
//
//     UIViewAnimations::animateToInvisible(banner);           // alpha to 0 over 0.7 s
//     UIViewAnimations::addPushTransitionToLeft(content);      // the next content change slides in from the left
//
// Durations (seconds): fade in 0.3, fade out 0.7, splash 0.6 in and fade out started 4.6 after the call, drop-in
// and slide-out 0.6, door 0.7, open transition 0.75 (linear), close transition 0.55 (ease in), push transition
// 0.45 (ease in, ease out). Fades and the door run through ui::View::animate, so their end state is set at once and
// completions follow the foundation clock. A transition is added under the layer's transition key, so a new one
// replaces the one that runs.
//
// Threads: main thread only.
#pragma once

#include <memory>
#include <string>

namespace ui {
class View;
}

class UIViewAnimations {
public:
    UIViewAnimations() = delete;
    using ViewPtr = std::shared_ptr<ui::View>;

    static constexpr float kFadeInDuration = 0.3f;
    static constexpr float kFadeOutDuration = 0.7f;
    static constexpr float kSplashFadeInDuration = 0.6f;
    static constexpr float kSplashFadeOutStart = 4.6f;
    static constexpr double kDropDuration = 0.6;
    static constexpr double kDoorDuration = 0.7;
    static constexpr double kOpenTransitionDuration = 0.75;
    static constexpr double kCloseTransitionDuration = 0.55;
    static constexpr float kPushTransitionDuration = 0.45f;

    static void animateToVisibleWithDuration(const ViewPtr& view, double duration);
    static void animateToVisible(const ViewPtr& view) { animateToVisibleWithDuration(view, kFadeInDuration); }
    static void animateToInvisibleWithDuration(const ViewPtr& view, double duration);
    static void animateToInvisible(const ViewPtr& view) { animateToInvisibleWithDuration(view, kFadeOutDuration); }
    // Fades in over 0.6 s; 4.6 s after the call fades out (animateToInvisible), when the view still exists.
    static void animateSplash(const ViewPtr& view);

    // Removes from the superview every constraint it holds whose first or second item is the view.
    static void removePositioningConstraintsWithSuperView(const ViewPtr& view);
    // Drop-in: placed just above the superview's top edge (20 from its trailing edge), made opaque, then moved
    // down over 0.6 s to a top of 0.8 x its own height below the superview's top.
    static void animateGoingToSuperViewCenterVertically(const ViewPtr& view);
    // Slide-out: moved over 0.6 s to just below the superview's bottom edge; the alpha stays.
    static void animateHidingToSuperViewBottomVertically(const ViewPtr& view);

    // The door: folds away about its vertical axis to alpha 0 / unfolds back to the identity and alpha 1.
    static void animateToInvisibleLikeDoorOpening(const ViewPtr& view);
    static void animateToVisibleLikeDoorClosing(const ViewPtr& view);

    // Layer transitions.
    static void addOpenTransitionType(const ViewPtr& view);
    static void addCloseTransitionType(const ViewPtr& view);
    static void addPushTransitionWithSubType(const ViewPtr& view, const std::string& subtype);
    static void addPushTransitionToRight(const ViewPtr& view);
    static void addPushTransitionToLeft(const ViewPtr& view);
    static void addPushTransitionToBottom(const ViewPtr& view);
    static void addPushTransitionToTop(const ViewPtr& view);
};
