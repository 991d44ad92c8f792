// The skin names the code asks for by literal (colours, font themes, images) resolve in both shipped skins, and
// the checked-in list of them (tests/fixtures/code-names/skin-names.txt) matches the sources both ways. Also: every
// image of the skins comes at one, two and three pixels per point, and a 2x screen is given the sharp variant.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "CodeNameScan.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ns/UserDefaults.h"
#include "ui/Image.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

// Holds a checked-in list of names against the theme classes, which must turn each listed name
// into a colour, font or image under either skin, and against a scan of the sources, which has to
// agree with the list in both directions. The fixture reads the list again before each test, so no
// test sees another's copy. The selected skin, the registered image groups and the main screen
// scale are process-wide instead, so the tests that look names up select their skin first. The
// remaining checks compare the image files with their scaled siblings and watch which of them a
// lookup picks.
const char* const kSkins[] = {"ZV", "ZVDark"};

// Literals the scan's rules take for skin names that are not: what each stands for instead.
const std::map<std::string, const char*> kNotSkinNames = {
    {"backgroundColor", "a theme module identifier and a layer key"},
    {"textColor", "a theme module identifier"},
    {"tintColor", "a theme module identifier"},
    {"borderColor", "a theme module identifier and a layer key"},
    {"shadowColor", "a theme module identifier and a layer key"},
    {"C1", "a customer code in an example"},
    {"custGroupColor", "the model name of a search criterion"},
    {"UpdateFontNotif", "a notification name"},
    {"textFont", "a theme module identifier"},
    {"backgroundImage", "a theme module identifier"},
    {"foregroundImage", "a theme module identifier"},
    {"barButton", "a key of a navigation item entry"},
    {"selectedButton", "a key of the campaign-calls page's open row"},
    {"itemImage", "a property key of the item record"},
    {"getBackgroundRGBColor", "a property key of list entries"},
    {"modelImage", "a property key of records shown as tiles"},
    {"leftMenuLogoImage", "a key of the menu property list"},
    {"menuBackColor", "a key of the menu property list"},
    {"menuImage", "a key of the menu property list"},
    {"menuTextColor", "a key of the menu property list"},
    {"alertActionButton", "a font theme"},
    {"navigationBarButton", "a font theme"},
    {"navigationBarCustomButton", "a font theme"},
    {"numPadNumericButton", "a font theme"},
    {"numPadSpecialButton", "a font theme"},
    {"changeUserBoxButton", "a colour name"},
    {"userChangeInactiveUserBoxButton", "a colour name"},
    {"transactionMoreNotificationIcon", "a colour name"},
    {"transactionMoreNotificationEditedIcon", "a colour name"},
    {"pricelistCheckBoxCheckedIcon", "a colour name"},
    {"userAgendaSummaryShadow", "a colour name"},
};

// Folder and name together identify an image, because the lookup takes a group besides the name.
struct ListedImage {
    std::string folder;
    std::string name;
};

// The sets fold a colour or font row given twice into one; the images keep each row in file order,
// so a repeated one is merely looked up again.
struct SkinList {
    std::set<std::string> colors;
    std::set<std::string> fonts;
    std::vector<ListedImage> images;
};

// The first field picks the kind and the exact field count is part of the match: "color" and
// "font" need two fields, "image" needs three. An image row without its folder is therefore
// reported, not taken with an empty folder. row[0] is read unchecked, so each row must have at
// least one field.
SkinList readSkinList() {
    SkinList list;
    for (const auto& row : codenames::readRows("skin-names.txt")) {
        if (row[0] == "color" && row.size() == 2) {
            list.colors.insert(row[1]);
        } else if (row[0] == "font" && row.size() == 2) {
            list.fonts.insert(row[1]);
        } else if (row[0] == "image" && row.size() == 3) {
            list.images.push_back({row[1], row[2]});
        } else {
            // This failure is not fatal: reading goes on, so one run reports each malformed row
            // and still returns the good ones.
            ADD_FAILURE() << "malformed row starting with " << row[0];
        }
    }
    return list;
}

// The setting stays in force after the test that made it, until the next call.
void selectSkin(const std::string& skin) { ns::UserDefaults::standard().setObject(ns::Value(skin), "skin"); }

// The image group of a folder: the core's own, or a group registered here for the application's folders.
std::int64_t groupOfFolder(const std::string& folder) {
    // Static, so a folder keeps its number across calls and tests and is registered a single time.
    static std::map<std::string, std::int64_t> groups;
    const ns::Value table = UIImageSkin::getImagePathDictionary();
    // The table goes from group number to folder name, so the search is by value; a folder found
    // here gets no number of its own.
    for (const auto& [group, name] : table.dictionary())
        if (name.stringValue() == folder) return group.integerValue();
    // The size is taken before the insertion, so the first unknown folder gets 900 and the second
    // 901. For a folder already in the map emplace changes nothing and hands back the old entry,
    // whose number is returned.
    auto [it, added] = groups.emplace(folder, 900 + static_cast<std::int64_t>(groups.size()));
    if (added) UIImageSkin::addApplicationImageGroups({{it->second, folder}});
    return it->second;
}

class SkinNamesUsedByCodeTest : public ::testing::Test {
protected:
    // A malformed row marks the test as failed from here, but its body still runs.
    void SetUp() override {
        testsupport::ensureRegistered();
        testsupport::useBundleFonts();
        list = readSkinList();
    }
    SkinList list;
};

TEST_F(SkinNamesUsedByCodeTest, EveryListedNameResolvesInBothSkins) {
    // With no colours the loop over them would pass without checking anything, so an empty list
    // stops the test.
    ASSERT_FALSE(list.colors.empty());
    for (const char* skin : kSkins) {
        SCOPED_TRACE(skin);
        selectSkin(skin);
        for (const auto& name : list.colors) {
            // A new error for each name keeps an earlier name's domain out of this one's message.
            ns::Error error;
            EXPECT_NE(UIColorSkin::colorThemeName(name, kColorCategoryAll, nullptr, &error), nullptr)
                << "colour " << name << " " << error.domain;
        }
        for (const auto& name : list.fonts) {
            ns::Error error;
            EXPECT_NE(UIFontSkin::fontThemeName(name, nullptr, &error), nullptr)
                << "font " << name << " " << error.domain;
        }
        for (const auto& image : list.images) {
            EXPECT_NE(UIImageSkin::imageNamed(image.name, groupOfFolder(image.folder)), nullptr)
                << "image " << image.folder << "/" << image.name;
        }
    }
}

// A name passes if it is listed under the kind being scanned or is in kNotSkinNames; being listed
// under another kind does not help. The exceptions are keyed by name alone, so an entry there
// silences the name for colours, fonts and images alike.
TEST_F(SkinNamesUsedByCodeTest, EveryNameTheCodeAsksForIsListed) {
    std::set<std::string> images;
    for (const auto& image : list.images) images.insert(image.name);
    const struct {
        codenames::Kind kind;
        const char* what;
        // A reference to the fixture's set or to the local images, both of which outlive the
        // array.
        const std::set<std::string>& listed;
    } kinds[] = {{codenames::Kind::Color, "color", list.colors},
                 {codenames::Kind::Font, "font", list.fonts},
                 {codenames::Kind::Image, "image", images}};
    for (const auto& kind : kinds) {
        const codenames::Found found = codenames::scan(kind.kind);
        // A scan that finds nothing would let the loop below pass idly.
        EXPECT_FALSE(found.empty()) << kind.what;
        for (const auto& [name, where] : found) {
            if (kind.listed.count(name) || kNotSkinNames.count(name)) continue;
            ADD_FAILURE() << where << " asks for the " << kind.what << " \"" << name
                          << "\": define it in both skins and list it in skin-names.txt";
        }
    }
}

TEST_F(SkinNamesUsedByCodeTest, EveryListedNameIsStillInTheCode) {
    // The kinds are merged because the search only asks whether the name is a literal somewhere; a
    // name listed under two kinds is searched once.
    std::set<std::string> names(list.colors.begin(), list.colors.end());
    names.insert(list.fonts.begin(), list.fonts.end());
    for (const auto& image : list.images) names.insert(image.name);
    for (const auto& name : names) EXPECT_TRUE(codenames::isLiteralInSources(name)) << name << " is listed but unused";
}

// Every skin image has its "@2x" and "@3x" siblings, two and three times its pixel size.
TEST_F(SkinNamesUsedByCodeTest, EverySkinImageComesAtTwoAndThreePixelsPerPoint) {
    namespace fs = std::filesystem;
    int checked = 0;
    for (const char* skin : kSkins) {
        const fs::path bundle = fs::path(ORVAN_RESOURCES_DIR) / (std::string(skin) + "-Images.bundle");
        for (const auto& entry : fs::recursive_directory_iterator(bundle)) {
            const std::string stem = entry.path().stem().string();
            if (entry.path().extension() != ".png" || stem.find('@') != std::string::npos) continue;
            ui::ImagePtr plain = ui::Image::imageWithContentsOfFile(entry.path().string());
            ASSERT_TRUE(plain) << entry.path();
            for (int scale : {2, 3}) {
                const fs::path variant = entry.path().parent_path() / (stem + "@" + std::to_string(scale) + "x.png");
                ui::ImagePtr image = ui::Image::imageWithContentsOfFile(variant.string());
                ASSERT_TRUE(image) << variant << " is missing";
                EXPECT_EQ(image->scale(), scale) << variant;
                // The size is in points, so a plain image of 24 by 24 needs 48 by 48 pixels at 2x
                // and 72 by 72 at 3x to compare equal.
                EXPECT_EQ(image->size(), plain->size()) << variant << " has other dimensions in points";
            }
            ++checked;
        }
    }
    // Guards against bundles without a plain PNG, where the loops would check nothing.
    EXPECT_GT(checked, 0);
}

// On a 2x screen a skin image is the 2x variant: the same size in points, twice the pixels.
TEST_F(SkinNamesUsedByCodeTest, ScreenScalePicksTheSharpVariantOfSkinImages) {
    selectSkin("ZV");
    for (ui::Float scale : {1.0, 2.0, 3.0}) {
        SCOPED_TRACE(scale);
        // Must come before the lookup, which picks the variant by this scale. The last pass leaves
        // the scale at 3.
        ui::Image::setMainScreenScale(scale);
        ui::ImagePtr image = UIImageSkin::imageNamed("addButton", kImageGroupGlobal);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->scale(), scale);
        EXPECT_EQ(image->size(), ui::Size(24, 24));
    }
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
