/*
 * Reads languages singly by code, through the class cache or past it, or as a list that is queried
 * afresh on each call, and picks the text to show for one.
 */
#include "records/Language.h"

#include "orm/NEBOrmSelectStatement.h"
#include "records/AppRecordCache.h"
#include "records/AppRecordQueries.h"

NEB_RECORD_DEFINE(Language,
                  [](NEBOrmClass& c) { c.setTable("language").setPrimaryKey({"code"}).setAutoIncremented(false); })

std::shared_ptr<Language> Language::initWithCode(const std::string& code) {
    if (code.empty()) return nullptr;
    return AppRecordQueries::loadByKey<Language>([&](Language& l) { l.setCode(code); });
}

Language::Languages Language::fetchLanguages() {
    return NEBOrmSelectStatement::initWithModel(&staticOrmClass())->query<Language>();
}

Language::Languages Language::fetchLanguagesWithCode(const std::vector<std::string>& codes) {
    // No codes means no languages, not the whole table; the return also avoids an IN over an empty
    // list.
    if (codes.empty()) return {};
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    select->whereOperatorValue("language.code", "IN", ns::Value(ns::Array(codes.begin(), codes.end())));
    return select->query<Language>();
}

std::shared_ptr<Language> Language::getCachedLanguageForCode(const std::string& code) {
    return AppRecordCache::lookup<Language>(code, [&] { return initWithCode(code); });
}

std::optional<std::string> Language::getDescription() const {
    // An empty descr counts as missing, just like null: descr "" with code "el" gives "el".
    if (!descr().isNull() && !descr().stringValue().empty()) return descr().stringValue();
    if (!code().isNull() && !code().stringValue().empty()) return code().stringValue();
    return std::nullopt;
}
