#include "shell/AppMainViewController.h"

const ns::Class& AppMainViewController::staticClass() {
    static const ns::Class cls("AppMainViewController", &MenuMainViewController::staticClass(),
                               [] { return ZOVViewController::newFromXib<AppMainViewController>(); });
    return cls;
}

const ns::Class& AppMainViewController::objectClass() const { return staticClass(); }

namespace {
// Looked up by name by the start-up screen: registered when the library loads.
[[maybe_unused]] const ns::Class& kRegistered = AppMainViewController::staticClass();
}  // namespace

AppMainViewController::AppMainViewController() = default;
AppMainViewController::~AppMainViewController() = default;
