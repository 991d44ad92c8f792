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
#include "UiTestSupport.h"
#include "ns/Crypto.h"
#include "ns/MailMessage.h"
#include "ns/MailMessageReader.h"
#include "ns/RunLoop.h"
#include "ns/UserDefaults.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Device.h"
#include "ui/EventInjector.h"
#include "ui/ImageRenderer.h"
#include "ui/MailComposeViewController.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/Window.h"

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

// The composer on the screen: a sheet over the presenting screen with the mail's fields and its Send and Cancel
// buttons, driven by taps and typing as a person uses it.
class MailComposeSheetTest : public MailComposeTest {
protected:
    void SetUp() override {
        MailComposeTest::SetUp();
        std::filesystem::remove_all(MailComposeViewController::outboxPath());
    }
    static void pump() { ns::RunLoop::main().runUntilIdle(); }

    void present(Size size) {
        window = View::create<Window>(Rect({0, 0}, size));
        root = std::make_shared<ViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        root->view()->setBackgroundColor(Color::whiteColor());
        root->presentViewController(composer, false, nullptr);
        pump();
        window->layoutIfNeeded();
    }
    void tap(const std::shared_ptr<View>& view) {
        const Rect r = view->convertRectToView(view->bounds(), window.get());
        EventInjector::tap(*window, {r.midX(), r.midY()});
        pump();
        window->layoutIfNeeded();
    }
    Rect inWindow(const std::shared_ptr<View>& view) { return view->convertRectToView(view->bounds(), window.get()); }
    ImagePtr drawing() {
        return ImageRenderer(window->bounds().size, 1).image([&](GraphicsContext& c) {
            window->layer()->renderInContext(c);
        });
    }
    std::vector<std::string> outbox() {
        std::vector<std::string> files;
        if (std::filesystem::exists(MailComposeViewController::outboxPath()))
            for (const auto& entry : std::filesystem::directory_iterator(MailComposeViewController::outboxPath()))
                files.push_back(entry.path().string());
        return files;
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<ViewController> root;
};

TEST_F(MailComposeSheetTest, TheSheetShowsTheMailAndSendsWhatThePersonTyped) {
    Device::currentDevice()->setUserInterfaceIdiom(UserInterfaceIdiom::Pad);
    composer->setSubject("Your order");
    composer->setMessageBody("Dear customer,", false);
    composer->addAttachmentData(ns::Data(2048, 'x'), "application/pdf", "Order 17.pdf");
    present({1024, 768});

    // The sheet stands in the middle of the window over the dimmed screen, with the mail's fields filled in.
    ASSERT_EQ(root->presentedViewController(), composer);
    EXPECT_EQ(root->view()->window(), window) << "the presenting screen stays in the window";
    const Rect sheet = inWindow(composer->sheetView());
    EXPECT_NEAR(sheet.midX(), 512, 1);
    EXPECT_NEAR(sheet.midY(), 384, 1);
    EXPECT_GE(sheet.width(), 500);
    EXPECT_GE(sheet.height(), 500);
    EXPECT_EQ(composer->toField()->text(), "support@maker.example");
    EXPECT_EQ(composer->subjectField()->text(), "Your order");
    EXPECT_EQ(composer->bodyView()->text(), "Dear customer,");
    EXPECT_EQ(composer->attachmentLines(), std::vector<std::string>{"Order 17.pdf (2 KB)"});
    EXPECT_EQ(composer->sendButton()->titleForState(ControlStateNormal), "Send");
    EXPECT_EQ(composer->cancelButton()->titleForState(ControlStateNormal), "Cancel");
    for (const auto& part : std::initializer_list<std::shared_ptr<View>>{
             composer->sendButton(), composer->cancelButton(), composer->toField(), composer->bodyView()})
        EXPECT_TRUE(sheet.contains(inWindow(part))) << "a part of the sheet shows on it";
    const ImagePtr picture = drawing();
    ASSERT_TRUE(picture);
    EXPECT_TRUE(uitest::pixelIs(*picture, 10, 10, 0.6, 0.6, 0.6)) << "the screen behind shows, dimmed";
    EXPECT_TRUE(uitest::pixelIs(*picture, static_cast<int>(sheet.midX()), static_cast<int>(sheet.maxY() - 10), 1, 1, 1))
        << "the sheet is drawn";
    bool inked = false;  // the bar's title is drawn in dark ink
    const Rect bar{sheet.minX(), sheet.minY(), sheet.width(), MailComposeViewController::kBarHeight};
    for (int x = static_cast<int>(bar.midX()) - 40; x < bar.midX() + 40 && !inked; ++x)
        for (int y = static_cast<int>(bar.minY()); y < bar.maxY() && !inked; ++y)
            inked = picture->colorAtPixel(x, y)->red() < 0.3;
    EXPECT_TRUE(inked) << "the title is drawn";

    // The person adds a copy recipient and a line to the body, then taps Send.
    const auto ccField = std::dynamic_pointer_cast<TextField>(window->hitTest(
        {sheet.midX(),
         sheet.minY() + MailComposeViewController::kBarHeight + 1.5 * MailComposeViewController::kFieldHeight},
        nullptr));
    ASSERT_TRUE(ccField) << "the Cc field is under the To field";
    tap(ccField);
    ASSERT_TRUE(EventInjector::typeText("manager@store.example"));
    tap(composer->bodyView());
    ASSERT_TRUE(composer->bodyView()->isFirstResponder());
    ASSERT_TRUE(EventInjector::typeText(" thank you."));
    EXPECT_TRUE(outbox().empty());
    tap(composer->sendButton());
    ASSERT_EQ(delegate->results, std::vector<MailComposeResult>{MailComposeResultSent});
    const std::vector<std::string> files = outbox();
    ASSERT_EQ(files.size(), 1u);
    ns::Error error;
    const std::optional<ns::MailMessage> mail = ns::MailMessageReader::readFile(files[0], &error);
    ASSERT_TRUE(mail) << error.localizedDescription();
    EXPECT_EQ(mail->to, std::vector<std::string>{"support@maker.example"});
    EXPECT_EQ(mail->cc, std::vector<std::string>{"manager@store.example"});
    EXPECT_EQ(mail->subject, "Your order");
    EXPECT_EQ(mail->body, "Dear customer, thank you.");
    ASSERT_EQ(mail->attachments.size(), 1u);
    EXPECT_EQ(mail->attachments[0].fileName, "Order 17.pdf");

    // Sent once: the buttons do nothing more.
    tap(composer->sendButton());
    tap(composer->cancelButton());
    EXPECT_EQ(delegate->results.size(), 1u);
    EXPECT_EQ(outbox().size(), 1u);
}

// Send waits for a recipient; Cancel reports Cancelled and writes nothing; a composer whose delegate is gone leaves
// the screen by itself. On a phone the sheet fills the window's width below the status bar.
TEST_F(MailComposeSheetTest, SendWaitsForARecipientAndCancelWritesNothing) {
    Device::currentDevice()->setUserInterfaceIdiom(UserInterfaceIdiom::Phone);
    composer->setToRecipients({});
    present({375, 667});
    const Rect sheet = inWindow(composer->sheetView());
    EXPECT_EQ(sheet.minX(), 0);
    EXPECT_EQ(sheet.width(), 375);
    EXPECT_EQ(sheet.maxY(), 667);
    EXPECT_FALSE(composer->sendButton()->isEnabled());
    tap(composer->sendButton());
    EXPECT_TRUE(delegate->results.empty());
    tap(composer->toField());
    ASSERT_TRUE(EventInjector::typeText("anna@store.example"));
    EXPECT_TRUE(composer->sendButton()->isEnabled());
    EXPECT_EQ(composer->message().to, std::vector<std::string>{"anna@store.example"});
    tap(composer->cancelButton());
    EXPECT_EQ(delegate->results, std::vector<MailComposeResult>{MailComposeResultCancelled});
    EXPECT_TRUE(outbox().empty());

    composer = std::make_shared<MailComposeViewController>();
    composer->setToRecipients({"anna@store.example"});
    present({375, 667});
    ASSERT_EQ(root->presentedViewController(), composer);
    tap(composer->sendButton());
    pump();
    EXPECT_EQ(root->presentedViewController(), nullptr) << "nobody else would close it";
    EXPECT_EQ(outbox().size(), 1u);
}

TEST(MailComposeAddresses, TypedAddressesAreSplitAtCommasSemicolonsAndSpaces) {
    using V = std::vector<std::string>;
    const std::pair<const char*, V> cases[] = {
        {"", V{}},
        {"a@b.example", V{"a@b.example"}},
        {" a@b.example, c@d.example;e@f.example  g@h.example ,",
         V{"a@b.example", "c@d.example", "e@f.example", "g@h.example"}},
        {",;, ", V{}},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(MailComposeViewController::addressesInText(text), expected) << text;
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
