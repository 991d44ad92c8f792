/*
 * Shows one page of customer rows in a table and lets one row at a time stand open with a panel.
 * The screen hands over the records and then calls loadDetails; a changed set of records raises a
 * refresh flag, and while it is up the table reports no rows. The open row is kept as two texts,
 * its position and its panel, which decide both the row's height and its look when it is drawn
 * again. Taps reach the page through the row delegates, which change those texts and then have the
 * table measure its rows anew.
 */
#include "campaigns/CampaignTranDetailCollectionViewCell.h"

#include <utility>

#include "Categories/NSArrayAdditions.h"
#include "Categories/NSIndexPathAdditions.h"
#include "Categories/NSStringAdditions.h"
#include "Categories/UIViewConstraints.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "campaigns/CampaignTranTableViewCell.h"
#include "ns/Dispatch.h"
#include "records/CampaignTranDetail.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

// Nests the table in a container inside the page. The page refers to both weakly, so the view tree
// is what keeps them alive.
struct CampaignTranDetailCollectionViewCellNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        using Page = CampaignTranDetailCollectionViewCell;
        auto page = ui::View::create<Page>(ui::Rect(0, 0, 1024, 600));
        const auto& content = page->contentView();
        auto container = ui::View::create<ZOVView>();
        UIViewConstraints::addSubview(content, container, ns::Value());
        auto table = ui::View::create<ZOVTableView>();
        UIViewConstraints::addSubview(container, table, ns::Value());
        page->m_mainContainerView = container;
        page->m_mainTableView = table;
        return {page};
    }
};

namespace {
// Globals of one source file are initialized from top to bottom, so the nib is registered before
// the class object is built.
const bool kCampaignPageNibRegistered = (CampaignTranDetailCollectionViewCell::registerNib(), true);
[[maybe_unused]] const ns::Class& kCampaignPageClass = CampaignTranDetailCollectionViewCell::staticClass();
}  // namespace

namespace campaignpage {
// The comparison of row sets works on ns arrays, so the records are wrapped as object values; the
// records themselves are shared, not copied.
ns::Array recordsOf(const CampaignTranDetailCollectionViewCell::Lines& lines) {
    ns::Array out;
    out.reserve(lines.size());
    for (const auto& line : lines) out.push_back(ns::Value(std::static_pointer_cast<ns::Object>(line)));
    return out;
}
}  // namespace campaignpage

void CampaignTranDetailCollectionViewCell::registerNib() {
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &CampaignTranDetailCollectionViewCellNib::build);
        return true;
    }();
    (void)registered;
    (void)kCampaignPageNibRegistered;
}

// Needs a page already owned by a shared_ptr, since shared_from_this is used: it cannot run from a
// constructor.
void CampaignTranDetailCollectionViewCell::awakeFromNib() {
    ZOVCollectionViewCell::awakeFromNib();
    auto table = mainTableView();
    if (!table) return;
    auto self = std::static_pointer_cast<CampaignTranDetailCollectionViewCell>(shared_from_this());
    table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    table->hideEmptyCells();
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    // The row's nib has to be registered before the lookup on the next line can find it. The table
    // then knows it under the identifier that tableViewCellForRowAtIndexPath dequeues with.
    CampaignTranTableViewCell::registerNib();
    if (ui::Nib::nibWithName(CampaignTranTableViewCell::kNibName))
        table->registerNib(CampaignTranTableViewCell::kNibName, kRowIdentifier);
    // The estimate is the height of a closed row; the actual heights come from
    // tableViewHeightForRowAtIndexPath.
    table->setEstimatedRowHeight(kRowHeight);
    table->setRowHeight(ui::TableViewAutomaticDimension);
}

// ---- Rows of the page ----

void CampaignTranDetailCollectionViewCell::setDetailsArray(Lines lines) {
    // Compared as sets: the same rows in another order keep the table as it is.
    const bool same =
        m_hasDetails && NSArrayAdditions::containsSameObjectsWithArray(campaignpage::recordsOf(m_detailsArray),
                                                                       ns::Value(campaignpage::recordsOf(lines)));
    // m_hasDetails tells "nothing given yet" from an empty list, so a first list marks a refresh
    // even when it is empty. The open row is dropped with the old set, because a position says
    // nothing about the same customer in another list.
    if (!same) {
        m_shouldRefreshData = true;
        m_openedCellDictionary.clear();
    }
    m_detailsArray = std::move(lines);
    m_hasDetails = true;
}

void CampaignTranDetailCollectionViewCell::loadDetails() {
    if (m_shouldRefreshData) {
        // Lowered before reloadData: tableViewNumberOfRowsInSection answers 0 while the flag is
        // up, and the reload would leave the table empty.
        m_shouldRefreshData = false;
        if (auto table = mainTableView()) {
            table->setContentOffset({0, 0}, false);
            table->reloadData();
        }
    }
    // After the reload, so that the indicator stays until the rows are drawn.
    std::weak_ptr<ui::View> weak = std::static_pointer_cast<ui::View>(shared_from_this());
    // The block holds the page weakly, so a page that is gone by then is neither kept alive nor
    // touched.
    ns::dispatchAsync(ns::mainQueue(), [weak] {
        if (auto page = weak.lock()) ZOVProgressHUD::dismissForView(page);
    });
}

void CampaignTranDetailCollectionViewCell::animateTableViewToResize() {
    auto table = mainTableView();
    if (!table) return;
    // The table asks for the heights again during this empty batch, so m_openedCellDictionary must
    // be up to date before the call.
    table->beginUpdates();
    table->endUpdates();
}

// An empty text means that no row is open. The lookup uses find, since operator[] would insert an
// entry and is not allowed in a const method.
std::string CampaignTranDetailCollectionViewCell::openedPosition() const {
    auto found = m_openedCellDictionary.find(kIndexPathKey);
    return found == m_openedCellDictionary.end() ? std::string() : found->second;
}

std::string CampaignTranDetailCollectionViewCell::openedPanel() const {
    auto found = m_openedCellDictionary.find(kSelectedButtonKey);
    return found == m_openedCellDictionary.end() ? std::string() : found->second;
}

// A missing content view counts as resizing. For example, bounds of 1024 x 600 around a content
// view still at 768 x 600 give true, and the table has no rows until the sizes agree.
bool CampaignTranDetailCollectionViewCell::isBeingResized() const {
    const auto& content = contentView();
    return !content || bounds().size != content->bounds().size;
}

// ---- Table ----

std::int64_t CampaignTranDetailCollectionViewCell::tableViewNumberOfRowsInSection(ui::TableView&, std::int64_t) {
    if (isBeingResized() || m_shouldRefreshData) return 0;
    return static_cast<std::int64_t>(m_detailsArray.size());
}

std::shared_ptr<ui::TableViewCell> CampaignTranDetailCollectionViewCell::tableViewCellForRowAtIndexPath(
    ui::TableView& table, ns::IndexPath indexPath) {
    auto cell = table.dequeueReusableCell(kRowIdentifier, indexPath);
    auto row = std::dynamic_pointer_cast<CampaignTranTableViewCell>(cell);
    // The table must get a cell in any case, so a cell of another type is returned unfilled and a
    // null one is replaced by a plain cell.
    if (!row) return cell ? cell : std::make_shared<ui::TableViewCell>();
    // The sign is tested before the cast, as a negative row would turn into a huge unsigned index.
    // A row beyond the list is not given a new record.
    if (indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < m_detailsArray.size())
        row->setModelObject(
            ns::Value(std::static_pointer_cast<ns::Object>(m_detailsArray[static_cast<std::size_t>(indexPath.row)])));
    row->setCampaign(m_campaign);
    row->setActivityStatusCampaignActivityArray(m_campaignActivityArray);
    // Content and separator share the closed height: a separator of 1 point leaves 70 of the 71.
    if (auto height = row->myContentViewHeightLayoutConstraint())
        height->setConstant(kRowHeight - row->customSeparatorHeight());
    // A reused row shows the state of its own customer.
    const bool open = NSStringAdditions::getStringFromIndexPath(indexPath) == openedPosition();
    row->setSelectedButtonString(open ? openedPanel() : std::string());
    row->setCampaignTranCellType(CampaignTranTableViewCell::kTypeCampaignTran);
    auto self = std::static_pointer_cast<CampaignTranDetailCollectionViewCell>(shared_from_this());
    auto screen = containerViewController();
    // The page takes the panel choice and the resizing itself. The screen becomes the customer
    // delegate only when it implements that interface; otherwise the cast passes null.
    row->setTranDetailCellDelegate(self);
    row->setResizableCellDelegate(self);
    row->setTranDetailCustomerCellDelegate(std::dynamic_pointer_cast<CampaignTranTableViewCellDelegate>(screen));
    row->setContainerViewController(screen);
    return row;
}

double CampaignTranDetailCollectionViewCell::heightForRowAtIndexPath(ns::IndexPath indexPath) const {
    if (NSStringAdditions::getStringFromIndexPath(indexPath) != openedPosition()) return kRowHeight;
    const std::string panel = openedPanel();
    // An open position alone does not enlarge the row: it stays at 71 until a panel is known too.
    if (panel.empty()) return kRowHeight;
    return panel == CampaignTranTableViewCell::kHistory ? kHistoryRowHeight : kMoreInfoRowHeight;
}

ui::Float CampaignTranDetailCollectionViewCell::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                 ns::IndexPath indexPath) {
    return static_cast<ui::Float>(heightForRowAtIndexPath(indexPath));
}

// ---- Rows ----

void CampaignTranDetailCollectionViewCell::resizableTableViewCellDidMoreInfoButtonTapped(ResizableTableViewCell& cell,
                                                                                         ui::Button&) {
    moreInfoTappedForCell(&cell);
}

// With row 2 open and row 5 tapped, row 2 loses its panel, the position becomes that of row 5 and
// the table animates. Tapping row 5 again finds its own position stored and clears the dictionary,
// which closes it.
void CampaignTranDetailCollectionViewCell::moreInfoTappedForCell(ResizableTableViewCell* cell) {
    auto table = mainTableView();
    const std::string stored = openedPosition();
    if (table && !stored.empty()) {
        // The row open before closes, when it is on screen.
        if (auto path = NSIndexPathAdditions::getIndexPathFromString(stored)) {
            // A row scrolled off the screen has no cell to update; it gets its closed state when
            // it is next dequeued.
            auto open = std::dynamic_pointer_cast<CampaignTranTableViewCell>(table->cellForRowAtIndexPath(*path));
            if (open && open.get() != cell) open->setSelectedButtonString("");
        }
    }
    if (!cell) {
        m_openedCellDictionary.clear();
        return;
    }
    const auto path = table ? table->indexPathForCell(cell) : std::nullopt;
    const std::string position = path ? NSStringAdditions::getStringFromIndexPath(*path) : std::string();
    // A cell that the table cannot place is treated like a tap on the open row: nothing stays
    // open.
    if (position.empty() || position == stored) {
        m_openedCellDictionary.clear();
    } else {
        // Only the position is replaced. The panel entry stays, since the row may have reported
        // its panel before asking to open.
        m_openedCellDictionary[kIndexPathKey] = position;
    }
    animateTableViewToResize();
}

void CampaignTranDetailCollectionViewCell::campaignTranTableViewCellDidSelectButtonString(ZOVTableViewCell& row,
                                                                                          const std::string& panel) {
    // Stored before the position is compared, so both orders of the two callbacks work: a panel
    // reported first waits for moreInfoTappedForCell to animate, and one reported for the row
    // already open resizes it here.
    m_openedCellDictionary[kSelectedButtonKey] = panel;
    auto table = mainTableView();
    const auto path = table ? table->indexPathForCell(&row) : std::nullopt;
    if (path && NSStringAdditions::getStringFromIndexPath(*path) == openedPosition()) animateTableViewToResize();
}

const ns::Class& CampaignTranDetailCollectionViewCell::staticClass() {
    // The factory registers the nib itself before loading it, so a page made by class comes with
    // its table in place.
    static const ns::Class cls(kNibName, &ZOVCollectionViewCell::staticClass(), [] {
        CampaignTranDetailCollectionViewCell::registerNib();
        return std::static_pointer_cast<ns::Object>(
            ZOVCollectionViewCell::newFromXibName<CampaignTranDetailCollectionViewCell>(std::string(kNibName)));
    });
    return cls;
}
const ns::Class& CampaignTranDetailCollectionViewCell::objectClass() const { return staticClass(); }
