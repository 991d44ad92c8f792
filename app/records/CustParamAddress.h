// CustParamAddress: the order of the address columns of the customer record for a scenario and the login store's
// country (table "cust_param_address", key cust_param_scenario, country, field), with the one-line address text
// that lists and the profile show. Reference data from the server, only read; four default rows (address, area,
// city, country) apply when the table has none for the club's scenario and the country.
//
//     auto order = CustParamAddress::cachedCustParamAddressForView("edit", "GOLD");   // address, address_nr, ...
//     std::string line = CustParamAddress::getFullDescriptionOfAddressForModel(customer.get(), "GOLD", "Overview",
//                                                                              false);
//
// Views are "EDIT" and "OVERVIEW" in any letter case. The country placeholder of the overview text ("%country%")
// is put in by position, so a customer's value that happens to hold that text is shown as typed. Field order lists
// are cached per club (both views together) until the class caches are emptied. Threads: the class operations may
// be called from any thread; the record described must not change meanwhile.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

#define CUST_PARAM_ADDRESS_COLUMNS(X)                        \
    X(cust_param_scenario, setCust_param_scenario, NSString) \
    X(country, setCountry, NSString)                         \
    X(field, setField, NSString)                             \
    X(overview_sort, setOverview_sort, NSNumber)             \
    X(edit_sort, setEdit_sort, NSNumber)

class CustParamAddress : public NEBOrmModel {
    NEB_RECORD(CustParamAddress, NEBOrmModel, CUST_PARAM_ADDRESS_COLUMNS)

    using Records = std::vector<std::shared_ptr<CustParamAddress>>;
    using FieldOrder = std::vector<std::string>;

    // The position answered for a column that is not in the order: the platform's not-found value.
    static constexpr std::int64_t kNotFound = INT64_MAX;

    // The club's scenario's rows for the login store's country, else the default rows; nullopt for a blank club.
    static std::optional<Records> fetchCustParamAddressForClub(const std::string& club);
    // The fields of the records whose position column is above 0, by that column, with address_nr put after
    // address and zip after area when the records do not place them; empty for a blank column name or no records.
    static FieldOrder getSortedArrayFrom(const Records& records, const std::string& column);
    static void checkFieldsAndAddIfRequired(FieldOrder& fields);
    // The four default rows, as new records.
    static Records defaultAddressSortDictionary();
    // nullopt for a blank view or club, or a view other than EDIT and OVERVIEW.
    static std::optional<FieldOrder> cachedCustParamAddressForView(const std::string& view, const std::string& club);
    // The 1-based position of the column in the club's edit order; kNotFound when absent.
    static std::int64_t getAddressOrderForColumn(const std::string& column, const std::string& club);

    // The address text of the record in the club's order for the view: with columns given and not empty, only
    // those (excluding false) or all but those (excluding true); limited masks all but country, city and area.
    // The mobile and notes rows that a scenario orders for the address form are no part of the text.
    static std::string getFullDescriptionOfAddressForModel(const NEBOrmModel* record, const std::string& club,
                                                           const std::string& view,
                                                           const std::optional<std::vector<std::string>>& columns,
                                                           bool excluding, bool limited);
    static std::string getFullDescriptionOfAddressForModel(const NEBOrmModel* record, const std::string& club,
                                                           const std::string& view, bool limited) {
        return getFullDescriptionOfAddressForModel(record, club, view, std::nullopt, false, limited);
    }
    static std::string getFullDescriptionOfAddressForModelExcludeColumns(const NEBOrmModel* record,
                                                                         const std::string& club,
                                                                         const std::string& view,
                                                                         const std::vector<std::string>& columns,
                                                                         bool limited) {
        return getFullDescriptionOfAddressForModel(record, club, view, columns, true, limited);
    }
    static std::string getFullDescriptionOfAddressForModelOnlyForColumns(const NEBOrmModel* record,
                                                                         const std::string& club,
                                                                         const std::string& view,
                                                                         const std::vector<std::string>& columns,
                                                                         bool limited) {
        return getFullDescriptionOfAddressForModel(record, club, view, columns, false, limited);
    }
};
