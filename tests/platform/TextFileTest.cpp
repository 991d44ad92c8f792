// Text files of unknown encoding: the byte-order mark decides, plain UTF-8 reads as it is, anything else is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestContainer.h"
#include "ns/FileManager.h"
#include "ns/TextFile.h"

namespace {
namespace ORVAN_TEST_FILE {

TEST(TextFileTest, EncodingIsDetectedFromTheBytes) {
    struct Case {
        const char* name;
        ns::Data bytes;
        std::optional<std::string> text;  // nullopt: refused
        ns::StringEncoding encoding;
    };
    // Marks are never part of the resulting text. In the little endian row 3d d8 00 de reads as
    // the units D83D DE00, the surrogate pair for U+1F600, which is f0 9f 98 80 in UTF-8. The
    // "unpaired surrogate" row has D83D followed by a plain "a" instead, and "odd UTF-16" leaves a
    // single byte after the mark.
    const std::vector<Case> cases = {
        {"plain UTF-8", {'<', 'p', '>', 0xce, 0xb1}, "<p>α", ns::StringEncoding::UTF8},
        {"UTF-8 with a mark", {0xef, 0xbb, 0xbf, 'h', 'i'}, "hi", ns::StringEncoding::UTF8},
        {"UTF-16 big endian", {0xfe, 0xff, 0x00, 'h', 0x03, 0xb1}, "hα", ns::StringEncoding::UTF16BigEndian},
        {"UTF-16 little endian",
         {0xff, 0xfe, 'h', 0x00, 0x3d, 0xd8, 0x00, 0xde},
         "h\xf0\x9f\x98\x80",
         ns::StringEncoding::UTF16LittleEndian},
        {"empty", {}, "", ns::StringEncoding::UTF8},
        {"not UTF-8 without a mark", {'a', 0xe1, 'b'}, std::nullopt, ns::StringEncoding::UTF8},
        {"odd UTF-16", {0xfe, 0xff, 0x00}, std::nullopt, ns::StringEncoding::UTF8},
        {"unpaired surrogate", {0xff, 0xfe, 0x3d, 0xd8, 'a', 0x00}, std::nullopt, ns::StringEncoding::UTF8},
        {"bad UTF-8 after its mark", {0xef, 0xbb, 0xbf, 0xc0, 0x80}, std::nullopt, ns::StringEncoding::UTF8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ns::StringEncoding used = ns::StringEncoding::UTF8;
        EXPECT_EQ(ns::stringFromDataDetectingEncoding(c.bytes, &used), c.text);
        // A refused text has no encoding to compare; the value in those rows only fills the field.
        if (c.text) {
            EXPECT_EQ(used, c.encoding);
        }
    }
}

TEST(TextFileTest, FileErrorsAreReported) {
    const std::string folder = testsupport::tempDir();
    auto& files = ns::FileManager::defaultManager();
    // The files are written as raw bytes so that the mark and the malformed bytes reach the disk
    // exactly as given.
    ASSERT_TRUE(files.writeData(ns::Data{0xfe, 0xff, 0x00, 'o', 0x00, 'k'}, folder + "/ok.html", true));
    ASSERT_TRUE(files.writeData(ns::Data{0x80, 0x81}, folder + "/bad.html", true));

    // Starts with a different encoding from the one expected, so the check proves that the call
    // filled it in.
    ns::StringEncoding used = ns::StringEncoding::UTF8;
    EXPECT_EQ(ns::stringWithContentsOfFileUsedEncoding(folder + "/ok.html", &used), "ok");
    EXPECT_EQ(used, ns::StringEncoding::UTF16BigEndian);

    ns::Error error;
    EXPECT_FALSE(ns::stringWithContentsOfFileUsedEncoding(folder + "/bad.html", nullptr, &error));
    // Both bytes are continuation bytes with nothing before them, and there is no mark, so no
    // encoding fits. The same error object is used again for the absent file, where the second
    // call has to replace this code.
    EXPECT_EQ(error.code, ns::kFileReadUnknownStringEncoding);
    EXPECT_FALSE(ns::stringWithContentsOfFileUsedEncoding(folder + "/none.html", nullptr, &error));
    EXPECT_EQ(error.code, ns::FileManager::kFileReadNoSuchFile);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
