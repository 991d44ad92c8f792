// CriteriaTableViewController: the screen on which a user fills in the criteria of a search. One row per criterion
// (a Criterio), drawn by CriteriaTableViewCell; each row offers the right way of choosing a value: typing in the
// row, an inline date picker or numeric keypad in the row's opening area (at most one row is open), or a selection
// list or period list pushed on the navigation stack. The screen keeps the criteria that have a value (and the
// fixed ones) in the selected dictionary, checks the mandatory ones before a search, clears criteria that depend on
// a changed one, and hands the search to its criteria delegate.
//
//     auto screen = ZOVViewController::newViewController<CriteriaTableViewController>();  // nib, registered here
//     screen->setShouldHaveSearchButton(true);
//     screen->setCriteriaDelegate(searchView);       // hears didCriteriaSearchButtonTapped
//     screen->setCriteriaMutableArray(criteria);     // the owner's array itself, not a copy
//     screen->setNotEditableCriteriaArray(fixed);    // criteria the caller sets and the user may not change
//     ... on didCriteriaSearchButtonTapped: screen->getSelectedCriteria()
//
// Subclasses (campaign editor, free-report criteria) override the hooks marked below; an override calls the base
// unless it replaces the behaviour.
// Ownership: the criteria array, the mandatory array and the selected dictionary are held strongly; the outlets,
// the edited criterion and the criteria delegate weakly. Threads: main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Filter/FilterViewControllerDelegate.h"
#include "ModelDataPicker/ModelDataPickerViewControllerDelegate.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVScrollViewController.h"
#include "criteria/CriteriaTableViewCellDelegate.h"
#include "ns/IndexPath.h"
#include "ns/Value.h"
#include "ui/TableView.h"

class Criterio;
class CriteriaTableViewCell;
class CriteriaTableViewController;
class SearchButton;
class ZOVTableView;
namespace ui {
class LayoutConstraint;
class Nib;
}  // namespace ui

// What the criteria screen tells its owner. Both operations are optional.
class CriteriaTableViewControllerDelegate {
public:
    virtual ~CriteriaTableViewControllerDelegate() = default;
    // A search passed the checks; the owner reads the chosen criteria from getSelectedCriteria(). The sender is
    // the search button, the row whose return key searched, or null (the bar button).
    virtual void didCriteriaSearchButtonTapped(const std::shared_ptr<ns::Object>& /*sender*/) {}
    // A criterion's value changed through its row.
    virtual void criteriaTableViewControllerDidCriterioTableViewCellEndEditing(CriteriaTableViewController& /*screen*/,
                                                                               CriteriaTableViewCell& /*cell*/) {}
};

class CriteriaTableViewController : public ZOVScrollViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    public CriteriaTableViewCellDelegate,
                                    public ModelDataPickerViewControllerDelegate,
                                    public FilterViewControllerDelegate,
                                    public ZOVNavigationItemDelegate {
public:
    using CriterioPtr = std::shared_ptr<Criterio>;
    using CriteriaArray = std::vector<CriterioPtr>;
    using SelectedCriteriaDictionary = std::map<std::string, CriterioPtr>;

    static constexpr double kPhoneEstimatedRowHeight = 65;
    static constexpr double kTabletEstimatedRowHeight = 60;
    static constexpr double kSearchButtonHeight = 60;
    // The view animation that scrolls a missing mandatory criterion into view (seconds).
    static constexpr double kScrollToMandatoryDuration = 0.3;
    // The application's "Search" image group and the clear button's image in it.
    static constexpr std::int64_t kSearchImageGroup = 94;
    static constexpr const char* kClearSelectedImageName = "searchClearSelectedButton";

    static std::string xibName() { return "CriteriaTableViewController"; }
    // Registers the nib "CriteriaTableViewController" and the row's nib (done once, when the library loads).
    static void registerNib();

    // ---- Outlets (null once removed) ----
    std::shared_ptr<ZOVTableView> criteriaTableView() const { return m_criteriaTableView.lock(); }
    std::shared_ptr<ui::LayoutConstraint> criteriaTableViewTopLayoutConstraint() const { return m_top.lock(); }
    std::shared_ptr<ui::LayoutConstraint> criteriaTableViewLeadingLayoutConstraint() const { return m_leading.lock(); }
    std::shared_ptr<ui::LayoutConstraint> criteriaTableViewTrailingLayoutConstraint() const {
        return m_trailing.lock();
    }
    std::shared_ptr<ui::LayoutConstraint> criteriaTableViewBottomLayoutConstraint() const { return m_bottom.lock(); }
    std::shared_ptr<SearchButton> searchButton() const { return m_searchButton.lock(); }
    std::shared_ptr<ui::LayoutConstraint> searchButtonHeightConstraint() const { return m_searchButtonHeight.lock(); }

    // ---- Criteria ----
    // The criteria in row order (row i shows element i); the owner's array itself. Never null.
    const std::shared_ptr<CriteriaArray>& criteriaMutableArray() const { return m_criteria; }
    // Takes the owner's array (null: an empty one), collects its mandatory criteria and adds those that already
    // have a value object to the selected dictionary (which is not emptied first).
    void setCriteriaMutableArray(std::shared_ptr<CriteriaArray> criteria);
    // The criteria marked mandatory.
    CriteriaArray& mandatoryCriteriaArray() { return m_mandatory; }
    // Column name -> criterion, for the criteria that have a value and the fixed ones.
    SelectedCriteriaDictionary& selectedCriteriaMutableDictionary() { return m_selected; }
    // The values of the selected dictionary (in no defined order); never null.
    CriteriaArray getSelectedCriteria() const;
    // Criteria that the calling screen sets and the user may not change: each takes the place of the listed
    // criterion of its column (inheriting its list settings), is marked not editable and selected.
    void setNotEditableCriteriaArray(const CriteriaArray& criteria);
    // The criterion being edited or picked (weak).
    CriterioPtr curCriterio() const { return m_curCriterio.lock(); }
    void setCurCriterio(const CriterioPtr& criterio) { m_curCriterio = criterio; }
    // The open row as "section/row"; empty when no row is open.
    const std::string& selectedIndexPathString() const { return m_selectedIndexPathString; }
    void setSelectedIndexPathString(std::string text) { m_selectedIndexPathString = std::move(text); }

    // ---- Owner and options ----
    std::shared_ptr<CriteriaTableViewControllerDelegate> criteriaDelegate() const { return m_criteriaDelegate.lock(); }
    void setCriteriaDelegate(const std::shared_ptr<CriteriaTableViewControllerDelegate>& d) { m_criteriaDelegate = d; }
    bool shouldHaveSearchButton() const { return m_shouldHaveSearchButton; }
    void setShouldHaveSearchButton(bool on) { m_shouldHaveSearchButton = on; }
    bool enableSearchForEmptyCriteria() const { return m_enableSearchForEmptyCriteria; }
    void setEnableSearchForEmptyCriteria(bool on) { m_enableSearchForEmptyCriteria = on; }
    bool shouldCloseOnSearch() const { return m_shouldCloseOnSearch; }
    void setShouldCloseOnSearch(bool on) { m_shouldCloseOnSearch = on; }
    bool hasChangedUser() const { return m_hasChangedUser; }
    void setHasChangedUser(bool on) { m_hasChangedUser = on; }
    bool isCriteriaViewVisible() const { return m_isCriteriaViewVisible; }
    // YES: runs checkAndUpdateForUserChanges after a change of user; on a tablet observes the keyboard. NO: hides
    // the keyboard, pops a picker screen pushed over this embedded screen; on a tablet stops observing the keyboard.
    void setIsCriteriaViewVisible(bool visible);

    // ---- Values ----
    // The picked entries become the value object of curCriterio: an array with one element becomes the element
    // itself (only with the count check); an empty array changes nothing. The row is refreshed.
    void applyValueObjectToSelectedCriterioFromArray(const ns::Array& entries);
    void applyValueObjectToSelectedCriterioFromArray(const ns::Array& entries, bool countCheck);
    // Closes the keyboard and the open row, clears every selected editable criterion.
    void resetAllSelectedCriteria();
    // Hook: clears the value object and selection list of each editable criterion.
    virtual void resetSelectedCriteriaArray(const CriteriaArray& criteria);
    // Clears (with `removeRelatedSelected`) the selected criteria named in the criterion's criteriaToReset, then
    // resetRelatedCriteriaValuesForCriterio.
    void resetRelatedCriteriaForCriterio(const CriterioPtr& criterio, bool removeRelatedSelected);
    // Hook: drops the related value and the selection list of each editable dependent criterion.
    virtual void resetRelatedCriteriaValuesForCriterio(const CriterioPtr& criterio);
    // Whether every mandatory criterion has a value object; the missing ones show their alert (an off-screen one
    // is scrolled into view first).
    bool allMandatoryCriteriaHasValue();
    bool checkCriteriaHasValue(const CriteriaArray& criteria);
    // Whether the criterion has a value: a display value that is not blank, or a switch that is on.
    static bool criterioHasValue(const Criterio& criterio);

    // ---- Rows ----
    // Hook: row of the criterion (by identity) in section 0; none when absent.
    virtual std::optional<ns::IndexPath> getIndexPathForCriterio(const CriterioPtr& criterio);
    std::shared_ptr<ui::Nib> tableViewCellNibToRegister();
    std::string tableViewCellIdentifierToRegister() const { return "criteriaTableViewCellIdentifier"; }

    // ---- Search and buttons ----
    // The search: hides the keyboard, closes the open row, checks (something selected or empty searches allowed,
    // mandatory criteria set), then criteriaTableViewControllerDidSearchButtonTapped.
    void didSearchButtonTapped(const std::shared_ptr<ns::Object>& sender);
    // Hook: tells the criteria delegate, then dismisses the screen when shouldCloseOnSearch.
    virtual void criteriaTableViewControllerDidSearchButtonTapped(const std::shared_ptr<ns::Object>& sender);
    // Hook: enables the clear bar button exactly when something is selected.
    virtual void enableOrNotClearCriterioButton();
    void addNavigationButtons();
    // Hook: nothing in the base; subclasses reload user-dependent criteria.
    virtual void checkAndUpdateForUserChanges() {}
    // Hook: the picker screen for a criterion (period list, selection list), or null.
    virtual std::shared_ptr<ui::ViewController> prepareViewControllerToPuchForCriterio(const CriterioPtr& criterio);
    // Hook: outside the retail edition clears the criteria.
    void didDoneButtonTapped(const std::shared_ptr<ns::Object>& sender) override;

    // ---- Screen hooks ----
    void applyLanguage() override;
    void applySkin() override;
    void viewWillAppear(bool animated) override;

    // ---- Table ----
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& table, std::int64_t section) override;
    ui::Float tableViewHeightForFooterInSection(ui::TableView& table, std::int64_t section) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;

    // ---- CriteriaTableViewCellDelegate ----
    void criteriaTableViewCellDidReturnKeySearchTapped(CriteriaTableViewCell& cell) override;
    bool criteriaTableViewCellShouldBeginEditing(CriteriaTableViewCell& cell) override;
    void criteriaTableViewCellWillBeginEditing(CriteriaTableViewCell& cell, bool willEdit) override;
    void criteriaTableViewCellDidEndEditingCriterio(CriteriaTableViewCell& cell, const CriterioPtr& criterio) override;
    void criteriaTableViewCellDidClearCriterio(CriteriaTableViewCell& cell, const CriterioPtr& criterio) override;
    void criteriaTableViewCellPushViewControllerWithCriterio(CriteriaTableViewCell& cell,
                                                             const CriterioPtr& criterio) override;
    // Opens the cell's area (closing the open one) or, for the open cell again or null, closes it.
    void resizeCellToOpenContainerViewControllerForCriterio(
        const std::shared_ptr<CriteriaTableViewCell>& cell) override;

    // ---- ModelDataPickerViewControllerDelegate ----
    void didModelDataPickerDoneButtonTappedWithSelectedItemsArray(ModelDataPickerViewController& list,
                                                                  ns::Array selection) override;

    // ---- FilterViewControllerDelegate (the period list) ----
    void filterViewControllerDidSelectFilterObject(FilterViewController& filter,
                                                   const ModelDataPickerObject::Ptr& value,
                                                   std::uint64_t section) override;
    void filterViewControllerDidApplyFilterDictionary(FilterViewController& filter, const FilterDictionary& current,
                                                      const FilterDictionary& changed) override;

    // ---- ZOVNavigationItemDelegate ----
    // Index 0 searches, index 1 clears.
    void navigationsItemMethodsDidRightBarButtonTapped(ZOVNavigationItemMethods& methods,
                                                       const std::shared_ptr<ns::Object>& sender,
                                                       std::uint64_t index) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;

private:
    friend struct CriteriaTableViewControllerNib;

    std::shared_ptr<CriteriaTableViewController> self();
    std::shared_ptr<CriteriaTableViewCell> visibleCellForCriterio(const CriterioPtr& criterio) const;
    void closeOpenRow();
    void emptyTableUpdates();

    std::weak_ptr<ZOVTableView> m_criteriaTableView;
    std::weak_ptr<ui::LayoutConstraint> m_top;
    std::weak_ptr<ui::LayoutConstraint> m_leading;
    std::weak_ptr<ui::LayoutConstraint> m_trailing;
    std::weak_ptr<ui::LayoutConstraint> m_bottom;
    std::weak_ptr<SearchButton> m_searchButton;
    std::weak_ptr<ui::LayoutConstraint> m_searchButtonHeight;

    std::shared_ptr<CriteriaArray> m_criteria{std::make_shared<CriteriaArray>()};
    CriteriaArray m_mandatory;
    SelectedCriteriaDictionary m_selected;
    std::weak_ptr<Criterio> m_curCriterio;
    std::string m_selectedIndexPathString;
    std::weak_ptr<CriteriaTableViewControllerDelegate> m_criteriaDelegate;
    bool m_shouldHaveSearchButton{false};
    bool m_enableSearchForEmptyCriteria{false};
    bool m_shouldCloseOnSearch{false};
    bool m_hasChangedUser{false};
    bool m_isCriteriaViewVisible{false};
};
