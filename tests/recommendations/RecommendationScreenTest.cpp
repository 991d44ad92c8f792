// The personal recommendation screen as a store employee sees it on a tablet, in both skins: a group with chosen
// lines, the panel expanded with the notes, the group picker open, the cover of a club without groups; no screen
// on a phone; a declined consent covering the screen until it allows it. Then the mail button, the recommendation
// mail read back from the outbox, and the products' photos arriving from the development web service.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CentralDatabase.h"
#include "DemoData.h"
#include "DemoRecommendations.h"
#include "DevServer.h"
#include "GeneralClasses/AuthenticationClass.h"
#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "ModelDataPicker/ModelDataPickerCollectionViewController.h"
#include "RecommendationTestSupport.h"
#include "SetupClasses/SettingsBundle.h"
#include "ns/Bundle.h"
#include "ns/FileManager.h"
#include "ns/MailMessageReader.h"
#include "ns/OperationQueue.h"
#include "ns/Strings.h"
#include "ns/UserDefaults.h"
#include "recommendations/PersonalRecommendationCollectionViewCell.h"
#include "records/CustomerTerm.h"
#include "ui/Image.h"
#include "ui/MailComposeViewController.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace recommendationtest;
using Keys = std::vector<std::string>;

// Builds on the shared fixture, whose SetUp fills the catalogue and loads Maria; what it adds is
// one stored recommendation and one helper that captures and checks a screen.
class RecommendationScreenTest : public RecommendationTest {
protected:
    // The customer's stored recommendation of G1: a line in each of two categories, one with a note.
    void storeMariasRecommendation() {
        // Each line reads category/item/used_daily. In used_daily 1 stands for morning and 2 for
        // evening, so P1's 3 means both and P4's 0 means neither.
        storeHeader(300, "C1", "G1", {"C1/P1/3", "C2/P4/0"});
        // storeHeader writes no notes column, so the note is added afterwards. The update matches
        // by item alone, which is enough while a single header holds P1.
        rawExecute("UPDATE pr_tran_detail SET notes = 'Morning and evening, on a damp skin' WHERE item = 'P1'");
    }
    // Settles first so that pending layout and animations don't end up in the picture. A failed
    // audit is an EXPECT, so the remaining states are still captured in the same run.
    void shootAndAudit(const std::string& name) {
        settle();
        const auto report = screens.shoot(name);
        EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
    }
};

TEST_F(RecommendationScreenTest, TheScreenAndItsPanelsOnATabletInBothSkins) {
    // Stored once, before the loop: both skins read the same rows, and each pass makes its own
    // screens.
    storeMariasRecommendation();
    for (const char* skin : testsupport::kScreenSkins) {
        SCOPED_TRACE(skin);
        {
            auto screen = newScreen();
            ASSERT_TRUE(screen);
            show(skin, testsupport::kScreenForms[1], screen);
            // The default club offers two groups. G1 is preselected because it is the one with
            // stored lines; without any, the picker would open instead.
            EXPECT_EQ(screen->selectedGroup(), "G1");
            shootAndAudit(std::string(skin) + "-tablet-recommendations");
            screen->addNotesButtonTapped();
            EXPECT_TRUE(screen->isPanelExpanded()) << "the notes open the panel first";
            shootAndAudit(std::string(skin) + "-tablet-recommendations-notes");
            screen->didShowHideGroupsButtonTapped();
            EXPECT_TRUE(screen->isGroupPickerOpen());
            shootAndAudit(std::string(skin) + "-tablet-recommendations-groups");
            // Collapsing the panel while the notes show hides the notes first.
            screen->showHideSelectedItemsAction();
            // The notes are hidden over time, so alpha is read only after settling. The check asks
            // for less than half visible, not for an exact zero.
            settle();
            EXPECT_LT(screen->selectedItemsNotesTableView()->alpha(), 0.5);
        }
        {
            // A customer without a consent record sees the screen; a club without groups covers it.
            rawExecute("DELETE FROM customer_term");
            // C2 has no stored recommendation, but PLAIN offers only G1, so a group can be shown
            // without asking for one.
            auto screen = newScreen("PLAIN", false, Customer::cachedCustomer("C2"));
            ASSERT_TRUE(screen);
            show(skin, testsupport::kScreenForms[1], screen);
            EXPECT_FALSE(screen->isBlocked());
            // The fixture links groups to GOLD and PLAIN only, so this club code finds none. The
            // customer is Maria again, whose consent row, if any, was deleted above; the cover can
            // therefore only come from the club.
            auto none = newScreen("NOCLUB");
            ASSERT_TRUE(none);
            show(skin, testsupport::kScreenForms[1], none);
            EXPECT_TRUE(none->isBlocked()) << "a club without groups";
            shootAndAudit(std::string(skin) + "-tablet-recommendations-blocked");
        }
    }
}

TEST_F(RecommendationScreenTest, ADeclinedConsentCoversTheScreenEachTimeItShows) {
    // A row holding 0 is a refusal, which differs from having no row at all: the test above
    // expects a customer without a row to see the screen. It must exist before the screen is
    // shown.
    rawExecute("INSERT INTO customer_term (customer, accepted_variable1) VALUES ('C2', 0)");
    auto john = Customer::cachedCustomer("C2");
    ASSERT_TRUE(john);
    auto screen = newScreen("PLAIN", false, john);
    ASSERT_TRUE(screen);
    show(screen);
    EXPECT_TRUE(screen->isBlocked());
    ASSERT_TRUE(screen->blockedLabel());
    EXPECT_EQ(screen->blockedLabel()->text(), "The customer declined personal recommendations");
    EXPECT_FALSE(screen->view()->isUserInteractionEnabled());
    // The consent now allows it: the next showing takes the cover away.
    auto term = john->getCustomerTerm();
    ASSERT_TRUE(term);
    // Changes the term reached through the same customer object the screen was given. The test
    // writes nothing to the database, so the screen has to read the consent from that object.
    term->setAccepted_variable1(ns::Value(1));
    // Calling the appearance method directly stands for a second showing of the same screen, which
    // proves that the consent is evaluated again and not only when the view loads.
    screen->viewWillAppear(false);
    EXPECT_FALSE(screen->isBlocked());
    EXPECT_TRUE(screen->view()->isUserInteractionEnabled());
    EXPECT_FALSE(screen->recommendedItemsCollectionView()->isHidden());
}

TEST_F(RecommendationScreenTest, APhoneGetsNoScreen) {
    // Form 0 is the phone, form 1 the tablet used above. The window has to be open before the
    // factory is asked, and the fixture's newScreen can't be used here because it fails the test
    // on a null screen.
    screens.openWindow(testsupport::kScreenSkins[0], testsupport::kScreenForms[0]);
    EXPECT_FALSE(CustomerRecommendationScreenInterface::newScreen());
    // The class can still be found by its name, so the null result above comes from the device
    // form and not from a class that was never registered.
    EXPECT_TRUE(ns::Class::named(Screen::staticClass().name()));
}

TEST_F(RecommendationScreenTest, TheMailButtonIsThereWithoutScenarioOrWithTheCustomersEmailConsent) {
    rawExecute("INSERT INTO cust_param_scenario (code, descr, send_email_pr) VALUES ('SC1', 'Gold', 1)");
    struct Case {
        const char* name;
        const char* club;
        bool isNew;
        bool allowed;
    };
    // The first and third cases use the same club and differ only in isNew, so the new customer
    // alone turns the button off.
    for (const Case& c : {Case{"a club without scenario, no consent", "PLAIN", false, true},
                          Case{"a club whose scenario mails, no e-mail consent", kClub, false, false},
                          Case{"a new customer", "PLAIN", true, false}}) {
        SCOPED_TRACE(c.name);
        auto screen = newScreen(c.club, c.isNew);
        ASSERT_TRUE(screen);
        show(screen);
        EXPECT_EQ(screen->isEmailAllowed(), c.allowed);
        // A button that was never made and one that is not in a view both count as absent, so the
        // test doesn't depend on how the screen leaves it out.
        EXPECT_EQ(screen->sendEmailButton() != nullptr && screen->sendEmailButton()->superview() != nullptr, c.allowed);
    }
}

TEST_F(RecommendationScreenTest, TheMailButtonWritesTheRecommendationMailWithTheInsertedTextsEscaped) {
    // The mail template is looked up in the main bundle, so the link must be there before the
    // button is tapped. This overload throws if the link already exists.
    std::filesystem::create_symlink(std::filesystem::path(ORVAN_RESOURCES_DIR) / "Email.bundle",
                                    std::filesystem::path(ns::Bundle::main()->bundlePath()) / "Email.bundle");
    SettingsBundle::writeToSettingsValueForSetting(ns::Value("ZV"), kSettingSkin);
    ns::UserDefaults::standard().setObject(ns::Value("tablet@store.example"),
                                           ui::MailComposeViewController::kMailAccountAddressKey);
    storeHeader(300, "C1", "G1", {"C1/P1/3", "C2/P4/0"});
    // The note carries both a tag and double quotes, so the checks below cover the escaping of
    // angle brackets and of quotes.
    rawExecute("UPDATE pr_tran_detail SET notes = 'Use <b>twice</b> a day, \"gently\"' WHERE item = 'P1'");
    auto screen = newScreen("PLAIN");
    ASSERT_TRUE(screen);
    show(screen);
    ASSERT_TRUE(screen->sendEmailButton() && screen->sendEmailButton()->isEnabled());
    tap(screen->sendEmailButton());
    std::shared_ptr<ui::MailComposeViewController> composer;
    // The composer may appear only after the run loop has turned, so the loop runs until it is
    // found or ten seconds pass.
    ns::RunLoop::main().runUntil(
        [&] {
            // Follows the chain of presented controllers from the root, since the composer may sit
            // on top of another one. When none matches, composer stays null and the assertion
            // below reports it.
            for (ui::ViewControllerPtr at = screens.window->rootViewController(); at;
                 at = at->presentedViewController())
                if ((composer = std::dynamic_pointer_cast<ui::MailComposeViewController>(at))) return true;
            return false;
        },
        10.0);
    ASSERT_TRUE(composer) << "no composer";
    EXPECT_EQ(composer->message().to, std::vector<std::string>{"maria@example.com"});
    std::optional<std::string> path = composer->send();
    ASSERT_TRUE(path);
    ns::Error error;
    std::optional<ns::MailMessage> mail = ns::MailMessageReader::readFile(*path, &error);
    ASSERT_TRUE(mail) << error.localizedDescription();
    EXPECT_TRUE(mail->bodyIsHTML);
    // The template filled: the customer, both categories' products, the note escaped.
    for (const char* piece : {"Maria", "Cleansing gel", "Day cream", "Cleansing", "Day care",
                              "Use &lt;b&gt;twice&lt;/b&gt; a day, &quot;gently&quot;"})
        EXPECT_NE(mail->body.find(piece), std::string::npos) << piece;
    // Finding the escaped note is not enough: the raw one could appear elsewhere in the same body.
    EXPECT_EQ(mail->body.find("<b>twice"), std::string::npos);
    for (const char* marker : {"REPLACE::CUSTOMERFULLNAME", "REPLACE::RECOMMENDATIONITEMS", "REPLACE::BAFULLNAME",
                               "REPLACE::Am/Pm"})
        EXPECT_EQ(mail->body.find(marker), std::string::npos) << marker;
    // The gel's morning and evening; the cream, used at no time of day, shows no time.
    const auto count = [&](const std::string& text) {
        std::size_t n = 0;
        for (auto at = mail->body.find(text); at != std::string::npos; at = mail->body.find(text, at + 1)) ++n;
        return n;
    };
    // The angle brackets limit the count to an element whose whole text is the label, so the
    // letters inside another word don't add to it.
    EXPECT_EQ(count(">AM<"), 1u) << mail->body;
    EXPECT_EQ(count(">PM<"), 1u) << mail->body;
}

TEST_F(RecommendationScreenTest, TheProductsPhotosArriveFromTheService) {
    const std::string folder = testsupport::tempDir();
    devserver::DevServerOptions options;
    options.databasePath = folder + "/central.sqlite";
    options.scriptsDirectory = std::string(ORVAN_RESOURCES_DIR) + "/DatabaseScripts.bundle/Orvan_V3";
    options.hmacKey = "recommendation-test-key";
    devserver::DemoData::Outcome outcome = devserver::DemoData::Outcome::Kept;
    ns::Error error;
    ASSERT_TRUE(
        devserver::DemoData::prepareDatabase(options.databasePath, options.scriptsDirectory, "", &outcome, &error))
        << error.localizedDescription();
    devserver::DevServer server(options);
    // Port 0 leaves the choice of a free port to the system, and the returned number is the one in
    // use. The database has to be prepared before this, as the server works on the same file.
    const int port = server.start(0, &error);
    ASSERT_GT(port, 0) << error.localizedDescription();
    // The product as the devices receive it: its photo on the service.
    std::string address;
    {
        auto central = devserver::CentralDatabase::open(options.databasePath);
        address = central->query("SELECT photo_path FROM pr_item WHERE item = 'PR001'").scalar().stringValue();
    }
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    ASSERT_EQ(address.rfind("http://127.0.0.1:", 0), 0u) << address;
    // P1 borrows the photo of the service's PR001 and is marked as not downloaded. This comes
    // before P1 is fetched through the record cache below.
    rawExecute("UPDATE pr_item SET photo_path = '" + address + "', is_download = 0 WHERE item = 'P1'");
    CheckConnection::sharedCheckConnection()->applyLastUrlIndex(1, std::nullopt, JSON_URL_SYNCHRO);

    auto cell = ZOVCollectionViewCell::newFromXibName<PersonalRecommendationCollectionViewCell>(
        PersonalRecommendationCollectionViewCell::kNibName);
    ASSERT_TRUE(cell);
    auto product = PrItem::getCachedPrItemForCode("P1");
    cell->setIsTran(false);
    cell->setModelObject(product);
    // Taken right after the product is set, as the reference for noticing that the photo has
    // replaced it.
    const auto placeholder = cell->itemImageView()->image();
    // The queue finishing doesn't mean the cell has its photo: the image may be handed over on the
    // main run loop, which is why that loop runs next.
    Globals::sharedSingletonInstance()->downloadOperationQueue()->waitUntilAllOperationsAreFinished();
    ns::RunLoop::main().runUntil([&] { return cell->itemImageView()->image() != placeholder; }, 10.0);
    auto shown = cell->itemImageView()->image();
    ASSERT_TRUE(shown);
    EXPECT_NE(shown, placeholder);
    // Size is in points, so it is multiplied by the scale to get pixels: 80 points at scale 2
    // would give 160.
    EXPECT_DOUBLE_EQ(shown->size().width * shown->scale(), 160);
    // Kept on the device: the file, and the product marked downloaded.
    EXPECT_TRUE(std::filesystem::exists(
        ns::appendingPathComponent(GlobalMethods::getApplicationLibraryPath().value_or(""), "prItemsPhotos/P1.png")));
    EXPECT_EQ(apptest::rawScalar("SELECT is_download FROM pr_item WHERE item = 'P1'"), 1);
    // The connection object is shared by the whole process, so the index is put back for the tests
    // that follow.
    CheckConnection::sharedCheckConnection()->applyLastUrlIndex(kNoUrlIndex, std::nullopt, JSON_URL_SYNCHRO);
    server.stop();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
