// The search field, the rows and the tiles of the selection lists as a store employee sees them: a screen with the
// search field on top, rows of every kind (checked, selected, coloured, with an image, greyed out, long text) and
// a strip of tiles, with the search field empty, typed into and collapsed. Each state is drawn in both skins at
// phone and tablet size into build/screens/base-cells/ (findings beside them in findings.txt) and must pass the
// screen audit.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Categories/UIViewConstraints.h"
#include "ModelDataPicker/ModelDataPickerCollectionViewCell.h"
#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ModelDataPicker/ModelDataPickerTableViewCell.h"
#include "ModelDataPicker/SearchClasses/SearchTextField.h"
#include "ModelDataPicker/SearchClasses/SearchTextFieldView.h"
#include "ScreenAudit.h"
#include "ScreenForms.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/Clock.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/EventInjector.h"
#include "ui/Image.h"
#include "ui/Keyboard.h"
#include "ui/LayoutGuide.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using ns::Value;

// Builds a model object with just a description; callers add the one property their row or tile is
// meant to show.
std::shared_ptr<ModelDataPickerObject> value(const std::string& descr) {
    auto v = ModelDataPickerObject::create();
    v->setDescr(descr);
    return v;
}

// The rows: what the selection lists show.
std::vector<Value> rowEntries() {
    auto checked = value("Athens central store");
    checked->setSelectedAsChecked(true);
    auto coloured = value("Sales order");
    coloured->setImageBackgroundColorName("40|150|80");
    auto withImage = value("Customer groups");
    withImage->setImageName("groupImage");
    withImage->setImageBundlePath(1);
    auto translated = value("");
    translated->setTranslationKey("labelSearchList");
    // The first two positions are fixed by show(), which selects row 0 for the check mark and row
    // 1 for the selected background. The entries mix model objects, dictionaries, a plain string
    // and a number, so the cell's setModelObject is tried with each kind of value.
    return {
        Value(checked),
        Value(coloured),
        Value(withImage),
        Value{{"descr", "Closed store (greyed out)"}, {"active", 0}},
        Value("A long store description that needs more than one line on a phone, so that its row grows to show "
              "all of it"),
        Value{{"descr", "Colour swatch"}, {"getBackgroundRGBColor", "0|102|178"}},
        Value(2026),
        Value(translated),
    };
}

// The tiles of the grid.
std::vector<std::shared_ptr<ns::Object>> tileEntries() {
    auto groups = value("Customer groups");
    groups->setImageName("groupImage");
    groups->setImageBundlePath(1);
    return {groups, value("New customer"), value("Gift cards and vouchers")};
}

// Supplies the rows. The count and the cells come from the same vector, so a row index stays in
// range as long as the table is reloaded after entries changes.
class Rows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    std::vector<Value> entries = rowEntries();
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView&, std::int64_t) override {
        return static_cast<std::int64_t>(entries.size());
    }
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath path) override {
        // The cast gives null if "row" is registered with another cell class; the model is then
        // not set and null is returned.
        auto cell = std::dynamic_pointer_cast<ModelDataPickerTableViewCell>(table.dequeueReusableCell("row", path));
        if (cell) cell->setModelObject(entries[static_cast<std::size_t>(path.row)]);
        return cell;
    }
};

// Supplies the tiles in the same way as Rows, ignoring the section, since the strip has only one.
class Tiles : public ui::CollectionViewDataSource {
public:
    std::vector<std::shared_ptr<ns::Object>> entries = tileEntries();
    long numberOfItemsInSection(ui::CollectionView&, long) override { return static_cast<long>(entries.size()); }
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& grid,
                                                                   ns::IndexPath path) override {
        auto cell =
            std::dynamic_pointer_cast<ModelDataPickerCollectionViewCell>(grid.dequeueReusableCell("tile", path));
        if (cell) cell->setModelObject(entries[static_cast<std::size_t>(path.item())]);
        return cell;
    }
};

// The screen: search field, rows, tiles.
class CellsScreen : public ZOVViewController {
public:
    std::shared_ptr<SearchTextFieldView> search;
    std::shared_ptr<ZOVTableView> table;
    std::shared_ptr<ZOVCollectionView> grid;

protected:
    // The search field is fixed to the top and the tiles to the bottom, each with a set height,
    // and the table fills the gap. The table is therefore built last, when both neighbours it is
    // tied to are in the view.
    void viewDidLoad() override {
        ZOVViewController::viewDidLoad();
        const auto root = view();
        const auto& safe = root->safeAreaLayoutGuide();
        search = ui::View::create<SearchTextFieldView>();
        UIViewConstraints::addSubview(root, search, Value{{"leading", 0}, {"trailing", 0}, {"height", 50}});
        search->topAnchor().constraintEqualToAnchor(safe->topAnchor())->setActive(true);

        auto flow = std::make_shared<ui::CollectionViewFlowLayout>();
        flow->setScrollDirection(ui::CollectionViewScrollDirection::Horizontal);
        // The heights fit together: a 150 point tile plus insets of 5 above and below makes 160,
        // the height given to the grid. Changing one means changing the others. Across, the three
        // tiles need 3 * 150 + 2 * 8 + 2 * 8 = 482 points, so the strip runs past the edge of a
        // narrower screen.
        flow->setItemSize({150, 150});
        flow->setMinimumLineSpacing(8);
        flow->setSectionInset({5, 8, 5, 8});
        grid = ui::View::create<ZOVCollectionView>();
        grid->setCollectionViewLayout(flow);
        // The factory loads a new cell from the xib at each call. Its identifier must match the
        // one Tiles dequeues.
        grid->registerCell("tile", [] {
            return ZOVCollectionViewCell::newFromXibName<ModelDataPickerCollectionViewCell>(
                ModelDataPickerCollectionViewCell::kNibName);
        });
        grid->setDataSource(m_tiles);
        UIViewConstraints::addSubview(root, grid, Value{{"leading", 0}, {"trailing", 0}, {"height", 160}});
        grid->bottomAnchor().constraintEqualToAnchor(safe->bottomAnchor())->setActive(true);

        table = ui::View::create<ZOVTableView>();
        // Rows are measured from their content, which lets the long description grow over several
        // lines; the 50 set below is just the estimate used before a row is measured.
        table->setRowHeight(ui::TableViewAutomaticDimension);
        table->setEstimatedRowHeight(50);
        // show() selects two rows at once; with single selection the second would replace the
        // first and the check mark row would lose its selection.
        table->setAllowsMultipleSelection(true);
        table->registerCell("row", [] {
            return ZOVTableViewCell::newFromXibName<ModelDataPickerTableViewCell>(
                ModelDataPickerTableViewCell::kNibName);
        });
        table->setDataSource(m_rows);
        table->setDelegate(m_rows);
        UIViewConstraints::addSubview(root, table, Value{{"leading", 0}, {"trailing", 0}});
        // The table's top meets the bottom of the search field and its bottom meets the top of the
        // grid, so it has no height of its own.
        UIViewConstraints::addConstraints(search, Value{{"top", 0}}, table);
        UIViewConstraints::addConstraints(grid, Value{{"bottom", 0}}, table);
        // Comes after the cell registration, the data source and the delegate, all of which the
        // reload relies on.
        table->reloadData();
    }

private:
    // The screen owns both data sources, so they live as long as the views that ask them for
    // cells.
    std::shared_ptr<Rows> m_rows = std::make_shared<Rows>();
    std::shared_ptr<Tiles> m_tiles = std::make_shared<Tiles>();
};

class SelectionListCellsScreenTest : public testsupport::ScreenTest {
protected:
    SelectionListCellsScreenTest() : ScreenTest("base-cells") {}
    void SetUp() override {
        testsupport::ensureRegistered();
        testsupport::useBundleFonts();
        // The resource directory is chosen before any screen is built, because the cells come from
        // xibs and some entries name an image.
        testsupport::useBundle(ORVAN_RESOURCES_DIR);
        testsupport::selectLanguage("en");
        useClock(clock);
    }

    // Builds a new window and screen for each skin and form, so text typed or a field collapsed in
    // one round does not carry over to the next. Layout runs before the selection, so the table
    // has its size when the rows are selected.
    void show(const char* skin, const testsupport::ScreenForm& form) {
        openWindow(skin, form);
        screen = ZOVViewController::create<CellsScreen>();
        showInWindow(screen);
        window->layoutIfNeeded();
        // The first row shows a check mark, the second the selected background.
        screen->table->selectRow(ns::IndexPath::forRow(0, 0), false, ui::TableViewScrollPosition::None);
        screen->table->selectRow(ns::IndexPath::forRow(1, 0), false, ui::TableViewScrollPosition::None);
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    // Replaced by each call of show(); pointers taken from the previous screen belong to views no
    // longer on display.
    std::shared_ptr<CellsScreen> screen;
};

// Every state in both skins and forms passes the audit; the typed text and the collapsed field show as meant.
TEST_F(SelectionListCellsScreenTest, SearchFieldRowsAndTilesPassTheAuditInBothSkinsAndForms) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string prefix = std::string(skin) + "-" + form.name + "-";
            show(skin, form);
            // An empty table could pass the audit with nothing to check, so this stops the test at
            // once. The other checks only record a failure and let the remaining pictures be
            // drawn.
            ASSERT_FALSE(screen->table->visibleCells().empty()) << prefix;
            auto report = shoot(prefix + "empty");
            EXPECT_TRUE(report.isClean()) << prefix << "empty\n" << report.summary();

            // The same field is followed through all three states. They build on each other on one
            // screen, so the order empty, typed, collapsed is part of the test.
            auto field = screen->search->searchTextField();
            window->layoutIfNeeded();
            // The tap is given in window coordinates and puts the focus in the field; the typed
            // text goes to whatever has the focus.
            ui::EventInjector::tap(*window, field->convertPointToView(field->bounds().center(), nullptr));
            ui::EventInjector::typeText("Athens");
            EXPECT_EQ(field->text(), "Athens");
            report = shoot(prefix + "typed");
            EXPECT_TRUE(report.isClean()) << prefix << "typed\n" << report.summary();
            // Focus is given up and the keyboard put away before the next state, so that it does
            // not cover the tiles at the bottom of the collapsed picture.
            field->resignFirstResponder();
            ui::Keyboard::sharedKeyboard().hide(0);

            screen->search->setShouldHaveHideView(true);
            report = shoot(prefix + "collapsed");
            EXPECT_TRUE(report.isClean()) << prefix << "collapsed\n" << report.summary();
            // Collapsing hides the field by making it transparent, so the object is still there to
            // be asked, although the picture no longer shows it.
            EXPECT_EQ(field->alpha(), 0) << prefix;
        }
    }
    // Called once after the loops, when the findings of every picture have been gathered.
    writeFindings();
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
