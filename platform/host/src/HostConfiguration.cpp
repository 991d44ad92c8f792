#include "host/HostConfiguration.h"

#include <utility>

#include "ns/ProcessInfo.h"
#include "ui/Application.h"
#include "ui/Image.h"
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
    Image::setMainScreenScale(screen->scale());

    auto device = Device::currentDevice();
    device->setUserInterfaceIdiom(idiom);
    device->setSystemVersion(systemVersion);
    device->setOrientation(orientation);
    ns::ProcessInfo::setUserInterfaceIdiom(idiom == UserInterfaceIdiom::Phone ? ns::UserInterfaceIdiom::phone
                                                                              : ns::UserInterfaceIdiom::pad);
    ns::ProcessInfo::setSystemVersion(systemVersion);

    Application::sharedApplication().setStatusBarFrame(
        statusBarHeight > 0 ? Rect{0, 0, bounds.size.width, statusBarHeight} : Rect{});
}

}  // namespace ui::host
