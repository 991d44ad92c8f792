/*
 * Chooses translation keys for table columns, preferring the labels stored for the store's
 * country. The labels are kept per language in the class cache as a flat text list and turned into
 * a map on each call. getTranslationKeyForTable only tests whether the map has the column, and
 * getCachedDescrForTable passes the chosen key to the translation lookup rather than reading the
 * label from the map. The add methods copy the labels into the language's translation dictionary
 * under the same keys.
 */
#include "records/TableLabelCol.h"

#include "Categories/NSStringTranslationAdditions.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/Translation.h"
#include "SetupClasses/SettingsBundle.h"
#include "ns/NotificationCenter.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/AppNeighbours.h"
#include "records/RecordListCache.h"
#include "records/RecordValues.h"

const char* const CustomTranslationsAddedLanguageDictionaryNotif = "CustomTranslationsAddedLanguageDictionaryNotif";

NEB_RECORD_DEFINE(TableLabelCol, [](NEBOrmClass& c) {
    c.setTable("table_label_col")
        .setPrimaryKey({"table_name", "column_name", "country"})
        .setAutoIncremented(false)
        .setLangDescrModelClass("TableLabelColLangDescr");
})
NEB_RECORD_DEFINE(TableLabelColLangDescr, [](NEBOrmClass& c) {
    c.setTable("table_label_col_lang_descr")
        .setPrimaryKey({"table_name", "column_name", "country", "language"})
        .setAutoIncremented(false)
        .setDataSource([] { return NEBOrmModel::getDatasourceName(); });
})

namespace {

// Only a missing language falls back to the selected one; an empty string counts as given.
std::string languageOrSelected(const std::optional<std::string>& language) {
    return language ? *language : textOf(SettingsBundle::languageSelection());
}

// The form is "customer/freestring1". The kept list, the map and the translation dictionary share
// it, so it has to change for all of them together.
std::string labelKey(const std::string& table, const std::string& column) { return table + "/" + column; }

// The dictionary is kept in the class cache as a flat list: key, label, key, label, ...
TableLabelCol::Labels labelsFromList(const std::vector<std::string>& list) {
    TableLabelCol::Labels labels;
    // The bound i + 1 keeps a last key without a label from reading past the end. When a key
    // repeats, the later label wins.
    for (std::size_t i = 0; i + 1 < list.size(); i += 2) labels[list[i]] = list[i + 1];
    return labels;
}

bool hasTranslation(const std::string& key, const std::string& language) {
    // Getting the key itself back is taken as having no translation, so a translation equal to its
    // key counts as none.
    return NSStringTranslationAdditions::getLanguageTranslationForLanguage(key, language) != key;
}

}  // namespace

std::optional<TableLabelCol::Labels> TableLabelCol::cachedTableLabelColDictionaryForLanguage(
    const std::optional<std::string>& language) {
    std::optional<std::string> store = Globals::sharedSingletonInstance()->storeCode();
    if (!store || store->empty()) return std::nullopt;
    const std::string chosen = languageOrSelected(language);
    // The kept list is tried first, so the store defaults, needed only for the country, are not
    // asked for when the labels are already there.
    if (auto kept = RecordListCache::cachedTexts(staticOrmClass(), chosen)) return labelsFromList(*kept);
    auto defaults = AppNeighbours::sessionRecords()->storeDefaults(*store);
    if (!defaults) return std::nullopt;
    const std::string country = defaults->country;
    return labelsFromList(RecordListCache::lookupTexts(staticOrmClass(), chosen, [&] {
        auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass(), chosen);
        select->whereOperatorValue("table_label_col.country", "=", ns::Value(country));
        std::vector<std::string> list;
        for (const auto& row : select->query<TableLabelCol>()) {
            const std::string table = textOf(row->table_name());
            const std::string column = textOf(row->column_name());
            const std::string label = textOf(row->descr());
            // A row is added as a whole pair or not at all, which keeps the list in step. Dropping
            // empty labels also stops them from winning in getTranslationKeyForTable, which tests
            // only that the key is present.
            if (table.empty() || column.empty() || label.empty()) continue;
            list.push_back(labelKey(table, column));
            list.push_back(label);
        }
        return list;
    }));
}

std::optional<std::string> TableLabelCol::getTranslationKeyForTable(const std::string& table, const std::string& column,
                                                                    const std::optional<std::string>& language) {
    if (table.empty() || column.empty()) return std::nullopt;
    // Resolved once, so the labels and the translations tried below are for the same language.
    const std::string chosen = languageOrSelected(language);
    const std::string key = labelKey(table, column);
    std::optional<Labels> labels = cachedTableLabelColDictionaryForLanguage(chosen);
    // The order decides the result: the stored label first, then "label" plus the column, then the
    // bare column name. If none is found, "table/column" is still returned, so a key is not proof
    // of a translation.
    if (labels && labels->count(key)) return key;
    // "freestring1" -> "labelFreestring1": only the first character changes case.
    std::string standard = "label" + column;
    // Index 5 is the first character after "label"; it exists because an empty column was turned
    // away above. The cast to unsigned char is needed because toupper is undefined for negative
    // char values.
    standard[5] = static_cast<char>(std::toupper(static_cast<unsigned char>(standard[5])));
    if (hasTranslation(standard, chosen)) return standard;
    if (hasTranslation(column, chosen)) return column;
    return key;
}

std::optional<std::string> TableLabelCol::getTranslationKeyForTable(const std::string& table,
                                                                    const std::string& column) {
    return getTranslationKeyForTable(table, column, std::nullopt);
}

std::optional<std::string> TableLabelCol::getCachedDescrForTable(const std::string& table, const std::string& column,
                                                                 const std::optional<std::string>& language) {
    std::optional<std::string> key = getTranslationKeyForTable(table, column, language);
    if (!key) return std::nullopt;
    return NSStringTranslationAdditions::getLanguageTranslationForLanguage(*key, languageOrSelected(language));
}

std::optional<std::string> TableLabelCol::getCachedDescrForTable(const std::string& table, const std::string& column) {
    return getCachedDescrForTable(table, column, std::nullopt);
}

void TableLabelCol::addTableLabelColToTranslationDictionaryForLanguage(const std::optional<std::string>& language) {
    const std::string chosen = languageOrSelected(language);
    std::optional<Labels> labels = cachedTableLabelColDictionaryForLanguage(chosen);
    // With no labels there is nothing to add, and no notification is posted.
    if (!labels || labels->empty()) return;
    std::shared_ptr<TranslationLanguageDictionary> dictionary = Translation::getLanguageDictionaryForLanguage(chosen);
    if (!dictionary) return;
    for (const auto& [key, label] : *labels) dictionary->setObjectForKey(label, key);
    // Posted once after the loop, so observers are handed a dictionary that already holds all the
    // labels.
    ns::NotificationCenter::defaultCenter().post(CustomTranslationsAddedLanguageDictionaryNotif, ns::Value(dictionary));
}

void TableLabelCol::addTableLabelColToTranslationDictionary() {
    addTableLabelColToTranslationDictionaryForLanguage(std::nullopt);
}
