/*
 * Draws three lines as shape layers on a button and changes them between a burger and a cross. The
 * direct way, setCurrentMode, goes through updateAppearance, which makes new layers, places them
 * around the middle of the bounds and sets the transforms of the stored mode. The animated way
 * keeps the layers and adds a keyframe animation to each, so the lines must have been built before
 * it can show anything. Both take their shifts from the layers' positions, which therefore have to
 * be set first.
 */
#include "SlideMenu/SlideMenuButton.h"

#include <algorithm>
#include <numbers>

#include "ThemeCategories/UIColorSkin.h"
#include "ui/BezierPath.h"

namespace {

// The skin's default tint colour, which the lines start in.
constexpr std::int64_t kLineColorIndex = 6;
constexpr double kQuarterTurn = std::numbers::pi / 4;
// The outer lines turn by pi / 12 per frame, so the last of four frames stands at 3 * pi / 12 = pi
// / 4. Another count needs another step, and a count of 1 would divide by zero in t.
constexpr int kFrames = 4;

// Rotates about the z axis, then moves: the platform's translate-then-rotate built on the identity.
ui::Transform3D translatedAndRotated(double x, double y, double angle) {
    return ui::Transform3D::makeRotation(angle, 0, 0, 1).concat(ui::Transform3D::makeTranslation(x, y, 0));
}

}  // namespace

const ns::Class& SlideMenuButton::staticClass() {
    static const ns::Class cls("SlideMenuButton", &ZOVButton::staticClass(),
                               [] { return ui::View::create<SlideMenuButton>(); });
    return cls;
}
const ns::Class& SlideMenuButton::objectClass() const { return staticClass(); }

void SlideMenuButton::initialize() {
    ZOVButton::initialize();
    commonInit();
}

void SlideMenuButton::commonInit() {
    m_lineHeight = 3.0;
    m_lineWidth = 20.0;
    m_lineSpacing = 4.0;
    m_lineColor = UIColorSkin::colorTheme(kLineColorIndex);
    m_animationDuration = 0.4;
    m_currentMode = kModeNone;
    updateAppearance();
}

ui::Size SlideMenuButton::intrinsicContentSize() const {
    ui::Size size = ZOVButton::intrinsicContentSize();
    // A title's side insets widen the base size, so insets of 8 and 8 add 16; without a title the
    // size stays as it is.
    if (const auto title = currentTitle(); title && !title->empty()) {
        const ui::EdgeInsets insets = titleEdgeInsets();
        size.width += insets.left + insets.right;
    }
    return size;
}

// ---- Mode ----

void SlideMenuButton::setCurrentMode(std::uint64_t mode) {
    // Changing the line width and then setting the same mode returns here, so the lines keep their
    // old look until they are next built.
    if (mode == m_currentMode) return;
    m_currentMode = mode;
    updateAppearance();
}

void SlideMenuButton::applyWithAnimationCurrentMode(std::uint64_t mode) {
    applyWithAnimationCurrentMode(mode, m_animationDuration);
}

void SlideMenuButton::applyWithAnimationCurrentMode(std::uint64_t mode, double duration) {
    if (mode == m_currentMode) return;
    if (m_currentMode == kModeBurger && mode == kModeCross)
        transformFromBurgerToCross(duration);
    else if (m_currentMode == kModeCross && mode == kModeBurger)
        transformFromCrossToBurger(duration);
    // Stored directly, because setCurrentMode would rebuild the layers and drop the animations
    // just added.
    m_currentMode = mode;
}

// ---- Lines ----

void SlideMenuButton::layoutSubviews() {
    ZOVButton::layoutSubviews();
    // A layout pass with unchanged bounds must not rebuild, as that would cut off a running
    // animation.
    if (bounds() != m_lastBounds) updateAppearance();
}

void SlideMenuButton::updateAppearance() {
    m_lastBounds = bounds();
    if (m_currentMode == kModeNone) return;
    for (const auto& line : {m_topLayer, m_middleLayer, m_bottomLayer})
        if (line) line->removeFromSuperlayer();
    m_topLayer = createLayer();
    m_middleLayer = createLayer();
    m_bottomLayer = createLayer();
    // The path lies on each layer's top edge: half a line height in the middle centres the strokes.
    const double x = m_lastBounds.width() / 2;
    const double m = (m_lastBounds.height() + m_lineHeight) / 2;
    // In a 60 by 60 button with the default sizes x is 30 and m is 31.5, giving positions 24.5,
    // 31.5 and 38.5. Each stroke is centred 1.5 above its position, at 23, 30 and 37, which leaves
    // gaps of 4.
    m_topLayer->setPosition({x, m - m_lineSpacing - m_lineHeight});
    m_middleLayer->setPosition({x, m});
    m_bottomLayer->setPosition({x, m + m_lineSpacing + m_lineHeight});
    for (const auto& line : {m_topLayer, m_middleLayer, m_bottomLayer}) layer()->addSublayer(line);
    // Comes after the positions are set, because the cross computes its shifts from them.
    if (m_currentMode == kModeBurger)
        transformModeBurger();
    else if (m_currentMode == kModeCross)
        transformModeCross();
}

std::shared_ptr<ui::ShapeLayer> SlideMenuButton::createLayer() { return createLayerWithColor(m_lineColor); }

std::shared_ptr<ui::ShapeLayer> SlideMenuButton::createLayerWithColor(const ui::ColorPtr& color) {
    auto line = ui::ShapeLayer::create();
    auto path = ui::BezierPath::create();
    path->moveTo({0, 0});
    path->lineTo({m_lineWidth, 0});
    line->setPath(path);
    line->setFillColor(nullptr);
    line->setStrokeColor(color);
    line->setLineWidth(m_lineHeight);
    line->setBounds({0, 0, m_lineWidth, m_lineHeight});
    return line;
}

double SlideMenuButton::topToMiddle() const {
    if (!m_topLayer || !m_middleLayer) return 0;
    return m_middleLayer->position().y - m_topLayer->position().y;
}

// Negative, as the bottom line has to move up: 31.5 - 38.5 = -7 with the default sizes.
double SlideMenuButton::bottomToMiddle() const {
    if (!m_bottomLayer || !m_middleLayer) return 0;
    return m_middleLayer->position().y - m_bottomLayer->position().y;
}

void SlideMenuButton::transformModeBurger() {
    for (const auto& line : {m_topLayer, m_middleLayer, m_bottomLayer})
        if (line) line->setTransform(ui::Transform3D::identity());
}

void SlideMenuButton::transformModeCross() {
    if (!m_topLayer || !m_middleLayer || !m_bottomLayer) return;
    // The outer lines move onto the middle one's centre and turn opposite ways, while the middle
    // one shrinks to no width.
    m_topLayer->setTransform(translatedAndRotated(0, topToMiddle(), kQuarterTurn));
    m_middleLayer->setTransform(ui::Transform3D::makeScale(0, 1, 1));
    m_bottomLayer->setTransform(translatedAndRotated(0, bottomToMiddle(), -kQuarterTurn));
}

// ---- Animated change ----

void SlideMenuButton::transformFromBurgerToCross(double duration) { animateLines(duration, false); }

void SlideMenuButton::transformFromCrossToBurger(double duration) { animateLines(duration, true); }

// Each line runs its burger-to-cross frames, backwards for the way back to the burger.
void SlideMenuButton::animateLines(double duration, bool towardsBurger) {
    const std::vector<std::pair<std::shared_ptr<ui::ShapeLayer>, std::vector<ui::AnimationValue>>> lines{
        {m_topLayer, burgerToCrossValuesTopLayer()},
        {m_middleLayer, burgerToCrossValuesMiddleLayer()},
        {m_bottomLayer, burgerToCrossValuesBottomLayer()}};
    for (const auto& [line, values] : lines) {
        if (!line) continue;
        auto animation = createKeyFrameAnimation(duration);
        animation->setValues(towardsBurger ? reverseValues(values) : values);
        line->addAnimation(animation, kLineAnimationKey);
    }
}

std::shared_ptr<ui::KeyframeAnimation> SlideMenuButton::createKeyFrameAnimation(double duration) {
    auto animation = ui::KeyframeAnimation::animationWithKeyPath("transform");
    animation->setDuration(duration);
    // The animation does not change the layer's own transform, so without this and the fill mode
    // the line would jump back at the end.
    animation->setRemovedOnCompletion(false);
    animation->setFillMode(ui::kFillModeForwards);
    return animation;
}

std::vector<ui::AnimationValue> SlideMenuButton::reverseValues(const std::vector<ui::AnimationValue>& values) {
    return {values.rbegin(), values.rend()};
}

std::vector<ui::AnimationValue> SlideMenuButton::burgerToCrossValuesTopLayer() const {
    std::vector<ui::AnimationValue> values;
    const double shift = topToMiddle();
    for (int i = 0; i < kFrames; ++i) {
        // t runs over 0, 1/3, 2/3 and 1, so the first frame is the untouched burger line.
        const double t = static_cast<double>(i) / (kFrames - 1);
        values.emplace_back(translatedAndRotated(t * m_lineHeight / 2, t * shift, -i * std::numbers::pi / 12));
    }
    return values;
}

std::vector<ui::AnimationValue> SlideMenuButton::burgerToCrossValuesMiddleLayer() const {
    std::vector<ui::AnimationValue> values;
    for (int i = 0; i < kFrames; ++i) {
        const double t = static_cast<double>(i) / (kFrames - 1);
        values.emplace_back(ui::Transform3D::makeScale(1 - t, 1, 1));
    }
    return values;
}

std::vector<ui::AnimationValue> SlideMenuButton::burgerToCrossValuesBottomLayer() const {
    std::vector<ui::AnimationValue> values;
    const double shift = bottomToMiddle();
    for (int i = 0; i < kFrames; ++i) {
        const double t = static_cast<double>(i) / (kFrames - 1);
        // With a shift of -7 the line rises by 0, 2.33, 4.67 and 7 while it turns by 0, 15, 30 and
        // 45 degrees.
        values.emplace_back(translatedAndRotated(0, t * shift, i * std::numbers::pi / 12));
    }
    return values;
}

// ---- Theme ----

void SlideMenuButton::applyThemeTintColorName(const ThemeName& name, std::int64_t category, ui::ControlState state) {
    ZOVButton::applyThemeTintColorName(name, category, state);
    // Colours for other states, or a missing name, leave the lines' colour alone.
    if (state != ui::ControlStateNormal || !name) return;
    if (auto color = UIColorSkin::colorThemeName(*name, category)) m_lineColor = color;
}
