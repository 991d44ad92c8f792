// The look-ups of the activity editor and the appointment screen by their class names.
#include "customers/edit/CustomerActivityScreensInterface.h"

#include "ZOVClasses/ZOVViewController.h"
#include "customers/edit/NeighbourScreens.h"

using neighbourscreens::created;

CustomerActivityEditScreenInterface::Created CustomerActivityEditScreenInterface::newActivityEditScreen() {
    return created<CustomerActivityEditScreenInterface, Created>(kClassName);
}
CustomerActivityEditScreenInterface* CustomerActivityEditScreenInterface::of(
    const std::shared_ptr<ZOVViewController>& screen) {
    // A dynamic_cast of a null pointer gives null, so an empty screen and a screen without the
    // interface answer alike. The raw pointer does not own the screen and is valid only while
    // someone holds it.
    return dynamic_cast<CustomerActivityEditScreenInterface*>(screen.get());
}
void CustomerActivityEditScreenInterface::presentFromViewController(const std::shared_ptr<ui::ViewController>& from,
                                                                    const std::shared_ptr<ModelDataPickerObject>& entry,
                                                                    const std::shared_ptr<Customer>& customer) {
    // The operation belongs to the class object, so no editor is created here. A class registered
    // as a plain ns::Class fails the cast and is treated like a missing one.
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
bool CustomerAppointmentScreenInterface::isAvailable() {
    const ns::Class* cls = ns::Class::named(kClassName);
    if (!cls) return false;
    const auto* screens = dynamic_cast<const CustomerAppointmentScreenClass*>(cls);
    // The cast result is null for a class registered without the device question, and that counts
    // as yes; only a CustomerAppointmentScreenClass can refuse.
    return !screens || screens->opensOnThisDevice();
}
