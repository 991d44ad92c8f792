// The pieces of a custom view-controller transition: the context a transition runs in, the animator that moves
// the views (animated transitioning), the transitioning delegate that a presented controller names to supply an
// animator and a presentation controller, and the coordinator that a size transition hands to the controllers.
//
// Use: a presented controller's transitioningDelegate() answers an animator; the presentation machinery builds a
// TransitionContext (container view, the two controllers, their frames) and calls animateTransition(context).
// The animator adds the moving view to the container, animates, and calls context.completeTransition(finished)
// exactly once; the machinery then ends the appearance callbacks and runs the presentation's completion.
// Tests may build a TransitionContext themselves to drive an animator alone.
// Ownership: the context holds the two controllers and the container strongly while the transition lasts; the
// delegate and the animator are owned by whoever made them (the presented controller holds its delegate weakly,
// as on the platform). Threads: main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "ui/Geometry.h"

namespace ui {

class View;
class ViewController;
class PresentationController;

// Which side of a transition a controller or view is.
enum class TransitionContextKey { From, To };

// The context of one presentation or dismissal transition.
class TransitionContext {
public:
    // The view holding the transition's views, the controller going away and the one coming, and whether the
    // transition was asked for animated. `onComplete` receives the completeTransition argument (first call only).
    TransitionContext(std::shared_ptr<View> containerView, std::shared_ptr<ViewController> from,
                      std::shared_ptr<ViewController> to, bool animated, std::function<void(bool)> onComplete = {});

    std::shared_ptr<View> containerView() const { return m_container; }
    std::shared_ptr<ViewController> viewControllerForKey(TransitionContextKey key) const;
    // The controller's root view (null when the controller is not part of this transition).
    std::shared_ptr<View> viewForKey(TransitionContextKey key) const;
    bool isAnimated() const { return m_animated; }
    bool isInteractive() const { return m_interactive; }
    void setInteractive(bool interactive) { m_interactive = interactive; }

    // The frames of a controller's view before and after the transition, in the container's coordinates; an
    // empty rectangle where the controller is not part of the transition or the frame is not known.
    Rect initialFrameForViewController(const ViewController* controller) const;
    Rect finalFrameForViewController(const ViewController* controller) const;
    void setInitialFrame(TransitionContextKey key, const Rect& frame);
    void setFinalFrame(TransitionContextKey key, const Rect& frame);

    // Whether an interactive transition was cancelled (the user let go before the end).
    bool transitionWasCancelled() const { return m_cancelled; }
    void cancelInteractiveTransition() { m_cancelled = true; }

    // The animator reports the end; the first call counts, later calls are ignored.
    void completeTransition(bool didComplete);
    bool isCompleted() const { return m_completed; }
    bool didComplete() const { return m_didComplete; }

private:
    std::shared_ptr<View> m_container;
    std::shared_ptr<ViewController> m_from;
    std::shared_ptr<ViewController> m_to;
    bool m_animated{false};
    bool m_interactive{false};
    bool m_cancelled{false};
    bool m_completed{false};
    bool m_didComplete{false};
    Rect m_initial[2];
    Rect m_final[2];
    std::function<void(bool)> m_onComplete;
};

// An animator of a presentation or dismissal (the platform's animated-transitioning interface).
class ViewControllerAnimatedTransitioning {
public:
    virtual ~ViewControllerAnimatedTransitioning() = default;
    virtual double transitionDuration(TransitionContext* context) = 0;
    // Moves the views and calls context.completeTransition() once, when done.
    virtual void animateTransition(TransitionContext& context) = 0;
    // After the transition ended (completed or not).
    virtual void animationEnded(bool transitionCompleted) { (void)transitionCompleted; }
};

// What a presented controller asks for a custom transition. Every answer may be null (the default transition).
class ViewControllerTransitioningDelegate {
public:
    virtual ~ViewControllerTransitioningDelegate() = default;
    virtual std::shared_ptr<ViewControllerAnimatedTransitioning> animationControllerForPresentedController(
        const std::shared_ptr<ViewController>& presented, const std::shared_ptr<ViewController>& presenting,
        const std::shared_ptr<ViewController>& source) {
        (void)presented, (void)presenting, (void)source;
        return nullptr;
    }
    virtual std::shared_ptr<ViewControllerAnimatedTransitioning> animationControllerForDismissedController(
        const std::shared_ptr<ViewController>& dismissed) {
        (void)dismissed;
        return nullptr;
    }
    // Asked only for the custom presentation style.
    virtual std::shared_ptr<PresentationController> presentationControllerForPresentedViewController(
        const std::shared_ptr<ViewController>& presented, const std::shared_ptr<ViewController>& presenting,
        const std::shared_ptr<ViewController>& source) {
        (void)presented, (void)presenting, (void)source;
        return nullptr;
    }
};

// The coordinator of a size transition (the window changed size, a rotation): controllers add work that runs
// alongside the change and after it. The change itself is applied at once (as all stand-in animations); the
// alongside blocks run at once inside the animation, the completions after the duration on the foundation
// clock, through the main run loop.
class TransitionCoordinator : public std::enable_shared_from_this<TransitionCoordinator> {
public:
    using Block = std::function<void(TransitionCoordinator& context)>;

    TransitionCoordinator(Size targetSize, double duration, bool animated)
        : m_targetSize(targetSize), m_duration(duration), m_animated(animated) {}

    Size targetSize() const { return m_targetSize; }
    double transitionDuration() const { return m_duration; }
    bool isAnimated() const { return m_animated; }
    bool isCancelled() const { return m_cancelled; }
    AffineTransform targetTransform() const { return AffineTransform::identity(); }

    // Either block may be empty. Always answers true (the transition always animates here).
    bool animateAlongsideTransition(Block animation, Block completion);

    // Driver (the window): runs the alongside blocks, then schedules the completions.
    void runAlongside();
    void scheduleCompletions();
    // Runs the completions now (used when the transition is not animated).
    void runCompletions();

private:
    Size m_targetSize;
    double m_duration{0};
    bool m_animated{false};
    bool m_cancelled{false};
    std::vector<Block> m_alongside;
    std::vector<Block> m_completions;
};

// The context handed to the alongside and completion blocks is the coordinator itself.
using TransitionCoordinatorContext = TransitionCoordinator;

}  // namespace ui
