/*
 * Turns a report's XML answer into table models and tells the delegate when they are ready. The
 * two public entry points take the run flag, fill the parse state and results, lower the flag and
 * then send the completion notice that build() left behind. Parser events gather rows, titles and
 * footers per line number in m_lines; buildTables() joins those with the stored layouts and
 * columns into m_reports. m_selectedLinenum has two roles: the line being read during the parse,
 * then the line to show. These members carry no lock of their own, so code that changes them
 * belongs inside a run that holds the flag.
 */
#include "reports/freereports/FReportMethodsObject.h"

#include <algorithm>
#include <cstdint>

#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/JSON.h"
#include "ZOVClasses/AlertControllerMethods.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVViewController.h"
#include "criteria/FReportsCriteriaMethods.h"
#include "ns/Dispatch.h"
#include "ns/Format.h"
#include "ns/Log.h"
#include "ns/URLSession.h"
#include "records/FReport.h"
#include "records/FReportLayout.h"
#include "records/FReportLayoutTableSetup.h"
#include "records/RecordValues.h"
#include "reports/freereports/FReportSetupObject.h"

namespace {

// These two are plain texts, sent through the same alert call as translation keys such as
// "messageNoRecords".
constexpr const char* kWrongXml = "Wrong parameterization of xml file";
constexpr const char* kWrongReport = "Wrong parameterization of report";

// Holds the engine's run flag for one run; NO when a run already holds it.
class RunFlag {
public:
    explicit RunFlag(std::atomic<bool>& flag) : m_flag(flag) {
        bool expected = false;
        // The strong exchange does not fail spuriously, so a failure here means that another run
        // really holds the flag.
        m_held = m_flag.compare_exchange_strong(expected, true);
    }
    ~RunFlag() { release(); }
    // Callers release early, before the completion notice; the destructor covers other ways out.
    // Clearing m_held makes a second release do nothing, so it cannot lower a flag that a newer
    // run has raised in the meantime.
    void release() {
        if (m_held) m_flag.store(false);
        m_held = false;
    }
    RunFlag(const RunFlag&) = delete;
    RunFlag& operator=(const RunFlag&) = delete;
    bool held() const { return m_held; }

private:
    std::atomic<bool>& m_flag;
    bool m_held{false};
};

// The line number of the attribute's text as the platform reads a text's integer value: leading blanks, a sign and
// the digits that follow; a text without digits there reads as 0, and digits beyond the integer's range stop.
std::int64_t integerOf(const std::string& text) {
    std::size_t i = text.find_first_not_of(" \t\r\n");
    if (i == std::string::npos) return 0;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Tested before the multiplication, so the next line cannot overflow. Examples: " -12a"
        // gives -12, and "-" or "abc" gives 0.
        if (value > (INT64_MAX - (text[i] - '0')) / 10) break;
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

// The text of an error for the alert: its description, else the server's "DbErrorCode" text.
std::string messageOf(const ns::Error& error) {
    // The server's code goes through stringValue(), without the isString() test made on the
    // description; localizedDescription() is the last resort when both are missing or empty.
    const ns::Value& description = error.userInfo[ns::Error::kLocalizedDescriptionKey];
    if (description.isString() && !description.string().empty()) return description.string();
    const ns::Value& db = error.userInfo[JSON::kDbErrorCodeKey];
    if (!db.isNull() && !db.stringValue().empty()) return db.stringValue();
    return error.localizedDescription();
}

}  // namespace

bool FReportMethodsObject::initializeReportObjectsDictionaryForSelectedReport(
    const std::shared_ptr<FReport>& report, const CriteriaMethods::CriteriaArray& criteria) {
    if (!report) return false;
    RunFlag flag(m_running);
    if (!flag.held()) return false;
    // True means that the run took place, not that it succeeded: a missing connection or a service
    // error inside run() still ends in true. The flag must be down before sendCompletion(), or a
    // run started from the notice would be refused.
    run(report, criteria);
    flag.release();
    sendCompletion();
    return true;
}

void FReportMethodsObject::run(const std::shared_ptr<FReport>& report, const CriteriaMethods::CriteriaArray& criteria) {
    // Cleared before the first early return, so that a run failing below leaves no notice to send
    // and no models of the previous report.
    m_completion.reset();
    m_selectedReport = report;
    m_selectedLinenum.reset();
    m_reports.clear();
    m_lines.clear();

    if (!CheckConnection::sharedCheckConnection()->isConnectionEnabledForReportUrl()) {
        showAlertControllerWithMessage("errorWebServicesNoInternet");
        return;
    }
    ns::Error error;
    std::optional<std::vector<std::string>> pieces =
        FReportsCriteriaMethods::shared().executeStoreProcedureForCriteria(criteria, report.get(), &error);
    if (!pieces) {
        if (error.code == ns::kURLErrorCancelled) {
            // The person cancelled: no alert, no notice, but the indicator must not stay up.
            dismissProgress();
            return;
        }
        showAlertControllerWithMessage(messageOf(error));
        return;
    }
    // Held weakly, so the queued notice does not keep the engine alive. It is posted before
    // build() starts, but the main queue delivers it on its own time, possibly while the tables
    // are being built.
    std::weak_ptr<FReportMethodsObject> weakSelf = std::static_pointer_cast<FReportMethodsObject>(shared_from_this());
    ns::dispatchAsync(ns::mainQueue(), [weakSelf] {
        auto self = weakSelf.lock();
        if (!self) return;
        if (auto delegate = self->methodDelegate())
            delegate->fReportMethodsObjectReceivedDataAndWillCalculateXML(*self);
    });
    build(*pieces);
}

bool FReportMethodsObject::createReportObjectsDictionaryForXmlStringsArray(const std::vector<std::string>& pieces) {
    RunFlag flag(m_running);
    if (!flag.held()) return false;
    build(pieces);
    flag.release();
    sendCompletion();
    return true;
}

void FReportMethodsObject::build(const std::vector<std::string>& pieces) {
    m_completion.reset();
    m_reports.clear();
    m_lines.clear();
    // An empty answer raises no alert here, yet finish() still prepares the notice, so the
    // delegate hears that the run is over.
    if (pieces.empty()) return finish();

    // The pieces are joined before parsing because a cut can fall anywhere, even inside a tag:
    // "<ro" and "w>" only make sense together.
    std::string xml;
    for (const std::string& piece : pieces) xml += piece;
    m_elementValue.reset();
    m_rowDictionary.reset();
    m_errorParsing = false;
    m_lastOpenedMainElement.clear();
    auto parser = ns::XMLParser::initWithData(xml);
    // The engine is the reader's delegate for this parse (held weakly by the reader, alive through the call).
    parser->setDelegate(std::shared_ptr<ns::XMLParserDelegate>(shared_from_this(), this));
    // The parse runs to its end within this call, and the events below have filled m_lines by the
    // time it returns.
    const bool parsed = parser->parse();
    m_elementValue.reset();
    m_rowDictionary.reset();
    if (!parsed) {
        // Lines read before the error are thrown away, so a half-read answer never becomes a
        // table.
        m_lines.clear();
        m_selectedLinenum.reset();
        showAlertControllerWithMessage(kWrongXml);
        return finish();
    }
    // Until here this was the parser's current line, that is, the last one read. It is emptied so
    // that buildTables() can set it to the first table built.
    m_selectedLinenum.reset();
    if (m_lines.empty()) {
        showAlertControllerWithMessage("messageNoRecords");
        return finish();
    }
    buildTables();
    finish();
}

void FReportMethodsObject::buildTables() {
    const std::string reportCode = m_selectedReport ? textOf(m_selectedReport->code()) : std::string();
    auto layouts = FReportLayout::fetchFReportTableLayoutsForReport(reportCode);
    if (layouts.empty()) {
        showAlertControllerWithMessage(kWrongReport);
        m_lines.clear();
        return;
    }
    // The store answers the lines in no set order: the first by number is the one shown.
    std::stable_sort(layouts.begin(), layouts.end(), [](const auto& a, const auto& b) {
        return a->linenum().integerValue() < b->linenum().integerValue();
    });
    // Remembered rather than acted on at once, so several lines without columns lead to a single
    // alert after the loop.
    bool misconfigured = false;
    for (const auto& layout : layouts) {
        const std::int64_t linenum = layout->linenum().integerValue();
        auto columns =
            FReportLayoutTableSetup::fetchFReportLayoutTableSetupForReportCode(textOf(layout->freport()), linenum);
        if (columns.empty()) {
            misconfigured = true;
            continue;
        }
        LineDictionary line;
        // The parsed line is moved out and erased, so its rows are not copied. A layout with no
        // matching XML line keeps the empty LineDictionary and still gets a table, with no rows.
        if (auto found = m_lines.find(linenum); found != m_lines.end()) {
            line = std::move(found->second);
            m_lines.erase(found);
        }
        auto table = std::make_shared<FReportSetupObject>();
        table->setReportCode(reportCode);
        table->setReportLinenum(linenum);
        // The stored title and subtitle are set first as defaults; the XML's entries below then
        // override or extend them.
        table->setReportTitle(layout->title().isNull() ? std::nullopt
                                                       : std::optional<std::string>(layout->title().stringValue()));
        table->applyReportSubtitle(
            layout->subtitle().isNull() ? std::nullopt : std::optional<std::string>(layout->subtitle().stringValue()));
        table->setReportLeftColumns(layout->fixed_left().isNull() ? 0 : layout->fixed_left().integerValue());
        table->setReportRightColumns(layout->fixed_right().isNull() ? 0 : layout->fixed_right().integerValue());
        if (line.linenumTitle) {
            for (const auto& [key, text] : *line.linenumTitle) {
                if (key == "title") {
                    table->setReportTitle(text);
                } else if (key == "subtitle") {
                    // The exact name must be tested before the "contains" test, which it would
                    // also pass. With a stored subtitle "A" and the entries subtitle="B" and
                    // subtitle2="C", the table ends up with "B" and "C".
                    table->applyReportSubtitle(std::nullopt);
                    table->addReportSubtitle(text);
                } else if (key.find("subtitle") != std::string::npos) {
                    table->addReportSubtitle(text);
                }
            }
        }
        // The footer is set only if the XML had one, while the rows are always initialized, if
        // need be with an empty list.
        if (line.linenumFooter) table->initializeReportsFooterObjectForDict(*line.linenumFooter, columns);
        table->initializeReportsObjectForResultsArray(
            line.linenumRowsArray ? *line.linenumRowsArray : std::vector<TextDictionary>{}, columns);
        m_reports[linenum] = table;
        // The layouts are sorted by number, so the first table built has the lowest line number.
        if (!m_selectedLinenum) m_selectedLinenum = linenum;
    }
    // Lines of the XML without a table line are dropped with the parse state.
    m_lines.clear();
    if (misconfigured) {
        showAlertControllerWithMessage(kWrongReport);
        m_reports.clear();
        m_selectedLinenum.reset();
    }
}

// Takes a copy of the dictionary, so the notice keeps its entries even if a later run clears
// m_reports.
void FReportMethodsObject::finish() { m_completion = Completion{m_reports, m_selectedLinenum}; }

void FReportMethodsObject::sendCompletion() {
    // Sent once the run has ended, with the results as they were then: the receiver may start the next run.
    std::optional<Completion> completion = std::move(m_completion);
    // Moving from an optional leaves it engaged with a moved-from value; the reset is what really
    // empties it, so the same notice is not sent twice.
    m_completion.reset();
    if (!completion) return;
    if (auto delegate = methodDelegate())
        delegate->fReportMethodsObjectfDidInitializeReportDictionary(completion->dictionary, completion->linenum);
}

// The shared indicator is dismissed at once on the calling thread, the screen's own one on the
// main queue. The block captures the weak screen and not the engine, so it works after the engine
// is gone.
void FReportMethodsObject::dismissProgress() {
    std::weak_ptr<ZOVViewController> screen = m_viewController;
    ZOVProgressHUD::dismiss();
    ns::dispatchAsync(ns::mainQueue(), [screen] {
        if (auto vc = screen.lock())
            if (vc->isViewLoaded()) ZOVProgressHUD::dismissForView(vc->view());
    });
}

void FReportMethodsObject::showAlertControllerWithMessage(const std::string& message) {
    // Queues its work ahead of the alert's, and the main queue keeps that order, so the screen's
    // indicator is gone before the alert appears.
    dismissProgress();
    std::weak_ptr<ZOVViewController> screen = m_viewController;
    ns::dispatchAsync(ns::mainQueue(), [screen, message] {
        AlertControllerMethods::showAlertWithTitle("alertTitleError", message, screen.lock());
    });
}

// ---- The XML reader's events ----

void FReportMethodsObject::parserDidStartDocument(ns::XMLParser&) { ns::NSLog("File found and parsing started"); }

void FReportMethodsObject::parserDidEndDocument(ns::XMLParser&) {
    // The flag only chooses the log text; build() judges the parse by what parse() returns.
    ns::NSLog(m_errorParsing ? "Error occurred during XML processing" : "XML processing done!");
}

void FReportMethodsObject::parserDidStartElement(ns::XMLParser&, const std::string& name, const std::string&,
                                                 const std::string&, const Attributes& attributes) {
    // Text starts afresh with each opening tag, so blanks between elements do not leak into the
    // next value. For <row><code>A1</code></row>, "row" opens a new dictionary, "code" collects
    // "A1" and stores it when it closes, and the closing "row" adds the dictionary to the current
    // line.
    m_elementValue = std::string();
    if (name == "root") {
        m_lastOpenedMainElement = name;
        m_lines.clear();
    } else if (name == "linenum") {
        m_lastOpenedMainElement = name;
        auto attribute = attributes.find("linenum");
        if (attribute != attributes.end()) {
            const std::int64_t linenum = integerOf(attribute->second);
            m_selectedLinenum = linenum;
            m_lines[linenum] = LineDictionary();
        }
    } else if (name == "report_title") {
        m_lastOpenedMainElement = name;
        if (m_selectedLinenum) {
            auto line = m_lines.find(*m_selectedLinenum);
            // Starts an empty list, so a second report_title in the same line discards the entries
            // of the first.
            if (line != m_lines.end()) line->second.linenumTitle.emplace();
        }
    } else if (name == "row" || name == "footer") {
        m_lastOpenedMainElement = name;
        m_rowDictionary = TextDictionary();
    }
}

void FReportMethodsObject::parserDidEndElement(ns::XMLParser&, const std::string& name, const std::string&,
                                               const std::string&) {
    LineDictionary* line = nullptr;
    if (m_selectedLinenum) {
        auto found = m_lines.find(*m_selectedLinenum);
        if (found != m_lines.end()) line = &found->second;
    }
    if (name == "row") {
        if (line && m_rowDictionary) {
            if (!line->linenumRowsArray) line->linenumRowsArray.emplace();
            // The row is copied into the line, so later writes to m_rowDictionary cannot change a
            // stored row.
            line->linenumRowsArray->push_back(*m_rowDictionary);
        }
        return;
    }
    if (name == "footer") {
        if (line && m_rowDictionary) line->linenumFooter = *m_rowDictionary;
        return;
    }
    // The last opened main element gives the context for the names below it; its own closing tag
    // is not an entry.
    if (name == m_lastOpenedMainElement || name.empty() || !m_elementValue) return;
    if (m_lastOpenedMainElement == "report_title") {
        if (!line || !line->linenumTitle) return;
        auto& entries = *line->linenumTitle;
        auto same = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.first == name; });
        if (same != entries.end())
            same->second = *m_elementValue;
        else
            entries.emplace_back(name, *m_elementValue);
    } else if (m_lastOpenedMainElement == "row" || m_lastOpenedMainElement == "footer") {
        // After the last row or footer, the closing "linenum" and "root" tags come through here as
        // well. They only write to the leftover dictionary, whose contents were stored before.
        if (m_rowDictionary) (*m_rowDictionary)[name] = *m_elementValue;
    }
}

// The parser may deliver one element's text in several pieces, so they are appended: "12" and then
// "34" give "1234".
void FReportMethodsObject::parserFoundCharacters(ns::XMLParser&, const std::string& string) {
    if (!m_elementValue) m_elementValue = std::string();
    *m_elementValue += string;
}

void FReportMethodsObject::parserParseErrorOccurred(ns::XMLParser&, const ns::Error& parseError) {
    ns::NSLog(ns::format("Error parsing XML: %@", ns::Value(ns::format("Error code %li", parseError.code))));
    m_errorParsing = true;
}
