// DocumentTransformation: which document type may be turned into which (table "document_transformation", key
// doccode_from + doccode_to), whether the copied lines are priced again and keep their quantities. Reference data.
//
//     auto sources = DocumentTransformation::fetchDoccodeFromForDocode("INV");
//
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

#define DOCUMENT_TRANSFORMATION_COLUMNS(X)     \
    X(doccode_from, setDoccode_from, NSString) \
    X(doccode_to, setDoccode_to, NSString)     \
    X(recalc, setRecalc, NSNumber)             \
    X(transfer_qty, setTransfer_qty, NSNumber)

class DocumentTransformation : public NEBOrmModel {
    NEB_RECORD(DocumentTransformation, NEBOrmModel, DOCUMENT_TRANSFORMATION_COLUMNS)

    // The stored row of the pair; null when there is none.
    static std::shared_ptr<DocumentTransformation> initWithDoccodeFrom(const std::string& from, const std::string& to);
    // The rows whose doccode_to is the code (the types a document of that type can be made from), in the
    // database's order.
    static std::vector<std::shared_ptr<DocumentTransformation>> fetchDoccodeFromForDocode(const std::string& code);
};
