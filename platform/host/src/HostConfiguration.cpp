#include "host/HostConfiguration.h"

#include <utility>

#include "ui/Application.h"
#include "ui/Keyboard.h"
#include "ui/Screen.h"

namespace ui::host {

Rect HostConfiguration::screenBounds() const {
    Size size = screenSize;
    const bool landscape =
        orientation == DeviceOrientation::LandscapeLeft || orientation == DeviceOrientation::LandscapeRight;
    const bool portrait =
        orientation == DeviceOrientation::Portrait || orientation == DeviceOrientation::PortraitUpsideDown;
    if ((landscape && size.width < size.height) || (portrait && size.width > size.height)) {
        std::swap(size.width, size.height);
    }
    return {0, 0, size.width, size.height};
}

void HostConfiguration::apply() const {
    const Rect bounds = screenBounds();
    auto screen = Screen::mainScreen();
    screen->setBounds(bounds);
    screen->setScale(scale);
    screen->setSafeAreaInsets(safeAreaInsets);

    auto device = Device::currentDevice();
    device->setUserInterfaceIdiom(idiom);
    device->setSystemVersion(systemVersion);
    device->setOrientation(orientation);

    if (hardwareKeyboard) Keyboard::sharedKeyboard().setHardwareKeyboardAttached(*hardwareKeyboard);

    Application::sharedApplication().setStatusBarFrame(
        statusBarHeight > 0 ? Rect{0, 0, bounds.size.width, statusBarHeight} : Rect{});
}

}  // namespace ui::host
