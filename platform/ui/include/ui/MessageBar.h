// The message bar: a banner across the top of the key window that shows a title and a description for a while,
// in the colour of its kind (information, success, error), then goes by itself. Messages shown while another is up
// wait their turn and follow one another in order. The banner is an ordinary view of the key window, so every
// host draws it with the window.
//
// Use: ui::MessageBar::sharedMessageBar().showMessage("Appointment", "10:00 Ann Smith", ui::MessageBarType::Info, 5);
// Durations run on the foundation clock (a test advances a manual clock). Threads: main thread only.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>

namespace ns {
class Timer;
}

namespace ui {

class View;
class Window;

enum class MessageBarType { Error, Success, Info };

class MessageBar {
public:
    struct Message {
        std::string title;
        std::string description;
        MessageBarType type{MessageBarType::Info};
        double duration{kDefaultDuration};
    };
    static constexpr double kDefaultDuration = 3.0;

    static MessageBar& sharedMessageBar();
    MessageBar(const MessageBar&) = delete;
    MessageBar& operator=(const MessageBar&) = delete;

    // Shows the message now, or after the ones shown and waiting. Without a key window when its turn comes the
    // message is dropped (nobody would see it) and the next one is taken.
    void showMessage(const std::string& title, const std::string& description, MessageBarType type,
                     double duration = kDefaultDuration);
    // The message up now, if any; and its banner view (null when none).
    std::optional<Message> currentMessage() const;
    std::shared_ptr<View> currentView() const { return m_view; }
    std::size_t waitingCount() const { return m_waiting.size(); }
    // Takes the banner away and forgets the waiting messages.
    void hideAll();

private:
    MessageBar() = default;
    void showNext();
    void hideCurrent();

    std::deque<Message> m_waiting;
    std::optional<Message> m_current;
    std::shared_ptr<View> m_view;
    std::shared_ptr<ns::Timer> m_timer;
};

}  // namespace ui
