// A customer search through the customer criteria engine, on the local database and through the development web
// service over real HTTP on 127.0.0.1: the same criteria find the same customers; the existence check looks at one
// club; a search over the server's maximum answers the marker alone; hostile texts reach the procedure intact.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "DevServer.h"
#include "GeneralClasses/JSON.h"
#include "RecordSyncTest.h"
#include "SynchroDBTestSupport.h"
#include "WebServiceTestSupport.h"
#include "criteria/CustomerCriteriaMethods.h"
#include "records/AppNeighbours.h"
#include "records/Customer.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;
using namespace synctest;

namespace {

// Replaces the record refresh service for these tests, so the list of active attendance users
// holds exactly kUser, whatever the databases contain.
class LoggedInUser : public RecordRefreshService {
public:
    std::vector<std::string> activeAttendanceIusers() override { return {kUser}; }
};

// Passes the model name on unchanged, even when it is empty as in the "searchBar" case. Each call
// makes a new criterion, so cases share no value.
Criterio::Ptr criterion(const char* model, const char* column, Value object) {
    auto c = Criterio::initWithModelName(model, column);
    c->setValueObject(object);
    return c;
}

// Keeps two databases with the same rows: the local one, and the central one behind the
// development server. local() and server() run the same criteria on each and reduce the answers to
// sorted codes, so one expected list serves both.
class CustomerSearchEndToEndTest : public apptest::RecordSyncTest {
protected:
    // The server has to be started before the client is configured, because the client's entry
    // carries the server's base URL.
    void SetUp() override {
        RecordSyncTest::SetUp();
        central = startCentralFromBundleScripts();
        webtest::pointClientAt(bundle, Value{{JSON_URL_SYNCHRO, webtest::hmacEntry(central->baseUrl(), "", kKey)}});
        AppNeighbours::setRecordRefresh(std::make_shared<LoggedInUser>());
        // The same reference data and customers on both sides.
        bothExecute("INSERT INTO iuser (code, descr, clubs) VALUES ('U1', 'One', 'GOLD')");
        bothExecute("INSERT INTO store (code, descr, country, storegroup) VALUES ('S1', 'Main', 'GR', '')");
        // Three customers are called Ann, but C3 is inactive and C4 belongs to another club, so a
        // search for "An" that answers only C1 shows both filters at work. The doubled quote
        // stores the name O'Neil.
        bothExecute(
            "INSERT INTO customer (code, fname, lname, active, pda) VALUES ('C1', 'Ann', 'O''Neil', 1, 'P'), "
            "('C2', 'Bob', 'Lee', 1, 'P'), ('C3', 'Ann', 'Old', 0, 'P'), ('C4', 'Ann', 'Silver', 1, 'P')");
        // C3's membership is active, so only the customer's own active = 0 can keep it out of the
        // results.
        bothExecute(
            "INSERT INTO club_customer (club, customer, active) VALUES ('GOLD', 'C1', 1), ('GOLD', 'C2', 1), "
            "('GOLD', 'C3', 1), ('SILVER', 'C4', 1)");
        // The rows above went in as plain SQL, so models cached before them are dropped.
        NEBOrmClass::uncacheAllModelsDictionary();
    }

    // Returns void because ASSERT_TRUE can only be used in such a function. The failing statement
    // is printed with the error.
    void bothExecute(const std::string& sql) {
        localExecute(sql);
        ns::Error error;
        ASSERT_TRUE(central->executeCentral(sql, &error)) << error.localizedDescription() << " " << sql;
    }

    // A missing answer and an answer without rows both give an empty list. A row that is no
    // Customer adds its own text instead of a code, which is how the maximum marker becomes
    // visible to a test.
    static std::vector<std::string> codes(const std::optional<ns::Array>& rows) {
        std::vector<std::string> out;
        if (!rows) return out;
        for (const Value& row : *rows) {
            auto customer = row.objectAs<Customer>();
            out.push_back(customer ? customer->code().stringValue() : row.stringValue());
        }
        // Sorting removes any difference in row order between the two sides, so expected lists
        // must be written in ascending order.
        std::sort(out.begin(), out.end());
        return out;
    }

    // The check flag goes into the building of the statement, not into a filter on the rows
    // afterwards.
    std::vector<std::string> local(const std::vector<Criterio::Ptr>& criteria, bool check = false) {
        const auto& engine = CustomerCriteriaMethods::shared();
        return codes(engine.createConnectionAndExecuteSqlString(
            engine.prepareSqlLocalQueryForSelectedCriteria(criteria, check, false)));
    }

    // The error is checked here because codes() alone could not tell a failed call from a search
    // that found nobody.
    std::vector<std::string> server(const std::vector<Criterio::Ptr>& criteria, bool check = false) {
        ns::Error error;
        auto rows = CustomerCriteriaMethods::shared().executeStoreProcedureForCriteria(criteria, check, &error);
        EXPECT_FALSE(error.isSet()) << error.domain << " " << error.userInfo.description();
        return codes(rows);
    }

    // Held for the whole test, since the client's configured URL points at this server.
    std::unique_ptr<devserver::DevServer> central;
};

TEST_F(CustomerSearchEndToEndTest, LocallyAndOnTheServerTheSameCriteriaFindTheSameCustomers) {
    struct Case {
        std::vector<Criterio::Ptr> criteria;
        bool check;
        std::vector<std::string> found;
    };
    // "Neil Ann" gives part of the last name before the first name and must still find Ann O'Neil.
    // The last case turns the check on with a club criterion: SILVER then yields C4, and C1, also
    // an Ann but in GOLD, stays out.
    const Case cases[] = {
        {{criterion("customer", "fname", Value("An"))}, false, {"C1"}},
        {{criterion("customer", "lname", Value("O'Ne"))}, false, {"C1"}},
        {{criterion("customer", "code", Value("C2"))}, false, {"C2"}},
        {{criterion("", "searchBar", Value("Neil Ann"))}, false, {"C1"}},
        {{criterion("customer", "club", Value("SILVER")), criterion("customer", "fname", Value("Ann"))}, true, {"C4"}},
    };
    // Both sides are compared with the written list and not with each other, so the same wrong
    // answer on both still fails.
    for (const Case& c : cases) {
        EXPECT_EQ(local(c.criteria, c.check), c.found);
        EXPECT_EQ(server(c.criteria, c.check), c.found);
    }
}

// All the customers are inserted before the first search. A text that widened the condition would
// therefore find other customers besides its own.
TEST_F(CustomerSearchEndToEndTest, HostileTextsReachTheProcedureIntact) {
    std::string values;
    int number = 0;
    for (const std::string& text : apptest::injectionCorpus()) {
        const std::string code = "H" + std::to_string(++number);
        ns::Error error;
        // The text is quoted only for this insert, so the row holds the text itself. The search
        // later receives it raw.
        ASSERT_TRUE(central->executeCentral("INSERT INTO customer (code, fname, lname, active) VALUES ('" + code +
                                                "', 'Hostile', " + CriteriaMethods::localTextLiteral(text) + ", 1)",
                                            &error))
            << error.localizedDescription();
        ASSERT_TRUE(central->executeCentral(
            "INSERT INTO club_customer (club, customer, active) VALUES ('GOLD', '" + code + "', 1)", &error));
    }
    // Counting restarts so that each text meets the code it was stored under, which relies on the
    // corpus coming in the same order each time.
    number = 0;
    for (const std::string& text : apptest::injectionCorpus()) {
        const std::string code = "H" + std::to_string(++number);
        EXPECT_EQ(server({criterion("customer", "lname", Value(text))}), std::vector<std::string>{code}) << text;
    }
    // The shared first name finds every inserted row, which shows that no earlier search removed
    // one. The corpus must stay below the server's maximum, or the answer would be the single
    // marker.
    EXPECT_EQ(server({criterion("customer", "fname", Value("Hostile"))}).size(), apptest::injectionCorpus().size());
}

// The answer's own marks inside a customer's fields: the row and field marks, a literal's quotes, the placeholder
// literal, the "(id" the device rewrites, and the service's own escape written as text come back as they were.
TEST_F(CustomerSearchEndToEndTest, TheAnswersMarksInsideFieldsComeBackAsData) {
    // The first text looks like the end of one row and the start of another with two fields. "["
    // is an unfinished mark, and "Ann" is a plain value for comparison.
    const std::vector<std::string> texts = {"[;]2[:]x", "a[:]b", "x[;]",   "O'Neil", "'#'",  "(idea)",
                                            "[5B][27]", "[",     "]]['(", "[[;]]", "a;b:c", "Ann"};
    int number = 0;
    for (const std::string& text : texts) {
        const std::string code = "K" + std::to_string(++number);
        // The same literal fills fname and city, so two fields of one row carry the marks while
        // lname stays plain and finds them all.
        const std::string literal = CriteriaMethods::localTextLiteral(text);
        ns::Error error;
        ASSERT_TRUE(central->executeCentral("INSERT INTO customer (code, fname, lname, city, active) VALUES ('" +
                                                code + "', " + literal + ", 'Marks', " + literal + ", 1)",
                                            &error))
            << error.localizedDescription();
        ASSERT_TRUE(central->executeCentral(
            "INSERT INTO club_customer (club, customer, active) VALUES ('GOLD', '" + code + "', 1)", &error));
    }
    // The engine is called directly because server() would keep only the codes, and the fields are
    // needed here.
    ns::Error error;
    auto rows = CustomerCriteriaMethods::shared().executeStoreProcedureForCriteria(
        {criterion("customer", "lname", Value("Marks"))}, false, &error);
    EXPECT_FALSE(error.isSet()) << error.domain << " " << error.userInfo.description();
    ASSERT_TRUE(rows);
    std::map<std::string, std::shared_ptr<Customer>> found;
    for (const Value& row : *rows)
        if (auto customer = row.objectAs<Customer>()) found[customer->code().stringValue()] = customer;
    // A row mark taken for a real row end would break a customer apart and upset this count or the
    // fields compared below.
    ASSERT_EQ(found.size(), texts.size());
    number = 0;
    for (const std::string& text : texts) {
        // Looking up a missing code puts a null pointer into the map, which the next assertion
        // catches.
        auto customer = found["K" + std::to_string(++number)];
        ASSERT_TRUE(customer) << text;
        EXPECT_EQ(customer->fname().stringValue(), text);
        // The plain neighbour is compared too, because a field mark read as a separator would
        // shift the values after it.
        EXPECT_EQ(customer->lname().stringValue(), "Marks") << text;
        EXPECT_EQ(customer->city().stringValue(), text);
    }
}

TEST_F(CustomerSearchEndToEndTest, OverTheServersMaximumOnlyTheMarkerComes) {
    // Gives M1000 to M1100, 101 customers who all match, enough to pass the server's maximum.
    for (int i = 0; i < 101; ++i) {
        const std::string code = "M" + std::to_string(1000 + i);
        ns::Error error;
        ASSERT_TRUE(central->executeCentral(
            "INSERT INTO customer (code, fname, active) VALUES ('" + code + "', 'Many', 1)", &error));
        ASSERT_TRUE(central->executeCentral(
            "INSERT INTO club_customer (club, customer, active) VALUES ('GOLD', '" + code + "', 1)", &error));
    }
    // The marker is no Customer, so codes() returns its text. A list of exactly one entry proves
    // that no customer came with it.
    EXPECT_EQ(server({criterion("customer", "fname", Value("Many"))}),
              std::vector<std::string>{CustomerCriteriaMethods::kMaximumRecordsMarker});
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
