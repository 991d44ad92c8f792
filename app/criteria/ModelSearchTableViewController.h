// ModelSearchTableViewController: the search screen (ModelSearchViewController) with a results table. It shows the
// records of the last search one per row, with a splash picture and the table's no-results message while there are
// none; it can cover the results with a blur while a panel is open over them; it carries a footer bar of action
// buttons. Without a results table it signals an empty search with the error sound and the no-records alert.
//
//     class CustomerSearch : public ModelSearchTableViewController {   // shares the nib of this class
//         std::optional<ns::Array> executeSystemQueryOrProcedureForCriteria(const Criteria&, ns::Error*) override;
//         std::shared_ptr<ui::Nib> tableViewCellNibToRegister() override;     // the row's nib
//     };
//     screen->addButtonsToFooterViewFromStringArray({"actionNew", "actionEdit"});   // before the first appearance
//
// The table asks only for the rows it shows: the results are kept in searchResultsMutableArray() and a row is read
// when its cell is made. Ownership: the outlets are weak (the view tree holds them). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "criteria/ModelSearchViewController.h"
#include "criteria/ModelTableViewCellActionView.h"
#include "ui/GestureRecognizer.h"
#include "ui/TableView.h"

class SearchTableView;
class ZOVImageView;
class ZOVView;
namespace ns {
class Bundle;
}
namespace ui {
class Nib;
class LayoutConstraint;
}  // namespace ui

class ModelSearchTableViewController : public ModelSearchViewController,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate,
                                       public ui::GestureRecognizerDelegate,
                                       public ModelTableViewCellActionViewDelegate {
public:
    static constexpr const char* kNibName = "ModelSearchTableViewController";
    static constexpr const char* kCellNibName = "ModelSearchTableViewCell";
    static constexpr const char* kCellIdentifier = "modelSearchTableViewCellIdentifier";
    static constexpr const char* kHeaderFooterNibName = "ZOVTableViewHeaderFooterView";
    static constexpr const char* kHeaderFooterIdentifier = "ZOVTableViewHeaderFooterViewIdentifier";
    static constexpr const char* kFooterActionViewName = "ModelTableViewSearchActionView";
    static constexpr double kRowHeight = 120;
    static constexpr double kReloadTransitionDuration = 0.4;
    static constexpr double kFooterHeight = 60;
    // Where the table scrolls after a reload.
    static constexpr std::int64_t kScrollToTop = 0;
    static constexpr std::int64_t kScrollToBottom = 1;
    static constexpr std::int64_t kScrollNone = 2;

    // Every subclass shares this nib unless it names its own.
    static std::string xibName() { return kNibName; }
    static std::shared_ptr<ns::Bundle> getBundle();
    // Registers the nib (done once, when the library loads).
    static void registerNib();

    // ---- Outlets (null once removed) ----
    std::shared_ptr<SearchTableView> searchResultsTableView() const { return m_table.lock(); }
    void setSearchResultsTableView(const std::shared_ptr<SearchTableView>& table) { m_table = table; }
    std::shared_ptr<ZOVImageView> shadowImageView() const { return m_shadow.lock(); }
    std::shared_ptr<ZOVView> footerButtonView() const { return m_footer.lock(); }
    std::shared_ptr<ZOVImageView> footerShadowImageView() const { return m_footerShadow.lock(); }
    std::shared_ptr<ZOVImageView> splashImageView() const { return m_splash.lock(); }
    std::shared_ptr<ui::LayoutConstraint> searchViewTopLayoutConstraint() const { return m_searchViewTop.lock(); }
    std::shared_ptr<ui::LayoutConstraint> searchResultsTableViewTopLayoutConstraint() const {
        return m_tableTop.lock();
    }
    std::shared_ptr<ui::LayoutConstraint> footerViewHeightLayoutConstaint() const { return m_footerHeight.lock(); }
    std::shared_ptr<ui::LayoutConstraint> footerViewBottomLayoutConstraint() const { return m_footerBottom.lock(); }
    std::shared_ptr<ui::LayoutConstraint> footerShadowBottomToFooterViewTopConstraint() const {
        return m_footerShadowBottom.lock();
    }

    // ---- State ----
    bool shouldHaveHeaderViews() const { return m_shouldHaveHeaderViews; }
    // YES registers the section header nib on the results table.
    void setShouldHaveHeaderViews(bool on);
    bool openedInEditViewController() const { return m_openedInEditViewController; }
    void setOpenedInEditViewController(bool on) { m_openedInEditViewController = on; }
    std::int64_t tableViewRowCount() const { return m_tableViewRowCount; }
    // Stores the count, then checkResultsArrayForSpalshImage.
    void setTableViewRowCount(std::int64_t count);
    std::int64_t resultScrollDirection() const { return m_resultScrollDirection; }
    void setResultScrollDirection(std::int64_t direction) { m_resultScrollDirection = direction; }

    // ---- Life cycle ----
    void viewDidLoad() override;
    void viewWillAppearForFirstTime() override;
    void applySkin() override;

    // ---- Hooks ----
    void searchViewCompletedSearchWithResultsFromSender(const std::shared_ptr<ZOVTextField>& sender,
                                                        bool reload) override;
    virtual void didHideUnHideCriteriaSearchView(bool hidden);
    void shouldApplyBlurOnTableView(bool apply) override;
    virtual void shouldApplyBlur(bool apply, const std::shared_ptr<ui::TableView>& table);
    void searchViewDidSearchTextFieldClearButtonTapped(ui::View& field) override;
    // After a reloaded search, on the main queue.
    virtual void didSearchResultsTableViewFinishReloadFromSender(const std::shared_ptr<ZOVTextField>& /*sender*/) {}
    virtual void didBlurViewTapped() {}
    void checkResultsArrayForSpalshImage() override;
    // One action view per key, side by side in the footer bar.
    virtual void addButtonsToFooterViewFromStringArray(const std::vector<std::string>& actionKeys);
    virtual void addViewsArrayToFooterView(const std::vector<ui::ViewPtr>& views);
    virtual std::shared_ptr<ui::Nib> tableViewHeaderFooterNibToRegister();
    virtual std::string tableViewHeaderFooterIdentifierToRegister() { return kHeaderFooterIdentifier; }
    virtual std::shared_ptr<ui::Nib> tableViewCellNibToRegister();
    virtual std::string tableViewCellIdentifierForTableView(ui::TableView& /*table*/) { return kCellIdentifier; }

    // ---- Table ----
    std::int64_t numberOfSectionsInTableView(ui::TableView& table) override;
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& table, std::int64_t section) override;
    ui::Float tableViewHeightForFooterInSection(ui::TableView& table, std::int64_t section) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct ModelSearchTableViewControllerNib;

    std::shared_ptr<ModelSearchTableViewController> tableSelf();
    bool isResultsTable(const ui::TableView& table) const;
    // Dismisses the progress indicators; with `reloaded`, tells the subclass first. Dispatched onto the main queue.
    void finishSearch(const std::shared_ptr<ZOVTextField>& sender, bool reloaded);

    std::weak_ptr<SearchTableView> m_table;
    std::weak_ptr<ZOVImageView> m_shadow;
    std::weak_ptr<ZOVView> m_footer;
    std::weak_ptr<ZOVImageView> m_footerShadow;
    std::weak_ptr<ZOVImageView> m_splash;
    std::weak_ptr<ui::LayoutConstraint> m_searchViewTop;
    std::weak_ptr<ui::LayoutConstraint> m_tableTop;
    std::weak_ptr<ui::LayoutConstraint> m_footerHeight;
    std::weak_ptr<ui::LayoutConstraint> m_footerBottom;
    std::weak_ptr<ui::LayoutConstraint> m_footerShadowBottom;
    bool m_shouldHaveHeaderViews{false};
    bool m_openedInEditViewController{false};
    std::int64_t m_tableViewRowCount{0};
    std::int64_t m_resultScrollDirection{kScrollToTop};
};
