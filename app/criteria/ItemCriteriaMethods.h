// ItemCriteriaMethods: the criteria engine of the item searches, over the local item tables only. It makes the
// criteria the item searches offer and turns the chosen ones into two queries:
// - the item query of the document screens (every column of item, translated, with the item type, for the
//   document's transaction type):
//       auto criteria = ItemCriteriaMethods::shared().modelCriterioArrayForModelClass("Item", customerCode);
//       auto items = ItemCriteriaMethods::shared().executeLocalQueryFromDatabaseForCriteria(chosen, documentCode);
// - the price-list query (code, translated descr and the current store's collection price, at most 1000 items):
//       auto prices = ItemCriteriaMethods::shared().executeLocalQueryFromDatabaseForPricelistCollectionForCriteria(c);
//
// A barcode, a batch barcode and a chosen personal recommendation filter through a join of their own and add no
// condition on item; "code" compares as a prefix and "descr" as a substring of the translated description. Every
// query keeps to the item types the document allows, to the items available in the current store (by its
// availability groups) and, for a user whose department has department brands, to the brands of the department.
// Codes of the session and of records (store, department, availability groups, user, customer) are written as
// quoted literals.
//
// Threads: stateless; the queries run on the caller's thread (a background queue of the search view). Building the
// criteria translates captions: main thread.
#pragma once

#include <optional>
#include <string>

#include "criteria/CriteriaMethods.h"

class ItemCriteriaMethods : public CriteriaMethods {
public:
    static const ItemCriteriaMethods& shared();

    using CriteriaMethods::executeLocalQueryFromDatabaseForCriteria;
    using CriteriaMethods::modelCriterioArrayForModelClass;

    // ---- Hooks of the base engine ----
    // "Item".
    std::string classString() const override;
    // YES: a join may match an item more than once.
    bool isDistinctSelect() const override;
    // Entries for "code", "barcode", "descr", "itemtype", "brand", "cat1" to "cat4".
    ListEntries defaultModelOrderedClassFields() const override;
    // "code".
    StringList modelFieldsForSqlOperatorSingleLike() const override;
    // "searchBar", "descr".
    StringList modelFieldsForSqlOperatorDoubleLike() const override;
    // "pr_tran_detail.code", "barcode", "batchNumberBarcode", "searchBar": no condition (their joins filter).
    StringMap modelFieldsToChangeSqlWhere() const override;
    // The joins of "pr_tran_detail.code", "barcode" and "batchNumberBarcode".
    StringMap fieldsTablesJoinStatementsDictionary() const override;
    // " ,itemtype.code as itemtypeCode", and the batch number and expiry date for a batch-barcode criterion.
    std::string getExtraSelectListForSelectedCriteria(const CriteriaArray& criteria) const override;
    // The base select followed by the department-brand join.
    std::string getSqlSelectStringForSelectedCriteria(const CriteriaArray& criteria) const override;
    // The availability condition of the current store.
    std::string getSqlToAddString() const override;
    // "order by itemtypeCode ,descr".
    std::string getFieldsToSortString() const override;
    // The criteria of the user's "item" list, else of the default entries (see the .cpp for each column's
    // settings). Main thread.
    CriteriaArray modelCriterioArrayForModelClass(const std::string& modelClass) const override;
    // Renews the category captions (columns holding "cat") from the item table's labels.
    void refreshTranslationsForCriteria(const CriteriaArray& criteria) const override;

    // The item query for no document: the engine's sort text brings its own "order by", and its select list names
    // the item type, which the item-type join brings; the base's statement would have neither right.
    std::string prepareSqlLocalQueryForSelectedCriteria(const CriteriaArray& criteria) const override;

    // ---- Item searches ----
    // The criteria, plus for a customer other than the default one who has personal recommendations with lines,
    // one "pr_tran_detail.code" criterion choosing one of them. Main thread.
    CriteriaArray modelCriterioArrayForModelClass(const std::string& modelClass, const std::string& customerCode) const;
    // The items of the item query for the document (code, or empty for none). Raises the connection's exceptions.
    std::optional<ns::Array> executeLocalQueryFromDatabaseForCriteria(const CriteriaArray& criteria,
                                                                      const std::string& documentCode) const;
    // select, item-type join, criteria part (" where 1=1 " when it has none), availability condition, document
    // condition, order.
    std::string prepareSqlLocalQueryForSelectedCriteria(const CriteriaArray& criteria,
                                                        const std::string& documentCode) const;
    // Items with code, translated descr and priceFromPriceList. Raises the connection's exceptions.
    std::optional<ns::Array> executeLocalQueryFromDatabaseForPricelistCollectionForCriteria(
        const CriteriaArray& criteria) const;
    // The price-list select, item-type join for no document, criteria part, availability, active items,
    // " limit 1000" (no order).
    std::string prepareSqlLocalQueryForPricelistCollectionForSelectedCriteria(const CriteriaArray& criteria) const;

    // " INNER JOIN itemtype on itemtype.code = item.itemtype and " and the item-type flags the document's
    // transaction type allows (sales for no document; "itemtype.vapogr = 1 " for type 0 and an unknown code).
    std::string getItemTypeJoinStringForDocumentType(const std::string& documentCode) const;
    // " and item.active = 1 " unless the document allows inactive items, then " and item.ordering = 1 " for an
    // order (type 1).
    std::string getStringToAddInWhereStringForDocumentType(const std::string& documentCode) const;
    // The join on the department's brand sales for a user whose department has department brands; else "".
    std::string getJoinStringForDepbrdSales() const;
    // The select of the price-list query, over the current store's collection and the selected language.
    std::string getSqlSelectStringForPricelistCollection() const;

private:
    // The criteria part: the base's joins and where part with the language join, or " where 1=1 " when it has
    // no where keyword.
    std::string criteriaPart(const CriteriaArray& criteria) const;
};
