// What the shell installs for the records at launch: the users of the session's active attendances, the edition,
// the analytics events of the records, and the application's skin image groups.
#include <gtest/gtest.h>

#include <fstream>

#include "AgendaTestSupport.h"
#include "GeneralClasses/Globals.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ns/OperationQueue.h"
#include "ns/UserDefaults.h"
#include "records/AppImageGroups.h"
#include "records/Attendance.h"
#include "shell/AppCrashReportingTool.h"
#include "shell/AppSettings.h"
#include "shell/AppShellNeighbours.h"
#include "shell/GlobalsDelegateObject.h"
#include "shell/ModelMethods.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

// Installs the shell's neighbours afresh for each test, on a clock fixed at noon of 2026-01-05,
// and checks what the records and the application can then read through them. A test changes the
// state on the shell's side, such as the current attendances or a user default, and reads the
// effect through AppNeighbours, the log file or UIImageSkin. The user defaults are shared by the
// whole process, so what a test leaves there is removed again, in TearDown or in the test itself.
class SessionNeighboursTest : public AppRecordsTest {
protected:
    void SetUp() override {
        AppRecordsTest::SetUp();
        // The day matters more than the hour: attendances that start on 2026-01-05 count as
        // today's, one of 2026-01-04 as yesterday's. The clock comes from the base fixture, so the
        // base SetUp runs first.
        clock->setNow(gmt("2026-01-05 12:00:00"));
        AppSettings::resetCacheForTesting();
        AppCrashReportingTool::resetForTesting();
        AppShellNeighbours::install();
        Globals::sharedSingletonInstance()->setGlobalsDelegate(delegate);
    }
    void TearDown() override {
        Globals::sharedSingletonInstance()->checkAndStopUserIdleTimer();
        // CashRegister is not in this list; the test that sets it removes it.
        for (const char* key : {"LastLoginUser", "LastLoginStore", "Store_url_synchro2", "userIdleTime"})
            ns::UserDefaults::standard().removeObjectForKey(key);
        AppSettings::resetCacheForTesting();
        AppCrashReportingTool::resetForTesting();
        AppRecordsTest::TearDown();
    }
    // Builds an attendance in memory only, with no finish set; the start is read as GMT, like the
    // fixture's clock.
    static GlobalsDelegateObject::AttendancePtr attendance(std::int64_t attid, const std::string& iuser,
                                                           const std::string& start) {
        auto a = std::make_shared<Attendance>();
        a->setPda(std::string(kDevice));
        a->setIuser(iuser);
        a->setStore(std::string(kStore));
        a->setAttid(attid);
        a->setStart(gmt(start));
        return a;
    }
    // Held by the fixture, so the delegate lives through the whole test however the globals refer
    // to it.
    std::shared_ptr<GlobalsDelegateObject> delegate = std::make_shared<GlobalsDelegateObject>();
};

TEST_F(SessionNeighboursTest, TheRecordsSeeTheSessionsActiveUsersAndTheEdition) {
    auto service = AppNeighbours::recordRefresh();
    EXPECT_TRUE(service->activeAttendanceIusers().empty());
    // U2 started yesterday and must drop out. U1 and U3 are expected in the order in which they
    // were applied, which is also the order of their starts.
    for (const auto& a : {attendance(20, "U2", "2026-01-04 09:00:00"), attendance(21, "U1", "2026-01-05 09:00:00"),
                          attendance(22, "U3", "2026-01-05 10:00:00")})
        GlobalsDelegateObject::applyCurrentAttendance(a);
    // The test bundle is of the full edition: yesterday's attendance is not active.
    EXPECT_TRUE(service->isOrvanProduct());
    EXPECT_FALSE(service->isRetailProduct());
    EXPECT_EQ(service->activeAttendanceIusers(), (std::vector<std::string>{"U1", "U3"}));
    // Asked from another thread, it reads the same.
    std::vector<std::string> fromQueue;
    auto queue = Globals::sharedSingletonInstance()->downloadOperationQueue();
    // The lambda writes to a local variable by reference, so the wait below must come before the
    // result is read and before the test returns.
    queue->addOperation(std::function<void()>([&] { fromQueue = service->activeAttendanceIusers(); }));
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(fromQueue, (std::vector<std::string>{"U1", "U3"}));
    // The refresh of one row goes to the server through the shell's refresh of single records, which refuses a
    // table name that is not plain before anything is sent.
    ns::Error error;
    // The space in "customer c" makes the name not plain. The error's domain tells this refusal
    // from any other failure, which could also answer nullopt.
    EXPECT_EQ(service->refreshTableProcedureForTable("customer c", "C1", &error), std::nullopt);
    EXPECT_EQ(error.domain, ModelMethods::kTableNameErrorDomain);
}

TEST_F(SessionNeighboursTest, TheRecordsSeeTheDevicesCashRegister) {
    // The code is reset after each change of the default, so that the next question reads the new
    // value. The apostrophe must come back as it was stored, not doubled.
    ns::UserDefaults::standard().setObject(Value("REG'1"), "CashRegister");
    GlobalsDelegateObject::resetCashRegisterCodeForTesting();
    EXPECT_EQ(AppNeighbours::recordRefresh()->cashRegisterCode(), "REG'1");
    ns::UserDefaults::standard().removeObjectForKey("CashRegister");
    GlobalsDelegateObject::resetCashRegisterCodeForTesting();
    EXPECT_EQ(AppNeighbours::recordRefresh()->cashRegisterCode(), "");
}

TEST_F(SessionNeighboursTest, TheStartOfAnAttendanceIsLoggedWithItsStatus) {
    ASSERT_NE(Attendance::insertAttendanceForIuser("U1", "", std::nullopt), nullptr);
    std::ifstream in(AppCrashReportingTool::logFilePath().value());
    // The loop leaves the last line of the log in last; with an empty log it stays empty and both
    // checks fail.
    std::string line, last;
    while (std::getline(in, line)) last = line;
    // The tabs on both sides make the check match whole fields, not parts of longer ones.
    EXPECT_NE(last.find("\tLOGIN\tStart_Attendance\tsuccess=YES\t"), std::string::npos) << last;
    EXPECT_NE(last.find("Iuser=U1"), std::string::npos) << last;
}

TEST_F(SessionNeighboursTest, TheApplicationsImageGroupsNameTheirFolders) {
    // Groups 98 and 6 have no folder and must answer nullopt rather than an empty path.
    const struct {
        std::int64_t group;
        std::optional<std::string> folder;
    } cases[] = {
        {1, "Global/"},        {5, "Splash/"},     {AppImageGroups::kCustomer, "Customer/"},
        {91, "Transactions/"}, {92, "Campaign/"},  {AppImageGroups::kUser, "User/"},
        {94, "Search/"},       {95, "Action/"},    {96, "Store/"},
        {97, "PR/"},           {98, std::nullopt}, {6, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        EXPECT_EQ(UIImageSkin::getImagePathNameForIndex(c.group), c.folder);
    }
    // Ten of the groups above have a folder, so the dictionary holds four more entries than this
    // table checks. Adding or removing a group changes this count.
    EXPECT_EQ(UIImageSkin::getImagePathDictionary().dictionary().size(), 14u);
    EXPECT_EQ(UIImageSkin::imageNamed("noSuchImage", 98), nullptr);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
