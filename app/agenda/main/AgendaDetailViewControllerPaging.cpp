// The agenda page's paging from day to day, its date cover and its pull-to-refresh, and the set-up of each table
// its paged columns create.
#include <algorithm>

#include "Categories/UIViewConstraints.h"
#include "Synchro/SynchroStatus.h"
#include "TableCollectionView/CollectionTableView.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/AlertControllerMethods.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVTableViewHeaderFooterView.h"
#include "agenda/main/AgendaDetailViewController.h"
#include "ns/Calendar.h"
#include "ns/Dispatch.h"
#include "ns/Strings.h"
#include "shell/AppSettings.h"
#include "shell/SynchroGetProcedures.h"
#include "ui/Animation.h"
#include "ui/Nib.h"

namespace agendapaging {

constexpr std::int64_t kRefreshControlTheme = 0;
constexpr double kRefreshControlHeight = 60;
constexpr const char* kRefreshingKey = "labelRefreshing";
constexpr const char* kErrorTitleKey = "alertTitleError";

// A null error text becomes an empty string, which didRefreshComplete later skips as blank, so a
// status without an error never raises an alert.
std::string statusErrorText(const ns::Value& v) { return v.isNull() ? std::string() : v.stringValue(); }

// Cells of the nib under the identifier; headers likewise (a header nib's first object must be a header view).
void registerCellNib(ui::TableView& table, const std::shared_ptr<ui::Nib>& nib, const std::string& identifier) {
    // A null nib registers nothing under the identifier, and registerHeaderNib treats it the same
    // way, so the getCellNib and getHeaderNib hooks may answer null.
    if (nib) table.registerNib(nib->name(), identifier);
}
void registerHeaderNib(ui::TableView& table, const std::shared_ptr<ui::Nib>& nib, const std::string& identifier) {
    if (!nib) return;
    const std::string name = nib->name();
    // The table calls this factory later, whenever it needs a new header, so the nib's name is
    // captured by value and not by reference to a local that is gone by then.
    table.registerHeaderFooterView(identifier, [name]() -> std::shared_ptr<ui::TableViewHeaderFooterView> {
        return ZOVTableViewHeaderFooterView::newFromXibName<ZOVTableViewHeaderFooterView>(name);
    });
}

}  // namespace agendapaging

using namespace agendapaging;

// ---- Table set-up ----

void AgendaDetailViewController::tableCollectionViewDidInitializedTableView(
    TableCollectionView&, const std::shared_ptr<CollectionTableView>& table, ns::IndexPath) {
    if (!table) return;
    table->setCustomSeparatorStyle(ZOVTableView::kSeparatorLine);
    // The detail branch returns at its end, so the code below it runs for filter tables only. A
    // table of neither column gets the separator style and nothing else.
    if (isDetailTableView(*table)) {
        registerHeaderNib(*table, getHeaderNib(), kDetailHeaderIdentifier);
        registerCellNib(*table, getCellNib(), kDetailCellIdentifier);
        // A page that scrolls its tables to a place of its own (disableIfNeededScroll NO) keeps them scrollable
        // whether or not manual refresh is allowed; the others start scrollable and follow their content.
        table->setScrollEnabled(true);
        if (!m_noResultsTranslationKey.empty())
            if (auto label = table->noResultsLabel()) label->applyTranslationKey(m_noResultsTranslationKey);
        checkAndLoadRefeshControlForTableView(table);
        return;
    }
    if (!isFilterTableView(*table)) return;
    // The cell identifier is registered before this page becomes the data source, so the table
    // cannot ask for a filter cell that is still unknown to it.
    if (!m_filterCellNibName.empty()) {
        table->registerNib(m_filterCellNibName, kFilterCellIdentifier);
        table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(detailSelf()));
        table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(detailSelf()));
    } else {
        table->setDelegate(std::weak_ptr<ui::TableViewDelegate>());
        table->setDataSource(std::weak_ptr<ui::TableViewDataSource>());
    }
    // On a page with a detail column the pull belongs to the detail tables, which got their
    // control above. Only a page without one puts it on the filter table.
    if (!m_enableDetailView) checkAndLoadRefeshControlForTableView(table);
}

// ---- Paging between days ----

void AgendaDetailViewController::tableCollectionViewWillDisplayTableView(
    TableCollectionView& view, const std::shared_ptr<CollectionTableView>& table, ns::IndexPath indexPath) {
    // Fills a table marked for refresh just before it shows. During a drag this is left alone,
    // because a page that is only being pulled past need not be loaded. The last argument accepts
    // a detail table only, so a filter table passes null there and is reached through its section
    // index.
    if (table && table->shouldRefresh() && !view.isDragging())
        refreshTableViewsDataAtIndex(indexPath.section, isDetailTableView(*table) ? table : nullptr);
}

// Refuses reloads while the collection is moving, under the finger or coasting after it, so rows
// are not rebuilt in the middle of a swipe.
bool AgendaDetailViewController::tableCollectionViewShouldReloadTableView(TableCollectionView& view,
                                                                          CollectionTableView&) {
    return !view.isDecelerating() && !view.isDragging();
}

// Handles the two ways a page can change. After a swipe it only reports the new day to the agenda
// screen and leaves m_selectedDate and the tables as they are. After a scroll made by code it
// loads the page that came into view, if that page is still marked for refresh.
void AgendaDetailViewController::tableCollectionViewDidScrolledToSection(
    TableCollectionView&, std::uint64_t section, std::uint64_t fromSection, bool byDragging,
    const std::vector<std::shared_ptr<CollectionTableView>>& visibleTableViews) {
    if (byDragging) {
        auto main = std::dynamic_pointer_cast<AgendaOtherMethodsDelegate>(agendaDetailDelegate());
        if (!m_selectedDate || !main) return;
        // Whole calendar days: the day key is midnight GMT, so the days are counted in GMT.
        ns::Calendar gregorian;
        // Must be set before dateByAdding: counted in a local zone with daylight saving, a day can
        // last 23 or 25 hours, and the result would no longer fall on midnight GMT.
        gregorian.setTimeZone(ns::TimeZone::gmt());
        // One section is one day. Both indexes are made signed before subtracting, so a swipe from
        // section 10 to 12 gives 2 and one from 10 to 9 gives -1, the day before.
        const std::int64_t days = static_cast<std::int64_t>(section) - static_cast<std::int64_t>(fromSection);
        main->agendaObjectDidSelectDate(this, gregorian.dateByAdding(ns::Calendar::Unit::day, days, *m_selectedDate));
        return;
    }
    // Only the first visible table is examined. Its mark decides whether the section is reloaded,
    // and an empty list means there is nothing to do.
    if (visibleTableViews.empty()) return;
    const auto& first = visibleTableViews.front();
    if (first && first->shouldRefresh())
        refreshTableViewsDataAtIndex(static_cast<std::int64_t>(section), isDetailTableView(*first) ? first : nullptr);
}

// ---- Date cover ----

std::shared_ptr<ZOVLabel> AgendaDetailViewController::disableLabel() {
    // Creates the cover once and hands out the same label afterwards. It starts transparent and
    // behind its siblings, so creating it changes nothing on screen until showDisableLabel(true).
    // Null is not remembered: a call made before the collection has a superview can succeed later.
    if (m_disableLabel) return m_disableLabel;
    auto collection = detailTableCollectionView();
    if (!m_enableDetailView || !collection || !m_enableDisabledLabel) return nullptr;
    auto parent = collection->superview();
    if (!parent) return nullptr;
    auto label = ui::View::create<ZOVLabel>(collection->frame());
    label->setAlpha(0);
    UIViewConstraints::addSubview(parent, label,
                                  ns::Value{{"alignleft", 0}, {"alignright", 0}, {"aligntop", 0}, {"alignbottom", 0}});
    parent->sendSubviewToBack(label.get());
    label->setTextAlignment(ui::TextAlignment::Center);
    // The cover takes the touches meant for the tables below while it shows.
    label->setUserInteractionEnabled(true);
    // Stored before the skin is applied, because applyDisableLabelSkin takes no label and has to
    // find it through the page.
    m_disableLabel = label;
    applyDisableLabelSkin();
    return m_disableLabel;
}

void AgendaDetailViewController::showDisableLabel(bool show) {
    // Reads the field and not disableLabel(), so showing or hiding never creates a cover.
    auto label = m_disableLabel;
    if (!label) return;
    auto parent = label->superview();
    // Brought forward before the fade-in, otherwise the label would fade in behind the list. The
    // way back is the reverse: it goes behind only once the fade-out has finished, in the
    // completion block below.
    if (show && parent) parent->bringSubviewToFront(label.get());
    std::weak_ptr<ZOVLabel> weak = label;
    ui::View::animate(
        kDisableLabelFadeDuration,
        [weak, show] {
            if (auto l = weak.lock()) l->setAlpha(show ? 1 : 0);
        },
        [weak, show](bool) {
            auto l = weak.lock();
            if (!l || show) return;
            if (auto p = l->superview()) p->sendSubviewToBack(l.get());
        });
}

void AgendaDetailViewController::calendarCollectionViewDidEndScrollWithSelectedDateVisible(CalendarCollectionView*,
                                                                                           bool visible) {
    showDisableLabel(!visible);
}

// ---- Pull-to-refresh ----

std::optional<std::string> AgendaDetailViewController::getTbnameForTableView(ui::TableView&) {
    return std::string(kDefaultTbname);
}

// Every call inserts another control, so this belongs in the one-time set-up of a table and not in
// a reload.
void AgendaDetailViewController::checkAndLoadRefeshControlForTableView(const std::shared_ptr<ui::TableView>& table) {
    if (!table || !AppSettings::isManualProcRefreshEnabled()) return;
    // The frame runs from y = -60 to y = 0, directly above the first row, and comes into view only
    // when the content is pulled down. The flexible width set next keeps it as wide as the table
    // after a rotation.
    auto control = ui::View::create<ZOVRefreshControl>(
        ui::Rect(0, -kRefreshControlHeight, table->bounds().width(), kRefreshControlHeight));
    control->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    control->setDelegate(std::static_pointer_cast<ZOVRefreshControlDelegate>(detailSelf()));
    control->applyTheme(kRefreshControlTheme, nullptr);
    control->applyTranslationKey(kRefreshingKey);
    // Shown only while it refreshes: at rest it waits above the content, out of sight, as the platform's does.
    control->setHidden(true);
    table->insertSubviewAt(control, 0);
    // Without this a list shorter than the table would not move under the finger, and could not be
    // pulled to refresh.
    table->setAlwaysBounceVertical(true);
    table->setBounces(true);
    table->setScrollEnabled(true);
    // The pull also works over an empty list's message.
    if (auto list = std::dynamic_pointer_cast<ZOVTableView>(table))
        if (auto label = list->noResultsLabel()) label->setUserInteractionEnabled(false);
}

void AgendaDetailViewController::zovRefreshControlRefreshData(ZOVRefreshControl& control) {
    auto refresh = std::static_pointer_cast<ZOVRefreshControl>(control.shared_from_this());
    refresh->setHidden(false);
    // The control was inserted directly into its table, so its superview is the table to refresh.
    // Without one there is nothing to load, and the control is simply ended.
    auto table = std::dynamic_pointer_cast<ZOVTableView>(control.superview());
    if (!table) {
        enableRefreshControl(false, refresh, nullptr);
        return;
    }
    // Blocks touches for the whole refresh. Each way out has to reach enableRefreshControl(false,
    // ...), which is what unblocks the table.
    table->setUserInteractionEnabled(false);
    // YES means that no server call was started and no completion will follow, so the refresh is
    // ended here. Otherwise didRefreshComplete ends it.
    if (refreshDataFromProcedureForTableView(table, refresh)) enableRefreshControl(false, refresh, table);
}

bool AgendaDetailViewController::refreshDataFromProcedureForTableView(
    const std::shared_ptr<ui::TableView>& table, const std::shared_ptr<ZOVRefreshControl>& control) {
    if (!table) return true;
    const std::optional<std::string> tbname = getTbnameForTableView(*table);
    if (!tbname || ns::isBlank(*tbname)) return true;
    // The page, control and table are captured weakly, so a slow server call does not keep a
    // closed screen alive.
    std::weak_ptr<AgendaDetailViewController> weak = detailSelf();
    std::weak_ptr<ZOVRefreshControl> weakControl = control;
    std::weak_ptr<ui::TableView> weakTable = table;
    SynchroGetProcedures::refreshGetSynchroStatusForTbname(
        *tbname, [weak, weakControl, weakTable](bool, const std::optional<ns::Error>& error,
                                                const SynchroStatusArray& statuses) {
            // The flag passed first is ignored: the outcome is judged from the error and the
            // status texts alone.
            std::vector<std::string> texts;
            for (const SynchroStatusPtr& status : statuses)
                if (status) texts.push_back(statusErrorText(status->error_text()));
            auto page = weak.lock();
            if (!page) return;
            page->didRefreshComplete(error, texts, weakControl.lock(), weakTable.lock());
        });
    return false;
}

void AgendaDetailViewController::didRefreshComplete(const std::optional<ns::Error>& error,
                                                    const std::vector<std::string>& errorTexts,
                                                    const std::shared_ptr<ZOVRefreshControl>& control,
                                                    const std::shared_ptr<ui::TableView>& table) {
    // Comes before the error checks, so the control stops and the table is released on the early
    // returns too. Control and table may be null by now, which enableRefreshControl tolerates for
    // each separately.
    enableRefreshControl(false, control, table);
    // A failure of the call itself outranks the status texts, so at most one alert appears per
    // refresh.
    if (error) {
        AlertControllerMethods::showAlertWithTitle(kErrorTitleKey, error->localizedDescription(), detailSelf());
        return;
    }
    // Only the first failing status is told; the list keeps its rows.
    for (const std::string& text : errorTexts) {
        // With the texts "", " " and "Locked" the first two are passed over and only "Locked" is
        // shown.
        if (ns::isBlank(text)) continue;
        AlertControllerMethods::showAlertWithTitle(kErrorTitleKey, text, detailSelf());
        return;
    }
}

void AgendaDetailViewController::enableRefreshControl(bool enable, const std::shared_ptr<ZOVRefreshControl>& control,
                                                      const std::shared_ptr<ui::TableView>& table) {
    std::weak_ptr<ZOVRefreshControl> weakControl = control;
    std::weak_ptr<ui::TableView> weakTable = table;
    // The block does not capture the page, so it still runs when the page has gone, and the
    // control and the table are each handled only if they still exist.
    ns::dispatchAfter(kRefreshEndDelay, ns::mainQueue(), [weakControl, weakTable, enable] {
        if (auto c = weakControl.lock()) {
            if (enable) {
                c->setHidden(false);
                c->beginRefreshing();
            } else {
                c->endRefreshing();
                c->setHidden(true);
            }
        }
        if (auto t = weakTable.lock()) t->setUserInteractionEnabled(!enable);
    });
}
