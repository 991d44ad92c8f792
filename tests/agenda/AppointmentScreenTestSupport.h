// What the appointment screen's tests share: the activity editor's database fixture (a real SQLCipher file with the
// appointment type APP, user U1 of club GOLD and customer C1), a stand-in of the users filter while the program has
// no "UsersSelectionView", and a host from which the screen presents itself in its modal container, with helpers
// that reach the day view's hour rows and drive them with taps and a held drag.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CustomerActivityEditTestSupport.h"
#include "Methods/DateTimeMethods.h"
#include "TestContainer.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "agenda/appointments/CustomerActiveAppointmentsTableViewCell.h"
#include "agenda/appointments/CustomerActiveAppointmentsViewController.h"
#include "agenda/appointments/CustomerAppointmentViewController.h"
#include "agenda/engine/UserAgendaMethods.h"
#include "ns/RunLoop.h"
#include "shell/UsersFilterDelegate.h"
#include "ui/NavigationController.h"
#include "ui/Touch.h"

namespace appointmenttest {

using namespace activityedittest;
using Row = CustomerActiveAppointmentsTableViewCell;
using DayView = CustomerActiveAppointmentsViewController;
using AppointmentScreen = CustomerAppointmentViewController;

// The two-segment users filter, as the agenda screen's own will answer it by key: its delegate and the filter shown
// as chosen (1 the user, 2 the store). A tap on a half reports that filter.
class UsersSelectionStandIn : public ZOVView {
public:
    std::weak_ptr<ns::Object> delegate;
    std::int64_t defaultSelection{UsersFilterDelegate::kFilterOther};

    void postInit() override {
        ZOVView::postInit();
        for (const char* text : {"Me", "Store"}) {
            auto label = ui::View::create<ZOVLabel>();
            label->setText(text);
            label->setTextAlignment(ui::TextAlignment::Center);
            addSubview(label);
            m_halves.push_back(label);
        }
    }
    void layoutSubviews() override {
        ZOVView::layoutSubviews();
        const double half = bounds().size.width / 2;
        for (std::size_t i = 0; i < m_halves.size(); ++i)
            m_halves[i]->setFrame(ui::Rect(half * double(i), 0, half, bounds().size.height));
    }
    void choose(std::int64_t filter) {
        defaultSelection = filter;
        if (auto d = std::dynamic_pointer_cast<UsersFilterDelegate>(delegate.lock()))
            d->usersFilterViewDidSelectedUsersFilter(nullptr, filter);
    }
    const ns::Class& objectClass() const override { return staticClass(); }
    static const ns::Class& staticClass() {
        static const ns::Class cls(
            "UsersSelectionView", &ZOVView::staticClass(), [] { return ui::View::create<UsersSelectionStandIn>(); },
            {{"usersSelectionDelegate", "UsersFilterDelegate",
              [](const ns::Object& o) {
                  auto d = static_cast<const UsersSelectionStandIn&>(o).delegate.lock();
                  return d ? ns::Value(d) : ns::Value();
              },
              [](ns::Object& o, const ns::Value& v) {
                  auto& view = static_cast<UsersSelectionStandIn&>(o);
                  view.delegate = v.objectAs<ns::Object>();
                  if (auto d = std::dynamic_pointer_cast<UsersFilterDelegate>(v.objectAs<ns::Object>())) {
                      const auto chosen = d->usersFilterViewApplyDefaultUsersFilter(nullptr);
                      if (chosen == 1 || chosen == 2) view.defaultSelection = chosen;
                  }
              }},
             {"defaultSelection", "NSNumber",
              [](const ns::Object& o) { return ns::Value(static_cast<const UsersSelectionStandIn&>(o).defaultSelection); },
              [](ns::Object& o, const ns::Value& v) {
                  const auto filter = v.integerValue();
                  if (filter == 1 || filter == 2) static_cast<UsersSelectionStandIn&>(o).defaultSelection = filter;
              }}});
        return cls;
    }

private:
    std::vector<std::shared_ptr<ZOVLabel>> m_halves;
};

// The program's users filter when it has one, else the stand-in (for this test only: the guard undoes it).
inline void ensureUsersSelectionView() {
    if (ns::Class::named(AppointmentScreen::kUsersSelectionClassName)) return;
    UsersSelectionStandIn::staticClass().registerUnderItsName();
}

// The box of the appointment being booked inside its hour row; null when the row shows none.
inline std::shared_ptr<Row> currentBox(const Row& row) {
    auto nested = row.detailTableView();
    if (!nested) return nullptr;
    for (const auto& cell : nested->visibleCells())
        if (auto box = std::dynamic_pointer_cast<Row>(cell); box && box->isCurrentAgd()) return box;
    return nullptr;
}

// The topmost screen presented over the window's root; null when none is.
inline std::shared_ptr<ui::ViewController> topPresented(const std::shared_ptr<ui::ViewController>& anyScreen) {
    auto window = anyScreen && anyScreen->isViewLoaded() ? anyScreen->view()->window() : nullptr;
    std::shared_ptr<ui::ViewController> top = window ? window->rootViewController() : nullptr;
    if (!top || !top->presentedViewController()) return nullptr;
    while (top->presentedViewController()) top = top->presentedViewController();
    return top;
}
// What the topmost modal container shows (inside its navigation), if any.
inline std::shared_ptr<ui::ViewController> containedOver(const std::shared_ptr<ui::ViewController>& anyScreen) {
    auto container = std::dynamic_pointer_cast<TopContainerViewController>(topPresented(anyScreen));
    std::shared_ptr<ui::ViewController> shown = container ? container->containerZOVViewController() : nullptr;
    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(shown)) shown = nav->topViewController();
    return shown;
}

class AppointmentWindow : public testsupport::ScreenWindow {
public:
    AppointmentWindow() : ScreenWindow("agenda-appointments") {}
};

class AppointmentTest : public ActivityEditTest {
protected:
    void SetUp() override {
        ActivityEditTest::SetUp();
        ensureUsersSelectionView();
        testsupport::selectLanguage("en");
    }
    void TearDown() override {
        win.TearDown();
        ActivityEditTest::TearDown();
    }
    // Lets the screens settle: the manual clock moves on through the animations and delays.
    void settle() {
        for (int i = 0; i < 4; ++i) {
            clock->advance(0.5);
            win.pump();
            if (win.window) win.window->layoutIfNeeded();
        }
    }

    // The new screen of the class registered under the callers' name (tablets), its inputs set by `configure`,
    // presented over a host in a window as the callers present it.
    std::shared_ptr<AppointmentScreen> open(const std::function<void(AppointmentScreen&)>& configure,
                                            const char* skin = "ZV") {
        win.openWindow(skin, testsupport::kScreenForms[1]);
        host = ZOVViewController::create<EditorHost>();
        win.showInWindow(ZOVNavigationController::createWithRoot(host));
        settle();
        auto made = std::dynamic_pointer_cast<AppointmentScreen>(AppointmentScreen::newViewController());
        EXPECT_TRUE(made);
        if (!made) return nullptr;
        if (configure) configure(*made);
        made->presentFromViewController(host);
        waitPresented();
        return made;
    }
    void waitPresented() {
        EXPECT_TRUE(ns::RunLoop::main().runUntil([&] { return containedOver(host) != nullptr; }, 10));
        settle();
    }
    // The visible table of the day view's selected day.
    static std::shared_ptr<CollectionTableView> dayTable(AppointmentScreen& screen) {
        auto day = screen.activeAppointmentsViewController();
        return day ? day->currentDayTableView() : nullptr;
    }
    // The hour row of the hour (0-23) on show, scrolled into view first.
    std::shared_ptr<Row> hourRow(AppointmentScreen& screen, int hour) {
        auto table = dayTable(screen);
        if (!table) return nullptr;
        table->scrollToRow(ns::IndexPath::forRow(hour, 0), ui::TableViewScrollPosition::Middle, false);
        settle();
        return std::dynamic_pointer_cast<Row>(table->cellForRowAtIndexPath(ns::IndexPath::forRow(hour, 0)));
    }
    // A point of the view in window coordinates.
    ui::Point inWindow(const ui::View& view, ui::Point point) const {
        return view.convertPointToView(point, win.window.get());
    }
    void tapHour(AppointmentScreen& screen, int hour) {
        auto row = hourRow(screen, hour);
        ASSERT_TRUE(row) << hour;
        auto area = row->hourView();
        ASSERT_TRUE(area);
        ui::EventInjector::tap(*win.window, inWindow(*area, {20, 20}));
        settle();
    }
    static std::vector<std::string> hoursShowing(AppointmentScreen& screen, const std::shared_ptr<Agd>& agd) {
        std::vector<std::string> hours;
        auto day = screen.activeAppointmentsViewController();
        auto table = dayTable(screen);
        if (!day || !table) return hours;
        for (const auto& item : day->getDayTableViewArrayForTableView(*table))
            for (const auto& list : item->itemObject().array())
                for (const auto& entry : list.array())
                    if (entry.objectAs<Agd>() == agd) hours.push_back(item->title());
        return hours;
    }
    AppointmentWindow win;

    static std::string timeText(const ns::Value& date) {
        return date.isDate() ? DateTimeMethods::getDateTimeStringFromDate(date.dateValue()).value_or("") : "none";
    }
};

}  // namespace appointmenttest
