#include <gtest/gtest.h>

#include <utility>
#include <vector>
#include <unistd.h>

#include <optional>
#include <string>

#include "ns/URL.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::URL;
using ns::URLCharacterSet;

TEST(URL, ParsesSchemeHostPortAndPath) {
    constexpr int kNoPort = -1;
    struct Case {
        const char* text;
        const char* scheme;
        const char* host;
        int port;
        const char* path;
    } cases[] = {
        {"http://127.0.0.1:8080/api/execute/query", "http", "127.0.0.1", 8080, "/api/execute/query"},
        {"https://host", "https", "host", kNoPort, ""},
        {"https://host/", "https", "host", kNoPort, "/"},
        {"mailto:a@b.c", "mailto", "", kNoPort, "a@b.c"},
        {"www.example.com", "", "", kNoPort, "www.example.com"},
        {"/relative/path/", "", "", kNoPort, "/relative/path"},
        {"//cdn.example.com/lib.js", "", "cdn.example.com", kNoPort, "/lib.js"},
        {"file:///tmp/a%20b.txt", "file", "", kNoPort, "/tmp/a b.txt"},
        {"HTTP://Example.COM:80/", "HTTP", "Example.COM", 80, "/"},
        {"http://[::1]:8080/x", "http", "::1", 8080, "/x"},
        {"http://host:/p", "http", "host", kNoPort, "/p"},
        {"https://user:pw@example.com:443/a/b/?x=1#top", "https", "example.com", 443, "/a/b"},
        {"localhost:8080", "localhost", "", kNoPort, "8080"},
    };
    for (const Case& c : cases) {
        std::optional<URL> url = URL::fromString(c.text);
        ASSERT_TRUE(url.has_value()) << c.text;
        EXPECT_EQ(url->absoluteString(), c.text);
        EXPECT_EQ(url->scheme(), c.scheme) << c.text;
        EXPECT_EQ(url->host(), c.host) << c.text;
        EXPECT_EQ(url->port().value_or(kNoPort), c.port) << c.text;
        EXPECT_EQ(url->path(), c.path) << c.text;
    }
}

TEST(URL, RejectsTextThatIsNotAUrl) {
    for (const char* bad : {
             "",
             "http://exa mple.com",
             " http://example.com",
             "http://example.com/caf\xC3\xA9",
             "http://a/<b>",
             "http://a/\"q\"",
             "http://a/{x}",
             "http://a/b|c",
             "http://a\\b",
             "http://a/^",
             "http://a/`",
             "http://a/\t",
             "http://a/%zz",
             "http://a/%4",
             "http://a/b#c#d",
             "http://host:port/",
             "http://host:70000/",
             "http://[::1/",
             "http://a[b]/",
             "http://a/b[1]",
             "1a:b",
         }) {
        EXPECT_FALSE(URL::fromString(bad).has_value()) << bad;
    }
}

TEST(URL, UserPasswordQueryAndFragment) {
    auto url = URL::fromString("https://j%40ne:p%3Aw@example.com/search?q=a%20b&n=1#part");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->user(), "j@ne");
    EXPECT_EQ(url->password(), "p:w");
    EXPECT_EQ(url->query(), "q=a%20b&n=1");
    EXPECT_EQ(url->fragment(), "part");
    EXPECT_TRUE(url->hasQuery());

    auto bare = URL::fromString("http://h/p?");
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->hasQuery());
    EXPECT_EQ(bare->query(), "");
    EXPECT_FALSE(bare->hasFragment());
    EXPECT_EQ(bare->user(), "");
}

TEST(URL, LastPathComponentAndExtension) {
    struct Case {
        const char* text;
        const char* last;
        const char* extension;
    } cases[] = {
        {"http://h/docs/report.pdf", "report.pdf", "pdf"},
        {"http://h/docs/archive.tar.gz?x=1", "archive.tar.gz", "gz"},
        {"http://h/docs/", "docs", ""},
        {"http://h/", "/", ""},
        {"http://h", "", ""},
        {"file:///tmp/my%20file.txt", "my file.txt", "txt"},
    };
    for (const Case& c : cases) {
        auto url = URL::fromString(c.text);
        ASSERT_TRUE(url) << c.text;
        EXPECT_EQ(url->lastPathComponent(), c.last) << c.text;
        EXPECT_EQ(url->pathExtension(), c.extension) << c.text;
    }
}

TEST(URL, FileUrlsFromPaths) {
    URL file = URL::fileURLWithPath("/tmp/a b/r\xC3\xA9sum\xC3\xA9.pdf");
    EXPECT_EQ(file.absoluteString(), "file:///tmp/a%20b/r%C3%A9sum%C3%A9.pdf");
    EXPECT_TRUE(file.isFileURL());
    EXPECT_EQ(file.path(), "/tmp/a b/r\xC3\xA9sum\xC3\xA9.pdf");
    EXPECT_EQ(URL::fromString(file.absoluteString()), file);

    URL folder = URL::fileURLWithPath("/var/data", true);
    EXPECT_EQ(folder.absoluteString(), "file:///var/data/");
    EXPECT_TRUE(folder.hasDirectoryPath());

    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(URL::fileURLWithPath("notes.txt").path(), std::string(cwd) + "/notes.txt");

    EXPECT_TRUE(URL::fromString("FILE:///x")->isFileURL());
    EXPECT_FALSE(URL::fromString("http://h/x")->isFileURL());
}

TEST(URL, AppendingPathComponentKeepsQueryAndFragment) {
    struct Case {
        const char* base;
        const char* component;
        bool isDirectory;
        const char* result;
    } cases[] = {
        {"http://127.0.0.1:8080/api", "execute", false, "http://127.0.0.1:8080/api/execute"},
        {"http://127.0.0.1:8080/api/", "execute", false, "http://127.0.0.1:8080/api/execute"},
        {"https://host", "a b", false, "https://host/a%20b"},
        {"https://host/x?k=v#f", "y/z", true, "https://host/x/y/z/?k=v#f"},
        {"file:///tmp", "report.pdf", false, "file:///tmp/report.pdf"},
    };
    for (const Case& c : cases) {
        auto url = URL::fromString(c.base);
        ASSERT_TRUE(url) << c.base;
        URL appended = url->URLByAppendingPathComponent(c.component, c.isDirectory);
        EXPECT_EQ(appended.absoluteString(), c.result);
        EXPECT_TRUE(URL::fromString(appended.absoluteString()).has_value()) << c.result;
    }
}

// Without a host the appended text must read back as the path that was built: never as a host ("//...") nor with
// a scheme taken from the component ("a:b").
TEST(URL, AppendingWithoutAHostReadsBackAsThePath) {
    struct Case {
        const char* base;
        const char* component;
        const char* result;
        const char* scheme;  // of the result read back
        const char* path;    // percentEncodedPath() of the result read back
    } cases[] = {
        {"/", "/a", "/.//a", "", "/.//a"},
        {"/", "//evil.example/x", "/.///evil.example/x", "", "/.///evil.example/x"},
        {"/", "/", "/.//", "", "/.//"},
        {"?q", "//h/x", ".//h/x?q", "", ".//h/x"},
        {"#f", "a:b", "./a:b#f", "", "./a:b"},
        {"?q", "a:b/c", "./a:b/c?q", "", "./a:b/c"},
        {"?q", "mailto:x", "./mailto:x?q", "", "./mailto:x"},
        {"mailto:", "//h", "mailto:.//h", "mailto", ".//h"},
        {"mailto:", "a:b", "mailto:a:b", "mailto", "a:b"},
        {"news:/", "/x", "news:/.//x", "news", "/.//x"},
        // Unchanged where the text already reads back as the path.
        {"/", "a:b", "/a:b", "", "/a:b"},
        {"/a", "/b", "/a//b", "", "/a//b"},
        {"?q", "b/c:d", "b/c:d?q", "", "b/c:d"},
        {"http://h", "/a", "http://h//a", "http", "//a"},
    };
    for (const Case& c : cases) {
        auto url = URL::fromString(c.base);
        ASSERT_TRUE(url) << c.base;
        const URL appended = url->URLByAppendingPathComponent(c.component);
        EXPECT_EQ(appended.absoluteString(), c.result) << c.base << " + " << c.component;
        const auto back = URL::fromString(appended.absoluteString());
        ASSERT_TRUE(back.has_value()) << appended.absoluteString();
        EXPECT_EQ(back->scheme(), c.scheme) << appended.absoluteString();
        EXPECT_EQ(back->host(), appended.host()) << appended.absoluteString();
        EXPECT_EQ(back->percentEncodedPath(), c.path) << appended.absoluteString();
        EXPECT_EQ(back->percentEncodedPath(), appended.percentEncodedPath()) << appended.absoluteString();
    }
}

TEST(URL, PercentEncodingBySet) {
    struct Case {
        const char* text;
        URLCharacterSet set;
        const char* encoded;
    } cases[] = {
        {"a b&c=d/e?f", URLCharacterSet::QueryValue, "a%20b%26c%3Dd%2Fe%3Ff"},
        {"a b&c=d/e?f", URLCharacterSet::Query, "a%20b&c=d/e?f"},
        {"/dir/a b#1", URLCharacterSet::Path, "/dir/a%20b%231"},
        {"user:name@x", URLCharacterSet::User, "user%3Aname%40x"},
        {"[::1]", URLCharacterSet::Host, "[::1]"},
        {"caf\xC3\xA9~-._", URLCharacterSet::QueryValue, "caf%C3%A9~-._"},
        {"100%", URLCharacterSet::Fragment, "100%25"},
        {"A?x=1/..#f@2x;v", URLCharacterSet::PathSegment, "A%3Fx=1%2F..%23f@2x;v"},
        {"a b:c", URLCharacterSet::PathSegment, "a%20b:c"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ns::percentEncode(c.text, c.set), c.encoded) << c.text;
        EXPECT_EQ(ns::percentDecode(c.encoded), c.text) << c.encoded;
    }
}

// References resolved against a base as a page's links are: the examples of RFC 3986, section 5.4, and a bad one.
TEST(URL, ReferencesResolveAgainstABase) {
    const auto base = ns::URL::fromString("http://a/b/c/d;p?q");
    ASSERT_TRUE(base);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"g:h", "g:h"},
        {"g", "http://a/b/c/g"},
        {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},
        {"//g", "http://g"},
        {"?y", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q#s"},
        {"g?y#s", "http://a/b/c/g?y#s"},
        {";x", "http://a/b/c/;x"},
        {"", "http://a/b/c/d;p?q"},
        {".", "http://a/b/c/"},
        {"..", "http://a/b/"},
        {"../g", "http://a/b/g"},
        {"../../g", "http://a/g"},
        {"../../../g", "http://a/g"},
        {"/./g", "http://a/g"},
        {"g.", "http://a/b/c/g."},
        {"./../g", "http://a/b/g"},
        {"g/./h", "http://a/b/c/g/h"},
        {"g/../h", "http://a/b/c/h"},
        {"http://x/y/../z", "http://x/z"},
    };
    for (const auto& [reference, resolved] : cases) {
        const auto url = ns::URL::fromString(reference, *base);
        ASSERT_TRUE(url) << reference;
        EXPECT_EQ(url->absoluteString(), resolved) << reference;
    }
    EXPECT_EQ(ns::URL::fromString("offers.html", *ns::URL::fromString("http://h:8080"))->absoluteString(),
              "http://h:8080/offers.html");
    EXPECT_FALSE(ns::URL::fromString("a b", *base)) << "not a reference";
}

TEST(URL, PercentDecodeRejectsMalformedText) {
    EXPECT_EQ(ns::percentDecode("a+b%2Bc"), "a+b+c");
    EXPECT_EQ(ns::percentDecode("%e2%82%ac"), "\xE2\x82\xAC");
    for (const char* bad : {"%", "%4", "%zz", "a%2", "%FF", "%C3", "%ED%A0%80"}) {
        EXPECT_FALSE(ns::percentDecode(bad).has_value()) << bad;
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
