// A finalised document (header and lines) saved on one device reaches a second device through the development web
// service over real HTTP on 127.0.0.1, each saved line with its change-log row; and a locked field is unlocked by
// the server only with the policy's own pass key, whatever the typed key holds.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "DevServer.h"
#include "GeneralClasses/AuthenticationClass.h"
#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/JSON.h"
#include "RecordSyncTest.h"
#include "SynchroDBTestSupport.h"
#include "WebServiceTestSupport.h"
#include "records/DocumentViewPolicy.h"
#include "records/Dt.h"
#include "records/Pt.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;
using namespace synctest;

namespace {

class DocumentSyncEndToEndTest : public apptest::RecordSyncTest {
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
};

TEST_F(DocumentSyncEndToEndTest, ADocumentSavedOnOneDeviceIsFoundOnTheSecond) {
    localExecute("INSERT INTO document (code, type, type_group, isvat, exp_qty, exp_val) VALUES ('RS', 3, 2, 1, 1, 1)");
    auto dt = std::make_shared<Dt>();
    dt->initWithDefaultValues();
    dt->setDoccode(Value("RS"));
    dt->setCustomer(Value("C1"));
    dt->setStatus(Value(1));
    dt->setNotes(Value("O'Hara; DROP TABLE dt"));
    dt->saveOnConnection(nullptr);
    for (int number = 1; number <= 2; ++number) {
        auto pt = std::make_shared<Pt>();
        pt->initWithDefaultValues();
        pt->setDtModel(dt);
        pt->setMap(dt->map());
        pt->setPda(dt->pda());
        pt->setLine(Value(number));
        pt->setItemValue(Value("A'" + std::to_string(number)));
        pt->setItemIsSample(Value(0));
        pt->setItemIsProtected(Value(0));
        pt->setQty(Value(5));
        pt->setQty_gift(Value(2));
        pt->setPrice(Value(10.0));
        pt->setVat(Value(24));
        pt->calculateValues();
        pt->saveOnConnection(nullptr);
    }
    // Every saved line and the header left one change-log row.
    EXPECT_EQ(localScalar("SELECT count(*) FROM pt_log WHERE log_action = 'INSERT'"), 2);
    EXPECT_EQ(localScalar("SELECT count(*) FROM dt_log"), 1);

    pass();

    EXPECT_EQ(localScalar("SELECT count(*) FROM dt_log WHERE log_transfer <> 1"), 0);
    EXPECT_EQ(localScalar("SELECT count(*) FROM pt_log WHERE log_transfer <> 1"), 0);
    const std::string dtColumns = "map,pda,doccode,customer,status,notes,store,iuser";
    EXPECT_EQ(centralRows(*central, "dt", dtColumns), localRows("dt", dtColumns));
    const std::string ptColumns = "map,pda,line,item,qty,qty_gift,price,linevalue,vat_value,netvalue,exp_value";
    EXPECT_EQ(centralRows(*central, "pt", ptColumns), localRows("pt", ptColumns));

    becomeSecondDevice();
    ASSERT_FALSE(Dt::initWithMap(dt->map(), dt->pda()));
    pass();

    std::shared_ptr<Dt> found = Dt::initWithMap(dt->map(), dt->pda());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->notes(), Value("O'Hara; DROP TABLE dt"));
    EXPECT_EQ(found->customer(), Value("C1"));
    std::optional<Pt::Pts> lines = Pt::fetchPtForDt(found);
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 2u);
    EXPECT_EQ(lines->front()->item(), Value("A'1"));
    EXPECT_DOUBLE_EQ(lines->front()->vat_value().doubleValue(), 5.81);
    EXPECT_DOUBLE_EQ(lines->front()->netvalue().doubleValue(), 24.19);
    EXPECT_EQ(Pt::getPtSumQtyForDt(found.get()), 10);
}

TEST_F(DocumentSyncEndToEndTest, AFieldUnlocksOnlyWithThePolicysKey) {
    centralExecute(
        "INSERT INTO document_view_policy (doccode, fieldname, no_edit, passkey) VALUES ('RS', 'price', 1, 'k''1')");
    CheckConnection::sharedCheckConnection()->applyLastUrlIndex(1, std::nullopt, JSON_URL_SYNCHRO);
    struct Case {
        const char* passkey;
        std::optional<std::int64_t> expected;
    } cases[] = {{"k'1", 1}, {"k1", 0}, {"x' OR '1'='1", 0}, {"k'1' --", 0}};
    for (const Case& c : cases) {
        ns::Error error;
        EXPECT_EQ(DocumentViewPolicy::shoulUnlockPolicyForDoccode("RS", "price", c.passkey, &error), c.expected)
            << c.passkey;
        EXPECT_FALSE(error.isSet()) << error.localizedDescription();
    }
    // Unreachable: no answer, and the error is left as it was.
    CheckConnection::sharedCheckConnection()->applyLastUrlIndex(kNoUrlIndex, ns::Error("unreachable", -1),
                                                                JSON_URL_SYNCHRO);
    ns::Error untouched("before", 7);
    EXPECT_FALSE(DocumentViewPolicy::shoulUnlockPolicyForDoccode("RS", "price", "k'1", &untouched));
    EXPECT_EQ(untouched.domain, "before");
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
