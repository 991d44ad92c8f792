// The consent's signature page: strokes on the tablet's drawing view (signed at the first stroke, a fresh JPEG and
// date at each stroke's end, clear back to unsigned), hand mode on and off, the shown state of every accepted_sign,
// the summary texts with the customer's values (titles, masking, missing values, module links), the module links'
// answers, the phone's capture through the signature image, the page's height, and the page drawn in each state in
// both skins on a phone and a tablet.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "SignaturePagesTestSupport.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTextView.h"
#include "consent/SignaturePaintViewCollectionViewCell.h"
#include "records/CustParamScenario.h"
#include "records/CustParamView.h"
#include "ui/AlertController.h"
#include "ui/ImageRenderer.h"
#include "ui/TextAttributes.h"

namespace {
namespace ORVAN_TEST_FILE {

using Page = SignaturePaintViewCollectionViewCell;
using Report = signaturetest::RecordingHost::Report;
using ns::Value;

// Draws, taps and signs on the signature page in a window, then compares the consent's
// accepted_sign, the signature record, and what the page shows and reports. A test calls prepare()
// for a customer, a consent and a signature record, then show(), which hands all three to the
// page. The page works on those same objects, so results are read from the fixture's members. The
// parameter comes from seed(), which has to run again before show() when a test needs other
// settings. In accepted_sign, -1 stands for unsigned, 1 for drawn, 2 for signed on paper and 3 for
// signed online.
class SignaturePaintPageTest : public signaturetest::SignaturePagesTest {
protected:
    void SetUp() override {
        SignaturePagesTest::SetUp();
        seed();
    }
    // SetUp calls this with the default parameters, and a test may call it again with its own. The
    // param is looked up anew after the seeding, because show() passes on the pointer held here.
    void seed(const consenttest::ConsentParameters& parameters = {}) {
        consenttest::seedConsentReferences(parameters);
        param = TermParam::cachedTermParamForClubAndStoreCode(consenttest::kClub, consenttest::kStore);
        ASSERT_TRUE(param);
    }
    // A saved customer whose stored consent has `sign`; with `image` a stored signature with bytes, else a stored
    // one without (kept on the server), or none at all for an unsigned consent (a new record).
    void prepare(int sign, bool image = true) {
        // Only sign 1 asks for a stored signature. If no signature record comes back, the code
        // below makes a new one for the same customer, so the page is given a record in every
        // state and the image flag then has no effect. With sign 1 and no image, the record stays
        // but loses its bytes, which is the case the page describes as kept on the server.
        consenttest::ConsentAnswers answers;
        answers.sign = sign;
        // A customer of its own for each preparation: rows written again under one key come back as new records.
        const std::string code = "C" + std::to_string(++m_customers);
        auto stored = consenttest::storeCustomerWithConsent(code, answers, sign == 1);
        customer = stored.customer;
        term = stored.term;
        signature = stored.signature;
        if (signature && !image) {
            signature->setSignature(Value());
            signature->refreshOriginalRecord();
        }
        if (!signature) {
            signature = std::make_shared<CustomerSignature>();
            signature->initWithDefaultValues();
            signature->setCustomer(Value(code));
        }
    }
    std::shared_ptr<Page> show(const char* skin = testsupport::kScreenSkins[0],
                               const testsupport::ScreenForm& form = testsupport::kScreenForms[1]) {
        openScreen(skin, form);
        // The signature record goes in by key, through the hook that showPage runs after the term
        // and the customer are set and before it reloads the customer values. The lambda reads the
        // member at that moment, so prepare() must have run.
        return showPage<Page>(Page::kClassName, param, term, customer, 2, [this](Page& page) {
            page.setValueForKey(Value(std::static_pointer_cast<ns::Object>(signature)), Page::kCustomerSignatureKey);
        });
    }
    std::optional<std::int64_t> sign() const {
        return term->accepted_sign().isNumber() ? std::optional(term->accepted_sign().integerValue()) : std::nullopt;
    }
    // A view counts as shown only if it exists, has a parent and is not fully transparent. A
    // control the page removed and one it faded out both read as not shown.
    static bool shown(const std::shared_ptr<ui::View>& view) { return view && view->superview() && view->alpha() > 0; }
    // Follows the chain of presented screens to the topmost one and returns it only if it is an
    // alert. Null therefore means no alert on top, even when some other screen is presented.
    std::shared_ptr<ui::AlertController> shownAlert() const {
        ui::ViewControllerPtr shown = root ? root->presentedViewController() : nullptr;
        while (shown && shown->presentedViewController()) shown = shown->presentedViewController();
        return std::dynamic_pointer_cast<ui::AlertController>(shown);
    }

    std::shared_ptr<TermParam> param;
    std::shared_ptr<Customer> customer;
    std::shared_ptr<CustomerTerm> term;
    std::shared_ptr<CustomerSignature> signature;

private:
    // Raised before use, so the first customer is C1; seeding again does not restart it.
    int m_customers{0};
};

TEST_F(SignaturePaintPageTest, StrokesSignAndStoreTheDrawingClearUnsigns) {
    prepare(-1);
    auto page = show();
    ASSERT_TRUE(page);
    auto pad = page->signatureView();
    EXPECT_FALSE(shown(page->clearSignatureButton()));
    EXPECT_TRUE(shown(page->handModeButton()));

    // Taken before the stroke as the lower bound for the date that the stroke's end writes to the
    // record.
    const ns::Date start = clock->now();
    stroke(pad, {0.1, 0.6}, {0.5, 0.3});
    EXPECT_EQ(sign(), 1);
    EXPECT_TRUE(shown(page->clearSignatureButton()));
    EXPECT_FALSE(shown(page->handModeButton()));
    EXPECT_FALSE(shown(page->handModeTitleLabel()));
    ASSERT_TRUE(signature->signature().isData());
    const ns::Data first = signature->signature().data();
    EXPECT_EQ(first, SignatureViewViewController::signatureJpegData(*pad, 0.0));
    auto image = ui::Image::imageWithData(first);
    ASSERT_TRUE(image);
    EXPECT_NEAR(image->size().width, pad->bounds().size.width, 1.0) << "the drawing view's size at scale 1";
    EXPECT_NEAR(image->size().height, pad->bounds().size.height, 1.0);
    ASSERT_TRUE(signature->curdate().isDate());
    EXPECT_LE(start, signature->curdate().dateValue());
    EXPECT_EQ(host->reports, (std::vector<Report>{{true, true}}));

    stroke(pad, {0.5, 0.7}, {0.9, 0.2});
    EXPECT_NE(signature->signature().data(), first) << "each stroke stores the whole drawing again";
    // The consent was already signed, yet the second stroke reports too: a report follows each
    // stroke, not just the change from unsigned to signed.
    EXPECT_EQ(host->reports.size(), 2u);

    tap(page->clearSignatureButton());
    settle();
    EXPECT_EQ(sign(), -1);
    EXPECT_TRUE(signature->signature().isNull());
    // Clear on this page empties the date together with the image, so nothing of the drawing is
    // left in the record.
    EXPECT_TRUE(signature->curdate().isNull());
    EXPECT_FALSE(pad->isSigned());
    EXPECT_FALSE(shown(page->clearSignatureButton()));
    EXPECT_TRUE(shown(page->handModeButton()));
    EXPECT_TRUE(shown(page->handModeTitleLabel()));
}

// Hand mode switches accepted_sign between -1 and 2 and reports {true, true} both ways. While it
// is on, the pad takes no touches, so a drawing cannot be added to a consent signed on paper. The
// note about paper appears in signatureExistsOnServerLabel, whatever that label's name says.
TEST_F(SignaturePaintPageTest, HandModeOnThenOffReportsOnceEach) {
    prepare(-1);
    auto page = show();
    ASSERT_TRUE(page);
    tap(page->handModeButton());
    settle();
    EXPECT_EQ(sign(), 2);
    EXPECT_TRUE(page->handModeButton()->isSelected());
    EXPECT_TRUE(shown(page->signatureExistsOnServerLabel()));
    EXPECT_FALSE(shown(page->signatureMessageLabel()));
    EXPECT_FALSE(page->signatureView()->isUserInteractionEnabled());
    EXPECT_EQ(host->reports, (std::vector<Report>{{true, true}}));

    tap(page->handModeButton());
    settle();
    EXPECT_EQ(sign(), -1);
    EXPECT_FALSE(shown(page->signatureExistsOnServerLabel()));
    EXPECT_TRUE(page->signatureView()->isUserInteractionEnabled());
    EXPECT_EQ(host->reports, (std::vector<Report>{{true, true}, {true, true}}));
}

TEST_F(SignaturePaintPageTest, EachSignatureStateShowsAsStored) {
    struct Case {
        const char* name;
        int sign;
        bool image;
        std::optional<int> statusUpd;
        bool promptShown;
        std::optional<std::string> note;  // the status note's text when shown
        bool imageShown;
        bool padTakesTouches;
        bool handModeShown;
        bool handModeSelected;
    };
    // Only the unsigned states leave the pad open for drawing. The hand mode button shows for an
    // unsigned consent and for one signed on paper, where it is also selected, but status_upd 2
    // hides it. Sign 1 splits by the image: with bytes the picture shows and there is no note,
    // without bytes the note takes its place. Server, paper and online share one label and differ
    // only in its text.
    const Case cases[] = {
        {"not signed", -1, false, std::nullopt, true, std::nullopt, false, true, true, false},
        {"not signed, re-asked with signature required", -1, false, 2, true, std::nullopt, false, true, false, false},
        {"stored drawing", 1, true, std::nullopt, false, std::nullopt, true, false, false, false},
        {"drawing kept on the server", 1, false, std::nullopt, false, "The signature is kept on the server", false,
         false, false, false},
        {"signed on paper", 2, false, std::nullopt, false, "The customer signed on paper", false, false, true, true},
        {"signed online", 3, false, std::nullopt, false, "The consent was signed online", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prepare(c.sign, c.image);
        // Set before show(), since the page is expected to show the right controls from its first
        // display.
        if (c.statusUpd) term->setStatus_upd(Value(*c.statusUpd));
        host->reports.clear();
        auto page = show();
        ASSERT_TRUE(page);
        EXPECT_EQ(sign(), c.sign) << "showing changes nothing";
        EXPECT_TRUE(host->reports.empty());
        EXPECT_EQ(shown(page->signatureMessageLabel()), c.promptShown);
        EXPECT_EQ(shown(page->signatureExistsOnServerLabel()), c.note.has_value());
        if (c.note) {
            EXPECT_EQ(page->signatureExistsOnServerLabel()->text(), *c.note);
        }
        EXPECT_EQ(page->signatureImageView()->image() != nullptr, c.imageShown);
        EXPECT_EQ(page->signatureView()->isUserInteractionEnabled(), c.padTakesTouches);
        EXPECT_EQ(shown(page->handModeButton()), c.handModeShown);
        EXPECT_EQ(page->handModeButton() && page->handModeButton()->isSelected(), c.handModeSelected);
        // Clear stays hidden in all these states, a stored drawing included; a stroke on the pad
        // is what brings it out.
        EXPECT_FALSE(shown(page->clearSignatureButton()));
    }
}

// The page a list reuses: after showing a signature given online (read-only) or a stored drawing, it is given an
// unsigned consent and its new signature record; the pad takes the customer's drawing again and shows its ink in
// front of the emptied image view, with no status note over it.
TEST_F(SignaturePaintPageTest, AReusedPageTakesADrawingAgainAfterAReadOnlySignature) {
    // 3 leaves a status note on the page and 1 leaves a picture in the image view, so the two runs
    // check that either leftover goes away.
    for (const int before : {3, 1}) {
        SCOPED_TRACE(before);
        prepare(before);
        auto page = show();
        ASSERT_TRUE(page);
        auto pad = page->signatureView();
        ASSERT_FALSE(pad->isUserInteractionEnabled()) << "shown read-only";

        // The consent has to be back at -1 before the new record is handed over. No reload call
        // follows, unlike in showPage, so the page must come back to its unsigned look from the
        // record alone.
        term->setAccepted_sign(Value(-1));
        auto fresh = std::make_shared<CustomerSignature>();
        fresh->initWithDefaultValues();
        fresh->setCustomer(customer->code());
        signature = fresh;
        page->setValueForKey(Value(std::static_pointer_cast<ns::Object>(fresh)), Page::kCustomerSignatureKey);
        settle();
        EXPECT_TRUE(shown(page->signatureMessageLabel()));
        EXPECT_FALSE(shown(page->signatureExistsOnServerLabel()));

        const auto path = stroke(pad, {0.1, 0.6}, {0.9, 0.3});
        ASSERT_EQ(pad->strokes().size(), 1u);
        // The pad must keep as many points as the injected stroke had; a touch lost on the way
        // would make the sizes differ.
        EXPECT_EQ(pad->strokes()[0].size(), path.size());
        EXPECT_EQ(sign(), 1);
        EXPECT_FALSE(shown(page->signatureMessageLabel()));
        ASSERT_TRUE(fresh->signature().isData());
        const auto stored = consenttest::inkAlongStrokes(fresh->signature().data(), {path});
        EXPECT_TRUE(stored.holds()) << stored.detail;
        screens.window->layoutIfNeeded();
        // The stored JPEG may hold the ink while something covers the pad on screen, so the window
        // itself is drawn too and searched for the same stroke.
        const auto picture =
            ui::ImageRenderer(screens.window->bounds().size, 1, true).image([&](ui::GraphicsContext& c) {
                screens.window->layer()->renderInContext(c);
            });
        ASSERT_TRUE(picture);
        const ui::Rect box = pad->convertRectToView(pad->bounds(), nullptr);
        // The picture covers the whole window, so the path is converted from the pad's coordinates
        // to the window's. The search box is the pad less 4 on each side: a pad 300 wide is
        // searched over 292.
        const auto inWindow = consenttest::inkAlongStrokes(
            *picture, {consenttest::pointsInWindow(*pad, path)},
            ui::Rect(box.origin.x + 4, box.origin.y + 4, box.size.width - 8, box.size.height - 8));
        EXPECT_TRUE(inWindow.holds()) << "the pad shows the stroke: " << inWindow.detail;
    }
}

// Clear normally brings the hand controls back. With reqHandmode 0 it must not, so they are
// checked on opening and again after a stroke and a clear.
TEST_F(SignaturePaintPageTest, WithoutHandModeNoHandControlsAlsoAfterClear) {
    consenttest::ConsentParameters parameters;
    parameters.reqHandmode = 0;
    seed(parameters);
    prepare(-1);
    auto page = show();
    ASSERT_TRUE(page);
    EXPECT_FALSE(shown(page->handModeButton()));
    stroke(page->signatureView(), {0.2, 0.5}, {0.7, 0.5});
    tap(page->clearSignatureButton());
    settle();
    EXPECT_FALSE(shown(page->handModeButton()));
    EXPECT_FALSE(shown(page->handModeTitleLabel()));
}

TEST_F(SignaturePaintPageTest, SummaryMarksTakeTheCustomersValues) {
    // The club hides the e-mail and the first name of customers of other stores than the login store.
    apptest::saveRow<CustParamScenario>(
        {{"code", Value("SCN")}, {"descr", Value("Limited")}, {"only_login_store", Value(1)}});
    for (const char* field : {"email", "fname"})
        apptest::saveRow<CustParamView>({{"cust_param_scenario", Value("SCN")},
                                         {"field", Value(field)},
                                         {"check_scenario", Value(1)},
                                         {"overview_visible", Value(1)},
                                         {"edit_visible", Value(1)}});
    prepare(-1);
    auto page = show();
    ASSERT_TRUE(page);
    auto view = page->signatureSummaryInfoTextView();
    EXPECT_EQ(
        view->customAttributedText() ? view->customAttributedText()->string() : view->text(),
        "We will reach you at e-mail maria@example.com and mobile " + customer->valueDescriptionForKey("mobile") + ".")
        << "the seeded summary";

    struct Case {
        const char* name;
        const char* info;
        bool limited;  // the customer belongs to another store under the hiding scenario
        bool withoutMobile;
        std::string shown;
        std::optional<std::string> link;  // the link value on the text "link"
    };
    // The hidden e-mail has 17 characters, so the last four, ".com", stay behind 13 stars, while
    // the three letters of "Ana" give nothing away and become "***". A missing mobile takes its
    // title along: "Call mobile ... now" shrinks to "Call now". A module mark turns the title
    // after it into a link only where the text has no column mark; beside one, the module tag
    // stays as plain text and the title carries no link.
    const Case cases[] = {
        {"a title and its value", "<title>Mail: </title><column>email</column>", false, false,
         "Mail: maria@example.com", std::nullopt},
        {"a missing value removes its title", "Call <title>mobile </title><column>mobile</column>now", false, true,
         "Call now", std::nullopt},
        {"a column the customer lacks is empty", "[<title>x</title><column>no_such_column</column>]", false, false,
         "[]", std::nullopt},
        {"a hidden field shows its last four characters", "<column>email</column>", true, false, "*************.com",
         std::nullopt},
        {"a short hidden value shows three stars", "<column>fname</column>", true, false, "***", std::nullopt},
        {"not limited for the login store's customer", "<column>fname</column>", false, false, "Ana", std::nullopt},
        {"a module mark makes its title a link", "See <module>consultation</module><title>link</title>.", false, false,
         "See link.", "consultation"},
        {"a module mark without a title leaves no link", "<module>pr</module>Nothing here", false, false,
         "Nothing here", std::nullopt},
        {"module marks stay as text beside column marks",
         "<module>pr</module><title>link</title> <column>email</column>", false, false,
         "<module>pr</module>link maria@example.com", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One page and one customer serve all cases, so name, mobile and store are written each
        // time; a mobile removed by one case would otherwise stay missing in the next.
        customer->setFname(Value("Ana"));
        customer->setMobile(c.withoutMobile ? Value() : Value("6941234567"));
        customer->setCurstore(Value(c.limited ? consenttest::kStore2 : consenttest::kStore));
        // The limited cases need the hiding scenario on the club as well as the customer's other
        // store. The club row is saved anew each time and the caches emptied after it, so that the
        // next text is made with this case's scenario.
        apptest::saveRow<Club>({{"code", Value(consenttest::kClub)},
                                {"descr", Value("Gold club")},
                                {"active", Value(1)},
                                {"cust_param_scenario", Value(c.limited ? "SCN" : "")}});
        consenttest::resetConsentCaches();
        page->prepareStringForCustomerAndSummaryForTextView(view, c.info);
        ASSERT_TRUE(view->customAttributedText());
        const ns::AttributedString& text = *view->customAttributedText();
        EXPECT_EQ(text.string(), c.shown);
        const auto at = text.string().find("link");
        if (c.link) {
            ASSERT_NE(at, std::string::npos);
            // find() counts bytes, while attributes are looked up by UTF-16 position, so the
            // offset is converted first. The ASSERT above keeps npos out of the conversion.
            const std::size_t index = ns::utf16OffsetForByteOffset(text.string(), at);
            EXPECT_EQ(text.attributeAtIndex(ui::kLinkAttributeName, index), Value(*c.link));
            EXPECT_EQ(text.attributeAtIndex(ui::kUnderlineStyleAttributeName, index), Value(ns::kUnderlineStyleSingle));
        } else {
            // All runs are checked, not just the word "link", since some of these texts do not
            // contain it and a link could sit elsewhere.
            for (const auto& run : text.runs())
                EXPECT_TRUE(run.attributes.objectForKey(Value(ui::kLinkAttributeName)).isNull()) << "no link";
        }
    }
}

TEST_F(SignaturePaintPageTest, ModuleLinksWithoutDataAlertOthersAreIgnored) {
    prepare(-1);
    auto page = show();
    ASSERT_TRUE(page);
    page->didhyperlinkTappedForURL("https://example.com");
    settle();
    EXPECT_FALSE(shownAlert()) << "other links are not the page's";

    // A saved customer has its own selections: no alert (the consultation views open where the program has them).
    page->didhyperlinkTappedForURL(Page::kConsultationModule);
    settle();
    EXPECT_FALSE(shownAlert());

    // A new customer with nothing handed over.
    auto fresh = std::make_shared<Customer>();
    fresh->initWithDefaultValues();
    fresh->setCode(Value("N1"));
    fresh->setMainClub(Value(consenttest::kClub));
    // Only the customer is swapped; the page stays on screen, so the same module that gave no
    // alert a moment ago must now give one.
    page->setCustomer(fresh);
    for (const char* module : {Page::kConsultationModule, Page::kRecommendationsModule}) {
        SCOPED_TRACE(module);
        page->didhyperlinkTappedForURL(module);
        settle();
        auto alert = shownAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message(), std::optional<std::string>("There is nothing to show for this customer yet."));
        // Closed before the next module is tapped; otherwise shownAlert() could find this alert
        // again and the second module would pass without showing its own.
        alert->dismissViewControllerAnimated(false, nullptr);
        settle();
    }
}

TEST_F(SignaturePaintPageTest, PhoneCapturesThroughTheSignatureImage) {
    prepare(-1);
    auto page = show(testsupport::kScreenSkins[0], testsupport::kScreenForms[0]);
    ASSERT_TRUE(page);
    EXPECT_FALSE(shown(page->signatureView())) << "the phone signs on the capture screen";
    EXPECT_EQ(page->signatureMessageLabel()->text(), "Tap here to sign");

    // Done on an empty pad: answered, not continuing, still unsigned.
    tap(page->signatureImageView());
    settle();
    auto capture = page->signatureViewVC();
    ASSERT_TRUE(capture->isViewControllerVisible()) << "a tap on the image opens the capture screen";
    capture->didDoneButtonTapped(nullptr);
    settle();
    EXPECT_EQ(host->reports, (std::vector<Report>{{true, false}}));
    EXPECT_EQ(sign(), -1);

    // The second tap must open the same capture controller again, because capture was fetched from
    // the page only once, before the first Done.
    tap(page->signatureImageView());
    settle();
    ASSERT_TRUE(capture->isViewControllerVisible());
    stroke(capture->signatureView(), {0.1, 0.5}, {0.9, 0.4});
    capture->didDoneButtonTapped(nullptr);
    settle();
    // Only the last report is compared. With a drawing, Done leads to {true, true}, where the
    // empty pad gave {true, false}.
    EXPECT_EQ(host->reports.back(), (Report{true, true}));
    EXPECT_EQ(sign(), 1);
    EXPECT_TRUE(page->signatureImageView()->image()) << "the captured image shows on the page";
    EXPECT_FALSE(shown(page->signatureMessageLabel()));

    // The height: the signature area, 30, the first summary and the top title.
    const float height = page->recalculateCellHeightForContent();
    auto top = page->topSignatureTitleLabel();
    ASSERT_TRUE(top && top->superview());
    // The top title counts with its y offset as well as its height, so the space above it is part
    // of the sum. The tolerance of 1.0 leaves room for rounding, as the page reports its height as
    // a float.
    EXPECT_NEAR(height,
                page->signatureContainerView()->frame().size.height + Page::kSignatureAreaMargin +
                    page->signatureSummaryInfoTextView()->frame().size.height + top->frame().origin.y +
                    top->frame().size.height,
                1.0);
}

TEST_F(SignaturePaintPageTest, EachStatePassesTheAuditInBothSkinsOnPhoneAndTablet) {
    struct State {
        const char* name;
        int sign;
        bool image;
    };
    const State states[] = {
        {"unsigned", -1, false}, {"stored", 1, true}, {"server", 1, false}, {"paper", 2, false}, {"online", 3, false}};
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            for (const State& state : states) {
                // Prepared inside the innermost loop, so each picture starts from a customer and
                // records of its own and nothing from the previous state shows in it.
                prepare(state.sign, state.image);
                auto page = show(skin, form);
                ASSERT_TRUE(page);
                const std::string name = std::string(skin) + "-" + form.name + "-signature-page-" + state.name;
                const auto report = screens.shoot(name);
                EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
            }
        }
    }
    // Called once after the loops, when the pictures of all skins, forms and states have been
    // taken.
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
