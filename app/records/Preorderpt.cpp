#include "records/Preorderpt.h"

#include "orm/NEBDbConnection.h"

NEB_RECORD_DEFINE(Preorderpt, [](NEBOrmClass& c) {
    c.setTable("preorderpt")
        .setPrimaryKey({"prid", "line"})
        .setAutoIncremented(false)
        .setDataSource([] { return NEBOrmModel::getDatasourceName(); })
        .setColumnsThatExistInModelButNotInDatabase({"itemtype"});
})

namespace {

Preorderpt::Lines queryLines(const char* sql, const ns::Value& prid) {
    Preorderpt::Lines lines;
    if (prid.isNull()) return lines;
    for (const ns::Value& row :
         NEBDbConnection::classQuery(sql, ns::Array{prid}, &Preorderpt::staticOrmClass(), nullptr).array())
        if (auto line = row.objectAs<Preorderpt>()) lines.push_back(std::move(line));
    return lines;
}

}  // namespace

Preorderpt::Lines Preorderpt::fetchPreorderPtForPrId(const ns::Value& prid) {
    return queryLines(
        "select preorderpt.*,item.itemtype from preorderpt inner join item on item.code = preorderpt.item where prid = "
        "? order by line",
        prid);
}

Preorderpt::Lines Preorderpt::fetchPreorderNotExistingPtForPrId(const ns::Value& prid) {
    return queryLines(
        "select preorderpt.* from preorderpt where prid = ? and not exists (select 1 from item where item.code = "
        "preorderpt.item) order by line",
        prid);
}
