// PathWatch: tells whether a path may now lead to another file, or to none, than when it was last looked at,
// without looking along the path. The path's folder and every folder above it are watched (inotify) for the name
// the path goes on with there being created, removed or renamed, and for a watched folder itself going away.
// Other names of those folders coming and going are not reported.
//
//     ns::PathWatch watch(path);          // set up before the look, so that what follows the look is seen
//     struct stat found; ::stat(path.c_str(), &found);
//     watch.confirm();
//     ...
//     if (watch.mayHaveChanged()) { /* look again; confirm() if it still leads to the same file */ }
//
// A watch that could not be set up (a relative path, no inotify instance left), or that lost one of its folders
// (removed, renamed, unmounted), answers "may have changed" every time. After lost events (the kernel's queue
// overflowed) it answers so until confirm().
//
// Threads: one object is used by one thread at a time (its owner serialises); separate objects are independent.
#pragma once

#include <string>
#include <vector>

namespace ns {

class PathWatch {
public:
    explicit PathWatch(const std::string& path);
    ~PathWatch();
    PathWatch(const PathWatch&) = delete;
    PathWatch& operator=(const PathWatch&) = delete;

    // Whether the watch is set up and still has every folder of the path.
    bool isWatching() const { return m_fd >= 0; }
    // Reads what happened since the last call: whether the path may now lead elsewhere.
    bool mayHaveChanged();
    // The path was looked at after the last mayHaveChanged() (or after the watch was set up).
    void confirm();

private:
    void close();

    struct Level {
        int wd;
        std::string name;  // what the path goes on with in the watched folder
    };
    int m_fd{-1};
    std::vector<Level> m_levels;
    bool m_changed{true};
};

}  // namespace ns
