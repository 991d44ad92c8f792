// The attendance end screen and its user view: the finish it proposes and lets the user change, the save with its
// change-log row and analytics event, a failed save, the user view of known and unknown users, and its pictures in
// both skins on a phone and a tablet.
#include <gtest/gtest.h>

#include "AttendanceScreenTestSupport.h"
#include "DataPicker/DatePickerViewController.h"
#include "Methods/DateTimeMethods.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVTextField.h"
#include "records/AppImageGroups.h"
#include "records/Attendance.h"
#include "shell/AttendanceEndViewController.h"
#include "shell/AttendanceUsersCollectionViewCell.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

class EndListener : public AttendanceEndViewControllerDelegate {
public:
    std::vector<std::shared_ptr<Attendance>> closed;
    void attendanceEndViewControllerDismissWithAttendance(AttendanceEndViewController&,
                                                          const std::shared_ptr<Attendance>& attendance) override {
        closed.push_back(attendance);
    }
};

class AttendanceEndScreenTest : public AttendanceScreenTest {
protected:
    void SetUp() override {
        AttendanceScreenTest::SetUp();
        rawExecute(
            "INSERT INTO attendance (attid, pda, store, iuser, category, start, finish) VALUES "
            "(1, 'PDA-A1', 'S1', 'U1', 0, '2026-01-05 09:00:00', NULL), "
            "(2, 'PDA-A1', 'S2', 'U1', 0, '2026-01-04 09:00:00', NULL)");
    }
    std::shared_ptr<Attendance> attendance(std::int64_t attid) {
        for (const auto& a : Attendance::fetchAttendancesForType(3, "", ""))
            if (a->attid() == Value(attid)) return a;
        return nullptr;
    }
    std::shared_ptr<AttendanceEndViewController> newScreen(bool initialLogin) {
        auto screen = ZOVViewController::newFromStoryboard<AttendanceEndViewController>();
        screen->setIsInitialLogin(initialLogin);
        screen->setDelegate(listener);
        return screen;
    }
    static std::string display(const std::string& gmtText) {
        return DateTimeMethods::getDisplayDateTimeStringFromDate(gmt(gmtText)).value_or("");
    }
    static std::string displayTime(const std::string& gmtText) {
        return GlobalFormatters::displayTimeFormatter()->stringFromDate(gmt(gmtText));
    }

    std::shared_ptr<EndListener> listener = std::make_shared<EndListener>();
};

TEST_F(AttendanceEndScreenTest, TheScreenComesFromTheUsersStoryboard) {
    auto screen = ZOVViewController::newFromStoryboard<AttendanceEndViewController>();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->nibName(), "AttendanceEndViewController");
    screen->loadViewIfNeeded();
    EXPECT_TRUE(screen->startDateTextField());
    EXPECT_TRUE(screen->endDateTextField());
    EXPECT_TRUE(screen->storeTextField());
    EXPECT_TRUE(screen->userView());
    EXPECT_EQ(screen->zovNavigationItem()->titleKey(), "attendanceEndTitle") << "outside the login: title and Cancel";
    auto login = newScreen(true);
    login->loadViewIfNeeded();
    EXPECT_EQ(login->zovNavigationItem()->titleKey(), "");
}

// Today's attendance is closed now, without a choice; an earlier day's at its last document plus a minute, or a
// minute after its start, and its time may be changed.
TEST_F(AttendanceEndScreenTest, ProposesTheFinish) {
    const struct {
        const char* name;
        std::int64_t attid;
        const char* document;  // a document of the user in the store on this device, or none
        const char* proposed;
        bool editable;
    } cases[] = {
        {"today", 1, nullptr, kNow, false},
        {"earlier day", 2, nullptr, "2026-01-04 09:01:00", true},
        {"earlier day with a document", 2, "2026-01-04 17:42:10", "2026-01-04 17:43:10", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.document)
            rawExecute(std::string("INSERT INTO dt (map, pda, store, iuser, curdate) VALUES (1, 'PDA-A1', 'S2', "
                                   "'U1', '") +
                       c.document + "')");
        auto screen = newScreen(false);
        screen->loadWithAttendance(attendance(c.attid));
        show(screen, false);
        EXPECT_EQ(screen->selectedFinishDate(), gmt(c.proposed));
        EXPECT_EQ(screen->endDateTextField()->text(), displayTime(c.proposed));
        EXPECT_EQ(screen->endDateTextField()->isEnabled(), c.editable);
        EXPECT_EQ(screen->startDateTextField()->text(),
                  display(c.attid == 1 ? "2026-01-05 09:00:00" : "2026-01-04 09:00:00"));
        EXPECT_EQ(screen->storeTextField()->text(), c.attid == 1 ? "Athens Centre" : "Piraeus Port");
        EXPECT_FALSE(screen->startDateTextField()->isEnabled());
        EXPECT_FALSE(screen->storeTextField()->isEnabled());
        EXPECT_TRUE(screen->doneButton()->isEnabled());
        EXPECT_EQ(screen->userView()->userNameLabel()->text(), "Maria Papadopoulou");
        // A tap on the end field opens the time picker only for an earlier day's attendance.
        tap(screen->endDateTextField());
        auto picker = std::dynamic_pointer_cast<DatePickerViewController>(presented());
        EXPECT_EQ(static_cast<bool>(picker), c.editable);
        if (picker) {
            EXPECT_EQ(picker->datePickerViewTypesArray(), (std::vector<std::uint64_t>{8}));
            EXPECT_EQ(picker->preferredContentSize(), (ui::Size{150, 150}));
            EXPECT_EQ(picker->initialValuesMutableDictionary().at(0), Value(gmt(c.proposed)));
        }
    }
}

// The picker's times: only one after the start is taken; the finish follows it. Reloading the same attendance keeps
// the chosen finish, another attendance brings its own proposal, and no attendance keeps the finish.
TEST_F(AttendanceEndScreenTest, ThePickedFinishMustFollowTheStart) {
    auto screen = newScreen(false);
    auto earlier = attendance(2);
    screen->loadWithAttendance(earlier);
    show(screen, false);
    tap(screen->endDateTextField());
    auto picker = std::dynamic_pointer_cast<DatePickerViewController>(presented());
    ASSERT_TRUE(picker);
    screens.pump();
    auto wheel = picker->getDatePickerViewAtIndex(0);
    ASSERT_TRUE(wheel);
    const struct {
        const char* value;
        bool taken;
    } cases[] = {
        {"2026-01-04 08:59:00", false},
        {"2026-01-04 09:00:00", false},
        {"2026-01-04 09:00:01", true},
        {"2026-01-04 18:30:00", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(screen->datePickerViewShouldApplyValue(*wheel, Value(gmt(c.value)), std::nullopt), c.taken);
    }
    EXPECT_EQ(screen->datePickerViewShouldApplyValue(*wheel, Value(), std::nullopt), false);

    screen->datePickerViewDidApplyValue(*wheel, Value(gmt("2026-01-04 18:30:00")), std::nullopt);
    EXPECT_EQ(screen->selectedFinishDate(), gmt("2026-01-04 18:30:00"));
    EXPECT_EQ(screen->endDateTextField()->text(), displayTime("2026-01-04 18:30:00"));

    screen->loadWithAttendance(attendance(2));  // the same attendance, read again
    EXPECT_EQ(screen->selectedFinishDate(), gmt("2026-01-04 18:30:00"));
    screen->loadWithAttendance(nullptr);
    EXPECT_EQ(screen->selectedFinishDate(), gmt("2026-01-04 18:30:00"));
    EXPECT_EQ(screen->startDateTextField()->text(), "") << "no attendance: its fields are cleared";
    screen->loadWithAttendance(attendance(1));
    EXPECT_EQ(screen->selectedFinishDate(), gmt(kNow));

    // No finish: nothing to save.
    screen->setSelectedFinishDate(std::nullopt);
    EXPECT_FALSE(screen->doneButton()->isEnabled());
    EXPECT_EQ(screen->endDateTextField()->text(), "");
    EXPECT_FALSE(screen->doneButton()->isEnabled());
    ns::Error error;
    EXPECT_FALSE(screen->doneButtonTapped(&error));
    EXPECT_FALSE(error.isSet());
    EXPECT_TRUE(listener->closed.empty());
}

// The button saves finish and update time with the change-log row, tells the delegate and records the event with
// the start under "End".
TEST_F(AttendanceEndScreenTest, SavesTheFinish) {
    auto screen = newScreen(true);
    auto earlier = attendance(2);
    screen->loadWithAttendance(earlier);
    show(screen);
    clock->setNow(gmt("2026-01-05 12:05:00"));
    tap(screen->doneButton());
    ASSERT_EQ(listener->closed.size(), 1u);
    EXPECT_EQ(listener->closed[0], earlier);
    const auto rows = rawRows("SELECT finish, upddate FROM attendance WHERE attid = 2");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(earlier->finish(), Value(gmt("2026-01-04 09:01:00")));
    EXPECT_EQ(earlier->upddate(), Value(gmt("2026-01-05 12:05:00")));
    EXPECT_NE(rows[0].at("finish"), "NULL");
    EXPECT_NE(rows[0].at("upddate"), "NULL");
    EXPECT_EQ(rawScalar("SELECT count(*) FROM attendance_log WHERE log_action = 'UPDATE' AND attid = 2"), 1);

    const auto events = session->events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "End_Attendance");
    const ns::Value& parameters = events[0].parameters;
    EXPECT_EQ(parameters["Iuser"], Value("U1"));
    EXPECT_EQ(parameters["Store"], Value("S2"));
    EXPECT_EQ(parameters["Pda"], Value(kDevice));
    EXPECT_EQ(parameters["End"], Value(display("2026-01-04 09:00:00"))) << "the start, not the finish";
    for (const char* key : {"App_Name", "App_Version", "DB_Version"}) EXPECT_TRUE(parameters[key].isString()) << key;
}

// A refused save shows its error, tells the delegate nothing, and leaves the record in memory as the database
// holds it; the event is recorded all the same.
TEST_F(AttendanceEndScreenTest, AFailedSaveShowsTheErrorAndRestoresTheRecord) {
    rawExecute("CREATE TRIGGER refuse BEFORE UPDATE ON attendance BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const struct {
        const char* name;
        bool tapped;  // by the button, or driven without showing the screen
    } cases[] = {{"tapped", true}, {"driven", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = newScreen(false);
        auto earlier = attendance(2);
        const ns::Value upddateBefore = earlier->upddate();
        screen->loadWithAttendance(earlier);
        ns::Error error;
        if (c.tapped) {
            show(screen, false);
            tap(screen->doneButton());
            EXPECT_TRUE(screen->doneButton()->isEnabled());
        } else {
            EXPECT_FALSE(screen->doneButtonTapped(&error));
            EXPECT_TRUE(error.isSet());
            screens.pump();
        }
        EXPECT_TRUE(listener->closed.empty());
        EXPECT_TRUE(earlier->finish().isNull()) << "the row has no finish";
        EXPECT_EQ(earlier->upddate(), upddateBefore);
        EXPECT_TRUE(earlier->isOpened());
        EXPECT_EQ(rawScalar("SELECT count(*) FROM attendance_log"), 0);
        EXPECT_EQ(session->events().back().name, "End_Attendance");
        if (c.tapped) {
            auto alert = shownAlert();
            ASSERT_TRUE(alert) << "the save error is shown";
            EXPECT_NE(alert->message().value_or("").find("refused"), std::string::npos);
        }
    }
    EXPECT_EQ(session->events().size(), 2u);
}

// The user view: a known user's name and default picture, an unknown code as the name with the picture
// "iuserImage", and no code without a name.
TEST_F(AttendanceEndScreenTest, TheUserViewShowsTheUser) {
    AppImageGroups::install();
    const auto picture = UIImageSkin::imageNamed("iuserImage", AppImageGroups::kUser);
    ASSERT_TRUE(picture);
    const struct {
        std::optional<std::string> code;
        const char* name;
    } cases[] = {{std::string("U1"), "Maria Papadopoulou"}, {std::string("U404"), "U404"}, {std::nullopt, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code.value_or("none"));
        auto view = AttendanceUsersCollectionViewCell::newFromXib<AttendanceUsersCollectionViewCell>();
        ASSERT_TRUE(view);
        view->loadWithIuserCode(c.code);
        EXPECT_EQ(view->userNameLabel()->text(), c.name);
        ASSERT_TRUE(view->userPhotoImageView()->image());
        EXPECT_EQ(view->userPhotoImageView()->image()->size(), picture->size());
    }
}

// Every look of the screen, in both skins on a phone and a tablet, passes the audit.
TEST_F(AttendanceEndScreenTest, PicturesPassTheAudit) {
    const struct {
        const char* name;
        bool initialLogin;
        std::int64_t attid;
    } looks[] = {
        {"end-login-earlier", true, 2},
        {"end-user-earlier", false, 2},
        {"end-user-today", false, 1},
    };
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            for (const auto& look : looks) {
                const std::string name = std::string(look.name) + "-" + skin + "-" + form.name;
                SCOPED_TRACE(name);
                auto screen = newScreen(look.initialLogin);
                screen->loadWithAttendance(attendance(look.attid));
                show(skin, form, screen, look.initialLogin);
                const auto report = screens.shoot(name);
                EXPECT_TRUE(report.isClean()) << report.summary();
            }
        }
    }
    screens.writeFindings();
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
