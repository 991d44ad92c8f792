// IuserPinPolicy: how a user proves presence between logins (table "iuser_pin_policy", key "code"): numeric or
// free PIN, its length, whether a new PIN may repeat the old one, after how many days it expires, and the idle time.
// Reference data from the server, only read.
//
//     auto policy = IuserPinPolicy::getIuserPinPolicyForStore("S1", "U1");   // null: PIN security off
//     if (policy && policy->isNumericPin()) ...policy->minimumPinLength()...
//
// The class cache also keeps an empty entry for a code that has no row, so the table is read once per code; the
// entry goes with the other caches when they are emptied (after synchronisation), so a policy that arrives later
// is then found. Threads: a record belongs to one thread at a time; the class operations may be called from any
// thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "orm/NEBOrmModel.h"

#define IUSER_PIN_POLICY_COLUMNS(X)                    \
    X(code, setCode, NSString)                         \
    X(descr, setDescr, NSString)                       \
    X(type, setType, NSNumber)                         \
    X(min_alphanumeric, setMin_alphanumeric, NSNumber) \
    X(allow_last_pin, setAllow_last_pin, NSNumber)     \
    X(days_expired, setDays_expired, NSNumber)         \
    X(idle_time, setIdle_time, NSNumber)               \
    X(dbupddate, setDbupddate, NSDate)

class IuserPinPolicy : public NEBOrmModel {
    NEB_RECORD(IuserPinPolicy, NEBOrmModel, IUSER_PIN_POLICY_COLUMNS)

    // The shortest alphanumeric PIN when the policy names none.
    static constexpr std::int64_t kDefaultMinimumLength = 4;

    static std::shared_ptr<IuserPinPolicy> initWithCode(const std::string& code);
    // The policy in force for the user in the store: null unless the store asks for PIN security
    // (req_pass_iuser 2), the user names a policy and that policy exists.
    static std::shared_ptr<IuserPinPolicy> getIuserPinPolicyForStore(const std::string& store,
                                                                     const std::string& iuser);
    // The cached policy; null for an empty code or a code without a row.
    static std::shared_ptr<IuserPinPolicy> getCachedIuserPinPolicyForCode(const std::string& code);
    // The cache entry of the code: the policy, or an empty policy (code null) for a code without a row; null for
    // an empty code.
    static std::shared_ptr<IuserPinPolicy> cachedIuserPinPolicyForCode(const std::string& code);

    bool isNumericPin() const;
    // type for a numeric policy, else min_alphanumeric, or 4 when that is 0 or null.
    std::int64_t minimumPinLength() const;
};
