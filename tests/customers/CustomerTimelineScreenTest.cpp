// The customer timeline as the user sees it: the card's groups (newest first, a header per group with its caption),
// the filter's conditions and its button text, the rows' texts and badges, reloads after the customer's own
// activities and documents only, no entries and a failing database as the no-results label, and the timeline page
// in both skins on a phone and a tablet.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CustomerAddressTestSupport.h"
#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableView.h"
#include "customers/profile/CustomerProfileTimelineCollectionViewCell.h"
#include "customers/profile/CustomerProfileTimelineViewController.h"
#include "customers/profile/CustomerTransactionsDetailViewController.h"
#include "customers/profile/CustomerTimelineObject.h"
#include "customers/profile/CustomerTimelineTableHeaderView.h"
#include "customers/profile/CustomerTimelineTableViewCell.h"
#include "ns/NotificationCenter.h"
#include "ns/ProcessInfo.h"
#include "records/Activity.h"
#include "records/At.h"
#include "records/Customer.h"
#include "records/Dt.h"

namespace {
namespace ORVAN_TEST_FILE {

using customertest::rawExecute;
using Card = CustomerProfileTimelineCollectionViewCell;

// The types array becomes the object only when it holds something, so a value made from a code
// alone has no object at all instead of an empty array. The activity kinds in the filter tests
// pass their Activity here.
ModelDataPickerObject::Ptr value(std::int64_t code, const char* key = "labelOther", ns::Array types = {}) {
    auto v = ModelDataPickerObject::create();
    v->setCodeid(code);
    v->setTranslationKey(key);
    if (!types.empty()) v->setObject(ns::Value(std::move(types)));
    return v;
}

// Fixture data shared by the tests: C1 has four timeline entries, two activities and two sales
// documents, while C2 has none. The counts expected in the tests (2, 4, 5, 6) start from these
// rows, so a row added in SetUp shifts them.
class CustomerTimelineScreenTest : public customertest::CustomerScreenTest {
protected:
    void SetUp() override {
        CustomerScreenTest::SetUp();
        // The expected texts are put together from these words: "1 year ago" takes labelYear and
        // labelAgo, "... 2 more" takes labelHasMore. Changing a word here changes the assertions
        // that spell it out.
        apptest::addTranslations({
            {"labelQuantity", "Quantity"}, {"labelValue", "Value"}, {"labelCurrentMonth", "This month"},
            {"labelLastMonth", "Last month"}, {"labelMonths", "months"}, {"labelAgo", "ago"},
            {"labelYear", "year"}, {"labelYears", "years"}, {"labelAfter", "ahead"},
            {"labelRegistrationDate", "Registered"}, {"labelHasMore", "more"}, {"labelMoreInfo", "Notes"},
            {"labelCall", "Phone call"}, {"labelPurchaseProducts", "Purchase"},
            {"labelReturnProducts", "Return"}, {"labelPurchaseSamples", "Samples"}, {"labelAll", "All"},
            {"labelTimelineAndMore", "and more"}, {"labelCampaign", "Campaign"}, {"labelReturn", "Return"},
            {"labelCompleted", "Completed"}, {"labelTimelineSale", "Sale"}, {"labelStore", "Store"},
        });
        // C2 gets no rows in at or pt_sales, which makes it the customer without entries.
        rawExecute(
            "INSERT INTO customer (code, fname, lname, curdate) VALUES ('C1', 'Eleni', 'Georgiou', "
            "'2019-05-04 10:00:00'), ('C2', 'John', 'Smith', '2020-01-01 10:00:00')");
        rawExecute(
            "INSERT INTO activity (code, descr, type, type_group, view_list, view_data) VALUES "
            "('CALL', 'Phone call', 2, 2, 1, 1)");
        rawExecute("INSERT INTO action (code, descr) VALUES ('ASK', 'Asked about sizes')");
        rawExecute("INSERT INTO item (code, descr) VALUES ('I1', 'Day cream'), ('I2', 'Night cream')");
        // The captions depend on the current date of the test: "This month" for 2 March 2026 and
        // "Last month" for 10 February hold only while that date lies in March 2026.
        rawExecute(
            "INSERT INTO at (atid, pda, store, customer, activity, action, start, notes, iscanceled, rel_linenum) "
            "VALUES (1, 'PDA-A1', 'S1', 'C1', 'CALL', 'ASK', '2026-03-02 09:00:00', 'Wants a call back', 0, 1), "
            "(2, 'PDA-A1', 'S1', 'C1', 'CALL', 'ASK', '2026-02-10 09:00:00', '', 0, 1)");
        // Rows are lines and the timeline shows documents: the three lines of map 10 become one
        // sale (quantity 1+1+1 = 3, value 30+25+25 = 80), and the single line of map 11 with
        // is_return 1 becomes the return.
        rawExecute(
            "INSERT INTO pt_sales (map, pda, line, insdate, curdate, customer, store, canceled, is_return, item, "
            "is_sample, qty, value) VALUES "
            "(10, 'PDA-A1', 1, '2026-03-05', '2026-03-05 12:00:00', 'C1', 'S1', 0, 0, 'I1', 0, 1, 30), "
            "(10, 'PDA-A1', 2, '2026-03-05', '2026-03-05 12:00:00', 'C1', 'S1', 0, 0, 'I2', 0, 1, 25), "
            "(10, 'PDA-A1', 3, '2026-03-05', '2026-03-05 12:00:00', 'C1', 'S1', 0, 0, 'I2', 0, 1, 25), "
            "(11, 'PDA-A1', 1, '2025-02-12', '2025-02-12 10:00:00', 'C1', 'S1', 0, 1, 'I1', 0, 1, 30)");
        // Looked up after the inserts, since the row of C1 has to exist by then. A fatal failure
        // in SetUp keeps the test body from running, so the tests use the customer without
        // checking it again.
        customer = Customer::cachedCustomer("C1");
        ASSERT_TRUE(customer);
    }

    // A card as the profile page makes it, loaded for C1 in GOLD.
    std::shared_ptr<Card> loadedCard(const std::shared_ptr<Customer>& shown) {
        auto card = ZOVCollectionViewCell::newFromXibName<Card>(Card::kNibName);
        // ASSERT_TRUE cannot be used in a function that returns a value, so a missing card is
        // reported here, returned as null, and stopped by the caller's own ASSERT_TRUE.
        EXPECT_TRUE(card);
        if (!card) return nullptr;
        card->setFrame(ui::Rect(0, 0, 700, 600));
        card->setSectionIdentifier(ns::Value(102));
        card->setCustomer(shown);
        card->setSelectedClub(std::string(kClub));
        // Loading comes after the customer and club are set, because the query is made for them.
        // The pump that follows lets the load finish, so callers can read the groups at once.
        card->loadDetailsIfNeeded();
        screens.pump();
        return card;
    }
    // One caption per group in table order; the index in the array is also the section number
    // given to the card.
    static std::vector<std::string> captions(Card& card) {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < card.timelineMutableArray().size(); ++i)
            out.push_back(card.getDescrForSection(static_cast<std::int64_t>(i)));
        return out;
    }
    // The label fades in, so the check first lets a second pass and then asks for more than half
    // opacity instead of an exact value. A card without a table counts as not showing it.
    bool noResultsShown(Card& card) {
        ui::EventInjector::wait(1.0);
        screens.pump();
        auto table = card.mainTableView();
        return table && table->noResultsLabel()->alpha() > 0.5;
    }
    // Sums over the groups, so a test can count entries without depending on how the months divide
    // them.
    static std::size_t entryCount(Card& card) {
        std::size_t n = 0;
        for (const auto& group : card.timelineMutableArray()) n += group.entries.size();
        return n;
    }

    // C1, set in SetUp and handed to the cards and pages of most tests.
    std::shared_ptr<Customer> customer;
};

// Four entries fall into three groups: the sale of 5 March and the call of 2 March 2026, the call
// of 10 February 2026, and the return of 12 February 2025.
TEST_F(CustomerTimelineScreenTest, GroupsNewestFirstWithTheirCaptions) {
    auto card = loadedCard(customer);
    ASSERT_TRUE(card);
    EXPECT_EQ(captions(*card), (std::vector<std::string>{"This month", "Last month", "1 year ago"}));
    EXPECT_EQ(card->timelineMutableArray()[0].entries.size(), 2u);  // the sale, then the call (newest first)
    // forRow takes the row first and the section second. Type 3 marks a sales document, so this
    // also proves that the sale of 5 March stands above the call of 2 March.
    EXPECT_EQ(card->getTimeLineObjectForIndexPath(ns::IndexPath::forRow(0, 0))->type().integerValue(), 3);
    // Out-of-range requests must give null: row 2 in a section of two entries, and below it
    // section 3 when the sections are 0 to 2.
    EXPECT_FALSE(card->getTimeLineObjectForIndexPath(ns::IndexPath::forRow(2, 0)));
    EXPECT_FALSE(card->getTimelineArrayForSection(3));

    auto table = card->mainTableView();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->numberOfSections(), 3);
    // The header is requested from the card directly, so the test does not depend on which
    // sections are scrolled into view. The cast gives null if the card returns another kind of
    // view.
    auto header = std::dynamic_pointer_cast<CustomerTimelineTableHeaderView>(
        card->tableViewViewForHeaderInSection(*table, 2));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->sectionLabel()->text(), "1 year ago");
}

TEST_F(CustomerTimelineScreenTest, RowShowsTheEntry) {
    auto card = loadedCard(customer);
    ASSERT_TRUE(card);
    auto table = card->mainTableView();
    // Section 0, row 0 is the sale of three lines; the return used further down is the only entry
    // of section 2.
    auto sale = std::dynamic_pointer_cast<CustomerTimelineTableViewCell>(
        card->tableViewCellForRowAtIndexPath(*table, ns::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(sale);
    EXPECT_EQ(sale->masterLabel()->text(), "Purchase");
    EXPECT_EQ(sale->detailLabel()->text(), "Day cream");
    // The detail label names the item of the first line and this one counts the rest: 3 lines less
    // the 1 shown leaves 2.
    EXPECT_EQ(sale->hasMoreLabel()->text(), "... 2 more");
    // Totals over the whole document, not the first line: 1+1+1 = 3 pieces and 30+25+25 = 80.
    EXPECT_EQ(sale->notesDataLabel()->text(), "Quantity : 3 - Value : 80");
    EXPECT_EQ(sale->statusView()->alpha(), 0);
    auto returned = std::dynamic_pointer_cast<CustomerTimelineTableViewCell>(
        card->tableViewCellForRowAtIndexPath(*table, ns::IndexPath::forRow(0, 2)));
    ASSERT_TRUE(returned);
    EXPECT_EQ(returned->masterLabel()->text(), "Return");
    // The badge area is visible only for the return here, and inside it the return label shows
    // while the completed label stays hidden.
    EXPECT_EQ(returned->statusView()->alpha(), 1);
    EXPECT_EQ(returned->isReturnLabel()->alpha(), 1);
    EXPECT_EQ(returned->isCompletedLabel()->alpha(), 0);
}

// Filter conditions over the fetched entries: returns only, nothing, everything; no new query.
TEST_F(CustomerTimelineScreenTest, FilterConditionsRegroupTheFetchedEntries) {
    auto card = loadedCard(customer);
    ASSERT_TRUE(card);
    const auto sales = value(11, "buttonSale"), returns = value(12, "labelReturn"), orders = value(13),
               exchanges = value(14);
    // Both dictionaries map a filter group to its values. The selection is compared with what is
    // offered, which is how the card can tell a part of a group from the whole of it.
    const FilterDictionary offered{{1, {sales, returns, orders, exchanges}}};
    const std::string returnsOnly = Card::filterStringForSelection({{1, {returns}}}, offered);
    EXPECT_EQ(returnsOnly, "((type = 3 and is_return = 1))");
    // An empty selection gives an empty string and a full one gives "*". The two are opposites for
    // the card, as the regrouping below shows: "" lets no entry through, "*" lets all four
    // through.
    EXPECT_EQ(Card::filterStringForSelection({}, offered), "");
    EXPECT_EQ(Card::filterStringForSelection(offered, offered), "*");

    rawExecute("DELETE FROM pt_sales");  // a re-grouping reads nothing
    card->setFilterString(returnsOnly);
    // Must be fatal, because the next line indexes the first entry of the first group.
    ASSERT_EQ(entryCount(*card), 1u);
    EXPECT_EQ(card->timelineMutableArray()[0].entries[0]->is_return().integerValue(), 1);
    card->setFilterString(std::string(""));
    EXPECT_TRUE(card->timelineMutableArray().empty());
    // All four entries come back although pt_sales is now empty, so the card filters a kept copy
    // and the narrower filters before it did not discard anything.
    card->setFilterString(std::string("*"));
    EXPECT_EQ(entryCount(*card), 4u);
}

TEST_F(CustomerTimelineScreenTest, FilterConditionOfActivityKindsAndOtherEntries) {
    auto call = std::make_shared<Activity>();
    call->setType(ns::Value(2));
    auto visit = std::make_shared<Activity>();
    visit->setType(ns::Value(0));
    // The subtype in the condition comes from the type of the Activity carried as the object (2
    // for calls), not from the codes 24 and 26, which do not appear in the result.
    const auto calls = value(24, "labelCall", {ns::Value(call)}), visits = value(26, "labelOther", {ns::Value(visit)});
    const auto other = value(Card::kCustomerModuleFilterCode);
    const FilterDictionary offered{{0, {calls, visits}}, {1, {value(11)}}, {2, {other}}};
    // Each group with a selection adds one bracketed part, joined by OR. Group 1 is offered but
    // has nothing selected, so it adds no part and sales are left out.
    EXPECT_EQ(Card::filterStringForSelection({{0, {calls}}, {2, {other}}}, offered),
              "(type = 1 AND (subtype = 2)) OR (type = 2 OR type = 4)");
    // With every kind of the group selected the subtype list is dropped and type = 1 alone
    // remains. The result is not "*", because groups 1 and 2 are still unselected.
    EXPECT_EQ(Card::filterStringForSelection({{0, {calls, visits}}}, offered), "(type = 1)");
}

// The button reads "All" when every offered value is selected, whatever their number.
TEST_F(CustomerTimelineScreenTest, FilterButtonText) {
    // The selected count must not exceed the offered one, since the chosen values are copied from
    // the front of the offered list.
    struct Case {
        std::size_t offered;
        std::size_t selected;
        const char* text;
    };
    // 10 of 10 and 11 of which 10 are selected differ only in what is offered, so a fixed limit in
    // place of the comparison would fail one of them. Below the full number, one value shows its
    // own name, several show the first name with "and more", and none shows nothing.
    for (const Case& c : {Case{10, 10, "All"}, Case{11, 10, "Other and more"}, Case{4, 4, "All"},
                          Case{4, 2, "Other and more"}, Case{4, 1, "Other"}, Case{4, 0, ""}}) {
        FilterArray values;
        // The values differ only in their code; all use the default key, so the text reveals how
        // many were chosen and not which.
        for (std::size_t i = 0; i < c.offered; ++i) values.push_back(value(static_cast<std::int64_t>(i)));
        const FilterArray chosen(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(c.selected));
        EXPECT_EQ(Card::filterButtonTextForSelection({{1, chosen}}, {{1, values}}), c.text)
            << c.selected << " of " << c.offered;
    }
}

// Reloads follow the card's own customer only; the filter survives them.
TEST_F(CustomerTimelineScreenTest, ActivityAndDocumentNotificationsOfTheCustomerReload) {
    auto card = loadedCard(customer);
    ASSERT_TRUE(card);
    // Leaves the two calls out of four entries, so documents cannot disturb the counts until the
    // filter is cleared further down.
    card->setFilterString(std::string("type = 1"));
    ASSERT_EQ(entryCount(*card), 2u);
    // Written straight to the table, so the card learns of it only through a notification. Until a
    // matching one arrives it must keep showing two calls.
    rawExecute(
        "INSERT INTO at (atid, pda, customer, activity, start, iscanceled, rel_linenum) VALUES "
        "(3, 'PDA-A1', 'C1', 'CALL', '2026-03-09 09:00:00', 0, 1)");
    auto others = std::make_shared<At>();
    others->setCustomer(ns::Value("C2"));
    // This form carries the activities as an array under "At" in the user info, with no object.
    // The later post passes the activity as the object itself, so both forms are covered.
    ns::NotificationCenter::defaultCenter().post("customerActivityNotification", ns::Value(),
                                                             ns::Value{{"At", ns::Value::array({ns::Value(others)})}});
    // loadDetailsIfNeeded reads again only when a reload is due. Calling it after a notification
    // for C2 shows that none was marked: the count stays 2 with three calls in the table.
    card->loadDetailsIfNeeded();
    screens.pump();
    EXPECT_EQ(entryCount(*card), 2u) << "another customer's activity";

    // The number and device must match the row inserted above, so that the activity belongs to C1.
    auto mine = At::initWithAtid(3, "PDA-A1");
    ns::NotificationCenter::defaultCenter().post("customerActivityNotification", ns::Value(mine));
    card->loadDetailsIfNeeded();
    screens.pump();
    EXPECT_EQ(entryCount(*card), 3u);
    EXPECT_EQ(card->filterString(), std::optional<std::string>("type = 1"));

    rawExecute(
        "INSERT INTO pt_sales (map, pda, line, insdate, curdate, customer, canceled, is_return, item, is_sample, "
        "qty, value) VALUES (12, 'PDA-A1', 1, '2026-03-09', '2026-03-09 12:00:00', 'C1', 0, 0, 'I1', 0, 1, 30)");
    // Under "type = 1" a new sale would be hidden whether or not the card reloaded, so the filter
    // is removed before the documents are tested.
    card->setFilterString(std::nullopt);
    auto otherDocument = std::make_shared<Dt>();
    otherDocument->setCustomer(ns::Value("C2"));
    ns::NotificationCenter::defaultCenter().post("transactionSalesNotification", ns::Value(otherDocument));
    card->loadDetailsIfNeeded();
    screens.pump();
    // Three calls and two documents. The sale with map 12 is already in the table, so a reload
    // caused by the document of C2 would give 6.
    EXPECT_EQ(entryCount(*card), 5u);
    auto document = std::make_shared<Dt>();
    document->setCustomer(ns::Value("C1"));
    ns::NotificationCenter::defaultCenter().post("transactionSalesNotification", ns::Value(document));
    card->loadDetailsIfNeeded();
    screens.pump();
    // The same notification for C1 brings in the new sale: three calls and three documents.
    EXPECT_EQ(entryCount(*card), 6u);
}

TEST_F(CustomerTimelineScreenTest, NoEntriesAndAFailingDatabaseShowTheNoResultsLabel) {
    auto empty = loadedCard(Customer::cachedCustomer("C2"));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->timelineMutableArray().empty());
    EXPECT_TRUE(noResultsShown(*empty));

    // Makes the load for C1 fail instead of finding nothing.
    rawExecute("DROP TABLE pt_sales");
    auto failed = loadedCard(customer);
    ASSERT_TRUE(failed);
    // The calls of C1 are still in the at table, so an empty timeline means that a failed load
    // shows no partial list.
    EXPECT_TRUE(failed->timelineMutableArray().empty());
    EXPECT_TRUE(noResultsShown(*failed));
}

TEST_F(CustomerTimelineScreenTest, APurchaseTappedOnAPhoneOpensItsLinesInTheHistoryList) {
    // OR REPLACE lets the test run whether or not the code already exists; the update after it
    // gives this type to both items of the sale.
    rawExecute("INSERT OR REPLACE INTO itemtype (code, descr, vsales2, vsales3) VALUES ('GOODS', 'Goods', 0, 0)");
    rawExecute("UPDATE item SET itemtype = 'GOODS'");
    auto page = CustomerProfileViewController::newPage<CustomerProfileTimelineViewController>();
    ASSERT_TRUE(page);
    page->setCustomer(customer);
    page->setSelectedClub(std::string(kClub));
    // The navigation controller is kept, because the pushed list is later read from the top of its
    // stack.
    auto navigation = show(page, true);
    settle();
    auto cells = page->mainCollectionView()->visibleCells();
    // Fatal, because front() on an empty list is undefined.
    ASSERT_EQ(cells.size(), 1u);
    auto card = std::dynamic_pointer_cast<Card>(cells.front());
    ASSERT_TRUE(card && card->mainTableView());
    // The newest entry: the sale of three lines.
    auto row = card->mainTableView()->cellForRowAtIndexPath(ns::IndexPath::forRow(0, 0));
    ASSERT_TRUE(row);
    tap(row);
    settle();
    // If the tap pushed nothing, the timeline page is still on top and the cast gives null, which
    // the assertion reports.
    auto list = std::dynamic_pointer_cast<CustomerTransactionsDetailViewController>(navigation->topViewController());
    ASSERT_TRUE(list) << "the sale's lines are pushed";
    const auto report = screens.shoot("ZV-phone-timeline-purchase-lines");
    EXPECT_TRUE(report.isClean()) << report.summary();
}

// An ASSERT that fails inside the loops ends the whole test, including the remaining combinations
// and the findings at the end. The picture report uses EXPECT, so one bad picture does not stop
// the others.
TEST_F(CustomerTimelineScreenTest, TimelinePageInBothSkinsOnPhoneAndTablet) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            // Used both as the trace for failures and as the picture's name, so it has to differ
            // for each skin and form.
            const std::string name = std::string(skin) + "-" + form.name + "-timeline";
            SCOPED_TRACE(name);
            // A new page for each combination, so nothing laid out for the previous skin or size
            // is carried over.
            auto page = CustomerProfileViewController::newPage<CustomerProfileTimelineViewController>();
            ASSERT_TRUE(page);
            page->setCustomer(customer);
            page->setSelectedClub(std::string(kClub));
            show(skin, form, page);
            settle();
            auto cells = page->mainCollectionView()->visibleCells();
            ASSERT_EQ(cells.size(), 1u);
            auto card = std::dynamic_pointer_cast<Card>(cells.front());
            ASSERT_TRUE(card);
            // The same three groups as in the grouping test, checked before the picture so that an
            // empty page cannot pass as a good one.
            EXPECT_EQ(card->timelineMutableArray().size(), 3u);
            settle();  // the loading indicator fades out
            const auto report = screens.shoot(name);
            EXPECT_TRUE(report.isClean()) << report.summary();
        }
    }
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
