// Reading PDF documents back with poppler, and a grid list of fixed cells (the shape of a report grid) to render.
#pragma once

#include <poppler.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ns/Format.h"
#include "ns/Value.h"
#include "ui/CollectionView.h"
#include "ui/CollectionViewCell.h"
#include "ui/CollectionViewLayout.h"
#include "ui/CollectionViewLayoutAttributes.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"

namespace pdftest {

// Turns PDF bytes or a PDF file into plain page sizes and texts through poppler, and builds the
// grid list whose rendering is read back that way. Both readers hand the document they open to one
// function, which copies the pages out and releases it, so no poppler object reaches a test. In
// the grid half, makeGrid joins the data source, the layout and the cell class. Source and layout
// keep their own column count, and the two must agree: item number = row x columns + column on
// both sides.
struct PageRead {
    double width{0};
    double height{0};
    std::string text;
};

struct DocumentRead {
    // Tells a document that could not be opened from one that opened without pages.
    bool opened{false};
    std::vector<PageRead> pages;
    bool pageHas(std::size_t page, const std::string& text) const {
        // The index is checked first, so a page that does not exist counts as not having the text.
        return page < pages.size() && pages[page].text.find(text) != std::string::npos;
    }
};

// Takes over the caller's reference and releases it at the end, so the caller must not use the
// document afterwards. Null gives a result with opened false.
inline DocumentRead readDocument(PopplerDocument* document) {
    DocumentRead read;
    if (!document) return read;
    read.opened = true;
    for (int i = 0; i < poppler_document_get_n_pages(document); ++i) {
        PopplerPage* page = poppler_document_get_page(document, i);
        PageRead p;
        poppler_page_get_size(page, &p.width, &p.height);
        // Poppler allocates this text for the caller, hence the g_free; null leaves the page's
        // text empty.
        if (gchar* text = poppler_page_get_text(page)) {
            p.text = text;
            g_free(text);
        }
        read.pages.push_back(p);
        g_object_unref(page);
    }
    g_object_unref(document);
    return read;
}

inline DocumentRead readData(const ns::Data& data) {
    if (data.empty()) return {};
    GBytes* bytes = g_bytes_new(data.data(), data.size());
    PopplerDocument* document = poppler_document_new_from_bytes(bytes, nullptr, nullptr);
    // g_bytes_new copied the data and the document holds its own reference to the bytes, so this
    // one can go.
    g_bytes_unref(bytes);
    return readDocument(document);
}

inline DocumentRead readFile(const std::string& path) {
    // Poppler opens by URI, not by path. The conversion takes absolute paths; a relative one gives
    // null and ends as a document that was not opened.
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    PopplerDocument* document = uri ? poppler_document_new_from_file(uri, nullptr, nullptr) : nullptr;
    g_free(uri);
    return readDocument(document);
}

// Rows x columns of cells of one size, laid out edge to edge: the content size does not follow the view's width,
// as a report grid's does not.
class GridLayout : public ui::CollectionViewLayout {
public:
    GridLayout(long rows, long columns, ui::Size cell) : m_rows(rows), m_columns(columns), m_cell(cell) {}
    ui::Size collectionViewContentSize() override { return {m_columns * m_cell.width, m_rows * m_cell.height}; }
    std::vector<ui::CollectionViewLayoutAttributesPtr> layoutAttributesForElementsInRect(
        const ui::Rect& rect) override {
        std::vector<ui::CollectionViewLayoutAttributesPtr> out;
        for (long r = 0; r < m_rows; ++r)
            for (long c = 0; c < m_columns; ++c) {
                const ui::Rect frame = frameOf(r, c);
                // A cell that is partly inside the rectangle comes with its whole frame, so
                // neighbouring rectangles can both report it.
                if (frame.intersects(rect)) out.push_back(attributes(r, c));
            }
        return out;
    }
    ui::CollectionViewLayoutAttributesPtr layoutAttributesForItemAtIndexPath(ns::IndexPath indexPath) override {
        // With 3 columns, item 7 is row 2, column 1. The column count must not be 0.
        return attributes(indexPath.item() / m_columns, indexPath.item() % m_columns);
    }

private:
    ui::Rect frameOf(long r, long c) const {
        return {c * m_cell.width, r * m_cell.height, m_cell.width, m_cell.height};
    }
    ui::CollectionViewLayoutAttributesPtr attributes(long r, long c) const {
        // The reverse of the item split above, in the single section 0: row 2, column 1 of 3
        // columns is item 7.
        auto a = ui::CollectionViewLayoutAttributes::forCell(ns::IndexPath{0, r * m_columns + c});
        a->setFrame(frameOf(r, c));
        return a;
    }
    long m_rows, m_columns;
    ui::Size m_cell;
};

class GridCell : public ui::CollectionViewCell {
public:
    std::shared_ptr<ui::Label> label;
    void initialize() override {
        ui::CollectionViewCell::initialize();
        label = ui::View::create<ui::Label>();
        label->setFont(ui::Font::systemFontOfSize(11));
        label->setTextColor(ui::Color::blackColor());
        contentView()->addSubview(label);
        layer()->setBorderWidth(0.5);
        layer()->setBorderColor(ui::Color::grayColor());
    }
    void layoutSubviews() override {
        ui::CollectionViewCell::layoutSubviews();
        // Follows the bounds at each layout pass: a 100 x 20 cell gives a 92 x 16 label.
        label->setFrame(bounds().insetBy(4, 2));
    }
};

// Each cell reads "R<row>C<column>" with three-digit numbers ("R007C002"), so a text found on a page names one cell.
class GridSource : public ui::CollectionViewDataSource {
public:
    explicit GridSource(long columns) : m_columns(columns) {}
    long numberOfItemsInSection(ui::CollectionView&, long) override { return rows * m_columns; }
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& view,
                                                                   ns::IndexPath indexPath) override {
        // The cast relies on "cell" being registered for GridCell, as makeGrid does.
        auto cell = std::dynamic_pointer_cast<GridCell>(view.dequeueReusableCell("cell", indexPath));
        cell->label->setText(cellText(indexPath.item() / m_columns, indexPath.item() % m_columns));
        return cell;
    }
    static std::string cellText(long row, long column) {
        char text[32];
        // Three digits are a minimum, so numbers from 1000 on come out longer.
        std::snprintf(text, sizeof text, "R%03ldC%03ld", row, column);
        return text;
    }
    long rows{0};

private:
    long m_columns;
};

// A grid list of white background, off screen, of the given rows, columns and cell size.
struct Grid {
    std::shared_ptr<ui::CollectionView> view;
    std::shared_ptr<GridSource> source;
};

// The rows are set before the source is attached, and layout runs last, once class, layout and
// source are in place. The default frame is smaller than most contents: 90 rows of 49 points are
// 4410 high in a view of 300.
inline Grid makeGrid(long rows, long columns, ui::Size cell, ui::Rect frame = {0, 0, 400, 300}) {
    Grid grid;
    grid.source = std::make_shared<GridSource>(columns);
    grid.source->rows = rows;
    grid.view = ui::View::create<ui::CollectionView>(frame);
    grid.view->setBackgroundColor(ui::Color::whiteColor());
    grid.view->registerCellClass<GridCell>("cell");
    grid.view->setCollectionViewLayout(std::make_shared<GridLayout>(rows, columns, cell));
    grid.view->setDataSource(grid.source);
    grid.view->layoutIfNeeded();
    return grid;
}

}  // namespace pdftest
