#include "records/Document.h"

#include <map>

#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/AppNeighbours.h"
#include "records/AppRecordCache.h"
#include "records/AppRecordQueries.h"
#include "records/Dt.h"
#include "records/RecordListCache.h"
#include "records/Store.h"

NEB_RECORD_DEFINE(Document, [](NEBOrmClass& c) {
    c.setTable("document").setPrimaryKey({"code"}).setAutoIncremented(false).setNotNull({});
})

namespace {

// The editions a document type is offered in (view_in_app): 3 every edition, 1 standard and mobile, 2 retail.
constexpr std::int64_t kViewInAllEditions = 3;
constexpr std::int64_t kViewInStandard = 1;
constexpr std::int64_t kViewInRetail = 2;
constexpr std::int64_t kGiftCardIssueKind = 10;
constexpr std::int64_t kGiftCardKind = 11;

// The transaction-type lists share the class's cache with the single records; their keys cannot be codes.
std::string listKeyForTransactionType(std::int64_t tranType) { return "\x1ftranType:" + std::to_string(tranType); }

struct TransactionTexts {
    const char* single;
    const char* list;
    const char* color;  // null: none
};

const std::map<std::int64_t, TransactionTexts>& transactionTexts() {
    static const auto* texts = new std::map<std::int64_t, TransactionTexts>{
        {0, {"labelInventory", "menuLabelInventory", "transactionInventoryBorderColor"}},
        {1, {"labelOrder", "menuLabelOrder", "transactionOrderBorderColor"}},
        {2, {"buttonSale", "labelSales", "transactionSaleBorderColor"}},
        {3, {"labelReturn", "menuLabelReturn", "transactionReturnBorderColor"}},
        {4, {"menuLabelExport", "menuLabelExport", "transactionExportBorderColor"}},
        {5, {"menuLabelImport", "menuLabelImport", "transactionImportBorderColor"}},
        {6, {"labelOrder", "menuLabelOrder", "transactionCustomerOrderBorderColor"}},
        {7, {"labelInvoiced", "menuLabelInvoice", "transactionSellinBorderColor"}},
        {92, {"menuLabelImportExport", "menuLabelImportExport", nullptr}},
    };
    return *texts;
}

}  // namespace

std::shared_ptr<Document> Document::initWithDocument(const std::string& code) {
    return AppRecordQueries::loadByKey<Document>([&](Document& d) { d.setCode(ns::Value(code)); });
}

std::shared_ptr<Document> Document::cachedDocument(const std::optional<std::string>& code) {
    return cachedDocument(code, nullptr);
}

std::shared_ptr<Document> Document::cachedDocument(const std::optional<std::string>& code,
                                                   NEBDbConnection* connection) {
    if (!code || code->empty()) return nullptr;
    return AppRecordCache::lookup<Document>(*code, [&]() -> std::shared_ptr<Document> {
        if (!connection) return initWithDocument(*code);
        ns::Array rows = connection->query("select * from document where code = ? limit 1", ns::Array{ns::Value(*code)},
                                           &Document::staticOrmClass(), nullptr);
        return rows.empty() ? nullptr : rows.front().objectAs<Document>();
    });
}

std::optional<Document::Documents> Document::cachedDocumentsForTransactionType(std::int64_t tranType) {
    if (tranType == kNoTransactionType) return std::nullopt;
    const std::string key = listKeyForTransactionType(tranType);
    if (auto kept = RecordListCache::cachedRecords(staticOrmClass(), key)) {
        Documents typed;
        for (auto& record : *kept)
            if (auto document = std::dynamic_pointer_cast<Document>(record)) typed.push_back(document);
        return typed;
    }
    std::optional<Documents> fetched = fetchDocumentsForTypeGroups(getDocTypeGroupsForTransactionType(tranType));
    if (fetched) RecordListCache::storeRecords(staticOrmClass(), key, {fetched->begin(), fetched->end()});
    return fetched;
}

std::vector<std::int64_t> Document::getDocTypeGroupsForTransactionType(std::int64_t tranType) {
    if (tranType == kTranExportImport) return {kTranExport, kTranImport};
    return {tranType};
}

std::optional<std::vector<std::string>> Document::getDocumentCodesForTransactionType(std::int64_t tranType) {
    std::optional<Documents> documents = cachedDocumentsForTransactionType(tranType);
    if (!documents || documents->empty()) return std::nullopt;
    std::vector<std::string> codes;
    for (const auto& document : *documents) codes.push_back(document->code().stringValue());
    return codes;
}

std::optional<std::string> Document::getDefaultDocumentCodeForTransactionType(std::int64_t tranType) {
    std::optional<std::vector<std::string>> codes = getDocumentCodesForTransactionType(tranType);
    if (!codes) return std::nullopt;
    return codes->front();
}

bool Document::isCustomerSalesGroupTranType(std::int64_t tranType) {
    return tranType == kTranSale || tranType == kTranReturn || tranType == kTranCustomerOrder;
}

bool Document::isCustomerSalesGroupTransaction(Dt* dt) {
    if (!dt) return false;
    std::shared_ptr<Document> document = dt->document();
    return document && isCustomerSalesGroupTranType(document->tranType());
}

std::optional<std::string> Document::getTitleTranslationKeyForTransactionType(std::int64_t tranType, bool forSingle) {
    auto found = transactionTexts().find(tranType);
    if (found == transactionTexts().end()) return std::nullopt;
    return std::string(forSingle ? found->second.single : found->second.list);
}

std::optional<std::string> Document::getColorForTransactionType(std::int64_t tranType) {
    auto found = transactionTexts().find(tranType);
    if (found == transactionTexts().end() || !found->second.color) return std::nullopt;
    return std::string(found->second.color);
}

std::shared_ptr<NEBOrmSelectStatement> Document::getDocumentSelectStatement() {
    ns::Array editions{ns::Value(kViewInAllEditions)};
    auto edition = AppNeighbours::recordRefresh();
    if (edition->isOrvanProduct())
        editions.push_back(ns::Value(kViewInStandard));
    else if (edition->isRetailProduct())
        editions.push_back(ns::Value(kViewInRetail));
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    select->whereOperatorValue("document.view_in_app", "IN", ns::Value(editions));
    select->whereOperatorValue("document.is_opposite", "=", ns::Value(0));
    return select;
}

Document::Documents Document::fetchMainDocumentsArray() {
    auto select = getDocumentSelectStatement();
    select->orderBy("code");
    return select->query<Document>();
}

std::optional<Document::Documents> Document::fetchDocumentsForTypeGroups(const std::vector<std::int64_t>& groups) {
    if (groups.empty()) return std::nullopt;
    auto select = getDocumentSelectStatement();
    select->whereOperatorValue("document.type_group", "IN", ns::Value(ns::Array(groups.begin(), groups.end())));
    select->orderBy("code");
    return select->query<Document>();
}

std::optional<Document::Documents> Document::fetchDocumentsForTransactionType(std::int64_t tranType) {
    if (tranType == kNoTransactionType) return std::nullopt;
    return fetchDocumentsForTypeGroups({tranType});
}

std::int64_t Document::tranType() const {
    if (type_group().isNull() || type_group().integerValue() < 0) return kNoTransactionType;
    return type_group().integerValue();
}

bool Document::includingVat() const { return !isvat().isNull() && isvat().boolValue(); }
bool Document::isDebit() const { return !cust_upd().isNull() && cust_upd().stringValue() == "D"; }
bool Document::isCredit() const { return !cust_upd().isNull() && cust_upd().stringValue() == "C"; }
bool Document::isGiftCardIssueType() const { return type().integerValue() == kGiftCardIssueKind; }
bool Document::isGiftCardType() const {
    return type().integerValue() == kGiftCardIssueKind || type().integerValue() == kGiftCardKind;
}

bool Document::isReqToStoreActive() const {
    if (req_to_store().integerValue() < 1) return false;
    std::shared_ptr<Store> store = Store::getCashedCurrentLoggedInStore();
    return store && store->req_to_store_in_tran().integerValue() == 1;
}
