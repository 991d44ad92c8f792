// AttendanceShiftEditViewController: the form in which users plan their own attendance shifts: one new shift, the
// same shift on several days chosen on a month calendar, or a change to an existing shift and, when asked, to the
// later or all other shifts of its series. The caller sets the shift or the start of a new one and presents it:
//
//     auto form = ZOVViewController::newFromStoryboard<AttendanceShiftEditViewController>();
//     form->setSelectedDate(dayAtNine);          // a new shift from 09:00 to 17:00 (at most to 23:59:59 that day)
//     // or form->setMyAttendanceShift(stored);  // an existing shift
//     TopContainerViewController::presentVC(form, true, 1, fromScreen);
//
// Items: all day, the times, the category, the store, the days (a new shift only: the calendar offers only days on
// which the user has no shift overlapping the edited times) and the notes. A save writes, in one transaction with
// their change-log rows: the edited shift alone (leaving its series); or one shift per chosen day, sharing the
// opening shift's key as series key when two or more are chosen (a shift of another day carries the opening shift's
// key even when that shift is not among the chosen days); or, for a shift of a series and the scope the user
// chose (selected, future, all), the edited shift and the others of the scope with the changed fields (times keep
// their own day). A shift that would overlap another of the user's that day is refused with an alert and nothing is
// saved. After a save "attendanceShiftNotification" is posted and the form closes.
//
// Scene "AttendanceShiftEditViewControllerStoryboardID" of the storyboard "Users", built in code on the base form's
// nib. Ownership: the shift, the series, the day picker and its agenda engine are owned, made on first use; the
// outlets are weak. Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "EditTableViewController/EditTableViewController.h"
#include "ZOVClasses/AlertControllerMethods.h"
#include "ns/Date.h"
#include "shell/CalendarCollectionViewDelegate.h"

class AttendanceShift;
class CalendarViewController;
class UserAgendaMethods;
class ZOVImageView;
class ZOVTableView;
class ZOVTextField;
class ZOVView;

class AttendanceShiftEditViewController : public EditTableViewController,
                                          public CalendarCollectionViewDelegate,
                                          public AlertControllerMethodsDelegate {
public:
    using Shifts = std::vector<std::shared_ptr<AttendanceShift>>;

    static std::optional<std::string> storyboardName() { return "Users"; }
    static std::optional<std::string> storyboardIdentifier() { return "AttendanceShiftEditViewControllerStoryboardID"; }
    // Registers the scene (done once when the library loads).
    static void registerStoryboardScene();

    static constexpr const char* kUpdateNotificationName = "attendanceShiftNotification";
    static constexpr const char* kTitleKey = "buttonScheduled";
    // The column of the days item (the record has none).
    static constexpr const char* kSelectedDatesColumn = "selectedDates";
    static constexpr std::int64_t kNotesLimit = 500;
    // The header with the user's photo, name and the shift's date.
    static constexpr double kHeaderHeight = 190;
    static constexpr double kHeaderTop = 20;
    // A new shift lasts this many hours from its start, at most to the end of its day.
    static constexpr int kNewShiftHours = 8;
    // The scope question and its answers.
    static constexpr const char* kScopeTitle = "alertTitleEditAttendanceShift";
    static constexpr const char* kScopeMessage = "alertMessageEditAttendanceShiftAndRelated";
    static constexpr const char* kScopeSelected = "buttonEditSelected";
    static constexpr const char* kScopeFuture = "buttonEditFuture";
    static constexpr const char* kScopeAll = "buttonEditAll";
    static constexpr const char* kScopeCancel = "buttonCancel";
    // The overlap alert.
    static constexpr const char* kOverlapTitle = "alertTitleAddAttendance";
    static constexpr const char* kOverlapMessage = "alertMessageAddAttendance";

    AttendanceShiftEditViewController();
    ~AttendanceShiftEditViewController() override;

    // ---- Entry (before the form is shown) ----
    // The shift being edited; on first read without one, a new shift (defaults, the times of selectedDate), which
    // also enables the save action.
    std::shared_ptr<AttendanceShift> myAttendanceShift();
    void setMyAttendanceShift(std::shared_ptr<AttendanceShift> shift) { m_shift = std::move(shift); }
    // The start of a new shift.
    const std::optional<ns::Date>& selectedDate() const { return m_selectedDate; }
    void setSelectedDate(std::optional<ns::Date> date) { m_selectedDate = date; }

    // ---- Parts made on first use ----
    // The other shifts of the edited shift's series (fetched on first read; empty when it has none), narrowed by
    // the scope chosen.
    const Shifts& relatedAttendanceShiftArray();
    void setRelatedAttendanceShiftArray(Shifts shifts) { m_related = std::move(shifts); }
    // The month picker of the days item, over the user's shifts.
    std::shared_ptr<CalendarViewController> calendarViewController();
    // The agenda engine of the shift's user that feeds the picker.
    std::shared_ptr<UserAgendaMethods> userScheduleViewController();

    // ---- Operations ----
    // A new shift on that day (a day key) with the edited times, user, store, category, all-day flag and notes.
    std::shared_ptr<AttendanceShift> createAttendanceShiftForDate(ns::Date day);
    // Whether the edited times, placed on that day (a day key), overlap the shift (of the same user only).
    bool isIncludingIntervalAttendanceShift(const AttendanceShift& shift, ns::Date day);
    // The days chosen in the days item, as the picker handed them back (ascending); empty when none.
    std::vector<ns::Date> selectedDatesArray();

    bool shouldDismmisAfterSave() const { return m_shouldDismmisAfterSave; }
    bool shouldUpdateWithoutConfirmation() const { return m_shouldUpdateWithoutConfirmation; }

    // ---- Outlets ----
    std::shared_ptr<ZOVTableView> attendanceShiftTableView() const { return m_tableView.lock(); }
    std::shared_ptr<ZOVView> infoView() const { return m_infoView.lock(); }
    std::shared_ptr<ZOVTextField> userTextField() const { return m_userTextField.lock(); }
    std::shared_ptr<ZOVTextField> dateTextField() const { return m_dateTextField.lock(); }
    std::shared_ptr<ZOVImageView> iuserImageView() const { return m_iuserImageView.lock(); }

    // ---- Hooks of the form ----
    void postInit() override;
    void buildEditViewController() override;
    void loadEditViews() override;
    void applySkin() override;
    void viewDidAppearForFirstTime() override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& table, std::int64_t section) override;
    bool editDelegateValueValidateValue(ns::Object* sender, const ns::Value& value, const std::string& column,
                                        const std::shared_ptr<ns::Object>& model, const ItemPtr& item) override;
    void editDelegateValueDidApplyValue(ns::Object* sender, const ns::Value& value, const ns::Value& displayValue,
                                        const std::string& column, const std::shared_ptr<ns::Object>& model,
                                        const ItemPtr& item) override;

    // ---- Hooks of the save ----
    // For a shift of a series, until a scope is chosen: the scope question, and no save (nullopt). Otherwise the
    // records to save (see the top of this file), filtered by the base.
    std::optional<std::vector<ModelPtr>> getModelsShouldBeUpdated() override;
    // Always for a new record; else the base's answer.
    bool shouldBeginUpdateForModel(const ModelPtr& model, bool isDetailModel) override;
    // The overlap check: an overlapping record shows the alert and leaves nothing to save.
    std::vector<ModelPtr> updateWillBeginWithModelsArray(std::vector<ModelPtr> models) override;
    bool shouldDismmissAfterUpdate() override { return m_shouldDismmisAfterSave; }

    // ---- Day picker ----
    bool calendarCollectionViewShouldSelectDate(CalendarCollectionView* calendar, ns::Date date,
                                                const CalendarItems& details, bool fromUser,
                                                const ns::IndexPath& indexPath) override;
    void calendarCollectionViewDidSelectDate(CalendarCollectionView* calendar, ns::Date date,
                                             const CalendarItems& details, bool fromUser,
                                             const ns::IndexPath& indexPath) override;
    void calendarCollectionViewDidDeSelectDate(CalendarCollectionView* calendar, ns::Date date,
                                               const CalendarItems& details, bool fromUser,
                                               const ns::IndexPath& indexPath) override;

    // ---- The scope question's answer ----
    void alertControllerMethodsWithTitleDidSelectAlertActionForCustomAlertActionKeyWithInfoObjectAndAlertTag(
        const std::shared_ptr<ui::ViewController>& alert, const std::string& titleKey, const ui::AlertActionPtr& action,
        const std::string& key, const std::shared_ptr<ns::Object>& info, std::uint64_t tag) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<AttendanceShiftEditViewController> self();
    void buildInfoView();
    void fillInfoView();
    void enableTimeRow(bool enabled);

    std::shared_ptr<AttendanceShift> m_shift;
    std::optional<ns::Date> m_selectedDate;
    std::optional<Shifts> m_related;
    std::shared_ptr<CalendarViewController> m_calendar;
    std::shared_ptr<UserAgendaMethods> m_engine;
    bool m_shouldDismmisAfterSave{false};
    bool m_shouldUpdateWithoutConfirmation{false};

    std::weak_ptr<ZOVTableView> m_tableView;
    std::weak_ptr<ZOVView> m_infoView;
    std::weak_ptr<ZOVTextField> m_userTextField;
    std::weak_ptr<ZOVTextField> m_dateTextField;
    std::weak_ptr<ZOVImageView> m_iuserImageView;
    // The header container set as the table's header view.
    std::shared_ptr<ui::View> m_headerContainer;
};
