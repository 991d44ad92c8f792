// CustomerActiveAppointmentsViewController: the time-slot chooser of the customer appointment screen. While the
// user books or moves one appointment, it shows the appointments already booked on the chosen day, hour by hour:
// a one-week strip on top, under it one page per day of the strip (a table of the day's 24 wall-clock hours, rows
// of CustomerActiveAppointmentsTableViewCell), and a cover faded in while the selected day is scrolled out of the
// strip. A tap on an hour, or the drop of the booked appointment's box on it, hands the host the hour as an
// interval; selecting another day moves the appointment's times onto that day.
//
//     auto day = ZOVViewController::newFromXib<CustomerActiveAppointmentsViewController>();
//     day->setListCustomer(customer);
//     day->setUserAgendaMethods(engine);            // registers the panel with the engine
//     day->setCustomerAgd(appointment);             // may be unsaved, may have no start yet
//     day->setDelegate(host);                       // hears of the chosen intervals
//     day->setInitialDate(dayKey);                  // applied when the panel first appears
//
// Hour rows are built from calendar components of the day in the device's time zone, so a day with a daylight-
// saving change still has the hours 00:00 to 23:00 and every appointment stands under the hour its start shows.
// A day's rows are built once and cached; a page reload rebuilds them.
//
// Ownership: the engine, the appointment and the customer strongly; the delegate and the outlets weakly.
// Threads: main thread only; selection placement and the strip's second refresh step wait a turn of the main
// queue so that the tables and the strip have reloaded first.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "EditTableViewController/EditDelegateMethodsValueProtocol.h"
#include "TableCollectionView/TableCollectionView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "agenda/appointments/CustomerActiveAppointmentsTableViewCell.h"
#include "agenda/engine/CalendarTableViewItem.h"
#include "agenda/engine/UserAgendaMethodsDelegate.h"
#include "ns/Date.h"
#include "shell/CalendarCollectionViewDelegate.h"

class Agd;
class CalendarCollectionView;
class CollectionTableView;
class Customer;
class CustomerActiveAppointmentsViewController;
class UserAgendaMethods;
class ZOVImageView;
class ZOVLabel;

// What the panel tells and asks its host; both operations optional.
class CustomerActiveAppointmentsViewControllerDelegate {
public:
    virtual ~CustomerActiveAppointmentsViewControllerDelegate() = default;
    // The user chose the interval (start not after end).
    virtual void customerActiveAppointmentsViewControllerDidApplyTimeIntervalFromDate(
        CustomerActiveAppointmentsViewController& /*panel*/, ns::Date /*from*/, ns::Date /*to*/) {}
    // The customer the rows show; null lets the panel use its own listCustomer.
    virtual std::shared_ptr<Customer> customerActiveAppointmentsViewControllerGetListCustomer(
        CustomerActiveAppointmentsViewController& /*panel*/) {
        return nullptr;
    }
};

class CustomerActiveAppointmentsViewController : public ZOVViewController,
                                                 public CalendarCollectionViewDelegate,
                                                 public TableCollectionViewDelegate,
                                                 public ui::TableViewDataSource,
                                                 public ui::TableViewDelegate,
                                                 public CustomerActiveAppointmentsTableViewCellDelegate,
                                                 public EditDelegateMethodsValueProtocol,
                                                 public UserAgendaMethodsDelegate {
public:
    static constexpr const char* kNibName = "CustomerActiveAppointmentsViewController";
    static std::string xibName() { return kNibName; }
    static constexpr const char* kWeekCellNibName = "CalendarWeekAppointmentCollectionViewCell";
    // The grid of a day: rows of 60 minutes, each of one sub-slot of 60 minutes.
    static constexpr int kRowMinutes = 60;
    static constexpr int kSlotMinutes = 60;
    static constexpr double kWeekStripHeight = 90;
    static constexpr double kDisableFadeDuration = 0.3;
    static constexpr std::int64_t kNoPage = INT64_MAX;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

    // ---- Inputs ----
    const std::shared_ptr<UserAgendaMethods>& userAgendaMethods() const { return m_userAgendaMethods; }
    // Stores the engine and registers the panel as its delegate.
    void setUserAgendaMethods(const std::shared_ptr<UserAgendaMethods>& engine);
    const std::shared_ptr<Agd>& customerAgd() const { return m_customerAgd; }
    void setCustomerAgd(const std::shared_ptr<Agd>& agd) { m_customerAgd = agd; }
    const std::shared_ptr<Customer>& listCustomer() const { return m_listCustomer; }
    void setListCustomer(const std::shared_ptr<Customer>& customer) { m_listCustomer = customer; }
    std::shared_ptr<CustomerActiveAppointmentsViewControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<CustomerActiveAppointmentsViewControllerDelegate>& d) { m_delegate = d; }
    const std::optional<ns::Date>& initialDate() const { return m_initialDate; }
    void setInitialDate(std::optional<ns::Date> day) { m_initialDate = day; }
    const std::optional<ns::Date>& selectedDate() const { return m_selectedDate; }
    // Stores the day; moves the appointment's interval onto it (or to the current hour of that day) and hands it
    // to the host; hides the cover.
    void setSelectedDate(std::optional<ns::Date> day);
    bool isApplyingTimeInterval() const { return m_isApplyingTimeInterval; }

    // ---- Outlets ----
    std::shared_ptr<CalendarCollectionView> weekCalendarCollectionView() const { return m_weekCalendar.lock(); }
    std::shared_ptr<TableCollectionView> dayTableCollectionView() const { return m_dayTables.lock(); }
    std::shared_ptr<ZOVImageView> calendarBottomShadowImageView() const { return m_shadow.lock(); }
    std::shared_ptr<ZOVLabel> disableLabel() const { return m_disableLabel.lock(); }

    // ---- Operations ----
    // Scrolls the week strip to the day and selects it.
    void applySelectedDate(std::optional<ns::Date> day);
    // Hands the interval to the host when both are set and start is not after end.
    void applyTimeIntervalFromDate(const std::optional<ns::Date>& from, const std::optional<ns::Date>& to);
    // The interval on the day (a day key): the times kept when they fall on it, else moved onto it keeping their
    // hour and minute; missing or inverted times become the current hour of that day. None without a day.
    static std::optional<std::vector<ns::Date>> getValidIntervalForGMTDate(const std::optional<ns::Date>& day,
                                                                          const std::optional<ns::Date>& from,
                                                                          const std::optional<ns::Date>& to);
    // The hour rows of a day (a day key) for the records: one row per kRowMinutes of the wall-clock day, each
    // holding one list per sub-slot of the records whose start reads a time within it; the appointment being
    // booked first (it replaces the records of the same key). Each row's title is its wall-clock hour.
    static CalendarTableViewItem::Items hourRowsForDay(ns::Date day, const std::vector<std::shared_ptr<Agd>>& records,
                                                       const std::shared_ptr<Agd>& current);
    std::shared_ptr<Customer> getListCustomer();
    // The day key of a page.
    std::optional<ns::Date> getDateForTableCollectionViewSection(std::int64_t page);
    // The page of a day key, or kNoPage.
    std::int64_t getSectionForDate(ns::Date day);
    CalendarTableViewItem::Items getDayTableViewArrayForTableView(ui::TableView& table) {
        return getDayTableViewArrayForTableView(table, false);
    }
    CalendarTableViewItem::Items getDayTableViewArrayForTableView(ui::TableView& table, bool refresh);
    void reloadCurrentDayTableView();
    void reloadDayTableView(const std::shared_ptr<CollectionTableView>& table);
    void refreshWeekCalendarData();
    void showDisableLabel(bool show);
    // The visible table of the selected day; null when none is on show.
    std::shared_ptr<CollectionTableView> currentDayTableView();

    // ---- Week strip ----
    void calendarCollectionViewDidSelectDate(CalendarCollectionView* calendar, ns::Date date,
                                             const CalendarItems& details, bool fromUser,
                                             const ns::IndexPath& indexPath) override;
    void calendarCollectionViewDidEndScrollWithSelectedDateVisible(CalendarCollectionView* calendar,
                                                                   bool visible) override;

    // ---- Day pages ----
    void tableCollectionViewDidInitializedTableView(TableCollectionView& view,
                                                    const std::shared_ptr<CollectionTableView>& table,
                                                    ns::IndexPath indexPath) override;
    void tableCollectionViewWillDisplayTableView(TableCollectionView& view,
                                                 const std::shared_ptr<CollectionTableView>& table,
                                                 ns::IndexPath indexPath) override;
    void tableCollectionViewDidScrolledToSection(
        TableCollectionView& view, std::uint64_t section, std::uint64_t fromSection, bool byDragging,
        const std::vector<std::shared_ptr<CollectionTableView>>& visibleTableViews) override;
    bool tableCollectionViewShouldReloadTableView(TableCollectionView& view, CollectionTableView& table) override;

    std::int64_t tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;

    // ---- Others ----
    void customerActiveAppointmentsTableViewCellDidSelectDatesArray(CustomerActiveAppointmentsTableViewCell& row,
                                                                   const std::vector<ns::Date>& dates) override;
    void editDelegateValueDidApplyValue(ns::Object* sender, const ns::Value& value, const ns::Value& displayValue,
                                        const std::string& column, const std::shared_ptr<ns::Object>& model,
                                        const std::shared_ptr<EditTableViewItem>& item) override;
    void userAgendaMethodsDidUserFilterChangedTo(UserAgendaMethods& engine, std::int64_t userFilter) override;

    // ---- Life cycle and skin ----
    void viewWillAppearForFirstTime() override;
    void applySkin() override;

protected:
    void viewDidLoad() override;

private:
    friend struct CustomerActiveAppointmentsViewControllerNib;
    std::shared_ptr<CustomerActiveAppointmentsViewController> self();
    std::optional<ns::Date> dayOfTable(ui::TableView& table);

    std::shared_ptr<UserAgendaMethods> m_userAgendaMethods;
    std::shared_ptr<Agd> m_customerAgd;
    std::shared_ptr<Customer> m_listCustomer;
    std::weak_ptr<CustomerActiveAppointmentsViewControllerDelegate> m_delegate;
    std::optional<ns::Date> m_initialDate;
    std::optional<ns::Date> m_selectedDate;
    bool m_isApplyingTimeInterval{false};
    std::map<ns::Date, CalendarTableViewItem::Items> m_dataMutableDictionary;

    std::weak_ptr<CalendarCollectionView> m_weekCalendar;
    std::weak_ptr<TableCollectionView> m_dayTables;
    std::weak_ptr<ZOVImageView> m_shadow;
    std::weak_ptr<ZOVLabel> m_disableLabel;
};
