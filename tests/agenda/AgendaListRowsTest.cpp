// The agenda list rows: the filter column's row (its tick or pending bubble, its icon or coloured square, its
// selection marks, in and outside the summary) and the item row base (its page, delegates and action button), and
// the filter rows drawn in both skins at phone and tablet size.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ActivityRowsTestSupport.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableView.h"
#include "agenda/activity/AgendaDetailFilterTableViewCell.h"
#include "agenda/activity/AgendaDetailTableViewCell.h"
#include "agenda/engine/CalendarTableViewItem.h"
#include "records/AppImageGroups.h"
#include "ui/Color.h"
#include "ui/Layer.h"
#include "ui/LayoutConstraint.h"

namespace {
namespace ORVAN_TEST_FILE {

using FilterRow = AgendaDetailFilterTableViewCell;
using Item = CalendarTableViewItem;

// A section item holding members of these statuses (none: a section without items).
std::shared_ptr<Item> section(const std::string& title, const std::vector<std::int64_t>& statuses) {
    auto item = Item::create();
    item->setTitle(title);
    item->setSectionObject(ns::Value(title));
    Item::Items members;
    for (std::int64_t s : statuses) {
        auto member = Item::create();
        member->setStatus(s);
        members.push_back(member);
    }
    // With no statuses the setter is never called, so the section keeps whatever create() gave it.
    // The "no items" case thus tests a section whose array was never set, not one set to an empty
    // list.
    if (!statuses.empty()) item->setItemArray(members);
    return item;
}

// Two null colours count as equal and a null never equals a real colour. Channels are compared
// within 1e-6 because expected values such as 200 / 255.0 come from a division and may not match
// bit for bit.
bool sameColour(const ui::ColorPtr& a, const ui::ColorPtr& b) {
    if (!a || !b) return a == b;
    const auto near = [](double x, double y) { return std::abs(x - y) < 1e-6; };
    return near(a->red(), b->red()) && near(a->green(), b->green()) && near(a->blue(), b->blue()) &&
           near(a->alpha(), b->alpha());
}

class AgendaListRowsTest : public agendarows::ActivityRowsTest {
protected:
    AgendaListRowsTest() : ActivityRowsTest("agenda-rows") {}
    std::shared_ptr<FilterRow> filterRow() {
        // The row is loaded from its nib so that its outlets are connected. The check here is
        // non-fatal because gtest's fatal assertions need a function returning void; callers
        // assert the pointer again before using it.
        auto row = ZOVTableViewCell::newFromXibName<FilterRow>(std::string(FilterRow::kNibName));
        EXPECT_TRUE(row);
        return row;
    }
};

// Tick and count bubble are told apart by alpha alone. Statuses {0, 1, 0} hold two zeros, so the
// bubble shows "2" and the tick is at 0; {1, 1} holds none, so the tick is at 1. A section without
// items shows neither, so "nothing pending" is not enough for the tick.
TEST_F(AgendaListRowsTest, FilterRowShowsTheTickWhenAllAreDoneElseThePendingCount) {
    const struct {
        const char* name;
        std::vector<std::int64_t> statuses;
        double tick;
        double bubble;
        const char* count;
    } cases[] = {
        {"every item done", {1, 1}, 1, 0, ""},
        {"no items", {}, 0, 0, ""},
        {"two of three pending", {0, 1, 0}, 0, 1, "2"},
        {"one pending", {0}, 0, 1, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto row = filterRow();
        ASSERT_TRUE(row);
        row->setFilterItem(section("labelCampaign", c.statuses));
        EXPECT_DOUBLE_EQ(row->statusImageView()->alpha(), c.tick);
        EXPECT_DOUBLE_EQ(row->countLabel()->alpha(), c.bubble);
        // The text is compared only while the bubble is visible, so the empty counts in the table
        // are placeholders and demand nothing of a hidden label.
        if (c.bubble == 1) {
            EXPECT_EQ(row->countLabel()->text(), c.count);
        }
    }

    // The page marks the last pending item done and asks the row again.
    auto row = filterRow();
    auto item = section("labelCampaign", {0, 1});
    row->setFilterItem(item);
    ASSERT_DOUBLE_EQ(row->countLabel()->alpha(), 1);
    // The row was given this same item, so changing its first member, the only one with status 0,
    // leaves {1, 1} behind the row without another setFilterItem. The refresh must then recount
    // the members instead of reusing the earlier result.
    item->itemArray().front()->setStatus(1);
    row->refreshCellStatus();
    EXPECT_DOUBLE_EQ(row->statusImageView()->alpha(), 1);
    EXPECT_DOUBLE_EQ(row->countLabel()->alpha(), 0);
}

TEST_F(AgendaListRowsTest, FilterRowShowsAnIconOrASquareOfItsColour) {
    const ui::ColorPtr themed = UIColorSkin::colorThemeName("tintDefaultColor", kColorCategoryBack);
    // A null colour in the table below means "expect an icon". If the theme lookup failed, the
    // theme colour case would silently test the wrong branch, so the test stops here instead.
    ASSERT_TRUE(themed);
    const struct {
        const char* name;
        std::string imageName;
        std::optional<std::int64_t> group;
        std::string back;
        double side;
        double tickTrailing;
        ui::ColorPtr square;  // null: an icon, not a square
    } cases[] = {
        {"an RGB text", "", std::nullopt, "200|30|40", 14, 7, ui::Color::rgba(200 / 255.0, 30 / 255.0, 40 / 255.0)},
        {"a theme colour name", "", std::nullopt, "tintDefaultColor", 14, 7, themed},
        {"no colour", "", std::nullopt, "", 14, 7, ui::Color::clearColor()},
        {"a name without its group", "agendaCategoryTick", std::nullopt, "", 14, 7, ui::Color::clearColor()},
        {"an icon", "agendaCategoryTick", AppImageGroups::kUser, "", 22, 3, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto row = filterRow();
        ASSERT_TRUE(row);
        auto item = section("labelCampaign", {0});
        // Image name, group and colour are all set before the row gets the item, so the single
        // setFilterItem call has everything it needs to choose between icon and square.
        item->setImageName(c.imageName);
        item->setImageBundle(c.group);
        item->setBackColorName(c.back);
        row->setFilterItem(item);
        auto image = row->filterImageView();
        EXPECT_DOUBLE_EQ(row->filterImageViewHeightConstraint()->constant(), c.side);
        EXPECT_DOUBLE_EQ(row->statusImageViewTrailingConstraint()->constant(), c.tickTrailing);
        // An icon needs both a name and a group. A name alone falls back to the square, which
        // stays clear when no colour is given. For "200|30|40" the expected channels are about
        // 0.784, 0.118 and 0.157.
        if (c.square) {
            EXPECT_FALSE(image->image());
            EXPECT_DOUBLE_EQ(image->layer()->cornerRadius(), FilterRow::kSquareCornerRadius);
            EXPECT_TRUE(sameColour(image->backgroundColor(), c.square));
        } else {
            EXPECT_TRUE(image->image());
            // An icon must have a clear background, or a coloured square would show behind its
            // transparent parts.
            EXPECT_TRUE(sameColour(image->backgroundColor(), ui::Color::clearColor()));
        }
    }
}

TEST_F(AgendaListRowsTest, FilterRowSelectionMarksOnlyOutsideTheSummary) {
    for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
        SCOPED_TRACE(form.name);
        // The window for this form is opened before the row is loaded, because the row's outlets
        // depend on the idiom.
        screens.openWindow("ZV", form);
        const bool phone = form.idiom == ui::UserInterfaceIdiom::Phone;
        for (const bool summary : {false, true}) {
            SCOPED_TRACE(summary ? "summary" : "page");
            auto row = filterRow();
            ASSERT_TRUE(row);
            // Comparing two booleans checks both directions at once: the phone row must lack the
            // selection bar and have the arrow, and the tablet row the reverse.
            EXPECT_EQ(row->selectedImageView() == nullptr, phone);
            EXPECT_EQ(row->arrowImageView() == nullptr, !phone);
            // The summary flag is set before the item and the selection, so both later calls
            // already run under it. The bar's alpha has to follow the flag at once, before any
            // item arrives.
            row->setIsForSummary(summary);
            if (auto bar = row->selectedImageView()) {
                EXPECT_DOUBLE_EQ(bar->alpha(), summary ? 0 : 1);
            }
            row->setFilterItem(section("labelCampaign", {0}));
            // The same selection gives state 4 on a page and leaves 0 in the summary. The bar is
            // checked only where it exists, so on a phone the image view alone carries this check.
            row->setSelected(true, false);
            EXPECT_EQ(row->filterImageView()->currentState(), summary ? 0u : 4u);
            if (auto bar = row->selectedImageView()) {
                EXPECT_EQ(bar->currentState(), summary ? 0u : 4u);
            }
            row->setSelected(false, false);
            // Deselecting must bring the state back to 0 in both modes, so a row does not keep its
            // mark after another one is chosen.
            EXPECT_EQ(row->filterImageView()->currentState(), 0u);
        }
    }
}

// A page that answers the rows' delegate and records what they told it.
class RecordingPage : public ZOVViewController, public AgendaDetailTableViewCellMethodsDelegate {
public:
    std::vector<std::string> told;
    void agendaDetailTableViewCellDidButtonTapped(AgendaDetailTableViewCell&, ui::Button&) override {
        told.push_back("button");
    }
    void zovTableViewCellOpenCustomerDetailViewControllerForCustomerCode(ZOVTableViewCell&,
                                                                         const std::string& code) override {
        told.push_back("customer " + code);
    }
};

TEST_F(AgendaListRowsTest, ItemRowHandsItsPageToTheButtonWhicheverCameFirst) {
    auto page = ZOVViewController::create<RecordingPage>();
    auto plain = ZOVViewController::create<ZOVViewController>();
    for (const bool buttonFirst : {true, false}) {
        SCOPED_TRACE(buttonFirst ? "button first" : "page first");
        auto row = ui::View::create<AgendaDetailTableViewCell>();
        auto button = ui::View::create<ActionMenuButton>();
        // With the button first, setting the page later must pass it on to the button already
        // held. In the other order, the button's setter must pass on the page the row already
        // knows. Either way the button ends up with the same page.
        if (buttonFirst) row->setMenuActionButon(button);
        row->setZovViewController(page);
        if (!buttonFirst) row->setMenuActionButon(button);
        EXPECT_EQ(button->zovViewController(), page);
        // The page is set only as a view controller, so the row has to find the delegate interface
        // on it by itself. The cast gives the expected pointer the delegate's type for the
        // comparison.
        EXPECT_EQ(row->agendaDetailDelegate(),
                  std::static_pointer_cast<AgendaDetailTableViewCellMethodsDelegate>(page));
        EXPECT_EQ(row->menuActionButon(), button);
    }
    // A page that does not answer the rows' delegate is no delegate.
    auto row = ui::View::create<AgendaDetailTableViewCell>();
    row->setZovViewController(plain);
    // The page is still kept as the row's controller; only the delegate stays empty.
    EXPECT_EQ(row->zovViewController(), plain);
    EXPECT_FALSE(row->agendaDetailDelegate());
    row->setIsForSummary(true);
    EXPECT_TRUE(row->isForSummary());
    EXPECT_TRUE(row->enableHighlightImageView());
}

TEST_F(AgendaListRowsTest, FilterRowsInBothSkinsOnPhoneAndTablet) {
    // Section titles are translation keys, so the texts must be in place before any row is drawn.
    // The first is far longer than the others, which puts a long title into every picture.
    apptest::addTranslations({{"labelCampaignSpring", "Spring offers for the loyal customers of the store"},
                              {"labelCampaignCalls", "Calls"},
                              {"labelCampaignDone", "Birthdays"}});
    // A table of filter rows as an agenda page's filter column shows them, the second one selected.
    class FilterPage : public ZOVViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
    public:
        std::vector<std::shared_ptr<Item>> items;
        std::shared_ptr<ZOVTableView> table;
        void viewDidLoad() override {
            ZOVViewController::viewDidLoad();
            table = ui::View::create<ZOVTableView>(view()->bounds());
            table->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
            // The identifier "filter" must match the one used when dequeuing, or the table has no
            // nib from which to make a row.
            table->registerNib(FilterRow::kNibName, "filter");
            // shared_from_this() needs the page to be owned by a shared_ptr already, which holds
            // for pages made through create(). The dynamic cast then crosses from the controller
            // base to the table interface.
            table->setDataSource(std::dynamic_pointer_cast<ui::TableViewDataSource>(shared_from_this()));
            table->setDelegate(std::dynamic_pointer_cast<ui::TableViewDelegate>(shared_from_this()));
            view()->addSubview(table);
        }
        std::int64_t tableViewNumberOfRowsInSection(ui::TableView&, std::int64_t) override {
            return static_cast<std::int64_t>(items.size());
        }
        std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& t,
                                                                          ns::IndexPath path) override {
            auto row = std::dynamic_pointer_cast<FilterRow>(t.dequeueReusableCell("filter", path));
            // A dequeued row may have served another index, so both the summary flag and the item
            // are set on each request.
            row->setIsForSummary(false);
            row->setFilterItem(items[static_cast<std::size_t>(path.row)]);
            return row;
        }
        ui::Float tableViewHeightForRowAtIndexPath(ui::TableView&, ns::IndexPath) override {
            return FilterRow::kRowHeight;
        }
    };
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string name = std::string(skin) + "-" + form.name + "-filter-rows";
            SCOPED_TRACE(name);
            auto page = ZOVViewController::create<FilterPage>();
            // The three sections cover different looks in one picture: an icon with two pending,
            // an RGB square with one pending, and a theme-coloured square with the tick.
            auto spring = section("labelCampaignSpring", {0, 0, 1});
            spring->setImageName("menuCampaign");
            spring->setImageBundle(AppImageGroups::kCustomer);
            auto calls = section("labelCampaignCalls", {0});
            calls->setBackColorName("46|139|87");
            auto done = section("labelCampaignDone", {1, 1});
            done->setBackColorName("tintDefaultColor");
            // The items go in before the page is shown, since the table takes its row count and
            // contents from them.
            page->items = {spring, calls, done};
            showScreen(skin, form, page);
            // The table is made in viewDidLoad, so it can be used only after showScreen. Row 1
            // counts from zero, making it the second row, and selecting without animation avoids a
            // picture taken halfway through a transition.
            page->table->selectRow(ns::IndexPath::forRow(1, 0), false, ui::TableViewScrollPosition::None);
            auto report = screens.shoot(name);
            // A failed audit does not stop the loops, so the remaining skins and sizes are still
            // drawn and the findings written after them cover the whole run.
            EXPECT_TRUE(report.isClean()) << report.summary();
        }
    }
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
