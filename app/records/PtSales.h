// PtSales: the flat copy of one line of a customer's retail sale or return (table "pt_sales", key map, pda and
// line): the line with the header's dates, customer, store and user, and the quantity, value and VAT signed by the
// document type's direction; PtSalesLog is its change-log companion.
//
// The copies are made for a whole document at once by two statements that the caller runs, copy first, on its
// open connection inside its own transaction:
//
//     PtSales::copyStatementsForDt(*header).executeOn(connection);   // the pt_sales rows, then their log rows
//     auto copies = PtSales::fetchPtSalesForDt(header);              // cancelled copies included
//
// The document's key and the log time reach SQL as bound values, never as statement text.
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ns/Value.h"
#include "orm/NEBOrmModel.h"

class Dt;
class NEBDbConnection;

#define PT_SALES_COLUMNS(X)                                              \
    X(map, setMap, NSNumber)                                             \
    X(pda, setPda, NSString)                                             \
    X(line, setLine, NSNumber)                                           \
    X(insdate, setInsdate, NSDate)                                       \
    X(curdate, setCurdate, NSDate)                                       \
    X(customer, setCustomer, NSString)                                   \
    X(store, setStore, NSString)                                         \
    X(iuser, setIuser, NSString)                                         \
    X(canceled, setCanceled, NSNumber)                                   \
    X(is_return, setIs_return, NSNumber)                                 \
    X(item, setItem, NSString)                                           \
    X(is_sample, setIs_sample, NSNumber)                                 \
    X(price, setPrice, NSNumber)                                         \
    X(disc_perc, setDisc_perc, NSNumber)                                 \
    X(qty_gift, setQty_gift, NSNumber)                                   \
    X(qty, setQty, NSNumber)                                             \
    X(value, setValue, NSNumber)                                         \
    X(vat_value, setVat_value, NSNumber)                                 \
    X(justification, setJustification, NSString)                         \
    X(notes, setNotes, NSString)                                         \
    X(disc_limit_policy_data_id, setDisc_limit_policy_data_id, NSNumber) \
    X(dbupddate, setDbupddate, NSDate)

class PtSales : public NEBOrmModel {
    NEB_RECORD(PtSales, NEBOrmModel, PT_SALES_COLUMNS)

    // A statement text with "?" parameters and the values they take, in order.
    struct BoundStatement {
        std::string sql;
        ns::Array bindings;
        void executeOn(NEBDbConnection& connection) const;
    };
    struct CopyStatements {
        BoundStatement copy;
        BoundStatement log;
        // Runs the copy, then the log statement (a failure raises the connection's exception).
        void executeOn(NEBDbConnection& connection) const;
    };

    // The copy statement of the document: from dt_temp and pt_temp for a temporary header, else from dt and pt.
    static BoundStatement getInsertStatementForDt(const Dt& header);
    // The same for a header whose map and pda are given and whose tables are the temporary ones or not.
    static BoundStatement getInsertStatementForKey(const ns::Value& map, const std::string& pda, bool temporary);
    // The log statement: one INSERT log row (log_transfer 0, log_date now) per pt_sales row of the document.
    static BoundStatement getLogInsertStatementForDt(const Dt& header);
    static BoundStatement getLogInsertStatementForKey(const ns::Value& map, const std::string& pda);
    static CopyStatements copyStatementsForDt(const Dt& header);

    // The copies of the document ordered by line, cancelled ones included; nullopt for a null map or blank pda.
    static std::optional<std::vector<std::shared_ptr<PtSales>>> fetchPtSalesForDt(const std::shared_ptr<Dt>& header);
    static std::optional<std::vector<std::shared_ptr<PtSales>>> fetchPtSalesForKey(const ns::Value& map,
                                                                                   const std::string& pda);
};

class PtSalesLog : public PtSales {
    NEB_RECORD(PtSalesLog, PtSales, NEB_LOG_COLUMNS)
};
