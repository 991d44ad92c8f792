// The document screen on a real document database, on a tablet, opened the way the customer screens open it and
// driven as a person would: a sale typed, its quantity set on the keypad and saved to the end; the save choices of
// each kind of document; the notifications of a finalised or kept document; the offer to resume an unfinished
// document and what each answer does (also when the unfinished document cannot be deleted); the keypad's limits and
// its price-list button; the gift-quantity, justification and batch-number lists chosen by a tap; the expanded row;
// and the screen drawn with its lines, keypad and lists in both skins (build/screens/documents/).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "AuditedViews.h"
#include "Categories/NSStringTranslationAdditions.h"
#include "DataPicker/NumPadViewController.h"
#include "DocumentsTestSupport.h"
#include "Menu/MenuItem.h"
#include "ModelDataPicker/ModelDataPicker.h"
#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "ModelDataPicker/SearchClasses/SearchTextField.h"
#include "ModelDataPicker/SearchClasses/SearchTextFieldView.h"
#include "ScreenAudit.h"
#include "ScreenForms.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVTextField.h"
#include "customers/edit/CustomerDocumentScreenInterface.h"
#include "documents/ItemSearchViewController.h"
#include "documents/TransactionItemsTableViewCell.h"
#include "documents/TransactionsViewController.h"
#include "ns/Clock.h"
#include "ns/NotificationCenter.h"
#include "records/At.h"
#include "records/Document.h"
#include "records/ItemPricelistCollection.h"
#include "shell/AppSettings.h"
#include "ui/AlertController.h"
#include "ui/BarButtonItem.h"
#include "ui/EventInjector.h"
#include "ui/PopoverPresentationController.h"
#include "ui/Responder.h"

namespace {
namespace ORVAN_TEST_FILE {

using documentstest::kItemA;
using documentstest::kItemB;

// What a notification carried: its name, the class of its object and the keys of its user information.
struct Posted {
    std::string name;
    std::string object;
    std::vector<std::string> keys;
    bool operator==(const Posted&) const = default;
    friend void PrintTo(const Posted& p, std::ostream* os) {
        *os << p.name << " object=" << p.object << " keys=";
        for (const auto& k : p.keys) *os << k << ",";
    }
};

class TransactionsViewControllerTest : public documentstest::DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        documentstest::useScreenResources();
        testsupport::selectLanguage("en");
        ns::Clock::setCurrent(clock);
        TransactionsViewController::registerScreens();
        // The document types are offered in the app, as the server sends them; a stock count and a sell-in invoice
        // beside the fixture's; the export asks for its receiving store.
        apptest::rawExecute(
            "UPDATE document SET view_in_app = 3, is_opposite = 0;"
            "UPDATE itemtype SET vsales = 1, vorder = 1 WHERE code = 'T';"
            "INSERT INTO document (code, descr, type, type_group, isvat, pricelist, imp_qty, imp_val, exp_qty, "
            "exp_val, merge_qty, default_qty, use_batch_number, view_in_app, is_opposite) VALUES "
            "('CNT', 'Count', 3, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 3, 0), "
            "('SLI', 'Sell-in', 3, 7, 1, 1, 1, 1, 0, 0, 1, 1, 0, 3, 0);"
            "INSERT INTO justification (code, descr, doccode, line_transaction) VALUES "
            "('DMG', 'Damaged', 'RS', 1), ('LST', 'Lost', 'RS', 1);"
            "INSERT INTO justification_per_club (justification, club, country) VALUES ('DMG', 'CL1', 'GR'), "
            "('LST', 'CL1', 'GR')");
        for (const char* name :
             {TransactionsViewController::kSalesNotification, TransactionsViewController::kStoreNotification,
              TransactionsViewController::kActivityNotification, TransactionsViewController::kTempDeleteNotification})
            observers.push_back(ns::NotificationCenter::defaultCenter().addObserver(
                name, ns::Value(), [this](const ns::Notification& n) {
                    auto object = n.object.objectAs<ns::Object>();
                    Posted p{n.name, object ? object->objectClass().name() : std::string(), {}};
                    if (n.userInfo.isDictionary())
                        for (const auto& [key, value] : n.userInfo.dictionary()) p.keys.push_back(key.stringValue());
                    posted.push_back(p);
                }));
    }
    void TearDown() override {
        for (const auto& token : observers) ns::NotificationCenter::defaultCenter().removeObserver(token);
        screens.TearDown();
        ns::Clock::setCurrent(nullptr);
        DocumentsTest::TearDown();
        AppSettings::resetCacheForTesting();
        GeneralAppSettingsPlist::resetCacheForTesting();
    }

    // A root screen on a tablet, from which the document screen is presented as the customer screens do.
    void openRoot(const char* skin = testsupport::kScreenSkins[0],
                  const testsupport::ScreenForm& form = testsupport::kScreenForms[1]) {
        screens.openWindow(skin, form);
        root = ZOVViewController::create<ZOVViewController>();
        screens.showInWindow(root);
        settle();
    }
    // A new document of the transaction type for customer C1, presented in its modal container.
    std::shared_ptr<TransactionsViewController> open(std::int64_t tranType) {
        auto made = CustomerDocumentScreenInterface::newDocumentScreen();
        EXPECT_TRUE(made.interface);
        auto screen = std::dynamic_pointer_cast<TransactionsViewController>(made.screen);
        if (!screen) return nullptr;
        screen->createTransactionType(tranType, customer(documentstest::kCustomer));
        present(screen);
        return screen;
    }
    // Behind the progress indicator the container is presented after a hop through a background queue.
    void present(const std::shared_ptr<ZOVViewController>& screen) {
        TopContainerViewController::presentVC(screen, true, 1, root);
        EXPECT_TRUE(waitFor([&] { return root->presentedViewController() != nullptr; })) << "the screen is presented";
    }
    void settle() {
        for (int i = 0; i < 6; ++i) {
            clock->advance(0.5);
            screens.pump();
            if (screens.window) screens.window->layoutIfNeeded();
        }
    }
    // The answer to the offer to resume, and a presentation behind the progress indicator, hop through a background
    // queue: the main loop runs until they are back. Answers whether the condition came true.
    template <class Done>
    [[nodiscard]] bool waitFor(Done done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < until) {
            screens.pump();
            std::this_thread::yield();
        }
        settle();
        return done();
    }
    void tap(const std::shared_ptr<ui::View>& view) {
        ASSERT_TRUE(view);
        screens.window->layoutIfNeeded();
        ui::EventInjector::tap(*screens.window, view->convertPointToView(view->bounds().center(), nullptr));
        settle();
    }
    void searchFor(const TransactionsViewController& screen, const std::string& text) {
        auto field = screen.itemSearchViewController()->searchView()->searchTextField();
        ASSERT_TRUE(field);
        if (!field->isFirstResponder()) tap(field);
        ui::EventInjector::typeText(text);
        ui::EventInjector::typeText("\n");
        settle();
    }
    // The shown line row; a missing row ends the test as a failure (the steps after it act on the row).
    static std::shared_ptr<TransactionItemsTableViewCell> row(const TransactionsViewController& screen,
                                                              std::int64_t i) {
        auto table = screen.transactionItemsTableView();
        auto cell = table ? std::dynamic_pointer_cast<TransactionItemsTableViewCell>(
                                table->cellForRowAtIndexPath(ns::IndexPath::forRow(i, 0)))
                          : nullptr;
        if (!cell) throw std::runtime_error("line row " + std::to_string(i) + " is not shown");
        return cell;
    }
    ui::ViewControllerPtr top() const {
        auto shown = screens.window ? screens.window->rootViewController() : nullptr;
        while (shown && shown->presentedViewController()) shown = shown->presentedViewController();
        return shown;
    }
    // The shown alert's title and action captions ("" and none without an alert).
    std::pair<std::string, std::vector<std::string>> alert() const {
        auto shown = std::dynamic_pointer_cast<ui::AlertController>(top());
        if (!shown) return {};
        std::vector<std::string> captions;
        for (const auto& action : shown->actions()) captions.push_back(action->title().value_or(""));
        return {shown->title(), captions};
    }
    void answer(const std::string& caption) {
        auto shown = std::dynamic_pointer_cast<ui::AlertController>(top());
        ASSERT_TRUE(shown) << "an alert is shown";
        for (const auto& action : shown->actions())
            if (action->title().value_or("") == caption) {
                ASSERT_TRUE(shown->tapAction(action));
                settle();
                return;
            }
        FAIL() << "no action " << caption;
    }
    static std::string t(const char* key) {
        return NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(key);
    }
    // Taps Save on the navigation bar.
    void save(TransactionsViewController& screen) {
        screen.didDoneButtonTapped(nullptr);
        settle();
    }
    // The popover's user dismissal, as a tap outside it does.
    void tapOutsidePopover() {
        auto shown = top();
        ASSERT_TRUE(shown);
        auto popover = shown->popoverPresentationController();
        ASSERT_TRUE(popover);
        ASSERT_TRUE(popover->userRequestedDismissal());
        settle();
    }
    bool isShown(const std::shared_ptr<ui::ViewController>& screen) const {
        return screen && screen->presentingViewController() != nullptr;
    }
    std::shared_ptr<Dt> unfinishedSale(const char* code) {
        auto engine = newEngine();
        engine->createTransactionWithDocCode(code, customer(documentstest::kCustomer));
        engine->addItemModels({item(kItemA)});
        return engine->dt();
    }

    // The audit of the window, less the cut that is meant: the summary's detail rows while its area is closed (the
    // closed area shows the main row, the last one, of the whole summary standing on the area's bottom). Only the
    // summary itself is cut so; any other view cut there is a finding.
    testsupport::ScreenAuditReport shoot(const std::string& name, const TransactionsViewController& screen) {
        const auto summary = screen.transactionSummaryContainerView();
        auto report = screens.shoot(name);
        if (!summary || !summary->superview()) return report;
        testsupport::AuditedViews meant;
        meant.add(*summary, screens.window.get());
        std::erase_if(report.findings, [&](const testsupport::ScreenFinding& f) {
            return f.kind == testsupport::ScreenFinding::Kind::OutsideClippingAncestor && meant.names(f);
        });
        return report;
    }

    testsupport::ScreenWindow screens{"documents"};
    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<ZOVViewController> root;
    std::vector<ns::ObserverToken> observers;
    std::vector<Posted> posted;
};

// On a phone the program has no document screen: the class's factory makes none and the customer's menu opens
// nothing.
TEST_F(TransactionsViewControllerTest, APhoneOpensNoDocumentScreen) {
    openRoot(testsupport::kScreenSkins[0], testsupport::kScreenForms[0]);
    EXPECT_FALSE(TransactionsViewController::newViewController());
    EXPECT_FALSE(CustomerDocumentScreenInterface::newDocumentScreen().screen);
    auto entry = ModelDataPickerObject::create();
    entry->setCodeid(11);
    entry->setObject(ns::Value(ns::Array{ns::Value(Document::initWithDocument(documentstest::kSale))}));
    CustomerDocumentScreenInterface::presentFromViewController(root, entry, customer(documentstest::kCustomer));
    settle();
    EXPECT_FALSE(root->presentedViewController());
}

// A sale opened from the customer's menu, an item typed into the search, its quantity set on the keypad (dismissed by
// a tap outside), saved and finalised: the document is in the final tables and the sales notification went out.
TEST_F(TransactionsViewControllerTest, ASaleTypedAndSetOnTheKeypadIsFinalisedOnSave) {
    openRoot();
    auto entry = ModelDataPickerObject::create();
    entry->setCodeid(11);
    entry->setObject(ns::Value(ns::Array{ns::Value(Document::initWithDocument(documentstest::kSaleNoMerge))}));
    CustomerDocumentScreenInterface::presentFromViewController(root, entry, customer(documentstest::kCustomer));
    ASSERT_TRUE(waitFor([&] { return root->presentedViewController() != nullptr; }));
    auto container = std::dynamic_pointer_cast<TopContainerViewController>(root->presentedViewController());
    ASSERT_TRUE(container);
    auto screen = std::dynamic_pointer_cast<TransactionsViewController>(container->containerZOVViewController());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->newTranType(), 2);
    EXPECT_EQ(alert().first, "");
    searchFor(*screen, kItemA);
    ASSERT_EQ(screen->activeItemsArray().size(), 1u);

    tap(row(*screen, 0)->getTextEditViewForColumn("qty"));
    auto numPad = std::dynamic_pointer_cast<NumPadViewController>(top());
    ASSERT_TRUE(numPad) << "the quantity opens the keypad, not the keyboard";
    EXPECT_FALSE(screen->view()->isUserInteractionEnabled());
    numPad->typeHardwareKey("3");
    tapOutsidePopover();
    EXPECT_TRUE(screen->view()->isUserInteractionEnabled());
    const auto& line = screen->tranObject()->ptModelsArray().front();
    EXPECT_EQ(line->qty().doubleValue(), 3);

    const long long map = mapOf(*screen->tranObject());
    save(*screen);
    EXPECT_EQ(alert().first, t("alertTitleFinalizeTransaction")) << "a sale is never kept as temporary";
    answer(t("buttonYes"));
    EXPECT_EQ(count("dt", map), 1);
    EXPECT_EQ(count("pt", map), 1);
    EXPECT_EQ(apptest::rawScalar("SELECT qty FROM pt WHERE map = " + std::to_string(map)), 3);
    EXPECT_EQ(count("dt_temp", map) + count("pt_temp", map), 0);
    EXPECT_EQ(posted, (std::vector<Posted>{{"transactionSalesNotification", "DtTemp", {}}}));
    EXPECT_FALSE(isShown(container)) << "the screen closed";
}

// How each kind of document is saved: customer sales, exports and imports ask to finalise at once; other documents
// offer to keep the document temporary, and to finalise only when a line has a quantity.
TEST_F(TransactionsViewControllerTest, SaveChoicesFollowTheKindOfDocument) {
    struct Case {
        std::int64_t tranType;
        double qty;
        std::string title;
        std::vector<std::string> actions;
    };
    const std::vector<Case> cases{
        {3, 1, "alertTitleFinalizeTransaction", {"buttonYes", "buttonNo"}},
        {4, 1, "alertTitleFinalizeTransaction", {"buttonYes", "buttonNo"}},
        {1, 1, "alertTitleSaveTransaction", {"buttonFinalizeTransaction", "buttonTempSave", "buttonCancel"}},
        {1, 0, "alertTitleSaveTransaction", {"buttonTempSave", "buttonCancel"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tranType);
        openRoot();
        auto screen = open(c.tranType);
        ASSERT_TRUE(screen);
        screen->tranObject()->addItemModels({item(kItemA)});
        settle();
        screen->applyValue(ns::Value(c.qty), screen->tranObject()->ptModelsArray().front(), "qty");
        save(*screen);
        std::vector<std::string> captions;
        for (const auto& key : c.actions) captions.push_back(t(key.c_str()));
        EXPECT_EQ(alert(), std::make_pair(t(c.title.c_str()), captions));
        answer(captions.back());
    }
}

// An export without a destination store: where the store asks for one, the document type either refuses the save
// or asks first. Cancel on the question saves nothing and leaves the screen as it was; OK goes on to finalising.
// (The validation raises at most this one question: the line checks give errors or warnings, never questions.)
TEST_F(TransactionsViewControllerTest, TheDestinationQuestionIsConfirmedOrStopsTheSave) {
    apptest::rawExecute("UPDATE store SET req_to_store_in_tran = 1");
    openRoot();
    struct Case {
        int reqToStore;
        std::string title;
        std::vector<std::string> actions;
    };
    // The confirmed export is finalised: the refused one opens with no unfinished export to resume.
    for (const Case& c : {Case{2, "alertTitleWarningSaveTransaction", {"buttonOK", "buttonCancel"}},
                          Case{3, "alertTitleErrorSaveTransaction", {"buttonOK"}}}) {
        SCOPED_TRACE(c.reqToStore);
        auto screen = open(4);
        ASSERT_TRUE(screen);
        // The document type as the engine holds it (the record is cached across documents).
        screen->tranObject()->dt()->document()->setReq_to_store(ns::Value(c.reqToStore));
        screen->tranObject()->addItemModels({item(kItemA)});
        settle();
        const long long map = mapOf(*screen->tranObject());
        std::vector<std::string> captions;
        for (const auto& key : c.actions) captions.push_back(t(key.c_str()));
        posted.clear();
        save(*screen);
        EXPECT_EQ(alert(), std::make_pair(t(c.title.c_str()), captions));
        answer(captions.back());
        EXPECT_EQ(alert().first, "") << "nothing more is asked";
        EXPECT_EQ(count("dt", map), 0);
        EXPECT_EQ(count("dt_temp", map), 1);
        EXPECT_TRUE(isShown(screen->topContainerViewController()));
        EXPECT_TRUE(posted.empty());

        auto container = screen->topContainerViewController();
        if (c.reqToStore == 2) {
            save(*screen);
            answer(t("buttonOK"));
            EXPECT_EQ(alert().first, t("alertTitleFinalizeTransaction"));
            answer(t("buttonYes"));
            EXPECT_EQ(count("dt", map), 1);
            EXPECT_FALSE(isShown(container)) << "the finalised export closed";
        } else {
            container->dismissWithReturnedObject(nullptr);
            settle();
        }
    }
}

// Keeping an order temporary posts the store notification and closes the screen; the order stays unfinished.
TEST_F(TransactionsViewControllerTest, AnOrderKeptTemporaryPostsTheStoreNotification) {
    openRoot();
    auto screen = open(1);
    ASSERT_TRUE(screen);
    screen->tranObject()->addItemModels({item(kItemA)});
    settle();
    const long long map = mapOf(*screen->tranObject());
    auto container = screen->topContainerViewController();
    save(*screen);
    answer(t("buttonTempSave"));
    EXPECT_EQ(posted, (std::vector<Posted>{{"transactionStoreNotification", "DtTemp", {}}}));
    EXPECT_EQ(count("dt_temp", map), 1);
    EXPECT_EQ(count("dt", map), 0);
    EXPECT_FALSE(isShown(container));
}

// A finalised sale with linked activities also posts the activity notification, with the activities and the header
// by class name; a return with the same activities does not.
TEST_F(TransactionsViewControllerTest, AFinalisedSaleWithActivitiesPostsTheActivityNotification) {
    for (std::int64_t tranType : {2, 3}) {
        SCOPED_TRACE(tranType);
        posted.clear();
        auto screen = TransactionsViewController::newViewController();
        ASSERT_TRUE(screen);
        screen->createTransactionType(tranType, customer(documentstest::kCustomer));
        screen->tranObject()->addItemModels({item(kItemA)});
        std::vector<std::shared_ptr<NEBOrmModel>> activities;
        for (int i = 0; i < 2; ++i) {
            auto at = std::make_shared<At>();
            at->setCustomer(ns::Value(documentstest::kCustomer));
            activities.push_back(at);
        }
        screen->tranObject()->appendOtherTransactionModels(activities);
        screen->sendNotification();
        // The header of an unfinished document is its temporary record.
        std::vector<Posted> expected{{"transactionSalesNotification", "DtTemp", {}}};
        if (tranType == 2) expected.push_back({"customerActivityNotification", "", {"At", "DtTemp"}});
        EXPECT_EQ(posted, expected);
    }
}

// Opening a new customer document when the customer has an unfinished one of that kind offers to resume it: Yes
// resumes it, No deletes it (with the deletion notification) and keeps the new document. Stock counts, orders and
// sell-in invoices never ask.
TEST_F(TransactionsViewControllerTest, AnUnfinishedDocumentIsOfferedBackForCustomerDocumentsOnly) {
    openRoot();
    for (std::int64_t quiet : {0, 1, 7}) {
        SCOPED_TRACE(quiet);
        auto engine = newEngine();
        engine->createTransactionWithDocCode(Document::getDefaultDocumentCodeForTransactionType(quiet).value(),
                                             customer(documentstest::kCustomer));
        engine->addItemModels({item(kItemA)});
        auto screen = open(quiet);
        ASSERT_TRUE(screen);
        EXPECT_EQ(alert().first, "");
        if (auto container = screen->topContainerViewController()) container->dismissWithReturnedObject(nullptr);
        settle();
    }

    auto left = unfinishedSale(documentstest::kSale);
    auto screen = open(2);
    ASSERT_TRUE(screen);
    EXPECT_EQ(alert().first, t("alertTitleRecoverTransaction"));
    answer(t("buttonYes"));
    ASSERT_TRUE(waitFor([&] { return screen->tranObject()->isRestoredTransaction(); }));
    EXPECT_EQ(screen->tranObject()->dt()->map(), left->map());
    EXPECT_TRUE(screen->tranObject()->isRestoredTransaction());
    EXPECT_EQ(screen->activeItemsArray().size(), 1u);
    screen->topContainerViewController()->dismissWithReturnedObject(nullptr);
    settle();

    screen = open(2);
    answer(t("buttonNo"));
    ASSERT_TRUE(waitFor([&] { return !posted.empty(); }));
    EXPECT_EQ(count("dt_temp", left->map().integerValue()), 0);
    EXPECT_NE(screen->tranObject()->dt()->map(), left->map());
    EXPECT_EQ(posted, (std::vector<Posted>{{"transactionTempDeleteNotifNotification", "DtTemp", {}}}));
}

// Every document screen can be left from the bar's left button: new documents, customer documents and store
// documents taken up again from the unfinished documents. A store document taken up again leaves at once and stays
// unfinished; a customer document taken up again asks first, and No keeps it open.
TEST_F(TransactionsViewControllerTest, EveryDocumentScreenCanBeLeft) {
    openRoot();
    struct Case {
        const char* name;
        const char* doccode;
        bool resumed;
        bool asks;
    };
    for (const Case& c : {Case{"new order", documentstest::kOrder, false, false},
                          Case{"resumed order", documentstest::kOrder, true, false},
                          Case{"new sale", documentstest::kSale, false, false},
                          Case{"resumed sale", documentstest::kSale, true, true}}) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<TransactionsViewController> screen;
        long long map = 0;
        if (c.resumed) {
            auto left = unfinishedSale(c.doccode);
            map = left->map().integerValue();
            screen = TransactionsViewController::newViewController();
            ASSERT_TRUE(screen);
            screen->editTransaction(left);
            present(screen);
        } else {
            screen = open(Document::cachedDocument(c.doccode)->tranType());
            ASSERT_TRUE(screen);
            map = mapOf(*screen->tranObject());
        }
        settle();
        auto item = screen->zovNavigationItem()->leftBarButtonAtIndex(0);
        ASSERT_TRUE(item) << "the bar offers a way out";
        auto container = screen->topContainerViewController();
        tap(item->customView() ? item->customView() : item->itemView());
        if (c.asks) {
            EXPECT_EQ(alert().first, t("alertTitleCancelTransaction"));
            answer(t("buttonNo"));
            EXPECT_TRUE(isShown(container)) << "No keeps the document open";
            tap(item->customView() ? item->customView() : item->itemView());
            answer(t("buttonYes"));
            EXPECT_EQ(count("dt_temp", map), 0) << "Yes drops it";
        } else {
            EXPECT_EQ(alert().first, "");
        }
        EXPECT_FALSE(isShown(container));
        if (c.resumed && !c.asks) {
            EXPECT_EQ(count("dt_temp", map), 1) << "left unfinished";
        }
        apptest::rawExecute("DELETE FROM dt_temp; DELETE FROM pt_temp");
    }
}

// An unfinished document that cannot be deleted is not reported as deleted: the error shows, nothing is posted and
// the document stays.
TEST_F(TransactionsViewControllerTest, AFailedDeletionIsShownAndPostsNothing) {
    openRoot();
    auto left = unfinishedSale(documentstest::kSale);
    apptest::rawExecute("CREATE TRIGGER keep BEFORE DELETE ON dt_temp BEGIN SELECT RAISE(ABORT, 'locked'); END");
    auto screen = open(2);
    answer(t("buttonNo"));
    ASSERT_TRUE(waitFor([&] { return !alert().first.empty(); }));
    EXPECT_EQ(alert().first, t("alertTitleDeleteTempTransactionError"));
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(count("dt_temp", left->map().integerValue()), 1);
}

// The keypad of each column: the quantity takes the document type's limits per line (none for an empty or 0 one),
// the discount the maximum 100, the price none; the price-list button shows only for a new price that differs.
TEST_F(TransactionsViewControllerTest, TheKeypadTakesEachColumnsLimits) {
    apptest::rawExecute(
        "UPDATE document SET check_min_qty_per_line = 0, check_max_qty_per_line = 12 WHERE code = 'RSN'");
    openRoot();
    auto screen = TransactionsViewController::newViewController();
    screen->createTransactionWithDocCode(documentstest::kSaleNoMerge, customer(documentstest::kCustomer));
    present(screen);
    screen->tranObject()->addItemModels({item(kItemA)});
    settle();
    struct Case {
        const char* column;
        std::optional<double> min, max;
    };
    for (const Case& c : {Case{"qty", std::nullopt, 12.0}, Case{"disc_perc", std::nullopt, 100.0},
                          Case{"price", std::nullopt, std::nullopt}}) {
        SCOPED_TRACE(c.column);
        tap(row(*screen, 0)->getTextEditViewForColumn(c.column));
        auto numPad = std::dynamic_pointer_cast<NumPadViewController>(top());
        ASSERT_TRUE(numPad);
        EXPECT_EQ(numPad->minValue(), c.min);
        EXPECT_EQ(numPad->maxValue(), c.max);
        tapOutsidePopover();
    }
    // A line whose price list keeps its discount amount is offered no discount percentage.
    screen->tranObject()->ptModelsArray().front()->setPricelist(ns::Value(1));
    tap(row(*screen, 0)->getTextEditViewForColumn("disc_perc"));
    EXPECT_FALSE(std::dynamic_pointer_cast<NumPadViewController>(top())) << "no keypad for the discount";
    EXPECT_TRUE(screen->view()->isUserInteractionEnabled());
    screen->tranObject()->ptModelsArray().front()->setPricelist(ns::Value(2));

    const auto& line = screen->tranObject()->ptModelsArray().front();
    EXPECT_FALSE(screen->shouldInsertPriceForPt(line, ns::Value(12.5))) << "no price-list record";
    line->setPricelist(ns::Value(4));  // the price-list collection's price
    auto record = line->itemPricelistCollectionModel();
    ASSERT_TRUE(record);
    record->setPrice(ns::Value(10));
    for (const auto& [price, shows] : std::vector<std::pair<ns::Value, bool>>{
             {ns::Value(12.5), true}, {ns::Value(10), false}, {ns::Value(0), false}, {ns::Value(), false}})
        EXPECT_EQ(screen->shouldInsertPriceForPt(line, price), shows) << price.stringValue();
}

// The gift-quantity list runs from 0 to the line's quantity; a quantity below 1 gives 0 alone (a return's negative
// quantity must not make an endless list).
TEST_F(TransactionsViewControllerTest, TheGiftQuantityListRunsUpToTheQuantity) {
    const std::vector<std::pair<ns::Value, std::vector<std::int64_t>>> cases{
        {ns::Value(3), {0, 1, 2, 3}}, {ns::Value(1), {0, 1}}, {ns::Value(2.5), {0, 1, 2}},
        {ns::Value(0), {0}},          {ns::Value(-4), {0}},   {ns::Value(), {0}}};
    for (const auto& [qty, entries] : cases)
        EXPECT_EQ(TransactionsViewController::giftQuantityEntries(qty), entries) << qty.stringValue();
}

// The lists open as popovers sized by their rows: gift quantities 150 wide and at most 5 rows high, justifications
// 300 wide and at least 3 rows high with the line's justification chosen. The employee taps an entry: the list
// closes and the line takes it; tapping the entry already chosen keeps it.
TEST_F(TransactionsViewControllerTest, ValueListsOpenSizedAndApplyTheChoice) {
    openRoot();
    auto screen = TransactionsViewController::newViewController();
    screen->createTransactionWithDocCode(documentstest::kSale, customer(documentstest::kCustomer));
    present(screen);
    apptest::rawExecute(
        "INSERT INTO item_batch_number (item, batch_number, expired_date, active) VALUES "
        "('" +
        std::string(kItemA) +
        "', 'B-1', '2026-05-31 00:00:00', 1), "
        "('" +
        std::string(kItemA) + "', 'B-2', '2026-08-31 00:00:00', 1)");
    auto tapEntry = [&](const std::shared_ptr<ModelDataPickerTableViewController>& list, std::int64_t entry) {
        tap(list->modelDataTableView()->cellForRowAtIndexPath(ns::IndexPath::forRow(entry, 0)));
        EXPECT_EQ(top(), screen->topContainerViewController()) << "the list closed";
        EXPECT_TRUE(screen->view()->isUserInteractionEnabled());
    };
    // The batch numbers come up from the bottom in their own container, after a line is added and from the line's
    // field; the tapped one goes to the line.
    auto tapBatch = [&](const char* batch) {
        auto container = std::dynamic_pointer_cast<TopContainerViewController>(top());
        ASSERT_TRUE(container);
        auto list =
            std::dynamic_pointer_cast<ModelDataPickerTableViewController>(container->containerZOVViewController());
        ASSERT_TRUE(list);
        const auto& batches = *list->modelDataPicker()->resultsArray();
        const auto found = std::find_if(batches.begin(), batches.end(), [&](const ns::Value& e) {
            return e.objectAs<NEBOrmModel>()->valueForKey("batch_number").stringValue() == batch;
        });
        ASSERT_NE(found, batches.end());
        tapEntry(list, found - batches.begin());
    };
    screen->tranObject()->addItemModels({item(kItemA)});
    settle();
    const auto& line = screen->tranObject()->ptModelsArray().front();
    tapBatch("B-1");
    EXPECT_EQ(line->batch_number().stringValue(), "B-1");
    struct Case {
        double qty, height;
        std::int64_t tapped, gift;
    };
    for (const Case& c : {Case{3, 200, 2, 2}, Case{7, 250, 2, 2}, Case{7, 250, 4, 4}}) {
        SCOPED_TRACE(c.qty);
        screen->applyValue(ns::Value(c.qty), line, "qty");
        settle();
        tap(row(*screen, 0)->getTextEditViewForColumn("qty_gift"));
        auto list = std::dynamic_pointer_cast<ModelDataPickerTableViewController>(top());
        ASSERT_TRUE(list);
        EXPECT_EQ(list->preferredContentSize(), ui::Size(150, c.height));
        tapEntry(list, c.tapped);
        EXPECT_EQ(line->qty_gift().integerValue(), c.gift);
    }

    line->setJustification(ns::Value("LST"));
    screen->shouldEditColumn("justification", line, row(*screen, 0)->getTextEditViewForColumn("justification"));
    settle();
    auto list = std::dynamic_pointer_cast<ModelDataPickerTableViewController>(top());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->preferredContentSize(), ui::Size(300, 150));
    ASSERT_EQ(list->selectedItemsArray().size(), 1u);
    EXPECT_EQ(list->selectedItemsArray().front().objectAs<NEBOrmModel>()->valueForKey("code").stringValue(), "LST");
    const auto& entries = *list->modelDataPicker()->resultsArray();
    const auto damaged = std::find_if(entries.begin(), entries.end(), [](const ns::Value& e) {
        return e.objectAs<NEBOrmModel>()->valueForKey("code").stringValue() == "DMG";
    });
    ASSERT_NE(damaged, entries.end());
    tapEntry(list, damaged - entries.begin());
    EXPECT_EQ(line->justification().stringValue(), "DMG");

    screen->shouldEditColumn("batch_number", line, row(*screen, 0)->getTextEditViewForColumn("batch_number"));
    settle();
    tapBatch("B-2");
    EXPECT_EQ(line->batch_number().stringValue(), "B-2");

    // Nothing opens for a line below 1 with no gifts, nor on a finalised document.
    line->setQty(ns::Value(0));
    line->setQty_gift(ns::Value(0));
    EXPECT_FALSE(screen->shouldEditColumn("qty_gift", line, nullptr));
    settle();
    EXPECT_EQ(top(), screen->topContainerViewController());
    EXPECT_TRUE(screen->view()->isUserInteractionEnabled());
    EXPECT_TRUE(screen->shouldEditColumn("notes", line, nullptr)) << "notes are typed in place";
}

// Expanding a second line collapses the first; expanding the expanded line collapses it.
TEST_F(TransactionsViewControllerTest, OneLineIsExpandedAtATime) {
    openRoot();
    auto screen = TransactionsViewController::newViewController();
    screen->createTransactionWithDocCode(documentstest::kSaleNoMerge, customer(documentstest::kCustomer));
    present(screen);
    screen->tranObject()->addItemModels({item(kItemA)});
    screen->tranObject()->addItemModels({item(kItemB)});
    settle();
    const auto lines = screen->tranObject()->ptModelsArray();
    tap(row(*screen, 0)->moreButton());
    EXPECT_EQ(screen->openedPt(), lines[0]);
    tap(row(*screen, 1)->moreButton());
    EXPECT_EQ(screen->openedPt(), lines[1]);
    EXPECT_FALSE(row(*screen, 0)->isMoreInfoButtonSelected());
    tap(row(*screen, 1)->moreButton());
    EXPECT_EQ(screen->openedPt(), nullptr);
}

// The screen with its lines, header panel and summary, then with the keypad and the gift-quantity list, in both
// skins on a tablet.
TEST_F(TransactionsViewControllerTest, DocumentScreenWithItsToolsPassesTheAudit) {
    for (const char* skin : testsupport::kScreenSkins) {
        SCOPED_TRACE(skin);
        openRoot(skin);
        auto screen = TransactionsViewController::newViewController();
        screen->createTransactionWithDocCode(documentstest::kSaleNoMerge, customer(documentstest::kCustomer));
        present(screen);
        for (const char* code : {kItemA, kItemB, documentstest::kQuotedItem})
            screen->tranObject()->addItemModels({item(code)});
        screen->applyValue(ns::Value(3), screen->tranObject()->ptModelsArray().front(), "qty");
        settle();
        auto report = shoot(std::string(skin) + "-tablet-document-screen", *screen);
        EXPECT_TRUE(report.isClean()) << report.summary();

        tap(row(*screen, 0)->getTextEditViewForColumn("qty"));
        report = shoot(std::string(skin) + "-tablet-document-keypad", *screen);
        EXPECT_TRUE(report.isClean()) << report.summary();
        tapOutsidePopover();

        tap(row(*screen, 0)->getTextEditViewForColumn("qty_gift"));
        report = shoot(std::string(skin) + "-tablet-document-gift-list", *screen);
        EXPECT_TRUE(report.isClean()) << report.summary();
        tapOutsidePopover();
    }
    screens.writeFindings();
}

// The screen as a menu entry makes it, with no document: typing an item, Save and Cancel neither fail nor write.
TEST_F(TransactionsViewControllerTest, TheScreenWithoutADocumentWritesNothing) {
    openRoot();
    auto entry = MenuItem::create();
    entry->setViewControllerClassName("TransactionsViewController");
    auto screen = std::dynamic_pointer_cast<TransactionsViewController>(entry->mainViewController());
    ASSERT_TRUE(screen);
    present(screen);
    ASSERT_FALSE(screen->tranObject() && screen->tranObject()->dt());
    const std::vector<std::string> tables{"dt", "pt", "dt_temp", "pt_temp"};
    std::vector<long long> before;
    for (const auto& table : tables) before.push_back(count(table));

    searchFor(*screen, kItemA);
    save(*screen);
    if (!alert().second.empty()) answer(alert().second.back());
    screen->didCancelButtonTapped(nullptr);
    settle();
    if (!alert().second.empty()) answer(alert().second.back());

    std::vector<long long> after;
    for (const auto& table : tables) after.push_back(count(table));
    EXPECT_EQ(after, before);
    EXPECT_TRUE(posted.empty());
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
