/*
 * Turns a report into a temporary PDF or CSV file and offers it through the system share sheet. A
 * caller first derives the base name from title and day, then passes it to one of the two writers.
 * Both writers get their path from the same helper, which refuses unusable names and creates the
 * folder, and both answer an address only after a successful write. The sheet is built separately
 * from an item the caller supplies, so nothing here links a written file to a presented sheet
 * except the caller.
 */
#include "reports/freereports/ShareFileMethods.h"

#include <algorithm>

#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ns/DateFormatter.h"
#include "ns/FileManager.h"
#include "ns/Format.h"
#include "ns/Log.h"
#include "ns/Strings.h"
#include "reports/freereports/FReportSetupObject.h"
#include "ui/PopoverPresentationController.h"
#include "ui/ViewController.h"
#include "utilities/ZOVActivityViewController.h"

namespace sfm {

// The temporary file "<fileName>.<extension>", or none for a name that is not one plain file name.
std::optional<std::string> temporaryPath(const std::string& fileName, const char* extension) {
    // A slash would put the file in another folder, and a zero character would end the path early
    // where it is handled as a C string. Such names are refused, not repaired; replacing
    // characters is left to getFileBaseNameForTitle.
    if (fileName.empty() || fileName.find('/') != std::string::npos || fileName.find('\0') != std::string::npos) {
        ns::NSLog("ShareFileMethods: not a file name: " + fileName);
        return std::nullopt;
    }
    const std::string folder = GlobalMethods::getApplicationTempFolderURL().path();
    ns::Error error;
    // The folder is ensured on each call, before the path is given out, so that the writers need
    // not check for it.
    if (!ns::FileManager::defaultManager().createDirectory(folder, true, &error)) {
        ns::NSLog("ShareFileMethods: the temporary folder is missing: " + folder);
        return std::nullopt;
    }
    // The name is passed as an argument, not as part of the format, so a percent sign in a title
    // stays plain text.
    return folder + "/" + ns::format("%@.%@", {ns::Value(fileName), ns::Value(extension)});
}

// False for null and for values that are not text, so callers may pass a missing dictionary entry
// directly.
bool hasText(const ns::Value& value) { return value.isString() && !value.string().empty(); }

}  // namespace sfm

std::string ShareFileMethods::getFileBaseNameForTitle(const std::optional<std::string>& title, ns::Date day) {
    std::string name = title && !title->empty() ? *title : std::string(kDefaultFileName);
    // Working byte by byte is sound in UTF-8: the replaced characters are all ASCII, and no byte
    // of a multi-byte character has an ASCII value. "A/B: C" becomes "A-B- C".
    for (char& c : name)
        if (std::string_view(kUnsafeFileNameCharacters).find(c) != std::string_view::npos) c = '-';
    // The limit and the cut differ: a name of 40 units stays whole, while one of 41 becomes 39.
    // The date is appended afterwards, so the cut never shortens it.
    if (ns::utf16Length(name) >= kLongFileNameLength) name = ns::substringUtf16(name, 0, kCutFileNameLength);
    return ns::format("%@.%@", {ns::Value(name), ns::Value(GlobalFormatters::dbDateFormatter()->stringFromDate(day))});
}

std::optional<ns::URL> ShareFileMethods::getTemporaryPdfFileUrlWithPdfData(const ns::Data& data,
                                                                           const std::string& fileName) {
    // A rendering that gave nothing is no PDF: there is nothing to share.
    if (data.empty()) return std::nullopt;
    const auto path = sfm::temporaryPath(fileName, "pdf");
    if (!path) return std::nullopt;
    ns::Error error;
    if (!ns::FileManager::defaultManager().writeData(data, *path, true, &error)) {
        ns::NSLog("ShareFileMethods: the PDF file was not written: " + *path);
        return std::nullopt;
    }
    return ns::URL::fileURLWithPath(*path);
}

std::string ShareFileMethods::getCsvStringWithReportSetupObject(FReportSetupObject& table, const std::string& separator,
                                                                const ns::Value& titleInfo) {
    std::string csv;
    // Title information that is not a dictionary counts as having neither title nor subtitle.
    const ns::Value title = titleInfo.isDictionary() ? titleInfo["title"] : ns::Value();
    const ns::Value subtitle = titleInfo.isDictionary() ? titleInfo["subtitle"] : ns::Value();
    if (sfm::hasText(title)) csv += title.string() + "\n";
    // The empty line follows whichever heading comes last. Title "Sales" and subtitle "May" give
    // "Sales\nMay\n\n"; the title alone gives "Sales\n\n"; with neither, the text starts directly
    // with the rows.
    if (sfm::hasText(subtitle))
        csv += subtitle.string() + "\n\n";
    else if (sfm::hasText(title))
        csv += "\n";
    // Null rows are skipped without leaving an empty line.
    for (const auto& row : table.getFinalReportObjectsArray())
        if (row) csv += row->getCSVStringForRowObjectWithSeparator(separator) + "\n";
    return csv;
}

std::optional<ns::URL> ShareFileMethods::getTemporaryCsvFileUrlWithReportSetupObject(
    const std::shared_ptr<FReportSetupObject>& table, const std::string& fileName, const std::string& separator,
    const ns::Value& titleInfo) {
    if (!table) return std::nullopt;
    const auto path = sfm::temporaryPath(fileName, "csv");
    if (!path) return std::nullopt;
    ns::Error error;
    // The text is built only here, after the path has been accepted, so a refused name costs no
    // pass over the table.
    if (!ns::FileManager::defaultManager().writeString(getCsvStringWithReportSetupObject(*table, separator, titleInfo),
                                                       *path, true, &error)) {
        ns::NSLog("ShareFileMethods: the CSV file was not written: " + *path);
        return std::nullopt;
    }
    return ns::URL::fileURLWithPath(*path);
}

std::vector<ui::ActivityType> ShareFileMethods::standardActivityTypes() {
    std::vector<ui::ActivityType> types{ui::kActivityTypeAddToReadingList,
                                        ui::kActivityTypeNearbyShare,
                                        ui::kActivityTypeAssignToContact,
                                        ui::kActivityTypeCopyToPasteboard,
                                        ui::kActivityTypeMail,
                                        ui::kActivityTypeMessage,
                                        ui::kActivityTypeOpenInReader,
                                        ui::kActivityTypePostToSocialNetwork,
                                        ui::kActivityTypePostToPhotoSite,
                                        ui::kActivityTypePostToRegionalMicroblog,
                                        ui::kActivityTypePostToVideoSite,
                                        ui::kActivityTypePostToMicroblog,
                                        ui::kActivityTypePostToCommunityMicroblog,
                                        ui::kActivityTypePrint,
                                        ui::kActivityTypeSaveToCameraRoll};
    // The constant is added only from iOS 11, the first system that has this activity.
    if (GlobalMethods::iOSEqualOrGreater("11.0")) types.push_back(ui::kActivityTypeMarkupAsPDF);
    return types;
}

std::shared_ptr<ZOVActivityViewController> ShareFileMethods::presentActivityControllerToViewController(
    const std::shared_ptr<ui::ViewController>& screen, const std::shared_ptr<ui::View>& view,
    const PopoverSource& popoverSource, const ns::Value& placeholderItem, unsigned long maxNumberOfItems,
    const std::vector<ui::ActivityType>& availableActivityTypes) {
    if (!screen) return nullptr;
    auto sheet = ZOVActivityViewController::create(placeholderItem, maxNumberOfItems, {});
    // The cast gives null when the screen does not implement the delegate interface; the sheet is
    // still presented.
    sheet->setDelegate(std::dynamic_pointer_cast<ZOVActivityViewControllerDelegate>(screen));
    std::vector<ui::ActivityType> excluded;
    // With only mail and print available, 14 of the 16 types on iOS 11 are excluded. An empty list
    // excludes all the standard types, and an available type outside the standard list changes
    // nothing.
    for (const auto& type : standardActivityTypes())
        if (std::find(availableActivityTypes.begin(), availableActivityTypes.end(), type) ==
            availableActivityTypes.end())
            excluded.push_back(type);
    sheet->setExcludedActivityTypes(excluded);
    // On an iPad, UIKit raises an exception when an activity sheet is presented without an anchor
    // for its popover, so the anchor must be set before the presentation below.
    if (!GlobalMethods::isIphoneDevice()) {
        if (auto popover = sheet->popoverPresentationController()) {
            popover->setSourceView(view);
            // The bar button item wins when both are given; with neither, only the source view is
            // set.
            if (popoverSource.barButtonItem)
                popover->setBarButtonItem(popoverSource.barButtonItem);
            else if (popoverSource.rect)
                popover->setSourceRect(*popoverSource.rect);
            popover->setPermittedArrowDirections(ui::PopoverArrowDirectionUp);
        }
    }
    screen->presentViewController(sheet, true, nullptr);
    return sheet;
}
