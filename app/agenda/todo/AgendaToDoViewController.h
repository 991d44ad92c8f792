// AgendaToDoViewController: the to-do page of the agenda screen. For the day the agenda's calendar selected it shows
// a filter column with one row per to-do category (with the number of its open to-dos; "All" first when there are
// two or more categories) and the day's to-dos grouped by category, one to-do row (AgendaToDoTableViewCell) each.
// From here the user adds a to-do (the add menu, or a long press on a day of the agenda screen's calendar), edits
// one and cancels one (the row's action button; a cancel is confirmed first, No being the default answer), and
// marks one completed or open again (the row's completed button, without a question).
//
//     auto page = ZOVViewController::newViewController<AgendaToDoViewController>();   // nib of the list base
//     page->setAgendaDetailDelegate(mainScreen);
//     calendar->addCalendarDelegate(page);
//
// Every change is saved through the to-do record and ends in "AgendaToDoTranUpdateNotif", which the agenda engine
// follows to refresh the page: a completed toggle updates its row and its category's bubble in place, a cancelled
// or moved to-do makes the page rebuild. A cancel or a toggle removes the to-do's pending reminders (in either
// direction of the toggle: a to-do made open again gets none back). A save the database refuses leaves the to-do
// and its row as they were and shows the error's own text.
//
// The class registers under "AgendaToDoViewController" when the agenda library loads.
// Ownership: as AgendaDetailViewController; the column title strongly. Main thread only; the error alerts of a
// failed save are queued on the main queue.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Menu/ActionMenuButton.h"
#include "ZOVClasses/AlertControllerMethods.h"
#include "agenda/activity/AgendaDetailTableViewCell.h"
#include "agenda/main/AgendaDetailViewController.h"

class ToDoTran;
class ZOVLabel;

class AgendaToDoViewController : public AgendaDetailViewController,
                                 public AgendaDetailTableViewCellMethodsDelegate,
                                 public ActionMenuButtonDelegate,
                                 public AlertControllerMethodsDelegate {
public:
    static constexpr const char* kClassName = "AgendaToDoViewController";
    static constexpr const char* kCellNibName = "AgendaToDoTableViewCell";
    static constexpr const char* kAllKey = "labelAll";
    static constexpr const char* kFiltersKey = "labelFilters";
    static constexpr const char* kDescriptionKey = "labelDescription";
    static constexpr const char* kCancelTitleKey = "alertTitleCancelToDoTran";
    static constexpr const char* kCancelMessageKey = "alertMessageCancelToDoTran";
    static constexpr const char* kCompleteTitleKey = "alertTitleCompleteToDoTran";
    static constexpr const char* kUpdateNotificationName = "AgendaToDoTranUpdateNotif";
    // The column title's leading inset (points).
    static constexpr double kHeaderLeading = 25;
    // The editor's size style in the modal container.
    static constexpr std::uint64_t kEditorSizeStyle = 2;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

    // The column title over the to-dos (tablets); null before the view loads or on phones.
    const std::shared_ptr<ZOVLabel>& headerLabel() const { return m_headerLabel; }

    // Opens the to-do editor in the modal container: a new to-do on the day (in the chosen section's category;
    // none for "All"), or, without a day, the to-do given.
    void presentEditViewControllerForSelectedDateOrTranObject(const std::optional<ns::Date>& date,
                                                              const std::shared_ptr<ToDoTran>& todo);

    // ---- Hooks of the list base ----
    void postInit() override;
    void applyLanguage() override;
    void loadHeaderView() override;
    std::shared_ptr<ui::Nib> getCellNib() override;
    // The category rows, built once: every category (active or not) ordered by description, "All" first when
    // there are two or more; none without categories.
    const Items& filterSectionsArray() override;
    // One section per category row: its visible to-dos of the day; an inactive category without any is hidden.
    void refreshSectionsArrayWithDetailArray(const Items& items) override;
    // The row, with its action button offering edit and cancel.
    std::shared_ptr<ui::TableViewCell> prepareCell(const std::shared_ptr<ui::TableViewCell>& cell,
                                                   ns::IndexPath indexPath, const Item& item) override;
    // In place only for a to-do still shown where it was (not cancelled, same day, time and category).
    bool refreshCell(const std::shared_ptr<ui::TableViewCell>& cell, ns::IndexPath indexPath,
                     const Item& item) override;
    void didAddButtonTapped(const ModelDataPickerObject::Ptr& entry) override;
    void agendaMainViewControllerAddActionSelectedForDate(ZOVViewController& screen, ns::Date date) override;

    // ---- Rows ----
    // Code 0 edits the button's to-do, code 2 asks whether to cancel it; other codes are ignored.
    void actionMenuButtonDidSelectActionMenuCode(ActionMenuButton& button, std::uint64_t code) override;
    // The cancel question's answer: Yes cancels the to-do it was asked for.
    void alertControllerMethodsWithTitleDidSelectAlertActionForAlertActionTypeWithInfoObjectAndAlertTag(
        const std::shared_ptr<ui::ViewController>& alert, const std::string& titleKey, const ui::AlertActionPtr& action,
        std::int64_t type, const std::shared_ptr<ns::Object>& info, std::uint64_t tag) override;
    // The completed button: toggles the row's to-do.
    void agendaDetailTableViewCellDidButtonTapped(AgendaDetailTableViewCell& row, ui::Button& button) override;

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<AgendaToDoViewController> pageSelf() {
        return std::static_pointer_cast<AgendaToDoViewController>(shared_from_this());
    }
    // After a saved cancel or toggle: the reminders go and the change is told.
    void didChangeToDo(const std::shared_ptr<ToDoTran>& todo);
    void showErrorLater(const std::string& titleKey, const std::string& message);

    bool m_filterSectionsBuilt{false};
    std::shared_ptr<ZOVLabel> m_headerLabel;
};
