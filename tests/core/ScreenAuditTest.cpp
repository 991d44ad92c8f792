// The screen audit that every screen test runs: each check on a small window that shows its fault (and the same
// window mended, which passes), the WCAG contrast ratio itself, and one clean window with every kind of view.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ScreenAudit.h"
#include "ScreenForms.h"
#include "TestContainer.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ns/AttributedString.h"
#include "ns/RunLoop.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/DatePicker.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/ImageRenderer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/PickerView.h"
#include "ui/ScrollView.h"
#include "ui/SegmentedControl.h"
#include "ui/Switch.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using testsupport::ScreenAudit;
using testsupport::ScreenAuditReport;
using Kind = testsupport::ScreenFinding::Kind;

namespace {

class ScreenAuditTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::Font::setFontBundlePath(ORVAN_BUNDLE_DIR);  // the shipped faces, measured as drawn
        window = ui::View::create<ui::Window>(ui::Rect(0, 0, 400, 300));
        window->setBackgroundColor(ui::Color::whiteColor());
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        window.reset();
        ns::RunLoop::main().runUntilIdle();
    }

    std::shared_ptr<ui::Label> addLabel(const std::shared_ptr<ui::View>& parent, const ui::Rect& frame,
                                        const std::string& text) {
        auto label = ui::View::create<ui::Label>(frame);
        label->setText(text);
        parent->addSubview(label);
        return label;
    }
    std::shared_ptr<ui::View> addBox(const std::shared_ptr<ui::View>& parent, const ui::Rect& frame,
                                     ui::ColorPtr color) {
        auto box = ui::View::create(frame);
        box->setBackgroundColor(std::move(color));
        parent->addSubview(box);
        return box;
    }
    ScreenAuditReport audit() { return ScreenAudit::auditWindow(window); }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<void> keep;  // what a planted view holds weakly (a picker's data source)
};

TEST_F(ScreenAuditTest, ContrastRatioIsWcags) {
    struct Case {
        double fg, bg;  // greys
        double ratio;
    };
    const Case cases[] = {
        {0, 1, 21},               // black on white
        {1, 1, 1},                // no difference
        {0x77 / 255.0, 1, 4.48},  // the lightest grey that almost passes on white
        {0x76 / 255.0, 1, 4.54},  // ... and the one that passes
        {0x1C / 255.0, 0, 1.23},  // near-black on black
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(ScreenAudit::contrastRatio(c.fg, c.fg, c.fg, c.bg, c.bg, c.bg), c.ratio, 0.01) << c.fg;
        EXPECT_NEAR(ScreenAudit::contrastRatio(c.bg, c.bg, c.bg, c.fg, c.fg, c.fg), c.ratio, 0.01) << "symmetric";
    }
    // Green weighs most: pure green on black is far lighter than pure blue.
    EXPECT_NEAR(ScreenAudit::contrastRatio(0, 1, 0, 0, 0, 0), 15.3, 0.05);
    EXPECT_NEAR(ScreenAudit::contrastRatio(0, 0, 1, 0, 0, 0), 2.44, 0.05);
}

// The colour behind a text is read from what is drawn, not from any declared background: a dark panel drawn
// under a label on a white screen, black text in a dark skin's field, text faded by an ancestor's alpha.
TEST_F(ScreenAuditTest, LowContrastIsMeasuredOnTheDrawnPixels) {
    const auto dark = ui::Color::rgba(0x1C / 255.0, 0x1C / 255.0, 0x1E / 255.0);
    addBox(window, ui::Rect(0, 0, 400, 60), dark);
    auto overPanel = addLabel(window, ui::Rect(10, 10, 300, 30), "Over a dark panel");  // black; window white

    auto faded = addBox(window, ui::Rect(0, 70, 400, 40), nullptr);
    faded->setAlpha(0.2);
    addLabel(faded, ui::Rect(10, 5, 300, 30), "Faded by its holder");

    auto field = ui::View::create<ui::TextField>(ui::Rect(10, 120, 300, 40));
    field->setBackgroundColor(dark);
    field->setText("Pap");  // black typed text
    window->addSubview(field);

    auto button = ui::View::create<ui::Button>(ui::Rect(10, 170, 200, 44), ui::ButtonType::Custom);
    button->setBackgroundColor(ui::Color::rgba(1, 0.6, 0));
    button->setTitle("New customer", ui::ControlStateNormal);
    button->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
    window->addSubview(button);

    addLabel(window, ui::Rect(10, 230, 300, 30), "Black on white");
    // Under the dimmed backdrop of a screen shown over it, a text is out of play: not judged for contrast.
    addLabel(window, ui::Rect(10, 265, 300, 30), "Behind a backdrop")->setTextColor(ui::Color::white(0.8));
    auto sheet = std::make_shared<ui::ViewController>();
    sheet->view()->setFrame(ui::Rect(0, 260, 400, 40));
    sheet->view()->setBackgroundColor(ui::Color::white(0, 0.4));
    window->addSubview(sheet->view());

    const ScreenAuditReport report = audit();
    EXPECT_TRUE(report.hasFinding(Kind::LowContrast, "Over a dark panel")) << report.summary();
    EXPECT_TRUE(report.hasFinding(Kind::LowContrast, "Faded by its holder")) << report.summary();
    EXPECT_TRUE(report.hasFinding(Kind::LowContrast, "Pap")) << report.summary();
    EXPECT_TRUE(report.hasFinding(Kind::LowContrast, "New customer")) << "white on orange: " << report.summary();
    EXPECT_FALSE(report.hasFinding(Kind::LowContrast, "Black on white")) << report.summary();
    EXPECT_FALSE(report.hasFinding(Kind::LowContrast, "Behind a backdrop")) << report.summary();
    EXPECT_EQ(report.ofKind(Kind::LowContrast).size(), 4u) << report.summary();
    for (const auto& finding : report.ofKind(Kind::LowContrast)) {
        EXPECT_NE(finding.view.find("UI"), std::string::npos) << "the view is named: " << finding.view;
        EXPECT_NE(finding.detail.find(":1"), std::string::npos) << finding.detail;
    }

    // Mended: light text over the panel, the holder opaque, light typed text, dark title on orange.
    overPanel->setTextColor(ui::Color::whiteColor());
    faded->setAlpha(1);
    field->setTextColor(ui::Color::white(0.95));
    button->setTitleColor(ui::Color::blackColor(), ui::ControlStateNormal);
    const ScreenAuditReport mended = audit();
    EXPECT_TRUE(mended.ofKind(Kind::LowContrast).empty()) << mended.summary();
}

// Inactive controls are drawn faint on purpose (a Done button before any change): their texts are not judged for
// contrast, as WCAG exempts inactive components. The same faint texts on active controls are.
TEST_F(ScreenAuditTest, InactiveControlsAreNotJudgedForContrast) {
    const auto faint = ui::Color::white(0.8);  // 1.6:1 on white
    auto button = ui::View::create<ui::Button>(ui::Rect(10, 10, 200, 44), ui::ButtonType::Custom);
    button->setTitle("Done", ui::ControlStateNormal);
    button->setTitleColor(faint, ui::ControlStateNormal);
    window->addSubview(button);
    auto label = addLabel(window, ui::Rect(10, 60, 300, 30), "Not available now");
    label->setTextColor(faint);
    auto field = ui::View::create<ui::TextField>(ui::Rect(10, 100, 300, 40));
    field->setText("Locked value");
    field->setTextColor(faint);
    window->addSubview(field);

    const ScreenAuditReport active = audit();
    for (const char* text : {"Done", "Not available now", "Locked value"})
        EXPECT_TRUE(active.hasFinding(Kind::LowContrast, text)) << text << "\n" << active.summary();

    button->setEnabled(false);
    label->setEnabled(false);
    field->setEnabled(false);
    const ScreenAuditReport inactive = audit();
    EXPECT_TRUE(inactive.ofKind(Kind::LowContrast).empty()) << inactive.summary();
}

// A text half scrolled out of a list that clips it is judged on the part the list lets through, not on what is
// drawn beyond the list (a bar under it).
TEST_F(ScreenAuditTest, LowContrastIsMeasuredOnlyWhereTheTextIsNotClippedAway) {
    auto list = addBox(window, ui::Rect(0, 0, 400, 100), ui::Color::whiteColor());
    list->setClipsToBounds(true);
    addLabel(list, ui::Rect(10, 74, 300, 60), "Half out of its list");  // black, its line mostly below the list
    addBox(window, ui::Rect(0, 100, 400, 100), ui::Color::rgba(0, 0.4, 0.7));
    auto light = addLabel(list, ui::Rect(10, 40, 300, 60), "Light in the list");
    light->setTextColor(ui::Color::white(0.95));

    // Two points of a faint line at the list's far edge, under its border: nothing to read, nothing judged.
    auto edgeList = addBox(window, ui::Rect(0, 220, 400, 100), ui::Color::whiteColor());
    edgeList->setClipsToBounds(true);
    edgeList->layer()->setBorderWidth(2);
    edgeList->layer()->setBorderColor(ui::Color::rgba(0.84, 0.85, 0.88));
    auto sliver = addLabel(edgeList, ui::Rect(10, 98, 300, 20), "A sliver at the edge");
    sliver->setTextColor(ui::Color::white(0.6));

    const ScreenAuditReport report = audit();
    EXPECT_FALSE(report.hasFinding(Kind::LowContrast, "Half out of its list")) << report.summary();
    EXPECT_TRUE(report.hasFinding(Kind::LowContrast, "Light in the list")) << report.summary();
    EXPECT_FALSE(report.hasFinding(Kind::LowContrast, "A sliver at the edge")) << report.summary();
}

// A test that already drew the window (at its own scale) has it audited against that picture.
TEST_F(ScreenAuditTest, AuditsAPictureTheTestDrew) {
    addBox(window, ui::Rect(0, 0, 400, 60), ui::Color::rgba(0x1C / 255.0, 0x1C / 255.0, 0x1E / 255.0));
    addLabel(window, ui::Rect(10, 10, 300, 30), "Over a dark panel");
    addLabel(window, ui::Rect(10, 100, 300, 30), "buttonDone");
    window->layoutIfNeeded();
    auto picture = ui::ImageRenderer(window->bounds().size, 1, true).image([&](ui::GraphicsContext& c) {
        window->layer()->renderInContext(c);
    });
    ASSERT_NE(picture, nullptr);
    ScreenAuditReport report = ScreenAudit::auditRendered(window, picture);
    EXPECT_TRUE(report.hasFinding(Kind::LowContrast, "Over a dark panel")) << report.summary();
    EXPECT_FALSE(report.hasFinding(Kind::LowContrast, "buttonDone")) << report.summary();
    report = ScreenAudit::auditRendered(window, nullptr);
    EXPECT_TRUE(report.ofKind(Kind::LowContrast).empty()) << "no picture, no contrast: " << report.summary();
    EXPECT_TRUE(report.hasFinding(Kind::RawTranslationKey, "buttonDone")) << report.summary();
}

TEST_F(ScreenAuditTest, TruncatedAndTooSmallTexts) {
    struct Case {
        const char* text;
        ui::Rect frame;
        int lines;
        ui::Float fontSize;
        ui::Float minimumScale;  // > 0: shrinks to fit the width
        int truncated;           // 1 or 0; -1: either (a text shrunk to the width fits it only just)
        bool tooSmall;
    };
    const Case cases[] = {
        {"Katerina Nikolaou with a rather long family name", {10, 10, 150, 24}, 1, 17, 0, true, false},
        {"Three lines of text in a label that shows only two of them at most",
         {10, 40, 150, 60},
         2,
         17,
         0,
         true,
         false},
        {"Cut", {10, 110, 150, 8}, 1, 17, 0, true, false},  // a line taller than the label
        {"Katerina Nikolaou, card 4000 6606, Chania", {10, 130, 150, 24}, 1, 17, 0.3, -1, true},
        {"Small print", {10, 160, 150, 24}, 1, 8, 0, false, true},
        {"Fits", {10, 190, 150, 24}, 1, 17, 0, false, false},
        {"Shrinks a little to fit", {10, 220, 150, 24}, 1, 17, 0.6, -1, false},
        // Room for two of its three paragraphs: the third is left out without an ellipsis on the second.
        {"First line\nSecond line\nThird line", {10, 250, 150, 40}, 0, 17, 0, true, false},
        {"First line\nSecond line", {200, 250, 150, 40}, 0, 17, 0, false, false},
    };
    for (const Case& c : cases) {
        auto label = addLabel(window, c.frame, c.text);
        label->setNumberOfLines(c.lines);
        label->setFont(ui::Font::systemFontOfSize(c.fontSize));
        if (c.minimumScale > 0) {
            label->setAdjustsFontSizeToFitWidth(true);
            label->setMinimumScaleFactor(c.minimumScale);
        }
    }
    const ScreenAuditReport report = audit();
    for (const Case& c : cases) {
        if (c.truncated >= 0) {
            EXPECT_EQ(report.hasFinding(Kind::Truncated, c.text), c.truncated == 1) << c.text << "\n"
                                                                                    << report.summary();
        }
        EXPECT_EQ(report.hasFinding(Kind::TextTooSmall, c.text), c.tooSmall) << c.text << "\n" << report.summary();
    }
    // A label of several lines says how many it draws of those its text needs.
    for (const testsupport::ScreenFinding& f : report.ofKind(Kind::Truncated)) {
        if (f.text == "First line\nSecond line\nThird line") {
            EXPECT_NE(f.detail.find("2 of 3 lines drawn"), std::string::npos) << f.detail;
        }
        if (f.text == "Katerina Nikolaou with a rather long family name") {
            EXPECT_NE(f.detail.find("in 1 line"), std::string::npos) << f.detail;
        }
    }
}

TEST_F(ScreenAuditTest, ViewsOutsideWhatClipsThem) {
    // A card that clips, with a button half out of it.
    auto card = addBox(window, ui::Rect(10, 10, 180, 100), ui::Color::white(0.9));
    card->setClipsToBounds(true);
    addLabel(card, ui::Rect(150, 10, 80, 30), "Half out");
    addLabel(card, ui::Rect(10, 10, 80, 30), "Inside");
    // A list that does not clip: its third row is drawn below it.
    auto list = ui::View::create<ui::ScrollView>(ui::Rect(200, 10, 190, 100));
    list->setClipsToBounds(false);
    window->addSubview(list);
    for (int row = 0; row < 3; ++row) {
        auto cell = addBox(list, ui::Rect(0, row * 44, 190, 44), ui::Color::white(0.95));
        addLabel(cell, ui::Rect(8, 7, 150, 30), "Row " + std::to_string(row));
    }
    // A hidden view outside a clipping card is not shown.
    auto hidden = addLabel(card, ui::Rect(300, 300, 50, 20), "Hidden");
    hidden->setHidden(true);

    ScreenAuditReport report = audit();
    const auto found = report.ofKind(Kind::OutsideClippingAncestor);
    ASSERT_EQ(found.size(), 2u) << report.summary();
    EXPECT_EQ(found[0].text, "Half out");
    EXPECT_NE(found[0].detail.find("clipping UIView"), std::string::npos) << found[0].detail;
    EXPECT_NE(found[1].view.find("{200,98 190x44}"), std::string::npos)
        << "the row itself, not its label: " << found[1].view;
    EXPECT_NE(found[1].detail.find("UIScrollView"), std::string::npos) << found[1].detail;

    // A list that clips shows its rows scrolled, not outside it; the button moved in.
    list->setClipsToBounds(true);
    list->setContentSize({190, 3 * 44});
    card->subviews()[0]->setFrame(ui::Rect(90, 10, 80, 30));
    report = audit();
    EXPECT_TRUE(report.ofKind(Kind::OutsideClippingAncestor).empty()) << report.summary();

    // A clipping list at the bottom of a clipping screen: its last row, partly scrolled in, reaches below the screen
    // too, but the list already cuts it where it ends.
    auto screenView = addBox(window, ui::Rect(0, 120, 400, 100), ui::Color::white(0.9));
    screenView->setClipsToBounds(true);
    auto bottomList = ui::View::create<ui::ScrollView>(ui::Rect(0, 40, 400, 50));
    screenView->addSubview(bottomList);
    for (int row = 0; row < 2; ++row) addBox(bottomList, ui::Rect(0, row * 44, 400, 44), ui::Color::white(0.95));
    bottomList->setContentSize({400, 2 * 44});
    report = audit();
    EXPECT_TRUE(report.ofKind(Kind::OutsideClippingAncestor).empty()) << report.summary();
}

// A screen's content laid out from the top of its view under the platform's bar, and under the system's own bar
// view that replaces it.
TEST_F(ScreenAuditTest, ContentUnderTheNavigationBar) {
    for (bool custom : {false, true}) {
        SCOPED_TRACE(custom ? "custom bar" : "platform bar");
        auto screen = std::make_shared<ui::ViewController>();
        std::shared_ptr<ui::NavigationController> nav;
        std::shared_ptr<ui::View> bar;
        if (custom) {
            auto zov = ZOVNavigationController::createWithRoot(screen);
            window->setRootViewController(zov);
            auto customBar = ui::View::create(ui::Rect(0, 0, 400, 44));
            customBar->setBackgroundColor(ui::Color::rgba(0.1, 0.3, 0.7));
            addLabel(customBar, ui::Rect(150, 7, 100, 30), "Customers");
            zov->applyCustomNavigationBarView(customBar, "Customers");
            nav = zov;
            bar = customBar;
        } else {
            nav = ui::NavigationController::createWithRootViewController(screen);
            window->setRootViewController(nav);
            bar = nav->navigationBar();
        }
        screen->view()->setBackgroundColor(ui::Color::whiteColor());
        window->layoutIfNeeded();
        ASSERT_FALSE(bar->isHidden());
        // Just under the bar's top edge, and just below its bottom edge.
        const ui::Rect barInScreen = bar->convertRectToView(bar->bounds(), screen->view().get());
        auto under = addLabel(screen->view(), ui::Rect(16, barInScreen.maxY() - 12, 200, 20), "16 customers");
        auto list = ui::View::create<ui::ScrollView>(ui::Rect(0, barInScreen.minY(), 400, 100));
        list->setBackgroundColor(ui::Color::white(0.97));
        screen->view()->addSubview(list);
        addLabel(list, ui::Rect(8, 60, 200, 20), "A row");

        ScreenAuditReport report = audit();
        auto found = report.ofKind(Kind::UnderNavigationBar);
        ASSERT_EQ(found.size(), 2u) << "the label and the list, not the list's row: " << report.summary();
        EXPECT_EQ(found[0].text, "16 customers");
        EXPECT_NE(found[1].view.find("UIScrollView"), std::string::npos) << found[1].view;
        EXPECT_FALSE(report.hasFinding(Kind::UnderNavigationBar, "Customers")) << "the bar's own title";

        under->setFrame(ui::Rect(16, barInScreen.maxY() + 4, 200, 20));
        list->setFrame(ui::Rect(0, barInScreen.maxY() + 30, 400, 100));
        report = audit();
        EXPECT_TRUE(report.ofKind(Kind::UnderNavigationBar).empty()) << report.summary();
        window->setRootViewController(nullptr);
    }
}

TEST_F(ScreenAuditTest, RawTranslationKeys) {
    struct Case {
        const char* text;
        bool key;
    };
    const Case cases[] = {
        {"buttonDone", true},        // shaped like a key of a key family, with no phrase anywhere
        {"supportMailTitle", true},  // a key of no known family that the string files translate
        {"labelVersion", true},      // ... shown in a text field
        {"Customers", false},
        {"16 customers", false},
        {"iPad", false},
        {"customerCode", false},  // a camel-cased word of no key family, unknown to the lookup
        {"1,250 pts", false},
        {"customer/custgroupcolor", true},  // a column's caption key the store's column labels did not name
        {"and/or", false},
        {"24/7", false},
    };
    int y = 0;
    for (const Case& c : cases) {
        if (std::string(c.text) == "labelVersion") {
            auto field = ui::View::create<ui::TextField>(ui::Rect(10, y, 300, 30));
            field->setText(c.text);
            window->addSubview(field);
        } else {
            addLabel(window, ui::Rect(10, y, 300, 30), c.text);
        }
        y += 34;
    }
    auto placeholderField = ui::View::create<ui::TextField>(ui::Rect(10, y, 300, 30));
    placeholderField->setPlaceholder("placeholderSearch");
    window->addSubview(placeholderField);

    const ScreenAuditReport report = audit();
    for (const Case& c : cases)
        EXPECT_EQ(report.hasFinding(Kind::RawTranslationKey, c.text), c.key) << c.text << "\n" << report.summary();
    EXPECT_TRUE(report.hasFinding(Kind::RawTranslationKey, "placeholderSearch")) << report.summary();
}

// Texts left in another language than the screen's, and Greek capitals that keep their accents, planted beside
// their clean twins (a phrase of the screen's language, a name that is no phrase, capitals without accents, a
// capitalised word that keeps the accent on its first letter).
TEST_F(ScreenAuditTest, TextsInAnotherLanguageAndAccentedCapitals) {
    struct Case {
        const char* text;
        bool otherLanguage;
        bool accented;
    };
    for (const char* language : {"en", "el"}) {
        SCOPED_TRACE(language);
        testsupport::selectLanguage(language);
        const bool english = std::string(language) == "en";
        const Case cases[] = {
            {"My page", !english, false},        // a phrase of the English string files only
            {"Η σελίδα μου", english, false},    // its Greek phrase
            {"Anna Carter", false, false},       // a name: no phrase of any language
            {"ΚΎΡΙΕΣ ΡΥΘΜΊΣΕΙΣ", false, true},   // capitals with their tonos
            {"ΚΥΡΙΕΣ ΡΥΘΜΙΣΕΙΣ", false, false},  // as Greek writes capitals
            {"Έκδοση", english, false},          // a capitalised word keeps its accent
        };
        for (auto& view : std::vector<std::shared_ptr<ui::View>>(window->subviews())) view->removeFromSuperview();
        int y = 0;
        for (const Case& c : cases) {
            addLabel(window, ui::Rect(10, y, 300, 30), c.text);
            y += 34;
        }
        const ScreenAuditReport report = audit();
        for (const Case& c : cases) {
            EXPECT_EQ(report.hasFinding(Kind::OtherLanguage, c.text), c.otherLanguage) << c.text << "\n"
                                                                                       << report.summary();
            EXPECT_EQ(report.hasFinding(Kind::AccentedCapitals, c.text), c.accented) << c.text << "\n"
                                                                                     << report.summary();
        }
    }
    testsupport::selectLanguage("en");
}

// A picker's wheels from a fixed list of titles, the first coloured when a colour is given.
class TitlesPicker : public ui::PickerViewDataSource, public ui::PickerViewDelegate {
public:
    explicit TitlesPicker(std::vector<std::string> titles) : m_titles(std::move(titles)) {}
    int numberOfComponentsInPickerView(ui::PickerView&) override { return 1; }
    int pickerViewNumberOfRowsInComponent(ui::PickerView&, int) override { return static_cast<int>(m_titles.size()); }
    std::string pickerViewTitleForRow(ui::PickerView&, int row, int) override { return m_titles.at(row); }

private:
    std::vector<std::string> m_titles;
};

// Faults planted one at a time in a small window, each with the finding it must give (a view's class, text or the
// detail naming it), and the same kinds of view as they should be, which must give no finding at all.
// A 24-point icon: a plain filled square inside a transparent margin (a stand-in), or a drawn ring.
ui::ImagePtr iconImage(bool drawn) {
    std::vector<std::uint32_t> pixels(24 * 24, 0);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            const int dx = x - 12, dy = y - 12;
            const bool ink =
                drawn ? (dx * dx + dy * dy <= 81 && dx * dx + dy * dy >= 36) : (x >= 5 && x < 19 && y >= 4 && y < 20);
            if (ink) pixels[static_cast<std::size_t>(y) * 24 + x] = 0xFF282830u;
        }
    return ui::Image::fromPixels(24, 24, 1, std::move(pixels));
}

TEST_F(ScreenAuditTest, PlantedFaultsAndTheirCleanTwins) {
    struct Case {
        const char* what;
        std::function<void()> plant;
        std::optional<Kind> kind;  // none: a clean case
        const char* names;         // the finding's text, or part of its view or detail
    };
    const auto dark = ui::Color::rgba(0x1C / 255.0, 0x1C / 255.0, 0x1E / 255.0);
    auto picker = [&](std::vector<std::string> titles, ui::ColorPtr background) {
        auto source = std::make_shared<TitlesPicker>(std::move(titles));
        keep = source;
        auto wheel = ui::View::create<ui::PickerView>(ui::Rect(0, 40, 400, 216));
        wheel->setBackgroundColor(std::move(background));
        wheel->setDataSource(source);
        wheel->setDelegate(source);
        wheel->reloadAllComponents();
        window->addSubview(wheel);
    };
    // A table of rows that scrolls only up and down, with a row of a label and a switch.
    auto table = [&](const ui::Rect& labelFrame, int lines, ui::Float size) {
        auto list = ui::View::create<ui::ScrollView>(ui::Rect(0, 10, 400, 100));
        list->setClipsToBounds(true);
        list->setContentSize({400, 400});
        window->addSubview(list);
        auto row = addBox(list, ui::Rect(0, 0, 400, 44), ui::Color::whiteColor());
        auto label = addLabel(row, labelFrame, "Marketing consent by e-mail and text message");
        label->setNumberOfLines(lines);
        label->setFont(ui::Font::systemFontOfSize(size));
        auto toggle = ui::View::create<ui::Switch>(ui::Rect(335, 6, 51, 31));
        row->addSubview(toggle);
    };
    const Case cases[] = {
        {"a row's label past the table's right edge",
         [&]() {
             table({16, 7, 460, 30}, 1, 17);
         },
         Kind::OutsideClippingAncestor, "Marketing consent by e-mail and text message"},
        {"... and over the row's switch",
         [&]() {
             table({16, 7, 460, 30}, 1, 17);
         },
         Kind::Overlapping, "UISwitch"},
        {"a row's label that wraps short of the switch",
         [&]() {
             table({16, 2, 310, 40}, 2, 14);
         },
         std::nullopt, nullptr},
        {"two texts drawn over each other",
         [&]() {
             addLabel(window, ui::Rect(16, 20, 200, 24), "Eleni Papadopoulou");
             addLabel(window, ui::Rect(60, 30, 200, 24), "Card 4000 6606");
         },
         Kind::Overlapping, "Card 4000 6606"},
        {"two texts one under the other; a label's empty width under a button",
         [&]() {
             addLabel(window, ui::Rect(16, 20, 370, 24), "Eleni Papadopoulou");
             addLabel(window, ui::Rect(16, 44, 200, 24), "Card 4000 6606");
             auto button = ui::View::create<ui::Button>(ui::Rect(300, 20, 80, 24), ui::ButtonType::System);
             button->setTitle("Edit", ui::ControlStateNormal);
             button->setTitleColor(ui::Color::rgba(0, 0.3, 0.6), ui::ControlStateNormal);
             window->addSubview(button);
         },
         std::nullopt, nullptr},
        // A language whose phrases are not in the bundle: the lookup answers the key itself.
        {"a row swiped open: its content, as wide as the list, slid left over its actions",
         [&]() {
             auto list = ui::View::create<ui::ScrollView>(ui::Rect(0, 10, 400, 100));
             list->setContentSize({400, 400});
             window->addSubview(list);
             auto row = addBox(list, ui::Rect(0, 0, 400, 44), ui::Color::whiteColor());
             auto content = addBox(row, ui::Rect(-120, 0, 400, 44), ui::Color::whiteColor());
             addLabel(content, ui::Rect(136, 7, 200, 30), "Eleni Papadopoulou");
         },
         std::nullopt, nullptr},
        {"a bare tap area laid over a caption",
         [&]() {
             addLabel(window, ui::Rect(16, 20, 200, 24), "New customer");
             window->addSubview(ui::View::create<ui::Button>(ui::Rect(0, 10, 240, 44), ui::ButtonType::Custom));
         },
         std::nullopt, nullptr},
        {"a key of the string files of no key family on a button",
         [&]() {
             testsupport::selectLanguage("de");
             auto button = ui::View::create<ui::Button>(ui::Rect(16, 20, 200, 44), ui::ButtonType::System);
             button->setTitle("userLoginTitle", ui::ControlStateNormal);
             window->addSubview(button);
         },
         Kind::RawTranslationKey, "userLoginTitle"},
        {"a word that is a key and its own phrase", [&]() { addLabel(window, ui::Rect(16, 20, 200, 24), "Error"); },
         std::nullopt, nullptr},
        {"a key in a text view",
         [&]() {
             auto notes = ui::View::create<ui::TextView>(ui::Rect(16, 20, 300, 100));
             notes->setText("customerFieldMaxCharacters");
             window->addSubview(notes);
         },
         Kind::RawTranslationKey, "customerFieldMaxCharacters"},
        {"a faint text view",
         [&]() {
             auto notes = ui::View::create<ui::TextView>(ui::Rect(16, 20, 300, 100));
             notes->setText("Prefers calls after six");
             notes->setTextColor(ui::Color::white(0.8));
             window->addSubview(notes);
         },
         Kind::LowContrast, "Prefers calls after six"},
        {"a key on a segment",
         [&]() {
             window->addSubview(ui::View::create<ui::SegmentedControl>(
                 ui::Rect(16, 20, 300, 32), std::vector<std::string>{"Day", "menuLabelOrder"}));
         },
         Kind::RawTranslationKey, "menuLabelOrder"},
        {"a segment's title wider than its segment",
         [&]() {
             window->addSubview(ui::View::create<ui::SegmentedControl>(
                 ui::Rect(16, 20, 200, 32), std::vector<std::string>{"Day", "Appointments of the whole week"}));
         },
         Kind::Truncated, "Appointments of the whole week"},
        {"a faint segment",
         [&]() {
             window->addSubview(ui::View::create<ui::SegmentedControl>(ui::Rect(16, 20, 300, 32),
                                                                       std::vector<std::string>{"Day", "Week"}));
             window->subviews()[0]->setTintColor(ui::Color::white(0.85));
         },
         Kind::LowContrast, "Week"},
        {"a segmented control as it should be",
         [&]() {
             auto segments = ui::View::create<ui::SegmentedControl>(ui::Rect(16, 20, 300, 32),
                                                                    std::vector<std::string>{"Day", "Week"});
             segments->setTintColor(ui::Color::rgba(0, 0.3, 0.6));
             segments->setSelectedSegmentIndex(0);
             window->addSubview(segments);
         },
         std::nullopt, nullptr},
        {"a key on a wheel",
         [&]() {
             picker({"Athens", "labelStore", "Chania"}, nullptr);
         },
         Kind::RawTranslationKey, "labelStore"},
        {"a wheel's black rows on a dark panel",
         [&]() {
             picker({"Athens", "Chania"}, dark);
         },
         Kind::LowContrast, "Athens"},
        {"a wheel as it should be",
         [&]() {
             picker({"Athens", "Chania"}, nullptr);
         },
         std::nullopt, nullptr},
        {"a date picker's black value on a dark panel",
         [&]() {
             auto dates = ui::View::create<ui::DatePicker>(ui::Rect(0, 40, 400, 216));
             dates->setDatePickerMode(ui::DatePickerMode::Time);
             dates->setBackgroundColor(dark);
             window->addSubview(dates);
         },
         Kind::LowContrast, "UIDatePicker"},
        {"a date picker as it should be",
         [&]() {
             auto dates = ui::View::create<ui::DatePicker>(ui::Rect(0, 40, 400, 216));
             dates->setBackgroundColor(dark);
             dates->setTextColor(ui::Color::white(0.95));
             window->addSubview(dates);
         },
         std::nullopt, nullptr},
        {"a placeholder in the platform's light grey, a field's only caption",
         [&]() {
             auto field = ui::View::create<ui::TextField>(ui::Rect(16, 20, 300, 40));
             field->setPlaceholder("User name");
             window->addSubview(field);
         },
         Kind::LowContrast, "User name"},
        {"a placeholder dark enough",
         [&]() {
             auto field = ui::View::create<ui::TextField>(ui::Rect(16, 20, 300, 40));
             field->setAttributedPlaceholder(ns::AttributedString(
                 "User name", ns::Value(ns::Dictionary{
                                  {ns::Value(ui::kForegroundColorAttributeName), ns::Value(ui::Color::white(0.4))}})));
             window->addSubview(field);
         },
         std::nullopt, nullptr},
        {"an empty image view whose skin names an image it lacks",
         [&]() {
             auto icon = ui::View::create<ZOVImageView>(ui::Rect(16, 20, 40, 40));
             icon->applyThemeBackgroundImageName("noSuchPictureInTheSkin", kImageGroupGlobal);
             window->addSubview(icon);
         },
         Kind::MissingImage, "noSuchPictureInTheSkin"},
        {"an image view showing its skin's image; an empty one without a theme",
         [&]() {
             auto icon = ui::View::create<ZOVImageView>(ui::Rect(16, 20, 40, 40));
             icon->applyThemeBackgroundImageName("bottomShadow", kImageGroupGlobal);
             window->addSubview(icon);
             window->addSubview(ui::View::create<ZOVImageView>(ui::Rect(16, 80, 40, 40)));
         },
         std::nullopt, nullptr},
        {"a faint text under an almost clear view of its screen",
         [&]() {
             addLabel(window, ui::Rect(16, 20, 300, 30), "Offer ends today")->setTextColor(ui::Color::white(0.8));
             addBox(window, ui::Rect(0, 10, 400, 50), ui::Color::white(1, 0.05));
         },
         Kind::LowContrast, "Offer ends today"},
        {"a search field tucked under its opaque list, as hidden",
         [&]() {
             auto field = ui::View::create<ui::TextField>(ui::Rect(16, 20, 300, 40));
             field->setPlaceholder("Search");
             window->addSubview(field);
             addBox(window, ui::Rect(0, 10, 400, 200), ui::Color::white(0.97));
         },
         std::nullopt, nullptr},
        {"a grey square where an icon belongs, in an image view and on a button",
         [&]() {
             auto icon = ui::View::create<ui::ImageView>(ui::Rect(16, 20, 24, 24));
             icon->setImage(iconImage(false));
             window->addSubview(icon);
             auto button = ui::View::create<ui::Button>(ui::Rect(60, 20, 120, 30), ui::ButtonType::Custom);
             button->setImage(iconImage(false), ui::ControlStateNormal);
             window->addSubview(button);
         },
         Kind::MissingImage, "plain filled block"},
        {"a drawn icon (a ring) and a full-bleed pattern image",
         [&]() {
             auto icon = ui::View::create<ui::ImageView>(ui::Rect(16, 20, 24, 24));
             icon->setImage(iconImage(true));
             window->addSubview(icon);
             auto pattern = ui::View::create<ui::ImageView>(ui::Rect(60, 20, 16, 16));
             pattern->setImage(ui::Image::fromPixels(16, 16, 1, std::vector<std::uint32_t>(256, 0xFFF2F4F7u)));
             window->addSubview(pattern);
         },
         std::nullopt, nullptr},
        {"a caption broken inside a word",
         [&]() {
             auto label = addLabel(window, ui::Rect(16, 20, 62, 80), "Skin consultation");
             label->setNumberOfLines(0);
         },
         Kind::BrokenWord, "Skin consultation"},
        {"a caption wrapped between its words",
         [&]() {
             auto label = addLabel(window, ui::Rect(16, 20, 130, 60), "Skin consultation");
             label->setNumberOfLines(0);
         },
         std::nullopt, nullptr},
        {"a dark text under a light tint of its screen",
         [&]() {
             addLabel(window, ui::Rect(16, 20, 300, 30), "Offer ends today");
             addBox(window, ui::Rect(0, 10, 400, 50), ui::Color::rgba(0, 0.4, 0.8, 0.08));
         },
         std::nullopt, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::selectLanguage(std::nullopt);
        const auto planted = window->subviews();  // a copy: removing changes the list
        for (const auto& sub : planted) sub->removeFromSuperview();
        c.plant();
        const ScreenAuditReport report = audit();
        if (!c.kind) {
            EXPECT_TRUE(report.isClean()) << report.summary();
            continue;
        }
        const std::string needle = c.names;
        const bool found = std::any_of(report.findings.begin(), report.findings.end(), [&](const auto& f) {
            return f.kind == *c.kind && (f.text == needle || f.view.find(needle) != std::string::npos ||
                                         f.detail.find(needle) != std::string::npos);
        });
        EXPECT_TRUE(found) << testsupport::ScreenFinding::kindName(*c.kind) << " naming " << needle << "\n"
                           << report.summary();
    }
}

// Every kind of view, each as it should be: nothing to report.
TEST_F(ScreenAuditTest, CleanWindowPasses) {
    auto screen = std::make_shared<ui::ViewController>();
    auto nav = ui::NavigationController::createWithRootViewController(screen);
    screen->setTitle("Customers");
    window->setRootViewController(nav);
    window->layoutIfNeeded();
    auto view = screen->view();
    view->setBackgroundColor(ui::Color::whiteColor());
    const ui::Float top = nav->navigationBar()->frame().maxY() - view->frame().minY() + 8;
    addLabel(view, ui::Rect(16, top, 200, 24), "16 customers")->setTextColor(ui::Color::white(0.2));
    auto field = ui::View::create<ui::TextField>(ui::Rect(16, top + 30, 300, 30));
    field->setText("Pap");
    field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    view->addSubview(field);
    auto list = ui::View::create<ui::ScrollView>(ui::Rect(0, top + 70, 400, 88));
    list->setClipsToBounds(true);
    view->addSubview(list);
    for (int row = 0; row < 3; ++row)
        addLabel(list, ui::Rect(16, row * 44 + 7, 300, 30), "Eleni Papadopoulou " + std::to_string(row));
    list->setContentSize({400, 3 * 44});
    auto button = ui::View::create<ui::Button>(ui::Rect(16, 250, 200, 40), ui::ButtonType::Custom);
    button->setBackgroundColor(ui::Color::rgba(0, 0.4, 0.7));
    button->setTitle("New customer", ui::ControlStateNormal);
    button->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
    view->addSubview(button);

    const ScreenAuditReport report = audit();
    EXPECT_TRUE(report.isClean()) << report.summary();
    window->setRootViewController(nullptr);
}

// The screen tests of an area each keep their findings: a test's file is its own, named after it, and the next
// test of the area does not overwrite it.
class ScreenFindingsFileTest : public testsupport::ScreenTest {
protected:
    ScreenFindingsFileTest() : ScreenTest("audit") {}
};

TEST_F(ScreenFindingsFileTest, EachTestWritesItsOwnFile) {
    const std::string path = screensDir() + "/findings-ScreenFindingsFileTest.EachTestWritesItsOwnFile.txt";
    std::filesystem::remove(path);
    openWindow(testsupport::kScreenSkins[0], testsupport::kScreenForms[0]);
    auto screen = std::make_shared<ui::ViewController>();
    showInWindow(screen);
    auto label = ui::View::create<ui::Label>(ui::Rect(16, 100, 300, 30));
    label->setText("buttonDone");
    screen->view()->addSubview(label);
    EXPECT_TRUE(shoot("planted-key").hasFinding(Kind::RawTranslationKey, "buttonDone"));
    writeFindings();
    std::ifstream file(path);
    ASSERT_TRUE(file.good()) << path;
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("== planted-key\nRawTranslationKey"), std::string::npos) << text.str();
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
