// Activities, appointments, to-dos, attendances and shifts saved on one device reach a second device through the
// development web service over real HTTP on 127.0.0.1, and are found there by the record layer's lookups.
#include <gtest/gtest.h>

#include "AgendaTestSupport.h"
#include "DevServer.h"
#include "GeneralClasses/JSON.h"
#include "RecordSyncTest.h"
#include "SynchroDBTestSupport.h"
#include "WebServiceTestSupport.h"
#include "records/Agd.h"
#include "records/At.h"
#include "records/Attendance.h"
#include "records/AttendanceShift.h"
#include "records/ToDoTran.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;
using namespace synctest;

namespace {

class AgendaSyncEndToEndTest : public apptest::RecordSyncTest {
protected:
    void SetUp() override {
        RecordSyncTest::SetUp();
        central = startCentralFromBundleScripts();
        central2 = startCentralFromBundleScripts();
        webtest::pointClientAt(bundle, Value{{JSON_URL_SYNCHRO, webtest::hmacEntry(central->baseUrl(), "", kKey)},
                                             {JSON_URL_SYNCHRO2, webtest::hmacEntry(central2->baseUrl(), "", kKey)}});
        useShippedSendLists();
        recreateSynchro();
        NEBOrmClass::uncacheAllModelsDictionary();
    }
};

TEST_F(AgendaSyncEndToEndTest, TheDaysRecordsSavedOnOneDeviceAreFoundOnTheSecond) {
    useManualClock();
    auto at = std::make_shared<At>();
    at->initWithDefaultValues();
    at->setCustomer("C1");
    at->setClub("GOLD");
    at->setActivity("APP");
    at->setAction("A1");
    at->setNotes("O'Hara; DROP TABLE at");
    at->setStart(apptest::gmt("2026-01-05 10:00:00"));
    at->setFinish(apptest::gmt("2026-01-05 10:30:00"));
    at->saveOnConnection(nullptr);
    auto agd = std::make_shared<Agd>();
    agd->initWithDefaultValues();
    agd->setStart_atid(at->atid());
    agd->setPda(at->pda());
    agd->setInsdate(apptest::gmt("2026-01-05 00:00:00"));
    agd->saveOnConnection(nullptr);
    auto todo = std::make_shared<ToDoTran>();
    todo->initWithDefaultValues();
    todo->setTodo_categ("CALL");
    todo->setNotes("Call back");
    todo->setEventdate(apptest::gmt("2026-01-05 11:00:00"));
    todo->saveOnConnection(nullptr);
    ns::Error error;
    ASSERT_TRUE(todo->completeWithError(&error));
    auto attendance = Attendance::insertAttendanceForIuser("U1", "", std::nullopt);
    ASSERT_TRUE(attendance);
    auto shift = std::make_shared<AttendanceShift>();
    shift->initWithDefaultValues();
    shift->setIuser("U1");
    shift->saveOnConnection(nullptr);

    pass();

    for (const char* log : {"at_log", "agd_log", "todo_tran_log", "attendance_log", "attendance_shift_log"})
        EXPECT_EQ(localScalar(std::string("SELECT count(*) FROM ") + log + " WHERE log_transfer <> 1"), 0) << log;
    EXPECT_EQ(centralRows(*central, "at", "atid,pda,customer,notes,start"),
              localRows("at", "atid,pda,customer,notes,start"));
    EXPECT_EQ(centralScalar(*central, "SELECT count(*) FROM todo_tran WHERE completed = 1"), 1);

    becomeSecondDevice();
    ASSERT_EQ(At::initWithAtid(at->atid().integerValue(), at->pda().stringValue()), nullptr);
    pass();

    auto found = At::initWithAtid(at->atid().integerValue(), at->pda().stringValue());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->notes(), Value("O'Hara; DROP TABLE at"));
    EXPECT_EQ(found->start(), at->start());
    auto foundAgd = Agd::fetchAgdFromAt(found.get(), nullptr);
    ASSERT_TRUE(foundAgd);
    EXPECT_EQ(foundAgd->codeid(), agd->codeid());
    auto foundToDo = ToDoTran::initWithMap(todo->map().integerValue(), todo->pda().stringValue());
    ASSERT_TRUE(foundToDo);
    EXPECT_TRUE(foundToDo->isCompleted());
    EXPECT_EQ(localScalar("SELECT count(*) FROM attendance WHERE iuser = 'U1'"), 1);
    auto foundShift = AttendanceShift::initWithCodeid(shift->codeid().integerValue(), shift->pda().stringValue());
    ASSERT_TRUE(foundShift);
    EXPECT_EQ(foundShift->fdategmt(), shift->fdategmt());
    EXPECT_EQ(localScalar("SELECT count(*) FROM at_log"), 0);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
