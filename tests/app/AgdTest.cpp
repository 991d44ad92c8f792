// The agenda appointment: the appointments of a range of days (the logged-in users' clubs, cancelled ones on
// request, status and contact way joined in), the status once activities are read, the appointment of an activity
// and the change tests that tell the agenda which days to refresh.
#include <gtest/gtest.h>

#include "AgendaTestSupport.h"
#include "records/Agd.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

class LoggedInUsers : public RecordRefreshService {
public:
    std::vector<std::string> users;
    std::vector<std::string> activeAttendanceIusers() override { return users; }
};

class AgdTest : public AppRecordsTest {
protected:
    void SetUp() override {
        AppRecordsTest::SetUp();
        insertActivityTypes();
        rawExecute("INSERT INTO iuser (code, descr, clubs) VALUES ('U1', 'One', 'GOLD'), ('U2', 'Two', 'SILVER')");
        rawExecute("INSERT INTO club_customer (club, customer, active) VALUES ('GOLD', 'C1', 1), ('BRONZE', 'C2', 1)");
        refresh->users = {"U1", "U2"};
        AppNeighbours::setRecordRefresh(refresh);
    }
    // An appointment of the customer starting at the GMT time, its activity recorded in the club.
    std::shared_ptr<Agd> appointment(const std::string& customer, const std::string& start,
                                     const std::string& club = "GOLD") {
        auto at = saveAt(customer, "APP", start);
        at->setClub(club);
        at->setContact_way(2);
        at->saveOnConnection(nullptr);
        auto agd = std::make_shared<Agd>();
        agd->initWithDefaultValues();
        agd->setStart_atid(at->atid());
        agd->setPda(at->pda());
        agd->setInsdate(gmt(start.substr(0, 10) + " 00:00:00"));
        agd->saveOnConnection(nullptr);
        return agd;
    }
    static std::vector<std::string> customersOf(const std::optional<Agd::Agds>& list) {
        std::vector<std::string> out;
        if (list)
            for (const auto& agd : *list) out.push_back(agd->customer().stringValue());
        return out;
    }
    std::shared_ptr<LoggedInUsers> refresh = std::make_shared<LoggedInUsers>();
};

TEST_F(AgdTest, TheAppointmentsOfARangeOfDays) {
    appointment("C1", "2026-01-05 10:00:00");
    appointment("C2", "2026-01-05 11:00:00");            // a member of another club only
    appointment("C3", "2026-01-05 12:00:00");            // no membership, recorded in a logged-in club
    appointment("C4", "2026-01-05 13:00:00", "BRONZE");  // no membership, recorded elsewhere
    appointment("C1", "2026-01-06 09:00:00");
    const struct {
        const char* from;
        std::optional<std::string> to;
        std::vector<std::string> customers;
    } cases[] = {
        {"2026-01-05 18:00:00", std::nullopt, {"C1", "C3"}},
        {"2026-01-05 00:00:00", "2026-01-06 23:00:00", {"C1", "C3", "C1"}},
        {"2026-01-05 18:00:00", "2026-01-04 00:00:00", {"C1", "C3"}},  // an end before the start: the start's day
        {"2026-01-07 00:00:00", std::nullopt, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        std::optional<ns::Date> to = c.to ? std::optional<ns::Date>(gmt(*c.to)) : std::nullopt;
        EXPECT_EQ(customersOf(Agd::fetchAgdFromDate(gmt(c.from), to, "", false)), c.customers);
    }
    EXPECT_FALSE(Agd::fetchAgdFromDate(std::nullopt, std::nullopt, "", false));
    EXPECT_EQ(customersOf(Agd::fetchAgdFromDate(gmt("2026-01-05 00:00:00"), "U2", false)), std::vector<std::string>{});
    // With no logged-in clubs every appointment of the store qualifies.
    refresh->users.clear();
    EXPECT_EQ(customersOf(Agd::fetchAgdFromDate(gmt("2026-01-05 00:00:00"), "", false)),
              (std::vector<std::string>{"C1", "C2", "C3", "C4"}));
}

TEST_F(AgdTest, StatusAndContactWayFromTheRangeAndFromTheActivities) {
    auto open = appointment("C1", "2026-01-05 10:00:00");
    auto done = appointment("C1", "2026-01-05 11:00:00");
    auto cancelled = appointment("C1", "2026-01-05 12:00:00");
    auto followUp = saveAt("C1", "APP", "2026-01-05 11:30:00", done->startAt());
    done->setFinish_atid(followUp->atid());
    done->setFinish_pda(followUp->pda());
    done->saveOnConnection(nullptr);
    auto start = cancelled->startAt();
    start->setIscanceled(1);
    start->saveOnConnection(nullptr);

    EXPECT_EQ(Agd::fetchAgdFromDate(gmt("2026-01-05 00:00:00"), "", false)->size(), 2u);
    auto day = Agd::fetchAgdFromDate(gmt("2026-01-05 00:00:00"), "", true);
    ASSERT_TRUE(day);
    ASSERT_EQ(day->size(), 3u);
    EXPECT_EQ((*day)[0]->getAgendaStatus(), 2);
    EXPECT_EQ((*day)[0]->getAgendaContactWay(), Value(2));
    EXPECT_EQ((*day)[1]->getAgendaStatus(), 1);
    EXPECT_EQ((*day)[1]->getAgendaContactWay(), Value(0));  // the follow-up's, null counting as 0
    EXPECT_EQ((*day)[2]->getAgendaStatus(), 3);
    EXPECT_EQ((*day)[0]->activityType(), Value(1));
    EXPECT_EQ((*day)[0]->clubCode(), Value("GOLD"));

    // The fetched status stands until an activity is read; then the activities decide.
    rawExecute("DELETE FROM at WHERE atid = " + followUp->atid().stringValue());
    auto fetchedDone = (*day)[1];
    EXPECT_EQ(fetchedDone->getAgendaStatus(), 1);
    ASSERT_TRUE(fetchedDone->startAt());
    EXPECT_EQ(fetchedDone->getAgendaStatus(), 2);
    fetchedDone->setStart_atid(Value());
    EXPECT_EQ(fetchedDone->startAt(), nullptr);
    fetchedDone->setStartAt(nullptr);  // clears the fetched status: no starting activity
    EXPECT_EQ(fetchedDone->getAgendaStatus(), Agd::kNoStatus);
}

TEST_F(AgdTest, TheAppointmentOfAnActivityAndTheChangeTests) {
    auto agd = appointment("C1", "2026-01-05 10:00:00");
    auto start = agd->startAt();
    auto followUp = saveAt("C1", "APP", "2026-01-05 10:30:00", start);
    agd->setFinish_atid(followUp->atid());
    agd->setFinish_pda(followUp->pda());
    agd->saveOnConnection(nullptr);
    ASSERT_TRUE(Agd::fetchAgdFromAt(start.get(), nullptr));
    EXPECT_EQ(Agd::fetchAgdFromAt(start.get(), nullptr)->codeid(), agd->codeid());
    EXPECT_EQ(Agd::fetchAgdFromAt(followUp.get(), nullptr)->codeid(), agd->codeid());
    EXPECT_EQ(Agd::fetchAgdFromAt(saveAt("C1", "CALL", "2026-01-05 10:00:00").get(), nullptr), nullptr);

    auto loaded = Agd::initWithCodeid(agd->codeid().integerValue(), kDevice);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->originInsdate(), Value());
    loaded->setInsdate(gmt("2026-01-05 15:00:00"));
    EXPECT_FALSE(loaded->didInsDateUpdated());  // the same day
    loaded->setInsdate(gmt("2026-01-08 00:00:00"));
    EXPECT_TRUE(loaded->didInsDateUpdated());
    EXPECT_EQ(loaded->originInsdate(), Value(gmt("2026-01-05 00:00:00")));
    auto fresh = std::make_shared<Agd>();
    fresh->setInsdate(gmt("2026-01-05 00:00:00"));
    fresh->setInsdate(gmt("2026-01-06 00:00:00"));
    EXPECT_EQ(fresh->originInsdate(), Value());

    // A loaded starting activity whose start moved.
    ASSERT_TRUE(loaded->startAt());
    EXPECT_FALSE(loaded->didStartDateTimeUpdated());
    loaded->startAt()->setStart(gmt("2026-01-05 11:00:00"));
    EXPECT_TRUE(loaded->didStartDateTimeUpdated());

    // Undoing the completion clears the follow-up's device too.
    loaded->setFinish_atid(Value());
    loaded->saveOnConnection(nullptr);
    EXPECT_EQ(rawRows("SELECT finish_pda FROM agd").at(0).at("finish_pda"), "NULL");
    EXPECT_EQ(rawScalar("SELECT count(*) FROM agd_log"), 3);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
