/*
 * Registers the record's table, its two-part key and its data source.
 */
#include "records/DepBrd.h"

NEB_RECORD_DEFINE(DepBrd, [](NEBOrmClass& c) {
    c.setTable("depbrd").setPrimaryKey({"depcode", "brand"}).setAutoIncremented(false).setDataSource([] {
        return NEBOrmModel::getDatasourceName();
    });
})
