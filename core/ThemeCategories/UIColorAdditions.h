// Colour comparisons and a random colour: the distance between two colours as the mean absolute difference of
// their components, the loose "similar" and "equal" tests built on it, and an opaque colour of random components.
//
//     if (UIColorAdditions::isSimilarToColor(*background, text)) text = contrastingColor;
//
// Pure functions of their arguments (the random colour reads the secure random generator); any thread.
#pragma once

#include <functional>

#include "ns/Value.h"
#include "ui/Color.h"

class UIColorAdditions {
public:
    UIColorAdditions() = delete;

    // (|dr| + |dg| + |db|) / 3 over components in 0...1, so 0...1; with the alpha, |da| is added (0...2). A pattern
    // colour reads as its components (black, opaque), so comparing one never fails.
    static double distanceFromColor(const ui::Color& color, const ui::Color& other, bool includingAlpha);
    // True when the other colour is present and the distance without alpha is below 0.5.
    static bool isSimilarToColor(const ui::Color& color, const ui::ColorPtr& other);
    // True when the other colour is present and the distance with alpha rounds to 0 (a loose test).
    static bool isEqualToColor(const ui::Color& color, const ui::ColorPtr& other);

    // An opaque colour whose red, green and blue are three random bytes, each modulo 255, over 255. Opaque black
    // when the generator fails.
    static ui::ColorPtr generateRandomColor();
    // For tests: replaces the generator (empty: the secure generator again).
    static void setRandomBytesSourceForTesting(std::function<bool(std::size_t, ns::Data*)> source);
};
