// Views: the rectangles a screen is made of. A view has a frame in its superview, an ordered list of subviews
// (later ones drawn above), a backing layer that keeps its geometry and look, and takes part in layout (frames,
// autoresizing, constraints), hit-testing and the responder chain.
//
// Use: create views with View::create<T>(frame, args...) (never by value): it constructs T, makes its backing
// layer (makeLayer()), sets the frame, then calls the virtual initialize() hook, where a subclass builds its
// subviews. Subclasses override the protected hooks (layoutSubviews, drawRect, the did-move hooks ...).
//
//     auto card = ui::View::create(ui::Rect(0, 0, 200, 100));
//     card->addSubview(ui::View::create<Badge>(ui::Rect(10, 10, 20, 20), "3"));
//
// Ownership: a view owns its subviews, its layer, its gesture recognisers and the constraints installed on it
// (shared_ptr); the superview and the controller whose root view it is are weak. Removing a view from its
// superview releases it unless someone else holds it.
// Threads: main thread only (ns::RunLoop::main()); other threads reach views through ns::mainQueue().
//
// Animations (View::animate ...) apply their final state at once and report completion through the main run loop
// after their delay and duration on the foundation clock, so a test advances an ns::ManualClock and pumps the
// loop to see them finish.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/Color.h"
#include "ui/Geometry.h"
#include "ui/Layer.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutPriority.h"
#include "ui/Responder.h"

namespace ui {

class View;
class Window;
class ViewController;
class GestureRecognizer;
class MotionEffect;
class LayoutConstraint;
class LayoutGuide;
class LayoutEngine;
class GraphicsContext;
using ViewPtr = std::shared_ptr<View>;

// What intrinsicContentSize() answers along an axis without a natural size.
inline constexpr Float kNoIntrinsicMetric = -1;

// How a view's content is placed in its bounds (the platform's content modes).
enum class ViewContentMode {
    ScaleToFill,
    ScaleAspectFit,
    ScaleAspectFill,
    Redraw,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

// Which margins and sizes follow the superview when its size changes; the platform's bit values.
enum ViewAutoresizing : unsigned {
    ViewAutoresizingNone = 0,
    ViewAutoresizingFlexibleLeftMargin = 1 << 0,
    ViewAutoresizingFlexibleWidth = 1 << 1,
    ViewAutoresizingFlexibleRightMargin = 1 << 2,
    ViewAutoresizingFlexibleTopMargin = 1 << 3,
    ViewAutoresizingFlexibleHeight = 1 << 4,
    ViewAutoresizingFlexibleBottomMargin = 1 << 5,
};

// Options of animations and transitions; the platform's bit values.
using ViewAnimationOptions = unsigned long;
inline constexpr ViewAnimationOptions ViewAnimationOptionLayoutSubviews = 1 << 0;
inline constexpr ViewAnimationOptions ViewAnimationOptionAllowUserInteraction = 1 << 1;
inline constexpr ViewAnimationOptions ViewAnimationOptionBeginFromCurrentState = 1 << 2;
inline constexpr ViewAnimationOptions ViewAnimationOptionRepeat = 1 << 3;
inline constexpr ViewAnimationOptions ViewAnimationOptionAutoreverse = 1 << 4;
inline constexpr ViewAnimationOptions ViewAnimationOptionOverrideInheritedDuration = 1 << 5;
inline constexpr ViewAnimationOptions ViewAnimationOptionOverrideInheritedCurve = 1 << 6;
inline constexpr ViewAnimationOptions ViewAnimationOptionAllowAnimatedContent = 1 << 7;
inline constexpr ViewAnimationOptions ViewAnimationOptionShowHideTransitionViews = 1 << 8;
inline constexpr ViewAnimationOptions ViewAnimationOptionOverrideInheritedOptions = 1 << 9;
inline constexpr ViewAnimationOptions ViewAnimationOptionCurveEaseInOut = 0 << 16;
inline constexpr ViewAnimationOptions ViewAnimationOptionCurveEaseIn = 1 << 16;
inline constexpr ViewAnimationOptions ViewAnimationOptionCurveEaseOut = 2 << 16;
inline constexpr ViewAnimationOptions ViewAnimationOptionCurveLinear = 3 << 16;
inline constexpr ViewAnimationOptions ViewAnimationOptionTransitionNone = 0 << 20;
inline constexpr ViewAnimationOptions ViewAnimationOptionTransitionFlipFromLeft = 1 << 20;
inline constexpr ViewAnimationOptions ViewAnimationOptionTransitionFlipFromRight = 2 << 20;
inline constexpr ViewAnimationOptions ViewAnimationOptionTransitionCurlUp = 3 << 20;
inline constexpr ViewAnimationOptions ViewAnimationOptionTransitionCurlDown = 4 << 20;
inline constexpr ViewAnimationOptions ViewAnimationOptionTransitionCrossDissolve = 5 << 20;
inline constexpr ViewAnimationOptions ViewAnimationOptionTransitionFlipFromTop = 6 << 20;
inline constexpr ViewAnimationOptions ViewAnimationOptionTransitionFlipFromBottom = 7 << 20;

class View : public Responder, public LayerDelegate {
public:
    // Creates a view of class T (View by default) with T(args...), makes its layer, sets the frame, then calls
    // initialize(). The one way to create views.
    template <class T = View, class... Args>
    static std::shared_ptr<T> create(const Rect& frame = {}, Args&&... args) {
        auto view = std::make_shared<T>(std::forward<Args>(args)...);
        View* base = view.get();  // the hooks are reached through View, where they are declared
        base->attachLayer();
        base->setFrame(frame);
        base->initialize();
        return view;
    }

    View();
    ~View() override;

    // ---- Geometry (kept in the layer) ----
    // The frame in the superview's coordinates (the bounding box when transformed). Setting it sets the centre
    // and the bounds size; a size change marks the view as needing layout and resizes autoresizing subviews.
    // Overridable, as on the platform: a view may adjust the frame it is given (a bar's view placing itself) and
    // pass the adjusted one on.
    Rect frame() const;
    virtual void setFrame(const Rect& frame);
    Rect bounds() const;
    void setBounds(const Rect& bounds);
    // The centre of the frame in the superview's coordinates (the layer's position).
    Point center() const;
    void setCenter(Point center);
    AffineTransform transform() const;
    void setTransform(const AffineTransform& transform);

    // ---- Look ----
    Float alpha() const;
    void setAlpha(Float alpha);
    bool isHidden() const;
    void setHidden(bool hidden);
    bool isOpaque() const { return m_opaque; }
    void setOpaque(bool opaque) { m_opaque = opaque; }
    // Null (clear) by default. This setter and the tint's are virtual so that a subclass that ties the colour to
    // something else (a theme) hears about every set, also one made through a base pointer.
    ColorPtr backgroundColor() const;
    virtual void setBackgroundColor(ColorPtr color);
    // Own tint, else the superview's, else the system blue. Setting it calls tintColorDidChange() on this view
    // and on the subviews that inherit it.
    ColorPtr tintColor() const;
    virtual void setTintColor(ColorPtr color);
    bool clipsToBounds() const;
    void setClipsToBounds(bool clips);
    ViewContentMode contentMode() const { return m_contentMode; }
    void setContentMode(ViewContentMode mode);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // ---- Interaction ----
    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    virtual void setUserInteractionEnabled(bool enabled) { m_userInteractionEnabled = enabled; }
    bool isMultipleTouchEnabled() const { return m_multipleTouchEnabled; }
    void setMultipleTouchEnabled(bool enabled) { m_multipleTouchEnabled = enabled; }
    // A view with exclusive touch gets touches only while no other view of its window has any, and keeps the
    // others from getting new ones while it has some.
    bool isExclusiveTouch() const { return m_exclusiveTouch; }
    void setExclusiveTouch(bool exclusive) { m_exclusiveTouch = exclusive; }

    // ---- Layer ----
    // The backing layer, made by makeLayer(); never null once created.
    const LayerPtr& layer() const { return m_layer; }

    // ---- Tree ----
    // The subviews, back to front.
    const std::vector<ViewPtr>& subviews() const { return m_subviews; }
    ViewPtr superview() const { return m_superview.lock(); }
    // The window the view is in (the view itself for a window), or null.
    std::shared_ptr<Window> window() const;
    // Adds the view last (frontmost), taking it from its old superview first. Adding a view to itself or to one
    // of its own descendants is refused (it would make a cycle).
    void addSubview(const ViewPtr& view);
    // Inserts at the index, clamped to the list.
    void insertSubviewAt(const ViewPtr& view, std::size_t index);
    // Just above / below a sibling; a sibling that is not a subview adds last / first.
    void insertSubviewAbove(const ViewPtr& view, const View* sibling);
    void insertSubviewBelow(const ViewPtr& view, const View* sibling);
    void bringSubviewToFront(const View* view);
    void sendSubviewToBack(const View* view);
    // Swaps the subviews at the two indexes; out-of-range indexes are ignored.
    void exchangeSubviewAt(std::size_t index1, std::size_t index2);
    void removeFromSuperview();
    // Whether this view is `view` or lies below it.
    bool isDescendantOfView(const View* view) const;
    // This view or the first descendant (depth first, in subview order) with the tag, or null.
    ViewPtr viewWithTag(int tag);

    // ---- Layout ----
    // Marks the view for layoutSubviews in the next layout pass; its ancestors learn that something below them
    // needs layout, so that a pass reaches it without walking the rest of the tree.
    void setNeedsLayout();
    bool needsLayout() const { return m_needsLayout; }
    // Runs the layout pass of the tree now when anything in it needs layout (see LayoutEngine.h): the constraint
    // update pass, then top-down over the views marked (and the way down to them): a layout boundary solves its
    // constraint problem, then the view's layoutSubviews runs, once per view marked. When a layoutSubviews changes
    // constraints (a constant, an installed constraint, an intrinsic size), the pass goes round again for what
    // that marked, up to kMaxLayoutRounds rounds (then it stops with a log line).
    void layoutIfNeeded();
    static constexpr int kMaxLayoutRounds = 16;
    // The size that fits best within `size`; the base answers the current size.
    virtual Size sizeThatFits(Size size) const;
    // Resizes the view to sizeThatFits(current size), keeping its origin.
    void sizeToFit();
    // The natural size of the content; {kNoIntrinsicMetric, kNoIntrinsicMetric} for a plain view.
    virtual Size intrinsicContentSize() const;
    // Tells the layout that intrinsicContentSize() changed: marks this view and its superview as needing layout.
    void invalidateIntrinsicContentSize();
    // Priority of not growing beyond / not shrinking below the intrinsic size (250 and 750 by default).
    LayoutPriority contentHuggingPriority(LayoutConstraintAxis axis) const;
    void setContentHuggingPriority(LayoutPriority priority, LayoutConstraintAxis axis);
    LayoutPriority contentCompressionResistancePriority(LayoutConstraintAxis axis) const;
    void setContentCompressionResistancePriority(LayoutPriority priority, LayoutConstraintAxis axis);
    unsigned autoresizingMask() const { return m_autoresizingMask; }
    void setAutoresizingMask(unsigned mask) { m_autoresizingMask = mask; }
    bool autoresizesSubviews() const { return m_autoresizesSubviews; }
    void setAutoresizesSubviews(bool a) { m_autoresizesSubviews = a; }
    // The part of the bounds that the safe area leaves out, in the view's own coordinates; zero outside a window.
    // The window's insets are the screen's (set by the host or a test); a view's are the part of its bounds
    // covered by its superview's insets, and a controller's root view adds the controller's
    // additionalSafeAreaInsets and the bars of its container (a navigation bar shown over it).
    // When they change (the screen's insets, a frame, a move to another place, a controller's additions), the
    // view is marked as needing layout and hears safeAreaInsetsDidChange() (its controller
    // viewSafeAreaInsetsDidChange()), as on the platform.
    virtual EdgeInsets safeAreaInsets() const;
    // Checks the safe-area insets of this view and of the views below it against the ones last told, telling
    // those whose insets changed (see above). Geometry changes and moves call it; so do the screen and the
    // controllers when what they add changes.
    void updateSafeAreaInsets();
    // How many times a view's safe-area insets have been worked out from its superview's, in this process (for
    // tests of the layout's cost).
    static unsigned long safeAreaComputationCount();
    // 8 points on every side by default.
    EdgeInsets layoutMargins() const { return m_layoutMargins; }
    void setLayoutMargins(const EdgeInsets& margins);

    // ---- Layout guides (rectangles that take part in constraints, never drawn) ----
    // Adds a guide owned by this view (taking it from its former owner); its frame is solved in this view's
    // coordinates.
    void addLayoutGuide(const std::shared_ptr<LayoutGuide>& guide);
    // Removes the guide, with the constraints that use it.
    void removeLayoutGuide(const LayoutGuide* guide);
    const std::vector<std::shared_ptr<LayoutGuide>>& layoutGuides() const { return m_layoutGuides; }
    // The bounds inset by safeAreaInsets(): fixed for the constraints (they cannot move it), read again at each
    // layout pass of the problem that uses it. Made on first use.
    const std::shared_ptr<LayoutGuide>& safeAreaLayoutGuide();
    // The bounds inset by layoutMargins(), likewise.
    const std::shared_ptr<LayoutGuide>& layoutMarginsGuide();

    // ---- Anchors (make constraints: view->topAnchor().constraintEqualToAnchor(other->topAnchor(), 8)) ----
    LayoutXAxisAnchor leadingAnchor();
    LayoutXAxisAnchor trailingAnchor();
    LayoutXAxisAnchor leftAnchor();
    LayoutXAxisAnchor rightAnchor();
    LayoutXAxisAnchor centerXAnchor();
    LayoutYAxisAnchor topAnchor();
    LayoutYAxisAnchor bottomAnchor();
    LayoutYAxisAnchor centerYAnchor();
    LayoutDimension widthAnchor();
    LayoutDimension heightAnchor();

    // ---- Constraints (solved by LayoutEngine) ----
    // The constraints installed on this view, in the order they were added.
    const std::vector<std::shared_ptr<LayoutConstraint>>& constraints() const { return m_constraints; }
    // Installing or removing constraints marks the view as needing layout. Adding one already installed, or
    // removing one that is not, does nothing.
    void addConstraint(const std::shared_ptr<LayoutConstraint>& constraint);
    void addConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);
    void removeConstraint(const LayoutConstraint* constraint);
    void removeConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);
    // True by default: the frame is set by code (and autoresizing), not by the constraint engine.
    bool translatesAutoresizingMaskIntoConstraints() const { return m_translatesAutoresizingMask; }
    void setTranslatesAutoresizingMaskIntoConstraints(bool t);
    void setNeedsUpdateConstraints();
    bool needsUpdateConstraints() const { return m_needsUpdateConstraints; }
    // Calls updateConstraints() on every view of this subtree that needs it, subviews before their superview.
    void updateConstraintsIfNeeded();

    // ---- Conversion (a null view means the window, or the root of the tree outside a window) ----
    Point convertPointToView(Point point, const View* view) const;
    Point convertPointFromView(Point point, const View* view) const;
    Rect convertRectToView(const Rect& rect, const View* view) const;
    Rect convertRectFromView(const Rect& rect, const View* view) const;

    // ---- Hit-testing ----
    // The frontmost descendant (or this view) containing the point (in this view's coordinates) that takes
    // touches; null when the view is hidden, nearly transparent (alpha < 0.01), not interactive or the point is
    // outside it.
    virtual ViewPtr hitTest(Point point, Event* event);
    // Whether the point (in this view's coordinates) is inside the bounds.
    virtual bool pointInside(Point point, Event* event) const;

    // ---- Gesture recognisers (owned by the view) ----
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const GestureRecognizer* recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return m_gestureRecognizers; }
    // Asked when a recogniser of a view around this one (a superview's, a scroll view's pan) is about to begin on
    // touches that began on this view or inside it; false makes that recogniser fail, so the touches stay with this
    // view. The platform's view-level gestureRecognizerShouldBegin:, named apart from the recogniser delegate's
    // operation of that name (which some views implement as delegates of their own recognisers). A slider's thumb or
    // a drawing pad keeps its finger from the scroll view around it this way. Default true.
    virtual bool allowsGestureRecognizerToBegin(GestureRecognizer& recognizer) {
        (void)recognizer;
        return true;
    }

    // ---- Motion effects (kept on the view; the stand-in has no tilt sensor to apply them) ----
    void addMotionEffect(const std::shared_ptr<MotionEffect>& effect);
    void removeMotionEffect(const MotionEffect* effect);
    const std::vector<std::shared_ptr<MotionEffect>>& motionEffects() const { return m_motionEffects; }
    // Replaces the whole list (null entries are dropped).
    void setMotionEffects(std::vector<std::shared_ptr<MotionEffect>> effects);

    // ---- Drawing ----
    // Marks the content for drawing again.
    void setNeedsDisplay();
    void setNeedsDisplayInRect(const Rect&) { setNeedsDisplay(); }
    // The layer asks the view to draw: calls drawRect(context, bounds).
    void drawLayerInContext(Layer& layer, GraphicsContext& context) override;

    // ---- Editing ----
    // Ends the editing of the first responder when it is this view or lies below it: asks it to resign, or with
    // `force` makes a text input resign without asking its delegate. Answers whether no first responder remains
    // in this view's subtree.
    bool endEditing(bool force);

    // ---- Responder chain ----
    // The controller, when this is its root view; otherwise the superview.
    std::shared_ptr<Responder> nextResponder() const override;
    // The controller whose root view this is, or null.
    std::shared_ptr<ViewController> owningViewController() const { return m_viewController.lock(); }

    // ---- Animations ----
    using Changes = std::function<void()>;
    using Completion = std::function<void(bool finished)>;
    // Runs `changes` now (their effect is the final state) and calls `completion(true)` from the main run loop
    // once delay + duration have passed on the foundation clock (a zero total: at the next turn of the loop).
    // Completions come in the order of their end times; equal end times in the order the animations began, so a
    // nested animation (started inside `changes`, inheriting the outer duration unless
    // ViewAnimationOptionOverrideInheritedDuration) completes just before its outer one.
    static void animate(double duration, double delay, ViewAnimationOptions options, const Changes& changes,
                        Completion completion);
    static void animate(double duration, const Changes& changes, Completion completion);
    static void animate(double duration, const Changes& changes);
    // The spring variant; damping and initial velocity only shape the curve, which is not simulated here.
    static void animate(double duration, double delay, Float dampingRatio, Float initialVelocity,
                        ViewAnimationOptions options, const Changes& changes, Completion completion);
    // Runs the changes with animations switched off: animations started inside complete at the next turn of the
    // run loop, whatever their duration.
    static void performWithoutAnimation(const Changes& changes);
    static bool areAnimationsEnabled();
    static void setAnimationsEnabled(bool enabled);
    // The duration of the animation whose changes are running now; 0 outside one.
    static double inheritedAnimationDuration();
    // Called with (delay, duration) just before the changes of an animation that takes time are applied (the
    // outermost of nested ones; transitions too), so that a host that shows animations over time (the desktop
    // window host) can keep the picture from before them. Empty (the default): nobody is told. Answers the
    // handler it replaces.
    using AnimationBeginHandler = std::function<void(double delay, double duration)>;
    static AnimationBeginHandler setAnimationBeginHandler(AnimationBeginHandler handler);
    // A transition of `view`'s content: records the transition named by the options (flip, curl, cross
    // dissolve) as an animation under the key "transition" on the view's layer, runs the changes, and completes
    // like animate().
    static void transition(const ViewPtr& view, double duration, ViewAnimationOptions options, const Changes& changes,
                           Completion completion);
    // Replaces `fromView` by `toView` in fromView's superview (or, with
    // ViewAnimationOptionShowHideTransitionViews, hides the one and shows the other), recording the transition on
    // the superview's layer.
    static void transitionFromView(const ViewPtr& fromView, const ViewPtr& toView, double duration,
                                   ViewAnimationOptions options, Completion completion);

    std::string description() const override;
    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

    // Calls awakeFromNib() on this view and on every view below it (used by the nib registry).
    void awakeFromNibRecursively();

    // Called by the nib registry after a view tree was built from a nib.
    virtual void awakeFromNib() {}

protected:
    // ---- Hooks for subclasses ----
    // Called once by create() after the frame was set: build subviews here.
    virtual void initialize() {}
    // Makes the backing layer; override to back the view with a ShapeLayer, GradientLayer ...
    virtual LayerPtr makeLayer();
    // Lays out the subviews; the base does nothing (autoresizing is applied when the size changes).
    virtual void layoutSubviews() {}
    // Updates constraints before the constraint engine runs; the base does nothing.
    virtual void updateConstraints() {}
    // Draws the content in the bounds; the base draws nothing (the layer draws the background).
    virtual void drawRect(GraphicsContext& context, const Rect& rect);
    virtual void tintColorDidChange() {}
    virtual void didAddSubview(const ViewPtr&) {}
    virtual void willRemoveSubview(const ViewPtr&) {}
    virtual void willMoveToSuperview(const ViewPtr&) {}
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(const std::shared_ptr<Window>&) {}
    virtual void didMoveToWindow() {}
    virtual void layoutMarginsDidChange() {}
    // safeAreaInsets() changed; the view is already marked as needing layout. The base does nothing.
    virtual void safeAreaInsetsDidChange() {}

private:
    friend class ViewController;
    friend class Window;
    friend class LayoutEngine;
    friend class LayoutProblem;
    friend class LayoutGuide;

    void attachLayer();
    // Moves `view` into this view's list at `index` (clamped), running the hooks in the platform's order. Takes
    // the pointer by value: callers pass elements of the list it changes.
    void insertSubviewHooked(ViewPtr view, std::size_t index);
    void detachFromSuperview(bool runHooks);
    void placeSublayer(const ViewPtr& view, std::size_t index);
    // Tells the controllers whose root views are in the tree that the tree entered or left a window.
    static void notifyControllersOfWindowChange(const ViewPtr& root, bool inWindow);
    void sizeChanged(Size oldSize);
    void geometryChangedForSafeArea();
    // Tells this view and those below it, these being this view's insets now (worked out inside `parent`, whose
    // insets are `parentInsets`; no parent: from the window down).
    void updateSafeAreaInsetsTo(const EdgeInsets& insets, const View* parent, const EdgeInsets& parentInsets);
    // This view's insets inside its superview `parent`, whose own insets are `parentInsets`.
    EdgeInsets safeAreaInsetsWithin(const View& parent, const EdgeInsets& parentInsets) const;
    static unsigned long& safeAreaCounter();
    void notifyTintChange();
    void runLayoutPass();
    void layoutPassVisit();
    // Tells the ancestors that this view or one below it needs layout.
    void markAncestorsForLayout();
    // Tells the engine that code set this view's geometry.
    void layoutGeometryChanged();

    LayerPtr m_layer;
    std::vector<ViewPtr> m_subviews;
    std::vector<std::shared_ptr<MotionEffect>> m_motionEffects;
    std::weak_ptr<View> m_superview;
    std::weak_ptr<ViewController> m_viewController;
    std::vector<std::shared_ptr<GestureRecognizer>> m_gestureRecognizers;
    std::vector<std::shared_ptr<LayoutConstraint>> m_constraints;
    std::vector<std::shared_ptr<LayoutGuide>> m_layoutGuides;
    std::shared_ptr<LayoutGuide> m_safeAreaGuide;
    std::shared_ptr<LayoutGuide> m_marginsGuide;
    ColorPtr m_tintColor;
    ViewContentMode m_contentMode{ViewContentMode::ScaleToFill};
    EdgeInsets m_layoutMargins{8, 8, 8, 8};
    // The safe-area insets last told to safeAreaInsetsDidChange.
    EdgeInsets m_safeAreaInsets;
    int m_tag{0};
    unsigned m_autoresizingMask{ViewAutoresizingNone};
    LayoutPriority m_huggingH{kLayoutPriorityDefaultLow};
    LayoutPriority m_huggingV{kLayoutPriorityDefaultLow};
    LayoutPriority m_resistanceH{kLayoutPriorityDefaultHigh};
    LayoutPriority m_resistanceV{kLayoutPriorityDefaultHigh};
    bool m_opaque{true};
    bool m_userInteractionEnabled{true};
    bool m_multipleTouchEnabled{false};
    bool m_exclusiveTouch{false};
    bool m_autoresizesSubviews{true};
    bool m_translatesAutoresizingMask{true};
    bool m_needsLayout{true};
    // Something below this view needs layout or a constraint update: the pass goes down through here.
    bool m_subtreeNeedsLayout{false};
    bool m_needsUpdateConstraints{false};
    bool m_inLayout{false};
    // Set by the layout engine: a boundary whose subtree is solved with an ancestor's problem, because a
    // constraint held above it reaches inside; a view whose frame some problem reads as a constant.
    bool m_layoutAbsorbed{false};
    bool m_layoutReferenced{false};
    // The engine's state of the problem this view is the boundary of (opaque here).
    std::shared_ptr<void> m_layoutProblem;
};

}  // namespace ui
