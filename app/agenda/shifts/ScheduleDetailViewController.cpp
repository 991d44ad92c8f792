/*
 * Runs the schedule page of a selected day: it sets up the rows, the time header and the grid
 * lines, and turns taps into opening the shift editor or into accepting and cancelling shifts.
 * Start times are derived from the day key through noon of that day, so they land on the intended
 * calendar day. Accepting or cancelling goes from the block's action list to a question carrying
 * the candidate shifts and the action code; the answer returns both, the choice narrows the
 * candidates, and the result is saved. A successful save is announced by notification, a failed
 * one is shown in an alert.
 */
#include "agenda/shifts/ScheduleDetailViewController.h"

#include "Categories/UIViewConstraints.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "TableCollectionView/CollectionTableView.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVTableViewCell.h"
#include "ZOVClasses/ZOVView.h"
#include "agenda/shifts/AttendanceShiftEditViewController.h"
#include "ns/Calendar.h"
#include "ns/Dispatch.h"
#include "ns/Log.h"
#include "ns/TimeZone.h"
#include "records/AgendaRecordSupport.h"
#include "records/AttendanceShift.h"
#include "records/RecordValues.h"
#include "ui/Nib.h"

namespace {

// The order matters: the dismiss choice must stay at index 3, which kDismissPosition names. The
// keys are also parsed by shiftsForChoice, which relies on the endings Selected, Future and All.
constexpr const char* kAcceptChoices[] = {"buttonAcceptSelected", "buttonAcceptFuture", "buttonAcceptAll",
                                          ScheduleDetailViewController::kChoiceDismiss};
constexpr const char* kCancelChoices[] = {"buttonCancelSelected", "buttonCancelFuture", "buttonCancelAll",
                                          ScheduleDetailViewController::kChoiceDismiss};
// The four-choice question's default: its last choice, which changes nothing.
constexpr std::int64_t kDismissPosition = 3;
constexpr int kNoonHour = 12;

// Works on its own copy of the text and returns it unchanged when the searched part does not
// occur.
std::string replacedFirst(std::string text, const std::string& what, const std::string& with) {
    if (const auto at = text.find(what); at != std::string::npos) text.replace(at, what.size(), with);
    return text;
}

// Both answer handlers use this to ignore alerts that are not one of the two shift questions. An
// accept and a cancel are told apart by the tag, not by the title.
bool isQuestionTitle(const std::string& title) {
    return title == ScheduleDetailViewController::kAcceptTitle || title == ScheduleDetailViewController::kCancelTitle;
}

// Noon of a day key's calendar day by the device's clock: a moment inside that day from which the records' wall-clock
// helpers build its times (a day key read in a zone west of GMT would still fall on the day before).
ns::Date noonOfDayKey(ns::Date dayKey) {
    // The key's year, month and day are read in GMT and then reassembled with the device's
    // calendar. For a device five hours behind GMT, a key of midnight GMT on the 10th yields 12:00
    // local time on the 10th.
    ns::Calendar gmt;
    gmt.setTimeZone(ns::TimeZone::gmt());
    const ns::DateComponents day = gmt.components(dayKey);
    ns::DateComponents noon;
    noon.year = day.year;
    noon.month = day.month;
    noon.day = day.day;
    noon.hour = kNoonHour;
    noon.minute = 0;
    noon.second = 0;
    // If the calendar cannot form such a date, the key itself is used, so callers get a date in
    // either case.
    return ns::Calendar::current().dateFromComponents(noon).value_or(dayKey);
}

}  // namespace

// ---- Class ----

const ns::Class& ScheduleDetailViewController::staticClass() {
    static const ns::Class cls("ScheduleDetailViewController", &AgendaDetailViewController::staticClass(), [] {
        return std::static_pointer_cast<ns::Object>(ZOVViewController::newFromXib<ScheduleDetailViewController>());
    });
    return cls;
}
const ns::Class& ScheduleDetailViewController::objectClass() const { return staticClass(); }

namespace {
[[maybe_unused]] const ns::Class& kScheduleDetailViewControllerClass = ScheduleDetailViewController::staticClass();
}

// ---- Set-up ----

void ScheduleDetailViewController::postInit() {
    // The base's set-up runs first, so the values below replace its choices.
    AgendaDetailViewController::postInit();
    setRowCellHeight(kRowHeight);
    setEnableFilterView(false);
    setEnableAddMenu(true);
    // The time labels are the schedule's scale: phones show them too.
    setEnableHeaderView(true);
}

std::shared_ptr<ui::Nib> ScheduleDetailViewController::getCellNib() {
    // The nib must be registered under its name before it is looked up by that name.
    ScheduledTableViewCell::registerNib();
    return ui::Nib::nibWithName(ScheduledTableViewCell::kNibName);
}

std::shared_ptr<ScheduledTableViewCell> ScheduleDetailViewController::headerView() {
    // Created on first use and then kept. A failed creation leaves the field null, so the next
    // call tries again.
    if (m_headerView) return m_headerView;
    ScheduledTableViewCell::registerNib();
    m_headerView =
        ZOVTableViewCell::newFromXibName<ScheduledTableViewCell>(std::string(ScheduledTableViewCell::kNibName));
    if (!m_headerView) return nullptr;
    m_headerView->loadIntervalLabels();
    // Through this delegate a tapped time label arrives at
    // scheduledTableViewCellTimeIntervalSelected.
    m_headerView->setScheduledDelegate(std::static_pointer_cast<ScheduledTableViewCellDelegate>(scheduleSelf()));
    return m_headerView;
}

void ScheduleDetailViewController::loadHeaderView() {
    auto strip = detailHeaderView();
    auto header = headerView();
    // The header's content view is what gets added, so a missing strip, header or content view
    // leaves the page without its time row.
    if (!strip || !header || !header->contentView()) return;
    UIViewConstraints::addSubview(strip, header->contentView(), ns::Value());
}

void ScheduleDetailViewController::applyLanguage() {
    AgendaDetailViewController::applyLanguage();
    // The header row lies in the page's strip, outside any table: it is handed the change of language here.
    if (m_headerView) m_headerView->languageDidChange();
}

void ScheduleDetailViewController::tableCollectionViewDidInitializedTableView(
    TableCollectionView& view, const std::shared_ptr<CollectionTableView>& table, ns::IndexPath indexPath) {
    AgendaDetailViewController::tableCollectionViewDidInitializedTableView(view, table, indexPath);
    if (!table) return;
    table->setCustomSeparatorStyle(ZOVTableView::kSeparatorNone);
    // The grid's vertical lines stand behind the rows, fixed to the table's frame as a table's background is.
    auto holder = table->superview();
    // A separate instance of the row cell serves as the grid; it shows interval lines where the
    // page's header instance shows interval labels.
    auto lines =
        ZOVTableViewCell::newFromXibName<ScheduledTableViewCell>(std::string(ScheduledTableViewCell::kNibName));
    if (!holder || !lines) return;
    lines->loadIntervalLines();
    // The grid is decoration and must not take touches.
    lines->setUserInteractionEnabled(false);
    UIViewConstraints::addSubview(holder, lines, ns::Value());
    // The grid is added last and would otherwise cover the table; once it is at the back, the
    // table's background has to be clear for the lines to be seen.
    holder->sendSubviewToBack(lines.get());
    table->setBackgroundColor(ui::Color::clearColor());
}

void ScheduleDetailViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) {
    AgendaDetailViewController::tableViewDidSelectRowAtIndexPath(table, indexPath);
    // The base handles selection for any table, but what follows concerns the detail table's rows.
    if (!isDetailTableView(table)) return;
    auto row = std::dynamic_pointer_cast<ScheduledTableViewCell>(table.cellForRowAtIndexPath(indexPath));
    // A tap on the row itself is passed on only when the row holds a shift. A row that is not on
    // screen gives a null cell, and the cast keeps it null.
    if (row && row->getAttendanceShift()) row->selectFirstSchedule();
}

// ---- Times of the selected day ----

ns::Date ScheduleDetailViewController::defaultStartOfDay(ns::Date dayKey) {
    return AttendanceShift::getDefaultStartFromDate(noonOfDayKey(dayKey));
}

// Minutes count from midnight and are split into hour and minute: 690 gives 690 / 60 = 11 and 690
// % 60 = 30, so 11:30.
ns::Date ScheduleDetailViewController::timeOfDay(ns::Date dayKey, std::int64_t minutes) {
    // By the day's wall clock, never seconds added to its start: on a day whose clocks change the label's 11:00
    // is still 11:00.
    return agenda::localTimeOfDay(noonOfDayKey(dayKey), static_cast<int>(minutes / 60), static_cast<int>(minutes % 60));
}

// ---- Opening the editor ----

bool ScheduleDetailViewController::isOwnShift(const AttendanceShift& shift) {
    // Without a user code no shift counts as one's own. The check for an empty code matters,
    // because a shift with an empty owner would otherwise match it.
    const auto me = Globals::sharedSingletonInstance()->iuserCode();
    return me && !me->empty() && textOf(shift.iuser()) == *me;
}

// A shift opens for editing and start is then ignored; a null shift opens the editor for a new
// one. Another user's shift returns silently before any editor is created.
void ScheduleDetailViewController::presentSchedulerWithAttendanceShift(const std::shared_ptr<AttendanceShift>& shift,
                                                                       const std::optional<ns::Date>& start) {
    std::shared_ptr<AttendanceShiftEditViewController> editor;
    if (shift) {
        if (!isOwnShift(*shift)) return;
        editor = ZOVViewController::newFromStoryboard<AttendanceShiftEditViewController>();
        editor->setMyAttendanceShift(shift);
    } else {
        // The start is chosen in order: the one passed in, then the default start on the selected
        // day, then the default computed without any date. The last always applies when the others
        // are missing, so a new shift can be entered with no day selected.
        std::optional<ns::Date> from = start;
        if (!from && selectedDate()) from = defaultStartOfDay(*selectedDate());
        if (!from) from = AttendanceShift::getDefaultStartFromDate(std::nullopt);
        editor = ZOVViewController::newFromStoryboard<AttendanceShiftEditViewController>();
        editor->setSelectedDate(from);
    }
    // The page is passed as the presenting controller, which requires that it is itself owned by a
    // shared pointer.
    auto self = std::static_pointer_cast<ui::ViewController>(shared_from_this());
    if (GlobalMethods::isIphoneDevice()) {
        TopContainerViewController::presentVC(editor, true, 1, self);
        return;
    }
    TopContainerViewController::presentVC(editor, true, 6, self, true, ui::Size(0, 0),
                                          ui::EdgeInsets{kEditorInset, kEditorInset, kEditorInset, kEditorInset},
                                          ui::Size(kEditorMinWidth, kEditorMinHeight), ui::Size(kEditorMaxWidth, 0),
                                          false);
}

void ScheduleDetailViewController::didAddButtonTapped(const ModelDataPickerObject::Ptr&) {
    if (selectedDate()) presentSchedulerWithAttendanceShift(nullptr, defaultStartOfDay(*selectedDate()));
    else presentSchedulerWithAttendanceShift(nullptr, std::nullopt);
}

void ScheduleDetailViewController::agendaMainViewControllerAddActionSelectedForDate(ZOVViewController&,
                                                                                    ns::Date date) {
    // Uses the date handed over, which need not be the page's selected day.
    presentSchedulerWithAttendanceShift(nullptr, defaultStartOfDay(date));
}

void ScheduleDetailViewController::scheduledTableViewCellTimeIntervalSelected(ScheduledTableViewCell&,
                                                                              std::int64_t minutes) {
    // Zero is a valid value, midnight; only negative minutes are dropped.
    if (!selectedDate() || minutes < 0) return;
    presentSchedulerWithAttendanceShift(nullptr, timeOfDay(*selectedDate(), minutes));
}

// ---- A block's action list ----

std::optional<bool> ScheduleDetailViewController::actionMenuButtonShouldPresentActionList(ActionMenuButton& button) {
    // This answers with a definite yes or no and does not leave the optional empty. A faded or
    // disabled button, user information that is not a shift, and another user's shift all mean no
    // list.
    if (button.alpha() != 1.0 || !button.isEnabled()) return false;
    auto shift = std::dynamic_pointer_cast<AttendanceShift>(button.userInfoObject());
    return shift && isOwnShift(*shift);
}

void ScheduleDetailViewController::actionMenuButtonDidSelectActionMenuCode(ActionMenuButton& button,
                                                                           std::uint64_t code) {
    auto shift = std::dynamic_pointer_cast<AttendanceShift>(button.userInfoObject());
    if (!shift) return;
    std::weak_ptr<ScheduleDetailViewController> weak = scheduleSelf();
    // Queued rather than run at once, so the editor or question appears after the button's
    // callback has returned. The shift is captured strongly and survives the wait; the page is
    // captured weakly, and nothing happens if it has gone.
    ns::dispatchAsync(ns::mainQueue(), [weak, shift, code] {
        auto self = weak.lock();
        if (!self) return;
        // The start is left empty because it plays no part when a shift is given. A code other
        // than edit, accept or cancel does nothing here.
        if (code == kActionEdit)
            self->presentSchedulerWithAttendanceShift(shift, std::nullopt);
        else if (code == kActionAccept || code == kActionCancelShift)
            self->askToChangeShift(shift, code);
    });
}

void ScheduleDetailViewController::askToChangeShift(const std::shared_ptr<AttendanceShift>& shift,
                                                    std::uint64_t action) {
    const bool accept = action == kActionAccept;
    // The chosen shift must stay first: shiftsForChoice takes the front entry as the selected one
    // and measures "future" from its start.
    Shifts candidates{shift};
    try {
        // An accept takes the series' shifts still awaiting acceptance; a cancel every other shift of the series.
        const auto related = accept ? AttendanceShift::fetchRelatedShiftsForAttendanceShift(shift.get(), 0)
                                    : AttendanceShift::fetchRelatedShiftsForAttendanceShift(shift.get());
        if (related) candidates.insert(candidates.end(), related->begin(), related->end());
    } catch (const std::exception& e) {
        // A failed read is not fatal: the list still holds the chosen shift, so the simple yes or
        // no question follows.
        ns::NSLog(std::string("Schedule: the shift's series could not be read: ") + e.what());
    }
    // The list is wrapped in an object so that it can travel with the alert and come back to the
    // answer handlers; the action travels beside it as the tag.
    auto info = std::make_shared<AttendanceShiftCandidates>(candidates);
    auto self = std::static_pointer_cast<ui::ViewController>(shared_from_this());
    const char* title = accept ? kAcceptTitle : kCancelTitle;
    std::shared_ptr<AlertControllerMethods> question;
    // A shift without relatives needs no choice of range, so a plain question is enough, with No
    // as its default.
    if (candidates.size() == 1) {
        question = AlertControllerMethods::showAlert(kAlertKindYesNo, title, accept ? kAcceptMessage : kCancelMessage,
                                                     kAlertActionTypeNo, self, {}, info, action);
    } else {
        // Both tables have four entries and so the same array type; with different lengths the
        // reference would no longer bind to an array and std::begin would not compile.
        const auto& choices = accept ? kAcceptChoices : kCancelChoices;
        question = AlertControllerMethods::showAlert(
            kAlertKindActionKeys, std::vector<std::string>(std::begin(choices), std::end(choices)), title,
            accept ? kAcceptRelatedMessage : kCancelRelatedMessage, kDismissPosition, {}, self, info, action);
    }
    // The question keeps its candidates until it is answered (the alert holds its info object only weakly).
    if (question) question->setMyInfoObject(info);
}

// ---- Answers ----

void ScheduleDetailViewController::
    alertControllerMethodsWithTitleDidSelectAlertActionForAlertActionTypeWithInfoObjectAndAlertTag(
        const std::shared_ptr<ui::ViewController>&, const std::string& titleKey, const ui::AlertActionPtr&,
        std::int64_t type, const std::shared_ptr<ns::Object>& info, std::uint64_t tag) {
    // This is the single-shift question. Anything but Yes leaves the shifts untouched, and info of
    // another kind is ignored by the cast below.
    if (!isQuestionTitle(titleKey) || type != kAlertActionTypeYes) return;
    auto candidates = std::dynamic_pointer_cast<AttendanceShiftCandidates>(info);
    if (candidates) updateScheduledArray(candidates->shifts, tag);
}

void ScheduleDetailViewController::
    alertControllerMethodsWithTitleDidSelectAlertActionForCustomAlertActionKeyWithInfoObjectAndAlertTag(
        const std::shared_ptr<ui::ViewController>&, const std::string& titleKey, const ui::AlertActionPtr&,
        const std::string& key, const std::shared_ptr<ns::Object>& info, std::uint64_t tag) {
    // The dismiss key ends here, before the candidates are even looked at.
    if (!isQuestionTitle(titleKey) || key == kChoiceDismiss) return;
    auto candidates = std::dynamic_pointer_cast<AttendanceShiftCandidates>(info);
    if (!candidates || candidates->shifts.empty()) return;
    updateScheduledArray(shiftsForChoice(key, candidates->shifts), tag);
}

ScheduleDetailViewController::Shifts ScheduleDetailViewController::shiftsForChoice(const std::string& choiceKey,
                                                                                  const Shifts& candidates) {
    // An empty result means nothing is saved, because updateScheduledArray returns at once for an
    // empty list.
    if (candidates.empty() || !candidates.front()) return {};
    // Removes the action from the key so that one set of comparisons serves both questions:
    // "buttonAcceptFuture" and "buttonCancelFuture" both become "buttonFuture".
    const std::string choice = replacedFirst(replacedFirst(choiceKey, "buttonAccept", "button"), "buttonCancel", "button");
    if (choice == "buttonSelected") return {candidates.front()};
    if (choice == "buttonAll") return candidates;
    // An unknown key selects no shift at all, rather than falling back to a wider range.
    if (choice != "buttonFuture") return {};
    const ns::Value chosenStart = candidates.front()->fdategmt();
    // Without a start there is nothing to compare with, so the choice shrinks to the selected
    // shift.
    if (!chosenStart.isDate()) return {candidates.front()};
    Shifts future;
    // Comparing with >= keeps the chosen shift itself and others starting at the same moment. If
    // it starts on the 3rd and its relatives on the 1st and 5th, those of the 3rd and 5th remain.
    // Entries without a date are left out.
    for (const auto& shift : candidates)
        if (shift && shift->fdategmt().isDate() && shift->fdategmt().dateValue() >= chosenStart.dateValue())
            future.push_back(shift);
    return future;
}

// ---- Saving ----

void ScheduleDetailViewController::updateScheduledArray(const Shifts& shifts, std::uint64_t action) {
    if (shifts.empty()) return;
    ns::Error error;
    // Any action other than the cancel code is treated as an accept, so callers must pass one of
    // the two.
    const bool cancel = action == kActionCancelShift;
    bool saved = false;
    try {
        saved = cancel ? AttendanceShift::cancelAttendanceShiftArray(shifts, &error)
                       : AttendanceShift::acceptAttendanceShiftArray(shifts, &error);
    } catch (const std::exception& e) {
        // An exception is turned into an error like the one the save call fills in, so both kinds
        // of failure reach the same alert; saved is still false at this point.
        error = ns::Error::withDescription("Schedule", 1, e.what());
    }
    if (saved) {
        // The notification takes a list of the base model type, so the shared pointers are copied
        // into one. It also receives the first shift on its own, which the check for an empty list
        // makes possible.
        std::vector<std::shared_ptr<NEBOrmModel>> models(shifts.begin(), shifts.end());
        ZOVViewController::sendUpdateNotification(AttendanceShiftEditViewController::kUpdateNotificationName,
                                                  shifts.front(), &models);
        return;
    }
    const std::string title = cancel ? kCancelTitle : kAcceptTitle;
    const std::string message = error.localizedDescription();
    // Title and message are copied as strings because the error is local and gone when the queued
    // block runs. The weak pointer skips the alert if the page has been closed by then.
    std::weak_ptr<ScheduleDetailViewController> weak = scheduleSelf();
    ns::dispatchAsync(ns::mainQueue(), [weak, title, message] {
        if (auto self = weak.lock())
            AlertControllerMethods::showAlertWithTitle(title, message,
                                                       std::static_pointer_cast<ui::ViewController>(self));
    });
}
