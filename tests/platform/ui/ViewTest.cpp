// The view tree: hit-testing, conversion through transforms, the responder chain, the layout pass and the hooks
// of moving views around.
#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "ns/RunLoop.h"
#include "ui/Application.h"
#include "ui/EventInjector.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

namespace {

// A view that writes its hooks into a shared log, prefixed with its name.
class RecordingView : public View {
public:
    RecordingView(std::string name, std::vector<std::string>* log) : m_name(std::move(name)), m_log(log) {}
    std::function<void(RecordingView&)> onLayout;

protected:
    void layoutSubviews() override {
        add("layoutSubviews");
        if (onLayout) onLayout(*this);
    }
    void didAddSubview(const ViewPtr&) override { add("didAddSubview"); }
    void willRemoveSubview(const ViewPtr&) override { add("willRemoveSubview"); }
    void willMoveToSuperview(const ViewPtr& s) override { add(s ? "willMoveToSuperview" : "willMoveToSuperview(nil)"); }
    void didMoveToSuperview() override { add("didMoveToSuperview"); }
    void willMoveToWindow(const std::shared_ptr<Window>& w) override {
        add(w ? "willMoveToWindow" : "willMoveToWindow(nil)");
    }
    void didMoveToWindow() override { add("didMoveToWindow"); }
    void tintColorDidChange() override { add("tintColorDidChange"); }

private:
    void add(const std::string& what) { m_log->push_back(m_name + "." + what); }
    std::string m_name;
    std::vector<std::string>* m_log;
};

// A responder that records the touches that reach it.
class TouchLog {
public:
    std::vector<std::string> entries;
};

class RecordingController : public ViewController {
public:
    explicit RecordingController(TouchLog* log) : m_log(log) {}
    void touchesBegan(const TouchSet& touches, Event* event) override {
        m_log->entries.push_back("controller.began");
        ViewController::touchesBegan(touches, event);
    }
    void touchesEnded(const TouchSet&, Event*) override { m_log->entries.push_back("controller.ended"); }
    int viewDidLoadCount = 0;

protected:
    void viewDidLoad() override { ++viewDidLoadCount; }

private:
    TouchLog* m_log;
};

std::shared_ptr<Window> visibleWindow(Rect frame = Rect(0, 0, 400, 400)) {
    auto window = View::create<Window>(frame);
    window->makeKeyAndVisible();
    return window;
}

std::vector<Layer*> layersOf(const View& v) {
    std::vector<Layer*> out;
    for (const auto& l : v.layer()->sublayers()) out.push_back(l.get());
    return out;
}

std::vector<Layer*> subviewLayers(const View& v) {
    std::vector<Layer*> out;
    for (const auto& s : v.subviews()) out.push_back(s->layer().get());
    return out;
}

}  // namespace

TEST(ViewHitTest, SkipsHiddenTransparentInertAndOutOfBoundsViews) {
    struct Case {
        const char* name;
        std::function<void(View& container, View& child)> setup;
        Point point;  // in the window
        const char* expected;
    };
    const Case cases[] = {
        {"plain child", [](View&, View&) {}, {30, 30}, "child"},
        {"hidden child", [](View&, View& c) { c.setHidden(true); }, {30, 30}, "container"},
        {"nearly transparent child", [](View&, View& c) { c.setAlpha(0.005); }, {30, 30}, "container"},
        {"faint but visible child", [](View&, View& c) { c.setAlpha(0.02); }, {30, 30}, "child"},
        {"child without interaction",
         [](View&, View& c) { c.setUserInteractionEnabled(false); },
         {30, 30},
         "container"},
        {"container without interaction",
         [](View& p, View&) { p.setUserInteractionEnabled(false); },
         {30, 30},
         "window"},
        // The part of a child outside its superview takes no touches, clipped or not.
        {"child sticking out", [](View&, View& c) { c.setFrame(Rect(180, 180, 50, 50)); }, {210, 210}, "window"},
        {"child sticking out, clipped",
         [](View& p, View& c) {
             p.setClipsToBounds(true);
             c.setFrame(Rect(180, 180, 50, 50));
         },
         {190, 190},
         "child"},
        // A child scaled twice about its centre (10...60 becomes -15...85) is hit where its frame is.
        {"scaled child", [](View&, View& c) { c.setTransform(AffineTransform::scale(2, 2)); }, {75, 75}, "child"},
        {"point beside an unscaled child", [](View&, View&) {}, {75, 75}, "container"},
        {"rotated child",
         [](View&, View& c) {
             c.setFrame(Rect(100, 20, 80, 10));  // a thin bar turned upright about its centre (140, 25)
             c.setTransform(AffineTransform::rotation(std::numbers::pi / 2));
         },
         {141, 50},
         "child"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        auto window = visibleWindow();
        auto container = View::create(Rect(0, 0, 200, 200));
        auto child = View::create(Rect(10, 10, 50, 50));
        container->addSubview(child);
        window->addSubview(container);
        tc.setup(*container, *child);
        const ViewPtr hit = window->hitTest(tc.point, nullptr);
        const std::string got = hit == child       ? "child"
                                : hit == container ? "container"
                                : hit == window    ? "window"
                                                   : "?";
        EXPECT_EQ(got, tc.expected);
    }
}

TEST(ViewHitTest, FrontmostSiblingWinsAndHiddenWindowTakesNothing) {
    auto window = View::create<Window>(Rect(0, 0, 100, 100));
    auto back = View::create(Rect(0, 0, 50, 50));
    auto front = View::create(Rect(0, 0, 50, 50));
    window->addSubview(back);
    window->addSubview(front);
    EXPECT_EQ(window->hitTest({10, 10}, nullptr), nullptr) << "windows start hidden";
    window->makeKeyAndVisible();
    EXPECT_EQ(window->hitTest({10, 10}, nullptr), front);
    window->bringSubviewToFront(back.get());
    EXPECT_EQ(window->hitTest({10, 10}, nullptr), back);
}

TEST(ViewConversion, PointsAndRectsThroughTransformedAncestors) {
    auto window = visibleWindow();
    auto a = View::create(Rect(50, 50, 100, 100));
    auto b = View::create(Rect(10, 10, 20, 20));
    auto c = View::create(Rect(300, 0, 40, 40));
    window->addSubview(a);
    a->addSubview(b);
    window->addSubview(c);
    a->setTransform(AffineTransform::scale(2, 2));  // about a's centre (100, 100): a covers 0...200
    EXPECT_EQ(a->frame(), Rect(0, 0, 200, 200));
    EXPECT_EQ(b->convertPointToView({0, 0}, nullptr), (Point{20, 20}));
    EXPECT_EQ(b->convertPointFromView({20, 20}, nullptr), (Point{0, 0}));
    EXPECT_EQ(b->convertRectToView(b->bounds(), nullptr), Rect(20, 20, 40, 40));
    EXPECT_EQ(b->convertPointToView({5, 5}, c.get()), (Point{30 - 300, 30}));
    EXPECT_EQ(c->convertPointToView({0, 0}, b.get()), (Point{(300 - 20) / 2.0, -10}));
    // Moving the bounds origin scrolls the content: the child moves the other way.
    a->setTransform(AffineTransform::identity());
    a->setBounds(Rect(0, 5, 100, 100));
    EXPECT_EQ(b->convertPointToView({0, 0}, nullptr), (Point{60, 55}));
}

TEST(ViewResponders, ChainRunsFromNestedViewToControllerWindowAndApplication) {
    TouchLog log;
    auto window = visibleWindow();
    auto controller = std::make_shared<RecordingController>(&log);
    window->setRootViewController(controller);
    auto mid = View::create(Rect(0, 0, 100, 100));
    auto leaf = View::create(Rect(10, 10, 20, 20));
    controller->view()->addSubview(mid);
    mid->addSubview(leaf);

    std::vector<const ns::Object*> chain;
    for (std::shared_ptr<Responder> r = leaf; r; r = r->nextResponder()) chain.push_back(r.get());
    const std::vector<const ns::Object*> expected{leaf.get(),       mid.get(),    controller->view().get(),
                                                  controller.get(), window.get(), &Application::sharedApplication()};
    EXPECT_EQ(chain, expected);
    EXPECT_EQ(controller->viewDidLoadCount, 1);

    // Touches on a plain view travel up the chain to the controller.
    EventInjector::tap(*window, {15, 15});
    EXPECT_EQ(log.entries, (std::vector<std::string>{"controller.began", "controller.ended"}));
}

TEST(ViewResponders, FirstResponderNeedsConsentOnBothSides) {
    class Field : public View {
    public:
        bool accepts = true;
        bool letsGo = true;
        bool canBecomeFirstResponder() const override { return accepts; }
        bool canResignFirstResponder() const override { return letsGo; }
    };
    auto a = View::create<Field>();
    auto b = View::create<Field>();
    auto plain = View::create();
    EXPECT_FALSE(plain->becomeFirstResponder());
    EXPECT_TRUE(a->becomeFirstResponder());
    a->letsGo = false;
    EXPECT_FALSE(b->becomeFirstResponder());
    EXPECT_TRUE(a->isFirstResponder());
    a->letsGo = true;
    EXPECT_TRUE(b->becomeFirstResponder());
    EXPECT_FALSE(a->isFirstResponder());
    EXPECT_TRUE(b->resignFirstResponder());
    EXPECT_EQ(Responder::currentFirstResponder(), nullptr);
}

TEST(ViewLayout, LayoutSubviewsRunsTopDownOncePerRequest) {
    std::vector<std::string> log;
    auto root = View::create<RecordingView>(Rect(0, 0, 300, 300), "root", &log);
    auto a = View::create<RecordingView>(Rect(0, 0, 100, 100), "a", &log);
    auto b = View::create<RecordingView>(Rect(0, 0, 50, 50), "b", &log);
    auto c = View::create<RecordingView>(Rect(0, 0, 50, 50), "c", &log);
    root->addSubview(a);
    a->addSubview(b);
    root->addSubview(c);
    log.clear();

    b->layoutIfNeeded();  // from anywhere in the tree, the whole tree is laid out
    EXPECT_EQ(log, (std::vector<std::string>{"root.layoutSubviews", "a.layoutSubviews", "b.layoutSubviews",
                                             "c.layoutSubviews"}));
    log.clear();
    root->layoutIfNeeded();
    EXPECT_TRUE(log.empty());

    b->setNeedsLayout();
    b->setNeedsLayout();
    root->layoutIfNeeded();
    EXPECT_EQ(log, (std::vector<std::string>{"b.layoutSubviews"}));
    log.clear();

    // A parent that resizes a child in its layoutSubviews gets that child laid out in the same pass; moving
    // without resizing does not ask for layout.
    root->onLayout = [&](RecordingView&) { a->setFrame(Rect(5, 5, 120, 100)); };
    root->setNeedsLayout();
    root->layoutIfNeeded();
    EXPECT_EQ(log, (std::vector<std::string>{"root.layoutSubviews", "a.layoutSubviews"}));
    log.clear();
    c->setCenter({200, 200});
    root->layoutIfNeeded();
    EXPECT_TRUE(log.empty());
}

TEST(ViewLayout, AutoresizingFollowsTheSuperviewsSize) {
    auto parent = View::create(Rect(0, 0, 200, 100));
    auto fill = View::create(Rect(10, 10, 180, 80));
    fill->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
    auto corner = View::create(Rect(170, 70, 20, 20));
    corner->setAutoresizingMask(ViewAutoresizingFlexibleLeftMargin | ViewAutoresizingFlexibleTopMargin);
    auto fixed = View::create(Rect(10, 10, 20, 20));
    parent->addSubview(fill);
    parent->addSubview(corner);
    parent->addSubview(fixed);
    parent->setFrame(Rect(0, 0, 300, 150));
    EXPECT_EQ(fill->frame(), Rect(10, 10, 280, 130));
    EXPECT_EQ(corner->frame(), Rect(270, 120, 20, 20));
    EXPECT_EQ(fixed->frame(), Rect(10, 10, 20, 20));
}

TEST(ViewLayout, SizingAndConstraintStorageMarkTheTreeForLayout) {
    auto root = View::create(Rect(0, 0, 100, 100));
    auto child = View::create(Rect(0, 0, 10, 10));
    root->addSubview(child);
    root->layoutIfNeeded();
    EXPECT_EQ(child->intrinsicContentSize(), (Size{kNoIntrinsicMetric, kNoIntrinsicMetric}));
    EXPECT_EQ(child->contentHuggingPriority(LayoutConstraintAxis::Horizontal), 250);
    EXPECT_EQ(child->contentCompressionResistancePriority(LayoutConstraintAxis::Vertical), 750);
    EXPECT_TRUE(child->translatesAutoresizingMaskIntoConstraints());
    child->invalidateIntrinsicContentSize();
    EXPECT_TRUE(child->needsLayout());
    EXPECT_TRUE(root->needsLayout());
    root->layoutIfNeeded();
    EXPECT_FALSE(root->needsLayout());
    root->setNeedsUpdateConstraints();
    root->updateConstraintsIfNeeded();
    EXPECT_FALSE(root->needsUpdateConstraints());
    child->sizeToFit();  // a plain view fits its own size
    EXPECT_EQ(child->frame(), Rect(0, 0, 10, 10));
}

TEST(ViewTree, HooksRunInThePlatformsOrder) {
    std::vector<std::string> log;
    auto window = visibleWindow();
    auto parent = View::create<RecordingView>(Rect(0, 0, 100, 100), "parent", &log);
    auto other = View::create<RecordingView>(Rect(0, 0, 100, 100), "other", &log);
    auto child = View::create<RecordingView>(Rect(0, 0, 10, 10), "child", &log);
    auto grandchild = View::create<RecordingView>(Rect(0, 0, 5, 5), "grandchild", &log);
    child->addSubview(grandchild);
    window->addSubview(parent);
    log.clear();

    parent->addSubview(child);
    EXPECT_EQ(log, (std::vector<std::string>{"child.willMoveToSuperview", "child.willMoveToWindow",
                                             "grandchild.willMoveToWindow", "child.didMoveToWindow",
                                             "grandchild.didMoveToWindow", "child.didMoveToSuperview",
                                             "parent.didAddSubview"}));
    log.clear();

    other->addSubview(child);  // other is not in a window
    EXPECT_EQ(log, (std::vector<std::string>{"parent.willRemoveSubview", "child.willMoveToSuperview",
                                             "child.willMoveToWindow(nil)", "grandchild.willMoveToWindow(nil)",
                                             "child.didMoveToWindow", "grandchild.didMoveToWindow",
                                             "child.didMoveToSuperview", "other.didAddSubview"}));
    log.clear();

    child->removeFromSuperview();
    EXPECT_EQ(log, (std::vector<std::string>{"other.willRemoveSubview", "child.willMoveToSuperview(nil)",
                                             "child.didMoveToSuperview"}));
    EXPECT_EQ(child->superview(), nullptr);
    EXPECT_EQ(child->layer()->superlayer(), nullptr);
}

TEST(ViewTree, OrderOperationsKeepTheLayersInStep) {
    auto parent = View::create();
    auto a = View::create(), b = View::create(), c = View::create(), d = View::create();
    a->setTag(1), b->setTag(2), c->setTag(3), d->setTag(4);
    auto decoration = Layer::create();  // a layer of the parent's own, not a view's
    parent->layer()->addSublayer(decoration);
    parent->addSubview(a);
    parent->addSubview(c);
    parent->insertSubviewBelow(b, c.get());
    parent->insertSubviewAbove(d, a.get());
    auto tags = [&] {
        std::vector<int> t;
        for (const auto& v : parent->subviews()) t.push_back(v->tag());
        return t;
    };
    EXPECT_EQ(tags(), (std::vector<int>{1, 4, 2, 3}));
    parent->exchangeSubviewAt(0, 3);
    EXPECT_EQ(tags(), (std::vector<int>{3, 4, 2, 1}));
    parent->sendSubviewToBack(a.get());
    parent->bringSubviewToFront(c.get());
    EXPECT_EQ(tags(), (std::vector<int>{1, 4, 2, 3}));
    parent->insertSubviewAt(c, 1);
    EXPECT_EQ(tags(), (std::vector<int>{1, 3, 4, 2}));

    // The view layers follow the view order; the parent's own layer stays in the list.
    std::vector<Layer*> viewLayers;
    for (Layer* l : layersOf(*parent))
        if (l != decoration.get()) viewLayers.push_back(l);
    EXPECT_EQ(viewLayers, subviewLayers(*parent));
    EXPECT_EQ(parent->layer()->sublayers().size(), 5u);

    EXPECT_EQ(parent->viewWithTag(4), d);
    EXPECT_EQ(parent->viewWithTag(99), nullptr);
    EXPECT_TRUE(d->isDescendantOfView(parent.get()));

    // No cycles: a view cannot go into itself or below its own subviews.
    d->addSubview(parent);
    a->addSubview(a);
    EXPECT_EQ(parent->superview(), nullptr);
    EXPECT_EQ(a->superview(), parent);
}

TEST(ViewLook, TintIsInheritedUntilSetAndStateLivesInTheLayer) {
    std::vector<std::string> log;
    auto parent = View::create<RecordingView>(Rect(), "parent", &log);
    auto child = View::create<RecordingView>(Rect(), "child", &log);
    parent->addSubview(child);
    log.clear();
    const ColorPtr red = Color::redColor(), green = Color::greenColor();
    parent->setTintColor(red);
    EXPECT_EQ(child->tintColor(), red);
    EXPECT_EQ(log, (std::vector<std::string>{"parent.tintColorDidChange", "child.tintColorDidChange"}));
    child->setTintColor(green);
    log.clear();
    parent->setTintColor(Color::blueColor());
    EXPECT_EQ(child->tintColor(), green);
    EXPECT_EQ(log, (std::vector<std::string>{"parent.tintColorDidChange"}));
    // Moving to a superview of another tint tells the view; its own tint keeps it out of it.
    auto elsewhere = View::create();
    auto plain = View::create<RecordingView>(Rect(), "plain", &log);
    parent->addSubview(plain);
    log.clear();
    elsewhere->addSubview(plain);
    elsewhere->addSubview(child);
    std::erase_if(log, [](const std::string& e) { return e.find("tint") == std::string::npos; });
    EXPECT_EQ(log, (std::vector<std::string>{"plain.tintColorDidChange"}));

    child->setAlpha(0.4);
    child->setHidden(true);
    child->setClipsToBounds(true);
    child->setBackgroundColor(red);
    EXPECT_FLOAT_EQ(child->layer()->opacity(), 0.4f);
    EXPECT_TRUE(child->layer()->isHidden());
    EXPECT_TRUE(child->layer()->masksToBounds());
    EXPECT_EQ(child->layer()->backgroundColor(), red);
    EXPECT_EQ(child->layer()->delegate().get(), static_cast<LayerDelegate*>(child.get()));
    EXPECT_EQ(child->objectClass().name(), "UIView");
    EXPECT_TRUE(child->isKindOfClass(Responder::staticClass()));
}

TEST(ViewController, LoadsItsViewOnceAndManagesChildrenAndPresentation) {
    TouchLog log;
    auto window = visibleWindow();
    auto root = std::make_shared<RecordingController>(&log);
    EXPECT_FALSE(root->isViewLoaded());
    window->setRootViewController(root);
    EXPECT_TRUE(root->isViewLoaded());
    EXPECT_EQ(root->view()->frame(), window->bounds());
    EXPECT_EQ(root->view()->nextResponder(), root);
    EXPECT_EQ(root->nextResponder(), window);
    root->view();
    EXPECT_EQ(root->viewDidLoadCount, 1);

    auto child = std::make_shared<ViewController>();
    root->addChildViewController(child);
    EXPECT_EQ(child->parentViewController(), root);
    child->removeFromParentViewController();
    EXPECT_TRUE(root->childViewControllers().empty());

    auto first = std::make_shared<ViewController>();
    auto second = std::make_shared<ViewController>();
    std::vector<std::string> done;
    root->presentViewController(first, true, [&] { done.push_back("first"); });
    first->presentViewController(second, false, [&] { done.push_back("second"); });
    root->presentViewController(std::make_shared<ViewController>(), false, [&] { done.push_back("refused"); });
    EXPECT_EQ(root->presentedViewController(), first);
    EXPECT_EQ(second->presentingViewController(), first);
    EXPECT_EQ(second->view()->window(), window);
    EXPECT_TRUE(done.empty()) << "completions come from the run loop";
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(done, (std::vector<std::string>{"first", "second"}));

    // Dismissing from the root takes down the whole chain once the transition ended (the next turn of the loop
    // without an animator).
    root->dismissViewControllerAnimated(false, [&] { done.push_back("dismissed"); });
    EXPECT_EQ(root->presentedViewController(), first) << "the chain stays until the transition ended";
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(second->presentingViewController(), nullptr);
    EXPECT_EQ(first->view()->superview(), nullptr);
    EXPECT_EQ(second->view()->superview(), nullptr);
    EXPECT_EQ(done.back(), "dismissed");
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
