// Presentation controllers: the object that places a presented controller's view in the presentation's container
// view and decides how the presentation adapts (on a phone, a popover is shown full screen unless the delegate
// says otherwise). Every presentation has one: the default one, a popover one, or, for the custom style, the one
// the presented controller's transitioning delegate supplies.
//
// Use: subclass for a custom presentation and return it from
// ViewControllerTransitioningDelegate::presentationControllerForPresentedViewController; override the transition
// hooks to add dimming views and frameOfPresentedViewInContainerView() to size the presented view.
// Ownership: the presented controller holds its presentation controller; the presentation controller holds both
// controllers weakly and its container view strongly while the presentation lasts; the delegate is weak.
// Threads: main thread only.
#pragma once

#include <memory>
#include <optional>

#include "ns/Object.h"
#include "ui/Geometry.h"

namespace ui {

class View;
class ViewController;
class PresentationController;

// How a presented controller is shown; the platform's values.
enum class ModalPresentationStyle {
    Automatic = -2,
    None = -1,
    FullScreen = 0,
    PageSheet = 1,
    FormSheet = 2,
    CurrentContext = 3,
    Custom = 4,
    OverFullScreen = 5,
    OverCurrentContext = 6,
    Popover = 7,
};

// How the presented view comes in when no animator is given; the platform's values. The stand-in records it and
// shows the view at once.
enum class ModalTransitionStyle { CoverVertical = 0, FlipHorizontal = 1, CrossDissolve = 2, PartialCurl = 3 };

// What a presentation asks of whoever watches it. Every operation is optional.
class AdaptivePresentationControllerDelegate {
public:
    virtual ~AdaptivePresentationControllerDelegate() = default;
    // The style to show the presentation in where it must adapt (a popover on a phone); nullopt leaves the
    // platform's choice. None keeps the presentation as it is.
    virtual std::optional<ModalPresentationStyle> adaptivePresentationStyleForPresentationController(
        PresentationController& controller) {
        (void)controller;
        return std::nullopt;
    }
    // Whether a dismissal by the user (a tap outside a popover) may happen.
    virtual bool presentationControllerShouldDismiss(PresentationController& controller) {
        (void)controller;
        return true;
    }
    virtual void presentationControllerWillDismiss(PresentationController& controller) { (void)controller; }
    // After a dismissal by the user (not after dismissViewController calls).
    virtual void presentationControllerDidDismiss(PresentationController& controller) { (void)controller; }
};

class PresentationController : public ns::Object {
public:
    PresentationController(const std::shared_ptr<ViewController>& presented,
                           const std::shared_ptr<ViewController>& presenting);
    ~PresentationController() override;

    std::shared_ptr<ViewController> presentedViewController() const { return m_presented.lock(); }
    std::shared_ptr<ViewController> presentingViewController() const { return m_presenting.lock(); }
    // The view the presentation happens in (it fills the window); null before the presentation begins.
    std::shared_ptr<View> containerView() const { return m_containerView; }
    // The view that is presented: the presented controller's root view.
    virtual std::shared_ptr<View> presentedView() const;

    // The style of the presented controller at creation.
    virtual ModalPresentationStyle presentationStyle() const { return m_style; }
    // The style the presentation adapts to on this device: a popover on a phone becomes full screen unless the
    // delegate answers another style (None keeps the popover); everything else stays as it is.
    ModalPresentationStyle adaptivePresentationStyle() const;
    // Whether the presenting controller's view leaves the window while the presented one covers it (true only for
    // full-screen styles).
    virtual bool shouldRemovePresentersView() const;

    // Where the presented view goes, in the container's coordinates. The default fills the container.
    virtual Rect frameOfPresentedViewInContainerView() const;

    std::shared_ptr<AdaptivePresentationControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<AdaptivePresentationControllerDelegate> delegate) {
        m_delegate = std::move(delegate);
    }

    // ---- Hooks of the transition (the defaults do nothing) ----
    virtual void presentationTransitionWillBegin() {}
    virtual void presentationTransitionDidEnd(bool completed) { (void)completed; }
    virtual void dismissalTransitionWillBegin() {}
    virtual void dismissalTransitionDidEnd(bool completed) { (void)completed; }
    virtual void containerViewWillLayoutSubviews() {}
    virtual void containerViewDidLayoutSubviews() {}

    // Driver: the presentation machinery sets the container view before the transition begins, and the
    // presenting controller when it is known.
    void setContainerView(std::shared_ptr<View> view) { m_containerView = std::move(view); }
    void setPresentingViewController(const std::shared_ptr<ViewController>& presenting) { m_presenting = presenting; }
    // Driver: a tap outside the presented view asks to dismiss (popovers); answers whether it dismissed.
    virtual bool userRequestedDismissal();

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    std::weak_ptr<ViewController> m_presented;
    std::weak_ptr<ViewController> m_presenting;
    std::shared_ptr<View> m_containerView;
    std::weak_ptr<AdaptivePresentationControllerDelegate> m_delegate;
    ModalPresentationStyle m_style{ModalPresentationStyle::FullScreen};
};

}  // namespace ui
