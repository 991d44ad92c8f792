// AttendanceEndViewController: closes one open attendance: shows its user, store and start, proposes a finish,
// lets the user change its time for an attendance of an earlier day, and on its button saves the finish and tells
// the delegate. Scene "attendanceEndViewControllerID" of the storyboard "Users", registered in code with its view
// built in code.
//
//     auto end = ZOVViewController::newFromStoryboard<AttendanceEndViewController>();
//     end->loadWithAttendance(attendance);
//     end->setDelegate(self);        // attendanceEndViewControllerDismissWithAttendance
//
// The proposed finish is Attendance::getFinishDateForAttendance: now for today's attendance; for an earlier day's,
// the user's last document there that day plus 60 seconds, else the start plus 60 seconds. Only an earlier day's
// finish can be changed, and only its time, to a time after the start.
//
// Saving writes finish and upddate with the change-log row. A failed save shows its error, restores the two fields
// (the record in memory never claims a finish the database does not hold) and tells the delegate nothing. The
// analytics event "End_Attendance" is recorded after every save, failed or not, with the start under "End".
// A screen that is never shown (the logged-in users screen closing today's attendance) is driven the same way:
// loadWithAttendance, then doneButtonTapped.
//
// The frame (background, card, user view, button) and its look are AttendanceScreenFrame's.
//
// Ownership: the delegate and the outlets are weak; the user view is strong. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "DataPicker/DatePickerView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/Date.h"
#include "ns/Error.h"
#include "shell/AttendanceScreenFrame.h"
#include "ui/TextField.h"

class Attendance;
class AttendanceEndViewController;
class DatePickerViewController;
class ZOVTextField;

class AttendanceEndViewControllerDelegate {
public:
    virtual ~AttendanceEndViewControllerDelegate() = default;
    // The finish of the attendance was saved.
    virtual void attendanceEndViewControllerDismissWithAttendance(AttendanceEndViewController& /*screen*/,
                                                                  const std::shared_ptr<Attendance>& /*attendance*/) {}
};

class AttendanceEndViewController : public ZOVViewController,
                                    public AttendanceScreenFrame,
                                    public ui::TextFieldDelegate,
                                    public DatePickerViewDelegate {
public:
    static std::optional<std::string> storyboardName() { return "Users"; }
    static std::optional<std::string> storyboardIdentifier() { return "attendanceEndViewControllerID"; }
    // Registers the scene and its view's nib (done once when the library loads).
    static void registerStoryboardScene();

    // The analytics event of a save.
    static constexpr const char* kEndAttendanceEvent = "End_Attendance";
    // The time picker: its type (time only, 24-hour clock) and its size in the popover.
    static constexpr std::uint64_t kFinishPickerType = DatePickerView::kTypeTime24;
    static constexpr double kFinishPickerSide = 150;

    // ---- Configuration (also setIsInitialLogin) ----
    // setEndAttendance; once the view is loaded it then fills the fields (start, finish, store, user) and enables
    // the end field exactly for an attendance of an earlier day.
    void loadWithAttendance(const std::shared_ptr<Attendance>& attendance);
    std::shared_ptr<Attendance> endAttendance() const { return m_endAttendance; }
    // Null clears the attendance and keeps the finish; the attendance already held (equal records) keeps the finish
    // chosen; another one takes the proposed finish.
    void setEndAttendance(const std::shared_ptr<Attendance>& attendance);
    const std::optional<ns::Date>& selectedFinishDate() const { return m_selectedFinishDate; }
    // Stores the date; once the view is loaded also shows its time in the end field and enables the button exactly
    // when there is a date.
    void setSelectedFinishDate(std::optional<ns::Date> date);
    std::shared_ptr<AttendanceEndViewControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<AttendanceEndViewControllerDelegate>& delegate) { m_delegate = delegate; }

    // ---- Outlets (null before the view loads; the frame's are AttendanceScreenFrame's) ----
    std::shared_ptr<ZOVTextField> startDateTextField() const { return m_startDateTextField.lock(); }
    std::shared_ptr<ZOVTextField> endDateTextField() const { return m_endDateTextField.lock(); }
    std::shared_ptr<ZOVTextField> storeTextField() const { return m_storeTextField.lock(); }

    // ---- Actions ----
    // Saves the finish (see above): true when saved; false without a finish or an attendance (error unset) or when
    // the save failed (the error set).
    bool doneButtonTapped(ns::Error* error = nullptr);
    void didDoneButtonTapped(const std::shared_ptr<ns::Object>& sender) override;
    // Always NO; the end field first opens the time picker.
    bool textFieldShouldBeginEditing(ui::TextField& field) override;
    // The time picker, as a popover from the end field's right image, arrow down; answers it.
    std::shared_ptr<DatePickerViewController> presentFinishTimePicker();
    // Only a date strictly after the attendance's start.
    std::optional<bool> datePickerViewShouldApplyValue(DatePickerView& view, const ns::Value& value,
                                                       const std::optional<std::string>& description) override;
    // The picked date becomes the finish.
    bool datePickerViewDidApplyValue(DatePickerView& view, const ns::Value& value,
                                     const std::optional<std::string>& description) override;

    void applyLanguage() override;
    void applySkin() override;

protected:
    void viewDidLoad() override;

private:
    friend struct AttendanceEndViewControllerNib;

    void showFinishDate();
    void recordEndEvent(const Attendance& attendance) const;

    std::shared_ptr<Attendance> m_endAttendance;
    std::optional<ns::Date> m_selectedFinishDate;
    std::weak_ptr<AttendanceEndViewControllerDelegate> m_delegate;

    std::weak_ptr<ZOVTextField> m_startDateTextField;
    std::weak_ptr<ZOVTextField> m_endDateTextField;
    std::weak_ptr<ZOVTextField> m_storeTextField;
};
