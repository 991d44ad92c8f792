/*
 * Presents a screen inside a sized, optionally dimmed container and animates it in and out with
 * pictures of the two screens. presentVC makes the object the transitioning delegate; it then
 * supplies the presentation controller and serves as its own animator. containerLayout turns the
 * size style into insets and a size, which ZOVPresentationController converts into constraints for
 * its container view. The two animationController methods set m_isPresenting before
 * animateTransition reads it to choose which screen moves and in which direction.
 */
#include "PresentAnimationObject.h"

#include <algorithm>

#include "Categories/UIViewConstraints.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ZOVClasses/ZOVPanelEdge.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ui/Device.h"
#include "ui/ImageView.h"
#include "ui/View.h"
#include "ui/ViewController.h"

namespace {

// The skin colour of the dimmed area around a presented screen, in colour category 2.
constexpr const char* kDimColorName = "windowEmptySpaceButtonColor";
constexpr std::int64_t kDimColorCategory = 2;

// Numbers at or above kNotSet mean that no value was given, so zero and negative lengths count as
// set.
bool isSet(double v) { return v < PresentAnimationObject::kNotSet; }

ui::ColorPtr dimColor() { return UIColorSkin::colorThemeName(kDimColorName, kDimColorCategory); }

}  // namespace

// ---- ZOVPresentationController ----

ZOVPresentationController::ZOVPresentationController(const std::shared_ptr<ui::ViewController>& presented,
                                                     const std::shared_ptr<ui::ViewController>& presenting)
    : ui::PresentationController(presented, presenting) {}

// Describes the container's placement as dictionaries for UIViewConstraints, one call per
// dictionary. Nothing set gives an empty list. Numbers are narrowed to float precision on the way.
std::vector<ns::Value> ZOVPresentationController::containerConstraintDictionaries() const {
    ns::Dictionary d;
    const auto put = [&](const char* key, double value) {
        d[ns::Value(key)] = ns::Value(static_cast<double>(static_cast<float>(value)));
    };
    const ui::EdgeInsets in = m_containerInsets;
    if (isSet(in.top)) put("top", in.top);
    if (isSet(in.bottom)) put("bottom", in.bottom);
    if (isSet(in.left)) put("leading", in.left);
    if (isSet(in.right)) put("trailing", in.right);
    const auto has = [&](const char* key) { return d.count(ns::Value(key)) > 0; };
    const auto drop = [&](const char* key) { d.erase(ns::Value(key)); };
    if (isSet(m_containerSize.width)) {
        put("width", m_containerSize.width);
        // A width together with both side insets would fix the horizontal layout twice, so the
        // width wins: insets of 10 and 10 with width 400 leave only the width. Height treats top
        // and bottom likewise.
        if (has("leading") && has("trailing")) {
            drop("leading");
            drop("trailing");
        } else {
            put("centervertical", 0);
        }
    }
    if (isSet(m_containerSize.height)) {
        put("height", m_containerSize.height);
        if (has("top") && has("bottom")) {
            drop("top");
            drop("bottom");
        } else {
            put("centerhorizontal", 0);
        }
    }
    const auto limits = [&](const char* key, double size, double max, double min) {
        if (!isSet(max) && !isSet(min)) return;
        // Once a limit exists, the plain size is rewritten with priority 999, just under Auto
        // Layout's required 1000, so the limit can win. Width 700 with a maximum of 500 becomes a
        // 700 that may give way plus a "widthMAX" entry whose relation -1 means at most; relation
        // 1 means at least.
        if (isSet(size)) {
            d[ns::Value(key)] = ns::Value(
                ns::Dictionary{{ns::Value("priority"), ns::Value(999.0)},
                               {ns::Value("constant"), ns::Value(static_cast<double>(static_cast<float>(size)))}});
        }
        if (isSet(max)) {
            d[ns::Value(std::string(key) + "MAX")] = ns::Value(
                ns::Dictionary{{ns::Value("relation"), ns::Value(-1.0)},
                               {ns::Value("constant"), ns::Value(static_cast<double>(static_cast<float>(max)))}});
        }
        if (isSet(min)) {
            d[ns::Value(std::string(key) + "MIN")] = ns::Value(
                ns::Dictionary{{ns::Value("relation"), ns::Value(1.0)},
                               {ns::Value("constant"), ns::Value(static_cast<double>(static_cast<float>(min)))}});
        }
    };
    // Has to follow the blocks above, because it replaces the plain width and height entries they
    // put in.
    limits("width", m_containerSize.width, m_containerMaxSize.width, m_containerMinSize.width);
    limits("height", m_containerSize.height, m_containerMaxSize.height, m_containerMinSize.height);
    std::vector<ns::Value> out;
    if (d.empty()) return out;
    // A dictionary holds a key once, so the size and its limits cannot share one. Each limit moves
    // to a dictionary of its own under the base name, "widthMAX" becoming "width" by losing its
    // last three characters, and the remaining entries go out together at the end.
    for (const char* key : {"heightMAX", "heightMIN", "widthMAX", "widthMIN"}) {
        auto it = d.find(ns::Value(key));
        if (it == d.end()) continue;
        const std::string base = std::string(key).substr(0, std::string(key).size() - 3);
        out.push_back(ns::Value(ns::Dictionary{{ns::Value(base), it->second}}));
        d.erase(it);
    }
    if (!d.empty()) out.push_back(ns::Value(d));
    return out;
}

void ZOVPresentationController::checkAndAddContainerView() {
    auto container = containerView();
    // Builds the container view once; repeated calls do nothing. It stays transparent so that the
    // dim colour on the outer container shows around the presented screen.
    if (m_presentedContainerView || !container) return;
    m_presentedContainerView = ui::View::create(container->frame());
    m_presentedContainerView->setBackgroundColor(ui::Color::clearColor());
    container->addSubview(m_presentedContainerView);
    const auto dictionaries = containerConstraintDictionaries();
    // The loop below would add no constraints for an empty list, so this case makes one call with
    // a null value instead.
    if (dictionaries.empty()) {
        UIViewConstraints::addConstraints(container, ns::Value(), m_presentedContainerView);
    } else {
        for (const auto& d : dictionaries) UIViewConstraints::addConstraints(container, d, m_presentedContainerView);
    }
    // Resolves the constraints now, because presentationTransitionWillBegin reads the container
    // view's frame right after this call and animateTransition uses it as the resting frame.
    container->layoutIfNeeded();
}

void ZOVPresentationController::presentationTransitionWillBegin() {
    auto container = containerView();
    if (!container) return;
    if (m_useDim) container->setBackgroundColor(dimColor());
    // With a container present, this call leaves m_presentedContainerView set, which the lines
    // below rely on without checking.
    checkAndAddContainerView();
    if (auto view = presentedView()) {
        view->setFrame(ui::Rect(ui::Point(), m_presentedContainerView->frame().size));
        UIViewConstraints::addSubview(m_presentedContainerView, view, ns::Value());
        // Over a dimmed screen the presented screen stands out with the edge every panel has (drawn only while
        // the screen itself is shown, not over the moving picture of it).
        if (m_useDim && !ZOVPanelEdge::edgeOf(view)) ZOVPanelEdge::attach(view);
        m_presentedContainerView->layoutIfNeeded();
    }
}

void ZOVPresentationController::presentationTransitionDidEnd(bool completed) {
    auto view = presentedView();
    if (!completed || !view || !m_presentedContainerView) return;
    // Puts the presented view back if it was moved to another parent during the transition. An
    // unfinished transition is left alone by the return above.
    if (view->superview() != m_presentedContainerView) {
        UIViewConstraints::addSubview(m_presentedContainerView, view, ns::Value());
    }
}

ui::Rect ZOVPresentationController::frameOfPresentedViewInContainerView() const {
    if (m_presentedContainerView) return m_presentedContainerView->frame();
    return ui::PresentationController::frameOfPresentedViewInContainerView();
}

// ---- PresentAnimationObject ----

void PresentAnimationObject::presentVC(const std::shared_ptr<ui::ViewController>& vc,
                                       const std::shared_ptr<ui::ViewController>& fromVC, bool,
                                       std::function<void()> completion) {
    // In these cases the method returns without running the completion, so a caller cannot count
    // on it for a screen that is already presented.
    if (!vc || !fromVC || fromVC->presentedViewController() == vc) return;
    // shared_from_this needs this object to be held by a shared_ptr. The delegate and the custom
    // style are set before presenting, as they decide who supplies the presentation controller.
    vc->setTransitioningDelegate(std::static_pointer_cast<PresentAnimationObject>(shared_from_this()));
    vc->setModalPresentationStyle(ui::ModalPresentationStyle::Custom);
    vc->setModalPresentationCapturesStatusBarAppearance(true);
    vc->setNeedsStatusBarAppearanceUpdate();
    fromVC->presentViewController(vc, true, std::move(completion));
}

void PresentAnimationObject::containerLayout(const ui::EdgeInsets& s, bool isPhone, ui::EdgeInsets& insets,
                                             ui::Size& size) const {
    const std::uint64_t style = m_styleSize;
    size = m_size;
    // On a phone, styles other than 0 and 6 all become a margin of 4 inside the safe area: a safe
    // top of 47 gives 51. The fixed sizes below are therefore not reached there, and size stays
    // m_size.
    if (isPhone && style != 0 && style != 6) {
        insets = {s.top + 4, s.left + 4, s.bottom + 4, s.right + 4};
        return;
    }
    switch (style) {
        case 0:
            insets = s;
            return;
        case 1:
            // At least 22 on each side: a safe top of 47 stays 47, a safe left of 0 becomes 22.
            insets = {std::max<ui::Float>(s.top, 22), std::max<ui::Float>(s.left, 22),
                      std::max<ui::Float>(s.bottom, 22), std::max<ui::Float>(s.right, 22)};
            return;
        case 2:
        case 3:
        case 4:
        case 5: {
            // Indexed by style - 2, so the table must keep the order of the cases: style 3 gives
            // 400 by 400. These sizes replace m_size.
            static constexpr ui::Size kSizes[] = {{700, 700}, {400, 400}, {600, 600}, {700, 600}};
            insets = m_insets;
            size = kSizes[style - 2];
            return;
        }
        case 6: {
            // A given inset counts only where it exceeds the safe area: 10 against a safe 34 gives
            // 34, and so does an inset that is not set.
            const auto pick = [](double given, double safe) { return isSet(given) ? std::max(given, safe) : safe; };
            insets = {pick(m_insets.top, s.top), pick(m_insets.left, s.left), pick(m_insets.bottom, s.bottom),
                      pick(m_insets.right, s.right)};
            return;
        }
        default:
            insets = m_insets;
            return;
    }
}

// Gives the frame where the moving picture starts when presenting and ends when dismissing. For f
// at (100, 100) sized 400 by 300 and a source spanning y 20 to 60, kFromBottomOfSource gives y 60
// and kFromTopOfSource gives 20 - 300 = -280. Styles without a case, kFade among them, keep f, so
// nothing moves.
ui::Rect PresentAnimationObject::offsetFrame(const ui::Rect& f, const ui::Rect& src) const {
    switch (m_transitionStyle) {
        case kFromBottomOfSource:
            return ui::Rect(f.minX(), src.maxY(), f.width(), f.height());
        case kFromTopOfSource:
            return ui::Rect(f.minX(), src.minY() - f.height(), f.width(), f.height());
        case kFromLeftOfSource:
            return ui::Rect(src.minX() - f.width(), f.minY(), f.width(), f.height());
        case kFromRightOfSource:
            return ui::Rect(src.maxX(), f.minY(), f.width(), f.height());
        case kGrowFromSourceCentre:
            return ui::Rect(src.midX(), src.midY(), 0, 0);
        default:
            return f;
    }
}

std::shared_ptr<ui::PresentationController> PresentAnimationObject::presentationControllerForPresentedViewController(
    const std::shared_ptr<ui::ViewController>& presented, const std::shared_ptr<ui::ViewController>& presenting,
    const std::shared_ptr<ui::ViewController>&) {
    auto pc = std::make_shared<ZOVPresentationController>(presented, presenting);
    ui::EdgeInsets insets;
    ui::Size size;
    // The safe area and device type are read at this moment, and the resulting layout is handed to
    // the controller once, before its container view is built.
    containerLayout(GlobalMethods::windowSafeAreaInsets(),
                    ui::Device::currentDevice()->userInterfaceIdiom() == ui::UserInterfaceIdiom::Phone, insets, size);
    pc->setUseDimContainerBackground(m_useDim);
    pc->setContainerSize(size);
    pc->setContainerInsets(insets);
    pc->setContainerMaxSize(m_maxSize);
    pc->setContainerMinSize(m_minSize);
    return pc;
}

std::shared_ptr<ui::ViewControllerAnimatedTransitioning>
PresentAnimationObject::animationControllerForPresentedController(const std::shared_ptr<ui::ViewController>& presented,
                                                                  const std::shared_ptr<ui::ViewController>&,
                                                                  const std::shared_ptr<ui::ViewController>&) {
    m_originFrame = presented && presented->isViewLoaded() ? presented->viewIfLoaded()->frame() : ui::Rect();
    // animateTransition has no other sign of its direction, so this flag must be set here and
    // cleared in the dismissal counterpart.
    m_isPresenting = true;
    return std::static_pointer_cast<PresentAnimationObject>(shared_from_this());
}

std::shared_ptr<ui::ViewControllerAnimatedTransitioning>
PresentAnimationObject::animationControllerForDismissedController(
    const std::shared_ptr<ui::ViewController>& dismissed) {
    m_originFrame = dismissed && dismissed->isViewLoaded() ? dismissed->viewIfLoaded()->frame() : ui::Rect();
    m_isPresenting = false;
    return std::static_pointer_cast<PresentAnimationObject>(shared_from_this());
}

double PresentAnimationObject::transitionDuration(ui::TransitionContext*) { return m_duration; }

void PresentAnimationObject::animateTransition(ui::TransitionContext& context) {
    auto from = context.viewControllerForKey(ui::TransitionContextKey::From);
    auto to = context.viewControllerForKey(ui::TransitionContextKey::To);
    auto container = context.containerView();
    // Without both screens and a container there is nothing to animate, but the transition still
    // has to be completed or it would stay open.
    if (!from || !to || !container) {
        context.completeTransition(!context.transitionWasCancelled());
        return;
    }
    const bool presenting = m_isPresenting;
    auto moving = presenting ? to : from;
    auto pc = std::dynamic_pointer_cast<ZOVPresentationController>(moving->presentationController());
    bool dim = false;
    ui::Rect f = context.finalFrameForViewController(moving.get());
    auto fromView = from->view();
    auto toView = to->view();
    // The presented view sits inside the controller's container view, so that view's frame is the
    // resting place of the picture. Without one, the target view is added to the container here
    // when presenting, which the coordinate conversion below depends on.
    if (pc && pc->presentedContainerView()) {
        dim = pc->useDimContainerBackground();
        f = pc->presentedContainerView()->frame();
    } else if (presenting && !toView->isDescendantOfView(container.get())) {
        toView->setFrame(f);
        container->addSubview(toView);
    }
    const auto snapshot = [&](const ui::ViewPtr& v) {
        auto image = ui::View::create<ui::ImageView>(v->convertRectToView(v->bounds(), container.get()));
        image->setImage(ui::snapshotOfView(*v));
        return image;
    };
    // Both pictures are taken before the real views are hidden, and they are placed in the
    // container's coordinates.
    auto fromSnap = snapshot(fromView);
    auto toSnap = snapshot(toView);
    // The dim colour on the container lies behind its subviews and would be covered by the lower
    // picture. A separate dim view between the two pictures keeps it visible.
    ui::ViewPtr dimView;
    if (dim) {
        dimView = ui::View::create(container->frame());
        dimView->setBackgroundColor(dimColor());
    }
    fromView->setHidden(true);
    toView->setHidden(true);
    const auto& bottom = presenting ? fromSnap : toSnap;
    const auto& top = presenting ? toSnap : fromSnap;
    container->addSubview(bottom);
    if (dimView) container->addSubview(dimView);
    container->addSubview(top);

    // Without a source view the resting frame is its own source, so kFromBottomOfSource starts
    // exactly one height below it.
    ui::Rect source = f;
    if (m_sourceView) source = m_sourceView->convertRectToView(m_sourceView->bounds(), container.get());
    const ui::Rect o = offsetFrame(f, source);
    const bool fade = m_transitionStyle == kFade;
    if (presenting) {
        top->setFrame(o);
        if (fade) top->setAlpha(0);
    } else {
        top->setFrame(f);
    }
    // The completion handler outlives this call, so it holds the views by shared pointer and the
    // context by plain pointer; the context must stay alive until the animation ends.
    ui::TransitionContext* ctx = &context;
    ui::View::animate(
        m_duration,
        [&] {
            if (presenting) {
                top->setFrame(f);
                if (fade) top->setAlpha(1);
            } else {
                top->setFrame(o);
                if (fade) top->setAlpha(0);
            }
        },
        [ctx, fromView, toView, fromSnap, toSnap, dimView](bool) {
            // The real views return before their pictures are removed, and completeTransition
            // comes last, when the view tree is restored. A cancelled transition reports false.
            fromView->setHidden(false);
            toView->setHidden(false);
            fromSnap->removeFromSuperview();
            toSnap->removeFromSuperview();
            if (dimView) dimView->removeFromSuperview();
            ctx->completeTransition(!ctx->transitionWasCancelled());
        });
}

const ns::Class& PresentAnimationObject::staticClass() {
    // Created on first use and shared afterwards; the factory makes objects through make_shared,
    // which shared_from_this above requires.
    static const ns::Class cls("PresentAnimationObject", &ns::Class::rootClass(),
                               [] { return std::make_shared<PresentAnimationObject>(); });
    return cls;
}
const ns::Class& PresentAnimationObject::objectClass() const { return staticClass(); }
