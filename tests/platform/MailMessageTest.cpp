// The lines of a written mail: every header line is legal whatever the subject and the attachment names hold, and
// a reader decodes the values back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ns/Crypto.h"
#include "ns/MailMessage.h"
#include "ns/URL.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

// Splits at CRLF and leaves the pair out. An empty line is kept as an empty string: "a\r\n\r\n"
// gives "a" and "". Text that doesn't end with CRLF fails the running test, and its last piece is
// left out.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "a line without CRLF";
        if (end == std::string::npos) break;
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// The value of the first header with this name, unfolded as RFC 5322 says (each CRLF before white space removed).
std::string headerValue(const std::vector<std::string>& lines, const std::string& name) {
    // Searches all lines, the headers of the parts included, which is how Content-Disposition is
    // found. The name must start the line and match in case.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind(name + ":", 0) != 0) continue;
        std::string value = lines[i].substr(name.size() + 1);
        // Continuation lines are joined with their leading white space, so the line break is the
        // one thing that disappears. An empty line ends the headers and is never joined.
        while (i + 1 < lines.size() && !lines[i + 1].empty() && (lines[i + 1][0] == ' ' || lines[i + 1][0] == '\t'))
            value += lines[++i];
        // Takes off the single space after the colon; further spaces are part of the value.
        return value.empty() || value[0] != ' ' ? value : value.substr(1);
    }
    return {};
}

// RFC 2047 decoding of an unstructured value: encoded words are decoded, white space between two of them dropped.
std::string decodedWords(const std::string& value) {
    std::string out;
    std::size_t i = 0;
    bool afterWord = false;
    while (i < value.size()) {
        // The prefix is 10 characters long. For "=?UTF-8?B?SGk=?=" at position 0 the end mark is
        // found at 14, so the 4 characters from 10 on, "SGk=", decode to "Hi", and reading goes on
        // at 16.
        if (value.compare(i, 10, "=?UTF-8?B?") == 0) {
            const std::size_t end = value.find("?=", i + 10);
            // Without an end mark it isn't an encoded word, so the rest is taken as plain text.
            if (end == std::string::npos) return out + value.substr(i);
            const std::optional<ns::Data> bytes = ns::base64Decode(value.substr(i + 10, end - i - 10));
            EXPECT_TRUE(bytes);
            if (bytes) out.append(bytes->begin(), bytes->end());
            i = end + 2;
            afterWord = true;
            continue;
        }
        std::size_t next = value.find("=?UTF-8?B?", i);
        std::string between = value.substr(i, next == std::string::npos ? std::string::npos : next - i);
        const bool blank = between.find_first_not_of(" \t") == std::string::npos;
        // Blanks are dropped only with an encoded word on both sides. After the last word, or next
        // to plain text, they are part of the value.
        if (!(afterWord && blank && next != std::string::npos)) out += between;
        // No encoded word starts at i in this branch, so next lies beyond it and the loop moves
        // forward.
        i = next == std::string::npos ? value.size() : next;
        afterWord = false;
    }
    return out;
}

// The file name of a Content-Disposition value: quoted, or the RFC 2231 extended form, continued or not.
std::string fileNameOf(const std::string& disposition) {
    const std::size_t quoted = disposition.find("filename=\"");
    if (quoted != std::string::npos) {
        // Skips the 10 characters of the key and its opening quote. The name runs to the next
        // quote, with no escapes undone, which fits the expected names: none holds a quote or a
        // back slash.
        const std::size_t start = quoted + 10;
        return disposition.substr(start, disposition.find('"', start) - start);
    }
    std::string encoded;
    // Section -1 stands for the form in one piece, "filename*=". If that is absent the numbered
    // keys follow, "filename*0*=", "filename*1*=" and so on, until a number isn't found.
    for (int section = -1;; ++section) {
        const std::string key = section < 0 ? "filename*=" : "filename*" + std::to_string(section) + "*=";
        std::size_t at = disposition.find(key);
        if (at == std::string::npos) {
            if (section < 0) continue;
            break;
        }
        at += key.size();
        // A piece ends at the next semicolon, so one inside the name has to arrive
        // percent-encoded. For the last piece find gives npos, and substr stops at the end of the
        // text.
        std::string piece = disposition.substr(at, disposition.find(';', at) - at);
        // The character set is named at the start of the value and is not part of the name, so its
        // 7 characters go.
        if (piece.rfind("UTF-8''", 0) == 0) piece = piece.substr(7);
        encoded += piece;
        if (section < 0) break;
    }
    // Decodes after joining, so it makes no difference if the bytes of one character were spread
    // over two sections.
    return ns::percentDecode(encoded).value_or("<undecodable>");
}

}  // namespace

TEST(MailMessage, EveryLineIsLegalAndTheHeadersDecodeBack) {
    const std::string spaces(300, ' ');
    std::string greek;
    // Adds a two-byte letter 400 times. The name is 800 bytes before encoding, far more than fits
    // on a line, and a careless cut could split a letter.
    for (int i = 0; i < 400; ++i) greek += "\xCE\xB1";
    struct Case {
        std::string subject;
        std::string fileName;
        std::string expectedFileName;  // quotes, back slashes and control characters are dropped from names
    } cases[] = {
        {"Receipt", "receipt.pdf", "receipt.pdf"},
        {"a" + spaces + "b", std::string(2000, 'n') + ".pdf", std::string(2000, 'n') + ".pdf"},
        {spaces, std::string(600, 'x') + " " + std::string(600, 'y'),
         std::string(600, 'x') + " " + std::string(600, 'y')},
        {std::string(120, 'w') + " end", "\xCE\x91\xCE\xB2" + std::string(400, 'z') + "\xF0\x9F\x98\x80.png",
         "\xCE\x91\xCE\xB2" + std::string(400, 'z') + "\xF0\x9F\x98\x80.png"},
        {"tail spaces" + std::string(90, ' '), "q\"uo\\te\x01.txt", "quote.txt"},
        {"=?UTF-8?B?SGk=?= is text", "=?UTF-8?B?SGk=?=", "=?UTF-8?B?SGk=?="},
        {"\xCE\x95\xCE\xBB" + spaces + "\xCE\xBB", "%41%25 name;with=params*0*.pdf", "%41%25 name;with=params*0*.pdf"},
        {std::string(5000, 'S'), greek, greek},
        {"words " + std::string(75, 'x') + " and more words after a long one", "a", "a"},
        {"", "", "attachment"},
    };
    // Some values look encoded already and must return literally: the subject with
    // "=?UTF-8?B?SGk=?=" may not turn into "Hi", nor the name with "%41%25" into "A%". An empty
    // name comes back as "attachment".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subject.substr(0, 30) + "|" + c.fileName.substr(0, 30));
        ns::MailMessage mail;
        mail.from = "store@example.org";
        mail.to = {"customer@example.org"};
        mail.subject = c.subject;
        mail.body = "Thank you";
        // The type is 204 characters long, 200 letters and "/pdf", so the length check below also
        // puts the Content-Type header to the test.
        mail.attachments.push_back({ns::Data{1, 2, 3}, std::string(200, 'a') + "/pdf", c.fileName});
        ns::Error error;
        const std::optional<std::string> text = mail.rfc5322Text(&error);
        ASSERT_TRUE(text) << error.localizedDescription();
        const std::vector<std::string> lines = linesOf(*text);
        for (const std::string& line : lines) {
            // The limit of 78 leaves out the CRLF, which linesOf has already removed.
            EXPECT_LE(line.size(), 78u) << line.substr(0, 100);
            // Empty lines end a header section; a line of white space alone is never written.
            EXPECT_TRUE(line.empty() || line.find_first_not_of(" \t") != std::string::npos) << "blank line";
        }
        EXPECT_EQ(decodedWords(headerValue(lines, "Subject")), c.subject);
        EXPECT_EQ(fileNameOf(headerValue(lines, "Content-Disposition")), c.expectedFileName);
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
