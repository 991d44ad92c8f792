// TableLabelCol: a label of its own for a column of a table in one country (table "table_label_col", key table,
// column and country), shown in place of the column's standard caption; TableLabelColLangDescr holds the label per
// language. The labels of the current store's country enter a language's translation dictionary under the key
// "<table>/<column>", so every caption lookup of that key finds them. This class also decides which translation key
// a column's caption uses: the custom label, the standard "label" + Column, or the column name itself.
//
//     std::optional<std::string> key = TableLabelCol::getTranslationKeyForTable("customer", "freestring1");
//     std::optional<std::string> caption = TableLabelCol::getCachedDescrForTable("customer", "freestring1");
//     TableLabelCol::addTableLabelColToTranslationDictionaryForLanguage("en");   // posts the notification below
//
// A language's label dictionary is read once and then served from the class cache, keyed by language, until the
// record caches are emptied (even if the current store moves to another country meanwhile). Without a current
// store, or for a store without a record, there are no labels and nothing is cached.
//
// Threads: the class operations may be called from any thread; the merge posts its notification on the calling
// thread.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "orm/NEBOrmModel.h"

// Posted after labels were merged into a language's translation dictionary; object: that dictionary
// (TranslationLanguageDictionary), no user information.
extern const char* const CustomTranslationsAddedLanguageDictionaryNotif;

#define TABLE_LABEL_COL_COLUMNS(X)           \
    X(table_name, setTable_name, NSString)   \
    X(column_name, setColumn_name, NSString) \
    X(country, setCountry, NSString)         \
    X(descr, setDescr, NSString)

class TableLabelCol : public NEBOrmModel {
    NEB_RECORD(TableLabelCol, NEBOrmModel, TABLE_LABEL_COL_COLUMNS)

    using Labels = std::map<std::string, std::string>;

    // The labels of the current store's country in the language (nullopt: the selected one), "<table>/<column>" ->
    // label; nullopt without a current store or its record. An empty dictionary is cached like any other.
    static std::optional<Labels> cachedTableLabelColDictionaryForLanguage(const std::optional<std::string>& language);
    // The translation key of the column's caption: the label key when the language has a label for it, else
    // "label" + the column with its first letter upper-cased when that key has a translation, else the column name
    // when it has one, else the label key. Nullopt for an empty table or column.
    static std::optional<std::string> getTranslationKeyForTable(const std::string& table, const std::string& column,
                                                                const std::optional<std::string>& language);
    static std::optional<std::string> getTranslationKeyForTable(const std::string& table, const std::string& column);
    // The caption: the translation of that key in the language; nullopt for an empty table or column.
    static std::optional<std::string> getCachedDescrForTable(const std::string& table, const std::string& column,
                                                             const std::optional<std::string>& language);
    static std::optional<std::string> getCachedDescrForTable(const std::string& table, const std::string& column);
    // Adds the language's labels to its translation dictionary (replacing entries of the same key) and posts
    // CustomTranslationsAddedLanguageDictionaryNotif; nothing without labels or without a dictionary.
    static void addTableLabelColToTranslationDictionaryForLanguage(const std::optional<std::string>& language);
    static void addTableLabelColToTranslationDictionary();
};

#define TABLE_LABEL_COL_LANG_DESCR_COLUMNS(X) \
    X(table_name, setTable_name, NSString)    \
    X(column_name, setColumn_name, NSString)  \
    X(country, setCountry, NSString)          \
    X(language, setLanguage, NSString)        \
    X(descr, setDescr, NSString)

class TableLabelColLangDescr : public NEBOrmModel {
    NEB_RECORD(TableLabelColLangDescr, NEBOrmModel, TABLE_LABEL_COL_LANG_DESCR_COLUMNS)
};
