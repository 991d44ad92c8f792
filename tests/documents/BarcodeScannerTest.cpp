// The barcode scanner: its frame, aiming line and buttons on a phone and a tablet; codes delivered only wholly
// inside the frame, together when several, with the hit sounds; the 2.0-second rest after a hit; the host's pause
// holding back every code, the first one too, until the host resumes; the camera switch; the missing camera's alert
// closing the scanner; the kit engine chosen by the settings; the orientation mapping; and the customer-card form
// finding the scanner by its class name.
#include <gtest/gtest.h>

#include "ItemScanTestSupport.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVView.h"
#include "customers/edit/BarcodeScannerInterface.h"
#include "documents/BarcodeScannerViewController.h"
#include "ns/Dispatch.h"
#include "ns/SystemSound.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace itemscantest;

namespace {

struct RecordingScannerDelegate : BarcodeScannerViewControllerDelegate {
    std::vector<std::vector<std::string>> hits;
    std::vector<std::shared_ptr<ns::Object>> closes;
    int closeCount{0};
    void barcodeScannerViewControllerDidOutputWithMetadataObjects(ns::Object*,
                                                                  const std::vector<std::string>& texts) override {
        hits.push_back(texts);
    }
    void barcodeScannerViewControllerDidCloseButtonTapped(ns::Object*,
                                                          const std::shared_ptr<ns::Object>& sender) override {
        ++closeCount;
        closes.push_back(sender);
    }
};

class BarcodeScannerTest : public ItemScanTest {
protected:
    // A host screen with the scanner filling it, shown in a window of the form.
    std::shared_ptr<BarcodeScannerViewController> openScanner(bool phone = false,
                                                              const char* skin = testsupport::kScreenSkins[0]) {
        screens.openWindow(skin, testsupport::kScreenForms[phone ? 0 : 1]);
        auto host = ZOVViewController::create<ZOVViewController>();
        auto scanner = ZOVViewController::create<BarcodeScannerViewController>();
        scanner->setBarcodeDelegate(delegate);
        host->loadViewIfNeeded();
        host->setChildViewController(scanner, host->view());
        screens.showInWindow(host);
        settle();
        running(*scanner);
        return scanner;
    }
    // Waits until the session queue has started the session.
    static void running(BarcodeScannerViewController& scanner) {
        if (scanner.sessionQueue()) ns::dispatchSync(scanner.sessionQueue(), [] {});
    }
    void showCodes(const std::vector<ui::RecognisedCode>& codes) {
        ui::CodeSource::show(codes);
        screens.pump();
    }

    std::shared_ptr<RecordingScannerDelegate> delegate = std::make_shared<RecordingScannerDelegate>();
};

}  // namespace

TEST_F(BarcodeScannerTest, FrameLineAndButtonsOnAPhoneAndATablet) {
    for (bool phone : {false, true}) {
        SCOPED_TRACE(phone ? "phone" : "tablet");
        auto scanner = openScanner(phone);
        const ui::Rect bounds = scanner->view()->bounds();
        EXPECT_EQ(scanner->barcodeFrameView()->frame(),
                  ui::Rect(0, 50, bounds.size.width, bounds.size.height - 100));
        ASSERT_EQ(scanner->barcodeFrameView()->subviews().size(), 1u);
        const ui::Rect line = scanner->barcodeFrameView()->subviews().front()->frame();
        // 380 points wide where the frame has room; kept inside the frame on a narrower phone.
        EXPECT_EQ(line.size, ui::Size(std::min(380.0, bounds.size.width), 2));
        EXPECT_DOUBLE_EQ(line.midX(), bounds.size.width / 2);
        const double side = phone ? 40 : 50;
        EXPECT_EQ(scanner->switchButton()->frame(), ui::Rect(bounds.size.width - side, 0, side, side));
        if (phone) {
            EXPECT_FALSE(scanner->closeButton()) << "no close button on a phone";
        } else {
            ASSERT_TRUE(scanner->closeButton());
            EXPECT_EQ(scanner->closeButton()->frame(), ui::Rect(0, 0, 50, 50));
            tap(scanner->closeButton());
            ASSERT_EQ(delegate->closeCount, 1);
            EXPECT_EQ(delegate->closes.front(), scanner->closeButton());
            EXPECT_TRUE(scanner->parentViewController()) << "the scanner does not remove itself";
        }
        EXPECT_TRUE(scanner->view()->clipsToBounds());
        EXPECT_FALSE(scanner->hasError());
        EXPECT_TRUE(scanner->captureSession()->isRunning());
    }
}

TEST_F(BarcodeScannerTest, CodesCountOnlyWhollyInsideTheFrameAndRestAfterAHit) {
    auto scanner = openScanner();
    const ui::Rect bounds = scanner->view()->bounds();
    // The frame starts 50 points down: an outline from 40 points down crosses its edge.
    const double h = bounds.size.height;
    const ui::Rect crossing(0.3, 40 / h, 0.2, 30 / h);
    const ui::Rect inside(0.3, 60 / h, 0.2, 30 / h);
    ns::clearPlayedSystemSounds();

    showCodes({code("111", crossing)});
    EXPECT_TRUE(delegate->hits.empty()) << "crosses the frame's edge";
    showCodes({code("", inside), {std::nullopt, ui::Symbology::EAN13, inside}});
    EXPECT_TRUE(delegate->hits.empty()) << "no text";
    EXPECT_TRUE(ns::playedSystemSounds().empty());

    showCodes({code("111", inside), code("222"), code("333", crossing)});
    ASSERT_EQ(delegate->hits.size(), 1u);
    EXPECT_EQ(delegate->hits[0], (std::vector<std::string>{"111", "222"})) << "both inside, in the order seen";
    EXPECT_EQ(ns::playedSystemSounds(), (std::vector<ns::SystemSoundID>{1108, ns::kSystemSoundVibrate}));
    ASSERT_TRUE(scanner->connection());

    showCodes({code("444")});
    advance(1.9);
    showCodes({code("444")});
    EXPECT_EQ(delegate->hits.size(), 1u) << "resting after the hit";
    advance(0.1);
    showCodes({code("444")});
    ASSERT_EQ(delegate->hits.size(), 2u);
    EXPECT_EQ(delegate->hits[1], std::vector<std::string>{"444"});
}

TEST_F(BarcodeScannerTest, AHostPauseHoldsBackEveryCodeUntilTheHostResumes) {
    auto scanner = openScanner();
    // Paused before anything was scanned: the first code is held back too.
    scanner->setShouldEnableConnection(false);
    showCodes({code("111")});
    advance(5);
    showCodes({code("111")});
    EXPECT_TRUE(delegate->hits.empty());
    scanner->enableConnectionWithDelay(2.0);
    showCodes({code("111")});
    EXPECT_TRUE(delegate->hits.empty()) << "resumes only after the delay";
    advance(2.0);
    showCodes({code("111")});
    ASSERT_EQ(delegate->hits.size(), 1u);

    // Paused during the rest after a hit: the rest's end does not resume it.
    scanner->setShouldEnableConnection(false);
    advance(2.5);
    showCodes({code("222")});
    EXPECT_EQ(delegate->hits.size(), 1u);
    scanner->enableConnectionWithDelay(2.0);
    advance(2.0);
    showCodes({code("222")});
    EXPECT_EQ(delegate->hits.size(), 2u);

    // A code already on its way when the host pauses is not handed over.
    advance(2.0);
    ui::CodeSource::show({code("333")});
    scanner->setShouldEnableConnection(false);
    screens.pump();
    EXPECT_EQ(delegate->hits.size(), 2u);
}

TEST_F(BarcodeScannerTest, TheSwitchButtonTakesTheOtherCameraAndBackAgain) {
    auto scanner = openScanner();
    ASSERT_TRUE(scanner->cameraDevice());
    EXPECT_EQ(scanner->cameraDevice()->position(), ui::CaptureDevicePosition::Back);
    const auto& back = *scanner->cameraDevice();
    EXPECT_EQ(back.focusMode(), ui::CaptureFocusMode::ContinuousAutoFocus);
    EXPECT_EQ(back.torchMode(), ui::CaptureTorchMode::Off);
    EXPECT_EQ(back.videoZoomFactor(), 5) << "at most five times";
    EXPECT_EQ(back.activeFormat().name, "1280x720@60") << "the highest frame rate";
    EXPECT_DOUBLE_EQ(back.activeVideoMinFrameDuration(), 1.0 / 60);
    EXPECT_DOUBLE_EQ(back.activeVideoMaxFrameDuration(), 1.0 / 60);
    tap(scanner->switchButton());
    EXPECT_EQ(scanner->cameraDevice()->position(), ui::CaptureDevicePosition::Front);
    EXPECT_EQ(scanner->captureSession()->inputs().size(), 1u) << "the first camera's input was taken out";
    tap(scanner->switchButton());
    EXPECT_EQ(scanner->cameraDevice()->position(), ui::CaptureDevicePosition::Back);
    EXPECT_FALSE(scanner->hasError());
}

TEST_F(BarcodeScannerTest, WithoutACameraTheAlertClosesTheScanner) {
    ui::CaptureDevice::setCameras({});
    auto scanner = openScanner();
    EXPECT_TRUE(scanner->hasError());
    auto alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "No camera is available.");
    ASSERT_FALSE(alert->actions().empty());
    alert->tapAction(alert->actions().front());
    settle();
    ASSERT_EQ(delegate->closeCount, 1);
    EXPECT_EQ(delegate->closes.front(), nullptr) << "from the alert, without a button";
}

TEST_F(BarcodeScannerTest, TheKitEngineIsChosenBySettingsAndDeliversOneCodeSilently) {
    const std::string kitKey = AppSettings::getKeyCodeForAppSetting(AppSettings::kBarcodeCaptureKit);
    struct Case {
        std::int64_t cameraStatus;
        bool fileKit;
        bool userKit;
        bool kit;
    };
    const Case cases[] = {
        {2, true, true, true}, {2, false, true, false}, {1, true, true, false}, {2, true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cameraStatus) + (c.fileKit ? " file on" : " file off") +
                     (c.userKit ? " user on" : " user off"));
        useAppSettings({{ns::Value("cameraStatus"), ns::Value(c.cameraStatus)}, {ns::Value(kitKey), ns::Value(c.fileKit)}});
        ns::UserDefaults::standard().setObject(ns::Value(c.userKit), kitKey);
        auto scanner = ZOVViewController::create<BarcodeScannerViewController>();
        scanner->loadViewIfNeeded();
        EXPECT_EQ(scanner->usesCaptureKit(), c.kit);
        EXPECT_EQ(scanner->captureSession() == nullptr, c.kit);
    }

    useAppSettings({{ns::Value("cameraStatus"), ns::Value(2)}, {ns::Value(kitKey), ns::Value(true)}});
    ns::UserDefaults::standard().setObject(ns::Value(true), kitKey);
    auto scanner = openScanner();
    ASSERT_TRUE(scanner->usesCaptureKit());
    ASSERT_TRUE(scanner->kitCamera() && scanner->kitCamera()->isOn());
    ns::clearPlayedSystemSounds();
    // The kit searches a band across the middle of its view.
    showCodes({code("5201000000100", ui::Rect(0.45, 0.45, 0.1, 0.1)), code("5201000000999", ui::Rect(0.45, 0.45, 0.1, 0.1))});
    ASSERT_EQ(delegate->hits.size(), 1u);
    EXPECT_EQ(delegate->hits[0], std::vector<std::string>{"5201000000100"}) << "the first code only";
    EXPECT_TRUE(ns::playedSystemSounds().empty());
    showCodes({code("5201000000100", ui::Rect(0.45, 0.45, 0.1, 0.1))});
    EXPECT_EQ(delegate->hits.size(), 1u) << "resting";
    advance(2.0);
    showCodes({code("5201000000100", ui::Rect(0.45, 0.45, 0.1, 0.1))});
    EXPECT_EQ(delegate->hits.size(), 2u);
    tap(scanner->switchButton());
    EXPECT_EQ(scanner->kitCamera()->position(), ui::KitCamera::kPositionFront);
}

TEST_F(BarcodeScannerTest, InterfaceOrientationsMapToVideoOrientations) {
    using IO = ui::InterfaceOrientation;
    using VO = ui::CaptureVideoOrientation;
    const std::pair<IO, VO> cases[] = {{IO::Unknown, VO::Portrait},
                                       {IO::Portrait, VO::Portrait},
                                       {IO::PortraitUpsideDown, VO::PortraitUpsideDown},
                                       {IO::LandscapeRight, VO::LandscapeRight},
                                       {IO::LandscapeLeft, VO::LandscapeLeft},
                                       {static_cast<IO>(9), VO::Portrait}};
    for (const auto& [from, to] : cases)
        EXPECT_EQ(BarcodeScannerViewController::interfaceOrientationToVideoOrientation(from), to)
            << static_cast<int>(from);
}

TEST_F(BarcodeScannerTest, TheCardFormFindsTheScannerByItsClassName) {
    auto scanner = BarcodeScannerInterface::newScanner();
    ASSERT_TRUE(scanner.screen && scanner.interface);
    EXPECT_TRUE(std::dynamic_pointer_cast<BarcodeScannerViewController>(scanner.screen));
    scanner.interface->setBarcodeDelegate(delegate);
    // As the card form uses it: its view stands in for the keyboard.
    show(ZOVViewController::create<ZOVViewController>());
    auto keyboard = scanner.screen->view();
    keyboard->setFrame(ui::Rect(0, 400, 1024, 368));
    screens.window->addSubview(keyboard);
    settle();
    auto screen = std::static_pointer_cast<BarcodeScannerViewController>(scanner.screen);
    running(*screen);
    EXPECT_TRUE(screen->captureSession()->isRunning()) << "runs while its view is in a window";
    showCodes({code("4000777")});
    ASSERT_EQ(delegate->hits.size(), 1u);
    EXPECT_EQ(delegate->hits[0], std::vector<std::string>{"4000777"});
    keyboard->removeFromSuperview();
    running(*screen);
    EXPECT_FALSE(screen->captureSession()->isRunning()) << "and stops when the keyboard goes";
}

TEST_F(BarcodeScannerTest, ScannerInBothSkinsOnAPhoneAndATablet) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string name = std::string(skin) + "-" + form.name + "-scanner";
            SCOPED_TRACE(name);
            auto scanner = openScanner(form.idiom == ui::UserInterfaceIdiom::Phone, skin);
            ui::CodeSource::show({code("5201000000100")});
            auto report = screens.shoot(name);
            EXPECT_TRUE(report.isClean()) << report.summary();
        }
    }
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
