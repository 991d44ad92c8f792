// The web page screen: only addresses that parse as http or https load (an address that merely holds "http://" is
// refused with the error alert and the screen stays empty); a page of the development web service loads, its title
// becomes the screen's title and the progress indicator goes; the indicator goes after 20 seconds whatever the page
// does; drawn in both skins on a phone and a tablet.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "DevServer.h"
#include "DemoPages.h"
#include "ScreenAudit.h"
#include "ScreenForms.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "consent/WebViewScreenInterface.h"
#include "ns/FileManager.h"
#include "ns/RunLoop.h"
#include "ui/AlertController.h"
#include "ui/EventInjector.h"
#include "ui/TextView.h"
#include "ui/Window.h"
#include "utilities/WkWebViewViewController.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

class WebPageScreenTest : public testsupport::ScreenTest {
protected:
    WebPageScreenTest() : ScreenTest("utilities-webpage") {}
    void SetUp() override {
        testsupport::useBundleFonts();
        testsupport::useBundle(ORVAN_BUNDLE_DIR);
        testsupport::selectLanguage("en");
    }
    void TearDown() override {
        ScreenTest::TearDown();
        if (central) central->stop();
    }

    // The development web service on a free port of 127.0.0.1, with its own central database.
    void startCentral() {
        devserver::DevServerOptions options;
        options.databasePath = testsupport::tempDir() + "/central.sqlite";
        options.scriptsDirectory = std::string(ORVAN_RESOURCES_DIR) + "/DatabaseScripts.bundle/Orvan_V3";
        options.hmacKey = "web-page-test";
        central = std::make_unique<devserver::DevServer>(options);
        ns::Error error;
        ASSERT_GT(central->start(0, &error), 0) << error.localizedDescription();
    }

    // The screen found by its class name, given the address and presented in the modal container.
    std::shared_ptr<WkWebViewViewController> open(const std::string& address, const char* skin,
                                                  const testsupport::ScreenForm& form) {
        openWindow(skin, form);
        root = ZOVViewController::create<ZOVViewController>();
        showInWindow(root);
        auto made = WebViewScreenInterface::newWebViewScreen();
        EXPECT_TRUE(made.interface);
        if (!made.interface) return nullptr;
        made.interface->setUrlString(address);
        TopContainerViewController::presentVC(made.screen, 0, root);
        settle();
        return std::dynamic_pointer_cast<WkWebViewViewController>(made.screen);
    }
    void settle() {
        ui::EventInjector::wait(1);
        pump();
        window->layoutIfNeeded();
        pump();
    }
    // Waits (in real time, pumping the main loop) until the screen's page came or failed.
    bool waitForPage(WkWebViewViewController& screen) {
        const bool came = ns::RunLoop::main().runUntil(
            [&] { return !screen.webView()->isLoading() && !ZOVProgressHUD::HUDForView(screen.view()); }, 20);
        settle();
        return came;
    }
    ui::ViewControllerPtr topPresented() const {
        ui::ViewControllerPtr shown = root ? root->presentedViewController() : nullptr;
        while (shown && shown->presentedViewController()) shown = shown->presentedViewController();
        return shown;
    }

    std::unique_ptr<devserver::DevServer> central;
    std::shared_ptr<ZOVViewController> root;
};

}  // namespace

TEST_F(WebPageScreenTest, OnlyHttpAndHttpsAddressesLoad) {
    struct Case {
        const char* address;
        bool loads;
    };
    const std::vector<Case> cases{
        {"https://x.example/terms?lang=en", true},
        {"http://127.0.0.1:8080/pages/welcome.html", true},
        {"HTTPS://X.EXAMPLE/", true},
        {"file:///x?y=http://", false},
        {"file:///etc/passwd#https://x.example", false},
        {"javascript:alert('http://x')", false},
        {"x.example/terms", false},
        {"ftp://x.example/http://", false},
        {"http:///no-host", false},
        {"https://x.example/a b", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(WkWebViewViewController::isLoadableAddress(c.address), c.loads) << c.address;
}

TEST_F(WebPageScreenTest, AnAddressThatIsNotHttpGivesTheErrorAndLoadsNothing) {
    for (const char* address : {"file:///x?y=http://", "www.example.com"}) {
        SCOPED_TRACE(address);
        auto screen = open(address, testsupport::kScreenSkins[0], testsupport::kScreenForms[1]);
        ASSERT_TRUE(screen && screen->webView());
        auto alert = std::dynamic_pointer_cast<ui::AlertController>(topPresented());
        ASSERT_TRUE(alert) << "the error is shown";
        EXPECT_EQ(alert->title(), "Error");
        EXPECT_EQ(alert->message().value_or(""), WkWebViewViewController::kNotHttpMessage);
        EXPECT_EQ(screen->webView()->loadCount(), 0) << "nothing loaded";
        EXPECT_FALSE(ZOVProgressHUD::HUDForView(screen->view())) << "the indicator went";
        // The screen stays, empty, until it is closed.
        alert->dismissViewControllerAnimated(false, nullptr);
        settle();
        EXPECT_TRUE(screen->isViewControllerVisible());
        EXPECT_EQ(screen->urlString(), address);
    }
}

TEST_F(WebPageScreenTest, APageOfTheServiceLoadsAndShowsItsTitle) {
    startCentral();
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string name = std::string(skin) + "-" + form.name + "-webpage";
            SCOPED_TRACE(name);
            auto screen = open(central->baseUrl() + "/pages/welcome.html", skin, form);
            ASSERT_TRUE(screen);
            ASSERT_TRUE(waitForPage(*screen));
            EXPECT_EQ(screen->webView()->title(), "Welcome to the store");
            EXPECT_EQ(screen->zovNavigationItem()->titleLabel()->text(), "Welcome to the store");
            const std::string text = screen->webView()->pageText();
            EXPECT_NE(text.find("Consultations every morning"), std::string::npos) << text;
            EXPECT_FALSE(ZOVProgressHUD::HUDForView(screen->view()));
            const auto report = shoot(name);
            EXPECT_TRUE(report.isClean()) << report.summary();
        }
    }
    writeFindings();

    // Every page of the service has its title; a missing page fails and leaves the title as it was.
    for (const std::string& page : DemoPages::pageNames()) {
        auto screen = open(central->baseUrl() + "/pages/" + page, testsupport::kScreenSkins[0],
                           testsupport::kScreenForms[0]);
        ASSERT_TRUE(screen && waitForPage(*screen)) << page;
        EXPECT_EQ(screen->webView()->title(), DemoPages::titleOf(page).value_or("?")) << page;
    }
}

TEST_F(WebPageScreenTest, TheIndicatorGoesAfterTwentySecondsWhateverThePageDoes) {
    auto clock = std::make_shared<ns::ManualClock>();
    useClock(clock);
    // A socket of the test that takes connections and never answers: the page neither finishes nor fails.
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(silent, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(silent, 4), 0);
    ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string never = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/never";
    auto screen = open(never, testsupport::kScreenSkins[0], testsupport::kScreenForms[1]);
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->webView()->isLoading());
    EXPECT_TRUE(ZOVProgressHUD::HUDForView(screen->view()));
    clock->advance(19.5);
    pump();
    EXPECT_TRUE(ZOVProgressHUD::HUDForView(screen->view()));
    clock->advance(0.6);
    pump();
    EXPECT_FALSE(ZOVProgressHUD::HUDForView(screen->view()));
    screen->webView()->stopLoading();
    ::close(silent);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
