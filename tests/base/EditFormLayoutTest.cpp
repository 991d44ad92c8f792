// The layout of an edit form on screen: one table with folding section headers, or pages behind a strip of segment
// buttons; which rows have height; a failing item brought into view; an application kind without a cell.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EditFormTestRecords.h"
#include "EditTableViewController/EditTableViewCell.h"
#include "EditTableViewController/EditTableViewController.h"
#include "EditTableViewController/EditTableViewHeader.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "ScreenForms.h"
#include "TableCollectionView/TableCollectionView.h"
#include "TestFonts.h"
#include "ViewClasses/SegmentedButtonsScrollView.h"
#include "ViewClasses/SegmentedButtonsView.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ns/RunLoop.h"
#include "ui/LayoutConstraint.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using Item = EditTableViewItem;
using ItemPtr = std::shared_ptr<Item>;

// A customer form: header "labelCustomers" with code and phone, header "labelContactWays" with e-mail and notes
// (fewer headers when asked). It refuses the value `refused` of an item it validates itself.
class SectionsForm : public EditTableViewController {
public:
    // Every row added by field() edits this one record, so a test can set a value on it directly
    // or through an item.
    std::shared_ptr<FormCustomer> record = std::make_shared<FormCustomer>();
    // Must stay at 2 or below, because buildEditViewController takes that many entries from its
    // array of two titles.
    int headers{2};
    // Called at the end of the build, so an item it adds to a section comes after the rows already
    // there.
    std::function<void(SectionsForm&)> extra;
    std::string refused{"?"};

    // Returns true to accept. The comparison is on the exact string, so with `refused` set to "x@"
    // that text alone fails and everything else passes.
    bool editDelegateValueValidateValue(ns::Object*, const ns::Value& value, const std::string&,
                                        const std::shared_ptr<ns::Object>&, const ItemPtr&) override {
        return value.stringValue() != refused;
    }

    // The order of the calls is the order of the rows in a section: code is row 0 and phone row 1
    // of section 0, email row 0 and notes row 1 of section 1. The tests address rows by these
    // numbers.
    ItemPtr field(const char* column, const char* title, std::int64_t section) {
        auto item = Item::initWithColumnName(column, record);
        item->setTitle(title);
        addCellItem(item, section);
        return item;
    }
    void buildEditViewController() override {
        EditTableViewController::buildEditViewController();
        const char* titles[] = {"labelCustomers", "labelContactWays"};
        // Only the headers depend on the count. Email and notes are added to section 1 even when
        // it gets no header, which is what the test with one header relies on.
        for (int i = 0; i < headers; ++i) {
            auto header = Item::initWithColumnName(titles[i]);
            header->setTitle(titles[i]);
            applyHeaderItem(header, i);
        }
        field("code", "labelCode", 0);
        field("phone", "labelPhone", 0);
        field("email", "labelEmail", 1);
        field("notes", "labelNotes", 1);
        if (extra) extra(*this);
    }
};

// Stands for the cell of an item: records what the item asks of it.
class ItemCell : public EditTableViewItemDelegate {
public:
    int focusRequests{0};
    int textAccepts{0};
    // The counter tells a request to move the focus here from a request to finish the text, which
    // the Enter key test has to keep apart.
    void editTableViewItemSetFocus(EditTableViewItem&) override { ++focusRequests; }
    void editTableViewItemAcceptText(EditTableViewItem&) override { ++textAccepts; }
};

class EditFormLayoutTest : public testsupport::ScreenTest {
protected:
    EditFormLayoutTest() : ScreenTest("base-editform") {}
    void SetUp() override { testsupport::useBundleFonts(); }

    // The setup runs after the form is created and before it is shown, because the build reads
    // `headers` and `extra` and the layout switches must be in place by then. A change that a test
    // makes on the returned form acts on rows that already exist.
    std::shared_ptr<SectionsForm> show(const testsupport::ScreenForm& device,
                                       std::function<void(SectionsForm&)> setup) {
        openWindow(testsupport::kScreenSkins[0], device);
        auto form = ZOVViewController::newFromXib<SectionsForm>();
        setup(*form);
        showInWindow(form);
        return form;
    }
    // The tests rely on the order of kScreenForms: the phone first, the tablet second.
    static const testsupport::ScreenForm& phone() { return testsupport::kScreenForms[0]; }
    static const testsupport::ScreenForm& tablet() { return testsupport::kScreenForms[1]; }
    // Asks the form as the table would, without waiting for a drawn row. It needs the layout with
    // one table: with pages editTableView() is null and must not be dereferenced.
    static double rowHeight(SectionsForm& form, std::int64_t section, std::int64_t row) {
        auto table = form.editTableView();
        return form.tableViewHeightForRowAtIndexPath(*table, ns::IndexPath{section, row});
    }
};

TEST_F(EditFormLayoutTest, TwoHeadersMakePagesBehindTheStrip) {
    for (const auto& device : testsupport::kScreenForms) {
        auto form = show(device, [](SectionsForm&) {});
        // The two layouts exclude each other: with pages there is a collection of tables and no
        // single table. The assertion stops the test before the collection is dereferenced.
        ASSERT_NE(form->editTableCollectionView(), nullptr) << device.name;
        EXPECT_EQ(form->editTableView(), nullptr);
        EXPECT_EQ(form->editTableCollectionView()->numOfTableViews(), 2u);
        EXPECT_TRUE(form->editTableViewWithSegmentedConstraint()->isActive());
        auto strip = form->sectionsScrollView();
        ASSERT_NE(strip, nullptr);
        auto buttons = strip->segmentedButtonsView();
        // The header was given the key "labelContactWays", and the button shows its translated
        // text. Button 1 belongs to section 1.
        EXPECT_EQ(buttons->getTitleForIndex(1), "Ways of contact") << device.name;
        // On a tablet the buttons keep a width between 120 and 150, elsewhere they size
        // themselves, so the widths are checked on the tablet alone.
        if (device.idiom == ui::UserInterfaceIdiom::Pad) {
            EXPECT_EQ(buttons->minSegmentWidth(), 120.0);
            EXPECT_EQ(buttons->maxSegmentWidth(), 150.0);
        } else {
            EXPECT_TRUE(buttons->enableSegmentsAutoResize());
        }
        auto page = form->getActiveEditTableView();
        ASSERT_NE(page, nullptr);
        // Section 0 of the first page holds code and phone, hence two rows.
        EXPECT_EQ(form->tableViewNumberOfRowsInSection(*page, 0), 2);

        // The selection is made through the form and not by a tap on the strip. After the pump the
        // form and the strip must name the same section.
        form->selectSection(1);
        pump();
        EXPECT_EQ(form->selectedSection(), 1);
        EXPECT_EQ(buttons->selectedSegment(), 1u);
    }
}

TEST_F(EditFormLayoutTest, OneHeaderIsOneTableOfTheSelectedSection) {
    auto form = show(tablet(), [](SectionsForm& f) { f.headers = 1; });
    ASSERT_NE(form->editTableView(), nullptr);
    EXPECT_EQ(form->sectionsScrollView(), nullptr);
    // The constraint exists in this layout too, but it may only be active when there is a strip.
    EXPECT_FALSE(form->editTableViewWithSegmentedConstraint()->isActive());
    auto table = form->editTableView();
    // Email and notes were added to section 1, yet the table reports one section with the two rows
    // of section 0.
    EXPECT_EQ(form->numberOfSectionsInTableView(*table), 1);
    EXPECT_EQ(form->tableViewNumberOfRowsInSection(*table, 0), 2);
    form->selectSection(1);
    EXPECT_EQ(form->selectedSection(), 0) << "no strip, no other section";
}

TEST_F(EditFormLayoutTest, FoldingHeadersKeepOneSectionOpen) {
    // Two headers would give pages. Switching the top segments off puts both sections into one
    // table.
    auto form = show(phone(), [](SectionsForm& f) { f.setUseTopSegments(false); });
    auto table = form->editTableView();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(form->numberOfSectionsInTableView(*table), 2);
    EXPECT_GT(rowHeight(*form, 0, 0), 0);
    // A folded section still counts as a section, and its rows are hidden by a height of 0. The
    // header keeps its full height, so it can still be tapped open.
    EXPECT_EQ(rowHeight(*form, 1, 0), 0);
    EXPECT_EQ(form->tableViewHeightForHeaderInSection(*table, 1), form->getHeaderItemForSection(1)->getItemHeight());

    auto second = std::dynamic_pointer_cast<EditTableViewHeader>(form->tableViewViewForHeaderInSection(*table, 1));
    ASSERT_NE(second, nullptr);
    // Calls the tap handler directly. The heights are read straight afterwards without a pump, so
    // the form has to change its folding state at once.
    second->didHeaderTapped();
    EXPECT_EQ(rowHeight(*form, 0, 0), 0) << "opening another header folds the first";
    EXPECT_GT(rowHeight(*form, 1, 1), 0);
    EXPECT_EQ(form->lastSelectedEditTableViewHeader(), second);
}

TEST_F(EditFormLayoutTest, HeadersAlwaysOpenedKeepEveryRow) {
    auto form = show(phone(), [](SectionsForm& f) {
        f.setUseTopSegments(false);
        f.setHeadersAlwaysOpened(true);
    });
    EXPECT_GT(rowHeight(*form, 1, 0), 0);
    // A header that cannot fold has nothing to react to, so its item becomes display only.
    EXPECT_TRUE(form->getHeaderItemForSection(1)->isDisplayOnly());
}

TEST_F(EditFormLayoutTest, AFailingItemIsBroughtIntoView) {
    auto form = show(tablet(), [](SectionsForm& f) {
        f.refused = "x@";
        f.record->setCode("C1");  // the key is required
    });
    auto email = form->getItemForColumn("email");
    // Makes the form's own validation apply to this item, which is how the value reaches the
    // comparison with `refused`.
    email->setValidationRequired(true);
    email->setEditFormat("nnn");  // a cell checks the format, the form the refused value
    email->applyColumnValueAndRefreshDisplayValue(ns::Value("x@"), true);
    // The check alone must answer false, set the alert on the item and select its section. Email
    // is in section 1 while the form opened on section 0, so the final selection of 1 proves the
    // move.
    EXPECT_FALSE(form->shouldUpdateModel(form->record, false));
    pump();
    EXPECT_EQ(email->activeAlertTitle(), std::optional<std::string>("messageEditInvalidValue"));
    EXPECT_EQ(form->selectedSection(), 1);
}

TEST_F(EditFormLayoutTest, AnApplicationKindWithoutCellIsAnEmptyRow) {
    auto form = show(phone(), [](SectionsForm& f) {
        f.headers = 0;
        f.extra = [](SectionsForm& g) {
            auto custom = Item::initWithColumnName("custom", g.record);
            custom->setItemType(Item::kItemTypeApplication);
            g.addCellItem(custom, 0);
        };
    });
    auto table = form->editTableView();
    ASSERT_NE(table, nullptr);
    // Code and phone are rows 0 and 1, the custom item is row 2, all in one table without headers.
    ASSERT_EQ(form->tableViewNumberOfRowsInSection(*table, 0), 3);
    EXPECT_NE(form->tableViewCellForRowAtIndexPath(*table, ns::IndexPath{0, 2}), nullptr);
    // Sends the same row through the table itself, after the direct call above has shown that a
    // cell comes back and not null.
    table->reloadData();
    pump();
}

TEST_F(EditFormLayoutTest, EnterKeyMovesTheFocusToTheNextTypedItem) {
    auto form = show(phone(), [](SectionsForm& f) { f.headers = 1; });
    auto code = form->getItemForColumn("code");
    auto phoneItem = form->getItemForColumn("phone");
    auto codeCell = std::make_shared<ItemCell>();
    auto phoneCell = std::make_shared<ItemCell>();
    code->setCellDelegate(codeCell);
    phoneItem->setCellDelegate(phoneCell);
    // Serves only as the sender. The item passed as the third argument decides where the focus
    // goes.
    auto cell = ui::View::create<EditTableViewCell>();

    form->editTableViewCellEditViewDidEnterKeyTapped(*cell, nullptr, code);
    EXPECT_EQ(phoneCell->focusRequests, 1);
    EXPECT_EQ(codeCell->textAccepts, 0);

    form->editTableViewCellEditViewDidEnterKeyTapped(*cell, nullptr, phoneItem);  // the last item of its section
    // Email and notes follow in section 1, but the focus does not cross into another section, so
    // phone accepts its text instead.
    EXPECT_EQ(phoneCell->textAccepts, 1);

    // With phone display only, no typed item follows code in its section. Code then accepts its
    // own text, and the focus count of phone stays at 1 from the first step.
    phoneItem->setIsDisplayOnly(true);
    form->editTableViewCellEditViewDidEnterKeyTapped(*cell, nullptr, code);
    EXPECT_EQ(phoneCell->focusRequests, 1);
    EXPECT_EQ(codeCell->textAccepts, 1);
}

TEST_F(EditFormLayoutTest, OneTouchOpensOneListScreen) {
    // The form is set up here and not through show(), because it has to be the root of a
    // navigation controller to have something to push onto.
    openWindow(testsupport::kScreenSkins[0], phone());
    auto form = ZOVViewController::newFromXib<SectionsForm>();
    auto navigation = ZOVNavigationController::createWithRoot(form);
    showInWindow(navigation);
    auto cell = ui::View::create<EditTableViewCell>();
    auto list = ZOVViewController::create<ZOVViewController>();
    auto item = form->getItemForColumn("code");
    auto second = ZOVViewController::create<ZOVViewController>();
    EXPECT_TRUE(form->editTableViewCellEditViewWillPresentViewController(*cell, nullptr, list, item));
    // The second request is also answered with true although its screen is never pushed, so the
    // return value does not tell which screen opened.
    EXPECT_TRUE(form->editTableViewCellEditViewWillPresentViewController(*cell, nullptr, second, item));
    // While the first screen is on its way the form takes no touches. The loop below waits, up to
    // a limit, until it takes them again.
    EXPECT_FALSE(form->view()->isUserInteractionEnabled());
    ns::RunLoop::main().runUntil([&] { return form->view()->isUserInteractionEnabled(); }, 5);
    pump();
    // Two controllers are the form and the first list. Had the second request gone through, there
    // would be three.
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_EQ(navigation->topViewController(), list);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
