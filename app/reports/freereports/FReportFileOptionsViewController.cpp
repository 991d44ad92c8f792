/*
 * Builds a three-page options screen whose strip and paged tables keep each other in step through
 * one selected section number. A strip tap stores the section and asks the paged view to move; a
 * finished swipe stores it and moves the strip. The paged view hands over its tables, and each
 * table's own section then tells the data source methods which page they are answering for. Row
 * numbers, option names and cell types have to agree, as they are kept in separate lists and
 * tests. Cells edit the shared record themselves, and switch taps come back here so that dependent
 * options follow, through their visible cells or straight in the record.
 */
#include "reports/freereports/FReportFileOptionsViewController.h"

#include "Categories/UIViewConstraints.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ViewClasses/SegmentedButtonsScrollView.h"
#include "ZOVClasses/ZOVView.h"
#include "reports/freereports/FReportFileOptionMarginTableViewCell.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/Nib.h"
#include "ui/Switch.h"

namespace frfov {

// The option cell has no such type: the margins page is served by a different cell class, so this
// value serves the row height choice and never reaches the identifier lookup.
constexpr const char* kMarginsType = "margins";

}  // namespace frfov

// The page strip along the top and the paged tables under it.
struct FReportFileOptionsViewControllerNib {
    // The outlets are private members of the screen, hence the cast; an owner of another class
    // gets just the bare root view.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        auto root = ui::View::create<ZOVView>(ui::Rect(0, 0, 320, 480));
        auto screen = std::dynamic_pointer_cast<FReportFileOptionsViewController>(owner);
        if (!screen) return {root};
        auto top = ui::View::create<ZOVContainerView>();
        auto pages = TableCollectionView::create(ui::Rect(0, 0, 320, 400), nullptr);
        // Both views need to be in the root before the constraints are activated, because a
        // constraint needs a common ancestor. Autoresizing translation is off so that their
        // initial frames don't turn into competing constraints.
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{top, pages}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            root->addSubview(v);
        }
        const auto& safe = root->safeAreaLayoutGuide();
        ui::LayoutConstraint::activateConstraints({
            top->topAnchor().constraintEqualToAnchor(safe->topAnchor()),
            top->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor()),
            top->trailingAnchor().constraintEqualToAnchor(safe->trailingAnchor()),
            top->heightAnchor().constraintEqualToConstant(FReportFileOptionsViewController::kTopSectionHeight),
            pages->topAnchor().constraintEqualToAnchor(top->bottomAnchor()),
            pages->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor()),
            pages->trailingAnchor().constraintEqualToAnchor(safe->trailingAnchor()),
            pages->bottomAnchor().constraintEqualToAnchor(safe->bottomAnchor()),
        });
        // These outlets are weak. The views outlive this function because the root holds them as
        // subviews.
        screen->m_topSectionContainerView = top;
        screen->m_printOptionsTableCollectionView = pages;
        return {root};
    }
};

namespace {
// Registers the nib during static initialisation, before any screen is asked for by name.
const bool kFReportFileOptionsViewControllerNibRegistered = FReportFileOptionsViewController::registerNib();
}  // namespace

// The function-local static runs the registration once, however many callers there are; later
// calls just return the stored result. The cell nibs are registered here too, so loading this
// screen is enough to have its rows available.
bool FReportFileOptionsViewController::registerNib() {
    static const bool registered = [] {
        FReportFileOptionTableViewCell::registerNib();
        FReportFileOptionMarginTableViewCell::registerNib();
        ui::Nib::registerNib(kClassName, &FReportFileOptionsViewControllerNib::build);
        (void)staticClass();
        return true;
    }();
    (void)kFReportFileOptionsViewControllerNibRegistered;
    return registered;
}

const ns::Class& FReportFileOptionsViewController::staticClass() {
    static const ns::Class cls(kClassName, &ZOVViewController::staticClass(), [] {
        registerNib();
        return ZOVViewController::newViewController<FReportFileOptionsViewController>();
    });
    return cls;
}
const ns::Class& FReportFileOptionsViewController::objectClass() const { return staticClass(); }

// Needs the screen to be owned by a shared_ptr already, so it can't be used from the constructor.
std::shared_ptr<FReportFileOptionsViewController> FReportFileOptionsViewController::self() {
    return std::static_pointer_cast<FReportFileOptionsViewController>(shared_from_this());
}

// ---- Pages ----

std::vector<std::string> FReportFileOptionsViewController::getTranslationKeysArray() {
    // The position is the page number: 0 titles, 1 margins, 2 page. Reordering these means
    // changing the page constants as well.
    return {"labelTitleOptions", "labelMarginOptions", "labelPageOptions"};
}

// "margins" would fall through to the switch identifier, so callers have to deal with the margins
// page first, as the cell method does.
std::string FReportFileOptionsViewController::getTableViewCellIdentifierForCellType(const std::string& type) {
    if (type == FReportFileOptionTableViewCell::kTextType) return FReportFileOptionTableViewCell::kTextIdentifier;
    if (type == FReportFileOptionTableViewCell::kZoomType) return FReportFileOptionTableViewCell::kZoomIdentifier;
    return FReportFileOptionTableViewCell::kSwitchIdentifier;
}

const std::vector<std::string>& FReportFileOptionsViewController::titleColumnsArray() {
    // The order is tied to cellTypeForRow, which makes rows 0 and 1 switches and rows 2 and 3
    // texts.
    if (m_titleColumnsArray.empty()) m_titleColumnsArray = {"applyTitles", "titleAll", "title", "subtitle"};
    return m_titleColumnsArray;
}

// Shared rather than returned as a plain vector because the margin cell is given this same list.
const std::shared_ptr<std::vector<std::string>>& FReportFileOptionsViewController::marginColumnsArray() {
    if (!m_marginColumnsArray)
        m_marginColumnsArray = std::make_shared<std::vector<std::string>>(
            std::vector<std::string>{"topMargin", "bottomMargin", "leftMargin", "rightMargin"});
    return m_marginColumnsArray;
}

const std::vector<std::string>& FReportFileOptionsViewController::pageColumnsArray() {
    // "zoom" has to stay at row 3, the row for which cellTypeForRow gives the zoom type.
    if (m_pageColumnsArray.empty()) m_pageColumnsArray = {"pagination", "landscape", "portrait", "zoom"};
    return m_pageColumnsArray;
}

// Decides by position, not by name. On the titles page row 2 ("title") is a text, while on the
// last page row 2 ("portrait") is still a switch and row 3 is the zoom. Inserting an option means
// changing the name list, these limits and the row count together.
std::string FReportFileOptionsViewController::cellTypeForRow(std::uint64_t page, std::int64_t row) {
    if (page == kMarginsPage) return frfov::kMarginsType;
    if (page == kTitlesPage)
        return row >= 2 ? FReportFileOptionTableViewCell::kTextType : FReportFileOptionTableViewCell::kSwitchType;
    return row >= 3 ? FReportFileOptionTableViewCell::kZoomType : FReportFileOptionTableViewCell::kSwitchType;
}

// If the nib gives nothing the member stays null and the next call tries again, so callers have to
// check the result.
const std::shared_ptr<SegmentedButtonsScrollView>& FReportFileOptionsViewController::topSectionsScrollView() {
    if (!m_topSectionsScrollView) {
        m_topSectionsScrollView = SegmentedButtonsScrollView::newFromXib();
        if (m_topSectionsScrollView) {
            if (auto row = m_topSectionsScrollView->segmentedButtonsView()) {
                row->setDelegate(self());
                // Segments as wide as their captions, 150 points on a tablet: a fixed width alone left
                // the strip's row wider than the options' column beside the PDF.
                row->setEnableSegmentsAutoResize(true);
                if (!GlobalMethods::isIphoneDevice()) {
                    row->setMinSegmentWidth(kTabletSegmentWidth);
                    row->setMaxSegmentWidth(kTabletSegmentWidth);
                }
                row->applyTranslationKeyArray(getTranslationKeysArray());
            }
        }
    }
    return m_topSectionsScrollView;
}

void FReportFileOptionsViewController::viewDidLoad() {
    ZOVScrollViewController::viewDidLoad();
    if (auto container = topSectionContainerView(); container && topSectionsScrollView()) {
        UIViewConstraints::addSubview(container, topSectionsScrollView(), ns::Value());
        topSectionsScrollView()->refreshScrollViewContentSize();
        // Segment 0 matches the initial value of the selected section.
        if (auto row = topSectionsScrollView()->segmentedButtonsView()) row->setSelectedSegment(0);
    }
    if (auto pages = printOptionsTableCollectionView()) {
        pages->setUseSameCellIdentifier(false);
        // The delegate is in place before the page count is set, so tables created because of that
        // count can already be reported to this screen.
        pages->setTableCollectionDelegate(self());
        pages->setNumOfTableViews(kPages);
    }
}

// Reads the member instead of the getter, so a layout pass never creates the strip. The fitted
// width starts at -1, which no real width equals, so the first pass with a strip always fits it; a
// pass at an unchanged width does nothing.
void FReportFileOptionsViewController::viewDidLayoutSubviews() {
    ZOVScrollViewController::viewDidLayoutSubviews();
    auto container = topSectionContainerView();
    if (!container || !m_topSectionsScrollView || container->bounds().width() == m_stripFittedWidth) return;
    // Stored before the refresh, so that a layout pass caused by the refresh stops at the check
    // above.
    m_stripFittedWidth = container->bounds().width();
    m_topSectionsScrollView->refreshScrollViewContentSize();
}

void FReportFileOptionsViewController::segmentedButtonsViewDidButtonTapped(SegmentedButtonsView&,
                                                                           const std::shared_ptr<ZOVButton>&,
                                                                           std::uint64_t newSegment, std::uint64_t) {
    // Set before the paged view moves, so the scroll callbacks that follow already compare against
    // the new page.
    m_selectedSection = newSegment;
    if (newSegment < kPages)
        if (auto pages = printOptionsTableCollectionView()) pages->applySelectedSection(newSegment);
}

// ---- Paged tables ----

void FReportFileOptionsViewController::tableCollectionViewDidInitializedTableView(
    TableCollectionView&, const std::shared_ptr<CollectionTableView>& table, ns::IndexPath indexPath) {
    if (!table) return;
    // One nib serves three identifiers to keep the reuse pools apart. Configuring a cell removes
    // the content views its type doesn't need, so a cell used as a switch could not come back as a
    // text or zoom row.
    for (const char* identifier :
         {FReportFileOptionTableViewCell::kSwitchIdentifier, FReportFileOptionTableViewCell::kTextIdentifier,
          FReportFileOptionTableViewCell::kZoomIdentifier})
        table->registerCell(identifier, [] { return FReportFileOptionTableViewCell::newFromXib(); });
    table->registerCell(FReportFileOptionMarginTableViewCell::kMarginIdentifier,
                        [] { return FReportFileOptionMarginTableViewCell::newFromXib(); });
    m_selectedSection = static_cast<std::uint64_t>(indexPath.section);
    setMainScrollView(table);
}

void FReportFileOptionsViewController::tableCollectionViewWillDisplayTableView(
    TableCollectionView&, const std::shared_ptr<CollectionTableView>& table, ns::IndexPath indexPath) {
    if (!table) return;
    // A neighbouring page's table can be displayed during a swipe; it must not take over as the
    // main scroll view while another page is selected.
    if (static_cast<std::uint64_t>(indexPath.section) == m_selectedSection) setMainScrollView(table);
    if (table->shouldRefresh()) table->reloadData();
}

void FReportFileOptionsViewController::tableCollectionViewWillScrollToSection(TableCollectionView&, std::uint64_t,
                                                                              std::uint64_t, bool) {
    // Ends editing before the page with the text being edited moves away.
    checkAndHideKeyboard();
}

void FReportFileOptionsViewController::tableCollectionViewDidScrolledToSection(
    TableCollectionView&, std::uint64_t section, std::uint64_t, bool,
    const std::vector<std::shared_ptr<CollectionTableView>>& visibleTableViews) {
    // After a swipe the section differs and is taken over here. After a strip tap it is already
    // stored, so this step is skipped.
    if (section != m_selectedSection) {
        m_selectedSection = section;
        if (!visibleTableViews.empty()) setMainScrollView(visibleTableViews.front());
    }
    checkAndHideKeyboard();
    // The strip is moved just when it shows another segment, which keeps a tap on the strip from
    // being echoed back to it.
    if (auto strip = topSectionsScrollView())
        if (auto row = strip->segmentedButtonsView(); row && row->selectedSegment() != section)
            strip->selectSegmentAtIndex(static_cast<std::int64_t>(section));
    if (!visibleTableViews.empty() && visibleTableViews.front()->shouldRefresh())
        visibleTableViews.front()->reloadData();
}

// ---- Tables ----

std::optional<std::uint64_t> FReportFileOptionsViewController::pageOfTable(ui::TableView& table) const {
    // The pointer form of the cast gives null for a table of another class instead of throwing. A
    // paged table without an index path has no page yet and also gives none.
    auto* paged = dynamic_cast<CollectionTableView*>(&table);
    if (!paged || !paged->collectionIndexPath()) return std::nullopt;
    return static_cast<std::uint64_t>(paged->collectionIndexPath()->section);
}

std::int64_t FReportFileOptionsViewController::tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t) {
    const auto page = pageOfTable(table);
    if (!page) return 0;
    // The margins page has a single tall row holding all four margins. The 4 must match the length
    // of the title and page name lists.
    return *page == kMarginsPage ? 1 : 4;
}

std::shared_ptr<ui::TableViewCell> FReportFileOptionsViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, ns::IndexPath indexPath) {
    // A table without a page reports no rows, so the fallback to the titles page just gives this
    // method a defined value.
    const std::uint64_t page = pageOfTable(table).value_or(kTitlesPage);
    if (page == kMarginsPage) {
        auto cell = std::dynamic_pointer_cast<FReportFileOptionMarginTableViewCell>(
            table.dequeueReusableCell(FReportFileOptionMarginTableViewCell::kMarginIdentifier, indexPath));
        if (cell) {
            cell->setMarginColumnsArray(marginColumnsArray());
            cell->setInfoMutableDictionary(m_info);
        }
        return cell;
    }
    const std::string type = cellTypeForRow(page, indexPath.row);
    // The type is settled before dequeuing, because it selects the reuse pool the cell comes from.
    auto cell = std::dynamic_pointer_cast<FReportFileOptionTableViewCell>(
        table.dequeueReusableCell(getTableViewCellIdentifierForCellType(type), indexPath));
    if (!cell) return cell;
    const auto& names = page == kTitlesPage ? titleColumnsArray() : pageColumnsArray();
    if (indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < names.size()) {
        // The cell keeps the record weakly, so it's this screen's strong pointer that keeps the
        // record alive while rows edit it.
        cell->configureCellWithType(type, m_info, names[static_cast<std::size_t>(indexPath.row)]);
        cell->setFReportFileOptionCellDelegate(self());
    }
    return cell;
}

ui::Float FReportFileOptionsViewController::tableViewHeightForRowAtIndexPath(ui::TableView& table,
                                                                             ns::IndexPath indexPath) {
    // Uses the same type choice as the cells, so height and content agree: 60, 60, 150, 150 on the
    // titles page, 350 for the margins row, and 60, 60, 60, 270 on the last page.
    const std::uint64_t page = pageOfTable(table).value_or(kTitlesPage);
    const std::string type = cellTypeForRow(page, indexPath.row);
    if (type == frfov::kMarginsType) return kMarginsRowHeight;
    if (type == FReportFileOptionTableViewCell::kTextType) return kTextRowHeight;
    if (type == FReportFileOptionTableViewCell::kZoomType) return kZoomRowHeight;
    return kSwitchRowHeight;
}

void FReportFileOptionsViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, ns::IndexPath) {
    checkAndHideKeyboard();
}

void FReportFileOptionsViewController::viewWillRotateFromOrientation(ui::DeviceOrientation from, ui::Size size,
                                                                     ui::TransitionCoordinator& coordinator) {
    ZOVScrollViewController::viewWillRotateFromOrientation(from, size, coordinator);
    checkAndHideKeyboard();
}

// ---- Linked options ----

std::shared_ptr<FReportFileOptionTableViewCell> FReportFileOptionsViewController::visibleCellForOption(
    std::uint64_t page, const std::string& option) {
    // Margin cells fail the cast and are passed over. Null can also mean that the row is scrolled
    // out of sight on a visible page, so callers need a way to do without the cell.
    auto pages = printOptionsTableCollectionView();
    if (!pages) return nullptr;
    for (const auto& table : pages->getVisibleTableViewsForSection(page)) {
        for (const auto& visible : table->visibleCells()) {
            auto cell = std::dynamic_pointer_cast<FReportFileOptionTableViewCell>(visible);
            if (cell && cell->optionDescription() == option) return cell;
        }
    }
    return nullptr;
}

void FReportFileOptionsViewController::fReportFileOptionCellProtocolDidObjectTapped(
    FReportFileOptionTableViewCell& cell, const std::shared_ptr<ui::View>& control, const std::string& option) {
    if (auto sw = std::dynamic_pointer_cast<ui::Switch>(control)) {
        const bool on = sw->isOn();
        if (option == "landscape" || option == "portrait") {
            // Exactly one orientation stays on: switching "landscape" on turns "portrait" off, and
            // switching "landscape" off turns "portrait" on. Setting the linked cell's switch also
            // writes the record, so the record is written directly just when there is no cell.
            const std::string other = option == "landscape" ? "portrait" : "landscape";
            if (auto linked = visibleCellForOption(kPagePage, other))
                linked->setShouldSwitchBeOn(!on);
            else if (m_info) {
                // The page is not on screen: the record stays consistent, the cell reads it when shown.
                m_info->set(other, !on);
                // The linked cell would have set this mark itself; without the cell it has to be
                // set here.
                m_info->set("applyChanges", true);
            }
        } else if (option == "applyTitles") {
            if (auto all = visibleCellForOption(kTitlesPage, "titleAll")) {
                // Despite its name this setter enables the switch when given true, so the new
                // state is passed unchanged. The text setter below does disable on true and
                // therefore gets the opposite value.
                all->setShouldSwitchBeDisabled(on);
                // One direction only: switching the titles back on enables "titleAll" again but
                // leaves it off until the user taps it.
                if (!on) all->setShouldSwitchBeOn(false);
            } else if (!on && m_info) {
                m_info->set("titleAll", false);
            }
            for (const char* text : {"title", "subtitle"})
                if (auto row = visibleCellForOption(kTitlesPage, text)) row->setShouldTextViewBeDisabled(!on);
        }
        // Switches need no keyboard, so they stop here whatever their option.
        return;
    }
    // A control that isn't a switch is the text view that began editing. It is passed on with its
    // cell for the keyboard handling.
    if (control) keyboardWillBeShownFrom(control, std::static_pointer_cast<ui::View>(cell.shared_from_this()));
}
