// Starting an order from a preorder whose lines are out of date: the header form refreshes the preorder's lines and
// header from the development web service over real HTTP on 127.0.0.1 before it opens the document screen; the rows
// arrive intact (texts and codes with quotes). Offline the refresh fails with the connection error and the form asks
// whether to start the document with the lines it has: Yes starts it, No leaves the form open.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Categories/NSStringTranslationAdditions.h"
#include "DevServer.h"
#include "DocumentsTestSupport.h"
#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "RecordSyncTest.h"
#include "ScreenForms.h"
#include "WebServiceTestSupport.h"
#include "ZOVClasses/AlertControllerMethods.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "documents/TransactionsMasterEditViewController.h"
#include "documents/TransactionsViewController.h"
#include "ns/RunLoop.h"
#include "records/Dt.h"
#include "records/Preorderdt.h"
#include "shell/ModelMethods.h"
#include "ui/AlertController.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;

// Fixture with two databases: the central one behind a development server, and the device's local
// one. Both hold preorder 7 with the same pt_max_dbupddate, but the description differs and only
// the central side has lines, so a refresh shows up as changed local rows. The tests start an
// order with startOrder(), act on the form, then pump the run loop until the document screen or an
// alert turns up.
class TransactionsMasterPreorderEndToEndTest : public apptest::RecordSyncTest {
protected:
    void SetUp() override {
        RecordSyncTest::SetUp();
        documentstest::useScreenResources();
        testsupport::selectLanguage("en");
        ModelMethods::resetForTesting();
        central = startCentralFromBundleScripts();
        webtest::pointClientAt(bundle,
                               Value{{JSON_URL_SYNCHRO, webtest::hmacEntry(central->baseUrl(), "", synctest::kKey)}});
        CheckConnection::sharedCheckConnection()->isConnectionEnabledForSynchroUrl();
        webtest::settledChecker();
        // Set after settledChecker(), so the state given by hand is the last one applied before
        // the test body runs.
        setReachable(true);
        ns::Error error;
        // Doubled quotes are SQL escapes: the stored texts are O'Brien's spring and IT'1. If this
        // insert fails, SetUp returns here and gtest skips the test body, but TearDown still runs.
        ASSERT_TRUE(central->executeCentral(
            "INSERT INTO preorderdt (prid, store, descr, itemtype, brand, istemplate, pt_max_dbupddate) VALUES "
            "(7, 'S1', 'O''Brien''s spring', 'T', 'B1', 1, '2026-01-01 10:00:00');"
            "INSERT INTO preorderpt (prid, line, store, item, qty, dbupddate) VALUES "
            "(7, 1, 'S1', 'IT''1', 3, '2026-01-01 10:00:00'), (7, 2, 'S1', 'IT2', 5, '2026-01-01 10:00:00')",
            &error))
            << error.localizedDescription();
        // The device knows the preorder's header from an earlier download, but none of its lines yet.
        synctest::localExecute(
            "INSERT INTO document (code, descr, type, type_group, view_in_app, is_opposite) VALUES "
            "('ORD', 'Order', 3, 1, 3, 0);"
            "INSERT INTO itemtype (code, descr, vorder) VALUES ('T', 'Goods', 1);"
            "INSERT INTO brand (code, descr, active) VALUES ('B1', 'Aurora', 1);"
            "INSERT INTO preorderdt (prid, store, descr, itemtype, brand, istemplate, pt_max_dbupddate) VALUES "
            "(7, 'S1', 'Spring', 'T', 'B1', 1, '2026-01-01 10:00:00')");
        // The rows above went in as plain SQL, past the model classes, so the model cache is
        // dropped after the last insert and before a test loads a record.
        NEBOrmClass::uncacheAllModelsDictionary();
    }
    // The screens go first, while the model state and the base fixture they were built on still
    // exist.
    void TearDown() override {
        screens.TearDown();
        ModelMethods::resetForTesting();
        RecordSyncTest::TearDown();
    }
    // Changes only the connection checker's recorded result. The server keeps running either way,
    // so "offline" here means that the checker has no usable URL index and holds an error.
    static void setReachable(bool reachable) {
        if (reachable)
            CheckConnection::sharedCheckConnection()->applyLastUrlIndex(1, std::nullopt, JSON_URL_SYNCHRO);
        else
            CheckConnection::sharedCheckConnection()->applyLastUrlIndex(kNoUrlIndex, ns::Error("unreachable", -1),
                                                                        JSON_URL_SYNCHRO);
    }

    // A new order with the preorder chosen, shown in its navigation controller on a tablet.
    std::shared_ptr<TransactionsMasterEditViewController> startOrder() {
        screens.openWindow(testsupport::kScreenSkins[0], testsupport::kScreenForms[1]);
        auto form = ZOVViewController::newFromXib<TransactionsMasterEditViewController>();
        form->createTransactionType(1);
        // The preorder is set on the header before the form is shown, so the form comes up with it
        // already chosen. 7 is the prid inserted in SetUp.
        form->getDt()->setPreorderDtModel(Preorderdt::initWithPreorderId(Value(7)));
        screens.showInWindow(ZOVNavigationController::createWithRoot(form));
        return form;
    }
    // Null while the form has no navigation controller or another screen is on top, which lets the
    // tests poll it in pumpUntil().
    static std::shared_ptr<TransactionsViewController> documentScreen(TransactionsMasterEditViewController& form) {
        auto navigation = form.navigationController();
        return navigation ? std::dynamic_pointer_cast<TransactionsViewController>(navigation->topViewController())
                          : nullptr;
    }
    // Follows the chain of presented controllers to the last one, since an alert may sit on top of
    // another presented screen. Null if nothing is presented or the last one is not an alert.
    static std::shared_ptr<ui::AlertController> shownAlert(const std::shared_ptr<ui::ViewController>& root) {
        auto shown = root->presentedViewController();
        while (shown && shown->presentedViewController()) shown = shown->presentedViewController();
        return std::dynamic_pointer_cast<ui::AlertController>(shown);
    }

    // Declared before the screens, so it is destroyed after them: members go in reverse order.
    std::unique_ptr<devserver::DevServer> central;
    testsupport::ScreenWindow screens{"documents"};
};

TEST_F(TransactionsMasterPreorderEndToEndTest, AnOutOfDatePreorderIsRefreshedBeforeTheOrderStarts) {
    auto form = startOrder();
    ASSERT_TRUE(form->getDt()->preorderDtModel()->shouldRefreshPreordetPt());
    // False keeps the form from closing at once; the document screen comes later, while
    // pumpUntil() runs.
    EXPECT_FALSE(form->shouldDismmissAfterUpdate());
    ASSERT_TRUE(pumpUntil([&] { return documentScreen(*form) != nullptr; }));
    // Texts as SQL literals: the item code kept its quote.
    EXPECT_EQ(synctest::localRows("preorderpt", "line, item, qty", "prid = 7"),
              (std::vector<std::string>{"1|'IT''1'|3", "2|'IT2'|5"}));
    // The local description was 'Spring', so a count of 1 proves that the header was refreshed
    // too, not just the lines.
    EXPECT_EQ(synctest::localScalar("SELECT count(*) FROM preorderdt WHERE prid = 7 AND descr = 'O''Brien''s spring'"),
              1);
    auto screen = documentScreen(*form);
    // The document takes over the form's own header object, not a second one loaded for the same
    // order.
    EXPECT_EQ(screen->tranObject()->dt(), form->getDt());
    EXPECT_EQ(shownAlert(screens.window->rootViewController()), nullptr);
}

TEST_F(TransactionsMasterPreorderEndToEndTest, OfflineTheFormAsksWhetherToStartWithTheLinesItHas) {
    // No comes first, then Yes. Each pass sets the offline state again and builds a new window and
    // form.
    for (const bool yes : {false, true}) {
        setReachable(false);
        auto form = startOrder();
        form->refreshPreordetPt();
        std::shared_ptr<ui::AlertController> alert;
        // The assignment inside the condition keeps the alert that ended the wait for the checks
        // below.
        ASSERT_TRUE(pumpUntil([&] { return (alert = shownAlert(screens.window->rootViewController())) != nullptr; }));
        EXPECT_EQ(alert->title(), NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(
                                      "refreshPreorderTemplateErrorTitle"));
        // The failed refresh left no partial lines, so with Yes the order starts from a preorder
        // without lines.
        EXPECT_EQ(synctest::localScalar("SELECT count(*) FROM preorderpt"), 0);
        alert->dismissViewControllerAnimated(false, nullptr);
        screens.pump();
        // The answer goes straight to the form's handler instead of through a tap. The title key
        // tells the handler which question was answered, so it must match the alert checked above.
        form->alertControllerMethodsWithTitleDidSelectAlertActionForAlertActionTypeWithInfoObjectAndAlertTag(
            alert, "refreshPreorderTemplateErrorTitle", nullptr, yes ? kAlertActionTypeYes : 4, nullptr, 0);
        if (yes) {
            ASSERT_TRUE(pumpUntil([&] { return documentScreen(*form) != nullptr; }));
        } else {
            // Gives a wrongly opened document screen time to appear; without the pump the null
            // check could pass too early.
            screens.pump();
            EXPECT_EQ(documentScreen(*form), nullptr);
            EXPECT_EQ(form->navigationController()->topViewController(), form);
        }
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
