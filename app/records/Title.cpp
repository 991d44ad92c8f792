/*
 * Reads titles by country and turns their fields into display text. The list and single-title
 * queries share two helpers, one settling the language and one turning a store into its country.
 * The store variants resolve the country first and then hand over to the country variants. Cached
 * lookups fall back to a load by primary key, while the fetch methods query the database on each
 * call.
 */
#include "records/Title.h"

#include "GeneralClasses/Globals.h"
#include "SetupClasses/SettingsBundle.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/AppRecordCache.h"
#include "records/AppRecordQueries.h"
#include "records/Iuser.h"
#include "records/RecordValues.h"
#include "records/Store.h"

NEB_RECORD_DEFINE(Title, [](NEBOrmClass& c) {
    c.setTable("title")
        .setPrimaryKey({"code", "country"})
        .setAutoIncremented(false)
        .setLangDescrModelClass("TitleLangDescr");
})
NEB_RECORD_DEFINE(TitleLangDescr, [](NEBOrmClass& c) {
    c.setTable("title_lang_descr").setPrimaryKey({"code", "country", "language"}).setAutoIncremented(false);
})

namespace {

// Falls back from the given language to the selected one; when the selection holds no string, the
// result is empty and the select is built with an empty language.
std::string titleLanguage(const std::string& language) {
    if (!language.empty()) return language;
    const ns::Value selected = SettingsBundle::languageSelection();
    return selected.isString() ? selected.string() : std::string();
}

// An empty store means the session's store. A store that is not found gives an empty country, and
// the callers differ in what they make of that.
std::string countryOfStore(const std::string& store) {
    std::shared_ptr<Store> found =
        store.empty() ? Store::getCashedCurrentLoggedInStore() : Store::getCachedStore(store);
    return found ? textOf(found->country()) : std::string();
}

}  // namespace

std::shared_ptr<Title> Title::initWithTitleAndCountry(const std::string& code, const std::string& country) {
    if (code.empty() || country.empty()) return nullptr;
    return AppRecordQueries::loadByKey<Title>([&](Title& t) {
        t.setCode(code);
        t.setCountry(country);
    });
}

Title::Titles Title::fetchTitlesForCountry(const std::string& country, const std::string& language) {
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass(), titleLanguage(language));
    if (country.empty()) {
        // An empty country is replaced by the country of the session user, not of the session
        // store. fetchTitlesForStoreCode also lands here when its store is not found or has no
        // country. With no user known, the condition compares with an empty text.
        std::optional<std::string> user = Globals::sharedSingletonInstance()->iuserCode();
        std::shared_ptr<Iuser> found = user ? Iuser::cachedIuserWithCode(*user) : nullptr;
        select->whereOperatorValue("title.country", "=", ns::Value(found ? textOf(found->country()) : std::string()));
    } else {
        select->distinct(true);
        select->whereOperatorValue("title.country", "=", ns::Value(country));
    }
    // The flag asks for descending order, so ranks 1, none and 5 come back as 5, 1, none.
    select->orderBy("title.def_title", true, "LAST");
    return select->query<Title>();
}

Title::Titles Title::fetchTitlesForStoreCode(const std::string& store, const std::string& language) {
    return fetchTitlesForCountry(countryOfStore(store), language);
}

std::optional<std::string> Title::fetchFirstTitleCodeForCurrentStore() {
    // Ranks as fetchTitlesForCountry does, but in plain SQL: the CASE yields 0 for a title with
    // def_title and 1 for one without, so unranked titles sort last and one is picked only if no
    // ranked title exists. Unlike that method, the country here is that of the session's store.
    ns::Value rows = NEBDbConnection::classQuery(
        "SELECT title.code AS code FROM title WHERE title.country = ? ORDER BY CASE WHEN def_title IS NULL THEN 1 "
        "ELSE 0 END, def_title DESC limit 1",
        ns::Array{ns::Value(countryOfStore({}))}, nullptr, nullptr);
    if (!rows.isArray() || rows.count() == 0 || rows.at(0)["code"].isNull()) return std::nullopt;
    return rows.at(0)["code"].stringValue();
}

std::shared_ptr<Title> Title::getCachedTitleForCountryCode(const std::string& code, const std::string& country) {
    if (code.empty() || country.empty()) return nullptr;
    // Both parts of the primary key go into the cache key, since the same code can exist in
    // several countries.
    return AppRecordCache::lookup<Title>(code + country, [&] { return initWithTitleAndCountry(code, country); });
}

std::shared_ptr<Title> Title::getCachedTitleForStoreCode(const std::string& code, const std::string& store) {
    if (code.empty() || store.empty()) return nullptr;
    std::shared_ptr<Store> found = Store::getCachedStore(store);
    if (!found) return nullptr;
    // A store without a country passes an empty text on, and the callee answers null for it.
    return getCachedTitleForCountryCode(code, textOf(found->country()));
}

std::shared_ptr<Title> Title::fetchTitleWithCode(const std::string& code, const std::string& store,
                                                 const std::string& language) {
    if (code.empty() || store.empty()) return nullptr;
    // Bypasses the class cache, because a cached title holds the texts of one language and the
    // caller may ask for another.
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass(), titleLanguage(language));
    select->whereOperatorValue("title.code", "=", ns::Value(code));
    select->whereOperatorValue("title.country", "=", ns::Value(countryOfStore(store)));
    Titles found = select->query<Title>();
    return found.empty() ? nullptr : found.front();
}

std::string Title::getDescrForTitleAndKey(const Title* title, const std::string& key) {
    if (!title || key.empty() || !title->respondsToKey(key)) return {};
    std::string text = textOf(title->valueForKey(key));
    // The order of the fallbacks matters: for descr_community with descr "Mr" the result is "Mr",
    // and the code is used only if descr is empty too. Other keys go straight to the code.
    if (text.empty() && key == "descr_community") text = textOf(title->descr());
    if (text.empty()) text = textOf(title->code());
    return text;
}
