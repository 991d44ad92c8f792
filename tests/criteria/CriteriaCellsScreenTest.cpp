// The search result cells as a store employee sees them, in both skins at phone and tablet size, drawn into
// build/screens/criteria/ (findings beside them in findings.txt) and held to the screen audit:
//   - a list of customer result rows, the first swiped open with its buttons uncovered, over a footer bar of action
//     buttons (one of them without an icon);
//   - a store list: Latin and Greek names, a long address, a closed store, a checked picker value.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Categories/UIViewConstraints.h"
#include "CriteriaCellsTestSupport.h"
#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ScreenAudit.h"
#include "ScreenForms.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "criteria/ModelTableViewCellActionView.h"
#include "criteria/StoreTableViewCell.h"
#include "ns/Clock.h"
#include "records/Store.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using criteriatest::ResultRow;
using criteriatest::ResultRows;
using ns::Value;

// Used twice, for the footer's height constraint and for the starting bounds of its buttons, so
// both agree.
constexpr double kFooterHeight = 56;
// The action type of each footer button, in the order they are created. The number of keys also
// sets the width of a button.
const std::vector<std::string> kFooterKeys{"buttonAddCustomer", "buttonDefCustomer", "buttonEdit"};

// Result rows over a footer bar of action buttons.
class ResultsScreen : public ZOVViewController {
public:
    // Public, because the test reaches the rows through the table once the screen is laid out.
    std::shared_ptr<ZOVTableView> table;
    std::shared_ptr<ZOVView> footer;
    // Created with the screen and owned by it, so the data source and delegate live as long as the
    // table that asks them.
    std::shared_ptr<ResultRows> rows = std::make_shared<ResultRows>();

protected:
    // Builds the footer before the table, since the table's bottom edge is tied to the footer's
    // top edge.
    void viewDidLoad() override {
        ZOVViewController::viewDidLoad();
        const auto root = view();
        const auto& safe = root->safeAreaLayoutGuide();
        footer = ui::View::create<ZOVView>();
        // Only the sides and the height are given here; the next constraint supplies the vertical
        // position, at the bottom of the safe area.
        UIViewConstraints::addSubview(root, footer, Value{{"leading", 0}, {"trailing", 0}, {"height", kFooterHeight}});
        footer->bottomAnchor().constraintEqualToAnchor(safe->bottomAnchor())->setActive(true);
        footer->themeView()->applyBackgroundColorThemeName("searchBarBackgroundColor");
        footer->setClipsToBounds(true);
        std::vector<ui::ViewPtr> buttons;
        for (const std::string& key : kFooterKeys) {
            auto button = ModelTableViewCellActionView::newFromXibWithActionType(
                key, ModelTableViewCellActionView::kSearchActionViewNibName, "en");
            // An equal share of the root's width: with three keys and a root 390 wide, each button
            // starts at 130 by 56.
            button->setBounds(ui::Rect(0, 0, root->bounds().size.width / double(kFooterKeys.size()), kFooterHeight));
            // The list is still empty only for the first key, because the button is added after
            // this test. The first button therefore has no separator and the later ones keep
            // theirs.
            if (buttons.empty()) button->removeSeparatorImageViewFromView();
            buttons.push_back(button);
        }
        UIViewConstraints::addSubviewsHorizontalyFromArray(footer, buttons);

        table = ui::View::create<ZOVTableView>();
        // Must come before the reload: it registers the cell the rows are dequeued as, and gives
        // them a fixed height of 120.
        ResultRows::registerRows(*table);
        // Latin and Greek names and details, so that both scripts are measured and drawn. The
        // order is the row order, and the test opens the first one.
        rows->entries = {
            Value{{"descr", "Maria Papadopoulou"}, {"detail", "C-1001  ·  +30 210 555 0101"}},
            Value{{"descr", "Γιώργος Παπαδόπουλος"}, {"detail", "C-1002  ·  Αθήνα"}},
            Value{{"descr", "John Smith"}, {"detail", "C-1003  ·  john.smith@example.com"}},
            Value{{"descr", "Ελένη Κωνσταντινίδου"}, {"detail", "C-1004  ·  Θεσσαλονίκη"}},
        };
        table->setDataSource(rows);
        table->setDelegate(rows);
        // The top and bottom come from the two anchors below, so the list fills what the footer
        // leaves of the safe area.
        UIViewConstraints::addSubview(root, table, Value{{"leading", 0}, {"trailing", 0}});
        table->topAnchor().constraintEqualToAnchor(safe->topAnchor())->setActive(true);
        table->bottomAnchor().constraintEqualToAnchor(footer->topAnchor())->setActive(true);
        // Comes last, when the entries, the data source and the registered cell are all in place.
        table->reloadData();
    }
};

// Makes a store record from plain texts. An empty text is stored as an empty value rather than
// left unset, and passing 0 for active makes the closed store of the list.
std::shared_ptr<Store> store(const char* code, const char* descr, const char* address, const char* city,
                             const char* country, int active = 1) {
    auto s = std::make_shared<Store>();
    s->setCode(Value(code));
    s->setDescr(Value(descr));
    s->setAddress(Value(address));
    s->setCity(Value(city));
    s->setCountry(Value(country));
    s->setActive(Value(active));
    return s;
}

// Serves the entries as rows, one entry per row in the same order. The section number is ignored,
// which suits a list of a single section.
class StoreRows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    std::vector<Value> entries;
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView&, std::int64_t) override {
        return static_cast<std::int64_t>(entries.size());
    }
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath path) override {
        // The cast gives null if the identifier yields another kind of cell; the entry is then not
        // set and null goes back to the table.
        auto cell = std::dynamic_pointer_cast<StoreTableViewCell>(
            table.dequeueReusableCell(StoreTableViewCell::kCellIdentifier, path));
        if (cell) cell->setModelObject(entries[static_cast<std::size_t>(path.row)]);
        return cell;
    }
};

// A store selection list.
class StoresScreen : public ZOVViewController {
public:
    std::shared_ptr<ZOVTableView> table;
    std::vector<std::shared_ptr<ns::Object>> kept;  // the rows hold their entries weakly

protected:
    // Fills the entries first and reloads last, so the table's first count already sees all five
    // rows.
    void viewDidLoad() override {
        ZOVViewController::viewDidLoad();
        // A picker value wrapped around a store, where the other entries are bare stores. It goes
        // last into the list, and the test relies on finding it at row 4.
        auto checked = ModelDataPickerObject::create();
        checked->setObject(Value(store("S9", "Κέντρο Πειραιά", "Ακτή Μιαούλη 15", "Πειραιάς", "Ελλάδα")));
        checked->setSelectedAsChecked(true);
        // Five entries, the number of visible cells the test expects. The second store has an
        // empty country, the third an address meant to be too long for a short line, and the
        // fourth is inactive.
        kept = {store("S1", "Athens Centre", "Ermou 12", "Athens", "Greece"),
                store("S2", "Θεσσαλονίκη Λιμάνι", "Λεωφόρος Νίκης 3", "Θεσσαλονίκη", ""),
                store("S3", "Kifisia Mall",
                      "Leoforos Kifisias 217, Building B, second floor, next to the main entrance of the mall",
                      "Kifisia", "Greece"),
                store("S4", "Closed store", "Stadiou 40", "Athens", "Greece", 0), checked};
        for (const auto& entry : kept) m_rows->entries.push_back(Value(entry));

        table = ui::View::create<ZOVTableView>();
        // Supplies a new cell, loaded from its nib, when the table needs one for this identifier.
        table->registerCell(StoreTableViewCell::kCellIdentifier, [] {
            return ZOVTableViewCell::newFromXibName<StoreTableViewCell>(StoreTableViewCell::kNibName);
        });
        // Rows take their height from their content, so a long address can make its row taller; 56
        // is only the estimate used before a row is measured.
        table->setRowHeight(ui::TableViewAutomaticDimension);
        table->setEstimatedRowHeight(56);
        table->setDataSource(m_rows);
        table->setDelegate(m_rows);
        const auto root = view();
        const auto& safe = root->safeAreaLayoutGuide();
        UIViewConstraints::addSubview(root, table, Value{{"leading", 0}, {"trailing", 0}});
        table->topAnchor().constraintEqualToAnchor(safe->topAnchor())->setActive(true);
        table->bottomAnchor().constraintEqualToAnchor(safe->bottomAnchor())->setActive(true);
        table->reloadData();
    }

private:
    // Exists before the view loads, so viewDidLoad can fill it and hand it to the table.
    std::shared_ptr<StoreRows> m_rows = std::make_shared<StoreRows>();
};

class CriteriaCellsScreenTest : public testsupport::ScreenTest {
protected:
    CriteriaCellsScreenTest() : ScreenTest("criteria") {}
    // Resources, fonts and language are set before a window opens, since the cells load their
    // nibs, measure their texts and look up captions while being built.
    void SetUp() override {
        testsupport::ensureRegistered();
        testsupport::useBundleFonts();
        testsupport::useBundle(ORVAN_RESOURCES_DIR);
        testsupport::selectLanguage("en");
        useClock(clock);
    }
    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
};

// Repeats the same steps for each skin and form in a newly opened window. A failed ASSERT leaves
// the whole test, skipping the remaining combinations and the findings; a failed EXPECT lets the
// loop go on.
TEST_F(CriteriaCellsScreenTest, OpenResultRowAndFooterButtonsPassTheAudit) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            // Names both the picture and the failure messages, so a failure can be matched to its
            // skin and form.
            const std::string name = std::string(skin) + "-" + form.name + "-results";
            openWindow(skin, form);
            auto screen = ZOVViewController::create<ResultsScreen>();
            showInWindow(screen);
            // The table has cells to hand out only after a layout pass, so this comes before
            // asking for row 0.
            window->layoutIfNeeded();
            auto first =
                std::dynamic_pointer_cast<ResultRow>(screen->table->cellForRowAtIndexPath(ns::IndexPath::forRow(0, 0)));
            ASSERT_NE(first, nullptr) << name;
            first->openModelSwipeableTableViewCell();
            // One button for each of the three names in kRowButtons.
            ASSERT_EQ(first->actionViews().size(), 3u);
            for (const auto& button : first->actionViews()) {
                // The button lies inside nested views, so its bounds are converted to window
                // coordinates before being compared with the window's width.
                const ui::Rect frame = button->convertRectToView(button->bounds(), window.get());
                // No button may start more than 330 from the right edge, with half a point of
                // tolerance. In a form 390 wide the limit is 390 - 330 - 0.5 = 59.5.
                EXPECT_GE(frame.origin.x, form.size.width - 330 - 0.5) << name << " " << button->actionType();
                EXPECT_NE(button->actionImageView(), nullptr) << name << " " << button->actionType();
            }
            // The open row keeps the customer's name on the row, before the buttons; on a tablet it reads whole.
            window->layoutIfNeeded();
            auto nameLabel = first->nameLabel();
            const ui::Rect nameFrame = nameLabel->convertRectToView(nameLabel->bounds(), window.get());
            EXPECT_GE(nameFrame.minX(), 0) << name;
            // The name must end where the buttons may begin: at most 60.5 in a form 390 wide.
            EXPECT_LE(nameFrame.maxX(), form.size.width - 330 + 0.5) << name;
            if (form.idiom == ui::UserInterfaceIdiom::Pad) {
                // A label narrower than its intrinsic width would cut its text. Phones are left
                // out because the row lets the label shrink there, down to zero width.
                EXPECT_GE(nameFrame.size.width, nameLabel->intrinsicContentSize().width) << name;
            }
            const auto report = shoot(name);
            EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
        }
    }
    // Written once, after all combinations have been shot.
    writeFindings();
}

// Shows the store list in each skin and form, selects the checked entry and audits the result with
// that row selected.
TEST_F(CriteriaCellsScreenTest, StoreListPassesTheAudit) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string name = std::string(skin) + "-" + form.name + "-stores";
            openWindow(skin, form);
            auto screen = ZOVViewController::create<StoresScreen>();
            showInWindow(screen);
            window->layoutIfNeeded();
            // All five entries must be on screen together, so that the one picture and its audit
            // cover the whole list.
            EXPECT_EQ(screen->table->visibleCells().size(), 5u) << name;
            // The checked picker value shows its check mark while selected.
            screen->table->selectRow(ns::IndexPath::forRow(4, 0), false, ui::TableViewScrollPosition::None);
            // Fetched after the selection, so the cell is examined in its selected state.
            auto checked = std::dynamic_pointer_cast<StoreTableViewCell>(
                screen->table->cellForRowAtIndexPath(ns::IndexPath::forRow(4, 0)));
            ASSERT_NE(checked, nullptr);
            // The flag was set on the picker object, so this shows that the cell took it over from
            // its entry.
            EXPECT_TRUE(checked->selectedAsChecked());
            EXPECT_DOUBLE_EQ(checked->selectedImageView()->alpha(), 1) << name;
            const auto report = shoot(name);
            EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
        }
    }
    writeFindings();
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
