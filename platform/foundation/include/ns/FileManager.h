// Files and folders of the application container.
//
// The container stands in for the sandbox the platform gives an application: a root folder holding Library/,
// Documents/ and tmp/. The host (or a test) chooses the root with setContainerRoot(); when nobody did, the root is
// the folder named by the environment variable ORVAN_CONTAINER, else ~/.local/share/orvan. Tests always set their
// own temporary root, so they never touch the user's home.
//
// All operations are thread-safe. Failures answer false / nullopt and describe themselves through the optional
// ns::Error (domain "NSCocoaErrorDomain", the platform's codes: 4 no such file, 516 file exists, 513 no permission,
// 512 other write failure, 260 no such file to read, 257 no permission to read, 256 other read failure). The user
// information holds the description and the path under "NSFilePath".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ns/Error.h"
#include "ns/Value.h"

namespace ns {

class FileManager {
public:
    static constexpr const char* kCocoaErrorDomain = "NSCocoaErrorDomain";
    enum ErrorCode : std::int64_t {
        kFileNoSuchFile = 4,
        kFileReadUnknown = 256,
        kFileReadNoPermission = 257,
        kFileReadNoSuchFile = 260,
        kFileWriteUnknown = 512,
        kFileWriteNoPermission = 513,
        kFileWriteFileExists = 516,
    };

    static FileManager& defaultManager();

    // The container root; set it before anything reads a folder of the container. Creates nothing. An empty path
    // goes back to the default root.
    static void setContainerRoot(const std::string& path);
    static std::string containerRoot();
    // Grows at every setContainerRoot(): a path derived from the root is the same while this is.
    static std::uint64_t containerRootGeneration();

    // The container's folders (created on first request, with missing parents): <root>/Library,
    // <root>/Documents, <root>/tmp, <root>/Library/Caches.
    std::string libraryDirectory();
    std::string documentsDirectory();
    std::string temporaryDirectory();
    std::string cachesDirectory();

    bool fileExists(const std::string& path, bool* isDirectory = nullptr) const;
    bool createDirectory(const std::string& path, bool withIntermediateDirectories, Error* error = nullptr);
    // Removes a file or a whole folder.
    bool removeItem(const std::string& path, Error* error = nullptr);
    // Fails with kFileWriteFileExists when the destination exists.
    bool copyItem(const std::string& from, const std::string& to, Error* error = nullptr);
    bool moveItem(const std::string& from, const std::string& to, Error* error = nullptr);
    // Names (not paths) of the entries of a folder, sorted.
    std::optional<std::vector<std::string>> contentsOfDirectory(const std::string& path, Error* error = nullptr) const;

    std::optional<Data> contentsAtPath(const std::string& path, Error* error = nullptr) const;
    // Writes the bytes; atomically means through a temporary file in the same folder renamed over the target,
    // so a reader sees the old or the new content, never a part.
    bool writeData(const Data& data, const std::string& path, bool atomically, Error* error = nullptr);
    bool writeString(const std::string& text, const std::string& path, bool atomically, Error* error = nullptr);
    std::optional<std::string> stringContentsAtPath(const std::string& path, Error* error = nullptr) const;

    // Size in bytes and modification date; nullopt when missing.
    std::optional<std::uint64_t> fileSize(const std::string& path) const;
    std::optional<Date> modificationDate(const std::string& path) const;
};

// Path helpers, as the platform's path operations of strings behave.
std::string appendingPathComponent(const std::string& path, const std::string& component);
std::string lastPathComponent(const std::string& path);
std::string deletingLastPathComponent(const std::string& path);
std::string pathExtension(const std::string& path);
std::string deletingPathExtension(const std::string& path);
std::string appendingPathExtension(const std::string& path, const std::string& extension);

}  // namespace ns
