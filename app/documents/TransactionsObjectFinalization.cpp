// The engine's finalisation, deletion and modification of documents: an unfinished document's temporary rows move
// into the final tables with their change-log rows in one immediate transaction, or are deleted in one.
//
// Only table and column names of the record classes are written into the statement texts; every value of a
// document (map, pda, customer, dates, line numbers) is bound.
#include <algorithm>
#include <atomic>
#include <exception>
#include <map>
#include <mutex>

#include "Categories/NSNumberAdditions.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "Synchro/SynchroMethods.h"
#include "documents/TransactionDocumentType.h"
#include "documents/TransactionsObject.h"
#include "documents/TransactionsObjectTesting.h"
#include "ns/Exception.h"
#include "orm/AppDBConnection.h"
#include "orm/NEBDbConnection.h"
#include "records/At.h"
#include "records/Customer.h"
#include "records/CustomerLoyalMethods.h"
#include "records/Document.h"
#include "records/Dt.h"
#include "records/Item.h"
#include "records/ItemBalanceInventory.h"
#include "records/Pt.h"
#include "records/PtSales.h"

namespace {

using Models = TransactionsObject::Models;

std::string dbDateText(const ns::Date& date) { return GlobalFormatters::dbDateTimeFormatter()->stringFromDate(date); }

// The stored columns of a record class joined by ",": its columns less the fields that live only in the model.
std::string storedColumnList(const NEBOrmClass& cls) {
    // Model-only fields are left out because a statement that named them would fail on a table
    // without such a column. Callers put the same text in the insert's column list and in its
    // select, so the two sides cannot drift apart in order.
    const std::vector<std::string>& modelOnly = cls.columnsThatExistInModelButNotInDatabase();
    std::string list;
    for (const std::string& column : cls.columnsNamesArray()) {
        if (std::find(modelOnly.begin(), modelOnly.end(), column) != modelOnly.end()) continue;
        if (!list.empty()) list += ",";
        list += column;
    }
    return list;
}

// An unknown name throws instead of returning null. Within the transaction the exception reaches
// modifyTempTransactions, which rolls everything back and reports the reason.
const NEBOrmClass& ormClassNamed(const std::string& name) {
    const NEBOrmClass* cls = NEBOrmClass::named(name);
    if (!cls) throw ns::Exception("NEBOrmException", "No record class " + name);
    return *cls;
}

// Compares addresses, not keys: two objects loaded for the same row count as different records.
bool containsModel(const Models& models, const NEBOrmModel* model) {
    return std::any_of(models.begin(), models.end(), [model](const auto& m) { return m.get() == model; });
}

// The lines of the document lose their zero-quantity rows, with the points of those lines (points of a line that
// no longer exists would be copied as orphans, or collide with the line renumbered into its number), and the rest
// are numbered 1, 2, 3 ... in their old order when there are gaps.
void finalizeTempLines(const ns::Value& map, const ns::Value& pda, NEBDbConnection& connection) {
    // Every statement below that binds this key has its placeholders in the order map, pda.
    const ns::Array key{map, pda};
    // ifnull makes a missing quantity count as zero, so a line stays only if at least one of its
    // two quantities is present and not zero.
    connection.execute(
        "delete from pt_temp \nwhere map = ? and pda = ? and ifnull(qty,0)=0 and ifnull(qty_transformation,0)=0", key);
    // Must follow the delete above, because it finds orphans by looking for lines that are no
    // longer there.
    connection.execute(
        "delete from pt_loyal_temp \nwhere map = ? and pda = ? \nand not exists (select 1 from pt_temp \n"
        "where pt_temp.map = pt_loyal_temp.map and pt_temp.pda = pt_loyal_temp.pda "
        "and pt_temp.line = pt_loyal_temp.line)",
        key);

    const ns::Array rows = connection.query(
        "select max(line) as maxLine,count(1) as totalLines \nfrom pt_temp \nwhere map = ? and pda = ?", key, nullptr,
        nullptr);
    if (rows.empty() || !rows.front().isDictionary()) return;
    const ns::Value& first = rows.front();
    const std::int64_t maxLine = first.contains("maxLine") ? first["maxLine"].integerValue() : 0;
    const std::int64_t totalLines = first.contains("totalLines") ? first["totalLines"].integerValue() : 0;
    // A document without lines still yields one row here, since the query is an aggregate; its
    // count of 0 ends the work.
    if (totalLines <= 0 || maxLine == totalLines) return;

    // A temporary table lives as long as its connection, so a leftover one would bring old rows
    // and carry on their numbering. newline has to start at 1 for each document.
    connection.execute(" drop table if  exists pt_temp_lines");
    // Maps each old number (line) to a number above all old ones (maxline) and to the final number
    // (newline), which the autoincrement key hands out.
    connection.execute(
        "CREATE  TEMPORARY TABLE if not exists [pt_temp_lines] ( \n           [map] INTEGER NOT NULL,\n"
        "           [line] INTEGER NOT NULL,\n           [pda] VARCHAR(100) NOT NULL,\n"
        "           [maxline] INTEGER NOT NULL,\n"
        "           [newline] INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT) ");
    // New numbers are given in the order the rows are inserted: the old line order.
    connection.execute(
        "insert into pt_temp_lines(map,line,pda,maxline) \nselect map,line,pda,? + line \nfrom pt_temp \n"
        "where map = ? and pda = ? \norder by line",
        ns::Array{ns::Value(maxLine), map, pda});
    for (const char* table : {"pt_temp", "pt_loyal_temp"}) {
        const std::string t = table;
        connection.execute("update " + t + " set line = \n(select pt_temp_lines.maxline from pt_temp_lines\nwhere " +
                           t + ".map = pt_temp_lines.map and " + t + ".pda = pt_temp_lines.pda and " + t +
                           ".line = pt_temp_lines.line)\nwhere exists (select 1 from pt_temp_lines\nwhere " + t +
                           ".map = pt_temp_lines.map and " + t + ".pda = pt_temp_lines.pda and " + t +
                           ".line = pt_temp_lines.line)");
        // Matches on maxline, so it depends on the first update having moved the rows already.
        connection.execute("update " + t + " set line = \n(select pt_temp_lines.newline from pt_temp_lines\nwhere " +
                           t + ".map = pt_temp_lines.map and " + t + ".pda = pt_temp_lines.pda and " + t +
                           ".line  = pt_temp_lines.maxline)\nwhere exists (select 1 from pt_temp_lines\nwhere " + t +
                           ".map = pt_temp_lines.map and " + t + ".pda = pt_temp_lines.pda and " + t +
                           ".line = pt_temp_lines.maxline)");
    }
    connection.execute("DROP TABLE if  exists pt_temp_lines");
}

// The customer's rows, logged for the second send channel only, unless an insert row of them is logged already.
void logCustomerForSend2(const std::string& className, const ns::Value& customer, const std::string& now,
                         NEBDbConnection& connection) {
    const NEBOrmClass& cls = ormClassNamed(className);
    const std::string& table = cls.table();
    // The customer table is keyed by its own code; another class's table refers to the customer
    // through a customer column.
    const std::string key = table == "customer" ? "code" : "customer";
    const std::string columns = storedColumnList(cls);
    // The 1 in log_transfer and 0 in log_transfer2 leave the row open for the second channel only;
    // the document's own log rows get 0 and 0. Binding order matters: the log date comes first, in
    // the select, then the customer for the where clause.
    connection.execute("insert into " + table + "_log(log_action,log_date,log_transfer,log_transfer2," + columns +
                           ")\nselect 'INSERT',?,1,0," + columns + " \nfrom " + table + " \nwhere " + key +
                           " = ? \nand not exists (select 1 from " + table +
                           "_log a where a.log_action = 'INSERT' "
                           "and a." +
                           key + " = " + table + "." + key + ")",
                       ns::Array{ns::Value(now), customer});
}

// True for a customer that is set and is not the default code. The null test comes first so that
// the text is read only from a real value.
bool isNamedCustomer(Dt& header) {
    const ns::Value& customer = header.customer();
    return !customer.isNull() && customer.stringValue() != Customer::defCustomerCode();
}

// The loyalty statements of the headers being finalised on this thread, built before the transaction's connection
// is taken: building them reads the store, the customer and the clubs, and a read that asked for a connection of
// its own while the transaction holds the database would wait for it (and, after its wait, take the handle over
// from the transaction).
thread_local std::map<const Dt*, std::optional<std::vector<std::string>>> t_loyaltyStatements;

// Fills the thread's statements on construction and clears them on destruction, so its lifetime
// must cover the whole transaction. The entries are keyed by the header's address, and clearing
// them keeps a later header at a reused address from getting old statements. It clears the whole
// map, so two of these must not overlap on one thread.
struct PreparedHeaders {
    explicit PreparedHeaders(const TransactionsObject::Dts& headers) {
        for (const auto& header : headers) {
            if (!header) continue;
            header->document();  // kept by the header for the statements' checks
            t_loyaltyStatements[header.get()] = CustomerLoyalMethods::customerLoyalsExecuteArrayForDt(header);
        }
    }
    ~PreparedHeaders() { t_loyaltyStatements.clear(); }
    PreparedHeaders(const PreparedHeaders&) = delete;
    PreparedHeaders& operator=(const PreparedHeaders&) = delete;
};

// A stored empty optional still counts as found and means there are no statements to run. Only a
// header that was not prepared on this thread has its statements built here.
std::optional<std::vector<std::string>> loyaltyStatementsFor(const std::shared_ptr<Dt>& header) {
    auto found = t_loyaltyStatements.find(header.get());
    if (found != t_loyaltyStatements.end()) return found->second;
    return CustomerLoyalMethods::customerLoyalsExecuteArrayForDt(header);
}

// The process's answer of isDtTransferActiveForSend2, worked out on first use.
struct Send2Answer {
    std::mutex mutex;
    std::optional<bool> answer;
};
Send2Answer& send2Answer() {
    static Send2Answer s;
    return s;
}

}  // namespace

// Makes the next isDtTransferActiveForSend2 work out its answer again; otherwise a test would see
// the answer cached by an earlier one.
void TransactionsObjectTesting::forgetDtTransferActiveForSend2() {
    std::lock_guard lock(send2Answer().mutex);
    send2Answer().answer.reset();
}

// ---- Preparing and finalising the engine's document ----------------------------------------------------------

std::optional<TransactionsObject::Models> TransactionsObject::prepareFinalizationWithError(ns::Error* error) {
    // The error is cleared but not set in this body. An empty result means there is no header or
    // nothing to save, and finalizeTransactionWithError carries on with an empty list in that
    // case.
    if (error) *error = ns::Error();
    const std::shared_ptr<Dt> header = dt();
    if (!header) return std::nullopt;

    Models result;
    header->setStatus(ns::Value(1));
    header->prepareInsert();

    // Links the source document forward to this one and queues it for saving, so both ends of the
    // link are stored together. Without a source the header's backward link is emptied, so that it
    // does not point to a document that is not there.
    if (std::shared_ptr<Dt> source = header->relFromDt()) {
        source->prepareUpdate();
        source->setRelmap_to(header->map());
        source->setRelpda_to(header->pda());
        result.push_back(source);
    } else {
        header->setRelmap_from(ns::Value());
        header->setRelpda_from(ns::Value());
    }

    // With temporary tables the result holds only what the table copy does not carry. The header
    // is absent because finalizeDtTempArray saves it itself, and temporary records are skipped
    // because their rows are moved by SQL.
    if (useTemporaryModels()) {
        for (const std::shared_ptr<NEBOrmModel>& model : otherModelsArray()) {
            if (!model || isTemporaryModel(model)) continue;
            // An activity keeps its own copy of the document key and the customer details, so
            // these are refreshed from the header just before saving. The club is filled in only
            // when the activity has none, which preserves one chosen earlier.
            if (auto activity = std::dynamic_pointer_cast<At>(model)) {
                activity->setMap(header->map());
                activity->setPdasales(header->pda());
                activity->setExist_anonymous(header->exist_anonymous());
                activity->setIs_tourist(header->is_tourist());
                activity->setCountry(header->country());
                activity->setMobile(header->mobile());
                activity->setMobile_dial_code(header->mobile_dial_code());
                if (activity->club().isNull() || activity->club().stringValue().empty())
                    activity->setClub(header->club());
            }
            if (model->isNew())
                model->prepareInsert();
            else
                model->prepareUpdate();
            result.push_back(model);
        }
    } else {
        // Without temporary tables nothing is moved by SQL, so the header, lines and other records
        // are all saved as objects by saveModelsArray.
        result.push_back(header);
        for (const auto& line : ptModelsArray()) result.push_back(line);
        for (const auto& model : otherModelsArray()) result.push_back(model);
    }

    // The document's imp_qty and exp_qty act as multipliers for the stock movement. With a total
    // of 3, an imp_qty of 0 and an exp_qty of 1, the stock's exp_qty rises by 3 and its imp_qty
    // stays the same. Without a document record both multipliers are 0.
    if (isItemBalanceInventoryEnabled()) {
        std::shared_ptr<Document> document = header->document();
        const std::int64_t docImp = document ? document->imp_qty().integerValue() : 0;
        const std::int64_t docExp = document ? document->exp_qty().integerValue() : 0;
        for (const auto& line : ptModelsArray()) {
            if (!line) continue;
            std::shared_ptr<Item> item = line->itemModel();
            std::shared_ptr<ItemBalanceInventory> stock = item ? item->itemBalanceInventoryObject() : nullptr;
            // Lines that share one stock object move it once: the first adds it to the result and
            // later ones are passed over here.
            if (!stock || containsModel(result, stock.get())) continue;
            const std::int64_t total = getTotalQtyForPtModel(line).integerValue();
            const std::int64_t imp = stock->imp_qty().integerValue() + total * docImp;
            const std::int64_t exp = stock->exp_qty().integerValue() + total * docExp;
            stock->setImp_qty(NSNumberAdditions::withRoundedDouble(static_cast<double>(imp)));
            stock->setExp_qty(NSNumberAdditions::withRoundedDouble(static_cast<double>(exp)));
            result.push_back(stock);
        }
    }

    if (result.empty()) return std::nullopt;
    return result;
}

void TransactionsObject::finalizeTransactionWithError(ns::Error* error) {
    finalizeTransactionWithError(error, std::nullopt);
}

void TransactionsObject::finalizeTransactionWithError(ns::Error* error, const std::optional<Models>& otherModels) {
    if (error) *error = ns::Error();
    const std::shared_ptr<Dt> header = dt();
    // A header that is already finalised is left alone and no error is reported, so a repeated
    // call does not move stock or copy rows again.
    if (!header || header->isFinalized()) return;

    // What preparing changes in memory (the header, its source, activities, stock records), so that a
    // finalisation that fails leaves the document as it was and can be tried again: a header left at status 1
    // would refuse every later try, and a stock record left moved would be moved twice by the next one.
    std::vector<std::pair<std::shared_ptr<NEBOrmModel>, std::shared_ptr<NEBOrmModel>>> before;
    // Pairs a model with a copy of its present state. A model met again, such as a stock record
    // shared by two lines, keeps its first copy.
    auto keep = [&before](const std::shared_ptr<NEBOrmModel>& model) {
        if (!model) return;
        for (const auto& kept : before)
            if (kept.first == model) return;
        before.emplace_back(model, model->copy());
    };
    // These copies must be taken before prepareFinalizationWithError runs, or they would hold the
    // changed values. Whatever that method learns to change has to be kept here as well.
    keep(header);
    keep(header->relFromDt());
    for (const auto& model : otherModelsArray()) keep(model);
    if (isItemBalanceInventoryEnabled())
        for (const auto& line : ptModelsArray())
            if (std::shared_ptr<Item> item = line ? line->itemModel() : nullptr)
                keep(item->itemBalanceInventoryObject());

    ns::Error failure;
    std::optional<Models> prepared = prepareFinalizationWithError(&failure);
    Models records = prepared.value_or(Models{});
    if (!failure.isSet() && otherModels) {
        // A caller's record is moved to the end instead of being listed twice: prepared A, B, C
        // with the caller's A becomes B, C, A. The caller's records are therefore saved last, in
        // the caller's order.
        for (const auto& model : *otherModels) {
            if (!model) continue;
            records.erase(std::remove(records.begin(), records.end(), model), records.end());
            records.push_back(model);
        }
    }

    if (!failure.isSet()) {
        // The result goes into a local error instead of the caller's, since the caller may pass
        // null and the restore below still has to know about a failure.
        if (useTemporaryModels())
            finalizeTempTransaction(header, records.empty() ? std::nullopt : std::optional<Models>(records), &failure);
        else
            NEBOrmModel::saveModelsArray(records, &failure);
    }
    if (failure.isSet()) {
        // Values are copied back into the same objects, so the engine and others that hold these
        // pointers see the restored state.
        for (const auto& [model, copy] : before) model->copyFromModel(copy.get(), {}, true);
        ns::setError(error, failure);
    }
}

// Acts only on documents kept in temporary tables; for others it returns without deleting
// anything.
void TransactionsObject::deleteTransactionWithError(ns::Error* error) {
    const std::shared_ptr<Dt> header = dt();
    if (!header || !useTemporaryModels()) return;
    deleteTempTransaction(header, error);
}

// ---- The transaction on the temporary tables -------------------------------------------------------------------

void TransactionsObject::finalizeTempTransaction(const std::shared_ptr<Dt>& dtTemp,
                                                 const std::optional<Models>& otherModels, ns::Error* error) {
    if (error) *error = ns::Error();
    if (!dtTemp) return;
    std::optional<std::vector<Models>> lists;
    // One list for the one header: finalizeDtTempArray pairs lists with headers by position and
    // needs equal counts.
    if (otherModels) lists = std::vector<Models>{*otherModels};
    modifyTempTransactions({dtTemp}, lists, kActionFinalize, error);
}

void TransactionsObject::deleteTempTransaction(const std::shared_ptr<Dt>& dtTemp, ns::Error* error) {
    if (error) *error = ns::Error();
    if (!dtTemp) return;
    modifyTempTransactions({dtTemp}, std::nullopt, kActionDelete, error);
}

// Finalising copies the rows and then deletes the temporary ones; any action other than
// kActionFinalize only deletes. Reads that might need a connection come first, then the connection
// is taken, then the transaction begins. Failures are reported through error, not thrown on.
void TransactionsObject::modifyTempTransactions(const Dts& dtTemps,
                                                const std::optional<std::vector<Models>>& otherModels,
                                                const std::string& action, ns::Error* error) {
    if (error) *error = ns::Error();
    if (dtTemps.empty()) return;

    // Declared at function level so that the statements stay available until the transaction has
    // ended.
    std::optional<PreparedHeaders> prepared;
    if (action == kActionFinalize) {
        try {
            prepared.emplace(dtTemps);
        } catch (const std::exception& failure) {
            const auto* named = dynamic_cast<const ns::Exception*>(&failure);
            ns::setError(error, ns::Error(named ? named->reason() : std::string(failure.what()), 0));
            return;
        }
    }
    // Called only to fill the cached answer. finalizeDtTempArray asks again while the transaction
    // is open and then gets it without working it out there.
    isDtTransferActiveForSend2();

    AppDBConnection& holder = AppDBConnection::sharedDBConnection();
    ns::Error connectionError;
    std::shared_ptr<NEBDbConnection> connection = holder.connectionWithError(&connectionError);
    if (connectionError.isSet() || !connection) {
        ns::setError(error, connectionError);
        // A connection that came with an error is still handed back to its holder.
        if (connection) holder.closeConnection(connection);
        return;
    }

    // Tells a failed begin from a later failure, as only a transaction that was started may be
    // rolled back.
    bool begun = false;
    try {
        connection->beginTransaction();
        begun = true;
        if (action == kActionFinalize) finalizeDtTempArray(dtTemps, otherModels, *connection);
        // Runs in the same transaction as the copy, so after a commit the rows are in the final
        // tables only, and after a rollback they are still in the temporary ones.
        deleteDtTempArray(dtTemps, *connection);
        connection->commitTransaction();
    } catch (const std::exception& failure) {
        const auto* named = dynamic_cast<const ns::Exception*>(&failure);
        // Recorded before the rollback, so that a second failure there cannot replace the first.
        ns::setError(error, ns::Error(named ? named->reason() : std::string(failure.what()), 0));
        if (begun) {
            try {
                connection->rollbackTransaction();
            } catch (const std::exception&) {
                // The failure already reported is the one that matters; the connection is handed back below.
            }
        }
    }
    // Reached after a commit and after a handled failure alike.
    holder.closeConnection(connection);
}

void TransactionsObject::finalizeDtTempArray(const Dts& dtTemps, const std::optional<std::vector<Models>>& otherModels,
                                             NEBDbConnection& connection) {
    // When the counts differ, no list is used at all: two headers with one list save none of its
    // records, since it would be unclear which header they belong to.
    const bool listsMatch = otherModels && otherModels->size() == dtTemps.size();
    for (std::size_t index = 0; index < dtTemps.size(); ++index) {
        const std::shared_ptr<Dt>& header = dtTemps[index];
        if (!header) continue;
        const ns::Value map = header->map();
        const ns::Value pda = header->pda();
        const ns::Array key{map, pda};

        // The copy below reads table rows, not the object, so changes made in memory, such as the
        // new status, must be written first.
        header->saveOnConnection(&connection);

        if (auto loyalty = loyaltyStatementsFor(header))
            for (const std::string& statement : *loyalty) connection.execute(statement);

        // The header's date is stamped on the lines and their points below; a header without a
        // date gives them null.
        const ns::Value curdate =
            header->curdate().isDate() ? ns::Value(dbDateText(header->curdate().dateValue())) : ns::Value();
        // The class order matters. Handling pt also cleans and renumbers pt_loyal_temp, which must
        // happen before pt_loyal is copied, and gt_temp must lose its zero rows before
        // gt_shipping_temp is checked against it.
        for (const std::string& className : transactionClassNamesArray()) {
            const NEBOrmClass& cls = ormClassNamed(className);
            const std::string& t = cls.table();
            const std::string tt = t + "_temp";
            if (t == "pt") finalizeTempLines(map, pda, connection);
            if (t == "pt" || t == "pt_loyal")
                connection.execute("update " + tt + " set curdate = ? where map = ? and pda = ?",
                                   ns::Array{curdate, map, pda});
            if (t == "gt")
                connection.execute("delete from " + tt + " \nwhere map = ? and pda = ? and ifnull(qty,0)=0", key);
            // Shipping rows go only when the document has no gt_temp row left; a single remaining
            // one keeps them all.
            if (t == "gt_shipping")
                connection.execute(
                    "delete from gt_shipping_temp \nwhere gt_shipping_temp.map = ? \nand gt_shipping_temp.pda = ? \n"
                    "and not exists \n(select 1 from gt_temp \nwhere gt_temp.map = ? \nand gt_temp.pda = ? \n"
                    "and gt_temp.map = gt_shipping_temp.map \nand gt_temp.pda = gt_shipping_temp.pda)",
                    ns::Array{map, pda, map, pda});

            // Called after the cleaning and before the copy, so what an override changes in the
            // temporary table reaches both the final table and the log.
            finalizeTempTable(tt, header, connection);

            // Copies by position, so each temporary table must have the same columns in the same
            // order as its final table. A column added to one has to be added to the other at the
            // same place.
            connection.execute("insert into " + t + " \nselect * from " + tt + " \nwhere map=? and pda=?", key);
            const std::string columns = storedColumnList(cls);
            // Reads the temporary table, so it has to run before deleteDtTempArray empties it.
            connection.execute("insert into " + t + "_log(log_action,log_date,log_transfer,log_transfer2," + columns +
                                   ") \nselect 'INSERT',?,0,0," + columns + " \nfrom " + tt +
                                   " \nwhere map=? and pda=?",
                               ns::Array{ns::Value(dbDateText(ns::Date::now())), map, pda});

            // Tied to the dt pass so that it runs once per document, not once per table.
            if (t == "dt" && Document::isCustomerSalesGroupTransaction(header.get()) && isNamedCustomer(*header) &&
                isDtTransferActiveForSend2()) {
                const std::string now = dbDateText(ns::Date::now());
                logCustomerForSend2("Customer", header->customer(), now, connection);
                logCustomerForSend2("ClubCustomer", header->customer(), now, connection);
            }
        }

        didFinalizeDtTemp(header, listsMatch ? std::optional<Models>((*otherModels)[index]) : std::nullopt, connection);
    }
}

// Does nothing by default; it is the point where a derived engine can adjust a temporary table
// before it is copied.
void TransactionsObject::finalizeTempTable(const std::string& /*tempTable*/, const std::shared_ptr<Dt>& /*dtTemp*/,
                                           NEBDbConnection& /*connection*/) {}

// Runs once per header, after all its tables are copied and before the commit. An exception from
// here undoes the whole finalisation.
void TransactionsObject::didFinalizeDtTemp(const std::shared_ptr<Dt>& dtTemp, const std::optional<Models>& otherModels,
                                           NEBDbConnection& connection) {
    if (!dtTemp) return;
    const std::int64_t type = transactiondocs::tranTypeOf(*dtTemp);
    if (isNamedCustomer(*dtTemp) && (type == 2 || type == 3))
        PtSales::copyStatementsForDt(*dtTemp).executeOn(connection);
    if (!otherModels) return;
    // Saved on the transaction's own connection, so these records are committed or rolled back
    // together with the document.
    for (const auto& model : *otherModels)
        if (model) model->saveOnConnection(&connection);
}

void TransactionsObject::deleteDtTempArray(const Dts& dtTemps, NEBDbConnection& connection) {
    for (const auto& header : dtTemps) {
        if (!header) continue;
        const ns::Array key{header->map(), header->pda()};
        // Matches by document key alone, so it removes the document's rows from every listed
        // table, whatever their state.
        for (const std::string& table : tempTablesArray())
            connection.execute("delete from " + table + " where map=? and pda=?", key);
    }
}

// Names the classes whose temporary rows are copied, in the order finalizeDtTempArray relies on. A
// class added here also needs its table in tempTablesArray, or its rows would stay behind after
// the copy.
const std::vector<std::string>& TransactionsObject::transactionClassNamesArray() {
    static const std::vector<std::string> names{"Dt", "Pt", "PtLoyal", "Gt", "GtShipping"};
    return names;
}

// The tables of transactionClassNamesArray in reverse, so dependent rows go before the rows they
// belong to and the header goes last. A table listed only here would be emptied without being
// copied.
const std::vector<std::string>& TransactionsObject::tempTablesArray() {
    static const std::vector<std::string> tables{"gt_shipping_temp", "gt_temp", "pt_loyal_temp", "pt_temp", "dt_temp"};
    return tables;
}

// The lock is held while the answer is worked out, so a second thread waits and gets the same one.
// The answer then stays for the life of the process, and a later change of the send settings is
// not noticed. If the lookup throws, nothing is stored and the next call tries again.
bool TransactionsObject::isDtTransferActiveForSend2() {
    Send2Answer& s = send2Answer();
    std::lock_guard lock(s.mutex);
    if (!s.answer) s.answer = SynchroMethods::isClassSentBySend2("Dt");
    return *s.answer;
}
