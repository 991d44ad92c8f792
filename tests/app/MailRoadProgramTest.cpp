// The road to a plain mail in the shipped program, as `make run` shows it with its mail account, in the desktop
// window host (SDL's offscreen driver): a demo user logs in and starts the shift, a demo customer is found and its
// page opened; on the profile the customer's e-mail address is tapped, and the window shows the mail composer's
// sheet addressed to the customer over the dimmed profile; Send is tapped, the mail lands in the data folder's
// outbox and the window shows the profile again. The profile is pictured under build/screens/road/.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CustomerPageRoads.h"
#include "ModelDataPicker/SearchClasses/SearchTableView.h"
#include "ModelDataPicker/SearchClasses/SearchTextField.h"
#include "ProgramDriver.h"
#include "ProgramRoads.h"
#include "ZOVClasses/ZOVLabel.h"
#include "criteria/ModelSearchView.h"
#include "customers/page/CustomerContainerViewController.h"
#include "customers/profile/CustomerProfileDetailTableViewCell.h"
#include "customers/search/CustomerSearchTableViewCell.h"
#include "customers/search/CustomerSearchViewController.h"
#include "host/WindowHost.h"
#include "ns/MailMessageReader.h"
#include "ns/UserDefaults.h"
#include "records/Customer.h"
#include "ui/Button.h"
#include "ui/EventInjector.h"
#include "ui/Image.h"
#include "ui/MailComposeViewController.h"
#include "ui/TableView.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using programtest::Person;

// The account `make run` gives the mail composer.
constexpr const char* kMailAccount = "tablet@demo-store.example";
// A demo customer of the store below, with an e-mail address.
constexpr const char* kCustomer = "C00001";

// The program's host: the desktop window host, whose run is the script.
class ScriptedWindowHost : public AppStartHost {
public:
    ScriptedWindowHost(const AppStartOptions& options, std::function<void()> script)
        : m_host(appstart::hostConfiguration(options.device)), m_script(std::move(script)) {
        current = this;
    }
    ~ScriptedWindowHost() override { current = nullptr; }
    static inline ScriptedWindowHost* current = nullptr;
    void showWindow(const std::shared_ptr<ui::Window>& window) override { m_host.showWindow(window); }
    int run() override {
        ns::Error error;
        EXPECT_TRUE(m_host.open(&error)) << error.localizedDescription();
        if (!m_host.isOpen()) return 1;
        m_script();
        return 0;
    }
    // What the desktop window shows now, the run loop's work done first.
    ui::ImagePtr frame() {
        Person::pump();
        m_host.processEvents();
        return m_host.renderFrame();
    }

private:
    ui::host::WindowHost m_host;
    std::function<void()> m_script;
};

// The mean brightness (0...1) of the frame's pixels in the rectangle (points).
double brightness(const ui::Image& frame, const ui::Rect& rect) {
    const double scale = frame.scale();
    double sum = 0;
    int count = 0;
    for (int y = static_cast<int>(rect.minY() * scale); y < static_cast<int>(rect.maxY() * scale); y += 3) {
        for (int x = static_cast<int>(rect.minX() * scale); x < static_cast<int>(rect.maxX() * scale); x += 3) {
            const ui::ColorPtr c = frame.colorAtPixel(x, y);
            if (!c) continue;
            sum += (c->red() + c->green() + c->blue()) / 3;
            ++count;
        }
    }
    return count ? sum / count : 0;
}

// The share of pixels of the two frames (of one size) that are the same.
double sameShare(const ui::Image& a, const ui::Image& b) {
    if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight()) return 0;
    std::size_t same = 0;
    for (std::size_t i = 0; i < a.pixels().size(); ++i) same += a.pixels()[i] == b.pixels()[i];
    return static_cast<double>(same) / static_cast<double>(a.pixels().size());
}

class MailRoadProgramTest : public programtest::RoadTest<::testing::TestWithParam<const char*>> {
protected:
    MailRoadProgramTest() : RoadTest(std::string(ORVAN_SCREENS_DIR) + "/road") {}
    void SetUp() override {
        RoadTest::SetUp();
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }

    static devserver::DemoLogin storeLogin() {
        for (const devserver::DemoLogin& login : devserver::DemoData::logins())
            if (login.store == "ST01") return login;
        return {};
    }
};

}  // namespace

TEST_P(MailRoadProgramTest, TheCustomersAddressOnTheProfileOpensAPlainMailThatLandsInTheOutbox) {
    bool ended = false;
    const devserver::DemoLogin demo = storeLogin();
    ASSERT_FALSE(demo.user.empty());
    programtest::ProgramOptions options;
    options.device = GetParam();
    // As `make run` starts it, with its mail account.
    options.makeHost = [](const AppStartOptions& parsed, std::function<void()> script) {
        ns::UserDefaults::standard().setObject(ns::Value(kMailAccount),
                                               ui::MailComposeViewController::kMailAccountAddressKey);
        return std::make_unique<ScriptedWindowHost>(parsed, std::move(script));
    };
    program.start(options, [&] {
        auto main = Person::startShift(Person::logIn(demo), demo);
        ASSERT_TRUE(main) << Person::alertText();
        Person::settle();
        auto search = programtest::Roads::waitForScreen<CustomerSearchViewController>();
        ASSERT_TRUE(search);
        ASSERT_TRUE(Person::waitFor(
            [] {
                return deviceText(std::string("SELECT email FROM customer WHERE code = '") + kCustomer + "'") !=
                       "(none)";
            },
            60))
            << "the demo customer is on the device";
        const std::string email =
            deviceText(std::string("SELECT email FROM customer WHERE code = '") + kCustomer + "'");
        ASSERT_NE(email.find('@'), std::string::npos) << email;

        auto page = customerroads::openCustomer(*search, kCustomer);
        ASSERT_TRUE(page) << Person::alertText();
        auto emailRow = customerroads::showDetailRow(page, "email", ui::TableViewScrollPosition::Middle);
        ASSERT_TRUE(emailRow);
        shoot("m1-profile-email");
        ScriptedWindowHost& host = *ScriptedWindowHost::current;
        const ui::ImagePtr profile = host.frame();
        ASSERT_TRUE(profile);

        const ui::Rect address = Person::frameInWindow(emailRow->customerDataLabel());
        EXPECT_EQ(Person::window()->hitTest({address.midX(), address.midY()}, nullptr), emailRow->customerDataLabel())
            << "a tap on the address reaches it";
        Person::tapView(emailRow->customerDataLabel());
        std::shared_ptr<ui::MailComposeViewController> composer;
        ASSERT_TRUE(Person::waitFor(
            [&] {
                composer = findScreen<ui::MailComposeViewController>(Person::window()->rootViewController());
                return composer != nullptr;
            },
            10))
            << "the address opens the mail composer; " << Person::alertText();
        Person::settle();
        EXPECT_EQ(composer->message().to, std::vector<std::string>{email});

        // The window shows the composer's sheet, addressed to the customer, over the dimmed profile.
        const ui::ImagePtr sheetFrame = host.frame();
        ASSERT_TRUE(sheetFrame);
        shoot("m2-mail-composer");
        ASSERT_TRUE(composer->sheetView()) << "the composer shows a sheet";
        const ui::Rect sheet = Person::frameInWindow(composer->sheetView());
        const ui::Rect window = Person::window()->bounds();
        EXPECT_TRUE(window.contains(sheet)) << ui::toString(sheet);
        EXPECT_GT(sheet.width() * sheet.height(), window.width() * window.height() / 3) << ui::toString(sheet);
        EXPECT_EQ(composer->toField()->text(), email);
        EXPECT_TRUE(composer->sendButton()->isEnabled());
        const ui::Rect body = Person::frameInWindow(composer->bodyView());
        EXPECT_GT(brightness(*sheetFrame, body), 0.9) << "the sheet is drawn in the window, not black";
        const ui::Rect bar = Person::frameInWindow(composer->sendButton());
        EXPECT_LT(brightness(*sheetFrame, bar), brightness(*sheetFrame, body)) << "its Send button is drawn";
        if (sheet.minY() > 20) {
            const ui::Rect above{0, 0, window.width(), sheet.minY()};
            const double dimmed = brightness(*sheetFrame, above);
            EXPECT_GT(dimmed, 0.05) << "the profile shows behind the sheet";
            EXPECT_NEAR(dimmed, 0.6 * brightness(*profile, above), 0.08) << "dimmed";
        }

        // The user sends it by tapping Send: the sheet leaves and the mail is in the data folder's outbox.
        const std::string outbox = program.dataDirectory() + "/Outbox";
        EXPECT_FALSE(std::filesystem::exists(outbox) && !std::filesystem::is_empty(outbox));
        Person::tapView(composer->sendButton());
        Person::waitFor(
            [&] { return !findScreen<ui::MailComposeViewController>(Person::window()->rootViewController()); }, 10);
        Person::settle();
        EXPECT_FALSE(findScreen<ui::MailComposeViewController>(Person::window()->rootViewController()))
            << "the composer closes once sent";
        EXPECT_FALSE(Person::alert()) << Person::alertText();
        std::vector<std::string> written;
        if (std::filesystem::exists(outbox))
            for (const auto& entry : std::filesystem::directory_iterator(outbox)) written.push_back(entry.path());
        ASSERT_EQ(written.size(), 1u) << "one mail in " << outbox;
        ns::Error error;
        const std::optional<ns::MailMessage> mail = ns::MailMessageReader::readFile(written[0], &error);
        ASSERT_TRUE(mail) << error.localizedDescription();
        EXPECT_EQ(mail->from, kMailAccount);
        EXPECT_EQ(mail->to, std::vector<std::string>{email});
        EXPECT_EQ(mail->subject, "");
        EXPECT_EQ(mail->body, "");

        // The window shows the profile again, as it was.
        EXPECT_EQ(page->view()->window(), Person::window()) << "the profile is back in the window";
        const ui::ImagePtr back = host.frame();
        ASSERT_TRUE(back);
        EXPECT_GT(sameShare(*profile, *back), 0.97) << "the window shows the profile as before the mail";
        shoot("m3-profile-after-mail");
        ended = true;
    });
    EXPECT_TRUE(ended) << "the script did not reach its end";
}

INSTANTIATE_TEST_SUITE_P(Devices, MailRoadProgramTest, ::testing::Values("tablet", "phone"));

}  // namespace ORVAN_TEST_FILE
}  // namespace
