#pragma once
// A pull reader over XML text held in memory. One forward pass, no tree, no DTD and no entity
// expansion. It checks what the feed parser relies on: well-formed tags, end tags that match the
// innermost open element, and closed comments, CDATA sections, processing instructions and
// document type declarations. Text is delivered raw and untrimmed (see unescape.hpp); the end of
// the input is reported as Eof even while elements are still open.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "xml/attributes.hpp"

namespace vantorel::xml {

enum class EventKind : uint8_t {
    Start,                  // <name ...>
    End,                    // </name>
    Empty,                  // <name .../>, one event with no separate end
    Text,                   // character data between markup, raw
    CData,                  // <![CDATA[...]]>
    Comment,                // <!--...-->
    Declaration,            // <?xml ...?>
    ProcessingInstruction,  // <?target ...?>
    DocType,                // <!DOCTYPE ...>
    Eof,
    Error,  // Reader::error() describes it
};

struct Event {
    EventKind kind = EventKind::Eof;
    std::string_view name;     // tags: qualified name as written; processing instructions: target
    std::string_view content;  // tags: the attribute text; others: the raw body

    // Attributes of a Start or Empty event, in document order.
    AttributeIterator attributes() const { return AttributeIterator(content); }
};

struct ReaderError {
    std::string description;  // names the problem and its line and column
    size_t offset = 0;        // byte offset where the offending construct starts
};

class Reader {
  public:
    explicit Reader(std::string_view input) : in_(input) {}

    // The next event. After Eof or Error every further call returns the same kind again.
    Event next();

    const ReaderError& error() const { return error_; }

  private:
    Event fail(size_t at, std::string message);
    Event tag(size_t lt);
    Event end_tag(size_t lt);
    Event markup(size_t lt);
    Event processing_instruction(size_t lt);
    Event doctype(size_t lt);
    // Finds the '>' that closes a tag opened at lt, skipping quoted stretches; npos when none.
    size_t tag_end(size_t from) const;

    std::string_view in_;
    size_t pos_ = 0;
    std::vector<std::string_view> open_;
    ReaderError error_;
    bool failed_ = false;
};

}  // namespace vantorel::xml
