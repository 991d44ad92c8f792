// The synchronisation settings, the notification registry and the default hooks, with the GET calls made against
// the development web service over real HTTP on 127.0.0.1.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "RecordingGlobalsDelegate.h"
#include "SetupClasses/DatabaseScriptsBundle.h"
#include "SetupClasses/InfoPlist.h"
#include "SetupClasses/SetupIpad.h"
#include "Synchro/SynchroMethods.h"
#include "Synchro/SynchroStatus.h"
#include "SynchroTestSupport.h"
#include "WebServiceTestSupport.h"
#include "ns/Clock.h"
#include "ns/Log.h"
#include "ns/NotificationCenter.h"
#include "ns/ProcessInfo.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;
using Strings = std::vector<std::string>;
using Packets = SynchroMethods::PacketsDictionary;

namespace {

// One value serves both sides of the tests that go over HTTP: startDevServer gets it for the
// service and hmacEntry for the client's entry, so both must keep using the same constant.
constexpr const char* kKey = "synchro-methods-test-key-41c2";
// Hooks that a subclass can override are tested through this shared default instance; the static
// settings functions are called on the class itself.
const SynchroMethods& methods() { return SynchroMethods::defaultMethods(); }

// An application procedure class: adds a parameter to the GET call and names its own procedure.
class CashRegisterProcedures : public SynchroMethods {
public:
    // The default call builder asks this hook for the name, so the override appears after "exec
    // dbo." without the builder being overridden for it.
    std::string mainGetProcedureName() const override { return "spc_register_synchronization"; }
    std::string getProcedureTransferSyntaxForSynchroStatus(const SynchroStatus& status) const override {
        // The inherited text comes first, so its parameters keep their places. It ends without a
        // comma, which is why the added parameter starts with one: "...,@version_ios =
        // N'17.2',@cash_register = N'7'".
        return SynchroMethods::getProcedureTransferSyntaxForSynchroStatus(status) + ",@cash_register = N'7'";
    }
};

// Gives each test the synchro bundle, a known device code, a recording session delegate and a
// fixed system version. Most of this is process-wide state and not state of the fixture, so a test
// that changes more of it must see that it is put back.
class SynchroMethodsTest : public ::testing::Test {
protected:
    void SetUp() override {
        bundle = synchrotest::useSynchroBundle();
        // "PDA-1" here and "17.2" below are spelled out again in expected call texts further down,
        // so changing either means changing those expectations too.
        Globals::sharedSingletonInstance()->setPda("PDA-1");
        Globals::sharedSingletonInstance()->setGlobalsDelegate(session);
        ns::ProcessInfo::setSystemVersion("17.2");
    }
    void TearDown() override {
        // The singletons outlive the fixture. The clock is reset here although SetUp does not set
        // it, because the change-log test installs a ManualClock and relies on this to remove it.
        // The device code is left alone, since the next SetUp sets it again.
        Globals::sharedSingletonInstance()->setGlobalsDelegate(nullptr);
        ns::ProcessInfo::setSystemVersion("");
        ns::Clock::setCurrent(nullptr);
    }

    // Replaces the settings list (nil: removes it) and forgets what was kept from the previous one.
    void writeSettings(const Value& defaults, const Value& company = Value()) {
        // The DEFAULT section is the base and TESTCO the company section laid over it. With nil
        // defaults the list is never written, so a company section passed along with them has no
        // effect.
        Value list{{"DEFAULT", defaults}};
        if (!company.isNil()) list.set("TESTCO", company);
        // Removing comes first so that nil defaults really leave no file behind; removing a file
        // that does not exist is not an error.
        std::filesystem::remove(bundle + "/SynchroSettings.plist");
        if (!defaults.isNil()) testsupport::writePlist(bundle + "/SynchroSettings.plist", list);
        // This must follow the write. The settings are kept after their first read, so without it
        // the next question would still be answered from the previous list.
        SynchroMethods::resetProcessStateForTesting();
    }

    // Packet and table get the same name, as in the rows of change-log tables. The status is not
    // saved here; only its progress is set, which is what the call text reads.
    SynchroStatusPtr getStatus(const std::string& table, std::int64_t lastid = 0) {
        SynchroStatusPtr status = SynchroStatus::synchroStatusForPacket(table, table, SYNC_ACTION_GET);
        status->setLastid(lastid);
        return status;
    }

    std::string bundle;
    std::shared_ptr<RecordingGlobalsDelegate> session = std::make_shared<RecordingGlobalsDelegate>();
};

// The procedure the development service answers for the GET calls of these tests, by table.
ns::Array cannedRows(const devserver::ProcedureCall& call) {
    // The three column names are the ones the client reads: Statement becomes the SQL text and its
    // table, LogId the lastid and InsDate the lastdate of a fetched status.
    auto row = [](const char* statement, long long logId, const char* insDate) {
        return Value{{"Statement", Value(statement)}, {"LogId", Value(logId)}, {"InsDate", Value(insDate)}};
    };
    const std::string table = call.argument("tbname").stringValue();
    // The exception stands for an error raised inside the procedure. The service reports it for
    // this call, and the client stores it as status -1 with this message in the error text.
    if (table == "log_bad") throw std::runtime_error("Invalid object name 'nowhere'.");
    // A table without canned rows, such as log_two, still succeeds: it ends with status 1 and a
    // total of 0.
    if (table != "log_one") return {};
    // Each row holds its own case: a marker block with "(id" both as a column and inside a
    // literal; an end tag in other case and a date without milliseconds; a block with nothing
    // after it, which is dropped; and a statement with no block and no date. Four rows therefore
    // give three statements.
    return {row("|-|<tb>customer</tb>|-|INSERT INTO customer (id, name) VALUES (1, '(idle) O''Neil')", 11,
                "2024-03-05 10:20:30.456"),
            row("|-|<tb>agenda</TB>|-|UPDATE agenda SET done = 1 WHERE id IN (id)", 12, "2024-03-05 10:20:31"),
            row("|-||-|", 13, "2024-03-05 10:20:32"), row("DELETE FROM note WHERE text = '(id'", 14, "")};
}

}  // namespace

TEST_F(SynchroMethodsTest, SettingsTakeOnlyUsableValuesAndTheirDefaultsOtherwise) {
    // The fixture: DEFAULT overlaid by the company section, which replaces "OTHER" whole and adds nothing of its own.
    EXPECT_EQ(methods().synchroProcedureVersionName(), "orvan");  // the company's OTHER has no version name
    EXPECT_FALSE(SynchroMethods::synchroSettingsDictionary().contains("Ignored"));
    EXPECT_EQ(SynchroMethods::synchroGetStatementsLimit(), 150);
    EXPECT_EQ(SynchroMethods::synchroSendStatementsLimit(), 2000);  // 0 in the list
    // The process-wide variables checked below take the list's values only through this call, so
    // it has to run before they are read.
    SynchroMethods::loadProcessWideSettings();
    EXPECT_EQ(SyncSendRefreshInterval.load(), 12);
    EXPECT_EQ(SyncGetRefreshInterval.load(), 30);  // 0 in the list leaves the default
    EXPECT_EQ(SyncSendStatementsLimit.load(), 2000);
    EXPECT_EQ(SyncLogTablesEmptyDaysAfter.load(), 10);
    EXPECT_EQ(SyncMaxMainPacketGetLoops.load(), 5);
    EXPECT_EQ(SyncTimeInternal.load(), 2.0);

    // Limits count only when positive: -5 and 0 both end at 2000, while 1 is taken as it is. A
    // version name that is empty or only white space gives "orvan", the same as having no list at
    // all.
    struct Case {
        const char* name;
        Value defaults;  // nil: no list at all
        std::string versionName;
        std::int64_t sendLimit;
        std::int64_t getLimit;
    } cases[] = {
        {"no list", Value(), "orvan", 2000, 2000},
        {"empty version name, limit -5",
         Value{{"OTHER", Value{{"ProcedureVersionName", Value("")}}},
               {"StatementsLimit", Value{{"SEND", Value(-5)}, {"GET", Value(0)}}}},
         "orvan", 2000, 2000},
        {"blank version name", Value{{"OTHER", Value{{"ProcedureVersionName", Value(" \n")}}}}, "orvan", 2000, 2000},
        {"own version name and limits",
         Value{{"OTHER", Value{{"ProcedureVersionName", Value("zov")}}},
               {"StatementsLimit", Value{{"SEND", Value(1)}, {"GET", Value(300)}}}},
         "zov", 1, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeSettings(c.defaults);
        EXPECT_EQ(methods().synchroProcedureVersionName(), c.versionName);
        // The procedure name is built around the version name, so "zov" gives
        // "spc_zov_synchronization" and any fallback of the version name carries through to the
        // call.
        EXPECT_EQ(methods().mainGetProcedureName(), "spc_" + c.versionName + "_synchronization");
        EXPECT_EQ(SynchroMethods::synchroSendStatementsLimit(), c.sendLimit);
        EXPECT_EQ(SynchroMethods::synchroGetStatementsLimit(), c.getLimit);
    }

    // The list is read once per process: a changed file is not seen until the kept values are forgotten.
    writeSettings(Value{{"OTHER", Value{{"ProcedureVersionName", Value("one")}}}});
    EXPECT_EQ(methods().synchroProcedureVersionName(), "one");
    // The file is written directly here and not through writeSettings, because that helper also
    // forgets the kept values and the second read would then rightly return "two".
    testsupport::writePlist(bundle + "/SynchroSettings.plist",
                            Value{{"DEFAULT", Value{{"OTHER", Value{{"ProcedureVersionName", Value("two")}}}}}});
    EXPECT_EQ(methods().synchroProcedureVersionName(), "one");
}

TEST_F(SynchroMethodsTest, SendPacketsExpandTheMasterModelsAndFollowTheirOrder) {
    // The MasterModels entry is split into one packet per class, so its Agenda becomes packet
    // "MasterModels_Agenda" holding just that class. The lone "spc_" stays in its packet, although
    // isSendProcedureEntry does not accept it as a procedure.
    EXPECT_EQ(SynchroMethods::getSendDictionaryForSendType(SYNC_ACTION_SEND),
              (Packets{{"Customers", {"Customer", "SPC_ZOV_LOYAL"}},
                       {"Documents", {"DocumentHeader"}},
                       {"Other", {"spc_"}},
                       {"MasterModels_Agenda", {"Agenda"}},
                       {"MasterModels_Item", {"Item"}}}));
    // The split packets follow one another at the place of MasterModels in the order. Customers
    // and Other are packets too but are absent here, so a caller cannot take the order as the full
    // list of packets.
    EXPECT_EQ(SynchroMethods::getSendPacketOrderForSendType(SYNC_ACTION_SEND),
              (Strings{"MasterModels_Agenda", "MasterModels_Item", "Documents"}));
    // A packet without a usable list stays in the dictionary with no entries and does not
    // disappear, so a packet's presence does not mean that it has something to send.
    EXPECT_EQ(SynchroMethods::getSendDictionaryForSendType(SYNC_ACTION_SEND2),
              (Packets{{"Broken", {}}, {"Loyalty", {"Customer"}}}));
    EXPECT_EQ(SynchroMethods::getSendPacketOrderForSendType(SYNC_ACTION_SEND2), Strings{});
    // GET is not a sending direction, so asking for its send packets gives an empty dictionary and
    // not an error.
    EXPECT_TRUE(SynchroMethods::getSendDictionaryForSendType(SYNC_ACTION_GET).empty());
    // The classes the second channel carries: only those a SEND2 packet lists.
    EXPECT_TRUE(SynchroMethods::isClassSentBySend2("Customer"));
    // "Broken" is the name of a SEND2 packet and not of a class in one, and DocumentHeader is
    // listed only under SEND; neither may match.
    for (const char* other : {"DocumentHeader", "Gt", "Broken", ""})
        EXPECT_FALSE(SynchroMethods::isClassSentBySend2(other)) << other;

    // GET: item 0 the main packet, item 1 (not a list here) an empty refresh packet.
    EXPECT_EQ(SynchroMethods::getPacketsDictionary(),
              (Packets{{SYNC_GET_MAIN_PACKET, {"log_agenda", "agenda"}}, {SYNC_GET_REFRESH_PACKET, {}}}));

    struct Entry {
        const char* entry;
        bool procedure;
    } entries[] = {{"SPC_ZOV_LOYAL", true}, {"spc_x", true},     {"Spc_calc", true}, {"spc_", false},
                   {"spc", false},          {"Customer", false}, {"xspc_a", false},  {"", false}};
    // The prefix is compared without regard to case, must stand at the very start and needs at
    // least one character after it: "Spc_calc" passes, while "spc_" and "xspc_a" do not.
    for (const Entry& e : entries) EXPECT_EQ(SynchroMethods::isSendProcedureEntry(e.entry), e.procedure) << e.entry;
}

TEST_F(SynchroMethodsTest, ChangeLogTablesGetOneStatusAndOtherTablesNone) {
    // With a manual clock the time stands still between the call and the check, so the status date
    // can be compared for equality with now().
    auto clock = std::make_shared<ns::ManualClock>();
    ns::Clock::setCurrent(clock);
    // A stored row with progress: its call asks from there.
    auto stored = SynchroStatus::synchroStatusForPacket("log_agenda", "log_agenda", SYNC_ACTION_GET);
    stored->setLastid(250);
    stored->setLastdate(*GlobalFormatters::dbDateTimeMSecFormatter()->dateFromString("2024-03-05 10:20:30.456"));
    // The stored failure is there to be cleared: the method must hand back status 0 for the new
    // round while keeping lastid and lastdate, or the call would start from the beginning.
    stored->setStatus(-1);
    stored->saveOnConnection(nullptr);

    SynchroMethods::SynchroStatusArray statuses =
        methods().getSynchroStatusProceduresArrayForTbname("log_agenda", nullptr);
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0]->packet(), Value("log_agenda"));
    EXPECT_EQ(statuses[0]->tbname(), Value("log_agenda"));
    EXPECT_EQ(statuses[0]->tipos(), Value("GET"));
    EXPECT_EQ(statuses[0]->status(), Value(0));  // refreshed
    EXPECT_EQ(statuses[0]->status_date(), Value(clock->now()));
    // The attached text must equal what the builder gives for the very same status, which ties the
    // two methods together without repeating the whole text here.
    EXPECT_EQ(statuses[0]->procedureTransfer(), methods().getProcedureTransferSyntaxForSynchroStatus(*statuses[0]));
    // The stored date has milliseconds, but the call carries whole seconds: 10:20:30.456 is sent
    // as 10:20:30, cut off and not rounded up.
    EXPECT_TRUE(ns::contains(*statuses[0]->procedureTransfer(), ",@lastid = 250,@lastdate = '2024-03-05 10:20:30',"));

    // A new change-log table gets its row inserted.
    EXPECT_EQ(methods().getSynchroStatusProceduresArrayForTbname("log_other", nullptr).size(), 1u);
    // Asking for the statuses is not a pure read: the row for a table met for the first time is
    // already stored, with status 0 and lastid 0, before any call is made.
    EXPECT_EQ(synchrotest::rows("SELECT packet, status, lastid FROM synchro_status WHERE tbname = 'log_other'"),
              (std::vector<Strings>{{"log_other", "0", "0"}}));

    // Unlike the "spc_" prefix, "log_" is compared by exact case, so "LOG_agenda" is refused. The
    // prefix alone is not a table name either.
    for (const char* table : {"agenda", "log_", "LOG_agenda", ""})
        EXPECT_TRUE(methods().getSynchroStatusProceduresArrayForTbname(table, nullptr).empty()) << table;

    // A subclass's hooks take effect inside the defaults.
    CashRegisterProcedures procedures;
    // The array method is inherited unchanged. It reaches both overrides through virtual calls, so
    // the prefix and the suffix checked below show that neither hook is bypassed.
    statuses = procedures.getSynchroStatusProceduresArrayForTbname("log_agenda", nullptr);
    ASSERT_EQ(statuses.size(), 1u);
    const std::string call = statuses[0]->procedureTransfer().value_or("");
    EXPECT_TRUE(ns::hasPrefix(call, "exec dbo.spc_register_synchronization @tbname = N'log_agenda',")) << call;
    EXPECT_TRUE(ns::hasSuffix(call, ",@cash_register = N'7'")) << call;
}

TEST_F(SynchroMethodsTest, PendingUpgradeProceduresBecomeGetStatusesUntilNoneIsLeft) {
    ASSERT_TRUE(DatabaseScriptsBundle::getPendingProceduresDictionary().has_value());  // the installation at 3.6
    // Marking the first procedure of 3.7 as done makes the numbering below interesting, since the
    // remaining ones no longer start at index 0.
    ASSERT_TRUE(DatabaseScriptsBundle::updatePendingForProcedureForIndex(0, "3.7"));   // done earlier

    SynchroMethods::SynchroStatusArray statuses =
        methods().getSynchroStatusProceduresArrayForTbname("database_scripts", nullptr);
    // The number in tbname counts the procedures still pending within a version, while index is
    // the place in the version's own list. With index 0 of 3.7 done, "procedure[3.7]-0" has index
    // 1. Progress must be written by index, or the wrong procedure would be marked. Versions
    // follow numeric order, so 3.7 comes before 3.10.
    struct Expected {
        const char* tbname;
        const char* call;
        const char* version;
        std::int64_t index;
    } expected[] = {{"procedure[3.7]-0", "exec spc_second @pda = N'PDA-1'", "3.7", 1},
                    {"procedure[3.7]-1", "exec spc_third", "3.7", 2},
                    {"procedure[3.10]-0", "exec spc_later", "3.10", 0}};
    ASSERT_EQ(statuses.size(), std::size(expected));
    for (std::size_t i = 0; i < statuses.size(); ++i) {
        SCOPED_TRACE(expected[i].tbname);
        EXPECT_EQ(statuses[i]->packet(), Value("DatabaseScripts"));
        EXPECT_EQ(statuses[i]->tbname(), Value(expected[i].tbname));
        EXPECT_EQ(statuses[i]->tipos(), Value("GET"));
        EXPECT_EQ(statuses[i]->procedureTransfer(), std::optional<std::string>(expected[i].call));
        EXPECT_EQ(statuses[i]->databaseVersion(), std::optional<std::string>(expected[i].version));
        EXPECT_EQ(statuses[i]->procedureIndex(), std::optional<std::int64_t>(expected[i].index));
    }

    // Done calls are not offered again; once nothing is pending, nothing is asked for the rest of the process.
    for (const SynchroStatusPtr& status : statuses) {
        status->setStatus(1);
        // Saving such a status with success marks its procedure as done in the scripts bundle. No
        // synchro_status row is written, as the count of 0 at the end of the test confirms.
        status->saveOnConnection(nullptr, false);
    }
    EXPECT_TRUE(methods().spcDatabaseScripts("database_scripts", nullptr).empty());
    // A new version with one procedure is added after the empty answer. The bundle itself does see
    // it as pending, so the second empty answer can only come from the remembered "nothing left".
    testsupport::writePlist(
        bundle + "/DatabaseScripts.bundle/Orvan_V3/3.11.plist",
        Value{{"SCRIPT", Value(ns::Array())}, {"PROCEDURE", Value::array({Value{{"statement", Value("spc_new")}}})}});
    EXPECT_TRUE(DatabaseScriptsBundle::getPendingProceduresDictionary().has_value());
    EXPECT_TRUE(methods().spcDatabaseScripts("database_scripts", nullptr).empty());
    EXPECT_EQ(synchrotest::rows("SELECT count(*) FROM synchro_status"), (std::vector<Strings>{{"0"}}));
}

TEST_F(SynchroMethodsTest, TheGetCallTextQuotesEverySessionValue) {
    // The part that does not vary between the cases: the procedure, the table and the two
    // versions. Each case adds the rest, in the exact order in which the builder writes it.
    const std::string head =
        "exec dbo.spc_orvan_synchronization @tbname = N'log_other',@version_orvan = N'3.7.0',"
        "@dbversion = N'3.6',";
    // A missing store and a user of only a space both leave their parameter out altogether. Inside
    // a value each quote is doubled, so O'Neil becomes N'O''Neil' and the text ",@lastid = 0--"
    // stays part of @iuser, with the real @lastid = 5 following later.
    struct Case {
        const char* name;
        std::string pda;
        std::optional<std::string> store;
        std::optional<std::string> user;
        std::string initialStore;  // "" for none
        std::string systemVersion;
        std::int64_t lastid;
        const char* lastdate;  // nullptr for none
        std::string expected;
    } cases[] = {
        {"no store, no user", "PDA-1", std::nullopt, std::string(" "), "", "17.2", 0, nullptr,
         head + "@pda = N'PDA-1',@appname = N'OrvanSynchroTest',@maxline = 150,@lastid = 0,"
                "@lastdate = '1900-01-01 00:00:00',@log_trace = 1,@version_ios = N'17.2'"},
        {"store, user and initial stores", "PDA-1", std::string("S1"), std::string("U1"), "S2", "17.2", 250,
         "2024-03-05 10:20:30.456",
         head + "@pda = N'PDA-1',@appname = N'OrvanSynchroTest',@store = N'S1',@iuser = N'U1',@maxline = 150,"
                "@lastid = 250,@lastdate = '2024-03-05 10:20:30',@log_trace = 1,@version_ios = N'17.2',"
                "@initial_stores = N'S2'"},
        {"hostile codes", "P'); drop table customer;--", std::string("O'Neil"), std::string("u',@lastid = 0--"), "S'9",
         "1'7", 5, nullptr,
         head + "@pda = N'P''); drop table customer;--',@appname = N'OrvanSynchroTest',@store = N'O''Neil',"
                "@iuser = N'u'',@lastid = 0--',@maxline = 150,@lastid = 5,@lastdate = '1900-01-01 00:00:00',"
                "@log_trace = 1,@version_ios = N'1''7',@initial_stores = N'S''9'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Globals::sharedSingletonInstance()->setPda(c.pda);
        session->setStoreCode(c.store);
        session->setIuserCode(c.user);
        ns::ProcessInfo::setSystemVersion(c.systemVersion);
        std::filesystem::remove(SetupIpad::setupStoresPath());
        // Initial stores are kept both in a file and in memory. Both are dropped before each case,
        // or "S2" from the second case would turn up in the third one's @initial_stores.
        SetupIpad::resetInitializedStoreCodesForTesting();
        if (!c.initialStore.empty()) {
            ASSERT_TRUE(SetupIpad::setSetupCompletedForKeyCode(c.initialStore, "", nullptr));
        }
        SynchroStatusPtr status = getStatus("log_other", c.lastid);
        // Without a date the status keeps none, and the call then asks from '1900-01-01 00:00:00'.
        if (c.lastdate) status->setLastdate(*GlobalFormatters::dbDateTimeMSecFormatter()->dateFromString(c.lastdate));
        EXPECT_EQ(methods().getProcedureTransferSyntaxForSynchroStatus(*status), c.expected);
    }
}

TEST_F(SynchroMethodsTest, TheParsingHelpersReadMarkersDatesAndColumnLists) {
    // An empty end mark means that the start mark also ends the text. The start must match by
    // exact case, while the end may differ: "<tb>T</TB>" gives "T" but "<TB>T</tb>" gives nothing.
    // Two marks with nothing between them give an empty string, which is not the same as no value,
    // the answer when a mark is missing.
    struct Between {
        const char* text;
        const char* from;
        const char* to;
        std::optional<std::string> expected;
    } between[] = {
        {"a|-|b|-|c", "|-|", "", "b"},
        // A fetched statement's block: plain table names up to its end, any text after it (literals may hold the
        // marker's characters too).
        {"|-|<tb>customer</tb>|-|INSERT INTO customer VALUES ('Ελένη', '|-|')", "|-|", "", "<tb>customer</tb>"},
        {"|-|<tb>πελάτης</tb>|-|INSERT INTO πελάτης VALUES ('Ελένη')", "|-|", "", "<tb>πελάτης</tb>"},
        {"a|-|b|-|é", "|-|", "", "b"},
        {"a|-|bé", "|-|", "", {}},
        // An end followed by a combining mark is part of the character it makes: the next one ends the text.
        {"a|-|b|-|\u0301c|-|", "|-|", "", "b|-|\u0301c"},
        {"a|-|b|-|\u0301c", "|-|", "", {}},
        {"x<tb>T</TB>y", "<tb>", "</tb>", "T"},
        {"x<TB>T</tb>", "<tb>", "</tb>", {}},
        {"a|-||-|", "|-|", "", ""},
        {"a|-|b", "|-|", "", {}},
        {"", "|-|", "", {}},
        {"a|-|b|-|", "", "", {}},
    };
    for (const Between& b : between)
        EXPECT_EQ(methods().getStringForStatement(b.text, b.from, b.to), b.expected) << b.text;

    const auto& msec = GlobalFormatters::dbDateTimeMSecFormatter();
    EXPECT_EQ(methods().getDateFromString("2024-03-05 10:20:30.456"), msec->dateFromString("2024-03-05 10:20:30.456"));
    // A text without milliseconds is read as .000, so both forms sent by the service end up as
    // comparable dates.
    EXPECT_EQ(methods().getDateFromString("2024-03-05 10:20:30"), msec->dateFromString("2024-03-05 10:20:30.000"));
    for (const char* text : {"", "  ", "not a date"})
        EXPECT_EQ(methods().getDateFromString(text), std::nullopt) << text;

    // Only an "id" directly after an opening bracket is rewritten, and only outside quoted text,
    // so the one in "(a, id)" stays. A doubled quote does not end a literal: in 'x''(id' the text
    // is still quoted and is kept, while the "(id" after it becomes "(rowid".
    struct Rewrite {
        const char* text;
        const char* expected;
    } rewrites[] = {
        {"INSERT INTO t (id, a) VALUES (1, 'b')", "INSERT INTO t (rowid, a) VALUES (1, 'b')"},
        {"INSERT INTO t (a) VALUES ('(id'), ('it''s (id')", "INSERT INTO t (a) VALUES ('(id'), ('it''s (id')"},
        {"UPDATE t SET a = 'x' WHERE b IN (id)", "UPDATE t SET a = 'x' WHERE b IN (rowid)"},
        {"(id((id(id", "(rowid((rowid(rowid"},
        {"INSERT INTO t (a, id) VALUES ('Ελένη (id', 'x''(id'), (id",
         "INSERT INTO t (a, id) VALUES ('Ελένη (id', 'x''(id'), (rowid"},
        {"(i", "(i"},
        {"", ""},
    };
    for (const Rewrite& r : rewrites) EXPECT_EQ(methods().replacementsForGetSQLFromStatement(r.text), r.expected);
}

TEST_F(SynchroMethodsTest, TheGetCallsRunAgainstTheServiceAndTheirRowsBecomeStatements) {
    auto server = webtest::startDevServer(kKey);
    server->procedures().add(
        "spc_orvan_synchronization",
        [](devserver::CentralDatabase&, const devserver::ProcedureCall& call) { return cannedRows(call); });
    // The service has to be running first, because its base URL goes into the client's entry.
    webtest::pointClientAt(bundle, Value{{JSON_URL_SYNCHRO, webtest::hmacEntry(server->baseUrl(), "", kKey)}});
    webtest::settledChecker();
    // Hostile session values reach the procedure whole, as values: the call keeps its shape.
    Globals::sharedSingletonInstance()->setPda("P'); drop table x;--");
    session->setStoreCode("O'Neil");

    // The call is sent from the text kept on the status, so it must be set beforehand;
    // callGetProceduresForSynchroStatusArray is not given the table names in any other way.
    auto withCall = [this](const char* table) {
        SynchroStatusPtr status = getStatus(table);
        status->setProcedureTransfer(methods().getProcedureTransferSyntaxForSynchroStatus(*status));
        return status;
    };
    // The failing table stands in the middle on purpose: only a successful log_two after it can
    // show that the list goes on.
    SynchroMethods::SynchroStatusArray statuses = {withCall("log_one"), withCall("log_bad"), withCall("log_two")};
    SynchroMethods::SynchroStatusArray answered =
        methods().callGetProceduresForSynchroStatusArray(statuses, std::string("[[SYNCHRO]]"));
    ASSERT_EQ(answered, statuses);

    std::vector<devserver::ProcedureCall> calls = server->procedureCalls();
    ASSERT_EQ(calls.size(), 2u);  // the failing call was rolled back with its request
    // The service has parsed the values back out of the call text, so equality here shows that the
    // doubled quotes were undone and nothing spilled into other parameters.
    EXPECT_EQ(calls[0].argument("pda"), Value("P'); drop table x;--"));
    EXPECT_EQ(calls[0].argument("store"), Value("O'Neil"));

    const SynchroStatus& one = *answered[0];
    EXPECT_EQ(one.status(), Value(1));
    EXPECT_EQ(one.total_statements(), Value(3));
    // The statements are fetched but not run by this method, so the total is 3 while the count of
    // executed ones is still 0.
    EXPECT_EQ(one.statements(), Value(0));
    EXPECT_TRUE(one.error_code().isNull());
    SynchroMethods::SynchroStatusArray fetched = one.transferDataStatuses();
    ASSERT_EQ(fetched.size(), 3u);  // the row left empty by its marker block is dropped
    // The log ids are 11, 12 and 14: dropping the empty row 13 does not renumber the others, which
    // matters because lastid is the point from which the next call continues.
    struct Expected {
        const char* statement;
        std::optional<std::string> table;
        long long logId;
        const char* insDate;  // with milliseconds; nullptr for none
    } expected[] = {
        {"INSERT INTO customer (rowid, name) VALUES (1, '(idle) O''Neil')", "customer", 11, "2024-03-05 10:20:30.456"},
        {"UPDATE agenda SET done = 1 WHERE id IN (rowid)", "agenda", 12, "2024-03-05 10:20:31.000"},
        {"DELETE FROM note WHERE text = '(id'", std::nullopt, 14, nullptr},
    };
    for (std::size_t i = 0; i < fetched.size(); ++i) {
        SCOPED_TRACE(expected[i].statement);
        EXPECT_EQ(fetched[i]->sqlStatement(), std::optional<std::string>(expected[i].statement));
        EXPECT_EQ(fetched[i]->tableStatement(), expected[i].table);
        EXPECT_EQ(fetched[i]->lastid(), Value(expected[i].logId));
        EXPECT_EQ(fetched[i]->packet(), Value("log_one"));
        EXPECT_EQ(fetched[i]->tbname(), Value("log_one"));
        EXPECT_EQ(fetched[i]->tipos(), Value("GET"));
        if (expected[i].insDate) {
            EXPECT_EQ(fetched[i]->lastdate(),
                      Value(*GlobalFormatters::dbDateTimeMSecFormatter()->dateFromString(expected[i].insDate)));
        } else {
            // A row without a date gets a null lastdate; neither the previous row's date nor the
            // current time is put in its place.
            EXPECT_TRUE(fetched[i]->lastdate().isNull());
        }
    }

    // A failure the server reports does not stop the list.
    EXPECT_EQ(answered[1]->status(), Value(-1));
    EXPECT_TRUE(ns::contains(answered[1]->error_text().stringValue(), "Invalid object name"))
        << answered[1]->error_text().stringValue();
    EXPECT_EQ(answered[1]->total_statements(), Value(0));
    EXPECT_EQ(answered[2]->status(), Value(1));
    EXPECT_EQ(answered[2]->total_statements(), Value(0));

    // With nothing to ask, the result is an empty list and no session label is needed.
    EXPECT_TRUE(methods().callGetProceduresForSynchroStatusArray({}, std::nullopt).empty());
}

TEST_F(SynchroMethodsTest, AFailedServiceStopsTheRestOfTheList) {
    auto server = webtest::startDevServer(kKey);
    webtest::pointClientAt(bundle, Value{{JSON_URL_SYNCHRO, webtest::hmacEntry(server->baseUrl(), "", kKey)}});
    webtest::settledChecker();
    SynchroMethods::SynchroStatusArray statuses = {getStatus("log_one"), getStatus("log_two")};
    for (const SynchroStatusPtr& status : statuses)
        status->setProcedureTransfer(methods().getProcedureTransferSyntaxForSynchroStatus(*status));

    // The fault applies to the Execute request, so it strikes when the first status is sent. No
    // procedure is registered on this server because none should be reached.
    server->setFault({devserver::FaultMode::Http500, 1, 0, devserver::FaultScope::Execute});
    SynchroMethods::SynchroStatusArray answered =
        methods().callGetProceduresForSynchroStatusArray(statuses, std::nullopt);
    ASSERT_EQ(answered.size(), 2u);
    // The second status was never sent, yet it carries the same outcome as the first, code and
    // text included. A caller can therefore read the failure from any status of the list.
    for (const SynchroStatusPtr& status : answered) {
        SCOPED_TRACE(status->tbname().stringValue());
        EXPECT_EQ(status->status(), Value(-100));
        EXPECT_EQ(status->error_code(), Value(999));
        EXPECT_EQ(status->error_text(), answered[0]->error_text());
        EXPECT_EQ(status->total_statements(), Value(0));
        EXPECT_TRUE(status->transferDataArray().empty());
    }
    // The fault spoiled one request only: a second request would have reached the procedure.
    EXPECT_TRUE(server->procedureCalls().empty());
}

TEST_F(SynchroMethodsTest, AScreenRefreshesOnlyForItsModuleAndAFinishedStatusWithStatements) {
    // Packet and table differ here, "log_agenda" against "customer", so that the cases can tell a
    // match on the module from a match on the table.
    auto status = [](const char* tipos, std::int64_t state, std::int64_t total, Strings tables = {}) {
        SynchroStatusPtr s = SynchroStatus::synchroStatusForPacket("log_agenda", "customer", tipos);
        s->setStatus(state);
        s->setTotal_statements(total);
        s->tablesMutableArray() = std::move(tables);
        return s;
    };
    // The module travels as the notification's object and the status in its user info. The
    // defaults make a well-formed notification, and a case overrides just the part it wants to
    // spoil.
    auto posted = [](const SynchroStatusPtr& s, const char* name = SYNC_POST_NOTIF,
                     Value object = Value("log_agenda")) {
        return ns::Notification{name, std::move(object), Value{{SYNC_POST_NOTIF_STATUS_KEY, Value(s)}}};
    };
    const std::optional<std::string> none;
    // Without a table, a GET must have succeeded with statements. With a table, the list of
    // written tables decides, so even a failed GET refreshes once it wrote that table. A SEND
    // compares the table with its tbname instead. An empty module never refreshes, even when the
    // notification's object is empty too.
    struct Case {
        const char* name;
        std::string module;
        std::optional<std::string> table;
        ns::Notification notification;
        bool refresh;
    } cases[] = {
        {"GET done", "log_agenda", none, posted(status("GET", 1, 3)), true},
        {"GET failed", "log_agenda", none, posted(status("GET", -1, 3)), false},
        {"GET without statements", "log_agenda", "agenda", posted(status("GET", 1, 0, {"agenda"})), false},
        {"GET that wrote the table", "log_agenda", "agenda", posted(status("GET", -1, 2, {"agenda"})), true},
        {"GET that wrote other tables", "log_agenda", "agenda", posted(status("GET", 1, 2, {"item"})), false},
        {"SEND done", "log_agenda", none, posted(status("SEND", 1, 2)), true},
        {"SEND of the table", "log_agenda", "customer", posted(status("SEND", 1, 2)), true},
        {"SEND of another table", "log_agenda", "agenda", posted(status("SEND", 1, 2)), false},
        {"SEND failed", "log_agenda", none, posted(status("SEND", -100, 2)), false},
        {"SEND2", "log_agenda", none, posted(status("SEND2", 1, 2)), false},
        {"another module", "log_at", none, posted(status("GET", 1, 3)), false},
        {"another name", "log_agenda", none, posted(status("GET", 1, 3), SYNC_ADD_NOTIF_CENTER), false},
        {"no object", "log_agenda", none, posted(status("GET", 1, 3), SYNC_POST_NOTIF, Value()), false},
        {"no user info", "log_agenda", none, ns::Notification{SYNC_POST_NOTIF, Value("log_agenda"), Value()}, false},
        {"no module", "", none, posted(status("GET", 1, 3), SYNC_POST_NOTIF, Value("")), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SynchroMethods::shouldRefreshSyncNotificationModule(c.module, c.table, c.notification), c.refresh)
            << c.name;
    // The overload without a table gives the same answer as passing none.
    EXPECT_TRUE(SynchroMethods::shouldRefreshSyncNotificationModule("log_agenda", posted(status("GET", 1, 3))));
}

TEST_F(SynchroMethodsTest, ModulesAreAnnouncedAtOnceAndScreensUnregisterOnlyFromTheSynchroniser) {
    ns::NotificationCenter& center = ns::NotificationCenter::defaultCenter();
    Strings announced;
    // Declared after the list its handlers write to, so it is destroyed before that list is.
    ns::ObserverScope synchroniser;
    for (const char* name : {SYNC_ADD_NOTIF_CENTER, SYNC_REMOVE_NOTIF_CENTER})
        synchroniser.observe(name, Value(), [&announced](const ns::Notification& n) {
            announced.push_back(n.name + " " + n.object.stringValue());
        });
    SynchroMethods::enableSyncNotificationModule("log_agenda");
    SynchroMethods::disableSyncNotificationModule("log_agenda");
    // Checked straight after the two calls, with no waiting: the posts are delivered before enable
    // and disable return.
    EXPECT_EQ(announced, (Strings{"addNotifToSynchro log_agenda", "removeNotifFromSynchro log_agenda"}));

    auto screen = std::make_shared<ns::Object>();
    int refreshes = 0;
    int languageChanges = 0;
    SynchroMethods::registerSyncNotificationsTo(screen, [&refreshes](const ns::Notification&) { ++refreshes; });
    // A second, unrelated subscription of the same screen. Unregistering from the synchroniser
    // must leave it in place, so the later language post still raises its count to 1 while
    // refreshes stays at 1.
    center.addObserver(screen, UpdateLanguageNotif, Value(), [&](const ns::Notification&) { ++languageChanges; });
    center.post(SYNC_POST_NOTIF, Value("log_agenda"));
    SynchroMethods::unRegisterSyncNotificationsFrom(screen.get());
    center.post(SYNC_POST_NOTIF, Value("log_agenda"));
    center.post(UpdateLanguageNotif);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(languageChanges, 1);
    // The remaining handler refers to local variables of this test and must not stay in the shared
    // centre after they are gone.
    center.removeObserver(screen);
}

// Entries of the send lists that send nothing: a name that is no record class, a record class without a change log.
// Procedures and logged classes are fine; both directions and the master-model list are read.
TEST_F(SynchroMethodsTest, SendEntriesThatSendNothingAreProblemsLoggedOnceAndShownOnTheirPacketsRows) {
    // Four entries are faulty: Agenda and Ghost are no record classes here, SyncClients is a
    // misspelt one, and SynchroStatus has no change log. The others must not be reported.
    writeSettings(
        Value{{"SEND", Value{{"clients", Value::array({Value("SyncClient"), Value("Agenda"),
                                                       Value("spc_orvan_loyal_multi"), Value("SynchroStatus")})},
                             {"MasterModels", Value::array({Value("Ghost"), Value("SyncClientNote")})},
                             {"other", Value::array({Value("SyncClientNote")})},
                             {"PacketOrder", Value::array({Value("MasterModels"), Value("clients")})}}},
              {"SEND2", Value{{"clients2", Value::array({Value("SyncClients")})}}}});
    std::vector<std::string> found;
    for (const auto& problem : SynchroMethods::sendSettingsProblems())
        found.push_back(problem.direction + "|" + problem.packet + "|" + problem.entry);
    // Sorted because the order in which the problems are found is not part of what is promised.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (Strings{"SEND2|clients2|SyncClients", "SEND|MasterModels|Ghost", "SEND|clients|Agenda",
                              "SEND|clients|SynchroStatus"}));

    // Told once per process, whoever asks again.
    std::vector<std::string> lines;
    ns::Log::setSink([&](std::string_view line) { lines.emplace_back(line); });
    SynchroMethods::logSendSettingsProblems();
    SynchroMethods::logSendSettingsProblems();
    // The sink is taken out before the first assertion, since a failing ASSERT leaves the test at
    // once and the sink refers to a local list.
    ns::Log::setSink({});
    // Four problems give four lines although the logging ran twice. writeSettings reset the
    // process state above, so lines told under earlier settings do not count.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.find("\"Agenda\" names no record class") != std::string::npos;
                            }),
              1);

    // The status screen's SEND rows: the packet's own row fails with both texts, the master-model sum gets a row
    // of its own (it has none yet), a packet without problems keeps its row as it was.
    auto row = [](const std::string& packet, std::int64_t status) {
        SynchroStatusPtr r = SynchroStatus::synchroStatusForPacket(packet, packet, SYNC_ACTION_SEND);
        r->setStatus(Value(status));
        return r;
    };
    SynchroStatusArray rows{row("clients", 1), row("other", 1)};
    // The array is changed in place: rows it already has are marked, and rows are appended for
    // faulty packets that have none. The SEND2 problem adds nothing here, as only the given
    // direction is looked at.
    SynchroMethods::markSendSettingsProblems(SYNC_ACTION_SEND, rows);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0]->synchroHasError());
    EXPECT_NE(rows[0]->error_text().stringValue().find("\"Agenda\" names no record class"), std::string::npos);
    EXPECT_NE(rows[0]->error_text().stringValue().find("\"SynchroStatus\" has no change log"), std::string::npos);
    EXPECT_FALSE(rows[1]->synchroHasError());
    // The added row carries the name used in the settings, not the split form such as
    // "MasterModels_Ghost". Its date stays null because the packet has never run.
    EXPECT_EQ(rows[2]->packet(), Value("MasterModels"));
    EXPECT_TRUE(rows[2]->synchroHasError());
    EXPECT_TRUE(rows[2]->status_date().isNull());
    SynchroStatusArray get;
    // The send lists say nothing about GET, so an empty array stays empty and gains no row.
    SynchroMethods::markSendSettingsProblems(SYNC_ACTION_GET, get);
    EXPECT_TRUE(get.empty());

    // Mended lists: no problem left.
    writeSettings(Value{{"SEND", Value{{"clients", Value::array({Value("SyncClient"), Value("SyncClientNote")})}}}});
    EXPECT_TRUE(SynchroMethods::sendSettingsProblems().empty());
}

// The settings list the application ships with (the repository's resources are the main bundle here).
TEST(ShippedSynchroSettings, TheListReadsWithItsCompanySection) {
    EXPECT_EQ(InfoPlist::companyIdentifier(), Value("ORVANDEMO"));
    EXPECT_EQ(SynchroMethods::getPacketsDictionary(),
              (Packets{{SYNC_GET_MAIN_PACKET, {"log_other", "log_at", "log_agenda"}}, {SYNC_GET_REFRESH_PACKET, {}}}));
    EXPECT_EQ(methods().mainGetProcedureName(), "spc_orvan_synchronization");
    EXPECT_EQ(SynchroMethods::synchroSendStatementsLimit(), 2000);
    EXPECT_EQ(SynchroMethods::synchroGetStatementsLimit(), 2000);
    // The four split master-model packets come first, at the place of their common entry, and the
    // named packets follow in the order of the list.
    EXPECT_EQ(SynchroMethods::getSendPacketOrderForSendType(SYNC_ACTION_SEND),
              (Strings{"MasterModels_Attendance", "MasterModels_AttendanceShift", "MasterModels_PdaTrace",
                       "MasterModels_Notification", "Customers", "Sales", "PriceLists", "DiscountPolicies", "Agenda",
                       "Recommendations", "Campaigns"}));
    EXPECT_TRUE(SynchroMethods::getSendDictionaryForSendType(SYNC_ACTION_SEND2).empty());
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
