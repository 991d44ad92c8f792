/*
 * Reads countries and nationalities from the database into Country records. cachedCountry answers
 * from the class cache and falls back to initWithCountry, which loads a single row by key, whereas
 * fetchCountries and fetchNationalities run a select on each call. The code-keyed map is built
 * from the same rows as fetchCountries.
 */
#include "records/Country.h"

#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/AppRecordCache.h"
#include "records/AppRecordQueries.h"
#include "records/RecordHelpers.h"

NEB_RECORD_DEFINE(Country, [](NEBOrmClass& c) {
    c.setTable("country").setPrimaryKey({"code"}).setAutoIncremented(false).setLangDescrModelClass("CountryLangDescr");
})
NEB_RECORD_DEFINE(CountryLangDescr, [](NEBOrmClass& c) {
    c.setTable("country_lang_descr").setPrimaryKey({"code", "language"}).setAutoIncremented(false);
})

std::shared_ptr<Country> Country::initWithCountry(const std::string& code) {
    if (code.empty()) return nullptr;
    return AppRecordQueries::loadByKey<Country>([&](Country& c) { c.setCode(code); });
}

std::shared_ptr<Country> Country::cachedCountry(const std::string& code) {
    return AppRecordCache::lookup<Country>(code, [&] { return initWithCountry(code); });
}

Country::Countries Country::fetchCountries() {
    return NEBOrmSelectStatement::initWithModel(&staticOrmClass(), recordhelpers::selectedLanguage())->query<Country>();
}

std::map<std::string, std::shared_ptr<Country>> Country::fetchCountriesDictionaryWithCodeAsKey() {
    std::map<std::string, std::shared_ptr<Country>> byCode;
    // A row with a null code has no key and is left out. The map orders its entries by code, so
    // the order of the query is lost.
    for (auto& country : fetchCountries())
        if (!country->code().isNull()) byCode[country->code().stringValue()] = country;
    return byCode;
}

Country::Countries Country::fetchNationalities() {
    Countries found;
    // The left join keeps countries without a translation; their l.nationality is null, so ifnull
    // takes the base text. Countries with a null or empty base nationality are dropped, even when
    // a translation exists.
    ns::Value rows = NEBDbConnection::classQuery(
        "select max(country.code) as code,ifnull(l.nationality,country.nationality) as descr from country "
        "left join country_lang_descr l on l.code=country.code and l.language = ? "
        "where ifnull(country.nationality,'') <> '' group by country.nationality "
        "order by ifnull(l.nationality,country.nationality)",
        ns::Array{ns::Value(recordhelpers::selectedLanguage())}, &staticOrmClass(), nullptr);
    if (!rows.isArray()) return found;
    // A row that does not convert to a Country is skipped.
    for (const ns::Value& row : rows.array())
        if (auto country = row.objectAs<Country>()) found.push_back(std::move(country));
    return found;
}

std::string Country::getDescrForCountry(const Country* country) { return AppRecordCache::describeRecord(country); }
