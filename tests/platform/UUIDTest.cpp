/*
 * Checks the text and byte forms of UUID values through the calls a program makes. One test
 * creates identifiers and inspects their printed form character by character, one reads text back
 * into values and compares them, and one feeds in near misses that must give no value. The tests
 * share nothing, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "ns/UUID.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::UUID;

TEST(UUID, CreateGivesCanonicalRandomVersion4) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        std::string text = UUID::create().uuidString();
        ASSERT_EQ(text.size(), 36u);
        for (std::size_t k = 0; k < text.size(); ++k) {
            // The four dashes split 32 hex digits into groups of 8, 4, 4, 4 and 12, which makes 36
            // characters.
            if (k == 8 || k == 13 || k == 18 || k == 23) {
                ASSERT_EQ(text[k], '-') << text;
            } else {
                ASSERT_TRUE(std::isdigit(static_cast<unsigned char>(text[k])) || (text[k] >= 'A' && text[k] <= 'F'))
                    << text;
            }
        }
        // Index 14 opens the third group and holds the version. Index 19 opens the fourth, whose
        // top two bits are 10, leaving only 8, 9, A or B.
        EXPECT_EQ(text[14], '4') << text;
        EXPECT_NE(std::string("89AB").find(text[19]), std::string::npos) << text;
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 200u);
}

TEST(UUID, FromStringAcceptsEitherCase) {
    auto lower = UUID::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    auto upper = UUID::fromString("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    ASSERT_TRUE(lower && upper);
    EXPECT_EQ(*lower, *upper);
    EXPECT_EQ(lower->uuidString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(lower->bytes()[0], 0xe6);

    UUID created = UUID::create();
    EXPECT_EQ(UUID::fromString(created.uuidString()), created);
    EXPECT_NE(UUID::create(), created);
    EXPECT_EQ(UUID().uuidString(), "00000000-0000-0000-0000-000000000000");
}

TEST(UUID, FromStringRejectsOtherForms) {
    // Several entries are exactly 36 characters long, such as the one with a leading space and a
    // digit missing, so a length check alone would let them through.
    for (const char* bad : {
             "",
             "E621E1F8C36C495A93FC0C247A3E6E5F",
             "{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}",
             "E621E1F8-C36C-495A-93FC-0C247A3E6E5",
             "E621E1F8-C36C-495A-93FC-0C247A3E6E5FA",
             "E621E1F-8C36C-495A-93FC-0C247A3E6E5F",
             "G621E1F8-C36C-495A-93FC-0C247A3E6E5F",
             " E621E1F8-C36C-495A-93FC-0C247A3E6E5",
             "E621E1F8+C36C-495A-93FC-0C247A3E6E5F",
         }) {
        EXPECT_FALSE(UUID::fromString(bad).has_value()) << bad;
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
