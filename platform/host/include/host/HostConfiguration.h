// The device a host plays: kind (phone or tablet), screen size and scale, orientation, system version, status bar
// and safe area. A host applies it once, when it starts, to the process-wide objects that the application reads:
// ui::Screen::mainScreen(), ui::Device::currentDevice(), ns::ProcessInfo (idiom and system version, which the core
// asks), ui::Image's main screen scale (named images) and the status bar frame of ui::Application.
//
// Use: ui::host::HostConfiguration phone; phone.idiom = ui::UserInterfaceIdiom::Phone; phone.screenSize = {375, 667};
//      phone.scale = 2; phone.orientation = ui::DeviceOrientation::Portrait;
// A plain value; apply() runs on the main thread.
#pragma once

#include <optional>
#include <string>

#include "ui/Device.h"
#include "ui/Geometry.h"

namespace ui::host {

struct HostConfiguration {
    UserInterfaceIdiom idiom{UserInterfaceIdiom::Pad};
    // The screen's size in points. Its sides are arranged to suit the orientation (landscape: wider than tall),
    // as the platform reports screen bounds in the current orientation.
    Size screenSize{1024, 768};
    // Pixels per point.
    Float scale{2};
    DeviceOrientation orientation{DeviceOrientation::LandscapeLeft};
    // The system version text the device reports (both to ui::Device and to ns::ProcessInfo).
    std::string systemVersion{"17.0"};
    // The status bar along the top edge; 0 for none.
    Float statusBarHeight{20};
    // The safe-area insets of the screen (status bar, home indicator).
    EdgeInsets safeAreaInsets;
    // Whether the device has a hardware keyboard, so that the on-screen keyboard takes no room (see ui::Keyboard).
    // Unset: the host's own answer, yes for the desktop window host (a person types on the desktop's keyboard),
    // no for the offscreen host (tests see the modelled on-screen keyboard).
    std::optional<bool> hardwareKeyboard;

    // The screen's bounds in the orientation: origin zero, sides swapped when the size does not suit it.
    Rect screenBounds() const;
    // Sets the screen, the device, the process information, the image scale, the status bar frame and the
    // keyboard's hardware setting (when set).
    void apply() const;
};

}  // namespace ui::host
