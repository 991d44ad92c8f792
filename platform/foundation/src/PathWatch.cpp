/*
 * Watches every folder along an absolute path through inotify, so that a caller can ask cheaply
 * whether what the path names may have changed. The constructor climbs from the last name to the
 * root and stores one watch with the entry name that matters there; mayHaveChanged drains the
 * queued events and confirm clears the remembered answer. Once the descriptor is closed, whether
 * by failed setup or a lost folder, the answer stays true for good.
 */
#include "ns/PathWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace ns {

PathWatch::PathWatch(const std::string& path) {
    if (path.size() < 2 || path.front() != '/') return;
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0) return;
    constexpr std::uint32_t kEntryEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
    constexpr std::uint32_t kSelfEvents = IN_DELETE_SELF | IN_MOVE_SELF;
    std::string rest = path;
    // For "/a/b" this watches "/a" for the entry "b", then "/" for the entry "a", and stops once
    // only "/" is left.
    while (rest.size() > 1) {
        const std::size_t slash = rest.find_last_of('/');
        std::string name = rest.substr(slash + 1);
        rest = slash == 0 ? std::string("/") : rest.substr(0, slash);
        const int wd = name.empty() || name == "." || name == ".."  // not a plain path
                           ? -1
                           : inotify_add_watch(m_fd, rest.c_str(), kEntryEvents | kSelfEvents | IN_ONLYDIR);
        if (wd < 0) {
            close();
            return;
        }
        m_levels.push_back({wd, std::move(name)});
    }
}

PathWatch::~PathWatch() { close(); }

bool PathWatch::mayHaveChanged() {
    if (m_fd < 0) return true;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t read = ::read(m_fd, buffer, sizeof buffer);
        if (read < 0 && errno == EINTR) continue;
        if (read < 0 && errno == EAGAIN) break;
        if (read <= 0) {
            close();
            return true;
        }
        for (std::size_t at = 0; at + sizeof(inotify_event) <= static_cast<std::size_t>(read);) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += sizeof(inotify_event) + event->len;
            if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT)) {
                close();  // a folder is no longer where the path passes, or no longer watched
                return true;
            }
            // The kernel dropped events, so a match may have been lost and a change must be
            // assumed.
            if (event->mask & IN_Q_OVERFLOW) m_changed = true;
            if (event->len == 0) continue;
            for (const Level& level : m_levels)
                if (level.wd == event->wd && std::strcmp(level.name.c_str(), event->name) == 0) m_changed = true;
        }
    }
    return m_changed;
}

void PathWatch::confirm() {
    if (m_fd >= 0) m_changed = false;
}

void PathWatch::close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_levels.clear();
}

}  // namespace ns
