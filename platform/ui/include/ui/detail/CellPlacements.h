// The cells a list view (table or collection) shows and the index path of each, as placed by code. One list's
// bookkeeping, shared by TableView and CollectionView. The list holds its cells through its subviews; entries are
// weak and an entry whose cell died or left the list is dropped before every answer.
// Threads: main thread only, like the list.
#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "ns/IndexPath.h"
#include "ui/View.h"

namespace ui::detail {

template <class Cell>
class CellPlacements {
public:
    // Shows the cell at the index path with the frame, in `list`; a cell already placed there gives way.
    void place(View& list, const std::shared_ptr<Cell>& cell, ns::IndexPath indexPath, const Rect& frame) {
        if (!cell) return;
        prune(list);
        for (const Placed& p : std::vector<Placed>(m_cells)) {
            auto other = p.cell.lock();
            if (other && other != cell && p.indexPath == indexPath) remove(list, other.get());
        }
        std::erase_if(m_cells, [&](const Placed& p) { return p.cell.lock() == cell; });
        cell->setFrame(frame);
        if (cell->superview().get() != &list) list.addSubview(cell);
        m_cells.push_back(Placed{cell, indexPath});
    }

    // Takes the cell out of the list (and off its subviews); nothing for a cell not placed.
    void remove(View& list, const Cell* cell) {
        auto it = std::find_if(m_cells.begin(), m_cells.end(),
                               [&](const Placed& p) { return p.cell.lock().get() == cell; });
        if (it == m_cells.end()) return;
        auto strong = it->cell.lock();
        m_cells.erase(it);
        if (strong && strong->superview().get() == &list) strong->removeFromSuperview();
    }

    std::optional<ns::IndexPath> indexPathForCell(const View& list, const Cell* cell) {
        prune(list);
        for (const Placed& p : m_cells)
            if (p.cell.lock().get() == cell) return p.indexPath;
        return std::nullopt;
    }

    std::optional<ns::IndexPath> indexPathAtPoint(const View& list, Point point) {
        prune(list);
        for (const Placed& p : m_cells)
            if (auto cell = p.cell.lock(); cell && cell->frame().contains(point)) return p.indexPath;
        return std::nullopt;
    }

    std::shared_ptr<Cell> cellAt(const View& list, ns::IndexPath indexPath) {
        prune(list);
        for (const Placed& p : m_cells)
            if (p.indexPath == indexPath) return p.cell.lock();
        return nullptr;
    }

    // In the order they were placed.
    std::vector<std::shared_ptr<Cell>> cells(const View& list) {
        prune(list);
        std::vector<std::shared_ptr<Cell>> out;
        for (const Placed& p : m_cells) out.push_back(p.cell.lock());
        return out;
    }

private:
    struct Placed {
        std::weak_ptr<Cell> cell;
        ns::IndexPath indexPath;
    };

    void prune(const View& list) {
        std::erase_if(m_cells, [&](const Placed& p) {
            auto cell = p.cell.lock();
            return !cell || cell->superview().get() != &list;
        });
    }

    std::vector<Placed> m_cells;
};

}  // namespace ui::detail
