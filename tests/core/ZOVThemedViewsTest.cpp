// The themed base views and buttons: values follow the skin on "UpdateSkinNotif", a value set by ordinary code
// drops its theme binding, buttons show per-state themes, and the themed view routes touches.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestContainer.h"
#include "TestFonts.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/NotificationCenter.h"
#include "ns/UserDefaults.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

void selectSkin(const std::string& skin) { ns::UserDefaults::standard().setObject(ns::Value(skin), "skin"); }
void post(const char* name) { ns::NotificationCenter::defaultCenter().post(name); }
ui::ColorPtr back(const char* name) { return UIColorSkin::colorThemeName(name, kColorCategoryBack); }
ui::ColorPtr text(const char* name) { return UIColorSkin::colorThemeName(name, kColorCategoryFont); }

class ThemedViewsTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ensureRegistered();
        testsupport::useBundleFonts();
        selectSkin("ZV");
    }
    void TearDown() override { selectSkin("ZV"); }
    // Switches the skin as the settings screen does: the setting, then the notification.
    static void switchSkin(const char* skin) {
        selectSkin(skin);
        post("UpdateSkinNotif");
    }
};

TEST_F(ThemedViewsTest, ViewFollowsTheSkinUntilCodeSetsItsColour) {
    auto view = ui::View::create<ZOVView>(ui::Rect(0, 0, 100, 40));
    view->setBackgroundColor(ui::Color::redColor());
    EXPECT_EQ(view->getThemeView(), nullptr) << "a setter never creates the engine";

    view->themeView()->applyBackgroundColorThemeName("backgroundDefaultColor");
    const auto light = back("backgroundDefaultColor");
    EXPECT_TRUE(ui::colorsEqual(view->backgroundColor(), light));
    switchSkin("ZVDark");
    const auto dark = back("backgroundDefaultColor");
    ASSERT_FALSE(ui::colorsEqual(light, dark));
    EXPECT_TRUE(ui::colorsEqual(view->backgroundColor(), dark));

    // Set by code: the binding goes, later skin changes leave the colour alone.
    view->setBackgroundColor(ui::Color::greenColor());
    switchSkin("ZV");
    EXPECT_TRUE(ui::colorsEqual(view->backgroundColor(), ui::Color::greenColor()));
}

TEST_F(ThemedViewsTest, LabelRethemesColoursAndKeepsItsAttributedCaption) {
    auto label = ui::View::create<ZOVLabel>(ui::Rect(0, 0, 200, 30));
    label->applyTheme(0, nullptr);
    EXPECT_TRUE(label->adjustsFontSizeToFitWidth());
    EXPECT_TRUE(ui::colorsEqual(label->textColor(), text("default")));
    EXPECT_TRUE(ui::colorsEqual(label->backgroundColor(), back("default")));

    label->setCustomAttributedText(ns::AttributedString("Version 3"));
    switchSkin("ZVDark");
    EXPECT_TRUE(ui::colorsEqual(label->textColor(), text("default")));
    EXPECT_TRUE(ui::colorsEqual(label->backgroundColor(), back("default")));
    EXPECT_EQ(label->text(), "Version 3");
    EXPECT_TRUE(label->hasAttributedText());

    // A text colour set by hand stays; the background still follows.
    label->setTextColor(ui::Color::redColor());
    switchSkin("ZV");
    EXPECT_TRUE(ui::colorsEqual(label->textColor(), ui::Color::redColor()));
    EXPECT_TRUE(ui::colorsEqual(label->backgroundColor(), back("default")));
    EXPECT_EQ(label->translationKey(), std::nullopt) << "no translation object made by asking";
    EXPECT_EQ(label->getTranslation(), nullptr);
}

TEST_F(ThemedViewsTest, ButtonShowsTheThemeOfEachState) {
    auto button = ui::View::create<ZOVButton>(ui::Rect(0, 0, 120, 44));
    button->setTitle("Save", ui::ControlStateNormal);
    button->applyTheme(0, nullptr);
    button->applyThemeTextColorName("inverted", ui::ControlStateHighlighted);
    button->applyThemeTextColorName("disabledLabelColor", ui::ControlStateDisabled);
    button->applyThemeBackgroundColorName("disableBackgroundColor", ui::ControlStateDisabled);

    EXPECT_TRUE(ui::colorsEqual(button->titleLabel()->textColor(), text("default")));
    EXPECT_TRUE(ui::colorsEqual(button->backgroundColor(), back("default")));

    button->setHighlighted(true);
    EXPECT_TRUE(ui::colorsEqual(button->titleLabel()->textColor(), text("inverted")));
    EXPECT_TRUE(ui::colorsEqual(button->tintColor(), back("buttonHighlightedBackgroundColor")));
    button->setHighlighted(false);
    EXPECT_TRUE(ui::colorsEqual(button->titleLabel()->textColor(), text("default")));

    button->setEnabled(false);
    EXPECT_TRUE(ui::colorsEqual(button->titleLabel()->textColor(), text("disabledLabelColor")));
    EXPECT_TRUE(ui::colorsEqual(button->backgroundColor(), back("disableBackgroundColor")));
    EXPECT_TRUE(ui::colorsEqual(button->tintColor(), back("buttonDisableColor")));
    button->setEnabled(true);
    EXPECT_TRUE(ui::colorsEqual(button->backgroundColor(), back("default")));

    // After the highlight ends on a selected button, the selected state's theme shows.
    button->applyThemeBackgroundColorName("inverted", ui::ControlStateSelected);
    button->setSelected(true);
    button->setHighlighted(true);
    button->setHighlighted(false);
    EXPECT_TRUE(ui::colorsEqual(button->backgroundColor(), back("inverted")));
    button->setSelected(false);
}

TEST_F(ThemedViewsTest, ButtonKeepsACodeSetNormalColourAcrossSkinsWhileOtherStatesFollow) {
    auto button = ui::View::create<ZOVButton>(ui::Rect(0, 0, 120, 44));
    button->applyTheme(0, nullptr);
    button->applyThemeTextColorName("disabledLabelColor", ui::ControlStateDisabled);
    button->setBackgroundColor(ui::Color::redColor());  // by code, normal state

    switchSkin("ZVDark");
    EXPECT_TRUE(ui::colorsEqual(button->backgroundColor(), ui::Color::redColor()));
    EXPECT_TRUE(ui::colorsEqual(button->titleColorForState(ui::ControlStateNormal), text("default")));
    EXPECT_TRUE(ui::colorsEqual(button->titleColorForState(ui::ControlStateDisabled), text("disabledLabelColor")));
    button->setHighlighted(true);
    EXPECT_TRUE(ui::colorsEqual(button->tintColor(), back("buttonHighlightedBackgroundColor")))
        << "the highlighted tint of the new skin";

    // A background themed for the disabled state only: a skin change while enabled leaves the shown colour.
    auto other = ui::View::create<ZOVButton>(ui::Rect(0, 0, 120, 44));
    other->ui::View::setBackgroundColor(ui::Color::blueColor());
    other->applyThemeBackgroundColorName("disableBackgroundColor", ui::ControlStateDisabled);
    switchSkin("ZV");
    EXPECT_TRUE(ui::colorsEqual(other->backgroundColor(), ui::Color::blueColor()));
}

TEST_F(ThemedViewsTest, ButtonLaysTheImageOutRightOfTheTitleOrAboveIt) {
    auto button = ui::View::create<ZOVButton>(ui::Rect(0, 0, 200, 80));
    button->setTitle("Next", ui::ControlStateNormal);
    button->setImageOnRight(true);
    button->layoutIfNeeded();
    const ui::Rect plainTitle = button->titleLabel()->frame();
    EXPECT_EQ(button->imageView()->frame(), ui::Rect()) << "without an image the platform layout stays";

    button->setImage(ui::Image::fromPixels(20, 20, 1, std::vector<std::uint32_t>(400, 0xff000000)),
                     ui::ControlStateNormal);
    button->setImageEdgeInsets({0, 0, 0, 6});
    button->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(button->imageView()->frame().origin.x, 200 - 6 - 20);
    EXPECT_DOUBLE_EQ(button->titleLabel()->frame().origin.x, 0);
    EXPECT_DOUBLE_EQ(button->titleLabel()->frame().size.width, 200 - 20 - 6);
    EXPECT_GT(plainTitle.origin.x, 0);

    button->setImageOnRight(false);
    button->setImageOnTop(true);
    button->setImageEdgeInsets({4, 0, 2, 0});
    button->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(button->imageView()->frame().origin.x, 90);
    EXPECT_DOUBLE_EQ(button->imageView()->frame().origin.y, 4);
    EXPECT_DOUBLE_EQ(button->titleLabel()->frame().origin.y, 4 + 20 + 2);
    EXPECT_DOUBLE_EQ(button->titleLabel()->frame().size.width, 200);
}

TEST_F(ThemedViewsTest, ImageViewShowsTheColoursOfItsCurrentState) {
    auto icon = ui::View::create<ZOVImageView>(ui::Rect(0, 0, 24, 24));
    icon->applyThemeBackgroundColorName("default", 0);
    icon->applyThemeBackgroundColorName("inverted", 1);
    EXPECT_TRUE(ui::colorsEqual(icon->backgroundColor(), back("default")));
    icon->setCurrentState(1);
    EXPECT_TRUE(ui::colorsEqual(icon->backgroundColor(), back("inverted")));
    icon->setCurrentState(0);
    EXPECT_TRUE(ui::colorsEqual(icon->backgroundColor(), back("default")));
    icon->setCurrentState(static_cast<std::uint64_t>(kThemeNotFound));
    EXPECT_EQ(icon->currentState(), static_cast<std::uint64_t>(kThemeNotFound));
    EXPECT_TRUE(ui::colorsEqual(icon->backgroundColor(), back("default"))) << "no colour changes";
    icon->applyThemeBackgroundColorName("inverted", kThemeNotFound);  // ignored

    // The colours of both states follow the skin.
    icon->setCurrentState(1);
    switchSkin("ZVDark");
    EXPECT_TRUE(ui::colorsEqual(icon->backgroundColor(), back("inverted")));
}

TEST_F(ThemedViewsTest, ViewRestrictsTouchesToTheListedSubviews) {
    auto root = ui::View::create(ui::Rect(0, 0, 400, 400));
    auto view = ui::View::create<ZOVView>(ui::Rect(0, 0, 200, 200));
    auto allowed = ui::View::create(ui::Rect(0, 0, 50, 50));
    auto other = ui::View::create(ui::Rect(100, 100, 50, 50));
    root->addSubview(view);
    view->addSubview(allowed);
    view->addSubview(other);

    EXPECT_EQ(view->hitTest({120, 120}, nullptr), other);
    view->enableTouchesOnlyOnSubViews({allowed});
    EXPECT_EQ(view->hitTest({10, 10}, nullptr), allowed);
    EXPECT_EQ(view->hitTest({120, 120}, nullptr), root) << "elsewhere the superview takes the touch";
    view->enableTouchesOnlyOnSubViews({});
    EXPECT_EQ(view->hitTest({120, 120}, nullptr), other);

    // A marked descendant outside the bounds gets touches when the view routes them.
    auto outside = ui::View::create<ZOVView>(ui::Rect(250, 0, 60, 60));
    view->addSubview(outside);
    outside->setEnableOutOfBoundsTouch(true);
    EXPECT_EQ(view->hitTest({260, 10}, nullptr), nullptr);
    view->setEnableTouchOnOutOfBoundsSubviews(true);
    EXPECT_EQ(view->hitTest({260, 10}, nullptr), outside);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
