// The shipped string files and property lists name each key once: their readers keep one value of a key given twice
// (the later), so a second definition is either dead text or a silent change of a value kept elsewhere. The keys are
// read from the files' own text, as the readers would not tell.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {
namespace ORVAN_TEST_FILE {

std::string contentsOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The keys defined more than once in a strings table ("key" = "text";), skipping comments; each named once.
std::vector<std::string> repeatedStringKeys(const std::string& text) {
    std::vector<std::string> repeated;
    std::set<std::string> seen;
    bool expectKey = true;  // the next quoted string is a key (after a ";" or at the start)
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const std::size_t end = text.find("*/", i + 2);
            i = end == std::string::npos ? text.size() : end + 1;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            const std::size_t end = text.find('\n', i);
            i = end == std::string::npos ? text.size() : end;
        } else if (c == '"') {
            std::string quoted;
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\\' && i + 1 < text.size()) quoted += text[i++];
                quoted += text[i];
            }
            if (expectKey && !seen.insert(quoted).second) repeated.push_back(quoted);
            expectKey = false;
        } else if (c == ';') {
            expectKey = true;
        }
    }
    return repeated;
}

// The keys given twice within one dictionary of an XML property list, as "path/key" (the path is the keys of the
// dictionaries around it).
std::vector<std::string> repeatedPlistKeys(const std::string& text) {
    struct Open {
        std::string path;
        std::set<std::string> keys;
    };
    std::vector<std::string> repeated;
    std::vector<Open> dicts;
    std::string lastKey;
    for (std::size_t i = text.find('<'); i != std::string::npos; i = text.find('<', i + 1)) {
        const std::size_t close = text.find('>', i);
        if (close == std::string::npos) break;
        const std::string tag = text.substr(i + 1, close - i - 1);
        if (tag == "key") {
            const std::size_t end = text.find("</key>", close);
            if (end == std::string::npos) break;
            lastKey = text.substr(close + 1, end - close - 1);
            if (!dicts.empty() && !dicts.back().keys.insert(lastKey).second)
                repeated.push_back(dicts.back().path + "/" + lastKey);
            i = end;
        } else if (tag == "dict") {
            dicts.push_back({dicts.empty() ? std::string() : dicts.back().path + "/" + lastKey, {}});
        } else if (tag == "/dict" && !dicts.empty()) {
            dicts.pop_back();
        }
    }
    return repeated;
}

std::vector<std::filesystem::path> shippedFiles(const std::string& extension) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ORVAN_RESOURCES_DIR))
        if (entry.is_regular_file() && entry.path().extension() == extension) files.push_back(entry.path());
    return files;
}

TEST(ShippedResourceKeys, TheScannersFindARepeatedKeyAndNothingElse) {
    const struct {
        const char* text;
        std::vector<std::string> strings;
    } tables[] = {
        {"\"a\" = \"x\";\n\"b\" = \"a\";\n", {}},
        {"\"a\" = \"x\";\n/* \"a\" = \"y\"; */\n// \"a\" = \"z\";\n", {}},
        {"\"say \\\"a\\\"\" = \"a\";\n\"a\" = \"y\";\n", {}},
        {"\"a\" = \"x\";\n\"b\" = \"y\";\n\"a\" = \"x\";\n", {"a"}},
    };
    for (const auto& t : tables) EXPECT_EQ(repeatedStringKeys(t.text), t.strings) << t.text;
    const struct {
        const char* text;
        std::vector<std::string> keys;
    } lists[] = {
        {"<dict><key>a</key><dict><key>a</key><string/></dict><key>b</key><dict/></dict>", {}},
        {"<dict><key>S</key><dict><key>a</key><string>1</string></dict>"
         "<key>T</key><dict><key>a</key><string>1</string></dict></dict>",
         {}},
        {"<dict><key>S</key><dict><key>a</key><string>1</string><key>a</key><string>2</string></dict></dict>",
         {"/S/a"}},
    };
    for (const auto& l : lists) EXPECT_EQ(repeatedPlistKeys(l.text), l.keys) << l.text;
}

TEST(ShippedResourceKeys, EveryStringFileAndPropertyListNamesEachKeyOnce) {
    const auto strings = shippedFiles(".strings");
    const auto plists = shippedFiles(".plist");
    ASSERT_FALSE(strings.empty());
    ASSERT_FALSE(plists.empty());
    for (const auto& file : strings)
        EXPECT_EQ(repeatedStringKeys(contentsOf(file)), std::vector<std::string>{}) << file;
    for (const auto& file : plists) {
        const std::string text = contentsOf(file);
        if (text.rfind("<?xml", 0) != 0) continue;  // a binary list is written by a program, not by hand
        EXPECT_EQ(repeatedPlistKeys(text), std::vector<std::string>{}) << file;
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
