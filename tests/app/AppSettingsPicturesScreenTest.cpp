// The application's settings screens as the start-up screen presents them (a top container with the progress
// indicator, size style 2), in both skins on a phone and a tablet: the main settings in use and from the login, and
// the general settings of the full and the retail edition with every section they can show. Each picture, left in
// build/screens/shell, must pass the screen audit.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AppSettingsScreenTestSupport.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVTableView.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using appsettingstest::kFullEdition;
using appsettingstest::kRetailEdition;

class AppSettingsPicturesScreenTest : public appsettingstest::AppSettingsScreenFixture {
protected:
    void SetUp() override {
        AppSettingsScreenFixture::SetUp();
        // A device in use: two shortcuts chosen, a camera that scans with the kit's choice.
        ns::UserDefaults::standard().setObject(ns::Value("customersMenuID,agendaMenuID"), "MenuBarShortcuts");
        m_list = {
            {ns::Value("MenuBarList"),
             ns::Value(ns::Array{ns::Value("customersMenuID"), ns::Value("agendaMenuID"), ns::Value("reportsMenuID")})},
            {ns::Value("cameraStatus"), ns::Value(2)},
            {ns::Value("cameraPosition"), ns::Value(1)},
            {ns::Value("enableBarcodeCaptureKit"), ns::Value(true)}};
    }

    // The main settings presented over a stand-in of the start-up screen, as that screen presents them.
    void presentAsAtStartUp(bool fromLogin, const char* skin, const testsupport::ScreenForm& device) {
        openWindow(skin, device);
        auto startUp = ZOVViewController::create<ZOVViewController>();
        showInWindow(startUp);
        settings = ZOVViewController::newFromXib<AppSettingsViewController>();
        settings->setOpenSettingsFromLogin(fromLogin);
        TopContainerViewController::presentVC(settings, true, 2, startUp);
        ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return startUp->presentedViewController() != nullptr; }, 5));
        pump();
        pump();
        EXPECT_FALSE(ZOVProgressHUD::isVisible()) << "the indicator goes once the settings are shown";
    }

    // Shoots the picture and holds it to the screen audit.
    void expectClean(const std::string& picture) {
        const auto report = shoot(picture);
        EXPECT_TRUE(report.isClean()) << picture << "\n" << report.summary();
    }

    // Shoots the general screen (opened by its row) at its top and, where it does not fit, at its last row.
    void shootGeneral(const std::string& name, const char* skin, const testsupport::ScreenForm& device,
                      bool printerChanged) {
        presentAsAtStartUp(false, skin, device);
        tapRow(*settings, GENERAL_SETTINGS_KEY);
        auto screen = general();
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(settings->navigationController()->topViewController(), screen);
        if (printerChanged) screen->printerSetupViewControllerProtocolShouldUpdatePlist(nullptr, true);
        const std::string picture = std::string(skin) + "-" + device.name + "-app-settings-general-" + name;
        expectClean(picture);
        auto table = screen->getActiveEditTableView();
        ASSERT_NE(table, nullptr);
        table->layoutIfNeeded();
        if (table->contentSize().height <= table->bounds().size.height) return;
        const std::int64_t last = table->numberOfSections() - 1;
        table->scrollToRow(ns::IndexPath::forRow(table->numberOfRowsInSection(last) - 1, last),
                           ui::TableViewScrollPosition::Bottom, false);
        pump();
        expectClean(picture + "-end");
    }

    ns::Dictionary m_list;
};

TEST_F(AppSettingsPicturesScreenTest, MainSettingsInUseAndFromTheLogin) {
    useEdition(kFullEdition, m_list);
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& device : testsupport::kScreenForms) {
            for (bool fromLogin : {false, true}) {
                presentAsAtStartUp(fromLogin, skin, device);
                expectClean(std::string(skin) + "-" + device.name + "-app-settings-" + (fromLogin ? "login" : "main"));
            }
        }
    }
    writeFindings();
}

TEST_F(AppSettingsPicturesScreenTest, GeneralSettingsOfTheFullAndTheRetailEdition) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& device : testsupport::kScreenForms) {
            useEdition(kFullEdition, m_list);
            ns::AuthenticationContext::setBiometryAvailableForTesting(false);
            shootGeneral("full", skin, device, false);
            useEdition(kRetailEdition, m_list);
            ns::AuthenticationContext::setBiometryAvailableForTesting(true);
            shootGeneral("retail", skin, device, true);
        }
    }
    writeFindings();
}

TEST_F(AppSettingsPicturesScreenTest, TheShortcutList) {
    useEdition(kFullEdition, m_list);
    for (const char* skin : testsupport::kScreenSkins) {
        presentAsAtStartUp(false, skin, testsupport::kScreenForms[0]);
        tapRow(*settings, "MenuBarShortcuts");
        ASSERT_NE(settings->navigationController()->topViewController(), settings) << "the list is shown";
        expectClean(std::string(skin) + "-phone-app-settings-shortcuts");
    }
    writeFindings();
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
