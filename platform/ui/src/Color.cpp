/*
 * Represents a colour as red, green, blue and alpha plus an optional pattern image. The factories,
 * the named colours and withAlphaComponent all go through the one constructor, which clamps each
 * component to 0..1. Comparison allows for small rounding differences in the components.
 */
#include "ui/Color.h"

#include <cmath>
#include <cstdio>
#include <functional>

namespace ui {

namespace {
double clamp01(double v) {
    // NaN fails both comparisons below and would come back unchanged, so it is caught first.
    if (std::isnan(v)) return 0;
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
// The bound is strict: 0.5 and 0.5005 match, 0.5 and 0.502 don't.
bool near(double a, double b) { return std::fabs(a - b) < 0.001; }
}  // namespace

Color::Color(double r, double g, double b, double a, std::shared_ptr<Image> pattern)
    : m_red(clamp01(r)), m_green(clamp01(g)), m_blue(clamp01(b)), m_alpha(clamp01(a)), m_pattern(std::move(pattern)) {}

ColorPtr Color::rgba(double red, double green, double blue, double alpha) {
    return std::make_shared<Color>(red, green, blue, alpha);
}
ColorPtr Color::white(double white, double alpha) { return std::make_shared<Color>(white, white, white, alpha); }
ColorPtr Color::patternImage(std::shared_ptr<Image> image) {
    // No image gives no colour, rather than the opaque black used as the components of a pattern.
    if (!image) return nullptr;
    return std::make_shared<Color>(0, 0, 0, 1, std::move(image));
}

ColorPtr Color::clearColor() { return white(0, 0); }
ColorPtr Color::blackColor() { return white(0); }
ColorPtr Color::whiteColor() { return white(1); }
ColorPtr Color::grayColor() { return white(0.5); }
ColorPtr Color::lightGrayColor() { return white(2.0 / 3.0); }
ColorPtr Color::darkGrayColor() { return white(1.0 / 3.0); }
ColorPtr Color::redColor() { return rgba(1, 0, 0); }
ColorPtr Color::greenColor() { return rgba(0, 1, 0); }
ColorPtr Color::blueColor() { return rgba(0, 0, 1); }
ColorPtr Color::yellowColor() { return rgba(1, 1, 0); }
ColorPtr Color::orangeColor() { return rgba(1, 0.5, 0); }

ColorPtr Color::withAlphaComponent(double alpha) const {
    // The pattern is carried over, and the new alpha is clamped like any other.
    return std::make_shared<Color>(m_red, m_green, m_blue, alpha, m_pattern);
}

bool Color::isEqual(const ns::Object& other) const {
    const auto* o = dynamic_cast<const Color*>(&other);
    if (!o) return false;
    // Patterns match by pointer, so two separate images with the same pixels make unequal colours.
    return near(m_red, o->m_red) && near(m_green, o->m_green) && near(m_blue, o->m_blue) &&
           near(m_alpha, o->m_alpha) && m_pattern == o->m_pattern;
}

std::size_t Color::hash() const {
    // Coarse buckets so that colours equal within the tolerance mostly hash alike; equality stays exact.
    auto q = [](double v) { return static_cast<std::size_t>(std::lround(v * 100)); };
    return ((q(m_red) * 131 + q(m_green)) * 131 + q(m_blue)) * 131 + q(m_alpha) +
           std::hash<const void*>()(m_pattern.get());
}

std::string Color::description() const {
    char buf[96];
    // %g keeps six significant digits: two thirds prints as 0.666667, and orange ends in "1 0.5 0
    // 1".
    std::snprintf(buf, sizeof buf, "UIExtendedSRGBColorSpace %g %g %g %g", m_red, m_green, m_blue, m_alpha);
    return buf;
}

const ns::Class& Color::staticClass() {
    static const ns::Class cls("UIColor", &ns::Class::rootClass());
    return cls;
}
const ns::Class& Color::objectClass() const { return staticClass(); }

bool colorsEqual(const ColorPtr& a, const ColorPtr& b) {
    // Two nulls are equal, a null and a colour are not; past this line both can be dereferenced.
    if (!a || !b) return !a && !b;
    return a->isEqual(*b);
}

}  // namespace ui
