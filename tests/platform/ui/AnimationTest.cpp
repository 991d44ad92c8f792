// Animations on a manual clock: final state at once, completions through the run loop in end-time order.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ui/Animation.h"
#include "ui/View.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;
using Log = std::vector<std::string>;

namespace {

// Runs view and layer animations on a clock that moves only when a test advances it, and checks
// when each one reports its end. Changes to the model show at once; completions wait for the run
// loop. The fixture's advance moves time and then drains that loop, and record makes completions
// that append a tag to log, so the log's content gives both order and outcome. Most checks stop
// just short of an expected end and then step just past it.
class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override { ns::Clock::setCurrent(clock); }
    // Drains the loop while the manual clock is still installed and log, which the recorded
    // completions write to, still exists.
    void TearDown() override {
        ns::RunLoop::main().runUntilIdle();
        ns::Clock::setCurrent(nullptr);
    }
    // Advances the clock and runs what came due.
    void advance(double seconds) {
        // The clock moves first so that the run loop then finds the newly due completions.
        clock->advance(seconds);
        ns::RunLoop::main().runUntilIdle();
    }
    View::Completion record(const std::string& tag) {
        // An interrupted animation leaves a marked tag, so comparing log entries checks the
        // finished flag as well.
        return [this, tag](bool finished) { log.push_back(tag + (finished ? "" : "(unfinished)")); };
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    Log log;
};

}  // namespace

TEST_F(AnimationTest, ChangesApplyAtOnceAndCompletionsFollowTheClock) {
    auto view = View::create(Rect(0, 0, 10, 10));
    // Three ends are set up: a at 0.3, b at 0.2 (a delay of 0.1 plus a duration of 0.1) and c at
    // once, so they finish in the reverse of the order they were started.
    View::animate(
        0.3, 0, 0, [&] { view->setAlpha(0.5); }, record("a"));
    View::animate(
        0.1, 0.1, ViewAnimationOptionCurveLinear,
        [&] {
            view->setCenter({50, 50});
        },
        record("b"));
    View::animate(
        0, [&] { view->setHidden(true); }, record("c"));
    EXPECT_DOUBLE_EQ(view->alpha(), 0.5);
    EXPECT_EQ(view->center(), (Point{50, 50}));
    EXPECT_TRUE(view->isHidden());
    EXPECT_TRUE(log.empty()) << "completions never run inside animate";

    // The clock has not moved, so only c, with a duration of zero, is due.
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(log, Log{"c"});
    // Time is now 0.19, just before b ends; the next steps reach 0.21, past b, and 0.31, past a.
    advance(0.19);
    EXPECT_EQ(log, Log{"c"});
    advance(0.02);
    EXPECT_EQ(log, (Log{"c", "b"}));
    advance(0.1);
    EXPECT_EQ(log, (Log{"c", "b", "a"}));
}

TEST_F(AnimationTest, NestedAnimationsInheritTheDurationAndChainedOnesFollow) {
    // Starts at -1, a value no duration has, so a block that never ran could not pass the check
    // below.
    double inherited = -1;
    View::animate(
        0.5, 0, 0,
        [&] {
            // Asks for 0.2 but takes the outer 0.5, so it ends with the outer animation; the one
            // below opts out and ends at 0.2.
            View::animate(
                0.2, [&] { inherited = View::inheritedAnimationDuration(); }, record("inner"));
            View::animate(0.2, 0, ViewAnimationOptionOverrideInheritedDuration, {}, record("override"));
        },
        [&](bool) {
            log.push_back("outer");
            // Begins only when the outer completion runs, at 0.51, so its 0.25 seconds end at
            // about 0.76: not yet at 0.71, done at 0.77.
            View::animate(0.25, {}, record("chained"));
        });
    EXPECT_DOUBLE_EQ(inherited, 0.5);
    // Outside any animation block there is nothing to inherit, so the value is back to zero.
    EXPECT_DOUBLE_EQ(View::inheritedAnimationDuration(), 0);
    advance(0.21);
    EXPECT_EQ(log, Log{"override"});
    advance(0.3);
    EXPECT_EQ(log, (Log{"override", "inner", "outer"})) << "a nested animation completes just before its outer one";
    advance(0.2);
    EXPECT_EQ(log.size(), 3u);
    advance(0.06);
    EXPECT_EQ(log.back(), "chained");
}

TEST_F(AnimationTest, WithoutAnimationAndRepeatingAnimations) {
    // Five seconds are asked for, yet the completion arrives with the clock standing still.
    View::performWithoutAnimation([&] { View::animate(5, {}, record("instant")); });
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(log, Log{"instant"});

    // Forward and back take 0.1 each, so the end is at 0.2: still running at 0.15, finished at
    // 0.21.
    View::animate(0.1, 0, ViewAnimationOptionAutoreverse, {}, record("autoreverse"));
    View::animate(0.1, 0, ViewAnimationOptionRepeat, {}, record("repeat"));
    advance(0.15);
    EXPECT_EQ(log, Log{"instant"}) << "autoreversing plays forward and back";
    advance(0.06);
    EXPECT_EQ(log, (Log{"instant", "autoreverse"}));
    advance(10);
    EXPECT_EQ(log.size(), 2u) << "a repeating animation never finishes by itself";

    View::setAnimationsEnabled(false);
    View::animate(3, {}, record("disabled"));
    // The switch belongs to the class, so leaving it off would affect later tests. The animation
    // started above still finishes at once, so what counts is the setting when animate was called.
    View::setAnimationsEnabled(true);
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(log.back(), "disabled");
}

TEST_F(AnimationTest, TransitionsAreNamedLayerAnimationsRemovedWhenDone) {
    auto container = View::create(Rect(0, 0, 100, 100));
    auto label = View::create(Rect(0, 0, 10, 10));
    container->addSubview(label);
    View::transition(
        label, 0.3, ViewAnimationOptionTransitionCrossDissolve, [&] { label->setTag(7); }, record("dissolve"));
    EXPECT_EQ(label->tag(), 7);
    // The cast gives null both when the key is empty and when another kind of animation sits
    // there, hence the ASSERT before t is used.
    auto t = std::dynamic_pointer_cast<Transition>(label->layer()->animationForKey(kTransitionKey));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->type(), kTransitionFade);
    EXPECT_DOUBLE_EQ(t->duration(), 0.3);

    // A second transition replaces the first, which reports that it did not finish.
    View::transition(label, 0.4, ViewAnimationOptionTransitionFlipFromLeft, {}, record("flip"));
    t = std::dynamic_pointer_cast<Transition>(label->layer()->animationForKey(kTransitionKey));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->type(), kTransitionFlip);
    EXPECT_EQ(t->subtype(), kTransitionFromLeft);
    // The replaced transition's report also comes through the run loop, with no time passing.
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(log, Log{"dissolve(unfinished)"});
    advance(0.41);
    EXPECT_EQ(log, (Log{"dissolve(unfinished)", "flip"}));
    EXPECT_TRUE(label->layer()->animationKeys().empty());

    // From one view to another: the new one takes the old one's place; the superview's layer keeps the record.
    auto replacement = View::create(Rect(0, 0, 10, 10));
    View::transitionFromView(label, replacement, 0.2, ViewAnimationOptionTransitionCurlUp, record("curl"));
    EXPECT_EQ(label->superview(), nullptr);
    EXPECT_EQ(replacement->superview(), container);
    // The record is looked up on the container because label has left the hierarchy by now.
    t = std::dynamic_pointer_cast<Transition>(container->layer()->animationForKey(kTransitionKey));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->type(), kTransitionPageCurl);
    advance(0.21);
    EXPECT_EQ(log.back(), "curl");
}

TEST_F(AnimationTest, LayerAnimationsCompleteAfterDelayDurationAndRepeats) {
    auto layer = Layer::create();
    auto fade = BasicAnimation::animationWithKeyPath("opacity");
    fade->setFromValue(1.0);
    fade->setToValue(0.0);
    fade->setDuration(0.2);
    fade->setBeginTime(0.1);
    // The end is the delay of 0.1 plus two runs of 0.2, at 0.5; the checks fall at 0.1 and 0.51.
    fade->setRepeatCount(2);
    fade->setCompletion(record("fade"));
    layer->addAnimation(fade, "fade");
    auto kept = BasicAnimation::animationWithKeyPath("position");
    kept->setDuration(0.1);
    // Its key therefore stays on the layer after its 0.1 seconds are over, while fade disappears
    // when done.
    kept->setRemovedOnCompletion(false);
    layer->addAnimation(kept, "kept");
    advance(0.1);
    EXPECT_EQ(layer->animationKeys(), (std::vector<std::string>{"fade", "kept"}));
    advance(0.41);
    EXPECT_EQ(log, Log{"fade"});
    EXPECT_EQ(layer->animationKeys(), std::vector<std::string>{"kept"});

    // Removing a running animation reports it unfinished, once.
    auto running = BasicAnimation::animationWithKeyPath("bounds");
    running->setCompletion(record("bounds"));
    layer->addAnimation(running, "bounds");
    layer->removeAllAnimations();
    // The report comes on this pass; a full second goes by to show that no second one follows.
    advance(1);
    EXPECT_EQ(log, (Log{"fade", "bounds(unfinished)"}));
    EXPECT_TRUE(layer->animationKeys().empty());
}

TEST_F(AnimationTest, KeyframeAnimationsLastTheirDurationOrTheDefaultOne) {
    struct Case {
        double duration;
        double lasts;
    };
    // A duration of zero stands for the default of 0.25. Each case is checked 0.01 before and 0.01
    // after its end, for example at 0.24 and 0.26.
    for (const Case& c : {Case{0.4, 0.4}, Case{0, 0.25}}) {
        SCOPED_TRACE(c.duration);
        log.clear();
        auto layer = Layer::create();
        auto turn = KeyframeAnimation::animationWithKeyPath("transform");
        turn->setValues({Transform3D::identity(), Transform3D::makeScale(0, 1, 1)});
        turn->setDuration(c.duration);
        turn->setCompletion(record("turn"));
        layer->addAnimation(turn, "transform");
        advance(c.lasts - 0.01);
        EXPECT_TRUE(log.empty());
        advance(0.02);
        EXPECT_EQ(log, Log{"turn"});
    }
}

// The drawn transform is the model's, unless a kept transform animation fills forwards: then its last frame shows
// while the model value stays as it was.
TEST_F(AnimationTest, KeptTransformAnimationFillingForwardsIsWhatTheLayerShows) {
    const Transform3D scaled = Transform3D::makeScale(2, 2, 1);
    struct Case {
        const char* name;
        const char* fillMode;
        bool removedOnCompletion;
        bool keyframes;
        bool showsLastFrame;
    };
    // The last frame shows only when the animation is kept and its fill mode is forwards or both.
    // Failing either condition, the layer shows its own transform, here the identity.
    for (const Case& c : {Case{"keyframes kept forwards", kFillModeForwards, false, true, true},
                          Case{"basic kept both", kFillModeBoth, false, false, true},
                          Case{"kept without fill", kFillModeRemoved, false, true, false},
                          Case{"removed on completion", kFillModeForwards, true, true, false}}) {
        SCOPED_TRACE(c.name);
        auto layer = Layer::create();
        std::shared_ptr<Animation> animation;
        if (c.keyframes) {
            auto frames = KeyframeAnimation::animationWithKeyPath("transform");
            frames->setValues({Transform3D::identity(), Transform3D::makeScale(1.5, 1.5, 1), scaled});
            animation = frames;
        } else {
            auto basic = BasicAnimation::animationWithKeyPath("transform");
            basic->setToValue(scaled);
            animation = basic;
        }
        animation->setFillMode(c.fillMode);
        animation->setRemovedOnCompletion(c.removedOnCompletion);
        layer->addAnimation(animation, "transform");
        // Goes well past the end of the animation, so the checks see only what remains afterwards.
        advance(1);
        // Holds in every case: the animation never writes its result into the layer's own
        // transform.
        EXPECT_TRUE(layer->transform().isIdentity());
        EXPECT_EQ(presentationTransform(*layer), c.showsLastFrame ? scaled : Transform3D::identity());
    }
}

// A group lasts by its own timing; an endless one stays on its layer through any time and, removed, reports once
// that it did not finish.
TEST_F(AnimationTest, GroupsLastTheirOwnTimeAndEndlessOnesStayUntilRemoved) {
    auto grow = BasicAnimation::animationWithKeyPath("transform");
    grow->setToValue(Transform3D::makeScale(2, 2, 1));
    auto fade = BasicAnimation::animationWithKeyPath("opacity");
    fade->setToValue(0.0);
    // Longer than the group's 1 second, so a group that waited for its members would still be
    // silent when its end is checked.
    fade->setDuration(5);

    struct Case {
        const char* name;
        float repeats;
        bool autoreverses;
        double lasts;  // negative: endless
    };
    // The second case lasts 1 second times 2 repeats times 2 directions, 4 in all; the endless one
    // has no end to step past and takes the path below.
    for (const Case& c : {Case{"once", 1, false, 1.0}, Case{"twice reversing", 2, true, 4.0},
                          Case{"endless", Animation::kRepeatForever, false, -1}}) {
        SCOPED_TRACE(c.name);
        log.clear();
        auto layer = Layer::create();
        auto group = AnimationGroup::create({grow, fade});
        group->setDuration(1.0);
        group->setRepeatCount(c.repeats);
        group->setAutoreverses(c.autoreverses);
        group->setCompletion(record("group"));
        layer->addAnimation(group, "rings");
        ASSERT_EQ(group->animations().size(), 2u);
        if (c.lasts > 0) {
            advance(c.lasts - 0.01);
            EXPECT_TRUE(log.empty()) << "the group's time, not its longest animation's, counts";
            advance(0.02);
            EXPECT_EQ(log, Log{"group"});
            EXPECT_TRUE(layer->animationKeys().empty());
            continue;
        }
        EXPECT_TRUE(std::isinf(group->totalTime()));
        advance(3600);
        EXPECT_TRUE(log.empty());
        EXPECT_EQ(layer->animationKeys(), std::vector<std::string>{"rings"});
        // Removal is the only way an endless group ends, and its unfinished report comes with the
        // next run of the loop.
        layer->removeAllAnimations();
        advance(0.1);
        EXPECT_EQ(log, Log{"group(unfinished)"});
        EXPECT_TRUE(layer->animationKeys().empty());
    }

    // An endless pulse of one property repeats forever just the same.
    log.clear();
    auto layer = Layer::create();
    auto pulse = BasicAnimation::animationWithKeyPath("transform");
    pulse->setDuration(0.5);
    pulse->setAutoreverses(true);
    pulse->setRepeatCount(Animation::kRepeatForever);
    pulse->setCompletion(record("pulse"));
    layer->addAnimation(pulse, "pulse");
    advance(100);
    EXPECT_EQ(layer->animationKeys(), std::vector<std::string>{"pulse"});
    // Removed by its key this time, with the same single unfinished report as when all animations
    // are removed.
    layer->removeAnimationForKey("pulse");
    advance(0.1);
    EXPECT_EQ(log, Log{"pulse(unfinished)"});
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
