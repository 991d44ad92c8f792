// MailMessage: one e-mail written as an Internet message (RFC 5322 with MIME), ready to be stored as a .eml file.
//
// The text is ASCII with CRLF line ends. Header values are never written raw: line breaks inside the subject or a
// display name are unfolded to one space (so a value can never start a header of its own), non-ASCII text is
// written as encoded words (RFC 2047, UTF-8, base64) folded under 78 columns, and an address that is not a plain
// address (white space, line breaks, brackets, no "@") is refused. ASCII header values are folded only before a
// space that a non-space follows (no line of white space alone); one that cannot be folded under 78 columns that
// way (a long word, a long run of spaces) or that holds "=?" is written as encoded words too. Every line of the
// message stays under 78 columns: a long attachment file name is written in RFC 2231's extended form, continued
// over several parameters. Bodies and attachments are base64; with attachments the message is multipart/mixed,
// the body first.
//
// Use:
//     ns::MailMessage mail;
//     mail.from = "store@example.org"; mail.to = {"support@example.org"}; mail.subject = "Ελέγχος";
//     mail.body = "Hello"; mail.attachments.push_back({data, "image/jpeg", "screenshot"});
//     std::optional<std::string> text = mail.rfc5322Text(&error);
//
// Threads: a plain value; compose it on one thread at a time.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ns/Date.h"
#include "ns/Error.h"
#include "ns/Value.h"

namespace ns {

struct MailAttachment {
    Data data;
    std::string mimeType;  // "type/subtype"; anything else is sent as "application/octet-stream"
    std::string fileName;  // UTF-8; quotes, back slashes and control characters are dropped from it
};

struct MailMessage {
    static constexpr const char* kErrorDomain = "MailMessageErrorDomain";
    static constexpr std::int64_t kInvalidAddressError = 1;

    std::string from;             // the sender's address
    std::vector<std::string> to;  // addresses
    std::vector<std::string> cc;
    std::string subject;  // UTF-8
    std::string body;     // UTF-8
    bool bodyIsHTML{false};
    std::vector<MailAttachment> attachments;
    Date date;  // written in UTC

    // The message's text, or nullopt with kInvalidAddressError when an address is not a plain address or there
    // is no recipient.
    std::optional<std::string> rfc5322Text(Error* error = nullptr) const;

    // Whether the text is one plain address (local@domain, printable ASCII without white space, brackets, quotes,
    // commas or semicolons).
    static bool isPlainAddress(const std::string& address);
    // A header value as written after "Name: ": ASCII as it stands (line breaks unfolded to a space), else encoded
    // words, folded so that no line of the header passes 78 columns. `nameLength` is the length of "Name: ".
    static std::string encodeHeaderValue(const std::string& value, std::size_t nameLength);
};

}  // namespace ns
