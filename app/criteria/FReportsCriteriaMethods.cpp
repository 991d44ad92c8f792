/*
 * Turns the criterion rows of a free report into screen criteria, and the filled criteria into one
 * "exec" statement whose answer comes back as texts. Building runs from the report's active rows
 * through CriterionRow to criteriaForRows, which takes its pickers from the engine passed in and
 * its captions and club text from the caller, so another engine can share it. Calling runs from
 * statementForCriteria, which checks the bare names before it joins any text, to
 * sendProcedureCall. Session values such as the store, user and device are read when the statement
 * is built, so a statement belongs to the session of that moment.
 */
#include "criteria/FReportsCriteriaMethods.h"

#include <algorithm>
#include <cctype>

#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "ModelDataPicker/ModelDataPicker.h"
#include "Synchro/ServerTextLiteral.h"
#include "criteria/CriteriaHelpers.h"
#include "ns/Strings.h"
#include "records/AppNeighbours.h"
#include "records/FReport.h"
#include "records/FReportCriteria.h"
#include "records/ItemcategoryPerBrand.h"
#include "records/Iuser.h"
#include "records/RecordValues.h"
#include "records/TableLabelCol.h"

CRITERIA_METHODS_DEFINE_SHARED(FReportsCriteriaMethods)
CRITERIA_METHODS_REGISTER(FReportsCriteriaMethods);

namespace {

bool contains(const std::vector<std::string>& names, const char* name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Marks the error with this engine's own domain and code, so a refused name can be told from a web
// service error, which sendProcedureCall passes on unchanged.
void refuse(ns::Error* error, const std::string& what) {
    ns::setError(error, ns::Error::withDescription(CriteriaMethods::kErrorDomain, CriteriaMethods::kRefusedNameCode,
                                                   "Not a plain name: " + what));
}

// Loads the club list at once; a single club is chosen for the user.
void chooseTheOnlyClub(Criterio& criterio) {
    std::shared_ptr<ModelDataPicker> picker = criterio.modelDataPicker();
    // A criterion without a picker has no list to load and stays as it is.
    if (!picker) return;
    std::optional<ns::Array> clubs = picker->getModelResultsArray();
    // The result goes into the picker before the clubs are counted, so the loaded list is kept
    // whether it holds none, one or many.
    picker->setResultsArray(clubs);
    // With no club or with several, no value is set and the choice stays open. front() is read
    // only once the size is known to be 1.
    if (clubs && clubs->size() == 1) criterio.setValueObject(clubs->front());
}

}  // namespace

std::string FReportsCriteriaMethods::currentUserClubList() {
    std::vector<std::string> literals;
    // value_or returns a vector by value, which the loop keeps alive until it ends; a missing club
    // array and an empty one both give an empty result.
    for (const std::string& club : Iuser::getIuserClubCodesArray().value_or(std::vector<std::string>{}))
        literals.push_back(localTextLiteral(club));
    return ns::joined(literals, ",");
}

// criteriaForRows looks a column up here by its exact name. A column without an entry, such as
// "itemcat5", still gets the category condition there, but no picker class from this table.
CriteriaMethods::StringMap FReportsCriteriaMethods::modelClassFieldsForPopoverDictionary() const {
    return {
        {"iusertran", "Iuser"},
        {"action", "Action"},
        {"activity", "Activity"},
        {"custcli1", "CustGroupColor"},
        {"custcli2", "CustGroupColor2"},
        {"custgroup", "CustGroup"},
        {"custgroup2", "CustGroup2"},
        {"custgroup3", "CustGroup3"},
        {"itemcat1", "Itemcategory"},
        {"itemcat2", "Itemcategory"},
        {"itemcat3", "Itemcategory"},
        {"itemcat4", "Itemcategory"},
        {"brand", "Brand"},
        {"club", "Club"},
        {"dateperiod", "DatePeriod"},
        {"fdate", "Date"},
        {"tdate", "Date"},
        {"freedate1", "Date"},
        {"freedate2", "Date"},
        {"freedate3", "Date"},
        {"freedate4", "Date"},
        {"freevalue1", "Number"},
        {"freevalue2", "Number"},
        {"freevalue3", "Number"},
        {"freevalue4", "Number"},
        {"itemtype", "Itemtype"},
        {"item", "Item"},
        {"store", "Store"},
        {"userstore", "Store"},
        {"crstore", "Store"},
        {"consultation", "Consultation"},
        {"salesman", "Iuser"},
    };
}

// The keys are criterion columns, and not each column with a picker has one: "freedate1" and
// "store" are absent, so criteriaForRows captions them by the row's descr or, failing that, by the
// column name.
CriteriaMethods::StringMap FReportsCriteriaMethods::getTranslationDictionariesForCriterioColumns() const {
    // The lookup uses the table's own column name, not the criterion's: "itemcat1" asks for
    // item.cat1 and "custcli1" for customer.custgroupcolor. Without a label key the caption is
    // that table column, so "itemcat1" would read "cat1".
    auto label = [](const char* table, const char* column) {
        return TableLabelCol::getTranslationKeyForTable(table, column).value_or(column);
    };
    return {
        {"fdate", "labelFdate"},
        {"tdate", "labelTdate"},
        {"iusertran", "labelIuser"},
        {"action", "labelAction"},
        {"activity", "atActivity"},
        {"itemcode", "labelCode"},
        {"itemdescr", "labelDescription"},
        {"brand", "labelBrand"},
        {"itemtype", "labelItemtype"},
        {"itemcat1", label("item", "cat1")},
        {"itemcat2", label("item", "cat2")},
        {"itemcat3", label("item", "cat3")},
        {"itemcat4", label("item", "cat4")},
        {"custcode", "labelCode"},
        {"custfname", "labelFname"},
        {"custlname", "labelLname"},
        {"custgroup", label("customer", "custgroup")},
        {"custgroup2", label("customer", "custgroup2")},
        {"custgroup3", label("customer", "custgroup3")},
        {"custcli1", label("customer", "custgroupcolor")},
        {"custcli2", label("customer", "custgroupcolor2")},
        {"club", "labelClub"},
        {"consultation", "menuLabelCustomerConsultation"},
        {"dateperiod", "labelSelectedPeriod"},
        {"item", "labelItem"},
        {"crstore", "labelStore"},
        {"userstore", "labelUserStore"},
        {"salesman", "labelSalesman"},
    };
}

// Goes over the rows twice: first to collect the names, then to build one criterion for each row
// it keeps, in row order. Rows can be dropped on the way, so the result may be shorter than the
// input and an index into one does not fit the other.
CriteriaMethods::CriteriaArray FReportsCriteriaMethods::criteriaForRows(const std::vector<CriterionRow>& rows,
                                                                        const CriteriaMethods& engine,
                                                                        const StringMap& captions,
                                                                        const CriteriaOptions& options) {
    // The names are collected ahead of the main loop because one criterion's settings depend on
    // others that may come later: a "club" row can stand before the "consultation" row it has to
    // reset.
    std::vector<std::string> names;
    for (const CriterionRow& row : rows) names.push_back(row.criterion);
    const bool hasConsultation = contains(names, "consultation");
    const bool hasPeriod = contains(names, "dateperiod");
    const bool categoriesPerBrand = ItemcategoryPerBrand::shouldSearchItemcategoryPerBrand();
    // Asked through the engine passed in, so an engine that overrides the table gets its own
    // picker classes.
    const StringMap pickers = engine.modelClassFieldsForPopoverDictionary();
    // The user can be null; the brand and store cases below test for that before they read the
    // department or the country.
    std::shared_ptr<Iuser> user = Iuser::cachedIuserWithCode(criteriahelpers::currentUserCode());

    CriteriaArray criteria;
    for (const CriterionRow& row : rows) {
        const std::string& column = row.criterion;
        // The column names the procedure's parameter: only a plain name makes a criterion.
        if (!isPlainName(column)) continue;
        // The place of the period row does not matter: rows "fdate", "dateperiod", "tdate" and
        // "brand" give two criteria, the period and the brand.
        if (hasPeriod && (column == "fdate" || column == "tdate")) continue;  // the period stands for both dates
        Criterio::Ptr criterio = Criterio::initWithModelName(options.modelName, column);
        const auto picker = pickers.find(column);
        if (picker != pickers.end()) criterio->setPickerClass(picker->second);
        criterio->setMultiselect(row.multiselect);
        criterio->setMultiselect_numofvalues(row.multiselectNumOfValues);
        bool mandatory = row.mandatory;

        if (ns::contains(column, "itemcat")) {
            const std::string level = ns::replacingOccurrences(column, "itemcat", "");
            // The empty test is needed because all_of is true for an empty range: a column named
            // just "itemcat" would otherwise leave the condition without a right side. The
            // parameter is unsigned char because isdigit has no defined result for negative
            // values.
            const bool number = !level.empty() && std::all_of(level.begin(), level.end(),
                                                              [](unsigned char c) { return std::isdigit(c); });
            // A level that is not a number compares as a quoted text (nothing listed) rather than naming a column.
            const std::string condition =
                "itemcategory.groups = " + (number ? level : localTextLiteral(level)) + " and itemcategory.active = 1";
            if (categoriesPerBrand) {
                criterio->setRelatedCriterio("brand");
                // This text opens with a join, so it carries its own "where" in front of the
                // condition; the other branch hands over the bare condition.
                criterio->setWhereString(
                    " inner join itemcategory_per_brand as a on a.itemcategory = itemcategory.code and a.groups = "
                    "itemcategory.groups and itemcategory.active = 1 and a.brand in ('relatedValue') where " +
                    condition);
                // The query yields the active brands that depbrd links to the user's department.
                // ItemCriteriaMethods asks depbrd_sales at this point instead, so a change to one
                // engine does not carry over to the other.
                criterio->setRelatedCriterioDefaultValue(
                    "select brand.code from brand inner join depbrd on brand.code = depbrd.brand inner join iuser on "
                    "iuser.department = depbrd.depcode  where iuser.code =  " +
                    localTextLiteral(criteriahelpers::currentUserCode()) + " and brand.active = 1");
            } else {
                // For "itemcat2" the text is "itemcategory.groups = 2 and itemcategory.active =
                // 1".
                criterio->setWhereString(condition);
            }
        } else if (column == "brand") {
            // The inner join does the filtering: a brand without a depbrd_sales row for the user's
            // department drops out of the list.
            if (user && user->shouldIncludeDepbrdSalesInSearchItem())
                criterio->setWhereString(" INNER JOIN depbrd_sales on depbrd_sales.depcode = " +
                                         localTextLiteral(textOf(user->department())) +
                                         " and depbrd_sales.brand = brand.code ");
            // In this mode the category lists depend on the brand, so a category chosen under an
            // earlier brand must not outlive a change of brand.
            if (categoriesPerBrand) criterio->setCriteriaToReset({"itemcat1", "itemcat2", "itemcat3", "itemcat4"});
        } else if (column == "iusertran") {
            std::vector<std::string> users;
            for (const std::string& code : AppNeighbours::recordRefresh()->activeAttendanceIusers())
                users.push_back(localTextLiteral(code));
            // Without codes no where text is set, so the user list is left unnarrowed instead of
            // being compared with empty brackets.
            if (!users.empty()) criterio->setWhereString(" iuser.code in (" + ns::joined(users, ",") + ") ");
        } else if (column == "club") {
            // The option can only raise the flag; when it is off, the row's own setting stands.
            if (options.clubMandatory) mandatory = true;
            criterio->setWhereString(options.clubWhereString);
            if (hasConsultation) criterio->setCriteriaToReset({"consultation"});
            // Comes after the picker class and the where text are set, because it loads the list
            // at once.
            chooseTheOnlyClub(*criterio);
        } else if (options.storeAndSalesmanLists && column == "crstore") {
            // With the option off, this column and the next two pass through without a where text.
            // Inactive stores stay in the list but come after the active ones.
            criterio->setWhereString("where store.country = " + localTextLiteral(user ? textOf(user->country()) : "") +
                                     " order by store.active desc ");
        } else if (options.storeAndSalesmanLists && column == "userstore") {
            // Narrower than "crstore": the join also requires a userstore row that links the store
            // to the current user.
            criterio->setWhereString(
                "inner join userstore on userstore.iuser = " + localTextLiteral(criteriahelpers::currentUserCode()) +
                " and userstore.store = store.code where store.country = " +
                localTextLiteral(user ? textOf(user->country()) : "") + " order by store.active desc");
        } else if (options.storeAndSalesmanLists && column == "salesman") {
            criterio->setWhereString("where iuser.salesman = 1");
        }

        // The row's own description wins over the shared caption, and the column name is the last
        // resort.
        if (!row.descr.empty()) {
            criterio->setTranslationKey(row.descr);
        } else {
            const auto caption = captions.find(column);
            criterio->setTranslationKey(caption != captions.end() ? caption->second : column);
        }
        if (!row.defValue.empty()) criterio->setDefValue(ns::Value(row.defValue));
        // The sort value is only recorded: the array keeps the order of the rows. A row without a
        // sort passes an empty optional, not 0.
        criterio->setSort(row.sort);
        criterio->setIsMandatory(mandatory);
        criteria.push_back(std::move(criterio));
    }
    return criteria;
}

CriteriaMethods::CriteriaArray FReportsCriteriaMethods::modelCriterioArrayForFReportCode(
    const std::string& reportCode) const {
    std::vector<CriterionRow> rows;
    for (const auto& record : FReportCriteria::fetchActiveFReportCriteriaForReport(reportCode)) {
        rows.push_back(CriterionRow::of(*record));
    }
    const bool hasClub = std::any_of(rows.begin(), rows.end(), [](const auto& r) { return r.criterion == "club"; });
    const bool hasConsultation =
        std::any_of(rows.begin(), rows.end(), [](const auto& r) { return r.criterion == "consultation"; });
    // The consultation list depends on the chosen club.
    if (hasConsultation && !hasClub) {
        // The added row holds nothing but its name, so the club is not mandatory and has no
        // default or sort; its caption comes from the caption table, "labelClub".
        CriterionRow club;
        club.criterion = "club";
        rows.push_back(std::move(club));
    }

    CriteriaOptions options;
    options.modelName = "FReportCriteria";
    // A club is listed when it is one of the user's and freport_per_club has a row of this report
    // for that club or for '*', which stands for any club. EXISTS lists a club once even when both
    // rows are there.
    options.clubWhereString =
        "where club.code in (" + currentUserClubList() +
        ") and EXISTS (SELECT 1 FROM freport_per_club WHERE freport_per_club.freport = " +
        localTextLiteral(reportCode) +
        " and (freport_per_club.club = club.code OR freport_per_club.club = '*' )) order by club.sort ";
    return criteriaForRows(rows, *this, getTranslationDictionariesForCriterioColumns(), options);
}

void FReportsCriteriaMethods::refreshTranslationsForCriteria(const CriteriaArray& criteria) const {
    // The base goes first so that the captions of this engine are written last and stand.
    CriteriaMethods::refreshTranslationsForCriteria(criteria);
    applyCaptionsToCriteria(criteria, getTranslationDictionariesForCriterioColumns());
}

// Changes the criteria in place, although the array itself is const.
void FReportsCriteriaMethods::applyCaptionsToCriteria(const CriteriaArray& criteria, const StringMap& captions) {
    for (const Criterio::Ptr& criterio : criteria) {
        if (!criterio) continue;
        const auto caption = captions.find(criterio->columnName());
        if (caption != captions.end()) criterio->setTranslationKey(caption->second);
    }
}

std::optional<std::string> FReportsCriteriaMethods::statementForCriteria(const CriteriaArray& criteria,
                                                                         const FReport* report,
                                                                         ns::Error* error) const {
    // Cleared before the null test, so a null report gives nullopt with an empty error and differs
    // from a refusal.
    ns::setError(error, ns::Error());
    if (!report) return std::nullopt;
    const std::string procedure = textOf(report->proc_name());
    // The name follows "exec dbo." without quotes, so no literal writer can protect it; a name
    // that is not plain ends the call here.
    if (!isPlainName(procedure)) {
        refuse(error, "procedure " + procedure);
        return std::nullopt;
    }
    // Criterion columns become bare parameter names too, so they are checked before any text is
    // joined. The check is handed the error to fill, which leaves only the nullopt to return.
    if (!checkProcedureParameterNamesForCriteria(criteria, error)) return std::nullopt;
    const auto globals = Globals::sharedSingletonInstance();
    // A missing store or user code is sent as an empty argument; the parameter itself stays in the
    // call.
    std::string call =
        "exec dbo." + procedure + " @store = " + criteriahelpers::procedureArgument(globals->storeCode().value_or("")) +
        ", @iuser = " + criteriahelpers::procedureArgument(globals->iuserCode().value_or("")) +
        " ,@pda = " + criteriahelpers::procedureArgument(globals->pda()) +
        " ,@freport = " + criteriahelpers::procedureArgument(textOf(report->code())) + " ,@output = 'xml' ";
    const auto edition = AppNeighbours::recordRefresh();
    // This parameter is added for a retail product only. The quotes are written here because
    // serverLiteralBody supplies just the inside of the literal.
    if (edition->isRetailProduct())
        call += " ,@cash_register = '" +
                serverLiteralBody(edition->cashRegisterCode(), ServerLiteralPlace::procedureArgument) + "' ";
    return call + prepareSqlProcedureForSelectedCriteria(criteria);
}

std::optional<std::vector<std::string>> FReportsCriteriaMethods::executeStoreProcedureForCriteria(
    const CriteriaArray& criteria, const FReport* report, ns::Error* error) const {
    std::optional<std::string> statement = statementForCriteria(criteria, report, error);
    if (!statement) return std::nullopt;
    return sendProcedureCall(*statement, JSON_URL_REPORT, error);
}

std::optional<std::vector<std::string>> FReportsCriteriaMethods::sendProcedureCall(const std::string& statement,
                                                                                   const std::string& urlType,
                                                                                   ns::Error* error) {
    // Success is judged by a local error, so the result does not depend on what the caller's error
    // held before.
    ns::Error failure;
    // The rows are taken as the server wrote them: a report's XML or a customer's text may hold quotes, "[;]",
    // "(id" or '#', which the client's reader of statements would change.
    const ns::Value rows = JSON::getDataArrayForQuery(statement, JSON_QUERY, urlType, &failure);
    if (failure.isSet()) {
        ns::setError(error, failure);
        return std::nullopt;
    }
    ns::setError(error, ns::Error());
    std::vector<std::string> texts;
    // An answer that is not an array but came without a failure counts as "no rows": an empty
    // list, not nullopt.
    if (!rows.isArray()) return texts;
    // Rows without a text under this key are skipped, so three rows of which one lacks it give two
    // texts. The order is kept because a report's XML arrives in consecutive pieces.
    for (const ns::Value& row : rows.array())
        if (row[SYNC_GET_STATEMENT].isString()) texts.push_back(row[SYNC_GET_STATEMENT].string());
    return texts;
}
