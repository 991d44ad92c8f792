#include "ui/ActivityViewController.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "ns/FileManager.h"
#include "ns/Log.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Device.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/MailComposeViewController.h"
#include "ui/PopoverPresentationController.h"
#include "ui/ScrollView.h"

namespace ui {

namespace {

struct StandardActivity {
    const char* type;
    const char* title;
};

// In the order the sheet offers them.
const StandardActivity kStandardActivities[] = {
    {kActivityTypeNearbyShare, "Share Nearby"},
    {kActivityTypeMessage, "Message"},
    {kActivityTypeMail, "Mail"},
    {kActivityTypePrint, "Print"},
    {kActivityTypeOpenInReader, "Open in Reader"},
    {kActivityTypeMarkupAsPDF, "Markup as PDF"},
    {kActivityTypeCopyToPasteboard, "Copy"},
    {kActivityTypeSaveToCameraRoll, "Save to Photos"},
    {kActivityTypeAssignToContact, "Assign to Contact"},
    {kActivityTypeAddToReadingList, "Add to Reading List"},
    {kActivityTypePostToSocialNetwork, "Post to Social Network"},
    {kActivityTypePostToMicroblog, "Post to Microblog"},
    {kActivityTypePostToCommunityMicroblog, "Post to Community Microblog"},
    {kActivityTypePostToRegionalMicroblog, "Post to Regional Microblog"},
    {kActivityTypePostToPhotoSite, "Post to Photo Site"},
    {kActivityTypePostToVideoSite, "Post to Video Site"},
};

constexpr Float kHeaderHeight = 56;
constexpr Float kCancelHeight = 56;
constexpr Float kSheetGap = 8;
constexpr Float kSheetMargin = 8;
constexpr Float kSheetCornerRadius = 13;
constexpr Float kTextInset = 16;

bool isPdfData(const ns::Data& data) {
    static const char kMagic[] = "%PDF";
    return data.size() >= 4 && std::equal(kMagic, kMagic + 4, data.begin());
}

std::shared_ptr<URLItem> urlItemOf(const ns::Value& item) { return item.objectAs<URLItem>(); }

std::string lowercase(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string mimeTypeOfName(const std::string& name) {
    static const std::map<std::string, std::string> kTypes = {
        {"pdf", "application/pdf"}, {"csv", "text/csv"},   {"txt", "text/plain"},
        {"png", "image/png"},       {"jpg", "image/jpeg"}, {"jpeg", "image/jpeg"},
    };
    auto found = kTypes.find(lowercase(ns::pathExtension(name)));
    return found == kTypes.end() ? "application/octet-stream" : found->second;
}

// The path in the folder for the name; "name-2.ext", "name-3.ext" ... when it is taken.
std::string freePath(const std::string& folder, const std::string& name) {
    auto& files = ns::FileManager::defaultManager();
    std::string path = folder + "/" + name;
    const std::string ext = ns::pathExtension(name);
    const std::string stem = ext.empty() ? name : name.substr(0, name.size() - ext.size() - 1);
    for (int n = 2; files.fileExists(path); ++n)
        path = folder + "/" + stem + "-" + std::to_string(n) + (ext.empty() ? "" : "." + ext);
    return path;
}

// What the sheet's header shows of an item before an activity is chosen.
std::string placeholderText(const ns::Value& item) {
    if (auto url = urlItemOf(item)) return url->url().isFileURL() ? url->url().lastPathComponent() : url->description();
    if (item.isString()) return item.string();
    if (item.isData()) return isPdfData(item.data()) ? "PDF Document" : "Document";
    return item.description();
}

}  // namespace

const std::vector<ActivityType>& standardActivityTypes() {
    static const std::vector<ActivityType> types = [] {
        std::vector<ActivityType> out;
        for (const auto& a : kStandardActivities) out.emplace_back(a.type);
        return out;
    }();
    return types;
}

std::string standardActivityTitle(const ActivityType& type) {
    for (const auto& a : kStandardActivities)
        if (type == a.type) return a.title;
    return "";
}

void Activity::activityDidFinish(bool completed) {
    auto finish = std::move(m_finish);
    m_finish = nullptr;
    if (finish) finish(completed);
}

// Hears the mail composer the sheet made, takes it off the screen and tells the sheet's completion. Keeps the
// sheet alive until then (the sheet itself has left the screen).
class ActivityViewController::MailFinish : public MailComposeViewControllerDelegate {
public:
    std::shared_ptr<ActivityViewController> sheet;
    void mailComposeControllerDidFinishWithResult(MailComposeViewController& controller, MailComposeResult result,
                                                  const ns::Error* error) override {
        auto keep = std::move(sheet);
        sheet.reset();
        if (controller.presentingViewController()) controller.dismissViewControllerAnimated(true, nullptr);
        if (keep)
            keep->finish(kActivityTypeMail, result == MailComposeResultSent || result == MailComposeResultSaved, error);
    }
};

ActivityViewController::~ActivityViewController() = default;

const ns::Class& ActivityViewController::staticClass() {
    static const ns::Class cls(
        "UIActivityViewController", &ViewController::staticClass(),
        [] { return std::static_pointer_cast<ns::Object>(std::make_shared<ActivityViewController>()); },
        {{"subject", "NSString",
          [](const ns::Object& o) { return ns::Value(static_cast<const ActivityViewController&>(o).subject()); },
          [](ns::Object& o, const ns::Value& v) {
              static_cast<ActivityViewController&>(o).setSubject(v.isString() ? v.string() : std::string());
          }}});
    return cls;
}
const ns::Class& ActivityViewController::objectClass() const { return staticClass(); }

void ActivityViewController::initWithActivityItems(std::vector<ActivityItem> items,
                                                   std::vector<std::shared_ptr<Activity>> activities) {
    m_items = std::move(items);
    m_activities = std::move(activities);
    if (Device::currentDevice()->userInterfaceIdiom() == UserInterfaceIdiom::Pad) {
        setModalPresentationStyle(ModalPresentationStyle::Popover);
    } else {
        setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
    }
}

void ActivityViewController::setExcludedActivityTypes(std::vector<ActivityType> types) {
    m_excluded = std::move(types);
    if (isViewLoaded()) buildRows();
}

std::vector<ns::Value> ActivityViewController::placeholderItems() {
    std::vector<ns::Value> out;
    for (const auto& item : m_items) {
        if (auto source = item.itemSource()) {
            ns::Value v = source->activityViewControllerPlaceholderItem(*this);
            if (!v.isNil()) out.push_back(std::move(v));
        } else if (!item.value.isNil()) {
            out.push_back(item.value);
        }
    }
    return out;
}

std::vector<ActivityType> ActivityViewController::availableActivityTypes() {
    auto excluded = [&](const ActivityType& t) {
        return std::find(m_excluded.begin(), m_excluded.end(), t) != m_excluded.end();
    };
    std::vector<ActivityType> out;
    const std::vector<ns::Value> placeholders = placeholderItems();
    for (const auto& activity : m_activities)
        if (activity && !excluded(activity->activityType()) && activity->canPerformWithActivityItems(placeholders))
            out.push_back(activity->activityType());
    for (const auto& type : standardActivityTypes())
        if (!excluded(type)) out.push_back(type);
    return out;
}

std::vector<ns::Value> ActivityViewController::collectItems(const ActivityType& activityType, std::string* subject) {
    std::vector<ns::Value> out;
    std::string sourceSubject;
    for (const auto& item : m_items) {
        if (auto source = item.itemSource()) {
            ns::Value v = source->activityViewControllerItemForActivityType(*this, activityType);
            if (!v.isNil() && !v.isNullObject()) out.push_back(std::move(v));
            if (sourceSubject.empty())
                sourceSubject = source->activityViewControllerSubjectForActivityType(*this, activityType);
        } else if (!item.value.isNil()) {
            out.push_back(item.value);
        }
    }
    if (subject) *subject = m_subject.empty() ? sourceSubject : m_subject;
    return out;
}

bool ActivityViewController::chooseActivity(const ActivityType& activityType) {
    const auto available = availableActivityTypes();
    if (std::find(available.begin(), available.end(), activityType) == available.end()) {
        ns::NSLog("ActivityViewController: not offered: " + activityType);
        return false;
    }
    std::string subject;
    std::vector<ns::Value> items = collectItems(activityType, &subject);
    ViewControllerPtr presenter = presentingViewController();
    auto self = std::static_pointer_cast<ActivityViewController>(shared_from_this());
    std::shared_ptr<Activity> application;
    for (const auto& activity : m_activities)
        if (activity && activity->activityType() == activityType) application = activity;
    leaveScreen([self, activityType, items, subject, presenter, application] {
        if (application) {
            std::weak_ptr<ActivityViewController> weak = self;
            application->m_finish = [weak, activityType](bool completed) {
                if (auto sheet = weak.lock()) sheet->finish(activityType, completed, nullptr);
            };
            application->prepareWithActivityItems(items);
            application->performActivity();
            return;
        }
        self->performStandard(activityType, items, subject, presenter);
    });
    return true;
}

void ActivityViewController::cancel() {
    auto self = std::static_pointer_cast<ActivityViewController>(shared_from_this());
    leaveScreen([self] { self->finish("", false, nullptr); });
}

void ActivityViewController::leaveScreen(std::function<void()> then) {
    if (presentingViewController() && !isBeingDismissed()) {
        m_leaving = true;
        dismissViewControllerAnimated(true, std::move(then));
        return;
    }
    then();
}

std::string ActivityViewController::printedPath() { return ns::FileManager::containerRoot() + "/Printed"; }

std::string ActivityViewController::sharedPath(const ActivityType& activityType) {
    std::string folder = activityType.empty() ? "activity" : activityType;
    for (char& c : folder)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') c = '-';
    if (folder.find_first_not_of('.') == std::string::npos) folder = "activity";  // never "." or ".."
    return ns::FileManager::containerRoot() + "/Shared/" + folder;
}

void ActivityViewController::performStandard(const ActivityType& activityType, const std::vector<ns::Value>& items,
                                             const std::string& subject, const ViewControllerPtr& presenter) {
    auto& files = ns::FileManager::defaultManager();
    auto fail = [&](std::int64_t code, const std::string& why) {
        ns::NSLog("ActivityViewController: " + why);
        const ns::Error error = ns::Error::withDescription(kErrorDomain, code, why);
        finish(activityType, false, &error);
    };

    if (activityType == kActivityTypeMail) {
        if (!MailComposeViewController::canSendMail()) return fail(kNoMailAccountError, "No mail account is set up.");
        auto composer = std::make_shared<MailComposeViewController>();
        composer->setSubject(subject);
        std::string body;
        int dataCount = 0;
        for (const auto& item : items) {
            if (auto url = urlItemOf(item); url && url->url().isFileURL()) {
                const std::string path = url->url().path();
                if (auto data = files.contentsAtPath(path))
                    composer->addAttachmentData(*data, mimeTypeOfName(path), ns::lastPathComponent(path));
                else
                    ns::NSLog("ActivityViewController: cannot read " + path);
            } else if (item.isData()) {
                const std::string name =
                    "attachment-" + std::to_string(++dataCount) + (isPdfData(item.data()) ? ".pdf" : ".bin");
                composer->addAttachmentData(item.data(), mimeTypeOfName(name), name);
            } else {
                body += (body.empty() ? "" : "\n") + (url ? url->description() : item.stringValue());
            }
        }
        composer->setMessageBody(body, false);
        m_mailFinish = std::make_shared<MailFinish>();
        m_mailFinish->sheet = std::static_pointer_cast<ActivityViewController>(shared_from_this());
        composer->setMailComposeDelegate(m_mailFinish);
        m_mailComposer = composer;
        if (presenter) presenter->presentViewController(composer, true, nullptr);
        return;
    }

    if (activityType == kActivityTypePrint) {
        ns::Error error;
        for (const auto& item : items) {
            std::optional<ns::Data> pdf;
            std::string name = "document.pdf";
            if (auto url = urlItemOf(item);
                url && url->url().isFileURL() && lowercase(url->url().pathExtension()) == "pdf") {
                pdf = files.contentsAtPath(url->url().path());
                name = url->url().lastPathComponent();
            } else if (item.isData() && isPdfData(item.data())) {
                pdf = item.data();
            }
            if (!pdf) continue;
            if (!files.createDirectory(printedPath(), true, &error) ||
                !files.writeData(*pdf, freePath(printedPath(), name), true, &error))
                return fail(kWriteError, "The document could not be printed.");
            return finish(activityType, true, nullptr);
        }
        return fail(kNothingToPerformError, "Nothing to print.");
    }

    if (items.empty()) return fail(kNothingToPerformError, "Nothing to share.");
    const std::string folder = sharedPath(activityType);
    ns::Error error;
    if (!files.createDirectory(folder, true, &error)) return fail(kWriteError, "Cannot file under " + folder);
    int n = 0;
    for (const auto& item : items) {
        ++n;
        bool ok = false;
        const auto url = urlItemOf(item);
        if (url && url->url().isFileURL()) {
            ok = files.copyItem(url->url().path(), freePath(folder, url->url().lastPathComponent()), &error);
        } else if (url) {
            ok = files.writeString(url->description(), freePath(folder, "link-" + std::to_string(n) + ".txt"), true,
                                   &error);
        } else if (item.isData()) {
            const std::string name = "data-" + std::to_string(n) + (isPdfData(item.data()) ? ".pdf" : ".bin");
            ok = files.writeData(item.data(), freePath(folder, name), true, &error);
        } else {
            ok = files.writeString(item.stringValue(), freePath(folder, "text-" + std::to_string(n) + ".txt"), true,
                                   &error);
        }
        if (!ok) return fail(kWriteError, "An item could not be shared.");
    }
    finish(activityType, true, nullptr);
}

void ActivityViewController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    if (!m_leaving) finish("", false, nullptr);
    m_leaving = false;
}

void ActivityViewController::finish(const ActivityType& activityType, bool completed, const ns::Error* error) {
    if (m_completion) m_completion(activityType, completed, {}, error);
}

// ---- The sheet ----

void ActivityViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    const bool popover = modalPresentationStyle() == ModalPresentationStyle::Popover;
    view()->setBackgroundColor(popover ? Color::white(0.97) : Color::white(0, 0.4));

    m_panel = View::create();
    m_panel->setBackgroundColor(Color::white(0.97));
    m_panel->layer()->setCornerRadius(popover ? 0 : kSheetCornerRadius);
    m_panel->setClipsToBounds(true);
    view()->addSubview(m_panel);

    auto header = View::create<Label>();
    header->setFont(Font::boldSystemFontOfSize(15));
    header->setTextColor(Color::blackColor());
    header->setTextAlignment(TextAlignment::Center);
    header->setNumberOfLines(2);
    // One line per different placeholder (several sources often stand for one document).
    std::vector<std::string> shown;
    for (const auto& item : placeholderItems()) {
        const std::string t = placeholderText(item);
        if (!t.empty() && std::find(shown.begin(), shown.end(), t) == shown.end()) shown.push_back(t);
    }
    std::string text;
    for (const auto& t : shown) text += (text.empty() ? "" : ", ") + t;
    header->setText(text);
    m_header = header;
    m_panel->addSubview(m_header);

    m_rowsView = View::create<ScrollView>();
    m_panel->addSubview(m_rowsView);

    if (!popover) {  // a popover closes with a tap outside it
        auto cancel = View::create<Button>(Rect{}, ButtonType::System);
        cancel->setTitle("Cancel", ControlStateNormal);
        cancel->setTitleColor(Color::rgba(0, 0.35, 0.8), ControlStateNormal);
        cancel->titleLabel()->setFont(Font::boldSystemFontOfSize(17));
        cancel->setBackgroundColor(Color::white(0.97));
        cancel->layer()->setCornerRadius(kSheetCornerRadius);
        std::weak_ptr<ActivityViewController> weak =
            std::static_pointer_cast<ActivityViewController>(shared_from_this());
        cancel->addAction(
            [weak](Control&, Event*) {
                if (auto sheet = weak.lock()) sheet->cancel();
            },
            ControlEventTouchUpInside);
        m_cancelButton = cancel;
        view()->addSubview(m_cancelButton);
    }
    buildRows();
}

void ActivityViewController::buildRows() {
    for (const auto& row : m_rows) row->removeFromSuperview();
    m_rows.clear();
    std::weak_ptr<ActivityViewController> weak = std::static_pointer_cast<ActivityViewController>(shared_from_this());
    for (const ActivityType& type : availableActivityTypes()) {
        std::string title = standardActivityTitle(type);
        for (const auto& activity : m_activities)
            if (activity && activity->activityType() == type) title = activity->activityTitle();
        auto row = View::create<Button>(Rect{}, ButtonType::Custom);
        row->setTitle(title, ControlStateNormal);
        row->setTitleColor(Color::blackColor(), ControlStateNormal);
        row->titleLabel()->setFont(Font::systemFontOfSize(17));
        row->setContentHorizontalAlignment(ControlContentHorizontalAlignment::Left);
        row->setContentEdgeInsets({0, kTextInset, 0, kTextInset});
        auto line = View::create();
        line->setBackgroundColor(Color::white(0.8));
        line->setTag(1);
        row->addSubview(line);
        row->addAction(
            [weak, type](Control&, Event*) {
                if (auto sheet = weak.lock()) sheet->chooseActivity(type);
            },
            ControlEventTouchUpInside);
        m_rowsView->addSubview(row);
        m_rows.push_back(row);
    }
    setPreferredContentSize({kSheetWidth, kHeaderHeight + m_rows.size() * kRowHeight});
    view()->setNeedsLayout();
}

void ActivityViewController::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    const Rect bounds = view()->bounds();
    const Float rowsHeight = m_rows.size() * kRowHeight;
    Rect panel;
    if (modalPresentationStyle() == ModalPresentationStyle::Popover) {
        panel = bounds;
    } else {
        const EdgeInsets safe = view()->safeAreaInsets();
        const Float width = std::min<Float>(bounds.width() - 2 * kSheetMargin, 420);
        const Float x = (bounds.width() - width) / 2;
        const Float bottom = bounds.height() - safe.bottom - kSheetMargin;
        const Float cancelTop = bottom - kCancelHeight;
        const Float room = cancelTop - kSheetGap - safe.top - kSheetMargin;
        const Float height = std::min(kHeaderHeight + rowsHeight, room);
        panel = {x, cancelTop - kSheetGap - height, width, height};
        if (m_cancelButton) m_cancelButton->setFrame({x, cancelTop, width, kCancelHeight});
    }
    m_panel->setFrame(panel);
    m_header->setFrame({kTextInset, 0, panel.width() - 2 * kTextInset, kHeaderHeight});
    m_rowsView->setFrame({0, kHeaderHeight, panel.width(), std::max<Float>(panel.height() - kHeaderHeight, 0)});
    m_rowsView->setContentSize({panel.width(), rowsHeight});
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        m_rows[i]->setFrame({0, i * kRowHeight, panel.width(), kRowHeight});
        if (auto line = m_rows[i]->viewWithTag(1)) line->setFrame({0, 0, panel.width(), 0.5});
    }
}

}  // namespace ui
