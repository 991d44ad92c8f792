// The campaign customer procedure of the development web service: the active members of the club, by customer code,
// as numbered fields, with the echoed criterion text; a quoted club code or text is one value.
#include <string>
#include <vector>

#include "DevServerTestSupport.h"

namespace {
namespace ORVAN_TEST_FILE {

using devtest::DevServerTest;
using devtest::Reply;

namespace {

class CampaignCustomersProcedureTest : public DevServerTest {
protected:
    void SetUp() override {
        DevServerTest::SetUp();
        // The fixture's own customer table has other columns: this one has those the procedure reads.
        centralExecute("DROP TABLE IF EXISTS customer");
        centralExecute(
            "CREATE TABLE IF NOT EXISTS customer (code VARCHAR(50) PRIMARY KEY, lname VARCHAR(100), active INTEGER)");
        centralExecute(
            "CREATE TABLE IF NOT EXISTS club_customer (club VARCHAR(20), customer VARCHAR(50), active INTEGER)");
        centralExecute(
            "INSERT INTO customer (code, lname, active) VALUES ('C2', 'Kim', 1), ('C1', 'Lee', NULL), ('C3', 'Old', "
            "0), "
            "('C4', 'Gone', 1), ('C5', 'Quo''te', 1)");
        centralExecute(
            "INSERT INTO club_customer (club, customer, active) VALUES ('GOLD', 'C2', 1), ('GOLD', 'C1', 1), ('GOLD', "
            "'C3', 1), "
            "('GOLD', 'C4', 0), ('O''Neil', 'C5', 1)");
    }
    std::vector<std::string> customers(const std::string& arguments) {
        Reply reply =
            query("exec [dbo].[spc_orvan_campaign_customers]  @campaign = N'SPRING', @store = N'S1'" + arguments);
        EXPECT_TRUE(reply.success()) << reply.body;
        std::vector<std::string> rows;
        for (const auto& row : reply.data().array()) rows.push_back(row["Statement"].stringValue());
        return rows;
    }
};

TEST_F(CampaignCustomersProcedureTest, ActiveMembersOfTheClubComeByCode) {
    EXPECT_EQ(customers(" ,@club = N'GOLD'"), (std::vector<std::string>{"1[:]C1[;]2[:]Lee", "1[:]C2[;]2[:]Kim"}));
    EXPECT_EQ(customers(" ,@club = N'GOLD' ,@freevalue1 = N'a''); DROP TABLE customer; --'"),
              (std::vector<std::string>{"1[:]C1[;]2[:]a'); DROP TABLE customer; --",
                                        "1[:]C2[;]2[:]a'); DROP TABLE customer; --"}));
    EXPECT_EQ(customers(" ,@club = N'O''Neil'"), std::vector<std::string>{"1[:]C5[;]2[:]Quo'te"});
    EXPECT_TRUE(customers("").empty());
    EXPECT_TRUE(customers(" ,@club = N'GOLD'' OR ''1''=''1'").empty());
}

// The device writes a criterion's quotes four times; the literal halves them and the procedure reads each remaining
// pair as one quote, as the server does.
TEST_F(CampaignCustomersProcedureTest, CriteriaWrittenWithQuotesFourTimesMeanOneQuote) {
    const struct {
        const char* arguments;
        std::vector<std::string> rows;
    } cases[] = {
        {" ,@club = N'O''''Neil'", {"1[:]C5[;]2[:]Quo'te"}},
        {" ,@club = N'O''''Neil' ,@freevalue1 = N'it''''s'", {"1[:]C5[;]2[:]it's"}},
        {" ,@club = N'GOLD' ,@freevalue1 = N'a''''); DROP TABLE customer; --'",
         {"1[:]C1[;]2[:]a'); DROP TABLE customer; --", "1[:]C2[;]2[:]a'); DROP TABLE customer; --"}},
        {" ,@club = N'GOLD'''' OR ''''1''''=''''1'", {}},
        {" ,@club = N''''''", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(customers(c.arguments), c.rows) << c.arguments;
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
