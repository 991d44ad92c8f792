// DocumentViewPolicy: per document type, which header and value fields are hidden (table "document_view_policy",
// key doccode + fieldname), and the online question whether a locked field may be unlocked with a pass key.
//
//     auto rows = DocumentViewPolicy::fetchDocumentViewPolicyForDoc("RS");
//     auto hidden = DocumentViewPolicy::getNoVisibleColumnsArray(rows);     // nullopt when none is hidden
//     ns::Error error;
//     auto answer = DocumentViewPolicy::shoulUnlockPolicyForDoccode("RS", "price", typedKey, &error);
//
// The pass key a user types reaches the server procedure as a bound value and is never written to a log.
// Threads: the fetches may run on any thread; the unlock waits for the web service (not on the main thread).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ns/Error.h"
#include "orm/NEBOrmModel.h"

#define DOCUMENT_VIEW_POLICY_COLUMNS(X)               \
    X(doccode, setDoccode, NSString)                  \
    X(fieldname, setFieldname, NSString)              \
    X(no_visible, setNo_visible, NSNumber)            \
    X(no_view, setNo_view, NSNumber)                  \
    X(no_edit, setNo_edit, NSNumber)                  \
    X(passkey, setPasskey, NSString)                  \
    X(editMutableArray, setEditMutableArray, NSArray) \
    X(editAll, setEditAll, NSNumber)

class DocumentViewPolicy : public NEBOrmModel {
    NEB_RECORD(DocumentViewPolicy, NEBOrmModel, DOCUMENT_VIEW_POLICY_COLUMNS)

    using Policies = std::vector<std::shared_ptr<DocumentViewPolicy>>;

    // The rows of the document type, ordered by field name.
    static Policies fetchDocumentViewPolicyForDoc(const std::string& doccode);
    // The field names of the rows whose no_visible / no_view is 1, in row order; nullopt when none is.
    static std::optional<std::vector<std::string>> getNoVisibleColumnsArray(const Policies& rows);
    static std::optional<std::vector<std::string>> getNoViewColumnsArray(const Policies& rows);
    // The field names of the rows whose flag column (a column name of this table) is 1; nullopt when none is or
    // the column is not a flag column of this table.
    static std::optional<std::vector<std::string>> getColumnsArrayFrom(const Policies& rows,
                                                                       const std::string& filterColumn);

    // Asks the server (procedure spc_orvan_policy) whether the field may be unlocked with the typed pass key.
    // nullopt at once, error untouched, when the synchronisation address is unreachable; nullopt with the web
    // service's error when the request fails; else the integer of the first result (nullopt without results).
    static std::optional<std::int64_t> shoulUnlockPolicyForDoccode(const std::string& doccode,
                                                                   const std::string& fieldname,
                                                                   const std::string& passkey, ns::Error* error);

    // The working fields of an edit screen, created on first read.
    ns::Value getEditMutableArray();
    ns::Value getEditAll();
};
