// The input filter that screens apply to typed or pasted text, by text type.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Categories/NSStringAdditions.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

struct FilterCase {
    std::optional<std::string> text;
    std::optional<std::string> type;
    bool allowed;
};

TEST(InputFilter, AllowsOrRefusesByTextType) {
    const FilterCase cases[] = {
        // Allowed-only sets: the first character outside refuses the whole text.
        {"12", "number", true},
        {"12a", "number", false},
        {"1.2.3", "decimal", true},  // characters, not the form of a number
        {"1,5", "decimal", false},
        {"AB-12_x", "codeCompliant", true},
        {"AB 12", "codeCompliant", false},
        {"\xC3\xA9t\xC3\xA9", "codeCompliant", false},  // accented letters are not ASCII
        {"NN-cc_", "maskCustomer", true},
        {"NX", "maskCustomer", false},
        {"SW1A 1AA", "zipCode", true},
        {"1000-\xC3\x89", "zipCode", false},
        {"\xF0\x9F\x98\x80", "number", false},  // a character outside the basic plane
        // Forbidden sets.
        {"ana@shop.example", "email", true},
        {"ana @shop", "email", false},
        {"ana\t", "email", false},
        {"line\n", "email", false},
        {"two words", "newLineCharacters", true},
        {"two\r\nlines", "newLineCharacters", false},
        {"O'Neil", "string", false},
        {"Saint-Denis", "string", true},
        {"O'Neil", "sqlInjectionDefence", false},
        {"Saint-Denis", "sqlInjectionDefence", false},
        {"a/b", "sqlInjectionDefence", false},
        {"x);", "sqlInjectionDefence", false},
        {"a*", "sqlInjectionDefence", false},
        {"plain text 42", "sqlInjectionDefence", true},
        // Names are compared exactly; unknown or null types and empty or null texts allow.
        {"12a", "Number", true},
        {"anything';--", "unknownType", true},
        {"anything'", std::nullopt, true},
        {"", "number", true},
        {std::nullopt, "number", true},
    };
    for (const FilterCase& c : cases) {
        EXPECT_EQ(NSStringAdditions::shouldAllowCharactersFromString(c.text, c.type), c.allowed)
            << (c.text ? *c.text : "(null)") << " / " << (c.type ? *c.type : "(null)");
    }
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
