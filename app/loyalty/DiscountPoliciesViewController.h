// DiscountPoliciesViewController: the discount values that apply in the current store, one section per discount
// policy of the store's discount scenario, one row per value (a batch shows as one row) valid in the chosen period.
// From here the user chooses the period, adds a value (policy picker, then the value form), edits a value, and
// deletes a value or its whole batch (every row of the batch cancelled in one transaction). Policies the user may not
// change show locked rows and are not offered for new values. The application menu opens it by class name.
//
//     auto screen = ZOVViewController::newFromXib<DiscountPoliciesViewController>();
//     navigation->setViewControllers({screen});
//
// The screen follows "DiscPolicyData_Notif" (posted by the value form and by its own deletions) and the
// synchronisation of the module "log_master" (tables disc_policy and disc_policy_data). Before a period is chosen it
// lists the values valid now. A database that cannot be read while fetching shows the error in an alert and leaves
// the list as it was.
//
// Ownership: the lists, the period and the phone's add button are owned; the outlets weakly. Main thread only:
// fetches run on the main thread; reloads, the delete question and the failure alert go through the main queue.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Filter/FilterViewControllerDelegate.h"
#include "Menu/ActionMenuButton.h"
#include "SlideMenu/SlideMenuDelegate.h"
#include "ZOVClasses/AlertControllerMethods.h"
#include "ZOVClasses/ZOVViewController.h"
#include "criteria/ModelTableViewCellActionView.h"
#include "ui/TableView.h"

class DiscPolicy;
class DiscPolicyData;
class DiscountPoliciesAddViewController;
class FilterButton;
class SelectPeriodObject;
class SlideMenuView;
class ZOVImageView;
class ZOVLabel;
class ZOVTableView;
class ZOVView;

class DiscountPoliciesViewController : public ZOVViewController,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate,
                                       public ModelTableViewCellActionViewDelegate,
                                       public ActionMenuButtonDelegate,
                                       public FilterViewControllerDelegate,
                                       public SlideMenuDelegate,
                                       public AlertControllerMethodsDelegate {
public:
    using Policies = std::vector<std::shared_ptr<DiscPolicy>>;
    using Rows = std::vector<std::shared_ptr<DiscPolicyData>>;

    static constexpr const char* kNibName = "DiscountPoliciesViewController";
    static constexpr const char* kUpdateNotificationName = "DiscPolicyData_Notif";
    static constexpr const char* kSyncModule = "log_master";
    static constexpr const char* kAddButtonActionCode = "AddButtonAction";
    static constexpr const char* kAddActionType = "buttonAdd";
    static constexpr const char* kDeleteTitle = "alertTitleDeleteDiscPolicyData";
    static constexpr double kRowHeight = 95;
    static constexpr double kHeaderHeight = 33;
    static constexpr double kPhoneBottomInset = 70;
    // The period choices: period group 4 and the custom period picked with dates.
    static constexpr std::int64_t kPeriodGroup = 4;
    static constexpr std::int64_t kCustomPeriodCode = 998;

    static std::string xibName() { return kNibName; }
    static void registerNibs();

    // ---- Data ----
    const Policies& scenariosArray() const { return m_scenarios; }
    const std::map<std::string, Rows>& discPoliciesMutableDictionary() const { return m_values; }
    // Loads the policies of the store's scenario; without a scenario the list stays as it was. A database failure
    // shows its alert and changes nothing.
    void fetchDiscPoliciesScenarios();
    // null: the values of every policy; a row: the values of that row's policy only. A database failure shows its
    // alert and changes nothing.
    void fetchDiscPoliciesData(const std::shared_ptr<DiscPolicyData>& row);
    const std::shared_ptr<SelectPeriodObject>& selectPeriodObject() const { return m_period; }
    // Keeps the period and, once the view is loaded, fetches every value again.
    void setSelectPeriodObject(std::shared_ptr<SelectPeriodObject> period);
    bool shouldReloadTableView() const { return m_shouldReloadTableView; }
    bool shouldReloadScenariosData() const { return m_shouldReloadScenariosData; }
    // The policies offered for a new value (access_right 1).
    Policies editablePolicies() const;

    // ---- Actions ----
    void didAddDiscountButtonTapped(const std::shared_ptr<ns::Object>& sender);
    void presentEditViewControllerForDiscPolicyData(const std::shared_ptr<DiscPolicyData>& row);
    // Cancels the row, or its whole batch; on success posts "DiscPolicyData_Notif" with the row, on failure shows
    // the error under "alertTitleDeleteDiscPolicyData". Answers whether it succeeded.
    bool deleteDiscPolicyData(const std::shared_ptr<DiscPolicyData>& row);
    // The picker presented last by the add button (null before).
    std::shared_ptr<DiscountPoliciesAddViewController> presentedAddViewController() const { return m_picker.lock(); }

    // ---- Views ----
    std::shared_ptr<ZOVTableView> discountsTableView() const { return m_table.lock(); }
    std::shared_ptr<ZOVView> footerView() const { return m_footer.lock(); }
    std::shared_ptr<ZOVLabel> discountsTitleLabel() const { return m_title.lock(); }
    std::shared_ptr<FilterButton> filterButton() const { return m_filterButton.lock(); }
    const std::shared_ptr<SlideMenuView>& addButtonView() const { return m_addButtonView; }
    std::shared_ptr<ModelTableViewCellActionView> footerAddView() const { return m_footerAdd.lock(); }

    // ---- Life cycle ----
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void applySkin() override;
    void updateLanguage() override;
    using ZOVViewController::updateLanguage;
    void notificationCenter(const ns::Notification& notification) override;
    void synchroNotificationCenter(const ns::Notification& notification) override;

    // ---- Table ----
    std::int64_t numberOfSectionsInTableView(ui::TableView& table) override;
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& table, std::int64_t section) override;

    // ---- Buttons, menus, alerts, filter ----
    void cellActionViewDidButtonTapped(ModelTableViewCellActionView& view, ZOVButton& button) override;
    void slideMenuViewDidSelectMenuObject(SlideMenuView& menu, const ModelDataPickerObject::Ptr& entry) override;
    void actionMenuButtonDidSelectActionMenuCode(ActionMenuButton& button, std::uint64_t code) override;
    void alertControllerMethodsWithTitleDidSelectAlertActionForAlertActionTypeWithInfoObjectAndAlertTag(
        const std::shared_ptr<ui::ViewController>& alert, const std::string& titleKey, const ui::AlertActionPtr& action,
        std::int64_t type, const std::shared_ptr<ns::Object>& info, std::uint64_t tag) override;
    bool filterViewControllerShouldApplySelectedValues(FilterViewController& filter,
                                                       const std::vector<ns::Date>& fromTo,
                                                       const ModelDataPickerObject::Ptr& value,
                                                       std::uint64_t section) override;
    void filterViewControllerDidApplyFilterDictionary(FilterViewController& filter, const FilterDictionary& current,
                                                      const FilterDictionary& changed) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct DiscountPoliciesViewControllerNib;
    std::shared_ptr<DiscountPoliciesViewController> self();
    void loadFilterView();
    void addAddButton();
    // The table reloads on the main queue when the screen shows, else at its next appearance.
    void reloadTableViewWhenVisible();
    void showFetchFailure(const std::string& description);
    // The period's ends; both now before a period is chosen.
    std::optional<ns::Date> periodFrom() const;
    std::optional<ns::Date> periodTo() const;

    Policies m_scenarios;
    std::map<std::string, Rows> m_values;
    std::shared_ptr<SelectPeriodObject> m_period;
    bool m_shouldReloadTableView{false};
    bool m_shouldReloadScenariosData{false};
    std::shared_ptr<SlideMenuView> m_addButtonView;
    std::weak_ptr<DiscountPoliciesAddViewController> m_picker;
    ns::ObserverToken m_syncRegistration;

    std::weak_ptr<ZOVTableView> m_table;
    std::weak_ptr<ZOVView> m_header;
    std::weak_ptr<ZOVView> m_footer;
    std::weak_ptr<ZOVView> m_container;
    std::weak_ptr<ZOVLabel> m_title;
    std::weak_ptr<FilterButton> m_filterButton;
    std::weak_ptr<ZOVImageView> m_topShadow;
    std::weak_ptr<ZOVImageView> m_bottomShadow;
    std::weak_ptr<ZOVImageView> m_topLine;
    std::weak_ptr<ModelTableViewCellActionView> m_footerAdd;
    std::shared_ptr<ui::LayoutConstraint> m_headerHeight;
    std::shared_ptr<ui::LayoutConstraint> m_filterWidth;
    std::shared_ptr<ui::LayoutConstraint> m_filterHeight;
    std::shared_ptr<ui::LayoutConstraint> m_tableToFooter;
};
