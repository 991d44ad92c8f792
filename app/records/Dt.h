// Dt: the header of a store document (table "dt", key map + pda): its document type, store, user, device, customer
// and dates, its links to the document it was made from and the one made from it, and whether it is finalised or
// cancelled. Its lines are Pt records on the same key. A document is edited as a DtTemp (table "dt_temp", no change
// log) and copied into "dt" when finalised; every write of "dt" leaves a DtLog row that synchronisation sends.
//
//     auto dt = std::make_shared<Dt>();
//     dt->initWithDefaultValues();                 // map = keydate, today, open, the session's store/user/device
//     dt->setDoccode(ns::Value("RS"));
//     std::shared_ptr<Document> type = dt->document();
//     auto same = Dt::initWithMap(dt->map(), dt->pda());    // null when no such row
//
// Every value reaches SQL as a bound value; lookups by document number always name the device too (a number is
// only unique on its device). The linked records (customer, document type, source document) are read on first
// use and kept; the setters of their key columns drop them.
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ns/Error.h"
#include "orm/NEBOrmModel.h"

class Customer;
class Document;
class Preorderdt;
class NEBDbConnection;

#define DT_COLUMNS(X)                                  \
    X(map, setMap, NSNumber)                           \
    X(pda, setPda, NSString)                           \
    X(store, setStore, NSString)                       \
    X(iuser, setIuser, NSString)                       \
    X(doccode, setDoccodeValue, NSString)              \
    X(insdate, setInsdate, NSDate)                     \
    X(tradecode, setTradecode, NSString)               \
    X(customer, setCustomerValue, NSString)            \
    X(cardnumber, setCardnumber, NSString)             \
    X(status, setStatus, NSNumber)                     \
    X(curdate, setCurdate, NSDate)                     \
    X(upddate, setUpddate, NSDate)                     \
    X(upduser, setUpduser, NSString)                   \
    X(itemtype, setItemtype, NSString)                 \
    X(brand, setBrand, NSString)                       \
    X(placement, setPlacement, NSString)               \
    X(preorderid, setPreorderidValue, NSNumber)        \
    X(mapcancel, setMapcancel, NSNumber)               \
    X(maporder, setMaporder, NSNumber)                 \
    X(mapapogr, setMapapogr, NSNumber)                 \
    X(canceled, setCanceled, NSNumber)                 \
    X(justification, setJustification, NSString)       \
    X(notes, setNotes, NSString)                       \
    X(subsystem, setSubsystem, NSString)               \
    X(is_tourist, setIs_tourist, NSNumber)             \
    X(exist_anonymous, setExist_anonymous, NSNumber)   \
    X(country, setCountry, NSString)                   \
    X(mobile_dial_code, setMobile_dial_code, NSString) \
    X(mobile, setMobile, NSString)                     \
    X(club, setClub, NSString)                         \
    X(relmap_from, setRelmap_fromValue, NSNumber)      \
    X(relpda_from, setRelpda_fromValue, NSString)      \
    X(relmap_to, setRelmap_to, NSNumber)               \
    X(relpda_to, setRelpda_to, NSString)               \
    X(to_store, setTo_store, NSString)                 \
    X(cash_register, setCash_register, NSString)       \
    X(seq, setSeq, NSString)                           \
    X(seq_nr, setSeq_nr, NSNumber)                     \
    X(printed, setPrinted, NSNumber)                   \
    X(printed_date, setPrinted_date, NSDate)           \
    X(vatcat, setVatcat, NSNumber)                     \
    X(salesman, setSalesman, NSString)                 \
    X(approved, setApproved, NSNumber)                 \
    X(disc_limit, setDisc_limit, NSString)             \
    X(map_tran_pos, setMap_tran_pos, NSNumber)         \
    X(dbupddate, setDbupddate, NSDate)                 \
    X(ptSumQty, setPtSumQty, NSNumber)

class Dt : public NEBOrmModel {
    NEB_RECORD(Dt, NEBOrmModel, DT_COLUMNS)

    using Dts = std::vector<std::shared_ptr<Dt>>;

    // map = keydate, insdate = the start of today, canceled 0, status 0, is_tourist 0, exist_anonymous 1,
    // printed 0, approved 1, then the insert stamping (curdate, pda, store, iuser).
    void initWithDefaultValues() override;
    // The stored header of the key; null when there is none.
    static std::shared_ptr<Dt> initWithMap(const ns::Value& map, const ns::Value& pda);

    // ---- Key columns with linked records (the generated setters ...Value leave the links alone) ----
    void setDoccode(const ns::Value& doccode);
    void setCustomer(const ns::Value& customer);
    void setPreorderid(const ns::Value& preorderid);
    void setRelmap_from(const ns::Value& map);
    void setRelpda_from(const ns::Value& pda);

    // The customer record of `customer`: the kept one when its code matches, null for a blank code, else loaded
    // and kept (null when there is no such customer).
    std::shared_ptr<Customer> customerModel();
    // Keeps the record and sets `customer` to its code.
    void setCustomerModel(const std::shared_ptr<Customer>& customer);
    // The document type of `doccode`: the cached one, an empty Document when the code names none; null only while
    // doccode is null.
    std::shared_ptr<Document> document();
    // The pre-order of `preorderid`, read on first use; null while preorderid is null.
    std::shared_ptr<Preorderdt> preorderDtModel();
    // Keeps the pre-order and takes its prid, item type, brand and placement.
    void setPreorderDtModel(const std::shared_ptr<Preorderdt>& preorder);
    // The source document (relmap_from, relpda_from); null while either is null or the row is missing.
    std::shared_ptr<Dt> relFromDt();
    // Links both ways: this header's relmap_from/relpda_from and item type, brand and placement from the source;
    // the source's relmap_to/relpda_to from this header.
    void setRelFromDt(const std::shared_ptr<Dt>& source);
    // The negation of exist_anonymous; the setter stores exist_anonymous as the negation.
    bool isNewAnonymous() const;
    void setIsNewAnonymous(bool isNew);
    // Key-value access also answers "isNewAnonymous" (a number, 1 or 0), read and written through exist_anonymous,
    // so that a form's switch can edit it like a column.
    ns::Value valueForKey(std::string_view key) const override;
    void setValueForKey(const ns::Value& value, std::string_view key) override;
    bool respondsToKey(std::string_view key) const override;
    // Completes the move of an anonymous sale to the customer it was given: when the header's customer is not the
    // default customer, copies its sales lines into pt_sales and writes their change-log rows, on the caller's
    // connection and inside the caller's transaction. A failing statement is reported through the error (domain
    // "NEBDbException" or the exception's name, its reason as description) and answers false; the caller rolls
    // back. Nothing to do (no connection, the default customer) answers true with the error cleared.
    bool continueAnonymousCustomerRegistrationWithDbConnection(NEBDbConnection* connection, ns::Error* error);
    // The sum of the quantities of the header's lines (all of them), read on first use.
    std::int64_t getPtSumQty();

    bool isFinalized() const;
    // False when a document was made from this one, or a temporary one is being made from it.
    virtual bool canBeCanceled();

    // Whether loyalty points are counted for the document: a real customer, a sale or return, the loyalty module
    // active, and the main club's scheme active on the document date (no main club: decided club by club).
    static bool shouldCalculateLoyalsForDt(Dt* dt);
    // The records to save, in one transaction and in list order, to cancel the document (the header first, then
    // its source, lines, sales copies, activities, points and gift exchanges: CancellationSets); nullopt for a null
    // header. Nothing is saved here.
    static std::optional<std::vector<std::shared_ptr<NEBOrmModel>>> prepareCancelForDt(const std::shared_ptr<Dt>& dt);

    // ---- Fetches: records of `cls` (null: Dt; DtTemp::staticOrmClass() reads "dt_temp") ----
    // Documents of the codes in the current store, of the customer and user when given (not blank), newest first;
    // nullopt for no codes.
    static std::optional<Dts> fetchDtForDocCodes(const std::vector<std::string>& codes,
                                                 const std::optional<std::string>& customer,
                                                 const std::optional<std::string>& iuser = std::nullopt,
                                                 const NEBOrmClass* cls = nullptr);
    // Plain rows of the documents with those numbers made on the device, except the anonymous customer's.
    static ns::Array fetchDtForMapArray(const std::vector<std::int64_t>& maps, const std::string& pda,
                                        NEBDbConnection* connection);
    // The current store's documents of the code with that status, item type and brand (blank as empty text);
    // nullopt for a null code.
    static std::optional<Dts> fetchDtForDocCode(const std::optional<std::string>& doccode,
                                                const std::optional<std::string>& itemtype,
                                                const std::optional<std::string>& brand, std::int64_t status = 0,
                                                const NEBOrmClass* cls = nullptr);
    // Documents made from (map, pda), over dt_temp when fromTemp; nullopt when either is null.
    static std::optional<Dts> fetchDtForRelMapFrom(const ns::Value& map, const ns::Value& pda, bool fromTemp,
                                                   const NEBOrmClass* cls = nullptr);
    // The newest curdate of the user's documents in the store on this device from the start time to 23:59:59
    // of its day; nullopt when none.
    static std::optional<ns::Date> fetchLastDtDateForIuser(const std::string& iuser, const std::string& store,
                                                           ns::Date startDate);
    // The latest other finalised, active document of the same type, store, device, item type and brand whose
    // own link is still null; null for a blank doccode or item type.
    static std::shared_ptr<Dt> fetchRelativeDtForDt(Dt* dt);
    // Finalised documents that may be turned into this header's type for its customer; nullopt for a null
    // doccode or customer.
    static std::optional<Dts> fetchDtToBeTransformedForDt(Dt* dt);

protected:
    // The class whose lines make the header's quantity (Pt; PtTemp for DtTemp).
    virtual std::int64_t sumQtyOfLines();

private:
    std::shared_ptr<Customer> m_customerModel;
    std::shared_ptr<Document> m_document;
    std::shared_ptr<Preorderdt> m_preorderDtModel;
    std::shared_ptr<Dt> m_relFromDt;
    bool m_relFromDtRead{false};
};

// The change-log companion: the seven log columns, then Dt's columns.
class DtLog : public Dt {
    NEB_RECORD(DtLog, Dt, NEB_LOG_COLUMNS)
};

// The document being edited: Dt's columns in "dt_temp", no change log.
class DtTemp : public Dt {
    NEB_RECORD(DtTemp, Dt, NEB_NO_COLUMNS)

    bool canBeCanceled() override { return true; }
    // The current store's temporary retail sales and returns, and orders with a real customer.
    static std::int64_t getDtTempsCountForCustomerSalesAndOrder();

protected:
    std::int64_t sumQtyOfLines() override;
};
