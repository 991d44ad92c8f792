#include "ThemeCategories/UIColorAdditions.h"

#include <cmath>
#include <mutex>

#include "ns/Crypto.h"

namespace {

std::mutex& sourceMutex() {
    static std::mutex m;
    return m;
}

std::function<bool(std::size_t, ns::Data*)>& randomSource() {
    static std::function<bool(std::size_t, ns::Data*)> source;
    return source;
}

}  // namespace

double UIColorAdditions::distanceFromColor(const ui::Color& color, const ui::Color& other, bool includingAlpha) {
    double distance = (std::fabs(color.red() - other.red()) * 255 + std::fabs(color.green() - other.green()) * 255 +
                       std::fabs(color.blue() - other.blue()) * 255) /
                      765;
    if (includingAlpha) distance += std::fabs(color.alpha() - other.alpha()) * 100 / 100;
    return distance;
}

bool UIColorAdditions::isSimilarToColor(const ui::Color& color, const ui::ColorPtr& other) {
    return other && distanceFromColor(color, *other, false) < 0.5;
}

bool UIColorAdditions::isEqualToColor(const ui::Color& color, const ui::ColorPtr& other) {
    return other && std::round(distanceFromColor(color, *other, true)) == 0;
}

ui::ColorPtr UIColorAdditions::generateRandomColor() {
    std::function<bool(std::size_t, ns::Data*)> source;
    {
        std::lock_guard lock(sourceMutex());
        source = randomSource();
    }
    ns::Data bytes;
    const bool ok = source ? source(3, &bytes) : ns::randomBytes(3, &bytes);
    if (!ok || bytes.size() < 3) return ui::Color::rgba(0, 0, 0, 1);
    auto channel = [&](std::size_t i) { return static_cast<double>(static_cast<std::uint8_t>(bytes[i]) % 255) / 255; };
    return ui::Color::rgba(channel(0), channel(1), channel(2), 1);
}

void UIColorAdditions::setRandomBytesSourceForTesting(std::function<bool(std::size_t, ns::Data*)> source) {
    std::lock_guard lock(sourceMutex());
    randomSource() = std::move(source);
}
