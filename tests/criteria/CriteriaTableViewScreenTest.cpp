// Pictures of the criteria list as a store employee sees it: a list of criteria of every kind, some chosen, with an
// inline date row open, and with the alert line of a mandatory criterion left empty at a search; in both skins, on a
// phone and a tablet, under build/screens/criteria/. Every picture must pass the screen audit.
#include <gtest/gtest.h>

#include <functional>

#include "CriteriaListTestSupport.h"
#include "ns/Calendar.h"
#include "ns/Clock.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using criteriatest::CriteriaArray;
using criteriatest::criterion;

// A customer search's criteria: a code and a period already chosen, a store picked from a list, dates, phone
// digits, the tourist switch, and the e-mail the search requires.
CriteriaArray customerCriteria() {
    auto code = criterion("code", "labelCode");
    code->setValueObject(ns::Value("A-1042"));
    auto from = criterion("fdate", "timeFrom", "Date");
    from->setValueObject(ns::Value(ns::Calendar::current().startOfDay(ns::Clock::current().now())));
    auto to = criterion("tdate", "timeTo", "Date");
    auto store = criterion("store", "labelStore", "CustomStores");
    store->setValueObject(ns::Value{{"code", "S1"}, {"descr", "Central store"}});
    auto phone = criterion("phone", "labelPhone", "NUMPAD");
    auto tourist = criterion("tourist", "labelIsTourist");
    tourist->setIsSwitch(true);
    auto email = criterion("email", "labelEmail");
    email->setIsMandatory(true);
    return {code, from, to, store, phone, tourist, email};
}

struct State {
    const char* name;
    // What the person does before the picture is taken.
    std::function<void(criteriatest::CriteriaListTest&)> act;
};

class CriteriaTableViewScreenTest : public criteriatest::CriteriaListTest {
protected:
    std::vector<State> states() {
        return {
            {"open-date", [this](criteriatest::CriteriaListTest&) { tapRow(2); }},
            {"mandatory", [this](criteriatest::CriteriaListTest&) { tap(screen->searchButton()); }},
        };
    }
};

TEST_F(CriteriaTableViewScreenTest, TheListWithAnOpenDateRowAndAMissingMandatoryValuePassesTheAudit) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            for (const State& state : states()) {
                const std::string name = std::string(skin) + "-" + form.name + "-" + state.name;
                SCOPED_TRACE(name);
                open(form, customerCriteria(), skin);
                state.act(*this);
                if (std::string(state.name) == "open-date") {
                    ASSERT_NE(cell(2), nullptr);
                    EXPECT_TRUE(cell(2)->isMoreInfoButtonSelected());
                } else {
                    EXPECT_EQ(owner->searches, 0);
                }
                const auto report = shoot(name);
                EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
            }
        }
    }
    writeFindings();
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
