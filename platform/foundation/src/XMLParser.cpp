/*
 * Reads an XML document held in memory and reports elements and text to a delegate as they are
 * met. parse() sets up a Reader on its stack, whose static handlers receive the expat callbacks
 * and forward them. The Reader and the parser point at each other while it runs: handlers update
 * the parser's line and column, and abortParsing() uses the Reader to stop expat. A parser reads
 * its data once, and failures end up in m_error before the delegate hears of them.
 */
#include "ns/XMLParser.h"

#include <expat.h>

#include <climits>

namespace ns {

namespace {

bool isBlankBytes(const std::string& bytes) {
    // Empty input counts as blank too.
    for (char c : bytes)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
    return true;
}

}  // namespace

// One parse: the expat reader and the flags its handlers share.
struct XMLParser::Reader {
    XMLParser& owner;
    std::shared_ptr<XMLParserDelegate> delegate;  // held for the whole parse
    XML_Parser expat{nullptr};
    bool aborted{false};

    Reader(XMLParser& owner, std::shared_ptr<XMLParserDelegate> delegate)
        : owner(owner), delegate(std::move(delegate)), expat(XML_ParserCreate(nullptr)) {}
    ~Reader() {
        if (expat) XML_ParserFree(expat);
    }

    void updatePosition() {
        owner.m_line = static_cast<std::int64_t>(XML_GetCurrentLineNumber(expat));
        owner.m_column = static_cast<std::int64_t>(XML_GetCurrentColumnNumber(expat));
    }
    // Whether events may still reach the delegate (the reader may deliver some after it was asked to stop).
    bool live() const { return delegate && !aborted; }

    static void onStart(void* data, const XML_Char* name, const XML_Char** attributes) {
        auto* self = static_cast<Reader*>(data);
        if (!self->live()) return;
        // Done before the delegate is called, so that it can ask the parser where the current
        // event is.
        self->updatePosition();
        XMLParserDelegate::Attributes map;
        // expat passes names and values alternately in one array, ended by a null pointer.
        for (const XML_Char** a = attributes; a && a[0] && a[1]; a += 2) map.emplace(a[0], a[1]);
        const std::string element(name);
        // The reader is created without namespace processing, so the namespace argument is empty
        // and a prefixed name such as a:b arrives whole, as both the element name and the
        // qualified name.
        self->delegate->parserDidStartElement(self->owner, element, std::string(), element, map);
    }
    static void onEnd(void* data, const XML_Char* name) {
        auto* self = static_cast<Reader*>(data);
        if (!self->live()) return;
        self->updatePosition();
        const std::string element(name);
        self->delegate->parserDidEndElement(self->owner, element, std::string(), element);
    }
    static void onCharacters(void* data, const XML_Char* text, int length) {
        auto* self = static_cast<Reader*>(data);
        // expat may deliver one run of text in several calls, so a delegate has to join the pieces
        // itself.
        if (!self->live() || length <= 0) return;
        self->updatePosition();
        self->delegate->parserFoundCharacters(self->owner, std::string(text, static_cast<std::size_t>(length)));
    }
    // An external entity is never loaded: the reader is told it was handled, so that it goes on without it.
    static int onExternalEntity(XML_Parser, const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*) {
        return XML_STATUS_OK;
    }
};

std::shared_ptr<XMLParser> XMLParser::initWithData(const Data& data) {
    return std::shared_ptr<XMLParser>(new XMLParser(std::string(data.begin(), data.end())));
}

std::shared_ptr<XMLParser> XMLParser::initWithData(const std::string& bytes) {
    return std::shared_ptr<XMLParser>(new XMLParser(bytes));
}

XMLParser::XMLParser(std::string bytes) : m_bytes(std::move(bytes)) {}

XMLParser::~XMLParser() = default;

void XMLParser::abortParsing() {
    // m_reader is set only during a parse, so a call at another time does nothing, nor does a
    // second abort.
    if (!m_reader || m_reader->aborted) return;
    m_reader->aborted = true;
    // XML_FALSE makes the stop final; the parse cannot be resumed.
    XML_StopParser(m_reader->expat, XML_FALSE);
}

bool XMLParser::parse() {
    std::shared_ptr<XMLParser> keep;  // a delegate may drop its last reference to the parser while it runs
    try {
        // Throws when no shared_ptr owns this parser. The parse then goes on without the extra
        // reference, and the owner must keep the parser alive.
        keep = shared_from_this();
    } catch (const std::bad_weak_ptr&) {
    }
    std::shared_ptr<XMLParserDelegate> delegate = m_delegate.lock();
    m_error.reset();
    // A second call fails with an error but does not notify the delegate.
    if (m_used) {
        m_error = Error::withDescription(kErrorDomain, kInternalError, "The parser has already read its data");
        return false;
    }
    m_used = true;

    Reader reader(*this, delegate);
    if (!reader.expat) {
        m_error = Error::withDescription(kErrorDomain, kInternalError, "The XML reader could not be created");
        if (delegate) delegate->parserParseErrorOccurred(*this, *m_error);
        return false;
    }
    // Points at a local object, so it has to be cleared again before this method returns.
    m_reader = &reader;
    XML_SetUserData(reader.expat, &reader);
    XML_SetElementHandler(reader.expat, &Reader::onStart, &Reader::onEnd);
    XML_SetCharacterDataHandler(reader.expat, &Reader::onCharacters);
    XML_SetExternalEntityRefHandler(reader.expat, &Reader::onExternalEntity);
    XML_SetParamEntityParsing(reader.expat, XML_PARAM_ENTITY_PARSING_NEVER);

    m_line = 1;
    m_column = 0;
    if (delegate) delegate->parserDidStartDocument(*this);

    // The delegate may already have aborted in parserDidStartDocument(); then no bytes are given
    // to expat, and the abort code and reason below stand.
    bool ok = !reader.aborted;
    std::int64_t code = kDelegateAbortedParseError;
    std::string reason = "The delegate aborted the parse";
    if (ok && isBlankBytes(m_bytes)) {
        ok = false;
        code = kEmptyDocumentError;
        reason = "The document is empty";
    }
    // The bytes go to the reader in slices its length type can hold.
    std::size_t offset = 0;
    while (ok) {
        // 1500000000 bytes, for example, go in as slices of 1073741823 and 426258177, and only the
        // second is marked as last. That mark makes expat check that the document is complete.
        const std::size_t slice = std::min<std::size_t>(m_bytes.size() - offset, INT_MAX / 2);
        const bool last = offset + slice == m_bytes.size();
        const XML_Status status =
            XML_Parse(reader.expat, m_bytes.data() + offset, static_cast<int>(slice), last ? XML_TRUE : XML_FALSE);
        offset += slice;
        if (status != XML_STATUS_OK || reader.aborted) {
            ok = false;
            const XML_Error failure = XML_GetErrorCode(reader.expat);
            if (reader.aborted || failure == XML_ERROR_ABORTED) break;  // code and reason as set above
            switch (failure) {
                // These all mean that the input stopped too early: no root element, or a token,
                // character or CDATA section left open.
                case XML_ERROR_NO_ELEMENTS:
                case XML_ERROR_UNCLOSED_TOKEN:
                case XML_ERROR_PARTIAL_CHAR:
                case XML_ERROR_UNCLOSED_CDATA_SECTION:
                    code = kPrematureDocumentEndError;
                    break;
                case XML_ERROR_TAG_MISMATCH:
                    code = kTagNameMismatchError;
                    break;
                default:
                    code = kInternalError;
            }
            reason = XML_ErrorString(failure) ? XML_ErrorString(failure) : "not well-formed";
            break;
        }
        if (last) break;
    }
    // Takes the final position for the error message, including failures at a place where no
    // handler ran.
    reader.updatePosition();
    // From here on abortParsing() has no effect, so a call from the closing notifications below
    // cannot change the result.
    m_reader = nullptr;

    if (!ok) {
        m_error = Error::withDescription(kErrorDomain, code, reason + " (line " + std::to_string(m_line) + ")");
        if (delegate) delegate->parserParseErrorOccurred(*this, *m_error);
        return false;
    }
    if (delegate) delegate->parserDidEndDocument(*this);
    return true;
}

}  // namespace ns
