#include "ui/CaptureSession.h"

#include <algorithm>
#include <map>

#include "ns/Dispatch.h"
#include "ui/Color.h"
#include "ui/GraphicsContext.h"

namespace ui {

// ---- The code source ----

namespace {

struct SourceState {
    std::mutex mutex;
    std::vector<RecognisedCode> current;
    std::map<std::uint64_t, CodeSource::Listener> listeners;
    std::uint64_t nextToken{1};
};

SourceState& source() {
    static SourceState state;
    return state;
}

constexpr const char* kCaptureErrorDomain = "AVFoundationErrorDomain";
constexpr std::int64_t kDeviceNotAvailableError = -11814;
constexpr std::int64_t kDeviceLockedError = -11817;

}  // namespace

void CodeSource::show(const std::vector<RecognisedCode>& codes) {
    std::vector<Listener> listeners;
    {
        SourceState& s = source();
        std::lock_guard lock(s.mutex);
        s.current = codes;
        for (const auto& [token, listener] : s.listeners) listeners.push_back(listener);
    }
    // Outside the lock: a listener may stop its engine, which removes it.
    for (const Listener& listener : listeners) listener(codes);
}

std::vector<RecognisedCode> CodeSource::currentCodes() {
    SourceState& s = source();
    std::lock_guard lock(s.mutex);
    return s.current;
}

void CodeSource::clear() {
    SourceState& s = source();
    std::lock_guard lock(s.mutex);
    s.current.clear();
}

std::uint64_t CodeSource::addListener(Listener listener) {
    SourceState& s = source();
    std::lock_guard lock(s.mutex);
    const std::uint64_t token = s.nextToken++;
    s.listeners.emplace(token, std::move(listener));
    return token;
}

void CodeSource::removeListener(std::uint64_t token) {
    SourceState& s = source();
    std::lock_guard lock(s.mutex);
    s.listeners.erase(token);
}

// ---- Cameras ----

namespace {

struct Cameras {
    std::mutex mutex;
    std::vector<std::shared_ptr<CaptureDevice>> devices;
    bool described{false};
};

Cameras& cameras() {
    static Cameras instance;
    return instance;
}

}  // namespace

CaptureDevice::CaptureDevice(CameraDescription description) : m_description(std::move(description)) {
    if (!m_description.formats.empty() && !m_description.formats.front().frameRateRanges.empty()) {
        const double duration = m_description.formats.front().frameRateRanges.front().minFrameDuration();
        m_minFrameDuration = duration;
        m_maxFrameDuration = duration;
    }
}

std::vector<CameraDescription> CaptureDevice::defaultCameras() {
    CameraDescription back;
    back.position = CaptureDevicePosition::Back;
    back.hasFlash = true;
    back.hasTorch = true;
    back.formats = {{"1920x1080@30", {{2, 30}}, 8}, {"1280x720@60", {{2, 60}}, 8}};
    CameraDescription front;
    front.position = CaptureDevicePosition::Front;
    front.supportsSmoothAutoFocus = false;
    front.formats = {{"1280x720@30", {{2, 30}}, 4}};
    return {back, front};
}

std::vector<std::shared_ptr<CaptureDevice>> CaptureDevice::videoDevices() {
    Cameras& c = cameras();
    std::lock_guard lock(c.mutex);
    if (!c.described) {
        for (CameraDescription& d : defaultCameras()) c.devices.push_back(std::make_shared<CaptureDevice>(d));
        c.described = true;
    }
    return c.devices;
}

void CaptureDevice::setCameras(std::vector<CameraDescription> descriptions) {
    Cameras& c = cameras();
    std::lock_guard lock(c.mutex);
    c.devices.clear();
    for (CameraDescription& d : descriptions) c.devices.push_back(std::make_shared<CaptureDevice>(std::move(d)));
    c.described = true;
}

bool CaptureDevice::lockForConfiguration(ns::Error* error) {
    if (!m_description.lockable) {
        if (error) *error = ns::Error::withDescription(kCaptureErrorDomain, kDeviceLockedError, "The camera is in use");
        return false;
    }
    m_locked = true;
    return true;
}

bool CaptureDevice::isFocusModeSupported(CaptureFocusMode mode) const {
    return mode != CaptureFocusMode::ContinuousAutoFocus || m_description.supportsContinuousModes;
}

void CaptureDevice::setFocusMode(CaptureFocusMode mode) {
    if (m_locked && isFocusModeSupported(mode)) m_focusMode = mode;
}

bool CaptureDevice::isExposureModeSupported(CaptureExposureMode mode) const {
    return mode != CaptureExposureMode::ContinuousAutoExposure || m_description.supportsContinuousModes;
}

void CaptureDevice::setExposureMode(CaptureExposureMode mode) {
    if (m_locked && isExposureModeSupported(mode)) m_exposureMode = mode;
}

bool CaptureDevice::isWhiteBalanceModeSupported(CaptureWhiteBalanceMode mode) const {
    return mode != CaptureWhiteBalanceMode::ContinuousAutoWhiteBalance || m_description.supportsContinuousModes;
}

void CaptureDevice::setWhiteBalanceMode(CaptureWhiteBalanceMode mode) {
    if (m_locked && isWhiteBalanceModeSupported(mode)) m_whiteBalanceMode = mode;
}

void CaptureDevice::setSmoothAutoFocusEnabled(bool on) {
    if (m_locked && isSmoothAutoFocusSupported()) m_smoothAutoFocus = on;
}

void CaptureDevice::setFlashMode(CaptureFlashMode mode) {
    if (m_locked && hasFlash()) m_flashMode = mode;
}

void CaptureDevice::setTorchMode(CaptureTorchMode mode) {
    if (m_locked && hasTorch()) m_torchMode = mode;
}

const CaptureDeviceFormat& CaptureDevice::activeFormat() const {
    static const CaptureDeviceFormat none;
    return m_activeFormat < formats().size() ? formats()[m_activeFormat] : none;
}

void CaptureDevice::setActiveFormat(const CaptureDeviceFormat& format) {
    if (!m_locked) return;
    auto found = std::find(formats().begin(), formats().end(), format);
    if (found == formats().end()) return;
    m_activeFormat = static_cast<std::size_t>(found - formats().begin());
    m_zoomFactor = std::min(m_zoomFactor, std::max(1.0, found->videoMaxZoomFactor));
}

void CaptureDevice::setActiveVideoMinFrameDuration(double seconds) {
    if (m_locked) m_minFrameDuration = seconds;
}

void CaptureDevice::setActiveVideoMaxFrameDuration(double seconds) {
    if (m_locked) m_maxFrameDuration = seconds;
}

void CaptureDevice::setVideoZoomFactor(double factor) {
    if (!m_locked) return;
    m_zoomFactor = std::clamp(factor, 1.0, std::max(1.0, activeFormat().videoMaxZoomFactor));
}

std::shared_ptr<CaptureDeviceInput> CaptureDeviceInput::create(const std::shared_ptr<CaptureDevice>& device,
                                                               ns::Error* error) {
    if (!device || !device->cameraDescription().accessible) {
        if (error)
            *error = ns::Error::withDescription(kCaptureErrorDomain, kDeviceNotAvailableError,
                                                "Cannot use the camera");
        return nullptr;
    }
    return std::make_shared<CaptureDeviceInput>(device);
}

// ---- Metadata output ----

void CaptureMetadataOutput::setMetadataObjectsDelegate(
    const std::weak_ptr<CaptureMetadataOutputObjectsDelegate>& delegate, ns::DispatchQueue& queue) {
    m_delegate = delegate;
    m_queue = &queue;
}

std::vector<Symbology> CaptureMetadataOutput::availableMetadataObjectTypes() const {
    if (!m_connection) return {};
    return {Symbology::UPCE,  Symbology::Code39, Symbology::Code39Mod43,     Symbology::EAN13, Symbology::EAN8,
            Symbology::Code93, Symbology::Code128, Symbology::PDF417,        Symbology::QR,    Symbology::Aztec,
            Symbology::Interleaved2of5, Symbology::ITF14, Symbology::DataMatrix};
}

void CaptureMetadataOutput::deliver(const std::vector<RecognisedCode>& codes) {
    auto connection = m_connection;
    if (!connection || !connection->isEnabled() || !m_queue || m_delegate.expired()) return;
    MetadataObjects objects;
    for (const RecognisedCode& code : codes)
        if (std::find(m_types.begin(), m_types.end(), code.symbology) != m_types.end())
            objects.push_back(std::make_shared<MetadataMachineReadableCodeObject>(code.symbology, code.text,
                                                                                  code.outline));
    if (objects.empty()) return;
    auto self = std::static_pointer_cast<CaptureMetadataOutput>(shared_from_this());
    std::weak_ptr<CaptureMetadataOutputObjectsDelegate> delegate = m_delegate;
    ns::dispatchAsync(*m_queue, [self, delegate, objects, connection] {
        // A frame in flight when the connection was switched off is dropped, as the platform drops it.
        if (!connection->isEnabled()) return;
        if (auto d = delegate.lock()) d->captureOutputDidOutputMetadataObjectsFromConnection(*self, objects, connection);
    });
}

// ---- Session ----

CaptureSession::~CaptureSession() {
    if (m_listener) CodeSource::removeListener(m_listener);
}

void CaptureSession::commitConfiguration() {
    std::lock_guard lock(m_mutex);
    if (m_configurations > 0) --m_configurations;
}

std::vector<std::shared_ptr<CaptureDeviceInput>> CaptureSession::inputs() const {
    std::lock_guard lock(m_mutex);
    return m_inputs;
}

bool CaptureSession::canAddInput(const std::shared_ptr<CaptureDeviceInput>& input) const {
    std::lock_guard lock(m_mutex);
    return input && std::find(m_inputs.begin(), m_inputs.end(), input) == m_inputs.end();
}

void CaptureSession::addInput(const std::shared_ptr<CaptureDeviceInput>& input) {
    if (!canAddInput(input)) return;
    std::lock_guard lock(m_mutex);
    m_inputs.push_back(input);
}

void CaptureSession::removeInput(const std::shared_ptr<CaptureDeviceInput>& input) {
    std::lock_guard lock(m_mutex);
    m_inputs.erase(std::remove(m_inputs.begin(), m_inputs.end(), input), m_inputs.end());
}

std::vector<std::shared_ptr<CaptureMetadataOutput>> CaptureSession::outputs() const {
    std::lock_guard lock(m_mutex);
    return m_outputs;
}

bool CaptureSession::canAddOutput(const std::shared_ptr<CaptureMetadataOutput>& output) const {
    std::lock_guard lock(m_mutex);
    return output && !output->m_connection &&
           std::find(m_outputs.begin(), m_outputs.end(), output) == m_outputs.end();
}

void CaptureSession::addOutput(const std::shared_ptr<CaptureMetadataOutput>& output) {
    if (!canAddOutput(output)) return;
    std::lock_guard lock(m_mutex);
    output->m_connection = std::make_shared<CaptureConnection>();
    m_outputs.push_back(output);
}

void CaptureSession::removeOutput(const std::shared_ptr<CaptureMetadataOutput>& output) {
    std::lock_guard lock(m_mutex);
    auto found = std::find(m_outputs.begin(), m_outputs.end(), output);
    if (found == m_outputs.end()) return;
    (*found)->m_connection.reset();
    m_outputs.erase(found);
}

std::shared_ptr<CaptureDevice> CaptureSession::currentDevice() const {
    std::lock_guard lock(m_mutex);
    return m_inputs.empty() ? nullptr : m_inputs.front()->device();
}

void CaptureSession::startRunning() {
    if (m_running.exchange(true)) return;
    std::weak_ptr<CaptureSession> weak = std::static_pointer_cast<CaptureSession>(shared_from_this());
    const std::uint64_t token = CodeSource::addListener([weak](const std::vector<RecognisedCode>& codes) {
        if (auto session = weak.lock()) session->deliver(codes);
    });
    std::lock_guard lock(m_mutex);
    m_listener = token;
}

void CaptureSession::stopRunning() {
    if (!m_running.exchange(false)) return;
    std::uint64_t token = 0;
    {
        std::lock_guard lock(m_mutex);
        std::swap(token, m_listener);
    }
    if (token) CodeSource::removeListener(token);
}

void CaptureSession::deliver(const std::vector<RecognisedCode>& codes) {
    if (!m_running || !currentDevice()) return;
    for (const auto& output : outputs()) output->deliver(codes);
}

// ---- Preview ----

std::shared_ptr<CaptureVideoPreviewLayer> CaptureVideoPreviewLayer::create(
    const std::shared_ptr<CaptureSession>& session) {
    auto layer = std::make_shared<CaptureVideoPreviewLayer>();
    layer->m_session = session;
    return layer;
}

Rect CaptureVideoPreviewLayer::rectForMetadataOutputRectOfInterest(const Rect& unit) const {
    const Rect& b = bounds();
    return Rect(b.origin.x + unit.origin.x * b.size.width, b.origin.y + unit.origin.y * b.size.height,
                unit.size.width * b.size.width, unit.size.height * b.size.height);
}

void CaptureVideoPreviewLayer::drawOwnContent(GraphicsContext& context) const {
    // The picture of a camera in a dim room: dark, with the codes in view as light patches.
    context.setFillColor(Color::white(0.18));
    context.fillRect(bounds());
    if (!m_session || !m_session->isRunning()) return;
    context.setFillColor(Color::white(0.92));
    for (const RecognisedCode& code : CodeSource::currentCodes())
        context.fillRect(rectForMetadataOutputRectOfInterest(code.outline));
}

}  // namespace ui
