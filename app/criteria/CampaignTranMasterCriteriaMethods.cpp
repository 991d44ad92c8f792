/*
 * Supplies the pieces of a local search over campaign_tran_master, which the base class joins into
 * one statement: the extra select columns, the join for the search bar, the standing conditions,
 * the condition templates and the order. modelCriterioArrayForModelClass makes the criteria that
 * the user fills in. When the search runs, the columns of the chosen criteria decide which
 * standing conditions are dropped and which templates and joins are used. The pieces depend on
 * each other through table aliases and "%@" marks, so a change to one has to be checked against
 * the others.
 */
#include "criteria/CampaignTranMasterCriteriaMethods.h"

#include <algorithm>

#include "Categories/NSDateAdditions.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/Globals.h"
#include "SetupClasses/SettingsBundle.h"
#include "criteria/FReportsCriteriaMethods.h"
#include "ns/Date.h"
#include "records/CriteriaList.h"
#include "records/RecordValues.h"
#include "records/Store.h"

CRITERIA_METHODS_DEFINE_SHARED(CampaignTranMasterCriteriaMethods)
CRITERIA_METHODS_REGISTER(CampaignTranMasterCriteriaMethods);

namespace {

// A criterion counts by its presence alone; its value is not looked at, and null entries are
// passed over.
bool hasColumn(const CriteriaMethods::CriteriaArray& criteria, const char* column) {
    return std::any_of(criteria.begin(), criteria.end(),
                       [&](const Criterio::Ptr& c) { return c && c->columnName() == column; });
}

// The latest value of a date the work list's stored criteria hold: '2000-01-01' when they hold only the other date,
// '' when they hold neither.
std::string criteriaDate(const char* name) {
    // The stored criteria belong to a work list by map and pda together. max over no rows gives
    // null, which ifnull turns into the early date: a list that stored only fdate '2024-03-01'
    // yields that day for "fdate" and '2000-01-01' for "tdate". The name is put in as it stands,
    // so pass constants, as the callers here do.
    return "case when exists (select 1 from campaign_tran_critiria c where c.map = campaign_tran_master.map and "
           "c.pda = campaign_tran_master.pda and c.field_name in ('fdate','tdate')) then ifnull((select "
           "max(c.field_value) from campaign_tran_critiria c where c.map = campaign_tran_master.map and c.pda = "
           "campaign_tran_master.pda and c.field_name = '" +
           std::string(name) + "'), '2000-01-01') else '' end";
}

}  // namespace

std::string CampaignTranMasterCriteriaMethods::classString() const { return "CampaignTranMaster"; }

// The fallback for a user without a stored list. The order of the names is the order of the
// criteria on the screen's list.
CriteriaMethods::ListEntries CampaignTranMasterCriteriaMethods::defaultModelOrderedClassFields() const {
    return CriteriaList::getDefaultCriteriaForListArray({"campaign", "iuser", "club", "isactive", "iscanceled"});
}

// Replaces the base class's loop: all criteria take the given model class, and the multiselect
// settings of the entries are carried over. The club list is read once and serves both the
// "campaign" and the "club" picker.
CriteriaMethods::CriteriaArray CampaignTranMasterCriteriaMethods::modelCriterioArrayForModelClass(
    const std::string& modelClass) const {
    const ListEntries entries = getModelOrderClassFields();
    const StringMap pickers = modelClassFieldsForPopoverDictionary();
    const std::string clubs = FReportsCriteriaMethods::currentUserClubList();
    CriteriaArray criteria;
    for (const auto& entry : entries) {
        const std::string column = textOf(entry->column_name());
        // The column later stands unquoted in the SQL condition, so an entry with any other name
        // makes no criterion.
        if (!isPlainName(column)) continue;
        Criterio::Ptr criterio = Criterio::initWithModelName(modelClass, column);
        const auto picker = pickers.find(column);
        // The general picker is set before the special cases below, so that they can replace it.
        // "isactive" and "iscanceled" have no entry in the base class's map.
        if (picker != pickers.end()) criterio->setPickerClass(picker->second);
        criterio->setMultiselect(entry->multiselect().integerValue());
        criterio->setMultiselect_numofvalues(entry->multiselect_numofvalues().integerValue());
        // The user picks a day here, not a yes or no; modelFieldsToChangeSqlWhere turns that day
        // into a test against the active period.
        if (column == "isactive") {
            criterio->setTranslationKey("labelDateActive");
            criterio->setPickerClass(Criterio::kPickerDate);
        } else if (column == "iscanceled") {
            // There is no template for this column, so the base class compares it directly with
            // the switch's value.
            criterio->setTranslationKey("labelIsCanceled");
            criterio->setIsSwitch(true);
        } else if (column == "iuser") {
            std::shared_ptr<Store> store =
                Store::getCachedStore(Globals::sharedSingletonInstance()->storeCode().value_or(""));
            // Without a cached store the country is compared with an empty text.
            criterio->setWhereString(" iuser.country = " + localTextLiteral(store ? textOf(store->country()) : ""));
        } else if (column == "campaign") {
            criterio->setPickerClass("Campaign");
            // The campaign_per_club row may name one of the user's clubs or '*', which stands for
            // all clubs.
            criterio->setWhereString(
                "inner join campaign_per_club on campaign_per_club.campaign = campaign.code and "
                "(campaign_per_club.club in (" +
                clubs +
                ") or campaign_per_club.club  = '*' ) where campaign.repeated = 0 and campaign.is_minicampaign = 1 ");
        } else if (column == "club") {
            criterio->setWhereString("where club.code in (" + clubs + ") order by club.sort ");
        }
        const std::string defaultValue = textOf(entry->def_value());
        if (!defaultValue.empty()) criterio->setDefValue(ns::Value(defaultValue));
        criteria.push_back(std::move(criterio));
    }
    return criteria;
}

// The base class puts this text directly behind " where ", so it must not begin with "AND". As it
// is not empty, the base class joins each chosen criterion to it with "AND", and a search without
// criteria keeps these limits.
std::string CampaignTranMasterCriteriaMethods::getStringToAddInWhereStringForSelectedCriteria(
    const CriteriaArray& criteria) const {
    std::string conditions = " campaign_tran_master.store = " +
                             localTextLiteral(Globals::sharedSingletonInstance()->storeCode().value_or("")) +
                             " and campaign_tran_master.club in (" + FReportsCriteriaMethods::currentUserClubList() +
                             ") ";
    if (!hasColumn(criteria, "iscanceled")) conditions += "AND campaign_tran_master.iscanceled = 0 ";
    if (!hasColumn(criteria, "isactive")) {
        // Should the start of the day not be found, the day becomes an empty text, which sorts
        // before any date, and the search finds no list.
        const std::optional<ns::Date> today = NSDateAdditions::getDateStart(ns::Date::now());
        const std::string day = today ? GlobalFormatters::dbDateFormatter()->stringFromDate(*today) : std::string();
        // The period's dates are stored with their times ("... 00:00:00"): compared as days, so that a list is
        // active on its first day too.
        conditions += "AND " + localTextLiteral(day) +
                      " between date(campaign_tran_master.fdateactive) and date(campaign_tran_master.tdateactive) ";
    }
    return conditions;
}

// The base class puts the criterion's value, already quoted, in place of both "%@": typing spring
// compares notes and description with '%spring%'. The parentheses keep the "or" from reaching past
// the other conditions, and ifnull lets a missing note count as empty text.
CriteriaMethods::StringMap CampaignTranMasterCriteriaMethods::modelFieldsToChangeSqlWhere() const {
    return {
        {"searchBar", "(ifnull(campaign_tran_master.notes ,'') LIKE %@ or ifnull(campaign.descr ,'') LIKE %@ ) "},
        {"isactive",
         "date(%@) between date(campaign_tran_master.fdateactive) and date(campaign_tran_master.tdateactive) "},
    };
}

// Joined when a "searchBar" criterion has a value. The subselect must keep the alias campaign,
// since the search template reads campaign.descr. A campaign without a description in the language
// falls back to its own, and the left joins keep work lists whose campaign is not stored locally,
// which can still match by their notes.
CriteriaMethods::StringMap CampaignTranMasterCriteriaMethods::fieldsTablesJoinStatementsDictionary() const {
    const std::string language = textOf(SettingsBundle::languageSelection());
    return {{"searchBar",
             " left join (select a.code,ifnull(l.descr,a.descr) as descr from campaign a left join "
             "campaign_lang_descr l on a.code=l.code and l.language=" +
                 localTextLiteral(language) + " ) campaign on campaign.code=campaign_tran_master.campaign "}};
}

// The text starts with a comma because the base class writes it straight behind the selected
// columns. The two aliases must stay equal to those in getSqlSelectString.
std::string CampaignTranMasterCriteriaMethods::getExtraSelectListForSelectedCriteria(
    const CriteriaArray& criteria) const {
    return CriteriaMethods::getExtraSelectListForSelectedCriteria(criteria) + " ," + criteriaDate("fdate") +
           " as fdateactivecriteria ," + criteriaDate("tdate") + " as tdateactivecriteria";
}

// Goes behind the base class's " order by ", so it carries no keyword of its own.
std::string CampaignTranMasterCriteriaMethods::getFieldsToSortString() const {
    return " campaign_tran_master.fdateactive DESC ,campaign_tran_master.tdateactive DESC ,"
           "campaign_tran_master.curdate DESC ,campaign_tran_master.notes ";
}

// The column text is still empty at the first name, which therefore gets no comma in front.
std::string CampaignTranMasterCriteriaMethods::getSqlSelectString() const {
    std::string columns;
    for (const char* column : {"map", "pda", "store", "iuser", "campaign", "club", "fdateactive", "tdateactive",
                               "notes", "curdate", "upddate", "iscanceled", "dbupddate"})
        columns += std::string(columns.empty() ? "" : ",") + "campaign_tran_master." + column;
    return "select " + columns + " ," + criteriaDate("fdate") + " as fdateactivecriteria ," + criteriaDate("tdate") +
           " as tdateactivecriteria FROM campaign_tran_master ";
}
