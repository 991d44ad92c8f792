// ActivityViewController: the platform's share sheet. It offers the activities that can take the shared items
// (the platform's standard ones, less the excluded types, and the application's own), and once one is chosen it
// collects the items (item sources are asked then, per chosen activity) and performs it:
//   - mail: a mail composer (MailComposeViewController) filled with the subject, the texts as its body and the
//     files and data as attachments, presented from the screen that presented the sheet; the user sends it there;
//   - print: the first PDF among the items (a file URL ending in ".pdf", or PDF data) is filed under the
//     container's "Printed/" folder; no printer is driven; an activity without a PDF fails;
//   - every other standard activity files what it received under "Shared/<activity>/" of the container (files by
//     their names, texts as "text-<n>.txt", data as "data-<n>.pdf" or ".bin", other URLs as "link-<n>.txt");
//   - an application activity is prepared with the items and performed; it reports its end itself.
// The sheet leaves the screen when an activity is chosen or the user cancels; the completion handler hears the
// activity type (empty when cancelled), whether it completed, and an error when it failed.
//
// Who chooses: the host or a test, through chooseActivity() or by tapping the sheet's rows.
//
// On a tablet the sheet is a popover (its popoverPresentationController() exists from creation, to be anchored
// before presenting); on a phone it rises from the bottom over the screen.
//
// Use:
//     auto sheet = std::make_shared<ui::ActivityViewController>();
//     sheet->initWithActivityItems({ui::ActivityItem::withValue(ns::Value("Hello")),
//     ui::ActivityItem::withSource(src)}, {}); sheet->setExcludedActivityTypes({ui::kActivityTypeAssignToContact});
//     sheet->setCompletionWithItemsHandler([](const ui::ActivityType& type, bool completed, ...) { ... });
//     screen->presentViewController(sheet, true, nullptr);
//
// Ownership: item sources given with ActivityItem::withWeakSource are held weakly (a controller that is its own item
// source), others strongly. Threads: main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ns/Error.h"
#include "ns/URL.h"
#include "ns/Value.h"
#include "ui/ViewController.h"

namespace ui {

class ActivityViewController;
class MailComposeViewController;
class ScrollView;

using ActivityType = std::string;

// The platform's standard activities.
inline constexpr const char* kActivityTypeAddToReadingList = "ui.activity.addToReadingList";
inline constexpr const char* kActivityTypeNearbyShare = "ui.activity.nearbyShare";
inline constexpr const char* kActivityTypeAssignToContact = "ui.activity.assignToContact";
inline constexpr const char* kActivityTypeCopyToPasteboard = "ui.activity.copyToPasteboard";
inline constexpr const char* kActivityTypeMail = "ui.activity.mail";
inline constexpr const char* kActivityTypeMessage = "ui.activity.message";
inline constexpr const char* kActivityTypeOpenInReader = "ui.activity.openInReader";
inline constexpr const char* kActivityTypePostToSocialNetwork = "ui.activity.postToSocialNetwork";
inline constexpr const char* kActivityTypePostToPhotoSite = "ui.activity.postToPhotoSite";
inline constexpr const char* kActivityTypePostToRegionalMicroblog = "ui.activity.postToRegionalMicroblog";
inline constexpr const char* kActivityTypePostToVideoSite = "ui.activity.postToVideoSite";
inline constexpr const char* kActivityTypePostToMicroblog = "ui.activity.postToMicroblog";
inline constexpr const char* kActivityTypePostToCommunityMicroblog = "ui.activity.postToCommunityMicroblog";
inline constexpr const char* kActivityTypePrint = "ui.activity.print";
inline constexpr const char* kActivityTypeSaveToCameraRoll = "ui.activity.saveToCameraRoll";
inline constexpr const char* kActivityTypeMarkupAsPDF = "ui.activity.markupAsPDF";

// The standard activities in the order the sheet offers them.
const std::vector<ActivityType>& standardActivityTypes();
// The title the sheet shows for a standard activity ("" for another type).
std::string standardActivityTitle(const ActivityType& type);

// A URL as a shared item (the platform shares URL objects): a file URL shares the file.
class URLItem : public ns::Object {
public:
    explicit URLItem(ns::URL url) : m_url(std::move(url)) {}
    const ns::URL& url() const { return m_url; }
    static ns::Value value(const ns::URL& url) { return ns::Value(std::make_shared<URLItem>(url)); }
    std::string description() const override { return m_url.absoluteString(); }

private:
    ns::URL m_url;
};

// An object that supplies an item once the activity is known.
class ActivityItemSource {
public:
    virtual ~ActivityItemSource() = default;
    // What the sheet shows (and judges the activities by) before an activity is chosen.
    virtual ns::Value activityViewControllerPlaceholderItem(ActivityViewController& controller) = 0;
    // The item for the chosen activity; nil gives none.
    virtual ns::Value activityViewControllerItemForActivityType(ActivityViewController& controller,
                                                                const ActivityType& activityType) = 0;
    // The subject line for activities that have one (mail); "" for none.
    virtual std::string activityViewControllerSubjectForActivityType(ActivityViewController& /*controller*/,
                                                                     const ActivityType& /*activityType*/) {
        return "";
    }
};

// One shared item: a value, or a source asked when the activity is chosen.
struct ActivityItem {
    ns::Value value;
    std::shared_ptr<ActivityItemSource> heldSource;
    std::weak_ptr<ActivityItemSource> sourceRef;

    static ActivityItem withValue(ns::Value v) { return ActivityItem{std::move(v), nullptr, {}}; }
    static ActivityItem withSource(std::shared_ptr<ActivityItemSource> s) { return ActivityItem{{}, std::move(s), {}}; }
    static ActivityItem withWeakSource(const std::shared_ptr<ActivityItemSource>& s) {
        return ActivityItem{{}, nullptr, s};
    }
    // The source of a source item (null for a value, or a weak source that is gone).
    std::shared_ptr<ActivityItemSource> itemSource() const { return heldSource ? heldSource : sourceRef.lock(); }
};

// An activity of the application's own, offered beside the standard ones.
class Activity : public ns::Object {
public:
    virtual ActivityType activityType() const = 0;
    virtual std::string activityTitle() const = 0;
    // Whether it can take these items (the placeholders while the sheet is shown). True by default.
    virtual bool canPerformWithActivityItems(const std::vector<ns::Value>& /*items*/) { return true; }
    // Given the chosen items before performActivity().
    virtual void prepareWithActivityItems(const std::vector<ns::Value>& /*items*/) {}
    // Does the work, then calls activityDidFinish(). By default finishes at once, completed.
    virtual void performActivity() { activityDidFinish(true); }
    // Tells the sheet's completion handler; only the first call counts.
    void activityDidFinish(bool completed);

private:
    friend class ActivityViewController;
    std::function<void(bool)> m_finish;
};

class ActivityViewController : public ViewController {
public:
    // The completion: the chosen type ("" when cancelled), whether it completed, the items it returned (none
    // here), and an error when it failed (null otherwise).
    using CompletionWithItemsHandler =
        std::function<void(const ActivityType& activityType, bool completed,
                           const std::vector<ns::Value>& returnedItems, const ns::Error* error)>;
    static constexpr const char* kErrorDomain = "ActivityErrorDomain";
    static constexpr std::int64_t kNothingToPerformError = 1;
    static constexpr std::int64_t kWriteError = 2;
    static constexpr std::int64_t kNoMailAccountError = 3;
    // Rows of the sheet.
    static constexpr Float kRowHeight = 48;
    static constexpr Float kSheetWidth = 320;

    ActivityViewController() = default;
    ~ActivityViewController() override;

    // Sets the items and the application's activities; call once, before presenting. On a tablet the sheet
    // becomes a popover.
    void initWithActivityItems(std::vector<ActivityItem> items, std::vector<std::shared_ptr<Activity>> activities);

    const std::vector<ActivityItem>& activityItems() const { return m_items; }
    const std::vector<std::shared_ptr<Activity>>& applicationActivities() const { return m_activities; }
    const std::vector<ActivityType>& excludedActivityTypes() const { return m_excluded; }
    void setExcludedActivityTypes(std::vector<ActivityType> types);
    // The mail subject, also read and written by key ("subject"); wins over the item sources' subjects.
    const std::string& subject() const { return m_subject; }
    void setSubject(std::string subject) { m_subject = std::move(subject); }
    void setCompletionWithItemsHandler(CompletionWithItemsHandler handler) { m_completion = std::move(handler); }

    // What the sheet offers: the application's activities that can take the placeholder items, then the standard
    // ones, less the excluded types.
    std::vector<ActivityType> availableActivityTypes();
    // The items' placeholders (values as they are, sources' placeholders).
    std::vector<ns::Value> placeholderItems();

    // The user chooses an activity (the host or a test): false, and nothing done, when it is not offered.
    bool chooseActivity(const ActivityType& activityType);
    // The user closes the sheet without choosing.
    void cancel();
    // The composer the mail activity made (null before).
    std::shared_ptr<MailComposeViewController> mailComposer() const { return m_mailComposer; }
    // The folders print and the other activities file into (not created until something is filed).
    static std::string printedPath();
    static std::string sharedPath(const ActivityType& activityType);

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    // A sheet that leaves the screen without a choice (a tap outside the popover) reports a cancel.
    void viewDidDisappear(bool animated) override;

private:
    class MailFinish;
    std::vector<ns::Value> collectItems(const ActivityType& activityType, std::string* subject);
    void performStandard(const ActivityType& activityType, const std::vector<ns::Value>& items,
                         const std::string& subject, const ViewControllerPtr& presenter);
    void finish(const ActivityType& activityType, bool completed, const ns::Error* error);
    // Takes the sheet off the screen (when shown), then runs `then`.
    void leaveScreen(std::function<void()> then);
    void buildRows();

    std::vector<ActivityItem> m_items;
    std::vector<std::shared_ptr<Activity>> m_activities;
    std::vector<ActivityType> m_excluded;
    std::string m_subject;
    CompletionWithItemsHandler m_completion;
    std::shared_ptr<MailComposeViewController> m_mailComposer;
    std::shared_ptr<MailFinish> m_mailFinish;
    bool m_leaving{false};  // an activity was chosen or the sheet cancelled: its leaving is not a cancel
    // The sheet's views.
    std::shared_ptr<View> m_panel;
    std::shared_ptr<View> m_header;
    std::shared_ptr<ScrollView> m_rowsView;
    std::vector<std::shared_ptr<View>> m_rows;
    std::shared_ptr<View> m_cancelButton;
};

}  // namespace ui
