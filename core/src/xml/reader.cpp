/*
 * Turns the input into events by looking at the byte under the cursor: anything but '<' begins a
 * text run, and the byte after a '<' selects the helper for that construct. Each helper receives
 * the offset of the '<', finds the end, checks the syntax and moves the cursor past the construct
 * only on success. Start tags push their name on a stack that end tags compare with and pop. Every
 * problem goes through fail(), after which the reader stays in the error state. Names and contents
 * are views into the input, which must outlive them.
 */
#include "xml/reader.hpp"

#include <cstring>

#include "common/utf8.hpp"
#include "xml/chars.hpp"

namespace vantorel::xml {

using detail::is;
using detail::kName;
using detail::kNameStart;
using detail::kSpace;
using detail::kTagStop;

namespace {

constexpr size_t npos = std::string_view::npos;

size_t find(std::string_view in, std::string_view what, size_t from) {
    // The result counts from the start of in, not from the search position, so callers can add the
    // terminator's length to it directly.
    return from > in.size() ? npos : in.find(what, from);
}

}  // namespace

// Line and column are counted from the start of the input only when an error occurs. UTF-8
// continuation bytes do not advance the column, so a '<' after one two-byte letter is at column 2,
// while its byte offset is 2 counted from zero.
Event Reader::fail(size_t at, std::string message) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < at && i < in_.size(); ++i) {
        const auto c = static_cast<unsigned char>(in_[i]);
        if (c == '\n') {
            ++line;
            column = 1;
        } else if ((c & 0xC0) != 0x80) {
            ++column;
        }
    }
    message += " at line " + std::to_string(line) + ", column " + std::to_string(column);
    error_ = ReaderError{std::move(message), at};
    failed_ = true;
    pos_ = in_.size();
    return Event{EventKind::Error, {}, {}};
}

size_t Reader::tag_end(size_t from) const {
    const char* p = in_.data() + from;
    const char* end = in_.data() + in_.size();
    while (true) {
        while (p < end && !is(*p, kTagStop)) ++p;
        if (p == end) return npos;
        // Reached only outside quotes: with the attribute t="1>0" the '>' in the value is passed
        // by the quote loop below, and the one after the closing quote is returned.
        if (*p == '>') return static_cast<size_t>(p - in_.data());
        // Values are short: a plain loop beats a call to memchr.
        const char quote = *p++;
        while (p < end && *p != quote) ++p;
        if (p == end) return npos;
        ++p;
    }
}

Event Reader::next() {
    // Must come before the end check: fail() puts the cursor at the end of the input, so a
    // repeated call would otherwise report Eof.
    if (failed_) return Event{EventKind::Error, {}, {}};
    if (pos_ >= in_.size()) return Event{EventKind::Eof, {}, {}};

    if (in_[pos_] != '<') {
        const auto* lt =
            static_cast<const char*>(std::memchr(in_.data() + pos_, '<', in_.size() - pos_));
        const size_t stop = lt == nullptr ? in_.size() : static_cast<size_t>(lt - in_.data());
        Event e{EventKind::Text, {}, in_.substr(pos_, stop - pos_)};
        pos_ = stop;
        return e;
    }

    const size_t lt = pos_;
    // Guarantees the byte at lt + 1 that the switch and the helpers read without a check of their
    // own.
    if (lt + 1 >= in_.size()) return fail(lt, "unexpected end of input after '<'");
    switch (in_[lt + 1]) {
        case '/':
            return end_tag(lt);
        case '!':
            return markup(lt);
        case '?':
            return processing_instruction(lt);
        default:
            return tag(lt);
    }
}

Event Reader::tag(size_t lt) {
    if (!is(in_[lt + 1], kNameStart)) return fail(lt, "invalid element name");
    const size_t gt = tag_end(lt + 1);
    if (gt == npos) return fail(lt, "unclosed tag");
    std::string_view body = in_.substr(lt + 1, gt - lt - 1);
    const bool empty = !body.empty() && body.back() == '/';
    if (empty) body.remove_suffix(1);

    // Byte 0 is already known to be a name start, and removing the slash cannot have taken it,
    // since '/' is not one.
    size_t n = 1;
    while (n < body.size() && is(body[n], kName)) ++n;
    if (n < body.size() && !is(body[n], kSpace)) {
        return fail(lt,
                    "invalid character in element name <" + shown_text(body.substr(0, n)) + ">");
    }

    pos_ = gt + 1;
    const std::string_view name = body.substr(0, n);
    // An empty element gets no End event, so pushing it would make the next end tag mismatch.
    if (!empty) open_.push_back(name);
    return Event{empty ? EventKind::Empty : EventKind::Start, name, body.substr(n)};
}

Event Reader::end_tag(size_t lt) {
    // End tags carry no attributes, so the first '>' closes them and quotes need no attention.
    const auto* gtp =
        static_cast<const char*>(std::memchr(in_.data() + lt + 2, '>', in_.size() - lt - 2));
    if (gtp == nullptr) return fail(lt, "unclosed end tag");
    const size_t gt = static_cast<size_t>(gtp - in_.data());
    const std::string_view body = in_.substr(lt + 2, gt - lt - 2);

    if (body.empty() || !is(body[0], kNameStart)) return fail(lt, "invalid name in end tag");
    size_t n = 1;
    while (n < body.size() && is(body[n], kName)) ++n;
    for (size_t i = n; i < body.size(); ++i) {
        if (!is(body[i], kSpace))
            return fail(lt, "malformed end tag </" + shown_text(body.substr(0, n)) + ">");
    }
    const std::string_view name = body.substr(0, n);
    if (open_.empty())
        return fail(lt, "end tag </" + shown_text(name) + "> without an open element");
    if (open_.back() != name) {
        return fail(lt, "end tag </" + shown_text(name) + "> does not match the open element <" +
                            shown_text(open_.back()) + ">");
    }
    open_.pop_back();
    pos_ = gt + 1;
    return Event{EventKind::End, name, {}};
}

Event Reader::markup(size_t lt) {
    const std::string_view rest = in_.substr(lt);
    if (rest.starts_with("<!--")) {
        // The search starts behind the four opening bytes, so their dashes cannot serve as part of
        // the terminator as well.
        const size_t close = find(in_, "-->", lt + 4);
        if (close == npos) return fail(lt, "unclosed comment");
        pos_ = close + 3;
        return Event{EventKind::Comment, {}, in_.substr(lt + 4, close - lt - 4)};
    }
    if (rest.starts_with("<![CDATA[")) {
        const size_t close = find(in_, "]]>", lt + 9);
        if (close == npos) return fail(lt, "unclosed CDATA section");
        pos_ = close + 3;
        return Event{EventKind::CData, {}, in_.substr(lt + 9, close - lt - 9)};
    }
    if (rest.starts_with("<!DOCTYPE")) return doctype(lt);
    return fail(lt, "unknown markup declaration");
}

// <!DOCTYPE ...> with an optional internal subset in brackets; quoted stretches are skipped.
Event Reader::doctype(size_t lt) {
    // A '>' inside brackets belongs to a declaration of the internal subset; only one at depth 0
    // ends the construct.
    int depth = 0;
    size_t i = lt + 9;
    while (i < in_.size()) {
        const char c = in_[i];
        if (c == '"' || c == '\'') {
            const size_t close = in_.find(c, i + 1);
            if (close == npos) break;
            i = close + 1;
            continue;
        }
        if (c == '[') {
            ++depth;
        } else if (c == ']') {
            // A stray ']' is ignored; a negative depth would keep the final '>' from being
            // recognised.
            if (depth > 0) --depth;
        } else if (c == '>' && depth == 0) {
            pos_ = i + 1;
            return Event{EventKind::DocType, {}, in_.substr(lt + 9, i - lt - 9)};
        }
        ++i;
    }
    return fail(lt, "unclosed document type declaration");
}

Event Reader::processing_instruction(size_t lt) {
    const size_t close = find(in_, "?>", lt + 2);
    if (close == npos) return fail(lt, "unclosed processing instruction");
    const std::string_view body = in_.substr(lt + 2, close - lt - 2);
    if (body.empty() || !is(body[0], kNameStart)) {
        return fail(lt, "invalid processing instruction target");
    }
    size_t n = 1;
    while (n < body.size() && is(body[n], kName)) ++n;
    if (n < body.size() && !is(body[n], kSpace)) {
        return fail(lt, "invalid processing instruction target");
    }
    pos_ = close + 2;
    const std::string_view target = body.substr(0, n);
    // Only the exact target counts as a declaration: xml-stylesheet is read as one name, because
    // '-' is a name byte, and stays a processing instruction.
    return Event{target == "xml" ? EventKind::Declaration : EventKind::ProcessingInstruction,
                 target, body.substr(n)};
}

}  // namespace vantorel::xml
