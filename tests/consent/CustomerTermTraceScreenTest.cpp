// The consent history screens against the development web service on 127.0.0.1: the list asks the server's report
// off the main thread behind a progress indicator and shows its rows in the server's order (a customer code with a
// quote and "]" reaches the report as one value); an empty answer shows an empty list, a failed one the error alert
// once, and a later load asks again; a tablet shows the column header and opens a row's details, a phone neither.
// The details list the loyalty term, the terms and the variables of the row's own parameterisation. Every screen is
// drawn in both skins (the list on phone and tablet, the details on tablet) and audited.
#include <gtest/gtest.h>

#include "Categories/NSStringTranslationAdditions.h"
#include "ConsentTestSupport.h"
#include "DevServer.h"
#include "FaultSwitch.h"
#include "GeneralClasses/JSON.h"
#include "ModelDataPicker/ModelDataPickerObject.h"
#include "RecordSyncTest.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVTextView.h"
#include "consent/CustomerTermMethods.h"
#include "consent/CustomerTermTraceDetailsTableViewCell.h"
#include "consent/CustomerTermTraceDetailsViewController.h"
#include "consent/CustomerTermTraceTableViewCell.h"
#include "consent/CustomerTermTraceViewController.h"
#include "records/AppNeighbours.h"
#include "records/AppRecordServices.h"
#include "records/CustomerTermTrace.h"
#include "records/Term.h"
#include "records/TermLoyaltyPolicy.h"
#include "records/TermVariable.h"
#include "ui/AlertController.h"
#include "ui/EventInjector.h"
#include "ui/LayoutConstraint.h"
#include "ui/NavigationController.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace consenttest;
using ns::Value;

// A parameterisation of the past whose variables stand in another order than today's ("V2", then "V1").
constexpr const char* kOldParam = "TPOLD";
// A customer code that must reach the report as one value.
constexpr const char* kQuotedCustomer = "O'Neil]7";
// The tests count server calls under this name, to prove that a load asked once or not at all.
constexpr const char* kReport = "spc_orvan_report_customer_term_trace";

// Makes an SQL literal by doubling each single quote, so O'Neil]7 becomes 'O''Neil]7'. The bracket
// passes unchanged, and empty text becomes '' rather than NULL.
std::string sqlText(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return quoted + "'";
}

// One change on the server; answers -99 are left NULL.
struct ServerTrace {
    // Needs to be unique only within one history and to stay below 10, since addServerTrace adds a
    // multiple of ten to it.
    int map;
    // Goes between quotes without passing through sqlText, as param does, so neither may contain a
    // quote.
    std::string curdate;
    std::string param;
    // The braces in addHistory fill these members by position: the terms answer comes before the
    // loyalty answer, although the INSERT writes them the other way round.
    int term;
    int loyalty;
    int sign;
    // With -99 the column is NULL, meaning no answer, while 0 and -1 are stored as answers of
    // their own.
    int variable1;
    int variable2;
    std::string preferred;
    // Serves the tests as a label: the text written here is how they recognise a row after the
    // report has returned it.
    std::string updated;
};

// Used for the two variable answers only. The loyalty, terms and signature answers are written as
// plain numbers, so -99 has no special meaning for them.
std::string answerSql(int answer) { return answer == -99 ? "NULL" : std::to_string(answer); }

// Joins a local record store, a running central server and a screen window. The store comes from
// the base class, while the window is a member, so this class has to tear it down itself.
class CustomerTermTraceScreenTest : public apptest::RecordSyncTest {
protected:
    CustomerTermTraceScreenTest() : screens("consent-trace") {}

    // The order matters: the base set-up comes first, the server must run before its base URL can
    // be given to the client, and the server's tables are filled last.
    void SetUp() override {
        RecordSyncTest::SetUp();
        central = startCentralFromBundleScripts();
        webtest::pointClientAt(bundle,
                               Value{{JSON_URL_SYNCHRO, webtest::hmacEntry(central->baseUrl(), "", synctest::kKey)}});
        webtest::settledChecker();
        AppRecordServices::install();
        linkScreenResources();
        seedConsentReferences();
        // The server gets both parameterisations with the same term and loyalty term but opposite
        // variable orders. The variable codes of a returned row therefore show which
        // parameterisation it was joined with.
        centralExecute("INSERT INTO term_param (code, descr, term, term_loyalty_policy, term_variable1, term_variable2) "
                       "VALUES ('" + std::string(kOldParam) + "', 'Earlier consent', 'T1', 'L1', 'V2', 'V1'), ('" +
                       kTermParam + "', 'Gold club consent', 'T1', 'L1', 'V1', 'V2')");
    }
    // Goes from the screen inwards: the window is taken down before the root controller is
    // released, and the base class, which was set up first, is torn down last.
    void TearDown() override {
        screens.TearDown();
        root.reset();
        AppNeighbours::reset();
        RecordSyncTest::TearDown();
    }

    // A fatal assertion leaves only this helper. The calling test is marked as failed but runs on,
    // so the message carries the statement to show which insert went wrong.
    void centralExecute(const std::string& sql) {
        ns::Error error;
        ASSERT_TRUE(central->executeCentral(sql, &error)) << error.localizedDescription() << " " << sql;
    }
    void addServerTrace(const std::string& customer, const ServerTrace& t) {
        // Keeps the keys distinct over several histories: the first gives 11, 22 and 33, the
        // second 41, 52 and 63. Without the counter, a second customer's rows would repeat the
        // first one's numbers.
        const int map = t.map + 10 * ++m_traces;
        centralExecute(
            "INSERT INTO customer_term_trace (map, pda, customer, store, curdate, iuser, term_param, term, "
            "term_loyalty_policy, term_store, communication_param, communication_preferred, accepted_loyalty, "
            "accepted_term, accepted_sign, accepted_variable1, accepted_variable2, updated_columns) VALUES (" +
            std::to_string(map) + ", 'PDA-Z9', " + sqlText(customer) + ", 'S1', '" + t.curdate + "', 'U1', '" +
            t.param + "', 'T1', 'L1', '*', 'CP1', " + sqlText(t.preferred) + ", " + std::to_string(t.loyalty) + ", " +
            std::to_string(t.term) + ", " + std::to_string(t.sign) + ", " + answerSql(t.variable1) + ", " +
            answerSql(t.variable2) + ", " + sqlText(t.updated) + ")");
    }
    // Three changes of the customer: the oldest under the earlier parameterisation.
    void addHistory(const std::string& customer) {
        // The rows are inserted as oldest, newest, middle, so a list that merely kept the
        // insertion order would not match the expected one. This row answers only its first
        // variable, which under the earlier parameterisation is V2.
        addServerTrace(customer, {1, "2024-05-10 11:02:00", kOldParam, 1, 1, 2, 1, -99, "sms", "first"});
        addServerTrace(customer, {2, "2025-11-20 10:15:00", kTermParam, 1, 0, 1, 1, 1, "sms,email", "newest"});
        addServerTrace(customer, {3, "2025-03-02 16:45:00", kTermParam, 1, 1, 2, 0, 1, "", "middle"});
    }

    // The list of the customer, presented as the profile presents it, once its load has ended.
    std::shared_ptr<CustomerTermTraceViewController> openList(const std::shared_ptr<Customer>& customer,
                                                              const char* skin = testsupport::kScreenSkins[0],
                                                              const testsupport::ScreenForm& form =
                                                                  testsupport::kScreenForms[1],
                                                              bool waitForLoad = true) {
        // Every call opens a fresh window and root, so one test can open the list several times in
        // different skins and forms.
        screens.openWindow(skin, form);
        root = ZOVViewController::create<ZOVViewController>();
        screens.showInWindow(root);
        auto list = ZOVViewController::newFromStoryboard<CustomerTermTraceViewController>();
        // The customer is set before the list is presented, so the list already knows whose
        // changes to ask for when it appears.
        list->setCustomer(customer);
        TopContainerViewController::presentVC(list, true, 1, root);
        settle();
        // A caller passes false to look at the screen while the request is still running, and must
        // then call waitForLoadOf itself.
        if (waitForLoad) waitForLoadOf(*list);
        return list;
    }
    void waitForLoadOf(CustomerTermTraceViewController& list) {
        // Runs the main loop instead of blocking it, so that the result of the background request
        // can still be delivered. Running out of time is recorded as a failure, but the test
        // continues.
        EXPECT_TRUE(ns::RunLoop::main().runUntil([&] { return !list.isLoading(); }, 30));
        settle();
    }
    // Lets animations and queued work finish before a test looks at the screen. The second pump
    // comes after the layout pass to handle what that pass may have queued.
    void settle() {
        ui::EventInjector::wait(1.0);
        screens.pump();
        screens.window->layoutIfNeeded();
        screens.pump();
    }
    // Follows the chain of presented controllers to its end, so an alert standing over the list is
    // what comes back. Without a window the answer is null.
    ui::ViewControllerPtr presented() const {
        auto shown = screens.window ? screens.window->rootViewController() : nullptr;
        while (shown && shown->presentedViewController()) shown = shown->presentedViewController();
        return shown;
    }
    // The row on screen that shows the list's row of that number; null when it is not shown.
    std::shared_ptr<CustomerTermTraceTableViewCell> rowOf(CustomerTermTraceViewController& list, std::size_t row) {
        auto table = list.termTraceTableView();
        // The array is checked before its size is read because it is absent during a load and
        // after a failed one.
        if (!table || !list.customerTermTraceArray() || row >= list.customerTermTraceArray()->size()) return nullptr;
        // Lays out first, so that the visible cells match the rows the table holds now.
        screens.window->layoutIfNeeded();
        for (const auto& visible : table->visibleCells())
            if (auto cell = std::dynamic_pointer_cast<CustomerTermTraceTableViewCell>(visible);
                cell && cell->customerTermTrace() == (*list.customerTermTraceArray())[row])
                return cell;
        // Cells are matched by the trace object they hold, not by position, so a row scrolled out
        // of view also ends here.
        return nullptr;
    }
    void tap(const std::shared_ptr<ui::View>& view) {
        // rowOf may hand over null; that becomes a test failure here instead of a crash.
        ASSERT_TRUE(view && view->window());
        screens.window->layoutIfNeeded();
        // The centre is converted from the view's own coordinates to those of the window, where
        // the touch is injected.
        ui::EventInjector::tap(*screens.window, view->convertPointToView(view->bounds().center(), nullptr));
        settle();
    }
    std::string translated(const std::string& key) {
        // Asks for English explicitly, so the expected texts do not depend on a language chosen
        // elsewhere.
        return NSStringTranslationAdditions::getLanguageTranslationForLanguage(key, std::string("en"));
    }

    testsupport::ScreenWindow screens;
    std::shared_ptr<ZOVViewController> root;

private:
    // Counts over all customers of one test. The test framework builds a new fixture for each
    // test, so it starts from zero every time.
    int m_traces{0};
};

TEST_F(CustomerTermTraceScreenTest, TheServersRowsFillTheListInItsOrderWithTheirOwnVariables) {
    // With both histories the server holds six rows, so the three expected below also prove that
    // the report is limited to this customer.
    addHistory(kQuotedCustomer);
    addHistory("C2");  // another customer's changes stay out
    auto customer = storeCustomer(kQuotedCustomer);
    // The answer comes late: the screen keeps running meanwhile, behind its progress indicator.
    central->setFault({devserver::FaultMode::Slow, 1, 4000, devserver::FaultScope::Execute});
    // The load is not awaited here: the slowed answer outlasts the short wait in settle, which
    // leaves time to check the loading state.
    auto list = openList(customer, testsupport::kScreenSkins[0], testsupport::kScreenForms[1], false);
    EXPECT_TRUE(list->isLoading());
    EXPECT_TRUE(ZOVProgressHUD::HUDForView(list->view())) << "the indicator stands over the list while it loads";
    // An absent array means that no answer has been received, whereas an empty one means that the
    // server answered without rows.
    EXPECT_FALSE(list->customerTermTraceArray());
    waitForLoadOf(*list);
    EXPECT_FALSE(ZOVProgressHUD::HUDForView(list->view()));
    EXPECT_EQ(centralCalls(kReport), 1);

    ASSERT_TRUE(list->customerTermTraceArray());
    const auto& rows = *list->customerTermTraceArray();
    ASSERT_EQ(rows.size(), 3u);
    const char* order[] = {"newest", "middle", "first"};
    // By date the rows run 2025-11-20, 2025-03-02, 2024-05-10, which differs from the order in
    // which they were inserted.
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i]->updated_columns(), Value(order[i]));
    EXPECT_EQ(rows[2]->term_variable1(), Value("V2")) << "the earlier parameterisation's own order";
    EXPECT_EQ(rows[0]->term_variable1(), Value("V1"));

    auto first = rowOf(*list, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->storeLabel()->text(), kStoreDescr);
    EXPECT_EQ(first->userLabel()->text(), kUserDescr);
    EXPECT_FALSE(first->curdateLabel()->text().empty());
    // Only the time is looked for, which leaves the format of the date around it open.
    EXPECT_NE(first->curdateLabel()->text().find("10:15"), std::string::npos) << first->curdateLabel()->text();
    // The status text of the change, as a list and unmasked, in the label's font and colour.
    auto status = first->termsAndSignatureLabel();
    ASSERT_TRUE(status->customAttributedText());
    // The expected text comes from the same helper, with the label's own font and colour. This
    // checks which row, customer and options the cell uses, not the wording itself.
    EXPECT_EQ(status->customAttributedText()->string(),
              CustomerTermMethods::getCustomerTermAttributedStringForCustomerTermModel(
                  rows[0], customer, status->font(), status->textColor(), true, false)
                  .string());

    // The tablet's column header.
    auto header = list->headerCell();
    ASSERT_TRUE(header);
    // The container holds the header cell's main view, so the check is made on that view rather
    // than on the cell.
    EXPECT_TRUE(header->mainView()->isDescendantOfView(list->headerContainerView().get()));
    EXPECT_EQ(header->curdateLabel()->text(), translated("labelDate"));
    EXPECT_EQ(header->termsAndSignatureLabel()->text(), translated("labelTermsAndSignature"));
    EXPECT_TRUE(header->arrowImageView()->isHidden());
    EXPECT_GT(list->headerContainerView()->bounds().size.height, 0);
}

TEST_F(CustomerTermTraceScreenTest, NoRowsShowAnEmptyListAndNoCodeAsksNothing) {
    auto customer = storeCustomer("C5");
    auto list = openList(customer);
    // The array must be present although it is empty; this is what tells an empty history from a
    // failed request.
    ASSERT_TRUE(list->customerTermTraceArray());
    EXPECT_TRUE(list->customerTermTraceArray()->empty());
    EXPECT_EQ(list->termTraceTableView()->numberOfRowsInSection(0), 0);
    EXPECT_FALSE(std::dynamic_pointer_cast<ui::AlertController>(presented())) << "no alert for an empty history";
    EXPECT_EQ(centralCalls(kReport), 1);

    auto nameless = std::make_shared<Customer>();
    // Setting a customer on a list already on screen starts over: the earlier empty result is
    // dropped, and the array is absent again.
    list->setCustomer(nameless);
    settle();
    EXPECT_FALSE(list->customerTermTraceArray());
    EXPECT_FALSE(list->isLoading());
    // The count stays at the one call made for C5. The settle before it gives a mistaken request
    // time to show up.
    EXPECT_EQ(centralCalls(kReport), 1) << "no request without a customer code";
    EXPECT_FALSE(std::dynamic_pointer_cast<ui::AlertController>(presented()));
}

TEST_F(CustomerTermTraceScreenTest, AFailedReportShowsTheAlertOnceAndALaterLoadAsksAgain) {
    addHistory("C1");
    auto customer = storeCustomer("C1");
    central->setFault({devserver::FaultMode::Http500, 0, 0, devserver::FaultScope::Execute});
    // A failed request ends the loading state as well, so the wait inside openList finishes here
    // too.
    auto list = openList(customer);
    // The alert comes once the list's own presentation has ended: on a loaded machine after the load has.
    const auto alertShown = [&] { return std::dynamic_pointer_cast<ui::AlertController>(presented()); };
    EXPECT_TRUE(ns::RunLoop::main().runUntil([&] { return alertShown() != nullptr; }, 30));
    auto alert = alertShown();
    ASSERT_TRUE(alert) << "the failure is told";
    EXPECT_EQ(alert->title(), translated("customerTermTraceErrorTitle"));
    // A missing message and an empty one both fail here.
    EXPECT_FALSE(alert->message().value_or("").empty());
    EXPECT_FALSE(list->customerTermTraceArray()) << "the rows stay absent";
    EXPECT_EQ(list->termTraceTableView()->numberOfRowsInSection(0), 0);
    // Exactly one action is required, which also guards the index in the next line.
    ASSERT_EQ(alert->actions().size(), 1u);
    ASSERT_TRUE(alert->tapAction(alert->actions()[0]));
    EXPECT_TRUE(ns::RunLoop::main().runUntil([&] { return alertShown() == nullptr; }, 30));
    // Gives a second alert time to appear after the first is dismissed; without this wait the next
    // check could pass too early.
    settle();
    EXPECT_FALSE(alertShown()) << "one alert only";

    central->setFault({});
    // Setting the same customer again is enough to load again, so the screen recovers without
    // being reopened.
    list->setCustomer(customer);
    waitForLoadOf(*list);
    ASSERT_TRUE(list->customerTermTraceArray());
    EXPECT_EQ(list->customerTermTraceArray()->size(), 3u);
    EXPECT_FALSE(std::dynamic_pointer_cast<ui::AlertController>(presented()));
}

TEST_F(CustomerTermTraceScreenTest, ATabletRowOpensItsDetailsAndAPhoneRowNothing) {
    addHistory("C1");
    auto customer = storeCustomer("C1");
    {
        auto list = openList(customer, testsupport::kScreenSkins[0], testsupport::kScreenForms[1]);
        auto navigation = list->navigationController();
        ASSERT_TRUE(navigation);
        // Row 2 is the oldest change. Its second variable answer is NULL, so its details hold L1,
        // T1 and V2, the three items expected below.
        tap(rowOf(*list, 2));
        auto details = std::dynamic_pointer_cast<CustomerTermTraceDetailsViewController>(navigation->topViewController());
        ASSERT_TRUE(details) << "the details are pushed";
        // The details must receive the very trace object of the tapped row.
        EXPECT_EQ(details->customerTermTrace(), (*list->customerTermTraceArray())[2]);
        EXPECT_EQ(details->termVariablesArray().size(), 3u) << "loyalty term, terms and one variable";
    }
    {
        // The same customer and the same tap on another form, so the form alone accounts for the
        // different outcome.
        auto list = openList(customer, testsupport::kScreenSkins[0], testsupport::kScreenForms[0]);
        EXPECT_FALSE(list->headerCell());
        // Both the constraint and the laid-out height are checked, so the missing header leaves no
        // gap above the rows.
        EXPECT_EQ(list->headerContainerViewHeightConstraint()->constant(), 0);
        EXPECT_EQ(list->headerContainerView()->bounds().size.height, 0);
        auto navigation = list->navigationController();
        ASSERT_TRUE(navigation);
        tap(rowOf(*list, 0));
        // The list still being on top shows that the tap pushed nothing.
        EXPECT_EQ(navigation->topViewController(), list) << "a phone opens no details";
    }
}

// ---- Details ----

std::shared_ptr<CustomerTermTrace> trace(std::initializer_list<std::pair<const char*, Value>> values) {
    // Builds a row in memory without the server. Columns that are not listed stay unset, which the
    // cases below use to leave out answers or variable codes.
    auto made = std::make_shared<CustomerTermTrace>();
    made->setCustomer("C1");
    for (const auto& [key, value] : values) made->setValueForKey(value, key);
    return made;
}

std::string codeOfItem(const std::shared_ptr<ModelDataPickerObject>& item) {
    // An item without a record gives an empty string, which matches none of the expected codes.
    auto object = item->object().objectAs<NEBOrmModel>();
    return object ? object->valueForKey("code").stringValue() : std::string();
}

TEST_F(CustomerTermTraceScreenTest, DetailsListTheTextsOfTheRowsOwnParameterisation) {
    // The case without variable codes depends on this: its first answer is resolved through the
    // stored customer's parameterisation and gives V1.
    storeCustomer("C1");  // today's parameterisation: V1, then V2
    struct Case {
        const char* name;
        std::shared_ptr<CustomerTermTrace> row;
        std::vector<std::string> codes;
        // Runs parallel to codes: answers[i] belongs to codes[i], so both lists must have the same
        // length.
        std::vector<std::optional<std::int64_t>> answers;
    };
    // An answer is paired with the code of the same number. In the first case accepted_variable2
    // is 0 and term_variable2 is V1, giving V1 with 0, while V2 has no answer and is left out.
    // Answers of 0 and -1 still make an item; a code that cannot be found makes none.
    const std::vector<Case> cases{
        {"terms and variable 2 of the earlier parameterisation",
         trace({{"term", Value("T1")}, {"accepted_term", Value(1)}, {"accepted_variable2", Value(0)},
                {"term_variable1", Value("V2")}, {"term_variable2", Value("V1")}}),
         {"T1", "V1"}, {1, 0}},
        {"everything, in order",
         trace({{"term_loyalty_policy", Value("L1")}, {"accepted_loyalty", Value(1)}, {"term", Value("T1")},
                {"accepted_term", Value(0)}, {"accepted_variable1", Value(1)}, {"accepted_variable2", Value(-1)},
                {"term_variable1", Value("V1")}, {"term_variable2", Value("V2")}}),
         {"L1", "T1", "V1", "V2"}, {1, 0, 1, -1}},
        {"a row without variable codes takes today's", trace({{"accepted_variable1", Value(1)}}), {"V1"}, {1}},
        {"texts that cannot be found", trace({{"term", Value("T404")}, {"term_loyalty_policy", Value("L404")},
                                              {"accepted_variable1", Value(1)}, {"term_variable1", Value("V404")}}),
         {}, {}},
        {"an answer without its variable", trace({{"accepted_variable3", Value(1)}, {"term_variable1", Value("V1")}}),
         {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto details = ZOVViewController::newFromXib<CustomerTermTraceDetailsViewController>();
        // Setting the row is enough to build the items; the view need not be loaded before they
        // are read.
        details->setCustomerTermTrace(c.row);
        const auto& items = details->termVariablesArray();
        // A different count ends the test here, which keeps the indexing of codes and answers
        // below in range.
        ASSERT_EQ(items.size(), c.codes.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(codeOfItem(items[i]), c.codes[i]);
            EXPECT_EQ(items[i]->codeid(), c.answers[i]);
        }
    }
}

TEST_F(CustomerTermTraceScreenTest, ADetailsRowShowsItsTextAnswerAndReadMoreAsItsObjectHas) {
    screens.openWindow(testsupport::kScreenSkins[0], testsupport::kScreenForms[1]);
    // Nothing presents this controller, so its view is requested explicitly to have it loaded
    // before the cells use it as their parent.
    auto details = ZOVViewController::newFromXib<CustomerTermTraceDetailsViewController>();
    (void)details->view();
    struct Case {
        const char* name;
        std::shared_ptr<ns::Object> object;
        std::optional<std::int64_t> answer;
        std::string title;
        std::string column;
        // The expected height of the button: the fixed height when the item has a full text, or 0
        // to collapse it.
        double readMore;
    };
    // The loyalty case answers 0, which must still show a status text. The last case has an answer
    // but an object of no known kind, so title, column and status all stay empty.
    const std::vector<Case> cases{
        {"terms with a full text", Term::cachedTermForCode(kTerm), 1, translated("labelTermsAndConditions"), "term",
         CustomerTermTraceDetailsTableViewCell::kReadMoreHeight},
        {"loyalty terms", TermLoyaltyPolicy::getTermLoyaltyPolicyForCode(kLoyalty, "en"), 0,
         translated("labelLoyaltyTerms"), "term_loyalty_policy", CustomerTermTraceDetailsTableViewCell::kReadMoreHeight},
        {"a variable without a full text, no answer", TermVariable::getTermVariableForCode(kVariable1, "en"),
         std::nullopt, kVariable1LabelEn, "term_variable", 0},
        {"an object of another kind", std::make_shared<CustomerTermTrace>(), 1, "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.object);
        // A new cell for each case, so nothing shown for one object can carry over to the next.
        auto cell = ZOVTableViewCell::newFromXibName<CustomerTermTraceDetailsTableViewCell>(
            CustomerTermTraceDetailsTableViewCell::kNibName);
        cell->setParentViewController(details);
        auto item = ModelDataPickerObject::create();
        item->setObject(Value(c.object));
        // The answer is set before the item reaches the cell, because the cell is read directly
        // after it receives the item.
        item->setCodeid(c.answer);
        cell->setTermVariableModelObject(item);
        EXPECT_EQ(cell->termVariableColumn(), c.column);
        EXPECT_EQ(cell->termTitleLabel()->text(), c.title);
        EXPECT_EQ(cell->readMoreButtonHeightConstraint()->constant(), c.readMore);
        const auto& status = cell->termStatusLabel()->customAttributedText();
        const bool shown = status && !status->string().empty();
        // Both conditions are needed: the variable has a column but no answer, the object of
        // another kind an answer but no column, and neither shows a status.
        EXPECT_EQ(shown, c.answer.has_value() && !c.column.empty()) << "the status text is there only for an answer";
    }
}

// ---- Pictures ----

TEST_F(CustomerTermTraceScreenTest, TheListAndTheDetailsPassTheAuditInBothSkins) {
    addHistory("C1");
    auto customer = storeCustomer("C1");
    // Each skin is combined with each form. The names of both go into the picture name, so no
    // picture replaces another.
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            auto list = openList(customer, skin, form);
            // Makes sure the rows are there before the picture is taken, as an empty list could
            // pass the audit without showing anything.
            ASSERT_EQ(list->termTraceTableView()->numberOfRowsInSection(0), 3);
            const std::string name = std::string(skin) + "-" + form.name + "-list";
            const auto report = screens.shoot(name);
            EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
            if (form.idiom != ui::UserInterfaceIdiom::Pad) continue;
            // Row 1 is the middle change. It answers loyalty, terms and both variables, one of
            // them with 0, so the picture shows the longest details this history offers.
            tap(rowOf(*list, 1));
            auto details = std::dynamic_pointer_cast<CustomerTermTraceDetailsViewController>(
                list->navigationController()->topViewController());
            ASSERT_TRUE(details);
            const std::string detailsName = std::string(skin) + "-" + form.name + "-details";
            const auto detailsReport = screens.shoot(detailsName);
            EXPECT_TRUE(detailsReport.isClean()) << detailsName << "\n" << detailsReport.summary();
        }
    }
    // Runs once after the loops, with the findings of all pictures gathered. A fatal assertion
    // inside the loops leaves the test before this point.
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
