// SettingsHelpers: small helpers that the settings screens share (not a public interface).
//
//     AlertControllerMethods::showAlertWithTitle(titleKey, messageKey, settingshelpers::screenOf(*this));
//
// Threads: main thread only, as the screens.
#pragma once

#include <memory>

#include "ui/ViewController.h"

namespace settingshelpers {

// The screen itself as the platform's controller type (what presenting and alerts take).
inline std::shared_ptr<ui::ViewController> screenOf(ui::ViewController& screen) {
    return std::static_pointer_cast<ui::ViewController>(screen.shared_from_this());
}

}  // namespace settingshelpers
