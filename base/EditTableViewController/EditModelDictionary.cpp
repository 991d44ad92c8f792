/*
 * Gives the dictionary its runtime class, built on the first call and then shared, whose factory
 * makes an empty dictionary.
 */
#include "EditTableViewController/EditModelDictionary.h"

const ns::Class& EditModelDictionary::staticClass() {
    static const ns::Class cls("EditModelDictionary", &ns::Class::rootClass(),
                               [] { return std::static_pointer_cast<ns::Object>(EditModelDictionary::create()); });
    return cls;
}
const ns::Class& EditModelDictionary::objectClass() const { return staticClass(); }
