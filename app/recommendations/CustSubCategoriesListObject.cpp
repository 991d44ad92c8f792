/*
 * Pairs an offered sub-category with its choice row and publishes two of the sub-category's values
 * as named properties, so generic code can read them by key.
 */
#include "recommendations/CustSubCategoriesListObject.h"

#include "records/CustCategoryTran.h"
#include "records/CustSubCategory.h"

const ns::Class& CustSubCategoriesListObject::staticClass() {
    static const ns::Class cls(
        "CustSubCategoriesListObject", &ns::Class::rootClass(),
        [] { return std::make_shared<CustSubCategoriesListObject>(); },
        {
            {"descr",
             "NSString",
             [](const ns::Object& o) {
                 // An entry without a sub-category yields an empty value instead of following a
                 // null pointer. The cast relies on the getter being given an object of this
                 // class.
                 const auto& sub = static_cast<const CustSubCategoriesListObject&>(o).custSubCategory();
                 return sub ? sub->descr() : ns::Value();
             },
             {}},
            {"code",
             "NSString",
             [](const ns::Object& o) {
                 const auto& sub = static_cast<const CustSubCategoriesListObject&>(o).custSubCategory();
                 return sub ? sub->code() : ns::Value();
             },
             {}},
        });
    return cls;
}
const ns::Class& CustSubCategoriesListObject::objectClass() const { return staticClass(); }

namespace {
[[maybe_unused]] const ns::Class& kCustSubCategoriesListObjectRegistered = CustSubCategoriesListObject::staticClass();
}  // namespace
