/*
 * Hosts the booking of one appointment: it joins the form, the day panel and a month calendar,
 * which shares the panel with them by turns. The parts are built on first request and kept, and
 * the day panel, the calendar and both users filters work on the one engine the screen creates.
 * The form is asked for before the day panel is filled, because it may itself create the
 * appointment that the day panel then shows. An interval chosen in the day panel comes back
 * through its delegate call and goes on to the form; a day the user taps in the month calendar
 * closes the calendar and goes to the day panel. Switching goes through monthlyCalendarShow, which
 * keeps alpha and child controllers in step, and getSelectedDate reads both to find the day in
 * force.
 */
#include "agenda/appointments/CustomerAppointmentViewController.h"

#include "Categories/NSStringTranslationAdditions.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVView.h"
#include "agenda/activity/CustomerActivityEditViewController.h"
#include "agenda/calendar/CalendarCollectionView.h"
#include "agenda/calendar/CalendarViewController.h"
#include "agenda/engine/UserAgendaMethods.h"
#include "ns/DateFormatter.h"
#include "ns/Format.h"
#include "records/Activity.h"
#include "records/Agd.h"
#include "records/At.h"
#include "records/RecordValues.h"
#include "shell/AppSettings.h"
#include "shell/UsersFilterDelegate.h"
#include "ui/Animation.h"
#include "ui/Layer.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/Nib.h"
#include "ui/Storyboard.h"

using Screen = CustomerAppointmentViewController;

namespace appointmentscreen {
constexpr const char* kSceneNibName = "CustomerAppointmentViewController";
constexpr const char* kBackgroundColorName = "editBackgroundColor";
constexpr const char* kMonthLabelKey = "labelMonthView";
constexpr const char* kEditKey = "labelEdit";
constexpr std::int64_t kImageGroupGlobalImages = 1;
constexpr std::int64_t kTintDefaultColorIndex = 6;
constexpr std::int64_t kButtonHighlightedColorIndex = 13;
constexpr double kSwitchDuration = 0.3;
// The keyed properties of the users filter, which this library reaches by class name only.
constexpr const char* kUsersSelectionDelegateKey = "usersSelectionDelegate";
constexpr const char* kDefaultSelectionKey = "defaultSelection";

std::string translated(const std::string& key) {
    return NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(key);
}
}  // namespace appointmentscreen
namespace aps = appointmentscreen;

// The scene: the form on the left; on the right the day area (a top bar with the month button, the chosen day and
// the users filter, and the day view under it); the shadow along the boundary. The month calendar's container is
// laid over the whole panel, so that a month's days have room for their appointments.
struct CustomerAppointmentViewControllerNib {
    // Creates the views, constrains them, then stores them in the owner's outlets. With an owner
    // that is not a Screen the same tree is built and returned, but no outlet is set.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        auto root = ui::View::create<ZOVView>(ui::Rect(0, 0, 940, 700));
        auto edit = ui::View::create<ZOVContainerControllerView>();
        auto main = ui::View::create<ZOVView>();
        auto month = ui::View::create<ZOVContainerControllerView>();
        auto shadow = ui::View::create<ZOVImageView>();
        auto right = ui::View::create<ZOVView>();
        auto active = ui::View::create<ZOVContainerControllerView>();
        auto monthButton = ui::View::create<ZOVView>();
        auto monthBackground = ui::View::create<ZOVImageView>();
        auto back = ui::View::create<ZOVImageView>();
        auto monthLabel = ui::View::create<ZOVLabel>();
        auto dateLabel = ui::View::create<ZOVLabel>();
        auto topShadow = ui::View::create<ZOVImageView>();
        // The autoresizing translation is turned off for each view before it is added; left on, it
        // would create constraints from the empty frames that conflict with the ones activated
        // below.
        auto add = [](const ui::ViewPtr& view, const ui::ViewPtr& in) {
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            in->addSubview(view);
        };
        // The order of adding is the stacking order: the month container lies above the form and
        // the day area, and the top shadow above the day view whose upper edge it covers. Parents
        // come before their children.
        add(edit, root);
        add(main, root);
        add(month, root);
        add(shadow, root);
        add(right, main);
        add(active, main);
        add(topShadow, main);
        add(monthButton, right);
        add(monthBackground, monthButton);
        add(back, monthButton);
        add(monthLabel, monthButton);
        add(dateLabel, right);
        const auto& safe = root->safeAreaLayoutGuide();
        auto editWidth = edit->widthAnchor().constraintEqualToConstant(Screen::kFormWidth);
        // Activation comes after all views are added, since constrained views need a common
        // ancestor. The date label ends kUsersFilterWidth + 32 before the right edge: viewDidLoad
        // puts the filter 20 from that edge, so 12 points stay free between them, the same gap as
        // to the month button. Inside the 150 wide button the text starts at 8 + 22 + 6 = 36 and
        // ends 8 before the edge, which leaves it 106.
        ui::LayoutConstraint::activateConstraints({
            edit->topAnchor().constraintEqualToAnchor(safe->topAnchor()),
            edit->bottomAnchor().constraintEqualToAnchor(safe->bottomAnchor()),
            edit->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor()),
            editWidth,
            main->topAnchor().constraintEqualToAnchor(safe->topAnchor()),
            main->bottomAnchor().constraintEqualToAnchor(safe->bottomAnchor()),
            main->leadingAnchor().constraintEqualToAnchor(edit->trailingAnchor()),
            main->trailingAnchor().constraintEqualToAnchor(safe->trailingAnchor()),
            month->topAnchor().constraintEqualToAnchor(safe->topAnchor()),
            month->bottomAnchor().constraintEqualToAnchor(safe->bottomAnchor()),
            month->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor()),
            month->trailingAnchor().constraintEqualToAnchor(safe->trailingAnchor()),
            shadow->topAnchor().constraintEqualToAnchor(main->topAnchor()),
            shadow->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor()),
            shadow->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor()),
            shadow->widthAnchor().constraintEqualToConstant(6),
            right->topAnchor().constraintEqualToAnchor(main->topAnchor()),
            right->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor()),
            right->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor()),
            right->heightAnchor().constraintEqualToConstant(Screen::kTopBarHeight),
            active->topAnchor().constraintEqualToAnchor(right->bottomAnchor()),
            active->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor()),
            active->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor()),
            active->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor()),
            topShadow->topAnchor().constraintEqualToAnchor(right->bottomAnchor()),
            topShadow->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor()),
            topShadow->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor()),
            topShadow->heightAnchor().constraintEqualToConstant(4),
            monthButton->leadingAnchor().constraintEqualToAnchor(right->leadingAnchor(), 20),
            monthButton->bottomAnchor().constraintEqualToAnchor(right->bottomAnchor(), -8),
            monthButton->heightAnchor().constraintEqualToConstant(Screen::kUsersFilterHeight),
            monthButton->widthAnchor().constraintEqualToConstant(150),
            monthBackground->topAnchor().constraintEqualToAnchor(monthButton->topAnchor()),
            monthBackground->bottomAnchor().constraintEqualToAnchor(monthButton->bottomAnchor()),
            monthBackground->leadingAnchor().constraintEqualToAnchor(monthButton->leadingAnchor()),
            monthBackground->trailingAnchor().constraintEqualToAnchor(monthButton->trailingAnchor()),
            back->leadingAnchor().constraintEqualToAnchor(monthButton->leadingAnchor(), 8),
            back->centerYAnchor().constraintEqualToAnchor(monthButton->centerYAnchor()),
            back->widthAnchor().constraintEqualToConstant(22),
            back->heightAnchor().constraintEqualToConstant(22),
            monthLabel->leadingAnchor().constraintEqualToAnchor(back->trailingAnchor(), 6),
            monthLabel->trailingAnchor().constraintEqualToAnchor(monthButton->trailingAnchor(), -8),
            monthLabel->topAnchor().constraintEqualToAnchor(monthButton->topAnchor()),
            monthLabel->bottomAnchor().constraintEqualToAnchor(monthButton->bottomAnchor()),
            dateLabel->leadingAnchor().constraintEqualToAnchor(monthButton->trailingAnchor(), 12),
            dateLabel->trailingAnchor().constraintEqualToAnchor(right->trailingAnchor(),
                                                                -(Screen::kUsersFilterWidth + 32)),
            dateLabel->bottomAnchor().constraintEqualToAnchor(right->bottomAnchor(), -8),
            dateLabel->heightAnchor().constraintEqualToConstant(Screen::kUsersFilterHeight),
        });
        dateLabel->setTextAlignment(ui::TextAlignment::Center);
        monthButton->setClipsToBounds(true);
        monthButton->layer()->setCornerRadius(6);
        if (auto screen = std::dynamic_pointer_cast<Screen>(owner)) {
            screen->m_editContainer = edit;
            screen->m_activeContainer = active;
            screen->m_monthContainer = month;
            screen->m_mainView = main;
            screen->m_rightContainer = right;
            screen->m_monthButtonView = monthButton;
            screen->m_monthButtonBackground = monthBackground;
            screen->m_backMonthButtonImage = back;
            screen->m_shadow = shadow;
            screen->m_topShadow = topShadow;
            screen->m_monthLabel = monthLabel;
            screen->m_selectedDateLabel = dateLabel;
        }
        return {root};
    }
};

namespace {
// The comma expression runs the registration during static initialization and then yields true;
// the constant exists only for that effect.
const bool kCustomerAppointmentSceneRegistered = (Screen::registerStoryboardScene(), true);
}  // namespace

// The function-local static lets the registration run once however often this is called. The
// scene's factory sets the nib name before postInit and hands out a finished shared_ptr, which
// self() depends on.
void Screen::registerStoryboardScene() {
    static const bool registered = [] {
        ui::Nib::registerNib(aps::kSceneNibName, &CustomerAppointmentViewControllerNib::build);
        ui::Storyboard::registerViewController(*storyboardName(), *storyboardIdentifier(), [] {
            auto screen = std::make_shared<Screen>();
            screen->setNibName(aps::kSceneNibName);
            screen->postInit();
            return screen;
        });
        return true;
    }();
    (void)registered;
    (void)kCustomerAppointmentSceneRegistered;
}

// On a phone the result is an instance of the class registered under kPhoneClassName, or null when
// there is none or it is not a ZOVViewController, so callers must expect null. Elsewhere the scene
// is registered first, so the call also works before this file's static initializers have run.
std::shared_ptr<ZOVViewController> Screen::newViewController() {
    if (GlobalMethods::isIphoneDevice()) {
        const ns::Class* phone = ns::Class::named(kPhoneClassName);
        return phone ? std::dynamic_pointer_cast<ZOVViewController>(phone->create()) : nullptr;
    }
    registerStoryboardScene();
    return ZOVViewController::newFromStoryboard<Screen>();
}

namespace appointmentscreen {
// The class answers whether a screen opens on this device: on phones only with a phone class of its own.
class ScreenClass : public CustomerAppointmentScreenClass {
public:
    using CustomerAppointmentScreenClass::CustomerAppointmentScreenClass;
    // Repeats the phone test of newViewController without creating a screen; change the two
    // together, or a caller may be told that a screen opens and then get null.
    bool opensOnThisDevice() const override {
        return !GlobalMethods::isIphoneDevice() || ns::Class::named(Screen::kPhoneClassName) != nullptr;
    }
};
}  // namespace appointmentscreen

const ns::Class& Screen::staticClass() {
    // The class creates its objects through newViewController, so asking it for an instance on a
    // phone yields the phone class's object, or null, and not necessarily a Screen.
    static const aps::ScreenClass cls(kScreenClassName, &ZOVViewController::staticClass(),
                                      [] { return std::static_pointer_cast<ns::Object>(Screen::newViewController()); });
    return cls;
}
const ns::Class& Screen::objectClass() const { return staticClass(); }

namespace {
// Builds the class object during static initialization instead of on the first call to
// staticClass.
[[maybe_unused]] const ns::Class& kCustomerAppointmentViewControllerRegistered = Screen::staticClass();
}  // namespace

// Needs a shared_ptr that already owns the screen, so it must not be used from a constructor.
std::shared_ptr<Screen> Screen::self() { return std::static_pointer_cast<Screen>(shared_from_this()); }

void Screen::postInit() {
    ZOVViewController::postInit();
    // The setting is read once per screen; changing it later does not affect a screen that already
    // exists.
    m_openMonthCalendarInNewAppointment = AppSettings::openMonthCalendarInNewAppointment();
}

// Keeps the day panel on the same appointment as the screen. A panel that does not exist yet gets
// the appointment when activeAppointmentsViewController builds it.
void Screen::setCustomerAgd(const std::shared_ptr<Agd>& agd) {
    m_customerAgd = agd;
    if (m_activeAppointments) m_activeAppointments->setCustomerAgd(agd);
}

// ---- Parts ----

std::shared_ptr<UserAgendaMethods> Screen::userAgendaMethods() {
    // The filter is set before the screen becomes a delegate, so the starting value is not a
    // change the screen has to answer; its answer would build the month calendar. A missing user
    // code becomes an empty string.
    if (!m_engine) {
        const std::string user = Globals::sharedSingletonInstance()->iuserCode().value_or("");
        m_engine = UserAgendaMethods::initAppointmentForUser(user);
        m_engine->setUserFilter(UsersFilterDelegate::kFilterStore);
        m_engine->addDelegate(shared_from_this());
    }
    return m_engine;
}

// Finds the view class by name and returns null when it is not registered or is not a view. The
// engine goes in as the object that hears of a selection, together with its current filter, so a
// new view starts on the choice already in force.
std::shared_ptr<ui::View> Screen::newUsersSelectionView(ui::Size size) {
    const ns::Class* cls = ns::Class::named(kUsersSelectionClassName);
    auto view = cls ? std::dynamic_pointer_cast<ui::View>(cls->create()) : nullptr;
    if (!view) return nullptr;
    view->setFrame(ui::Rect(0, 0, size.width, size.height));
    view->setValueForKey(ns::Value(std::static_pointer_cast<ns::Object>(userAgendaMethods())),
                         aps::kUsersSelectionDelegateKey);
    view->setValueForKey(ns::Value(userAgendaMethods()->userFilter()), aps::kDefaultSelectionKey);
    return view;
}

std::shared_ptr<ui::View> Screen::usersSelectionView() {
    // The flag, not the pointer, records that the lookup was done, so a null result is kept too
    // and the class is not looked up again on each call.
    if (!m_usersSelectionLooked) {
        m_usersSelectionLooked = true;
        auto area = rightContainerView();
        m_usersSelectionView = newUsersSelectionView(area ? area->bounds().size : ui::Size{kUsersFilterWidth, kUsersFilterHeight});
    }
    return m_usersSelectionView;
}

std::shared_ptr<ui::View> Screen::monthlyCalendarUsersSelectionView() {
    if (!m_monthUsersSelectionLooked) {
        // The month calendar needs a filter view of its own, because a view can have only one
        // superview. The two stay in step through the engine's filter, which carryUsersFilter
        // writes into the one about to be shown.
        m_monthUsersSelectionLooked = true;
        m_monthUsersSelectionView = newUsersSelectionView({kUsersFilterWidth, kUsersFilterHeight});
    }
    return m_monthUsersSelectionView;
}

std::shared_ptr<CustomerActivityEditViewController> Screen::customerAppointmentEditViewController() {
    if (m_editor) return m_editor;
    auto editor = ZOVViewController::newFromXib<CustomerActivityEditViewController>();
    // Stored before it is configured, so a nested request during the setup gets this editor and
    // not a second one.
    m_editor = editor;
    editor->setListCustomer(m_listCustomer);
    if (auto container = topContainerViewController()) editor->setTopContainerViewController(container);
    editor->setLoadAsContainerView(true);
    editor->setShowCustomerDescr(true);
    editor->setDisableCellWidthRatio(true);
    editor->setUpdateDelegate(std::static_pointer_cast<EditDelegateMethodsUpdateProtocol>(self()));
    if (m_activeAppointments)
        editor->setDatetimeDelegate(std::static_pointer_cast<EditDelegateMethodsValueProtocol>(m_activeAppointments));
    // The first matching source decides: a campaign model with its activity wins even over an
    // existing appointment, then comes the existing appointment, and only without both is a new
    // one made from the customer code, activity code and dates.
    if (m_campaignModel && m_campaignActivity) {
        editor->createActivityFromCampaignModel(m_campaignModel, m_campaignActivity);
    } else if (m_customerAgd) {
        // The form edits the very appointment the screen already holds, so there is nothing to
        // take over and the function can return here.
        editor->editActivityForModel(m_customerAgd);
        return editor;
    } else {
        editor->createActivityForCustomerCode(m_customerCode, kAppointmentTypeGroup, m_activityCode, m_datesArray);
        // The hour handed over without a customer (a long press on an hour of the agenda) is the new appointment's
        // time, as a tap on that hour sets it; the form takes a slot itself only for the anonymous customer and
        // keeps its default hour for a named one.
        if (m_customerCode.empty() && m_datesArray.size() >= 2)
            if (auto at = editor->customerAt()) {
                // The first and last entries are used, so a longer list still gives its outer
                // bounds: 09:00, 09:30, 10:00 becomes 09:00 to 10:00. This expects the dates in
                // ascending order; a list of fewer than two leaves the form's times alone.
                at->setStart(ns::Value(m_datesArray.front()));
                at->setFinish(ns::Value(m_datesArray.back()));
            }
    }
    // The form has just created the appointment. Taking it over here makes the screen, and a day
    // panel that already exists, work on the same object as the form.
    setCustomerAgd(editor->customerAgd());
    return editor;
}

std::shared_ptr<CustomerActiveAppointmentsViewController> Screen::activeAppointmentsViewController() {
    // Null comes back while the container view does not exist, and nothing is remembered about it,
    // so a later call can still build the panel.
    if (m_activeAppointments || !activeAppointmentsContainerView()) return m_activeAppointments;
    auto day = ZOVViewController::newFromXib<CustomerActiveAppointmentsViewController>();
    m_activeAppointments = day;
    day->setListCustomer(m_listCustomer);
    day->setUserAgendaMethods(userAgendaMethods());
    day->setCustomerAgd(m_customerAgd);
    // This call may create the editor. m_activeAppointments is already set by then, so such an
    // editor finds the panel by itself; the assignment here serves an editor that was made
    // earlier, when there was no panel to link.
    customerAppointmentEditViewController()->setDatetimeDelegate(
        std::static_pointer_cast<EditDelegateMethodsValueProtocol>(day));
    // The editor may just have made the appointment being booked.
    day->setCustomerAgd(m_customerAgd);
    day->setDelegate(std::static_pointer_cast<CustomerActiveAppointmentsViewControllerDelegate>(self()));
    // The new panel has no parent yet, so getSelectedDate cannot pick the panel's own day and
    // falls to the month calendar, the appointment, the initial date or today.
    day->setInitialDate(getSelectedDate());
    return day;
}

std::shared_ptr<CalendarViewController> Screen::monthlyCalendarViewController() {
    // As with the day panel, a missing container gives null without being remembered, so callers
    // check the result.
    if (m_monthlyCalendar || !monthlyCalendarContainerView()) return m_monthlyCalendar;
    auto month = ZOVViewController::newFromStoryboard<CalendarViewController>();
    m_monthlyCalendar = month;
    month->setCalendarType(CalendarCollectionView::kCalendarTypeMonth);
    month->addCalendarCollectionViewDelegate(userAgendaMethods());
    // The screen listens so that a day tapped by the user can close the calendar; see
    // calendarCollectionViewDidSelectDate.
    month->addCalendarCollectionViewDelegate(shared_from_this());
    if (auto filter = std::dynamic_pointer_cast<ZOVView>(monthlyCalendarUsersSelectionView())) {
        month->setFilterView(filter);
        month->setFilterViewWidth(kUsersFilterWidth);
        month->setFilterViewHeight(kUsersFilterHeight);
    }
    // At this point the calendar is not a child yet, so a day panel on show provides the day and
    // the calendar opens on the date the user was looking at.
    month->setInitialDate(getSelectedDate());
    return month;
}

// ---- Days ----

bool Screen::isMonthlyCalendarVisible() {
    // Alpha alone is not enough: the container can already be opaque while the calendar is not yet
    // its child. The exact comparison with 1 works because this code only ever sets the alpha to 0
    // or 1.
    auto container = monthlyCalendarContainerView();
    if (!m_monthlyCalendar || !container || container->alpha() != 1) return false;
    return m_monthlyCalendar->parentViewController().get() == this;
}

bool Screen::isActiveAppointmentsVisible() {
    // Same double test as for the calendar. The day area gets alpha 0 while the month is shown,
    // although the day panel stays a child underneath.
    auto area = mainView();
    if (!m_activeAppointments || !area || area->alpha() != 1) return false;
    return m_activeAppointments->parentViewController().get() == this;
}

// What the user sees comes first and stored data after it. With the month calendar on show and 12
// May selected, an appointment dated 3 May still gives 12 May; the appointment's insdate counts
// only while no visible panel has a selection. Without an appointment date or initial date the
// result is today, so in this code there is always a day.
std::optional<ns::Date> Screen::getSelectedDate() {
    if (isMonthlyCalendarVisible() && m_monthlyCalendar->selectedDate()) return m_monthlyCalendar->selectedDate();
    if (isActiveAppointmentsVisible() && m_activeAppointments->selectedDate())
        return m_activeAppointments->selectedDate();
    if (m_customerAgd && m_customerAgd->insdate().isDate())
        return UserAgendaMethods::dayKeyForDate(m_customerAgd->insdate().dateValue());
    if (m_initialDate) return m_initialDate;
    return UserAgendaMethods::dayKeyForDate(ns::Date::now());
}

void Screen::checkAndAddViewControllers() {
    // The form is fetched before the day panel because it may create the appointment. The parent
    // tests make the function repeatable: a controller that is already a child of this screen is
    // not added again.
    auto editor = customerAppointmentEditViewController();
    // Passed on again here, since the editor may have been created before the screen had its top
    // container.
    if (auto container = topContainerViewController()) editor->setTopContainerViewController(container);
    if (editor->parentViewController().get() != this)
        if (auto area = appointmentEditContainerView()) setChildViewController(editor, area);
    if (auto day = activeAppointmentsViewController(); day && day->parentViewController().get() != this)
        setChildViewController(day, activeAppointmentsContainerView());
}

void Screen::carryUsersFilter(const std::shared_ptr<ui::View>& to) {
    // Either filter's choice is the engine's; the one coming into view shows it.
    if (to) to->setValueForKey(ns::Value(userAgendaMethods()->userFilter()), aps::kDefaultSelectionKey);
}

// The day is read here, before the overload changes any alpha; afterwards the panel being left no
// longer counts as visible and its selection would be lost.
void Screen::monthlyCalendarShow(bool show, bool animated) { monthlyCalendarShow(show, animated, getSelectedDate()); }

void Screen::monthlyCalendarShow(bool show, bool animated, std::optional<ns::Date> day) {
    auto container = monthlyCalendarContainerView();
    auto area = mainView();
    // Adds a push to the month container's layer; both directions animate this one layer. Nothing
    // is added when the switch is not animated or the container is missing.
    auto pushFrom = [&](const char* subtype) {
        if (!animated || !container) return;
        auto transition = ui::Transition::create(ui::kTransitionPush, subtype);
        transition->setDuration(aps::kSwitchDuration);
        container->layer()->addAnimation(transition, ui::kTransitionKey);
    };
    if (show) {
        auto month = monthlyCalendarViewController();
        // Leaves before anything is hidden, so if the calendar cannot be built the day area stays
        // on screen.
        if (!month || !container) return;
        if (area) area->setAlpha(0);
        container->setAlpha(1);
        // The shadow was added above the month container and is also raised on every return to the
        // day view, so the container has to be brought forward each time.
        if (auto parent = container->superview()) parent->bringSubviewToFront(container.get());
        carryUsersFilter(monthlyCalendarUsersSelectionView());
        month->setSelectedDate(day);
        pushFrom(ui::kTransitionFromRight);
        // Hiding detaches the calendar from the screen but keeps the object, so each new showing
        // adds the same controller again.
        if (month->parentViewController().get() != this) setChildViewController(month, container);
        return;
    }
    // The alphas change before the controllers are added, so a day panel built below no longer
    // takes its initial date from the calendar. The chosen day is not lost: it came in as a
    // parameter and is applied to the panel further down.
    if (area) area->setAlpha(1);
    if (container) container->setAlpha(0);
    if (auto shadow = shadowImageView())
        if (auto parent = shadow->superview()) parent->bringSubviewToFront(shadow.get());
    checkAndAddViewControllers();
    carryUsersFilter(usersSelectionView());
    // Comes after checkAndAddViewControllers, because on the first return from the calendar the
    // panel is created there. For a panel that already existed, this is the step that moves it to
    // the day picked in the calendar.
    if (m_activeAppointments) m_activeAppointments->applySelectedDate(day);
    pushFrom(ui::kTransitionFromLeft);
    // Takes away the calendar's parent, which is what isMonthlyCalendarVisible tests and what
    // makes the next showing add it again.
    if (container) removeChildViewControllersFromView(container);
}

// ---- Presentation and buttons ----

void Screen::presentFromViewController(const std::shared_ptr<ui::ViewController>& from) {
    TopContainerViewController::presentVC(self(), true, TopContainerViewController::kSizeStyleCustom, from, true,
                                          ui::Size{0, 0}, ui::EdgeInsets{50, 40, 50, 40}, ui::Size{730, 700},
                                          ui::Size{0, 0}, false);
}

void Screen::didDoneButtonTapped(const std::shared_ptr<ns::Object>& sender) {
    // Uses the member and not the accessor, so the button never creates a form just to save it;
    // without a form nothing happens.
    if (m_editor) m_editor->didDoneButtonTapped(sender);
}

void Screen::didCancelButtonTapped(const std::shared_ptr<ns::Object>& sender) {
    if (m_editor) {
        m_editor->didCancelButtonTapped(sender);
        return;
    }
    // Reached when the month calendar opened first and no day was chosen: no form exists then, so
    // the screen closes itself and returns no object.
    if (auto container = topContainerViewController()) container->dismissWithReturnedObject(nullptr);
}

// ---- Life cycle ----

void Screen::viewDidLoad() {
    ZOVViewController::viewDidLoad();
    // Recorded now because the form later fills m_customerAgd for a new appointment as well; from
    // then on the pointer no longer tells new from existing. The title key chosen from it stays
    // for the life of the screen.
    m_hadAgdAtLoad = m_customerAgd != nullptr;
    m_titleKey = m_hadAgdAtLoad ? kEditTitleKey : kNewTitleKey;
    // The month container covers the whole panel, so it has to be invisible until the calendar is
    // asked for.
    if (auto month = monthlyCalendarContainerView()) month->setAlpha(0);
    zovNavigationItem()->addNavigationItemType(ZOVNavigationItemMethods::kCancel);
    zovNavigationItem()->addNavigationItemType(ZOVNavigationItemMethods::kSave);
    // Saving starts disabled; the form switches it through editDelegateUpdateEnableUpdateAction.
    zovNavigationItem()->rightBarButtonEnable(false);
    applyTitle();
    if (auto button = monthButtonView()) {
        button->setUserInteractionEnabled(true);
        auto press = ui::GestureRecognizer::create<ui::LongPressGestureRecognizer>();
        // With no minimum duration the recognizer begins on touch down and ends on release, which
        // gives one recognizer both the pressed look and the tap.
        press->setMinimumPressDuration(0);
        // The button holds the recognizer and the recognizer its handler, so a strong reference to
        // the screen would form a cycle and keep it alive.
        std::weak_ptr<Screen> weak = self();
        press->addTarget(weak, [weak](ui::GestureRecognizer& recognizer) {
            if (auto screen = weak.lock()) screen->didMonthButtonPressed(recognizer);
        });
        button->addGestureRecognizer(press);
    }
    if (auto area = rightContainerView()) {
        if (auto filter = usersSelectionView()) {
            filter->setTranslatesAutoresizingMaskIntoConstraints(false);
            area->addSubview(filter);
            // The view may come from a class looked up by name, so its size is fixed here and not
            // left to its content. The offsets of 8 and 20 match those of the month button on the
            // other side of the bar.
            ui::LayoutConstraint::activateConstraints({
                filter->heightAnchor().constraintEqualToConstant(kUsersFilterHeight),
                filter->bottomAnchor().constraintEqualToAnchor(area->bottomAnchor(), -8),
                filter->trailingAnchor().constraintEqualToAnchor(area->trailingAnchor(), -20),
                filter->widthAnchor().constraintEqualToConstant(kUsersFilterWidth),
            });
        }
    }
    if (auto shadow = shadowImageView())
        if (auto parent = shadow->superview()) parent->bringSubviewToFront(shadow.get());
}

void Screen::viewWillAppearForFirstTime() {
    ZOVViewController::viewWillAppearForFirstTime();
    // The calendar opens first only for a new appointment with the setting on and no day given. A
    // caller's day makes the choice unnecessary, so the day view is shown at once.
    if (m_titleKey == kNewTitleKey && m_openMonthCalendarInNewAppointment && monthlyCalendarContainerView() &&
        !m_initialDate) {
        // On this path neither the form nor the day panel exists yet; both, and with them the new
        // appointment, are made when a day is picked and monthlyCalendarShow runs with false.
        monthlyCalendarShow(true, false);
        zovNavigationItem()->rightBarButtonEnable(false);
        return;
    }
    checkAndAddViewControllers();
}

// The activity of the appointment's start replaces the code the screen was opened with. For an
// activity translated as "Visit", a new appointment is titled "Visit" and an existing one "Visit
// (Edit)" if labelEdit reads "Edit". An empty code, or an activity that is not in the cache,
// leaves the plain title.
void Screen::applyTitle() {
    std::optional<std::string> code = m_activityCode;
    if (m_customerAgd)
        if (auto start = m_customerAgd->startAt()) code = textOf(start->activity());
    std::string title = aps::translated(m_titleKey);
    if (code && !code->empty()) {
        if (auto activity = Activity::cachedActivity(*code)) {
            // An activity without a translation key has its code looked up as the key instead.
            const std::string text = aps::translated(activity->listTranslationKey().value_or(*code));
            title = m_titleKey == kEditTitleKey ? ns::format("%@ (%@)", text, aps::translated(aps::kEditKey)) : text;
        }
    }
    setTitle(title);
    zovNavigationItem()->applyNavigationTitle(title);
}

void Screen::applySkin() {
    ZOVViewController::applySkin();
    if (auto root = view()) UIViewTheme::applyThemeBackgroundColorName(root, aps::kBackgroundColorName);
    if (auto button = monthButtonView()) UIViewTheme::applyThemeBackgroundColor(button, aps::kTintDefaultColorIndex);
    // State 0 is the clear resting look and state 1 the highlight; didMonthButtonPressed switches
    // between these two numbers.
    if (auto background = monthButtonBackgroundImageView()) {
        background->applyThemeBackgroundColorName("clearBackgroundColor", 0);
        background->applyThemeBackgroundColor(aps::kButtonHighlightedColorIndex, 1);
        background->setCurrentState(0);
    }
    if (auto back = backMonthButtonImage()) {
        back->applyThemeBackgroundImageNameUsingRenderingMode("backListButton", aps::kImageGroupGlobalImages, false);
        back->applyThemeBackgroundColorName("clearBackgroundColor", 0);
        back->setCurrentState(0);
    }
    if (auto shadow = shadowImageView())
        UIViewTheme::applyThemeBackgroundImageName(shadow, "leftShadow", aps::kImageGroupGlobalImages);
    if (auto top = topShadowImageView())
        UIViewTheme::applyThemeBackgroundImageName(top, "topShadow", aps::kImageGroupGlobalImages);
    if (auto label = monthLabel()) {
        UIViewTheme::applyThemeTextColorName(label, "appointmentMonthButtonTextColor");
        UIViewTheme::applyThemeBackgroundColorName(label, "clearBackgroundColor");
    }
}

void Screen::applyLanguage() {
    ZOVViewController::applyLanguage();
    if (auto label = monthLabel()) label->setText(aps::translated(aps::kMonthLabelKey));
    // The title key is chosen in viewDidLoad; while it is empty there is no title to translate
    // yet.
    if (!m_titleKey.empty()) applyTitle();
}

// The highlight follows the touch, and only a normal end opens the calendar; a cancelled touch
// just restores the resting look.
void Screen::didMonthButtonPressed(ui::GestureRecognizer& recognizer) {
    auto background = monthButtonBackgroundImageView();
    if (recognizer.state() == ui::GestureRecognizerState::Began) {
        if (background) background->setCurrentState(1);
    } else if (recognizer.state() == ui::GestureRecognizerState::Ended) {
        if (background) background->setCurrentState(0);
        monthlyCalendarShow(true, true);
    } else if (recognizer.state() == ui::GestureRecognizerState::Cancelled) {
        if (background) background->setCurrentState(0);
    }
}

// ---- Answers ----

void Screen::editDelegateUpdateEnableUpdateAction(ns::Object*, bool enabled) {
    zovNavigationItem()->rightBarButtonEnable(enabled);
}

void Screen::customerActiveAppointmentsViewControllerDidApplyTimeIntervalFromDate(
    CustomerActiveAppointmentsViewController&, ns::Date from, ns::Date to) {
    // The label shows only the day of the start, while the form receives both ends. The form is
    // fetched through its accessor, so an interval reported before it exists creates it.
    if (auto label = selectedDateLabel()) label->setText(GlobalFormatters::displayDateFormatter()->stringFromDate(from));
    customerAppointmentEditViewController()->applyTimeIntervalFromDate(from, to);
}

std::shared_ptr<Customer> Screen::customerActiveAppointmentsViewControllerGetListCustomer(
    CustomerActiveAppointmentsViewController&) {
    // Reads the member directly, so a question from the day panel does not create the form. Null
    // makes the panel fall back on the customer it was given.
    return m_editor ? m_editor->listCustomer() : nullptr;
}

bool Screen::calendarCollectionViewShouldSelectDate(CalendarCollectionView*, ns::Date, const CalendarItems&, bool,
                                                    const ns::IndexPath&) {
    return true;
}

void Screen::calendarCollectionViewDidSelectDate(CalendarCollectionView*, ns::Date date, const CalendarItems&,
                                                 bool fromUser, const ns::IndexPath&) {
    // Selections made by code must not switch views: monthlyCalendarShow itself sets the
    // calendar's date while opening it, and reacting to that would close it again. The date is
    // passed along explicitly and does not depend on which panel still counts as visible.
    if (fromUser) monthlyCalendarShow(false, true, date);
}

void Screen::userAgendaMethodsDidUserFilterChangedTo(UserAgendaMethods&, std::int64_t) {
    // Marks the calendar for an update and leaves the timing to it. The accessor builds the
    // calendar if it has not been shown yet, provided its container exists.
    if (auto month = monthlyCalendarViewController()) month->setShouldUpdateCurrentView(true);
}

void Screen::userAgendaMethodsShouldUpdateViewForObject(UserAgendaMethods&, const ns::Value&) {
    // The changed object is not examined; any change marks the calendar's whole current view, just
    // as a new filter does.
    if (auto month = monthlyCalendarViewController()) month->setShouldUpdateCurrentView(true);
}
