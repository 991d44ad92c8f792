// Camera capture: the cameras of the device, a capture session that takes pictures from a camera input and hands
// what it recognises to its outputs, a metadata output that reports machine-readable codes, and the preview layer
// that shows the camera's picture.
//
//     auto session = ui::CaptureSession::create();
//     auto camera = ui::CaptureDevice::videoDevices().front();
//     session->addInput(ui::CaptureDeviceInput::create(camera));
//     auto output = ui::CaptureMetadataOutput::create();
//     session->addOutput(output);
//     output->setMetadataObjectsDelegate(screen, ns::mainQueue());
//     output->setMetadataObjectTypes({ui::Symbology::EAN13});
//     session->startRunning();
//
// Stand-in for the device: the cameras are the ones the host or a test describes with setCameras() (by default a
// back and a front camera); their picture is dark, and what they recognise are the codes of ui::CodeSource. A
// running session hands each show() of the source to its metadata outputs whose connection is enabled: the codes
// of the output's types, as metadata objects, on the output's delegate queue. Nothing is filmed or decoded.
//
// Ownership: sessions hold their inputs and outputs; an output holds its delegate weakly; the preview layer holds
// its session. Threads: configuration and start/stop from any one thread at a time (the platform's own rule);
// delegate calls on the queue the output was given.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ns/Error.h"
#include "ns/Object.h"
#include "ui/CodeSource.h"
#include "ui/Geometry.h"
#include "ui/Layer.h"

namespace ns {
class DispatchQueue;
}

namespace ui {

enum class CaptureDevicePosition : int { Unspecified = 0, Back = 1, Front = 2 };
// Focus, exposure and white balance modes share the platform's numbers: 2 is the continuous automatic mode.
enum class CaptureFocusMode : int { Locked = 0, AutoFocus = 1, ContinuousAutoFocus = 2 };
enum class CaptureExposureMode : int { Locked = 0, AutoExpose = 1, ContinuousAutoExposure = 2 };
enum class CaptureWhiteBalanceMode : int { Locked = 0, AutoWhiteBalance = 1, ContinuousAutoWhiteBalance = 2 };
enum class CaptureFlashMode : int { Off = 0, On = 1, Auto = 2 };
enum class CaptureTorchMode : int { Off = 0, On = 1, Auto = 2 };
enum class CaptureVideoOrientation : int { Portrait = 1, PortraitUpsideDown = 2, LandscapeRight = 3, LandscapeLeft = 4 };

struct CaptureFrameRateRange {
    double minFrameRate{1};
    double maxFrameRate{30};
    // The shortest time between two frames: one over the highest rate.
    double minFrameDuration() const { return maxFrameRate > 0 ? 1.0 / maxFrameRate : 0; }
};

struct CaptureDeviceFormat {
    std::string name;
    std::vector<CaptureFrameRateRange> frameRateRanges;
    double videoMaxZoomFactor{1};
    bool operator==(const CaptureDeviceFormat& other) const { return name == other.name; }
};

// What the host or a test says about one camera.
struct CameraDescription {
    CaptureDevicePosition position{CaptureDevicePosition::Back};
    std::vector<CaptureDeviceFormat> formats;
    bool supportsContinuousModes{true};
    bool supportsSmoothAutoFocus{true};
    bool hasFlash{false};
    bool hasTorch{false};
    // NO: another application holds the camera, its configuration cannot be locked.
    bool lockable{true};
    // NO: access is refused, no input can be made from it.
    bool accessible{true};
};

class CaptureDevice : public ns::Object {
public:
    explicit CaptureDevice(CameraDescription description);

    // The device's cameras, in the order described; the same objects until setCameras() is called again.
    static std::vector<std::shared_ptr<CaptureDevice>> videoDevices();
    // Describes the device's cameras (an empty list: a device without camera).
    static void setCameras(std::vector<CameraDescription> cameras);
    // A back camera with formats of 30 and 60 frames a second and a front camera of 30 (zoom up to 8 and 4).
    static std::vector<CameraDescription> defaultCameras();

    CaptureDevicePosition position() const { return m_description.position; }
    const CameraDescription& cameraDescription() const { return m_description; }

    // YES when the configuration may now be changed (until unlock); NO with the error when the camera is held.
    bool lockForConfiguration(ns::Error* error = nullptr);
    void unlockForConfiguration() { m_locked = false; }
    bool isLockedForConfiguration() const { return m_locked; }

    // The setters below change nothing unless the configuration is locked, or for a mode the camera lacks.
    bool isFocusModeSupported(CaptureFocusMode mode) const;
    CaptureFocusMode focusMode() const { return m_focusMode; }
    void setFocusMode(CaptureFocusMode mode);
    bool isExposureModeSupported(CaptureExposureMode mode) const;
    CaptureExposureMode exposureMode() const { return m_exposureMode; }
    void setExposureMode(CaptureExposureMode mode);
    bool isWhiteBalanceModeSupported(CaptureWhiteBalanceMode mode) const;
    CaptureWhiteBalanceMode whiteBalanceMode() const { return m_whiteBalanceMode; }
    void setWhiteBalanceMode(CaptureWhiteBalanceMode mode);
    bool isSmoothAutoFocusSupported() const { return m_description.supportsSmoothAutoFocus; }
    bool isSmoothAutoFocusEnabled() const { return m_smoothAutoFocus; }
    void setSmoothAutoFocusEnabled(bool on);
    bool hasFlash() const { return m_description.hasFlash; }
    CaptureFlashMode flashMode() const { return m_flashMode; }
    void setFlashMode(CaptureFlashMode mode);
    bool hasTorch() const { return m_description.hasTorch; }
    CaptureTorchMode torchMode() const { return m_torchMode; }
    void setTorchMode(CaptureTorchMode mode);

    const std::vector<CaptureDeviceFormat>& formats() const { return m_description.formats; }
    // The first format until another one is set; an empty format for a camera without formats.
    const CaptureDeviceFormat& activeFormat() const;
    void setActiveFormat(const CaptureDeviceFormat& format);
    double activeVideoMinFrameDuration() const { return m_minFrameDuration; }
    void setActiveVideoMinFrameDuration(double seconds);
    double activeVideoMaxFrameDuration() const { return m_maxFrameDuration; }
    void setActiveVideoMaxFrameDuration(double seconds);
    double videoZoomFactor() const { return m_zoomFactor; }
    // Kept within 1 and the active format's largest zoom factor.
    void setVideoZoomFactor(double factor);

private:
    CameraDescription m_description;
    bool m_locked{false};
    CaptureFocusMode m_focusMode{CaptureFocusMode::AutoFocus};
    CaptureExposureMode m_exposureMode{CaptureExposureMode::AutoExpose};
    CaptureWhiteBalanceMode m_whiteBalanceMode{CaptureWhiteBalanceMode::AutoWhiteBalance};
    bool m_smoothAutoFocus{false};
    CaptureFlashMode m_flashMode{CaptureFlashMode::Auto};
    CaptureTorchMode m_torchMode{CaptureTorchMode::Auto};
    std::size_t m_activeFormat{0};
    double m_minFrameDuration{1.0 / 30};
    double m_maxFrameDuration{1.0 / 30};
    double m_zoomFactor{1};
};

class CaptureDeviceInput : public ns::Object {
public:
    // An input of the camera; null with the error for no camera or a camera whose access is refused.
    static std::shared_ptr<CaptureDeviceInput> create(const std::shared_ptr<CaptureDevice>& device,
                                                      ns::Error* error = nullptr);
    explicit CaptureDeviceInput(std::shared_ptr<CaptureDevice> device) : m_device(std::move(device)) {}
    const std::shared_ptr<CaptureDevice>& device() const { return m_device; }

private:
    std::shared_ptr<CaptureDevice> m_device;
};

// The link between the session's input and one output (or the preview).
class CaptureConnection : public ns::Object {
public:
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on) { m_enabled = on; }
    bool isVideoOrientationSupported() const { return true; }
    CaptureVideoOrientation videoOrientation() const { return m_orientation; }
    void setVideoOrientation(CaptureVideoOrientation orientation) { m_orientation = orientation; }

private:
    std::atomic<bool> m_enabled{true};
    CaptureVideoOrientation m_orientation{CaptureVideoOrientation::Portrait};
};

// One recognised code as an output reports it.
class MetadataMachineReadableCodeObject : public ns::Object {
public:
    MetadataMachineReadableCodeObject(Symbology type, std::optional<std::string> text, Rect bounds)
        : m_type(type), m_text(std::move(text)), m_bounds(bounds) {}
    Symbology type() const { return m_type; }
    // None when the code could not be decoded.
    const std::optional<std::string>& stringValue() const { return m_text; }
    // In the output's unit coordinates.
    const Rect& bounds() const { return m_bounds; }

private:
    Symbology m_type;
    std::optional<std::string> m_text;
    Rect m_bounds;
};

using MetadataObjects = std::vector<std::shared_ptr<MetadataMachineReadableCodeObject>>;

class CaptureMetadataOutput;

class CaptureMetadataOutputObjectsDelegate {
public:
    virtual ~CaptureMetadataOutputObjectsDelegate() = default;
    virtual void captureOutputDidOutputMetadataObjectsFromConnection(CaptureMetadataOutput& output,
                                                                     const MetadataObjects& objects,
                                                                     const std::shared_ptr<CaptureConnection>& c) = 0;
};

class CaptureMetadataOutput : public ns::Object {
public:
    static std::shared_ptr<CaptureMetadataOutput> create() { return std::make_shared<CaptureMetadataOutput>(); }

    // The delegate (held weakly) and the queue its calls run on; the queue must outlive the output.
    void setMetadataObjectsDelegate(const std::weak_ptr<CaptureMetadataOutputObjectsDelegate>& delegate,
                                    ns::DispatchQueue& queue);
    // Every kind of code once the output belongs to a session; none before.
    std::vector<Symbology> availableMetadataObjectTypes() const;
    const std::vector<Symbology>& metadataObjectTypes() const { return m_types; }
    void setMetadataObjectTypes(std::vector<Symbology> types) { m_types = std::move(types); }
    // The connection to the session's input; null until the output is added to a session.
    const std::shared_ptr<CaptureConnection>& connection() const { return m_connection; }

    // Called by the session with the codes in view: reports those of the output's types, when enabled.
    void deliver(const std::vector<RecognisedCode>& codes);

private:
    friend class CaptureSession;
    std::weak_ptr<CaptureMetadataOutputObjectsDelegate> m_delegate;
    ns::DispatchQueue* m_queue{nullptr};
    std::vector<Symbology> m_types;
    std::shared_ptr<CaptureConnection> m_connection;
};

class CaptureSession : public ns::Object {
public:
    static constexpr const char* kPresetPhoto = "AVCaptureSessionPresetPhoto";

    static std::shared_ptr<CaptureSession> create() { return std::make_shared<CaptureSession>(); }
    ~CaptureSession() override;

    const std::string& sessionPreset() const { return m_preset; }
    void setSessionPreset(std::string preset) { m_preset = std::move(preset); }
    // Changes between begin and commit take effect together on the platform; the stand-in applies them at once
    // and counts the open configurations.
    void beginConfiguration() { ++m_configurations; }
    void commitConfiguration();
    bool isConfiguring() const { return m_configurations > 0; }

    std::vector<std::shared_ptr<CaptureDeviceInput>> inputs() const;
    // NO for a null input or one the session holds already.
    bool canAddInput(const std::shared_ptr<CaptureDeviceInput>& input) const;
    void addInput(const std::shared_ptr<CaptureDeviceInput>& input);
    void removeInput(const std::shared_ptr<CaptureDeviceInput>& input);
    std::vector<std::shared_ptr<CaptureMetadataOutput>> outputs() const;
    bool canAddOutput(const std::shared_ptr<CaptureMetadataOutput>& output) const;
    void addOutput(const std::shared_ptr<CaptureMetadataOutput>& output);
    void removeOutput(const std::shared_ptr<CaptureMetadataOutput>& output);

    // Starts looking at the code source (with an input); stopping ends it.
    void startRunning();
    void stopRunning();
    bool isRunning() const { return m_running; }

    // The camera of the first input, or null.
    std::shared_ptr<CaptureDevice> currentDevice() const;

private:
    void deliver(const std::vector<RecognisedCode>& codes);

    mutable std::mutex m_mutex;
    std::string m_preset;
    int m_configurations{0};
    std::vector<std::shared_ptr<CaptureDeviceInput>> m_inputs;
    std::vector<std::shared_ptr<CaptureMetadataOutput>> m_outputs;
    std::atomic<bool> m_running{false};
    std::uint64_t m_listener{0};
};

enum class LayerVideoGravity { ResizeAspect, ResizeAspectFill, Resize };

// The camera's picture of a session: a dark picture in which the codes in view show as light outlines.
class CaptureVideoPreviewLayer : public Layer {
public:
    static std::shared_ptr<CaptureVideoPreviewLayer> create(const std::shared_ptr<CaptureSession>& session);

    const std::shared_ptr<CaptureSession>& session() const { return m_session; }
    LayerVideoGravity videoGravity() const { return m_gravity; }
    void setVideoGravity(LayerVideoGravity gravity) { m_gravity = gravity; }
    // The preview's own connection (its orientation turns the picture).
    const std::shared_ptr<CaptureConnection>& connection() const { return m_connection; }
    // A rectangle of the output's unit coordinates in this layer's coordinates (the picture fills the layer).
    Rect rectForMetadataOutputRectOfInterest(const Rect& unitRect) const;

protected:
    void drawOwnContent(GraphicsContext& context) const override;

private:
    std::shared_ptr<CaptureSession> m_session;
    std::shared_ptr<CaptureConnection> m_connection = std::make_shared<CaptureConnection>();
    LayerVideoGravity m_gravity{LayerVideoGravity::ResizeAspect};
};

}  // namespace ui
