// What the report tests over the development web service share: a fixture with the device joined to the demo
// store ST01 as "anna" and its synchronisation and report addresses pointed at the service, a report delegate that
// records the engine's result, the demo sales report run for June in the first demo club (as the free reports
// screen runs it), and the table layout view placed in a screen's safe area as the free reports screen's container
// holds it.
//
//     class MyTest : public reportstest::DemoReportStoreTest { ... };
//     reportstest::ReportsScreen screen;   // the engine's delegate
//     auto table = reportstest::runDemoSalesReport(*engine, screen);
//     auto layout = reportstest::layoutInSafeArea(host);
//
// Threads: the main thread (the engine's completion arrives on its background thread; the counter is atomic).
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "../agenda/DemoStoreSyncTest.h"
#include "DemoReports.h"
#include "Filter/SelectPeriodObject.h"
#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/JSON.h"
#include "ZOVClasses/ZOVView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "criteria/Criterio.h"
#include "ns/DateFormatter.h"
#include "ns/RunLoop.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/Club.h"
#include "records/FReport.h"
#include "reports/freereports/FReportDelegate.h"
#include "reports/freereports/FReportMethodsObject.h"
#include "reports/freereports/FReportSetupObject.h"
#include "reports/freereports/FReportTableLayoutView.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"

namespace reportstest {

// The device of the demo store ST01 with "anna" logged in, its synchronisation and report addresses at the service.
class DemoReportStoreTest : public agendasync::DemoStoreSyncTest {
protected:
    void SetUp() override {
        RecordSyncTest::SetUp();
        joinDemoStore("anna", "ST01", {"log_master", "log_item"});
        webtest::pointClientAt(
            bundle, ns::Value{{JSON_URL_SYNCHRO, webtest::hmacEntry(central->baseUrl(), "", synctest::kKey)},
                              {JSON_URL_REPORT, webtest::hmacEntry(central->baseUrl(), "", synctest::kKey)}});
        webtest::settledChecker();
        ASSERT_TRUE(CheckConnection::sharedCheckConnection()->isConnectionEnabledForReportUrl());
    }
};

// The engine's result as the free reports screen receives it.
class ReportsScreen : public FReportDelegate {
public:
    std::atomic<int> completed{0};
    FReportDelegate::ReportDictionary dictionary;
    std::optional<std::int64_t> line;
    void fReportMethodsObjectfDidInitializeReportDictionary(const ReportDictionary& d,
                                                            std::optional<std::int64_t> selected) override {
        dictionary = d;
        line = selected;
        ++completed;
    }
};

// The demo sales report for June in the first demo club, run through the engine (whose delegate is `screen`) for
// the device form now set; the table of the selected line, or null (a failure is reported).
inline std::shared_ptr<FReportSetupObject> runDemoSalesReport(FReportMethodsObject& engine, ReportsScreen& screen) {
    auto select = NEBOrmSelectStatement::initWithModel(&FReport::staticOrmClass());
    select->whereOperatorValue("freport.code", "=", ns::Value(devserver::DemoReports::kSalesReport));
    auto reports = select->query<FReport>();
    if (reports.empty()) {
        ADD_FAILURE() << "the demo sales report did not reach the device";
        return nullptr;
    }
    auto club = std::make_shared<Club>();
    club->setCode(ns::Value("CL01"));
    auto june = SelectPeriodObject::create();
    june->applyCustomValuesFromDate(GlobalFormatters::dbDateFormatter()->dateFromString("2024-06-01"),
                                    GlobalFormatters::dbDateFormatter()->dateFromString("2024-06-30"));
    auto criterion = [](const char* column, const ns::Value& value) {
        Criterio::Ptr c = Criterio::initWithModelName("FReportCriteria", column);
        c->setValueObject(value);
        return c;
    };
    const int before = screen.completed;
    if (!engine.initializeReportObjectsDictionaryForSelectedReport(
            reports.front(), {criterion("club", ns::Value(std::static_pointer_cast<ns::Object>(club))),
                              criterion("dateperiod", ns::Value(std::static_pointer_cast<ns::Object>(june)))}))
        return nullptr;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (screen.completed == before && std::chrono::steady_clock::now() < end) {
        ns::RunLoop::main().runUntilIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ns::RunLoop::main().runUntilIdle();
    if (!screen.line || !screen.dictionary.count(*screen.line)) return nullptr;
    return screen.dictionary.at(*screen.line);
}

// A new table layout view filling the host screen's safe area, as the free reports screen's container holds it.
inline std::shared_ptr<FReportTableLayoutView> layoutInSafeArea(const std::shared_ptr<ZOVViewController>& host) {
    auto layout = ZOVView::newFromXib<FReportTableLayoutView>();
    if (!layout || !host) return nullptr;
    layout->setTranslatesAutoresizingMaskIntoConstraints(false);
    const auto& root = host->view();
    root->addSubview(layout);
    const auto& safe = root->safeAreaLayoutGuide();
    ui::LayoutConstraint::activateConstraints({
        layout->topAnchor().constraintEqualToAnchor(safe->topAnchor()),
        layout->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor()),
        safe->trailingAnchor().constraintEqualToAnchor(layout->trailingAnchor()),
        safe->bottomAnchor().constraintEqualToAnchor(layout->bottomAnchor()),
    });
    return layout;
}

}  // namespace reportstest
