// The vector-animation player: a view that plays a named looping animation (the progress indicator's spinner).
//
// Use:
//     auto spinner = ui::View::create<ui::VectorAnimationView>(ui::Rect(0, 0, 200, 100), "ZOVProgressHUD");
//     spinner->setContentMode(ui::ViewContentMode::ScaleAspectFit);
//     spinner->setLoopAnimation(true);
//     spinner->setAnimationSpeed(0.3);
//     spinner->play();
//
// The stand-in draws one animation for every name: a ring of twelve dots, one of them lit, the light going once
// round per cycle of kCycleDuration seconds at speed 1. Its progress follows the foundation clock, so a test
// advances an ns::ManualClock and reads animationProgress() or renders the view. A looping animation plays until
// stop(); one that does not loop ends after one cycle (its completion then runs with true from the main run loop),
// keeping the last frame. stop() ends playing at once, goes back to the first frame and runs a pending completion
// with false. The animation is drawn square, scaled to the bounds by the content mode (aspect fit by default for
// the aspect-keeping modes, filling for ScaleToFill).
// Threads: main thread only.
#pragma once

#include <functional>
#include <string>

#include "ui/View.h"

namespace ns {
class Timer;
}

namespace ui {

class VectorAnimationView : public View {
public:
    static constexpr double kCycleDuration = 1.0;
    static constexpr int kDotCount = 12;

    using Completion = std::function<void(bool finished)>;

    VectorAnimationView() = default;
    explicit VectorAnimationView(std::string animationName) : m_animationName(std::move(animationName)) {}
    ~VectorAnimationView() override;

    const std::string& animationName() const { return m_animationName; }

    bool loopAnimation() const { return m_loop; }
    void setLoopAnimation(bool loop);
    // Cycles per cycle duration; 1 by default. A speed of 0 or less freezes the animation where it is.
    double animationSpeed() const { return m_speed; }
    void setAnimationSpeed(double speed);

    // Starts playing from the current progress (from 0 after a non-looping play ended). Playing again while
    // playing changes nothing but the completion, the earlier one running with false.
    void play();
    void play(Completion completion);
    void stop();
    // Stops where it is, keeping the frame.
    void pause();
    bool isAnimationPlaying() const { return m_playing; }
    // Where in the cycle the animation is, 0 <= progress < 1 (exactly 1 after a non-looping play ended).
    double animationProgress() const;
    // The dot lit now, 0 ... kDotCount - 1.
    int litDotIndex() const;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void drawRect(GraphicsContext& context, const Rect& rect) override;

private:
    // Progress advanced since the last (re)start, at the current speed.
    double progressNow() const;
    void scheduleEnd();
    void finish(bool finished);
    void dropRedrawTimer();

    std::string m_animationName;
    bool m_loop{false};
    bool m_playing{false};
    double m_speed{1.0};
    // Progress at m_startUptime; while playing, the progress grows with the clock from there.
    double m_baseProgress{0};
    double m_startUptime{0};
    Completion m_completion;
    // Bumped at every start and stop, so that a scheduled end of an earlier play does nothing.
    unsigned m_generation{0};
    // Redraws the view while it plays (for the window host); held weakly by nobody else.
    std::shared_ptr<ns::Timer> m_redrawTimer;
};

}  // namespace ui
