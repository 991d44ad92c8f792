/*
 * Describes the attributes class to the object runtime: its name, its platform parent and a
 * factory that makes an empty instance.
 */
#include "ZOVClasses/ZOVCollectionViewLayoutAttributes.h"

const ns::Class& ZOVCollectionViewLayoutAttributes::staticClass() {
    static const ns::Class cls("ZOVCollectionViewLayoutAttributes", &ui::CollectionViewLayoutAttributes::staticClass(),
                               [] { return std::make_shared<ZOVCollectionViewLayoutAttributes>(); });
    return cls;
}

const ns::Class& ZOVCollectionViewLayoutAttributes::objectClass() const { return staticClass(); }
