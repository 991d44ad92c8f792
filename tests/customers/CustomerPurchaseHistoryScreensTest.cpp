// The screens of one document of a customer's purchase history on a real local database, driven as store staff
// drive them: the list of the document's lines with its summary and totals, a line's product with its detail
// entries (life cycle, store, justification, user, gift quantity, notes; less for samples and exchanges), a reload
// asked for while the list was covered, and pictures in both skins at phone and tablet size under
// build/screens/customers-history/.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "CustomerProfileTransactionsTestSupport.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableView.h"
#include "customers/profile/CustomerProductDetailViewController.h"
#include "customers/profile/CustomerTransactionsDetailViewController.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;
using Rows = CustomerTransactionObject::Rows;
using List = CustomerTransactionsDetailViewController;
using Product = CustomerProductDetailViewController;

class CustomerPurchaseHistoryScreensTest : public purchasehistory::PurchaseHistoryTest {
protected:
    // The list of the document's lines pushed in a navigation controller of a new window.
    std::shared_ptr<List> showList(const Rows& rows, const char* skin, const testsupport::ScreenForm& deviceForm) {
        screens.openWindow(skin, deviceForm);
        list = ZOVViewController::newFromXib<List>();
        nav = ZOVNavigationController::createWithRoot(list);
        screens.showInWindow(nav);
        list->loadWithArray(rows);
        settle();
        return list;
    }
    // Taps the line's row as a person does.
    void tapLine(std::int64_t row) {
        auto table = list->detailTableView();
        auto cell = table->cellForRowAtIndexPath(ns::IndexPath::forRow(row, 1));
        ASSERT_TRUE(cell);
        ui::EventInjector::tap(*screens.window, cell->convertPointToView(cell->bounds().center(), nullptr));
        settle();
    }
    std::shared_ptr<Product> shownProduct() { return std::dynamic_pointer_cast<Product>(nav->topViewController()); }
    static std::vector<std::string> captionsOf(const Product& product) {
        std::vector<std::string> keys;
        for (const auto& entry : product.detailEntries()) keys.push_back(entry->translationKey());
        return keys;
    }

    std::shared_ptr<List> list;
    std::shared_ptr<ZOVNavigationController> nav;
};

TEST_F(CustomerPurchaseHistoryScreensTest, TheListShowsASummaryEveryLineAndTheirTotals) {
    const auto rows = *CustomerTransactionObject::fetchTransactionsForCustomerCode(std::string("C1"));
    showList({rows[0], rows[1], rows[2]}, "ZV", testsupport::kScreenForms[0]);
    auto table = list->detailTableView();
    ASSERT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(table->numberOfRowsInSection(0), 1);
    EXPECT_EQ(table->numberOfRowsInSection(1), 3);
    auto summary = std::dynamic_pointer_cast<CustomerTransactionsDetailTableViewCell>(
        table->cellForRowAtIndexPath(ns::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->transactionObject(), rows[0]);
    EXPECT_EQ(list->quantityDataLabel()->text(), "1");  // 1 + 1 - 1 (a return)
    EXPECT_EQ(list->valueDataLabel()->text(), "5.00");  // 24.90 + 0 - 19.90
    EXPECT_EQ(list->getTransactionObjectForIndexPath(ns::IndexPath::forRow(3, 1)), nullptr);
    EXPECT_EQ(list->getArrayForSection(2), std::nullopt);

    list->loadWithArray({});
    settle();
    EXPECT_EQ(table->numberOfSections(), 0);
    EXPECT_EQ(list->quantityDataLabel()->text(), "");
}

TEST_F(CustomerPurchaseHistoryScreensTest, ALineOpensItsProductWithTheEntriesOfItsKind) {
    const auto sales = *CustomerTransactionObject::fetchTransactionsForMap(Value(1), std::string("P1"), Value());
    const auto exchanges =
        *CustomerTransactionObject::fetchExchangesForCustomerCode(std::string("C1"), std::string("GOLD"));
    ASSERT_EQ(sales.size(), 2u);
    ASSERT_EQ(exchanges.size(), 1u);
    showList({sales[0], sales[1], exchanges[0]}, "ZV", testsupport::kScreenForms[1]);

    tapLine(0);  // a sale of an item whose life cycle runs on: 30 days from 20 February, 12 whole days ago
    auto product = shownProduct();
    ASSERT_TRUE(product);
    EXPECT_EQ(captionsOf(*product), (std::vector<std::string>{"labelExpiration", "labelStore", "labelJustification",
                                                              "labelIuser", "labelQtyGift", "labelNotes"}));
    EXPECT_EQ(product->detailEntries()[0]->object(), Value(18));
    EXPECT_EQ(product->detailEntries()[0]->imageBackgroundColorName(), "productLifeCycle100BackgroundColor");
    nav->popViewControllerAnimated(false);
    settle();

    tapLine(1);                          // the sample: no life cycle, no gift quantity, the sample's summary
    ASSERT_EQ(shownProduct(), product);  // one product screen, reused
    EXPECT_EQ(captionsOf(*product),
              (std::vector<std::string>{"labelStore", "labelJustification", "labelIuser", "labelNotes"}));
    auto summary = std::dynamic_pointer_cast<CustomerProductDetailTableViewCell>(
        product->detailTableView()->cellForRowAtIndexPath(ns::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->type(), 1);
    EXPECT_EQ(summary->reuseIdentifier(), "MainCellIdentifier1");
    nav->popViewControllerAnimated(false);
    settle();

    tapLine(2);  // the exchange: the store only
    EXPECT_EQ(captionsOf(*product), (std::vector<std::string>{"labelStore"}));
}

TEST_F(CustomerPurchaseHistoryScreensTest, AReloadAskedForWhileCoveredHappensWhenShownAgain) {
    const auto rows = *CustomerTransactionObject::fetchTransactionsForCustomerCode(std::string("C1"));
    showList(rows, "ZV", testsupport::kScreenForms[1]);
    tapLine(0);
    auto product = shownProduct();
    ASSERT_TRUE(product);
    list->setShouldReloadTable(true);
    EXPECT_TRUE(list->shouldReloadTable());  // kept while covered
    nav->popViewControllerAnimated(false);
    settle();
    EXPECT_FALSE(list->shouldReloadTable());  // carried out once, on the way back
}

// Every money value of the documents tab's rows, the document's lines and a line's product is written by the
// shared decimal formatter (two decimals, grouping); an exchange's value is its loyalty points and keeps none.
TEST_F(CustomerPurchaseHistoryScreensTest, MoneyValuesAreWrittenByTheSharedDecimalFormatter) {
    apptest::rawExecute("INSERT INTO customer (code, fname, lname, active) VALUES ('C3', 'Emma', 'Walsh', 1)");
    apptest::rawExecute(
        "INSERT INTO pt_sales (map, pda, line, insdate, customer, store, iuser, canceled, is_return, item, "
        "is_sample, price, disc_perc, qty_gift, qty, value, vat_value) VALUES "
        "(30, 'P1', 1, '2026-03-01 10:00:00', 'C3', 'S1', 'U1', 0, 0, 'A3', 0, 14.9, 0, 0, 3, 36.05, 8.65), "
        "(30, 'P1', 2, '2026-03-01 10:00:00', 'C3', 'S1', 'U1', 0, 0, 'A3', 0, 12.5, 0, 0, 1, 12.5, NULL), "
        "(30, 'P1', 3, '2026-03-01 10:00:00', 'C3', 'S1', 'U1', 0, 0, 'A3', 0, 1234.5, 0, 0, 1, 1234.5, 0), "
        "(30, 'P1', 4, '2026-03-01 10:00:00', 'C3', 'S1', 'U1', 0, 0, 'A3', 0, 0, 0, 0, 1, 0, 0)");
    const std::map<double, std::string> expected{
        {44.7, "44.70"}, {12.5, "12.50"}, {1234.5, "1,234.50"}, {0, "0.00"}, {250, "250"}};
    // The cell's text against the table and, for money, against the shared formatter itself.
    const auto check = [&](const std::shared_ptr<CustomerTransactionObject>& row, const std::string& shown) {
        ASSERT_TRUE(row);
        const double value = std::round(row->value().doubleValue() * 100) / 100;
        SCOPED_TRACE(value);
        ASSERT_TRUE(expected.count(value));
        EXPECT_EQ(shown, expected.at(value));
        if (row->type().integerValue() != CustomerTransactionObject::kTypeExchange) {
            EXPECT_EQ(shown, GlobalFormatters::decimalFormatter()->stringFromNumber(row->value()).value_or("?"));
        }
    };

    // The documents tab's sales card.
    auto card = looseCard(Value(11), "C3");
    ASSERT_TRUE(card);
    auto cardTable = card->mainTableView();
    ASSERT_EQ(cardTable->numberOfRowsInSection(0), 4);
    cardTable->layoutIfNeeded();
    for (std::int64_t r = 0; r < 4; ++r) {
        auto cell = std::dynamic_pointer_cast<CustomerTransactionsTableViewCell>(
            cardTable->cellForRowAtIndexPath(ns::IndexPath::forRow(r, 0)));
        ASSERT_TRUE(cell) << r;
        check(cell->custTranObject(), cell->valueDataLabel()->text());
    }
    EXPECT_EQ(card->footerCellView()->valueDataLabel()->text(), "1,291.70");

    // The document's lines, with the club's exchange beside them, and each line's product.
    auto rows = *CustomerTransactionObject::fetchTransactionsForCustomerCode(std::string("C3"));
    rows.push_back(
        (*CustomerTransactionObject::fetchExchangesForCustomerCode(std::string("C1"), std::string("GOLD")))[0]);
    showList(rows, "ZV", testsupport::kScreenForms[1]);
    auto table = list->detailTableView();
    ASSERT_EQ(table->numberOfRowsInSection(1), 5);
    for (std::int64_t r = 0; r < 5; ++r) {
        auto cell = std::dynamic_pointer_cast<CustomerTransactionsTableViewCell>(
            table->cellForRowAtIndexPath(ns::IndexPath::forRow(r, 1)));
        ASSERT_TRUE(cell);
        check(cell->custTranObject(), cell->valueDataLabel()->text());
    }
    screens.shoot("ZV-tablet-history-list-money");
    for (std::int64_t r = 0; r < 5; ++r) {
        tapLine(r);
        auto product = shownProduct();
        ASSERT_TRUE(product);
        auto summary = std::dynamic_pointer_cast<CustomerProductDetailTableViewCell>(
            product->detailTableView()->cellForRowAtIndexPath(ns::IndexPath::forRow(0, 0)));
        ASSERT_TRUE(summary);
        check(list->getTransactionObjectForIndexPath(ns::IndexPath::forRow(r, 1)), summary->valueLabel()->text());
        nav->popViewControllerAnimated(false);
        settle();
    }
    // An exchange's lines sum to points.
    showList({rows.back()}, "ZV", testsupport::kScreenForms[1]);
    EXPECT_EQ(list->valueDataLabel()->text(), "250");
}

// ---- Pictures ----

TEST_F(CustomerPurchaseHistoryScreensTest, TheListAndTheProductPassTheAudit) {
    const auto rows = *CustomerTransactionObject::fetchTransactionsForCustomerCode(std::string("C1"));
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string name = std::string(skin) + "-" + form.name;
            SCOPED_TRACE(name);
            showList(rows, skin, form);
            auto report = screens.shoot(name + "-history-list");
            EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
            tapLine(0);
            report = screens.shoot(name + "-history-product");
            EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
        }
    }
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
