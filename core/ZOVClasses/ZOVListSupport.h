// ZOVListSupport: the pieces that the themed table and collection views and their cells share: the fading
// no-records message laid over a list, the themed overlays of a cell (highlight, disabled), a cell's following of
// skin and language changes and a cell's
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

// Keeps a list cell (or a section header or footer of a list) in step with changes of skin and language. A cell sets
// most of its colours and texts itself, when it is filled, and its own theme engine only refreshes what the engine
// pushed; so on a change the cell runs its hooks again, whether it is shown or waits for reuse. A shown cell changes at
// once; one outside a window when it is laid out again (runPending from its layout), so that a cell nobody shows any
// more does no work.
class ZOVCellChangeFollower {
public:
    // Starts following for the cell (held weakly): a change runs its skinDidChange or languageDidChange, at once
    // when it is in a window, else on its next layout.
    template <class Cell>
    void start(const std::weak_ptr<Cell>& cell) {
        start(
            [cell] {
                auto shown = cell.lock();
                return shown && shown->window();
            },
            [cell](bool skin) {
                auto changed = cell.lock();
                if (!changed) return;
                if (skin)
                    changed->skinDidChange();
                else
                    changed->languageDidChange();
            },
            [cell] {
                if (auto changed = cell.lock()) changed->setNeedsLayout();
            });
    }
    // The changes that came while the cell was outside a window, language first.
    void runPending();

private:
    void start(std::function<bool()> shown, std::function<void(bool skin)> apply, std::function<void()> relayout);
    void follow(bool skin);

    ZOVNotificationRegistrations m_registrations;
    std::function<bool()> m_shown;
    std::function<void(bool)> m_apply;
    std::function<void()> m_relayout;
    bool m_pendingSkin{false};
    bool m_pendingLanguage{false};
};
