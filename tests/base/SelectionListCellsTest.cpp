// The rows and tiles of the selection lists, loaded from their nibs and fed the kinds of entries the lists hold
// (strings, numbers, dictionaries, records, picker values): what each shows, when a row is greyed out, the colour
// box and image rules, the check mark against the selected background, the tile's redraw on a save report from
// another thread, and the expandable row's buttons and border lines.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ModelDataPicker/ModelDataPickerCollectionViewCell.h"
#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ModelDataPicker/ModelDataPickerTableViewCell.h"
#include "ModelDataPicker/ResizableTableViewCell.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ns/UserDefaults.h"
#include "orm/NEBOrmModel.h"
#include "ui/Color.h"
#include "ui/EventInjector.h"
#include "ui/Image.h"
#include "ui/LayoutConstraint.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

// Records shown by the cells: one with an "active" column, one without.
#define CELL_TEST_AREA_COLUMNS(X) \
    X(code, setCode, NSString)    \
    X(descr, setDescr, NSString)  \
    X(active, setActive, NSNumber)
class CellTestArea : public NEBOrmModel {
    NEB_RECORD(CellTestArea, NEBOrmModel, CELL_TEST_AREA_COLUMNS)
};
#define CELL_TEST_TAG_COLUMNS(X) \
    X(code, setCode, NSString)   \
    X(descr, setDescr, NSString)
class CellTestTag : public NEBOrmModel {
    NEB_RECORD(CellTestTag, NEBOrmModel, CELL_TEST_TAG_COLUMNS)
};
NEB_RECORD_DEFINE(CellTestArea, [](NEBOrmClass& c) { c.setTable("cell_test_area").setPrimaryKey({"code"}); })
NEB_RECORD_DEFINE(CellTestTag, [](NEBOrmClass& c) { c.setTable("cell_test_tag").setPrimaryKey({"code"}); })

namespace {

// An object read by key with a ready image, as records with a photo are.
class PhotoEntry : public ns::Object {
public:
    std::string descr;
    std::shared_ptr<ui::Image> photo;
    const ns::Class& objectClass() const override {
        static const ns::Class cls(
            "CellTestPhotoEntry", &ns::Class::rootClass(), {},
            {{"descr",
              "NSString",
              [](const ns::Object& o) { return ns::Value(static_cast<const PhotoEntry&>(o).descr); },
              {}},
             {"modelImage",
              "UIImage",
              [](const ns::Object& o) { return ns::Value(static_cast<const PhotoEntry&>(o).photo); },
              {}}});
        return cls;
    }
};

// An object with a skin image name and no image group.
class NamedImageEntry : public ns::Object {
public:
    const ns::Class& objectClass() const override {
        static const ns::Class cls(
            "CellTestNamedImageEntry", &ns::Class::rootClass(), {},
            {{"descr", "NSString", [](const ns::Object&) { return ns::Value("Groups"); }, {}},
             {"imageName", "NSString", [](const ns::Object&) { return ns::Value("groupImage"); }, {}}});
        return cls;
    }
};

std::shared_ptr<ModelDataPickerObject> pickerValue(const std::string& descr) {
    auto value = ModelDataPickerObject::create();
    value->setDescr(descr);
    return value;
}

class SelectionListCellsTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ensureRegistered();
        testsupport::useBundleFonts();
        // The shipped skins and strings, whatever bundle an earlier test left selected.
        testsupport::useBundle(ORVAN_RESOURCES_DIR);
        testsupport::selectLanguage("en");
        ns::UserDefaults::standard().setObject(ns::Value("ZV"), "skin");
    }
    void TearDown() override { ns::RunLoop::main().runUntilIdle(); }

    static std::shared_ptr<ModelDataPickerTableViewCell> row() {
        auto cell =
            ZOVTableViewCell::newFromXibName<ModelDataPickerTableViewCell>(ModelDataPickerTableViewCell::kNibName);
        EXPECT_NE(cell, nullptr) << "the row's nib is registered";
        if (cell) cell->setFrame(ui::Rect(0, 0, 375, 50));
        return cell;
    }
    static std::shared_ptr<ModelDataPickerCollectionViewCell> tile() {
        auto cell = ZOVCollectionViewCell::newFromXibName<ModelDataPickerCollectionViewCell>(
            ModelDataPickerCollectionViewCell::kNibName);
        EXPECT_NE(cell, nullptr) << "the tile's nib is registered";
        if (cell) cell->setFrame(ui::Rect(0, 0, 150, 150));
        return cell;
    }
    static double alphaOfBackground(const std::shared_ptr<ui::View>& view) {
        return view->backgroundColor() ? view->backgroundColor()->alpha() : 0.0;
    }
};

// What a row shows for each kind of entry, and whether it is greyed out.
TEST_F(SelectionListCellsTest, RowShowsEveryKindOfEntry) {
    auto area = std::make_shared<CellTestArea>();
    area->setDescr("North");
    area->setActive(ns::Value(0));
    auto openArea = std::make_shared<CellTestArea>();
    openArea->setDescr("South");
    auto tag = std::make_shared<CellTestTag>();
    tag->setDescr("Gold");
    const struct {
        const char* what;
        ns::Value entry;
        std::string text;
        bool enabled;
    } cases[] = {
        {"string", ns::Value("Athens"), "Athens", true},
        {"integer", ns::Value(12), "12", true},
        {"real", ns::Value(2.5), "2.5", true},
        {"dictionary", ns::Value{{"descr", "Custom row"}, {"active", 1}}, "Custom row", true},
        {"inactive dictionary", ns::Value{{"descr", "Closed"}, {"active", 0}}, "Closed", false},
        {"dictionary without descr", ns::Value{{"code", "X"}}, "", true},
        {"dictionary with null active", ns::Value{{"descr", "Open"}, {"active", ns::Value::null()}}, "Open", true},
        {"inactive record", ns::Value(area), "North", false},
        {"record with unset active", ns::Value(openArea), "South", true},
        {"record without an active column", ns::Value(tag), "Gold", true},
        {"picker value", ns::Value(pickerValue("Blue")), "Blue", true},
        {"object without descr", ns::Value(ui::Color::redColor()), "", true},
        {"array", ns::Value::array({ns::Value("a")}), "", true},
        {"nothing", ns::Value(), "", true},
    };
    auto cell = row();
    ASSERT_NE(cell, nullptr);
    // One cell, reused for every entry as a list reuses it.
    for (const auto& c : cases) {
        cell->setModelObject(c.entry);
        EXPECT_EQ(cell->firstDataLabel()->text(), c.text) << c.what;
        EXPECT_EQ(cell->isUserInteractionEnabled(), c.enabled) << c.what;
    }
}

// The box before the text: a picker value's skin image needs its image group; a background colour name alone
// makes a box without image; other entries show a skin image named by their keys.
TEST_F(SelectionListCellsTest, RowBoxFollowsImageAndColourRules) {
    const auto value = [](const char* image, std::optional<std::int64_t> group, const char* colour) {
        auto v = pickerValue("Entry");
        v->setImageName(image);
        v->setImageBundlePath(group);
        v->setImageBackgroundColorName(colour);
        return ns::Value(v);
    };
    const struct {
        const char* what;
        ns::Value entry;
        bool image;
        double width, height;
        const char* colour;  // skin colour name or RGB text; null: clear
    } cases[] = {
        {"image name without group", value("groupImage", std::nullopt, ""), false, 0, 24, nullptr},
        {"image with group", value("groupImage", 1, ""), true, 24, 32, nullptr},
        {"colour only", value("groupImage", std::nullopt, "tintDefaultColor"), false, 24, 24, "tintDefaultColor"},
        {"image and RGB colour", value("groupImage", 1, "255|0|0"), true, 24, 32, "255|0|0"},
        {"dictionary with image keys", ns::Value{{"descr", "D"}, {"imageName", "groupImage"}, {"imageBundlePath", 1}},
         true, 24, 32, nullptr},
        {"dictionary with a colour", ns::Value{{"descr", "D"}, {"getBackgroundRGBColor", "0|0|255"}}, false, 32, 24,
         "0|0|255"},
        {"plain string", ns::Value("S"), false, 0, 24, nullptr},
        {"plain dictionary", ns::Value{{"descr", "D"}}, false, 0, 24, nullptr},
    };
    auto cell = row();
    ASSERT_NE(cell, nullptr);
    for (const auto& c : cases) {
        cell->setModelObject(c.entry);
        auto box = cell->cellImageView();
        EXPECT_EQ(box->image() != nullptr, c.image) << c.what;
        EXPECT_EQ(cell->imageViewWidthConstraint()->constant(), c.width) << c.what;
        EXPECT_EQ(cell->imageViewHeightConstraint()->constant(), c.height) << c.what;
        if (!c.colour) {
            EXPECT_EQ(alphaOfBackground(box), 0) << c.what;
            continue;
        }
        const std::string colour = c.colour;
        auto expected = colour.find('|') != std::string::npos ? UIColorSkin::colorFromRGBString(colour)
                                                              : UIColorSkin::colorThemeName(colour, 2);
        ASSERT_NE(box->backgroundColor(), nullptr) << c.what;
        EXPECT_TRUE(box->backgroundColor()->isEqual(*expected)) << c.what;
    }
}

// A translation key wins over descr; the label colour and font follow the value and a reused row starts afresh.
TEST_F(SelectionListCellsTest, RowShowsPickerValueTranslationColourAndFont) {
    auto cell = row();
    ASSERT_NE(cell, nullptr);
    auto keyed = pickerValue("Not this");
    keyed->setTranslationKey("labelSearchList");
    keyed->setLabelTextColorName("200|0|0");
    keyed->setLabelFontStyle(5);
    keyed->setLabelFontSize(4);
    cell->setModelObject(keyed);
    EXPECT_EQ(cell->firstDataLabel()->text(), "Search");
    EXPECT_TRUE(cell->firstDataLabel()->textColor()->isEqual(*UIColorSkin::colorFromRGBString("200|0|0")));
    const double bigger = cell->firstDataLabel()->font()->pointSize();

    cell->setModelObject(pickerValue("Plain"));
    EXPECT_EQ(cell->firstDataLabel()->text(), "Plain");
    EXPECT_FALSE(cell->firstDataLabel()->textColor()->isEqual(*UIColorSkin::colorFromRGBString("200|0|0")));
    EXPECT_LT(cell->firstDataLabel()->font()->pointSize(), bigger);
}

// Shown as a check mark: no selection background, the check mark while selected. Shown as the selected background:
// the check mark is gone for good, and the box keeps its colour although the platform clears it on selection.
TEST_F(SelectionListCellsTest, CheckMarkAgainstSelectedBackground) {
    auto cell = row();
    ASSERT_NE(cell, nullptr);
    auto checked = pickerValue("Checked");
    checked->setSelectedAsChecked(true);
    cell->setModelObject(checked);
    EXPECT_EQ(cell->selectionStyle(), ui::TableViewCellSelectionStyle::None);
    EXPECT_FALSE(cell->firstDataLabelTrailingConstraint()->isActive());
    auto check = cell->selectedImageView();
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->alpha(), 0);
    cell->setSelected(true);
    EXPECT_EQ(check->alpha(), 1);
    EXPECT_TRUE(!cell->hasSelectedBackgroundView() || cell->selectedBackgroundView()->isHidden());
    cell->setSelected(false);
    EXPECT_EQ(check->alpha(), 0);
    // A long text ends before the check mark instead of running under it.
    auto longText = pickerValue("A very long entry whose text would run the whole width of the row and further on");
    longText->setSelectedAsChecked(true);
    cell->setModelObject(longText);
    cell->contentView()->layoutIfNeeded();
    EXPECT_LE(cell->firstDataLabel()->frame().maxX(), check->frame().minX());

    auto coloured = pickerValue("Coloured");
    coloured->setImageBackgroundColorName("255|0|0");
    cell->setModelObject(coloured);
    EXPECT_TRUE(cell->firstDataLabelTrailingConstraint()->isActive());
    EXPECT_EQ(check->superview(), nullptr) << "the check mark is removed";
    check.reset();
    EXPECT_EQ(cell->selectedImageView(), nullptr) << "and gone";
    cell->setSelected(true);
    EXPECT_FALSE(cell->selectedBackgroundView()->isHidden());
    EXPECT_EQ(alphaOfBackground(cell->contentView()), 0) << "nothing covers the selected background";
    EXPECT_EQ(alphaOfBackground(cell->cellImageView()), 1) << "the box's colour is put back";
    cell->setSelected(false);
    EXPECT_EQ(alphaOfBackground(cell->cellImageView()), 1);

    cell->setModelObject(checked);
    EXPECT_EQ(cell->selectedImageView(), nullptr) << "the check mark stays removed";
}

// The tile shows a ready image alone, or a skin image (group 1 without a group key) above the title.
TEST_F(SelectionListCellsTest, TileShowsImageOrImageName) {
    auto photo = std::make_shared<PhotoEntry>();
    photo->descr = "Photo";
    photo->photo = UIImageSkin::imageNamed("addButton", kImageGroupGlobal);
    ASSERT_NE(photo->photo, nullptr);
    auto noPhoto = std::make_shared<PhotoEntry>();
    noPhoto->descr = "No photo";
    auto named = std::make_shared<NamedImageEntry>();
    auto grouped = pickerValue("Grouped");
    grouped->setImageName("addButton");
    grouped->setImageBundlePath(1);
    auto tag = std::make_shared<CellTestTag>();
    tag->setDescr("Plain record");
    const struct {
        const char* what;
        std::shared_ptr<ns::Object> record;
        std::string title;
        bool titleShown;
        ui::ImagePtr image;
    } cases[] = {
        {"ready image", photo, "Photo", false, photo->photo},
        {"empty image", noPhoto, "No photo", true, nullptr},
        {"image name, no group key", named, "Groups", true, UIImageSkin::imageNamed("groupImage", 1)},
        {"picker value with group", grouped, "Grouped", true, UIImageSkin::imageNamed("addButton", 1)},
        {"record without image keys", tag, "Plain record", true, nullptr},
        {"picker value with group", grouped, "Grouped", true, UIImageSkin::imageNamed("addButton", 1)},
        {"picker value without image name", pickerValue("No image"), "No image", true, nullptr},
    };
    auto cell = tile();
    ASSERT_NE(cell, nullptr);
    for (const auto& c : cases) {
        cell->setModelObject(c.record);
        EXPECT_EQ(cell->titleDataLabel()->text(), c.title) << c.what;
        EXPECT_EQ(cell->titleDataLabel()->alpha(), c.titleShown ? 1 : 0) << c.what;
        EXPECT_EQ(cell->titleToSuperviewHeight()->isActive(), c.titleShown) << c.what;
        auto shown = cell->companyImageView()->image();
        EXPECT_EQ(shown != nullptr, c.image != nullptr) << c.what;
        if (shown && c.image) {
            EXPECT_EQ(shown->size(), c.image->size()) << c.what;
        }
    }
}

// A save report that arrives on the saving thread redraws the tile on the main queue, and only for its own record.
TEST_F(SelectionListCellsTest, TileRedrawsOnTheMainQueueAfterASaveReport) {
    auto cell = tile();
    ASSERT_NE(cell, nullptr);
    auto tag = std::make_shared<CellTestTag>();
    tag->setDescr("Before");
    cell->setModelObject(tag);
    ASSERT_EQ(tag->delegate().get(), static_cast<NEBOrmModelDelegate*>(cell.get())) << "the tile hears the record";

    tag->setDescr("After");
    std::thread saver([tag] {
        if (auto delegate = tag->delegate()) delegate->modelDidFinishSavingRecord(*tag);
    });
    saver.join();
    EXPECT_EQ(cell->titleDataLabel()->text(), "Before") << "not redrawn on the saving thread";
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(cell->titleDataLabel()->text(), "After");

    auto other = std::make_shared<CellTestTag>();
    tag->setDescr("Unreported");
    std::thread stranger([cell, other] { cell->modelDidFinishSavingRecord(*other); });
    stranger.join();
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(cell->titleDataLabel()->text(), "After") << "another record's save leaves the tile alone";
}

// The expandable row's delegate hears a change of button (while open) and every tap; the top border line of a
// view is made once.
class MoreInfoListener : public ResizableTableViewCellDelegate {
public:
    void resizableTableViewCellDidSelectedButton(ResizableTableViewCell&, ui::Button& button,
                                                 ui::Button* previous) override {
        heard.push_back(name(&button) + " replaces " + name(previous));
    }
    void resizableTableViewCellDidMoreInfoButtonTapped(ResizableTableViewCell&, ui::Button& button) override {
        heard.push_back(name(&button) + " tapped");
    }
    std::string name(const ui::Button* button) const {
        return button == first ? "first" : button == second ? "second" : "none";
    }
    const ui::Button* first = nullptr;
    const ui::Button* second = nullptr;
    std::vector<std::string> heard;
};

TEST_F(SelectionListCellsTest, ExpandableRowButtonsAndBorderLines) {
    ns::Clock::setCurrent(std::make_shared<ns::ManualClock>());
    auto window = ui::View::create<ui::Window>(ui::Rect(0, 0, 375, 200));
    window->makeKeyAndVisible();
    auto cell = ui::View::create<ResizableTableViewCell>(ui::Rect(0, 0, 375, 120));
    window->addSubview(cell);
    auto first = ui::View::create<ZOVButton>(ui::Rect(300, 10, 40, 40));
    auto second = ui::View::create<ZOVButton>(ui::Rect(250, 10, 40, 40));
    auto area = ui::View::create<ZOVView>(ui::Rect(0, 60, 375, 60));
    for (const auto& v : std::vector<ui::ViewPtr>{first, second, area}) cell->contentView()->addSubview(v);
    cell->setButtonMoreInfo(second);
    cell->setButtonMoreInfo(first);
    cell->setViewMoreInfo(area);
    auto listener = std::make_shared<MoreInfoListener>();
    listener->first = first.get();
    listener->second = second.get();
    cell->setResizableCellDelegate(listener);
    cell->applySkin();
    EXPECT_EQ(area->alpha(), 0) << "closed after the skin";
    window->layoutIfNeeded();
    const auto tap = [&](const std::shared_ptr<ZOVButton>& b) {
        ui::EventInjector::tap(*window, b->convertPointToView(b->bounds().center(), nullptr));
    };

    tap(second);
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"second tapped"})) << "closed: only the tap";
    listener->heard.clear();
    cell->applyMoreInfoSelection(true, false);
    EXPECT_EQ(area->alpha(), 1);
    EXPECT_TRUE(second->isSelected());
    tap(first);
    tap(first);
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"first replaces second", "first tapped", "first tapped"}));
    EXPECT_EQ(cell->buttonMoreInfo(), first);

    // Closing with animation: the area fades out when the button's transition ends.
    cell->applyMoreInfoSelection(false, true);
    EXPECT_FALSE(cell->isMoreInfoButtonSelected());
    ui::EventInjector::wait(ResizableTableViewCell::kCloseTransitionDuration);
    EXPECT_EQ(area->alpha(), 0);
    EXPECT_FALSE(first->isSelected());

    auto line = cell->viewMoreInfoTopBorderImageView();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(cell->viewMoreInfoTopBorderImageView(), line) << "the same line twice";
    EXPECT_EQ(cell->getTopBorderImageViewForView(area), line);
    EXPECT_EQ(line->superview().get(), area.get());
    window->layoutIfNeeded();
    EXPECT_EQ(line->frame(), ui::Rect(0, 0, 375, 1));
    EXPECT_EQ(line->themeView()->backgroundColorThemeName(),
              std::optional<std::string>("moreInfoShadowBackgroundColor"));
    cell->hideMoreInfoSeparatorImageViewFromCell();
    EXPECT_EQ(line->superview(), nullptr);
    EXPECT_TRUE(cell->topBorderMutableDictionary().empty());
    EXPECT_NE(cell->viewMoreInfoTopBorderImageView(), line) << "a new line after removal";
    ns::Clock::setCurrent(nullptr);
}

// An expandable row of a table: a main part with its height constraint, and a more-info area.
class ExpandableRow : public ResizableTableViewCell {
public:
    using ResizableTableViewCell::ResizableTableViewCell;

protected:
    void postInit() override {
        auto main = ui::View::create<ZOVView>(ui::Rect(0, 0, 375, 60));
        contentView()->addSubview(main);
        m_height = main->heightAnchor().constraintEqualToConstant(60);
        m_height->setActive(true);
        setMainHeightConstraint(m_height);
        auto area = ui::View::create<ZOVView>(ui::Rect(0, 60, 375, 0));
        contentView()->addSubview(area);
        setViewMoreInfo(area);
    }

private:
    std::shared_ptr<ui::LayoutConstraint> m_height;
};

class ExpandableRows : public ui::TableViewDataSource {
public:
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView&, std::int64_t) override { return 10; }
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath path) override {
        return table.dequeueReusableCell("row", path);
    }
};

// A row opened with animation is brought into view at its next layout when it is not wholly visible; a wholly
// visible row, or one opened without animation, leaves the table where it is.
TEST_F(SelectionListCellsTest, ExpandableRowOpenedWithAnimationComesIntoView) {
    ns::Clock::setCurrent(std::make_shared<ns::ManualClock>());
    auto window = ui::View::create<ui::Window>(ui::Rect(0, 0, 375, 400));
    window->makeKeyAndVisible();
    auto table = ui::View::create<ZOVTableView>(ui::Rect(0, 0, 375, 270));
    auto rows = std::make_shared<ExpandableRows>();
    table->registerCell("row", [] { return ui::View::create<ExpandableRow>(); });
    table->setRowHeight(60);
    table->setDataSource(rows);
    window->addSubview(table);
    table->reloadData();
    window->layoutIfNeeded();
    const auto rowCell = [&](std::int64_t row) {
        return std::dynamic_pointer_cast<ExpandableRow>(table->cellForRowAtIndexPath(ns::IndexPath::forRow(row, 0)));
    };
    const struct {
        const char* what;
        std::int64_t row;
        bool animated;
        bool scrolls;
    } cases[] = {
        {"wholly visible", 1, true, false},
        {"partly visible, not animated", 4, false, false},
        {"partly visible, animated", 4, true, true},
    };
    for (const auto& c : cases) {
        table->setContentOffset({0, 0});
        window->layoutIfNeeded();
        auto cell = rowCell(c.row);
        ASSERT_NE(cell, nullptr) << c.what;
        cell->applyMoreInfoSelection(true, c.animated);
        window->layoutIfNeeded();
        ns::RunLoop::main().runUntilIdle();
        ui::EventInjector::wait(1);
        EXPECT_FALSE(cell->shouldScrollToBecomeVisible()) << c.what;
        const ui::Rect rect = table->rectForRowAtIndexPath(ns::IndexPath::forRow(c.row, 0));
        EXPECT_EQ(table->contentOffset().y > 0, c.scrolls) << c.what;
        if (c.scrolls) {
            EXPECT_TRUE(table->bounds().contains(rect)) << c.what;
        }
        cell->applyMoreInfoSelection(false, false);
    }
    ns::Clock::setCurrent(nullptr);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
