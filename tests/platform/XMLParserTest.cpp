// The event-driven XML reader: events in document order with attributes and joined character data, entities
// replaced, external entities never loaded, and every malformed input ending in one error with its line.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ns/XMLParser.h"

namespace {
namespace ORVAN_TEST_FILE {

// Writes each event as a short text; character data of one run is joined, as a delegate must.
class Recorder : public ns::XMLParserDelegate {
public:
    std::vector<std::string> events;
    // Stays empty unless the parser reports an error, so tests can tell "no error" from an error
    // with any code.
    std::optional<ns::Error> error;
    std::string abortAtElement;  // abortParsing when this element starts

    void parserDidStartDocument(ns::XMLParser&) override { events.push_back("begin"); }
    void parserDidEndDocument(ns::XMLParser&) override { flush(), events.push_back("end"); }
    // Pending text is flushed first so that it lands before the tag that ended it. Attributes are
    // written in the order the container yields them, not that of the source: linenum="1" b='x y'
    // is recorded as "b=x y linenum=1".
    void parserDidStartElement(ns::XMLParser& parser, const std::string& name, const std::string& uri,
                               const std::string& qualified, const Attributes& attributes) override {
        flush();
        std::string e = "<" + name;
        for (const auto& [key, value] : attributes) e += " " + key + "=" + value;
        // The mark " !" appears when a namespace URI arrives or the two names differ. No expected
        // list contains it, so any namespace processing makes a comparison fail.
        if (!uri.empty() || qualified != name) e += " !";
        events.push_back(e + ">");
        // The start event is recorded before the abort, so "<stop>" is the last element event in
        // the log. An empty abortAtElement matches no element.
        if (name == abortAtElement) parser.abortParsing();
    }
    void parserDidEndElement(ns::XMLParser&, const std::string& name, const std::string&, const std::string&) override {
        flush();
        events.push_back("</" + name + ">");
    }
    // The parser may deliver one run of text in several pieces, for example around an entity, so
    // pieces are only collected here and become one event in flush().
    void parserFoundCharacters(ns::XMLParser&, const std::string& text) override { pending += text; }
    void parserParseErrorOccurred(ns::XMLParser&, const ns::Error& e) override {
        flush();
        events.push_back("error");
        error = e;
    }

private:
    std::string pending;
    // Does nothing when no text is waiting, so adjacent tags leave no empty '' event between them.
    void flush() {
        if (!pending.empty()) events.push_back("'" + pending + "'");
        pending.clear();
    }
};

// Parses xml with a fresh Recorder and returns it for the events to be compared; ok, line and
// abortAt are optional. It also checks on every run that parse() returns false exactly when
// parserError() is set, and that the delegate and the parser report the same code.
std::shared_ptr<Recorder> run(const std::string& xml, bool* ok = nullptr, std::int64_t* line = nullptr,
                              const std::string& abortAt = "") {
    auto recorder = std::make_shared<Recorder>();
    recorder->abortAtElement = abortAt;
    auto parser = ns::XMLParser::initWithData(xml);
    parser->setDelegate(recorder);
    const bool parsed = parser->parse();
    if (ok) *ok = parsed;
    if (line) *line = parser->lineNumber();
    EXPECT_EQ(parsed, !parser->parserError().has_value());
    if (parser->parserError()) {
        EXPECT_TRUE(recorder->error);
        EXPECT_EQ(recorder->error->code, parser->parserError()->code);
        EXPECT_EQ(parser->parserError()->domain, ns::XMLParser::kErrorDomain);
    }
    return recorder;
}

TEST(XMLParserTest, WellFormedDocumentsGiveTheirEventsInOrder) {
    struct Case {
        const char* name;
        std::string xml;
        std::vector<std::string> events;
    };
    // In the entity case five references inside the text still give a single event: &#35; becomes
    // # and &#x41; becomes A. In the CDATA case the last quote but one belongs to the text, and
    // the outer pair is added by the Recorder.
    const std::vector<Case> cases = {
        {"elements, attributes and text",
         "<root><linenum linenum=\"1\" b='x y'><row><a>10.5</a><b/></row></linenum></root>",
         {"begin", "<root>", "<linenum b=x y linenum=1>", "<row>", "<a>", "'10.5'", "</a>", "<b>", "</b>", "</row>",
          "</linenum>", "</root>", "end"}},
        {"entities and character references are replaced",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><v a=\"&quot;&amp;\">O&apos;Neil &lt;&#35;&#x41;&gt; \xC3\xA9</v>",
         {"begin", "<v a=\"&>", "'O'Neil <#A> \xC3\xA9'", "</v>", "end"}},
        {"line ends arrive as line feeds", "<v>a\r\nb\rc</v>", {"begin", "<v>", "'a\nb\nc'", "</v>", "end"}},
        {"a CDATA section is character data",
         "<v><![CDATA[<a> & ']]></v>",
         {"begin", "<v>", "'<a> & ''", "</v>", "end"}},
        {"namespaces are not processed",
         "<x:a xmlns:x=\"u\"><x:b/></x:a>",
         {"begin", "<x:a xmlns:x=u>", "<x:b>", "</x:b>", "</x:a>", "end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool ok = false;
        // Whole lists are compared, so a missing, extra or misplaced event fails as well as a
        // wrong one.
        EXPECT_EQ(run(c.xml, &ok)->events, c.events);
        EXPECT_TRUE(ok);
    }
}

TEST(XMLParserTest, AMalformedDocumentStopsWithOneErrorAndItsLine) {
    struct Case {
        const char* name;
        std::string xml;
        std::int64_t code;
        std::int64_t line;
        std::vector<std::string> events;
    };
    const std::vector<Case> cases = {
        {"no bytes", "", ns::XMLParser::kEmptyDocumentError, 1, {"begin", "error"}},
        {"only white space", " \n ", ns::XMLParser::kEmptyDocumentError, 1, {"begin", "error"}},
        {"cut inside the document",
         "<root>\n<row><a>1</a>",
         ns::XMLParser::kPrematureDocumentEndError,
         2,
         {"begin", "<root>", "'\n'", "<row>", "<a>", "'1'", "</a>", "error"}},
        {"an end tag that closes another element",
         "<root>\n\n<a></b></root>",
         ns::XMLParser::kTagNameMismatchError,
         3,
         {"begin", "<root>", "'\n\n'", "<a>", "error"}},
        {"text after the root element",
         "<root/>x",
         ns::XMLParser::kInternalError,
         1,
         {"begin", "<root>", "</root>", "error"}},
        {"an unknown entity", "<v>&nope;</v>", ns::XMLParser::kInternalError, 1, {"begin", "<v>", "error"}},
        {"the delegate aborts",
         "<root><stop/><more/></root>",
         ns::XMLParser::kDelegateAbortedParseError,
         1,
         {"begin", "<root>", "<stop>", "error"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool ok = true;
        std::int64_t line = 0;
        // Every case is run with "stop" as the element to abort at, but only the last document
        // contains it.
        auto recorder = run(c.xml, &ok, &line, "stop");
        EXPECT_FALSE(ok);
        EXPECT_EQ(recorder->events, c.events);
        ASSERT_TRUE(recorder->error);
        EXPECT_EQ(recorder->error->code, c.code);
        EXPECT_EQ(line, c.line);
        EXPECT_NE(recorder->error->localizedDescription().find("line " + std::to_string(c.line)), std::string::npos)
            << recorder->error->localizedDescription();
    }
}

TEST(XMLParserTest, ExternalEntitiesAreNeverLoaded) {
    // A file entity that exists on every machine: its text must not reach the delegate.
    const std::string xml =
        "<?xml version=\"1.0\"?><!DOCTYPE v [<!ENTITY e SYSTEM \"file:///etc/hostname\">]><v>[&e;]</v>";
    // Whether the parse succeeds is left open, as ok is not checked. What matters is the text that
    // reaches the delegate.
    bool ok = false;
    auto recorder = run(xml, &ok);
    std::string text;
    for (const std::string& e : recorder->events)
        if (e.front() == '\'') text += e;
    // Text of a loaded file would stand between the brackets. The single pair of quotes also shows
    // that both brackets arrived as one run.
    EXPECT_EQ(text, "'[]'");
}

TEST(XMLParserTest, AnEntityExpansionBombEndsInAnErrorNotAHang) {
    std::string xml = "<?xml version=\"1.0\"?><!DOCTYPE v [<!ENTITY e0 \"laugh laugh laugh laugh\">";
    // Each entity refers ten times to the one before, so e1 holds 10 copies of e0 and e12 would
    // hold 10^12. Under a kilobyte of input would grow to about 23 terabytes, so the parser has to
    // give up early.
    for (int i = 1; i <= 12; ++i)
        xml += "<!ENTITY e" + std::to_string(i) + " \"" + [&] {
            std::string ten;
            for (int k = 0; k < 10; ++k) ten += "&e" + std::to_string(i - 1) + ";";
            return ten;
        }() + "\">";
    xml += "]><v>&e12;</v>";
    bool ok = true;
    auto recorder = run(xml, &ok);
    EXPECT_FALSE(ok);
    ASSERT_TRUE(recorder->error);
    EXPECT_EQ(recorder->error->code, ns::XMLParser::kInternalError);
}

TEST(XMLParserTest, AParserReadsOnceAndWorksWithoutADelegate) {
    auto parser = ns::XMLParser::initWithData(ns::Data{'<', 'a', '/', '>'});
    EXPECT_TRUE(parser->parse());
    EXPECT_FALSE(parser->parserError());
    // A parser can be used once. The second call fails and sets an error even though the first one
    // succeeded.
    EXPECT_FALSE(parser->parse());
    ASSERT_TRUE(parser->parserError());
    EXPECT_EQ(parser->parserError()->code, ns::XMLParser::kInternalError);
    // Outside a parse, abortParsing does nothing.
    auto other = ns::XMLParser::initWithData(std::string("<a>"));
    other->abortParsing();
    // The early abort is not remembered: the parse runs and fails because <a> is never closed, not
    // with the abort code.
    EXPECT_FALSE(other->parse());
    EXPECT_EQ(other->parserError()->code, ns::XMLParser::kPrematureDocumentEndError);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
