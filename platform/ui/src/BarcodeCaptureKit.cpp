#include "ui/BarcodeCaptureKit.h"

#include <algorithm>

#include "ui/CaptureSession.h"
#include "ui/Color.h"
#include "ui/GraphicsContext.h"

namespace ui {

namespace {

constexpr int kFractionUnit = 2;

}  // namespace

std::shared_ptr<KitCamera> KitCamera::cameraAtPosition(int position) {
    CaptureDevicePosition wanted;
    switch (position) {
        case kPositionBack:
            wanted = CaptureDevicePosition::Back;
            break;
        case kPositionFront:
            wanted = CaptureDevicePosition::Front;
            break;
        default:
            return nullptr;
    }
    for (const auto& device : CaptureDevice::videoDevices())
        if (device->position() == wanted && device->cameraDescription().accessible)
            return std::make_shared<KitCamera>(position, device);
    return nullptr;
}

int KitBarcodeCaptureSettings::numberOfSymbology(Symbology symbology) {
    switch (symbology) {
        case Symbology::EAN13:
            return kEAN13;
        case Symbology::EAN8:
            return kEAN8;
        case Symbology::UPCE:
            return kUPCE;
        case Symbology::Code39:
            return kCode39;
        case Symbology::Code93:
            return kCode93;
        case Symbology::Code128:
            return kCode128;
        case Symbology::Aztec:
            return kAztec;
        case Symbology::PDF417:
            return kPDF417;
        case Symbology::ITF14:
            return kITF14;
        case Symbology::Interleaved2of5:
            return kInterleavedTwoOfFive;
        case Symbology::Code39Mod43:
            return kCode39Mod43;
        case Symbology::QR:
            return kQR;
        case Symbology::DataMatrix:
            return kDataMatrix;
    }
    return -1;
}

void KitBarcodeCaptureSettings::setSymbologyEnabled(int symbology, bool on) {
    if (on)
        m_enabled.insert(symbology);
    else
        m_enabled.erase(symbology);
}

std::set<int> KitBarcodeCaptureSettings::activeSymbolCounts(int symbology) const {
    auto found = m_counts.find(symbology);
    return found == m_counts.end() ? std::set<int>{} : found->second;
}

bool KitBarcodeCaptureSettings::accepts(const RecognisedCode& code) const {
    const int number = numberOfSymbology(code.symbology);
    if (!code.text || !isSymbologyEnabled(number)) return false;
    const std::set<int> counts = activeSymbolCounts(number);
    return counts.empty() || counts.count(static_cast<int>(code.text->size())) > 0;
}

std::shared_ptr<KitBarcodeCapture> KitBarcodeCapture::create(const std::shared_ptr<KitCaptureContext>& context,
                                                             const KitBarcodeCaptureSettings& settings) {
    auto capture = std::make_shared<KitBarcodeCapture>();
    capture->m_context = context;
    capture->m_settings = settings;
    std::weak_ptr<KitBarcodeCapture> weak = capture;
    capture->m_token = CodeSource::addListener([weak](const std::vector<RecognisedCode>& codes) {
        if (auto c = weak.lock()) c->look(codes);
    });
    return capture;
}

KitBarcodeCapture::~KitBarcodeCapture() {
    if (m_token) CodeSource::removeListener(m_token);
}

void KitBarcodeCapture::look(const std::vector<RecognisedCode>& codes) {
    auto camera = m_context ? m_context->frameSource() : nullptr;
    if (!m_enabled || !camera || !camera->isOn()) return;
    const Rect area = m_context->scanArea();
    KitScanSession session;
    for (const RecognisedCode& code : codes) {
        const Point centre(code.outline.midX(), code.outline.midY());
        if (!m_settings.accepts(code) || !area.contains(centre)) continue;
        session.newlyRecognizedBarcodes.push_back({code.text, KitBarcodeCaptureSettings::numberOfSymbology(code.symbology)});
    }
    if (session.newlyRecognizedBarcodes.empty()) return;
    auto listeners = m_listeners;
    for (const auto& weak : listeners)
        if (auto listener = weak.lock()) listener->barcodeCaptureDidScan(*this, session);
}

std::shared_ptr<KitBarcodeCaptureOverlay> KitBarcodeCaptureOverlay::create(
    const std::shared_ptr<KitBarcodeCapture>& capture) {
    auto overlay = std::make_shared<KitBarcodeCaptureOverlay>();
    overlay->m_capture = capture;
    return overlay;
}

std::shared_ptr<KitDataCaptureView> KitDataCaptureView::create(const Rect& frame,
                                                               const std::shared_ptr<KitCaptureContext>& context) {
    auto view = View::create<KitDataCaptureView>(frame);
    view->m_context = context;
    view->setBackgroundColor(Color::white(0.18));
    return view;
}

void KitDataCaptureView::setScanAreaMargins(const KitMargins& margins) {
    m_margins = margins;
    if (m_context && margins.unit == kFractionUnit) {
        const double width = std::max(0.0, 1 - margins.left - margins.right);
        const double height = std::max(0.0, 1 - margins.top - margins.bottom);
        m_context->setScanArea(Rect(margins.left, margins.top, width, height));
    }
    setNeedsDisplay();
}

void KitDataCaptureView::addOverlay(const std::shared_ptr<KitBarcodeCaptureOverlay>& overlay) {
    if (overlay) m_overlays.push_back(overlay);
    setNeedsDisplay();
}

void KitDataCaptureView::drawRect(GraphicsContext& context, const Rect&) {
    const Rect b = bounds();
    for (const auto& overlay : m_overlays) {
        const auto& finder = overlay->viewfinder();
        if (!finder) continue;
        const bool enabled = overlay->barcodeCapture() && overlay->barcodeCapture()->isEnabled();
        ColorPtr colour = enabled ? finder->enabledColor : finder->disabledColor;
        if (!colour) continue;
        const double left = m_margins.unit == kFractionUnit ? m_margins.left * b.size.width : m_margins.left;
        const double right = m_margins.unit == kFractionUnit ? m_margins.right * b.size.width : m_margins.right;
        const double thickness = std::max(1.0, finder->width);
        context.setFillColor(colour);
        context.fillRect(Rect(b.origin.x + left, b.midY() - thickness / 2, b.size.width - left - right, thickness));
    }
}

}  // namespace ui
