// The translation keys the code uses by literal have an English and a Greek text in the bundle's string files,
// which is where a fresh installation finds them before its translation table is filled; and the checked-in list
// of them (tests/fixtures/code-names/translation-keys.txt) matches the sources both ways.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "Categories/NSStringTranslationAdditions.h"
#include "CodeNameScan.h"
#include "TestContainer.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

// Literals of a key's shape that are not translation keys, or whose text comes from elsewhere.
const std::map<std::string, const char*> kNotTranslationKeys = {
    {"buttonAccept", "a prefix the schedule takes off its choice keys"},
    {"buttonAll", "a schedule choice, its accept or cancel prefix taken off"},
    {"buttonCategoryIdentifier", "a reuse identifier of the consultation's category cells"},
    {"buttonFuture", "a schedule choice, its accept or cancel prefix taken off"},
    {"buttonSelected", "a schedule choice, its accept or cancel prefix taken off"},
    {"customer", "a table name in an example"},
    {"en", "a language code in an example"},
    {"errorDetails", "a key of an error's user information"},
    {"errorLoggedIn", "an error domain"},
    {"errorSummary", "a key of the identity provider's answers"},
    {"labelFreestring1", "a column's key made at run time; its text comes from the table labels"},
    {"labelFontSize", "a property key of picker values"},
    {"labelFontStyle", "a property key of picker values"},
    {"labelAgendaDisabled", "a font theme"},
    {"labelFontThemeName", "a property key of picker values"},
    {"labelTextColorName", "a property key of picker values"},
    {"titleAll", "a key of the print info dictionary (titles on every page)"},
    {"titleColorName", "a property key of calendar items"},
    {"titleImageView", "the icon image of the title field"},
};

std::set<std::string> listedKeys() {
    std::set<std::string> keys;
    for (const auto& row : codenames::readRows("translation-keys.txt")) {
        EXPECT_EQ(row.size(), 1u) << "malformed row starting with " << row[0];
        keys.insert(row[0]);
    }
    return keys;
}

// The skin names of the list of skin names: the key rules also meet colour and font names of the same shapes.
std::set<std::string> listedSkinNames() {
    std::set<std::string> names;
    for (const auto& row : codenames::readRows("skin-names.txt")) names.insert(row.back());
    return names;
}

class TranslationKeysUsedByCodeTest : public ::testing::Test {
protected:
    void SetUp() override { testsupport::ensureRegistered(); }
};

TEST_F(TranslationKeysUsedByCodeTest, EveryListedKeyHasAnEnglishAndAGreekText) {
    const std::set<std::string> keys = listedKeys();
    ASSERT_FALSE(keys.empty());
    for (const char* language : {"en", "el"}) {
        for (const auto& key : keys) {
            const std::optional<std::string> text =
                NSStringTranslationAdditions::getLanguageTranslationFromResourcesForLanguage(key, language);
            ASSERT_TRUE(text) << "no string files for " << language;
            EXPECT_NE(*text, key) << key << " has no " << language << " text";
            EXPECT_FALSE(text->empty()) << key << " (" << language << ")";
        }
    }
}

TEST_F(TranslationKeysUsedByCodeTest, EveryKeyTheCodeUsesIsListed) {
    const std::set<std::string> keys = listedKeys();
    const std::set<std::string> skinNames = listedSkinNames();
    const codenames::Found found = codenames::scan(codenames::Kind::TranslationKey);
    EXPECT_FALSE(found.empty());
    for (const auto& [name, where] : found) {
        if (keys.count(name) || skinNames.count(name) || kNotTranslationKeys.count(name)) continue;
        ADD_FAILURE() << where << " uses the key \"" << name
                      << "\": give it an English and a Greek text and list it in translation-keys.txt";
    }
}

TEST_F(TranslationKeysUsedByCodeTest, EveryListedKeyIsStillInTheCode) {
    for (const auto& key : listedKeys())
        EXPECT_TRUE(codenames::isLiteralInSources(key)) << key << " is listed but unused";
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
