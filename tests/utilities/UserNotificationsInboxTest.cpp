// The notifications inbox as staff use it: the segments filter the cards from memory, a card opened from Unread is
// marked read at once and leaves the list when its detail closes, a pull past a sixth of the card toggles its
// mark once (up: read, down: favourite) and springs back, a cancelled pan springs back and releases its count, two
// cards pulled at once each return to their own place, the marks reach the database only when the inbox leaves,
// a second departure writes nothing new (a failed save is tried again), and links open the web page screen.
#include "InboxTestSupport.h"
#include "ns/NotificationCenter.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace inboxtest;

namespace {

// Records the UpdateUserNotificationsNotif posts: their user information.
struct UpdatesHeard {
    UpdatesHeard() {
        token = ns::NotificationCenter::defaultCenter().addObserver(
            UpdateUserNotificationsNotif, ns::Value(),
            [this](const ns::Notification& n) { infos.push_back(n.userInfo); });
    }
    ~UpdatesHeard() { ns::NotificationCenter::defaultCenter().removeObserver(token); }
    std::vector<ns::Value> infos;
    ns::ObserverToken token;
};

long long columnOf(const char* column, int codeid) {
    return rawScalar(std::string("SELECT ") + column + " FROM notification WHERE codeid = " + std::to_string(codeid));
}

}  // namespace

class UserNotificationsInboxTest : public InboxTest {};

TEST_F(UserNotificationsInboxTest, EverySegmentShowsItsCardsNewestFirst) {
    auto inbox = showInbox();
    EXPECT_EQ(inbox->segmentedControl()->selectedSegment(), UserNotificationsViewController::kSegmentAll);
    struct Case {
        std::uint64_t segment;
        std::vector<std::string> titles;
    };
    const Case cases[] = {
        {UserNotificationsViewController::kSegmentRead, {"New prices from Monday", "Staff meeting"}},
        {UserNotificationsViewController::kSegmentUnread, {"Store opening hours", "Stock count"}},
        {UserNotificationsViewController::kSegmentFavorite, {"Staff meeting"}},
        {UserNotificationsViewController::kSegmentAll,
         {"New prices from Monday", "Store opening hours", "Staff meeting", "Stock count"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.segment);
        inbox->segmentedControl()->tapButtonAtSegment(c.segment);
        settle();
        EXPECT_EQ(shownTitles(*inbox), c.titles);
        EXPECT_EQ(inbox->modelDataCollectionView()->numberOfItemsInSection(0), static_cast<long>(c.titles.size()));
    }
    // A card shows its title, date and marks: the notice icon and the title after it only when important.
    auto important = cardOf(*inbox, 2);
    auto plain = cardOf(*inbox, 1);
    ASSERT_TRUE(important && plain);
    EXPECT_EQ(important->notifDescrLabel()->text(), "Store opening hours");
    EXPECT_FALSE(important->notifDateLabel()->text().empty());
    EXPECT_EQ(important->importantImageView()->alpha(), 1);
    EXPECT_EQ(plain->importantImageView()->alpha(), 0);
    EXPECT_GT(important->notifDescrLabel()->frame().minX(), important->importantImageView()->frame().maxX());
    EXPECT_LT(plain->notifDescrLabel()->frame().minX(), plain->importantImageView()->frame().maxX());
    EXPECT_EQ(cardOf(*inbox, 3)->favoriteImageView()->alpha(), 1) << "the favourite shows its star";
    EXPECT_EQ(plain->favoriteImageView()->alpha(), 0);
    // The linked text shows the label alone.
    EXPECT_EQ(important->notifNotesTextView()->attributedText()->string(),
              "On Sunday the store opens at noon. Read the notice for the details.");
}

// Opening an unread card from Unread marks it read at once; it leaves the list when the detail closes; the row
// changes only when the inbox leaves the screen.
TEST_F(UserNotificationsInboxTest, AnUnreadCardOpenedFromUnreadLeavesWhenItsDetailCloses) {
    UpdatesHeard heard;
    auto inbox = showInbox();
    inbox->segmentedControl()->tapButtonAtSegment(UserNotificationsViewController::kSegmentUnread);
    settle();
    auto card = cardOf(*inbox, 4);
    ASSERT_TRUE(card);
    tapMiddle(card->notifDescrLabel());
    auto detail = std::dynamic_pointer_cast<UserNotificationCurrentCellViewController>(waitForContainer());
    ASSERT_TRUE(detail) << "the card opened its detail";
    EXPECT_EQ(detail->notification()->codeid().integerValue(), 4);
    EXPECT_EQ(detail->notifDescrLabel()->text(), "Stock count");
    EXPECT_EQ(detail->notification()->reading().integerValue(), 1) << "marked read at once";
    EXPECT_EQ(detail->readImageView()->alpha(), 1);
    EXPECT_EQ(detail->importantImageView()->alpha(), 0);
    EXPECT_EQ(shownTitles(*inbox), (std::vector<std::string>{"Store opening hours", "Stock count"}))
        << "still listed while the detail shows";
    EXPECT_EQ(columnOf("reading", 4), 0) << "nothing written yet";
    EXPECT_TRUE(heard.infos.empty());

    closeContainer();
    EXPECT_EQ(shownTitles(*inbox), (std::vector<std::string>{"Store opening hours"}));
    EXPECT_EQ(columnOf("reading", 4), 0);

    leave();
    EXPECT_EQ(columnOf("reading", 4), 1);
    ASSERT_EQ(heard.infos.size(), 1u);
    auto saved = heard.infos[0]["Notification"].objectAs<Notification>();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->codeid().integerValue(), 4);
}

// Tapping a card's text opens it like a tap on the card; a tap on a link opens the web page screen instead, from
// the card and from the detail alike.
TEST_F(UserNotificationsInboxTest, TextTapsOpenTheDetailAndLinksOpenTheWebPage) {
    auto inbox = showInbox();
    auto card = cardOf(*inbox, 1);
    ASSERT_TRUE(card);
    tapMiddle(card->notifNotesTextView());
    auto detail = std::dynamic_pointer_cast<UserNotificationCurrentCellViewController>(waitForContainer());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->notification()->codeid().integerValue(), 1);
    closeContainer();

    auto linked = cardOf(*inbox, 2);
    ASSERT_TRUE(linked);
    tapLink(linked->notifNotesTextView());
    auto page = WebViewScreenInterface::of(std::dynamic_pointer_cast<ZOVViewController>(presentedInContainer()));
    ASSERT_TRUE(page) << "the link opened the web page screen, not the detail: "
                      << (presentedInContainer() ? presentedInContainer()->objectClass().name() : "nothing");
    EXPECT_EQ(page->urlString(), kLinkAddress);
    EXPECT_EQ(linked->notification()->reading().integerValue(), 0) << "following a link opens nothing else";
    closeContainer();

    inbox->openDetailAtIndexPath(ns::IndexPath::forRow(1, 0));
    detail = std::dynamic_pointer_cast<UserNotificationCurrentCellViewController>(waitForContainer());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->importantImageView()->alpha(), 1);
    EXPECT_EQ(detail->notifNotesTextViewAsLabel()->attributedText()->string(),
              "On Sunday the store opens at noon. Read the notice for the details.");
    tapLink(detail->notifNotesTextViewAsLabel());
    page = WebViewScreenInterface::of(std::dynamic_pointer_cast<ZOVViewController>(presentedInContainer()));
    ASSERT_TRUE(page) << "the detail's link opened the web page screen over it";
    EXPECT_EQ(page->urlString(), kLinkAddress);
}

// A pull up past a sixth of the card toggles the read mark once however far it goes, and the card springs back in
// 0.9 seconds; a pull down toggles the favourite mark; a mostly sideways swipe moves no card.
TEST_F(UserNotificationsInboxTest, APullPastASixthTogglesOnceAndSpringsBack) {
    auto inbox = showInbox();
    auto card = cardOf(*inbox, 4);
    ASSERT_TRUE(card);
    auto note = card->notifView();
    const ui::Point rest = note->center();
    const double sixth = note->bounds().height() / 6;

    struct Case {
        const char* what;
        double dy;
        const char* column;
        long long before;
    };
    const Case cases[] = {
        {"up, just short of a sixth", -(sixth - 6), "reading", 0},
        {"up, far past a sixth", -4 * sixth, "reading", 0},
        {"down, past a sixth", 2 * sixth, "favorite", 0},
    };
    std::size_t toggles = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto record = card->notification();
        const bool shortPull = std::abs(c.dy) < sixth;
        auto touch = pull(card, c.dy, 4);
        EXPECT_EQ(inbox->gestureCount(), 1u) << "the inbox counts the pan";
        EXPECT_NEAR(note->center().y, rest.y + c.dy, 1) << "the card follows the finger";
        const ns::Value value = std::string(c.column) == "reading" ? record->reading() : record->favorite();
        EXPECT_EQ(value.integerValue(), shortPull ? c.before : 1 - c.before);
        if (!shortPull) ++toggles;
        EXPECT_EQ(inbox->modelsToSave().size(), toggles) << "the record goes to the save list once per pull";
        ui::EventInjector::touchUp(*screens.window, touch);
        screens.pump();
        ui::EventInjector::wait(0.5);
        screens.pump();
        EXPECT_EQ(inbox->gestureCount(), 1u) << "still springing back";
        ui::EventInjector::wait(0.5);
        screens.pump();
        EXPECT_EQ(note->center(), rest) << "back in place after 0.9 seconds";
        EXPECT_EQ(inbox->gestureCount(), 0u);
        // Back to unread for the next case.
        if (!shortPull && std::string(c.column) == "reading") record->setReading(0);
    }
    EXPECT_EQ(card->notification()->favorite().integerValue(), 1);

    auto touch = pull(card, 0, 8, -160);
    EXPECT_EQ(note->center(), rest) << "a sideways swipe moves no card";
    EXPECT_EQ(inbox->gestureCount(), 0u);
    ui::EventInjector::touchUp(*screens.window, touch);
    settle();
}

// In the Unread list, a card pulled read stays while it is held and leaves once it is let go; with the All list
// nothing is filtered again. A pan that is cancelled springs back just the same and releases its count.
TEST_F(UserNotificationsInboxTest, ACancelledPanSpringsBackAndReleasesItsCount) {
    auto inbox = showInbox();
    inbox->segmentedControl()->tapButtonAtSegment(UserNotificationsViewController::kSegmentUnread);
    settle();
    for (const bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "ended");
        auto card = cardOf(*inbox, cancelled ? 2 : 4);
        ASSERT_TRUE(card);
        auto note = card->notifView();
        const ui::Point rest = note->center();
        const std::size_t shownBefore = inbox->modelResultsMutableArray().size();
        auto touch = pull(card, -note->bounds().height() / 2, 6);
        EXPECT_EQ(card->notification()->reading().integerValue(), 1);
        inbox->executeSegmentControlAction();
        settle();
        EXPECT_EQ(inbox->modelResultsMutableArray().size(), shownBefore) << "no filtering while a card is held";
        if (cancelled)
            ui::EventInjector::touchCancel(*screens.window, touch);
        else
            ui::EventInjector::touchUp(*screens.window, touch);
        settle();
        EXPECT_EQ(note->center(), rest);
        EXPECT_EQ(inbox->gestureCount(), 0u);
        EXPECT_FALSE(card->isPanInProgress());
        EXPECT_EQ(inbox->modelResultsMutableArray().size(), shownBefore - 1) << "the read card left Unread";
    }
    // With All selected, a toggle filters nothing again: the card stays.
    inbox->segmentedControl()->tapButtonAtSegment(UserNotificationsViewController::kSegmentAll);
    settle();
    auto card = cardOf(*inbox, 1);
    ASSERT_TRUE(card);
    auto touch = pull(card, -card->notifView()->bounds().height() / 2, 6);
    ui::EventInjector::touchUp(*screens.window, touch);
    settle();
    EXPECT_EQ(shownTitles(*inbox).size(), 4u);
    EXPECT_EQ(card->notification()->reading().integerValue(), 0);
}

// Two cards pulled at the same time each spring back to their own place.
TEST_F(UserNotificationsInboxTest, EachCardKeepsItsOwnCentre) {
    auto inbox = showInbox();
    auto first = cardOf(*inbox, 1);
    auto second = cardOf(*inbox, 3);
    ASSERT_TRUE(first && second);
    const ui::Point firstRest = first->notifView()->center();
    const ui::Point secondRest = second->notifView()->center();
    const auto windowPoint = [&](const std::shared_ptr<UserNotificationModelCollectionViewCell>& card) {
        auto note = card->notifView();
        return inWindow(note, {note->bounds().width() / 2, note->bounds().height() / 2});
    };
    const ui::Point a = windowPoint(first);
    const ui::Point b = windowPoint(second);
    auto one = ui::EventInjector::touchDown(*screens.window, a);
    ui::EventInjector::wait(0.016);
    auto two = ui::EventInjector::touchDown(*screens.window, b);
    for (int step = 1; step <= 12; ++step) {
        ui::EventInjector::wait(0.016);
        ui::EventInjector::touchMove(*screens.window, one, {a.x, a.y - 8 * step});
        ui::EventInjector::touchMove(*screens.window, two, {b.x, b.y + 8 * step});
        screens.pump();
    }
    EXPECT_EQ(inbox->gestureCount(), 2u);
    EXPECT_TRUE(first->isPanInProgress() && second->isPanInProgress());
    EXPECT_NE(first->notifView()->center(), firstRest);
    EXPECT_NE(second->notifView()->center(), secondRest);
    ui::EventInjector::touchUp(*screens.window, one);
    ui::EventInjector::touchUp(*screens.window, two);
    settle();
    EXPECT_EQ(first->notifView()->center(), firstRest);
    EXPECT_EQ(second->notifView()->center(), secondRest);
    EXPECT_EQ(inbox->gestureCount(), 0u);
    EXPECT_EQ(first->notification()->reading().integerValue(), 0) << "pulled up: no longer read";
    EXPECT_EQ(second->notification()->favorite().integerValue(), 0) << "pulled down: no longer a favourite";
}

// Each departure posts the notification; a second one without changes writes nothing, and a failed save keeps
// the marks for the next departure.
TEST_F(UserNotificationsInboxTest, ASecondDepartureWritesNothingAndAFailedSaveIsTriedAgain) {
    UpdatesHeard heard;
    auto inbox = showInbox();
    auto card = cardOf(*inbox, 4);
    ASSERT_TRUE(card);
    auto touch = pull(card, 2 * card->notifView()->bounds().height() / 6, 6);
    ui::EventInjector::touchUp(*screens.window, touch);
    settle();
    ASSERT_EQ(card->notification()->favorite().integerValue(), 1);

    // The table cannot be written: the save fails, nothing is posted, the marks wait.
    rawExecute("ALTER TABLE notification RENAME TO notification_away");
    EXPECT_FALSE(inbox->realSave());
    settle();
    EXPECT_TRUE(heard.infos.empty());
    EXPECT_EQ(inbox->modelsToSave().size(), 1u);
    rawExecute("ALTER TABLE notification_away RENAME TO notification");

    leave();
    EXPECT_EQ(columnOf("favorite", 4), 1);
    ASSERT_EQ(heard.infos.size(), 1u);
    EXPECT_TRUE(heard.infos[0]["Notification"].objectAs<Notification>());
    EXPECT_TRUE(inbox->modelsToSave().empty());

    // The row changes elsewhere (a synchronisation); leaving again writes nothing over it.
    rawExecute("UPDATE notification SET favorite = 0 WHERE codeid = 4");
    nav->pushViewController(inbox, false);
    settle();
    leave();
    EXPECT_EQ(columnOf("favorite", 4), 0) << "nothing written again";
    ASSERT_EQ(heard.infos.size(), 2u) << "posted on every departure";
    EXPECT_TRUE(heard.infos[1].isDictionary() && heard.infos[1].dictionary().empty());
}

// The marks of several cards are saved in one transaction: when the last write fails (the second card's log row),
// the first card's mark is not left behind, and both wait for the next departure.
TEST_F(UserNotificationsInboxTest, ASaveWhoseLastWriteFailsWritesNoMark) {
    UpdatesHeard heard;
    auto inbox = showInbox();
    auto favourite = cardOf(*inbox, 4);
    auto read = cardOf(*inbox, 2);
    ASSERT_TRUE(favourite && read);
    ui::EventInjector::touchUp(*screens.window, pull(favourite, 2 * favourite->notifView()->bounds().height() / 6, 6));
    settle();
    ui::EventInjector::touchUp(*screens.window, pull(read, -2 * read->notifView()->bounds().height() / 6, 6));
    settle();
    ASSERT_EQ(inbox->modelsToSave().size(), 2u);
    rawExecute(
        "CREATE TRIGGER refuse_last BEFORE INSERT ON notification_log WHEN (SELECT count(*) FROM notification_log) "
        ">= 1 BEGIN SELECT RAISE(ABORT, 'refused'); END");

    leave();
    EXPECT_EQ(columnOf("favorite", 4), 0);
    EXPECT_EQ(columnOf("reading", 2), 0);
    EXPECT_EQ(rawScalar("SELECT count(*) FROM notification_log"), 0);
    EXPECT_TRUE(heard.infos.empty());
    EXPECT_EQ(inbox->modelsToSave().size(), 2u) << "the marks wait for the next departure";

    rawExecute("DROP TRIGGER refuse_last");
    nav->pushViewController(inbox, false);
    settle();
    leave();
    EXPECT_EQ(columnOf("favorite", 4), 1);
    EXPECT_EQ(columnOf("reading", 2), 1);
    EXPECT_EQ(heard.infos.size(), 1u);
}

// Every segment, cards of each state and the detail, in both skins on a phone and a tablet.
TEST_F(UserNotificationsInboxTest, TheInboxAndTheDetailPassTheAudit) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string base = std::string(skin) + "-" + form.name + "-inbox";
            auto inbox = showInbox(skin, form);
            const struct {
                std::uint64_t segment;
                const char* name;
            } segments[] = {{UserNotificationsViewController::kSegmentAll, "all"},
                            {UserNotificationsViewController::kSegmentRead, "read"},
                            {UserNotificationsViewController::kSegmentUnread, "unread"},
                            {UserNotificationsViewController::kSegmentFavorite, "favourite"}};
            for (const auto& s : segments) {
                inbox->segmentedControl()->tapButtonAtSegment(s.segment);
                settle();
                const std::string name = base + "-" + s.name;
                SCOPED_TRACE(name);
                auto report = screens.shoot(name);
                EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
            }
            inbox->segmentedControl()->tapButtonAtSegment(UserNotificationsViewController::kSegmentAll);
            settle();
            inbox->openDetailAtIndexPath(ns::IndexPath::forRow(1, 0));
            const std::string name = base + "-detail";
            ASSERT_TRUE(std::dynamic_pointer_cast<UserNotificationCurrentCellViewController>(waitForContainer()))
                << name;
            auto report = screens.shoot(name);
            EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
            closeContainer();
        }
    }
    // The segment bar's Greek captions, longer than the English ones, in the other skin on both forms.
    testsupport::selectLanguage(std::string("el"));
    for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
        const std::string name = std::string(testsupport::kScreenSkins[1]) + "-el-" + form.name + "-inbox-all";
        SCOPED_TRACE(name);
        showInbox(testsupport::kScreenSkins[1], form);
        auto report = screens.shoot(name);
        EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
    }
    testsupport::selectLanguage(std::string("en"));
    screens.writeFindings();
}

// On every card the divider and the shadow strip along the top of the text stay above the text's first line: the
// text starts below them (it scrolls under the strip), in both skins on a phone and a tablet.
TEST_F(UserNotificationsInboxTest, TheDividerAndTheStripStayAboveTheFirstLineOfText) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            SCOPED_TRACE(std::string(skin) + "-" + form.name);
            auto inbox = showInbox(skin, form);
            std::size_t cards = 0;
            for (const auto& cell : inbox->modelDataCollectionView()->visibleCells()) {
                auto card = std::dynamic_pointer_cast<UserNotificationModelCollectionViewCell>(cell);
                if (!card) continue;
                ++cards;
                const auto text = card->notifNotesTextView();
                const auto in = [&](const std::shared_ptr<ui::View>& view) {
                    return view->convertRectToView(view->bounds(), card.get());
                };
                const double firstLine = in(text).minY() + text->textContainerInset().top;
                EXPECT_LE(in(card->notifLineLabel()).maxY(), firstLine) << text->text();
                EXPECT_LE(in(card->shadowImageView()).maxY(), firstLine) << text->text();
            }
            EXPECT_GT(cards, 0u);
        }
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
