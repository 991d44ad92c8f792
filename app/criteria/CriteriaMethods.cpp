/*
 * Turns criteria into SQL in two ways: a SELECT over the local database and a parameter list for a
 * server procedure. Subclasses shape both by overriding small hooks for the record class,
 * templates, joins, operators and order, many of which are empty here. The local path joins select
 * list, joins, conditions, added text and order and then runs the query; the server path checks
 * the parameter names, appends the parameters, sends the call and splits the answered rows.
 * Operator, value and column of a condition come from three separate methods that must agree on
 * how a criterion is read. Engines are found by class name in a registry guarded by a mutex.
 */
#include "criteria/CriteriaMethods.h"

#include <algorithm>
#include <mutex>

#include "Categories/NSStringAdditions.h"
#include "Filter/SelectPeriodObject.h"
#include "GeneralClasses/JSON.h"
#include "SetupClasses/SettingsBundle.h"
#include "Synchro/ServerTextLiteral.h"
#include "ns/Log.h"
#include "ns/Strings.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmModel.h"
#include "records/CriteriaList.h"

namespace {

// Stands between the fields of one answered row: "C1[;]Shoes" holds the two fields "C1" and
// "Shoes".
constexpr const char* kFieldSeparator = "[;]";

// The map keeps functions that return an engine, not engines, so registering a class does not need
// its instance yet. std::less<> lets find take a string_view without making a string of it.
struct Registry {
    std::mutex mutex;
    std::map<std::string, const CriteriaMethods* (*)(), std::less<>> engines;
};

// Built on first use, so that registrations made while other source files initialise their globals
// find it ready in whatever order they run.
Registry& registry() {
    static Registry instance;
    return instance;
}

bool listed(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// A missing key and an empty entry look the same to the caller, and callers test for an empty
// text.
std::string lookup(const std::map<std::string, std::string>& map, const std::string& key) {
    auto found = map.find(key);
    return found == map.end() ? std::string() : found->second;
}

// An optional sign, digits, and an optional fraction: what may stand bare as a number in SQL.
bool readsAsNumber(std::string_view text) {
    // "-12.5", "5." and ".5" pass; "", "-", "." and "1e3" do not.
    std::size_t k = 0;
    if (k < text.size() && (text[k] == '-' || text[k] == '+')) ++k;
    std::size_t digits = 0;
    while (k < text.size() && text[k] >= '0' && text[k] <= '9') ++k, ++digits;
    if (k < text.size() && text[k] == '.') {
        ++k;
        while (k < text.size() && text[k] >= '0' && text[k] <= '9') ++k, ++digits;
    }
    // The whole text must have been used up: "12 or 1=1" stops after the second digit and is
    // refused, so nothing but a number is written without quotes.
    return digits > 0 && k == text.size();
}

// Several chosen values: a list of values (an array) whose value text joins them. A typed text is one value,
// whatever it holds, the separator included.
bool holdsSeveralValues(const Criterio& criterio) {
    // An array with a single value has no separator in its text and is therefore compared like a
    // typed one, with "=".
    return criterio.valueObject().isArray() && criterio.value().find(Criterio::kValueSeparator) != std::string::npos;
}

// A procedure argument literal's inside for a text whose quotes are already written as the server needs them.
std::string argumentBody(std::string_view quotedText) {
    std::string out;
    appendServerLiteralBody(out, quotedText, ServerLiteralPlace::procedureArgument);
    return out;
}

}  // namespace

CriteriaMethods::~CriteriaMethods() = default;

CRITERIA_METHODS_DEFINE_SHARED(CriteriaMethods)

// ---- Engines by class name ----

const CriteriaMethods* CriteriaMethods::engineForClassName(std::string_view className) {
    Registry& reg = registry();
    const CriteriaMethods* (*engine)() = nullptr;
    {
        std::lock_guard lock(reg.mutex);
        auto found = reg.engines.find(className);
        if (found == reg.engines.end()) return nullptr;
        engine = found->second;
    }
    // Called after the lock is released: the mutex is not recursive, and an engine that looked up
    // or registered another while being built would otherwise block itself.
    return engine ? engine() : nullptr;
}

void CriteriaMethods::registerEngine(std::string className, const CriteriaMethods* (*engine)()) {
    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    // A later registration under the same name replaces the earlier one.
    reg.engines[std::move(className)] = engine;
}

// This is the guard for names written into SQL without quotes. The ranges are compared directly,
// so the locale has no say: "fdate_2" and "1a" pass, while "a.b", "a b", accented letters and the
// empty name fail.
bool CriteriaMethods::isPlainName(std::string_view name) {
    if (name.empty()) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

std::string CriteriaMethods::localTextLiteral(std::string_view text) {
    // The text is cut at the first NUL, so that none gets into the statement; without one, find
    // returns npos and the whole text is kept.
    text = text.substr(0, text.find('\0'));
    std::string out = "'";
    out.reserve(text.size() + 2);
    for (char c : text) {
        // A quote inside the text is doubled, so that it does not end the literal: it's becomes
        // 'it''s'.
        if (c == '\'') out += '\'';
        out += c;
    }
    out += '\'';
    return out;
}

// ---- Record class and criteria ----

std::string CriteriaMethods::classString() const { return {}; }

// A class name that the record layer does not know gives an empty table name, for which
// getWhereValueForCriterio writes no column.
std::string CriteriaMethods::tableNameString() const {
    const NEBOrmClass* cls = NEBOrmClass::named(classString());
    return cls ? cls->table() : std::string();
}

// Works through the user's list or the default entries in order, one criterion for each usable
// entry and two for "curdate". The maps are read once before the loop, since the hooks build them
// anew on each call.
CriteriaMethods::CriteriaArray CriteriaMethods::modelCriterioArrayForModelClass(const std::string& modelClass) const {
    const StringMap tables = modelClassFieldsTablesDictionary();
    const StringMap pickers = modelClassFieldsForPopoverDictionary();
    CriteriaArray criteria;
    const ListEntries entries = getModelOrderClassFields();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i]) continue;
        const CriteriaList& entry = *entries[i];
        const std::string column = entry.column_name().isString() ? entry.column_name().string() : std::string();
        if (!isPlainName(column)) {
            ns::NSLog("Criteria list " + tableNameString() + ": an entry with column \"" + column +
                      "\" is not a plain name and makes no criterion");
            continue;
        }
        std::string modelName = lookup(tables, column);
        // A column without a model of its own belongs to the class being searched.
        if (modelName.empty()) modelName = modelClass;
        Criterio::Ptr criterio = Criterio::initWithModelName(modelName, column);
        criterio->setPickerClass(lookup(pickers, column));
        // A creation date is searched as a period, so the entry becomes two criteria, "fdatetime"
        // followed by "tdatetime". Their translation keys make getSqlOperatorForCriterio choose
        // ">=" and "<=", and getWhereValueForCriterio leads both names back to curdate. The picker
        // was looked up under the old name above, so renaming the column does not lose it.
        if (column == "curdate") {
            criterio->setColumnName("tdatetime");
            criterio->setTranslationKey("labelTdate");
            Criterio::Ptr from = Criterio::initWithModelName(modelName, "fdatetime");
            from->setTranslationKey("labelFdate");
            from->setPickerClass(Criterio::kPickerDate);
            criteria.push_back(from);
        }
        // The position in the list of entries, not among the criteria made: if the second of three
        // entries is refused, the others keep 0 and 2.
        criterio->setSort(static_cast<std::int64_t>(i));
        const ns::Value& defaultValue = entry.def_value();
        if (defaultValue.isString() && !defaultValue.string().empty()) criterio->setDefValue(defaultValue);
        criteria.push_back(criterio);
    }
    return criteria;
}

// The user's stored list is taken whole; the defaults step in when it is empty and are not mixed
// with it.
CriteriaMethods::ListEntries CriteriaMethods::getModelOrderClassFields() const {
    ListEntries entries = CriteriaList::fetchCurrentUserCriteriaForListName(tableNameString());
    if (entries.empty()) entries = defaultModelOrderedClassFields();
    return entries;
}

CriteriaMethods::ListEntries CriteriaMethods::defaultModelOrderedClassFields() const { return {}; }

CriteriaMethods::StringMap CriteriaMethods::modelClassFieldsTablesDictionary() const { return {}; }

// The keys are the column names of the list entries, read before any renaming, which is why
// "curdate" stands here and "tdatetime" does not.
CriteriaMethods::StringMap CriteriaMethods::modelClassFieldsForPopoverDictionary() const {
    return {
        {"language", "Language"},
        {"store", "Store"},
        {"user", "Iuser"},
        {"iuser", "Iuser"},
        {"servuser", "Iuser"},
        {"country", "Country"},
        {"custgroupcolor", "CustGroupColor"},
        {"custgroupcolor2", "CustGroupColor2"},
        {"custgroup", "CustGroup"},
        {"custgroup2", "CustGroup2"},
        {"custgroup3", "CustGroup3"},
        {"origin", "Origin"},
        {"cat1", "Itemcategory"},
        {"cat2", "Itemcategory"},
        {"cat3", "Itemcategory"},
        {"cat4", "Itemcategory"},
        {"brand", "Brand"},
        {"campaign", "Campaign"},
        {"date", "Date"},
        {"insdate", "Date"},
        {"curdate", "Date"},
        {"itemtype", "Itemtype"},
        {"club", "Club"},
    };
}

void CriteriaMethods::refreshTranslationsForCriteria(const CriteriaArray&) const {}

// ---- Local search ----

std::optional<ns::Array> CriteriaMethods::executeLocalQueryFromDatabaseForCriteria(
    const CriteriaArray& criteria) const {
    return createConnectionAndExecuteSqlString(prepareSqlLocalQueryForSelectedCriteria(criteria));
}

// The order of the steps is the order of the clauses in SQL. Text from getSqlToAddString lands
// behind the conditions and before "order by".
std::string CriteriaMethods::prepareSqlLocalQueryForSelectedCriteria(const CriteriaArray& criteria) const {
    std::string statement = getSqlSelectStringForSelectedCriteria(criteria);
    // Whether translations were joined is read from the select text itself, so the conditions also
    // follow a subclass that writes its own select. The words searched for must match those
    // written in getSqlSelectStringForSelectedCriteria; otherwise conditions would use the
    // untranslated column.
    const bool joinLangDescr = statement.find("as langDescr on") != std::string::npos;
    statement += buildLocalQueryForSelectedCriteria(criteria, joinLangDescr);
    statement += getSqlToAddString();
    const std::string sort = getFieldsToSortString();
    if (!sort.empty()) statement += " order by " + sort;
    return statement;
}

std::string CriteriaMethods::getSqlSelectString() const { return getSqlSelectStringForSelectedCriteria({}); }

std::string CriteriaMethods::getSqlSelectStringForSelectedCriteria(const CriteriaArray& criteria) const {
    const NEBOrmClass* cls = NEBOrmClass::named(classString());
    const std::string table = tableNameString();
    const NEBOrmClass* lang = cls ? cls->langDescrModelClass() : nullptr;
    const std::string language = SettingsBundle::languageSelection().stringValue();
    const std::string extra = getExtraSelectListForSelectedCriteria(criteria);
    const std::string select = isDistinctSelect() ? "select  DISTINCT " : "select ";

    // Without a translation class or a chosen language the table's own columns are enough. An
    // unknown record class leaves lang null as well, so cls is not null below this line.
    if (!lang || language.empty()) return select + " " + table + ".*" + extra + " FROM " + table + " ";

    const std::vector<std::string>& key = cls->primaryKey();
    std::vector<std::string> items;
    for (const std::string& column : cls->columnsNamesArray()) {
        // Key columns come from the main table even when the translation table has them too,
        // because a row without a translation has null there.
        if (!lang->hasColumn(column) || listed(key, column)) {
            items.push_back(table + "." + column + " as " + column);
        } else {
            // The translation is taken first, then the table's own text, then an empty text: with
            // no translated descr and an own descr of Shoes, the row shows Shoes.
            items.push_back("ifnull(ifnull(langDescr." + column + ", " + table + "." + column + "),'') as " + column);
        }
    }
    std::string out = select + ns::joined(items, " ,") + extra + " FROM " + table + " ";
    out += " LEFT OUTER JOIN " + lang->table() + " as langDescr on";
    const std::vector<std::string>& langKey = lang->primaryKey();
    // The keys are paired by position, as far as the shorter one reaches. Each pair ends in "and",
    // which the language condition below completes.
    for (std::size_t k = 0; k < key.size() && k < langKey.size(); ++k)
        out += " " + table + "." + key[k] + " = langDescr." + langKey[k] + " and ";
    // The language belongs to the join and not to the where clause: there it would drop the rows
    // that have no translation.
    out += " langDescr.language = " + localTextLiteral(language);
    return out;
}

bool CriteriaMethods::isDistinctSelect() const { return false; }

std::string CriteriaMethods::getExtraSelectListForSelectedCriteria(const CriteriaArray&) const { return {}; }

std::string CriteriaMethods::buildLocalQueryForSelectedCriteria(const CriteriaArray& criteria,
                                                                bool joinLangDescr) const {
    // Nullopt makes the longer form take the templates from modelFieldsToChangeSqlWhere.
    return buildLocalQueryForSelectedCriteria(criteria, std::nullopt, joinLangDescr);
}

std::string CriteriaMethods::buildLocalQueryForSelectedCriteria(const CriteriaArray& criteria,
                                                                const std::optional<StringMap>& fieldsToChangeWhere,
                                                                bool joinLangDescr) const {
    const std::string extra = getStringToAddInWhereStringForSelectedCriteria(criteria);
    // An empty map that the caller passes is respected and switches the templates off; it is not
    // the same as nullopt.
    const StringMap templates = fieldsToChangeWhere ? *fieldsToChangeWhere : modelFieldsToChangeSqlWhere();
    if (criteria.empty() && extra.empty()) return " ";

    const StringMap joins = fieldsTablesJoinStatementsDictionary();
    const std::string bareWhere = " where ";
    std::string joinPart = " ";
    // The standing conditions come first. Comparing with bareWhere later shows whether any
    // condition has been written yet.
    std::string where = bareWhere + extra;
    // The clauses added, as the dictionary has them: a clause whose "%@" was filled no longer reads as it did, and
    // must still not be added a second time.
    std::vector<std::string> added;
    for (const Criterio::Ptr& criterio : criteria) {
        // A criterion the user left empty adds neither a join nor a condition.
        if (!criterio || criterio->value().empty() || criterio->valueObject().isNull()) continue;
        const std::string op = getSqlOperatorForCriterio(*criterio);
        // The first condition after a bare "where" gets no "AND". With no standing text, a store
        // 01 and a club 02 give where store = '01' AND club = '02', apart from table names and
        // spaces.
        const std::string connector = where == bareWhere ? "" : "AND";
        const std::string value = getLocalValueForCriterio(*criterio);
        // A join's "%@" takes this criterion's value once, when the join is added: the text added is never read
        // again for "%@", so a value that holds one cannot draw the next value into the statement.
        const std::string join = lookup(joins, criterio->columnName());
        if (!join.empty() && !listed(added, join)) {
            // Several values (two codes scanned at once) fill the join as a list: "= ('a','b')" is no comparison
            // the database takes, "IN ('a','b')" is.
            const std::string filled =
                op == "IN" ? ns::replacingOccurrences(join, "= %@", "IN %@", ns::CompareOptions::literal) : join;
            joinPart += ns::replacingOccurrences(filled, "%@", value, ns::CompareOptions::literal);
            added.push_back(join);
        }

        std::string condition;
        // A template replaces column, operator and value together, so the operator worked out
        // above does not reach it. An empty template drops the condition, while a join for the
        // same column stays.
        if (auto found = templates.find(criterio->columnName()); found != templates.end()) {
            const std::string filled =
                ns::replacingOccurrences(found->second, "%@", value, ns::CompareOptions::literal);
            if (!filled.empty()) condition = " " + connector + " " + filled;
        } else {
            const std::string column = getWhereValueForCriterio(*criterio, joinLangDescr);
            // An empty column means that the column or the table has no plain name; the criterion
            // then adds no condition.
            if (!column.empty()) condition = " " + connector + " " + column + " " + op + " " + value;
        }
        // getLocalValueForCriterio can be overridden to return kRemoveValue, which leaves the
        // condition out. The criterion's join has already been added at this point.
        if (value != kRemoveValue && !condition.empty()) where += condition;
    }
    // Reached when there were criteria but none produced a condition. The neutral condition keeps
    // the statement valid and gives text added later a condition to follow.
    if (where == bareWhere) where = " where 1=1 ";
    return joinPart + where;
}

std::string CriteriaMethods::getStringToAddInWhereStringForSelectedCriteria(const CriteriaArray&) const { return {}; }

CriteriaMethods::StringMap CriteriaMethods::modelFieldsToChangeSqlWhere() const { return {}; }

CriteriaMethods::StringMap CriteriaMethods::fieldsTablesJoinStatementsDictionary() const { return {}; }

// The order of the tests matters: period limits come before everything else, and LIKE comes before
// IN because a list of values is no pattern. getLocalValueForCriterio has to write a value that
// suits the operator chosen here.
std::string CriteriaMethods::getSqlOperatorForCriterio(const Criterio& criterio) const {
    const std::string& key = criterio.translationKey();
    const std::string& column = criterio.columnName();
    if (key == "labelFdate" || column == "fdate") return ">=";
    if (key == "labelTdate" || column == "tdate") return "<=";
    if (listed(modelFieldsForSqlOperatorSingleLike(), column) || listed(modelFieldsForSqlOperatorDoubleLike(), column))
        return "LIKE";
    if (holdsSeveralValues(criterio)) return "IN";
    return "=";
}

std::string CriteriaMethods::getLocalValueForCriterio(const Criterio& criterio) const {
    std::string text = criterio.value();
    const std::string& column = criterio.columnName();
    // A column in both lists is treated as a double one. For shoe the double form gives '%shoe%',
    // found anywhere in the text, and the single form 'shoe%', found at its start.
    if (listed(modelFieldsForSqlOperatorDoubleLike(), column)) {
        text = "%" + text + "%";
    } else if (listed(modelFieldsForSqlOperatorSingleLike(), column)) {
        text += "%";
    }
    // Several values make a list, except on a column compared with LIKE: there a list is no pattern, and the text
    // is compared as it stands.
    const bool like =
        listed(modelFieldsForSqlOperatorDoubleLike(), column) || listed(modelFieldsForSqlOperatorSingleLike(), column);
    // Each part is quoted by itself, so the chosen values a and b become ('a','b'), the form that
    // the IN operator takes.
    if (!like && holdsSeveralValues(criterio)) {
        std::vector<std::string> literals;
        for (const std::string& part : ns::componentsSeparatedBy(text, Criterio::kValueSeparator))
            literals.push_back(localTextLiteral(part));
        return "(" + ns::joined(literals, ",") + ")";
    }
    // A number column compares a number bare; a text that is no number is compared as the text it is.
    if (criterio.columnType() == "NSNumber" && readsAsNumber(text)) return text;
    return localTextLiteral(text);
}

std::string CriteriaMethods::getWhereValueForCriterio(const Criterio& criterio, bool joinLangDescr) const {
    // The record classes' columns are compared in lower case, so the name is brought to it before
    // any test.
    std::string column = ns::lowercased(criterio.columnName());
    if (column.find("tdatetime") != std::string::npos || column.find("fdatetime") != std::string::npos)
        column = "curdate";
    const std::string table = tableNameString();
    // Neither name can be quoted as a value, so an unsuitable one gives an empty text and the
    // caller leaves the condition out.
    if (!isPlainName(column) || !isPlainName(table)) return {};
    if (joinLangDescr) {
        const NEBOrmClass* cls = NEBOrmClass::named(classString());
        const NEBOrmClass* lang = cls ? cls->langDescrModelClass() : nullptr;
        // The condition uses the same fallback as the select list, so a search matches the text
        // that the row shows, translated or not.
        if (lang && lang->hasColumn(column)) return "ifnull(langDescr." + column + ", " + table + "." + column + ")";
    }
    return table + "." + column;
}

CriteriaMethods::StringList CriteriaMethods::modelFieldsForSqlOperatorSingleLike() const { return {}; }

// The search bar is matched anywhere in the text. It names no real column, so an engine that
// offers it needs a template in modelFieldsToChangeSqlWhere, as CampaignTranMasterCriteriaMethods
// has.
CriteriaMethods::StringList CriteriaMethods::modelFieldsForSqlOperatorDoubleLike() const { return {"searchBar"}; }

std::string CriteriaMethods::getSqlToAddString() const { return {}; }

std::string CriteriaMethods::getFieldsToSortString() const { return {}; }

std::optional<ns::Array> CriteriaMethods::createConnectionAndExecuteSqlString(const std::string& sql) const {
    // A blank statement is not sent to the database. Nullopt here and below means that there is no
    // result, which differs from an array without rows.
    if (ns::isBlank(sql)) return std::nullopt;
    // The record class goes along with the statement, so that the rows can be read as its records.
    ns::Value rows = NEBDbConnection::classQuery(sql, NEBOrmClass::named(classString()));
    if (!rows.isArray()) return std::nullopt;
    return std::move(rows).array();
}

// ---- Server search ----

std::optional<ns::Array> CriteriaMethods::executeStoreProcedureForCriteria(const CriteriaArray& criteria,
                                                                           ns::Error* error) const {
    // An error left from an earlier call is cleared, so that one found afterwards belongs to this
    // call. The caller may pass null.
    if (error) *error = ns::Error();
    // Checked before the statement is written, so a refused name sends nothing.
    if (!checkProcedureParameterNamesForCriteria(criteria, error)) return std::nullopt;
    const std::string statement = getStoreProcedureString() + prepareSqlProcedureForSelectedCriteria(criteria);
    std::optional<ns::Array> rows = sendProcedureQuery(statement, error);
    if (!rows) return std::nullopt;
    return prepareArrayFromJSONStatements(*rows, error);
}

std::string CriteriaMethods::getStoreProcedureString() const { return {}; }

// Each parameter starts with a comma, so the procedure text in front must already hold at least
// one parameter, as the campaign engine's does with @campaign.
std::string CriteriaMethods::prepareSqlProcedureForSelectedCriteria(const CriteriaArray& criteria) const {
    std::string out = " ";
    for (const Criterio::Ptr& criterio : criteria)
        if (criterio) out += getStringForOnlineProcedureForCriterio(*criterio);
    return out;
}

// The place for a subclass to send a criterion under another parameter name: it can call
// onlineProcedureParameterForCriterio with that name.
std::string CriteriaMethods::getStringForOnlineProcedureForCriterio(const Criterio& criterio) const {
    return onlineProcedureParameterForCriterio(criterio, criterio.columnName());
}

std::string CriteriaMethods::onlineProcedureParameterForCriterio(const Criterio& criterio,
                                                                 const std::string& name) const {
    // The procedure embeds the value in a statement of its own: each quote is written four times.
    std::string value = NSStringAdditions::checkStringForSqlInjectionForWebService(criterio.value(), true);
    const ns::Value& object = criterio.valueObject();
    // A date is recognised by its value, its column type or its picker class, so a date kept as
    // text is found too. This test must stay before the others, as dates are written in plain
    // quotes without the N prefix.
    if (object.isDate() || ns::contains(criterio.columnType(), "NSDate") ||
        ns::lowercased(criterio.pickerClass()) == "date")
        return ", @" + name + " = '" + argumentBody(value) + "'";
    // Both conditions are needed: a number whose text is formatted, such as 1,5, is not valid bare
    // and goes on to the quoted form.
    if (object.isNumber() && readsAsNumber(value)) return ", @" + name + " = " + value;
    // Each quote of the period's text was written four times above and is brought back to one
    // here, because these quotes delimit the dates and are not part of a value. The criterion's
    // own name is not used.
    if (object.objectAs<SelectPeriodObject>()) {
        // The period's value text brings both date parameters itself.
        return ", " + ns::replacingOccurrences(value, "''''", "'", ns::CompareOptions::literal);
    }
    // The procedure receives several values as one text with commas, a,b, and not as an SQL list.
    if (object.isArray()) value = ns::replacingOccurrences(value, Criterio::kValueSeparator, ",");
    return ", @" + name + " = N'" + argumentBody(value) + "'";
}

// Subclasses can turn the answered rows into records here; by default they pass through unchanged.
ns::Array CriteriaMethods::prepareArrayFromJSONStatements(const ns::Array& rows, ns::Error*) const { return rows; }

// Null criteria are passed over, as they are when the parameters are written. The first refused
// name ends the check and is the one reported.
bool CriteriaMethods::checkProcedureParameterNamesForCriteria(const CriteriaArray& criteria, ns::Error* error) const {
    for (const Criterio::Ptr& criterio : criteria) {
        if (!criterio || isPlainName(criterio->columnName())) continue;
        if (error) {
            *error =
                ns::Error::withDescription(kErrorDomain, kRefusedNameCode,
                                           "The parameter name \"" + criterio->columnName() + "\" is not a plain name");
        }
        return false;
    }
    return true;
}

std::optional<ns::Array> CriteriaMethods::sendProcedureQuery(const std::string& statement, ns::Error* error) {
    ns::Error failure;
    const ns::Value data = JSON::getDataArrayForQuery(statement, JSON_QUERY, JSON_URL_SYNCHRO, &failure);
    // An answer that is no array counts as a failure too; the error passed on may then be unset,
    // so callers have to test the result and not the error alone.
    if (failure.isSet() || !data.isArray()) {
        if (error) *error = failure;
        return std::nullopt;
    }
    ns::Array rows;
    for (const ns::Value& row : data.array()) {
        const ns::Value& text = row[SYNC_GET_STATEMENT];
        if (!text.isString()) continue;
        // A row with a single field stays a text and a row with several becomes an array, so "C1"
        // and "C1[;]Shoes" come back as different kinds of value and the reader must expect both.
        if (text.string().find(kFieldSeparator) == std::string::npos) {
            rows.push_back(text);
            continue;
        }
        ns::Array fields;
        for (std::string& field : ns::componentsSeparatedBy(text.string(), kFieldSeparator))
            fields.push_back(ns::Value(std::move(field)));
        rows.push_back(ns::Value(std::move(fields)));
    }
    // Rows without a statement text were skipped, so this can be empty although the server did
    // answer.
    return rows;
}

CRITERIA_METHODS_REGISTER(CriteriaMethods);
