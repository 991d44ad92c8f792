// The user history's entries: every kind of this device and store in the period, their order, their derived
// group, type key and actions, the period's edges, the user condition, values with quotes, the unfinished
// documents and a failing database.
#include <gtest/gtest.h>

#include <algorithm>

#include "Categories/NSStringTranslationAdditions.h"
#include "SetupClasses/SettingsBundle.h"
#include "UserHistoryTestSupport.h"
#include "orm/NEBOrmModel.h"
#include "records/Activity.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace historytest;
using ns::Value;

// Runs the two fetches of UserTransactionsObject against the database behind UserHistoryTest and
// compares what comes back, mostly as "kind:key" strings such as "1:102". One fetch takes a period
// and an optional user, the other takes neither and returns the unfinished documents. Both give a
// result that can be missing, with an ns::Error beside it, so a test checks the result before it
// looks inside. Tests that need other data change the tables with raw SQL first and fetch
// afterwards. The last test needs no fetch: it sets kind and type on a row by hand and reads the
// derived fields.
class UserHistoryQueryTest : public UserHistoryTest {};

// The order of the key list matters beyond its own check: everything below addresses the rows by
// position, so a changed order moves the meaning of each index.
TEST_F(UserHistoryQueryTest, TheDayListsEveryKindNewestFirstWithItsKeyGroupAndActions) {
    ns::Error error;
    auto rows = UserTransactionsObject::fetchUserTransactionsFromDate(today("00:00:00"), today("23:59:59"),
                                                                      std::nullopt, &error);
    // A missing result stops the test here, because the lines below dereference it; the error's
    // domain is printed as the reason.
    ASSERT_TRUE(rows) << error.domain;
    EXPECT_FALSE(error.isSet());
    // Same moment (03:00): registration before recommendation. The appointment shows its finishing activity.
    EXPECT_EQ(keys(*rows), (std::vector<std::string>{"1:102", "1:101", "1:103", "8:104", "8:201", "2:302", "3:303",
                                                     "4:305", "5:C3", "6:C1", "7:C'2", "7:C1"}));

    // The activity keys are asked of Activity instead of being spelled out, so the history must
    // agree with the activities' own naming. Kind 2 is expected to match type 1, and kinds 3 and 4
    // both match type 2.
    const std::optional<std::string> callKey = Activity::getTranslationKeyForType(Value(2));
    const std::optional<std::string> appointmentKey = Activity::getTranslationKeyForType(Value(1));
    // The key is optional because type_descr() can have nothing to give, which differs from an
    // empty key.
    struct Expect {
        std::optional<std::string> key;
        long long group;
        bool actions;
    };
    // Runs parallel to the key list above: entry i describes row i. The three documents of kind 1
    // have different keys, since their key depends on the type too, while both entries of kind 8
    // share one. Kinds 1 and 8 fall in group 2, kinds 2 to 4 in group 1 and kinds 5 to 7 in group
    // 3.
    const std::vector<Expect> expected = {{"labelSaleAndExchange", 2, true},
                                          {"buttonSale", 2, true},
                                          {"labelReturn", 2, true},
                                          {"labelUserHistoryExchange", 2, true},
                                          {"labelUserHistoryExchange", 2, true},
                                          {appointmentKey, 1, true},
                                          {callKey, 1, true},
                                          {callKey, 1, true},
                                          {"labelCustomerRegistration", 3, false},
                                          {"menuLabelCustomerPR", 3, false},
                                          {"menuLabelCustomerConsultation", 3, false},
                                          {"menuLabelCustomerConsultation", 3, false}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Adds the entry's key to a failure message, which would otherwise show just the differing
        // values.
        SCOPED_TRACE(keys(*rows)[i]);
        EXPECT_EQ((*rows)[i]->type_descr(), expected[i].key);
        EXPECT_EQ((*rows)[i]->groupid().integerValue(), expected[i].group);
        EXPECT_EQ((*rows)[i]->actionEnabled(), expected[i].actions);
    }

    // Row 0 is 1:102. It is cancelled and still listed with its actions on, unlike a cancelled
    // activity.
    const auto& cancelled = (*rows)[0];
    EXPECT_EQ(cancelled->canceled().integerValue(), 1);
    EXPECT_EQ(cancelled->iuser().stringValue(), "U2");
    EXPECT_EQ(cancelled->iuser_descr().stringValue(), "Eleni");
    EXPECT_EQ(cancelled->descr().stringValue(), "Maria First");
    EXPECT_EQ(cancelled->curdate().dateValue(), at("2026-03-05 09:30:00.250"));  // milliseconds read too
    EXPECT_EQ((*rows)[4]->curdate().dateValue(), today("06:10:00"));             // the exchange's latest line
    // Row 5 is the appointment 2:302. The quote in the customer's name must come through
    // unchanged.
    EXPECT_EQ((*rows)[5]->agdid().integerValue(), 1);
    EXPECT_EQ((*rows)[5]->descr().stringValue(), "Nikos O'Second");
    // Row 6 is 3:303, an activity that points to the sale with key 101.
    EXPECT_EQ((*rows)[6]->salesMap().integerValue(), 101);
}

TEST_F(UserHistoryQueryTest, ThePeriodsEdges) {
    // A "to" before the "from" fetches the single moment of the "from".
    auto moment =
        UserTransactionsObject::fetchUserTransactionsFromDate(today("08:00:00"), today("07:00:00"), std::nullopt);
    ASSERT_TRUE(moment);
    // 1:103 stands at exactly 08:00:00, so this also shows that both ends of the period are
    // inclusive.
    EXPECT_EQ(keys(*moment), (std::vector<std::string>{"1:103"}));
    // No "to": the same.
    auto noEnd = UserTransactionsObject::fetchUserTransactionsFromDate(today("08:00:00"), std::nullopt, std::nullopt);
    ASSERT_TRUE(noEnd);
    EXPECT_EQ(keys(*noEnd), keys(*moment));
    // No "from": no answer, and no error.
    ns::Error error;
    // A missing result therefore has two meanings: with the error unset there was no period to
    // read, with it set the read failed. Callers need the error to tell them apart.
    EXPECT_FALSE(
        UserTransactionsObject::fetchUserTransactionsFromDate(std::nullopt, today("09:00:00"), std::nullopt, &error));
    EXPECT_FALSE(error.isSet());
    // Yesterday's sale comes last in a two-day period.
    auto twoDays = UserTransactionsObject::fetchUserTransactionsFromDate(at("2026-03-04 00:00:00"), today("23:59:59"),
                                                                         std::nullopt);
    ASSERT_TRUE(twoDays);
    EXPECT_EQ(keys(*twoDays).back(), "1:110");
    // The twelve entries of the day plus the one from the day before.
    EXPECT_EQ(twoDays->size(), 13u);
}

TEST_F(UserHistoryQueryTest, UserCodesLabelsAndCodesWithQuotesAreValues) {
    auto u2 =
        UserTransactionsObject::fetchUserTransactionsFromDate(today("00:00:00"), today("23:59:59"), std::string("U2"));
    ASSERT_TRUE(u2);
    // The entry 1:102 is the one whose iuser is U2; the other eleven of the day must drop out.
    EXPECT_EQ(keys(*u2), (std::vector<std::string>{"1:102"}));

    ns::Error error;
    // Put into the statement as plain text, this code would end the string early and add a
    // condition that is true for each row, so the whole day would be listed. Taken as a value it
    // matches no user, and the answer is an empty list, not a missing one.
    auto quoted = UserTransactionsObject::fetchUserTransactionsFromDate(today("00:00:00"), today("23:59:59"),
                                                                        std::string("U' or '1'='1"), &error);
    ASSERT_TRUE(quoted) << error.domain;
    EXPECT_TRUE(quoted->empty());

    // A translated label with a quote is shown as it stands.
    const std::string language = SettingsBundle::languageSelection().stringValue();
    // The column to fill is named after the selected language, so the label is found whichever
    // language is set. The doubled quote is SQL's way of writing one quote.
    apptest::rawExecute("INSERT INTO translation (keyword, " + language + ") VALUES ('labelTourist', 'Tourist''s')");
    // The raw insert goes past the ORM, so its cached models are dropped before the next fetch.
    NEBOrmClass::uncacheAllModelsDictionary();
    auto rows = UserTransactionsObject::fetchUserTransactionsFromDate(today("08:00:00"), today("08:00:00"),
                                                                      std::nullopt, &error);
    ASSERT_TRUE(rows) << error.domain;
    ASSERT_EQ(keys(*rows), (std::vector<std::string>{"1:103"}));
    // The quote appears once, as stored: neither doubled nor cut off at that point.
    EXPECT_EQ((*rows)[0]->descr().stringValue(), "Tourist's (Greek)");
}

TEST_F(UserHistoryQueryTest, UnfinishedDocumentsOfThisDeviceAndStore) {
    ns::Error error;
    auto rows = UserTransactionsObject::fetchUserTempTransactionWithError(&error);
    ASSERT_TRUE(rows) << error.domain;
    // In the database's order, which is none in particular.
    std::sort(rows->begin(), rows->end(),
              [](auto& a, auto& b) { return a->map().integerValue() < b->map().integerValue(); });
    // Sorting by key first makes positions 0 and 1 below certain to be 401 and 402.
    ASSERT_EQ(keys(*rows), (std::vector<std::string>{"9:401", "9:402"}));
    EXPECT_EQ((*rows)[0]->type_descr(), std::optional<std::string>("buttonSale"));
    EXPECT_EQ((*rows)[1]->type_descr(), std::optional<std::string>("labelReturn"));  // as a stored return
    EXPECT_TRUE((*rows)[1]->actionEnabled());
}

// The device need not hold the anonymous customer's row: its documents, unfinished or not, are listed all the same
// and named by the document's own anonymous details, and the unfinished list agrees with the unfinished count.
TEST_F(UserHistoryQueryTest, TheAnonymousCustomersDocumentsAreListedWithoutItsRow) {
    // With the customer's row gone, a fetch that required a match in customer would lose these
    // documents. The added document 404 has is_tourist 0 and exist_anonymous 1, so its name has to
    // come from the document itself.
    apptest::rawExecute(
        "DELETE FROM customer WHERE code = '00001';"
        "INSERT INTO dt_temp (map, pda, store, iuser, doccode, customer, curdate, canceled, status, is_tourist, "
        "exist_anonymous) VALUES (404, 'PDA-A1', 'S1', 'U1', 'RS', '00001', '2026-03-05 10:00:00', 0, 0, 0, 1)");
    ns::Error error;
    auto temps = UserTransactionsObject::fetchUserTempTransactionWithError(&error);
    ASSERT_TRUE(temps) << error.domain;
    std::sort(temps->begin(), temps->end(),
              [](auto& a, auto& b) { return a->map().integerValue() < b->map().integerValue(); });
    ASSERT_EQ(keys(*temps), (std::vector<std::string>{"9:401", "9:402", "9:404"}));
    // Position 2 is 404 after the sort. With is_tourist 0 it is named by the translation of
    // buttonDefCustomer.
    EXPECT_EQ((*temps)[2]->descr().stringValue(),
              NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("buttonDefCustomer"));

    auto day = UserTransactionsObject::fetchUserTransactionsFromDate(today("00:00:00"), today("23:59:59"), std::nullopt,
                                                                     &error);
    ASSERT_TRUE(day) << error.domain;
    const auto dayKeys = keys(*day);
    // Looks for this one entry instead of comparing the whole day, whose full list is checked in
    // the first test.
    EXPECT_NE(std::find(dayKeys.begin(), dayKeys.end(), "1:103"), dayKeys.end()) << "the anonymous return";
}

TEST_F(UserHistoryQueryTest, AFailingStatementIsAnErrorNotAnEmptyList) {
    // One table is dropped for each fetch: the period fetch has to fail over pr_tran_master, the
    // unfinished one over pt_temp.
    apptest::rawExecute("DROP TABLE pr_tran_master; DROP TABLE pt_temp");
    ns::Error error;
    EXPECT_FALSE(UserTransactionsObject::fetchUserTransactionsFromDate(today("00:00:00"), today("23:59:59"),
                                                                       std::nullopt, &error));
    EXPECT_TRUE(error.isSet());
    EXPECT_NE(error.domain.find("pr_tran_master"), std::string::npos) << error.domain;
    // The code stays 0 although the error is set, so a failure has to be recognised by isSet() and
    // not by a nonzero code.
    EXPECT_EQ(error.code, 0);

    // A fresh error, so that the one left by the first fetch cannot satisfy the check below.
    ns::Error tempError;
    EXPECT_FALSE(UserTransactionsObject::fetchUserTempTransactionWithError(&tempError));
    EXPECT_TRUE(tempError.isSet());
}

TEST_F(UserHistoryQueryTest, DerivedFieldsFollowKindAndType) {
    struct Case {
        Value sourcetype, type;
        std::optional<std::string> key;
        Value group;
    };
    // Group follows the kind alone, while the key needs kind and type together: kind 5 with type 1
    // is still in group 3 but has no key. An unknown kind such as 11 gives group 0, whereas a null
    // kind gives a null group.
    for (const Case& c : std::vector<Case>{{Value(1), Value(3), "labelOrder", Value(2)},
                                           {Value(9), Value(1), "labelSaleAndExchange", Value(2)},
                                           {Value(8), Value(2), std::nullopt, Value(2)},  // a return without lines
                                           {Value(1), Value(4), std::nullopt, Value(2)},
                                           {Value(5), Value(1), std::nullopt, Value(3)},
                                           {Value(11), Value(0), std::nullopt, Value(0)},
                                           {Value(), Value(0), std::nullopt, Value()}}) {
        SCOPED_TRACE(c.sourcetype.isNull() ? std::string("none") : std::to_string(c.sourcetype.integerValue()));
        UserTransactionsObject row;
        row.setSourcetype(c.sourcetype);
        row.setType(c.type);
        EXPECT_EQ(row.type_descr(), c.key);
        // Compares Value with Value, which keeps a null group distinct from 0; comparing integers
        // could blur the two.
        EXPECT_EQ(row.groupid(), c.group);
    }

    // A loaded key stands until the kind or type is set again; then it is derived.
    UserTransactionsObject row;
    // Sets the key directly, with kind and type still unset, to stand for one that was loaded.
    row.setType_descr(Value("Loaded"));
    EXPECT_EQ(row.type_descr(), std::optional<std::string>("Loaded"));
    row.setSourcetype(Value(7));
    row.setType(Value(0));
    EXPECT_EQ(row.type_descr(), std::optional<std::string>("menuLabelCustomerConsultation"));

    // Activities offer actions only while not cancelled; customers never.
    row.setSourcetype(Value(3));
    // Between the two checks just the cancelled mark changes, so an answer remembered from the
    // first call would fail the second.
    row.setCanceled(Value(1));
    EXPECT_FALSE(row.actionEnabled());
    row.setCanceled(Value(0));
    EXPECT_TRUE(row.actionEnabled());
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
