// The texts the send phase sends: the statement of one change-log row, the call of a packet's server procedure, and
// the rewriting of a statement for the server's dialect.
#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "Categories/NSStringAdditions.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/Globals.h"
#include "SetupClasses/InfoPlist.h"
#include "Synchro/ServerTextLiteral.h"
#include "Synchro/SynchroDB.h"
#include "ns/Strings.h"
#include "orm/NEBOrmModel.h"
#include "orm/NEBSqlDeleteStatement.h"
#include "orm/NEBSqlExpression.h"
#include "orm/NEBSqlInsertStatement.h"
#include "orm/NEBSqlUpdateStatement.h"
#include "orm/OrmHelpers.h"

namespace {

enum class LogAction { Insert, Update, Delete };

// A key value as the text the guard compares with: dates in the column's format, everything else its text.
std::string keyText(const ns::Value& value, const NEBOrmClass& logClass, std::string_view column) {
    if (value.isNull()) return {};
    if (value.isDate()) return logClass.dateFormatterForColumn(column)->stringFromDate(value.dateValue());
    return value.stringValue();
}

// Characters that continue a name: a quote right after one of them does not begin a prefixed literal.
bool isNameCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '@' || c == '#' || c == '$';
}

bool isHexText(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// Session codes and versions go into the call between quotes, as procedure arguments.
std::string quotedForCall(const ns::Value& value) {
    return serverLiteralBody(NSStringAdditions::getCheckedForNullOrEmpty(value), ServerLiteralPlace::procedureArgument);
}

// The insert of a log class's rows as the insert builder writes it, worked out once per class: the columns a row
// may carry (those the class excludes from the transfer of an insert left out) in the builder's order, the order of
// their written names, with those names. Class descriptions never change once loaded, so the layout holds for the
// process. None (the builder's way every time) when two columns would write the same name.
struct InsertLayout {
    std::string head;                  // " INSERT INTO <table> "
    std::vector<std::size_t> columns;  // the class's column positions, in the order the builder receives them
    std::vector<std::size_t> written;  // for each of them, its place among the written names
    std::vector<std::string> names;    // the written names, in their written (sorted) order
};

std::shared_ptr<const InsertLayout> insertLayoutOf(const NEBOrmClass& logClass, const std::string& table) {
    static auto* mutex = new std::mutex;  // never destroyed: rows may be sent until the process ends
    static auto* layouts = new std::unordered_map<const NEBOrmClass*, std::shared_ptr<const InsertLayout>>;
    {
        std::lock_guard lock(*mutex);
        if (auto found = layouts->find(&logClass); found != layouts->end()) return found->second;
    }
    auto layout = std::make_shared<InsertLayout>();
    layout->head = " INSERT INTO " + NEBSqlExpression::prepareIdentifier(ns::Value(table)) + " ";
    const std::vector<std::string>& columns = logClass.columnsNamesArray();
    const std::vector<ns::Value>& identifiers = logClass.columnIdentifiers();
    std::map<std::string, std::size_t> byName;  // as the builder orders them
    bool unique = true;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const std::string& column = columns[i];
        if (ormhelpers::containsName(logClass.columnsThatExistInModelButNotInDatabase(), column) ||
            ormhelpers::containsName(logClass.columnsThatExistOnlyInLogModel(), column) ||
            ormhelpers::containsName(logClass.columnsToExcludeFromLogInsertTransfer(), column))
            continue;
        layout->columns.push_back(i);
        unique =
            byName.emplace(NEBSqlExpression::prepareIdentifier(identifiers[i]), layout->columns.size() - 1).second &&
            unique;
    }
    std::shared_ptr<const InsertLayout> kept;
    if (unique) {
        layout->written.resize(layout->columns.size());
        for (const auto& [name, position] : byName) {
            layout->written[position] = layout->names.size();
            layout->names.push_back(name);
        }
        kept = layout;
    }
    std::lock_guard lock(*mutex);
    return layouts->emplace(&logClass, kept).first->second;
}

// The insert of an inserted row, as NEBSqlInsertStatement writes it from the same calls; nullopt when the row
// carries no column. Values are written (and refused) in the order the builder would receive them.
std::optional<std::string> flatInsertOf(const NEBOrmModel& row, const NEBOrmClass& logClass,
                                        const InsertLayout& layout) {
    const std::vector<std::size_t>& slots = logClass.columnSlots();
    const std::vector<const ns::DateFormatter*>& formatters = logClass.columnDateFormatters();
    std::vector<std::optional<std::string>> values(layout.names.size());
    bool added = false;
    for (std::size_t k = 0; k < layout.columns.size(); ++k) {
        const std::size_t i = layout.columns[k];
        const ns::Value& value = row.slotValue(slots[i]);
        // A NULL column is one the change-log row does not carry.
        if (value.isNull()) continue;
        const bool nullMarker = value.isString() && value.string() == SyncLogNullColumn;
        values[layout.written[k]] = NEBSqlExpression::prepareValue(nullMarker ? ns::Value() : value, formatters[i]);
        added = true;
    }
    if (!added) return std::nullopt;
    std::string out = layout.head;
    out += '(';
    std::string list;
    bool first = true;
    for (std::size_t w = 0; w < values.size(); ++w) {
        if (!values[w]) continue;
        if (!first) {
            out += ", ";
            list += ", ";
        }
        first = false;
        out += layout.names[w];
        list += *values[w];
    }
    out += ") VALUES (";
    out += list;
    out += ");";
    return out;
}

}  // namespace

std::optional<std::string> SynchroDB::prepareSendStatementFromLogModel(const NEBOrmModel& row,
                                                                       std::string_view /*syncAction*/) {
    const NEBOrmClass& logClass = row.ormClass();
    const NEBOrmClass* recordClass = logClass.parentOrmClass();
    if (!recordClass) return std::nullopt;
    const std::string& table = recordClass->table();
    const std::vector<std::string>& key = recordClass->primaryKey();

    const ns::Value action = row.valueForKey("log_action");
    if (!action.isString()) return std::nullopt;
    LogAction kind;
    if (action.string() == SyncLogInsert)
        kind = LogAction::Insert;
    else if (action.string() == SyncLogUpdate)
        kind = LogAction::Update;
    else if (action.string() == SyncLogDelete)
        kind = LogAction::Delete;
    else
        return std::nullopt;

    auto excluded = [&](const std::string& column) {
        if (ormhelpers::containsName(logClass.columnsThatExistInModelButNotInDatabase(), column) ||
            ormhelpers::containsName(logClass.columnsThatExistOnlyInLogModel(), column))
            return true;
        switch (kind) {
            case LogAction::Insert:
                return ormhelpers::containsName(logClass.columnsToExcludeFromLogInsertTransfer(), column);
            case LogAction::Update:
                return ormhelpers::containsName(logClass.columnsToExcludeFromLogUpdateTransfer(), column) ||
                       ormhelpers::containsName(key, column);
            case LogAction::Delete:
                return true;
        }
        return true;
    };

    // An inserted row is written straight from the class's insert layout, as the builder would write it.
    std::shared_ptr<const InsertLayout> layout = kind == LogAction::Insert ? insertLayoutOf(logClass, table) : nullptr;
    std::optional<std::string> flatInsert;
    NEBSqlInsertStatement insert;
    NEBSqlUpdateStatement update;
    NEBSqlDeleteStatement remove;
    const ns::Value tableName(table);
    switch (kind) {
        case LogAction::Insert:
            insert.into(tableName);
            break;
        case LogAction::Update:
            update.table(tableName);
            break;
        case LogAction::Delete:
            remove.table(tableName);
            break;
    }

    // The values, read by slot, with the identifiers and date formatters the class keeps per column: this runs for
    // every row of a packet.
    bool added = false;
    if (layout) {
        flatInsert = flatInsertOf(row, logClass, *layout);
        if (!flatInsert) return std::nullopt;
    } else if (kind != LogAction::Delete) {
        const std::vector<std::string>& columns = logClass.columnsNamesArray();
        const std::vector<std::size_t>& slots = logClass.columnSlots();
        const std::vector<ns::Value>& identifiers = logClass.columnIdentifiers();
        const std::vector<const ns::DateFormatter*>& formatters = logClass.columnDateFormatters();
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const std::string& column = columns[i];
            if (excluded(column)) continue;
            ns::Value value = row.slotValue(slots[i]);
            // A NULL column is one the change-log row does not carry.
            if (value.isNull()) continue;
            if (value.isString() && value.string() == SyncLogNullColumn) value = ns::Value();
            if (kind == LogAction::Insert)
                insert.columnValue(identifiers[i], value, formatters[i]);
            else
                update.columnValue(column, value, formatters[i]);
            added = true;
        }
        if (!added) return std::nullopt;
    }

    std::string guard;
    for (std::size_t i = 0; i < key.size(); ++i) {
        const std::string& column = key[i];
        const ns::Value value = row.valueForKey(column);
        switch (kind) {
            case LogAction::Insert:
                if (i == 0) guard = "IF NOT EXISTS (select 1 from " + table + " where";
                // The key value is a literal like every other: its quotes doubled, so a key cannot end the guard.
                guard += " " + column + " = " +
                         NEBSqlExpression::prepareValue(ns::Value(keyText(value, logClass, column))) +
                         (i + 1 < key.size() ? " and" : ")\n");
                break;
            case LogAction::Update:
                update.whereOperatorValue(ns::Value(column), "=", value, "AND");
                break;
            case LogAction::Delete:
                remove.whereOperatorValue(ns::Value(column), "=", value, "AND");
                break;
        }
    }

    std::string statement;
    switch (kind) {
        case LogAction::Insert:
            statement = guard + (flatInsert ? *flatInsert : insert.statement());
            break;
        case LogAction::Update:
            statement = update.statement();
            break;
        case LogAction::Delete:
            statement = remove.statement();
            break;
    }
    return replacementsForSendSQL(statement);
}

std::optional<std::string> SynchroDB::prepareProcedure(std::string_view name) {
    if (ns::isBlank(name)) return std::nullopt;
    const std::shared_ptr<Globals>& globals = Globals::sharedSingletonInstance();
    std::string call = "exec dbo." + std::string(name);
    call += " @version_" + SynchroMethods::defaultMethods().synchroProcedureVersionName() + " = N'" +
            quotedForCall(InfoPlist::appVersion()) + "'";
    call += ",@dbversion = N'" + quotedForCall(InfoPlist::dbVersion()) + "'";
    std::optional<std::string> iuser = globals->iuserCode();
    std::optional<std::string> store = globals->storeCode();
    call += ",@iuser = N'" + quotedForCall(iuser ? ns::Value(*iuser) : ns::Value()) + "'";
    call += ",@store = N'" + quotedForCall(store ? ns::Value(*store) : ns::Value()) + "'";
    call += ",@pda = N'" + quotedForCall(ns::Value(globals->pda())) + "'";
    return call;
}

std::string SynchroDB::replacementsForSendSQL(std::string_view sql) {
    // One scan over the text: every literal is found where it starts and copied whole (a doubled quote inside it
    // does not end it), so nothing inside a literal is ever looked at as SQL.
    std::string out;
    out.reserve(sql.size() + sql.size() / 8 + 16);
    std::size_t i = 0;
    while (i < sql.size()) {
        if (sql[i] != '\'') {
            out += sql[i++];
            continue;
        }
        std::size_t end = i + 1;
        while (end < sql.size()) {
            if (sql[end] == '\'') {
                if (end + 1 < sql.size() && sql[end + 1] == '\'') {
                    end += 2;
                    continue;
                }
                break;
            }
            ++end;
        }
        const std::size_t stop = std::min(end + 1, sql.size());
        const std::string_view content = sql.substr(i + 1, (end < sql.size() ? end : sql.size()) - i - 1);

        const std::size_t n = out.size();
        const bool prefixStandsAlone = n < 2 || !isNameCharacter(out[n - 2]);
        const char prefix = n > 0 ? out[n - 1] : '\0';
        if ((prefix == 'x' || prefix == 'X') && prefixStandsAlone && end < sql.size() && isHexText(content)) {
            // A binary literal x'hex': the server's form of it.
            out.pop_back();
            out += "convert(varbinary(max),'";
            out += content;
            out += "')";
        } else {
            if (!((prefix == 'N' || prefix == 'n') && prefixStandsAlone)) out += 'N';  // else already Unicode
            // Written as it was, except for what the server's line-continuation rule would change.
            out += '\'';
            appendServerLiteralBody(out, content, ServerLiteralPlace::expression);
            if (end < sql.size()) out += '\'';
        }
        i = stop;
    }
    return out;
}
