// PrTranDetail: one product chosen in a personal recommendation (table "pr_tran_detail", key "map", "pda",
// "pr_categ" and "item", default data source), and PrTranDetailLog, its change-log companion. Lines are written by
// PrTranMaster's commit.
//
//     auto line = std::make_shared<PrTranDetail>();
//     line->initWithDefaultValues();                 // iuser, store, used_daily 0, curdate now
//     line->setPr_categ("CAT1"); line->setItem("P1");
//     auto lines = PrTranDetail::fetchCustomerActivePrTranDetailForPrTranMaster(*header);
//
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

class PrItem;
class PrTranMaster;

#define PR_TRAN_DETAIL_COLUMNS(X)          \
    X(map, setMap, NSNumber)               \
    X(pda, setPda, NSString)               \
    X(pr_categ, setPr_categ, NSString)     \
    X(item, setItem, NSString)             \
    X(customer, setCustomer, NSString)     \
    X(used_daily, setUsed_daily, NSNumber) \
    X(notes, setNotes, NSString)           \
    X(curdate, setCurdate, NSDate)         \
    X(iuser, setIuser, NSString)           \
    X(store, setStore, NSString)           \
    X(upduser, setUpduser, NSString)       \
    X(updstore, setUpdstore, NSString)     \
    X(updpda, setUpdpda, NSString)         \
    X(upddate, setUpddate, NSDate)         \
    X(dbupddate, setDbupddate, NSDate)

class PrTranDetail : public NEBOrmModel {
    NEB_RECORD(PrTranDetail, NEBOrmModel, PR_TRAN_DETAIL_COLUMNS)

    using Lines = std::vector<std::shared_ptr<PrTranDetail>>;

    // iuser and store of the session, used_daily 0, curdate now; map, pda and customer come from the header when
    // the line is committed.
    void initWithDefaultValues() override;

    // The product record the screen attaches (not stored).
    const std::shared_ptr<PrItem>& prItem() const { return m_prItem; }
    void setPrItem(std::shared_ptr<PrItem> item) { m_prItem = std::move(item); }

    // The customer's headers that have lines (PrTranMaster::fetchPrTranMasterThasHasDetailForCustomerCode).
    static std::vector<std::shared_ptr<PrTranMaster>> fetchCustomerActivePrTranDetailForCustomerCode(
        const std::string& customer);
    // The customer's lines (of the group when it is not blank), in category sort order, inactive categories and
    // products included.
    static Lines fetchCustomerActivePrTranDetailForCustomerCode(const std::string& customer,
                                                                const std::optional<std::string>& group);
    // The header's lines whose category and product are active, unordered.
    static Lines fetchCustomerActivePrTranDetailForPrTranMaster(const PrTranMaster& header);
    static Lines fetchCustomerActivePrTranDetailForPrGroup(const std::string& group, const ns::Value& map,
                                                           const std::string& pda);

private:
    std::shared_ptr<PrItem> m_prItem;
};

class PrTranDetailLog : public PrTranDetail {
    NEB_RECORD(PrTranDetailLog, PrTranDetail, NEB_LOG_COLUMNS)
};
