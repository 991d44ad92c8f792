// The share sheet: what it offers (standard activities less the excluded, the application's own), item sources
// asked once an activity is chosen, and what each activity does with the items: mail to the composer, print and
// the others filed in the container; the sheet as a popover on tablets, chosen and cancelled by taps.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TestContainer.h"
#include "UiTestSupport.h"
#include "ns/FileManager.h"
#include "ns/RunLoop.h"
#include "ns/UserDefaults.h"
#include "ui/ActivityViewController.h"
#include "ui/Button.h"
#include "ui/Device.h"
#include "ui/EventInjector.h"
#include "ui/MailComposeViewController.h"
#include "ui/PopoverPresentationController.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

namespace {

// Answers an item per activity type from its table (nil for a type it does not know), and records what it was asked.
class TableSource : public ActivityItemSource {
public:
    std::map<ActivityType, ns::Value> items;
    ns::Value placeholder{"placeholder"};
    std::string subject;
    std::vector<ActivityType> asked;
    ns::Value activityViewControllerPlaceholderItem(ActivityViewController&) override { return placeholder; }
    ns::Value activityViewControllerItemForActivityType(ActivityViewController&, const ActivityType& type) override {
        asked.push_back(type);
        auto found = items.find(type);
        return found == items.end() ? ns::Value() : found->second;
    }
    std::string activityViewControllerSubjectForActivityType(ActivityViewController&, const ActivityType&) override {
        return subject;
    }
};

class StampActivity : public Activity {
public:
    bool canPerform{true};
    bool finishAtOnce{true};
    std::vector<ns::Value> prepared;
    int performed{0};
    ActivityType activityType() const override { return "app.stamp"; }
    std::string activityTitle() const override { return "Stamp"; }
    bool canPerformWithActivityItems(const std::vector<ns::Value>&) override { return canPerform; }
    void prepareWithActivityItems(const std::vector<ns::Value>& items) override { prepared = items; }
    void performActivity() override {
        ++performed;
        if (finishAtOnce) activityDidFinish(true);
    }
};

struct Completion {
    ActivityType type;
    bool completed{false};
    std::int64_t errorCode{0};
};

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ActivityViewControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ns::UserDefaults::resetStandardForTesting();
        ns::UserDefaults::standard().setObject(ns::Value("tablet@store.example"),
                                               MailComposeViewController::kMailAccountAddressKey);
        Device::currentDevice()->setUserInterfaceIdiom(UserInterfaceIdiom::Phone);
        pdfPath = testsupport::tempDir() + "/Sales 2026-12.pdf";
        std::ofstream(pdfPath, std::ios::binary) << "%PDF-1.4 sample";
    }
    void TearDown() override {
        window.reset();
        pump();
        Device::currentDevice()->setUserInterfaceIdiom(UserInterfaceIdiom::Phone);
    }
    static void pump() { ns::RunLoop::main().runUntilIdle(); }

    std::shared_ptr<ActivityViewController> makeSheet(std::vector<ActivityItem> items,
                                                      std::vector<std::shared_ptr<Activity>> activities = {}) {
        auto sheet = std::make_shared<ActivityViewController>();
        sheet->initWithActivityItems(std::move(items), std::move(activities));
        sheet->setCompletionWithItemsHandler(
            [this](const ActivityType& type, bool completed, const std::vector<ns::Value>&, const ns::Error* error) {
                completions.push_back({type, completed, error ? error->code : 0});
            });
        return sheet;
    }
    // A window of the form's size showing a plain screen that presents the sheet.
    void present(const std::shared_ptr<ActivityViewController>& sheet, Size size,
                 const std::function<void()>& beforePresenting = {}) {
        window = View::create<Window>(Rect({0, 0}, size));
        root = std::make_shared<ViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        root->view()->setBackgroundColor(Color::whiteColor());
        if (beforePresenting) beforePresenting();
        root->presentViewController(sheet, false, nullptr);
        pump();
        window->layoutIfNeeded();
    }
    // Taps the sheet's row (or button) titled `title`; false when none shows.
    bool tapTitled(const std::shared_ptr<ActivityViewController>& sheet, const std::string& title) {
        std::vector<std::shared_ptr<View>> stack{sheet->view()};
        while (!stack.empty()) {
            auto v = stack.back();
            stack.pop_back();
            if (auto b = std::dynamic_pointer_cast<Button>(v); b && b->titleForState(ControlStateNormal) == title) {
                const Rect r = b->convertRectToView(b->bounds(), window.get());
                EventInjector::tap(*window, {r.midX(), r.midY()});
                pump();
                return true;
            }
            for (const auto& s : v->subviews()) stack.push_back(s);
        }
        return false;
    }

    std::string pdfPath;
    std::vector<Completion> completions;
    std::shared_ptr<Window> window;
    std::shared_ptr<ViewController> root;
};

}  // namespace

TEST_F(ActivityViewControllerTest, OffersStandardLessExcludedAndTheApplicationsOwn) {
    auto stamp = std::make_shared<StampActivity>();
    auto sheet = makeSheet({ActivityItem::withValue(ns::Value("text"))}, {stamp});
    auto offered = sheet->availableActivityTypes();
    ASSERT_EQ(offered.size(), standardActivityTypes().size() + 1);
    EXPECT_EQ(offered.front(), "app.stamp");

    sheet->setExcludedActivityTypes({kActivityTypeNearbyShare, kActivityTypeCopyToPasteboard, "app.stamp"});
    offered = sheet->availableActivityTypes();
    EXPECT_EQ(offered.size(), standardActivityTypes().size() - 2);
    for (const char* gone : {kActivityTypeNearbyShare, kActivityTypeCopyToPasteboard, "app.stamp"})
        EXPECT_EQ(std::find(offered.begin(), offered.end(), gone), offered.end()) << gone;
    // An excluded activity cannot be chosen: nothing runs and nothing is reported.
    EXPECT_FALSE(sheet->chooseActivity(kActivityTypeCopyToPasteboard));
    EXPECT_FALSE(sheet->chooseActivity("no.such.activity"));
    EXPECT_TRUE(completions.empty());

    // An application activity that cannot take the items is not offered.
    stamp->canPerform = false;
    sheet->setExcludedActivityTypes({});
    offered = sheet->availableActivityTypes();
    EXPECT_EQ(std::find(offered.begin(), offered.end(), "app.stamp"), offered.end());
}

// Sources are asked only once an activity is chosen, with its type; values are shared as they are; a source that
// answers nothing adds nothing. An application activity is prepared with the items and reports its own end.
TEST_F(ActivityViewControllerTest, SourcesAskedPerChosenActivity) {
    auto source = std::make_shared<TableSource>();
    source->items = {{"app.stamp", ns::Value("for the stamp")}};
    auto stamp = std::make_shared<StampActivity>();
    stamp->finishAtOnce = false;
    auto sheet = makeSheet({ActivityItem::withSource(source), ActivityItem::withValue(ns::Value("fixed")),
                            ActivityItem::withSource(std::make_shared<TableSource>())},
                           {stamp});
    EXPECT_EQ(sheet->placeholderItems(), (std::vector<ns::Value>{"placeholder", "fixed", "placeholder"}));
    EXPECT_TRUE(source->asked.empty());

    ASSERT_TRUE(sheet->chooseActivity("app.stamp"));
    pump();
    EXPECT_EQ(source->asked, std::vector<ActivityType>{"app.stamp"});
    EXPECT_EQ(stamp->prepared, (std::vector<ns::Value>{"for the stamp", "fixed"}));
    EXPECT_EQ(stamp->performed, 1);
    EXPECT_TRUE(completions.empty());  // until the activity says it finished
    stamp->activityDidFinish(true);
    stamp->activityDidFinish(false);  // only the first end counts
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0].type, "app.stamp");
    EXPECT_TRUE(completions[0].completed);
}

// Mail: the composer gets the subject (the sheet's own over the sources'), the texts as its body and the file as
// an attachment; sending it writes the outbox and completes the activity. Without an account the activity fails.
TEST_F(ActivityViewControllerTest, MailGoesToTheComposer) {
    auto source = std::make_shared<TableSource>();
    source->subject = "From the source";
    source->items = {{kActivityTypeMail, ns::Value("December, all stores")}};
    auto file = std::make_shared<TableSource>();
    file->items = {{kActivityTypeMail, URLItem::value(ns::URL::fileURLWithPath(pdfPath))}};
    for (const char* ownSubject : {"", "Sales by store"}) {
        completions.clear();
        auto sheet = makeSheet({ActivityItem::withSource(source), ActivityItem::withSource(file)});
        sheet->setValueForKey(ns::Value(ownSubject), "subject");  // as a screen sets it by key
        EXPECT_EQ(sheet->subject(), ownSubject);
        present(sheet, {375, 667});
        ASSERT_TRUE(sheet->chooseActivity(kActivityTypeMail));
        pump();
        auto composer = sheet->mailComposer();
        ASSERT_NE(composer, nullptr);
        EXPECT_EQ(root->presentedViewController(), composer);  // the sheet left, the composer came
        EXPECT_EQ(composer->message().subject, *ownSubject ? ownSubject : "From the source");
        EXPECT_EQ(composer->message().body, "December, all stores");
        ASSERT_EQ(composer->message().attachments.size(), 1u);
        EXPECT_EQ(composer->message().attachments[0].fileName, "Sales 2026-12.pdf");
        EXPECT_EQ(composer->message().attachments[0].mimeType, "application/pdf");
        composer->setToRecipients({"manager@store.example"});  // the user types the recipient
        const auto written = composer->send();
        ASSERT_TRUE(written);
        EXPECT_NE(fileText(*written).find("Sales 2026-12.pdf"), std::string::npos);
        pump();
        EXPECT_EQ(root->presentedViewController(), nullptr);
        ASSERT_EQ(completions.size(), 1u);
        EXPECT_EQ(completions[0].type, kActivityTypeMail);
        EXPECT_TRUE(completions[0].completed);
    }

    completions.clear();
    ns::UserDefaults::standard().setObject(ns::Value(""), MailComposeViewController::kMailAccountAddressKey);
    auto sheet = makeSheet({ActivityItem::withSource(file)});
    ASSERT_TRUE(sheet->chooseActivity(kActivityTypeMail));
    pump();
    EXPECT_EQ(sheet->mailComposer(), nullptr);
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_FALSE(completions[0].completed);
    EXPECT_EQ(completions[0].errorCode, ActivityViewController::kNoMailAccountError);
}

// Print files the PDF under Printed/ (a second print of the same name keeps the first); the other activities file
// what they received under Shared/<activity>/; an activity with nothing it can use fails.
TEST_F(ActivityViewControllerTest, PrintAndTheOthersFileWhatTheyReceived) {
    const ns::Data pdfData{'%', 'P', 'D', 'F', '-', '1', '.', '7'};
    auto fileItem = ActivityItem::withValue(URLItem::value(ns::URL::fileURLWithPath(pdfPath)));
    for (int time = 0; time < 2; ++time) ASSERT_TRUE(makeSheet({fileItem})->chooseActivity(kActivityTypePrint));
    pump();
    const std::string printed = ActivityViewController::printedPath();
    EXPECT_EQ(fileText(printed + "/Sales 2026-12.pdf"), "%PDF-1.4 sample");
    EXPECT_EQ(fileText(printed + "/Sales 2026-12-2.pdf"), "%PDF-1.4 sample");
    ASSERT_TRUE(makeSheet({ActivityItem::withValue(ns::Value(pdfData))})->chooseActivity(kActivityTypePrint));
    ASSERT_TRUE(makeSheet({ActivityItem::withValue(ns::Value("no document"))})->chooseActivity(kActivityTypePrint));
    pump();
    EXPECT_EQ(fileText(printed + "/document.pdf"), std::string(pdfData.begin(), pdfData.end()));
    ASSERT_EQ(completions.size(), 4u);
    EXPECT_TRUE(completions[2].completed);
    EXPECT_FALSE(completions[3].completed);
    EXPECT_EQ(completions[3].errorCode, ActivityViewController::kNothingToPerformError);

    completions.clear();
    auto sheet = makeSheet({ActivityItem::withValue(ns::Value("A note")), fileItem,
                            ActivityItem::withValue(URLItem::value(*ns::URL::fromString("https://store.example/r"))),
                            ActivityItem::withValue(ns::Value(pdfData))});
    ASSERT_TRUE(sheet->chooseActivity(kActivityTypeMessage));
    pump();
    const std::string shared = ActivityViewController::sharedPath(kActivityTypeMessage);
    EXPECT_EQ(shared, ns::FileManager::containerRoot() + "/Shared/ui.activity.message");
    EXPECT_EQ(fileText(shared + "/text-1.txt"), "A note");
    EXPECT_EQ(fileText(shared + "/Sales 2026-12.pdf"), "%PDF-1.4 sample");
    EXPECT_EQ(fileText(shared + "/link-3.txt"), "https://store.example/r");
    EXPECT_EQ(fileText(shared + "/data-4.pdf"), std::string(pdfData.begin(), pdfData.end()));
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_TRUE(completions[0].completed);
    // An activity type can never name a folder outside Shared/.
    EXPECT_EQ(ActivityViewController::sharedPath("../../x"), ns::FileManager::containerRoot() + "/Shared/..-..-x");
    EXPECT_EQ(ActivityViewController::sharedPath(".."), ns::FileManager::containerRoot() + "/Shared/activity");
}

// On a tablet the sheet is a popover, anchored before it is presented; on a phone it rises over the screen with a
// Cancel button. Tapping a row chooses that activity; Cancel, or a tap outside the popover, reports an empty type,
// not completed.
TEST_F(ActivityViewControllerTest, PopoverOnTabletsRowsAndCancelOnPhones) {
    Device::currentDevice()->setUserInterfaceIdiom(UserInterfaceIdiom::Pad);
    auto tabletSheet = makeSheet({ActivityItem::withValue(ns::Value("text"))});
    ASSERT_NE(tabletSheet->popoverPresentationController(), nullptr);
    present(tabletSheet, {1024, 768}, [&] {
        auto anchor = View::create(Rect(900, 20, 44, 44));
        root->view()->addSubview(anchor);
        tabletSheet->popoverPresentationController()->setSourceView(anchor);
        tabletSheet->popoverPresentationController()->setPermittedArrowDirections(PopoverArrowDirectionUp);
    });
    EXPECT_EQ(root->presentedViewController(), tabletSheet);
    EXPECT_EQ(tabletSheet->popoverPresentationController()->arrowDirection(), PopoverArrowDirectionUp);
    const Rect box = tabletSheet->view()->convertRectToView(tabletSheet->view()->bounds(), window.get());
    EXPECT_EQ(box.size.width, ActivityViewController::kSheetWidth);
    EXPECT_GT(box.minY(), 64);  // below the anchor
    EXPECT_TRUE(tapTitled(tabletSheet, "Message"));
    EXPECT_EQ(root->presentedViewController(), nullptr);
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0].type, kActivityTypeMessage);
    EXPECT_FALSE(tapTitled(tabletSheet, "Cancel"));  // a popover closes by a tap outside it

    // Shown again and closed by a tap outside: reported as cancelled.
    completions.clear();
    auto outside = makeSheet({ActivityItem::withValue(ns::Value("text"))});
    present(outside, {1024, 768}, [&] {
        outside->popoverPresentationController()->setSourceView(root->view());
        outside->popoverPresentationController()->setSourceRect({900, 20, 44, 44});
    });
    ASSERT_EQ(root->presentedViewController(), outside);
    EventInjector::tap(*window, {100, 600});
    pump();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0].type, "");
    EXPECT_FALSE(completions[0].completed);

    completions.clear();
    Device::currentDevice()->setUserInterfaceIdiom(UserInterfaceIdiom::Phone);
    auto phoneSheet = makeSheet({ActivityItem::withValue(ns::Value("text"))});
    EXPECT_EQ(phoneSheet->popoverPresentationController(), nullptr);
    present(phoneSheet, {375, 667});
    EXPECT_TRUE(tapTitled(phoneSheet, "Cancel"));
    EXPECT_EQ(root->presentedViewController(), nullptr);
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0].type, "");
    EXPECT_FALSE(completions[0].completed);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
