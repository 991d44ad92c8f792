// Class-level helpers that every part of the system uses: the layered reading of bundle lists, the build flavour,
// the device identifier, record keys, the application's folders and questions about the device.
// (The operations on screens - root and top screen, screenshot, safe area, status-bar style and the ending of
// the application - live with the view layer.)
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "ns/Calendar.h"
#include "ns/Error.h"
#include "ns/URL.h"
#include "ns/Value.h"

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
};
