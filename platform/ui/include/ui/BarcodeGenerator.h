// Barcode images, as the platform's image filters make them from a message: the filter of a given name takes the
// message bytes and answers an image at one point per module.
//
//     ui::ImagePtr code = ui::BarcodeGenerator::outputImage("CICode128BarcodeGenerator", bytes);
//
// Only Code 128 is known ("CICode128BarcodeGenerator"): black bars on opaque white, a quiet zone of 10 modules on
// each side, 32 points high, scale 1. The encoder switches between the code sets A, B and C so that control
// characters and runs of digits are encoded compactly. Stateless and thread-safe.
#pragma once

#include <string>
#include <vector>

#include "ns/Value.h"
#include "ui/Image.h"

namespace ui {

class BarcodeGenerator {
public:
    BarcodeGenerator() = delete;

    static constexpr const char* kCode128FilterName = "CICode128BarcodeGenerator";
    static constexpr int kQuietZoneModules = 10;
    static constexpr int kBarHeight = 32;

    // The filter's output for the message, or null for an unknown filter name, an empty message or bytes above 127
    // (Code 128 carries ASCII only).
    static ImagePtr outputImage(const std::string& filterName, const ns::Data& message);

    // The Code 128 symbol values for the message: start code, data and code-set switches, check value, stop code
    // (106). Empty when the message cannot be encoded.
    static std::vector<int> code128Symbols(const ns::Data& message);
    // Bar and space widths (in modules, bar first) of a symbol value 0...106.
    static const char* code128Pattern(int value);
};

}  // namespace ui
