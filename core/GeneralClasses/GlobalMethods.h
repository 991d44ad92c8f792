// Class-level helpers that every part of the system uses: the layered reading of bundle lists, the build flavour,
// the device identifier, record keys, the application's folders, questions about the device, and the operations
// on screens: root and top screen, screenshot, safe area, and the animated ending of the application.
//
// Threads: the screen operations and the ending of the application run on the main thread; the others say so
// where they are thread-safe.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ns/Calendar.h"
#include "ns/Error.h"
#include "ns/URL.h"
#include "ns/Value.h"
#include "ui/Geometry.h"

namespace ui {
class Image;
class ViewController;
enum class StatusBarStyle;
}  // namespace ui

class GlobalMethods {
public:
    GlobalMethods() = delete;

    // The named property list of the main bundle, layered: without a "DEFAULT" section the whole root; otherwise
    // exactly the keys of "DEFAULT", each replaced whole by the company section's value where that section has
    // it. Nil when the list cannot be read.
    static ns::Value getSettingsDictionaryFromPlist(const std::string& name);
    // The build flavour: NO and NO in the build shipped to stores.
    static bool isDebugMode();
    static bool isSimulatorDevice();

    // The device identifier: user setting "PDA", else the keychain item (service: bundle identifier, account:
    // bundle name), else a new UUID stored in both. Nullopt with the keychain's error when none can be had; a
    // keychain value read together with an error comes back with that error and is not stored. Thread-safe.
    static std::optional<std::string> getDeviceIdWithError(ns::Error* error);
    static std::optional<std::string> getDeviceId() { return getDeviceIdWithError(nullptr); }
    // A new UUID text: 36 characters, upper-case hexadecimal.
    static std::string getUniqueID();

    // The next record key: whole seconds since 2000-01-01 00:00 in the device's time zone, strictly increasing
    // across calls and across runs of the program (the last issued key is kept in the user defaults, so a
    // restart right after a burst of keys continues above it). Thread-safe.
    static std::int64_t keydate();
    // For tests: forgets the last key held in memory, as a restart does; the next keydate() reads the kept one.
    static void resetKeydateForTesting();

    // <library>/<AppName>, created with its parents on first use; nullopt while it cannot be created.
    static std::optional<std::string> getApplicationLibraryPath();
    static std::string getApplicationDocumentsFolderPath();
    static ns::URL getApplicationDocumentsFolderURL();
    static ns::URL getApplicationTempFolderURL();

    static bool isIphoneDevice();
    // Whether the system version is at least the given one, compared numerically part by part ("9.10" > "9.9").
    static bool iOSEqualOrGreater(const std::string& version);
    // The machine model identifier of the hardware.
    static std::string platformRawString();
    // A new Gregorian calendar, Monday first, with the device's time zone and the current locale.
    static ns::Calendar getCalendar();

    // Runs the block on the main queue after the delay in seconds.
    static void performBlock(std::function<void()> block, double delay);

    // ---- Screens (main thread) ----
    // The root controller of the key window; null without a key window.
    static std::shared_ptr<ui::ViewController> getRootViewController();
    // The root controller of the key window, followed along the controllers it presents to the last one; the
    // root itself when it presents nothing; null without a key window.
    static std::shared_ptr<ui::ViewController> getTopViewController();
    // A picture of the main screen's size at scale 1: black, with the key window's layer drawn over it (black
    // alone without a key window). Null only when the screen's size cannot make a bitmap.
    static std::shared_ptr<ui::Image> getScreenShotOfApp();
    // The safe-area insets of the key window (or of the application's first window when none is key; zero
    // without windows), with the top raised to the status bar's bottom edge when that is lower. All zero on
    // systems before 11.0.
    static ui::EdgeInsets windowSafeAreaInsets();
    // The light status-bar style when the skin's theme colour 12 of the font colours is similar to white (by the
    // skin's colour comparison); the default style otherwise, also when the skin has no such colour.
    static ui::StatusBarStyle getStatusBarStyle();

    // ---- Ending the application (main thread) ----
    // Makes the application delegate's window ignore touches; with `delay` shows the progress indicator with
    // "progressTerminatingApp" and calls appTermination 3 seconds later (on the foundation clock), without it
    // calls appTermination at once.
    static void preparingAppTerminationWithDelay(bool delay);
    // Hides the progress indicator and animates the window away: the animation "exitApplication" (1.5 seconds,
    // flip from the left) in which the window's bounds become empty and its transform a 0.01 scale. When the
    // animation stops, exitApplication runs. Without any window, exitApplication runs after the same 1.5 seconds.
    static void appTermination();
    // Ends the process with status 0, through the application's exit handler (which a host or a test may have
    // replaced; the process then goes on).
    static void exitApplication();
    // How long the progress indicator shows before the window goes, and how long the window takes to go.
    static constexpr double kTerminationDelaySeconds = 3.0;
    static constexpr double kExitAnimationSeconds = 1.5;
};
