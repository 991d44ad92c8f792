/*
 * Builds the criteria of a document search and the local SQL statement that runs it, limited to
 * the document type groups of one transaction type. The statement is put together in a fixed
 * order: select part, join to the document table, the joins and conditions built from the
 * criteria, the tail, then the sort. The store condition and the sort take their table from
 * tableNameString, so they follow the table the engine works on. Without a transaction type no
 * statement is built and nothing is run.
 */
#include "criteria/DtCriteriaMethods.h"

#include "GeneralClasses/Globals.h"
#include "ns/Strings.h"
#include "records/CriteriaList.h"
#include "records/Document.h"
#include "records/Iuser.h"
#include "records/RecordValues.h"

CRITERIA_METHODS_DEFINE_SHARED(DtCriteriaMethods)
CRITERIA_METHODS_REGISTER(DtCriteriaMethods);

std::string DtCriteriaMethods::classString() const { return "Dt"; }

CriteriaMethods::ListEntries DtCriteriaMethods::defaultModelOrderedClassFields() const {
    return CriteriaList::getDefaultCriteriaForListArray({"insdate", "brand"});
}

CriteriaMethods::CriteriaArray DtCriteriaMethods::modelCriterioArrayForModelClass(const std::string& modelClass) const {
    // Both document engines show the criteria of the final headers' list.
    const ListEntries entries = DtCriteriaMethods::shared().getModelOrderClassFields();
    // Asked of this object, while the entries and pickers come from the shared engine, so an
    // engine derived from this one can map the same columns to its own tables.
    const StringMap models = modelClassFieldsTablesDictionary();
    const StringMap pickers = DtCriteriaMethods::shared().modelClassFieldsForPopoverDictionary();
    const auto globals = Globals::sharedSingletonInstance();
    std::shared_ptr<Iuser> user = Iuser::cachedIuserWithCode(globals->iuserCode().value_or(""));

    CriteriaArray criteria;
    std::int64_t position = 0;
    for (const auto& entry : entries) {
        const std::string column = textOf(entry->column_name());
        // A skipped entry uses up no position, so the sort values stay without gaps: if the second
        // of three entries is skipped, the third gets 1.
        if (!isPlainName(column)) continue;
        const auto model = models.find(column);
        // A column with no model, or an empty one, falls back to the class passed in.
        Criterio::Ptr criterio = Criterio::initWithModelName(
            model == models.end() || model->second.empty() ? modelClass : model->second, column);
        const auto picker = pickers.find(column);
        if (picker != pickers.end()) criterio->setPickerClass(picker->second);
        criterio->setMultiselect(entry->multiselect().isNull() ? 0 : entry->multiselect().integerValue());
        criterio->setMultiselect_numofvalues(
            entry->multiselect_numofvalues().isNull() ? 0 : entry->multiselect_numofvalues().integerValue());
        if (column == "insdate") criterio->setTranslationKey("dtInsDate");
        // Limits the brands on offer to those listed for the user's department. With no cached
        // user the join is left out. The spaces at both ends keep it apart from the SQL around it.
        if (column == "brand" && user && user->shouldIncludeDepbrdSalesInSearchItem())
            criterio->setWhereString(
                " INNER JOIN depbrd_sales on depbrd_sales.depcode = " + localTextLiteral(textOf(user->department())) +
                " and depbrd_sales.brand = brand.code ");
        criterio->setSort(position);
        const std::string defaultValue = textOf(entry->def_value());
        if (!defaultValue.empty()) criterio->setDefValue(ns::Value(defaultValue));
        criteria.push_back(std::move(criterio));
        ++position;
    }
    return criteria;
}

std::string DtCriteriaMethods::getStringToAddInWhereStringForSelectedCriteria(const CriteriaArray&) const {
    return " " + tableNameString() +
           ".store = " + localTextLiteral(Globals::sharedSingletonInstance()->storeCode().value_or("")) + " ";
}

std::string DtCriteriaMethods::getFieldsToSortString() const {
    // Newest first, with curdate deciding between equal insdate values. The words "order by" are
    // added by the caller.
    const std::string table = tableNameString();
    return " " + table + ".insdate desc, " + table + ".curdate desc  ";
}

std::string DtCriteriaMethods::getSqlSelectStringForSelectedCriteria(const CriteriaArray& criteria,
                                                                     std::int64_t tranType) const {
    std::string select = getSqlSelectStringForSelectedCriteria(criteria);
    if (tranType == kNoTranType) return select;
    std::vector<std::string> groups;
    for (std::int64_t group : Document::getDocTypeGroupsForTransactionType(tranType))
        groups.push_back(std::to_string(group));
    // The inner join drops rows whose document is of another group; groups 3 and 5 give "in
    // (3,5)". It has to stand before the where part, so it is added to the select part.
    return select + "\nINNER JOIN document on document.code = " + tableNameString() +
           ".doccode and document.type_group in (" + ns::joined(groups, ",") + ")\n";
}

std::string DtCriteriaMethods::prepareSqlLocalQueryForSelectedCriteria(const CriteriaArray& criteria,
                                                                       std::int64_t tranType) const {
    if (tranType == kNoTranType) return {};
    std::string statement = getSqlSelectStringForSelectedCriteria(criteria, tranType) +
                            buildLocalQueryForSelectedCriteria(criteria, false) + getSqlToAddString();
    const std::string sort = getFieldsToSortString();
    if (!sort.empty()) statement += " order by " + sort;
    return statement;
}

std::optional<ns::Array> DtCriteriaMethods::executeLocalQueryFromDatabaseForCriteria(const CriteriaArray& criteria,
                                                                                     std::int64_t tranType) const {
    // Checked here too, so that the empty statement is never sent to the database.
    if (tranType == kNoTranType) return std::nullopt;
    return createConnectionAndExecuteSqlString(prepareSqlLocalQueryForSelectedCriteria(criteria, tranType));
}
