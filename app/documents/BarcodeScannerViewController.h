// BarcodeScannerViewController: reads barcodes with the device camera and hands the decoded texts to its delegate.
// Its host embeds it: the item search in a container at the top of its view, the customer-card form as the input
// view of a text field. It shows the camera's picture, dims everything outside a scan frame 50 points from the top
// and the bottom, draws a red aiming line across the frame, and offers a switch-camera button and, on a tablet, a
// close button.
//
//     auto scanner = ZOVViewController::create<BarcodeScannerViewController>();
//     scanner->setBarcodeDelegate(host);              // a BarcodeScannerViewControllerDelegate, held weakly
//     host->setChildViewController(scanner, container);
//     ...
//     scanner->setShouldEnableConnection(false);      // the host's own keypad is up: no codes
//     scanner->enableConnectionWithDelay(2.0);        // and back again
//
// Two engines, chosen once when the view loads: the camera capture (a code counts only when its whole outline lies
// inside the scan frame; a hit plays system sounds 1108 and the vibration), or the barcode-capture kit when the
// general settings allow it (cameraStatus 2 and the kit setting on in the file) and the user's setting chooses it.
// After every hit the scanner delivers nothing for 2.0 seconds. A pause set by the host holds back every code, the
// first one included, until the host resumes.
//
// A camera that cannot be used sets hasError; each appearance then shows "alertTitleError" /
// "messageNoCameraAvailable", whose button asks the delegate to close the scanner.
//
// Ownership: the delegate is weak; the scanner owns its capture session, preview and kit objects. Threads: main
// thread; the capture session starts, stops and commits its configuration on the serial queue "session queue".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ZOVClasses/AlertControllerMethods.h"
#include "ZOVClasses/ZOVViewController.h"
#include "customers/edit/BarcodeScannerInterface.h"
#include "ns/SystemSound.h"
#include "ui/Application.h"
#include "ui/BarcodeCaptureKit.h"
#include "ui/CaptureSession.h"

class ZOVButton;
class ZOVImageView;
class ZOVView;
namespace ns {
class DispatchQueue;
}
namespace ui {
class ShapeLayer;
}

class BarcodeScannerViewController : public ZOVViewController,
                                     public BarcodeScannerInterface,
                                     public ui::CaptureMetadataOutputObjectsDelegate,
                                     public ui::KitBarcodeCaptureListener,
                                     public AlertControllerMethodsDelegate {
public:
    static constexpr double kFrameInset = 50;
    static constexpr double kFrameHeight = 200;
    static constexpr double kAimingLineWidth = 380;
    static constexpr double kAimingLineHeight = 2;
    static constexpr double kPhoneButtonSide = 40;
    static constexpr double kTabletButtonSide = 50;
    static constexpr double kDimmingOpacity = 0.6;
    // How long delivery stays off after a hit, and after the host's pause when the host resumes with it.
    static constexpr double kHitPauseSeconds = 2.0;
    static constexpr double kMaxZoomFactor = 5;
    static constexpr ns::SystemSoundID kHitSound = 1108;
    static constexpr const char* kSessionQueueLabel = "session queue";

    ~BarcodeScannerViewController() override;

    // ---- Host operations ----
    void setBarcodeDelegate(const std::weak_ptr<BarcodeScannerViewControllerDelegate>& delegate) override {
        m_delegate = delegate;
    }
    std::shared_ptr<BarcodeScannerViewControllerDelegate> barcodeDelegate() const { return m_delegate.lock(); }
    // Pause (NO) or resume request (YES): stored, and passed to the connection or the kit's capture at once.
    void setShouldEnableConnection(bool enable);
    bool shouldEnableConnection() const { return m_shouldEnableConnection; }
    // Wants delivery and resumes it after the delay (while the session runs or the kit is the engine).
    void enableConnectionWithDelay(double seconds);
    // Resumes delivery now, if delivery is wanted.
    void enableConnection();

    // ---- Buttons ----
    void didSwitchButtonTapped(const std::shared_ptr<ns::Object>& sender);
    void didCloseButtonTapped(const std::shared_ptr<ns::Object>& sender) override;

    // 2, 3 and 4 map to themselves, everything else to portrait (1).
    static ui::CaptureVideoOrientation interfaceOrientationToVideoOrientation(ui::InterfaceOrientation orientation);

    // ---- Camera set-up (camera engine) ----
    void configureCaptureDeviceInput();
    // The first camera at the position whose configuration can be locked, set up for scanning; null when none.
    std::shared_ptr<ui::CaptureDevice> cameraWithPosition(ui::CaptureDevicePosition position);
    void configureCameraForHighestFrameRate(const std::shared_ptr<ui::CaptureDevice>& device);
    // ---- Kit engine ----
    void captureKitInitialization();
    void switchCameraForCaptureKit();

    // ---- State ----
    bool hasError() const { return m_hasError; }
    bool usesCaptureKit() const { return m_usesCaptureKit; }
    // Before configuration the camera to use; after it the other one (for the next switch).
    ui::CaptureDevicePosition cameraPosition() const { return m_cameraPosition; }
    const std::shared_ptr<ui::CaptureSession>& captureSession() const { return m_captureSession; }
    const std::shared_ptr<ns::DispatchQueue>& sessionQueue() const { return m_sessionQueue; }
    const std::shared_ptr<ui::CaptureDevice>& cameraDevice() const { return m_cameraDevice; }
    const std::shared_ptr<ui::CaptureMetadataOutput>& metadataOutput() const { return m_metadataOutput; }
    // The connection of the last hit; null until the first hit.
    const std::shared_ptr<ui::CaptureConnection>& connection() const { return m_connection; }
    const std::shared_ptr<ui::CaptureVideoPreviewLayer>& videoPreviewLayer();
    const std::shared_ptr<ZOVView>& layerZoomView();
    const std::shared_ptr<ZOVView>& barcodeFrameView();
    const std::shared_ptr<ui::ShapeLayer>& fillLayer();
    std::shared_ptr<ZOVButton> switchButton() const { return m_switchButton; }
    std::shared_ptr<ZOVButton> closeButton() const { return m_closeButton; }
    const std::shared_ptr<ui::KitBarcodeCapture>& kitBarcodeCapture() const { return m_kitCapture; }
    const std::shared_ptr<ui::KitCamera>& kitCamera() const { return m_kitCamera; }
    const std::shared_ptr<ui::KitDataCaptureView>& kitCaptureView() const { return m_kitView; }

    // ---- Platform callbacks ----
    void captureOutputDidOutputMetadataObjectsFromConnection(
        ui::CaptureMetadataOutput& output, const ui::MetadataObjects& objects,
        const std::shared_ptr<ui::CaptureConnection>& connection) override;
    void barcodeCaptureDidScan(ui::KitBarcodeCapture& capture, const ui::KitScanSession& session) override;
    void alertControllerMethodsWithTitleDidSelectAlertActionForAlertActionTypeWithInfoObjectAndAlertTag(
        const std::shared_ptr<ui::ViewController>& alert, const std::string& titleKey, const ui::AlertActionPtr& action,
        std::int64_t type, const std::shared_ptr<ns::Object>& info, std::uint64_t tag) override;

    // The scanner's view entered (YES) or left a window; acted on only when no container drives the appearance.
    void scannerViewDidMoveToWindow(bool inWindow);

    // ---- Life cycle ----
    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    std::shared_ptr<BarcodeScannerViewController> self();
    void addButtons();
    std::shared_ptr<ZOVButton> makeButton(const char* imageName, void (BarcodeScannerViewController::*action)(
                                                                     const std::shared_ptr<ns::Object>&));
    // Hands a hit to the delegate and resumes delivery after the pause.
    void deliverHit(const std::vector<std::string>& texts);
    void scheduleEnableConnection(double seconds);

    std::weak_ptr<BarcodeScannerViewControllerDelegate> m_delegate;
    bool m_shouldEnableConnection{false};
    bool m_hasError{false};
    bool m_usesCaptureKit{false};
    ui::CaptureDevicePosition m_cameraPosition{ui::CaptureDevicePosition::Back};

    std::shared_ptr<ui::CaptureSession> m_captureSession;
    std::shared_ptr<ns::DispatchQueue> m_sessionQueue;
    std::shared_ptr<ui::CaptureDeviceInput> m_captureDeviceInput;
    std::shared_ptr<ui::CaptureDevice> m_cameraDevice;
    std::shared_ptr<ui::CaptureMetadataOutput> m_metadataOutput;
    std::shared_ptr<ui::CaptureConnection> m_connection;
    std::shared_ptr<ui::CaptureVideoPreviewLayer> m_videoPreviewLayer;
    std::shared_ptr<ZOVView> m_layerZoomView;
    std::shared_ptr<ZOVView> m_barcodeFrameView;
    std::shared_ptr<ui::ShapeLayer> m_fillLayer;
    std::shared_ptr<ZOVButton> m_switchButton;
    std::shared_ptr<ZOVButton> m_closeButton;

    std::shared_ptr<ui::KitCaptureContext> m_kitContext;
    std::shared_ptr<ui::KitCamera> m_kitCamera;
    std::shared_ptr<ui::KitBarcodeCapture> m_kitCapture;
    std::shared_ptr<ui::KitDataCaptureView> m_kitView;
};
