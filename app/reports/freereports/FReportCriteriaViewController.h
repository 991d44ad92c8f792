// FReportCriteriaViewController: the criteria panel of the free reports screen. Section 0 holds the report category
// and the report (both mandatory; the report is chosen after the category, from the active reports of that
// category with a table for this device class, offered in one of the user's clubs or in every club, meant for the
// running edition); section 1 holds the chosen report's own criteria under a header whose button clears them.
// The panel remembers the state of its last search: closing it without searching goes back to that state.
//
//     // the free reports screen names this class as its search view's panel; the search view makes it:
//     panel->createCategoriesCriteria();      // the two category criteria, with the user's clubs in the filter
//     ... the user picks a category and a report: setReportCode(code) builds the report's criteria
//
// Pickers: the item search (tablets; phones have no item picker) for "Item", the consultation screen in picker
// mode for "Consultation" (with the chosen club), the base's list or period pickers for the others.
// Ownership: the category criteria and the searched state strongly (deep copies); the rest as the base.
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "criteria/CriteriaTableViewController.h"
#include "documents/ItemSearchViewControllerDelegate.h"
#include "recommendations/CustomerCategoriesViewController.h"

class FReportCriteriaViewController : public CriteriaTableViewController,
                                      public CustomerCategoriesViewControllerDelegate,
                                      public ItemSearchViewControllerDelegate {
public:
    static constexpr const char* kCategoryColumn = "freportCategory";
    static constexpr const char* kReportColumn = "freport";
    static constexpr const char* kHeaderIdentifier = "FReportsCriteriaHeaderView";
    static constexpr double kCriteriaHeaderHeight = 80;
    // The device classes of the report layouts: tablets and phones.
    static constexpr int kTabletDeviceView = 1;
    static constexpr int kPhoneDeviceView = 2;
    // The picker class of a phone's item search, which this program does not have.
    static constexpr const char* kPhoneItemSearchClass = "ItemSearchMBViewController";

    // What the panel recorded at its last search.
    struct SearchedState {
        std::string selectedReportCode;
        CriteriaArray categories;
        CriteriaArray allCriteria;
        CriteriaArray selectedCriteria;
    };

    // The report list's filter: the report layouts of the device class, the clubs as a list of quoted literals
    // ("'A','B'", or empty: only reports offered in every club), the edition's status filter; "relatedValue" is
    // the category's place, filled in by the criterion as a quoted literal.
    static std::string reportWhereString(int deviceView, const std::string& clubLiterals, bool retailEdition);

    // ---- State ----
    const CriteriaArray& categoriesArray() const { return m_categoriesArray; }
    // Stores the category criteria; their mandatory ones join the mandatory list once, those with a value the
    // selection.
    void setCategoriesArray(const CriteriaArray& categories);
    const std::string& reportCode() const { return m_reportCode; }
    // A different code clears the selection and builds the report's criteria (or brings back those of the last
    // search for its report); the table reloads.
    void setReportCode(const std::string& code);
    const std::optional<SearchedState>& searchedCriteriaDictionary() const { return m_searched; }

    // Builds the two category criteria afresh (the user's clubs and the edition taken now).
    void createCategoriesCriteria();
    // Closing without a search: back to the last search's state, or to an empty panel before any.
    void checkAndResetToPreviousReportCode();
    // The criteria header's clear button is enabled while one of the report's own criteria has a value.
    void enableOrNotClearCriterioButton() override;
    // Disables the button and clears the report's criteria (outside the retail edition).
    void didClearCriteriaButtonTapped(const std::shared_ptr<ns::Object>& sender);

    // ---- Hooks of the base ----
    bool criteriaTableViewCellShouldBeginEditing(CriteriaTableViewCell& cell) override;
    void criteriaTableViewCellDidEndEditingCriterio(CriteriaTableViewCell& cell, const CriterioPtr& criterio) override;
    void criteriaTableViewControllerDidSearchButtonTapped(const std::shared_ptr<ns::Object>& sender) override;
    void didCloseButtonTapped(const std::shared_ptr<ns::Object>& sender) override;
    void resetSelectedCriteriaArray(const CriteriaArray& criteria) override;
    void resetRelatedCriteriaValuesForCriterio(const CriterioPtr& criterio) override;
    void checkAndUpdateForUserChanges() override;
    std::optional<ns::IndexPath> getIndexPathForCriterio(const CriterioPtr& criterio) override;
    std::shared_ptr<ui::ViewController> prepareViewControllerToPuchForCriterio(const CriterioPtr& criterio) override;
    void notificationCenter(const ns::Notification& notification) override;
    void applySkin() override;

    // ---- Table ----
    std::int64_t numberOfSectionsInTableView(ui::TableView& table) override;
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& table, std::int64_t section) override;

    // ---- Pickers ----
    void categoriesVCDidSelectCategoriesArray(CustomerCategoriesViewController& screen,
                                              const std::optional<CustCategoryTran::Choices>& chosen) override;
    void itemSearchViewControllerDidCloseSearchWithSelectedItems(
        ItemSearchViewController& search, const std::vector<std::shared_ptr<Item>>& items) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<FReportCriteriaViewController> panelSelf();
    bool isCategoryCriterio(const CriterioPtr& criterio) const;
    void reloadTable();

    CriteriaArray m_categoriesArray;
    std::string m_reportCode;
    std::optional<SearchedState> m_searched;
    std::weak_ptr<ui::View> m_criteriaHeader;
};
