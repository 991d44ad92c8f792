// The look-up of the document screen by its class name.
#include "customers/edit/CustomerDocumentScreenInterface.h"

#include "ZOVClasses/ZOVViewController.h"

namespace {

// A new instance of the class of that name when it is a screen; null when the class is missing or is no screen.
std::shared_ptr<ZOVViewController> screenNamed(const char* name) {
    const ns::Class* cls = ns::Class::named(name);
    return cls ? std::dynamic_pointer_cast<ZOVViewController>(cls->create()) : nullptr;
}

template <class Interface, class Created>
Created created(const char* name) {
    Created made;
    made.screen = screenNamed(name);
    made.interface = dynamic_cast<Interface*>(made.screen.get());
    if (!made.interface) made.screen.reset();
    return made;
}

}  // namespace

CustomerDocumentScreenInterface::Created CustomerDocumentScreenInterface::newDocumentScreen() {
    return created<CustomerDocumentScreenInterface, Created>(kClassName);
}
CustomerDocumentScreenInterface* CustomerDocumentScreenInterface::of(const std::shared_ptr<ZOVViewController>& screen) {
    return dynamic_cast<CustomerDocumentScreenInterface*>(screen.get());
}
void CustomerDocumentScreenInterface::presentFromViewController(const std::shared_ptr<ui::ViewController>& from,
                                                                const std::shared_ptr<ModelDataPickerObject>& entry,
                                                                const std::shared_ptr<Customer>& customer) {
    if (const auto* cls = dynamic_cast<const CustomerDocumentScreenClass*>(ns::Class::named(kClassName)))
        cls->presentFromViewController(from, entry, customer);
}
