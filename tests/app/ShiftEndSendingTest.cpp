// The end of the last shift of the day, on the real clock against the development web service: the program waits,
// under "progressSendingAttendance", until the synchroniser reports the closed attendance sent; that report comes
// at once, not when the synchroniser next reads its change log.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "ProgramDriver.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "records/Attendance.h"
#include "shell/GlobalsDelegateObject.h"
#include "shell/LoggedInUsersCollectionViewCell.h"
#include "shell/LoggedInUsersViewController.h"
#include "shell/MenuUserBarButtonItemView.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using programtest::Person;

// Well below the synchroniser's refresh interval of the change log (30 seconds in the shipped settings), within
// which a closed shift used to wait for its reading.
constexpr double kPromptSendingSeconds = 5.0;

TEST(ShiftEndSendingTest, ClosingTheLastShiftIsSentAndTheWaitEndsPromptly) {
    // A store without PIN or password checks: the shift is closed with the confirmation alone.
    const devserver::DemoLogin demo = programtest::Program::demoLogin(0);
    ASSERT_FALSE(demo.user.empty()) << "the demo data has a store without checks";
    programtest::Program program;
    bool scriptEnded = false;
    double waited = -1;
    programtest::ProgramOptions options;
    options.device = "tablet";
    const int status = program.start(options, [&] {
        // The user's last login store, as on a device used in that store before: no store to pick.
        ns::UserDefaults::standard().setObject(ns::Value(demo.store), "LastLoginStore");
        auto start = Person::logIn(demo);
        ASSERT_TRUE(start);
        auto main = Person::startShift(start, demo);
        ASSERT_TRUE(main);
        const std::string attendanceSql =
            "SELECT count(*) FROM attendance WHERE iuser = '" + demo.user + "' AND store = '" + demo.store + "'";
        // The synchroniser has read its change log to send the shift's start: the next reading is due only after
        // the refresh interval.
        ASSERT_TRUE(Person::waitFor([&] { return program.centralText(attendanceSql) == "1"; }, 60))
            << "the shift's start reached the server";

        // The user bar opens the logged-in users screen; the user's card closes the only shift of the day.
        auto bar = main->getMenuUserBarButtonItemView();
        ASSERT_TRUE(bar);
        Person::tapView(bar->userNameLabel());
        Person::settle(0.6);
        auto users = Person::shown<LoggedInUsersViewController>();
        ASSERT_TRUE(users) << "the users button opens the logged-in users screen";
        std::shared_ptr<LoggedInUsersCollectionViewCell> card;
        for (const auto& cell : users->loggedInUsersCollectionView()->visibleCells()) {
            auto c = std::dynamic_pointer_cast<LoggedInUsersCollectionViewCell>(cell);
            if (c && c->attendance() && c->attendance()->iuser().stringValue() == demo.user) card = c;
        }
        ASSERT_TRUE(card);
        Person::tapView(card->closeShiftButton());
        Person::settle(0.6);
        ASSERT_TRUE(Person::answerAlert("buttonYes")) << Person::alertText();
        const auto began = std::chrono::steady_clock::now();
        // While the shift is being sent the screen waits and says so; a quick pass may have ended that already.
        if (users->isWaitingForSending()) {
            EXPECT_EQ(ZOVProgressHUD::status(), "progressSendingAttendance");
        }

        const bool ended = Person::waitFor([&] { return !users->isWaitingForSending(); }, kPromptSendingSeconds);
        waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        std::printf("the end of the shift was sent after %.2f s\n", waited);
        EXPECT_TRUE(ended) << "still \"progressSendingAttendance\" after " << kPromptSendingSeconds << " s";
        EXPECT_EQ(program.centralText(attendanceSql + " AND finish IS NOT NULL"), "1")
            << "the server holds the finished shift";
        EXPECT_EQ(GlobalsDelegateObject::currentAttendance(), nullptr) << "nobody is left in the session";
        EXPECT_EQ(ZOVProgressHUD::status(), "progressTerminatingApp");
        // The program then asks to end: awaited while its host stands for the end, not left to a later test.
        EXPECT_TRUE(Person::waitFor(
            [] { return programtest::ScriptedHost::current && programtest::ScriptedHost::current->exitStatus(); }, 10))
            << "the program asks to end";
        scriptEnded = true;
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(scriptEnded);
    program.stop();
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
