// Placeholder scene until the attendance start screen is built.
#include "shell/AttendanceStartViewController.h"

#include "ui/Storyboard.h"

namespace {
const bool kSceneRegistered = (AttendanceStartViewController::registerStoryboardScene(), true);
}  // namespace

void AttendanceStartViewController::registerStoryboardScene() {
    static const bool registered = [] {
        ui::Storyboard::registerViewController(*storyboardName(), *storyboardIdentifier(), [] {
            auto screen = std::make_shared<AttendanceStartViewController>();
            screen->postInit();
            return screen;
        });
        return true;
    }();
    (void)registered;
    (void)kSceneRegistered;
}

void AttendanceStartViewController::loadWithIuserCode(const std::string& iuserCode, const std::string& storeCode) {
    m_iuserCode = iuserCode;
    m_storeCode = storeCode;
}
