// What the store-document tests share: a main database made from the bundle's scripts (AppRecordsTest) holding a
// store, customers, document types and items, and a listener of the document engine that writes down what it
// hears.
//
//     class MyTest : public documentstest::DocumentsTest {};
//     TEST_F(MyTest, Something) {
//         auto engine = newEngine();                             // with `recorder` listening
//         engine->createTransactionWithDocCode(kSale, customer(kCustomer));
//         engine->addItemModels({item(kItemA)});
//         EXPECT_EQ(count("pt_temp"), 1);
//         EXPECT_EQ(recorder->events, (std::vector<std::string>{"refreshPt", ...}));
//     }
//
// Content (device apptest::kDevice, user apptest::kUser, store apptest::kStore "S1"):
//   store S1: country GR, VAT category 1, price list 1, batch numbers in documents; loyalty points off.
//   customers "00001" (the default one), "C1", "C'2".
//   items "A1" (price 10), "A2" (price 20), "Q'1" (price 5) in price lists 1 and 2, all of item type "T", VAT 24%;
//   stock rows: A1 5.
//   document types (type_group, merge_qty, default_qty, stock direction):
//     "RS"  sale            2, 1 (merge), 1, out        "RSN" sale, never merges   2, 0, 1, out
//     "RSQ" sale, asks qty  2, 2, 1, out                "RR"  return               3, 1, 1, in
//     "ORD" order           1, 0, 1, in (sales balances and stock on)             "EXP" export 4, 0, 1, out
//   "RS" and "ORD" use batch numbers (use_batch_number 1). The sales and the return price on list 2, on which a
//   discount percentage applies; the others on list 1.
// Threads: main thread only, as the engine.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "TestFonts.h"
#include "documents/TransactionsObject.h"
#include "documents/TransactionsObjectDelegate.h"
#include "ns/Bundle.h"
#include "records/AppImageGroups.h"
#include "ns/Object.h"
#include "records/Customer.h"
#include "records/Dt.h"
#include "records/Item.h"
#include "records/Pt.h"

namespace documentstest {

// What the document screens draw with: the skins, fonts, images, texts and the error sound of the resources, linked
// into the test bundle, the bundle's fonts in use and the image groups installed.
inline void useScreenResources() {
    const std::filesystem::path bundle = ns::Bundle::main()->bundlePath();
    for (const char* resource : {"Colors-Skin.plist", "Fonts-Skin.plist", "Fonts.plist", "FontNames.plist",
                                 "ZV-Images.bundle", "ZVDark-Images.bundle", "en.lproj", "el.lproj", "fail-buzzer.wav"})
        if (!std::filesystem::exists(bundle / resource))
            std::filesystem::create_symlink(std::filesystem::path(ORVAN_RESOURCES_DIR) / resource, bundle / resource);
    testsupport::useBundleFonts();
    AppImageGroups::install();
}

inline constexpr const char* kSale = "RS";
inline constexpr const char* kSaleNoMerge = "RSN";
inline constexpr const char* kSaleAskQty = "RSQ";
inline constexpr const char* kReturn = "RR";
inline constexpr const char* kOrder = "ORD";
inline constexpr const char* kExport = "EXP";
inline constexpr const char* kDefaultCustomer = "00001";
inline constexpr const char* kCustomer = "C1";
inline constexpr const char* kQuotedCustomer = "C'2";
inline constexpr const char* kItemA = "A1";
inline constexpr const char* kItemB = "A2";
inline constexpr const char* kQuotedItem = "Q'1";

// A listener that writes down every callback as a short text, in order:
//   "refreshPt", "refreshOther", "refreshTransaction saved=1 reload=0", "updatePt changed=0 new=1",
//   "updateOther changed=0 new=1", "removePt 1", "removeOther 2", "column customer old=00001",
//   "selectQty line=3", "error Execution Error: <message>".
// It takes the quantity choice and the error reports only when told to.
class RecordingListener : public ns::Object, public TransactionsObjectDelegate {
public:
    explicit RecordingListener(std::string name = {}, bool selectsQty = false, bool takesErrors = false)
        : name(std::move(name)), selectsQty(selectsQty), takesErrors(takesErrors) {}

    std::string name;
    bool selectsQty;
    bool takesErrors;
    std::vector<std::string> events;
    // Shared between listeners that must show their relative order: each appends "<name>:<event>".
    std::shared_ptr<std::vector<std::string>> journal;

    void transactionsObjectDidRefreshPtModels(TransactionsObject&) override { note("refreshPt"); }
    void transactionsObjectDidRefreshOtherTransactionModels(TransactionsObject&) override { note("refreshOther"); }
    void transactionsObjectDidRefreshTransactionAndAllTransactionItems(TransactionsObject&, bool saved,
                                                                       bool reload) override {
        note("refreshTransaction saved=" + std::to_string(saved) + " reload=" + std::to_string(reload));
    }
    void transactionsObjectDidUpdatePtModelsWithNewPtModels(TransactionsObject&, const Pts& changed,
                                                            const Pts& added) override {
        note("updatePt changed=" + std::to_string(changed.size()) + " new=" + std::to_string(added.size()));
    }
    void transactionsObjectDidUpdatedOtherTransactionModelsWithNewOtherTransactionModels(TransactionsObject&,
                                                                                         const Models& changed,
                                                                                         const Models& added) override {
        note("updateOther changed=" + std::to_string(changed.size()) + " new=" + std::to_string(added.size()));
    }
    void transactionsObjectDidRemovePtModels(TransactionsObject&, const Pts& removed) override {
        note("removePt " + std::to_string(removed.size()));
    }
    void transactionsObjectDidRemoveOtherTransactionModels(TransactionsObject&, const Models& removed) override {
        note("removeOther " + std::to_string(removed.size()));
    }
    void transactionsObjectDidRefreshTransactionColumnFromOldValue(TransactionsObject&, const std::string& column,
                                                                   const ns::Value& oldValue) override {
        note("column " + column + " old=" + oldValue.stringValue());
    }
    bool respondsToShouldSelectQtyForPtModel() const override { return selectsQty; }
    void transactionsObjectShouldSelectQtyForPtModel(TransactionsObject&, const std::shared_ptr<Pt>& line) override {
        note("selectQty line=" + line->line().stringValue());
    }
    bool respondsToLogErrorWithTitleAndErrorMessage() const override { return takesErrors; }
    void transactionsObjectLogErrorWithTitleAndErrorMessage(TransactionsObject&, const std::string& title,
                                                            const std::string& message) override {
        note("error " + title + ": " + message);
    }

    // The events that start with the prefix.
    std::vector<std::string> eventsStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& event : events)
            if (event.rfind(prefix, 0) == 0) out.push_back(event);
        return out;
    }

private:
    void note(const std::string& event) {
        events.push_back(event);
        if (journal) journal->push_back(name + ":" + event);
    }
};

// The database content above, and an engine factory.
class DocumentsTest : public apptest::AppRecordsTest {
protected:
    void SetUp() override {
        AppRecordsTest::SetUp();
        apptest::rawExecute(
            "INSERT INTO store (code, descr, country, vatcat, pricelist, calc_loyal, use_batch_number_in_tran) "
            "VALUES ('S1', 'Centre', 'GR', 1, 1, 0, 1);"
            "INSERT INTO vatcat (itemvat, storevat, pcnt) VALUES (13, 1, 24);"
            "INSERT INTO itemtype (code, descr, vsales2, vsales3) VALUES ('T', 'Goods', 0, 0);"
            "INSERT INTO item (code, descr, vatcat, itemtype, price1, price2, active) VALUES "
            "('A1', 'First', 13, 'T', 10, 10, 1), ('A2', 'Second', 13, 'T', 20, 20, 1), "
            "('Q''1', 'Quoted', 13, 'T', 5, 5, 1);"
            "INSERT INTO customer (code, fname, lname, active, pda) VALUES "
            "('00001', 'Any', 'Customer', 1, 'PDA-A1'), ('C1', 'Maria', 'First', 1, 'PDA-A1'), "
            "('C''2', 'Nikos', 'O''Second', 1, 'PDA-A1');"
            "INSERT INTO document (code, descr, type, type_group, isvat, pricelist, imp_qty, imp_val, exp_qty, "
            "exp_val, merge_qty, default_qty, use_batch_number) VALUES "
            "('RS', 'Sale', 3, 2, 1, 2, 0, 0, 1, 1, 1, 1, 1), "
            "('RSN', 'Sale one by one', 3, 2, 1, 2, 0, 0, 1, 1, 0, 1, 0), "
            "('RSQ', 'Sale asking', 3, 2, 1, 2, 0, 0, 1, 1, 2, 1, 0), "
            "('RR', 'Return', 3, 3, 1, 2, 1, 1, 0, 0, 1, 1, 0), "
            "('ORD', 'Order', 3, 1, 1, 1, 1, 1, 0, 0, 0, 1, 1), "
            "('EXP', 'Export', 3, 4, 1, 1, 0, 0, 1, 1, 0, 1, 0);"
            "INSERT INTO item_balance_inventory (item, store, qty_inventory, imp_qty, exp_qty) VALUES "
            "('A1', 'S1', 5, 0, 0)");
    }

    std::shared_ptr<TransactionsObject> newEngine() {
        auto engine = std::make_shared<TransactionsObject>();
        engine->addDelegate(recorder);
        return engine;
    }

    static std::shared_ptr<Customer> customer(const std::string& code) { return Customer::initWithCustomer(code); }
    static std::shared_ptr<Item> item(const std::string& code) { return Item::initWithItem(code); }
    // Rows of a table for the document key (every row of the table when no map is given).
    static long long count(const std::string& table, std::optional<long long> map = std::nullopt) {
        return apptest::rawScalar("SELECT count(*) FROM " + table +
                                  (map ? " WHERE map = " + std::to_string(*map) : std::string()));
    }
    static long long mapOf(const TransactionsObject& engine) { return engine.dt()->map().integerValue(); }
    // The line numbers of the engine's lines, in list order.
    static std::vector<long long> lineNumbers(const TransactionsObject& engine) {
        std::vector<long long> numbers;
        for (const auto& line : engine.ptModelsArray()) numbers.push_back(line->line().integerValue());
        return numbers;
    }

    std::shared_ptr<RecordingListener> recorder = std::make_shared<RecordingListener>("first");
};

}  // namespace documentstest
