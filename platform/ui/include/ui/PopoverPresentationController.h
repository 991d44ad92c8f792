// The presentation controller of a popover: a small box next to a source view (or bar button item) with an arrow
// pointing at it, sized by the presented controller's preferred content size. A tap outside the box dismisses it,
// unless it lands on one of the passthrough views (which then get the tap). On a phone the popover adapts to a
// full-screen presentation unless the delegate answers the presentation style None.
//
// Use: controller->setModalPresentationStyle(ModalPresentationStyle::Popover);
//      auto popover = controller->popoverPresentationController();  // created by the style, as on the platform
//      popover->setSourceView(button); popover->setSourceRect(button->bounds()); popover->setDelegate(self);
//      presenter->presentViewController(controller, true, nullptr);
// Ownership: the source view, the bar button item and the passthrough views are held weakly.
// Threads: main thread only.
#pragma once

#include <memory>
#include <vector>

#include "ui/Color.h"
#include "ui/PresentationController.h"

namespace ui {

class BarButtonItem;
class PopoverPresentationController;

// Directions the popover's arrow may point (bits; the platform's values).
using PopoverArrowDirection = unsigned;
inline constexpr PopoverArrowDirection PopoverArrowDirectionUp = 1 << 0;
inline constexpr PopoverArrowDirection PopoverArrowDirectionDown = 1 << 1;
inline constexpr PopoverArrowDirection PopoverArrowDirectionLeft = 1 << 2;
inline constexpr PopoverArrowDirection PopoverArrowDirectionRight = 1 << 3;
inline constexpr PopoverArrowDirection PopoverArrowDirectionAny = 0xF;
inline constexpr PopoverArrowDirection PopoverArrowDirectionUnknown = ~0u;

// The popover's own delegate operations, beside the adaptive ones. All optional.
class PopoverPresentationControllerDelegate : public AdaptivePresentationControllerDelegate {
public:
    virtual void prepareForPopoverPresentation(PopoverPresentationController& popover) { (void)popover; }
    virtual bool popoverPresentationControllerShouldDismissPopover(PopoverPresentationController& popover) {
        (void)popover;
        return true;
    }
    virtual void popoverPresentationControllerDidDismissPopover(PopoverPresentationController& popover) {
        (void)popover;
    }
};

class PopoverPresentationController : public PresentationController {
public:
    // The size of a popover whose controller prefers none.
    static constexpr Size kDefaultContentSize{320, 480};
    // The length of the arrow, between the source and the box.
    static constexpr Float kArrowLength = 13;
    // The least distance between the box and the container's edges.
    static constexpr Float kScreenMargin = 10;

    using PresentationController::PresentationController;

    std::shared_ptr<View> sourceView() const { return m_sourceView.lock(); }
    void setSourceView(const std::shared_ptr<View>& view) { m_sourceView = view; }
    // In the source view's coordinates; an empty rectangle means the source view's bounds.
    Rect sourceRect() const { return m_sourceRect; }
    void setSourceRect(const Rect& rect) { m_sourceRect = rect; }
    std::shared_ptr<BarButtonItem> barButtonItem() const { return m_barButtonItem.lock(); }
    void setBarButtonItem(const std::shared_ptr<BarButtonItem>& item) { m_barButtonItem = item; }

    PopoverArrowDirection permittedArrowDirections() const { return m_permittedArrowDirections; }
    void setPermittedArrowDirections(PopoverArrowDirection directions) { m_permittedArrowDirections = directions; }
    // The direction the arrow points once placed; Unknown before the presentation or when shown adapted.
    PopoverArrowDirection arrowDirection() const { return m_arrowDirection; }

    // Views that keep taking touches while the popover is shown (live ones only).
    std::vector<std::shared_ptr<View>> passthroughViews() const;
    void setPassthroughViews(const std::vector<std::shared_ptr<View>>& views);

    ColorPtr backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(ColorPtr color) { m_backgroundColor = std::move(color); }

    ModalPresentationStyle presentationStyle() const override { return ModalPresentationStyle::Popover; }
    bool shouldRemovePresentersView() const override { return false; }
    // Adapted (phone): the container's bounds. Otherwise the box of the preferred content size placed by the
    // source rectangle, on the first permitted side with room (down, up, right, left: below a source at the top
    // of the screen, and so on), kept inside the container's margins; the arrow direction is set accordingly.
    Rect frameOfPresentedViewInContainerView() const override;
    void presentationTransitionWillBegin() override;
    bool userRequestedDismissal() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    // The source rectangle in the container's coordinates; nullopt without a source.
    std::optional<Rect> sourceRectInContainer() const;

    std::weak_ptr<View> m_sourceView;
    Rect m_sourceRect;
    std::weak_ptr<BarButtonItem> m_barButtonItem;
    PopoverArrowDirection m_permittedArrowDirections{PopoverArrowDirectionAny};
    mutable PopoverArrowDirection m_arrowDirection{PopoverArrowDirectionUnknown};
    std::vector<std::weak_ptr<View>> m_passthroughViews;
    ColorPtr m_backgroundColor;
};

}  // namespace ui
