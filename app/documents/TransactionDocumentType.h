// TransactionDocumentType: the transaction type of a document header, as the document screens and the document
// engine read it. Internal to app/documents.
//
// Threads: any thread the header may be used on.
#pragma once

#include <cstdint>
#include <memory>

#include "records/Document.h"
#include "records/Dt.h"

namespace transactiondocs {

// The transaction type of the header's document type; Document::kNoTransactionType when the header has no document
// type.
inline std::int64_t tranTypeOf(Dt& header) {
    const std::shared_ptr<Document> document = header.document();
    return document ? document->tranType() : Document::kNoTransactionType;
}

// As above; Document::kNoTransactionType also without a header.
inline std::int64_t tranTypeOf(const std::shared_ptr<Dt>& dt) {
    return dt ? tranTypeOf(*dt) : Document::kNoTransactionType;
}

}  // namespace transactiondocs
