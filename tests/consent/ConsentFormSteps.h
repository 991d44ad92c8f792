// A stored customer's consent given through the customer form as store staff do it, for the tests that drive the form
// in a window of their own (consenttest::ConsentTest's `screens`, or any fixture's testsupport::ScreenWindow): the
// form shown, its consent row tapped, the terms and every question answered yes, the e-mail chosen as the one channel,
// the customer's signature drawn with a finger (on the tablet's page; on a phone through the capture screen that a tap
// on the signature image opens), Back; then Save.
//
//     auto form = consenttest::showCustomerForm(screens, "C1", "ZV", device);
//     consenttest::FormConsent given;
//     consenttest::giveConsentThroughForm(screens, *form, phone, {}, given);
//     if (::testing::Test::HasFatalFailure()) return;
//     consenttest::saveCustomerForm(screens, *form);
//
// The customer must be stored as a member of kClub (storeCustomerWithConsent) with the club's consent parameterisation
// seeded (seedConsentReferences) and the form's settings prepared (prepareCustomerForm).
// Threads: main thread, as the tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ConsentTestSupport.h"
#include "CustomerEditTestSupport.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVTextView.h"
#include "consent/CustomerSignatureTermsAndChannelsViewController.h"
#include "consent/SignatureChannelsCollectionViewCell.h"
#include "consent/SignatureChannelsTableViewCell.h"
#include "consent/SignaturePaintViewCollectionViewCell.h"
#include "consent/SignatureTermDialogView.h"
#include "consent/SignatureTermsAndLoyalsCollectionViewCell.h"
#include "consent/SignatureViewViewController.h"
#include "ns/Bundle.h"
#include "ns/RunLoop.h"
#include "records/CommunicationWay.h"
#include "records/CustomerSignature.h"
#include "records/CustomerTerm.h"
#include "records/CustomerTermTrace.h"
#include "ui/BarButtonItem.h"
#include "ui/SignatureView.h"

namespace consenttest {

using ConsentScreen = CustomerSignatureTermsAndChannelsViewController;

// The bytes of a hex text ("" for a bad one).
inline ns::Data fromHex(const std::string& hex) {
    ns::Data bytes;
    if (hex.size() % 2) return bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// The form's own settings in the main bundle and database: the customer modules, and a field scenario of kClub with
// the country of the customers' telephone numbers. Call after seedConsentReferences.
inline void prepareCustomerForm() {
    customeredit::addCustomerModules(std::filesystem::path(ns::Bundle::main()->bundlePath()) /
                                     "GeneralAppSettings.plist");
    apptest::rawExecute("UPDATE club SET cust_param_scenario = 'SC1' WHERE code = 'GOLD'");
    apptest::rawExecute(
        "INSERT INTO cust_param_scenario (code, descr, count_view_edit_first_section, check_required) VALUES "
        "('SC1', 'Retail', 6, 0)");
    apptest::rawExecute("INSERT INTO country (code, descr, alpha2) VALUES ('GR', 'Greece', 'GR')");
    apptest::rawExecute(
        "INSERT INTO country_dial_code (phone_code, alpha2, mobile_format, phone_format) VALUES ('30', 'GR', '10', "
        "'10')");
    resetConsentCaches();
}

// A stored consent with no answers yet.
inline ConsentAnswers unansweredConsent() {
    ConsentAnswers answers;
    answers.term = -1;
    answers.loyalty = -1;
    answers.sign = -1;
    answers.variable1 = -1;
    answers.variable2 = -1;
    answers.communicationPreferred.reset();
    return answers;
}

// The stored customer's form for kClub in a new window of the skin and device form, inside a navigation controller,
// as the customer page opens it; null (with a failure) when the customer is not stored.
inline std::shared_ptr<CustomerEditViewController> showCustomerForm(testsupport::ScreenWindow& screens,
                                                                    const std::string& code, const char* skin,
                                                                    const testsupport::ScreenForm& device) {
    screens.openWindow(skin, device);
    auto form = ZOVViewController::newFromXib<CustomerEditViewController>();
    auto customer = Customer::cachedCustomer(code);
    EXPECT_TRUE(customer) << code << " is not stored";
    if (!form || !customer) return nullptr;
    customer->getMainClub();  // as the customer page has it when it opens the form
    form->setCustomer(customer);
    form->setClubCode(std::string(kClub));
    form->setHideNotesSection(true);
    screens.showInWindow(ZOVNavigationController::createWithRoot(form));
    settleWindow(screens);
    return form;
}

// The consent page of the module, scrolled into view; null when the screen has no such page.
template <class Page>
std::shared_ptr<Page> consentPage(testsupport::ScreenWindow& screens, ConsentScreen& consent,
                                  const std::string& module) {
    auto collection = consent.signatureCollectionView();
    if (!collection) return nullptr;
    const auto& modules = consent.signatureModulesArray();
    auto it = std::find(modules.begin(), modules.end(), module);
    if (it == modules.end()) return nullptr;
    collection->layoutIfNeeded();
    collection->scrollToItemAtIndexPath(ns::IndexPath::forRow(it - modules.begin(), 0),
                                        ui::CollectionViewScrollPosition::Top, false);
    settleWindow(screens);
    for (const auto& cell : collection->visibleCells())
        if (cell->reuseIdentifier() == module) return std::dynamic_pointer_cast<Page>(cell);
    return nullptr;
}

// Scrolls the consent pages so that the view stands in the middle of the screen.
inline void revealOnConsentScreen(testsupport::ScreenWindow& screens, ConsentScreen& consent,
                                  const std::shared_ptr<ui::View>& view) {
    auto collection = consent.signatureCollectionView();
    ASSERT_TRUE(collection && view);
    collection->layoutIfNeeded();
    const ui::Rect frame = view->convertRectToView(view->bounds(), collection.get());
    const double visible = collection->bounds().size.height;
    double y = frame.origin.y + frame.size.height / 2 - visible / 2;
    y = std::max(0.0, std::min(y, collection->contentSize().height - visible));
    collection->setContentOffset({0, y}, false);
    settleWindow(screens);
}

// The channels page's row of the channel code; null when it has none.
inline std::shared_ptr<SignatureChannelsTableViewCell> channelRow(SignatureChannelsCollectionViewCell& channels,
                                                                  const std::string& code) {
    auto table = channels.channelsTableView();
    if (!table) return nullptr;
    for (std::int64_t section = 0; section < table->numberOfSections(); ++section)
        for (std::int64_t row = 0; row < table->numberOfRowsInSection(section); ++row) {
            auto cell = std::dynamic_pointer_cast<SignatureChannelsTableViewCell>(
                table->cellForRowAtIndexPath(ns::IndexPath::forRow(row, section)));
            if (cell && cell->communicationWay() && cell->communicationWay()->code() == ns::Value(code)) return cell;
        }
    return nullptr;
}

// What the consent screen handed the form on Back.
struct FormConsent {
    std::shared_ptr<ConsentScreen> consent;
    std::shared_ptr<CustomerTerm> term;
    std::shared_ptr<CustomerSignature> signature;
    std::shared_ptr<CustomerTermTrace> trace;
    // The strokes of the signature, each the points the finger passed through, in the drawing view's coordinates
    // (those of the stored picture, drawn at the view's size and scale 1).
    std::vector<std::vector<ui::Point>> strokes;
};

// The form's consent row tapped; on the consent screen the terms and every question answered yes and the e-mail
// chosen as the one channel, which opens the signature page. `picture`, when set, is called with "opened" once the
// consent screen is on top. Fails the test (fatally) when a step cannot be taken; `given.consent` holds the screen.
inline void answerConsentThroughForm(testsupport::ScreenWindow& screens, CustomerEditViewController& form,
                                     const std::function<void(const std::string&)>& picture, FormConsent& given) {
    // The consent row, tapped: the consent screen opens over the form.
    auto row = customeredit::cellOnScreen(form, screens, form.getItemForColumn("termsAndSignature"));
    ASSERT_TRUE(row);
    auto consentItem = form.getItemForColumn("termsAndSignature");
    ASSERT_FALSE(consentItem->isDisplayOnly());
    ASSERT_TRUE(std::dynamic_pointer_cast<ConsentScreen>(consentItem->customListViewController()));
    ASSERT_TRUE(row->editTextView());
    tapInWindow(screens, row->editTextView());
    auto navigation = form.navigationController();
    ASSERT_TRUE(navigation);
    // The push lands after its animation; a loaded machine may need longer than one settling second.
    ns::RunLoop::main().runUntil(
        [&] { return std::dynamic_pointer_cast<ConsentScreen>(navigation->topViewController()) != nullptr; }, 10);
    settleWindow(screens);
    auto consent = std::dynamic_pointer_cast<ConsentScreen>(navigation->topViewController());
    ASSERT_TRUE(consent) << (navigation->topViewController() ? navigation->topViewController()->objectClass().name()
                                                            : std::string("none"));
    given.consent = consent;
    if (picture) picture("opened");

    // The terms and every question answered yes.
    auto terms = consentPage<SignatureTermsAndLoyalsCollectionViewCell>(screens, *consent, ConsentScreen::kTermsModule);
    ASSERT_TRUE(terms);
    tapInWindow(screens, terms->termsYesButton());
    for (const auto& dialog : terms->dialogs()) {
        revealOnConsentScreen(screens, *consent, dialog->termYesButton());
        tapInWindow(screens, dialog->termYesButton());
    }
    settleWindow(screens);

    // The e-mail chosen as the one channel.
    auto channels = consentPage<SignatureChannelsCollectionViewCell>(screens, *consent, ConsentScreen::kChannelsModule);
    ASSERT_TRUE(channels) << "terms " << consent->customerTerm()->accepted_term().description() << " statuses "
                          << consent->statusForModule(ConsentScreen::kTermsModule).value_or(-9) << " "
                          << consent->statusForModule(ConsentScreen::kChannelsModule).value_or(-9) << " "
                          << consent->statusForModule(ConsentScreen::kSignatureModule).value_or(-9);
    auto email = channelRow(*channels, "email");
    ASSERT_TRUE(email);
    tapInWindow(screens, email->channelAcceptButton());
    settleWindow(screens);
}

// Back on the consent screen: the form holds the consent, the drawing and the trace of the change, which `given`
// takes. Fails the test (fatally) when the form is not on top again or lacks one of them (the drawing only when
// `drawn`: a consent left unsigned, or signed elsewhere, hands none over).
inline void backToFormWithConsent(testsupport::ScreenWindow& screens, CustomerEditViewController& form,
                                  FormConsent& given, bool drawn = true) {
    ASSERT_TRUE(given.consent);
    given.consent->didBackButtonTapped(nullptr);
    settleWindow(screens);
    ASSERT_TRUE(form.navigationController());
    ASSERT_EQ(form.navigationController()->topViewController().get(), &form);
    for (const auto& record : form.customerSignatureTermsModelsArray()) {
        if (auto t = std::dynamic_pointer_cast<CustomerTerm>(record)) given.term = t;
        if (auto s = std::dynamic_pointer_cast<CustomerSignature>(record)) given.signature = s;
        if (auto t = std::dynamic_pointer_cast<CustomerTermTrace>(record)) given.trace = t;
    }
    ASSERT_TRUE(given.term && given.trace);
    if (drawn) {
        ASSERT_TRUE(given.signature);
    }
}

// The form's consent row tapped; on the consent screen the terms and every question answered yes, the e-mail chosen
// as the one channel and the signature drawn in two strokes; Back. `picture`, when set, is called with "opened" once
// the consent screen is on top and with "signed" once the signature is drawn. Fails the test (fatally) when a step
// cannot be taken; `given` holds the screen, the strokes and the records the form holds afterwards.
inline void giveConsentThroughForm(testsupport::ScreenWindow& screens, CustomerEditViewController& form, bool phone,
                                   const std::function<void(const std::string&)>& picture, FormConsent& given) {
    answerConsentThroughForm(screens, form, picture, given);
    if (::testing::Test::HasFatalFailure()) return;
    auto consent = given.consent;

    // The signature: drawn on the page (tablet) or on the capture screen (phone).
    auto signing =
        consentPage<SignaturePaintViewCollectionViewCell>(screens, *consent, ConsentScreen::kSignatureModule);
    ASSERT_TRUE(signing);
    std::shared_ptr<ui::SignatureView> pad = signing->signatureView();
    std::shared_ptr<SignatureViewViewController> capture;
    if (phone) {
        tapInWindow(screens, signing->signatureImageView());
        settleWindow(screens);
        capture = signing->signatureViewVC();
        ASSERT_TRUE(capture && capture->isViewControllerVisible());
        pad = capture->signatureView();
    } else {
        // The pad in the middle of the screen, so that the page around it could scroll either way.
        revealOnConsentScreen(screens, *consent, pad);
    }
    given.strokes.push_back(strokeInWindow(screens, pad, {0.1, 0.6}, {0.5, 0.3}));
    given.strokes.push_back(strokeInWindow(screens, pad, {0.5, 0.3}, {0.9, 0.6}));
    if (capture) capture->didDoneButtonTapped(nullptr);
    settleWindow(screens);
    if (picture) picture("signed");
    backToFormWithConsent(screens, form, given);
}

// The form's Save tapped, and the save awaited (fails the test when the form does not save).
inline void saveCustomerForm(testsupport::ScreenWindow& screens, CustomerEditViewController& form) {
    auto save = form.zovNavigationItem()->rightBarButtonAtIndex(0);
    ASSERT_TRUE(save && (save->customView() || save->itemView()));
    tapInWindow(screens, save->customView() ? save->customView() : save->itemView());
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return form.isCustomerSaved(); }, 20)) << "the form did not save";
    settleWindow(screens);
}

}  // namespace consenttest
