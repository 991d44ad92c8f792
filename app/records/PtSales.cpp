/*
 * Builds the SQL that copies the lines of a type 3 document into pt_sales and logs the copied rows
 * in pt_sales_log, and reads the copies back. Each statement is prepared as text plus bound values
 * and touches the database only when executeOn is called. The ForDt methods take the key and the
 * choice of tables from the header and hand over to the ForKey methods, which do the work. The log
 * statement selects from pt_sales, so it finds the new rows only once the copy has run.
 */
#include "records/PtSales.h"

#include "GeneralClasses/GlobalFormatters.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/Dt.h"
#include "records/RecordValues.h"

namespace {

// One text serves as both the target list and the select list of the log statement, so the columns
// pair by position whatever their order. A column added to the record must therefore exist in both
// tables.
std::string joinedColumns() {
    std::string text;
    for (const std::string& column : PtSales::staticOrmClass().columnsNamesArray()) {
        if (!text.empty()) text += ",";
        text += column;
    }
    return text;
}

}  // namespace

NEB_RECORD_DEFINE(PtSales, [](NEBOrmClass& c) {
    c.setTable("pt_sales")
        .setPrimaryKey({"map", "pda", "line"})
        .setAutoIncremented(false)
        .setDataSource([] { return NEBOrmModel::getDatasourceName(); })
        .setLogModelClass("PtSalesLog");
})
NEB_RECORD_DEFINE(PtSalesLog, [](NEBOrmClass& c) {
    c.setTable("pt_sales_log")
        .setPrimaryKey({"log_id"})
        .setAutoIncremented(true)
        .setNotNull({})
        .setEnableOriginalRecord(false);
})

void PtSales::BoundStatement::executeOn(NEBDbConnection& connection) const { connection.execute(sql, bindings); }

// Opens no transaction itself: when the copy raises, the log is not run, but when the log raises,
// the copied rows stay until the caller rolls back.
void PtSales::CopyStatements::executeOn(NEBDbConnection& connection) const {
    copy.executeOn(connection);
    log.executeOn(connection);
}

PtSales::BoundStatement PtSales::getInsertStatementForKey(const ns::Value& map, const std::string& pda,
                                                          bool temporary) {
    // Only the two fixed pairs of table names are written into the text; the document's key is bound.
    const std::string dtTable = temporary ? "dt_temp" : "dt";
    const std::string ptTable = temporary ? "pt_temp" : "pt";
    // The sign is document.exp_qty - document.imp_qty. With vsales2 or vsales3 at 1, qty is pt.qty
    // times the sign, and value and VAT are 0: exp_qty 0, imp_qty 1 and pt.qty 2 give -2. Other
    // lines use their own exp minus imp for qty and value, so only their VAT needs the sign. The
    // inner joins drop a line whose item or item type is not found.
    std::string sql =
        "insert into pt_sales(map,pda,line,insdate,curdate,customer,store,iuser,canceled, \n"
        "                       is_return,item,is_sample,price,disc_perc,qty_gift,qty,value,vat_value,justification,"
        "notes,disc_limit_policy_data_id) \n"
        "select pt.map,pt.pda,pt.line, \n"
        "dt.insdate,dt.curdate,dt.customer,dt.store,dt.iuser,ifnull(dt.canceled,0), \n"
        "document.is_return as is_return, \n"
        "pt.item,ifnull(itemtype.vsales2,0) as is_sample, \n"
        "pt.price,pt.disc_perc,pt.qty_gift, \n"
        "(case when ifnull(itemtype.vsales2,0) = 1 or ifnull(itemtype.vsales3,0) = 1 then (document.exp_qty - "
        "document.imp_qty) * pt.qty else (pt.exp_qty - pt.imp_qty)  end )  as qty, \n"
        "(case when ifnull(itemtype.vsales2,0) = 1 or ifnull(itemtype.vsales3,0) = 1 then 0 else (pt.exp_value - "
        "pt.imp_value) end) as value, \n"
        "(case when ifnull(itemtype.vsales2,0) = 1 or ifnull(itemtype.vsales3,0) = 1 then 0 else (document.exp_qty - "
        "document.imp_qty) * (pt.vat_value) end) as vat_value, \n"
        "pt.justification,pt.notes,pt.disc_limit_policy_data_id \n"
        "from document \n"
        "inner join " +
        dtTable + " as dt on document.code=dt.doccode \n" + "inner join " + ptTable +
        " as pt on pt.map = dt.map and pt.pda = dt.pda \n"
        "inner join item on item.code = pt.item \n"
        "inner join itemtype on itemtype.code = item.itemtype \n"
        "where document.type=3 \n"
        "and dt.map = ? and dt.pda = ?";
    return {std::move(sql), ns::Array{map, ns::Value(pda)}};
}

PtSales::BoundStatement PtSales::getLogInsertStatementForKey(const ns::Value& map, const std::string& pda) {
    const std::string columns = joinedColumns();
    // The parameters are filled in text order: log_date, map, pda. Each run logs all rows the
    // document has in pt_sales, so a second run logs them again.
    std::string sql = "insert into pt_sales_log \n(log_action,log_date,log_transfer," + columns +
                      ")\nselect 'INSERT',?,0," + columns + "\nfrom pt_sales where map=? and pda=?";
    // The time is taken when the statement is built, not when it runs, and all log rows of the
    // document share it.
    const ns::Value now(GlobalFormatters::dbDateTimeFormatter()->stringFromDate(ns::Date::now()));
    return {std::move(sql), ns::Array{now, map, ns::Value(pda)}};
}

std::optional<std::vector<std::shared_ptr<PtSales>>> PtSales::fetchPtSalesForKey(const ns::Value& map,
                                                                                 const std::string& pda) {
    // The search finds nothing in an empty text as well as in one of blanks, so both count as no
    // key. A usable key without copies gives an empty list instead.
    if (map.isNull() || pda.find_first_not_of(" \t\r\n") == std::string::npos) return std::nullopt;
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    select->whereOperatorValue("map", "=", map);
    select->whereOperatorValue("pda", "=", ns::Value(pda), "AND");
    select->orderBy("line");
    return select->query<PtSales>();
}

// ---- With the document header ----

PtSales::BoundStatement PtSales::getInsertStatementForDt(const Dt& header) {
    // The cast gives a null pointer, read as false, unless the header is a DtTemp; the header's
    // runtime type alone picks the tables.
    return getInsertStatementForKey(header.map(), textOf(header.pda()), dynamic_cast<const DtTemp*>(&header));
}

PtSales::BoundStatement PtSales::getLogInsertStatementForDt(const Dt& header) {
    return getLogInsertStatementForKey(header.map(), textOf(header.pda()));
}

PtSales::CopyStatements PtSales::copyStatementsForDt(const Dt& header) {
    return {getInsertStatementForDt(header), getLogInsertStatementForDt(header)};
}

std::optional<std::vector<std::shared_ptr<PtSales>>> PtSales::fetchPtSalesForDt(const std::shared_ptr<Dt>& header) {
    if (!header) return std::nullopt;
    return fetchPtSalesForKey(header->map(), textOf(header->pda()));
}
