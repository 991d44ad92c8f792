// ZOVListSupport: the pieces that the themed table and collection views and their cells share: the fading
// no-records message laid over a list, the themed overlays of a cell (highlight, disabled) and a cell's
// notification registrations by name.
//
//     m_noResults.show(*this, true);                       // in a list: fade the message in
//     ZOVListSupport::showHighlight(overlay, highlighted);   // in a cell: the highlight overlay's look
//
// Threads: main thread only, like the lists.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "ns/NotificationCenter.h"

class ZOVImageView;
class ZOVLabel;
namespace ui {
class View;
}

class ZOVListSupport {
public:
    ZOVListSupport() = delete;

    // A themed overlay filling `host` (pinned to its edges), transparent until shown; `themeParent` is the cell.
    static std::shared_ptr<ZOVImageView> makeOverlay(const std::shared_ptr<ui::View>& host,
                                                     const std::shared_ptr<ns::Object>& themeParent);
    // Highlighted: in front, in the highlight colour, fully shown; otherwise faded out over 0.3 seconds.
    static void showHighlight(const std::shared_ptr<ZOVImageView>& overlay, bool highlighted);
    // Disabled (enable false): in front at half alpha; enabled: hidden behind its siblings.
    static void showDisabled(const std::shared_ptr<ZOVImageView>& overlay, bool enable);
    // The class name of the first view controller up the list's responder chain, or empty (for the dealloc trace).
    static std::string owningViewControllerName(ui::View& list);
};

// The no-records message of a list: a themed label over the list (in its superview, pinned to its edges), made
// on first use, faded in and out.
class ZOVNoResultsMessage {
public:
    static constexpr double kFadeDuration = 0.3;

    // The label, made when missing.
    std::shared_ptr<ZOVLabel> label(ui::View& list);
    // Fades the message in or out; hiding a list that never showed it makes nothing.
    void show(ui::View& list, bool show);
    // Shows the message with that translation key (none or empty keeps the current text).
    void showWithMessage(ui::View& list, const std::optional<std::string>& key);

private:
    std::shared_ptr<ZOVLabel> m_label;
};

// A cell's observations of notifications by name; every one ends with this object.
class ZOVNotificationRegistrations {
public:
    ~ZOVNotificationRegistrations();
    // Observes the name from any object; a name already observed is kept as it is.
    void add(const std::string& name, std::function<void(const ns::Notification&)> block);
    void remove(const std::string& name);

private:
    std::map<std::string, ns::ObserverToken> m_tokens;
};
