/*
 * Turns the text of a mail into a MailMessage: line ends become LF, the headers are split from the
 * body, and the body is read as one part or as the parts between multipart boundaries. The helpers
 * report unreadable input by throwing Malformed, which read turns into an Error and nullopt, so no
 * half-filled mail gets out. Header names, main values and parameter names are lowered while
 * parsing, and later comparisons count on that. Body text and subject must be UTF-8 or ASCII; a
 * declared charset other than these is refused, not converted.
 */
#include "ns/MailMessageReader.h"

#include <cctype>
#include <ctime>
#include <string_view>
#include <utility>
#include <vector>

#include "AsciiText.h"
#include "ns/Crypto.h"
#include "ns/FileManager.h"
#include "ns/Strings.h"

namespace ns {

namespace {

struct Header {
    std::string name;  // lower case
    std::string value;
};

// One entity: its headers and its body, line ends made LF.
struct Entity {
    std::vector<Header> headers;
    // Still in its transfer encoding; decodedBody undoes that.
    std::string body;

    // Takes the first header of that name; the name must be passed in lower case. A missing header
    // and an empty one both give an empty string.
    std::string header(std::string_view name) const {
        for (const Header& h : headers) {
            if (h.name == name) return h.value;
        }
        return {};
    }
};

// Thrown by the helpers and caught in read, which puts the reason after "Not a readable mail: ".
struct Malformed {
    std::string reason;
};

std::string lowerASCII(std::string_view text) {
    std::string out(text);
    // std::tolower is undefined for negative values other than EOF, so bytes from 0x80 up must
    // pass through unsigned char where char is signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string trimmedSpacesAndTabs(std::string_view text) {
    std::size_t start = 0;
    std::size_t end = text.size();
    while (start < end && (text[start] == ' ' || text[start] == '\t')) ++start;
    while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    return std::string(text.substr(start, end - start));
}

std::string withLF(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A CR is dropped when an LF follows; a lone CR stays as content. The parsing code looks
        // for '\n' alone, so this has to run before parseEntity.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i];
    }
    return out;
}

// Headers up to the first empty line, unfolded; the rest is the body.
Entity parseEntity(const std::string& text) {
    Entity entity;
    std::size_t pos = 0;
    while (true) {
        if (pos >= text.size()) throw Malformed{"no blank line after the headers"};
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) throw Malformed{"no blank line after the headers"};
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (line.empty()) break;
        if (line[0] == ' ' || line[0] == '\t') {
            if (entity.headers.empty()) throw Malformed{"a continuation line before any header"};
            // The leading space or tab is kept and stands for the fold: "Subject: one" followed by
            // " two" gives "one two".
            entity.headers.back().value += line;
            continue;
        }
        // The split is at the first colon, so a value such as "10:20:30" keeps its own.
        std::size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0) throw Malformed{"a header line without a name"};
        entity.headers.push_back(
            {lowerASCII(trimmedSpacesAndTabs(line.substr(0, colon))), trimmedSpacesAndTabs(line.substr(colon + 1))});
    }
    entity.body = text.substr(pos);
    return entity;
}

// The value before the first ";" of a structured header, lower case.
std::string mainValue(const std::string& value) {
    // "Text/HTML; charset=UTF-8" gives "text/html". Without a ";" find returns npos and substr
    // takes the whole value.
    return lowerASCII(trimmedSpacesAndTabs(value.substr(0, value.find(';'))));
}

// The parameters after the first ";": name (lower case) -> value, quotes removed.
std::vector<std::pair<std::string, std::string>> parameters(const std::string& value) {
    std::vector<std::pair<std::string, std::string>> out;
    // pos stands on the ";" ahead of the next parameter, or is npos when none is left. The value
    // attachment; FileName="a;b.txt"; size=3 yields filename with a;b.txt and size with 3.
    std::size_t pos = value.find(';');
    while (pos != std::string::npos) {
        ++pos;
        while (pos < value.size() && (value[pos] == ' ' || value[pos] == '\t')) ++pos;
        std::size_t eq = value.find('=', pos);
        if (eq == std::string::npos) break;
        std::string name = lowerASCII(trimmedSpacesAndTabs(value.substr(pos, eq - pos)));
        std::size_t start = eq + 1;
        std::string parameterValue;
        if (start < value.size() && value[start] == '"') {
            std::size_t close = value.find('"', start + 1);
            if (close == std::string::npos) throw Malformed{"an unclosed quoted parameter"};
            parameterValue = value.substr(start + 1, close - start - 1);
            // The search resumes at the closing quote, so a ";" inside the quotes does not end the
            // parameter.
            pos = value.find(';', close);
        } else {
            pos = value.find(';', start);
            parameterValue =
                trimmedSpacesAndTabs(value.substr(start, pos == std::string::npos ? std::string::npos : pos - start));
        }
        out.emplace_back(std::move(name), std::move(parameterValue));
    }
    return out;
}

// The first entry of that name wins. A missing parameter and an empty one look the same to the
// caller: an empty string.
std::string parameter(const std::vector<std::pair<std::string, std::string>>& params, std::string_view name) {
    for (const auto& [key, value] : params) {
        if (key == name) return value;
    }
    return {};
}

std::string percentDecoded(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A "%" without two hex digits after it is copied as it stands, so unlike
        // quotedPrintableDecoded this has no failure case: "a%20b%" gives "a b%".
        if (text[i] == '%' && i + 2 < text.size() && detail::hexDigitValue(text[i + 1]) >= 0 &&
            detail::hexDigitValue(text[i + 2]) >= 0) {
            out += static_cast<char>(detail::hexDigitValue(text[i + 1]) * 16 + detail::hexDigitValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The file name of a Content-Disposition: quoted, extended (filename*=UTF-8''...), or extended and continued.
std::string fileNameOf(const std::string& disposition) {
    auto params = parameters(disposition);
    std::string extended = parameter(params, "filename*");
    if (extended.empty()) {
        // Sections are looked up by number, so their order in the header does not matter; the
        // first number that is missing or empty ends the name. filename*0*=UTF-8''a%20 and
        // filename*1*=b.txt join to UTF-8''a%20b.txt, which decodes to "a b.txt".
        for (int section = 0;; ++section) {
            std::string piece = parameter(params, "filename*" + std::to_string(section) + "*");
            if (piece.empty()) piece = parameter(params, "filename*" + std::to_string(section));
            if (piece.empty()) break;
            extended += piece;
        }
    }
    if (!extended.empty()) {
        std::size_t quote = extended.find("''");
        // In UTF-8''x.txt the quotes are at index 5, so the name starts at 7. Decoding waits until
        // the sections are joined, so the bytes of one character may lie in two of them.
        return percentDecoded(quote == std::string::npos ? extended : extended.substr(quote + 2));
    }
    return parameter(params, "filename");
}

// Serves both quoted-printable parts and Q encoded words. A soft line break is recognised as "="
// right before LF, which works because withLF has already removed the CR.
std::string quotedPrintableDecoded(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '=') {
            out += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;  // a soft line break
        } else if (i + 2 < text.size() && detail::hexDigitValue(text[i + 1]) >= 0 &&
                   detail::hexDigitValue(text[i + 2]) >= 0) {
            // "=C3" becomes the byte 12 * 16 + 3 = 195. The loop's own ++i passes the "=", the
            // extra 2 pass the digits.
            out += static_cast<char>(detail::hexDigitValue(text[i + 1]) * 16 + detail::hexDigitValue(text[i + 2]));
            i += 2;
        } else {
            throw Malformed{"a stray \"=\" in a quoted-printable part"};
        }
    }
    return out;
}

Data decodedBody(const Entity& entity) {
    const std::string encoding = mainValue(entity.header("content-transfer-encoding"));
    if (encoding == "base64") {
        std::optional<Data> bytes = base64Decode(entity.body);
        if (!bytes) throw Malformed{"a base64 part that does not decode"};
        return *bytes;
    }
    if (encoding == "quoted-printable") {
        std::string text = quotedPrintableDecoded(entity.body);
        return Data(text.begin(), text.end());
    }
    // A missing encoding is treated like 7bit: the bytes are taken as they are, apart from the
    // line ends withLF changed. An unknown one is refused, since its data would otherwise be
    // stored still encoded.
    if (!encoding.empty() && encoding != "7bit" && encoding != "8bit" && encoding != "binary")
        throw Malformed{"an unknown transfer encoding: " + encoding};
    return Data(entity.body.begin(), entity.body.end());
}

// The text of a part: UTF-8 (or ASCII) only. A trailing line end, written after the last line, is not text.
std::string partText(const Entity& entity) {
    const std::string charset = lowerASCII(parameter(parameters(entity.header("content-type")), "charset"));
    // A missing charset is accepted too. ASCII is a subset of UTF-8, so the one check after
    // decoding covers all the accepted cases.
    if (!charset.empty() && charset != "utf-8" && charset != "us-ascii")
        throw Malformed{"a text part in the charset " + charset};
    Data bytes = decodedBody(entity);
    std::string text(bytes.begin(), bytes.end());
    if (!isWellFormedUtf8(text)) throw Malformed{"a text part that is not UTF-8"};
    return text;
}

// RFC 2047: encoded words (B or Q, UTF-8 or ASCII) decoded; white space between two encoded words dropped.
std::string decodedWords(const std::string& value) {
    std::string out;
    // White space read but not yet written; what follows decides its fate. Between two encoded
    // words it is dropped, elsewhere it is written: "=?utf-8?b?YQ==?= =?utf-8?b?Yg==?=" gives
    // "ab", but "=?utf-8?b?YQ==?= b" gives "a b".
    std::string pendingSpace;
    // True while nothing but white space has come since the last encoded word.
    bool afterWord = false;
    std::size_t i = 0;
    while (i < value.size()) {
        if (value.compare(i, 2, "=?") == 0) {
            std::size_t q1 = value.find('?', i + 2);
            std::size_t q2 = q1 == std::string::npos ? q1 : value.find('?', q1 + 1);
            // The search starts after q2 because a Q payload may itself begin with "=": in
            // "=?utf-8?q?=41?=" a search from q2 would stop at the "?=" of "?=41". When a mark is
            // missing, npos carries through to end and the "=" is copied as ordinary text.
            std::size_t end = q2 == std::string::npos ? q2 : value.find("?=", q2 + 1);
            if (end != std::string::npos) {
                std::string charset = lowerASCII(value.substr(i + 2, q1 - i - 2));
                std::string kind = lowerASCII(value.substr(q1 + 1, q2 - q1 - 1));
                std::string payload = value.substr(q2 + 1, end - q2 - 1);
                if (charset != "utf-8" && charset != "us-ascii") throw Malformed{"an encoded word in " + charset};
                std::string decoded;
                if (kind == "b") {
                    std::optional<Data> bytes = base64Decode(payload);
                    if (!bytes) throw Malformed{"an encoded word that does not decode"};
                    decoded.assign(bytes->begin(), bytes->end());
                } else if (kind == "q") {
                    // In a Q word "_" means a space. It is replaced before decoding, so that a
                    // real underscore, written =5F, survives.
                    for (char& c : payload) {
                        if (c == '_') c = ' ';
                    }
                    decoded = quotedPrintableDecoded(payload);
                } else {
                    throw Malformed{"an encoded word of kind " + kind};
                }
                if (!afterWord) out += pendingSpace;
                pendingSpace.clear();
                out += decoded;
                afterWord = true;
                i = end + 2;
                continue;
            }
        }
        if (value[i] == ' ' || value[i] == '\t') {
            pendingSpace += value[i];
        } else {
            out += pendingSpace;
            pendingSpace.clear();
            out += value[i];
            afterWord = false;
        }
        ++i;
    }
    out += pendingSpace;
    // Checked on the joined result, not word by word, so a character whose bytes are split over
    // two adjacent encoded words still passes.
    if (!isWellFormedUtf8(out)) throw Malformed{"a header that is not UTF-8"};
    return out;
}

std::vector<std::string> addresses(const std::string& value) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // After a trailing comma start equals the size; substr allows that, and the empty piece is
    // dropped like the one between two commas.
    while (start <= value.size()) {
        std::size_t comma = value.find(',', start);
        std::string one =
            trimmedSpacesAndTabs(value.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        std::size_t open = one.find('<');
        std::size_t close = one.find('>', open == std::string::npos ? 0 : open);
        // "Name <a@b>" is cut down to "a@b". The result is not checked with isPlainAddress.
        if (open != std::string::npos && close != std::string::npos) one = one.substr(open + 1, close - open - 1);
        if (!one.empty()) out.push_back(one);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

// "Wed, 16 Dec 2026 22:49:36 +0000"; the epoch when the value does not read.
Date dateOf(const std::string& value) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::string text = value;
    std::size_t comma = text.find(',');
    // The weekday goes with the comma and is not compared with the date.
    if (comma != std::string::npos) text = text.substr(comma + 1);
    int day = 0, year = 0, hour = 0, minute = 0, second = 0;
    char month[4] = {};
    char sign = '+';
    int zone = 0;
    // Six fields are enough, since the zone is optional. With "GMT" sign takes the "G" and zone
    // stays 0, which leaves the time as UTC. %3s and its ending null just fill month.
    if (std::sscanf(text.c_str(), " %d %3s %d %d:%d:%d %c%4d", &day, month, &year, &hour, &minute, &second, &sign,
                    &zone) < 6)
        return Date::fromTimeIntervalSince1970(0);
    int monthIndex = -1;
    for (int m = 0; m < 12; ++m) {
        if (std::string_view(month) == kMonths[m]) monthIndex = m;
    }
    if (monthIndex < 0) return Date::fromTimeIntervalSince1970(0);
    std::tm utc{};
    utc.tm_year = year - 1900;
    utc.tm_mon = monthIndex;
    utc.tm_mday = day;
    utc.tm_hour = hour;
    utc.tm_min = minute;
    utc.tm_sec = second;
    // zone holds hours and minutes as one number: +0530 reads as 530, so 5 * 3600 + 30 * 60 =
    // 19800 seconds. timegm takes the clock fields as UTC, so the offset is subtracted: 22:49
    // +0530 is 17:19 UTC.
    const double offset = (zone / 100 * 3600 + zone % 100 * 60) * (sign == '-' ? -1 : 1);
    return Date::fromTimeIntervalSince1970(static_cast<double>(timegm(&utc)) - offset);
}

// The parts of a multipart body between its boundary lines; the closing line must be there.
std::vector<std::string> multipartParts(const std::string& body, const std::string& boundary) {
    // With an empty boundary a bare "--" line would count as a delimiter.
    if (boundary.empty()) throw Malformed{"a multipart message without a boundary"};
    const std::string delimiter = "--" + boundary;
    std::vector<std::string> parts;
    std::size_t pos = 0;
    // Where the open part begins; npos until the first boundary line, so any text before that line
    // is dropped.
    std::size_t partStart = std::string::npos;
    while (pos <= body.size()) {
        std::size_t end = body.find('\n', pos);
        std::string line = body.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        std::string bare = trimmedSpacesAndTabs(line);
        // The whole line has to match: with the boundary "ab", a line "--abc" stays part of the
        // content.
        if (bare == delimiter || bare == delimiter + "--") {
            if (partStart != std::string::npos) {
                // The line end before a boundary line belongs to the boundary.
                std::size_t length = pos - partStart;
                if (length > 0 && body[partStart + length - 1] == '\n') --length;
                parts.push_back(body.substr(partStart, length));
            }
            if (bare == delimiter + "--") return parts;
            partStart = end == std::string::npos ? body.size() : end + 1;
        }
        if (end == std::string::npos) break;
        pos = end + 1;
    }
    throw Malformed{"a multipart message without its closing boundary"};
}

// The first text part that is not marked as an attachment becomes the body, and haveBody, owned by
// read, carries that fact from part to part. Other parts become attachments, so in a plain and
// HTML pair the second one lands there. A nested multipart is not opened but stored whole under
// its own type.
void readPart(const Entity& part, MailMessage& mail, bool& haveBody) {
    const std::string type = mainValue(part.header("content-type"));
    const std::string disposition = part.header("content-disposition");
    const bool isAttachment = mainValue(disposition) == "attachment";
    if (!haveBody && !isAttachment && (type.empty() || type == "text/plain" || type == "text/html")) {
        mail.body = partText(part);
        mail.bodyIsHTML = type == "text/html";
        haveBody = true;
        return;
    }
    MailAttachment attachment;
    attachment.mimeType = type.empty() ? "text/plain" : type;
    attachment.fileName = disposition.empty() ? std::string() : fileNameOf(disposition);
    // The name parameter of Content-Type is the fallback; without it the file name stays empty.
    if (attachment.fileName.empty()) attachment.fileName = parameter(parameters(part.header("content-type")), "name");
    attachment.data = decodedBody(part);
    mail.attachments.push_back(std::move(attachment));
}

}  // namespace

std::optional<MailMessage> MailMessageReader::read(const std::string& text, Error* error) {
    // Malformed is the one type caught below; another exception, such as std::bad_alloc, passes on
    // to the caller.
    try {
        const Entity message = parseEntity(withLF(text));
        MailMessage mail;
        std::vector<std::string> from = addresses(message.header("from"));
        if (!from.empty()) mail.from = from.front();
        // To and Cc gather the addresses of every header with that name, in order, whereas From,
        // Subject and Date go through header and use the first one.
        for (const Header& h : message.headers) {
            if (h.name == "to") {
                for (std::string& a : addresses(h.value)) mail.to.push_back(std::move(a));
            } else if (h.name == "cc") {
                for (std::string& a : addresses(h.value)) mail.cc.push_back(std::move(a));
            }
        }
        // A missing subject stays empty and an unreadable date becomes the epoch, but an encoded
        // word that does not decode refuses the whole mail.
        mail.subject = decodedWords(message.header("subject"));
        mail.date = dateOf(message.header("date"));
        const std::string contentType = message.header("content-type");
        bool haveBody = false;
        // rfind from position 0 is a prefix test, so mixed, alternative and other multipart types
        // are split alike.
        if (mainValue(contentType).rfind("multipart/", 0) == 0) {
            for (const std::string& partText :
                 multipartParts(message.body, parameter(parameters(contentType), "boundary")))
                readPart(parseEntity(partText), mail, haveBody);
        } else {
            readPart(message, mail, haveBody);
        }
        return mail;
    } catch (const Malformed& malformed) {
        setError(error, Error::withDescription(MailMessage::kErrorDomain, kMalformedMessageError,
                                               "Not a readable mail: " + malformed.reason));
        return std::nullopt;
    }
}

std::optional<MailMessage> MailMessageReader::readFile(const std::string& path, Error* error) {
    std::optional<Data> bytes = FileManager::defaultManager().contentsAtPath(path, error);
    if (!bytes) return std::nullopt;
    return read(std::string(bytes->begin(), bytes->end()), error);
}

}  // namespace ns
