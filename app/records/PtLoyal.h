// PtLoyal: the loyalty points that one document line earns in one club by one policy value row (table
// "pt_loyal", key map, line, pda, club and loyalty_policy_data), with PtLoyalLog, its change-log companion, and
// PtLoyalTemp ("pt_loyal_temp"), the points of the lines of an unfinished document.
//
//     if (PtLoyal::shouldCalculateLoyalsForDt(header)) {
//         auto rows = PtLoyal::createPtLoyalsForPt(line);   // one row per club and matching policy, or nullopt
//     }
//     row->calculateLoyal();                                 // after the line's values changed
//     auto saved = PtLoyal::fetchPtLoyalsForDt(header);      // PtLoyalTemp::fetchPtLoyalsForDt reads the temp table
//
// Points are whole numbers: the base (by the policy's typecalc) times the value row's rate, rounded half away
// from zero. Class operations act on the class they are called on.
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

class Dt;
class LoyaltyPolicy;
class LoyaltyPolicyData;
class Pt;

#define PT_LOYAL_COLUMNS(X)                                  \
    X(map, setMap, NSNumber)                                 \
    X(line, setLine, NSNumber)                               \
    X(pda, setPda, NSString)                                 \
    X(club, setClub, NSString)                               \
    X(loyalty_policy_data, setLoyalty_policy_data, NSNumber) \
    X(loyal, setLoyal, NSNumber)                             \
    X(curdate, setCurdate, NSDate)                           \
    X(dbupddate, setDbupddate, NSDate)

class PtLoyal : public NEBOrmModel {
    NEB_RECORD(PtLoyal, NEBOrmModel, PT_LOYAL_COLUMNS)

    using PtLoyals = std::optional<std::vector<std::shared_ptr<PtLoyal>>>;

    // loyal 0, then the insert stamps (pda the device, curdate now).
    void initWithDefaultValues() override;

    // Whether loyalty points are counted for the document (the header's loyalty decision): NO for no header, the
    // default customer, transaction types other than sale and return, or a store that does not count points; YES
    // when the customer has no main club; else the main club's scheme on the header's insdate.
    static bool shouldCalculateLoyalsForDt(const std::shared_ptr<Dt>& header);

    // All points rows of the line over the clubs of the header's customer (PtLoyalTemp rows for a temporary
    // line); nullopt when the line gets none.
    static PtLoyals createPtLoyalsForPt(const std::shared_ptr<Pt>& line);
    // The saved rows of the line, each given the line as ptModel; nullopt without the line's key.
    static PtLoyals fetchPtLoyalsForPt(const std::shared_ptr<Pt>& line);
    static PtLoyals fetchPtLoyalsForPt(const NEBOrmClass& cls, const std::shared_ptr<Pt>& line);
    // The saved rows of a document ordered by club, line, value row; nullopt without the header's key.
    static PtLoyals fetchPtLoyalsForDt(const std::shared_ptr<Dt>& header);
    static PtLoyals fetchPtLoyalsForDt(const NEBOrmClass& cls, const std::shared_ptr<Dt>& header);

    // Recomputes loyal from the line, the policy and the value row; nothing unless all three are there.
    void calculateLoyal();
    // The points of a base and a rate: base x rate rounded to a whole number, halves away from zero.
    static double pointsForBase(double base, double rate);

    // The line, the policy and the value row the points come from. The value row of a row read from the database
    // is read on demand (initWithId); the policy comes from the policy cache by the value row's loyalty_policy.
    // The line owns its points rows, so a row refers to its line without owning it (a row owning its line made
    // a cycle that kept every line with points, its header and its items alive for good). A line held by a shared
    // pointer is followed weakly; a line lent without ownership (not held by a shared pointer) is followed as
    // lent, for as long as it lives. Null when the line is gone or none was set.
    std::shared_ptr<Pt> ptModel() const;
    void setPtModel(const std::shared_ptr<Pt>& line);
    std::shared_ptr<LoyaltyPolicy> loyaltyPolicyModel();
    void setLoyaltyPolicyModel(std::shared_ptr<LoyaltyPolicy> policy) { m_policy = std::move(policy); }
    std::shared_ptr<LoyaltyPolicyData> loyaltyPolicyDataModel();
    void setLoyaltyPolicyDataModel(std::shared_ptr<LoyaltyPolicyData> row) { m_policyData = std::move(row); }

private:
    std::weak_ptr<Pt> m_pt;
    Pt* m_lentPt{nullptr};
    std::shared_ptr<LoyaltyPolicy> m_policy;
    std::shared_ptr<LoyaltyPolicyData> m_policyData;
};

class PtLoyalLog : public PtLoyal {
    NEB_RECORD(PtLoyalLog, PtLoyal, NEB_LOG_COLUMNS)
};

class PtLoyalTemp : public PtLoyal {
    NEB_RECORD(PtLoyalTemp, PtLoyal, NEB_NO_COLUMNS)

    // The saved rows of pt_loyal_temp.
    static PtLoyals fetchPtLoyalsForPt(const std::shared_ptr<Pt>& line) {
        return PtLoyal::fetchPtLoyalsForPt(staticOrmClass(), line);
    }
    static PtLoyals fetchPtLoyalsForDt(const std::shared_ptr<Dt>& header) {
        return PtLoyal::fetchPtLoyalsForDt(staticOrmClass(), header);
    }
};
