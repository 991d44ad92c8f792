// Document: one document type (table "document", key "code"): its transaction type, price list, VAT mode, stock
// and value directions and the switches the document screens and the line calculations obey. Reference data from
// the server, only read here.
//
//     std::shared_ptr<Document> sale = Document::cachedDocument("RS");           // a private copy, or null
//     auto types = Document::cachedDocumentsForTransactionType(2);                // the sale types, by code
//     if (Document::isCustomerSalesGroupTranType(sale->tranType())) ...
//
// The class cache keeps documents by code and the lists of a transaction type by number; both are emptied with
// the record base's caches. Every value reaches SQL as a bound value.
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

class Dt;
class NEBDbConnection;
class NEBOrmSelectStatement;

#define DOCUMENT_COLUMNS(X)                                        \
    X(code, setCode, NSString)                                     \
    X(descr, setDescr, NSString)                                   \
    X(type, setType, NSNumber)                                     \
    X(type_group, setType_group, NSNumber)                         \
    X(pricelist, setPricelist, NSNumber)                           \
    X(isvat, setIsvat, NSNumber)                                   \
    X(is_return, setIs_return, NSNumber)                           \
    X(imp_qty, setImp_qty, NSNumber)                               \
    X(imp_val, setImp_val, NSNumber)                               \
    X(exp_qty, setExp_qty, NSNumber)                               \
    X(exp_val, setExp_val, NSNumber)                               \
    X(is_opposite, setIs_opposite, NSNumber)                       \
    X(opposite_doc, setOpposite_doc, NSString)                     \
    X(default_qty, setDefault_qty, NSNumber)                       \
    X(search_barcode, setSearch_barcode, NSNumber)                 \
    X(merge_qty, setMerge_qty, NSNumber)                           \
    X(view_val, setView_val, NSNumber)                             \
    X(print_form, setPrint_form, NSString)                         \
    X(print_way, setPrint_way, NSNumber)                           \
    X(printer, setPrinter, NSString)                               \
    X(view_item_descr, setView_item_descr, NSNumber)               \
    X(is_mandatory_preorder, setIs_mandatory_preorder, NSNumber)   \
    X(is_mandatory_brand, setIs_mandatory_brand, NSNumber)         \
    X(include_inactive_item, setInclude_inactive_item, NSNumber)   \
    X(req_to_store, setReq_to_store, NSNumber)                     \
    X(check_max_qty_per_line, setCheck_max_qty_per_line, NSNumber) \
    X(check_min_qty_per_line, setCheck_min_qty_per_line, NSNumber) \
    X(check_zero_price, setCheck_zero_price, NSNumber)             \
    X(check_itembalance, setCheck_itembalance, NSNumber)           \
    X(view_in_app, setView_in_app, NSNumber)                       \
    X(use_batch_number, setUse_batch_number, NSNumber)             \
    X(payway_doctype, setPayway_doctype, NSString)                 \
    X(common_doc, setCommon_doc, NSString)                         \
    X(cust_upd, setCust_upd, NSString)                             \
    X(cust_sign, setCust_sign, NSNumber)                           \
    X(handwritten, setHandwritten, NSNumber)

class Document : public NEBOrmModel {
    NEB_RECORD(Document, NEBOrmModel, DOCUMENT_COLUMNS)

    using Documents = std::vector<std::shared_ptr<Document>>;

    // "No transaction type": an unset or negative type_group.
    static constexpr std::int64_t kNoTransactionType = std::numeric_limits<std::int64_t>::max();
    // Transaction types (type_group values).
    static constexpr std::int64_t kTranInventory = 0;
    static constexpr std::int64_t kTranOrder = 1;
    static constexpr std::int64_t kTranSale = 2;
    static constexpr std::int64_t kTranReturn = 3;
    static constexpr std::int64_t kTranExport = 4;
    static constexpr std::int64_t kTranImport = 5;
    static constexpr std::int64_t kTranCustomerOrder = 6;
    static constexpr std::int64_t kTranSellin = 7;
    static constexpr std::int64_t kTranExportImport = 92;  // export and import together

    // The stored document type of the code; null when there is none.
    static std::shared_ptr<Document> initWithDocument(const std::string& code);

    // The document type from the class cache, loaded on a miss (on the connection when one is given); null for a
    // missing code or one without a row (nothing is then kept).
    static std::shared_ptr<Document> cachedDocument(const std::optional<std::string>& code);
    static std::shared_ptr<Document> cachedDocument(const std::optional<std::string>& code,
                                                    NEBDbConnection* connection);
    // The offered document types of the transaction type (92: export and import), ordered by code, kept per
    // number; nullopt for kNoTransactionType or when the fetch answers nothing.
    static std::optional<Documents> cachedDocumentsForTransactionType(std::int64_t tranType);
    // 92 gives {4, 5}; any other value gives {value}.
    static std::vector<std::int64_t> getDocTypeGroupsForTransactionType(std::int64_t tranType);
    // The codes of cachedDocumentsForTransactionType in its order; nullopt when that is empty or missing.
    static std::optional<std::vector<std::string>> getDocumentCodesForTransactionType(std::int64_t tranType);
    // The first of those codes.
    static std::optional<std::string> getDefaultDocumentCodeForTransactionType(std::int64_t tranType);
    // 2, 3 and 6: documents of a customer with prices, discounts and points.
    static bool isCustomerSalesGroupTranType(std::int64_t tranType);
    // isCustomerSalesGroupTranType of the transaction type of the header's document type; false for null.
    static bool isCustomerSalesGroupTransaction(Dt* dt);
    // Translation key of the title of a transaction type; nullopt for kNoTransactionType and unknown values.
    static std::optional<std::string> getTitleTranslationKeyForTransactionType(std::int64_t tranType,
                                                                               bool forSingle = true);
    // Theme colour name of a transaction type; nullopt for kNoTransactionType, 92 and unknown values.
    static std::optional<std::string> getColorForTransactionType(std::int64_t tranType);

    // The select of the offered document types: view_in_app in the edition's list (3, and 1 in the standard
    // edition or else 2 in the retail one) and is_opposite 0.
    static std::shared_ptr<NEBOrmSelectStatement> getDocumentSelectStatement();
    static Documents fetchMainDocumentsArray();
    // The offered types of those type groups, by code; nullopt for an empty list.
    static std::optional<Documents> fetchDocumentsForTypeGroups(const std::vector<std::int64_t>& groups);
    // The offered types of exactly that group (no 92 expansion); nullopt for kNoTransactionType.
    static std::optional<Documents> fetchDocumentsForTransactionType(std::int64_t tranType);

    // type_group when set and not negative, else kNoTransactionType.
    std::int64_t tranType() const;
    bool includingVat() const;
    bool isDebit() const;
    bool isCredit() const;
    bool isGiftCardIssueType() const;
    bool isGiftCardType() const;
    // req_to_store >= 1 and the current store asks for a target store (req_to_store_in_tran 1).
    bool isReqToStoreActive() const;
};
