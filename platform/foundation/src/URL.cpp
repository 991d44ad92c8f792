#include "ns/URL.h"

#include <filesystem>

#include "AsciiText.h"
#include "Utf8Codec.h"
#include "ns/FileManager.h"

namespace ns {

namespace {

constexpr int kMaxPort = 65535;

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isHexDigit(char c) { return detail::isAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isUnreserved(char c) {
    return isAlpha(c) || detail::isAsciiDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}
bool isSubDelimiter(char c) { return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos; }

// Whether every character is unreserved, a sub-delimiter, one of the extra characters, or part of a "%XX" escape.
// (Escapes were checked for the whole text already, so a "%" here always starts a valid one.)
bool consistsOf(std::string_view part, std::string_view extra) {
    for (char c : part) {
        if (!(isUnreserved(c) || isSubDelimiter(c) || c == '%' || extra.find(c) != std::string_view::npos)) {
            return false;
        }
    }
    return true;
}

bool hasOnlyValidEscapes(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        if (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2])) return false;
        i += 2;
    }
    return true;
}

bool isValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = detail::wellFormedSequenceLength(text, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

// The decoded text, or the text as written when it does not decode (the platform answered nil for such parts;
// the raw text is more useful to a caller than nothing).
std::string decodedOrRaw(std::string_view text) {
    std::optional<std::string> decoded = percentDecode(text);
    return decoded ? *decoded : std::string(text);
}

bool isValidScheme(std::string_view scheme) {
    if (scheme.empty() || !isAlpha(scheme[0])) return false;
    for (char c : scheme) {
        if (!(isAlpha(c) || detail::isAsciiDigit(c) || c == '+' || c == '-' || c == '.')) return false;
    }
    return true;
}

bool isValidIpLiteral(std::string_view inside) {
    if (inside.empty()) return false;
    if (inside[0] == 'v' || inside[0] == 'V') return consistsOf(inside, ":");  // a future address form
    bool colon = false;
    for (char c : inside) {
        if (!(isHexDigit(c) || c == ':' || c == '.')) return false;
        colon = colon || c == ':';
    }
    return colon;
}

bool isAllowed(char c, URLCharacterSet set) {
    if (isUnreserved(c)) return true;
    switch (set) {
        case URLCharacterSet::Path:
            return isSubDelimiter(c) || c == ':' || c == '@' || c == '/';
        case URLCharacterSet::PathSegment:
            return isSubDelimiter(c) || c == ':' || c == '@';
        case URLCharacterSet::Query:
        case URLCharacterSet::Fragment:
            return isSubDelimiter(c) || c == ':' || c == '@' || c == '/' || c == '?';
        case URLCharacterSet::Host:
            return isSubDelimiter(c) || c == ':' || c == '[' || c == ']';
        case URLCharacterSet::User:
        case URLCharacterSet::Password:
            return isSubDelimiter(c);
        case URLCharacterSet::QueryValue:
            return false;
    }
    return false;
}

}  // namespace

std::optional<URL> URL::fromString(std::string_view text) {
    if (text.empty()) return std::nullopt;
    // Only characters that a URL may contain at all; which of them may stand where is checked per part below.
    for (char c : text) {
        if (!(isUnreserved(c) || isSubDelimiter(c) || c == '%' ||
              std::string_view(":/?#[]@").find(c) != std::string_view::npos)) {
            return std::nullopt;
        }
    }
    if (!hasOnlyValidEscapes(text)) return std::nullopt;

    URL url;
    url.m_string = std::string(text);
    std::string_view rest = text;

    if (std::size_t hash = rest.find('#'); hash != std::string_view::npos) {
        std::string_view fragment = rest.substr(hash + 1);
        if (!consistsOf(fragment, ":@/?")) return std::nullopt;
        url.m_fragment = std::string(fragment);
        url.m_hasFragment = true;
        rest = rest.substr(0, hash);
    }
    if (std::size_t question = rest.find('?'); question != std::string_view::npos) {
        std::string_view query = rest.substr(question + 1);
        if (!consistsOf(query, ":@/?")) return std::nullopt;
        url.m_query = std::string(query);
        url.m_hasQuery = true;
        rest = rest.substr(0, question);
    }
    if (std::size_t colon = rest.find(':'); colon != std::string_view::npos && isValidScheme(rest.substr(0, colon))) {
        url.m_scheme = std::string(rest.substr(0, colon));
        rest = rest.substr(colon + 1);
    }

    if (rest.substr(0, 2) == "//") {
        rest = rest.substr(2);
        std::size_t slash = rest.find('/');
        std::string_view authority = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
        url.m_hasAuthority = true;
        url.m_authority = std::string(authority);

        std::string_view hostAndPort = authority;
        if (std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
            std::string_view userInfo = authority.substr(0, at);
            if (!consistsOf(userInfo, ":")) return std::nullopt;
            std::size_t colon = userInfo.find(':');
            url.m_user = decodedOrRaw(userInfo.substr(0, colon));
            if (colon != std::string_view::npos) url.m_password = decodedOrRaw(userInfo.substr(colon + 1));
            hostAndPort = authority.substr(at + 1);
        }

        std::string_view host = hostAndPort;
        std::string_view port;
        if (!hostAndPort.empty() && hostAndPort[0] == '[') {
            std::size_t close = hostAndPort.find(']');
            if (close == std::string_view::npos || !isValidIpLiteral(hostAndPort.substr(1, close - 1))) {
                return std::nullopt;
            }
            std::string_view after = hostAndPort.substr(close + 1);
            if (!after.empty() && after[0] != ':') return std::nullopt;
            host = hostAndPort.substr(1, close - 1);
            port = after.empty() ? after : after.substr(1);
            url.m_host = std::string(host);
        } else {
            if (std::size_t colon = hostAndPort.rfind(':'); colon != std::string_view::npos) {
                host = hostAndPort.substr(0, colon);
                port = hostAndPort.substr(colon + 1);
            }
            if (!consistsOf(host, "")) return std::nullopt;
            url.m_host = decodedOrRaw(host);
        }

        if (!port.empty()) {
            int value = 0;
            for (char c : port) {
                if (!detail::isAsciiDigit(c)) return std::nullopt;
                value = value * 10 + (c - '0');
                if (value > kMaxPort) return std::nullopt;
            }
            url.m_port = value;
        }
    } else if (url.m_scheme.empty()) {
        // A relative path's first segment may not contain ":" (it would read as a scheme).
        std::string_view firstSegment = rest.substr(0, rest.find('/'));
        if (firstSegment.find(':') != std::string_view::npos) return std::nullopt;
    }

    if (!consistsOf(rest, ":@/")) return std::nullopt;
    url.m_path = std::string(rest);
    return url;
}

URL URL::fileURLWithPath(std::string_view path, bool isDirectory) {
    std::string absolute(path);
    if (absolute.empty() || absolute[0] != '/') {
        std::error_code error;
        std::filesystem::path base = std::filesystem::current_path(error);
        absolute = (base / absolute).string();
    }
    URL url;
    url.m_scheme = "file";
    url.m_hasAuthority = true;
    url.m_path = percentEncode(absolute, URLCharacterSet::Path);
    if (isDirectory && !url.hasDirectoryPath()) url.m_path.push_back('/');
    url.rebuildString();
    return url;
}

std::string URL::path() const {
    std::string decoded = decodedOrRaw(m_path);
    if (decoded.size() > 1 && decoded.back() == '/') decoded.pop_back();
    return decoded;
}

std::string URL::lastPathComponent() const { return ns::lastPathComponent(path()); }

std::string URL::pathExtension() const { return ns::pathExtension(lastPathComponent()); }

bool URL::isFileURL() const {
    if (m_scheme.size() != 4) return false;
    std::string lower;
    for (char c : m_scheme) lower.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    return lower == "file";
}

URL URL::URLByAppendingPathComponent(std::string_view component, bool isDirectory) const {
    URL url = *this;
    if (url.m_path.empty() ? url.m_hasAuthority : url.m_path.back() != '/') url.m_path.push_back('/');
    url.m_path += percentEncode(component, URLCharacterSet::Path);
    if (isDirectory && !url.hasDirectoryPath()) url.m_path.push_back('/');
    if (!url.m_hasAuthority) {
        // Without an authority the text must still read back as this path (RFC 3986, 4.2 and 5.3): a path
        // starting with "//" would read as a host, and in a reference without a scheme a first segment holding
        // ":" would read as a scheme. A "." segment in front keeps the path and its meaning.
        if (url.m_path.starts_with("//")) {
            url.m_path.insert(0, m_path.empty() ? "." : "/.");
        } else if (url.m_scheme.empty() && url.m_path.substr(0, url.m_path.find('/')).find(':') != std::string::npos) {
            url.m_path.insert(0, "./");
        }
    }
    url.rebuildString();
    return url;
}

namespace {
// RFC 3986 section 5.2.4: the path without its "." and ".." segments.
std::string removeDotSegments(std::string_view input) {
    std::string in(input);
    std::string out;
    while (!in.empty()) {
        if (in.starts_with("../")) {
            in.erase(0, 3);
        } else if (in.starts_with("./")) {
            in.erase(0, 2);
        } else if (in.starts_with("/./")) {
            in.erase(0, 2);
        } else if (in == "/.") {
            in = "/";
        } else if (in.starts_with("/../") || in == "/..") {
            in = in.size() == 3 ? std::string("/") : in.substr(3);
            const std::size_t slash = out.rfind('/');
            out.erase(slash == std::string::npos ? 0 : slash);
        } else if (in == "." || in == "..") {
            in.clear();
        } else {
            const std::size_t next = in.find('/', 1);
            out += in.substr(0, next);
            in.erase(0, next == std::string::npos ? in.size() : next);
        }
    }
    return out;
}
}  // namespace

std::optional<URL> URL::fromString(std::string_view text, const URL& base) {
    std::optional<URL> reference = fromString(text);
    if (!reference && text.empty()) reference = URL();
    if (!reference) return std::nullopt;
    URL target = *reference;
    if (!reference->m_scheme.empty()) {
        target.m_path = removeDotSegments(reference->m_path);
    } else {
        target.m_scheme = base.m_scheme;
        if (reference->m_hasAuthority) {
            target.m_path = removeDotSegments(reference->m_path);
        } else {
            target.m_hasAuthority = base.m_hasAuthority;
            target.m_authority = base.m_authority;
            target.m_user = base.m_user;
            target.m_password = base.m_password;
            target.m_host = base.m_host;
            target.m_port = base.m_port;
            if (reference->m_path.empty()) {
                target.m_path = base.m_path;
                if (!reference->m_hasQuery) {
                    target.m_query = base.m_query;
                    target.m_hasQuery = base.m_hasQuery;
                }
            } else if (reference->m_path.front() == '/') {
                target.m_path = removeDotSegments(reference->m_path);
            } else {
                std::string merged;
                if (base.m_hasAuthority && base.m_path.empty()) {
                    merged = "/" + reference->m_path;
                } else {
                    const std::size_t slash = base.m_path.rfind('/');
                    merged = (slash == std::string::npos ? std::string() : base.m_path.substr(0, slash + 1)) +
                             reference->m_path;
                }
                target.m_path = removeDotSegments(merged);
            }
        }
    }
    target.rebuildString();
    // Read back, so that the parts agree with the text as fromString() would read it.
    return fromString(target.m_string);
}

void URL::rebuildString() {
    m_string.clear();
    if (!m_scheme.empty()) m_string += m_scheme + ":";
    if (m_hasAuthority) m_string += "//" + m_authority;
    m_string += m_path;
    if (m_hasQuery) m_string += "?" + m_query;
    if (m_hasFragment) m_string += "#" + m_fragment;
}

std::string percentEncode(std::string_view text, URLCharacterSet allowed) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (isAllowed(c, allowed)) {
            out.push_back(c);
            continue;
        }
        auto byte = static_cast<unsigned char>(c);
        out.push_back('%');
        out.push_back(kDigits[byte >> 4]);
        out.push_back(kDigits[byte & 0x0F]);
    }
    return out;
}

std::optional<std::string> percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        if (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2])) return std::nullopt;
        out.push_back(static_cast<char>(detail::hexDigitValue(text[i + 1]) << 4 | detail::hexDigitValue(text[i + 2])));
        i += 2;
    }
    if (!isValidUtf8(out)) return std::nullopt;
    return out;
}

}  // namespace ns
