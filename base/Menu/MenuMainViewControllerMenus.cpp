// The frame's side menus: configuring them by type, putting them at a width, the menu bar buttons, the pans over the
// main container and the menu selections.
#include <algorithm>
#include <functional>
#include <vector>

#include "Menu/MenuContainerViewController.h"
#include "Menu/MenuHelpers.h"
#include "Menu/MenuMainViewController.h"
#include "Menu/MenuMainViewControllerDelegate.h"
#include "Menu/MenuPropertyList.h"
#include "SetupClasses/SettingsBundle.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVView.h"
#include "ui/GestureRecognizer.h"
#include "ui/LayoutConstraint.h"
#include "ui/VisualEffectView.h"

namespace {

using C = MenuMainViewController::Constraint;

// Which container setUpType raises above its siblings. The overlay types 3 and 4 raise the menu,
// left types 1 and 6 and right type 1 raise the main container, and Nothing leaves the sibling
// order as it stands.
enum class Front { Nothing, MainContainer, Menu };

// What a menu type switches on, once every constraint of its side is off.
struct TypeSetup {
    std::int64_t type;
    // Carries the menu's current width as its constant while the menu moves. setUpType only hands
    // it back; the initialize methods store it and switch it on, and sideOf later recognises the
    // side by this very pointer.
    C active;
    // Switched on with fixed constants; they hold the rest of the layout together while the active
    // constraint moves.
    std::vector<C> also;
    // When true, the stop between closed and open is dropped by setting the intermediate width to
    // the minimum. The types in hidesWhenClosed depend on it: a slide to a separate intermediate
    // width is reported as not appeared, and menuViewDidAppear would then turn the menu invisible
    // while it is half open.
    bool intermediateIsMinimum;
    Front front;
};

// Types 0 and 5 have equal rows, and so do 1 and 6. What separates them is pushesMainContainer,
// which holds 0 and 1: for these MainTrailingShift follows the width, for 5 and 6 it stays at 0.
// Types 3 and 4 also share a row, but 4 fades where 3 slides.
const TypeSetup kLeftTypes[] = {
    {0, C::MainLeadingWithSuperLeading, {C::MainLeadingWithLeftTrailing, C::LeftWidth}, true, Front::Nothing},
    {5, C::MainLeadingWithSuperLeading, {C::MainLeadingWithLeftTrailing, C::LeftWidth}, true, Front::Nothing},
    {1, C::MainLeadingWithSuperLeading, {C::LeftLeadingWithSuperLeading, C::LeftWidth}, false, Front::MainContainer},
    {6, C::MainLeadingWithSuperLeading, {C::LeftLeadingWithSuperLeading, C::LeftWidth}, false, Front::MainContainer},
    {2, C::MainLeadingWithSuperLeading, {C::LeftLeadingWithSuperLeading, C::LeftWidth}, false, Front::Nothing},
    {3,
     C::LeftTrailingWithSuperLeading,
     {C::MainLeadingWithSuperLeading, C::LeftWidth, C::LeftTopWithSuperTop},
     true,
     Front::Menu},
    {4,
     C::LeftTrailingWithSuperLeading,
     {C::MainLeadingWithSuperLeading, C::LeftWidth, C::LeftTopWithSuperTop},
     true,
     Front::Menu},
};

// Has a row for each value that MenuPropertyList::rightMenuType can answer, 0 to 4. Type 2 leaves
// RightWidth off: its menu is tied to the main container on one side and to the superview on the
// other, so its width follows the active constraint.
const TypeSetup kRightTypes[] = {
    {0, C::MainTrailingWithSuperTrailing, {C::MainTrailingWithRightLeading, C::RightWidth}, true, Front::Nothing},
    {1,
     C::MainTrailingWithSuperTrailing,
     {C::RightTrailingWithSuperTrailing, C::RightWidth},
     false,
     Front::MainContainer},
    {2,
     C::MainTrailingWithSuperTrailing,
     {C::MainTrailingWithRightLeading, C::RightTrailingWithSuperTrailing},
     false,
     Front::Nothing},
    {3,
     C::RightLeadingWithSuperTrailing,
     {C::MainTrailingWithSuperTrailing, C::RightWidth, C::RightTopWithSuperTop},
     true,
     Front::Menu},
    {4,
     C::RightLeadingWithSuperTrailing,
     {C::MainTrailingWithSuperTrailing, C::RightWidth, C::RightTopWithSuperTop},
     true,
     Front::Menu},
};

// Has to name each constraint used by the rows of kLeftTypes. One left out would stay active after
// a change of type and compete with the constraints of the new type. The same holds for kRightSide
// and kRightTypes.
const C kLeftSide[] = {C::MainLeadingWithLeftTrailing,  C::MainLeadingWithSuperLeading, C::LeftLeadingWithSuperLeading,
                       C::LeftTrailingWithSuperLeading, C::LeftTopWithSuperTop,         C::LeftWidth};
const C kRightSide[] = {C::MainTrailingWithRightLeading,   C::MainTrailingWithSuperTrailing,
                        C::RightTrailingWithSuperTrailing, C::RightLeadingWithSuperTrailing,
                        C::RightTopWithSuperTop,           C::RightWidth};

// Answers null for a type without a row. The initialize methods then set up nothing new and switch
// the active constraint they already hold, if there is one, back on.
template <std::size_t N>
const TypeSetup* setupFor(const TypeSetup (&table)[N], std::int64_t type) {
    for (const TypeSetup& setup : table) {
        if (setup.type == type) return &setup;
    }
    return nullptr;
}

// A number of the menu list as the single-precision value the widths are kept at.
double asWidth(const ns::Value& value) { return static_cast<float>(value.doubleValue()); }

// The left menu types that stay visible only while they open or are open.
bool hidesWhenClosed(std::int64_t type) { return type == 0 || type == 3 || type == 5; }
// The left menu types that push the main container out past the trailing edge, so it keeps its width.
bool pushesMainContainer(std::int64_t type) { return type == 0 || type == 1 || type == 2; }
// Opens and closes by alpha. applyOnActiveConstraint keeps its constraint at the maximum, so the
// constant does not tell whether such a menu is open; isClosedOrHidden and changeActiveConstraint
// look at the alpha instead.
constexpr std::int64_t kFadingType = 4;
// Besides moving sideways, the main container is inset at top and bottom by k * kShrinkFactor. The
// number is tested for both sides, so type 2 has to keep this meaning in the left and the right
// table alike.
constexpr std::int64_t kShrinkingType = 2;

}  // namespace

// ---- Configuring ----

void MenuMainViewController::switchOffSide(Side side) {
    // Runs before setUpType, so that constraints of the old and the new type are not active
    // together. The two sides use separate constraints, which lets one side change its type
    // without disturbing the other.
    std::vector<ui::LayoutConstraintPtr> off;
    if (side == Side::Left) {
        for (C which : kLeftSide) off.push_back(constraint(which));
    } else {
        for (C which : kRightSide) off.push_back(constraint(which));
    }
    ui::LayoutConstraint::deactivateConstraints(off);
}

namespace {

// Brings what the type wants in front of its siblings.
void bringToFront(const TypeSetup& setup, const ui::ViewPtr& menu, const ui::ViewPtr& main) {
    // Stays null for Front::Nothing and for a container that does not exist. A container without a
    // superview has no siblings to pass, so it is left alone too.
    const ui::ViewPtr front = setup.front == Front::Menu ? menu : setup.front == Front::MainContainer ? main : nullptr;
    if (front && front->superview()) front->superview()->bringSubviewToFront(front.get());
}

// Switches the type's constraints on with their constants and brings what the type wants to the front; answers the
// type's active constraint.
ui::LayoutConstraintPtr setUpType(const TypeSetup& setup, const std::function<const ui::LayoutConstraintPtr&(C)>& get,
                                  double minimum, double maximum, const ui::ViewPtr& menu, const ui::ViewPtr& main) {
    for (C which : setup.also) {
        const auto& constraint = get(which);
        if (!constraint) continue;
        switch (which) {
            case C::LeftWidth:
            case C::RightWidth:
                // The menu is laid out at its maximum width even while it is closed. Smaller
                // widths come from moving the active constraint, which slides the menu out or
                // uncovers less of it.
                constraint->setConstant(maximum);
                break;
            case C::LeftTopWithSuperTop:
            case C::RightTopWithSuperTop:
                constraint->setConstant(MenuMainViewController::kOverlayMenuTop);
                break;
            // Only types 3 and 4 list these in `also`. For the other types the same constraint is
            // the active one, and its constant is the menu's width rather than a fixed margin.
            case C::MainLeadingWithSuperLeading:
            case C::MainTrailingWithSuperTrailing:
                // The margin an overlay menu leaves on the main container.
                constraint->setConstant(minimum);
                break;
            default:
                constraint->setConstant(0);
                break;
        }
        constraint->setActive(true);
    }
    bringToFront(setup, menu, main);
    // Neither activated nor given a constant here, so the menu has no defined width until the
    // caller applies one, as initializeMenus does.
    return get(setup.active);
}

}  // namespace

// Does nothing while the setting is unchanged, so a repeated call does not disturb the layout. On
// a change it clears what the old type left behind before it sets up the new row, because the
// constraints are shared between the types and keep their last constants. The type comes from the
// settings, the widths from the menu list.
void MenuMainViewController::initializeLeftMenu() {
    const std::int64_t setting = SettingsBundle::leftMenuType();
    if (m_leftMenuType == setting) return;
    for (const ui::ViewPtr& menu : {ui::ViewPtr(leftMenuContainerView()), ui::ViewPtr(rightMenuContainerView())}) {
        if (menu) UIViewTheme::applyThemeBackgroundColor(menu, 0);
    }
    // A push left by the previous type would hold the main container out past the edge.
    if (auto& shift = outlet(Constraint::MainTrailingShift)) shift->setConstant(0);
    m_leftMenuType = setting;
    auto list = menuPList();
    // Other methods compare widths with ==, so moves have to use these stored members. A number
    // read afresh from the list, such as 80.1, differs from its single-precision form and would
    // not count as the same width.
    m_leftMinWidth = asWidth(list->leftMenuMinWidth());
    m_leftIntermediateWidth = asWidth(list->leftMenuIntermediateWidth());
    m_leftMaxWidth = list->leftMenuWidth();
    // The shrinking type may have left the main container inset at top and bottom. A type that
    // does not shrink would keep that inset if it were not taken back here.
    setMainTopWithSuperTopConstraintConstant(0);
    if (auto& bottom = outlet(Constraint::MainBottomWithSuperBottom)) bottom->setConstant(0);
    switchOffSide(Side::Left);
    if (const TypeSetup* setup = setupFor(kLeftTypes, setting)) {
        if (setup->intermediateIsMinimum) m_leftIntermediateWidth = m_leftMinWidth;
        m_leftActiveConstraint = setUpType(
            *setup, [this](C which) -> const ui::LayoutConstraintPtr& { return constraint(which); }, m_leftMinWidth,
            m_leftMaxWidth, leftMenuContainerView(), mainContainerView());
    }
    if (m_leftActiveConstraint) m_leftActiveConstraint->setActive(true);
}

// Takes the same steps as initializeLeftMenu, but the type comes from the menu list. rightMenuType
// turns an unusable number into 0, so a row is found for whatever it answers.
void MenuMainViewController::initializeRightMenu() {
    auto list = menuPList();
    const std::int64_t listType = list->rightMenuType().integerValue();
    if (m_rightMenuType == listType) return;
    m_rightMenuType = listType;
    m_rightMinWidth = asWidth(list->rightMenuMinWidth());
    m_rightMaxWidth = asWidth(list->rightMenuMaxWidth());
    m_rightIntermediateWidth = asWidth(list->rightMenuIntermediateWidth());
    switchOffSide(Side::Right);
    if (const TypeSetup* setup = setupFor(kRightTypes, listType)) {
        if (setup->intermediateIsMinimum) m_rightIntermediateWidth = m_rightMinWidth;
        m_rightActiveConstraint = setUpType(
            *setup, [this](C which) -> const ui::LayoutConstraintPtr& { return constraint(which); }, m_rightMinWidth,
            m_rightMaxWidth, rightMenuContainerView(), mainContainerView());
    }
    if (m_rightActiveConstraint) m_rightActiveConstraint->setActive(true);
}

// Puts the left menu fully open and the right one at its minimum. The two initialize calls must
// come first, since they store the active constraints and the widths used afterwards. The widths
// are applied even when no type changed, so a further call brings both menus back to these
// positions, and without animation the delegate hears nothing of it.
void MenuMainViewController::initializeMenus() {
    loadViewIfNeeded();
    initializeLeftMenu();
    initializeRightMenu();
    applyOnActiveConstraint(m_leftActiveConstraint, m_leftMaxWidth, false);
    applyOnActiveConstraint(m_rightActiveConstraint, m_rightMinWidth, false);
}

// ---- Putting a menu at a width ----

MenuMainViewController::Side MenuMainViewController::sideOf(const ConstraintPtr& constraint) const {
    // The test for null matters: a null constraint would otherwise equal an active constraint that
    // is not set yet and be taken for that side.
    if (constraint && constraint == m_leftActiveConstraint) return Side::Left;
    if (constraint && constraint == m_rightActiveConstraint) return Side::Right;
    return Side::None;
}

void MenuMainViewController::setMainTopWithSuperTopConstraintConstant(double constant) {
    if (auto& top = outlet(Constraint::MainTopWithSuperTop)) top->setConstant(constant);
    auto strip = statusContainerView();
    if (!strip || strip->subviews().empty()) return;
    // The blur shows only while the main container sits at the top: 0 shows it, another constant
    // hides it. It is looked for as the first subview of the strip, so a view inserted before it
    // would stop this switching.
    if (auto blur = std::dynamic_pointer_cast<ui::VisualEffectView>(strip->subviews().front())) {
        blur->setHidden(constant != 0);
    }
}

// Puts a menu at width k in the way its type demands: the fading type changes alpha, the others
// move the active constraint with whatever has to follow it. Only animated calls send appearance
// notices, through menuViewWillAppear before and menuViewDidAppear after the animation. Dragging
// and initializeMenus pass false and move the menus silently. A constraint that is neither side's
// active one just receives the constant.
void MenuMainViewController::applyOnActiveConstraint(const ConstraintPtr& constraint, double k, bool animate) {
    if (!constraint) return;
    const Side side = sideOf(constraint);
    if (side == Side::None) {
        if (animate) {
            auto view = viewIfLoaded();
            // Laying out inside the block is what makes the new constant move the views gradually.
            // The block captures locals by reference, so it has to run before this method returns.
            ui::View::animate(kSlideSeconds, [&] {
                constraint->setConstant(k);
                if (view) view->layoutIfNeeded();
            });
        } else {
            constraint->setConstant(k);
        }
        return;
    }
    const bool left = side == Side::Left;
    const std::int64_t type = left ? m_leftMenuType : m_rightMenuType;
    const double minimum = left ? m_leftMinWidth : m_rightMinWidth;
    const double maximum = left ? m_leftMaxWidth : m_rightMaxWidth;
    const ui::ViewPtr menu = left ? ui::ViewPtr(leftMenuContainerView()) : ui::ViewPtr(rightMenuContainerView());
    const ui::ViewPtr view = viewIfLoaded();
    // The completion blocks may run when the frame is already gone. They hold it weakly and copy
    // the other values they need, because the locals of this call no longer exist by then.
    std::weak_ptr<MenuMainViewController> weakSelf = frameSelf();

    if (type == kFadingType) {
        constraint->setConstant(maximum);
        // There is no half-open state for this type. With a minimum of 0, widths of 80 and 300
        // both give alpha 1, and 0 gives alpha 0.
        const double alpha = k > minimum ? 1 : 0;
        if (!animate) {
            if (menu) menu->setAlpha(alpha);
            if (view) view->layoutIfNeeded();
            return;
        }
        menuViewWillAppear(menu, minimum < k);
        ui::View::animate(
            kFadeSeconds,
            [&] {
                if (menu) menu->setAlpha(alpha);
                if (view) view->layoutIfNeeded();
            },
            [weakSelf, menu, alpha](bool) {
                if (auto self = weakSelf.lock()) self->menuViewDidAppear(menu, alpha != 0);
            });
        return;
    }

    // Types 0, 3 and 5 are left at alpha 0 by menuViewDidAppear when they close. A drag that opens
    // them again arrives here without menuViewWillAppear, so the alpha has to be restored or an
    // invisible menu would slide in.
    if (k > minimum && menu) menu->setAlpha(1);
    if (left) showLeftMenuWidth(k);
    const bool pushes = left && pushesMainContainer(type);
    const bool shrinks = type == kShrinkingType;
    // These three stay null unless the type uses them, so the later checks for null also serve as
    // checks of the type.
    const ConstraintPtr shift = pushes ? this->constraint(Constraint::MainTrailingShift) : nullptr;
    const ConstraintPtr top = shrinks ? this->constraint(Constraint::MainTopWithSuperTop) : nullptr;
    const ConstraintPtr bottom = shrinks ? this->constraint(Constraint::MainBottomWithSuperBottom) : nullptr;

    if (!animate) {
        constraint->setConstant(k);
        if (top) setMainTopWithSuperTopConstraintConstant(k * kShrinkFactor);
        if (bottom) bottom->setConstant(k * kShrinkFactor);
        if (shift) shift->setConstant(k);
        if (view && isViewControllerVisible()) view->layoutIfNeeded();
        return;
    }
    // Only the full width counts as appearing. With a minimum of 0, an intermediate width of 80
    // and a maximum of 300, a slide from 0 to 80 is announced with false before and after, just
    // like a slide that closes the menu.
    menuViewWillAppear(menu, k == maximum);
    ui::View::animate(
        kSlideSeconds,
        [&] {
            constraint->setConstant(k);
            // While closing, the blur view keeps its state until the animation ends.
            if (top && k <= 0) {
                top->setConstant(k * kShrinkFactor);
            } else if (top) {
                setMainTopWithSuperTopConstraintConstant(k * kShrinkFactor);
            }
            if (bottom) bottom->setConstant(k * kShrinkFactor);
            if (shift) shift->setConstant(k);
            if (view) view->layoutIfNeeded();
        },
        [weakSelf, menu, top, k, maximum](bool) {
            auto self = weakSelf.lock();
            if (!self) return;
            // On the way to 0 the constant was set directly and the blur stayed hidden. Going
            // through the method now shows it, once the main container is back at the top.
            if (top && k == 0) {
                self->setMainTopWithSuperTopConstraintConstant(0);
                if (auto view = self->viewIfLoaded()) view->layoutIfNeeded();
            }
            self->menuViewDidAppear(menu, k == maximum);
        });
}

// The left menu types that stay fixed at the leading edge while the main container slides off them: at width k only
// their leading k points show.
namespace {
// Matches the rows of kLeftTypes that pin LeftLeadingWithSuperLeading. A new row of that kind has
// to be added here as well, or the menu would be told that it shows in full while the main
// container covers part of it.
bool fixedUnderMainContainer(std::int64_t type) { return type == 1 || type == 2 || type == 6; }
}  // namespace

// Tells the left menu how much of it can be seen. With a maximum of 300 and k at 80, type 1
// reports 80, because the main container covers the rest, while type 0 reports 300, because its
// menu slides as a whole. The status strip counts as covering only while it is in a view
// hierarchy.
void MenuMainViewController::showLeftMenuWidth(double k) {
    if (!m_leftMenuViewController) return;
    const double shown = fixedUnderMainContainer(m_leftMenuType) ? k : m_leftMaxWidth;
    auto strip = leftMenuStatusContainerView();
    const double covered = strip && strip->superview() ? kPhoneStatusBarWidth : 0;
    m_leftMenuViewController->setShownWidth(shown, covered);
}

// ---- Appearance notices ----

void MenuMainViewController::menuViewWillAppear(const std::shared_ptr<ui::View>& containerView, bool appear) {
    // Runs before the animation starts, and the alphas set here take effect outside its block, so
    // an opening menu is visible during its whole slide. The delegate is told after the alphas are
    // set. A view that is neither menu container causes no notice.
    if (!containerView) return;
    if (containerView == ui::ViewPtr(leftMenuContainerView())) {
        auto logo = m_leftMenuViewController ? m_leftMenuViewController->menuLogoImageView() : nullptr;
        if (appear) {
            if (logo) logo->setAlpha(1);
            if (hidesWhenClosed(m_leftMenuType)) containerView->setAlpha(1);
        } else if (logo) {
            logo->setAlpha(0);
        }
        if (auto d = delegate()) d->menuMainViewControllerLeftMenuWillAppear(this, appear);
    } else if (containerView == ui::ViewPtr(rightMenuContainerView())) {
        if (auto d = delegate()) d->menuMainViewControllerRightMenuWillAppear(this, appear);
    }
}

// Hides a closed menu only now, so that it stays visible while it slides away. The fading type is
// not among those hidden here, since its own animation has already brought the alpha to its end
// value.
void MenuMainViewController::menuViewDidAppear(const std::shared_ptr<ui::View>& containerView, bool appeared) {
    if (!containerView) return;
    if (containerView == ui::ViewPtr(leftMenuContainerView())) {
        if (!appeared && hidesWhenClosed(m_leftMenuType)) containerView->setAlpha(0);
        if (auto d = delegate()) d->menuMainViewControllerLeftMenuDidAppeared(this, appeared);
    } else if (containerView == ui::ViewPtr(rightMenuContainerView())) {
        if (auto d = delegate()) d->menuMainViewControllerRightMenuDidAppeared(this, appeared);
    }
}

// ---- Menu bar buttons ----

bool MenuMainViewController::isClosedOrHidden(Side side) const {
    // Two signs are needed: a sliding menu is closed when its constant equals the minimum, whereas
    // a fading one keeps its constant at the maximum and shows only by alpha 0 that it is closed.
    const bool left = side == Side::Left;
    const ConstraintPtr& active = left ? m_leftActiveConstraint : m_rightActiveConstraint;
    const double minimum = left ? m_leftMinWidth : m_rightMinWidth;
    const ui::ViewPtr menu = left ? ui::ViewPtr(leftMenuContainerView()) : ui::ViewPtr(rightMenuContainerView());
    return (active && active->constant() == minimum) || (menu && menu->alpha() == 0);
}

// With widths 0, 80 and 300, a menu at 0 or at 80 goes to 300, and one at 300 or at a width such
// as 200 goes to 80. For types whose intermediate width is the minimum, the second case closes the
// menu.
void MenuMainViewController::toggle(Side side) {
    const bool left = side == Side::Left;
    const ConstraintPtr& active = left ? m_leftActiveConstraint : m_rightActiveConstraint;
    if (!active) return;
    const double intermediate = left ? m_leftIntermediateWidth : m_rightIntermediateWidth;
    const double maximum = left ? m_leftMaxWidth : m_rightMaxWidth;
    const bool opens = isClosedOrHidden(side) || active->constant() == intermediate;
    animateActiveConstraint(active, opens ? maximum : intermediate);
}

// The right menu first returns to its intermediate width, so opening the left one does not leave
// both at full width. The right button does the same with the sides exchanged.
void MenuMainViewController::menuContainerViewControllerDidLeftMenuBarButtonTapped(
    MenuContainerViewController& container, const std::shared_ptr<ns::Object>& sender) {
    (void)container, (void)sender;
    animateActiveConstraint(m_rightActiveConstraint, m_rightIntermediateWidth);
    toggle(Side::Left);
}

void MenuMainViewController::menuContainerViewControllerDidRightMenuBarButtonTapped(
    MenuContainerViewController& container, const std::shared_ptr<ns::Object>& sender) {
    (void)container, (void)sender;
    animateActiveConstraint(m_leftActiveConstraint, m_leftIntermediateWidth);
    toggle(Side::Right);
}

// ---- Pans over the main container ----

namespace {
// One moment of a pan, measured in the main container: `tx` is the movement since the pan began,
// `x` the finger's position and `width` the container's width. Without a main container the last
// two stay 0, and a recognizer that is no pan leaves `tx` at 0.
struct PanReading {
    double tx{0};
    double x{0};
    double width{0};
};
PanReading readPan(ui::GestureRecognizer& recognizer, const std::shared_ptr<ui::View>& main) {
    PanReading reading;
    if (main) {
        reading.x = recognizer.locationInView(main.get()).x;
        reading.width = main->bounds().size.width;
    }
    if (auto* pan = dynamic_cast<ui::PanGestureRecognizer*>(&recognizer)) {
        reading.tx = pan->translationInView(main.get()).x;
    }
    return reading;
}
}  // namespace

// Turns down a pan that could only close a menu that is closed already. With both menus resizable
// and a main container 400 wide, a leftward pan at x 100 is refused while the left menu is closed,
// but at x 300 it is accepted, since there it can pull the right menu open. With one resizable
// side the whole width belongs to that side.
bool MenuMainViewController::menuContainerViewControllerShouldhandlePanGestureRecognizer(
    MenuContainerViewController& container, ui::GestureRecognizer& recognizer) {
    (void)container;
    const bool leftEnabled = isLeftMenuResizable();
    const bool rightEnabled = isRightMenuResizable();
    if (!leftEnabled && !rightEnabled) return false;
    const PanReading p = readPan(recognizer, mainContainerView());
    const double half = p.width * 0.5;
    if (leftEnabled && p.tx < 0 && p.x < (rightEnabled ? half : p.width) && isClosedOrHidden(Side::Left)) {
        return false;
    }
    if (rightEnabled && p.tx > 0 && p.x > (leftEnabled ? half : 0) && isClosedOrHidden(Side::Right)) return false;
    return true;
}

void MenuMainViewController::menuContainerViewControllerHandlePanGestureRecognizer(
    MenuContainerViewController& container, ui::GestureRecognizer& recognizer) {
    (void)container;
    const bool leftEnabled = isLeftMenuResizable();
    const bool rightEnabled = isRightMenuResizable();
    if (!leftEnabled && !rightEnabled) return;
    const PanReading p = readPan(recognizer, mainContainerView());
    switch (recognizer.state()) {
        case ui::GestureRecognizerState::Began:
            // The recognizer reports its translation from the start of the pan, so each later step
            // adds it to these starting constants. Adding it to the current constant instead would
            // count the same movement again at each step.
            m_pan.leftActiveConstraintConstant = m_leftActiveConstraint ? m_leftActiveConstraint->constant() : 0;
            m_pan.rightActiveConstraintConstant = m_rightActiveConstraint ? m_rightActiveConstraint->constant() : 0;
            m_pan.leftTranslationX = 0;
            m_pan.rightTranslationX = 0;
            break;
        case ui::GestureRecognizerState::Changed: {
            // With both sides resizable, the half of the main container under the finger decides
            // which menu follows, and this is decided anew at each step. Otherwise the only
            // resizable side follows wherever the finger is.
            const bool rightFollows = leftEnabled && rightEnabled ? p.x > p.width * 0.5 : rightEnabled;
            if (rightFollows) {
                m_pan.rightTranslationX = changeActiveConstraint(m_rightActiveConstraint,
                                                                 m_pan.rightActiveConstraintConstant, p.tx, recognizer);
                // The side that does not follow is not moved during the drag. It only records a
                // direction: kNudge for the left side on a rightward drag and -kNudge on a
                // leftward one, with the signs reversed for the right side below.
                // changeActiveConstraint turns that into a stop when the pan ends.
                if (leftEnabled) m_pan.leftTranslationX = p.tx > 0 ? kNudge : -kNudge;
            } else {
                m_pan.leftTranslationX = changeActiveConstraint(m_leftActiveConstraint,
                                                                m_pan.leftActiveConstraintConstant, p.tx, recognizer);
                if (rightEnabled) m_pan.rightTranslationX = p.tx > 0 ? -kNudge : kNudge;
            }
            break;
        }
        case ui::GestureRecognizerState::Ended:
        case ui::GestureRecognizerState::Cancelled:
        case ui::GestureRecognizerState::Failed:
            // The stored translations are changes of width, positive when the menu grows, and no
            // longer raw finger movements. Both sides are settled, so the menu that did not follow
            // also gets a stop that fits the drag.
            if (leftEnabled) {
                changeActiveConstraint(m_leftActiveConstraint, m_pan.leftActiveConstraintConstant,
                                       m_pan.leftTranslationX, recognizer);
            }
            if (rightEnabled) {
                changeActiveConstraint(m_rightActiveConstraint, m_pan.rightActiveConstraintConstant,
                                       m_pan.rightTranslationX, recognizer);
            }
            break;
        default:
            break;
    }
}

// Works in two phases. During Changed, `translation` is the finger's movement; the menu follows it
// and the change of width is returned for the caller to keep. At the end, `translation` is that
// kept change, and its sign together with the current width picks the stop to animate to.
double MenuMainViewController::changeActiveConstraint(const ConstraintPtr& constraint, double start, double translation,
                                                      ui::GestureRecognizer& recognizer) {
    if (!constraint) return 0;
    const Side side = sideOf(constraint);
    const bool left = side != Side::Right;
    const std::int64_t type = left ? m_leftMenuType : m_rightMenuType;
    const double minimum = left ? m_leftMinWidth : m_rightMinWidth;
    const double maximum = left ? m_leftMaxWidth : m_rightMaxWidth;
    const double intermediate = left ? m_leftIntermediateWidth : m_rightIntermediateWidth;
    const ui::ViewPtr menu = left ? ui::ViewPtr(leftMenuContainerView()) : ui::ViewPtr(rightMenuContainerView());
    double base = start;
    // The constant of a fading menu says nothing about whether it is open, so the starting width
    // is taken from its alpha.
    if (type == kFadingType) base = menu && menu->alpha() == 1 ? maximum : minimum;

    if (recognizer.state() == ui::GestureRecognizerState::Changed) {
        // The right menu grows when the finger moves left. Starting from 0, a translation of -120
        // gives it a width of 120.
        const double sign = left ? 1 : -1;
        double upper = maximum;
        if (type == kShrinkingType) {
            auto view = viewIfLoaded();
            // This type may be dragged to half the width of the view whatever its maximum is: in a
            // view 800 wide, up to 400.
            upper = view ? view->bounds().size.width * 0.5 : maximum;
        }
        // std::clamp requires that its lower bound does not exceed the upper one, which the inner
        // std::max guarantees even when the limit is smaller than the minimum.
        const double k = std::clamp(base + sign * translation, minimum, std::max(minimum, upper));
        if (type != kFadingType && k != base) applyOnActiveConstraint(constraint, k, false);
        return k - base;
    }

    const double delta = translation;
    // A pan that ended without a change of width leaves the menu where it is.
    if (delta == 0) return 0;
    const double current = constraint->constant();
    double target = 0;
    // With stops at 0, 80 and 300, a menu dragged from 80 to 180 goes on to 300, and one dragged
    // from 0 to 50 stops at 80. In the other direction, 300 dragged to 200 goes to 80, and 80
    // dragged to 50 goes to 0. A fading menu knows only its two ends.
    if (delta > 0) {
        target = type == kFadingType || current > intermediate ? maximum : intermediate;
    } else {
        target = type == kFadingType || current < intermediate ? minimum : intermediate;
    }
    // A sliding menu that the finger already left at the target stays; a fading one never moved with the finger.
    if (type == kFadingType || target != base + delta) animateActiveConstraint(constraint, target);
    return target - base;
}

// ---- Menu selections ----

void MenuMainViewController::menuViewControllerDidSelectMenuItem(MenuViewController& menu, const MenuItemPtr& item) {
    // Only selections in the left menu decide what the right container holds.
    if (&menu != m_leftMenuViewController.get() || !item) return;
    // The right menu is built at the first selection of an entry that has right entries and is
    // then kept in the item, so selecting it again shows the same controller. The frame registers
    // itself as a delegate too, which brings selections in the right menu back to
    // menuViewControllerDidFinishedSelectMenuItem.
    if (!item->rightMenuViewController() && (menuhelpers::hasEntries(item->rightMenuItemsArray()) ||
                                             menuhelpers::hasEntries(item->rightBottomMenuItemsArray()))) {
        auto right = MenuViewController::newFromXib<MenuViewController>();
        right->setMenuType(MenuViewController::kRightMenu);
        right->setMenuItemsArray(item->rightMenuItemsArray());
        right->setBottomMenuItemsArray(item->rightBottomMenuItemsArray());
        right->addDelegate(mainContainerViewController());
        right->addDelegate(shared_from_this());
        item->setRightMenuViewController(right);
    }
    if (auto right = item->rightMenuViewController()) {
        setChildViewController(right, rightMenuContainerView());
    } else {
        // An entry without a right menu clears the container, so the menu of the entry selected
        // before does not stay behind.
        removeChildViewControllersFromView(rightMenuContainerView());
    }
}

// Settles both menus after a selection. From the left menu, the right one opens fully only if it
// is resizable and the item shows its main view controller; with another controller selected, both
// go to their minimum. From a right menu, the left goes to its minimum and the right to its
// intermediate width.
void MenuMainViewController::menuViewControllerDidFinishedSelectMenuItem(MenuViewController& menu,
                                                                         const MenuItemPtr& item) {
    if (&menu == m_leftMenuViewController.get()) {
        if (!isRightMenuResizable()) {
            animateActiveConstraint(m_leftActiveConstraint, m_leftIntermediateWidth);
            animateActiveConstraint(m_rightActiveConstraint, m_rightMinWidth);
        } else if (item && item->selectedViewController() == item->mainViewController()) {
            animateActiveConstraint(m_leftActiveConstraint, m_leftIntermediateWidth);
            animateActiveConstraint(m_rightActiveConstraint, m_rightMaxWidth);
        } else {
            animateActiveConstraint(m_leftActiveConstraint, m_leftMinWidth);
            animateActiveConstraint(m_rightActiveConstraint, m_rightMinWidth);
        }
    } else if (menu.menuType() == MenuViewController::kRightMenu) {
        animateActiveConstraint(m_leftActiveConstraint, m_leftMinWidth);
        animateActiveConstraint(m_rightActiveConstraint, m_rightIntermediateWidth);
    }
}
