// Loading a record by its key: only a missing row reads as "not found"; a database that cannot answer is an error
// to the caller, so that no caller takes a failure for absence (and, for example, makes a second record).
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "ns/Exception.h"
#include "records/AppRecordQueries.h"
#include "records/Club.h"
#include "records/Customer.h"
#include "records/CustomerSignature.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

class AppRecordQueriesTest : public AppRecordsTest {};

std::shared_ptr<Club> clubWithKey(const Value& code) {
    return AppRecordQueries::loadByKey<Club>([&](Club& c) { c.setCode(code); });
}

TEST_F(AppRecordQueriesTest, OnlyAMissingRowIsNotFound) {
    rawExecute("INSERT INTO club (code, descr) VALUES ('GOLD', 'Gold')");
    auto gold = clubWithKey(Value("GOLD"));
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->descr(), Value("Gold"));
    EXPECT_EQ(clubWithKey(Value("NONE")), nullptr);
    EXPECT_EQ(clubWithKey(Value::null()), nullptr);  // an unassigned key names no row

    // The club table cannot be read: the failure reaches the caller, also through the record's own lookups.
    rawExecute("DROP TABLE club");
    EXPECT_THROW(clubWithKey(Value("GOLD")), ns::Exception);
    EXPECT_THROW(Club::initWithClub("GOLD"), ns::Exception);
}

// A customer's signature record is the stored one, or a new one when the customer has none; a failing database
// is no reason to start a second one.
TEST_F(AppRecordQueriesTest, AFailingDatabaseMakesNoNewRecordInPlaceOfTheStoredOne) {
    rawExecute("INSERT INTO customer_signature (customer, pda) VALUES ('C1', 'P')");
    auto customer = std::make_shared<Customer>();
    customer->setCode(std::string("C1"));
    EXPECT_EQ(customer->getCustomerSignatureForCustomer()->pda(), Value("P"));
    customer->setCode(std::string("C2"));
    EXPECT_EQ(customer->getCustomerSignatureForCustomer()->customer(), Value("C2"));

    rawExecute("ALTER TABLE customer_signature RENAME TO customer_signature_away");
    customer->setCode(std::string("C1"));
    EXPECT_THROW(customer->getCustomerSignatureForCustomer(), ns::Exception);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
