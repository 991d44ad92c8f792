// The missing users and customers of the agenda engine: the codes that a fill's items name but the device lacks
// are recorded, their days kept out of the long-term cache, and the codes downloaded in the background.
#include <algorithm>
#include <set>

#include "GeneralClasses/CheckConnection.h"
#include "agenda/engine/UserAgendaMethods.h"
#include "ns/Dispatch.h"
#include "ns/Error.h"
#include "ns/Strings.h"
#include "orm/NEBOrmModel.h"
#include "records/Customer.h"
#include "records/CustomerModelMethods.h"
#include "records/Iuser.h"

namespace {

using Codes = UserAgendaMethods::Codes;

constexpr const char* kIusers = "Iusers";
constexpr const char* kCustomers = "Customers";

std::string existingKey(const char* kind) { return std::string("existing") + kind; }
std::string missingKey(const char* kind) { return std::string("notExisting") + kind; }

void addOnce(Codes& codes, const std::string& code) {
    if (std::find(codes.begin(), codes.end(), code) == codes.end()) codes.push_back(code);
}

void removeAll(Codes& codes, const Codes& gone) {
    codes.erase(std::remove_if(
                    codes.begin(), codes.end(),
                    [&](const std::string& code) { return std::find(gone.begin(), gone.end(), code) != gone.end(); }),
                codes.end());
}

Codes sorted(Codes codes) {
    std::sort(codes.begin(), codes.end());
    return codes;
}

// The code a calendar item names for a kind: its user, or the customer of its record (appointments and calls).
std::string codeOf(const CalendarTableViewItem& item, const char* kind) {
    if (kind == kIusers) return item.iuserCode();
    auto record = item.record();
    if (!record) return {};
    const ns::Value customer = record->valueForKey("customer");
    return customer.isNull() ? std::string() : customer.stringValue();
}

// Downloads the codes in batches; the codes of the batches that were downloaded are appended to `done`. A batch
// that answers NO, with or without an error, ends the kind's download: offline, and for codes the server has no
// rows for, nothing is asked again in this pass and nothing counts as downloaded.
template <class Download>
bool downloadInBatches(const Codes& codes, Codes& done, Download&& download) {
    bool changed = false;
    for (std::size_t at = 0; at < codes.size(); at += UserAgendaMethods::kDownloadBatchSize) {
        const std::size_t end = std::min(codes.size(), at + UserAgendaMethods::kDownloadBatchSize);
        const Codes batch(codes.begin() + static_cast<std::ptrdiff_t>(at),
                          codes.begin() + static_cast<std::ptrdiff_t>(end));
        ns::Error error;
        if (!download(batch, &error) || error.isSet()) break;
        done.insert(done.end(), batch.begin(), batch.end());
        changed = true;
    }
    return changed;
}

}  // namespace

std::vector<ns::Date> UserAgendaMethods::checkIusersForItemsDictionary(const DayItems& items, bool customers,
                                                                       std::int64_t mainFilter) {
    std::vector<ns::Date> lacking;
    if (items.empty()) return lacking;
    bool markUsers = false, markCustomers = false;
    std::vector<const char*> kinds{kIusers};
    if (customers) kinds.push_back(kCustomers);
    for (const char* kind : kinds) {
        std::map<ns::Date, std::set<std::string>> codesOfDay;
        Codes wanted;
        for (const auto& [day, dayItems] : items) {
            for (const Item& item : dayItems) {
                if (!item) continue;
                const std::string code = codeOf(*item, kind);
                if (code.empty()) continue;
                codesOfDay[day].insert(code);
                addOnce(wanted, code);
            }
        }
        Codes& existing = m_codes[existingKey(kind)];
        removeAll(wanted, existing);
        if (!wanted.empty()) {
            const Codes missing = kind == kIusers ? Iuser::fetchIuserCodesThatDontExistsInArray(wanted)
                                                  : Customer::fetchCustomerCodesThatDontExistsInArray(wanted);
            if (!missing.empty()) {
                removeAll(wanted, missing);
                for (const auto& [day, codes] : codesOfDay) {
                    const bool meets = std::any_of(missing.begin(), missing.end(),
                                                   [&](const std::string& code) { return codes.count(code) > 0; });
                    if (meets && std::find(lacking.begin(), lacking.end(), day) == lacking.end())
                        lacking.push_back(day);
                }
                Codes& recorded = m_codes[missingKey(kind)];
                if (sorted(recorded) != sorted(missing)) {
                    (kind == kIusers ? markUsers : markCustomers) = true;
                    for (const auto& code : missing) addOnce(recorded, code);
                }
            }
        }
        for (const auto& code : wanted) addOnce(existing, code);
    }
    const bool users = markUsers && !m_codes[missingKey(kIusers)].empty();
    const bool customersToGet = markCustomers && !m_codes[missingKey(kCustomers)].empty();
    if ((users || customersToGet) && CheckConnection::sharedCheckConnection()->isConnectionEnabledForSynchroUrl())
        startDownload(users, customersToGet, mainFilter);
    return lacking;
}

void UserAgendaMethods::startDownload(bool users, bool customers, std::int64_t mainFilter) {
    auto self = std::static_pointer_cast<UserAgendaMethods>(shared_from_this());
    const Codes userCodes = users ? m_codes[missingKey(kIusers)] : Codes{};
    const Codes customerCodes = customers ? m_codes[missingKey(kCustomers)] : Codes{};
    ++m_downloads;
    // The task holds the engine until it has called back; it reads only its own copies of the codes.
    ns::dispatchAsync(ns::globalQueue(), [self, userCodes, customerCodes, mainFilter] {
        Codes doneUsers, doneCustomers;
        bool changed = downloadInBatches(userCodes, doneUsers, [](const Codes& batch, ns::Error* error) {
            return Iuser::refreshIusersForCodes(batch, error);
        });
        const CustomerModelMethods::CustomerParts parts = {{"customer", 1}, {"club_customer", 1}, {"customer_term", 1}};
        changed |= downloadInBatches(customerCodes, doneCustomers, [&](const Codes& batch, ns::Error* error) {
            return CustomerModelMethods::getCustomersFromServerWithCommaSeparatedCodes(ns::joined(batch, ","), parts,
                                                                                       error);
        });
        ns::dispatchAsync(ns::mainQueue(), [self, doneUsers, doneCustomers, changed, mainFilter] {
            self->didDownload(doneUsers, doneCustomers, changed, mainFilter);
        });
    });
}

void UserAgendaMethods::didDownload(const Codes& users, const Codes& customers, bool changed, std::int64_t mainFilter) {
    --m_downloads;
    removeAll(m_codes[missingKey(kIusers)], users);
    removeAll(m_codes[missingKey(kCustomers)], customers);
    if (!changed) return;
    if (mainFilter == kCampaignCalls) emptyAllDictionariesForFilter(kCampaignCalls);
    didDataUpdatedForActiveMainFilter();
}
