// AgendaMainViewController: the agenda's main screen. From the top: a strip with one tab per agenda page (or the
// page's caption when there is only one), the users choice (UsersSelectionView) beside the filter button for clubs
// and status (UsersAndClubsFilterButton), one calendar panel at a time (a week or a month, each with its title and
// a button that switches to the other) and the current page, a controller of the page menu "agendaMainPageMenu"
// found by its class name. The screen owns one agenda engine (UserAgendaMethods), the data source of both
// calendars, and keeps the engine, the calendars, the filters and the page consistent when the user changes the
// page, the date or a filter, and when data changes.
//
//     auto agenda = ZOVViewController::newFromXib<AgendaMainViewController>();    // the nib "AgendaMainViewController"
//     auto same = ns::Class::named("AgendaMainViewController")->create();         // as the menu makes it
//     navigation->pushViewController(agenda, true);
//
// Pages talk to the screen only through AgendaMainMethodsDelegate (asked when data changes and when a date is long
// pressed), AgendaOtherMethodsDelegate (the screen answers an item chosen and a day reached on the page) and
// CalendarCollectionViewDelegate (a page is a delegate of the week calendar, which tells it the selected day). A
// page whose class answers the key "agendaDetailDelegate" is given the screen under it. An entry whose class is
// missing opens an empty page, with adding from the calendar disabled.
//
// Subclasses (the shift schedule) may set their own engine before the view loads, and override the hooks that
// viewDidLoad calls in this order: loadMenuView, loadUsersSelectionView, the calendars' loading
// (getWeekCalendarXibName, getMonthCalendarXibName), loadFilterView.
//
// Ownership: the engine, the strip, the title, the users view, the page controllers and the customer screen are
// held strongly; the nib's views weakly. Threads: main thread only; a customer opened from a row is downloaded on
// the core globals' download queue, and its screen opens from the main queue.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Filter/FilterViewControllerDelegate.h"
#include "Menu/MenuContainerViewControllerDelegate.h"
#include "ViewClasses/SegmentedButtonsView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "agenda/activity/AgendaDetailTableViewCell.h"
#include "agenda/engine/UserAgendaMethodsDelegate.h"
#include "campaigns/CampaignTranTableViewCellDelegate.h"
#include "ns/Date.h"
#include "shell/AgendaOtherMethodsDelegate.h"
#include "shell/CalendarCollectionViewDelegate.h"
#include "shell/UserPageAgendaInterface.h"
#include "shell/UsersFilterDelegate.h"

class CalendarCollectionView;
class CustomerContainerViewController;
class ModelDataPickerObject;
class SegmentedButtonsScrollView;
class UserAgendaMethods;
class UsersAndClubsFilterButton;
class UsersSelectionView;
class ZOVButton;
class ZOVContainerControllerView;
class ZOVContainerView;
class ZOVImageView;
class ZOVLabel;
class ZOVView;
namespace ui {
class LayoutConstraint;
}

class AgendaMainViewController : public ZOVViewController,
                                 public MenuContainerViewControllerDelegate,
                                 public SegmentedButtonsViewDelegate,
                                 public UserAgendaMethodsDelegate,
                                 public CalendarCollectionViewDelegate,
                                 public FilterViewControllerDelegate,
                                 public AgendaOtherMethodsDelegate,
                                 public AgendaDetailTableViewCellMethodsDelegate,
                                 public CampaignTranTableViewCellDelegate,
                                 public UsersFilterDelegate,
                                 public UserPageAgendaScreen {
public:
    static std::string xibName() { return "AgendaMainViewController"; }
    // Registers the nib (done once when the library loads).
    static void registerNib();

    // Status filter values of the filter's section 2.
    static constexpr std::int64_t kStatusAll = -1;
    static constexpr std::int64_t kStatusPending = 0;
    static constexpr std::int64_t kStatusCompleted = 1;
    static constexpr std::uint64_t kClubsSection = 1;
    static constexpr std::uint64_t kStatusSection = 2;
    // The page a calendar long press may add to.
    static constexpr const char* kAgendaDetailDelegateKey = "agendaDetailDelegate";
    static constexpr const char* kProgressKey = "progressLoading";
    static constexpr const char* kCustomerDownloadName = "Donwload_Customer_Agenda";
    static constexpr double kPanelAnimationDuration = 0.3;
    // The nib's sizes (points).
    static constexpr double kTopViewHeight = 50;
    static constexpr double kToolbarHeight = 50;
    static constexpr double kPanelHeaderHeight = 40;
    // The calendar area: a panel's title band and its calendar.
    static constexpr double kTabletWeekHeight = kPanelHeaderHeight + 110;
    static constexpr double kPhoneWeekHeight = kPanelHeaderHeight + 76;
    static constexpr double kTabletMonthHeight = kPanelHeaderHeight + 300;
    static constexpr double kPhoneMonthHeight = kPanelHeaderHeight + 270;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

    // ---- State ----
    bool shouldUpdateCurrentView() const { return m_shouldUpdateCurrentView; }
    // Stores the flag; YES refreshes now (once the screen has appeared, else when it appears).
    void setShouldUpdateCurrentView(bool update);
    bool isAddActionEnabled() const { return m_isAddActionEnabled; }
    // The engine, made on first use (users filter 2, the screen its delegate) unless a subclass set one; an engine
    // set here gets the screen as a delegate too.
    std::shared_ptr<UserAgendaMethods> userAgendaMethods();
    void setUserAgendaMethods(std::shared_ptr<UserAgendaMethods> engine);
    // The users view, made on first use with the engine as its delegate unless a host set one; a view the host
    // set stays where the host shows it.
    std::shared_ptr<UsersSelectionView> usersSelectionView();
    void setUsersSelectionView(std::shared_ptr<UsersSelectionView> view);
    void userPageSetUsersSelectionView(const std::shared_ptr<ui::View>& view) override;
    // The strip, made when the engine has two or more pages (else null).
    std::shared_ptr<SegmentedButtonsScrollView> menuView();
    // The title shown instead of the strip for a single page.
    std::shared_ptr<ZOVLabel> topMenuTitle();
    const std::string& weekViewHeaderMonth() const { return m_weekViewHeaderMonth; }
    std::shared_ptr<ZOVView> activeView() const { return m_activeView.lock(); }
    const std::vector<ui::ViewControllerPtr>& mainViewControllersMutableArray() const { return m_mainViewControllers; }
    // The current page (null: none).
    ui::ViewControllerPtr currentPage() const {
        return m_agendaMainDelegates.empty() ? nullptr : m_agendaMainDelegates.front();
    }
    std::shared_ptr<CustomerContainerViewController> customerContainerVC() const { return m_customerContainerVC; }

    // ---- Outlets ----
    std::shared_ptr<ZOVContainerView> filterContainerView() const { return m_filterContainerView.lock(); }
    std::shared_ptr<UsersAndClubsFilterButton> filterButton() const { return m_filterButton.lock(); }
    std::shared_ptr<ZOVContainerView> menuContainerView() const { return m_menuContainerView.lock(); }
    std::shared_ptr<ZOVView> weekView() const { return m_weekView.lock(); }
    std::shared_ptr<ZOVView> monthView() const { return m_monthView.lock(); }
    std::shared_ptr<ZOVView> getMonthView() const { return monthView(); }
    std::shared_ptr<CalendarCollectionView> weekCalendarCollectionView() const { return m_weekCalendar.lock(); }
    std::shared_ptr<CalendarCollectionView> monthCalendarCollectionView() const { return m_monthCalendar.lock(); }
    std::shared_ptr<ZOVLabel> weekViewHeaderLabel() const { return m_weekViewHeaderLabel.lock(); }
    std::shared_ptr<ZOVLabel> monthViewHeaderLabel() const { return m_monthViewHeaderLabel.lock(); }
    std::shared_ptr<ZOVView> monthViewHeaderLabelView() const { return m_monthViewHeaderLabelView.lock(); }
    std::shared_ptr<ZOVButton> weekButton() const { return m_weekButton.lock(); }
    std::shared_ptr<ZOVButton> monthButton() const { return m_monthButton.lock(); }
    std::shared_ptr<ZOVImageView> topShadowImageView() const { return m_topShadowImageView.lock(); }
    std::shared_ptr<ZOVContainerView> usersSelectionContainerView() const {
        return m_usersSelectionContainerView.lock();
    }
    std::shared_ptr<ZOVView> mainView() const { return m_mainView.lock(); }
    std::shared_ptr<ZOVContainerControllerView> mainContainerView() const { return m_mainContainerView.lock(); }
    const std::shared_ptr<ui::LayoutConstraint>& topViewHeightConstraint() const { return m_topViewHeightConstraint; }

    // ---- Hooks (viewDidLoad calls the first four in this order) ----
    virtual void loadMenuView();
    virtual void loadUsersSelectionView();
    virtual void loadCalendarViews();
    virtual void loadFilterView();
    virtual std::optional<std::string> getWeekCalendarXibName() { return "CalendarWeekAgendaCollectionViewCell"; }
    virtual std::optional<std::string> getMonthCalendarXibName() { return std::nullopt; }
    virtual void prepareToShowCalendarView(const std::shared_ptr<ZOVView>& panel) { (void)panel; }
    virtual void animateToShowCalendarView(const std::shared_ptr<ZOVView>& panel) { setActiveView(panel); }
    virtual void didShowCalendarView(const std::shared_ptr<ZOVView>& panel) { (void)panel; }
    virtual bool shouldEnableClubFilter() { return true; }
    // The three status values, "labelAll" first.
    virtual FilterArray getStatusFilterArray();
    // Only while there is no strip: the top area gets height 0 and its shadow alpha 0.
    void hideMenuContainerView();

    // ---- Panels ----
    void showCalendarView(const std::shared_ptr<ZOVView>& panel);
    void showCalendarView(const std::shared_ptr<ZOVView>& panel, bool animated);
    void showCalendarView(const std::shared_ptr<ZOVView>& panel, bool withProgressHud, bool animated);
    // The week panel's button shows the month; the month panel's button the week (nothing without a sender).
    void didWeekButtonTapped(const std::shared_ptr<ns::Object>& sender);
    void didMonthButtonTapped(const std::shared_ptr<ns::Object>& sender);
    // The panel shown: the month panel alpha 1 and the week 0, or the reverse; any other value hides both.
    void setActiveView(const std::shared_ptr<ZOVView>& panel);
    std::vector<std::shared_ptr<CalendarCollectionView>> getAllCalendarCollectionViewsArray() const;
    std::shared_ptr<CalendarCollectionView> getCalendarCollectionViewForView(const std::shared_ptr<ZOVView>& panel) const;
    std::shared_ptr<CalendarCollectionView> getActiveCalendarCollectionView() const;
    void applyCalendarTitleTo(const std::shared_ptr<CalendarCollectionView>& calendar,
                              const std::vector<ns::Date>& dates);
    // Titles the calendar after the page it shows, as a change of its page does.
    void refreshCalendarTitle(const std::shared_ptr<CalendarCollectionView>& calendar);

    // ---- Refreshing ----
    void refreshCurrentView();
    void refreshCurrentView(bool refresh);

    // ---- Pages ----
    // Opens the page of the engine's entry at the index (nothing for kNotFound or past the end).
    void prepareToShowMainViewControllerForIndex(std::uint64_t index);
    void prepareToShowMainViewController(const ui::ViewControllerPtr& controller, std::int64_t mainFilter);
    void addCalendarDelegateMainViewController(const ui::ViewControllerPtr& controller);

    // ---- Life cycle and skin ----
    void viewWillAppearForFirstTime() override;
    void viewDidAppearForFirstTime() override;
    void viewDidAppear(bool animated) override;
    // A calendar whose width changed shows the whole page of its selected day (today before any choice).
    void viewDidLayoutSubviews() override;
    void applySkin() override;
    void applyLanguage() override;

    // ---- Engine ----
    void userAgendaMethodsDidMainFilterChangedTo(UserAgendaMethods&, std::int64_t) override { refreshCurrentView(); }
    void userAgendaMethodsDidUserFilterChangedTo(UserAgendaMethods&, std::int64_t) override { refreshCurrentView(); }
    void userAgendaMethodsDidStatusFilterChangedTo(UserAgendaMethods&, std::int64_t) override {
        refreshCurrentView();
    }
    void userAgendaMethodsDidClubFilterChangedTo(UserAgendaMethods&,
                                                 const std::optional<std::vector<std::string>>&) override {
        refreshCurrentView();
    }
    void userAgendaMethodsDidFiltersChangedWith(UserAgendaMethods&, const ns::Value&) override { refreshCurrentView(); }
    void userAgendaMethodsShouldUpdateViewForObject(UserAgendaMethods& engine, const ns::Value& object) override;

    // ---- Calendars ----
    void calendarCollectionViewDidHeaderViewChangedWithDatesArray(CalendarCollectionView* calendar,
                                                                  const std::vector<ns::Date>& dates) override;
    void calendarCollectionViewDidSelectDate(CalendarCollectionView* calendar, ns::Date date,
                                             const CalendarItems& details, bool fromUser,
                                             const ns::IndexPath& indexPath) override;
    bool calendarCollectionViewShouldLongPressureTapped(CalendarCollectionView* calendar, ns::Date date,
                                                        const CalendarItems& details,
                                                        const ns::IndexPath& indexPath) override;
    void calendarCollectionViewDidLongPressureTapped(CalendarCollectionView* calendar, ns::Date date,
                                                     const CalendarItems& details,
                                                     const ns::IndexPath& indexPath) override;

    // ---- Strip, filters, pages, rows ----
    void segmentedButtonsViewDidButtonTapped(SegmentedButtonsView& view, const std::shared_ptr<ZOVButton>& button,
                                             std::uint64_t newSegment, std::uint64_t previousSegment) override;
    void filterViewControllerDidApplyFilterDictionary(FilterViewController& filter, const FilterDictionary& current,
                                                      const FilterDictionary& changed) override;
    void agendaObjectDidSelectItem(ns::Object* sender, const std::shared_ptr<CalendarTableViewItem>& item) override;
    void agendaObjectDidSelectDate(ns::Object* sender, ns::Date date) override;
    // From the agenda's rows and the campaign-call rows: downloads the customer, hands it to a campaign-call row
    // (CampaignTranCustomerRow), and opens the customer screen.
    void zovTableViewCellOpenCustomerDetailViewControllerForCustomerCode(ZOVTableViewCell& row,
                                                                         const std::string& code) override;
    // Of the campaign-call rows' operations, the screen answers only the opening of a customer.
    bool answersCampaignTranTableViewCell(CampaignTranOperation operation) const override {
        return operation == CampaignTranOperation::OpenCustomer;
    }
    // The engine's users filter; a choice from a users view the screen was handed sets it.
    std::int64_t usersFilterViewApplyDefaultUsersFilter(UsersSelectionView* view) override;
    void usersFilterViewDidSelectedUsersFilter(UsersSelectionView* view, std::int64_t filter) override;
    // Only a pan on a navigation bar may open the side menu.
    bool menuContainerViewControllerShouldhandlePanGestureRecognizer(MenuContainerViewController& container,
                                                                     ui::GestureRecognizer& gesture) override;

protected:
    void viewDidLoad() override;

private:
    friend struct AgendaMainViewControllerNib;
    std::shared_ptr<AgendaMainViewController> screenSelf();
    // Runs the block at once, or after the progress indicator was drawn (a hop through a background queue).
    void runAfterProgress(bool withProgress, std::function<void()> work);
    void showPanelNow(const std::shared_ptr<ZOVView>& panel, bool withProgress, bool animated);
    void applyPanelHeight(const std::shared_ptr<ZOVView>& panel);
    std::vector<std::shared_ptr<ns::Object>> pageDelegates() const;
    void openCustomer(const std::shared_ptr<class Customer>& customer);

    bool m_shouldUpdateCurrentView{false};
    bool m_isAddActionEnabled{false};
    std::shared_ptr<UserAgendaMethods> m_userAgendaMethods;
    std::shared_ptr<UsersSelectionView> m_usersSelectionView;
    bool m_usersSelectionViewFromHost{false};
    std::shared_ptr<SegmentedButtonsScrollView> m_menuView;
    bool m_menuViewMade{false};
    std::shared_ptr<ZOVLabel> m_topMenuTitle;
    std::string m_weekViewHeaderMonth;
    std::weak_ptr<ZOVView> m_monthViewHeaderLabelView;
    std::weak_ptr<ZOVView> m_activeView;
    std::vector<ui::ViewControllerPtr> m_mainViewControllers;
    std::vector<ui::ViewControllerPtr> m_agendaMainDelegates;
    std::shared_ptr<CustomerContainerViewController> m_customerContainerVC;
    std::shared_ptr<ui::LayoutConstraint> m_mainViewTrailingConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_topViewHeightConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_calendarAreaHeightConstraint;
    // Each calendar's width at the last layout (week, month).
    double m_weekCalendarWidth{0};
    double m_monthCalendarWidth{0};

    std::weak_ptr<ZOVContainerView> m_filterContainerView;
    std::weak_ptr<UsersAndClubsFilterButton> m_filterButton;
    std::weak_ptr<ZOVContainerView> m_menuContainerView;
    std::weak_ptr<ZOVView> m_weekView;
    std::weak_ptr<ZOVView> m_monthView;
    std::weak_ptr<CalendarCollectionView> m_weekCalendar;
    std::weak_ptr<CalendarCollectionView> m_monthCalendar;
    std::weak_ptr<ZOVLabel> m_weekViewHeaderLabel;
    std::weak_ptr<ZOVLabel> m_monthViewHeaderLabel;
    std::weak_ptr<ZOVButton> m_weekButton;
    std::weak_ptr<ZOVButton> m_monthButton;
    std::weak_ptr<ZOVImageView> m_topShadowImageView;
    std::weak_ptr<ZOVImageView> m_leftVerticalShadowImageView;
    std::weak_ptr<ZOVImageView> m_rightVerticalShadowImageView;
    std::weak_ptr<ZOVContainerView> m_usersSelectionContainerView;
    std::weak_ptr<ZOVView> m_mainView;
    std::weak_ptr<ZOVContainerControllerView> m_mainContainerView;
};
