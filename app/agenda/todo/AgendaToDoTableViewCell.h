// AgendaToDoTableViewCell: the row of one to-do in the agenda's to-do page and in the agenda summary (nib
// "AgendaToDoTableViewCell"): a circular status mark with the completed button over it, the notes (struck through
// when completed), the due time, the user and the action button.
//
//     table->registerNib(AgendaToDoTableViewCell::kNibName, identifier);
//     row->setZovViewController(page);        // the page answers the completed button and the action button
//     row->setCalendarItem(item);             // an item whose itemObject is a ToDoTran
//     row->setIsForSummary(true);             // the summary: no action button, no user, the mark does not react
//
// The completed button tells the row's agendaDetailDelegate (the page) agendaDetailTableViewCellDidButtonTapped;
// the page toggles and saves the to-do. The action button carries the shown to-do as its user-info object and
// reports the chosen action to the page. In summary mode the action button and the user label are gone for good.
// Ownership: the shown to-do strongly; the nib's views weakly. Main thread only.
#pragma once

#include <memory>

#include "agenda/activity/AgendaDetailTableViewCell.h"

class ToDoTran;
class ZOVButton;
class ZOVImageView;
class ZOVLabel;
class ZOVView;
namespace ui {
class LayoutConstraint;
}

class AgendaToDoTableViewCell : public AgendaDetailTableViewCell {
public:
    static constexpr const char* kNibName = "AgendaToDoTableViewCell";
    // States of the status mark.
    static constexpr std::uint64_t kStateOpen = 0;
    static constexpr std::uint64_t kStateCompleted = 4;

    using AgendaDetailTableViewCell::AgendaDetailTableViewCell;
    static void registerNib();

    // ---- Filling ----
    // The base's, then the item's to-do (null when its itemObject is not a to-do) fills the row.
    void setCalendarItem(const std::shared_ptr<CalendarTableViewItem>& item) override;
    const std::shared_ptr<ToDoTran>& toDoTranObject() const { return m_toDoTranObject; }
    // Stores the to-do, hands it to the action button, and shows its status notes, status mark, time of day and
    // user; null empties the row.
    void setToDoTranObject(const std::shared_ptr<ToDoTran>& todo);
    // The first YES removes the action button's container and the user label and makes the completed button
    // inert; then the base's.
    void setIsForSummary(bool summary) override;
    // The completed button's tap: passed to the agendaDetailDelegate when there is one.
    void didCompletedButtonTapped(ui::Button& button);

    // ---- Outlets ----
    std::shared_ptr<ZOVView> mainView() const { return m_mainView.lock(); }
    std::shared_ptr<ZOVView> categContainerView() const { return m_categContainerView.lock(); }
    std::shared_ptr<ZOVLabel> notesLabel() const { return m_notesLabel.lock(); }
    std::shared_ptr<ZOVView> actionMenuViewContainer() const { return m_actionMenuViewContainer.lock(); }
    std::shared_ptr<ZOVImageView> statusImageView() const { return m_statusImageView.lock(); }
    std::shared_ptr<ZOVButton> completedButton() const { return m_completedButton.lock(); }
    std::shared_ptr<ZOVLabel> eventDateLabel() const { return m_eventDateLabel.lock(); }
    std::shared_ptr<ZOVLabel> iuserLabel() const { return m_iuserLabel.lock(); }
    std::shared_ptr<ui::LayoutConstraint> statusImageViewWidthConstraint() const {
        return m_statusImageViewWidthConstraint.lock();
    }
    std::shared_ptr<ActionMenuButton> actionMenuButton() const { return m_actionMenuButton.lock(); }

    void awakeFromNib() override;
    void applySkin() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct AgendaToDoTableViewCellNib;

    std::shared_ptr<ToDoTran> m_toDoTranObject;
    bool m_didApplySummaryLayout{false};
    std::weak_ptr<ZOVView> m_mainView;
    std::weak_ptr<ZOVView> m_categContainerView;
    std::weak_ptr<ZOVLabel> m_notesLabel;
    std::weak_ptr<ZOVView> m_actionMenuViewContainer;
    std::weak_ptr<ZOVImageView> m_statusImageView;
    std::weak_ptr<ZOVButton> m_completedButton;
    std::weak_ptr<ZOVLabel> m_eventDateLabel;
    std::weak_ptr<ZOVLabel> m_iuserLabel;
    std::weak_ptr<ui::LayoutConstraint> m_statusImageViewWidthConstraint;
    std::weak_ptr<ActionMenuButton> m_actionMenuButton;
    // Phones: the time over the user, given up in the summary.
    std::shared_ptr<ui::LayoutConstraint> m_timeOverUserConstraint;
};
