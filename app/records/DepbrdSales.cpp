/*
 * Tells whether a user's department is limited to listed brands: the user comes from the user
 * cache, and one query looks for a row of the department.
 */
#include "records/DepbrdSales.h"

#include "orm/NEBDbConnection.h"
#include "records/Iuser.h"

NEB_RECORD_DEFINE(DepbrdSales, [](NEBOrmClass& c) {
    c.setTable("depbrd_sales").setPrimaryKey({"depcode", "brand"}).setDataSource([] {
        return NEBOrmModel::getDatasourceName();
    });
})

bool DepbrdSales::hasMoreThanOneDepbrdSalesForIUserCode(const std::string& iuser) {
    std::shared_ptr<Iuser> user = iuser.empty() ? nullptr : Iuser::cachedIuserWithCode(iuser);
    if (!user) return false;
    const ns::Value& department = user->department();
    // One row settles the question, hence LIMIT 1; a null department equals no depcode in SQL.
    const ns::Value rows =
        NEBDbConnection::classQuery("SELECT 1 AS found FROM depbrd_sales WHERE depcode = ? LIMIT 1",
                                    ns::Array{department.isNull() ? ns::Value() : department}, nullptr, nullptr);
    return rows.isArray() && rows.count() > 0;
}
