/*
 * Finds the PIN policy that applies to a user in a store and works out the PIN length it asks for.
 * The store is checked first, then the user's policy code, and that code leads through the record
 * cache to the policy row. Null from the lookups means that no policy applies.
 */
#include "records/IuserPinPolicy.h"

#include "records/AppRecordCache.h"
#include "records/AppRecordQueries.h"
#include "records/Iuser.h"
#include "records/Store.h"

NEB_RECORD_DEFINE(IuserPinPolicy, [](NEBOrmClass& c) {
    c.setTable("iuser_pin_policy").setPrimaryKey({"code"}).setAutoIncremented(false);
})

namespace {
// PIN security is on in a store whose req_pass_iuser is this.
constexpr std::int64_t kPinSecurity = 2;
}  // namespace

std::shared_ptr<IuserPinPolicy> IuserPinPolicy::initWithCode(const std::string& code) {
    if (code.empty()) return nullptr;
    return AppRecordQueries::loadByKey<IuserPinPolicy>([&](IuserPinPolicy& p) { p.setCode(code); });
}

std::shared_ptr<IuserPinPolicy> IuserPinPolicy::getIuserPinPolicyForStore(const std::string& store,
                                                                          const std::string& iuser) {
    if (store.empty() || iuser.empty()) return nullptr;
    std::shared_ptr<Store> found = Store::getCachedStore(store);
    // Tested before the user is looked up, so a store without PIN security never causes the server
    // request that an unknown user code can trigger.
    if (!found || found->req_pass_iuser().isNull() || found->req_pass_iuser().integerValue() != kPinSecurity)
        return nullptr;
    std::shared_ptr<Iuser> user = Iuser::cachedIuserWithCode(iuser);
    if (!user || user->pin_policy().isNull() || user->pin_policy().stringValue().empty()) return nullptr;
    return getCachedIuserPinPolicyForCode(user->pin_policy().stringValue());
}

std::shared_ptr<IuserPinPolicy> IuserPinPolicy::getCachedIuserPinPolicyForCode(const std::string& code) {
    std::shared_ptr<IuserPinPolicy> entry = cachedIuserPinPolicyForCode(code);
    // A null code marks the empty entry cached for a missing policy; without this test callers
    // would take it for a real policy.
    if (!entry || entry->code().isNull()) return nullptr;
    return entry;
}

std::shared_ptr<IuserPinPolicy> IuserPinPolicy::cachedIuserPinPolicyForCode(const std::string& code) {
    if (code.empty()) return nullptr;
    // A missing policy is kept as an empty entry, so the table is not asked again for it until the caches are
    // emptied.
    return AppRecordCache::lookup<IuserPinPolicy>(code, [&] {
        std::shared_ptr<IuserPinPolicy> found = initWithCode(code);
        return found ? found : std::make_shared<IuserPinPolicy>();
    });
}

bool IuserPinPolicy::isNumericPin() const { return !type().isNull() && type().integerValue() > 0; }

std::int64_t IuserPinPolicy::minimumPinLength() const {
    // For a numeric PIN the type is itself the length: type 4 gives 4. With type 0 or null,
    // min_alphanumeric decides, and null or 0 there gives kDefaultMinimumLength.
    if (isNumericPin()) return type().integerValue();
    const std::int64_t minimum = min_alphanumeric().isNull() ? 0 : min_alphanumeric().integerValue();
    return minimum == 0 ? kDefaultMinimumLength : minimum;
}
