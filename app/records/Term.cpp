/*
 * Reads a term with the ORM and joins its stored lines into one text. getTermsForCode runs the
 * select that termForCode and getTermsTextForCode share; the first returns a record carrying the
 * text, the second the bare string. cachedTermForCode puts the class cache in front of
 * termForCode, while initWithCode loads by key and assembles nothing here.
 */
#include "records/Term.h"

#include "SetupClasses/SettingsBundle.h"
#include "ns/Strings.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/AppRecordCache.h"
#include "records/AppRecordQueries.h"
#include "records/RecordValues.h"

NEB_RECORD_DEFINE(Term, [](NEBOrmClass& c) {
    c.setTable("term").setPrimaryKey({"code"}).setAutoIncremented(false).setLangDescrModelClass("TermLangDescr");
})
NEB_RECORD_DEFINE(TermLangDescr, [](NEBOrmClass& c) {
    c.setTable("term_lang_descr").setPrimaryKey({"code", "linenum", "language"}).setAutoIncremented(false);
})

namespace {

// The stored lines mark their line breaks with this text.
constexpr const char* kLineBreakMarker = "</n>";

// Lines are joined with nothing between them, so "A</n>" and "B" give "A\nB", but "A" and "B" give
// "AB". Replacing after the join also catches a marker split over two lines.
std::string assembled(const std::vector<std::shared_ptr<Term>>& rows) {
    std::string text;
    for (const auto& row : rows) text += textOf(row->descr());
    return ns::replacingOccurrences(text, kLineBreakMarker, "\n", ns::CompareOptions::literal);
}

}  // namespace

std::vector<std::shared_ptr<Term>> Term::getTermsForCode(const std::string& code,
                                                         const std::optional<std::string>& language) {
    // Only nullopt falls back to the selected language. An empty string is kept, and the ordering
    // must then be skipped because langDescr is not joined.
    const std::string chosen = language ? *language : textOf(SettingsBundle::languageSelection());
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass(), chosen);
    select->whereOperatorValue("term.code", "=", ns::Value(code));
    // The language table's key has the line number besides the term's code: the join gives a row per line.
    if (!chosen.empty()) select->orderBy("langDescr.linenum");
    return select->query<Term>();
}

std::shared_ptr<Term> Term::termForCode(const std::string& code, const std::optional<std::string>& language) {
    std::vector<std::shared_ptr<Term>> rows = getTermsForCode(code, language);
    if (rows.empty()) return nullptr;
    std::shared_ptr<Term> first = rows.front();
    // The text is built before the setter runs, while the first row still holds its own line.
    // Assembling the same rows again would repeat the later lines.
    first->setDescr(assembled(rows));
    return first;
}

std::string Term::getTermsTextForCode(const std::string& code, const std::optional<std::string>& language) {
    std::vector<std::shared_ptr<Term>> rows = getTermsForCode(code, language);
    return rows.empty() ? std::string() : assembled(rows);
}

std::shared_ptr<Term> Term::cachedTermForCode(const std::string& code) {
    // The key is the code alone; passing a language here would require adding it to the key.
    return AppRecordCache::lookup<Term>(code, [&] { return termForCode(code, std::nullopt); });
}

std::shared_ptr<Term> Term::initWithCode(const std::string& code) {
    if (code.empty()) return nullptr;
    return AppRecordQueries::loadByKey<Term>([&](Term& t) { t.setCode(code); });
}

std::vector<std::string> TermLangDescr::fetchAllActiveLanguagesCodesForTerm(const std::string& code) {
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass(), "");
    select->join("term");
    select->joinOnOperatorColumn("term.code", "=", "term_lang_descr.code");
    if (!code.empty()) select->joinOnOperatorValue("term.code", "=", ns::Value(code));
    // Grouping folds the numbered lines: three "en" lines give one "en".
    select->groupBy("term_lang_descr.language");
    select->orderBy("term_lang_descr.language");
    std::vector<std::string> languages;
    for (const auto& row : select->query<TermLangDescr>()) languages.push_back(textOf(row->language()));
    return languages;
}
