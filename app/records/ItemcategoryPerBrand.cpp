/*
 * Maps the brand-per-category table and tells by a probe, which may stop at the first row, whether
 * it holds anything.
 */
#include "records/ItemcategoryPerBrand.h"

#include "orm/NEBDbConnection.h"

NEB_RECORD_DEFINE(ItemcategoryPerBrand, [](NEBOrmClass& c) {
    c.setTable("itemcategory_per_brand").setPrimaryKey({"itemcategory", "groups"});
})

bool ItemcategoryPerBrand::shouldSearchItemcategoryPerBrand() {
    const ns::Value rows = NEBDbConnection::classQuery("SELECT 1 AS found FROM itemcategory_per_brand LIMIT 1");
    return rows.isArray() && rows.count() > 0;
}
