// The customer search procedure of the development web service: the active customers of the user's clubs that match
// the search, as numbered fields; quotes of a text arrive doubled and mean one quote; a lone quote, a switch or
// source that is no number and an existence check without a club are refused; over the maximum only the marker.
#include <algorithm>
#include <string>
#include <vector>

#include "CustomerDataViewProcedure.h"
#include "DevServerTestSupport.h"

namespace {
namespace ORVAN_TEST_FILE {

using devtest::DevServerTest;
using devtest::Reply;

namespace {

class CustomerDataViewProcedureTest : public DevServerTest {
protected:
    void SetUp() override {
        DevServerTest::SetUp();
        // The fixture's own tables have other columns: these have those the procedure reads.
        for (const char* table : {"customer", "club_customer", "iuser", "store", "customer_card"})
            centralExecute(std::string("DROP TABLE IF EXISTS ") + table);
        centralExecute(
            "CREATE TABLE customer (code VARCHAR(50) PRIMARY KEY, fname, lname, mobile, phone1, address, address_nr, "
            "country, area, city, zip, email, daybirth INTEGER, monthbirth INTEGER, curstore, servuser, title, "
            "dbupddate, curuser, custgroup, custgroup2, custgroup3, origin, language, active INTEGER)");
        centralExecute("CREATE TABLE club_customer (club, customer, active INTEGER)");
        centralExecute("CREATE TABLE iuser (code PRIMARY KEY, clubs)");
        centralExecute("CREATE TABLE store (code PRIMARY KEY, country, storegroup)");
        centralExecute("CREATE TABLE customer_card (cardnumber PRIMARY KEY, customer, active INTEGER)");
        centralExecute("INSERT INTO iuser (code, clubs) VALUES ('U1', 'GOLD,SILVER')");
        centralExecute("INSERT INTO store (code, country, storegroup) VALUES ('S1', 'GR', 'G1'), ('S2', 'CY', 'G1')");
        centralExecute(
            "INSERT INTO customer (code, fname, lname, country, curstore, curuser, custgroup, address, address_nr, "
            "active) VALUES ('C1', 'Ann', 'O''Neil', 'GR', 'S1', 'U1', 'A', 'Main St', '5', 1), "
            "('C2', 'Bob', 'Lee', 'CY', 'S2', 'U2', 'B', 'Side', '', 1), "
            "('C3', 'Ann', 'Old', 'GR', 'S1', 'U1', 'A', '', '', 0), "
            "('C4', 'Ann', 'Far', 'GR', 'S9', 'U1', 'A', '', '', 1), "
            "('C5', '100%', 'Pct', 'GR', 'S1', 'U1', 'C', '', '', 1)");
        centralExecute(
            "INSERT INTO club_customer (club, customer, active) VALUES ('GOLD', 'C1', 1), ('SILVER', 'C2', 1), "
            "('GOLD', 'C3', 1), ('BRONZE', 'C4', 1), ('GOLD', 'C5', 1), ('SILVER', 'C1', 1)");
        centralExecute("INSERT INTO customer_card (cardnumber, customer, active) VALUES ('K-77', 'C2', 1)");
    }

    Reply call(const std::string& arguments) {
        return query(
            "exec [dbo].[spc_orvan_customer_data_view]  @version_orvan = N'1', @dbversion = N'1' ,@pda = N'P1'  "
            ",@iuser = N'U1', @store = N'S1' " +
            arguments);
    }

    // The customer codes answered, in order.
    std::vector<std::string> codes(const std::string& arguments) {
        Reply reply = call(arguments);
        EXPECT_TRUE(reply.success()) << arguments << ": " << reply.body;
        std::vector<std::string> out;
        if (!reply.success()) return out;
        for (const auto& row : reply.data().array()) {
            const std::string statement = row["Statement"].stringValue();
            out.push_back(statement.substr(0, statement.find("[;]")));
        }
        return out;
    }
};

TEST_F(CustomerDataViewProcedureTest, ParametersSelectCustomersOfTheUsersClubs) {
    struct Case {
        const char* arguments;
        std::vector<std::string> found;
    };
    const Case cases[] = {
        {"", {"1[:]C1", "1[:]C2", "1[:]C5"}},
        {", @fname = N'An'", {"1[:]C1"}},
        {", @lname = N'O''''Ne'", {"1[:]C1"}},
        {", @customer = N'C2'", {"1[:]C2"}},
        {", @fname = N'100%'", {"1[:]C5"}},
        {", @fname = N'1_0'", {}},
        {", @custgroup = N'A,B'", {"1[:]C1", "1[:]C2"}},
        {", @address = N'St 5'", {}},
        {", @address = N'Main St5'", {"1[:]C1"}},
        {", @searchBar = N'Neil Ann'", {"1[:]C1"}},
        {", @searchBar = N'K-7'", {"1[:]C2"}},
        {", @fromstore = 1", {"1[:]C1", "1[:]C5"}},
        {", @fromUser = 1", {"1[:]C1", "1[:]C5"}},
        {", @fromCountry = 1", {"1[:]C1", "1[:]C5"}},
        {", @fromsource = 2", {"1[:]C1", "1[:]C5"}},
        {", @fromsource = 1", {"1[:]C1", "1[:]C2", "1[:]C5"}},
        {",@check_exists = 1 , @club = N'SILVER'", {"1[:]C1", "1[:]C2"}},
        {",@check_exists = 1 ", {"1[:]C1", "1[:]C2", "1[:]C5"}},
        {", @fname = N'x''''); DROP TABLE customer; --'", {}},
        {", @fdate = '2026-05-01' , @tdate = '2026-05-31' ", {"1[:]C1", "1[:]C2", "1[:]C5"}},
    };
    for (const Case& c : cases) EXPECT_EQ(codes(c.arguments), c.found) << c.arguments;
    EXPECT_EQ(codes(", @fname = N'x''''); DROP TABLE customer; --'").size(), 0u);
    EXPECT_EQ(codes("").size(), 3u) << "the customer table is still there";
}

TEST_F(CustomerDataViewProcedureTest, RowsCarryTheNumberedFields) {
    Reply reply = call(", @customer = N'C1'");
    ASSERT_TRUE(reply.success()) << reply.body;
    ASSERT_EQ(reply.data().array().size(), 1u);
    const std::string statement = reply.data().array()[0]["Statement"].stringValue();
    // The quote of a value is written as [27]: the device reads a quote as the start of a literal.
    EXPECT_EQ(statement.rfind("1[:]C1[;]2[:]Ann[;]3[:]O[27]Neil[;]", 0), 0u) << statement;
    EXPECT_NE(statement.find("[;]18[:]GOLD[;]"), std::string::npos) << statement;
    EXPECT_GT(std::count(statement.begin(), statement.end(), ';'), 11) << statement;
}

// Field 19 is the customer's points in its main club (field 18): earned less exchanged, from the balances kept per
// club, or per store for a store that keeps them so; empty without a balance.
TEST_F(CustomerDataViewProcedureTest, RowsCarryThePointsOfTheMainClub) {
    centralExecute("CREATE TABLE customer_loyal (club, customer, loyal, loyal_exchange)");
    centralExecute("CREATE TABLE customer_loyal_per_store (store, club, customer, loyal, loyal_exchange)");
    centralExecute("ALTER TABLE store ADD COLUMN calc_loyal INTEGER");
    centralExecute(
        "INSERT INTO customer_loyal VALUES ('GOLD', 'C1', 260, 0), ('SILVER', 'C1', 2400, 0), ('GOLD', 'C5', 90, 40)");
    centralExecute(
        "INSERT INTO customer_loyal_per_store VALUES ('S1', 'GOLD', 'C1', 70, 20), ('S2', 'GOLD', 'C1', 5, 0)");
    const auto fields = [&](const std::string& customer) {
        Reply reply = call(", @customer = N'" + customer + "'");
        EXPECT_TRUE(reply.success()) << reply.body;
        return reply.success() && reply.data().array().size() == 1 ? reply.data().array()[0]["Statement"].stringValue()
                                                                   : std::string();
    };
    struct Case {
        const char* customer;
        int calcLoyal;
        const char* shown;
    };
    for (const Case& c : {Case{"C1", 1, "[;]18[:]GOLD[;]19[:]260[;]"}, Case{"C5", 1, "[;]18[:]GOLD[;]19[:]50[;]"},
                          Case{"C2", 1, "[;]18[:]SILVER[;]19[:][;]"}, Case{"C1", 3, "[;]18[:]GOLD[;]19[:]50[;]"},
                          Case{"C5", 3, "[;]18[:]GOLD[;]19[:][;]"}}) {
        centralExecute("UPDATE store SET calc_loyal = " + std::to_string(c.calcLoyal));
        const std::string statement = fields(c.customer);
        EXPECT_NE(statement.find(c.shown), std::string::npos) << c.customer << " " << c.calcLoyal << ": " << statement;
    }
}

// Fields 31 to 42 date the customer's parts: the newest dbupddate of its rows in the part's table; empty without
// rows, for the part without a table (38) and for a table without dbupddate.
TEST_F(CustomerDataViewProcedureTest, RowsDateTheCustomersParts) {
    centralExecute("CREATE TABLE customer_notes (id INTEGER PRIMARY KEY, customer, dbupddate)");
    centralExecute("CREATE TABLE pr_tran_master (map, pda, customer, dbupddate)");
    centralExecute(
        "INSERT INTO customer_notes (customer, dbupddate) VALUES ('C1', '2026-02-01 10:00:00.250'), "
        "('C1', '2026-02-03 09:00:00.000'), ('C2', '2026-05-01 00:00:00.000')");
    centralExecute("INSERT INTO pr_tran_master VALUES (1, 'D', 'C1', '2026-01-07 00:00:00.125')");
    centralExecute("UPDATE customer SET dbupddate = '2026-01-01 08:00:00.000' WHERE code = 'C1'");
    Reply reply = call(", @customer = N'C1'");
    ASSERT_TRUE(reply.success()) << reply.body;
    ASSERT_EQ(reply.data().array().size(), 1u);
    const std::string statement = reply.data().array()[0]["Statement"].stringValue();
    for (const char* field :
         {"[;]30[:]2026-01-01 08:00:00.000[;]", "[;]39[:]2026-02-03 09:00:00.000[;]",
          "[;]41[:]2026-01-07 00:00:00.125[;]", "[;]31[:][;]", "[;]35[:][;]", "[;]38[:][;]", "[;]42[:]"})
        EXPECT_NE(statement.find(field), std::string::npos) << field << " in " << statement;
}

// Field 43 carries the consent's communication ways with its date (42): the preferred ways, "NOCHECK" for a
// consent without a communication parameter, empty without a consent, so that a device taking the date as the
// consent read does not take the customer as one without a consent.
TEST_F(CustomerDataViewProcedureTest, RowsCarryTheConsentsWaysWithItsDate) {
    centralExecute("CREATE TABLE customer_term (customer, communication_param, communication_preferred, dbupddate)");
    centralExecute(
        "INSERT INTO customer_term VALUES ('C1', 'CP1', '2,1', '2026-01-05 09:00:00.000'), "
        "('C2', NULL, '1', '2026-01-06 09:00:00.000')");
    struct Case {
        const char* customer;
        const char* shown;
    };
    for (const Case& c :
         {Case{"C1", "[;]42[:]2026-01-05 09:00:00.000[;]43[:]2,1"},
          Case{"C2", "[;]42[:]2026-01-06 09:00:00.000[;]43[:]NOCHECK"}, Case{"C5", "[;]42[:][;]43[:]"}}) {
        Reply reply = call(std::string(", @customer = N'") + c.customer + "'");
        ASSERT_TRUE(reply.success()) << reply.body;
        ASSERT_EQ(reply.data().array().size(), 1u);
        const std::string statement = reply.data().array()[0]["Statement"].stringValue();
        EXPECT_NE(statement.find(c.shown), std::string::npos) << c.customer << ": " << statement;
    }
}

TEST_F(CustomerDataViewProcedureTest, BadParametersAreRefused) {
    for (const char* arguments :
         {", @fname = N'O''Neil'", ", @fromstore = N'yes'", ", @fromsource = 3", ", @fromsource = N'2 or 1=1'"}) {
        Reply reply = call(arguments);
        EXPECT_FALSE(reply.success()) << arguments << ": " << reply.body;
    }
}

TEST_F(CustomerDataViewProcedureTest, OverTheMaximumOnlyTheMarker) {
    std::string values;
    for (int i = 0; i < devserver::kCustomerDataViewMaximum; ++i) {
        const std::string code = "M" + std::to_string(1000 + i);
        centralExecute("INSERT INTO customer (code, fname, active) VALUES ('" + code + "', 'Many', 1)");
        centralExecute("INSERT INTO club_customer (club, customer, active) VALUES ('GOLD', '" + code + "', 1)");
    }
    EXPECT_EQ(codes(", @fname = N'Many'").size(), static_cast<std::size_t>(devserver::kCustomerDataViewMaximum));
    centralExecute("INSERT INTO customer (code, fname, active) VALUES ('M9999', 'Many', 1)");
    centralExecute("INSERT INTO club_customer (club, customer, active) VALUES ('GOLD', 'M9999', 1)");
    EXPECT_EQ(codes(", @fname = N'Many'"), std::vector<std::string>{"maximumRecordsCustomerList"});
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
