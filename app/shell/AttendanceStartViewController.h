// AttendanceStartViewController: where a user who has just logged in starts an attendance shift on the device.
// Scene "attendanceStartViewControllerID" of the storyboard "Users".
//
//     auto start = ZOVViewController::newFromStoryboard<AttendanceStartViewController>();
//     start->setIsInitialLogin(true);
//     start->loadWithIuserCode("U1", "S1");
//     start->setDelegate(self);      // attendanceStartViewControllerDismissWithAttendance
//
// Ownership: the delegate is weak. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ZOVClasses/ZOVViewController.h"

class Attendance;
class AttendanceStartViewController;

class AttendanceStartViewControllerDelegate {
public:
    virtual ~AttendanceStartViewControllerDelegate() = default;
    // The screen hands back an attendance: check YES when it had started it already, NO when it has just inserted
    // a new one.
    virtual void attendanceStartViewControllerDismissWithAttendance(AttendanceStartViewController& /*screen*/,
                                                                    const std::shared_ptr<Attendance>& /*attendance*/,
                                                                    bool /*check*/) {}
};

class AttendanceStartViewController : public ZOVViewController {
public:
    static std::optional<std::string> storyboardName() { return "Users"; }
    static std::optional<std::string> storyboardIdentifier() { return "attendanceStartViewControllerID"; }
    static void registerStoryboardScene();

    bool isInitialLogin() const { return m_isInitialLogin; }
    void setIsInitialLogin(bool initial) { m_isInitialLogin = initial; }
    void loadWithIuserCode(const std::string& iuserCode, const std::string& storeCode);
    const std::string& iuserCode() const { return m_iuserCode; }
    const std::string& storeCode() const { return m_storeCode; }
    std::shared_ptr<Attendance> startAttendance() const { return m_startAttendance; }
    std::shared_ptr<AttendanceStartViewControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<AttendanceStartViewControllerDelegate>& delegate) { m_delegate = delegate; }

private:
    bool m_isInitialLogin{false};
    std::string m_iuserCode;
    std::string m_storeCode;
    std::shared_ptr<Attendance> m_startAttendance;
    std::weak_ptr<AttendanceStartViewControllerDelegate> m_delegate;
};
