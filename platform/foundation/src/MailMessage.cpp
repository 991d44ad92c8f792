#include "ns/MailMessage.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string_view>
#include <vector>

#include "ns/Crypto.h"
#include "ns/UUID.h"

namespace ns {

namespace {

constexpr const char* kCRLF = "\r\n";
constexpr std::size_t kMaxLineLength = 78;
constexpr std::size_t kBase64LineLength = 76;
// "=?UTF-8?B?" + "?=": what an encoded word adds around its base64 text.
constexpr std::size_t kEncodedWordOverhead = 12;

bool isLineBreak(char c) { return c == '\r' || c == '\n'; }

// Every run of CR and LF becomes one space: a header value is one logical line.
std::string unfold(const std::string& value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (isLineBreak(value[i])) {
            while (i + 1 < value.size() && isLineBreak(value[i + 1])) ++i;
            out += ' ';
        } else {
            out += value[i];
        }
    }
    return out;
}

bool isPrintableASCII(const std::string& value) {
    for (unsigned char c : value) {
        if (c < 0x20 || c > 0x7e) return false;
    }
    return true;
}

// The length of the UTF-8 sequence that starts with this byte (1 for a stray byte, so that no input stalls).
std::size_t utf8SequenceLength(unsigned char lead) {
    if (lead >= 0xf0 && lead <= 0xf4) return 4;
    if (lead >= 0xe0) return lead <= 0xef ? 3 : 1;
    if (lead >= 0xc2) return 2;
    return 1;
}

// Printable ASCII folded under kMaxLineLength: a line is folded only before a space that a non-space follows, so
// no line is made of white space alone. nullopt when some line would still be too long (a long word, a long run of
// spaces).
std::optional<std::string> foldedASCII(const std::string& flat, std::size_t nameLength) {
    const auto foldsBefore = [&](std::size_t k) { return flat[k] == ' ' && k + 1 < flat.size() && flat[k + 1] != ' '; };
    std::string out;
    std::size_t column = nameLength;
    std::size_t start = 0;
    while (start < flat.size()) {
        std::size_t next = start + 1;
        while (next < flat.size() && !foldsBefore(next)) ++next;
        const std::size_t length = next - start;
        if (column + length > kMaxLineLength && start > 0) {  // every piece after the first starts at a fold
            out += kCRLF;
            column = 0;
        }
        if (column + length > kMaxLineLength) return std::nullopt;
        out.append(flat, start, length);
        column += length;
        start = next;
    }
    return out;
}

std::string base64Lines(const Data& data) {
    std::string encoded = base64Encode(data);
    std::string out;
    for (std::size_t i = 0; i < encoded.size(); i += kBase64LineLength) {
        out += encoded.substr(i, kBase64LineLength);
        out += kCRLF;
    }
    return out;
}

std::string rfc5322Date(const Date& date) {
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::time_t seconds = static_cast<std::time_t>(std::floor(date.timeIntervalSince1970()));
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d +0000", kDays[utc.tm_wday], utc.tm_mday,
                  kMonths[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

bool isToken(const std::string& text) {
    if (text.empty()) return false;
    for (unsigned char c : text) {
        bool special = std::string_view("()<>@,;:\\\"/[]?= ").find(static_cast<char>(c)) != std::string_view::npos;
        if (c <= 0x20 || c > 0x7e || special) return false;
    }
    return true;
}

std::string safeMimeType(const std::string& mimeType) {
    // "Content-Type: " and the type on one line.
    if (mimeType.size() > kMaxLineLength - 14) return "application/octet-stream";
    std::size_t slash = mimeType.find('/');
    if (slash == std::string::npos) return "application/octet-stream";
    if (!isToken(mimeType.substr(0, slash)) || !isToken(mimeType.substr(slash + 1))) return "application/octet-stream";
    return mimeType;
}

// The Content-Disposition header for a file name: the name quoted when it is plain ASCII and the line fits,
// else in the extended form of RFC 2231 (UTF-8, percent-encoded): on the line when it fits, else continued over
// as many parameters (filename*0*, filename*1*, ...) as keep every line under kMaxLineLength.
std::string contentDisposition(const std::string& fileName) {
    static constexpr std::string_view kHead = "Content-Disposition: attachment;";
    std::string clean;
    for (unsigned char c : fileName) {
        if (c < 0x20 || c == 0x7f || c == '"' || c == '\\') continue;
        clean += static_cast<char>(c);
    }
    if (clean.empty()) clean = "attachment";
    const std::string quoted = " filename=\"" + clean + "\"";
    if (isPrintableASCII(clean) && kHead.size() + quoted.size() <= kMaxLineLength) return std::string(kHead) + quoted;

    // Percent-encoded pieces, each one character of the name (never cut apart).
    std::vector<std::string> pieces;
    static const char* const kHex = "0123456789ABCDEF";
    for (unsigned char c : clean) {
        if (std::isalnum(c) || c == '.' || c == '-' || c == '_') {
            pieces.emplace_back(1, static_cast<char>(c));
        } else {
            pieces.push_back({'%', kHex[c >> 4], kHex[c & 0xf]});
        }
    }
    std::string whole = " filename*=UTF-8''";
    for (const std::string& piece : pieces) whole += piece;
    if (kHead.size() + whole.size() <= kMaxLineLength) return std::string(kHead) + whole;

    std::string out(kHead);
    std::size_t section = 0;
    for (std::size_t i = 0; i < pieces.size();) {
        std::string line = " filename*" + std::to_string(section) + "*=" + (section == 0 ? "UTF-8''" : "");
        // Room for at least one piece and the ";" that ends every line but the last.
        while (i < pieces.size() &&
               (line.size() + pieces[i].size() + 1 <= kMaxLineLength || line.back() == '=' || line.back() == '\'')) {
            line += pieces[i];
            ++i;
        }
        out += kCRLF;
        out += line;
        if (i < pieces.size()) out += ';';
        ++section;
    }
    return out;
}

std::string addressList(const std::vector<std::string>& addresses) {
    std::string out;
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        if (i > 0) out += std::string(",") + kCRLF + " ";
        out += addresses[i];
    }
    return out;
}

std::string bodyPart(const MailMessage& mail) {
    std::string part = std::string("Content-Type: ") + (mail.bodyIsHTML ? "text/html" : "text/plain") +
                       "; charset=UTF-8" + kCRLF + "Content-Transfer-Encoding: base64" + kCRLF + kCRLF;
    part += base64Lines(Data(mail.body.begin(), mail.body.end()));
    return part;
}

}  // namespace

bool MailMessage::isPlainAddress(const std::string& address) {
    std::size_t at = address.find('@');
    if (at == std::string::npos || at == 0 || at + 1 >= address.size() ||
        address.find('@', at + 1) != std::string::npos)
        return false;
    for (unsigned char c : address) {
        if (c <= 0x20 || c > 0x7e) return false;
        if (std::string_view("<>()[]\\,;:\"").find(static_cast<char>(c)) != std::string_view::npos) return false;
    }
    return true;
}

std::string MailMessage::encodeHeaderValue(const std::string& value, std::size_t nameLength) {
    std::string flat = unfold(value);
    // ASCII stands as it is, folded at spaces, unless a reader would take part of it for an encoded word.
    if (isPrintableASCII(flat) && flat.find("=?") == std::string::npos) {
        if (std::optional<std::string> folded = foldedASCII(flat, nameLength)) return *folded;
    }
    // Encoded words, each ending on a whole UTF-8 character; every line holds one word after a leading space.
    // White space between encoded words is not part of the text, so the words carry every space of the value.
    std::string out;
    std::size_t column = nameLength;
    if (column + kEncodedWordOverhead + 4 > kMaxLineLength) {  // no room after the name: start on the next line
        out += kCRLF;
        column = 1;  // the space written before the first word
    }
    std::size_t i = 0;
    while (i < flat.size()) {
        std::size_t budget = kMaxLineLength - column - kEncodedWordOverhead;
        std::size_t maxBytes = budget / 4 * 3;
        std::size_t end = i;
        while (end < flat.size()) {
            std::size_t next = std::min(flat.size(), end + utf8SequenceLength(static_cast<unsigned char>(flat[end])));
            if (next - i > maxBytes && end > i) break;
            end = next;
        }
        if (!out.empty()) {
            if (out != kCRLF) out += kCRLF;
            out += ' ';
        }
        out += "=?UTF-8?B?" + base64Encode(Data(flat.begin() + i, flat.begin() + end)) + "?=";
        column = 1;
        i = end;
    }
    return out;
}

std::optional<std::string> MailMessage::rfc5322Text(Error* error) const {
    std::vector<std::string> all = to;
    all.insert(all.end(), cc.begin(), cc.end());
    if (to.empty() && cc.empty()) {
        setError(error, Error::withDescription(kErrorDomain, kInvalidAddressError, "The mail has no recipient."));
        return std::nullopt;
    }
    all.push_back(from);
    for (const std::string& address : all) {
        if (!isPlainAddress(address)) {
            setError(error, Error::withDescription(kErrorDomain, kInvalidAddressError,
                                                   "Not a mail address: " + unfold(address)));
            return std::nullopt;
        }
    }

    std::string domain = from.substr(from.find('@') + 1);
    std::string text;
    text += "From: " + from + kCRLF;
    if (!to.empty()) text += "To: " + addressList(to) + kCRLF;
    if (!cc.empty()) text += "Cc: " + addressList(cc) + kCRLF;
    text += "Subject: " + encodeHeaderValue(subject, 9) + kCRLF;
    text += "Date: " + rfc5322Date(date) + kCRLF;
    text += "Message-ID: <" + UUID::create().uuidString() + "@" + domain + ">" + kCRLF;
    text += std::string("MIME-Version: 1.0") + kCRLF;
    if (attachments.empty()) {
        text += bodyPart(*this);
        return text;
    }
    std::string boundary = "=_Part_" + UUID::create().uuidString();
    text += std::string("Content-Type: multipart/mixed;") + kCRLF + " boundary=\"" + boundary + "\"" + kCRLF + kCRLF;
    text += std::string("This is a multi-part message in MIME format.") + kCRLF;
    text += "--" + boundary + kCRLF + bodyPart(*this);
    for (const MailAttachment& attachment : attachments) {
        text += "--" + boundary + kCRLF;
        text += "Content-Type: " + safeMimeType(attachment.mimeType) + kCRLF;
        text += "Content-Transfer-Encoding: base64";
        text += kCRLF;
        text += contentDisposition(attachment.fileName) + kCRLF + kCRLF;
        text += base64Lines(attachment.data);
    }
    text += "--" + boundary + "--" + kCRLF;
    return text;
}

}  // namespace ns
