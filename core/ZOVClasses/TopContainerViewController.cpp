/*
 * Shows a screen in a panel over a dimmed background, places the panel by a size style, and
 * slides, drops or fades it in by a presentation style. The presentVC variants lead to one full
 * form, which builds the container, settles its sizing, registers delegates and asks the
 * presenting screen to show it. The first appearance adds the child, turns the sizing into
 * constraints and prepares the arrow; each later viewDidAppear runs the opening move, and
 * dismissWithReturnedObject runs the reverse before the real dismissal. These steps share the
 * table m_constraints, whose entries are switched on and off by name, and the delegate list, which
 * can veto closing and hears of each stage.
 */
#include "ZOVClasses/TopContainerViewController.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Categories/UIViewConstraints.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/MultiDelegateMethods.h"
#include "GeneralClasses/SendEmailMethods.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVPanelEdge.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Dispatch.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageRenderer.h"
#include "ui/ImageView.h"
#include "ui/Layer.h"
#include "ui/LayoutConstraint.h"
#include "ui/Screen.h"
#include "ui/Storyboard.h"
#include "ui/Window.h"

namespace {

using C = TopContainerViewController::Constraint;
using ui::LayoutAttribute;
using ui::LayoutRelation;

// Floor for the insets of size style 1 on a device that is not a phone: a safe-area inset of 20
// becomes 22, one of 24 stays 24.
constexpr ui::Float kTabletMinimumInset = 22;
// Added to each side of the safe area on a phone, so a safe top of 44 puts the panel 48 points
// down.
constexpr ui::Float kPhoneExtraInset = 4;
// The arrow is a square of this side, centred on the panel's top edge and later turned by 45
// degrees. Unturned it reaches 10 points above that edge; turned, its tip reaches about 14 points
// (half the diagonal of 28.3).
constexpr ui::Float kIndicatorSide = 20;
// Share of the root's height that a panel below the status bar opens to: 480 points of an 800
// point root.
constexpr ui::Float kBackViewHeightRatio = 0.6;
// One step under the required priority of 1000. A constraint at 999 is still followed as closely
// as possible, yet gives way to a required one instead of conflicting with it.
constexpr ui::LayoutPriority kBelowRequired = 999;
constexpr double kNestedAppearDuration = 0.3;
constexpr double kNestedDisappearDuration = 0.25;
// The colour of the copy of the button a panel drops down from.
constexpr const char* kSenderColorName = "dropDownSenderColor";

// Adds the same amount to all four insets; the phone layouts use it to stand slightly inside the
// safe area.
ui::EdgeInsets grown(const ui::EdgeInsets& s, ui::Float by) {
    return ui::EdgeInsets{s.top + by, s.left + by, s.bottom + by, s.right + by};
}

// Builds the relation a = b * multiplier + constant and leaves it inactive, so loadView can fill
// the table with alternatives that would contradict one another if they were in force together.
std::shared_ptr<ui::LayoutConstraint> make(const ui::ViewPtr& a, LayoutAttribute aa, LayoutRelation relation,
                                           const ui::ViewPtr& b, LayoutAttribute ba, ui::Float multiplier = 1,
                                           ui::Float constant = 0) {
    return ui::LayoutConstraint::constraintWithItem(a, aa, relation, b, ba, multiplier, constant);
}

// Accepts null, so callers may pass a table entry straight in without checking that it was made.
void setActive(const std::shared_ptr<ui::LayoutConstraint>& c, bool active) {
    if (c) c->setActive(active);
}

// A missing constraint counts as inactive, which the placement steps read as a free edge or an
// absent limit.
bool isActive(const std::shared_ptr<ui::LayoutConstraint>& c) { return c && c->isActive(); }

// The constant goes in before activation, so a constraint being switched on does not take part in
// layout with the value left from an earlier use.
void activateWithConstant(const std::shared_ptr<ui::LayoutConstraint>& c, ui::Float constant) {
    if (!c) return;
    c->setConstant(constant);
    c->setActive(true);
}

}  // namespace

// ---- Sizing ----

TopContainerViewController::Sizing TopContainerViewController::sizingForSizeStyle(std::uint64_t sizeStyle, bool isPhone,
                                                                                  const ui::EdgeInsets& safeArea,
                                                                                  const Sizing& given, bool hasSender) {
    // Each case fills just the part it decides and leaves the rest at its default.
    // checkAndActivateConstraints later reads the result: a size above zero fixes that dimension,
    // a negative inset frees that edge, and a limit above zero is put in force.
    Sizing r;
    const ui::EdgeInsets phoneInsets = grown(safeArea, kPhoneExtraInset);
    switch (sizeStyle) {
        case 0:
            r.customEdgeInsets = safeArea;
            break;
        case 1:
            // A phone adds its 4 points to the safe area, while other devices take the larger of
            // the safe area and 22. With a safe area of 24 at the top and 0 elsewhere, the second
            // gives 24 at the top and 22 on the other three sides.
            r.customEdgeInsets = isPhone ? phoneInsets
                                         : ui::EdgeInsets{std::max(safeArea.top, kTabletMinimumInset),
                                                          std::max(safeArea.left, kTabletMinimumInset),
                                                          std::max(safeArea.bottom, kTabletMinimumInset),
                                                          std::max(safeArea.right, kTabletMinimumInset)};
            break;
        case 2:
        case 3:
        case 4:
        case 5: {
            // A phone ignores the fixed sizes and fills the screen up to its insets. Elsewhere
            // just the size is set, and the placement code then drops the pinned edges and centres
            // the panel.
            if (isPhone) {
                r.customEdgeInsets = phoneInsets;
                break;
            }
            // Indexed by style minus 2, so the order must follow the case labels: style 2 takes
            // 700 by 700 and style 5 takes 700 by 600. A new fixed style needs both a label and an
            // entry here.
            static const ui::Size sizes[] = {{700, 700}, {400, 400}, {600, 600}, {700, 600}};
            r.customSize = sizes[sizeStyle - 2];
            break;
        }
        case kSizeStyleCustom: {
            r.customSize = given.customSize;
            r.minSize = given.minSize;
            r.maxSize = given.maxSize;
            // A negative inset leaves the edge free; a small one is raised to the safe area.
            auto pick = [](ui::Float g, ui::Float safe) { return (g < 0 || g > safe) ? g : safe; };
            // With a safe inset of 44, a given 10 becomes 44, 60 stays 60 and -1 stays -1, which
            // frees the edge. The top skips this rule when there is a sender, because it is then
            // measured from the sender's lower edge or the status bar and already lies below the
            // safe area's start.
            const ui::EdgeInsets& g = given.customEdgeInsets;
            r.customEdgeInsets =
                ui::EdgeInsets{hasSender ? g.top : pick(g.top, safeArea.top), pick(g.left, safeArea.left),
                               pick(g.bottom, safeArea.bottom), pick(g.right, safeArea.right)};
            break;
        }
        // An unknown style still gets the phone insets on a phone; on other devices the sizing
        // stays at its defaults.
        default:
            if (isPhone) r.customEdgeInsets = phoneInsets;
            break;
    }
    return r;
}

// Takes the window's top safe-area inset as the height. The panel's top offset and the place of
// the sender's copy both use this value, so they must keep reading it from the same source to stay
// aligned.
double TopContainerViewController::statusBarHeight() { return GlobalMethods::windowSafeAreaInsets().top; }

// ---- Creation ----

TopContainerViewController::TopContainerViewController() = default;

// The static local runs the registration once, on the first call, however many containers are
// made. newWithVC calls this before it asks the storyboard for a container, since the scene has to
// be known by then.
void TopContainerViewController::registerStoryboardScene() {
    static const bool registered = [] {
        ui::Storyboard::registerViewController(*storyboardName(), *storyboardIdentifier(),
                                               [] { return ZOVViewController::create<TopContainerViewController>(); });
        return true;
    }();
    (void)registered;
}

// Makes a container ready to present without showing it. The screen is set as the contained one
// before the navigation controller wraps it, so m_contained stays the caller's own screen, the one
// reported to delegates, while the navigation controller becomes the child that is actually
// embedded. The sizing is worked out here once, from the safe area at this moment.
std::shared_ptr<TopContainerViewController> TopContainerViewController::newWithVC(
    const std::shared_ptr<ui::ViewController>& vc, std::uint64_t presentationStyle, std::uint64_t sizeStyle,
    const ui::ViewPtr& sender, bool usingNavBar, ui::Size customSize, ui::EdgeInsets customInsets, ui::Size minSize,
    ui::Size maxSize) {
    registerStoryboardScene();
    auto container = ZOVViewController::newFromStoryboard<TopContainerViewController>();
    // Over full screen keeps the presenting screen visible behind the dimmed background; a plain
    // full screen style would take it away.
    container->setModalPresentationStyle(ui::ModalPresentationStyle::OverFullScreen);
    container->setModalTransitionStyle(ui::ModalTransitionStyle::CrossDissolve);
    container->m_senderView = sender;
    container->m_presentationStyle = presentationStyle;
    container->setContainerZOVViewController(vc);
    if (usingNavBar && vc) container->m_navigation = ZOVNavigationController::createWithRoot(vc);
    container->m_sizing =
        sizingForSizeStyle(sizeStyle, GlobalMethods::isIphoneDevice(), GlobalMethods::windowSafeAreaInsets(),
                           Sizing{customSize, customInsets, minSize, maxSize}, sender != nullptr);
    return container;
}

// The full form to which the other presenting variants lead. Delegates are registered before the
// presentation starts, so the presenting screen hears the first appearance too. With a null fromVC
// the container is still built and returned, but nothing is shown.
std::shared_ptr<TopContainerViewController> TopContainerViewController::presentVC(
    const std::shared_ptr<ui::ViewController>& vc, bool withProgressHud, std::uint64_t sizeStyle,
    std::uint64_t presentationStyle, const std::shared_ptr<ui::ViewController>& fromVC, bool usingNavBar,
    ui::Size customSize, ui::EdgeInsets customInsets, ui::Size minSize, ui::Size maxSize, const ui::ViewPtr& sender) {
    auto container =
        newWithVC(vc, presentationStyle, sizeStyle, sender, usingNavBar, customSize, customInsets, minSize, maxSize);
    container->addDelegate(fromVC);
    // The presenting screen's own container hears of it too (nested containers).
    if (fromVC) {
        // Walks up the parents and stops at the nearest container. That one then receives the new
        // container's appearance calls and fades its own dimmed background out and back in, so two
        // backgrounds do not darken the screen together.
        for (auto p = fromVC->parentViewController(); p; p = p->parentViewController()) {
            if (auto own = std::dynamic_pointer_cast<TopContainerViewController>(p)) {
                container->addDelegate(own);
                break;
            }
        }
    }
    container->m_presentedFrom = fromVC;
    container->presentFromViewController(fromVC, withProgressHud);
    return container;
}

// Passes empty sizes and insets, so the size style alone decides the layout.
std::shared_ptr<TopContainerViewController> TopContainerViewController::presentVC(
    const std::shared_ptr<ui::ViewController>& vc, bool withProgressHud, std::uint64_t sizeStyle,
    const std::shared_ptr<ui::ViewController>& fromVC, bool usingNavBar) {
    return presentVC(vc, withProgressHud, sizeStyle, kPresentationCentered, fromVC, usingNavBar, {}, {}, {}, {},
                     nullptr);
}

// Uses the custom style, so the insets go through the safe-area rule of sizingForSizeStyle. A
// caller who leaves them at zero gets a panel kept within the safe area, and a positive width or
// height then replaces the pair of opposite edges along that axis.
std::shared_ptr<TopContainerViewController> TopContainerViewController::presentVC(
    const std::shared_ptr<ui::ViewController>& vc, const std::shared_ptr<ui::ViewController>& fromVC,
    ui::Size customSize, ui::EdgeInsets customInsets) {
    return presentVC(vc, false, kSizeStyleCustom, kPresentationCentered, fromVC, true, customSize, customInsets, {}, {},
                     nullptr);
}

std::shared_ptr<TopContainerViewController> TopContainerViewController::presentFromBottomVC(
    const std::shared_ptr<ui::ViewController>& vc, std::uint64_t sizeStyle,
    const std::shared_ptr<ui::ViewController>& fromVC) {
    return presentVC(vc, false, sizeStyle, kPresentationFromBottom, fromVC, true, {}, {}, {}, {}, nullptr);
}

// Hangs the panel from underView, which becomes the sender: it gives the top offset and the
// arrow's horizontal place. The top inset is an extra distance below that view and is not raised
// to the safe area. No navigation bar is used, so a tap on the dimmed area closes it without
// m_enableCloseOnTap.
std::shared_ptr<TopContainerViewController> TopContainerViewController::presentVCUnderView(
    const std::shared_ptr<ui::ViewController>& vc, const std::shared_ptr<ui::ViewController>& fromVC,
    const ui::ViewPtr& underView, ui::EdgeInsets customInsets) {
    return presentVC(vc, false, kSizeStyleCustom, kPresentationUnderSender, fromVC, false, {}, customInsets, {}, {},
                     underView);
}

std::shared_ptr<TopContainerViewController> TopContainerViewController::presentVC(
    const std::shared_ptr<ui::ViewController>& vc, std::uint64_t sizeStyle,
    const std::shared_ptr<ui::ViewController>& fromVC) {
    return presentVC(vc, false, sizeStyle, kPresentationCentered, fromVC, true, {}, {}, {}, {}, nullptr);
}

std::shared_ptr<TopContainerViewController> TopContainerViewController::presentVC(
    const std::shared_ptr<ui::ViewController>& vc, bool withProgressHud,
    const std::shared_ptr<ui::ViewController>& fromVC, ui::Size customSize, ui::EdgeInsets customInsets) {
    return presentVC(vc, withProgressHud, kSizeStyleCustom, kPresentationCentered, fromVC, true, customSize,
                     customInsets, {}, {}, nullptr);
}

std::shared_ptr<TopContainerViewController> TopContainerViewController::presentVC(
    const std::shared_ptr<ui::ViewController>& vc, bool withProgressHud,
    const std::shared_ptr<ui::ViewController>& fromVC, bool usingNavBar, ui::Size customSize,
    ui::EdgeInsets customInsets) {
    return presentVC(vc, withProgressHud, kSizeStyleCustom, kPresentationCentered, fromVC, usingNavBar, customSize,
                     customInsets, {}, {}, nullptr);
}

std::shared_ptr<TopContainerViewController> TopContainerViewController::presentVC(
    const std::shared_ptr<ui::ViewController>& vc, bool withProgressHud, std::uint64_t sizeStyle,
    const std::shared_ptr<ui::ViewController>& fromVC, bool usingNavBar, ui::Size customSize,
    ui::EdgeInsets customInsets, ui::Size minSize, ui::Size maxSize, bool fromBottom) {
    return presentVC(vc, withProgressHud, sizeStyle, fromBottom ? kPresentationFromBottom : kPresentationCentered,
                     fromVC, usingNavBar, customSize, customInsets, minSize, maxSize, nullptr);
}

// The short form for a bottom panel: size style 1, a navigation bar and no progress indicator.
std::shared_ptr<TopContainerViewController> TopContainerViewController::presentFromBottomVC(
    const std::shared_ptr<ui::ViewController>& vc, const std::shared_ptr<ui::ViewController>& fromVC) {
    return presentVC(vc, false, 1, kPresentationFromBottom, fromVC, true, {}, {}, {}, {}, nullptr);
}

std::shared_ptr<TopContainerViewController> TopContainerViewController::presentFromBottomVC(
    const std::shared_ptr<ui::ViewController>& vc, bool withProgressHud, std::uint64_t sizeStyle,
    const std::shared_ptr<ui::ViewController>& fromVC, bool usingNavBar) {
    return presentVC(vc, withProgressHud, sizeStyle, kPresentationFromBottom, fromVC, usingNavBar, {}, {}, {}, {},
                     nullptr);
}

std::shared_ptr<TopContainerViewController> TopContainerViewController::presentFromBottomVC(
    const std::shared_ptr<ui::ViewController>& vc, const std::shared_ptr<ui::ViewController>& fromVC,
    ui::Size customSize, ui::EdgeInsets customInsets) {
    return presentVC(vc, false, kSizeStyleCustom, kPresentationFromBottom, fromVC, true, customSize, customInsets, {},
                     {}, nullptr);
}

std::shared_ptr<TopContainerViewController> TopContainerViewController::presentFromBottomVC(
    const std::shared_ptr<ui::ViewController>& vc, bool withProgressHud,
    const std::shared_ptr<ui::ViewController>& fromVC, bool usingNavBar, ui::Size customSize,
    ui::EdgeInsets customInsets) {
    return presentVC(vc, withProgressHud, kSizeStyleCustom, kPresentationFromBottom, fromVC, usingNavBar, customSize,
                     customInsets, {}, {}, nullptr);
}

// The panel rises from the lower end of the presenting screen's view instead of from below the
// window. That start is measured from fromVC during the first appearance, so the presenting view
// should have its final frame by then.
std::shared_ptr<TopContainerViewController> TopContainerViewController::presentVCFromBottomOfViewController(
    const std::shared_ptr<ui::ViewController>& vc, bool withProgressHud, ui::Size customSize,
    ui::EdgeInsets customInsets, const std::shared_ptr<ui::ViewController>& fromVC) {
    return presentVC(vc, withProgressHud, kSizeStyleCustom, kPresentationOverPresentingScreen, fromVC, true, customSize,
                     customInsets, {}, {}, nullptr);
}

std::shared_ptr<TopContainerViewController> TopContainerViewController::presentVCFromBottomOfViewController(
    const std::shared_ptr<ui::ViewController>& vc, bool withProgressHud,
    const std::shared_ptr<ui::ViewController>& fromVC) {
    ui::Size size;
    if (fromVC) {
        // As large as the presenting view, counting the part above it (its frame's origin).
        auto presentingView = fromVC->view();
        // A presenting view 700 high whose frame starts at y 50 gives a height of 750, which lets
        // the panel cover the bar above that view as well. A null fromVC leaves the size empty,
        // and nothing is presented.
        size = ui::Size(presentingView->bounds().size.width,
                        presentingView->bounds().size.height + presentingView->frame().origin.y);
    }
    return presentVCFromBottomOfViewController(vc, withProgressHud, size, {}, fromVC);
}

std::shared_ptr<TopContainerViewController> TopContainerViewController::newWithVC(
    const std::shared_ptr<ui::ViewController>& vc, std::uint64_t presentationStyle, const ui::ViewPtr& sender,
    bool usingNavBar, ui::EdgeInsets customInsets) {
    return newWithVC(vc, presentationStyle, kSizeStyleCustom, sender, usingNavBar, {}, customInsets, {}, {});
}

void TopContainerViewController::postInit() { ZOVViewController::postInit(); }

// Keeps the screen, gives it a way back to this container if it is a ZOVViewController, and makes
// it a delegate whatever its type. It relies on shared_from_this, so the container must already be
// owned by a shared pointer; that rules out a call from the constructor.
void TopContainerViewController::setContainerZOVViewController(const std::shared_ptr<ui::ViewController>& vc) {
    m_contained = vc;
    if (auto screen = std::dynamic_pointer_cast<ZOVViewController>(vc)) {
        screen->setTopContainerViewController(std::static_pointer_cast<TopContainerViewController>(shared_from_this()));
    }
    if (vc) addDelegate(vc);
}

// Made on first use, so delegates can be added right after creation, long before the view loads.
const std::shared_ptr<MultiDelegateMethods>& TopContainerViewController::delegateMethods() {
    if (!m_delegateMethods) m_delegateMethods = MultiDelegateMethods::create();
    return m_delegateMethods;
}

void TopContainerViewController::addDelegate(const std::shared_ptr<ns::Object>& delegate) {
    if (!delegate) return;
    delegateMethods()->addDelegate(delegate);
}

template <class Body>
void TopContainerViewController::forEachDelegate(Body&& body) {
    delegateMethods()->forEachDelegate<TopContainerViewControllerDelegate>(std::forward<Body>(body));
}

// ---- The scene: background, back view, panel and indicator with their named constraints ----

void TopContainerViewController::loadView() {
    // Builds the tree in code: the root holds the background, the back view and the indicator, and
    // the back view holds the panel. The slide moves or resizes the back view, while the panel
    // keeps its own place within it, so the two sets of constraints can change independently.
    auto root = ui::View::create(ui::Screen::mainScreen()->bounds());
    auto background = ui::View::create<ZOVView>();
    UIViewConstraints::addSubview(root, background, ns::Value());
    auto back = ui::View::create<ZOVView>();
    back->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(back);
    auto panel = ui::View::create<ZOVContainerControllerView>();
    panel->setTranslatesAutoresizingMaskIntoConstraints(false);
    back->addSubview(panel);
    // The panel stands out from the dimmed screen with the edge every panel has: shadow, border, rounded corners.
    ZOVPanelEdge::attach(panel);
    auto indicator = ui::View::create<ZOVView>(ui::Rect(0, 0, kIndicatorSide, kIndicatorSide));
    indicator->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(indicator);

    setActive(make(back, LayoutAttribute::Leading, LayoutRelation::Equal, root, LayoutAttribute::Leading), true);
    setActive(make(back, LayoutAttribute::Trailing, LayoutRelation::Equal, root, LayoutAttribute::Trailing), true);
    auto& c = m_constraints;
    // The back view's lower end has three alternatives: the root's bottom, the root's top, or a
    // share of the root's height. The code keeps one of them active at a time. Together with the
    // fixed top, the second folds the back view to zero height, which is the closed state of the
    // dropping styles.
    c[C::BackViewTop] = make(back, LayoutAttribute::Top, LayoutRelation::Equal, root, LayoutAttribute::Top);
    c[C::BackViewBottom] = make(back, LayoutAttribute::Bottom, LayoutRelation::Equal, root, LayoutAttribute::Bottom);
    c[C::BackViewBottomWithTop] =
        make(back, LayoutAttribute::Bottom, LayoutRelation::Equal, root, LayoutAttribute::Top);
    c[C::BackViewHeightRatio] =
        make(back, LayoutAttribute::Height, LayoutRelation::Equal, root, LayoutAttribute::Height, kBackViewHeightRatio);
    c[C::Top] = make(panel, LayoutAttribute::Top, LayoutRelation::Equal, back, LayoutAttribute::Top);
    c[C::Left] = make(panel, LayoutAttribute::Leading, LayoutRelation::Equal, back, LayoutAttribute::Leading);
    // The right and bottom relations name the back view first, so a positive constant is an inset
    // here as well: a constant of 20 puts the panel's trailing edge 20 points before the back
    // view's. With the items swapped the same value would push the panel outside.
    c[C::Right] = make(back, LayoutAttribute::Trailing, LayoutRelation::Equal, panel, LayoutAttribute::Trailing);
    c[C::Bottom] = make(back, LayoutAttribute::Bottom, LayoutRelation::Equal, panel, LayoutAttribute::Bottom);
    c[C::CenterX] = make(panel, LayoutAttribute::CenterX, LayoutRelation::Equal, back, LayoutAttribute::CenterX);
    c[C::CenterY] = make(panel, LayoutAttribute::CenterY, LayoutRelation::Equal, back, LayoutAttribute::CenterY);
    // Sizes and limits relate to no other item, so the constant alone carries the value. They stay
    // inactive until checkAndActivateConstraints finds a size or limit above zero.
    c[C::Width] = make(panel, LayoutAttribute::Width, LayoutRelation::Equal, nullptr, LayoutAttribute::NotAnAttribute);
    c[C::Height] =
        make(panel, LayoutAttribute::Height, LayoutRelation::Equal, nullptr, LayoutAttribute::NotAnAttribute);
    c[C::MinWidth] = make(panel, LayoutAttribute::Width, LayoutRelation::GreaterThanOrEqual, nullptr,
                          LayoutAttribute::NotAnAttribute);
    c[C::MaxWidth] =
        make(panel, LayoutAttribute::Width, LayoutRelation::LessThanOrEqual, nullptr, LayoutAttribute::NotAnAttribute);
    c[C::MinHeight] = make(panel, LayoutAttribute::Height, LayoutRelation::GreaterThanOrEqual, nullptr,
                           LayoutAttribute::NotAnAttribute);
    c[C::MaxHeight] =
        make(panel, LayoutAttribute::Height, LayoutRelation::LessThanOrEqual, nullptr, LayoutAttribute::NotAnAttribute);
    setActive(make(indicator, LayoutAttribute::Width, LayoutRelation::Equal, nullptr, LayoutAttribute::NotAnAttribute,
                   1, kIndicatorSide),
              true);
    setActive(make(indicator, LayoutAttribute::Height, LayoutRelation::Equal, nullptr, LayoutAttribute::NotAnAttribute,
                   1, kIndicatorSide),
              true);
    // The indicator's centre sits on the panel's top edge, at the horizontal place of the sender in the window.
    c[C::IndicatorTrailing] =
        make(indicator, LayoutAttribute::CenterX, LayoutRelation::Equal, root, LayoutAttribute::Left);
    c[C::IndicatorTop] = make(indicator, LayoutAttribute::CenterY, LayoutRelation::Equal, panel, LayoutAttribute::Top);
    // A valid starting layout with the panel filling the back view. The first layout pass needs
    // it, because the top offset is later worked out from the frames it produces.
    for (C name : {C::BackViewTop, C::BackViewBottom, C::Top, C::Left, C::Right, C::Bottom, C::IndicatorTrailing,
                   C::IndicatorTop}) {
        setActive(c[name], true);
    }

    // These members do not own the views; the view tree does. They are set before setView, while
    // the local pointers and the root still keep every view alive.
    m_backgroundView = background;
    m_backView = back;
    m_mainContainerView = panel;
    m_indicatorView = indicator;
    setView(root);
}

// Asking for the view first makes it load, so the accessor also works before the first
// presentation. The result is null once the view has left the tree and nobody else holds it; the
// two accessors below work the same way.
std::shared_ptr<ZOVView> TopContainerViewController::backgroundView() {
    view();
    return m_backgroundView.lock();
}
std::shared_ptr<ZOVView> TopContainerViewController::backView() {
    view();
    return m_backView.lock();
}
std::shared_ptr<ZOVContainerControllerView> TopContainerViewController::mainContainerView() {
    view();
    return m_mainContainerView.lock();
}

// Answers null for a name that is not in the table, for example before the view has loaded.
std::shared_ptr<ui::LayoutConstraint> TopContainerViewController::constraint(Constraint name) const {
    auto it = m_constraints.find(name);
    return it == m_constraints.end() ? nullptr : it->second;
}

void TopContainerViewController::viewDidLoad() {
    ZOVViewController::viewDidLoad();
    // Clipping is part of how the panel is hidden: the dropping styles fold the back view to zero
    // height, and without clipping its panel would still be drawn outside it.
    mainContainerView()->setClipsToBounds(true);
    backView()->setClipsToBounds(true);
    checkAndAddTapGesturesForClosing();
}

void TopContainerViewController::applySkin() {
    ZOVViewController::applySkin();
    UIViewTheme::applyThemeBackgroundColorName(backgroundView(), "windowEmptySpaceButtonColor");
    // The root and the back view only carry the background and the panel (the back view slides it): a colour of
    // their own, such as the default theme gives every view of a screen, would hide the dimmed screen behind them.
    view()->setBackgroundColor(ui::Color::clearColor());
    backView()->setBackgroundColor(ui::Color::clearColor());
    if (GlobalMethods::isIphoneDevice()) UIViewTheme::applyLayerTheme(mainContainerView(), 31);
    ZOVPanelEdge::applySkin(ZOVPanelEdge::edgeOf(mainContainerView()));
}

// ---- Closing by a tap on the dimmed area ----

void TopContainerViewController::checkAndAddTapGesturesForClosing() {
    // A container with a navigation bar closes by a tap only when that was enabled; one without a
    // bar gets the recognizers in any case.
    if (m_navigation && !m_enableCloseOnTap) return;
    auto self = std::static_pointer_cast<TopContainerViewController>(shared_from_this());
    std::weak_ptr<TopContainerViewController> weakSelf = self;
    // The back view lies over the background and covers it wherever it reaches, so each needs a
    // recognizer of its own: a folded or shorter back view leaves the background exposed. The
    // closures hold the container weakly, since the container owns its view, the view its
    // recognizers and the recognizers their closures, which would otherwise form a cycle.
    for (const ui::ViewPtr& target : {ui::ViewPtr(backgroundView()), ui::ViewPtr(backView())}) {
        auto tap = ui::GestureRecognizer::create<ui::TapGestureRecognizer>();
        tap->addTarget(weakSelf, [weakSelf](ui::GestureRecognizer&) {
            if (auto s = weakSelf.lock()) s->didMainViewTapped();
        });
        tap->setDelegate(std::weak_ptr<ui::GestureRecognizerDelegate>(self));
        target->addGestureRecognizer(tap);
        target->setUserInteractionEnabled(true);
    }
}

// Hit-tests the tap against the whole view. A tap on the panel or its content finds a deeper view
// than the one carrying the recognizer and is refused, so controls in the panel do not close it.
// Recognizers other than taps are let through.
bool TopContainerViewController::gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) {
    if (!dynamic_cast<ui::TapGestureRecognizer*>(&recognizer)) return true;
    // Only the dimmed area closes; the delegates are asked only for a tap there.
    auto root = view();
    const ui::Point location = recognizer.locationInView(root.get());
    auto hit = root->hitTest(location, nullptr);
    if (hit && hit != recognizer.view()) return false;
    return shouldCloseOnTap();
}

// Any single delegate can veto: the first refusal ends the search and later delegates are not
// asked. Delegates that do not implement the container's interface are passed over, and with none
// at all the answer is yes.
bool TopContainerViewController::shouldCloseOnTap() {
    bool close = true;
    for (const auto& delegate : delegateMethods()->delegatesArray()) {
        auto d = std::dynamic_pointer_cast<TopContainerViewControllerDelegate>(delegate);
        if (d && !d->topContainerViewControllerShouldClose(*this)) {
            close = false;
            break;
        }
    }
    return close;
}

// A closing tap returns no object, which is how delegates can tell it from a choice made in the
// panel.
void TopContainerViewController::didMainViewTapped() { dismissWithReturnedObject(nullptr); }

// ---- First appearance and the panel's constraints ----

void TopContainerViewController::viewWillAppearForFirstTime() {
    ZOVViewController::viewWillAppearForFirstTime();
    ns::Value dictionary;
    // In the two dropping styles the child's bottom is held at priority 999. The back view starts
    // at zero height there, and a bottom that can yield lets required heights inside the content
    // win while the panel is folded.
    if (m_presentationStyle == kPresentationUnderSender || m_presentationStyle == kPresentationBelowStatusBar) {
        dictionary = ns::Value(ns::Dictionary{
            {ns::Value("top"), ns::Value(0)},
            {ns::Value("bottom"),
             ns::Value(ns::Dictionary{{ns::Value("constant"), ns::Value(0)}, {ns::Value("priority"), ns::Value(999)}})},
            {ns::Value("leading"), ns::Value(0)},
            {ns::Value("trailing"), ns::Value(0)}});
    }
    // The navigation controller, if there is one, is embedded in place of the contained screen,
    // which it already holds as its root.
    auto child = m_navigation ? m_navigation : m_contained;
    if (child) setChildViewController(child, mainContainerView(), dictionary);
    // The order matters: the layout pass gives the views real frames, the placement reads the
    // sender's and the indicator's positions from them, and the indicator is prepared last, on the
    // settled layout.
    view()->layoutIfNeeded();
    checkAndActivateConstraints();
    checkAndEnableIndicator();
}

// Turns the sizing into active constraints in steps that build on one another: pin the edges, let
// fixed sizes replace opposite edges, add limits, soften whatever competes with a limit, then
// centre each axis left without an edge. The back view is moved to its closed place at the end,
// because the sender's offset is measured while it still fills the root.
void TopContainerViewController::checkAndActivateConstraints() {
    auto root = view();
    auto panel = mainContainerView();
    auto back = backView();
    auto sender = senderView();
    const ui::EdgeInsets insets = m_sizing.customEdgeInsets;
    auto& c = m_constraints;

    // 1. The top offset: below the sender, or below the status bar for style 3.
    ui::Float t = 0;
    if (sender) {
        if (m_presentationStyle == kPresentationBelowStatusBar) {
            t = statusBarHeight();
        } else {
            // The sender's lower edge in the back view's coordinates, the space in which the
            // panel's top constraint is expressed.
            t = sender->convertRectToView(sender->bounds(), panel->superview().get()).maxY();
            auto indicator = indicatorView();
            // Leaves room for the arrow when the caller asked for no gap. In the first layout the
            // panel's top is at 0, so the 20 point indicator starts at -10; a sender ending at 64
            // then gives a top offset of 74. A caller with an inset of its own gets exactly that
            // inset.
            if (isIndicatorViewEnabled() && insets.top == 0 && indicator && indicator->frame().minY() < 0) {
                t += -indicator->frame().minY();
            }
        }
    }
    // 2. and 3. The edges; a negative inset leaves the edge free.
    if (insets.top < 0 && !sender) {
        setActive(c[C::Top], false);
    } else {
        activateWithConstant(c[C::Top], t + insets.top);
    }
    const std::pair<C, ui::Float> sides[] = {
        {C::Bottom, insets.bottom}, {C::Left, insets.left}, {C::Right, insets.right}};
    for (const auto& [name, inset] : sides) {
        if (inset < 0) {
            setActive(c[name], false);
        } else {
            activateWithConstant(c[name], inset);
        }
    }
    // 4. and 5. A fixed size wins over a pair of opposite insets.
    if (m_sizing.customSize.width > 0) {
        activateWithConstant(c[C::Width], m_sizing.customSize.width);
        if (isActive(c[C::Left]) && isActive(c[C::Right])) {
            setActive(c[C::Left], false);
            setActive(c[C::Right], false);
        }
    } else {
        setActive(c[C::Width], false);
    }
    // The same rule vertically. A panel of fixed height that should hang from its sender therefore
    // needs a negative bottom inset; otherwise top and bottom are both released and it is centred.
    if (m_sizing.customSize.height > 0) {
        activateWithConstant(c[C::Height], m_sizing.customSize.height);
        if (isActive(c[C::Top]) && isActive(c[C::Bottom])) {
            setActive(c[C::Top], false);
            setActive(c[C::Bottom], false);
        }
    } else {
        setActive(c[C::Height], false);
    }
    // 6. The limits.
    const std::pair<C, ui::Float> limits[] = {{C::MaxWidth, m_sizing.maxSize.width},
                                              {C::MinWidth, m_sizing.minSize.width},
                                              {C::MaxHeight, m_sizing.maxSize.height},
                                              {C::MinHeight, m_sizing.minSize.height}};
    // Zero or less means no limit, so an empty Size switches both of its limits off.
    for (const auto& [name, value] : limits) {
        if (value > 0) {
            activateWithConstant(c[name], value);
        } else {
            setActive(c[name], false);
        }
    }
    // 7. Under an active limit the fixing constraints give way (priority 999), so that the limit wins.
    if (isActive(c[C::MaxWidth]) || isActive(c[C::MinWidth])) {
        if (isActive(c[C::Width])) replaceWithLowPriorityCopy(C::Width, "width", back, panel);
        if (isActive(c[C::Left])) replaceWithLowPriorityCopy(C::Left, "leading", back, panel);
        if (isActive(c[C::Right])) replaceWithLowPriorityCopy(C::Right, "trailing", back, panel);
    }
    if (isActive(c[C::MaxHeight]) || isActive(c[C::MinHeight])) {
        if (isActive(c[C::Height])) replaceWithLowPriorityCopy(C::Height, "height", back, panel);
        if (isActive(c[C::Top])) replaceWithLowPriorityCopy(C::Top, "top", back, panel);
        if (isActive(c[C::Bottom])) replaceWithLowPriorityCopy(C::Bottom, "bottom", back, panel);
    }
    // 8. Centred along an axis with no edge pinned.
    setActive(c[C::CenterX], !isActive(c[C::Left]) && !isActive(c[C::Right]));
    setActive(c[C::CenterY], !isActive(c[C::Top]) && !isActive(c[C::Bottom]));
    // 9. The back view's starting place by presentation style.
    setActive(c[C::BackViewBottom], true);
    setActive(c[C::BackViewBottomWithTop], false);
    setActive(c[C::BackViewHeightRatio], false);
    const ui::Float height = root->bounds().size.height;
    switch (m_presentationStyle) {
        case kPresentationUnderSender:
        case kPresentationBelowStatusBar:
            // Folds the back view to zero height at the root's top, from where the opening unfolds
            // it.
            setActive(c[C::BackViewBottom], false);
            setActive(c[C::BackViewBottomWithTop], true);
            break;
        case kPresentationFromBottom:
            // Equal offsets at top and bottom move the back view without resizing it: on an 800
            // point root it lies from 800 to 1600, just below the screen.
            c[C::BackViewTop]->setConstant(height);
            c[C::BackViewBottom]->setConstant(height);
            break;
        case kPresentationOverPresentingScreen:
            // The opening activates the panel's bottom edge, so vertical centring is released here
            // to avoid a conflict. Without a presenting screen the back view stays where it is and
            // there is no starting offset.
            if (auto presenting = presentedZOVViewController(); presenting && m_contained) {
                setActive(c[C::CenterY], false);
                auto presentingView = presenting->view();
                const ui::Float y = presentingView->convertRectToView(presentingView->bounds(), root.get()).origin.y;
                // For a root 800 high and a presenting view 700 high at y 100, both in its frame
                // and in the root, the top is 100 + 700 - 100 = 700 and the bottom constant is 700
                // - 800 + 100 = 0. The back view then starts as a strip from 700 to 800, as high
                // as the view's frame origin, and grows upwards.
                const ui::Float top = y + presentingView->bounds().size.height - presentingView->frame().origin.y;
                c[C::BackViewTop]->setConstant(top);
                c[C::BackViewBottom]->setConstant(top - height + presentingView->frame().origin.y);
            }
            break;
        default:
            break;
    }
    // 10.
    root->layoutIfNeeded();
}

void TopContainerViewController::replaceWithLowPriorityCopy(Constraint name, const std::string& key,
                                                            const ui::ViewPtr& back, const ui::ViewPtr& panel) {
    // Switches the constraint off and makes another for the same edge or size with the same
    // constant at priority 999. The old one must go first, or it would still hold at full priority
    // and the limit could not win.
    auto old = m_constraints[name];
    const float constant = static_cast<float>(old->constant());
    old->setActive(false);
    const ns::Value dictionary(
        ns::Dictionary{{ns::Value(key), ns::Value(ns::Dictionary{{ns::Value("priority"), ns::Value(999)},
                                                                 {ns::Value("constant"), ns::Value(constant)}})}});
    auto made = UIViewConstraints::addConstraints(back, dictionary, panel);
    auto it = made.find(key);
    // The copy takes over the same name, so later steps and the animation reach the constraint
    // that is in force. If none comes back under the key, the table keeps the old inactive one and
    // the edge counts as free.
    if (it != made.end() && it->second) {
        it->second->setPriority(kBelowRequired);
        m_constraints[name] = it->second;
    }
}

// ---- Indicator ----

bool TopContainerViewController::isIndicatorViewEnabled() const { return senderView() && indicatorView(); }

// Prepares the arrow and the sender's copy, both transparent at first; presentVCAnimated fades
// them in with the panel. Without a sender the indicator is taken out of the view.
void TopContainerViewController::checkAndEnableIndicator() {
    auto indicator = indicatorView();
    if (!isIndicatorViewEnabled()) {
        if (indicator) indicator->removeFromSuperview();
        return;
    }
    // Behind the back view, the panel covers the lower half of the turned square, and just its
    // upper corner shows as an arrow.
    if (auto super = indicator->superview()) super->sendSubviewToBack(indicator.get());
    indicator->setAlpha(0);
    if (m_contained) {
        // The arrow takes the colour of the panel's content: the theme colour it was given, else its colour now.
        auto contentView = m_contained->view();
        ThemeName name;
        if (auto themed = std::dynamic_pointer_cast<ZOVView>(contentView)) {
            // Themed content under a sender gets one fixed colour name; in the other styles the
            // content's own theme name is used. Content that is not a ZOVView has no name to offer
            // and passes on its current colour.
            if (m_presentationStyle == kPresentationUnderSender) {
                name = "pageMenuBackgroundColor";
            } else if (auto engine = themed->getThemeView()) {
                name = engine->backgroundColorThemeName();
            }
        }
        if (name && !name->empty()) {
            UIViewTheme::applyThemeBackgroundColorName(indicator, name);
        } else {
            indicator->setBackgroundColor(contentView->backgroundColor());
        }
    }
    if (m_presentationStyle == kPresentationBelowStatusBar) setActive(constraint(C::IndicatorTop), false);
    // The image is fetched before anything is positioned because the same call chooses the view
    // the arrow points at. That view must be stored before checkPositionOfViewForIndicatorView
    // runs, or the arrow would aim at the sender as a whole.
    const SenderImage source = getSenderImageWithImageView();
    const ui::Point origin = copyOriginInWindow(source);
    m_viewForIndicatorView = source.viewForIndicator;
    checkPositionOfViewForIndicatorView();
    indicator->setTransform(ui::AffineTransform::rotation(std::numbers::pi / 4));
    if (source.image) makeSenderImageView(source, origin);
}

// Gives the zero point when there is no sender.
ui::Point TopContainerViewController::senderOriginInWindow() const {
    auto sender = senderView();
    if (!sender) return ui::Point();
    std::shared_ptr<ui::Window> window;
    if (auto delegate = ui::Application::sharedApplication().delegate()) window = delegate->window();
    return sender->convertPointToView(sender->bounds().origin, window.get());
}

// The copy lies over the view its image came from: a button's image view sits inside the button, not at its origin,
// and a copy placed at the button's origin would stand off the icon it repeats.
ui::Point TopContainerViewController::copyOriginInWindow(const SenderImage& source) const {
    // The sender's own origin serves when the image was drawn from the sender as a whole, or when
    // the sender is the image view itself.
    if (!source.imageView || source.imageView == senderView()) return senderOriginInWindow();
    std::shared_ptr<ui::Window> window;
    if (auto delegate = ui::Application::sharedApplication().delegate()) window = delegate->window();
    return source.imageView->convertPointToView(source.imageView->bounds().origin, window.get());
}

TopContainerViewController::SenderImage TopContainerViewController::getSenderImageWithImageView() {
    SenderImage r;
    auto sender = senderView();
    if (!sender) return r;
    // Finds the image in one of three ways: from a button's image view, from the sender if it is
    // an image view, or by drawing any other view. With highlighting off no image is returned, so
    // no copy is made, but the arrow still gets its target.
    if (m_shouldHighlightSenderView) {
        if (auto button = std::dynamic_pointer_cast<ui::Button>(sender)) {
            r.imageView = button->imageView();
            if (r.imageView) r.image = r.imageView->image();
        } else if (auto imageView = std::dynamic_pointer_cast<ui::ImageView>(sender)) {
            r.imageView = imageView;
            r.image = imageView->image();
        } else {
            // The copy shows the sender at rest: its buttons un-highlighted; the arrow points at the last one.
            for (const auto& subview : sender->subviews()) {
                if (auto button = std::dynamic_pointer_cast<ui::Button>(subview)) {
                    button->setHighlighted(false);
                    r.viewForIndicator = button;
                }
            }
            const ui::ImageRenderer renderer(sender->bounds().size, ui::Screen::mainScreen()->scale(), false);
            // An empty sender draws nothing (the renderer answers null): no copy then.
            if (auto drawn = renderer.image([&](ui::GraphicsContext& c) { sender->layer()->renderInContext(c); })) {
                // As a template the drawing counts just by its opacity, and the copy's tint colour
                // paints it. This lets a snapshot of a dark bar appear in the colour the skin
                // wants over the panel.
                r.image = drawn->imageWithRenderingMode(ui::ImageRenderingMode::AlwaysTemplate);
            }
        }
    }
    // No better target was found, so the arrow points at the sender itself.
    if (!r.viewForIndicator) r.viewForIndicator = sender;
    return r;
}

// Lays a copy of the sender's image over the original, inside the back view, so that the sender
// seems to stay lit above the dimmed screen. It starts transparent, and its constraints are kept
// by key for refreshSenderImageView to adjust.
void TopContainerViewController::makeSenderImageView(const SenderImage& source, ui::Point origin) {
    auto sender = senderView();
    auto back = backView();
    if (!sender || !back) return;
    // With an image view, the size comes from it and not from the button around it, matching the
    // origin that copyOriginInWindow gave.
    const ui::ViewPtr measured = source.imageView ? ui::ViewPtr(source.imageView) : sender;
    auto copy = ui::View::create<ZOVImageView>(ui::Rect(origin, measured->bounds().size));
    copy->applyTheme(0, shared_from_this());
    copy->setImage(source.image);
    // The copy is drawn over the panel's top, not over the bar it was taken from: it takes the skin's colour for a
    // bar button shown there, so that it stands out in every skin (white in a skin without one).
    copy->setTintColor(ui::Color::whiteColor());
    if (UIColorSkin::colorThemeName(kSenderColorName, kColorCategoryFont))
        copy->applyThemeTintColorName(kSenderColorName, kColorCategoryFont, 0);
    copy->setAlpha(0);
    if (source.imageView) {
        copy->setContentMode(source.imageView->contentMode());
        auto from = source.imageView->layer();
        if (from->borderWidth() > 0) {
            copy->layer()->setBorderWidth(from->borderWidth());
            copy->layer()->setBorderColor(ui::Color::whiteColor());
            copy->layer()->setCornerRadius(from->cornerRadius());
            // A themed view sets its corners from its theme at every layout: the theme keeps the same radius.
            copy->themeView()->applysCornerRadiusPercentage(0, from->cornerRadius());
            copy->setClipsToBounds(source.imageView->clipsToBounds());
        }
    }
    back->addSubview(copy);
    // A panel dropping from the top pushes the presenting screen down below it, and the copy follows the sender
    // there: the back view must not cut it off.
    if (m_presentationStyle == kPresentationBelowStatusBar) back->setClipsToBounds(false);

    const ui::Size size = measured->frame().size;
    const ui::Float containerWidth = view()->bounds().size.width;
    auto& made = m_senderImageViewConstraints;
    // Constraints of an earlier copy are dropped from the map, because collect inserts without
    // overwriting and an old entry under the same key would hide the new one.
    made.clear();
    auto collect = [&made](const UIViewConstraints::ConstraintMap& map) { made.insert(map.begin(), map.end()); };
    // Truncates toward zero: 10.7 becomes 10 and -3.5 becomes -3.
    auto whole = [](ui::Float v) { return ns::Value(static_cast<long long>(std::trunc(v))); };
    // The horizontal place is kept as the distance of the copy's right edge from the container's:
    // an origin of 300 and a width of 44 in a container 375 wide give -31.
    collect(UIViewConstraints::addConstraints(
        back, ns::Value(ns::Dictionary{{ns::Value("alignRight"), whole(origin.x + size.width - containerWidth)}}),
        copy));
    // Below the status bar the copy is tied to the panel, whose top lies at the status bar's
    // height when its inset is zero. An origin of 64 with a status bar of 44 gives 20 points from
    // the panel's top. In the other styles the copy is tied to the back view, under a different
    // key.
    if (m_presentationStyle == kPresentationBelowStatusBar) {
        collect(UIViewConstraints::addConstraints(
            mainContainerView(), ns::Value(ns::Dictionary{{ns::Value("top"), whole(origin.y - statusBarHeight())}}),
            copy));
    } else {
        collect(UIViewConstraints::addConstraints(
            back, ns::Value(ns::Dictionary{{ns::Value("alignTop"), whole(origin.y)}}), copy));
    }
    collect(UIViewConstraints::addConstraints(
        copy,
        ns::Value(ns::Dictionary{{ns::Value("height"), whole(size.height)}, {ns::Value("width"), whole(size.width)}}),
        copy));
    m_senderImageView = copy;
}

// Renews the copy after the sender has changed. It acts just on a copy with full opacity, as the
// opening leaves it; a copy still hidden or already fading out is left alone.
void TopContainerViewController::refreshSenderImageView() {
    if (!m_senderImageView || m_senderImageView->alpha() != 1) return;
    auto sender = senderView();
    if (!sender) return;
    sender->layoutIfNeeded();
    std::weak_ptr<TopContainerViewController> weakSelf =
        std::static_pointer_cast<TopContainerViewController>(shared_from_this());
    // The update waits for the next turn of the main queue. By then the container may be gone or
    // the sender replaced, so both are looked up again instead of being captured.
    ns::dispatchAsync(ns::mainQueue(), [weakSelf] {
        auto self = weakSelf.lock();
        if (!self || !self->m_senderImageView) return;
        auto sender = self->senderView();
        if (!sender) return;
        const SenderImage source = self->getSenderImageWithImageView();
        self->m_senderImageView->setImage(source.image);
        auto& made = self->m_senderImageViewConstraints;
        // Reports whether a constraint exists under the key, which lets the caller try the other
        // vertical key.
        auto setConstant = [&made](const char* key, ui::Float value) {
            auto it = made.find(key);
            if (it == made.end() || !it->second) return false;
            it->second->setConstant(value);
            return true;
        };
        const ui::ViewPtr measured = source.imageView ? ui::ViewPtr(source.imageView) : sender;
        setConstant("width", measured->frame().size.width);
        setConstant("height", measured->frame().size.height);
        const ui::Point origin = self->copyOriginInWindow(source);
        // Exactly one vertical key was used when the copy was made: alignTop measures from the
        // back view, top from the panel. The fallback subtracts the status bar just as the
        // creation did.
        if (!setConstant("alignTop", origin.y)) setConstant("top", origin.y - statusBarHeight());
        self->m_senderImageView->layoutIfNeeded();
    });
}

// Puts the arrow over the middle of its target: one that starts at x 300 in the window and is 40
// wide gives 320. The constraint counts from the root's left edge, so this relies on the root
// starting at the window's left edge. It has to run again whenever the target may have moved, as
// after a rotation.
void TopContainerViewController::checkPositionOfViewForIndicatorView() {
    if (!isIndicatorViewEnabled()) return;
    ui::ViewPtr target = viewForIndicatorView();
    if (!target) target = senderView();
    const ui::Rect inWindow = target->convertRectToView(target->bounds(), nullptr);
    if (auto c = constraint(C::IndicatorTrailing)) c->setConstant(inWindow.midX());
}

// ---- Presentation ----

void TopContainerViewController::presentFromViewController(const std::shared_ptr<ui::ViewController>& fromVC,
                                                           bool withProgressHud) {
    // The system's cross dissolve serves just the centred style. The other styles appear without
    // it and run their own move from viewDidAppear, so the two animations do not overlap. With a
    // progress indicator even a centred panel comes in at once.
    presentFromViewController(fromVC, m_presentationStyle == kPresentationCentered && !withProgressHud,
                              withProgressHud);
}

void TopContainerViewController::presentFromViewController(const std::shared_ptr<ui::ViewController>& fromVC,
                                                           bool animated, bool withProgressHud) {
    if (!fromVC) return;
    auto self = std::static_pointer_cast<TopContainerViewController>(shared_from_this());
    m_presentedWithProgressHud = withProgressHud;
    // The closure holds the container strongly, which keeps it alive through the queued path until
    // the presenting screen takes it. The completion holds it weakly, since the panel may be
    // closed before it runs.
    auto present = [self, fromVC, animated] {
        std::weak_ptr<TopContainerViewController> weakSelf = self;
        fromVC->presentViewController(self, animated, [weakSelf] {
            if (auto s = weakSelf.lock()) s->presentationDidCompleted();
        });
    };
    if (!withProgressHud) {
        present();
        return;
    }
    ZOVProgressHUD::showWithStatus("progressLoading");
    // Through a background queue and back, so that the indicator is drawn before the presentation starts.
    ns::dispatchAsync(ns::globalQueue(), [present] { ns::dispatchAsync(ns::mainQueue(), present); });
}

// Delegates hear of the completion first. After that, a single delegate that objects keeps the
// progress indicator on screen, for example while its content is still loading, and then has to
// dismiss it itself.
void TopContainerViewController::presentationDidCompleted() {
    forEachDelegate(
        [this](TopContainerViewControllerDelegate& d) { d.topContainerViewControllerPresentationDidCompleted(*this); });
    if (!m_presentedWithProgressHud) return;
    for (const auto& delegate : delegateMethods()->delegatesArray()) {
        auto d = std::dynamic_pointer_cast<TopContainerViewControllerDelegate>(delegate);
        if (d && !d->topContainerViewControllerShouldDismissProgressHUD(*this)) return;
    }
    ZOVProgressHUD::dismiss();
}

// Runs the opening or closing move for every style. The constraints are changed first, outside the
// animation, and take effect in the layout pass inside it; that pass is what makes the panel
// slide. For the centred style no layout or background fade is done here, and the changes and the
// completion run at once.
void TopContainerViewController::presentVCAnimated(bool opening, bool animated) {
    // Taken once, so the start and the end of the move are reported to the same delegates even if
    // the list changes in between.
    const auto delegates = delegateMethods()->delegatesArray();
    auto root = view();
    const ui::Float height = root->bounds().size.height;
    auto& c = m_constraints;
    switch (m_presentationStyle) {
        case kPresentationFromBottom:
            // Closing uses the root's height at this moment, not at opening, so the panel still
            // leaves the screen completely after a rotation.
            c[C::BackViewTop]->setConstant(opening ? 0 : height);
            c[C::BackViewBottom]->setConstant(opening ? 0 : height);
            break;
        case kPresentationOverPresentingScreen:
            if (opening) {
                // The start position released vertical centring; from here the panel's bottom edge
                // places it, while the back view's top travels up to the root's top.
                setActive(c[C::Bottom], true);
                c[C::BackViewTop]->setConstant(0);
            } else {
                c[C::BackViewTop]->setConstant(height);
                c[C::BackViewBottom]->setConstant(height);
            }
            break;
        case kPresentationUnderSender:
            // The old lower end is released before the new one is set. With both active, the back
            // view's bottom would have to be at the root's top and at its bottom at once.
            setActive(opening ? c[C::BackViewBottomWithTop] : c[C::BackViewBottom], false);
            setActive(opening ? c[C::BackViewBottom] : c[C::BackViewBottomWithTop], true);
            break;
        case kPresentationBelowStatusBar:
            // Opens to six tenths of the root's height, not down to its bottom, and folds back to
            // zero height on closing.
            setActive(opening ? c[C::BackViewBottomWithTop] : c[C::BackViewHeightRatio], false);
            setActive(opening ? c[C::BackViewHeightRatio] : c[C::BackViewBottomWithTop], true);
            break;
        default:
            break;
    }
    std::weak_ptr<TopContainerViewController> weakSelf =
        std::static_pointer_cast<TopContainerViewController>(shared_from_this());
    auto changes = [weakSelf, opening, delegates] {
        auto self = weakSelf.lock();
        if (!self) return;
        if (self->m_presentationStyle != kPresentationCentered) {
            self->view()->layoutIfNeeded();
            self->backgroundView()->setAlpha(opening ? 1 : 0);
        }
        if (self->isIndicatorViewEnabled()) {
            self->indicatorView()->setAlpha(opening ? 1 : 0);
            if (self->m_senderImageView) self->m_senderImageView->setAlpha(opening ? 1 : 0);
        }
        // Called inside the animation block, so view changes a delegate makes here are animated
        // along with the panel.
        for (const auto& delegate : delegates) {
            if (auto d = std::dynamic_pointer_cast<TopContainerViewControllerDelegate>(delegate)) {
                d->topContainerViewControllerDidBeginPresentContainerViewController(*self, opening);
            }
        }
    };
    auto completion = [weakSelf, opening, delegates](bool) {
        auto self = weakSelf.lock();
        // Just the opening has an ending to report. For a closing, dismissWithReturnedObject
        // informs the delegates itself.
        if (!self || !opening) return;
        for (const auto& delegate : delegates) {
            if (auto d = std::dynamic_pointer_cast<TopContainerViewControllerDelegate>(delegate)) {
                d->topContainerViewControllerDidAppear(*self);
            }
        }
        if (self->m_presentationStyle == kPresentationOverPresentingScreen) {
            auto& cs = self->m_constraints;
            // Hands the offset over from the back view to the panel. If the back view ended 50
            // points above the root's bottom (constant -50), the panel's bottom inset becomes 50
            // and the back view reaches the root's bottom. A panel that had no bottom inset stays
            // where it is.
            cs[C::Bottom]->setConstant(-cs[C::BackViewBottom]->constant());
            cs[C::BackViewBottom]->setConstant(0);
        }
    };
    if (m_presentationStyle != kPresentationCentered && animated) {
        ui::View::animate(kAnimationDuration, changes, completion);
    } else {
        changes();
        completion(true);
    }
}

// Puts the panel into its closed state at once, for a caller that goes on to dismiss the container
// by its own means. Delegates hear that the closing move began, but get no dismissal call from
// here.
void TopContainerViewController::prepareForDismiss() { presentVCAnimated(false, false); }

void TopContainerViewController::dismissWithReturnedObject(const std::shared_ptr<ns::Object>& object) {
    dismissWithReturnedObject(object, true, nullptr);
}

void TopContainerViewController::dismissWithReturnedObject(const std::shared_ptr<ns::Object>& object, bool animated) {
    dismissWithReturnedObject(object, animated, nullptr);
}

// Starts the closing move now and leaves the rest to the next turn of the main queue, where
// delegates receive the contained screen and the object before the dismissal starts. The closure
// owns the container, so it outlives the presentation until this has run. The completion belongs
// to the system's dismissal.
void TopContainerViewController::dismissWithReturnedObject(const std::shared_ptr<ns::Object>& object, bool animated,
                                                           std::function<void()> completion) {
    presentVCAnimated(false, animated);
    auto self = std::static_pointer_cast<TopContainerViewController>(shared_from_this());
    ns::dispatchAsync(ns::mainQueue(), [self, object, completion] {
        auto contained = self->m_contained;
        self->forEachDelegate([&](TopContainerViewControllerDelegate& d) {
            d.topContainerViewControllerDidDismissedForViewControllerWithReturnedObject(*self, contained, object);
        });
        self->dismissViewControllerAnimated(true, completion);
    });
}

// ---- Appearance ----

void TopContainerViewController::viewWillAppear(bool animated) {
    // Read before the base class handles the appearance, so that it describes earlier appearances.
    // The first one needs no extra positioning, since viewWillAppearForFirstTime prepares the
    // arrow.
    const bool appearedBefore = didAppearedOnce();
    ZOVViewController::viewWillAppear(animated);
    if (appearedBefore) checkPositionOfViewForIndicatorView();
    // The opening move fades the background up to 1, so it has to start from 0 each time the view
    // comes back. The centred style leaves this to the system's dissolve.
    if (m_presentationStyle != kPresentationCentered) backgroundView()->setAlpha(0);
    forEachDelegate([this](TopContainerViewControllerDelegate& d) { d.topContainerViewControllerWillAppear(*this); });
}

void TopContainerViewController::viewDidAppear(bool animated) {
    ZOVViewController::viewDidAppear(animated);
    // The opening waits until the view is on screen, where the animation can be seen and the
    // closed position has already been laid out. It also runs when the view returns after another
    // screen had covered it.
    presentVCAnimated(true, true);
}

void TopContainerViewController::viewWillDisappear(bool animated) {
    ZOVViewController::viewWillDisappear(animated);
    forEachDelegate(
        [this](TopContainerViewControllerDelegate& d) { d.topContainerViewControllerWillDisappear(*this); });
}

void TopContainerViewController::viewDidDisappear(bool animated) {
    ZOVViewController::viewDidDisappear(animated);
    forEachDelegate([this](TopContainerViewControllerDelegate& d) { d.topContainerViewControllerDidDisappear(*this); });
}

// Called on an outer container when one presented from inside it appears. The new background fades
// in while this one fades out, so the dimming passes from one to the other and does not add up. A
// container's call about itself is ignored.
void TopContainerViewController::topContainerViewControllerWillAppear(TopContainerViewController& other) {
    if (&other == this) return;
    // A contained screen may take its container's dimmed background away (the PIN screen does): either may be gone.
    auto otherBackground = other.backgroundView();
    auto ownBackground = backgroundView();
    if (otherBackground) otherBackground->setAlpha(0);
    // The closure holds the two background views and not the containers, so it does not extend the
    // life of either screen.
    ui::View::animate(kNestedAppearDuration, [otherBackground, ownBackground] {
        if (otherBackground) otherBackground->setAlpha(1);
        if (ownBackground) ownBackground->setAlpha(0);
    });
}

// The reverse of the appearance: the outer container takes its dimming back, in 0.25 seconds
// instead of 0.3.
void TopContainerViewController::topContainerViewControllerWillDisappear(TopContainerViewController& other) {
    if (&other == this) return;
    auto otherBackground = other.backgroundView();
    auto ownBackground = backgroundView();
    ui::View::animate(kNestedDisappearDuration, [otherBackground, ownBackground] {
        if (otherBackground) otherBackground->setAlpha(0);
        if (ownBackground) ownBackground->setAlpha(1);
    });
}

void TopContainerViewController::mailComposeControllerDidFinishWithResult(ui::MailComposeViewController& controller,
                                                                          ui::MailComposeResult result,
                                                                          const ns::Error* error) {
    // The mail controller must be owned by a shared pointer here, since shared_from_this throws
    // for an object that is not.
    SendEmailMethods::dismissMailComposeController(
        std::static_pointer_cast<ui::MailComposeViewController>(controller.shared_from_this()), result, error);
}

void TopContainerViewController::viewDidRotateToOrientation(ui::DeviceOrientation, ui::TransitionCoordinator&) {
    // A rotation moves the sender, so the arrow's horizontal place is measured again; the panel's
    // edges follow through their constraints.
    checkPositionOfViewForIndicatorView();
}

const ns::Class& TopContainerViewController::staticClass() {
    // Made on the first call and shared afterwards. It links to the base class's record and
    // carries a factory, so a container can be created from the class object alone.
    static const ns::Class cls("TopContainerViewController", &ZOVViewController::staticClass(),
                               [] { return ZOVViewController::create<TopContainerViewController>(); });
    return cls;
}
const ns::Class& TopContainerViewController::objectClass() const { return staticClass(); }
