/*
 * Loads the dashboard's figures and shares them out between the sales panel, the key-figure panel
 * and the footer total. Each choice or notification sets a pending flag: a refresh fetches anew, a
 * reload just rebuilds what is shown. refreshAllData fetches three lists in the background and
 * finishRefresh stores them on the main queue. From these raw lists come cached lists, first by
 * user and then, for sales, by dimension; reloadView hands them to the panels. Changing a raw list
 * or a choice has to drop the caches that depend on it. One refresh runs at a time, and a request
 * made meanwhile is remembered and follows it.
 */
#include "reports/dashboard/DashboardViewController.h"

#include <algorithm>

#include "Categories/NSStringTranslationAdditions.h"
#include "Filter/SelectPeriodObject.h"
#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "ModelDataPicker/ModelDataPicker.h"
#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "Synchro/SynchroMethods.h"
#include "Synchro/SynchroStatus.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVAlertViewController.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVScrollView.h"
#include "ZOVClasses/ZOVScrollViewController.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ZOVClasses/ZOVView.h"
#include "agenda/main/UsersAndClubsFilterButton.h"
#include "agenda/main/UsersSelectionView.h"
#include "ns/Clock.h"
#include "ns/Dispatch.h"
#include "ns/Format.h"
#include "ns/Strings.h"
#include "orm/NEBOrmModel.h"
#include "records/Customer.h"
#include "records/Document.h"
#include "records/Dt.h"
#include "records/TableLabelCol.h"
#include "reports/dashboard/DashboardKPIViewController.h"
#include "reports/dashboard/DashboardSalesViewController.h"
#include "reports/dashboard/SalesDimensionTableViewCell.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/Nib.h"
#include "ui/Storyboard.h"

namespace {

constexpr const char* kDashSceneNib = "DashboardViewController";
constexpr double kDashTopHeight = 50;
constexpr double kDashFooterHeight = 44;
constexpr double kDashMargin = 12;
constexpr double kDashStatusSide = 10;
constexpr double kDashTabletFilterWidth = 260;
constexpr double kDashPhoneFilterWidth = 64;
constexpr double kDashOnlineWidth = 150;
constexpr double kDashFilterCornerRadius = 6;
// The two phone heights add up to 940, the least height of the scrolled dashboard on a phone.
constexpr double kDashPhoneSalesHeight = 520;
constexpr double kDashPhoneKpiHeight = 420;
// The sales panel's share of the width. Of 1000 points it takes 580, and the key-figure panel gets
// the remaining 420.
constexpr double kDashTabletSalesShare = 0.58;
constexpr double kDashRefreshControlHeight = 60;
constexpr double kDashEndRefreshDelay = 2.0;
constexpr double kDashDimensionListWidth = 200;
constexpr double kDashDimensionListMinHeight = 50;
constexpr double kDashFieldExtra = 50;
constexpr double kDashFieldMinimum = 100;
constexpr const char* kDashProgressKey = "progressLoading";
constexpr const char* kDashErrorTitleKey = "alertTitleError";
constexpr const char* kDashHeaderColor = "userReportsHeaderBoldViewColor";

// For views placed by constraints alone; with the translation left on, their frames would turn
// into constraints that clash with the explicit ones.
template <class T>
std::shared_ptr<T> dashMade() {
    auto view = ui::View::create<T>();
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    return view;
}

// Turns an empty list into null, so that "no figures" has one form for those who read the lists.
// The list is taken by value and moved, so a caller that moves its own in avoids copying it.
std::shared_ptr<const DashboardObject::Figures> dashList(DashboardObject::Figures figures) {
    if (figures.empty()) return nullptr;
    return std::make_shared<const DashboardObject::Figures>(std::move(figures));
}

}  // namespace

// The scene, top to bottom: the tool row (the users choice at the left, the online state in the middle, the filter
// button at the right), the pulled scroll view holding the dashboard (on a tablet the sales panel beside the
// key-figure panel, on a phone one over the other) and the footer with the total of the sales list.
struct DashboardViewControllerNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        const bool phone = GlobalMethods::isIphoneDevice();
        auto root = ui::View::create<ZOVView>();
        auto tools = dashMade<ZOVView>();
        auto users = dashMade<ZOVContainerView>();
        auto online = dashMade<ZOVView>();
        auto status = dashMade<ZOVImageView>();
        auto onlineLabel = dashMade<ZOVLabel>();
        auto filterArea = dashMade<ZOVContainerView>();
        auto filter = dashMade<UsersAndClubsFilterButton>();
        auto scroll = dashMade<ZOVScrollView>();
        auto dashboard = ui::View::create<ZOVView>();  // its frame follows the scroll view (a scroll content)
        auto sales = dashMade<ZOVContainerView>();
        auto kpi = dashMade<ZOVContainerView>();
        auto footer = dashMade<ZOVView>();
        auto total = dashMade<ZOVLabel>();
        auto totalData = dashMade<ZOVLabel>();
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{tools, scroll, footer}) root->addSubview(v);
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{users, online, filterArea}) tools->addSubview(v);
        filterArea->addSubview(filter);
        online->addSubview(status);
        online->addSubview(onlineLabel);
        scroll->addSubview(dashboard);
        dashboard->addSubview(sales);
        dashboard->addSubview(kpi);
        footer->addSubview(total);
        footer->addSubview(totalData);
        totalData->setTextAlignment(ui::TextAlignment::Right);
        onlineLabel->setAdjustsFontSizeToFitWidth(true);
        onlineLabel->setMinimumScaleFactor(0.7);

        const auto& safe = root->safeAreaLayoutGuide();
        // The online state takes the room left between the users choice and the filter (a phone has less).
        auto onlineWidth = online->widthAnchor().constraintEqualToConstant(kDashOnlineWidth);
        // At 250 the width of 150 is just a wish. The required gap to the filter area wins, and
        // the label shrinks its text to as little as 70% before it is cut.
        onlineWidth->setPriority(ui::LayoutPriority{250});
        // The constraints are gathered first because the phone and tablet branches below each add
        // the ones that place the two panels; the complete set is then activated in one call.
        std::vector<std::shared_ptr<ui::LayoutConstraint>> c{
            tools->topAnchor().constraintEqualToAnchor(safe->topAnchor()),
            tools->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor()),
            tools->trailingAnchor().constraintEqualToAnchor(safe->trailingAnchor()),
            tools->heightAnchor().constraintEqualToConstant(kDashTopHeight),
            users->leadingAnchor().constraintEqualToAnchor(tools->leadingAnchor(), kDashMargin),
            users->topAnchor().constraintEqualToAnchor(tools->topAnchor()),
            users->bottomAnchor().constraintEqualToAnchor(tools->bottomAnchor()),
            users->widthAnchor().constraintEqualToConstant(UsersSelectionView::kWidth),
            online->leadingAnchor().constraintEqualToAnchor(users->trailingAnchor(), kDashMargin),
            online->topAnchor().constraintEqualToAnchor(tools->topAnchor()),
            online->bottomAnchor().constraintEqualToAnchor(tools->bottomAnchor()),
            onlineWidth,
            online->trailingAnchor().constraintLessThanOrEqualToAnchor(filterArea->leadingAnchor(), -kDashMargin),
            status->leadingAnchor().constraintEqualToAnchor(online->leadingAnchor()),
            status->centerYAnchor().constraintEqualToAnchor(online->centerYAnchor()),
            status->widthAnchor().constraintEqualToConstant(kDashStatusSide),
            status->heightAnchor().constraintEqualToConstant(kDashStatusSide),
            onlineLabel->leadingAnchor().constraintEqualToAnchor(status->trailingAnchor(), 6),
            onlineLabel->trailingAnchor().constraintEqualToAnchor(online->trailingAnchor()),
            onlineLabel->centerYAnchor().constraintEqualToAnchor(online->centerYAnchor()),
            filterArea->trailingAnchor().constraintEqualToAnchor(tools->trailingAnchor(), -kDashMargin),
            filterArea->topAnchor().constraintEqualToAnchor(tools->topAnchor(), 6),
            filterArea->bottomAnchor().constraintEqualToAnchor(tools->bottomAnchor(), -6),
            filterArea->widthAnchor().constraintEqualToConstant(phone ? kDashPhoneFilterWidth : kDashTabletFilterWidth),
            filter->leadingAnchor().constraintEqualToAnchor(filterArea->leadingAnchor()),
            filter->trailingAnchor().constraintEqualToAnchor(filterArea->trailingAnchor()),
            filter->topAnchor().constraintEqualToAnchor(filterArea->topAnchor()),
            filter->bottomAnchor().constraintEqualToAnchor(filterArea->bottomAnchor()),
            scroll->topAnchor().constraintEqualToAnchor(tools->bottomAnchor()),
            scroll->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor()),
            scroll->trailingAnchor().constraintEqualToAnchor(safe->trailingAnchor()),
            scroll->bottomAnchor().constraintEqualToAnchor(footer->topAnchor()),
            footer->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor()),
            footer->trailingAnchor().constraintEqualToAnchor(safe->trailingAnchor()),
            footer->bottomAnchor().constraintEqualToAnchor(safe->bottomAnchor()),
            footer->heightAnchor().constraintEqualToConstant(kDashFooterHeight),
            total->leadingAnchor().constraintEqualToAnchor(footer->leadingAnchor(), kDashMargin),
            total->centerYAnchor().constraintEqualToAnchor(footer->centerYAnchor()),
            totalData->leadingAnchor().constraintEqualToAnchor(total->trailingAnchor(), kDashMargin),
            totalData->trailingAnchor().constraintEqualToAnchor(footer->trailingAnchor(), -kDashMargin),
            totalData->centerYAnchor().constraintEqualToAnchor(footer->centerYAnchor()),
            sales->topAnchor().constraintEqualToAnchor(dashboard->topAnchor()),
            sales->leadingAnchor().constraintEqualToAnchor(dashboard->leadingAnchor()),
        };
        if (phone) {
            // The sales panel has a fixed height of 520 and the key-figure panel takes what is
            // left down to the dashboard's bottom. viewDidLayoutSubviews makes the dashboard at
            // least 940 high, which leaves at least 420.
            c.insert(c.end(), {
                                  sales->trailingAnchor().constraintEqualToAnchor(dashboard->trailingAnchor()),
                                  sales->heightAnchor().constraintEqualToConstant(kDashPhoneSalesHeight),
                                  kpi->topAnchor().constraintEqualToAnchor(sales->bottomAnchor()),
                                  kpi->leadingAnchor().constraintEqualToAnchor(dashboard->leadingAnchor()),
                                  kpi->trailingAnchor().constraintEqualToAnchor(dashboard->trailingAnchor()),
                                  kpi->bottomAnchor().constraintEqualToAnchor(dashboard->bottomAnchor()),
                              });
        } else {
            // The key-figure panel has no width of its own: it runs from the sales panel's edge to
            // the dashboard's, so changing the share resizes both.
            c.insert(c.end(), {
                                  sales->bottomAnchor().constraintEqualToAnchor(dashboard->bottomAnchor()),
                                  sales->widthAnchor().constraintEqualToAnchorMultiplier(dashboard->widthAnchor(),
                                                                                         kDashTabletSalesShare),
                                  kpi->topAnchor().constraintEqualToAnchor(dashboard->topAnchor()),
                                  kpi->leadingAnchor().constraintEqualToAnchor(sales->trailingAnchor()),
                                  kpi->trailingAnchor().constraintEqualToAnchor(dashboard->trailingAnchor()),
                                  kpi->bottomAnchor().constraintEqualToAnchor(dashboard->bottomAnchor()),
                              });
        }
        ui::LayoutConstraint::activateConstraints(c);
        // An owner of another class gets the view tree without any outlet being filled.
        if (auto screen = std::dynamic_pointer_cast<DashboardViewController>(owner)) {
            screen->m_dashboardView = dashboard;
            screen->m_footerView = footer;
            screen->m_salesContainerView = sales;
            screen->m_kpiContainerView = kpi;
            screen->m_usersContainerView = users;
            screen->m_onlineLabel = onlineLabel;
            screen->m_onlineStatusImageView = status;
            screen->m_totalLabel = total;
            screen->m_totalDataLabel = totalData;
            screen->m_refreshScrollView = scroll;
            screen->m_filterButton = filter;
            screen->m_filterArea = filterArea;
        }
        return {root};
    }
};

namespace {
// Runs during static initialisation, so that the nib and the storyboard scene are known before the
// screen is first asked for.
const bool kDashboardSceneRegistered = (DashboardViewController::registerStoryboardScene(), true);
}  // namespace

void DashboardViewController::registerStoryboardScene() {
    // The local static registers once, however many callers there are. The nib goes first, because
    // the scene's factory refers to it by name.
    static const bool registered = [] {
        ui::Nib::registerNib(kDashSceneNib, &DashboardViewControllerNib::build);
        // The factory names the nib and runs postInit() before it hands the screen out, so nobody
        // receives a half-prepared one.
        ui::Storyboard::registerViewController(*storyboardName(), *storyboardIdentifier(), [] {
            auto screen = std::make_shared<DashboardViewController>();
            screen->setNibName(kDashSceneNib);
            screen->postInit();
            return screen;
        });
        return true;
    }();
    (void)registered;
    (void)kDashboardSceneRegistered;
}

const ns::Class& DashboardViewController::staticClass() {
    static const ns::Class cls("DashboardViewController", &ZOVViewController::staticClass(), [] {
        // The scene has to be registered before the storyboard is asked for it. Repeated calls
        // cost nothing, since the registration runs once.
        DashboardViewController::registerStoryboardScene();
        return std::static_pointer_cast<ns::Object>(ZOVViewController::newFromStoryboard<DashboardViewController>());
    });
    return cls;
}
const ns::Class& DashboardViewController::objectClass() const { return staticClass(); }

namespace {
[[maybe_unused]] const ns::Class& kDashboardViewControllerRegistered = DashboardViewController::staticClass();
}

// Works only while a shared_ptr owns the screen, so it can't be called from a constructor.
std::shared_ptr<DashboardViewController> DashboardViewController::self() {
    return std::static_pointer_cast<DashboardViewController>(shared_from_this());
}

// ---- Parts ----------------------------------------------------------------------------------------------------

std::shared_ptr<DashboardSalesViewController> DashboardViewController::dashboardSalesVC() {
    // Made on first use and then kept. The screen is set right after creation, before the panel's
    // view loads, because the panel's default segment writes its column to the screen at that
    // moment. The screen owns the panel and the panel holds the screen weakly, so no cycle arises.
    if (!m_salesVC) {
        m_salesVC = ZOVViewController::newFromXib<DashboardSalesViewController>();
        m_salesVC->setDashboardParentViewController(self());
    }
    return m_salesVC;
}

std::shared_ptr<DashboardKPIViewController> DashboardViewController::dashboardKPIVC() {
    if (!m_kpiVC) m_kpiVC = ZOVViewController::newFromXib<DashboardKPIViewController>();
    return m_kpiVC;
}

std::shared_ptr<ZOVRefreshControl> DashboardViewController::refreshControl() {
    // Made on first use, when the scroll view may not have its final size or may be missing; the
    // width is then provisional and viewDidLayoutSubviews corrects it. At y = -60 with a height of
    // 60 the control lies just above the content and comes into sight when the dashboard is pulled
    // down.
    if (!m_refreshControl) {
        auto scroll = refreshScrollView();
        const double width = scroll ? scroll->bounds().width() : 0;
        m_refreshControl = ui::View::create<ZOVRefreshControl>(
            ui::Rect(0, -kDashRefreshControlHeight, width, kDashRefreshControlHeight));
        m_refreshControl->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
        m_refreshControl->setDelegate(std::static_pointer_cast<ZOVRefreshControlDelegate>(self()));
        m_refreshControl->applyTheme(0, nullptr);
    }
    return m_refreshControl;
}

// ---- Loading --------------------------------------------------------------------------------------------------

void DashboardViewController::viewDidLoad() {
    ZOVViewController::viewDidLoad();
    // Shows the offline state until the first refresh has asked for the connection.
    setIsOnlineData(false);
    // The same three names are tested in notificationCenter. A name added in one place has to be
    // added in the other.
    for (const char* name : {kTransactionSalesNotification, kCustomerActivityNotification, kCustomerNewNotification})
        registerNotification(name);
    registerSynchroNotifications(true);
    // These are the two modules that synchroNotificationCenter looks for: new customers and
    // transactions.
    SynchroMethods::enableSyncNotificationModule("customer");
    SynchroMethods::enableSyncNotificationModule("dt");

    // The users choice: the screen proposes the whole store and hears the choices.
    if (auto container = usersContainerView()) {
        // The bounds are just a starting frame; the constraints below pin the view to its
        // container from then on.
        m_usersSelectionView = ui::View::create<UsersSelectionView>(container->bounds());
        m_usersSelectionView->setTranslatesAutoresizingMaskIntoConstraints(false);
        container->addSubview(m_usersSelectionView);
        ui::LayoutConstraint::activateConstraints({
            m_usersSelectionView->topAnchor().constraintEqualToAnchor(container->topAnchor()),
            m_usersSelectionView->bottomAnchor().constraintEqualToAnchor(container->bottomAnchor()),
            m_usersSelectionView->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor()),
            m_usersSelectionView->trailingAnchor().constraintEqualToAnchor(container->trailingAnchor()),
        });
        m_usersSelectionView->setUsersSelectionDelegate(std::static_pointer_cast<UsersFilterDelegate>(self()));
    }

    if (auto button = filterButton()) {
        button->setZovViewController(self());
        button->enableClubsFilterAtSection(kClubsSection);
        button->enablePeriodsFilterAtSection(kPeriodsSection, kPeriodGroup);
        // The period and the club the button already holds are taken over without fetching. They
        // mark a refresh as pending, and viewDidAppear starts it once the screen can be seen.
        // Without a period refreshAllData does nothing.
        if (auto period = std::dynamic_pointer_cast<SelectPeriodObject>(button->getSelectedPeriodFilterObject()))
            applySelectedPeriod(period, false);
        if (auto club = button->getSelectedClubsFilterObject(); club && !club->code().empty())
            applySelectedClub(club->code(), false);
    }

    // The panels are embedded before a dimension is chosen, because that choice writes into the
    // sales panel's field.
    setChildViewController(dashboardSalesVC(), salesContainerView());
    setChildViewController(dashboardKPIVC(), kpiContainerView());

    const auto& dimensions = salesDimensionPickerArray();
    // The first dimension is the default. With none chosen, dimensionSalesDataArray gives null and
    // the sales list stays empty.
    if (!dimensions.empty()) applySelectedSalesDimension(dimensions.front());

    if (auto scroll = refreshScrollView()) {
        scroll->addSubview(refreshControl());
        // Lets the dashboard be pulled even where its content fits the view.
        scroll->setAlwaysBounceVertical(true);
    }
    applyLanguage();
    applySkin();
}

std::shared_ptr<ZOVContainerView> DashboardViewController::usersContainerView() const {
    return m_usersContainerView.lock();
}

void DashboardViewController::viewDidAppear(bool animated) {
    ZOVViewController::viewDidAppear(animated);
    // Passing the flag to its own setter is not idle: the setter starts a refresh that had to wait
    // until the screen was visible. With the flag off nothing happens.
    setShoulRefreshData(m_shoulRefreshData);
}

void DashboardViewController::viewDidLayoutSubviews() {
    ZOVViewController::viewDidLayoutSubviews();
    auto scroll = refreshScrollView();
    auto dashboard = m_dashboardView.lock();
    if (!scroll || !dashboard) return;
    const ui::Size size = scroll->bounds().size;
    // On a phone the dashboard is never lower than both panels need: a view 600 high gives a
    // dashboard of 940 and a content height of 941. On a tablet a view 700 high gives 700 and 701.
    const double height = GlobalMethods::isIphoneDevice()
                              ? std::max(size.height, kDashPhoneSalesHeight + kDashPhoneKpiHeight)
                              : size.height;
    dashboard->setFrame(ui::Rect(0, 0, size.width, height));
    // A point more than the view, so that the dashboard can always be pulled down to refresh.
    scroll->setContentSize(ui::Size{size.width, height + 1});
    // Tests the member instead of calling refreshControl(), which would create the control during
    // a layout pass.
    if (m_refreshControl)
        m_refreshControl->setFrame(ui::Rect(0, -kDashRefreshControlHeight, size.width, kDashRefreshControlHeight));
}

// ---- Pending work ---------------------------------------------------------------------------------------------

bool DashboardViewController::canActNow() const { return isViewControllerVisible() && didAppearedOnce(); }

void DashboardViewController::setShoulRefreshData(bool refresh) {
    // While a refresh runs, the wish can't go into m_shoulRefreshData, because finishRefresh
    // clears that flag at its end and the wish would be lost. It goes into a flag of its own that
    // finishRefresh reads afterwards.
    if (refresh && m_isRefreshingData) {
        // The running refresh may have read the figures before this change: one more follows it.
        m_refreshAskedWhileRefreshing = true;
        return;
    }
    // The flag is stored before the visibility test. A hidden screen keeps it, and viewDidAppear
    // acts on it later.
    m_shoulRefreshData = refresh;
    if (refresh && canActNow()) refreshAllData();
}

// Nothing is rebuilt while a refresh is running or pending, since a refresh ends in reloadView
// anyway and the panels would be filled twice.
void DashboardViewController::setShoulReloadView(bool reload) {
    m_shoulReloadView = reload;
    if (reload && !m_isRefreshingData && !m_shoulRefreshData && canActNow()) reloadView();
}

void DashboardViewController::setSelectedSalesDimensionValueColumn(const std::string& column) {
    // Stored first, so that the rows and the total read the new column. On a phone it ends there
    // and the panel reloads its own rows; on a tablet the whole view is rebuilt, which also sums
    // the footer's total for the new column.
    m_valueColumn = column;
    if (GlobalMethods::isIphoneDevice()) return;
    if (!m_isRefreshingData && !m_shoulRefreshData && canActNow()) reloadView();
}

// ---- Choices --------------------------------------------------------------------------------------------------

void DashboardViewController::applySelectedUserFilter(std::uint64_t filter, bool refresh) {
    // The user filter works on the raw lists already in memory, so it needs a reload and no fetch.
    // The four derived lists depend on it and are dropped together; keeping one would mix the
    // figures of two choices on one screen.
    m_selectedUserFilter = filter;
    m_filteredSales.reset();
    m_filteredCustomers.reset();
    m_filteredActivities.reset();
    m_dimensionSales.reset();
    // Without the refresh argument just the flag is set, bypassing the setter, so that a caller
    // with several changes can make them all and act once.
    if (refresh)
        setShoulReloadView(true);
    else
        m_shoulReloadView = true;
}

// The club is part of the query, so the lists in memory can't answer for another club and a fetch
// is needed. The derived lists stay until the new raw lists replace them.
void DashboardViewController::applySelectedClub(const std::optional<std::string>& club, bool refresh) {
    m_selectedClubCode = club;
    if (refresh)
        setShoulRefreshData(true);
    else
        m_shoulRefreshData = true;
}

// The period is part of the query as well. A null period, or one lacking a date at either end, is
// stored too, but it keeps refreshAllData from fetching.
void DashboardViewController::applySelectedPeriod(const std::shared_ptr<SelectPeriodObject>& period, bool refresh) {
    m_selectedPeriod = period;
    if (refresh)
        setShoulRefreshData(true);
    else
        m_shoulRefreshData = true;
}

void DashboardViewController::applySelectedSalesDimension(const std::shared_ptr<ModelDataPickerObject>& dimension,
                                                          bool refresh) {
    // Only the last list in the chain depends on the dimension. The lists filtered by user stay
    // valid and are used again when the new dimension's list is built.
    m_selectedSalesDimension = dimension;
    m_dimensionSales.reset();
    applySalesDimensionText(dimension);
    if (refresh)
        setShoulReloadView(true);
    else
        m_shoulReloadView = true;
}

// Reads just the first value of each section and skips a section whose list is empty or starts
// with null. Each choice is applied without acting, so a change of user, club and period together
// leads to one refresh and not three steps.
void DashboardViewController::checkAndApplyNewFilterDictionary(const FilterDictionary& changed) {
    for (const auto& [section, values] : changed) {
        if (values.empty() || !values.front()) continue;
        const auto& first = values.front();
        // Section 0 carries the users choice in its codeid; a missing codeid counts as 0.
        if (section == 0) {
            applySelectedUserFilter(static_cast<std::uint64_t>(first->codeid().value_or(0)), false);
        } else if (section == kClubsSection) {
            // An empty code becomes nullopt, so the query is made without a club instead of with
            // one whose code is empty.
            applySelectedClub(first->code().empty() ? std::nullopt : std::optional<std::string>(first->code()), false);
        } else if (section == kPeriodsSection) {
            if (auto period = std::dynamic_pointer_cast<SelectPeriodObject>(first)) applySelectedPeriod(period, false);
        }
    }
}

void DashboardViewController::applySalesDimensionText(const std::shared_ptr<ModelDataPickerObject>& dimension) {
    const std::string text = dimension ? dimension->descr() : std::string();
    // This label serves as a ruler: it takes the field's font and the text, and its fitted width
    // tells how wide the field has to be.
    if (!m_helperLabel) m_helperLabel = ui::View::create<ZOVLabel>();
    auto sales = dashboardSalesVC();
    // The field and its width constraint exist only once the panel's nib has been built, so the
    // view is loaded before they are asked for.
    sales->loadViewIfNeeded();
    auto field = sales->salesDimensionFilterTextField();
    if (field) m_helperLabel->setFont(field->font());
    m_helperLabel->setText(text);
    m_helperLabel->sizeToFit();
    if (field) field->setText(text);
    // A text 120 wide gives a field of 170. A text 30 wide would give 80 and is raised to 100, as
    // is an empty one. The constraint is tested apart from the field, because the panel keeps it
    // even when the dimension row has been removed.
    if (const auto& width = sales->salesDimensionFilterTextFieldWidthConstraint())
        width->setConstant(std::max(kDashFieldMinimum, m_helperLabel->bounds().width() + kDashFieldExtra));
}

// ---- Delegates ------------------------------------------------------------------------------------------------

void DashboardViewController::filterViewControllerDidApplyFilterDictionary(FilterViewController&,
                                                                           const FilterDictionary&,
                                                                           const FilterDictionary& changed) {
    // The second dictionary goes unused; what counts is what changed, and without changes nothing
    // is fetched.
    if (changed.empty()) return;
    checkAndApplyNewFilterDictionary(changed);
    // A refresh takes precedence because it ends in a reload. The flag was set without acting
    // while the changes were applied, and calling the setter now carries it out or leaves it
    // pending if the screen is hidden.
    if (m_shoulRefreshData)
        setShoulRefreshData(true);
    else if (m_shoulReloadView)
        setShoulReloadView(true);
}

void DashboardViewController::usersFilterViewDidSelectedUsersFilter(UsersSelectionView*, std::int64_t filter) {
    // The sign is tested before the cast, since -1 would turn into a huge unsigned number.
    // Choosing the current filter again keeps the cached lists.
    if (filter < 0 || static_cast<std::uint64_t>(filter) == m_selectedUserFilter) return;
    applySelectedUserFilter(static_cast<std::uint64_t>(filter), true);
}

void DashboardViewController::didModelDataPickerDoneButtonTappedWithSelectedItem(ModelDataPickerViewController&,
                                                                                 const ns::Value& item) {
    auto chosen = item.objectAs<ModelDataPickerObject>();
    // An item of another type is ignored, and so is a code that none of the screen's dimensions
    // has; the current choice then stays.
    if (!chosen) return;
    // The list holds copies: the screen's own entry of that code is the choice.
    for (const auto& dimension : salesDimensionPickerArray()) {
        if (dimension->code() != chosen->code()) continue;
        applySelectedSalesDimension(dimension, true);
        return;
    }
}

void DashboardViewController::notificationCenter(const ns::Notification& notification) {
    // A notification matches at most one of the names, so it asks for one refresh at most.
    for (const char* name : {kTransactionSalesNotification, kCustomerActivityNotification, kCustomerNewNotification})
        if (notification.name == name) setShoulRefreshData(true);
}

void DashboardViewController::synchroNotificationCenter(const ns::Notification& notification) {
    // While a refresh is running the check still goes on, because its figures may have been read
    // before this change; the setter then queues another refresh.
    if (m_shoulRefreshData && !m_isRefreshingData) return;  // a refresh is pending anyway
    auto status = notification.userInfo[SYNC_POST_NOTIF_STATUS_KEY].objectAs<SynchroStatus>();
    if (!status) return;
    bool matches = false;
    // For customers only an inserted record counts; an edited or deleted one asks for no refresh.
    // The cast gives null for records of other kinds, which are passed over.
    if (SynchroMethods::shouldRefreshSyncNotificationModule("customer", notification)) {
        for (const auto& record : status->transferDataArray()) {
            auto log = std::dynamic_pointer_cast<CustomerLog>(record);
            if (log && log->log_action().isString() && log->log_action().string() == SyncLogInsert) matches = true;
        }
    }
    // Looked at only if no new customer was found, since one match is enough. Here the document
    // rules decide which transactions count as customer sales.
    if (!matches && SynchroMethods::shouldRefreshSyncNotificationModule("dt", notification)) {
        for (const auto& record : status->transferDataArray()) {
            auto log = std::dynamic_pointer_cast<DtLog>(record);
            if (log && Document::isCustomerSalesGroupTransaction(log.get())) matches = true;
        }
    }
    // One refresh is asked for, however many records matched.
    if (matches) setShoulRefreshData(true);
}

// ---- Refresh --------------------------------------------------------------------------------------------------

DashboardObject::Figures DashboardViewController::refreshDataArrayForType(std::int64_t type, ns::Error* error) {
    // The error is cleared first, so a caller can tell an empty list for want of a complete
    // period, which is no error, from a failed fetch. The fetch runs on the calling thread and
    // blocks it until the figures are there.
    ns::setError(error, ns::Error());
    if (!m_selectedPeriod || !m_selectedPeriod->fromDate() || !m_selectedPeriod->toDate()) return {};
    return DashboardObject::getDashboardDataOnline(m_isOnlineData, type, m_selectedClubCode,
                                                   m_selectedPeriod->fromDate(), m_selectedPeriod->toDate(), error);
}

// Starts a refresh and returns while it is still running. It does nothing if one is running
// already or the period lacks a date; in the second case the pending flag stays set, and choosing
// a complete period with a refresh starts the work.
void DashboardViewController::refreshAllData() {
    if (m_isRefreshingData) return;
    if (!m_selectedPeriod || !m_selectedPeriod->fromDate() || !m_selectedPeriod->toDate()) return;
    ++m_refreshCount;
    Globals::sharedSingletonInstance()->recordEventWithName(kAnalyticsEvent);
    // The connection is asked for at each refresh, so one refresh may read online and the next one
    // offline. All three fetches of a refresh use the same answer.
    setIsOnlineData(CheckConnection::sharedCheckConnection()->isConnectionEnabledForReportUrl());
    ZOVProgressHUD::showWithStatus(kDashProgressKey, view(), m_isOnlineData);
    // From here until the closing block of finishRefresh the screen takes no touches, and other
    // refresh requests are queued. Each way out of the refresh has to pass through that block, or
    // the screen would stay locked.
    m_isRefreshingData = true;
    m_refreshAskedWhileRefreshing = false;
    view()->setUserInteractionEnabled(false);
    // The setters also drop the derived lists. The sales panel keeps its own copy of the rows, so
    // it can go on showing them until it is handed new figures.
    setSalesDataArray(nullptr);
    setCustomerDataArray(nullptr);
    setActivityDataArray(nullptr);
    if (m_isOnlineData) {
        // The time is kept as a member so that applyLanguage can write the title again in another
        // language. An offline refresh leaves the previous time standing.
        m_lastUpdateDateString = GlobalFormatters::dbDateTimeFormatter()->stringFromDate(ns::Clock::current().now());
        refreshControl()->setTextTitle(
            NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("lastUpdateTitle") + " : " +
            m_lastUpdateDateString);
    }
    // The query's values are copied here, on the main thread, because the background block must
    // not read members that a new choice could change under it.
    const bool online = m_isOnlineData;
    const std::optional<std::string> club = m_selectedClubCode;
    const std::optional<ns::Date> from = m_selectedPeriod->fromDate();
    const std::optional<ns::Date> to = m_selectedPeriod->toDate();
    // A weak pointer lets the screen be freed while the fetch is still running; the result is then
    // dropped.
    std::weak_ptr<DashboardViewController> weak = self();
    // The three fetches run one after the other, and the first error skips the rest, so the error
    // passed on is that of the fetch that failed.
    ns::dispatchAsync(ns::globalQueue(), [weak, online, club, from, to] {
        ns::Error error;
        DashboardObject::Figures sales =
            DashboardObject::getDashboardDataOnline(online, DashboardObject::kTypeSales, club, from, to, &error);
        DashboardObject::Figures customers;
        DashboardObject::Figures activities;
        if (!error.isSet())
            customers = DashboardObject::getDashboardDataOnline(online, DashboardObject::kTypeCustomers, club, from, to,
                                                                &error);
        if (!error.isSet())
            activities =
                DashboardObject::getDashboardDataOnline(online, DashboardObject::kTypeKPI, club, from, to, &error);
        // Views and lists are touched on the main queue alone. The block is mutable so that the
        // figures can be moved on instead of copied, and dashList turns empty lists into null on
        // the way.
        ns::dispatchAsync(ns::mainQueue(), [weak, error, sales = std::move(sales), customers = std::move(customers),
                                            activities = std::move(activities)]() mutable {
            if (auto screen = weak.lock())
                screen->finishRefresh(error, dashList(std::move(sales)), dashList(std::move(customers)),
                                      dashList(std::move(activities)));
        });
    });
}

void DashboardViewController::finishRefresh(const ns::Error& error, FiguresPtr sales, FiguresPtr customers,
                                            FiguresPtr activities) {
    // One failed fetch discards all three lists, even those that arrived, so that the panels never
    // mix figures of a complete and a broken refresh.
    const bool failed = error.isSet();
    setSalesDataArray(failed ? nullptr : std::move(sales));
    setCustomerDataArray(failed ? nullptr : std::move(customers));
    setActivityDataArray(failed ? nullptr : std::move(activities));
    // Called directly, because setShoulReloadView would hold back while m_isRefreshingData is
    // still set.
    reloadView();
    std::weak_ptr<DashboardViewController> weak = self();
    // The closing work waits for a later turn of the main queue, so the screen stays locked until
    // the reload above has returned.
    ns::dispatchAsync(ns::mainQueue(), [weak, error] {
        auto screen = weak.lock();
        if (!screen) return;
        // Has to be cleared before the queued refresh is asked for below; otherwise
        // setShoulRefreshData would take the refresh as still running and just queue the wish
        // again.
        screen->m_isRefreshingData = false;
        screen->view()->setUserInteractionEnabled(true);
        screen->m_shoulRefreshData = false;
        ZOVProgressHUD::dismissForView(screen->view());
        // A cancelled request ends without an alert; other errors are shown.
        if (error.isSet() && error.code != kCancelledRequestCode)
            ZOVAlertControllerMethods::showAlertWithTitle(kDashErrorTitleKey, error.localizedDescription(), screen);
        // However many requests came in during the refresh, one more follows. If the screen has
        // been hidden meanwhile, the setter leaves it pending for viewDidAppear.
        if (screen->m_refreshAskedWhileRefreshing) {
            screen->m_refreshAskedWhileRefreshing = false;
            screen->setShoulRefreshData(true);
        }
    });
}

void DashboardViewController::refreshDashboardAnimated(bool animated) {
    // Returns at once while the fetch goes on in the background. The pull control is therefore
    // ended by time, after two seconds or immediately, and not by the arrival of the figures; the
    // progress display covers the fetch itself.
    refreshAllData();
    std::weak_ptr<ZOVRefreshControl> control = refreshControl();
    if (!animated) {
        refreshControl()->endRefreshing();
        return;
    }
    ns::dispatchAfter(kDashEndRefreshDelay, ns::mainQueue(), [control] {
        if (auto c = control.lock()) c->endRefreshing();
    });
}

void DashboardViewController::reloadView() {
    auto sales = dashboardSalesVC();
    auto kpi = dashboardKPIVC();
    // Handing over the figures sorts the rows and sums the two tiles, so it has to come before the
    // tiles are reloaded below. The panel holds the list weakly; the screen's cache keeps it
    // alive.
    sales->setSalesArray(dimensionSalesDataArray());
    kpi->setActivityArray(filteredActivityDataArray());
    kpi->setCustomerArray(filteredCustomerDataArray());
    if (auto tiles = sales->salesValuesCollectionView()) tiles->reloadData();
    kpi->reloadGrids();
    if (auto total = salesDimensionTotalDataLabel()) {
        std::string text;
        const FiguresPtr& figures = dimensionSalesDataArray();
        // A blank column, or one that is no number property, leaves the text empty instead of
        // showing a sum of zero. The same goes for a missing or empty list.
        if (figures && !figures->empty() && !ns::isBlank(m_valueColumn) &&
            DashboardObject::hasNumberProperty(m_valueColumn)) {
            double sum = 0;
            // A figure without a number in that column adds 0: quantities 2, none and 3 give 5.
            // The sum is written by the same function that the rows' class provides, in the format
            // of that column.
            for (const auto& f : *figures) sum += f->numberForKey(m_valueColumn).value_or(0);
            text = SalesDimensionTableViewCell::getValueStringFromNumber(sum, m_valueColumn);
        }
        total->setText(text);
    }
    if (auto table = sales->salesDimensionsTableView()) table->reloadData();
    // Whatever asked for a reload is now done, including changes that only set the flag.
    m_shoulReloadView = false;
}

// ---- Lists ----------------------------------------------------------------------------------------------------

void DashboardViewController::setSalesDataArray(FiguresPtr figures) {
    // New raw sales make both lists derived from them stale: the one by user and the one by
    // dimension. The customer and activity setters drop one list each, as no dimension applies to
    // them.
    m_sales = std::move(figures);
    m_filteredSales.reset();
    m_dimensionSales.reset();
}
void DashboardViewController::setCustomerDataArray(FiguresPtr figures) {
    m_customers = std::move(figures);
    m_filteredCustomers.reset();
}
void DashboardViewController::setActivityDataArray(FiguresPtr figures) {
    m_activities = std::move(figures);
    m_filteredActivities.reset();
}

DashboardViewController::FiguresPtr DashboardViewController::getFilteredDataArray(const FiguresPtr& figures) const {
    // Null and empty input give null, and so does a filter that keeps nothing, because dashList
    // maps an empty result to null.
    if (!figures || figures->empty()) return nullptr;
    DashboardObject::Figures kept;
    const std::optional<std::string> user = Globals::sharedSingletonInstance()->iuserCode();
    // The list is narrowed only if "just me" is chosen and the current user's code is known;
    // otherwise all figures are kept. The users are compared on the ungrouped figures, and
    // grouping follows on what is left.
    if (m_selectedUserFilter == static_cast<std::uint64_t>(kFilterJustMe) && user) {
        for (const auto& f : *figures)
            if (f && f->iuser() == user) kept.push_back(f);
    } else {
        kept = *figures;
    }
    return dashList(DashboardObject::getGroupedDashboardDataFromArray(kept));
}

const DashboardViewController::FiguresPtr& DashboardViewController::filteredSalesDataArray() {
    // The cache has two levels: an unset optional means not computed yet, while a null inside it
    // means computed and nothing found. Testing just the pointer would filter an empty result
    // again at each call. The reference returned points into the cache and is good until the next
    // reset.
    if (!m_filteredSales) m_filteredSales = getFilteredDataArray(m_sales);
    return *m_filteredSales;
}
const DashboardViewController::FiguresPtr& DashboardViewController::filteredCustomerDataArray() {
    if (!m_filteredCustomers) m_filteredCustomers = getFilteredDataArray(m_customers);
    return *m_filteredCustomers;
}
const DashboardViewController::FiguresPtr& DashboardViewController::filteredActivityDataArray() {
    if (!m_filteredActivities) m_filteredActivities = getFilteredDataArray(m_activities);
    return *m_filteredActivities;
}

const DashboardViewController::FiguresPtr& DashboardViewController::dimensionSalesDataArray() {
    // Last step of the chain: from the figures filtered by user it keeps those whose dim1 equals
    // the chosen dimension's code. Of three figures with dim1 A, B and A, choosing A keeps two.
    // Without a dimension or without figures a null is cached, so this isn't repeated until
    // something resets it.
    if (!m_dimensionSales) {
        FiguresPtr result;
        const FiguresPtr& filtered = filteredSalesDataArray();
        if (m_selectedSalesDimension && filtered && !filtered->empty()) {
            DashboardObject::Figures kept;
            for (const auto& f : *filtered)
                if (f->dim1() == m_selectedSalesDimension->code()) kept.push_back(f);
            result = dashList(std::move(kept));
        }
        m_dimensionSales = result;
    }
    return *m_dimensionSales;
}

const std::vector<std::shared_ptr<ModelDataPickerObject>>& DashboardViewController::salesDimensionPickerArray() {
    // Built once and kept until the language changes, since the captions are translated. The order
    // of kDimensions is the order of the list, and its first entry is the default choice.
    if (!m_dimensions) {
        m_dimensions.emplace();
        for (const char* code : DashboardObject::kDimensions) {
            auto entry = ModelDataPickerObject::create();
            entry->setCode(code);
            // A dimension without a cached caption shows its code, so no entry of the list is left
            // blank.
            const std::string caption = TableLabelCol::getCachedDescrForTable("item", code).value_or(code);
            entry->setDescr(caption);
            entry->setTranslationKey(caption);
            m_dimensions->push_back(entry);
        }
    }
    return *m_dimensions;
}

std::shared_ptr<ModelDataPickerTableViewController> DashboardViewController::salesDimensionPickerViewController() {
    // The list controller is made once and used for each opening; presentDimensionListFrom sets
    // its entries and selection anew each time.
    if (!m_dimensionPicker) {
        m_dimensionPicker = ZOVViewController::newFromXib<ModelDataPickerTableViewController>();
        m_dimensionPicker->setModelDataPickerDelegate(
            std::static_pointer_cast<ModelDataPickerViewControllerDelegate>(self()));
        m_dimensionPicker->setModelDataPicker(ModelDataPicker::create());
        m_dimensionPicker->setIsRequiredField(true);
        m_dimensionPicker->setSearchViewType(0);
    }
    return m_dimensionPicker;
}

void DashboardViewController::presentDimensionListFrom(const std::shared_ptr<ui::View>& anchor) {
    const auto& dimensions = salesDimensionPickerArray();
    // There is nothing to choose from without dimensions, and a popover needs a view to point at.
    if (dimensions.empty() || !anchor) return;
    auto list = salesDimensionPickerViewController();
    ns::Array entries;
    auto selection = std::make_shared<ns::Array>();
    for (const auto& dimension : dimensions) {
        entries.push_back(ns::Value(std::static_pointer_cast<ns::Object>(dimension)));
        // The selection is matched by code rather than by pointer, because the chosen object may
        // stem from an earlier build of the list.
        if (m_selectedSalesDimension && dimension->code() == m_selectedSalesDimension->code())
            selection->push_back(entries.back());
    }
    list->modelDataPicker()->setResultsArray(entries);
    list->setSelectedItemsArray(selection);
    list->setOpenedAsPopover(true);
    list->setHideNavBar(true);
    // The height fits the rows without scrolling: three rows of 44 give 132, while a single one is
    // raised to the minimum of 50.
    const ui::Size size{kDashDimensionListWidth, std::max(kDashDimensionListMinHeight,
                                                          list->cellHeight() * static_cast<double>(dimensions.size()))};
    list->setPreferredContentSize(size);
    auto field = std::dynamic_pointer_cast<ZOVTextField>(anchor);
    // If the anchor is a text field with an image at its right, the popover points at that image;
    // otherwise it points at the anchor as a whole.
    auto image = field ? field->getRightImageView() : nullptr;
    ZOVScrollViewController::presentAsPopover(list, self(), image ? std::static_pointer_cast<ui::View>(image) : anchor,
                                              ui::PopoverArrowDirectionAny, false, size);
}

// ---- Look -----------------------------------------------------------------------------------------------------

void DashboardViewController::setIsOnlineData(bool online) {
    // The flag is stored even while the outlets are missing. The label and the status dot are then
    // set together, so that the two can't show different states.
    m_isOnlineData = online;
    if (auto label = onlineLabel()) {
        label->applyTranslationKey(online ? "labelOnline" : "labelOffline");
        if (online)
            UIViewTheme::applyThemeTextColor(label, 6);
        else
            UIViewTheme::applyThemeTextColorName(label, kDashHeaderColor);
    }
    if (auto status = onlineStatusImageView())
        UIViewTheme::applyThemeBackgroundColorName(
            status, online ? "serviceConnectionStatusConnectedColor" : "serviceConnectionStatusDisconnectedColor");
}

void DashboardViewController::applySkin() {
    ZOVViewController::applySkin();
    if (auto dashboard = m_dashboardView.lock()) {
        UIViewTheme::applyLayerThemeWithColorThemeName(dashboard, 10, "dashboardBordersColor");
        UIViewTheme::applyLayerTheme(dashboard, 31);
        UIViewTheme::applyThemeBackgroundColorName(dashboard, "userDashboardBackgroundColor");
    }
    // The filter button's light title and image stand on the band's colour.
    if (auto area = m_filterArea.lock()) {
        UIViewTheme::applyThemeBackgroundColorName(area, "agendaHeaderBackgroundColor");
        // Rounds the coloured area behind the button, not the button itself.
        area->layer()->setCornerRadius(kDashFilterCornerRadius);
    }
    if (auto total = salesDimensionTotalLabel()) UIViewTheme::applyThemeFontStyle(total, 4, 3);
    for (const auto& label : {onlineLabel(), salesDimensionTotalDataLabel()})
        if (label) UIViewTheme::applyThemeFontStyle(label, 4, 4);
    for (const auto& label : {salesDimensionTotalLabel(), salesDimensionTotalDataLabel()})
        if (label) UIViewTheme::applyThemeTextColorName(label, "userReportsMultipleChartColorTextB");
    // The online label and the dot have colours that depend on the state. Setting the unchanged
    // state again recolours them for the new skin.
    setIsOnlineData(m_isOnlineData);
}

void DashboardViewController::applyLanguage() {
    ZOVViewController::applyLanguage();
    if (auto total = salesDimensionTotalLabel()) total->applyTranslationKey("labelSum");
    // Uses the members directly, so that a change of language doesn't create the control. The
    // title stays as it is until an online refresh has stored a time.
    if (m_refreshControl && !m_lastUpdateDateString.empty())
        m_refreshControl->setTextTitle(
            NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("lastUpdateTitle") + " : " +
            m_lastUpdateDateString);
}

void DashboardViewController::didLanguageUpdated() {
    ZOVViewController::didLanguageUpdated();
    // The sum was written in the old language's format. It is emptied here and written again by
    // the next reloadView.
    if (auto total = salesDimensionTotalDataLabel()) total->setText("");
    // The rows and tiles write their numbers in the new language's format.
    if (auto table = dashboardSalesVC()->salesDimensionsTableView()) table->reloadData();
    if (auto tiles = dashboardSalesVC()->salesValuesCollectionView()) tiles->reloadData();
    // The captions are in the old language. Dropping the list makes the loop below build it again
    // from the new ones.
    m_dimensions.reset();
    if (!m_selectedSalesDimension) return;
    std::shared_ptr<ModelDataPickerObject> match;
    int matches = 0;
    // The choice still points to an entry of the dropped list, so its successor is looked up by
    // code. The matches are counted because only a single one is taken over.
    for (const auto& dimension : salesDimensionPickerArray())
        if (dimension->code() == m_selectedSalesDimension->code()) match = dimension, ++matches;
    if (matches == 1) {
        m_selectedSalesDimension = match;
        applySalesDimensionText(match);
    } else {
        // With no match, or more than one, the choice is given up. The list built for it has to go
        // too, otherwise the panel would go on getting figures for a dimension that is no longer
        // chosen.
        m_selectedSalesDimension.reset();
        m_dimensionSales.reset();
    }
}
