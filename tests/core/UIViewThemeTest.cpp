// The view theme: layer codes (border, shadow, corners following the height), text colours handed down to the
// text views of a plain container, the default theme over a hierarchy (once per themed view, refused subtrees
// skipped), the themed-subview search, and one screen-like tree rendered to PNG in two skins.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Categories/UIViewAdditions.h"
#include "GeneralClasses/Globals.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ns/FileManager.h"
#include "ns/NotificationCenter.h"
#include "ns/UserDefaults.h"
#include "ui/ImageRenderer.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/View.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using ns::Value;
using ViewPtr = std::shared_ptr<ui::View>;

void selectSkin(const std::string& skin) { ns::UserDefaults::standard().setObject(Value(skin), "skin"); }

// The themed classes come with the themed base views; where those are not linked in, stand-ins of the same names
// take their place in this test process only (the search goes by class name).
const ns::Class& themedClass(const char* name, const ns::Class& platformClass) {
    if (const ns::Class* linked = ns::Class::named(name)) return *linked;
    static std::vector<std::unique_ptr<ns::Class>> standIns;
    standIns.push_back(std::make_unique<ns::Class>(name, &platformClass));
    return *standIns.back();
}

// A themed view or label as the themed classes are built: its own engine, re-applying on skin changes.
template <class Base>
class Themed : public Base, public UIViewThemeHooks, public ThemeViewMethodsDelegate {
public:
    std::shared_ptr<ZOVThemeViewMethods> getThemeView() const override { return m_theme; }
    std::shared_ptr<ZOVThemeViewMethods> myThemeView() override {
        if (!m_theme) m_theme = ZOVThemeViewMethods::create(this->shared_from_this());
        return m_theme;
    }
    bool shouldApplyDefaultTheme() override {
        return !refusesDefaultTheme && UIViewThemeHooks::shouldApplyDefaultTheme();
    }
    void themeViewMethodsUpdateCurrentSkin(ZOVThemeViewMethods& engine) override {
        if (engine.shouldApplyBackgroundColor()) this->setBackgroundColor(engine.backgroundColor());
        if constexpr (std::is_base_of_v<ui::Label, Base>) {
            if (engine.shouldApplyTextColor()) this->setTextColor(engine.textColor());
        }
    }
    const ns::Class& objectClass() const override {
        if constexpr (std::is_base_of_v<ui::Label, Base>) {
            static const ns::Class cls("ThemeTestLabel", &themedClass("ZOVLabel", ui::Label::staticClass()));
            return cls;
        } else {
            static const ns::Class cls("ThemeTestView", &themedClass("ZOVView", ui::View::staticClass()));
            return cls;
        }
    }

    bool refusesDefaultTheme{false};

private:
    std::shared_ptr<ZOVThemeViewMethods> m_theme;
};

using ThemedView = Themed<ui::View>;
using ThemedLabel = Themed<ui::Label>;

class ViewThemeTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ensureRegistered();
        testsupport::useBundleFonts();
        selectSkin("ZV");
    }
    static ui::ColorPtr back(const char* name) { return UIColorSkin::colorThemeName(name, kColorCategoryBack); }
    static ui::ColorPtr text(const char* name) { return UIColorSkin::colorThemeName(name, kColorCategoryFont); }
};

TEST_F(ViewThemeTest, BorderShadowAndCornerCodes) {
    ViewPtr plain = ui::View::create(ui::Rect(0, 0, 100, 40));
    UIViewTheme::applyLayerTheme(plain, 10);
    EXPECT_EQ(plain->layer()->borderWidth(), 1);
    EXPECT_TRUE(ui::colorsEqual(plain->layer()->borderColor(), back("darkBorderColor")));

    auto themed = ui::View::create<ThemedView>(ui::Rect(0, 0, 100, 44));
    themed->myThemeView()->applyBorderColorThemeName("lightBorderColor", kColorCategoryBack);
    UIViewTheme::applyLayerTheme(themed, 10);
    EXPECT_TRUE(ui::colorsEqual(themed->layer()->borderColor(), back("darkBorderColor")));  // code 10 records its own
    UIViewTheme::applyLayerThemeWithColorThemeName(themed, 10, "lightBorderColor");
    EXPECT_TRUE(ui::colorsEqual(themed->layer()->borderColor(), back("lightBorderColor")));

    UIViewTheme::applyLayerTheme(themed, 34);
    EXPECT_DOUBLE_EQ(themed->layer()->cornerRadius(), 22);
    EXPECT_TRUE(themed->clipsToBounds());  // no full shadow: the view clips
    themed->setFrame(ui::Rect(0, 0, 100, 60));
    UIViewTheme::adjustLayerBordersForView(themed);
    EXPECT_DOUBLE_EQ(themed->layer()->cornerRadius(), 30);

    // A full shadow keeps the view unclipped; its path reaches 1.5 pt below the bounds.
    auto card = ui::View::create<ThemedView>(ui::Rect(0, 0, 80, 50));
    card->setClipsToBounds(true);
    UIViewTheme::applyLayerTheme(card, 20);
    EXPECT_FALSE(card->clipsToBounds());
    EXPECT_FLOAT_EQ(card->layer()->shadowOpacity(), 1.0f);
    EXPECT_TRUE(ui::colorsEqual(card->layer()->shadowColor(), back("defaultShadowColor")));
    UIViewTheme::applyLayerTheme(card, 31);
    EXPECT_FALSE(card->clipsToBounds());
    EXPECT_DOUBLE_EQ(card->layer()->cornerRadius(), 5);
    ASSERT_NE(card->layer()->shadowPath(), nullptr);
    EXPECT_NEAR(card->layer()->shadowPath()->bounds().size.height, 51.5, 1e-6);

    // A code outside the table records and decorates nothing.
    ViewPtr untouched = ui::View::create(ui::Rect(0, 0, 10, 10));
    UIViewTheme::applyLayerTheme(untouched, 77);
    EXPECT_EQ(untouched->layer()->borderWidth(), 0);
}

TEST_F(ViewThemeTest, TextColourOnPlainContainerReachesItsTextViews) {
    ViewPtr container = ui::View::create(ui::Rect(0, 0, 300, 200));
    ViewPtr inner = ui::View::create(ui::Rect(0, 0, 300, 100));
    auto first = ui::View::create<ui::Label>(ui::Rect(0, 0, 100, 20));
    auto second = ui::View::create<ui::Label>(ui::Rect(0, 30, 100, 20));
    container->addSubview(first);
    container->addSubview(inner);
    inner->addSubview(second);
    UIViewTheme::applyThemeTextColorName(container, "editHeaderTextColor");
    EXPECT_TRUE(ui::colorsEqual(first->textColor(), text("editHeaderTextColor")));
    EXPECT_TRUE(ui::colorsEqual(second->textColor(), text("editHeaderTextColor")));
    EXPECT_EQ(container->backgroundColor(), nullptr);
}

TEST_F(ViewThemeTest, DefaultThemeOnceAndRefusedSubtreesSkipped) {
    ViewPtr root = ui::View::create(ui::Rect(0, 0, 320, 480));
    auto themedLabel = ui::View::create<ThemedLabel>(ui::Rect(0, 0, 100, 20));
    auto refusing = ui::View::create<ThemedView>(ui::Rect(0, 100, 320, 100));
    refusing->refusesDefaultTheme = true;
    auto hidden = ui::View::create<ui::Label>(ui::Rect(0, 0, 50, 20));
    refusing->addSubview(hidden);
    root->addSubview(themedLabel);
    root->addSubview(refusing);

    UIViewTheme::applyDefaultThemeToViewAndSubViews(root);
    EXPECT_TRUE(ui::colorsEqual(root->backgroundColor(), back("default")));
    EXPECT_TRUE(ui::colorsEqual(themedLabel->textColor(), text("default")));
    ASSERT_NE(themedLabel->font(), nullptr);
    EXPECT_EQ(refusing->backgroundColor(), nullptr);
    EXPECT_EQ(hidden->backgroundColor(), nullptr);
    EXPECT_TRUE(themedLabel->myThemeView()->didApplyTheme(0));

    // Recorded once: a later call leaves the themed label alone.
    themedLabel->setBackgroundColor(ui::Color::redColor());
    UIViewTheme::applyDefaultThemeToViewAndSubViews(root);
    EXPECT_TRUE(ui::colorsEqual(themedLabel->backgroundColor(), ui::Color::redColor()));

    EXPECT_EQ(UIViewTheme::getAllZOvSubviewsOfView(root), (UIViewTheme::ViewList{themedLabel, refusing}));
    EXPECT_EQ(UIViewTheme::getAllZOvSubviewsOfView(root, {"ZOVView"}), (UIViewTheme::ViewList{themedLabel}));
}

// Plain views (a cell's content view, a container made in code) keep what a theme gave them: a skin or font-size
// change reaches them as it reaches themed views, whenever they were made, while a value that code set on them by
// hand since stays.
TEST_F(ViewThemeTest, PlainViewsFollowSkinChangesAndKeepValuesSetByHand) {
    ViewPtr content = ui::View::create(ui::Rect(0, 0, 300, 80));
    auto caption = ui::View::create<ui::Label>(ui::Rect(0, 0, 100, 20));
    ViewPtr bordered = ui::View::create(ui::Rect(0, 0, 100, 40));
    ViewPtr tinted = ui::View::create(ui::Rect(0, 0, 20, 20));
    ViewPtr byHand = ui::View::create(ui::Rect(0, 0, 20, 20));
    content->addSubview(caption);
    UIViewTheme::applyDefaultThemeToViewAndSubViews(content);
    UIViewTheme::applyLayerTheme(bordered, 10);
    UIViewTheme::applyThemeTintColorName(tinted, "buttonHighlightedBackgroundColor", kColorCategoryBack);
    UIViewTheme::applyThemeBackgroundColorName(byHand, "default");
    byHand->setBackgroundColor(ui::Color::redColor());
    ASSERT_TRUE(ui::colorsEqual(content->backgroundColor(), back("default")));

    selectSkin("ZVDark");
    ns::NotificationCenter::defaultCenter().post(UpdateSkinNotif);
    // The dark skin's colours differ from the light one's for every name used here.
    EXPECT_TRUE(ui::colorsEqual(content->backgroundColor(), back("default")));
    EXPECT_TRUE(ui::colorsEqual(caption->backgroundColor(), back("default")));
    EXPECT_TRUE(ui::colorsEqual(caption->textColor(), text("default")));
    EXPECT_TRUE(ui::colorsEqual(bordered->layer()->borderColor(), back("darkBorderColor")));
    EXPECT_TRUE(ui::colorsEqual(tinted->tintColor(), back("buttonHighlightedBackgroundColor")));
    EXPECT_TRUE(ui::colorsEqual(byHand->backgroundColor(), ui::Color::redColor()));

    // And back: the view made after the first change follows the next one too.
    ViewPtr later = ui::View::create(ui::Rect(0, 0, 20, 20));
    UIViewTheme::applyThemeBackgroundColorName(later, "default");
    selectSkin("ZV");
    ns::NotificationCenter::defaultCenter().post(UpdateSkinNotif);
    EXPECT_TRUE(ui::colorsEqual(content->backgroundColor(), back("default")));
    EXPECT_TRUE(ui::colorsEqual(later->backgroundColor(), back("default")));
    EXPECT_TRUE(ui::colorsEqual(caption->textColor(), text("default")));
}

// A screen-like tree drawn in the default and the dark skin: the pixels change as the skins say.
TEST_F(ViewThemeTest, ScreenRenderedInTwoSkinsDiffers) {
    auto screen = ui::View::create<ThemedView>(ui::Rect(0, 0, 200, 120));
    auto bar = ui::View::create<ThemedView>(ui::Rect(0, 0, 200, 40));
    auto title = ui::View::create<ThemedLabel>(ui::Rect(10, 60, 180, 30));
    title->setText("Customers");
    screen->addSubview(bar);
    screen->addSubview(title);
    UIViewTheme::applyDefaultThemeToViewAndSubViews(screen);
    UIViewTheme::applyThemeBackgroundColor(bar, 2);  // "navigationBarBackgroundColor"

    const std::string dir = testsupport::tempDir();
    auto render = [&](const std::string& name) {
        ui::ImageRenderer renderer(ui::Size(200, 120), 1);
        const std::string path = dir + "/" + name;
        EXPECT_TRUE(renderer.writePNG(path, [&](ui::GraphicsContext& c) { screen->layer()->renderInContext(c); }));
        return ui::Image::imageWithContentsOfFile(path);
    };
    ui::ImagePtr light = render("light.png");
    selectSkin("ZVDark");
    ns::NotificationCenter::defaultCenter().post(UpdateSkinNotif);
    ui::ImagePtr dark = render("dark.png");
    ASSERT_NE(light, nullptr);
    ASSERT_NE(dark, nullptr);

    auto expectPixel = [](const ui::ImagePtr& image, int x, int y, const ui::ColorPtr& expected) {
        ui::ColorPtr pixel = image->colorAtPixel(x, y);
        ASSERT_NE(pixel, nullptr);
        EXPECT_NEAR(pixel->red(), expected->red(), 2.0 / 255);
        EXPECT_NEAR(pixel->green(), expected->green(), 2.0 / 255);
        EXPECT_NEAR(pixel->blue(), expected->blue(), 2.0 / 255);
    };
    selectSkin("ZV");
    const ui::ColorPtr lightBar = back("navigationBarBackgroundColor");
    const ui::ColorPtr lightBack = back("default");
    selectSkin("ZVDark");
    expectPixel(light, 100, 20, lightBar);
    expectPixel(light, 5, 100, lightBack);
    expectPixel(dark, 100, 20, back("navigationBarBackgroundColor"));
    expectPixel(dark, 5, 100, back("default"));
    EXPECT_FALSE(ui::colorsEqual(light->colorAtPixel(5, 100), dark->colorAtPixel(5, 100)));
    EXPECT_FALSE(ui::colorsEqual(light->colorAtPixel(100, 20), dark->colorAtPixel(100, 20)));
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
