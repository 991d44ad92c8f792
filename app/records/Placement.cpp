/*
 * Reads placements, singly or by brand, and the text of a placement in the selected language.
 * Single rows are loaded by key through the shared query helper, while lists are built with a
 * select statement.
 */
#include "records/Placement.h"

#include "ns/Strings.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/AppRecordCache.h"
#include "records/AppRecordQueries.h"
#include "records/RecordHelpers.h"

NEB_RECORD_DEFINE(Placement, [](NEBOrmClass& c) {
    c.setTable("placement")
        .setPrimaryKey({"code"})
        .setAutoIncremented(false)
        .setLangDescrModelClass("PlacementLangDescr")
        .setDataSource([] { return NEBOrmModel::getDatasourceName(); });
})
NEB_RECORD_DEFINE(PlacementLangDescr, [](NEBOrmClass& c) {
    c.setTable("placement_lang_descr").setPrimaryKey({"code", "language"}).setAutoIncremented(false).setDataSource([] {
        return NEBOrmModel::getDatasourceName();
    });
})

std::shared_ptr<Placement> Placement::initWithPlacement(const std::string& code) {
    if (code.empty()) return nullptr;
    return AppRecordQueries::loadByKey<Placement>([&](Placement& p) { p.setCode(code); });
}

std::vector<std::shared_ptr<Placement>> Placement::fetchPlacementForBrand(const std::string& brand) {
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    // A blank brand adds no condition at all. With a brand given, placements whose brand is null
    // are left out too, since SQL equality does not match null; they appear only in the unfiltered
    // list.
    if (!ns::isBlank(brand)) select->whereOperatorValue("placement.brand", "=", ns::Value(brand));
    return select->query<Placement>();
}

std::string Placement::getDescrForPlacement(const Placement* placement) {
    return AppRecordCache::describeRecord(placement);
}

std::shared_ptr<PlacementLangDescr> PlacementLangDescr::initWithPlacement(const std::string& code) {
    const std::string language = recordhelpers::selectedLanguage();
    // The key consists of code and language, so a row can be identified only when both are known.
    // Without a selected language the result is null, and no other language is tried.
    if (ns::isBlank(language) || code.empty()) return nullptr;
    return AppRecordQueries::loadByKey<PlacementLangDescr>([&](PlacementLangDescr& d) {
        d.setCode(code);
        d.setLanguage(language);
    });
}
