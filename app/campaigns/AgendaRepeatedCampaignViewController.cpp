/*
 * Sorts the day's calls into filter rows and table sections by campaign and keeps track of one
 * opened row. The campaign rows are fetched once, and refreshSectionsArrayWithDetailArray refills
 * those same rows for each day. Choosing a row loads that campaign's activities, which prepareCell
 * hands to the cells. The opened row lives in m_openedCellDictionary as a position text and a
 * panel name: the two button callbacks write it, prepareCell and the height method read it, and a
 * change of campaign or sections empties it.
 */
#include "campaigns/AgendaRepeatedCampaignViewController.h"

#include <utility>

#include "Categories/NSStringAdditions.h"
#include "Categories/UIViewConstraints.h"
#include "Methods/DateTimeMethods.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVView.h"
#include "agenda/engine/UserAgendaMethods.h"
#include "campaigns/CampaignTranTableViewCell.h"
#include "ns/Exception.h"
#include "records/AppImageGroups.h"
#include "records/Campaign.h"
#include "records/CampaignActivity.h"
#include "records/CampaignRepeatedTran.h"
#include "records/RecordValues.h"
#include "ui/CollectionViewLayout.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"
#include "ui/View.h"

namespace campaigncalls {
// The tint colour of the list rows' images.
constexpr std::int64_t kTintColorIndex = 6;

// A null or non-numeric status reads as 0, so doneOf counts such a call as still open. Status 3
// gives 1 there, status 2 gives 0.
std::int64_t callStatus(const ns::Value& status) { return status.isNumber() ? status.integerValue() : 0; }
// A completed or a rejected call is done.
std::int64_t doneOf(std::int64_t status) { return status == 1 || status == 3 ? 1 : 0; }
}  // namespace campaigncalls
namespace cc = campaigncalls;

const ns::Class& AgendaRepeatedCampaignViewController::staticClass() {
    static const ns::Class cls(kClassName, &AgendaDetailViewController::staticClass(), [] {
        return std::static_pointer_cast<ns::Object>(
            ZOVViewController::newViewController<AgendaRepeatedCampaignViewController>());
    });
    return cls;
}
const ns::Class& AgendaRepeatedCampaignViewController::objectClass() const { return staticClass(); }

namespace {
// Nothing reads this reference; its initialiser runs staticClass() at load time. Without it the
// class object would be built only at the first call of staticClass(), too late for an earlier
// look-up by name.
[[maybe_unused]] const ns::Class& kAgendaRepeatedCampaignClass = AgendaRepeatedCampaignViewController::staticClass();
}

// ---- Set-up ----

void AgendaRepeatedCampaignViewController::postInit() {
    AgendaDetailViewController::postInit();
    setRowCellHeight(kRowHeight);
}

void AgendaRepeatedCampaignViewController::applyLanguage() {
    AgendaDetailViewController::applyLanguage();
    if (auto title = filterHeaderLabel()) title->applyTranslationKey(kFilterTitleKey);
}

void AgendaRepeatedCampaignViewController::loadHeaderView() {
    auto strip = detailHeaderView();
    if (!strip) return;
    CampaignTranTableViewCell::registerNib();
    // Only the row's content view goes into the strip, so no superview keeps the row itself alive;
    // the member does.
    m_headerRow =
        ZOVTableViewCell::newFromXibName<CampaignTranTableViewCell>(std::string(CampaignTranTableViewCell::kNibName));
    if (!m_headerRow) return;
    m_headerRow->loadAsHeader();
    auto content = m_headerRow->myContentView();
    if (!content) return;
    // The strip's height, not the row's, sizes the header.
    if (auto height = m_headerRow->myContentViewHeightLayoutConstraint()) height->setActive(false);
    content->removeFromSuperview();
    UIViewConstraints::addSubview(strip, content, ns::Value());
}

std::shared_ptr<ui::Nib> AgendaRepeatedCampaignViewController::getCellNib() {
    CampaignTranTableViewCell::registerNib();
    return ui::Nib::nibWithName(CampaignTranTableViewCell::kNibName);
}

// ---- Sections ----

const AgendaDetailViewController::Items& AgendaRepeatedCampaignViewController::filterSectionsArray() {
    if (m_filterSectionsBuilt || !AgendaDetailViewController::filterSectionsArray().empty())
        return AgendaDetailViewController::filterSectionsArray();
    // Set before the fetch, so a failed or empty fetch also counts as built: later calls return
    // the empty array and do not query again.
    m_filterSectionsBuilt = true;
    Campaign::Campaigns campaigns;
    try {
        campaigns = Campaign::fetchRepeatedCampaigns();
    } catch (const ns::Exception&) {
        campaigns.clear();
    }
    Items rows;
    const std::string tint = UIColorSkin::getColorThemeNameForIndex(cc::kTintColorIndex).value_or("");
    for (const auto& campaign : campaigns) {
        if (!campaign) continue;
        auto row = CalendarTableViewItem::create();
        const std::string descr = textOf(campaign->descr());
        row->setTitle(descr);
        row->setShortTitle(descr);
        // The code is the key by which refreshSectionsArrayWithDetailArray finds the row's calls;
        // the campaign stored next to it supplies the active period there.
        row->setSectionObject(campaign->code());
        row->setGroupByObject(ns::Value(std::static_pointer_cast<ns::Object>(campaign)));
        row->setImageName(textOf(campaign->icon_name()));
        row->setImageBundle(AppImageGroups::kCampaign);
        row->setBackColorName(tint);
        rows.push_back(row);
    }
    setFilterSectionsArray(std::move(rows));
    return AgendaDetailViewController::filterSectionsArray();
}

void AgendaRepeatedCampaignViewController::setSelectedFilterItem(const Item& item) {
    // Rows are compared by identity, which works because they are built once and reused from day
    // to day. Choosing the same row again keeps its activities and its opened row.
    if (item != selectedFilterItem()) {
        m_campaignActivityArray.clear();
        const std::string code = item ? textOf(item->sectionObject()) : std::string();
        if (!code.empty()) {
            try {
                m_campaignActivityArray =
                    CampaignActivity::fetchCampaignActivitiesForCampaing(code).value_or(CampaignActivity::Activities{});
            } catch (const ns::Exception&) {
                m_campaignActivityArray.clear();
            }
        }
        m_openedCellDictionary.clear();
    }
    // Comes last, so whatever the base does with the new selection already finds the new
    // campaign's activities.
    AgendaDetailViewController::setSelectedFilterItem(item);
}

void AgendaRepeatedCampaignViewController::refreshSectionsArrayWithDetailArray(const Items& items) {
    Sections sections;
    Items visible;
    // The selected day in local time, for the campaigns' active periods.
    std::optional<ns::Date> day;
    if (selectedDate()) day = DateTimeMethods::convertDateFromGMTDate(*selectedDate());
    for (const Item& section : filterSectionsArray()) {
        if (!section) continue;
        Items calls;
        ns::Value members;
        if (!section->sectionObject().isNull() && !items.empty()) {
            for (const Item& found : items) {
                if (!found || found->sectionObject() != section->sectionObject()) continue;
                members = found->itemObject();
                calls = found->sectionArray();
                break;
            }
        }
        // The filter rows live on from one day to the next, so both values are written even when
        // nothing was found; otherwise a campaign would keep the calls of the day shown before.
        section->setSectionArray(calls);
        section->setItemObject(members);
        section->setIsHidden(false);
        // Only a campaign without calls can be hidden by its period. With a period of 10 to 20
        // May, 9 May lies before the start and 21 May after the end, so either day hides it; a
        // bound that is not a date sets no limit on its side.
        if (calls.empty() && enableDetailView() && day) {
            auto campaign = section->groupByObject().objectAs<Campaign>();
            const ns::Value from = campaign ? campaign->fdateactive() : ns::Value();
            const ns::Value to = campaign ? campaign->tdateactive() : ns::Value();
            if (from.isDate() && from.dateValue() > *day)
                section->setIsHidden(true);
            else if (to.isDate() && to.dateValue() < *day)
                section->setIsHidden(true);
        }
        if (calls.empty()) continue;
        // Both arrays grow together, so one index names the same campaign in the visible filter
        // rows and in the detail sections.
        visible.push_back(section);
        sections.push_back(std::move(calls));
    }
    // A day without calls still gets one section, without rows, while the visible filter rows stay
    // empty.
    if (sections.empty() && enableDetailView()) sections.emplace_back();
    setDetailSectionsArray(std::move(sections));
    setFilterVisibleSectionsArray(std::move(visible));
    // A stored position belongs to the former list; if kept, it would open an unrelated call.
    m_openedCellDictionary.clear();
}

// ---- Rows ----

std::string AgendaRepeatedCampaignViewController::openedPosition() const {
    auto found = m_openedCellDictionary.find(kIndexPathKey);
    return found == m_openedCellDictionary.end() ? std::string() : found->second;
}

std::shared_ptr<ui::TableViewCell> AgendaRepeatedCampaignViewController::prepareCell(
    const std::shared_ptr<ui::TableViewCell>& cell, ns::IndexPath indexPath, const Item& item) {
    auto prepared = AgendaDetailViewController::prepareCell(cell, indexPath, item);
    auto row = std::dynamic_pointer_cast<CampaignTranTableViewCell>(prepared);
    if (!row || !item) return prepared;
    auto self = pageSelf();
    // The content keeps its closed height even in an opened row, which leaves the extra height to
    // the panel. With a separator of 1 point the constant is 65 - 1 = 64.
    if (auto height = row->myContentViewHeightLayoutConstraint())
        height->setConstant(rowCellHeight() - row->customSeparatorHeight());
    row->setTranDetailCellDelegate(self);
    row->setTranDetailCustomerCellDelegate(
        std::dynamic_pointer_cast<CampaignTranTableViewCellDelegate>(agendaDetailDelegate()));
    row->setContainerViewController(self);
    row->setCampaignTranCellType(CampaignTranTableViewCell::kTypeRepeated);
    std::vector<std::shared_ptr<CampaignRepeatedTran>> others;
    for (const Item& other : item->groupByArray())
        if (auto call = other ? other->itemObject().objectAs<CampaignRepeatedTran>() : nullptr) others.push_back(call);
    row->setCustomerOtherCampaignArray(std::move(others));
    auto call = item->itemObject().objectAs<CampaignRepeatedTran>();
    row->setModelObject(item->itemObject());
    // Cells are reused, so every row gets a panel name, empty unless it is the opened one. Without
    // the empty name a reused cell could show the panel of the row it served before.
    std::string panel;
    if (NSStringAdditions::getStringFromIndexPath(indexPath) == openedPosition()) {
        auto found = m_openedCellDictionary.find(kSelectedButtonKey);
        if (found != m_openedCellDictionary.end()) panel = found->second;
    }
    row->setSelectedButtonString(panel);
    row->setCampaign(call ? textOf(call->campaign()) : std::string());
    row->setActivityStatusCampaignActivityArray(m_campaignActivityArray);
    return prepared;
}

bool AgendaRepeatedCampaignViewController::refreshCell(const std::shared_ptr<ui::TableViewCell>& cell, ns::IndexPath,
                                                       const Item& item) {
    auto row = std::dynamic_pointer_cast<CampaignTranTableViewCell>(cell);
    if (!row || !item) return false;
    auto call = item->itemObject().objectAs<CampaignRepeatedTran>();
    // A call with status 3 gives 1 here, so it is enabled under filter 1 and greyed out under
    // filter 0. The two special filter values enable every row.
    const std::int64_t done = cc::doneOf(call ? cc::callStatus(call->status()) : 0);
    item->setStatus(done);
    const std::int64_t filter = statusFilter();
    row->enableCell(filter == kNotFound || filter == UserAgendaMethods::kNoStatusFilter || filter == done);
    return true;
}

// The filter table and closed rows keep the base's height, and so does an opened row with no panel
// chosen yet. A non-empty name other than kHistory takes the contact panel's extra: 65 + 120 =
// 185.
ui::Float AgendaRepeatedCampaignViewController::tableViewHeightForRowAtIndexPath(ui::TableView& table,
                                                                                 ns::IndexPath indexPath) {
    const ui::Float base = AgendaDetailViewController::tableViewHeightForRowAtIndexPath(table, indexPath);
    if (!isDetailTableView(table) || NSStringAdditions::getStringFromIndexPath(indexPath) != openedPosition())
        return base;
    auto found = m_openedCellDictionary.find(kSelectedButtonKey);
    if (found == m_openedCellDictionary.end() || found->second.empty()) return base;
    const double extra =
        found->second == CampaignTranTableViewCell::kHistory ? kHistoryExtraHeight : kMoreInfoExtraHeight;
    return static_cast<ui::Float>(rowCellHeight() + extra);
}

void AgendaRepeatedCampaignViewController::updateRowHeights() {
    auto table = getCurrentDetailTableView();
    if (!table) return;
    std::weak_ptr<ui::TableView> weak = table;
    // An empty update pair makes the table ask for its row heights again without reloading the
    // cells. The block holds the table weakly, so a pending animation does not prolong its life.
    ui::View::animate(kOpenAnimationDuration, [weak] {
        if (auto t = weak.lock()) {
            t->beginUpdates();
            t->endUpdates();
        }
    });
}

// The tapped cell's position decides the outcome. A cell the table cannot place, or the row
// already open, empties the whole record, panel name included. Another row replaces just the
// position, so the stored panel name sizes the new row.
void AgendaRepeatedCampaignViewController::resizableTableViewCellDidMoreInfoButtonTapped(ResizableTableViewCell& cell,
                                                                                         ui::Button&) {
    auto table = getCurrentDetailTableView();
    if (!table) return;
    const std::string stored = openedPosition();
    if (!stored.empty()) {
        // The row open before closes, when it is on screen.
        for (const auto& path : table->indexPathsForVisibleRows()) {
            // A former row that is off screen needs no work: prepareCell gives it an empty panel
            // when it returns, since its position no longer matches.
            if (NSStringAdditions::getStringFromIndexPath(path) != stored) continue;
            auto open = std::dynamic_pointer_cast<CampaignTranTableViewCell>(table->cellForRowAtIndexPath(path));
            if (open && open.get() != &cell) open->setSelectedButtonString("");
        }
    }
    const auto path = table->indexPathForCell(&cell);
    if (!path) {
        m_openedCellDictionary.clear();
    } else if (NSStringAdditions::getStringFromIndexPath(*path) == stored) {
        m_openedCellDictionary.clear();
    } else {
        m_openedCellDictionary[kIndexPathKey] = NSStringAdditions::getStringFromIndexPath(*path);
    }
    updateRowHeights();
}

void AgendaRepeatedCampaignViewController::campaignTranTableViewCellDidSelectButtonString(ZOVTableViewCell& row,
                                                                                          const std::string& panel) {
    auto table = getCurrentDetailTableView();
    if (!table) return;
    // Stored before the position is tested, so a panel named by a row not yet recorded as open is
    // there for a later more-info tap. Heights are recalculated only when the reporting row is the
    // opened one.
    m_openedCellDictionary[kSelectedButtonKey] = panel;
    const auto path = table->indexPathForCell(&row);
    if (path && NSStringAdditions::getStringFromIndexPath(*path) == openedPosition()) updateRowHeights();
}

void AgendaRepeatedCampaignViewController::viewDidRotateToOrientation(ui::DeviceOrientation to,
                                                                      ui::TransitionCoordinator& context) {
    AgendaDetailViewController::viewDidRotateToOrientation(to, context);
    auto table = getCurrentDetailTableView();
    const std::string stored = openedPosition();
    if (!table || stored.empty()) return;
    for (const auto& path : table->indexPathsForVisibleRows()) {
        if (NSStringAdditions::getStringFromIndexPath(path) != stored) continue;
        auto open = std::dynamic_pointer_cast<CampaignTranTableViewCell>(table->cellForRowAtIndexPath(path));
        if (!open) continue;
        // The customers' collection has to lay itself out again for the new width; its layout was
        // worked out before the turn.
        if (auto collection = open->customerCollectionView())
            if (auto layout = collection->collectionViewLayout()) layout->invalidateLayout();
    }
}
