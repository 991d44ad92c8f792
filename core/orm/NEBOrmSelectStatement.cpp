/*
 * Builds the select that reads the records of one class and runs it on a connection. The
 * constructor checks the class, selects its table and, when a language applies, joins the language
 * table and names each column with its translated text. Later clauses go to the wrapped select,
 * and value conditions pass through here first to pick up the class's date formatter for the
 * column. Running takes the text from statement() and hands it, with the class description, to
 * NEBDbConnection.
 */
#include "orm/NEBOrmSelectStatement.h"

#include <algorithm>

#include "SetupClasses/SettingsBundle.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBException.h"
#include "orm/NEBOrmModel.h"
#include "orm/OrmHelpers.h"

namespace {

constexpr const char* kLanguageAlias = "langDescr";

// The column text a value condition names, for looking up its date formatter; "" for an expression.
std::string_view columnText(const ns::Value& column) {
    return column.isString() ? column.string() : std::string_view();
}

// The table and its alias are the class descriptions' own names, never outside text.
void addLanguageJoin(NEBSqlSelectStatement& sql, const NEBOrmClass& model, const NEBOrmClass& language,
                     std::string_view code) {
    const std::string& table = model.table();
    const std::vector<std::string>& key = model.primaryKey();
    const std::vector<std::string>& languageKey = language.primaryKey();
    sql.join(language.table(), kLanguageAlias, "LEFT OUTER");
    // Key columns are paired by position, so both classes must declare their keys in the same
    // order. The loop stops at the shorter key, which leaves extra key columns of the language
    // class out of the join.
    for (std::size_t i = 0; i < key.size() && i < languageKey.size(); ++i)
        sql.joinOnOperatorColumn(table + "." + key[i], "=", std::string(kLanguageAlias) + "." + languageKey[i]);
    // The language test belongs to the join condition, not to WHERE: a record without a
    // description in this language still comes back, with nulls on the langDescr side.
    sql.joinOnOperatorValue(std::string(kLanguageAlias) + ".language", "=", code);

    for (const std::string& column : model.columnsNamesArray()) {
        // With key "id" and a language class that has "id" and "descr", "descr" gets the ifnull
        // expression while "id" stays table.id. The table prefix is needed because both joined
        // tables can have a column of the same name.
        bool translated = language.slotOf(column) >= 0 && std::find(key.begin(), key.end(), column) == key.end();
        std::string expression = translated ? "ifnull(ifnull(" + std::string(kLanguageAlias) + "." + column + ", " +
                                                  table + "." + column + "),'')"
                                            : table + "." + column;
        // The alias gives the result column the plain column name, without the table prefix or the
        // ifnull call around it.
        sql.column(ns::Value(NEBSqlExpression::sql(std::move(expression))), column);
    }
}

}  // namespace

NEBOrmSelectStatement::NEBOrmSelectStatement(const ns::Class* model, std::string_view language) {
    // This test must come before the cast, since m_model is dereferenced on the next lines and
    // wherever a clause or a run needs the class.
    if (!NEBOrmClass::isModel(model)) throw NEBOrmException(ormhelpers::kInvalidClassReason);
    m_model = dynamic_cast<const NEBOrmClass*>(model);
    const std::string& table = m_model->table();
    m_sql.all(table);
    m_sql.from(table);
    const NEBOrmClass* languageClass = m_model->langDescrModelClass();
    if (languageClass && !languageClass->table().empty() && !language.empty())
        addLanguageJoin(m_sql, *m_model, *languageClass, language);
}

std::shared_ptr<NEBOrmSelectStatement> NEBOrmSelectStatement::initWithModel(const ns::Class* model) {
    // The selected language is read here, once per call; a later change of the setting needs a new
    // statement.
    return initWithModel(model, SettingsBundle::languageSelection().stringValue());
}

std::shared_ptr<NEBOrmSelectStatement> NEBOrmSelectStatement::initWithModel(const ns::Class* model,
                                                                            std::string_view language) {
    return std::make_shared<NEBOrmSelectStatement>(model, language);
}

void NEBOrmSelectStatement::whereOperatorValue(const ns::Value& column, std::optional<std::string_view> op,
                                               const ns::Value& value, std::string_view connector) {
    // The smart pointer stays in a local because the wrapped select gets only the raw pointer,
    // which has to be valid until the call returns.
    NEBDateFormatterPtr formatter = m_model->dateFormatterForColumn(columnText(column));
    m_sql.whereOperatorValue(column, op, value, formatter.get(), connector);
}

void NEBOrmSelectStatement::groupByHavingOperatorValue(const ns::Value& column, std::string_view op,
                                                       const ns::Value& value, std::string_view connector) {
    NEBDateFormatterPtr formatter = m_model->dateFormatterForColumn(columnText(column));
    m_sql.groupByHavingOperatorValue(column, op, value, formatter.get(), connector);
}

// The text is built anew at each run, so clauses added after one run take part in the next.
ns::Value NEBOrmSelectStatement::queryRows() const { return NEBDbConnection::classQuery(statement(), m_model); }

ns::Value NEBOrmSelectStatement::dictionaryFromquery() const {
    return NEBDbConnection::dictionaryFromQuery(statement(), *m_model);
}
