// The screens of one document of a customer's purchase history on a real local database, driven as store staff
// drive them: the list of the document's lines with its summary and totals, a line's product with its detail
// entries (life cycle, store, justification, user, gift quantity, notes; less for samples and exchanges), a reload
// asked for while the list was covered, and pictures in both skins at phone and tablet size under
// build/screens/customers-history/.
#include <gtest/gtest.h>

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
