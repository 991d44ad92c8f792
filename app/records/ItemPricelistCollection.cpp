/*
 * Keeps the local price list rows of items and brings them up to date from the server. A refresh
 * first checks the connection, then builds a procedure call that carries the newest local update
 * date, and finally runs the statements the server answers against the local database. Reading a
 * price row or testing whether the table has rows works on local data alone.
 */
#include "records/ItemPricelistCollection.h"

#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "SetupClasses/InfoPlist.h"
#include "Synchro/ServerTextLiteral.h"
#include "ns/Strings.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/DiscountRecordSupport.h"
#include "records/RecordHelpers.h"

using discountsupport::textOf;

// The data source is given as a function, not as a fixed name.
NEB_RECORD_DEFINE(ItemPricelistCollection, [](NEBOrmClass& c) {
    c.setTable("item_pricelist_collection")
        .setPrimaryKey({"store", "item", "pda"})
        .setAutoIncremented(false)
        .setLogModelClass("ItemPricelistCollectionLog")
        .setDataSource([] { return NEBOrmModel::getDatasourceName(); });
})
NEB_RECORD_DEFINE(ItemPricelistCollectionLog, [](NEBOrmClass& c) {
    // The log table names no log class of its own, unlike the table it belongs to.
    c.setTable("item_pricelist_collection_log")
        .setPrimaryKey({"log_id"})
        .setAutoIncremented(true)
        .setLogModelClass("")
        .setEnableOriginalRecord(false);
})

void ItemPricelistCollection::initWithDefaultValues() {
    NEBOrmModel::initWithDefaultValues();
    prepareInsert();
}

std::shared_ptr<ItemPricelistCollection> ItemPricelistCollection::fetchItemPricelistCollectionForItem(
    const std::string& item) {
    // The filter covers item and store but not pda, the third key column, so more than one row can
    // match; the first one answered is used.
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    select->whereOperatorValue("item_pricelist_collection.item", "=", ns::Value(item));
    select->whereOperatorValue("item_pricelist_collection.store", "=", ns::Value(recordhelpers::currentStoreCode()),
                               "AND");
    std::vector<std::shared_ptr<ItemPricelistCollection>> rows = select->query<ItemPricelistCollection>();
    return rows.empty() ? nullptr : rows.front();
}

bool ItemPricelistCollection::tableHasRows() {
    // One row is enough to prove the table is not empty, so nothing is counted.
    ns::Value rows = NEBDbConnection::classQuery("select 1 as one from item_pricelist_collection limit 1");
    return rows.isArray() && rows.count() > 0;
}

std::string ItemPricelistCollection::refreshStatement() {
    Globals& globals = *Globals::sharedSingletonInstance();
    const std::string store = recordhelpers::currentStoreCode();
    // The statement runs on the server, where local bindings do not apply, so each value has to be
    // written as a literal.
    const auto literal = [](const std::string& text) {
        return serverTextLiteral(text, ServerLiteralPlace::procedureArgument);
    };
    std::string statement = "exec spc_orvan_refresh_item_pricelist_collection @iuser = " +
                            literal(globals.iuserCode().value_or(std::string())) + ", @store =  " + literal(store) +
                            ", @pda = " + literal(globals.pda()) +
                            ", @version_orvan = " + literal(textOf(InfoPlist::appVersion())) +
                            ", @dbversion = " + literal(textOf(InfoPlist::dbVersion()));
    // max() answers one row even when the store has no rows, and that row then holds null. The row
    // count therefore does not show whether a date exists; the text has to be tested as well.
    ns::Value rows = NEBDbConnection::classQuery(
        "select max(dbupddate) as maxUpdDateString from item_pricelist_collection where store = ?",
        ns::Array{ns::Value(store)}, nullptr, nullptr);
    if (rows.isArray() && rows.count() > 0) {
        const std::string newest = textOf(rows.at(0)["maxUpdDateString"]);
        // Without a known date the parameter is left out of the call altogether.
        if (!newest.empty())
            statement += ", @dbupddate = '" + serverLiteralBody(newest, ServerLiteralPlace::procedureArgument) + "'";
    }
    return statement;
}

void ItemPricelistCollection::refreshDBDataFromSProcedure() {
    if (!CheckConnection::sharedCheckConnection()->isConnectionEnabledForSynchroUrl()) return;
    // Building the statement stands inside the try because it queries the local database and can
    // raise too.
    try {
        const std::string statement = refreshStatement();
        ns::Error error;
        std::optional<std::vector<std::string>> statements = JSON::sendToJSONQuery(statement, &error);
        // A failed request or an empty answer ends here, before any local row is touched.
        if (error.isSet() || !statements || statements->empty()) return;
        NEBDbConnection::executeStatementsFromArray(*statements, &error);
    } catch (const std::exception&) {
        // The refresh is a best effort: the prices already stored stay, and a later refresh asks again.
    }
}
