// The customer search's own work, on a local database without a server: the minimum of characters per search
// word, picking rows (a second tap while a download waits, the resets of a new search made on the main thread, a
// download's outcome handed to the main thread, a cancelled download that never blocks the next), the customer page
// opened and the row it leaves behind, the customer notifications, and the embedded picker of the forms.
#include <gtest/gtest.h>

#include <thread>

#include "CustomerSearchTestSupport.h"
#include "criteria/Criterio.h"
#include "records/Dt.h"
#include "shell/GlobalsDelegateObject.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace customersearch;
using ns::Value;

namespace {

class CustomerSearchPickTest : public CustomerSearchTest {
protected:
    std::shared_ptr<ns::OperationQueue> downloads() {
        return Globals::sharedSingletonInstance()->downloadOperationQueue();
    }
    std::size_t queuedDownloads() {
        std::size_t count = 0;
        for (const auto& operation : downloads()->operations())
            count += operation->name() == CustomerSearchMainViewController::kDownloadOperationName;
        return count;
    }
    static Criterio::Ptr criterion(const std::string& column, const std::string& text) {
        auto made = Criterio::initWithModelName("customer", column);
        made->setValueObject(Value(text));
        return made;
    }
};

}  // namespace

// With three characters required, every word of the search bar's text must have them; criteria chosen on the
// criteria screen are never refused.
TEST_F(CustomerSearchPickTest, EachWordOfTheSearchBarNeedsTheMinimumOfCharacters) {
    showSearch();
    const struct {
        const char* name;
        std::vector<Criterio::Ptr> criteria;
        bool refused;
    } cases[] = {
        {"a short word before a long one", {criterion("searchBar", "ab cde")}, true},
        {"a short word after two blanks", {criterion("searchBar", "abc  de")}, true},
        {"two long words", {criterion("searchBar", "Abc Def")}, false},
        {"blanks and line ends around long words", {criterion("searchBar", "  abc \n def ")}, false},
        {"a short word with a chosen criterion", {criterion("searchBar", "ab"), criterion("fname", "Ab")}, false},
        {"a short value of a chosen criterion alone", {criterion("fname", "Ab")}, false},
        {"characters counted as the platform does", {criterion("searchBar", "αβγ δεζ")}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ns::Error error;
        auto found = search->executeSystemQueryOrProcedureForCriteria(c.criteria, &error);
        if (c.refused) {
            EXPECT_FALSE(found);
            EXPECT_EQ(error.domain, "maximumRecordsCustomerList");
            EXPECT_EQ(error.code, 0);
            EXPECT_EQ(error.localizedDescription(), "Type at least 3 characters in each word of the search.");
            // Shown as it is, without the connection error's words.
            EXPECT_EQ(search->getAlertMessageStringForError(error), error.localizedDescription());
        } else {
            EXPECT_FALSE(error.isSet()) << error.domain;
            EXPECT_TRUE(found);
        }
    }

    // As a person types it: the alert names the minimum, and nothing is listed although "Ab Cdeq" would match.
    driver.typeSearch(*search, "ab cde");
    ASSERT_TRUE(waitUntil([&] { return driver.alertMessage().has_value(); }));
    EXPECT_NE(driver.alertMessage()->find("Type at least 3 characters in each word of the search."), std::string::npos)
        << *driver.alertMessage();
    EXPECT_TRUE(search->searchResultsMutableArray().empty());
    driver.closeAlerts();
    driver.typeSearch(*search, "ab cdef");
    ASSERT_TRUE(waitUntil([&] { return driver.alertMessage().has_value(); }));
    driver.closeAlerts();
    driver.typeSearch(*search, "abc def");
    ASSERT_TRUE(waitUntil([&] { return search->tableViewRowCount() == 1; }))
        << search->tableViewRowCount() << " " << driver.alertMessage().value_or("no alert");
    EXPECT_EQ(search->customerAtRow(0)->code(), Value("C2"));
    EXPECT_FALSE(driver.alertMessage());

    // Any other failure is reported with the connection error's words before the error's own text.
    EXPECT_EQ(search->getAlertMessageStringForError(ns::Error("DbError", 5, Value{{"DbErrorCode", Value("no table")}})),
              "The search failed:  - no table");
}

// A tap on a row that waits for its download does nothing more; a new search cancels this screen's queued
// downloads only, and a download cancelled before it ran leaves the screen free to download the next pick.
TEST_F(CustomerSearchPickTest, PicksWaitForTheirDownloadAndANewSearchCancelsOnlyThisScreensDownloads) {
    showSearch();
    downloads()->setSuspended(true);
    showList({serverCustomer("S1", "John", "Smith"), serverCustomer("S2", "Jane", "Doe"), localCustomer("C1")});
    auto other = downloads()->addOperation([] {}, "Donwload_Customer_Agenda");
    // Another search screen's download of the same name.
    auto otherSearch = downloads()->addOperation([] {}, CustomerSearchMainViewController::kDownloadOperationName);

    tapRow(0);
    EXPECT_TRUE(search->isDownloadingCustomer());
    EXPECT_EQ(search->indexPathCurrentlyEditing(), ns::IndexPath::forRow(0, 0));
    ASSERT_EQ(search->customersToDownloadArray().size(), 1u);
    EXPECT_EQ(queuedDownloads(), 2u);
    tapRow(0);
    EXPECT_EQ(search->customersToDownloadArray().size(), 1u);
    EXPECT_EQ(queuedDownloads(), 2u);
    tapRow(1);
    EXPECT_EQ(search->customersToDownloadArray().size(), 2u);
    EXPECT_EQ(queuedDownloads(), 2u);

    // A new search: the screen's own queued download goes, the others stay.
    driver.typeSearch(*search, "Papadopoulou");
    ASSERT_TRUE(waitUntil([&] { return search->tableViewRowCount() == 1 && !search->isDownloadingCustomer(); }));
    EXPECT_TRUE(search->customersToDownloadArray().empty());
    EXPECT_FALSE(search->indexPathCurrentlyEditing());
    EXPECT_EQ(queuedDownloads(), 1u);
    EXPECT_FALSE(other->isCancelled());
    EXPECT_FALSE(otherSearch->isCancelled());

    // The next pick is downloaded (the cancelled one did not keep the screen busy).
    showList({serverCustomer("C2", "Abcd", "Defos"), serverCustomer("S3", "Nick", "Lee")});
    downloads()->setSuspended(false);
    tapRow(0);
    ASSERT_TRUE(waitUntil([&] {
        return !search->isDownloadingCustomer() && search->customersToDownloadArray().empty() && other->isFinished() &&
               otherSearch->isFinished();
    }));
    EXPECT_EQ(search->customerAtRow(0)->dataOriginType(), Value(2));
}

// The search's resets are made by the main thread, and a download's outcome reaches the list on the main thread:
// neither changes what the table reads while the main thread is busy elsewhere.
TEST_F(CustomerSearchPickTest, ResetsAndTheDownloadedRowReachTheListOnTheMainThread) {
    showSearch();
    showList({serverCustomer("C2", "Abcd", "Defos"), serverCustomer("S3", "Nick", "Lee")});
    auto listed = search->customerAtRow(0);
    downloads()->setSuspended(true);
    tapRow(0);
    ASSERT_EQ(search->customersToDownloadArray().size(), 1u);
    // The download runs while the main thread does not turn its loop: the row stays as listed meanwhile.
    downloads()->setSuspended(false);
    downloads()->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(search->customerAtRow(0), listed);
    EXPECT_TRUE(search->isDownloadingCustomer());
    ASSERT_TRUE(waitUntil([&] { return !search->isDownloadingCustomer(); }));
    auto local = search->customerAtRow(0);
    ASSERT_NE(local, listed);
    EXPECT_EQ(local->dataOriginType(), Value(2));
    EXPECT_EQ(local->mainClub(), Value("GOLD"));
    EXPECT_EQ(local->loyal(), Value(120));
    EXPECT_EQ(rowCell(0)->customer(), local);

    // A search started from another thread waits for the main thread to make its resets.
    search->setActionToPerform("buttonSale");
    search->setShouldRefreshCustomersTable(true);
    std::atomic<bool> done{false};
    std::thread searching([&] {
        ns::Error error;
        (void)search->executeSystemQueryOrProcedureForCriteria({criterion("searchBar", "Papadopoulou")}, &error);
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(done.load());
    EXPECT_EQ(search->indexPathCurrentlyEditing(), ns::IndexPath::forRow(0, 0));
    EXPECT_EQ(search->actionToPerform(), "buttonSale");
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return done.load(); }, 20));
    searching.join();
    EXPECT_FALSE(search->indexPathCurrentlyEditing());
    EXPECT_EQ(search->actionToPerform(), "");
    EXPECT_FALSE(search->shouldRefreshCustomersTable());
}

// On a phone a tap opens the customer page (its rows have no swipe buttons): a local customer at once, a server
// customer once downloaded; back on the list the row shows the page's customer. A customer of none of the user's
// clubs opens nothing but the no-customer message, and so does a row whose download finds no customer.
TEST_F(CustomerSearchPickTest, ATapOpensTheCustomerPageOnceTheCustomerIsLocal) {
    showSearch(testsupport::kScreenSkins[0], testsupport::kScreenForms[0]);
    ASSERT_TRUE(search->openProfileWhenSelectCell());
    showList({localCustomer("C1"), serverCustomer("C2", "Abcd", "Defos"), serverCustomer("X9", "Nobody", "Here")});

    tapRow(1);
    auto page = pageShown();
    ASSERT_TRUE(page);
    EXPECT_EQ(page, search->customerContainerViewController());
    EXPECT_EQ(page->customer()->code(), Value("C2"));
    EXPECT_EQ(page->customer()->dataOriginType(), Value(2));
    // Back: the row shows the page's customer, its points to be read again.
    backToSearch();
    EXPECT_EQ(search->customerAtRow(1), page->customer());
    EXPECT_TRUE(search->customerAtRow(1)->loyal().isNull());
    EXPECT_EQ(search->actionToPerform(), "");

    tapRow(0);
    ASSERT_EQ(pageShown(), page);
    EXPECT_EQ(page->customer()->code(), Value("C1"));
    backToSearch();

    // Nothing on the device for X9 (and no server): its row is marked and the user told.
    tapRow(2);
    ASSERT_TRUE(waitUntil([&] { return driver.alertMessage().has_value(); }));
    EXPECT_NE(driver.alertMessage()->find("This customer cannot be opened on this device."), std::string::npos);
    EXPECT_EQ(search->customerAtRow(2)->dataOriginType(), Value(4));
    EXPECT_EQ(topOfNavigation(), search);
    driver.closeAlerts();

    // A local customer of none of the user's clubs.
    apptest::rawExecute("DELETE FROM club_customer WHERE customer = 'C3'");
    auto stranger = Customer::initWithCustomer("C3");
    showList({stranger});
    search->didCustomerSearchTableViewCellProfileButtonTappedForCustomer(stranger);
    ASSERT_TRUE(waitUntil([&] { return driver.alertMessage().has_value(); }));
    EXPECT_NE(driver.alertMessage()->find("This customer cannot be opened on this device."), std::string::npos);
    EXPECT_EQ(topOfNavigation(), search);
}

// The customer notifications: a saved customer replaces its row (not while its page is on top); a new customer
// becomes the list; a customer found to exist becomes the list and is downloaded as the current row; changed points
// refresh the shown rows, or the whole table when the screen appears again. Notifications from another thread are
// handled on the main thread.
TEST_F(CustomerSearchPickTest, CustomerNotificationsUpdateTheList) {
    showSearch();
    auto& center = ns::NotificationCenter::defaultCenter();
    showList({localCustomer("C1"), localCustomer("C2")});

    auto edited = localCustomer("C2");
    edited->setFname("Abigail");
    center.post("CustomerEditUpdateNotif", Value(edited));
    EXPECT_EQ(search->customerAtRow(1), edited);
    EXPECT_EQ(rowCell(1)->customer(), edited);

    // From a background thread: the row changes on the main thread.
    auto again = localCustomer("C1");
    std::thread([&] { center.post("CustomerEditUpdateNotif", Value(), Value{{"Customer", Value(again)}}); }).join();
    EXPECT_NE(search->customerAtRow(0), again);
    screens.pump();
    EXPECT_EQ(search->customerAtRow(0), again);

    // Points recalculated for C1 while shown: its row reads them again.
    search->customerAtRow(0)->setLoyal(Value(5));
    center.post(UpdateCustomerLoyalsNotif, Value(), Value{{"customersCodes", Value("X1,C1")}});
    EXPECT_NE(search->customerAtRow(0)->loyal(), Value(5));
    EXPECT_FALSE(search->shouldRefreshCustomersTable());

    // While the customer page is on top the list keeps its rows; recalculated points wait for the return.
    search->openCustomerProfileForCustomer(search->customerAtRow(1));
    ASSERT_TRUE(pageShown());
    auto ignored = localCustomer("C2");
    center.post("CustomerEditUpdateNotif", Value(ignored));
    EXPECT_NE(search->customerAtRow(1), ignored);
    center.post(UpdateCustomerLoyalsNotif, Value(), Value{{"customersCodes", Value("C2")}});
    EXPECT_TRUE(search->shouldRefreshCustomersTable());
    backToSearch();
    EXPECT_FALSE(search->shouldRefreshCustomersTable());

    // A new customer saved: the list is that customer alone, criteria and text cleared.
    auto created = localCustomer("C3");
    created->setCustomerTerm(std::make_shared<CustomerTerm>());
    search->searchView()->searchTextField()->setText("Maria");
    center.post("customerNewNotification", Value(created));
    ASSERT_EQ(search->searchResultsMutableArray().size(), 1u);
    EXPECT_EQ(search->customerAtRow(0), created);
    EXPECT_EQ(search->searchView()->searchTextField()->text(), "");
    EXPECT_FALSE(search->indexPathCurrentlyEditing());

    // A customer found to exist: listed alone, current, downloaded.
    auto existing = serverCustomer("C1", "Maria", "Papadopoulou");
    center.post("customerExistingNotification", Value(existing));
    ASSERT_EQ(search->searchResultsMutableArray().size(), 1u);
    EXPECT_EQ(search->indexPathCurrentlyEditing(), ns::IndexPath::forRow(0, 0));
    ASSERT_TRUE(waitUntil([&] { return search->customerAtRow(0)->dataOriginType() == Value(2); }));

    // Custom translations refresh the criteria's captions without touching the list.
    center.post(CustomTranslationsAddedLanguageDictionaryNotif);
    EXPECT_EQ(search->searchResultsMutableArray().size(), 1u);
}

// Embedded in a form: a local customer goes to the form at once; a server customer only once downloaded, never the
// server row; a pick whose download finds nobody leaves no indicator behind; a single result is picked at once
// when the form asks for it. Without creation the screen has no footer.
TEST_F(CustomerSearchPickTest, AnEmbeddedSearchHandsTheFormALocalCustomer) {
    auto form = std::make_shared<PickRecorder>();
    auto embedded = showEmbedded(form, false, true);
    EXPECT_FALSE(embedded->footerButtonView());
    EXPECT_FALSE(embedded->openProfileWhenSelectCell());

    showList({localCustomer("C1"), serverCustomer("C2", "Abcd", "Defos"), serverCustomer("X9", "Nobody", "Here")});
    tapRow(0);
    ASSERT_EQ(form->picked.size(), 1u);
    EXPECT_EQ(form->picked[0]->code(), Value("C1"));

    // The server row goes to the form only once downloaded.
    downloads()->setSuspended(true);
    tapRow(1);
    EXPECT_EQ(form->picked.size(), 1u);
    downloads()->setSuspended(false);
    ASSERT_TRUE(waitUntil([&] { return form->picked.size() == 2; }));
    EXPECT_EQ(form->picked[1]->code(), Value("C2"));
    EXPECT_EQ(form->picked[1]->dataOriginType(), Value(2));
    EXPECT_FALSE(embedded->indexPathCurrentlyEditing());

    tapRow(2);
    ASSERT_TRUE(waitUntil([&] { return embedded->customersToDownloadArray().empty(); }));
    ASSERT_TRUE(waitUntil([&] { return !ZOVProgressHUD::isVisible(); }));
    EXPECT_EQ(form->picked.size(), 2u);
    EXPECT_FALSE(driver.alertMessage());

    // One result: picked before the table shows it.
    showList({localCustomer("C3")});
    ASSERT_EQ(form->picked.size(), 3u);
    EXPECT_EQ(form->picked[2]->code(), Value("C3"));
}

// A search that finds many customers builds only the rows a screenful shows: each row's cell (its texts, pictures
// and consent marks) is filled once per search, never all the rows found, and a further search refills only the
// rows then on show.
TEST_F(CustomerSearchPickTest, ASearchFillsOnlyTheRowsOnShowOncePerSearch) {
    // Between the table and the screen: counts the cells the table asks for.
    struct CountingSource : ui::TableViewDataSource {
        std::shared_ptr<ui::TableViewDataSource> screen;
        int cells = 0;
        std::int64_t numberOfSectionsInTableView(ui::TableView& table) override {
            return screen->numberOfSectionsInTableView(table);
        }
        std::int64_t tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t section) override {
            return screen->tableViewNumberOfRowsInSection(table, section);
        }
        std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                          ns::IndexPath path) override {
            ++cells;
            return screen->tableViewCellForRowAtIndexPath(table, path);
        }
    };
    constexpr int kFound = 150;
    std::string rows;
    for (int i = 0; i < kFound; ++i) {
        const std::string code = "B" + std::to_string(1000 + i);
        rows += (rows.empty() ? "" : ", ") +
                ("('" + code + "', 'Bulk', 'Manyrows" + std::to_string(1000 + i) + "', '69400" +
                 std::to_string(10000 + i) + "', 'bulk@example.com', 'Athens', 1, 'PDA-A1', 'GR')");
    }
    apptest::rawExecute("INSERT INTO customer (code, fname, lname, mobile, email, city, active, pda, country) VALUES " +
                        rows);
    apptest::rawExecute(
        "INSERT INTO club_customer (club, customer, active) SELECT 'GOLD', code, 1 FROM customer WHERE code LIKE "
        "'B1%'");
    showSearch();
    auto table = search->searchResultsTableView();
    ASSERT_TRUE(table);
    auto counting = std::make_shared<CountingSource>();
    counting->screen = table->dataSource();
    table->setDataSource(counting);

    const struct {
        const char* name;
        const char* text;
    } searches[] = {{"the first search", "Bulk"}, {"the same search again", "Bulk"}, {"another search", "Manyrows"}};
    for (const auto& s : searches) {
        SCOPED_TRACE(s.name);
        counting->cells = 0;
        driver.typeSearch(*search, s.text);
        ASSERT_TRUE(waitUntil([&] { return search->tableViewRowCount() == kFound; })) << search->tableViewRowCount();
        driver.settle();
        screens.window->layoutIfNeeded();
        const auto shown = table->indexPathsForVisibleRows();
        ASSERT_FALSE(shown.empty());
        ASSERT_LT(shown.size(), static_cast<std::size_t>(kFound));
        EXPECT_EQ(counting->cells, static_cast<int>(shown.size()));
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
