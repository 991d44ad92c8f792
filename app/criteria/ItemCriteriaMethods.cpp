/*
 * Builds the criteria of the item search and the local SQL statements that run them, one for a
 * document and one for a price list. Both statements are joined from the same parts in a fixed
 * order: select, joins, the criteria part with its "where", conditions that begin with "and", and
 * at the end a sort or a limit. The parts vary with the user's department, the current store and
 * the document type, and a part that does not apply is an empty string. Because the parts are
 * plain text, each must keep the blanks and keywords that its neighbours rely on.
 */
#include "criteria/ItemCriteriaMethods.h"

#include <algorithm>
#include <cctype>

#include "GeneralClasses/Globals.h"
#include "SetupClasses/SettingsBundle.h"
#include "criteria/CriteriaHelpers.h"
#include "ns/Strings.h"
#include "records/CriteriaList.h"
#include "records/Customer.h"
#include "records/Document.h"
#include "records/ItemcategoryPerBrand.h"
#include "records/Iuser.h"
#include "records/PrTranMaster.h"
#include "records/RecordValues.h"
#include "records/Store.h"
#include "records/TableLabelCol.h"

CRITERIA_METHODS_DEFINE_SHARED(ItemCriteriaMethods)
CRITERIA_METHODS_REGISTER(ItemCriteriaMethods);

namespace {

// The criteria and the maps below are matched by these texts, so a column must be spelled the same
// in each place.
constexpr const char* kRecommendationColumn = "pr_tran_detail.code";
constexpr const char* kBatchBarcodeColumn = "batchNumberBarcode";

// Asks again with the session's current code on each call, so no user is held here. Callers test
// the result for null.
std::shared_ptr<Iuser> currentUser() {
    return Iuser::cachedIuserWithCode(Globals::sharedSingletonInstance()->iuserCode().value_or(""));
}

// The category level of a column ("cat2" gives 2). The level stands bare in the list's condition only when it is a
// number: a column named otherwise compares with a quoted text and lists nothing, rather than naming a column.
std::string categoryLevel(const std::string& column) {
    const std::string level = ns::replacingOccurrences(column, "cat", "");
    // The empty test is needed because all_of is true for an empty range: a column named just
    // "cat" would otherwise count as a number and leave the condition without a right side.
    const bool number =
        !level.empty() && std::all_of(level.begin(), level.end(), [](unsigned char c) { return std::isdigit(c); });
    return number ? level : CriteriaMethods::localTextLiteral(level);
}

constexpr const char* kItemTable = "item";

// The item table's label key of a category column.
std::string categoryTranslationKey(const std::string& column) {
    // A category without a label key is captioned by its column name, such as "cat3".
    return TableLabelCol::getTranslationKeyForTable(kItemTable, column).value_or(column);
}

}  // namespace

std::string ItemCriteriaMethods::classString() const { return "Item"; }

// One item can meet several rows of a joined table, for instance two pr_tran_detail lines of the
// same recommendation; a distinct select folds the rows that come out equal. The price list
// statement writes its own select and is not affected.
bool ItemCriteriaMethods::isDistinctSelect() const { return true; }

CriteriaMethods::ListEntries ItemCriteriaMethods::defaultModelOrderedClassFields() const {
    return CriteriaList::getDefaultCriteriaForListArray(
        {"code", "barcode", "descr", "itemtype", "brand", "cat1", "cat2", "cat3", "cat4"});
}

CriteriaMethods::StringList ItemCriteriaMethods::modelFieldsForSqlOperatorSingleLike() const { return {"code"}; }

CriteriaMethods::StringList ItemCriteriaMethods::modelFieldsForSqlOperatorDoubleLike() const {
    return {"searchBar", "descr"};
}

// Three of these four columns carry their condition inside the join text of
// fieldsTablesJoinStatementsDictionary; "searchBar" has no join there.
CriteriaMethods::StringMap ItemCriteriaMethods::modelFieldsToChangeSqlWhere() const {
    return {{kRecommendationColumn, ""}, {"barcode", ""}, {kBatchBarcodeColumn, ""}, {"searchBar", ""}};
}

// Each text both joins and filters: %@ marks the place of the value, and an item without a
// matching row drops out. A recommendation is compared by map and pda joined as one text, so map
// 12 and pda 3 match '123'; the recommendation list builds its codes by the same expression, and
// the two must stay alike.
CriteriaMethods::StringMap ItemCriteriaMethods::fieldsTablesJoinStatementsDictionary() const {
    return {
        {kRecommendationColumn,
         " INNER JOIN pr_tran_detail on pr_tran_detail.item = item.code and (pr_tran_detail.map || pr_tran_detail.pda) "
         "= %@ "},
        {"barcode", " INNER JOIN item_barcode on item_barcode.item = item.code and item_barcode.barcode = %@ "},
        {kBatchBarcodeColumn,
         " INNER JOIN item_batch_number on item_batch_number.item = item.code and item_batch_number.barcode = %@ and "
         "item_batch_number.active = 1 "},
    };
}

// The itemtypeCode alias is what getFieldsToSortString sorts by, and its table comes in through
// getItemTypeJoinStringForDocumentType; none of the three can be changed alone.
std::string ItemCriteriaMethods::getExtraSelectListForSelectedCriteria(const CriteriaArray& criteria) const {
    std::string extra =
        CriteriaMethods::getExtraSelectListForSelectedCriteria(criteria) + " ,itemtype.code as itemtypeCode";
    // The batch columns may be selected only when item_batch_number is joined, and that join
    // belongs to the batch criterion. Null entries are passed over.
    const bool batch = std::any_of(criteria.begin(), criteria.end(),
                                   [](const Criterio::Ptr& c) { return c && c->columnName() == kBatchBarcodeColumn; });
    if (batch)
        extra +=
            ",item_batch_number.batch_number as itemBatchNumber,item_batch_number.expired_date as "
            "itemBatchExpiredDate";
    return extra;
}

// The department join is added right after the base select because joins have to stand before the
// "where" that criteriaPart brings.
std::string ItemCriteriaMethods::getSqlSelectStringForSelectedCriteria(const CriteriaArray& criteria) const {
    return CriteriaMethods::getSqlSelectStringForSelectedCriteria(criteria) + getJoinStringForDepbrdSales();
}

// Limits the items to the store's availability groups. Groups A and B give the list '*','A','B';
// an item without a group reads as '*' and so passes as well. Without a store, or for a store
// without groups, there is no condition and items of any group pass.
std::string ItemCriteriaMethods::getSqlToAddString() const {
    std::shared_ptr<Store> store = Store::getCashedCurrentLoggedInStore();
    if (!store) return {};
    const std::vector<std::string> groups = store->getItemAvailabilityGroupArray();
    if (groups.empty()) return {};
    std::string list = "'*'";
    for (const std::string& group : groups) list += "," + localTextLiteral(group);
    return " and (ifnull(item.availability_group ,'*') in (" + list + ")) ";
}

// Has no leading blank, so the text in front of it must end in one, as " and item.active = 1 "
// does.
std::string ItemCriteriaMethods::getFieldsToSortString() const { return "order by itemtypeCode ,descr"; }

// Makes one criterion for each configured entry with a plain column name, in the order of the
// entries.
CriteriaMethods::CriteriaArray ItemCriteriaMethods::modelCriterioArrayForModelClass(
    const std::string& modelClass) const {
    const ListEntries entries = getModelOrderClassFields();
    const bool categoriesPerBrand = ItemcategoryPerBrand::shouldSearchItemcategoryPerBrand();
    const StringMap pickers = modelClassFieldsForPopoverDictionary();
    std::shared_ptr<Iuser> user = currentUser();

    CriteriaArray criteria;
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const auto& entry = entries[index];
        const std::string column = textOf(entry->column_name());
        if (!isPlainName(column)) continue;
        Criterio::Ptr criterio = Criterio::initWithModelName(modelClass, column);
        const auto picker = pickers.find(column);
        if (picker != pickers.end()) criterio->setPickerClass(picker->second);
        criterio->setMultiselect(entry->multiselect().integerValue());
        criterio->setMultiselect_numofvalues(entry->multiselect_numofvalues().integerValue());

        // Tested before the named columns; among the default columns it catches cat1 to cat4 only.
        if (ns::contains(column, "cat")) {
            const std::string condition = "itemcategory.groups = " + categoryLevel(column);
            if (categoriesPerBrand) {
                criterio->setRelatedCriterio("brand");
                // The text opens with a join and therefore holds its own "where", while the other
                // branch passes the bare condition.
                criterio->setWhereString(
                    " inner join itemcategory_per_brand as a on a.itemcategory = itemcategory.code and a.groups = "
                    "itemcategory.groups and a.brand in ('relatedValue') where " +
                    condition);
                // Yields the active brands of the user's department by depbrd_sales, the table
                // that also narrows the brand list and the item select.
                criterio->setRelatedCriterioDefaultValue(
                    "select brand.code from brand inner join depbrd_sales on brand.code = depbrd_sales.brand inner "
                    "join iuser on iuser.department = depbrd_sales.depcode  where iuser.code = " +
                    localTextLiteral(criteriahelpers::currentUserCode()) + " and brand.active = 1");
            } else {
                criterio->setWhereString(condition);
            }
            criterio->setTranslationKey(categoryTranslationKey(column));
        } else if (column == "brand") {
            // getJoinStringForDepbrdSales makes the same test, so the brands on offer and the
            // items found are narrowed together.
            if (user && user->shouldIncludeDepbrdSalesInSearchItem())
                criterio->setWhereString(" INNER JOIN depbrd_sales on depbrd_sales.depcode = " +
                                         localTextLiteral(textOf(user->department())) +
                                         " and depbrd_sales.brand = brand.code ");
            // The category lists hang on the brand in this mode, so categories chosen under the
            // previous brand have to be cleared.
            if (categoriesPerBrand) criterio->setCriteriaToReset({"cat1", "cat2", "cat3", "cat4"});
        } else if (column == "descr") {
            criterio->setTranslationKey("labelDescription");
        } else if (column == "barcode") {
            criterio->setColumnType("ASCII");
        }
        // The sort is the entry's position, and a skipped entry still uses up its number: if the
        // second of three is dropped, the others get 0 and 2.
        criterio->setSort(static_cast<std::int64_t>(index));
        const std::string defaultValue = textOf(entry->def_value());
        if (!defaultValue.empty()) criterio->setDefValue(ns::Value(defaultValue));
        criteria.push_back(std::move(criterio));
    }
    return criteria;
}

// Extends the plain criteria with a recommendation criterion, placed last, for a customer who has
// recommendation details.
CriteriaMethods::CriteriaArray ItemCriteriaMethods::modelCriterioArrayForModelClass(
    const std::string& modelClass, const std::string& customerCode) const {
    CriteriaArray criteria = modelCriterioArrayForModelClass(modelClass);
    // A blank code and the default customer leave before the count is looked up.
    if (ns::isBlank(customerCode) || customerCode == Customer::defCustomerCode()) return criteria;
    // The list below joins the master rows to their details, so without details it would have
    // nothing to offer.
    if (PrTranMaster::getPrTranMasterThatHasDetailCountForCustomerCode(customerCode) <= 0) return criteria;
    Criterio::Ptr recommendation = Criterio::initWithModelName("pr_tran_detail", kRecommendationColumn);
    recommendation->setTranslationKey("labelPrItem");
    recommendation->setPickerClass(Criterio::kPickerCustom);
    // This is a complete select, not a condition, to go with the custom picker. DISTINCT is needed
    // because the join gives one row per detail line: a recommendation with three lines is listed
    // once.
    recommendation->setWhereString(
        "SELECT DISTINCT (pr_tran_master.map || pr_tran_master.pda) as code,pr_group.descr as descr from "
        "pr_tran_master join pr_tran_detail on pr_tran_detail.map = pr_tran_master.map and pr_tran_detail.pda = "
        "pr_tran_master.pda inner join pr_group on pr_tran_master.pr_group = pr_group.code where "
        "pr_tran_master.customer = " +
        localTextLiteral(customerCode) + " ");
    criteria.push_back(std::move(recommendation));
    return criteria;
}

void ItemCriteriaMethods::refreshTranslationsForCriteria(const CriteriaArray& criteria) const {
    CriteriaMethods::refreshTranslationsForCriteria(criteria);
    // The base has already run, so the label keys set here are the final ones. The test is the one
    // used when the criteria were built, which keeps the same columns covered.
    for (const Criterio::Ptr& criterio : criteria)
        if (criterio && ns::contains(criterio->columnName(), "cat"))
            criterio->setTranslationKey(categoryTranslationKey(criterio->columnName()));
}

// An inner join on department and brand: an item whose brand has no depbrd_sales row for the
// department, or that has no brand, drops out. For a user without this limit the text is empty and
// the select stays as it was.
std::string ItemCriteriaMethods::getJoinStringForDepbrdSales() const {
    std::shared_ptr<Iuser> user = currentUser();
    if (!user || !user->shouldIncludeDepbrdSalesInSearchItem()) return {};
    return " INNER JOIN depbrd_sales on depbrd_sales.depcode = " + localTextLiteral(textOf(user->department())) +
           " and depbrd_sales.brand = item.brand ";
}

// The join also filters: an item whose type lacks the required flag is not found. It is needed
// even where the flag matters little, since the select names itemtype.code.
std::string ItemCriteriaMethods::getItemTypeJoinStringForDocumentType(const std::string& documentCode) const {
    const std::string head = " INNER JOIN itemtype on itemtype.code = item.itemtype and ";
    if (ns::isBlank(documentCode)) return head + "itemtype.vsales = 1";
    std::shared_ptr<Document> document = Document::cachedDocument(documentCode);
    // A code without a document reads as type 0.
    const std::int64_t type = document ? document->tranType() : 0;
    // Tested before the switch, so a type of this group gets this condition even if it also has a
    // case below.
    if (Document::isCustomerSalesGroupTranType(type)) return head + "(itemtype.vsales = 1 or itemtype.vsales2 = 1) ";
    // A document of type 4 ends the join with "itemtype.voutput = 1 ". A type without a case gets
    // the condition of a blank code, and an unknown document, read as type 0, arrives at case 0
    // unless the group test took it.
    switch (type) {
        case 1:
            return head + "itemtype.vorder = 1 ";
        case 4:
            return head + "itemtype.voutput = 1 ";
        case 5:
            return head + "itemtype.vinput = 1 ";
        case 0:
            return head + "itemtype.vapogr = 1 ";
        case 7:
            return head + "(itemtype.vsales = 1 or itemtype.vsales2 = 1 or itemtype.vorder = 1) ";
        default:
            return head + "itemtype.vsales = 1";
    }
}

// The result is appended to an existing "where", so each piece begins with "and". An order
// document (type 1) that does not admit inactive items gives both the active and the ordering
// condition; one of another type that admits them gives an empty string.
std::string ItemCriteriaMethods::getStringToAddInWhereStringForDocumentType(const std::string& documentCode) const {
    if (ns::isBlank(documentCode)) return " and item.active = 1 ";
    std::shared_ptr<Document> document = Document::cachedDocument(documentCode);
    std::string condition;
    // An unknown document counts as not admitting inactive items, so the active condition stays.
    const bool allowsInactive = document && document->include_inactive_item().integerValue() != 0;
    if (!allowsInactive) condition += " and item.active = 1 ";
    if (document && document->tranType() == 1) condition += " and item.ordering = 1 ";
    return condition;
}

// Both statements take their criteria through here, so the "and" conditions have a "where" to
// follow. With no criteria and no document the text reads " where 1=1  and item.active = 1 ",
// apart from the store's groups.
std::string ItemCriteriaMethods::criteriaPart(const CriteriaArray& criteria) const {
    std::string part = buildLocalQueryForSelectedCriteria(criteria, true);
    // Without criteria the base answers a blank: the conditions that follow need their where keyword.
    return ns::isBlank(part) ? " where 1=1 " : part;
}

// The order of the parts is fixed by SQL: the item type join has to come before the criteria part,
// and the sort has to close the statement.
std::string ItemCriteriaMethods::prepareSqlLocalQueryForSelectedCriteria(const CriteriaArray& criteria,
                                                                         const std::string& documentCode) const {
    return getSqlSelectStringForSelectedCriteria(criteria) + getItemTypeJoinStringForDocumentType(documentCode) +
           criteriaPart(criteria) + getSqlToAddString() + getStringToAddInWhereStringForDocumentType(documentCode) +
           getFieldsToSortString();
}

std::string ItemCriteriaMethods::prepareSqlLocalQueryForSelectedCriteria(const CriteriaArray& criteria) const {
    // The empty code means "no document": item types with vsales = 1 and active items only.
    return prepareSqlLocalQueryForSelectedCriteria(criteria, std::string());
}

std::optional<ns::Array> ItemCriteriaMethods::executeLocalQueryFromDatabaseForCriteria(
    const CriteriaArray& criteria, const std::string& documentCode) const {
    return createConnectionAndExecuteSqlString(prepareSqlLocalQueryForSelectedCriteria(criteria, documentCode));
}

// Left joins keep items that have no price or no translation: the price is then null and the
// description falls back to item.descr. The store and the language stand in the join conditions
// for that reason; moved to the "where", they would drop those items.
std::string ItemCriteriaMethods::getSqlSelectStringForPricelistCollection() const {
    const std::string language = textOf(SettingsBundle::languageSelection());
    return "select item.code, ifnull(langDescr.descr, item.descr) AS descr, item_pricelist_collection.price as "
           "priceFromPriceList FROM item " +
           getJoinStringForDepbrdSales() +
           " LEFT OUTER JOIN item_pricelist_collection on item.code = item_pricelist_collection.item and "
           "item_pricelist_collection.store = " +
           localTextLiteral(Globals::sharedSingletonInstance()->storeCode().value_or("")) +
           " LEFT OUTER JOIN item_lang_descr langDescr ON (item.code = langDescr.code AND langDescr.language = " +
           localTextLiteral(language) + ")";
}

// Uses the rules of a blank document code, like the plain item search, but with no "order by" and
// at most 1000 rows.
std::string ItemCriteriaMethods::prepareSqlLocalQueryForPricelistCollectionForSelectedCriteria(
    const CriteriaArray& criteria) const {
    return getSqlSelectStringForPricelistCollection() + getItemTypeJoinStringForDocumentType("") +
           criteriaPart(criteria) + getSqlToAddString() + getStringToAddInWhereStringForDocumentType("") +
           " limit 1000";
}

std::optional<ns::Array> ItemCriteriaMethods::executeLocalQueryFromDatabaseForPricelistCollectionForCriteria(
    const CriteriaArray& criteria) const {
    return createConnectionAndExecuteSqlString(prepareSqlLocalQueryForPricelistCollectionForSelectedCriteria(criteria));
}
