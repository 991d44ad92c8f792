// The road to the notifications inbox in the shipped program, as `make run` shows it: the demo notifications arrive
// with the device's first data, the user bar's bell (on a phone the bar's notifications shortcut) shows the unread
// count and opens the inbox, a card is pulled up (read) and down (favourite), the linked notification's detail opens
// and its link opens the web page screen on the welcome page of the development web service. The inbox, its marked
// card and the detail are audited and pictured under build/screens/road-inbox/.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "GeneralClasses/Globals.h"
#include "InboxRoads.h"
#include "ProgramDriver.h"
#include "ProgramRoads.h"
#include "ScreenAudit.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTextView.h"
#include "ZOVClasses/ZOVView.h"
#include "consent/WebViewScreenInterface.h"
#include "ns/NotificationCenter.h"
#include "ns/UserDefaults.h"
#include "records/Notification.h"
#include "shell/AppMainViewController.h"
#include "shell/AppSettings.h"
#include "shell/MenuUserBarButtonItemView.h"
#include "ui/EventInjector.h"
#include "utilities/UserNotificationCurrentCellViewController.h"
#include "utilities/UserNotificationModelCollectionViewCell.h"
#include "utilities/UserNotificationsViewController.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using programtest::Person;

// The demo notifications: the unread one pulled, and the one with the link.
constexpr std::int64_t kPulled = 904;
constexpr std::int64_t kLinked = 902;
constexpr std::int64_t kDemoNotifications = 5;
constexpr std::int64_t kDemoUnread = 2;

class InboxRoadProgramTest : public programtest::RoadTest<::testing::TestWithParam<const char*>> {
protected:
    InboxRoadProgramTest() : RoadTest(std::string(ORVAN_SCREENS_DIR) + "/road-inbox") {}

    static std::shared_ptr<UserNotificationModelCollectionViewCell> card(UserNotificationsViewController& inbox,
                                                                         std::int64_t codeid) {
        return inboxroads::card(inbox, codeid);
    }
    // A finger pulls the card's moving part by `dy` points and lets go.
    static void pull(const std::shared_ptr<UserNotificationModelCollectionViewCell>& cell, double dy) {
        Person::pullView(cell->notifView(), dy);
    }
    // Taps the text view on its link.
    static void tapLink(const std::shared_ptr<ZOVTextView>& text) {
        ASSERT_TRUE(text && text->attributedText());
        const auto& linked = *text->attributedText();
        for (double y = 2; y < text->bounds().height(); y += 3)
            for (double x = 2; x < text->bounds().width(); x += 3) {
                const std::size_t index = text->characterIndexForPoint({x, y});
                if (index < linked.length() &&
                    !linked.attributeAtIndex(ns::kLinkAttributeName, index, nullptr).isNull()) {
                    Person::tapAt(text->convertPointToView({x + 1, y}, Person::window().get()));
                    Person::settle();
                    return;
                }
            }
        FAIL() << "no link in the text";
    }
};

// A finding of the main screen's own parts: the phone bar's 12-point badge is a little lower than a line of its
// font (its digit fits).
bool barBadge(const testsupport::ScreenFinding& finding) {
    using Kind = testsupport::ScreenFinding::Kind;
    return finding.kind == Kind::Truncated && finding.view.find("in MenuUserBarButtonItemView") != std::string::npos &&
           finding.view.find("12x12") != std::string::npos;
}

}  // namespace

TEST_P(InboxRoadProgramTest, TheBellOpensTheInboxWhereACardIsMarkedAndItsLinkOpensTheWebPage) {
    const devserver::DemoLogin demo = programtest::Program::demoLogin(0);
    ASSERT_FALSE(demo.user.empty());
    const bool phone = std::string(GetParam()) == "phone";
    programtest::ProgramOptions options;
    options.device = GetParam();
    program.start(options, [&] {
        auto main = Person::startShift(Person::logIn(demo), demo);
        ASSERT_TRUE(main) << Person::alertText();
        Person::settle();
        EXPECT_EQ(deviceCount("SELECT count(*) FROM notification"), kDemoNotifications)
            << "the demo notifications came with the first data";

        auto bar = main->getMenuUserBarButtonItemView();
        ASSERT_TRUE(bar);
        if (phone) {
            // The user chooses the notifications shortcut in the settings; the bar follows.
            const std::string key = AppSettings::getKeyCodeForAppSetting(AppSettings::kMenuBarShortcuts);
            ns::UserDefaults::standard().setObject(ns::Value("userNotificationsID"), key);
            ns::NotificationCenter::defaultCenter().post(APP_SETTINGS_UPDATE_NOTIF,
                                                         ns::Value(ns::Array{ns::Value(key)}), ns::Value());
            Person::settle();
        }
        auto bell = bar->notificationsButton();
        ASSERT_TRUE(bell && bell->window()) << "the bar offers the notifications";
        ASSERT_TRUE(bell->notificationLabel());
        EXPECT_EQ(bell->notificationLabel()->text(), std::to_string(kDemoUnread)) << "the unread count";
        Person::tapView(bell);
        auto inbox = waitForScreen<UserNotificationsViewController>(30);
        ASSERT_TRUE(inbox) << "the bell opens the inbox";
        EXPECT_EQ(static_cast<std::int64_t>(inbox->modelResultsMutableArray().size()), kDemoNotifications);
        shoot("1-inbox", barBadge);

        auto pulled = card(*inbox, kPulled);
        ASSERT_TRUE(pulled);
        const double height = pulled->notifView()->bounds().height();
        pull(pulled, -height / 3);
        pull(pulled, height / 3);
        EXPECT_EQ(pulled->notification()->reading().integerValue(), 1) << "pulled up: read";
        EXPECT_EQ(pulled->notification()->favorite().integerValue(), 1) << "pulled down: a favourite";
        shoot("2-marked", barBadge);

        auto linked = card(*inbox, kLinked);
        ASSERT_TRUE(linked);
        Person::tapView(linked->notifDescrLabel());
        auto detail = waitForScreen<UserNotificationCurrentCellViewController>(30);
        ASSERT_TRUE(detail) << "the card opens its detail";
        EXPECT_EQ(detail->notification()->codeid().integerValue(), kLinked);
        shoot("3-detail", barBadge);

        tapLink(detail->notifNotesTextViewAsLabel());
        auto page = waitForScreen<ZOVViewController>(
            [](ZOVViewController& screen) { return WebViewScreenInterface::of(
                                                       std::static_pointer_cast<ZOVViewController>(
                                                           screen.shared_from_this())) != nullptr; },
            30);
        ASSERT_TRUE(page) << "the link opens the web page screen";
        EXPECT_EQ(WebViewScreenInterface::of(page)->urlString(), program.central()->baseUrl() + "/pages/welcome.html");
    });
}

INSTANTIATE_TEST_SUITE_P(Devices, InboxRoadProgramTest, ::testing::Values("tablet", "phone"));

}  // namespace ORVAN_TEST_FILE
}  // namespace
