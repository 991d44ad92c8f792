// AttendanceStartViewController: where a user who has just logged in starts an attendance shift on the device.
// It shows the user's photo and name, lets the user choose a working day or being offline (the two attendance
// shift categories) and, when the session has no store yet, the store; its start button writes one new attendance
// with its change-log row and hands it to the delegate. Scene "attendanceStartViewControllerID" of the storyboard
// "Users", registered in code with its view built in code.
//
//     auto start = ZOVViewController::newFromStoryboard<AttendanceStartViewController>();
//     start->setIsInitialLogin(true);
//     start->loadWithIuserCode("U1", "S1");
//     start->setDelegate(self);      // attendanceStartViewControllerDismissWithAttendance
//
// States: choosing (the start button enabled once user and store are known) and started (after a successful
// insert: store field, category buttons and start button disabled). A failed insert shows the save error and
// returns to choosing; the delegate hears nothing of it. Starting again while the screen holds an open attendance
// of the same user hands that attendance back with check true instead of inserting another.
//
// The frame (background, card, user view, start button) and its look are AttendanceScreenFrame's.
//
// Ownership: the delegate and the outlets are weak; the categories and the user view are strong. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ModelDataPicker/ModelDataPickerViewControllerDelegate.h"
#include "ZOVClasses/ZOVViewController.h"
#include "shell/AttendanceScreenFrame.h"
#include "ui/TextField.h"

class Attendance;
class AttendanceShiftCategory;
class AttendanceStartViewController;
class ZOVButton;
class ZOVTextField;
class ZOVView;

class AttendanceStartViewControllerDelegate {
public:
    virtual ~AttendanceStartViewControllerDelegate() = default;
    // The screen hands back an attendance: check YES when it had started it already, NO when it has just inserted
    // a new one.
    virtual void attendanceStartViewControllerDismissWithAttendance(AttendanceStartViewController& /*screen*/,
                                                                    const std::shared_ptr<Attendance>& /*attendance*/,
                                                                    bool /*check*/) {}
};

class AttendanceStartViewController : public ZOVViewController,
                                      public AttendanceScreenFrame,
                                      public ModelDataPickerViewControllerDelegate,
                                      public ui::TextFieldDelegate {
public:
    static std::optional<std::string> storyboardName() { return "Users"; }
    static std::optional<std::string> storyboardIdentifier() { return "attendanceStartViewControllerID"; }
    // Registers the scene and its view's nib (done once when the library loads).
    static void registerStoryboardScene();

    // The store picker on a tablet: its size in the popover.
    static constexpr double kStorePopoverWidth = 580;
    static constexpr double kStorePopoverHeight = 300;
    // The store picker on a phone: its cell and row height.
    static constexpr const char* kPhoneStoreCellIdentifier = "StoreMBTableViewCell";
    static constexpr double kPhoneStoreRowHeight = 65;

    // ---- Configuration (by the presenter; also setIsInitialLogin) ----
    // setIuserCode, then setStoreCode.
    void loadWithIuserCode(const std::string& iuserCode, const std::string& storeCode);
    const std::string& iuserCode() const { return m_iuserCode; }
    // Stores the code; once the view is loaded also disables the start button, selects the working category and
    // shows the user in the user view.
    void setIuserCode(const std::string& iuserCode);
    const std::string& storeCode() const { return m_storeCode; }
    // Stores the code; once the view is loaded also shows the store's name in the store field and enables the start
    // button exactly when the code is not empty.
    void setStoreCode(const std::string& storeCode);
    std::shared_ptr<AttendanceStartViewControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<AttendanceStartViewControllerDelegate>& delegate) { m_delegate = delegate; }

    // ---- State ----
    // The codeid of the chosen category (the working one unless offline was chosen).
    std::int64_t attendanceCategory() const { return m_attendanceCategory; }
    // The attendance this screen has started; null before.
    std::shared_ptr<Attendance> startAttendance() const { return m_startAttendance; }
    // Category 0 and 6 (stored or built in), made on first use.
    const std::shared_ptr<AttendanceShiftCategory>& workingAttendanceShiftCategory();
    const std::shared_ptr<AttendanceShiftCategory>& offlineAttendanceShiftCategory();

    // ---- Outlets (null before the view loads; the frame's are AttendanceScreenFrame's) ----
    std::shared_ptr<ZOVTextField> storeTextField() const { return m_storeTextField.lock(); }
    std::shared_ptr<ZOVButton> workingDayButton() const { return m_workingDayButton.lock(); }
    std::shared_ptr<ZOVButton> offlineButton() const { return m_offlineButton.lock(); }
    std::shared_ptr<ZOVView> workingStatusView() const { return m_workingStatusView.lock(); }

    // ---- Actions ----
    // Selects that category's button, deselects the other one and takes the category's codeid.
    void didWorkingButtonTapped(const std::shared_ptr<ns::Object>& sender);
    void didOfflineButtonTapped(const std::shared_ptr<ns::Object>& sender);
    // Starts the attendance (see above).
    void didDoneButtonTapped(const std::shared_ptr<ns::Object>& sender) override;
    // NO for a field that takes no touches; the store field opens the store picker and answers NO; others YES.
    bool textFieldShouldBeginEditing(ui::TextField& field) override;
    // The user's stores valid today: a list from the bottom on a phone, a popover from the store field on a
    // tablet. An empty store code is first set to the session's current store; a known store is preselected.
    void presentStoreSelectionPopover();
    // A picked Store becomes the store code; any other item is ignored.
    void didModelDataPickerDoneButtonTappedWithSelectedItem(ModelDataPickerViewController& list,
                                                            const ns::Value& item) override;

    // ---- Life cycle ----
    // The working category becomes the chosen one.
    void postInit() override;
    void applyLanguage() override;
    void applySkin() override;

protected:
    void viewDidLoad() override;

private:
    friend struct AttendanceStartViewControllerNib;

    void selectCategory(bool working);
    void showStoreCode();
    void applyCategoryButtonSkin(const std::shared_ptr<ZOVButton>& button,
                                 const std::shared_ptr<AttendanceShiftCategory>& category);

    std::string m_iuserCode;
    std::string m_storeCode;
    std::int64_t m_attendanceCategory{0};
    std::shared_ptr<Attendance> m_startAttendance;
    std::weak_ptr<AttendanceStartViewControllerDelegate> m_delegate;
    std::shared_ptr<AttendanceShiftCategory> m_workingCategory;
    std::shared_ptr<AttendanceShiftCategory> m_offlineCategory;

    std::weak_ptr<ZOVTextField> m_storeTextField;
    std::weak_ptr<ZOVButton> m_workingDayButton;
    std::weak_ptr<ZOVButton> m_offlineButton;
    std::weak_ptr<ZOVView> m_workingStatusView;
};
