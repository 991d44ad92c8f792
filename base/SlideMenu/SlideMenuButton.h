// SlideMenuButton: the action button of the floating action menu. Besides what a themed button shows, it can draw
// three horizontal lines (a "burger") and turn them into a cross, either at once (setCurrentMode) or with a
// keyframe animation (applyWithAnimationCurrentMode).
//
//     auto button = ui::View::create<SlideMenuButton>(ui::Rect(0, 0, 60, 60));
//     button->setCurrentMode(SlideMenuButton::kModeBurger);              // three lines, centred in the button
//     button->applyWithAnimationCurrentMode(SlideMenuButton::kModeCross);  // the lines turn into a cross
//
// The lines are three shape layers on the button's layer, built again from scratch whenever the mode changes
// through setCurrentMode and whenever the bounds change. An animated change leaves the layers' own transforms as
// they were: the kept animations show their last frame until the lines are next built.
// Ownership: the button owns its line layers. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ZOVClasses/ZOVButton.h"
#include "ui/Animation.h"
#include "ui/Layer.h"

class SlideMenuButton : public ZOVButton {
public:
    static constexpr std::uint64_t kModeNone = 0;
    static constexpr std::uint64_t kModeBurger = 1;
    static constexpr std::uint64_t kModeCross = 2;
    // The key the line animations are kept under on each line's layer.
    static constexpr const char* kLineAnimationKey = "transform";

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

    // ---- Mode ----
    std::uint64_t currentMode() const { return m_currentMode; }
    // Stores the mode and builds the lines again when it changed.
    void setCurrentMode(std::uint64_t mode);
    // applyWithAnimationCurrentMode(mode, animationDuration()).
    void applyWithAnimationCurrentMode(std::uint64_t mode);
    // A changed mode is stored without building the lines; burger to cross and cross to burger animate over the
    // duration (0: the platform's default), any other change animates nothing. The same mode does nothing.
    void applyWithAnimationCurrentMode(std::uint64_t mode, double duration);

    // ---- Line geometry and colour (they apply when the lines are next built) ----
    double lineHeight() const { return m_lineHeight; }
    void setLineHeight(double height) { m_lineHeight = height; }
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width) { m_lineWidth = width; }
    double lineSpacing() const { return m_lineSpacing; }
    void setLineSpacing(double spacing) { m_lineSpacing = spacing; }
    const ui::ColorPtr& lineColor() const { return m_lineColor; }
    void setLineColor(ui::ColorPtr color) { m_lineColor = std::move(color); }
    double animationDuration() const { return m_animationDuration; }
    void setAnimationDuration(double seconds) { m_animationDuration = seconds; }

    // The line layers (null until the lines were first built).
    const std::shared_ptr<ui::ShapeLayer>& topLayer() const { return m_topLayer; }
    const std::shared_ptr<ui::ShapeLayer>& middleLayer() const { return m_middleLayer; }
    const std::shared_ptr<ui::ShapeLayer>& bottomLayer() const { return m_bottomLayer; }
    ui::Rect lastBounds() const { return m_lastBounds; }

    // ---- The steps of drawing the lines ----
    // Notes the bounds; outside mode 0 builds the three lines again in their places and applies the mode's
    // transforms. Mode 0 leaves lines that exist as they are.
    void updateAppearance();
    // A new line layer in lineColor().
    std::shared_ptr<ui::ShapeLayer> createLayer();
    std::shared_ptr<ui::ShapeLayer> createLayerWithColor(const ui::ColorPtr& color);
    // The static transforms of the burger (identity) and of the cross.
    void transformModeBurger();
    void transformModeCross();
    // The keyframe animations of each line, forwards or backwards.
    void transformFromBurgerToCross(double duration);
    void transformFromCrossToBurger(double duration);
    // A "transform" keyframe animation over the duration that keeps its last frame shown.
    std::shared_ptr<ui::KeyframeAnimation> createKeyFrameAnimation(double duration);
    static std::vector<ui::AnimationValue> reverseValues(const std::vector<ui::AnimationValue>& values);
    // The four frames of each line from burger to cross.
    std::vector<ui::AnimationValue> burgerToCrossValuesTopLayer() const;
    std::vector<ui::AnimationValue> burgerToCrossValuesMiddleLayer() const;
    std::vector<ui::AnimationValue> burgerToCrossValuesBottomLayer() const;

    // The base behaviour; for the normal state the lines also take that theme colour (when next built).
    void applyThemeTintColorName(const ThemeName& name, std::int64_t category,
                                 ui::ControlState state = ui::ControlStateNormal);

    // The size of the image and the title, the title's own insets included: a captioned button placed by its
    // content keeps room for the whole caption, whatever its language.
    ui::Size intrinsicContentSize() const override;

protected:
    void initialize() override;
    void layoutSubviews() override;

private:
    void commonInit();
    void animateLines(double duration, bool towardsBurger);
    // How far the middle line lies below the top line and above the bottom line.
    double topToMiddle() const;
    double bottomToMiddle() const;

    std::uint64_t m_currentMode{kModeNone};
    double m_lineHeight{3.0};
    double m_lineWidth{20.0};
    double m_lineSpacing{4.0};
    ui::ColorPtr m_lineColor;
    double m_animationDuration{0.4};
    std::shared_ptr<ui::ShapeLayer> m_topLayer;
    std::shared_ptr<ui::ShapeLayer> m_middleLayer;
    std::shared_ptr<ui::ShapeLayer> m_bottomLayer;
    ui::Rect m_lastBounds;
};
