// The look-up of the document screen by its class name.
#include "customers/edit/CustomerDocumentScreenInterface.h"

#include "ZOVClasses/ZOVViewController.h"
#include "customers/edit/NeighbourScreens.h"

using neighbourscreens::created;

CustomerDocumentScreenInterface::Created CustomerDocumentScreenInterface::newDocumentScreen() {
    return created<CustomerDocumentScreenInterface, Created>(kClassName);
}
// Asks the registered class object and creates no screen. A cast of null gives null, so a missing
// class, or one of another kind, answers false.
bool CustomerDocumentScreenInterface::isAvailable() {
    const auto* cls = dynamic_cast<const CustomerDocumentScreenClass*>(ns::Class::named(kClassName));
    return cls && cls->makesScreenOnThisDevice();
}
// The cast also accepts a null screen and then gives null.
CustomerDocumentScreenInterface* CustomerDocumentScreenInterface::of(const std::shared_ptr<ZOVViewController>& screen) {
    return dynamic_cast<CustomerDocumentScreenInterface*>(screen.get());
}
void CustomerDocumentScreenInterface::presentFromViewController(const std::shared_ptr<ui::ViewController>& from,
                                                                const std::shared_ptr<ModelDataPickerObject>& entry,
                                                                const std::shared_ptr<Customer>& customer) {
    // The operation belongs to the class object, so no screen has to exist before the call. The
    // class decides itself what to open for the entry.
    if (const auto* cls = dynamic_cast<const CustomerDocumentScreenClass*>(ns::Class::named(kClassName)))
        cls->presentFromViewController(from, entry, customer);
}
