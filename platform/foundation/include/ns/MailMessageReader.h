// MailMessageReader: reads an Internet message (a stored .eml, as MailMessage writes it and as mail programs read
// it) back into a MailMessage: sender, recipients, subject (encoded words decoded), date, the body (plain or HTML)
// and the attachments (type, file name in the quoted or the extended, continued form, and bytes).
//
// Line ends may be CRLF or LF. Header lines folded with leading white space are unfolded. Parts in base64, 7bit,
// 8bit or quoted-printable transfer encoding are decoded; the body's charset must be UTF-8 (or ASCII). The first
// text part of a multipart/mixed message is the body, every other part an attachment. A message that does not
// have this form (no blank line after the headers, a multipart without its boundary or closing line, a base64
// part that does not decode, a body that is not UTF-8) is refused with kMalformedMessageError: nothing is guessed.
//
// Use:
//     std::optional<ns::MailMessage> mail = ns::MailMessageReader::readFile(outbox + "/x.eml", &error);
//     if (mail) show(mail->subject, mail->body);
//
// Threads: pure functions (readFile reads the file once).
#pragma once

#include <optional>
#include <string>

#include "ns/Error.h"
#include "ns/MailMessage.h"

namespace ns {

class MailMessageReader {
public:
    static constexpr std::int64_t kMalformedMessageError = 2;  // in MailMessage::kErrorDomain

    // The message of the text; nullopt with kMalformedMessageError when it does not have the form above.
    static std::optional<MailMessage> read(const std::string& text, Error* error = nullptr);
    // The message of the file; nullopt with the file manager's read error or kMalformedMessageError.
    static std::optional<MailMessage> readFile(const std::string& path, Error* error = nullptr);
};

}  // namespace ns
