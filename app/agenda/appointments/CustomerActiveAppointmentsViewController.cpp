/*
 * Shows one page of hour rows for a day under a week strip and reports the time interval that
 * follows from the chosen day or hour. A selection in the strip drives the pages: it sets them up
 * the first time, picks the page whose number matches the day, then fits the booked appointment's
 * times to that day and hands them to the delegate. A swipe between pages goes the other way,
 * moving the strip, whose selection then comes back along the same path. Rows are built from the
 * engine's records plus the appointment being booked and cached by day, so changes show after a
 * refreshing reload. Page reloads do nothing until the strip's first selection has given the pages
 * their delegate.
 */
#include "agenda/appointments/CustomerActiveAppointmentsViewController.h"

#include <algorithm>

#include "Categories/UIViewConstraints.h"
#include "Methods/DateTimeMethods.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "agenda/calendar/CalendarCollectionView.h"
#include "agenda/engine/UserAgendaMethods.h"
#include "ns/Calendar.h"
#include "ns/Dispatch.h"
#include "ns/Format.h"
#include "records/Agd.h"
#include "records/Customer.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/Nib.h"
#include "records/AgendaRecordSupport.h"

using Panel = CustomerActiveAppointmentsViewController;
using Row = CustomerActiveAppointmentsTableViewCell;

namespace appointmentday {
constexpr std::int64_t kImageGroupGlobalImages = 1;
constexpr std::int64_t kDisableBackgroundColorIndex = 11;
constexpr std::int64_t kDisableTextColorIndex = 14;
constexpr double kShadowHeight = 6;
constexpr double kHourSeconds = 3600;

// Day keys are read in GMT: midnight GMT on 10 May, read in a zone five hours behind, would be
// 19:00 on 9 May and give the wrong day.
ns::Calendar gmtCalendar() {
    ns::Calendar calendar;
    calendar.setTimeZone(ns::TimeZone::gmt());
    return calendar;
}

// A field that holds no date reads as missing, which lets callers treat an unset start or finish
// like any other absent time.
std::optional<ns::Date> dateOf(const ns::Value& value) {
    if (!value.isDate()) return std::nullopt;
    return value.dateValue();
}

// `seconds` after the start, kept within the start's day: an appointment starts and ends on one day, so an hour
// that would pass midnight ends at the day's last minute.
ns::Date endWithinDay(ns::Date start, double seconds) {
    // An hour after 22:30 is 23:30 and stays; an hour after 23:00 falls on the next day and
    // becomes 23:59. Comparing the day of the month is enough for spans this short.
    const ns::Date end = start.addingTimeInterval(seconds);
    if (ns::Calendar().components(end).day == ns::Calendar().components(start).day) return end;
    return agenda::localTimeOfDay(start, 23, 59);
}
}  // namespace appointmentday
namespace apd = appointmentday;

// The week strip on top with its shadow under it, the day pages filling the rest, and the cover over the pages.
struct CustomerActiveAppointmentsViewControllerNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        auto root = ui::View::create<ZOVView>(ui::Rect(0, 0, 500, 700));
        auto week = ui::View::create<CalendarCollectionView>();
        auto pages = TableCollectionView::create(ui::Rect(0, 0, 500, 600), nullptr);
        auto shadow = ui::View::create<ZOVImageView>();
        auto cover = ui::View::create<ZOVLabel>();
        // The shadow is added last so that it draws over the pages and the cover, which both start
        // at the same edge as it does.
        for (const ui::ViewPtr& view : std::vector<ui::ViewPtr>{week, pages, cover, shadow}) {
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            root->addSubview(view);
        }
        const auto& safe = root->safeAreaLayoutGuide();
        // The pages hang from the strip and not from the shadow, so the shadow lies over their
        // first few points instead of pushing them down. The cover is pinned to the pages on all
        // four sides and follows their size.
        ui::LayoutConstraint::activateConstraints({
            week->topAnchor().constraintEqualToAnchor(safe->topAnchor()),
            week->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
            week->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor()),
            week->heightAnchor().constraintEqualToConstant(Panel::kWeekStripHeight),
            shadow->topAnchor().constraintEqualToAnchor(week->bottomAnchor()),
            shadow->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
            shadow->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor()),
            shadow->heightAnchor().constraintEqualToConstant(apd::kShadowHeight),
            pages->topAnchor().constraintEqualToAnchor(week->bottomAnchor()),
            pages->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
            pages->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor()),
            pages->bottomAnchor().constraintEqualToAnchor(safe->bottomAnchor()),
            cover->topAnchor().constraintEqualToAnchor(pages->topAnchor()),
            cover->leadingAnchor().constraintEqualToAnchor(pages->leadingAnchor()),
            cover->trailingAnchor().constraintEqualToAnchor(pages->trailingAnchor()),
            cover->bottomAnchor().constraintEqualToAnchor(pages->bottomAnchor()),
        });
        // The cover starts transparent; showDisableLabel fades it in and out.
        cover->setAlpha(0);
        // An owner of another class still gets the view tree, but no outlets are connected.
        if (auto panel = std::dynamic_pointer_cast<Panel>(owner)) {
            panel->m_weekCalendar = week;
            panel->m_dayTables = pages;
            panel->m_shadow = shadow;
            panel->m_disableLabel = cover;
        }
        return {root};
    }
};

namespace {
// The comma expression runs the registration while this file's statics are initialised and leaves
// true in the flag.
const bool kCustomerActiveAppointmentsNibRegistered =
    (ui::Nib::registerNib(Panel::kNibName, &CustomerActiveAppointmentsViewControllerNib::build), true);
}  // namespace

// The class object is made on the first call and shared by later ones. Its factory builds the
// panel from the nib, so the nib has to be registered before the factory runs.
const ns::Class& Panel::staticClass() {
    static const ns::Class cls("CustomerActiveAppointmentsViewController", &ZOVViewController::staticClass(), [] {
        (void)kCustomerActiveAppointmentsNibRegistered;
        return std::static_pointer_cast<ns::Object>(ZOVViewController::newFromXib<Panel>());
    });
    return cls;
}
const ns::Class& Panel::objectClass() const { return staticClass(); }

namespace {
// Calls staticClass during static initialisation, so the class object exists before anyone has
// made a panel.
[[maybe_unused]] const ns::Class& kCustomerActiveAppointmentsViewControllerRegistered = Panel::staticClass();
}  // namespace

// Needs a panel that is already held by a shared_ptr, so it can't be used from a constructor.
std::shared_ptr<Panel> Panel::self() { return std::static_pointer_cast<Panel>(shared_from_this()); }

// The panel joins the engine's delegates to hear of filter changes. A null engine is accepted: the
// days then show no stored records, just the appointment being booked.
void Panel::setUserAgendaMethods(const std::shared_ptr<UserAgendaMethods>& engine) {
    m_userAgendaMethods = engine;
    if (engine) engine->addDelegate(shared_from_this());
}

// ---- Life cycle and skin ----

void Panel::viewDidLoad() {
    ZOVViewController::viewDidLoad();
    if (auto week = weekCalendarCollectionView()) {
        // Passing the panel here is what brings the strip's selections and scrolls back to the
        // calendar callbacks below.
        week->loadCalendarType(CalendarCollectionView::kCalendarTypeWeek, kWeekCellNibName, self());
    }
    if (auto pages = dayTableCollectionView()) pages->setShowDisableViewOnScroll(true);
}

void Panel::viewWillAppearForFirstTime() {
    ZOVViewController::viewWillAppearForFirstTime();
    // A day chosen before the first appearance wins over the initial date.
    if (m_selectedDate || !m_initialDate) return;
    // The strip selects this day once it has laid out its pages, should it not be able to scroll there yet.
    if (auto week = weekCalendarCollectionView()) week->setInitialDate(m_initialDate);
    // This does not set m_selectedDate itself; the day is stored when the strip reports its
    // selection.
    applySelectedDate(m_initialDate);
}

void Panel::applySkin() {
    ZOVViewController::applySkin();
    if (auto shadow = calendarBottomShadowImageView())
        UIViewTheme::applyThemeBackgroundImageName(shadow, "topShadow", apd::kImageGroupGlobalImages);
    if (auto label = disableLabel()) {
        UIViewTheme::applyThemeBackgroundColor(label, apd::kDisableBackgroundColorIndex);
        UIViewTheme::applyThemeTextColor(label, apd::kDisableTextColorIndex);
        UIViewTheme::applyThemeFontName(label, "labelAgendaDisabled");
        // With interaction on, the shown cover takes the touches that would otherwise choose an
        // hour beneath it.
        label->setUserInteractionEnabled(true);
        label->setTextAlignment(ui::TextAlignment::Center);
    }
}

// ---- Days and intervals ----

void Panel::setSelectedDate(std::optional<ns::Date> day) {
    // The day is stored before the interval is reported, so a delegate that asks for the selected
    // day during the report gets the new one.
    m_selectedDate = day;
    if (m_customerAgd) {
        // Keeps the appointment's time of day while moving it to the new day. A null day gives no
        // interval, and nothing is reported.
        if (auto interval = getValidIntervalForGMTDate(day, apd::dateOf(m_customerAgd->startDate()),
                                                       apd::dateOf(m_customerAgd->finishDate()));
            interval && interval->size() == 2)
            applyTimeIntervalFromDate((*interval)[0], (*interval)[1]);
    }
    showDisableLabel(false);
}

// Just asks the strip to scroll; m_selectedDate changes later, through the strip's selection
// callback. A null day is ignored.
void Panel::applySelectedDate(std::optional<ns::Date> day) {
    if (!day) return;
    if (auto week = weekCalendarCollectionView()) week->scrollToSectionForDate(*day, *day);
}

void Panel::applyTimeIntervalFromDate(const std::optional<ns::Date>& from, const std::optional<ns::Date>& to) {
    // An interval of zero length passes; a missing end or a reversed interval is dropped without a
    // report.
    if (!from || !to || *from > *to) return;
    // The flag is up exactly while the delegate runs. Edits it makes to the appointment during the
    // call come back to editDelegateValueDidApplyValue, which then waits for the finish column
    // instead of reloading for the start as well.
    m_isApplyingTimeInterval = true;
    if (auto d = delegate()) d->customerActiveAppointmentsViewControllerDidApplyTimeIntervalFromDate(*this, *from, *to);
    m_isApplyingTimeInterval = false;
}

std::optional<std::vector<ns::Date>> Panel::getValidIntervalForGMTDate(const std::optional<ns::Date>& day,
                                                                      const std::optional<ns::Date>& from,
                                                                      const std::optional<ns::Date>& to) {
    // Tries three things in turn: the given times if both lie on the day, the same times of day
    // moved onto it, and finally the current hour on that day. For 12 May, 10:00 to 11:00 on 10
    // May becomes 10:00 to 11:00 on 12 May.
    if (!day) return std::nullopt;
    // The day comes in as a GMT key, while times are set in local time, so it is converted before
    // any time of day is put on it.
    const auto localDay = DateTimeMethods::convertDateFromGMTDate(*day);
    std::optional<ns::Date> start = from;
    std::optional<ns::Date> end = to;
    if (start && end) {
        // Both ends must match the day key; if one of them lies elsewhere, both are moved.
        const bool onDay = UserAgendaMethods::dayKeyForDate(*start) == *day &&
                           UserAgendaMethods::dayKeyForDate(*end) == *day;
        if (!onDay) {
            start = DateTimeMethods::getDateTimeMinutesForDate(localDay, start);
            end = DateTimeMethods::getDateTimeMinutesForDate(localDay, end);
        }
    }
    // Also catches an interval that the move turned round: 22:00 to 01:00 across midnight becomes
    // 22:00 and 01:00 of the same day, with the start after the end, and is replaced by the
    // current hour.
    if (!start || !end || *start > *end) {
        // The current hour on that day, to one hour later, within the day: from 23:00 it ends at 23:59, not at the
        // day's own 00:00, which would put the end before the start.
        const auto hour = DateTimeMethods::getHourStartForDate(ns::Date::now());
        start = DateTimeMethods::getDateTimeMinutesForDate(localDay, hour);
        end = start ? std::optional<ns::Date>(apd::endWithinDay(*start, apd::kHourSeconds)) : std::nullopt;
    }
    if (!start || !end) return std::nullopt;
    return std::vector<ns::Date>{*start, *end};
}

CalendarTableViewItem::Items Panel::hourRowsForDay(ns::Date day, const std::vector<std::shared_ptr<Agd>>& records,
                                                   const std::shared_ptr<Agd>& current) {
    CalendarTableViewItem::Items rows;
    // Both lengths are divisors below, so a zero or negative one yields no rows.
    if (kRowMinutes <= 0 || kSlotMinutes <= 0) return rows;
    // The appointment being booked stands first, in place of the stored copies of it.
    std::vector<std::shared_ptr<Agd>> listed;
    // Compared by pointer: if the very same object is among the records, it keeps its place there
    // and is not added again.
    const bool currentListed = std::find(records.begin(), records.end(), current) != records.end();
    auto currentStart = current ? apd::dateOf(current->startDate()) : std::nullopt;
    // The booked appointment joins this day when it has both a start and a finish and its start
    // falls on the day.
    const bool currentHere = current && !currentListed && currentStart && apd::dateOf(current->finishDate()) &&
                             UserAgendaMethods::dayKeyForDate(*currentStart) == day;
    if (currentHere) listed.push_back(current);
    for (const auto& record : records) {
        if (!record) continue;
        // A stored copy is recognised by its codeid, since it is a different object from the one
        // being booked.
        if (currentHere && record->codeid() == current->codeid()) continue;
        listed.push_back(record);
    }

    // The day's wall-clock grid: its rows and sub-slots are read from calendar components in the device's time
    // zone, never counted in seconds from midnight, so a daylight-saving day keeps 00:00 to 23:00.
    const ns::DateComponents dayParts = apd::gmtCalendar().components(day);
    const ns::Calendar local;
    const int rowCount = 24 * 60 / kRowMinutes;
    // At least one slot per row, even if a slot were longer than a row.
    const int slotCount = std::max(1, kRowMinutes / kSlotMinutes);
    auto slots = std::vector<std::vector<ns::Array>>(std::size_t(rowCount),
                                                     std::vector<ns::Array>(std::size_t(slotCount)));
    for (const auto& record : listed) {
        const auto start = apd::dateOf(record->startDate());
        if (!start) continue;
        const ns::DateComponents parts = local.components(*start);
        // The record's local date is compared with the GMT date of the key; the two name the same
        // calendar day although they are read in different zones.
        if (parts.year != dayParts.year || parts.month != dayParts.month || parts.day != dayParts.day) continue;
        // Were rows 60 minutes and slots 15, a start at 14:40 would give minute 880, row 880 / 60
        // = 14 and slot 40 / 15 = 2.
        const int minute = parts.hour.value_or(0) * 60 + parts.minute.value_or(0);
        // The cap matters when the row length does not divide the day: 50-minute rows make 28, and
        // minute 1430 would land in row 28, one past the last index, 27. The slot below is capped
        // for the same reason.
        const int row = std::min(rowCount - 1, minute / kRowMinutes);
        const int slot = std::min(slotCount - 1, (minute % kRowMinutes) / kSlotMinutes);
        // Within a slot the order of the list is kept, which puts the appointment being booked
        // ahead of the others.
        slots[std::size_t(row)][std::size_t(slot)].push_back(ns::Value(record));
    }
    // Hours without appointments get a row too, so that they can be chosen.
    for (int row = 0; row < rowCount; ++row) {
        const int minute = row * kRowMinutes;
        ns::DateComponents parts;
        parts.year = dayParts.year;
        parts.month = dayParts.month;
        parts.day = dayParts.day;
        parts.hour = minute / 60;
        parts.minute = minute % 60;
        parts.second = 0;
        auto item = CalendarTableViewItem::create();
        item->setSelectedDate(local.dateFromComponents(parts));
        // The title is made from the grid and not from the date, so it still reads 02:00 on a day
        // when the clock change skips that hour.
        item->setTitle(ns::format("%02d:%02d", minute / 60, minute % 60));
        ns::Array lists;
        // Empty slots stay in as empty arrays, so the row's item has the same shape whether or not
        // the hour is taken.
        for (const auto& list : slots[std::size_t(row)]) lists.push_back(ns::Value(list));
        item->setItemObject(ns::Value(lists));
        rows.push_back(item);
    }
    return rows;
}

// The delegate's customer comes first; the panel's own one serves when there is no delegate or it
// returns null.
std::shared_ptr<Customer> Panel::getListCustomer() {
    if (auto d = delegate())
        if (auto customer = d->customerActiveAppointmentsViewControllerGetListCustomer(*this)) return customer;
    return m_listCustomer;
}

std::optional<ns::Date> Panel::getDateForTableCollectionViewSection(std::int64_t page) {
    auto week = weekCalendarCollectionView();
    if (!week || page < 0) return std::nullopt;
    const auto n = std::int64_t(week->totalItemsInLine());
    // Pages number the strip's days in reading order, the inverse of getSectionForDate: with 7
    // days in a line, page 16 is row 2 of section 2. While the strip reports no days in a line,
    // the page number is used as the row, which avoids a division by zero.
    const ns::IndexPath path = n == 0 ? ns::IndexPath::forRow(page, 0) : ns::IndexPath::forRow(page % n, page / n);
    return week->getDateFromIndexPath(path);
}

// Gives kNoPage when there is no strip or the strip does not hold the day, so callers must check
// before using the result as a page.
std::int64_t Panel::getSectionForDate(ns::Date day) {
    auto week = weekCalendarCollectionView();
    if (!week) return kNoPage;
    auto path = week->getIndexPathForDate(day);
    if (!path) return kNoPage;
    return path->row + path->section * std::int64_t(week->totalItemsInLine());
}

// A table's day follows from its page number, the section of its collection index path. A table
// that is not a page, or has no path yet, has no day and so shows no rows.
std::optional<ns::Date> Panel::dayOfTable(ui::TableView& table) {
    if (auto page = dynamic_cast<CollectionTableView*>(&table); page && page->collectionIndexPath())
        return getDateForTableCollectionViewSection(page->collectionIndexPath()->section);
    return std::nullopt;
}

CalendarTableViewItem::Items Panel::getDayTableViewArrayForTableView(ui::TableView& table, bool refresh) {
    const auto day = dayOfTable(table);
    if (!day) return {};
    // Row counts, heights and cells are asked for many times per reload; reading them from the
    // cache keeps them consistent with each other and spares rebuilding the day for every row.
    if (!refresh)
        if (auto found = m_dataMutableDictionary.find(*day); found != m_dataMutableDictionary.end())
            return found->second;
    std::vector<std::shared_ptr<Agd>> records;
    // Null items and items that carry something other than an appointment are left out.
    if (m_userAgendaMethods)
        for (const auto& item : m_userAgendaMethods->getItemsArrayForDate(*day))
            if (auto agd = item ? item->itemObject().objectAs<Agd>() : nullptr) records.push_back(agd);
    auto rows = hourRowsForDay(*day, records, m_customerAgd);
    m_dataMutableDictionary[*day] = rows;
    return rows;
}

// Null when no page is selected or the selected page has no visible table.
std::shared_ptr<CollectionTableView> Panel::currentDayTableView() {
    auto pages = dayTableCollectionView();
    if (!pages || pages->selectedSection() == TableCollectionView::kNotFound) return nullptr;
    return pages->getVisibleTableViewForIndexPath(ns::IndexPath::forRow(0, std::int64_t(pages->selectedSection())));
}

void Panel::reloadCurrentDayTableView() {
    auto pages = dayTableCollectionView();
    // Before the strip's first selection the pages have no delegate that could supply rows, so
    // there is nothing to reload.
    if (!pages || pages->selectedSection() == TableCollectionView::kNotFound || !pages->tableCollectionDelegate())
        return;
    if (auto table = currentDayTableView())
        reloadDayTableView(table);
    else
        pages->refreshTableViewDataAtIndexPath(ns::IndexPath::forRow(0, std::int64_t(pages->selectedSection())));
}

void Panel::reloadDayTableView(const std::shared_ptr<CollectionTableView>& table) {
    if (!table) return;
    // Refreshes the cache first, because reloadData makes the table ask for its rows and those
    // answers come from the cache.
    const auto rows = getDayTableViewArrayForTableView(*table, true);
    const auto day = dayOfTable(*table);
    // Read before the reload, so that the block below can tell whether the row to select is the
    // one that was selected earlier.
    const auto before = table->indexPathForSelectedRow();
    table->reloadData();
    // Weak references keep the queued block from holding on to a table or panel that goes away
    // before it runs.
    std::weak_ptr<CollectionTableView> weakTable = table;
    std::weak_ptr<Panel> weakSelf = self();
    ns::dispatchAsync(ns::mainQueue(), [weakTable, weakSelf, rows, day, before] {
        auto t = weakTable.lock();
        auto me = weakSelf.lock();
        if (!t || !me || !day || rows.empty()) return;
        // The reference time: the appointment's start, else the table's day at the current time of day.
        std::optional<ns::Date> reference = me->m_customerAgd ? apd::dateOf(me->m_customerAgd->startDate()) : std::nullopt;
        if (!reference)
            reference = DateTimeMethods::getDateTimeMinutesForDate(DateTimeMethods::convertDateFromGMTDate(*day),
                                                                   ns::Date::now());
        // An appointment on another day leaves this table's selection and scroll position alone.
        if (!reference || UserAgendaMethods::dayKeyForDate(*reference) != *day) return;
        // The first row that starts at or after the reference is taken, and the last row serves
        // when none does: with hour rows, 10:00 gives the 10:00 row, and 23:30 gives the 23:00
        // row.
        std::int64_t index = std::int64_t(rows.size()) - 1;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i]->selectedDate() && *rows[i]->selectedDate() >= *reference) {
                index = std::int64_t(i);
                break;
            }
        }
        const auto path = ns::IndexPath::forRow(index, 0);
        // The table may have been reloaded with fewer rows since the block was queued.
        if (index >= t->numberOfRowsInSection(0)) return;
        const bool wasSelected = before && *before == path;
        // The same row as before, with its cell present: the table moves just far enough to show
        // the whole cell, without animation, so a reload after an edit does not make it jump.
        if (wasSelected && t->cellForRowAtIndexPath(path)) {
            const ui::Rect cell = t->rectForRowAtIndexPath(path);
            const ui::Rect visible = t->bounds();
            ui::Point offset = t->contentOffset();
            if (cell.origin.y < visible.origin.y) {
                offset.y = cell.origin.y;
                t->setContentOffset(offset, false);
            } else if (cell.origin.y + cell.size.height > visible.origin.y + visible.size.height) {
                // With 100 to 600 visible and a cell from 560 to 633, the offset grows by 633 -
                // 600 = 33.
                offset.y += cell.origin.y + cell.size.height - (visible.origin.y + visible.size.height);
                t->setContentOffset(offset, false);
            }
            return;
        }
        // Animated when the selection goes to a different row, immediate when it returns to the
        // same one.
        t->scrollToRow(path, ui::TableViewScrollPosition::None, !wasSelected);
        t->selectRow(path, false, ui::TableViewScrollPosition::None);
    });
}

void Panel::refreshWeekCalendarData() {
    std::weak_ptr<Panel> weakSelf = self();
    ns::dispatchAsync(ns::mainQueue(), [weakSelf] {
        auto me = weakSelf.lock();
        auto week = me ? me->weekCalendarCollectionView() : nullptr;
        if (!week) return;
        week->reloadData();
        // The scroll waits for another turn of the main queue, after the reload, and takes the
        // panel and the strip afresh because either may be gone by then.
        ns::dispatchAsync(ns::mainQueue(), [weakSelf] {
            auto again = weakSelf.lock();
            auto strip = again ? again->weekCalendarCollectionView() : nullptr;
            if (!strip) return;
            strip->scrollToSectionForDate(strip->getFirstVisibleDate(), strip->selectedDate());
        });
    });
}

void Panel::showDisableLabel(bool show) {
    auto label = disableLabel();
    if (!label) return;
    if (show) label->setText("");
    std::weak_ptr<ZOVLabel> weakLabel = label;
    ui::View::animate(kDisableFadeDuration, [weakLabel, show] {
        if (auto l = weakLabel.lock()) l->setAlpha(show ? 1 : 0);
    });
    // The order among the siblings changes at once and not when the fade ends, so on hiding, the
    // hours are in front of the cover right away.
    if (auto parent = label->superview()) {
        if (show)
            parent->bringSubviewToFront(label.get());
        else
            parent->sendSubviewToBack(label.get());
    }
}

// ---- Week strip ----

void Panel::calendarCollectionViewDidSelectDate(CalendarCollectionView* calendar, ns::Date, const CalendarItems&, bool,
                                               const ns::IndexPath& indexPath) {
    if (!calendar) return;
    // The pages are numbered for a week strip that already has sections; with another type or an
    // empty strip they are left alone, and just the date is taken.
    if (calendar->calendarType() == CalendarCollectionView::kCalendarTypeWeek &&
        calendar->numberOfSectionsInCollectionView(*calendar) > 0) {
        auto pages = dayTableCollectionView();
        if (pages) {
            const auto n = calendar->totalItemsInLine();
            // First selection: one page per day of the strip, for example 5 sections of 7 days
            // make 35. The count is set before the delegate, so the pages know their size when
            // they first have someone to ask for rows.
            if (!pages->tableCollectionDelegate()) {
                pages->setUseSameCellIdentifier(false);
                pages->setNumOfTableViews(std::uint64_t(calendar->numberOfSectionsInCollectionView(*calendar)) * n);
                pages->setTableCollectionDelegate(self());
            }
            // Row 2 of section 3 in lines of 7 is page 2 + 3 * 7 = 23, the same numbering as
            // getSectionForDate.
            pages->applySelectedSection(std::uint64_t(indexPath.row) + std::uint64_t(indexPath.section) * n);
        }
    }
    // Comes after the page is chosen: reporting the interval can lead back to
    // reloadCurrentDayTableView, which should then find the new page and not the old one.
    setSelectedDate(calendar->selectedDate());
}

void Panel::calendarCollectionViewDidEndScrollWithSelectedDateVisible(CalendarCollectionView*, bool visible) {
    // While the selected day is scrolled out of the strip, the cover lies over the pages, so no
    // hour can be chosen for a day that is out of sight.
    showDisableLabel(!visible);
}

// ---- Day pages ----

void Panel::tableCollectionViewDidInitializedTableView(TableCollectionView&,
                                                       const std::shared_ptr<CollectionTableView>& table,
                                                       ns::IndexPath) {
    if (!table) return;
    // Must precede the first dequeue in tableViewCellForRowAtIndexPath, which uses the same
    // identifier.
    table->registerNib(Row::kNibName, Row::kReuseIdentifier);
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    UIViewTheme::applyThemeBackgroundColorName(table, Row::kSidebarColor);
}

void Panel::tableCollectionViewWillDisplayTableView(TableCollectionView& view,
                                                    const std::shared_ptr<CollectionTableView>& table, ns::IndexPath) {
    // Pages passing by during a drag are not rebuilt here, which spares the work for days that are
    // merely swiped past.
    if (table && table->shouldRefresh() && !view.isDragging()) reloadDayTableView(table);
}

void Panel::tableCollectionViewDidScrolledToSection(
    TableCollectionView&, std::uint64_t section, std::uint64_t, bool byDragging,
    const std::vector<std::shared_ptr<CollectionTableView>>& visibleTableViews) {
    // After a swipe the strip has to follow; its selection callback then sets the day. After any
    // other scroll the strip is left as it is, and the first visible table is refreshed if it asks
    // for it.
    if (byDragging) {
        applySelectedDate(getDateForTableCollectionViewSection(std::int64_t(section)));
        return;
    }
    if (!visibleTableViews.empty() && visibleTableViews.front() && visibleTableViews.front()->shouldRefresh())
        reloadDayTableView(visibleTableViews.front());
}

bool Panel::tableCollectionViewShouldReloadTableView(TableCollectionView&, CollectionTableView& table) {
    // A reload under a moving finger or a running scroll would disturb it, so the table has to be
    // at rest.
    return !table.isDecelerating() && !table.isDragging();
}

std::int64_t Panel::tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t) {
    return std::int64_t(getDayTableViewArrayForTableView(table).size());
}

std::shared_ptr<ui::TableViewCell> Panel::tableViewCellForRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) {
    auto row = std::dynamic_pointer_cast<Row>(table.dequeueReusableCell(Row::kReuseIdentifier, indexPath));
    if (!row) return std::make_shared<ui::TableViewCell>();
    const auto rows = getDayTableViewArrayForTableView(table);
    // The customer and the current appointment go in before the item, because setting the item
    // fills the nested boxes, and these need to know which appointment to highlight.
    row->setListCustomer(getListCustomer());
    row->setCurrentAgd(m_customerAgd);
    // A row index beyond the cached list gets a null item instead of reading past the end.
    row->setAppointmentItem(std::size_t(indexPath.row) < rows.size() ? rows[std::size_t(indexPath.row)] : nullptr);
    row->setDelegate(std::static_pointer_cast<CustomerActiveAppointmentsTableViewCellDelegate>(self()));
    return row;
}

ui::Float Panel::tableViewHeightForRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) {
    const auto rows = getDayTableViewArrayForTableView(table);
    if (std::size_t(indexPath.row) >= rows.size() || !rows[std::size_t(indexPath.row)])
        return Row::kRowPadding + Row::kBoxHeight;
    return Row::heightForItem(*rows[std::size_t(indexPath.row)]);
}

// ---- Others ----

void Panel::customerActiveAppointmentsTableViewCellDidSelectDatesArray(CustomerActiveAppointmentsTableViewCell&,
                                                                      const std::vector<ns::Date>& dates) {
    if (dates.empty()) return;
    const ns::Date start = dates.front();
    ns::Date end = dates.back();
    // A tap or a drop sends one date, so front and back are equal and the interval is given the
    // length of one row: with hour rows, 14:00 gives 14:00 to 15:00 and 23:00 ends at 23:59.
    // Several dates run from the first to the last.
    if (end == start) end = apd::endWithinDay(start, kRowMinutes * 60.0);
    applyTimeIntervalFromDate(start, end);
}

void Panel::editDelegateValueDidApplyValue(ns::Object*, const ns::Value&, const ns::Value&, const std::string& column,
                                           const std::shared_ptr<ns::Object>&,
                                           const std::shared_ptr<EditTableViewItem>&) {
    // While the panel applies an interval, a change to the start is passed over and the finish
    // triggers the reload, so the rows are not rebuilt with a new start and an old finish. Outside
    // that, a change to any column reloads.
    if (!m_isApplyingTimeInterval || column == "finish") reloadCurrentDayTableView();
}

void Panel::userAgendaMethodsDidUserFilterChangedTo(UserAgendaMethods& engine, std::int64_t) {
    if (!isViewControllerVisible()) return;
    reloadCurrentDayTableView();
    auto week = weekCalendarCollectionView();
    // The strip is refreshed if its calendar delegate is this very engine, compared by address;
    // with another source its contents do not depend on this filter.
    if (week && week->getCalendarDelegateOfClass(UserAgendaMethods::staticClass()).get() == &engine)
        refreshWeekCalendarData();
}
