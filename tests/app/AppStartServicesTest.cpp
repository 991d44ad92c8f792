// The program started through its start function with the shipped bundle fills every one of the records' neighbour
// slots with the application's own service, never the neutral one: translations answer the caption, the default
// customer is named, users' clubs and departments are read from their rows, dial codes are shown with their calling
// code, the photo path stays in the customer's folder, the records' alerts come up over the top screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "GeneralClasses/AuthenticationClass.h"
#include "GeneralClasses/Globals.h"
#include "ReferenceRows.h"
#include "SetupClasses/SettingsBundle.h"
#include "Synchro/SynchroDB.h"
#include "TestContainer.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "host/OffscreenHost.h"
#include "ns/FileManager.h"
#include "ns/RunLoop.h"
#include "ns/Timer.h"
#include "ns/UserDefaults.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmModel.h"
#include "records/AppNeighbours.h"
#include "records/AttendanceShift.h"
#include "records/Customer.h"
#include "records/Iuser.h"
#include "records/ReferenceLookups.h"
#include "shell/AppStart.h"
#include "shell/AppStartHosts.h"
#include "shell/AppStartupViewController.h"
#include "ui/AlertController.h"
#include "ui/Application.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

// Runs the main loop until the start-up screen has embedded the login (the database exists then).
class LoginHost : public AppStartHost {
public:
    explicit LoginHost(const AppStartOptions& options) : m_host(appstart::hostConfiguration(options.device)) {}
    void showWindow(const std::shared_ptr<ui::Window>& window) override { m_host.showWindow(window); }
    int run() override {
        const bool shown = ns::RunLoop::main().runUntil(
            [] {
                auto window = ui::Application::sharedApplication().keyWindow();
                auto startup = window ? std::dynamic_pointer_cast<AppStartupViewController>(window->rootViewController())
                                      : nullptr;
                return startup && startup->loginViewController();
            },
            60.0);
        ns::RunLoop::main().runUntilIdle();
        return shown ? 0 : 1;
    }

private:
    ui::host::OffscreenHost m_host;
};

// Whether a slot holds a service of the application's own rather than the neutral one of the slot's kind.
template <class Service>
bool isOwnService(const std::shared_ptr<Service>& service) {
    return service && typeid(*service) != typeid(Service);
}

class AppStartServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        NEBOrmModel::resetDatasourceNameForTesting();
        AppNeighbours::reset();
        ReferenceLookups::setCountries(nullptr);
    }
    void TearDown() override {
        if (auto timer = SynchroDB::sharedSynchroDB()->synchroTimer()) timer->invalidate();
        ZOVProgressHUD::dismiss();
        ns::RunLoop::main().runUntilIdle();
        if (auto window = ui::Application::sharedApplication().keyWindow()) window->setRootViewController(nullptr);
        ns::RunLoop::main().runUntilIdle();
        AppNeighbours::reset();
        ReferenceLookups::setCountries(nullptr);
        NEBOrmClass::uncacheAllModelsDictionary();
        Globals::sharedSingletonInstance()->setGlobalsDelegate(nullptr);
        ui::Application::sharedApplication().setDelegate(nullptr);
        ns::FileManager::setContainerRoot(testsupport::containerRoot());
        ns::UserDefaults::resetStandardForTesting();
        testsupport::useBundle(ORVAN_BUNDLE_DIR);
        NEBOrmModel::resetDatasourceNameForTesting();
        AuthenticationClass::resetUrls();
    }
};

TEST_F(AppStartServicesTest, TheLaunchFillsEveryRecordSlotWithTheApplicationsOwnService) {
    const std::string data = testsupport::tempDir() + "/services";
    ASSERT_EQ(AppStart::main({"--data", data, "--device", "tablet"}, ORVAN_BUNDLE_DIR,
                             [](const AppStartOptions& options) { return std::make_unique<LoginHost>(options); }),
              0)
        << "the program reached its login";

    EXPECT_TRUE(isOwnService(AppNeighbours::recordRefresh()));
    EXPECT_TRUE(isOwnService(AppNeighbours::customerLogic()));
    EXPECT_TRUE(isOwnService(AppNeighbours::documentRecords()));
    EXPECT_TRUE(isOwnService(AppNeighbours::sessionRecords()));
    EXPECT_TRUE(isOwnService(AppNeighbours::alerts()));
    EXPECT_TRUE(isOwnService(AppNeighbours::campaignEngine()));
    EXPECT_TRUE(isOwnService(AppNeighbours::customerSearch()));
    EXPECT_TRUE(isOwnService(ReferenceLookups::countries()));

    // Translations answer the caption of the selected language, so the records' own texts are translated.
    const std::string language = SettingsBundle::languageSelection().stringValue();
    const std::string retail = language == "el" ? "Πελάτης λιανικής" : "Retail customer";
    const std::string allDayText = language == "el" ? "Ολοήμερο" : "All day";
    EXPECT_EQ(AppNeighbours::sessionRecords()->translate("buttonDefCustomer"), retail);
    EXPECT_EQ(Customer::getDefCustomer()->fname(), ns::Value(retail));
    auto allDay = std::make_shared<AttendanceShift>();
    allDay->setAllday(1);
    EXPECT_EQ(allDay->getIntervalTitle(), allDayText);

    // Users' clubs, numbers and departments are read from their rows.
    apptest::saveRow<Iuser>({{"code", ns::Value("U1")},
                             {"clubs", ns::Value("GOLD,SILVER")},
                             {"autoid", ns::Value(7)},
                             {"department", ns::Value("D1")}});
    NEBDbConnection::classQuery("INSERT INTO depbrd_sales (depcode, brand) VALUES ('D1', 'B1')");
    NEBOrmClass::uncacheAllModelsDictionary();
    EXPECT_EQ(AppNeighbours::sessionRecords()->iuserClubCodes("U1"), (std::vector<std::string>{"GOLD", "SILVER"}));
    EXPECT_EQ(AppNeighbours::sessionRecords()->iuserAutoid("U1"), std::optional<std::int64_t>(7));
    EXPECT_TRUE(AppNeighbours::documentRecords()->hasMoreThanOneDepbrdSalesForIUserCode("U1"));

    // Dial codes of another country than the store's are shown with their calling code; the photo stays in the
    // customer's own folder.
    auto logic = AppNeighbours::customerLogic();
    EXPECT_TRUE(logic->shouldUseDialCodeFormatForDialCode("357|CY"));
    EXPECT_EQ(logic->getDialCodeWithFormatFromDialCode("357|CY"), "(+357) ");
    EXPECT_EQ(logic->localDirectoryPathForCustomerProfileImage("C1"), "Customers/C1/ProfileImage/C1_profileImage.jpg");
    EXPECT_EQ(logic->localDirectoryPathForCustomerProfileImage("../C1"), "");

    // A record's alert comes up over the top screen (asked from any thread, shown from the main queue).
    AppNeighbours::alerts()->showAlert(1, "alertTitleError", "Something failed");
    std::shared_ptr<ui::AlertController> alert;
    ns::RunLoop::main().runUntil(
        [&] {
            auto window = ui::Application::sharedApplication().keyWindow();
            auto top = window ? window->rootViewController() : nullptr;
            while (top && top->presentedViewController()) top = top->presentedViewController();
            alert = std::dynamic_pointer_cast<ui::AlertController>(top);
            return alert != nullptr;
        },
        10.0);
    ASSERT_TRUE(alert) << "the record's alert is shown";
    EXPECT_EQ(alert->message(), std::optional<std::string>("Something failed"));
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
