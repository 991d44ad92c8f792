#include "records/DocumentType.h"

#include "records/AppRecordCache.h"
#include "records/AppRecordQueries.h"

NEB_RECORD_DEFINE(DocumentType, [](NEBOrmClass& c) {
    c.setTable("document_type").setPrimaryKey({"codeid"}).setAutoIncremented(false).setNotNull({}).setDataSource([] {
        return NEBOrmModel::getDatasourceName();
    });
})

namespace {

// The document kind whose switches decide how reports value a sale: retail sales and returns.
constexpr std::int64_t kRetailKind = 3;

struct SalesValueExpression {
    const char* value;
    const char* vat;  // appended when the report value includes VAT; null: never
};

// By calc_report_pricelist 0 to 4. The price-list terms carry the sign of the document type's value direction.
constexpr SalesValueExpression kSalesValueExpressions[] = {
    {"(pt.exp_value - pt.imp_value)", " + ((document.exp_val - document.imp_val) *  pt.vat_value)"},
    {"(case when pt.pricelist = 1 then (pt.exp_value - pt.imp_value) else (document.exp_val - document.imp_val) *  "
     "((pt.qty - pt.qty_gift) * ifnull(pt.price1, 0.00)) end)",
     nullptr},
    {"(case when pt.pricelist = 2 then (pt.exp_value-pt.imp_value) else ((document.exp_val - document.imp_val) *  "
     "((pt.qty - pt.qty_gift) * ifnull(pt.price2, 0.00))) -  ( (ifnull(pt.disc_perc, 0.00) / 100) * "
     "(document.exp_val - document.imp_val) *  ((pt.qty - pt.qty_gift) * ifnull(pt.price2, 0.00)) ) end)",
     " + (case when pt.pricelist = 2 then (document.exp_val - document.imp_val) * pt.vat_value else 0.00 end)"},
    {"(case when pt.pricelist = 3 then (pt.exp_value - pt.imp_value) else ((document.exp_val - document.imp_val) *  "
     "((pt.qty - pt.qty_gift) * ifnull(pt.price3, 0.00))) -  ((ifnull(pt.disc_perc, 0.00) / 100) * "
     "(document.exp_val - document.imp_val) *  ((pt.qty - pt.qty_gift) * ifnull(pt.price3, 0.00))) end)",
     " + (case when pt.pricelist = 3 then (document.exp_val - document.imp_val) *  pt.vat_value else 0.00 end)"},
    {"(case when pt.pricelist = 4 then (pt.exp_value - pt.imp_value) else ((document.exp_val - document.imp_val) *  "
     "((pt.qty - pt.qty_gift) * ifnull(pt.price4, 0.00)))  -  ((ifnull(pt.disc_perc, 0.00) / 100) * "
     "(document.exp_val - document.imp_val) *  ((pt.qty - pt.qty_gift) * ifnull(pt.price4, 0.00)) ) end)",
     " + (case when pt.pricelist = 4 then (document.exp_val - document.imp_val) *  pt.vat_value else 0.00 end)"},
};

}  // namespace

void DocumentType::initWithDefaultValues() {
    setCalc_report_pricelist(ns::Value(0));
    setCalc_report_vat(ns::Value(0));
}

std::shared_ptr<DocumentType> DocumentType::initWithCodeid(std::int64_t codeid) {
    return AppRecordQueries::loadByKey<DocumentType>([&](DocumentType& d) { d.setCodeid(ns::Value(codeid)); });
}

std::shared_ptr<DocumentType> DocumentType::getCachedDocumentTypeForCodeId(const ns::Value& codeid) {
    if (codeid.isNull()) return nullptr;
    const std::int64_t number = codeid.integerValue();
    return AppRecordCache::lookup<DocumentType>(std::to_string(number), [&] { return initWithCodeid(number); });
}

std::optional<std::string> DocumentType::getReportSalesValueString() {
    std::shared_ptr<DocumentType> retail = getCachedDocumentTypeForCodeId(ns::Value(kRetailKind));
    if (!retail) return std::nullopt;
    const std::int64_t pricelist = retail->calc_report_pricelist().integerValue();
    if (pricelist < 0 || pricelist >= static_cast<std::int64_t>(std::size(kSalesValueExpressions))) return std::nullopt;
    const SalesValueExpression& expression = kSalesValueExpressions[pricelist];
    std::string text = expression.value;
    if (retail->calc_report_vat().integerValue() == 1 && expression.vat) text += expression.vat;
    return text;
}
