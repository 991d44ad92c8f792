/*
 * Renders a view into PDF data and can save such data as a temporary file. A plain view becomes
 * one page; a scroll view is resized to the printable area, scrolled through to learn its real
 * content size, split at cell or row edges, and drawn piece by piece by moving its content offset.
 * Titles and page numbers are drawn straight onto the page, outside the view. The cut lists are
 * worked out before drawing and must use the same bounds as the drawing loop. The view keeps the
 * bounds, insets and offset given to it for printing.
 */
#include "utilities/PrintMethods.h"

#include <algorithm>
#include <cmath>

#include "Categories/NSStringAdditions.h"
#include "Categories/NSStringTranslationAdditions.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ns/FileManager.h"
#include "ns/Format.h"
#include "ns/Log.h"
#include "ns/Strings.h"
#include "ui/CollectionView.h"
#include "ui/CollectionViewLayout.h"
#include "ui/CollectionViewLayoutAttributes.h"
#include "ui/Color.h"
#include "ui/GraphicsContext.h"
#include "ui/Layer.h"
#include "ui/PdfContext.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/TextLayout.h"
#include "ui/View.h"

using ui::Float;
using ui::Rect;
using ui::Size;

namespace {

// The proportions of a letter page (792 / 612).
constexpr double kPageRatio = 22.0 / 17.0;
// A title whose font has to shrink to this share of its seed size or below is broken into two lines.
constexpr double kTwoLineThreshold = 12.0 / 17.0;
// No font shrinks below this size, however long the text (a zero size makes no font).
constexpr Float kSmallestFontSize = 1;

// The size is clamped here too, so a tiny zoom still asks for a font of at least 1 point.
ui::FontPtr titleFont(Float size) {
    return ui::Font::fontWithName(PrintMethods::kTitleFaceName, std::max(size, kSmallestFontSize));
}

ui::TextDefaults centredBlack(const ui::FontPtr& font) {
    ui::TextDefaults defaults;
    defaults.font = font;
    defaults.color = ui::Color::blackColor();
    defaults.alignment = ui::TextAlignment::Center;
    return defaults;
}

Size textSize(const std::string& text, const ui::FontPtr& font) { return ui::sizeWithFont(text, font); }

// Splits at single spaces, as the title breaking counts words (empty words kept).
std::vector<std::string> splitAtSpaces(const std::string& text) {
    std::vector<std::string> words;
    std::size_t start = 0;
    for (std::size_t space; (space = text.find(' ', start)) != std::string::npos; start = space + 1)
        words.push_back(text.substr(start, space - start));
    // The last piece is added even when empty, so there is at least one word and joining gives
    // back the same text.
    words.push_back(text.substr(start));
    return words;
}

std::string joinWithSpaces(const std::vector<std::string>& words) {
    std::string out;
    for (std::size_t i = 0; i < words.size(); ++i) out += (i ? " " : "") + words[i];
    return out;
}

// The text with a line feed (between two spaces) before the first word at which the letters counted so far pass
// half the text's length.
std::string breakIntoTwoLines(const std::string& text) {
    std::vector<std::string> words = splitAtSpaces(text);
    // Half is taken from the whole length, spaces included, while the sum counts only words.
    // "Monthly sales report" has 20 units, so half is 10: "Monthly" brings 7, "sales" makes 12,
    // and the break lands before "sales". A text made mostly of spaces may never pass half and
    // stays on one line.
    const std::size_t half = ns::utf16Length(text) / 2;
    std::size_t sum = 0;
    for (std::size_t i = 0; i < words.size(); ++i) {
        sum += ns::utf16Length(words[i]);
        if (sum > half) {
            words.insert(words.begin() + static_cast<long>(i), "\n");
            break;
        }
    }
    return joinWithSpaces(words);
}

struct Margins {
    Float top{0}, left{0}, bottom{0}, right{0};
};

}  // namespace

Size PrintMethods::getA4PageSizeWithWidth(Float width, bool portrait) {
    // The height is rounded up to whole points: a width of 600 gives 777 in portrait (776.47) and
    // 464 in landscape (463.64).
    return portrait ? Size{width, std::ceil(width * kPageRatio)} : Size{width, std::ceil(width / kPageRatio)};
}

// ---- Titles ----

ui::FontPtr PrintMethods::getFontForString(const std::string& text, Rect rect, const ui::FontPtr& seedFont) {
    // Shrinks step by step until the text fits the width; the height of the rectangle plays no
    // part. The loop also ends when another step would go below the smallest size, so the font
    // returned can still be too wide. A null seed gives null, and if a smaller font cannot be made
    // the seed comes back unchanged.
    if (!seedFont) return nullptr;
    ui::FontPtr font = seedFont;
    Float size = seedFont->pointSize();
    while (textSize(text, font).width > rect.size.width && size - kFontShrinkStep >= kSmallestFontSize) {
        size -= kFontShrinkStep;
        font = titleFont(size);
        if (!font) return seedFont;
    }
    return font;
}

PrintMethods::TitleDrawingInfo PrintMethods::getDrawingInfoForString(const std::string& text, Rect rect,
                                                                     const ui::FontPtr& seedFont) {
    TitleDrawingInfo drawing;
    drawing.string = text;
    drawing.stringRect = rect;
    drawing.font = getFontForString(text, rect, seedFont);
    // With a 17-point seed, a title that had to shrink to 11 points is broken, while one that fits
    // at 13 stays on one line. After the break the fit starts again from the seed, because the
    // text to measure has changed.
    if (drawing.font && seedFont && drawing.font->pointSize() <= seedFont->pointSize() * kTwoLineThreshold) {
        drawing.string = breakIntoTwoLines(text);
        // The doubled height is what calculateHeightForTitlesWithInfo later adds up, so the second
        // line gets its room there.
        drawing.stringRect.size.height *= 2;
        drawing.isTwoLines = true;
        drawing.font = getFontForString(drawing.string, drawing.stringRect, seedFont);
    }
    return drawing;
}

std::vector<PrintMethods::TitleDrawingInfo> PrintMethods::getDrawingInfoForTitles(const ns::Value& info,
                                                                                  Float pageWidth, Float zoom) {
    std::vector<TitleDrawingInfo> titles;
    const ui::FontPtr font = titleFont(kTitleFontSize * zoom);
    if (!font) return titles;
    const std::string title = info["title"].stringValue();
    const std::string subtitle = info["subtitle"].stringValue();
    // One line of the title; without a title, one line of the font (the subtitle's line).
    const Float lineHeight = title.empty() ? std::ceil(font->lineHeight()) : textSize(title, font).height;
    // The margin and the gap both grow with the zoom: a top margin of 20 starts the title at 28
    // for zoom 1 and at 42 for zoom 1.5.
    Float top = (info["topMargin"].doubleValue() + 8) * zoom;
    const Float width = pageWidth - 2 * kTitleSideInset;
    if (!NSStringAdditions::isNullOrEmpty(info["title"]))
        titles.push_back(getDrawingInfoForString(title, {kTitleSideInset, top, width, lineHeight}, font));
    if (!NSStringAdditions::isNullOrEmpty(info["subtitle"])) {
        ui::FontPtr seed = font;
        if (!titles.empty()) {
            // The subtitle starts below the one or two lines of the title. With a line height of
            // 20 and a top of 28, that is 48 or 68.
            top += titles.front().isTwoLines ? 2 * lineHeight : lineHeight;
            // Fitting only shrinks, so seeding with the title's fitted font keeps the subtitle
            // from being larger than the title.
            seed = titles.front().font;
        }
        titles.push_back(getDrawingInfoForString(subtitle, {kTitleSideInset, top, width, lineHeight}, seed));
    }
    return titles;
}

Float PrintMethods::calculateHeightForTitlesWithInfo(const std::vector<TitleDrawingInfo>& titles) {
    // Two-line titles already carry their doubled height, so no case is needed for them. The fixed
    // extra is counted once, not per title.
    Float height = kExtraTitleHeight;
    for (const auto& title : titles) height += title.stringRect.size.height;
    return std::ceil(height);
}

void PrintMethods::printTitlesWithDrawingInfo(const std::vector<TitleDrawingInfo>& titles,
                                              ui::GraphicsContext& context) {
    for (const auto& title : titles) {
        if (title.string.empty()) continue;
        ui::drawText(title.string, title.stringRect, context, centredBlack(title.font));
    }
}

// ---- Page numbers ----

std::string PrintMethods::pageNumberText(unsigned long page, unsigned long totalPages) {
    // With the captions "Page" and "of", the second of five pages reads "Page 2 of 5".
    return ns::format(
        "%@ %lu %@ %lu",
        {ns::Value(NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("labelPage")), ns::Value(page),
         ns::Value(NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("labelOfPage")),
         ns::Value(totalPages)});
}

void PrintMethods::printPageNumber(unsigned long page, unsigned long totalPages, Size pageSize, Float zoom,
                                   ui::GraphicsContext& context) {
    const ui::FontPtr font = titleFont(kPageNumberFontSize * zoom);
    if (!font) return;
    const std::string text = pageNumberText(page, totalPages);
    const Size size = textSize(text, font);
    // Centred on the page: a text 60 points wide on a 612-point page starts at 276. The bottom
    // offset scales with the font, so the number keeps its place on an enlarged page.
    const Rect rect{(pageSize.width - size.width) / 2, pageSize.height - size.height - kPageNumberBottomOffset * zoom,
                    size.width, size.height};
    ui::drawText(text, rect, context, centredBlack(font));
}

// ---- Cuts and layout ----

PrintMethods::PageInfo PrintMethods::getPageInfoForScrollView(ui::ScrollView& view, long initialTotalVerticalPages,
                                                              Size limits) {
    // Finds where pages must break so that no cell or row is split when it can move whole to the
    // next page. gx and gy are the right and bottom edges of the current page in content
    // coordinates. The first edges come from the limits, since titles may shorten the first page;
    // later ones use the view's frame.
    PageInfo info;
    long pages = initialTotalVerticalPages;
    Float gx = limits.width;
    Float gy = limits.height;
    Float top = 0;
    const Size frame = view.frame().size;

    auto cutHorizontally = [&](const Rect& r) {
        if (r.origin.x + r.size.width <= gx) return;
        // An entry holds where the next column starts and the blank strip left before the old
        // edge. With the edge at 500, an element from 450 to 550 gives {450, 50}, and for a frame
        // 500 wide the next edge is 950.
        info.cutItemXinfoArray.push_back({r.origin.x, gx - r.origin.x});
        gx = r.origin.x + frame.width;
        ++info.totalHorizontalPages;
    };
    // Answers whether the element starts the next page row.
    auto cutVertically = [&](const Rect& r) {
        // With an edge at 700, a row from 600 to 800 gives the cut {600, 100}; for a frame 700
        // high the next edge is 1300. An element starting at or above top cannot cut, so one at
        // the very start of the content stays there even if it is taller than the page.
        if (!(top < r.origin.y && r.origin.y + r.size.height > gy)) return false;
        info.cutItemYinfoArray.push_back({r.origin.y, gy - r.origin.y});
        gy = r.origin.y + frame.height;
        // Moving top to the bottom of the cut element keeps that element from opening a page row
        // again when the next pass meets it.
        top = r.origin.y + r.size.height;
        return true;
    };

    if (auto* collection = dynamic_cast<ui::CollectionView*>(&view)) {
        auto layout = collection->collectionViewLayout();
        for (long row = 0; row < pages && layout; ++row) {
            const Size content = collection->contentSize();
            // The rectangle starts at top, which the last cut moved down, and is as high as the
            // whole content, so it reaches past the end of the list.
            const auto elements = layout->layoutAttributesForElementsInRect({0, top, content.width, content.height});
            bool cut = false;
            for (const auto& element : elements) {
                const Rect r = element->frame();
                cutHorizontally(r);
                if ((cut = cutVertically(r))) break;
            }
            // The last planned row ends at a cut: what lies below it needs one more page row, also when the cut
            // element is the last of the rectangle (counting only cuts before the last element lost those rows).
            if (row == pages - 1 && cut) ++pages;
        }
    } else if (auto* table = dynamic_cast<ui::TableView*>(&view)) {
        // The rows in order, the same rule as cells: a row crossing the bottom edge starts the next page row.
        std::vector<Rect> rows;
        for (std::int64_t s = 0; s < table->numberOfSections(); ++s)
            for (std::int64_t r = 0; r < table->numberOfRowsInSection(s); ++r)
                rows.push_back(table->rectForRowAtIndexPath(ns::IndexPath::forRow(r, s)));
        // The position carries over from one page row to the next, so each table row is looked at
        // once, including the one that caused a cut.
        std::size_t next = 0;
        for (long row = 0; row < pages; ++row) {
            bool cut = false;
            while (next < rows.size() && !cut) {
                const Rect r = rows[next++];
                cutHorizontally(r);
                cut = cutVertically(r);
            }
            if (row == pages - 1 && cut) ++pages;
        }
    }

    // The last column and the last page row end without a cut. A zero entry closes each list, so
    // the drawing loop finds an entry there that removes nothing and moves nowhere.
    if (info.totalHorizontalPages > static_cast<long>(info.cutItemXinfoArray.size()))
        info.cutItemXinfoArray.push_back({0, 0});
    if (pages > static_cast<long>(info.cutItemYinfoArray.size())) info.cutItemYinfoArray.push_back({0, 0});
    info.totalVerticalPages = pages;
    return info;
}

void PrintMethods::scrollToFindContentSizeOfScrollView(ui::ScrollView& view, bool layoutIfNeeded) {
    if (view.contentSize().width <= 0) return;
    const Size step = view.bounds().size;
    // A zero step would never advance the loops below.
    if (step.width <= 0 || step.height <= 0) return;
    Size content = view.contentSize();
    for (Float x = 0; x < content.width; x += step.width) {
        for (Float y = 0; y < content.height; y += step.height) {
            view.setContentOffset({x, y}, false);
            if (layoutIfNeeded) view.layoutIfNeeded();
            // Lists with estimated cell sizes correct their content size as cells are laid out, so
            // it is read again after each step and the loops follow the new end. With bounds 800
            // high and a content height of 2000, the offsets are 0, 800 and 1600.
            content = view.contentSize();
        }
    }
}

// ---- Rendering ----

ns::Data PrintMethods::getPrintDataFromView(const std::shared_ptr<ui::View>& view, Size pageSize, ns::Error* error,
                                            const ns::Value& info) {
    // The error is only cleared here; a null view or an area with nothing to print is told by
    // empty data.
    if (error) *error = ns::Error();
    auto data = std::make_shared<ns::Data>();
    if (!view) return {};

    auto scroll = std::dynamic_pointer_cast<ui::ScrollView>(view);
    // A view that does not scroll is drawn on one page of its own bounds; the page size and the
    // options are not used.
    if (!scroll) {
        ui::graphicsBeginPDFContextToData(data, view->bounds(), ns::Value());
        ui::graphicsBeginPDFPage();
        if (auto* context = ui::GraphicsContext::currentContext()) view->layer()->renderInContext(*context);
        ui::graphicsEndPDFContext();
        return *data;
    }
    ui::ScrollView& v = *scroll;

    // The bounds set below decide the layout, so the view must follow its frame and not outside
    // constraints. Without insets, offset 0 is the top of the content.
    v.setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    v.setTranslatesAutoresizingMaskIntoConstraints(true);
    v.setContentInset({});

    Margins m{info["topMargin"].doubleValue(), info["leftMargin"].doubleValue(), info["bottomMargin"].doubleValue(),
              info["rightMargin"].doubleValue()};
    const bool pagination = info["pagination"].boolValue();
    const bool applyTitles = info["applyTitles"].boolValue();
    const bool titleAll = info["titleAll"].boolValue();
    // Page numbers are drawn in the bottom margin, so it may not be smaller than the room they
    // need.
    if (pagination && m.bottom < kMinimumBottomMarginWithPageNumbers) m.bottom = kMinimumBottomMarginWithPageNumbers;

    // The height only chooses the mode: zero gives one long page, anything else pages whose height
    // comes from their width.
    const bool paginated = pageSize.height != 0;
    Size page;
    Float printableWidth = 0;
    Float printableHeight = 0;
    if (paginated) {
        const Float content = v.contentSize().width + m.left + m.right;
        // Content at least as wide as the requested page sets the width itself: 700 points with
        // margins of 20 on both sides, for a 600-point page, gives 740. Narrower content gets the
        // default width, not the requested one.
        const Float baseWidth = pageSize.width > 0 && content / pageSize.width >= 1 ? content : kDefaultPaginatedWidth;
        page = getA4PageSizeWithWidth(baseWidth, info["portrait"].integerValue() == 1);
        printableWidth = page.width - (m.left + m.right);
        printableHeight = page.height - (m.top + m.bottom);
    } else {
        page = {pageSize.width != 0 ? pageSize.width : kDefaultSinglePageWidth, kDefaultSinglePageHeight};
        printableWidth = page.width;
        printableHeight = v.bounds().size.height;
    }

    // f shrinks the page the content is laid out on, s scales the drawing up to the final page, g is how much
    // larger the final page is than the plain one.
    Float f = 1, g = 1, s = 1;
    Size finalPage = page;
    const bool hasZoom = !info["zoom"].isNull();
    const long zoom = hasZoom ? static_cast<long>(info["zoom"].integerValue()) : 100;
    if (hasZoom && zoom > 0) {
        // At zoom 150 f is 0.75 and s is 1.5: a 612 x 792 page is laid out as 459 x 594 and ends
        // up as 689 x 891, so g is about 1.13. At zoom 50 g is 2 and s stays 1: the page becomes
        // 1224 x 1584 and the content, drawn unscaled, takes a smaller share of it. A missing,
        // zero or negative zoom leaves the plain page.
        f = ((zoom - 100) * -0.5 + 100) * 0.01;
        if (zoom >= 100) {
            const Size working{std::ceil(page.width * f), std::ceil(page.height * f)};
            printableWidth = working.width - (m.left + m.right);
            printableHeight = working.height - (m.top + m.bottom);
            s = zoom / 100.0;
            finalPage = {std::ceil(working.width * s), std::ceil(working.height * s)};
            g = finalPage.width / page.width;
        } else {
            g = 100.0 / zoom;
            m.top *= g;
            m.left *= g;
            m.bottom *= g;
            finalPage = {std::ceil(page.width * g), std::ceil(page.height * g)};
            printableHeight = finalPage.height - (m.top + m.bottom);
            printableWidth = v.contentSize().width / (g * finalPage.width) > 1
                                 ? finalPage.width - (m.left + m.right) * g
                                 : page.width - (m.left + m.right);
        }
    }

    const bool titlesPresent =
        !NSStringAdditions::isNullOrEmpty(info["title"]) || !NSStringAdditions::isNullOrEmpty(info["subtitle"]);
    std::vector<TitleDrawingInfo> titles;
    Float titleHeight = 0;
    if (titlesPresent) {
        titles = getDrawingInfoForTitles(info, finalPage.width, g);
        // Titles are laid out in final page points, but the room kept for them is in the content's
        // units, which are scaled later. At zoom 150 a height of 80 reserves 60, which the scale
        // of 1.5 turns into 90.
        titleHeight = std::min(f, g) * calculateHeightForTitlesWithInfo(titles);
        // Titles on all pages act as a larger top margin. Titles on the first page alone shorten
        // only that page, through the first limit and cutHeight below.
        if (applyTitles && titleAll) {
            m.top += titleHeight;
            printableHeight -= titleHeight;
        }
    }
    const bool titlesOnFirstPageOnly = titlesPresent && applyTitles && !titleAll;

    // The order matters: the width must be set and laid out before scrolling, and the content size
    // is read only after the scroll has settled it.
    v.setBounds({v.bounds().origin, {printableWidth, printableHeight}});
    v.layoutIfNeeded();
    scrollToFindContentSizeOfScrollView(v, !paginated);

    const Size content = v.contentSize();
    // Leaving here, before the PDF context begins, means no context stays open; it also keeps the
    // division below from meeting a zero height.
    if (content.width <= 0 || content.height <= 0 || printableWidth <= 0 || printableHeight <= 0) return {};

    if (!paginated) {
        // The single page takes the height of the content, and the bounds cover all of it, so one
        // drawing pass reaches the whole list. The default height used until now is replaced.
        finalPage.height = m.bottom + m.top + content.height;
        printableHeight = content.height;
        v.setBounds({v.bounds().origin, {printableWidth, content.height}});
    }

    ui::graphicsBeginPDFContextToData(data, {0, 0, finalPage.width, finalPage.height}, ns::Value());

    PageInfo pages;
    // A first estimate: 2500 points on 800-point pages give 4. The cuts may raise it, because rows
    // moved whole to the next page leave blank space behind.
    pages.totalVerticalPages = static_cast<long>(std::ceil(content.height / printableHeight));
    if (paginated) {
        const Float firstPageHeight = printableHeight - (titlesOnFirstPageOnly ? titleHeight : 0);
        pages = getPageInfoForScrollView(v, pages.totalVerticalPages, {printableWidth, firstPageHeight});
    }
    const bool bothCutLists = !pages.cutItemXinfoArray.empty() && !pages.cutItemYinfoArray.empty();

    unsigned long pageNumber = 0;
    Float y = 0;
    bool titlesToDraw = titlesPresent && applyTitles;
    bool firstPage = true;
    for (long row = 0; row < pages.totalVerticalPages; ++row) {
        VerticalCut verticalCut;
        // Rows past the end of the list reuse its last entry.
        if (paginated && !pages.cutItemYinfoArray.empty())
            verticalCut = pages.cutItemYinfoArray[std::min<std::size_t>(row, pages.cutItemYinfoArray.size() - 1)];
        Float cutHeight = verticalCut.topCutHeight;
        Float x = 0;
        for (long k = 1; k <= pages.totalHorizontalPages; ++k) {
            HorizontalCut horizontalCut;
            if (paginated) {
                if (static_cast<std::size_t>(k - 1) < pages.cutItemXinfoArray.size())
                    horizontalCut = pages.cutItemXinfoArray[k - 1];
                // cutHeight lasts for all columns of the row, and titlesToDraw turns false after
                // the first one, so the title height is added once. With 700 printable and titles
                // of 60 the first edge is 640; a cut {600, 40} leaves bounds of 700 - 40 - 60 =
                // 600, ending exactly where the cut row starts.
                if (row == 0 && titlesOnFirstPageOnly && titlesToDraw) cutHeight += titleHeight;
                if (bothCutLists)
                    v.setBounds({v.bounds().origin,
                                 {printableWidth - horizontalCut.leftCutWidth, printableHeight - cutHeight}});
            } else {
                x = printableWidth * (k - 1);
                y = printableHeight * row;
            }
            v.setContentOffset({x, y}, false);
            v.layoutIfNeeded();  // the cells of this part of the list

            if (paginated || firstPage) {
                ui::graphicsBeginPDFPage();
                // Only the first column raises the number, so the columns to its right belong to
                // the same page and the total counts page rows.
                if (x == 0) ++pageNumber;
            }
            firstPage = false;
            ui::GraphicsContext* context = ui::GraphicsContext::currentContext();
            if (!context) break;
            if (paginated) {
                Float contentTop = m.top;
                if (titlesToDraw) {
                    // Titles and the page number come before the scaling, since their sizes
                    // already include g.
                    printTitlesWithDrawingInfo(titles, *context);
                    if (titlesOnFirstPageOnly) contentTop += titleHeight;
                    if (!titleAll) titlesToDraw = false;
                } else if (row == 0 && titlesOnFirstPageOnly) {
                    contentTop += titleHeight;  // the pages right of the first one line up with it
                }
                if (x == 0 && pagination)
                    printPageNumber(pageNumber, static_cast<unsigned long>(pages.totalVerticalPages), finalPage, g,
                                    *context);
                // Scaling before the translation makes the margins grow together with the content.
                if (zoom > 100) context->scaleCTM(s, s);
                // The layer draws its bounds origin (the content offset) at the drawing origin: the part of the
                // list at (x, y) lands at the margins.
                context->translateCTM(m.left, contentTop);
                // The next column starts at the element that was cut, which is thus drawn whole
                // there.
                x = horizontalCut.originX;
            }
            v.layer()->renderInContext(*context);
        }
        if (paginated) {
            // After a cut {600, 100} the next page row begins at 600. The zero entry that closes
            // the list leaves y alone.
            if (verticalCut.originY > 0) y = verticalCut.originY;
            // The bounds were shortened to hide the cut row or column; the full size comes back
            // before the next page row.
            v.setBounds({v.bounds().origin, {printableWidth, printableHeight}});
            v.setContentOffset({0, y}, false);
        }
    }

    // Ending the context completes the PDF, so the data is copied out only afterwards.
    ui::graphicsEndPDFContext();
    return *data;
}

std::optional<ns::URL> PrintMethods::getTemporaryPdfFileUrlWithPdfData(const ns::Data& data,
                                                                       const std::string& fileName) {
    // The name is one file in the temporary folder, never a path elsewhere.
    if (fileName.find('/') != std::string::npos || fileName.find('\0') != std::string::npos) {
        ns::NSLog("PrintMethods: not a file name: " + fileName);
        return std::nullopt;
    }
    const std::string folder = GlobalMethods::getApplicationTempFolderURL().path();
    // The extension is added here, so callers pass the bare name: "Orders" becomes "Orders.pdf".
    const std::string path = folder + "/" + ns::format("%@.pdf", {ns::Value(fileName)});
    ns::Error error;
    auto& files = ns::FileManager::defaultManager();
    // The folder comes first because the file is written into it; if it cannot be made, no write
    // is tried.
    if (!files.createDirectory(folder, true, &error) || !files.writeData(data, path, true, &error)) {
        ns::NSLog("PrintMethods: the PDF file was not written: " + path);
        return std::nullopt;
    }
    return ns::URL::fileURLWithPath(path);
}
