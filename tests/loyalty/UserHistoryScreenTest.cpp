// The user history screen: its pages by category and day, the user filter, the unfinished-documents button and
// screen, cancelling a sale from its row (saved, the customer's points refreshed, the others told), a failed read
// and a failed deletion shown to the user; drawn in both skins at phone and tablet size and audited.
#include <gtest/gtest.h>

#include "AuditedViews.h"
#include "Categories/NSStringTranslationAdditions.h"
#include "UserHistoryScreenTestSupport.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ns/NotificationCenter.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace historytest;
using ns::Value;

class UserHistoryScreenTest : public HistoryScreenTest {
protected:
    // The row of the entry with that kind and key on the page (null when it is not listed).
    static std::shared_ptr<UserTransactionsTableViewCell> rowFor(ui::TableView& table, std::int64_t source,
                                                                 std::int64_t map) {
        for (const auto& cell : rowsOf(table)) {
            auto e = cell->tranObject();
            if (e && e->sourcetype().integerValue() == source && e->map().integerValue() == map) return cell;
        }
        return nullptr;
    }
    // Taps the alert's action of that caption.
    void answer(const std::string& caption) {
        auto alert = shownAlert();
        ASSERT_TRUE(alert);
        for (const auto& action : alert->actions())
            if (action->title() == caption) {
                alert->tapAction(action);
                settle();
                return;
            }
        ADD_FAILURE() << "no action " << caption;
    }
    // Records the names of the notifications posted while it lives.
    struct Heard {
        std::vector<std::string> names;
        std::vector<ns::ObserverToken> tokens;
        explicit Heard(std::initializer_list<const char*> list) {
            for (const char* name : list)
                tokens.push_back(ns::NotificationCenter::defaultCenter().addObserver(
                    name, ns::Value(), [this](const ns::Notification& n) { names.push_back(n.name); }));
        }
        ~Heard() {
            for (auto& token : tokens) ns::NotificationCenter::defaultCenter().removeObserver(token);
        }
    };
};

TEST_F(UserHistoryScreenTest, PagesByCategoryAndDayWithTheUserFilterAndTheUnfinishedDocumentsBadge) {
    auto screen = showHistory();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->translationsArray(),
              (std::vector<std::string>{"labelAll", "labelActivities", "labelTransactions", "labelCustomers"}));
    EXPECT_EQ(screen->userFilter(), UsersFilterDelegate::kFilterStore);
    ASSERT_TRUE(screen->datesArray());  // today, the first period
    auto all = page(*screen, 0);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->numberOfSections(), 1);
    EXPECT_EQ(rowsOf(*all).size(), 12u);
    bool isKey = false;
    EXPECT_EQ(UserTransactionsViewController::dayHeaderTitle(*screen->getTransactionsDateForTableView(*all, 0), &isKey),
              "labelToday");

    // The documents page: sales, the return and the exchanges.
    screen->segmentedButtonsView()->tapButtonAtSegment(2);
    settle();
    auto documents = page(*screen, 2);
    ASSERT_TRUE(documents);
    EXPECT_EQ(rowsOf(*documents).size(), 5u);
    EXPECT_EQ(screen->segmentedButtonsView()->selectedSegment(), 2u);

    // Only the current user's entries, chosen through the users choice's delegate interface (the history proposes
    // no filter of its own): the sale by U2 goes, and the user column with it.
    UsersFilterDelegate& usersChoice = *screen;
    EXPECT_EQ(usersChoice.usersFilterViewApplyDefaultUsersFilter(nullptr), UsersFilterDelegate::kFilterOther);
    usersChoice.usersFilterViewDidSelectedUsersFilter(nullptr, UsersFilterDelegate::kFilterJustMe);
    settle();
    EXPECT_EQ(rowsOf(*documents).size(), 4u);
    EXPECT_FALSE(rowFor(*documents, 1, 102));
    EXPECT_TRUE(screen->headerView()->descrTrailingActive());

    // The store's unfinished sales, returns and orders (of every device): the button shows their number.
    auto button = screen->customerDtTempsButton();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->alpha(), 1);
    ASSERT_TRUE(screen->customerDtTempsBadgeLabel());
    EXPECT_EQ(screen->customerDtTempsBadgeLabel()->text(), "3");
}

TEST_F(UserHistoryScreenTest, DayHeadersNameTodayAndYesterday) {
    struct Case {
        const char* day;
        const char* title;
        bool key;
    };
    for (const Case& c : std::vector<Case>{{"2026-03-05 00:00:00", "labelToday", true},
                                           {"2026-03-04 00:00:00", "labelYesterday", true},
                                           {"2026-03-06 00:00:00", nullptr, false},
                                           {"2026-03-03 00:00:00", nullptr, false}}) {
        SCOPED_TRACE(c.day);
        bool isKey = !c.key;
        const std::string title = UserTransactionsViewController::dayHeaderTitle(at(c.day), &isKey);
        EXPECT_EQ(isKey, c.key);
        if (c.title)
            EXPECT_EQ(title, c.title);
        else
            EXPECT_EQ(title, GlobalFormatters::displayDateFormatter()->stringFromDate(at(c.day)));
    }
}

TEST_F(UserHistoryScreenTest, CancellingAFinalisedSaleSavesItAndTellsTheOthers) {
    // The store counts points: the sale brought C1 10 of the 500 in GOLD.
    apptest::rawExecute(
        "UPDATE store SET calc_loyal = 1; UPDATE customer_loyal SET local_data = 1;"
        "INSERT INTO pt_loyal (map, line, pda, club, loyalty_policy_data, loyal) VALUES "
        "(101, 1, 'PDA-A1', 'GOLD', 1, 10)");
    NEBOrmClass::uncacheAllModelsDictionary();
    auto screen = showHistory();
    ASSERT_TRUE(screen);
    auto all = page(*screen, 0);
    ASSERT_TRUE(all);
    auto row = rowFor(*all, 1, 101);
    ASSERT_TRUE(row);
    Heard heard{UserTransactionsViewController::kSalesNotification};

    // "No" leaves the sale as it is.
    screen->actionMenuButtonDidSelectActionMenuCode(*row->actionButton(), ActionMenuButton::kActionCancel);
    ASSERT_TRUE(shownAlert());
    EXPECT_EQ(shownAlert()->title(), std::optional<std::string>("Cancel document"));
    answer("No");
    EXPECT_EQ(apptest::rawScalar("SELECT canceled FROM dt WHERE map = 101"), 0);

    screen->actionMenuButtonDidSelectActionMenuCode(*row->actionButton(), ActionMenuButton::kActionCancel);
    answer("Yes");
    EXPECT_EQ(apptest::rawScalar("SELECT canceled FROM dt WHERE map = 101"), 1);
    // The customer's points are counted again without the sale.
    EXPECT_EQ(apptest::rawScalar("SELECT loyal FROM customer_loyal WHERE club = 'GOLD' AND customer = 'C1'"), 490);
    EXPECT_EQ(heard.names, (std::vector<std::string>{UserTransactionsViewController::kSalesNotification}));
    // The sale lies inside the period: the list is read again and shows it cancelled, to view only.
    settle();
    auto again = rowFor(*all, 1, 101);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->tranObject()->canceled().integerValue(), 1);
    EXPECT_EQ(menuOf(*again->actionButton()), (std::vector<std::uint64_t>{ActionMenuButton::kActionView}));

    // A document made from another one cannot be cancelled: the user is told so.
    apptest::rawExecute("UPDATE dt SET relmap_to = 500, relpda_to = 'PDA-A1' WHERE map = 103");
    screen->setDatesArray(screen->datesArray());
    settle();
    auto ret = rowFor(*all, 1, 103);
    ASSERT_TRUE(ret);
    screen->actionMenuButtonDidSelectActionMenuCode(*ret->actionButton(), ActionMenuButton::kActionCancel);
    ASSERT_TRUE(shownAlert());
    EXPECT_EQ(shownAlert()->message(),
              std::optional<std::string>(NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(
                  "alertMessageCannotCancelTransaction")));
}

// Cancel asks each kind of document entry whether it may still be cancelled, as it stands when the user chooses:
// a sale from which a document, finished or not, was made since the list was read is refused; a gift exchange
// may be cancelled while it is not cancelled.
TEST_F(UserHistoryScreenTest, CancelAsksEachKindOfDocumentWhetherItMayStillBeCancelled) {
    auto screen = showHistory();
    ASSERT_TRUE(screen);
    auto all = page(*screen, 0);
    ASSERT_TRUE(all);
    const std::string cancel =
        NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("alertMessageCancelTransaction");
    const std::string cannot =
        NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("alertMessageCannotCancelTransaction");
    struct Case {
        const char* name;
        std::int64_t source, map;
        const char* change;  // made after the list was read
        const char* undo;
        bool cancellable;
    } cases[] = {
        {"a sale", 1, 101, "", "", true},
        {"a sale a document was made from", 1, 101,
         "UPDATE dt SET relmap_to = 500, relpda_to = 'PDA-A1' WHERE map = 101",
         "UPDATE dt SET relmap_to = NULL, relpda_to = NULL WHERE map = 101", false},
        {"a sale an unfinished document is being made from", 1, 101,
         "UPDATE dt_temp SET relmap_from = 101, relpda_from = 'PDA-A1' WHERE map = 402",
         "UPDATE dt_temp SET relmap_from = NULL, relpda_from = NULL WHERE map = 402", false},
        {"a return", 1, 103, "", "", true},
        {"a document without lines", 8, 104, "", "", true},
        {"a gift exchange", 8, 201, "", "", true},
        {"a gift exchange cancelled elsewhere", 8, 201, "UPDATE gt SET canceled = 1 WHERE map = 201",
         "UPDATE gt SET canceled = 0 WHERE map = 201", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (*c.change) {
            apptest::rawExecute(c.change);
            NEBOrmClass::uncacheAllModelsDictionary();
        }
        // The exchange's own cancelled mark comes from the list: read it again for that case.
        if (c.source == 8) {
            screen->setDatesArray(screen->datesArray());
            settle();
        }
        auto row = rowFor(*all, c.source, c.map);
        ASSERT_TRUE(row);
        screen->actionMenuButtonDidSelectActionMenuCode(*row->actionButton(), ActionMenuButton::kActionCancel);
        ASSERT_TRUE(shownAlert());
        EXPECT_EQ(shownAlert()->title(), std::optional<std::string>("Cancel document"));
        EXPECT_EQ(shownAlert()->message(), std::optional<std::string>(c.cancellable ? cancel : cannot));
        answer(c.cancellable ? "No" : "OK");
        if (*c.undo) apptest::rawExecute(c.undo);
    }
    EXPECT_EQ(apptest::rawScalar("SELECT count(*) FROM dt WHERE canceled = 1"), 1) << "only the one stored so";
    EXPECT_EQ(apptest::rawScalar("SELECT count(*) FROM gt WHERE canceled = 1"), 1);
}

TEST_F(UserHistoryScreenTest, AFailedReadIsShownNotTakenForAnEmptyHistory) {
    apptest::rawExecute("DROP TABLE pr_tran_master");
    auto screen = showHistory();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(screen->fetchError());
    auto alert = shownAlert();
    ASSERT_TRUE(alert);
    ASSERT_TRUE(alert->message());
    EXPECT_NE(alert->message()->find("pr_tran_master"), std::string::npos) << *alert->message();
    auto all = page(*screen, 0);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->numberOfSections(), 0);
    ASSERT_TRUE(all->noResultsLabel());
    EXPECT_EQ(all->noResultsLabel()->text(), "The history could not be read.");
}

TEST_F(UserHistoryScreenTest, UnfinishedDocumentsAndAFailedDeletionThatChangesNothing) {
    auto history = showHistory();
    ASSERT_TRUE(history);
    // The button takes taps once the background count of unfinished documents is in.
    ASSERT_TRUE(waitUntil([&] {
        auto button = history->customerDtTempsButton();
        return button && button->alpha() == 1;
    }));
    tap(history->customerDtTempsButton());
    const auto shownTemps = [&]() -> std::shared_ptr<UserTransactionsViewController> {
        auto container = std::dynamic_pointer_cast<TopContainerViewController>(presented());
        return std::dynamic_pointer_cast<UserTransactionsViewController>(
            container ? container->containerZOVViewController() : nullptr);
    };
    ASSERT_TRUE(waitUntil([&] { return shownTemps() != nullptr; }));
    auto temps = shownTemps();
    EXPECT_TRUE(temps->shouldShowTempTransactions());
    ASSERT_TRUE(waitUntil([&] {
        auto list = page(*temps, 0);
        return list && rowsOf(*list).size() == 2u;
    }));
    auto list = page(*temps, 0);
    ASSERT_EQ(rowsOf(*list).size(), 2u);

    // The database refuses the deletion: the user is told, nobody else is, and the row stays.
    apptest::rawExecute(
        "CREATE TRIGGER keep_temp BEFORE DELETE ON dt_temp BEGIN SELECT RAISE(ABORT, 'kept by the test'); END");
    Heard heard{UserTransactionsViewController::kTempDeleteNotification};
    auto row = rowFor(*list, 9, 401);
    ASSERT_TRUE(row);
    temps->actionMenuButtonDidSelectActionMenuCode(*row->actionButton(), ActionMenuButton::kActionDelete);
    ASSERT_TRUE(shownAlert());
    EXPECT_EQ(shownAlert()->title(), std::optional<std::string>("Delete document"));
    answer("Yes");
    ASSERT_TRUE(shownAlert());
    ASSERT_TRUE(shownAlert()->message());
    EXPECT_NE(shownAlert()->message()->find("kept by the test"), std::string::npos) << *shownAlert()->message();
    EXPECT_TRUE(heard.names.empty());
    EXPECT_EQ(apptest::rawScalar("SELECT count(*) FROM dt_temp WHERE map = 401"), 1);
    answer("OK");
    EXPECT_EQ(rowsOf(*list).size(), 2u);

    // Without the trigger the deletion goes through and is announced.
    apptest::rawExecute("DROP TRIGGER keep_temp");
    temps->actionMenuButtonDidSelectActionMenuCode(*row->actionButton(), ActionMenuButton::kActionDelete);
    answer("Yes");
    EXPECT_EQ(heard.names, (std::vector<std::string>{UserTransactionsViewController::kTempDeleteNotification}));
    EXPECT_EQ(apptest::rawScalar("SELECT count(*) FROM dt_temp WHERE map = 401"), 0);
    EXPECT_EQ(rowsOf(*list).size(), 1u);
}

TEST_F(UserHistoryScreenTest, TheScreensInBothSkinsFormsAndLanguagesPassTheAudit) {
    // A customer with a long name: the narrow columns and the phone's cards must show it whole.
    apptest::rawExecute("UPDATE customer SET fname = 'Konstantina', lname = 'Papadopoulou' WHERE code = 'C1'");
    NEBOrmClass::uncacheAllModelsDictionary();
    for (const char* skin : testsupport::kScreenSkins)
        for (const char* language : {"en", "el"}) {
            testsupport::selectLanguage(std::string(language));
            for (const auto& form : testsupport::kScreenForms) {
                const std::string name = std::string(skin) + "-" + language + "-" + form.name;
                auto screen = showHistory(skin, form);
                ASSERT_TRUE(screen);
                // Yesterday's sale too: two days, two headers.
                screen->setDatesArray(std::make_pair(at("2026-03-04 00:00:00"), at("2026-03-05 23:59:59")));
                settle();
                auto report = screens.shoot(name + "-history");
                EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();

                auto all = page(*screen, 0);
                ASSERT_TRUE(all);
                auto row = rowFor(*all, 1, 101);
                ASSERT_TRUE(row);
                tap(row->actionButton());
                report = screens.shoot(name + "-row-menu");
                EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
                if (auto shown = presented()) shown->dismissViewControllerAnimated(false, nullptr);
                settle();

                tap(screen->customerDtTempsButton());
                report = screens.shoot(name + "-unfinished");
                // The history lies dimmed under the modal screen (under the progress while the list loads) on purpose:
                // the contrast of the history's own texts is set aside, not that of what stands over it.
                testsupport::AuditedViews dimmed;
                std::function<void(const ui::ViewPtr&)> addDimmed = [&](const ui::ViewPtr& view) {
                    if (std::dynamic_pointer_cast<ZOVProgressHUD>(view)) return;
                    dimmed.add(*view, screens.window.get());
                    for (const auto& sub : view->subviews()) addDimmed(sub);
                };
                addDimmed(screen->view());
                if (auto shown = presented()) {
                    testsupport::AuditedViews over;
                    over.addTree(shown->view(), screens.window.get());
                    dimmed.remove(over);
                }
                std::erase_if(report.findings, [&](const testsupport::ScreenFinding& f) {
                    return f.kind == testsupport::ScreenFinding::Kind::LowContrast && dimmed.names(f);
                });
                EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
            }
        }
    testsupport::selectLanguage(std::string("en"));
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
