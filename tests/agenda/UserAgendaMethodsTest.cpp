// The agenda engine on a real database file: day keys in several time zones, the day caches with the queries a
// read costs, the filter notices, the typed club and user filter, the caches kept in step with saves and with a
// change of user, the builders of appointments, campaign calls and shifts, and the agenda tabs.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AgendaEngineTestSupport.h"
#include "AgendaTestSupport.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/Globals.h"
#include "Menu/MenuItem.h"
#include "TestContainer.h"
#include "ThemeCategories/UIColorSkin.h"
#include "agenda/engine/UserAgendaMethods.h"
#include "ns/NotificationCenter.h"
#include "ns/TimeZone.h"
#include "records/Agd.h"
#include "records/AttendanceShift.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace agendatest;
using Items = UserAgendaMethods::Items;

namespace {

// An engine that counts the queries its builders run (one each).
class CountingEngine : public UserAgendaMethods {
public:
    int queries = 0;
    std::optional<DayItems> createAppointmentItemsForDate(ns::Date date, const std::vector<ns::Date>& run) override {
        ++queries;
        return UserAgendaMethods::createAppointmentItemsForDate(date, run);
    }
    std::optional<DayItems> createScheduleItemsForDate(ns::Date date, const std::vector<ns::Date>& run) override {
        ++queries;
        return UserAgendaMethods::createScheduleItemsForDate(date, run);
    }
};

std::vector<std::string> titles(const Items& items) {
    std::vector<std::string> out;
    for (const auto& item : items) out.push_back(item->title());
    return out;
}

std::vector<std::string> customers(const Items& items) {
    std::vector<std::string> out;
    for (const auto& item : items) out.push_back(item->record()->valueForKey("customer").stringValue());
    return out;
}

class UserAgendaMethodsTest : public apptest::AppRecordsTest {
protected:
    void SetUp() override {
        AppRecordsTest::SetUp();
        m_zone = ns::TimeZone::defaultTimeZone();
        ns::TimeZone::setDefaultTimeZone(ns::TimeZone::gmt());
        apptest::insertActivityTypes();
        apptest::rawExecute(
            "INSERT INTO iuser (code, descr, clubs) VALUES ('U1', 'Eleni', 'GOLD'), ('U2', 'Nikos', 'GOLD')");
        apptest::rawExecute("INSERT INTO store (code, descr) VALUES ('S1', 'Centre'), ('S2', 'Harbour')");
        apptest::rawExecute("INSERT INTO customer (code, lname, active) VALUES ('C1', 'One', 1), ('C2', 'Two', 1)");
        engine = std::make_shared<CountingEngine>();
        engine->registerNotifications();
        engine->addDelegate(delegate);
    }
    void TearDown() override {
        engine.reset();
        ns::TimeZone::setDefaultTimeZone(m_zone);
        AppRecordsTest::TearDown();
    }
    static void add(const Appointment& a) { apptest::rawExecute(appointmentSql(a)); }
    void postActivity(const std::shared_ptr<Agd>& agd) {
        ns::Value info;
        info.set("Agd", ns::Value(agd));
        ns::NotificationCenter::defaultCenter().post(UserAgendaMethods::kActivityNotification, ns::Value(agd), info);
    }

    std::shared_ptr<CountingEngine> engine;
    std::shared_ptr<RecordingAgendaDelegate> delegate = std::make_shared<RecordingAgendaDelegate>();

private:
    ns::TimeZone m_zone = ns::TimeZone::gmt();
};

TEST(UserAgendaDayKeyTest, ALocalAfternoonIsFiledUnderMidnightGmtOfItsDayInEveryZone) {
    const ns::TimeZone before = ns::TimeZone::defaultTimeZone();
    for (const char* zone : {"Europe/Athens", "Europe/London", "America/New_York"}) {
        ns::TimeZone::setDefaultTimeZone(*ns::TimeZone::named(zone));
        const ns::Date local = GlobalFormatters::dbDateTimeFormatter()->dateFromString("2025-03-10 14:30:00").value();
        EXPECT_EQ(UserAgendaMethods::dayKeyForDate(local), day("2025-03-10")) << zone;
        const ns::Date lateEvening =
            GlobalFormatters::dbDateTimeFormatter()->dateFromString("2025-03-10 23:59:00").value();
        EXPECT_EQ(UserAgendaMethods::dayKeyForDate(lateEvening), day("2025-03-10")) << zone;
    }
    ns::TimeZone::setDefaultTimeZone(before);
    EXPECT_EQ(day("2025-03-11").timeIntervalSince1970() - day("2025-03-10").timeIntervalSince1970(),
              UserAgendaMethods::kDaySeconds);
}

TEST_F(UserAgendaMethodsTest, AWeekCostsOneQueryAndItsEmptyDaysAreHits) {
    add({1, "C1", "U1", "2026-01-05"});
    add({2, "C2", "U1", "2026-01-06", "11:00:00"});
    const std::vector<ns::Date> week{day("2026-01-05"), day("2026-01-11")};
    engine->setUserFilter(2);

    EXPECT_EQ(customers(engine->getItemsArrayForDate(day("2026-01-05"), week, 0)), std::vector<std::string>{"C1"});
    EXPECT_EQ(engine->queries, 1);
    EXPECT_TRUE(engine->getItemsArrayForDate(day("2026-01-08"), week, 0).empty());
    EXPECT_EQ(customers(engine->getItemsArrayForDate(day("2026-01-06"), {}, 0)), std::vector<std::string>{"C2"});
    EXPECT_EQ(engine->queries, 1);
    EXPECT_EQ(engine->getDictionaryForFilter(0)->size(), 7u);

    // A run whose first day is after its last stores nothing and empties the last range.
    const ns::Date far = day("2026-02-20");
    engine->getItemsArrayForDate(far, {day("2026-02-21"), day("2026-02-19")}, 0);
    EXPECT_EQ(engine->queries, 2);
    EXPECT_EQ(engine->getDictionaryForFilter(0)->count(far), 0u);
    EXPECT_TRUE(engine->getLastDictionaryForFilter(0)->empty());
}

TEST_F(UserAgendaMethodsTest, ADayOutsideTheWindowIsFetchedAgainAfterAnyOtherMiss) {
    // The window is fixed at first use: 120 days either side of the clock's 2026-01-01.
    engine->minCachedDate();
    clock->advance(200 * UserAgendaMethods::kDaySeconds);
    const ns::Date outside = day("2026-05-02");  // 121 days out
    engine->getItemsArrayForDate(outside, {}, 0);
    engine->getItemsArrayForDate(outside, {}, 0);
    EXPECT_EQ(engine->queries, 1) << "still in the last range";
    engine->getItemsArrayForDate(day("2026-01-12"), {}, 0);
    engine->getItemsArrayForDate(outside, {}, 0);
    EXPECT_EQ(engine->queries, 3);
    engine->getItemsArrayForDate(day("2026-01-12"), {}, 0);
    EXPECT_EQ(engine->queries, 3) << "inside the window: kept";
}

TEST_F(UserAgendaMethodsTest, TheSummaryListsTheOtherTabsAfreshAndHasNoCache) {
    add({1, "C1", "U1", "2026-01-05"});
    UserAgendaMethods::MenuItems tabs;
    for (const char* identifier : {"agendaMainAppointmentID", "agendaMainSummaryID", "agendaMainTodoID", "other"}) {
        tabs.push_back(MenuItem::create());
        tabs.back()->setMenuIdentifier(identifier);
        tabs.back()->setMenuLabel(std::string("label-") + identifier);
    }
    engine->setActiveMenuItemsArray(tabs);
    const Items first = engine->getItemsArrayForDate(day("2026-01-05"), {}, UserAgendaMethods::kSummary);
    EXPECT_EQ(titles(first), (std::vector<std::string>{"label-agendaMainAppointmentID", "label-agendaMainTodoID"}));
    EXPECT_EQ(first[0]->itemArray().size(), 1u);
    EXPECT_EQ(first[0]->iuserCode(), "U1");
    const Items second = engine->getItemsArrayForDate(day("2026-01-05"), {}, UserAgendaMethods::kSummary);
    EXPECT_NE(first[0], second[0]);
    EXPECT_EQ(engine->getDictionaryForFilter(UserAgendaMethods::kSummary), nullptr);
}

TEST_F(UserAgendaMethodsTest, FilterNoticesAreSentOnlyForRealChanges) {
    using Codes = std::optional<UserAgendaMethods::Codes>;
    struct Case {
        const char* name;
        Codes from, to;
        bool told;
    };
    const std::vector<Case> cases = {
        {"codes reordered", UserAgendaMethods::Codes{"A", "B"}, UserAgendaMethods::Codes{"B", "A"}, false},
        {"none to empty", std::nullopt, UserAgendaMethods::Codes{}, false},
        {"A to none", UserAgendaMethods::Codes{"A"}, std::nullopt, true},
        {"A to B", UserAgendaMethods::Codes{"A"}, UserAgendaMethods::Codes{"B"}, true},
    };
    for (const auto& c : cases) {
        engine->setClubCodesFilterArray(c.from);
        delegate->told.clear();
        delegate->clubs.clear();
        engine->setClubCodesFilterArray(c.to);
        EXPECT_EQ(delegate->told, c.told ? std::vector<std::string>{"club"} : std::vector<std::string>{}) << c.name;
        if (c.told) {
            EXPECT_EQ(delegate->clubs.front(), c.to) << c.name;
        }
    }

    delegate->told.clear();
    engine->applyUserFilter(engine->userFilter(), engine->statusFilter(), engine->clubCodesFilterArray());
    engine->setMainFilter(engine->mainFilter());
    EXPECT_TRUE(delegate->told.empty());
    engine->applyUserFilter(engine->userFilter(), 0, engine->clubCodesFilterArray());
    ASSERT_EQ(delegate->told, std::vector<std::string>{"filters"});
    EXPECT_EQ(delegate->changes.front().count(), 1u);
    EXPECT_EQ(delegate->changes.front()["statusFilter"].integerValue(), 0);
}

TEST_F(UserAgendaMethodsTest, ClubAndUserFiltersMatchCodesAsTheyAre) {
    add({1, "C1", "U1", "2026-01-05", "09:00:00", "GO'LD"});
    add({2, "C2", "U1", "2026-01-05", "10:00:00", "SILVER"});
    add({3, "C2", "U2", "2026-01-05", "11:00:00", "GO'LD"});
    add({4, "C1", "U2", "2026-01-05", "12:00:00", "') OR ('1'='1"});
    struct Case {
        const char* name;
        std::int64_t userFilter;
        std::optional<UserAgendaMethods::Codes> clubs;
        std::vector<std::string> iusersAndClubs;
    };
    const std::vector<Case> cases = {
        {"the store, every club", 2, std::nullopt, {"U1 GO'LD", "U1 SILVER", "U2 GO'LD", "U2 ') OR ('1'='1"}},
        {"the user alone", 1, std::nullopt, {"U1 GO'LD", "U1 SILVER"}},
        {"a club holding a quote", 2, UserAgendaMethods::Codes{"GO'LD"}, {"U1 GO'LD", "U2 GO'LD"}},
        {"the club and the user", 1, UserAgendaMethods::Codes{"GO'LD", "X"}, {"U1 GO'LD"}},
        {"a code written as a condition", 2, UserAgendaMethods::Codes{"') OR ('1'='1"}, {"U2 ') OR ('1'='1"}},
    };
    for (const auto& c : cases) {
        engine->applyUserFilter(c.userFilter, -1, c.clubs);
        std::vector<std::string> got;
        for (const auto& item : engine->getItemsArrayForDate(day("2026-01-05"), {}, 0))
            got.push_back(item->iuserCode() + " " + item->clubCode());
        EXPECT_EQ(got, c.iusersAndClubs) << c.name;
    }
}

TEST_F(UserAgendaMethodsTest, AnAppointmentMovedToTheNextDayDropsBothDays) {
    add({1, "C1", "U1", "2026-01-05"});
    const std::vector<ns::Date> week{day("2026-01-05"), day("2026-01-11")};
    engine->getItemsArrayForDate(day("2026-01-05"), week, 0);
    engine->setMainFilter(0);
    auto agd = Agd::initWithCodeid(1, "PDA-A1");
    ASSERT_TRUE(agd);
    agd->setInsdate(ns::Value(GlobalFormatters::dbDateTimeFormatter()->dateFromString("2026-01-06 00:00:00").value()));
    agd->saveOnConnection(nullptr);
    ASSERT_TRUE(agd->didInsDateUpdated());
    delegate->told.clear();
    postActivity(agd);

    const auto* cache = engine->getDictionaryForFilter(0);
    EXPECT_EQ(cache->count(day("2026-01-05")), 0u);
    EXPECT_EQ(cache->count(day("2026-01-06")), 0u);
    EXPECT_EQ(cache->count(day("2026-01-07")), 1u);
    EXPECT_EQ(delegate->told, std::vector<std::string>{"update"});
    EXPECT_EQ(delegate->updated.front().objectAs<Agd>(), agd);
    engine->setUserFilter(2);
    EXPECT_TRUE(engine->getItemsArrayForDate(day("2026-01-05"), {}, 0).empty());
    EXPECT_EQ(customers(engine->getItemsArrayForDate(day("2026-01-06"), {}, 0)), std::vector<std::string>{"C1"});
}

TEST_F(UserAgendaMethodsTest, AChangeOfUserStartsAgainFromTheSession) {
    engine->removeDelegatesInArray({delegate});
    auto schedule = UserAgendaMethods::initScheduleForUser("U1");
    schedule->addDelegate(delegate);
    schedule->addAttendanceShift(std::make_shared<AttendanceShift>(), day("2026-01-05"));
    EXPECT_EQ(schedule->selectedIuserCode(), "U1");
    session->setIuserCode(std::string("U2"));
    delegate->told.clear();
    ns::NotificationCenter::defaultCenter().post(UpdateCurrentUserNotif);
    EXPECT_EQ(schedule->selectedIuserCode(), "U2");
    EXPECT_TRUE(schedule->tempScheduledMutableDictionary().empty());
    EXPECT_EQ(delegate->told, std::vector<std::string>{"update"});
}

TEST_F(UserAgendaMethodsTest, ACancelledAppointmentIsHiddenWhilePendingAreShownUnlessLastSaved) {
    add({1, "C1", "U1", "2026-01-05", "09:00:00", "GOLD", "APP", 1});
    add({2, "C2", "U1", "2026-01-05", "10:00:00", "GOLD", "CALL"});
    engine->applyUserFilter(1, 0, std::nullopt);
    Items items = engine->getItemsArrayForDate(day("2026-01-05"), {}, 0);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->status(), 1);
    EXPECT_EQ(items[0]->imageStatus(), 3);
    EXPECT_EQ(items[0]->imageName(), "agendaAppointmentTypeAppointment");
    EXPECT_TRUE(items[0]->isHidden());
    EXPECT_EQ(items[1]->status(), 0);
    EXPECT_EQ(items[1]->imageName(), "") << "a type without an image";
    EXPECT_FALSE(items[1]->isHidden());
    EXPECT_EQ(items[1]->title(), items[1]->shortTitleMutableDictionary().at(2));
    EXPECT_EQ(items[1]->shortTitle(), "10:00");

    postActivity(Agd::initWithCodeid(1, "PDA-A1"));
    items = engine->getItemsArrayForDate(day("2026-01-05"), {}, 0);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_TRUE(items[0]->isLastUpdatedItemObject());
    EXPECT_FALSE(items[0]->isHidden());
}

TEST_F(UserAgendaMethodsTest, CallsOfTwoCampaignsFormSectionsSortedByDescription) {
    apptest::rawExecute(
        "INSERT INTO campaign (code, descr, icon_name) VALUES ('X', 'Beta', 'iconX'), ('Y', 'Alpha', NULL)");
    apptest::rawExecute(
        "INSERT INTO campaign_repeated_tran (map, pda, store, customer, club, campaign, insdate, status, iscanceled, "
        "iuser) VALUES (1, 'P', 'S1', 'C1', 'GOLD', 'X', '2026-01-05 09:00:00', 0, 0, 'U1'), "
        "(2, 'P', 'S1', 'C1', 'GOLD', 'Y', '2026-01-05 10:00:00', 1, 0, 'U1')");
    struct Case {
        std::int64_t statusFilter;
        std::vector<bool> hidden;         // Alpha, Beta
        std::vector<std::size_t> others;  // the groupByArray sizes of Alpha's and Beta's visible calls
    };
    for (const Case& c : {Case{-1, {false, false}, {1, 1}}, Case{1, {false, true}, {0, 0}}}) {
        engine->applyUserFilter(2, c.statusFilter, std::nullopt);
        const Items sections = engine->getItemsArrayForDate(day("2026-01-05"), {}, 3);
        ASSERT_EQ(titles(sections), (std::vector<std::string>{"Alpha", "Beta"}));
        EXPECT_EQ(sections[0]->sectionObject().stringValue(), "Y");
        EXPECT_EQ(sections[1]->imageName(), "iconX");
        EXPECT_EQ(sections[0]->imageStatus(), 999);
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(sections[i]->isHidden(), c.hidden[i]) << c.statusFilter << " " << i;
            const auto members = sections[i]->itemArray();
            ASSERT_EQ(members.size(), 1u);
            if (!members[0]->isHidden()) {
                EXPECT_EQ(members[0]->groupByArray().size(), c.others[i]) << c.statusFilter << " " << i;
            }
        }
        EXPECT_EQ(sections[0]->getStatus(), 1);
        EXPECT_EQ(sections[1]->getPending(), 1);
    }
}

TEST_F(UserAgendaMethodsTest, ShiftsOfAUserInTheUsersAndTheStoresView) {
    apptest::rawExecute(
        "INSERT INTO attendance_shift (codeid, pda, iuser, store, category, allday, fdategmt, tdategmt, "
        "iscancelrow, approvalstatus) VALUES "
        "(1, 'P', 'U1', 'S1', 0, 0, '2026-01-05 09:00:00', '2026-01-05 13:00:00', 0, 1), "
        "(2, 'P', 'U1', 'S1', 0, 0, '2026-01-05 15:00:00', '2026-01-05 19:00:00', 0, 0), "
        "(3, 'P', 'U1', 'S2', 0, 0, '2026-01-05 20:00:00', '2026-01-05 21:00:00', 0, 1), "
        "(4, 'P', 'U2', 'S1', 0, 0, '2026-01-05 10:00:00', '2026-01-05 18:00:00', 0, 1)");
    const std::vector<ns::Date> week{day("2026-01-05"), day("2026-01-11")};

    engine->setUserFilter(1);
    Items mine = engine->getItemsArrayForDate(day("2026-01-05"), week, 1);
    // The selected store is not named; another store is.
    EXPECT_EQ(titles(mine),
              (std::vector<std::string>{"09:00 - 13:00    ", "15:00 - 19:00    ", "20:00 - 21:00    Harbour"}));
    std::vector<std::string> shortTitles;
    for (const auto& item : mine) shortTitles.push_back(item->shortTitle());
    EXPECT_EQ(shortTitles, (std::vector<std::string>{"09:00 - 13:00", "15:00 - 19:00", "Harbour"}));
    EXPECT_EQ(mine[1]->titleColorName(), UIColorSkin::getColorThemeNameForIndex(4).value_or(""));
    EXPECT_EQ(mine[1]->borderColorName(), UIColorSkin::getColorThemeNameForIndex(8).value_or(""));

    engine->setUserFilter(2);
    Items store = engine->getItemsArrayForDate(day("2026-01-05"), week, 1);
    ASSERT_EQ(store.size(), 2u);
    EXPECT_EQ(store[0]->iuserCode(), "U1");
    EXPECT_EQ(store[0]->itemArray().size(), 2u) << "one line for the user's two shifts here";
    EXPECT_EQ(store[0]->title(), "09:00 - 13:00 Eleni");
    EXPECT_EQ(store[1]->shortTitle(), "Nikos");
    EXPECT_EQ(engine->queries, 1);

    // The shift being created comes first, and a second one for the day replaces it.
    auto shift = std::make_shared<AttendanceShift>();
    shift->initWithDefaultValues();
    engine->addAttendanceShift(shift, day("2026-01-05"));
    auto second = std::make_shared<AttendanceShift>();
    second->initWithDefaultValues();
    engine->addAttendanceShift(second, day("2026-01-05"));
    store = engine->getItemsArrayForDate(day("2026-01-05"), week, 1);
    ASSERT_EQ(store.size(), 3u);
    EXPECT_TRUE(store[0]->isTemp());
    EXPECT_EQ(store[0]->itemObject().objectAs<AttendanceShift>(), second);
    EXPECT_FALSE(engine->addAttendanceShift(nullptr, day("2026-01-05")));
}

TEST(UserAgendaTabsTest, TabsByIdentifierAndPositionInTheShippedMenu) {
    testsupport::useBundle(ORVAN_RESOURCES_DIR);
    const std::vector<std::pair<std::optional<std::string>, std::int64_t>> cases = {
        {"agendaMainAppointmentID", 0},
        {"agendaMainSummaryID", 4},
        {"agendaMainCampaignID", 3},
        {"agendaMain", UserAgendaMethods::kNone},
        {std::nullopt, UserAgendaMethods::kNone}};
    for (const auto& [identifier, filter] : cases)
        EXPECT_EQ(UserAgendaMethods::getAgendaMainFilterForIdentifier(identifier), filter)
            << identifier.value_or("none");
    EXPECT_EQ(UserAgendaMethods::getIdentifierForAgendaMainFilter(1), "agendaMainScheduledID");
    EXPECT_FALSE(UserAgendaMethods::getIdentifierForAgendaMainFilter(UserAgendaMethods::kNone));
    EXPECT_EQ(UserAgendaMethods::getActiveIndexForAgendaMainFilter(2), 2);
    EXPECT_EQ(UserAgendaMethods::getActiveIndexForAgendaMainFilter(UserAgendaMethods::kNone), UserAgendaMethods::kNone);
    EXPECT_EQ(UserAgendaMethods::getActiveMenuLabelsArray()->size(), 5u);
    auto tab = UserAgendaMethods::initWithMainFilter(2);
    ASSERT_EQ(tab->activeMenuItemsArray().size(), 1u);
    EXPECT_EQ(tab->activeMenuItemsArray()[0]->menuIdentifier(), "agendaMainTodoID");
    EXPECT_EQ(UserAgendaMethods::init()->userFilter(), 1);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
