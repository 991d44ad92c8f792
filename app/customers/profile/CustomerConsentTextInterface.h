// The consent module's consent status text, which the profile's details card shows in its consent row. The consent
// module registers a class named "CustomerTermMethods" whose class-level operation composes the text; the card finds
// it by name and, without that module, shows no consent text (as the platform's lookup of a missing class answers
// nil).
//
//     if (auto methods = CustomerTermMethodsClass::named())
//         text = methods->getCustomerTermAttributedStringForCustomerTermModel(term, customer, font, colour, true, false);
//
// Threads: main thread only (the text is drawn from the skin's images and the translations).
#pragma once

#include <memory>

#include "ns/AttributedString.h"
#include "ns/Object.h"
#include "ui/Color.h"
#include "ui/Font.h"

class Customer;
class CustomerTerm;

class CustomerTermMethodsClass : public ns::Class {
public:
    static constexpr const char* kClassName = "CustomerTermMethods";

    CustomerTermMethodsClass() : ns::Class(kClassName, &ns::Class::rootClass()) {}
    ~CustomerTermMethodsClass() override;

    // The status text of the consent record for the customer, in the language selected in the settings; a null
    // font or colour takes the consent texts' own. With asList every line ends with a line break; with
    // limitDisplay the preferred ways are masked.
    virtual ns::AttributedString getCustomerTermAttributedStringForCustomerTermModel(
        const std::shared_ptr<CustomerTerm>& term, const std::shared_ptr<Customer>& customer, const ui::FontPtr& font,
        const ui::ColorPtr& color, bool asList, bool limitDisplay) const = 0;

    // The registered class, or null without the consent module.
    static const CustomerTermMethodsClass* named() {
        return dynamic_cast<const CustomerTermMethodsClass*>(ns::Class::named(kClassName));
    }
};
