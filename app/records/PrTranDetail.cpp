/*
 * Sets up the product lines of a recommendation and their log, fills a new line with session
 * values, and reads stored lines back. Lines are read in two ways: by customer, through the joined
 * headers, or by the map and pda of one header. The second way leaves out inactive categories and
 * products, and PrTranMaster builds its commit on it, so a change to its filters changes which
 * stored lines a commit can delete or update.
 */
#include "records/PrTranDetail.h"

#include "GeneralClasses/Globals.h"
#include "ns/Date.h"
#include "ns/Strings.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/PrItem.h"
#include "records/PrTranMaster.h"

NEB_RECORD_DEFINE(PrTranDetail, [](NEBOrmClass& c) {
    c.setTable("pr_tran_detail")
        .setPrimaryKey({"map", "pda", "pr_categ", "item"})
        .setAutoIncremented(false)
        .setLogModelClass("PrTranDetailLog");
})
NEB_RECORD_DEFINE(PrTranDetailLog, [](NEBOrmClass& c) {
    // log_id is the log's own key, so several log rows can hold the same map, pda, pr_categ and
    // item.
    c.setTable("pr_tran_detail_log")
        .setPrimaryKey({"log_id"})
        .setAutoIncremented(true)
        .setNotNull({})
        .setEnableOriginalRecord(false);
})

void PrTranDetail::initWithDefaultValues() {
    NEBOrmModel::initWithDefaultValues();
    const auto globals = Globals::sharedSingletonInstance();
    // Without a session user or store, the field keeps what the base defaults gave it.
    if (auto user = globals->iuserCode()) setIuser(*user);
    if (auto store = globals->storeCode()) setStore(*store);
    setUsed_daily(0);
    setCurdate(ns::Value(ns::Date::now()));
}

std::vector<std::shared_ptr<PrTranMaster>> PrTranDetail::fetchCustomerActivePrTranDetailForCustomerCode(
    const std::string& customer) {
    return PrTranMaster::fetchPrTranMasterThasHasDetailForCustomerCode(customer, std::nullopt);
}

PrTranDetail::Lines PrTranDetail::fetchCustomerActivePrTranDetailForCustomerCode(
    const std::string& customer, const std::optional<std::string>& group) {
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    select->join("pr_tran_master");
    select->joinOnOperatorValue("pr_tran_master.customer", "=", ns::Value(customer));
    if (group && !ns::isBlank(*group)) select->joinOnOperatorValue("pr_tran_master.pr_group", "=", ns::Value(*group));
    select->join("pr_categ");
    select->joinOnOperatorColumn("pr_categ.code", "=", "pr_tran_detail.pr_categ");
    // A header's key is map and pda together, so both must match; by map alone, a line could be
    // joined to a header of another device.
    select->whereOperatorColumn("pr_tran_detail.map", "=", "pr_tran_master.map");
    select->whereOperatorColumn("pr_tran_detail.pda", "=", "pr_tran_master.pda");
    select->orderBy("pr_categ.sort");
    return select->query<PrTranDetail>();
}

// A null group or pda is passed on as an empty text, while map goes through as the value it is.
PrTranDetail::Lines PrTranDetail::fetchCustomerActivePrTranDetailForPrTranMaster(const PrTranMaster& header) {
    return fetchCustomerActivePrTranDetailForPrGroup(
        header.pr_group().isNull() ? std::string() : header.pr_group().stringValue(), header.map(),
        header.pda().isNull() ? std::string() : header.pda().stringValue());
}

PrTranDetail::Lines PrTranDetail::fetchCustomerActivePrTranDetailForPrGroup(const std::string& /*group*/,
                                                                            const ns::Value& map,
                                                                            const std::string& pda) {
    // map and pda alone pick out the header, so the group has no effect on the result.
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    select->join("pr_categ");
    select->joinOnOperatorColumn("pr_categ.code", "=", "pr_tran_detail.pr_categ");
    select->joinOnOperatorValue("pr_categ.active", "=", ns::Value(1));
    select->join("pr_item");
    select->joinOnOperatorColumn("pr_item.item", "=", "pr_tran_detail.item");
    select->joinOnOperatorValue("pr_item.active", "=", ns::Value(1));
    select->whereOperatorValue("pr_tran_detail.map", "=", map);
    select->whereOperatorValue("pr_tran_detail.pda", "=", ns::Value(pda));
    return select->query<PrTranDetail>();
}
