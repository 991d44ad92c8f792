// DtCriteriaMethods: the criteria engine of the document search over the final document headers (record class Dt,
// table "dt"). Its subclass DtTempCriteriaMethods searches the temporary headers still being edited ("dt_temp") with
// the same criteria. Only local searches exist for documents.
//
//     const auto& engine = DtCriteriaMethods::shared();
//     CriteriaMethods::CriteriaArray criteria = engine.modelCriterioArrayForModelClass("Dt");
//     auto finals = engine.executeLocalQueryFromDatabaseForCriteria(criteria, 2);
//     auto temps = DtTempCriteriaMethods::shared().executeLocalQueryFromDatabaseForCriteria(criteria, 2);
//
// A search is for one transaction type: its document type groups (92 stands for the groups 4 and 5, any other type
// for itself) filter the headers through their document, and every search keeps to the current store:
//     select dt.* FROM dt
//     INNER JOIN document on document.code = dt.doccode and document.type_group in (4,5)
//      where  dt.store = 'S1' AND dt.brand = 'B' order by  dt.insdate desc, dt.curdate desc
// The store code and the user's department are written as quoted literals, never as SQL text.
//
// Threads: stateless; the search runs on the caller's thread (a background queue of the search view). Building the
// criteria translates captions and may load selection lists: main thread.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "criteria/CriteriaMethods.h"

class DtCriteriaMethods : public CriteriaMethods {
public:
    // The transaction type that stands for none: a search for it runs nothing.
    static constexpr std::int64_t kNoTranType = std::numeric_limits<std::int64_t>::max();

    static const DtCriteriaMethods& shared();

    using CriteriaMethods::executeLocalQueryFromDatabaseForCriteria;
    using CriteriaMethods::getSqlSelectStringForSelectedCriteria;
    using CriteriaMethods::prepareSqlLocalQueryForSelectedCriteria;

    // "Dt".
    std::string classString() const override;
    // The criteria of the user's "dt" list (for both engines), else of "insdate" and "brand": picker class of the
    // common table, the entry's multi-select settings, "insdate" captioned "dtInsDate", and, for a user whose
    // department has department brands, a brand list narrowed to that department. Main thread.
    CriteriaArray modelCriterioArrayForModelClass(const std::string& modelClass) const override;
    // Entries for "insdate" and "brand".
    ListEntries defaultModelOrderedClassFields() const override;
    // " <T>.store = '<current store>' ".
    std::string getStringToAddInWhereStringForSelectedCriteria(const CriteriaArray& criteria) const override;
    // " <T>.insdate desc, <T>.curdate desc  ": newest insertion first, then newest document date.
    std::string getFieldsToSortString() const override;

    // The headers of the transaction type that the criteria select, as records of classString(); nullopt, with
    // nothing run, for kNoTranType. Raises the connection's exceptions.
    std::optional<ns::Array> executeLocalQueryFromDatabaseForCriteria(const CriteriaArray& criteria,
                                                                      std::int64_t tranType) const;
    // The statement of that search; empty for kNoTranType.
    std::string prepareSqlLocalQueryForSelectedCriteria(const CriteriaArray& criteria, std::int64_t tranType) const;
    // The base select part, followed for a real type by the document join of its type groups.
    std::string getSqlSelectStringForSelectedCriteria(const CriteriaArray& criteria, std::int64_t tranType) const;
};
