// MenuUserBarButtonItemView: the view at the right of the main screen's navigation bar. It shows who is working and
// offers the logged-in users (the user's name with a drop-down arrow), the user page with the user's agenda and the
// user notifications; the agenda and notifications entries carry number badges (the store's unfinished sales and
// orders, the unread notifications). Two layouts, two nibs built in code:
//   - tablet, "MenuUserBarButtonItemView": the name with the arrow, a separator, an agenda and a notifications
//     button;
//   - phone, "MenuUserBarButtonItemMBView": the user area and two shortcut buttons whose menu entries come from the
//     application setting of menu-bar shortcuts (AppSettings::menuBarShortcuts).
// Taps go to the delegate (the main screen). The view is also the user-cell delegate of the logged-in users screen,
// so that a new profile photo shows in the bar at once.
//
//     auto bar = ZOVView::newFromXibName<MenuUserBarButtonItemView>(MenuUserBarButtonItemView::xibName());
//     bar->setDelegate(mainScreen);
//     mainContainer->zovNavigationItem()->addRightCustomView(bar, ns::Value());
//
// Inside a navigation bar the view widens itself (setFrame) from just beside the bar's title to the right edge it was
// given, as tall as the bar.
// Ownership: the view outlets and the delegate are weak; the name's leading constraint and the shortcut entries are
// kept. Observers are removed when the
// view goes. Threads: main thread only (the synchroniser posts its reports on the main queue).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ZOVClasses/ZOVView.h"
#include "ns/NotificationCenter.h"
#include "shell/LoggedInUsersCollectionViewCell.h"
#include "ui/GestureRecognizer.h"

class Attendance;
class MenuItem;
class MenuUserBarButtonItemView;
class ZOVButton;
class ZOVImageView;
class ZOVLabel;
namespace ui {
class LayoutConstraint;
class LongPressGestureRecognizer;
}  // namespace ui

// What the user bar tells its delegate; every operation is optional.
class MenuUserBarButtonItemViewDelegate {
public:
    virtual ~MenuUserBarButtonItemViewDelegate() = default;
    // Before any tap is acted on; false cancels the tap.
    virtual bool menuUserBarButtonItemViewShouldContinueWithButtonTap(MenuUserBarButtonItemView& /*bar*/,
                                                                      const std::shared_ptr<ns::Object>& /*sender*/) {
        return true;
    }
    // The user area or the arrow was tapped; the view is userView.
    virtual void menuUserBarButtonItemViewDidUsersButtonTapped(MenuUserBarButtonItemView& /*bar*/,
                                                               const std::shared_ptr<ui::View>& /*userView*/) {}
    virtual void menuUserBarButtonItemViewDidUserAgendaButtonTapped(MenuUserBarButtonItemView& /*bar*/,
                                                                    const std::shared_ptr<ui::View>& /*button*/) {}
    virtual void menuUserBarButtonItemViewDidNotificationsButtonTapped(MenuUserBarButtonItemView& /*bar*/,
                                                                       const std::shared_ptr<ui::View>& /*button*/) {}
    // A phone shortcut button was tapped, with its menu entry.
    virtual void menuUserBarButtonItemViewDidButtonTappedWithMenuItem(MenuUserBarButtonItemView& /*bar*/,
                                                                      const std::shared_ptr<ui::View>& /*button*/,
                                                                      const std::shared_ptr<MenuItem>& /*item*/) {}
    // The shown user changed (the view may have changed size); the view is userView.
    virtual void menuUserBarButtonItemViewDidUsersButtonRefreshed(MenuUserBarButtonItemView& /*bar*/,
                                                                  const std::shared_ptr<ui::View>& /*userView*/) {}
};

class MenuUserBarButtonItemView : public ZOVView,
                                  public LoggedInUsersCollectionViewCellDelegate,
                                  public ui::GestureRecognizerDelegate {
public:
    static constexpr const char* kTabletNibName = "MenuUserBarButtonItemView";
    static constexpr const char* kPhoneNibName = "MenuUserBarButtonItemMBView";
    // The shortcut entries that carry badges.
    static constexpr const char* kUserNotificationsMenuId = "userNotificationsID";
    static constexpr const char* kUserProgressMenuId = "userProgressID";
    // The synchroniser's module whose changes refresh the unread badge.
    static constexpr const char* kNotificationsModule = "log_notif";
    // The natural widths of the two nibs (the bar widens the view from there).
    static constexpr double kTabletWidth = 300;
    static constexpr double kPhoneWidth = 100;
    // Placement beside the bar's title: the gap after the title, and the least distance from the bar's centre.
    static constexpr double kTitleGap = 12;
    static constexpr double kMinDistanceFromCentre = 50;
    // The name's leading distance without the photo.
    static constexpr double kNameLeadingWithoutPhoto = 4;

    // The nib of the device: the phone's or the tablet's.
    static std::string xibName();
    // Registers both nibs (done once when the library loads).
    static void registerNibs();

    // ---- State ----
    std::shared_ptr<MenuUserBarButtonItemViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<MenuUserBarButtonItemViewDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::string& iuserCode() const { return m_iuserCode; }
    // Shows the user: the description as the name and, unless the photo is off, the profile photo.
    void setIuserCode(const std::string& code);
    const std::string& storeCode() const { return m_storeCode; }
    // Takes the attendance's user and store (the attendance itself is not kept); null shows nobody.
    void setCurrentAttendance(const std::shared_ptr<Attendance>& attendance);
    bool disableUserPhoto() const { return m_disableUserPhoto; }
    // Switching the photo off removes the photo view and puts the name 4 points from the user area's edge.
    void setDisableUserPhoto(bool disable);
    bool isUserNotificationsEnabled() const { return m_isUserNotificationsEnabled; }
    // Badges kept up to date (on) or not (off).
    void setIsUserNotificationsEnabled(bool enabled);
    // Listens (or stops listening) for UpdateUserNotificationsNotif; on also asks for the "log_notif" reports.
    void enableUpdateUserNotificationsNotif(bool enable);
    // The phone's shortcut entries, in the setting's order.
    const std::vector<std::shared_ptr<MenuItem>>& menuItemsArray() const { return m_menuItems; }

    // ---- Operations ----
    // Phone: fills the shortcut buttons from the setting.
    void updateView();
    // The current user changed: phone shortcut entries drop their screens; a tablet shows the new current
    // attendance. Then the delegate hears didUsersButtonRefreshed.
    void updateCurrentAttendance();
    void updateBadgeForUnreadNotification();
    void updateBadgeForSalesNotification();
    // The action of the buttons and of the press recogniser over the user area.
    void didMenuUserBarButtonItemTapped(const std::shared_ptr<ns::Object>& sender);

    // ---- Outlets (null when absent from the device's nib, or removed) ----
    std::shared_ptr<ZOVView> userView() const { return m_userView.lock(); }
    std::shared_ptr<ZOVImageView> userPhotoImageView() const { return m_userPhotoImageView.lock(); }
    std::shared_ptr<ZOVLabel> userNameLabel() const { return m_userNameLabel.lock(); }
    std::shared_ptr<ZOVButton> usersButton() const { return m_usersButton.lock(); }
    // On phones: the shortcut button showing the user-progress (agenda) or notifications entry, or null.
    std::shared_ptr<ZOVButton> userAgendaButton() const { return m_userAgendaButton.lock(); }
    std::shared_ptr<ZOVButton> notificationsButton() const { return m_notificationsButton.lock(); }
    std::shared_ptr<ZOVImageView> separatorImageView() const { return m_separatorImageView.lock(); }
    const std::shared_ptr<ui::LayoutConstraint>& userNameLabelLeadingConstraint() const {
        return m_userNameLabelLeadingConstraint;
    }
    std::shared_ptr<ZOVView> notificationView() const { return m_notificationView.lock(); }
    std::shared_ptr<ZOVButton> leftMenuUserActionButton() const { return m_leftMenuUserActionButton.lock(); }
    std::shared_ptr<ZOVButton> rightMenuUserActionButton() const { return m_rightMenuUserActionButton.lock(); }
    const std::shared_ptr<ui::LongPressGestureRecognizer>& pressRecognizer() const { return m_pressRecognizer; }
    bool isPhoneLayout() const { return m_isPhone; }

    // ---- Hooks ----
    void postNewFromXib() override;
    void applySkin() override;
    // Inside a navigation bar: the left edge beside the bar's title (see the file comment), the right edge as asked,
    // the bar's height.
    void setFrame(const ui::Rect& frame) override;
    // The press over the user area begins only at or right of the photo's left edge (the name's without photo).
    bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;
    void notificationCenter(const ns::Notification& notification);
    void synchroNotificationCenter(const ns::Notification& notification);
    // A new photo for the shown user replaces the photo in the bar (when the photo is shown).
    void loggedInUsersCollectionViewCellShouldRefreshAttendanceWithUserImage(LoggedInUsersCollectionViewCell& card,
                                                                             const std::shared_ptr<Attendance>& att,
                                                                             const ui::ImagePtr& image) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

    MenuUserBarButtonItemView();
    ~MenuUserBarButtonItemView() override;

private:
    friend struct MenuUserBarButtonItemViewNib;
    std::shared_ptr<MenuUserBarButtonItemView> selfPtr() {
        return std::static_pointer_cast<MenuUserBarButtonItemView>(shared_from_this());
    }
    void observe(const std::string& name);
    void stopObserving(const std::string& name);
    void actOnTap(const std::shared_ptr<ns::Object>& sender);
    void colourUserArea(const char* colorName);

    std::weak_ptr<MenuUserBarButtonItemViewDelegate> m_delegate;
    std::string m_iuserCode;
    std::string m_storeCode;
    bool m_disableUserPhoto{false};
    bool m_isUserNotificationsEnabled{false};
    bool m_isPhone{false};
    // The phone's shortcut buttons' widths (left, right): 0 while a button has no entry.
    std::vector<std::shared_ptr<ui::LayoutConstraint>> m_shortcutWidthConstraints;
    std::vector<std::shared_ptr<MenuItem>> m_menuItems;
    std::shared_ptr<ui::LongPressGestureRecognizer> m_pressRecognizer;
    // Registrations by notification name, removed with the view.
    std::vector<std::pair<std::string, ns::ObserverToken>> m_observers;
    ns::ObserverToken m_syncToken;

    std::weak_ptr<ZOVView> m_userView;
    std::weak_ptr<ZOVImageView> m_userPhotoImageView;
    std::weak_ptr<ZOVLabel> m_userNameLabel;
    std::weak_ptr<ZOVButton> m_usersButton;
    std::weak_ptr<ZOVButton> m_userAgendaButton;
    std::weak_ptr<ZOVButton> m_notificationsButton;
    std::weak_ptr<ZOVImageView> m_separatorImageView;
    std::shared_ptr<ui::LayoutConstraint> m_userNameLabelLeadingConstraint;
    std::weak_ptr<ZOVView> m_notificationView;
    std::weak_ptr<ZOVButton> m_leftMenuUserActionButton;
    std::weak_ptr<ZOVButton> m_rightMenuUserActionButton;
};
