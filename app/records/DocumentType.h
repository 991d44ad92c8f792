// DocumentType: one document kind (table "document_type", key "codeid"), the code list of Document's "type", with
// the two switches that shape the sales value in reports. Reference data from the server, only read here.
//
//     auto retail = DocumentType::getCachedDocumentTypeForCodeId(ns::Value(3));
//     std::optional<std::string> expression = DocumentType::getReportSalesValueString();
//
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "orm/NEBOrmModel.h"

#define DOCUMENT_TYPE_COLUMNS(X)                                 \
    X(codeid, setCodeid, NSNumber)                               \
    X(descr, setDescr, NSString)                                 \
    X(calc_report_pricelist, setCalc_report_pricelist, NSNumber) \
    X(calc_report_vat, setCalc_report_vat, NSNumber)

class DocumentType : public NEBOrmModel {
    NEB_RECORD(DocumentType, NEBOrmModel, DOCUMENT_TYPE_COLUMNS)

    // calc_report_pricelist and calc_report_vat 0.
    void initWithDefaultValues() override;
    // The stored kind; null when there is none.
    static std::shared_ptr<DocumentType> initWithCodeid(std::int64_t codeid);
    // From the class cache, loaded on a miss; null for a null number or a missing row (nothing kept).
    static std::shared_ptr<DocumentType> getCachedDocumentTypeForCodeId(const ns::Value& codeid);
    // The SQL expression of a report line's sales value over the aliases "pt" and "document", chosen by the
    // switches of kind 3; nullopt when that kind is missing or its price list is not 0 to 4.
    static std::optional<std::string> getReportSalesValueString();
};
