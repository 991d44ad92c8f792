// CampaignCustomerRecord: what the campaign customer rows and the phone's customer detail do alike with the record
// they show, a transaction's customer row (CampaignTranDetail) or a repeated campaign's call (CampaignRepeatedTran):
// reach its fields by name whatever its class, and save its notes.
//
//     campaigncustomer::withRecord(record, [&](auto& r) { name = textOf(r.customerFullName()); });
//     if (auto failure = campaigncustomer::saveNotes(record, typed)) showAlert(*failure);
//
// Threads: the main thread (the save runs on the caller's thread, as the rows' other writes do).
#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "ns/Exception.h"
#include "ns/Value.h"
#include "records/CampaignRepeatedTran.h"
#include "records/CampaignTranDetail.h"

namespace campaigncustomer {

// Calls f with the record as its own class (nothing for a record of another class): both kinds of campaign rows
// share their customer fields by name.
template <class F>
void withRecord(const std::shared_ptr<NEBOrmModel>& record, F&& f) {
    if (auto line = std::dynamic_pointer_cast<CampaignTranDetail>(record)) return f(*line);
    if (auto call = std::dynamic_pointer_cast<CampaignRepeatedTran>(record)) return f(*call);
}

// The notes given to the record and saved, changed or not. A save the database refuses leaves the record's notes as
// they were and answers the failure's text; nullopt when saved.
inline std::optional<std::string> saveNotes(const std::shared_ptr<NEBOrmModel>& record, const std::string& notes) {
    if (!record) return std::nullopt;
    ns::Value before;
    withRecord(record, [&](auto& r) {
        before = r.notes();
        r.setNotes(ns::Value(notes));
    });
    std::optional<std::string> failure;
    try {
        record->saveOnConnection(nullptr);
    } catch (const ns::Exception& error) {
        failure = error.reason();
    } catch (const std::exception& error) {
        failure = std::string(error.what());
    }
    if (failure) withRecord(record, [&](auto& r) { r.setNotes(before); });
    return failure;
}

}  // namespace campaigncustomer
