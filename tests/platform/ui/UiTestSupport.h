// Helpers of the ui stand-in's tests: the fonts of the built bundle, captured log lines, pixel checks.
//
// Including this header makes every test of the process take its fonts from the assembled bundle (ORVAN_BUNDLE_DIR),
// where the build puts the shipped faces, so that metrics are the same on every machine.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "TestContainer.h"
#include "TestFonts.h"
#include "ns/Log.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"

namespace uitest {

class FontBundleEnvironment final : public ::testing::Environment {
public:
    void SetUp() override { testsupport::useBundleFonts(); }
};

inline bool registerFontBundle() {
    static const bool registered = [] {
        ::testing::AddGlobalTestEnvironment(new FontBundleEnvironment);  // GoogleTest takes ownership
        return true;
    }();
    return registered;
}
inline const bool kFontBundleRegistered = registerFontBundle();

// Collects the log lines written while it lives.
class LogCapture {
public:
    LogCapture() {
        ns::Log::setSink([this](std::string_view line) { m_lines.emplace_back(line); });
    }
    ~LogCapture() { ns::Log::setSink({}); }
    const std::vector<std::string>& lines() const { return m_lines; }
    bool contains(std::string_view text) const {
        for (const auto& l : m_lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

private:
    std::vector<std::string> m_lines;
};

// Whether the pixel (in pixels) has the colour, each component within the tolerance (0...1).
inline ::testing::AssertionResult pixelIs(const ui::Image& image, int x, int y, double r, double g, double b,
                                          double a = 1, double tolerance = 0.06) {
    ui::ColorPtr c = image.colorAtPixel(x, y);
    if (!c) return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is outside the image";
    const bool ok = std::fabs(c->red() - r) <= tolerance && std::fabs(c->green() - g) <= tolerance &&
                    std::fabs(c->blue() - b) <= tolerance && std::fabs(c->alpha() - a) <= tolerance;
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is " << c->description() << ", expected "
                                         << r << " " << g << " " << b << " " << a;
}

}  // namespace uitest
