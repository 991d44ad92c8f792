/*
 * Answers which categories a recommendation group has and which products belong to one of them.
 * The two fetch methods query the database on each call; the two cached getters share one helper,
 * which looks up a text key in the class cache and runs the matching fetch on a miss.
 */
#include "records/PrRelPerItem.h"

#include "ns/Strings.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmSelectStatement.h"

NEB_RECORD_DEFINE(PrRelPerItem, [](NEBOrmClass& c) {
    c.setTable("pr_rel_per_item")
        .setPrimaryKey({"pr_group", "pr_categ", "item"})
        .setAutoIncremented(false)
        .setDataSource([] { return NEBOrmModel::getDatasourceName(); });
})

namespace {

// A result that is not an array gives an empty list, and rows whose column is null are skipped, so
// the list can be shorter than the result.
std::vector<std::string> textsOf(const ns::Value& rows, std::string_view column) {
    std::vector<std::string> out;
    if (!rows.isArray()) return out;
    for (const ns::Value& row : rows.array()) {
        const ns::Value& value = row[column];
        if (!value.isNull()) out.push_back(value.stringValue());
    }
    return out;
}

// The cache is entered twice with the fetch in between, so the database is not read while the
// cache is held. Two threads that miss the same key at once both fetch, and the later store
// stands. An empty list is stored like any other and answers later calls without a query; a fetch
// that throws stores nothing.
std::optional<std::vector<std::string>> cachedList(const std::string& key,
                                                   const std::function<std::vector<std::string>()>& fetch) {
    std::optional<ns::Value> cached;
    PrRelPerItem::staticOrmClass().withCachedModels([&](ns::Dictionary& cache) {
        auto it = cache.find(ns::Value(key));
        if (it != cache.end()) cached = it->second;
    });
    std::vector<std::string> codes;
    if (cached) {
        for (const ns::Value& code : cached->array()) codes.push_back(code.stringValue());
        return codes;
    }
    codes = fetch();
    ns::Value list(ns::Array(codes.begin(), codes.end()));
    PrRelPerItem::staticOrmClass().withCachedModels([&](ns::Dictionary& cache) { cache[ns::Value(key)] = list; });
    return codes;
}

}  // namespace

std::vector<std::string> PrRelPerItem::fetchPrRelItemsCategoriesForPrGroupCode(const std::string& group) {
    // The group code is a bound value; the statement is otherwise the catalogue's category list.
    const ns::Value rows = NEBDbConnection::classQuery(
        "select distinct pr_categ from pr_rel_per_item inner join pr_categ on pr_categ.code = pr_rel_per_item.pr_categ"
        "  where pr_group = ? order by pr_categ.sort",
        ns::Array{ns::Value(group)}, nullptr, nullptr);
    return textsOf(rows, "pr_categ");
}

std::vector<std::string> PrRelPerItem::fetchPrRelItemsForPrGroupCode(const std::string& group,
                                                                     const std::string& category) {
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    select->join("pr_item");
    select->joinOnOperatorColumn("pr_item.item", "=", "pr_rel_per_item.item");
    select->joinOnOperatorValue("pr_item.active", "=", ns::Value(1));
    // LEFT keeps products whose collection code has no matching row; an inner join would drop them
    // from the list.
    select->join(ns::Value("pr_collection"), "", "LEFT");
    select->joinOnOperatorColumn("pr_item.pr_collection", "=", "pr_collection.code");
    select->whereOperatorValue("pr_group", "=", ns::Value(group));
    select->whereOperatorValue("pr_categ", "=", ns::Value(category));
    select->orderBy("pr_collection.sort");
    std::vector<std::string> items;
    for (const auto& row : select->query<PrRelPerItem>())
        if (!row->item().isNull()) items.push_back(row->item().stringValue());
    return items;
}

std::optional<std::vector<std::string>> PrRelPerItem::getCachedPrRelPerItemForPrGroupCode(const std::string& group,
                                                                                          const std::string& category) {
    if (ns::isBlank(group) || ns::isBlank(category)) return std::nullopt;
    // Both kinds of list share one cache and differ by key: the products of group G1 and category
    // C1 lie under "G1-C1", the categories of G1 under "G1".
    return cachedList(group + "-" + category, [&] { return fetchPrRelItemsForPrGroupCode(group, category); });
}

std::optional<std::vector<std::string>> PrRelPerItem::getCachedPrRelPerItemForPrGroupCode(const std::string& group) {
    if (group.empty()) return std::nullopt;
    return cachedList(group, [&] { return fetchPrRelItemsCategoriesForPrGroupCode(group); });
}
