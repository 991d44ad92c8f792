#include "ui/BarcodeGenerator.h"

#include <cstdint>

namespace ui {

namespace {

// Bar/space widths of the 107 Code 128 symbols; each adds up to 11 modules (the stop symbol to 13).
constexpr const char* kPatterns[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312",  "132212", "221213", "221312",
    "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211",  "221132", "221231", "213212",
    "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",  "212123", "212321", "232121",
    "111323", "131123", "131321", "112313", "132113", "132311", "211313", "231113",  "231311", "112133", "112331",
    "132131", "113123", "113321", "133121", "313121", "211331", "231131", "213113",  "213311", "213131", "311123",
    "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",  "111224", "111422", "121124",
    "121421", "141122", "141221", "112214", "112412", "122114", "122411", "142112",  "142211", "241211", "221114",
    "413111", "241112", "134111", "111242", "121142", "121241", "114212", "124112",  "124211", "411212", "421112",
    "421211", "212141", "214121", "412121", "111143", "111341", "131141", "114113",  "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112",
};

constexpr int kStartA = 103, kStartB = 104, kStartC = 105, kStop = 106;
constexpr int kCodeA = 101, kCodeB = 100, kCodeC = 99;

enum class Set { A, B, C };

bool isDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }

std::size_t digitRun(const ns::Data& m, std::size_t i) {
    std::size_t n = 0;
    while (i + n < m.size() && isDigit(m[i + n])) ++n;
    return n;
}

// Whether the byte can be written in set A (controls, digits, upper case) or B (printable, lower case).
bool fitsA(std::uint8_t c) { return c < 96; }
bool fitsB(std::uint8_t c) { return c >= 32 && c < 128; }

int valueIn(Set set, std::uint8_t c) {
    if (set == Set::A) return c < 32 ? c + 64 : c - 32;
    return c - 32;
}

// The set to continue in for the byte at i (after a run of digits or at the start): A when a control character
// comes before any lower-case letter, else B.
Set letterSetFor(const ns::Data& m, std::size_t i) {
    for (std::size_t k = i; k < m.size(); ++k) {
        if (m[k] < 32) return Set::A;
        if (m[k] >= 96) return Set::B;
    }
    return Set::B;
}

}  // namespace

const char* BarcodeGenerator::code128Pattern(int value) {
    return value >= 0 && value < 107 ? kPatterns[value] : nullptr;
}

std::vector<int> BarcodeGenerator::code128Symbols(const ns::Data& message) {
    if (message.empty()) return {};
    for (std::uint8_t c : message)
        if (c > 127) return {};
    std::vector<int> symbols;
    std::size_t i = 0;
    Set set;
    // Start in C for a leading run of at least four digits (an even part of it goes in pairs).
    if (digitRun(message, 0) >= 4) {
        set = Set::C;
        symbols.push_back(kStartC);
    } else {
        set = letterSetFor(message, 0);
        symbols.push_back(set == Set::A ? kStartA : kStartB);
    }
    while (i < message.size()) {
        const std::uint8_t c = message[i];
        if (set == Set::C) {
            if (digitRun(message, i) >= 2) {
                symbols.push_back((message[i] - '0') * 10 + (message[i + 1] - '0'));
                i += 2;
                continue;
            }
            set = letterSetFor(message, i);
            symbols.push_back(set == Set::A ? kCodeA : kCodeB);
            continue;
        }
        // A run of at least four digits (six inside the text) is cheaper in C; an odd one leaves its first digit
        // in the current set.
        const std::size_t run = digitRun(message, i);
        const bool atEnd = i + run == message.size();
        if (run >= (atEnd ? 4u : 6u)) {
            if (run % 2 == 1) {
                symbols.push_back(valueIn(set, c));
                ++i;
            }
            set = Set::C;
            symbols.push_back(kCodeC);
            continue;
        }
        if ((set == Set::A && !fitsA(c)) || (set == Set::B && !fitsB(c))) {
            set = set == Set::A ? Set::B : Set::A;
            symbols.push_back(set == Set::A ? kCodeA : kCodeB);
        }
        symbols.push_back(valueIn(set, c));
        ++i;
    }
    long check = symbols[0];
    for (std::size_t k = 1; k < symbols.size(); ++k) check += static_cast<long>(k) * symbols[k];
    symbols.push_back(static_cast<int>(check % 103));
    symbols.push_back(kStop);
    return symbols;
}

ImagePtr BarcodeGenerator::outputImage(const std::string& filterName, const ns::Data& message) {
    if (filterName != kCode128FilterName) return nullptr;
    const std::vector<int> symbols = code128Symbols(message);
    if (symbols.empty()) return nullptr;
    // Module columns: true for a bar.
    std::vector<bool> modules(kQuietZoneModules, false);
    for (int s : symbols) {
        bool bar = true;
        for (const char* w = kPatterns[s]; *w; ++w, bar = !bar) modules.insert(modules.end(), *w - '0', bar);
    }
    modules.insert(modules.end(), kQuietZoneModules, false);
    const int width = static_cast<int>(modules.size());
    if (width > Image::kMaxDimension) return nullptr;
    std::vector<std::uint32_t> pixels(std::size_t(width) * kBarHeight);
    for (int y = 0; y < kBarHeight; ++y)
        for (int x = 0; x < width; ++x) pixels[std::size_t(y) * width + x] = modules[x] ? 0xFF000000u : 0xFFFFFFFFu;
    return Image::fromPixels(width, kBarHeight, 1, std::move(pixels));
}

}  // namespace ui
