/*
 * Turns the selected day's appointments into one section per hour and opens the booking screen for
 * a new one. The base class hands over each day's items; refreshSectionsArrayWithDetailArray sorts
 * them into hours and keeps the hour slots in m_hoursSectionArray, index for index with the
 * sections. When the day changes, the base first calls willChangeLastDetailTableView, which notes
 * the hour in view, and then asks defaultSection where to scroll. Booking from the menu, an hour
 * header or the calendar ends in one method that finds, fills and presents the screen.
 */
#include "agenda/main/AgendaAppointmentViewController.h"

#include <algorithm>

#include "Categories/UIViewConstraints.h"
#include "GeneralClasses/GlobalMethods.h"
#include "SlideMenu/SlideMenuView.h"
#include "TableCollectionView/CollectionTableView.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVView.h"
#include "agenda/activity/ActivityTableViewCell.h"
#include "agenda/calendar/CalendarCollectionView.h"
#include "customers/edit/CustomerActivityScreensInterface.h"
#include "ns/Calendar.h"
#include "records/Agd.h"
#include "records/CustomerModules.h"
#include "ui/Nib.h"
#include "ui/Storyboard.h"

namespace agendaappointments {

// The device's wall clock.
ns::Calendar deviceCalendar() { return ns::Calendar(); }

}  // namespace agendaappointments

using agendaappointments::deviceCalendar;

const ns::Class& AgendaAppointmentViewController::staticClass() {
    static const ns::Class cls("AgendaAppointmentViewController", &AgendaDetailViewController::staticClass(), [] {
        return std::static_pointer_cast<ns::Object>(
            ZOVViewController::newViewController<AgendaAppointmentViewController>());
    });
    return cls;
}
const ns::Class& AgendaAppointmentViewController::objectClass() const { return staticClass(); }

namespace {
// Binding this reference runs staticClass() during static initialisation, so the class object
// exists before other code first asks for it.
[[maybe_unused]] const ns::Class& kAgendaAppointmentViewControllerClass =
    AgendaAppointmentViewController::staticClass();
}

// ---- Set-up ----

void AgendaAppointmentViewController::postInit() {
    // The base sets its defaults here, among them a filter column and no add menu, so it has to
    // run before the settings below or it would undo them.
    AgendaDetailViewController::postInit();
    setEnableFilterView(false);
    // The page scrolls its tables to an hour of its own.
    setDisableIfNeededScroll(false);
    setEnableAddMenu(true);
    setNoResultsTranslationKey(kNoAppointmentsKey);
    m_lastVisibleSection = kNotFound;
}

void AgendaAppointmentViewController::viewDidLoad() {
    // The base builds the add menu in its own viewDidLoad and puts one default entry in it.
    // Clearing the menu before that call would find no menu, and the default entry would stay
    // beside the appointment types.
    AgendaDetailViewController::viewDidLoad();
    auto menu = addMenuView();
    if (!menu) return;
    menu->removeAllMenuObjects();
    if (auto types = CustomerModules::getAppointmentPickerObjectsArray(); types && !types->empty())
        menu->addMenuObjects(*types, 0);
}

// The nib is looked up by name, so it is registered first. getHeaderNib keeps the same order.
std::shared_ptr<ui::Nib> AgendaAppointmentViewController::getCellNib() {
    ActivityTableViewCell::registerNib();
    return ui::Nib::nibWithName(ActivityTableViewCell::kNibName);
}

std::shared_ptr<ui::Nib> AgendaAppointmentViewController::getHeaderNib() {
    AgendaAppointmentTableHeaderView::registerNib();
    return ui::Nib::nibWithName(AgendaAppointmentTableHeaderView::kNibName);
}

void AgendaAppointmentViewController::loadHeaderView() {
    auto strip = detailHeaderView();
    if (!strip) return;
    ActivityTableViewCell::registerNib();
    // Just the row's main view goes into the strip, not the row itself. m_headerRow therefore
    // keeps the row alive, so that applyLanguage can still reach it.
    m_headerRow = ZOVTableViewCell::newFromXibName<ActivityTableViewCell>(std::string(ActivityTableViewCell::kNibName));
    if (!m_headerRow) return;
    m_headerRow->loadAsHeaderForAgenda();
    if (auto main = m_headerRow->mainView()) UIViewConstraints::addSubview(strip, main, ns::Value());
}

void AgendaAppointmentViewController::applyLanguage() {
    AgendaDetailViewController::applyLanguage();
    // There is no header row on phones, where the base leaves the header strip out and does not
    // call loadHeaderView.
    if (m_headerRow) m_headerRow->languageDidChange();
}

void AgendaAppointmentViewController::tableCollectionViewDidInitializedTableView(
    TableCollectionView& view, const std::shared_ptr<CollectionTableView>& table, ns::IndexPath indexPath) {
    AgendaDetailViewController::tableCollectionViewDidInitializedTableView(view, table, indexPath);
    if (table) table->setCustomSeparatorStyle(ZOVTableView::kSeparatorNone);
}

void AgendaAppointmentViewController::tableCollectionViewDidReloadTableView(TableCollectionView&,
                                                                            CollectionTableView& table) {
    // A day whose hours could be built has 24 sections even without appointments, so the label
    // shows when there are no hours at all, as before a day is selected.
    table.showNoResultsLabel(detailSectionsArray().empty());
}

// ---- Hours ----

std::optional<std::array<int, 3>> AgendaAppointmentViewController::selectedDay() const {
    if (!selectedDate()) return std::nullopt;
    // The day key is midnight GMT, so it is read in GMT. Read in a zone five hours behind, the key
    // for 10 May would be 19:00 on 9 May and give the wrong day.
    ns::Calendar gmt;
    gmt.setTimeZone(ns::TimeZone::gmt());
    const ns::DateComponents day = gmt.components(*selectedDate());
    return std::array<int, 3>{day.year.value_or(1), day.month.value_or(1), day.day.value_or(1)};
}

std::optional<std::vector<AgendaAppointmentViewController::Hour>> AgendaAppointmentViewController::getHoursArray()
    const {
    const auto day = selectedDay();
    if (!day) return std::nullopt;
    // Each hour from the calendar's components, so that a day of 23 or 25 hours still has the 24 hours its clock
    // shows, rather than 24 spans of 3,600 seconds from midnight.
    const ns::Calendar calendar = deviceCalendar();
    // Holds 25 instants, the start of each hour and the next day's midnight, so that each hour can
    // take its end from the start of the following one.
    std::vector<ns::Date> starts;
    for (int h = 0; h <= kHoursInDay; ++h) {
        ns::DateComponents c;
        c.year = (*day)[0];
        c.month = (*day)[1];
        // For the closing midnight the day goes up by one and the hour back to 0. On 31 January
        // this asks for day 32 and relies on the calendar carrying it into 1 February.
        c.day = (*day)[2] + (h == kHoursInDay ? 1 : 0);
        c.hour = h == kHoursInDay ? 0 : h;
        c.minute = 0;
        c.second = 0;
        const auto start = calendar.dateFromComponents(c);
        // One hour that cannot be built drops the whole list, so callers get either 24 hours or
        // none.
        if (!start) return std::nullopt;
        starts.push_back(*start);
    }
    std::vector<Hour> hours;
    for (int h = 0; h < kHoursInDay; ++h) {
        ns::Date start = starts[static_cast<std::size_t>(h)];
        ns::Date end = starts[static_cast<std::size_t>(h) + 1];
        // If the clocks skip 02:00 and the calendar answers 03:00 for it, hour 2 would both start
        // and end at 03:00. It is given 03:00 to 04:00 instead, so no slot is empty or runs
        // backwards.
        if (end <= start) end = start.addingTimeInterval(3600);
        hours.push_back({start, end});
    }
    return hours;
}

void AgendaAppointmentViewController::refreshSectionsArrayWithDetailArray(const Items& items) {
    // Both arrays are emptied before the checks, so a missing day leaves no hours or rows of the
    // day before. They are filled together at the end, because headers and rows use the same
    // section index.
    m_hoursSectionArray.clear();
    setDetailSectionsArray({});
    const auto hours = getHoursArray();
    const auto day = selectedDay();
    if (!hours || !day) return;
    Sections sections(hours->size());
    const ns::Calendar calendar = deviceCalendar();
    for (const Item& item : items) {
        if (!item || !item->startDate()) continue;
        // The hour the start shows on the device's clock, when it is on the selected day.
        const ns::DateComponents start = calendar.components(*item->startDate());
        // An appointment belongs to the day on which it starts: one that began yesterday and runs
        // past midnight is not listed today. A start at 14:30 goes to section 14, and both passes
        // through a repeated hour share one section.
        if (start.year != (*day)[0] || start.month != (*day)[1] || start.day != (*day)[2] || !start.hour) continue;
        const int hour = *start.hour;
        if (hour < 0 || hour >= static_cast<int>(sections.size())) continue;
        sections[static_cast<std::size_t>(hour)].push_back(item);
    }
    m_hoursSectionArray = *hours;
    setDetailSectionsArray(std::move(sections));
}

std::int64_t AgendaAppointmentViewController::defaultSection() {
    // An hour kept from the table just left wins over the clock, which keeps the list in place
    // while the user moves between days.
    if (m_lastVisibleSection != kNotFound) return m_lastVisibleSection;
    const auto day = selectedDay();
    if (!day || m_hoursSectionArray.empty()) return kNotFound;
    const ns::Calendar calendar = deviceCalendar();
    const ns::DateComponents now = calendar.components(ns::Date::now());
    ns::DateComponents at;
    at.year = (*day)[0];
    at.month = (*day)[1];
    at.day = (*day)[2];
    // Today's hour and minute are set on the selected day and read back, so an hour that day skips
    // becomes the one the clock really shows. If 02:30 resolves to 03:30, the list opens at
    // section 3. A result on another day gives kNotFound, and the list is not scrolled.
    at.hour = now.hour;
    at.minute = now.minute;
    at.second = 0;
    const auto reference = calendar.dateFromComponents(at);
    if (!reference) return kNotFound;
    const ns::DateComponents shown = calendar.components(*reference);
    if (shown.day != (*day)[2] || !shown.hour) return kNotFound;
    return *shown.hour < static_cast<int>(m_hoursSectionArray.size()) ? *shown.hour : kNotFound;
}

void AgendaAppointmentViewController::willChangeLastDetailTableView(const std::shared_ptr<ZOVTableView>& previous) {
    // Forgetting the old hour first means that, when no header is in view, defaultSection falls
    // back to the current time.
    m_lastVisibleSection = kNotFound;
    if (!previous) return;
    const ui::Point offset = previous->contentOffset();
    const ui::Rect visible(offset.x, offset.y, previous->bounds().width(), previous->bounds().height());
    const std::int64_t sections = previous->numberOfSections();
    for (std::int64_t s = 0; s < sections; ++s) {
        const ui::Rect header = previous->rectForHeaderInSection(s);
        // The header must lie wholly inside the visible area. With headers 38 high, no rows and an
        // offset of 400, header 10 spans 380 to 418 and is passed over; header 11, from 418 to
        // 456, is kept.
        if (header.height() > 0 && visible.contains(header)) {
            m_lastVisibleSection = s;
            return;
        }
    }
}

bool AgendaAppointmentViewController::refreshCell(const std::shared_ptr<ui::TableViewCell>& cell,
                                                  ns::IndexPath indexPath, const Item& item) {
    auto agd = item ? item->itemObject().objectAs<Agd>() : nullptr;
    // A changed start can move the appointment to another hour, which a refresh of its cell cannot
    // show. Answering false leaves the update to a reload.
    if (!agd || agd->didStartDateTimeUpdated() || agd->didInsDateUpdated()) return false;
    // Set before the base call, because prepareCell compares this status with the status filter to
    // enable or dim the row.
    item->setStatus(agd->getAgendaStatus() == 2 ? 0 : 1);
    return AgendaDetailViewController::refreshCell(cell, indexPath, item);
}

// ---- Headers ----

std::shared_ptr<ui::View> AgendaAppointmentViewController::tableViewViewForHeaderInSection(ui::TableView& table,
                                                                                           std::int64_t section) {
    auto header = std::dynamic_pointer_cast<AgendaAppointmentTableHeaderView>(
        table.dequeueReusableHeaderFooterView(kDetailHeaderIdentifier));
    if (!header) return nullptr;
    const bool known = section >= 0 && section < static_cast<std::int64_t>(m_hoursSectionArray.size());
    if (known) {
        header->setDatesArray(m_hoursSectionArray[static_cast<std::size_t>(section)], static_cast<int>(section));
    } else {
        // Headers are reused, so a section without an hour has to clear the dates left from the
        // header's last use.
        header->setDatesArray({});
    }
    // The cast goes through this class because the delegate interface is a second base that the
    // pointer from shared_from_this() does not lead to directly.
    header->setHeaderDelegate(std::static_pointer_cast<AgendaAppointmentTableHeaderViewDelegate>(
        std::static_pointer_cast<AgendaAppointmentViewController>(shared_from_this())));
    return header;
}

// Gives empty hours a header too, unlike the base, which hides the header of a section without
// rows. Each hour can thus be pressed and scrolled to.
ui::Float AgendaAppointmentViewController::tableViewHeightForHeaderInSection(ui::TableView&, std::int64_t) {
    return kHourHeaderHeight;
}

// ---- Adding an appointment ----

bool AgendaAppointmentViewController::allowsLongPressBooking() {
    auto menu = addMenuView();
    if (!menu) return true;
    const auto entries = menu->getAllMenuObjectsArray();
    return entries && entries->size() == 1;
}

void AgendaAppointmentViewController::presentCustomerAppointmentMainViewControllerForSelectedDate(
    const std::optional<ns::Date>& date, const std::optional<Hour>& datesArray,
    const std::optional<std::string>& activityCode) {
    // The screen's class, else its scene of the customers' storyboard; nothing opens without either. A class that
    // opens no screen on this device (phones have no layout of it) is its answer: the scene is the tablet's layout,
    // never shown on a phone.
    auto created = CustomerAppointmentScreenInterface::newAppointmentScreen();
    // This pointer owns the screen while the code below works through the plain interface pointer.
    std::shared_ptr<ui::ViewController> screen = created.screen;
    CustomerAppointmentScreenInterface* appointment = created.interface;
    const bool hasClass = ns::Class::named(CustomerAppointmentScreenInterface::kClassName) != nullptr;
    if (!appointment && !hasClass && !GlobalMethods::isIphoneDevice()) {
        if (auto board = ui::Storyboard::storyboardWithName(kAppointmentStoryboard))
            screen = board->instantiateViewControllerWithIdentifier(kAppointmentSceneIdentifier);
        appointment = dynamic_cast<CustomerAppointmentScreenInterface*>(screen.get());
    }
    if (!appointment) return;
    // The date, slot and activity code are handed over before the screen is presented. A slot or
    // code that was not given leaves the screen's own value untouched.
    appointment->setInitialDate(date);
    if (datesArray) appointment->setDatesArray(*datesArray);
    if (activityCode) appointment->setActivityCode(*activityCode);
    appointment->presentFromViewController(std::static_pointer_cast<ui::ViewController>(shared_from_this()));
}

void AgendaAppointmentViewController::slideMenuViewDidSelectMenuObject(SlideMenuView&,
                                                                       const ModelDataPickerObject::Ptr& entry) {
    std::optional<std::string> code;
    // The entry carries an array whose first object holds the type's code. If the array or the
    // code is missing, the screen still opens, without a type.
    if (entry && entry->object().isArray() && !entry->object().array().empty()) {
        if (auto first = entry->object().array().front().objectAs<ns::Object>()) {
            const ns::Value value = first->valueForKey("code");
            if (!value.isNull()) code = value.stringValue();
        }
    }
    presentCustomerAppointmentMainViewControllerForSelectedDate(selectedDate(), std::nullopt, code);
}

void AgendaAppointmentViewController::agendaAppointmentTableHeaderViewDidLongTappedWithDatesArray(
    AgendaAppointmentTableHeaderView&, const std::vector<ns::Date>& dates) {
    if (!allowsLongPressBooking()) return;
    // Passes the pressed header's start and end as the slot, together with the selected day.
    presentCustomerAppointmentMainViewControllerForSelectedDate(selectedDate(), dates, std::nullopt);
}

void AgendaAppointmentViewController::agendaMainViewControllerAddActionSelectedForDate(ZOVViewController&,
                                                                                       ns::Date date) {
    if (!allowsLongPressBooking()) return;
    // Uses the day pressed in the calendar, which need not be the day this page is showing.
    presentCustomerAppointmentMainViewControllerForSelectedDate(date, std::nullopt, std::nullopt);
}
