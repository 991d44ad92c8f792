// The themed bar button item: with its themed button (image, title, tint, taps, enabled state) and without one
// (the item's own image, title font, tint and title following skin and language).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GeneralClasses/Globals.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ZOVClasses/ZOVBarButtonItem.h"
#include "ZOVClasses/ZOVButton.h"
#include "ns/NotificationCenter.h"
#include "ns/UserDefaults.h"
#include "ui/Image.h"
#include "ui/Label.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

void selectSkin(const std::string& skin) { ns::UserDefaults::standard().setObject(ns::Value(skin), "skin"); }
ui::ColorPtr text(const char* name) { return UIColorSkin::colorThemeName(name, kColorCategoryFont); }

class BarButtonItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ensureRegistered();
        testsupport::useBundleFonts();
        selectSkin("ZV");
    }
    void TearDown() override { selectSkin("ZV"); }
    static void switchSkin(const char* skin) {
        selectSkin(skin);
        ns::NotificationCenter::defaultCenter().post(UpdateSkinNotif);
    }
};

TEST_F(BarButtonItemTest, ItemMadeWithAnImageShowsAThemedButtonThatSendsItsAction) {
    auto target = std::make_shared<ns::Object>();
    int taps = 0;
    ui::BarButtonItem* sender = nullptr;
    auto item = ZOVBarButtonItem::initWithButtonImageName("addButton", kImageGroupGlobal, "labelVersion", target,
                                                          [&](ui::BarButtonItem& s) {
                                                              ++taps;
                                                              sender = &s;
                                                          });
    auto button = item->customButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(item->customView(), button);
    ASSERT_NE(button->imageForState(ui::ControlStateNormal), nullptr);
    EXPECT_EQ(button->imageForState(ui::ControlStateNormal)->renderingMode(), ui::ImageRenderingMode::AlwaysTemplate);
    EXPECT_EQ(item->translationKey(), "labelVersion");
    EXPECT_GT(button->frame().size.width, 0) << "sized to its content";

    item->applyTranslationKey("labelVersion", "en");
    EXPECT_EQ(button->titleForState(ui::ControlStateNormal), "Version");
    const double englishWidth = button->frame().size.width;
    item->applyTranslationKey("labelDemo", "en");
    EXPECT_EQ(button->titleForState(ui::ControlStateNormal), "DEMO");
    EXPECT_NE(button->frame().size.width, englishWidth) << "sized again for the new title";

    button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(sender, item.get());

    item->setEnabled(false);
    EXPECT_FALSE(button->isEnabled());
    button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(taps, 1) << "a disabled item sends nothing";
    item->setEnabled(true);
    EXPECT_TRUE(button->isEnabled());

    target.reset();
    button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(taps, 1) << "the target is gone";

    // Without a target the action always runs.
    auto untargeted = ZOVBarButtonItem::initWithButtonImageName("addButton", kImageGroupGlobal, "labelVersion", nullptr,
                                                                [&](ui::BarButtonItem&) { ++taps; });
    untargeted->customButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(taps, 2);
}

// Callers that hold the item as a platform item (navigation items, bars) disable it through that pointer: the
// button must follow, or a "disabled" item would still send its action on a tap.
TEST_F(BarButtonItemTest, EnablingThroughAPlatformItemPointerReachesTheButton) {
    int taps = 0;
    auto item = ZOVBarButtonItem::initWithButtonImageName("addButton", kImageGroupGlobal, "labelVersion", nullptr,
                                                          [&](ui::BarButtonItem&) { ++taps; });
    std::shared_ptr<ui::BarButtonItem> platformItem = item;
    auto button = item->customButton();
    ASSERT_NE(button, nullptr);

    platformItem->setEnabled(false);
    EXPECT_FALSE(platformItem->isEnabled());
    EXPECT_FALSE(button->isEnabled());
    button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(taps, 0);

    platformItem->setEnabled(true);
    EXPECT_TRUE(button->isEnabled());
    button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(taps, 1);
}

TEST_F(BarButtonItemTest, TintReachesTheItemAndItsButtonAndFollowsTheSkin) {
    auto item =
        ZOVBarButtonItem::initWithButtonImageName("addButton", kImageGroupGlobal, "labelVersion", nullptr, nullptr);
    selectSkin("ZVDark");
    const ui::ColorPtr dark = text("navigationItemDefaultColor");
    selectSkin("ZV");
    ASSERT_FALSE(ui::colorsEqual(text("navigationItemDefaultColor"), dark)) << "the skins must differ here";

    item->applyThemeTintColorName("navigationItemDefaultColor", kColorCategoryFont);
    auto button = item->customButton();
    for (const char* skin : {"ZV", "ZVDark"}) {
        SCOPED_TRACE(skin);
        switchSkin(skin);
        const ui::ColorPtr expected = text("navigationItemDefaultColor");
        EXPECT_TRUE(ui::colorsEqual(item->tintColor(), expected));
        EXPECT_TRUE(ui::colorsEqual(button->tintColor(), expected));
        EXPECT_TRUE(ui::colorsEqual(button->titleColorForState(ui::ControlStateNormal), expected));
    }
}

TEST_F(BarButtonItemTest, ItemWithoutAButtonThemesItselfAndFollowsSkinAndLanguage) {
    auto item = ZOVBarButtonItem::create();
    EXPECT_EQ(item->translationKey(), std::nullopt);
    EXPECT_EQ(item->getThemeView(), nullptr);

    item->applyThemeBackgroundImageName("primaryAppBackgroundImage", kImageGroupGlobal);
    ASSERT_NE(item->image(), nullptr);
    EXPECT_EQ(item->image()->renderingMode(), ui::ImageRenderingMode::AlwaysTemplate);
    const ui::ColorPtr lightPixel = item->image()->colorAtPixel(1, 1);

    item->applyThemeFontName("title");
    EXPECT_EQ(item->titleFont(ui::ControlStateNormal), UIFontSkin::fontThemeName("title"));

    item->applyTranslationKey("labelVersion", "en");
    EXPECT_EQ(item->title(), "Version");
    EXPECT_EQ(item->translationKey(), "labelVersion");
    item->applyTranslationKey("labelVersion", "el");
    EXPECT_NE(item->title(), "Version");
    EXPECT_FALSE(item->title().empty());

    switchSkin("ZVDark");
    ASSERT_NE(item->image(), nullptr);
    EXPECT_FALSE(ui::colorsEqual(item->image()->colorAtPixel(1, 1), lightPixel)) << "the dark skin's own image";
    EXPECT_EQ(item->titleFont(ui::ControlStateNormal), UIFontSkin::fontThemeName("title"));
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
