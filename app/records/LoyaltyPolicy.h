// LoyaltyPolicy: one loyalty policy (table "loyalty_policy", key "code"): up to two policy dimensions, what its
// points rate multiplies (typecalc), and its value rows (LoyaltyPolicyData) that give a rate for dimension values.
//
//     auto policy = LoyaltyPolicy::cachedLoyaltyPolicy("P1");
//     std::shared_ptr<PtLoyal> row = policy->createPtLoyalForPt(line, "GOLD");   // null: the line gets none
//
// A cached policy keeps its value rows (those valid on the day they were first read) for the life of the process.
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

class LoyaltyPolicyData;
class Pt;
class PtLoyal;

#define LOYALTY_POLICY_COLUMNS(X) \
    X(code, setCode, NSString)    \
    X(descr, setDescr, NSString)  \
    X(dim1, setDim1, NSString)    \
    X(dim2, setDim2, NSString)    \
    X(typecalc, setTypecalc, NSNumber)

class LoyaltyPolicy : public NEBOrmModel {
    NEB_RECORD(LoyaltyPolicy, NEBOrmModel, LOYALTY_POLICY_COLUMNS)

    // What the rate multiplies (typecalc).
    enum TypeCalc : int { kValueAfterDiscount = 1, kSignedValue = 2, kSignedQuantity = 3 };

    static std::shared_ptr<LoyaltyPolicy> initWithCode(const std::string& code);
    // The cached policy, loaded on a miss; null for an empty or unknown code.
    static std::shared_ptr<LoyaltyPolicy> cachedLoyaltyPolicy(const std::string& code);
    // The cached policies of the codes ("," separated), in that order, unknown ones skipped; nullopt for an empty
    // text or when none is found.
    static std::optional<std::vector<std::shared_ptr<LoyaltyPolicy>>> fetchLoyaltyPolicyForCodes(
        const std::string& codes);

    // The policy's value rows valid today in tab_id order, read once and kept.
    std::vector<std::shared_ptr<LoyaltyPolicyData>> loyaltyPolicyDataArray();

    // The points row of the line in the club: the first value row, in tab_id order, whose dimension values the
    // line carries; null when none matches.
    std::shared_ptr<PtLoyal> createPtLoyalForPt(const std::shared_ptr<Pt>& line, const std::string& clubCode);
    // The line's value of the dimension for the club ("|" between several values); nullopt when none.
    static std::optional<std::string> getColumnValueForDim(const std::string& dim, const std::string& clubCode,
                                                           const std::shared_ptr<Pt>& line);

    // The value row that matches the line lists (split line values of dim1 and dim2; nullopt where the policy does
    // not name the dimension), or null. The rule of the matching, without the document records.
    static std::shared_ptr<LoyaltyPolicyData> matchingPolicyData(
        const std::vector<std::shared_ptr<LoyaltyPolicyData>>& rows, const std::optional<std::string>& dim1Value,
        const std::optional<std::string>& dim2Value, bool dim1TakesPart, bool dim2TakesPart);

private:
    std::optional<std::vector<std::shared_ptr<LoyaltyPolicyData>>> m_data;
};
