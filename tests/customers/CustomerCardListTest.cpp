// A customer's cards as the edit form shows them: existing cards read-only, a new card added through the add button
// and the card screen, a number already among the list's cards or in the local card table (of any customer)
// refused with "alertTitleAddCustomerCard" / "alertMessageAddCustomerCard" while the card screen stays open, a new
// card removed again, a scanned number replacing the typed one, and the list and card screens in both skins on a
// phone and a tablet.
#include <gtest/gtest.h>

#include "CustomerAddressTestSupport.h"
#include "EditTableViewController/EditTableViewCell.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "SlideMenu/SlideMenuButton.h"
#include "SlideMenu/SlideMenuView.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVTextField.h"
#include "criteria/ModelTableViewCellActionView.h"
#include "customers/edit/CustomerCardDetailViewController.h"
#include "customers/edit/CustomerCardEditViewController.h"
#include "records/CustomerCard.h"
#include "ui/TextInput.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace customertest;
using ns::Value;
using Item = EditTableViewItem;

namespace {

class CustomerCardListTest : public CustomerScreenTest {
protected:
    void SetUp() override {
        CustomerScreenTest::SetUp();
        rawExecute(
            "INSERT INTO customer_card (cardnumber, active, club, customer, curdate, iuser, curstore) VALUES "
            "('4000100', 1, 'GOLD', 'C1', '2025-05-02 11:00:00', 'U9', 'S2'), "
            "('4000200', 1, 'GOLD', 'C2', '2025-06-01 09:30:00', 'U1', 'S1')");
        cards = CustomerCard::fetchCustomerCardsForCustomer(std::string("C1"), kClub, true).value_or(cards);
        ASSERT_EQ(cards.size(), 1u);
    }

    // The card list as the customer edit form opens it, over the customer's cards.
    std::shared_ptr<CustomerCardDetailViewController> list() {
        // Found by its name, as the form finds it: a stand-in another test put in its place is gone.
        const ns::Class* cls = ns::Class::named("CustomerCardDetailViewController");
        EXPECT_EQ(cls, &CustomerCardDetailViewController::staticClass());
        auto screen = cls ? std::dynamic_pointer_cast<CustomerCardDetailViewController>(cls->create()) : nullptr;
        std::vector<Item::ModelPtr> records(cards.begin(), cards.end());
        item = Item::initWithColumnNameForModelsArray("cardnumber", records, &CustomerCard::staticOrmClass());
        item->setLabelTitle("labelCustomerCards");
        item->setViewControllerTitle("titleCustomers");
        screen->editDelegateListApplyEditTableViewItem(nullptr, item);
        return screen;
    }
    // Taps the add button (the bar on a tablet, the floating button on a phone) and answers the card screen.
    std::shared_ptr<CustomerCardEditViewController> tapAdd(CustomerCardDetailViewController& screen) {
        if (auto bar = screen.addActionView()) {
            tap(bar->actionViewButton());
        } else if (auto menu = screen.addMenuView()) {
            tap(menu->actionButton());
        }
        settle();
        auto nav = screen.navigationController();
        return nav ? std::dynamic_pointer_cast<CustomerCardEditViewController>(nav->topViewController()) : nullptr;
    }
    // The card screen's number field.
    std::shared_ptr<ZOVTextField> numberField(CustomerCardEditViewController& card) {
        auto number = card.getItemForColumn("cardnumber");
        for (const auto& visible : card.editTableView()->visibleCells()) {
            auto cell = std::dynamic_pointer_cast<EditTableViewCell>(visible);
            if (cell && cell->editTableViewItem() == number) return cell->editTextField();
        }
        return nullptr;
    }
    // Types the number into the card screen's focused number field.
    void typeNumber(CustomerCardEditViewController& card, const std::string& number) {
        auto field = ui::Responder::currentFirstResponder();
        ASSERT_TRUE(std::dynamic_pointer_cast<ZOVTextField>(field)) << "the number field has the focus";
        type(number);
        (void)card;
    }
    std::vector<std::string> rows(CustomerCardDetailViewController& screen) {
        std::vector<std::string> titles;
        for (const auto& row : screen.detailEditItemsMutableArray()) titles.push_back(row->title());
        return titles;
    }

    std::vector<std::shared_ptr<CustomerCard>> cards;
    std::shared_ptr<Item> item;
};

}  // namespace

TEST_F(CustomerCardListTest, DuplicateNumbersAreRefusedInTheListAndTheLocalTable) {
    auto screen = list();
    auto nav = show(screen);
    EXPECT_EQ(rows(*screen), (std::vector<std::string>{"4000100"}));

    auto first = tapAdd(*screen);
    ASSERT_TRUE(first) << "the card screen opens for a new card";
    typeNumber(*first, "4000300");
    tapBack(*first);
    EXPECT_EQ(nav->topViewController(), screen);
    EXPECT_EQ(rows(*screen), (std::vector<std::string>{"4000300", "4000100"}));
    EXPECT_EQ(screen->displayValue().stringValue(), "4000300, 4000100");

    struct Case {
        const char* number;
        const char* why;
    };
    const Case refused[] = {
        {"4000100", "the list's existing card (also in the table)"},
        {"4000300", "the list's new card only"},
        {"4000200", "another customer's card in the local table"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.why);
        auto card = tapAdd(*screen);
        ASSERT_TRUE(card);
        typeNumber(*card, c.number);
        tapBack(*card);
        ASSERT_TRUE(shownAlert());
        EXPECT_EQ(shownAlert()->title(), "Card number in use");
        EXPECT_EQ(shownAlert()->message(), "Another card already has this number.");
        dismissAlert();
        EXPECT_EQ(nav->topViewController(), card) << "the card screen stays open to correct the number";
        // Corrected to a free number, it is taken.
        auto field = numberField(*card);
        ASSERT_TRUE(field);
        tap(field);
        while (!field->text().empty()) ui::EventInjector::deleteBackward();
        const std::string free = std::string("49") + c.number;
        type(free);
        tapBack(*card);
        EXPECT_FALSE(shownAlert());
        EXPECT_EQ(nav->topViewController(), screen);
        EXPECT_EQ(rows(*screen).front(), free);
    }

    // A number with a quote, a bracket and a comma is looked up and kept as typed.
    const std::string hostile = "77'0\"],1";
    auto card = tapAdd(*screen);
    ASSERT_TRUE(card);
    typeNumber(*card, hostile);
    tapBack(*card);
    EXPECT_FALSE(shownAlert());
    EXPECT_EQ(rows(*screen).front(), hostile);
    EXPECT_EQ(apptest::rawScalar("SELECT count(*) FROM customer_card"), 2) << "nothing is written by the list";
}

TEST_F(CustomerCardListTest, ExistingCardsAreReadOnlyAndNewOnesCanBeRemoved) {
    auto screen = list();
    auto nav = show(screen);
    auto card = tapAdd(*screen);
    ASSERT_TRUE(card);
    typeNumber(*card, "4000555");
    tapBack(*card);
    auto table = screen->detailTableView();
    ASSERT_EQ(table->numberOfRowsInSection(0), 2);
    EXPECT_TRUE(screen->tableViewCanEditRowAtIndexPath(*table, ns::IndexPath::forRow(0, 0))) << "new card";
    EXPECT_FALSE(screen->tableViewCanEditRowAtIndexPath(*table, ns::IndexPath::forRow(1, 0))) << "existing card";

    // An existing card opens read-only.
    tap(table->cellForRowAtIndexPath(ns::IndexPath::forRow(1, 0)));
    settle();
    auto existing = std::dynamic_pointer_cast<CustomerCardEditViewController>(nav->topViewController());
    ASSERT_TRUE(existing);
    EXPECT_TRUE(existing->getItemForColumn("cardnumber")->isDisplayOnly());
    EXPECT_EQ(existing->getItemForColumn("curstore")->getDisplayValue().string(), "Piraeus Port");
    tapBack(*existing);

    // The new card is swiped away again before anything is saved.
    screen->tableViewCommitEditingStyle(*table, ui::TableViewCellEditingStyle::Delete, ns::IndexPath::forRow(0, 0));
    screens.pump();
    EXPECT_EQ(rows(*screen), (std::vector<std::string>{"4000100"}));
    EXPECT_TRUE(item->detailDeletedModelsMutableArray().empty()) << "an added card is dropped, not deleted";
}

TEST_F(CustomerCardListTest, TheScannerTakesTheKeyboardsPlaceAndAScanReplacesTheNumber) {
    // The sales documents' scanner, played by a stand-in registered under its class name for this test.
    struct StandInScanner : public ZOVViewController, public BarcodeScannerInterface {
        std::weak_ptr<BarcodeScannerViewControllerDelegate> delegate;
        void setBarcodeDelegate(const std::weak_ptr<BarcodeScannerViewControllerDelegate>& d) override { delegate = d; }
    };
    const ns::Class scannerClass("BarcodeScannerViewController", &ZOVViewController::staticClass(), [] {
        return std::static_pointer_cast<ns::Object>(ZOVViewController::create<StandInScanner>());
    });

    // A phone without a camera setting: no scan bar above the keyboard.
    screens.openWindow(testsupport::kScreenSkins[0], testsupport::kScreenForms[0]);
    auto screen = list();
    show(testsupport::kScreenSkins[0], testsupport::kScreenForms[0], screen);
    auto card = tapAdd(*screen);
    ASSERT_TRUE(card);
    typeNumber(*card, "12");
    auto field = numberField(*card);
    ASSERT_TRUE(field);
    EXPECT_EQ(field->inputAccessoryView(), nullptr) << "camera setting 0";

    card->didScannerButtonTapped(nullptr);
    ASSERT_TRUE(card->barcodeScanner().screen);
    EXPECT_EQ(field->inputView(), card->barcodeScanner().screen->view());
    EXPECT_EQ(field->keyboardType(), ui::KeyboardType::ASCIICapable);
    auto scanner = std::dynamic_pointer_cast<StandInScanner>(card->barcodeScanner().screen);
    ASSERT_TRUE(scanner && scanner->delegate.lock());
    scanner->delegate.lock()->barcodeScannerViewControllerDidOutputWithMetadataObjects(scanner.get(),
                                                                                       {"5012345678900", "ignored"});
    EXPECT_EQ(card->displayValue().stringValue(), "5012345678900") << "the whole number is replaced";
    EXPECT_EQ(field->text(), "5012345678900");

    card->didScannerButtonTapped(nullptr);
    EXPECT_EQ(field->inputView(), nullptr) << "the keyboard comes back";
    EXPECT_EQ(field->keyboardType(), ui::KeyboardType::Default);
    card->didScannerButtonTapped(nullptr);
    card->checkAndHideKeyboard();
    EXPECT_EQ(field->inputView(), nullptr) << "leaving the field puts the keyboard back";
}

// A scanned number is held to the checks a typed one gets: a code with a line break, a tab, NUL, an invisible
// format character or bytes that are not UTF-8, or longer than the field takes, is refused with the field's message
// and the number typed before stays.
TEST_F(CustomerCardListTest, AScannedNumberIsHeldToTheChecksOfATypedOne) {
    struct StandInScanner : public ZOVViewController, public BarcodeScannerInterface {
        std::weak_ptr<BarcodeScannerViewControllerDelegate> delegate;
        void setBarcodeDelegate(const std::weak_ptr<BarcodeScannerViewControllerDelegate>& d) override { delegate = d; }
    };
    const ns::Class scannerClass("BarcodeScannerViewController", &ZOVViewController::staticClass(), [] {
        return std::static_pointer_cast<ns::Object>(ZOVViewController::create<StandInScanner>());
    });
    screens.openWindow(testsupport::kScreenSkins[0], testsupport::kScreenForms[0]);
    auto screen = list();
    show(testsupport::kScreenSkins[0], testsupport::kScreenForms[0], screen);
    auto card = tapAdd(*screen);
    ASSERT_TRUE(card);
    typeNumber(*card, "12");
    auto field = numberField(*card);
    ASSERT_TRUE(field);
    card->didScannerButtonTapped(nullptr);
    auto scanner = std::dynamic_pointer_cast<StandInScanner>(card->barcodeScanner().screen);
    ASSERT_TRUE(scanner && scanner->delegate.lock());
    std::shared_ptr<EditTableViewCell> cell;
    for (const auto& visible : card->editTableView()->visibleCells())
        if (auto each = std::dynamic_pointer_cast<EditTableViewCell>(visible); each && each->editTextField() == field)
            cell = each;
    ASSERT_TRUE(cell);

    struct Case {
        std::string scanned;
        const char* message;
    } cases[] = {
        {"5012\n345", "messageEditInvalidValue"},
        {"5012\r\n", "messageEditInvalidValue"},
        {"5012\t345", "messageEditInvalidValue"},
        {std::string("5012\0"
                     "345",
                     8),
         "messageEditInvalidValue"},
        {"5012\xff"
         "345",
         "messageEditInvalidValue"},
        {"5012\xc3", "messageEditInvalidValue"},
        {"5012\xe2\x80\x8b"
         "345",
         "messageEditInvalidValue"},
        {"5012\x1d"
         "345",
         "messageEditInvalidValue"},
        {std::string(CustomerCardEditViewController::kCardNumberLimit + 1, '7'), "messageEditMaximumLength"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.scanned));
        scanner->delegate.lock()->barcodeScannerViewControllerDidOutputWithMetadataObjects(scanner.get(), {c.scanned});
        screens.pump();
        EXPECT_NE(card->displayValue().stringValue(), c.scanned);
        EXPECT_EQ(field->text(), "12");
        ASSERT_TRUE(cell->alertLabel());
        EXPECT_EQ(cell->alertLabel()->translationKey(), std::optional<std::string>(c.message));
        cell->hideAlertWithAnimation(false);
    }

    // The refusal as the person sees it: the number typed before, the field's message under it.
    scanner->delegate.lock()->barcodeScannerViewControllerDidOutputWithMetadataObjects(scanner.get(), {"5012\t345"});
    screens.pump();
    {
        const auto report = screens.shoot("phone-card-scan-refused");
        EXPECT_TRUE(report.isClean()) << report.summary();
    }
    cell->hideAlertWithAnimation(false);

    // A code of the field's whole length is taken.
    const std::string longest(CustomerCardEditViewController::kCardNumberLimit, '8');
    scanner->delegate.lock()->barcodeScannerViewControllerDidOutputWithMetadataObjects(scanner.get(), {longest});
    EXPECT_EQ(card->displayValue().stringValue(), longest);
    EXPECT_EQ(field->text(), longest);

    // Typed, a tab is refused the same way.
    card->didScannerButtonTapped(nullptr);
    field->resignFirstResponder();
    screens.pump();
    tap(field);
    while (!field->text().empty()) ui::EventInjector::deleteBackward();
    type("34");
    type("\t");
    type("5");
    EXPECT_EQ(field->text(), "345");
    EXPECT_EQ(cell->alertLabel()->translationKey(), std::optional<std::string>("messageEditInvalidValue"));
}

TEST_F(CustomerCardListTest, ListAndCardScreensInBothSkinsOnPhoneAndTablet) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& device : testsupport::kScreenForms) {
            const std::string name = std::string(skin) + "-" + device.name;
            SCOPED_TRACE(name);
            screens.openWindow(skin, device);
            auto screen = list();
            show(skin, device, screen);
            auto card = tapAdd(*screen);
            ASSERT_TRUE(card);
            typeNumber(*card, "4000777");
            auto report = screens.shoot(name + "-card-new");
            EXPECT_TRUE(report.isClean()) << report.summary();
            tapBack(*card);
            report = screens.shoot(name + "-cards");
            EXPECT_TRUE(report.isClean()) << report.summary();
            tap(screen->detailTableView()->cellForRowAtIndexPath(ns::IndexPath::forRow(1, 0)));
            settle();
            report = screens.shoot(name + "-card-existing");
            EXPECT_TRUE(report.isClean()) << report.summary();
        }
    }
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
