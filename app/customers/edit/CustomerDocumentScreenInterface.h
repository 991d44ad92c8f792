// What the customer screens ask of the document screen ("TransactionsViewController"), a screen of the sales
// documents module: a new sale or return for a customer, and the documents of the customer page's add menu. The
// customer screens find it by its class name (ns::Class::named), create it through the class (which makes it from
// its storyboard) and talk to it through this interface only; without such a class nothing opens, as the
// platform's lookup of a missing class answers nil.
//
//     auto documents = CustomerDocumentScreenInterface::newDocumentScreen();   // null without the module
//     if (documents.interface) {
//         documents.interface->createTransactionType(CustomerDocumentScreenInterface::kTransactionTypeSale, customer);
//         TopContainerViewController::presentVC(documents.screen, true, 1, searchScreen);
//     }
//     CustomerDocumentScreenInterface::presentFromViewController(page, addMenuEntry, customer);
//
// Threads: main thread only, as the screens.
#pragma once

#include <cstdint>
#include <memory>

#include "ns/Object.h"

class Customer;
class ModelDataPickerObject;
class ZOVViewController;
namespace ui {
class ViewController;
}

class CustomerDocumentScreenInterface {
public:
    static constexpr const char* kClassName = "TransactionsViewController";
    // Transaction types of the documents the customer screens start.
    static constexpr std::int64_t kTransactionTypeSale = 2;
    static constexpr std::int64_t kTransactionTypeReturn = 3;
    // The add-menu entry (codeid) that opens the gift exchange instead of a document.
    static constexpr std::int64_t kGiftExchangeChoice = 14;

    virtual ~CustomerDocumentScreenInterface() = default;

    // A new document screen with its interface (both null when the class is missing or is not a screen with this
    // interface).
    struct Created {
        std::shared_ptr<ZOVViewController> screen;
        CustomerDocumentScreenInterface* interface { nullptr };
    };
    static Created newDocumentScreen();
    // Whether this device gets a document screen, without making one (a phone may have none): false without the
    // class.
    static bool isAvailable();
    // The interface of a screen (null when it has none).
    static CustomerDocumentScreenInterface* of(const std::shared_ptr<ZOVViewController>& screen);

    // Prepares a new document of the transaction type (kTransactionTypeSale, kTransactionTypeReturn) for the
    // customer.
    virtual void createTransactionType(std::int64_t transactionType, const std::shared_ptr<Customer>& customer) = 0;

    // The class operation of the document screen: nothing unless the screen, the entry (with a codeid) and the
    // customer are all given; codeid kGiftExchangeChoice opens the gift exchange for the customer, any other a new
    // document of the entry's document type (the first element of its `object` array). Nothing without the class.
    static void presentFromViewController(const std::shared_ptr<ui::ViewController>& from,
                                          const std::shared_ptr<ModelDataPickerObject>& entry,
                                          const std::shared_ptr<Customer>& customer);
};

// The class object the document screen registers under kClassName: it answers the class operation.
class CustomerDocumentScreenClass : public ns::Class {
public:
    using ns::Class::Class;
    // Whether the class makes its screen on this device (by default it does).
    virtual bool makesScreenOnThisDevice() const { return true; }
    virtual void presentFromViewController(const std::shared_ptr<ui::ViewController>& from,
                                           const std::shared_ptr<ModelDataPickerObject>& entry,
                                           const std::shared_ptr<Customer>& customer) const = 0;
};
