// DtTempCriteriaMethods: the criteria engine of the temporary document headers, those still being edited (record
// class DtTemp, table "dt_temp"). It is DtCriteriaMethods over another table: the same criteria (of the "dt" list),
// store condition, document join and order, so one set of criteria gives two statements that differ only in the
// table name.
//
//     auto temps = DtTempCriteriaMethods::shared().executeLocalQueryFromDatabaseForCriteria(criteria, tranType);
//
// Threads: as DtCriteriaMethods.
#pragma once

#include <string>

#include "criteria/DtCriteriaMethods.h"

class DtTempCriteriaMethods : public DtCriteriaMethods {
public:
    static const DtTempCriteriaMethods& shared();

    // "DtTemp".
    std::string classString() const override;
};
