// The customer timeline's entries read from a real database: which rows each kind gives (the latest call of a
// campaign, cancelled activities on phones only, one entry per purchase document and product kind, the
// consultation once, the club's exchanges, pending orders without their cancelled lines), their order, the month
// and year groups with their captions, titles and icons, codes and captions with quotes, and a failing database.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GeneralClasses/GlobalFormatters.h"
#include "customers/profile/CustomerTimelineObject.h"
#include "ns/DateFormatter.h"
#include "ns/ProcessInfo.h"
#include "records/At.h"

#include "CustomerAddressTestSupport.h"

namespace {
namespace ORVAN_TEST_FILE {

using customertest::rawExecute;
using Entries = CustomerTimelineObject::Entries;

// Reads the text in the same format as the date columns of the inserts. A text the formatter
// cannot read has no value to take, so a mistyped date stops the test instead of being compared as
// some other date.
ns::Date local(const std::string& text) { return GlobalFormatters::dbDateTimeFormatter()->dateFromString(text).value(); }

// "kind:map:subtype" of each entry, in order.
std::vector<std::string> keysOf(const Entries& entries) {
    // The kind comes first, so one string comparison checks which entries came and in which order.
    // For example, "3:10:1" is kind 3 from document 10 with subtype 1.
    std::vector<std::string> keys;
    for (const auto& e : entries)
        keys.push_back(std::to_string(e->type().integerValue()) + ":" + std::to_string(e->map().integerValue()) + ":" +
                       std::to_string(e->subtype().integerValue()));
    return keys;
}

// Answers the first entry that matches all three numbers, or null, so a test can also check that
// an entry is absent. The subtype is part of the match because one sale can give two entries that
// differ in nothing else here: 3/10/0 and 3/10/1.
std::shared_ptr<CustomerTimelineObject> find(const Entries& entries, std::int64_t type, std::int64_t map,
                                             std::int64_t subtype = 0) {
    for (const auto& e : entries)
        if (e->type().integerValue() == type && e->map().integerValue() == map &&
            e->subtype().integerValue() == subtype)
            return e;
    return nullptr;
}

// The tests that read the timeline start from the same rows of customer C1, a tablet and a fixed
// set of captions, and add, delete or rename rows where their case needs it. Expected keys, notes
// and counts are worked out from these rows, so a change to an insert below has to be followed
// through the tests.
class CustomerTimelineDataTest : public customertest::CustomerScreenTest {
protected:
    void SetUp() override {
        CustomerScreenTest::SetUp();
        // The idiom is shared by the whole process and one test switches it to phone, so the value
        // found here is kept and put back in TearDown. Otherwise later tests would depend on the
        // order in which tests run.
        idiomBefore = ns::ProcessInfo::userInterfaceIdiom();
        ns::ProcessInfo::setUserInterfaceIdiom(ns::UserInterfaceIdiom::pad);
        // The notes and month captions the tests expect are put together from these words. Title
        // keys such as labelCall are not in this list, and the tests expect the key itself as the
        // title.
        apptest::addTranslations({
            {"labelQuantity", "Quantity"},
            {"labelValue", "Value"},
            {"labelLoyal", "Points"},
            {"labelFirstInsert", "First entry"},
            {"labelModified", "Changed"},
            {"labelCurrentMonth", "This month"},
            {"labelLastMonth", "Last month"},
            {"labelNextMonth", "Next month"},
            {"labelMonths", "months"},
            {"labelYear", "year"},
            {"labelYears", "years"},
            {"labelAgo", "ago"},
            {"labelAfter", "ahead"},
        });
        // CALL and CAMP share type 2 but differ in type_group (2 and 3). Both are expected as
        // subtype 2, which shows that the subtype follows the type and not the group. HIDDEN has
        // type 0 and view_data 0, and its activity is expected in no list.
        rawExecute(
            "INSERT INTO activity (code, descr, type, type_group, view_list, view_data) VALUES "
            "('CALL', 'Phone call', 2, 2, 1, 1), ('CAMP', 'Spring call', 2, 3, 1, 1), "
            "('HIDDEN', 'Internal', 0, 2, 1, 0)");
        rawExecute("INSERT INTO action (code, descr) VALUES ('ASK', 'Asked about sizes')");
        rawExecute("INSERT INTO campaign (code, descr) VALUES ('SPRING', 'Spring offers')");
        // Whether an item counts as a sample is decided by is_sample on the sale's line, not here:
        // I2 is a sample in the sale and an ordinary line in the order and the exchange.
        rawExecute(
            "INSERT INTO item (code, descr, brand) VALUES ('I1', 'Day cream', 'B1'), ('I2', 'Sample serum', 'B1'), "
            "('I3', 'Sample mask', 'B2')");
        insertActivities("C1");
        insertDocuments("C1");
        // The same numbers on another device, for another customer: never part of C1's timeline.
        rawExecute(
            "INSERT INTO pt_sales (map, pda, line, insdate, curdate, customer, store, canceled, is_return, item, "
            "is_sample, qty, value) VALUES (10, 'PDA-B7', 1, '2026-02-10', '2026-02-10 09:00:00', 'C2', 'S2', 0, 0, "
            "'I1', 0, 7, 70)");
    }
    void TearDown() override {
        ns::ProcessInfo::setUserInterfaceIdiom(idiomBefore);
        CustomerScreenTest::TearDown();
    }

    // Activity 1 is a plain call and 2 a cancelled one. Activities 3 and 4 share the campaign link
    // 500/HQ, so only the later one, 4, is expected. Activity 5 is of the hidden type. The
    // customer is a parameter so that the same rows can be written again for a code with a quote.
    static void insertActivities(const std::string& customer) {
        const std::string c = "'" + quoted(customer) + "'";
        rawExecute(
            "INSERT INTO at (atid, pda, store, customer, activity, action, start, notes, iscanceled, rel_linenum, "
            "campaign, map_campaign, pda_campaign) VALUES "
            "(1, 'PDA-A1', 'S1', " + c + ", 'CALL', 'ASK', '2026-02-10 09:00:00', 'Wants a call back', 0, 1, NULL, "
            "NULL, NULL), "
            "(2, 'PDA-A1', 'S1', " + c + ", 'CALL', NULL, '2026-02-11 09:00:00', 'Wrong number', 1, 1, NULL, NULL, "
            "NULL), "
            "(3, 'PDA-A1', 'S1', " + c + ", 'CAMP', NULL, '2026-01-05 10:00:00', 'No answer', 0, 1, 'SPRING', 500, "
            "'HQ'), "
            "(4, 'PDA-A1', 'S1', " + c + ", 'CAMP', NULL, '2026-01-20 10:00:00', 'Will come', 0, 2, 'SPRING', 500, "
            "'HQ'), "
            "(5, 'PDA-A1', 'S1', " + c + ", 'HIDDEN', NULL, '2026-01-21 10:00:00', '', 0, 1, NULL, NULL, NULL)");
    }
    // Each source has its own range of numbers (10 and 11 sales, 20 to 22 orders, 30 and 31
    // exchanges, 40 the recommendation), so the map in a failing key names the row it came from.
    // The consultation has no number of its own and is expected with map 0.
    static void insertDocuments(const std::string& customer) {
        const std::string c = "'" + quoted(customer) + "'";
        // A sale of one product and two samples, and a return.
        rawExecute(
            "INSERT INTO pt_sales (map, pda, line, insdate, curdate, customer, store, canceled, is_return, item, "
            "is_sample, qty, value) VALUES "
            "(10, 'PDA-A1', 1, '2026-02-10', '2026-02-10 09:00:40', " + c + ", 'S1', 0, 0, 'I1', 0, 2, 40), "
            "(10, 'PDA-A1', 2, '2026-02-10', '2026-02-10 09:00:40', " + c + ", 'S1', 0, 0, 'I2', 1, 1, 0), "
            "(10, 'PDA-A1', 3, '2026-02-10', '2026-02-10 09:00:40', " + c + ", 'S1', 0, 0, 'I3', 1, 1, 0), "
            "(11, 'PDA-A1', 1, '2026-02-12', '2026-02-12 10:00:00', " + c + ", 'S1', 0, 1, 'I1', 0, 1, 20)");
        // A pending order with a cancelled line, one already turned into a sale and one cancelled.
        rawExecute(
            "INSERT INTO dt (map, pda, store, doccode, insdate, curdate, customer, canceled, relmap_to) VALUES "
            "(20, 'PDA-A1', 'S1', '06', '2026-03-01', '2026-03-01 12:00:00', " + c + ", 0, NULL), "
            "(21, 'PDA-A1', 'S1', '06', '2026-03-02', '2026-03-02 12:00:00', " + c + ", 0, 99), "
            "(22, 'PDA-A1', 'S1', '06', '2026-03-03', '2026-03-03 12:00:00', " + c + ", 1, NULL)");
        // Orders 21 and 22 have live lines on purpose: only their headers in dt, one with
        // relmap_to set and one cancelled, can keep them out of the timeline. In order 20 the
        // second line alone is cancelled; counting it would give a quantity of 6 and a value of
        // 136.5.
        rawExecute(
            "INSERT INTO pt (map, line, pda, item, qty, netvalue, vat_value, canceled) VALUES "
            "(20, 1, 'PDA-A1', 'I1', 1, 10, 2.5, 0), (20, 2, 'PDA-A1', 'I2', 5, 100, 24, 1), "
            "(21, 1, 'PDA-A1', 'I1', 1, 10, 2.5, 0), (22, 1, 'PDA-A1', 'I1', 1, 10, 2.5, 0)");
        // The consultation: answered in December, one answer removed in January.
        rawExecute(
            "INSERT INTO custcategory_tran (customer, cc_code, csc_code, clubcategory, curdate, curstore) VALUES "
            "(" + c + ", 'SKIN', 'DRY', 'GOLD', '2025-12-01 10:00:00', 'S1')");
        // The INSERT of 15 February is the newest row, yet the tests expect the entry to be dated
        // 15 January. The date therefore comes from the DELETE row, which is also later than the
        // answer of December.
        rawExecute(
            "INSERT INTO custcategory_tran_log (log_action, log_date, customer, cc_code, csc_code, curstore) VALUES "
            "('DELETE', '2026-01-15 11:00:00', " + c + ", 'SKIN', 'OILY', 'S1'), "
            "('INSERT', '2026-02-15 11:00:00', " + c + ", 'SKIN', 'DRY', 'S1')");
        // Gift exchanges in two clubs.
        rawExecute(
            "INSERT INTO gt (map, pda, item, qty, loyal, club, customer, store, curdate, canceled) VALUES "
            "(30, 'PDA-A1', 'I1', 1, 100, 'GOLD', " + c + ", 'S1', '2025-06-01 10:00:00', 0), "
            "(30, 'PDA-A1', 'I2', 2, 50, 'GOLD', " + c + ", 'S1', '2025-06-01 10:00:00', 0), "
            "(31, 'PDA-A1', 'I1', 1, 100, 'SILVER', " + c + ", 'S1', '2025-07-01 10:00:00', 0)");
        // The quotes test runs this method a second time and does not empty pr_group, so the group
        // may already be there and is replaced.
        rawExecute("INSERT OR REPLACE INTO pr_group (code, descr, active) VALUES ('PG1', 'Skin care', 1)");
        rawExecute(
            "INSERT INTO pr_tran_master (map, pda, customer, pr_group, curdate, store) VALUES "
            "(40, 'PDA-A1', " + c + ", 'PG1', '2024-11-01 10:00:00', 'S1')");
    }
    // Doubles each single quote, as an SQL text literal needs: O'Brien becomes O''Brien. The
    // caller adds the outer quotes.
    static std::string quoted(const std::string& text) {
        std::string out;
        for (char ch : text) out += ch == '\'' ? std::string("''") : std::string(1, ch);
        return out;
    }

    // For the cases where reading must succeed; the failing cases call fetchTimelineForCustomer
    // themselves. It uses EXPECT because gtest's ASSERT macros work only in functions that return
    // void, and it falls back to an empty list so the test can go on and report its own
    // differences.
    static Entries fetch(const std::string& customer = "C1", std::optional<std::string> club = "GOLD") {
        ns::Error error;
        std::optional<Entries> entries = CustomerTimelineObject::fetchTimelineForCustomer(customer, club, &error);
        EXPECT_FALSE(error.isSet()) << error.localizedDescription();
        EXPECT_TRUE(entries);
        return entries.value_or(Entries{});
    }

    ns::UserInterfaceIdiom idiomBefore{ns::UserInterfaceIdiom::pad};
};

TEST_F(CustomerTimelineDataTest, EveryKindInOrderAndCancelledActivitiesOnlyOnPhones) {
    // Newest first, from the order of 2026-03-01 down to the recommendation of 2024-11-01. The
    // sale was made at 09:00:40 and the call at 09:00:00, but the sale's seconds are dropped, so
    // the two tie. The call then comes first, followed by products before samples. With the
    // seconds kept, the sale would stand above the call.
    const std::vector<std::string> tablet{"6:20:0", "3:11:0", "1:1:2", "3:10:0", "3:10:1",
                                          "1:4:2",  "4:0:0",  "5:30:0", "2:40:0"};
    EXPECT_EQ(keysOf(fetch()), tablet);

    // The idiom is set before the second fetch because it decides which rows are read, not just
    // how they are shown.
    ns::ProcessInfo::setUserInterfaceIdiom(ns::UserInterfaceIdiom::phone);
    Entries phone = fetch();
    std::vector<std::string> withCancelled = tablet;
    // The cancelled call is dated 2026-02-11, so it belongs at index 2, between the return of 12
    // February and the call of 10 February.
    withCancelled.insert(withCancelled.begin() + 2, "1:2:2");
    EXPECT_EQ(keysOf(phone), withCancelled);
    EXPECT_EQ(find(phone, 1, 2, 2)->is_canceled().integerValue(), 1);
}

TEST_F(CustomerTimelineDataTest, RowsCarryWhatTheTimelineShows) {
    Entries entries = fetch();
    // Customer C2 has a sale with the same number 10 on another device, so a join on the number
    // alone would show up here or in the quantities below.
    for (const auto& e : entries) EXPECT_EQ(e->customer().stringValue(), "C1");

    auto call = find(entries, 1, 1, 2);
    // The detail of a call is the description of its action, while the notes are the activity's
    // own text.
    EXPECT_EQ(call->label_detail().stringValue(), "Asked about sizes");
    EXPECT_EQ(call->notes().stringValue(), "Wants a call back");
    EXPECT_EQ(call->label_master(), "labelCall");
    EXPECT_EQ(call->subtypeImageName(), "timelineCallImage");
    EXPECT_EQ(call->subtypeImageColorName(), "customerTimelineCallImageBackgroundColor");
    ASSERT_TRUE(call->atModel());
    EXPECT_EQ(call->atModel()->notes().stringValue(), "Wants a call back");

    // Only the latest call of the campaign link, titled by its activity and carrying the campaign.
    auto campaign = find(entries, 1, 4, 2);
    EXPECT_EQ(campaign->has_campaign().integerValue(), 1);
    EXPECT_EQ(campaign->campaign_descr().stringValue(), "Spring offers");
    // The title is the description of the activity type CAMP, not that of the campaign, which is
    // "Spring offers". A call without a campaign has the general key labelCall instead.
    EXPECT_EQ(campaign->label_master(), "Spring call");

    auto products = find(entries, 3, 10, 0), samples = find(entries, 3, 10, 1), ret = find(entries, 3, 11, 0);
    // has_more tells whether the entry stands for more than the one line named in its detail: 0
    // for the single product, 1 for the two samples.
    EXPECT_EQ(products->has_more().integerValue(), 0);
    EXPECT_EQ(products->label_detail().stringValue(), "Day cream");
    EXPECT_EQ(products->notes().stringValue(), "Quantity : 2 - Value : 40");
    EXPECT_EQ(products->label_master(), "labelPurchaseProducts");
    EXPECT_EQ(samples->has_more().integerValue(), 1);
    // The quantity is the sum of both sample lines, 1 + 1. Unlike the products' note, this one has
    // no value part.
    EXPECT_EQ(samples->notes().stringValue(), "Quantity : 2");
    EXPECT_EQ(samples->label_master(), "labelPurchaseSamples");
    EXPECT_EQ(samples->subtypeImageName(), "timelineSampleImage");
    EXPECT_EQ(ret->is_return().integerValue(), 1);
    EXPECT_EQ(ret->label_master(), "labelReturnProducts");
    // The minute of the sale's time, seconds dropped.
    EXPECT_EQ(products->insdate().dateValue(), local("2026-02-10 09:00:00"));

    // The order's cancelled line is neither counted nor summed.
    auto order = find(entries, 6, 20);
    EXPECT_EQ(order->has_more().integerValue(), 0);
    // The value includes VAT: a netvalue of 10 plus a vat_value of 2.5.
    EXPECT_EQ(order->notes().stringValue(), "Quantity : 1 - Value : 12.5");
    EXPECT_EQ(order->label_master(), "labelPendingOrderProducts");

    // One consultation entry, dated by its latest change, the removal included.
    auto consultation = find(entries, 4, 0);
    EXPECT_EQ(consultation->insdate().dateValue(), local("2026-01-15 11:00:00"));
    EXPECT_EQ(consultation->label_master(), "menuLabelCustomerConsultation");

    auto exchange = find(entries, 5, 30);
    EXPECT_EQ(exchange->has_more().integerValue(), 1);
    // The points of a line count once per piece: 1 x 100 + 2 x 50 = 200. Adding up the loyal
    // column alone would give 150.
    EXPECT_EQ(exchange->notes().stringValue(), "Quantity : 3 - Points : 200");
    EXPECT_EQ(exchange->club().stringValue(), "GOLD");

    auto recommendation = find(entries, 2, 40);
    EXPECT_EQ(recommendation->label_detail().stringValue(), "Skin care");
    EXPECT_EQ(recommendation->notes().stringValue(), "First entry");
    EXPECT_EQ(recommendation->label_master(), "menuLabelCustomerPR");
}

// Exchange 30 belongs to GOLD and 31 to SILVER, so each club must show its own and not the
// other's. Without a club there is nothing to match, and no entry of kind 5 may appear.
TEST_F(CustomerTimelineDataTest, ExchangesOfTheClubOnlyAndNoneWithoutClub) {
    EXPECT_TRUE(find(fetch("C1", "SILVER"), 5, 31));
    EXPECT_FALSE(find(fetch("C1", "SILVER"), 5, 30));
    for (const auto& e : fetch("C1", std::nullopt)) EXPECT_NE(e->type().integerValue(), 5);
}

TEST_F(CustomerTimelineDataTest, DocumentEntriesCarryTheirLines) {
    // The history's lines come with their item's type and the document kind.
    rawExecute("INSERT OR REPLACE INTO itemtype (code, descr, vsales2, vsales3) VALUES ('GOODS', 'Goods', 0, 0)");
    rawExecute("UPDATE item SET itemtype = 'GOODS'");
    // '06' is the doccode of the pending orders inserted in SetUp.
    rawExecute("INSERT OR REPLACE INTO document (code, descr) VALUES ('06', 'Customer order')");
    const Entries entries = fetch();
    // One entry to look up and the number of lines it must carry. A subtype of -1 means that the
    // subtype is not compared.
    struct Case {
        std::int64_t kind, map, subtype;
        std::size_t lines;
    };
    // The sale's product and its two samples apart; the exchange's two lines in the club; the pending order
    // without its cancelled line.
    for (const Case c : {Case{3, 10, 0, 1}, Case{3, 10, 1, 2}, Case{5, 30, -1, 2}, Case{6, 20, -1, 1}}) {
        SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.map) + "/" + std::to_string(c.subtype));
        std::shared_ptr<CustomerTimelineObject> entry;
        for (const auto& e : entries)
            if (e->type().integerValue() == c.kind && e->map().integerValue() == c.map &&
                (c.subtype < 0 || e->subtype().integerValue() == c.subtype))
                entry = e;
        ASSERT_TRUE(entry);
        const auto lines = entry->transactionsArray();
        ASSERT_TRUE(lines);
        EXPECT_EQ(lines->size(), c.lines);
    }
    // An activity is no document, so it answers no array at all rather than an empty one.
    for (const auto& e : entries)
        if (e->type().integerValue() == CustomerTimelineObject::kActivity) {
            EXPECT_FALSE(e->transactionsArray());
        }
}

TEST_F(CustomerTimelineDataTest, NoCustomerRunsNothingAndUnknownCustomerHasNoEntries) {
    // The error starts out filled so that the check below proves the call clears it. A missing
    // customer is not a failure: it gives no list and no error. An unknown code such as C9 gives a
    // list that is there but empty, which fetch checks.
    ns::Error error = ns::Error::withDescription("old", 3, "left over");
    EXPECT_FALSE(CustomerTimelineObject::fetchTimelineForCustomer(std::nullopt, "GOLD", &error));
    EXPECT_FALSE(error.isSet());
    EXPECT_TRUE(fetch("C9").empty());
}

// A code or caption with a quote is a value like any other: the same rows, and the caption shown as it is.
TEST_F(CustomerTimelineDataTest, QuotesInCodesAndCaptionsChangeNothing) {
    const std::string customer = "O'Brien";
    // The rows of C1 go first because the same document and activity numbers are written again for
    // the new customer. The tables that describe types, items and campaigns stay, as the new rows
    // refer to them.
    for (const char* table : {"at", "pt_sales", "dt", "pt", "custcategory_tran", "custcategory_tran_log", "gt",
                              "pr_tran_master"})
        rawExecute(std::string("DELETE FROM ") + table);
    insertActivities(customer);
    insertDocuments(customer);
    rawExecute("INSERT INTO club (code, descr, active) VALUES ('G''OLD', 'Quoted', 1)");
    // insertDocuments writes the club as GOLD, so exchange 30 is moved to the quoted club
    // afterwards. Exchange 31 stays in SILVER and must remain absent.
    rawExecute("UPDATE gt SET club = 'G''OLD' WHERE customer = 'O''Brien' AND club = 'GOLD'");
    // Replaces the caption from SetUp. It becomes part of the notes, so its quote has to come
    // through unchanged as well.
    apptest::addTranslations({{"labelQuantity", "Q'ty"}});

    Entries entries = fetch(customer, "G'OLD");
    EXPECT_EQ(keysOf(entries), (std::vector<std::string>{"6:20:0", "3:11:0", "1:1:2", "3:10:0", "3:10:1", "1:4:2",
                                                         "4:0:0", "5:30:0", "2:40:0"}));
    EXPECT_EQ(find(entries, 3, 10, 1)->notes().stringValue(), "Q'ty : 2");
    // Pasted into the SQL as it stands, this text would turn the condition into one that holds for
    // every row. Taken as a value, it is the code of no customer, and the list is empty.
    EXPECT_TRUE(fetch("O'Brien' OR '1'='1").empty());
}

TEST_F(CustomerTimelineDataTest, DatabaseFailureIsReportedAsNoEntries) {
    // One missing table is enough: the other kinds could still be read, but no partial list is
    // expected, only an error that mentions SQL.
    rawExecute("DROP TABLE pt_sales");
    ns::Error error;
    EXPECT_FALSE(CustomerTimelineObject::fetchTimelineForCustomer(std::string("C1"), std::string("GOLD"), &error));
    EXPECT_TRUE(error.isSet());
    EXPECT_NE(error.localizedDescription().find("SQL"), std::string::npos) << error.localizedDescription();
}

TEST_F(CustomerTimelineDataTest, ActivityEntryOfAFollowUpIsItsFirstActivity) {
    // Activity 6 points back to activity 1 through relatid and relpda, and is the second in that
    // chain by rel_linenum.
    rawExecute(
        "INSERT INTO at (atid, pda, customer, activity, start, notes, iscanceled, relatid, relpda, rel_linenum) "
        "VALUES (6, 'PDA-A1', 'C1', 'CALL', '2026-02-20 09:00:00', 'Called back', 0, 1, 'PDA-A1', 2)");
    auto followUp = At::initWithAtid(6, "PDA-A1");
    ASSERT_TRUE(followUp);
    auto entry = CustomerTimelineObject::initWithAt(*followUp);
    ASSERT_TRUE(entry);
    // The entry is identified by the first activity, so its map is 1 and not 6, while the notes
    // are those of the follow-up it was made from.
    EXPECT_EQ(entry->map().integerValue(), 1);
    EXPECT_EQ(entry->notes().stringValue(), "Called back");
    EXPECT_FALSE(entry->relmap().isNull());  // the follow-up joined in
}

// Groups: the last eleven months one by one, further away by calendar year; the caption in the selected language.
TEST_F(CustomerTimelineDataTest, GroupsAndCaptions) {
    // The group is a signed number of months from the current month, negative for the past; whole
    // years are written as multiples of 12.
    struct Case {
        const char* now;
        const char* insdate;
        std::int64_t group;
        const char* caption;
    };
    // Only month and year count, not the day: 28 February seen from 10 March is -1. April 2025
    // seen from March 2026 is -11 and stays a month group, while March 2025 is -12 and becomes "1
    // year ago". December 2024 seen from January 2026 is 13 months away, but two calendar years
    // apart, so its group is -24. February 2025 from the same day is -11, so a change of year
    // alone does not make a year group.
    const Case cases[] = {
        {"2026-03-10 10:00:00", "2026-03-01 08:00:00", 0, "This month"},
        {"2026-03-10 10:00:00", "2026-02-28 23:00:00", -1, "Last month"},
        {"2026-03-10 10:00:00", "2026-04-02 10:00:00", 1, "Next month"},
        {"2026-03-10 10:00:00", "2025-10-10 10:00:00", -5, "5 months ago"},
        {"2026-03-10 10:00:00", "2025-04-30 10:00:00", -11, "11 months ago"},
        {"2026-03-10 10:00:00", "2025-03-31 10:00:00", -12, "1 year ago"},
        {"2026-03-10 10:00:00", "2027-03-01 10:00:00", 12, "1 year ahead"},
        {"2026-01-15 10:00:00", "2024-12-20 10:00:00", -24, "2 years ago"},
        {"2026-01-15 10:00:00", "2025-02-20 10:00:00", -11, "11 months ago"},
    };
    for (const Case& c : cases) {
        // The group depends on the current date, so the test's clock is set before the entry is
        // asked.
        clock->setNow(local(c.now));
        auto entry = std::make_shared<CustomerTimelineObject>();
        entry->setInsdate(ns::Value(local(c.insdate)));
        EXPECT_EQ(entry->group_id(), c.group) << c.now << " / " << c.insdate;
        EXPECT_EQ(entry->group_descr(), std::string(c.caption)) << c.now << " / " << c.insdate;
    }
    // Without a date there is nothing to count from, so both the group and its caption are absent.
    auto undated = std::make_shared<CustomerTimelineObject>();
    EXPECT_FALSE(undated->group_id());
    EXPECT_FALSE(undated->group_descr());
}

// Titles and icons follow kind and subtype, and follow them again when either is set.
TEST_F(CustomerTimelineDataTest, TitlesAndIconsFollowKindAndSubtype) {
    // The entry is filled by hand, without the database, so only the setters can decide its title
    // and icon.
    auto entry = std::make_shared<CustomerTimelineObject>();
    entry->setType(ns::Value(3));
    entry->setSubtype(ns::Value(1));
    entry->setIs_return(ns::Value(1));
    // The return flag changes the title from purchase to return, but the icon still follows the
    // subtype and stays that of a sample.
    EXPECT_EQ(entry->label_master(), "labelReturnSamples");
    EXPECT_EQ(entry->subtypeImageName(), "timelineSampleImage");
    entry->setSubtype(ns::Value(2));
    // Kind 3 has titles for subtypes 0 and 1. With 2, the title and icon of the earlier subtype
    // must go instead of lingering.
    EXPECT_FALSE(entry->label_master());
    EXPECT_FALSE(entry->subtypeImageName());
    entry->setType(ns::Value(5));
    entry->setSubtype(ns::Value(0));
    EXPECT_EQ(entry->label_master(), "labelTitleExchange");
    EXPECT_EQ(entry->subtypeImageColorName(), "customerTimelineExchangeImageBackgroundColor");
    // A kind without a title or icon clears those that kind 5 had just set.
    entry->setType(ns::Value(9));
    EXPECT_FALSE(entry->label_master());
    EXPECT_FALSE(entry->subtypeImageName());
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
