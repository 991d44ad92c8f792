// FReportsCriteriaMethods: the criteria engine of the free reports. A free report is a server procedure that answers
// XML; its definition names the procedure and lists its criteria as rows of freport_criteria. The engine turns
// those rows into the criteria of the report criteria screen, and the filled criteria into the call of the report
// procedure, sent to the report address of the web service. It also holds the captions of the criterion columns
// that reports and campaigns share.
//
//     const auto& engine = FReportsCriteriaMethods::shared();
//     auto criteria = engine.modelCriterioArrayForFReportCode("R1");
//     ns::Error error;
//     auto pieces = engine.executeStoreProcedureForCriteria(chosen, report.get(), &error);   // the XML, in pieces
//
// The call reads
//     exec dbo.<proc_name> @store = N'<store>', @iuser = N'<user>' ,@pda = N'<device>' ,@freport = N'<code>'
//     ,@output = 'xml'  [ ,@cash_register = '<register>' ]  , @<criterion> = ... (the base engine's parameters)
// The session's values and the report code are written by the server literal writer, so each reaches the server
// as it is; the procedure name and the criteria's parameter names must be plain names, else nothing is sent.
//
// Threads: stateless. Building the criteria translates captions and loads the club list: main thread. The call
// blocks until the server answers: run it on a background queue.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "criteria/CriteriaMethods.h"
#include "ns/Error.h"
#include "records/RecordValues.h"

class FReport;

class FReportsCriteriaMethods : public CriteriaMethods {
public:
    static const FReportsCriteriaMethods& shared();

    // The report's criteria, in the order of its active rows (see the .cpp for each column's settings). A report
    // whose rows name "consultation" but not "club" gets a "club" criterion at the end. Main thread.
    CriteriaArray modelCriterioArrayForFReportCode(const std::string& reportCode) const;
    // The report's XML pieces (the rows' texts as the server wrote them, in order; an empty list when it answered
    // none), or nullopt with the error: the web service's error unchanged, or kRefusedNameCode (nothing sent) for
    // a report without a plain procedure name or a criterion whose parameter name is not plain. A null report
    // answers nullopt without an error. Blocks.
    std::optional<std::vector<std::string>> executeStoreProcedureForCriteria(const CriteriaArray& criteria,
                                                                             const FReport* report,
                                                                             ns::Error* error) const;
    // The text of that call; nullopt as above (the error cleared first).
    std::optional<std::string> statementForCriteria(const CriteriaArray& criteria, const FReport* report,
                                                    ns::Error* error) const;
    // Each criterion whose column has a caption in getTranslationDictionariesForCriterioColumns takes it.
    void refreshTranslationsForCriteria(const CriteriaArray& criteria) const override;
    // Column -> picker class of the report criteria (32 entries).
    StringMap modelClassFieldsForPopoverDictionary() const override;
    // Column -> caption key of the report criteria (28 entries); the category and customer-group keys are the
    // item and customer tables' label keys at the time of the call.
    virtual StringMap getTranslationDictionariesForCriterioColumns() const;

    // ---- Shared with the campaign engine ----
    // One criterion row of a report or a campaign.
    struct CriterionRow {
        std::string criterion;
        std::string descr;
        std::string defValue;
        std::optional<std::int64_t> sort;
        bool mandatory{false};
        std::int64_t multiselect{0};
        std::int64_t multiselectNumOfValues{0};

        // The row of a criterion record (a report's or a campaign's: the same columns).
        template <class Record>
        static CriterionRow of(const Record& record) {
            auto integer = [](const ns::Value& v) -> std::int64_t { return v.isNull() ? 0 : v.integerValue(); };
            CriterionRow row;
            row.criterion = textOf(record.criterion());
            row.descr = textOf(record.descr());
            row.defValue = textOf(record.def_value());
            if (!record.sort().isNull()) row.sort = record.sort().integerValue();
            row.mandatory = integer(record.mandatory()) != 0;
            row.multiselect = integer(record.multiselect());
            row.multiselectNumOfValues = integer(record.multiselect_numofvalues());
            return row;
        }
    };
    // What sets the campaign criteria apart from the report criteria.
    struct CriteriaOptions {
        std::string modelName;             // "FReportCriteria" or "CampaignCriteria"
        std::string clubWhereString;       // the club list's where text, its club codes and owner code filled in
        bool clubMandatory{false};         // the club criterion must have a value
        bool storeAndSalesmanLists{true};  // "crstore", "userstore" and "salesman" narrow their lists
    };
    // The criteria of the rows with the engine's picker and caption tables (the report algorithm, with the
    // campaign's differences in the options). Main thread.
    static CriteriaArray criteriaForRows(const std::vector<CriterionRow>& rows, const CriteriaMethods& engine,
                                         const StringMap& captions, const CriteriaOptions& options);
    // Sets each criterion's caption key from the engine's caption table (a column without one keeps its key).
    static void applyCaptionsToCriteria(const CriteriaArray& criteria, const StringMap& captions);
    // The current user's clubs as a list of quoted literals ("'A','B'"); "" when the user has none.
    static std::string currentUserClubList();
    // The rows that answer a procedure call at an address of the web service, their texts as the server wrote
    // them; an empty list for none; nullopt with the client's error. Blocks.
    static std::optional<std::vector<std::string>> sendProcedureCall(const std::string& statement,
                                                                     const std::string& urlType, ns::Error* error);
};
