/*
 * Lets the user choose how long before an event its reminders fire. The scene's builder hands
 * views and period buttons to the controller, whose tap handlers keep the choice as a dictionary
 * from period key to minutes. For a stored record the choice is read back asynchronously, and a
 * save that arrives earlier waits for that answer. Periods whose moment has passed are disabled,
 * and the custom period is edited in a panel that reports back through a delegate call. A
 * notification from the record turns the choice into local notifications.
 */
#include "utilities/NotificationsViewController.h"

#include <algorithm>
#include <cmath>

#include "Categories/NSStringTranslationAdditions.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "GeneralClasses/GlobalMethods.h"
#include "Methods/DateTimeMethods.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Clock.h"
#include "orm/NEBOrmModel.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/Nib.h"
#include "ui/Storyboard.h"
#include "utilities/LocalNotificationsManager.h"

namespace {

// Used both to register the builder and as the nib name of each new screen, so the two stay
// matched.
constexpr const char* kReminderSceneNibName = "NotificationsViewController";

constexpr double kScreenMargin = 24;
constexpr double kPhoneMargin = 16;
constexpr double kScreenGap = 8;
constexpr double kScreenTitleHeight = 30;
constexpr double kScreenButtonHeight = 44;
constexpr double kPhoneButtonHeight = 40;
constexpr double kDateCardSide = 180;
constexpr double kPhoneDateCardHeight = 56;
constexpr double kMonthLabelHeight = 44;
constexpr double kCustomPanelHeight = 292;  // the tablet's panel: sentence, unit bar and keypad
constexpr double kColumnsWidth = 560;       // the two columns of buttons on tablets

// Themes of the tablet's look.
constexpr std::int64_t kRoundedLayerTheme = 34;
// applySkin lays these on each button one after the other, in array order.
constexpr std::int64_t kButtonLayerThemes[] = {10, 31};
constexpr std::int64_t kMonthFontSize = 4;
constexpr double kDayFontPoints = 99;

// The buttons of the two columns, top to bottom (an empty key: a spacer label).
constexpr const char* kLeftColumn[] = {"0m", "15m", "30m", "1h", "2h"};
// Both arrays must have the same length: the builder picks one with a conditional expression and
// loops over the result, which compiles only while the array types match. The spacer entry keeps
// the right column at five.
constexpr const char* kRightColumn[] = {"1d", "3d", "1w", "Custom", ""};

using ScreenConstraints = std::vector<std::shared_ptr<ui::LayoutConstraint>>;

// Dates are compared and shifted as plain seconds, which keeps the arithmetic below independent of
// calendars and time zones.
double reminderSeconds(const ns::Date& date) { return date.timeIntervalSince1970(); }

// Gives the moment a reminder would fire. For 15 minutes it subtracts 15 * 60 = 900 seconds from
// the event; 0 minutes gives the event time itself.
ns::Date momentMinutesBefore(const ns::Date& date, std::int64_t minutes) {
    return ns::Date::fromTimeIntervalSince1970(reminderSeconds(date) - static_cast<double>(minutes) * 60);
}

// The comparison is strict, so a moment equal to the current time still counts as available. The
// time comes from ns::Clock, the same source that prepareCustomReminder uses.
bool isPastMoment(const ns::Date& date) { return reminderSeconds(date) < reminderSeconds(ns::Clock::current().now()); }

std::string translateReminderKey(const std::string& key) {
    return NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(key);
}

bool isNewReminderRecord(const std::shared_ptr<NEBOrmModel>& model) { return model && model->isNew(); }

}  // namespace

// The order of this table is the order of the captions in displayValue. "2w" has no button in
// either column, so lookups for it return null and callers must allow for that. The custom entry's
// 0 is a placeholder, since its real minutes come from the panel; it also makes the custom period
// available for as long as the event itself is not past.
const std::vector<NotificationsViewController::Period>& NotificationsViewController::periods() {
    static const std::vector<Period> table{
        {"0m", 0, "buttonEventTime"},    {"15m", 15, "button15Minutes"}, {"30m", 30, "button30Minutes"},
        {"1h", 60, "button1Hour"},       {"2h", 120, "button2Hours"},    {"1d", 1440, "button1Day"},
        {"3d", 4320, "button3Days"},     {"1w", 10080, "button1Week"},   {"2w", 20160, "button2Weeks"},
        {kCustomKey, 0, "buttonCustom"},
    };
    return table;
}

// The scene's view. Tablets: the date card on the left, the two columns of period buttons beside it (minutes and
// hours; days, weeks and the custom button), the custom panel's container under them. Phones: the date card as a
// strip on top, the two columns under it; the custom panel comes as a screen of its own.
struct NotificationsViewControllerNib {
    // Builds the view tree and activates its constraints in one go, then hands the views to the
    // owner. If the owner is not a NotificationsViewController, the tree is still built but no
    // view is recorded anywhere.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        const bool phone = GlobalMethods::isIphoneDevice();
        const double margin = phone ? kPhoneMargin : kScreenMargin;
        const double buttonHeight = phone ? kPhoneButtonHeight : kScreenButtonHeight;
        auto root = ui::View::create<ZOVView>();
        auto rounded = ui::View::create<ZOVView>();
        auto month = ui::View::create<ZOVLabel>();
        auto day = ui::View::create<ZOVLabel>();
        auto columns = ui::View::create<ZOVView>();
        auto custom = ui::View::create<ZOVView>();
        // The views must be in the tree before the constraints are activated, because constraints
        // between views need a common ancestor. Turning off the autoresizing mask keeps it from
        // adding constraints that would conflict with those below.
        for (const ui::ViewPtr& view : std::vector<ui::ViewPtr>{rounded, columns, custom}) {
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            root->addSubview(view);
        }
        for (const ui::ViewPtr& view : std::vector<ui::ViewPtr>{month, day}) {
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            rounded->addSubview(view);
        }
        for (const auto& label : {month, day}) {
            label->setTextAlignment(ui::TextAlignment::Center);
            label->setAdjustsFontSizeToFitWidth(true);
        }
        // On phones this container has height 0, so clipping keeps anything placed in it from
        // being drawn over the rest of the screen.
        custom->setClipsToBounds(true);

        const auto& safe = root->safeAreaLayoutGuide();
        ScreenConstraints c;
        c.push_back(rounded->topAnchor().constraintEqualToAnchor(safe->topAnchor(), margin));
        c.push_back(rounded->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor(), margin));
        if (phone) {
            c.push_back(rounded->trailingAnchor().constraintEqualToAnchor(safe->trailingAnchor(), -margin));
            c.push_back(rounded->heightAnchor().constraintEqualToConstant(kPhoneDateCardHeight));
            // "MAR 5" side by side.
            c.push_back(month->leadingAnchor().constraintEqualToAnchor(rounded->leadingAnchor(), margin));
            // Each label ends 8 points short of the card's centre line, which leaves a 16 point
            // gap between month and day.
            c.push_back(month->trailingAnchor().constraintEqualToAnchor(rounded->centerXAnchor(), -kScreenGap));
            c.push_back(day->leadingAnchor().constraintEqualToAnchor(rounded->centerXAnchor(), kScreenGap));
            c.push_back(day->trailingAnchor().constraintEqualToAnchor(rounded->trailingAnchor(), -margin));
            for (const ui::ViewPtr& label : std::vector<ui::ViewPtr>{month, day}) {
                c.push_back(label->topAnchor().constraintEqualToAnchor(rounded->topAnchor()));
                c.push_back(label->bottomAnchor().constraintEqualToAnchor(rounded->bottomAnchor()));
            }
            c.push_back(columns->topAnchor().constraintEqualToAnchor(rounded->bottomAnchor(), margin));
            c.push_back(columns->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor(), margin));
            c.push_back(columns->trailingAnchor().constraintEqualToAnchor(safe->trailingAnchor(), -margin));
        } else {
            c.push_back(rounded->widthAnchor().constraintEqualToConstant(kDateCardSide));
            c.push_back(rounded->heightAnchor().constraintEqualToConstant(kDateCardSide));
            c.push_back(month->topAnchor().constraintEqualToAnchor(rounded->topAnchor(), kScreenGap));
            c.push_back(month->heightAnchor().constraintEqualToConstant(kMonthLabelHeight));
            // The day label takes what the month leaves of the card: 180 - 8 - 44 - 8 = 120
            // points.
            c.push_back(day->topAnchor().constraintEqualToAnchor(month->bottomAnchor()));
            c.push_back(day->bottomAnchor().constraintEqualToAnchor(rounded->bottomAnchor(), -kScreenGap));
            for (const ui::ViewPtr& label : std::vector<ui::ViewPtr>{month, day}) {
                c.push_back(label->leadingAnchor().constraintEqualToAnchor(rounded->leadingAnchor(), kScreenGap));
                c.push_back(label->trailingAnchor().constraintEqualToAnchor(rounded->trailingAnchor(), -kScreenGap));
            }
            c.push_back(columns->topAnchor().constraintEqualToAnchor(rounded->topAnchor()));
            c.push_back(columns->leadingAnchor().constraintEqualToAnchor(rounded->trailingAnchor(), kScreenMargin));
            c.push_back(columns->trailingAnchor().constraintLessThanOrEqualToAnchor(safe->trailingAnchor(), -margin));
            // The width is a wish that yields to the required trailing limit. In a safe area 1024
            // wide the columns start at 24 + 180 + 24 = 228 and get the full 560. In one 768 wide
            // they must end at 744, so they shrink to 516. At required priority the narrow case
            // would have no solution.
            auto width = columns->widthAnchor().constraintEqualToConstant(kColumnsWidth);
            width->setPriority(750);
            c.push_back(width);
        }
        // The panel hangs below the columns, not the date card, because the columns are taller: on
        // tablets 30 + 5 * (8 + 44) = 290 points against 180.
        c.push_back(custom->topAnchor().constraintEqualToAnchor(columns->bottomAnchor(), phone ? margin : kScreenGap));
        c.push_back(custom->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor()));
        c.push_back(custom->trailingAnchor().constraintEqualToAnchor(safe->trailingAnchor()));
        c.push_back(custom->heightAnchor().constraintEqualToConstant(phone ? 0 : kCustomPanelHeight));

        // The two columns: a title, then the buttons.
        auto screen = std::dynamic_pointer_cast<NotificationsViewController>(owner);
        // Kept outside the loop so that both titles can be handed to the screen after the
        // constraints are active.
        std::shared_ptr<ZOVLabel> titles[2];
        for (int column = 0; column < 2; ++column) {
            auto title = ui::View::create<ZOVLabel>();
            title->setAdjustsFontSizeToFitWidth(true);
            titles[column] = title;
            std::vector<ui::ViewPtr> stack{title};
            const auto& keys = column == 0 ? kLeftColumn : kRightColumn;
            for (const char* key : keys) {
                // An empty key reserves a button's height without creating a button. The spacer is
                // recorded separately, so the loops over m_buttons never meet it.
                if (std::string(key).empty()) {
                    auto spacer = ui::View::create<ZOVLabel>();
                    if (screen) screen->m_spaceLabels.push_back(spacer);
                    stack.push_back(spacer);
                    continue;
                }
                auto button = ui::View::create<ZOVButton>();
                // The key stored beside the button is what ties a tap to a period. The tap
                // handlers and buttonForKey rely on this pairing, not on captions, which change
                // with the language.
                if (screen) screen->m_buttons.emplace_back(key, button);
                stack.push_back(button);
            }
            ui::ViewPtr above;
            for (const ui::ViewPtr& view : stack) {
                view->setTranslatesAutoresizingMaskIntoConstraints(false);
                columns->addSubview(view);
                // The first view hangs from the container's top and each later one from the view
                // above it, so the order of the stack is the order on screen.
                c.push_back(above ? view->topAnchor().constraintEqualToAnchor(above->bottomAnchor(), kScreenGap)
                                  : view->topAnchor().constraintEqualToAnchor(columns->topAnchor()));
                c.push_back(
                    view->heightAnchor().constraintEqualToConstant(view == title ? kScreenTitleHeight : buttonHeight));
                if (column == 0) {
                    c.push_back(view->leadingAnchor().constraintEqualToAnchor(columns->leadingAnchor()));
                    c.push_back(view->trailingAnchor().constraintEqualToAnchor(columns->centerXAnchor(), -kScreenGap));
                } else {
                    c.push_back(view->leadingAnchor().constraintEqualToAnchor(columns->centerXAnchor(), kScreenGap));
                    c.push_back(view->trailingAnchor().constraintEqualToAnchor(columns->trailingAnchor()));
                }
                above = view;
            }
            // Pinning the last left view to the bottom gives the container its height. One column
            // is enough, since both hold a title and five rows of equal height; a longer right
            // column would overflow.
            if (column == 0) c.push_back(above->bottomAnchor().constraintEqualToAnchor(columns->bottomAnchor()));
        }
        ui::LayoutConstraint::activateConstraints(c);

        if (screen) {
            screen->m_roundedView = rounded;
            screen->m_customNotifView = custom;
            screen->m_monthDataLabel = month;
            screen->m_dateDataLabel = day;
            screen->m_minutesHourTitleLabel = titles[0];
            screen->m_daysWeekTitleLabel = titles[1];
        }
        return {root};
    }
};

namespace {
// The initializer calls registerStoryboardScene during static initialization, so the scene is
// registered without any explicit setup call.
const bool kNotificationsViewControllerSceneRegistered = (NotificationsViewController::registerStoryboardScene(), true);
}  // namespace

void NotificationsViewController::registerStoryboardScene() {
    // The function-local static runs the registration once, however often this is called. Both
    // registrations are needed: the storyboard entry creates the controller, and the nib entry
    // builds the view it names.
    static const bool registered = [] {
        ui::Nib::registerNib(kReminderSceneNibName, &NotificationsViewControllerNib::build);
        ui::Storyboard::registerViewController(*storyboardName(), *storyboardIdentifier(), [] {
            auto screen = std::make_shared<NotificationsViewController>();
            // The nib name is set before postInit, so the screen already knows its nib when
            // initialization completes.
            screen->setNibName(kReminderSceneNibName);
            screen->postInit();
            return screen;
        });
        return true;
    }();
    (void)registered;
    (void)kNotificationsViewControllerSceneRegistered;
}

const ns::Class& NotificationsViewController::staticClass() {
    // The factory goes through the storyboard instead of constructing the object directly, so an
    // instance created through its class gets the same nib name and initialization as one from
    // newViewController.
    static const ns::Class cls("NotificationsViewController", &EditCustomListViewController::staticClass(), [] {
        return std::static_pointer_cast<ns::Object>(
            ZOVViewController::newFromStoryboard<NotificationsViewController>());
    });
    return cls;
}
const ns::Class& NotificationsViewController::objectClass() const { return staticClass(); }

namespace {
// Binding the reference calls staticClass at startup, so the class object is built then and does
// not wait for its first use.
[[maybe_unused]] const ns::Class& kNotificationsViewControllerRegistered = NotificationsViewController::staticClass();
}

// Phones use a subclass that is looked up by name, so this code needs no dependency on its type.
// The result is null if no class has that name or the created object is not a
// NotificationsViewController; callers on phones must allow for that.
std::shared_ptr<NotificationsViewController> NotificationsViewController::newViewController() {
    if (GlobalMethods::isIphoneDevice()) {
        const ns::Class* phone = ns::Class::named(kPhoneClassName);
        return phone ? std::dynamic_pointer_cast<NotificationsViewController>(phone->create()) : nullptr;
    }
    return ZOVViewController::newFromStoryboard<NotificationsViewController>();
}

// ---- Configuration ----

void NotificationsViewController::setModelObject(const std::shared_ptr<NEBOrmModel>& model) {
    // Takes over a record and resets what was known about the previous one. The generation is
    // raised even for a null model, so an answer still on its way for the old record is dropped on
    // arrival.
    m_modelObject = model;
    ++m_readGeneration;  // an answer for an earlier record is stale
    m_existingChoiceRead = true;
    m_scheduledEventDate.reset();
    if (!model) return;
    // The column name has to be set before the model for the date to be taken here. If it comes
    // later, currentDate() can still read the column, provided no date is cached yet.
    if (!m_modelObjectDateColumnName.empty() && model->respondsToKey(m_modelObjectDateColumnName)) {
        const ns::Value date = model->valueForKey(m_modelObjectDateColumnName);
        if (date.isDate()) setCurrentDate(date.dateValue());
    }
    // A new record has no stored reminders to read, so it starts with an empty choice and
    // m_existingChoiceRead stays true, which lets a save go through at once.
    if (model->isNew()) {
        m_selectedPeriods = ns::Value(ns::Dictionary{});
        return;
    }
    const std::string kind = LocalNotificationsManager::kindOfModel(model);
    const std::optional<std::int64_t> id = LocalNotificationsManager::notificationIdOfModel(model);
    if (kind.empty() || !id) return;
    // Cleared before the request starts, so a save arriving in between is held back, and an answer
    // delivered immediately can still set it to true.
    m_existingChoiceRead = false;
    const std::uint64_t generation = m_readGeneration;
    // The weak pointer lets the screen go away while the read is running, and the copied
    // generation tells whether the answer still belongs to the current record. For example, if the
    // model is set twice, the first answer carries generation 1 while the screen is at 2, and it
    // is ignored.
    std::weak_ptr<NotificationsViewController> weak = selfPtr();
    LocalNotificationsManager::getExistingLocalNotificationsWithNotificationId(
        *id, kind, [weak, generation](const LocalNotificationsManager::ExistingReminders& existing) {
            auto screen = weak.lock();
            if (!screen || screen->m_readGeneration != generation) return;
            screen->applyExistingChoice(existing.minutes, existing.eventDate);
        });
}

// Receives the stored choice. It can arrive before the view is loaded, in which case only the data
// is kept and viewDidLoad marks the buttons later. Anything but a dictionary counts as no
// reminders.
void NotificationsViewController::applyExistingChoice(const ns::Value& minutes, std::optional<ns::Date> eventDate) {
    m_existingChoiceRead = true;
    m_scheduledEventDate = eventDate;
    m_selectedPeriods = minutes.isDictionary() ? minutes : ns::Value(ns::Dictionary{});
    if (isViewLoaded()) {
        // The custom minutes go to the panel before the buttons are marked, and the marks come
        // before the tablet branch, which reads the custom button's selected state to decide
        // whether the panel is visible.
        m_totalMinutes = m_selectedPeriods[kCustomKey];
        if (m_customReminderVC) m_customReminderVC->setTotalMinutesValue(m_totalMinutes);
        prepareCustomReminder();
        markSelectedButtons();
        if (!GlobalMethods::isIphoneDevice() && m_customReminderVC) {
            const auto custom = customNotifButton();
            const bool on = custom && custom->isSelected();
            if (auto container = customNotifView()) container->setAlpha(on ? 1 : 0);
            m_customReminderVC->setNotificationButtonSelected(on);
            if (on) m_customReminderVC->updateReminderStatus(m_customReminderVC->createCustomNotifString());
        }
    }
    if (auto item = editTableViewItem()) item->refreshDisplayValue();
    // A save held back by notificationCenter is carried out now that the real choice is known.
    // This comes last so that it sees the updated selection and event date.
    if (m_saveWaitingForChoice) saveReminders();
}

void NotificationsViewController::setNotificationName(const std::string& name) {
    // The old name is unregistered first, so the screen listens for one save notification at a
    // time. An empty name just stops listening.
    if (!m_notificationName.empty()) unRegisterNotification(m_notificationName);
    m_notificationName = name;
    if (!name.empty()) registerNotification(name);
}

// Falls back in order: a date set explicitly, the record's date column, the current time. The
// result is cached, so even the current-time fallback stays fixed until setCurrentDate replaces
// it.
ns::Date NotificationsViewController::currentDate() {
    if (m_currentDate) return *m_currentDate;
    if (m_modelObject && !m_modelObjectDateColumnName.empty() &&
        m_modelObject->respondsToKey(m_modelObjectDateColumnName)) {
        const ns::Value date = m_modelObject->valueForKey(m_modelObjectDateColumnName);
        if (date.isDate()) {
            m_currentDate = date.dateValue();
            return *m_currentDate;
        }
    }
    m_currentDate = ns::Clock::current().now();
    return *m_currentDate;
}

// Clearing the date also clears the available periods, which viewDidLoad and saveReminders read as
// "not prepared yet". With a date, the periods are recomputed only once the view is loaded; before
// that, viewDidLoad does it.
void NotificationsViewController::setCurrentDate(const std::optional<ns::Date>& date) {
    m_currentDate = date;
    if (!date) {
        m_availablePeriods = ns::Value();
        return;
    }
    if (isViewLoaded()) prepareAvailablePeriodsDictionary();
}

// Creates the panel on first use and keeps it, so its state survives hiding and showing. Stored
// custom minutes are copied in before the panel receives its value, so that it opens with the
// saved choice. On tablets it is embedded; on phones it is a screen.
std::shared_ptr<CustomReminderViewController> NotificationsViewController::customReminderVC() {
    if (m_customReminderVC) return m_customReminderVC;
    m_customReminderVC = ZOVViewController::newFromXib<CustomReminderViewController>();
    m_customReminderVC->setIsSubView(!GlobalMethods::isIphoneDevice());
    if (m_selectedPeriods.isDictionary() && !m_selectedPeriods[kCustomKey].isNil())
        m_totalMinutes = m_selectedPeriods[kCustomKey];
    m_customReminderVC->setTotalMinutesValue(m_totalMinutes);
    m_customReminderVC->setSelectionDelegate(std::static_pointer_cast<CustomNotifSelectionDelegate>(selfPtr()));
    return m_customReminderVC;
}

// Returns null for a key without a button and for a button that no longer exists, since the list
// holds weak references and the view tree owns the buttons.
std::shared_ptr<ZOVButton> NotificationsViewController::buttonForKey(const std::string& key) const {
    for (const auto& [name, button] : m_buttons)
        if (name == key) return button.lock();
    return nullptr;
}

// ---- Periods ----

void NotificationsViewController::prepareAvailablePeriodsDictionary() {
    // Splits the periods by whether their moment is still ahead. With the event at 18:00 and the
    // time 17:10, "30m" (17:30) stays available while "1h" (17:00) and everything longer is
    // disabled. The custom button follows the event time itself.
    const ns::Date event = currentDate();
    ns::Value available = ns::Value(ns::Dictionary{});
    for (const Period& period : periods()) {
        const bool custom = std::string(period.key) == kCustomKey;
        auto button = buttonForKey(period.key);
        if (!isPastMoment(momentMinutesBefore(event, period.minutes))) {
            // Touched only when it was disabled, so moving the event later brings a period back
            // without disturbing buttons already in use.
            if (button && !button->isEnabled()) {
                button->setEnabled(true);
                button->setAlpha(1.0);
            }
            available.mutableDictionary()[ns::Value(period.key)] = custom ? ns::Value("") : ns::Value(period.minutes);
            continue;
        }
        if (!button || !button->isEnabled()) continue;
        // A chosen period that has become impossible is switched off through its own tap handler,
        // so that the selection and the button's look change together. This must happen before the
        // button is disabled.
        if (button->isSelected()) {
            if (custom) {
                customNotifButtonTapped(button);
            } else {
                didNotifButtonTapped(button);
            }
        }
        button->setEnabled(false);
        button->setAlpha(kDisabledAlpha);
    }
    // Assigned after the loop. From here on the value is no longer nil, which saveReminders takes
    // as the sign that the choice may have been edited.
    m_availablePeriods = available;
}

void NotificationsViewController::prepareCustomReminder() {
    auto panel = customReminderVC();
    // The panel gets the whole seconds left until the event, so 90.7 becomes 90. A past event
    // gives 0; the check is needed because converting a negative double to an unsigned integer is
    // undefined.
    const double seconds = reminderSeconds(currentDate()) - reminderSeconds(ns::Clock::current().now());
    panel->setStartDateDiffFromToday(seconds > 0 ? static_cast<std::uint64_t>(std::trunc(seconds)) : 0);
    panel->setTotalMinutesValue(m_totalMinutes);
}

void NotificationsViewController::markSelectedButtons() {
    // Shows the stored choice on the buttons without going through the tap handlers, which would
    // toggle and rewrite the selection. Keys without a button and disabled periods are skipped, so
    // availability has to be computed first.
    if (!m_selectedPeriods.isDictionary()) return;
    for (const auto& [key, minutes] : m_selectedPeriods.dictionary()) {
        auto button = buttonForKey(key.stringValue());
        if (!button || !button->isEnabled()) continue;
        button->setSelected(true);
        updateUIForButton(button);
    }
}

// ---- Life cycle ----

void NotificationsViewController::viewDidLoad() {
    EditCustomListViewController::viewDidLoad();
    auto self = selfPtr();
    for (const auto& [key, weakButton] : m_buttons) {
        auto button = weakButton.lock();
        if (!button) continue;
        const bool custom = key == kCustomKey;
        // The button keeps this closure, so it captures both the screen and the button weakly. A
        // strong capture of the button would make it keep itself alive.
        button->addTarget(
            self,
            [weak = std::weak_ptr(self), weakButton = weakButton, custom](ui::Control&, ui::Event*) {
                auto screen = weak.lock();
                auto tapped = weakButton.lock();
                if (!screen || !tapped) return;
                if (custom) {
                    screen->customNotifButtonTapped(tapped);
                } else {
                    screen->didNotifButtonTapped(tapped);
                }
            },
            ui::ControlEventTouchUpInside);
    }
    // The order matters from here: availability decides which buttons are enabled, the custom
    // minutes must be in the panel before it is embedded, and marking comes last because it skips
    // disabled buttons.
    if (m_availablePeriods.isNil()) prepareAvailablePeriodsDictionary();
    if (m_selectedPeriods.isDictionary()) m_totalMinutes = m_selectedPeriods[kCustomKey];
    prepareCustomReminder();
    // On phones the panel comes as a screen of its own (see customNotifButtonTapped).
    if (!GlobalMethods::isIphoneDevice()) setChildViewController(customReminderVC(), customNotifView(), ns::Value());
    markSelectedButtons();
}

void NotificationsViewController::viewWillAppearForFirstTime() {
    EditCustomListViewController::viewWillAppearForFirstTime();
    // A new record starts with a reminder at the event time. The check for an existing selection
    // is essential, because the handler toggles and would otherwise switch the period off.
    auto first = eventTimeButton();
    if (isNewReminderRecord(m_modelObject) && first && first->isEnabled() && !first->isSelected())
        didNotifButtonTapped(first);
}

void NotificationsViewController::viewWillAppear(bool animated) {
    EditCustomListViewController::viewWillAppear(animated);
    // The date and the remaining time are refreshed on each appearance, since both may have
    // changed while the screen was hidden.
    const ns::Date event = currentDate();
    if (auto month = monthDataLabel())
        month->setText(DateTimeMethods::getMonthShortNameStringFromDate(event).value_or(""));
    if (auto day = dateDataLabel()) day->setText(DateTimeMethods::getDayStringFromDate(event).value_or(""));
    prepareCustomReminder();
    if (GlobalMethods::isIphoneDevice()) return;
    auto custom = customNotifButton();
    auto container = customNotifView();
    // On tablets the panel's visibility follows the custom button. When the button is off, a
    // leftover custom entry is erased too, so that it cannot be saved while the screen shows it as
    // not chosen.
    if (custom && custom->isSelected()) {
        if (container) container->setAlpha(1);
        customReminderVC()->setNotificationButtonSelected(true);
    } else {
        if (container) container->setAlpha(0);
        customReminderVC()->setNotificationButtonSelected(false);
        if (m_selectedPeriods.isDictionary()) m_selectedPeriods.mutableDictionary().erase(ns::Value(kCustomKey));
    }
}

// ---- Actions ----

void NotificationsViewController::didNotifButtonTapped(const std::shared_ptr<ZOVButton>& button) {
    if (!button) return;
    // Toggles a fixed period. Selecting "1h" stores 60 under that key and a second tap erases it.
    // The state is flipped first because everything below reads the new one.
    button->setSelected(!button->isSelected());
    std::string key;
    for (const auto& [name, held] : m_buttons)
        if (held.lock() == button) key = name;
    updateUIForButton(button);
    // A button without a known key changes its look only. The custom key also stops here, as its
    // minutes come from customNotificationSelection.
    if (key.empty() || key == kCustomKey) return;
    if (!m_selectedPeriods.isDictionary()) m_selectedPeriods = ns::Value(ns::Dictionary{});
    auto& selection = m_selectedPeriods.mutableDictionary();
    if (button->isSelected()) {
        for (const Period& period : periods())
            if (key == period.key) selection[ns::Value(key)] = ns::Value(period.minutes);
    } else {
        selection.erase(ns::Value(key));
    }
}

void NotificationsViewController::customNotifButtonTapped(const std::shared_ptr<ZOVButton>& button) {
    if (!button) return;
    button->setSelected(!button->isSelected());
    std::weak_ptr<NotificationsViewController> weak = selfPtr();
    // Shared clean-up for switching the custom period off. It checks the button again when it
    // runs, so a second tap during the tablet's fade leaves the choice alone. The status text is
    // updated only if the panel's view exists.
    auto clearWhenOff = [weak] {
        auto screen = weak.lock();
        if (!screen) return;
        auto custom = screen->customNotifButton();
        if (custom && custom->isSelected()) return;
        auto panel = screen->customReminderVC();
        if (panel->isViewLoaded()) panel->updateReminderStatus("");
        if (screen->m_selectedPeriods.isDictionary())
            screen->m_selectedPeriods.mutableDictionary().erase(ns::Value(kCustomKey));
        screen->m_totalMinutes = ns::Value();
        panel->setTotalMinutesValue(ns::Value(0));
    };
    if (GlobalMethods::isIphoneDevice()) {
        // Switching off on a phone needs no panel, so the clean-up runs at once instead of after
        // an animation.
        if (!button->isSelected()) {
            clearWhenOff();
            return;
        }
        // The phone's panel: its own screen with its title and Done button.
        auto panel = customReminderVC();
        prepareCustomReminder();
        // Presenting requires a visible screen with nothing presented on it yet. This also covers
        // calls that come from the availability check instead of a tap.
        if (!isViewControllerVisible() || presentedViewController()) return;
        presentViewController(ZOVNavigationController::createWithRoot(panel), true, nullptr);
        return;
    }
    auto container = customNotifView();
    if (!container) return;
    // Read before the animation starts, because the animation block changes the same alpha. The
    // block gets the captured result.
    const bool show = container->alpha() == 0;
    customReminderVC()->setNotificationButtonSelected(button->isSelected());
    ui::View::animate(
        kCustomAnimationSeconds, [container, show] { container->setAlpha(show ? 1 : 0); },
        [clearWhenOff](bool) { clearWhenOff(); });
}

void NotificationsViewController::customNotificationSelection(const ns::Value& minutes, const std::string&) {
    // Called by the panel when its value changes. Null or 0 minutes means no custom reminder and
    // erases the entry; 90, for instance, is stored as it is under the custom key. The null test
    // comes first so that no number is read from a null value.
    m_totalMinutes = minutes;
    if (!m_selectedPeriods.isDictionary()) m_selectedPeriods = ns::Value(ns::Dictionary{});
    if (minutes.isNull() || minutes.integerValue() == 0) {
        m_selectedPeriods.mutableDictionary().erase(ns::Value(kCustomKey));
        updateCustomNotifImageviewStatus(false);
        return;
    }
    m_selectedPeriods.mutableDictionary()[ns::Value(kCustomKey)] = minutes;
    updateCustomNotifImageviewStatus(true);
}

// ---- Form ----

ns::Value NotificationsViewController::displayValue() {
    // Builds the text for the form's row, and may change the selection while doing so: a custom
    // reminder that has expired is removed here. With nothing chosen, the base class decides what
    // is shown.
    if (!m_selectedPeriods.isDictionary() || m_selectedPeriods.dictionary().empty())
        return EditCustomListViewController::displayValue();
    auto& selection = m_selectedPeriods.mutableDictionary();
    const bool hasCustom = selection.count(ns::Value(kCustomKey)) > 0;
    if (hasCustom && m_totalMinutes.isNull()) m_totalMinutes = selection[ns::Value(kCustomKey)];
    // With the event 60 minutes away, a custom value of 90 points to 30 minutes ago, so the entry,
    // the cached minutes and the panel's value are reset together.
    if (hasCustom && !m_totalMinutes.isNull() &&
        isPastMoment(momentMinutesBefore(currentDate(), m_totalMinutes.integerValue()))) {
        selection.erase(ns::Value(kCustomKey));
        m_totalMinutes = ns::Value();
        updateCustomNotifImageviewStatus(false);
        auto panel = customReminderVC();
        panel->setTotalMinutesValue(ns::Value(0));
        if (panel->isViewLoaded()) panel->updateReminderStatus("");
    }
    std::string text;
    // Walking the table instead of the selection gives a fixed order, shortest period first and
    // custom last, whatever order the periods were chosen in.
    for (const Period& period : periods()) {
        if (selection.count(ns::Value(period.key)) == 0) continue;
        std::string caption;
        if (std::string(period.key) == kCustomKey) {
            auto panel = customReminderVC();
            // The caption is made by the panel from its own value, so the current minutes have to
            // be passed in first.
            panel->setTotalMinutesValue(m_totalMinutes);
            caption = panel->createCustomNotifStringWithPeriodLabel(true);
        } else {
            caption = translateReminderKey(period.captionKey);
        }
        text += text.empty() ? caption : " ," + caption;
    }
    return ns::Value(text);
}

void NotificationsViewController::notificationCenter(const ns::Notification& notification) {
    EditCustomListViewController::notificationCenter(notification);
    // Several forms can listen for the same name, so the sender must be this screen's record,
    // either the same object or one that compares equal.
    if (notification.name != m_notificationName || !m_modelObject) return;
    auto sender = notification.object.objectAs<ns::Object>();
    if (!sender || !(sender == m_modelObject || sender->isEqual(*m_modelObject))) return;
    if (LocalNotificationsManager::kindOfModel(m_modelObject).empty()) return;
    if (!m_existingChoiceRead) {
        // The record's choice is still being read back: saving now would replace it with none.
        m_saveWaitingForChoice = true;
        return;
    }
    saveReminders();
}

void NotificationsViewController::saveReminders() {
    // Cleared first, so that one held-back request leads to one save. The model must not be null
    // here.
    m_saveWaitingForChoice = false;
    const ns::Value selection = m_selectedPeriods.isDictionary() ? m_selectedPeriods : ns::Value(ns::Dictionary{});
    // Available periods exist once the screen has been loaded, so the selection on it is what
    // counts. An empty selection is passed on as well, which is how switching everything off
    // reaches the manager.
    if (!m_availablePeriods.isNil()) {
        if (m_modelObject->isNew()) {
            LocalNotificationsManager::createLocalNotificationForModel(m_modelObject, selection);
        } else {
            LocalNotificationsManager::rescheduleLocalNotificationForModel(m_modelObject, selection);
        }
        return;
    }
    // Never opened: the choice stands; only a moved event date moves the reminders it has.
    if (m_modelObject->isNew() || !m_scheduledEventDate || m_modelObjectDateColumnName.empty() ||
        !m_modelObject->respondsToKey(m_modelObjectDateColumnName))
        return;
    // If the reminders were scheduled for an event at 15:00 and the record now says 16:00, they
    // are rescheduled with the same choice. An equal date changes nothing.
    const ns::Value date = m_modelObject->valueForKey(m_modelObjectDateColumnName);
    if (!date.isDate() || reminderSeconds(date.dateValue()) == reminderSeconds(*m_scheduledEventDate)) return;
    // Remembering the new date keeps a repeated notification from rescheduling again for the same
    // move.
    m_scheduledEventDate = date.dateValue();
    LocalNotificationsManager::rescheduleLocalNotificationForModel(m_modelObject, selection);
}

// ---- Captions and skin ----

void NotificationsViewController::applyLanguage() {
    EditCustomListViewController::applyLanguage();
    // Captions are set by key from the table, the same keys that displayValue translates, so a
    // button and the form's text agree. Periods without a button are skipped.
    for (const Period& period : periods())
        if (auto button = buttonForKey(period.key)) button->applyTranslationKey(period.captionKey);
    for (const auto& weak : m_spaceLabels)
        if (auto label = weak.lock()) label->setText("");
    if (auto label = minutesHourTitleLabel())
        label->setText(translateReminderKey("labelMinutes") + "/" + translateReminderKey("labelHours"));
    if (auto label = daysWeekTitleLabel())
        label->setText(translateReminderKey("labelDays") + "/" + translateReminderKey("labelWeeks"));
}

void NotificationsViewController::applySkin() {
    EditCustomListViewController::applySkin();
    // The skin can be applied before the view exists; the labels and buttons are not there to be
    // styled yet.
    if (!isViewLoaded()) return;
    // The skins' edit background is light in one skin and dark in the other: texts on it take "default", and
    // texts on the tint (the date card, a chosen period) the tinted buttons' text colour, so that both skins read.
    UIViewTheme::applyThemeBackgroundColorName(view(), "editBackgroundColor");
    UIViewTheme::applyThemeTextColorName(view(), "default");
    for (const auto& label : {minutesHourTitleLabel(), daysWeekTitleLabel()})
        if (label) UIViewTheme::applyThemeTextColorName(label, "default");
    if (auto rounded = roundedView()) {
        UIViewTheme::applyLayerTheme(rounded, kRoundedLayerTheme);
        UIViewTheme::applyThemeBackgroundColorName(rounded, "tintDefaultColor");
    }
    for (const auto& [key, weak] : m_buttons) {
        auto button = weak.lock();
        if (!button) continue;
        for (std::int64_t theme : kButtonLayerThemes) UIViewTheme::applyLayerTheme(button, theme);
        button->applyThemeTextColorName("default");
        // The colours are set per state, so selecting a button switches its look without applying
        // the skin again.
        button->applyThemeTextColorName("buttonHighlightedTextColor", ui::ControlStateSelected);
        button->applyThemeBackgroundColorName("tintDefaultColor", ui::ControlStateSelected);
    }
    for (const auto& label : {monthDataLabel(), dateDataLabel()}) {
        if (!label) continue;
        UIViewTheme::applyThemeTextColorName(label, "buttonHighlightedTextColor");
        UIViewTheme::applyThemeBackgroundColorName(label, "clearBackgroundColor");
        UIViewTheme::applyThemeFontStyle(label, kFontStyleRegular, kMonthFontSize);
    }
    // This must follow the loop above, which gives month and day the same themed font; on tablets
    // the day then gets its large size. Phones keep the common font, as their card is a strip 56
    // points high.
    if (GlobalMethods::isIphoneDevice()) return;
    if (auto day = dateDataLabel())
        day->setFont(UIFontSkin::fontWithStyleAndCustomSize(kFontStyleRegular, ns::Value(kDayFontPoints)));
}
