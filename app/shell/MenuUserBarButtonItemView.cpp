/*
 * Builds and runs the user's area of the navigation bar, with a tablet layout (name, arrow,
 * agenda, notifications) and a phone layout (photo and two configurable shortcuts). The nibs are
 * assembled in code; postNewFromXib then fills in the current user and subscribes to the notices
 * that refresh user, shortcuts and badges. Taps from buttons and from the press recognizer meet in
 * didMenuUserBarButtonItemTapped, and actOnTap passes them to the delegate. On the phone the
 * agenda and notifications buttons are roles given to the shortcut buttons by updateView, so the
 * badge code serves both layouts.
 */
#include "shell/MenuUserBarButtonItemView.h"

#include <algorithm>

#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "Menu/MenuItem.h"
#include "Menu/MenuPropertyList.h"
#include "Synchro/SynchroMethods.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ns/Object.h"
#include "ns/Strings.h"
#include "records/AppImageGroups.h"
#include "records/Attendance.h"
#include "records/Dt.h"
#include "records/Iuser.h"
#include "records/Notification.h"
#include "shell/AppSettings.h"
#include "shell/GlobalsDelegateObject.h"
#include "shell/ShellHelpers.h"
#include "ui/Device.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/NavigationBar.h"
#include "ui/Nib.h"

namespace {

// The sales notices of the document screens that change the agenda badge.
constexpr const char* kTransactionSalesNotification = "transactionSalesNotification";
constexpr const char* kTransactionTempDeleteNotification = "transactionTempDeleteNotifNotification";
// Skin names.
constexpr const char* kBarButtonColor = "mainNavigationButtonColor";
constexpr const char* kHighlightedColor = "buttonHighlightedTextColor";
constexpr const char* kSeparatorColor = "mainNavigationSeparatorColor";
constexpr const char* kMenuUserNameFont = "labelMenuUser";
constexpr const char* kArrowImage = "downArrowButton";
constexpr const char* kAgendaImage = "userAgenda";
constexpr const char* kNotificationsImage = "userNotifications";
constexpr const char* kNotificationsScreenClassName = "UserNotificationsViewController";
constexpr const char* kPhotoBackgroundImage = "userButton";
constexpr const char* kPhotoBackgroundColor = "clearBackgroundColor";
// The shortcut entries' images are their own with this ending (the bar's variant).
constexpr const char* kShortcutImageSuffix = "Top";

// Layout of the nibs, in points.
constexpr double kButtonSide = 44;
constexpr double kArrowWidth = 24;
constexpr double kPhotoSide = 32;
constexpr double kPhotoGap = 6;
// The room kept to the left of the name while the photo is there: the plain distance plus 32 for
// the photo and 6 for the gap, 38 points more than without it.
constexpr double kNameLeadingWithPhoto = MenuUserBarButtonItemView::kNameLeadingWithoutPhoto + kPhotoSide + kPhotoGap;
constexpr double kSeparatorWidth = 1;
constexpr double kSeparatorHeight = 24;
constexpr double kSeparatorGap = 6;
constexpr double kShortcutImageInset = 4;
constexpr double kBadgeMinimumScale = 0.7;
constexpr double kBarHeight = 44;

// The platform's navigation bar when the view is one of its items (the bar lays its items out as its own
// subviews); null elsewhere, as in the application's own bar view, which places its items itself.
std::shared_ptr<ui::NavigationBar> enclosingBar(const ui::View& view) {
    return std::dynamic_pointer_cast<ui::NavigationBar>(view.superview());
}

// The bar's title: the view it shows in the title's place, else any label among its subviews.
std::shared_ptr<ui::View> titleOfBar(const ui::NavigationBar& bar) {
    // setFrame needs the title's width to keep clear of it. A bar without a title view may still
    // show its title in a label, so the first label among the subviews stands in.
    if (auto shown = bar.titleViewShown()) return shown;
    for (const auto& sub : bar.subviews())
        if (std::dynamic_pointer_cast<ui::Label>(sub)) return sub;
    return nullptr;
}

}  // namespace

// The two nibs: the tablet's name, arrow, separator and two buttons; the phone's user area and two shortcuts.
struct MenuUserBarButtonItemViewNib {
    static std::vector<std::shared_ptr<ns::Object>> build(bool phone) {
        auto bar = ui::View::create<MenuUserBarButtonItemView>(
            ui::Rect(0, 0, phone ? MenuUserBarButtonItemView::kPhoneWidth : MenuUserBarButtonItemView::kTabletWidth,
                     kBarHeight));
        // Set before postNewFromXib runs, which chooses its set-up by this flag. The flag follows
        // the nib that was built, so the code always matches the views that exist.
        bar->m_isPhone = phone;
        auto user = shellhelpers::makeConstrainedView<ZOVView>();
        auto buttons = shellhelpers::makeConstrainedView<ZOVView>();
        bar->addSubview(user);
        bar->addSubview(buttons);
        // The user area ends where the button area begins, and the button area gets its width from
        // the chain of its own children. So the user area takes whatever the buttons leave: on the
        // tablet they need 6 + 1 + 6 + 44 + 44 = 101 points, on the phone 88 with both shortcuts.
        std::vector<std::shared_ptr<ui::LayoutConstraint>> constraints = {
            user->leadingAnchor().constraintEqualToAnchor(bar->leadingAnchor()),
            user->topAnchor().constraintEqualToAnchor(bar->topAnchor()),
            user->bottomAnchor().constraintEqualToAnchor(bar->bottomAnchor()),
            user->trailingAnchor().constraintEqualToAnchor(buttons->leadingAnchor()),
            buttons->trailingAnchor().constraintEqualToAnchor(bar->trailingAnchor()),
            buttons->topAnchor().constraintEqualToAnchor(bar->topAnchor()),
            buttons->bottomAnchor().constraintEqualToAnchor(bar->bottomAnchor()),
        };
        // A button that is not offered stays in the chain with width 0 and hidden, so its
        // neighbours' constraints still hold. Without the notifications button the tablet's button
        // area shrinks from 101 to 57 points.
        const auto pinButton = [&](const std::shared_ptr<ZOVButton>& button, bool offered = true) {
            constraints.push_back(button->centerYAnchor().constraintEqualToAnchor(buttons->centerYAnchor()));
            constraints.push_back(button->widthAnchor().constraintEqualToConstant(offered ? kButtonSide : 0));
            constraints.push_back(button->heightAnchor().constraintEqualToConstant(kButtonSide));
            button->setHidden(!offered);
        };
        if (phone) {
            auto left = shellhelpers::makeConstrainedView<ZOVButton>();
            auto right = shellhelpers::makeConstrainedView<ZOVButton>();
            buttons->addSubview(left);
            buttons->addSubview(right);
            // A shortcut button without an entry folds away (its width goes to 0), leaving the room to the user.
            for (const auto& button : {left, right}) {
                constraints.push_back(button->centerYAnchor().constraintEqualToAnchor(buttons->centerYAnchor()));
                constraints.push_back(button->heightAnchor().constraintEqualToConstant(kButtonSide));
                auto width = button->widthAnchor().constraintEqualToConstant(kButtonSide);
                constraints.push_back(width);
                // The order matters: the loop stores left as 0 and right as 1, and updateView
                // picks the constraint by that index.
                bar->m_shortcutWidthConstraints.push_back(width);
            }
            constraints.push_back(left->leadingAnchor().constraintEqualToAnchor(buttons->leadingAnchor()));
            constraints.push_back(right->leadingAnchor().constraintEqualToAnchor(left->trailingAnchor()));
            constraints.push_back(right->trailingAnchor().constraintEqualToAnchor(buttons->trailingAnchor()));
            bar->m_leftMenuUserActionButton = left;
            bar->m_rightMenuUserActionButton = right;
            // The user: the photo in a button at the right of the user area, beside the shortcuts.
            auto photo = shellhelpers::makeConstrainedView<ZOVImageView>();
            auto users = shellhelpers::makeConstrainedView<ZOVButton>();
            // The photo goes in before the button, so the button lies above it and takes the
            // touches at the same centre.
            user->addSubview(photo);
            user->addSubview(users);
            photo->setContentMode(ui::ViewContentMode::ScaleAspectFill);
            photo->setClipsToBounds(true);
            // Half of the 32 point side gives a radius of 16, which together with the clipping
            // makes the photo a circle.
            photo->layer()->setCornerRadius(kPhotoSide / 2);
            constraints.insert(constraints.end(),
                               {users->trailingAnchor().constraintEqualToAnchor(user->trailingAnchor()),
                                users->centerYAnchor().constraintEqualToAnchor(user->centerYAnchor()),
                                users->widthAnchor().constraintEqualToConstant(kButtonSide),
                                users->heightAnchor().constraintEqualToConstant(kButtonSide),
                                photo->centerXAnchor().constraintEqualToAnchor(users->centerXAnchor()),
                                photo->centerYAnchor().constraintEqualToAnchor(users->centerYAnchor()),
                                photo->widthAnchor().constraintEqualToConstant(kPhotoSide),
                                photo->heightAnchor().constraintEqualToConstant(kPhotoSide)});
            bar->m_userPhotoImageView = photo;
            bar->m_usersButton = users;
        } else {
            auto photo = shellhelpers::makeConstrainedView<ZOVImageView>();
            auto name = shellhelpers::makeConstrainedView<ZOVLabel>();
            auto arrow = shellhelpers::makeConstrainedView<ZOVButton>();
            auto separator = shellhelpers::makeConstrainedView<ZOVImageView>();
            auto agenda = shellhelpers::makeConstrainedView<ZOVButton>();
            auto notifications = shellhelpers::makeConstrainedView<ZOVButton>();
            user->addSubview(photo);
            user->addSubview(name);
            user->addSubview(arrow);
            buttons->addSubview(separator);
            buttons->addSubview(agenda);
            buttons->addSubview(notifications);
            name->setTextAlignment(ui::TextAlignment::Right);
            name->setLineBreakMode(ui::LineBreakMode::ByTruncatingTail);
            photo->setContentMode(ui::ViewContentMode::ScaleAspectFill);
            photo->setClipsToBounds(true);
            // The name sits against the arrow at the right of the user area and may grow leftwards up to the
            // leading distance (which leaves room for the photo while there is one).
            auto leading = name->leadingAnchor().constraintGreaterThanOrEqualToAnchor(user->leadingAnchor(),
                                                                                      kNameLeadingWithPhoto);
            // The chain runs from the right: the arrow ends the area, the name ends at the arrow
            // and the photo hangs 6 points before the name. The photo therefore moves with the
            // length of the name and does not sit at the area's left edge.
            constraints.insert(
                constraints.end(),
                {leading, name->centerYAnchor().constraintEqualToAnchor(user->centerYAnchor()),
                 name->trailingAnchor().constraintEqualToAnchor(arrow->leadingAnchor()),
                 arrow->trailingAnchor().constraintEqualToAnchor(user->trailingAnchor()),
                 arrow->centerYAnchor().constraintEqualToAnchor(user->centerYAnchor()),
                 arrow->widthAnchor().constraintEqualToConstant(kArrowWidth),
                 arrow->heightAnchor().constraintEqualToConstant(kButtonSide),
                 photo->trailingAnchor().constraintEqualToAnchor(name->leadingAnchor(), -kPhotoGap),
                 photo->centerYAnchor().constraintEqualToAnchor(user->centerYAnchor()),
                 photo->widthAnchor().constraintEqualToConstant(kPhotoSide),
                 photo->heightAnchor().constraintEqualToConstant(kPhotoSide),
                 separator->leadingAnchor().constraintEqualToAnchor(buttons->leadingAnchor(), kSeparatorGap),
                 separator->centerYAnchor().constraintEqualToAnchor(buttons->centerYAnchor()),
                 separator->widthAnchor().constraintEqualToConstant(kSeparatorWidth),
                 separator->heightAnchor().constraintEqualToConstant(kSeparatorHeight),
                 agenda->leadingAnchor().constraintEqualToAnchor(separator->trailingAnchor(), kSeparatorGap),
                 notifications->leadingAnchor().constraintEqualToAnchor(agenda->trailingAnchor()),
                 notifications->trailingAnchor().constraintEqualToAnchor(buttons->trailingAnchor())});
            pinButton(agenda);
            // The bell opens the notifications screen; a build without that screen does not offer it.
            pinButton(notifications, ns::Class::named(kNotificationsScreenClassName) != nullptr);
            bar->m_userPhotoImageView = photo;
            bar->m_userNameLabel = name;
            // The arrow is the tablet's users button, while the phone uses the button over the
            // photo; later code treats both alike through usersButton().
            bar->m_usersButton = arrow;
            bar->m_separatorImageView = separator;
            bar->m_userAgendaButton = agenda;
            bar->m_notificationsButton = notifications;
            // Kept so that setDisableUserPhoto can give the photo's room to the name.
            bar->m_userNameLabelLeadingConstraint = leading;
        }
        // Activated in one go after the views have been added: a constraint between two views
        // needs them in the same view tree.
        ui::LayoutConstraint::activateConstraints(constraints);
        bar->m_userView = user;
        bar->m_notificationView = buttons;
        // Every button reports its taps to the view.
        std::weak_ptr<MenuUserBarButtonItemView> weakBar = bar;
        // Buttons the layout lacks are null and skipped. On the phone the agenda and notifications
        // buttons are not assigned yet at this point, so a shortcut that later takes such a role
        // still has a single action and reports a tap once.
        for (const auto& button : {bar->usersButton(), bar->userAgendaButton(), bar->notificationsButton(),
                                   bar->leftMenuUserActionButton(), bar->rightMenuUserActionButton()}) {
            if (!button) continue;
            button->addAction(
                [weakBar](ui::Control& sender, ui::Event*) {
                    if (auto self = weakBar.lock()) self->didMenuUserBarButtonItemTapped(sender.shared_from_this());
                },
                ui::ControlEventTouchUpInside);
        }
        return {bar};
    }
};

namespace {
// Registers both nibs while the program starts, before a view is asked for by nib name.
const bool kMenuUserBarButtonItemViewNibsRegistered = (MenuUserBarButtonItemView::registerNibs(), true);
}  // namespace

void MenuUserBarButtonItemView::registerNibs() {
    // The static makes the registration happen once, however often this is called.
    static const bool registered = [] {
        ui::Nib::registerNib(kPhoneNibName, [](const std::shared_ptr<ns::Object>&) {
            return MenuUserBarButtonItemViewNib::build(true);
        });
        ui::Nib::registerNib(kTabletNibName, [](const std::shared_ptr<ns::Object>&) {
            return MenuUserBarButtonItemViewNib::build(false);
        });
        return true;
    }();
    (void)registered;
    (void)kMenuUserBarButtonItemViewNibsRegistered;
}

std::string MenuUserBarButtonItemView::xibName() {
    // Loading by this name is what ties the device to a layout; from there on m_isPhone decides.
    return GlobalMethods::isIphoneDevice() ? kPhoneNibName : kTabletNibName;
}

MenuUserBarButtonItemView::MenuUserBarButtonItemView() = default;

MenuUserBarButtonItemView::~MenuUserBarButtonItemView() {
    auto& center = ns::NotificationCenter::defaultCenter();
    // The callbacks hold weak pointers and would do nothing after this, but their registrations
    // would stay in the centre unless the tokens are given back.
    for (const auto& [name, token] : m_observers) center.removeObserver(token);
    if (m_syncToken) center.removeObserver(m_syncToken);
}

const ns::Class& MenuUserBarButtonItemView::staticClass() {
    static const ns::Class cls("MenuUserBarButtonItemView", &ZOVView::staticClass(), [] {
        return ZOVView::newFromXibName<MenuUserBarButtonItemView>(MenuUserBarButtonItemView::xibName());
    });
    return cls;
}

const ns::Class& MenuUserBarButtonItemView::objectClass() const { return staticClass(); }

// ---- Set-up ----

void MenuUserBarButtonItemView::postNewFromXib() {
    ZOVView::postNewFromXib();
    if (m_isPhone) {
        // Comes first on the phone because it decides which shortcut buttons carry badges, and
        // through setIsUserNotificationsEnabled starts the matching notices.
        updateView();
        observe(UpdateMenuBarShortcutsNotif);
        // The phone shows the user's photo, which the users button carries.
        setCurrentAttendance(GlobalsDelegateObject::currentAttendance());
    } else {
        setCurrentAttendance(GlobalsDelegateObject::currentAttendance());
        // The tablet shows the name alone: this takes the photo out and lets the name reach
        // further left.
        setDisableUserPhoto(true);
        if (auto user = userView()) {
            m_pressRecognizer = ui::GestureRecognizer::create<ui::LongPressGestureRecognizer>();
            // With no minimum duration the press begins at touch-down, so the area is highlighted
            // at once and the action follows on release, as with a button.
            m_pressRecognizer->setMinimumPressDuration(0);
            std::weak_ptr<MenuUserBarButtonItemView> weakSelf = selfPtr();
            m_pressRecognizer->addTarget(weakSelf, [weakSelf](ui::GestureRecognizer& recognizer) {
                if (auto self = weakSelf.lock()) self->didMenuUserBarButtonItemTapped(recognizer.shared_from_this());
            });
            // Lets gestureRecognizerShouldBegin turn down touches in the empty part of the user
            // area.
            m_pressRecognizer->setDelegate(std::static_pointer_cast<ui::GestureRecognizerDelegate>(selfPtr()));
            user->addGestureRecognizer(m_pressRecognizer);
            user->setUserInteractionEnabled(true);
        }
        // The phone needs no such call here, since updateView has already made it according to the
        // shortcuts.
        setIsUserNotificationsEnabled(true);
    }
    std::weak_ptr<MenuUserBarButtonItemView> weakSelf = selfPtr();
    // Synchronisation notices are registered separately from observe(), so their token is kept on
    // its own for the destructor.
    m_syncToken =
        SynchroMethods::registerSyncNotificationsTo(shared_from_this(), [weakSelf](const ns::Notification& n) {
            if (auto self = weakSelf.lock()) self->synchroNotificationCenter(n);
        });
    observe(UpdateCurrentUserNotif);
}

void MenuUserBarButtonItemView::observe(const std::string& name) {
    // One observer for each name: setIsUserNotificationsEnabled asks again at each change of the
    // shortcuts, and a second registration would run the handler twice for one notice.
    for (const auto& [known, token] : m_observers)
        if (known == name) return;
    std::weak_ptr<MenuUserBarButtonItemView> weakSelf = selfPtr();
    auto token = ns::NotificationCenter::defaultCenter().addObserver(weakSelf, name, ns::Value(),
                                                                     [weakSelf](const ns::Notification& n) {
                                                                         if (auto self = weakSelf.lock())
                                                                             self->notificationCenter(n);
                                                                     });
    m_observers.emplace_back(name, std::move(token));
}

void MenuUserBarButtonItemView::stopObserving(const std::string& name) {
    auto& center = ns::NotificationCenter::defaultCenter();
    // The token is given back to the centre in the same step that drops the entry, so the list
    // never names an observer that is no longer registered. A name that is not observed changes
    // nothing.
    std::erase_if(m_observers, [&](const auto& entry) {
        if (entry.first != name) return false;
        center.removeObserver(entry.second);
        return true;
    });
}

// ---- The shown user ----

void MenuUserBarButtonItemView::setCurrentAttendance(const std::shared_ptr<Attendance>& attendance) {
    // Without an attendance both codes become empty, and setIuserCode then clears the name.
    m_storeCode = attendance ? attendance->store().stringValue() : std::string();
    setIuserCode(attendance ? attendance->iuser().stringValue() : std::string());
}

void MenuUserBarButtonItemView::setIuserCode(const std::string& code) {
    m_iuserCode = code;
    // The user is looked up in the cache and may be null there; the code is remembered all the
    // same, as late photos are matched against it.
    auto user = code.empty() ? nullptr : Iuser::cachedIuserWithCode(code);
    if (auto name = userNameLabel()) {
        // An empty code shows no text. Otherwise the user's description is shown, or the code
        // itself when there is none, so a signed-in user never has a blank name for lack of a
        // description.
        name->setText(code.empty() ? std::string() : Iuser::getDescrForIuser(user.get()).value_or(code));
        // The label's width comes from its text, so the old measure has to go for the name to stay
        // against the arrow.
        name->invalidateIntrinsicContentSize();
    }
    if (!m_disableUserPhoto)
        if (auto photo = userPhotoImageView())
            photo->setImage(Iuser::getProfilePhotoImageForIuser(user.get(), Iuser::kDefaultProfileImageButton));
}

void MenuUserBarButtonItemView::setDisableUserPhoto(bool disable) {
    m_disableUserPhoto = disable;
    if (!disable) return;
    // The flag is set before this, so later calls of setIuserCode leave the photo alone.
    if (auto photo = userPhotoImageView()) photo->removeFromSuperview();
    // The name may now start 38 points further left, in the room kept for the photo.
    if (m_userNameLabelLeadingConstraint) m_userNameLabelLeadingConstraint->setConstant(kNameLeadingWithoutPhoto);
}

void MenuUserBarButtonItemView::loggedInUsersCollectionViewCellShouldRefreshAttendanceWithUserImage(
    LoggedInUsersCollectionViewCell&, const std::shared_ptr<Attendance>& attendance, const ui::ImagePtr& image) {
    // The image may arrive after the user has changed, so it is taken only when its attendance
    // belongs to the user shown now.
    if (m_disableUserPhoto || !attendance || attendance->iuser().stringValue() != m_iuserCode) return;
    if (auto photo = userPhotoImageView()) photo->setImage(image);
}

void MenuUserBarButtonItemView::updateCurrentAttendance() {
    if (m_isPhone) {
        // The shortcut entries let go of the main screens they hold, so that a screen made for the
        // earlier user is not kept through them.
        for (const auto& item : m_menuItems)
            if (item) item->setMainViewController(nullptr);
    }
    setCurrentAttendance(GlobalsDelegateObject::currentAttendance());
    // Told last, so the delegate finds the view already showing the current user.
    if (auto d = delegate()) d->menuUserBarButtonItemViewDidUsersButtonRefreshed(*this, userView());
}

// ---- Phone shortcuts ----

void MenuUserBarButtonItemView::updateView() {
    // Reads the shortcut identifiers from a comma-separated setting. Blanks around a part are cut
    // and empty parts dropped: " a, ,b" gives "a" and "b". No setting gives no identifiers.
    std::vector<std::string> identifiers;
    if (const auto setting = AppSettings::menuBarShortcuts()) {
        for (const std::string& part : ns::componentsSeparatedBy(*setting, ",")) {
            const std::string identifier = ns::trimmingWhitespaceAndNewlines(part);
            if (!identifier.empty()) identifiers.push_back(identifier);
        }
    }
    m_menuItems = MenuPropertyList::getLeftMenuItemsArrayForIds(identifiers).value_or(std::vector<MenuItemPtr>{});
    // Both roles are cleared first, since a shortcut that is gone must not leave its role on a
    // button that now opens something else. The loop below gives them out again.
    m_userAgendaButton.reset();
    m_notificationsButton.reset();
    // The right button is served first: the first entry goes to the right, the second to the left,
    // and further entries have no button. With a single entry the left button folds away.
    const std::vector<std::shared_ptr<ZOVButton>> buttons = {rightMenuUserActionButton(), leftMenuUserActionButton()};
    for (std::size_t n = 0; n < buttons.size(); ++n) {
        const auto& button = buttons[n];
        if (!button) continue;
        const bool hasItem = n < m_menuItems.size() && m_menuItems[n];
        // The right button comes first: its width constraint is the second one (left, right in the nib).
        const std::size_t widthIndex = button == rightMenuUserActionButton() ? 1 : 0;
        if (widthIndex < m_shortcutWidthConstraints.size())
            m_shortcutWidthConstraints[widthIndex]->setConstant(hasItem ? kButtonSide : 0);
        if (!hasItem) {
            button->setAlpha(0);
            // Taking the entry away matters as well as hiding the button: actOnTap opens whatever
            // entry the button carries.
            button->setUserInfoObject(nullptr);
            continue;
        }
        const auto& item = m_menuItems[n];
        const std::string& identifier = item->menuIdentifier();
        const bool notifications = identifier == kUserNotificationsMenuId;
        const bool progress = identifier == kUserProgressMenuId;
        if (notifications || progress) {
            item->setInitMainViewControlerAlways(true);
            item->setMenuImage(item->menuImage() + kShortcutImageSuffix);
            // The badge is switched on before the two steps below, which work on its label.
            button->enableNotificationLabel();
            // The phone's small badge takes its number a little smaller rather than cut.
            button->notificationLabel()->setAdjustsFontSizeToFitWidth(true);
            button->notificationLabel()->setMinimumScaleFactor(kBadgeMinimumScale);
            (notifications ? m_notificationsButton : m_userAgendaButton) = button;
        } else {
            // The button may have carried a badge under its previous entry.
            button->disableNotificationLabel();
        }
        button->setAlpha(1);
        button->applyThemeImageName(item->menuImage(), static_cast<std::int64_t>(item->menuImageBundlePath()),
                                    std::nullopt, ui::ControlStateNormal, true, std::string(kBarButtonColor),
                                    kColorCategoryBack);
        // The entry travels with the button, and actOnTap reads it back from there to tell the
        // delegate what was chosen.
        button->setUserInfoObject(item);
    }
    // Has to follow the loop, as it depends on the roles given there. One badge button is enough:
    // with just the progress shortcut the notices are on and the sales count alone is shown.
    setIsUserNotificationsEnabled(notificationsButton() || userAgendaButton());
}

// ---- Badges ----

void MenuUserBarButtonItemView::setIsUserNotificationsEnabled(bool enabled) {
    // The flag is also checked in the notice handlers. The sales observers are not removed on
    // switching off; the flag is what makes their notices do nothing then.
    m_isUserNotificationsEnabled = enabled;
    if (!enabled) {
        if (auto button = notificationsButton()) button->disableNotificationLabel();
        stopObserving(UpdateUserNotificationsNotif);
        return;
    }
    observe(UpdateUserNotificationsNotif);
    if (notificationsButton()) {
        // The module is enabled before the first count, so that later synchronisations can refresh
        // the badge through synchroNotificationCenter.
        SynchroMethods::enableSyncNotificationModule(kNotificationsModule);
        updateBadgeForUnreadNotification();
    }
    if (userAgendaButton()) {
        // These two notices are followed only where there is an agenda button to show the count
        // on.
        observe(kTransactionSalesNotification);
        observe(kTransactionTempDeleteNotification);
        updateBadgeForSalesNotification();
    }
}

// Switches the subscription alone and leaves the enabled flag as it is, so an arriving notice
// still changes the badge only while the notifications are enabled.
void MenuUserBarButtonItemView::enableUpdateUserNotificationsNotif(bool enable) {
    if (!enable) {
        stopObserving(UpdateUserNotificationsNotif);
        return;
    }
    observe(UpdateUserNotificationsNotif);
    SynchroMethods::enableSyncNotificationModule(kNotificationsModule);
}

void MenuUserBarButtonItemView::updateBadgeForUnreadNotification() {
    // The number is counted afresh at each call and not added up from notices, so a missed or
    // repeated notice cannot make it drift.
    if (auto button = notificationsButton())
        button->applyNotificationNumber(ns::Value(Notification::getNumOfUnreadNotifications()));
}

void MenuUserBarButtonItemView::updateBadgeForSalesNotification() {
    if (auto button = userAgendaButton())
        button->applyNotificationNumber(ns::Value(DtTemp::getDtTempsCountForCustomerSalesAndOrder()));
}

// ---- Notifications ----

void MenuUserBarButtonItemView::notificationCenter(const ns::Notification& notification) {
    // All observers registered through observe() end here, and the name tells them apart.
    const std::string& name = notification.name;
    if (name == UpdateUserNotificationsNotif) {
        if (m_isUserNotificationsEnabled) updateBadgeForUnreadNotification();
    } else if (name == UpdateCurrentUserNotif) {
        updateCurrentAttendance();
    } else if (name == UpdateMenuBarShortcutsNotif) {
        updateView();
    } else if (name == kTransactionSalesNotification || name == kTransactionTempDeleteNotification) {
        // Null on a phone whose shortcuts have no progress entry; the badge is then null too and
        // the notice is passed over.
        auto button = userAgendaButton();
        const auto& badge = button ? button->notificationLabel() : nullptr;
        if (m_isUserNotificationsEnabled && badge && badge->alpha() > 0) updateBadgeForSalesNotification();
    }
}

void MenuUserBarButtonItemView::synchroNotificationCenter(const ns::Notification& notification) {
    // Checked before the module question, because without the flag or the button there is no badge
    // to refresh.
    if (!m_isUserNotificationsEnabled || !notificationsButton()) return;
    if (SynchroMethods::shouldRefreshSyncNotificationModule(kNotificationsModule, notification))
        updateBadgeForUnreadNotification();
}

// ---- Taps ----

void MenuUserBarButtonItemView::didMenuUserBarButtonItemTapped(const std::shared_ptr<ns::Object>& sender) {
    // There are two kinds of sender: a button reports a finished tap, whereas the recognizer
    // reports each state of the press and needs sorting below.
    auto recognizer = std::dynamic_pointer_cast<ui::GestureRecognizer>(sender);
    if (!recognizer) {
        actOnTap(sender);
        return;
    }
    switch (recognizer->state()) {
        case ui::GestureRecognizerState::Began:
            colourUserArea(kHighlightedColor);
            break;
        case ui::GestureRecognizerState::Ended:
            colourUserArea(kBarButtonColor);
            // A press on the name counts as a tap on the users button, so the delegate gets the
            // same call whether the name or the arrow was touched.
            actOnTap(usersButton());
            break;
        default:
            break;
    }
}

// Colours name and arrow together, so that they look like one control during a press. A part the
// layout lacks is skipped.
void MenuUserBarButtonItemView::colourUserArea(const char* colorName) {
    if (auto name = userNameLabel()) UIViewTheme::applyThemeTextColorName(name, std::string(colorName));
    if (auto arrow = usersButton()) arrow->applyThemeTintColorName(std::string(colorName), kColorCategoryFont);
}

void MenuUserBarButtonItemView::actOnTap(const std::shared_ptr<ns::Object>& sender) {
    auto d = delegate();
    if (!d || !sender) return;
    // The delegate can stop the tap here, before any of the calls below is made.
    if (!d->menuUserBarButtonItemViewShouldContinueWithButtonTap(*this, sender)) return;
    const ns::Object* tapped = sender.get();
    // The sender is known not to be null at this point, so a button the layout lacks, whose
    // pointer is null, can never match.
    if (tapped == usersButton().get()) {
        d->menuUserBarButtonItemViewDidUsersButtonTapped(*this, userView());
    } else if (tapped == userAgendaButton().get()) {
        d->menuUserBarButtonItemViewDidUserAgendaButtonTapped(*this, userAgendaButton());
    } else if (tapped == notificationsButton().get()) {
        d->menuUserBarButtonItemViewDidNotificationsButtonTapped(*this, notificationsButton());
    }
    // Runs after the role calls above and not in place of them: a phone shortcut that is also the
    // notifications button is reported first as that button and then with its menu entry.
    auto button = std::dynamic_pointer_cast<ZOVButton>(sender);
    if (!button || (button != leftMenuUserActionButton() && button != rightMenuUserActionButton())) return;
    // A shortcut without an entry carries no object, so the cast gives null and nothing is
    // reported.
    if (auto item = std::dynamic_pointer_cast<MenuItem>(button->userInfoObject()))
        d->menuUserBarButtonItemViewDidButtonTappedWithMenuItem(*this, button, item);
}

bool MenuUserBarButtonItemView::gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) {
    auto user = userView();
    if (!user) return false;
    // The sensitive part starts at the leftmost thing shown: the name when the photo is disabled,
    // else the photo, with the name as the fallback.
    ui::ViewPtr edgeView = m_disableUserPhoto ? ui::ViewPtr(userNameLabel()) : ui::ViewPtr(userPhotoImageView());
    if (!edgeView) edgeView = userNameLabel();
    // With nothing to measure against, the whole area reacts.
    if (!edgeView) return true;
    const ui::Point touch = recognizer.locationInView(user.get());
    const ui::Rect edge = edgeView->convertRectToView(edgeView->bounds(), user.get());
    // Both values are in the user area's coordinates. If the name starts at 120, a touch at 100 is
    // refused and one at 130 begins the press, so the empty stretch beside the title does not open
    // the user menu.
    return touch.x >= edge.minX();
}

// ---- Placement and look ----

void MenuUserBarButtonItemView::setFrame(const ui::Rect& frame) {
    // Outside the platform's bar the given frame is used unchanged; inside it the left edge, top
    // and height are worked out from the bar, and of the given frame only the right edge counts.
    const auto bar = enclosingBar(*this);
    if (!bar) {
        ZOVView::setFrame(frame);
        return;
    }
    const ui::Rect barBounds = bar->bounds();
    const double centre = barBounds.midX();
    const auto title = titleOfBar(*bar);
    const double titleWidth = title ? title->frame().width() : 0;
    // The title is taken as centred, so it ends half its width right of the middle: in a bar 1024
    // wide a title of 240 ends at 512 + 120 = 632, and kTitleGap is added. The larger of that and
    // the minimum distance wins, so a short or absent title does not let the view come up to the
    // middle.
    const double leftInBar = std::max(centre + titleWidth / 2 + kTitleGap, centre + kMinDistanceFromCentre);
    // The frame is in the bar's coordinates: the asked right edge stays.
    const double right = std::max(frame.maxX(), leftInBar);
    ZOVView::setFrame(ui::Rect(leftInBar, barBounds.minY(), right - leftInBar, barBounds.height()));
    // A bar too narrow for the user (a main container narrowed beside an open menu) shows none of it rather than
    // a part cut off at the bar's edge.
    setHidden(right - leftInBar < kButtonSide);
}

void MenuUserBarButtonItemView::applySkin() {
    ZOVView::applySkin();
    // The bar shows through the view, its two areas, the name and the buttons.
    for (const ui::ViewPtr& part :
         {std::static_pointer_cast<ui::View>(shared_from_this()), ui::ViewPtr(userView()),
          ui::ViewPtr(notificationView()), ui::ViewPtr(userNameLabel()), ui::ViewPtr(usersButton()),
          ui::ViewPtr(userAgendaButton()), ui::ViewPtr(notificationsButton()), ui::ViewPtr(leftMenuUserActionButton()),
          ui::ViewPtr(rightMenuUserActionButton())})
        if (part) part->setBackgroundColor(ui::Color::clearColor());
    if (m_isPhone) {
        for (const auto& button : {leftMenuUserActionButton(), rightMenuUserActionButton()})
            if (button)
                button->setImageEdgeInsets(
                    {kShortcutImageInset, kShortcutImageInset, kShortcutImageInset, kShortcutImageInset});
        // The photo's background comes from the application's own image group, so the groups are
        // installed before the name is used.
        AppImageGroups::install();
        if (auto photo = userPhotoImageView()) {
            photo->applyThemeBackgroundImageName(std::string(kPhotoBackgroundImage), AppImageGroups::kUser);
            // The photo sits on the bar, round: no square of the skin's default background around it (in a light
            // skin, the template person drawn in the bar's button colour vanished into it).
            photo->applyThemeBackgroundColorName(std::string(kPhotoBackgroundColor));
            // The radius is given to the theme as well, the same 16 points as in the nib, so the
            // skinned photo stays round.
            photo->themeView()->applysCornerRadiusPercentage(0, kPhotoSide / 2);
        }
        // The phone is done here: its shortcut images come from the menu entries and are set in
        // updateView.
        return;
    }
    // The same colour that colourUserArea restores after a press, so the arrow looks the same
    // before and after.
    for (const auto& button : {usersButton(), userAgendaButton(), notificationsButton()})
        if (button) button->applyThemeTintColorName(std::string(kBarButtonColor), kColorCategoryFont);
    if (auto name = userNameLabel()) {
        UIViewTheme::applyThemeFontName(name, std::string(kMenuUserNameFont));
        UIViewTheme::applyThemeTextColorName(name, std::string(kBarButtonColor));
    }
    // The user image group is the application's own.
    AppImageGroups::install();
    const std::pair<std::shared_ptr<ZOVButton>, const char*> images[] = {
        {usersButton(), kArrowImage}, {userAgendaButton(), kAgendaImage}, {notificationsButton(), kNotificationsImage}};
    for (const auto& [button, image] : images) {
        if (!button) continue;
        // The arrow is looked up in the global image group, the other two in the application's
        // user group; the same name in the wrong group would not be the same image.
        const std::int64_t group = button == usersButton() ? kImageGroupGlobal : AppImageGroups::kUser;
        button->applyThemeImageName(std::string(image), group, std::nullopt, ui::ControlStateNormal, true,
                                    std::string(kBarButtonColor), kColorCategoryFont);
    }
    if (auto separator = separatorImageView()) separator->applyThemeBackgroundColorName(std::string(kSeparatorColor));
    // With the photo disabled its view has been taken out of the user area, so there is nothing to
    // dress.
    if (!m_disableUserPhoto)
        if (auto photo = userPhotoImageView())
            photo->applyThemeBackgroundImageName(std::string(kPhotoBackgroundImage), AppImageGroups::kUser);
}
