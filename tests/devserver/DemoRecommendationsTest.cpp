// The demo personal-recommendation catalogue: groups per club, categories in display order, products with texts in
// both languages and photos the service serves, the history's recommendation with its group and lines, and the
// customers with and without an e-mail consent.
#include <gtest/gtest.h>
#include <httplib.h>

#include <string>
#include <vector>

#include "DemoDatabaseTest.h"
#include "DemoRecommendations.h"
#include "DevServer.h"

namespace {
namespace ORVAN_TEST_FILE {

using devserver::DemoRecommendations;

class DemoRecommendationsTest : public demotest::DemoDatabaseTest {
protected:
    std::vector<std::string> column(const std::string& sql, const std::vector<ns::Value>& parameters = {}) {
        std::vector<std::string> values;
        for (const auto& row : database->query(sql, parameters).rows)
            values.push_back(row.at(0).isNull() ? "NULL" : row.at(0).stringValue());
        return values;
    }
};

TEST_F(DemoRecommendationsTest, ClubsOfferTheirGroupsWithCategoriesInDisplayOrder) {
    struct Case {
        const char* club;
        std::vector<std::string> groups;
    };
    for (const Case& c : {Case{"CL01", {"HAIR", "SKIN"}}, Case{"CL02", {"SKIN"}}})
        EXPECT_EQ(
            column("SELECT pr_group FROM pr_group_per_club WHERE club = ?1 ORDER BY pr_group", {ns::Value(c.club)}),
            c.groups)
            << c.club;
    struct Group {
        const char* group;
        std::vector<std::string> categories;
    };
    // As the screen reads them: the group's related categories by their sort.
    for (const Group& g : {Group{"SKIN", {"CLEAN", "CARE", "NIGHT"}}, Group{"HAIR", {"CLEAN", "STYLE"}}})
        EXPECT_EQ(column("SELECT DISTINCT c.code FROM pr_categ c JOIN pr_rel_per_item r ON r.pr_categ = c.code "
                         "AND r.pr_group = ?1 WHERE c.active = 1 ORDER BY c.sort",
                         {ns::Value(g.group)}),
                  g.categories)
            << g.group;
    // Every related product is in the catalogue, active, and every product has its texts in both languages.
    EXPECT_EQ(count("SELECT count(*) FROM pr_rel_per_item r LEFT JOIN pr_item i ON i.item = r.item "
                    "WHERE i.item IS NULL OR i.active <> 1"),
              0);
    for (const char* language : {"en", "el"})
        EXPECT_EQ(count("SELECT count(*) FROM pr_item i WHERE NOT EXISTS (SELECT 1 FROM pr_item_lang_descr d "
                        "WHERE d.code = i.item AND d.language = ?1 AND ifnull(d.descr, '') <> '')",
                        {ns::Value(language)}),
                  0)
            << language;
    // Products with and without a collection, and collections by their sort.
    EXPECT_GT(count("SELECT count(*) FROM pr_item WHERE pr_collection IS NULL"), 0);
    EXPECT_EQ(column("SELECT code FROM pr_collection ORDER BY sort"), (std::vector<std::string>{"ESSENT", "PREMIUM"}));
    // The catalogue reaches the devices through the modules.
    for (const char* table : {"pr_group", "pr_group_per_club", "pr_categ", "pr_collection", "pr_item",
                              "pr_item_lang_descr", "pr_rel_per_item", "pr_tran_detail"})
        EXPECT_EQ(count("SELECT count(*) FROM server_module WHERE tbname = ?1", {ns::Value(table)}), 1) << table;
}

TEST_F(DemoRecommendationsTest, APhotoIsAPngOfEveryProductAndNoneOfAnUnknownCode) {
    for (const std::string& item : DemoRecommendations::itemCodes()) {
        auto png = DemoRecommendations::photoPng(item);
        ASSERT_TRUE(png) << item;
        EXPECT_EQ(png->substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << item;
        EXPECT_EQ(png->substr(12, 4), "IHDR");
        EXPECT_EQ(png->substr(png->size() - 8, 4), "IEND");
    }
    EXPECT_FALSE(DemoRecommendations::photoPng("NOPE"));
}

TEST_F(DemoRecommendationsTest, TheServicePointsThePhotosAtItselfAndServesThem) {
    database.reset();
    devserver::DevServerOptions options;
    options.databasePath = ns::appendingPathComponent(testsupport::tempDir(), "central.sqlite");
    options.scriptsDirectory = ns::appendingPathComponent(
        ns::appendingPathComponent(ORVAN_RESOURCES_DIR, "DatabaseScripts.bundle"), "Orvan_V3");
    options.hmacKey = "demo-test-key";
    {
        // The demo content in the service's own file, as the program's --demo-data prepares it.
        devserver::DemoData::Outcome outcome = devserver::DemoData::Outcome::Kept;
        ns::Error error;
        ASSERT_TRUE(
            devserver::DemoData::prepareDatabase(options.databasePath, options.scriptsDirectory, "", &outcome, &error))
            << error.localizedDescription();
    }
    const auto countChanges = [&] {
        auto central = devserver::CentralDatabase::open(options.databasePath);
        return central->query("SELECT count(*) FROM server_log WHERE tbname = 'pr_item'").scalar().integerValue();
    };
    int port = 0;
    std::string photoPath;
    {
        devserver::DevServer server(options);
        ns::Error error;
        port = server.start(0, &error);
        ASSERT_GT(port, 0) << error.localizedDescription();
        httplib::Client client("127.0.0.1", port);
        auto central = devserver::CentralDatabase::open(options.databasePath);
        photoPath = central->query("SELECT photo_path FROM pr_item WHERE item = 'PR001'").scalar().stringValue();
        EXPECT_EQ(photoPath, "http://127.0.0.1:" + std::to_string(port) + "/photos/pr/PR001.png");
        EXPECT_EQ(central
                      ->query("SELECT count(*) FROM pr_item WHERE photo_path NOT LIKE ?1",
                              {ns::Value("http://127.0.0.1:" + std::to_string(port) + "/photos/pr/%.png")})
                      .scalar()
                      .integerValue(),
                  0);
        auto photo = client.Get("/photos/pr/PR001.png");
        ASSERT_TRUE(photo);
        EXPECT_EQ(photo->status, 200);
        EXPECT_EQ(photo->get_header_value("Content-Type"), "image/png");
        EXPECT_EQ(photo->body, *DemoRecommendations::photoPng("PR001"));
        for (const char* missing : {"/photos/pr/NOPE.png", "/photos/pr/..%2Fcentral.png"}) {
            auto none = client.Get(missing);
            ASSERT_TRUE(none);
            EXPECT_EQ(none->status, 404) << missing;
        }
        server.stop();
    }
    // The new addresses are changes the devices fetch; pointing at the same address again changes nothing.
    const auto changes = countChanges();
    EXPECT_EQ(changes, static_cast<long long>(DemoRecommendations::itemCodes().size()));
    {
        auto central = devserver::CentralDatabase::open(options.databasePath);
        DemoRecommendations::pointPhotosAt(*central, "http://127.0.0.1:" + std::to_string(port));
    }
    EXPECT_EQ(countChanges(), changes);
}

TEST_F(DemoRecommendationsTest, TheHistorysRecommendationHasItsGroupAndLines) {
    database->query(
        "INSERT INTO server_procedure_call (name, arguments, terminal, call_date) VALUES "
        "('spc_orvan_initialization', ?1, 'TAB-PR', strftime('%Y-%m-%d %H:%M:%f','now','localtime'))",
        {ns::Value(R"([["pda","TAB-PR"],["iuser","anna"],["store","ST01"]])")});
    EXPECT_EQ(column("SELECT pr_group FROM pr_tran_master WHERE pda = 'TAB-PR'"), (std::vector<std::string>{"SKIN"}));
    EXPECT_EQ(column("SELECT d.pr_categ || '/' || d.item || '/' || d.used_daily FROM pr_tran_detail d "
                     "JOIN pr_tran_master m ON m.map = d.map AND m.pda = d.pda AND m.customer = d.customer "
                     "WHERE d.pda = 'TAB-PR' ORDER BY d.pr_categ"),
              (std::vector<std::string>{"CARE/PR004/1", "CLEAN/PR001/3"}));
    // Every line is of a product the group relates to the line's category, and the customer's club offers it.
    EXPECT_EQ(count("SELECT count(*) FROM pr_tran_detail d WHERE d.pda = 'TAB-PR' AND NOT EXISTS (SELECT 1 FROM "
                    "pr_rel_per_item r WHERE r.pr_group = 'SKIN' AND r.pr_categ = d.pr_categ AND r.item = d.item)"),
              0);
    EXPECT_EQ(count("SELECT count(*) FROM pr_tran_master m JOIN club_customer c ON c.customer = m.customer "
                    "JOIN pr_group_per_club g ON g.club = c.club AND g.pr_group = m.pr_group WHERE m.pda = 'TAB-PR'"),
              1);
}

TEST_F(DemoRecommendationsTest, TheFirstClubMailsRecommendationsToACustomerWithAnEmailConsentOnly) {
    EXPECT_EQ(count("SELECT send_email_pr FROM cust_param_scenario s JOIN club c ON c.cust_param_scenario = s.code "
                    "WHERE c.code = 'CL01'"),
              1);
    struct Case {
        const char* customer;
        bool emailConsent;
    };
    for (const Case& c : {Case{"C00001", true}, Case{"C00005", false}, Case{"C00006", false}}) {
        EXPECT_EQ(
            count("SELECT count(*) FROM club_customer WHERE club = 'CL01' AND customer = ?1", {ns::Value(c.customer)}),
            1)
            << c.customer;
        // E-mail is communication way 1 among the preferred ways.
        EXPECT_EQ(count("SELECT count(*) FROM customer_term WHERE customer = ?1 AND "
                        "(',' || replace(communication_preferred, ' ', '') || ',') LIKE '%,1,%'",
                        {ns::Value(c.customer)}),
                  c.emailConsent ? 1 : 0)
            << c.customer;
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
