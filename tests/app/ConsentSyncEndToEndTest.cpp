// Consent records saved on one device reach a second device through the development web service over real HTTP on
// 127.0.0.1, with the reference rows of the central database; the consent history is read back from the server's
// report, with the variables of the parameterisation each change was made under; a report that cannot be had is an
// error with no records; and every customer code reaches the report as one value.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "DevServer.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "RecordSyncTest.h"
#include "Synchro/SynchroMethods.h"
#include "SynchroDBTestSupport.h"
#include "TestContainer.h"
#include "WebServiceTestSupport.h"
#include "orm/AppDBConnection.h"
#include "records/CustomerTerm.h"
#include "records/CustomerTermTrace.h"
#include "records/TermParam.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;
using namespace synctest;

namespace {

class ConsentSyncEndToEndTest : public apptest::RecordSyncTest {
protected:
    void SetUp() override {
        RecordSyncTest::SetUp();
        central = startCentralFromBundleScripts();
        central2 = startCentralFromBundleScripts();
        webtest::pointClientAt(bundle, Value{{JSON_URL_SYNCHRO, webtest::hmacEntry(central->baseUrl(), "", kKey)},
                                             {JSON_URL_SYNCHRO2, webtest::hmacEntry(central2->baseUrl(), "", kKey)}});
        useShippedSendLists();
        recreateSynchro();
        NEBOrmClass::uncacheAllModelsDictionary();
    }

    void centralExecute(const std::string& sql) {
        ns::Error error;
        ASSERT_TRUE(central->executeCentral(sql, &error)) << error.localizedDescription() << " " << sql;
    }

    static std::shared_ptr<CustomerTermTrace> saveTrace(const std::string& customer, const std::string& changed) {
        auto trace = std::make_shared<CustomerTermTrace>();
        trace->initWithDefaultValues();
        trace->setCustomer(customer);
        trace->setTerm_param("T1");
        trace->setTerm("TERMS");
        trace->setAccepted_term(1);
        trace->setAccepted_variable1(0);
        trace->setCommunication_preferred("1,2");
        trace->setUpdated_columns(changed);
        trace->setSignature(Value(ns::Data{0x89, 0x50, 0x00, 0x27}));
        trace->saveOnConnection(nullptr);
        return trace;
    }
};

TEST_F(ConsentSyncEndToEndTest, ConsentSavedOnOneDeviceIsFoundOnTheSecond) {
    ns::ManualClock& manual = useManualClock();
    centralExecute("INSERT INTO term_param (code, descr, term, term_variable1) VALUES ('T1', 'Main', 'TERMS', 'V1')");
    centralExecute(
        "INSERT INTO term_param_per_store (term_param, country, store, club, fdateactive, expiredate) "
        "VALUES ('T1', 'GR', '*', 'GOLD', '2025-01-01 00:00:00', '2027-12-31 23:59:59')");

    auto consent = std::make_shared<CustomerTerm>();
    consent->initWithDefaultValues();
    consent->setCustomer("C1");
    consent->setTerm_param("T1");
    consent->setTerm("TERMS");
    consent->setAccepted_term(1);
    consent->setLast_photoname("O'Hara; DROP TABLE customer_term");
    consent->saveOnConnection(nullptr);
    consent->setCommunication_preferred("1,2");
    consent->setAccepted_sign(2);
    consent->saveOnConnection(nullptr);
    saveTrace("C1", "accepted_term");
    manual.advance(60);
    saveTrace("C1", "communication_preferred,accepted_sign");

    pass();

    EXPECT_EQ(localScalar("SELECT count(*) FROM customer_term_log WHERE log_transfer <> 1"), 0);
    EXPECT_EQ(localScalar("SELECT count(*) FROM customer_term_trace_log WHERE log_transfer <> 1"), 0);
    const std::string termColumns =
        "customer,term_param,accepted_term,accepted_sign,communication_preferred,"
        "last_photoname,pda";
    EXPECT_EQ(centralRows(*central, "customer_term", termColumns), localRows("customer_term", termColumns));
    const std::string traceColumns = "map,pda,customer,updated_columns,signature,accepted_variable1";
    EXPECT_EQ(centralRows(*central, "customer_term_trace", traceColumns),
              localRows("customer_term_trace", traceColumns));

    // The history comes from the server, newest change first, with the variable of its parameterisation.
    ns::Error error;
    auto history = CustomerTermTrace::getCustomerTermTraceForCustomer("C1", &error);
    EXPECT_FALSE(error.isSet()) << error.localizedDescription();
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0]->updated_columns(), Value("communication_preferred,accepted_sign"));
    EXPECT_EQ(history[1]->updated_columns(), Value("accepted_term"));
    EXPECT_EQ(history[0]->term_variable1(), Value("V1"));
    EXPECT_EQ(history[0]->accepted_variable1(), Value(0));
    EXPECT_EQ(history[0]->store(), Value(apptest::kStore));
    EXPECT_EQ(history[0]->customer(), Value("C1"));
    EXPECT_TRUE(history[0]->curdate().isDate());
    EXPECT_TRUE(history[0]->map().isNull());
    EXPECT_TRUE(CustomerTermTrace::getCustomerTermTraceForCustomer("C404", &error).empty());
    EXPECT_FALSE(error.isSet());

    becomeSecondDevice();
    ASSERT_EQ(CustomerTerm::initWithCustomer("C1"), nullptr);
    pass();

    std::shared_ptr<CustomerTerm> found = CustomerTerm::initWithCustomer("C1");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->accepted_sign(), Value(2));
    EXPECT_EQ(found->communication_preferred(), Value("1,2"));
    EXPECT_EQ(found->last_photoname(), Value("O'Hara; DROP TABLE customer_term"));
    EXPECT_EQ(found->pda(), Value(kDevice));
    auto traces = CustomerTermTrace::fetchCustomerTermTraceForCustomer("C1");
    ASSERT_EQ(traces.size(), 2u);
    EXPECT_EQ(traces[0]->signature(), Value(ns::Data{0x89, 0x50, 0x00, 0x27}));
    std::shared_ptr<TermParam> param = TermParam::cachedTermParamForClubAndCountry("GOLD", "GR");
    ASSERT_TRUE(param);
    EXPECT_EQ(param->code(), Value("T1"));
    EXPECT_EQ(param->term_store(), Value("*"));
    EXPECT_EQ(localScalar("SELECT count(*) FROM customer_term_log"), 0);
}

TEST_F(ConsentSyncEndToEndTest, EveryCustomerCodeReachesTheReportAsOneValue) {
    for (const std::string& text : apptest::injectionCorpus()) saveTrace(text, "x");
    pass();
    ASSERT_EQ(centralScalar(*central, "SELECT count(*) FROM customer_term_trace"),
              static_cast<long long>(apptest::injectionCorpus().size()));
    for (const std::string& text : apptest::injectionCorpus()) {
        SCOPED_TRACE(text);
        ns::Error error;
        auto history = CustomerTermTrace::getCustomerTermTraceForCustomer(text, &error);
        EXPECT_FALSE(error.isSet()) << error.localizedDescription();
        ASSERT_EQ(history.size(), 1u);
        EXPECT_EQ(history[0]->customer(), Value(text));
    }
    EXPECT_EQ(centralScalar(*central, "SELECT count(*) FROM customer_term_trace"),
              static_cast<long long>(apptest::injectionCorpus().size()));
}

TEST_F(ConsentSyncEndToEndTest, AReportThatCannotBeHadIsAnErrorWithNoRecords) {
    saveTrace("C1", "accepted_term");
    pass();
    central->stop();
    ns::Error error;
    auto history = CustomerTermTrace::getCustomerTermTraceForCustomer("C1", &error);
    EXPECT_TRUE(history.empty());
    EXPECT_TRUE(error.isSet());
    EXPECT_FALSE(CustomerTermTrace::spcReportCustomerTermTraceForCustomer("C1", &error));
    EXPECT_TRUE(error.isSet());
    // The local history is still there.
    EXPECT_EQ(CustomerTermTrace::getCustomerTermTraceForCustomer("C1", false, &error).size(), 1u);
    EXPECT_FALSE(error.isSet());
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
