// The support mail: the composer it opens, over which screen, with what, and what follows the composer's result.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "Categories/NSStringTranslationAdditions.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/SendEmailMethods.h"
#include "TestContainer.h"
#include "ZOVClasses/AlertControllerMethods.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ns/RunLoop.h"
#include "ns/UserDefaults.h"
#include "ui/Application.h"
#include "ui/Image.h"
#include "ui/MailComposeViewController.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

namespace {

// What an alert shows for a translation key.
std::string tr(const std::string& key) {
    // Expected alert texts go through a translation lookup instead of being spelled out, so they
    // do not depend on the language in use.
    return NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(key);
}

// Upper limit for a run loop wait: a condition that stays false ends in a failed expectation
// instead of a hang.
constexpr double kBoundedWaitSeconds = 5.0;

// The application's support mail: its own translations and body, the composer handling of the base class.
class StoreSupportMail : public SendEmailMethods {
public:
    std::string translationForKey(const std::string& key) override {
        static const std::map<std::string, std::string> phrases = {
            {"supportMailTitle", "Support"}, {"alertTitleSync", "Sync"}, {"alertMessageSync", "Sync failed"}};
        auto it = phrases.find(key);
        return it == phrases.end() ? key : it->second;
    }
    std::string getMessageBodyFromInfoDictionary(const ns::Value& info) override {
        return "Time: " + info["errorTime"].stringValue();
    }
};

class SupportMailTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clearing comes first, or it would wipe the account address stored next. That address is
        // what makes sending possible; the last test removes it to get the error alert.
        ns::UserDefaults::resetStandardForTesting();
        ns::UserDefaults::standard().setObject(ns::Value("tablet@store.example"),
                                               MailComposeViewController::kMailAccountAddressKey);
        window = View::create<Window>(Screen::mainScreen()->bounds());
        root = std::make_shared<ViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        delegate = std::make_shared<ApplicationDelegate>();
        delegate->setWindow(window);
        Application::sharedApplication().setDelegate(delegate);
    }
    void TearDown() override {
        // Queued work runs while the window and delegate are still in place, so it does not spill
        // into the next test. The shared instance is then cleared for tests that expect the
        // default mail.
        ns::RunLoop::main().runUntilIdle();
        SendEmailMethods::setSharedInstance(nullptr);
        Application::sharedApplication().setDelegate(nullptr);
    }

    // The composer presented over the root screen, once the main loop got there.
    std::shared_ptr<MailComposeViewController> presentedComposer() {
        std::shared_ptr<MailComposeViewController> composer;
        // The cast gives null while nothing, or something other than a composer, is presented. On
        // a timeout the caller gets that null, hence the ASSERT_TRUE after each call.
        ns::RunLoop::main().runUntil(
            [&] {
                composer = std::dynamic_pointer_cast<MailComposeViewController>(root->presentedViewController());
                return composer != nullptr;
            },
            kBoundedWaitSeconds);
        return composer;
    }
    // The platform alert on top, or null.
    std::shared_ptr<AlertController> presentedAlert() {
        ns::RunLoop::main().runUntilIdle();
        // Walks from the root to the last presented controller. With nothing presented that is the
        // root itself, and the cast gives null.
        std::shared_ptr<ViewController> top = root;
        while (top->presentedViewController()) top = top->presentedViewController();
        return std::dynamic_pointer_cast<AlertController>(top);
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<ViewController> root;
    std::shared_ptr<ApplicationDelegate> delegate;
};

}  // namespace

TEST_F(SupportMailTest, DefaultSupportMailAboutAnAlertGoesToSupportAndIsSent) {
    auto alert = std::make_shared<AlertControllerMethods>();
    alert->setTitleCodeString("alertTitleSync");
    alert->setMessageCodeString("alertMessageSync");
    Globals::sharedSingletonInstance()->sendEmailToSupportForAlertControllerMethods(alert);
    EXPECT_TRUE(ZOVProgressHUD::isVisible() || ns::RunLoop::main().runOnce());

    auto composer = presentedComposer();
    ASSERT_TRUE(composer);
    const ns::MailMessage& mail = composer->message();
    EXPECT_EQ(mail.to, std::vector<std::string>{SendEmailMethods::kSupportMailAddress});
    EXPECT_EQ(mail.subject, "");
    EXPECT_EQ(mail.body, "");
    EXPECT_FALSE(mail.bodyIsHTML);
    EXPECT_TRUE(mail.attachments.empty());
    ASSERT_TRUE(ns::RunLoop::main().runUntil([] { return !ZOVProgressHUD::isVisible(); }, kBoundedWaitSeconds));

    // Sent: written to the outbox, the composer goes and no alert follows.
    ASSERT_TRUE(composer->send());
    ns::RunLoop::main().runUntil([&] { return root->presentedViewController() == nullptr; }, kBoundedWaitSeconds);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_FALSE(presentedAlert());
}

TEST_F(SupportMailTest, OperatingUserGivesTitleAndSubjectAndTheScreenshotIsAttached) {
    SendEmailMethods::setSharedInstance(std::make_shared<StoreSupportMail>());
    auto screenshot = Image::fromPixels(4, 4, 1, std::vector<std::uint32_t>(16, 0xff3366ccu));
    ns::Value info{{"operatingUser", ns::Value("U01")},
                   {"title", ns::Value("alertTitleSync")},
                   {"message", ns::Value("alertMessageSync")},
                   {"errorTime", ns::Value("14 Dec 2026")},
                   {"screenShot", ns::Value(screenshot)}};
    // A screen that is not on view: the composer comes over the top screen instead.
    auto hidden = std::make_shared<ViewController>();
    // hidden is never put in a window or presented, and presentedComposer looks over root, so
    // finding the composer there proves the change of screen.
    SendEmailMethods::sendEmailWithInfoDictionary(info, hidden);

    auto composer = presentedComposer();
    ASSERT_TRUE(composer);
    // The title code feeds the composer's title and the message code the mail's subject:
    // alertTitleSync becomes "Sync", alertMessageSync becomes "Sync failed", both after "Support"
    // and the user U01.
    EXPECT_EQ(composer->title(), "ORVANZov - Support - U01 - Sync");
    EXPECT_EQ(composer->message().subject, "ORVANZov - Support - U01 - Sync failed");
    EXPECT_EQ(composer->message().body, "Time: 14 Dec 2026");
    ASSERT_EQ(composer->message().attachments.size(), 1u);
    const ns::MailAttachment& attachment = composer->message().attachments[0];
    EXPECT_EQ(attachment.mimeType, "image/jpeg");
    EXPECT_EQ(attachment.fileName, "screenshot");
    // JPEG does not keep exact colours, so the decoded width is compared instead of the pixels.
    auto decoded = Image::imageWithData(attachment.data);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->size().width, 4);
}

TEST_F(SupportMailTest, AFailedMailShowsTheSentMailAlertAndCancelShowsNone) {
    struct Case {
        MailComposeResult result;
        const char* alertMessage;  // null: no alert
    };
    // The keys must match letter for letter, including the two spaces after "Mail failed:". The
    // value 7 is none of the four named results and gets the message without that prefix.
    const Case cases[] = {
        {MailComposeResultCancelled, nullptr},
        {MailComposeResultSaved, nullptr},
        {MailComposeResultSent, nullptr},
        {MailComposeResultFailed, "Mail failed:  An error occurred when trying to compose this email"},
        {static_cast<MailComposeResult>(7), "An error occurred when trying to compose this email"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<long>(c.result));
        SendEmailMethods::sendEmailWithInfoDictionary(ns::Value(ns::Dictionary()), nullptr);
        auto composer = presentedComposer();
        ASSERT_TRUE(composer);
        // Calls the result handling directly, so a result can be chosen without the composer
        // really sending or failing.
        SendEmailMethods::dismissMailComposeController(composer, c.result, nullptr);
        // Waits for the composer to go rather than for an empty screen, because in the failing
        // cases an alert takes its place and root would still be presenting.
        ns::RunLoop::main().runUntil([&] { return root->presentedViewController() != composer; }, kBoundedWaitSeconds);
        auto alert = presentedAlert();
        if (!c.alertMessage) {
            EXPECT_FALSE(alert);
            continue;
        }
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->alertTitle(), tr("sentMail"));
        EXPECT_EQ(alert->message(), tr(c.alertMessage));
        // The alert has to go before the next case: presentedComposer looks directly above root
        // and would find the alert there.
        root->dismissViewControllerAnimated(false, nullptr);
        ns::RunLoop::main().runUntil([&] { return root->presentedViewController() == nullptr; }, kBoundedWaitSeconds);
    }
}

TEST_F(SupportMailTest, WithoutAMailAccountTheErrorAlertShowsAndNoComposer) {
    ns::UserDefaults::standard().removeObjectForKey(MailComposeViewController::kMailAccountAddressKey);
    // The check does two things: it returns false and it also puts up the error alert.
    EXPECT_FALSE(SendEmailMethods::checkIfCanSendMail());
    auto alert = presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), tr("alertTitleError"));
    EXPECT_EQ(alert->message(), tr("errorMail"));
    // The first alert is removed so that the next one found must come from the send call.
    root->dismissViewControllerAnimated(false, nullptr);
    ns::RunLoop::main().runUntilIdle();

    SendEmailMethods::sendEmailWithInfoDictionary(ns::Value(ns::Dictionary()), nullptr);
    auto next = presentedAlert();
    // An alert on top also shows that no composer is there, as presentedAlert gives null for any
    // other controller.
    ASSERT_TRUE(next);
    EXPECT_EQ(next->message(), tr("errorMail"));
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
