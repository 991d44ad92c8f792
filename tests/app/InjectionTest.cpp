// Outside text through every value these records put into SQL: stored and found exactly as typed, never changing a
// statement; text that cannot be stored (not UTF-8) is refused before anything is written.
#include <gtest/gtest.h>

#include <exception>

#include "AppTestSupport.h"
#include "records/Club.h"
#include "records/ClubCustomer.h"
#include "records/Customer.h"
#include "records/CustomerCard.h"
#include "records/CustomerNotes.h"
#include "records/CustomerSignature.h"
#include "records/CustomerTablesDbupddate.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

class InjectionTest : public AppRecordsTest {
protected:
    void SetUp() override {
        AppRecordsTest::SetUp();
        useOneConnection();
        rawExecute("INSERT INTO club (code, descr, active) VALUES ('GOLD', 'Gold', 1)");
        saveUser(kUser, Value("GOLD"));
    }
    void expectTablesIntact() {
        for (const char* table : {"customer", "customer_log", "club", "club_customer", "customer_card",
                                  "customer_notes", "customer_signature"})
            EXPECT_GE(rawScalar(std::string("SELECT count(*) FROM ") + table), 0) << table;
        EXPECT_EQ(rawScalar("SELECT count(*) FROM club"), 1);
    }
};

TEST_F(InjectionTest, EveryPastedValueStaysAValue) {
    int n = 0;
    for (const std::string& text : injectionCorpus()) {
        SCOPED_TRACE(text);
        const std::string code = "K" + std::to_string(++n) + text;
        // The customer: its code and every text column hold the text.
        auto customer = std::make_shared<Customer>();
        customer->initWithDefaultValues();
        customer->setCode(code);
        for (const std::string& column : Customer::staticOrmClass().columnsNamesArray())
            if (Customer::staticOrmClass().fieldTypeName(column) == "NSString" && column != "code")
                customer->setValueForKey(Value(text), column);
        customer->saveOnConnection(nullptr);
        std::shared_ptr<Customer> read = Customer::cachedCustomer(code);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->fname(), Value(text));
        EXPECT_EQ(read->address(), Value(text));
        read->setCity(text + "!");
        read->saveOnConnection(nullptr);
        EXPECT_EQ(Customer::initWithCustomer(code)->city(), Value(text + "!"));
        EXPECT_EQ(Customer::fetchCustomerInArray({code, text}).count(code), 1u);
        EXPECT_EQ(Customer::fetchCustomerCodesThatDontExistsInArray({code, text}), std::vector<std::string>{text});

        // Memberships, cards, notes and signatures keyed by the same code.
        auto member = std::make_shared<ClubCustomer>();
        member->initWithDefaultValues();
        member->setClub("GOLD");
        member->setCustomer(code);
        member->saveOnConnection(nullptr);
        EXPECT_EQ(ClubCustomer::fetchClubCustomersForCustomer(code).size(), 1u);
        ASSERT_TRUE(Club::fetchIuserClubsForCustomerCode(code));
        EXPECT_EQ(Club::fetchIuserClubsForCustomerCode(code)->size(), 1u);
        EXPECT_TRUE(Club::fetchIuserAvailableClubsForCustomerCode(code, std::nullopt)->empty());
        EXPECT_EQ(Club::fetchIuserAvailableClubsForCustomerCode(text, text)->size(), 0u);
        EXPECT_EQ(Club::fetchIuserAvailableClubsForCustomerCode(text, std::nullopt)->size(), 1u);

        auto card = std::make_shared<CustomerCard>();
        card->initWithDefaultValues();
        card->setCardnumber(code);
        card->setCustomer(code);
        card->setClub(text);
        card->saveOnConnection(nullptr);
        EXPECT_EQ(CustomerCard::fetchCustomerCardsForCustomer(code, text, true)->size(), 1u);
        EXPECT_EQ(CustomerCard::cachedCustomerCardNumber(code)->club(), Value(text));

        auto note = std::make_shared<CustomerNotes>();
        note->initWithDefaultValues();
        note->setCustomer(code);
        note->setNotes(text);
        note->saveOnConnection(nullptr);
        auto notes = CustomerNotes::fetchNotesForCustomerCode(code);
        ASSERT_EQ(notes->size(), 1u);
        EXPECT_EQ(notes->front()->notes(), Value(text));
        EXPECT_GT(CustomerNotes::newMapForDevice(text), 0);

        EXPECT_EQ(CustomerSignature::initWithCustomer(code), nullptr);
        EXPECT_EQ(CustomerTablesDbupddate::getCustomerTableDbupddateForCustomer(code), nullptr);
        EXPECT_FALSE(CustomerCard::getLastCustomerCardTranDbUpdDateForCustomer(text));
        EXPECT_EQ(Club::cachedClubWithCode(text), nullptr);
        EXPECT_FALSE(Club::getNewCustomerCodeForClubCode(text));
        (void)Club::getDescrForClubCode(text);
    }
    expectTablesIntact();
    EXPECT_EQ(rawScalar("SELECT count(*) FROM customer"), static_cast<long long>(injectionCorpus().size()));
    EXPECT_EQ(rawScalar("SELECT count(*) FROM customer_log"), 2 * static_cast<long long>(injectionCorpus().size()));
}

TEST_F(InjectionTest, TextThatCannotBeStoredIsRefusedWhole) {
    const std::vector<std::string> unstorable{std::string("bad \xC3\x28 utf8"), std::string("lone \xFF byte"),
                                              std::string("cut \xE2\x82")};
    for (const std::string& text : unstorable) {
        auto customer = std::make_shared<Customer>();
        customer->initWithDefaultValues();
        customer->setCode("C1");
        customer->setFname(text);
        bool refused = false;
        try {
            customer->saveOnConnection(nullptr);
        } catch (const std::exception&) {
            refused = true;
        }
        EXPECT_TRUE(refused);
        EXPECT_EQ(rawScalar("SELECT count(*) FROM customer"), 0);
        EXPECT_EQ(rawScalar("SELECT count(*) FROM customer_log"), 0);
        // As a looked-up value it finds nothing and changes nothing.
        EXPECT_EQ(Customer::cachedCustomer(text), nullptr);
        EXPECT_TRUE(Customer::fetchCustomerInArray({text}).empty());
    }

    expectTablesIntact();
}

// A NUL inside a text is either kept whole or refused; never cut short silently.
TEST_F(InjectionTest, ATextWithANulIsKeptWholeOrRefused) {
    const std::string withNul("nul\0tail", 8);
    auto customer = std::make_shared<Customer>();
    customer->initWithDefaultValues();
    customer->setCode("C2");
    customer->setFname(withNul);
    bool refused = false;
    try {
        customer->saveOnConnection(nullptr);
    } catch (const std::exception&) {
        refused = true;
    }
    if (refused) {
        EXPECT_EQ(rawScalar("SELECT count(*) FROM customer"), 0);
    } else {
        EXPECT_EQ(rawScalar("SELECT length(CAST(fname AS BLOB)) FROM customer WHERE code = 'C2'"), 8);
        std::shared_ptr<Customer> read = Customer::initWithCustomer("C2");
        ASSERT_TRUE(read);
        EXPECT_EQ(read->fname(), Value(withNul));
    }
    expectTablesIntact();
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
