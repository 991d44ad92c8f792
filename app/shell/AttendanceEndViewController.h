// AttendanceEndViewController: closes one open attendance: shows its user, store and start, proposes a finish,
// lets the user change it for an attendance of an earlier day, and on its button saves the finish and tells the
// delegate. Scene "attendanceEndViewControllerID" of the storyboard "Users".
//
//     auto end = ZOVViewController::newFromStoryboard<AttendanceEndViewController>();
//     end->loadWithAttendance(attendance);
//     end->setDelegate(self);        // attendanceEndViewControllerDismissWithAttendance
//
// Ownership: the delegate is weak. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ZOVClasses/ZOVViewController.h"
#include "ns/Date.h"
#include "ns/Error.h"

class Attendance;
class AttendanceEndViewController;

class AttendanceEndViewControllerDelegate {
public:
    virtual ~AttendanceEndViewControllerDelegate() = default;
    // The finish of the attendance was saved.
    virtual void attendanceEndViewControllerDismissWithAttendance(AttendanceEndViewController& /*screen*/,
                                                                  const std::shared_ptr<Attendance>& /*attendance*/) {}
};

class AttendanceEndViewController : public ZOVViewController {
public:
    static std::optional<std::string> storyboardName() { return "Users"; }
    static std::optional<std::string> storyboardIdentifier() { return "attendanceEndViewControllerID"; }
    static void registerStoryboardScene();

    bool isInitialLogin() const { return m_isInitialLogin; }
    void setIsInitialLogin(bool initial) { m_isInitialLogin = initial; }
    void loadWithAttendance(const std::shared_ptr<Attendance>& attendance);
    std::shared_ptr<Attendance> endAttendance() const { return m_endAttendance; }
    const std::optional<ns::Date>& selectedFinishDate() const { return m_selectedFinishDate; }
    void setSelectedFinishDate(std::optional<ns::Date> date);
    std::shared_ptr<AttendanceEndViewControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<AttendanceEndViewControllerDelegate>& delegate) { m_delegate = delegate; }
    // Saves the finish (the done button's action); false with the error when the save failed.
    bool doneButtonTapped(ns::Error* error = nullptr);

private:
    bool m_isInitialLogin{false};
    std::shared_ptr<Attendance> m_endAttendance;
    std::optional<ns::Date> m_selectedFinishDate;
    std::weak_ptr<AttendanceEndViewControllerDelegate> m_delegate;
};
