/*
 * Drives the XML reader over the feed and passes tags and texts to DsnFeedBuilder, which does the
 * interpreting. One attribute map and one scratch string serve the whole document and are refilled
 * for each event. The loop ends at the end of input, at a reader error, or as soon as the builder
 * reports that the status grew too large.
 */
#include "dsn/dsn_parser.hpp"

#include <cstring>

#include "common/utf8.hpp"
#include "dsn/dsn_feed_builder.hpp"
#include "xml/unescape.hpp"

namespace vantorel {
namespace {

bool has_ampersand(std::string_view s) {
    for (char c : s) {
        if (c == '&') return true;
    }
    return false;
}

bool is_ascii(std::string_view s) {
    for (char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

DsnError too_large() {
    return DsnError::parse(std::string(kDsnStatusTooLarge));
}

}  // namespace

void collect_attributes_into(const xml::Event& element, AttributeMap& map, std::string& scratch) {
    map.clear();
    // The iterator refuses repeated names, so keys stay unique unless invalid UTF-8 in two names
    // decodes to the same text; only then must a key be looked up before it goes in.
    bool keys_may_repeat = false;
    xml::AttributeIterator it = element.attributes();
    while (auto item = it.next()) {
        // A malformed attribute is skipped alone; the rest of the tag is still read.
        if (!*item) continue;
        const xml::Attribute& a = item->value();
        std::string lossy_name;
        std::string_view name = a.name;
        // The ASCII test comes first so that ordinary names skip the UTF-8 check.
        if (!is_ascii(name) && !is_valid_utf8(name)) {
            lossy_name = utf8_lossy(std::string(name));
            name = lossy_name;
            // For example, names made of the single bytes 0xFF and 0xFE both decode to U+FFFD. The
            // flag stays set for the rest of this tag.
            keys_may_repeat = true;
        }
        std::string_view value = a.raw_value;
        if (has_ampersand(value)) {
            scratch.clear();
            if (!xml::unescape_append(value, scratch)) continue;
            // This view lasts only until the next escaped value overwrites scratch, so the map has
            // to take it in this round.
            value = scratch;
        }
        if (keys_may_repeat) {
            map.insert_or_assign(name, value);
        } else {
            map.append_new(name, value);
        }
    }
}

AttributeMap collect_attributes(const xml::Event& element) {
    AttributeMap map;
    std::string scratch;
    collect_attributes_into(element, map, scratch);
    return map;
}

Result<DsnStatus, DsnError> parse_dsn_xml(std::string_view xml) {
    xml::Reader reader(xml);
    dsn::DsnFeedBuilder builder;
    AttributeMap attributes;
    std::string scratch;
    bool any_element = false;
    while (true) {
        const xml::Event e = reader.next();
        switch (e.kind) {
            case xml::EventKind::Start:
            case xml::EventKind::Empty:
                any_element = true;
                collect_attributes_into(e, attributes, scratch);
                builder.start_element(e.name, attributes);
                // Checked after start and end tags, the two events that can charge the estimate,
                // so reading stops at once.
                if (builder.exceeded()) return err(too_large());
                break;
            case xml::EventKind::End:
                builder.end_element(e.name);
                if (builder.exceeded()) return err(too_large());
                break;
            case xml::EventKind::Text:
                if (!has_ampersand(e.content)) {
                    builder.text(e.content);
                } else {
                    scratch.clear();
                    // A failed unescape may leave part of the text in scratch. Clearing it hands
                    // over an empty text, which holds no number and so leaves the feed time alone.
                    if (!xml::unescape_append(e.content, scratch)) scratch.clear();
                    builder.text(scratch);
                }
                break;
            case xml::EventKind::Eof:
                // An empty reply, a plain-text page or JSON is no feed, not an empty network.
                if (!any_element) return err(DsnError::parse("XML parse error: no element found"));
                return builder.finish();
            case xml::EventKind::Error:
                // Stations read before the error are dropped with the builder.
                return err(DsnError::parse("XML parse error: " + reader.error().description));
            // CDATA is passed over like a comment, so a number inside it cannot set the feed time.
            case xml::EventKind::CData:
            case xml::EventKind::Comment:
            case xml::EventKind::Declaration:
            case xml::EventKind::ProcessingInstruction:
            case xml::EventKind::DocType:
                break;
        }
    }
}

}  // namespace vantorel
