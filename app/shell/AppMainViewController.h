// AppMainViewController: the application's main screen, the window's root once a user is in. The frame itself
// (side menu read from the menu property list, main container, status bar) is its base class's; this class adds
// what is particular to the application:
//   - the user bar (MenuUserBarButtonItemView) at the right of the main container's navigation bar, with its
//     entries: the logged-in users, the user page with the user's agenda, the user notifications;
//   - the logged-in users screen brought up where the PIN or a new login is demanded: on return to the
//     foreground (PIN security on, or an attendance of an earlier day), when the user has been idle (PIN security
//     on), and when the start-up screen asks for it ("ShouldOpenLoggedInUsersVC"); a request that arrives before
//     the screen first shows is carried out when it shows;
//   - the reset of the screens when the current user or the shift day changes;
//   - the end of the program when the logged-in users screen closes with nobody logged in.
// The start-up screen creates it by its class name, from the base class's nib:
//
//     auto cls = ns::Class::named("AppMainViewController");
//     auto frame = std::dynamic_pointer_cast<AppMainViewController>(cls->create());   // made with newFromXib
//     window->setRootViewController(frame);
//
// Screens opened from here are shown in top containers presented over the top-most themed screen.
// Ownership: the user page is kept from its first use until it is taken away; the last container that finished
// presenting from here is held weakly. Threads: main thread only.
#pragma once

#include <functional>
#include <memory>

#include "Menu/MenuMainViewController.h"
#include "shell/MenuUserBarButtonItemView.h"

class TopContainerViewController;

class AppMainViewController : public MenuMainViewController, public MenuUserBarButtonItemViewDelegate {
public:
    // Posted by the start-up screen after it resumed an open attendance without a login.
    static constexpr const char* kShouldOpenLoggedInUsersVC = "ShouldOpenLoggedInUsersVC";
    // The class names of the screens opened from the user bar (looked up when needed; a missing class opens
    // nothing).
    static constexpr const char* kUserPageClassName = "UserPageViewController";
    static constexpr const char* kUserNotificationsClassName = "UserNotificationsViewController";
    // The insets of the logged-in users screen when it is opened without the user's request.
    static constexpr ui::EdgeInsets kLockedUsersInsets{22, 10, 10, 10};

    AppMainViewController();
    ~AppMainViewController() override;

    // ---- The logged-in users screen ----
    bool shouldOpenLoggedInUsersVC() const { return m_shouldOpenLoggedInUsersVC; }
    // Sets the flag; set while the screen has appeared once or is becoming visible, it opens the logged-in users
    // screen at once (not from the user).
    void setShouldOpenLoggedInUsersVC(bool shouldOpen);
    // Opens the logged-in users screen: from the user, as a drop-down from the user bar that the user may close
    // (unless the store demands the PIN, req_pass_iuser 2); otherwise as an inset form that closes only from
    // within. A locking form already up is left alone unless the attendance is of an earlier day.
    void openLoggedInUsersViewControllerFromUser(bool fromUser);
    // Presents the container over the top-most themed screen, with this screen as a delegate and the sender
    // highlighted.
    void presentContainerViewController(const std::shared_ptr<TopContainerViewController>& container, bool animated);
    // Takes the user page away (its container, or the page itself), drops it, then runs the block.
    void dismissUserPageViewControllerWithCompletion(std::function<void()> completion);
    // The user bar: the first right item of the main container's navigation item when it holds one; else null.
    std::shared_ptr<MenuUserBarButtonItemView> getMenuUserBarButtonItemView();
    const std::shared_ptr<ZOVViewController>& userPageViewController() const { return m_userPageViewController; }
    // The user page to show (null: made by its class name on the next use).
    void setUserPageViewController(std::shared_ptr<ZOVViewController> page) {
        m_userPageViewController = std::move(page);
    }
    std::shared_ptr<TopContainerViewController> lastContainerViewController() const;

    // ---- The user bar's taps ----
    // Closes a covering side menu and drops the keyboard; goes on.
    bool menuUserBarButtonItemViewShouldContinueWithButtonTap(MenuUserBarButtonItemView& bar,
                                                              const std::shared_ptr<ns::Object>& sender) override;
    void menuUserBarButtonItemViewDidUsersButtonTapped(MenuUserBarButtonItemView& bar,
                                                       const std::shared_ptr<ui::View>& userView) override;
    // The user page, dropped down from the button, without a navigation bar, with the menu's container insets.
    void menuUserBarButtonItemViewDidUserAgendaButtonTapped(MenuUserBarButtonItemView& bar,
                                                            const std::shared_ptr<ui::View>& button) override;
    // The user notifications, hanging from the top under the button, closed by a tap outside.
    void menuUserBarButtonItemViewDidNotificationsButtonTapped(MenuUserBarButtonItemView& bar,
                                                               const std::shared_ptr<ui::View>& button) override;
    // The bar changed size: the last container redraws its copy of the sender.
    void menuUserBarButtonItemViewDidUsersButtonRefreshed(MenuUserBarButtonItemView& bar,
                                                          const std::shared_ptr<ui::View>& userView) override;

    // ---- Containers ----
    void topContainerViewControllerPresentationDidCompleted(TopContainerViewController& container) override;
    // A container holding the logged-in users screen closes from outside only when the user opened it.
    bool topContainerViewControllerShouldClose(TopContainerViewController& container) override;
    // The user page's container closed: the page is dropped. The logged-in users screen closed with nobody
    // current: the program ends after its terminating indicator.
    void topContainerViewControllerDidDismissedForViewControllerWithReturnedObject(
        TopContainerViewController& container, const std::shared_ptr<ui::ViewController>& contained,
        const std::shared_ptr<ns::Object>& returned) override;

    // ---- Hooks ----
    void notificationCenter(const ns::Notification& notification) override;
    void viewWillAppear(bool animated) override;

    const ns::Class& objectClass() const override;
    // Registered under "AppMainViewController"; its factory makes a new screen with newFromXib.
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<AppMainViewController> mainSelf() {
        return std::static_pointer_cast<AppMainViewController>(shared_from_this());
    }
    // Steps 3 on of the opening, once any earlier container is gone.
    void presentLoggedInUsers(bool fromUser);

    bool m_shouldOpenLoggedInUsersVC{false};
    std::shared_ptr<ZOVViewController> m_userPageViewController;
    std::weak_ptr<TopContainerViewController> m_lastContainerViewController;
};
