// Skin colours, fonts and images: colour strings and names resolved per skin (with the default-skin fallback, the
// alpha suffix, palette variables and a palette chain that loops), fonts by theme, style and size under the user's
// font size, and skin images with the fallback to the default skin's image bundle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "SetupClasses/SettingsBundle.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ThemeCategories/UIColorAdditions.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ns/Bundle.h"
#include "ns/UserDefaults.h"
#include "ui/Font.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using ns::Value;

// Steers the skin lookups through two user defaults, "skin" and "fontSize", and compares what
// comes back with worked values. The colour rules run on a small property list written to a
// temporary bundle that is passed to each lookup, while the shipped-skin tests read the real
// resources. The defaults are process-wide and outlive a test, so the fixtures select the default
// skin in SetUp, and a test that wants another skin or size sets it before the lookup it is meant
// for.
void selectSkin(const std::string& skin) { ns::UserDefaults::standard().setObject(Value(skin), "skin"); }
// The value is a step and not a point size: the "title" theme has 17 points at 0 and 19 at 1, and
// its lookup fails at 3.
void selectFontSize(int size) { ns::UserDefaults::standard().setObject(Value(size), "fontSize"); }

// Components are on the 0 to 1 scale. The ASSERT leaves only this helper, so the calling test goes
// on after a null colour. The tolerance is far below one step of an 8-bit channel (1/255, about
// 0.0039), so a channel that is off by one still fails.
void expectColor(const ui::ColorPtr& color, double r, double g, double b, double a) {
    ASSERT_NE(color, nullptr);
    EXPECT_NEAR(color->red(), r, 1e-4);
    EXPECT_NEAR(color->green(), g, 1e-4);
    EXPECT_NEAR(color->blue(), b, 1e-4);
    EXPECT_NEAR(color->alpha(), a, 1e-4);
}

// A bundle of its own with a small colour list, so that each rule can be shown on a few entries.
class SkinColorsTest : public ::testing::Test {
protected:
    // The list is written before the bundle is opened on its directory, and the skin is set each
    // time because an earlier test may have left ZVDark selected.
    void SetUp() override {
        testsupport::ensureRegistered();
        const std::string dir = testsupport::tempDir();
        // Each entry shows one rule. "ping" and "pong" lead to each other and "self" to itself, so
        // looking them up has to end without a colour, while "chained" takes one step more and
        // ends at "brand". "deep" lies two dictionaries down and is asked for by its bare name.
        Value zv{{"BackColors", Value{{"plain", "10|20|30"},
                                      {"withAlpha", "10|20|30|80"},
                                      {"clear", "[clearColor]"},
                                      {"variable", "@brand"},
                                      {"atAlone", "@"},
                                      {"short", "1|2"},
                                      {"missingVariable", "@nowhere"},
                                      {"looping", "@ping"},
                                      {"selfLooping", "@self"},
                                      {"Group", Value{{"Nested", Value{{"deep", "1|2|3"}}}}},
                                      {"emptyHere", ""}}},
                 {"FontColors", Value{{"textOnly", "200|200|200"}}},
                 {"PaletteColors", Value{{"brand", "0|102|178"},
                                         {"ping", "@pong"},
                                         {"pong", "@ping"},
                                         {"self", "@self"},
                                         {"chained", "@brand"}}}};
        // Absent and empty are different cases here: "withAlpha" and "variable" are missing from
        // this skin, "emptyHere" is present with an empty value.
        Value dark{{"BackColors", Value{{"plain", "200|100|50"}, {"emptyHere", ""}}},
                   {"PaletteColors", Value{{"brand", "255|153|0"}}}};
        testsupport::writePlist(dir + "/Colors-Skin.plist", Value{{"ZV", zv}, {"ZVDark", dark}});
        m_bundle = ns::Bundle::atPath(dir);
        // A fatal failure in SetUp skips the test body, so no lookup runs with a null bundle.
        ASSERT_NE(m_bundle, nullptr);
        selectSkin("ZV");
    }

    // Passes the fixture's bundle, so the small list answers and not the shipped one. Without an
    // error argument a null result does not tell a malformed entry from an undefined name.
    ui::ColorPtr lookup(const std::string& name, std::int64_t category, ns::Error* error = nullptr) {
        return UIColorSkin::colorThemeName(name, category, m_bundle, error);
    }

    std::shared_ptr<ns::Bundle> m_bundle;
};

TEST_F(SkinColorsTest, LiteralColourStringsClampAndNeedThreeParts) {
    struct Case {
        const char* text;
        const char* separator;
        // When false, the string must give null and the four components are not read.
        bool valid;
        double r, g, b, a;
    };
    // The first three parts are divided by 255 and the fourth by 100, then held within 0 and 1:
    // 300 gives 1, -5 gives 0, an alpha of 150 gives 1 and one of 40 gives 0.4. A fifth part is
    // ignored. In "  51|x|102abc" the leading blanks are skipped, "x" counts as 0 and the letters
    // after 102 are dropped, which leaves 0.2, 0 and 0.4.
    const Case cases[] = {
        {"300|-5|128", "|", true, 1, 0, 128.0 / 255, 1},
        {"0|0|0|150", "|", true, 0, 0, 0, 1},
        {"10|20|30|40|99", "|", true, 10.0 / 255, 20.0 / 255, 30.0 / 255, 0.4},
        {"  51|x|102abc", "|", true, 0.2, 0, 0.4, 1},
        {"10,20,30", ",", true, 10.0 / 255, 20.0 / 255, 30.0 / 255, 1},
        {"10|20|30", " ", true, 10.0 / 255, 20.0 / 255, 30.0 / 255, 1},  // a blank separator means "|"
        {"1|2", "|", false, 0, 0, 0, 0},
        {"", "|", false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ui::ColorPtr color = UIColorSkin::colorFromRGBString(c.text, c.separator);
        if (!c.valid) {
            EXPECT_EQ(color, nullptr);
            continue;
        }
        expectColor(color, c.r, c.g, c.b, c.a);
    }
}

TEST_F(SkinColorsTest, NamesResolveWithSuffixVariablesAndGroups) {
    ns::Error error;
    expectColor(lookup("plain", kColorCategoryBack, &error), 10.0 / 255, 20.0 / 255, 30.0 / 255, 1);
    EXPECT_FALSE(error.isSet());
    // The number after "||" is an alpha in percent for a colour that has none of its own: "plain"
    // becomes 0.4, while "withAlpha" carries 80 and stays at 0.8.
    expectColor(lookup("plain||40", kColorCategoryBack), 10.0 / 255, 20.0 / 255, 30.0 / 255, 0.4);
    expectColor(lookup("withAlpha||40", kColorCategoryBack), 10.0 / 255, 20.0 / 255, 30.0 / 255, 0.8);
    // The clear colour stays fully transparent; the suffix does not raise its alpha to 0.4.
    expectColor(lookup("clear||40", kColorCategoryBack), 0, 0, 0, 0);
    expectColor(lookup("variable", kColorCategoryBack), 0, 102.0 / 255, 178.0 / 255, 1);
    // The suffix carries through the variable to the palette's colour, so "brand" comes back at
    // half alpha.
    expectColor(lookup("variable||50", kColorCategoryBack), 0, 102.0 / 255, 178.0 / 255, 0.5);
    expectColor(lookup("chained", kColorCategoryPalette), 0, 102.0 / 255, 178.0 / 255, 1);
    expectColor(lookup("deep", kColorCategoryBack), 1.0 / 255, 2.0 / 255, 3.0 / 255, 1);
}

TEST_F(SkinColorsTest, CategoriesByIndex) {
    // "textOnly" stands in FontColors alone, so it shows which categories a lookup covers: the
    // back category misses it, and kThemeNotFound finds nothing.
    EXPECT_EQ(lookup("textOnly", kColorCategoryBack), nullptr);
    EXPECT_NE(lookup("textOnly", kColorCategoryFont), nullptr);
    EXPECT_NE(lookup("textOnly", kColorCategoryAll), nullptr);
    EXPECT_NE(lookup("textOnly", 7), nullptr);  // past the table: every category
    EXPECT_EQ(lookup("textOnly", kThemeNotFound), nullptr);
    EXPECT_EQ(UIColorSkin::getColorCategoryNameForIndex(2), "BackColors");
    // A category index without a name gives an empty string, whereas theme names below use nullopt
    // for that.
    EXPECT_EQ(UIColorSkin::getColorCategoryNameForIndex(9), "");
    // Three outcomes to keep apart: 8 has a name, 999 gives the text that stands for no theme, and
    // 17 gives no value at all.
    EXPECT_EQ(UIColorSkin::getColorThemeNameForIndex(8), std::optional<std::string>("darkBorderColor"));
    EXPECT_EQ(UIColorSkin::getColorThemeNameForIndex(999), std::optional<std::string>("[COLOR_THEME_NONE]"));
    EXPECT_EQ(UIColorSkin::getColorThemeNameForIndex(17), std::nullopt);
}

// Both cases return null, and the error tells them apart: an entry that is found but cannot be
// turned into a colour sets the domain, with code 0, while a name that is nowhere leaves the error
// unset.
TEST_F(SkinColorsTest, MalformedValuesSetTheErrorAndUndefinedNamesDoNot) {
    // "@" names no variable, "1|2" lacks a third part, "@nowhere" is in no palette, and the last
    // two go round in circles, through "ping" and "pong" or straight back to "self".
    const char* malformed[] = {"atAlone", "short", "missingVariable", "looping", "selfLooping"};
    for (const char* name : malformed) {
        SCOPED_TRACE(name);
        // Made anew for each name, so a domain set by an earlier one cannot satisfy the checks.
        ns::Error error;
        EXPECT_EQ(lookup(name, kColorCategoryBack, &error), nullptr);
        EXPECT_EQ(error.domain, UIColorSkin::kWrongColorDomain);
        EXPECT_EQ(error.code, 0);
    }
    // A palette name that leads back to itself, asked for directly.
    ns::Error paletteError;
    EXPECT_EQ(lookup("ping", kColorCategoryPalette, &paletteError), nullptr);
    EXPECT_EQ(paletteError.domain, UIColorSkin::kWrongColorDomain);

    ns::Error error;
    EXPECT_EQ(lookup("neverDefined", kColorCategoryBack, &error), nullptr);
    EXPECT_FALSE(error.isSet());
    EXPECT_EQ(lookup("", kColorCategoryBack), nullptr);
}

TEST_F(SkinColorsTest, OtherSkinFallsBackToDefaultSkinAndItsOwnPalette) {
    selectSkin("ZVDark");
    expectColor(lookup("plain", kColorCategoryBack), 200.0 / 255, 100.0 / 255, 50.0 / 255, 1);
    // Defined only in the default skin; its variable resolves in the selected skin's palette first.
    expectColor(lookup("variable", kColorCategoryBack), 1, 153.0 / 255, 0, 1);
    // The default skin's entry is taken whole, with its alpha of 80.
    expectColor(lookup("withAlpha", kColorCategoryBack), 10.0 / 255, 20.0 / 255, 30.0 / 255, 0.8);
    // Empty in the selected skin: the default skin's entry ("" there too) is taken, which yields the error.
    ns::Error error;
    EXPECT_EQ(lookup("emptyHere", kColorCategoryBack, &error), nullptr);
    EXPECT_EQ(error.domain, UIColorSkin::kWrongColorDomain);
}

TEST(SkinColorAdditionsTest, DistanceSimilarityAndRandomColour) {
    auto red = ui::Color::rgba(1, 0, 0);
    auto white = ui::Color::rgba(1, 1, 1);
    // The distance is the sum of the channel differences over 3 * 255. Red and white differ by 255
    // in green and in blue, so 510 of 765, about 0.67, which is too far to be similar.
    EXPECT_NEAR(UIColorAdditions::distanceFromColor(*red, *white, false), 510.0 / 765, 1e-9);
    EXPECT_FALSE(UIColorAdditions::isSimilarToColor(*red, white));
    auto black = ui::Color::rgba(0, 0, 0);
    auto grey = ui::Color::white(127.0 / 255);
    // Each of the three channels differs by 127, so 381 of 765, about 0.5. That still counts as
    // similar, so this pair and the one above lie on either side of the limit.
    EXPECT_NEAR(UIColorAdditions::distanceFromColor(*black, *grey, false), 127.0 / 255, 1e-9);
    EXPECT_TRUE(UIColorAdditions::isSimilarToColor(*black, grey));
    EXPECT_FALSE(UIColorAdditions::isEqualToColor(*black, nullptr));
    // Equality is tolerant: a difference of 0.1 in each channel still counts as equal.
    EXPECT_TRUE(UIColorAdditions::isEqualToColor(*black, ui::Color::rgba(0.1, 0.1, 0.1)));
    // Holds as soon as one of the two pairs counts as different, and does not say which.
    EXPECT_FALSE(UIColorAdditions::isEqualToColor(*black, ui::Color::rgba(0, 0, 0, 0.4)) &&
                 UIColorAdditions::isEqualToColor(*black, ui::Color::rgba(1, 1, 1, 0)));
    // A pattern colour compares without failing.
    auto pattern = ui::Color::patternImage(ui::Image::fromPixels(1, 1, 1, {0xff0000ff}));
    EXPECT_GE(UIColorAdditions::distanceFromColor(*pattern, *white, true), 0);

    // A source that returns false reports failure, and the generator then answers with opaque
    // black.
    UIColorAdditions::setRandomBytesSourceForTesting([](std::size_t, ns::Data*) { return false; });
    expectColor(UIColorAdditions::generateRandomColor(), 0, 0, 0, 1);
    // The generator has to ask for exactly three bytes, one per channel; another count would make
    // the source fail and give black. The byte 255 is expected to come out as 0 and not 1, while
    // 51 gives 51/255 = 0.2.
    UIColorAdditions::setRandomBytesSourceForTesting([](std::size_t n, ns::Data* out) {
        *out = ns::Data{255, 0, 51};
        return n == 3;
    });
    expectColor(UIColorAdditions::generateRandomColor(), 0, 0, 0.2, 1);
    // Takes the fixed bytes out again, as the source is shared state that later tests in the
    // process would otherwise use.
    UIColorAdditions::setRandomBytesSourceForTesting({});
}

// The shipped skins: every theme colour index of the default skin resolves, and the dark skin differs where it says.
TEST(ShippedSkinTest, DefaultSkinDefinesEveryThemeColourAndTheDarkSkinDiffers) {
    testsupport::ensureRegistered();
    selectSkin("ZV");
    // The bound goes with the theme name table, where 17 has no name; a theme colour added at the
    // end is checked only once the bound is raised.
    for (std::int64_t index = 0; index <= 16; ++index) {
        SCOPED_TRACE(index);
        EXPECT_NE(UIColorSkin::colorTheme(index, kColorCategoryAll), nullptr);
    }
    EXPECT_EQ(UIColorSkin::colorTheme(kColorThemeNone), nullptr);
    // Fetched before the switch, because a lookup answers for the skin selected at that moment.
    ui::ColorPtr lightBack = UIColorSkin::colorTheme(0);
    ui::ColorPtr lightText = UIColorSkin::colorTheme(0, kColorCategoryFont);
    for (const char* name : {"blurTintColor", "loginBackgroundBorderColor", "editBackgroundColor"})
        EXPECT_NE(UIColorSkin::colorThemeName(name, kColorCategoryBack), nullptr) << name;
    selectSkin("ZVDark");
    ui::ColorPtr darkBack = UIColorSkin::colorTheme(0);
    ASSERT_NE(darkBack, nullptr);
    // The backgrounds have fixed limits, dark below 0.3 and light above 0.9, while the text only
    // has to be lighter in the dark skin than in the default one.
    EXPECT_LT(darkBack->whiteLevel(), 0.3);
    EXPECT_GT(lightBack->whiteLevel(), 0.9);
    EXPECT_GT(UIColorSkin::colorTheme(0, kColorCategoryFont)->whiteLevel(), lightText->whiteLevel());
}

// An empty field's placeholder reads as a hint, not as a value: a neutral grey, unlike the accent colours the skins
// give to values and actions, and apart from the typed text's colour.
TEST(ShippedSkinTest, PlaceholdersAreNeutralGreyInBothSkins) {
    testsupport::ensureRegistered();
    for (const char* skin : {"ZV", "ZVDark"}) {
        SCOPED_TRACE(skin);
        selectSkin(skin);
        ui::ColorPtr placeholder = UIColorSkin::colorThemeName("editIconsColor", kColorCategoryAll);
        ui::ColorPtr text = UIColorSkin::colorThemeName("editTextFontColor", kColorCategoryAll);
        ASSERT_NE(placeholder, nullptr);
        ASSERT_NE(text, nullptr);
        // The gap between the strongest and the weakest channel measures how far a colour is from
        // grey, which has a gap of 0. The limit of 0.1 is about 25 steps of 255: 120|125|135 has a
        // gap of 15/255, about 0.06, and would pass.
        const double high = std::max({placeholder->red(), placeholder->green(), placeholder->blue()});
        const double low = std::min({placeholder->red(), placeholder->green(), placeholder->blue()});
        EXPECT_LT(high - low, 0.1) << placeholder->description();
        // The absolute difference lets the placeholder be either lighter or darker than the text.
        EXPECT_GT(std::abs(placeholder->whiteLevel() - text->whiteLevel()), 0.15);
    }
    selectSkin("ZV");
}

class SkinFontsTest : public ::testing::Test {
protected:
    // Both settings are written before each test, as the tests leave others behind: one ends at
    // font size 3, where "title" has no font.
    void SetUp() override {
        testsupport::ensureRegistered();
        testsupport::useBundleFonts();
        selectSkin("ZV");
        selectFontSize(1);
    }
};

TEST_F(SkinFontsTest, ThemesTakeMissingKeysFromDefaultAndSizesFromTheFontSizeSetting) {
    struct Case {
        const char* skin;
        int fontSize;
        const char* theme;
        const char* fontName;
        double points;
    };
    // "title" goes from 17 to 19 points between the settings 0 and 1 with the same face, so the
    // setting moves only the size. The dark skin changes the face of "title" and keeps the 19
    // points.
    const Case cases[] = {
        {"ZV", 1, "default", "HelveticaNeue", 15},
        {"ZV", 1, "title", "HelveticaNeue-Bold", 19},
        {"ZV", 0, "title", "HelveticaNeue-Bold", 17},
        {"ZV", 2, "caption", "HelveticaNeue", 13},  // only a size: face and style from "default"
        {"ZVDark", 1, "title", "Georgia-Bold", 19},
        {"ZVDark", 1, "subtitle", "HelveticaNeue-Light", 13},   // not in the dark skin: the default skin's
        {"Unknown", 1, "subtitle", "HelveticaNeue-Light", 13},  // no themes at all: the default skin's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.skin) + " " + c.theme);
        selectSkin(c.skin);
        selectFontSize(c.fontSize);
        ns::Error error;
        ui::FontPtr font = UIFontSkin::fontThemeName(c.theme, nullptr, &error);
        ASSERT_NE(font, nullptr) << error.domain;
        EXPECT_EQ(font->fontName(), c.fontName);
        EXPECT_DOUBLE_EQ(font->pointSize(), c.points);
    }
    // The skin is still "Unknown" from the last case: a missing skin falls back to the default
    // one, but a theme name that is missing there too gives null and not the "default" theme.
    EXPECT_EQ(UIFontSkin::fontThemeName("noSuchTheme"), nullptr);
}

TEST_F(SkinFontsTest, StyleAndSizeIndexesAndTheirFailures) {
    ui::FontPtr bold = UIFontSkin::fontWithStyle(kFontStyleBold, kFontSizeMedium);
    ASSERT_NE(bold, nullptr);
    EXPECT_EQ(bold->fontName(), "HelveticaNeue-Bold");
    EXPECT_DOUBLE_EQ(bold->pointSize(), 15);
    // Style 7 has no name: the style comes from "default".
    ui::FontPtr unnamed = UIFontSkin::fontWithStyle(7, kFontSizeLarge);
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(unnamed->fontName(), "HelveticaNeue");
    // A custom size is taken as points, fraction included, whatever the font size setting.
    ui::FontPtr custom = UIFontSkin::fontWithStyleAndCustomSize(kFontStyleLight, Value(20.5));
    ASSERT_NE(custom, nullptr);
    EXPECT_DOUBLE_EQ(custom->pointSize(), 20.5);

    ns::Error error;
    // The message carries what was resolved: face and style are there, and the empty quotes show
    // that size index 0 brought no size name.
    EXPECT_EQ(UIFontSkin::fontWithStyle(kFontStyleBold, 0, Value(0.5), Value(), nullptr, &error), nullptr);
    EXPECT_EQ(error.domain, "Wrong parameters for font face:'HelveticaNeue' with style:'bold' and size:''");
    // The same theme gave a font at 0 and 1. Here the message does name a size, "large", so what
    // fails is the combination with this setting.
    selectFontSize(3);
    EXPECT_EQ(UIFontSkin::fontThemeName("title", nullptr, &error), nullptr);
    EXPECT_EQ(error.domain, "Wrong parameters for font face:'HelveticaNeue' with style:'bold' and size:'large'");
    EXPECT_EQ(UIFontSkin::getFontStyleIndexForName("demiBold"), 4);
    // An unknown name gives kThemeNotFound, so the result has to be tested before it serves as an
    // index.
    EXPECT_EQ(UIFontSkin::getFontSizeIndexForName("huge"), kThemeNotFound);
}

TEST_F(SkinFontsTest, ThemeWithoutEntriesReportsUndefinedVariables) {
    const std::string dir = testsupport::tempDir();
    // The theme exists without entries in both skins, so the fallback from ZVDark finds nothing to
    // use either.
    const Value empty{{"empty", Value(ns::Dictionary())}};
    testsupport::writePlist(dir + "/Fonts-Skin.plist", Value{{"ZV", empty}, {"ZVDark", empty}});
    auto bundle = ns::Bundle::atPath(dir);
    ns::Error error;
    // In the default skin itself an empty theme simply is not there.
    EXPECT_TRUE(UIFontSkin::getDictionaryForFontThemeName("empty", Value(), bundle, &error).isNil());
    // Has to be checked before the skin changes, since the next call sets the same error object.
    EXPECT_FALSE(error.isSet());
    selectSkin("ZVDark");
    EXPECT_TRUE(UIFontSkin::getDictionaryForFontThemeName("empty", Value(), bundle, &error).isNil());
    EXPECT_EQ(error.domain, "Undefined variables for font theme :'empty'");
}

class SkinImagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ensureRegistered();
        selectSkin("ZV");
    }
};

TEST_F(SkinImagesTest, ImagesByGroupWithDefaultSkinFallback) {
    EXPECT_NE(UIImageSkin::imageNamed("addButton", kImageGroupGlobal), nullptr);
    EXPECT_NE(UIImageSkin::imageNamed("settingsIcon", kImageGroupSettings), nullptr);
    // The group is part of the lookup: the same name is found under settings and not under global.
    // The groups 0, kThemeNotFound and 42 below give null even for a name that exists.
    EXPECT_EQ(UIImageSkin::imageNamed("settingsIcon", kImageGroupGlobal), nullptr);
    EXPECT_EQ(UIImageSkin::imageNamed("addButton", 0), nullptr);
    EXPECT_EQ(UIImageSkin::imageNamed("addButton", kThemeNotFound), nullptr);
    EXPECT_EQ(UIImageSkin::imageNamed("addButton", 42), nullptr);
    EXPECT_EQ(UIImageSkin::imageNamed("", kImageGroupGlobal), nullptr);
    // The path is made of the skin's bundle, the group's folder and the name, and has no file
    // extension.
    EXPECT_EQ(UIImageSkin::getImagePathFor("loginLogo", kImageGroupLogin, false),
              std::optional<std::string>("ZV-Images.bundle/Login/loginLogo"));
    // Kept from before the switch, to be compared with the dark skin's logo below.
    ui::ImagePtr lightLogo = UIImageSkin::imageNamed("loginLogo", kImageGroupLogin);
    ASSERT_NE(lightLogo, nullptr);

    selectSkin("ZVDark");
    // Only the default skin has it: found, but not on the current skin.
    EXPECT_NE(UIImageSkin::imageNamed("downArrowButton", kImageGroupGlobal), nullptr);
    EXPECT_FALSE(UIImageSkin::existsOnCurrentSkinImageNamed("downArrowButton", kImageGroupGlobal));
    EXPECT_TRUE(UIImageSkin::existsOnCurrentSkinImageNamed("loginLogo", kImageGroupLogin));
    ui::ImagePtr darkLogo = UIImageSkin::imageNamed("loginLogo", kImageGroupLogin);
    ASSERT_NE(darkLogo, nullptr);
    // One differing pixel shows that the logo came from the dark bundle and not through the
    // fallback. If the artwork changes, the two logos must still differ at this point.
    EXPECT_FALSE(ui::colorsEqual(lightLogo->colorAtPixel(20, 30), darkLogo->colorAtPixel(20, 30)));
    EXPECT_EQ(UIImageSkin::imageNamed("noSuchImage", kImageGroupGlobal), nullptr);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
