// ModelDataPicker: the configuration of a selection list. It says which record class (or which ready array) a list
// shows, the SQL clause that narrows it, the titles, the row cell, the columns the search field searches and the
// row height; getModelResultsArray() composes and runs the list query on the local database.
//
// Use:
//     auto picker = ModelDataPicker::create();
//     picker->setClassName(ns::Class::named("CustGroup"));
//     picker->setWhereString("custgroup.code like 'A%'");
//     ns::Error error;
//     std::optional<ns::Array> rows = picker->getModelResultsArray(&error);   // records of the class
//
// The list query selects the class's table joined to its language descriptions in the selected language (the
// language is a bound value, never SQL text), keeps active rows and orders by `sort` or else `descr`, unless the
// caller's clause already does (its keywords and column names are recognised as whole words, in any case, outside
// quoted text). With `isCustomSelect` the where string is the whole statement and runs unchanged.
//
// Setters keep the invariants the list screens rely on: a new result array marks the configuration for reload; a
// different class or where string drops the results (the next appearance of a list runs the query again); a new
// class also resets the row height to 50.
//
// The application's record classes "Language", "Store", "Userstore", "CustSubCategory" and its cells
// "LanguageTableViewCell", "StoreTableViewCell", "CustomerSubCategoriesTableViewCell" are recognised by name only.
//
// Threads: main thread only; getModelResultsArray runs synchronously on the calling thread and takes one database
// connection for its single statement.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ns/Error.h"
#include "ns/Object.h"
#include "ns/Value.h"

class NEBOrmClass;

class ModelDataPicker : public ns::Object {
public:
    using Ptr = std::shared_ptr<ModelDataPicker>;

    // The row height when none is set.
    static constexpr double kDefaultCellHeight = 50.0;

    ModelDataPicker() = default;
    // An empty configuration: no class, no where string, no results.
    static Ptr create() { return std::make_shared<ModelDataPicker>(); }
    // The class (stored as it is, nothing dropped) and a copy of the array as the results; no array gives empty
    // results, so the list shows nothing until a where string or a class change drops them.
    static Ptr initWithPickerClassName(const ns::Class* cls, const std::optional<ns::Array>& results);
    // The same by class name; a name that no class has gives a configuration without class and without results.
    static Ptr initWithPickerClassString(std::string_view name, const std::optional<ns::Array>& results);

    // ---- Configuration ----
    // The record class listed, or null.
    const ns::Class* className() const { return m_className; }
    // Stores the class; a class other than the current one (the first one always counts as other) drops the
    // results and resets the row height.
    void setClassName(const ns::Class* cls);
    // The name of the class; empty without one.
    std::string classString() const;

    // The clause added to the list query, or the whole statement with isCustomSelect; none when unset.
    const std::optional<std::string>& whereString() const { return m_whereString; }
    // Stores the clause; one other than the current one (the first one always counts as other) drops the results.
    void setWhereString(std::optional<std::string> whereString);

    const std::string& navigationTitle() const { return m_navigationTitle; }
    void setNavigationTitle(std::string key) { m_navigationTitle = std::move(key); }
    const std::string& backButtonTitle() const { return m_backButtonTitle; }
    void setBackButtonTitle(std::string key) { m_backButtonTitle = std::move(key); }

    // The row cell's class and nib name: the one set, else derived from the class name, afresh on every read.
    std::string cellIdentifier() const;
    void setCellIdentifier(std::optional<std::string> identifier) { m_cellIdentifier = std::move(identifier); }
    // The rows' reuse identifier, always derived from the class name.
    std::string cellReuseIdentifier() const;
    // The properties the search field searches: the ones set, else derived from the class name on the first read
    // and kept.
    const std::vector<std::string>& columnsToSearchArray() const;
    void setColumnsToSearchArray(std::optional<std::vector<std::string>> columns) {
        m_columnsToSearch = std::move(columns);
    }

    // The entries of the list; none means not loaded yet.
    const std::optional<ns::Array>& resultsArray() const { return m_resultsArray; }
    // Stores the results (none included) and marks the configuration for reload.
    void setResultsArray(std::optional<ns::Array> results);
    // Puts the entry in place of the result at that position, without marking a reload (the list screens swap in
    // the caller's own objects for equal rows). Nothing when there is no such position.
    void replaceResultAtIndex(std::size_t index, ns::Value entry);

    bool isCustomSelect() const { return m_isCustomSelect; }
    void setIsCustomSelect(bool on) { m_isCustomSelect = on; }
    bool shouldDistinct() const { return m_shouldDistinct; }
    void setShouldDistinct(bool on) { m_shouldDistinct = on; }
    // A change the list screens have not shown yet; they clear it once they have rebuilt their rows.
    bool shouldReloadView() const { return m_shouldReloadView; }
    void setShouldReloadView(bool on) { m_shouldReloadView = on; }

    // The row height; unset (0 or 0.000001) reads as 50, which is then stored.
    double cellHeight() const;
    void setCellHeight(double height) { m_cellHeight = height; }

    // ---- The list query ----
    // A statement ready to run: its text, the values bound to its parameters in order, and the record class its
    // rows are read as (null: rows come back as dictionaries of column name to value).
    struct ListQuery {
        std::string statement;
        ns::Array bindings;
        const NEBOrmClass* modelClass{nullptr};
    };
    // The statement getModelResultsArray runs; none when it runs none (no class and no where string; no record
    // class outside a custom select; an empty custom statement).
    std::optional<ListQuery> listQuery() const;
    // Runs the list query: the rows as records of the class (dictionaries for a custom select without a record
    // class), or none when no statement runs or it fails. A failure is written to the console log and reported
    // through the error (domain the failure's reason, code 0, its user information); otherwise the error is
    // cleared. The result is not stored: the list screens keep a copy in resultsArray.
    std::optional<ns::Array> getModelResultsArray(ns::Error* error = nullptr) const;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    const ns::Class* m_className{nullptr};
    std::optional<std::string> m_whereString;
    std::string m_navigationTitle;
    std::string m_backButtonTitle;
    std::optional<std::string> m_cellIdentifier;
    mutable std::optional<std::vector<std::string>> m_columnsToSearch;
    std::optional<ns::Array> m_resultsArray;
    bool m_isCustomSelect{false};
    bool m_shouldDistinct{false};
    bool m_shouldReloadView{false};
    mutable double m_cellHeight{0.0};
};
