// The road to a plain mail in the shipped program, as `make run` shows it with its mail account: a demo user logs in
// and starts the shift, a demo customer is found and its page opened; on the profile the customer's e-mail address is
// tapped, the mail composer opens addressed to the customer, the mail is sent and lands in the data folder's outbox.
// The profile is pictured under build/screens/road/.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ModelDataPicker/SearchClasses/SearchTableView.h"
#include "ModelDataPicker/SearchClasses/SearchTextField.h"
#include "CustomerPageRoads.h"
#include "ProgramDriver.h"
#include "ProgramRoads.h"
#include "ZOVClasses/ZOVLabel.h"
#include "criteria/ModelSearchView.h"
#include "customers/page/CustomerContainerViewController.h"
#include "customers/profile/CustomerProfileDetailTableViewCell.h"
#include "customers/search/CustomerSearchTableViewCell.h"
#include "customers/search/CustomerSearchViewController.h"
#include "ns/MailMessageReader.h"
#include "ns/UserDefaults.h"
#include "records/Customer.h"
#include "ui/EventInjector.h"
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

class MailRoadProgramTest : public programtest::RoadTest<::testing::TestWithParam<const char*>> {
protected:
    MailRoadProgramTest() : RoadTest(std::string(ORVAN_SCREENS_DIR) + "/road") {}

    static devserver::DemoLogin storeLogin() {
        for (const devserver::DemoLogin& login : devserver::DemoData::logins())
            if (login.store == "ST01") return login;
        return {};
    }
};

}  // namespace

TEST_P(MailRoadProgramTest, TheCustomersAddressOnTheProfileOpensAPlainMailThatLandsInTheOutbox) {
    const devserver::DemoLogin demo = storeLogin();
    ASSERT_FALSE(demo.user.empty());
    programtest::ProgramOptions options;
    options.device = GetParam();
    // As `make run` starts it, with its mail account.
    options.makeHost = [](const AppStartOptions& parsed, std::function<void()> script) {
        ns::UserDefaults::standard().setObject(ns::Value(kMailAccount),
                                               ui::MailComposeViewController::kMailAccountAddressKey);
        return std::make_unique<programtest::ScriptedHost>(parsed, std::move(script));
    };
    program.start(options, [&] {
        auto main = Person::startShift(Person::logIn(demo), demo);
        ASSERT_TRUE(main) << Person::alertText();
        Person::settle();
        auto search = findScreen<CustomerSearchViewController>(Person::window()->rootViewController());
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

        // The user sends it: the composer closes and the mail is in the data folder's outbox.
        const std::optional<std::string> path = composer->send();
        ASSERT_TRUE(path);
        Person::waitFor(
            [&] { return !findScreen<ui::MailComposeViewController>(Person::window()->rootViewController()); }, 10);
        EXPECT_FALSE(findScreen<ui::MailComposeViewController>(Person::window()->rootViewController()))
            << "the composer closes once sent";
        EXPECT_FALSE(Person::alert()) << Person::alertText();
        EXPECT_EQ(std::filesystem::path(*path).parent_path().string(), program.dataDirectory() + "/Outbox");
        ns::Error error;
        const std::optional<ns::MailMessage> mail = ns::MailMessageReader::readFile(*path, &error);
        ASSERT_TRUE(mail) << error.localizedDescription();
        EXPECT_EQ(mail->from, kMailAccount);
        EXPECT_EQ(mail->to, std::vector<std::string>{email});
        EXPECT_EQ(mail->subject, "");
        EXPECT_EQ(mail->body, "");
        shoot("m2-profile-after-mail");
    });
}

INSTANTIATE_TEST_SUITE_P(Devices, MailRoadProgramTest, ::testing::Values("tablet", "phone"));

}  // namespace ORVAN_TEST_FILE
}  // namespace
