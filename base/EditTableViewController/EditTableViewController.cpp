#include "EditTableViewController/EditTableViewController.h"

const ns::Class& EditTableViewController::staticClass() {
    static const ns::Class cls("EditTableViewController", &ZOVViewController::staticClass(),
                               [] { return ZOVViewController::create<EditTableViewController>(); });
    return cls;
}
const ns::Class& EditTableViewController::objectClass() const { return staticClass(); }

namespace {
[[maybe_unused]] const ns::Class& kRegistered = EditTableViewController::staticClass();
}
