/*
 * Installs the three groups of record services: session first, then customer logic, then
 * documents.
 */
#include "records/AppRecordServices.h"

#include "records/CustomerModelMethods.h"
#include "records/DocumentRecords.h"
#include "records/SessionRecords.h"

void AppRecordServices::install() {
    SessionRecords::install();
    CustomerModelLogic::install();
    DocumentRecords::install();
}
