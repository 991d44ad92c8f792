// Mails to a customer: the plain mail the profile opens, and the personal-recommendation mail filled from the
// template of the skin and language; each sent by the user and read back from the outbox.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Categories/NSStringTranslationAdditions.h"
#include "MailTestSupport.h"
#include "ZOVClasses/ZOVViewController.h"
#include "customers/edit/AddressMapInterfaces.h"
#include "ns/Crypto.h"
#include "ns/Strings.h"
#include "records/Customer.h"
#include "records/PrCategory.h"
#include "records/PrTranDetail.h"
#include "ui/Image.h"
#include "utilities/SendEmailToCustomer.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

// A template small enough to write the filled mail out: a subject, the customer, the items, the staff member, the
// category block, two item blocks and the time-of-use block inside the first.
constexpr const char* kTemplate =
    "<!-- StartLabelEmailPRSubject::Picks for you::EndLabelEmailPRSubject -->\n"
    "<p>[<!-- REPLACE::CUSTOMERFULLNAME -->]</p>\n"
    "<!-- REPLACE::RECOMMENDATIONITEMS -->\n"
    "<p>by <!-- REPLACE::BAFULLNAME --></p>\n"
    "<!-- Start of Category --><h2><!-- Category Title --></h2><!-- End of Category -->\n"
    "<!-- Start of Product -->A(<!-- Item Title -->|<!-- Item Description -->|<!-- Item Notes -->|"
    "<!-- REPLACE::Am/Pm -->|<!-- Pr Item Url -->)"
    "<!-- Start of Am/Pm -->[<!-- Am/Pm Title -->]<!-- End of Am/Pm --><!-- End of Product -->\n"
    "<!-- Start of Product No2 -->B(<!-- Item Title -->|<!-- REPLACE::Am/Pm -->)<!-- End of Product No2 -->\n";

// The filled first and second item blocks.
std::string blockA(const std::string& title, const std::string& description, const std::string& notes,
                   const std::string& time, const std::string& url) {
    // The time-of-use block sits inside the first item block. Its content is cut out but its two
    // markers stay, so each filled first block ends with the empty pair.
    return "A(" + title + "|" + description + "|" + notes + "|" + time + "|" + url +
           ")<!-- Start of Am/Pm --><!-- End of Am/Pm -->";
}
// The second block has a title and a time slot but no time-of-use block of its own; its time text
// is still made from the one inside the first block.
std::string blockB(const std::string& title, const std::string& time) { return "B(" + title + "|" + time + ")"; }

// usedDaily picks the time labels the tests expect: 1 gives morning, 2 evening, 3 both, 0 none,
// and a null value morning. Empty notes leave the field unset rather than storing an empty text.
std::shared_ptr<PrTranDetail> line(const std::string& category, const std::string& item, const ns::Value& usedDaily,
                                   const std::string& notes = "") {
    auto detail = std::make_shared<PrTranDetail>();
    detail->setPr_categ(ns::Value(category));
    detail->setItem(ns::Value(item));
    detail->setUsed_daily(usedDaily);
    if (!notes.empty()) detail->setNotes(ns::Value(notes));
    return detail;
}

// Carries the code alone, so a category title seen in a mail must have come from the database rows
// of SetUp.
std::shared_ptr<PrCategory> category(const std::string& code) {
    auto record = std::make_shared<PrCategory>();
    record->setCode(ns::Value(code));
    return record;
}

// An empty list gives an empty array, not a null value; the EYES category relies on that.
ns::Value lines(const std::vector<std::shared_ptr<PrTranDetail>>& details) {
    ns::Array array;
    for (const auto& detail : details) array.push_back(ns::Value(detail));
    return ns::Value(array);
}

// Counts matches that do not overlap, as the search goes on behind each match. The piece must not
// be empty, or the search would stay at one position and not end.
std::size_t occurrences(const std::string& text, const std::string& piece) {
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++count;
    return count;
}

// Gives the tests a small catalogue in the database, one skin picture in the test's bundle, and
// helpers that build customers, write templates and send the recommendation mail.
class SendEmailToCustomerTest : public mailtest::MailTest {
protected:
    void SetUp() override {
        MailTest::SetUp();
        // The ampersand in "Body & bath" has to arrive escaped in the mail. XTRA, which one test
        // uses, has no row here and so gets an empty heading.
        apptest::rawExecute(
            "INSERT INTO pr_categ (code, descr, sort, active) VALUES ('FACE', 'Face care', 1, 1), "
            "('BODY', 'Body & bath', 2, 1), ('EYES', 'Eyes', 3, 1)");
        apptest::rawExecute(
            "INSERT INTO pr_categ_lang_descr (code, language, descr) VALUES ('FACE', 'el', 'Περιποίηση προσώπου'), "
            "('BODY', 'el', 'Σώμα')");
        // The photo paths differ on purpose: P1 has a web address with an ampersand, P2 NULL and
        // P3 an empty text, which both lead to the skin's picture, and P4 and P5 a bare file name
        // that goes into the mail as it is. P9, used by one test, has no row at all.
        apptest::rawExecute(
            "INSERT INTO pr_item (item, descr, full_descr, active, photo_path) VALUES "
            "('P1', 'Day cream', 'Light cream', 1, 'https://img.example/p1.png?size=2&x=1'), "
            "('P2', 'Serum', 'Vitamin serum', 1, NULL), ('P3', 'Toner', NULL, 1, ''), "
            "('P4', 'Shower gel', 'Citrus <fresh>', 1, 'p4.png'), ('P5', 'Eye gel', 'Cooling', 1, 'p5.png')");
        // P1 and P4 are the items the Greek tests use.
        apptest::rawExecute(
            "INSERT INTO pr_item_lang_descr (code, language, descr, full_descr) VALUES "
            "('P1', 'el', 'Κρέμα ημέρας', 'Ελαφριά κρέμα'), ('P4', 'el', 'Αφρόλουτρο', 'Εσπεριδοειδή')");
        // The staff name in the mails is read from this row; one test changes it and expects the
        // new text.
        apptest::rawExecute("INSERT INTO iuser (code, descr) VALUES ('U1', 'Anna K.')");
        // The serum's picture in the skin's recommendation images.
        serumPicture = ui::Image::fromPixels(2, 2, 1, std::vector<std::uint32_t>(4, 0xff336699u))->pngRepresentation();
        // The file is named after the item code, which is how P2 finds it. P3 and P9 have no such
        // file and end up without a picture.
        writeBundleFile("ZV-Images.bundle/PR/P2.png", std::string(serumPicture.begin(), serumPicture.end()));
    }

    // An empty email stands for a customer without an address.
    std::shared_ptr<Customer> customer(const std::string& language, const std::string& email = "maria@example.com") {
        auto record = std::make_shared<Customer>();
        record->setCode(ns::Value("C1"));
        record->setFname(ns::Value("Maria"));
        record->setLname(ns::Value("Papadopoulou"));
        record->setEmail(ns::Value(email));
        record->setLanguage(ns::Value(language));
        return record;
    }
    // The folder path is skin, then language; a second call for the same pair replaces the text.
    void writeTemplate(const std::string& skin, const std::string& language, const std::string& text) {
        writeBundleFile("Email.bundle/" + skin + "/" + language + "/email_template.html", text);
    }

    // The recommendation mail sent and read back; nullopt when no composer came.
    std::optional<ns::MailMessage> recommendationMail(const ns::Value& info) {
        // Without a presenting screen the composer comes over the top screen, which is where it is
        // then looked for.
        SendEmailToCustomer::sendEmailWithInfoDictionary(info, nullptr);
        auto composer = presentedComposer(1.0);
        if (!composer) return std::nullopt;
        return sendAndReadBack(composer);
    }

    // The exact bytes written to the bundle, kept so that a test can compare them with the base64
    // text in a mail.
    ns::Data serumPicture;
};

}  // namespace

// The recipient is checked twice: in the composer before sending, and in the mail read back from
// the outbox.
TEST_F(SendEmailToCustomerTest, ThePlainMailFromTheProfileGoesToTheCustomerAndLandsInTheOutbox) {
    // The profile reaches the class by its name.
    SendEmailToCustomerInterface::sendEmailToCustomerWith(customer("el"));
    auto composer = presentedComposer();
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->message().to, std::vector<std::string>{"maria@example.com"});
    std::optional<ns::MailMessage> mail = sendAndReadBack(composer);
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->from, mailtest::kAccount);
    EXPECT_EQ(mail->to, std::vector<std::string>{"maria@example.com"});
    EXPECT_EQ(mail->subject, "");
    EXPECT_EQ(mail->body, "");
    EXPECT_FALSE(mail->bodyIsHTML);
    EXPECT_FALSE(presentedAlert()) << "a sent mail shows no alert";
}

// The three situations share one root screen, so each must clear what it presented before the next
// begins.
TEST_F(SendEmailToCustomerTest, ThePlainMailWithoutAddressAccountOrScreen) {
    // No address: the composer opens without recipient, for the user to type one.
    SendEmailToCustomer::sendEmailToCustomer(customer("en", ""));
    auto composer = presentedComposer();
    ASSERT_TRUE(composer);
    EXPECT_TRUE(composer->message().to.empty());
    composer->cancel();
    // The composer has to be gone before the next step, which looks at what the root presents.
    ns::RunLoop::main().runUntil([&] { return root->presentedViewController() == nullptr; }, mailtest::kWaitSeconds);
    EXPECT_FALSE(presentedAlert());

    // No mail account: the device's alert, no composer.
    ns::UserDefaults::standard().removeObjectForKey(ui::MailComposeViewController::kMailAccountAddressKey);
    // With the account setting removed, the mail cannot be composed, and the user is told so by an
    // alert.
    SendEmailToCustomer::sendEmailToCustomer(customer("en"));
    auto alert = presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), mailtest::tr("errorMail"));
    root->dismissViewControllerAnimated(false, nullptr);

    // No screen to present from: nothing.
    ns::UserDefaults::standard().setObject(ns::Value(mailtest::kAccount),
                                           ui::MailComposeViewController::kMailAccountAddressKey);
    // A key window without a root controller leaves nothing to present from.
    auto empty = ui::View::create<ui::Window>(ui::Screen::mainScreen()->bounds());
    empty->makeKeyWindow();
    SendEmailToCustomer::sendEmailToCustomer(customer("en"));
    ns::RunLoop::main().runUntilIdle();
    // The first window still has its root, so this shows that the composer did not fall back to
    // it.
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(empty->rootViewController(), nullptr);
}

// Item numbers run on across categories, and odd numbers take the first block, even ones the
// second. FACE has items 1 to 4 (A, B, A, B), BODY has item 5 (A) and XTRA item 6 (B).
TEST_F(SendEmailToCustomerTest, ItemsAreNumberedAcrossCategoriesInDisplayOrderWithTheirTimesOfUse) {
    writeTemplate("ZV", "en", kTemplate);
    // FACE has three lines, BODY one, EYES none; XTRA is not in the display order.
    ns::Dictionary categories;
    // The mail must show FACE, BODY, XTRA. That is neither the order of insertion here nor the
    // order of the codes, so it can come only from the display order, with unlisted categories
    // last.
    categories[ns::Value("XTRA")] = lines({line("XTRA", "P5", ns::Value())});
    categories[ns::Value("BODY")] = lines({line("BODY", "P4", ns::Value(0), "After the gym")});
    // EYES is in the display order but has no lines, so it must leave no heading behind.
    categories[ns::Value("EYES")] = lines({});
    // The four lines cover morning, evening, both, and an item without a record.
    categories[ns::Value("FACE")] =
        lines({line("FACE", "P1", ns::Value(1), "Every day"), line("FACE", "P2", ns::Value(2)),
               line("FACE", "P3", ns::Value(3)), line("FACE", "P9", ns::Value(1))});
    const ns::Value info{
        {"customer", ns::Value(customer("en"))},
        {"categories", ns::Value(categories)},
        {"orderedCategories",
         ns::Value::array({ns::Value(category("FACE")), ns::Value(category("BODY")), ns::Value(category("EYES"))})}};
    std::optional<ns::MailMessage> mail = recommendationMail(info);
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->to, std::vector<std::string>{"maria@example.com"});
    // Cut from between the subject markers in the template's first line.
    EXPECT_EQ(mail->subject, "Picks for you");
    EXPECT_TRUE(mail->bodyIsHTML);

    const std::string serum = "data:image/png;base64," + ns::base64Encode(serumPicture);
    // What an item without any picture gets: the prefix with nothing behind it.
    const std::string empty = "data:image/png;base64,";
    // The expected run of blocks, headings included. Title, description and address arrive
    // escaped: "Body & bath" as "Body &amp; bath", "<fresh>" as "&lt;fresh&gt;".
    const std::string expectedItems =
        "<h2>Face care</h2>" +
        blockA("Day cream", "Light cream", "Every day", "[MORNING]", "https://img.example/p1.png?size=2&amp;x=1") +
        blockB("Serum", "[EVENING]") + blockA("Toner", "", "", "[MORNING][EVENING]", empty) +
        blockB("", "[MORNING]") +  // P9 has no record: no title, the skin picture of its code (none)
        "<h2>Body &amp; bath</h2>" +
        blockA("Shower gel", "Citrus &lt;fresh&gt;", "After the gym", "", "p4.png") +
        "<h2></h2>" + blockB("Eye gel", "[MORNING]");
    // Searching for the whole run at once also proves the order and that nothing stands between
    // the blocks.
    const std::size_t at = mail->body.find(expectedItems);
    EXPECT_NE(at, std::string::npos) << mail->body;
    // P2 is item 2 and lands in the second block, which has no picture marker.
    EXPECT_EQ(mail->body.find(serum), std::string::npos) << "the second block carries no picture";
    EXPECT_NE(mail->body.find("<p>by Anna K.</p>"), std::string::npos) << mail->body;
    // The blocks are cut out; their markers stay.
    EXPECT_NE(mail->body.find("<!-- Start of Category --><!-- End of Category -->"), std::string::npos);
    // The time-of-use markers lay inside this block, so they went with it and the pair is left
    // empty.
    EXPECT_NE(mail->body.find("<!-- Start of Product --><!-- End of Product -->"), std::string::npos);
    EXPECT_NE(mail->body.find("<!-- Start of Product No2 --><!-- End of Product No2 -->"), std::string::npos);
    // FACE, BODY and XTRA make three. The template's own heading was cut out with its block and
    // does not count.
    EXPECT_EQ(occurrences(mail->body, "<h2>"), 3u) << "EYES has no lines and no block";

    // Without a second item block every item uses the first; the serum then shows its skin picture.
    std::string oneBlock = kTemplate;
    // The second item block is the template's last line, so erasing to the end removes its markers
    // too.
    oneBlock.erase(oneBlock.find("<!-- Start of Product No2 -->"));
    writeTemplate("ZV", "en", oneBlock);
    mail = recommendationMail(info);
    ASSERT_TRUE(mail);
    EXPECT_EQ(occurrences(mail->body, "B("), 0u);
    // Four items of FACE, one of BODY and one of XTRA.
    EXPECT_EQ(occurrences(mail->body, "A("), 6u);
    // Item 2 now fills the first block, so its description and its picture, as base64, show up.
    EXPECT_NE(mail->body.find(blockA("Serum", "Vitamin serum", "", "[EVENING]", serum)), std::string::npos)
        << mail->body;
}

// Body, item texts and time labels follow the customer's language, while the subject falls back to
// a text in the selected language because the template has none.
TEST_F(SendEmailToCustomerTest, AGreekCustomerGetsTheGreekTemplateAndItemsUnderTheSubjectOfTheSelectedLanguage) {
    std::string withoutSubject = kTemplate;
    // Drops the first line, newline included, which is the one with the subject markers.
    withoutSubject.erase(0, withoutSubject.find('\n') + 1);
    // The first line of each template tells which of the two was used.
    writeTemplate("ZV", "el", "EL\n" + withoutSubject);
    writeTemplate("ZV", "en", "EN\n" + withoutSubject);
    ns::Dictionary categories;
    // Used both times of day, so both labels are expected, morning first.
    categories[ns::Value("FACE")] = lines({line("FACE", "P1", ns::Value(3))});
    categories[ns::Value("BODY")] = lines({line("BODY", "P4", ns::Value(2))});
    // FACE has lines but is missing from the display order, so it must follow BODY.
    const ns::Value info{{"customer", ns::Value(customer("el"))},
                         {"categories", ns::Value(categories)},
                         {"orderedCategories", ns::Value::array({ns::Value(category("BODY"))})}};
    std::optional<ns::MailMessage> mail = recommendationMail(info);
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->subject, "Your personal recommendation");
    // Searching backwards from position 0 can match only at the start, so this is a starts-with
    // test.
    EXPECT_EQ(mail->body.rfind("EL\n", 0), 0u) << mail->body;
    // The labels are looked up in the customer's language, not the selected one, and put in
    // capitals.
    const std::string morning =
        ns::uppercased(NSStringTranslationAdditions::getLanguageTranslationForLanguage("labelAm", "el"));
    const std::string evening =
        ns::uppercased(NSStringTranslationAdditions::getLanguageTranslationForLanguage("labelPm", "el"));
    // A written-out value, so that a label missing its translation cannot pass by being compared
    // with itself.
    EXPECT_EQ(evening, "ΒΡΑΔΥ");  // Greek in capitals drops its accents
    // BODY is listed, FACE is not: BODY first.
    const std::string expectedItems =
        "<h2>Σώμα</h2>" + blockA("Αφρόλουτρο", "Εσπεριδοειδή", "", "[" + evening + "]", "p4.png") +
        "<h2>Περιποίηση προσώπου</h2>" + blockB("Κρέμα ημέρας", "[" + morning + "][" + evening + "]");
    EXPECT_NE(mail->body.find(expectedItems), std::string::npos) << mail->body;
}

// Markers are placed inside values that go in before or around the replacement of those same
// markers. If a value kept its marker intact, a later replacement would fill it.
TEST_F(SendEmailToCustomerTest, EveryValueIsEscapedAndAMarkerInAValueStaysText) {
    writeTemplate("ZV", "en", kTemplate);
    apptest::rawExecute("UPDATE iuser SET descr = 'Anna <i>&</i>' WHERE code = 'U1'");
    // The title carries the marker of the notes, and the photo path a quotation mark that would
    // end an attribute around it.
    apptest::rawExecute(
        "UPDATE pr_item SET descr = '<b>&<!-- Item Notes -->', photo_path = 'x\" onerror=\"y' "
        "WHERE item = 'P1'");
    auto maria = customer("en");
    // The name carries the marker of the staff name, which the template also has further down.
    maria->setFname(ns::Value("Maria <b>& <!-- REPLACE::BAFULLNAME -->"));
    ns::Dictionary categories;
    // The notes carry the marker of the item list itself, which would put the items in a second
    // time.
    categories[ns::Value("FACE")] =
        lines({line("FACE", "P1", ns::Value(0), "<b>& <!-- Item Title --> <!-- REPLACE::RECOMMENDATIONITEMS -->")});
    // With an empty display order FACE still appears, as an unlisted category.
    const ns::Value info{{"customer", ns::Value(maria)},
                         {"categories", ns::Value(categories)},
                         {"orderedCategories", ns::Value::array({})}};
    std::optional<ns::MailMessage> mail = recommendationMail(info);
    ASSERT_TRUE(mail);
    const std::string& body = mail->body;
    // The template has neither of these two tags, so a match could come only from a value that was
    // not escaped.
    EXPECT_EQ(body.find("<b>"), std::string::npos) << body;
    EXPECT_EQ(body.find("<i>"), std::string::npos) << body;
    // Each character is escaped once: "<b>&" becomes "&lt;b&gt;&amp;", not "&amp;lt;b". The
    // closing bracket is the template's own, so the name ends right there.
    EXPECT_NE(body.find("Maria &lt;b&gt;&amp; &lt;!-- REPLACE::BAFULLNAME --&gt; Papadopoulou]"), std::string::npos)
        << body;
    EXPECT_NE(body.find(blockA("&lt;b&gt;&amp;&lt;!-- Item Notes --&gt;", "Light cream",
                               "&lt;b&gt;&amp; &lt;!-- Item Title --&gt; &lt;!-- REPLACE::RECOMMENDATIONITEMS --&gt;",
                               "", "x&quot; onerror=&quot;y")),
              std::string::npos)
        << body;
    // A second match would mean that the marker in the customer's name had been filled as well.
    EXPECT_EQ(occurrences(body, "Anna &lt;i&gt;&amp;&lt;/i&gt;"), 1u) << body;
    EXPECT_EQ(occurrences(body, "A("), 1u) << "the items were put in once";
}

// With no categories the blocks are not cut out, so the mail still holds their text and inner
// markers; only the three general markers are filled.
TEST_F(SendEmailToCustomerTest, WithoutCategoriesTheBlocksStayAndTheItemsAreEmpty) {
    writeTemplate("ZV", "en", kTemplate);
    const ns::Value info{{"customer", ns::Value(customer("en"))},
                         {"categories", ns::Value(ns::Dictionary())},
                         {"orderedCategories", ns::Value::array({})}};
    std::optional<ns::MailMessage> mail = recommendationMail(info);
    ASSERT_TRUE(mail);
    std::string expected = kTemplate;
    // 34, and 37 and 28 below, are the lengths of the markers being replaced; they must change
    // together with the marker texts.
    expected.replace(expected.find("<!-- REPLACE::CUSTOMERFULLNAME -->"), 34,
                     customer("en")->getFullCustomerTitleNameWithCommunityTitle());
    expected.replace(expected.find("<!-- REPLACE::RECOMMENDATIONITEMS -->"), 37, "");
    expected.replace(expected.find("<!-- REPLACE::BAFULLNAME -->"), 28, "Anna K.");
    // Comparing the whole body also shows that the subject line stays in it.
    EXPECT_EQ(mail->body, expected);
}

// Covers which screen the composer appears over, along with a customer who has no address.
TEST_F(SendEmailToCustomerTest, TheRecommendationComesOverTheGivenScreenWhenVisibleAndWithoutRecipientWhenNoAddress) {
    writeTemplate("ZV", "en", kTemplate);
    // The recommendation screen on view: the composer comes over it, addressed to nobody for a customer without one.
    auto recommendations = std::make_shared<ZOVViewController>();
    root->presentViewController(recommendations, false, nullptr);
    // The given screen is used if it is visible, so the test must wait for that before asking for
    // the mail.
    ns::RunLoop::main().runUntil([&] { return recommendations->isViewControllerVisible(); }, mailtest::kWaitSeconds);
    ASSERT_TRUE(recommendations->isViewControllerVisible());
    const ns::Value info{{"customer", ns::Value(customer("en", ""))},
                         {"categories", ns::Value(ns::Dictionary())},
                         {"orderedCategories", ns::Value::array({})}};
    SendEmailToCustomer::sendEmailWithInfoDictionary(info, recommendations);
    // The composer is looked for on the recommendation screen, not on the root, which already
    // presents that screen.
    ns::RunLoop::main().runUntil([&] { return recommendations->presentedViewController() != nullptr; },
                                 mailtest::kWaitSeconds);
    auto composer =
        std::dynamic_pointer_cast<ui::MailComposeViewController>(recommendations->presentedViewController());
    ASSERT_TRUE(composer);
    EXPECT_TRUE(composer->message().to.empty());
    EXPECT_EQ(composer->message().subject, "Picks for you");
    composer->cancel();
    // The screens are taken down from the top, the composer first, so that the last case starts
    // from a bare root.
    ns::RunLoop::main().runUntil([&] { return !recommendations->presentedViewController(); }, mailtest::kWaitSeconds);
    root->dismissViewControllerAnimated(false, nullptr);
    ns::RunLoop::main().runUntil([&] { return !root->presentedViewController(); }, mailtest::kWaitSeconds);

    // A screen that is not on view: the composer comes over the top screen.
    SendEmailToCustomer::sendEmailWithInfoDictionary(info, std::make_shared<ZOVViewController>());
    // The screen passed in was not presented anywhere, so the composer comes over the root
    // instead.
    EXPECT_TRUE(presentedComposer());
}

// The search goes through the selected skin in the customer's language, then the selected skin in
// English; in demo mode the same two steps follow for the skin ZV. The first template found wins.
TEST_F(SendEmailToCustomerTest, TheTemplateIsLookedUpBySkinAndLanguageWithTheDefaultSkinOnlyInDemo) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> templates;  // skin/language folder -> text
        std::string customerLanguage;
        bool demo;
        std::optional<std::string> body;  // nullopt: no composer
        bool alert;
    };
    // An empty template opens no composer but raises no alert either, unlike a missing or
    // unreadable one. The UTF-16 text needs its length of 6 (a mark of 2 bytes and two characters
    // of 2) because it contains zero bytes. Joined to the skin's folder, "../ZVDark/el" would
    // reach the existing Greek template; getting "dark en" shows that the code was not used as a
    // path.
    const std::vector<Case> cases = {
        {"selected skin, customer's language",
         {{"ZVDark/el", "dark el"}, {"ZVDark/en", "dark en"}},
         "el",
         false,
         "dark el",
         false},
        {"selected skin, default language",
         {{"ZVDark/en", "dark en"}, {"ZV/el", "light el"}},
         "el",
         false,
         "dark en",
         false},
        {"default skin refused outside demo",
         {{"ZV/el", "light el"}, {"ZV/en", "light en"}},
         "el",
         false,
         std::nullopt,
         true},
        {"default skin in demo", {{"ZV/el", "light el"}, {"ZV/en", "light en"}}, "el", true, "light el", false},
        {"default skin, default language in demo", {{"ZV/en", "light en"}}, "el", true, "light en", false},
        {"nothing anywhere", {}, "el", true, std::nullopt, true},
        {"an empty template", {{"ZVDark/el", ""}}, "el", false, std::nullopt, false},
        {"a template in no text encoding", {{"ZVDark/el", "<p>\x80\x81</p>"}}, "el", false, std::nullopt, true},
        {"UTF-16 with its mark", {{"ZVDark/el", std::string("\xfe\xff\x00h\x00i", 6)}}, "el", false, "hi", false},
        {"a language code that is a path",
         {{"ZVDark/en", "dark en"}, {"ZVDark/el", "dark el"}},
         "../ZVDark/el",
         false,
         "dark en",
         false},
    };
    // Set once for the whole table; the cases change the templates, the customer's language and
    // demo mode.
    SettingsBundle::writeToSettingsValueForSetting(ns::Value("ZVDark"), kSettingSkin);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Templates of the case before would otherwise be found by this one.
        std::filesystem::remove_all(bundle + "/Email.bundle");
        for (const auto& [folder, text] : c.templates)
            writeBundleFile("Email.bundle/" + folder + "/email_template.html", text);
        SettingsBundle::writeToSettingsValueForSetting(ns::Value(c.demo), kSettingDemo);
        const ns::Value info{{"customer", ns::Value(customer(c.customerLanguage))},
                             {"categories", ns::Value(ns::Dictionary())},
                             {"orderedCategories", ns::Value::array({})}};
        SendEmailToCustomer::sendEmailWithInfoDictionary(info, nullptr);
        // Some cases expect nothing to appear, so the loop runs until idle instead of waiting for
        // a composer.
        ns::RunLoop::main().runUntilIdle();
        // Read once and cast to both types, so at most one of composer and alert is set.
        auto presented = root->presentedViewController();
        auto composer = std::dynamic_pointer_cast<ui::MailComposeViewController>(presented);
        auto alert = std::dynamic_pointer_cast<ui::AlertController>(presented);
        if (c.body) {
            std::optional<ns::MailMessage> mail = sendAndReadBack(composer);
            ASSERT_TRUE(mail);
            EXPECT_EQ(mail->body, *c.body);
        } else {
            EXPECT_FALSE(composer);
        }
        // On failure the message names the class of what was presented instead.
        EXPECT_EQ(alert != nullptr, c.alert) << (presented ? presented->objectClass().name() : "nothing");
        if (alert) {
            EXPECT_EQ(alert->message(), mailtest::tr("alertMessageNoEmailTemplateFound"));
            root->dismissViewControllerAnimated(false, nullptr);
            // The next case reads what the root presents, so this alert must be gone by then.
            ns::RunLoop::main().runUntil([&] { return !root->presentedViewController(); }, mailtest::kWaitSeconds);
        }
    }
}

// Works on the real resources instead of the small template, so a marker lost while editing a
// shipped template fails here.
TEST_F(SendEmailToCustomerTest, TheShippedTemplatesCarryEveryMarkerForEachSkinAndLanguage) {
    const std::vector<std::string> markers = {"<!-- StartLabelEmailPRSubject::",
                                              "::EndLabelEmailPRSubject -->",
                                              "<!-- REPLACE::CUSTOMERFULLNAME -->",
                                              "<!-- Start of Category -->",
                                              "<!-- End of Category -->",
                                              "<!-- Start of Product -->",
                                              "<!-- End of Product -->",
                                              "<!-- Start of Product No2 -->",
                                              "<!-- End of Product No2 -->",
                                              "<!-- Start of Am/Pm -->",
                                              "<!-- End of Am/Pm -->",
                                              "<!-- Category Title -->",
                                              "<!-- Pr Item Url -->",
                                              "<!-- Item Title -->",
                                              "<!-- Item Description -->",
                                              "<!-- Item Notes -->",
                                              "<!-- REPLACE::Am/Pm -->",
                                              "<!-- Am/Pm Title -->",
                                              "<!-- REPLACE::RECOMMENDATIONITEMS -->",
                                              "<!-- REPLACE::BAFULLNAME -->"};
    // Every shipped skin (an image bundle of the resources) has both languages.
    std::vector<std::string> skins;
    // The skins are taken from the folder, so a new skin is checked without a change to this test.
    for (const auto& entry : std::filesystem::directory_iterator(ORVAN_RESOURCES_DIR)) {
        const std::string name = entry.path().filename().string();
        // 14 is the length of "-Images.bundle": "ZV-Images.bundle" gives the skin "ZV".
        if (ns::hasSuffix(name, "-Images.bundle")) skins.push_back(name.substr(0, name.size() - 14));
    }
    // With no skins found, the loop below would pass without checking anything.
    ASSERT_FALSE(skins.empty());
    // The lookup reads from the test's own bundle, so the shipped templates are copied there.
    std::filesystem::copy(std::string(ORVAN_RESOURCES_DIR) + "/Email.bundle", bundle + "/Email.bundle",
                          std::filesystem::copy_options::recursive);
    for (const std::string& skin : skins) {
        for (const char* language : {"en", "el"}) {
            SCOPED_TRACE(skin + "/" + language);
            SettingsBundle::writeToSettingsValueForSetting(ns::Value(skin), kSettingSkin);
            std::optional<std::string> text = SendEmailToCustomer::checkBundleStringToReturnWithLanguage(language);
            ASSERT_TRUE(text);
            for (const std::string& marker : markers) EXPECT_NE(text->find(marker), std::string::npos) << marker;
            // A missing Greek template would fall back to the English one, which has the same
            // markers; the language attribute tells them apart.
            EXPECT_NE(text->find(std::string("lang=\"") + language + "\""), std::string::npos);
        }
    }
    // A lookup that found no usable template would have raised an alert.
    EXPECT_FALSE(presentedAlert());

    // The shipped template filled: the Greek customer's name and an item, the subject of the template.
    SettingsBundle::writeToSettingsValueForSetting(ns::Value("ZV"), kSettingSkin);
    ns::Dictionary categories;
    // Used both times of day, so both labels must appear. The notes hold the same words in small
    // letters with accents, so they cannot stand in for the capitals checked below.
    categories[ns::Value("FACE")] = lines({line("FACE", "P1", ns::Value(3), "Πρωί και βράδυ")});
    const ns::Value info{{"customer", ns::Value(customer("el"))},
                         {"categories", ns::Value(categories)},
                         {"orderedCategories", ns::Value::array({ns::Value(category("FACE"))})}};
    std::optional<ns::MailMessage> mail = recommendationMail(info);
    ASSERT_TRUE(mail);
    // The customer is Greek and this template has a subject of its own, so the subject is Greek
    // here rather than in the selected language.
    EXPECT_EQ(mail->subject, "Η προσωπική σας πρόταση ομορφιάς");
    for (const char* text : {"Περιποίηση προσώπου", "Κρέμα ημέρας", "Πρωί και βράδυ", "Anna K.", "ΠΡΩΙ", "ΒΡΑΔΥ"})
        EXPECT_NE(mail->body.find(text), std::string::npos) << text;
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
