// AgendaToDoEditViewController: the form that creates or changes one to-do (a `todo_tran` row): its notes, category,
// club, day, time and reminders. The to-do page opens it from its nib in the modal container, either for a new
// to-do on a day (with the category of the page's chosen section) or for an existing one:
//
//     auto form = ZOVViewController::newFromXib<AgendaToDoEditViewController>();
//     form->createToDoEventForDate(gmtDay, categoryCode);     // or form->setToDoTran(todo);
//     TopContainerViewController::presentVC(form, true, 2, page);
//
// A new to-do made today is due at the next full hour (23:59 once it is past 23:00); on any other day at 09:00.
// Times of day are built from the calendar's components, so that they read right on a day of 23 or 25 hours.
//
// The save is the base form's: the required notes, category and club are checked, the to-do is saved with its
// change-log row in one transaction, and "AgendaToDoTranUpdateNotif" is posted with the to-do; the reminder item's
// screen, when it was opened, then schedules the chosen reminders. A failed save leaves the form open; a
// cancelled form puts an existing to-do's values back.
//
// The class registers under "AgendaToDoEditViewController" when the agenda library loads.
// Ownership: the to-do and the category list are owned, made on first read. Threads: main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "EditTableViewController/EditTableViewController.h"
#include "ns/Date.h"

class Club;
class NotificationsViewController;
class ToDoCateg;
class ToDoTran;

class AgendaToDoEditViewController : public EditTableViewController {
public:
    static constexpr const char* kClassName = "AgendaToDoEditViewController";
    static constexpr const char* kUpdateNotificationName = "AgendaToDoTranUpdateNotif";
    static constexpr const char* kEditTitleKey = "labelTitleEditToDo";
    static constexpr const char* kNewTitleKey = "labelTitleNewToDo";
    // Columns of the items that keep their value in the form only.
    static constexpr const char* kTimeColumn = "eventTime";
    static constexpr const char* kReminderColumn = "notif";
    static constexpr std::int64_t kNotesLimit = 1000;
    static constexpr std::uint64_t kTimePickerStep = 5;
    // The hour and minute of a new to-do on a day other than today.
    static constexpr int kOtherDayHour = 9;

    AgendaToDoEditViewController();
    ~AgendaToDoEditViewController() override;

    // The nib of the form is the base form's.
    static std::string xibName() { return EditTableViewController::xibName(); }

    // ---- Entry operations (before the form is shown) ----
    // Prepares a new to-do: due on the day (a GMT day of the calendar, read as the same wall-clock day here;
    // none: today), at the next full hour when that is today (23:59 after 23:00), else at 09:00; in the category
    // when one is given. The title becomes "labelTitleNewToDo".
    void createToDoEventForDate(const std::optional<ns::Date>& day, const std::optional<std::string>& category);
    // Edits an existing to-do.
    void setToDoTran(std::shared_ptr<ToDoTran> todo) { m_toDoTran = std::move(todo); }

    // The due moment of a new to-do opened on `day` (local) at `now`: see createToDoEventForDate.
    static ns::Date dueDateForDay(ns::Date day, ns::Date now);

    // ---- Properties ----
    // Made on first read as a new to-do (open, stamped; the only active category when there is exactly one).
    const std::shared_ptr<ToDoTran>& toDoTran();
    // The active categories, read on first use.
    const std::vector<std::shared_ptr<ToDoCateg>>& toDoCategArray();
    void setToDoCategArray(std::vector<std::shared_ptr<ToDoCateg>> categories) { m_toDoCategArray = categories; }
    // The reminder item's screen; null before the form is built.
    std::shared_ptr<NotificationsViewController> reminderViewController() const;

    // ---- Hooks of the form ----
    void postInit() override;
    void buildEditViewController() override;
    void editDelegateValueDidApplyValue(ns::Object* sender, const ns::Value& value, const ns::Value& displayValue,
                                        const std::string& column, const std::shared_ptr<ns::Object>& model,
                                        const ItemPtr& item) override;
    // The base's (the notification, on which the reminder screen schedules), then the reminder screen stops
    // listening: a later notification of the same to-do (the page completing it) must not bring its reminders back.
    void didEndUpdateModelsArray(const std::vector<ModelPtr>& models) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<ToDoTran> m_toDoTran;
    std::optional<std::vector<std::shared_ptr<ToDoCateg>>> m_toDoCategArray;
};
