// The mail to the maker's support about an error alert: the session installs it, the screenshot is taken on the main
// thread while the rest is collected on the background queue, and the mail sent from the composer carries the
// screenshot and the device, error, user and store facts.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/Globals.h"
#include "MailTestSupport.h"
#include "SetupClasses/InfoPlist.h"
#include "ZOVClasses/AlertControllerMethods.h"
#include "ns/DateFormatter.h"
#include "ns/Dispatch.h"
#include "ns/TimeZone.h"
#include "shell/GlobalsDelegateObject.h"
#include "shell/SupportMailClass.h"
#include "ui/Device.h"
#include "ui/Image.h"
#include "utilities/SendEmailToSupport.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using mailtest::tr;

// The rule opens and closes the expected body. These strings are spelled out here, not taken from
// the code under test, so a changed dash or newline in the mail shows up as a failed comparison.
constexpr const char* kRule = "-------------================|================-------------\n";
constexpr const char* kUserHeader = "___________________USER INFO_____________________\n";
constexpr const char* kStoreHeader = "__________________STORE INFO____________________\n";

// A view that notes on which thread it is drawn.
class DrawRecordingView : public ui::View {
public:
    // The base class draws first, so the view still paints its background and only the counting is
    // added.
    void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override {
        ui::View::drawRect(context, rect);
        ++draws;
        if (!ns::isMainThread()) ++drawsOffMain;
    }
    // Atomic because a draw may come from another thread than the one on which the test reads the
    // counts.
    std::atomic<int> draws{0};
    std::atomic<int> drawsOffMain{0};
};

// The support mail noting on which thread its body is written.
class ThreadRecordingSupportMail : public SendEmailToSupport {
public:
    // Notes the thread, then hands the dictionary on unchanged, so the mail gets the same body as
    // without the recorder.
    std::string getMessageBodyFromInfoDictionary(const ns::Value& info) override {
        bodyOnMain = ns::isMainThread() ? 1 : 0;
        return SendEmailToSupport::getMessageBodyFromInfoDictionary(info);
    }
    // Three states: -1 while no body has been requested, 0 when the last one was written on a
    // background thread, 1 when it was written on the main thread.
    std::atomic<int> bodyOnMain{-1};
};

class SendEmailToSupportTest : public mailtest::MailTest {
protected:
    void SetUp() override {
        MailTest::SetUp();
        // The user and store rows hold only the code GR, while the expected sections say Greece,
        // so this row is what the country's name comes from.
        apptest::rawExecute("INSERT INTO country (code, descr) VALUES ('GR', 'Greece')");
        apptest::rawExecute(
            "INSERT INTO iuser (code, descr, country, mobile, email, department) VALUES "
            "('U1', 'Anna K.', 'GR', '6900000001', 'anna@store.example', 'SALES')");
        // No row describes the store group, and the expected section shows the plain code ATH.
        // Values changed in these rows must be changed in annasSection and athensSection too.
        apptest::rawExecute(
            "INSERT INTO store (code, descr, country, storegroup) VALUES ('S1', 'Athens', 'GR', 'ATH')");
        ui::Device::currentDevice()->setName("Counter Tablet 2");
        // A quarter to four in the afternoon: the error time shows the day only.
        clock->setNow(ns::Date::fromTimeIntervalSince1970(1797263100));
    }
    void TearDown() override {
        // The shared instance is static and would outlive the test, so a recorder installed by one
        // test is dropped before the next one starts.
        SendEmailMethods::setSharedInstance(nullptr);
        MailTest::TearDown();
    }

    // Title and message are set as codes, not as texts; the expectations pass the same codes
    // through tr. Being static, it can also be called from a lambda that captures nothing.
    static std::shared_ptr<AlertControllerMethods> syncAlert() {
        auto alert = std::make_shared<AlertControllerMethods>();
        alert->setTitleCodeString("alertTitleError");
        alert->setMessageCodeString("errorMail");
        return alert;
    }

    // The body the support mail writes for the user's and store's sections.
    std::string expectedBody(const std::string& userSection, const std::string& storeSection) const {
        // Read from the same clock and formatter as the error time in the mail; SetUp gives that
        // clock a set time, so the two texts can be compared.
        const std::string errorTime =
            GlobalFormatters::displayDateFormatter()->stringFromDate(ns::Clock::current().now());
        // Each section brings its own closing newline, so the parts are joined without separators.
        // With two empty sections the user header, the store header and the closing rule follow
        // one another directly.
        return std::string(kRule) + "___________________IPAD INFO_____________________\n" + tr("pda") + ": " +
               apptest::kDevice + "\n" + tr("iPad Name") + ": Counter Tablet 2\n" + tr("iOS Version") + ": " +
               ui::Device::currentDevice()->systemVersion() + "\n" + tr("ORVAN Version") + ": " +
               InfoPlist::appVersion().stringValue() + "\n" + "__________________ERROR INFO____________________\n" +
               errorTime + " (" + ns::TimeZone::defaultTimeZone().name() + ")\n" + tr("alertTitleError") + "\n" +
               tr("errorMail") + "\n" + kUserHeader + userSection + kStoreHeader + storeSection + kRule;
    }
    static std::string annasSection() {
        // The user's record has a single descr, so one line carries both name labels: first
        // name/last name: Anna K.
        return tr("iuser") + ": U1\n" + tr("fName") + "/" + tr("lName") + ": Anna K.\n" + tr("country") + ": Greece\n" +
               tr("mobile") + ": 6900000001\n" + tr("labelEmail") + ": anna@store.example\n" + tr("department") +
               ": SALES\n";
    }
    static std::string athensSection() {
        // The store is identified by its code alone; its descr, Athens, is not part of the
        // section.
        return tr("store") + ": S1\n" + tr("country") + ": Greece\n" + tr("storegroup") + ": ATH\n";
    }
};

}  // namespace

TEST_F(SendEmailToSupportTest, TheSessionsSupportMailCarriesTheScreenshotAndTheFactsWithTheWindowDrawnOnTheMainThread) {
    // The session comes first because creating it installs the shared support mail; created after
    // the recorder, it would put its own mail in the recorder's place.
    auto session = std::make_shared<GlobalsDelegateObject>();
    ASSERT_TRUE(SupportMailClass::named());
    EXPECT_TRUE(std::dynamic_pointer_cast<SendEmailToSupport>(SendEmailMethods::sharedInstance()))
        << "the session installs the support mail";
    // The same mail, noting its threads.
    auto recording = std::make_shared<ThreadRecordingSupportMail>();
    SendEmailMethods::setSharedInstance(recording);
    // Added to the root view so that drawing the window for the screenshot also passes through its
    // drawRect.
    auto picture = ui::View::create<DrawRecordingView>(ui::Rect(20, 20, 100, 60));
    picture->setBackgroundColor(ui::Color::rgba(0.2, 0.4, 0.8));
    root->view()->addSubview(picture);

    session->globalsSendEmailToSupportForAlertControllerMethods(*Globals::sharedSingletonInstance(), syncAlert());
    auto composer = presentedComposer();
    ASSERT_TRUE(composer);
    // Running the main loop while waiting lets work queued for the main thread proceed; a plain
    // sleep here would hold it up.
    EXPECT_TRUE(ns::RunLoop::main().runUntil([] { return !ZOVProgressHUD::isVisible(); }, mailtest::kWaitSeconds));
    // Without at least one draw, the next check would pass with nothing having been drawn.
    EXPECT_GT(picture->draws.load(), 0);
    EXPECT_EQ(picture->drawsOffMain.load(), 0) << "the window was drawn off the main thread";
    // Only 0 passes: 1 means the main thread wrote the body, -1 that nobody did.
    EXPECT_EQ(recording->bodyOnMain.load(), 0) << "the body was not collected on the background queue";
    // The composer's title ends with the alert's title, whereas the subject of the mail, checked
    // below, ends with the alert's message.
    EXPECT_EQ(composer->title(), "ORVANZov - " + tr("supportMailTitle") + " - U1 - " + tr("alertTitleError"));

    std::optional<ns::MailMessage> mail = sendAndReadBack(composer);
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->to, std::vector<std::string>{SendEmailMethods::kSupportMailAddress});
    EXPECT_EQ(mail->subject, "ORVANZov - " + tr("supportMailTitle") + " - U1 - " + tr("errorMail"));
    EXPECT_FALSE(mail->bodyIsHTML);
    EXPECT_EQ(mail->body, expectedBody(annasSection(), athensSection()));
    const std::string errorTime = GlobalFormatters::displayDateFormatter()->stringFromDate(ns::Clock::current().now());
    // The clock stands at 15:45 UTC (56700 seconds into the day), so a format with hours and
    // minutes would put a colon here.
    EXPECT_EQ(errorTime.find(':'), std::string::npos) << "no time of day: " << errorTime;
    ASSERT_EQ(mail->attachments.size(), 1u);
    EXPECT_EQ(mail->attachments[0].mimeType, "image/jpeg");
    EXPECT_EQ(mail->attachments[0].fileName, "screenshot");
    auto screenshot = ui::Image::imageWithData(mail->attachments[0].data);
    ASSERT_TRUE(screenshot);
    // The picture covers the whole screen, not just the 100 by 60 view added above.
    EXPECT_EQ(screenshot->size(), ui::Screen::mainScreen()->bounds().size);
}

TEST_F(SendEmailToSupportTest, SectionsOfAMissingUserOrStoreStayEmptyWhileTheirHeadersAreWritten) {
    struct Case {
        const char* name;
        std::string user;
        std::string store;
        std::string userSection;
        std::string storeSection;
    };
    // An empty code and a code without a record, such as U404, must give the same result: an empty
    // section. The third case shows that a missing store leaves the user's section intact.
    const std::vector<Case> cases = {
        {"no session", "", "", "", ""},
        {"codes without records", "U404", "S404", "", ""},
        {"a user without store", "U1", "", annasSection(), ""},
        {"both", "U1", "S1", annasSection(), athensSection()},
    };
    // The body is requested directly from the support mail, so this test needs neither an alert
    // nor a composer.
    auto support = SendEmailToSupport::sharedSupportMail();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Title and message go in as codes; expectedBody holds their translated texts, so the
        // translation happens while the body is written.
        const ns::Value info{
            {"operatingUser", ns::Value(c.user)},
            {"operatingStore", ns::Value(c.store)},
            {"errorTime",
             ns::Value(GlobalFormatters::displayDateFormatter()->stringFromDate(ns::Clock::current().now()))},
            {"title", ns::Value("alertTitleError")},
            {"message", ns::Value("errorMail")}};
        const std::string body = support->getMessageBodyFromInfoDictionary(info);
        EXPECT_EQ(body, expectedBody(c.userSection, c.storeSection));
        if (c.userSection.empty()) {
            // Applies to the first two cases: nothing, not even a blank line, may stand between
            // the two headers.
            EXPECT_NE(body.find(std::string(kUserHeader) + kStoreHeader), std::string::npos) << body;
        }
        for (const ns::Value& section :
             {SendEmailToSupport::getUserInfoEnglishAndTranslatedDictionaryForSupportInfoDictionary(info),
              SendEmailToSupport::getStoreInfoEnglishAndTranslatedDictionaryForSupportInfoDictionary(info)})
            EXPECT_EQ(section["english"], section["translated"]);
    }
}

TEST_F(SendEmailToSupportTest, WithoutAMailAccountTheDeviceAlertShowsAndNoMailIsPrepared) {
    ns::UserDefaults::standard().removeObjectForKey(ui::MailComposeViewController::kMailAccountAddressKey);
    auto recording = std::make_shared<ThreadRecordingSupportMail>();
    SendEmailMethods::setSharedInstance(recording);
    // The request starts on a background queue while the test's own thread runs the main loop
    // below, where the alert is awaited.
    ns::dispatchAsync(ns::globalQueue(),
                      [] { SupportMailClass::named()->sendEmailForAlertControllerMethods(syncAlert()); });
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return root->presentedViewController() != nullptr; },
                                             mailtest::kWaitSeconds));
    auto alert = presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), tr("errorMail"));
    // Still at its initial -1, so the request ended before the body was collected.
    EXPECT_EQ(recording->bodyOnMain.load(), -1) << "no body was written";
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
