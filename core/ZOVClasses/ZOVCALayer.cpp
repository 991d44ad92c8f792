#include "ZOVClasses/ZOVCALayer.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "SetupClasses/SettingsBundle.h"
#include "ui/Color.h"
#include "ui/GraphicsContext.h"

namespace {

constexpr ui::Float kInnerGrey = 0.87;
constexpr ui::Float kInnerStartAlpha = 0.6;
constexpr ui::Float kEndAlpha = 0.75;

bool selectedSkinIsDark() {
    std::string skin = SettingsBundle::skinSelection().stringValue();
    std::transform(skin.begin(), skin.end(), skin.begin(), [](unsigned char c) { return std::tolower(c); });
    return skin.find("dark") != std::string::npos;
}

}  // namespace

void ZOVCALayer::drawOwnContent(ui::GraphicsContext& context) const {
    std::vector<ui::ColorPtr> colors;
    if (m_isInnerView && selectedSkinIsDark()) {
        colors = {ui::Color::rgba(kInnerGrey, kInnerGrey, kInnerGrey, kInnerStartAlpha),
                  ui::Color::rgba(kInnerGrey, kInnerGrey, kInnerGrey, kEndAlpha)};
    } else {
        colors = {ui::Color::rgba(0, 0, 0, 0), ui::Color::rgba(0, 0, 0, kEndAlpha)};
    }
    const float radius = static_cast<float>(std::min(bounds().size.width, bounds().size.height));
    // Drawn beyond its end too: everything outside the circle takes the last colour.
    context.drawRadialGradient(colors, {0, 1}, m_gradientCenter, 0, m_gradientCenter, radius,
                               ui::GradientDrawsAfterEndLocation);
}

const ns::Class& ZOVCALayer::staticClass() {
    static const ns::Class cls("ZOVCALayer", &ui::Layer::staticClass(), [] { return ZOVCALayer::create(); });
    return cls;
}
const ns::Class& ZOVCALayer::objectClass() const { return staticClass(); }
