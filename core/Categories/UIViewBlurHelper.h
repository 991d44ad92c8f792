// Blur over views: the blur overlay (a live blur view over the whole view, optionally with one view kept sharp on
// top of it), the blur image view (a frosted cover that takes every touch) and the plain blur background. The
// platform extends its view class with these; here they are static functions whose first argument is the view
// the message would have gone to.
//
//     UIViewBlurHelper::applyBlurOnTopExceptView(screen, selectedCard);   // blur all but the card's picture
//     UIViewBlurHelper::dismissBlur(screen);
//     auto cover = UIViewBlurHelper::applyBlurImageView(window);          // dark with a dark skin
//
// Tags: 522522 the overlay's blur view; 533534 the view shown sharp on top of it (the excepted view's picture) or
// the blur image view; 533533 the excepted view while the overlay is shown.
// The overlay's tint comes from the skin ("blurTintColor", or "blurInvertedTintColor" over a background like the
// skin's default one); its radius is half of 8 (small) or 22/35, in full on a tablet with a high-resolution screen.
// The blur image view is a themed image view (ZOVImageView). A themed cell of a themed table, as excepted view,
// is kept sharp over its row of the table.
//
// Threads: main thread only.
#pragma once

#include <memory>

#include "ui/BlurView.h"
#include "ui/VisualEffectView.h"

namespace ui {
class View;
}

class UIViewBlurHelper {
public:
    UIViewBlurHelper() = delete;
    using ViewPtr = std::shared_ptr<ui::View>;

    static constexpr int kBlurViewTag = 522522;
    static constexpr int kVisibleOnTopOfBlurTag = 533534;
    static constexpr int kExceptedViewTag = 533533;
    static constexpr double kBlurFadeDuration = 0.3;
    static constexpr double kBlurUpdatesStopDelay = 2.0;
    static constexpr double kBlurImageViewFadeDuration = 0.2;
    static constexpr int kBlurIterations = 4;

    // The overlay: see the header comment. A second overlay replaces the first.
    static void applyBlurOnTop(const ViewPtr& view, bool smallScaleRadius, const ViewPtr& exceptedView);
    static void applyBlurOnTop(const ViewPtr& view) { applyBlurOnTop(view, false, nullptr); }
    static void applyBlurOnTopExceptView(const ViewPtr& view, const ViewPtr& except) {
        applyBlurOnTop(view, false, except);
    }
    static void applyBlurOnTopWithSmallScaleRadius(const ViewPtr& view, bool small) {
        applyBlurOnTop(view, small, nullptr);
    }
    // Puts the picture of the excepted view on the blur view, over the excepted view's place.
    static void importImageForExceptedView(const ViewPtr& exceptedView, const ViewPtr& blurView);
    // Fades the overlay out over 0.3 s, then removes it and its sharp picture; the excepted view's tag becomes 0.
    static void dismissBlur(const ViewPtr& view);
    // The descendant with tag 522522 / 533534, or null.
    static std::shared_ptr<ui::BlurView> blurView(const ViewPtr& view);
    static ViewPtr visibleViewOnTopOfBlur(const ViewPtr& view);
    // Switches the live re-rendering of every blur view off.
    static void setBlurViewUpdatesDisabled(const ViewPtr& view);

    // False for a table, collection or image view (or a subclass of one), true otherwise.
    static bool isViewSubClass(const ViewPtr& view);
    // The view that holds the blur image view: the view itself, or for a table, collection or image view its
    // superview when that is of another kind.
    static ViewPtr viewToAddBlurImageView(const ViewPtr& view);
    // Shows the blur image view (fading in over 0.2 s) and answers it; a second call answers the first one.
    static ViewPtr applyBlurImageView(const ViewPtr& view);
    // Removes at once every themed image view under the holder whose first subview is a visual-effect view.
    static void dismissBlurImageView(const ViewPtr& view);
    // Clears the background and adds a visual-effect view of the style (alpha 0.7) behind all other subviews.
    static std::shared_ptr<ui::VisualEffectView> applyBlurEffect(const ViewPtr& view, ui::BlurEffectStyle style);
    // Removes every direct subview that is a visual-effect view.
    static void removeAllBlurEffects(const ViewPtr& view);
};
