// The demo user history: a device's first set-up writes the history for that device in the store and by the user
// of the set-up, with that store's customers, once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DemoDatabaseTest.h"

namespace {
namespace ORVAN_TEST_FILE {

class DemoHistoryTest : public demotest::DemoDatabaseTest {
protected:
    // A set-up call of the device as the service records it (the arguments as a list of [name, value] pairs).
    void setUp(const std::string& device, const std::string& arguments) {
        database->query(
            "INSERT INTO server_procedure_call (name, arguments, terminal, call_date) VALUES "
            "('spc_orvan_initialization', ?1, ?2, strftime('%Y-%m-%d %H:%M:%f','now','localtime'))",
            {ns::Value(arguments), ns::Value(device)});
    }
};

TEST_F(DemoHistoryTest, ADevicesFirstSetUpWritesItsHistoryInItsStoreByItsUser) {
    struct Case {
        const char* device;
        std::string arguments;
        const char* store;
        const char* user;
    };
    const std::vector<Case> cases{
        {"TAB-ANNA", R"([["pda","TAB-ANNA"],["iuser","anna"],["store","ST01"],["tbname","log_master"]])", "ST01",
         "anna"},
        {"TAB-MARK", R"([["pda","TAB-MARK"],["IUSER","mark"],["Store","ST04"],["tbname","log_master"]])", "ST04",
         "mark"},
        // A call that names neither: the demo's own history store and user.
        {"TAB-NONE", R"([["tbname","log_master"]])", "ST04", "mark"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        setUp(c.device, c.arguments);
        const std::vector<ns::Value> device{ns::Value(c.device)};
        EXPECT_EQ(count("SELECT count(*) FROM dt WHERE pda = ?1 AND map BETWEEN 910000 AND 910999", device), 4);
        struct Table {
            const char* name;
            const char* key;
            const char* user;
        };
        for (const Table& t : {Table{"dt", "map", "iuser"}, Table{"gt", "map", "iuser"}, Table{"at", "atid", "curuser"},
                               Table{"agd", "codeid", "iuser"}, Table{"pr_tran_master", "map", "iuser"}}) {
            const std::string where =
                std::string(" FROM ") + t.name + " WHERE pda = ?1 AND " + t.key + " BETWEEN 910000 AND 910999";
            EXPECT_GT(count("SELECT count(*)" + where, device), 0) << t.name;
            EXPECT_EQ(count("SELECT count(*)" + where + " AND (store IS NOT ?2 OR " + t.user + " IS NOT ?3)",
                            {ns::Value(c.device), ns::Value(c.store), ns::Value(c.user)}),
                      0)
                << t.name << " rows of another store or user";
        }
        // Its customers are the store's own (the tourist's return has the anonymous customer).
        EXPECT_EQ(count("SELECT count(*) FROM dt WHERE pda = ?1 AND map BETWEEN 910000 AND 910999 AND is_tourist = 0 "
                        "AND customer IN (SELECT code FROM customer WHERE curstore = ?2)",
                        {ns::Value(c.device), ns::Value(c.store)}),
                  3);
        EXPECT_EQ(count("SELECT count(*) FROM customer WHERE pda = ?1 AND curstore = ?2 AND curuser = ?3",
                        {ns::Value(c.device), ns::Value(c.store), ns::Value(c.user)}),
                  1)
            << "the customer registered on the device";
        // A later set-up call of the same device writes nothing more.
        setUp(c.device, c.arguments);
        EXPECT_EQ(count("SELECT count(*) FROM dt WHERE pda = ?1 AND map BETWEEN 910000 AND 910999", device), 4);
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
