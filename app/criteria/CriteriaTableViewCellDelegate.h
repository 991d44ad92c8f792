// CriteriaTableViewCellDelegate: what a criterion row (CriteriaTableViewCell) asks and tells the list that shows
// it. Every operation is optional: the defaults below are what a delegate that does not implement it answers (a
// question answers YES, a report does nothing). Main thread only.
#pragma once

#include <memory>

class CriteriaTableViewCell;
class Criterio;

class CriteriaTableViewCellDelegate {
public:
    virtual ~CriteriaTableViewCellDelegate() = default;

    // An editable criterion that is not a switch is about to be typed in or picked: NO blocks it.
    virtual bool criteriaTableViewCellShouldBeginEditing(CriteriaTableViewCell& /*cell*/) { return true; }
    // Sent after every such decision; `willEdit` is YES only when the row's text view is going to be edited.
    virtual void criteriaTableViewCellWillBeginEditing(CriteriaTableViewCell& /*cell*/, bool /*willEdit*/) {}
    // The criterion's value object changed while this row shows it.
    virtual void criteriaTableViewCellDidEndEditingCriterio(CriteriaTableViewCell& /*cell*/,
                                                            const std::shared_ptr<Criterio>& /*criterio*/) {}
    // The clear button was tapped; sent before the value is cleared.
    virtual void criteriaTableViewCellDidClearCriterio(CriteriaTableViewCell& /*cell*/,
                                                       const std::shared_ptr<Criterio>& /*criterio*/) {}
    // The criterion's value is chosen on another screen, which the delegate pushes.
    virtual void criteriaTableViewCellPushViewControllerWithCriterio(CriteriaTableViewCell& /*cell*/,
                                                                     const std::shared_ptr<Criterio>& /*criterio*/) {}
    // Open this row's inline area (a cell) or close the open one (null).
    virtual void resizeCellToOpenContainerViewControllerForCriterio(
        const std::shared_ptr<CriteriaTableViewCell>& /*cell*/) {}
    // The return key (of type Search) was pressed in the row's text view.
    virtual void criteriaTableViewCellDidReturnKeySearchTapped(CriteriaTableViewCell& /*cell*/) {}
};
