/*
 * Animates views in three ways: through constraints, through alpha and the layer's transform, and
 * through transitions added to the layer. For the drop-in and slide-out, pinOutside ties the view
 * to its superview's edges, and a layout pass inside an animation block then moves it; a view
 * without a superview is left alone. The door folds change transform and alpha together, the plain
 * fades alpha alone. None of them touches the hidden flag, so a hidden view stays hidden.
 */
#include "Categories/UIViewAnimations.h"

#include <numbers>
#include <vector>

#include "ns/Dispatch.h"
#include "ui/Animation.h"
#include "ui/Layer.h"
#include "ui/LayoutConstraint.h"
#include "ui/View.h"

namespace {

using ui::LayoutAttribute;
using ui::LayoutRelation;

constexpr ui::Float kDropTrailingInset = 20;
constexpr ui::Float kDropTopFactor = 0.8f;
constexpr ui::Float kDoorPerspective = 0.002f;

// Steps 1 and 2 of the drop-in and slide-out: the view leaves autoresizing and its old placement, and is pinned
// with its trailing edge 20 inside the superview's and its bottom (or top) on the given edge of the superview.
std::shared_ptr<ui::LayoutConstraint> pinOutside(const std::shared_ptr<ui::View>& view, const ui::ViewPtr& superview,
                                                 LayoutAttribute viewEdge, LayoutAttribute superviewEdge) {
    // Left on, this setting would turn the view's frame into constraints of its own, which would
    // conflict with the ones added below.
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    UIViewAnimations::removePositioningConstraintsWithSuperView(view);
    auto trailing =
        ui::LayoutConstraint::constraintWithItem(view, LayoutAttribute::Trailing, LayoutRelation::Equal, superview,
                                                 LayoutAttribute::Trailing, 1, -kDropTrailingInset);
    auto edge =
        ui::LayoutConstraint::constraintWithItem(view, viewEdge, LayoutRelation::Equal, superview, superviewEdge, 1, 0);
    if (trailing) superview->addConstraint(trailing);
    if (edge) superview->addConstraint(edge);
    // The edge constraint goes back to the caller because the drop-in later swaps it for another;
    // the trailing one stays in force.
    return edge;
}

// The fade and push methods all end here and differ only in the type, subtype, duration and timing
// they pass.
void addTransition(const std::shared_ptr<ui::View>& view, const char* type, const char* subtype, double duration,
                   const char* timing) {
    auto transition = ui::Transition::create(type, subtype);
    transition->setDuration(duration);
    transition->setTimingFunction(timing);
    view->layer()->addAnimation(transition, ui::kTransitionKey);
}

}  // namespace

void UIViewAnimations::animateToVisibleWithDuration(const ViewPtr& view, double duration) {
    if (!view) return;
    ui::View::animate(duration, [view] { view->setAlpha(1); });
}

void UIViewAnimations::animateToInvisibleWithDuration(const ViewPtr& view, double duration) {
    if (!view) return;
    ui::View::animate(duration, [view] { view->setAlpha(0); });
}

void UIViewAnimations::animateSplash(const ViewPtr& view) {
    if (!view) return;
    animateToVisibleWithDuration(view, kSplashFadeInDuration);
    std::weak_ptr<ui::View> weak = view;
    // The delay counts from this call, not from the end of the fade-in, so a longer fade-in does
    // not postpone the fade-out. The weak pointer lets the splash view go in the meantime.
    ns::dispatchAfter(kSplashFadeOutStart, ns::mainQueue(), [weak] {
        if (auto v = weak.lock()) animateToInvisible(v);
    });
}

void UIViewAnimations::removePositioningConstraintsWithSuperView(const ViewPtr& view) {
    ui::ViewPtr superview = view ? view->superview() : nullptr;
    if (!superview) return;
    std::vector<std::shared_ptr<ui::LayoutConstraint>> positioning;
    // Matches the view on either side, so constraints to siblings held by the superview go too;
    // constraints held by the view itself, such as a fixed width, stay. They are collected first
    // because removing them inside the loop could change the list being walked.
    for (const auto& constraint : superview->constraints())
        if (constraint->firstItem() == view || constraint->secondItem() == view) positioning.push_back(constraint);
    superview->removeConstraints(positioning);
}

void UIViewAnimations::animateGoingToSuperViewCenterVertically(const ViewPtr& view) {
    ui::ViewPtr superview = view ? view->superview() : nullptr;
    if (!superview) return;
    auto bottom = pinOutside(view, superview, LayoutAttribute::Bottom, LayoutAttribute::Top);
    // This layout pass runs outside any animation, so the view jumps to its starting place.
    // Without it the drop would begin wherever the view stood before.
    superview->setNeedsUpdateConstraints();
    superview->updateConstraintsIfNeeded();
    superview->layoutIfNeeded();  // now just above the superview's top edge

    view->setAlpha(1);
    // The old pin must go before the new one comes: together they would ask for the view to be
    // both above and below the superview's top edge.
    if (bottom) superview->removeConstraint(bottom.get());
    // The height is read after the layout pass above. A view 100 high comes to rest with its top
    // edge 80 below the superview's.
    auto top =
        ui::LayoutConstraint::constraintWithItem(view, LayoutAttribute::Top, LayoutRelation::Equal, superview,
                                                 LayoutAttribute::Top, 1, kDropTopFactor * view->bounds().size.height);
    if (top) superview->addConstraint(top);
    ui::View::animate(kDropDuration, [superview] { superview->layoutIfNeeded(); });
}

void UIViewAnimations::animateHidingToSuperViewBottomVertically(const ViewPtr& view) {
    ui::ViewPtr superview = view ? view->superview() : nullptr;
    if (!superview) return;
    // No layout pass follows before the animation, so the view slides from its present place until
    // its top edge meets the superview's bottom edge.
    pinOutside(view, superview, LayoutAttribute::Top, LayoutAttribute::Bottom);
    ui::View::animate(kDropDuration, [superview] { superview->layoutIfNeeded(); });
}

void UIViewAnimations::animateToInvisibleLikeDoorOpening(const ViewPtr& view) {
    if (!view) return;
    const ui::Float w = view->bounds().size.width;
    ui::Transform3D door = ui::Transform3D::identity();
    door.m34 = kDoorPerspective;
    // Rotating or translating a transform applies the new step first, as the platform's helpers do.
    door = ui::Transform3D::makeRotation(std::numbers::pi_v<ui::Float> / 2, 0, 1, 0).concat(door);
    // A view 200 wide is shifted by 100 in x and -100 in z before the quarter turn, which makes it
    // swing about a side edge and not about its middle.
    door = ui::Transform3D::makeTranslation(w * 0.5f, 0, -w * 0.5f).concat(door);
    ui::View::animate(
        kDoorDuration, 0, 0,
        [view, door] {
            // The folded transform stays on the layer afterwards. animateToVisibleLikeDoorClosing
            // sets it back to identity; animateToVisibleWithDuration restores the alpha only.
            view->layer()->setTransform(door);
            view->setAlpha(0);
        },
        nullptr);
}

void UIViewAnimations::animateToVisibleLikeDoorClosing(const ViewPtr& view) {
    if (!view) return;
    // Bounds, unlike the frame, do not change with the layer's transform, so the width is right
    // even for a view that is still folded.
    const ui::Float w = view->bounds().size.width;
    ui::Transform3D door = ui::Transform3D::identity();
    door.m14 = kDoorPerspective;
    // Minus 90 degrees about the reversed axis is the same quarter turn as in the opening; the
    // opposite signs in the translation below move the hinge to the other side edge.
    door = ui::Transform3D::makeRotation(-std::numbers::pi_v<ui::Float> / 2, 0, -1, 0).concat(door);
    door = ui::Transform3D::makeTranslation(-w * 0.5f, 0, w * 0.5f).concat(door);
    // Set outside the animation block, so the view is folded at once and unfolds from there. Alpha
    // is not reset here: a view already at alpha 1 unfolds without fading in.
    view->layer()->setTransform(door);
    ui::View::animate(
        kDoorDuration, 0, 0,
        [view] {
            view->layer()->setTransform(ui::Transform3D::identity());
            view->setAlpha(1);
        },
        nullptr);
}

void UIViewAnimations::addOpenTransitionType(const ViewPtr& view) {
    if (view) addTransition(view, ui::kTransitionFade, ui::kTransitionFromTop, kOpenTransitionDuration, "linear");
}

void UIViewAnimations::addCloseTransitionType(const ViewPtr& view) {
    if (view) addTransition(view, ui::kTransitionFade, ui::kTransitionFromBottom, kCloseTransitionDuration, "easeIn");
}

void UIViewAnimations::addPushTransitionWithSubType(const ViewPtr& view, const std::string& subtype) {
    if (view) addTransition(view, ui::kTransitionPush, subtype.c_str(), kPushTransitionDuration, "easeInEaseOut");
}

// The subtype names the side the new content comes from, so this push enters at the right and
// moves left; the three methods below follow the same pattern.
void UIViewAnimations::addPushTransitionToRight(const ViewPtr& view) {
    addPushTransitionWithSubType(view, ui::kTransitionFromRight);
}
void UIViewAnimations::addPushTransitionToLeft(const ViewPtr& view) {
    addPushTransitionWithSubType(view, ui::kTransitionFromLeft);
}
void UIViewAnimations::addPushTransitionToBottom(const ViewPtr& view) {
    addPushTransitionWithSubType(view, ui::kTransitionFromBottom);
}
void UIViewAnimations::addPushTransitionToTop(const ViewPtr& view) {
    addPushTransitionWithSubType(view, ui::kTransitionFromTop);
}
