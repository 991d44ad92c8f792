// The look-ups of the activity editor and the appointment screen by their class names.
#include "customers/edit/CustomerActivityScreensInterface.h"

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

CustomerActivityEditScreenInterface::Created CustomerActivityEditScreenInterface::newActivityEditScreen() {
    return created<CustomerActivityEditScreenInterface, Created>(kClassName);
}
CustomerActivityEditScreenInterface* CustomerActivityEditScreenInterface::of(
    const std::shared_ptr<ZOVViewController>& screen) {
    return dynamic_cast<CustomerActivityEditScreenInterface*>(screen.get());
}
void CustomerActivityEditScreenInterface::presentFromViewController(const std::shared_ptr<ui::ViewController>& from,
                                                                    const std::shared_ptr<ModelDataPickerObject>& entry,
                                                                    const std::shared_ptr<Customer>& customer) {
    if (const auto* cls = dynamic_cast<const CustomerActivityEditScreenClass*>(ns::Class::named(kClassName)))
        cls->presentFromViewController(from, entry, customer);
}

CustomerAppointmentScreenInterface::Created CustomerAppointmentScreenInterface::newAppointmentScreen() {
    return created<CustomerAppointmentScreenInterface, Created>(kClassName);
}
CustomerAppointmentScreenInterface* CustomerAppointmentScreenInterface::of(
    const std::shared_ptr<ZOVViewController>& screen) {
    return dynamic_cast<CustomerAppointmentScreenInterface*>(screen.get());
}
