#include "ZOVClasses/ZOVProgressHUD.h"

#include <mutex>

#include "ns/Dispatch.h"

namespace {

struct IndicatorState {
    std::mutex mutex;
    bool visible{false};
    std::string status;
};

IndicatorState& indicator() {
    // Never destroyed: work queued on the main queue may still run while the process exits.
    static auto* state = new IndicatorState;
    return *state;
}

}  // namespace

void ZOVProgressHUD::showWithStatus(const std::string& status) {
    ns::dispatchAsync(ns::mainQueue(), [status] {
        IndicatorState& s = indicator();
        std::lock_guard lock(s.mutex);
        s.visible = true;
        s.status = status;
    });
}

void ZOVProgressHUD::dismiss() {
    ns::dispatchAsync(ns::mainQueue(), [] {
        IndicatorState& s = indicator();
        std::lock_guard lock(s.mutex);
        if (!s.visible) return;
        s.visible = false;
        s.status.clear();
    });
}

bool ZOVProgressHUD::isVisible() {
    IndicatorState& s = indicator();
    std::lock_guard lock(s.mutex);
    return s.visible;
}

std::string ZOVProgressHUD::status() {
    IndicatorState& s = indicator();
    std::lock_guard lock(s.mutex);
    return s.status;
}
