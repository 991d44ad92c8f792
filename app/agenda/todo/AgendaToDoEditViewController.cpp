/*
 * Turns one to-do record into the rows of an edit form and keeps its due moment in step across the
 * date, time and reminder rows. An entry call first settles which to-do is edited; the rows are
 * then built around that same object, so a to-do set after the build would not reach them. Notes,
 * category, club and date are bound to the record, while time and reminder have no model and are
 * tied to its eventdate by code here. Each applied date or time passes through one handler, which
 * hands the new moment to the reminder screen. After an update that screen is taken off the
 * notification it was given during the build.
 */
#include "agenda/todo/AgendaToDoEditViewController.h"

#include <utility>

#include "EditTableViewController/EditTableViewItem.h"
#include "GeneralClasses/GlobalMethods.h"
#include "Methods/DateTimeMethods.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ns/Calendar.h"
#include "records/AppImageGroups.h"
#include "records/Club.h"
#include "records/RecordValues.h"
#include "records/ToDoCateg.h"
#include "records/ToDoTran.h"
#include "utilities/NotificationsViewController.h"
#include "records/AgendaRecordSupport.h"

namespace todoedit {

// Image group of the global images (dates, times, notes).
constexpr std::uint64_t kGlobalImageGroup = 1;
constexpr std::uint64_t kToDoImageGroup = 93;
// Used for the reminder row's image as well as the club's.
constexpr std::uint64_t kClubImageGroup = 90;
// A new to-do made today after this hour is due at the day's last minute rather than the next hour.
constexpr int kLastFullHour = 22;
constexpr int kLastMinute = 59;

template <class T>
ns::Array valuesOf(const std::vector<std::shared_ptr<T>>& records) {
    // Null records are skipped, so the result can be shorter than the input.
    ns::Array values;
    for (const auto& record : records)
        if (record) values.push_back(ns::Value(record));
    return values;
}

}  // namespace todoedit
namespace te = todoedit;

AgendaToDoEditViewController::AgendaToDoEditViewController() = default;
AgendaToDoEditViewController::~AgendaToDoEditViewController() = default;

const ns::Class& AgendaToDoEditViewController::staticClass() {
    // Built on the first call and kept for the life of the program. Asking for the base class here
    // builds that one first, whatever order the source files are initialised in.
    static const ns::Class cls(kClassName, &EditTableViewController::staticClass(), [] {
        return std::static_pointer_cast<ns::Object>(ZOVViewController::newFromXib<AgendaToDoEditViewController>());
    });
    return cls;
}
const ns::Class& AgendaToDoEditViewController::objectClass() const { return staticClass(); }

namespace {
// Binding this reference makes staticClass() run during static initialisation, so the class object
// exists without a form having been opened.
[[maybe_unused]] const ns::Class& kAgendaToDoEditViewControllerRegistered = AgendaToDoEditViewController::staticClass();
}  // namespace

// ---- Properties ----

const std::shared_ptr<ToDoTran>& AgendaToDoEditViewController::toDoTran() {
    // Once a to-do has been set, this default is never made. The category is preset only when
    // there is a single one; with two or more the user has to choose.
    if (!m_toDoTran) {
        m_toDoTran = std::make_shared<ToDoTran>();
        m_toDoTran->initWithDefaultValues();
        const auto& categories = toDoCategArray();
        if (categories.size() == 1 && categories.front()) m_toDoTran->setTodo_categ(categories.front()->code());
    }
    return m_toDoTran;
}

const std::vector<std::shared_ptr<ToDoCateg>>& AgendaToDoEditViewController::toDoCategArray() {
    // The optional tells "not read yet" from "read and empty", so an empty list is not fetched
    // again on each call.
    if (!m_toDoCategArray) m_toDoCategArray = ToDoCateg::fetchActiveToDoCategArray();
    return *m_toDoCategArray;
}

std::shared_ptr<NotificationsViewController> AgendaToDoEditViewController::reminderViewController() const {
    // The first row with the reminder column decides. The cast gives null when that row has no
    // screen or one of another type.
    for (const auto& item : const_cast<AgendaToDoEditViewController*>(this)->editTableViewItemsMutableArray())
        if (item && item->columnName() == kReminderColumn)
            return std::dynamic_pointer_cast<NotificationsViewController>(item->customListViewController());
    return nullptr;
}

// ---- Entry operations ----

ns::Date AgendaToDoEditViewController::dueDateForDay(ns::Date day, ns::Date now) {
    const ns::Calendar calendar = GlobalMethods::getCalendar();
    // The wall-clock reading of the day, whatever the length of the day: never seconds added to its start.
    if (calendar.isDateInSameDayAsDate(day, now)) {
        const int hour = *calendar.components(now).hour;
        // At 14:20 the result is 15:00 and at 22:40 it is 23:00. From 23:00 on, the next hour
        // would be 24, which is not an hour of this day, so the line below keeps the hour and
        // gives 23:59.
        if (hour <= te::kLastFullHour) return agenda::localTimeOfDay(now, hour + 1, 0);
        return agenda::localTimeOfDay(now, hour, te::kLastMinute);
    }
    return agenda::localTimeOfDay(day, kOtherDayHour, 0);
}

void AgendaToDoEditViewController::createToDoEventForDate(const std::optional<ns::Date>& day,
                                                          const std::optional<std::string>& category) {
    const ns::Date now = ns::Date::now();
    std::optional<ns::Date> local = day ? DateTimeMethods::convertDateFromGMTDate(day) : std::nullopt;
    // Reached both when no day was passed and when the conversion gave none. The start of today
    // counts as the same day as now, so the next-full-hour rule applies.
    if (!local) local = GlobalMethods::getCalendar().startOfDay(now);
    const auto& todo = toDoTran();
    todo->setEventdate(ns::Value(dueDateForDay(*local, now)));
    if (category) todo->setTodo_categ(ns::Value(*category));
    setEditViewControllerTitle(kNewTitleKey);
}

// ---- Appearance ----

void AgendaToDoEditViewController::postInit() {
    EditTableViewController::postInit();
    // The default title is the editing one; createToDoEventForDate replaces it, so it has to run
    // after this.
    setEditViewControllerTitle(kEditTitleKey);
    setUpdateNotificationName(kUpdateNotificationName);
}

void AgendaToDoEditViewController::viewDidLoad() {
    EditTableViewController::viewDidLoad();
    auto buttons = zovNavigationItem();
    buttons->addNavigationItemType(ZOVNavigationItemMethods::kCancel);
    buttons->addNavigationItemType(ZOVNavigationItemMethods::kSave);
    buttons->rightBarButtonEnable(isUpdateActionEnabled());
}

// ---- Items ----

void AgendaToDoEditViewController::buildEditViewController() {
    EditTableViewController::buildEditViewController();
    const std::shared_ptr<ToDoTran> todo = toDoTran();
    addUpdateModel(todo);
    std::int64_t order = 0;
    // Rows are numbered in the order of these calls, from 1 for notes to 6 for the reminder, so
    // moving a block moves its row.
    auto row = [&](const std::string& column, const char* title, const char* image, std::uint64_t group,
                   const std::shared_ptr<ns::Object>& model) {
        auto item = EditTableViewItem::initWithColumnName(column, model);
        item->setTitle(title);
        item->setLeftImageName(image, group);
        item->setOrder(++order);
        return item;
    };

    auto notes = row("notes", "labelDescription", "notesButton", te::kGlobalImageGroup, todo);
    notes->setItemType(EditTableViewItem::kItemTypeTextView);
    notes->setIsRequiredField(true);
    notes->setLimit(kNotesLimit);
    addCellItem(notes, 0);

    const auto& categories = toDoCategArray();
    auto category = row("todo_categ", "labelCategory", "agendaTaskCategory", te::kToDoImageGroup, todo);
    category->applyListArray(te::valuesOf(categories), &ToDoCateg::staticOrmClass());
    category->setIsRequiredField(true);
    category->setIsDisplayOnly(categories.size() < 2);
    addCellItem(category, 0);

    const std::vector<std::shared_ptr<Club>> clubs =
        Club::fetchIuserClubsList().value_or(std::vector<std::shared_ptr<Club>>{});
    // Done before the club row is made and its code read below. An existing to-do is left alone,
    // so opening it does not change its club.
    if (clubs.size() == 1 && clubs.front() && todo->isNew()) todo->setClub(clubs.front()->code());
    auto club = row("club", "labelClub", "clubImageView", te::kClubImageGroup, todo);
    club->setIsRequiredField(true);
    const std::string clubCode = textOf(todo->club());
    // With clubs A and B the user picks from the list. With only A, a to-do of A shows A's
    // description as fixed text, and an older to-do of B also stays fixed, its description looked
    // up by code. Without a club code the list is offered however short it is.
    if (!clubCode.empty() && clubs.size() < 2) {
        club->setIsDisplayOnly(true);
        const bool single = clubs.size() == 1 && clubs.front() && textOf(clubs.front()->code()) == clubCode;
        club->applyDisplayValue(EditDisplayValue(single ? Club::getDescrForClub(clubs.front().get())
                                                        : Club::getDescrForClubCode(clubCode)));
    } else {
        club->applyListArray(te::valuesOf(clubs), &Club::staticOrmClass());
    }
    addCellItem(club, 0);

    auto date = row("eventdate", "labelDate", "dateImageView", te::kGlobalImageGroup, todo);
    date->setItemType(EditTableViewItem::kItemTypeDate);
    addCellItem(date, 0);

    auto time = row(kTimeColumn, "labelTime", "timeImageView", te::kGlobalImageGroup, nullptr);
    time->setItemType(EditTableViewItem::kItemTypeTime);
    time->setPickerStep(kTimePickerStep);
    // This row has no model to read from, so its starting value is handed over here.
    time->setInitialValue(todo->eventdate());
    addCellItem(time, 0);

    auto reminder = row(kReminderColumn, "labelReminder", "agendaReminder", te::kClubImageGroup, nullptr);
    // The same screen on phones and tablets.
    if (auto reminders = ZOVViewController::newFromStoryboard<NotificationsViewController>()) {
        reminders->setModelObject(todo);
        reminders->setModelObjectDateColumnName("eventdate");
        reminders->setNotificationName(kUpdateNotificationName);
        reminder->setCustomListViewController(reminders);
        reminder->applyDisplayValue(EditDisplayValue::fromValue(reminders->displayValue()));
    }
    // Reminders depend on a due moment; applying a date or time later enables the row again.
    reminder->setIsDisabled(!todo->eventdate().isDate());
    addCellItem(reminder, 0);
}

// ---- Applied values ----

void AgendaToDoEditViewController::editDelegateValueDidApplyValue(ns::Object* sender, const ns::Value& value,
                                                                  const ns::Value& displayValue,
                                                                  const std::string& column,
                                                                  const std::shared_ptr<ns::Object>& model,
                                                                  const ItemPtr& item) {
    EditTableViewController::editDelegateValueDidApplyValue(sender, value, displayValue, column, model, item);
    if (column != kTimeColumn && column != "eventdate") return;
    const std::shared_ptr<ToDoTran> todo = toDoTran();
    std::optional<ns::Date> moment;
    if (column == kTimeColumn) {
        const std::optional<ns::Date> day =
            todo->eventdate().isDate() ? std::optional<ns::Date>(todo->eventdate().dateValue()) : std::nullopt;
        moment = DateTimeMethods::getDateTimeMinutesForDate(
            day, value.isDate() ? std::optional<ns::Date>(value.dateValue()) : std::nullopt);
        // Without a combined moment nothing is changed: the due date and the reminders stay as
        // they were.
        if (!moment) return;
        // The moment goes in through the date row when there is one, and straight to the to-do
        // only when there is none.
        if (auto date = getItemForColumn("eventdate", todo))
            date->refreshWithColumnValue(ns::Value(*moment));
        else
            todo->setEventdate(ns::Value(*moment));
    } else if (value.isDate()) {
        moment = value.dateValue();
    }
    // An applied date that is not a date value leaves the moment empty, which disables the
    // reminder row.
    if (auto reminder = getItemForColumn(kReminderColumn)) {
        if (auto reminders =
                std::dynamic_pointer_cast<NotificationsViewController>(reminder->customListViewController())) {
            // The new date has to be set before displayValue() is read, so that the row's text is
            // taken after the change.
            reminders->setCurrentDate(moment);
            reminder->applyDisplayValue(EditDisplayValue::fromValue(reminders->displayValue()), true);
        }
        reminder->enable(moment.has_value());
    }
}

void AgendaToDoEditViewController::didEndUpdateModelsArray(const std::vector<ModelPtr>& models) {
    EditTableViewController::didEndUpdateModelsArray(models);
    // Null when the reminder row was built without its screen; there is then nothing to
    // unregister.
    if (auto reminders = reminderViewController()) reminders->unRegisterNotification(kUpdateNotificationName);
}
