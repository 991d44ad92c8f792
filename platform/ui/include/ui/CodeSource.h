// CodeSource: what the device's cameras see of machine-readable codes. Both ways of reading codes with a camera
// (the camera capture of CaptureSession.h and the barcode-capture kit of BarcodeCaptureKit.h) take the codes they
// recognise from this one source; the host or a test puts codes in front of the cameras with show():
//
//     ui::CodeSource::show({{"5201234567890", ui::Symbology::EAN13, ui::Rect(0.3, 0.45, 0.4, 0.1)}});
//
// A code's outline is given in unit coordinates of the camera's picture (0 to 1 across and down), which is what a
// capture reports and a preview turns into its own coordinates. A code without text was seen but not decoded.
//
// Every engine that looks at the moment (a running capture session, an enabled kit capture with its camera on)
// hears of each show(), on the thread that called it; the engines hand the codes on to their own queues. The
// codes last shown stay "in view" (currentCodes()) until the next show() or clear(): previews draw them.
//
// Threads: every operation may be called from any thread; listeners run on the calling thread, outside the
// source's lock.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/Geometry.h"

namespace ui {

// The kinds of code the stand-in's cameras tell apart.
enum class Symbology {
    UPCE,
    Code39,
    Code39Mod43,
    EAN13,
    EAN8,
    Code93,
    Code128,
    PDF417,
    QR,
    Aztec,
    Interleaved2of5,
    ITF14,
    DataMatrix,
};

struct RecognisedCode {
    // The decoded text; none when the code was seen but could not be read.
    std::optional<std::string> text;
    Symbology symbology{Symbology::EAN13};
    // Where the code lies in the camera's picture, in unit coordinates.
    Rect outline;
};

class CodeSource {
public:
    using Listener = std::function<void(const std::vector<RecognisedCode>& codes)>;

    CodeSource() = delete;

    // Puts the codes in front of the cameras and tells every listener. An empty list takes the codes away.
    static void show(const std::vector<RecognisedCode>& codes);
    // The codes last shown.
    static std::vector<RecognisedCode> currentCodes();
    // Takes the codes away without telling anybody (a test's clean start).
    static void clear();

    // For the engines: a listener of every show() until it is removed; answers its token.
    static std::uint64_t addListener(Listener listener);
    static void removeListener(std::uint64_t token);
};

}  // namespace ui
