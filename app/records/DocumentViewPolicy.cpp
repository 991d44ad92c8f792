/*
 * Reads the field rules of one document type from a table, reduces them to lists of field names,
 * and puts the question of unlocking one field to a server procedure. The lists are worked out
 * from rows the caller has already fetched, so one fetch serves several flag questions without
 * another query. The unlock request does not look at those rows: it sends the codes and the typed
 * key with the session's and the app's identity, and hands back a number.
 */
#include "records/DocumentViewPolicy.h"

#include "Categories/NSStringAdditions.h"
#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "SetupClasses/InfoPlist.h"
#include "ns/Format.h"
#include "ns/ProcessInfo.h"
#include "orm/NEBDbConnection.h"
#include "records/RecordHelpers.h"
#include "records/RecordValues.h"

// The key is the pair of document type and field, so a field has at most one row per type.
// editMutableArray and editAll are declared like columns but have no place in the table, so they
// must stay in the list below.
NEB_RECORD_DEFINE(DocumentViewPolicy, [](NEBOrmClass& c) {
    c.setTable("document_view_policy")
        .setPrimaryKey({"doccode", "fieldname"})
        .setAutoIncremented(false)
        .setNotNull({})
        .setDataSource([] { return NEBOrmModel::getDatasourceName(); })
        .setColumnsThatExistInModelButNotInDatabase({"editMutableArray", "editAll"});
})

namespace {

// The flag columns a filter may name; any other name filters nothing.
constexpr const char* kFlagColumns[] = {"no_visible", "no_view", "no_edit"};

}  // namespace

DocumentViewPolicy::Policies DocumentViewPolicy::fetchDocumentViewPolicyForDoc(const std::string& doccode) {
    Policies policies;
    const ns::Value rows =
        NEBDbConnection::classQuery("select * from document_view_policy where doccode=? order by fieldname",
                                    ns::Array{ns::Value(doccode)}, &staticOrmClass(), nullptr);
    // A result that is not an array gives the same empty list as a document type without rows.
    if (!rows.isArray()) return policies;
    for (const ns::Value& row : rows.array())
        if (auto policy = row.objectAs<DocumentViewPolicy>()) policies.push_back(std::move(policy));
    return policies;
}

std::optional<std::vector<std::string>> DocumentViewPolicy::getNoVisibleColumnsArray(const Policies& rows) {
    return getColumnsArrayFrom(rows, "no_visible");
}

std::optional<std::vector<std::string>> DocumentViewPolicy::getNoViewColumnsArray(const Policies& rows) {
    return getColumnsArrayFrom(rows, "no_view");
}

std::optional<std::vector<std::string>> DocumentViewPolicy::getColumnsArrayFrom(const Policies& rows,
                                                                                const std::string& filterColumn) {
    // A typed filter over the named flag column: the column name is checked against the flag columns rather than
    // made into predicate text.
    bool known = false;
    // The name must match a flag column exactly; an unknown name ends in nullopt before a row is
    // read.
    for (const char* column : kFlagColumns) known = known || filterColumn == column;
    if (!known) return std::nullopt;
    std::vector<std::string> names;
    for (const auto& row : rows) {
        if (!row) continue;
        const ns::Value flag = row->valueForKey(filterColumn);
        // Only the value 1 counts. With no_view 1 on "amount", 0 on "price" and null on "qty", the
        // result is just "amount".
        if (!flag.isNull() && flag.doubleValue() == 1.0) names.push_back(textOf(row->fieldname()));
    }
    if (names.empty()) return std::nullopt;
    return names;
}

std::optional<std::int64_t> DocumentViewPolicy::shoulUnlockPolicyForDoccode(const std::string& doccode,
                                                                            const std::string& fieldname,
                                                                            const std::string& passkey,
                                                                            ns::Error* error) {
    if (!CheckConnection::sharedCheckConnection()->isConnectionEnabledForSynchroUrl()) return std::nullopt;
    // Cleared after the connection test and before the request, so an error found from here on
    // belongs to this call.
    ns::setError(error, ns::Error());
    const std::shared_ptr<Globals>& globals = Globals::sharedSingletonInstance();
    // Builds one parameter line. The format supplies the quotes, so the helper has to give only
    // the text between them. The first parameter has no leading comma; those after it carry their
    // own.
    auto line = [](const char* format, std::string_view value) {
        return ns::format(format, recordhelpers::procedureLiteralBody(value)) + "\n";
    };
    std::string call = "exec dbo.[spc_orvan_policy] \n";
    call += line("@iuser = N'%@' ", globals->iuserCode().value_or(""));
    call += line(",@pda = N'%@' ", globals->pda());
    call += line(",@version_orvan = N'%@' ", textOf(InfoPlist::appVersion()));
    call += line(",@dbversion = N'%@' ", textOf(InfoPlist::dbVersion()));
    call += line(",@version_ios = N'%@' ", ns::ProcessInfo::systemVersion());
    call += line(",@appname = N'%@' ", textOf(InfoPlist::appName()));
    call += line(",@store = N'%@' ", globals->storeCode().value_or(""));
    call += ",@module = 'DOC' \n";
    call += line(",@key = '%@' ", doccode);
    call += line(",@key2 = '%@' ", fieldname);
    call += line(",@passkey = '%@' ", passkey);

    ns::Error failure;
    std::optional<std::vector<std::string>> results = JSON::sendSecretToJSONQuery(call, &failure);
    // The failure is looked at before the results, so a failed request is reported through the
    // error and not mistaken for an answer without results.
    if (failure.isSet()) {
        ns::setError(error, failure);
        return std::nullopt;
    }
    if (!results || results->empty()) return std::nullopt;
    return ns::Value(results->front()).integerValue();
}

// A null field is filled with an empty array and written back, so later reads find it set.
ns::Value DocumentViewPolicy::getEditMutableArray() {
    if (editMutableArray().isNull()) setEditMutableArray(ns::Value(ns::Array{}));
    return editMutableArray();
}

ns::Value DocumentViewPolicy::getEditAll() {
    if (editAll().isNull()) setEditAll(ns::Value(0));
    return editAll();
}
