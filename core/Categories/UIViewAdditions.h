// View helpers of the screens: hiding and showing groups of views, finding superviews by class or by the
// platform's class name, listing subviews, and small conveniences. The platform extends its view class with
// these; here they are static functions whose first argument is the view the message would have gone to (the
// class-level operations take no view).
//
// Animated forms use the view animations (UIViewAnimations): the group change folds the hidden views away like
// a door opening and unfolds the shown ones like a door closing, 0.77 s later; showing one of a group fades the
// others out and it in. Animated, the hidden state is left alone: the animations work on alpha and transform.
//
// Threads: main thread only.
#pragma once

#include <memory>
#include <vector>

namespace ns {
class Class;
}
namespace ui {
class View;
class Image;
}  // namespace ui

class UIViewAdditions {
public:
    UIViewAdditions() = delete;

    using ViewPtr = std::shared_ptr<ui::View>;
    using ViewList = std::vector<ViewPtr>;

    // Hides every view of `hide` and shows every view of `show`; animated: the first fold away (door opening) and
    // the second unfold (door closing) 0.77 s later, their hidden state left as it is.
    static void hideAllViewsInArray(const ViewList& hide, const ViewList& show, bool animated);
    static void hideAllViewsInArray(const ViewList& hide, const ViewList& show);
    // Shows the receiver and hides the other views of the list; animated (the default): the others fade out and
    // the receiver fades in, their hidden state left as it is.
    static void unhideAndHideAllViewsInArray(const ViewPtr& receiver, const ViewList& views, bool animated);
    static void unhideAndHideAllViewsInArray(const ViewPtr& receiver, const ViewList& views);

    // The view or its nearest superview of the class or a subclass; null when none.
    static ViewPtr firstSuperViewOfClass(const ViewPtr& view, const ns::Class& cls);
    // The view or its nearest superview whose class name is exactly "UITransitionView" / "UIDropShadowView" (views
    // of the presentation machinery); null when none.
    static ViewPtr transitionView(const ViewPtr& view);
    static ViewPtr dropShadowView(const ViewPtr& view);
    // A new list: the transitionView, when there is one and the system version is 8.0 or later; else empty.
    static ViewList modalSuperViewsToChangeFrameToArray(const ViewPtr& view);

    // All descendants: the direct subviews in order, then, for each of them in order, its own descendants (by the
    // same rule).
    static ViewList getAllSubviews(const ViewPtr& view);
    // Those of getAllSubviews of the class or a subclass, in that order.
    static ViewList getAllSubviewsOfClass(const ViewPtr& view, const ns::Class& cls);
    // The direct subviews; for a collection cell also the direct subviews of each of them (its content).
    static ViewList getSubsViewOfView(const ViewPtr& view);
    // Those of getSubsViewOfView of the class or a subclass.
    static ViewList getAllSubviewsOfViewOfClass(const ViewPtr& view, const ns::Class& cls);
    // The direct subview whose bottom (frame origin y + bounds height) is largest and above 0, the first of equal
    // ones; hidden subviews count only with `includeHidden`. Null when none.
    static ViewPtr lowestSubViewWithHiddenView(const ViewPtr& view, bool includeHidden);

    // Moves the view's frame up by the distance (points).
    static void moveUp(const ViewPtr& view, double distance);
    // A picture of the view: its tree drawn (after a layout pass) into an image of its bounds size, not opaque, at
    // the main screen's scale. Null for a null view or an empty size.
    static std::shared_ptr<ui::Image> imageFromView(const ViewPtr& view);
    // Writes the description of the view and of each superview, innermost first, through the string log helper.
    static void logThisViewAndAllSuperviews(const ViewPtr& view);
};
