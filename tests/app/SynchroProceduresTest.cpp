// The application's synchronisation procedures over a real local database: which statuses fetch a table, the text
// of the item-balance, loyalty, item-balance-calculation and customer-refresh calls (values written as server
// literals, parameter names only from plain names), the cash register of the retail edition, the follow-ups after
// a send, and the caches emptied after a table's rows arrived.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "DbTestSupport.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/Translation.h"
#include "ReferenceRows.h"
#include "SetupClasses/InfoPlist.h"
#include "Synchro/SynchroStatus.h"
#include "TestContainer.h"
#include "ns/Bundle.h"
#include "ns/FileManager.h"
#include "ns/NotificationCenter.h"
#include "ns/PropertyList.h"
#include "ns/RunLoop.h"
#include "ns/UserDefaults.h"
#include "orm/AppDBConnection.h"
#include "orm/NEBDbConnection.h"
#include "records/Document.h"
#include "records/Dt.h"
#include "records/Gt.h"
#include "records/Store.h"
#include "records/SynchroTableDbupddate.h"
#include "shell/AppSettings.h"
#include "shell/GlobalsDelegateObject.h"
#include "shell/SynchroGetProcedures.h"
#include "shell/SynchroSendProcedures.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

using Names = std::vector<std::string>;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The fixture holds one open connection because the calls under test take it as an argument. The
// connection, the CashRegister default and the caches outlive a single check, so set-up and
// tear-down both put them back to a known state.
class SynchroProceduresTest : public AppRecordsTest {
protected:
    void SetUp() override {
        AppRecordsTest::SetUp();
        // Key first, cached code second: after both steps the next read of the cash register
        // starts from a default that is not set, whatever an earlier test stored.
        ns::UserDefaults::standard().removeObjectForKey("CashRegister");
        GlobalsDelegateObject::resetCashRegisterCodeForTesting();
        // Taking the connection comes last, so a fatal failure in it leaves nothing of the set-up
        // undone, and gtest then skips the test body.
        takeConnection();
    }
    void TearDown() override {
        // The pointer is null when a test ended after giving the connection back, or when none
        // could be opened; there is nothing to close then.
        if (connection) AppDBConnection::sharedDBConnection().closeConnection(connection);
        ns::UserDefaults::standard().removeObjectForKey("CashRegister");
        GlobalsDelegateObject::resetCashRegisterCodeForTesting();
        AppSettings::resetCacheForTesting();
        AppRecordsTest::TearDown();
    }

    // A copy of the bundle in use whose information list names another edition, made the main bundle.
    static void useEdition(const std::string& appName) {
        const std::string copy = testsupport::tempDir() + "/edition-" + appName;
        std::filesystem::remove_all(copy);
        std::filesystem::copy(ns::Bundle::main()->bundlePath(), copy, std::filesystem::copy_options::recursive);
        const std::string path = ns::appendingPathComponent(copy, "Info.plist");
        // An information list that can't be read becomes an empty dictionary, so AppName is then
        // its only key; otherwise the other keys are kept and only the edition changes.
        ns::Value info = ns::PropertyList::readFile(path).value_or(Value(ns::Dictionary{}));
        info.set(Value("AppName"), Value(appName));
        testsupport::writePlist(path, info);
        testsupport::useBundle(copy);
        // Emptied after the switch of bundle, so settings read from now on come from the new
        // edition and not from values kept for the previous one.
        AppSettings::resetCacheForTesting();
    }
    // Record writes take a connection of their own, which waits for the one the test holds: give it back first.
    void releaseConnection() {
        AppDBConnection::sharedDBConnection().closeConnection(connection);
        // Clearing the pointer tells TearDown that the connection is already closed. A test that
        // needs one again must call takeConnection, and this function must not be called twice in
        // a row, since it closes without checking.
        connection.reset();
    }
    void takeConnection() {
        ns::Error error;
        connection = AppDBConnection::sharedDBConnection().connectionWithError(&error);
        // ASSERT_TRUE leaves only this function. Called from SetUp, it still keeps the body from
        // running; called in the middle of a test, it records the failure and the caller goes on.
        ASSERT_TRUE(connection) << error.localizedDescription();
    }

    // Keeps the order of the statuses, so a comparison with a list of names also checks which
    // table is fetched first.
    static Names tables(const SynchroStatusArray& statuses) {
        Names out;
        for (const auto& s : statuses) out.push_back(s->tbname().stringValue());
        return out;
    }

    // Null between releaseConnection and takeConnection; calls that are handed connection.get()
    // belong outside that stretch.
    std::shared_ptr<NEBDbConnection> connection;
};

TEST_F(SynchroProceduresTest, ClassNamesOfTables) {
    // The last rows start like real tables or name nothing at all: "cust" and "custnothing" share
    // their beginning with custcategory_tran, yet a known prefix alone must not yield a class.
    const struct {
        const char* table;
        std::optional<std::string> name;
    } cases[] = {
        {"pt_loyal", "PtLoyal"},
        {"custcategory_tran", "CustCategoryTran"},              // at the second try
        {"custgroupcolor_customer", "CustGroupColorCustomer"},  // at the third try
        {"translation", "Translation"},
        {"table_label_col", "TableLabelCol"},
        {"_store__", "Store"},  // empty parts are skipped
        {"no_such_table", std::nullopt},
        {"custnothing", std::nullopt},
        {"cust", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        // Compares optionals, so a table without a class has to give no value at all; an empty
        // class name would fail.
        EXPECT_EQ(SynchroGetProcedures::recordClassNameForTable(c.table), c.name);
    }
}

TEST_F(SynchroProceduresTest, ATableThatArrivedEmptiesItsClassCacheAndTheTranslationsAskForANewTranslation) {
    // The language notice makes every translated view still alive in the process read its texts again, each with a
    // connection of its own: the connection the fixture holds would keep them waiting (for ever on the manual clock),
    // where the program posts the notice once the synchroniser has given its connection back.
    releaseConnection();
    // The caches watched in each case. A class that is not listed here, such as the one for
    // table_label_col itself, is not checked.
    const char* const cached[] = {"PtLoyal", "Store", "CustGroupColorCustomer", "Translation", "LoyaltyPolicy"};
    // The arrived table and the emptied class need not match: table_label_col empties Translation
    // because labels end up among the translations, and loyalty_policy_scenario empties
    // LoyaltyPolicy. Only the two translation tables raise the language notice.
    const struct {
        Names arrived;
        Names emptied;
        int languageNotices;
    } cases[] = {
        {{"pt_loyal"}, {"PtLoyal"}, 0},
        {{"custgroupcolor_customer"}, {"CustGroupColorCustomer"}, 0},
        {{"no_such_table"}, {}, 0},
        {{"translation"}, {"Translation"}, 1},
        {{"table_label_col"}, {"Translation"}, 1},
        {{"loyalty_policy_scenario"}, {"LoyaltyPolicy"}, 0},
        {{"pt_loyal", "store"}, {"PtLoyal", "Store"}, 0},
    };
    int notices = 0;
    // One observer serves all the cases, so the counter is set to zero before each call. It holds
    // the counter by reference and has to be removed before the function returns.
    ns::ObserverToken token = ns::NotificationCenter::defaultCenter().addObserver(
        RefreshLanguageNotif, Value(), [&](const ns::Notification&) { ++notices; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arrived.front());
        // A marker is planted in each watched cache before each case, because the case before may
        // have emptied some of them. Its disappearance then shows that this very call emptied the
        // cache.
        for (const char* name : cached)
            NEBOrmClass::named(name)->withCachedModels(
                [](ns::Dictionary& cache) { cache[Value("marker")] = Value(1); });
        SynchroStatus status;
        status.tablesMutableArray() = c.arrived;
        notices = 0;
        SynchroGetProcedures::shared().doSomethingAfterFinishGettingDataForSynchroStatus(status);
        // The condition is never true, so the loop runs for its whole time limit. That lets a
        // notice posted with a delay arrive, and also lets a surplus one be counted.
        ns::RunLoop::main().runUntil([] { return false; }, 0.05);
        for (const char* name : cached) {
            // Emptied: the marker is gone (a translated view still alive may have read its texts again since).
            bool emptied = false;
            NEBOrmClass::named(name)->withCachedModels(
                [&](ns::Dictionary& cache) { emptied = !cache.contains(Value("marker")); });
            // The list holds std::string, so the search compares the text of the names and not the
            // pointers.
            const bool expected = std::find(c.emptied.begin(), c.emptied.end(), name) != c.emptied.end();
            EXPECT_EQ(emptied, expected) << name;
        }
        // An exact count: a second language notice for one arrival fails just as a missing one
        // does.
        EXPECT_EQ(notices, c.languageNotices);
    }
    ns::NotificationCenter::defaultCenter().removeObserver(token);
    // Markers survive in the caches that were rightly left alone, and they are no records.
    // Emptying everything keeps them from later tests in the same process.
    NEBOrmClass::uncacheAllModelsDictionary();
}

TEST_F(SynchroProceduresTest, AManualRefreshOfTheAgendaOrCampaignsFetchesTheActivitiesFirst) {
    // Each of the two modules appears with and without the flag, so the extra log_at is tied to
    // the manual refresh. log_customer shows that the flag alone adds nothing, and an unknown
    // module gives no status instead of an error.
    const struct {
        const char* table;
        bool manual;
        Names statuses;
    } cases[] = {
        {"log_agenda", true, {"log_at", "log_agenda"}},     {"log_agenda", false, {"log_agenda"}},
        {"log_campaign", true, {"log_at", "log_campaign"}}, {"log_campaign", false, {"log_campaign"}},
        {"log_customer", true, {"log_customer"}},           {"no_such_module", true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + (c.manual ? " by hand" : ""));
        const SynchroStatusArray statuses = SynchroGetProcedures::shared().getSynchroStatusProceduresArrayForTbname(
            c.table, connection.get(), c.manual);
        EXPECT_EQ(tables(statuses), c.statuses);
        // Each call text has to name the table of its own status; with log_at and log_agenda side
        // by side, a text built from the requested table would fail on the first.
        for (const auto& s : statuses)
            EXPECT_TRUE(
                contains(s->procedureTransfer().value_or(""), "@tbname = N'" + s->tbname().stringValue() + "'"));
    }
    // The automatic pass asks through the hook without the flag.
    EXPECT_EQ(
        tables(SynchroGetProcedures::shared().getSynchroStatusProceduresArrayForTbname("log_agenda", connection.get())),
        Names{"log_agenda"});
}

TEST_F(SynchroProceduresTest, TheItemBalanceCallAsksOnlyForBalancesNewerThanTheDevicesOwn) {
    // The texts are compared whole, so the two spaces after the procedure name and the order of
    // the parameters count as well.
    const std::string head = "exec dbo.spc_orvan_refresh_item_balance  @version_orvan = N'" +
                             InfoPlist::appVersion().stringValue() + "', @dbversion = N'" +
                             InfoPlist::dbVersion().stringValue() + "',@pda = N'PDA-A1',@store = N'S1',@iuser = N'U1'";
    const struct {
        const char* what;
        std::vector<std::string> rows;
        // Date and id are each the highest of their column, taken separately. In the case with two
        // sales rows, I2 has the later date (3 January) with id 5 and I1 has id 7, so the call
        // carries 3 January together with 7, a pair that no single row holds. A column without a
        // value drops its parameter: the row with only an id gives just @dbupdid_inventory.
        std::string parameters;
    } cases[] = {
        {"no balances", {}, ""},
        {"sales only",
         {"INSERT INTO item_balance_sales (item, store, tyear, tmonth, dbupddate, dbupdid) VALUES ('I1', 'S1', 2026, "
          "1, "
          "'2026-01-02 10:00:00.000', 7)"},
         ",@dbupddate_sales = '2026-01-02 10:00:00.000',@dbupdid_sales = '7'"},
        {"both, the newest of each",
         {"INSERT INTO item_balance_sales (item, store, tyear, tmonth, dbupddate, dbupdid) VALUES ('I1', 'S1', 2026, "
          "1, "
          "'2026-01-02 10:00:00.000', 7)",
          "INSERT INTO item_balance_sales (item, store, tyear, tmonth, dbupddate, dbupdid) VALUES ('I2', 'S1', 2026, "
          "1, "
          "'2026-01-03 10:00:00.000', 5)",
          "INSERT INTO item_balance_inventory (item, store, dbupddate, dbupdid) VALUES ('I1', 'S1', '2026-01-04', 9)"},
         ",@dbupddate_sales = '2026-01-03 10:00:00.000',@dbupdid_sales = '7',@dbupddate_inventory = "
         "'2026-01-04',@dbupdid_inventory = '9'"},
        {"an id without a date",
         {"INSERT INTO item_balance_inventory (item, store, dbupdid) VALUES ('I1', 'S1', 3)"},
         ",@dbupdid_inventory = '3'"},
        {"a stored text with a quote stays one value",
         {"INSERT INTO item_balance_inventory (item, store, dbupddate) VALUES ('I1', 'S1', '2026''; drop table x --')"},
         ",@dbupddate_inventory = '2026''; drop table x --'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both tables are emptied for each case, since leftovers would raise the highest values:
        // the id 9 of the third case would hide the 3 that the fourth expects.
        rawExecute("DELETE FROM item_balance_sales");
        rawExecute("DELETE FROM item_balance_inventory");
        for (const std::string& row : c.rows) rawExecute(row);
        const SynchroStatusArray statuses =
            SynchroGetProcedures::shared().getSynchroStatusProceduresArrayForTbname("item_balance", connection.get());
        // Fatal, because the lines below index the first status.
        ASSERT_EQ(statuses.size(), 1u);
        EXPECT_EQ(statuses[0]->packet(), Value("Balance"));
        EXPECT_EQ(statuses[0]->tipos(), Value("GET"));
        EXPECT_EQ(statuses[0]->procedureTransfer(), head + c.parameters);
    }
}

TEST_F(SynchroProceduresTest, TheCashRegisterGoesWithTheSynchronisationCallOnlyInTheRetailEditionWhenSet) {
    // The edition and the code both have to allow the parameter. An empty code counts as not set,
    // the quote in C'R is doubled inside the literal, and the other editions leave the parameter
    // out although CR1 is stored.
    const struct {
        const char* edition;
        std::optional<std::string> code;
        std::string suffix;
    } cases[] = {
        {"ORVANRetail", "CR1", ",@cash_register = N'CR1'"},
        {"ORVANRetail", "C'R", ",@cash_register = N'C''R'"},
        {"ORVANRetail", "", ""},
        {"ORVANRetail", std::nullopt, ""},
        {"ORVAN", "CR1", ""},
        {"ORVANMobile", "CR1", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.edition) + " " + c.code.value_or("(none)"));
        useEdition(c.edition);
        if (c.code)
            ns::UserDefaults::standard().setObject(Value(*c.code), "CashRegister");
        else
            ns::UserDefaults::standard().removeObjectForKey("CashRegister");
        // The default was changed just above, so the code kept from the previous case has to be
        // dropped before the next call reads it.
        GlobalsDelegateObject::resetCashRegisterCodeForTesting();
        auto status = SynchroStatus::synchroStatusForPacket("log_customer", "log_customer", "GET");
        // The text without the application's addition serves as the base, so the test pins down
        // only what is appended and holds whatever the common part looks like.
        const std::string base = SynchroMethods::defaultMethods().getProcedureTransferSyntaxForSynchroStatus(*status);
        EXPECT_EQ(SynchroGetProcedures::shared().getProcedureTransferSyntaxForSynchroStatus(*status), base + c.suffix);
        // The change-log modules' statuses are made with it.
        const SynchroStatusArray statuses =
            SynchroGetProcedures::shared().getSynchroStatusProceduresArrayForTbname("log_customer", connection.get());
        ASSERT_EQ(statuses.size(), 1u);
        // An empty suffix is contained in every text, so that case looks for the parameter's name
        // instead and requires it to be absent.
        EXPECT_TRUE(c.suffix.empty() ? !contains(*statuses[0]->procedureTransfer(), "@cash_register")
                                     : contains(*statuses[0]->procedureTransfer(), c.suffix));
    }
}

// A sent change-log row of "dt" or "gt".
std::shared_ptr<NEBOrmModel> sentRow(const std::string& table, const Value& customer, const Value& doccode = Value()) {
    // Any table other than "gt" gives a DtLog, but the document code is filled only for "dt". Gift
    // rows therefore carry a customer and nothing about a document.
    std::shared_ptr<NEBOrmModel> row;
    if (table == "gt")
        row = std::make_shared<GtLog>();
    else
        row = std::make_shared<DtLog>();
    row->setValueForKey(customer, "customer");
    if (table == "dt") row->setValueForKey(doccode, "doccode");
    return row;
}

TEST_F(SynchroProceduresTest, FollowUpsOfASendByTableAndCustomers) {
    // The rows below are written through records, so the connection is given back first and taken
    // again once they are saved.
    releaseConnection();
    // calc_loyal is what turns the loyalty follow-up on for this store; the end of the test sets
    // it to 0 and expects the call to vanish.
    saveRow<Store>({{"code", Value("S1")},
                    {"descr", Value("Main")},
                    {"country", Value("GR")},
                    {"vatcat", Value(1)},
                    {"calc_loyal", Value(1)}});
    saveRow<Document>({{"code", Value("SALE")}, {"type_group", Value(2)}});
    saveRow<Document>({{"code", Value("RET")}, {"type_group", Value(3)}});
    // The document that must not count: its group 5 is neither the 2 of the sale nor the 3 of the
    // return, so a customer found only on orders gets no loyalty call.
    saveRow<Document>({{"code", Value("ORDER")}, {"type_group", Value(5)}});
    takeConnection();
    const std::string session = " @version_orvan = N'" + InfoPlist::appVersion().stringValue() + "', @dbversion = N'" +
                                InfoPlist::dbVersion().stringValue() +
                                "',@iuser = N'U1',@store = N'S1',@pda = N'PDA-A1'";
    using Rows = std::vector<std::shared_ptr<NEBOrmModel>>;
    // An empty value, standing for a row without a customer or without a document code.
    const Value none;
    const struct {
        const char* what;
        const char* table;
        const char* tipos;
        Rows rows;
        // Already written as in the call, with quotes doubled. Sales rows keep the order in which
        // customers first appear, so C2, C1, C2 gives "C2,C1"; the same rows as gift exchanges
        // give "C1,C2". The default customer 00001 is left out, and no value means that no loyalty
        // call is expected.
        std::optional<std::string> codes;  // the loyalty call's customers
        // Set only for "pt" with SEND. That case sends no rows, so the balance call depends on the
        // table and the kind of send, not on the data.
        bool itemBalance;
    } cases[] = {
        {"sales and returns, each customer once",
         "dt",
         "SEND",
         {sentRow("dt", Value("C2"), Value("SALE")), sentRow("dt", Value("C1"), Value("RET")),
          sentRow("dt", Value("C2"), Value("SALE"))},
         "C2,C1",
         false},
        {"only the default customer",
         "dt",
         "SEND",
         {sentRow("dt", Value("00001"), Value("SALE")), sentRow("dt", Value("00001"), Value("RET"))},
         std::nullopt,
         false},
        {"no sale or return", "dt", "SEND", {sentRow("dt", Value("C1"), Value("ORDER"))}, std::nullopt, false},
        {"no customer", "dt", "SEND", {sentRow("dt", none, Value("SALE"))}, std::nullopt, false},
        {"unknown or no document type counts",
         "dt",
         "SEND",
         {sentRow("dt", Value("C1"), Value("NOSUCH")), sentRow("dt", Value("C3"), none)},
         "C1,C3",
         false},
        {"a quote in a code", "dt", "SEND", {sentRow("dt", Value("O'B"), Value("SALE"))}, "O''B", false},
        {"gift exchanges",
         "gt",
         "SEND",
         {sentRow("gt", Value("C2")), sentRow("gt", Value("C1")), sentRow("gt", Value("C2"))},
         "C1,C2",
         false},
        {"nothing sent", "dt", "SEND", {}, std::nullopt, false},
        {"lines", "pt", "SEND", {}, std::nullopt, true},
        {"another table", "customer", "SEND", {sentRow("dt", Value("C1"), Value("SALE"))}, std::nullopt, false},
        {"second service", "dt", "SEND2", {sentRow("dt", Value("C1"), Value("SALE"))}, std::nullopt, false},
        {"second service lines", "pt", "SEND2", {}, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto sent = SynchroStatus::synchroStatusForPacket("sales", c.table, c.tipos);
        // The rows are attached to the status because the follow-ups read their customers and
        // documents from it. The "customer" and SEND2 cases carry a row that would count under
        // "dt" with SEND, so their empty result comes from the table or the kind of send.
        sent->setTransferDataArray(c.rows);
        const SynchroStatusArray next =
            SynchroSendProcedures::shared().getSynchroStatusProcedureForSendSynchroStatus(*sent, connection.get());
        Names expected;
        if (c.codes) expected.push_back("Loyal");
        if (c.itemBalance) expected.push_back("ItemBalance");
        // Fatal, since next[0] and next.back() below need the expected statuses to exist.
        ASSERT_EQ(tables(next), expected);
        for (const auto& s : next) {
            EXPECT_EQ(s->packet(), Value("PostSend"));
            // A follow-up keeps the kind of the send that caused it.
            EXPECT_EQ(s->tipos(), Value(c.tipos));
        }
        if (c.codes) {
            EXPECT_EQ(next[0]->procedureTransfer(),
                      "exec dbo.spc_orvan_loyal_multi" + session + ",@customer_multi = N'" + *c.codes + "'");
        }
        if (c.itemBalance) {
            EXPECT_EQ(next.back()->procedureTransfer(), "exec dbo.spc_orvan_calc_item_balance" + session);
        }
    }
    // The loyalty status carries its customers for the session's download.
    auto sent = SynchroStatus::synchroStatusForPacket("sales", "dt", "SEND");
    sent->setTransferDataArray({sentRow("dt", Value("C1"), Value("SALE")), sentRow("dt", Value("O'B"), Value("SALE"))});
    const SynchroStatusPtr loyal = SynchroSendProcedures::spcOrvanLoyal(*sent, "SEND", connection.get());
    ASSERT_TRUE(loyal);
    // Here the codes are plain, joined by a comma, with the single quote of O'B. The doubling
    // belongs to the text of the call alone.
    EXPECT_EQ(loyal->infoObject(), Value("C1,O'B"));
    EXPECT_EQ(loyal->total_statements(), Value(2));

    // Without the loyalty module, sales give no loyalty call.
    releaseConnection();
    // Changes the table directly, past the records, so a Store already in the cache still says 1.
    // That is why the caches are emptied below before the call is made again.
    rawExecute("UPDATE store SET calc_loyal = 0");
    takeConnection();
    NEBOrmClass::uncacheAllModelsDictionary();
    // The same sent status gave a loyalty call a moment ago, so the empty result is due to the
    // store's setting and not to the rows.
    EXPECT_TRUE(
        SynchroSendProcedures::shared().getSynchroStatusProcedureForSendSynchroStatus(*sent, connection.get()).empty());
}

TEST_F(SynchroProceduresTest, CustomerRefreshCallsDateOnlyTheTablesAskedForUnderPlainNames) {
    // Not taken again in this test: the functions checked here are given no connection.
    releaseConnection();
    const std::string session = " @iuser = N'U1', @version_orvan = N'" + InfoPlist::appVersion().stringValue() +
                                "', @dbversion = N'" + InfoPlist::dbVersion().stringValue() +
                                "', @pda = N'PDA-A1' , @store =  N'S1' , @customer = N'C1' ";
    // Each row serves one rule: two dates for the pr_tran pair, one plain date, a record without a
    // date, a table name that is no plain name, and another customer's date for a table that C1
    // has too.
    const char* const rows[][3] = {
        {"C1", "pr_tran_master", "2026-01-02 10:00:00.125"},  {"C1", "pr_tran_detail", "2026-01-03 11:00:00.000"},
        {"C1", "customer_loyal", "2026-01-04 12:00:00.500"},  {"C1", "club_customer", nullptr},
        {"C1", "bad name'; drop", "2026-01-05 00:00:00.000"}, {"C2", "customer_loyal", "2026-02-01 00:00:00.000"},
    };
    for (const auto& r : rows) {
        auto row = std::make_shared<SynchroTableDbupddate>();
        row->setTbkey(Value(r[0]));
        row->setTbname(Value(r[1]));
        // The formatter's result is used without a check, so a date text added above has to have
        // its form, milliseconds included. The expected calls show the same text coming back, .125
        // and .500 among them.
        if (r[2]) row->setDbupddate(Value(*GlobalFormatters::dbDateTimeMSecFormatter()->dateFromString(r[2])));
        row->saveOnConnection(nullptr, false);
    }
    // pr_tran is the one request here with two dates, kept under pr_tran_master and
    // pr_tran_detail. A record without a date (club_customer) and no record at all (customer_card)
    // both give a call without a date parameter. "customer;" has no record either, so it is the
    // name that makes it yield no text.
    const struct {
        const char* table;
        std::optional<std::string> text;
    } cases[] = {
        {"pr_tran",
         "exec spc_orvan_refresh_customer_pr_tran" + session +
             ", @dbupddate_master = '2026-01-02 10:00:00.125', @dbupddate_detail = '2026-01-03 11:00:00.000'"},
        {"customer_loyal",
         "exec spc_orvan_refresh_customer_customer_loyal" + session + ", @dbupddate = '2026-01-04 12:00:00.500'"},
        {"club_customer", "exec spc_orvan_refresh_customer_club_customer" + session},
        {"customer_card", "exec spc_orvan_refresh_customer_customer_card" + session},
        {"bad name'; drop", std::nullopt},
        {"customer;", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        EXPECT_EQ(SynchroTableDbupddate::refreshProcedureTextForTable(c.table, "C1"), c.text);
    }
    // All the customer's dated tables; the row whose table name is no plain name is left out.
    const std::string all = SynchroTableDbupddate::refreshProcedureTextForCustomer("C1");
    // rfind with position 0 matches only at the start, which makes this a test for the beginning
    // of the text. The dates are then looked for one by one, so their order is left open.
    EXPECT_EQ(all.rfind("exec spc_orvan_refresh_customer" + session, 0), 0u) << all;
    for (const char* part : {", @dbupddate_pr_tran_master = '2026-01-02 10:00:00.125'",
                             ", @dbupddate_pr_tran_detail = '2026-01-03 11:00:00.000'",
                             ", @dbupddate_customer_loyal = '2026-01-04 12:00:00.500'"})
        EXPECT_TRUE(contains(all, part)) << part;
    EXPECT_FALSE(contains(all, "bad name")) << all;
    EXPECT_FALSE(contains(all, "club_customer")) << all;
    // C2's date for customer_loyal, a table C1 has as well: it would turn up here if the rows were
    // not chosen by customer.
    EXPECT_FALSE(contains(all, "2026-02-01")) << all;
    // A quote in the customer code stays inside its value.
    EXPECT_TRUE(contains(SynchroTableDbupddate::refreshProcedureTextForCustomer("O'B"), "@customer = N'O''B' "));

    EXPECT_EQ(SynchroTableDbupddate::dbupddateForCustomer("C1", "club_customer"), std::nullopt);
    // All five rows of C1 are read, including the undated one and the one with the odd name.
    // Leaving them out happens when the call's text is built, not when the rows are fetched.
    EXPECT_EQ(SynchroTableDbupddate::fetchDbupddateForCustomer("C1").size(), 5u);
    EXPECT_TRUE(SynchroTableDbupddate::fetchDbupddateForCustomer("").empty());
}

TEST_F(SynchroProceduresTest, AManualRefreshOfATableWithoutStatusesCompletesAtOnceWithNo) {
    releaseConnection();
    // Held by reference in the callback and checked straight after the call, without running the
    // loop: the completion has to come before the function returns.
    int calls = 0;
    SynchroGetProcedures::refreshGetSynchroStatusForTbname(
        "no_such_module", [&](bool arrived, const std::optional<ns::Error>& error, const SynchroStatusArray& statuses) {
            ++calls;
            // Having nothing to fetch is reported as "nothing arrived" without an error, so a
            // caller can tell it from a failed refresh.
            EXPECT_FALSE(arrived);
            EXPECT_FALSE(error);
            EXPECT_TRUE(statuses.empty());
        });
    EXPECT_EQ(calls, 1);
}

// Uses no fixture, since it works on databases it makes or copies itself and needs neither a
// session nor a held connection.
TEST(SynchroTableDbupddateScript, BothDataSourcesAndTheShippedDatabasesHoldTheTable) {
    dbtest::useDatabaseBundle();
    const std::string file = dbtest::libraryFile("scripts.sqlite");
    dbtest::createDatabase(file, "", bundleSchema("Orvan_V3"));
    expectTablesOfRecordClasses(file, "", {&SynchroTableDbupddate::staticOrmClass()}, {});
    // The shipped databases are files apart from the script run above, so a table added to the
    // script alone would pass there and fail here.
    for (const char* dataSource : {"Orvan_V3", "Orvan_V3_Demo"}) {
        SCOPED_TRACE(dataSource);
        // The copy makes the bundle's key settings current: read the key after it.
        const std::string copy = shippedDatabaseCopy(dataSource);
        expectTablesOfRecordClasses(copy, NEBDbConnection::databaseKey(), {&SynchroTableDbupddate::staticOrmClass()},
                                    {});
    }
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
