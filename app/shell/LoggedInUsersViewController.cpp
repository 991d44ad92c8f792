/*
 * Shows the open attendances as a grid of cards and lets the user switch to one, close one or log
 * in a further user. A card tap passes an optional check on the PIN screen; the wanted action
 * travels with that screen and is replayed by its callback. Closing runs through an end screen,
 * and for the last active attendance of today it also waits until its log row is marked as
 * transferred or a timer fires. The cached sections must be dropped after a change to the global
 * attendances, and one flag decides whether this screen's own container may close.
 */
#include "shell/LoggedInUsersViewController.h"

#include <algorithm>

#include "Categories/NSStringAdditions.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "SetupClasses/ServersPlist.h"
#include "SlideMenu/SlideMenuView.h"
#include "Synchro/SynchroMethods.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Dispatch.h"
#include "ns/Timer.h"
#include "records/Attendance.h"
#include "records/IuserPinPolicy.h"
#include "records/Store.h"
#include "shell/GlobalsDelegateObject.h"
#include "shell/ShellHelpers.h"
#include "ui/CollectionReusableView.h"
#include "ui/CollectionViewLayoutAttributes.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/Nib.h"
#include "ui/Storyboard.h"

namespace {

// Shared by the nib registration and the storyboard factory below; if the two differed, the
// created screen would ask for a nib that nobody registered.
constexpr const char* kLoggedInUsersNibName = "LoggedInUsersViewController";

// The two values of a store's req_pass_iuser that this class tells apart. A store with 1 matches
// neither, so without a pin policy no PIN screen is opened from here for it.
constexpr std::int64_t kReqPassNone = 0;
constexpr std::int64_t kReqPassPin = 2;

constexpr double kItemSpacing = 5;
constexpr double kTabletLineSpacing = 20;
constexpr double kPhoneLineSpacing = 11;
constexpr double kPhoneTopViewHeight = 50;
constexpr double kTabletTopViewHeight = 64;
// Also taken off the tablet's top section inset, so a change here moves the first row of cards
// too.
constexpr double kShadowHeight = 6;
constexpr double kTabletCardWidth = 180;
constexpr double kTabletCardHeight = 295;
// Taken once from the full collection width, not once per side.
constexpr double kPhoneCardMargin = 11;
constexpr double kPhoneCardHeight = 110;
constexpr double kTabletSectionTop = 33;
constexpr double kTabletSectionSide = 10;
constexpr double kPhoneSectionTop = 11;
constexpr double kPhoneHeaderHeight = 50;
constexpr double kPhoneFooterHeight = 47;
constexpr double kHeaderLineWidth = 65;
constexpr double kHeaderLineGap = 10;
constexpr double kStoreLabelMargin = 12;
// The login presented on a tablet: its size and its distance from the top (the other insets are not set).
constexpr double kTabletLoginWidth = 600;
constexpr double kTabletLoginHeight = 400;
constexpr double kTabletLoginTop = 80;
constexpr double kInsetNotSet = -999;

constexpr std::int64_t kTenPointCornersLayerTheme = 32;

constexpr const char* kLoggedInUsersTitleKey = "loggedInUsersTitle";
constexpr const char* kInactiveHeaderKey = "labelInactiveUsers";
// Besides being the alert's title, this key identifies the alert when its answer comes back, so
// the question and the answer handler must use the same constant.
constexpr const char* kCloseTitleKey = "alertTitleCloseLastAttendance";
constexpr const char* kCloseMessageKey = "alertMessageCloseLastAttendance";
constexpr const char* kProgressSending = "progressSendingAttendance";

constexpr const char* kShadowImage = "topShadow";
constexpr const char* kPhoneBackgroundImage = "appLoginBackgroundBlurred";
constexpr const char* kPhoneStoreTextColor = "userChangeStoreCellTextColor";
constexpr const char* kPhoneBackground = "userChangeUserGreyBackground";
constexpr const char* kPhoneTopViewBackground = "userChangeStoreCellBackground";
constexpr const char* kNavigationBackground = "userInnerLoginNavigationBackground";
constexpr const char* kNavigationTitle = "userInnerLoginNavigationTitle";
constexpr const char* kTabletBackground = "userLoggedInInfoBackgroundColor";
constexpr const char* kTabletTopViewBackground = "pageMenuBackgroundColor";
constexpr const char* kHeaderLineColor = "lightBorderColor";

// A null store and a value that isn't a number both count as 0, so callers can compare the result
// without checking the store first.
std::int64_t reqPassOf(const std::shared_ptr<Store>& store) {
    if (!store || !store->req_pass_iuser().isNumber()) return kReqPassNone;
    return store->req_pass_iuser().integerValue();
}

// What travels through the PIN screen with a pending action: the action alone (the PIN is asked), or the action
// with its attendance (the password is asked).
class PendingAction : public ns::Object {
public:
    PendingAction(std::string action, std::shared_ptr<Attendance> attendance, bool withAttendance)
        : actionType(std::move(action)), attendance(std::move(attendance)), carriesAttendance(withAttendance) {}
    std::string actionType;
    std::shared_ptr<Attendance> attendance;
    // Tells the two PIN screen callbacks which replies are theirs: the one for a verified PIN
    // takes objects with false, the one for a verified password takes those with true. An
    // attendance pointer alone would not show which way the user was asked.
    bool carriesAttendance;
};

// The phone's section title: a centred caption between two short lines.
class LoggedInUsersHeaderView : public ui::CollectionReusableView {
public:
    std::shared_ptr<ZOVLabel> title;

protected:
    // Builds the caption and both lines once per header view. The text is left empty because the
    // screen sets it for each section when it dequeues the view.
    void initialize() override {
        ui::CollectionReusableView::initialize();
        title = ui::View::create<ZOVLabel>();
        title->setTranslatesAutoresizingMaskIntoConstraints(false);
        title->setTextAlignment(ui::TextAlignment::Center);
        // The title sits over the background picture: it carries the top view's colours to stay readable.
        UIViewTheme::applyThemeBackgroundColorName(title, kPhoneTopViewBackground);
        UIViewTheme::applyThemeTextColorName(title, kPhoneStoreTextColor);
        addSubview(title);
        std::vector<std::shared_ptr<ui::LayoutConstraint>> constraints{
            title->centerXAnchor().constraintEqualToAnchor(centerXAnchor()),
            title->centerYAnchor().constraintEqualToAnchor(centerYAnchor()),
        };
        // The same steps build both lines. The leading one ends 10 points before the caption and
        // the trailing one starts 10 points after it, each 65 wide, so they move outwards as the
        // caption grows.
        for (bool leading : {true, false}) {
            auto line = ui::View::create<ZOVView>();
            line->setTranslatesAutoresizingMaskIntoConstraints(false);
            addSubview(line);
            UIViewTheme::applyThemeBackgroundColorName(line, kHeaderLineColor);
            constraints.push_back(line->widthAnchor().constraintEqualToConstant(kHeaderLineWidth));
            constraints.push_back(line->heightAnchor().constraintEqualToConstant(1));
            constraints.push_back(line->centerYAnchor().constraintEqualToAnchor(title->centerYAnchor()));
            constraints.push_back(
                leading ? line->trailingAnchor().constraintEqualToAnchor(title->leadingAnchor(), -kHeaderLineGap)
                        : line->leadingAnchor().constraintEqualToAnchor(title->trailingAnchor(), kHeaderLineGap));
        }
        // Activated together at the end, when the caption and both lines are already subviews and
        // therefore share this view as an ancestor.
        ui::LayoutConstraint::activateConstraints(constraints);
    }
};

}  // namespace

// The scene's view: the background picture, the top view with the store's name and its shadow, the cards below,
// and the add button (which the skin takes away).
struct LoggedInUsersViewControllerNib {
    // Creates the whole view tree in code and hands the parts to the owner. With an owner of
    // another class the tree is still returned, but no outlets are set.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        auto root = ui::View::create<ZOVView>();
        const auto& safe = root->safeAreaLayoutGuide();
        auto background = ui::View::create<ZOVImageView>();
        auto top = ui::View::create<ZOVView>();
        auto store = ui::View::create<ZOVLabel>();
        auto topShadow = ui::View::create<ZOVImageView>();
        auto shadow = ui::View::create<ZOVImageView>();
        auto collection = ui::View::create<ZOVCollectionView>();
        auto add = ui::View::create<ZOVButton>();
        for (const ui::ViewPtr& view :
             std::vector<ui::ViewPtr>{background, top, store, topShadow, shadow, collection, add}) {
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
        }
        // The order of adding is the drawing order: the background lies at the back, the cards
        // come next, and the top view and both shadows lie over the cards that scroll beneath
        // them.
        root->addSubview(background);
        root->addSubview(collection);
        root->addSubview(top);
        top->addSubview(store);
        root->addSubview(topShadow);
        root->addSubview(shadow);
        root->addSubview(add);
        store->setTextAlignment(ui::TextAlignment::Center);
        store->setAdjustsFontSizeToFitWidth(true);
        store->setMinimumScaleFactor(0.6);

        // Kept as an outlet because viewDidLoad changes its constant from 64 to 50 on a phone.
        auto topHeight = top->heightAnchor().constraintEqualToConstant(kTabletTopViewHeight);
        auto bottom = collection->bottomAnchor().constraintEqualToAnchor(safe->bottomAnchor());
        // Without the safe-area edge (phones) the cards run to the bottom of the view.
        auto fullBottom = collection->bottomAnchor().constraintEqualToAnchor(root->bottomAnchor());
        // Both bottom constraints are active at first and the safe-area one wins through its
        // higher priority. Once viewDidLoad switches that one off on a phone, this one takes over
        // without any new constraint.
        fullBottom->setPriority(ui::kLayoutPriorityDefaultLow);
        ui::LayoutConstraint::activateConstraints({
            background->topAnchor().constraintEqualToAnchor(root->topAnchor()),
            background->bottomAnchor().constraintEqualToAnchor(root->bottomAnchor()),
            background->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
            background->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor()),
            top->topAnchor().constraintEqualToAnchor(safe->topAnchor()),
            top->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
            top->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor()),
            topHeight,
            store->leadingAnchor().constraintEqualToAnchor(top->leadingAnchor(), kStoreLabelMargin),
            store->trailingAnchor().constraintEqualToAnchor(top->trailingAnchor(), -kStoreLabelMargin),
            store->topAnchor().constraintEqualToAnchor(top->topAnchor()),
            store->bottomAnchor().constraintEqualToAnchor(top->bottomAnchor()),
            topShadow->topAnchor().constraintEqualToAnchor(top->bottomAnchor()),
            topShadow->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
            topShadow->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor()),
            topShadow->heightAnchor().constraintEqualToConstant(kShadowHeight),
            shadow->bottomAnchor().constraintEqualToAnchor(collection->bottomAnchor()),
            shadow->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
            shadow->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor()),
            shadow->heightAnchor().constraintEqualToConstant(kShadowHeight),
            collection->topAnchor().constraintEqualToAnchor(top->bottomAnchor()),
            collection->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor()),
            collection->trailingAnchor().constraintEqualToAnchor(safe->trailingAnchor()),
            bottom,
            fullBottom,
            add->trailingAnchor().constraintEqualToAnchor(safe->trailingAnchor(), -kStoreLabelMargin),
            add->bottomAnchor().constraintEqualToAnchor(safe->bottomAnchor(), -kStoreLabelMargin),
        });
        if (auto screen = std::dynamic_pointer_cast<LoggedInUsersViewController>(owner)) {
            screen->m_collectionView = collection;
            screen->m_shadowImageView = shadow;
            screen->m_topShadowImageView = topShadow;
            screen->m_backgroundImageView = background;
            screen->m_addButton = add;
            screen->m_storeLabel = store;
            screen->m_topView = top;
            screen->m_topViewHeight = topHeight;
            screen->m_collectionBottom = bottom;
        }
        return {root};
    }
};

namespace {
// Runs the registration while the library's static objects are initialised, so the storyboard can
// create the screen without any explicit setup call.
const bool kLoggedInUsersViewControllerSceneRegistered = (LoggedInUsersViewController::registerStoryboardScene(), true);
}  // namespace

void LoggedInUsersViewController::registerStoryboardScene() {
    // The function-local static makes repeated calls harmless: the nib, the scene and the card
    // nibs are registered on the first call alone.
    static const bool registered = [] {
        ui::Nib::registerNib(kLoggedInUsersNibName, &LoggedInUsersViewControllerNib::build);
        ui::Storyboard::registerViewController(*storyboardName(), *storyboardIdentifier(), [] {
            auto screen = std::make_shared<LoggedInUsersViewController>();
            screen->setNibName(kLoggedInUsersNibName);
            screen->postInit();
            return screen;
        });
        LoggedInUsersCollectionViewCell::registerNibs();
        return true;
    }();
    (void)registered;
    (void)kLoggedInUsersViewControllerSceneRegistered;
}

// ---- Properties ----

void LoggedInUsersViewController::setShouldClose(bool shouldClose) {
    // The flag answers the container's question whether it may close, and the left bar button
    // shows the same state. Change both through this method; writing the field directly leaves the
    // button as it was.
    m_shouldClose = shouldClose;
    zovNavigationItem()->leftBarButtonEnable(shouldClose);
}

// Builds the sections on first use and keeps them until loadUsers drops them, so the counts and
// the cells of one reload come from the same snapshot. The returned reference is valid only until
// that reset. With two active and one inactive attendance, a tablet gets sections of 3 and 1 items
// and a phone 2 and 1.
const std::vector<std::vector<LoggedInUsersViewController::AttendancePtr>>&
LoggedInUsersViewController::sectionsMutableArray() {
    if (!m_sections) {
        std::vector<std::vector<AttendancePtr>> sections;
        std::vector<AttendancePtr> active = GlobalsDelegateObject::activeAttendancesArray();
        // An attendance without attid marks the add card. It makes the active section non-empty on
        // a tablet even when nobody is active.
        if (!m_isPhone) active.push_back(std::make_shared<Attendance>());  // the add card: no attid
        if (!active.empty()) sections.push_back(std::move(active));
        std::vector<AttendancePtr> inactive = GlobalsDelegateObject::inactiveAttendancesArray();
        // Empty groups are left out rather than shown as empty sections.
        if (!inactive.empty()) sections.push_back(std::move(inactive));
        m_sections = std::move(sections);
    }
    return *m_sections;
}

// A negative section or item turns into a huge unsigned number in the casts, so the single
// upper-bound test rejects it too and the caller gets null.
LoggedInUsersViewController::AttendancePtr LoggedInUsersViewController::attendanceAtIndexPath(ns::IndexPath indexPath) {
    const auto& sections = sectionsMutableArray();
    const auto section = static_cast<std::size_t>(indexPath.section);
    const auto item = static_cast<std::size_t>(indexPath.item());
    if (section >= sections.size() || item >= sections[section].size()) return nullptr;
    return sections[section][item];
}

// ---- Operations ----

void LoggedInUsersViewController::loadUsers() {
    // The cache must go before the reload, because the reload asks for counts and cells at once
    // and would otherwise be answered from the old list.
    m_sections.reset();
    if (auto collection = loggedInUsersCollectionView()) collection->reloadData();
}

void LoggedInUsersViewController::applyGlobalAttendance(const AttendancePtr& attendance) {
    GlobalsDelegateObject::applyCurrentAttendance(attendance);
}

// True when closing this attendance would leave nobody active today. An attendance of an earlier
// day never qualifies. With an empty active list the answer is yes; with exactly one entry it must
// be this very object, compared by pointer; with two or more it is no.
bool LoggedInUsersViewController::isLastTodayConnectedAttendance(const AttendancePtr& attendance) const {
    if (!attendance || attendance->isFromPastDay()) return false;
    const auto active = GlobalsDelegateObject::activeAttendancesArray();
    if (active.empty()) return true;
    if (active.size() == 1) return active.front() == attendance;
    return false;
}

// Returns true when the action may go on at once. False means that a PIN screen has been presented
// and the action is now pending, so the caller must stop; one of the two verification callbacks
// carries on later through continueWithActionForAttendance.
bool LoggedInUsersViewController::shouldContinueWithActionForAttendance(const std::string& action,
                                                                        const AttendancePtr& attendance) {
    if (!attendance) return true;
    // The store and the user come from the attendance itself, not from the current session, so the
    // check follows the card that was tapped even when it belongs to another store.
    const std::string store = attendance->store().string();
    const std::string user = attendance->iuser().string();
    auto policy = IuserPinPolicy::getIuserPinPolicyForStore(store, user);
    // The store's setting matters only when the user has no pin policy: a policy always leads to
    // the PIN screen, and without one only the value 2 does.
    if (!policy && reqPassOf(Store::getCachedStore(store)) != kReqPassPin) return true;
    auto pin = ZOVViewController::newViewController<PinSecurityViewController>();
    // With a policy the PIN screen is loaded with the attendance and hands it back on success, so
    // the pending object needs none. The password way is loaded with just a user code, so the
    // attendance has to travel in the pending object.
    if (policy) {
        pin->loadWithAttendande(attendance);
        pin->setMyInfoObject(std::make_shared<PendingAction>(action, nullptr, false));
    } else {
        pin->loadWithIuserCode(user);
        pin->setMyInfoObject(std::make_shared<PendingAction>(action, attendance, true));
    }
    pin->setDelegate(selfPtr());
    TopContainerViewController::presentVC(pin, std::uint64_t{0}, selfPtr());
    return false;
}

// Replays an action after verification without checking again. An action name other than these two
// is ignored.
void LoggedInUsersViewController::continueWithActionForAttendance(const std::string& action,
                                                                  const AttendancePtr& attendance) {
    if (action == kActionApplyCurrentAttendance) {
        applyAndDismissWithAttendance(attendance);
    } else if (action == kActionCloseAttendance) {
        continueToCloseShiftAttendance(attendance);
    }
}

// Switches the session to the chosen attendance and closes this screen, giving the attendance to
// the container as its result. The screen is held weakly throughout; if it goes away before the
// work runs, the session stays unchanged.
void LoggedInUsersViewController::applyAndDismissWithAttendance(const AttendancePtr& attendance) {
    ZOVProgressHUD::showWithStatus(shellhelpers::kLoadingProgressKey);
    std::weak_ptr<LoggedInUsersViewController> weakSelf = selfPtr();
    // One pass through a background queue lets the indicator be drawn before the session changes.
    ns::dispatchAsync(ns::globalQueue(), [weakSelf, attendance] {
        ns::dispatchAsync(ns::mainQueue(), [weakSelf, attendance] {
            if (auto self = weakSelf.lock()) {
                self->applyGlobalAttendance(attendance);
                if (auto container = self->topContainerViewController())
                    container->dismissWithReturnedObject(attendance);
            }
            // Outside the check for the screen, so the indicator is removed even when the screen
            // no longer exists.
            ZOVProgressHUD::dismiss();
        });
    });
}

// First step of closing: decides whether to ask the user for confirmation. Without a question it
// goes straight to the PIN check; otherwise the attendance travels with the alert and comes back
// with the answer.
void LoggedInUsersViewController::requestCloseShiftAttendance(const AttendancePtr& attendance) {
    if (!attendance) return;
    const bool otherService = ServersPlist::shouldValidateUserFromOtherService() &&
                              reqPassOf(Store::getCashedCurrentLoggedInStore()) == kReqPassNone;
    // For an earlier day only the other-service condition asks for confirmation. For today,
    // closing the last active attendance asks as well: with two active today and no other service
    // there is no question, with one there is.
    const bool confirm =
        attendance->isFromPastDay() ? otherService : (otherService || isLastTodayConnectedAttendance(attendance));
    if (!confirm) {
        prepareToCloseShiftAttendance(attendance);
        return;
    }
    AlertControllerMethods::showAlert(kAlertKindYesNo, kCloseTitleKey, kCloseMessageKey, kAlertActionTypeNo, selfPtr(),
                                      {}, attendance, 0);
}

// Second step: goes on only if no verification is needed. Otherwise the replayed action enters at
// continueToCloseShiftAttendance, so the user isn't asked twice.
void LoggedInUsersViewController::prepareToCloseShiftAttendance(const AttendancePtr& attendance) {
    if (shouldContinueWithActionForAttendance(kActionCloseAttendance, attendance))
        continueToCloseShiftAttendance(attendance);
}

// Third step: hands the attendance to the end screen, which reports back through
// attendanceEndViewControllerDismissWithAttendance. The delegate is set before the screen is
// loaded or driven, because for today's attendance the Done action is triggered right here.
void LoggedInUsersViewController::continueToCloseShiftAttendance(const AttendancePtr& attendance) {
    if (!attendance) return;
    auto end = ZOVViewController::newFromStoryboard<AttendanceEndViewController>();
    end->setDelegate(selfPtr());
    end->loadWithAttendance(attendance);
    // An attendance of an earlier day needs the screen to be seen and used, so it is presented and
    // the flow waits for the user.
    if (attendance->isFromPastDay()) {
        presentMyViewController(end);
    } else {
        // Today's attendance ends now: the screen is driven without being shown.
        end->didDoneButtonTapped(nullptr);
    }
}

// Last step, reached for shown and unshown end screens alike. The container is looked up first
// because an end screen that was driven without being presented may have none to dismiss.
void LoggedInUsersViewController::attendanceEndViewControllerDismissWithAttendance(AttendanceEndViewController& screen,
                                                                                   const AttendancePtr& attendance) {
    if (auto container = screen.topContainerViewController()) container->dismissWithReturnedObject(nullptr, true);
    // The last active attendance of today is removed only after its data was sent or the wait ran
    // out; the others are removed at once, since someone else stays active.
    if (isLastTodayConnectedAttendance(attendance)) {
        startWaitingForSending(attendance);
    } else {
        closeShiftAttendance(attendance);
    }
}

// Blocks closing, shows the progress and starts listening for the attendance module. Two things
// can end the wait, a matching synchro notification or the timer, and both go through
// endSynchroAttendance.
void LoggedInUsersViewController::startWaitingForSending(const AttendancePtr& attendance) {
    // The attendance is remembered now: whatever is current when the wait ends, this is the one that was closed.
    m_closingAttendance = attendance;
    // Set, like the remembered attendance, before the notifications are registered, because the
    // handler ignores everything until both are in place.
    m_isWaitingForSending = true;
    setShouldClose(false);
    ZOVProgressHUD::showWithStatus(kProgressSending);
    registerSynchroNotifications(true);
    SynchroMethods::enableSyncNotificationModule(kAttendanceModule);
    std::weak_ptr<LoggedInUsersViewController> weakSelf = selfPtr();
    // Upper limit for the wait: if the log row never shows a transfer, for instance without a
    // connection, the attendance is still closed after kAutoCloseSeconds.
    m_autoCloseTimer = ns::Timer::scheduledTimer(kAutoCloseSeconds, false, [weakSelf](ns::Timer&) {
        if (auto self = weakSelf.lock()) self->endSynchroAttendance();
    });
}

// Filters for the attendance module and a numeric attid, then reads the log row afresh. A
// notification for the module alone is not enough, as it may concern other rows; only log_transfer
// 1 on this attendance's row ends the wait.
void LoggedInUsersViewController::synchroNotificationCenter(const ns::Notification& notification) {
    if (!m_isWaitingForSending || !m_closingAttendance) return;
    if (!notification.object.isString() || notification.object.stringValue() != kAttendanceModule) return;
    if (!m_closingAttendance->attid().isNumber()) return;
    auto row = AttendanceLog::initWithAttid(m_closingAttendance->attid().integerValue());
    if (row && row->log_transfer().isNumber() && row->log_transfer().integerValue() == 1) endSynchroAttendance();
}

// Ends the wait exactly once. The flag is cleared before anything else, so if the timer and a
// notification both arrive, the second call returns at the top and the attendance isn't removed
// twice.
void LoggedInUsersViewController::endSynchroAttendance() {
    if (!m_isWaitingForSending) return;
    m_isWaitingForSending = false;
    if (auto timer = m_autoCloseTimer.lock()) timer->invalidate();
    m_autoCloseTimer.reset();
    std::weak_ptr<LoggedInUsersViewController> weakSelf = selfPtr();
    // The clean-up is queued on the main queue instead of running inside the notification or timer
    // callback. The indicator and the module's notifications are turned off even if the screen has
    // gone by then.
    ns::dispatchAsync(ns::mainQueue(), [weakSelf] {
        ZOVProgressHUD::dismiss();
        SynchroMethods::disableSyncNotificationModule(kAttendanceModule);
        auto self = weakSelf.lock();
        if (!self) return;
        self->registerSynchroNotifications(false);
        // The field is emptied before the removal starts, so no later notification can find an
        // attendance that is already being closed.
        AttendancePtr closed = std::move(self->m_closingAttendance);
        self->m_closingAttendance = nullptr;
        self->closeShiftAttendance(closed);
    });
}

// Removes the attendance from the global lists and refreshes the cards. A null argument stands for
// the current attendance.
void LoggedInUsersViewController::closeShiftAttendance(const AttendancePtr& attendance) {
    AttendancePtr closed = attendance ? attendance : GlobalsDelegateObject::currentAttendance();
    GlobalsDelegateObject::removeAttendance(closed, true);
    // With no current attendance left there is no session to return to: the screen is kept from
    // closing and the app's delayed termination is prepared.
    if (!GlobalsDelegateObject::currentAttendance()) {
        setShouldClose(false);
        GlobalMethods::preparingAppTerminationWithDelay(true);
    }
    loadUsers();
}

void LoggedInUsersViewController::didAddUserButtonTapped(const std::shared_ptr<ns::Object>&) {
    auto login = ZOVViewController::newFromStoryboard<UserLoginViewController>();
    login->setDelegate(selfPtr());
    presentMyViewController(login);
}

// Shows a further screen in the way that suits the device: from the bottom with recoloured
// navigation on a phone, or as a 600 by 400 panel 80 points below the top on a tablet. The end
// screen and the login both come through here.
void LoggedInUsersViewController::presentMyViewController(const std::shared_ptr<ZOVViewController>& screen) {
    if (!screen) return;
    if (m_isPhone) {
        auto container = TopContainerViewController::presentFromBottomVC(screen, selfPtr());
        auto nav =
            container
                ? std::dynamic_pointer_cast<ZOVNavigationController>(container->containerZOVNavigationController())
                : nullptr;
        // The bar's colours and the item's title are themed separately; setting just one would mix
        // the inner-login look with the default one.
        if (nav) {
            nav->applyThemeBarBackgroundColorName(kNavigationBackground);
            nav->applyThemeTintColorName(kNavigationTitle, kColorCategoryFont);
        }
        auto bar = screen->zovNavigationItem();
        bar->applyThemeTextColorName(kNavigationTitle);
        bar->applyThemeTintColorName(kNavigationTitle, kColorCategoryFont);
        return;
    }
    TopContainerViewController::presentVC(screen, true, selfPtr(), ui::Size{kTabletLoginWidth, kTabletLoginHeight},
                                          ui::EdgeInsets{kTabletLoginTop, kInsetNotSet, kInsetNotSet, kInsetNotSet});
}

// ---- Collection ----

long LoggedInUsersViewController::numberOfSectionsInCollectionView(ui::CollectionView&) {
    return static_cast<long>(sectionsMutableArray().size());
}

// The range test comes before the cast, so an unknown or negative section yields 0 items instead
// of reading outside the list.
long LoggedInUsersViewController::numberOfItemsInSection(ui::CollectionView&, long section) {
    const auto& sections = sectionsMutableArray();
    if (section < 0 || static_cast<std::size_t>(section) >= sections.size()) return 0;
    return static_cast<long>(sections[static_cast<std::size_t>(section)].size());
}

std::shared_ptr<ui::CollectionViewCell> LoggedInUsersViewController::cellForItemAtIndexPath(
    ui::CollectionView& collectionView, ns::IndexPath indexPath) {
    auto attendance = attendanceAtIndexPath(indexPath);
    // Null counts as not real as well, so a stale index path gets the add card's identifier rather
    // than an attendance card.
    const bool real = attendance && !attendance->attid().isNull();
    auto cell = std::dynamic_pointer_cast<LoggedInUsersCollectionViewCell>(
        collectionView.dequeueReusableCell(real ? kCardIdentifier : kAddCardIdentifier, indexPath));
    if (!cell) return nullptr;
    auto current = GlobalsDelegateObject::currentAttendance();
    // Compares by pointer first and by content second, so the current user's card is still
    // recognised when the global object is a different instance of the same attendance. It is set
    // before loading so that the card can take it into account.
    cell->setIsCurrentUser(attendance && current && (attendance == current || attendance->isEqual(*current)));
    cell->loadWithAttendance(attendance, selfPtr());
    // The second listener besides this screen, so the user button hears of the same taps and photo
    // changes.
    cell->addDelegate(userCellDelegate());
    return cell;
}

std::shared_ptr<ui::CollectionReusableView> LoggedInUsersViewController::viewForSupplementaryElementOfKind(
    ui::CollectionView& collectionView, const std::string& kind, ns::IndexPath indexPath) {
    // Must return before any dequeue: registerCards registers header and footer views on a phone
    // only.
    if (!m_isPhone) return nullptr;
    if (kind == ui::kCollectionElementKindSectionHeader) {
        auto header = std::dynamic_pointer_cast<LoggedInUsersHeaderView>(
            collectionView.dequeueReusableSupplementaryView(kind, kHeaderIdentifier, indexPath));
        if (header && header->title) {
            // Section 1 holds the inactive users whenever there are active ones. Other headers are
            // blanked, since a reused view may still carry the caption.
            if (indexPath.section == 1) {
                header->title->applyTranslationKey(kInactiveHeaderKey);
            } else {
                header->title->setText("");
            }
        }
        return header;
    }
    return collectionView.dequeueReusableSupplementaryView(kind, kFooterIdentifier, indexPath);
}

// A phone shows one card per row: a collection 375 wide gives cards of 364 by 110. The lower limit
// of 0 keeps the width from going negative while the collection has no width yet. Tablet cards
// have a fixed size of 180 by 295.
std::optional<ui::Size> LoggedInUsersViewController::sizeForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                            ui::CollectionViewLayout&, ns::IndexPath) {
    if (m_isPhone)
        return ui::Size{std::max<double>(0, collectionView.bounds().size.width - kPhoneCardMargin), kPhoneCardHeight};
    return ui::Size{kTabletCardWidth, kTabletCardHeight};
}

std::optional<ui::EdgeInsets> LoggedInUsersViewController::insetForSectionAtIndex(ui::CollectionView&,
                                                                                  ui::CollectionViewLayout&, long) {
    if (m_isPhone) return ui::EdgeInsets{kPhoneSectionTop, 0, 0, 0};
    // The shadow lies over the top 6 points of the collection, so the tablet's inset is 33 - 6 =
    // 27.
    return ui::EdgeInsets{kTabletSectionTop - kShadowHeight, kTabletSectionSide, 0, kTabletSectionSide};
}

std::optional<ui::Size> LoggedInUsersViewController::referenceSizeForHeaderInSection(ui::CollectionView& collectionView,
                                                                                     ui::CollectionViewLayout&,
                                                                                     long section) {
    // The first section has no title, and a zero size leaves no gap above it. On a tablet this
    // also matches the missing header views.
    if (!m_isPhone || section == 0) return ui::Size{0, 0};
    return ui::Size{collectionView.bounds().size.width, kPhoneHeaderHeight};
}

std::optional<ui::Size> LoggedInUsersViewController::referenceSizeForFooterInSection(ui::CollectionView& collectionView,
                                                                                     ui::CollectionViewLayout&, long) {
    // A phone gets a 47 point footer after each section; a tablet has none, in line with
    // viewForSupplementaryElementOfKind.
    if (!m_isPhone) return ui::Size{0, 0};
    return ui::Size{collectionView.bounds().size.width, kPhoneFooterHeight};
}

// ---- Callbacks ----

void LoggedInUsersViewController::loggedInUsersCollectionViewCellDidSelectAttendance(LoggedInUsersCollectionViewCell&,
                                                                                     const AttendancePtr& attendance) {
    // The add card arrives here as an attendance without attid. It opens the login and skips the
    // PIN check, as there is no user to verify yet.
    if (!attendance || attendance->attid().isNull()) {
        didAddUserButtonTapped(nullptr);
        return;
    }
    if (shouldContinueWithActionForAttendance(kActionApplyCurrentAttendance, attendance))
        applyAndDismissWithAttendance(attendance);
}

void LoggedInUsersViewController::loggedInUsersCollectionViewCellDidCloseShiftButtonTappedForAttendance(
    LoggedInUsersCollectionViewCell&, const AttendancePtr& attendance) {
    requestCloseShiftAttendance(attendance);
}

void LoggedInUsersViewController::loggedInUsersCollectionViewCellShouldRefreshAttendanceWithUserImage(
    LoggedInUsersCollectionViewCell&, const AttendancePtr& attendance, const ui::ImagePtr&) {
    if (!attendance) return;
    // Only a new photo of the current user touches the session. Applying the attendance for
    // another user's card would switch the session to that user; the image itself isn't needed
    // here.
    const auto current = Globals::sharedSingletonInstance()->iuserCode();
    if (current && *current == attendance->iuser().string()) applyGlobalAttendance(attendance);
}

void LoggedInUsersViewController::loggedInUsersCollectionViewCellPresentViewControllerFromSuperview(
    const std::shared_ptr<ui::ViewController>& vc) {
    if (vc) presentViewController(vc, true, nullptr);
}

void LoggedInUsersViewController::loggedInUsersCollectionViewCellDismissViewControllerFromSuperview() {
    // Asks first whether something is presented, so a photo sheet that has already closed doesn't
    // lead to a second dismissal.
    if (presentedViewController()) dismissViewControllerAnimated(true, nullptr);
}

// Answer for the policy way. The attendance comes from the PIN screen itself, and a pending object
// that carries its own attendance belongs to the password callback and is left alone.
void LoggedInUsersViewController::pinSecurityViewControllerDidVerifyUserPinForAttendance(
    PinSecurityViewController& screen, const AttendancePtr& attendance) {
    auto pending = std::dynamic_pointer_cast<PendingAction>(screen.myInfoObject());
    if (!pending || pending->carriesAttendance) return;
    continueWithActionForAttendance(pending->actionType, attendance);
}

// Answer for the password way. The verified user is not used; the action goes on with the
// attendance stored when it was put on hold.
void LoggedInUsersViewController::pinSecurityViewControllerDidVerifyPasswordForIuser(PinSecurityViewController& screen,
                                                                                     const std::shared_ptr<Iuser>&) {
    auto pending = std::dynamic_pointer_cast<PendingAction>(screen.myInfoObject());
    if (!pending || !pending->carriesAttendance) return;
    continueWithActionForAttendance(pending->actionType, pending->attendance);
}

// Handles the dismissal itself and answers false, so that the login screen does not also dismiss
// itself.
std::optional<bool>
LoggedInUsersViewController::userLoginViewControllerShouldDismissUserLoginViewControllerWithAttendance(
    UserLoginViewController& screen, const AttendancePtr& attendance) {
    userLoginViewControllerDismissUserLoginViewControllerWithAttendance(screen, attendance);
    return false;
}

// Closes the login first and changes the session afterwards, in the completion, so the cards are
// rebuilt when the login is out of the way.
void LoggedInUsersViewController::userLoginViewControllerDismissUserLoginViewControllerWithAttendance(
    UserLoginViewController& screen, const AttendancePtr& attendance) {
    std::weak_ptr<LoggedInUsersViewController> weakSelf = selfPtr();
    // A fresh login makes its attendance current, allows this screen to close again and rebuilds
    // the sections. The order matters, because loadUsers reads the global lists that the first
    // call changes.
    auto finish = [weakSelf, attendance] {
        auto self = weakSelf.lock();
        if (!self) return;
        self->applyGlobalAttendance(attendance);
        self->setShouldClose(true);
        self->loadUsers();
    };
    if (auto container = screen.topContainerViewController()) {
        container->dismissWithReturnedObject(nullptr, true, finish);
        return;
    }
    // Without a container, what was presented is either the navigation controller around the login
    // or the login itself, so the outermost one is dismissed.
    ui::ViewControllerPtr presented = screen.navigationController()
                                          ? ui::ViewControllerPtr(screen.navigationController())
                                          : std::static_pointer_cast<ui::ViewController>(screen.shared_from_this());
    if (presented->presentingViewController()) {
        presented->dismissViewControllerAnimated(true, finish);
    } else {
        // Nothing is presented, so no completion would ever run; the session change is made
        // directly.
        finish();
    }
}

// Only Yes on the close question goes on, with the attendance that travelled with the alert. Any
// other answer leaves the attendance open, as nothing was changed before asking.
void LoggedInUsersViewController::
    alertControllerMethodsWithTitleDidSelectAlertActionForAlertActionTypeWithInfoObjectAndAlertTag(
        const std::shared_ptr<ui::ViewController>&, const std::string& titleKey, const ui::AlertActionPtr&,
        std::int64_t type, const std::shared_ptr<ns::Object>& info, std::uint64_t) {
    auto attendance = std::dynamic_pointer_cast<Attendance>(info);
    if (type == kAlertActionTypeYes && attendance && titleKey == kCloseTitleKey)
        prepareToCloseShiftAttendance(attendance);
}

// The phone's replacement for the tablet's add card: both end in the same login.
void LoggedInUsersViewController::slideMenuViewDidSelectMenuObject(SlideMenuView&,
                                                                   const ModelDataPickerObject::Ptr& entry) {
    if (entry && entry->code() == kAddButtonAction) didAddUserButtonTapped(nullptr);
}

// Answers with the flag only for the container that shows this screen. Applying it to the others
// would trap the user in the PIN screen or the login while this screen itself must stay open.
bool LoggedInUsersViewController::topContainerViewControllerShouldClose(TopContainerViewController& container) {
    // Containers this screen presents (the PIN screen's, the login's) also ask it.
    if (container.containerZOVViewController().get() != static_cast<ui::ViewController*>(this)) return true;
    return m_shouldClose;
}

// Prepares the navigation bar when this screen is shown centred; containers of other screens and
// other presentation styles are ignored.
void LoggedInUsersViewController::topContainerViewControllerWillAppear(TopContainerViewController& container) {
    if (container.containerZOVViewController().get() != static_cast<ui::ViewController*>(this)) return;
    if (container.selectedPresentationStyle() != TopContainerViewController::kPresentationCentered) return;
    auto bar = zovNavigationItem();
    // A store with the value 2 gets no close button added. The second test avoids adding another
    // one each time the container appears.
    if (reqPassOf(Store::getCashedCurrentLoggedInStore()) != kReqPassPin &&
        bar->leftNavigationItemType() != ZOVNavigationItemMethods::kClose)
        bar->addNavigationItemType(ZOVNavigationItemMethods::kClose);
    bar->applyNavigationTitle(kLoggedInUsersTitleKey);
    // Not redundant: viewDidLoad sets the field without touching the bar, and the button may have
    // been added only just now, so its enabled state has to be applied here.
    setShouldClose(m_shouldClose);
}

// ---- Life cycle ----

void LoggedInUsersViewController::registerCards() {
    auto collection = loggedInUsersCollectionView();
    if (!collection) return;
    const std::string nib =
        m_isPhone ? LoggedInUsersCollectionViewCell::kPhoneNibName : LoggedInUsersCollectionViewCell::kTabletNibName;
    // Both identifiers use the same nib but keep separate reuse pools, so an add card is never
    // recycled as an attendance card or the other way round.
    for (const char* identifier : {kCardIdentifier, kAddCardIdentifier}) {
        // The nib name is captured by value, since the collection keeps this factory long after
        // registerCards has returned.
        collection->registerCell(identifier, [nib]() -> std::shared_ptr<ui::CollectionViewCell> {
            return LoggedInUsersCollectionViewCell::newFromXibName<LoggedInUsersCollectionViewCell>(nib);
        });
    }
    if (m_isPhone) {
        collection->registerSupplementaryViewClass<LoggedInUsersHeaderView>(ui::kCollectionElementKindSectionHeader,
                                                                            kHeaderIdentifier);
        collection->registerSupplementaryViewClass<ui::CollectionReusableView>(ui::kCollectionElementKindSectionFooter,
                                                                               kFooterIdentifier);
    }
}

// Sets up the layout, the data source, the store caption and the cards, then adapts the shared
// view tree to the device: a phone gets the floating add menu, a tablet loses the background
// picture.
void LoggedInUsersViewController::viewDidLoad() {
    // Set before anything else, as the sections, the sizes, the cell registration and the
    // presentation all branch on it.
    m_isPhone = GlobalMethods::isIphoneDevice();
    ZOVViewController::viewDidLoad();
    auto self = selfPtr();
    auto collection = loggedInUsersCollectionView();
    m_flowLayout = std::make_shared<ui::CollectionViewFlowLayout>();
    m_flowLayout->setMinimumInteritemSpacing(kItemSpacing);
    m_flowLayout->setMinimumLineSpacing(m_isPhone ? kPhoneLineSpacing : kTabletLineSpacing);
    m_flowLayout->setScrollDirection(ui::CollectionViewScrollDirection::Vertical);
    if (collection) {
        collection->setCollectionViewLayout(m_flowLayout);
        collection->setEnableAutoInvalidateLayout(true);
        collection->setAlwaysBounceVertical(true);
        collection->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(self));
        collection->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(self));
    }

    auto current = GlobalsDelegateObject::currentAttendance();
    // Closing is allowed at the start only with a current attendance of today and at least one
    // active attendance. Otherwise the user must first pick a card or log in.
    m_shouldClose = current && !GlobalsDelegateObject::activeAttendancesArray().empty() && !current->isFromPastDay();

    if (auto label = storeLabel()) {
        std::string code = Globals::sharedSingletonInstance()->storeCode().value_or("");
        // Without a store in the session the caption falls back to the store of the last login.
        if (code.empty()) code = GlobalsDelegateObject::lastLoginStore();
        const std::string descr = Store::getDescrForStoreCode(code);
        // The spaced text is optional; when none can be made, the plain description is shown so
        // the caption isn't lost.
        if (auto spaced = NSStringAdditions::getLetterSpacing(ns::Value(descr))) {
            label->setAttributedText(*spaced);
        } else {
            label->setText(descr);
        }
    }

    registerCards();
    if (m_isPhone) {
        // Releases the safe-area edge, which lets the low-priority constraint stretch the cards to
        // the bottom of the view.
        if (m_collectionBottom) m_collectionBottom->setActive(false);
        if (m_topViewHeight) m_topViewHeight->setConstant(kPhoneTopViewHeight);
        m_editButtonView =
            SlideMenuView::newSlideMenuView(SlideMenuView::kPositionBottomRight, SlideMenuView::kTypeAdd);
        if (m_editButtonView) {
            m_editButtonView->setDelegate(std::static_pointer_cast<SlideMenuDelegate>(self));
            m_editButtonView->addMenuObjectWithId(ns::Value(kAddButtonAction));
            // Added beside the collection rather than inside it, so the button stays in place
            // while the cards scroll.
            if (collection) m_editButtonView->addToView(collection->superview());
        }
    } else if (auto background = backgroundImageView()) {
        background->removeFromSuperview();
    }
}

void LoggedInUsersViewController::viewWillAppear(bool animated) {
    ZOVViewController::viewWillAppear(animated);
    // Posted after the base class has done its part, with this screen as the object, so observers
    // can tell which instance appeared. viewDidDisappear posts the counterpart.
    ns::NotificationCenter::defaultCenter().post(LoggedInUserViewControllerWillAppear, ns::Value(shared_from_this()));
}

void LoggedInUsersViewController::viewDidDisappear(bool animated) {
    ZOVViewController::viewDidDisappear(animated);
    ns::NotificationCenter::defaultCenter().post(LoggedInUserViewControllerDidDisappear, ns::Value(shared_from_this()));
}

void LoggedInUsersViewController::applyLanguage() { ZOVViewController::applyLanguage(); }

// Colours the shared view tree for the device; the parts are null-checked because outlets can be
// missing, such as the background picture that a tablet removes.
void LoggedInUsersViewController::applySkin() {
    ZOVViewController::applySkin();
    // Asks for the device directly instead of reading m_isPhone, so the skin doesn't depend on
    // viewDidLoad having set the field.
    const bool phone = GlobalMethods::isIphoneDevice();
    for (const auto& shadow : {shadowImageView(), topShadowImageView()}) {
        if (!shadow) continue;
        shadow->applyThemeBackgroundImageName(kShadowImage, kImageGroupGlobal);
        shadow->applyThemeBackgroundImageContentMode(static_cast<std::int64_t>(ui::ViewContentMode::ScaleToFill));
    }
    // Adding a user is done with the slide menu on a phone and the add card on a tablet, so the
    // nib's own button is taken out on both.
    if (auto add = addButton()) add->removeFromSuperview();
    auto root = view();
    auto label = storeLabel();
    auto top = topView();
    if (auto collection = loggedInUsersCollectionView())
        UIViewTheme::applyThemeBackgroundColorName(collection, shellhelpers::kClearColor);
    if (label) UIViewTheme::applyThemeBackgroundColorName(label, shellhelpers::kClearColor);
    if (phone) {
        if (label) {
            UIViewTheme::applyThemeFontStyle(label, 4, 4);
            UIViewTheme::applyThemeTextColorName(label, kPhoneStoreTextColor);
        }
        if (root) UIViewTheme::applyThemeBackgroundColorName(root, kPhoneBackground);
        if (auto background = backgroundImageView()) {
            background->applyThemeBackgroundImageName(kPhoneBackgroundImage, kImageGroupGlobal);
            background->applyThemeBackgroundImageContentMode(
                static_cast<std::int64_t>(ui::ViewContentMode::ScaleAspectFill));
        }
        if (top) UIViewTheme::applyThemeBackgroundColorName(top, kPhoneTopViewBackground);
        auto bar = zovNavigationItem();
        bar->applyThemeTextColorName(kNavigationTitle);
        if (auto nav = std::dynamic_pointer_cast<ZOVNavigationController>(navigationController()))
            nav->applyThemeBarBackgroundColorName(kNavigationBackground);
    } else {
        if (root) {
            UIViewTheme::applyThemeBackgroundColorName(root, kTabletBackground);
            UIViewTheme::applyLayerTheme(root, shellhelpers::kShadowLayerTheme);
            UIViewTheme::applyLayerTheme(root, kTenPointCornersLayerTheme);
        }
        if (top) UIViewTheme::applyThemeBackgroundColorName(top, kTabletTopViewBackground);
        if (label) UIViewTheme::applyThemeFontStyle(label, 4, 2);
    }
    // Goes with the shrinking font set up in the nib: a long store description may use two lines
    // and shrink to 0.6 of its size.
    if (label) label->setNumberOfLines(2);
}
