// The themed base view, label and image view: a value set by ordinary code through a platform pointer drops its
// theme binding, the nib factory answers only views of the asked class, the label's glow is saved and restored,
// its version caption survives skin changes and it draws vector text into PDF pages, and the image view's
// per-state pattern backgrounds and tinted template images.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "SetupClasses/SettingsBundle.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVScrollView.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/NotificationCenter.h"
#include "ns/UserDefaults.h"
#include "ui/ImageRenderer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Nib.h"
#include "ui/PdfRenderer.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using ViewPtr = std::shared_ptr<ui::View>;
using ObjectPtr = std::shared_ptr<ns::Object>;

// These helpers change state shared by the whole process, which is why the fixture puts it back
// after each test.
void selectSkin(const std::string& skin) { ns::UserDefaults::standard().setObject(ns::Value(skin), "skin"); }
void selectFontSize(int size) { ns::UserDefaults::standard().setObject(ns::Value(size), "fontSize"); }
void post(const char* name) { ns::NotificationCenter::defaultCenter().post(name); }
// Looks the name up in the currently selected skin, so an expected colour has to be fetched while
// the skin under test is active.
ui::ColorPtr back(const char* name) { return UIColorSkin::colorThemeName(name, kColorCategoryBack); }

class ThemedBaseViewsTest : public ::testing::Test {
protected:
    // The skin is forced to the light one, but the font size is only remembered, so a test starts
    // with whatever size was stored.
    void SetUp() override {
        testsupport::ensureRegistered();
        testsupport::useBundleFonts();
        selectSkin("ZV");
        m_fontSize = ns::UserDefaults::standard().objectForKey("fontSize");
    }
    // Needed even when a test stops early at an ASSERT: a skin or font size left switched would
    // change what later tests see.
    void TearDown() override {
        selectSkin("ZV");
        ns::UserDefaults::standard().setObject(m_fontSize, "fontSize");
    }

private:
    ns::Value m_fontSize;
};

// ---- Setter rule through platform pointers ----

// One themed property: how to bind it, how the setting that drives it changes, and how ordinary code sets and
// reads it through the platform class.
struct BindingCase {
    // Names the row in failure messages, since one loop runs through the whole table.
    const char* what;
    // Returns the view as its platform base class, so the loop can treat the themed classes alike.
    std::function<ViewPtr()> make;
    // Applies a theme name through the view's engine, which pushes the first value straight away.
    std::function<void(const ViewPtr&)> bind;
    std::function<void(bool)> changeSetting;  // false: back to the setting of the start
    std::function<void(const ViewPtr&, const ObjectPtr&)> setThroughPlatform;
    // Answers a plain object so that colours, fonts and images can all be compared with isEqual or
    // by pointer.
    std::function<ObjectPtr(const ViewPtr&)> read;
    // Must have the type that setThroughPlatform casts to, because that cast is not checked. It
    // must also differ from the themed values, or a wrongly kept binding would go unnoticed.
    ObjectPtr setByCode;
};

// Gives null when the view is not a T. The table dereferences the result directly, so each row has
// to pair its accessors with the class that its make function builds.
template <class T>
std::shared_ptr<T> as(const ViewPtr& view) {
    return std::dynamic_pointer_cast<T>(view);
}
// The reference cast throws std::bad_cast for a view without the theme hooks. myThemeView makes
// the engine when there is none yet, which the bindings rely on for freshly created views.
std::shared_ptr<ZOVThemeViewMethods> engineOf(const ViewPtr& view) {
    return dynamic_cast<UIViewThemeHooks&>(*view).myThemeView();
}

// Setting first, notification second: the views read the new skin while the post is being
// delivered.
void switchSkin(bool dark) {
    selectSkin(dark ? "ZVDark" : "ZV");
    post("UpdateSkinNotif");
}
// Picks size 2 or size 1 outright; the size stored before the test comes back in TearDown.
void switchFontSize(bool larger) {
    selectFontSize(larger ? 2 : 1);
    post("UpdateFontNotif");
}

// Built inside the test and not as a static table, because it creates colours and looks up a
// themed image, which needs the registration and skin chosen in SetUp.
std::vector<BindingCase> bindingCases() {
    // Four classes share the same background row and differ only in how the view is made.
    auto backgroundCase = [](const char* what, std::function<ViewPtr()> make) {
        return BindingCase{
            what,
            std::move(make),
            [](const ViewPtr& v) { engineOf(v)->applyBackgroundColorThemeName("backgroundDefaultColor"); },
            switchSkin,
            [](const ViewPtr& v, const ObjectPtr& value) {
                // The call goes through the base class on purpose. The themed class has to catch
                // it by overriding the virtual setter; a setter that merely hid the base one would
                // be bypassed here and the binding would stay.
                ui::View& platform = *v;
                platform.setBackgroundColor(std::static_pointer_cast<ui::Color>(value));
            },
            [](const ViewPtr& v) -> ObjectPtr { return v->backgroundColor(); },
            ui::Color::redColor()};
    };
    return {
        backgroundCase("view background", [] { return ui::View::create<ZOVView>(ui::Rect(0, 0, 50, 20)); }),
        backgroundCase("scroll view background",
                       [] { return ui::View::create<ZOVScrollView>(ui::Rect(0, 0, 50, 20)); }),
        backgroundCase("label background", [] { return ui::View::create<ZOVLabel>(ui::Rect(0, 0, 50, 20)); }),
        backgroundCase("image view background", [] { return ui::View::create<ZOVImageView>(ui::Rect(0, 0, 50, 20)); }),
        {"label text colour", [] { return ui::View::create<ZOVLabel>(ui::Rect(0, 0, 50, 20)); },
         [](const ViewPtr& v) { engineOf(v)->applyTextColorThemeName("default"); }, switchSkin,
         [](const ViewPtr& v, const ObjectPtr& value) {
             // The same rule for a setter introduced by the platform label: the static type is
             // ui::Label, so only an override can notice the set.
             ui::Label& platform = *as<ui::Label>(v);
             platform.setTextColor(std::static_pointer_cast<ui::Color>(value));
         },
         [](const ViewPtr& v) -> ObjectPtr { return as<ui::Label>(v)->textColor(); }, ui::Color::greenColor()},
        {"label font", [] { return ui::View::create<ZOVLabel>(ui::Rect(0, 0, 50, 20)); },
         [](const ViewPtr& v) { engineOf(v)->applyFontThemeName("title"); }, switchFontSize,
         [](const ViewPtr& v, const ObjectPtr& value) {
             ui::Label& platform = *as<ui::Label>(v);
             platform.setFont(std::static_pointer_cast<ui::Font>(value));
         },
         [](const ViewPtr& v) -> ObjectPtr { return as<ui::Label>(v)->font(); }, ui::Font::systemFontOfSize(9)},
        {"image view tint", [] { return ui::View::create<ZOVImageView>(ui::Rect(0, 0, 50, 20)); },
         [](const ViewPtr& v) { engineOf(v)->applyTintColorThemeName("tintDefaultColor", kColorCategoryBack); },
         switchSkin,
         [](const ViewPtr& v, const ObjectPtr& value) {
             // The tint is set through the root view class, although the themed view is an image
             // view.
             ui::View& platform = *v;
             platform.setTintColor(std::static_pointer_cast<ui::Color>(value));
         },
         [](const ViewPtr& v) -> ObjectPtr { return v->tintColor(); }, ui::Color::blueColor()},
        {"image view image", [] { return ui::View::create<ZOVImageView>(ui::Rect(0, 0, 50, 20)); },
         [](const ViewPtr& v) { engineOf(v)->applyBackgroundImageThemeName("bottomShadow", kImageGroupGlobal, false); },
         switchSkin,
         [](const ViewPtr& v, const ObjectPtr& value) {
             // The bound image is bottomShadow and the one set by code is topShadow, so a later
             // re-apply would show up as a different image.
             ui::ImageView& platform = *as<ui::ImageView>(v);
             platform.setImage(std::static_pointer_cast<ui::Image>(value));
         },
         [](const ViewPtr& v) -> ObjectPtr { return as<ui::ImageView>(v)->image(); },
         UIImageSkin::imageNamed("topShadow", kImageGroupGlobal)},
    };
}

// Each row runs in two halves: first the bound value has to follow the setting there and back,
// then a value set by code has to stay through the same changes.
TEST_F(ThemedBaseViewsTest, ValueSetThroughAPlatformPointerDropsItsThemeBinding) {
    for (const BindingCase& c : bindingCases()) {
        SCOPED_TRACE(c.what);
        // One row's value comes from an image lookup. A null there would turn the later checks
        // into a comparison of null with null.
        ASSERT_NE(c.setByCode, nullptr);
        ViewPtr view = c.make();
        c.bind(view);
        const ObjectPtr themed = c.read(view);
        ASSERT_NE(themed, nullptr);
        c.changeSetting(true);
        const ObjectPtr followed = c.read(view);
        ASSERT_NE(followed, nullptr);
        // Also proves that the two settings give different values; if they were equal, the checks
        // in the second half would hold with or without a binding.
        EXPECT_FALSE(followed->isEqual(*themed)) << "bound: the value follows the setting";
        c.changeSetting(false);
        // Compared by content, since the value is resolved again and may be a new object.
        EXPECT_TRUE(c.read(view)->isEqual(*themed));

        c.setThroughPlatform(view, c.setByCode);
        // Compared by pointer: the view must hold the very object that code handed in, not an
        // equal one from the theme.
        EXPECT_EQ(c.read(view), c.setByCode);
        c.changeSetting(true);
        EXPECT_EQ(c.read(view), c.setByCode) << "set by code: later changes leave it alone";
        c.changeSetting(false);
        EXPECT_EQ(c.read(view), c.setByCode);
    }
}

// Dropping a binding must not create an engine merely to find that it has none, so plain use of a
// themed view stays free of theme bookkeeping.
TEST_F(ThemedBaseViewsTest, SettingThroughAPlatformPointerCreatesNoEngine) {
    ViewPtr view = ui::View::create<ZOVView>(ui::Rect(0, 0, 10, 10));
    auto label = ui::View::create<ZOVLabel>(ui::Rect(0, 0, 10, 10));
    auto image = ui::View::create<ZOVImageView>(ui::Rect(0, 0, 10, 10));
    view->setBackgroundColor(ui::Color::redColor());
    // Held under the platform type so that the setters below are called through the base class.
    std::shared_ptr<ui::Label> platformLabel = label;
    platformLabel->setTextColor(ui::Color::redColor());
    platformLabel->setFont(ui::Font::systemFontOfSize(10));
    std::shared_ptr<ui::ImageView> platformImage = image;
    platformImage->setImage(UIImageSkin::imageNamed("topShadow", kImageGroupGlobal));
    platformImage->setTintColor(ui::Color::redColor());
    // getThemeView only reports an existing engine, unlike myThemeView, so the check does not
    // create what it looks for.
    EXPECT_EQ(as<ZOVView>(view)->getThemeView(), nullptr);
    EXPECT_EQ(image->getThemeView(), nullptr);
    // A label made in code has its engine from creation (it takes the skin's text colour and font then); what the
    // code set through the platform pointer has dropped those bindings, so a new skin leaves it.
    ns::NotificationCenter::defaultCenter().post("UpdateSkinNotif");
    EXPECT_TRUE(label->textColor()->isEqual(*ui::Color::redColor()));
    EXPECT_DOUBLE_EQ(label->font()->pointSize(), 10);
}

// ---- Nib factory ----

struct NibCounters {
    // Records the hook names in call order, so one comparison covers the number of calls as well
    // as their order.
    std::vector<std::string> hooks;
};
// Global because the hooks run inside the factory, before the test has a pointer to the card. It
// has to be cleared before each case.
NibCounters g_nibCounters;

// The overrides only record and do not call the base class, so the language and skin steps have no
// other effect on the card.
class NibCard : public ZOVView {
public:
    // Static, as the factory needs the nib's name before any card exists.
    static std::string xibName() { return "NibCardTestNib"; }
    void applyLanguage() override { g_nibCounters.hooks.push_back("language"); }
    void applySkin() override { g_nibCounters.hooks.push_back("skin"); }
};
// Inherits the nib name and both hooks, and differs from NibCard only in its dynamic type.
class NibCardVariant : public NibCard {};
class BundlelessCard : public ZOVView {
public:
    static std::string xibName() { return "NibCardTestNib"; }
    // The nib name is the same as NibCard's, so the absent bundle is the only reason for the
    // factory to answer null.
    static std::shared_ptr<ns::Bundle> getBundle() { return nullptr; }
};

TEST_F(ThemedBaseViewsTest, NibFactoryAnswersOnlyAViewOfTheAskedClass) {
    struct Case {
        const char* what;
        std::function<std::vector<ObjectPtr>()> build;  // the nib's top-level objects; none: not registered
        // False means that the nib is unregistered before the call, and build is then never used.
        bool registered;
        // Whether newFromXib should return a view; the expected hook calls follow from it as well.
        bool answers;
    };
    const Case cases[] = {
        {"the class itself", [] { return std::vector<ObjectPtr>{ui::View::create<NibCard>()}; }, true, true},
        {"a subclass", [] { return std::vector<ObjectPtr>{ui::View::create<NibCardVariant>()}; }, true, true},
        {"another class first",
         [] {
             // The first top-level object decides: a plain ZOVView stands in front, so the answer
             // is null although a NibCard comes second.
             return std::vector<ObjectPtr>{ui::View::create<ZOVView>(), ui::View::create<NibCard>()};
         },
         true, false},
        {"an empty nib", [] { return std::vector<ObjectPtr>{}; }, true, false},
        {"no such nib", {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_nibCounters.hooks.clear();
        if (c.registered) {
            // The factory holds the case by reference. That is sound because it is called within
            // the same iteration, and the last case unregisters the nib before the table goes
            // away.
            ui::Nib::registerNib("NibCardTestNib", [&c](const ObjectPtr&) { return c.build(); });
        } else {
            // Required because the previous case left its own factory registered under this name.
            ui::Nib::unregisterNib("NibCardTestNib");
        }
        // The template argument supplies both the nib name and the class that the loaded object
        // must have.
        std::shared_ptr<NibCard> card = ZOVView::newFromXib<NibCard>();
        EXPECT_EQ(card != nullptr, c.answers);
        // postNewFromXib once, language before skin, and only for an answered view.
        const std::vector<std::string> expected =
            c.answers ? std::vector<std::string>{"language", "skin"} : std::vector<std::string>{};
        EXPECT_EQ(g_nibCounters.hooks, expected);
    }

    // The nib now exists and holds an object of the right class, so a null answer can only come
    // from the bundle.
    ui::Nib::registerNib("NibCardTestNib",
                         [](const ObjectPtr&) { return std::vector<ObjectPtr>{ui::View::create<BundlelessCard>()}; });
    EXPECT_EQ(ZOVView::newFromXib<BundlelessCard>(), nullptr) << "no bundle: no view";
    // An absent name is answered with null and not replaced by the class's own nib name.
    EXPECT_EQ(ZOVView::newFromXibName<ZOVView>(std::nullopt), nullptr);
    EXPECT_EQ(ZOVView::newFromXibName<ZOVView>(""), nullptr);
    // The registered nib still builds a BundlelessCard. Asked for as a ZOVView it is accepted as a
    // subclass, and its own null bundle plays no part.
    EXPECT_NE(ZOVView::newFromXibName<ZOVView>("NibCardTestNib"), nullptr) << "by name, any themed view";
    // The nib registry outlives the test, so the name is released here.
    ui::Nib::unregisterNib("NibCardTestNib");

    // Without a name of its own a class loads the nib of its registered class name.
    ui::Nib::registerNib("ZOVScrollView", [](const ObjectPtr&) {
        return std::vector<ObjectPtr>{ui::View::create<ZOVScrollView>(ui::Rect(0, 0, 10, 10))};
    });
    EXPECT_NE(ZOVScrollView::newFromXib<ZOVScrollView>(), nullptr);
    ui::Nib::unregisterNib("ZOVScrollView");
    // With the nib gone the same call gives null, which shows that the view above really came from
    // the registered nib.
    EXPECT_EQ(ZOVScrollView::newFromXib<ZOVScrollView>(), nullptr);
}

// ---- Label ----

TEST_F(ThemedBaseViewsTest, LabelGlowIsSavedOnceAndRestored) {
    // The layer starts with values that all differ from the glow's, so each one shows whether it
    // was replaced by the glow and then restored.
    auto label = ui::View::create<ZOVLabel>(ui::Rect(0, 0, 100, 20));
    label->setTextColor(ui::Color::redColor());
    const ui::LayerPtr& layer = label->layer();
    layer->setShadowColor(ui::Color::blueColor());
    layer->setShadowRadius(7);
    layer->setShadowOpacity(0.25f);
    layer->setShadowOffset(ui::Size(2, 3));
    layer->setMasksToBounds(true);
    label->removeOuterGlowEffect();  // no glow on: nothing changes
    EXPECT_FLOAT_EQ(layer->shadowOpacity(), 0.25f);

    label->addOuterGlowEffect();
    // A copy taken right after the first add, to compare with the dictionary after the second.
    const ns::Value saved = label->titleLabelLayerDictionary();
    EXPECT_EQ(saved.count(), 6u);
    // The glow takes its colour from the label's text, red here, and not from the blue shadow set
    // before.
    EXPECT_TRUE(ui::colorsEqual(layer->shadowColor(), ui::Color::redColor()));
    EXPECT_EQ(layer->shadowRadius(), 3);
    EXPECT_FLOAT_EQ(layer->shadowOpacity(), 0.9f);
    EXPECT_EQ(layer->shadowOffset(), ui::Size(0, 0));
    // The glow is drawn as the layer's shadow, which lies outside the bounds; with masking left on
    // it would be cut off.
    EXPECT_FALSE(layer->masksToBounds());

    // A second add while the glow is on keeps the first saved values.
    layer->setShadowRadius(11);
    // The radius was changed to 11 while the glow was on. Saving again would record 11 and the
    // glow's own colour and opacity, and the values from before the glow would be lost.
    label->addOuterGlowEffect();
    EXPECT_TRUE(label->titleLabelLayerDictionary() == saved);

    label->removeOuterGlowEffect();
    // Removing the glow empties the dictionary, so the next add saves afresh.
    EXPECT_TRUE(label->titleLabelLayerDictionary().isNil());
    EXPECT_TRUE(ui::colorsEqual(layer->shadowColor(), ui::Color::blueColor()));
    // Back to 7, the value from before the first add, and not the glow's 3 or the 11 set in
    // between.
    EXPECT_EQ(layer->shadowRadius(), 7);
    EXPECT_FLOAT_EQ(layer->shadowOpacity(), 0.25f);
    EXPECT_EQ(layer->shadowOffset(), ui::Size(2, 3));
    EXPECT_TRUE(layer->masksToBounds());
}

TEST_F(ThemedBaseViewsTest, VersionCaptionIsAlignedByTypeAndSurvivesSkinChanges) {
    // The caption is a localised text, so the language is fixed before it is compared with the
    // English words.
    SettingsBundle::writeToSettingsValueForSetting(ns::Value("en"), kSettingLanguage);
    struct Case {
        // The theme type passed to applyTheme; it decides both the alignment and the name of the
        // text colour.
        std::int64_t type;
        ui::TextAlignment alignment;
        const char* colour;  // in the shipped light skin, whose menu caption has a colour of its own
    };
    for (const Case& c : {Case{6, ui::TextAlignment::Center, "demoVersionTextColor"},
                          Case{7, ui::TextAlignment::Left, "menuDemoVersionTextColor"}}) {
        SCOPED_TRACE(c.type);
        auto label = ui::View::create<ZOVLabel>(ui::Rect(0, 0, 200, 20));
        // The type is the only input: the caption, its alignment and its colour binding all have
        // to follow from this one call.
        label->applyTheme(c.type, nullptr);
        EXPECT_EQ(label->textAlignment(), c.alignment);
        ASSERT_TRUE(label->customAttributedText().has_value());
        EXPECT_EQ(label->customAttributedText()->string(), "DEMO Version");
        EXPECT_EQ(label->themeView()->textColorThemeName(), ThemeName(c.colour));
        // Two runs, each with a font.
        ASSERT_NE(label->customAttributedText()->attributeAtIndex(ui::kFontAttributeName, 0).objectAs<ui::Font>(),
                  nullptr);
        // Index 6 lies in the second word: "DEMO" and the space take 0 to 4, and "Version" starts
        // at 5.
        ASSERT_NE(label->customAttributedText()->attributeAtIndex(ui::kFontAttributeName, 6).objectAs<ui::Font>(),
                  nullptr);

        // The skin callback sets the text colour and font again, and the attributed caption must
        // come through that with its text intact.
        switchSkin(true);
        EXPECT_EQ(label->attributedText().string(), "DEMO Version");
        // Returns to the light skin, for which the next case's colour name holds.
        switchSkin(false);
    }
}

// Bytes of a file, for a look at the PDF objects written.
std::string readFile(const std::string& path) {
    // Binary mode keeps the bytes unchanged. A file that cannot be opened reads as empty, which
    // makes the search for a font in the test below fail.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(ThemedBaseViewsTest, LabelDrawsVectorTextIntoAPdfPage) {
    auto label = ui::View::create<ZOVLabel>(ui::Rect(0, 0, 200, 30));
    label->setText("Receipt total");
    const std::string path = testsupport::tempDir() + "/label.pdf";
    // The block runs while the file is being written, and the file is read only after writePDF has
    // reported success.
    ASSERT_TRUE(ui::PdfRenderer(path, ui::Size(200, 30)).writePDF([&](ui::PdfRendererContext& pdf) {
        pdf.beginPage();
        EXPECT_TRUE(pdf.context().isPdfContext());
        label->layer()->renderInContext(pdf.context());
    }));
    const std::string bytes = readFile(path);
    EXPECT_NE(bytes.find("/Font"), std::string::npos) << "text, as glyphs of a font";
    // Together with the font check this tells real text from a picture of text: a rasterised label
    // would put an image object into the file.
    EXPECT_EQ(bytes.find("/Subtype /Image"), std::string::npos) << "no bitmap";
    // Drawing as vector text turns clipping on for the label; the plain label below shows that it
    // is off otherwise.
    EXPECT_TRUE(label->clipsToBounds());

    // Into an image, or with a rasterising layer, the label draws as any view and leaves its clipping alone.
    auto plain = ui::View::create<ZOVLabel>(ui::Rect(0, 0, 200, 30));
    // The image renderer gives a bitmap context, so the vector path is not taken and clipping
    // stays off.
    ui::ImageRenderer(ui::Size(200, 30), 1).image([&](ui::GraphicsContext& c) {
        EXPECT_FALSE(c.isPdfContext());
        plain->layer()->renderInContext(c);
    });
    EXPECT_FALSE(plain->clipsToBounds());
    // The second condition for the vector path: even on a PDF page, a layer that asks to be
    // rasterised is drawn the ordinary way.
    plain->layer()->setShouldRasterize(true);
    ASSERT_TRUE(ui::PdfRenderer(testsupport::tempDir() + "/raster.pdf", ui::Size(200, 30))
                    .writePDF([&](ui::PdfRendererContext& pdf) {
                        pdf.beginPage();
                        plain->layer()->renderInContext(pdf.context());
                    }));
    EXPECT_FALSE(plain->clipsToBounds());
}

// ---- Image view ----

// Whether a value of the type is taken in the state's place of the background-image form.
template <class State>
constexpr bool kTakesAsState = requires(ZOVImageView& view, State state) {
    // Only asks whether the call would compile and never runs it. A type that the overloads reject
    // makes the constant false and not the build fail.
    view.applyThemeBackgroundImageName(ThemeName("x"), 1, state);
};

TEST_F(ThemedBaseViewsTest, ImageViewShowsPerStatePatternBackgroundsAndTintedTemplates) {
    auto icon = ui::View::create<ZOVImageView>(ui::Rect(0, 0, 40, 40));
    // Given without a state, the colour belongs to state 0 and is what the view shows until
    // another state is selected.
    icon->applyThemeBackgroundColorName("backgroundDefaultColor");
    // Stored for state 1 only, so the view keeps its plain colour for now.
    icon->applyThemeBackgroundColorWithImageName("bottomShadow", kImageGroupGlobal, 1);
    icon->applyThemeBackgroundColorWithImageName("topShadow", kImageGroupGlobal, kThemeNotFound);  // ignored
    EXPECT_TRUE(ui::colorsEqual(icon->backgroundColor(), back("backgroundDefaultColor")));
    icon->setCurrentState(1);
    ASSERT_NE(icon->backgroundColor(), nullptr);
    // Compared by pointer: the pattern must be the same image object that the skin lookup returns.
    EXPECT_EQ(icon->backgroundColor()->pattern(), UIImageSkin::imageNamed("bottomShadow", kImageGroupGlobal));
    // Going back to state 0 has to replace the pattern with the plain colour again.
    icon->setCurrentState(0);
    EXPECT_TRUE(ui::colorsEqual(icon->backgroundColor(), back("backgroundDefaultColor")));

    // The tint of the state, then its image as a template; by name and by colour index.
    struct Case {
        const char* what;
        std::function<void(ZOVImageView&)> apply;
        // The colour name that the tint must equal, whichever form was used to set it.
        const char* tint;
    };
    const Case cases[] = {
        {"by name",
         [](ZOVImageView& v) {
             v.applyThemeBackgroundImageNameUsingRenderingModeTintColorName("topShadow", kImageGroupGlobal, 0,
                                                                            "tintDefaultColor", kColorCategoryBack);
         },
         "tintDefaultColor"},
        {"by index",
         [](ZOVImageView& v) {
             // This form takes a colour index, not a name; index 13 has to give the same colour as
             // the name expected below.
             v.applyThemeBackgroundImageNameUsingRenderingModeTintColor("topShadow", kImageGroupGlobal, 0, 13,
                                                                        kColorCategoryBack);
         },
         "buttonHighlightedBackgroundColor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto view = ui::View::create<ZOVImageView>(ui::Rect(0, 0, 40, 40));
        c.apply(*view);
        EXPECT_TRUE(ui::colorsEqual(view->tintColor(), back(c.tint)));
        ASSERT_NE(view->image(), nullptr);
        // A template image is drawn in the view's tint, so the tint would have no visible effect
        // with another rendering mode.
        EXPECT_EQ(view->image()->renderingMode(), ui::ImageRenderingMode::AlwaysTemplate);
    }

    // The rendering-mode form of state 0 has its own name; a Boolean in the state's place does not compile.
    auto templated = ui::View::create<ZOVImageView>(ui::Rect(0, 0, 40, 40));
    templated->applyThemeBackgroundImageNameUsingRenderingMode("topShadow", kImageGroupGlobal, true);
    ASSERT_NE(templated->image(), nullptr);
    EXPECT_EQ(templated->image()->renderingMode(), ui::ImageRenderingMode::AlwaysTemplate);
    // A bool converts to an integer without a word, so a rendering flag passed here would
    // otherwise be taken as state 1 or 0.
    static_assert(!kTakesAsState<bool>);
    // The integer types are still accepted, so the restriction catches the Boolean alone.
    static_assert(kTakesAsState<int> && kTakesAsState<std::int64_t>);

    auto untouched = ui::View::create<ZOVImageView>(ui::Rect(0, 0, 40, 40));
    // With the not-found state the call stops before it does anything: no image, no tint and not
    // even an engine.
    untouched->applyThemeBackgroundImageNameUsingRenderingModeTintColorName("topShadow", kImageGroupGlobal,
                                                                            kThemeNotFound, "tintDefaultColor", 2);
    EXPECT_EQ(untouched->image(), nullptr);
    EXPECT_EQ(untouched->getThemeView(), nullptr);
}

// A themed image without a recorded content mode is fitted when larger than the view and centred otherwise; a
// recorded mode wins over both.
TEST_F(ThemedBaseViewsTest, ThemedImageIsFittedOrCentredUnlessAModeWasRecorded) {
    const ui::ImagePtr image = UIImageSkin::imageNamed("leftShadow", kImageGroupGlobal);
    ASSERT_NE(image, nullptr);
    // The view sizes are derived from the image's own, so the cases hold whatever size the shipped
    // image has.
    const ui::Size size = image->size();
    struct Case {
        const char* what;
        ui::Size view;
        // Empty means that no mode is recorded and the view has to choose by size.
        std::optional<ui::ViewContentMode> recorded;
        ui::ViewContentMode expected;
    };
    // One side being too large is enough for fitting. An image of 10 by 40 in the "wider only"
    // view of 5 by 80 is too wide, though it has height to spare, and is still fitted.
    const Case cases[] = {
        {"larger than the view", ui::Size(size.width / 2, size.height / 2), std::nullopt,
         ui::ViewContentMode::ScaleAspectFit},
        {"wider only", ui::Size(size.width / 2, size.height * 2), std::nullopt, ui::ViewContentMode::ScaleAspectFit},
        {"smaller than the view", ui::Size(size.width * 2, size.height * 2), std::nullopt, ui::ViewContentMode::Center},
        {"recorded over larger", ui::Size(size.width / 2, size.height / 2), ui::ViewContentMode::Bottom,
         ui::ViewContentMode::Bottom},
        {"recorded over smaller", ui::Size(size.width * 2, size.height * 2), ui::ViewContentMode::ScaleToFill,
         ui::ViewContentMode::ScaleToFill},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto view = ui::View::create<ZOVImageView>(ui::Rect(ui::Point(0, 0), c.view));
        // Redraw is not expected by any case, so finding it at the end would mean that no mode had
        // been chosen.
        view->setContentMode(ui::ViewContentMode::Redraw);
        view->applyThemeBackgroundImageName("leftShadow", kImageGroupGlobal);
        // Recorded after the image was applied, so it takes effect when the image is next set. The
        // call takes the mode as an integer.
        if (c.recorded) view->applyThemeBackgroundImageContentMode(static_cast<std::int64_t>(*c.recorded));
        // The skin callback sets the image again, choosing the mode as it does so.
        view->setContentMode(ui::ViewContentMode::Redraw);
        // Two switches, because a notification with an unchanged skin does nothing. Ending on the
        // light skin brings back the image looked up at the start.
        switchSkin(true);
        switchSkin(false);
        // Confirms that the callback really set the themed image again; the mode checked next
        // would mean little for another image.
        ASSERT_EQ(view->image(), image);
        EXPECT_EQ(view->contentMode(), c.expected);
    }
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
