// NEBOrmSelectStatement: the select that reads records of one record class.
//
// It selects the class's table ("store.*") and, when the class has a language-description class and a language is
// given (by default the selected one, SettingsBundle::languageSelection()), left-outer-joins that class's table
// under the alias "langDescr" on the key columns, position by position, and langDescr.language = the language.
// The select list then names every column of the class under its own name: a column that the language class also
// has (and that is not a key column) as ifnull(ifnull(langDescr.c, table.c),''), the translated text, else the
// record's own, else ''; every other column as table.c.
//
//     auto select = NEBOrmSelectStatement::initWithModel(&Store::staticOrmClass());
//     select->whereOperatorValue("active", "=", 1);
//     select->orderBy("descr");
//     std::vector<std::shared_ptr<Store>> stores = select->query<Store>();
//
// The clauses are those of NEBSqlSelectStatement (same names and meaning) and are forwarded to the wrapped select;
// the value conditions add the class's date formatter for the column, looked up with the column text exactly as
// passed (so "store.curdate" finds no entry and takes the default database date-time format). Builder failures
// raise NEBSqlException and add nothing.
//
// A plain object for one thread at a time; it may be run more than once.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ns/Object.h"
#include "ns/Value.h"
#include "orm/NEBSqlSelectStatement.h"
#include "orm/NEBSqlStatement.h"

class NEBOrmClass;
class NEBOrmModel;

class NEBOrmSelectStatement : public ns::Object, public NEBSqlStatement {
public:
    // The select over the class's table, joined to its language descriptions in `language` (none or empty: no
    // join). Raises NEBOrmException "Invalid class type specified." when `model` is not a record class (null
    // included). The class is not owned (class descriptions live for the whole process).
    NEBOrmSelectStatement(const ns::Class* model, std::string_view language);
    // The same in the selected language.
    static std::shared_ptr<NEBOrmSelectStatement> initWithModel(const ns::Class* model);
    static std::shared_ptr<NEBOrmSelectStatement> initWithModel(const ns::Class* model, std::string_view language);

    const NEBOrmClass& model() const { return *m_model; }
    // The wrapped select, for clauses that this class does not forward.
    NEBSqlSelectStatement& sql() { return m_sql; }
    const NEBSqlSelectStatement& sql() const { return m_sql; }

    // ---- Clauses forwarded unchanged ----
    void distinct(bool distinct) { m_sql.distinct(distinct); }
    void join(const ns::Value& table) { m_sql.join(table); }
    void joinWithAlias(const ns::Value& table, std::string_view alias) { m_sql.joinWithAlias(table, alias); }
    void joinWithType(const ns::Value& table, std::string_view type) { m_sql.joinWithType(table, type); }
    void join(const ns::Value& table, std::string_view alias, std::string_view type) { m_sql.join(table, alias, type); }
    void joinOnOperatorColumn(const ns::Value& left, std::string_view op, const ns::Value& right,
                              std::string_view connector = "AND") {
        m_sql.joinOnOperatorColumn(left, op, right, connector);
    }
    void joinOnOperatorValue(const ns::Value& column, std::string_view op, const ns::Value& value,
                             std::string_view connector = "AND") {
        m_sql.joinOnOperatorValue(column, op, value, connector);
    }
    void joinUsing(const ns::Value& column) { m_sql.joinUsing(column); }
    void whereBlock(std::string_view enclosure, std::string_view connector = "AND") {
        m_sql.whereBlock(enclosure, connector);
    }
    void whereOperatorColumn(const ns::Value& left, std::string_view op, const ns::Value& right,
                             std::string_view connector = "AND") {
        m_sql.whereOperatorColumn(left, op, right, connector);
    }
    void groupBy(const ns::Value& column) { m_sql.groupBy(column); }
    void groupByHavingBlock(std::string_view enclosure, std::string_view connector = "AND") {
        m_sql.groupByHavingBlock(enclosure, connector);
    }
    void groupByHavingOperatorColumn(const ns::Value& left, std::string_view op, const ns::Value& right,
                                     std::string_view connector = "AND") {
        m_sql.groupByHavingOperatorColumn(left, op, right, connector);
    }
    void orderBy(const ns::Value& column, bool descending = false, std::optional<std::string_view> nulls = {}) {
        m_sql.orderBy(column, descending, nulls);
    }
    void orderBy(const ns::Value& column, const char* nulls) = delete;  // say orderBy(column, false, nulls)
    void limit(std::size_t limit) { m_sql.limit(limit); }
    void limit(std::size_t limit, std::size_t offset) { m_sql.limit(limit, offset); }
    void offset(std::size_t offset) { m_sql.offset(offset); }

    // ---- Value conditions with the column's date formatter ----
    // "column OP value" in WHERE (a missing operator makes the column text the whole condition, as in
    // NEBSqlSelectStatement) and in HAVING.
    void whereOperatorValue(const ns::Value& column, std::optional<std::string_view> op, const ns::Value& value,
                            std::string_view connector = "AND");
    void groupByHavingOperatorValue(const ns::Value& column, std::string_view op, const ns::Value& value,
                                    std::string_view connector = "AND");

    // ---- Running ----
    // The SELECT text, ending in ";".
    std::string statement() const override { return m_sql.statement(); }
    // The records of the class, on a connection from the holder (given back afterwards). Raises the connection's
    // exceptions (a bad statement, a missing table) and, when the holder cannot give a connection, its error as an
    // exception named as the holder says.
    template <class T = NEBOrmModel>
    std::vector<std::shared_ptr<T>> query() const {
        std::vector<std::shared_ptr<T>> records;
        const ns::Value rows = queryRows();
        records.reserve(rows.count());
        for (const ns::Value& row : rows.array())
            if (auto record = row.objectAs<T>()) records.push_back(std::move(record));
        return records;
    }
    // The rows as record objects inside an ns::Value (nil when the holder gives no connection).
    ns::Value queryRows() const;
    // The records keyed by their primaryKeyString(); nil when they cannot be keyed (no rows included). Raises as
    // query() does.
    ns::Value dictionaryFromquery() const;

private:
    const NEBOrmClass* m_model{nullptr};
    NEBSqlSelectStatement m_sql;
};
