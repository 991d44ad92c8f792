/*
 * Loads justifications by code and lists those that may be offered for a document type. A single
 * record goes through the key loader, and the cached accessor uses that same loader on a miss. The
 * list is built as a select over the per-club table and queried on each call, without the class
 * cache. It also reads the logged-in user's clubs and the current store, so the same arguments can
 * give another list after a change of user or store.
 */
#include "records/Justification.h"

#include "GeneralClasses/Globals.h"
#include "ns/Strings.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/AppRecordCache.h"
#include "records/AppRecordQueries.h"
#include "records/Iuser.h"
#include "records/RecordHelpers.h"
#include "records/Store.h"

NEB_RECORD_DEFINE(Justification, [](NEBOrmClass& c) {
    c.setTable("justification")
        .setPrimaryKey({"code"})
        .setAutoIncremented(false)
        .setLangDescrModelClass("JustificationLangDescr")
        .setDataSource(&NEBOrmModel::getDatasourceName);
})
NEB_RECORD_DEFINE(JustificationPerClub, [](NEBOrmClass& c) {
    // The key spans three columns, so one justification can have many rows here, one for each club
    // and country that allows it.
    c.setTable("justification_per_club")
        .setPrimaryKey({"club", "country", "justification"})
        .setAutoIncremented(false)
        .setDataSource(&NEBOrmModel::getDatasourceName);
})
NEB_RECORD_DEFINE(JustificationLangDescr, [](NEBOrmClass& c) {
    c.setTable("justification_lang_descr")
        .setPrimaryKey({"code", "language"})
        .setAutoIncremented(false)
        .setDataSource(&NEBOrmModel::getDatasourceName);
})

std::shared_ptr<Justification> Justification::initWithJustification(const std::string& code) {
    if (code.empty()) return nullptr;
    return AppRecordQueries::loadByKey<Justification>([&](Justification& j) { j.setCode(code); });
}

std::shared_ptr<Justification> Justification::cachedJustification(const std::string& code) {
    return AppRecordCache::lookup<Justification>(code, [&] { return initWithJustification(code); });
}

std::vector<std::shared_ptr<Justification>> Justification::fetchJustificationForDocCode(const std::string& docCode,
                                                                                        std::int64_t lineTransaction) {
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    // The join yields a justification once per matching club row. A reason allowed in two of the
    // user's clubs would come back twice without distinct.
    select->distinct(true);
    select->join("justification_per_club");
    select->joinOnOperatorColumn("justification_per_club.justification", "=", "justification.code");
    select->whereOperatorValue("justification.doccode", "=", ns::Value(docCode));
    select->whereOperatorValue("justification.line_transaction", "=", ns::Value(lineTransaction));
    std::optional<std::vector<std::string>> clubs = Iuser::getIuserClubCodesArray();
    // With no clubs the condition is left out altogether, so the list is not narrowed by club; it
    // also keeps an empty list out of the IN.
    if (clubs && !clubs->empty())
        select->whereOperatorValue("justification_per_club.club", "IN",
                                   ns::Value(ns::Array(clubs->begin(), clubs->end())), "AND");
    std::shared_ptr<Store> store = Store::getCashedCurrentLoggedInStore();
    // A missing store and a null country both become an empty text, which drops the country
    // condition below.
    const std::string country = store && !store->country().isNull() ? store->country().stringValue() : std::string();
    if (!ns::isBlank(country))
        select->whereOperatorValue("justification_per_club.country", "=", ns::Value(country), "AND");
    return select->query<Justification>();
}

std::string Justification::getDescrForJustification(const Justification* justification) {
    return AppRecordCache::describeRecord(justification);
}

std::shared_ptr<JustificationLangDescr> JustificationLangDescr::initWithJustification(const std::string& code) {
    const std::string language = recordhelpers::selectedLanguage();
    // Both key parts are needed to find a single row, so a blank language ends here without a
    // query.
    if (ns::isBlank(language) || code.empty()) return nullptr;
    return AppRecordQueries::loadByKey<JustificationLangDescr>([&](JustificationLangDescr& d) {
        d.setCode(code);
        d.setLanguage(language);
    });
}
