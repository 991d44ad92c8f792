// Required-column rules: the table of rule cases on customer records, the columns a rule marks, the values that go
// in as typed operands (a customer's text never becomes part of the rule), and the rule lookup for the login
// store's country.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "ReferenceRows.h"
#include "records/AppRecordCache.h"
#include "records/CustParamRequiredColumn.h"
#include "records/Customer.h"
#include "records/CustomerCard.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;
using Rule = CustParamRequiredColumn;

namespace {

std::shared_ptr<Customer> customerWith(std::initializer_list<std::pair<const char*, Value>> values) {
    auto customer = std::make_shared<Customer>();
    for (const auto& [key, value] : values) customer->setValueForKey(value, key);
    return customer;
}

bool meets(const std::string& rule, const std::shared_ptr<Customer>& customer) {
    return Rule::evaluateLogicType(Value(rule), std::static_pointer_cast<NEBOrmModel>(customer));
}

}  // namespace

TEST(RequiredColumnRule, TableOfCases) {
    const ns::Date march = ns::Date::fromTimeIntervalSince1970(1710000000);  // 2024-03-09 in any zone
    struct Case {
        const char* rule;
        std::shared_ptr<Customer> customer;
        bool expected;
    } cases[] = {
        {"[fname]", customerWith({}), false},  // null: 0>0
        {"[fname]", customerWith({{"fname", "Ann"}}), true},
        {"[fname]", customerWith({{"fname", ""}}), false},  // length 0
        {"[fname]", customerWith({{"fname", " "}}), true},  // blanks count
        {"[email]!='' AND [mobile]", customerWith({{"email", "a@b.gr"}}), false},
        {"[email]!='' AND [mobile]", customerWith({{"email", "a@b.gr"}, {"mobile", "69"}}), true},
        {"[email]!='' and [mobile]", customerWith({{"email", ""}, {"mobile", "69"}}), false},
        {"[daybirth]", customerWith({{"daybirth", 0.5}}), false},  // integer part 0
        {"[daybirth]", customerWith({{"daybirth", 2}}), true},
        {"[daybirth]", customerWith({{"daybirth", -3}}), false},
        {"[daybirth]>=10", customerWith({{"daybirth", 10}}), true},  // written 10.00
        {"[daybirth]>=10", customerWith({{"daybirth", 9.999}}), false},
        {"[daybirth]<=10 && [daybirth]!=3", customerWith({{"daybirth", 3}}), false},
        {"[daybirth]==12.5", customerWith({{"daybirth", 12.5}}), true},
        {"[agreed] AND [fname]", customerWith({{"fname", "Ann"}}), true},
        {"[handmode] OR [fname]", customerWith({}), true},
        {"[Fname]", customerWith({{"fname", "Ann"}}), false},  // not a column: its brackets stay
        {"[nosuchcolumn]", customerWith({{"fname", "Ann"}}), false},
        {"[fname] > 3", customerWith({{"fname", "Ann"}}), false},  // presence then ">": does not parse
        {"([fname] OR [lname]) AND NOT [mobile]", customerWith({{"lname", "Lee"}}), true},
        {"![fname] || [lname]", customerWith({{"fname", "A"}}), false},
        {"[first_purchase]>='2024-01-01 00:00:00'", customerWith({{"first_purchase", Value(march)}}), true},
        {"[first_purchase]", customerWith({{"first_purchase", Value(march)}}), true},  // 19 characters
        {"[fname]=='50%'", customerWith({{"fname", "50%"}}), true},
        {"[fname]==", customerWith({{"fname", "Ann"}}), false},
        {"", customerWith({{"fname", "Ann"}}), false},
        {"[fname]=='Ann' OR", customerWith({{"fname", "Ann"}}), false},
        {"[daybirth]=='2'", customerWith({{"daybirth", 2}}), false},  // a number and a text do not compare
    };
    for (const Case& c : cases) EXPECT_EQ(meets(c.rule, c.customer), c.expected) << c.rule;
}

TEST(RequiredColumnRule, StarAndRecordLists) {
    EXPECT_TRUE(Rule::evaluateLogicType(Value("*"), std::optional<Rule::Records>(Rule::Records{})));
    EXPECT_FALSE(Rule::evaluateLogicType(Value("*"), std::optional<Rule::Records>()));
    EXPECT_TRUE(Rule::evaluateLogicType(Value("*")));
    EXPECT_FALSE(Rule::evaluateLogicType(Value("[agreed]")));  // no record: the marker stays
    EXPECT_FALSE(Rule::evaluateLogicType(Value("[fname]"), std::shared_ptr<NEBOrmModel>()));

    // The first record whose class has a column fills it (a null value too); later records fill only what is
    // left, so the customer's value wins where an attached record has the same column.
    auto customer = customerWith({{"fname", "Ann"}, {"curstore", "S1"}});
    auto card = std::make_shared<CustomerCard>();
    card->setCardnumber("123");
    card->setCurstore("S2");
    const Rule::Records both{customer, card};
    EXPECT_TRUE(Rule::evaluateLogicType(Value("[fname] AND [cardnumber]"), std::optional<Rule::Records>(both)));
    EXPECT_TRUE(Rule::evaluateLogicType(Value("[curstore]=='S1'"), std::optional<Rule::Records>(both)));
    const Rule::Records reversed{card, customer};
    EXPECT_FALSE(Rule::evaluateLogicType(Value("[curstore]=='S1'"), std::optional<Rule::Records>(reversed)));
    EXPECT_FALSE(Rule::evaluateLogicType(Value("[cardnumber]"), std::optional<Rule::Records>(Rule::Records{customer})));
}

TEST(RequiredColumnRule, ColumnsOfARule) {
    using Columns = std::optional<std::vector<std::string>>;
    EXPECT_EQ(Rule::getColumnsFromLogicType(Value("[fname] AND [email]!='' AND [fname]")), Columns({"fname", "email"}));
    EXPECT_EQ(Rule::getColumnsFromLogicType(Value("[Fname] AND [1x]")), Columns());
    EXPECT_EQ(Rule::getColumnsFromLogicType(Value("x[fname]")), Columns({"x", "fname"}));
    EXPECT_EQ(Rule::getColumnsFromLogicType(Value("[\xCF\x8C\xCE\xBD\xCE\xBF\xCE\xBC\xCE\xB1]")),  // lower-case Greek
              Columns({"\xCF\x8C\xCE\xBD\xCE\xBF\xCE\xBC\xCE\xB1"}));
    EXPECT_EQ(Rule::getColumnsFromLogicType(Value(" \n")), Columns());
    EXPECT_EQ(Rule::getColumnsFromLogicType(Value()), Columns());
}

TEST(RequiredColumnRule, ValuesGoInAsOperands) {
    auto customer = customerWith({{"email", "a'@b.gr"}});
    const Rule::BoundLogicType bound = Rule::updateLogicType("[email]!='' AND [mobile] AND [agreed]", customer.get());
    EXPECT_EQ(bound.format, "%@!='' AND 0>0 AND 1>0");
    EXPECT_EQ(bound.arguments, (ns::Array{Value("a'@b.gr")}));
    EXPECT_FALSE(bound.hasUnfilledMarker());
    const Rule::BoundLogicType presence = Rule::updateLogicType("[email] OR [fname]", customer.get(), {{"email"}});
    EXPECT_EQ(presence.format, "%@>0 OR [fname]");
    EXPECT_EQ(presence.arguments, (ns::Array{Value(7)}));
    EXPECT_TRUE(presence.hasUnfilledMarker());
}

// A customer's value stays a value, whatever it holds: it cannot make a rule true, false or unparsable, and it
// cannot become a marker that a later record fills.
TEST(RequiredColumnRule, InjectionCorpusStaysValues) {
    std::vector<std::string> corpus = injectionCorpus();
    corpus.insert(corpus.end(), {"' OR 1==1 OR 'x", "\" OR TRUEPREDICATE OR \"", ") OR (1>0", "[lname]", "]",
                                 "%@ %K %%", std::string("nul\0byte", 8), "\xC3\x28 invalid", "\\", "a\\'b"});
    for (const std::string& value : corpus) {
        auto customer = customerWith({{"fname", Value(value)}, {"lname", "Lee"}});
        EXPECT_FALSE(meets("[fname]=='secret'", customer)) << value;
        EXPECT_TRUE(meets("[fname]!='secret'", customer)) << value;
        EXPECT_TRUE(meets("[fname] AND [lname]=='Lee'", customer)) << value;
        EXPECT_FALSE(meets("[fname] AND [mobile]", customer)) << value;
        // The same text on both sides compares equal: it went in unchanged.
        auto other = customerWith({{"lname", Value(value)}});
        const Rule::Records pair{customer, other};
        EXPECT_TRUE(Rule::evaluateLogicType(Value("[fname]=='" + std::string("x") + "' OR [lname]!='x'"),
                                            std::optional<Rule::Records>(pair)))
            << value;
    }
}

class RequiredColumnRuleFetchTest : public AppRecordsTest {};

TEST_F(RequiredColumnRuleFetchTest, OnlyRulesOfTheLoginStoresCountry) {
    saveStore(kStore, "GR");
    saveRow<Rule>({{"cust_param_scenario", "ZV"}, {"country", "GR"}, {"source", "Customer"}, {"logictype", "[fname]"}});
    saveRow<Rule>({{"cust_param_scenario", "ZV"}, {"country", "DE"}, {"source", "Consultation"}, {"logictype", "*"}});
    saveRow<Rule>({{"cust_param_scenario", "ZV"}, {"country", "GR"}, {"source", "GtShipping"}, {"logictype", "*"}});

    auto all = Rule::fetchCustParamRequiredColumnForScenario(std::string("ZV"));
    ASSERT_TRUE(all.has_value());
    EXPECT_EQ(all->size(), 2u);
    EXPECT_FALSE(Rule::fetchCustParamRequiredColumnForScenario(std::nullopt).has_value());
    EXPECT_EQ(Rule::cachedCustParamRequiredColumnForScenario(std::string("ZV"), std::string("Consultation")), nullptr);
    auto rule = Rule::cachedCustParamRequiredColumnForScenario(std::string("ZV"), std::string("Customer"));
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->logictype(), Value("[fname]"));
    EXPECT_EQ(Rule::cachedCustParamRequiredColumnForScenario(std::string("ZV"), std::nullopt), nullptr);

    // Cached: a changed row is not read again until the caches are emptied; the copy handed out is the caller's.
    rule->setLogictype("changed");
    rawExecute("UPDATE cust_param_required_column SET logictype = 'X' WHERE source = 'Customer'");
    EXPECT_EQ(Rule::cachedCustParamRequiredColumnForScenario(std::string("ZV"), std::string("Customer"))->logictype(),
              Value("[fname]"));
    NEBOrmClass::uncacheAllModelsDictionary();
    EXPECT_EQ(Rule::cachedCustParamRequiredColumnForScenario(std::string("ZV"), std::string("Customer"))->logictype(),
              Value("X"));

    // A login store without a known country finds no rule.
    session->setStoreCode(std::string("S9"));
    NEBOrmClass::uncacheAllModelsDictionary();
    EXPECT_TRUE(Rule::fetchCustParamRequiredColumnForScenario(std::string("ZV"))->empty());
}

TEST_F(RequiredColumnRuleFetchTest, ScenarioSourceAndCountryAreValues) {
    std::vector<std::string> corpus = injectionCorpus();
    corpus.push_back("\xC3\x28");  // not UTF-8: found by nothing, harms nothing
    saveStore(kStore, "GR'--");
    int n = 0;
    for (const std::string& code : injectionCorpus()) {
        saveRow<Rule>({{"cust_param_scenario", Value(code)},
                       {"country", "GR'--"},
                       {"source", Value(code)},
                       {"logictype", Value(std::to_string(n++))}});
    }
    n = 0;
    for (const std::string& code : injectionCorpus()) {
        auto rules = Rule::fetchCustParamRequiredColumnForScenario(code, code);
        ASSERT_TRUE(rules.has_value());
        ASSERT_EQ(rules->size(), 1u) << code;
        EXPECT_EQ(rules->front()->logictype(), Value(std::to_string(n++)));
    }
    EXPECT_TRUE(Rule::fetchCustParamRequiredColumnForScenario(std::string("\xC3\x28"))->empty());
    EXPECT_EQ(rawScalar("SELECT count(*) FROM cust_param_required_column"),
              static_cast<long long>(injectionCorpus().size()));
}

// A rule from the server nested past any sane depth is not met (its parse fails): never a crash.
TEST(RequiredColumnRule, DeeplyNestedRulesAreNotMet) {
    const auto customer = customerWith({{"fname", "Ann"}});
    const std::string rules[] = {
        std::string(15000, '(') + "[fname]" + std::string(15000, ')'), std::string(30000, '!') + "[fname]",
        std::string(40, '(') + "[fname]" + std::string(40, ')'),  // a sane depth still reads
    };
    EXPECT_FALSE(meets(rules[0], customer));
    EXPECT_FALSE(meets(rules[1], customer));
    EXPECT_TRUE(meets(rules[2], customer));
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
