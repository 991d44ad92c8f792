// The themed controls: what each maps its theme values to, re-theming on "UpdateSkinNotif", values set by code
// dropping their binding, and the refresh control's caption source and delegate.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestContainer.h"
#include "TestFonts.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ZOVClasses/ZOVDatePicker.h"
#include "ZOVClasses/ZOVPageControl.h"
#include "ZOVClasses/ZOVPickerView.h"
#include "ZOVClasses/ZOVRefreshControl.h"
#include "ZOVClasses/ZOVScrollView.h"
#include "ZOVClasses/ZOVSegmentedControl.h"
#include "ZOVClasses/ZOVSwitch.h"
#include "ns/NotificationCenter.h"
#include "ns/UserDefaults.h"
#include "ui/TextAttributes.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

// Only stores the default and posts nothing, so the fixture can choose a skin without re-theming
// controls that are already alive.
void selectSkin(const std::string& skin) { ns::UserDefaults::standard().setObject(ns::Value(skin), "skin"); }
// The skin is stored before the post, because observers look up their colours while the
// notification is being delivered and would otherwise pick the old skin again.
void switchSkin(const char* skin) {
    selectSkin(skin);
    ns::NotificationCenter::defaultCenter().post("UpdateSkinNotif");
}
// Resolves the name at the moment of the call, so an expectation written after switchSkin compares
// against the new skin. A colour needed across a switch has to be saved first.
ui::ColorPtr back(const char* name) { return UIColorSkin::colorThemeName(name, kColorCategoryBack); }
ui::ColorPtr text(const char* name) { return UIColorSkin::colorThemeName(name, kColorCategoryFont); }

class ThemedControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ensureRegistered();
        testsupport::useBundleFonts();
        selectSkin("ZV");
    }
    // The default outlives the fixture, so a test that ends in "ZVDark" would otherwise leave that
    // skin selected for whatever runs next.
    void TearDown() override { selectSkin("ZV"); }
};

TEST_F(ThemedControlsTest, SwitchMapsItsThemeAndKeepsAnOnColourSetByCode) {
    auto sw = ui::View::create<ZOVSwitch>(ui::Rect(0, 0, 51, 31));
    sw->applyTheme(0, nullptr);
    EXPECT_TRUE(ui::colorsEqual(sw->onTintColor(), back("tintDefaultColor")));
    EXPECT_TRUE(ui::colorsEqual(sw->tintColor(), back("tintDefaultColor")));
    // Despite the "Background" in the method's name, the thumb colour comes from the font
    // category, hence text() and not back() below.
    sw->applyThemeBulletBackgroundColorName("inverted");
    EXPECT_TRUE(ui::colorsEqual(sw->thumbTintColor(), text("inverted")));

    switchSkin("ZVDark");
    EXPECT_TRUE(ui::colorsEqual(sw->onTintColor(), back("tintDefaultColor")));
    EXPECT_TRUE(ui::colorsEqual(sw->thumbTintColor(), text("inverted")));

    // Bindings are dropped per property: this one loses only the on colour, while the tint must
    // still change with the switch back to "ZV".
    sw->setOnTintColor(ui::Color::redColor());
    switchSkin("ZV");
    EXPECT_TRUE(ui::colorsEqual(sw->onTintColor(), ui::Color::redColor()));
    EXPECT_TRUE(ui::colorsEqual(sw->tintColor(), back("tintDefaultColor"))) << "the tint still follows";
}

TEST_F(ThemedControlsTest, SegmentedControlRebuildsItsTitleAttributesOnSkinChanges) {
    auto seg = ui::View::create<ZOVSegmentedControl>(ui::Rect(0, 0, 300, 32), std::vector<std::string>{"A", "B"});
    seg->applyThemeTextColorName("default");
    // Fetches the attributes anew on each call, so the checks after the switch don't read a colour
    // captured before it.
    auto colour = [&] {
        return seg->titleTextAttributesForState(ui::ControlStateNormal)[ui::kForegroundColorAttributeName]
            .objectAs<ui::Color>();
    };
    EXPECT_TRUE(ui::colorsEqual(colour(), text("default")));
    const auto light = text("default");
    switchSkin("ZVDark");
    EXPECT_TRUE(ui::colorsEqual(colour(), text("default")));
    // Guards the check above: if both skins gave the same colour, a control that never re-themed
    // would pass it too.
    EXPECT_FALSE(ui::colorsEqual(colour(), light));
}

// The controls that theme only their background (and the themed scroll view) share the setter rule.
template <class T>
void checkBackgroundBinding() {
    auto view = ui::View::create<T>(ui::Rect(0, 0, 200, 30));
    view->setBackgroundColor(ui::Color::redColor());
    // getThemeView only reports an existing engine, whereas myThemeView on the next line creates
    // it on demand.
    EXPECT_EQ(view->getThemeView(), nullptr) << "a setter never creates the engine";
    // Naming a theme colour after a plain setter binds the background again, so red must give way
    // to the skin's colour.
    view->myThemeView()->applyBackgroundColorThemeName("backgroundDefaultColor");
    switchSkin("ZVDark");
    EXPECT_TRUE(ui::colorsEqual(view->backgroundColor(), back("backgroundDefaultColor")));
    view->setBackgroundColor(ui::Color::blueColor());
    switchSkin("ZV");
    EXPECT_TRUE(ui::colorsEqual(view->backgroundColor(), ui::Color::blueColor()));
}

TEST_F(ThemedControlsTest, BackgroundOnlyControlsFollowTheSkinUntilSetByCode) {
    checkBackgroundBinding<ZOVPageControl>();
    checkBackgroundBinding<ZOVPickerView>();
    checkBackgroundBinding<ZOVScrollView>();
}

// Ends the refresh inside the callback, so the second of two successive pulls starts from a
// control that is no longer refreshing.
class Puller : public ZOVRefreshControlDelegate {
public:
    void zovRefreshControlRefreshData(ZOVRefreshControl& control) override {
        ++pulls;
        control.endRefreshing();
    }
    int pulls{0};
};

TEST_F(ThemedControlsTest, RefreshControlCaptionHasOneSourceAndPullsReachTheDelegate) {
    auto refresh = ui::View::create<ZOVRefreshControl>(ui::Rect(0, 0, 320, 60));
    refresh->applyThemeTextColorName("default");
    EXPECT_FALSE(refresh->attributedTitle().has_value()) << "neither title nor key: no caption";

    refresh->setTextTitle("Pull to refresh");
    // An ASSERT, since the next lines dereference the optional and would be undefined without a
    // caption.
    ASSERT_TRUE(refresh->attributedTitle().has_value());
    EXPECT_EQ(refresh->attributedTitle()->string(), "Pull to refresh");
    EXPECT_TRUE(ui::colorsEqual(
        refresh->attributedTitle()->attributeAtIndex(ui::kForegroundColorAttributeName, 0).objectAs<ui::Color>(),
        text("default")));

    // Title and key exclude each other: setting either one clears the other, and the caption is
    // rebuilt from the one that remains.
    refresh->applyTranslationKey("labelVersion");
    EXPECT_FALSE(refresh->textTitle().has_value());
    EXPECT_EQ(refresh->translationKey(), "labelVersion");
    ASSERT_TRUE(refresh->attributedTitle().has_value());
    EXPECT_NE(refresh->attributedTitle()->string(), "Pull to refresh");

    refresh->setTextTitle("Again");
    EXPECT_EQ(refresh->translationKey(), std::nullopt);
    EXPECT_EQ(refresh->attributedTitle()->string(), "Again");

    // Without a delegate a pull only spins; with one, each pull reaches it.
    refresh->pull();
    // With no delegate to end it, the refresh is ended by hand before the counted pulls.
    refresh->endRefreshing();
    auto puller = std::make_shared<Puller>();
    refresh->setDelegate(puller);
    refresh->pull();
    refresh->pull();
    // Two, not three: the pull made before the delegate was set is not replayed to it.
    EXPECT_EQ(puller->pulls, 2);
}

TEST_F(ThemedControlsTest, DatePickerTakesItsTextColourOnceAtCreation) {
    auto picker = ui::View::create<ZOVDatePicker>(ui::Rect(0, 0, 320, 216));
    const auto light = text("editTextPickerFontColor");
    ASSERT_NE(light, nullptr);
    EXPECT_TRUE(ui::colorsEqual(picker->textColor(), light));
    switchSkin("ZVDark");
    // Compared with the saved colour, not a fresh lookup, because the picker is expected to keep
    // what it took under "ZV".
    EXPECT_TRUE(ui::colorsEqual(picker->textColor(), light)) << "no engine: not recoloured";
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
