// The inbox over the development web service: notifications written on the central database reach the device over
// real HTTP on 127.0.0.1 and fill the inbox newest first, texts with quotes as they were written; the marks set in
// the inbox (a card pulled down to favourite, a card opened and so read) are saved when the inbox leaves and reach
// the central database with the next synchronisation, the other rows untouched.
#include <gtest/gtest.h>

#include <filesystem>

#include "DevServer.h"
#include "GeneralClasses/JSON.h"
#include "Menu/MenuPropertyList.h"
#include "RecordSyncTest.h"
#include "ScreenForms.h"
#include "TestFonts.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVTextView.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Bundle.h"
#include "ns/RunLoop.h"
#include "records/AppImageGroups.h"
#include "records/Notification.h"
#include "ui/EventInjector.h"
#include "ui/Window.h"
#include "utilities/UserNotificationCurrentCellViewController.h"
#include "utilities/UserNotificationModelCollectionViewCell.h"
#include "utilities/UserNotificationsViewController.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;
using namespace synctest;

namespace {

class InboxSyncEndToEndTest : public apptest::RecordSyncTest {
protected:
    void SetUp() override {
        RecordSyncTest::SetUp();
        central = startCentralFromBundleScripts();
        central2 = startCentralFromBundleScripts();
        webtest::pointClientAt(bundle, Value{{JSON_URL_SYNCHRO, webtest::hmacEntry(central->baseUrl(), "", kKey)},
                                             {JSON_URL_SYNCHRO2, webtest::hmacEntry(central2->baseUrl(), "", kKey)}});
        useShippedSendLists();
        recreateSynchro();
        const std::filesystem::path path = ns::Bundle::main()->bundlePath();
        for (const char* resource : {"Colors-Skin.plist", "Fonts-Skin.plist", "Fonts.plist", "FontNames.plist",
                                     "ZV-Images.bundle", "ZVDark-Images.bundle", "en.lproj", "el.lproj",
                                     "MenuPropertyList.plist"})
            if (!std::filesystem::exists(path / resource))
                std::filesystem::create_symlink(std::filesystem::path(ORVAN_RESOURCES_DIR) / resource,
                                                path / resource);
        MenuPropertyList::resetCacheForTesting();
        testsupport::useBundleFonts();
        AppImageGroups::install();
        NEBOrmClass::uncacheAllModelsDictionary();
    }
    void TearDown() override {
        screens.TearDown();
        MenuPropertyList::resetCacheForTesting();
        RecordSyncTest::TearDown();
    }
    void centralExecute(const std::string& sql) {
        ns::Error error;
        ASSERT_TRUE(central->executeCentral(sql, &error)) << error.localizedDescription() << " " << sql;
    }
    void settle() {
        ui::EventInjector::wait(1.0);
        screens.pump();
        screens.window->layoutIfNeeded();
        screens.pump();
    }
    std::shared_ptr<UserNotificationModelCollectionViewCell> cardOf(UserNotificationsViewController& inbox,
                                                                    std::int64_t codeid) {
        for (const auto& cell : inbox.modelDataCollectionView()->visibleCells()) {
            auto card = std::dynamic_pointer_cast<UserNotificationModelCollectionViewCell>(cell);
            if (card && card->notification() && card->notification()->codeid().integerValue() == codeid) return card;
        }
        return nullptr;
    }

    testsupport::ScreenWindow screens{"utilities"};
};

}  // namespace

TEST_F(InboxSyncEndToEndTest, NotificationsFromTheServerFillTheInboxAndItsMarksGoBack) {
    ns::ManualClock& clock = useManualClock();
    centralExecute(
        "INSERT INTO notification (codeid, descr, notes, fdateactive, reading, favorite, important) VALUES "
        "(11, 'O''Neil''s visit', 'The area manager visits on \"Tuesday\".', '2026-02-03 09:00:00', 0, 0, 1), "
        "(12, 'New stock', 'Spring items arrive tomorrow.', '2026-02-04 09:00:00', 0, 0, 0), "
        "(13, 'Holiday hours', 'Closed on Monday.', '2026-02-01 09:00:00', 1, 0, 0)");
    pass();
    ASSERT_EQ(localScalar("SELECT count(*) FROM notification"), 3);

    screens.openWindow(testsupport::kScreenSkins[0], testsupport::kScreenForms[1]);
    auto nav = ZOVNavigationController::createWithRoot(ZOVViewController::create<ZOVViewController>());
    screens.showInWindow(nav);
    auto inbox = ZOVViewController::newFromXib<UserNotificationsViewController>();
    nav->pushViewController(inbox, false);
    settle();
    std::vector<std::string> titles;
    for (const auto& entry : inbox->modelResultsMutableArray())
        titles.push_back(entry.objectAs<Notification>()->descr().stringValue());
    EXPECT_EQ(titles, (std::vector<std::string>{"New stock", "O'Neil's visit", "Holiday hours"}));
    auto visit = cardOf(*inbox, 11);
    ASSERT_TRUE(visit);
    EXPECT_EQ(visit->notifNotesTextView()->text(), "The area manager visits on \"Tuesday\".");

    // The visit pulled down: a favourite.
    auto note = visit->notifView();
    const ui::Point start = note->convertPointToView({note->bounds().width() / 2, note->bounds().height() / 2},
                                                     screens.window.get());
    auto touch = ui::EventInjector::touchDown(*screens.window, start);
    for (int step = 1; step <= 20; ++step) {
        ui::EventInjector::wait(0.016);
        ui::EventInjector::touchMove(*screens.window, touch, {start.x, start.y + 6 * step});
        screens.pump();
    }
    ui::EventInjector::touchUp(*screens.window, touch);
    settle();
    // The new stock opened: read.
    inbox->openDetailAtIndexPath(ns::IndexPath::forRow(0, 0));
    ns::RunLoop::main().runUntil(
        [&] {
            auto shown = nav->presentedViewController();
            return shown != nullptr;
        },
        20);
    settle();
    if (auto container = std::dynamic_pointer_cast<TopContainerViewController>(nav->presentedViewController())) {
        container->dismissWithReturnedObject(nullptr);
        ns::RunLoop::main().runUntil([&] { return !nav->presentedViewController(); }, 20);
        settle();
    }
    EXPECT_EQ(centralScalar(*central, "SELECT count(*) FROM notification WHERE favorite = 1 OR reading = 1"), 1)
        << "nothing is sent before the inbox leaves";

    nav->popViewControllerAnimated(false);
    settle();
    EXPECT_EQ(localScalar("SELECT count(*) FROM notification_log"), 2);
    // The next synchronisation, asked for now (as after the send interval), in the background.
    clock.advance(60);
    synchro->runSynchronizerNow();
    ns::RunLoop::main().runUntil([&] { return !synchro->isPassDispatchedForTesting(); }, 30);
    EXPECT_EQ(localScalar("SELECT count(*) FROM notification_log WHERE log_transfer = 0"), 0) << "all sent";
    EXPECT_EQ(centralRows(*central, "notification", "codeid, reading, favorite"),
              (std::vector<std::string>{"11|0|1", "12|1|0", "13|1|0"}));
    EXPECT_EQ(centralRows(*central, "notification", "descr, notes", "codeid = 11"),
              (std::vector<std::string>{"'O''Neil''s visit'|'The area manager visits on \"Tuesday\".'"}));
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
