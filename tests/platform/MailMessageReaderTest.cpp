// Reading stored mails back: what the writer wrote comes back whole (headers decoded, bodies and attachments
// decoded), mails written by other programs in the usual forms read too, and text that is not a mail is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestContainer.h"
#include "ns/FileManager.h"
#include "ns/MailMessage.h"
#include "ns/MailMessageReader.h"

namespace {
namespace ORVAN_TEST_FILE {

// Takes the characters over one by one, so line ends and zero bytes stay exactly as written.
ns::Data bytesOf(const std::string& text) { return ns::Data(text.begin(), text.end()); }

// Writes each mail with rfc5322Text and compares what the reader returns field by field, so a
// change made to only one of the two sides shows up here.
TEST(MailMessageReaderTest, WrittenMailsReadBackWhole) {
    struct Case {
        const char* name;
        ns::MailMessage mail;
    };
    // The smallest mail: an empty subject and an empty body must come back as empty strings, not
    // lead to a refusal.
    ns::MailMessage plain;
    plain.from = "tablet@store.example";
    plain.to = {"maria@example.org"};
    plain.subject = "";
    plain.body = "";

    ns::MailMessage html;
    html.from = "tablet@store.example";
    html.to = {"a@example.org", "b@example.org"};
    html.cc = {"c@example.org"};
    // The Greek text can't stand in a header as it is and has to be encoded. The "=?x?=" inside it
    // resembles an encoded word without being one, and must come back as plain characters.
    html.subject = "Η πρόταση ομορφιάς σας για την εβδομάδα, με προϊόντα που διαλέξαμε για εσάς =?x?= τέλος";
    // Mixes a CRLF with a bare LF on purpose: the body has to return byte for byte, with neither
    // line end turned into the other.
    html.body = "<html><body><p>Γεια σας &amp; καλώς ήρθατε</p>\r\n<!-- marker -->\n</body></html>";
    html.bodyIsHTML = true;

    ns::MailMessage attached;
    attached.from = "tablet@store.example";
    attached.to = {"support@orvan.example"};
    attached.subject = "ORVANZov - Support - U01 - Sync failed";
    attached.body = "-----\nIPAD INFO\n\n";
    // The data holds a zero byte, a CR LF pair and 0xff, which is never valid in UTF-8, so any
    // handling of it as text would change it. The name has no extension, and none may be added.
    attached.attachments.push_back({ns::Data{0xff, 0xd8, 0x00, 0x0d, 0x0a, 0xff, 0xd9}, "image/jpeg", "screenshot"});
    // A text attachment is held to the same rule as a binary one: its CRLF stays. The long Greek
    // name needs encoding in the part's headers.
    attached.attachments.push_back({bytesOf("one\r\ntwo"), "text/plain",
                                    "Αναφορά πωλήσεων καταστήματος Αθήνας για τον μήνα Δεκέμβριο του 2026.txt"});
    // A whole number of seconds, since the date header of a mail has no place for a fraction and
    // the comparison below is exact. The other two mails keep their default date, which has to
    // survive the trip as well.
    attached.date = ns::Date::fromTimeIntervalSince1970(1797460176);

    const std::vector<Case> cases = {{"plain", plain}, {"html", html}, {"attachments", attached}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ns::Error error;
        std::optional<std::string> text = c.mail.rfc5322Text(&error);
        ASSERT_TRUE(text) << error.localizedDescription();
        std::optional<ns::MailMessage> read = ns::MailMessageReader::read(*text, &error);
        ASSERT_TRUE(read) << error.localizedDescription();
        EXPECT_EQ(read->from, c.mail.from);
        EXPECT_EQ(read->to, c.mail.to);
        EXPECT_EQ(read->cc, c.mail.cc);
        EXPECT_EQ(read->subject, c.mail.subject);
        EXPECT_EQ(read->body, c.mail.body);
        EXPECT_EQ(read->bodyIsHTML, c.mail.bodyIsHTML);
        EXPECT_EQ(read->date.timeIntervalSince1970(), c.mail.date.timeIntervalSince1970());
        // The loop indexes both lists together, so it may only run when their lengths agree.
        ASSERT_EQ(read->attachments.size(), c.mail.attachments.size());
        for (std::size_t i = 0; i < read->attachments.size(); ++i) {
            EXPECT_EQ(read->attachments[i].mimeType, c.mail.attachments[i].mimeType);
            EXPECT_EQ(read->attachments[i].fileName, c.mail.attachments[i].fileName);
            EXPECT_EQ(read->attachments[i].data, c.mail.attachments[i].data);
        }
    }
}

TEST(MailMessageReaderTest, UsualFormsOfOtherWritersRead) {
    // LF line ends, display names, a quoted-printable body and Q-encoded words, a 7bit attachment named in the
    // content type.
    const std::string text =
        "From: Store <tablet@store.example>\n"
        "To: \"Maria P.\" <maria@example.org>, nikos@example.org\n"
        "Subject: =?utf-8?q?Caf=C3=A9_time?= =?UTF-8?B?IM6xzrE=?= ok\n"
        "Content-Type: multipart/mixed; boundary=XYZ\n"
        "\n"
        "--XYZ\n"
        "Content-Type: text/plain; charset=us-ascii\n"
        "Content-Transfer-Encoding: quoted-printable\n"
        "\n"
        "a long line=\n"
        " joined =3D done\n"
        "--XYZ\n"
        "Content-Type: text/csv; name=\"rows.csv\"\n"
        "\n"
        "a,b\n"
        "--XYZ--\n";
    ns::Error error;
    std::optional<ns::MailMessage> read = ns::MailMessageReader::read(text, &error);
    ASSERT_TRUE(read) << error.localizedDescription();
    EXPECT_EQ(read->from, "tablet@store.example");
    // A display name is dropped along with its quotes, leaving the address from the angle
    // brackets; an address without brackets is taken as it stands.
    EXPECT_EQ(read->to, (std::vector<std::string>{"maria@example.org", "nikos@example.org"}));
    // White space between two encoded words doesn't count, so the space before the Greek letters
    // comes from inside the second word, whose bytes are 20 CE B1 CE B1. The "_" of the first word
    // stands for a space. The one before "ok" stays, because plain text follows it.
    EXPECT_EQ(read->subject, "Café time αα ok");
    // An "=" at the end of a line joins it to the next and "=3D" is an equals sign. The line break
    // before a boundary belongs to the boundary, so the body ends without one.
    EXPECT_EQ(read->body, "a long line joined = done");
    EXPECT_FALSE(read->bodyIsHTML);
    ASSERT_EQ(read->attachments.size(), 1u);
    // This part has no Content-Disposition header, so both its role as an attachment and its name
    // come from the content type.
    EXPECT_EQ(read->attachments[0].fileName, "rows.csv");
    EXPECT_EQ(read->attachments[0].data, bytesOf("a,b"));
}

TEST(MailMessageReaderTest, TextThatIsNotAMailIsRefused) {
    // Ends right after the last header line, without the blank line that closes the headers. Each
    // case adds what it needs, so its own defect is the reason for the refusal.
    const char* const head = "From: a@b.example\r\nTo: c@d.example\r\nSubject: x\r\n";
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"no blank line after the headers", std::string(head)},
        {"a header without a name", std::string(head) + ": x\r\n\r\nbody"},
        {"a continuation before any header", " folded\r\n\r\nbody"},
        {"bad base64", std::string(head) + "Content-Transfer-Encoding: base64\r\n\r\n!!!!\r\n"},
        {"not UTF-8", std::string(head) + "\r\n\xff\xfe body"},
        {"another charset", std::string(head) + "Content-Type: text/plain; charset=iso-8859-7\r\n\r\nx"},
        {"multipart without boundary", std::string(head) + "Content-Type: multipart/mixed\r\n\r\n--\r\n"},
        {"multipart without its end",
         std::string(head) + "Content-Type: multipart/mixed; boundary=\"B\"\r\n\r\n--B\r\n\r\nbody\r\n"},
        {"an unknown transfer encoding", std::string(head) + "Content-Transfer-Encoding: x-gzip\r\n\r\nbody"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        // A fresh error for each text, so a code left from the case before can't satisfy the
        // checks.
        ns::Error error;
        EXPECT_FALSE(ns::MailMessageReader::read(text, &error));
        EXPECT_EQ(error.domain, ns::MailMessage::kErrorDomain);
        EXPECT_EQ(error.code, ns::MailMessageReader::kMalformedMessageError);
    }
}

TEST(MailMessageReaderTest, ReadsAStoredFileAndReportsAMissingOne) {
    ns::MailMessage mail;
    mail.from = "tablet@store.example";
    mail.to = {"maria@example.org"};
    mail.subject = "Hello";
    mail.body = "Body";
    const std::string path = testsupport::tempDir() + "/mail.eml";
    ASSERT_TRUE(ns::FileManager::defaultManager().writeString(*mail.rfc5322Text(), path, true));
    std::optional<ns::MailMessage> read = ns::MailMessageReader::readFile(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->subject, "Hello");
    EXPECT_EQ(read->body, "Body");

    ns::Error error;
    EXPECT_FALSE(ns::MailMessageReader::readFile(path + ".missing", &error));
    // A missing file keeps the file manager's own code, which lets a caller tell it from a file
    // that exists but isn't a mail.
    EXPECT_EQ(error.code, ns::FileManager::kFileReadNoSuchFile);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
