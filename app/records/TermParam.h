// TermParam: a consent parameterisation (table "term_param", key "code"): which terms, loyalty term, policy,
// summaries and up to three consent variables a customer is asked, the communication parameter whose channels are
// offered, what must be answered or signed and how long an acceptance holds. TermParamPerStore says which
// parameterisation applies to which country, store (or "*" for every store of the country) and club, and when.
// Reference data: the device reads these rows and never writes them.
//
//     std::shared_ptr<TermParam> p = TermParam::cachedTermParamForClubAndStoreCode("GOLD", "S1");
//     if (p) { p->term_store();            // "S1", or "*" when the country-wide row applied
//              p->communicationCodesArray(); }
//
// Which row applies: the valid rows of the country and club for the current store or "*"; a row of the store
// itself wins over the "*" row. More than two rows, or two rows both for a store, are a fault of the data: the
// error alert "Wrong term_param parameterization" is posted to the main queue and no parameterisation applies.
// The class cache is keyed by "country|club" and keeps a found parameterisation until the record caches are
// emptied (a miss is not kept, so the next lookup asks again).
//
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

class CustomerTerm;

#define TERM_PARAM_COLUMNS(X)                                            \
    X(code, setCode, NSString)                                           \
    X(descr, setDescr, NSString)                                         \
    X(req_status, setReq_status, NSNumber)                               \
    X(req_status_upd, setReq_status_upd, NSNumber)                       \
    X(req_handmode, setReq_handmode, NSNumber)                           \
    X(duration, setDuration, NSNumber)                                   \
    X(term, setTerm, NSString)                                           \
    X(term_loyalty_policy, setTerm_loyalty_policy, NSString)             \
    X(term_policy, setTerm_policy, NSString)                             \
    X(term_summary_info, setTerm_summary_info, NSString)                 \
    X(term_summary_info2, setTerm_summary_info2, NSString)               \
    X(communication_param, setCommunication_param, NSString)             \
    X(term_variable1, setTerm_variable1, NSString)                       \
    X(term_variable2, setTerm_variable2, NSString)                       \
    X(term_variable3, setTerm_variable3, NSString)                       \
    X(allows_edit, setAllows_edit, NSNumber)                             \
    X(accepted_fields_gdpr_step, setAccepted_fields_gdpr_step, NSString) \
    X(term_store, setTerm_store, NSString)                               \
    X(gdpr_step, setGdpr_step, NSNumber)

class TermParam : public NEBOrmModel {
    NEB_RECORD(TermParam, NEBOrmModel, TERM_PARAM_COLUMNS)

    // The parameterisation for a club and a store: null for an empty club or store, a store without a record, and
    // a store in another country than the current store (or no current store record); else
    // cachedTermParamForClubAndCountry with the store's country.
    static std::shared_ptr<TermParam> cachedTermParamForClubAndStoreCode(const std::string& club,
                                                                         const std::string& store);
    // The cached parameterisation of the country and club, read on a miss; null for an empty club or country.
    static std::shared_ptr<TermParam> cachedTermParamForClubAndCountry(const std::string& club,
                                                                       const std::string& country);
    // The parameterisation that applies now, read without the cache (see above); null when none applies or the
    // rows are ambiguous. Raises the connection's exceptions.
    static std::shared_ptr<TermParam> getActiveTermParmForSelectedClub(const std::string& club,
                                                                       const std::string& country);

    // The codes of the active channels of communication_param in the set's order (every active channel when it is
    // empty), read on the first call and then kept by this object.
    const std::vector<std::string>& communicationCodesArray();
    // The customer columns the channels use, in channel order (a column may repeat).
    std::vector<std::string> getCustomerColumnsForCommunicationParam();
    // The answers accepted_fields_gdpr_step requires, read from its comma-separated list: each name trimmed of
    // white space and line ends ("term, term_variable1" names both), blank names left out.
    std::vector<std::string> acceptedFieldsOfGdprStep() const;
    // Whether the consent satisfies one required name: "term" needs accepted_term 1, "term_loyalty_policy"
    // accepted_loyalty 1, "term_variable1" to "term_variable3" accepted_variable1 to accepted_variable3 1. Any other
    // name asks for nothing.
    static bool isAcceptedFieldOfGdprStepSatisfied(const std::string& field, const CustomerTerm& term);
    // Whether the consent satisfies every name of acceptedFieldsOfGdprStep (YES when there is none).
    bool hasCompletedAcceptedFieldsOfGdprStepForCustomerTerm(const CustomerTerm& term) const;
    // The message naming what the consent still lacks among accepted_fields_gdpr_step (the translated
    // "alertMessageAcceptMoreTermsRequired" with its "%@" replaced by the names joined by ", ").
    std::string getAlertMessageForAcceptedFieldOfGdprStepForCustomerTerm(const CustomerTerm& term) const;

private:
    std::optional<std::vector<std::string>> m_communicationCodes;
};

#define TERM_PARAM_PER_STORE_COLUMNS(X)    \
    X(term_param, setTerm_param, NSString) \
    X(country, setCountry, NSString)       \
    X(store, setStore, NSString)           \
    X(club, setClub, NSString)             \
    X(fdateactive, setFdateactive, NSDate) \
    X(expiredate, setExpiredate, NSDate)   \
    X(gdpr_step, setGdpr_step, NSNumber)

class TermParamPerStore : public NEBOrmModel {
    NEB_RECORD(TermParamPerStore, NEBOrmModel, TERM_PARAM_PER_STORE_COLUMNS)
};
