/*
 * Defines the customer groups of three dimensions with their description classes, and holds the
 * queries they share. The shared functions take the class description as a parameter, so the same
 * code serves each table and the public functions in the header only choose the class. Lookups by
 * code pass through the cache of the class concerned and come back here for missing rows.
 */
#include "records/CustGroup.h"

#include <exception>

#include "Categories/NSStringAdditions.h"

namespace {
// Handed over as a function, not as a finished name.
auto datasource = [] { return NEBOrmModel::getDatasourceName(); };
}  // namespace

NEB_RECORD_DEFINE(CustGroup, [](NEBOrmClass& c) {
    // The second and third dimensions set only their table and description class and take the key
    // and the other settings from this class.
    c.setTable("custgroup")
        .setPrimaryKey({"code"})
        .setAutoIncremented(false)
        .setDataSource(datasource)
        .setLangDescrModelClass("CustGroupLangDescr");
})
NEB_RECORD_DEFINE(CustGroup2,
                  [](NEBOrmClass& c) { c.setTable("custgroup2").setLangDescrModelClass("CustGroup2LangDescr"); })
NEB_RECORD_DEFINE(CustGroup3,
                  [](NEBOrmClass& c) { c.setTable("custgroup3").setLangDescrModelClass("CustGroup3LangDescr"); })
NEB_RECORD_DEFINE(CustGroupLangDescr, [](NEBOrmClass& c) {
    c.setTable("custgroup_lang_descr")
        .setPrimaryKey({"code", "language"})
        .setAutoIncremented(false)
        .setDataSource(datasource);
})
NEB_RECORD_DEFINE(CustGroup2LangDescr, [](NEBOrmClass& c) { c.setTable("custgroup2_lang_descr"); })
NEB_RECORD_DEFINE(CustGroup3LangDescr, [](NEBOrmClass& c) { c.setTable("custgroup3_lang_descr"); })

bool CustGroup::isBlankCode(const std::string& code) { return NSStringAdditions::isNullOrEmpty(ns::Value(code)); }

CustGroup::Groups CustGroup::fetchAllOf(const NEBOrmClass& cls) {
    auto select = NEBOrmSelectStatement::initWithModel(&cls);
    select->orderBy("descr");  // the result column: the description in the selected language
    // Rows come back as base pointers whatever the class; cachedWithCodesOf casts them to the
    // class it needs.
    return select->query<CustGroup>();
}

CustGroup::Groups CustGroup::fetchForCodesOf(const NEBOrmClass& cls, const std::vector<std::string>& codes) {
    auto select = NEBOrmSelectStatement::initWithModel(&cls);
    // The table name comes from the class, for example "custgroup2.code". An empty list adds no
    // condition.
    const std::string column = cls.table() + ".code";
    if (codes.size() == 1) {
        select->whereOperatorValue(column, "=", ns::Value(codes.front()));
    } else if (codes.size() > 1) {
        select->whereOperatorValue(column, "IN", ns::Value(ns::Array(codes.begin(), codes.end())));
    }
    return select->query<CustGroup>();
}

bool CustGroup::hasRowsOf(const NEBOrmClass& cls) {
    auto select = NEBOrmSelectStatement::initWithModel(&cls, "");
    // One row is enough to answer, so no more are read.
    select->limit(1);
    return !select->query<CustGroup>().empty();
}

std::shared_ptr<CustGroup> CustGroup::getCachedCustGroupForCode(const std::string& code) {
    if (isBlankCode(code)) return nullptr;
    // Static calls are not virtual, so this reads CustGroup's own cache; the other dimensions hide
    // it with their own version.
    Groups groups = getCachedCustGroupWithCodes({code});
    return groups.empty() ? nullptr : groups.front();
}

std::string CustGroup::getDescrForCustGroup(const NEBOrmModel* group) { return AppRecordCache::describeRecord(group); }

std::string CustGroup::getDescrForCustGroupArray(const Groups& groups) {
    // A vector of CustGroup pointers does not convert to one of base pointers, so a new vector is
    // built.
    return AppRecordCache::joinDescriptions(std::vector<std::shared_ptr<NEBOrmModel>>(groups.begin(), groups.end()));
}

std::string CustGroup::getDescrForCustGroupCode(const std::string& code) {
    if (AppRecordCache::isCodeList(code))
        return getDescrForCustGroupArray(getCachedCustGroupWithCodes(AppRecordCache::splitCodeList(code)));
    // A blank or unknown code arrives as null and gives an empty text.
    return getDescrForCustGroup(getCachedCustGroupForCode(code).get());
}
