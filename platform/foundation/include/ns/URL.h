// URLs as the platform's URL-from-string reads them: RFC 3986 syntax,
//
//     scheme ":" ["//" authority] path ["?" query] ["#" fragment]
//     authority = [user [":" password] "@"] host [":" port]
//
// A text that is not a valid URL or relative reference makes fromString() answer nullopt; in particular any
// character that may not stand unescaped in a URL (space, control characters, non-ASCII, < > " { } | \ ^ `), a "%"
// not followed by two hexadecimal digits, or a second "#". A relative reference ("www.example.com", "/a/b",
// "//host/x") parses with an empty scheme.
//
// A URL is an immutable value; copy it and share it between threads freely.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ns {

class URL {
public:
    // The URL of the text, or nullopt when the text is empty or not a valid URL (see above).
    static std::optional<URL> fromString(std::string_view text);
    // The reference `text` resolved against `base`, as a link in a page at `base` reads (RFC 3986, section 5.2:
    // relative paths merged with the base's, "." and ".." segments removed, the base's query kept for a reference
    // that is only a fragment or empty). A reference with a scheme stands for itself. nullopt when `text` is not a
    // valid URL or reference.
    static std::optional<URL> fromString(std::string_view text, const URL& base);
    // The "file://" URL of a local path, percent-encoded ("/tmp/a b" -> "file:///tmp/a%20b"). A relative path is
    // taken from the current working folder. With isDirectory the URL ends with "/".
    static URL fileURLWithPath(std::string_view path, bool isDirectory = false);

    // The whole text, as given to fromString() (or as built).
    const std::string& absoluteString() const { return m_string; }
    // The scheme as written ("" for a relative reference).
    const std::string& scheme() const { return m_scheme; }
    // The host, percent-decoded, without the brackets of an IPv6 literal; "" when the URL has no authority.
    const std::string& host() const { return m_host; }
    // The port; nullopt when none is written.
    std::optional<int> port() const { return m_port; }
    // The user and password of the authority, percent-decoded; "" when absent.
    const std::string& user() const { return m_user; }
    const std::string& password() const { return m_password; }
    // The path, percent-decoded, without a trailing "/" (except for the root "/"); "" when empty.
    std::string path() const;
    // The path exactly as written (percent-encoded, trailing "/" kept).
    const std::string& percentEncodedPath() const { return m_path; }
    // Whether the written path ends with "/".
    bool hasDirectoryPath() const { return !m_path.empty() && m_path.back() == '/'; }
    // Query and fragment as written (still percent-encoded), without "?" / "#"; "" when absent. The has…
    // functions tell an absent part from an empty one ("http://h/?" has an empty query).
    const std::string& query() const { return m_query; }
    bool hasQuery() const { return m_hasQuery; }
    const std::string& fragment() const { return m_fragment; }
    bool hasFragment() const { return m_hasFragment; }

    // The last component of path() ("/" for the root, "" for an empty path) and its extension ("" when none),
    // with the path helpers' rules.
    std::string lastPathComponent() const;
    std::string pathExtension() const;

    // Whether the scheme is "file" (in any case).
    bool isFileURL() const;

    // This URL with the component added to its path (percent-encoded as a path; "/" inside it separate further
    // components); query and fragment are kept. With isDirectory the new path ends with "/". Without a host, a
    // "." segment is put in front where the text would otherwise read back differently: "/" plus "/a" gives
    // "/.//a" (not "//a", a host), an empty path plus "a:b" gives "./a:b" in a reference without a scheme.
    URL URLByAppendingPathComponent(std::string_view component, bool isDirectory = false) const;

    bool operator==(const URL& other) const { return m_string == other.m_string; }

private:
    URL() = default;
    void rebuildString();

    std::string m_string;
    std::string m_scheme;
    bool m_hasAuthority{false};
    std::string m_authority;  // as written
    std::string m_user;
    std::string m_password;
    std::string m_host;
    std::optional<int> m_port;
    std::string m_path;  // as written
    std::string m_query;
    bool m_hasQuery{false};
    std::string m_fragment;
    bool m_hasFragment{false};
};

// The characters that percentEncode leaves as they are; all others (and every non-ASCII byte) become "%XX".
enum class URLCharacterSet {
    Path,         // unreserved, sub-delimiters, ":" "@" "/"
    PathSegment,  // as Path without "/": one segment of a path (a name from data that must stay one segment)
    Query,        // unreserved, sub-delimiters, ":" "@" "/" "?"
    Fragment,     // as Query
    Host,         // unreserved, sub-delimiters, ":" "[" "]"
    User,         // unreserved, sub-delimiters
    Password,     // unreserved, sub-delimiters
    QueryValue,   // unreserved only (letters, digits, "-" "." "_" "~"): safe for a name or value inside a query
};

// The text with every byte outside the set written as "%XX" (upper-case hexadecimal, UTF-8 bytes).
std::string percentEncode(std::string_view text, URLCharacterSet allowed);
// The text with every "%XX" replaced by its byte; nullopt when a "%" is not followed by two hexadecimal digits or
// the result is not valid UTF-8, as the platform answers nil then. "+" stays "+".
std::optional<std::string> percentDecode(std::string_view text);

}  // namespace ns
