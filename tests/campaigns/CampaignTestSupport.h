// What the campaign screens' tests share: a real database file made from the bundle's scripts, a development web
// service on 127.0.0.1, the second store's user (eleni, clubs CL01 and CL02) logged in at ST02, two campaigns with
// their descriptions, the application's skins, pictures and strings, and a window to show screens in. Masters and
// their customer rows are written past the system (addMaster), as synchronisation would bring them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "RecordSyncTest.h"
#include "ScreenForms.h"
#include "SynchroDBTestSupport.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ns/Bundle.h"
#include "ns/RunLoop.h"
#include "ns/Strings.h"
#include "orm/NEBOrmModel.h"
#include "records/AppImageGroups.h"
#include "records/AppNeighbours.h"
#include "records/CampaignTranMaster.h"
#include "shell/AppShellNeighbours.h"

namespace campaigntest {

inline constexpr const char* kStore = "ST02";
inline constexpr const char* kUser = "eleni";

// A master as the list reads it: its campaign, club, store, active period, notes, cancelled flag, its customer
// rows (status of each, in order) and its criteria (column, value).
struct MasterRow {
    int map;
    std::string campaign{"SPRING"};
    std::string club{"CL01"};
    std::string store{kStore};
    std::string from{"2020-01-01 00:00:00"};
    std::string to{"2099-12-31 23:59:59"};
    std::string notes{"Spring offers for the Friends Club"};
    int cancelled{0};
    std::vector<int> statuses{};
    std::vector<std::pair<std::string, std::string>> criteria{};
};

class CampaignScreensTest : public apptest::RecordSyncTest {
protected:
    CampaignScreensTest() : screens("campaigns") {}

    void SetUp() override {
        RecordSyncTest::SetUp();
        central = startCentralFromBundleScripts();
        AppShellNeighbours::install();
        session->setIuserCode(std::string(kUser));
        session->setStoreCode(std::string(kStore));
        const std::filesystem::path here = ns::Bundle::main()->bundlePath();
        for (const char* resource : {"Colors-Skin.plist", "Fonts-Skin.plist", "Fonts.plist", "FontNames.plist",
                                     "ZV-Images.bundle", "ZVDark-Images.bundle", "en.lproj", "el.lproj"})
            if (!std::filesystem::exists(here / resource))
                std::filesystem::create_symlink(std::filesystem::path(ORVAN_RESOURCES_DIR) / resource, here / resource);
        testsupport::useBundleFonts();
        AppImageGroups::install();
        testsupport::selectLanguage("en");
        synctest::localExecute(
            "INSERT INTO iuser (code, descr, clubs) VALUES ('eleni', 'Eleni Dimitriou', 'CL01,CL02');"
            "INSERT INTO club (code, descr, active) VALUES ('CL01', 'Friends Club', 1), ('CL02', 'Second Club', 1);"
            "INSERT INTO brand (code, descr) VALUES ('BR01', 'Brightline');"
            "INSERT INTO campaign (code, descr, fdateactive, tdateactive) VALUES "
            "('SPRING', 'Spring offers', '2020-01-01 00:00:00', '2099-12-31 23:59:59'), "
            "('VIPDAYS', 'VIP days', '2020-01-01 00:00:00', '2099-12-31 23:59:59');"
            "INSERT INTO campaign_criteria (campaign, criterion, descr, sort) VALUES "
            "('SPRING', 'club', 'Club', 1), ('SPRING', 'brand', 'Brand', 2);");
        NEBOrmClass::uncacheAllModelsDictionary();
    }
    void TearDown() override {
        screens.TearDown();
        AppNeighbours::reset();
        RecordSyncTest::TearDown();
    }

    static std::string quoted(const std::string& text) { return "'" + ns::replacingOccurrences(text, "'", "''") + "'"; }
    static void addMaster(const MasterRow& m) {
        synctest::localExecute(
            "INSERT INTO campaign_tran_master (map, pda, store, campaign, club, fdateactive, tdateactive, notes, "
            "curdate, iscanceled) VALUES (" +
            std::to_string(m.map) + ", 'HQ', " + quoted(m.store) + ", " + quoted(m.campaign) + ", " + quoted(m.club) +
            ", " + quoted(m.from) + ", " + quoted(m.to) + ", " + quoted(m.notes) + ", '2026-01-05 09:30:00', " +
            std::to_string(m.cancelled) + ")");
        int sort = 0;
        for (int status : m.statuses) {
            ++sort;
            synctest::localExecute(
                "INSERT INTO campaign_tran_detail (map, pda, customer, club, sort, status, dbupddate) VALUES (" +
                std::to_string(m.map) + ", 'HQ', 'K" + std::to_string(m.map * 1000 + sort) + "', " + quoted(m.club) +
                ", " + std::to_string(sort) + ", " + std::to_string(status) + ", '2026-01-05 09:00:00.000')");
        }
        for (const auto& [column, value] : m.criteria)
            synctest::localExecute("INSERT INTO campaign_tran_critiria (map, pda, field_name, field_value) VALUES (" +
                                   std::to_string(m.map) + ", 'HQ', " + quoted(column) + ", " + quoted(value) + ")");
    }
    // `total` statuses of which `done` are completed or rejected (alternately).
    static std::vector<int> statuses(int total, int done) {
        std::vector<int> out;
        for (int i = 0; i < total; ++i) out.push_back(i < done ? (i % 2 ? 3 : 1) : 0);
        return out;
    }
    static std::shared_ptr<CampaignTranMaster> storedMaster(int map) {
        for (const auto& run : CampaignTranMaster::fetchCampains())
            if (run->map().integerValue() == map) return run;
        return nullptr;
    }

    testsupport::ScreenWindow screens;
};

}  // namespace campaigntest
