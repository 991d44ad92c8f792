// Introspection of declared properties.
#pragma once

#include "ns/Object.h"
#include "ns/Value.h"

class NSObjectAdditions {
public:
    NSObjectAdditions() = delete;

    // Property name -> class name of every property the class itself declares (inherited ones not included)
    // whose type is a named object class; scalar properties are left out.
    static ns::Value allProperties(const ns::Class& cls);
};
