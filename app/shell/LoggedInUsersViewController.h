// LoggedInUsersViewController: the screen of the users logged in on the device. It shows the session's open
// attendances as cards (LoggedInUsersCollectionViewCell): the active ones first (on a tablet followed by an add card),
// then those of an earlier day. Here the staff switch the current user, add a further user through the login
// screen and close a user's attendance. Every switch and close first passes the check that the user's store asks
// (the PIN, or the password when the user has no PIN policy, for req_pass_iuser 2). When the last attendance of
// today is closed, the screen waits for the closing to be sent (at most 60 seconds on the foundation clock) and
// then ends the application.
//
// Scene "LoggedInUsersViewControllerStoryboardID" of the storyboard "Users", registered in code; the main screen
// presents it in a top container:
//
//     auto users = ZOVViewController::newFromStoryboard<LoggedInUsersViewController>();
//     users->setUserCellDelegate(userButton);        // also told of the cards' taps and new photos
//     users->setDidOpenedFromUser(true);
//     auto container = TopContainerViewController::newWithVC(users, 0, nullptr, false, insets);
//     container->presentFromViewController(mainScreen, false);
//
// The session (the attendances and the current one) belongs to GlobalsDelegateObject; the screen reads it and asks
// it for changes. States: browsing; waiting for sending (after the last attendance of today was closed, until the
// synchroniser reports its change-log row sent or 60 seconds passed); terminating (no current attendance left).
// Ownership: the sections, the add button and the attendance being closed are strong; the user-cell delegate, the
// timer and the outlets are weak. Threads: main thread only; a switch passes once through a global queue so that
// the progress indicator is drawn first.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SlideMenu/SlideMenuDelegate.h"
#include "ZOVClasses/AlertControllerMethods.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVViewController.h"
#include "shell/AttendanceEndViewController.h"
#include "shell/LoggedInUsersCollectionViewCell.h"
#include "shell/PinSecurityViewController.h"
#include "shell/UserLoginViewController.h"
#include "ui/CollectionView.h"
#include "ui/CollectionViewFlowLayout.h"

class Attendance;
class SlideMenuView;
class ZOVButton;
class ZOVCollectionView;
class ZOVImageView;
class ZOVLabel;
class ZOVView;
namespace ns {
class Timer;
}
namespace ui {
class LayoutConstraint;
}

class LoggedInUsersViewController : public ZOVViewController,
                                    public ui::CollectionViewDataSource,
                                    public ui::CollectionViewDelegate,
                                    public ui::CollectionViewDelegateFlowLayout,
                                    public AttendanceEndViewControllerDelegate,
                                    public UserLoginViewControllerDelegate,
                                    public LoggedInUsersCollectionViewCellDelegate,
                                    public TopContainerViewControllerDelegate,
                                    public AlertControllerMethodsDelegate,
                                    public PinSecurityVCDelegate,
                                    public SlideMenuDelegate {
public:
    using AttendancePtr = std::shared_ptr<Attendance>;

    static std::optional<std::string> storyboardName() { return "Users"; }
    static std::optional<std::string> storyboardIdentifier() { return "LoggedInUsersViewControllerStoryboardID"; }
    // Registers the scene and its view's nib (done once when the library loads).
    static void registerStoryboardScene();

    // Names of the actions that wait for a PIN or password check.
    static constexpr const char* kActionApplyCurrentAttendance = "applyCurrentAttendance";
    static constexpr const char* kActionCloseAttendance = "closeAttendance";
    // The identifiers of the cards and the phone's section views.
    static constexpr const char* kCardIdentifier = "LoggedInUsersCollectionViewCellIdentifier";
    static constexpr const char* kAddCardIdentifier = "AddLogInUsersCollectionViewCellIdentifier";
    static constexpr const char* kHeaderIdentifier = "CollectionHeaderView";
    static constexpr const char* kFooterIdentifier = "CollectionFooterView";
    // The synchroniser's module whose reports end the wait, and how long the wait lasts at most.
    static constexpr const char* kAttendanceModule = "attendance";
    static constexpr double kAutoCloseSeconds = 60.0;
    static constexpr const char* kAddButtonAction = "AddButtonAction";

    // ---- Properties ----
    bool didOpenedFromUser() const { return m_didOpenedFromUser; }
    void setDidOpenedFromUser(bool fromUser) { m_didOpenedFromUser = fromUser; }
    bool shouldClose() const { return m_shouldClose; }
    // Also enables or disables the close item.
    void setShouldClose(bool shouldClose);
    std::shared_ptr<ns::Object> userCellDelegate() const { return m_userCellDelegate.lock(); }
    void setUserCellDelegate(const std::shared_ptr<ns::Object>& delegate) { m_userCellDelegate = delegate; }
    // The card sections, built from the session on first use (copies: changing them changes nothing else).
    const std::vector<std::vector<AttendancePtr>>& sectionsMutableArray();
    const std::shared_ptr<SlideMenuView>& editButtonView() const { return m_editButtonView; }
    std::shared_ptr<ns::Timer> autoCloseTimer() const { return m_autoCloseTimer.lock(); }
    // The attendance closed last of today whose sending is awaited; null outside the wait.
    const AttendancePtr& closingAttendance() const { return m_closingAttendance; }
    bool isWaitingForSending() const { return m_isWaitingForSending; }

    // ---- Outlets (null before the view loads, or once removed) ----
    std::shared_ptr<ZOVCollectionView> loggedInUsersCollectionView() const { return m_collectionView.lock(); }
    std::shared_ptr<ZOVImageView> shadowImageView() const { return m_shadowImageView.lock(); }
    std::shared_ptr<ZOVImageView> topShadowImageView() const { return m_topShadowImageView.lock(); }
    std::shared_ptr<ZOVImageView> backgroundImageView() const { return m_backgroundImageView.lock(); }
    std::shared_ptr<ZOVButton> addButton() const { return m_addButton.lock(); }
    std::shared_ptr<ZOVLabel> storeLabel() const { return m_storeLabel.lock(); }
    std::shared_ptr<ZOVView> topView() const { return m_topView.lock(); }
    std::shared_ptr<ui::LayoutConstraint> topViewHeightConstraint() const { return m_topViewHeight; }
    std::shared_ptr<ui::LayoutConstraint> loggedInUsersCollectionViewBottomLayoutGuideConstraint() const {
        return m_collectionBottom;
    }

    // ---- Operations ----
    // Forgets the sections and reloads the cards from the session.
    void loadUsers();
    // Makes the attendance current in the session (posts UpdateCurrentUserNotif).
    void applyGlobalAttendance(const AttendancePtr& attendance);
    // NO for null and for an attendance of an earlier day; otherwise whether no other active attendance is left.
    bool isLastTodayConnectedAttendance(const AttendancePtr& attendance) const;
    // The PIN or password check of the store: true lets the action go on now; false means the PIN screen was
    // presented and the action goes on from its success callback (or never).
    bool shouldContinueWithActionForAttendance(const std::string& action, const AttendancePtr& attendance);
    // Runs an action after the check; an unknown name does nothing.
    void continueWithActionForAttendance(const std::string& action, const AttendancePtr& attendance);
    // The switch: the indicator, one pass through a global queue, then the attendance made current and the
    // screen's container dismissed with it.
    void applyAndDismissWithAttendance(const AttendancePtr& attendance);
    // The close request of a card: the confirmation when due, then prepareToCloseShiftAttendance.
    void requestCloseShiftAttendance(const AttendancePtr& attendance);
    void prepareToCloseShiftAttendance(const AttendancePtr& attendance);
    // The end screen: shown for an attendance of an earlier day, driven without showing it for today's.
    void continueToCloseShiftAttendance(const AttendancePtr& attendance);
    // Removes the attendance (null: the current one) from the session; ends the application when no current
    // attendance is left.
    void closeShiftAttendance(const AttendancePtr& attendance);
    // Ends the wait for sending: the timer stops, then (from the main queue) the indicator goes, the module and the
    // observer are dropped and the attendance whose closing was awaited is removed. Nothing outside the wait.
    void endSynchroAttendance();
    void didAddUserButtonTapped(const std::shared_ptr<ns::Object>& sender);
    // A phone presents from the bottom in a top container; a tablet centred, 600 x 400, 80 points from the top.
    void presentMyViewController(const std::shared_ptr<ZOVViewController>& screen);

    // ---- Collection ----
    long numberOfSectionsInCollectionView(ui::CollectionView& collectionView) override;
    long numberOfItemsInSection(ui::CollectionView& collectionView, long section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                   ns::IndexPath indexPath) override;
    std::shared_ptr<ui::CollectionReusableView> viewForSupplementaryElementOfKind(ui::CollectionView& collectionView,
                                                                                  const std::string& kind,
                                                                                  ns::IndexPath indexPath) override;
    std::optional<ui::Size> sizeForItemAtIndexPath(ui::CollectionView& collectionView, ui::CollectionViewLayout& layout,
                                                   ns::IndexPath indexPath) override;
    std::optional<ui::EdgeInsets> insetForSectionAtIndex(ui::CollectionView& collectionView,
                                                         ui::CollectionViewLayout& layout, long section) override;
    std::optional<ui::Size> referenceSizeForHeaderInSection(ui::CollectionView& collectionView,
                                                            ui::CollectionViewLayout& layout, long section) override;
    std::optional<ui::Size> referenceSizeForFooterInSection(ui::CollectionView& collectionView,
                                                            ui::CollectionViewLayout& layout, long section) override;

    // ---- Callbacks ----
    void loggedInUsersCollectionViewCellDidSelectAttendance(LoggedInUsersCollectionViewCell& card,
                                                            const AttendancePtr& attendance) override;
    void loggedInUsersCollectionViewCellDidCloseShiftButtonTappedForAttendance(
        LoggedInUsersCollectionViewCell& card, const AttendancePtr& attendance) override;
    void loggedInUsersCollectionViewCellShouldRefreshAttendanceWithUserImage(LoggedInUsersCollectionViewCell& card,
                                                                             const AttendancePtr& attendance,
                                                                             const ui::ImagePtr& image) override;
    void loggedInUsersCollectionViewCellPresentViewControllerFromSuperview(
        const std::shared_ptr<ui::ViewController>& vc) override;
    void loggedInUsersCollectionViewCellDismissViewControllerFromSuperview() override;
    void pinSecurityViewControllerDidVerifyUserPinForAttendance(PinSecurityViewController& screen,
                                                                const AttendancePtr& attendance) override;
    void pinSecurityViewControllerDidVerifyPasswordForIuser(PinSecurityViewController& screen,
                                                            const std::shared_ptr<Iuser>& iuser) override;
    void attendanceEndViewControllerDismissWithAttendance(AttendanceEndViewController& screen,
                                                          const AttendancePtr& attendance) override;
    // The screen takes the login's ending over (answers false) and removes the login itself.
    std::optional<bool> userLoginViewControllerShouldDismissUserLoginViewControllerWithAttendance(
        UserLoginViewController& screen, const AttendancePtr& attendance) override;
    void userLoginViewControllerDismissUserLoginViewControllerWithAttendance(UserLoginViewController& screen,
                                                                             const AttendancePtr& attendance) override;
    void alertControllerMethodsWithTitleDidSelectAlertActionForAlertActionTypeWithInfoObjectAndAlertTag(
        const std::shared_ptr<ui::ViewController>& alert, const std::string& titleKey, const ui::AlertActionPtr& action,
        std::int64_t type, const std::shared_ptr<ns::Object>& info, std::uint64_t tag) override;
    void slideMenuViewDidSelectMenuObject(SlideMenuView& menu, const ModelDataPickerObject::Ptr& entry) override;
    void synchroNotificationCenter(const ns::Notification& notification) override;
    bool topContainerViewControllerShouldClose(TopContainerViewController& container) override;
    void topContainerViewControllerWillAppear(TopContainerViewController& container) override;

    // ---- Screen hooks ----
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void applySkin() override;
    void applyLanguage() override;

protected:
    void viewDidLoad() override;

private:
    friend struct LoggedInUsersViewControllerNib;
    std::shared_ptr<LoggedInUsersViewController> selfPtr() {
        return std::static_pointer_cast<LoggedInUsersViewController>(shared_from_this());
    }
    // The last attendance of today was closed: wait for it to be sent.
    void startWaitingForSending(const AttendancePtr& attendance);
    AttendancePtr attendanceAtIndexPath(ns::IndexPath indexPath);
    void registerCards();

    bool m_didOpenedFromUser{false};
    bool m_shouldClose{true};
    bool m_isPhone{false};
    bool m_isWaitingForSending{false};
    std::weak_ptr<ns::Object> m_userCellDelegate;
    std::optional<std::vector<std::vector<AttendancePtr>>> m_sections;
    std::shared_ptr<SlideMenuView> m_editButtonView;
    std::weak_ptr<ns::Timer> m_autoCloseTimer;
    AttendancePtr m_closingAttendance;
    std::shared_ptr<ui::CollectionViewFlowLayout> m_flowLayout;

    std::weak_ptr<ZOVCollectionView> m_collectionView;
    std::weak_ptr<ZOVImageView> m_shadowImageView;
    std::weak_ptr<ZOVImageView> m_topShadowImageView;
    std::weak_ptr<ZOVImageView> m_backgroundImageView;
    std::weak_ptr<ZOVButton> m_addButton;
    std::weak_ptr<ZOVLabel> m_storeLabel;
    std::weak_ptr<ZOVView> m_topView;
    std::shared_ptr<ui::LayoutConstraint> m_topViewHeight;
    std::shared_ptr<ui::LayoutConstraint> m_collectionBottom;
};
