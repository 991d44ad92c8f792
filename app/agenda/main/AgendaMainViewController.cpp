/*
 * Runs the agenda's main screen: a page strip or title on top, a toolbar with the users choice and
 * the filter, a week and a month calendar sharing one area, and a container for the current page.
 * Taps, filter choices and reports from the agenda engine meet here. The engine holds the filters,
 * the screen turns its reports into calendar refreshes, and the page in m_agendaMainDelegates can
 * answer them first. The scene must be loaded before calendars or pages are touched, and the
 * calendars stay inactive until the first appearance. Slow work goes through runAfterProgress and
 * returns on the main queue.
 */
#include "agenda/main/AgendaMainViewController.h"

#include <algorithm>

#include "Categories/UIViewConstraints.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "Menu/MenuItem.h"
#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ViewClasses/SegmentedButtonsScrollView.h"
#include "ZOVClasses/ZOVAlertViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVView.h"
#include "agenda/calendar/CalendarCollectionHeaderView.h"
#include "agenda/calendar/CalendarCollectionView.h"
#include "agenda/engine/UserAgendaMethods.h"
#include "agenda/main/UsersAndClubsFilterButton.h"
#include "agenda/main/UsersSelectionView.h"
#include "customers/page/CustomerContainerViewController.h"
#include "ns/DateFormatter.h"
#include "ns/Dispatch.h"
#include "ns/Strings.h"
#include "ns/OperationQueue.h"
#include "ns/TimeZone.h"
#include "records/AppImageGroups.h"
#include "records/Customer.h"
#include "records/CustomerModelMethods.h"
#include "shell/AgendaMainMethodsDelegate.h"
#include "ui/Layer.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/NavigationBar.h"
#include "ui/Nib.h"

namespace {
constexpr const char* kAgendaMainBackgroundColorName = "backgroundDefaultColor";
constexpr const char* kAgendaMainHeaderTextColorName = "inverted";
// The band of the panels' titles and switch buttons, under their light text.
constexpr const char* kAgendaMainHeaderBackgroundColorName = "agendaHeaderBackgroundColor";
constexpr const char* kAgendaMainTopTitleTextColorName = "segmentButtonSelectedTextColor";
// The image shows where the button leads, not where it sits: the button in the week panel opens
// the month, and the one in the month panel opens the week. The two names are therefore crossed on
// purpose.
constexpr const char* kAgendaMainWeekButtonImage = "agendaMonthViewButton";
constexpr const char* kAgendaMainMonthButtonImage = "agendaWeekViewButton";
constexpr const char* kAgendaMainTopShadowImage = "topShadow";
constexpr const char* kAgendaMainLeftShadowImage = "agendaFadeShadowLeft";
constexpr const char* kAgendaMainRightShadowImage = "agendaFadeShadowRight";
constexpr const char* kAgendaMainStatusHeaderKey = "labelStatusSelection";
constexpr const char* kAgendaMainErrorTitleKey = "alertTitleError";
constexpr const char* kAgendaMainNoCustomerMessageKey = "alertMessageNoCustomer";
// Key tested with respondsToKey before a page is given the screen as its container, so pages
// without such a property are left alone.
constexpr const char* kAgendaMainContainerViewControllerKey = "containerViewController";
constexpr double kAgendaMainButtonTitleInset = 12;
constexpr double kAgendaMainFilterCornerRadius = 6;
constexpr double kAgendaMainHeaderMargin = 12;
// Also the top offset of the users choice in the toolbar, so a thicker shadow pushes that choice
// down with it.
constexpr double kAgendaMainShadowThickness = 6;
// The tablet has room for a wide filter button and the phone gets a narrow one; the scene picks
// between the two widths once, when it is built.
constexpr double kAgendaMainTabletFilterWidth = 260;
constexpr double kAgendaMainPhoneFilterWidth = 64;
constexpr double kAgendaMainSwitchButtonWidth = 110;
// The top title: demi-bold, large.
constexpr std::int64_t kAgendaMainTitleFontStyle = 4;
constexpr std::int64_t kAgendaMainTitleFontSize = 4;

// The autoresizing mask must be off for views placed by anchors. Left on, it would add constraints
// of its own that conflict with the ones activated here.
std::shared_ptr<ZOVView> agendaMainMakeView() {
    auto view = ui::View::create<ZOVView>();
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    return view;
}
// The same preparation as agendaMainMakeView for any view class. The root view of the scene is
// made without it, because no constraint in the scene places the root itself.
template <class T>
std::shared_ptr<T> agendaMainMade() {
    auto view = ui::View::create<T>();
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    return view;
}

// A panel: its header row (the title at the left, the switch button at the right) over its calendar.
struct agendaMainPanel {
    // The five views travel together so that the scene can build two identical panels and then
    // hand their parts to separate fields of the screen.
    std::shared_ptr<ZOVView> panel;
    std::shared_ptr<ZOVContainerView> header;
    std::shared_ptr<ZOVLabel> label;
    std::shared_ptr<ZOVButton> button;
    std::shared_ptr<CalendarCollectionView> calendar;
};
// Builds one panel with its inner constraints already active; the caller still has to add it to a
// parent and pin its edges. The button has a fixed width and the label takes what is left. In a
// header 768 wide the button runs from 646 to 756 (768 - 12 - 110, and 768 - 12), and the label
// from 12 to 634.
agendaMainPanel agendaMainMakePanel() {
    agendaMainPanel p;
    p.panel = agendaMainMakeView();
    p.header = agendaMainMade<ZOVContainerView>();
    p.label = agendaMainMade<ZOVLabel>();
    p.button = agendaMainMade<ZOVButton>();
    p.calendar = agendaMainMade<CalendarCollectionView>();
    // Views must share an ancestor before constraints between them are activated, so the whole
    // panel is put together first.
    p.panel->addSubview(p.header);
    p.panel->addSubview(p.calendar);
    p.header->addSubview(p.label);
    p.header->addSubview(p.button);
    ui::LayoutConstraint::activateConstraints({
        p.header->topAnchor().constraintEqualToAnchor(p.panel->topAnchor()),
        p.header->leadingAnchor().constraintEqualToAnchor(p.panel->leadingAnchor()),
        p.header->trailingAnchor().constraintEqualToAnchor(p.panel->trailingAnchor()),
        p.header->heightAnchor().constraintEqualToConstant(AgendaMainViewController::kPanelHeaderHeight),
        p.label->leadingAnchor().constraintEqualToAnchor(p.header->leadingAnchor(), kAgendaMainHeaderMargin),
        p.label->topAnchor().constraintEqualToAnchor(p.header->topAnchor()),
        p.label->bottomAnchor().constraintEqualToAnchor(p.header->bottomAnchor()),
        p.label->trailingAnchor().constraintEqualToAnchor(p.button->leadingAnchor(), -kAgendaMainHeaderMargin),
        p.button->trailingAnchor().constraintEqualToAnchor(p.header->trailingAnchor(), -kAgendaMainHeaderMargin),
        p.button->topAnchor().constraintEqualToAnchor(p.header->topAnchor()),
        p.button->bottomAnchor().constraintEqualToAnchor(p.header->bottomAnchor()),
        p.button->widthAnchor().constraintEqualToConstant(kAgendaMainSwitchButtonWidth),
        p.calendar->topAnchor().constraintEqualToAnchor(p.header->bottomAnchor()),
        p.calendar->leadingAnchor().constraintEqualToAnchor(p.panel->leadingAnchor()),
        p.calendar->trailingAnchor().constraintEqualToAnchor(p.panel->trailingAnchor()),
        p.calendar->bottomAnchor().constraintEqualToAnchor(p.panel->bottomAnchor()),
    });
    return p;
}

// Serves both as the first height of the calendar area in the scene and as the height
// applyPanelHeight returns to, so the two cannot drift apart.
double agendaMainWeekHeight() {
    return GlobalMethods::isIphoneDevice() ? AgendaMainViewController::kPhoneWeekHeight
                                           : AgendaMainViewController::kTabletWeekHeight;
}
double agendaMainMonthHeight() {
    return GlobalMethods::isIphoneDevice() ? AgendaMainViewController::kPhoneMonthHeight
                                           : AgendaMainViewController::kTabletMonthHeight;
}

// The short month name of a grid date (midnight GMT), in the display language.
std::string agendaMainShortMonthName(ns::Date date) {
    // The formatter is set to GMT because grid dates are midnight GMT. In a zone west of
    // Greenwich, 1 June 00:00 GMT is still 31 May, and the local zone would give the wrong month.
    ns::DateFormatter formatter;
    formatter.setLocale(GlobalFormatters::dumyDisplayDateFormatter()->locale());
    formatter.setTimeZone(ns::TimeZone::gmt());
    // The pattern asks for the standalone form of the short month name, which in some languages
    // differs from the form used next to a day number.
    formatter.setDateFormat("LLL");
    return formatter.stringFromDate(date);
}
}  // namespace


// The scene, top to bottom: the page strip's area and its shadow; the tool row with the users choice at the left
// and the filter button at the right; the calendar area holding the week and the month panel one over the other;
// the page container.
struct AgendaMainViewControllerNib {
    // Builds the whole view tree, activates its constraints and then, if the owner is this screen
    // or a subclass, fills the owner's outlets. The returned root holds the tree through its
    // subviews. Any other owner still gets the views, but no outlets are set.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        auto root = ui::View::create<ZOVView>();
        auto menu = agendaMainMade<ZOVContainerView>();
        auto shadow = agendaMainMade<ZOVImageView>();
        auto tools = agendaMainMakeView();
        auto users = agendaMainMade<ZOVContainerView>();
        auto filterArea = agendaMainMade<ZOVContainerView>();
        auto filter = agendaMainMade<UsersAndClubsFilterButton>();
        auto calendars = agendaMainMakeView();
        agendaMainPanel week = agendaMainMakePanel();
        agendaMainPanel month = agendaMainMakePanel();
        auto main = agendaMainMakeView();
        auto container = agendaMainMade<ZOVContainerControllerView>();
        auto leftShadow = agendaMainMade<ZOVImageView>();
        auto rightShadow = agendaMainMade<ZOVImageView>();
        // Order of adding is order of drawing. The shadow comes last so that it lies over the
        // toolbar, whose top edge is at the same place as the shadow's.
        for (const ui::ViewPtr& view : std::vector<ui::ViewPtr>{menu, tools, calendars, main, shadow})
            root->addSubview(view);
        tools->addSubview(users);
        tools->addSubview(filterArea);
        filterArea->addSubview(filter);
        calendars->addSubview(week.panel);
        calendars->addSubview(month.panel);
        main->addSubview(container);
        main->addSubview(leftShadow);
        main->addSubview(rightShadow);
        // The month's title sits in a view of its own, where subclasses add their views beside it.
        auto monthTitleArea = agendaMainMakeView();
        month.header->addSubview(monthTitleArea);

        const auto& safe = root->safeAreaLayoutGuide();
        // These three constraints are kept in variables because the screen holds on to them. Their
        // values can then be changed later without rebuilding the layout, as hideMenuContainerView
        // does with the top height and applyPanelHeight with the calendar height.
        auto topHeight = menu->heightAnchor().constraintEqualToConstant(AgendaMainViewController::kTopViewHeight);
        // Starts at the week height because viewDidLoad makes the week panel the active one.
        auto calendarHeight = calendars->heightAnchor().constraintEqualToConstant(agendaMainWeekHeight());
        auto mainTrailing = main->trailingAnchor().constraintEqualToAnchor(safe->trailingAnchor());
        const double filterWidth = GlobalMethods::isIphoneDevice() ? kAgendaMainPhoneFilterWidth : kAgendaMainTabletFilterWidth;
        std::vector<std::shared_ptr<ui::LayoutConstraint>> constraints{
            menu->topAnchor().constraintEqualToAnchor(safe->topAnchor()),
            menu->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor()),
            menu->trailingAnchor().constraintEqualToAnchor(safe->trailingAnchor()),
            topHeight,
            shadow->topAnchor().constraintEqualToAnchor(menu->bottomAnchor()),
            shadow->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor()),
            shadow->trailingAnchor().constraintEqualToAnchor(safe->trailingAnchor()),
            shadow->heightAnchor().constraintEqualToConstant(kAgendaMainShadowThickness),
            tools->topAnchor().constraintEqualToAnchor(menu->bottomAnchor()),
            tools->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor()),
            tools->trailingAnchor().constraintEqualToAnchor(safe->trailingAnchor()),
            tools->heightAnchor().constraintEqualToConstant(AgendaMainViewController::kToolbarHeight),
            users->leadingAnchor().constraintEqualToAnchor(tools->leadingAnchor(), kAgendaMainHeaderMargin),
            // The page strip's shadow lies over the toolbar's top edge: the users choice starts below it, or the
            // shadow would cover the tops of its icons.
            users->topAnchor().constraintEqualToAnchor(tools->topAnchor(), kAgendaMainShadowThickness),
            users->bottomAnchor().constraintEqualToAnchor(tools->bottomAnchor()),
            users->widthAnchor().constraintEqualToConstant(UsersSelectionView::kWidth),
            filterArea->trailingAnchor().constraintEqualToAnchor(tools->trailingAnchor(), -kAgendaMainHeaderMargin),
            filterArea->topAnchor().constraintEqualToAnchor(tools->topAnchor(), 6),
            filterArea->bottomAnchor().constraintEqualToAnchor(tools->bottomAnchor(), -6),
            filterArea->widthAnchor().constraintEqualToConstant(filterWidth),
            filter->leadingAnchor().constraintEqualToAnchor(filterArea->leadingAnchor()),
            filter->trailingAnchor().constraintEqualToAnchor(filterArea->trailingAnchor()),
            filter->topAnchor().constraintEqualToAnchor(filterArea->topAnchor()),
            filter->bottomAnchor().constraintEqualToAnchor(filterArea->bottomAnchor()),
            calendars->topAnchor().constraintEqualToAnchor(tools->bottomAnchor()),
            calendars->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor()),
            calendars->trailingAnchor().constraintEqualToAnchor(safe->trailingAnchor()),
            calendarHeight,
            main->topAnchor().constraintEqualToAnchor(calendars->bottomAnchor()),
            main->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor()),
            mainTrailing,
            main->bottomAnchor().constraintEqualToAnchor(safe->bottomAnchor()),
            leftShadow->topAnchor().constraintEqualToAnchor(main->topAnchor()),
            leftShadow->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor()),
            leftShadow->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor()),
            leftShadow->widthAnchor().constraintEqualToConstant(kAgendaMainShadowThickness),
            rightShadow->topAnchor().constraintEqualToAnchor(main->topAnchor()),
            rightShadow->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor()),
            rightShadow->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor()),
            rightShadow->widthAnchor().constraintEqualToConstant(kAgendaMainShadowThickness),
            monthTitleArea->topAnchor().constraintEqualToAnchor(month.header->topAnchor()),
            monthTitleArea->bottomAnchor().constraintEqualToAnchor(month.header->bottomAnchor()),
            monthTitleArea->leadingAnchor().constraintEqualToAnchor(month.label->leadingAnchor()),
            monthTitleArea->trailingAnchor().constraintEqualToAnchor(month.label->trailingAnchor()),
        };
        // Both panels fill the same area, so their position never decides which one is seen;
        // setActiveView does that through their alpha. A change of the area's height resizes both.
        for (const auto& p : {week.panel, month.panel}) {
            constraints.push_back(p->topAnchor().constraintEqualToAnchor(calendars->topAnchor()));
            constraints.push_back(p->leadingAnchor().constraintEqualToAnchor(calendars->leadingAnchor()));
            constraints.push_back(p->trailingAnchor().constraintEqualToAnchor(calendars->trailingAnchor()));
            constraints.push_back(p->bottomAnchor().constraintEqualToAnchor(calendars->bottomAnchor()));
        }
        // The page container fills the main area, and the two side shadows were added after it, so
        // they are drawn over the page's edges.
        constraints.push_back(container->topAnchor().constraintEqualToAnchor(main->topAnchor()));
        constraints.push_back(container->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor()));
        constraints.push_back(container->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor()));
        constraints.push_back(container->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor()));
        ui::LayoutConstraint::activateConstraints(constraints);
        // The month's title stays in front of its area.
        month.header->bringSubviewToFront(month.label.get());

        // The cast also accepts subclasses, so a subclass that loads this scene gets the same
        // outlets.
        if (auto screen = std::dynamic_pointer_cast<AgendaMainViewController>(owner)) {
            screen->m_menuContainerView = menu;
            screen->m_topShadowImageView = shadow;
            screen->m_usersSelectionContainerView = users;
            screen->m_filterContainerView = filterArea;
            screen->m_filterButton = filter;
            screen->m_weekView = week.panel;
            screen->m_monthView = month.panel;
            screen->m_weekViewHeaderLabel = week.label;
            screen->m_monthViewHeaderLabel = month.label;
            screen->m_monthViewHeaderLabelView = monthTitleArea;
            screen->m_weekButton = week.button;
            screen->m_monthButton = month.button;
            screen->m_weekCalendar = week.calendar;
            screen->m_monthCalendar = month.calendar;
            screen->m_mainView = main;
            screen->m_mainContainerView = container;
            screen->m_leftVerticalShadowImageView = leftShadow;
            screen->m_rightVerticalShadowImageView = rightShadow;
            screen->m_topViewHeightConstraint = topHeight;
            screen->m_calendarAreaHeightConstraint = calendarHeight;
            screen->m_mainViewTrailingConstraint = mainTrailing;
        }
        return {root};
    }
};

namespace {
// Registers the scene during static initialisation, before any screen can ask for it by name.
const bool kAgendaMainNibRegistered = (AgendaMainViewController::registerNib(), true);
}

void AgendaMainViewController::registerNib() {
    // The function-local static makes repeated calls harmless: the registration runs on the first
    // call and later calls find it done.
    static const bool registered = [] {
        ui::Nib::registerNib(xibName(), &AgendaMainViewControllerNib::build);
        return true;
    }();
    (void)registered;
    (void)kAgendaMainNibRegistered;
}

const ns::Class& AgendaMainViewController::staticClass() {
    // Ties the class name to its superclass and to a factory that loads the screen from its scene,
    // so an instance can be made from the name alone. The object is built on first use and shared
    // afterwards.
    static const ns::Class cls("AgendaMainViewController", &ZOVViewController::staticClass(), [] {
        return std::static_pointer_cast<ns::Object>(ZOVViewController::newFromXib<AgendaMainViewController>());
    });
    return cls;
}
const ns::Class& AgendaMainViewController::objectClass() const { return staticClass(); }

namespace {
// Calling staticClass at start-up enters the class under its name even if no code has mentioned
// the type yet.
[[maybe_unused]] const ns::Class& kAgendaMainViewControllerRegistered = AgendaMainViewController::staticClass();
}

// The object must already be owned by a shared_ptr, otherwise shared_from_this throws; so this
// cannot be used in a constructor. Callbacks below store the result as a weak pointer, so waiting
// work does not keep a closed screen alive.
std::shared_ptr<AgendaMainViewController> AgendaMainViewController::screenSelf() {
    return std::static_pointer_cast<AgendaMainViewController>(shared_from_this());
}

// ---- State ----------------------------------------------------------------------------------------------------

std::shared_ptr<UserAgendaMethods> AgendaMainViewController::userAgendaMethods() {
    // Creates the engine on first use unless a host set one earlier. The field is filled before
    // anything else is called on the engine, so a call that comes back here finds it and does not
    // make a second one. The stored users filter is applied before the screen becomes a delegate.
    if (!m_userAgendaMethods) {
        m_userAgendaMethods = UserAgendaMethods::init();
        m_userAgendaMethods->setUserFilter(UsersFilterDelegate::kFilterStore);
        m_userAgendaMethods->addDelegate(shared_from_this());
    }
    return m_userAgendaMethods;
}

// A host or subclass that wants its own engine should set it before the view loads.
// loadCalendarViews registers whichever engine is current as a calendar delegate, and the strip
// takes its captions from it; neither is redone here.
void AgendaMainViewController::setUserAgendaMethods(std::shared_ptr<UserAgendaMethods> engine) {
    m_userAgendaMethods = std::move(engine);
    if (m_userAgendaMethods) m_userAgendaMethods->addDelegate(shared_from_this());
}

// Made on first use and wired to the engine, so a choice of users goes straight there. The
// container's bounds give the first frame, and without a container the view's own standard size is
// used.
std::shared_ptr<UsersSelectionView> AgendaMainViewController::usersSelectionView() {
    if (!m_usersSelectionView) {
        auto container = usersSelectionContainerView();
        const ui::Rect frame = container ? container->bounds() : ui::Rect(0, 0, UsersSelectionView::kWidth,
                                                                          UsersSelectionView::kHeight);
        m_usersSelectionView = ui::View::create<UsersSelectionView>(frame);
        m_usersSelectionView->setUsersSelectionDelegate(userAgendaMethods());
    }
    return m_usersSelectionView;
}

// Remembers that the view came from outside, so that loadUsersSelectionView leaves it where the
// host shows it. Passing null clears the mark, and the screen then makes its own view on the next
// request.
void AgendaMainViewController::setUsersSelectionView(std::shared_ptr<UsersSelectionView> view) {
    m_usersSelectionView = std::move(view);
    m_usersSelectionViewFromHost = m_usersSelectionView != nullptr;
}

// A view of another class is ignored and the present choice stays.
void AgendaMainViewController::userPageSetUsersSelectionView(const std::shared_ptr<ui::View>& view) {
    if (auto users = std::dynamic_pointer_cast<UsersSelectionView>(view)) setUsersSelectionView(users);
}

// Raising the flag tries a refresh at once. If the screen is not visible or has not appeared yet,
// refreshCurrentView does nothing and the flag stays raised, and viewDidAppear passes it in again.
// Lowering the flag starts nothing.
void AgendaMainViewController::setShouldUpdateCurrentView(bool update) {
    m_shouldUpdateCurrentView = update;
    if (update) refreshCurrentView();
}

// ---- Loading --------------------------------------------------------------------------------------------------

void AgendaMainViewController::viewDidLoad() {
    // The calendars are loaded before the week panel becomes active, and the filter comes last. No
    // page is opened here; that waits for the first appearance.
    ZOVViewController::viewDidLoad();
    loadMenuView();
    loadUsersSelectionView();
    loadCalendarViews();
    setActiveView(weekView());
    loadFilterView();
    if (auto week = weekButton()) {
        // The button belongs to the screen's view, so a strong reference to the screen inside its
        // action would form a cycle and neither would be freed. The button itself is held weakly
        // for the same reason.
        std::weak_ptr<AgendaMainViewController> weak = screenSelf();
        std::weak_ptr<ZOVButton> sender = week;
        week->addAction(
            [weak, sender](ui::Control&, ui::Event*) {
                if (auto self = weak.lock()) self->didWeekButtonTapped(sender.lock());
            },
            ui::ControlEventTouchUpInside);
    }
    if (auto month = monthButton()) {
        std::weak_ptr<AgendaMainViewController> weak = screenSelf();
        std::weak_ptr<ZOVButton> sender = month;
        month->addAction(
            [weak, sender](ui::Control&, ui::Event*) {
                if (auto self = weak.lock()) self->didMonthButtonTapped(sender.lock());
            },
            ui::ControlEventTouchUpInside);
    }
}

std::shared_ptr<SegmentedButtonsScrollView> AgendaMainViewController::menuView() {
    // The flag, not the pointer, marks the attempt as made, so a null result is remembered too.
    // With fewer than two pages there is nothing to choose between and the result is null;
    // loadMenuView then shows a title in place of the strip.
    if (m_menuViewMade) return m_menuView;
    m_menuViewMade = true;
    if (userAgendaMethods()->activeMenuItemsArray().size() < 2) return nullptr;
    auto strip = SegmentedButtonsScrollView::newFromXib();
    if (!strip || !strip->segmentedButtonsView()) return nullptr;
    strip->applyTheme(SegmentedButtonsView::kThemePageMenu, shared_from_this());
    UIViewTheme::applyThemeBackgroundColorName(strip, kAgendaMainBackgroundColorName);
    // The captions of this engine's pages (those of the menu unless a subclass or a host gave the engine others).
    std::vector<std::string> keys;
    // Segments are made in the order of the active menu items. segmentedButtonsViewDidButtonTapped
    // relies on this, because it uses the segment number directly as an index into the same array.
    for (const auto& item : userAgendaMethods()->activeMenuItemsArray()) keys.push_back(item->menuLabel());
    auto row = strip->segmentedButtonsView();
    row->setSegments(keys.size());
    row->applyTranslationKeyArray(keys);
    m_menuView = strip;
    return m_menuView;
}

std::shared_ptr<ZOVLabel> AgendaMainViewController::topMenuTitle() {
    // Stands in for the strip and carries the caption of the first active page. With no active
    // page the label is still made, but gets no text.
    if (m_topMenuTitle) return m_topMenuTitle;
    auto label = ui::View::create<ZOVLabel>();
    label->applyTheme(0, shared_from_this());
    UIViewTheme::applyThemeFontStyle(label, kAgendaMainTitleFontStyle, kAgendaMainTitleFontSize);
    UIViewTheme::applyThemeTextColorName(label, kAgendaMainTopTitleTextColorName);
    label->setTextAlignment(ui::TextAlignment::Center);
    const auto& items = userAgendaMethods()->activeMenuItemsArray();
    if (!items.empty()) label->applyTranslationKey(items.front()->menuLabel());
    m_topMenuTitle = label;
    return m_topMenuTitle;
}

void AgendaMainViewController::loadMenuView() {
    // Asks menuView first, so the title label is created only when there is no strip. The strip's
    // content size is refreshed after it joins the container.
    auto container = menuContainerView();
    if (!container) return;
    if (auto strip = menuView()) {
        UIViewConstraints::addSubview(container, strip, ns::Value());
        strip->refreshScrollViewContentSize();
    } else {
        UIViewConstraints::addSubview(container, topMenuTitle(), ns::Value());
    }
}

void AgendaMainViewController::hideMenuContainerView() {
    // Does nothing once a strip exists, because hiding it would take away the way to change pages.
    // The test reads the field and does not build the strip, so this has its full effect only
    // after loadMenuView has had its turn. The height goes to 0 and the toolbar, pinned to the
    // area's bottom, moves up.
    if (m_menuView) return;
    if (m_topViewHeightConstraint) m_topViewHeightConstraint->setConstant(0);
    // The filter button's light title and image stand on the band's colour.
    if (auto area = filterContainerView()) {
        UIViewTheme::applyThemeBackgroundColorName(area, kAgendaMainHeaderBackgroundColorName);
        area->layer()->setCornerRadius(kAgendaMainFilterCornerRadius);
    }
    // The shadow is pinned to the menu's bottom edge and would otherwise remain as a line over the
    // toolbar.
    if (auto shadow = topShadowImageView()) shadow->setAlpha(0);
}

void AgendaMainViewController::loadUsersSelectionView() {
    // A host must hand its view over before the screen's view loads; the test below is made once,
    // during viewDidLoad.
    auto container = usersSelectionContainerView();
    if (!container) return;
    // A view the host handed over stays where the host shows it (the user page's top-right area).
    if (m_usersSelectionViewFromHost) return;
    UIViewConstraints::addSubview(container, usersSelectionView(),
                                  ns::Value{{"centerhorizontal", 0},
                                            {"centervertical", 0},
                                            {"height", UsersSelectionView::kHeight},
                                            {"width", UsersSelectionView::kWidth}});
}

void AgendaMainViewController::loadCalendarViews() {
    // Prepares both calendars but leaves them inactive: viewWillAppearForFirstTime activates the
    // visible one, and showPanelNow activates the other when it is first shown. The screen and the
    // engine are both registered as delegates of each calendar, the screen first.
    auto self = std::static_pointer_cast<ui::ViewController>(shared_from_this());
    auto engine = userAgendaMethods();
    if (auto week = weekCalendarCollectionView()) {
        const auto nib = getWeekCalendarXibName();
        // A scene name supplied by getWeekCalendarXibName replaces the calendar's standard one; no
        // name means the standard loading.
        if (nib)
            week->loadCalendarType(CalendarCollectionView::kCalendarTypeWeek, *nib, self);
        else
            week->loadCalendarType(CalendarCollectionView::kCalendarTypeWeek, self);
        week->setIsActive(false);
        week->setShowDisableViewOnScroll(true);
        week->setGetDetailArrayForDateOnDemand(true);
        week->addCalendarDelegate(shared_from_this());
        week->addCalendarDelegate(engine);
        week->setInitialDate(std::nullopt);
    }
    // The month differs from the week in three settings: it does not fetch day details on demand,
    // it is told to select always, and its cells take long presses. A day tapped here leads back
    // to the week panel, so a tap matters even on a day that is already selected.
    if (auto month = monthCalendarCollectionView()) {
        const auto nib = getMonthCalendarXibName();
        if (nib)
            month->loadCalendarType(CalendarCollectionView::kCalendarTypeMonth, *nib, self);
        else
            month->loadCalendarType(CalendarCollectionView::kCalendarTypeMonth, self);
        month->setIsActive(false);
        month->setShowDisableViewOnScroll(true);
        month->addCalendarDelegate(shared_from_this());
        month->addCalendarDelegate(engine);
        month->setInitialDate(std::nullopt);
        month->setShouldSelectAlways(true);
        month->setEnableLongPressureAtCells(true);
    }
}

FilterArray AgendaMainViewController::getStatusFilterArray() {
    // The first entry has a second meaning: loadFilterView selects it at the start. Putting
    // another status first would change what the filter shows before any choice.
    FilterArray values;
    for (const auto& [code, key] : std::vector<std::pair<std::int64_t, const char*>>{
             {kStatusAll, "labelAll"}, {kStatusPending, "labelPending"}, {kStatusCompleted, "labelFilterCompleted"}}) {
        auto value = ModelDataPickerObject::create();
        value->setCodeid(code);
        value->setTranslationKey(key);
        values.push_back(value);
    }
    return values;
}

void AgendaMainViewController::loadFilterView() {
    auto button = filterButton();
    // Links the filter button to the screen before its sections are filled. The clubs section
    // depends on shouldEnableClubFilter, and an empty status list leaves the status section out
    // altogether.
    if (!button) return;
    button->setZovViewController(screenSelf());
    if (shouldEnableClubFilter()) button->enableClubsFilterAtSection(kClubsSection);
    const FilterArray statuses = getStatusFilterArray();
    if (statuses.empty()) return;
    button->applyFilterArray(statuses, kStatusSection);
    button->applyHeaderTranslationKey(kAgendaMainStatusHeaderKey, kStatusSection);
    button->applySelectedFilterArray({statuses.front()}, kStatusSection);
}

// ---- Appearance and skin -----------------------------------------------------------------------------------------

void AgendaMainViewController::viewWillAppearForFirstTime() {
    ZOVViewController::viewWillAppearForFirstTime();
    // Activated here and not in loadCalendarViews, so the calendar starts work when the screen is
    // about to be shown. The hidden calendar stays inactive and costs nothing until the user
    // switches to it.
    if (auto calendar = getActiveCalendarCollectionView()) calendar->setIsActive(true);
}

void AgendaMainViewController::viewDidAppearForFirstTime() {
    ZOVViewController::viewDidAppearForFirstTime();
    {
        // The calendar lays its pages out on the next turns of the main queue; then it is titled.
        std::weak_ptr<AgendaMainViewController> weak = screenSelf();
        // Two turns are waited, since the pages may not be laid out after the first. The calendar
        // is looked up again at the end, because the active panel can have changed meanwhile.
        ns::dispatchAsync(ns::mainQueue(), [weak] {
            ns::dispatchAsync(ns::mainQueue(), [weak] {
                auto self = weak.lock();
                auto calendar = self ? self->getActiveCalendarCollectionView() : nullptr;
                if (!calendar) return;
                self->refreshCalendarTitle(calendar);
            });
        });
    }
    auto strip = m_menuView;
    auto row = strip ? strip->segmentedButtonsView() : nullptr;
    if (row) {
        // A missing delegate means the strip has not been started yet. The delegate is set before
        // the tap, as the tap on segment 0 comes back through segmentedButtonsViewDidButtonTapped
        // and opens the first page; in the other order nobody would hear it.
        if (!row->delegate()) {
            row->setDelegate(std::static_pointer_cast<AgendaMainViewController>(shared_from_this()));
            row->tapButtonAtSegment(0);
        }
        return;
    }
    // Without a strip, a single active page is opened directly, since no tap will ever choose it.
    if (userAgendaMethods()->activeMenuItemsArray().size() != 1) return;
    // Read before the page is opened, because opening can change it. If it was kNone, the engine
    // gets a new filter and its report brings the refresh. If a host had already set the page's
    // filter, setMainFilter is skipped and the refresh has to be asked for here.
    const std::int64_t before = userAgendaMethods()->mainFilter();
    prepareToShowMainViewControllerForIndex(0);
    // The engine reports no change when the filter stays the same.
    if (before != UserAgendaMethods::kNone) refreshCurrentView();
}

void AgendaMainViewController::viewDidAppear(bool animated) {
    ZOVViewController::viewDidAppear(animated);
    // Passes the flag through its own setter. A change that arrived while the screen was hidden
    // left it raised, and the refresh that could not run then runs now; if it is down, nothing
    // happens.
    setShouldUpdateCurrentView(m_shouldUpdateCurrentView);
}

void AgendaMainViewController::viewDidLayoutSubviews() {
    ZOVViewController::viewDidLayoutSubviews();
    // Layout passes are frequent, so the last width of each calendar is kept and the work is done
    // on a change alone. Going from 768 to 1024 scrolls once, and the next pass at 1024 stops at
    // the comparison.
    for (const auto& [calendar, last] : {std::pair{weekCalendarCollectionView(), &m_weekCalendarWidth},
                                         std::pair{monthCalendarCollectionView(), &m_monthCalendarWidth}}) {
        if (!calendar) continue;
        const double width = calendar->bounds().width();
        if (width <= 0 || width == *last) continue;
        *last = width;
        // The new width has been stored by now even for an inactive calendar. That one needs no
        // scroll here, because showPanelNow positions it when it is shown. A calendar moving under
        // the user's finger is left alone too.
        if (!calendar->isActive() || calendar->isDragging() || calendar->isDecelerating()) continue;
        std::weak_ptr<CalendarCollectionView> weak = calendar;
        // After this layout pass, once the calendar has laid its pages out for the new width: the page of its
        // selected day (today before any choice).
        ns::dispatchAsync(ns::mainQueue(), [weak] {
            auto calendar = weak.lock();
            // Tested again because the user can have started a drag between the layout pass and
            // this turn.
            if (!calendar || calendar->isDragging() || calendar->isDecelerating()) return;
            calendar->scrollToSectionForDate(calendar->selectedDate().value_or(CalendarCollectionView::getTodayDate()),
                                             CalendarCollectionView::Dates{});
        });
    }
}

void AgendaMainViewController::applySkin() {
    ZOVViewController::applySkin();
    UIViewTheme::applyThemeBackgroundColorName(view(), kAgendaMainBackgroundColorName);
    for (const auto& label : {weekViewHeaderLabel(), monthViewHeaderLabel()}) {
        if (!label) continue;
        // The label's superview is its panel header, so this colours the full band behind both the
        // title and the switch button.
        if (auto band = label->superview())
            UIViewTheme::applyThemeBackgroundColorName(band, kAgendaMainHeaderBackgroundColorName);
        UIViewTheme::applyThemeTextColorName(label, kAgendaMainHeaderTextColorName);
        label->setTextAlignment(ui::TextAlignment::Left);
    }
    // Each button is paired with its own image name, so one loop body can style both.
    for (const auto& [button, image] : {std::pair{weekButton(), kAgendaMainWeekButtonImage}, {monthButton(), kAgendaMainMonthButtonImage}}) {
        if (!button) continue;
        button->applyThemeTextColorName(kAgendaMainHeaderTextColorName);
        button->applyThemeForegroundImageNameUsingRenderingModeTextColor(image, AppImageGroups::kUser, true);
        button->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Left);
        button->setTitleEdgeInsets(ui::EdgeInsets{0, kAgendaMainButtonTitleInset, 0, 0});
    }
    // The filter button's light title and image stand on the band's colour.
    if (auto area = filterContainerView()) {
        UIViewTheme::applyThemeBackgroundColorName(area, kAgendaMainHeaderBackgroundColorName);
        area->layer()->setCornerRadius(kAgendaMainFilterCornerRadius);
    }
    if (auto shadow = topShadowImageView())
        shadow->applyThemeBackgroundColorWithImageName(kAgendaMainTopShadowImage, kImageGroupGlobal);
    if (auto left = m_leftVerticalShadowImageView.lock())
        left->applyThemeBackgroundColorWithImageName(kAgendaMainLeftShadowImage, AppImageGroups::kUser);
    if (auto right = m_rightVerticalShadowImageView.lock())
        right->applyThemeBackgroundColorWithImageName(kAgendaMainRightShadowImage, AppImageGroups::kUser);
}

void AgendaMainViewController::applyLanguage() {
    ZOVViewController::applyLanguage();
    // Titles and captions that came with the scene are cleared. The header texts are made from
    // calendar dates by applyCalendarTitleTo, and the switch buttons show an image without a
    // caption.
    for (const auto& label : {weekViewHeaderLabel(), monthViewHeaderLabel()})
        if (label) label->setText("");
    for (const auto& button : {weekButton(), monthButton()})
        if (button) button->setTitle("", ui::ControlStateNormal);
}

// ---- Panels ---------------------------------------------------------------------------------------------------

std::vector<std::shared_ptr<CalendarCollectionView>> AgendaMainViewController::getAllCalendarCollectionViewsArray()
    const {
    // The order is fixed, week first. A subclass scene without one of the calendars gives a
    // shorter list, so callers should not index into it.
    std::vector<std::shared_ptr<CalendarCollectionView>> calendars;
    if (auto week = weekCalendarCollectionView()) calendars.push_back(week);
    if (auto month = monthCalendarCollectionView()) calendars.push_back(month);
    return calendars;
}

std::shared_ptr<CalendarCollectionView> AgendaMainViewController::getCalendarCollectionViewForView(
    const std::shared_ptr<ZOVView>& panel) const {
    // Maps a panel to its calendar by identity. Null or a view that is neither panel gives null,
    // which showPanelNow takes as nothing to show.
    if (!panel) return nullptr;
    if (panel == weekView()) return weekCalendarCollectionView();
    if (panel == monthView()) return monthCalendarCollectionView();
    return nullptr;
}

std::shared_ptr<CalendarCollectionView> AgendaMainViewController::getActiveCalendarCollectionView() const {
    return getCalendarCollectionViewForView(activeView());
}

// Records the active panel and makes the views agree with it. A null panel hides both calendars
// and leaves the height as it was, because applyPanelHeight returns early.
void AgendaMainViewController::setActiveView(const std::shared_ptr<ZOVView>& panel) {
    m_activeView = panel;
    auto week = weekView();
    auto month = monthView();
    const bool showsMonth = panel && panel == month;
    const bool showsWeek = panel && panel == week;
    if (month) month->setAlpha(showsMonth ? 1 : 0);
    if (week) week->setAlpha(showsWeek ? 1 : 0);
    applyPanelHeight(panel);
}

void AgendaMainViewController::applyPanelHeight(const std::shared_ptr<ZOVView>& panel) {
    // Anything that is not the month panel gets the week height. The layout is forced at once so
    // that later steps see the final size and not that of the previous panel, but only if the view
    // is loaded, since asking for the view earlier would load it.
    if (!m_calendarAreaHeightConstraint || !panel) return;
    m_calendarAreaHeightConstraint->setConstant(panel == monthView() ? agendaMainMonthHeight() : agendaMainWeekHeight());
    if (isViewLoaded()) view()->layoutIfNeeded();
}

void AgendaMainViewController::showCalendarView(const std::shared_ptr<ZOVView>& panel) {
    showCalendarView(panel, false, true);
}

void AgendaMainViewController::showCalendarView(const std::shared_ptr<ZOVView>& panel, bool animated) {
    showCalendarView(panel, false, animated);
}

void AgendaMainViewController::showCalendarView(const std::shared_ptr<ZOVView>& panel, bool withProgressHud,
                                                bool animated) {
    // Asking for the panel that is already active ends here, before any indicator is shown.
    // Otherwise the indicator would appear for no work.
    if (!panel || panel == activeView()) return;
    std::weak_ptr<AgendaMainViewController> weak = screenSelf();
    runAfterProgress(withProgressHud, [weak, panel, withProgressHud, animated] {
        if (auto self = weak.lock()) self->showPanelNow(panel, withProgressHud, animated);
    });
}

// Without progress the work runs before this method returns, and prepareToShowMainViewController
// depends on that when it hides the switch buttons. With progress it runs later on the main queue.
// This method shows the indicator but does not take it down; the work has to dismiss it on its own
// paths.
void AgendaMainViewController::runAfterProgress(bool withProgress, std::function<void()> work) {
    if (!withProgress) {
        work();
        return;
    }
    ZOVProgressHUD::showWithStatus(kProgressKey);
    // One pass through a background queue, so that the indicator is drawn before the work holds the main thread.
    ns::dispatchAsync(ns::globalQueue(), [work = std::move(work)]() mutable {
        ns::dispatchAsync(ns::mainQueue(), std::move(work));
    });
}

// Moves selection and position from the current calendar to the target, then changes the panels.
// The order is: fill or scroll the target, prepareToShowCalendarView, animateToShowCalendarView,
// didShowCalendarView, and finally the title. The target is filled before the change so that old
// dates are not seen.
void AgendaMainViewController::showPanelNow(const std::shared_ptr<ZOVView>& panel, bool withProgress, bool animated) {
    auto target = getCalendarCollectionViewForView(panel);
    if (!target) {
        if (withProgress) ZOVProgressHUD::dismiss();
        return;
    }
    auto current = getActiveCalendarCollectionView();
    std::optional<ns::Date> selected;
    std::optional<ns::Date> firstVisible;
    if (current) {
        selected = current->selectedDate();
        if (current == weekCalendarCollectionView()) {
            // Coming from the week, the target opens on the days the user was looking at. With 5
            // June selected and its week in view, the month opens at 5 June. If the user has
            // scrolled on to 17-23 June, it opens at 17 June while 5 June stays selected.
            firstVisible = current->isSelectedDateVisible() ? selected : current->getFirstVisibleDate();
            if (!firstVisible) firstVisible = selected;
        } else {
            // Coming from the month, the selected day decides the position. This is how a tap on a
            // day opens the week that holds it.
            firstVisible = selected;
        }
    }
    // A calendar that was never active, or was marked by a refresh made while it was hidden, holds
    // no current data and is reloaded. Otherwise a scroll is enough and keeps the data it has.
    // Activation comes before the refresh.
    if (target->shouldReloadData() || !target->isActive()) {
        if (!target->isActive()) target->setIsActive(true);
        target->refreshDataWithSelectedDate(selected, firstVisible);
    } else {
        target->scrollToSectionForDate(firstVisible, selected);
    }
    prepareToShowCalendarView(panel);
    std::weak_ptr<AgendaMainViewController> weak = screenSelf();
    // Shared by both ways of showing the panel. The animated way passes it as the completion, and
    // the direct way calls it itself, so the hooks run in the same order either way. The indicator
    // is dismissed even if the screen has gone meanwhile.
    auto finish = [weak, panel, withProgress](bool) {
        auto self = weak.lock();
        if (self) {
            self->didShowCalendarView(panel);
            auto calendar = self->getCalendarCollectionViewForView(panel);
            // Titled once the calendar has reached its dates.
            ns::dispatchAsync(ns::mainQueue(), [weak, calendar] {
                ns::dispatchAsync(ns::mainQueue(), [weak, calendar] {
                    if (auto self = weak.lock()) self->refreshCalendarTitle(calendar);
                });
            });
        }
        if (withProgress) ZOVProgressHUD::dismiss();
    };
    if (animated) {
        ui::View::animate(
            kPanelAnimationDuration,
            [weak, panel] {
                if (auto self = weak.lock()) self->animateToShowCalendarView(panel);
            },
            finish);
    } else {
        animateToShowCalendarView(panel);
        finish(true);
    }
}

// The button sits in the week panel, so a tap asks for the month. A null sender means the button
// was freed before its action ran, and the tap is dropped.
void AgendaMainViewController::didWeekButtonTapped(const std::shared_ptr<ns::Object>& sender) {
    if (!sender) return;
    showCalendarView(monthView(), true, true);
}

// The counterpart in the month panel: it leads back to the week.
void AgendaMainViewController::didMonthButtonTapped(const std::shared_ptr<ns::Object>& sender) {
    if (!sender) return;
    showCalendarView(weekView(), true, true);
}

void AgendaMainViewController::applyCalendarTitleTo(const std::shared_ptr<CalendarCollectionView>& calendar,
                                                    const std::vector<ns::Date>& dates) {
    // Writes the title into the header of whichever panel owns the calendar; a calendar that is
    // neither of the two changes nothing. With no dates the old title stays.
    if (!calendar || dates.empty()) return;
    auto title = CalendarCollectionHeaderView::calendarHeaderForDateArray(dates, "MMM", nullptr, nullptr);
    if (!title) return;
    if (calendar == weekCalendarCollectionView()) {
        if (auto label = weekViewHeaderLabel()) label->setAttributedText(*title);
        // The month name is kept beside the week title so that a later tap can tell whether the
        // title has to change. It must be updated wherever the week title is, or that comparison
        // would go by an old month.
        m_weekViewHeaderMonth = agendaMainShortMonthName(dates.front());
    } else if (calendar == monthCalendarCollectionView()) {
        if (auto label = monthViewHeaderLabel()) label->setAttributedText(*title);
    }
}

// ---- Refreshing -----------------------------------------------------------------------------------------------

void AgendaMainViewController::refreshCurrentView() { refreshCurrentView(isViewControllerVisible()); }

void AgendaMainViewController::refreshCurrentView(bool refresh) {
    // Reloads the active calendar while keeping its selection and position. Nothing happens before
    // the first appearance or while the active calendar is inactive, and a raised update flag then
    // stays raised. Passing true allows a refresh even when the screen is not visible, in which
    // case no indicator is shown.
    if (!refresh || !didAppearedOnce()) return;
    auto active = getActiveCalendarCollectionView();
    if (!active || !active->isActive()) return;
    const bool withProgress = isViewControllerVisible();
    std::weak_ptr<AgendaMainViewController> weak = screenSelf();
    runAfterProgress(withProgress, [weak, withProgress] {
        auto self = weak.lock();
        // Looked up again because the work may run some turns later, when another panel can be
        // active.
        auto calendar = self ? self->getActiveCalendarCollectionView() : nullptr;
        if (!calendar) {
            if (withProgress) ZOVProgressHUD::dismiss();
            return;
        }
        // Both dates are read before the selection is cleared below; afterwards they would be
        // lost. They go back in through refreshDataWithSelectedDate, so the user sees the same day
        // selected at the same place.
        const std::optional<ns::Date> selected = calendar->selectedDate();
        const std::optional<ns::Date> firstVisible = calendar->getFirstVisibleDate();
        for (const ns::IndexPath& ip : calendar->indexPathsForSelectedItems())
            calendar->deselectItemAtIndexPath(ip, false);
        calendar->setSelectedDate(std::nullopt);
        // The hidden calendar is not reloaded now but marked, and showPanelNow reloads it when it
        // is next shown.
        for (const auto& other : self->getAllCalendarCollectionViewsArray())
            if (other != calendar) other->setShouldReloadData(true);
        calendar->refreshDataWithSelectedDate(selected, firstVisible);
        // One turn later, so that the update flag falls and the indicator goes after the reload
        // has been started, not before.
        ns::dispatchAsync(ns::mainQueue(), [weak, withProgress] {
            if (auto self = weak.lock()) self->m_shouldUpdateCurrentView = false;
            if (withProgress) ZOVProgressHUD::dismiss();
        });
    });
}

void AgendaMainViewController::userAgendaMethodsShouldUpdateViewForObject(UserAgendaMethods&,
                                                                          const ns::Value& object) {
    // Decides who shows a change reported by the engine. Unless exactly one page is present, the
    // screen refreshes itself. Otherwise the page is asked first. If it answers false, it has
    // shown the change and the flag is lowered. If it needs a refresh, it may have the calendar
    // reloaded at once, and failing that the flag is raised.
    if (m_agendaMainDelegates.size() != 1 || !m_agendaMainDelegates.front()) {
        setShouldUpdateCurrentView(true);
        return;
    }
    auto* page = dynamic_cast<AgendaMainMethodsDelegate*>(m_agendaMainDelegates.front().get());
    // A page that does not answer needs the screen's refresh; NO means it showed the change in place.
    const bool pageNeedsRefresh = page ? page->agendaMainViewControllerShouldUpdateCurrentViewForObject(*this, object)
                                       : true;
    // Set where the general path through setShouldUpdateCurrentView(true) was not taken. The
    // calendar that is not active would otherwise come back later with data from before the
    // change.
    bool othersOwe = false;
    if (!pageNeedsRefresh) {
        setShouldUpdateCurrentView(false);
        othersOwe = true;
    } else if (page && page->agendaMainViewControllerRefreshCurrentViewForObject(*this, object)) {
        // Passes true, so the reload is not held back by the screen being out of view, unlike the
        // flag path below, which waits for the next appearance.
        refreshCurrentView(true);
        othersOwe = true;
    } else {
        setShouldUpdateCurrentView(true);
    }
    if (!othersOwe) return;
    auto active = getActiveCalendarCollectionView();
    for (const auto& calendar : getAllCalendarCollectionViewsArray())
        if (calendar != active) calendar->setShouldReloadData(true);
}

// ---- Calendars ------------------------------------------------------------------------------------------------

void AgendaMainViewController::refreshCalendarTitle(const std::shared_ptr<CalendarCollectionView>& calendar) {
    // Makes a title without waiting for a scroll: it takes the section now in view and sends its
    // dates through the same method the calendar calls. An inactive calendar or one with no
    // visible section keeps its title.
    if (!calendar || !calendar->isActive()) return;
    auto visible = calendar->getSectionVisibleIndexPath();
    if (!visible) return;
    calendarCollectionViewDidHeaderViewChangedWithDatesArray(calendar.get(), calendar->getDateArrayFromIndexPath(visible));
}

void AgendaMainViewController::calendarCollectionViewDidHeaderViewChangedWithDatesArray(
    CalendarCollectionView* calendar, const std::vector<ns::Date>& dates) {
    // Skipped while the calendar is still gliding, so the title does not run through months that
    // are merely passed.
    if (!calendar || calendar->isDecelerating()) return;
    auto shared = std::dynamic_pointer_cast<CalendarCollectionView>(calendar->shared_from_this());
    if (dates.empty()) return;
    const ns::Date reference =
        calendar->selectedDate().value_or(calendar->initialDate().value_or(CalendarCollectionView::getTodayDate()));
    std::vector<ns::Date> title;
    // The title follows the reference day if it lies in the visible section, and the section's
    // first day if not. For the week of 29 June to 5 July with 2 July selected, the title is made
    // from 2 July. With 12 June selected, it is made from 29 June.
    if (reference >= dates.front() && reference <= dates.back())
        title = {reference};
    else
        title = {dates.front()};
    applyCalendarTitleTo(shared, title);
}

void AgendaMainViewController::calendarCollectionViewDidSelectDate(CalendarCollectionView* calendar, ns::Date date,
                                                                   const CalendarItems&, bool fromUser,
                                                                   const ns::IndexPath&) {
    // Selections made by code are ignored. Otherwise the selection that showPanelNow sets on a
    // calendar would be taken for a tap.
    if (!calendar || !fromUser) return;
    if (calendar == monthCalendarCollectionView().get()) {
        // The week panel takes over and shows the chosen date selected.
        calendar->setSelectedDate(date);
        showCalendarView(weekView(), true, true);
        return;
    }
    if (calendar == weekCalendarCollectionView().get()) {
        // The title changes only when the tap crosses into another month. If the week of 29 June
        // to 5 July is titled for June, a tap on 2 July makes a new title, while a tap on 30 June
        // leaves it. An empty stored month means no title has been set yet.
        if (!m_weekViewHeaderMonth.empty() && agendaMainShortMonthName(date) != m_weekViewHeaderMonth)
            applyCalendarTitleTo(weekCalendarCollectionView(), {date});
    }
}

bool AgendaMainViewController::calendarCollectionViewShouldLongPressureTapped(CalendarCollectionView*, ns::Date,
                                                                              const CalendarItems&,
                                                                              const ns::IndexPath&) {
    // The summary page takes no long presses; prepareToShowMainViewController also turns the add
    // action off for that filter.
    return userAgendaMethods()->mainFilter() != UserAgendaMethods::kSummary;
}

void AgendaMainViewController::calendarCollectionViewDidLongPressureTapped(CalendarCollectionView*, ns::Date date,
                                                                           const CalendarItems&,
                                                                           const ns::IndexPath&) {
    // The flag is set when a page is opened, so a long press on a page without an add action ends
    // here. Pages that do not implement the delegate interface are passed over.
    if (!m_isAddActionEnabled) return;
    for (const auto& page : m_agendaMainDelegates)
        if (auto* delegate = dynamic_cast<AgendaMainMethodsDelegate*>(page.get()))
            delegate->agendaMainViewControllerAddActionSelectedForDate(*this, date);
}

// ---- Pages ----------------------------------------------------------------------------------------------------

void AgendaMainViewController::segmentedButtonsViewDidButtonTapped(SegmentedButtonsView& view,
                                                                   const std::shared_ptr<ZOVButton>&,
                                                                   std::uint64_t newSegment, std::uint64_t) {
    // Taps from a different strip are ignored. The index is checked against the engine's present
    // list, which may be shorter than it was when the strip was built.
    auto strip = m_menuView;
    if (!strip || strip->segmentedButtonsView().get() != &view) return;
    if (newSegment >= userAgendaMethods()->activeMenuItemsArray().size()) return;
    prepareToShowMainViewControllerForIndex(newSegment);
}

void AgendaMainViewController::prepareToShowMainViewControllerForIndex(std::uint64_t index) {
    const auto& items = userAgendaMethods()->activeMenuItemsArray();
    // Turns a position in the menu into a page and its filter. An index outside the list is
    // ignored and the current page stays.
    if (index == ns::NotFound || index >= items.size()) return;
    const auto& item = items[index];
    const std::int64_t mainFilter = UserAgendaMethods::getAgendaMainFilterForIdentifier(item->menuIdentifier());
    // An item without a screen class still sets its filter, but with a null page, and the
    // container is then emptied.
    prepareToShowMainViewController(item->hasScreenClass() ? item->mainViewController() : nullptr, mainFilter);
}

void AgendaMainViewController::addCalendarDelegateMainViewController(const ui::ViewControllerPtr& controller) {
    if (!controller) return;
    // The list collects the pages opened so far, without duplicates, so that each can be taken off
    // the week calendar below.
    if (std::find(m_mainViewControllers.begin(), m_mainViewControllers.end(), controller) ==
        m_mainViewControllers.end())
        m_mainViewControllers.push_back(controller);
    if (auto week = weekCalendarCollectionView()) {
        std::vector<std::shared_ptr<ns::Object>> pages(m_mainViewControllers.begin(), m_mainViewControllers.end());
        // All known pages are removed before the current one is added, which leaves one page
        // listening to the week calendar. Without this, a page opened earlier would go on reacting
        // to dates while hidden, and a page opened twice could be registered twice.
        week->removeCalendarDelegatesInArray(pages);
        week->addCalendarDelegate(controller);
    }
}

void AgendaMainViewController::prepareToShowMainViewController(const ui::ViewControllerPtr& controller,
                                                               std::int64_t mainFilter) {
    // Puts the page in place first and sets the engine's filter last. Setting the filter can bring
    // a report back to userAgendaMethodsShouldUpdateViewForObject, which asks the page in
    // m_agendaMainDelegates; if the filter came first, the report would find the old page or none.
    if (!isViewLoaded()) return;
    m_agendaMainDelegates.clear();
    auto container = mainContainerView();
    if (controller) {
        addCalendarDelegateMainViewController(controller);
        m_agendaMainDelegates.push_back(controller);
        if (container) {
            // The page is the only child shown in the container.
            for (const auto& child : childViewControllers())
                if (child != controller && child->isViewLoaded() && child->view()->superview() == container) {
                    // The usual order for taking out a child controller: announce it, remove its
                    // view, then cut the parent link.
                    child->willMoveToParentViewController(nullptr);
                    child->view()->removeFromSuperview();
                    child->removeFromParentViewController();
                }
            setChildViewController(controller, container, ns::Value());
        }
        // A page of the list base takes the screen as the receiver of its item and day reports.
        if (controller->respondsToKey(kAgendaDetailDelegateKey))
            controller->setValueForKey(ns::Value(shared_from_this()), kAgendaDetailDelegateKey);
        if (controller->respondsToKey(kAgendaMainContainerViewControllerKey))
            controller->setValueForKey(ns::Value(shared_from_this()), kAgendaMainContainerViewControllerKey);
    } else if (container) {
        // No page for this item, so whatever the container showed before is removed and the old
        // page does not stay under the new filter.
        removeChildViewControllersFromView(container);
    }
    // Adding needs a page to receive the date as well as one of these three filters, so with a
    // null page it is off.
    m_isAddActionEnabled = controller && (mainFilter == UserAgendaMethods::kAppointments ||
                                          mainFilter == UserAgendaMethods::kShifts ||
                                          mainFilter == UserAgendaMethods::kToDos);
    const bool summary = mainFilter == UserAgendaMethods::kSummary;
    // The summary belongs to the week panel. The switch is made without indicator or animation, so
    // it is done before the buttons vanish below; with the buttons hidden, the user could not
    // leave the month. Before the first appearance the week panel is active already.
    if (summary && didAppearedOnce() && activeView() == monthView()) showCalendarView(weekView(), false, false);
    for (const auto& button : {weekButton(), monthButton()})
        if (button) button->setAlpha(summary ? 0 : 1);
    // Compared first, so that opening the same page again does not set an unchanged filter.
    if (userAgendaMethods()->mainFilter() != mainFilter) userAgendaMethods()->setMainFilter(mainFilter);
}

// ---- Filters --------------------------------------------------------------------------------------------------

void AgendaMainViewController::filterViewControllerDidApplyFilterDictionary(FilterViewController&,
                                                                            const FilterDictionary& current,
                                                                            const FilterDictionary& changed) {
    // Merges the chosen values into the engine's present filters. Each filter starts from its
    // current value and is replaced only where its section gives a usable choice, so a missing
    // section does not reset anything.
    if (changed.empty()) return;
    auto engine = userAgendaMethods();
    std::int64_t users = engine->userFilter();
    std::int64_t status = engine->statusFilter();
    std::optional<UserAgendaMethods::Codes> clubs = engine->clubCodesFilterArray();
    // Gives a value when the section holds exactly one. A section that is absent, empty or has two
    // or more values gives null, and the filter concerned keeps its value. The lambda refers to
    // current and must not outlive this call.
    auto single = [&current](std::uint64_t section) -> ModelDataPickerObject::Ptr {
        auto found = current.find(section);
        if (found == current.end() || found->second.size() != 1) return nullptr;
        return found->second.front();
    };
    if (auto value = single(0); value && value->codeid()) users = *value->codeid();
    if (auto value = single(kClubsSection)) {
        // An entry with an empty code removes the club restriction list, whereas any other entry
        // makes a list of that one code.
        if (value->code().empty())
            clubs = std::nullopt;
        else
            clubs = UserAgendaMethods::Codes{value->code()};
    }
    if (auto value = single(kStatusSection); value && value->codeid()) status = *value->codeid();
    // The three filters are passed in one call, so the engine never holds a mix of old and new
    // choices between them.
    engine->applyUserFilter(users, status, clubs);
}

std::int64_t AgendaMainViewController::usersFilterViewApplyDefaultUsersFilter(UsersSelectionView*) {
    // The selection view starts from the engine's filter, so the icons agree with the data from
    // the beginning.
    return userAgendaMethods()->userFilter();
}

void AgendaMainViewController::usersFilterViewDidSelectedUsersFilter(UsersSelectionView*, std::int64_t filter) {
    userAgendaMethods()->setUserFilter(filter);
}

bool AgendaMainViewController::menuContainerViewControllerShouldhandlePanGestureRecognizer(
    MenuContainerViewController&, ui::GestureRecognizer& gesture) {
    // The side menu may follow a pan that started on a navigation bar. Pans elsewhere stay with
    // the calendars and pages, which scroll sideways or hold rows of their own.
    return std::dynamic_pointer_cast<ui::NavigationBar>(gesture.view()) != nullptr;
}

// ---- Page reports ---------------------------------------------------------------------------------------------

std::vector<std::shared_ptr<ns::Object>> AgendaMainViewController::pageDelegates() const {
    // Returns a list of its own, so a page that changes m_agendaMainDelegates while it is being
    // called does not disturb the loop over the result.
    return {m_agendaMainDelegates.begin(), m_agendaMainDelegates.end()};
}

void AgendaMainViewController::agendaObjectDidSelectItem(ns::Object*, const std::shared_ptr<CalendarTableViewItem>& item) {
    // Follows an item from the summary to the page it belongs to. Items without a filter, taps
    // made on other pages and filters with no active page are ignored.
    if (!item || !item->mainFilter()) return;
    if (userAgendaMethods()->mainFilter() != UserAgendaMethods::kSummary) return;
    const std::int64_t index = UserAgendaMethods::getActiveIndexForAgendaMainFilter(*item->mainFilter());
    if (index == UserAgendaMethods::kNone) return;
    std::weak_ptr<AgendaMainViewController> weak = screenSelf();
    // Done in two turns. The first opens the page, which replaces the entry in
    // m_agendaMainDelegates, and the second hands the item to the delegate found there. Sent in
    // the same turn, the item would reach a page that has only just been put in place.
    ns::dispatchAsync(ns::mainQueue(), [weak, index, item] {
        auto self = weak.lock();
        if (!self) return;
        // With a strip the change goes through a tap, so that the highlighted segment and the page
        // agree. Without one the page is opened by its index.
        if (auto strip = self->m_menuView) {
            if (auto row = strip->segmentedButtonsView()) row->tapButtonAtSegment(static_cast<std::uint64_t>(index));
            strip->selectSegmentAtIndex(static_cast<std::uint64_t>(index));
        } else {
            self->prepareToShowMainViewControllerForIndex(static_cast<std::uint64_t>(index));
        }
        ns::dispatchAsync(ns::mainQueue(), [weak, item] {
            auto self = weak.lock();
            if (!self) return;
            for (const auto& page : self->pageDelegates())
                if (auto* delegate = dynamic_cast<AgendaOtherMethodsDelegate*>(page.get()))
                    delegate->agendaObjectDidSelectItem(self.get(), item);
        });
    });
}

void AgendaMainViewController::agendaObjectDidSelectDate(ns::Object*, ns::Date date) {
    auto calendar = getActiveCalendarCollectionView();
    if (!calendar || !calendar->isActive()) return;
    // A day that is already selected needs no scroll. A calendar with no selection never compares
    // equal, so its first date always goes through.
    if (calendar->selectedDate() == date) return;
    calendar->scrollToSectionForDate(date, date);
}

// ---- Customers from rows ----------------------------------------------------------------------------------------

void AgendaMainViewController::zovTableViewCellOpenCustomerDetailViewControllerForCustomerCode(ZOVTableViewCell& row,
                                                                                              const std::string& code) {
    // Fetches the customer in the background, then updates the row and opens the customer's page
    // on the main queue. An empty code ends here, before the indicator is shown.
    if (code.empty()) return;
    ZOVProgressHUD::showWithStatus(kProgressKey);
    std::shared_ptr<Customer> start;
    // If the customer page last showed this same customer, that object is refreshed rather than a
    // new one looked up by code. A different code leaves start null.
    if (m_customerContainerVC)
        if (auto shown = m_customerContainerVC->customer(); shown && shown->code() == code) start = shown;
    std::weak_ptr<AgendaMainViewController> weak = screenSelf();
    // A campaign-call row shows the downloaded customer too (on the main queue, as every change of a view).
    std::weak_ptr<ns::Object> weakRow = row.weak_from_this();
    auto operation = ns::Operation::create(
        [weak, start, code, weakRow](ns::Operation&) {
            std::shared_ptr<Customer> customer =
                start ? CustomerModelMethods::getCustomerFromServerAndCheckWithCustomerFromDatabase(start)
                      : CustomerModelMethods::getCustomerFromServerAndCheckWithCustomerCode(code);
            ns::dispatchAsync(ns::mainQueue(), [weak, customer, weakRow] {
                // Rows can be freed or reused while the download runs, so the row is held weakly.
                // The cast picks out the one row class that shows customer data; other rows are
                // left as they are.
                if (auto shown = std::dynamic_pointer_cast<CampaignTranCustomerRow>(weakRow.lock()); shown && customer)
                    shown->refreshWithCustomer(customer);
                auto self = weak.lock();
                if (!self) {
                    // The indicator belongs to the whole app, so it has to go even when the screen
                    // that raised it no longer exists.
                    ZOVProgressHUD::dismiss();
                    return;
                }
                self->openCustomer(customer);
            });
        },
        kCustomerDownloadName);
    operation->setQueuePriority(ns::Operation::QueuePriority::High);
    operation->setQualityOfService(ns::Operation::QualityOfService::UserInteractive);
    Globals::sharedSingletonInstance()->downloadOperationQueue()->addOperation(operation);
}

void AgendaMainViewController::openCustomer(const std::shared_ptr<Customer>& customer) {
    // A customer without a main club is treated like a failed download: the indicator goes first,
    // then the message is shown, and no page is opened.
    if (!customer || ns::isBlank(customer->getMainClub())) {
        ZOVProgressHUD::dismiss();
        ZOVAlertControllerMethods::showAlertWithTitle(kAgendaMainErrorTitleKey, kAgendaMainNoCustomerMessageKey, screenSelf());
        return;
    }
    // The customer page is made once and used again for later customers. It is marked as opened
    // from the agenda before it receives its first customer.
    if (!m_customerContainerVC) {
        m_customerContainerVC = ZOVViewController::newFromStoryboard<CustomerContainerViewController>();
        m_customerContainerVC->setOpenedFromAgendaOrCampaign(true);
    }
    m_customerContainerVC->setCustomer(customer);
    if (auto navigation = navigationController()) {
        const auto& stack = navigation->viewControllers();
        // If a customer page is already on top, it has just been given the new customer and no
        // second one is pushed. Two quick taps on rows therefore do not stack two pages.
        const bool onTop = !stack.empty() && std::dynamic_pointer_cast<CustomerContainerViewController>(stack.back());
        if (!onTop) navigation->pushViewController(m_customerContainerVC, true);
    }
    ZOVProgressHUD::dismiss();
}
