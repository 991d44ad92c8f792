#include "ui/TableView.h"

#include <algorithm>
#include <cmath>

#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/Label.h"
#include "ui/LayoutEngine.h"
#include "ui/Nib.h"
#include "ui/TableViewCell.h"
#include "ui/TableViewHeaderFooterView.h"
#include "ui/Touch.h"

namespace ui {

// The table's swipe recogniser: a pan that fails at the finger's first movement unless that movement is mostly
// sideways over a row with actions, so that vertical drags stay with the scroll view's own pan.
class TableViewSwipePan : public PanGestureRecognizer {
public:
    void touchesBegan(const TouchSet& touches, Event* event) override {
        PanGestureRecognizer::touchesBegan(touches, event);
        if (!m_started && !touches.empty()) {
            m_started = true;
            m_start = touches.front()->locationInView(view().get());
        }
    }
    void touchesMoved(const TouchSet& touches, Event* event) override {
        if (state() == GestureRecognizerState::Possible && !m_decided && !touches.empty()) {
            auto table = std::dynamic_pointer_cast<TableView>(view());
            const Point now = touches.front()->locationInView(table.get());
            const Point delta{now.x - m_start.x, now.y - m_start.y};
            if (delta.x != 0 || delta.y != 0) {
                m_decided = true;
                if (!table || !table->swipeMayBegin(m_start, delta)) {
                    setState(GestureRecognizerState::Failed);
                    return;
                }
            }
        }
        PanGestureRecognizer::touchesMoved(touches, event);
    }

protected:
    void reset() override {
        PanGestureRecognizer::reset();
        m_started = false;
        m_decided = false;
    }

private:
    Point m_start;
    bool m_started{false};
    bool m_decided{false};
};

namespace {
// How far a swipe must go to show the buttons, and the part of the row's width past which a swipe runs the first
// action at once (when the configuration asks for it).
constexpr Float kSwipeRevealDistance = 20;
constexpr Float kFullSwipeFraction = 0.6f;

// A height answer that is not a number or below zero takes no room.
Float sanitizedHeight(Float h) { return std::isfinite(h) && h > 0 ? h : 0; }

// The default height of a section's header or footer: with a title, the table's height; without one, none in the
// plain style and the table's height in the grouped style (the gap between groups).
Float standardSupplementHeight(TableView& table, std::int64_t section, bool header) {
    const Float configured = header ? table.sectionHeaderHeight() : table.sectionFooterHeight();
    if (table.style() == TableViewStyle::Grouped) return configured;
    auto source = table.dataSource();
    if (!source) return 0;
    const auto title = header ? source->tableViewTitleForHeaderInSection(table, section)
                              : source->tableViewTitleForFooterInSection(table, section);
    return title ? configured : 0;
}
}  // namespace

// ---- Delegate defaults ----

Float TableViewDelegate::tableViewHeightForRowAtIndexPath(TableView& table, ns::IndexPath) { return table.rowHeight(); }

Float TableViewDelegate::tableViewHeightForHeaderInSection(TableView& table, std::int64_t section) {
    return standardSupplementHeight(table, section, true);
}

Float TableViewDelegate::tableViewHeightForFooterInSection(TableView& table, std::int64_t section) {
    return standardSupplementHeight(table, section, false);
}

// ---- Data source and delegate ----

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
    m_dataSource = std::move(dataSource);
    m_measured = false;
    setNeedsLayout();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
    ScrollView::setDelegate(delegate);
    m_delegate = std::move(delegate);
    m_measured = false;
    setNeedsLayout();
}

// ---- Registration and reuse ----

void TableView::registerCell(const std::string& identifier, CellFactory factory) {
    if (factory) {
        m_cellFactories[identifier] = std::move(factory);
    } else {
        m_cellFactories.erase(identifier);
    }
}

void TableView::registerNib(const std::string& nibName, const std::string& identifier) {
    registerCell(identifier, [nibName]() -> std::shared_ptr<TableViewCell> {
        auto nib = Nib::nibWithName(nibName);
        if (!nib) return nullptr;
        auto objects = nib->instantiateWithOwner(nullptr);
        if (objects.empty()) return nullptr;
        return std::dynamic_pointer_cast<TableViewCell>(objects.front());
    });
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier) {
    auto queue = m_reusableCells.find(identifier);
    if (queue != m_reusableCells.end() && !queue->second.empty()) {
        auto cell = std::move(queue->second.back());
        queue->second.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    auto factory = m_cellFactories.find(identifier);
    if (factory == m_cellFactories.end()) return nullptr;
    auto cell = factory->second();
    if (cell) cell->setReuseIdentifier(identifier);
    return cell;
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier, ns::IndexPath indexPath) {
    auto cell = dequeueReusableCell(identifier);
    if (cell && validIndexPath(indexPath)) cell->setFrame(rectForRowAtIndexPath(indexPath));
    return cell;
}

void TableView::registerHeaderFooterView(const std::string& identifier, HeaderFooterFactory factory) {
    if (factory) {
        m_headerFooterFactories[identifier] = std::move(factory);
    } else {
        m_headerFooterFactories.erase(identifier);
    }
}

std::shared_ptr<TableViewHeaderFooterView> TableView::dequeueReusableHeaderFooterView(const std::string& identifier) {
    auto queue = m_reusableHeaderFooters.find(identifier);
    if (queue != m_reusableHeaderFooters.end() && !queue->second.empty()) {
        auto view = std::move(queue->second.back());
        queue->second.pop_back();
        view->prepareForReuse();
        return view;
    }
    auto factory = m_headerFooterFactories.find(identifier);
    if (factory == m_headerFooterFactories.end()) return nullptr;
    auto view = factory->second();
    if (view) view->setReuseIdentifier(identifier);
    return view;
}

// ---- Data and geometry ----

void TableView::measure() {
    m_measured = true;
    m_sections.clear();
    auto source = dataSource();
    auto delegate = this->delegate();
    Float y = m_tableHeaderView ? m_tableHeaderView->frame().size.height : 0;
    const std::int64_t sections = source ? std::max<std::int64_t>(0, source->numberOfSectionsInTableView(*this)) : 0;
    m_sections.reserve(std::size_t(sections));
    for (std::int64_t s = 0; s < sections; ++s) {
        SectionGeometry g;
        g.top = y;
        const std::int64_t rows = std::max<std::int64_t>(0, source->tableViewNumberOfRowsInSection(*this, s));
        g.headerHeight = sanitizedHeight(delegate ? delegate->tableViewHeightForHeaderInSection(*this, s)
                                                  : standardSupplementHeight(*this, s, true));
        g.rowTops.reserve(std::size_t(rows) + 1);
        Float rowY = 0;
        for (std::int64_t r = 0; r < rows; ++r) {
            g.rowTops.push_back(rowY);
            Float h =
                delegate ? delegate->tableViewHeightForRowAtIndexPath(*this, ns::IndexPath::forRow(r, s)) : m_rowHeight;
            if (h == TableViewAutomaticDimension) {
                h = m_estimatedRowHeight;
                if (g.unmeasured.empty()) g.unmeasured.assign(std::size_t(rows), false);
                g.unmeasured[std::size_t(r)] = true;
            }
            rowY += sanitizedHeight(h);
        }
        g.rowTops.push_back(rowY);
        g.footerHeight = sanitizedHeight(delegate ? delegate->tableViewHeightForFooterInSection(*this, s)
                                                  : standardSupplementHeight(*this, s, false));
        y += g.height();
        m_sections.push_back(std::move(g));
    }
    if (m_tableFooterView) y += m_tableFooterView->frame().size.height;
    // Code that places its own cells keeps the content size it set.
    if (source) setContentSize({bounds().size.width, y});
}

std::int64_t TableView::numberOfRowsInSection(std::int64_t section) const {
    if (section < 0 || section >= numberOfSections()) return 0;
    return std::int64_t(m_sections[std::size_t(section)].rowTops.size()) - 1;
}

bool TableView::validIndexPath(ns::IndexPath indexPath) const {
    return indexPath.row >= 0 && indexPath.row < numberOfRowsInSection(indexPath.section);
}

Rect TableView::rectForRowAtIndexPath(ns::IndexPath indexPath) const {
    if (!validIndexPath(indexPath)) return Rect::null();
    const SectionGeometry& g = m_sections[std::size_t(indexPath.section)];
    const auto r = std::size_t(indexPath.row);
    return Rect(0, g.top + g.headerHeight + g.rowTops[r], bounds().size.width, g.rowTops[r + 1] - g.rowTops[r]);
}

Rect TableView::rectForSection(std::int64_t section) const {
    if (section < 0 || section >= numberOfSections()) return Rect::null();
    const SectionGeometry& g = m_sections[std::size_t(section)];
    return Rect(0, g.top, bounds().size.width, g.height());
}

Rect TableView::rectForHeaderInSection(std::int64_t section) const {
    if (section < 0 || section >= numberOfSections()) return Rect::null();
    const SectionGeometry& g = m_sections[std::size_t(section)];
    return Rect(0, g.top, bounds().size.width, g.headerHeight);
}

Rect TableView::rectForFooterInSection(std::int64_t section) const {
    if (section < 0 || section >= numberOfSections()) return Rect::null();
    const SectionGeometry& g = m_sections[std::size_t(section)];
    return Rect(0, g.top + g.height() - g.footerHeight, bounds().size.width, g.footerHeight);
}

void TableView::setTableHeaderView(ViewPtr view) {
    if (m_tableHeaderView) m_tableHeaderView->removeFromSuperview();
    m_tableHeaderView = std::move(view);
    if (m_tableHeaderView) addSubview(m_tableHeaderView);
    m_measured = false;
    setNeedsLayout();
}

void TableView::setTableFooterView(ViewPtr view) {
    if (m_tableFooterView) m_tableFooterView->removeFromSuperview();
    m_tableFooterView = std::move(view);
    if (m_tableFooterView) addSubview(m_tableFooterView);
    m_measured = false;
    setNeedsLayout();
}

void TableView::layoutTableHeaderAndFooter() {
    const Float width = bounds().size.width;
    if (m_tableHeaderView) m_tableHeaderView->setFrame(Rect(0, 0, width, m_tableHeaderView->frame().size.height));
    if (m_tableFooterView) {
        const Float top = m_sections.empty() ? (m_tableHeaderView ? m_tableHeaderView->frame().size.height : 0)
                                             : m_sections.back().top + m_sections.back().height();
        m_tableFooterView->setFrame(Rect(0, top, width, m_tableFooterView->frame().size.height));
    }
}

// ---- Reload and changes ----

void TableView::reloadData() {
    m_selected.clear();
    recycleAllCells();
    measure();
    setNeedsLayout();
}

void TableView::rowsChanged(bool recycleShown) {
    if (m_updateDepth > 0) return;  // endUpdates measures once for all
    if (recycleShown) recycleAllCells();
    measure();
    setNeedsLayout();
}

void TableView::shiftShownRows(ns::IndexPath from, std::int64_t by) {
    const auto moves = [&](const ns::IndexPath& p) { return p.section == from.section && p.row >= from.row; };
    std::map<ns::IndexPath, std::shared_ptr<TableViewCell>> shown;
    for (auto& [indexPath, cell] : m_shown)
        shown.emplace(moves(indexPath) ? ns::IndexPath::forRow(indexPath.row + by, indexPath.section) : indexPath,
                      std::move(cell));
    m_shown = std::move(shown);
    for (std::optional<ns::IndexPath>* row : {&m_touchedRow, &m_swipedRow, &m_swipeRow})
        if (*row && moves(**row)) (*row)->row += by;
}

void TableView::recycleShownRow(ns::IndexPath indexPath) {
    auto found = m_shown.find(indexPath);
    if (found == m_shown.end()) return;
    auto cell = found->second;
    m_shown.erase(found);
    recycleCell(cell, indexPath);
}

void TableView::insertRows(const std::vector<ns::IndexPath>& indexPaths, TableViewRowAnimation) {
    auto sorted = indexPaths;
    std::sort(sorted.begin(), sorted.end());
    for (const ns::IndexPath& inserted : sorted) {
        if (inserted.row < 0 || inserted.section < 0) continue;
        for (ns::IndexPath& s : m_selected)
            if (s.section == inserted.section && s.row >= inserted.row) ++s.row;
        // Outside an update the cells shown move down with their rows, as the platform's table keeps them: only
        // the new rows are asked for.
        if (m_updateDepth == 0) shiftShownRows(inserted, 1);
    }
    rowsChanged(false);
}

void TableView::deleteRows(const std::vector<ns::IndexPath>& indexPaths, TableViewRowAnimation) {
    auto sorted = indexPaths;
    std::sort(sorted.rbegin(), sorted.rend());
    for (const ns::IndexPath& deleted : sorted) {
        std::erase(m_selected, deleted);
        for (ns::IndexPath& s : m_selected)
            if (s.section == deleted.section && s.row > deleted.row) --s.row;
        if (m_updateDepth == 0 && deleted.row >= 0) {
            recycleShownRow(deleted);
            shiftShownRows(ns::IndexPath::forRow(deleted.row + 1, deleted.section), -1);
        }
    }
    rowsChanged(false);
}

void TableView::reloadRows(const std::vector<ns::IndexPath>& indexPaths, TableViewRowAnimation) {
    for (const ns::IndexPath& reloaded : indexPaths) {
        std::erase(m_selected, reloaded);
        if (m_updateDepth == 0) recycleShownRow(reloaded);
    }
    rowsChanged(false);
}

void TableView::insertSections(const std::vector<std::int64_t>& sections, TableViewRowAnimation) {
    auto sorted = sections;
    std::sort(sorted.begin(), sorted.end());
    for (std::int64_t inserted : sorted) {
        if (inserted < 0) continue;
        for (ns::IndexPath& s : m_selected)
            if (s.section >= inserted) ++s.section;
    }
    rowsChanged(true);
}

void TableView::deleteSections(const std::vector<std::int64_t>& sections, TableViewRowAnimation) {
    auto sorted = sections;
    std::sort(sorted.rbegin(), sorted.rend());
    for (std::int64_t deleted : sorted) {
        std::erase_if(m_selected, [&](const ns::IndexPath& s) { return s.section == deleted; });
        for (ns::IndexPath& s : m_selected)
            if (s.section > deleted) --s.section;
    }
    rowsChanged(true);
}

void TableView::reloadSections(const std::vector<std::int64_t>& sections, TableViewRowAnimation) {
    for (std::int64_t reloaded : sections)
        std::erase_if(m_selected, [&](const ns::IndexPath& s) { return s.section == reloaded; });
    rowsChanged(true);
}

void TableView::beginUpdates() { ++m_updateDepth; }

void TableView::endUpdates() {
    if (m_updateDepth == 0) return;
    if (--m_updateDepth > 0) return;
    // Cells stay with their rows unless a change made the rows shift: rows shown are then asked for anew.
    const auto before = m_sections;
    measure();
    bool sameRows = before.size() == m_sections.size();
    for (std::size_t s = 0; sameRows && s < before.size(); ++s)
        sameRows = before[s].rowTops.size() == m_sections[s].rowTops.size();
    if (!sameRows) recycleAllCells();
    std::sort(m_selected.begin(), m_selected.end());
    std::erase_if(m_selected, [&](const ns::IndexPath& s) { return !validIndexPath(s); });
    setNeedsLayout();
}

// ---- Showing rows ----

void TableView::recycleCell(const std::shared_ptr<TableViewCell>& cell, ns::IndexPath indexPath) {
    if (cell == m_swipedCell) hideSwipeActions();
    if (auto d = delegate()) d->tableViewDidEndDisplayingCell(*this, *cell, indexPath);
    if (cell == m_touchedCell) {
        m_touchedCell.reset();
        m_touchedRow.reset();
    }
    cell->removeFromSuperview();
    if (!cell->reuseIdentifier().empty()) m_reusableCells[cell->reuseIdentifier()].push_back(cell);
}

void TableView::recycleAllCells() {
    auto shown = std::move(m_shown);
    m_shown.clear();
    for (auto& [indexPath, cell] : shown) recycleCell(cell, indexPath);
    for (ShownSupplement& s : m_shownSupplements) {
        s.view->removeFromSuperview();
        if (auto hf = std::dynamic_pointer_cast<TableViewHeaderFooterView>(s.view);
            hf && !hf->reuseIdentifier().empty())
            m_reusableHeaderFooters[hf->reuseIdentifier()].push_back(hf);
    }
    m_shownSupplements.clear();
}

void TableView::applyCellState(TableViewCell& cell, ns::IndexPath indexPath) {
    cell.setSeparator(m_separatorStyle == TableViewCellSeparatorStyle::SingleLine, m_separatorColor, m_separatorInset);
    cell.setSelected(isSelected(indexPath), false);
    applyEditingControl(cell, indexPath);
    if (cell.isEditing() != m_editing) cell.setEditing(m_editing, false);
}

std::shared_ptr<TableViewCell> TableView::makeCell(ns::IndexPath indexPath) {
    auto source = dataSource();
    if (!source) return nullptr;
    auto cell = source->tableViewCellForRowAtIndexPath(*this, indexPath);
    if (!cell) return nullptr;
    cell->setFrame(rectForRowAtIndexPath(indexPath));
    applyCellState(*cell, indexPath);
    if (auto d = delegate()) d->tableViewWillDisplayCell(*this, *cell, indexPath);
    // Below the header views, which float over the rows.
    insertSubviewAt(cell, 0);
    return cell;
}

ViewPtr TableView::makeSupplement(std::int64_t section, bool header) {
    auto d = delegate();
    ViewPtr view = d ? (header ? d->tableViewViewForHeaderInSection(*this, section)
                               : d->tableViewViewForFooterInSection(*this, section))
                     : nullptr;
    if (view) return view;
    auto source = dataSource();
    if (!source) return nullptr;
    const auto title = header ? source->tableViewTitleForHeaderInSection(*this, section)
                              : source->tableViewTitleForFooterInSection(*this, section);
    if (!title) return nullptr;
    static const std::string kStandardIdentifier = "UITableViewHeaderFooterView.standard";
    auto queue = m_reusableHeaderFooters.find(kStandardIdentifier);
    std::shared_ptr<TableViewHeaderFooterView> standard;
    if (queue != m_reusableHeaderFooters.end() && !queue->second.empty()) {
        standard = std::move(queue->second.back());
        queue->second.pop_back();
    } else {
        standard = View::create<TableViewHeaderFooterView>(Rect(), kStandardIdentifier);
        standard->setBackgroundColor(Color::white(0.95));
    }
    standard->textLabel()->setText(*title);
    return standard;
}

void TableView::layoutSubviews() {
    ScrollView::layoutSubviews();
    if (!m_measured && dataSource()) measure();
    if (dataSource() && contentSize().width != bounds().size.width) {
        setContentSize({bounds().size.width, contentSize().height});
    }
    layoutTableHeaderAndFooter();
    if (m_sections.empty() && m_shown.empty()) return;

    // Automatic heights of the rows coming into view change what is in view: measure until it settles (each
    // round measures rows for good, so a few rounds suffice).
    std::vector<ns::IndexPath> wanted = rowsInBounds();
    for (int round = 0; round < 4 && measureAutomaticRows(wanted); ++round) wanted = rowsInBounds();

    const Rect visible = bounds();
    const Float top = visible.minY(), bottom = visible.maxY();
    auto first = std::upper_bound(m_sections.begin(), m_sections.end(), top,
                                  [](Float y, const SectionGeometry& g) { return y < g.top + g.height(); });
    std::vector<std::pair<std::int64_t, bool>> supplementsInView;
    for (auto it = first; it != m_sections.end() && it->top < bottom; ++it) {
        const auto s = std::int64_t(it - m_sections.begin());
        if (it->headerHeight > 0 && it->top + it->headerHeight > top) supplementsInView.push_back({s, true});
        const Float footerTop = it->top + it->height() - it->footerHeight;
        if (it->footerHeight > 0 && footerTop < bottom) supplementsInView.push_back({s, false});
    }

    // Rows that left the view go to the reuse queue first, so that the new rows can take their cells.
    for (auto it = m_shown.begin(); it != m_shown.end();) {
        if (std::binary_search(wanted.begin(), wanted.end(), it->first)) {
            ++it;
            continue;
        }
        auto cell = it->second;
        const ns::IndexPath indexPath = it->first;
        it = m_shown.erase(it);
        recycleCell(cell, indexPath);
    }
    for (const ns::IndexPath& indexPath : wanted) {
        auto found = m_shown.find(indexPath);
        if (found != m_shown.end()) {
            found->second->setFrame(rectForRowAtIndexPath(indexPath));
            continue;
        }
        if (auto cell = makeCell(indexPath)) m_shown.emplace(indexPath, std::move(cell));
    }

    // Header and footer views.
    std::vector<ShownSupplement> supplements;
    for (ShownSupplement& s : m_shownSupplements) {
        const bool stillShown = std::find(supplementsInView.begin(), supplementsInView.end(),
                                          std::make_pair(s.section, s.header)) != supplementsInView.end();
        if (stillShown) {
            supplements.push_back(std::move(s));
            continue;
        }
        s.view->removeFromSuperview();
        if (auto hf = std::dynamic_pointer_cast<TableViewHeaderFooterView>(s.view);
            hf && !hf->reuseIdentifier().empty())
            m_reusableHeaderFooters[hf->reuseIdentifier()].push_back(hf);
    }
    for (const auto& [section, header] : supplementsInView) {
        auto existing = std::find_if(supplements.begin(), supplements.end(), [&](const ShownSupplement& s) {
            return s.section == section && s.header == header;
        });
        if (existing == supplements.end()) {
            ViewPtr view = makeSupplement(section, header);
            if (!view) continue;
            addSubview(view);
            supplements.push_back({view, section, header});
            existing = supplements.end() - 1;
        }
        existing->view->setFrame(header ? rectForHeaderInSection(section) : rectForFooterInSection(section));
    }
    m_shownSupplements = std::move(supplements);
    // Measured rows may have moved the table's footer.
    layoutTableHeaderAndFooter();
}

std::vector<ns::IndexPath> TableView::rowsInBounds() const {
    std::vector<ns::IndexPath> rows;
    const Rect visible = bounds();
    const Float top = visible.minY(), bottom = visible.maxY();
    // The first section that ends below the top of the view.
    auto first = std::upper_bound(m_sections.begin(), m_sections.end(), top,
                                  [](Float y, const SectionGeometry& g) { return y < g.top + g.height(); });
    for (auto it = first; it != m_sections.end() && it->top < bottom; ++it) {
        const auto s = std::int64_t(it - m_sections.begin());
        const Float rowsTop = it->top + it->headerHeight;
        const auto& tops = it->rowTops;
        // Rows whose bottom lies below the view's top, up to those starting above its bottom.
        auto r = std::upper_bound(tops.begin() + 1, tops.end(), top - rowsTop) - tops.begin() - 1;
        for (auto row = std::int64_t(r); row + 1 < std::int64_t(tops.size()); ++row) {
            if (rowsTop + tops[std::size_t(row)] >= bottom) break;
            const bool pending = !it->unmeasured.empty() && it->unmeasured[std::size_t(row)];
            if (!pending && tops[std::size_t(row) + 1] <= tops[std::size_t(row)]) continue;  // no room to show
            rows.push_back(ns::IndexPath::forRow(row, s));
        }
    }
    return rows;
}

bool TableView::measureAutomaticRows(const std::vector<ns::IndexPath>& rows) {
    bool changed = false;
    for (const ns::IndexPath& indexPath : rows) {
        SectionGeometry& g = m_sections[std::size_t(indexPath.section)];
        if (g.unmeasured.empty() || !g.unmeasured[std::size_t(indexPath.row)]) continue;
        g.unmeasured[std::size_t(indexPath.row)] = false;
        auto found = m_shown.find(indexPath);
        std::shared_ptr<TableViewCell> cell = found != m_shown.end() ? found->second : makeCell(indexPath);
        if (!cell) continue;
        if (found == m_shown.end()) m_shown.emplace(indexPath, cell);
        // The content view at the row's width, as the cell will show it; the height the constraints allow.
        const Rect row = rectForRowAtIndexPath(indexPath);
        cell->setFrame(row);
        cell->layoutIfNeeded();
        const Size fitted = LayoutEngine::systemLayoutSizeFittingSize(
            *cell->contentView(), {cell->contentView()->bounds().size.width, 0}, kLayoutPriorityRequired,
            kLayoutPriorityFittingSizeLevel);
        const Float height = sanitizedHeight(fitted.height);
        if (height != row.size.height) {
            setRowHeightAt(indexPath, height);
            changed = true;
        }
    }
    return changed;
}

void TableView::setRowHeightAt(ns::IndexPath indexPath, Float height) {
    SectionGeometry& g = m_sections[std::size_t(indexPath.section)];
    const auto r = std::size_t(indexPath.row);
    const Float delta = height - (g.rowTops[r + 1] - g.rowTops[r]);
    for (std::size_t i = r + 1; i < g.rowTops.size(); ++i) g.rowTops[i] += delta;
    for (std::size_t s = std::size_t(indexPath.section) + 1; s < m_sections.size(); ++s) m_sections[s].top += delta;
    const Size content = contentSize();
    setContentSize({content.width, content.height + delta});
}

// ---- Cells shown ----

std::optional<ns::IndexPath> TableView::indexPathForRowAtPoint(Point point) const {
    if (auto placed = m_placed.indexPathAtPoint(*this, point)) return placed;
    if (!std::isfinite(point.y) || !(point.x >= 0 && point.x < bounds().size.width)) return std::nullopt;
    auto it = std::upper_bound(m_sections.begin(), m_sections.end(), point.y,
                               [](Float y, const SectionGeometry& g) { return y < g.top + g.height(); });
    if (it == m_sections.end() || point.y < it->top) return std::nullopt;
    const Float y = point.y - it->top - it->headerHeight;
    const auto& tops = it->rowTops;
    if (y < 0 || y >= tops.back()) return std::nullopt;
    const auto row = std::upper_bound(tops.begin(), tops.end(), y) - tops.begin() - 1;
    return ns::IndexPath::forRow(row, it - m_sections.begin());
}

std::optional<ns::IndexPath> TableView::indexPathForCell(const TableViewCell* cell) const {
    for (const auto& [indexPath, shown] : m_shown)
        if (shown.get() == cell) return indexPath;
    return m_placed.indexPathForCell(*this, cell);
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(ns::IndexPath indexPath) const {
    if (auto it = m_shown.find(indexPath); it != m_shown.end()) return it->second;
    return m_placed.cellAt(*this, indexPath);
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() const {
    std::vector<std::shared_ptr<TableViewCell>> cells;
    for (const auto& [indexPath, cell] : m_shown) cells.push_back(cell);
    for (auto& cell : m_placed.cells(*this)) cells.push_back(std::move(cell));
    return cells;
}

std::vector<ns::IndexPath> TableView::indexPathsForVisibleRows() const {
    std::vector<ns::IndexPath> paths;
    for (const auto& [indexPath, cell] : m_shown) paths.push_back(indexPath);
    return paths;
}

ViewPtr TableView::headerViewForSection(std::int64_t section) const {
    for (const ShownSupplement& s : m_shownSupplements)
        if (s.section == section && s.header) return s.view;
    return nullptr;
}

ViewPtr TableView::footerViewForSection(std::int64_t section) const {
    for (const ShownSupplement& s : m_shownSupplements)
        if (s.section == section && !s.header) return s.view;
    return nullptr;
}

void TableView::scrollToRow(ns::IndexPath indexPath, TableViewScrollPosition position, bool animated) {
    if (!m_measured && dataSource()) measure();
    Rect target;
    if (validIndexPath(indexPath)) {
        target = rectForRowAtIndexPath(indexPath);
    } else if (indexPath.row == kNotFound && indexPath.section >= 0 && indexPath.section < numberOfSections()) {
        // The platform's "no row" scrolls to the top of the section.
        const Rect section = rectForSection(indexPath.section);
        target = Rect(0, section.minY(), section.size.width, 0);
        if (position == TableViewScrollPosition::None) position = TableViewScrollPosition::Top;
    } else {
        return;
    }
    const EdgeInsets inset = contentInset();
    const Float shown = bounds().size.height - inset.top - inset.bottom;
    const Float current = contentOffset().y;
    Float y = current;
    switch (position) {
        case TableViewScrollPosition::Top:
            y = target.minY() - inset.top;
            break;
        case TableViewScrollPosition::Middle:
            y = target.midY() - shown / 2 - inset.top;
            break;
        case TableViewScrollPosition::Bottom:
            y = target.maxY() - shown - inset.top;
            break;
        case TableViewScrollPosition::None:
            if (target.minY() < current + inset.top) {
                y = target.minY() - inset.top;
            } else if (target.maxY() > current + inset.top + shown) {
                y = target.maxY() - shown - inset.top;
            }
            break;
    }
    y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
    if (y != current) setContentOffset({contentOffset().x, y}, animated);
}

// ---- Cells placed by code ----

void TableView::placeCell(const std::shared_ptr<TableViewCell>& cell, ns::IndexPath indexPath, const Rect& frame) {
    m_placed.place(*this, cell, indexPath, frame);
}

void TableView::removeCell(const TableViewCell* cell) { m_placed.remove(*this, cell); }

// ---- Selection ----

bool TableView::isSelected(ns::IndexPath indexPath) const {
    return std::binary_search(m_selected.begin(), m_selected.end(), indexPath);
}

std::optional<ns::IndexPath> TableView::indexPathForSelectedRow() const {
    if (m_selected.empty()) return std::nullopt;
    return m_selected.front();
}

void TableView::selectRow(ns::IndexPath indexPath, bool animated, TableViewScrollPosition position) {
    if (!m_measured && dataSource()) measure();
    if (!validIndexPath(indexPath) || !m_allowsSelection) return;
    if (!m_allowsMultipleSelection) {
        for (const ns::IndexPath& old : std::vector<ns::IndexPath>(m_selected))
            if (old != indexPath) deselectRow(old, animated);
    }
    if (!isSelected(indexPath)) {
        m_selected.insert(std::upper_bound(m_selected.begin(), m_selected.end(), indexPath), indexPath);
    }
    if (auto cell = cellForRowAtIndexPath(indexPath)) cell->setSelected(true, animated);
    if (position != TableViewScrollPosition::None) scrollToRow(indexPath, position, animated);
}

void TableView::deselectRow(ns::IndexPath indexPath, bool animated) {
    std::erase(m_selected, indexPath);
    if (auto cell = cellForRowAtIndexPath(indexPath)) cell->setSelected(false, animated);
}

void TableView::userSelect(ns::IndexPath indexPath) {
    auto d = delegate();
    if (m_allowsMultipleSelection && isSelected(indexPath)) {
        const std::optional<ns::IndexPath> target =
            d ? d->tableViewWillDeselectRowAtIndexPath(*this, indexPath) : indexPath;
        if (!target || !isSelected(*target)) return;
        deselectRow(*target, false);
        if (d) d->tableViewDidDeselectRowAtIndexPath(*this, *target);
        return;
    }
    const std::optional<ns::IndexPath> target = d ? d->tableViewWillSelectRowAtIndexPath(*this, indexPath) : indexPath;
    if (!target || !validIndexPath(*target)) return;
    if (!m_allowsMultipleSelection) {
        for (const ns::IndexPath& old : std::vector<ns::IndexPath>(m_selected)) {
            if (old == *target) continue;
            deselectRow(old, false);
            if (d) d->tableViewDidDeselectRowAtIndexPath(*this, old);
        }
    }
    if (!isSelected(*target)) {
        m_selected.insert(std::upper_bound(m_selected.begin(), m_selected.end(), *target), *target);
    }
    if (auto cell = cellForRowAtIndexPath(*target)) cell->setSelected(true, false);
    if (d) d->tableViewDidSelectRowAtIndexPath(*this, *target);
}

void TableView::touchesBegan(const TouchSet& touches, Event*) {
    // A tap beside the action buttons shown only hides them.
    if (m_swipedRow && !m_touchedRow) {
        hideSwipeActions();
        return;
    }
    if (m_touchedRow || touches.empty() || !m_allowsSelection || m_editing) return;
    const auto row = indexPathForRowAtPoint(touches.front()->locationInView(this));
    if (!row || !validIndexPath(*row)) return;
    // A row that may not be highlighted does not take the touch: lifting the finger selects nothing.
    auto d = delegate();
    if (d && !d->tableViewShouldHighlightRowAtIndexPath(*this, *row)) return;
    m_touchedRow = row;
    m_touchedCell = cellForRowAtIndexPath(*row);
    if (m_touchedCell) m_touchedCell->setHighlighted(true, false);
}

void TableView::touchesMoved(const TouchSet&, Event*) {}

void TableView::touchesEnded(const TouchSet& touches, Event*) {
    if (!m_touchedRow) return;
    const ns::IndexPath row = *m_touchedRow;
    auto cell = std::move(m_touchedCell);
    m_touchedRow.reset();
    m_touchedCell.reset();
    if (cell) cell->setHighlighted(false, false);
    // A finger lifted off the row it went down on does not select.
    if (touches.empty() || indexPathForRowAtPoint(touches.front()->locationInView(this)) != row) return;
    userSelect(row);
}

void TableView::touchesCancelled(const TouchSet&, Event*) {
    if (m_touchedCell) m_touchedCell->setHighlighted(false, false);
    m_touchedRow.reset();
    m_touchedCell.reset();
}

// ---- Editing and look ----

void TableView::setEditing(bool editing, bool animated) {
    m_editing = editing;
    hideSwipeActions();
    for (const auto& [indexPath, cell] : m_shown) {
        applyEditingControl(*cell, indexPath);
        cell->setEditing(editing, animated);
    }
}

// ---- Swipe actions and editing controls ----

void TableView::initialize() {
    ScrollView::initialize();
    std::weak_ptr<TableView> weakSelf = std::static_pointer_cast<TableView>(shared_from_this());
    m_swipePan = GestureRecognizer::create<TableViewSwipePan>();
    m_swipePan->addAction([weakSelf](GestureRecognizer& recognizer) {
        if (auto self = weakSelf.lock()) self->handleSwipe(static_cast<PanGestureRecognizer&>(recognizer));
    });
    addGestureRecognizer(m_swipePan);
    // Scrolling waits for the swipe recogniser to decide (at the first movement), and hides the buttons shown.
    panGestureRecognizer()->requireGestureRecognizerToFail(m_swipePan);
    panGestureRecognizer()->addAction([weakSelf](GestureRecognizer& recognizer) {
        auto self = weakSelf.lock();
        if (self && recognizer.state() == GestureRecognizerState::Began) self->hideSwipeActions();
    });
}

SwipeActionsConfigurationPtr TableView::swipeConfiguration(ns::IndexPath indexPath, bool leading) {
    auto source = dataSource();
    if (!source || !validIndexPath(indexPath) || !source->tableViewCanEditRowAtIndexPath(*this, indexPath)) {
        return nullptr;
    }
    auto d = delegate();
    SwipeActionsConfigurationPtr configuration =
        !d        ? nullptr
        : leading ? d->tableViewLeadingSwipeActionsConfigurationForRowAtIndexPath(*this, indexPath)
                  : d->tableViewTrailingSwipeActionsConfigurationForRowAtIndexPath(*this, indexPath);
    const auto style =
        d ? d->tableViewEditingStyleForRowAtIndexPath(*this, indexPath) : TableViewCellEditingStyle::Delete;
    if (!configuration && !leading && style == TableViewCellEditingStyle::Delete &&
        source->tableViewCommitsEditingStyle(*this)) {
        // The standard action: deleting the row is the data source's business.
        std::weak_ptr<TableView> weakSelf = std::static_pointer_cast<TableView>(shared_from_this());
        auto remove = ContextualAction::create(
            ContextualActionStyle::Destructive, "Delete",
            [weakSelf, indexPath](ContextualAction&, View&, const ContextualAction::Completion& done) {
                if (auto self = weakSelf.lock()) {
                    self->hideSwipeActions();
                    if (auto source = self->dataSource())
                        source->tableViewCommitEditingStyle(*self, TableViewCellEditingStyle::Delete, indexPath);
                }
                done(true);
            });
        configuration = SwipeActionsConfiguration::create({remove});
    }
    if (configuration && configuration->actions().empty()) return nullptr;
    return configuration;
}

bool TableView::showsDeleteControl(ns::IndexPath indexPath) {
    auto source = dataSource();
    if (!source || !validIndexPath(indexPath) || !source->tableViewCanEditRowAtIndexPath(*this, indexPath)) {
        return false;
    }
    auto d = delegate();
    return (d ? d->tableViewEditingStyleForRowAtIndexPath(*this, indexPath) : TableViewCellEditingStyle::Delete) ==
           TableViewCellEditingStyle::Delete;
}

void TableView::applyEditingControl(TableViewCell& cell, ns::IndexPath indexPath) {
    if (!m_editing || !showsDeleteControl(indexPath)) {
        if (cell.deleteControl()) cell.setDeleteControl(nullptr);
        return;
    }
    std::weak_ptr<TableView> weakSelf = std::static_pointer_cast<TableView>(shared_from_this());
    std::weak_ptr<TableViewCell> weakCell = std::static_pointer_cast<TableViewCell>(cell.shared_from_this());
    cell.setDeleteControl([weakSelf, weakCell] {
        auto self = weakSelf.lock();
        auto cell = weakCell.lock();
        if (!self || !cell) return;
        if (const auto row = self->indexPathForCell(cell.get())) self->showSwipeActions(*row, false);
    });
}

bool TableView::swipeMayBegin(Point start, Point delta) {
    if (m_editing || std::fabs(delta.x) <= std::fabs(delta.y)) return false;
    m_swipeRow.reset();
    m_swipeCloses = m_swipedRow.has_value();
    if (m_swipeCloses) return true;
    const auto row = indexPathForRowAtPoint(start);
    if (!row || !swipeConfiguration(*row, delta.x > 0)) return false;
    m_swipeRow = row;
    return true;
}

void TableView::handleSwipe(PanGestureRecognizer& pan) {
    using State = GestureRecognizerState;
    if (pan.state() == State::Began && m_swipeCloses) hideSwipeActions();
    if (pan.state() != State::Ended || m_swipeCloses || !m_swipeRow) return;
    const ns::IndexPath row = *m_swipeRow;
    m_swipeRow.reset();
    const Float distance = pan.translationInView(this).x;
    if (std::fabs(distance) < kSwipeRevealDistance) return;
    const bool leading = distance > 0;
    auto configuration = swipeConfiguration(row, leading);
    if (!configuration) return;
    if (configuration->performsFirstActionWithFullSwipe() &&
        std::fabs(distance) >= bounds().size.width * kFullSwipeFraction) {
        ViewPtr source = cellForRowAtIndexPath(row);
        performSwipeAction(configuration->actions().front(), source ? *source : static_cast<View&>(*this));
        return;
    }
    showSwipeActions(row, leading);
}

void TableView::showSwipeActions(ns::IndexPath indexPath, bool leading) {
    hideSwipeActions();
    auto configuration = swipeConfiguration(indexPath, leading);
    auto cell = cellForRowAtIndexPath(indexPath);
    if (!configuration || !cell) return;
    std::weak_ptr<TableView> weakSelf = std::static_pointer_cast<TableView>(shared_from_this());
    std::vector<ViewPtr> buttons;
    for (const ContextualActionPtr& action : configuration->actions()) {
        auto button = View::create<Button>(Rect(), ButtonType::Custom);
        button->setTitle(action->title(), ControlStateNormal);
        button->setTitleColor(Color::whiteColor(), ControlStateNormal);
        button->setBackgroundColor(action->backgroundColor());
        button->addAction(
            [weakSelf, action](Control& sender, Event*) {
                if (auto self = weakSelf.lock()) self->performSwipeAction(action, sender);
            },
            ControlEventTouchUpInside);
        buttons.push_back(std::move(button));
    }
    cell->setActionButtons(std::move(buttons), leading);
    m_swipedRow = indexPath;
    m_swipedCell = std::move(cell);
}

void TableView::hideSwipeActions() {
    auto cell = std::move(m_swipedCell);
    m_swipedCell.reset();
    m_swipedRow.reset();
    if (cell) cell->setActionButtons({}, false);
}

void TableView::performSwipeAction(ContextualActionPtr action, View& source) {
    if (!action) return;
    if (!action->handler()) {
        hideSwipeActions();
        return;
    }
    std::weak_ptr<TableView> weakSelf = std::static_pointer_cast<TableView>(shared_from_this());
    auto keepSource = source.shared_from_this();
    action->handler()(*action, source, [weakSelf](bool) {
        if (auto self = weakSelf.lock()) self->hideSwipeActions();
    });
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style) {
    m_separatorStyle = style;
    for (const auto& [indexPath, cell] : m_shown) applyCellState(*cell, indexPath);
}

void TableView::setSeparatorColor(ColorPtr color) {
    m_separatorColor = std::move(color);
    for (const auto& [indexPath, cell] : m_shown) applyCellState(*cell, indexPath);
}

void TableView::setSeparatorInset(const EdgeInsets& inset) {
    m_separatorInset = inset;
    for (const auto& [indexPath, cell] : m_shown) applyCellState(*cell, indexPath);
}

const ns::Class& TableView::staticClass() {
    static const ns::Class cls("UITableView", &ScrollView::staticClass(), [] { return View::create<TableView>(); });
    return cls;
}

const ns::Class& TableView::objectClass() const { return staticClass(); }

}  // namespace ui
