// A stored customer's consent given through the customer form as store staff do it: the form's consent row tapped,
// the terms and every question answered yes, a channel chosen and the customer's signature drawn with a finger (on
// the tablet's page, on a phone through the capture screen that a tap on the signature image opens), Back, Save;
// then the consent, the signature and the trace of the change are read back from the database file.
#include <gtest/gtest.h>

#include <filesystem>

#include "ConsentFormSteps.h"
#include "ConsentTestSupport.h"
#include "CustomerEditTestSupport.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTextView.h"
#include "records/CustomerTermTrace.h"
#include "ui/Image.h"
#include "ui/ImageRenderer.h"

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
        {
            const auto ink = inkAlongStrokes(signature->signature().data(), given.strokes);
            EXPECT_TRUE(ink.holds()) << "the drawing holds both strokes whole: " << ink.detail;
        }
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
        {
            const auto ink = inkAlongStrokes(bytes, given.strokes);
            EXPECT_TRUE(ink.holds()) << "the stored drawing holds both strokes whole: " << ink.detail;
        }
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

// Whether the view shows: in a window, not hidden, not transparent, and so its ancestors.
bool showsOnScreen(const std::shared_ptr<ui::View>& shown) {
    if (!shown || !shown->window()) return false;
    for (ui::ViewPtr v = shown; v; v = v->superview())
        if (v->isHidden() || v->alpha() < 0.01) return false;
    return true;
}

// The window drawn at one pixel a point.
ui::ImagePtr drawnWindow(testsupport::ScreenWindow& screens) {
    screens.window->layoutIfNeeded();
    return ui::ImageRenderer(screens.window->bounds().size, 1, true).image([&](ui::GraphicsContext& c) {
        screens.window->layer()->renderInContext(c);
    });
}

// On the tablet the customer signs on the pad of the consent's signature page, a page of a list that scrolls up and
// down. A stroke drawn across the pad in small movements, as a finger or a mouse gives them, is the pad's alone: the
// page stays where it was while the stroke is drawn and after it ends, the prompt goes as the stroke begins, the ink
// shows along the way while the finger is still down, and the picture stored with the consent, then in the database
// with the customer, holds the whole stroke and nothing else. In both skins.
TEST_F(CustomerConsentFromFormTest, AStrokeOnThePadOfTheScrollingPageShowsWhileDrawnAndIsStoredWhole) {
    const testsupport::ScreenForm& tablet = testsupport::kScreenForms[1];
    for (const char* skin : testsupport::kScreenSkins) {
        SCOPED_TRACE(skin);
        showForm(skin, tablet);
        ASSERT_TRUE(form);
        FormConsent given;
        answerConsentThroughForm(screens, *form, {}, given);
        ASSERT_FALSE(HasFatalFailure());
        auto consent = given.consent;
        auto page = consentPage<SignaturePaintViewCollectionViewCell>(screens, *consent, Screen::kSignatureModule);
        ASSERT_TRUE(page);
        auto pad = page->signatureView();
        auto prompt = page->signatureMessageLabel();
        ASSERT_TRUE(pad && prompt);
        revealOnConsentScreen(screens, *consent, pad);
        auto collection = consent->signatureCollectionView();
        ASSERT_TRUE(collection);
        const ui::Point offset = collection->contentOffset();
        ASSERT_GT(collection->contentSize().height, collection->bounds().height()) << "the page scrolls";
        EXPECT_TRUE(showsOnScreen(prompt)) << "the prompt asks for a signature";
        EXPECT_EQ(prompt->text(), "Please sign here");

        // A bowed stroke from the lower left to the upper right, 60 movements a second apart.
        const std::vector<ui::Point> path = strokePath(*pad, {0.08, 0.75}, {0.92, 0.25}, 0.2, 60);
        const std::vector<ui::Point> shown = pointsInWindow(*pad, path);
        const ui::Rect padInWindow = pad->convertRectToView(pad->bounds(), nullptr);
        const ui::Rect inside(padInWindow.origin.x + 4, padInWindow.origin.y + 4, padInWindow.size.width - 8,
                              padInWindow.size.height - 8);
        ui::TouchPtr finger = ui::EventInjector::touchDown(*screens.window, shown.front());
        for (std::size_t i = 1; i < shown.size(); ++i) {
            ui::EventInjector::wait(1.0 / 60);
            ui::EventInjector::touchMove(*screens.window, finger, shown[i]);
            if (i != shown.size() / 2) continue;
            // Half way, the finger still down.
            screens.pump();
            EXPECT_EQ(collection->contentOffset(), offset) << "the page does not move under the stroke";
            EXPECT_FALSE(showsOnScreen(prompt)) << "the prompt went when the stroke began";
            const ui::ImagePtr picture = drawnWindow(screens);
            ASSERT_TRUE(picture);
            const auto ink =
                inkAlongStrokes(*picture, {std::vector<ui::Point>(shown.begin(), shown.begin() + i + 1)}, inside);
            EXPECT_TRUE(ink.holds()) << "the ink shows as far as the finger went, and no farther: " << ink.detail;
            const auto report = screens.shoot(std::string("stroke-half-way-") + skin);
            EXPECT_TRUE(report.isClean()) << report.summary();
        }
        ui::EventInjector::touchUp(*screens.window, finger);
        settleWindow(screens);
        EXPECT_EQ(collection->contentOffset(), offset) << "the page stays where it was when the stroke ends";
        EXPECT_FALSE(collection->isTracking());
        ASSERT_EQ(pad->strokes().size(), 1u);
        ASSERT_EQ(pad->strokes()[0].size(), path.size()) << "every point of the stroke";
        for (std::size_t i = 0; i < path.size(); ++i)
            EXPECT_LT(std::hypot(pad->strokes()[0][i].x - path[i].x, pad->strokes()[0][i].y - path[i].y), 0.01) << i;
        EXPECT_FALSE(showsOnScreen(prompt));
        EXPECT_TRUE(showsOnScreen(page->clearSignatureButton()));
        EXPECT_EQ(given.consent->customerTerm()->accepted_sign(), Value(1));
        {
            const ui::ImagePtr picture = drawnWindow(screens);
            ASSERT_TRUE(picture);
            const auto ink = inkAlongStrokes(*picture, {shown}, inside);
            EXPECT_TRUE(ink.holds()) << "the pad shows the whole stroke: " << ink.detail;
            const auto report = screens.shoot(std::string("stroke-drawn-") + skin);
            EXPECT_TRUE(report.isClean()) << report.summary();
        }
        auto signature = consent->customerSignature();
        ASSERT_TRUE(signature && signature->signature().isData());
        {
            const auto ink = inkAlongStrokes(signature->signature().data(), {path});
            EXPECT_TRUE(ink.holds()) << "the consent's picture holds the whole stroke: " << ink.detail;
        }

        // Back and Save: the database holds the same picture with the customer.
        backToFormWithConsent(screens, *form, given);
        ASSERT_FALSE(HasFatalFailure());
        saveCustomerForm(screens, *form);
        ASSERT_FALSE(HasFatalFailure());
        const auto stored =
            apptest::rawRows("SELECT hex(signature) AS bytes FROM customer_signature WHERE customer = 'C1'");
        ASSERT_EQ(stored.size(), 1u);
        {
            const auto ink = inkAlongStrokes(fromHex(stored[0].at("bytes")), {path});
            EXPECT_TRUE(ink.holds()) << "the stored picture holds the whole stroke: " << ink.detail;
        }
        EXPECT_EQ(apptest::rawScalar("SELECT accepted_sign FROM customer_term WHERE customer = 'C1'"), 1);

        // The next skin starts from the same unanswered consent.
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

// A customer who signed online: while that consent holds, the signature page says so and the pad takes no ink (a
// finger on it moves the page instead), and Back keeps the consent as it was. Once the consent is asked again (it
// expired under a parameterisation that then asks for a new signature) the pad is the customer's again: the stroke
// is kept whole, the consent becomes signed by drawing and the database holds the picture.
TEST_F(CustomerConsentFromFormTest, ASignatureGivenOnlineIsReadOnlyUntilTheConsentIsAskedAgain) {
    const testsupport::ScreenForm& tablet = testsupport::kScreenForms[1];
    ConsentAnswers online;
    online.sign = 3;
    online.communicationPreferred.reset();
    apptest::rawExecute("DELETE FROM customer_term");
    storeCustomerWithConsent("C1", online);

    // Signed online, the consent still in force.
    {
        showForm("ZV", tablet);
        ASSERT_TRUE(form);
        FormConsent given;
        answerConsentThroughForm(screens, *form, {}, given);
        ASSERT_FALSE(HasFatalFailure());
        auto page =
            consentPage<SignaturePaintViewCollectionViewCell>(screens, *given.consent, Screen::kSignatureModule);
        ASSERT_TRUE(page);
        revealOnConsentScreen(screens, *given.consent, page->signatureView());
        EXPECT_TRUE(showsOnScreen(page->signatureExistsOnServerLabel()));
        EXPECT_EQ(page->signatureExistsOnServerLabel()->text(), "Signed online");
        EXPECT_FALSE(showsOnScreen(page->signatureMessageLabel()));
        const auto path = stroke(page->signatureView(), {0.1, 0.7}, {0.9, 0.3});
        ASSERT_FALSE(path.empty());
        settle();
        EXPECT_TRUE(page->signatureView()->strokes().empty()) << "the pad takes no ink";
        EXPECT_EQ(given.consent->customerTerm()->accepted_sign(), Value(3));
        auto signature = given.consent->customerSignature();
        EXPECT_FALSE(signature && signature->signature().isData());
        EXPECT_FALSE(showsOnScreen(page->clearSignatureButton()));
        const auto report = screens.shoot("signed-online-tablet");
        EXPECT_TRUE(report.isClean()) << report.summary();
        backToFormWithConsent(screens, *form, given, false);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(given.term->accepted_sign(), Value(3));
        EXPECT_FALSE(given.signature) << "no drawing to store";
        form.reset();
    }

    // The consent asked again: expired, under a parameterisation that then asks for the signature again.
    apptest::rawExecute("UPDATE term_param SET req_status_upd = 2");
    apptest::rawExecute("UPDATE customer_term SET expiredate = '2020-01-01 00:00:00' WHERE customer = 'C1'");
    resetConsentCaches();
    {
        showForm("ZV", tablet);
        ASSERT_TRUE(form);
        FormConsent given;
        answerConsentThroughForm(screens, *form, {}, given);
        ASSERT_FALSE(HasFatalFailure());
        auto page =
            consentPage<SignaturePaintViewCollectionViewCell>(screens, *given.consent, Screen::kSignatureModule);
        ASSERT_TRUE(page);
        auto pad = page->signatureView();
        revealOnConsentScreen(screens, *given.consent, pad);
        EXPECT_FALSE(showsOnScreen(page->signatureExistsOnServerLabel()));
        EXPECT_TRUE(showsOnScreen(page->signatureMessageLabel()));
        EXPECT_FALSE(showsOnScreen(page->handModeButton())) << "a signature asked again is drawn, not on paper";
        const auto path = stroke(pad, {0.1, 0.7}, {0.9, 0.3});
        settle();
        ASSERT_EQ(pad->strokes().size(), 1u);
        EXPECT_EQ(pad->strokes()[0].size(), path.size()) << "every point of the stroke";
        EXPECT_EQ(given.consent->customerTerm()->accepted_sign(), Value(1));
        EXPECT_FALSE(showsOnScreen(page->signatureMessageLabel()));
        const auto report = screens.shoot("signed-again-tablet");
        EXPECT_TRUE(report.isClean()) << report.summary();
        backToFormWithConsent(screens, *form, given);
        ASSERT_FALSE(HasFatalFailure());
        saveCustomerForm(screens, *form);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(apptest::rawScalar("SELECT accepted_sign FROM customer_term WHERE customer = 'C1'"), 1);
        const auto stored =
            apptest::rawRows("SELECT hex(signature) AS bytes FROM customer_signature WHERE customer = 'C1'");
        ASSERT_EQ(stored.size(), 1u);
        const auto ink = inkAlongStrokes(fromHex(stored[0].at("bytes")), {path});
        EXPECT_TRUE(ink.holds()) << "the stored picture holds the whole stroke: " << ink.detail;
        form.reset();
    }
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
