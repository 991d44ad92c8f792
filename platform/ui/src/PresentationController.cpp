#include "ui/PresentationController.h"

#include "ui/Device.h"
#include "ui/View.h"
#include "ui/ViewController.h"

namespace ui {

PresentationController::PresentationController(const std::shared_ptr<ViewController>& presented,
                                               const std::shared_ptr<ViewController>& presenting)
    : m_presented(presented), m_presenting(presenting) {
    if (presented) m_style = presented->modalPresentationStyle();
}

PresentationController::~PresentationController() = default;

std::shared_ptr<View> PresentationController::presentedView() const {
    auto vc = presentedViewController();
    return vc ? vc->view() : nullptr;
}

ModalPresentationStyle PresentationController::adaptivePresentationStyle() const {
    const ModalPresentationStyle style = presentationStyle();
    if (style != ModalPresentationStyle::Popover) return style;
    // Only a popover adapts, and only where there is no room for it: on a phone.
    if (Device::currentDevice()->userInterfaceIdiom() != UserInterfaceIdiom::Phone) return style;
    if (auto d = delegate()) {
        if (auto answer =
                d->adaptivePresentationStyleForPresentationController(const_cast<PresentationController&>(*this))) {
            return *answer == ModalPresentationStyle::None ? style : *answer;
        }
    }
    return ModalPresentationStyle::FullScreen;
}

bool PresentationController::shouldRemovePresentersView() const {
    const ModalPresentationStyle style = presentationStyle();
    return style == ModalPresentationStyle::FullScreen || style == ModalPresentationStyle::PageSheet ||
           style == ModalPresentationStyle::FormSheet || style == ModalPresentationStyle::CurrentContext;
}

Rect PresentationController::frameOfPresentedViewInContainerView() const {
    return m_containerView ? m_containerView->bounds() : Rect();
}

bool PresentationController::userRequestedDismissal() {
    auto presented = presentedViewController();
    if (!presented) return false;
    auto d = delegate();
    if (d && !d->presentationControllerShouldDismiss(*this)) return false;
    if (d) d->presentationControllerWillDismiss(*this);
    auto self = std::static_pointer_cast<PresentationController>(shared_from_this());
    presented->dismissViewControllerAnimated(true, [self] {
        if (auto d = self->delegate()) d->presentationControllerDidDismiss(*self);
    });
    return true;
}

const ns::Class& PresentationController::staticClass() {
    static const ns::Class cls("UIPresentationController", &ns::Class::rootClass());
    return cls;
}
const ns::Class& PresentationController::objectClass() const { return staticClass(); }

}  // namespace ui
