// The names the code of core/, base/ and app/ asks resources for by literal: skin colour names, font themes, skin
// image names and translation keys, found in the source text, so that a test can hold them against a checked-in
// list and the list against the resources.
//
//     codenames::Found colours = codenames::scan(codenames::Kind::Color);   // name -> first "file:line"
//     std::set<std::string> listed = codenames::readList("skin-names.txt", "color");
//
// The rules are textual (a literal where a look-up takes its name, or a literal of a name's usual shape), so they
// find most names and a few that are not resource names; those are left out by the tests' own exception tables.
// Names the rules cannot see (built at run time) are simply listed by hand. Reads files only; any thread.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace codenames {

enum class Kind { Color, Font, Image, TranslationKey };

// name -> where it was first seen ("core/ZOVClasses/ZOVLabel.cpp:42").
using Found = std::map<std::string, std::string>;

// The repository folder (the resources folder's parent).
inline std::filesystem::path repositoryRoot() { return std::filesystem::path(ORVAN_RESOURCES_DIR).parent_path(); }

struct Rule {
    // A cheap test of the line before the expression runs (empty: every line with a literal).
    const char* needle;
    std::regex expression;  // every non-empty capture group is a name
};

// One optional argument before the literal ("view, ", "label, ").
#define CODENAMES_ARG "(?:[^\"(),;]+,\\s*)?"

inline const std::vector<Rule>& rulesFor(Kind kind) {
    static const std::map<Kind, std::vector<Rule>> rules = [] {
        std::map<Kind, std::vector<Rule>> r;
        // Colours: any literal named "...Color" (with an alpha suffix or not), and the literal a colour look-up
        // or colour setter takes ("default", "inverted", "switchBulletDefault").
        r[Kind::Color].push_back({"olo", std::regex("\"([a-z][A-Za-z0-9]*Colou?r)(?:\\|\\|[0-9]+)?\"")});
        r[Kind::Color].push_back({"olo", std::regex("\\b\\w*[Cc]olou?r\\w*\\s*\\(\\s*" CODENAMES_ARG
                                                    "\"([A-Za-z][A-Za-z0-9]*)(?:\\|\\|[0-9]+)?\"")});
        // Font themes: the literal a font look-up or setter takes (not a face name), and named font constants.
        r[Kind::Font].push_back({"ont", std::regex("\\b(?!fontWithName)\\w*[Ff]ont\\w*\\s*\\(\\s*" CODENAMES_ARG
                                                   "\"([A-Za-z][A-Za-z0-9]*)\"")});
        r[Kind::Font].push_back({"Font", std::regex("\\bk\\w*Font\\w*\\s*=\\s*\"([A-Za-z][A-Za-z0-9]*)\"")});
        // Images: the literal (or the two of a choice) an image look-up takes before its group, and literals of
        // the shape of the skin's image names.
        r[Kind::Image].push_back({"mage", std::regex("\\b\\w*[Ii]mage\\w*\\s*\\(\\s*" CODENAMES_ARG
                                                     "(?:[^\"();]*\\?\\s*)?\"([A-Za-z][A-Za-z0-9]*)\"\\s*"
                                                     "(?::\\s*\"([A-Za-z][A-Za-z0-9]*)\"\\s*)?,")});
        r[Kind::Image].push_back(
            {"", std::regex("\"([a-z][A-Za-z0-9]*(?:Button|Image|Icon|Shadow|Logo)|Image[A-Z][A-Za-z0-9]*)\"")});
        // Translation keys: the literal a translation call takes, and literals of the keys' shapes.
        r[Kind::TranslationKey].push_back(
            {"", std::regex("\\b\\w*(?:[Tt]ranslat|TitleKey|loginError)\\w*\\s*\\(\\s*\"([A-Za-z][A-Za-z0-9]*)\"")});
        r[Kind::TranslationKey].push_back(
            {"", std::regex("\"((?:button|label|menuLabel|title|alertTitle|alertMessage|error|progress|segment|"
                            "message|supportMail|sendMail)[A-Z0-9][A-Za-z0-9]*)\"")});
        return r;
    }();
    return rules.at(kind);
}

#undef CODENAMES_ARG

// The C++ sources of core/, base/ and app/, sorted.
inline std::vector<std::filesystem::path> sourceFiles() {
    std::vector<std::filesystem::path> files;
    for (const char* top : {"core", "base", "app"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(repositoryRoot() / top)) {
            const auto ext = entry.path().extension();
            if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h")) files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The source lines that hold a literal, with where they are; read once per process.
struct Line {
    std::string where;
    std::string text;
};
inline const std::vector<Line>& literalLines() {
    static const std::vector<Line> lines = [] {
        std::vector<Line> out;
        const auto root = repositoryRoot();
        for (const auto& path : sourceFiles()) {
            std::ifstream in(path);
            std::string text;
            for (int number = 1; std::getline(in, text); ++number) {
                if (text.find('"') == std::string::npos) continue;
                out.push_back({std::filesystem::relative(path, root).string() + ":" + std::to_string(number), text});
            }
        }
        return out;
    }();
    return lines;
}

// The names of the kind that the rules find in the sources.
inline Found scan(Kind kind) {
    Found found;
    for (const Line& line : literalLines()) {
        for (const Rule& rule : rulesFor(kind)) {
            if (*rule.needle && line.text.find(rule.needle) == std::string::npos) continue;
            for (std::sregex_iterator it(line.text.begin(), line.text.end(), rule.expression), end; it != end; ++it) {
                for (std::size_t group = 1; group < it->size(); ++group) {
                    if ((*it)[group].matched) found.emplace((*it)[group].str(), line.where);
                }
            }
        }
    }
    return found;
}

// Whether the name stands as a whole literal ("name" or "name||<alpha>") somewhere in the sources.
inline bool isLiteralInSources(const std::string& name) {
    const std::string plain = "\"" + name + "\"";
    const std::string withAlpha = "\"" + name + "||";
    for (const Line& line : literalLines()) {
        if (line.text.find(plain) != std::string::npos || line.text.find(withAlpha) != std::string::npos) return true;
    }
    return false;
}

// The rows of a list under tests/fixtures/code-names: blank lines and "#" comments are skipped; each row is split
// at white space. Fails the current test when the file cannot be read.
inline std::vector<std::vector<std::string>> readRows(const std::string& file) {
    std::vector<std::vector<std::string>> rows;
    const std::string path = std::string(ORVAN_FIXTURES_DIR) + "/code-names/" + file;
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    std::string text;
    while (std::getline(in, text)) {
        std::istringstream words(text);
        std::vector<std::string> row;
        for (std::string word; words >> word;) row.push_back(word);
        if (!row.empty() && row.front()[0] != '#') rows.push_back(row);
    }
    return rows;
}

}  // namespace codenames
