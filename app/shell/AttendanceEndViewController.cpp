// Placeholder scene until the attendance end screen is built.
#include "shell/AttendanceEndViewController.h"

#include "ui/Storyboard.h"

namespace {
const bool kSceneRegistered = (AttendanceEndViewController::registerStoryboardScene(), true);
}  // namespace

void AttendanceEndViewController::registerStoryboardScene() {
    static const bool registered = [] {
        ui::Storyboard::registerViewController(*storyboardName(), *storyboardIdentifier(), [] {
            auto screen = std::make_shared<AttendanceEndViewController>();
            screen->postInit();
            return screen;
        });
        return true;
    }();
    (void)registered;
    (void)kSceneRegistered;
}

void AttendanceEndViewController::loadWithAttendance(const std::shared_ptr<Attendance>& attendance) {
    m_endAttendance = attendance;
}

void AttendanceEndViewController::setSelectedFinishDate(std::optional<ns::Date> date) {
    m_selectedFinishDate = std::move(date);
}

bool AttendanceEndViewController::doneButtonTapped(ns::Error*) { return false; }
