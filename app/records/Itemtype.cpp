/*
 * Maps item types and their translated descriptions to their tables and answers types by code, by
 * a list of codes or by the transaction type they may be used on. A single code can go through the
 * class cache, which loads with initWithItemType on a miss, while the lists query the database
 * each time. A type's own category is worked out from its sale flags and remembered in the record.
 */
#include "records/Itemtype.h"

#include "ns/Strings.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/AppRecordCache.h"
#include "records/AppRecordQueries.h"
#include "records/RecordHelpers.h"

NEB_RECORD_DEFINE(Itemtype, [](NEBOrmClass& c) {
    c.setTable("itemtype")
        .setPrimaryKey({"code"})
        .setAutoIncremented(false)  // a text key the server assigns
        .setLangDescrModelClass("ItemtypeLangDescr");
})
NEB_RECORD_DEFINE(ItemtypeLangDescr, [](NEBOrmClass& c) {
    c.setTable("itemtype_lang_descr").setPrimaryKey({"code", "language"});
})

namespace {

// NULL and numbers other than 1 count as not set.
bool flagSet(const ns::Value& value) { return !value.isNull() && value.integerValue() == 1; }

}  // namespace

std::shared_ptr<Itemtype> Itemtype::initWithItemType(const std::string& code) {
    if (code.empty()) return nullptr;
    return AppRecordQueries::loadByKey<Itemtype>([&](Itemtype& t) { t.setCode(code); });
}

std::shared_ptr<Itemtype> Itemtype::cachedItemtype(const std::string& code) {
    return AppRecordCache::lookup<Itemtype>(code, [&] { return initWithItemType(code); });
}

std::optional<Itemtype::Itemtypes> Itemtype::fetchItemTypesForTransactionType(std::int64_t transactionType) {
    // nullopt means that no transaction type was given, and differs from an empty list, which
    // means that no type fits.
    if (transactionType == kUnsetTransactionType) return std::nullopt;
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    switch (transactionType) {
        case 0:
            select->whereOperatorValue("vapogr", "=", ns::Value(1));
            break;
        case 1:
            select->whereOperatorValue("vorder", "=", ns::Value(1));
            break;
        case 4:
            select->whereOperatorValue("voutput", "=", ns::Value(1));
            break;
        case 5:
            select->whereOperatorValue("vinput", "=", ns::Value(1));
            break;
        case 2:
            // AND binds tighter than OR in SQL, so without the brackets a condition joined by AND
            // would apply to just one of the three flags.
            select->whereBlock("(");
            select->whereOperatorValue("itemtype.vsales", "=", ns::Value(1));
            select->whereOperatorValue("itemtype.vsales2", "=", ns::Value(1), "OR");
            select->whereOperatorValue("itemtype.vsales3", "=", ns::Value(1), "OR");
            select->whereBlock(")");
            break;
        default:
            break;  // returns, customer orders, sell-in and the rest: every type
    }
    select->orderBy("descr");
    return select->query<Itemtype>();
}

Itemtype::Itemtypes Itemtype::fetchItemTypesForCodes(const std::vector<std::string>& codes) {
    // For an empty list neither condition below is added and the query answers every type, so a
    // caller that means "none" must not ask.
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    // Qualified: the description table joined for the selected language has a code too.
    if (codes.size() == 1)
        select->whereOperatorValue("itemtype.code", "=", ns::Value(codes.front()));
    else if (codes.size() > 1)
        select->whereOperatorValue("itemtype.code", "IN", recordhelpers::codesValue(codes));
    return select->query<Itemtype>();
}

std::string Itemtype::getDescrForItemtypeCode(const std::string& codeOrList) {
    return AppRecordCache::describeCodeOrList<Itemtype>(
        codeOrList, [](const std::string& code) { return cachedItemtype(code); },
        [](const std::vector<std::string>& codes) { return fetchItemTypesForCodes(codes); });
}

std::string Itemtype::getDescrForItemtypeArray(const Itemtypes& types) {
    return AppRecordCache::joinDescriptions({types.begin(), types.end()});
}

std::string Itemtype::getDescrForItemtype(const Itemtype* type) { return AppRecordCache::describeRecord(type); }

std::uint64_t Itemtype::itemTypeCategory() {
    // A kept 1 or 2 is answered without reading the flags, so a later change of vsales2 or vsales3
    // on this record does not show.
    if (m_itemTypeCategory != 0) return m_itemTypeCategory;
    // vsales3 is asked first: a type with both flags set gives 2, and one with vsales alone gives
    // 0.
    std::uint64_t category = flagSet(vsales3()) ? 2 : flagSet(vsales2()) ? 1 : 0;
    m_itemTypeCategory = category;  // 0 is not kept: it is worked out again from the flags
    return category;
}
