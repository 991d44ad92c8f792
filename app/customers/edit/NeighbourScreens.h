// The look-up of a neighbour's screen by its class name, shared by the interfaces through which the customer screens
// reach screens of modules built separately (consent, consultation, documents, activities). A class that is missing,
// makes no screen or lacks the interface gives no screen, as the platform's lookup of a missing class answers nil.
//
// Threads: main thread only, as the screens.
#pragma once

#include <memory>

#include "ZOVClasses/ZOVViewController.h"
#include "ns/Object.h"

namespace neighbourscreens {

// A new screen of the class registered under that name; null when the class is missing or makes no screen.
inline std::shared_ptr<ZOVViewController> screenNamed(const char* name) {
    const ns::Class* cls = ns::Class::named(name);
    return cls ? std::dynamic_pointer_cast<ZOVViewController>(cls->create()) : nullptr;
}

// A new screen with its interface (Created holds `screen` and `interface`); both null unless the screen has it.
template <class Interface, class Created>
Created created(const char* name) {
    Created made;
    made.screen = screenNamed(name);
    made.interface = dynamic_cast<Interface*>(made.screen.get());
    if (!made.interface) made.screen.reset();
    return made;
}

}  // namespace neighbourscreens
