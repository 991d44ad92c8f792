// DepBrd: a department with a brand (table "depbrd", key depcode and brand, main data source), joined by the
// gift-exchange list and the criteria. Reference data from the server; no operations beyond its columns.
// Threads: a record belongs to one thread at a time.
#pragma once

#include "orm/NEBOrmModel.h"

#define DEPBRD_COLUMNS(X)            \
    X(depcode, setDepcode, NSString) \
    X(brand, setBrand, NSString)

class DepBrd : public NEBOrmModel {
    NEB_RECORD(DepBrd, NEBOrmModel, DEPBRD_COLUMNS)
};
