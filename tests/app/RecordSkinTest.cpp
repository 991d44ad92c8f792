// What the records take from the skin, with the application's own skin files: the colours of customer group chips
// and of consultation categories (their own colour text, else the skin's colour, in the default and the dark
// skin), the default pictures of a user without a photo, and the image groups the application adds to the core's.
#include <gtest/gtest.h>

#include <filesystem>

#include "AppTestSupport.h"
#include "ReferenceRows.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ns/Bundle.h"
#include "ns/UserDefaults.h"
#include "records/AppImageGroups.h"
#include "records/CustCategory.h"
#include "records/CustGroupColor.h"
#include "records/Iuser.h"
#include "ui/Color.h"
#include "ui/Image.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

struct Rgba {
    int red, green, blue, alphaPercent;
};

void expectColor(const ui::ColorPtr& color, const Rgba& expected) {
    ASSERT_NE(color, nullptr);
    EXPECT_NEAR(color->red(), expected.red / 255.0, 1e-4);
    EXPECT_NEAR(color->green(), expected.green / 255.0, 1e-4);
    EXPECT_NEAR(color->blue(), expected.blue / 255.0, 1e-4);
    EXPECT_NEAR(color->alpha(), expected.alphaPercent / 100.0, 1e-4);
}

class RecordSkinTest : public AppRecordsTest {
protected:
    void SetUp() override {
        AppRecordsTest::SetUp();
        const std::string bundle = ns::Bundle::main()->bundlePath();
        const std::filesystem::path resources = ORVAN_RESOURCES_DIR;
        std::filesystem::copy(resources / "Colors-Skin.plist", bundle + "/Colors-Skin.plist");
        for (const char* images : {"ZV-Images.bundle", "ZVDark-Images.bundle"})
            std::filesystem::copy(resources / images, bundle + "/" + images, std::filesystem::copy_options::recursive);
    }
    void TearDown() override {
        selectSkin(Value());
        AppRecordsTest::TearDown();
    }
    static void selectSkin(const Value& skin) { ns::UserDefaults::standard().setObject(skin, "skin"); }
};

TEST_F(RecordSkinTest, GroupChipsTakeTheirOwnColoursElseTheSkins) {
    const struct Case {
        const char* skin;
        Value rgb;
        Value rgbLabel;
        Rgba background;
        Rgba text;
    } cases[] = {
        // Own colours, the same in every skin.
        {"ZV", Value("10|20|30"), Value("200|100|50|40"), {10, 20, 30, 100}, {200, 100, 50, 40}},
        {"ZVDark", Value(" 10|20|30\n"), Value("200|100|50|40"), {10, 20, 30, 100}, {200, 100, 50, 40}},
        // None: the skin's chip colours.
        {"ZV", Value(), Value(""), {242, 244, 247, 100}, {40, 40, 48, 100}},
        {"ZVDark", Value(" "), Value(), {160, 162, 170, 100}, {28, 28, 32, 100}},
        {"ZVDark", Value("1|2|3"), Value(), {1, 2, 3, 100}, {28, 28, 32, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.skin) + " " + c.rgb.stringValue() + " / " + c.rgbLabel.stringValue());
        selectSkin(Value(c.skin));
        for (std::shared_ptr<CustGroupColor> chip :
             {std::make_shared<CustGroupColor>(),
              std::static_pointer_cast<CustGroupColor>(std::make_shared<CustGroupColor2>())}) {
            chip->setCode("R");
            chip->setRgb(c.rgb);
            chip->setRgb_label(c.rgbLabel);
            expectColor(chip->getBackgroundRGBColor(), c.background);
            expectColor(chip->getLabelRGBColor(), c.text);
        }
    }
    // A colour text that gives no colour is no colour, not another one.
    auto chip = std::make_shared<CustGroupColor>();
    chip->setRgb("12|34");
    chip->setRgb_label("red");
    EXPECT_EQ(chip->getBackgroundRGBColor(), nullptr);
    EXPECT_EQ(chip->getLabelRGBColor(), nullptr);
}

TEST_F(RecordSkinTest, ACategoryKeepsTheTintItWasFirstAskedFor) {
    const struct Case {
        const char* skin;
        Value rgb;
        Rgba tint;
    } cases[] = {
        {"ZV", Value("0|128|255"), {0, 128, 255, 100}},
        {"ZVDark", Value("0|128|255|50"), {0, 128, 255, 50}},
        {"ZV", Value(), {150, 156, 166, 100}},
        {"ZVDark", Value(""), {90, 180, 255, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.skin) + " " + c.rgb.stringValue());
        selectSkin(Value(c.skin));
        auto category = std::make_shared<CustCategory>();
        category->setRgb_section(c.rgb);
        expectColor(category->getCategoryRGBColor(), c.tint);
        expectColor(category->tintColor(), c.tint);
    }

    // Kept: neither a new colour text nor another skin changes the tint of that record.
    selectSkin(Value("ZV"));
    saveRow<CustCategory>({{"code", Value("SKIN")}, {"active", Value(1)}, {"sort", Value(1)}});
    auto category = CustCategory::cachedCustCategoryWithCode("SKIN");
    ASSERT_TRUE(category);
    expectColor(category->tintColor(), {150, 156, 166, 100});
    category->setRgb_section("1|2|3");
    selectSkin(Value("ZVDark"));
    expectColor(category->tintColor(), {150, 156, 166, 100});
    expectColor(category->getCategoryRGBColor(), {1, 2, 3, 100});
    // Another record of the same category asks again.
    expectColor(CustCategory::cachedCustCategoryWithCode("SKIN")->tintColor(), {90, 180, 255, 100});
}

TEST_F(RecordSkinTest, AUserWithoutAPhotoGetsTheDefaultPictureOfTheStyle) {
    AppImageGroups::install();
    auto user = saveRow<Iuser>({{"code", Value("U1")}, {"country", Value("GR")}, {"type", Value(3)}});
    auto picture = UIImageSkin::imageNamed("iuserImage", AppImageGroups::kUser);
    auto button = UIImageSkin::imageNamed("userButton", AppImageGroups::kUser);
    ASSERT_TRUE(picture);
    ASSERT_TRUE(button);

    auto style1 = Iuser::getProfilePhotoImageForIuser(user.get(), Iuser::kDefaultProfileImagePicture);
    ASSERT_TRUE(style1);
    EXPECT_EQ(style1->pixels(), picture->pixels());
    EXPECT_NE(style1->renderingMode(), ui::ImageRenderingMode::AlwaysTemplate);
    auto style2 = Iuser::getProfilePhotoImageForIuser(user.get(), Iuser::kDefaultProfileImageButton);
    ASSERT_TRUE(style2);
    EXPECT_EQ(style2->pixels(), button->pixels());
    EXPECT_EQ(style2->renderingMode(), ui::ImageRenderingMode::AlwaysTemplate);  // tinted where it is shown
    EXPECT_EQ(button->renderingMode(), ui::ImageRenderingMode::Automatic);       // the shared image is untouched
    for (int style : {0, 3, -1}) EXPECT_EQ(Iuser::getProfilePhotoImageForIuser(user.get(), style), nullptr) << style;
    EXPECT_TRUE(Iuser::getProfilePhotoImageForIuser(nullptr, Iuser::kDefaultProfileImagePicture));

    // The user's own photo wins over every style.
    auto photo = ui::Image::fromPixels(2, 2, 1, std::vector<std::uint32_t>(4, 0xFF112233u));
    user->setProfilePhotoImage(photo);
    for (int style : {1, 2, 3}) EXPECT_EQ(Iuser::getProfilePhotoImageForIuser(user.get(), style), photo) << style;
}

TEST_F(RecordSkinTest, TheApplicationsImageGroupsJoinTheCores) {
    AppImageGroups::install();
    AppImageGroups::install();  // twice does no harm
    const struct Case {
        std::int64_t group;
        std::optional<std::string> folder;
    } cases[] = {
        {0, ""},
        {1, "Global/"},
        {5, "Splash/"},
        {6, std::nullopt},
        {90, "Customer/"},
        {91, "Transactions/"},
        {92, "Campaign/"},
        {93, "User/"},
        {94, "Search/"},
        {95, "Action/"},
        {96, "Store/"},
        {97, "PR/"},
        {98, std::nullopt},
        {89, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(UIImageSkin::getImagePathNameForIndex(c.group), c.folder) << c.group;
    const ns::Value table = UIImageSkin::getImagePathDictionary();
    EXPECT_EQ(table.objectForKey(Value(std::int64_t{93})), Value("User"));
    EXPECT_EQ(table.objectForKey(Value(std::int64_t{1})), Value("Global"));

    // A group the core has keeps its folder.
    UIImageSkin::addApplicationImageGroups({{1, "Elsewhere"}});
    EXPECT_EQ(UIImageSkin::getImagePathNameForIndex(1), std::optional<std::string>("Global/"));
    EXPECT_EQ(UIImageSkin::getImagePathDictionary().objectForKey(Value(std::int64_t{1})), Value("Global"));

    // A group number in neither table finds no image; the user group finds the dark skin's fallback.
    selectSkin(Value("ZVDark"));
    EXPECT_EQ(UIImageSkin::imageNamed("iuserImage", 98), nullptr);
    EXPECT_NE(UIImageSkin::imageNamed("iuserImage", AppImageGroups::kUser), nullptr);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
