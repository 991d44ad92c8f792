/*
 * Walks the view tree: up the superview links to find an ancestor, down the subviews to list
 * descendants or pick the lowest one. The lists by class run a plain list through one shared
 * filter and so keep its order. The methods that show and hide groups either set the hidden flag
 * at once or start animations from UIViewAnimations. No state is kept here between calls.
 */
#include "Categories/UIViewAdditions.h"

#include "Categories/NSStringAdditions.h"
#include "Categories/UIViewAnimations.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ns/Dispatch.h"
#include "ui/CollectionViewCell.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"
#include "ui/View.h"

namespace {

// The unfolding side of an animated group change starts this long after the folding side.
constexpr double kDoorClosingDelay = 0.77;

// The search starts at the view itself and ends after the root, whose superview is null; a null
// view gives null at once.
UIViewAdditions::ViewPtr selfOrSuperviewNamed(const UIViewAdditions::ViewPtr& view, const char* name) {
    for (auto v = view; v; v = v->superview())
        if (v->objectClass().name() == name) return v;
    return nullptr;
}

// The order is not breadth-first. With subviews A and B, where A holds A1, A1 holds X and B holds
// B1, the result is A, B, A1, X, B1. A view still comes before its own descendants.
void appendDescendants(const ui::View& view, UIViewAdditions::ViewList& out) {
    const auto& subviews = view.subviews();
    out.insert(out.end(), subviews.begin(), subviews.end());
    for (const auto& sub : subviews) appendDescendants(*sub, out);
}

UIViewAdditions::ViewList ofClass(const UIViewAdditions::ViewList& views, const ns::Class& cls) {
    UIViewAdditions::ViewList out;
    for (const auto& v : views)
        if (v && v->isKindOfClass(cls)) out.push_back(v);
    return out;
}

}  // namespace

void UIViewAdditions::hideAllViewsInArray(const ViewList& hide, const ViewList& show, bool animated) {
    for (const auto& v : hide) {
        if (!v) continue;
        if (animated)
            UIViewAnimations::animateToInvisibleLikeDoorOpening(v);
        else
            v->setHidden(true);
    }
    for (const auto& v : show) {
        if (!v) continue;
        if (animated) {
            // The waiting block holds the view weakly, so a view released during the delay is
            // skipped instead of being kept alive for its animation.
            std::weak_ptr<ui::View> weak = v;
            ns::dispatchAfter(kDoorClosingDelay, ns::mainQueue(), [weak] {
                if (auto view = weak.lock()) UIViewAnimations::animateToVisibleLikeDoorClosing(view);
            });
        } else
            v->setHidden(false);
    }
}

// The short form does not animate, unlike the short form of unhideAndHideAllViewsInArray.
void UIViewAdditions::hideAllViewsInArray(const ViewList& hide, const ViewList& show) {
    hideAllViewsInArray(hide, show, false);
}

void UIViewAdditions::unhideAndHideAllViewsInArray(const ViewPtr& receiver, const ViewList& views, bool animated) {
    for (const auto& v : views) {
        // The receiver may itself be in the list; skipping it keeps it from being hidden or faded
        // out just before it is shown.
        if (!v || v == receiver) continue;
        if (animated)
            UIViewAnimations::animateToInvisible(v);
        else
            v->setHidden(true);
    }
    // With a null receiver the whole list has still been hidden, and nothing is shown in its
    // place.
    if (!receiver) return;
    if (animated)
        UIViewAnimations::animateToVisible(receiver);
    else
        receiver->setHidden(false);
}

void UIViewAdditions::unhideAndHideAllViewsInArray(const ViewPtr& receiver, const ViewList& views) {
    unhideAndHideAllViewsInArray(receiver, views, true);
}

UIViewAdditions::ViewPtr UIViewAdditions::firstSuperViewOfClass(const ViewPtr& view, const ns::Class& cls) {
    for (auto v = view; v; v = v->superview())
        if (v->isKindOfClass(cls)) return v;
    return nullptr;
}

UIViewAdditions::ViewPtr UIViewAdditions::transitionView(const ViewPtr& view) {
    return selfOrSuperviewNamed(view, "UITransitionView");
}

UIViewAdditions::ViewPtr UIViewAdditions::dropShadowView(const ViewPtr& view) {
    return selfOrSuperviewNamed(view, "UIDropShadowView");
}

UIViewAdditions::ViewList UIViewAdditions::modalSuperViewsToChangeFrameToArray(const ViewPtr& view) {
    ViewList list;
    if (GlobalMethods::iOSEqualOrGreater("8.0"))
        if (auto t = transitionView(view)) list.push_back(t);
    return list;
}

UIViewAdditions::ViewList UIViewAdditions::getAllSubviews(const ViewPtr& view) {
    ViewList out;
    if (view) appendDescendants(*view, out);
    return out;
}

UIViewAdditions::ViewList UIViewAdditions::getAllSubviewsOfClass(const ViewPtr& view, const ns::Class& cls) {
    return ofClass(getAllSubviews(view), cls);
}

UIViewAdditions::ViewList UIViewAdditions::getSubsViewOfView(const ViewPtr& view) {
    if (!view) return {};
    ViewList out = view->subviews();
    // The loop reads the view's own subviews and not the growing list: inserting into a vector
    // while iterating over it would invalidate the iterators. It also keeps the search to one
    // extra level.
    if (view->isKindOfClass(ui::CollectionViewCell::staticClass()))
        for (const auto& sub : view->subviews()) out.insert(out.end(), sub->subviews().begin(), sub->subviews().end());
    return out;
}

UIViewAdditions::ViewList UIViewAdditions::getAllSubviewsOfViewOfClass(const ViewPtr& view, const ns::Class& cls) {
    return ofClass(getSubsViewOfView(view), cls);
}

UIViewAdditions::ViewPtr UIViewAdditions::lowestSubViewWithHiddenView(const ViewPtr& view, bool includeHidden) {
    if (!view) return nullptr;
    ViewPtr lowest;
    double lowestBottom = 0;
    for (const auto& sub : view->subviews()) {
        if (sub->isHidden() && !includeHidden) continue;
        const double bottom = sub->frame().origin.y + sub->bounds().size.height;
        // Starting at 0 with a strict comparison leaves out views that end at y 0 or higher up: y
        // -30 with height 20 gives -10 and is passed over. Of two views with bottoms 40 and 55,
        // the second wins.
        if (bottom > lowestBottom) {
            lowestBottom = bottom;
            lowest = sub;
        }
    }
    return lowest;
}

void UIViewAdditions::moveUp(const ViewPtr& view, double distance) {
    if (!view) return;
    ui::Rect frame = view->frame();
    // y grows downwards, so y 100 with a distance of 30 becomes 70; a negative distance moves the
    // view down.
    frame.origin.y -= distance;
    view->setFrame(frame);
}

std::shared_ptr<ui::Image> UIViewAdditions::imageFromView(const ViewPtr& view) {
    if (!view) return nullptr;
    return ui::snapshotOfView(*view, ui::Screen::mainScreen()->scale());
}

void UIViewAdditions::logThisViewAndAllSuperviews(const ViewPtr& view) {
    for (auto v = view; v; v = v->superview()) NSStringAdditions::log(v->description());
}
