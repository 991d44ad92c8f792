/*
 * Registers the paged controller's runtime class under the platform's, with a factory that makes
 * an instance without arguments.
 */
#include "ZOVPageViewController.h"

#include <memory>

const ns::Class& ZOVPageViewController::staticClass() {
    static const ns::Class cls("ZOVPageViewController", &ui::PageViewController::staticClass(),
                               [] { return std::make_shared<ZOVPageViewController>(); });
    return cls;
}
const ns::Class& ZOVPageViewController::objectClass() const { return staticClass(); }
