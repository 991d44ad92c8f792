// View animations: the final state is applied at once and completions come through the main run loop on the
// foundation clock, in the order the platform reports them.
#include <utility>
#include <vector>

#include "ns/RunLoop.h"
#include "ns/Timer.h"
#include "ui/Animation.h"
#include "ui/View.h"

namespace ui {

namespace {

struct AnimationScope {
    double duration;
    double delay;
};

// Views live on the main thread only, so the animation state is plain process state.
struct AnimationState {
    std::vector<AnimationScope> scopes;
    int withoutAnimationDepth{0};
    bool enabled{true};
    View::AnimationBeginHandler beginHandler;
};

AnimationState& state() {
    static AnimationState s;
    return s;
}

bool animating() { return state().enabled && state().withoutAnimationDepth == 0; }

// Resolves the timing of an animation started now: nested ones inherit the running duration unless told not to;
// with animations off everything completes at the next turn of the loop.
AnimationScope resolve(double duration, double delay, ViewAnimationOptions options) {
    if (!animating()) return {0, 0};
    if (!state().scopes.empty() && !(options & ViewAnimationOptionOverrideInheritedDuration)) {
        duration = state().scopes.back().duration;
    }
    if (duration < 0) duration = 0;
    if (delay < 0) delay = 0;
    if (options & ViewAnimationOptionAutoreverse) duration *= 2;
    return {duration, delay};
}

void runChanges(const AnimationScope& scope, const View::Changes& changes) {
    // The picture before the outermost animation is what a host that shows animations moves from.
    if (state().scopes.empty() && scope.delay + scope.duration > 0 && state().beginHandler) {
        const auto handler = state().beginHandler;  // it may replace itself
        handler(scope.delay, scope.duration);
    }
    if (!changes) return;
    state().scopes.push_back(scope);
    changes();
    state().scopes.pop_back();
}

void scheduleCompletion(double seconds, View::Completion completion) {
    if (!completion) return;
    auto timer =
        ns::Timer::create(seconds, false, [completion = std::move(completion)](ns::Timer&) { completion(true); });
    ns::RunLoop::main().addTimer(timer);
}

// The layer transition that the transition options name; null for none.
std::shared_ptr<Transition> transitionFor(ViewAnimationOptions options) {
    switch (options & (7ul << 20)) {
        case ViewAnimationOptionTransitionFlipFromLeft:
            return Transition::create(kTransitionFlip, kTransitionFromLeft);
        case ViewAnimationOptionTransitionFlipFromRight:
            return Transition::create(kTransitionFlip, kTransitionFromRight);
        case ViewAnimationOptionTransitionFlipFromTop:
            return Transition::create(kTransitionFlip, kTransitionFromTop);
        case ViewAnimationOptionTransitionFlipFromBottom:
            return Transition::create(kTransitionFlip, kTransitionFromBottom);
        case ViewAnimationOptionTransitionCurlUp:
            return Transition::create(kTransitionPageCurl);
        case ViewAnimationOptionTransitionCurlDown:
            return Transition::create(kTransitionPageUnCurl);
        case ViewAnimationOptionTransitionCrossDissolve:
            return Transition::create(kTransitionFade);
        default:
            return nullptr;
    }
}

// Records the transition on the layer (its completion runs the caller's), or schedules the completion plainly.
void recordTransition(const LayerPtr& layer, const AnimationScope& scope, ViewAnimationOptions options,
                      View::Completion completion) {
    auto transition = layer ? transitionFor(options) : nullptr;
    if (!transition) {
        scheduleCompletion(scope.delay + scope.duration, std::move(completion));
        return;
    }
    transition->setDuration(scope.duration);
    transition->setBeginTime(scope.delay);
    if (completion) transition->setCompletion(std::move(completion));
    layer->addAnimation(transition, kTransitionKey);
}

}  // namespace

void View::animate(double duration, double delay, ViewAnimationOptions options, const Changes& changes,
                   Completion completion) {
    const AnimationScope scope = resolve(duration, delay, options);
    runChanges(scope, changes);
    // A repeating animation never finishes by itself on the platform, so its completion never comes.
    if ((options & ViewAnimationOptionRepeat) && animating()) return;
    scheduleCompletion(scope.delay + scope.duration, std::move(completion));
}

void View::animate(double duration, const Changes& changes, Completion completion) {
    animate(duration, 0, 0, changes, std::move(completion));
}

void View::animate(double duration, const Changes& changes) { animate(duration, 0, 0, changes, {}); }

void View::animate(double duration, double delay, Float, Float, ViewAnimationOptions options, const Changes& changes,
                   Completion completion) {
    animate(duration, delay, options, changes, std::move(completion));
}

void View::performWithoutAnimation(const Changes& changes) {
    ++state().withoutAnimationDepth;
    if (changes) changes();
    --state().withoutAnimationDepth;
}

bool View::areAnimationsEnabled() { return state().enabled; }
void View::setAnimationsEnabled(bool enabled) { state().enabled = enabled; }

View::AnimationBeginHandler View::setAnimationBeginHandler(AnimationBeginHandler handler) {
    return std::exchange(state().beginHandler, std::move(handler));
}

double View::inheritedAnimationDuration() {
    return state().scopes.empty() || !animating() ? 0 : state().scopes.back().duration;
}

void View::transition(const ViewPtr& view, double duration, ViewAnimationOptions options, const Changes& changes,
                      Completion completion) {
    const AnimationScope scope = resolve(duration, 0, options | ViewAnimationOptionOverrideInheritedDuration);
    runChanges(scope, changes);
    recordTransition(view ? view->layer() : nullptr, scope, options, std::move(completion));
}

void View::transitionFromView(const ViewPtr& fromView, const ViewPtr& toView, double duration,
                              ViewAnimationOptions options, Completion completion) {
    const AnimationScope scope = resolve(duration, 0, options | ViewAnimationOptionOverrideInheritedDuration);
    ViewPtr parent = fromView ? fromView->superview() : nullptr;
    runChanges(scope, {});  // tells the host before the views change
    if (options & ViewAnimationOptionShowHideTransitionViews) {
        if (fromView) fromView->setHidden(true);
        if (toView) toView->setHidden(false);
    } else if (parent && toView) {
        parent->insertSubviewAbove(toView, fromView.get());
        fromView->removeFromSuperview();
    }
    recordTransition(parent ? parent->layer() : nullptr, scope, options, std::move(completion));
}

}  // namespace ui
