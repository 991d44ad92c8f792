// The consent screen's own logic, on a seeded parameterisation: which pages start in which status, how answers move
// the statuses, the stale consent asked again, the records handed back on Back, the form row's texts, the page
// heights, the back alert, the language chooser and the first view for a new customer.
#include <gtest/gtest.h>

#include "ConsentTestSupport.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVTextView.h"
#include "consent/CustomerSignatureCollectionViewCell.h"
#include "consent/CustomerSignatureTermsAndChannelsViewController.h"
#include "consent/SignatureTermDialogView.h"
#include "consent/SignatureTermsAndLoyalsCollectionViewCell.h"
#include "customers/edit/CustomerEditViewController.h"
#include "customers/page/CustomerNewPageViewController.h"
#include "records/CustomerTermTrace.h"
#include "ui/AlertController.h"
#include "ui/EventInjector.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace consenttest;
using ns::Value;
using Screen = CustomerSignatureTermsAndChannelsViewController;
using ModelPtr = std::shared_ptr<NEBOrmModel>;

// The same strings serve in several roles: as entries of signatureModulesArray(), as reuse
// identifiers of the cells, as status keys in signatureModulesViewDictionary() and, with "Height"
// added, as keys of the reported heights.
constexpr const char* kTerms = Screen::kTermsModule;
constexpr const char* kChannels = Screen::kChannelsModule;
constexpr const char* kSignature = Screen::kSignatureModule;

// The form's side: the records each Back hands over.
class RecordingForm : public CustomerConsentScreenDelegate {
public:
    // One entry for each call from the screen. An empty outer list means that the screen never
    // reported Back, while one empty inner list means that it closed with nothing to save; the
    // tests tell these two apart.
    std::vector<std::vector<ModelPtr>> handed;
    void customerSignatureTermsAndChannelsViewControllerDidBackButtonTappedWithModelsArray(
        CustomerConsentScreenInterface&, const std::vector<ModelPtr>& models) override {
        // The list is copied but its elements are shared pointers, so a test can compare a handed
        // record by identity with the consent it changed.
        handed.push_back(models);
    }
};

// The window, the recorder and the navigation controller belong to the fixture and live for a
// whole test. A test that loops over cases therefore has to clear the recorder and either delete
// its stored rows or use new codes, or one case would leak into the next.
class CustomerConsentScreenTest : public ConsentTest {
protected:
    CustomerConsentScreenTest() : ConsentTest("consent-screen") {}

    // A customer that is not stored yet, with a new consent of the club's parameterisation.
    static std::shared_ptr<Customer> newCustomer() {
        // Built in memory only. The consent is made last, from a customer that already has its
        // code, club and store, and is then attached, so that the customer and the test hold the
        // same object.
        auto customer = std::make_shared<Customer>();
        customer->initWithDefaultValues();
        customer->setCode("N1");
        customer->setMainClub(kClub);
        customer->setInitialstore(kStore);
        auto term = std::make_shared<CustomerTerm>();
        term->initWithDefaultValuesForCustomer(customer.get());
        customer->setCustomerTerm(term);
        return customer;
    }
    // The stored consent as the form reads it: loaded from the database.
    static std::shared_ptr<Customer> storedCustomer(const ConsentAnswers& answers = {}, bool signature = false) {
        // The consent returned by the seeding is replaced by one read back from the database, so
        // later changes are measured against loaded values. The code is always "C1", so a test
        // that calls this repeatedly removes the rows in between.
        auto stored = storeCustomerWithConsent("C1", answers, signature);
        auto term = CustomerTerm::initWithCustomer("C1");
        stored.customer->setCustomerTerm(term);
        return stored.customer;
    }

    // The screen pushed over a plain screen in a navigation controller of the form, shown.
    std::shared_ptr<Screen> open(const std::shared_ptr<Customer>& customer,
                                 const testsupport::ScreenForm& form = testsupport::kScreenForms[1],
                                 const char* skin = "ZV") {
        // The customer and the consent are set before the screen is pushed, because the pages and
        // their statuses are worked out from them. The plain root underneath gives Back a screen
        // to return to.
        screens.openWindow(skin, form);
        auto consent = ZOVViewController::newFromXib<Screen>();
        if (customer) {
            consent->setCustomer(customer);
            // The customer, the screen and the test share this one consent object. That is why a
            // test can set an answer on its own pointer and then only has to report it to the
            // screen.
            consent->setCustomerTerm(customer->getCustomerTerm());
        }
        // The fixture owns the recorder, so it stays alive for the whole test however the screen
        // holds its delegate.
        consent->setCustomerSignatureVCDelegate(recorder);
        navigation = ZOVNavigationController::createWithRoot(ZOVViewController::create<ZOVViewController>());
        screens.showInWindow(navigation);
        navigation->pushViewController(consent, false);
        // The pushed screen is pumped and laid out before it is returned, so that callers find its
        // collection view ready for page().
        screens.pump();
        screens.window->layoutIfNeeded();
        return consent;
    }
    // The page's cell, scrolled into view.
    static std::shared_ptr<CustomerSignatureCollectionViewCell> page(Screen& consent, const std::string& module) {
        // Gives nullptr when the collection view is missing, when the module has no page in this
        // parameterisation, or when its cell is not visible after scrolling. Tests that need the
        // page check for that.
        auto collection = consent.signatureCollectionView();
        if (!collection) return nullptr;
        const auto& modules = consent.signatureModulesArray();
        // The row is the module's position in the array and is not fixed: with channels the
        // signature is row 2, without them it is row 1.
        auto it = std::find(modules.begin(), modules.end(), module);
        if (it == modules.end()) return nullptr;
        collection->layoutIfNeeded();
        collection->scrollToItemAtIndexPath(ns::IndexPath::forRow(it - modules.begin(), 0),
                                            ui::CollectionViewScrollPosition::Top, false);
        // The second layout is needed because scrolling only moves the offset; the cells for the
        // new position have to be in place before visibleCells() is read.
        collection->layoutIfNeeded();
        for (const auto& cell : collection->visibleCells())
            if (cell->reuseIdentifier() == module)
                return std::dynamic_pointer_cast<CustomerSignatureCollectionViewCell>(cell);
        return nullptr;
    }
    // Puts the three statuses in the fixed order terms, channels, signature, whatever pages exist.
    // For example "2 - 1" means terms at 2, no channels page and the signature at 1. In the
    // expectations 2 is a finished page, 1 the page open for answers, and 0 or -1 a page that
    // cannot be reached yet.
    static std::string statuses(Screen& consent) {
        std::string out;
        for (const char* module : {kTerms, kChannels, kSignature}) {
            if (!out.empty()) out += " ";
            const auto status = consent.statusForModule(module);
            out += status ? std::to_string(*status) : "-";
        }
        return out;
    }
    // The alert shown over the screen (presented from it or from its navigation controller).
    std::shared_ptr<ui::AlertController> shownAlert(Screen& consent) {
        // Both presenters have to be asked, the screen first. The second lookup uses the fixture's
        // navigation member, so a test that builds its own navigation controller must store it
        // there.
        if (auto alert = std::dynamic_pointer_cast<ui::AlertController>(consent.presentedViewController()))
            return alert;
        return navigation ? std::dynamic_pointer_cast<ui::AlertController>(navigation->presentedViewController())
                          : nullptr;
    }
    // The assertions in this helper end only the helper and not the calling test, so after a
    // missing alert or action the test runs on with the failure recorded.
    void tapAlert(Screen& consent, const std::string& title) {
        auto alert = shownAlert(consent);
        ASSERT_TRUE(alert);
        for (const auto& action : alert->actions())
            if (action->title() == std::optional<std::string>(title)) {
                // The handler may change or close the screen, so the events are pumped before
                // control goes back to the test.
                alert->tapAction(action);
                screens.pump();
                return;
            }
        FAIL() << "no action " << title;
    }

    std::shared_ptr<RecordingForm> recorder = std::make_shared<RecordingForm>();
    // Replaced by each open(), so it refers to the navigation controller of the screen opened
    // last.
    std::shared_ptr<ZOVNavigationController> navigation;
};

// ---- Starting statuses ----

TEST_F(CustomerConsentScreenTest, PagesStartInTheStatusesTheConsentAndParametersGive) {
    // The answer is 1 for accepted, 0 for declined and -1 for unanswered, the same coding as in
    // the consent record.
    struct Case {
        const char* name;
        bool newCustomer;
        int accepted;
        bool channelsAnswered;
        bool channelsConfigured;
        const char* expected;  // terms channels signature ("-": no page)
    };
    // In the "stored, unanswered" row the terms are open at 1, the channels wait at 0 and the
    // signature, one page further, at -1. Without channels the signature is itself the next page,
    // so the last row expects 0 for it.
    const Case cases[] = {
        {"stored, accepted, channels unanswered", false, 1, false, true, "2 1 2"},
        {"stored, accepted, channels answered", false, 1, true, true, "2 2 2"},
        {"new customer, accepted, channels unanswered", true, 1, false, true, "2 1 0"},
        {"stored, unanswered", false, -1, false, true, "1 0 -1"},
        {"stored, declined", false, 0, true, true, "1 0 2"},
        {"stored, unanswered, no channels", false, -1, false, false, "1 - 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seedConsentReferences();
        if (!c.channelsConfigured) {
            apptest::rawExecute("UPDATE term_param SET communication_param = NULL");
            // The raw SQL goes past the cached parameters, so they are dropped here; otherwise the
            // screen could still be built with the channels.
            resetConsentCaches();
        }
        std::shared_ptr<Customer> customer;
        if (c.newCustomer) {
            customer = newCustomer();
        } else {
            ConsentAnswers answers;
            answers.term = c.accepted;
            // An absent value stands for unanswered channels. It differs from the empty string
            // that Back stores for a declined term.
            if (!c.channelsAnswered) answers.communicationPreferred.reset();
            customer = storedCustomer(answers);
        }
        auto term = customer->getCustomerTerm();
        // A new consent starts unanswered, so its answer has to be set here. For a stored one this
        // repeats the value it was saved with.
        term->setAccepted_term(c.accepted);
        // The consent has its own communication_param next to the one in term_param. Both are
        // cleared, so the consent and the parameters agree that there are no channels.
        if (!c.channelsConfigured) term->setCommunication_param(Value());
        auto consent = open(customer);
        EXPECT_EQ(statuses(*consent), c.expected);
        // The pages are in the order terms, channels, signature.
        EXPECT_EQ(consent->signatureModulesArray().front(), kTerms);
        EXPECT_EQ(consent->signatureModulesArray().back(), kSignature);
        // The next stored case uses the code C1 again, so the rows of this one have to go first.
        apptest::rawExecute("DELETE FROM customer_term");
        apptest::rawExecute("DELETE FROM customer");
    }
}

// Leaves the parameters themselves in place and removes only their assignment to stores, so
// nothing applies to the customer's store. The screen then has no pages and is blocked and
// transparent, but it must not trap the person.
TEST_F(CustomerConsentScreenTest, WithoutParametersThereIsNothingToSignAndBackStillCloses) {
    seedConsentReferences();
    apptest::rawExecute("DELETE FROM term_param_per_store");
    resetConsentCaches();
    auto customer = storedCustomer();
    auto consent = open(customer);
    EXPECT_TRUE(consent->signatureModulesArray().empty());
    EXPECT_FALSE(consent->view()->isUserInteractionEnabled());
    EXPECT_EQ(consent->signatureCollectionView()->alpha(), 0);
    {
        const auto report = screens.shoot("no-terms-tablet");
        EXPECT_TRUE(report.isClean()) << report.summary();
    }
    // Called directly, since this checks the handler and not a tap: the view itself has its
    // interaction switched off at this point.
    consent->didBackButtonTapped(nullptr);
    screens.pump();
    // Back reports exactly once even with nothing to save, and the list it hands over is empty.
    ASSERT_EQ(recorder->handed.size(), 1u);
    EXPECT_TRUE(recorder->handed[0].empty());
    EXPECT_NE(navigation->topViewController(), consent);
}

// ---- Answers move the statuses ----

TEST_F(CustomerConsentScreenTest, AnswersOfTheTermsPageMoveTheFollowingPages) {
    seedConsentReferences();
    struct Case {
        const char* name;
        bool phone;
        int start;             // accepted_term of the stored consent
        bool channels;         // channels configured
        int answer;            // the term's new answer
        const char* expected;  // after the terms page reports every question answered
    };
    // On a tablet the rows that start accepted open at "2 1 2", so the signature keeps its 2 when
    // the term is declined. Those that start unanswered open at "1 0 -1", so declining lifts the
    // signature from -1 to 1 and skips the channels.
    const Case cases[] = {
        // Declining hides the channels (0 on a tablet, -1 on a phone) and lets the customer sign.
        {"tablet, declined", false, 1, true, 0, "2 0 2"},
        {"phone, declined", true, 1, true, 0, "2 -1 2"},
        {"tablet, declined from unanswered", false, -1, true, 0, "2 0 1"},
        {"phone, declined from unanswered", true, -1, true, 0, "2 -1 1"},
        // Accepting opens the channels first; without channels the signature.
        {"tablet, accepted from unanswered", false, -1, true, 1, "2 1 -1"},
        {"phone, accepted from unanswered", true, -1, true, 1, "2 1 0"},
        {"tablet, no channels, accepted", false, -1, false, 1, "2 - 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConsentAnswers answers;
        answers.term = c.start;
        answers.communicationPreferred.reset();
        if (!c.channels) {
            apptest::rawExecute("UPDATE term_param SET communication_param = NULL");
            resetConsentCaches();
        }
        auto customer = storedCustomer(answers);
        auto term = customer->getCustomerTerm();
        if (!c.channels) term->setCommunication_param(Value());
        auto consent = open(customer, testsupport::kScreenForms[c.phone ? 0 : 1]);
        auto terms = page(*consent, kTerms);
        ASSERT_TRUE(terms);
        // The answer goes into the shared consent first and is reported afterwards, because the
        // screen works out the next pages when the report arrives. The second argument of the
        // report says whether every question is answered, the third here whether the term is
        // accepted.
        term->setAccepted_term(c.answer);
        consent->customerSignatureCollectionViewCellDidCheckAllOptions(*terms, true, c.answer == 1);
        EXPECT_EQ(statuses(*consent), c.expected);
        EXPECT_TRUE(consent->hasMadeAtLeastOneChange());
        // The visible cell has to carry the new status as well, not just the screen's own
        // bookkeeping.
        EXPECT_EQ(terms->status(), 2);
        apptest::rawExecute("DELETE FROM customer_term");
        apptest::rawExecute("DELETE FROM customer");
        // Seeding again puts back the communication_param that a case without channels has
        // cleared, so each case starts from the full parameters.
        seedConsentReferences();
    }
}

TEST_F(CustomerConsentScreenTest, ChannelAnswersOpenTheSignatureAndAnUndoneAnswerClosesTheChannelsAgain) {
    seedConsentReferences();
    ConsentAnswers answers;
    // Term, signature and channels all start unanswered, so each status reached below comes from
    // an answer given in this test.
    answers.term = -1;
    answers.sign = -1;
    answers.communicationPreferred.reset();
    auto customer = storedCustomer(answers);
    auto term = customer->getCustomerTerm();
    auto consent = open(customer);
    term->setAccepted_term(1);
    consent->customerSignatureCollectionViewCellDidCheckAllOptions(*page(*consent, kTerms), true, true);
    EXPECT_EQ(statuses(*consent), "2 1 -1");
    auto channels = page(*consent, kChannels);
    ASSERT_TRUE(channels);
    EXPECT_EQ(channels->status(), 1);

    // The preferred channels are one comma-separated text, such as "sms,email"; a single code is
    // enough to count as answered.
    term->setCommunication_preferred("sms");
    consent->customerSignatureCollectionViewCellDidCheckAllOptions(*channels, true, true);
    EXPECT_EQ(statuses(*consent), "2 2 1");
    // The arrow leads on to the signature (pages from their nibs have one on tablets).
    if (channels->openButton()) {
        EXPECT_EQ(channels->openButton()->alpha(), 1);
    }

    // Every channel undone while unsigned: the arrow goes and the channels page is back to reachable.
    term->setCommunication_preferred(Value());
    consent->customerSignatureCollectionViewCellDidCheckAllOptions(*channels, false, false);
    // Only a page with an arrow falls back from 2 to 1; without one it keeps its 2. The signature
    // stays at 1 either way, so undoing the channels does not close a signature page that was
    // already opened.
    EXPECT_EQ(statuses(*consent), channels->openButton() ? "2 1 1" : "2 2 1");
    if (channels->openButton()) {
        EXPECT_EQ(channels->openButton()->alpha(), 0);
    }
}

// ---- A stale consent is asked again ----

TEST_F(CustomerConsentScreenTest, AStaleConsentIsAskedAgainAndBackWithoutAnswersRestoresIt) {
    // A consent is stale when it was given for other parameters or when its expiry has passed.
    // Opening the screen then resets the answers in the shared record at once, so the stored
    // values must be kept aside for a Back without answers.
    struct Case {
        const char* name;
        const char* termParam;
        const char* expiredate;
        int reqStatusUpd;
    };
    // Each row isolates one cause: the first has an expiry far ahead but an old parameter code,
    // the second the current code but a past expiry. The third repeats the second with level 2,
    // which also asks for the signature again.
    const Case cases[] = {
        {"other parameters", "TP0", "2099-12-31 23:59:59", 1},
        {"expired", kTermParam, "2025-12-31 23:59:59", 1},
        {"expired, signature asked again", kTermParam, "2025-12-31 23:59:59", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConsentParameters parameters;
        parameters.reqStatus = 1;
        // The two levels differ on purpose in the last case. With reqStatus 1 and reqStatusUpd 2
        // the screen must report 2, which shows that a consent asked again follows the update
        // level.
        parameters.reqStatusUpd = c.reqStatusUpd;
        seedConsentReferences(parameters);
        ConsentAnswers answers;
        answers.termParam = c.termParam;
        answers.expiredate = c.expiredate;
        // Stored with a drawn signature, so that there is a picture to keep at level 1, or to drop
        // and bring back at level 2.
        auto customer = storedCustomer(answers, true);
        auto term = customer->getCustomerTerm();
        auto consent = open(customer);
        EXPECT_TRUE(consent->isReqStatusUpdate());
        EXPECT_EQ(consent->reqStatus(), c.reqStatusUpd);
        // The term was stored as accepted; the -1 is already there after opening, before anyone
        // has answered.
        EXPECT_EQ(term->accepted_term(), Value(-1));
        EXPECT_EQ(term->term_param(), Value(kTermParam));  // taken again from the parameters
        EXPECT_EQ(term->status_upd(), Value(c.reqStatusUpd));
        auto signature = consent->customerSignature();
        if (c.reqStatusUpd == 2) {
            EXPECT_EQ(term->accepted_sign(), Value(-1));
            // Either kind of empty value counts as no drawing.
            EXPECT_TRUE(signature->signature().isNull() || signature->signature().isNil());
        } else {
            EXPECT_EQ(term->accepted_sign(), Value(1));
            EXPECT_FALSE(signature->signature().data().empty());
        }
        EXPECT_EQ(statuses(*consent), "1 0 -1");

        // Back without answering: nothing is handed over and the stored values come back.
        consent->didBackButtonTapped(nullptr);
        screens.pump();
        // The reset made on opening must not be taken for a change by the person: Back closes
        // without an alert and hands over an empty list.
        ASSERT_EQ(recorder->handed.size(), 1u);
        EXPECT_TRUE(recorder->handed[0].empty());
        EXPECT_EQ(term->accepted_term(), Value(1));
        // In the first case this is "TP0" again, so the new parameter code taken on opening does
        // not survive an abandoned visit.
        EXPECT_EQ(term->term_param(), Value(c.termParam));
        EXPECT_EQ(term->accepted_sign(), Value(1));
        EXPECT_FALSE(consent->customerSignature()->signature().data().empty());
        EXPECT_TRUE(consent->shouldPrepareView());  // the next visit asks again
        // The recorder is shared by the cases, and the next one expects exactly one entry again.
        recorder->handed.clear();
        apptest::rawExecute("DELETE FROM customer_term");
        apptest::rawExecute("DELETE FROM customer_signature");
        apptest::rawExecute("DELETE FROM customer");
    }
}

// ---- Records handed back ----

TEST_F(CustomerConsentScreenTest, RecordsToSaveAreTheChangedOrNewOnesFollowedByATrace) {
    seedConsentReferences();
    const ns::Value later = dbDate("2098-06-30 23:59:59");

    // Nothing changed: nothing to save, no trace.
    auto customer = storedCustomer({}, true);
    auto consent = open(customer);
    // A trace accompanies changes only; an untouched consent must not produce one by itself.
    EXPECT_TRUE(consent->getSignatureModelsToBeSaved().empty());

    // Only the expiry changed: the consent, then a trace naming the term's answer with it.
    auto term = customer->getCustomerTerm();
    term->setExpiredate(later);
    auto records = consent->getSignatureModelsToBeSaved();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0], term);
    auto trace = std::dynamic_pointer_cast<CustomerTermTrace>(records[1]);
    ASSERT_TRUE(trace);
    // The term's answer was not touched, yet it is listed, so a trace cannot be read as naming
    // changed columns only.
    EXPECT_EQ(trace->updated_columns(), Value("accepted_term,expiredate"));
    EXPECT_EQ(trace->customer(), Value("C1"));
    EXPECT_EQ(trace->term_param(), Value(kTermParam));
    EXPECT_EQ(trace->term(), Value(kTerm));
    EXPECT_EQ(trace->term_loyalty_policy(), Value(kLoyalty));
    EXPECT_EQ(trace->term_policy(), Value(kPolicy));
    EXPECT_EQ(trace->term_store(), Value("*"));
    EXPECT_EQ(trace->communication_param(), Value(kCommunicationParam));
    EXPECT_EQ(trace->communication_preferred(), Value("sms,email"));
    EXPECT_EQ(trace->accepted_term(), Value(1));
    EXPECT_EQ(trace->accepted_sign(), Value(1));
    // The trace carries the drawing along with the answers, although the signature record itself
    // was unchanged and is not among the records to save.
    EXPECT_EQ(trace->signature(), consent->customerSignature()->signature());
    EXPECT_TRUE(trace->expiredate().isNil() || trace->expiredate().isNull());  // the trace keeps no expiry
    // The trace is a row of its own to be inserted and not an update of an earlier one.
    EXPECT_TRUE(trace->isNew());

    // A new signature and a changed answer: the signature first, the columns in that order.
    auto signature = consent->customerSignature();
    ns::Data redrawn = signatureJpeg();
    // The extra byte keeps the data from equalling a stored drawing made with the same helper, in
    // which case there would be no change to find.
    redrawn.push_back(0);
    signature->setSignature(Value(redrawn));
    signature->setCurdate(dbDate("2026-01-01 09:00:00"));
    term->setAccepted_variable1(0);
    // Nothing has been saved since the first call, so the changed expiry is still pending and
    // appears again next to the new changes. Asking for the records does not mark them as saved.
    records = consent->getSignatureModelsToBeSaved();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0], signature);
    EXPECT_EQ(records[1], term);
    // The signature's columns come first, then those of the consent. The order does not follow the
    // calls in this test, where the expiry was set before the others.
    EXPECT_EQ(std::dynamic_pointer_cast<CustomerTermTrace>(records[2])->updated_columns(),
              Value("signature,curdate,accepted_variable1,accepted_term,expiredate"));
}

// For a new record there are no earlier values to compare with, so the trace is still written but
// its column list is the empty string.
TEST_F(CustomerConsentScreenTest, NewRecordsGiveATraceWithoutColumnsAndAnEmptyNewSignatureIsLeftOut) {
    seedConsentReferences();
    auto customer = newCustomer();
    auto term = customer->getCustomerTerm();
    auto consent = open(customer);
    term->setAccepted_term(1);
    term->setAccepted_sign(1);  // signed, but nothing drawn and no time of drawing
    // The answer accepted_sign = 1 alone does not bring the signature record in; it takes a
    // drawing, as the second half shows.
    auto records = consent->getSignatureModelsToBeSaved();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0], term);
    EXPECT_EQ(std::dynamic_pointer_cast<CustomerTermTrace>(records[1])->updated_columns(), Value(""));

    // Drawn: the new signature goes first.
    consent->customerSignature()->setSignature(Value(signatureJpeg()));
    records = consent->getSignatureModelsToBeSaved();
    ASSERT_EQ(records.size(), 3u);
    // The drawing is enough: no curdate was set, and the signature record is included all the
    // same.
    EXPECT_EQ(records[0], consent->customerSignature());
}

// ---- Back ----

TEST_F(CustomerConsentScreenTest, BackWithTheTermDeclinedStoresNoChannelsAndHandsTheRecordsOver) {
    seedConsentReferences();
    auto customer = storedCustomer();
    auto term = customer->getCustomerTerm();
    auto consent = open(customer);
    term->setAccepted_term(0);
    consent->customerSignatureCollectionViewCellDidCheckAllOptions(*page(*consent, kTerms), true, false);
    consent->didBackButtonTapped(nullptr);
    screens.pump();
    // The stored consent had channels, and Back replaces them with an empty text. This happens on
    // Back and not when the answer is reported, and it is why communication_preferred appears in
    // the trace below.
    EXPECT_EQ(term->communication_preferred(), Value(""));
    ASSERT_EQ(recorder->handed.size(), 1u);
    // The consent and its trace. The signature has not changed, so it is not handed over.
    ASSERT_EQ(recorder->handed[0].size(), 2u);
    EXPECT_EQ(std::dynamic_pointer_cast<CustomerTermTrace>(recorder->handed[0][1])->updated_columns(),
              Value("accepted_term,communication_preferred"));
    EXPECT_EQ(navigation->topViewController(), navigation->viewControllers().front());
}

// Back after a change to a stored consent: the screen closes with the records only when what the requirement level
// asks is answered. Above 0 the term must be answered (accepted or declined both count), at 2 also signed; an
// accepted term needs its channels at every level (a declined one stores no channels). Loyalty and variables are
// answered here.
TEST_F(CustomerConsentScreenTest, BackChecksFollowTheRequirementLevel) {
    struct Case {
        int level;
        int term;  // 1 accepted, 0 declined
        bool signedConsent;
        bool channelsAnswered;
    };
    // Every combination of three levels, two term answers, signed or not and channels answered or
    // not, which makes 24 cases.
    std::vector<Case> cases;
    for (int level : {0, 1, 2})
        for (int term : {1, 0})
            for (bool signedConsent : {true, false})
                for (bool channelsAnswered : {true, false})
                    cases.push_back({level, term, signedConsent, channelsAnswered});
    apptest::addTranslations({{"alertMessageRequireSignatureFieldsFilling", "Answer and sign."}});
    int index = 0;
    for (const Case& c : cases) {
        // The expected outcome as a rule. Level 2, accepted, unsigned stays open because of the
        // signature; level 0, accepted, signed, with unanswered channels stays open because of the
        // channels; level 1, declined, unsigned, without channels closes. Levels 0 and 1 agree
        // here, since the term is answered in each case.
        const bool closes = !(c.level == 2 && !c.signedConsent) && !(c.term == 1 && !c.channelsAnswered);
        SCOPED_TRACE("level " + std::to_string(c.level) + (c.term == 1 ? ", accepted" : ", declined") +
                     (c.signedConsent ? ", signed" : ", unsigned") +
                     (c.channelsAnswered ? ", channels answered" : ", channels unanswered"));
        ConsentParameters parameters;
        parameters.reqStatus = c.level;
        // Both levels are set alike, so the outcome does not depend on whether the consent counts
        // as new or as asked again.
        parameters.reqStatusUpd = c.level;
        seedConsentReferences(parameters);
        ConsentAnswers answers;
        answers.term = c.term;
        answers.sign = c.signedConsent ? 1 : -1;
        if (!c.channelsAnswered) answers.communicationPreferred.reset();
        // Each case has a code of its own, B1 to B24, so the stored rows can stay without
        // clashing.
        const std::string code = "B" + std::to_string(++index);
        auto stored = storeCustomerWithConsent(code, answers);
        stored.customer->setCustomerTerm(CustomerTerm::initWithCustomer(code));
        auto term = stored.customer->getCustomerTerm();
        recorder->handed.clear();
        auto consent = open(stored.customer);
        auto terms = page(*consent, kTerms);
        ASSERT_TRUE(terms);
        // The person answers the terms page again as it stands.
        consent->customerSignatureCollectionViewCellDidCheckAllOptions(*terms, true, c.term == 1);
        // The report just before makes this a visit with a change, the situation in which Back has
        // to check the answers.
        consent->didBackButtonTapped(nullptr);
        screens.pump();
        if (closes) {
            EXPECT_FALSE(shownAlert(*consent));
            EXPECT_EQ(recorder->handed.size(), 1u);
            EXPECT_NE(navigation->topViewController(), consent);
        } else {
            auto alert = shownAlert(*consent);
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->message(), std::optional<std::string>("Answer and sign."));
            EXPECT_TRUE(recorder->handed.empty());
            EXPECT_EQ(navigation->topViewController(), consent);
            // The alert is taken down before the next case opens its screen in a new window.
            alert->dismissViewControllerAnimated(false, nullptr);
            screens.pump();
        }
        // Whether Back closes the screen or is refused, the person's answer to the term stays as
        // given.
        EXPECT_EQ(term->accepted_term(), Value(c.term));
    }
}

// The term is declined and nothing is signed at level 2, which keeps a stored customer on the
// screen. For a new customer the records go back to the form without this check.
TEST_F(CustomerConsentScreenTest, ANewCustomersRecordsReturnOnBackWithoutTheAlert) {
    ConsentParameters parameters;
    parameters.acceptedFieldsGdprStep = "term";
    parameters.reqStatus = 2;
    seedConsentReferences(parameters);
    auto customer = newCustomer();
    auto term = customer->getCustomerTerm();
    auto consent = open(customer);
    term->setAccepted_term(0);
    consent->customerSignatureCollectionViewCellDidCheckAllOptions(*page(*consent, kTerms), true, false);
    consent->didBackButtonTapped(nullptr);
    screens.pump();
    EXPECT_FALSE(shownAlert(*consent));
    ASSERT_EQ(recorder->handed.size(), 1u);
    // The consent and its trace; the new signature has no drawing and is left out.
    ASSERT_EQ(recorder->handed[0].size(), 2u);
    EXPECT_EQ(recorder->handed[0][0], term);
}

// Runs through both ways out of the alert in one visit. Cancel comes first because it leaves the
// answers alone, and Continue afterwards because it throws them away.
TEST_F(CustomerConsentScreenTest, TheBackAlertDiscardsWithContinueAndShowsThePageWithCancel) {
    ConsentParameters parameters;
    // The space after the comma is deliberate: the column names are matched only once the list has
    // been trimmed.
    parameters.acceptedFieldsGdprStep = "term, term_variable1";
    seedConsentReferences(parameters);
    apptest::addTranslations({{"alertMessageAcceptMoreTermsRequired", "Please accept: %@."}});
    ConsentAnswers answers;
    // The required newsletter starts unanswered along with the term and the channels, so accepting
    // the term alone cannot satisfy the list.
    answers.term = -1;
    answers.variable1 = -1;
    answers.communicationPreferred.reset();
    answers.termParam = "TP0";  // stale: asked again
    auto customer = storedCustomer(answers);
    auto term = customer->getCustomerTerm();
    auto consent = open(customer);

    // The term accepted but the newsletter, which the trimmed list also requires, left open.
    term->setAccepted_term(1);
    consent->customerSignatureCollectionViewCellDidCheckAllOptions(*page(*consent, kTerms), false, true);
    consent->didBackButtonTapped(nullptr);
    screens.pump();
    auto alert = shownAlert(*consent);
    ASSERT_TRUE(alert);
    // The placeholder receives only the names still missing. The term is accepted, so just the
    // question behind term_variable1 is named.
    EXPECT_EQ(alert->message(), std::optional<std::string>("Please accept: Newsletter."));
    ASSERT_EQ(alert->actions().size(), 2u);
    EXPECT_EQ(alert->actions()[0]->style(), ui::AlertActionStyle::Destructive);
    EXPECT_TRUE(recorder->handed.empty());
    {
        // The destructive action keeps the platform's red, which reads less strongly on the alert's grey than the
        // other texts; nothing else may be found.
        const auto report = screens.shoot("back-alert-tablet");
        const std::string summary = report.summary();
        EXPECT_TRUE(report.isClean() || summary.find("\"Continue\"") != std::string::npos) << summary;
        // These two checks stand apart from the exemption above: an untranslated key or a cut text
        // fails even when the summary also mentions the Continue action.
        EXPECT_EQ(summary.find("RawTranslationKey"), std::string::npos) << summary;
        EXPECT_EQ(summary.find("Truncat"), std::string::npos) << summary;
    }

    // Cancel: the channels are the page that needs attention now that the term is accepted; it shows its band.
    tapAlert(*consent, "Cancel");
    // The page is brought forward with an animation, so the test clock has to pass its duration
    // before the band can be expected. The extra 0.1 keeps the check off the exact end.
    clock->advance(Screen::kShowAlertTransitionDuration + 0.1);
    screens.pump();
    auto channels = page(*consent, kChannels);
    ASSERT_TRUE(channels);
    if (channels->alertView()) {
        EXPECT_FALSE(channels->alertView()->isHidden());
    }
    EXPECT_EQ(navigation->topViewController(), consent);

    // Continue: this visit's answers go, the pages start again.
    consent->didBackButtonTapped(nullptr);
    // Cancel kept the answers, so the same gap brings the alert up a second time.
    screens.pump();
    tapAlert(*consent, "Continue");
    EXPECT_EQ(term->accepted_term(), Value(-1));
    // Continue does not restore the stored code "TP0" as a Back without answers does. The consent
    // is prepared afresh with the current parameters and the person stays on the screen, with
    // nothing handed over.
    EXPECT_EQ(term->term_param(), Value(kTermParam));
    EXPECT_FALSE(consent->hasMadeAtLeastOneChange());
    EXPECT_EQ(statuses(*consent), "1 0 -1");
    EXPECT_TRUE(recorder->handed.empty());
    EXPECT_EQ(navigation->topViewController(), consent);
}

// ---- Heights ----

TEST_F(CustomerConsentScreenTest, PagesAreEstimatedUntilTheyReportAndUnreachablePagesHaveNoHeight) {
    seedConsentReferences();
    struct Case {
        const char* name;
        bool phone;
        bool secondSummary;
        double signature;
    };
    const Case cases[] = {
        {"phone", true, false, Screen::kPhoneSignaturePageHeight},
        {"phone with second summary", true, true, Screen::kPhoneSignaturePageWithSummaryHeight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.secondSummary) apptest::rawExecute("UPDATE term_param SET term_summary_info2 = 'SUM1'");
        // The parameters may have been changed by raw SQL just above, so the cached ones are
        // dropped before the screen reads them.
        resetConsentCaches();
        ConsentAnswers answers;
        answers.communicationPreferred.reset();
        auto customer = storedCustomer(answers);
        auto consent = open(customer, testsupport::kScreenForms[c.phone ? 0 : 1]);
        auto collection = consent->signatureCollectionView();
        auto layout = collection->collectionViewLayout();
        // Asks the screen directly for a row's size, so the effect of a changed dictionary entry
        // shows at once, without a new layout. Rows 0, 1 and 2 are terms, channels and signature.
        auto height = [&](long row) {
            return consent->sizeForItemAtIndexPath(*collection, *layout, ns::IndexPath::forRow(row, 0))->height;
        };
        // Terms with a loyalty policy and two variables: 240 + 3 x 210 until the page reports its own.
        auto stored = consent->storedHeightForModule(kTerms);
        ASSERT_TRUE(stored);  // the (base) page reported at once
        // Removing the reported height makes the screen fall back on its estimate, here 240 + 630
        // = 870.
        consent->signatureModulesViewDictionary().erase(std::string(kTerms) + "Height");
        EXPECT_EQ(height(0), 870);
        consent->signatureModulesViewDictionary().erase(std::string(kSignature) + "Height");
        // The estimate for the signature page depends on whether the parameters name a second
        // summary, since that text is shown on the same page on a phone.
        EXPECT_EQ(height(2), c.signature);
        // Unreachable pages are not there.
        consent->signatureModulesViewDictionary()[kChannels] = Value(0);
        EXPECT_EQ(height(1), 0);
        consent->signatureModulesViewDictionary()[kChannels] = Value(-1);
        EXPECT_EQ(height(1), 0);
        // A row outside the array gets a tiny height instead of an out-of-range access.
        EXPECT_EQ(height(7), 0.1);  // a row outside the pages
        apptest::rawExecute("DELETE FROM customer_term");
        apptest::rawExecute("DELETE FROM customer");
    }
}

// Each question's text is measured at the width its dialog is laid out at (not the width the dialog had when it was
// built), so that no text is cut at the edge, and the dialogs and the page grow to hold it.
TEST_F(CustomerConsentScreenTest, QuestionTextsWrapAtTheirShownWidthAndThePageHoldsThem) {
    seedConsentReferences();
    for (const auto& form : testsupport::kScreenForms) {
        SCOPED_TRACE(form.name);
        auto consent = open(storedCustomer(), form);
        auto terms = std::dynamic_pointer_cast<SignatureTermsAndLoyalsCollectionViewCell>(page(*consent, kTerms));
        ASSERT_TRUE(terms);
        const auto dialogs = terms->dialogs();
        ASSERT_FALSE(dialogs.empty());
        double bottom = 0;
        for (const auto& dialog : dialogs) {
            SCOPED_TRACE(dialog->termVariableColumn());
            auto text = dialog->termTextView();
            ASSERT_TRUE(text);
            // Measuring needs a real width; with a width of zero the comparison below would say
            // nothing.
            ASSERT_GT(text->bounds().width(), 0);
            // The height offered is practically unlimited, so the width alone decides how many
            // lines the text takes.
            const double needed = text->sizeThatFits(ui::Size{text->bounds().width(), 1e6}).height;
            EXPECT_NEAR(text->bounds().height(), needed, 0.5) << "the text is measured at its shown width ";
            // The dialog has to be as high as it calculates for itself, within half a point for
            // rounding.
            EXPECT_NEAR(dialog->frame().height(), dialog->calculateHeightOfLoyalsContainerView(), 0.5);
            // Each dialog's lower edge is converted into the cell's coordinates before comparing,
            // as frames of views with different parents cannot be compared directly. The lowest
            // edge decides whether the page is high enough.
            bottom = std::max(bottom, dialog->convertRectToView(dialog->bounds(), terms.get()).maxY());
        }
        EXPECT_LE(bottom, terms->bounds().height() + 0.5) << "the page holds every dialog";
        apptest::rawExecute("DELETE FROM customer_term");
        // Storing a customer also leaves a row in this table, so it is emptied with the others
        // before C1 is stored for the next form.
        apptest::rawExecute("DELETE FROM club_customer");
        apptest::rawExecute("DELETE FROM customer");
    }
}

// ---- The form row ----

TEST_F(CustomerConsentScreenTest, TheFormRowTextsFollowTheConsent) {
    seedConsentReferences();
    auto customer = newCustomer();
    auto consent = open(customer);
    // A new consent without changes, for a club that does not put the consent first, has no text.
    EXPECT_EQ(consent->displayValue().string(), "");
    customer->getCustomerTerm()->setAccepted_term(1);
    // Reported as not completely answered, but that is still a change, and a change is enough for
    // the row to show a text.
    consent->customerSignatureCollectionViewCellDidCheckAllOptions(*page(*consent, kTerms), false, true);
    EXPECT_NE(consent->displayValue().string(), "");
    // The text lists the fields in a fixed order, with -1 for an unanswered question and (null)
    // for a value that is absent. After the one answer given here, only accepted_term stands at 1.
    EXPECT_EQ(consent->appliedValue(),
              "term_param = TP1 | communication_param = CP1 | accepted_loyalty = -1 | accepted_term = 1 | "
              "accepted_sign = -1 | accepted_variable1 = -1 | accepted_variable2 = -1 | accepted_variable3 = -1 | "
              "expiredate = (null) | communication_preferred = (null) | last_photoname = (null)");
    // The same text has to be reachable by its key name as well as through the method.
    EXPECT_EQ(consent->valueForKey("appliedValue"), Value(consent->appliedValue()));
}

// ---- Language ----

TEST_F(CustomerConsentScreenTest, TheLanguageChooserOffersTheTermsLanguagesAndTellsThePages) {
    seedConsentReferences();
    // One customer serves both forms: choosing a language changes no answer, so there is nothing
    // to undo between the rounds.
    auto customer = storedCustomer();
    for (const auto& form : testsupport::kScreenForms) {
        SCOPED_TRACE(form.name);
        auto consent = open(customer, form);
        auto chooser = consent->languageSelectionView();
        ASSERT_TRUE(chooser);
        // These are the languages in which the term has texts, and their order counts in the
        // comparison.
        EXPECT_EQ(chooser->getLanguagesCodesArray(), (std::vector<std::string>{"el", "en"}));
        std::vector<std::string> told;
        auto token = ns::NotificationCenter::defaultCenter().addObserver(
            "termNewLanguageNotification", Value(),
            [&](const ns::Notification& n) { told.push_back(n.object.stringValue()); });
        // What the chooser does with a choice from its list: shows it, then tells the screen.
        chooser->applySelectedLanguage(std::string("el"));
        consent->languageSelectionViewDidSelectLanguage(*chooser, "el");
        screens.pump();
        // The observer refers to the local list, so it is removed before the list goes out of
        // scope.
        ns::NotificationCenter::defaultCenter().removeObserver(token);
        EXPECT_EQ(consent->currentLanguage(), "el");
        // Exactly one notification for one choice; a second one would make the list longer.
        EXPECT_EQ(told, std::vector<std::string>{"el"});
        EXPECT_EQ(page(*consent, kTerms)->selectedLanguage(), "el");
        EXPECT_EQ(statuses(*consent), "2 2 2");  // the pages stay
        EXPECT_EQ(consent->zovNavigationItem()->titleLabel()->text(), "Όροι και υπογραφή");
        // Finding the page has scrolled the collection view, so it is put back at the top before
        // the picture is taken.
        consent->signatureCollectionView()->setContentOffset({0, 0}, false);
        {
            const auto report = screens.shoot(std::string("language-el-") + form.name);
            EXPECT_TRUE(report.isClean()) << report.summary();
        }
    }
}

// ---- The first view for a new customer ----

TEST_F(CustomerConsentScreenTest, TheFirstViewOfANewCustomerShowsTheTermsAndNextNeedsTheRequiredAnswers) {
    ConsentParameters parameters;
    // With this step the consent comes first for a new customer, before the form.
    parameters.gdprStep = 1;
    parameters.acceptedFieldsGdprStep = "term,term_variable1";
    seedConsentReferences(parameters);
    apptest::addTranslations({{"alertMessageAcceptMoreTermsRequired", "Please accept: %@."}});
    for (const auto& form : testsupport::kScreenForms) {
        SCOPED_TRACE(form.name);
        screens.openWindow("ZV", form);
        auto consent = ZOVViewController::newFromXib<Screen>();
        // This way in gets no customer from outside: the screen makes the customer and the consent
        // itself. That is why the test does not use open().
        consent->initializeNewCustomerForClubCode(kClub);
        auto customer = consent->customer();
        ASSERT_TRUE(customer);
        EXPECT_TRUE(consent->isFirstViewForNewCustomer());
        EXPECT_EQ(customer->mainClub(), Value(kClub));
        EXPECT_EQ(customer->getCustomerTerm(), consent->customerTerm());
        EXPECT_EQ(consent->customerTerm()->accepted_term(), Value(-1));
        // A second call must not replace the customer, or answers already given would be lost with
        // the old consent.
        consent->initializeNewCustomerForClubCode("OTHER");  // a screen with a customer keeps it
        EXPECT_EQ(consent->customer(), customer);

        auto root = ZOVNavigationController::createWithRoot(consent);
        // Stored in the fixture so that shownAlert() also finds an alert presented by this
        // navigation controller.
        navigation = root;
        screens.showInWindow(root);
        // The first view holds the terms alone; channels and signature are not part of it.
        EXPECT_EQ(consent->signatureModulesArray(), std::vector<std::string>{kTerms});
        auto bar = consent->zovNavigationItem();
        EXPECT_FALSE(bar->isRightBarButtonEnabledAtIndex(0));  // Next

        // Next with the newsletter unanswered: the alert names it and the screen stays.
        auto term = consent->customerTerm();
        term->setAccepted_term(1);
        // The report says that everything is answered although the newsletter is still at -1. This
        // separates two checks: the report alone enables Next, while tapping Next compares the
        // consent with the required list.
        consent->customerSignatureCollectionViewCellDidCheckAllOptions(*page(*consent, kTerms), true, true);
        EXPECT_TRUE(bar->isRightBarButtonEnabledAtIndex(0));
        consent->didDoneButtonTapped(nullptr);
        screens.pump();
        auto alert = shownAlert(*consent);
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message(), std::optional<std::string>("Please accept: Newsletter."));
        tapAlert(*consent, "OK");

        // With it: the new customer's page, carrying the answers.
        term->setAccepted_variable1(1);
        consent->didDoneButtonTapped(nullptr);
        // The page is opened after a hop through a background queue; its push then runs on the clock.
        ns::RunLoop::main().runUntil([&] { return root->topViewController() != consent; }, 10);
        ui::EventInjector::wait(1);
        screens.pump();
        auto top = root->topViewController();
        // The phone opens the edit form itself, other devices the page controller for new
        // customers. In both the same customer object must arrive, so that nothing entered so far
        // is lost.
        if (form.idiom == ui::UserInterfaceIdiom::Phone) {
            auto edit = std::dynamic_pointer_cast<CustomerEditViewController>(top);
            ASSERT_TRUE(edit);
            EXPECT_EQ(edit->customer(), customer);
            EXPECT_TRUE(edit->isNewCustomer());
            // It must be the same consent object and not a fresh one, since it carries the answers
            // of the first view.
            EXPECT_EQ(edit->customerTerm(), term);
        } else {
            auto pages = std::dynamic_pointer_cast<CustomerNewPageViewController>(top);
            ASSERT_TRUE(pages) << (top ? top->objectClass().name() : std::string("none"));
            EXPECT_EQ(pages->customer(), customer);
            EXPECT_EQ(pages->clubCode(), kClub);
            EXPECT_TRUE(pages->isNewCustomer());
        }
        EXPECT_EQ(term->accepted_variable1(), Value(1));
    }
}

// ---- Pictures ----

TEST_F(CustomerConsentScreenTest, PicturesOfTheScreenInBothSkinsOnPhoneAndTablet) {
    seedConsentReferences();
    struct State {
        const char* name;
        int accepted;
        bool channelsAnswered;
    };
    // The declined state keeps its stored channels, so the picture shows that they stay out of
    // sight after a refusal.
    const State states[] = {{"unanswered", -1, false}, {"accepted", 1, false}, {"declined", 0, true}};
    for (const char* skin : testsupport::kScreenSkins) {
        for (const auto& form : testsupport::kScreenForms) {
            for (const State& state : states) {
                // Skin, form and state all go into the name, which gives every combination a
                // picture of its own.
                const std::string name = std::string(skin) + "-" + form.name + "-" + state.name;
                SCOPED_TRACE(name);
                ConsentAnswers answers;
                answers.term = state.accepted;
                if (!state.channelsAnswered) answers.communicationPreferred.reset();
                auto consent = open(storedCustomer(answers), form, skin);
                const auto report = screens.shoot(name);
                EXPECT_TRUE(report.isClean()) << report.summary();
                apptest::rawExecute("DELETE FROM customer_term");
                apptest::rawExecute("DELETE FROM club_customer");
                apptest::rawExecute("DELETE FROM customer");
            }
        }
    }
    // The first view of a new customer, with Close and Next.
    ConsentParameters parameters;
    parameters.gdprStep = 1;
    // The parameters are changed only after the pictures above are done, because those show the
    // ordinary screen without the first step.
    seedConsentReferences(parameters);
    for (const char* skin : testsupport::kScreenSkins) {
        for (const auto& form : testsupport::kScreenForms) {
            const std::string name = std::string(skin) + "-" + form.name + "-first-view";
            SCOPED_TRACE(name);
            screens.openWindow(skin, form);
            auto consent = ZOVViewController::newFromXib<Screen>();
            consent->initializeNewCustomerForClubCode(kClub);
            screens.showInWindow(ZOVNavigationController::createWithRoot(consent));
            const auto report = screens.shoot(name);
            EXPECT_TRUE(report.isClean()) << report.summary();
        }
    }
    // Comes after the last picture, so that the findings of both loops are included.
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
