// The shipped send lists (resources/SynchroSettings.plist) against the program's own record classes: every class
// that the device writes with a change log is sent to the central database, or is named below as kept on the
// device with its reason; every name in the lists is a record class with a change log; and the central database,
// made from the same upgrade scripts as the device's, has a table with every column of each class that is sent.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "GeneralClasses/JSON.h"
#include "RecordSyncTest.h"
#include "Synchro/SynchroMethods.h"
#include "SynchroDBTestSupport.h"
#include "WebServiceTestSupport.h"
#include "ns/Date.h"
#include "ns/FileManager.h"
#include "ns/PropertyList.h"
#include "ns/Strings.h"
#include "orm/NEBOrmModel.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;

namespace {

// Change-log tables of the program whose rows stay on the device, each with its reason. Empty: the device keeps
// nothing back from the central database. A class added here must say why the central side does not want it.
const std::map<std::string, std::string> kKeptOnDevice = {};

// Whether the record class is one of the program's own: defined in one of its libraries, not in a test program.
bool isProgramClass(const NEBOrmClass* cls) {
    Dl_info info{};
    if (!dladdr(static_cast<const void*>(cls), &info) || !info.dli_fname) return false;
    const std::string file = ns::lastPathComponent(info.dli_fname);
    return file.starts_with("libOrvan") || file.starts_with("libZOV");
}

// Change-log table -> the program's record classes that write it.
std::map<std::string, std::vector<std::string>> loggedTablesOfTheProgram() {
    std::map<std::string, std::vector<std::string>> tables;
    for (const NEBOrmClass* cls : NEBOrmClass::rootOrmClass().allModelSubclasses()) {
        if (!isProgramClass(cls)) continue;
        const NEBOrmClass* log = cls->logModelClass();
        if (!log || log->table().empty() || log == cls) continue;
        tables[log->table()].push_back(cls->name());
    }
    return tables;
}

// The settings as the program reads them for a company section: "DEFAULT", overlaid key by key by the section.
Value sectionSettings(const Value& list, const std::string& section) {
    Value settings = list["DEFAULT"];
    if (section != "DEFAULT")
        for (const auto& [key, value] : list[section].dictionary()) settings.set(key, value);
    return settings;
}

std::optional<Value> shippedList() {
    return ns::PropertyList::readFile(std::string(ORVAN_RESOURCES_DIR) + "/SynchroSettings.plist");
}

}  // namespace

TEST(ShippedSynchroLists, SendEveryChangeLogOfTheProgramAndNameOnlyLoggedRecordClasses) {
    const std::optional<Value> list = shippedList();
    ASSERT_TRUE(list && list->isDictionary());
    const auto logged = loggedTablesOfTheProgram();
    // The program's classes are found (a sanity check of the lookup itself).
    ASSERT_TRUE(logged.contains("dt_log") && logged.contains("customer_log")) << logged.size();

    for (const auto& [section, unused] : list->dictionary()) {
        SCOPED_TRACE("section " + section.stringValue());
        const Value settings = sectionSettings(*list, section.stringValue());
        std::set<std::string> sent;
        for (const char* direction : {SYNC_ACTION_SEND, SYNC_ACTION_SEND2}) {
            for (const auto& [packet, entries] : settings[direction].dictionary()) {
                if (packet.stringValue() == "PacketOrder") continue;
                for (const Value& entry : entries.array()) {
                    const std::string name = entry.stringValue();
                    if (SynchroMethods::isSendProcedureEntry(name)) continue;
                    const NEBOrmClass* cls = NEBOrmClass::named(name);
                    EXPECT_TRUE(cls && isProgramClass(cls))
                        << direction << " packet " << packet.stringValue() << ": " << name << " is no record class";
                    if (!cls) continue;
                    const NEBOrmClass* log = cls->logModelClass();
                    EXPECT_TRUE(log && !log->table().empty())
                        << direction << " packet " << packet.stringValue() << ": " << name << " has no change log";
                    if (log && direction == std::string(SYNC_ACTION_SEND)) sent.insert(log->table());
                }
            }
        }
        for (const auto& [table, classes] : logged) {
            const bool kept = kKeptOnDevice.contains(table);
            EXPECT_NE(sent.contains(table), kept)
                << table << " (" << ns::joined(classes, ", ") << ") is "
                << (kept ? "sent, yet named as kept on the device" : "written on the device and never sent");
        }
    }
    for (const auto& [table, reason] : kKeptOnDevice) {
        EXPECT_TRUE(logged.contains(table)) << table << " is no change log of the program";
        EXPECT_FALSE(reason.empty()) << table;
    }
}

TEST(ShippedSynchroLists, PacketOrderNamesEveryPacketAndSendsCustomersBeforeTheirSales) {
    const std::optional<Value> list = shippedList();
    ASSERT_TRUE(list);
    const Value send = (*list)["DEFAULT"][SYNC_ACTION_SEND];
    std::vector<std::string> order;
    for (const Value& name : send["PacketOrder"].array()) order.push_back(name.stringValue());
    for (const auto& [packet, unused] : send.dictionary()) {
        if (packet.stringValue() == "PacketOrder") continue;
        EXPECT_NE(std::find(order.begin(), order.end(), packet.stringValue()), order.end())
            << packet.stringValue() << " has no place in PacketOrder";
    }
    auto place = [&](const std::string& packetOfClass) {
        for (const auto& [packet, entries] : send.dictionary())
            for (const Value& entry : entries.array())
                if (entry.stringValue() == packetOfClass)
                    return std::find(order.begin(), order.end(), packet.stringValue()) - order.begin();
        return static_cast<std::ptrdiff_t>(order.size());
    };
    // A sale names its customer, and the loyalty follow-up of a sent sale reads the customer centrally.
    EXPECT_LT(place("Customer"), place("Dt"));
    EXPECT_LT(place("ClubCustomer"), place("Dt"));
    // Within a packet, a header goes before its lines (a packet cut at the statement limit sends its first tables).
    auto position = [&](const std::string& cls) {
        for (const auto& [packet, entries] : send.dictionary())
            for (std::size_t i = 0; i < entries.array().size(); ++i)
                if (entries.array()[i].stringValue() == cls) return i;
        return std::size_t(-1);
    };
    EXPECT_LT(position("Dt"), position("Pt"));
    EXPECT_LT(position("Pt"), position("PtSales"));
    EXPECT_LT(position("Pt"), position("PtLoyal"));
    EXPECT_LT(position("Gt"), position("GtShipping"));
    EXPECT_LT(position("PrTranMaster"), position("PrTranDetail"));
    EXPECT_LT(position("CampaignTranMaster"), position("CampaignTranDetail"));
}

class ShippedSynchroListsCentral : public apptest::RecordSyncTest {};

TEST_F(ShippedSynchroListsCentral, TheCentralDatabaseHasEveryColumnOfEverySentClass) {
    central = startCentralFromBundleScripts();
    const std::optional<Value> list = shippedList();
    ASSERT_TRUE(list);
    for (const auto& [packet, entries] : (*list)["DEFAULT"][SYNC_ACTION_SEND].dictionary()) {
        if (packet.stringValue() == "PacketOrder") continue;
        for (const Value& entry : entries.array()) {
            const NEBOrmClass* cls = NEBOrmClass::named(entry.stringValue());
            if (!cls) continue;  // reported by the test above
            ns::Error error;
            const std::optional<ns::Array> columns =
                central->queryCentral("PRAGMA table_info(" + cls->table() + ")", &error);
            ASSERT_TRUE(columns) << error.domain;
            std::set<std::string> central;
            for (const Value& column : *columns) central.insert(column["name"].stringValue());
            EXPECT_FALSE(central.empty()) << cls->table() << " of " << cls->name() << " has no central table";
            const auto& modelOnly = cls->columnsThatExistInModelButNotInDatabase();
            for (const std::string& column : cls->columnsNamesArray()) {
                if (std::find(modelOnly.begin(), modelOnly.end(), column) != modelOnly.end()) continue;
                EXPECT_TRUE(central.empty() || central.contains(column))
                    << cls->table() << "." << column << " of " << cls->name() << " is missing centrally";
            }
        }
    }
}

// One row of every class that the shipped lists send, with every column filled (texts holding a quote), saved on
// the device through the record layer: one pass sends them all, the central database takes every statement, and
// each row is found there by its key.
TEST_F(ShippedSynchroListsCentral, ARowOfEverySentClassReachesTheCentralDatabaseInOnePass) {
    central = startCentralFromBundleScripts();
    webtest::pointClientAt(bundle,
                           Value{{JSON_URL_SYNCHRO, webtest::hmacEntry(central->baseUrl(), "", synctest::kKey)}});
    useShippedSendLists();
    recreateSynchro();
    const std::optional<Value> list = shippedList();
    ASSERT_TRUE(list);

    std::vector<const NEBOrmClass*> sent;
    for (const auto& [packet, entries] : (*list)["DEFAULT"][SYNC_ACTION_SEND].dictionary()) {
        if (packet.stringValue() == "PacketOrder") continue;
        for (const Value& entry : entries.array())
            if (const NEBOrmClass* cls = NEBOrmClass::named(entry.stringValue())) sent.push_back(cls);
    }
    ASSERT_FALSE(sent.empty());
    const ns::Date now = ns::Date::now();
    for (const NEBOrmClass* cls : sent) {
        SCOPED_TRACE(cls->name());
        std::shared_ptr<NEBOrmModel> record = cls->createModel();
        ASSERT_TRUE(record);
        const auto& names = cls->columnsNamesArray();
        const auto& types = cls->columnTypesArray();
        const auto& modelOnly = cls->columnsThatExistInModelButNotInDatabase();
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (std::find(modelOnly.begin(), modelOnly.end(), names[i]) != modelOnly.end()) continue;
            const std::string& type = types[i];
            const Value value = type == "NSNumber" ? Value(7)
                                : type == "NSDate" ? Value(now)
                                : type == "NSData" ? Value(ns::Data{0x89, 0x50, 0x4e, 0x47})
                                                   : Value("O'Key");
            record->setValueForKey(value, names[i]);
        }
        try {
            record->saveOnConnection(nullptr);
        } catch (const std::exception& failure) {
            ADD_FAILURE() << "not saved on the device: " << failure.what();
        }
    }

    sendingPass();

    for (const NEBOrmClass* cls : sent) {
        SCOPED_TRACE(cls->name());
        const std::string logTable = cls->logModelClass()->table();
        EXPECT_GT(synctest::localScalar("SELECT count(*) FROM " + logTable), 0);
        EXPECT_EQ(synctest::localScalar("SELECT count(*) FROM " + logTable + " WHERE log_transfer <> 1"), 0)
            << "rows of " << logTable << " not accepted centrally";
        const std::string keys = ns::joined(cls->primaryKey(), ",");
        const std::vector<std::string> local = synctest::localRows(cls->table(), keys);
        EXPECT_FALSE(local.empty());
        EXPECT_EQ(synctest::centralRows(*central, cls->table(), keys), local);
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
