#include "ui/ViewControllerTransitioning.h"

#include "ui/View.h"
#include "ui/ViewController.h"

namespace ui {

TransitionContext::TransitionContext(std::shared_ptr<View> containerView, std::shared_ptr<ViewController> from,
                                     std::shared_ptr<ViewController> to, bool animated,
                                     std::function<void(bool)> onComplete)
    : m_container(std::move(containerView)),
      m_from(std::move(from)),
      m_to(std::move(to)),
      m_animated(animated),
      m_onComplete(std::move(onComplete)) {}

std::shared_ptr<ViewController> TransitionContext::viewControllerForKey(TransitionContextKey key) const {
    return key == TransitionContextKey::From ? m_from : m_to;
}

std::shared_ptr<View> TransitionContext::viewForKey(TransitionContextKey key) const {
    auto vc = viewControllerForKey(key);
    return vc ? vc->viewIfLoaded() : nullptr;
}

Rect TransitionContext::initialFrameForViewController(const ViewController* controller) const {
    if (controller && controller == m_from.get()) return m_initial[0];
    if (controller && controller == m_to.get()) return m_initial[1];
    return {};
}

Rect TransitionContext::finalFrameForViewController(const ViewController* controller) const {
    if (controller && controller == m_from.get()) return m_final[0];
    if (controller && controller == m_to.get()) return m_final[1];
    return {};
}

void TransitionContext::setInitialFrame(TransitionContextKey key, const Rect& frame) {
    m_initial[key == TransitionContextKey::From ? 0 : 1] = frame;
}

void TransitionContext::setFinalFrame(TransitionContextKey key, const Rect& frame) {
    m_final[key == TransitionContextKey::From ? 0 : 1] = frame;
}

void TransitionContext::completeTransition(bool didComplete) {
    if (m_completed) return;
    m_completed = true;
    m_didComplete = didComplete;
    // The handler may release the last owner of this context: move it out first.
    auto handler = std::move(m_onComplete);
    m_onComplete = nullptr;
    if (handler) handler(didComplete);
}

bool TransitionCoordinator::animateAlongsideTransition(Block animation, Block completion) {
    if (animation) m_alongside.push_back(std::move(animation));
    if (completion) m_completions.push_back(std::move(completion));
    return true;
}

void TransitionCoordinator::runAlongside() {
    auto blocks = std::move(m_alongside);
    m_alongside.clear();
    for (auto& b : blocks) b(*this);
}

void TransitionCoordinator::scheduleCompletions() {
    auto self = shared_from_this();
    View::animate(
        m_animated ? m_duration : 0, [] {}, [self](bool) { self->runCompletions(); });
}

void TransitionCoordinator::runCompletions() {
    auto blocks = std::move(m_completions);
    m_completions.clear();
    for (auto& b : blocks) b(*this);
}

}  // namespace ui
