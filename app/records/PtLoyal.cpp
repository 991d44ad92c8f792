#include "records/PtLoyal.h"

#include "Methods/DecimalRounding.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/ClubCustomer.h"
#include "records/Customer.h"
#include "records/CustomerLoyalMethods.h"
#include "records/Document.h"
#include "records/Dt.h"
#include "records/Loyal.h"
#include "records/LoyaltyPolicy.h"
#include "records/LoyaltyPolicyData.h"
#include "records/LoyaltyPolicyScenario.h"
#include "records/Pt.h"
#include "records/RecordValues.h"

NEB_RECORD_DEFINE(PtLoyal, [](NEBOrmClass& c) {
    c.setTable("pt_loyal")
        .setPrimaryKey({"map", "line", "pda", "club", "loyalty_policy_data"})
        .setAutoIncremented(false)
        .setDataSource([] { return NEBOrmModel::getDatasourceName(); })
        .setLogModelClass("PtLoyalLog");
})
NEB_RECORD_DEFINE(PtLoyalLog, [](NEBOrmClass& c) {
    c.setTable("pt_loyal_log")
        .setPrimaryKey({"log_id"})
        .setAutoIncremented(true)
        .setNotNull({})
        .setEnableOriginalRecord(false);
})
NEB_RECORD_DEFINE(PtLoyalTemp, [](NEBOrmClass& c) { c.setTable("pt_loyal_temp").setLogModelClass(""); })

void PtLoyal::initWithDefaultValues() {
    setLoyal(0);
    prepareInsert();
}

std::shared_ptr<LoyaltyPolicyData> PtLoyal::loyaltyPolicyDataModel() {
    if (!m_policyData && !isNew() && !loyalty_policy_data().isNull())
        m_policyData = LoyaltyPolicyData::initWithId(loyalty_policy_data().integerValue());
    return m_policyData;
}

std::shared_ptr<LoyaltyPolicy> PtLoyal::loyaltyPolicyModel() {
    if (!m_policy) {
        std::shared_ptr<LoyaltyPolicyData> row = loyaltyPolicyDataModel();
        if (row && !row->loyalty_policy().isNull())
            m_policy = LoyaltyPolicy::cachedLoyaltyPolicy(row->loyalty_policy().stringValue());
    }
    return m_policy;
}

bool PtLoyal::shouldCalculateLoyalsForDt(const std::shared_ptr<Dt>& header) {
    if (!header || textOf(header->customer()) == Customer::defCustomerCode()) return false;
    std::shared_ptr<Document> document = header->document();
    const std::int64_t tranType = document ? document->tranType() : Document::kNoTransactionType;
    if (tranType != Document::kTranSale && tranType != Document::kTranReturn) return false;
    // The loyalty module counts points only in a store whose calc_loyal is set.
    if (!CustomerLoyalMethods::isCustomerLoyalModuleActive()) return false;
    // Without a customer record the points are decided club by club by the points rows.
    std::shared_ptr<Customer> customer = header->customerModel();
    if (!customer) return true;
    std::shared_ptr<Loyal> scheme = Loyal::cachedLoyalForClub(customer->getMainClub());
    if (!scheme) return false;
    const ns::Value& insdate = header->insdate();
    return scheme->isLoyalCalculationActiveForDate(insdate.isDate() ? std::optional<ns::Date>(insdate.dateValue())
                                                                    : std::nullopt);
}

PtLoyal::PtLoyals PtLoyal::createPtLoyalsForPt(const std::shared_ptr<Pt>& line) {
    if (!line || textOf(line->item()).empty()) return std::nullopt;
    std::shared_ptr<Dt> header = line->dtModel();
    if (!header || !shouldCalculateLoyalsForDt(header)) return std::nullopt;
    std::shared_ptr<Customer> customer = header->customerModel();
    if (!customer) return std::nullopt;
    std::vector<std::shared_ptr<PtLoyal>> rows;
    for (const auto& membership : customer->getClubCustomerArray()) {
        LoyaltyPolicyScenario::PtLoyals clubRows =
            LoyaltyPolicyScenario::createPtLoyalsForPt(line, textOf(membership->club()));
        if (clubRows) rows.insert(rows.end(), clubRows->begin(), clubRows->end());
    }
    if (rows.empty()) return std::nullopt;
    return rows;
}

PtLoyal::PtLoyals PtLoyal::fetchPtLoyalsForPt(const std::shared_ptr<Pt>& line) {
    return fetchPtLoyalsForPt(staticOrmClass(), line);
}

PtLoyal::PtLoyals PtLoyal::fetchPtLoyalsForPt(const NEBOrmClass& cls, const std::shared_ptr<Pt>& line) {
    if (!line || line->map().isNull() || line->line().isNull() || textOf(line->pda()).empty()) return std::nullopt;
    auto select = NEBOrmSelectStatement::initWithModel(&cls);
    select->whereOperatorValue("map", "=", line->map());
    select->whereOperatorValue("pda", "=", line->pda(), "AND");
    select->whereOperatorValue("line", "=", line->line(), "AND");
    select->orderBy("line");
    std::vector<std::shared_ptr<PtLoyal>> rows;
    for (auto& row : select->query())
        if (auto loyal = std::dynamic_pointer_cast<PtLoyal>(row)) {
            loyal->setPtModel(line);
            rows.push_back(loyal);
        }
    return rows;
}

PtLoyal::PtLoyals PtLoyal::fetchPtLoyalsForDt(const std::shared_ptr<Dt>& header) {
    return fetchPtLoyalsForDt(staticOrmClass(), header);
}

PtLoyal::PtLoyals PtLoyal::fetchPtLoyalsForDt(const NEBOrmClass& cls, const std::shared_ptr<Dt>& header) {
    if (!header || header->map().isNull() || textOf(header->pda()).empty()) return std::nullopt;
    auto select = NEBOrmSelectStatement::initWithModel(&cls);
    select->whereOperatorValue("map", "=", header->map());
    select->whereOperatorValue("pda", "=", header->pda(), "AND");
    select->orderBy("club");
    select->orderBy("line");
    select->orderBy("loyalty_policy_data");
    std::vector<std::shared_ptr<PtLoyal>> rows;
    for (auto& row : select->query())
        if (auto loyal = std::dynamic_pointer_cast<PtLoyal>(row)) rows.push_back(loyal);
    return rows;
}

void PtLoyal::calculateLoyal() {
    std::shared_ptr<LoyaltyPolicy> policy = loyaltyPolicyModel();
    std::shared_ptr<LoyaltyPolicyData> row = loyaltyPolicyDataModel();
    const std::shared_ptr<Pt> linePtr = ptModel();
    if (!linePtr || !policy || !row) return;
    const Pt& line = *linePtr;
    double base = 0;
    switch (policy->typecalc().isNull() ? 0 : policy->typecalc().integerValue()) {
        case LoyaltyPolicy::kValueAfterDiscount: {
            std::shared_ptr<Document> type = linePtr->dtModel() ? linePtr->dtModel()->document() : nullptr;
            const double direction = type ? type->exp_val().doubleValue() - type->imp_val().doubleValue() : 0;
            base = (line.linevalue().doubleValue() - line.disc_value().doubleValue()) * direction;
            break;
        }
        case LoyaltyPolicy::kSignedValue:
            base = line.exp_value().doubleValue() - line.imp_value().doubleValue();
            break;
        case LoyaltyPolicy::kSignedQuantity:
            base = line.exp_qty().doubleValue() - line.imp_qty().doubleValue();
            break;
        default:
            break;
    }
    setLoyal(ns::Value(static_cast<long long>(pointsForBase(base, row->value().doubleValue()))));
}

double PtLoyal::pointsForBase(double base, double rate) { return DecimalRounding::roundPoints(base * rate); }

std::shared_ptr<Pt> PtLoyal::ptModel() const {
    if (auto line = m_pt.lock()) return line;
    return m_lentPt ? std::shared_ptr<Pt>(std::shared_ptr<Pt>(), m_lentPt) : nullptr;
}

void PtLoyal::setPtModel(const std::shared_ptr<Pt>& line) {
    // A shared pointer without an owner (use count 0) only lends the line.
    const bool lent = line && line.use_count() == 0;
    m_pt = lent ? std::weak_ptr<Pt>() : std::weak_ptr<Pt>(line);
    m_lentPt = lent ? line.get() : nullptr;
}
