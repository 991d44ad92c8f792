// The terms and loyalty page with its term variable dialogs and the term acceptance screen, driven by taps: the yes
// and no answers (single check box included), the expiry written with the terms, what the page reports to the
// consent screen, the required-answer alerts, the heights, the module warning and the answers that come back from
// the acceptance screen; the page, a dialog and the screen drawn in both skins on a phone and a tablet.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AgendaTestSupport.h"
#include "ConsentTestSupport.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVTextView.h"
#include "ZOVClasses/ZOVView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "consent/CustomerTermSelectionViewController.h"
#include "utilities/WkWebViewViewController.h"
#include "consent/SignatureTermDialogView.h"
#include "consent/SignatureTermsAndLoyalsCollectionViewCell.h"
#include "ns/DateFormatter.h"
#include "ui/AlertController.h"
#include "ui/EventInjector.h"
#include "ui/ImageRenderer.h"
#include "ui/LayoutConstraint.h"

namespace {
namespace ORVAN_TEST_FILE {

using Page = SignatureTermsAndLoyalsCollectionViewCell;
using consenttest::kTermParam;

// The fixed clock reading that the expiry expectations count from: a duration of 30 days starting
// 2026-03-10 ends on 2026-04-09. Moving this date means recomputing those literals.
constexpr const char* kNow = "2026-03-10 10:00:00";

// Stands in for the consent screen as the page's delegate and keeps the reports in arrival order,
// so a test can look at the latest one, count them, or see that a tap produced none.
class RecordingHost : public CustomerSignatureCollectionViewCellDelegate {
public:
    struct Report {
        // A declined question counts as answered here; an unanswered one, held as -1, does not.
        bool allAnswered;
        // Follows the answer to the terms alone: a yes gives true even while other questions are
        // open, a no gives false even when the rest are answered.
        bool shouldContinue;
    };
    std::vector<Report> reports;
    void customerSignatureCollectionViewCellDidCheckAllOptions(CustomerSignatureCollectionViewCell&, bool all,
                                                               bool go) override {
        reports.push_back({all, go});
    }
};

// Shared ground for the page tests. The order matters: seed() creates the parameterisation,
// customer and consent, setColumn() then adjusts stored columns, and showPage() hands the
// resulting objects to a new page. The page works on the same consent object the fixture holds, so
// tests read the answers straight from it after a tap.
class TermsPageTest : public consenttest::ConsentTest {
protected:
    void SetUp() override {
        ConsentTest::SetUp();
        // Set after the base SetUp, which has to run before the clock is used here.
        clock->setNow(apptest::gmt(kNow));
    }

    // The parameterisation (with the given settable columns), a stored customer and its consent, all unanswered.
    void seed(const consenttest::ConsentParameters& parameters = {}) {
        // The reference rows go in first, because the lookup by club and store two lines on has to
        // find them. The assertion on its result leaves only this helper, so after a failure there
        // the test body goes on with no new consent.
        consenttest::seedConsentReferences(parameters);
        customer = consenttest::storeCustomer("C1");
        param = TermParam::cachedTermParamForClubAndStoreCode(consenttest::kClub, consenttest::kStore);
        ASSERT_TRUE(param);
        consent = std::make_shared<CustomerTerm>();
        consent->initWithDefaultValuesForCustomer(customer.get());
    }
    // Changes one column in each row of the table, as the statement has no WHERE. The value is
    // pasted in as SQL: numbers and NULL go bare, while text must bring its own single quotes.
    void setColumn(const char* table, const char* column, const std::string& value) {
        apptest::rawExecute(std::string("UPDATE ") + table + " SET " + column + " = " + value);
        // Without dropping the caches the lookup could hand back the object read before the
        // update. The fixture's param is replaced too, but a page already shown keeps the one it
        // was given, so call this before showPage().
        consenttest::resetConsentCaches();
        param = TermParam::cachedTermParamForClubAndStoreCode(consenttest::kClub, consenttest::kStore);
    }

    // The consent screen's part: a screen in a window of the skin and form, holding the page as its collection
    // would, handed everything in the screen's order.
    std::shared_ptr<Page> showPage(bool phone, const char* skin = testsupport::kScreenSkins[0]) {
        screens.openWindow(skin, testsupport::kScreenForms[phone ? 0 : 1]);
        host = ZOVViewController::create<ZOVViewController>();
        screens.showInWindow(host);
        // The function returns a pointer, so a fatal assertion cannot be used here. The failure is
        // recorded and null returned, which callers check with their own ASSERT_TRUE(page).
        auto page = ZOVCollectionViewCell::newFromXibName<Page>(Page::kNibName);
        EXPECT_TRUE(page);
        if (!page) return nullptr;
        const double width = host->view()->bounds().width();
        // A provisional height, so the page has a real width and some room while its texts are
        // measured. It is replaced below by the height the page works out for itself.
        page->setFrame(ui::Rect(0, 0, width, 870));
        host->view()->addSubview(page);
        // Connected before any values are handed over, so a report made during the setup would be
        // recorded as well. The cases that expect no report therefore cover the setup along with
        // the tap.
        page->setSignatureCollectionCellDelegate(recorder);
        page->setSelectedLanguage("en");
        page->setContainerViewController(host);
        page->setStatus(2);
        page->setTermParam(param);
        page->setCustomerTerm(consent);
        page->setCustomer(customer);
        page->reloadSignatureCellForCustomerValues();
        // Measured after the reload, since the height depends on the texts and dialogs that the
        // term, consent and customer bring with them.
        const float height = page->recalculateCellHeightForContent();
        page->setFrame(ui::Rect(0, 0, width, height));
        screens.pump();
        screens.window->layoutIfNeeded();
        return page;
    }

    // Sends the touch to the window at the middle of the view instead of calling the button's
    // handler. The assertions end only this helper, so a null or detached view fails the test but
    // does not stop its body.
    void tap(const std::shared_ptr<ui::View>& view) {
        ASSERT_TRUE(view);
        ASSERT_TRUE(view->window()) << "the view is on screen";
        // Pending layout is finished first; otherwise the middle could be computed from an old
        // frame and the touch would land beside the view.
        screens.window->layoutIfNeeded();
        const ui::Rect bounds = view->bounds();
        const ui::Point middle =
            view->convertPointToView({bounds.size.width / 2, bounds.size.height / 2}, screens.window.get());
        ui::EventInjector::tap(*screens.window, middle);
        screens.pump();
    }
    // Waits a second for screens that are presented or dismissed with animation. A plain tap()
    // only pumps, which is enough when the answer changes in place.
    void settle() {
        ui::EventInjector::wait(1.0);
        screens.pump();
    }

    // Follows the chain of presented controllers from the host to the topmost one. The result is
    // null when there is no host or nothing is presented.
    ui::ViewControllerPtr presented() const {
        ui::ViewControllerPtr shown = host ? host->presentedViewController() : nullptr;
        while (shown && shown->presentedViewController()) shown = shown->presentedViewController();
        return shown;
    }
    // Finds the acceptance screen when its container is the topmost presented controller. With an
    // alert or another screen presented above the container the result is null, so a null here
    // means "not on top" rather than "closed".
    std::shared_ptr<CustomerTermSelectionViewController> shownSelection() const {
        auto shown = presented();
        if (auto container = std::dynamic_pointer_cast<TopContainerViewController>(shown)) {
            for (ui::ViewControllerPtr child : container->childViewControllers()) {
                while (child) {
                    if (auto screen = std::dynamic_pointer_cast<CustomerTermSelectionViewController>(child))
                        return screen;
                    // Below each child of the container only the first child is followed, which is
                    // enough for a screen wrapped in controllers holding one child each.
                    child = child->childViewControllers().empty() ? nullptr : child->childViewControllers().front();
                }
            }
        }
        return nullptr;
    }
    std::shared_ptr<ui::AlertController> shownAlert() const {
        return std::dynamic_pointer_cast<ui::AlertController>(presented());
    }
    // The expiry as the database formatter writes it, so tests compare plain strings. A consent
    // without a date gives "none", which cannot be mistaken for a formatted date.
    std::string expiry() const {
        const ns::Value value = consent->expiredate();
        return value.isDate() ? GlobalFormatters::dbDateTimeFormatter()->stringFromDate(value.dateValue()) : "none";
    }

    std::shared_ptr<Customer> customer;
    std::shared_ptr<TermParam> param;
    // Shared with the page and the acceptance screen. It outlives a single page, so loops that
    // show several pages must reset the answers between rounds.
    std::shared_ptr<CustomerTerm> consent;
    std::shared_ptr<ZOVViewController> host;
    // One recorder serves each page a test shows, so its reports pile up until a test clears them.
    std::shared_ptr<RecordingHost> recorder = std::make_shared<RecordingHost>();
};

TEST_F(TermsPageTest, YesAndNoFollowTheAnswerTable) {
    struct Case {
        // With 1 the page offers a yes and a no button; with 2 there is a single check box, tapped
        // through the yes button.
        int viewCheckButton;
        // The stored answer before the page is shown: -1 unanswered, 0 declined, 1 accepted.
        int before;
        bool tapYes;
        int after;
        bool reported;
    };
    // Tapping the button that is already selected changes nothing and reports nothing, as in {1,
    // 1, true, 1, false}. With a single box the same tap toggles: {2, 1, true, 0, true} goes from
    // accepted to declined. In {2, -1, true, 1, true} the page first turns -1 into 0, and the tap
    // then makes it 1.
    const Case cases[] = {
        {1, -1, true, 1, true},  {1, -1, false, 0, true}, {1, 1, true, 1, false}, {1, 0, false, 0, false},
        {1, 1, false, 0, true},  {1, 0, true, 1, true},   {2, 1, true, 0, true},  {2, -1, true, 1, true},
    };
    seed();
    for (const Case& c : cases) {
        // Done before showPage(), since the page decides on one box or two buttons from the stored
        // term.
        setColumn("term", "view_check_button", std::to_string(c.viewCheckButton));
        consent->setAccepted_term(c.before);
        recorder->reports.clear();
        auto page = showPage(false);
        ASSERT_TRUE(page);
        const std::string label = "check " + std::to_string(c.viewCheckButton) + " from " + std::to_string(c.before) +
                                  (c.tapYes ? " yes" : " no");
        if (c.viewCheckButton == 2) {
            EXPECT_EQ(page->termsNoButton(), nullptr) << label << ": a single check box";
            EXPECT_EQ(page->termsNoTitleLabel(), nullptr) << label;
            EXPECT_GE(consent->accepted_term().integerValue(), 0) << label << ": unanswered becomes declined at once";
        }
        // The single-box cases all have tapYes set, so the absent no button is never passed to
        // tap().
        tap(c.tapYes ? page->termsYesButton() : page->termsNoButton());
        EXPECT_EQ(consent->accepted_term().integerValue(), c.after) << label;
        EXPECT_EQ(!recorder->reports.empty(), c.reported) << label;
        EXPECT_EQ(page->termsYesButton()->isSelected(), c.after == 1) << label;
        // Null for a single box, where the declined state shows only as an unselected yes button.
        if (auto no = page->termsNoButton()) {
            EXPECT_EQ(no->isSelected(), c.after == 0) << label;
        }
        page->removeFromSuperview();
    }
}

// An unanswered box shows its one-point border on the page and in a dialog, in both skins: nothing lies over it.
TEST_F(TermsPageTest, AnEmptyAnswerBoxShowsItsBorder) {
    seed();
    for (const char* skin : testsupport::kScreenSkins) {
        for (bool phone : {true, false}) {
            auto page = showPage(phone, skin);
            ASSERT_TRUE(page);
            ASSERT_FALSE(page->dialogs().empty());
            // Collected after showPage() has laid the page out, because their frames are used
            // below to choose the pixels. The first dialog stands for the others.
            const std::vector<std::shared_ptr<ui::View>> boxes = {page->termsYesButtonImageView(),
                                                                  page->termsNoButtonImageView(),
                                                                  page->dialogs().front()->yesButtonImageView()};
            // The whole page is drawn into one picture, so anything lying over a box would hide
            // its border there, which the layer's own properties could not reveal. At scale 1 one
            // point is one pixel, so positions can be used as pixel coordinates.
            const ui::ImagePtr drawn = ui::ImageRenderer(page->bounds().size, 1).image([&](ui::GraphicsContext& c) {
                page->layer()->renderInContext(c);
            });
            for (const auto& box : boxes) {
                ASSERT_TRUE(box);
                const std::string label = std::string(skin) + (phone ? " phone " : " tablet ") + box->description();
                // The expected colour is taken from the layer itself, so the check holds for both
                // skins without colour values written into the test.
                const ui::ColorPtr border = box->layer()->borderColor();
                ASSERT_TRUE(border) << label;
                EXPECT_EQ(box->layer()->borderWidth(), 1) << label;
                // The middle of the box's left edge, in the page's pixels.
                const ui::Point edge = box->convertPointToView({0.5, box->bounds().height() / 2}, page.get());
                // The point lies half a point in from the left edge, in the middle of the
                // one-point border, and the cast cuts the fraction off to give the pixel holding
                // it. Half the height keeps it clear of the corners.
                const ui::ColorPtr shown = drawn->colorAtPixel(static_cast<int>(edge.x), static_cast<int>(edge.y));
                ASSERT_TRUE(shown) << label;
                // The tolerance of 0.05 on each channel leaves room for rounding and blending in
                // the drawing, yet a covered border of a clearly different colour still fails.
                EXPECT_NEAR(shown->red(), border->red(), 0.05) << label;
                EXPECT_NEAR(shown->green(), border->green(), 0.05) << label;
                EXPECT_NEAR(shown->blue(), border->blue(), 0.05) << label;
            }
            page->removeFromSuperview();
        }
    }
}

TEST_F(TermsPageTest, EveryAnswerToTheTermsWritesItsExpiry) {
    struct Case {
        // Written into the UPDATE as it stands, so "NULL" means an SQL null and not a text.
        const char* duration;
        bool accept;
        const char* expected;
    };
    // A duration of 0 and a null duration both give the far end date. With 30 the date moves from
    // 10 March to 9 April and the time goes to the last second of that day, whatever the hour of
    // the answer. Accepting and declining write the same expiry.
    const Case cases[] = {
        {"0", true, "2100-12-31 23:59:59"},
        {"NULL", false, "2100-12-31 23:59:59"},
        {"30", true, "2026-04-09 23:59:59"},
        {"30", false, "2026-04-09 23:59:59"},
    };
    seed();
    for (const Case& c : cases) {
        setColumn("term_param", "duration", c.duration);
        // Back to unanswered, so that the tap is a real change of answer, and the old date is
        // cleared so that the value of the previous round cannot satisfy this one.
        consent->setAccepted_term(-1);
        consent->setExpiredate(ns::Value());
        auto page = showPage(false);
        ASSERT_TRUE(page);
        tap(c.accept ? page->termsYesButton() : page->termsNoButton());
        EXPECT_EQ(expiry(), c.expected) << "duration " << c.duration << (c.accept ? " accepted" : " declined");
        page->removeFromSuperview();
    }
}

TEST_F(TermsPageTest, ReportsCompletenessAndWhetherTheTermsAreAccepted) {
    seed();
    auto page = showPage(false);
    ASSERT_TRUE(page);
    // The order of the dialogs is checked first because the steps below address them by index.
    const auto dialogs = page->dialogs();
    ASSERT_EQ(dialogs.size(), 3u) << "the loyalty term and the two variables";
    EXPECT_EQ(dialogs[0]->termVariableColumn(), "term_loyalty_policy");
    EXPECT_EQ(dialogs[1]->termVariableColumn(), "term_variable1");
    EXPECT_EQ(dialogs[2]->termVariableColumn(), "term_variable2");

    // Four questions are open in total: the terms and three dialogs. The page reports after this
    // first answer, but completeness turns true only with the fourth, given in dialogs[2]. The no
    // in dialogs[1] counts towards it like a yes.
    tap(page->termsYesButton());
    ASSERT_EQ(recorder->reports.size(), 1u);
    EXPECT_FALSE(recorder->reports.back().allAnswered);
    EXPECT_TRUE(recorder->reports.back().shouldContinue);
    tap(dialogs[0]->termYesButton());
    EXPECT_EQ(consent->accepted_loyalty().integerValue(), 1) << "the loyalty dialog answers into accepted_loyalty";
    tap(dialogs[1]->termNoButton());
    EXPECT_EQ(consent->accepted_variable1().integerValue(), 0);
    EXPECT_FALSE(recorder->reports.back().allAnswered);
    tap(dialogs[2]->termYesButton());
    EXPECT_EQ(consent->accepted_variable2().integerValue(), 1);
    EXPECT_TRUE(recorder->reports.back().allAnswered);
    // Changing the terms from yes to no leaves the questions complete and flips only the second
    // value of the report.
    tap(page->termsNoButton());
    EXPECT_TRUE(recorder->reports.back().allAnswered);
    EXPECT_FALSE(recorder->reports.back().shouldContinue) << "declined terms stop the flow";

    // A second parameterisation on the same page keeps the dialogs of the first.
    auto other = std::make_shared<TermParam>();
    // A different code makes this another parameterisation, and it carries no variables of its
    // own. The count of three therefore shows that the existing dialogs were neither removed nor
    // added to.
    other->setCode(std::string("TP2"));
    page->setTermParam(other);
    EXPECT_EQ(page->dialogs().size(), 3u);
}

TEST_F(TermsPageTest, TermsAloneCountAsCompleteOnceAnswered) {
    seed();
    // With these columns null the parameterisation names no loyalty term, variable or policy, so
    // the terms are the one question left on the page.
    for (const char* columnName : {"term_loyalty_policy", "term_variable1", "term_variable2", "term_policy"})
        setColumn("term_param", columnName, "NULL");
    auto page = showPage(true);
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->dialogs().empty());
    EXPECT_EQ(page->policyTextView(), nullptr) << "no policy: its text view leaves the page";
    // A no is used on purpose: it completes the page and at the same time refuses to continue, so
    // the two values of the report are seen to differ.
    tap(page->termsNoButton());
    ASSERT_FALSE(recorder->reports.empty());
    EXPECT_TRUE(recorder->reports.back().allAnswered);
    EXPECT_FALSE(recorder->reports.back().shouldContinue);
}

TEST_F(TermsPageTest, AlertsNameTheRequiredQuestionsThatAreNotAccepted) {
    struct Case {
        // Comma-separated names of the questions that must be accepted. The cases put blanks
        // before and after names, and these must not keep a name from matching.
        const char* list;
        bool pageAlert;
        bool variable1Alert;
        bool variable2Alert;
    };
    // In the second case the terms (0) and the second variable (-1) are named and not accepted, so
    // both alert, while the first variable is declined but not named and stays quiet. In the third
    // case the names swap this round: both variables alert and the page does not.
    const Case cases[] = {
        {"", false, false, false},
        {"term, term_variable2", true, false, true},
        {"term_variable1 ,term_variable2", false, true, true},
        {" term_loyalty_policy", false, false, false},  // the loyalty term is accepted
    };
    for (const Case& c : cases) {
        consenttest::ConsentParameters parameters;
        parameters.acceptedFieldsGdprStep = c.list;
        // Seeds again in each round, because the list is part of the stored parameterisation. This
        // also replaces the customer and the consent, so the answers are set after it.
        seed(parameters);
        consent->setAccepted_term(0);
        consent->setAccepted_loyalty(1);
        consent->setAccepted_variable1(0);
        // Unanswered, where the first variable is declined: both states count as not accepted for
        // a required question.
        consent->setAccepted_variable2(-1);
        auto page = showPage(false);
        ASSERT_TRUE(page);
        // One call on the page is enough for the dialogs too, as their alerts are checked below
        // without being called themselves.
        page->showAlertLabel(true);
        screens.pump();
        const auto dialogs = page->dialogs();
        ASSERT_EQ(dialogs.size(), 3u);
        EXPECT_EQ(!page->alertView()->isHidden(), c.pageAlert) << "'" << c.list << "'";
        EXPECT_TRUE(dialogs[0]->alertView()->isHidden()) << "'" << c.list << "'";
        EXPECT_EQ(!dialogs[1]->alertView()->isHidden(), c.variable1Alert) << "'" << c.list << "'";
        EXPECT_EQ(!dialogs[2]->alertView()->isHidden(), c.variable2Alert) << "'" << c.list << "'";
        // The alerts are taken down by timers, so the test lets three seconds pass and then half a
        // second more, to avoid checking right at the moment they run out.
        ui::EventInjector::wait(3.0);
        ui::EventInjector::wait(0.5);
        for (const auto& dialog : dialogs) EXPECT_TRUE(dialog->alertView()->isHidden()) << "hidden by their timers";
        page->removeFromSuperview();
    }
}

TEST_F(TermsPageTest, HeightSumsTheTermsBlockAndEveryDialog) {
    seed();
    for (bool phone : {true, false}) {
        auto page = showPage(phone);
        ASSERT_TRUE(page);
        // Rebuilds the page's sum from its parts: the top of the terms text plus 110, the text's
        // height, 35, the policy's height and, on the phone, 70 more. Changing a fixed part of the
        // layout means changing the matching number here.
        double expected = page->termsTextView()->frame().minY() + 110 +
                          page->termsTextViewHeightConstraint()->constant() + 35 +
                          page->policyTextViewHeightConstraint()->constant() + (phone ? 70 : 0);
        // Each dialog adds the height in its constraint. The frame is compared with it as well,
        // since a dialog laid out at another height would make the sum right on paper but wrong on
        // screen.
        for (const auto& dialog : page->dialogs()) {
            const double height = dialog->signatureTermDialogViewHeightConstraint()->constant();
            EXPECT_NEAR(dialog->frame().height(), height, 0.5) << "the dialog takes the height it was given";
            expected += height;
        }
        EXPECT_NEAR(page->recalculateCellHeightForContent(), expected, 0.5) << (phone ? "phone" : "tablet");
        // Guards against a sum that agrees only because the terms text was never measured and
        // stayed at zero.
        EXPECT_GT(page->termsTextViewHeightConstraint()->constant(), 0);
        page->removeFromSuperview();
    }
}

TEST_F(TermsPageTest, PhoneDialogHeightFollowsItsParts) {
    seed();
    auto page = showPage(true);
    ASSERT_TRUE(page);
    auto dialog = page->dialogs().at(2);  // the second variable: long text (read more) and a caption
    // A precondition for the sum below: without the read more button its 35 points would fall
    // away. The same goes for the caption on the next line.
    ASSERT_EQ(dialog->readMoreButtonHeightConstraint()->constant(), 35);
    ASSERT_FALSE(dialog->termButtonsLabel()->text().empty());
    // A fixed text height takes font metrics out of the calculation. The expected sum is then 40
    // for the top of the text, 115, 35 for the read more button, the 60 set here and 50, which
    // makes 300.
    dialog->termTextViewHeightConstraint()->setConstant(60);
    // Applies the new constraint before frames are read.
    dialog->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(dialog->termTextView()->frame().minY(), 40);
    EXPECT_DOUBLE_EQ(dialog->calculateHeightOfLoyalsContainerView(), 40 + 115 + 35 + 60 + 50);
    EXPECT_EQ(page->dialogs().at(1)->readMoreButtonHeightConstraint()->constant(), 0) << "no long text";
    EXPECT_EQ(dialog->termTitleLabelHeightConstraint()->constant(), 25);
}

TEST_F(TermsPageTest, DecliningAModuleVariableWarnsAndStillDeclines) {
    seed();
    // A count above zero means the customer has data in the area of this variable, which is what
    // brings up the warning.
    customer->setCustomerCategoriesCount(ns::Value(2));
    auto page = showPage(false);
    ASSERT_TRUE(page);
    auto dialog = page->dialogs().at(2);
    // The -1 stands for a dialog without a module, so the comparison fails cleanly instead of
    // reading an empty optional.
    ASSERT_EQ(dialog->module().value_or(-1), CustomerTerm::kModuleConsultation);
    tap(dialog->termNoButton());
    screens.pump();
    auto alert = shownAlert();
    ASSERT_TRUE(alert) << "the module warning";
    EXPECT_EQ(alert->message().value_or(""), "The customer already has data in this area.");
    // Checked while the alert is still up: the decline is written without waiting for the warning
    // to be dismissed.
    EXPECT_EQ(consent->accepted_variable2().integerValue(), 0);
    // Dismissed without animation, so that the host is free to present the acceptance screen next.
    alert->dismissViewControllerAnimated(false, nullptr);
    screens.pump();

    // The same answer through the term acceptance screen.
    consent->setAccepted_variable2(-1);
    // The consent was changed directly and not through the dialog, so its buttons would still show
    // the earlier no without this refresh.
    dialog->updateButtonValuesForCustomerTerm();
    tap(dialog->readMoreButton());
    settle();
    auto screen = shownSelection();
    ASSERT_TRUE(screen);
    tap(screen->termNoButton());
    settle();
    // The screen's answer has to reach the consent and the dialog's button, and the warning has to
    // come up once the screen has gone; shownAlert() finds it only when it is the topmost
    // controller.
    EXPECT_EQ(consent->accepted_variable2().integerValue(), 0);
    EXPECT_TRUE(shownAlert()) << "the warning after the screen's decline; shown: "
                              << (presented() ? presented()->objectClass().name() : std::string("none"));
    EXPECT_TRUE(dialog->termNoButton()->isSelected());

    // Without consultation data no warning.
    if (auto shown = shownAlert()) shown->dismissViewControllerAnimated(false, nullptr);
    screens.pump();
    customer->setCustomerCategoriesCount(ns::Value(0));
    // A yes first, so that the no after it is a change of answer. Tapping a no that is already
    // selected could stay quiet for that reason alone and prove nothing about the count.
    tap(dialog->termYesButton());
    tap(dialog->termNoButton());
    screens.pump();
    EXPECT_FALSE(shownAlert());
}

TEST_F(TermsPageTest, AnswersFromTheAcceptanceScreenActAsTaps) {
    seed();
    setColumn("term_param", "duration", "30");
    // A policy text with a link, which the page keeps as styled text.
    setColumn("term_policy_lang_descr", "descr",
              "'How the club keeps <url>http://127.0.0.1:1/data</url><link>your data</link>.'");
    auto page = showPage(false);
    ASSERT_TRUE(page);
    // Opens the acceptance screen for the terms themselves; the dialogs have read more buttons of
    // their own.
    tap(page->readMoreButton());
    settle();
    auto screen = shownSelection();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->customerTermColumnString(), "accepted_term");
    EXPECT_TRUE(screen->policyTextView()) << "the page's policy text goes with the terms "
                                          << page->policyTextView()->customAttributedText().has_value() << " "
                                          << page->policyTextView()->text();
    {
        // The policy's link, tapped where its word "data" is drawn: the text view asks the screen, which opens the
        // address in the web view and leaves the screen open.
        auto policy = screen->policyTextView();
        ASSERT_TRUE(policy && policy->attributedText());
        // The text is plain ASCII, so the byte offset found here equals the character index
        // compared below. With other letters in the policy text the two would drift apart.
        const std::size_t data = policy->attributedText()->string().find("data");
        ASSERT_NE(data, std::string::npos);
        std::optional<ui::Point> onLink;
        const ui::Rect bounds = policy->bounds();
        // Scans the text view in steps of two points until a point falls on the second letter of
        // "data". Aiming inside the word keeps the touch off the link's edge, and the scan needs
        // no knowledge of fonts or line breaks.
        for (double y = 1; y < bounds.size.height && !onLink; y += 2)
            for (double x = 1; x < bounds.size.width && !onLink; x += 2)
                if (policy->characterIndexForPoint({x, y}) == data + 1) onLink = ui::Point{x, y};
        ASSERT_TRUE(onLink) << "the link is drawn";
        ui::EventInjector::tap(*screens.window, policy->convertPointToView(*onLink, screens.window.get()));
        settle();
        // Held in a std::function so that the lambda can call itself. It searches a controller,
        // then its children, then what it presents, because the web view may sit inside a
        // container at any depth.
        std::function<std::shared_ptr<WkWebViewViewController>(const ui::ViewControllerPtr&)> find =
            [&](const ui::ViewControllerPtr& shown) -> std::shared_ptr<WkWebViewViewController> {
            if (!shown) return nullptr;
            if (auto found = std::dynamic_pointer_cast<WkWebViewViewController>(shown)) return found;
            for (const auto& child : shown->childViewControllers())
                if (auto found = find(child)) return found;
            return find(shown->presentedViewController());
        };
        auto web = find(host);
        ASSERT_TRUE(web) << "the policy's link opens the web view";
        EXPECT_EQ(web->urlString(), "http://127.0.0.1:1/data");
        // Closed by its close button, back to the acceptance screen.
        auto close = web->zovNavigationItem()->rightBarButtonAtIndex(0);
        if (!close) close = web->zovNavigationItem()->leftBarButtonAtIndex(0);
        ASSERT_TRUE(close);
        tap(close->customView() ? close->customView() : close->itemView());
        settle();
        EXPECT_FALSE(web->isViewControllerVisible());
        // Compares the pointers, so a newly opened acceptance screen in place of the first would
        // fail as well.
        ASSERT_EQ(shownSelection(), screen) << "the acceptance screen stays";
    }
    tap(screen->termYesButton());
    settle();
    EXPECT_FALSE(shownSelection()) << "an answer closes the screen";
    EXPECT_EQ(consent->accepted_term().integerValue(), 1);
    EXPECT_EQ(expiry(), "2026-04-09 23:59:59");
    EXPECT_TRUE(page->termsYesButton()->isSelected());
    ASSERT_FALSE(recorder->reports.empty());
    EXPECT_TRUE(recorder->reports.back().shouldContinue);

    // The selected yes while a no button exists: the screen stays, nothing is reported.
    tap(page->readMoreButton());
    settle();
    screen = shownSelection();
    ASSERT_TRUE(screen);
    // The count is taken before the tap because the recorder still holds the report of the first
    // answer. The tap on the selected yes must leave it unchanged, the same rule the page's own
    // buttons follow when a no button exists.
    const auto reports = recorder->reports.size();
    tap(screen->termYesButton());
    settle();
    EXPECT_TRUE(shownSelection());
    EXPECT_EQ(recorder->reports.size(), reports);
}

// Tests the acceptance screen without the page: open() presents it over an empty host and plays
// the part of the page by setting the column, the model and the delegate. The answer helpers and
// the seeding come from the page fixture.
class TermSelectionScreenTest : public TermsPageTest {
protected:
    // Configures the screen fully before presenting it, then waits until it is up, so a caller can
    // tap it or read its constraints at once. A new window and host are made on each call.
    std::shared_ptr<CustomerTermSelectionViewController> open(bool phone, const std::shared_ptr<NEBOrmModel>& model,
                                                              const std::string& columnName, bool history,
                                                              const char* skin = testsupport::kScreenSkins[0]) {
        screens.openWindow(skin, testsupport::kScreenForms[phone ? 0 : 1]);
        host = ZOVViewController::create<ZOVViewController>();
        screens.showInWindow(host);
        auto screen = ZOVViewController::newViewController<CustomerTermSelectionViewController>();
        screen->updateLanguage(std::optional<std::string>("en"), false);
        screen->setTermVariableColumn(columnName);
        screen->setTermVariableModel(model);
        screen->setLoadForConsentHistory(history);
        // In history mode there is no answer to write, so the screen gets no consent.
        if (!history) screen->setCustomerTerm(consent);
        screen->setTermSelectionDelegate(answers);
        CustomerTermSelectionViewController::presentFromViewController(screen, host);
        settle();
        return screen;
    }
    // Keeps the values the screen passes to its delegate, in order, so a test can tell one answer
    // from several.
    class Answers : public CustomerTermSelectionViewControllerDelegate {
    public:
        std::vector<std::int64_t> values;
        void customerTermSelectionVCDidChangeVariableValue(CustomerTermSelectionViewController&,
                                                           std::int64_t value) override {
            values.push_back(value);
        }
    };
    std::shared_ptr<Answers> answers = std::make_shared<Answers>();
};

TEST_F(TermSelectionScreenTest, PhoneAnswerAreaGrowsForCaptionsOverFortyCharacters) {
    seed();
    // Greek letters: one UTF-16 unit each, two bytes each in UTF-8.
    const std::string forty = "Αποδέχομαι να λαμβάνω νέα και προσφορές.";
    // Guards the literal itself: it must measure exactly 40 UTF-16 units for the limit to be
    // tested. In UTF-8 it is far longer, so a count by bytes would pick the taller area for it and
    // fail.
    ASSERT_EQ(ns::utf16Length(forty), 40u);
    // Both sides of the limit: 40 units keep the area at 110, and the added exclamation mark makes
    // 41 and raises it to 135.
    for (const auto& [caption, height] : {std::pair{forty, 110.0}, std::pair{forty + "!", 135.0}}) {
        auto variable = TermVariable::getTermVariableForCode(consenttest::kVariable2, "en");
        ASSERT_TRUE(variable);
        variable->setText_checkbox(caption);
        auto screen = open(true, variable, "term_variable2", false);
        EXPECT_EQ(screen->termDescrTitleLabel()->text(), caption);
        EXPECT_EQ(screen->termSelectionContainerHeightConstraint()->constant(), height) << caption;
        // Closes the screen before the next round opens its own window and host.
        screen->didCloseButtonTapped(nullptr);
        settle();
    }
}

TEST_F(TermSelectionScreenTest, SingleCheckBoxDeclinesWhenTappedAgain) {
    seed();
    setColumn("term", "view_check_button", "2");
    auto term = Term::termForCode(consenttest::kTerm, "en");
    ASSERT_TRUE(term);
    // Set before the screen opens, so its box starts out selected and the tap has something to
    // take back.
    consent->setAccepted_term(1);
    auto screen = open(false, term, "term", false);
    EXPECT_EQ(screen->termNoButton(), nullptr);
    ASSERT_TRUE(screen->termYesButton()->isSelected());
    tap(screen->termYesButton());
    settle();
    EXPECT_EQ(consent->accepted_term().integerValue(), 0);
    // Exactly one value reaches the delegate, the decline; opening the screen on an accepted term
    // must not send one.
    EXPECT_EQ(answers->values, std::vector<std::int64_t>{0});
    EXPECT_FALSE(shownSelection());
}

TEST_F(TermSelectionScreenTest, ConsentHistoryShowsTheTextWithoutAnswers) {
    seed();
    auto variable = TermVariable::getTermVariableForCode(consenttest::kVariable2, "en");
    ASSERT_TRUE(variable);
    auto screen = open(true, variable, "term_variable", true);
    EXPECT_EQ(screen->zovNavigationItem()->titleKey(), consenttest::kVariable2LabelEn);
    // The answer area is both made transparent and given no height, so it is neither seen nor
    // leaves a gap below the text.
    EXPECT_EQ(screen->termSelectionContainerView()->alpha(), 0);
    EXPECT_EQ(screen->termSelectionContainerHeightConstraint()->constant(), 0);
    EXPECT_EQ(screen->policyTextView(), nullptr);
}

// The page with the loyalty term, a policy and two variables answered differently; a dialog; the acceptance screen
// in both modes: both skins, phone and tablet, audited.
TEST_F(TermSelectionScreenTest, PagesAndScreensPassTheAudit) {
    seed();
    customer->setCustomerCategoriesCount(ns::Value(0));
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const bool phone = form.idiom == ui::UserInterfaceIdiom::Phone;
            const std::string prefix = std::string(skin) + "-" + form.name;
            // Set anew in each round so that all pictures show the same mixture: terms accepted,
            // loyalty unanswered, first variable declined, second accepted. The consent is shared
            // by the rounds and the screens opened in them.
            consent->setAccepted_term(1);
            consent->setAccepted_loyalty(-1);
            consent->setAccepted_variable1(0);
            consent->setAccepted_variable2(1);
            auto page = showPage(phone, skin);
            ASSERT_TRUE(page);
            // Taken before the alerts are asked for; the second picture then shows the page with
            // them.
            auto report = screens.shoot(prefix + "-terms-page");
            EXPECT_TRUE(report.isClean()) << prefix << "\n" << report.summary();
            page->showAlertLabel(true);
            // Called on the loyalty dialog directly, in addition to the page's own call, and
            // followed by a pump so that the change is in place before the picture is taken.
            page->dialogs().at(0)->showAlertLabel(true);
            screens.pump();
            report = screens.shoot(prefix + "-terms-page-alerts");
            EXPECT_TRUE(report.isClean()) << prefix << "\n" << report.summary();
            page->removeFromSuperview();

            auto term = Term::termForCode(consenttest::kTerm, "en");
            auto screen = open(phone, term, "term", false, skin);
            report = screens.shoot(prefix + "-term-selection");
            EXPECT_TRUE(report.isClean()) << prefix << "\n" << report.summary();
            // Closed and settled before the history mode opens, so the next picture holds one
            // screen alone.
            screen->didCloseButtonTapped(nullptr);
            settle();
            auto variable = TermVariable::getTermVariableForCode(consenttest::kVariable2, "en");
            screen = open(phone, variable, "term_variable", true, skin);
            report = screens.shoot(prefix + "-term-selection-history");
            EXPECT_TRUE(report.isClean()) << prefix << "\n" << report.summary();
            screen->didCloseButtonTapped(nullptr);
            settle();
        }
    }
    // Written once after the loops, when the pictures of both skins and all forms have been
    // audited.
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
