// The keychain stand-in: generic-password items, each found by its service and account, holding a text value.
// The system keeps the device identifier and the PINs here.
//
// The items live in one property-list file, <container root>/Library/Keychains/keychain.plist: a dictionary of
// services, each a dictionary of accounts to values. On the platform the keychain outlives a reset of the
// application's own folders, so the file sits beside them, not inside. The folder is created readable only by its
// owner (0700) and the file likewise (0600); every change rewrites the file atomically (a temporary file renamed
// over it), so a reader sees the old or the new items, never a part. Every operation re-reads the file: another
// process that changed it is seen at once.
//
// All operations are thread-safe: each runs entirely (read, change, write) under one lock.
// Answers are the platform's status codes below.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ns {

inline constexpr int errSecSuccess = 0;
inline constexpr int errSecItemNotFound = -25300;
inline constexpr int errSecDuplicateItem = -25299;  // never answered here: writes update an existing item
inline constexpr int errSecParam = -50;             // empty service
// The store could not be read (unreadable or not a valid property list) or written (folder or file I/O failed).
inline constexpr int errSecInternalComponent = -26276;

class Keychain {
public:
    // Stores the item's value in *value and answers errSecSuccess; errSecItemNotFound (value untouched) when there
    // is no such item; errSecParam for an empty service; errSecInternalComponent when the store cannot be read.
    // value may be null to only ask whether the item exists.
    static int readGenericPassword(std::string_view service, std::string_view account, std::string* value);
    // Adds the item, or replaces the value of an existing one. errSecSuccess; errSecParam for an empty service;
    // errSecInternalComponent when the store cannot be read or written (the file is then left as it was).
    static int writeGenericPassword(std::string_view service, std::string_view account, std::string_view value);
    // Removes the item. errSecSuccess; errSecItemNotFound when there is none; errSecParam for an empty service;
    // errSecInternalComponent when the store cannot be read or written.
    static int deleteGenericPassword(std::string_view service, std::string_view account);

    // The file that holds the items (for the current container root).
    static std::string storePath();

    // Test hook: while a status is set, every following change (write or delete) answers that status at once and
    // leaves the store untouched; reads go on as usual. nullopt restores normal behaviour.
    static void setFailureForTesting(std::optional<int> status);
};

}  // namespace ns
