// Controls fed with injected touches through the window: tracking and target-actions, per-state button content,
// and the value-changing controls (switch, segmented control, page control, pickers, refresh control).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ui/Button.h"
#include "ui/DatePicker.h"
#include "ui/EventInjector.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/PageControl.h"
#include "ui/PickerView.h"
#include "ui/RefreshControl.h"
#include "ui/SegmentedControl.h"
#include "ui/Switch.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

namespace {

using Events = std::vector<std::string>;

// Each test starts with its own key window of 600 by 600 points at the origin, so a control added
// at (100, 100) is touched at those same window coordinates. Tests add a control to the window,
// inject touches into that window and then check the control's state together with what its
// actions reported. Where the order of events matters, record() is called on the control before
// the first touch, and the shared `events` log is cleared between scenarios so that each
// comparison covers one gesture. Changes made by code are checked against changes made by touch,
// because the value-changing controls are expected to report only the latter.
class ControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Installed before the window is created, so anything that asks ns::Clock for the time
        // while views are built or shown already gets the manual clock.
        ns::Clock::setCurrent(clock);
        window = View::create<Window>(Rect(0, 0, 600, 600));
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        // Work still queued on the main run loop is drained while this test's window and manual
        // clock are in place; left queued, it would run during a later test.
        ns::RunLoop::main().runUntilIdle();
        // The current clock is set through a static call and so outlives the fixture; it is taken
        // back here rather than left to the next test.
        ns::Clock::setCurrent(nullptr);
    }
    // Logs the named events of the control into `events`.
    void record(Control& control) {
        const std::pair<ControlEvents, const char*> names[] = {
            {ControlEventTouchDown, "down"},
            {ControlEventTouchDragInside, "dragInside"},
            {ControlEventTouchDragOutside, "dragOutside"},
            {ControlEventTouchDragExit, "exit"},
            {ControlEventTouchDragEnter, "enter"},
            {ControlEventTouchUpInside, "upInside"},
            {ControlEventTouchUpOutside, "upOutside"},
            {ControlEventTouchCancel, "cancel"},
            {ControlEventValueChanged, "changed"},
        };
        // One action is added per event instead of one for a combined mask, since an action is not
        // told which event fired it. Each log entry therefore names exactly one event, and the log
        // keeps the order in which they were sent. The actions hold `this`, so a recorded control
        // must not send events once the fixture is gone.
        for (const auto& [event, name] : names) {
            control.addAction([this, n = std::string(name)](Control&, Event*) { events.push_back(n); }, event);
        }
    }
    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<Window> window;
    Events events;
};

TEST_F(ControlTest, TapInsideFiresTouchUpInsideAndDragOutDoesNot) {
    auto button = View::create<Button>(Rect(100, 100, 100, 40));
    window->addSubview(button);
    record(*button);

    EventInjector::tap(*window, {150, 120});
    EXPECT_EQ(events, (Events{"down", "upInside"}));
    EXPECT_FALSE(button->isHighlighted());

    // Highlighted while the finger is on it; leaving past the slop clears it and ends outside.
    events.clear();
    auto touch = EventInjector::touchDown(*window, {150, 120});
    EXPECT_TRUE(button->isHighlighted());
    // The button ends at y 140, so y 400 is 260 points below it. That single move yields both
    // "dragOutside" and "exit", in this order, and the touch then ends with "upOutside".
    EventInjector::touchMove(*window, touch, {150, 400});
    EXPECT_FALSE(button->isHighlighted());
    EventInjector::touchUp(*window, touch);
    EXPECT_EQ(events, (Events{"down", "dragOutside", "exit", "upOutside"}));

    // A short stray within the slop still counts as inside.
    events.clear();
    // The end point, y 150, is 10 points below the button's bottom edge at 140, yet the move is
    // still reported as inside and the lift as "upInside".
    EventInjector::drag(*window, {{150, 120}, {150, 150}});
    EXPECT_EQ(events, (Events{"down", "dragInside", "upInside"}));

    // A cancelled touch ends with touchCancel only.
    events.clear();
    touch = EventInjector::touchDown(*window, {150, 120});
    EventInjector::touchCancel(*window, touch);
    EXPECT_EQ(events, (Events{"down", "cancel"}));
    EXPECT_FALSE(button->isHighlighted());

    // A disabled control takes no touches.
    events.clear();
    button->setEnabled(false);
    EventInjector::tap(*window, {150, 120});
    EXPECT_TRUE(events.empty());
}

TEST_F(ControlTest, ActionsWithAGoneTargetAreSkippedAndRemovalIsPerEvent) {
    auto button = View::create<Button>(Rect(0, 0, 100, 40));
    int withTarget = 0;
    int plain = 0;
    // The test holds the only strong reference it knows of. The reset further down must really
    // destroy the target, so the button may not keep it alive.
    auto target = std::make_shared<ns::Object>();
    button->addTarget(
        target, [&](Control&, Event*) { ++withTarget; }, ControlEventTouchUpInside);
    // One id covers both events of the mask, which lets the removal below take away one event and
    // leave the other registered.
    const auto id =
        button->addAction([&](Control&, Event*) { ++plain; }, ControlEventTouchUpInside | ControlEventValueChanged);
    button->sendActionsForControlEvents(ControlEventTouchUpInside);
    EXPECT_EQ(withTarget, 1);
    EXPECT_EQ(plain, 1);

    target.reset();
    button->removeAction(id, ControlEventTouchUpInside);
    // Both events are sent at once. The first action is skipped because its target is gone, and
    // the second runs only for value-changed, taking `plain` from 1 to 2; had the removal failed,
    // it would have counted touch-up as well.
    button->sendActionsForControlEvents(ControlEventTouchUpInside | ControlEventValueChanged);
    EXPECT_EQ(withTarget, 1) << "the target is gone";
    EXPECT_EQ(plain, 2) << "still registered for value-changed";
    // The action whose target is gone no longer counts either, otherwise touch-up-inside would
    // still be in the mask.
    EXPECT_EQ(button->allControlEvents(), ControlEventValueChanged);
}

TEST_F(ControlTest, ButtonStatesFallBackToTheNormalState) {
    auto button = View::create<Button>(Rect(0, 0, 200, 44));
    auto red = Color::redColor();
    auto blue = Color::blueColor();
    // The pixel vector holds width times height entries: 100 for 10 by 10, and 144 for the 12 by
    // 12 image below.
    auto normalImage = Image::fromPixels(10, 10, 1, std::vector<std::uint32_t>(100, 0xff0000ff));
    auto selectedImage = Image::fromPixels(12, 12, 1, std::vector<std::uint32_t>(144, 0xffff0000));
    button->setTitle("Save", ControlStateNormal);
    button->setTitle("Saving", ControlStateHighlighted);
    button->setTitleColor(red, ControlStateNormal);
    button->setTitleColor(blue, ControlStateDisabled);
    button->setImage(normalImage, ControlStateNormal);
    button->setImage(selectedImage, ControlStateSelected);

    struct Case {
        ControlState state;
        std::string title;
        ColorPtr color;
        ImagePtr image;
    };
    // Title, colour and image fall back independently: the highlighted state has its own title but
    // takes colour and image from normal. A combined state is looked up as a whole and not by its
    // parts, so selected plus highlighted gives "Save" and the normal image, not "Saving" or the
    // selected image.
    const Case cases[] = {
        {ControlStateNormal, "Save", red, normalImage},
        {ControlStateHighlighted, "Saving", red, normalImage},
        {ControlStateDisabled, "Save", blue, normalImage},
        {ControlStateSelected, "Save", red, selectedImage},
        {ControlStateSelected | ControlStateHighlighted, "Save", red, normalImage},  // no own value: normal's
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        EXPECT_EQ(button->titleForState(c.state).value_or("-"), c.title);
        // Colours and images are compared as pointers, so the button must hand back the very
        // objects it was given. The white default at the end of the test is compared by value with
        // isEqual instead.
        EXPECT_EQ(button->titleColorForState(c.state), c.color);
        EXPECT_EQ(button->imageForState(c.state), c.image);
    }

    // The label and image view show the current state's values.
    button->setEnabled(false);
    EXPECT_EQ(button->state(), ControlStateDisabled);
    EXPECT_EQ(button->titleLabel()->textColor(), blue);
    button->setEnabled(true);
    button->setSelected(true);
    EXPECT_EQ(button->imageView()->image(), selectedImage);
    EXPECT_EQ(button->titleLabel()->text(), "Save");
    // Selected is cleared before highlighted is set. With both on, the state would be the
    // combination, which has no title of its own and would show "Save".
    button->setSelected(false);
    button->setHighlighted(true);
    EXPECT_EQ(button->titleLabel()->text(), "Saving");

    // Clearing a state's value brings the fallback back; no value at all is none.
    button->setTitle(std::nullopt, ControlStateHighlighted);
    // The button is still highlighted here, so the label has to drop "Saving" as soon as the
    // state's title is cleared, without a further state change.
    EXPECT_EQ(button->titleLabel()->text(), "Save");
    button->setTitle(std::nullopt, ControlStateNormal);
    EXPECT_FALSE(button->currentTitle().has_value());

    // A custom button's default title colour is white; a system button's is its tint.
    auto system = View::create<Button>(Rect(0, 0, 100, 40), ButtonType::System);
    system->setTintColor(red);
    EXPECT_EQ(system->currentTitleColor(), red);
    EXPECT_TRUE(View::create<Button>()->currentTitleColor()->isEqual(*Color::whiteColor()));
}

TEST_F(ControlTest, ButtonLaysOutImageThenTitleWithinTheInsets) {
    auto button = View::create<Button>(Rect(0, 0, 200, 40));
    button->setImage(Image::fromPixels(20, 20, 1, std::vector<std::uint32_t>(400, 0xff000000)), ControlStateNormal);
    button->setTitle("Go", ControlStateNormal);
    button->layoutIfNeeded();
    const Rect image = button->imageView()->frame();
    const Rect title = button->titleLabel()->frame();
    EXPECT_DOUBLE_EQ(image.size.width, 20);
    // The image is 20 points high in a button of 40, so it is centred at (40 - 20) / 2 = 10.
    EXPECT_DOUBLE_EQ(image.origin.y, 10);
    EXPECT_DOUBLE_EQ(title.origin.x, image.origin.x + 20) << "the title follows the image";
    // The image's left edge and the title's right edge are averaged to get the middle of the pair,
    // which must be the middle of the 200-point button. The tolerance leaves room for rounding.
    EXPECT_NEAR((image.origin.x + title.origin.x + title.size.width) / 2, 100, 0.5) << "centred together";

    // Content insets add to the natural size; a left title inset moves the title.
    const Size natural = button->intrinsicContentSize();
    // The insets are given as top, left, bottom, right, so the width grows by 10 + 10 and the
    // height by 4 + 4.
    button->setContentEdgeInsets({4, 10, 4, 10});
    EXPECT_DOUBLE_EQ(button->intrinsicContentSize().width, natural.width + 20);
    EXPECT_DOUBLE_EQ(button->intrinsicContentSize().height, natural.height + 8);
    // The content insets are cleared first, so the second layout differs from the first only in
    // the title inset. `title` is a copy of the earlier frame and serves as the reference.
    button->setContentEdgeInsets({});
    button->setTitleEdgeInsets({0, 30, 0, 0});
    button->layoutIfNeeded();
    EXPECT_GT(button->titleLabel()->frame().origin.x, title.origin.x);
}

TEST_F(ControlTest, ButtonForcedRightToLeftShowsTheImageAfterTheTitle) {
    struct Case {
        ControlContentHorizontalAlignment alignment;
        EdgeInsets insets;  // given to the image and the title alike
        Float imageRight;   // where the image's right edge lies (the title ends where the image begins)
    };
    // The button is 200 wide, so content pushed to the right ends at 200, and at 200 - 12 = 188
    // with a right inset of 12. If the forced direction mirrored the insets as well, the second
    // case would not end at 188.
    const Case cases[] = {
        {ControlContentHorizontalAlignment::Right, {}, 200},
        {ControlContentHorizontalAlignment::Right, {0, 0, 0, 12}, 188},  // insets stay on the side they name
        {ControlContentHorizontalAlignment::Fill, {}, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        auto button = View::create<Button>(Rect(0, 0, 200, 40));
        button->setImage(Image::fromPixels(20, 20, 1, std::vector<std::uint32_t>(400, 0xff000000)), ControlStateNormal);
        button->setTitle("Go", ControlStateNormal);
        button->setContentHorizontalAlignment(c.alignment);
        button->setImageEdgeInsets(c.insets);
        button->setTitleEdgeInsets(c.insets);
        // Measured before the direction is forced, to be compared with the size afterwards.
        const Size natural = button->intrinsicContentSize();
        button->setSemanticContentAttribute(SemanticContentAttribute::ForceRightToLeft);
        button->layoutIfNeeded();
        const Rect image = button->imageView()->frame();
        const Rect title = button->titleLabel()->frame();
        EXPECT_DOUBLE_EQ(image.origin.x + image.size.width, c.imageRight);
        EXPECT_DOUBLE_EQ(title.origin.x + title.size.width, image.origin.x) << "the image follows the title";
        EXPECT_DOUBLE_EQ(image.origin.y, 10);
        EXPECT_EQ(button->intrinsicContentSize(), natural) << "the order changes nothing of the size";
    }

    // Centred, the pair keeps its place; only the order within it changes.
    auto button = View::create<Button>(Rect(0, 0, 200, 40));
    button->setImage(Image::fromPixels(20, 20, 1, std::vector<std::uint32_t>(400, 0xff000000)), ControlStateNormal);
    button->setTitle("Go", ControlStateNormal);
    button->layoutIfNeeded();
    // Left to right, the image's left edge and the title's right edge bound the pair. After the
    // flip the title must start at the same left edge and the 20-point image must end at the same
    // right edge.
    const Float left = button->imageView()->frame().origin.x;
    const Float right = button->titleLabel()->frame().origin.x + button->titleLabel()->frame().size.width;
    button->setSemanticContentAttribute(SemanticContentAttribute::ForceRightToLeft);
    button->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(button->titleLabel()->frame().origin.x, left);
    EXPECT_DOUBLE_EQ(button->imageView()->frame().origin.x + 20, right);
}

TEST_F(ControlTest, SegmentedControlTapSelectsAndFiresValueChanged) {
    auto seg = View::create<SegmentedControl>(Rect(0, 0, 300, 32), std::vector<std::string>{"A", "B", "C"});
    window->addSubview(seg);
    record(*seg);

    seg->setSelectedSegmentIndex(0);  // by code: no event
    EXPECT_TRUE(events.empty());

    // Three segments share 300 points, 100 each, so x 250 lies in segment 2, x 150 in segment 1
    // and x 50 in segment 0.
    EventInjector::tap(*window, {250, 16});
    EXPECT_EQ(seg->selectedSegmentIndex(), 2);
    EXPECT_EQ(events, (Events{"down", "changed", "upInside"})) << "the value changes as the touch ends";

    // The selected segment again, or a disabled one: no change.
    events.clear();
    EventInjector::tap(*window, {250, 16});
    seg->setEnabled(false, 1);
    EventInjector::tap(*window, {150, 16});
    // Only "changed" is counted, because the taps may still log touch events such as "down".
    EXPECT_EQ(std::count(events.begin(), events.end(), "changed"), 0);
    EXPECT_EQ(seg->selectedSegmentIndex(), 2);

    // Momentary: reported during the action, nothing kept.
    int seen = -2;
    // The index is read inside the action, since a momentary control has dropped it again by the
    // time tap() returns.
    seg->addAction([&](Control& c, Event*) { seen = static_cast<SegmentedControl&>(c).selectedSegmentIndex(); },
                   ControlEventValueChanged);
    seg->setMomentary(true);
    EventInjector::tap(*window, {50, 16});
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(seg->selectedSegmentIndex(), SegmentedControl::kNoSegment);

    // Removing the selected segment selects none; out-of-range indexes are ignored.
    seg->setSelectedSegmentIndex(2);
    // Two segments remain, 0 and 1. Index 7 removes nothing, and selecting 5 afterwards leaves the
    // selection empty rather than clamping it to the last segment.
    seg->removeSegmentAtIndex(2);
    seg->removeSegmentAtIndex(7);
    EXPECT_EQ(seg->numberOfSegments(), 2);
    EXPECT_EQ(seg->selectedSegmentIndex(), SegmentedControl::kNoSegment);
    seg->setSelectedSegmentIndex(5);
    EXPECT_EQ(seg->selectedSegmentIndex(), SegmentedControl::kNoSegment);
}

TEST_F(ControlTest, SwitchAndPageControlChangeOnTapOnly) {
    auto sw = View::create<Switch>(Rect(10, 10, 51, 31));
    auto pages = View::create<PageControl>(Rect(100, 100, 200, 30));
    window->addSubview(sw);
    window->addSubview(pages);
    int switchChanges = 0;
    int pageChanges = 0;
    sw->addAction([&](Control&, Event*) { ++switchChanges; }, ControlEventValueChanged);
    pages->addAction([&](Control&, Event*) { ++pageChanges; }, ControlEventValueChanged);

    sw->setOn(true);
    EXPECT_EQ(switchChanges, 0);
    // The point lies inside the switch, which covers x 10 to 61 and y 10 to 41. The tap turns off
    // what the code above turned on, and only the tap is counted.
    EventInjector::tap(*window, {30, 25});
    EXPECT_FALSE(sw->isOn());
    EXPECT_EQ(switchChanges, 1);

    pages->setNumberOfPages(3);
    // With three pages the last index is 2, so 9 becomes 2.
    pages->setCurrentPage(9);
    EXPECT_EQ(pages->currentPage(), 2) << "clamped";
    pages->setCurrentPage(0);
    // The page control covers x 100 to 300. A tap near its right end goes one page forward, from 0
    // to 1, and one near its left end goes one page back. The last tap finds page 0 already
    // showing and sends nothing, which leaves two changes.
    EventInjector::tap(*window, {290, 115});
    EXPECT_EQ(pages->currentPage(), 1);
    EventInjector::tap(*window, {105, 115});
    EXPECT_EQ(pages->currentPage(), 0);
    EventInjector::tap(*window, {105, 115});  // already first: nothing
    EXPECT_EQ(pageChanges, 2);
}

// Serves as data source and delegate at once: component 0 has five rows, while component 1 has
// none, to cover the empty case. Selections are logged as (row, component) in the order they are
// reported, so the log shows which changes reached the delegate.
class Wheels : public PickerViewDataSource, public PickerViewDelegate {
public:
    int numberOfComponentsInPickerView(PickerView&) override { return 2; }
    int pickerViewNumberOfRowsInComponent(PickerView&, int component) override { return component == 0 ? 5 : 0; }
    std::string pickerViewTitleForRow(PickerView&, int row, int) override { return "Row " + std::to_string(row); }
    void pickerViewDidSelectRow(PickerView&, int row, int component) override { selected.push_back({row, component}); }
    std::vector<std::pair<int, int>> selected;
};

TEST_F(ControlTest, PickerViewSelectsRowsByCodeAndByTouch) {
    auto picker = View::create<PickerView>(Rect(0, 0, 320, 216));
    window->addSubview(picker);
    auto wheels = std::make_shared<Wheels>();
    picker->setDataSource(wheels);
    picker->setDelegate(wheels);
    EXPECT_EQ(picker->numberOfComponents(), 2);
    EXPECT_EQ(picker->numberOfRowsInComponent(0), 5);
    EXPECT_EQ(picker->selectedRowInComponent(1), -1) << "no rows";
    EXPECT_EQ(picker->selectedRowInComponent(4), -1) << "no such component";

    // Component 0 has rows 0 to 4, so row 9 becomes 4.
    picker->selectRow(9, 0);
    EXPECT_EQ(picker->selectedRowInComponent(0), 4) << "clamped";
    EXPECT_TRUE(wheels->selected.empty()) << "by code: the delegate is not told";

    // A tap one row above the centre line selects the row before.
    EventInjector::tap(*window, {80, 108 - PickerView::kDefaultRowHeight});
    EXPECT_EQ(picker->selectedRowInComponent(0), 3);
    // Dragging up two rows brings later rows to the centre (clamped to the last).
    EventInjector::drag(*window, {{80, 150}, {80, 150 - 2 * PickerView::kDefaultRowHeight}});
    EXPECT_EQ(picker->selectedRowInComponent(0), 4);
    EXPECT_EQ(wheels->selected, (std::vector<std::pair<int, int>>{{3, 0}, {4, 0}}));
}

TEST_F(ControlTest, DatePickerKeepsWithinLimitsAndReportsUserChanges) {
    auto picker = View::create<DatePicker>(Rect(0, 0, 320, 216));
    window->addSubview(picker);
    int changes = 0;
    picker->addAction([&](Control&, Event*) { ++changes; }, ControlEventValueChanged);
    picker->setDatePickerMode(DatePickerMode::Date);
    // Dates are whole days of 86400 seconds from the reference date, so one row of the wheel in
    // date mode corresponds to a step of 1 in `n`.
    const auto day = [](int n) { return ns::Date::fromTimeIntervalSinceReferenceDate(n * 86400.0); };
    picker->setMinimumDate(day(10));
    picker->setMaximumDate(day(12));
    // With limits of day 10 and day 12, day 3 is raised to 10 and day 30 below is lowered to 12.
    // Neither counts as a change, as both are set by code.
    picker->setDate(day(3));
    EXPECT_EQ(picker->date(), day(10));
    picker->setDate(day(30));
    EXPECT_EQ(picker->date(), day(12));
    EXPECT_EQ(changes, 0);

    // Dragging down one row goes back a day; at the limit nothing changes.
    EventInjector::drag(*window, {{100, 100}, {100, 100 + DatePicker::kRowHeight}});
    EXPECT_EQ(picker->date(), day(11));
    // Three rows up from day 11 would be day 14, which is clamped to 12. The date still moved, so
    // this is the second change; the next drag starts at the limit, leaves the date alone and is
    // not reported.
    EventInjector::drag(*window, {{100, 100}, {100, 100 - 3 * DatePicker::kRowHeight}});
    EXPECT_EQ(picker->date(), day(12));
    EventInjector::drag(*window, {{100, 100}, {100, 100 - DatePicker::kRowHeight}});
    EXPECT_EQ(changes, 2);

    // 60 is not a multiple of 7 (8 * 7 = 56), so the interval is not taken over and reads as 1.
    picker->setMinuteInterval(7);
    EXPECT_EQ(picker->minuteInterval(), 1) << "does not divide the hour";
}

// The control needs no window here, since pull() is called directly. A pull reports a change only
// when no refresh is running, and it starts one itself: after endRefreshing() the first pull is
// counted, and the second finds the control refreshing and is ignored.
TEST_F(ControlTest, RefreshControlSendsOncePerPull) {
    auto refresh = View::create<RefreshControl>(Rect(0, 0, 320, 60));
    int pulls = 0;
    refresh->addAction([&](Control&, Event*) { ++pulls; }, ControlEventValueChanged);
    refresh->beginRefreshing();
    EXPECT_EQ(pulls, 0) << "by code";
    refresh->pull();
    EXPECT_EQ(pulls, 0) << "already refreshing";
    refresh->endRefreshing();
    refresh->pull();
    refresh->pull();
    EXPECT_TRUE(refresh->isRefreshing());
    EXPECT_EQ(pulls, 1);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
