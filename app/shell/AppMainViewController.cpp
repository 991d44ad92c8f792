/*
 * Brings up the logged-in users screen on notifications or taps, and presents the other screens of
 * the user bar. Each container made here goes through presentContainerViewController, which makes
 * this screen its delegate; the callbacks then record the last container, decide whether it may
 * close, and react to its dismissal. m_shouldOpenLoggedInUsersVC keeps a request until this screen
 * can show it, and opening clears it. An earlier container is dismissed first, and the new one is
 * presented from the completion of that dismissal.
 */
#include "shell/AppMainViewController.h"

#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "Menu/MenuContainerViewController.h"
#include "Menu/MenuPropertyList.h"
#include "Menu/MenuViewController.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "orm/NEBOrmModel.h"
#include "records/Attendance.h"
#include "records/Store.h"
#include "shell/GlobalsDelegateObject.h"
#include "shell/LoggedInUsersViewController.h"
#include "shell/ShellHelpers.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationController.h"

namespace {

bool isCurrentAttendanceFromPastDay() {
    // Without a current attendance the answer is false, so a missing attendance alone does not
    // bring up the logged-in users screen.
    auto current = GlobalsDelegateObject::currentAttendance();
    return current && current->isFromPastDay();
}

// The logged-in users screen a container holds (directly or as the root of its navigation), or null.
std::shared_ptr<LoggedInUsersViewController> usersScreenIn(const TopContainerViewController& container) {
    ui::ViewControllerPtr contained = container.containerZOVViewController();
    if (auto users = std::dynamic_pointer_cast<LoggedInUsersViewController>(contained)) return users;
    // The root is checked rather than the top controller, so the users screen is still found when
    // another screen has been pushed over it.
    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(container.containerZOVNavigationController()))
        if (!nav->viewControllers().empty())
            return std::dynamic_pointer_cast<LoggedInUsersViewController>(nav->viewControllers().front());
    return nullptr;
}

// A new screen of the class registered under that name, or null when there is no such screen class.
std::shared_ptr<ZOVViewController> screenOfClassNamed(const char* name) {
    const ns::Class* cls = ns::Class::named(name);
    // A missing class and a class that makes some other kind of object both end as null, and the
    // tap handlers then do nothing.
    return cls ? std::dynamic_pointer_cast<ZOVViewController>(cls->create()) : nullptr;
}

}  // namespace

const ns::Class& AppMainViewController::staticClass() {
    // The static is built on the first call only, so the registration below and every later call
    // share one class object.
    static const ns::Class cls("AppMainViewController", &MenuMainViewController::staticClass(),
                               [] { return ZOVViewController::newFromXib<AppMainViewController>(); });
    return cls;
}

const ns::Class& AppMainViewController::objectClass() const { return staticClass(); }

namespace {
// Looked up by name by the start-up screen: registered when the library loads.
[[maybe_unused]] const ns::Class& kAppMainViewControllerRegistered = AppMainViewController::staticClass();
}  // namespace

AppMainViewController::AppMainViewController() = default;
AppMainViewController::~AppMainViewController() = default;

// ---- Life cycle ----

void AppMainViewController::viewDidLoad() {
    MenuMainViewController::viewDidLoad();
    // Registered before the early return below, so the screen still reacts to these notifications
    // when the bar's nib gives no view.
    for (const char* name : {ui::UIApplicationWillEnterForegroundNotification, UpdateCurrentUserNotif,
                             UpdateShiftStartDateNotif, USER_IDLE_TIME_NOTIF, kShouldOpenLoggedInUsersVC})
        registerNotification(name);
    auto bar = ZOVView::newFromXibName<MenuUserBarButtonItemView>(MenuUserBarButtonItemView::xibName());
    if (!bar) return;
    bar->setDelegate(std::static_pointer_cast<MenuUserBarButtonItemViewDelegate>(mainSelf()));
    auto navigation = mainContainerViewController()->zovNavigationItem();
    // getMenuUserBarButtonItemView finds the bar again at right index 0, as does the width step
    // below; another item placed at that index would hide the bar from both.
    navigation->addRightCustomView(bar, ns::Value());
    // The bar keeps the view's own width for its item: the view widens itself towards the title when it is placed,
    // and that widening must not take room from the next title.
    if (auto item = navigation->rightBarButtonAtIndex(0)) item->setWidth(bar->frame().width());
}

// The flag is handed to its own setter: false changes nothing, while true now opens the users
// screen if this screen counts as visible.
void AppMainViewController::viewWillAppear(bool animated) {
    MenuMainViewController::viewWillAppear(animated);
    // A request that came while the screen was not visible is carried out now.
    setShouldOpenLoggedInUsersVC(m_shouldOpenLoggedInUsersVC);
}

void AppMainViewController::notificationCenter(const ns::Notification& notification) {
    MenuMainViewController::notificationCenter(notification);
    const std::string& name = notification.name;
    // A pending request is enough, so further triggers are skipped until it has been carried out.
    // The handling of user and shift changes below runs regardless.
    if (!m_shouldOpenLoggedInUsersVC) {
        if (name == ui::UIApplicationWillEnterForegroundNotification) {
            // Either condition is enough on return to the foreground. The idle case below looks at
            // PIN security alone, so an attendance of an earlier day does not by itself lock an
            // idle screen.
            if (isCurrentAttendanceFromPastDay() || GlobalsDelegateObject::isPinSecurityActive())
                setShouldOpenLoggedInUsersVC(true);
        } else if (name == USER_IDLE_TIME_NOTIF) {
            if (GlobalsDelegateObject::isPinSecurityActive()) setShouldOpenLoggedInUsersVC(true);
        } else if (name == kShouldOpenLoggedInUsersVC) {
            setShouldOpenLoggedInUsersVC(true);
        }
    }
    const bool shiftDayChanged = name == UpdateShiftStartDateNotif;
    if (name != UpdateCurrentUserNotif && !shiftDayChanged) return;
    std::weak_ptr<AppMainViewController> weakSelf = mainSelf();
    // Both notifications take the user page away, but a mere change of user stops there; only a
    // new shift day goes on to reset the models, screens and menu.
    dismissUserPageViewControllerWithCompletion([weakSelf, shiftDayChanged] {
        auto self = weakSelf.lock();
        if (!self || !shiftDayChanged) return;
        // The cached models go first, so that the menu refresh at the end does not work from
        // models cached under the previous shift day.
        NEBOrmClass::uncacheAllModelsDictionary();
        self->mainContainerViewController()->dismissAllViewControllers();
        self->leftMenuViewController()->refreshMenu();
    });
}

// ---- The logged-in users screen ----

void AppMainViewController::setShouldOpenLoggedInUsersVC(bool shouldOpen) {
    // Stored before opening, because opening clears it again: after a request carried out at once
    // the flag reads false, and it stays true only while the screen is not yet visible.
    m_shouldOpenLoggedInUsersVC = shouldOpen;
    if (shouldOpen && (didAppearedOnce() || preparingViewControllerVisible()))
        openLoggedInUsersViewControllerFromUser(false);
}

std::shared_ptr<TopContainerViewController> AppMainViewController::lastContainerViewController() const {
    // Null as well when no container has finished presenting yet, or when the last one has been
    // destroyed.
    auto last = m_lastContainerViewController.lock();
    // A container that is no longer presented has gone, even while something still holds it.
    if (last && !last->presentingViewController()) return nullptr;
    return last;
}

void AppMainViewController::openLoggedInUsersViewControllerFromUser(bool fromUser) {
    // Cleared before any presenting, so that the next notification can raise a new request.
    m_shouldOpenLoggedInUsersVC = false;
    auto last = lastContainerViewController();
    if (!last) {
        presentLoggedInUsers(fromUser);
        return;
    }
    auto users = usersScreenIn(*last);
    // Only a locking form that is already up stays. If the user's own drop-down is open when the
    // idle notification comes, didOpenedFromUser is true, so the drop-down is dismissed and
    // replaced by the locking form.
    if (!fromUser && users && !users->didOpenedFromUser() && !isCurrentAttendanceFromPastDay()) return;
    std::weak_ptr<AppMainViewController> weakSelf = mainSelf();
    // The new screen waits for the completion because presentContainerViewController starts from
    // whatever is still presented; the old container must be out of that chain by then.
    last->dismissWithReturnedObject(nullptr, false, [weakSelf, fromUser] {
        if (auto self = weakSelf.lock()) self->presentLoggedInUsers(fromUser);
    });
}

void AppMainViewController::presentLoggedInUsers(bool fromUser) {
    auto store = Store::getCashedCurrentLoggedInStore();
    // No store, or a value that is not a number, counts as no demand for the PIN.
    const bool storeDemandsPin = store && store->req_pass_iuser().isNumber() &&
                                 store->req_pass_iuser().integerValue() == shellhelpers::kPinStoreUserCheck;
    // A tap alone does not make the screen closable: when the store demands the PIN this is false
    // even for the user's tap. The value picks the presentation below and later answers
    // topContainerViewControllerShouldClose.
    const bool openedFromUser = fromUser && !storeDemandsPin;
    auto users = ZOVViewController::newFromStoryboard<LoggedInUsersViewController>();
    // The flag was cleared before this point, so a request whose screen cannot be made is dropped
    // and not retried at the next appearance.
    if (!users) return;
    auto bar = getMenuUserBarButtonItemView();
    users->setUserCellDelegate(bar);
    users->setDidOpenedFromUser(openedFromUser);
    std::shared_ptr<TopContainerViewController> container;
    if (openedFromUser) {
        // Without a user bar there is no sender view to drop down from, and null is passed in its
        // place.
        container = TopContainerViewController::newWithVC(users, TopContainerViewController::kPresentationUnderSender,
                                                          bar ? bar->userView() : nullptr, false,
                                                          MenuPropertyList::getContainerInsets());
    } else {
        container = TopContainerViewController::newWithVC(users, TopContainerViewController::kPresentationCentered,
                                                          nullptr, false, kLockedUsersInsets);
    }
    // Animation follows the tap, not the lock: a tap in a store that demands the PIN shows the
    // locking form, but animated.
    presentContainerViewController(container, fromUser);
}

void AppMainViewController::presentContainerViewController(const std::shared_ptr<TopContainerViewController>& container,
                                                           bool animated) {
    if (!container) return;
    ui::ViewControllerPtr from = mainSelf();
    // Climbs the chain of presented screens. The first one that is not a ZOVViewController ends
    // the climb, even if a themed screen is presented above it.
    while (auto presented = std::dynamic_pointer_cast<ZOVViewController>(from->presentedViewController()))
        from = presented;
    // The delegate is added before presenting, so that the completion callback arrives here and
    // the container is recorded as the last one.
    container->addDelegate(mainSelf());
    container->setShouldHighlightSenderView(true);
    container->presentFromViewController(from, animated, false);
}

// ---- The user page ----

void AppMainViewController::dismissUserPageViewControllerWithCompletion(std::function<void()> completion) {
    // The local reference keeps the page alive through this call, even after the member is reset.
    auto page = m_userPageViewController;
    auto container = page ? page->topContainerViewController() : nullptr;
    // There are three cases: a page in a presented container, a page presented by itself, and a
    // page not shown or absent. Only the first hands the completion to a container's dismissal;
    // the other two run it before this method returns, so callers must cope with both timings.
    if (container && container->presentingViewController()) {
        std::weak_ptr<AppMainViewController> weakSelf = mainSelf();
        // The completion runs even if this screen has gone in the meantime, so a block that uses
        // the screen must check for itself, as the one in notificationCenter does.
        container->dismissWithReturnedObject(nullptr, false, [weakSelf, completion] {
            if (auto self = weakSelf.lock()) self->m_userPageViewController.reset();
            if (completion) completion();
        });
        return;
    }
    if (page && page->presentingViewController()) page->dismissViewControllerAnimated(false, nullptr);
    m_userPageViewController.reset();
    if (completion) completion();
}

std::shared_ptr<MenuUserBarButtonItemView> AppMainViewController::getMenuUserBarButtonItemView() {
    auto container = mainContainerViewController();
    if (!container) return nullptr;
    // Null when the navigation item has no right item, or when the first one holds some other
    // view; callers must check.
    auto item = container->zovNavigationItem()->rightBarButtonAtIndex(0);
    return item ? std::dynamic_pointer_cast<MenuUserBarButtonItemView>(item->customView()) : nullptr;
}

// ---- The user bar's taps ----

bool AppMainViewController::menuUserBarButtonItemViewShouldContinueWithButtonTap(MenuUserBarButtonItemView&,
                                                                                 const std::shared_ptr<ns::Object>&) {
    mainContainerViewController()->checkAndResignKeyboard();
    return true;
}

void AppMainViewController::menuUserBarButtonItemViewDidUsersButtonTapped(MenuUserBarButtonItemView&,
                                                                          const std::shared_ptr<ui::View>&) {
    openLoggedInUsersViewControllerFromUser(true);
}

void AppMainViewController::menuUserBarButtonItemViewDidUserAgendaButtonTapped(
    MenuUserBarButtonItemView&, const std::shared_ptr<ui::View>& button) {
    // A page still held is used again, including one given through setUserPageViewController;
    // otherwise a new one is made and kept.
    if (!m_userPageViewController) m_userPageViewController = screenOfClassNamed(kUserPageClassName);
    if (!m_userPageViewController) return;
    auto container = TopContainerViewController::newWithVC(m_userPageViewController,
                                                           TopContainerViewController::kPresentationUnderSender, button,
                                                           false, MenuPropertyList::getContainerInsets());
    presentContainerViewController(container, true);
}

void AppMainViewController::menuUserBarButtonItemViewDidNotificationsButtonTapped(
    MenuUserBarButtonItemView&, const std::shared_ptr<ui::View>& button) {
    // Unlike the user page, this screen is made anew for each tap and is not kept in a member.
    auto notifications = screenOfClassNamed(kUserNotificationsClassName);
    if (!notifications) return;
    auto container = TopContainerViewController::newWithVC(
        notifications, TopContainerViewController::kPresentationBelowStatusBar, button, true, ui::EdgeInsets{});
    container->setEnableCloseOnTap(true);
    container->addDelegate(mainSelf());
    presentContainerViewController(container, true);
}

void AppMainViewController::menuUserBarButtonItemViewDidUsersButtonRefreshed(MenuUserBarButtonItemView&,
                                                                             const std::shared_ptr<ui::View>&) {
    if (auto last = lastContainerViewController()) last->refreshSenderImageView();
}

// ---- Containers ----

void AppMainViewController::topContainerViewControllerPresentationDidCompleted(TopContainerViewController& container) {
    // Recorded only once the presentation has finished; until then lastContainerViewController
    // still answers with the earlier container, if that is still presented.
    m_lastContainerViewController = std::static_pointer_cast<TopContainerViewController>(container.shared_from_this());
}

bool AppMainViewController::topContainerViewControllerShouldClose(TopContainerViewController& container) {
    auto users = usersScreenIn(container);
    // Containers with other contents may close freely. For the users screen the answer is the flag
    // set in presentLoggedInUsers, so a form raised by idle time or by a store's PIN demand
    // refuses.
    return !users || users->didOpenedFromUser();
}

void AppMainViewController::topContainerViewControllerDidDismissedForViewControllerWithReturnedObject(
    TopContainerViewController&, const std::shared_ptr<ui::ViewController>& contained,
    const std::shared_ptr<ns::Object>&) {
    // The user page is made afresh after each dismissal.
    if (contained && contained == m_userPageViewController) m_userPageViewController.reset();
    // Only the closing of the logged-in users screen leads to the login check; the user page or
    // the notifications can close without it.
    if (!std::dynamic_pointer_cast<LoggedInUsersViewController>(contained)) return;
    const auto user = Globals::sharedSingletonInstance()->iuserCode();
    // A missing code and an empty one both mean that nobody is logged in. With a user present,
    // closing the screen simply returns to the main screen.
    if (!user || user->empty()) GlobalMethods::preparingAppTerminationWithDelay(true);
}
