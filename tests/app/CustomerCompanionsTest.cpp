// What the device keeps beside a customer: cards, notes, the signature and the server's update dates.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "records/CustomerCard.h"
#include "records/CustomerNotes.h"
#include "records/CustomerSignature.h"
#include "records/CustomerTablesDbupddate.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

using CustomerCompanionsTest = AppRecordsTest;

// Runs the customer's side records through a real database: rows go in by raw SQL or by saving a
// record, and come back through the fetch methods or raw queries. Raw inserts set up states that a
// normal save would not give, such as chosen dates or keys far ahead. The helper here reduces a
// card list to its numbers so that order can be compared; it turns a missing list into an empty
// one, so the tests check separately whether a list came back at all.
std::vector<std::string> cardNumbers(const std::optional<std::vector<std::shared_ptr<CustomerCard>>>& cards) {
    std::vector<std::string> numbers;
    if (cards)
        for (const auto& card : *cards) numbers.push_back(card->cardnumber().stringValue());
    return numbers;
}

TEST_F(CustomerCompanionsTest, CardListsByClubAndActivity) {
    // The dates run against the card numbers, so newest first differs from insertion order: for C1
    // it is K2 (3 January), K3 (2 January), K1 (1 January). K2 is the inactive one, and K4 belongs
    // to another customer.
    rawExecute(
        "INSERT INTO customer_card (cardnumber, customer, club, active, curdate) VALUES "
        "('K1', 'C1', 'GOLD', 1, '2026-01-01 00:00:00'), ('K2', 'C1', 'GOLD', 0, '2026-01-03 00:00:00'), "
        "('K3', 'C1', 'SILVER', 1, '2026-01-02 00:00:00'), ('K4', 'C2', 'GOLD', 1, '2026-01-04 00:00:00')");
    EXPECT_EQ(cardNumbers(CustomerCard::fetchCustomerCardsForCustomer("C1", "", false)),
              (std::vector<std::string>{"K2", "K3", "K1"}));
    EXPECT_EQ(cardNumbers(CustomerCard::fetchCustomerCardsForCustomer("C1", "", true)),
              (std::vector<std::string>{"K3", "K1"}));
    EXPECT_EQ(cardNumbers(CustomerCard::fetchCustomerCardsForCustomer("C1", "GOLD", false)),
              (std::vector<std::string>{"K2", "K1"}));
    // An empty customer or club means no filter on it, so GOLD alone reaches across customers: K4
    // of C2, then K1 of C1. K2 is GOLD too but drops out as inactive.
    EXPECT_EQ(cardNumbers(CustomerCard::fetchCustomerCardsForCustomer("", "GOLD", true)),
              (std::vector<std::string>{"K4", "K1"}));
    // No customer at all gives no list, while a customer without cards gives an empty one; callers
    // must keep the two apart.
    EXPECT_FALSE(CustomerCard::fetchCustomerCardsForCustomer(std::nullopt, "", false).has_value());
    EXPECT_TRUE(CustomerCard::fetchCustomerCardsForCustomer("C9", "", false)->empty());

    EXPECT_EQ(CustomerCard::cachedCustomerCardNumber("K3")->club(), Value("SILVER"));
    EXPECT_EQ(CustomerCard::cachedCustomerCardNumber("K9"), nullptr);
    EXPECT_EQ(CustomerCard::cachedCustomerCardNumber(""), nullptr);
}

TEST_F(CustomerCompanionsTest, ANewCardIsActiveAndStampedAndLogged) {
    auto card = std::make_shared<CustomerCard>();
    card->initWithDefaultValues();
    EXPECT_EQ(card->active(), Value(1));
    EXPECT_EQ(card->pda(), Value(kDevice));
    EXPECT_EQ(card->iuser(), Value(kUser));
    EXPECT_EQ(card->curstore(), Value(kStore));
    EXPECT_EQ(card->curdate(), Value(clock->now()));
    card->setCardnumber("K1");
    card->setCustomer("C1");
    card->saveOnConnection(nullptr);
    // The second save of the same object must count as an update, not as another insert.
    card->setActive(0);
    card->saveOnConnection(nullptr);
    // Two saves leave two log rows, read in log_id order, so index 1 is the change; its active
    // value is the new 0, not the 1 stored before.
    auto logs = rawRows("SELECT log_action, cardnumber, active FROM customer_card_log ORDER BY log_id");
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[1]["log_action"], "UPDATE");
    EXPECT_EQ(logs[1]["active"], "0");
    EXPECT_TRUE(CustomerCardLog::staticOrmClass().logDeleteInsertOnUpdate());
    EXPECT_TRUE(CustomerNotesLog::staticOrmClass().logDeleteInsertOnUpdate());
    EXPECT_FALSE(CustomerSignatureLog::staticOrmClass().logDeleteInsertOnUpdate());
}

TEST_F(CustomerCompanionsTest, NoteNumbersNeverRepeatAStoredNote) {
    // Each call makes a new record with its own default values, so its key is given afresh; the
    // record is returned so the test can read that key or save it again.
    auto write = [](const std::string& text) {
        auto note = std::make_shared<CustomerNotes>();
        note->initWithDefaultValues();
        note->setCustomer("C1");
        note->setNotes(text);
        note->saveOnConnection(nullptr);
        return note;
    };
    auto first = write("one");
    auto second = write("two");
    EXPECT_NE(first->map(), second->map());
    EXPECT_EQ(first->canceled(), Value(0));
    EXPECT_EQ(first->pda(), Value(kDevice));

    // Notes of this device stored with keys above what the key date now gives (a restored database, a clock
    // that was ahead): the next note goes above them. Another device's notes do not matter.
    const long long ahead = second->map().integerValue() + 1000;
    // With second at key n, this device gets a note at n + 1000 and the other device one at n +
    // 1050. The third note must then be n + 1001: n + 1 would ignore the restored note, and n +
    // 1051 would count the other device's.
    rawExecute("INSERT INTO customer_notes (map, pda, customer, notes, canceled) VALUES (" + std::to_string(ahead) +
               ", '" + kDevice + "', 'C1', 'restored', 0), (" + std::to_string(ahead + 50) +
               ", 'PDA-OTHER', 'C1', 'theirs', 0)");
    // Must come before the third note is written, so that its key does not rest on the key date
    // used for the first two.
    GlobalMethods::resetKeydateForTesting();
    auto third = write("three");
    EXPECT_EQ(third->map(), Value(ahead + 1));
    // Two written notes, two raw inserts and the third note; a reused key that replaced a row
    // would leave fewer.
    EXPECT_EQ(rawScalar("SELECT count(*) FROM customer_notes"), 5);

    // A cancelled note leaves the list; the list is newest first.
    clock->advance(60);
    auto fourth = write("four");
    // Cancelling saves the same record with a flag and deletes nothing; it is the fetch that
    // leaves "two" out.
    second->setCanceled(1);
    second->saveOnConnection(nullptr);
    auto notes = CustomerNotes::fetchNotesForCustomerCode("C1");
    ASSERT_TRUE(notes);
    std::vector<std::string> texts;
    for (const auto& note : *notes) texts.push_back(note->notes().stringValue());
    EXPECT_EQ(texts.front(), "four");
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "two"), 0);
    EXPECT_FALSE(CustomerNotes::fetchNotesForCustomerCode(std::nullopt).has_value());
}

TEST_F(CustomerCompanionsTest, SignaturesAndUpdateDates) {
    auto signature = std::make_shared<CustomerSignature>();
    signature->initWithDefaultValues();
    // Unlike a new card, a new signature gets no date by default, so the test sets curdate itself
    // before saving.
    EXPECT_TRUE(signature->signature().isNull());
    EXPECT_TRUE(signature->curdate().isNull());
    EXPECT_EQ(signature->pda(), Value(kDevice));
    EXPECT_EQ(CustomerSignature::initWithCustomer("C1"), nullptr);

    signature->setCustomer("C1");
    // The bytes include a zero and 0x27, the ASCII apostrophe. Handled as text, the first could
    // cut the value short and the second could end an SQL literal, so equality after reading back
    // shows that the data is kept whole.
    signature->setSignature(Value(ns::Data{0x89, 0x50, 0x00, 0x27}));
    signature->setCurdate(Value(clock->now()));
    signature->saveOnConnection(nullptr);
    std::shared_ptr<CustomerSignature> stored = CustomerSignature::initWithCustomer("C1");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->signature(), Value(ns::Data{0x89, 0x50, 0x00, 0x27}));
    EXPECT_EQ(rawScalar("SELECT count(*) FROM customer_signature_log"), 1);

    // A customer without a row gives null rather than an empty record.
    EXPECT_EQ(CustomerTablesDbupddate::getCustomerTableDbupddateForCustomer("C1"), nullptr);
    rawExecute(
        "INSERT INTO customer_tables_dbupddate (customer, dbupddate_customer_term) VALUES "
        "('C1', '2026-07-08 09:10:11.456')");
    auto dates = CustomerTablesDbupddate::getCustomerTableDbupddateForCustomer("C1");
    ASSERT_TRUE(dates);
    // The expected value is parsed with the millisecond formatter, so losing the .456 while
    // reading the column would fail here.
    EXPECT_EQ(dates->dbupddate_customer_term(),
              Value(*GlobalFormatters::dbDateTimeMSecFormatter()->dateFromString("2026-07-08 09:10:11.456")));
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
