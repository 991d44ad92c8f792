// Stored customers' consent given through the customer form on one device (the answers, the signature drawn with a
// finger, the trace of the change), saved with the customer, leaves the device with the synchroniser under the
// shipped synchronisation settings, over real HTTP on 127.0.0.1 to the development web service, and is found intact
// on the central database and, after its own synchronisation, on a second device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConsentFormSteps.h"
#include "ConsentTestSupport.h"
#include "CustomerEditTestSupport.h"
#include "GeneralClasses/JSON.h"
#include "RecordSyncTest.h"
#include "WebServiceTestSupport.h"
#include "ns/PropertyList.h"
#include "records/AppRecordServices.h"
#include "records/CustomerSignature.h"
#include "records/CustomerTerm.h"
#include "records/CustomerTermTrace.h"
#include "records/ReferenceLookups.h"
#include "ui/Image.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace consenttest;
using ns::Value;
using namespace synctest;

// The stored customers, one for the form of each device kind; the second code holds a quote.
struct Signer {
    const char* code;
    const testsupport::ScreenForm& device;
};
const Signer kSigners[] = {{"C1", testsupport::kScreenForms[0]}, {"C'2", testsupport::kScreenForms[1]}};

// The columns of the consent records that must reach the central database and the second device as they were saved.
constexpr const char* kTermColumns =
    "customer,term_param,term,term_store,communication_param,accepted_term,accepted_loyalty,accepted_sign,"
    "accepted_variable1,accepted_variable2,accepted_variable3,communication_preferred,expiredate,iuser,store,curdate,"
    "pda,upduser,updstore,upddate,updpda";
// The drawings are compared by their lengths here and byte for byte below.
constexpr const char* kSignatureColumns = "customer,length(signature),pda,curdate";
constexpr const char* kTraceColumns =
    "map,pda,customer,term_param,term,store,iuser,curdate,updated_columns,accepted_term,accepted_loyalty,accepted_sign,"
    "accepted_variable1,accepted_variable2,communication_preferred,length(signature)";

std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

class CustomerConsentSyncEndToEndTest : public apptest::RecordSyncTest {
protected:
    void SetUp() override {
        RecordSyncTest::SetUp();
        useManualClock();
        central = startCentralFromBundleScripts();
        central2 = startCentralFromBundleScripts();
        webtest::pointClientAt(bundle, Value{{JSON_URL_SYNCHRO, webtest::hmacEntry(central->baseUrl(), "", synctest::kKey)},
                                             {JSON_URL_SYNCHRO2, webtest::hmacEntry(central2->baseUrl(), "", synctest::kKey)}});
        // What the shipped program sends.
        useShippedSendLists();
        recreateSynchro();
        NEBOrmClass::uncacheAllModelsDictionary();

        AppRecordServices::install();
        AppNeighbours::setAlerts(alerts);
        linkScreenResources();
        SettingsBundle::writeToSettingsValueForSetting(Value("en"), kSettingLanguage);
        seedConsentReferences();
        prepareCustomerForm();
        // Customers the device received from the central database, with their consent not answered yet: the central
        // database holds the same rows, and the device is in step with it.
        for (const Signer& signer : kSigners) {
            storeCustomerWithConsent(signer.code, unansweredConsent());
            const std::string where = "customer = " + quoted(signer.code);
            copyToCentral("customer", "code = " + quoted(signer.code));
            copyToCentral("club_customer", where);
            copyToCentral("customer_term", where);
        }
        pass();
        ASSERT_EQ(localScalar("SELECT count(*) FROM customer_term WHERE accepted_term = -1"), 2)
            << "the device's stored consents are as the central database has them";
    }
    void TearDown() override {
        if (auto responder = ui::Responder::currentFirstResponder()) responder->resignFirstResponder();
        form.reset();
        screens.TearDown();
        AppNeighbours::reset();
        ReferenceLookups::setCountries(nullptr);
        SettingsBundle::writeToSettingsValueForSetting(Value(), kSettingLanguage);
        NEBOrmClass::uncacheAllModelsDictionary();
        RecordSyncTest::TearDown();
    }

    // The device's rows of the table that match `where`, inserted into the central database with the same values.
    void copyToCentral(const std::string& table, const std::string& where) {
        std::string columns;
        std::string values;
        for (const auto& column : apptest::rawRows("PRAGMA table_info(" + table + ")")) {
            const std::string& name = column.at("name");
            columns += (columns.empty() ? "" : ", ") + name;
            values += std::string(values.empty() ? "" : " || ', ' || ") + "quote(" + name + ")";
        }
        const auto statements = apptest::rawRows("SELECT 'INSERT INTO " + table + " (" + columns + ") VALUES (' || " +
                                                 values + " || ')' AS sql FROM " + table + " WHERE " + where);
        ASSERT_FALSE(statements.empty()) << table << " has no row where " << where;
        for (const auto& statement : statements) {
            ns::Error error;
            ASSERT_TRUE(central->executeCentral(statement.at("sql"), &error))
                << error.localizedDescription() << " " << statement.at("sql");
        }
    }
    // The signature's bytes on the central database ("" when it has none).
    ns::Data centralSignature(const std::string& customer) {
        ns::Error error;
        const auto rows =
            central->queryCentral("SELECT hex(signature) AS bytes FROM customer_signature WHERE customer = " +
                                      quoted(customer),
                                  &error);
        EXPECT_TRUE(rows) << error.localizedDescription();
        if (!rows || rows->size() != 1) return {};
        return fromHex((*rows)[0]["bytes"].stringValue());
    }

    std::shared_ptr<apptest::RecordingAlerts> alerts = std::make_shared<apptest::RecordingAlerts>();
    testsupport::ScreenWindow screens{"consent-sync"};
    std::shared_ptr<CustomerEditViewController> form;
};

TEST_F(CustomerConsentSyncEndToEndTest, ConsentGivenOnTheFormReachesTheCentralDatabaseAndASecondDevice) {
    struct Given {
        ns::Data signature;
        std::string updatedColumns;
    };
    std::vector<Given> given;
    for (const Signer& signer : kSigners) {
        SCOPED_TRACE(signer.device.name);
        form = showCustomerForm(screens, signer.code, "ZV", signer.device);
        ASSERT_TRUE(form);
        FormConsent consent;
        giveConsentThroughForm(screens, *form, signer.device.idiom == ui::UserInterfaceIdiom::Phone, {}, consent);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(consent.signature->signature().isData());
        given.push_back({consent.signature->signature().data(), consent.trace->updated_columns().stringValue()});
        saveCustomerForm(screens, *form);
        ASSERT_FALSE(HasFatalFailure());
        const auto report = screens.shoot(std::string("saved-") + signer.device.name);
        EXPECT_TRUE(report.isClean()) << report.summary();
        form.reset();
    }
    ASSERT_EQ(localScalar("SELECT count(*) FROM customer_term WHERE accepted_term = 1 AND accepted_sign = 1 AND "
                          "communication_preferred = 'email'"),
              2)
        << "both consents are saved on the device";

    // The synchroniser's passes as its timer runs them, once the send data it prepared at the last pass is old: the
    // passes of a GET cycle still under way fetch without sending, the next one sends.
    clock->advance(SyncSendRefreshInterval.load() + 1);
    for (int loop = 0; loop <= SyncMaxMainPacketGetLoops.load() &&
                       synchro->activeActionBeforeStopping() == SynchroDB::kActionGet;
         ++loop)
        pass();
    pass();

    // Every change left the device, and the central database holds the records as the device saved them.
    for (const char* log : {"customer_term_log", "customer_signature_log", "customer_term_trace_log"}) {
        SCOPED_TRACE(log);
        EXPECT_GT(localScalar(std::string("SELECT count(*) FROM ") + log), 0) << "the save wrote its change log";
        EXPECT_EQ(localScalar(std::string("SELECT count(*) FROM ") + log + " WHERE log_transfer <> 1"), 0)
            << "every change was sent";
    }
    EXPECT_EQ(centralRows(*central, "customer_term", kTermColumns), localRows("customer_term", kTermColumns));
    EXPECT_EQ(centralRows(*central, "customer_signature", kSignatureColumns),
              localRows("customer_signature", kSignatureColumns));
    EXPECT_EQ(centralRows(*central, "customer_term_trace", kTraceColumns), localRows("customer_term_trace", kTraceColumns));
    for (std::size_t i = 0; i < given.size(); ++i) {
        SCOPED_TRACE(kSigners[i].code);
        const ns::Data bytes = centralSignature(kSigners[i].code);
        EXPECT_EQ(bytes, given[i].signature) << "the drawing's bytes";
        EXPECT_TRUE(ui::Image::imageWithData(bytes)) << "the central drawing decodes";
        // The history the server reports holds the change made on the form.
        ns::Error error;
        const auto history = CustomerTermTrace::getCustomerTermTraceForCustomer(kSigners[i].code, &error);
        EXPECT_FALSE(error.isSet()) << error.localizedDescription();
        ASSERT_EQ(history.size(), 1u);
        EXPECT_EQ(history[0]->updated_columns(), Value(given[i].updatedColumns));
        EXPECT_EQ(history[0]->accepted_term(), Value(1));
    }

    // A second device finds them after its own synchronisation.
    becomeSecondDevice();
    ASSERT_EQ(CustomerTerm::initWithCustomer("C1"), nullptr);
    pass();
    for (std::size_t i = 0; i < given.size(); ++i) {
        const std::string code = kSigners[i].code;
        SCOPED_TRACE(code);
        std::shared_ptr<CustomerTerm> term = CustomerTerm::initWithCustomer(code);
        ASSERT_TRUE(term);
        EXPECT_EQ(term->accepted_term(), Value(1));
        EXPECT_EQ(term->accepted_loyalty(), Value(1));
        EXPECT_EQ(term->accepted_variable1(), Value(1));
        EXPECT_EQ(term->accepted_variable2(), Value(1));
        EXPECT_EQ(term->accepted_sign(), Value(1));
        EXPECT_EQ(term->communication_preferred(), Value("email"));
        EXPECT_EQ(term->updpda(), Value(synctest::kDevice)) << "changed on the first device";
        std::shared_ptr<CustomerSignature> signature = CustomerSignature::initWithCustomer(code);
        ASSERT_TRUE(signature);
        ASSERT_TRUE(signature->signature().isData());
        EXPECT_EQ(signature->signature().data(), given[i].signature) << "the drawing's bytes";
        const auto traces = CustomerTermTrace::fetchCustomerTermTraceForCustomer(code);
        ASSERT_EQ(traces.size(), 1u);
        EXPECT_EQ(traces[0]->updated_columns(), Value(given[i].updatedColumns));
        EXPECT_EQ(traces[0]->accepted_sign(), Value(1));
    }
    EXPECT_EQ(localRows("customer_term", kTermColumns), centralRows(*central, "customer_term", kTermColumns));
    EXPECT_EQ(localRows("customer_signature", kSignatureColumns),
              centralRows(*central, "customer_signature", kSignatureColumns));
    EXPECT_EQ(localRows("customer_term_trace", kTraceColumns), centralRows(*central, "customer_term_trace", kTraceColumns));
    EXPECT_EQ(localScalar("SELECT count(*) FROM customer_term_log"), 0) << "what arrived is not sent back";
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
