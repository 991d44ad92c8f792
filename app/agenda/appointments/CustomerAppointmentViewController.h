// CustomerAppointmentViewController: the modal screen that books a new appointment for a customer, or moves and
// edits a pending one. It holds three parts, each created on first use:
//   - the appointment form: the activity editor (CustomerActivityEditViewController) embedded as a child, which
//     holds the appointment's start activity and agenda entry and does all validation and saving;
//   - the day view (CustomerActiveAppointmentsViewController): a week strip and a table of hour rows per day, where
//     a tap on an hour or the drop of the appointment's box on it sets the appointment's time;
//   - the month calendar (CalendarViewController, month layout), shown in place of the day view to pick a day.
// Both calendars carry a users filter (the class "UsersSelectionView", found by name; none while it is missing)
// that switches between the user's own appointments and the store's. The screen itself writes no record: it
// prepares the editor for its case, hands it the chosen times, and forwards Save and Cancel to it. No hour is
// blocked: appointments already booked are only shown.
//
//     auto screen = CustomerAppointmentViewController::newViewController();    // null on phones
//     screen->setCustomerCode(code);
//     screen->setActivityCode("APP");
//     screen->presentFromViewController(from);                              // in the modal container
//
// Registered under "CustomerAppointmentViewController" (scene "CustomerAppointmentViewControllerStoryboardID" of
// storyboard "Customers"); the customer screens and the user history find it by that name. On phones the class
// operation looks for "CustomerAppointmentMBViewController", which this system does not have, so on phones no
// appointment screen opens.
//
// Ownership: the engine, the three parts, the two users filters and the inputs strongly; the outlets weakly.
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "EditTableViewController/EditDelegateMethodsUpdateProtocol.h"
#include "ZOVClasses/ZOVViewController.h"
#include "agenda/appointments/CustomerActiveAppointmentsViewController.h"
#include "agenda/engine/UserAgendaMethodsDelegate.h"
#include "customers/edit/CustomerActivityScreensInterface.h"
#include "loyalty/UserTransactionsActivityScreens.h"
#include "ns/Date.h"
#include "shell/CalendarCollectionViewDelegate.h"

class Agd;
class CalendarViewController;
class CampaignActivity;
class Customer;
class CustomerActivityEditViewController;
class NEBOrmModel;
class UserAgendaMethods;
class ZOVContainerControllerView;
class ZOVImageView;
class ZOVLabel;
class ZOVView;

class CustomerAppointmentViewController : public ZOVViewController,
                                          public CustomerAppointmentScreenInterface,
                                          public UserTransactionsAppointmentScreen,
                                          public CustomerActiveAppointmentsViewControllerDelegate,
                                          public CalendarCollectionViewDelegate,
                                          public UserAgendaMethodsDelegate,
                                          public EditDelegateMethodsUpdateProtocol {
public:
    static constexpr const char* kScreenClassName = "CustomerAppointmentViewController";
    static constexpr const char* kPhoneClassName = "CustomerAppointmentMBViewController";
    static constexpr const char* kUsersSelectionClassName = "UsersSelectionView";
    static constexpr const char* kNewTitleKey = "labelAppointmentNew";
    static constexpr const char* kEditTitleKey = "labelAppointmentEditTitle";
    static constexpr std::int64_t kAppointmentTypeGroup = 1;
    // The users filter: 136 x 50 (wide enough for the longer captions, "Κατάστημα", as on the agenda screen), 8
    // above the bottom and 20 from the right edge of its area.
    static constexpr double kUsersFilterWidth = 136;
    static constexpr double kUsersFilterHeight = 50;
    static constexpr double kTopBarHeight = 66;
    // The form's column; the day area takes the rest.
    static constexpr double kFormWidth = 480;

    static std::optional<std::string> storyboardName() { return "Customers"; }
    static std::optional<std::string> storyboardIdentifier() { return "CustomerAppointmentViewControllerStoryboardID"; }
    // Registers the scene and its view's nib (done once when the library loads).
    static void registerStoryboardScene();
    // The class operation: on phones the phone class when it exists (none here: null), else this screen from its
    // storyboard.
    static std::shared_ptr<ZOVViewController> newViewController();

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

    // ---- Inputs ----
    const std::shared_ptr<Customer>& listCustomer() const { return m_listCustomer; }
    void setListCustomer(const std::shared_ptr<Customer>& customer) override { m_listCustomer = customer; }
    const std::string& customerCode() const { return m_customerCode; }
    void setCustomerCode(const std::string& code) override { m_customerCode = code; }
    const std::vector<ns::Date>& datesArray() const { return m_datesArray; }
    void setDatesArray(const std::vector<ns::Date>& dates) override { m_datesArray = dates; }
    const std::optional<std::string>& activityCode() const { return m_activityCode; }
    void setActivityCode(const std::string& code) override { m_activityCode = code; }
    const std::shared_ptr<Agd>& customerAgd() const { return m_customerAgd; }
    // Also hands the entry to the day view when it exists.
    void setCustomerAgd(const std::shared_ptr<Agd>& agd) override;
    const std::shared_ptr<NEBOrmModel>& campaignModel() const { return m_campaignModel; }
    void setCampaignModel(const std::shared_ptr<NEBOrmModel>& model) override { m_campaignModel = model; }
    const std::shared_ptr<CampaignActivity>& campaignActivity() const { return m_campaignActivity; }
    void setCampaignActivity(const std::shared_ptr<CampaignActivity>& activity) override {
        m_campaignActivity = activity;
    }
    const std::optional<ns::Date>& initialDate() const { return m_initialDate; }
    void setInitialDate(const std::optional<ns::Date>& day) override { m_initialDate = day; }
    bool openMonthCalendarInNewAppointment() const { return m_openMonthCalendarInNewAppointment; }
    void setOpenMonthCalendarInNewAppointment(bool on) { m_openMonthCalendarInNewAppointment = on; }

    // ---- Parts, created on first use ----
    std::shared_ptr<UserAgendaMethods> userAgendaMethods();
    // Null while the class "UsersSelectionView" is missing.
    std::shared_ptr<ui::View> usersSelectionView();
    std::shared_ptr<ui::View> monthlyCalendarUsersSelectionView();
    std::shared_ptr<CustomerActivityEditViewController> customerAppointmentEditViewController();
    // Null without its container.
    std::shared_ptr<CustomerActiveAppointmentsViewController> activeAppointmentsViewController();
    std::shared_ptr<CalendarViewController> monthlyCalendarViewController();
    bool hasEditor() const { return m_editor != nullptr; }
    bool hasActiveAppointments() const { return m_activeAppointments != nullptr; }
    bool hasMonthlyCalendar() const { return m_monthlyCalendar != nullptr; }
    // The title key chosen when the view loaded.
    const std::string& titleKey() const { return m_titleKey; }

    // ---- Outlets ----
    std::shared_ptr<ZOVContainerControllerView> appointmentEditContainerView() const { return m_editContainer.lock(); }
    std::shared_ptr<ZOVContainerControllerView> activeAppointmentsContainerView() const {
        return m_activeContainer.lock();
    }
    std::shared_ptr<ZOVContainerControllerView> monthlyCalendarContainerView() const { return m_monthContainer.lock(); }
    std::shared_ptr<ZOVView> mainView() const { return m_mainView.lock(); }
    std::shared_ptr<ZOVView> rightContainerView() const { return m_rightContainer.lock(); }
    std::shared_ptr<ZOVView> monthButtonView() const { return m_monthButtonView.lock(); }
    std::shared_ptr<ZOVImageView> monthButtonBackgroundImageView() const { return m_monthButtonBackground.lock(); }
    std::shared_ptr<ZOVImageView> backMonthButtonImage() const { return m_backMonthButtonImage.lock(); }
    std::shared_ptr<ZOVImageView> shadowImageView() const { return m_shadow.lock(); }
    std::shared_ptr<ZOVImageView> topShadowImageView() const { return m_topShadow.lock(); }
    std::shared_ptr<ZOVLabel> monthLabel() const { return m_monthLabel.lock(); }
    std::shared_ptr<ZOVLabel> selectedDateLabel() const { return m_selectedDateLabel.lock(); }

    // ---- Operations ----
    // Shows the screen in the modal container over the screen, with the progress indicator and a bar.
    void presentFromViewController(const std::shared_ptr<ui::ViewController>& from) override;
    void didDoneButtonTapped(const std::shared_ptr<ns::Object>& sender) override;
    void didCancelButtonTapped(const std::shared_ptr<ns::Object>& sender) override;
    // The month calendar (YES) or the day view (NO), on the given day (default: getSelectedDate).
    void monthlyCalendarShow(bool show, bool animated);
    void monthlyCalendarShow(bool show, bool animated, std::optional<ns::Date> day);
    // The day to show: the visible calendar's selection, the entry's day, the initial date, or today (day keys).
    std::optional<ns::Date> getSelectedDate();
    bool isMonthlyCalendarVisible();
    bool isActiveAppointmentsVisible();
    // Adds the form and the day view to their containers unless they are children already.
    void checkAndAddViewControllers();
    void didMonthButtonPressed(ui::GestureRecognizer& recognizer);

    // ---- Answers ----
    void editDelegateUpdateEnableUpdateAction(ns::Object* form, bool enabled) override;
    void customerActiveAppointmentsViewControllerDidApplyTimeIntervalFromDate(
        CustomerActiveAppointmentsViewController& panel, ns::Date from, ns::Date to) override;
    std::shared_ptr<Customer> customerActiveAppointmentsViewControllerGetListCustomer(
        CustomerActiveAppointmentsViewController& panel) override;
    bool calendarCollectionViewShouldSelectDate(CalendarCollectionView* calendar, ns::Date date,
                                                const CalendarItems& details, bool fromUser,
                                                const ns::IndexPath& indexPath) override;
    void calendarCollectionViewDidSelectDate(CalendarCollectionView* calendar, ns::Date date,
                                             const CalendarItems& details, bool fromUser,
                                             const ns::IndexPath& indexPath) override;
    void userAgendaMethodsDidUserFilterChangedTo(UserAgendaMethods& engine, std::int64_t userFilter) override;
    void userAgendaMethodsShouldUpdateViewForObject(UserAgendaMethods& engine, const ns::Value& object) override;

    // ---- Life cycle and skin ----
    void postInit() override;
    void viewWillAppearForFirstTime() override;
    void applySkin() override;
    void applyLanguage() override;

protected:
    void viewDidLoad() override;

private:
    friend struct CustomerAppointmentViewControllerNib;
    std::shared_ptr<CustomerAppointmentViewController> self();
    std::shared_ptr<ui::View> newUsersSelectionView(ui::Size size);
    void applyTitle();
    void carryUsersFilter(const std::shared_ptr<ui::View>& to);

    std::shared_ptr<Customer> m_listCustomer;
    std::string m_customerCode;
    std::vector<ns::Date> m_datesArray;
    std::optional<std::string> m_activityCode;
    std::shared_ptr<Agd> m_customerAgd;
    std::shared_ptr<NEBOrmModel> m_campaignModel;
    std::shared_ptr<CampaignActivity> m_campaignActivity;
    std::optional<ns::Date> m_initialDate;
    bool m_openMonthCalendarInNewAppointment{false};
    bool m_hadAgdAtLoad{false};
    std::string m_titleKey;

    std::shared_ptr<UserAgendaMethods> m_engine;
    std::shared_ptr<ui::View> m_usersSelectionView;
    std::shared_ptr<ui::View> m_monthUsersSelectionView;
    bool m_usersSelectionLooked{false};
    bool m_monthUsersSelectionLooked{false};
    std::shared_ptr<CustomerActivityEditViewController> m_editor;
    std::shared_ptr<CustomerActiveAppointmentsViewController> m_activeAppointments;
    std::shared_ptr<CalendarViewController> m_monthlyCalendar;

    std::weak_ptr<ZOVContainerControllerView> m_editContainer;
    std::weak_ptr<ZOVContainerControllerView> m_activeContainer;
    std::weak_ptr<ZOVContainerControllerView> m_monthContainer;
    std::weak_ptr<ZOVView> m_mainView;
    std::weak_ptr<ZOVView> m_rightContainer;
    std::weak_ptr<ZOVView> m_monthButtonView;
    std::weak_ptr<ZOVImageView> m_monthButtonBackground;
    std::weak_ptr<ZOVImageView> m_backMonthButtonImage;
    std::weak_ptr<ZOVImageView> m_shadow;
    std::weak_ptr<ZOVImageView> m_topShadow;
    std::weak_ptr<ZOVLabel> m_monthLabel;
    std::weak_ptr<ZOVLabel> m_selectedDateLabel;
};
