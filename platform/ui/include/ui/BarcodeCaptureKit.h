// The barcode-capture kit: a packaged alternative to the camera capture of CaptureSession.h. A capture context takes
// frames from a kit camera; a barcode capture on the context recognises the symbologies its settings enable and
// tells its listeners of the codes newly recognised; a capture view shows the context's picture with a viewfinder.
//
//     auto context = ui::KitCaptureContext::create();
//     auto camera = ui::KitCamera::cameraAtPosition(ui::KitCamera::kPositionBack);   // null without that camera
//     camera->applySettings(ui::KitCamera::recommendedCameraSettings());
//     context->setFrameSource(camera);
//     ui::KitBarcodeCaptureSettings settings;
//     settings.setSymbologyEnabled(ui::KitBarcodeCaptureSettings::kEAN13, true);
//     auto capture = ui::KitBarcodeCapture::create(context, settings);
//     capture->addListener(screen);
//     camera->switchToDesiredState(true);
//
// Stand-in: the kit's cameras are the device's cameras (CaptureDevice::videoDevices(), back and front), and what
// it recognises are the codes of ui::CodeSource: on each show(), an enabled capture whose context's camera is on
// reports, on the calling thread, the decoded codes of enabled symbologies whose text length is one of the
// symbology's active symbol counts and whose outline's centre lies in the context's scan area.
//
// Symbology numbers of the kit: see the constants of KitBarcodeCaptureSettings. Margin unit 2 is a fraction of the
// view's size (the kit's "fraction" unit); other units are points.
//
// Ownership: the capture holds its context; listeners are held weakly. Threads: main thread, except the listener
// calls (see above).
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ns/Object.h"
#include "ui/CodeSource.h"
#include "ui/View.h"

namespace ui {

class CaptureDevice;

struct KitCameraSettings {
    bool continuousFocus{false};
    double zoomFactor{1};
    bool operator==(const KitCameraSettings& o) const {
        return continuousFocus == o.continuousFocus && zoomFactor == o.zoomFactor;
    }
};

class KitCamera : public ns::Object {
public:
    static constexpr int kPositionBack = 0;
    static constexpr int kPositionFront = 1;

    // The kit's camera at the position; null when the device has no camera there.
    static std::shared_ptr<KitCamera> cameraAtPosition(int position);
    static KitCameraSettings recommendedCameraSettings() { return {true, 1}; }

    KitCamera(int position, std::shared_ptr<CaptureDevice> device) : m_position(position), m_device(std::move(device)) {}
    int position() const { return m_position; }
    void applySettings(const KitCameraSettings& settings) { m_settings = settings; }
    const KitCameraSettings& settings() const { return m_settings; }
    // Switches the camera on (YES) or off.
    void switchToDesiredState(bool on) { m_on = on; }
    bool isOn() const { return m_on; }

private:
    int m_position;
    std::shared_ptr<CaptureDevice> m_device;
    KitCameraSettings m_settings;
    std::atomic<bool> m_on{false};
};

class KitCaptureContext : public ns::Object {
public:
    static std::shared_ptr<KitCaptureContext> create() { return std::make_shared<KitCaptureContext>(); }
    const std::shared_ptr<KitCamera>& frameSource() const { return m_frameSource; }
    void setFrameSource(std::shared_ptr<KitCamera> camera) { m_frameSource = std::move(camera); }
    // The part of the picture searched for codes, in unit coordinates (the whole picture by default); a capture
    // view bound to the context sets it from its margins.
    const Rect& scanArea() const { return m_scanArea; }
    void setScanArea(const Rect& area) { m_scanArea = area; }

private:
    std::shared_ptr<KitCamera> m_frameSource;
    Rect m_scanArea{0, 0, 1, 1};
};

class KitBarcodeCaptureSettings {
public:
    // The kit's symbology numbers.
    static constexpr int kEAN13 = 0;
    static constexpr int kEAN8 = 1;
    static constexpr int kUPCE = 2;
    static constexpr int kCode39 = 3;
    static constexpr int kCode93 = 4;
    static constexpr int kCode128 = 5;
    static constexpr int kAztec = 6;
    static constexpr int kPDF417 = 7;
    static constexpr int kITF14 = 8;
    static constexpr int kInterleavedTwoOfFive = 9;
    static constexpr int kCode39Mod43 = 10;
    static constexpr int kQR = 11;
    static constexpr int kDataMatrix = 12;
    // The kit's number of a symbology of the code source.
    static int numberOfSymbology(Symbology symbology);

    void setSymbologyEnabled(int symbology, bool on);
    bool isSymbologyEnabled(int symbology) const { return m_enabled.count(symbology) > 0; }
    // The text lengths accepted for the symbology; every length when none were set.
    void setActiveSymbolCounts(int symbology, std::set<int> counts) { m_counts[symbology] = std::move(counts); }
    std::set<int> activeSymbolCounts(int symbology) const;
    // Whether a decoded code of the source passes these settings.
    bool accepts(const RecognisedCode& code) const;

private:
    std::set<int> m_enabled;
    std::map<int, std::set<int>> m_counts;
};

struct KitBarcode {
    std::optional<std::string> data;
    int symbology{0};
};

struct KitScanSession {
    std::vector<KitBarcode> newlyRecognizedBarcodes;
};

class KitBarcodeCapture;

class KitBarcodeCaptureListener {
public:
    virtual ~KitBarcodeCaptureListener() = default;
    virtual void barcodeCaptureDidScan(KitBarcodeCapture& capture, const KitScanSession& session) = 0;
};

class KitBarcodeCapture : public ns::Object {
public:
    // A capture on the context (enabled), looking at the code source until it is released.
    static std::shared_ptr<KitBarcodeCapture> create(const std::shared_ptr<KitCaptureContext>& context,
                                                     const KitBarcodeCaptureSettings& settings);
    ~KitBarcodeCapture() override;

    void addListener(const std::weak_ptr<KitBarcodeCaptureListener>& listener) { m_listeners.push_back(listener); }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on) { m_enabled = on; }
    const std::shared_ptr<KitCaptureContext>& context() const { return m_context; }
    const KitBarcodeCaptureSettings& settings() const { return m_settings; }

private:
    void look(const std::vector<RecognisedCode>& codes);

    std::shared_ptr<KitCaptureContext> m_context;
    KitBarcodeCaptureSettings m_settings;
    std::vector<std::weak_ptr<KitBarcodeCaptureListener>> m_listeners;
    std::atomic<bool> m_enabled{true};
    std::uint64_t m_token{0};
};

struct KitLaserlineViewfinder {
    double width{1};
    int widthUnit{2};
    ColorPtr enabledColor;
    ColorPtr disabledColor;
};

class KitBarcodeCaptureOverlay : public ns::Object {
public:
    static std::shared_ptr<KitBarcodeCaptureOverlay> create(const std::shared_ptr<KitBarcodeCapture>& capture);
    const std::shared_ptr<KitBarcodeCapture>& barcodeCapture() const { return m_capture; }
    const std::optional<KitLaserlineViewfinder>& viewfinder() const { return m_viewfinder; }
    void setViewfinder(KitLaserlineViewfinder viewfinder) { m_viewfinder = std::move(viewfinder); }

private:
    std::shared_ptr<KitBarcodeCapture> m_capture;
    std::optional<KitLaserlineViewfinder> m_viewfinder;
};

struct KitMargins {
    double left{0};
    double top{0};
    double right{0};
    double bottom{0};
    int unit{2};
};

// The kit's picture: dark, with the scan area's laser line across its middle in the colour of the capture's state.
class KitDataCaptureView : public View {
public:
    static std::shared_ptr<KitDataCaptureView> create(const Rect& frame, const std::shared_ptr<KitCaptureContext>& c);

    const std::shared_ptr<KitCaptureContext>& context() const { return m_context; }
    const KitMargins& scanAreaMargins() const { return m_margins; }
    // Also sets the context's scan area (fraction margins only).
    void setScanAreaMargins(const KitMargins& margins);
    void addOverlay(const std::shared_ptr<KitBarcodeCaptureOverlay>& overlay);
    const std::vector<std::shared_ptr<KitBarcodeCaptureOverlay>>& overlays() const { return m_overlays; }

protected:
    void drawRect(GraphicsContext& context, const Rect& rect) override;

private:
    std::shared_ptr<KitCaptureContext> m_context;
    KitMargins m_margins;
    std::vector<std::shared_ptr<KitBarcodeCaptureOverlay>> m_overlays;
};

}  // namespace ui
