// The dashboard's figures through the development web service on 127.0.0.1, as a tablet of a demo store sees them:
// the clubs' brands arrive with the master module; sales made on the device and sent give the same sales figures
// online (the report procedure over the central database) and, with the report service unreachable, offline; a
// club code holding a quote reaches the procedure intact.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../agenda/DemoStoreSyncTest.h"
#include "DemoAgenda.h"
#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "records/Attendance.h"
#include "records/Dt.h"
#include "records/Pt.h"
#include "reports/dashboard/DashboardObject.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;
using Figures = DashboardObject::Figures;

constexpr const char* kUser = "eleni";
// A period of the demo's future, which its history does not reach: only the test's sales are in it.
constexpr const char* kFrom = "2031-03-01 00:00:00";
constexpr const char* kTo = "2031-03-31 23:59:59";

ns::Date at(const char* text) { return *GlobalFormatters::dbDateTimeFormatter()->dateFromString(text); }

class DashboardOnlineTest : public agendasync::DemoStoreSyncTest {
protected:
    void SetUp() override {
        RecordSyncTest::SetUp();
        joinDemoStore(kUser, devserver::DemoAgenda::kStore, {"log_master", "log_item"});
    }
    // The report address at the service, or (`reachable` false) at a closed port.
    void pointReportsAt(bool reachable) {
        const std::string address = reachable ? central->baseUrl() : webtest::closedAddress();
        webtest::pointClientAt(bundle,
                               ns::Value{{JSON_URL_SYNCHRO, webtest::hmacEntry(central->baseUrl(), "", synctest::kKey)},
                                         {JSON_URL_REPORT, webtest::hmacEntry(address, "", synctest::kKey)}});
        webtest::settledChecker();
        ASSERT_EQ(CheckConnection::sharedCheckConnection()->isConnectionEnabledForReportUrl(), reachable);
    }
    static std::string itemOfBrand(const char* brand) {
        const auto rows =
            apptest::rawRows("SELECT min(code) AS c FROM item WHERE brand = '" + std::string(brand) + "'");
        return rows.empty() || rows[0].at("c") == "NULL" ? std::string() : rows[0].at("c");
    }
    // A sale of the user on this device, written through the change log as the document screens write it.
    static void saveSale(long long map, const char* insdate, const std::vector<std::pair<std::string, int>>& lines) {
        auto dt = std::make_shared<Dt>();
        dt->initWithDefaultValues();
        for (const auto& [key, value] :
             std::initializer_list<std::pair<const char*, Value>>{{"map", Value(map)},
                                                                  {"iuser", Value(kUser)},
                                                                  {"store", Value(devserver::DemoAgenda::kStore)},
                                                                  {"doccode", Value("RS")},
                                                                  {"insdate", Value(insdate)},
                                                                  {"customer", Value("00001")},
                                                                  {"canceled", Value(0)}})
            dt->setValueForKey(key == std::string("insdate") ? Value(at(insdate)) : value, key);
        dt->saveOnConnection(nullptr);
        long long line = 0;
        for (const auto& [item, qty] : lines) {
            auto pt = std::make_shared<Pt>();
            pt->initWithDefaultValues();
            pt->setValueForKey(Value(map), "map");
            pt->setValueForKey(Value(++line), "line");
            pt->setValueForKey(Value(item), "item");
            pt->setValueForKey(Value(qty), "qty");
            pt->setValueForKey(Value(qty * 10.0), "exp_value");
            pt->setValueForKey(Value(0.0), "imp_value");
            pt->saveOnConnection(nullptr);
        }
    }
    // "dim1.code=qty/value" of the grouped sales of the brand and the first category.
    static std::vector<std::string> shown(const Figures& figures) {
        std::vector<std::string> out;
        for (const auto& f : DashboardObject::getGroupedDashboardDataFromArray(figures)) {
            if (f->dim1() != "brand" && f->dim1() != "cat1") continue;
            out.push_back(*f->dim1() + "." + f->code().value_or("?") + "=" + std::to_string(f->qty().value_or(-1)) +
                          "/" + std::to_string(f->value().value_or(-1)));
        }
        return out;
    }
    static Figures sales(bool online, const std::optional<std::string>& club, ns::Error* error) {
        return DashboardObject::getDashboardDataOnline(online, DashboardObject::kTypeSales, club, at(kFrom), at(kTo),
                                                       error);
    }
};

TEST_F(DashboardOnlineTest, TheClubsBrandsArriveWithTheMasterModule) {
    const std::vector<std::string> central = synctest::centralRows(*this->central, "club_per_brand", "club,brand");
    EXPECT_FALSE(central.empty());
    EXPECT_EQ(synctest::localRows("club_per_brand", "club,brand"), central);
}

TEST_F(DashboardOnlineTest, SalesMadeOnTheDeviceShowTheSameOnlineAndOffline) {
    ASSERT_TRUE(Attendance::insertAttendanceForIuser(kUser, devserver::DemoAgenda::kStore, std::nullopt));
    const std::string first = itemOfBrand("BR01");
    const std::string third = itemOfBrand("BR03");
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(third.empty());
    saveSale(8810001, "2031-03-02 10:00:00", {{first, 2}, {third, 1}});
    saveSale(8810002, "2031-03-03 10:00:00", {{third, 3}});
    sendingPass();
    ASSERT_EQ(synctest::centralScalar(*central, "SELECT count(*) FROM pt WHERE map IN (8810001, 8810002)"), 3);
    // A club code holding a quote, selling the third brand, on both sides.
    executeCentral(*central, "INSERT INTO club_per_brand (club, brand) VALUES ('C''Q', 'BR03')");
    synctest::localExecute("INSERT INTO club_per_brand (club, brand) VALUES ('C''Q', 'BR03')");

    pointReportsAt(true);
    ns::Error error;
    const std::vector<std::string> online = shown(sales(true, std::nullopt, &error));
    ASSERT_FALSE(error.isSet()) << error.localizedDescription();
    EXPECT_GE(online.size(), 3u);  // two brands, and the categories of the two items
    const std::vector<std::string> onlineClub = shown(sales(true, std::string("C'Q"), &error));
    ASSERT_FALSE(error.isSet()) << error.localizedDescription();
    ASSERT_FALSE(onlineClub.empty());
    for (const std::string& figure : onlineClub) EXPECT_EQ(figure.find("BR01"), std::string::npos) << figure;
    const auto calls = central->procedureCalls();
    auto last = std::find_if(calls.rbegin(), calls.rend(), [](const devserver::ProcedureCall& c) {
        return c.name == DashboardObject::kProcedure + 9;
    });
    ASSERT_NE(last, calls.rend());
    EXPECT_EQ(last->argument("club"), Value("C'Q"));
    EXPECT_EQ(last->argument("iuser_login"), Value(kUser));
    // The other source types answer rows of their layouts.
    const Figures kpi = DashboardObject::getDashboardDataOnline(true, DashboardObject::kTypeKPI, std::nullopt,
                                                                at(kFrom), at(kTo), &error);
    ASSERT_EQ(kpi.size(), 4u) << error.localizedDescription();
    EXPECT_DOUBLE_EQ(kpi[0]->qty().value_or(-1), 3.0);  // 6 pieces in 2 documents

    // The report service unreachable: the dashboard goes offline, with the same figures.
    pointReportsAt(false);
    const bool reachable = CheckConnection::sharedCheckConnection()->isConnectionEnabledForReportUrl();
    EXPECT_EQ(shown(sales(reachable, std::nullopt, &error)), online);
    EXPECT_FALSE(error.isSet());
    EXPECT_EQ(shown(sales(reachable, std::string("C'Q"), &error)), onlineClub);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
