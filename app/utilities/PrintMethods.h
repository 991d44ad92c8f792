// PrintMethods: renders a view, or a scrollable list (collection or table view), into PDF data.
//
// The print info dictionary (optional; a missing key reads as empty, 0 or NO):
//   "title", "subtitle"           the title lines (present when either is not empty)
//   "applyTitles", "titleAll"     draw the titles; on every page instead of the first page only
//   "topMargin", "leftMargin", "bottomMargin", "rightMargin"   margins in points
//   "pagination"                  draw page numbers ("<labelPage> n <labelOfPage> total", per page row)
//   "portrait"                    1 for an upright page, anything else turned (paginated mode)
//   "zoom"                        percent; absent means no zoom
//
// A page size with a height of 0 asks for one tall page of the whole content (single-page mode); otherwise the
// list is cut into pages of the proportions of a letter page, never through a cell.
//
// Everything runs on the main thread: the list is resized, scrolled and laid out while it is drawn, and is not
// restored afterwards (render an off-screen copy).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ns/Error.h"
#include "ns/URL.h"
#include "ns/Value.h"
#include "ui/Font.h"
#include "ui/Geometry.h"

namespace ui {
class GraphicsContext;
class ScrollView;
class View;
}  // namespace ui

class PrintMethods {
public:
    // The width of the page in single-page mode when none is asked for, and of a paginated page whose content is
    // narrower than the asked width.
    static constexpr ui::Float kDefaultSinglePageWidth = 612;
    static constexpr ui::Float kDefaultSinglePageHeight = 792;
    static constexpr ui::Float kDefaultPaginatedWidth = 792;
    // Page numbers need this much room at the bottom.
    static constexpr ui::Float kMinimumBottomMarginWithPageNumbers = 28;
    static constexpr const char* kTitleFaceName = "Verdana";
    static constexpr ui::Float kTitleFontSize = 17;
    static constexpr ui::Float kPageNumberFontSize = 15;
    static constexpr ui::Float kTitleSideInset = 20;
    static constexpr ui::Float kFontShrinkStep = 0.25;
    static constexpr ui::Float kExtraTitleHeight = 20;
    static constexpr ui::Float kPageNumberBottomOffset = 8;

    // One title line as it is drawn.
    struct TitleDrawingInfo {
        std::string string;  // the text, with a line feed when broken into two lines
        ui::Rect stringRect;
        ui::FontPtr font;
        bool isTwoLines{false};
    };

    // One cut between pages: where the next page starts and how much of this page is left blank.
    struct HorizontalCut {
        ui::Float originX{0};
        ui::Float leftCutWidth{0};
    };
    struct VerticalCut {
        ui::Float originY{0};
        ui::Float topCutHeight{0};
    };
    struct PageInfo {
        long totalVerticalPages{0};
        long totalHorizontalPages{1};
        std::vector<HorizontalCut> cutItemXinfoArray;
        std::vector<VerticalCut> cutItemYinfoArray;
    };

    // The PDF data of the view. A view that is not a scroll view gives one page of its bounds, whatever the page
    // size and info. A scroll view with no content gives empty data. Clears `error` and never sets it.
    static ns::Data getPrintDataFromView(const std::shared_ptr<ui::View>& view, ui::Size pageSize, ns::Error* error,
                                         const ns::Value& info);

    // Writes the data atomically to "<fileName>.pdf" in the application's temporary folder and answers its URL;
    // nullopt when the file could not be written (or the name is not a plain file name), so that nobody hands on
    // a file that is not there.
    static std::optional<ns::URL> getTemporaryPdfFileUrlWithPdfData(const ns::Data& data, const std::string& fileName);

    // width x ceil(width x 22/17) upright, width x ceil(width x 17/22) turned.
    static ui::Size getA4PageSizeWithWidth(ui::Float width, bool portrait);

    // ---- Titles ----
    static std::vector<TitleDrawingInfo> getDrawingInfoForTitles(const ns::Value& info, ui::Float pageWidth,
                                                                 ui::Float zoom);
    static TitleDrawingInfo getDrawingInfoForString(const std::string& text, ui::Rect rect,
                                                    const ui::FontPtr& seedFont);
    // The seed shrunk by 0.25 points at a time until the text fits the rectangle's width.
    static ui::FontPtr getFontForString(const std::string& text, ui::Rect rect, const ui::FontPtr& seedFont);
    static ui::Float calculateHeightForTitlesWithInfo(const std::vector<TitleDrawingInfo>& titles);
    static void printTitlesWithDrawingInfo(const std::vector<TitleDrawingInfo>& titles, ui::GraphicsContext& context);

    // ---- Page numbers ----
    static std::string pageNumberText(unsigned long page, unsigned long totalPages);
    static void printPageNumber(unsigned long page, unsigned long totalPages, ui::Size pageSize, ui::Float zoom,
                                ui::GraphicsContext& context);

    // ---- Cuts and layout ----
    // Where the pages of a list are cut so that no cell crosses a page edge.
    static PageInfo getPageInfoForScrollView(ui::ScrollView& view, long initialTotalVerticalPages, ui::Size limits);
    // Scrolls through the whole content so that every cell is laid out (and the content size is final).
    static void scrollToFindContentSizeOfScrollView(ui::ScrollView& view, bool layoutIfNeeded);
};
