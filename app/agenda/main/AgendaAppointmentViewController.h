// AgendaAppointmentViewController: the appointments page of the agenda screen. The day's appointments stand under
// one header per wall-clock hour of the day (00:00 to 23:00, also on a day whose clocks change); the list opens at
// the current hour, keeps the hour in view from day to day, and books a new appointment in the appointment screen
// ("CustomerAppointmentViewController", found by class name or, on tablets without the class, as its scene of the
// storyboard "Customers"; nothing opens without either, nor on phones, where the class opens none): from the add
// menu (one entry per active appointment type), or, when there is one type only, from a long press on an hour
// header (for that hour) or on a day of the agenda screen's calendar.
//
//     auto page = ZOVViewController::newViewController<AgendaAppointmentViewController>();
//     page->setAgendaDetailDelegate(mainScreen);
//     calendar->addCalendarDelegate(page);
//
// Its tables always scroll (so that the hour can be brought into view) whether or not manual refresh is allowed.
// Ownership: as AgendaDetailViewController; the column-title row strongly. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "agenda/main/AgendaAppointmentTableHeaderView.h"
#include "agenda/main/AgendaDetailViewController.h"

class ActivityTableViewCell;

class AgendaAppointmentViewController : public AgendaDetailViewController,
                                        public AgendaAppointmentTableHeaderViewDelegate {
public:
    using Hour = std::vector<ns::Date>;  // its start and its end
    static constexpr double kHourHeaderHeight = 38.0;
    static constexpr int kHoursInDay = 24;
    static constexpr const char* kNoAppointmentsKey = "labelAgendaNoAppointments";
    // Where the appointment screen is found when its class is not.
    static constexpr const char* kAppointmentStoryboard = "Customers";
    static constexpr const char* kAppointmentSceneIdentifier = "CustomerAppointmentViewControllerStoryboardID";

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

    // The hours of the selected day: 24 entries [h:00, (h+1):00] of the day's wall clock in the device's zone
    // (the last ends at the next day's 00:00; an hour the clocks skip lasts an hour from where the clock resumes).
    // None without a selected day.
    std::optional<std::vector<Hour>> getHoursArray() const;
    const std::vector<Hour>& hoursSectionArray() const { return m_hoursSectionArray; }
    std::int64_t lastVisibleSection() const { return m_lastVisibleSection; }
    void setLastVisibleSection(std::int64_t section) { m_lastVisibleSection = section; }
    const std::shared_ptr<ActivityTableViewCell>& headerRow() const { return m_headerRow; }

    // Opens the appointment screen for the day, with the time slot and the activity type when given.
    void presentCustomerAppointmentMainViewControllerForSelectedDate(const std::optional<ns::Date>& date,
                                                                     const std::optional<Hour>& datesArray,
                                                                     const std::optional<std::string>& activityCode);

    // ---- Hooks ----
    void postInit() override;
    std::shared_ptr<ui::Nib> getCellNib() override;
    std::shared_ptr<ui::Nib> getHeaderNib() override;
    void loadHeaderView() override;
    // The header row's area lies in the page's strip, outside any table: the page hands it the change of language.
    void applyLanguage() override;
    // One section per hour, each with the items whose start reads that hour on the selected day's wall clock.
    void refreshSectionsArrayWithDetailArray(const Items& items) override;
    // In place only for an appointment whose start and insert date did not change with its last save.
    bool refreshCell(const std::shared_ptr<ui::TableViewCell>& cell, ns::IndexPath indexPath,
                     const Item& item) override;
    // The hour kept from the day before, else the current hour of the wall clock; kNotFound without a day.
    std::int64_t defaultSection() override;
    void willChangeLastDetailTableView(const std::shared_ptr<ZOVTableView>& previous) override;

    // ---- Tables ----
    void tableCollectionViewDidInitializedTableView(TableCollectionView& view,
                                                    const std::shared_ptr<CollectionTableView>& table,
                                                    ns::IndexPath indexPath) override;
    void tableCollectionViewDidReloadTableView(TableCollectionView& view, CollectionTableView& table) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& table, std::int64_t section) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& table, std::int64_t section) override;

    // ---- Adding ----
    void agendaMainViewControllerAddActionSelectedForDate(ZOVViewController& screen, ns::Date date) override;
    void slideMenuViewDidSelectMenuObject(SlideMenuView& menu, const ModelDataPickerObject::Ptr& entry) override;
    void agendaAppointmentTableHeaderViewDidLongTappedWithDatesArray(AgendaAppointmentTableHeaderView& header,
                                                                     const std::vector<ns::Date>& dates) override;

protected:
    void viewDidLoad() override;

private:
    // Whether a long press may book: no add menu, or one entry only.
    bool allowsLongPressBooking();
    // The wall-clock day (year, month, day) of the selected day key.
    std::optional<std::array<int, 3>> selectedDay() const;

    std::vector<Hour> m_hoursSectionArray;
    std::int64_t m_lastVisibleSection{kNotFound};
    std::shared_ptr<ActivityTableViewCell> m_headerRow;
};
