// The mail composer: what it reports, and the Internet message it writes, read back the way a mail reader would.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "TestContainer.h"
#include "ns/Crypto.h"
#include "ns/MailMessage.h"
#include "ns/UserDefaults.h"
#include "ui/MailComposeViewController.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

namespace {

struct Part {
    std::map<std::string, std::string> headers;  // names in lower case, values unfolded
    std::string rawHeaders;
    std::string body;
};

std::vector<std::string> splitCRLF(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}

// Splits header and body at the first empty line; unfolds continuation lines (CRLF followed by white space).
Part parsePart(const std::string& text) {
    Part part;
    std::size_t split = text.find("\r\n\r\n");
    part.rawHeaders = text.substr(0, split);
    part.body = split == std::string::npos ? "" : text.substr(split + 4);
    std::string name;
    for (const std::string& line : splitCRLF(part.rawHeaders)) {
        if (line.empty()) continue;
        if ((line[0] == ' ' || line[0] == '\t')) {
            part.headers[name] += line;
            continue;
        }
        std::size_t colon = line.find(':');
        name = line.substr(0, colon);
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        part.headers[name] = line.substr(colon + 2);
    }
    return part;
}

// Decodes a value made of "=?UTF-8?B?...?=" words separated by white space; other text stays as it is.
std::string decodeWords(const std::string& value) {
    std::string out;
    std::size_t i = 0;
    while (i < value.size()) {
        std::size_t start = value.find("=?UTF-8?B?", i);
        if (start == std::string::npos) return out + value.substr(i);
        std::string between = value.substr(i, start - i);
        if (between.find_first_not_of(" \t") != std::string::npos) out += between;
        std::size_t end = value.find("?=", start + 10);
        auto bytes = ns::base64Decode(value.substr(start + 10, end - start - 10));
        EXPECT_TRUE(bytes.has_value());
        if (bytes) out.append(bytes->begin(), bytes->end());
        i = end + 2;
    }
    return out;
}

std::string decodeBody(const Part& part) {
    auto bytes = ns::base64Decode(part.body);
    EXPECT_TRUE(bytes.has_value());
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The parts between the boundaries of a multipart body.
std::vector<Part> multipartParts(const Part& message) {
    const std::string& type = message.headers.at("content-type");
    std::size_t at = type.find("boundary=\"");
    std::string boundary = type.substr(at + 10, type.find('"', at + 10) - at - 10);
    std::vector<Part> parts;
    std::string delimiter = "--" + boundary;
    std::size_t pos = message.body.find(delimiter);
    while (pos != std::string::npos) {
        std::size_t start = pos + delimiter.size();
        if (message.body.compare(start, 2, "--") == 0) break;
        start += 2;  // CRLF after the delimiter
        std::size_t next = message.body.find("\r\n" + delimiter, start);
        parts.push_back(parsePart(message.body.substr(start, next - start)));
        pos = next == std::string::npos ? next : next + 2;
    }
    return parts;
}

struct RecordingDelegate : MailComposeViewControllerDelegate {
    void mailComposeControllerDidFinishWithResult(MailComposeViewController&, MailComposeResult result,
                                                  const ns::Error* error) override {
        results.push_back(result);
        errors.push_back(error ? *error : ns::Error());
    }
    std::vector<MailComposeResult> results;
    std::vector<ns::Error> errors;
};

class MailComposeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ns::UserDefaults::resetStandardForTesting();
        ns::UserDefaults::standard().setObject(ns::Value("tablet@store.example"),
                                               MailComposeViewController::kMailAccountAddressKey);
        composer = std::make_shared<MailComposeViewController>();
        delegate = std::make_shared<RecordingDelegate>();
        composer->setMailComposeDelegate(delegate);
        composer->setToRecipients({"support@maker.example"});
    }

    std::shared_ptr<MailComposeViewController> composer;
    std::shared_ptr<RecordingDelegate> delegate;
};

}  // namespace

TEST_F(MailComposeTest, CanSendMailFollowsTheAccountSetting) {
    EXPECT_TRUE(MailComposeViewController::canSendMail());
    for (const char* account : {"", "no-at-sign", "a@b\r\nBcc: x@y"}) {
        ns::UserDefaults::standard().setObject(ns::Value(account), MailComposeViewController::kMailAccountAddressKey);
        EXPECT_FALSE(MailComposeViewController::canSendMail()) << account;
    }
    EXPECT_FALSE(composer->send());
    ASSERT_EQ(delegate->results.size(), 1u);
    EXPECT_EQ(delegate->results[0], MailComposeResultFailed);
    EXPECT_EQ(delegate->errors[0].code, MailComposeViewController::kNoAccountError);
}

TEST_F(MailComposeTest, SentMailIsAnInternetMessageWithItsAttachment) {
    const std::string subject = "ORVANZov - Υποστήριξη - U01 - Σφάλμα σύνδεσης με τον διακομιστή κατά τον συγχρονισμό";
    const std::string body = "Γεια σας,\nthe sync failed.\n";
    ns::Data jpeg = {0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, '\r', '\n', 0x00, 0xff, 0xd9};
    composer->setSubject(subject);
    composer->setMessageBody(body, false);
    composer->addAttachmentData(jpeg, "image/jpeg", "screenshot");

    std::optional<std::string> path = composer->send();
    ASSERT_TRUE(path);
    EXPECT_EQ(path->rfind(MailComposeViewController::outboxPath() + "/", 0), 0u);
    EXPECT_EQ(path->substr(path->size() - 4), ".eml");
    ASSERT_EQ(delegate->results, std::vector<MailComposeResult>{MailComposeResultSent});

    std::string text = readFile(*path);
    // Every line ends with CRLF, is ASCII and keeps within 78 columns.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at " << i;
        }
        if (text[i] == '\r') {
            EXPECT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "bare CR at " << i;
        }
        EXPECT_LT(static_cast<unsigned char>(text[i]), 0x80) << "8-bit byte at " << i;
    }
    for (const std::string& line : splitCRLF(text)) EXPECT_LE(line.size(), 78u) << line;

    Part message = parsePart(text);
    EXPECT_EQ(message.headers["from"], "tablet@store.example");
    EXPECT_EQ(message.headers["to"], "support@maker.example");
    EXPECT_EQ(message.headers["mime-version"], "1.0");
    EXPECT_FALSE(message.headers["date"].empty());
    EXPECT_FALSE(message.headers["message-id"].empty());
    EXPECT_EQ(decodeWords(message.headers["subject"]), subject);
    EXPECT_EQ(message.headers["content-type"].rfind("multipart/mixed;", 0), 0u);

    std::vector<Part> parts = multipartParts(message);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].headers["content-type"], "text/plain; charset=UTF-8");
    EXPECT_EQ(decodeBody(parts[0]), body);
    EXPECT_EQ(parts[1].headers["content-type"], "image/jpeg");
    EXPECT_EQ(parts[1].headers["content-disposition"], "attachment; filename=\"screenshot\"");
    auto bytes = ns::base64Decode(parts[1].body);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, jpeg);
}

TEST_F(MailComposeTest, LineBreaksInASubjectCannotAddHeaders) {
    struct Case {
        std::string subject;
        std::string readBack;
    };
    const Case cases[] = {
        {"Hello\r\nBcc: victim@evil.example", "Hello Bcc: victim@evil.example"},
        {"Hello\nX-Injected: 1\n\nbody", "Hello X-Injected: 1 body"},
        {"Γεια\r\nBcc: victim@evil.example", "Γεια Bcc: victim@evil.example"},
        {std::string("Tab\tand bell\a"), std::string("Tab\tand bell\a")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.readBack);
        composer->setSubject(c.subject);
        std::optional<std::string> path = composer->send();
        ASSERT_TRUE(path);
        Part message = parsePart(readFile(*path));
        EXPECT_EQ(message.headers.count("bcc"), 0u);
        EXPECT_EQ(message.headers.count("x-injected"), 0u);
        EXPECT_EQ(decodeWords(message.headers["subject"]), c.readBack);
        // Without attachments the body follows the headers directly.
        EXPECT_EQ(message.headers["content-type"], "text/plain; charset=UTF-8");
    }
}

TEST_F(MailComposeTest, AHostileRecipientFailsTheMailAndWritesNothing) {
    auto outboxCount = [] {
        std::error_code error;
        auto entries = std::filesystem::directory_iterator(MailComposeViewController::outboxPath(), error);
        return error ? 0 : std::distance(entries, std::filesystem::directory_iterator());
    };
    const auto before = outboxCount();
    for (const char* recipient : {"a@b.example\r\nBcc: c@d.example", "Name <a@b.example>", "", "a@b@c"}) {
        composer->setToRecipients({recipient});
        EXPECT_FALSE(composer->send()) << recipient;
    }
    EXPECT_EQ(delegate->results, std::vector<MailComposeResult>(4, MailComposeResultFailed));
    EXPECT_EQ(delegate->errors[0].code, ns::MailMessage::kInvalidAddressError);
    EXPECT_EQ(outboxCount(), before);
}

TEST_F(MailComposeTest, DraftsAndCancelReportTheirCodes) {
    std::optional<std::string> draft = composer->saveDraft();
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->rfind(MailComposeViewController::draftsPath() + "/", 0), 0u);
    composer->cancel();
    EXPECT_EQ(delegate->results, (std::vector<MailComposeResult>{MailComposeResultSaved, MailComposeResultCancelled}));
    EXPECT_EQ(static_cast<long>(MailComposeResultCancelled), 0);
    EXPECT_EQ(static_cast<long>(MailComposeResultSaved), 1);
    EXPECT_EQ(static_cast<long>(MailComposeResultSent), 2);
    EXPECT_EQ(static_cast<long>(MailComposeResultFailed), 3);
}

TEST(MailMessage, AttachmentNamesAndTypesAreWrittenSafely) {
    ns::MailMessage mail;
    mail.from = "a@b.example";
    mail.to = {"c@d.example"};
    mail.attachments.push_back({{1, 2, 3}, "text/plain\r\nX-Evil: 1", "a\"b\r\n.txt"});
    mail.attachments.push_back({{4}, "image/png", "φωτό.png"});
    std::optional<std::string> text = mail.rfc5322Text();
    ASSERT_TRUE(text);
    std::vector<Part> parts = multipartParts(parsePart(*text));
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[1].headers["content-type"], "application/octet-stream");
    EXPECT_EQ(parts[1].headers.count("x-evil"), 0u);
    EXPECT_EQ(parts[1].headers["content-disposition"], "attachment; filename=\"ab.txt\"");
    EXPECT_EQ(parts[2].headers["content-disposition"], "attachment; filename*=UTF-8''%CF%86%CF%89%CF%84%CF%8C.png");
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
