// The themed button's extras and the button theme vocabulary: every skin key the themed classes ask for resolves in
// both skins, the type-0 state titles, the notification bubble, the container label, the title glow, tinted skin
// images, the themes of plain buttons (and lists of buttons), the mirrored image layout, and a themed tree
// rendered in two skins.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Categories/UIButtonAdditions.h"
#include "GeneralClasses/Globals.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ThemeCategories/UIButtonTheme.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ns/NotificationCenter.h"
#include "ns/ProcessInfo.h"
#include "ns/UserDefaults.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageRenderer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/View.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

void selectSkin(const std::string& skin) { ns::UserDefaults::standard().setObject(ns::Value(skin), "skin"); }
ui::ColorPtr back(const char* name) { return UIColorSkin::colorThemeName(name, kColorCategoryBack); }
ui::ColorPtr text(const char* name) { return UIColorSkin::colorThemeName(name, kColorCategoryFont); }
ui::ImagePtr squareImage(int side) {
    return ui::Image::fromPixels(side, side, 1, std::vector<std::uint32_t>(side * side, 0xff000000));
}

class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ensureRegistered();
        testsupport::useBundleFonts();
        selectSkin("ZV");
    }
    void TearDown() override {
        selectSkin("ZV");
        ns::ProcessInfo::setUserInterfaceIdiom(m_idiom);
    }
    static void switchSkin(const char* skin) {
        selectSkin(skin);
        ns::NotificationCenter::defaultCenter().post(UpdateSkinNotif);
    }
    static std::shared_ptr<ZOVButton> makeButton(ui::Rect frame = ui::Rect(0, 0, 120, 44)) {
        auto button = ui::View::create<ZOVButton>(frame);
        button->setTitle("Save", ui::ControlStateNormal);
        return button;
    }

private:
    ns::UserInterfaceIdiom m_idiom{ns::ProcessInfo::userInterfaceIdiom()};
};

// ---- Skin keys ----

// Every colour, font and image name the themed views, buttons, controls, window and overlays ask for by name.
TEST_F(ButtonTest, EveryKeyTheThemedClassesUseResolvesInBothSkins) {
    struct ColorKey {
        const char* name;
        std::int64_t category;
    };
    const ColorKey colors[] = {
        {"buttonHighlightedBackgroundColor", kColorCategoryBack},
        {"buttonDisableColor", kColorCategoryBack},
        {"buttonHighlightedTextColor", kColorCategoryFont},
        {"buttonDisabledTextColor", kColorCategoryFont},
        {"loginActionButtonColor", kColorCategoryBack},
        {"loginActionButtonTextColor", kColorCategoryFont},
        {"loginButtonDisabledColor", kColorCategoryBack},
        {"loginButtonDisabledTextColor", kColorCategoryFont},
        {"bubbleBackgroundColor", kColorCategoryBack},
        {"bubbleTextColor", kColorCategoryFont},
        {"switchBulletDefault", kColorCategoryBack},
        {"tintDefaultColor", kColorCategoryBack},
        {"scrollRefreshBackgroundColor", kColorCategoryBack},
        {"scrollRefreshProgressColor", kColorCategoryBack},
        {"scrollRefreshTextColor", kColorCategoryFont},
        {"editTextPickerFontColor", kColorCategoryFont},
        {"demoVersionTextColor", kColorCategoryFont},
        {"touchImageViewBackgroundColor", kColorCategoryBack},
        {"blurTintColor", kColorCategoryBack},
        {"blurInvertedTintColor", kColorCategoryBack},
        {"loginBackgroundColor", kColorCategoryBack},
        {"loginBackgroundBorderColor", kColorCategoryBack},
    };
    const char* const fonts[] = {"default", "labelNotificationBubble", "labelDemo", "labelVersion"};
    struct ImageKey {
        const char* name;
        std::int64_t group;
    };
    const ImageKey images[] = {{"touchImageView", kImageGroupGlobal}};

    for (const char* skin : {"ZV", "ZVDark"}) {
        SCOPED_TRACE(skin);
        selectSkin(skin);
        for (const ColorKey& key : colors) {
            ns::Error error;
            EXPECT_NE(UIColorSkin::colorThemeName(key.name, key.category, nullptr, &error), nullptr)
                << key.name << " " << error.domain;
        }
        // Every colour index names a colour of the skin.
        for (std::int64_t index = 0; index <= 16; ++index) {
            EXPECT_NE(UIColorSkin::colorTheme(index, kColorCategoryAll), nullptr) << "index " << index;
        }
        for (const char* font : fonts) EXPECT_NE(UIFontSkin::fontThemeName(font), nullptr) << font;
        for (const ImageKey& image : images) {
            EXPECT_NE(UIImageSkin::imageNamed(image.name, image.group), nullptr) << image.name;
        }
    }
}

// ---- States ----

TEST_F(ButtonTest, DefaultThemeTitlesFollowTheStateAndTheSkin) {
    auto button = makeButton();
    button->applyTheme(0, nullptr);
    for (const char* skin : {"ZV", "ZVDark"}) {
        SCOPED_TRACE(skin);
        switchSkin(skin);
        EXPECT_TRUE(ui::colorsEqual(button->titleColorForState(ui::ControlStateHighlighted),
                                    text("buttonHighlightedTextColor")));
        EXPECT_TRUE(
            ui::colorsEqual(button->titleColorForState(ui::ControlStateDisabled), text("buttonDisabledTextColor")));
        button->setEnabled(false);
        EXPECT_TRUE(ui::colorsEqual(button->titleLabel()->textColor(), text("buttonDisabledTextColor")));
        EXPECT_TRUE(ui::colorsEqual(button->tintColor(), back("buttonDisableColor")));
        button->setEnabled(true);
        EXPECT_TRUE(ui::colorsEqual(button->titleLabel()->textColor(), text("default")));
    }
}

TEST_F(ButtonTest, LoginActionButtonTakesItsColoursPerState) {
    auto button = makeButton();
    button->applyTheme(2, nullptr);
    EXPECT_TRUE(ui::colorsEqual(button->backgroundColor(), back("loginActionButtonColor")));
    EXPECT_TRUE(
        ui::colorsEqual(button->titleColorForState(ui::ControlStateNormal), text("loginActionButtonTextColor")));
    EXPECT_DOUBLE_EQ(button->layer()->cornerRadius(), 5);
    button->setEnabled(false);
    EXPECT_TRUE(ui::colorsEqual(button->backgroundColor(), back("loginButtonDisabledColor")));
    EXPECT_TRUE(ui::colorsEqual(button->titleLabel()->textColor(), text("loginButtonDisabledTextColor")));
}

// Ordinary code holding a plain view or button pointer sets a value: the themed button hears of it and drops that
// binding, so a skin change leaves the value alone.
TEST_F(ButtonTest, ValuesSetThroughPlatformPointersDropTheirBinding) {
    const ui::ImagePtr own = squareImage(8);
    struct Case {
        const char* label;
        void (*theme)(ZOVButton&);
        void (*setByCode)(ui::Button&, const ui::ImagePtr&);
        bool (*kept)(const ZOVButton&, const ui::ImagePtr&);
    };
    const Case cases[] = {
        {"background colour", [](ZOVButton& b) { b.applyThemeBackgroundColorName("inverted"); },
         [](ui::Button& b, const ui::ImagePtr&) {
             static_cast<ui::View&>(b).setBackgroundColor(ui::Color::redColor());
         },
         [](const ZOVButton& b, const ui::ImagePtr&) {
             return ui::colorsEqual(b.backgroundColor(), ui::Color::redColor());
         }},
        {"tint colour", [](ZOVButton& b) { b.applyThemeTintColorName("inverted", kColorCategoryBack); },
         [](ui::Button& b, const ui::ImagePtr&) { static_cast<ui::View&>(b).setTintColor(ui::Color::redColor()); },
         [](const ZOVButton& b, const ui::ImagePtr&) { return ui::colorsEqual(b.tintColor(), ui::Color::redColor()); }},
        {"title colour", [](ZOVButton& b) { b.applyThemeTextColorName("inverted"); },
         [](ui::Button& b, const ui::ImagePtr&) { b.setTitleColor(ui::Color::redColor(), ui::ControlStateNormal); },
         [](const ZOVButton& b, const ui::ImagePtr&) {
             return ui::colorsEqual(b.titleColorForState(ui::ControlStateNormal), ui::Color::redColor());
         }},
        {"image",
         [](ZOVButton& b) {
             b.applyThemeImageName("primaryAppBackgroundImage", kImageGroupGlobal, std::nullopt, ui::ControlStateNormal,
                                   true, false);
         },
         [](ui::Button& b, const ui::ImagePtr& image) { b.setImage(image, ui::ControlStateNormal); },
         [](const ZOVButton& b, const ui::ImagePtr& image) {
             return b.imageForState(ui::ControlStateNormal) == image;
         }},
        {"background image",
         [](ZOVButton& b) {
             b.applyThemeImageName("primaryAppBackgroundImage", kImageGroupGlobal, std::nullopt, ui::ControlStateNormal,
                                   false, false);
         },
         [](ui::Button& b, const ui::ImagePtr& image) { b.setBackgroundImage(image, ui::ControlStateNormal); },
         [](const ZOVButton& b, const ui::ImagePtr& image) {
             return b.backgroundImageForState(ui::ControlStateNormal) == image;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        selectSkin("ZV");
        auto button = makeButton();
        c.theme(*button);
        c.setByCode(*button, own);
        switchSkin("ZVDark");
        EXPECT_TRUE(c.kept(*button, own));
    }
}

TEST_F(ButtonTest, CustomAttributedTextIsTheTitleOfItsState) {
    auto button = makeButton();
    button->setCustomAttributedText(ns::AttributedString("Pressed"), ui::ControlStateHighlighted);
    button->setCustomAttributedText(ns::AttributedString("Plain"));
    ASSERT_TRUE(button->attributedTitleForState(ui::ControlStateHighlighted).has_value());
    EXPECT_EQ(button->attributedTitleForState(ui::ControlStateHighlighted)->string(), "Pressed");
    EXPECT_EQ(button->attributedTitleForState(ui::ControlStateNormal)->string(), "Plain");
}

// ---- Notification bubble ----

TEST_F(ButtonTest, NotificationBubbleShowsPositiveNumbersAndIsKeptWhenHidden) {
    auto button = makeButton(ui::Rect(0, 0, 60, 60));
    button->setImage(squareImage(24), ui::ControlStateNormal);
    EXPECT_EQ(button->notificationLabel(), nullptr);

    struct Case {
        ns::Value number;
        const char* text;
        double alpha;
    };
    const Case cases[] = {{ns::Value(5), "5", 1},
                          {ns::Value(0), "0", 0},
                          {ns::Value(-3), "-3", 0},
                          {ns::Value(12), "12", 1},
                          {ns::Value(), "", 0}};
    std::shared_ptr<ZOVLabel> first;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        button->applyNotificationNumber(c.number);
        auto bubble = button->notificationLabel();
        ASSERT_NE(bubble, nullptr);
        if (!first) first = bubble;
        EXPECT_EQ(bubble, first) << "one bubble, kept while hidden";
        EXPECT_EQ(bubble->superview().get(), button.get());
        EXPECT_EQ(bubble->text(), c.text);
        EXPECT_DOUBLE_EQ(bubble->alpha(), c.alpha);
    }
    EXPECT_EQ(first->textAlignment(), ui::TextAlignment::Center);
    EXPECT_TRUE(ui::colorsEqual(first->textColor(), text("bubbleTextColor")));

    button->disableNotificationLabel();
    EXPECT_EQ(button->notificationLabel(), nullptr);
    EXPECT_EQ(first->superview(), nullptr);
    button->disableNotificationLabel();  // nothing left to remove
}

TEST_F(ButtonTest, NotificationBubbleSitsAtTheTopRightOfTheImageSizedForTheDevice) {
    struct Case {
        ns::UserInterfaceIdiom idiom;
        double side;
    };
    for (const Case& c : {Case{ns::UserInterfaceIdiom::phone, 12}, Case{ns::UserInterfaceIdiom::pad, 17}}) {
        SCOPED_TRACE(c.side);
        ns::ProcessInfo::setUserInterfaceIdiom(c.idiom);
        auto button = makeButton(ui::Rect(0, 0, 120, 60));
        button->setImage(squareImage(24), ui::ControlStateNormal);
        button->applyNotificationNumber(ns::Value(2));
        button->layoutIfNeeded();
        const ui::Rect bubble = button->notificationLabel()->frame();
        const ui::Rect image = button->imageView()->frame();
        EXPECT_DOUBLE_EQ(bubble.size.width, c.side);
        EXPECT_DOUBLE_EQ(bubble.size.height, c.side);
        EXPECT_DOUBLE_EQ(bubble.origin.x + bubble.size.width, image.origin.x + image.size.width);
        EXPECT_DOUBLE_EQ(bubble.origin.y, image.origin.y);
        EXPECT_DOUBLE_EQ(button->notificationLabel()->layer()->cornerRadius(), c.side / 2);
    }
}

TEST_F(ButtonTest, NotificationBubbleTakesTheHighlightColourWhileTheButtonIsHighlighted) {
    auto button = makeButton();
    button->applyTheme(0, nullptr);
    button->applyNotificationNumber(ns::Value(1));
    auto bubble = button->notificationLabel();
    EXPECT_TRUE(ui::colorsEqual(bubble->backgroundColor(), back("bubbleBackgroundColor")));
    button->setHighlighted(true);
    EXPECT_TRUE(ui::colorsEqual(bubble->backgroundColor(), back("buttonHighlightedBackgroundColor")));
    button->setHighlighted(false);
    EXPECT_TRUE(ui::colorsEqual(bubble->backgroundColor(), back("bubbleBackgroundColor")));

    switchSkin("ZVDark");
    EXPECT_TRUE(ui::colorsEqual(bubble->backgroundColor(), back("bubbleBackgroundColor")));
}

// ---- Container label ----

TEST_F(ButtonTest, ContainerLabelIsPinnedAroundTheButtonOnceItHasASuperview) {
    auto button = makeButton(ui::Rect(20, 10, 100, 40));
    EXPECT_EQ(button->getContainerView(), button);
    button->enableContainerViewWithInsets({4, 8, 2, 6});
    auto label = button->containerLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(button->getContainerView(), label);
    EXPECT_EQ(label->superview(), nullptr) << "no superview yet: nothing to pin to";
    EXPECT_DOUBLE_EQ(label->alpha(), 0);
    EXPECT_EQ(label->text(), "Save");

    auto screen = ui::View::create<ui::View>(ui::Rect(0, 0, 300, 200));
    screen->addSubview(button);
    EXPECT_EQ(label->superview(), screen) << "added along with the button";
    EXPECT_EQ(screen->subviews().back(), label) << "above the other views";
    screen->layoutIfNeeded();
    EXPECT_EQ(label->frame(), ui::Rect(20 - 8, 10 - 4, 100 + 8 + 6, 40 + 4 + 2)) << "around the button";

    // It moves with the button into another view, and only one label is ever made.
    auto other = ui::View::create<ui::View>(ui::Rect(0, 0, 300, 200));
    other->addSubview(button);
    EXPECT_EQ(label->superview(), other);
    button->enableContainerViewWithInsets({0, 0, 0, 0});
    EXPECT_EQ(button->containerLabel(), label);
    other->layoutIfNeeded();
    EXPECT_EQ(label->frame(), button->frame());
}

TEST_F(ButtonTest, ContainerLabelFollowsATitleTranslatedAfterIt) {
    auto button = makeButton();
    button->enableContainerViewWithInsets({});
    button->applyTranslationKey("buttonCancel");
    EXPECT_EQ(button->titleLabel()->text(), "Cancel");
    EXPECT_EQ(button->containerLabel()->text(), "Cancel");
}

TEST_F(ButtonTest, ContainerLabelFollowsTheTitleFont) {
    auto button = makeButton();
    button->enableContainerViewWithInsets({});
    ui::FontPtr big = UIFontSkin::fontWithStyle(kFontStyleBold, kFontSizeLarge);
    ASSERT_NE(big, nullptr);
    button->setTitle("Save all", ui::ControlStateNormal);
    button->setTitleLabelFont(big);
    EXPECT_EQ(button->containerLabel()->font(), big);
    EXPECT_EQ(button->containerLabel()->text(), button->titleLabel()->text());
}

// ---- Glow ----

TEST_F(ButtonTest, TitleGlowSavesTheShadowOnceAndRestoresIt) {
    auto button = makeButton();
    button->setTitleColor(ui::Color::redColor(), ui::ControlStateNormal);
    ui::Layer& layer = *button->titleLabel()->layer();
    layer.setShadowColor(ui::Color::blueColor());
    layer.setShadowRadius(7);
    layer.setShadowOpacity(0.25f);
    layer.setShadowOffset(ui::Size(1, 2));
    layer.setMasksToBounds(true);

    button->removeOuterGlowEffect();  // no glow on: nothing to restore
    EXPECT_DOUBLE_EQ(layer.shadowRadius(), 7);

    button->addOuterGlowEffect();
    EXPECT_FALSE(button->titleLabelLayerDictionary().isNil());
    EXPECT_TRUE(ui::colorsEqual(layer.shadowColor(), ui::Color::redColor())) << "the glow is the title's colour";
    EXPECT_DOUBLE_EQ(layer.shadowRadius(), 3);
    EXPECT_FLOAT_EQ(layer.shadowOpacity(), 0.9f);
    EXPECT_EQ(layer.shadowOffset(), ui::Size());
    EXPECT_FALSE(layer.masksToBounds());

    // A second glow must not save the glow's own values over the first ones.
    button->addOuterGlowEffect();
    button->removeOuterGlowEffect();
    EXPECT_TRUE(button->titleLabelLayerDictionary().isNil());
    EXPECT_TRUE(ui::colorsEqual(layer.shadowColor(), ui::Color::blueColor()));
    EXPECT_DOUBLE_EQ(layer.shadowRadius(), 7);
    EXPECT_FLOAT_EQ(layer.shadowOpacity(), 0.25f);
    EXPECT_EQ(layer.shadowOffset(), ui::Size(1, 2));
    EXPECT_TRUE(layer.masksToBounds());
}

TEST_F(ButtonTest, TitleGlowRestoresAnAbsentShadowColour) {
    auto button = makeButton();
    button->titleLabel()->layer()->setShadowColor(nullptr);
    button->addOuterGlowEffect();
    EXPECT_NE(button->titleLabel()->layer()->shadowColor(), nullptr);
    button->removeOuterGlowEffect();
    EXPECT_EQ(button->titleLabel()->layer()->shadowColor(), nullptr);
}

// ---- Images ----

TEST_F(ButtonTest, TintedForegroundImageIsATemplateOnlyWithATintAndACategory) {
    struct Case {
        const char* label;
        ThemeName tint;
        std::int64_t category;
        bool isTemplate;
    };
    const Case cases[] = {
        {"tinted", "tintDefaultColor", kColorCategoryFont, true},
        {"no category", "tintDefaultColor", kThemeNotFound, false},
        {"empty tint", "", kColorCategoryFont, false},
        {"no tint", std::nullopt, kColorCategoryFont, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        for (bool themedButton : {true, false}) {
            SCOPED_TRACE(themedButton ? "ZOVButton" : "plain button");
            std::shared_ptr<ui::Button> button =
                themedButton ? std::static_pointer_cast<ui::Button>(makeButton())
                             : ui::View::create<ui::Button>(ui::Rect(0, 0, 120, 44), ui::ButtonType::Custom);
            button->setTintColor(ui::Color::redColor());
            UIButtonTheme::applyThemeForegroundImageName(button, "addButton", kImageGroupGlobal, ui::ControlStateNormal,
                                                         c.tint, c.category);
            ui::ImagePtr image = button->imageForState(ui::ControlStateNormal);
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->renderingMode() == ui::ImageRenderingMode::AlwaysTemplate, c.isTemplate);
            EXPECT_TRUE(
                ui::colorsEqual(button->tintColor(), c.isTemplate ? text("tintDefaultColor") : ui::Color::redColor()));
        }
    }
}

TEST_F(ButtonTest, ThemedForegroundImageFollowsTheSkinAndBackgroundImagesAreNeverTemplates) {
    auto button = makeButton();
    UIButtonTheme::applyThemeForegroundImageNameUsingRenderingMode(button, "errorImage", kImageGroupGlobal, false);
    UIButtonTheme::applyThemeBackgroundImageName(button, "primaryAppBackgroundImage", kImageGroupGlobal,
                                                 ui::ControlStateNormal, std::int64_t{6}, kColorCategoryBack);
    ui::ImagePtr foreground = button->imageForState(ui::ControlStateNormal);
    ui::ImagePtr background = button->backgroundImageForState(ui::ControlStateNormal);
    ASSERT_NE(foreground, nullptr);
    ASSERT_NE(background, nullptr);
    EXPECT_NE(background->renderingMode(), ui::ImageRenderingMode::AlwaysTemplate);
    EXPECT_TRUE(ui::colorsEqual(button->tintColor(), back("tintDefaultColor")));

    // The dark skin has its own background image and falls back to the default skin's icon.
    const ui::ColorPtr lightPixel = background->colorAtPixel(1, 1);
    switchSkin("ZVDark");
    ASSERT_NE(button->backgroundImageForState(ui::ControlStateNormal), nullptr);
    EXPECT_FALSE(
        ui::colorsEqual(button->backgroundImageForState(ui::ControlStateNormal)->colorAtPixel(1, 1), lightPixel));
    EXPECT_NE(button->imageForState(ui::ControlStateNormal), nullptr);
}

TEST_F(ButtonTest, BackgroundImageWithAColourIsFilledWithThatColourForTheState) {
    for (ui::ControlState state : {ui::ControlStateNormal, ui::ControlStateHighlighted}) {
        SCOPED_TRACE(state);
        auto button = makeButton();
        UIButtonTheme::applyThemeBackgroundImageWithColorName(button, "buttonHighlightedBackgroundColor", state);
        ui::ImagePtr image = button->backgroundImageForState(state);
        ASSERT_NE(image, nullptr);
        const ui::ColorPtr pixel = image->colorAtPixel(0, 0);
        const ui::ColorPtr expected = back("buttonHighlightedBackgroundColor");
        EXPECT_NEAR(pixel->red(), expected->red(), 2.0 / 255);
        EXPECT_NEAR(pixel->green(), expected->green(), 2.0 / 255);
        EXPECT_NEAR(pixel->blue(), expected->blue(), 2.0 / 255);
    }
}

TEST_F(ButtonTest, ImageInTheTextColourChoosesItsTint) {
    struct Case {
        const char* label;
        ThemeName titleColorName;  // the normal state's title colour name, if any
        bool existingTint;         // the normal state already themed with a tint
        bool textColor;
        ui::ColorPtr (*expected)();
    };
    const Case cases[] = {
        {"title colour name", "inverted", false, true, [] { return text("inverted"); }},
        {"no title colour: default", std::nullopt, false, true, [] { return text("default"); }},
        {"tint default", std::nullopt, false, false, [] { return text("tintDefaultColor"); }},
        {"existing tint kept", std::nullopt, true, false, [] { return back("buttonDisableColor"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto button = makeButton();
        if (c.titleColorName) button->applyThemeTextColorName(c.titleColorName);
        if (c.existingTint) button->applyThemeTintColorName("buttonDisableColor", kColorCategoryBack);
        UIButtonTheme::applyThemeForegroundImageNameUsingRenderingModeTextColor(button, "addButton", kImageGroupGlobal,
                                                                                c.textColor);
        ASSERT_NE(button->imageForState(ui::ControlStateNormal), nullptr);
        EXPECT_EQ(button->imageForState(ui::ControlStateNormal)->renderingMode(),
                  ui::ImageRenderingMode::AlwaysTemplate);
        EXPECT_TRUE(ui::colorsEqual(button->tintColor(), c.expected()));
    }
}

// ---- Plain buttons and lists ----

TEST_F(ButtonTest, PlainButtonsTakeTheNormalStateOnceAndTitleColoursPerState) {
    auto plain = ui::View::create<ui::Button>(ui::Rect(0, 0, 120, 44), ui::ButtonType::Custom);
    plain->setBackgroundColor(ui::Color::greenColor());
    UIButtonTheme::applyThemeBackgroundColorName(plain, "inverted", ui::ControlStateHighlighted);
    EXPECT_TRUE(ui::colorsEqual(plain->backgroundColor(), ui::Color::greenColor())) << "other states: nothing";
    UIButtonTheme::applyThemeBackgroundColorName(plain, "inverted");
    EXPECT_TRUE(ui::colorsEqual(plain->backgroundColor(), back("inverted")));

    UIButtonTheme::applyThemeTextColorName(plain, "inverted", ui::ControlStateHighlighted);
    EXPECT_TRUE(ui::colorsEqual(plain->titleColorForState(ui::ControlStateHighlighted), text("inverted")));
    plain->setTitleColor(ui::Color::greenColor(), ui::ControlStateNormal);
    UIButtonTheme::applyThemeTextColorName(plain, "noSuchColourAnywhere");
    EXPECT_TRUE(ui::colorsEqual(plain->titleColorForState(ui::ControlStateNormal), ui::Color::greenColor()))
        << "an unresolved name leaves the normal state's colour";

    UIButtonTheme::applyThemeFontName(plain, "title");
    EXPECT_EQ(plain->titleLabel()->font(), UIFontSkin::fontThemeName("title"));

    // Kept for the plain button too: a skin change reaches it.
    switchSkin("ZVDark");
    EXPECT_TRUE(ui::colorsEqual(plain->backgroundColor(), back("inverted")));
}

TEST_F(ButtonTest, TextColourOverAListReachesEveryButtonForThatState) {
    auto themed = makeButton();
    auto plain = ui::View::create<ui::Button>(ui::Rect(0, 0, 120, 44), ui::ButtonType::Custom);
    UIButtonTheme::applyThemeTextColorNameOnViews("inverted", ui::ControlStateSelected, {themed, plain, nullptr});
    UIButtonTheme::applyThemeBackgroundColorOnViews(4, ui::ControlStateNormal, {themed, plain});  // "inverted"
    for (const std::shared_ptr<ui::Button>& button : {std::static_pointer_cast<ui::Button>(themed), plain}) {
        EXPECT_TRUE(ui::colorsEqual(button->titleColorForState(ui::ControlStateSelected), text("inverted")));
        EXPECT_TRUE(ui::colorsEqual(button->backgroundColor(), back("inverted")));
    }
    // The themed one keeps following the skin.
    switchSkin("ZVDark");
    EXPECT_TRUE(ui::colorsEqual(themed->titleColorForState(ui::ControlStateSelected), text("inverted")));
    EXPECT_TRUE(ui::colorsEqual(themed->backgroundColor(), back("inverted")));
}

// The view theme over a screen reaches the titles of its buttons, themed or not.
TEST_F(ButtonTest, ViewThemeOverAScreenColoursButtonTitles) {
    auto screen = ui::View::create<ui::View>(ui::Rect(0, 0, 300, 100));
    auto themed = makeButton();
    auto plain = ui::View::create<ui::Button>(ui::Rect(0, 50, 120, 44), ui::ButtonType::Custom);
    screen->addSubview(themed);
    screen->addSubview(plain);

    UIViewTheme::applyDefaultThemeToViewAndSubViews(screen);
    const ui::FontPtr defaultFont = UIFontSkin::fontThemeName(UIFontSkin::getFontThemeNameForIndex(0));
    for (const std::shared_ptr<ui::Button>& button : {std::static_pointer_cast<ui::Button>(themed), plain}) {
        EXPECT_TRUE(ui::colorsEqual(button->titleColorForState(ui::ControlStateNormal), text("default")));
        EXPECT_EQ(button->titleLabel()->font(), defaultFont);
    }

    UIViewTheme::applyThemeTextColorName(screen, "inverted");
    UIViewTheme::applyThemeFontName(screen, "title");
    for (const std::shared_ptr<ui::Button>& button : {std::static_pointer_cast<ui::Button>(themed), plain}) {
        EXPECT_TRUE(ui::colorsEqual(button->titleColorForState(ui::ControlStateNormal), text("inverted")));
        EXPECT_EQ(button->titleLabel()->font(), UIFontSkin::fontThemeName("title"));
    }
    switchSkin("ZVDark");
    EXPECT_TRUE(ui::colorsEqual(themed->titleColorForState(ui::ControlStateNormal), text("inverted")));
}

TEST_F(ButtonTest, ImageOnTheRightMirrorsTheButtonAndUnmirrorsItsContent) {
    auto button = makeButton();
    UIButtonAdditions::drawImageViewOnRight(button);
    const ui::AffineTransform mirror = ui::AffineTransform::scale(-1, 1);
    EXPECT_EQ(button->transform(), mirror);
    EXPECT_EQ(button->titleLabel()->transform(), mirror);
    EXPECT_EQ(button->imageView()->transform(), mirror);
    UIButtonAdditions::drawImageViewOnRight(nullptr);
}

// ---- Rendering ----

// A login form's action button with a count bubble, drawn in both skins: the button and the bubble change colour as
// the skins say.
TEST_F(ButtonTest, ThemedButtonsRenderedInTwoSkinsDiffer) {
    auto screen = ui::View::create<ui::View>(ui::Rect(0, 0, 200, 100));
    screen->setBackgroundColor(ui::Color::whiteColor());
    auto login = makeButton(ui::Rect(20, 30, 160, 50));
    login->setTitle("", ui::ControlStateNormal);
    login->setImage(squareImage(30), ui::ControlStateNormal);
    login->applyTheme(2, nullptr);
    ns::ProcessInfo::setUserInterfaceIdiom(ns::UserInterfaceIdiom::pad);
    login->applyNotificationNumber(ns::Value(3));
    screen->addSubview(login);
    screen->layoutIfNeeded();
    const ui::Rect bubble = login->notificationLabel()->frame();
    const int bubbleX = static_cast<int>(20 + bubble.origin.x + bubble.size.width / 2);
    const int bubbleY = static_cast<int>(30 + bubble.origin.y + 2);  // above the count's glyph
    const int buttonX = 25, buttonY = 75;  // inside the button, clear of its corners, image and bubble

    const std::string dir = testsupport::tempDir();
    auto render = [&](const std::string& name) {
        ui::ImageRenderer renderer(ui::Size(200, 100), 1);
        const std::string path = dir + "/" + name;
        EXPECT_TRUE(renderer.writePNG(path, [&](ui::GraphicsContext& c) { screen->layer()->renderInContext(c); }));
        return ui::Image::imageWithContentsOfFile(path);
    };
    auto expectPixel = [](const ui::ImagePtr& image, int x, int y, const ui::ColorPtr& expected) {
        ui::ColorPtr pixel = image->colorAtPixel(x, y);
        ASSERT_NE(pixel, nullptr);
        EXPECT_NEAR(pixel->red(), expected->red(), 3.0 / 255);
        EXPECT_NEAR(pixel->green(), expected->green(), 3.0 / 255);
        EXPECT_NEAR(pixel->blue(), expected->blue(), 3.0 / 255);
    };

    ui::ImagePtr light = render("light.png");
    ASSERT_NE(light, nullptr);
    expectPixel(light, buttonX, buttonY, back("loginActionButtonColor"));
    expectPixel(light, bubbleX, bubbleY, back("bubbleBackgroundColor"));

    switchSkin("ZVDark");
    ui::ImagePtr dark = render("dark.png");
    ASSERT_NE(dark, nullptr);
    expectPixel(dark, buttonX, buttonY, back("loginActionButtonColor"));
    expectPixel(dark, bubbleX, bubbleY, back("bubbleBackgroundColor"));
    EXPECT_FALSE(ui::colorsEqual(light->colorAtPixel(buttonX, buttonY), dark->colorAtPixel(buttonX, buttonY)));
    EXPECT_FALSE(ui::colorsEqual(light->colorAtPixel(bubbleX, bubbleY), dark->colorAtPixel(bubbleX, bubbleY)));
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
