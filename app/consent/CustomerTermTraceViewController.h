// CustomerTermTraceViewController: the history of a customer's consents as the server keeps it, one row per change
// in the server's order.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "customers/page/ZOVCustomerViewController.h"

class Customer;

class CustomerTermTraceViewController : public ZOVCustomerViewController {
public:
    static constexpr const char* kClassName = "CustomerTermTraceViewController";
    static constexpr const char* kStoryboardName = "Customers";
    static constexpr const char* kStoryboardIdentifier = "CustomerTermTraceViewControllerStoryboardID";
    static std::optional<std::string> storyboardName() { return kStoryboardName; }
    static std::optional<std::string> storyboardIdentifier() { return kStoryboardIdentifier; }
    // Registers the scene and the class (done when the library loads).
    static void registerScreens();

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();
};
