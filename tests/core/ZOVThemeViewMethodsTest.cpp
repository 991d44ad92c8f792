// The per-view theme engine: values pushed at apply time, re-applied on the skin and font notifications only when
// the setting really changed, a value set by ordinary code dropping that property's binding, statuses with the
// fallback to the default status, the no-colour name, and the engine's bookkeeping of theme types and corners.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GeneralClasses/Globals.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/ZOVThemeViewMethods.h"
#include "ns/NotificationCenter.h"
#include "ns/UserDefaults.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using ns::Value;

// Skin and font size live in the process-wide defaults store, so a value written by one test is
// still there for the next. The tests write the setting first and post second, because the engine
// compares it with its own record when the notification arrives.
void selectSkin(const std::string& skin) { ns::UserDefaults::standard().setObject(Value(skin), "skin"); }
void selectFontSize(int size) { ns::UserDefaults::standard().setObject(Value(size), "fontSize"); }
void post(const char* name) { ns::NotificationCenter::defaultCenter().post(name); }

// A themed label as the themed classes are built: its own engine, setters that tell the engine about outside sets,
// and the delegate operations that re-apply from the engine's readers.
class ThemedLabel : public ui::Label, public ThemeViewMethodsDelegate {
public:
    // The engine is made on first use and not in a constructor, since shared_from_this needs a
    // shared_ptr that already owns the label. Later calls return the same engine.
    std::shared_ptr<ZOVThemeViewMethods> myThemeView() {
        if (!m_theme) m_theme = ZOVThemeViewMethods::create(shared_from_this());
        return m_theme;
    }
    // Null until myThemeView has run; asking here never creates an engine.
    std::shared_ptr<ZOVThemeViewMethods> themeView() const override { return m_theme; }

    // The reset comes before the set and drops the binding when ordinary code calls. The engine's
    // own callbacks come through this setter too, and then the binding has to survive; telling the
    // two apart is left to the engine.
    void setThemedTextColor(ui::ColorPtr color) {
        if (m_theme) m_theme->checkAndResetTextColorThemeName();
        setTextColor(std::move(color));
    }
    void setThemedBackgroundColor(ui::ColorPtr color) {
        if (m_theme) m_theme->checkAndResetBackgroundColorThemeName();
        setBackgroundColor(std::move(color));
    }
    void setThemedFont(ui::FontPtr font) {
        if (m_theme) m_theme->checkAndResetFontThemeName();
        setFont(std::move(font));
    }

    // Runs for a new skin and also for a new status. Each property is guarded by its own
    // shouldApply check, so one without a binding keeps the value it has, for example a text
    // colour set by hand.
    void themeViewMethodsUpdateCurrentSkin(ZOVThemeViewMethods& engine) override {
        ++skinUpdates;
        if (engine.shouldApplyTextColor()) setThemedTextColor(engine.textColor());
        if (engine.shouldApplyBackgroundColor()) setThemedBackgroundColor(engine.backgroundColor());
        if (engine.shouldApplyFont()) setThemedFont(engine.textFont());
    }
    // Touches the font alone, so a font size change leaves the colours and skinUpdates as they
    // were.
    void themeViewMethodsUpdateCurrentFontSize(ZOVThemeViewMethods& engine) override {
        ++fontUpdates;
        if (engine.shouldApplyFont()) setThemedFont(engine.textFont());
    }

    // The counters count callbacks, not setter calls: one callback that re-applies text and
    // background adds 1.
    int skinUpdates{0};
    int fontUpdates{0};

private:
    // The label owns its engine. The engine must not own the label in return, or releasing the
    // label would free neither of them and the observers would stay registered.
    std::shared_ptr<ZOVThemeViewMethods> m_theme;
};

class ThemeEngineTest : public ::testing::Test {
protected:
    // The settings are put back before the label is made, because several tests end with the dark
    // skin or the larger font still selected.
    void SetUp() override {
        testsupport::ensureRegistered();
        testsupport::useBundleFonts();
        selectSkin("ZV");
        selectFontSize(1);
        label = ui::View::create<ThemedLabel>(ui::Rect(0, 0, 200, 44));
    }

    // Resolves the name in the skin selected at the moment of the call, so the same arguments give
    // another colour after selectSkin.
    static ui::ColorPtr skinColor(const char* name, std::int64_t category) {
        return UIColorSkin::colorThemeName(name, category);
    }

    std::shared_ptr<ThemedLabel> label;
};

TEST_F(ThemeEngineTest, AppliedNamesArePushedAndFollowSkinChangesOnce) {
    auto engine = label->myThemeView();
    engine->applyTextColorThemeName("default");
    engine->applyBackgroundColorThemeName("default");
    // Kept from before the switch; the same lookup made later would answer with the dark colours.
    const ui::ColorPtr lightText = skinColor("default", kColorCategoryFont);
    const ui::ColorPtr lightBack = skinColor("default", kColorCategoryBack);
    EXPECT_TRUE(ui::colorsEqual(label->textColor(), lightText));
    EXPECT_TRUE(ui::colorsEqual(label->backgroundColor(), lightBack));

    selectSkin("ZVDark");
    post(UpdateSkinNotif);
    EXPECT_EQ(label->skinUpdates, 1);
    EXPECT_EQ(engine->currentSkin(), "ZVDark");
    EXPECT_TRUE(ui::colorsEqual(label->textColor(), skinColor("default", kColorCategoryFont)));
    EXPECT_TRUE(ui::colorsEqual(label->backgroundColor(), skinColor("default", kColorCategoryBack)));
    // Shows that the two skins really differ in this colour. Without it the comparisons above
    // could pass even if nothing had been re-applied.
    EXPECT_FALSE(ui::colorsEqual(label->backgroundColor(), lightBack));
    EXPECT_FALSE(engine->shouldUpdateSkin());

    post(UpdateSkinNotif);  // the same skin again: nothing to do
    post(UpdateFontNotif);  // the font size did not change either
    EXPECT_EQ(label->skinUpdates, 1);
    EXPECT_EQ(label->fontUpdates, 0);
}

TEST_F(ThemeEngineTest, ValueSetByOrdinaryCodeDropsOnlyThatBinding) {
    auto engine = label->myThemeView();
    engine->applyTextColorThemeName("default");
    engine->applyBackgroundColorThemeName("default");

    const ui::ColorPtr byHand = ui::Color::rgba(0.5, 0.1, 0.9);
    // Goes through the themed setter outside any engine callback, which is what drops the text
    // binding. The background binding is a separate module and stays.
    label->setThemedTextColor(byHand);
    EXPECT_FALSE(engine->textColorThemeName().has_value());

    selectSkin("ZVDark");
    post(UpdateSkinNotif);
    EXPECT_TRUE(ui::colorsEqual(label->textColor(), byHand));
    EXPECT_TRUE(ui::colorsEqual(label->backgroundColor(), skinColor("default", kColorCategoryBack)));
    // The sets made while the skin change was delivered kept their modules.
    EXPECT_EQ(engine->backgroundColorThemeName(), ThemeName("default"));

    // A second change, back to the light skin, shows that the dropped binding does not return
    // while the kept one goes on following.
    selectSkin("ZV");
    post(UpdateSkinNotif);
    EXPECT_TRUE(ui::colorsEqual(label->textColor(), byHand));
    EXPECT_TRUE(ui::colorsEqual(label->backgroundColor(), skinColor("default", kColorCategoryBack)));
}

TEST_F(ThemeEngineTest, FontSizeChangeRefreshesFontsOnly) {
    auto engine = label->myThemeView();
    engine->applyFontThemeName("title");
    engine->applyTextColorThemeName("default");
    ASSERT_NE(label->font(), nullptr);
    EXPECT_DOUBLE_EQ(label->font()->pointSize(), 19);
    // Held as a pointer so that identity can be checked below; an equal colour resolved afresh
    // would be a different object.
    const ui::ColorPtr cachedColor = engine->textColor();

    selectFontSize(2);
    post(UpdateFontNotif);
    EXPECT_EQ(label->fontUpdates, 1);
    EXPECT_EQ(label->skinUpdates, 0);
    EXPECT_DOUBLE_EQ(label->font()->pointSize(), 21);
    EXPECT_EQ(engine->textColor(), cachedColor);  // the very cached object: colours were not resolved again
    EXPECT_EQ(engine->currentFontSize(), 2);
}

TEST_F(ThemeEngineTest, StatusesFallBackToTheDefaultStatus) {
    constexpr std::int64_t kDisabled = 2;
    auto engine = label->myThemeView();
    engine->applyBackgroundColorThemeName("default");
    engine->applyTextColorThemeName("default");
    // Recording a name for a status that is not current stores it without touching the view: the
    // background stays normal and no callback runs.
    engine->applyBackgroundColorThemeNameForStatus("disableBackgroundColor", kDisabled);
    const ui::ColorPtr normalBack = skinColor("default", kColorCategoryBack);
    EXPECT_TRUE(ui::colorsEqual(label->backgroundColor(), normalBack));
    EXPECT_EQ(label->skinUpdates, 0);

    // A status change is delivered through the skin callback, hence skinUpdates goes from 0 to 1
    // although the skin is the same.
    engine->applyCurrentStatus(kDisabled);
    EXPECT_EQ(label->skinUpdates, 1);
    EXPECT_TRUE(ui::colorsEqual(label->backgroundColor(), skinColor("disableBackgroundColor", kColorCategoryBack)));
    // No text colour of its own for that status: the default status's.
    EXPECT_TRUE(ui::colorsEqual(engine->textColor(), skinColor("default", kColorCategoryFont)));
    // The name reader answers for the current status only, while textColor falls back to the
    // default status. The two therefore differ here: no name, but a colour.
    EXPECT_FALSE(engine->textColorThemeName().has_value());

    engine->applyCurrentStatus(kDisabled);  // unchanged: no call
    EXPECT_EQ(label->skinUpdates, 1);
    engine->applyCurrentStatus(THEME_DEFAULT_STATUS);
    EXPECT_TRUE(ui::colorsEqual(label->backgroundColor(), normalBack));
}

TEST_F(ThemeEngineTest, NoColourNameClearsAndAbsentNameRemoves) {
    auto engine = label->myThemeView();
    // Red on the parent and green on the label make the outcome readable: green would mean the
    // label's own tint was kept, red that it was cleared and the parent's is inherited.
    auto parent = ui::View::create(ui::Rect(0, 0, 300, 300));
    parent->setTintColor(ui::Color::redColor());
    parent->addSubview(label);
    label->setTintColor(ui::Color::greenColor());

    // The no-colour name is a real binding whose value is null. The module exists and must be
    // applied, and applying it clears the tint.
    engine->applyTintColorThemeName(COLOR_THEME_NONE, kThemeNotFound);
    ASSERT_NE(engine->getModuleObjectFor(THEME_MODULE_TINT_COLOR, THEME_DEFAULT_STATUS), nullptr);
    EXPECT_TRUE(engine->shouldApplyTintColor());
    EXPECT_EQ(engine->tintColor(), nullptr);
    EXPECT_TRUE(ui::colorsEqual(label->tintColor(), ui::Color::redColor()));  // own tint cleared: the parent's

    // An absent name removes the module itself. It was the only binding, so the dictionary ends up
    // empty.
    engine->applyTintColorThemeName(std::nullopt, kThemeNotFound);
    EXPECT_EQ(engine->getModuleObjectFor(THEME_MODULE_TINT_COLOR, THEME_DEFAULT_STATUS), nullptr);
    EXPECT_TRUE(engine->themesMutableDictionary().empty());

    // An undefined name keeps the module but leaves the view as it was.
    label->setBackgroundColor(ui::Color::blueColor());
    engine->applyBackgroundColorThemeName("neverDefinedColour");
    EXPECT_TRUE(ui::colorsEqual(label->backgroundColor(), ui::Color::blueColor()));
    EXPECT_EQ(engine->backgroundColorThemeName(), ThemeName("neverDefinedColour"));
}

TEST_F(ThemeEngineTest, ReleasedOwnerStopsObserving) {
    const std::size_t before = ns::NotificationCenter::defaultCenter().observerCount();
    // Creating the engine for a label that is a delegate adds two observers.
    label->myThemeView();
    EXPECT_EQ(ns::NotificationCenter::defaultCenter().observerCount(), before + 2);
    // Drops the last strong reference, so label and engine are destroyed and both observers must
    // go with them. The post below would otherwise reach a released label.
    label.reset();
    EXPECT_EQ(ns::NotificationCenter::defaultCenter().observerCount(), before);
    selectSkin("ZVDark");
    post(UpdateSkinNotif);  // nothing left to call
}

TEST_F(ThemeEngineTest, PlainViewGetsValuesButNoObservation) {
    const std::size_t before = ns::NotificationCenter::defaultCenter().observerCount();
    auto view = ui::View::create(ui::Rect(0, 0, 100, 44));
    // A plain view does not implement the delegate interface, so there is nothing to call back and
    // no observer is added. Names applied to it are still pushed once, at apply time.
    auto engine = ZOVThemeViewMethods::create(view);
    EXPECT_EQ(ns::NotificationCenter::defaultCenter().observerCount(), before);
    // The part after the two bars sets the opacity in percent: 50 gives an alpha of 0.5.
    engine->applyBackgroundColorThemeName("darkBorderColor||50");
    ASSERT_NE(view->backgroundColor(), nullptr);
    EXPECT_NEAR(view->backgroundColor()->alpha(), 0.5, 1e-4);
    engine->applyBorderColorThemeName("darkBorderColor", kColorCategoryBack);
    EXPECT_TRUE(ui::colorsEqual(view->layer()->borderColor(), skinColor("darkBorderColor", kColorCategoryBack)));
}

TEST_F(ThemeEngineTest, ThemeTypesAndCornerRadius) {
    auto engine = label->myThemeView();
    EXPECT_TRUE(engine->shouldApplyTheme(0));
    engine->willApplyThemeType(0, label);
    // The not-found type is not recorded, so the list holds one entry, type 0, and didApplyTheme
    // stays false for it.
    engine->willApplyThemeType(kThemeNotFound, label);
    EXPECT_FALSE(engine->shouldApplyTheme(0));
    EXPECT_TRUE(engine->shouldApplyTheme(1));
    EXPECT_FALSE(engine->didApplyTheme(kThemeNotFound));
    EXPECT_EQ(engine->themeTypesMutableArray().size(), 1u);

    // With a percentage the radius comes from the view: 0.5 of the 44 high label is 22, and the
    // fixed radius 10 is not used.
    engine->applysCornerRadiusPercentage(0.5, 10);
    EXPECT_DOUBLE_EQ(engine->getLayerCornerRadius(), 22);
    EXPECT_FALSE(engine->layerCornerRadius().has_value());
    // The radius is worked out on reading, so the new height of 60 gives 30 without another apply
    // call.
    label->setFrame(ui::Rect(0, 0, 200, 60));
    EXPECT_DOUBLE_EQ(engine->getLayerCornerRadius(), 30);
    // A percentage of 0 switches to the fixed radius, here 5.
    engine->applysCornerRadiusPercentage(0, 5);
    EXPECT_DOUBLE_EQ(engine->getLayerCornerRadius(), 5);
    EXPECT_TRUE(engine->bundlesArray().empty());
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
