// The floating menu's entry cell from each of its three nibs: the caption an entry shows (translated key, text,
// code or number), its colour and font, the picture (skin image, tinted, or the entry's own image placed by its
// size), and the separators of the last and of the other cells.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Categories/NSStringTranslationAdditions.h"
#include "SlideMenu/SlideMenuCollectionViewCell.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ui/Font.h"
#include "ui/Image.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

// Loads entry cells from their nibs, fills a picker object, hands it to the cell and reads the
// outcome from the cell's label, image view and separators. The hand-over through setMenuObject is
// the step that carries an entry's values into the views, so the tests set the entry's fields
// before it. Colours, fonts and translations are looked up separately by each test and compared
// with what the cell shows. The separators depend on the cell's own flags and need no entry.
constexpr const char* kNibs[] = {SlideMenuCollectionViewCell::kNibName, SlideMenuCollectionViewCell::kVerticalNibName,
                                 SlideMenuCollectionViewCell::kVerticalRightNibName};

// Holds the shared set-up; each test makes its own cells, so state passes between steps only where
// a test reuses a cell on purpose.
class SlideMenuCollectionViewCellTest : public ::testing::Test {
protected:
    void SetUp() override { testsupport::useBundleFonts(); }

    // Registers the nibs on each call, before loading by name, so tests do not depend on which ran
    // first. A nib that fails to load gives null, which the first test reports; the others use the
    // cell unchecked.
    static std::shared_ptr<SlideMenuCollectionViewCell> cellFrom(const char* nib) {
        SlideMenuCollectionViewCell::registerNibs();
        auto cell = ZOVCollectionViewCell::newFromXibName<SlideMenuCollectionViewCell>(std::string(nib));
        if (cell) {
            cell->setFrame(ui::Rect(0, 0, 232, 60));
            // Laying out at once gives the outlets their frames for 232 by 60 before a test fills
            // the cell or changes a frame.
            cell->layoutIfNeeded();
        }
        return cell;
    }
    // The pixel vector must hold exactly width times height entries. Only the size matters to the
    // callers, so every pixel has the same value.
    static std::shared_ptr<ui::Image> blankImage(int width, int height) {
        return ui::Image::fromPixels(width, height, 1,
                                     std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), 0xff000000));
    }
};

// The outlet checks are fatal, since the later ones dereference the same views. A failure names
// the nib through the trace, but ends the loop for the nibs after it.
TEST_F(SlideMenuCollectionViewCellTest, EveryNibGivesACellWithItsOutletsAndSeparatorsSetUp) {
    for (const char* nib : kNibs) {
        SCOPED_TRACE(nib);
        auto cell = cellFrom(nib);
        ASSERT_NE(cell, nullptr);
        ASSERT_NE(cell->menuImageView(), nullptr);
        ASSERT_NE(cell->menuLabel(), nullptr);
        ASSERT_NE(cell->leftSeparatorImageView(), nullptr);
        ASSERT_NE(cell->rightSeparatorImageView(), nullptr);
        ASSERT_NE(cell->bottomSeparatorImageView(), nullptr);
        EXPECT_TRUE(cell->enableHighlightImageView());
        EXPECT_TRUE(cell->isSeparatorEnabled());
        // A fresh cell starts out in the look of one that is not the last, with its right
        // separator invisible.
        EXPECT_DOUBLE_EQ(cell->rightSeparatorImageView()->alpha(), 0);
        EXPECT_EQ(cell->menuLabel()->textAlignment(), ui::TextAlignment::Center);
        EXPECT_TRUE(ui::colorsEqual(cell->menuLabel()->textColor(),
                                    UIColorSkin::colorThemeName("slideMenuTextColor", kColorCategoryFont)));
        EXPECT_TRUE(ui::colorsEqual(cell->bottomSeparatorImageView()->backgroundColor(), UIColorSkin::colorTheme(15)));
        EXPECT_NE(cell->leftSeparatorImageView()->image(), nullptr) << "the shadow image";
        EXPECT_NE(cell->rightSeparatorImageView()->image(), nullptr) << "the shadow image";
    }
}

// The order of precedence is translation key, text, code, number. An empty string counts as not
// set and lets the next field through, while the number is absent only as nullopt.
TEST_F(SlideMenuCollectionViewCellTest, CaptionIsTheTranslationElseTheFirstOfTextCodeAndNumber) {
    const std::string translated = NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("buttonAdd");
    // Makes sure the key really has a translation. Otherwise a cell that showed the raw key would
    // pass the first case.
    ASSERT_NE(translated, "buttonAdd");
    struct Case {
        const char* name;
        const char* translationKey;
        const char* descr;
        const char* code;
        std::optional<std::int64_t> codeid;
        std::string caption;
    };
    // From case to case the field that won before is blanked and the lower ones stay. With 7
    // present, CODE still wins; only when all strings are empty does the number show, 42 as "42".
    for (const Case& c :
         {Case{"key over text", "buttonAdd", "Text", "CODE", 7, translated},
          Case{"text over code", "", "Text", "CODE", 7, "Text"}, Case{"code over number", "", "", "CODE", 7, "CODE"},
          Case{"number alone", "", "", "", 42, "42"}, Case{"nothing", "", "", "", std::nullopt, ""}}) {
        SCOPED_TRACE(c.name);
        auto cell = cellFrom(SlideMenuCollectionViewCell::kVerticalNibName);
        // Old text in the label proves that the caption is overwritten. In the case with nothing
        // to show, a cell that merely skipped the label would keep it.
        cell->menuLabel()->setText("left over");
        auto entry = ModelDataPickerObject::create();
        entry->setTranslationKey(c.translationKey);
        entry->setDescr(c.descr);
        entry->setCode(c.code);
        entry->setCodeid(c.codeid);
        cell->setMenuObject(entry);
        EXPECT_EQ(cell->menuObject(), entry);
        EXPECT_EQ(cell->menuLabel()->text(), c.caption);
    }
    auto cell = cellFrom(SlideMenuCollectionViewCell::kNibName);
    auto entry = ModelDataPickerObject::create();
    entry->setDescr("Text");
    cell->setMenuObject(entry);
    cell->applyLanguage();
    EXPECT_EQ(cell->menuLabel()->text(), "") << "a language change empties the caption until the entry sets it";
}

// The entry's colour name may be a literal such as 255|0|0 or a name from the skin's font colours,
// and with no name the menu's text colour applies. The image follows the caption's colour unless
// the entry has a tint name of its own.
TEST_F(SlideMenuCollectionViewCellTest, LiteralColourPaintsCaptionAndTintsTheSkinImage) {
    const ui::ColorPtr red = UIColorSkin::colorFromRGBString("255|0|0");
    const ui::ColorPtr popup = UIColorSkin::colorThemeName("popupTextColor", kColorCategoryFont);
    const ui::ColorPtr menuText = UIColorSkin::colorThemeName("slideMenuTextColor", kColorCategoryFont);
    const ui::ColorPtr iconTint = UIColorSkin::colorThemeName("actionIconImageColor", kColorCategoryBack);
    ASSERT_TRUE(red && popup && menuText && iconTint);
    struct Case {
        const char* name;
        const char* textColor;
        const char* tintName;
        ui::ColorPtr caption;
        ui::ColorPtr tint;
    };
    // Only the last case separates the two colours: the caption stays red while the image takes
    // the tint, which is looked up among the background colours, not the font colours.
    for (const Case& c :
         {Case{"literal", "255|0|0", "", red, red}, Case{"skin name", "popupTextColor", "", popup, popup},
          Case{"none", "", "", menuText, menuText},
          Case{"own tint", "255|0|0", "actionIconImageColor", red, iconTint}}) {
        SCOPED_TRACE(c.name);
        auto cell = cellFrom(SlideMenuCollectionViewCell::kVerticalNibName);
        auto entry = ModelDataPickerObject::create();
        entry->setDescr("Add");
        entry->setLabelTextColorName(c.textColor);
        entry->setImageName("addButton");
        entry->setImageBundlePath(kImageGroupGlobal);
        entry->setImageTintColorName(c.tintName);
        cell->setMenuObject(entry);
        EXPECT_TRUE(ui::colorsEqual(cell->menuLabel()->textColor(), c.caption));
        auto image = cell->menuImageView();
        ASSERT_NE(image->image(), nullptr);
        // A template image is drawn in the view's tint colour. Without this mode the tint checked
        // next would have no effect on the picture.
        EXPECT_EQ(image->image()->renderingMode(), ui::ImageRenderingMode::AlwaysTemplate);
        EXPECT_TRUE(ui::colorsEqual(image->tintColor(), c.tint));
    }
}

TEST_F(SlideMenuCollectionViewCellTest, FontThemeNameWinsOverStyleAndSize) {
    const ui::FontPtr themed = UIFontSkin::fontThemeName("title");
    const ui::FontPtr styled = UIFontSkin::fontWithStyle(2, kFontSizeSmall);
    ASSERT_TRUE(themed && styled);
    // The sizes must differ, or the cell's font would not show which of the two sources won.
    ASSERT_NE(themed->pointSize(), styled->pointSize());
    struct Case {
        const char* name;
        const char* theme;
        std::optional<std::int64_t> style;
        std::optional<std::int64_t> size;
        ui::FontPtr font;
    };
    // Both cases carry the same style and size, so the theme name alone decides the outcome.
    for (const Case& c :
         {Case{"theme", "title", 2, kFontSizeSmall, themed}, Case{"style and size", "", 2, kFontSizeSmall, styled}}) {
        SCOPED_TRACE(c.name);
        auto cell = cellFrom(SlideMenuCollectionViewCell::kNibName);
        auto entry = ModelDataPickerObject::create();
        entry->setDescr("Add");
        entry->setLabelFontThemeName(c.theme);
        entry->setLabelFontStyle(c.style);
        entry->setLabelFontSize(c.size);
        cell->setMenuObject(entry);
        // Fonts are compared by size and name, so the cell need not hold the very same font object
        // as the test.
        EXPECT_EQ(cell->menuLabel()->font()->pointSize(), c.font->pointSize());
        EXPECT_EQ(cell->menuLabel()->font()->fontName(), c.font->fontName());
    }
}

// One side larger than the image view is enough for fitting: 100 by 40 exceeds a 60 by 60 view in
// width only. At 20 by 20 both sides fit, and the image is centred at its own size.
TEST_F(SlideMenuCollectionViewCellTest, OwnImageIsFittedWhenLargerAndCentredOtherwise) {
    struct Case {
        const char* name;
        int width;
        int height;
        ui::ViewContentMode mode;
    };
    for (const Case& c : {Case{"wider", 100, 40, ui::ViewContentMode::ScaleAspectFit},
                          Case{"smaller", 20, 20, ui::ViewContentMode::Center}}) {
        SCOPED_TRACE(c.name);
        auto cell = cellFrom(SlideMenuCollectionViewCell::kNibName);
        auto imageView = cell->menuImageView();
        // Set after the cell's layout and before the entry is handed over, so that the image is
        // measured against a known 60 by 60.
        imageView->setFrame(ui::Rect(0, 0, 60, 60));
        auto entry = ModelDataPickerObject::create();
        entry->setImage(blankImage(c.width, c.height));
        cell->setMenuObject(entry);
        EXPECT_EQ(imageView->image(), entry->image());
        EXPECT_EQ(imageView->contentMode(), c.mode);
    }
    // An entry without any picture clears the one a reused cell showed.
    auto cell = cellFrom(SlideMenuCollectionViewCell::kNibName);
    auto withImage = ModelDataPickerObject::create();
    withImage->setImageName("addButton");
    withImage->setImageBundlePath(kImageGroupGlobal);
    cell->setMenuObject(withImage);
    // Confirms that a picture was there to clear; without it the last check could pass on a cell
    // that never showed one.
    ASSERT_NE(cell->menuImageView()->image(), nullptr);
    cell->setMenuObject(ModelDataPickerObject::create());
    EXPECT_EQ(cell->menuImageView()->image(), nullptr);
}

// Exactly one of the two separators is visible at a time while both exist. Switching separators
// off is one-way: it drops the bottom view, and switching them on again does not bring it back.
TEST_F(SlideMenuCollectionViewCellTest, LastCellShowsItsRightSeparatorInsteadOfTheBottomOne) {
    auto cell = cellFrom(SlideMenuCollectionViewCell::kVerticalNibName);
    struct Case {
        bool last;
        double right;
        double bottom;
    };
    // The same cell goes through last, not last and last again, so each alpha has to be set in
    // both directions and not just left at its starting value.
    for (const Case& c : {Case{true, 1, 0}, Case{false, 0, 1}, Case{true, 1, 0}}) {
        SCOPED_TRACE(c.last);
        cell->setIsLastCell(c.last);
        EXPECT_EQ(cell->isLastCell(), c.last);
        EXPECT_DOUBLE_EQ(cell->rightSeparatorImageView()->alpha(), c.right);
        EXPECT_DOUBLE_EQ(cell->bottomSeparatorImageView()->alpha(), c.bottom);
    }

    // A weak pointer does not keep the view alive. That it expires shows that neither the cell nor
    // its view tree holds the separator any longer.
    std::weak_ptr<ZOVImageView> bottom = cell->bottomSeparatorImageView();
    cell->setIsSeparatorEnabled(false);
    EXPECT_EQ(cell->bottomSeparatorImageView(), nullptr) << "removed from the cell for good";
    EXPECT_TRUE(bottom.expired());
    cell->setIsSeparatorEnabled(true);
    // The cell was the last one until here, with its right separator at alpha 1. The call has to
    // cope with the missing bottom view and still bring the right one to 0.
    cell->setIsLastCell(false);
    EXPECT_EQ(cell->bottomSeparatorImageView(), nullptr);
    EXPECT_DOUBLE_EQ(cell->rightSeparatorImageView()->alpha(), 0);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
