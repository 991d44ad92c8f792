// Document headers: defaults and linked records, cancellation rules, and the fetches with their statements; every
// value (codes, customer, device, item type, brand) stays a value.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "orm/AppDBConnection.h"
#include "orm/NEBDbConnection.h"
#include "records/Customer.h"
#include "records/Document.h"
#include "records/Dt.h"
#include "records/Pt.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

class DtTest : public AppRecordsTest {
protected:
    void SetUp() override {
        AppRecordsTest::SetUp();
        rawExecute(
            "INSERT INTO document (code, type, type_group) VALUES ('INV', 0, 0), ('ORD', 1, 1), ('RS', 3, 2), "
            "('XS', 3, 2)");
        rawExecute("INSERT INTO document_transformation (doccode_from, doccode_to) VALUES ('ORD', 'RS')");
    }

    // A stored header; the values are (column, value) pairs over the defaults.
    std::shared_ptr<Dt> saved(std::int64_t map, const char* pda, std::vector<std::pair<const char*, Value>> values,
                              const NEBOrmClass& cls = Dt::staticOrmClass()) {
        clock->advance(1);  // each header its own creation time
        auto dt = std::static_pointer_cast<Dt>(cls.createModel());
        dt->initWithDefaultValues();
        dt->setMap(Value(map));
        dt->setPda(Value(pda));
        for (auto& [column, value] : values) dt->setValueForKey(value, column);
        dt->saveOnConnection(nullptr);
        return dt;
    }

    static std::vector<std::int64_t> mapsOf(const std::optional<Dt::Dts>& dts) {
        std::vector<std::int64_t> maps;
        if (dts)
            for (const auto& dt : *dts) maps.push_back(dt->map().integerValue());
        return maps;
    }
};

TEST_F(DtTest, NewHeaderDefaultsAndLinkedRecords) {
    auto dt = std::make_shared<Dt>();
    dt->initWithDefaultValues();
    EXPECT_EQ(dt->exist_anonymous(), Value(1));
    EXPECT_FALSE(dt->isNewAnonymous());
    dt->setIsNewAnonymous(true);
    EXPECT_EQ(dt->exist_anonymous(), Value(0));
    EXPECT_EQ(dt->approved(), Value(1));
    EXPECT_EQ(dt->pda(), Value(kDevice));
    EXPECT_EQ(dt->store(), Value(kStore));
    EXPECT_FALSE(dt->map().isNull());
    EXPECT_EQ(GlobalFormatters::dbDateTimeFormatter()->stringFromDate(dt->insdate().dateValue()).substr(11),
              "00:00:00");

    // A code naming no document type still gives a document: empty, without a transaction type.
    EXPECT_FALSE(dt->document());
    dt->setDoccode(Value("NOPE"));
    ASSERT_TRUE(dt->document());
    EXPECT_EQ(dt->document()->tranType(), Document::kNoTransactionType);
    dt->setDoccode(Value("RS"));
    EXPECT_EQ(dt->document()->tranType(), 2);

    // The customer record follows the code.
    auto customer = std::make_shared<Customer>();
    customer->setCode("C1");
    dt->setCustomerModel(customer);
    EXPECT_EQ(dt->customer(), Value("C1"));
    dt->setCustomer(Value("C1"));
    EXPECT_EQ(dt->customerModel(), customer);
    dt->setCustomer(Value("C2"));
    EXPECT_FALSE(dt->customerModel());  // no such customer stored
    dt->setCustomer(Value("  "));
    EXPECT_FALSE(dt->customerModel());
}

TEST_F(DtTest, SourceLinksAndCancellation) {
    auto source = saved(100, kDevice, {{"doccode", Value("ORD")}, {"status", Value(1)}, {"itemtype", Value("T")}});
    auto made = std::make_shared<DtTemp>();
    made->initWithDefaultValues();
    made->setMap(Value(200));
    made->setRelFromDt(source);
    EXPECT_EQ(made->relmap_from(), Value(100));
    EXPECT_EQ(made->itemtype(), Value("T"));
    EXPECT_EQ(source->relmap_to(), Value(200));
    EXPECT_EQ(source->relpda_to(), Value(kDevice));

    auto stored = Dt::initWithMap(Value(100), Value(kDevice));
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->canBeCanceled());
    made->saveOnConnection(nullptr);  // a temporary document is being made from it
    EXPECT_FALSE(stored->canBeCanceled());
    EXPECT_TRUE(made->canBeCanceled());
    source->saveOnConnection(nullptr);  // a document was made from it
    rawExecute("DELETE FROM dt_temp");
    EXPECT_FALSE(Dt::initWithMap(Value(100), Value(kDevice))->canBeCanceled());

    auto reread = std::make_shared<DtTemp>();
    reread->setRelmap_from(Value(100));
    reread->setRelpda_from(Value(kDevice));
    ASSERT_TRUE(reread->relFromDt());
    EXPECT_EQ(reread->relFromDt()->doccode(), Value("ORD"));
    reread->setRelpda_from(Value("OTHER"));
    EXPECT_FALSE(reread->relFromDt());
    EXPECT_FALSE(Dt::initWithMap(Value(100), Value("OTHER")));
}

// A document number is unique only on its device: a lookup by numbers finds the device's own documents only.
TEST_F(DtTest, LookupByNumbersNamesTheDevice) {
    saved(7, kDevice, {{"customer", Value("C1")}});
    saved(7, "PDA-B2", {{"customer", Value("C2")}});
    saved(8, kDevice, {{"customer", Value(Customer::defCustomerCode())}});
    auto connection = AppDBConnection::sharedDBConnection().connectionWithError(nullptr);
    ASSERT_TRUE(connection);
    ns::Array rows = Dt::fetchDtForMapArray({7, 8}, kDevice, connection.get());
    AppDBConnection::sharedDBConnection().closeConnection(connection);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front()["customer"], Value("C1"));
}

TEST_F(DtTest, RelativeDocumentOfAStockCount) {
    const std::vector<std::pair<const char*, Value>> count{
        {"doccode", Value("INV")}, {"status", Value(1)}, {"itemtype", Value("T")}, {"canceled", Value(0)}};
    saved(10, kDevice, count);
    auto linked = count;
    linked.push_back({"mapapogr", Value(10)});
    saved(11, kDevice, linked);  // already links to a stock count: skipped
    auto other = count;
    other.push_back({"brand", Value("B")});
    saved(12, kDevice, other);  // another brand
    auto self = saved(13, kDevice, count);
    ASSERT_TRUE(Dt::fetchRelativeDtForDt(self.get()));
    EXPECT_EQ(Dt::fetchRelativeDtForDt(self.get())->map(), Value(10));
    rawExecute("UPDATE dt SET status = 0 WHERE map = 10");
    EXPECT_FALSE(Dt::fetchRelativeDtForDt(self.get()));  // never the header itself
    self->setItemtype(Value(" "));
    EXPECT_FALSE(Dt::fetchRelativeDtForDt(self.get()));
}

TEST_F(DtTest, DocumentsToTransform) {
    const std::vector<std::pair<const char*, Value>> order{
        {"doccode", Value("ORD")}, {"status", Value(1)}, {"customer", Value("C1")}, {"store", Value("S9")}};
    saved(20, kDevice, order);
    auto done = order;
    done.push_back({"relmap_to", Value(99)});
    saved(21, kDevice, done);
    saved(22, kDevice, order);
    saved(30, kDevice, {{"relmap_from", Value(22)}, {"relpda_from", Value(kDevice)}}, DtTemp::staticOrmClass());
    auto header = std::make_shared<DtTemp>();
    header->setDoccode(Value("RS"));
    header->setCustomer(Value("C1"));
    // A real customer's documents are found in every store.
    EXPECT_EQ(mapsOf(Dt::fetchDtToBeTransformedForDt(header.get())), std::vector<std::int64_t>{20});
    header->setCustomer(Value::null());
    EXPECT_FALSE(Dt::fetchDtToBeTransformedForDt(header.get()));
}

TEST_F(DtTest, FetchesAndCounts) {
    saved(40, kDevice, {{"doccode", Value("RS")}, {"iuser", Value("U2")}, {"customer", Value("C1")}});
    saved(41, kDevice, {{"doccode", Value("XS")}, {"customer", Value("C1")}});
    saved(42, kDevice, {{"doccode", Value("RS")}, {"store", Value("S9")}});
    clock->advance(10);
    saved(43, kDevice, {{"doccode", Value("RS")}, {"customer", Value("C2")}});
    EXPECT_EQ(mapsOf(Dt::fetchDtForDocCodes({"RS", "XS"}, std::nullopt)), (std::vector<std::int64_t>{43, 41, 40}));
    EXPECT_EQ(mapsOf(Dt::fetchDtForDocCodes({"RS", "XS"}, "C1", "U2")), std::vector<std::int64_t>{40});
    EXPECT_FALSE(Dt::fetchDtForDocCodes({}, std::nullopt));
    EXPECT_EQ(mapsOf(Dt::fetchDtForDocCode("RS", std::nullopt, " ")), (std::vector<std::int64_t>{40, 43}));
    EXPECT_FALSE(Dt::fetchDtForDocCode(std::nullopt, std::nullopt, std::nullopt));

    // The user's last document of the day on this device.
    const ns::Date dayStart = Dt::initWithMap(Value(40), Value(kDevice))->insdate().dateValue();
    std::optional<ns::Date> last = Dt::fetchLastDtDateForIuser(kUser, kStore, dayStart);
    ASSERT_TRUE(last);
    EXPECT_EQ(*last, Dt::initWithMap(Value(43), Value(kDevice))->curdate().dateValue());
    EXPECT_FALSE(Dt::fetchLastDtDateForIuser("nobody", kStore, dayStart));

    // Open temporary retail documents, and orders with a real customer.
    saved(50, kDevice, {{"doccode", Value("RS")}}, DtTemp::staticOrmClass());
    saved(51, kDevice, {{"doccode", Value("ORD")}, {"customer", Value("C1")}}, DtTemp::staticOrmClass());
    saved(52, kDevice, {{"doccode", Value("ORD")}, {"customer", Value(Customer::defCustomerCode())}},
          DtTemp::staticOrmClass());
    EXPECT_EQ(DtTemp::getDtTempsCountForCustomerSalesAndOrder(), 2);
}

TEST_F(DtTest, PastedValuesStayValues) {
    useOneConnection();
    int n = 0;
    for (const std::string& text : injectionCorpus()) {
        SCOPED_TRACE(text);
        const std::int64_t map = 1000 + ++n;
        auto dt = saved(map, kDevice,
                        {{"doccode", Value(text)},
                         {"customer", Value(text)},
                         {"itemtype", Value(text)},
                         {"brand", Value(text)},
                         {"status", Value(1)},
                         {"iuser", Value(text)}});
        EXPECT_EQ(mapsOf(Dt::fetchDtForDocCodes({text}, text, text)), std::vector<std::int64_t>{map});
        EXPECT_EQ(mapsOf(Dt::fetchDtForDocCode(text, text, text, 1)), std::vector<std::int64_t>{map});
        EXPECT_FALSE(Dt::fetchRelativeDtForDt(dt.get()));
        EXPECT_TRUE(Dt::fetchDtToBeTransformedForDt(dt.get())->empty());
        EXPECT_TRUE(Dt::fetchLastDtDateForIuser(text, kStore, dt->insdate().dateValue()).has_value());
        EXPECT_FALSE(Dt::fetchLastDtDateForIuser(text, text, dt->insdate().dateValue()));
        EXPECT_EQ(Pt::getPtSumQtyForDt(dt.get()), 0);
        EXPECT_TRUE(Pt::fetchPtForDt(dt, true)->empty());
        auto reread = Dt::initWithMap(Value(map), Value(kDevice));
        ASSERT_TRUE(reread);
        EXPECT_EQ(reread->brand(), Value(text));
    }
    EXPECT_EQ(rawScalar("SELECT count(*) FROM dt"), static_cast<long long>(n));
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
