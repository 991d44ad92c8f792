// SessionRecords: the user, store, title, country and translation lookups that the customer and club records ask
// through their neighbour slots (AppNeighbours::sessionRecords, ReferenceLookups::countries), answered by the user,
// store, title and country records and by the translations (the translation table, then the bundle's string files).
// The application installs them once at start-up (AppRecordServices); so do the record tests.
//
//     SessionRecords::install();     // both slots answered by the record classes
//
// Threads: any thread; every answer is read through the records' class caches.
#pragma once

#include <memory>

#include "records/AppNeighbours.h"
#include "records/ReferenceLookups.h"

class SessionRecords : public SessionRecordsService {
public:
    // Installs a SessionRecords and a CountryRecords, replacing the services there.
    static void install();

    std::vector<std::string> iuserClubCodes(const std::string& iuser) override;
    std::optional<std::int64_t> iuserAutoid(const std::string& iuser) override;
    std::optional<StoreDefaults> storeDefaults(const std::string& store) override;
    std::string firstTitleCodeForCurrentStore() override;
    std::optional<std::string> iuserCriteriaParam(const std::string& iuser) override;
    // The key's phrase in the selected language; the key itself when it has none.
    std::string translate(const std::string& key) override;
};

// The description of a country code from the country records: descr, else code, else "".
class CountryRecords : public CountryRecordsService {
public:
    std::string getDescrForCountryCode(const std::string& code) override;
};
