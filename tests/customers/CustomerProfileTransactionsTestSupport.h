// What the purchase-history screens' tests share: the customer form's fixture (a real local database, the skins,
// fonts, images and string files of the bundle, a window) with the documents module's four sub-sections switched
// on, two item types (one with its own colour), a customer "C1" in the club GOLD with two years of sales (a sample
// line, a return, an item whose life cycle is still running), an open customer order and a gift exchange, another
// customer "C2" with a sale, and the document screen's class played by a recorder of what it is asked to open.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CustomerPageTestSupport.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "customers/edit/CustomerDocumentScreenInterface.h"
#include "customers/profile/CustomerProfileTransactionsCollectionViewCell.h"
#include "customers/profile/CustomerProfileTransactionsViewController.h"
#include "customers/profile/CustomerTransactionObject.h"
#include "customers/profile/CustomerTransactionsTableViewCell.h"
#include "records/Customer.h"

namespace purchasehistory {

// What the document screen was asked to open: "entry <codeid> <customer>".
inline std::vector<std::string>& openedDocuments() {
    static std::vector<std::string> log;
    return log;
}

// The document screen's class: records the add-menu entries it is asked to open.
class DocumentScreenRecorder : public ZOVViewController, public CustomerDocumentScreenInterface {
public:
    void createTransactionType(std::int64_t, const std::shared_ptr<Customer>&) override {}
    struct Class : CustomerDocumentScreenClass {
        using CustomerDocumentScreenClass::CustomerDocumentScreenClass;
        void presentFromViewController(const std::shared_ptr<ui::ViewController>&,
                                       const std::shared_ptr<ModelDataPickerObject>& entry,
                                       const std::shared_ptr<Customer>& customer) const override {
            openedDocuments().push_back("entry " + std::to_string(entry ? entry->codeid().value_or(0) : 0) + " " +
                                        (customer ? customer->code().stringValue() : std::string()));
        }
    };
    const ns::Class& objectClass() const override { return staticClass(); }
    static const ns::Class& staticClass() {
        static const Class cls(CustomerDocumentScreenInterface::kClassName, &ZOVViewController::staticClass(),
                               [] { return ZOVViewController::create<DocumentScreenRecorder>(); });
        return cls;
    }
};

// The documents module with the given sub-sections on, and the profile's information.
inline void writeDocumentModules(const std::filesystem::path& file, const std::vector<std::string>& subSections) {
    std::optional<ns::Value> list = ns::PropertyList::readFile(file.string());
    ns::Value root = list && list->isDictionary() ? *list : ns::Value(ns::Dictionary{});
    ns::Value section = root.objectForKey(ns::Value("DEFAULT"));
    if (!section.isDictionary()) section = ns::Value(ns::Dictionary{});
    section.mutableDictionary().insert_or_assign(
        ns::Value("Customers"), ns::Value{{"TransactionModule", customerpage::moduleEntry(subSections)},
                                          {"ProfileModule", customerpage::moduleEntry({"customerProfileInfoID"})}});
    root.mutableDictionary().insert_or_assign(ns::Value("DEFAULT"), section);
    std::filesystem::remove(file);
    testsupport::writePlist(file.string(), root);
    GeneralAppSettingsPlist::resetCacheForTesting();
    CustomerModules::resetForTesting();
}

inline const std::vector<std::string> kAllDocumentSections{"transactionSalesID", "transactionReturnsID",
                                                           "transactionOrdersID", "transactionExchangesID"};

class PurchaseHistoryTest : public customeredit::CustomerEditTest {
protected:
    explicit PurchaseHistoryTest(const std::string& area = "customers-history") : CustomerEditTest(area) {}

    void SetUp() override {
        CustomerEditTest::SetUp();
        bundle = ns::Bundle::main()->bundlePath();
        clock->setNow(*GlobalFormatters::dbDateTimeFormatter()->dateFromString("2026-03-05 10:00:00"));
        DocumentScreenRecorder::staticClass().registerUnderItsName();
        openedDocuments().clear();
        writeDocumentModules(bundle / "GeneralAppSettings.plist", kAllDocumentSections);
        MenuPropertyList::resetCacheForTesting();
        using apptest::rawExecute;
        rawExecute(
            "INSERT INTO customer (code, fname, lname, active) VALUES ('C1', 'Maria', 'Papadopoulou', 1), "
            "('C2', 'John', 'Smith', 1)");
        rawExecute("INSERT INTO club_customer (club, customer, active) VALUES ('GOLD', 'C1', 1)");
        rawExecute(
            "INSERT INTO document (code, descr, type, type_group, view_in_app, is_opposite) VALUES "
            "('RS', 'Sale', 3, 2, 3, 0), ('RR', 'Return', 3, 3, 3, 0), ('06', 'Customer order', 1, 6, 3, 0)");
        rawExecute(
            "INSERT INTO itemtype (code, descr, rgb, vsales, vsales2) VALUES ('T1', 'Shoes', '170|40|60', 1, 0), "
            "('T2', 'Bags', NULL, 1, 0), ('TS', 'Testers', NULL, 0, 1)");
        rawExecute(
            "INSERT INTO item (code, descr, itemtype, lifecycle, has_photo) VALUES "
            "('A1', 'Leather boots', 'T1', 365, 0), ('A2', 'Canvas tote bag', 'T2', 30, 0), "
            "('A3', 'Wool scarf', 'T2', NULL, 0), ('S1', 'Perfume tester', 'TS', NULL, 0)");
        rawExecute("INSERT INTO justification (code, descr) VALUES ('J1', 'Gift')");
        rawExecute(
            "INSERT INTO pt_sales (map, pda, line, insdate, customer, store, iuser, canceled, is_return, item, "
            "is_sample, price, disc_perc, qty_gift, qty, value, vat_value, justification, notes) VALUES "
            "(1, 'P1', 1, '2026-02-20 11:00:00', 'C1', 'S1', 'U1', 0, 0, 'A2', 0, 24.9, 0, 0, 1, 20.08, 4.82, 'J1', "
            "'Wrapped as a gift'), "
            "(1, 'P1', 2, '2026-02-20 11:00:00', 'C1', 'S1', 'U1', 0, 0, 'S1', 1, 0, 0, 0, 1, 0, 0, NULL, NULL), "
            "(2, 'P1', 1, '2025-11-02 17:30:00', 'C1', 'S1', 'U1', 0, 0, 'A1', 0, 89.9, 10, 1, 1, 65.25, 15.66, NULL, "
            "NULL), "
            "(3, 'P1', 1, '2025-11-09 12:00:00', 'C1', 'S2', 'U1', 0, 1, 'A3', 0, 19.9, 0, 0, -1, -16.05, -3.85, NULL, "
            "NULL), "
            "(4, 'P1', 1, '2024-06-15 10:00:00', 'C1', 'S1', 'U1', 0, 0, 'A3', 0, 19.9, 0, 0, 2, 32.1, 7.7, NULL, "
            "NULL), "
            "(5, 'P1', 1, '2026-01-15 10:00:00', 'C2', 'S1', 'U1', 0, 0, 'A1', 0, 89.9, 0, 0, 1, 72.5, 17.4, NULL, "
            "NULL)");
        rawExecute(
            "INSERT INTO dt (map, pda, store, iuser, doccode, insdate, customer, status, canceled) VALUES "
            "(10, 'P1', 'S1', 'U1', '06', '2026-02-25 12:00:00', 'C1', 1, 0)");
        rawExecute(
            "INSERT INTO pt (map, line, pda, item, qty, price, linevalue, canceled) VALUES "
            "(10, 1, 'P1', 'A1', 1, 89.9, 89.9, 0)");
        rawExecute(
            "INSERT INTO gt (map, pda, item, qty, loyal, club, customer, store, iuser, insdate, canceled) VALUES "
            "(20, 'P1', 'A3', 1, 250, 'GOLD', 'C1', 'S1', 'U1', '2026-01-10 12:00:00', 0)");
        NEBOrmClass::uncacheAllModelsDictionary();
        // The modules' lists are built from the document types: read them again now that the types are there.
        CustomerModules::resetForTesting();
    }
    void TearDown() override {
        tab.reset();
        CustomerEditTest::TearDown();
        MenuPropertyList::resetCacheForTesting();
        AppSettings::resetCacheForTesting();
        CustomerModules::resetForTesting();
    }

    void settle() {
        // Long enough for a card's loading indicator to fade out.
        for (int i = 0; i < 5; ++i) {
            ui::EventInjector::wait(1);
            screens.pump();
            screens.window->layoutIfNeeded();
        }
        screens.pump();
    }

    // The documents tab of the customer in a navigation controller of a new window of that skin and form.
    std::shared_ptr<CustomerProfileTransactionsViewController> showTab(const std::string& code, const char* skin,
                                                                       const testsupport::ScreenForm& deviceForm) {
        screens.openWindow(skin, deviceForm);
        tab = CustomerProfileViewController::newPage<CustomerProfileTransactionsViewController>();
        customer = Customer::initWithCustomer(code);
        tab->setCustomer(customer);
        tab->didCustomerSelectedClubChanged(std::string("GOLD"));
        auto nav = ZOVNavigationController::createWithRoot(tab);
        screens.showInWindow(nav);
        settle();
        return tab;
    }

    // The card of the selected section once it is on screen.
    std::shared_ptr<CustomerProfileTransactionsCollectionViewCell> shownCard() {
        auto collection = tab ? tab->mainCollectionView() : nullptr;
        if (!collection) return nullptr;
        for (const auto& cell : collection->visibleCells())
            if (auto card = std::dynamic_pointer_cast<CustomerProfileTransactionsCollectionViewCell>(cell))
                if (card->sectionIdentifier() == tab->getSectionIdentifierForSection(tab->selectedSection()))
                    return card;
        return nullptr;
    }

    // A card made from its nib, outside a page, for the section of the customer (loaded at once).
    std::shared_ptr<CustomerProfileTransactionsCollectionViewCell> looseCard(
        const ns::Value& section, const std::string& code,
        const char* nib = CustomerProfileTransactionsCollectionViewCell::kNibName) {
        // On screen, as the page shows its cards.
        if (!screens.window) {
            screens.openWindow("ZV", testsupport::kScreenForms[1]);
            screens.window->makeKeyAndVisible();
            screens.pump();
        }
        auto card = ZOVCollectionViewCell::newFromXibName<CustomerProfileTransactionsCollectionViewCell>(nib);
        EXPECT_TRUE(card);
        if (!card) return nullptr;
        card->setFrame(ui::Rect(0, 0, 700, 500));
        screens.window->addSubview(card);
        card->layoutIfNeeded();
        kept.push_back(Customer::initWithCustomer(code));
        card->setSectionIdentifier(section);
        card->setCustomer(kept.back());
        card->setSelectedClub(std::string("GOLD"));
        card->loadDetailsIfNeeded();
        for (int i = 0; i < 4; ++i) ui::EventInjector::wait(0.5);
        return card;
    }

    static std::vector<std::string> codesOf(const ns::Array& rows) {
        std::vector<std::string> codes;
        for (const ns::Value& value : rows)
            if (auto row = value.objectAs<CustomerTransactionObject>()) codes.push_back(row->code().stringValue());
        return codes;
    }

    std::filesystem::path bundle;
    std::shared_ptr<CustomerProfileTransactionsViewController> tab;
    std::shared_ptr<Customer> customer;
    std::vector<std::shared_ptr<Customer>> kept;  // the loose cards' customers (a card holds its customer weakly)
};

}  // namespace purchasehistory
