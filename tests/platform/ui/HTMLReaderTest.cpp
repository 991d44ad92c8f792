// Reading HTML documents into attributed text: the text and layout of the elements consent and notice texts use,
// their fonts, underlines and links, the body font of a trailing style sheet, and what is refused or left out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "ui/HTMLReader.h"
#include "ui/TextAttributes.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

namespace {

FontPtr bodyFont() { return Font::fontWithName("HelveticaNeue", 14); }

ns::AttributedString read(const std::string& html) {
    ns::Error error;
    auto text = attributedStringFromHTML(html, bodyFont(), &error);
    EXPECT_TRUE(text.has_value()) << html << ": " << error.localizedDescription();
    return text.value_or(ns::AttributedString());
}

// The UTF-16 range of the first occurrence of the part in the text.
ns::Range rangeOf(const ns::AttributedString& text, const std::string& part) {
    return ns::rangeOf(text.string(), part);
}

FontPtr fontAt(const ns::AttributedString& text, std::size_t index) {
    return text.attributeAtIndex(kFontAttributeName, index).objectAs<Font>();
}

}  // namespace

TEST(HTMLReader, TextAndLayoutOfTheElements) {
    struct Case {
        const char* html;
        const char* text;
    };
    const Case cases[] = {
        {"<html><body><p>First  paragraph\n of text.</p><p>Second.</p></body></html>", "First paragraph of text.\nSecond."},
        {"<p>one<br>two<br/>three</p>", "one\ntwo\nthree"},
        {"<div>a</div><div><div>b</div></div>c", "a\nb\nc"},
        {"<p>open<p>next", "open\nnext"},
        {"<p>Caf&eacute; &amp; &lt;b&gt; &#931;&#x3a3; &euro;&nbsp;5 &bogus; & &#;</p>",
         "Caf\xC3\xA9 & <b> \xCE\xA3\xCE\xA3 \xE2\x82\xAC\xC2\xA0"
         "5 &bogus; & &#;"},
        {"<p>&#0;&#xD800;&#99999999999;</p>", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"<ul><li>Tea</li><li>Milk</li></ul>", "\xE2\x80\xA2\tTea\n\xE2\x80\xA2\tMilk"},
        {"<ol><li>One<li>Two</ol><p>After</p>", "1.\tOne\n2.\tTwo\nAfter"},
        {"<ol start=\"7\"><li><p>Seven</p></li></ol>", "7.\tSeven"},
        {"<ul><li>Outer<ul><li>Inner</li></ul></li></ul>", "\xE2\x80\xA2\tOuter\n\t\xE2\x80\xA2\tInner"},
        {"<p>a <!-- hidden <b>x</b> --> b</p>", "a b"},
        {"<p>Keep <span class=\"x\">unknown <blink>tags</blink></span> as text</p>", "Keep unknown tags as text"},
        {"<p>1 < 2 and 3 > 2</p>", "1 < 2 and 3 > 2"},
        {"<pre>  two\n  lines</pre>", "  two\n  lines"},
        {"<p>Text</p><p>cut <b", "Text\ncut"},
        {"<P CLASS=x>Upper</P><BR>Case", "Upper\n\nCase"},
        {"<h1>Title</h1>Body", "Title\nBody"},
        {"<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>", "a b\nc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        EXPECT_EQ(read(c.html).string(), c.text);
    }
}

// Nothing is loaded or run: images, scripts, frames, objects and linked style sheets leave no text and no
// attachment behind; a title is not part of the text.
TEST(HTMLReader, LoadsNothingFromOutside) {
    const ns::AttributedString text =
        read("<html><head><title>Doc title</title><link rel=\"stylesheet\" href=\"http://127.0.0.1:1/x.css\">"
             "<script>document.write('injected')</script></head><body>"
             "<p>Before<img src=\"http://127.0.0.1:1/pixel.png\" alt=\"alt text\">after</p>"
             "<iframe src=\"http://127.0.0.1:1/\">frame text</iframe><embed src=\"x.swf\">"
             "<script type=\"text/javascript\">var s = '</scr' + 'ipt>';</script><p>End</p></body></html>");
    EXPECT_EQ(text.string(), "Beforeafter\nEnd");
    for (const auto& run : text.runs()) EXPECT_TRUE(run.attributes[kAttachmentAttributeName].isNil());
}

// Bold, italic and headings take the faces of the body font's family; <u> underlines; a link carries its address
// (references decoded, white space trimmed) and a single underline over exactly its text; a link without an
// address is plain text.
TEST(HTMLReader, FontsUnderlinesAndLinks) {
    const ns::AttributedString text = read(
        "<p>Plain <b>bold <i>both</i></b> <em>em</em> <u>under</u> "
        "<a href=\" https://example.org/terms?a=1&amp;b=2 \">the terms</a> <a name=\"x\">anchor</a></p><h2>Head</h2>");
    const FontPtr plain = fontAt(text, 0);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->familyName(), bodyFont()->familyName());
    EXPECT_EQ(plain->pointSize(), 14);
    EXPECT_EQ(plain->weight(), bodyFont()->weight());

    const FontPtr bold = fontAt(text, rangeOf(text, "bold").location);
    const FontPtr both = fontAt(text, rangeOf(text, "both").location);
    const FontPtr em = fontAt(text, rangeOf(text, "em").location);
    const FontPtr head = fontAt(text, rangeOf(text, "Head").location);
    ASSERT_TRUE(bold && both && em && head);
    EXPECT_EQ(bold->weight(), FontWeight::Bold);
    EXPECT_FALSE(bold->isItalic());
    EXPECT_EQ(both->weight(), FontWeight::Bold);
    EXPECT_TRUE(both->isItalic());
    EXPECT_TRUE(em->isItalic());
    EXPECT_EQ(head->weight(), FontWeight::Bold);
    EXPECT_EQ(head->pointSize(), 21);
    EXPECT_EQ(bold->familyName(), plain->familyName());

    ns::Range underlined;
    EXPECT_EQ(text.attributeAtIndex(kUnderlineStyleAttributeName, rangeOf(text, "under").location, &underlined)
                  .integerValue(),
              ns::kUnderlineStyleSingle);
    EXPECT_EQ(underlined, rangeOf(text, "under"));  // not the spaces around it
    EXPECT_TRUE(text.attributeAtIndex(kLinkAttributeName, rangeOf(text, "under").location).isNil());

    ns::Range linked;
    const ns::Value link = text.attributeAtIndex(kLinkAttributeName, rangeOf(text, "the terms").location, &linked);
    EXPECT_EQ(link.string(), "https://example.org/terms?a=1&b=2");
    EXPECT_EQ(linked, rangeOf(text, "the terms"));
    EXPECT_EQ(text.attributeAtIndex(kUnderlineStyleAttributeName, rangeOf(text, "terms").location).integerValue(),
              ns::kUnderlineStyleSingle);
    EXPECT_TRUE(text.attributeAtIndex(kLinkAttributeName, rangeOf(text, "anchor").location).isNil());
    EXPECT_TRUE(text.attributeAtIndex(kUnderlineStyleAttributeName, rangeOf(text, "anchor").location).isNil());
    // No colours are set: the view showing the text gives its own.
    for (const auto& run : text.runs()) EXPECT_TRUE(run.attributes[kForegroundColorAttributeName].isNil());
}

// The body font comes from a style sheet, at the end of the document as the consent texts put it: its family in a
// quoted CSS string with escapes, a brace inside quotes not ending the rule, the last body rule winning, and an
// unknown name keeping the default font.
TEST(HTMLReader, BodyFontFromAStyleSheet) {
    struct Case {
        const char* style;
        const char* fontName;  // of the text's first character
    };
    const Case cases[] = {
        {"<style>body{font-family: 'Arial';}</style>", "Arial"},
        {"<style>body{font-family: \"Arial-BoldMT\", sans-serif;}</style>", "Arial-BoldMT"},
        {"<style>body{font-family: 'A\\rial';}</style>", "Arial"},
        {"<style>body{font-family: 'It\\'s } odd';} p{color:red} body{font-family: 'Arial'}</style>", "Arial"},
        {"<style>/* body{font-family: 'Arial'} */ p{font-family: 'Arial'}</style>", "HelveticaNeue"},
        {"<style>body{font-family: 'No Such Font';}</style>", "HelveticaNeue"},
        {"<style>body{font-family: Arial; font-size: 40px}</style>", "Arial"},
        {"<style>body{font-family: 'Arial", "Arial"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        const ns::AttributedString text = read(std::string("<html><p>Terms <b>bold</b></p></html>") + c.style);
        ASSERT_EQ(text.string(), "Terms bold");
        const FontPtr font = fontAt(text, 0);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->fontName(), c.fontName);
        EXPECT_EQ(font->pointSize(), 14);
        const FontPtr bold = fontAt(text, 6);
        ASSERT_NE(bold, nullptr);
        EXPECT_EQ(bold->weight(), FontWeight::Bold);
    }
}

// What cannot be read answers no text, with the reason.
TEST(HTMLReader, RefusesWhatItCannotRead) {
    struct Case {
        const char* name;
        std::string data;
        int code;
    };
    const Case cases[] = {
        {"Latin-1 bytes", "<p>Caf\xE9</p>", HTMLReaderErrorNotUTF8},
        {"a cut UTF-8 sequence", "<p>\xCE</p>", HTMLReaderErrorNotUTF8},
        {"plain text", "Just some words & more", HTMLReaderErrorNotHTML},
        {"empty", "", HTMLReaderErrorNotHTML},
        {"binary", std::string("<p>a\0b</p>", 10), HTMLReaderErrorNotHTML},
        {"too large", "<p>" + std::string(HTMLReader::kMaxInputBytes, 'x'), HTMLReaderErrorTooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ns::Error error;
        EXPECT_FALSE(attributedStringFromHTML(c.data, bodyFont(), &error).has_value());
        EXPECT_EQ(error.domain, kHTMLReaderErrorDomain);
        EXPECT_EQ(error.code, c.code);
    }
    // Data and text read alike; no error pointer is needed.
    const std::string html = "<p>x</p>";
    EXPECT_EQ(attributedStringFromHTML(ns::Data(html.begin(), html.end()), nullptr)->string(), "x");
}

// Hostile documents take bounded work: nesting far beyond the limit, unterminated tags, comments, attributes and
// raw-text elements, and a document of the largest size made of tiny elements.
TEST(HTMLReader, HostileDocumentsEndQuickly) {
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<b><ul><li>";
    deep += "core";
    const ns::AttributedString nested = read(deep);
    EXPECT_NE(nested.string().find("core"), std::string::npos);
    EXPECT_EQ(fontAt(nested, rangeOf(nested, "core").location)->weight(), FontWeight::Bold);

    const std::vector<std::string> cut = {"<p>a <a href=\"x", "<p>b <!-- no end", "<p>c <script>while(1){}",
                                          "<p>d <style>body{font-family:'x", "<p>e </p", "<p>f <!DOCTYPE"};
    for (const std::string& html : cut) {
        SCOPED_TRACE(html);
        const ns::AttributedString text = read(html);
        EXPECT_EQ(text.string().substr(0, 1), html.substr(3, 1));
    }

    std::string many;
    while (many.size() + 8 < HTMLReader::kMaxInputBytes) many += "<i>x</i>";
    const ns::AttributedString big = read(many);
    EXPECT_EQ(big.runs().size(), 1u);
    EXPECT_EQ(big.length(), many.size() / 8);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
