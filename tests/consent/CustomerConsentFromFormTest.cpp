// A stored customer's consent given through the customer form as store staff do it: the form's consent row tapped,
// the terms and every question answered yes, a channel chosen and the customer's signature drawn with a finger (on
// the tablet's page, on a phone through the capture screen that a tap on the signature image opens), Back, Save;
// then the consent, the signature and the trace of the change are read back from the database file.
#include <gtest/gtest.h>

#include <filesystem>

#include "ConsentFormSteps.h"
#include "ConsentTestSupport.h"
#include "CustomerEditTestSupport.h"
#include "ZOVClasses/ZOVTextView.h"
#include "records/CustomerTermTrace.h"
#include "ui/Image.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace consenttest;
using ns::Value;
using Screen = CustomerSignatureTermsAndChannelsViewController;
using ModelPtr = std::shared_ptr<NEBOrmModel>;

class CustomerConsentFromFormTest : public ConsentTest {
protected:
    CustomerConsentFromFormTest() : ConsentTest("consent-form") {}

    void SetUp() override {
        ConsentTest::SetUp();
        seedConsentReferences();
        prepareCustomerForm();
        // A stored customer whose stored consent has no answers yet.
        storeCustomerWithConsent("C1", unansweredConsent());
    }
    void TearDown() override {
        if (auto responder = ui::Responder::currentFirstResponder()) responder->resignFirstResponder();
        form.reset();
        ConsentTest::TearDown();
    }

    // The stored customer's form, shown in a navigation controller.
    void showForm(const char* skin, const testsupport::ScreenForm& device) {
        form = showCustomerForm(screens, "C1", skin, device);
        ASSERT_TRUE(form);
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

        // The consent given on its screen, opened from the form's consent row, and Back.
        FormConsent given;
        giveConsentThroughForm(
            screens, *form, phone,
            [&](const std::string& step) {
                const auto report = screens.shoot(step + "-" + device.name);
                EXPECT_TRUE(report.isClean()) << report.summary();
            },
            given);
        ASSERT_FALSE(HasFatalFailure());
        auto consent = given.consent;
        auto term = given.term;
        auto signature = given.signature;
        auto trace = given.trace;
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
        saveCustomerForm(screens, *form);
        ASSERT_FALSE(HasFatalFailure());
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
