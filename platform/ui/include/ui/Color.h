// Colours of the user-interface stand-in: sRGB components with alpha (not premultiplied), white-with-alpha
// greys, the clear colour, and pattern colours that tile an image.
//
// A colour is an immutable object, held as ColorPtr (std::shared_ptr<Color>); a null ColorPtr is "no colour"
// (nil), which views keep apart from the clear colour as the platform does. Being an ns::Object, a colour can stand
// in an ns::Value (attributes of attributed text, user information). Immutable, so safe to share between threads.
#pragma once

#include <memory>
#include <string>

#include "ns/Object.h"

namespace ui {

class Image;
class Color;
using ColorPtr = std::shared_ptr<Color>;

class Color : public ns::Object {
public:
    // Components are clamped to 0...1 (a NaN reads as 0).
    static ColorPtr rgba(double red, double green, double blue, double alpha = 1.0);
    static ColorPtr white(double white, double alpha = 1.0);
    // A colour that tiles the image when it fills an area; its components read as black, alpha 1. A null image
    // answers null.
    static ColorPtr patternImage(std::shared_ptr<Image> image);

    static ColorPtr clearColor();  // 0, 0, 0, 0
    static ColorPtr blackColor();
    static ColorPtr whiteColor();
    static ColorPtr grayColor();  // white 0.5
    static ColorPtr lightGrayColor();  // white 2/3
    static ColorPtr darkGrayColor();   // white 1/3
    static ColorPtr redColor();
    static ColorPtr greenColor();
    static ColorPtr blueColor();
    static ColorPtr yellowColor();
    static ColorPtr orangeColor();  // 1, 0.5, 0

    double red() const { return m_red; }
    double green() const { return m_green; }
    double blue() const { return m_blue; }
    double alpha() const { return m_alpha; }
    // The grey level as the platform answers it for a colour made with white(); for other colours the mean of the
    // three components.
    double whiteLevel() const { return (m_red + m_green + m_blue) / 3.0; }
    // The tiled image of a pattern colour, or null.
    const std::shared_ptr<Image>& pattern() const { return m_pattern; }

    // The same colour with another alpha.
    ColorPtr withAlphaComponent(double alpha) const;

    // Equal when the components are equal to within 1/1000 and the patterns are the same image.
    bool isEqual(const ns::Object& other) const override;
    std::size_t hash() const override;
    // "UIExtendedSRGBColorSpace r g b a", as the platform prints colours.
    std::string description() const override;
    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

    Color(double r, double g, double b, double a, std::shared_ptr<Image> pattern = nullptr);

private:
    double m_red{0};
    double m_green{0};
    double m_blue{0};
    double m_alpha{1};
    std::shared_ptr<Image> m_pattern;
};

// Whether two colours are equal; two nulls are equal.
bool colorsEqual(const ColorPtr& a, const ColorPtr& b);

}  // namespace ui
