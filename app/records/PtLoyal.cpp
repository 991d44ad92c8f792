#include "records/PtLoyal.h"

#include <cmath>

#include "orm/NEBOrmSelectStatement.h"
#include "records/LoyaltyPolicy.h"
#include "records/LoyaltyPolicyData.h"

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

double PtLoyal::pointsForBase(double base, double rate) { return std::round(base * rate); }

bool PtLoyal::shouldCalculateLoyalsForDt(const std::shared_ptr<Dt>&) { return false; }
PtLoyal::PtLoyals PtLoyal::createPtLoyalsForPt(const std::shared_ptr<Pt>&) { return std::nullopt; }
PtLoyal::PtLoyals PtLoyal::fetchPtLoyalsForPt(const std::shared_ptr<Pt>& line) {
    return fetchPtLoyalsForPt(staticOrmClass(), line);
}
PtLoyal::PtLoyals PtLoyal::fetchPtLoyalsForPt(const NEBOrmClass&, const std::shared_ptr<Pt>&) { return std::nullopt; }
PtLoyal::PtLoyals PtLoyal::fetchPtLoyalsForDt(const std::shared_ptr<Dt>& header) {
    return fetchPtLoyalsForDt(staticOrmClass(), header);
}
PtLoyal::PtLoyals PtLoyal::fetchPtLoyalsForDt(const NEBOrmClass&, const std::shared_ptr<Dt>&) { return std::nullopt; }
void PtLoyal::calculateLoyal() {}
