// PresentAnimationObject and ZOVPresentationController: a custom way to present a screen over another. The
// presented screen sits in a container view laid out by insets, a size and size limits (following the size styles
// of the top container), over a dimmed background, and comes in and goes out with one of six transitions: fade
// (100), from below, above, the left or the right of a source rectangle (101 to 104), or growing from its centre
// (105).
//
// Use: auto transition = std::make_shared<PresentAnimationObject>();
//      transition->setPresentedViewStyleSize(2);
//      screen->presentVC(editor, transition, true, nullptr);   // ZOVViewController, or transition->presentVC(...)
// The transition object is the presented screen's transitioning delegate (held weakly by it: the presenting
// screen keeps the object through its transitionAnimationObject) and its animator. Sizes and insets that are not
// set hold kNotSet. Threads: main thread only.
#pragma once

#include <cfloat>
#include <cstdint>
#include <functional>
#include <memory>

#include "ns/Object.h"
#include "ns/Value.h"
#include "ui/Geometry.h"
#include "ui/PresentationController.h"
#include "ui/ViewControllerTransitioning.h"

namespace ui {
class View;
}

class ZOVPresentationController : public ui::PresentationController {
public:
    static constexpr double kNotSet = DBL_MAX;

    ZOVPresentationController(const std::shared_ptr<ui::ViewController>& presented,
                              const std::shared_ptr<ui::ViewController>& presenting);

    bool useDimContainerBackground() const { return m_useDim; }
    void setUseDimContainerBackground(bool dim) { m_useDim = dim; }
    std::shared_ptr<ui::View> presentedContainerView() const { return m_presentedContainerView; }
    void setPresentedContainerView(std::shared_ptr<ui::View> view) { m_presentedContainerView = std::move(view); }
    ui::Size containerSize() const { return m_containerSize; }
    void setContainerSize(ui::Size size) { m_containerSize = size; }
    ui::Size containerMinSize() const { return m_containerMinSize; }
    void setContainerMinSize(ui::Size size) { m_containerMinSize = size; }
    ui::Size containerMaxSize() const { return m_containerMaxSize; }
    void setContainerMaxSize(ui::Size size) { m_containerMaxSize = size; }
    ui::EdgeInsets containerInsets() const { return m_containerInsets; }
    void setContainerInsets(ui::EdgeInsets insets) { m_containerInsets = insets; }

    // The constraint dictionaries that place the container view: the limits first (each alone, under "width" or
    // "height"), then the rest; an empty list pins the four edges.
    std::vector<ns::Value> containerConstraintDictionaries() const;

    void presentationTransitionWillBegin() override;
    void presentationTransitionDidEnd(bool completed) override;
    // Makes the container view once.
    void checkAndAddContainerView();
    bool shouldRemovePresentersView() const override { return false; }
    ui::Rect frameOfPresentedViewInContainerView() const override;

private:
    bool m_useDim{true};
    std::shared_ptr<ui::View> m_presentedContainerView;
    ui::Size m_containerSize{kNotSet, kNotSet};
    ui::Size m_containerMinSize{kNotSet, kNotSet};
    ui::Size m_containerMaxSize{kNotSet, kNotSet};
    ui::EdgeInsets m_containerInsets{kNotSet, kNotSet, kNotSet, kNotSet};
};

class PresentAnimationObject : public ns::Object,
                               public ui::ViewControllerTransitioningDelegate,
                               public ui::ViewControllerAnimatedTransitioning {
public:
    static constexpr double kNotSet = DBL_MAX;
    enum TransitionStyle : std::uint64_t {
        kFade = 100,
        kFromBottomOfSource = 101,
        kFromTopOfSource = 102,
        kFromLeftOfSource = 103,
        kFromRightOfSource = 104,
        kGrowFromSourceCentre = 105,
    };

    PresentAnimationObject() = default;

    bool useDimContainerBackground() const { return m_useDim; }
    void setUseDimContainerBackground(bool dim) { m_useDim = dim; }
    bool isPresenting() const { return m_isPresenting; }
    void setIsPresenting(bool presenting) { m_isPresenting = presenting; }
    std::uint64_t transitionStyle() const { return m_transitionStyle; }
    void setTransitionStyle(std::uint64_t style) { m_transitionStyle = style; }
    double transitionDurationValue() const { return m_duration; }
    void setTransitionDuration(double seconds) { m_duration = seconds < 0 ? 0 : seconds; }
    std::shared_ptr<ui::View> sourceView() const { return m_sourceView; }
    void setSourceView(std::shared_ptr<ui::View> view) { m_sourceView = std::move(view); }
    std::uint64_t presentedViewStyleSize() const { return m_styleSize; }
    void setPresentedViewStyleSize(std::uint64_t style) { m_styleSize = style; }
    ui::Size presentedViewSize() const { return m_size; }
    void setPresentedViewSize(ui::Size size) { m_size = size; }
    ui::Size presentedViewMinSize() const { return m_minSize; }
    void setPresentedViewMinSize(ui::Size size) { m_minSize = size; }
    ui::Size presentedViewMaxSize() const { return m_maxSize; }
    void setPresentedViewMaxSize(ui::Size size) { m_maxSize = size; }
    ui::EdgeInsets presentedViewInsets() const { return m_insets; }
    void setPresentedViewInsets(ui::EdgeInsets insets) { m_insets = insets; }
    ui::Rect originFrame() const { return m_originFrame; }

    // Presents `vc` from `fromVC` with this transition, always animated. Nothing when either is null or fromVC
    // already presents vc.
    void presentVC(const std::shared_ptr<ui::ViewController>& vc, const std::shared_ptr<ui::ViewController>& fromVC,
                   bool animated, std::function<void()> completion);

    // The container's insets and size for the size style on this device with the window's safe area.
    void containerLayout(const ui::EdgeInsets& safeArea, bool isPhone, ui::EdgeInsets& insets, ui::Size& size) const;
    // The offset frame of the moving view for the style, against the source rectangle.
    ui::Rect offsetFrame(const ui::Rect& frame, const ui::Rect& source) const;

    // ---- Transitioning delegate and animator ----
    std::shared_ptr<ui::PresentationController> presentationControllerForPresentedViewController(
        const std::shared_ptr<ui::ViewController>& presented, const std::shared_ptr<ui::ViewController>& presenting,
        const std::shared_ptr<ui::ViewController>& source) override;
    std::shared_ptr<ui::ViewControllerAnimatedTransitioning> animationControllerForPresentedController(
        const std::shared_ptr<ui::ViewController>& presented, const std::shared_ptr<ui::ViewController>& presenting,
        const std::shared_ptr<ui::ViewController>& source) override;
    std::shared_ptr<ui::ViewControllerAnimatedTransitioning> animationControllerForDismissedController(
        const std::shared_ptr<ui::ViewController>& dismissed) override;
    double transitionDuration(ui::TransitionContext* context) override;
    void animateTransition(ui::TransitionContext& context) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    bool m_useDim{true};
    bool m_isPresenting{false};
    std::uint64_t m_transitionStyle{kFade};
    double m_duration{0.7};
    std::shared_ptr<ui::View> m_sourceView;
    std::uint64_t m_styleSize{0};
    ui::Size m_size{kNotSet, kNotSet};
    ui::Size m_minSize{kNotSet, kNotSet};
    ui::Size m_maxSize{kNotSet, kNotSet};
    ui::EdgeInsets m_insets{kNotSet, kNotSet, kNotSet, kNotSet};
    ui::Rect m_originFrame;
};
