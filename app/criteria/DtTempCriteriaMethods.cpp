/*
 * Points the inherited document search at another record class, DtTemp.
 */
#include "criteria/DtTempCriteriaMethods.h"

CRITERIA_METHODS_DEFINE_SHARED(DtTempCriteriaMethods)
CRITERIA_METHODS_REGISTER(DtTempCriteriaMethods);

std::string DtTempCriteriaMethods::classString() const { return "DtTemp"; }
