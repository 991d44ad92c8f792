// ShareFileMethods: the files a report is shared as and the share sheet they are shared through. The PDF and CSV
// files are written to the application's temporary folder under "<base name>.pdf" / ".csv" and stay there; the
// base name is the report's title made safe for a file name and the day's date, so a new export of the same report
// on the same day replaces the earlier file.
//
//     const std::string name = ShareFileMethods::getFileBaseNameForTitle(title, ns::Date::now());
//     if (auto url = ShareFileMethods::getTemporaryPdfFileUrlWithPdfData(pdf, name))
//         ShareFileMethods::presentActivityControllerToViewController(screen, screen->view(), {rect, nullptr},
//                                                                     ui::URLItem::value(*url), 2, available);
//
// A file that could not be written (or PDF data that is empty) answers no address, so that nobody shares a file
// that is not there. Class operations only, no state; main thread for the share sheet, any thread for the files.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ns/Date.h"
#include "ns/URL.h"
#include "ns/Value.h"
#include "ui/ActivityViewController.h"
#include "ui/Geometry.h"

class FReportSetupObject;
class ZOVActivityViewController;
namespace ui {
class BarButtonItem;
class View;
class ViewController;
}  // namespace ui

class ShareFileMethods {
public:
    // The characters a title may not bring into a file name; each becomes "-".
    static constexpr const char* kUnsafeFileNameCharacters = "/:*?<>|";
    static constexpr const char* kDefaultFileName = "report";
    // A name of this many characters or more is cut to kCutFileNameLength.
    static constexpr std::size_t kLongFileNameLength = 41;
    static constexpr std::size_t kCutFileNameLength = 39;

    // Where a share sheet's popover points on a tablet: a bar button item, or a rectangle in the view.
    struct PopoverSource {
        std::optional<ui::Rect> rect;
        std::shared_ptr<ui::BarButtonItem> barButtonItem;
    };

    // "<name>.<yyyy-MM-dd>": the title ("report" when none or empty) with each of "/:*?<>|" replaced by "-", cut to
    // its first 39 characters when it has 41 or more (UTF-16 units, never half a character).
    static std::string getFileBaseNameForTitle(const std::optional<std::string>& title, ns::Date day);

    // Writes the data, atomically, to "<fileName>.pdf" in the temporary folder; its address, or none when the data
    // is empty or the file was not written (logged).
    static std::optional<ns::URL> getTemporaryPdfFileUrlWithPdfData(const ns::Data& data, const std::string& fileName);

    // The CSV text of the table: the title line, then the subtitle line, then an empty line (each only when there
    // is a title or a subtitle; "title" and "subtitle" of the title information), then every row shown (header,
    // the filtered and sorted data rows, footer), each line ended by a line feed.
    static std::string getCsvStringWithReportSetupObject(FReportSetupObject& table, const std::string& separator,
                                                         const ns::Value& titleInfo);
    // Writes that text, atomically in UTF-8, to "<fileName>.csv" in the temporary folder; its address, or none
    // when there is no table or the file was not written (logged).
    static std::optional<ns::URL> getTemporaryCsvFileUrlWithReportSetupObject(
        const std::shared_ptr<FReportSetupObject>& table, const std::string& fileName, const std::string& separator,
        const ns::Value& titleInfo);

    // The platform's standard activity types a share sheet starts its exclusions from, in order (markup as PDF
    // last, on systems that have it).
    static std::vector<ui::ActivityType> standardActivityTypes();
    // Presents a share sheet of the placeholder item from the screen, the screen being its delegate (when it is a
    // ZOVActivityViewControllerDelegate): every standard type not among the available ones is excluded; on a tablet
    // the popover points at the source (arrow up only). Answers the sheet (null without a screen).
    static std::shared_ptr<ZOVActivityViewController> presentActivityControllerToViewController(
        const std::shared_ptr<ui::ViewController>& screen, const std::shared_ptr<ui::View>& view,
        const PopoverSource& popoverSource, const ns::Value& placeholderItem, unsigned long maxNumberOfItems,
        const std::vector<ui::ActivityType>& availableActivityTypes);
};
