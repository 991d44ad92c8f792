#include "records/CustRelCategory.h"

#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/RecordListCache.h"

NEB_RECORD_DEFINE(CustRelCategory, [](NEBOrmClass& c) {
    c.setTable("custrelcategory")
        .setPrimaryKey({"clubcategory", "cc_code", "csc_code"})
        .setAutoIncremented(false)
        .setDataSource([] { return NEBOrmModel::getDatasourceName(); });
})

namespace {

constexpr const char* kOfferedCategories =
    "select distinct cc_code, custcategory.sort from custrelcategory"
    " inner join custcategory on custcategory.code = custrelcategory.cc_code and custcategory.active = 1"
    " inner join custsubcategory on custsubcategory.code = custrelcategory.csc_code and custsubcategory.active = 1"
    " where custrelcategory.clubcategory = ? order by custcategory.sort";

// The statement's select with the active joins of both catalogue tables.
std::shared_ptr<NEBOrmSelectStatement> activeRelations(const std::string& clubCategory) {
    auto select = NEBOrmSelectStatement::initWithModel(&CustRelCategory::staticOrmClass(), "");
    select->join("custcategory");
    select->joinOnOperatorColumn("custcategory.code", "=", "custrelcategory.cc_code");
    select->joinOnOperatorValue("custcategory.active", "=", ns::Value(1));
    select->join("custsubcategory");
    select->joinOnOperatorColumn("custsubcategory.code", "=", "custrelcategory.csc_code");
    select->joinOnOperatorValue("custsubcategory.active", "=", ns::Value(1));
    select->whereOperatorValue("custrelcategory.clubcategory", "=", ns::Value(clubCategory));
    return select;
}

}  // namespace

CustRelCategory::Codes CustRelCategory::fetchCustRelCategoriesForClubCategory(const std::string& clubCategory) {
    Codes codes;
    const ns::Value rows = NEBDbConnection::classQuery(kOfferedCategories, {ns::Value(clubCategory)}, nullptr, nullptr);
    if (!rows.isArray()) return codes;
    for (const ns::Value& row : rows.array()) {
        const ns::Value& code = row["cc_code"];
        if (!code.isNull()) codes.push_back(code.stringValue());
    }
    return codes;
}

CustRelCategory::Codes CustRelCategory::getCachedCustRelCategoriesForClubCategory(const std::string& clubCategory) {
    // "offered:" and "pair:" keep the two kinds of list apart whatever the codes hold.
    return RecordListCache::lookupTexts(staticOrmClass(), "offered:" + clubCategory,
                                        [&] { return fetchCustRelCategoriesForClubCategory(clubCategory); });
}

CustRelCategory::Codes CustRelCategory::fetchCustRelCategoriesForClubCategory(const std::string& clubCategory,
                                                                              const std::string& category) {
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass(), "");
    select->whereOperatorValue("clubcategory", "=", ns::Value(clubCategory));
    select->whereOperatorValue("cc_code", "=", ns::Value(category));
    select->orderBy("cc_code");
    Codes codes;
    for (const auto& relation : select->query<CustRelCategory>())
        if (!relation->csc_code().isNull()) codes.push_back(relation->csc_code().stringValue());
    return codes;
}

CustRelCategory::Codes CustRelCategory::getCachedCustRelCategoriesForClubCategory(const std::string& clubCategory,
                                                                                  const std::string& category) {
    const std::string key = "pair:" + std::to_string(clubCategory.size()) + ":" + clubCategory + "-" + category;
    return RecordListCache::lookupTexts(staticOrmClass(), key,
                                        [&] { return fetchCustRelCategoriesForClubCategory(clubCategory, category); });
}

CustRelCategory::Relations CustRelCategory::fetchActiveCustRelCategoriesForClubCategory(
    const std::string& clubCategory, const std::optional<Codes>& categories,
    const std::optional<Codes>& subCategories) {
    auto select = activeRelations(clubCategory);
    if (categories && !categories->empty())
        select->whereOperatorValue("custrelcategory.cc_code", "IN",
                                   ns::Value(ns::Array(categories->begin(), categories->end())));
    if (subCategories && !subCategories->empty())
        select->whereOperatorValue("custrelcategory.csc_code", "IN",
                                   ns::Value(ns::Array(subCategories->begin(), subCategories->end())));
    return select->query<CustRelCategory>();
}
