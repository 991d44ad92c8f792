// A stored customer's consent given through the customer form as store staff do it: the form's consent row tapped,
// the terms and every question answered yes, a channel chosen and the customer's signature drawn with a finger (on
// the tablet's page, on a phone through the capture screen that a tap on the signature image opens), Back, Save;
// then the consent, the signature and the trace of the change are read back from the database file.
#include <gtest/gtest.h>

#include <filesystem>

#include "ConsentTestSupport.h"
#include "CustomerEditTestSupport.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVTextView.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "consent/CustomerSignatureTermsAndChannelsViewController.h"
#include "consent/SignatureChannelsCollectionViewCell.h"
#include "consent/SignatureChannelsTableViewCell.h"
#include "consent/SignaturePaintViewCollectionViewCell.h"
#include "consent/SignatureTermDialogView.h"
#include "consent/SignatureTermsAndLoyalsCollectionViewCell.h"
#include "consent/SignatureViewViewController.h"
#include "ns/RunLoop.h"
#include "records/CommunicationWay.h"
#include "records/CustomerTermTrace.h"
#include "ui/BarButtonItem.h"
#include "ui/Image.h"
#include "ui/SignatureView.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace consenttest;
using ns::Value;
using Screen = CustomerSignatureTermsAndChannelsViewController;
using ModelPtr = std::shared_ptr<NEBOrmModel>;

// The bytes of a hex text ("" for a bad one).
ns::Data fromHex(const std::string& hex) {
    ns::Data bytes;
    if (hex.size() % 2) return bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

class CustomerConsentFromFormTest : public ConsentTest {
protected:
    CustomerConsentFromFormTest() : ConsentTest("consent-form") {}

    void SetUp() override {
        ConsentTest::SetUp();
        // The form's own settings: the customer modules and a field scenario of the club.
        customeredit::addCustomerModules(std::filesystem::path(ns::Bundle::main()->bundlePath()) / "GeneralAppSettings.plist");
        seedConsentReferences();
        apptest::rawExecute("UPDATE club SET cust_param_scenario = 'SC1' WHERE code = 'GOLD'");
        apptest::rawExecute(
            "INSERT INTO cust_param_scenario (code, descr, count_view_edit_first_section, check_required) VALUES "
            "('SC1', 'Retail', 6, 0)");
        apptest::rawExecute("INSERT INTO country (code, descr, alpha2) VALUES ('GR', 'Greece', 'GR')");
        apptest::rawExecute(
            "INSERT INTO country_dial_code (phone_code, alpha2, mobile_format, phone_format) VALUES ('30', 'GR', '10', "
            "'10')");
        // A stored customer whose stored consent has no answers yet.
        ConsentAnswers answers;
        answers.term = -1;
        answers.loyalty = -1;
        answers.sign = -1;
        answers.variable1 = -1;
        answers.variable2 = -1;
        answers.communicationPreferred.reset();
        storeCustomerWithConsent("C1", answers);
    }
    void TearDown() override {
        if (auto responder = ui::Responder::currentFirstResponder()) responder->resignFirstResponder();
        form.reset();
        ConsentTest::TearDown();
    }

    // The stored customer's form, shown in a navigation controller.
    void showForm(const char* skin, const testsupport::ScreenForm& device) {
        screens.openWindow(skin, device);
        form = ZOVViewController::newFromXib<CustomerEditViewController>();
        auto customer = Customer::cachedCustomer("C1");
        ASSERT_TRUE(customer);
        customer->getMainClub();  // as the customer page has it when it opens the form
        form->setCustomer(customer);
        form->setClubCode(std::string(kClub));
        form->setHideNotesSection(true);
        screens.showInWindow(ZOVNavigationController::createWithRoot(form));
        settle();
    }
    // The consent page of the module, scrolled into view.
    template <class Page>
    std::shared_ptr<Page> page(Screen& consent, const std::string& module) {
        auto collection = consent.signatureCollectionView();
        if (!collection) return nullptr;
        const auto& modules = consent.signatureModulesArray();
        auto it = std::find(modules.begin(), modules.end(), module);
        if (it == modules.end()) return nullptr;
        collection->layoutIfNeeded();
        collection->scrollToItemAtIndexPath(ns::IndexPath::forRow(it - modules.begin(), 0),
                                            ui::CollectionViewScrollPosition::Top, false);
        settle();
        for (const auto& cell : collection->visibleCells())
            if (cell->reuseIdentifier() == module) return std::dynamic_pointer_cast<Page>(cell);
        return nullptr;
    }
    // Scrolls the consent pages so that the view stands in the middle of the screen.
    void reveal(Screen& consent, const std::shared_ptr<ui::View>& view) {
        auto collection = consent.signatureCollectionView();
        ASSERT_TRUE(collection && view);
        collection->layoutIfNeeded();
        const ui::Rect frame = view->convertRectToView(view->bounds(), collection.get());
        const double visible = collection->bounds().size.height;
        double y = frame.origin.y + frame.size.height / 2 - visible / 2;
        y = std::max(0.0, std::min(y, collection->contentSize().height - visible));
        collection->setContentOffset({0, y}, false);
        settle();
    }
    std::shared_ptr<SignatureChannelsTableViewCell> channelRow(SignatureChannelsCollectionViewCell& channels,
                                                               const std::string& code) {
        auto table = channels.channelsTableView();
        if (!table) return nullptr;
        for (std::int64_t section = 0; section < table->numberOfSections(); ++section)
            for (std::int64_t row = 0; row < table->numberOfRowsInSection(section); ++row) {
                auto cell = std::dynamic_pointer_cast<SignatureChannelsTableViewCell>(
                    table->cellForRowAtIndexPath(ns::IndexPath::forRow(row, section)));
                if (cell && cell->communicationWay() && cell->communicationWay()->code() == Value(code)) return cell;
            }
        return nullptr;
    }

    std::shared_ptr<CustomerEditViewController> form;
};

// A customer from the cache has no main club until it is asked for: the form finds the club's consent parameters
// through the customer's getter, without the caller reading the club first.
TEST_F(CustomerConsentFromFormTest, TheTermParametersComeFromTheCachedCustomersMainClub) {
    auto customer = Customer::cachedCustomer("C1");
    ASSERT_TRUE(customer);
    ASSERT_TRUE(customer->mainClub().isNull()) << "a cached customer comes without its main club";
    auto fresh = ZOVViewController::newFromXib<CustomerEditViewController>();
    fresh->setCustomer(customer);
    auto param = fresh->termParam();
    ASSERT_TRUE(param) << "the customer's main club and initial store are known";
    EXPECT_EQ(param->code(), Value(kTermParam));
    EXPECT_EQ(fresh->clubCode(), std::optional<std::string>(kClub)) << "the form's club is the main club too";
}

// The consent row shows the consent's summary, one line for each answer: the row grows to the whole summary
// rather than cutting it under the next row.
TEST_F(CustomerConsentFromFormTest, TheConsentRowGrowsToItsSummary) {
    apptest::rawExecute("DELETE FROM customer_term");
    storeCustomerWithConsent("C1", ConsentAnswers{});  // every question answered: a summary of several lines
    for (const auto& device : testsupport::kScreenForms) {
        SCOPED_TRACE(device.name);
        showForm("ZV", device);
        ASSERT_TRUE(form);
        auto item = form->getItemForColumn("termsAndSignature");
        auto row = customeredit::cellOnScreen(*form, screens, item);
        ASSERT_TRUE(row && row->editTextView());
        auto text = row->editTextView();
        ASSERT_TRUE(text->customAttributedText());
        const std::string summary = text->customAttributedText()->string();
        ASSERT_GE(std::count(summary.begin(), summary.end(), '\n'), 2) << summary;
        const double needed = text->sizeThatFits(ui::Size{text->bounds().width(), 0}).height;
        EXPECT_GE(text->bounds().height() + 0.5, needed) << "the text view holds the whole summary";
        const ui::Rect shown = text->convertRectToView(text->bounds(), row.get());
        EXPECT_LE(shown.maxY(), row->bounds().height() + 0.5) << "the row holds its text view";
        const auto report = screens.shoot(std::string("summary-row-") + device.name);
        EXPECT_TRUE(report.isClean()) << report.summary();
        form.reset();
    }
    screens.writeFindings();
}

TEST_F(CustomerConsentFromFormTest, ConsentAnsweredAndSignedOnItsScreenIsSavedWithTheCustomer) {
    for (const auto& device : testsupport::kScreenForms) {
        SCOPED_TRACE(device.name);
        const bool phone = device.idiom == ui::UserInterfaceIdiom::Phone;
        showForm("ZV", device);
        ASSERT_TRUE(form);

        // The consent row, tapped: the consent screen opens over the form.
        auto row = customeredit::cellOnScreen(*form, screens, form->getItemForColumn("termsAndSignature"));
        ASSERT_TRUE(row);
        auto consentItem = form->getItemForColumn("termsAndSignature");
        ASSERT_FALSE(consentItem->isDisplayOnly());
        ASSERT_TRUE(std::dynamic_pointer_cast<Screen>(consentItem->customListViewController()));
        ASSERT_TRUE(row->editTextView());
        tap(row->editTextView());
        // The push lands after its animation; a loaded machine may need longer than one settling second.
        ns::RunLoop::main().runUntil(
            [&] { return std::dynamic_pointer_cast<Screen>(form->navigationController()->topViewController()) != nullptr; },
            10);
        settle();
        auto consent = std::dynamic_pointer_cast<Screen>(form->navigationController()->topViewController());
        ASSERT_TRUE(consent) << (form->navigationController()->topViewController()
                                     ? form->navigationController()->topViewController()->objectClass().name()
                                     : std::string("none"));
        {
            const auto report = screens.shoot(std::string("opened-") + device.name);
            EXPECT_TRUE(report.isClean()) << report.summary();
        }

        auto term0 = [&] { return consent->customerTerm(); };
        // The terms and every question answered yes.
        auto terms = page<SignatureTermsAndLoyalsCollectionViewCell>(*consent, Screen::kTermsModule);
        ASSERT_TRUE(terms);
        tap(terms->termsYesButton());
        for (const auto& dialog : terms->dialogs()) {
            reveal(*consent, dialog->termYesButton());
            tap(dialog->termYesButton());
        }
        settle();

        // The e-mail chosen as the one channel.
        auto channels = page<SignatureChannelsCollectionViewCell>(*consent, Screen::kChannelsModule);
        ASSERT_TRUE(channels) << "terms " << term0()->accepted_term().description() << " statuses "
                              << consent->statusForModule(Screen::kTermsModule).value_or(-9) << " "
                              << consent->statusForModule(Screen::kChannelsModule).value_or(-9) << " "
                              << consent->statusForModule(Screen::kSignatureModule).value_or(-9);
        auto email = channelRow(*channels, "email");
        ASSERT_TRUE(email);
        tap(email->channelAcceptButton());
        settle();

        // The signature: drawn on the page (tablet) or on the capture screen (phone).
        auto signing = page<SignaturePaintViewCollectionViewCell>(*consent, Screen::kSignatureModule);
        ASSERT_TRUE(signing);
        if (phone) {
            tap(signing->signatureImageView());
            settle();
            auto capture = signing->signatureViewVC();
            ASSERT_TRUE(capture && capture->isViewControllerVisible());
            stroke(capture->signatureView(), {0.1, 0.6}, {0.5, 0.3});
            stroke(capture->signatureView(), {0.5, 0.3}, {0.9, 0.6});
            capture->didDoneButtonTapped(nullptr);
        } else {
            stroke(signing->signatureView(), {0.1, 0.6}, {0.5, 0.3});
            stroke(signing->signatureView(), {0.5, 0.3}, {0.9, 0.6});
        }
        settle();
        {
            const auto report = screens.shoot(std::string("signed-") + device.name);
            EXPECT_TRUE(report.isClean()) << report.summary();
        }

        // Back: the form holds the consent, the drawing and the trace of the change.
        consent->didBackButtonTapped(nullptr);
        settle();
        ASSERT_EQ(form->navigationController()->topViewController(), form);
        std::shared_ptr<CustomerTerm> term;
        std::shared_ptr<CustomerSignature> signature;
        std::shared_ptr<CustomerTermTrace> trace;
        for (const auto& record : form->customerSignatureTermsModelsArray()) {
            if (auto t = std::dynamic_pointer_cast<CustomerTerm>(record)) term = t;
            if (auto s = std::dynamic_pointer_cast<CustomerSignature>(record)) signature = s;
            if (auto t = std::dynamic_pointer_cast<CustomerTermTrace>(record)) trace = t;
        }
        ASSERT_TRUE(term && signature && trace);
        EXPECT_EQ(term->accepted_term(), Value(1));
        EXPECT_EQ(term->accepted_loyalty(), Value(1));
        EXPECT_EQ(term->accepted_variable1(), Value(1));
        EXPECT_EQ(term->accepted_variable2(), Value(1));
        EXPECT_EQ(term->accepted_sign(), Value(1));
        EXPECT_EQ(term->communication_preferred(), Value("email"));
        ASSERT_TRUE(signature->signature().isData());
        EXPECT_TRUE(ui::Image::imageWithData(signature->signature().data())) << "the drawing is a JPEG";
        const std::string columns = trace->updated_columns().stringValue();
        for (const char* column : {"accepted_term", "accepted_sign", "communication_preferred"})
            EXPECT_NE(columns.find(column), std::string::npos) << columns;
        EXPECT_FALSE(form->customerSignatureAndTermsVC() == nullptr);

        // The form's consent row draws the consent's summary with its attributes (marks, colours), as the consent
        // screen composed it, not as plain characters.
        {
            auto shownRow = customeredit::cellOnScreen(*form, screens, form->getItemForColumn("termsAndSignature"));
            ASSERT_TRUE(shownRow && shownRow->editTextView());
            const auto styledRuns = [](const ns::AttributedString& text) {
                std::size_t styled = 0;
                for (const auto& run : text.runs())
                    if (run.attributes.isDictionary() && !run.attributes.dictionary().empty()) ++styled;
                return styled;
            };
            // Composed afresh: its attachments (the status marks) are new objects, so texts and runs are compared.
            const ns::AttributedString composed = consent->displayValue();
            ASSERT_GT(styledRuns(composed), 0u) << "the summary carries attributes";
            const auto& drawn = shownRow->editTextView()->customAttributedText();
            ASSERT_TRUE(drawn) << "the row shows an attributed text";
            EXPECT_EQ(drawn->string(), composed.string());
            EXPECT_EQ(drawn->runs().size(), composed.runs().size());
            EXPECT_GE(styledRuns(*drawn), styledRuns(composed));
            const auto report = screens.shoot(std::string("row-") + device.name);
            EXPECT_TRUE(report.isClean()) << report.summary();
        }

        // Saved with the customer and read back from the file.
        auto save = form->zovNavigationItem()->rightBarButtonAtIndex(0);
        ASSERT_TRUE(save && (save->customView() || save->itemView()));
        tap(save->customView() ? save->customView() : save->itemView());
        ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return form->isCustomerSaved(); }, 20));
        settle();
        EXPECT_EQ(apptest::rawScalar("SELECT count(*) FROM customer_term WHERE customer = 'C1' AND accepted_term = 1 "
                                     "AND accepted_sign = 1 AND accepted_loyalty = 1 AND accepted_variable1 = 1 AND "
                                     "accepted_variable2 = 1 AND communication_preferred = 'email'"),
                  1);
        const auto stored = apptest::rawRows("SELECT hex(signature) AS bytes FROM customer_signature WHERE customer = 'C1'");
        ASSERT_EQ(stored.size(), 1u);
        const ns::Data bytes = fromHex(stored[0].at("bytes"));
        EXPECT_EQ(bytes, signature->signature().data());
        EXPECT_TRUE(ui::Image::imageWithData(bytes)) << "the stored drawing decodes";
        const auto traces = apptest::rawRows("SELECT updated_columns FROM customer_term_trace WHERE customer = 'C1'");
        ASSERT_EQ(traces.size(), 1u);
        EXPECT_EQ(traces[0].at("updated_columns"), columns);

        // The next device form starts from the same unanswered consent.
        apptest::rawExecute("DELETE FROM customer_term_trace");
        apptest::rawExecute("DELETE FROM customer_signature");
        apptest::rawExecute(
            "UPDATE customer_term SET accepted_term = -1, accepted_loyalty = -1, accepted_sign = -1, "
            "accepted_variable1 = -1, accepted_variable2 = -1, communication_preferred = NULL");
        resetConsentCaches();
        form.reset();
    }
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
