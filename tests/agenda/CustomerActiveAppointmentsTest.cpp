// The day view of the appointment screen on its own, as its host drives it: the intervals it hands over (the day
// chosen, a tapped hour, several hour starts together), the booked appointment's box with its right button on
// phones only, and pictures of the list of a day's appointments in both skins at phone and tablet size, held to the
// screen audit (build/screens/agenda-appointments/).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AppointmentScreenTestSupport.h"
#include "ZOVClasses/ZOVButton.h"
#include "records/Agd.h"
#include "records/At.h"
#include "records/Customer.h"
#include "ui/LayoutConstraint.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace appointmenttest;

// The host: keeps the intervals handed to it.
class DayHost : public ZOVViewController, public CustomerActiveAppointmentsViewControllerDelegate {
public:
    std::vector<std::pair<std::string, std::string>> intervals;
    void customerActiveAppointmentsViewControllerDidApplyTimeIntervalFromDate(CustomerActiveAppointmentsViewController&,
                                                                             ns::Date from, ns::Date to) override {
        intervals.emplace_back(DateTimeMethods::getDateTimeStringFromDate(from).value_or(""),
                               DateTimeMethods::getDateTimeStringFromDate(to).value_or(""));
    }
};

class CustomerActiveAppointmentsTest : public AppointmentTest {
protected:
    void SetUp() override {
        AppointmentTest::SetUp();
        saveAppointment("2026-03-12 09:00:00", "2026-03-12 09:45:00");
        saveAppointment("2026-03-12 12:00:00", "2026-03-12 12:30:00");
        saveAppointment("2026-03-12 12:15:00", "2026-03-12 13:00:00");
        saveAppointment("2026-03-12 12:30:00", "2026-03-12 13:30:00");
    }
    // The panel with an unsaved appointment of C1 from 10:00 to 10:30 on the 12th, shown in a window of the form.
    std::shared_ptr<DayView> show(const char* skin, const testsupport::ScreenForm& form) {
        win.openWindow(skin, form);
        host = ZOVViewController::create<DayHost>();
        auto first = std::make_shared<At>();
        first->initWithDefaultValues();
        first->setCustomer(ns::Value("C1"));
        first->setActivity(ns::Value("APP"));
        first->setStart(ns::Value(apptest::gmt("2026-03-12 10:00:00")));
        first->setFinish(ns::Value(apptest::gmt("2026-03-12 10:30:00")));
        booked = std::make_shared<Agd>();
        booked->initWithDefaultValues();
        booked->setStartAt(first);
        auto day = ZOVViewController::newFromXib<DayView>();
        day->setListCustomer(Customer::initWithCustomer("C1"));
        auto engine = UserAgendaMethods::initAppointmentForUser("U1");
        engine->setUserFilter(UsersFilterDelegate::kFilterStore);
        day->setUserAgendaMethods(engine);
        day->setCustomerAgd(booked);
        day->setDelegate(host);
        day->setInitialDate(apptest::gmt("2026-03-12 00:00:00"));
        win.showInWindow(ZOVNavigationController::createWithRoot(day));
        settle();
        return day;
    }
    std::shared_ptr<Row> rowAt(DayView& day, int hour) {
        auto table = day.currentDayTableView();
        if (!table) return nullptr;
        table->scrollToRow(ns::IndexPath::forRow(hour, 0), ui::TableViewScrollPosition::Top, false);
        settle();
        return std::dynamic_pointer_cast<Row>(table->cellForRowAtIndexPath(ns::IndexPath::forRow(hour, 0)));
    }

    std::shared_ptr<DayHost> host;
    std::shared_ptr<Agd> booked;
};

TEST_F(CustomerActiveAppointmentsTest, TheDayTheTappedHourAndSeveralHourStartsBecomeIntervals) {
    auto day = show("ZV", testsupport::kScreenForms[1]);
    ASSERT_FALSE(host->intervals.empty()) << "the first day applied hands the booked times";
    EXPECT_EQ(host->intervals.front(), std::make_pair(std::string("2026-03-12 10:00:00"), std::string("2026-03-12 10:30:00")));

    host->intervals.clear();
    auto row = rowAt(*day, 16);
    ASSERT_TRUE(row);
    ui::EventInjector::tap(*win.window, inWindow(*row->hourView(), {20, 20}));
    settle();
    ASSERT_EQ(host->intervals.size(), 1u);
    EXPECT_EQ(host->intervals.front(), std::make_pair(std::string("2026-03-12 16:00:00"), std::string("2026-03-12 17:00:00")));

    // The last hour ends within its day.
    host->intervals.clear();
    day->customerActiveAppointmentsTableViewCellDidSelectDatesArray(*row, {apptest::gmt("2026-03-12 23:00:00")});
    ASSERT_EQ(host->intervals.size(), 1u);
    EXPECT_EQ(host->intervals.front(), std::make_pair(std::string("2026-03-12 23:00:00"), std::string("2026-03-12 23:59:00")));

    host->intervals.clear();
    day->customerActiveAppointmentsTableViewCellDidSelectDatesArray(
        *row, {apptest::gmt("2026-03-12 10:00:00"), apptest::gmt("2026-03-12 11:00:00"), apptest::gmt("2026-03-12 12:00:00")});
    ASSERT_EQ(host->intervals.size(), 1u);
    EXPECT_EQ(host->intervals.front(), std::make_pair(std::string("2026-03-12 10:00:00"), std::string("2026-03-12 12:00:00")));
}

TEST_F(CustomerActiveAppointmentsTest, OnPhonesOnlyTheBookedBoxShowsItsRightButton) {
    auto day = show("ZV", testsupport::kScreenForms[0]);
    for (int hour : {9, 10}) {
        SCOPED_TRACE(hour);
        auto row = rowAt(*day, hour);
        ASSERT_TRUE(row);
        auto boxes = row->detailTableView()->visibleCells();
        ASSERT_EQ(boxes.size(), 1u);
        auto box = std::dynamic_pointer_cast<Row>(boxes.front());
        ASSERT_TRUE(box && box->rightButton());
        EXPECT_EQ(box->isCurrentAgd(), hour == 10);
        EXPECT_EQ(box->rightButton()->alpha(), hour == 10 ? 1 : 0);
        EXPECT_EQ(box->detailLabelTrailingConstraint()->isActive(), hour != 10);
    }
}

TEST_F(CustomerActiveAppointmentsTest, TheListOfADaysAppointmentsPassesTheAudit) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string name = std::string(skin) + "-" + form.name + "-active-appointments";
            SCOPED_TRACE(name);
            auto day = show(skin, form);
            rowAt(*day, 9);
            const auto report = win.shoot(name);
            EXPECT_TRUE(report.isClean()) << report.summary();
        }
    }
    win.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
