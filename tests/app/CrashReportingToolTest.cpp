// The crash reporting and analytics log: the switch in the general settings list, and the lines written for the
// reporters' start, events, user properties and errors, also from several threads at once.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <thread>

#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "TestContainer.h"
#include "ns/Bundle.h"
#include "ns/FileManager.h"
#include "ns/UserDefaults.h"
#include "shell/AppCrashReportingTool.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using ns::Value;

class CrashReportingToolTest : public ::testing::Test {
protected:
    // A bundle of an information list and a general settings list holding `settings` in its default section.
    void useBundle(ns::Dictionary settings) {
        const std::string dir = testsupport::tempDir();
        testsupport::writePlist(ns::appendingPathComponent(dir, "Info.plist"),
                                Value{{"CompanyIdentifier", Value("TESTCO")},
                                      {"CFBundleIdentifier", Value("test.app")},
                                      {"AppName", Value("OrvanCrashTest")}});
        testsupport::writePlist(ns::appendingPathComponent(dir, "GeneralAppSettings.plist"),
                                Value{{"DEFAULT", Value{{"App", Value(std::move(settings))}}}});
        testsupport::useBundle(dir);
        GeneralAppSettingsPlist::resetCacheForTesting();
        AppCrashReportingTool::resetForTesting();
        if (auto path = AppCrashReportingTool::logFilePath()) ns::FileManager::defaultManager().removeItem(*path);
    }
    void TearDown() override {
        ns::UserDefaults::standard().removeObjectForKey("CRASH_REPORTING");
        if (auto path = AppCrashReportingTool::logFilePath()) ns::FileManager::defaultManager().removeItem(*path);
        testsupport::useBundle(ORVAN_BUNDLE_DIR);
        GeneralAppSettingsPlist::resetCacheForTesting();
        AppCrashReportingTool::resetForTesting();
    }
    // The lines of the log without their leading date field.
    static std::vector<std::string> lines() {
        std::vector<std::string> out;
        std::ifstream in(AppCrashReportingTool::logFilePath().value());
        for (std::string line; std::getline(in, line);) {
            const auto tab = line.find('\t');
            out.push_back(tab == std::string::npos ? line : line.substr(tab + 1));
        }
        return out;
    }
    static void everyOperation() {
        AppCrashReportingTool::checkAndEnable();
        AppCrashReportingTool::logEventName("Open", Value{{"Screen", Value("Customers")}});
        AppCrashReportingTool::logEventName("Start_Attendance", Value{{"Iuser", Value("U1")}}, 1);
        AppCrashReportingTool::applyUserName("U1");
        AppCrashReportingTool::applyPdaIdentifier("PDA-A1");
        AppCrashReportingTool::applyStore("S1");
        AppCrashReportingTool::applyValue("GR", "Country");
        AppCrashReportingTool::recordError(ns::Error::withDescription("Printer", 4, "Out of paper"));
    }
};

TEST_F(CrashReportingToolTest, TheGeneralSettingsListAloneSwitchesReportingOff) {
    const struct {
        const char* what;
        ns::Dictionary settings;
        bool active;
    } cases[] = {
        {"missing", {}, true},
        {"YES", {{Value("CRASH_REPORTING"), Value(true)}}, true},
        {"NO", {{Value("CRASH_REPORTING"), Value(false)}}, false},
        {"NO for a release build",
         {{Value("CRASH_REPORTING"), Value{{"Debug", Value(true)}, {"Release", Value(false)}}}},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        useBundle(c.settings);
        // A user default of the key never counts.
        ns::UserDefaults::standard().setObject(Value(true), "CRASH_REPORTING");
        EXPECT_EQ(AppCrashReportingTool::isActive(), c.active);
        everyOperation();
        if (c.active) {
            EXPECT_EQ(lines().size(), 8u);
            EXPECT_EQ(AppCrashReportingTool::userProperties().size(), 4u);
        } else {
            EXPECT_FALSE(ns::FileManager::defaultManager().fileExists(AppCrashReportingTool::logFilePath().value()));
            EXPECT_TRUE(AppCrashReportingTool::userProperties().empty());
        }
    }
}

TEST_F(CrashReportingToolTest, TheSwitchIsReadOnceForTheRun) {
    useBundle({{Value("CRASH_REPORTING"), Value(false)}});
    EXPECT_FALSE(AppCrashReportingTool::isActive());
    testsupport::writePlist(ns::appendingPathComponent(ns::Bundle::main()->bundlePath(), "GeneralAppSettings.plist"),
                            Value{{"DEFAULT", Value{{"App", Value(ns::Dictionary{})}}}});
    GeneralAppSettingsPlist::resetCacheForTesting();
    EXPECT_FALSE(AppCrashReportingTool::isActive());
}

TEST_F(CrashReportingToolTest, OneLinePerReport) {
    useBundle({});
    everyOperation();
    AppCrashReportingTool::logEventName("Note", Value{{"Text", Value("two\nlines\tand tab")}});
    AppCrashReportingTool::logEventName("Bare", Value());
    AppCrashReportingTool::logEventName("Failed", Value(), 0);
    const std::vector<std::string> written = lines();
    ASSERT_EQ(written.size(), 11u);
    EXPECT_EQ(written[0], "START");
    EXPECT_EQ(written[1], "EVENT\tOpen\tScreen=Customers");
    EXPECT_EQ(written[2], "LOGIN\tStart_Attendance\tsuccess=YES\tIuser=U1");
    EXPECT_EQ(written[3], "PROPERTY\tUser_Name=U1");
    EXPECT_EQ(written[4], "PROPERTY\tPda=PDA-A1");
    EXPECT_EQ(written[5], "PROPERTY\tStore=S1");
    EXPECT_EQ(written[6], "PROPERTY\tCountry=GR");
    EXPECT_TRUE(std::regex_match(written[7], std::regex("ERROR\tPrinter\t4\tOut of paper\tCrash Date=.+\t"
                                                        "user=U1\tid=PDA-A1")))
        << written[7];
    EXPECT_EQ(written[8], "EVENT\tNote\tText=two\\nlines and tab");
    EXPECT_EQ(written[9], "EVENT\tBare\t");
    EXPECT_EQ(written[10], "LOGIN\tFailed\tsuccess=NO\t");
    EXPECT_EQ(AppCrashReportingTool::userProperties(),
              (std::map<std::string, std::string>{
                  {"User_Name", "U1"}, {"Pda", "PDA-A1"}, {"Store", "S1"}, {"Country", "GR"}}));
}

TEST_F(CrashReportingToolTest, LinesFromSeveralThreadsStayWhole) {
    useBundle({});
    constexpr int kThreads = 6;
    constexpr int kEvents = 40;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kEvents; ++i) {
                if (i % 10 == 0) AppCrashReportingTool::applyStore("S" + std::to_string(t));
                AppCrashReportingTool::logEventName("T" + std::to_string(t), Value{{"n", Value(i)}});
            }
        });
    }
    for (auto& thread : threads) thread.join();
    const std::regex whole("EVENT\tT[0-9]\tn=[0-9]+|PROPERTY\tStore=S[0-9]");
    const std::vector<std::string> written = lines();
    EXPECT_EQ(written.size(), static_cast<std::size_t>(kThreads * (kEvents + kEvents / 10)));
    for (const std::string& line : written) EXPECT_TRUE(std::regex_match(line, whole)) << line;
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
