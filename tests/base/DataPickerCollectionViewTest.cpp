// The data picker collection: sections kept in the order of their keys, the cell each section uses, a list shown
// once its cell is registered, taps reported to (and refused by) the delegate, and the cell's content for each kind
// of value (text and its colour, image or colour swatch, count bubble, arrow for sub-values, protected values).
// The pictures of a list with every kind of value, in both skins at phone and tablet size, go to
// build/screens/base-datacollection/ and must pass the screen audit.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Categories/NSStringTranslationAdditions.h"
#include "DataPicker/DataPickerCollectionView.h"
#include "DataPicker/DataPickerCollectionViewCell.h"
#include "ScreenAudit.h"
#include "ScreenForms.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/Clock.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/Color.h"
#include "ui/EventInjector.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using Values = DataPickerCollectionView::ValueList;

// The description doubles as the expected label text: the tests compare a cell's dataLabel() with
// the string passed here.
ModelDataPickerObject::Ptr value(const std::string& descr) {
    auto v = ModelDataPickerObject::create();
    v->setDescr(descr);
    return v;
}

// Records what the list tells it, and refuses taps when asked to.
class RecordingDelegate : public ModelDataPickerObjectDelegate {
public:
    // The answer to the should-select question is the negation of this flag, so a new delegate
    // accepts taps until a test sets it.
    bool refuse = false;
    // Filled before the answer is given, so a refused tap still leaves its value here while
    // selected stays empty. The difference between the two vectors is what tells a refusal from a
    // tap that never arrived.
    std::vector<ModelDataPickerObject::Ptr> asked;
    std::vector<ModelDataPickerObject::Ptr> selected;
    bool modelDataPickerObjectSenderShouldSelectModelDataPickerObject(ns::Object&,
                                                                      const ModelDataPickerObject::Ptr& v) override {
        asked.push_back(v);
        return !refuse;
    }
    void modelDataPickerObjectSenderDidSelectModelDataPickerObject(ns::Object&,
                                                                   const ModelDataPickerObject::Ptr& v) override {
        selected.push_back(v);
    }
};

// A test calls show() before it touches host, vertical or horizontal, which are null until then.
// Calling show() again replaces all three, so cells taken from the earlier lists no longer belong
// to the screen under test.
class DataPickerCollectionViewTest : public testsupport::ScreenTest {
protected:
    DataPickerCollectionViewTest() : ScreenTest("base-datacollection") {}
    // Fonts and clock are put in place before show() opens a window. The clock is a member with an
    // initializer, so it exists by the time this runs and each test starts with a new one.
    void SetUp() override {
        testsupport::useBundleFonts();
        useClock(clock);
    }

    // A list as a screen's nib gives it: its layout set, then woken (which registers its cell). Not woken, it has no
    // cell yet.
    static std::shared_ptr<DataPickerCollectionView> makeList(ui::CollectionViewScrollDirection direction,
                                                              ui::Size itemSize, bool awake = true) {
        // Direction and item size are all that tells the vertical list and the horizontal strip
        // apart when they are made. The two count cases further down rely on the lists showing
        // different bubbles.
        auto flow = std::make_shared<ui::CollectionViewFlowLayout>();
        flow->setScrollDirection(direction);
        flow->setItemSize(itemSize);
        flow->setMinimumLineSpacing(4);
        flow->setSectionInset(ui::EdgeInsets{4, 8, 4, 8});
        auto list = ui::View::create<DataPickerCollectionView>();
        list->setCollectionViewLayout(flow);
        // show() places the lists by constraints. Constraints derived from the autoresizing mask
        // would compete with those, so they are turned off.
        list->setTranslatesAutoresizingMaskIntoConstraints(false);
        // Passing false leaves this step out, which lets a test apply values while no cell is
        // registered.
        if (awake) list->awakeFromNib();
        return list;
    }

    // A store screen holding a vertical list over a horizontal strip.
    void show(const char* skin, const testsupport::ScreenForm& form) {
        openWindow(skin, form);
        host = ZOVViewController::create<ZOVViewController>();
        // The 16 is the left and right section insets, 8 + 8. On a phone 320 wide a cell is 304
        // and fills its row; on a pad 768 wide it is 368, and two cells take 736 of the 752
        // between the insets. Changing the insets in makeList means changing this too.
        const ui::Float itemWidth =
            form.idiom == ui::UserInterfaceIdiom::Pad ? form.size.width / 2 - 16 : form.size.width - 16;
        vertical = makeList(ui::CollectionViewScrollDirection::Vertical, {itemWidth, 44});
        // The height of 56 plus the 4 + 4 of vertical section inset gives exactly the 64 the strip
        // is constrained to below.
        horizontal = makeList(ui::CollectionViewScrollDirection::Horizontal, {150, 56});
        const auto view = host->view();
        // Both lists have to be in the host's view before the constraints are activated, since
        // constraints between views need a common ancestor.
        view->addSubview(vertical);
        view->addSubview(horizontal);
        const auto& safe = view->safeAreaLayoutGuide();
        // The vertical list has no height of its own: it gets what the strip's 64 and the two gaps
        // of 8 leave. A safe area 460 high gives it 460 - 64 - 8 - 8 = 380.
        ui::LayoutConstraint::activateConstraints({
            vertical->topAnchor().constraintEqualToAnchor(safe->topAnchor(), 0),
            vertical->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor(), 0),
            vertical->trailingAnchor().constraintEqualToAnchor(safe->trailingAnchor(), 0),
            horizontal->topAnchor().constraintEqualToAnchor(vertical->bottomAnchor(), 8),
            horizontal->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor(), 0),
            horizontal->trailingAnchor().constraintEqualToAnchor(safe->trailingAnchor(), 0),
            horizontal->bottomAnchor().constraintEqualToAnchor(safe->bottomAnchor(), -8),
            horizontal->heightAnchor().constraintEqualToConstant(64),
        });
        showInWindow(host);
        settle();
    }
    // Layout comes after pump() so that cells and frames read next include whatever pump() brought
    // about. Call it after changing a list and before looking at its cells.
    void settle() {
        pump();
        window->layoutIfNeeded();
    }

    // The section is a position in the list, not the key given to applyDataPickerArray: with keys
    // 0 and 5, the values of key 5 are at section 1. The result is null when the list has no cell
    // for the row or the cell is of another type, so callers check it first.
    std::shared_ptr<DataPickerCollectionViewCell> cellAt(DataPickerCollectionView& list, std::int64_t row,
                                                         std::int64_t section = 0) {
        return std::dynamic_pointer_cast<DataPickerCollectionViewCell>(
            list.cellForItemAtIndexPath(ns::IndexPath::forRow(row, section)));
    }
    // Taps the middle of the cell, converted to window coordinates because the injector works on
    // the window. For row 1 of an unscrolled list that is 4 + 44 + 4 + 22 = 74 below the list's
    // top. A missing cell ends only this helper: the failure is recorded, but the calling test
    // goes on.
    void tap(DataPickerCollectionView& list, std::int64_t row) {
        auto cell = cellAt(list, row);
        ASSERT_NE(cell, nullptr);
        const ui::Rect frame = cell->convertRectToView(cell->bounds(), window.get());
        ui::EventInjector::tap(*window, {frame.midX(), frame.midY()});
        ui::EventInjector::wait(0.3);
        settle();
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<ZOVViewController> host;
    std::shared_ptr<DataPickerCollectionView> vertical;
    std::shared_ptr<DataPickerCollectionView> horizontal;
};

TEST_F(DataPickerCollectionViewTest, SectionsFollowTheirKeysAndUseTheirOwnCellOrThatOfSectionZero) {
    show("ZV", testsupport::kScreenForms[0]);
    const Values fives = {value("five a"), value("five b")};
    const Values zeros = {value("zero")};
    // Key 5 is applied before key 0 on purpose. Keeping the order of application would give {5,
    // 0}, so the check below can pass only if the keys are sorted.
    vertical->applyDataPickerArray(fives, 5);
    vertical->applyDataPickerArray(zeros, 0);
    settle();
    EXPECT_EQ(vertical->sectionsArray(), (std::vector<std::int64_t>{0, 5}));
    EXPECT_EQ(vertical->numberOfSections(), 2);
    EXPECT_EQ(vertical->numberOfItemsInSection(1), 2);
    // Lookups go by position: 1 is the second section, holding key 5. With two sections, 2 is just
    // past the end and -1 just before the start, and both give nullopt.
    EXPECT_EQ(vertical->getDataPickerArrayAtSection(1), std::optional<Values>(fives));
    EXPECT_EQ(vertical->getDataPickerArrayAtSection(2), std::nullopt);
    EXPECT_EQ(vertical->getDataPickerArrayAtSection(-1), std::nullopt);
    ASSERT_NE(cellAt(*vertical, 1, 1), nullptr);
    EXPECT_EQ(cellAt(*vertical, 1, 1)->dataLabel()->text(), "five b");

    const std::string zeroCell = DataPickerCollectionView::cellIdentifierForSection(0);
    // No cell has been registered for section 1 yet, so it answers with the identifier of section
    // 0.
    EXPECT_EQ(vertical->getRegisteredCellIdentifierAtSection(1), zeroCell);
    // The not-found section does not fall back to section 0's cell; it has no identifier at all.
    EXPECT_EQ(vertical->getRegisteredCellIdentifierAtSection(DataPickerCollectionView::kSectionNotFound), std::nullopt);
    // A nib nobody registered, and the not-found section, change nothing.
    vertical->registerCellNib("NoSuchCellNib", 1);
    vertical->registerCellNib(DataPickerCollectionViewCell::kHorizontalNibName,
                              DataPickerCollectionView::kSectionNotFound);
    // One check covers both calls above: if either had registered something for section 1, the
    // identifier would no longer be section 0's.
    EXPECT_EQ(vertical->getRegisteredCellIdentifierAtSection(1), zeroCell);
    // The number is the one getRegisteredCellIdentifierAtSection takes, 1, although the key of
    // that section is 5. From here the section's own identifier replaces the fallback.
    vertical->registerCellNib(DataPickerCollectionViewCell::kHorizontalNibName, 1);
    EXPECT_EQ(vertical->getRegisteredCellIdentifierAtSection(1), DataPickerCollectionView::cellIdentifierForSection(1));

    // The not-found key is ignored; nil removes its key's section.
    vertical->applyDataPickerArray(zeros, DataPickerCollectionView::kSectionNotFound);
    EXPECT_EQ(vertical->sectionsArray(), (std::vector<std::int64_t>{0, 5}));
    // Removing key 5 takes away the section at position 1; key 0 keeps its place at position 0.
    vertical->applyDataPickerArray(std::nullopt, 5);
    settle();
    EXPECT_EQ(vertical->sectionsArray(), (std::vector<std::int64_t>{0}));
    EXPECT_EQ(vertical->numberOfSections(), 1);
}

TEST_F(DataPickerCollectionViewTest, AListAppliedBeforeItsCellIsShownOnceTheCellIsRegistered) {
    show("ZV", testsupport::kScreenForms[0]);
    auto late = makeList(ui::CollectionViewScrollDirection::Vertical, {300, 44}, false);
    host->view()->addSubview(late);
    // This list gets no constraints, so its frame is set by hand. Two rows need 4 + 44 + 4 + 44 +
    // 4 = 100 of the 200 in height, so both are visible and the count of visible cells can be
    // compared with the number of values.
    late->setFrame(ui::Rect(0, 0, 320, 200));
    const Values values = {value("one"), value("two")};
    late->applyDataPickerArray(values);
    settle();
    // Until a cell exists the list only remembers that it has to reload. Its data source stays
    // null, so the collection view has nobody to ask for cells that could not be made yet.
    EXPECT_TRUE(late->shouldReload());
    EXPECT_EQ(late->dataSource(), nullptr);
    // The values are not applied a second time: registering the cell must be enough to bring up
    // those given earlier.
    late->registerCellNib(DataPickerCollectionViewCell::xibName());
    settle();
    EXPECT_FALSE(late->shouldReload());
    EXPECT_EQ(late->visibleCells().size(), values.size());
    ASSERT_NE(cellAt(*late, 1), nullptr);
    EXPECT_EQ(cellAt(*late, 1)->dataLabel()->text(), "two");
}

TEST_F(DataPickerCollectionViewTest, ATapIsReportedUnlessTheDelegateRefusesIt) {
    struct Case {
        const char* name;
        bool refuse;
    };
    for (const Case& c : {Case{"accepted", false}, Case{"refused", true}}) {
        SCOPED_TRACE(c.name);
        // Each round opens a new screen, so the selection left by the accepted tap cannot carry
        // over into the refused one.
        show("ZV", testsupport::kScreenForms[0]);
        const Values values = {value("first"), value("second")};
        // The local pointer keeps the delegate alive through the tap, whatever hold the list has
        // on it.
        auto delegate = std::make_shared<RecordingDelegate>();
        delegate->refuse = c.refuse;
        vertical->setDataPickerDelegate(delegate);
        vertical->applyDataPickerArray(values);
        settle();
        tap(*vertical, 1);
        // Comparing the whole vector also proves that the delegate is asked exactly once and only
        // about the tapped row. This holds in both rounds; only the next two checks depend on the
        // refusal.
        EXPECT_EQ(delegate->asked, (Values{values[1]}));
        EXPECT_EQ(delegate->selected, c.refuse ? Values{} : Values{values[1]});
        EXPECT_EQ(vertical->indexPathsForSelectedItems().empty(), c.refuse);
    }
    // A row outside its list selects without a word to the delegate.
    auto delegate = std::make_shared<RecordingDelegate>();
    // Refusing makes the check below meaningful: had the delegate been asked, the answer would be
    // false, so true can only come from the list itself.
    delegate->refuse = true;
    vertical->setDataPickerDelegate(delegate);
    // The list still holds the two values of the last round, so row 7 is well past its end.
    const auto outside = ns::IndexPath::forRow(7, 0);
    EXPECT_TRUE(vertical->shouldSelectItemAtIndexPath(*vertical, outside));
    vertical->didSelectItemAtIndexPath(*vertical, outside);
    EXPECT_TRUE(delegate->asked.empty());
    EXPECT_TRUE(delegate->selected.empty());
}

TEST_F(DataPickerCollectionViewTest, TheCellShowsWhatTheValueAsksFor) {
    // The defaults describe a cell with text alone that can be tapped. An empty textColor means
    // the colour is not checked, and an empty bubbleTitle means no bubble, which differs from "",
    // a bubble without a title.
    struct Expect {
        std::optional<std::array<double, 4>> textColor;  // red, green, blue, alpha (0-1)
        bool image = false;                              // an image is shown in the image area
        bool swatch = false;                             // a colour swatch is shown in the image area
        std::optional<std::string> bubbleTitle;          // shown with this title ("" for the check image)
        bool arrow = false;
        bool enabled = true;
    };
    const auto textColor = [](double r, double g, double b, double a) {
        Expect e;
        e.textColor = std::array<double, 4>{r, g, b, a};
        return e;
    };
    // Starts from the defaults and lets the case change what it needs, so each entry states only
    // how it differs from a plain cell.
    const auto with = [](auto set) {
        Expect e;
        set(e);
        return e;
    };
    struct Case {
        const char* name;
        bool horizontal;
        // Runs on a value whose description is already the case's name, so the name is also the
        // label text checked later.
        std::function<void(ModelDataPickerObject&)> make;
        Expect expect;
    };
    // Colour parts run to 255 and an optional fourth part is a percentage: "255|0|0|50" gives red
    // 255/255 = 1 and alpha 50/100 = 0.5, while three parts give an opaque colour. A plain
    // vertical case must stay first, because its cell is the yardstick for label width.
    const std::vector<Case> cases = {
        {"plain", false, [](ModelDataPickerObject&) {}, Expect{}},
        {"red text", false, [](ModelDataPickerObject& v) { v.setLabelTextColorName("255|0|0"); },
         textColor(1, 0, 0, 1)},
        {"half red text", false, [](ModelDataPickerObject& v) { v.setLabelTextColorName("255|0|0|50"); },
         textColor(1, 0, 0, 0.5)},
        {"image", false,
         [](ModelDataPickerObject& v) {
             v.setImageName("addButton");
             // The image needs this as well as its name: the case after this one sets the name
             // alone and expects no image.
             v.setImageBundlePath(1);
             v.setImageTintColorName("tintDefaultColor");
         },
         with([](Expect& e) { e.image = true; })},
        {"image name without group", false, [](ModelDataPickerObject& v) { v.setImageName("addButton"); }, Expect{}},
        {"rgb swatch", false, [](ModelDataPickerObject& v) { v.setImageBackgroundColorName("0|128|0"); },
         with([](Expect& e) { e.swatch = true; })},
        {"skin swatch", false, [](ModelDataPickerObject& v) { v.setImageBackgroundColorName("bubbleBackgroundColor"); },
         with([](Expect& e) { e.swatch = true; })},
        {"count", false, [](ModelDataPickerObject& v) { v.setBubbleNumber(3); },
         with([](Expect& e) { e.bubbleTitle = "3"; })},
        {"count of zero", false, [](ModelDataPickerObject& v) { v.setBubbleNumber(0); }, Expect{}},
        {"count, horizontal", true, [](ModelDataPickerObject& v) { v.setBubbleNumber(3); },
         with([](Expect& e) { e.bubbleTitle = ""; })},
        {"sub-values", false,
         [](ModelDataPickerObject& v) { v.setModelDataPickerObjectsArray({ModelDataPickerObject::create()}); },
         with([](Expect& e) { e.arrow = true; })},
        {"protected", false, [](ModelDataPickerObject& v) { v.setIsProtected(1); },
         with([](Expect& e) { e.enabled = false; })},
    };
    // In a single column the eleven vertical cases need 4 + 11 * 44 + 10 * 4 + 4 = 532 in height.
    // When adding cases, keep them within the form's visible area, since the loop below fails on a
    // row without a cell.
    show("ZV", testsupport::kScreenForms[1]);
    Values vertical_values, horizontal_values;
    for (const Case& c : cases) {
        auto v = value(c.name);
        c.make(*v);
        (c.horizontal ? horizontal_values : vertical_values).push_back(v);
    }
    vertical->applyDataPickerArray(vertical_values);
    horizontal->applyDataPickerArray(horizontal_values);
    settle();
    // Rows are counted per list, because the cases are split between two lists but keep their
    // order in each. "sub-values" is the eleventh case yet sits at vertical row 9, as "count,
    // horizontal" before it took row 0 of the strip.
    std::size_t verticalRow = 0, horizontalRow = 0;
    std::shared_ptr<DataPickerCollectionViewCell> plain;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto cell = c.horizontal ? cellAt(*horizontal, horizontalRow++) : cellAt(*vertical, verticalRow++);
        ASSERT_NE(cell, nullptr);
        if (!plain) plain = cell;
        const Expect& e = c.expect;
        EXPECT_EQ(cell->dataLabel()->text(), c.name);
        if (e.textColor) {
            const auto color = cell->dataLabel()->textColor();
            ASSERT_NE(color, nullptr);
            EXPECT_NEAR(color->red(), (*e.textColor)[0], 0.01);
            EXPECT_NEAR(color->green(), (*e.textColor)[1], 0.01);
            EXPECT_NEAR(color->blue(), (*e.textColor)[2], 0.01);
            EXPECT_NEAR(color->alpha(), (*e.textColor)[3], 0.01);
        }
        const auto image = cell->dataImageView();
        // Alpha and width are checked apart: a view that is only transparent would still take room
        // from the text, so an unused image area must also shrink to zero width.
        EXPECT_EQ(image->alpha(), e.image || e.swatch ? 1 : 0);
        // A swatch is the image view's background colour with no image in it, so only the image
        // cases expect one here.
        EXPECT_EQ(image->image() != nullptr, e.image);
        EXPECT_EQ(image->frame().width() > 0, e.image || e.swatch);
        if (e.swatch) {
            ASSERT_NE(image->backgroundColor(), nullptr);
            EXPECT_GT(image->backgroundColor()->alpha(), 0);
        }
        const auto bubble = cell->bubbleButton();
        EXPECT_EQ(bubble->alpha(), e.bubbleTitle ? 1 : 0);
        if (e.bubbleTitle) {
            // A button with no title counts as "", which is what the horizontal cell's bubble is
            // expected to have.
            EXPECT_EQ(bubble->titleForState(ui::ControlStateNormal).value_or(""), *e.bubbleTitle);
            // The bubble shows either a number or an image, never both: the image must be there
            // exactly when the expected title is empty.
            EXPECT_EQ(bubble->imageForState(ui::ControlStateNormal) != nullptr, e.bubbleTitle->empty());
            EXPECT_GT(bubble->frame().width(), 0);
        }
        EXPECT_EQ(cell->rightArrowImageView()->alpha(), e.arrow ? 1 : 0);
        EXPECT_EQ(cell->rightArrowImageView()->frame().width() > 0, e.arrow);
        EXPECT_EQ(cell->isUserInteractionEnabled(), e.enabled);
        // Without an arrow, bubble or image, the text has the cell's room.
        if (e.arrow) {
            // Both cells belong to the vertical list and have the same width, so a narrower label
            // can only come from the room the arrow takes.
            EXPECT_LT(cell->dataLabel()->frame().width(), plain->dataLabel()->frame().width());
        }
    }
}

TEST_F(DataPickerCollectionViewTest, AReusedCellForgetsItsArrowAndImage) {
    show("ZV", testsupport::kScreenForms[0]);
    // Uses the image area, the bubble and the arrow at once, so the bare value that follows has
    // all three to clear.
    auto rich = value("rich");
    rich->setModelDataPickerObjectsArray({value("child")});
    rich->setImageBackgroundColorName("0|0|255");
    rich->setBubbleNumber(4);
    auto bare = value("bare");
    vertical->applyDataPickerArray(Values{rich});
    settle();
    auto cell = cellAt(*vertical, 0);
    ASSERT_NE(cell, nullptr);
    // The new value goes straight into the cell already showing the rich one, which is what reuse
    // amounts to, without depending on when the list recycles its cells.
    cell->setDataPickerObject(bare);
    // The widths read below change only once layout has run.
    window->layoutIfNeeded();
    EXPECT_EQ(cell->rightArrowImageView()->alpha(), 0);
    EXPECT_EQ(cell->dataImageView()->alpha(), 0);
    EXPECT_EQ(cell->bubbleButton()->alpha(), 0);
    EXPECT_EQ(cell->dataImageView()->frame().width(), 0);
    EXPECT_EQ(cell->rightArrowImageView()->frame().width(), 0);

    // A translation key wins over the description.
    auto translated = value("not shown");
    translated->setTranslationKey("labelCustomers");
    // The expected text is looked up by the same key, so the test does not depend on the language
    // in use. The last check rules out the description being shown instead.
    cell->setDataPickerObject(translated);
    EXPECT_EQ(cell->dataLabel()->text(),
              NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("labelCustomers"));
    EXPECT_NE(cell->dataLabel()->text(), "not shown");
}

// A value of every kind, in two sections, and a horizontal strip of values with counts.
// The red text is the store's own colour for each skin's background.
void fillForPictures(DataPickerCollectionView& list, DataPickerCollectionView& strip, bool dark,
                     std::vector<Values>& keep) {
    // Has no description, so its label depends on the translation key alone.
    auto translated = ModelDataPickerObject::create();
    translated->setTranslationKey("labelCustomers");
    auto red = value("Red label");
    red->setLabelTextColorName(dark ? "255|120|120" : "190|20|20");
    auto icon = value("With an icon");
    icon->setImageName("addButton");
    icon->setImageBundlePath(1);
    icon->setImageTintColorName("tintDefaultColor");
    auto swatch = value("Green swatch");
    swatch->setImageBackgroundColorName("40|160|70");
    auto count = value("Three selected");
    count->setBubbleNumber(3);
    // Long text together with a three-digit count puts the label under the most pressure, which is
    // where clipping or overlap would appear in the audit.
    auto many = value("A long description that needs more room than a phone gives it");
    many->setBubbleNumber(128);
    auto sub = value("Has sub-values");
    sub->setModelDataPickerObjectsArray({value("child")});
    auto locked = value("Protected");
    locked->setIsProtected(1);
    // The indexes 0, 1 and 2 used below are right only if keep is empty on entry, so the caller
    // passes a new vector for each picture.
    keep.push_back({translated, red, icon, swatch, count});
    keep.push_back({many, sub, locked});
    list.applyDataPickerArray(keep[0], 0);
    // Key 5 becomes the second section, at position 1.
    list.applyDataPickerArray(keep[1], 5);
    auto s1 = value("Sizes");
    s1->setBubbleNumber(2);
    auto s2 = value("Colours of the season");
    s2->setImageBackgroundColorName("bubbleBackgroundColor");
    auto s3 = value("Brands");
    s3->setModelDataPickerObjectsArray({value("child")});
    // The strip gets a count, a swatch and an arrow, so the horizontal cell is pictured with each
    // of them.
    keep.push_back({s1, s2, s3});
    strip.applyDataPickerArray(keep[2]);
}

TEST_F(DataPickerCollectionViewTest, AListOfEveryKindPassesTheAuditInBothSkinsAndForms) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            // Skin and form are both part of the name, so no combination writes over the picture
            // of another.
            const std::string name = std::string(skin) + "-" + form.name + "-values";
            SCOPED_TRACE(name);
            show(skin, form);
            // Declared inside the loop so that it starts empty for fillForPictures and lasts until
            // the picture has been taken.
            std::vector<Values> keep;
            fillForPictures(*vertical, *horizontal, std::string(skin) == "ZVDark", keep);
            settle();
            // An empty list could pass the audit without showing anything, so both lists are
            // checked for content before the picture is taken.
            EXPECT_EQ(vertical->numberOfSections(), 2);
            EXPECT_FALSE(horizontal->visibleCells().empty());
            auto report = shoot(name);
            // An expectation rather than an assertion: one bad picture does not stop the remaining
            // combinations, and writeFindings() is still reached after the last of them.
            EXPECT_TRUE(report.isClean()) << report.summary();
        }
    }
    writeFindings();
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
