// FReportMethodsObject: the free report engine. It runs one report at a time: sends the report's procedure call
// with the chosen criteria to the report address of the web service, reads the XML the procedure answers (cut into
// several rows, joined without separator) into rows per report line, and builds one table model
// (FReportSetupObject) per table line of the report on this device class, which it hands to its delegate.
//
//     auto engine = std::make_shared<FReportMethodsObject>();
//     engine->setViewController(screen);       // alerts show over it; held weakly
//     engine->setMethodDelegate(screen);       // held weakly
//     ns::dispatchAsync(ns::globalQueue(), [=] { engine->initializeReportObjectsDictionaryForSelectedReport(r, c); });
//     // ... the delegate's fReportMethodsObjectfDidInitializeReportDictionary(models, line) on that thread
//
// The XML: <root><linenum linenum="N"> with <report_title> (a "title" entry replaces the line's title, a
// "subtitle" entry replaces its subtitles, any other entry whose name contains "subtitle" adds one), <row> elements
// (one element per column) and one <footer>, as the server computed it. A "linenum" without its attribute goes on
// with the line before it; a second one with the same number replaces the first; a row outside any line is
// dropped. Title entries are applied in document order (a repeated entry keeps its first place). Element names
// compare exactly; namespaces are not processed and external entities never loaded. The table lines are built in
// line-number order, and the first of them is the line to show; lines of the XML without a table line are dropped.
//
// Failures show a one-button alert ("alertTitleError") over the view controller and take down the progress
// indicators (the shared one and the one over the view controller's view): no report connection
// ("errorWebServicesNoInternet"), the service's error (its description, or its "DbErrorCode" text), malformed XML
// ("Wrong parameterization of xml file"), no line ("messageNoRecords"), no table line for this device or a table
// line without columns ("Wrong parameterization of report"). A cancelled request (-999) shows nothing but takes
// the progress indicators down too. Every read of an answer ends with the completion notice; a run that fails
// before that sends none. The completion notice comes once the run has ended (a run may be started from it).
//
// The engine is made with std::make_shared (it hands itself to the XML reader and to queued work as a shared
// object).
//
// Threads: a run blocks until the server answers: call it on a background queue. Runs of one engine never overlap
// (they share the parse state): a run asked for while one runs starts nothing and answers NO. Alerts and the data
// notice are posted to the main queue; the completion notice is sent on the run's thread. The results
// (reportLayoutPerLinenumDictionary, selectedLinenum) are read once the completion notice came.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "criteria/CriteriaMethods.h"
#include "ns/Object.h"
#include "ns/XMLParser.h"
#include "reports/freereports/FReportDelegate.h"
#include "reports/freereports/FReportRowObject.h"

class FReport;
class ZOVViewController;

class FReportMethodsObject : public ns::Object, public ns::XMLParserDelegate {
public:
    using ReportDictionary = FReportDelegate::ReportDictionary;
    using TextDictionary = FReportRowObject::TextDictionary;

    // What the XML says of one report line.
    struct LineDictionary {
        std::optional<std::vector<TextDictionary>> linenumRowsArray;
        // Entry name to text, in document order.
        std::optional<std::vector<std::pair<std::string, std::string>>> linenumTitle;
        std::optional<TextDictionary> linenumFooter;
    };

    FReportMethodsObject() = default;

    std::shared_ptr<ZOVViewController> viewController() const { return m_viewController.lock(); }
    void setViewController(const std::shared_ptr<ZOVViewController>& screen) { m_viewController = screen; }
    std::shared_ptr<FReportDelegate> methodDelegate() const { return m_methodDelegate.lock(); }
    void setMethodDelegate(const std::shared_ptr<FReportDelegate>& delegate) { m_methodDelegate = delegate; }

    // Runs the report with the criteria (see above). NO, with nothing done, when a run of this engine is going on
    // or there is no report. Blocks.
    bool initializeReportObjectsDictionaryForSelectedReport(const std::shared_ptr<FReport>& report,
                                                            const CriteriaMethods::CriteriaArray& criteria);
    // Reads the answer's pieces for the selected report and builds its tables; ends with the completion notice.
    // NO, with nothing done, while a run of this engine is going on. Blocks (reads the database).
    bool createReportObjectsDictionaryForXmlStringsArray(const std::vector<std::string>& pieces);
    // On the main queue: takes the progress indicators down and shows the error alert with the message (a
    // translation key or a plain text) over the view controller.
    void showAlertControllerWithMessage(const std::string& message);
    // Whether a run is going on. Thread-safe.
    bool isRunning() const { return m_running.load(); }

    // The last results: one model per table line, and the line to show (none when nothing can be shown).
    const ReportDictionary& reportLayoutPerLinenumDictionary() const { return m_reports; }
    const std::optional<std::int64_t>& selectedLinenum() const { return m_selectedLinenum; }
    const std::shared_ptr<FReport>& selectedReport() const { return m_selectedReport; }
    void setSelectedReport(const std::shared_ptr<FReport>& report) { m_selectedReport = report; }
    // What the last parse read, by line number (emptied as the tables are built).
    const std::map<std::int64_t, LineDictionary>& parsedLines() const { return m_lines; }

    // ---- The XML reader's events ----
    void parserDidStartDocument(ns::XMLParser& parser) override;
    void parserDidEndDocument(ns::XMLParser& parser) override;
    void parserDidStartElement(ns::XMLParser& parser, const std::string& elementName, const std::string& namespaceURI,
                               const std::string& qualifiedName, const Attributes& attributes) override;
    void parserDidEndElement(ns::XMLParser& parser, const std::string& elementName, const std::string& namespaceURI,
                             const std::string& qualifiedName) override;
    void parserFoundCharacters(ns::XMLParser& parser, const std::string& string) override;
    void parserParseErrorOccurred(ns::XMLParser& parser, const ns::Error& parseError) override;

private:
    void run(const std::shared_ptr<FReport>& report, const CriteriaMethods::CriteriaArray& criteria);
    void build(const std::vector<std::string>& pieces);
    void buildTables();
    // Keeps the completion notice's arguments; sendCompletion sends it once the run flag is down.
    void finish();
    void sendCompletion();
    // Takes the progress indicators down (queued on the main queue).
    void dismissProgress();

    std::weak_ptr<ZOVViewController> m_viewController;
    std::weak_ptr<FReportDelegate> m_methodDelegate;
    std::shared_ptr<FReport> m_selectedReport;
    std::optional<std::int64_t> m_selectedLinenum;
    ReportDictionary m_reports;
    std::atomic<bool> m_running{false};
    struct Completion {
        ReportDictionary dictionary;
        std::optional<std::int64_t> linenum;
    };
    std::optional<Completion> m_completion;

    // Parse state.
    std::map<std::int64_t, LineDictionary> m_lines;
    std::optional<TextDictionary> m_rowDictionary;
    std::optional<std::string> m_elementValue;
    bool m_errorParsing{false};
    std::string m_lastOpenedMainElement;
};
