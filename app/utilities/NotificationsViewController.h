// NotificationsViewController: the reminder screen of an appointment or a to-do: fixed periods before the event (at
// its time, 15 and 30 minutes, 1 and 2 hours, 1 and 3 days, 1 week) and a custom period chosen on the custom
// reminder panel. It is the custom list screen of the edit forms' "notif" item; the form row shows its display
// value, and when the form posts its update notification for the record, the screen schedules (new record) or
// reschedules (existing record) the record's reminders.
//
//     auto reminders = NotificationsViewController::newViewController();   // none on phones
//     reminders->setModelObject(at);
//     reminders->setModelObjectDateColumnName("start");
//     reminders->setNotificationName("customerActivityNotification");
//     item->setCustomListViewController(reminders);
//     ... on a date change: reminders->setCurrentDate(newStart);
//
// An existing record's choice is read back from the device's pending reminders when the record is set; the screen
// shows it once the answer has come, and a save that arrives before it waits for it, so that a save never replaces
// the reminders with an empty choice. A save of an existing record whose screen was never opened moves the
// reminders it has to the record's new date (same periods) when the date moved, and does nothing otherwise.
//
// Scene "NotificationsVCID" of the storyboard "GeneralClassesStoryboard", registered in code with its view built
// in code. Ownership: the record and the panel are strong, the outlets weak. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "EditTableViewController/EditCustomListViewController.h"
#include "ns/Date.h"
#include "ns/Value.h"
#include "utilities/CustomReminderViewController.h"

class NEBOrmModel;
class ZOVButton;
class ZOVLabel;
class ZOVView;

class NotificationsViewController : public EditCustomListViewController, public CustomNotifSelectionDelegate {
public:
    static std::optional<std::string> storyboardName() { return "GeneralClassesStoryboard"; }
    static std::optional<std::string> storyboardIdentifier() { return "NotificationsVCID"; }
    // Registers the scene and its view's nib (done once when the library loads).
    static void registerStoryboardScene();
    // The class looked up on phones, of which none exists: on phones the factory gives none.
    static constexpr const char* kPhoneClassName = "NotificationsMBViewController";

    // The period keys, in the screen's order, with their minutes and caption keys.
    struct Period {
        const char* key;
        std::int64_t minutes;
        const char* captionKey;
    };
    static constexpr const char* kCustomKey = "Custom";
    static const std::vector<Period>& periods();  // "0m" ... "2w", then "Custom"
    static constexpr double kDisabledAlpha = 0.4;
    static constexpr double kCustomAnimationSeconds = 0.55;

    // The screen on tablets (from the storyboard); on phones the class named kPhoneClassName, which does not exist.
    static std::shared_ptr<NotificationsViewController> newViewController();

    // ---- Configuration by the editors ----
    const std::shared_ptr<NEBOrmModel>& modelObject() const { return m_modelObject; }
    // Stores the record (reading its date when the date column is known), starts a new record with an empty
    // choice and asks for an existing record's choice (see above).
    void setModelObject(const std::shared_ptr<NEBOrmModel>& model);
    const std::string& modelObjectDateColumnName() const { return m_modelObjectDateColumnName; }
    void setModelObjectDateColumnName(const std::string& name) { m_modelObjectDateColumnName = name; }
    const std::string& notificationName() const { return m_notificationName; }
    // Stores it and listens for it.
    void setNotificationName(const std::string& name);
    // The event date: read on first use from the record's date column (now when it has none) until set.
    ns::Date currentDate();
    // Stores the date; none drops the available periods; with the view loaded they are built again.
    void setCurrentDate(const std::optional<ns::Date>& date);

    // ---- State ----
    // The choice: period key -> minutes (nil before an existing record's choice has been read).
    const ns::Value& selectedPeriodsMutableDictionary() const { return m_selectedPeriods; }
    // The periods whose fire time is not past; nil until the view has loaded.
    const ns::Value& availablePeriodsDictionary() const { return m_availablePeriods; }
    const ns::Value& totalMinutes() const { return m_totalMinutes; }
    // Whether an existing record's choice has been read back (a new record's always has).
    bool hasReadExistingChoice() const { return m_existingChoiceRead; }
    std::shared_ptr<CustomReminderViewController> customReminderVC();

    // The button of a period key; null for "2w" or before the view loads.
    std::shared_ptr<ZOVButton> buttonForKey(const std::string& key) const;

    // ---- Outlets ----
    std::shared_ptr<ZOVButton> eventTimeButton() const { return buttonForKey("0m"); }
    std::shared_ptr<ZOVButton> customNotifButton() const { return buttonForKey(kCustomKey); }
    std::shared_ptr<ZOVView> roundedView() const { return m_roundedView.lock(); }
    std::shared_ptr<ZOVView> customNotifView() const { return m_customNotifView.lock(); }
    std::shared_ptr<ZOVLabel> monthDataLabel() const { return m_monthDataLabel.lock(); }
    std::shared_ptr<ZOVLabel> dateDataLabel() const { return m_dateDataLabel.lock(); }
    std::shared_ptr<ZOVLabel> minutesHourTitleLabel() const { return m_minutesHourTitleLabel.lock(); }
    std::shared_ptr<ZOVLabel> daysWeekTitleLabel() const { return m_daysWeekTitleLabel.lock(); }

    // ---- Actions ----
    void didNotifButtonTapped(const std::shared_ptr<ZOVButton>& button);
    void customNotifButtonTapped(const std::shared_ptr<ZOVButton>& button);
    void customNotificationSelection(const ns::Value& minutes, const std::string& caption) override;
    // Hooks after a button's state or the custom choice changed (nothing here).
    virtual void updateUIForButton(const std::shared_ptr<ZOVButton>& button) { (void)button; }
    virtual void updateCustomNotifImageviewStatus(bool on) { (void)on; }

    // ---- Form ----
    ns::Value displayValue() override;
    void notificationCenter(const ns::Notification& notification) override;

    void viewWillAppear(bool animated) override;
    void viewWillAppearForFirstTime() override;
    void applyLanguage() override;
    void applySkin() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;

private:
    friend struct NotificationsViewControllerNib;

    void prepareAvailablePeriodsDictionary();
    void prepareCustomReminder();
    void markSelectedButtons();
    void applyExistingChoice(const ns::Value& minutes, std::optional<ns::Date> eventDate);
    void saveReminders();
    std::shared_ptr<NotificationsViewController> selfPtr() {
        return std::static_pointer_cast<NotificationsViewController>(shared_from_this());
    }

    std::shared_ptr<NEBOrmModel> m_modelObject;
    std::string m_modelObjectDateColumnName;
    std::string m_notificationName;
    std::optional<ns::Date> m_currentDate;
    ns::Value m_selectedPeriods;
    ns::Value m_availablePeriods;
    ns::Value m_totalMinutes;
    std::shared_ptr<CustomReminderViewController> m_customReminderVC;
    // The read-back of an existing record's choice: whether it has come, which request is current (a later record
    // makes earlier answers stale), the date its reminders were scheduled for, and a save waiting for it.
    bool m_existingChoiceRead{true};
    std::uint64_t m_readGeneration{0};
    std::optional<ns::Date> m_scheduledEventDate;
    bool m_saveWaitingForChoice{false};

    std::vector<std::pair<std::string, std::weak_ptr<ZOVButton>>> m_buttons;  // period key -> button
    std::weak_ptr<ZOVView> m_roundedView;
    std::weak_ptr<ZOVView> m_customNotifView;
    std::weak_ptr<ZOVLabel> m_monthDataLabel;
    std::weak_ptr<ZOVLabel> m_dateDataLabel;
    std::weak_ptr<ZOVLabel> m_minutesHourTitleLabel;
    std::weak_ptr<ZOVLabel> m_daysWeekTitleLabel;
    std::vector<std::weak_ptr<ZOVLabel>> m_spaceLabels;
};
