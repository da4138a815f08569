/*
 * Runs the XML reader, its attribute iterator and unescape() over tables of small inputs. Most
 * reader tests go through events(), which calls next() until the end or an error and flattens the
 * run into strings, so a whole document compares as one list. The attribute tests use
 * attributes(), which reads the first tag and drains its iterator. Entity expansion is checked
 * apart from both, because reader and iterator hand out text and values as written.
 */
#include "xml/reader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "xml/unescape.hpp"

namespace vantorel::xml {
namespace {

// One line per event: "S:name", "E:name", "M:name" (empty element), "T:text", "C:cdata",
// "!:comment", "D" (declaration), "P:target", "Y" (doctype); the error text ends the list.
std::vector<std::string> events(std::string_view input) {
    Reader reader(input);
    std::vector<std::string> out;
    while (true) {
        const Event e = reader.next();
        switch (e.kind) {
            case EventKind::Start:
                out.push_back("S:" + std::string(e.name));
                break;
            case EventKind::End:
                out.push_back("E:" + std::string(e.name));
                break;
            case EventKind::Empty:
                out.push_back("M:" + std::string(e.name));
                break;
            case EventKind::Text:
                out.push_back("T:" + std::string(e.content));
                break;
            case EventKind::CData:
                out.push_back("C:" + std::string(e.content));
                break;
            case EventKind::Comment:
                out.push_back("!:" + std::string(e.content));
                break;
            case EventKind::Declaration:
                out.push_back("D");
                break;
            case EventKind::ProcessingInstruction:
                out.push_back("P:" + std::string(e.name));
                break;
            case EventKind::DocType:
                out.push_back("Y");
                break;
            case EventKind::Eof:
                // Eof adds no line, so empty input gives an empty list and a missing error line
                // means a normal end.
                return out;
            case EventKind::Error:
                out.push_back("error: " + reader.error().description);
                return out;
        }
    }
}

using Lines = std::vector<std::string>;

TEST(XmlReader, ReportsEventsInDocumentOrder) {
    struct Case {
        std::string_view input;
        Lines expected;
    };
    // Whitespace between tags is text of its own, hence the single space between b and c. In the
    // document type case neither the quoted '>' nor the one closing the entity ends the
    // declaration.
    const Case cases[] = {
        {"", {}},
        {"plain words", {"T:plain words"}},
        {"<?xml version='1.0'?><a x=\"1\">hi<b/> <c></c></a>",
         {"D", "S:a", "T:hi", "M:b", "T: ", "S:c", "E:c", "E:a"}},
        {"<a\n  x='1'\n/>", {"M:a"}},
        {"<ns:a></ns:a  \n>", {"S:ns:a", "E:ns:a"}},
        {"<!-- a -- b --><![CDATA[<x>&]]><?pi data?><!DOCTYPE a [<!ENTITY e 'x>'>]><a/>",
         {"!: a -- b ", "C:<x>&", "P:pi", "Y", "M:a"}},
        // A '>' or '/' inside a quoted value does not end the tag.
        {"<a x=\"1>2\" y='/'>t</a>", {"S:a", "T:t", "E:a"}},
        {"<a x=\"/\"/>", {"M:a"}},
        // Elements still open at the end are no error; text is not checked for entities.
        {"<a><b>x & y", {"S:a", "S:b", "T:x & y"}},
        {"  <a>\n", {"T:  ", "S:a", "T:\n"}},
    };
    for (const Case& c : cases) EXPECT_EQ(events(c.input), c.expected) << c.input;
}

TEST(XmlReader, FailsOnMalformedMarkupWithPosition) {
    struct Case {
        std::string_view input;
        std::string_view error;
    };
    // The position is that of the '<' opening the faulty markup, not where reading stopped, and
    // both numbers count from 1. A bad end tag that opens the third line is at column 1.
    const Case cases[] = {
        {"<a></b>", "error: end tag </b> does not match the open element <a> at line 1, column 4"},
        {"<a>\n <b>\n</a>",
         "error: end tag </a> does not match the open element <b> at line 3, column 1"},
        {"x</a>", "error: end tag </a> without an open element at line 1, column 2"},
        {"<a x=\"1>", "error: unclosed tag at line 1, column 1"},
        {"<a", "error: unclosed tag at line 1, column 1"},
        {"<", "error: unexpected end of input after '<' at line 1, column 1"},
        {"1 < 2", "error: invalid element name at line 1, column 3"},
        {"<>", "error: invalid element name at line 1, column 1"},
        {"<a=b>", "error: invalid character in element name <a> at line 1, column 1"},
        {"<a></ a>", "error: invalid name in end tag at line 1, column 4"},
        {"<a></a x>", "error: malformed end tag </a> at line 1, column 4"},
        {"<a></a", "error: unclosed end tag at line 1, column 4"},
        {"<!-- x", "error: unclosed comment at line 1, column 1"},
        {"<![CDATA[ x ]]", "error: unclosed CDATA section at line 1, column 1"},
        {"<?pi x", "error: unclosed processing instruction at line 1, column 1"},
        {"<!DOCTYPE a [ <!ELEMENT a ANY> ",
         "error: unclosed document type declaration at line 1, column 1"},
        {"<!ELEMENT a>", "error: unknown markup declaration at line 1, column 1"},
    };
    for (const Case& c : cases) {
        const Lines got = events(c.input);
        // back() on an empty list is undefined, so this leaves the test first. Events before the
        // error are not compared.
        ASSERT_FALSE(got.empty()) << c.input;
        EXPECT_EQ(got.back(), c.error) << c.input;
    }
}

// An error is final: after the mismatch the reader repeats Error and does not go on to the c
// element. Eof repeats in the same way.
TEST(XmlReader, StaysAtErrorOrEof) {
    Reader bad("<a></b><c/>");
    EXPECT_EQ(bad.next().kind, EventKind::Start);
    EXPECT_EQ(bad.next().kind, EventKind::Error);
    EXPECT_EQ(bad.next().kind, EventKind::Error);
    // Offsets count from 0 and columns from 1, so offset 3 here is column 4 in the error text.
    EXPECT_EQ(bad.error().offset, 3u);
    Reader good("<a/>");
    EXPECT_EQ(good.next().kind, EventKind::Empty);
    EXPECT_EQ(good.next().kind, EventKind::Eof);
    EXPECT_EQ(good.next().kind, EventKind::Eof);
}

TEST(XmlReader, ErrorTextsShortenLongNames) {
    const std::string name(200, 'n');
    const Lines got = events("<" + name + "></b>");
    // The name is cut to 64 characters. The start tag is 200 characters plus two brackets, so the
    // end tag opens at column 203, the name length plus 3.
    EXPECT_EQ(got.back(), "error: end tag </b> does not match the open element <" +
                              std::string(64, 'n') + "...> at line 1, column " +
                              std::to_string(name.size() + 3));
}

// "name=value" for attributes, "!reason" for malformed ones.
Lines attributes(std::string_view tag) {
    Reader reader(tag);
    const Event e = reader.next();
    // ASSERT needs a function returning void, so a wrong kind is only recorded here and the loop
    // still runs.
    EXPECT_TRUE(e.kind == EventKind::Start || e.kind == EventKind::Empty) << tag;
    Lines out;
    AttributeIterator it = e.attributes();
    // Two layers: an empty optional ends the tag, while a present one holds an attribute or the
    // reason it was rejected, so errors do not stop the loop.
    while (auto a = it.next()) {
        if (*a) {
            out.push_back(std::string(a->value().name) + "=" + std::string(a->value().raw_value));
        } else {
            out.push_back("!" + std::string(display(a->error())));
        }
    }
    return out;
}

TEST(XmlAttributes, YieldsRawValuesAndSkipsMalformedOnes) {
    struct Case {
        std::string_view tag;
        Lines expected;
    };
    // Names are compared with their prefix, so p:x and x do not clash. A bad entry costs one
    // error, even the quoted one with a space in it, and the iterator resumes at the next
    // attribute.
    const Case cases[] = {
        {"<a>", {}},
        {"<a x=\"1\" y='2' z = \"3\"/>", {"x=1", "y=2", "z=3"}},
        {"<a x=\"&lt;&bogus;\"/>", {"x=&lt;&bogus;"}},
        {"<a x=\"it's\" y='say \"hi\"'>", {"x=it's", "y=say \"hi\""}},
        {"<a p:x=\"1\" x=\"2\">", {"p:x=1", "x=2"}},
        {"<a x=\"1\" x=\"2\" y=\"3\">", {"x=1", "!duplicate attribute", "y=3"}},
        {"<a checked x=\"1\">", {"!attribute without '='", "x=1"}},
        {"<a x=1 y=\"2\">", {"!attribute value not in quotes", "y=2"}},
        {"<a x=>", {"!attribute without value"}},
        {"<a =\"1\" y=\"2\">", {"!invalid attribute name", "y=2"}},
        {"<a \"q r\" y=\"2\">", {"!invalid attribute name", "y=2"}},
        {"<a x=\"1\"y=\"2\">", {"x=1", "y=2"}},
        {"<a x=\"a\nb\">", {"x=a\nb"}},
    };
    for (const Case& c : cases) EXPECT_EQ(attributes(c.tag), c.expected) << c.tag;
}

TEST(XmlAttributes, DuplicateCheckHoldsForManyAttributes) {
    std::string tag = "<a";
    for (int i = 0; i < 40; ++i) tag += " n" + std::to_string(i) + "=\"v\"";
    // n0 to n39 fill entries 0 to 39, so the repeats land at 40 and 41. One repeats an early name,
    // the other the latest.
    tag += " n3=\"again\" n39=\"again\">";
    const Lines got = attributes(tag);
    ASSERT_EQ(got.size(), 42u);
    EXPECT_EQ(got[40], "!duplicate attribute");
    EXPECT_EQ(got[41], "!duplicate attribute");
}

TEST(XmlUnescape, ExpandsPredefinedEntitiesAndCharacterReferences) {
    struct Case {
        std::string_view raw;
        std::optional<std::string> expected;
    };
    // One bad reference rejects the whole string, good text included. Expansion runs once, so an
    // escaped ampersand followed by "lt;" does not go on to become '<'. Character references turn
    // into UTF-8: 8364 is 0x20AC and gives three bytes. Zero, surrogates and values above 0x10FFFF
    // are refused.
    const Case cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"&lt;&gt;&amp;&apos;&quot;", "<>&'\""},
        {"a&#65;&#x42;&#x6f;c", "aABoc"},
        {"&#xE9;&#8364;&#x1F680;", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x9A\x80"},
        {"&amp;lt;", "&lt;"},
        {"&nbsp;", std::nullopt},
        {"a & b", std::nullopt},
        {"&amp", std::nullopt},
        {"&;", std::nullopt},
        {"&#;", std::nullopt},
        {"&#x;", std::nullopt},
        {"&#X41;", std::nullopt},
        {"&#12a;", std::nullopt},
        {"&#0;", std::nullopt},
        {"&#xD800;", std::nullopt},
        {"&#x110000;", std::nullopt},
        {"&#99999999999999999999;", std::nullopt},
        {"&LT;", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(unescape(c.raw), c.expected) << c.raw;
}

}  // namespace
}  // namespace vantorel::xml
