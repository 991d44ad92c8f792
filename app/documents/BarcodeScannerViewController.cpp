/*
 * Shows a camera view and hands the texts of scanned barcodes to its delegate. viewDidLoad picks
 * one of two paths for the life of the scanner: a capture session with a metadata output, or the
 * capture kit. Both switch their own delivery off on a hit and meet in deliverHit, which calls the
 * delegate and sets a timer to switch delivery on again. m_shouldEnableConnection is the host's
 * own pause: both paths test it before a hit goes out and again when the timer fires. A setup that
 * fails sets m_hasError, which viewDidAppear turns into an alert whose button asks the delegate to
 * close.
 */
#include "documents/BarcodeScannerViewController.h"

#include <algorithm>

#include "Categories/UIViewConstraints.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ThemeCategories/UIButtonTheme.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Dispatch.h"
#include "shell/AppSettings.h"
#include "ui/BezierPath.h"
#include "ui/Color.h"
#include "ui/Layer.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutPriority.h"

namespace {

constexpr const char* kSwitchImageName = "switchCameraButton";
constexpr const char* kCloseButtonImageName = "closeButton";
constexpr const char* kButtonTintName = "transactionSwitchCameraButtonColor";
constexpr std::int64_t kButtonTintCategory = 2;
constexpr double kInitialButtonSide = 50;
// A starting width only: the constraints set in viewDidLoad decide the shown width.
constexpr double kAimingImageWidth = 384;
constexpr const char* kErrorTitleKey = "alertTitleError";
constexpr const char* kNoCameraMessageKey = "messageNoCameraAvailable";
// The kit's scan area: a band across the middle of its view, in the kit's fraction unit.
constexpr double kKitSideMargin = 0.2;
// Taken off at top and bottom, this leaves 1 - 2 * 0.49 = 0.02 of the height, 4 points of a view
// 200 high. It has to stay below 0.5, or no band is left. The side margins leave 0.6 of the width
// in the same way.
constexpr double kKitTopBottomMargin = 0.49;
// Shared by the scan area's margins and the laser's width, so a laser width of 1.0 is the whole
// width.
constexpr int kKitFractionUnit = 2;
constexpr double kKitLaserWidth = 1.0;
constexpr double kKitViewHeight = 200;
// With any other camera status the capture session is used, whatever the two kit settings say.
constexpr std::int64_t kCameraStatusKitAllowed = 2;
constexpr std::int64_t kCameraPositionFront = 2;

const std::vector<ui::Symbology>& cameraSymbologies() {
    // Built on the first call and then shared by all scanners.
    static const std::vector<ui::Symbology> kinds = {
        ui::Symbology::UPCE,  ui::Symbology::Code39,          ui::Symbology::Code39Mod43, ui::Symbology::EAN13,
        ui::Symbology::EAN8,  ui::Symbology::Code93,          ui::Symbology::Code128,     ui::Symbology::PDF417,
        ui::Symbology::Aztec, ui::Symbology::Interleaved2of5, ui::Symbology::ITF14,
    };
    return kinds;
}

// The kit's numbers of the symbologies scanned with the kit.
constexpr int kKitSymbologies[] = {0, 2, 1, 11, 12, 3, 5, 9};
// The one symbology given an explicit set of symbol counts. It also has to be in kKitSymbologies
// to be switched on.
constexpr int kKitCountedSymbology = 3;
constexpr int kKitMinSymbolCount = 7;
constexpr int kKitMaxSymbolCount = 20;

}  // namespace

// No shared pointer to the scanner can be made any more at this point, so self() must not be
// called from here. Each part is tested because a scanner whose view was never loaded has none of
// them.
BarcodeScannerViewController::~BarcodeScannerViewController() {
    // Release: the camera stops looking and the preview leaves the view.
    if (m_kitCamera) m_kitCamera->switchToDesiredState(false);
    if (m_captureSession) {
        if (m_metadataOutput) m_captureSession->removeOutput(m_metadataOutput);
        m_captureSession->stopRunning();
    }
    if (m_videoPreviewLayer) m_videoPreviewLayer->removeFromSuperlayer();
}

namespace {

// The scanner's view. A host that shows it without making the scanner its child (the customer-card form uses it
// as a text field's keyboard) sends no appearance calls: the view tells the scanner when it enters or leaves a
// window, so that the camera runs exactly while it is seen.
class BarcodeScannerView : public ZOVView {
public:
    // Weak, because the scanner holds this view: a strong pointer back would keep both alive for
    // good.
    std::weak_ptr<BarcodeScannerViewController> scanner;

protected:
    // Called on entering and on leaving a window; the window is null on leaving. When the scanner
    // is already being destroyed the lock fails and nothing is reported.
    void didMoveToWindow() override {
        ZOVView::didMoveToWindow();
        if (auto owner = scanner.lock()) owner->scannerViewDidMoveToWindow(window() != nullptr);
    }
};

}  // namespace

void BarcodeScannerViewController::loadView() {
    auto root = ui::View::create<BarcodeScannerView>(ui::Rect(0, 0, 375, 260));
    // Set before the view can reach a window, so that its first move is reported too.
    root->scanner = self();
    setView(root);
}

void BarcodeScannerViewController::scannerViewDidMoveToWindow(bool inWindow) {
    // Contained or presented screens hear of their appearance from their container.
    if (parentViewController() || presentingViewController()) return;
    // These calls stand in for the container's. The view has already left its window when
    // viewWillDisappear runs this way. Both methods test whether the session is running, so a
    // repeated call does no harm to it.
    if (inWindow)
        viewDidAppear(false);
    else
        viewWillDisappear(false);
}

std::shared_ptr<BarcodeScannerViewController> BarcodeScannerViewController::self() {
    // Needs a scanner that a shared pointer already owns, so it cannot be used in a constructor or
    // in the destructor.
    return std::static_pointer_cast<BarcodeScannerViewController>(shared_from_this());
}

// ---- Parts made on first use ----

const std::shared_ptr<ui::CaptureVideoPreviewLayer>& BarcodeScannerViewController::videoPreviewLayer() {
    // The layer is bound to the session it is made with, so m_captureSession has to exist before
    // the first call. The methods that reach it leave early, or are not called, when the kit is in
    // use.
    if (!m_videoPreviewLayer) {
        m_videoPreviewLayer = ui::CaptureVideoPreviewLayer::create(m_captureSession);
        m_videoPreviewLayer->setVideoGravity(ui::LayerVideoGravity::ResizeAspectFill);
        if (isViewLoaded()) m_videoPreviewLayer->setFrame(view()->bounds());
    }
    return m_videoPreviewLayer;
}

const std::shared_ptr<ZOVView>& BarcodeScannerViewController::layerZoomView() {
    if (!m_layerZoomView) {
        // With a working camera the first call comes from configureCaptureDeviceInput, before
        // viewDidLoad adds the frame and the buttons, so the preview and the dimming lie beneath
        // them.
        m_layerZoomView = ui::View::create<ZOVView>(view()->bounds());
        UIViewConstraints::addSubview(view(), m_layerZoomView, ns::Value());
    }
    return m_layerZoomView;
}

const std::shared_ptr<ZOVView>& BarcodeScannerViewController::barcodeFrameView() {
    // Made here but not added to the view: viewDidLoad does that. Its frame is both the clear
    // window in the dimming and the area a code must lie in to count.
    if (!m_barcodeFrameView)
        m_barcodeFrameView = ui::View::create<ZOVView>(ui::Rect(0, 0, view()->bounds().size.width, kFrameHeight));
    return m_barcodeFrameView;
}

const std::shared_ptr<ui::ShapeLayer>& BarcodeScannerViewController::fillLayer() {
    if (!m_fillLayer) {
        m_fillLayer = ui::ShapeLayer::create();
        // Even-odd filling is what leaves the hole for the scan frame; see the path built in
        // viewDidLayoutSubviews.
        m_fillLayer->setFillRule(ui::FillRule::EvenOdd);
        m_fillLayer->setFillColor(ui::Color::blackColor());
        m_fillLayer->setOpacity(static_cast<float>(kDimmingOpacity));
        layerZoomView()->layer()->addSublayer(m_fillLayer);
    }
    return m_fillLayer;
}

// ---- Loading ----

void BarcodeScannerViewController::viewDidLoad() {
    ZOVViewController::viewDidLoad();
    // The kit needs all three: the status, the permission and the choice. The answer is kept in a
    // member, so a setting changed later does not move a loaded scanner from one path to the
    // other.
    m_usesCaptureKit = AppSettings::cameraStatus() == kCameraStatusKitAllowed && AppSettings::barcodeCaptureKitAllowed()
                           ? AppSettings::barcodeCaptureKitChosen()
                           : false;
    // A missing or unknown setting reads as the back camera, the one a scanner is held with.
    m_cameraPosition = AppSettings::cameraPosition() == kCameraPositionFront ? ui::CaptureDevicePosition::Front
                                                                             : ui::CaptureDevicePosition::Back;
    if (m_usesCaptureKit) {
        captureKitInitialization();
    } else {
        m_captureSession = ui::CaptureSession::create();
        m_captureSession->setSessionPreset(ui::CaptureSession::kPresetPhoto);
        // The session and its queue must both exist before configureCaptureDeviceInput: it returns
        // at once without a session and sends its commit to this queue.
        m_sessionQueue = ns::DispatchQueue::createSerial(kSessionQueueLabel);
        configureCaptureDeviceInput();

        auto frame = barcodeFrameView();
        UIViewConstraints::addSubview(
            view(), frame, ns::Value{{"Top", kFrameInset}, {"Leading", 0}, {"Trailing", 0}, {"Bottom", kFrameInset}});
        auto line = ui::View::create<ZOVImageView>(ui::Rect(0, 0, kAimingImageWidth, kAimingLineHeight));
        line->setBackgroundColor(ui::Color::redColor());
        UIViewConstraints::addSubview(
            frame, line, ns::Value{{"centerHorizontal", 0}, {"centerVertical", 0}, {"height", kAimingLineHeight}});
        // Its full width where the frame has room; a phone narrower than the line keeps it inside the frame.
        UIViewConstraints::activate(line->widthAnchor().constraintEqualToConstant(kAimingLineWidth),
                                    ui::kLayoutPriorityDefaultHigh);
        UIViewConstraints::activate(line->widthAnchor().constraintLessThanOrEqualToAnchor(frame->widthAnchor()));

        m_metadataOutput = ui::CaptureMetadataOutput::create();
        // m_hasError may already be set by configureCaptureDeviceInput; a session without a camera
        // gets no output.
        if (m_captureSession->canAddOutput(m_metadataOutput) && !m_hasError) {
            m_captureSession->addOutput(m_metadataOutput);
            // Hits arrive on the main queue, so their handler may read view frames and call the
            // host directly.
            m_metadataOutput->setMetadataObjectsDelegate(
                std::static_pointer_cast<ui::CaptureMetadataOutputObjectsDelegate>(self()), ns::mainQueue());
            m_metadataOutput->setMetadataObjectTypes(cameraSymbologies());
        } else {
            m_hasError = true;
        }
    }
    // Comes after either setup, as it works on the parts made there. For the kit this is also what
    // first asks the camera to start, provided its capture reports itself enabled.
    setShouldEnableConnection(true);
    // Added last, so that the buttons lie above the camera picture and can be tapped.
    addButtons();
    view()->setClipsToBounds(true);
}

std::shared_ptr<ZOVButton> BarcodeScannerViewController::makeButton(
    const char* imageName, void (BarcodeScannerViewController::*action)(const std::shared_ptr<ns::Object>&)) {
    auto button = ui::View::create<ZOVButton>(ui::Rect(0, 0, kInitialButtonSide, kInitialButtonSide));
    UIButtonTheme::applyThemeForegroundImageName(button, imageName, kImageGroupGlobal, kButtonTintName,
                                                 kButtonTintCategory);
    // The button is held by the scanner and its action by the button: a strong pointer in the
    // action would close a cycle. A tap after the scanner is gone does nothing.
    std::weak_ptr<BarcodeScannerViewController> weak = self();
    button->addAction(
        [weak, action](ui::Control& sender, ui::Event*) {
            if (auto scanner = weak.lock()) ((*scanner).*action)(sender.shared_from_this());
        },
        ui::ControlEventTouchUpInside);
    return button;
}

void BarcodeScannerViewController::addButtons() {
    const bool phone = GlobalMethods::isIphoneDevice();
    const double side = phone ? kPhoneButtonSide : kTabletButtonSide;
    m_switchButton = makeButton(kSwitchImageName, &BarcodeScannerViewController::didSwitchButtonTapped);
    UIViewConstraints::addSubview(view(), m_switchButton,
                                  ns::Value{{"alignRight", 0}, {"alignTop", 0}, {"width", side}, {"height", side}});
    // A phone gets no close button, so m_closeButton stays null there.
    if (phone) return;
    m_closeButton = makeButton(kCloseButtonImageName, &BarcodeScannerViewController::didCloseButtonTapped);
    UIViewConstraints::addSubview(view(), m_closeButton,
                                  ns::Value{{"alignLeft", 0}, {"alignTop", 0}, {"width", side}, {"height", side}});
}

void BarcodeScannerViewController::viewDidLayoutSubviews() {
    ZOVViewController::viewDidLayoutSubviews();
    // The kit has its own view and no session, so neither the dimming nor the preview layer may be
    // made for it.
    if (m_usesCaptureKit || !isViewLoaded()) return;
    const ui::Rect bounds = view()->bounds();
    auto frame = barcodeFrameView();
    // Two rectangles in one path: a point inside the frame lies in both, an even count, and stays
    // clear; a point outside lies in one, an odd count, and is dimmed. A frame without height
    // leaves the previous path in place.
    if (frame->frame().size.height > 0) {
        auto path = ui::BezierPath::rect(bounds);
        path->append(*ui::BezierPath::rect(frame->frame()));
        path->setUsesEvenOddFillRule(true);
        fillLayer()->setPath(path);
    }
    auto preview = videoPreviewLayer();
    preview->setBounds(ui::Rect(0, 0, bounds.size.width, bounds.size.height));
    preview->setPosition(ui::Point(bounds.midX(), bounds.midY()));
    // Set at each layout, so the picture turns with the interface after a rotation.
    if (preview->connection()->isVideoOrientationSupported())
        preview->connection()->setVideoOrientation(
            interfaceOrientationToVideoOrientation(ui::Application::sharedApplication().statusBarOrientation()));
}

void BarcodeScannerViewController::viewDidAppear(bool animated) {
    ZOVViewController::viewDidAppear(animated);
    if (m_hasError) {
        std::weak_ptr<BarcodeScannerViewController> weak = self();
        // Put off to a later turn of the main queue, so that the alert is not presented in the
        // middle of the appearance call. The flag stays set, so the alert comes again at each
        // appearance.
        ns::dispatchAsync(ns::mainQueue(), [weak] {
            auto scanner = weak.lock();
            if (!scanner) return;
            // Its button comes back through the alert delegate, which asks the host to close the scanner.
            AlertControllerMethods::showAlert(kAlertKindOK, kErrorTitleKey, kNoCameraMessageKey, scanner);
        });
    }
    if (m_usesCaptureKit) return;
    if (m_captureSession && !m_captureSession->isRunning()) {
        // The block holds the session and not the scanner, which may be released while the session
        // starts. The serial queue keeps this start behind the commit queued by
        // configureCaptureDeviceInput.
        auto session = m_captureSession;
        ns::dispatchAsync(m_sessionQueue, [session] { session->startRunning(); });
    }
    videoPreviewLayer()->setFrame(view()->layer()->bounds());
    // m_connection is known only after a first hit. A scanner that comes back during the pause
    // after a hit delivers again at once, unless the host has paused it.
    if (m_shouldEnableConnection && m_connection && !m_connection->isEnabled()) enableConnection();
}

void BarcodeScannerViewController::viewWillDisappear(bool animated) {
    ZOVViewController::viewWillDisappear(animated);
    if (m_usesCaptureKit) {
        if (m_kitCapture) m_kitCapture->setEnabled(false);
        if (m_kitCamera) m_kitCamera->switchToDesiredState(false);
        return;
    }
    if (m_captureSession && m_captureSession->isRunning()) {
        auto session = m_captureSession;
        // Uses the same serial queue as the start, so a quick disappearance after an appearance is
        // carried out in that order.
        ns::dispatchAsync(m_sessionQueue, [session] { session->stopRunning(); });
    }
}

// ---- Camera ----

ui::CaptureVideoOrientation BarcodeScannerViewController::interfaceOrientationToVideoOrientation(
    ui::InterfaceOrientation orientation) {
    switch (orientation) {
        case ui::InterfaceOrientation::PortraitUpsideDown:
            return ui::CaptureVideoOrientation::PortraitUpsideDown;
        case ui::InterfaceOrientation::LandscapeRight:
            return ui::CaptureVideoOrientation::LandscapeRight;
        case ui::InterfaceOrientation::LandscapeLeft:
            return ui::CaptureVideoOrientation::LandscapeLeft;
        // Portrait and an unknown orientation both give portrait.
        default:
            return ui::CaptureVideoOrientation::Portrait;
    }
}

void BarcodeScannerViewController::configureCaptureDeviceInput() {
    // m_cameraPosition names the camera to open next, not the one in use. With the back camera
    // set, the first call opens the back and stores the front; a tap on the switch button calls
    // again, opens the front and stores the back.
    if (!m_captureSession) return;
    m_captureSession->beginConfiguration();
    auto inputs = m_captureSession->inputs();
    // The old camera goes first, since canAddInput below is asked about the session as it then
    // stands.
    if (!inputs.empty()) m_captureSession->removeInput(inputs.front());
    m_cameraDevice = cameraWithPosition(m_cameraPosition);
    m_cameraPosition = m_cameraPosition == ui::CaptureDevicePosition::Front ? ui::CaptureDevicePosition::Back
                                                                            : ui::CaptureDevicePosition::Front;
    m_captureDeviceInput = ui::CaptureDeviceInput::create(m_cameraDevice);
    if (!m_captureDeviceInput) m_hasError = true;
    if (!m_hasError && m_captureSession->canAddInput(m_captureDeviceInput)) {
        m_captureSession->addInput(m_captureDeviceInput);
        auto preview = videoPreviewLayer();
        auto zoom = layerZoomView();
        // The layer is inserted on the first call only; a switch of cameras finds it in place.
        // Index 0 puts it under the dimming layer.
        if (preview->superlayer().get() != zoom->layer().get()) zoom->layer()->insertSublayerAt(preview, 0);
    } else {
        m_hasError = true;
    }
    // Reached on failure as well, because each beginConfiguration needs its commit.
    auto session = m_captureSession;
    ns::dispatchAsync(m_sessionQueue, [session] { session->commitConfiguration(); });
}

std::shared_ptr<ui::CaptureDevice> BarcodeScannerViewController::cameraWithPosition(
    ui::CaptureDevicePosition position) {
    for (const auto& device : ui::CaptureDevice::videoDevices()) {
        // The position is tested first, so a device on the other side is not locked. A matching
        // device that cannot be locked is passed over, and with none left the result is null.
        if (device->position() != position || !device->lockForConfiguration()) continue;
        if (device->isFocusModeSupported(ui::CaptureFocusMode::ContinuousAutoFocus))
            device->setFocusMode(ui::CaptureFocusMode::ContinuousAutoFocus);
        if (device->isExposureModeSupported(ui::CaptureExposureMode::ContinuousAutoExposure))
            device->setExposureMode(ui::CaptureExposureMode::ContinuousAutoExposure);
        if (device->isWhiteBalanceModeSupported(ui::CaptureWhiteBalanceMode::ContinuousAutoWhiteBalance))
            device->setWhiteBalanceMode(ui::CaptureWhiteBalanceMode::ContinuousAutoWhiteBalance);
        if (device->isSmoothAutoFocusSupported()) device->setSmoothAutoFocusEnabled(true);
        if (device->hasFlash()) device->setFlashMode(ui::CaptureFlashMode::Off);
        if (device->hasTorch()) device->setTorchMode(ui::CaptureTorchMode::Off);
        // The smaller of the format's limit and kMaxZoomFactor, but at least 1.0.
        device->setVideoZoomFactor(std::max(1.0, std::min(device->activeFormat().videoMaxZoomFactor, kMaxZoomFactor)));
        // Unlocked first, because configureCameraForHighestFrameRate takes the lock itself.
        device->unlockForConfiguration();
        configureCameraForHighestFrameRate(device);
        return device;
    }
    return nullptr;
}

void BarcodeScannerViewController::configureCameraForHighestFrameRate(
    const std::shared_ptr<ui::CaptureDevice>& device) {
    if (!device) return;
    // Looks through the ranges of all formats for the highest rate. The comparison is strict, so
    // the first of equals wins: with 30, 60 and 60 the second is taken.
    const ui::CaptureDeviceFormat* bestFormat = nullptr;
    const ui::CaptureFrameRateRange* bestRange = nullptr;
    for (const auto& format : device->formats())
        for (const auto& range : format.frameRateRanges)
            if (!bestRange || range.maxFrameRate > bestRange->maxFrameRate) {
                bestFormat = &format;
                bestRange = &range;
            }
    if (!bestRange || !device->lockForConfiguration()) return;
    device->setActiveFormat(*bestFormat);
    // The shortest duration is set as both minimum and maximum, which holds the rate at its top: a
    // range up to 60 frames a second gives 1/60 s for both.
    device->setActiveVideoMinFrameDuration(bestRange->minFrameDuration());
    device->setActiveVideoMaxFrameDuration(bestRange->minFrameDuration());
    device->unlockForConfiguration();
}

// ---- Kit ----

void BarcodeScannerViewController::captureKitInitialization() {
    // The context joins the parts: the camera feeds it, and the capture and the view are made on
    // it. Without a camera the method stops early and m_kitCapture and m_kitView stay null, which
    // is why other methods test m_kitCapture.
    m_kitContext = ui::KitCaptureContext::create();
    const int position = m_cameraPosition == ui::CaptureDevicePosition::Front ? ui::KitCamera::kPositionFront
                                                                              : ui::KitCamera::kPositionBack;
    m_kitCamera = ui::KitCamera::cameraAtPosition(position);
    if (!m_kitCamera) {
        m_hasError = true;
        return;
    }
    m_kitCamera->applySettings(ui::KitCamera::recommendedCameraSettings());
    m_kitContext->setFrameSource(m_kitCamera);
    ui::KitBarcodeCaptureSettings settings;
    for (int symbology : kKitSymbologies) settings.setSymbologyEnabled(symbology, true);
    // Both ends are included: 7 to 20 gives 14 allowed counts.
    std::set<int> counts;
    for (int n = kKitMinSymbolCount; n <= kKitMaxSymbolCount; ++n) counts.insert(n);
    settings.setActiveSymbolCounts(kKitCountedSymbology, counts);
    m_kitCapture = ui::KitBarcodeCapture::create(m_kitContext, settings);
    m_kitCapture->addListener(std::static_pointer_cast<ui::KitBarcodeCaptureListener>(self()));

    m_kitView =
        ui::KitDataCaptureView::create(ui::Rect(0, 0, view()->bounds().size.width, kKitViewHeight), m_kitContext);
    m_kitView->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    m_kitView->setScanAreaMargins(
        {kKitSideMargin, kKitTopBottomMargin, kKitSideMargin, kKitTopBottomMargin, kKitFractionUnit});
    auto overlay = ui::KitBarcodeCaptureOverlay::create(m_kitCapture);
    overlay->setViewfinder({kKitLaserWidth, kKitFractionUnit, ui::Color::redColor(), ui::Color::greenColor()});
    m_kitView->addOverlay(overlay);
    UIViewConstraints::addSubview(view(), m_kitView, ns::Value());
}

void BarcodeScannerViewController::switchCameraForCaptureKit() {
    if (!m_kitCamera) return;
    int next;
    // Asks the camera itself where it is, as m_cameraPosition is not updated on the kit's path.
    if (m_kitCamera->position() == ui::KitCamera::kPositionBack)
        next = ui::KitCamera::kPositionFront;
    else if (m_kitCamera->position() == ui::KitCamera::kPositionFront)
        next = ui::KitCamera::kPositionBack;
    else {
        m_hasError = true;
        return;
    }
    // The new camera is fetched before the old one is touched, so a failure leaves the old one
    // working.
    auto camera = ui::KitCamera::cameraAtPosition(next);
    if (!camera) {
        m_hasError = true;
        return;
    }
    // Capture and the old camera stop before the frame source changes, and start again only when
    // the new camera is in place. m_kitCapture is not tested: initialization goes on to make it
    // whenever it has a camera.
    m_kitCapture->setEnabled(false);
    m_kitCamera->switchToDesiredState(false);
    camera->applySettings(ui::KitCamera::recommendedCameraSettings());
    m_kitCamera = camera;
    m_kitContext->setFrameSource(camera);
    m_kitCapture->setEnabled(true);
    camera->switchToDesiredState(true);
}

// ---- Delivery ----

void BarcodeScannerViewController::setShouldEnableConnection(bool enable) {
    // The flag records what the host wants and outlasts the short pause after each hit, which
    // changes only the connection or the capture.
    m_shouldEnableConnection = enable;
    if (m_usesCaptureKit) {
        if (m_kitCapture && m_kitCapture->isEnabled()) {
            m_kitCapture->setEnabled(enable);
            if (m_kitCamera) m_kitCamera->switchToDesiredState(true);
        }
        return;
    }
    // Before the first hit the connection is the output's own: a pause holds back the first code too.
    auto connection = m_connection ? m_connection : (m_metadataOutput ? m_metadataOutput->connection() : nullptr);
    if (connection) connection->setEnabled(enable);
}

void BarcodeScannerViewController::enableConnection() {
    // A timer set by a hit may fire after the host has paused the scanner; the pause wins and
    // delivery stays off.
    if (!m_shouldEnableConnection) return;
    if (m_usesCaptureKit) {
        if (m_kitCapture) m_kitCapture->setEnabled(true);
        return;
    }
    auto connection = m_connection ? m_connection : (m_metadataOutput ? m_metadataOutput->connection() : nullptr);
    if (connection) connection->setEnabled(true);
}

void BarcodeScannerViewController::scheduleEnableConnection(double seconds) {
    std::weak_ptr<BarcodeScannerViewController> weak = self();
    // A timer is not cancelled once set, so enableConnection looks at the current state when it
    // fires.
    ns::dispatchAfter(seconds, ns::mainQueue(), [weak] {
        if (auto scanner = weak.lock()) scanner->enableConnection();
    });
}

void BarcodeScannerViewController::enableConnectionWithDelay(double seconds) {
    // The flag changes at once; only the switching on waits. With neither a running session nor
    // the kit, no timer is set.
    m_shouldEnableConnection = true;
    if ((m_captureSession && m_captureSession->isRunning()) || m_usesCaptureKit) scheduleEnableConnection(seconds);
}

void BarcodeScannerViewController::deliverHit(const std::vector<std::string>& texts) {
    // The caller has already switched delivery off. The delegate may pause the scanner within this
    // call, and the timer set afterwards respects that. The timer is set without a delegate too,
    // or the first hit would be the last.
    if (auto delegate = barcodeDelegate())
        delegate->barcodeScannerViewControllerDidOutputWithMetadataObjects(this, texts);
    scheduleEnableConnection(kHitPauseSeconds);
}

void BarcodeScannerViewController::captureOutputDidOutputMetadataObjectsFromConnection(
    ui::CaptureMetadataOutput&, const ui::MetadataObjects& objects,
    const std::shared_ptr<ui::CaptureConnection>& connection) {
    // A code already on its way when the host paused is held back as well.
    if (!m_shouldEnableConnection || !isViewLoaded()) return;
    auto preview = videoPreviewLayer();
    const ui::Rect scanFrame = barcodeFrameView()->frame();
    std::vector<std::string> texts;
    for (const auto& object : objects) {
        if (!object) continue;
        // Turns the code's bounds from the output's coordinates into the preview layer's, which
        // covers the view, so that they can be compared with the frame.
        const ui::Rect bounds = preview->rectForMetadataOutputRectOfInterest(object->bounds());
        const auto& text = object->stringValue();
        // The whole code must lie inside the frame: with a frame from y 100 to 160, a code from
        // 150 to 170 is left out. All codes that pass go to the delegate in one call.
        if (scanFrame.contains(bounds) && text && !text->empty()) texts.push_back(*text);
    }
    // Nothing usable was seen: the connection stays on and the next frames are looked at.
    if (texts.empty()) return;
    ns::playSystemSound(kHitSound);
    ns::playSystemSound(ns::kSystemSoundVibrate);
    m_connection = connection;
    // Switched off before the delivery, so that the same code in the following frames is not
    // reported again during the pause.
    if (m_connection) m_connection->setEnabled(false);
    deliverHit(texts);
}

void BarcodeScannerViewController::barcodeCaptureDidScan(ui::KitBarcodeCapture&, const ui::KitScanSession& session) {
    // On the kit's thread: only the code's text is read here, the rest happens on the main queue.
    if (session.newlyRecognizedBarcodes.empty()) return;
    // Only the first new code of a scan is delivered on this path. Its text is copied, so the
    // block does not depend on the session object.
    const auto& data = session.newlyRecognizedBarcodes.front().data;
    if (!data || data->empty()) return;
    std::vector<std::string> texts{*data};
    std::weak_ptr<BarcodeScannerViewController> weak = self();
    ns::dispatchAsync(ns::mainQueue(), [weak, texts] {
        auto scanner = weak.lock();
        // The flag is read here, on the main queue, so a pause made while the block was waiting
        // still holds the code back.
        if (!scanner || texts.empty() || !scanner->m_shouldEnableConnection) return;
        if (scanner->m_kitCapture) scanner->m_kitCapture->setEnabled(false);
        scanner->deliverHit(texts);
    });
}

// ---- Buttons ----

void BarcodeScannerViewController::didSwitchButtonTapped(const std::shared_ptr<ns::Object>&) {
    if (m_usesCaptureKit)
        switchCameraForCaptureKit();
    else
        configureCaptureDeviceInput();
}

void BarcodeScannerViewController::didCloseButtonTapped(const std::shared_ptr<ns::Object>& sender) {
    // The sender is null when the call comes from the error alert and not from the button.
    if (auto delegate = barcodeDelegate()) delegate->barcodeScannerViewControllerDidCloseButtonTapped(this, sender);
}

void BarcodeScannerViewController::
    alertControllerMethodsWithTitleDidSelectAlertActionForAlertActionTypeWithInfoObjectAndAlertTag(
        const std::shared_ptr<ui::ViewController>&, const std::string& titleKey, const ui::AlertActionPtr&,
        std::int64_t, const std::shared_ptr<ns::Object>&, std::uint64_t) {
    // The title key tells the alert apart; any button of it closes the scanner.
    if (titleKey == kErrorTitleKey) didCloseButtonTapped(nullptr);
}

const ns::Class& BarcodeScannerViewController::staticClass() {
    // Made once, on the first call, which the constant at the end of the file forces at load. The
    // factory lets code that knows only the name create a scanner.
    static const ns::Class cls("BarcodeScannerViewController", &ZOVViewController::staticClass(), [] {
        return std::static_pointer_cast<ns::Object>(ZOVViewController::create<BarcodeScannerViewController>());
    });
    return cls;
}
const ns::Class& BarcodeScannerViewController::objectClass() const { return staticClass(); }

namespace {
// The class is looked up by name (the customer-card form's scanner): registered when the library loads.
const bool kBarcodeScannerViewControllerClassRegistered = (BarcodeScannerViewController::staticClass(), true);
}  // namespace
