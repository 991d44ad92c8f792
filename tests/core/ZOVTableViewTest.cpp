// The themed table, cell and header: the no-records message, custom separators pushed from the table to the cells
// that registered, the overlays of the cells, the nib factory, and a rendered list of themed cells.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Categories/NSStringTranslationAdditions.h"
#include "GeneralClasses/Globals.h"
#include "SetupClasses/SettingsBundle.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ZOVClasses/ZOVCollectionReusableView.h"
#include "ZOVClasses/ZOVCollectionViewCell.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVTableViewCell.h"
#include "ZOVClasses/ZOVTableViewHeaderFooterView.h"
#include "ns/Clock.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ns/UserDefaults.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageRenderer.h"
#include "ui/Label.h"
#include "ui/Nib.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using ns::IndexPath;

// Drives a themed table inside a small screen view and reads the results back from its cells,
// headers and a rendered image. Cells register with the table, dequeue and take their looks during
// layout, so the tests call layoutIfNeeded before they look. Skin and language are shared
// settings: a test first stores the new value, then posts the matching notification, then drains
// the main run loop. Small cell and header classes override applySkin and applyLanguage, which
// makes visible whether a change reached a view that was shown, pooled or standing alone.
class Rows : public ui::TableViewDataSource {
public:
    // Tests change this between reloads; the table follows only after reloadData. Going from 6 to
    // 4 and back sends two cells through the reuse pool.
    std::int64_t count = 6;
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView&, std::int64_t) override { return count; }
    // Yields whatever class is registered under "cell", so a test can swap the class by
    // registering again. Only the text label is filled (row 0 gives "Customer 1"); anything else a
    // cell shows must be kept current by the cell itself.
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, IndexPath path) override {
        auto cell = table.dequeueReusableCell("cell", path);
        cell->textLabel()->setText("Customer " + std::to_string(path.row + 1));
        return cell;
    }
};

class ZOVTableViewTest : public ::testing::Test {
protected:
    // The fonts and the skin are set before any view exists, because views made in code take their
    // skin at creation. The skin is written again for each test, so a test may end in another one;
    // the language is not.
    void SetUp() override {
        testsupport::ensureRegistered();
        testsupport::useBundleFonts();
        ns::UserDefaults::standard().setObject(ns::Value("ZV"), "skin");
        screen = ui::View::create(ui::Rect(0, 0, 320, 480));
        table = ui::View::create<ZOVTableView>(ui::Rect(0, 0, 320, 300));
        // With this view the screen holds two subviews, so a label at the front or at the back of
        // the list can be told from one merely next to the table.
        screen->addSubview(ui::View::create(ui::Rect(0, 0, 10, 10)));  // a sibling behind the table
        screen->addSubview(table);
        table->registerCell<ZOVTableViewCell>("cell");
        table->setDataSource(rows);
    }
    // Runs queued work while the fixture's views are still alive; the members are destroyed only
    // after this returns.
    void TearDown() override { ns::RunLoop::main().runUntilIdle(); }

    std::shared_ptr<ui::View> screen;
    std::shared_ptr<ZOVTableView> table;
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
};

// The message label is a subview of the screen, not of the table. It is made on the first request
// to show it and afterwards only changes its alpha, its place in the list and its key.
TEST_F(ZOVTableViewTest, NoResultsMessageFadesOverTheTable) {
    table->showNoResultsLabel(false);
    ASSERT_EQ(screen->subviews().size(), 2u) << "hiding a message never shown creates none";

    // The first show creates the label, and the empty string leaves the key it was made with.
    table->showNoResultsLabelWithMessage("");
    auto label = table->noResultsLabel();
    EXPECT_EQ(label->translationKey(), std::optional<std::string>("messageNoRecords")) << "an empty key keeps it";
    EXPECT_EQ(label->alpha(), 1);
    EXPECT_EQ(screen->subviews().back(), label) << "directly above the table";
    EXPECT_EQ(label->textAlignment(), ui::TextAlignment::Center);
    EXPECT_TRUE(label->isUserInteractionEnabled());
    // Frames are compared only after the screen's layout has run; the label should then have the
    // table's frame, 320 by 300 at the origin.
    screen->layoutIfNeeded();
    EXPECT_EQ(label->frame(), table->frame()) << "pinned to the table's edges";

    // Hiding keeps the label in the screen but moves it to the start of the subviews, which are
    // ordered from back to front, so it lies under the other views.
    table->showNoResultsLabel(false);
    EXPECT_EQ(label->alpha(), 0);
    EXPECT_EQ(screen->subviews().front(), label) << "behind the table's siblings";
    table->showNoResultsLabelWithMessage("messageNoResults");
    EXPECT_EQ(label->translationKey(), std::optional<std::string>("messageNoResults"));
    EXPECT_EQ(table->noResultsLabel(), label) << "made once";
}

TEST_F(ZOVTableViewTest, SeparatorStylesOfACell) {
    // The height is compared only when a view exists, so the 0 in the rows without a view is just
    // a filler.
    struct Case {
        std::uint64_t style;
        bool hasView;
        double height;
    };
    // In a cell 44 high the separator's top is 44 minus its height: 43 for the line, 39 for the
    // shadow and 37 for style 40, which takes the height of 7 set on the cell.
    const Case cases[] = {
        {ZOVTableView::kSeparatorNotSet, false, 0},
        {ZOVTableView::kSeparatorNone, false, 0},
        {ZOVTableView::kSeparatorLine, true, 1},
        {ZOVTableView::kSeparatorShadow, true, 5},
        {40, true, 7},  // any other style: the chosen height
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        auto cell = ui::View::create<ZOVTableViewCell>(ui::Rect(0, 0, 320, 44));
        // Set for every style, so the cases also show that the line and the shadow keep their own
        // heights of 1 and 5 and ignore the 7.
        cell->setCustomSeparatorHeight(7);
        cell->setCustomSeparatorStyle(c.style);
        auto view = cell->separatorImageView();
        EXPECT_EQ(view != nullptr, c.hasView);
        if (!view) continue;
        cell->layoutIfNeeded();
        EXPECT_EQ(view->frame(), ui::Rect(0, 44 - c.height, 320, c.height)) << "at the bottom of the content";
    }

    // From the line to the shadow: the line goes, the strip comes; the colour name applies to lines only.
    auto cell = ui::View::create<ZOVTableViewCell>(ui::Rect(0, 0, 320, 44));
    cell->setCustomSeparatorStyle(ZOVTableView::kSeparatorLine);
    // The test's own pointer keeps the line alive after the cell drops it, so its missing
    // superview can be checked.
    auto line = cell->separatorImageView();
    cell->setCustomSeparatorStyle(ZOVTableView::kSeparatorShadow);
    EXPECT_EQ(line->superview(), nullptr);
    auto strip = cell->separatorImageView();
    ASSERT_NE(strip, line);
    EXPECT_EQ(strip->themeView()->backgroundImageThemeName(), std::optional<std::string>("topShadow"));
    // The name is recorded first because the check is that nothing changes, whatever the strip
    // started with.
    const auto before = strip->themeView()->backgroundColorThemeName();
    cell->applyCustomSeparatorColorThemeName("buttonHighlightedBackgroundColor");
    EXPECT_EQ(strip->themeView()->backgroundColorThemeName(), before);
}

// A cell looks for its table once, in its first layout, and on success the two know each other.
// From then on the table hands its separator style to the cell.
TEST_F(ZOVTableViewTest, CellsRegisterOnFirstLayoutAndFollowTheTable) {
    table->applyTheme(0, nullptr);
    // Set before any cell has registered, so the cells must pick the style up when they register;
    // the later change to the shadow tests the push to cells already known.
    table->setCustomSeparatorStyle(ZOVTableView::kSeparatorLine);
    EXPECT_EQ(table->separatorStyle(), ui::TableViewCellSeparatorStyle::None) << "the table's own lines are off";
    table->layoutIfNeeded();
    // Registration belongs to the cell's own layout, so each cell is laid out explicitly. Six rows
    // of 44 make 264 points, which fits the table's 300, so all six are visible.
    for (const auto& cell : table->visibleCells()) cell->layoutIfNeeded();
    ASSERT_EQ(table->zovTableViewCellsMutableArray().size(), 6u);
    auto first = table->zovTableViewCellsMutableArray().front();
    EXPECT_EQ(first->zovTableView(), table);
    EXPECT_EQ(first->customSeparatorStyle(), ZOVTableView::kSeparatorLine);
    // Adding a cell that is already registered must leave the list as it is; a duplicate would be
    // counted as a seventh entry.
    table->addZOVTableViewCell(first);
    EXPECT_EQ(table->zovTableViewCellsMutableArray().size(), 6u) << "once";
    table->setCustomSeparatorStyle(ZOVTableView::kSeparatorShadow);
    EXPECT_EQ(first->customSeparatorStyle(), ZOVTableView::kSeparatorShadow);

    // Too deep below the table, or laid out before having a superview: never registers.
    struct Case {
        // Each case breaks one condition only: the first has a cell with a superview but too far
        // down, the second a cell directly in the table whose one check is already spent.
        const char* what;
        int depth;  // views between the table and the cell
        bool layoutFirst;
    };
    const Case cases[] = {{"three levels down", 3, false}, {"laid out alone first", 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto cell = ui::View::create<ZOVTableViewCell>(ui::Rect(0, 0, 320, 44));
        // Without a superview this layout finds no table, yet it uses up the check, so adding the
        // cell to the table later does not repeat the search.
        if (c.layoutFirst) cell->layoutIfNeeded();
        ui::ViewPtr holder = table;
        // A depth of 3 builds table, view, view, view, cell; a depth of 0 leaves the holder as the
        // table itself.
        for (int i = 0; i < c.depth; ++i) {
            auto level = ui::View::create(ui::Rect(0, 0, 320, 44));
            holder->addSubview(level);
            holder = level;
        }
        holder->addSubview(cell);
        // The cell that was laid out earlier may have nothing pending, and layoutIfNeeded would
        // then do nothing; marking it first makes both cases run a real layout.
        cell->setNeedsLayout();
        cell->layoutIfNeeded();
        // The flag is set even though no table was found, which is what stops later searches.
        EXPECT_TRUE(cell->didCheckZOVTableView());
        EXPECT_EQ(cell->zovTableView(), nullptr);
    }
}

// Both overlays are made lazily and then reused. Switching one off sets its alpha to 0 and keeps
// the view, so pointers taken earlier stay valid for the later checks.
TEST_F(ZOVTableViewTest, OverlaysAreMadeOnceAndOnlyWhenNeeded) {
    auto cell = ui::View::create<ZOVTableViewCell>(ui::Rect(0, 0, 320, 44));
    cell->enableCell(true);
    EXPECT_EQ(cell->contentView()->subviews().size(), 0u) << "enabling a cell never disabled makes no overlay";
    cell->enableCell(false);
    // Kept to prove that disabling a second time returns the same view rather than stacking
    // another half-transparent one, which would darken the cell further.
    auto overlay = cell->disableImageView();
    cell->enableCell(false);
    EXPECT_EQ(cell->disableImageView(), overlay);
    EXPECT_EQ(overlay->alpha(), 0.5);
    EXPECT_EQ(cell->contentView()->subviews().back(), overlay);
    EXPECT_FALSE(cell->isUserInteractionEnabled());
    // Enabling hides the overlay and moves it to the back of the content, so it no longer lies
    // over the cell's other views.
    cell->enableCell(true);
    EXPECT_EQ(overlay->alpha(), 0);
    EXPECT_EQ(cell->contentView()->subviews().front(), overlay);

    EXPECT_EQ(cell->highlightedImageView(), nullptr) << "off by default";
    // Highlighting makes its overlay only with this switch on, so the switch must come before
    // setHighlighted.
    cell->setEnableHighlightImageView(true);
    // The second argument turns animation off, so the alpha can be read at once.
    cell->setHighlighted(true, false);
    auto highlight = cell->highlightedImageView();
    ASSERT_NE(highlight, nullptr);
    EXPECT_EQ(highlight->alpha(), 1);
    EXPECT_EQ(highlight->themeView()->backgroundColorThemeName(),
              UIColorSkin::getColorThemeNameForIndex(ZOVTableViewCell::kHighlightColorIndex));
    cell->setHighlighted(false, false);
    EXPECT_EQ(highlight->alpha(), 0);
}

// The factory checks the class of what the nib holds: a nib with a header gives a null cell
// instead of a wrongly typed one, and a missing name gives null too.
TEST_F(ZOVTableViewTest, NibFactoryAnswersOnlyItsClass) {
    ui::Nib::registerNib("HeaderNib", [](const std::shared_ptr<ns::Object>&) {
        return std::vector<std::shared_ptr<ns::Object>>{ui::View::create<ZOVTableViewHeaderFooterView>()};
    });
    ui::Nib::registerNib("CellNib", [](const std::shared_ptr<ns::Object>&) {
        return std::vector<std::shared_ptr<ns::Object>>{ui::View::create<ZOVTableViewCell>()};
    });
    EXPECT_NE(ZOVTableViewHeaderFooterView::newFromXibName("HeaderNib"), nullptr);
    EXPECT_EQ(ZOVTableViewCell::newFromXibName("HeaderNib"), nullptr);
    EXPECT_NE(ZOVTableViewCell::newFromXibName("CellNib"), nullptr);
    EXPECT_EQ(ZOVTableViewCell::newFromXibName(std::nullopt), nullptr);
    // Nibs are registered by static calls, outside the fixture, so a test removes the names it
    // added.
    ui::Nib::unregisterNib("HeaderNib");
    ui::Nib::unregisterNib("CellNib");
}

// A customer row as screens build it: a themed label made in postInit, the skin hooks counted.
class CustomerRowCell : public ZOVTableViewCell {
public:
    // The same string under which the test registers the nib; newFromXib<CustomerRowCell>() is
    // called without a name of its own.
    static std::string xibName() { return "CustomerRowCell"; }
    void postInit() override {
        name = ui::View::create<ZOVLabel>(ui::Rect(10, 5, 200, 20));
        contentView()->addSubview(name);
    }
    // The base call does the theming and must stay; the counter only shows how often the skin was
    // applied.
    void applySkin() override {
        ZOVTableViewCell::applySkin();
        ++skinsApplied;
    }
    void applyLanguage() override { ++languagesApplied; }
    std::shared_ptr<ZOVLabel> name;
    int skinsApplied{0};
    int languagesApplied{0};
};

// A cell made in code looks as the same cell loaded from its nib: both take the skin's list colours, once at
// creation or once on waking (the nib's cell not at its creation inside the nib).
TEST_F(ZOVTableViewTest, CellBuiltInCodeTakesItsSkinAsANibCellDoes) {
    // Only the setting is written and no notification follows, so the cells built below must read
    // the dark skin by themselves.
    ns::UserDefaults::standard().setObject(ns::Value("ZVDark"), "skin");
    ui::Nib::registerNib("CustomerRowCell", [](const std::shared_ptr<ns::Object>&) {
        return std::vector<std::shared_ptr<ns::Object>>{ui::View::create<CustomerRowCell>()};
    });
    // Read after the skin was switched; earlier the expected colours would be those of the light
    // skin.
    const ui::ColorPtr text = UIColorSkin::colorTheme(0, kColorCategoryFont);
    const ui::ColorPtr back = UIColorSkin::colorTheme(0, kColorCategoryBack);
    ASSERT_TRUE(text && back);
    auto coded = ui::View::create<CustomerRowCell>();
    auto fromNib = ZOVTableViewCell::newFromXib<CustomerRowCell>();
    ASSERT_TRUE(fromNib);
    for (const auto& cell : {coded, fromNib}) {
        SCOPED_TRACE(cell == coded ? "built in code" : "loaded from its nib");
        EXPECT_TRUE(ui::colorsEqual(cell->name->textColor(), text)) << "the dark skin's light text";
        EXPECT_TRUE(ui::colorsEqual(cell->backgroundColor(), back));
        // The label's colour is the very one its theme holds, so it came from the theme and was
        // not set from outside.
        EXPECT_EQ(cell->name->textColor(), cell->name->themeView()->textColor());
    }
    // Exactly one application each: a second would be wasted work at every creation, and none
    // would leave the cell unthemed.
    EXPECT_EQ(coded->skinsApplied, 1);
    EXPECT_EQ(coded->languagesApplied, 1);
    // Woken by the nib, then finished by the factory: as before, never at its creation inside the nib.
    EXPECT_EQ(fromNib->skinsApplied, 2);
    EXPECT_FALSE(ui::Nib::isInstantiating());

    // A value set by the screen after creation stays, as on a nib's cell.
    coded->name->setTextColor(ui::Color::redColor());
    // The setting is stored before the notice goes out, because whoever hears the notice reads the
    // setting. Draining the run loop lets deferred updates finish before the colours are compared.
    ns::UserDefaults::standard().setObject(ns::Value("ZV"), "skin");
    ns::NotificationCenter::defaultCenter().post("UpdateSkinNotif");
    ns::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(ui::colorsEqual(fromNib->name->textColor(), UIColorSkin::colorTheme(0, kColorCategoryFont)))
        << "the nib's cell follows the skin change";
    EXPECT_TRUE(ui::colorsEqual(coded->name->textColor(), ui::Color::redColor()));
    ui::Nib::unregisterNib("CustomerRowCell");
}

// A cell that sets its caption's text and colour itself, as cells filled from their records do: the text from a
// translation key, the colour read from the skin by name.
class CaptionCell : public ZOVTableViewCell {
public:
    // The caption exists only from here on, which is why the two methods below test it before use.
    void postInit() override {
        caption = ui::View::create<ZOVLabel>(ui::Rect(10, 5, 200, 20));
        contentView()->addSubview(caption);
    }
    void applySkin() override {
        ZOVTableViewCell::applySkin();
        // A colour set directly on a label is kept through a skin change, so the caption gets the
        // new skin's colour only when this method runs again.
        if (caption) caption->setTextColor(UIColorSkin::colorThemeName("discValueLabelTextColor", kColorCategoryFont));
    }
    void applyLanguage() override {
        // The label receives the finished text and not the key, so it cannot translate itself
        // again; a new language needs another call of this method.
        if (caption) caption->setText(NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("timeFrom"));
    }
    std::shared_ptr<ZOVLabel> caption;
};

// The counterpart of CaptionCell on the collection cell's base class, so one change of skin and
// language can be checked on both kinds.
class CaptionCollectionCell : public ZOVCollectionViewCell {
public:
    void postInit() override {
        caption = ui::View::create<ZOVLabel>(ui::Rect(10, 5, 200, 20));
        contentView()->addSubview(caption);
    }
    void applySkin() override {
        ZOVCollectionViewCell::applySkin();
        if (caption) caption->setTextColor(UIColorSkin::colorThemeName("discValueLabelTextColor", kColorCategoryFont));
    }
    void applyLanguage() override {
        if (caption) caption->setText(NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("timeFrom"));
    }
    std::shared_ptr<ZOVLabel> caption;
};

// A change of skin and language reaches the cells that set their own texts and colours: the shown rows, the rows
// waiting for reuse (shown again without being filled again) and a collection cell, as the settings switch them.
TEST_F(ZOVTableViewTest, CellsTakeANewSkinAndLanguageShownOrKeptForReuse) {
    // For the skin and then the language, the value is stored before its notification is posted,
    // since the receivers read the stored value. The run loop is drained last, so callers see the
    // finished state.
    auto select = [](const char* skin, const char* language) {
        ns::UserDefaults::standard().setObject(ns::Value(skin), "skin");
        ns::NotificationCenter::defaultCenter().post(UpdateSkinNotif);
        SettingsBundle::writeToSettingsValueForSetting(ns::Value(language), kSettingLanguage);
        ns::NotificationCenter::defaultCenter().post(UpdateLanguageNotif);
        ns::RunLoop::main().runUntilIdle();
    };
    select("ZV", "en");
    // Replaces the fixture's class under the same identifier. Rows then delivers CaptionCell
    // objects, which the static cast further down relies on.
    table->registerCell<CaptionCell>("cell");
    table->reloadData();
    table->layoutIfNeeded();
    const auto lightColor = UIColorSkin::colorThemeName("discValueLabelTextColor", kColorCategoryFont);
    const auto english = NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("timeFrom");
    auto shown = table->visibleCells();
    ASSERT_EQ(shown.size(), 6u);
    // Two rows go to the reuse pool.
    rows->count = 4;
    // Six cells were shown and four are needed, so two wait in the pool while the skin and the
    // language change.
    table->reloadData();
    table->layoutIfNeeded();
    auto collectionCell = ui::View::create<CaptionCollectionCell>(ui::Rect(0, 0, 220, 30));

    select("ZVDark", "el");
    const auto darkColor = UIColorSkin::colorThemeName("discValueLabelTextColor", kColorCategoryFont);
    const auto greek = NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("timeFrom");
    ASSERT_TRUE(lightColor && darkColor);
    // If both skins or both languages gave the same value, a cell that missed the change would
    // still pass.
    ASSERT_FALSE(ui::colorsEqual(lightColor, darkColor)) << "the skins differ here";
    ASSERT_NE(english, greek) << "the languages differ here";

    // Brings the two pooled cells back. Rows writes only their text label, so a stale caption
    // would stay visible here.
    rows->count = 6;
    table->reloadData();
    table->layoutIfNeeded();
    ASSERT_EQ(table->visibleCells().size(), 6u);
    collectionCell->layoutIfNeeded();
    for (const auto& cell : table->visibleCells()) {
        // The caption is read only after the cell's own layout, so an update left for layout
        // counts as well.
        cell->layoutIfNeeded();
        auto caption = std::static_pointer_cast<CaptionCell>(cell)->caption;
        EXPECT_EQ(caption->text(), greek);
        EXPECT_TRUE(ui::colorsEqual(caption->textColor(), darkColor));
    }
    EXPECT_EQ(collectionCell->caption->text(), greek);
    EXPECT_TRUE(ui::colorsEqual(collectionCell->caption->textColor(), darkColor));
    // Checks the way back too, and leaves English for the tests that follow, since SetUp does not
    // reset the language.
    select("ZV", "en");
    collectionCell->layoutIfNeeded();
    EXPECT_EQ(collectionCell->caption->text(), english);
}

// A section header that sets its title's text and colour itself, as the application's headers do.
class CaptionHeader : public ZOVTableViewHeaderFooterView {
public:
    using ZOVTableViewHeaderFooterView::ZOVTableViewHeaderFooterView;
    // Needs no test for an empty caption, unlike the cells: caption() makes the label on first
    // use, so this may run at any moment after construction.
    void applySkin() override {
        ZOVTableViewHeaderFooterView::applySkin();
        caption()->setTextColor(UIColorSkin::colorThemeName("discValueLabelTextColor", kColorCategoryFont));
    }
    void applyLanguage() override {
        caption()->setText(NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("timeFrom"));
    }
    // Creates the label once and adds it to the header itself. The later calls from applySkin,
    // applyLanguage and the test return the same label.
    std::shared_ptr<ZOVLabel> caption() {
        if (!m_caption) {
            m_caption = ui::View::create<ZOVLabel>(ui::Rect(10, 2, 200, 20));
            addSubview(m_caption);
        }
        return m_caption;
    }

private:
    std::shared_ptr<ZOVLabel> m_caption;
};

// The collection counterpart of CaptionHeader, with the same label made on demand.
class CaptionReusableView : public ZOVCollectionReusableView {
public:
    void applySkin() override {
        ZOVCollectionReusableView::applySkin();
        caption()->setTextColor(UIColorSkin::colorThemeName("discValueLabelTextColor", kColorCategoryFont));
    }
    void applyLanguage() override {
        caption()->setText(NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("timeFrom"));
    }
    std::shared_ptr<ZOVLabel> caption() {
        if (!m_caption) {
            m_caption = ui::View::create<ZOVLabel>(ui::Rect(10, 2, 200, 20));
            addSubview(m_caption);
        }
        return m_caption;
    }

private:
    std::shared_ptr<ZOVLabel> m_caption;
};

// Sections with a header each, dequeued from the table.
class Sections : public Rows, public ui::TableViewDelegate {
public:
    std::int64_t sections = 4;
    std::int64_t numberOfSectionsInTableView(ui::TableView&) override { return sections; }
    // Overrides the count taken from Rows. With a header of 30 and a row of 44, four sections take
    // 4 x 74 = 296 points, so all four headers fit into the table's 300.
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView&, std::int64_t) override { return 1; }
    ui::Float tableViewHeightForHeaderInSection(ui::TableView&, std::int64_t) override { return 30; }
    // Returns the dequeued header without filling it, so a header from the pool shows whatever it
    // last gave itself.
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& table, std::int64_t) override {
        return table.dequeueReusableHeaderFooterView("header");
    }
};

// As cells do, the section headers and footers of tables and collections that set their own texts and colours take
// a change of skin and language, shown or kept for reuse (shown again without being filled again).
TEST_F(ZOVTableViewTest, SectionHeadersTakeANewSkinAndLanguageShownOrKeptForReuse) {
    auto select = [](const char* skin, const char* language) {
        ns::UserDefaults::standard().setObject(ns::Value(skin), "skin");
        ns::NotificationCenter::defaultCenter().post(UpdateSkinNotif);
        SettingsBundle::writeToSettingsValueForSetting(ns::Value(language), kSettingLanguage);
        ns::NotificationCenter::defaultCenter().post(UpdateLanguageNotif);
        ns::RunLoop::main().runUntilIdle();
    };
    select("ZV", "en");
    auto sections = std::make_shared<Sections>();
    // Made as the nib factory makes them: created, then their language and skin applied.
    table->registerHeaderFooterView("header", [] {
        auto header = ui::View::create<CaptionHeader>(ui::Rect(0, 0, 320, 30));
        header->postNewFromXib();
        return header;
    });
    table->setDataSource(sections);
    table->setDelegate(sections);
    table->reloadData();
    table->layoutIfNeeded();
    const auto lightColor = UIColorSkin::colorThemeName("discValueLabelTextColor", kColorCategoryFont);
    const auto english = NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("timeFrom");
    // Asks the table anew on each call, because a reload may exchange the views. Sections without
    // a header on show are skipped, so the size is the number of headers shown.
    auto headers = [&] {
        std::vector<std::shared_ptr<CaptionHeader>> shown;
        for (std::int64_t s = 0; s < table->numberOfSections(); ++s)
            if (auto header = std::dynamic_pointer_cast<CaptionHeader>(table->headerViewForSection(s)))
                shown.push_back(header);
        return shown;
    };
    ASSERT_EQ(headers().size(), 4u);
    EXPECT_EQ(headers().front()->caption()->text(), english);
    // Two headers go to the reuse pool.
    sections->sections = 2;
    table->reloadData();
    table->layoutIfNeeded();
    // Stands in no collection view, so the change must reach it without a parent that passes it
    // on.
    auto reusable = ui::View::create<CaptionReusableView>(ui::Rect(0, 0, 220, 30));
    reusable->postNewFromXib();
    EXPECT_EQ(reusable->caption()->text(), english);

    select("ZVDark", "el");
    const auto darkColor = UIColorSkin::colorThemeName("discValueLabelTextColor", kColorCategoryFont);
    const auto greek = NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("timeFrom");
    ASSERT_FALSE(ui::colorsEqual(lightColor, darkColor)) << "the skins differ here";
    ASSERT_NE(english, greek) << "the languages differ here";

    sections->sections = 4;
    table->reloadData();
    table->layoutIfNeeded();
    ASSERT_EQ(headers().size(), 4u);
    reusable->layoutIfNeeded();
    for (const auto& header : headers()) {
        header->layoutIfNeeded();
        EXPECT_EQ(header->caption()->text(), greek);
        EXPECT_TRUE(ui::colorsEqual(header->caption()->textColor(), darkColor));
    }
    EXPECT_EQ(reusable->caption()->text(), greek);
    EXPECT_TRUE(ui::colorsEqual(reusable->caption()->textColor(), darkColor));
    select("ZV", "en");
    reusable->layoutIfNeeded();
    EXPECT_EQ(reusable->caption()->text(), english);
}

TEST_F(ZOVTableViewTest, RendersThemedCellsWithTheirSeparators) {
    table->applyTheme(0, nullptr);
    table->setBackgroundColor(ui::Color::whiteColor());
    table->setCustomSeparatorStyle(ZOVTableView::kSeparatorLine);
    table->hideEmptyCells();
    table->reloadData();
    table->layoutIfNeeded();
    // The cells register and get their separators in their own layout, so this must precede the
    // drawing; the table is then laid out once more to settle.
    for (const auto& cell : table->visibleCells()) cell->layoutIfNeeded();
    table->layoutIfNeeded();
    const std::string path = testsupport::tempDir() + "/themed-table.png";
    ns::Error error;
    // At scale 1 a point is one pixel, so the pixel positions below equal the table's coordinates.
    ASSERT_TRUE(ui::ImageRenderer({320, 300}, 1)
                    .writePNG(
                        path, [&](ui::GraphicsContext& c) { table->layer()->renderInContext(c); }, &error))
        << error.localizedDescription();
    auto image = ui::Image::imageWithContentsOfFile(path);
    ASSERT_NE(image, nullptr);
    auto border = UIColorSkin::colorThemeName(
        *UIColorSkin::getColorThemeNameForIndex(ZOVTableView::kCellBorderColorIndex), kColorCategoryBack);
    ASSERT_NE(border, nullptr);
    // The first row's line is its last point (row 0 spans 0..44); its middle is not the line's colour.
    auto line = image->colorAtPixel(160, 43);
    // The tolerance of 0.02 is about 5 steps out of 255, enough for rounding on the way through
    // the image file.
    EXPECT_NEAR(line->red(), border->red(), 0.02);
    EXPECT_NEAR(line->green(), border->green(), 0.02);
    EXPECT_NEAR(line->blue(), border->blue(), 0.02);
    EXPECT_EQ(table->tableFooterView()->frame().size.height, 0) << "no empty rows below";
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
