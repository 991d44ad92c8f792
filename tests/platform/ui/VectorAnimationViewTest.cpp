// The vector-animation player: progress on the foundation clock at its speed, looping, the end of a single play,
// stop and pause, and a drawn frame that moves with the progress.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "UiTestSupport.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ui/ImageRenderer.h"
#include "ui/VectorAnimationView.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

namespace {

class VectorAnimationViewTest : public ::testing::Test {
protected:
    void SetUp() override { ns::Clock::setCurrent(clock); }
    void TearDown() override {
        ns::RunLoop::main().runUntilIdle();
        ns::Clock::setCurrent(nullptr);
    }
    void advance(double seconds) {
        clock->advance(seconds);
        ns::RunLoop::main().runUntilIdle();
    }
    std::shared_ptr<VectorAnimationView> make() {
        return View::create<VectorAnimationView>(Rect(0, 0, 200, 100), "ZOVProgressHUD");
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
};

}  // namespace

TEST_F(VectorAnimationViewTest, ProgressFollowsTheClockAtTheSpeed) {
    struct Case {
        double speed;
        bool loop;
        double elapsed;
        double progress;
    };
    const Case cases[] = {
        {1.0, true, 0.25, 0.25}, {0.3, true, 1.0, 0.3},  {0.3, true, 4.0, 0.2},  // 1.2 cycles wrap to 0.2
        {2.0, true, 0.75, 0.5},  {1.0, false, 0.5, 0.5}, {0.0, true, 3.0, 0.0},  // speed 0 freezes
    };
    for (const auto& c : cases) {
        auto view = make();
        view->setLoopAnimation(c.loop);
        view->setAnimationSpeed(c.speed);
        view->play();
        advance(c.elapsed);
        EXPECT_NEAR(view->animationProgress(), c.progress, 1e-9) << c.speed << " " << c.elapsed;
        view->stop();
    }
}

TEST_F(VectorAnimationViewTest, ASinglePlayEndsAfterOneCycleALoopNever) {
    auto single = make();
    auto loop = make();
    loop->setLoopAnimation(true);
    std::vector<bool> singleDone, loopDone;
    single->setAnimationSpeed(0.5);
    single->play([&](bool finished) { singleDone.push_back(finished); });
    loop->play([&](bool finished) { loopDone.push_back(finished); });
    advance(1.99);
    EXPECT_TRUE(singleDone.empty());
    advance(0.02);
    EXPECT_EQ(singleDone, std::vector<bool>{true});
    EXPECT_FALSE(single->isAnimationPlaying());
    EXPECT_DOUBLE_EQ(single->animationProgress(), 1.0) << "keeps the last frame";
    advance(10);
    EXPECT_TRUE(loopDone.empty());
    EXPECT_TRUE(loop->isAnimationPlaying());

    loop->stop();
    EXPECT_EQ(loopDone, std::vector<bool>{false});
    EXPECT_DOUBLE_EQ(loop->animationProgress(), 0.0);
    EXPECT_FALSE(loop->isAnimationPlaying());
}

TEST_F(VectorAnimationViewTest, PauseKeepsTheFrameAndPlayGoesOnFromIt) {
    auto view = make();
    view->setLoopAnimation(true);
    view->play();
    advance(0.4);
    view->pause();
    advance(5);
    EXPECT_NEAR(view->animationProgress(), 0.4, 1e-9);
    view->play();
    advance(0.1);
    EXPECT_NEAR(view->animationProgress(), 0.5, 1e-9);
    view->stop();
}

TEST_F(VectorAnimationViewTest, ASecondPlayEndsTheEarlierCompletionUnfinished) {
    auto view = make();
    std::vector<int> log;
    view->play([&](bool f) { log.push_back(f ? 1 : -1); });
    view->play([&](bool f) { log.push_back(f ? 2 : -2); });
    advance(1.0);
    EXPECT_EQ(log, (std::vector<int>{-1, 2}));
}

TEST_F(VectorAnimationViewTest, TheDrawnFrameMovesWithTheProgress) {
    auto view = make();
    view->setLoopAnimation(true);
    view->setTintColor(Color::blackColor());
    auto render = [&] {
        return ImageRenderer({200, 100}, 1).image([&](GraphicsContext& c) { view->layer()->renderInContext(c); });
    };
    view->play();
    const int first = view->litDotIndex();
    ImagePtr a = render();
    advance(0.5);
    EXPECT_EQ(view->litDotIndex(), (first + VectorAnimationView::kDotCount / 2) % VectorAnimationView::kDotCount);
    ImagePtr b = render();
    // The lit dot at the top (index 0) is solid black at first, faded half a cycle later.
    EXPECT_TRUE(uitest::pixelIs(*a, 100, 15, 0, 0, 0, 1, 0.1));
    EXPECT_FALSE(uitest::pixelIs(*b, 100, 15, 0, 0, 0, 1, 0.1));
    view->stop();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
