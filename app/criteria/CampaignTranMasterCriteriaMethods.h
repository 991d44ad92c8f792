// CampaignTranMasterCriteriaMethods: the criteria engine of the campaign work-list search, over the local
// campaign_tran_master rows (record class CampaignTranMaster).
//
//     const auto& engine = CampaignTranMasterCriteriaMethods::shared();
//     auto criteria = engine.modelCriterioArrayForModelClass("CampaignTranMaster");
//     auto lists = engine.executeLocalQueryFromDatabaseForCriteria(chosen);   // CampaignTranMaster records
//
// By default the search finds the current store's work lists of the user's clubs that are not cancelled and are
// active today; an "iscanceled" or "isactive" criterion replaces the respective default by its own condition. The
// search-bar text matches the work list's notes or the campaign's translated description. Each work list also
// carries the latest "fdate" and "tdate" of its stored criteria (fdateactivecriteria, tdateactivecriteria), which
// the work-list cells show as its period. The store code, the club codes and the language are written as quoted
// literals.
//
// Threads: stateless; the search runs on the caller's thread (a background queue of the search view). Building the
// criteria translates captions: main thread.
#pragma once

#include <string>

#include "criteria/CriteriaMethods.h"

class CampaignTranMasterCriteriaMethods : public CriteriaMethods {
public:
    static const CampaignTranMasterCriteriaMethods& shared();

    // "CampaignTranMaster".
    std::string classString() const override;
    // Entries for "campaign", "iuser", "club", "isactive", "iscanceled".
    ListEntries defaultModelOrderedClassFields() const override;
    // The criteria of the user's "campaign_tran_master" list, else of the default entries: "isactive" a date
    // captioned "labelDateActive", "iscanceled" a switch captioned "labelIsCanceled", "iuser" listing the users of
    // the current store's country, "campaign" the unrepeated mini campaigns of the user's clubs or of all clubs,
    // "club" the user's clubs. Main thread.
    CriteriaArray modelCriterioArrayForModelClass(const std::string& modelClass) const override;
    // The standing conditions: the current store and the user's clubs, not cancelled and active today unless a
    // chosen criterion is "iscanceled" or "isactive".
    std::string getStringToAddInWhereStringForSelectedCriteria(const CriteriaArray& criteria) const override;
    // "searchBar" against notes and the campaign's description; "isactive" as a date between the active dates.
    StringMap modelFieldsToChangeSqlWhere() const override;
    // "searchBar": the campaign descriptions in the selected language.
    StringMap fieldsTablesJoinStatementsDictionary() const override;
    // The latest "fdate" and "tdate" of each work list's stored criteria.
    std::string getExtraSelectListForSelectedCriteria(const CriteriaArray& criteria) const override;
    // Latest period first, then latest creation date, then notes.
    std::string getFieldsToSortString() const override;
    // The work lists' own columns and the two criteria dates, without the search's conditions; the search itself
    // selects every column and the two dates.
    std::string getSqlSelectString() const override;
};
