#include "consent/CustomerTermTraceViewController.h"

#include "ui/Storyboard.h"

namespace {
const bool kScreensRegistered = (CustomerTermTraceViewController::registerScreens(), true);
}  // namespace

void CustomerTermTraceViewController::registerScreens() {
    static const bool registered = [] {
        ui::Storyboard::registerViewController(kStoryboardName, kStoryboardIdentifier,
                                               [] { return ZOVViewController::create<CustomerTermTraceViewController>(); });
        (void)staticClass();
        return true;
    }();
    (void)registered;
    (void)kScreensRegistered;
}

const ns::Class& CustomerTermTraceViewController::objectClass() const { return staticClass(); }

const ns::Class& CustomerTermTraceViewController::staticClass() {
    static const ns::Class cls(kClassName, &ZOVCustomerViewController::staticClass(),
                               [] { return ZOVViewController::newFromStoryboard<CustomerTermTraceViewController>(); });
    return cls;
}
