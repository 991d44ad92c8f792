// The agenda pages' list base, shown in a host that plays the agenda screen: its columns by device, the heights of
// its rows, the filter rows and the detail sections they choose, the in-place answers to the agenda screen's change
// notices, bringing an item into view, opening rows and the scroll to a section.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AgendaPagesTestSupport.h"
#include "SlideMenu/SlideMenuView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableView.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace agendapages;
using RowItem = CalendarTableViewItem;

// A record the rows stand for.
class Note : public ns::Object {
public:
    explicit Note(std::string text) : text(std::move(text)) {}
    std::string text;
};

// A page whose detail sections follow its filter rows: one section per row, holding the day's visible items of
// that row's section key, as the to-do and campaign pages group theirs. It counts its detail reloads.
class SectionedPage : public AgendaDetailViewController {
public:
    int detailReloads = 0;
    std::vector<std::string> keys{"Calls", "Visits", "Mail"};

    const ns::Class& objectClass() const override { return staticClass(); }
    static const ns::Class& staticClass() {
        static const ns::Class cls("SectionedTestPage", &AgendaDetailViewController::staticClass());
        return cls;
    }
    const Items& filterSectionsArray() override {
        if (AgendaDetailViewController::filterSectionsArray().empty()) {
            Items rows;
            for (const std::string& key : keys) {
                auto row = RowItem::create();
                row->setTitle(key);
                row->setSectionObject(ns::Value(key));
                rows.push_back(row);
            }
            setFilterSectionsArray(rows);
        }
        return AgendaDetailViewController::filterSectionsArray();
    }
    void refreshSectionsArrayWithDetailArray(const Items& items) override {
        filterSectionsArray();
        Sections sections;
        for (const Item& row : filterVisibleSectionsArray()) {
            Items members;
            for (const Item& i : UserAgendaMethods::getVisibleItemArrayFromArray(items))
                if (i->sectionObject() == row->sectionObject()) members.push_back(i);
            sections.push_back(members);
        }
        setDetailSectionsArray(sections);
    }
    std::int64_t numberOfSectionsInTableView(ui::TableView& table) override {
        if (isDetailTableView(table)) ++detailReloads;
        return AgendaDetailViewController::numberOfSectionsInTableView(table);
    }
};

class AgendaDetailListTest : public AgendaPagesTest {
protected:
    AgendaDetailListTest() : AgendaPagesTest("agenda-pages") {}
    void SetUp() override {
        AgendaPagesTest::SetUp();
        ns::TimeZone::setDefaultTimeZone(ns::TimeZone::gmt());
    }
    std::shared_ptr<Item> sectioned(const std::string& title, const std::string& key) {
        auto made = item(title);
        made->setSectionObject(ns::Value(key));
        return made;
    }
    std::shared_ptr<FixedDays> days = std::make_shared<FixedDays>();
};

TEST_F(AgendaDetailListTest, TheColumnsFollowTheDevice) {
    for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
        SCOPED_TRACE(form.name);
        const bool phone = form.idiom == ui::UserInterfaceIdiom::Phone;
        auto shown = showPage<AgendaDetailViewController>("ZV", form, days);
        EXPECT_EQ(shown->enableHorizontalScrolling(), !phone);
        EXPECT_EQ(shown->enableHeaderView(), !phone);
        EXPECT_FALSE(shown->enableAddMenu());
        EXPECT_EQ(shown->detailHeaderView() && shown->detailHeaderView()->superview(), !phone);
        EXPECT_FALSE(shown->addView() && shown->addView()->superview()) << "no add menu: its place is removed";
        EXPECT_FALSE(shown->addMenuView());
        EXPECT_EQ(shown->filterHeaderView() && shown->filterHeaderView()->superview(), !phone);
        // Without paging the one page is there at once; with it, pages wait for the first week selection.
        EXPECT_EQ(shown->detailTableCollectionView()->tableCollectionDelegate() != nullptr, phone);
        selectDay("2025-03-03");
        EXPECT_TRUE(detailTable()) << "the selected day's table is on show";
        EXPECT_EQ(shown->hasDisableLabel(), !phone) << "the date cover exists on tablets only";
        EXPECT_EQ(shown->detailTableCollectionView()->numOfTableViews() > 1, !phone);
    }
}

TEST_F(AgendaDetailListTest, RowHeightsFollowTheItemAndFilterRowsKeepTheirs) {
    auto hidden = item("hidden");
    hidden->setIsHidden(true);
    auto plain = item("plain");
    auto opened = item("opened");
    opened->setGroupByArray({item("same customer 1"), item("same customer 2")});
    days->days[day("2025-03-03")] = {plain, opened, hidden};
    auto shown = showPage<AgendaDetailViewController>("ZV", testsupport::kScreenForms[1], days);
    selectDay("2025-03-03");
    auto table = detailTable();
    ASSERT_TRUE(table);
    // Hidden items are left out of the base's one section.
    ASSERT_EQ(shown->detailSectionsArray().size(), 1u);
    ASSERT_EQ(shown->detailSectionsArray()[0].size(), 2u);
    shown->openDetailCellWithCalendarItem(opened);
    const struct {
        const char* name;
        ns::IndexPath path;
        double height;
    } cases[] = {
        {"a plain row", ns::IndexPath::forRow(0, 0), 51},
        {"an opened row with two grouped entries", ns::IndexPath::forRow(1, 0), 150 + 2 * 51},
        {"beyond the rows", ns::IndexPath::forRow(5, 0), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(shown->tableViewHeightForRowAtIndexPath(*table, c.path), c.height);
    }
    // A hidden item that a subclass keeps among its rows is 0 high.
    shown->setDetailSectionsArray({{hidden}});
    EXPECT_DOUBLE_EQ(shown->tableViewHeightForRowAtIndexPath(*table, ns::IndexPath::forRow(0, 0)), 0);

    // A filter row is 51 high whatever row height a page sets.
    auto filtered = showPage<SectionedPage>("ZV", testsupport::kScreenForms[1], days);
    filtered->setRowCellHeight(80);
    selectDay("2025-03-03");
    auto filterTable = filtered->getCurrentFilterTableView();
    ASSERT_TRUE(filterTable);
    EXPECT_DOUBLE_EQ(filtered->tableViewHeightForRowAtIndexPath(*filterTable, ns::IndexPath::forRow(0, 0)), 51);
}

TEST_F(AgendaDetailListTest, TheChosenFilterRowDecidesTheRowsOfEachSection) {
    days->days[day("2025-03-03")] = {sectioned("Call Eleni", "Calls"), sectioned("Call Nikos", "Calls"),
                                     sectioned("Visit Sofia", "Visits")};
    auto shown = showPage<SectionedPage>("ZV", testsupport::kScreenForms[1], days);
    selectDay("2025-03-03");
    auto table = detailTable();
    ASSERT_TRUE(table);
    ASSERT_EQ(shown->filterVisibleSectionsArray().size(), 3u);
    auto rowsOf = [&] {
        std::vector<std::int64_t> rows;
        for (std::int64_t s = 0; s < 3; ++s) rows.push_back(shown->tableViewNumberOfRowsInSection(*table, s));
        return rows;
    };
    // The first row names a section: only its section has rows.
    EXPECT_EQ(shown->getSelectedSection(), 0);
    EXPECT_EQ(rowsOf(), (std::vector<std::int64_t>{2, 0, 0}));
    shown->setSelectedFilterItem(shown->filterVisibleSectionsArray()[1]);
    EXPECT_EQ(rowsOf(), (std::vector<std::int64_t>{0, 1, 0}));
    // The mail section is empty: its no-results text shows.
    shown->setSelectedFilterItem(shown->filterVisibleSectionsArray()[2]);
    EXPECT_EQ(rowsOf(), (std::vector<std::int64_t>{0, 0, 0}));
    settle();
    EXPECT_GT(table->noResultsLabel()->alpha(), 0.5);
    // A row for all sections (no section key): every section has its rows, under a header.
    auto all = RowItem::create();
    all->setTitle("All");
    shown->setSelectedFilterItem(all);
    EXPECT_EQ(rowsOf(), (std::vector<std::int64_t>{2, 1, 0}));
    EXPECT_DOUBLE_EQ(shown->tableViewHeightForHeaderInSection(*table, 0), 51);
    EXPECT_DOUBLE_EQ(shown->tableViewHeightForHeaderInSection(*table, 2), 0) << "a section without rows";
    // Visible rows and sections of different numbers: no section is the chosen one.
    shown->setSelectedFilterItem(shown->filterVisibleSectionsArray()[0]);
    shown->setFilterVisibleSectionsArray({shown->filterVisibleSectionsArray()[0]});
    EXPECT_EQ(shown->getSelectedSection(), AgendaDetailViewController::kNotFound);
    EXPECT_EQ(rowsOf(), (std::vector<std::int64_t>{0, 0, 0}));
}

TEST_F(AgendaDetailListTest, ChoosingTheSameFilterRowDoesNotReloadAndAHiddenChoiceMovesOn) {
    days->days[day("2025-03-03")] = {sectioned("Call Eleni", "Calls"), sectioned("Visit Sofia", "Visits")};
    auto shown = showPage<SectionedPage>("ZV", testsupport::kScreenForms[1], days);
    selectDay("2025-03-03");
    auto rows = shown->filterVisibleSectionsArray();
    ASSERT_EQ(rows.size(), 3u);
    settle();
    int before = shown->detailReloads;
    shown->setSelectedFilterItem(rows[0]);
    settle();
    EXPECT_EQ(shown->detailReloads, before) << "the row already chosen";
    shown->setSelectedFilterItem(rows[1]);
    settle();
    EXPECT_GT(shown->detailReloads, before);

    // The chosen row became hidden: a reload of both tables chooses the first visible row that is not hidden.
    rows[0]->setIsHidden(true);
    rows[1]->setIsHidden(true);
    shown->refreshTableViews({shown->getCurrentDetailTableView(), shown->getCurrentFilterTableView()});
    EXPECT_EQ(shown->selectedFilterItem(), rows[2]);
    // With one visible row the hidden choice stays.
    rows[2]->setIsHidden(true);
    shown->setFilterVisibleSectionsArray({rows[2]});
    shown->refreshTableViews({shown->getCurrentDetailTableView(), shown->getCurrentFilterTableView()});
    EXPECT_EQ(shown->selectedFilterItem(), rows[2]);
}

TEST_F(AgendaDetailListTest, AChangeOnAVisibleRowIsShownInPlace) {
    auto first = std::make_shared<Note>("first");
    auto far = std::make_shared<Note>("far");
    auto elsewhere = std::make_shared<Note>("elsewhere");
    RowItem::Items items;
    for (int i = 0; i < 30; ++i) {
        auto row = item("Row " + std::to_string(i));
        if (i == 0) row->setItemObject(ns::Value(first));
        if (i == 29) row->setItemObject(ns::Value(far));
        items.push_back(row);
    }
    days->days[day("2025-03-03")] = items;
    auto shown = showPage<AgendaDetailViewController>("ZV", testsupport::kScreenForms[1], days);
    selectDay("2025-03-03");
    ASSERT_TRUE(detailTable());
    const struct {
        const char* name;
        ns::Value changed;
        bool rebuild;
    } cases[] = {
        {"everything changed", ns::Value(), true},
        {"a record on the first, visible row", ns::Value(first), false},
        {"a record on a row scrolled out of view", ns::Value(far), true},
        {"a record the day does not show", ns::Value(elsewhere), true},
        {"an array holding a visible row's record", ns::Value(ns::Array{ns::Value(elsewhere), ns::Value(first)}),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shown->agendaMainViewControllerShouldUpdateCurrentViewForObject(*host, c.changed), c.rebuild);
    }
}

TEST_F(AgendaDetailListTest, RowsOutsideTheEnginesStatusFilterAreDisabled) {
    auto pending = item("Pending call", 0);
    auto done = item("Done call", 1);
    days->days[day("2025-03-03")] = {pending, done};
    auto shown = showPage<AgendaDetailViewController>("ZV", testsupport::kScreenForms[1], days);
    auto engine = UserAgendaMethods::init();
    host->calendar->addCalendarDelegate(engine);
    const struct {
        std::int64_t filter;
        bool pendingEnabled;
        bool doneEnabled;
    } cases[] = {
        {0, true, false},
        {1, false, true},
        {UserAgendaMethods::kNoStatusFilter, true, true},
        {UserAgendaMethods::kNone, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        engine->setStatusFilter(c.filter);
        selectDay(c.filter == 0 ? "2025-03-04" : "2025-03-03");
        selectDay("2025-03-03");
        EXPECT_EQ(shown->statusFilter(), c.filter) << "copied from the engine on every day selection";
        auto table = detailTable();
        ASSERT_TRUE(table);
        auto first = table->cellForRowAtIndexPath(ns::IndexPath::forRow(0, 0));
        auto second = table->cellForRowAtIndexPath(ns::IndexPath::forRow(1, 0));
        ASSERT_TRUE(first && second);
        EXPECT_EQ(first->isUserInteractionEnabled(), c.pendingEnabled);
        EXPECT_EQ(second->isUserInteractionEnabled(), c.doneEnabled);
    }
}

TEST_F(AgendaDetailListTest, AnItemIsBroughtIntoViewOnlyForTheAgendaScreen) {
    days->days[day("2025-03-03")] = {sectioned("Call Eleni", "Calls"), sectioned("Visit Sofia", "Visits")};
    auto visit = days->days[day("2025-03-03")][1];
    auto shown = showPage<SectionedPage>("ZV", testsupport::kScreenForms[1], days);
    selectDay("2025-03-03");
    ASSERT_EQ(shown->getSelectedSection(), 0);
    // The summary page (or any other sender) is ignored.
    auto summary = ZOVViewController::create<ZOVViewController>();
    shown->agendaObjectDidSelectItem(summary.get(), visit);
    settle();
    EXPECT_EQ(shown->getSelectedSection(), 0);
    // From the agenda screen: the item's filter row is chosen.
    shown->agendaObjectDidSelectItem(host.get(), visit);
    settle();
    EXPECT_EQ(shown->getSelectedSection(), 1);
    // An item not among the rows waits and its filter row (by section key) is chosen.
    auto later = sectioned("Call Petros", "Calls");
    shown->agendaObjectDidSelectItem(host.get(), later);
    settle();
    EXPECT_EQ(shown->getSelectedSection(), 0);
    EXPECT_EQ(shown->selectedDetailItem(), later);
}

TEST_F(AgendaDetailListTest, OpeningARowClosesTheOtherAndTogglingTwiceClosesIt) {
    auto a = item("A");
    auto b = item("B");
    days->days[day("2025-03-03")] = {a, b};
    auto shown = showPage<AgendaDetailViewController>("ZV", testsupport::kScreenForms[1], days);
    selectDay("2025-03-03");
    shown->openDetailCellWithCalendarItem(a);
    EXPECT_EQ(shown->openedAgendaItem(), a);
    shown->openDetailCellWithCalendarItem(b);
    EXPECT_EQ(shown->openedAgendaItem(), b);
    shown->openDetailCellWithCalendarItem(b);
    EXPECT_FALSE(shown->openedAgendaItem());
    // The opened row survives a change of day and back.
    shown->openDetailCellWithCalendarItem(a);
    selectDay("2025-03-04");
    selectDay("2025-03-03");
    EXPECT_EQ(shown->openedAgendaItem(), a);
}

TEST_F(AgendaDetailListTest, AnEmptyDayShowsTheNoResultsTextAndLookupsOutOfRangeAnswerNone) {
    auto shown = showPage<SectionedPage>("ZV", testsupport::kScreenForms[1], days);
    auto all = RowItem::create();
    all->setTitle("All");
    selectDay("2025-03-05");
    shown->setSelectedFilterItem(all);
    settle();
    auto table = detailTable();
    ASSERT_TRUE(table);
    EXPECT_EQ(shown->getTotalItems(), 0);
    EXPECT_GT(table->noResultsLabel()->alpha(), 0.5);
    EXPECT_FALSE(shown->getCalendarItemForIndexPath(ns::IndexPath::forRow(0, 7)));
    EXPECT_TRUE(shown->getCalendarItemsForSection(9).empty());
    EXPECT_FALSE(shown->getFilterItemForSection(3));
    EXPECT_FALSE(shown->getDetailTableViewAtIndex(AgendaDetailViewController::kNotFound, false));

    // The base's one section of an empty day.
    auto plain = showPage<AgendaDetailViewController>("ZV", testsupport::kScreenForms[1], days);
    selectDay("2025-03-05");
    ASSERT_EQ(plain->detailSectionsArray().size(), 1u);
    EXPECT_TRUE(plain->detailSectionsArray()[0].empty());
}

TEST_F(AgendaDetailListTest, TheScrollToASectionStopsAtTheEndAndSparesATableThatDoesNotScroll) {
    auto shown = showPage<SectionedPage>("ZV", testsupport::kScreenForms[1], days);
    RowItem::Items items;
    for (int i = 0; i < 12; ++i) items.push_back(sectioned("Call " + std::to_string(i), "Calls"));
    for (int i = 0; i < 12; ++i) items.push_back(sectioned("Visit " + std::to_string(i), "Visits"));
    items.push_back(sectioned("Letter", "Mail"));
    days->days[day("2025-03-03")] = items;
    selectDay("2025-03-03");
    auto all = RowItem::create();
    shown->setSelectedFilterItem(all);
    settle();
    auto table = detailTable();
    ASSERT_TRUE(table);
    table->layoutIfNeeded();
    ASSERT_GT(table->contentSize().height, table->bounds().height());
    shown->scrollTableview(*table, std::nullopt, 2);
    EXPECT_DOUBLE_EQ(table->contentOffset().y, table->contentSize().height - table->bounds().height());
    shown->scrollTableview(*table, std::nullopt, 1);
    EXPECT_DOUBLE_EQ(table->contentOffset().y, table->rectForHeaderInSection(1).minY());
    table->setScrollEnabled(false);
    shown->scrollTableview(*table, std::nullopt, 0);
    EXPECT_GT(table->contentOffset().y, 0) << "a table that does not scroll is left where it is";
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
