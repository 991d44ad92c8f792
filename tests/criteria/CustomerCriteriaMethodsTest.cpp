// The customer criteria engine: its criteria, the local statement (select part, conditions, the tail with the
// default customer, inactive customers, unsent customers and the limit), the existence check in one club, the
// server call's parameters and the answer rows, on the real local database.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "GeneralClasses/Globals.h"
#include "ModelDataPicker/ModelDataPicker.h"
#include "SetupClasses/InfoPlist.h"
#include "SetupClasses/SettingsBundle.h"
#include "Synchro/ServerTextLiteral.h"
#include "criteria/CustomerCriteriaMethods.h"
#include "records/AppNeighbours.h"
#include "records/CriteriaList.h"
#include "records/Customer.h"
#include "records/Store.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;

namespace {

// Stands in for the record refresh service and reports the users with an active attendance. The
// list is public so that a test can replace the user after SetUp.
class LoggedInUsers : public RecordRefreshService {
public:
    std::vector<std::string> users{apptest::kUser};
    std::vector<std::string> activeAttendanceIusers() override { return users; }
};

// The model name gives the criterion its table and column type. It is empty for entries such as
// searchBar that belong to no single table.
Criterio::Ptr criterion(const char* model, const char* column, Value object) {
    auto c = Criterio::initWithModelName(model, column);
    c->setValueObject(object);
    return c;
}

// Builds a switch that is turned on. Key and flag are set before the value, because a switch
// computes its texts differently. The caption key may differ from the column, as with curuser and
// labelFromUser.
Criterio::Ptr switchCriterion(const char* column, const char* key) {
    auto c = Criterio::initWithModelName("customer", column);
    c->setTranslationKey(key);
    c->setIsSwitch(true);
    c->setValueObject(Value(1));
    return c;
}

// Puts the engine on a small known world: user U1 with the clubs GOLD and SILVER, and store S1 in
// country GR. The expected statements below contain these codes, so a change to the rows in SetUp
// changes the expected texts as well.
class CustomerCriteriaMethodsTest : public apptest::AppRecordsTest {
protected:
    // The base SetUp must run first: it fills the service slots, and would otherwise overwrite the
    // user service installed here.
    void SetUp() override {
        AppRecordsTest::SetUp();
        AppNeighbours::setRecordRefresh(users);
        apptest::rawExecute("INSERT INTO iuser (code, descr, clubs) VALUES ('U1', 'One', 'GOLD,SILVER')");
        apptest::rawExecute("INSERT INTO store (code, descr, country, storegroup) VALUES ('S1', 'Main', 'GR', '')");
        // The rows above were written with plain SQL, past the record classes, so records cached
        // earlier have to be dropped before the engine reads.
        NEBOrmClass::uncacheAllModelsDictionary();
    }

    // The opening part of an ordinary local search, exact to each blank and line break. The club
    // list comes from U1's clubs, 'GOLD,SILVER' split into two literals. Since mainClub is among
    // the selected columns, DISTINCT keeps one row per customer and club, so a member of both
    // clubs appears twice. Colour and loyalty are worked out for the club of the row and fall back
    // to an empty text and 0.
    static std::string select() {
        return "SELECT DISTINCT customer.* ,club_customer.club as mainClub , \n ifnull((select c.code \n  from "
               "custgroupcolor_customer cc \n  inner join custgroupcolor c on c.code=cc.custgroupcolor \n  where "
               "cc.customer = customer.code and cc.club = club_customer.club \n  order by c.sort limit 1), '') as "
               "mainCustgroupcolor , \n   ifnull((select sum(cl.loyal-cl.loyal_exchange) as loyal from customer_loyal "
               "cl where cl.club=club_customer.club and cl.customer=customer.code) , 0) as loyal  \n FROM customer \n "
               "INNER JOIN club_customer on club_customer.customer = customer.code and club_customer.club in "
               "('GOLD','SILVER') \n LEFT JOIN (select code from club where club_parent is null and code in "
               "('GOLD','SILVER') order by code limit 1 ) clubJoin on clubJoin.code = club_customer.club ";
    }

    // Turns rows into codes that are easy to compare. A row that is no customer becomes "?" and a
    // customer without a code becomes an empty text, so neither disappears from the result. No
    // rows at all gives an empty list.
    static std::vector<std::string> codes(const std::optional<ns::Array>& rows) {
        std::vector<std::string> out;
        if (!rows) return out;
        for (const Value& row : *rows) {
            auto customer = row.objectAs<Customer>();
            out.push_back(!customer ? "?" : customer->code().isNull() ? "" : customer->code().stringValue());
        }
        return out;
    }

    const CustomerCriteriaMethods& engine = CustomerCriteriaMethods::shared();
    // The fixture keeps its own pointer to the installed service, so a test can change the users
    // while the engine goes on asking the same object.
    std::shared_ptr<LoggedInUsers> users = std::make_shared<LoggedInUsers>();
};

// The record fixture, as every test after the first of a process meets it: the previous test's TearDown emptied
// the service slots, and SetUp fills them again as the program's launch does, the engines' own installers too.
using RecordFixtureAfterAnotherTest = apptest::AppRecordsTest;

// Calls TearDown and SetUp by hand to act out the change from one test to the next within a single
// test. They come in this order so that the framework's own TearDown at the end still finds a
// fixture that is set up.
TEST_F(RecordFixtureAfterAnotherTest, FindsTheCustomerSearchEngineInstalled) {
    TearDown();
    // What the slot returns when nothing is installed. Holding the pointer keeps that object
    // alive, so a newly installed engine cannot turn up at the same address and look equal.
    const std::shared_ptr<CustomerSearchService> neutral = AppNeighbours::customerSearch();
    SetUp();
    EXPECT_NE(AppNeighbours::customerSearch(), neutral);
}

// The last two arguments ask for the existence check and for unsent customers only. The second is
// true here but adds no condition, because the log holds no unsent customer.
TEST_F(CustomerCriteriaMethodsTest, TheSearchBarStatementToTheCharacter) {
    // Blanks become wildcards, so the pattern is %Lee%Ann%. The searched text holds the first name
    // before and after the last name, which lets Ann Lee match in either order: AnnLeeAnn contains
    // Lee followed by Ann.
    auto bar = criterion("", "searchBar", Value("Lee Ann"));
    EXPECT_EQ(engine.prepareSqlLocalQueryForSelectedCriteria({bar}, false, true),
              select() +
                  "  left join customer_card on customer_card.customer = customer.code and customer_card.active = 1  "
                  "where   ifnull(customer.mobile,'') || ifnull(customer.phone1,'') || ifnull(customer.fname,'') || "
                  "ifnull(customer.lname,'') || ifnull(customer.fname,'') ||        ifnull(customer.code,'') || "
                  "ifnull(customer.email,'') || ifnull(customer_card.cardnumber,'') LIKE replace('%Lee Ann%',' ' , "
                  "'%')  and  customer.code <> '00001' and customer.active = 1  limit 400");
}

// Each criterion is translated twice, into SQL for the local database and into a parameter for the
// server procedure. The two differ in form and in coverage, so both are checked side by side.
TEST_F(CustomerCriteriaMethodsTest, ConditionsOfTheCustomerCriteria) {
    struct Case {
        Criterio::Ptr criterio;
        const char* where;   // the join and where part
        const char* server;  // the call's parameter
    };
    // A choice from the source list is a dictionary. Only its code goes to the server, as a bare
    // number without quotes, and the descr is for display.
    auto source = criterion("customer", "fromsource", Value{{"code", Value("2")}, {"descr", Value("This store")}});
    // Where a criterion has no local counterpart, as with club, fromstore, fromsource or a column
    // without a model, the clause becomes 1=1 so that more conditions can still follow. A typed
    // code matches by its beginning, while a card number must match in full. Several values turn
    // into an IN list locally but into one comma-separated text, N'A,B', for the server. The
    // switches for user and country are compared with U1 and GR.
    const Case cases[] = {
        {criterion("customer", "code", Value("C1")), "  where   customer.code LIKE 'C1%'", ", @customer = N'C1'"},
        {criterion("customer", "address", Value("Main 5")),
         "  where   rtrim(ltrim(ifnull(customer.address,''))) || "
         "rtrim(ltrim(ifnull(customer.address_nr,''))) LIKE "
         "replace('%Main 5%',' ' , '%') ",
         ", @address = N'Main 5'"},
        {criterion("custGroupColor2", "custgroupcolor2", Value("RED")),
         "  inner join custgroupcolor2_customer on custgroupcolor2_customer.customer = club_customer.customer and "
         "custgroupcolor2_customer.club = club_customer.club  where   custgroupcolor2_customer.custgroupcolor = 'RED'",
         ", @custgroupcolor2 = N'RED'"},
        {criterion("custGroup2", "custgroup2", Value::array({Value("A"), Value("B")})),
         "  where   customer.custgroup2 IN ('A','B')", ", @custgroup2 = N'A,B'"},
        {criterion("customerCard", "cardnumber", Value("123")),
         "  left join customer_card on customer_card.customer = customer.code and customer_card.active = 1  where   "
         "customer_card.cardnumber = '123'",
         ", @cardnumber = N'123'"},
        {criterion("customer", "club", Value("GOLD")), "  where 1=1 ", ", @club = N'GOLD'"},
        {switchCriterion("fromstore", "labelFromStore"), "  where 1=1 ", ", @fromstore = 1"},
        {switchCriterion("curuser", "labelFromUser"), "  where   customer.curuser = 'U1'", ", @fromUser = 1"},
        {switchCriterion("fromcountry", "labelFromCountry"), "  where   customer.country = 'GR'", ", @fromCountry = 1"},
        {source, "  where 1=1 ", ", @fromsource = 2"},
        {criterion("", "nomodel", Value("x")), "  where 1=1 ", ", @nomodel = N'x'"},
    };
    for (const Case& c : cases) {
        // This call returns just the joins and the where part. The select part and the tail are
        // added by prepareSqlLocalQueryForSelectedCriteria.
        EXPECT_EQ(engine.buildLocalQueryForSelectedCriteria({c.criterio}, false), c.where) << c.criterio->columnName();
        EXPECT_EQ(engine.getStringForOnlineProcedureForCriterio(*c.criterio), c.server) << c.criterio->columnName();
    }
}

TEST_F(CustomerCriteriaMethodsTest, TheTail) {
    // Two changes still wait to be sent (log_transfer 0) and one has gone out. Only C1 and O'Hara
    // may therefore appear in the list of unsent customers, the latter with its quote doubled.
    apptest::rawExecute(
        "INSERT INTO customer_log (log_id, log_action, log_transfer, code, pda) VALUES (1, 'UPDATE', 0, 'C1', 'P'), "
        "(2, 'UPDATE', 0, 'O''Hara', 'P'), (3, 'UPDATE', 1, 'C9', 'P')");
    auto fname = criterion("customer", "fname", Value("Ann"));
    struct Case {
        std::vector<Criterio::Ptr> criteria;
        bool network;
        const char* ending;
    };
    const Case cases[] = {
        // Without any criterion the tail still follows a where keyword.
        {{}, false, "  where  customer.code <> '00001' and customer.active = 1  limit 400"},
        {{fname}, false, " and  customer.code <> '00001' and customer.active = 1  limit 400"},
        {{fname},
         true,
         " and  customer.code <> '00001' and customer.active = 1  and customer.code in ('C1','O''Hara')  limit 400"},
    };
    for (const Case& c : cases) {
        const std::string sql = engine.prepareSqlLocalQueryForSelectedCriteria(c.criteria, false, c.network);
        // Only the end of the statement is compared, as the beginning is covered by the test of
        // the full text.
        EXPECT_EQ(sql.substr(sql.size() - std::string(c.ending).size()), c.ending) << sql;
        // Running the statement as well shows that the database accepts the joined pieces, which a
        // comparison of texts cannot show.
        EXPECT_NO_THROW(engine.createConnectionAndExecuteSqlString(sql)) << sql;
    }
    // With nothing left to send the condition is dropped altogether. An empty IN list would match
    // no customer, and the search would find nobody.
    apptest::rawExecute("UPDATE customer_log SET log_transfer = 1");
    const std::string sql = engine.prepareSqlLocalQueryForSelectedCriteria({fname}, false, true);
    EXPECT_EQ(sql.find(" and customer.code in ("), std::string::npos);
}

TEST_F(CustomerCriteriaMethodsTest, LocalSearchesFindActiveCustomersOfTheUsersClubsOnly) {
    // Each customer probes one rule: 00001 is the default customer, C3 is inactive, C4 belongs to
    // a club outside the user's, and C5 has C1's names the other way round. That leaves C1, C2 and
    // C5 for a search without criteria.
    apptest::rawExecute(
        "INSERT INTO customer (code, fname, lname, mobile, active, pda) VALUES ('00001', 'Any', 'Lee', '', 1, 'P'), "
        "('C1', 'Ann', 'Lee', '6900', 1, 'P'), ('C2', 'Bob', 'Lee', '', 1, 'P'), ('C3', 'Ann', 'Lee', '', 0, 'P'), "
        "('C4', 'Ann', 'Lee', '', 1, 'P'), ('C5', 'Lee', 'Ann', '', 1, 'P')");
    apptest::rawExecute(
        "INSERT INTO club_customer (club, customer, active) VALUES ('GOLD', '00001', 1), ('GOLD', 'C1', 1), "
        "('SILVER', 'C2', 1), ('GOLD', 'C3', 1), ('BRONZE', 'C4', 1), ('GOLD', 'C5', 1)");
    // Both card numbers contain CARD-7, but C1's card is inactive and is not joined. A search for
    // CARD-7 therefore finds C2 alone.
    apptest::rawExecute(
        "INSERT INTO customer_card (cardnumber, active, club, customer) VALUES ('CARD-77', 1, 'GOLD', 'C2'), "
        "('CARD-78', 0, 'GOLD', 'C1')");
    struct Case {
        std::vector<Criterio::Ptr> criteria;
        std::vector<std::string> found;
    };
    // Several criteria must all hold: last names starting with Le fit C1, C2 and C5, and a first
    // name starting with B leaves only C2.
    const Case cases[] = {
        {{}, {"C1", "C2", "C5"}},
        {{criterion("", "searchBar", Value("Lee Ann"))}, {"C1", "C5"}},
        {{criterion("", "searchBar", Value("Ann Lee"))}, {"C1", "C5"}},
        {{criterion("", "searchBar", Value("CARD-7"))}, {"C2"}},
        {{criterion("customer", "lname", Value("Le")), criterion("customer", "fname", Value("B"))}, {"C2"}},
    };
    for (const Case& c : cases) {
        auto found = codes(engine.createConnectionAndExecuteSqlString(
            engine.prepareSqlLocalQueryForSelectedCriteria(c.criteria, false, false)));
        // The statement has no ORDER BY for its rows, so the codes are sorted before they are
        // compared.
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, c.found);
    }
    // The existence check looks at the members of the chosen club only.
    auto checked = codes(engine.createConnectionAndExecuteSqlString(engine.prepareSqlLocalQueryForSelectedCriteria(
        {criterion("customer", "club", Value("SILVER")), criterion("customer", "lname", Value("Lee"))}, true, false)));
    // All the customers above with the last name Lee except C2 are outside SILVER, so one code
    // remains even though C1 would match by name.
    EXPECT_EQ(checked, std::vector<std::string>{"C2"});
    // Several clubs chosen: the members of any of them. A typed text holding the list separator is one club.
    const struct {
        // The first and the third case have the same value text, GOLD[:]SILVER. Only the value
        // object tells a list of two clubs from one typed text, so the engine cannot rely on
        // value() alone here.
        Value club;
        std::vector<std::string> found;
    } clubCases[] = {
        {Value(ns::Array{Value("GOLD"), Value("SILVER")}), {"C1", "C2"}},
        {Value(ns::Array{Value("SILVER")}), {"C2"}},
        {Value("GOLD[:]SILVER"), {}},
    };
    for (const auto& c : clubCases) {
        auto found = codes(engine.createConnectionAndExecuteSqlString(engine.prepareSqlLocalQueryForSelectedCriteria(
            {criterion("customer", "club", c.club), criterion("customer", "lname", Value("Lee"))}, true, false)));
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, c.found) << c.club.description();
    }
}

// The check is made within a chosen club. Without one the engine returns an empty text in place of
// a statement, and a caller has to expect that.
TEST_F(CustomerCriteriaMethodsTest, TheExistenceCheckNeedsAClub) {
    EXPECT_EQ(
        engine.prepareSqlLocalQueryForSelectedCriteria({criterion("customer", "fname", Value("Ann"))}, true, false),
        "");
    // The check uses a shorter select part, without colour, loyalty or the join to the parent
    // club. The chosen club moves into the join, with G'1 written as 'G''1', so the where part has
    // nothing left but 1=1. The tail is the same as for a search.
    EXPECT_EQ(
        engine.prepareSqlLocalQueryForSelectedCriteria({criterion("customer", "club", Value("G'1"))}, true, false),
        "SELECT DISTINCT customer.* ,club_customer.club as mainClub  \n FROM customer \n INNER JOIN "
        "club_customer on club_customer.customer = customer.code and club_customer.club = 'G''1' \n  where 1=1  "
        "and  customer.code <> '00001' and customer.active = 1  limit 400");
}

// Codes of the session and the records are values: a quote in them never changes the statement.
TEST_F(CustomerCriteriaMethodsTest, HostileSessionCodesStayValues) {
    useOneConnection();
    for (const std::string& text : apptest::injectionCorpus()) {
        // The same text serves as store code, user code, country and club list, so one round takes
        // it through each place where the statement uses these codes.
        session->setStoreCode(text);
        session->setIuserCode(text);
        // The old rows are removed first, so that only this round's store and user can be found
        // under the session's codes.
        apptest::rawExecute("DELETE FROM store");
        apptest::rawExecute("DELETE FROM iuser");
        apptest::rawExecute("INSERT INTO store (code, descr, country, calc_loyal) VALUES (" +
                            CriteriaMethods::localTextLiteral(text) + ", 'Main', " +
                            CriteriaMethods::localTextLiteral(text) + ", 3)");
        apptest::rawExecute("INSERT INTO iuser (code, descr, clubs) VALUES (" +
                            CriteriaMethods::localTextLiteral(text) + ", 'One', " +
                            CriteriaMethods::localTextLiteral(text) + ")");
        users->users = {text};
        // Without this the engine could go on using the store and user of the previous round.
        NEBOrmClass::uncacheAllModelsDictionary();
        const std::vector<Criterio::Ptr> criteria = {switchCriterion("curuser", "labelFromUser"),
                                                     switchCriterion("fromcountry", "labelFromCountry")};
        const std::string sql = engine.prepareSqlLocalQueryForSelectedCriteria(criteria, false, true);
        std::optional<ns::Array> rows;
        EXPECT_NO_THROW(rows = engine.createConnectionAndExecuteSqlString(sql)) << sql;
        // The statement has to run and come back with an empty list. A missing result fails here
        // as well, so a failed search cannot pass for one that found nobody.
        EXPECT_TRUE(rows && rows->empty()) << sql;
        // The server call uses another form of literal, so the head is checked with the helper for
        // procedure arguments and not with the local one.
        const std::string head = engine.getStoreProcedureString();
        EXPECT_NE(head.find("@store = " + serverTextLiteral(text, ServerLiteralPlace::procedureArgument)),
                  std::string::npos)
            << head;
    }
}

// The head carries the application and database versions, the device, the user and the store. The
// first three are read from the running application, so the test survives a new version, while U1
// and S1 are the session's codes.
TEST_F(CustomerCriteriaMethodsTest, TheProcedureHead) {
    EXPECT_EQ(engine.getStoreProcedureString(),
              "exec [dbo].[spc_orvan_customer_data_view]  @version_orvan = N'" + InfoPlist::appVersion().stringValue() +
                  "', @dbversion = N'" + InfoPlist::dbVersion().stringValue() + "' ,@pda = N'" +
                  Globals::sharedSingletonInstance()->pda() + "'  ,@iuser = N'U1', @store = N'S1' ");
}

// The source is the parameter written without quotes, so its text must be a plain number.
// Otherwise "2 , @check_exists = 1" would add a parameter of its own. A sign is refused too.
TEST_F(CustomerCriteriaMethodsTest, ASourceThatIsNoNumberIsNeverSent) {
    for (const char* code : {"2 , @check_exists = 1", "", "-1", "2'"}) {
        auto source = criterion("customer", "fromsource", Value{{"code", Value(code)}, {"descr", Value("x")}});
        EXPECT_EQ(engine.getStringForOnlineProcedureForCriterio(*source), "") << code;
        // An empty code yields no parameter, but the refusal below is checked only for codes that
        // hold some text.
        if (!*code) continue;
        ns::Error error;
        // A refused value stops the whole call with its own error. The search is not carried out
        // with the criterion silently left out, which would return too many customers.
        EXPECT_FALSE(engine.executeStoreProcedureForCriteria({source}, false, &error)) << code;
        EXPECT_EQ(error.domain, CriteriaMethods::kErrorDomain);
        EXPECT_EQ(error.code, CriteriaMethods::kRefusedValueCode);
    }
}

TEST_F(CustomerCriteriaMethodsTest, AnswerRowsBecomeCustomers) {
    // Makes an answer row as the parser expects it: an array of texts, each with its position, [:]
    // and the value. row("C2", 5) gives 1[:]C2, 2[:]v2 and so on up to 5[:]v5, so the count
    // includes the code.
    auto row = [](const char* code, int fields) {
        ns::Array out{Value(std::string("1[:]") + code)};
        for (int i = 2; i <= fields; ++i) out.push_back(Value(std::to_string(i) + "[:]v" + std::to_string(i)));
        return Value(out);
    };
    {
        // An empty answer is a valid one: no customers and no error.
        ns::Error error;
        EXPECT_TRUE(engine.prepareArrayFromJSONStatements({}, &error).empty());
        EXPECT_FALSE(error.isSet());
    }
    {
        ns::Error error;
        // As the first entry, the text about the maximum number of records stands for the whole
        // answer. It is returned alone and unchanged, and the customer row behind it is dropped.
        auto result =
            engine.prepareArrayFromJSONStatements({Value("maximumRecordsCustomerList"), row("C1", 12)}, &error);
        ASSERT_EQ(result.size(), 1u);
        EXPECT_EQ(result[0], Value("maximumRecordsCustomerList"));
        EXPECT_FALSE(error.isSet());
    }
    {
        ns::Error error;
        // One bad row does not spoil the others. C2 has too few fields and the lone text has none,
        // yet both still give a customer, the second without a code, and both are reported. The
        // limit text counts as a message only in first place. Here, at the end, it gives an entry
        // that is no customer, shown as "?".
        auto result = engine.prepareArrayFromJSONStatements(
            {row("C1", 12), row("C2", 5), Value("a lone text"), row("C3", 20), Value("maximumRecordsCustomerList")},
            &error);
        EXPECT_EQ(codes(result), (std::vector<std::string>{"C1", "C2", "", "C3", "?"}));
        EXPECT_EQ(error.domain, CustomerCriteriaMethods::kJSONParsingErrorDomain);
        // The code is 0 although something went wrong, so the error has to be recognised by its
        // domain.
        EXPECT_EQ(error.code, 0);
        const std::string details = error.userInfo["errorDetails"].stringValue();
        // The details name each bad row by its position counted from 0, so C2 is 1 and the lone
        // text is 2, followed by its first field and the whole row joined with semicolons. C3 is
        // absent: 20 fields are more than the 12 of a good row, and extra fields are no error.
        EXPECT_NE(details.find(": 1, "), std::string::npos) << details;
        EXPECT_NE(details.find(": 1[:]C2"), std::string::npos) << details;
        EXPECT_NE(details.find(": 2, "), std::string::npos) << details;
        EXPECT_NE(details.find(": a lone text"), std::string::npos) << details;
        EXPECT_NE(details.find("1[:]C2;2[:]v2;3[:]v3;4[:]v4;5[:]v5"), std::string::npos) << details;
        EXPECT_EQ(details.find("C3"), std::string::npos) << details;
    }
}

// The source list is a statement of its own made with the captions: a quote in a caption is a quote in the text.
TEST_F(CustomerCriteriaMethodsTest, TheSourceListReadsCaptionsWithQuotes) {
    // The translation table has one column per language, and the name is joined into the INSERT
    // below as it stands. It must therefore be a plain name, or the test stops here.
    const std::string language = SettingsBundle::languageSelection().stringValue();
    ASSERT_TRUE(CriteriaMethods::isPlainName(language));
    apptest::rawExecute("INSERT INTO translation (keyword, " + language +
                        ") VALUES ('labelFromStore', 'Store''s own'), ('labelFromStoreGroup', 'Group''s')");
    apptest::rawExecute("INSERT INTO club (code, descr, active) VALUES ('GOLD', 'Gold', 1)");
    apptest::rawExecute("UPDATE store SET storegroup = 'G1'");
    NEBOrmClass::uncacheAllModelsDictionary();
    auto entries = CriteriaList::getDefaultCriteriaForListArray({"fromsource"});
    // The default is a code of the source list, so the criterion has to run the list's statement
    // to find the caption that belongs to it.
    entries[0]->setDef_value("1");
    // Replaces the configured field list with the entries handed in, so that the engine builds the
    // source criterion and nothing else.
    class Engine : public CustomerCriteriaMethods {
    public:
        ListEntries entries;
        ListEntries getModelOrderClassFields() const override { return entries; }
    } sourceOnly;
    sourceOnly.entries = entries;
    auto criteria = sourceOnly.modelCriterioArrayForModelClass("Customer");
    ASSERT_EQ(criteria.size(), 1u);
    EXPECT_EQ(criteria[0]->pickerClass(), "Custom");
    ns::Error error;
    // The captions are literals inside this statement, so an undoubled quote in Store's own would
    // break the SQL and set the error.
    auto rows = criteria[0]->modelDataPicker()->getModelResultsArray(&error);
    EXPECT_FALSE(error.isSet()) << error.domain;
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->size(), 2u);
    EXPECT_EQ(criteria[0]->value(), "1");
    // The quote was doubled only for the SQL. The text that comes back has a single one again.
    EXPECT_EQ(criteria[0]->displayValue(), "Group's");
}

// Order counts as well as content: the criteria are compared by position.
TEST_F(CustomerCriteriaMethodsTest, TheDefaultCriteria) {
    auto criteria = engine.modelCriterioArrayForModelClass("Customer");
    struct Expected {
        const char* column;
        const char* key;
        const char* picker;
        bool isSwitch;
    };
    // A null key means that the caption is not compared for that row.
    const Expected expected[] = {
        {"code", "labelCode", "", false},
        {"fname", "labelFname", "", false},
        {"lname", "labelLname", "", false},
        {"address", "labelAddress", "", false},
        {"zip", "labelZip", "", false},
        {"curuser", "labelFromUser", "", true},
        {"custgroup", nullptr, "CustGroup", false},
        {"cardnumber", "labelCardNumber", "", false},
        {"custgroupcolor", nullptr, "CustGroupColor", false},
        {"custgroupcolor2", nullptr, "CustGroupColor2", false},
        {"custgroup2", nullptr, "CustGroup2", false},
        {"custgroup3", nullptr, "CustGroup3", false},
    };
    // The test has to stop on a different count, because the loop uses the index of one list to
    // read the other.
    ASSERT_EQ(criteria.size(), std::size(expected));
    for (std::size_t i = 0; i < criteria.size(); ++i) {
        EXPECT_EQ(criteria[i]->columnName(), expected[i].column);
        // The group captions are the custom labels of the store's country.
        if (expected[i].key) {
            EXPECT_EQ(criteria[i]->translationKey(), expected[i].key) << expected[i].column;
        }
        EXPECT_EQ(criteria[i]->pickerClass(), expected[i].picker) << expected[i].column;
        EXPECT_EQ(criteria[i]->isSwitch(), expected[i].isSwitch) << expected[i].column;
        // Columns whose name starts with custgroup, from custgroup to custgroup3 and both colours,
        // must allow several values, and the others must not.
        EXPECT_EQ(criteria[i]->multiselect() != 0, std::string(expected[i].column).find("custgroup") == 0)
            << expected[i].column;
    }
    // Position 7 is cardnumber. Its type is ASCII, unlike the NSString of an ordinary text column
    // such as fname.
    EXPECT_EQ(criteria[7]->columnType(), "ASCII");
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
