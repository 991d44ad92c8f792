/*
 * Carries out file and folder operations with POSIX calls and std::filesystem, keeps the container
 * root under which the standard folders lie, and offers path helpers that work on text alone.
 * Operations that take an Error pass the errno of the failing step to readFailure or writeFailure,
 * which choose the error code and message. String reads and writes go through the byte versions,
 * and atomic writes end in detail::writeFileAtomically. The container root and its generation are
 * process-wide state behind a mutex and an atomic, so a caller that keeps paths built from the
 * root can compare generations to notice a new root.
 */
#include "ns/FileManager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <random>
#include <system_error>

#include "FileWriting.h"

namespace fs = std::filesystem;

namespace ns {

namespace {

// Process-wide state; never destroyed, so it stays usable from static destructors and exit handlers.
struct ContainerState {
    std::mutex mutex;
    std::string root;                          // empty: not chosen yet
    std::atomic<std::uint64_t> generation{0};  // grows at every choice of a root
};

// The function-local static is initialised once even when several threads make the first call
// together.
ContainerState& containerState() {
    static auto* s = new ContainerState;
    return *s;
}

// An environment variable that is set but empty counts as unset. Without a usable HOME the result
// is relative to the working directory: "./.local/share/orvan".
std::string defaultContainerRoot() {
    if (const char* env = std::getenv("ORVAN_CONTAINER"); env && *env) return env;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/orvan";
}

Error fileError(FileManager::ErrorCode code, const std::string& path, const std::string& description) {
    Value info{{Error::kLocalizedDescriptionKey, Value(description)}, {"NSFilePath", Value(path)}};
    return Error(FileManager::kCocoaErrorDomain, code, std::move(info));
}

// The escapes are the UTF-8 bytes of curly quotation marks. A hex escape swallows any hex digits
// that follow it, so text beginning with 0-9 or a-f must not come right after one in the same
// literal.
std::string quotedName(const std::string& path) { return "\xE2\x80\x9C" + lastPathComponent(path) + "\xE2\x80\x9D"; }

// Reports a failed read the way the platform names it.
bool readFailure(Error* error, int err, const std::string& path) {
    // ENOTDIR means that a parent in the path is not a folder, so the item cannot exist either.
    if (err == ENOENT || err == ENOTDIR) {
        setError(error, fileError(FileManager::kFileReadNoSuchFile, path,
                                  "The file " + quotedName(path) +
                                      " couldn\xE2\x80\x99t be opened because there is no such file."));
    } else if (err == EACCES || err == EPERM) {
        setError(
            error,
            fileError(FileManager::kFileReadNoPermission, path,
                      "The file " + quotedName(path) +
                          " couldn\xE2\x80\x99t be opened because you don\xE2\x80\x99t have permission to view it."));
    } else {
        setError(error,
                 fileError(FileManager::kFileReadUnknown, path,
                           "The file " + quotedName(path) + " couldn\xE2\x80\x99t be opened: " + std::strerror(err)));
    }
    // The constant false lets a bool caller report and return in one statement.
    return false;
}

// Reports a failed write (create, copy, move, remove) the way the platform names it.
bool writeFailure(Error* error, int err, const std::string& path) {
    if (err == ENOENT || err == ENOTDIR) {
        setError(error,
                 fileError(FileManager::kFileNoSuchFile, path,
                           "The file " + quotedName(path) + " couldn\xE2\x80\x99t be saved: no such file or folder."));
    } else if (err == EACCES || err == EPERM || err == EROFS) {
        setError(error, fileError(FileManager::kFileWriteNoPermission, path,
                                  "You don\xE2\x80\x99t have permission to save the file " + quotedName(path) + "."));
    } else if (err == EEXIST) {
        setError(error,
                 fileError(FileManager::kFileWriteFileExists, path,
                           "The file " + quotedName(path) +
                               " couldn\xE2\x80\x99t be saved because a file with the same name already exists."));
    } else {
        setError(error,
                 fileError(FileManager::kFileWriteUnknown, path,
                           "The file " + quotedName(path) + " couldn\xE2\x80\x99t be saved: " + std::strerror(err)));
    }
    return false;
}

// lstat does not follow a final symbolic link, so a dangling link counts as existing here, while
// fileExists() answers false for it. Copy, move and remove need this view because they act on the
// link itself.
bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Answers false with errno still set by the failed write, which callers must save before another
// call changes it. Size 0 succeeds without writing.
bool writeAll(int fd, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, bytes, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // write may take fewer bytes than asked; with 10 bytes and n = 4, the next round offers
        // the remaining 6 from offset 4.
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// A name for the temporary file of an atomic write, unique within the process and unlikely across processes.
std::string temporaryNameFor(const std::string& path) {
    // The counter separates names made by different threads, and the generator is per thread, so
    // neither needs a lock.
    static std::atomic<unsigned> counter{0};
    thread_local std::mt19937 random{std::random_device{}()};
    // The temporary file must share the target's folder, since rename cannot cross file systems.
    // For "/a/b.txt", process 42, counter 0 and random 7 the answer is "/a/.b.txt.tmp.42.0.7".
    std::string dir = deletingLastPathComponent(path);
    std::string name = "." + lastPathComponent(path) + ".tmp." + std::to_string(::getpid()) + "." +
                       std::to_string(counter.fetch_add(1)) + "." + std::to_string(random() % 1000000);
    return appendingPathComponent(dir.empty() ? "." : dir, name);
}

// "a//" becomes "a" and "///" becomes "/"; an empty path stays empty.
std::string stripTrailingSlashes(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

}  // namespace

FileManager& FileManager::defaultManager() {
    static auto* manager = new FileManager;
    return *manager;
}

// An empty path returns the root to "not chosen", and the next containerRoot() then picks the
// default.
void FileManager::setContainerRoot(const std::string& path) {
    std::lock_guard lock(containerState().mutex);
    containerState().root = stripTrailingSlashes(path);
    // Advanced after the root is stored and still under the lock: whoever sees the new number and
    // then calls containerRoot() gets this root or a later one.
    containerState().generation.fetch_add(1, std::memory_order_acq_rel);
}

std::uint64_t FileManager::containerRootGeneration() {
    return containerState().generation.load(std::memory_order_acquire);
}

// The default is worked out on first need and kept, so later changes of the environment have no
// effect on it. Filling it in does not advance the generation. The answer is a copy made under the
// lock.
std::string FileManager::containerRoot() {
    std::lock_guard lock(containerState().mutex);
    if (containerState().root.empty()) containerState().root = stripTrailingSlashes(defaultContainerRoot());
    return containerState().root;
}

namespace {

// The folder is created on each call, so one deleted in the meantime comes back. containerRoot()
// has released its lock before the disk is touched.
std::string containerFolder(const char* relative) {
    std::string path = appendingPathComponent(FileManager::containerRoot(), relative);
    std::error_code ec;
    fs::create_directories(path, ec);  // a failure shows up on the first use of the folder
    return path;
}

}  // namespace

std::string FileManager::libraryDirectory() { return containerFolder("Library"); }
std::string FileManager::documentsDirectory() { return containerFolder("Documents"); }
std::string FileManager::temporaryDirectory() { return containerFolder("tmp"); }
std::string FileManager::cachesDirectory() { return containerFolder("Library/Caches"); }

// Follows symbolic links, so a link to a folder reports a folder. `isDirectory` may be null and is
// left unchanged when the answer is false.
bool FileManager::fileExists(const std::string& path, bool* isDirectory) const {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;
    if (isDirectory) *isDirectory = S_ISDIR(st.st_mode);
    return true;
}

bool FileManager::createDirectory(const std::string& path, bool withIntermediateDirectories, Error* error) {
    bool isDirectory = false;
    if (fileExists(path, &isDirectory)) {
        // With intermediate folders an existing folder is success, as on the platform; otherwise it is a clash.
        if (isDirectory && withIntermediateDirectories) return true;
        // A plain file at the path is a clash in both modes.
        return writeFailure(error, EEXIST, path);
    }
    // The error_code overloads report file system errors without throwing; on POSIX the value is
    // an errno, which writeFailure can sort.
    std::error_code ec;
    if (withIntermediateDirectories)
        fs::create_directories(path, ec);
    else
        fs::create_directory(path, ec);
    if (ec) return writeFailure(error, ec.value(), path);
    return true;
}

bool FileManager::removeItem(const std::string& path, Error* error) {
    // remove_all treats a missing path as success, so absence has to be detected first.
    if (!exists(path)) return writeFailure(error, ENOENT, path);
    std::error_code ec;
    // Removes a folder with its contents; a symbolic link is removed itself and its target stays.
    fs::remove_all(path, ec);
    if (ec) return writeFailure(error, ec.value(), path);
    return true;
}

bool FileManager::copyItem(const std::string& from, const std::string& to, Error* error) {
    if (!exists(from)) return readFailure(error, ENOENT, from);
    // An existing target is refused, never merged or overwritten. The cleanup below relies on
    // this: what it removes at `to` was not there at this check.
    if (exists(to)) return writeFailure(error, EEXIST, to);
    std::error_code ec;
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove_all(to, ignored);  // no half copy left behind
        return writeFailure(error, ec.value(), to);
    }
    return true;
}

bool FileManager::moveItem(const std::string& from, const std::string& to, Error* error) {
    if (!exists(from)) return writeFailure(error, ENOENT, from);
    // rename would silently replace an existing file, so the clash is checked beforehand.
    if (exists(to)) return writeFailure(error, EEXIST, to);
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    if (errno != EXDEV) return writeFailure(error, errno, to);
    // Another file system: copy, then remove the original.
    if (!copyItem(from, to, error)) return false;
    // The original goes only after the whole copy succeeded, so a failed copy leaves `from` in
    // place.
    return removeItem(from, error);
}

std::optional<std::vector<std::string>> FileManager::contentsOfDirectory(const std::string& path, Error* error) const {
    std::error_code ec;
    fs::directory_iterator it(path, ec);
    if (ec) {
        readFailure(error, ec.value(), path);
        return std::nullopt;
    }
    std::vector<std::string> names;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        names.push_back(it->path().filename().string());
    }
    // An error while advancing can also end the loop by itself, so it is checked again here; a
    // partial list is not returned.
    if (ec) {
        readFailure(error, ec.value(), path);
        return std::nullopt;
    }
    // Directory order is unspecified. Sorting compares bytes, so "B" comes before "a".
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<Data> FileManager::contentsAtPath(const std::string& path, Error* error) const {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        readFailure(error, errno, path);
        return std::nullopt;
    }
    struct stat st;
    // Opening a folder read-only succeeds, so it must be recognised here. EISDIR ends up as
    // kFileReadUnknown.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        readFailure(error, EISDIR, path);
        return std::nullopt;
    }
    Data data;
    data.reserve(st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0);
    std::uint8_t buffer[65536];
    // Reads until end of file instead of trusting the reported size, which may be 0 or change
    // during the read.
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Saved first because close may overwrite errno.
            int err = errno;
            ::close(fd);
            readFailure(error, err, path);
            return std::nullopt;
        }
        if (n == 0) break;
        data.insert(data.end(), buffer, buffer + n);
    }
    ::close(fd);
    return data;
}

bool FileManager::writeData(const Data& data, const std::string& path, bool atomically, Error* error) {
    if (!atomically) {
        // O_TRUNC empties an existing file before the first byte is written, so only the atomic
        // branch keeps the old content when a write fails.
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0) return writeFailure(error, errno, path);
        bool ok = writeAll(fd, data.data(), data.size());
        int err = errno;
        // close can report a delayed write error. It counts only if the writing went well, so that
        // the first failure is the one reported.
        if (::close(fd) != 0 && ok) {
            ok = false;
            err = errno;
        }
        return ok ? true : writeFailure(error, err, path);
    }

    int err = detail::writeFileAtomically(path, data.data(), data.size());
    return err == 0 ? true : writeFailure(error, err, path);
}

int detail::writeFileAtomically(const std::string& path, const void* bytes, std::size_t size,
                                std::optional<mode_t> exactMode) {
    std::string temporary;
    int fd = -1;
    // O_EXCL refuses a name already taken, and then another is tried, up to eight in all. Any
    // other error would recur, so it ends the loop.
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temporary = temporaryNameFor(path);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exactMode.value_or(0666));
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return errno;
    // The umask can only take bits away at open, so the file is never wider than `exactMode`
    // before fchmod sets it exactly. fsync comes before the rename so that the name does not move
    // to content not yet flushed.
    bool ok = (!exactMode || ::fchmod(fd, *exactMode) == 0) && writeAll(fd, bytes, size) && ::fsync(fd) == 0;
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        // 0 means success to the callers, so a failure without an errno becomes EIO.
        return err != 0 ? err : EIO;
    }
    return 0;
}

bool FileManager::writeString(const std::string& text, const std::string& path, bool atomically, Error* error) {
    return writeData(Data(text.begin(), text.end()), path, atomically, error);
}

std::optional<std::string> FileManager::stringContentsAtPath(const std::string& path, Error* error) const {
    std::optional<Data> data = contentsAtPath(path, error);
    if (!data) return std::nullopt;
    // Bytes are taken as they are, zero bytes included, with no check of the encoding.
    return std::string(data->begin(), data->end());
}

std::optional<std::uint64_t> FileManager::fileSize(const std::string& path) const {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
}

std::optional<Date> FileManager::modificationDate(const std::string& path) const {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    // 10 s and 500000000 ns give 10.5. For present-day times a double resolves only about a
    // quarter of a microsecond, so the nanoseconds are rounded.
    return Date::fromTimeIntervalSince1970(static_cast<double>(st.st_mtim.tv_sec) +
                                           static_cast<double>(st.st_mtim.tv_nsec) / 1e9);
}

// Path helpers. Like the platform's, they work on the text only and drop trailing slashes ("/" itself stays).

std::string appendingPathComponent(const std::string& path, const std::string& component) {
    // The path without its trailing slashes (a path of slashes alone keeps one), the component without its
    // leading ones, written once into the answer: connections made for each use build their paths every time.
    std::string_view base = path;
    while (base.size() > 1 && base.back() == '/') base.remove_suffix(1);
    std::string_view rest = component;
    while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    // With an empty base the answer is relative even if the component began with a slash: "" and
    // "/b" give "b".
    if (base.empty()) return std::string(rest);
    if (rest.empty()) return std::string(base);
    // The root already ends in its separator: "/" and "a" give "/a", not "//a".
    const bool slash = base != "/";
    std::string out;
    out.reserve(base.size() + (slash ? 1 : 0) + rest.size());
    out.append(base);
    if (slash) out.push_back('/');
    out.append(rest);
    return out;
}

// "/a/b/" gives "b", and "/" gives "/".
std::string lastPathComponent(const std::string& path) {
    std::string p = stripTrailingSlashes(path);
    if (p == "/") return p;
    std::size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

// "/a/b" gives "/a", "/a" gives "/", and a bare "b" gives an empty string, which
// temporaryNameFor() turns into ".".
std::string deletingLastPathComponent(const std::string& path) {
    std::string p = stripTrailingSlashes(path);
    if (p == "/") return p;
    std::size_t slash = p.rfind('/');
    if (slash == std::string::npos) return {};
    if (slash == 0) return "/";
    // Doubled separators leave slashes behind the cut: "a//b" is cut to "a/" and then becomes "a".
    return stripTrailingSlashes(p.substr(0, slash));
}

// Only the last dot counts: "x.tar.gz" gives "gz". Both ".profile" and "name." give an empty
// string.
std::string pathExtension(const std::string& path) {
    std::string name = lastPathComponent(path);
    std::size_t dot = name.rfind('.');
    // A leading dot names a hidden file, not an extension.
    if (dot == std::string::npos || dot == 0) return {};
    return name.substr(dot + 1);
}

std::string deletingPathExtension(const std::string& path) {
    std::string p = stripTrailingSlashes(path);
    std::string extension = pathExtension(p);
    if (extension.empty()) {
        // "name." loses its dot; anything else has no extension to drop.
        std::string name = lastPathComponent(p);
        if (name.size() > 1 && name.back() == '.') p.pop_back();
        return p;
    }
    // The extra 1 is the dot: "a/b.txt" has 7 characters, 7 - 3 - 1 = 3, which leaves "a/b".
    return p.substr(0, p.size() - extension.size() - 1);
}

// The extension is given without its dot: "a/b/" and "txt" give "a/b.txt".
std::string appendingPathExtension(const std::string& path, const std::string& extension) {
    std::string p = stripTrailingSlashes(path);
    if (extension.empty()) return p;
    return p + "." + extension;
}

}  // namespace ns
