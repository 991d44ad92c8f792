#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "ui/Font.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

TEST(Font, MetricsComeFromTheShippedFacesAndAreStable) {
    FontPtr font = Font::fontWithName("HelveticaNeue", 20);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->familyName(), "DejaVu Sans");
    EXPECT_DOUBLE_EQ(font->pointSize(), 20);
    // DejaVu Sans: ascent 0.928 em, descent 0.236 em; cap height about 0.73 em, x height about 0.55 em.
    EXPECT_NEAR(font->ascender(), 18.56, 0.05);
    EXPECT_NEAR(font->descender(), -4.72, 0.05);
    EXPECT_NEAR(font->capHeight(), 14.58, 0.1);
    EXPECT_NEAR(font->xHeight(), 10.94, 0.1);
    EXPECT_GE(font->leading(), 0);
    EXPECT_NEAR(font->lineHeight(), font->ascender() - font->descender() + font->leading(), 1e-9);

    // Metrics scale with the size, and the same font made twice measures the same.
    FontPtr half = font->fontWithSize(10);
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->fontName(), "HelveticaNeue");
    EXPECT_NEAR(half->ascender() * 2, font->ascender(), 0.05);
    EXPECT_NEAR(half->lineHeight() * 2, font->lineHeight(), 0.1);
    EXPECT_EQ(Font::fontWithName("HelveticaNeue", 20)->lineHeight(), font->lineHeight());
    EXPECT_TRUE(font->isEqual(*Font::fontWithName("HelveticaNeue", 20)));
}

TEST(Font, TableNamesMapToFacesWeightsAndStyles) {
    struct Case {
        const char* name;
        const char* family;
        FontWeight weight;
        bool italic;
    };
    const Case cases[] = {
        {"HelveticaNeue-Bold", "DejaVu Sans", FontWeight::Bold, false},
        {"HelveticaNeue-Light", "DejaVu Sans", FontWeight::Light, false},
        {"HelveticaNeue-Medium", "DejaVu Sans", FontWeight::Medium, false},
        {"HelveticaNeue-Italic", "DejaVu Sans", FontWeight::Regular, true},
        {"Arial", "DejaVu Sans", FontWeight::Regular, false},
        {"Courier", "DejaVu Sans Mono", FontWeight::Regular, false},
    };
    for (const Case& c : cases) {
        FontPtr f = Font::fontWithName(c.name, 14);
        ASSERT_NE(f, nullptr) << c.name;
        EXPECT_EQ(f->familyName(), c.family) << c.name;
        EXPECT_EQ(f->weight(), c.weight) << c.name;
        EXPECT_EQ(f->isItalic(), c.italic) << c.name;
        EXPECT_GT(f->ascender(), 0) << c.name;
    }
    EXPECT_EQ(Font::systemFontOfSize(17)->weight(), FontWeight::Regular);
    EXPECT_EQ(Font::boldSystemFontOfSize(17)->weight(), FontWeight::Bold);
    EXPECT_TRUE(Font::italicSystemFontOfSize(17)->isItalic());
    EXPECT_EQ(Font::staticClass().name(), "UIFont");
}

TEST(Font, UnknownNamesAndBadSizesAnswerNullWithALogLine) {
    uitest::LogCapture log;
    EXPECT_EQ(Font::fontWithName("NoSuchFace-Bold", 12), nullptr);
    EXPECT_TRUE(log.contains("unknown font name \"NoSuchFace-Bold\""));
    EXPECT_EQ(Font::fontWithName("", 12), nullptr);
    EXPECT_EQ(Font::fontWithName("HelveticaNeue", 0), nullptr);
    EXPECT_EQ(Font::fontWithName("HelveticaNeue", -3), nullptr);
    EXPECT_EQ(Font::fontWithName("HelveticaNeue", std::nan("")), nullptr);
    EXPECT_EQ(Font::systemFontOfSize(12)->fontWithSize(0), nullptr);
}

TEST(Font, AFolderWithoutFontsGivesNoFontsRatherThanTheMachinesOwn) {
    const std::string empty = testsupport::tempDir();
    Font::setFontBundlePath(empty);
    uitest::LogCapture log;
    EXPECT_EQ(Font::fontWithName("HelveticaNeue", 12), nullptr);
    EXPECT_EQ(Font::systemFontOfSize(12), nullptr);
    EXPECT_TRUE(Font::fontNames().empty());
    testsupport::useBundleFonts();
    EXPECT_NE(Font::fontWithName("HelveticaNeue", 12), nullptr);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
