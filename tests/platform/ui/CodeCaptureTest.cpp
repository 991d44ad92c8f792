// Reading codes with the camera stand-ins: one source of codes seen by a running capture session (only the codes of
// its output's kinds, only while its connection is on, on the output's queue) and by the barcode-capture kit (only
// enabled symbologies, accepted lengths, inside the scan area, while the capture is on and its camera runs); the
// cameras the host describes, with their locks and access; and the preview's mapping of unit outlines.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ns/Dispatch.h"
#include "ns/RunLoop.h"
#include "ui/BarcodeCaptureKit.h"
#include "ui/CaptureSession.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

namespace {

struct RecordingOutputDelegate : CaptureMetadataOutputObjectsDelegate {
    std::vector<std::vector<std::string>> hits;
    std::vector<Rect> bounds;
    void captureOutputDidOutputMetadataObjectsFromConnection(CaptureMetadataOutput&, const MetadataObjects& objects,
                                                             const std::shared_ptr<CaptureConnection>& c) override {
        EXPECT_TRUE(c);
        std::vector<std::string> texts;
        for (const auto& o : objects) {
            texts.push_back(o->stringValue().value_or("<none>"));
            bounds.push_back(o->bounds());
        }
        hits.push_back(texts);
    }
};

struct RecordingKitListener : KitBarcodeCaptureListener {
    std::vector<std::vector<std::string>> scans;
    void barcodeCaptureDidScan(KitBarcodeCapture&, const KitScanSession& session) override {
        std::vector<std::string> texts;
        for (const auto& b : session.newlyRecognizedBarcodes) texts.push_back(b.data.value_or("<none>"));
        scans.push_back(texts);
    }
};

const Rect kMiddle(0.4, 0.45, 0.2, 0.1);

}  // namespace

TEST(CodeCaptureTest, ARunningSessionReportsTheCodesOfItsKindsWhileItsConnectionIsOn) {
    auto session = CaptureSession::create();
    ASSERT_FALSE(CaptureDevice::videoDevices().empty()) << "a back and a front camera by default";
    session->addInput(CaptureDeviceInput::create(CaptureDevice::videoDevices().front()));
    auto output = CaptureMetadataOutput::create();
    EXPECT_TRUE(output->availableMetadataObjectTypes().empty()) << "no kinds before the output is in a session";
    ASSERT_TRUE(session->canAddOutput(output));
    session->addOutput(output);
    EXPECT_FALSE(session->canAddOutput(output)) << "added once";
    EXPECT_FALSE(output->availableMetadataObjectTypes().empty());
    auto delegate = std::make_shared<RecordingOutputDelegate>();
    output->setMetadataObjectsDelegate(delegate, ns::mainQueue());
    output->setMetadataObjectTypes({Symbology::EAN13, Symbology::Code128});

    const std::vector<RecognisedCode> codes = {
        {"5201234567890", Symbology::EAN13, kMiddle},
        {"https://example.invalid", Symbology::QR, kMiddle},
        {std::nullopt, Symbology::Code128, Rect(0, 0, 0.1, 0.1)},
    };
    CodeSource::show(codes);
    ns::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(delegate->hits.empty()) << "a session that does not run sees nothing";

    session->startRunning();
    CodeSource::show(codes);
    EXPECT_TRUE(delegate->hits.empty()) << "delivered on the output's queue, not at once";
    ns::RunLoop::main().runUntilIdle();
    ASSERT_EQ(delegate->hits.size(), 1u);
    EXPECT_EQ(delegate->hits[0], (std::vector<std::string>{"5201234567890", "<none>"})) << "not the QR code";
    EXPECT_EQ(delegate->bounds[0], kMiddle);

    // A frame already queued when the connection goes off is dropped with the later ones.
    CodeSource::show(codes);
    output->connection()->setEnabled(false);
    CodeSource::show(codes);
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(delegate->hits.size(), 1u);

    output->connection()->setEnabled(true);
    session->stopRunning();
    CodeSource::show(codes);
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(delegate->hits.size(), 1u) << "stopped";
}

TEST(CodeCaptureTest, CamerasAreTheOnesDescribedWithTheirLocksAndAccess) {
    CameraDescription held;
    held.position = CaptureDevicePosition::Front;
    held.lockable = false;
    CameraDescription refused;
    refused.position = CaptureDevicePosition::Back;
    refused.accessible = false;
    refused.formats = {{"slow", {{2, 15}}, 3}, {"fast", {{2, 60}}, 10}};
    CaptureDevice::setCameras({held, refused});
    auto devices = CaptureDevice::videoDevices();
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices, CaptureDevice::videoDevices()) << "the same objects on every read";

    ns::Error error;
    EXPECT_FALSE(devices[0]->lockForConfiguration(&error));
    EXPECT_TRUE(error.isSet());
    devices[0]->setFocusMode(CaptureFocusMode::ContinuousAutoFocus);
    EXPECT_EQ(devices[0]->focusMode(), CaptureFocusMode::AutoFocus) << "unchanged without the lock";
    EXPECT_FALSE(CaptureDeviceInput::create(devices[1])) << "access refused";
    EXPECT_FALSE(CaptureDeviceInput::create(nullptr));

    auto& camera = *devices[1];
    ASSERT_TRUE(camera.lockForConfiguration());
    EXPECT_EQ(camera.activeFormat().name, "slow");
    camera.setVideoZoomFactor(5);
    EXPECT_EQ(camera.videoZoomFactor(), 3) << "kept within the format's largest zoom";
    camera.setActiveFormat(camera.formats()[1]);
    camera.setVideoZoomFactor(5);
    EXPECT_EQ(camera.videoZoomFactor(), 5);
    camera.setVideoZoomFactor(0.2);
    EXPECT_EQ(camera.videoZoomFactor(), 1);
    camera.setTorchMode(CaptureTorchMode::Off);
    EXPECT_EQ(camera.torchMode(), CaptureTorchMode::Auto) << "a camera without torch keeps its mode";
    camera.unlockForConfiguration();

    EXPECT_FALSE(KitCamera::cameraAtPosition(KitCamera::kPositionBack)) << "the kit cannot use a refused camera";
    EXPECT_TRUE(KitCamera::cameraAtPosition(KitCamera::kPositionFront));
    EXPECT_FALSE(KitCamera::cameraAtPosition(7));
    CaptureDevice::setCameras({});
    EXPECT_TRUE(CaptureDevice::videoDevices().empty());
    EXPECT_FALSE(KitCamera::cameraAtPosition(KitCamera::kPositionFront));
}

TEST(CodeCaptureTest, TheKitReportsEnabledCodesOfAcceptedLengthsInsideItsScanArea) {
    auto context = KitCaptureContext::create();
    auto camera = KitCamera::cameraAtPosition(KitCamera::kPositionBack);
    ASSERT_TRUE(camera);
    context->setFrameSource(camera);
    KitBarcodeCaptureSettings settings;
    settings.setSymbologyEnabled(KitBarcodeCaptureSettings::kEAN13, true);
    settings.setSymbologyEnabled(KitBarcodeCaptureSettings::kCode39, true);
    settings.setActiveSymbolCounts(KitBarcodeCaptureSettings::kCode39, {7, 8, 9, 10});
    auto capture = KitBarcodeCapture::create(context, settings);
    auto listener = std::make_shared<RecordingKitListener>();
    capture->addListener(listener);
    auto view = KitDataCaptureView::create(Rect(0, 0, 300, 200), context);
    view->setScanAreaMargins({0.25, 0.375, 0.25, 0.375, 2});
    EXPECT_EQ(context->scanArea(), Rect(0.25, 0.375, 0.5, 0.25));

    const std::vector<RecognisedCode> codes = {
        {"12345", Symbology::Code39, kMiddle},                   // too short
        {"ABC12345", Symbology::Code39, kMiddle},                // accepted
        {"5201234567890", Symbology::EAN13, Rect(0, 0, 0.1, 0.1)},  // outside the scan area
        {"5209999999999", Symbology::EAN13, kMiddle},            // accepted
        {"5208888888888", Symbology::EAN8, kMiddle},             // not enabled
        {std::nullopt, Symbology::EAN13, kMiddle},               // not decoded
    };
    CodeSource::show(codes);
    EXPECT_TRUE(listener->scans.empty()) << "the camera is off";
    camera->switchToDesiredState(true);
    CodeSource::show(codes);
    ASSERT_EQ(listener->scans.size(), 1u);
    EXPECT_EQ(listener->scans[0], (std::vector<std::string>{"ABC12345", "5209999999999"}));
    capture->setEnabled(false);
    CodeSource::show(codes);
    EXPECT_EQ(listener->scans.size(), 1u) << "disabled";
    capture.reset();
    CodeSource::show(codes);
    EXPECT_EQ(listener->scans.size(), 1u) << "released";
}

TEST(CodeCaptureTest, ThePreviewPlacesUnitOutlinesInItsBounds) {
    auto layer = CaptureVideoPreviewLayer::create(CaptureSession::create());
    layer->setBounds(Rect(0, 0, 200, 100));
    EXPECT_EQ(layer->rectForMetadataOutputRectOfInterest(Rect(0.5, 0.25, 0.25, 0.5)), Rect(100, 25, 50, 50));
    EXPECT_EQ(layer->rectForMetadataOutputRectOfInterest(Rect(0, 0, 1, 1)), Rect(0, 0, 200, 100));
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
