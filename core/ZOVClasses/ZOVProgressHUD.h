// The progress indicator of the core library: one shared indicator shown over the window while long work runs.
//
// This is the indicator's state: whether it is shown and with which status. The view layer draws it from this
// state (and adds its cancel-request button). Showing and hiding are queued on the main queue, so both may be
// called from any thread; the state changes when the main run loop runs the queued work, in call order.
#pragma once

#include <string>

class ZOVProgressHUD {
public:
    ZOVProgressHUD() = delete;

    // Shows the shared indicator with a status (a translation key such as "progressLoading"), replacing the status
    // of an indicator already shown. Returns at once; the showing is queued on the main queue. Thread-safe.
    static void showWithStatus(const std::string& status);
    // Hides the shared indicator at once (no fade delay) and clears its status; nothing happens when none is
    // shown. Returns at once; the hiding is queued on the main queue. Thread-safe.
    static void dismiss();

    // Whether the indicator is shown, as of the work the main queue has run so far. Thread-safe.
    static bool isVisible();
    // The status of the shown indicator as it was given (the drawing translates it); empty when hidden.
    // Thread-safe.
    static std::string status();
};
