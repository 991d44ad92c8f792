// SessionRecords: the user, store, title and country lookups that the customer and club records ask through their
// neighbour slots (AppNeighbours::sessionRecords, ReferenceLookups::countries), answered by the user, store, title
// and country records. The application installs them once at start-up; tests install them to read real rows.
//
//     SessionRecords::install();     // both slots answered by the record classes
//
// Translation stays with the installed service before it (or the key itself): it belongs to the translation part.
// Threads: any thread; every answer is read through the records' class caches.
#pragma once

#include <memory>

#include "records/AppNeighbours.h"
#include "records/ReferenceLookups.h"

class SessionRecords : public SessionRecordsService {
public:
    // Installs a SessionRecords (keeping the translations of the service installed before) and a country service.
    static void install();

    std::vector<std::string> iuserClubCodes(const std::string& iuser) override;
    std::optional<std::int64_t> iuserAutoid(const std::string& iuser) override;
    std::optional<StoreDefaults> storeDefaults(const std::string& store) override;
    std::string firstTitleCodeForCurrentStore() override;
    std::optional<std::string> iuserCriteriaParam(const std::string& iuser) override;
    std::string translate(const std::string& key) override;

private:
    std::shared_ptr<SessionRecordsService> m_translations;
};

// The description of a country code from the country records: descr, else code, else "".
class CountryRecords : public CountryRecordsService {
public:
    std::string getDescrForCountryCode(const std::string& code) override;
};
