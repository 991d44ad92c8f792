// The settings forms' Save: only changed rows are written, in row order, and announced once with the app-settings
// notification; a refused Save writes nothing; a Save that fails part-way still announces what it wrote. And the
// general screen's second synchronisation address: a valid http(s) address, written to the server list only after
// the password that guards switching servers.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "EditTableViewController/EditTableViewItem.h"
#include "GeneralClasses/Globals.h"
#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ScreenForms.h"
#include "Settings/GeneralSettingsViewController.h"
#include "Settings/PasswordAttemptLimiter.h"
#include "Settings/SettingsViewController.h"
#include "SettingsTestBundle.h"
#include "SetupClasses/ServersPlist.h"
#include "TestFonts.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ns/UserDefaults.h"
#include "ui/AlertController.h"
#include "ui/EventInjector.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using Keys = std::vector<std::string>;

// The general screen, with a write that fails for one column when asked.
class FailingGeneralSettings : public GeneralSettingsViewController {
public:
    std::string failingColumn;
    bool updateSettingItem(const ItemPtr& item, ns::Error* error) override {
        if (item && item->columnName() == failingColumn) {
            if (error) *error = ns::Error("diskFull", 28);
            return false;
        }
        return GeneralSettingsViewController::updateSettingItem(item, error);
    }
};

class SettingsSaveTest : public testsupport::ScreenTest {
protected:
    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::vector<Keys> posted;
    ns::ObserverToken token;

    SettingsSaveTest() : ScreenTest("base-settings") {}

    void SetUp() override {
        testsupport::useBundleFonts();
        testsupport::selectLanguage("en");
        settingstest::useSettingsBundle();
        useClock(clock);
        PasswordAttemptLimiter::shared().reset();
        token = settingstest::recordSettingsUpdates(posted);
    }
    void TearDown() override {
        ns::NotificationCenter::defaultCenter().removeObserver(token);
        PasswordAttemptLimiter::shared().reset();
        ScreenTest::TearDown();
        settingstest::removeUserSettings();
        settingstest::forgetSettings();
    }
    void pump() override {
        ui::EventInjector::wait(1.0);
        ns::RunLoop::main().runUntilIdle();
    }

    template <class Form = GeneralSettingsViewController>
    std::shared_ptr<Form> showGeneral() {
        openWindow(testsupport::kScreenSkins[0], testsupport::kScreenForms[0]);
        auto form = ZOVViewController::newFromXib<Form>();
        showInWindow(ZOVNavigationController::createWithRoot(form));
        return form;
    }
    static ns::Value stored(const char* key) { return ns::UserDefaults::standard().objectForKey(key); }
    // The lock on show over the window's screens; null when none.
    std::shared_ptr<PasswordVerifyViewController> shownLock() {
        for (auto screen = window->rootViewController(); screen; screen = screen->presentedViewController()) {
            auto container = std::dynamic_pointer_cast<TopContainerViewController>(screen);
            if (!container) continue;
            auto inner = container->containerZOVViewController();
            if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(inner)) inner = nav->topViewController();
            if (auto lock = std::dynamic_pointer_cast<PasswordVerifyViewController>(inner)) return lock;
        }
        return nullptr;
    }
    std::shared_ptr<ui::AlertController> shownAlert() {
        for (auto screen = window->rootViewController(); screen; screen = screen->presentedViewController()) {
            if (auto alert = std::dynamic_pointer_cast<ui::AlertController>(screen)) return alert;
        }
        return nullptr;
    }
    static ns::Value secondUrlOfServer() { return ServersPlist::getUrlsForSelectedServer()["url_synchro2"]["url1"]; }
};

TEST_F(SettingsSaveTest, OnlyChangedRowsAreWrittenAndAnnouncedInRowOrder) {
    const struct {
        const char* name;
        std::vector<std::pair<const char*, std::int64_t>> changes;  // applied in this order
        Keys announced;
    } cases[] = {
        {"nothing changed", {}, {}},
        {"one switch", {{"presentationMode", 1}}, {"presentationMode"}},
        {"both, in reverse order",
         {{"autoCapitalizedAll", 1}, {"presentationMode", 1}},
         {"presentationMode", "autoCapitalizedAll"}},
        {"changed and changed back", {{"presentationMode", 1}, {"presentationMode", 0}}, {}},
    };
    for (const auto& c : cases) {
        settingstest::removeUserSettings();
        posted.clear();
        auto form = showGeneral();
        for (const auto& [column, value] : c.changes) {
            auto row = form->getItemForColumn(column);
            ASSERT_NE(row, nullptr) << c.name << ": " << column;
            row->refreshWithColumnValue(ns::Value(value));
        }
        EXPECT_EQ(form->checkChanges(), !c.announced.empty()) << c.name;
        ns::Error error;
        EXPECT_TRUE(form->updateSettingsWithError(&error)) << c.name;
        EXPECT_TRUE(error.domain.empty()) << c.name;
        if (c.announced.empty()) {
            EXPECT_TRUE(posted.empty()) << c.name << ": nothing is posted";
        } else {
            ASSERT_EQ(posted.size(), 1u) << c.name;
            EXPECT_EQ(posted[0], c.announced) << c.name;
        }
        for (const char* key : {"presentationMode", "autoCapitalizedAll"}) {
            const bool announced = std::find(c.announced.begin(), c.announced.end(), key) != c.announced.end();
            EXPECT_EQ(!stored(key).isNil(), announced) << c.name << ": " << key << " written only when changed";
        }
    }
}

TEST_F(SettingsSaveTest, ARefusedSaveWritesNothing) {
    class Refusing : public GeneralSettingsViewController {
    public:
        bool shouldBeginUpdate() override { return false; }
    };
    auto form = showGeneral<Refusing>();
    form->getItemForColumn("presentationMode")->refreshWithColumnValue(ns::Value(std::int64_t{1}));
    ns::Error error;
    EXPECT_FALSE(form->updateSettingsWithError(&error));
    EXPECT_EQ(error.domain, "Update cannot be completed!");
    EXPECT_TRUE(stored("presentationMode").isNil());
    EXPECT_TRUE(posted.empty());
}

TEST_F(SettingsSaveTest, ASaveThatFailsPartWayAnnouncesWhatItWrote) {
    const struct {
        const char* failing;
        Keys announced;  // empty: nothing posted
    } cases[] = {
        {"autoCapitalizedAll", {"presentationMode"}},
        {"presentationMode", {}},
    };
    for (const auto& c : cases) {
        settingstest::removeUserSettings();
        posted.clear();
        auto form = showGeneral<FailingGeneralSettings>();
        form->failingColumn = c.failing;
        form->getItemForColumn("presentationMode")->refreshWithColumnValue(ns::Value(std::int64_t{1}));
        form->getItemForColumn("autoCapitalizedAll")->refreshWithColumnValue(ns::Value(std::int64_t{1}));
        ns::Error error;
        EXPECT_FALSE(form->updateSettingsWithError(&error)) << c.failing;
        EXPECT_EQ(error.domain, "diskFull") << c.failing;
        if (c.announced.empty()) {
            EXPECT_TRUE(posted.empty()) << c.failing;
        } else {
            ASSERT_EQ(posted.size(), 1u) << c.failing << ": the written setting is in force and announced";
            EXPECT_EQ(posted[0], c.announced) << c.failing;
        }
        EXPECT_TRUE(stored("autoCapitalizedAll").isNil()) << c.failing << ": nothing after the failure";
        pump();
        EXPECT_NE(shownAlert(), nullptr) << c.failing << ": the failure is told";
    }
}

TEST_F(SettingsSaveTest, OnlyHttpAddressesAreTakenForTheSecondSynchronisation) {
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"http://127.0.0.1:8600", true},
        {"https://sync.example.com/api", true},
        {"HTTPS://sync.example.com", true},
        {"", true},  // the server list's own address again
        {"ftp://sync.example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"sync.example.com", false},
        {"http://", false},
        {"http:///path", false},
        {"http://sync example.com", false},
        {"http://sync.example.com\n", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GeneralSettingsViewController::isValidSynchroUrl(c.text), c.valid) << "'" << c.text << "'";
    }
}

TEST_F(SettingsSaveTest, TheSecondAddressRowFollowsTheStoreAndTheServer) {
    // A server that takes its addresses from the user: an editable row with the server's address.
    ns::UserDefaults::standard().setObject(ns::Value("DefaultServer"), "selectedServer");
    auto form = showGeneral();
    auto row = form->getItemForColumn("url_synchro2");
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->isDisplayOnly());
    EXPECT_EQ(row->getColumnValue(), secondUrlOfServer());

    // An address of the store: shown, not editable.
    ns::UserDefaults::standard().setObject(ns::Value("http://store.example.com"), "Store_url_synchro2");
    form = showGeneral();
    row = form->getItemForColumn("url_synchro2");
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->isDisplayOnly());
    EXPECT_EQ(row->getColumnValue(), ns::Value("http://store.example.com"));

    // Neither: no row.
    ns::UserDefaults::standard().removeObjectForKey("Store_url_synchro2");
    ns::UserDefaults::standard().setObject(ns::Value("Guarded"), "selectedServer");
    form = showGeneral();
    EXPECT_EQ(form->getItemForColumn("url_synchro2"), nullptr);
}

TEST_F(SettingsSaveTest, AChangedSecondAddressNeedsAValidAddressAndThePassword) {
    const std::string before = secondUrlOfServer().stringValue();
    const struct {
        const char* name;
        const char* address;
        const char* password;  // null: the lock must not open
        bool written;
    } cases[] = {
        {"an invalid address", "ftp://elsewhere.example.com", nullptr, false},
        {"a wrong password", "http://elsewhere.example.com:9000", "guess", false},
        {"the reinstall password", "http://elsewhere.example.com:9000", settingstest::kRenewPassword, true},
    };
    for (const auto& c : cases) {
        PasswordAttemptLimiter::shared().reset();
        ServersPlist::applyUrl("", "url_synchro2");
        posted.clear();
        auto form = showGeneral();
        auto row = form->getItemForColumn("url_synchro2");
        ASSERT_NE(row, nullptr) << c.name;
        row->refreshWithColumnValue(ns::Value(c.address));
        EXPECT_FALSE(form->updateSettings()) << c.name << ": the first Save waits";
        pump();
        EXPECT_EQ(secondUrlOfServer().stringValue(), before) << c.name << ": nothing written yet";
        auto lock = shownLock();
        if (!c.password) {
            EXPECT_EQ(lock, nullptr) << c.name;
            EXPECT_EQ(row->activeAlertTitle().value_or(""), "messageEditInvalidValue") << c.name;
            continue;
        }
        ASSERT_NE(lock, nullptr) << c.name;
        lock->checkAndVerifyPassword(c.password);
        pump();
        EXPECT_EQ(secondUrlOfServer().stringValue(), c.written ? std::string(c.address) : before) << c.name;
        if (c.written) {
            ASSERT_EQ(posted.size(), 1u) << c.name;
            EXPECT_EQ(posted[0], Keys{"url_synchro2"}) << c.name;
        }
    }
}

TEST_F(SettingsSaveTest, TheServersOwnPasswordGuardsItsAddress) {
    // A guarded server that takes its addresses from the user: its password, not the reinstall one.
    namespace fs = std::filesystem;
    const std::string folder = ns::Bundle::main()->bundlePath();
    ns::Value servers = *ns::PropertyList::readFile(folder + "/Servers.plist");
    servers.mutableDictionary()[ns::Value(settingstest::kCompany)]
        .mutableDictionary()[ns::Value("Guarded")]
        .mutableDictionary()[ns::Value("DocumentsPath")] = ns::Value(true);
    testsupport::writePlist(folder + "/Servers.plist", servers);
    ns::UserDefaults::standard().setObject(ns::Value("Guarded"), "selectedServer");
    EXPECT_EQ(GeneralSettingsViewController::secondUrlPassword(), settingstest::kGuardedPassword);

    auto form = showGeneral();
    auto row = form->getItemForColumn("url_synchro2");
    ASSERT_NE(row, nullptr);
    row->refreshWithColumnValue(ns::Value("https://guarded.example.com"));
    EXPECT_FALSE(form->updateSettings());
    pump();
    auto lock = shownLock();
    ASSERT_NE(lock, nullptr);
    lock->checkAndVerifyPassword(settingstest::kRenewPassword);
    pump();
    EXPECT_NE(secondUrlOfServer(), ns::Value("https://guarded.example.com"));
    if (auto alert = shownAlert()) alert->tapActionAtIndex(0);
    clock->advance(PasswordAttemptLimiter::kFirstDelaySeconds);
    pump();
    lock->checkAndVerifyPassword(settingstest::kGuardedPassword);
    pump();
    EXPECT_EQ(secondUrlOfServer(), ns::Value("https://guarded.example.com"));
}

TEST_F(SettingsSaveTest, ListRowsAreMadeFromCodesAndTitles) {
    const ns::Array codes{ns::Value("el"), ns::Value("en")};
    const ns::Array titles{ns::Value("language_el"), ns::Value("language_en")};
    const ns::Array values = SettingsViewController::getListArrayWithCodesArray(codes, titles, true, true, "Languages");
    ASSERT_EQ(values.size(), 2u);
    const struct {
        const char* code;
        const char* descr;
        const char* image;
    } expected[] = {{"en", "English", "Languages/en"}, {"el", "Greek", "Languages/el"}};  // sorted by description
    for (std::size_t i = 0; i < 2; ++i) {
        auto value = values[i].objectAs<ModelDataPickerObject>();
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->code(), expected[i].code);
        EXPECT_EQ(value->descr(), expected[i].descr);
        EXPECT_EQ(value->imageName(), expected[i].image);
        EXPECT_EQ(value->imageBundlePath(), std::optional<std::int64_t>(2));
        // The value in force is marked with a check mark beside the entry's image, not only a row background.
        EXPECT_TRUE(value->selectedAsChecked());
    }
    const ns::Array numbers = SettingsViewController::getListArrayWithCodesArray(
        ns::Array{ns::Value(std::int64_t{0}), ns::Value(std::int64_t{1})},
        ns::Array{ns::Value("menuType_list"), ns::Value("menuType_grid")});
    ASSERT_EQ(numbers.size(), 2u);
    auto first = numbers[0].objectAs<ModelDataPickerObject>();
    EXPECT_EQ(first->codeid(), std::optional<std::int64_t>(0)) << "a number becomes the codeid";
    EXPECT_EQ(first->code(), "");
    EXPECT_EQ(first->imageName(), "") << "no images asked for";
    EXPECT_EQ(numbers[1].objectAs<ModelDataPickerObject>()->translationKey(), "menuType_grid") << "unsorted";
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
