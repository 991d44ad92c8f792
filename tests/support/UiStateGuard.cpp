// The state guard of the user-interface stand-in (StateGuard.h): after each test the device
// (idiom, orientation, version), the main screen (size, scale, safe area, capture), the application's
// state and status bar, the keyboard and the pasteboard are as they were when the test started, so that a test run
// after another in one process sees the device a process of its own would (a phone picture drawn after a test that
// turned the device comes out upright). While a test runs, the application's request to end the process (outside a
// host, which stands for the end itself) fails that test instead of ending every test of the program.
//
// Linked as an object into every test program that links the stand-in, so its registration always runs.
#include <gtest/gtest.h>

#include <memory>

#include "StateGuard.h"
#include "ns/RunLoop.h"
#include "ns/SystemSound.h"
#include "ui/Application.h"
#include "ui/CaptureSession.h"
#include "ui/CodeSource.h"
#include "ui/Device.h"
#include "ui/Keyboard.h"
#include "ui/Pasteboard.h"
#include "ui/Responder.h"
#include "ui/Screen.h"

namespace {

testsupport::StateRestorer snapshotUi() {
    const auto device = ui::Device::currentDevice();
    const auto screen = ui::Screen::mainScreen();
    ui::Application& app = ui::Application::sharedApplication();
    const ui::UserInterfaceIdiom idiom = device->userInterfaceIdiom();
    const ui::DeviceOrientation orientation = device->orientation();
    const std::string version = device->systemVersion();
    const ui::Rect bounds = screen->bounds();
    const ui::Float scale = screen->scale();
    const ui::EdgeInsets safeArea = screen->safeAreaInsets();
    const bool mirrored = screen->isMirrored();
    const ui::Rect statusBar = app.statusBarFrame();
    const ui::ApplicationState state = app.applicationState();
    const bool protectedData = app.isProtectedDataAvailable();
    ui::Application::ExitHandler exitBefore = app.setExitHandler([](int status) {
        ADD_FAILURE() << "the application asked to end the process (status " << status << ")";
    });
    const auto pasteboard = ui::Pasteboard::generalPasteboard();
    const auto pasteboardItems = pasteboard->items();
    const auto pasteboardImages = pasteboard->images();
    return [=]() mutable {
        if (auto responder = ui::Responder::currentFirstResponder()) responder->resignFirstResponder();
        ui::Keyboard::sharedKeyboard().hide(0);
        ns::RunLoop::main().runUntilIdle();
        auto current = ui::Device::currentDevice();
        current->setUserInterfaceIdiom(idiom);
        current->setOrientation(orientation);
        current->setSystemVersion(version);
        auto main = ui::Screen::mainScreen();
        main->setBounds(bounds);
        main->setScale(scale);
        main->setSafeAreaInsets(safeArea);
        main->setRecorded(false);
        main->setMirrored(mirrored);
        ui::Application& application = ui::Application::sharedApplication();
        application.setStatusBarFrame(statusBar);
        if (application.applicationState() != state) application.setApplicationState(state);
        application.setProtectedDataAvailable(protectedData);
        // What a test copied is not there for the next one to paste.
        auto board = ui::Pasteboard::generalPasteboard();
        if (board->items() != pasteboardItems || board->images() != pasteboardImages) {
            // The pasteboard holds either texts and URLs or images.
            if (pasteboardImages.empty()) board->setItems(pasteboardItems);
            else board->setImages(pasteboardImages);
        }
        application.setExitHandler(std::move(exitBefore));
        // The cameras, the codes in front of them and the sounds heard are the next test's afresh.
        ui::CaptureDevice::setCameras(ui::CaptureDevice::defaultCameras());
        ui::CodeSource::clear();
        ns::clearPlayedSystemSounds();
    };
}

const bool kRegistered = [] {
    testsupport::addStateGuard(&snapshotUi);
    return true;
}();

}  // namespace
