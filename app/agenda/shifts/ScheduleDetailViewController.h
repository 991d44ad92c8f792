// ScheduleDetailViewController: the shift schedule of one day, the only page of the schedule screen
// (ScheduleMainViewController). Each row is a calendar item of the shifts' main filter drawn as a time line of the
// day with the item's shifts as blocks (ScheduledTableViewCell), under a header row of time labels and over the
// same grid's vertical lines. The logged-in user plans, edits, accepts and cancels their own shifts here:
//
//     auto page = ZOVViewController::newFromXib<ScheduleDetailViewController>();   // the list base's nib
//     page->setAgendaDetailDelegate(scheduleScreen);
//     ... a block's action list: 0 edit, 3 cancel, 90 accept; a long press on the 11:00 label: a new shift at 11:00
//
// Accepting or cancelling a shift of a series asks which shifts the change takes (the chosen one, it and the later
// ones, or the whole series); a shift without others to change asks Yes/No. The change is saved for every shift it
// takes, with their stamps and change-log rows, in one transaction; then "attendanceShiftNotification" makes the
// engine rebuild the day. Only the user's own shifts open their action list or the editor.
//
// Ownership: as AgendaDetailViewController; the header row strongly, each table's grid of lines by the view tree.
// Threads: main thread only; a chosen action and a save's error alert run on a later turn of the main queue.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Menu/ActionMenuButton.h"
#include "ZOVClasses/AlertControllerMethods.h"
#include "agenda/main/AgendaDetailViewController.h"
#include "agenda/shifts/ScheduledTableViewCell.h"

class AttendanceShift;

// The shifts an accept or a cancel question is about (the chosen one first), carried as the question's info object.
class AttendanceShiftCandidates : public ns::Object {
public:
    explicit AttendanceShiftCandidates(std::vector<std::shared_ptr<AttendanceShift>> shifts)
        : shifts(std::move(shifts)) {}
    std::vector<std::shared_ptr<AttendanceShift>> shifts;
};

class ScheduleDetailViewController : public AgendaDetailViewController,
                                     public ScheduledTableViewCellDelegate,
                                     public ActionMenuButtonDelegate,
                                     public AlertControllerMethodsDelegate {
public:
    using Shifts = std::vector<std::shared_ptr<AttendanceShift>>;

    static constexpr double kRowHeight = 40.0;
    // The block action codes this page answers.
    static constexpr std::uint64_t kActionEdit = ActionMenuButton::kActionEdit;
    static constexpr std::uint64_t kActionCancelShift = ActionMenuButton::kActionDelete;
    static constexpr std::uint64_t kActionAccept = ScheduledTableViewCell::kActionAccept;
    // The synchronisation module a pull refreshes.
    static constexpr const char* kTbname = "log_other";
    static constexpr const char* kAcceptTitle = "alertTitleAcceptAttendanceShift";
    static constexpr const char* kAcceptMessage = "alertMessageAcceptAttendanceShift";
    static constexpr const char* kAcceptRelatedMessage = "alertMessageAcceptAttendanceShiftAndRelated";
    static constexpr const char* kCancelTitle = "alertTitleCancelAttendanceShift";
    static constexpr const char* kCancelMessage = "alertMessageCancelAttendanceShift";
    static constexpr const char* kCancelRelatedMessage = "alertMessageCancelAttendanceShiftAndRelated";
    static constexpr const char* kChoiceDismiss = "buttonCancel";
    // The editor's window on tablets.
    static constexpr double kEditorInset = 30;
    static constexpr double kEditorMinWidth = 730;
    static constexpr double kEditorMinHeight = 700;
    static constexpr double kEditorMaxWidth = 830;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

    // The header row of time labels, made on first use (its long presses come to this page).
    std::shared_ptr<ScheduledTableViewCell> headerView();

    // Opens the shift editor: for the shift (only the logged-in user's own; nothing otherwise), or for a new shift
    // starting at `start`, or at 09:00 of the selected day when neither is given.
    void presentSchedulerWithAttendanceShift(const std::shared_ptr<AttendanceShift>& shift,
                                             const std::optional<ns::Date>& start);
    // Saves an accept (any code but 3) or a cancel (3) of the shifts; nothing for none. On success the update
    // notification; on failure an alert with the action's title and the error's text.
    void updateScheduledArray(const Shifts& shifts, std::uint64_t action);
    // The questions' choices "button…Selected/Future/All" reduced to the shifts they take of the candidates (the
    // chosen shift first); the future ones start at or after the chosen one's start. Empty for an unknown choice.
    static Shifts shiftsForChoice(const std::string& choiceKey, const Shifts& candidates);
    // 09:00 and a label's time of a day key (00:00 GMT of the day), by that day's wall clock.
    static ns::Date defaultStartOfDay(ns::Date dayKey);
    static ns::Date timeOfDay(ns::Date dayKey, std::int64_t minutes);

    // ---- Hooks of the list base ----
    void postInit() override;
    std::shared_ptr<ui::Nib> getCellNib() override;
    void loadHeaderView() override;
    void applyLanguage() override;
    // Never in place: a change of a shift rebuilds the day.
    bool refreshCell(const std::shared_ptr<ui::TableViewCell>&, ns::IndexPath, const Item&) override { return false; }
    std::optional<std::string> getTbnameForTableView(ui::TableView&) override { return std::string(kTbname); }
    void didAddButtonTapped(const ModelDataPickerObject::Ptr& entry) override;
    void agendaMainViewControllerAddActionSelectedForDate(ZOVViewController& screen, ns::Date date) override;
    void tableCollectionViewDidInitializedTableView(TableCollectionView& view,
                                                    const std::shared_ptr<CollectionTableView>& table,
                                                    ns::IndexPath indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;

    // ---- Rows, blocks and questions ----
    void scheduledTableViewCellTimeIntervalSelected(ScheduledTableViewCell& cell, std::int64_t minutes) override;
    std::optional<bool> actionMenuButtonShouldPresentActionList(ActionMenuButton& button) override;
    void actionMenuButtonDidSelectActionMenuCode(ActionMenuButton& button, std::uint64_t code) override;
    void alertControllerMethodsWithTitleDidSelectAlertActionForAlertActionTypeWithInfoObjectAndAlertTag(
        const std::shared_ptr<ui::ViewController>& alert, const std::string& titleKey, const ui::AlertActionPtr& action,
        std::int64_t type, const std::shared_ptr<ns::Object>& info, std::uint64_t tag) override;
    void alertControllerMethodsWithTitleDidSelectAlertActionForCustomAlertActionKeyWithInfoObjectAndAlertTag(
        const std::shared_ptr<ui::ViewController>& alert, const std::string& titleKey, const ui::AlertActionPtr& action,
        const std::string& key, const std::shared_ptr<ns::Object>& info, std::uint64_t tag) override;

private:
    std::shared_ptr<ScheduleDetailViewController> scheduleSelf() {
        return std::static_pointer_cast<ScheduleDetailViewController>(shared_from_this());
    }
    // The question of an accept (90) or a cancel (3) of the shift.
    void askToChangeShift(const std::shared_ptr<AttendanceShift>& shift, std::uint64_t action);
    static bool isOwnShift(const AttendanceShift& shift);

    std::shared_ptr<ScheduledTableViewCell> m_headerView;
};
