// XMLParser: the platform's event-driven (streaming) XML reader. It reads one document from bytes and tells its
// delegate, in document order, where the document starts, where each element starts (with its attributes) and
// ends, the character data between tags, and where the document ends, or the one fatal error that stopped it.
//
//     auto parser = ns::XMLParser::initWithData(bytes);
//     parser->setDelegate(myDelegate);           // held weakly
//     if (!parser->parse()) log(parser->parserError()->code, parser->lineNumber());
//
// What it does as the platform's reader does:
// - Namespaces are not processed: an element's name is its qualified name as written ("a:b"), namespace URI empty.
// - External entities (a DTD or an entity in another file) are never loaded; the five predefined entities and
//   character references are replaced in character data and attribute values.
// - Character data may come in several calls for one run of text (around an entity, a line end, a buffer edge):
//   a delegate joins the pieces. Line ends arrive as "\n".
// - A fatal error (not well-formed, no root element, empty data, a delegate's abortParsing) stops the parse at
//   once: the delegate hears parserParseErrorOccurred once, no further event follows, parserDidEndDocument is
//   only sent after a successful parse, and parse() answers NO. lineNumber() and columnNumber() then tell where
//   the reader stopped (1-based lines; a column counts bytes from 0, as the underlying reader does).
// Errors are in kErrorDomain with these codes: kEmptyDocumentError (no bytes, or only white space),
// kPrematureDocumentEndError (the data ends inside the document or before its root element), kTagNameMismatchError
// (an end tag that does not close the open element), kDelegateAbortedParseError (abortParsing), and
// kInternalError for any other not-well-formed input; the description names the reader's reason and the line.
//
// Threads: a parser belongs to the thread that calls parse(); its delegate is called on that thread, inside
// parse(). Different parsers may run on different threads at once.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "ns/Error.h"
#include "ns/Value.h"

namespace ns {

class XMLParser;

// What the reader tells; every operation is optional (the defaults do nothing).
class XMLParserDelegate {
public:
    using Attributes = std::map<std::string, std::string>;

    virtual ~XMLParserDelegate() = default;
    virtual void parserDidStartDocument(XMLParser& /*parser*/) {}
    // Only after a document was read whole without error.
    virtual void parserDidEndDocument(XMLParser& /*parser*/) {}
    virtual void parserDidStartElement(XMLParser& /*parser*/, const std::string& /*elementName*/,
                                       const std::string& /*namespaceURI*/, const std::string& /*qualifiedName*/,
                                       const Attributes& /*attributes*/) {}
    virtual void parserDidEndElement(XMLParser& /*parser*/, const std::string& /*elementName*/,
                                     const std::string& /*namespaceURI*/, const std::string& /*qualifiedName*/) {}
    virtual void parserFoundCharacters(XMLParser& /*parser*/, const std::string& /*string*/) {}
    // The fatal error; parsing has stopped.
    virtual void parserParseErrorOccurred(XMLParser& /*parser*/, const Error& /*parseError*/) {}
};

class XMLParser : public std::enable_shared_from_this<XMLParser> {
public:
    static constexpr const char* kErrorDomain = "NSXMLParserErrorDomain";
    static constexpr std::int64_t kInternalError = 1;
    static constexpr std::int64_t kEmptyDocumentError = 4;
    static constexpr std::int64_t kPrematureDocumentEndError = 5;
    static constexpr std::int64_t kTagNameMismatchError = 76;
    static constexpr std::int64_t kDelegateAbortedParseError = 512;

    // A parser over a copy of the bytes (UTF-8, or the encoding the document's declaration names).
    static std::shared_ptr<XMLParser> initWithData(const Data& data);
    static std::shared_ptr<XMLParser> initWithData(const std::string& bytes);

    XMLParser(const XMLParser&) = delete;
    XMLParser& operator=(const XMLParser&) = delete;
    ~XMLParser();

    std::shared_ptr<XMLParserDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<XMLParserDelegate>& delegate) { m_delegate = delegate; }

    // Reads the whole document, calling the delegate; YES when it was well-formed and not aborted. A parser reads
    // its data once: a second call answers NO with kInternalError.
    bool parse();
    // From inside a delegate call: stops the parse with kDelegateAbortedParseError (the delegate hears the error).
    // Outside a parse it does nothing.
    void abortParsing();
    // The error that stopped the last parse, or none.
    const std::optional<Error>& parserError() const { return m_error; }
    // Where the reader is (during a parse) or stopped (after it); 0 before any parse.
    std::int64_t lineNumber() const { return m_line; }
    std::int64_t columnNumber() const { return m_column; }

private:
    explicit XMLParser(std::string bytes);
    struct Reader;
    friend struct Reader;

    std::string m_bytes;
    std::weak_ptr<XMLParserDelegate> m_delegate;
    std::optional<Error> m_error;
    std::int64_t m_line{0};
    std::int64_t m_column{0};
    bool m_used{false};
    Reader* m_reader{nullptr};  // the reader of the running parse, else null
};

}  // namespace ns
