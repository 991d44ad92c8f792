// The documents tab of the customer page on a real local database, shown in a window and driven as store staff
// drive it: its sections from the menu list and the active modules, the cards' rows, totals, grouping by date and
// item-type filter, the one open row, the reloads after a saved document or exchange, the details page's products
// card, the add menu, and pictures in both skins at phone and tablet size under build/screens/customers-history/.
#include <gtest/gtest.h>

#include "CustomerProfileTransactionsTestSupport.h"
#include "Filter/FilterButton.h"
#include "SlideMenu/SlideMenuView.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVTableView.h"
#include "records/Dt.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;
using Card = CustomerProfileTransactionsCollectionViewCell;
using Row = CustomerTransactionsTableViewCell;

class CustomerProfileTransactionsTest : public purchasehistory::PurchaseHistoryTest {};

TEST_F(CustomerProfileTransactionsTest, SectionsAreTheVisibleSubSectionsOfTheMenuEntry) {
    auto shown = showTab("C1", "ZV", testsupport::kScreenForms[1]);
    EXPECT_EQ(shown->sectionsArray(), (ns::Array{Value(11), Value(12), Value(13), Value(14)}));
    EXPECT_EQ(
        shown->getTranslationKeysArray(),
        (std::vector<std::string>{"labelSales", "menuLabelReturn", "menuLabelOrder", "labelUserHistoryExchange"}));

    purchasehistory::writeDocumentModules(bundle / "GeneralAppSettings.plist",
                                          {"transactionSalesID", "transactionExchangesID"});
    auto fewer = CustomerProfileViewController::newPage<CustomerProfileTransactionsViewController>();
    // Returns come with sales.
    EXPECT_EQ(fewer->sectionsArray(), (ns::Array{Value(11), Value(12), Value(14)}));
}

TEST_F(CustomerProfileTransactionsTest, EachCardShowsItsKindWithTotals) {
    struct Case {
        Value section;
        std::vector<std::string> codes;
        const char* qty;
        const char* value;
    };
    const std::vector<Case> cases{
        {Value(11), {"A2", "S1", "A3", "A1", "A3"}, "4", "125.71"},  // newest first; values with VAT
        {Value(12), {}, nullptr, nullptr},                           // returns have no rows of their own
        {Value(13), {"A1"}, "1", "89.90"},
        {Value(14), {"A3"}, "1", "250"},                                     // loyalty points, not money
        {Value("11,13,14"), {"A2", "S1", "A3", "A1", "A3"}, "4", "125.71"},  // the details page's products card
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section.stringValue());
        auto card = looseCard(c.section, "C1");
        ASSERT_TRUE(card);
        const auto rows = card->getTransactionsArrayForAllSections();
        EXPECT_EQ(rows ? codesOf(*rows) : std::vector<std::string>{}, c.codes);
        EXPECT_EQ(card->mainTableView()->noResultsLabel()->alpha() == 1, c.codes.empty());
        if (!c.qty) {
            EXPECT_FALSE(card->mainTableView()->tableFooterView() == card->footerCellView()->contentView());
            continue;
        }
        EXPECT_EQ(card->mainTableView()->tableFooterView(), card->footerCellView()->contentView());
        EXPECT_EQ(card->footerCellView()->qtyDataLabel()->text(), c.qty);
        EXPECT_EQ(card->footerCellView()->valueDataLabel()->text(), c.value);
    }
}

TEST_F(CustomerProfileTransactionsTest, AGroupedCardHasASectionPerDateNewestFirstAndTheFilterKeepsAType) {
    auto card = looseCard(Value(11), "C1", Card::kPhoneNibName);
    ASSERT_TRUE(card);
    ASSERT_TRUE(card->groupDataByDate());
    auto table = card->mainTableView();
    ASSERT_EQ(table->numberOfSections(), 4);
    std::vector<std::string> dates;
    for (std::int64_t s = 0; s < 4; ++s)
        dates.push_back(GlobalFormatters::dbDateTimeFormatter()->stringFromDate(*card->getDateForSection(s)));
    EXPECT_EQ(dates, (std::vector<std::string>{"2026-02-20 11:00:00", "2025-11-09 12:00:00", "2025-11-02 17:30:00",
                                               "2024-06-15 10:00:00"}));
    EXPECT_EQ(table->numberOfRowsInSection(0), 2);
    EXPECT_DOUBLE_EQ(card->tableViewHeightForHeaderInSection(*table, 0), Card::kSectionHeaderHeight);
    EXPECT_EQ(card->getTransactionsArrayForSection(4), std::nullopt);
    EXPECT_EQ(card->getTransactionObjectForIndexPath(ns::IndexPath::forRow(2, 0)), nullptr);

    card->setSelectedItemTypeCode(std::string("T2"));
    EXPECT_EQ(codesOf(*card->getTransactionsArrayForAllSections()), (std::vector<std::string>{"A2", "A3", "A3"}));
    card->setSelectedItemTypeCode(std::nullopt);
    EXPECT_EQ(codesOf(*card->getTransactionsArrayForAllSections()).size(), 5u);
}

// A saved document or exchange reloads the cards it concerns and no other.
TEST_F(CustomerProfileTransactionsTest, SavedDocumentsReloadTheCardsTheyConcern) {
    struct Case {
        const char* name;
        const char* notification;
        const char* doccode;  // nullptr: the customer record is the object
        const char* customer;
        std::vector<bool> reloaded;  // sales, orders, exchanges
    };
    const std::vector<Case> cases{
        {"a sale", "transactionSalesNotification", "RS", "C1", {true, true, true}},
        {"a customer order", "transactionSalesNotification", "06", "C1", {false, true, false}},
        {"a return", "transactionSalesNotification", "RR", "C1", {true, false, true}},
        {"another customer's sale", "transactionSalesNotification", "RS", "C2", {false, false, false}},
        {"an exchange", "transactionExchangesNotification", nullptr, "C1", {false, false, true}},
        {"another customer's exchange", "transactionExchangesNotification", nullptr, "C2", {false, false, false}},
        {"another notification", "customerNotesNotif", "RS", "C1", {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::shared_ptr<Card>> cards{looseCard(Value(11), "C1"), looseCard(Value(13), "C1"),
                                                 looseCard(Value(14), "C1")};
        // A row the cards have not read yet: a reload shows it.
        apptest::rawExecute(
            "INSERT INTO pt_sales (map, pda, line, insdate, customer, store, iuser, canceled, is_return, item, "
            "is_sample, qty, value) VALUES (99, 'P1', 1, '2026-03-01 10:00:00', 'C1', 'S1', 'U1', 0, 0, 'A1', 0, 1, "
            "9)");
        apptest::rawExecute(
            "INSERT INTO pt (map, line, pda, item, qty, price, linevalue, canceled) VALUES (10, 2, 'P1', 'A2', 1, 5, "
            "5, 0)");
        apptest::rawExecute(
            "INSERT INTO gt (map, pda, item, qty, loyal, club, customer, canceled, insdate) VALUES "
            "(21, 'P1', 'A1', 1, 100, 'GOLD', 'C1', 0, '2026-03-01 10:00:00')");
        ns::Value object;
        if (c.doccode) {
            auto header = std::make_shared<Dt>();
            header->setDoccode(Value(c.doccode));
            header->setCustomer(Value(c.customer));
            object = ns::Value(std::static_pointer_cast<ns::Object>(header));
        } else {
            object = ns::Value(std::static_pointer_cast<ns::Object>(Customer::initWithCustomer(c.customer)));
        }
        ns::NotificationCenter::defaultCenter().post(c.notification, object);
        ns::RunLoop::main().runUntilIdle();
        const std::vector<std::size_t> before{5, 1, 1};
        for (std::size_t i = 0; i < cards.size(); ++i)
            EXPECT_EQ(cards[i]->detailsArray().size() > before[i], c.reloaded[i]) << "card " << i;
        apptest::rawExecute("DELETE FROM pt_sales WHERE map = 99");
        apptest::rawExecute("DELETE FROM pt WHERE map = 10 AND line = 2");
        apptest::rawExecute("DELETE FROM gt WHERE map = 21");
    }
}

TEST_F(CustomerProfileTransactionsTest, ARowOpensOnItsButtonOneAtATime) {
    showTab("C1", "ZV", testsupport::kScreenForms[1]);
    auto card = shownCard();
    ASSERT_TRUE(card);
    auto table = card->mainTableView();
    const auto rowAt = [&](std::int64_t row) {
        return std::dynamic_pointer_cast<Row>(table->cellForRowAtIndexPath(ns::IndexPath::forRow(row, 0)));
    };
    const auto tapMore = [&](std::int64_t row) {
        auto cell = rowAt(row);
        ASSERT_TRUE(cell);
        auto button = cell->moreInfoButton();
        ui::EventInjector::tap(*screens.window, button->convertPointToView(button->bounds().center(), nullptr));
        settle();
    };
    const auto heights = [&] {
        std::vector<double> out;
        for (std::int64_t row = 0; row < 3; ++row) out.push_back(rowAt(row)->frame().size.height);
        return out;
    };
    EXPECT_EQ(heights(), (std::vector<double>{50, 50, 50}));
    tapMore(0);
    EXPECT_EQ(heights(), (std::vector<double>{150, 50, 50}));
    EXPECT_EQ(rowAt(0)->storeDataLabel()->text(), "Athens Centre");
    EXPECT_EQ(rowAt(0)->jusstificationDataLabel()->text(), "Gift");
    EXPECT_EQ(rowAt(0)->notesDataLabel()->text(), "Wrapped as a gift");
    EXPECT_EQ(rowAt(0)->priceDataLabel()->text(), "24.90");
    tapMore(2);
    EXPECT_EQ(heights(), (std::vector<double>{50, 50, 150}));
    tapMore(2);
    EXPECT_EQ(heights(), (std::vector<double>{50, 50, 50}));
    EXPECT_EQ(card->selectedIndexPathString(), "");
}

TEST_F(CustomerProfileTransactionsTest, TheAddMenuSwitchesToTheEntrysSectionAndOpensTheDocument) {
    showTab("C1", "ZV", testsupport::kScreenForms[1]);
    auto menu = tab->addMenuView();
    ASSERT_TRUE(menu);
    const auto entries = menu->getMenuObjectsArray();
    ASSERT_TRUE(entries);
    std::vector<std::int64_t> codeids;
    for (const auto& entry : *entries) codeids.push_back(entry->codeid().value_or(0));
    EXPECT_EQ(codeids, (std::vector<std::int64_t>{11, 12, 13, 14}));
    const auto choose = [&](std::int64_t codeid) {
        for (const auto& entry : *entries)
            if (entry->codeid() == codeid) tab->didAddButtonTapped(entry);
        settle();
    };
    choose(13);
    EXPECT_EQ(tab->selectedSection(), 2u);
    choose(12);
    EXPECT_EQ(tab->selectedSection(), 1u);
    EXPECT_EQ(purchasehistory::openedDocuments(), (std::vector<std::string>{"entry 13 C1", "entry 12 C1"}));
}

// From the agenda or a campaign (as in the retail edition) the add menu holds the exchange alone, and stays open.
TEST_F(CustomerProfileTransactionsTest, FromTheAgendaOnlyExchangesAreAddedWithTheMenuAlwaysOpen) {
    screens.openWindow("ZV", testsupport::kScreenForms[1]);
    tab = CustomerProfileViewController::newPage<CustomerProfileTransactionsViewController>();
    tab->setOpenedFromAgendaOrCampaign(true);
    customer = Customer::initWithCustomer("C1");
    tab->setCustomer(customer);
    screens.showInWindow(ZOVNavigationController::createWithRoot(tab));
    settle();
    auto menu = tab->addMenuView();
    ASSERT_TRUE(menu);
    const auto entries = menu->getMenuObjectsArray();
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ(entries->front()->codeid(), 14);
    EXPECT_TRUE(menu->showMenuAlways());
}

TEST_F(CustomerProfileTransactionsTest, TheItemTypeFilterReloadsEveryCardButTheExchanges) {
    showTab("C1", "ZV", testsupport::kScreenForms[1]);
    auto filter = tab->filterButton();
    ASSERT_TRUE(filter);
    const FilterArray choices = Card::getItemTypeObjectsFilterArray();
    std::vector<std::string> codes;
    for (const auto& choice : choices) codes.push_back(choice->code());
    EXPECT_EQ(codes, (std::vector<std::string>{"", "T2", "T1", "TS"}));  // all, then the types of sales by name
    EXPECT_EQ(choices[0]->translationKey(), "labelAll");
    auto card = shownCard();
    ASSERT_TRUE(card);
    // As the filter screen applies a choice the user tapped.
    const auto choose = [&](const ModelDataPickerObject::Ptr& choice) {
        auto screen = filter->filterViewController();
        const std::optional<FilterArray> offered = screen->getArrayForSection(1);
        ASSERT_TRUE(offered);
        for (const auto& value : *offered)
            if (value->code() == choice->code()) screen->getSelectedArrayForSection(1) = FilterArray{value};
        screen->applySelectedFilters();
        settle();
    };
    choose(choices[1]);
    EXPECT_EQ(tab->selectedItemTypeCode(), std::optional<std::string>("T2"));
    EXPECT_EQ(codesOf(*shownCard()->getTransactionsArrayForAllSections()),
              (std::vector<std::string>{"A2", "A3", "A3"}));
    choose(choices[0]);
    EXPECT_EQ(tab->selectedItemTypeCode(), std::nullopt);
    EXPECT_EQ(codesOf(*shownCard()->getTransactionsArrayForAllSections()).size(), 5u);
    tab->applySelectedSection(3);
    settle();
    EXPECT_FALSE(tab->isTopContainerRightViewEnabledForSection(3));
}

// ---- Pictures ----

TEST_F(CustomerProfileTransactionsTest, TheDocumentsTabWithAnOpenRowPassesTheAudit) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string name = std::string(skin) + "-" + form.name + "-documents-tab";
            SCOPED_TRACE(name);
            showTab("C1", skin, form);
            auto card = shownCard();
            ASSERT_TRUE(card);
            auto row = std::dynamic_pointer_cast<Row>(
                card->mainTableView()->cellForRowAtIndexPath(ns::IndexPath::forRow(0, 0)));
            ASSERT_TRUE(row);
            card->resizableTableViewCellDidMoreInfoButtonTapped(*row, *row->moreInfoButton());
            settle();
            const auto report = screens.shoot(name);
            EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
        }
    }
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
