#include "ModelDataPicker/ModelDataPicker.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "Categories/NSStringAdditions.h"
#include "SetupClasses/SettingsBundle.h"
#include "ns/Exception.h"
#include "ns/Strings.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmModel.h"

namespace {

// ---- The class-name table ----

struct ClassNameRow {
    const char* recordClass;
    const char* cellIdentifier;
    const char* cellReuseIdentifier;
    std::vector<std::string> columnsToSearch;
};

const ClassNameRow kDefaultRow{
    nullptr, "ModelDataPickerTableViewCell", "modelDataPickerTableViewCellIdentifier", {"descr"}};

const std::vector<ClassNameRow>& classNameTable() {
    static const std::vector<ClassNameRow> rows{
        {"Language", "LanguageTableViewCell", "languageTableViewCellIdentifier", {"code", "descr", "native_descr"}},
        {"Store", "StoreTableViewCell", "storeTableViewCellIdentifier", {"code", "descr", "address"}},
        {"Userstore", "StoreTableViewCell", "storeTableViewCellIdentifier", {"code", "descr", "address"}},
        {"CustSubCategory",
         "CustomerSubCategoriesTableViewCell",
         "custSubCategoriesTableViewCellIdentifier",
         {"descr"}},
    };
    return rows;
}

const ClassNameRow& rowForClass(const std::string& className) {
    for (const ClassNameRow& row : classNameTable())
        if (className == row.recordClass) return row;
    return kDefaultRow;
}

bool isUnsetHeight(double height) { return height == 0.0 || height == 0.000001; }

// ---- Reading the caller's clause ----
// The clause is read as SQL tokens: words (names and keywords) with their parenthesis depth, so that a keyword or a
// column is recognised as a whole word in any case, and never inside quoted text or a comment.

struct ClauseWord {
    std::string lower;  // the word in lower case (a quoted name without its quotes)
    std::size_t begin;  // its place in the clause
    int depth;          // parentheses open around it
    bool quoted;        // a quoted name: never a keyword
};

bool isWordByte(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c >= 0x80; }

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::vector<ClauseWord> clauseWords(std::string_view clause) {
    std::vector<ClauseWord> words;
    int depth = 0;
    std::size_t i = 0;
    const std::size_t n = clause.size();
    while (i < n) {
        const char c = clause[i];
        if (c == '\'') {  // text literal; '' is a quote inside it
            for (++i; i < n; ++i) {
                if (clause[i] != '\'') continue;
                if (i + 1 < n && clause[i + 1] == '\'') {
                    ++i;
                    continue;
                }
                break;
            }
            ++i;
        } else if (c == '"' || c == '`' || c == '[') {  // a quoted name: a word of its own
            const char close = c == '[' ? ']' : c;
            const std::size_t begin = i;
            std::size_t end = clause.find(close, i + 1);
            if (end == std::string_view::npos) end = n;
            words.push_back({lowerAscii(clause.substr(i + 1, end - i - 1)), begin, depth, true});
            i = end + 1;
        } else if (c == '-' && i + 1 < n && clause[i + 1] == '-') {
            const std::size_t end = clause.find('\n', i);
            i = end == std::string_view::npos ? n : end + 1;
        } else if (c == '/' && i + 1 < n && clause[i + 1] == '*') {
            const std::size_t end = clause.find("*/", i + 2);
            i = end == std::string_view::npos ? n : end + 2;
        } else if (c == '(') {
            ++depth;
            ++i;
        } else if (c == ')') {
            depth = std::max(0, depth - 1);
            ++i;
        } else if (isWordByte(static_cast<unsigned char>(c))) {
            const std::size_t begin = i;
            while (i < n && isWordByte(static_cast<unsigned char>(clause[i]))) ++i;
            words.push_back({lowerAscii(clause.substr(begin, i - begin)), begin, depth, false});
        } else {
            ++i;
        }
    }
    return words;
}

// The caller's clause as one statement's text without comments: each comment becomes a blank (a line comment at
// the end would otherwise swallow what is appended after it), statement ends at the end are dropped, and trailing
// blanks too. A clause that goes on after a statement end would make a second statement: it is refused.
std::string clauseWithoutCommentsAndEnds(std::string_view clause) {
    std::string out;
    out.reserve(clause.size());
    std::size_t i = 0;
    const std::size_t n = clause.size();
    bool ended = false;  // a ";" was read; only blanks and comments may follow
    auto refuse = [] { throw ns::Exception("ModelDataPicker", "The list's clause holds more than one statement"); };
    while (i < n) {
        const char c = clause[i];
        if (c == '-' && i + 1 < n && clause[i + 1] == '-') {
            const std::size_t end = clause.find('\n', i);
            i = end == std::string_view::npos ? n : end + 1;
            out += ' ';
        } else if (c == '/' && i + 1 < n && clause[i + 1] == '*') {
            const std::size_t end = clause.find("*/", i + 2);
            i = end == std::string_view::npos ? n : end + 2;
            out += ' ';
        } else if (c == ';') {
            ended = true;
            ++i;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            out += c;
            ++i;
        } else {
            if (ended) refuse();
            std::size_t end = i + 1;
            if (c == '\'' || c == '"' || c == '`' || c == '[') {  // quoted text or name, copied whole
                const char close = c == '[' ? ']' : c;
                while (end < n) {
                    if (clause[end] != close) {
                        ++end;
                        continue;
                    }
                    if (close != ']' && end + 1 < n && clause[end + 1] == close) {
                        end += 2;
                        continue;
                    }
                    ++end;
                    break;
                }
            }
            out.append(clause.substr(i, end - i));
            i = end;
        }
    }
    while (!out.empty() && std::isspace(static_cast<unsigned char>(out.back()))) out.pop_back();
    return out;
}

// The place of the first top-level keyword (a two-word one such as "order by" when `second` is given); npos when
// the clause has none.
std::size_t keywordAt(const std::vector<ClauseWord>& words, std::string_view first, std::string_view second = {}) {
    for (std::size_t k = 0; k < words.size(); ++k) {
        if (words[k].depth != 0 || words[k].quoted || words[k].lower != first) continue;
        if (second.empty()) return words[k].begin;
        const bool secondFollows =
            k + 1 < words.size() && words[k + 1].depth == 0 && !words[k + 1].quoted && words[k + 1].lower == second;
        if (secondFollows) return words[k].begin;
    }
    return std::string_view::npos;
}

bool hasKeyword(std::string_view clause, std::string_view first, std::string_view second = {}) {
    return keywordAt(clauseWords(clause), first, second) != std::string_view::npos;
}

// Whether the clause names the column anywhere (alone or after a table name and a dot).
bool mentionsColumn(std::string_view clause, std::string_view column) {
    const auto words = clauseWords(clause);
    return std::any_of(words.begin(), words.end(), [&](const ClauseWord& w) { return w.lower == column; });
}

// Where the conditions of the clause end: the first top-level GROUP BY, ORDER BY or LIMIT; npos when none.
std::size_t conditionsEnd(std::string_view clause) {
    const auto words = clauseWords(clause);
    return std::min({keywordAt(words, "group", "by"), keywordAt(words, "order", "by"), keywordAt(words, "limit")});
}

// Where an ordering goes: before a top-level LIMIT, else at the end.
std::size_t orderingEnd(std::string_view clause) { return keywordAt(clauseWords(clause), "limit"); }

// Puts the piece at the place: appended as it stands at the end (npos), else between the text before the place
// (trailing blanks dropped) and a blank and the rest.
void insertPiece(std::string& clause, std::size_t place, std::string_view piece) {
    if (place == std::string::npos || place >= clause.size()) {
        clause += piece;
        return;
    }
    std::string head = clause.substr(0, place);
    while (!head.empty() && std::isspace(static_cast<unsigned char>(head.back()))) head.pop_back();
    std::string_view trimmedPiece = piece;
    while (!trimmedPiece.empty() && trimmedPiece.back() == ' ') trimmedPiece.remove_suffix(1);
    clause = head + std::string(trimmedPiece) + " " + clause.substr(place);
}

// The language-join head (see listQuery); the language itself is the statement's one parameter.
std::string languageHead(const NEBOrmClass& model, const NEBOrmClass& language, bool distinct) {
    const std::string& table = model.table();
    const std::vector<std::string>& key = model.primaryKey();
    std::string head = distinct ? "select distinct " : "select ";
    const std::vector<std::string>& columns = model.columnsNamesArray();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const std::string& c = columns[i];
        const bool translated = language.hasColumn(c) && std::find(key.begin(), key.end(), c) == key.end();
        if (translated)
            head += "ifnull(ifnull(langDescr." + c + ", " + table + "." + c + "),'') as " + c;
        else
            head += table + "." + c + " as " + c;
        if (i + 1 < columns.size()) head += " ,";
    }
    head += " FROM " + table + " ";
    head += " LEFT OUTER JOIN " + language.table() + " as langDescr on";
    const std::vector<std::string>& languageKey = language.primaryKey();
    for (std::size_t i = 0; i < key.size() && i < languageKey.size(); ++i)
        head += " " + table + "." + key[i] + " = langDescr." + languageKey[i] + " and ";
    head += " langDescr.language = ?";
    return head;
}

// The tail: the caller's clause, the active-rows filter and the ordering.
std::string listTail(const NEBOrmClass& model, const std::optional<std::string>& whereString) {
    const std::string& table = model.table();
    std::string tail;
    if (whereString && !NSStringAdditions::isEmpty(*whereString)) {
        tail = clauseWithoutCommentsAndEnds(*whereString);
        const auto words = clauseWords(tail);
        const bool hasWhere = keywordAt(words, "where") != std::string_view::npos;
        const bool hasJoin = keywordAt(words, "join") != std::string_view::npos;
        // A clause that opens with its ordering or grouping has no conditions to introduce.
        const bool opensWithEnd = !words.empty() && conditionsEnd(tail) == words.front().begin;
        if (!hasWhere && !hasJoin && !opensWithEnd) tail = " where " + tail;
    }

    if (model.hasColumn("active") && !mentionsColumn(tail, "active")) {
        const std::string condition = table + ".active = 1";
        const std::size_t end = conditionsEnd(tail);
        const auto words = clauseWords(tail);
        const std::size_t where = keywordAt(words, "where");
        if (where == std::string_view::npos) {
            insertPiece(tail, end, " where " + condition);
        } else {
            const std::size_t after = where + 5;
            const std::size_t stop = end == std::string::npos ? tail.size() : end;
            const std::string_view following = std::string_view(tail).substr(after, stop > after ? stop - after : 0);
            // Conditions joined by a top-level OR are put in parentheses first, so that the filter holds for every
            // alternative and not only for the last one.
            const bool hasOr = std::any_of(words.begin(), words.end(), [&](const ClauseWord& w) {
                return w.begin >= after && w.begin < stop && w.depth == 0 && !w.quoted && w.lower == "or";
            });
            if (hasOr) {
                std::string_view conditions = following;
                while (!conditions.empty() && std::isspace(static_cast<unsigned char>(conditions.front())))
                    conditions.remove_prefix(1);
                while (!conditions.empty() && std::isspace(static_cast<unsigned char>(conditions.back())))
                    conditions.remove_suffix(1);
                const std::string rest = stop < tail.size() ? " " + tail.substr(stop) : std::string();
                tail = tail.substr(0, after) + " (" + std::string(conditions) + ") and " + condition + rest;
            } else {
                insertPiece(tail, end, (ns::isBlank(following) ? " " : " and ") + condition);
            }
        }
    }

    // An ordering the caller's clause already has is kept, and nothing is appended after it.
    const auto addOrdering = [&](const char* column) {
        if (!hasKeyword(tail, "where")) insertPiece(tail, conditionsEnd(tail), " where 1=1 ");
        insertPiece(tail, orderingEnd(tail), std::string(" order by ") + table + "." + column);
    };
    if (model.hasColumn("sort") && !mentionsColumn(tail, "sort") && !hasKeyword(tail, "order", "by")) {
        addOrdering("sort");
    }
    if (model.hasColumn("descr") && !hasKeyword(tail, "order", "by")) addOrdering("descr");
    return tail;
}

}  // namespace

ModelDataPicker::Ptr ModelDataPicker::initWithPickerClassName(const ns::Class* cls,
                                                              const std::optional<ns::Array>& results) {
    auto picker = create();
    picker->m_className = cls;
    picker->setResultsArray(results.value_or(ns::Array{}));
    return picker;
}

ModelDataPicker::Ptr ModelDataPicker::initWithPickerClassString(std::string_view name,
                                                                const std::optional<ns::Array>& results) {
    const ns::Class* cls = ns::Class::named(name);
    if (!cls) return create();
    return initWithPickerClassName(cls, results);
}

void ModelDataPicker::setClassName(const ns::Class* cls) {
    if (!m_className || m_className != cls) {
        setResultsArray(std::nullopt);
        m_cellHeight = 0.0;
    }
    m_className = cls;
}

std::string ModelDataPicker::classString() const { return m_className ? m_className->name() : std::string(); }

void ModelDataPicker::setWhereString(std::optional<std::string> whereString) {
    if (!m_whereString || !whereString || *m_whereString != *whereString) setResultsArray(std::nullopt);
    m_whereString = std::move(whereString);
}

std::string ModelDataPicker::cellIdentifier() const {
    if (m_cellIdentifier) return *m_cellIdentifier;
    const std::string identifier = rowForClass(classString()).cellIdentifier;
    // The application's cells exist only in the application: without a class of that name, the library's own.
    if (!ns::Class::named(identifier)) return kDefaultRow.cellIdentifier;
    return identifier;
}

std::string ModelDataPicker::cellReuseIdentifier() const { return rowForClass(classString()).cellReuseIdentifier; }

const std::vector<std::string>& ModelDataPicker::columnsToSearchArray() const {
    if (!m_columnsToSearch) m_columnsToSearch = rowForClass(classString()).columnsToSearch;
    return *m_columnsToSearch;
}

void ModelDataPicker::setResultsArray(std::optional<ns::Array> results) {
    m_resultsArray = std::move(results);
    m_shouldReloadView = true;
}

void ModelDataPicker::replaceResultAtIndex(std::size_t index, ns::Value entry) {
    if (m_resultsArray && index < m_resultsArray->size()) (*m_resultsArray)[index] = std::move(entry);
}

double ModelDataPicker::cellHeight() const {
    if (isUnsetHeight(m_cellHeight)) m_cellHeight = kDefaultCellHeight;
    return m_cellHeight;
}

std::optional<ModelDataPicker::ListQuery> ModelDataPicker::listQuery() const {
    const bool emptyWhere = !m_whereString || NSStringAdditions::isEmpty(*m_whereString);
    if (!m_className && emptyWhere) return std::nullopt;
    const NEBOrmClass* model =
        NEBOrmClass::isModel(m_className) ? static_cast<const NEBOrmClass*>(m_className) : nullptr;

    if (m_isCustomSelect) {
        if (!m_whereString || ns::isBlank(*m_whereString)) return std::nullopt;
        return ListQuery{*m_whereString, {}, model};
    }
    if (!model) return std::nullopt;

    const NEBOrmClass* language = model->langDescrModelClass();
    const std::string code = NSStringAdditions::getCheckedForNullOrEmpty(SettingsBundle::languageSelection());
    ListQuery query;
    query.modelClass = model;
    if (!language || language->table().empty() || NSStringAdditions::isEmpty(code)) {
        const char* head = m_shouldDistinct ? "select distinct " : "select ";
        query.statement = head + model->table() + ".* FROM " + model->table() + " ";
    } else {
        query.statement = languageHead(*model, *language, m_shouldDistinct);
        query.bindings.emplace_back(code);
    }
    query.statement += listTail(*model, m_whereString);
    return query;
}

std::optional<ns::Array> ModelDataPicker::getModelResultsArray(ns::Error* error) const {
    ns::setError(error, ns::Error());
    std::optional<ListQuery> query;
    try {
        query = listQuery();
        if (!query) return std::nullopt;
        const ns::Value rows =
            query->bindings.empty()
                ? NEBDbConnection::classQuery(query->statement, query->modelClass)
                : NEBDbConnection::classQuery(query->statement, query->bindings, query->modelClass, nullptr);
        if (rows.isArray()) return rows.array();
        // A statement was given but nothing could run it (no connection to the database).
        throw ns::Exception("ModelDataPicker", "No database connection for the list query");
    } catch (const ns::Exception& e) {
        NSStringAdditions::log("List query failed: " + e.reason());
        ns::setError(error, ns::Error(e.reason(), 0, e.userInfo()));
    }
    return std::nullopt;
}

const ns::Class& ModelDataPicker::staticClass() {
    static const ns::Class cls("ModelDataPicker", &ns::Class::rootClass(),
                               [] { return std::make_shared<ModelDataPicker>(); });
    return cls;
}

const ns::Class& ModelDataPicker::objectClass() const { return staticClass(); }
