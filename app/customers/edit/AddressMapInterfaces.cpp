/*
 * Creates screens and services of other modules by class name and hands them out through their
 * interfaces alone. Each factory asks the runtime for the class, creates an object and casts it to
 * the interface. A missing class or a failed cast ends as an empty result instead of an error, so
 * callers test for null and carry on.
 */
#include "customers/edit/AddressMapInterfaces.h"

#include "customers/edit/BarcodeScannerInterface.h"
#include "ui/ViewController.h"

namespace {
std::shared_ptr<ns::Object> newObjectOfClass(const char* name) {
    const ns::Class* cls = ns::Class::named(name);
    return cls ? cls->create() : nullptr;
}
}  // namespace

std::shared_ptr<GoogleGeocodingApiInterface> GoogleGeocodingApiInterface::newSearch() {
    return std::dynamic_pointer_cast<GoogleGeocodingApiInterface>(newObjectOfClass("GoogleGeocodingApi"));
}

GoogleMapViewControllerInterface::MapScreen GoogleMapViewControllerInterface::newMapScreen() {
    auto object = newObjectOfClass("GoogleMapViewController");
    auto screen = std::dynamic_pointer_cast<ui::ViewController>(object);
    auto interface = std::dynamic_pointer_cast<GoogleMapViewControllerInterface>(object);
    // Both casts look at the same object, so the returned pointers share its ownership. A
    // half-filled pair is never returned, and callers may therefore test either part alone.
    if (!screen || !interface) return {};
    return {screen, interface};
}

void SendEmailToCustomerInterface::sendEmailToCustomerWith(const std::shared_ptr<ns::Object>& customer) {
    if (auto mail = std::dynamic_pointer_cast<SendEmailToCustomerInterface>(newObjectOfClass("SendEmailToCustomer")))
        mail->sendEmailToCustomer(customer);
}

BarcodeScannerInterface::Scanner BarcodeScannerInterface::newScanner() {
    auto object = newObjectOfClass("BarcodeScannerViewController");
    auto screen = std::dynamic_pointer_cast<ui::ViewController>(object);
    auto interface = std::dynamic_pointer_cast<BarcodeScannerInterface>(object);
    if (!screen || !interface) return {};
    return {screen, interface};
}
