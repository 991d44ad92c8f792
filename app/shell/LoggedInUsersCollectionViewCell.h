// LoggedInUsersCollectionViewCell: one card of the logged-in users screen. It shows an open attendance (the user's
// photo and name, the start of the shift, the store of an attendance of an earlier day, and a button that closes
// the attendance) or, on a tablet, the add card (an attendance without attid) that stands for logging in a further
// user. Taps are reported to a list of delegates (the screen and the user bar button), each held weakly.
//
//     auto card = collection->dequeueReusableCell(identifier, indexPath);   // nib registered by the screen
//     card->setIsCurrentUser(attendance == GlobalsDelegateObject::currentAttendance());
//     card->loadWithAttendance(attendance, screen);      // the screen becomes a delegate too
//     card->addDelegate(userButton);
//
// When the session store wants the user's password (req_pass_iuser 1), the card asks for the card user's password
// (the PIN screen in password mode) before selecting another user's card, and before closing unless the attendance
// is of today and the only active one; the current user's own card is never asked for a selection. The action
// waiting for the password is replayed once the password is verified. A long press on the photo opens the
// profile-photo choices, whatever the store asks.
//
// Nibs: "LoggedInUsersMBCollectionViewCell" (phone) and "LoggedInUsersCollectionViewCell" (tablet), registered in
// code when the library loads. Ownership: the attendance, the user, the photo object and the delegate list are
// strong; the list holds its delegates weakly, the parent screen and the outlets are weak. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "ZOVClasses/ZOVCollectionViewCell.h"
#include "shell/PinSecurityViewController.h"
#include "shell/UserProfilePhotoObject.h"

class Attendance;
class Iuser;
class LoggedInUsersCollectionViewCell;
class MultiDelegateMethods;
class ZOVButton;
class ZOVImageView;
class ZOVLabel;
class ZOVView;
class ZOVViewController;
namespace ui {
class GestureRecognizer;
class LayoutConstraint;
class TapGestureRecognizer;
class LongPressGestureRecognizer;
}  // namespace ui

// What the card tells its delegates; every operation is optional.
class LoggedInUsersCollectionViewCellDelegate {
public:
    virtual ~LoggedInUsersCollectionViewCellDelegate() = default;
    // The card (or its photo) was tapped and the password check let it through.
    virtual void loggedInUsersCollectionViewCellDidSelectAttendance(LoggedInUsersCollectionViewCell& /*card*/,
                                                                    const std::shared_ptr<Attendance>& /*att*/) {}
    // The close button was tapped and the password check let it through.
    virtual void loggedInUsersCollectionViewCellDidCloseShiftButtonTappedForAttendance(
        LoggedInUsersCollectionViewCell& /*card*/, const std::shared_ptr<Attendance>& /*att*/) {}
    // The user's photo changed (null image: deleted).
    virtual void loggedInUsersCollectionViewCellShouldRefreshAttendanceWithUserImage(
        LoggedInUsersCollectionViewCell& /*card*/, const std::shared_ptr<Attendance>& /*att*/,
        const ui::ImagePtr& /*image*/) {}
    // The photo object needs this controller shown (choice sheet, picker, cropper).
    virtual void loggedInUsersCollectionViewCellPresentViewControllerFromSuperview(
        const std::shared_ptr<ui::ViewController>& /*vc*/) {}
    // The photo object is done with what it had shown.
    virtual void loggedInUsersCollectionViewCellDismissViewControllerFromSuperview() {}
};

class LoggedInUsersCollectionViewCell : public ZOVCollectionViewCell,
                                        public PinSecurityVCDelegate,
                                        public UserProfilePhotoObjectDelegate {
public:
    static constexpr const char* kPhoneNibName = "LoggedInUsersMBCollectionViewCell";
    static constexpr const char* kTabletNibName = "LoggedInUsersCollectionViewCell";
    static std::string xibName() { return kTabletNibName; }
    // Registers both nibs (done once when the library loads).
    static void registerNibs();

    // ---- Loading ----
    // Fills the card for the attendance (null attid: the add card) shown by the screen, which becomes a delegate.
    void loadWithAttendance(const std::shared_ptr<Attendance>& attendance,
                            const std::shared_ptr<ZOVViewController>& screen);
    // Adds a delegate (an object implementing LoggedInUsersCollectionViewCellDelegate); null is ignored.
    void addDelegate(const std::shared_ptr<ns::Object>& delegate);
    const std::shared_ptr<MultiDelegateMethods>& delegateMethods();

    // ---- Properties ----
    const std::shared_ptr<Attendance>& attendance() const { return m_attendance; }
    const std::shared_ptr<Iuser>& iuser() const { return m_iuser; }
    std::shared_ptr<ZOVViewController> parentViewController() const { return m_parentViewController.lock(); }
    bool isCurrentUser() const { return m_isCurrentUser; }
    void setIsCurrentUser(bool current) { m_isCurrentUser = current; }
    bool shouldVerifyPassword() const { return m_shouldVerifyPassword; }
    bool hasVerifyPassword() const { return m_hasVerifyPassword; }
    const std::shared_ptr<ns::Object>& checkedAction() const { return m_checkedAction; }
    const std::shared_ptr<UserProfilePhotoObject>& userProfilePhotoObject();
    bool isAddCard() const;

    // ---- Outlets ----
    std::shared_ptr<ZOVView> userDetailView() const { return m_userDetailView.lock(); }
    std::shared_ptr<ZOVView> addView() const { return m_addView.lock(); }
    std::shared_ptr<ZOVView> mainView() const { return m_mainView.lock(); }
    std::shared_ptr<ZOVView> containerView() const { return m_containerView.lock(); }
    std::shared_ptr<ZOVButton> userPhotoButton() const { return m_userPhotoButton.lock(); }
    std::shared_ptr<ZOVButton> closeShiftButton() const { return m_closeShiftButton.lock(); }
    std::shared_ptr<ZOVLabel> userNameLabel() const { return m_userNameLabel.lock(); }
    std::shared_ptr<ZOVLabel> storeDescrLabel() const { return m_storeDescrLabel.lock(); }
    std::shared_ptr<ZOVLabel> startShiftLabel() const { return m_startShiftLabel.lock(); }
    std::shared_ptr<ZOVLabel> startShiftDataLabel() const { return m_startShiftDataLabel.lock(); }
    std::shared_ptr<ZOVImageView> addImageView() const { return m_addImageView.lock(); }
    const std::shared_ptr<ui::TapGestureRecognizer>& tapPress();

    // ---- Actions ----
    // Selection (the card's tap or the photo button): through the password check, then didSelectAttendance.
    void didUserPhotoButtonTapped(const std::shared_ptr<ns::Object>& sender);
    // The close button's action: through the password check, then didCloseShiftButtonTappedForAttendance.
    void didCloseShiftButtonTapped(const std::shared_ptr<ns::Object>& sender);
    // A long press on the photo (once it began): the photo choices.
    void didUserCellLongPress(ui::GestureRecognizer& recognizer);
    // The password check for an action whose sender is given: true lets it go on; false means the PIN screen was
    // presented for the card user's password and the action waits for it.
    bool shouldContinueWithAction(const std::shared_ptr<ns::Object>& sender);

    // ---- Callbacks ----
    void pinSecurityViewControllerDidVerifyPasswordForIuser(PinSecurityViewController& screen,
                                                            const std::shared_ptr<Iuser>& iuser) override;
    void applySelectedUserProfilePhotoToButton(const ui::ImagePtr& image) override;
    void presentSelectUserProfilePhotoViewController(const std::shared_ptr<ui::ViewController>& vc) override;
    bool dismissSelectUserProfilePhotoViewController() override;
    void shouldRefreshAttendanceWithUserProfilePhoto(const ui::ImagePtr& image) override;

    // ---- Look ----
    void awakeFromNib() override;
    void applySkin() override;
    void applyLanguage() override;
    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;
    void applyAttendanceSkin();

private:
    friend struct LoggedInUsersCollectionViewCellNib;
    std::shared_ptr<LoggedInUsersCollectionViewCell> cellSelf() {
        return std::static_pointer_cast<LoggedInUsersCollectionViewCell>(shared_from_this());
    }
    // The start text of the attendance: its day with short month and time, or its full date and time when it began
    // in an earlier calendar year.
    std::string startText() const;
    void askPassword(const std::shared_ptr<ns::Object>& sender);
    void notifySelect();
    void notifyClose();

    std::shared_ptr<Attendance> m_attendance;
    std::shared_ptr<Iuser> m_iuser;
    std::weak_ptr<ZOVViewController> m_parentViewController;
    bool m_isCurrentUser{false};
    bool m_shouldVerifyPassword{false};
    bool m_hasVerifyPassword{true};
    std::shared_ptr<ns::Object> m_checkedAction;
    std::shared_ptr<MultiDelegateMethods> m_delegateMethods;
    std::shared_ptr<UserProfilePhotoObject> m_userProfilePhotoObject;
    std::shared_ptr<ui::TapGestureRecognizer> m_tapPress;
    std::shared_ptr<ui::LongPressGestureRecognizer> m_longPress;
    bool m_didApplyMainSkin{false};
    bool m_didApplyAddSkin{false};
    bool m_isPhone{false};

    std::weak_ptr<ZOVView> m_userDetailView;
    std::weak_ptr<ZOVView> m_addView;
    std::weak_ptr<ZOVView> m_mainView;
    std::weak_ptr<ZOVView> m_containerView;
    std::weak_ptr<ZOVButton> m_userPhotoButton;
    std::weak_ptr<ZOVButton> m_closeShiftButton;
    std::weak_ptr<ZOVLabel> m_userNameLabel;
    std::weak_ptr<ZOVLabel> m_storeDescrLabel;
    std::weak_ptr<ZOVLabel> m_startShiftLabel;
    std::weak_ptr<ZOVLabel> m_startShiftDataLabel;
    std::weak_ptr<ZOVImageView> m_addImageView;
    std::shared_ptr<ui::LayoutConstraint> m_startShiftLabelBottomConstraint;
};
