/*
 * Turns byte positions into line and column for errors, and holds the syntax steps between values:
 * literals, separators, colons and closing brackets. Each step skips white space where the grammar
 * allows it and looks at the next byte before consuming it, so that a wrong byte can still be
 * named by error_next(). Steps that must consume first report through error_consumed() instead.
 */
#include "json/reader.hpp"

#include <algorithm>

namespace vantorel::json {

ReadError Reader::error_at(std::string message, size_t position) const {
    const size_t size = static_cast<size_t>(end_ - begin_);
    // error_next() at the end of the input asks for one byte too many; the limit makes it name the
    // last byte.
    const size_t n = std::min(position, size);
    uint32_t line = 1;
    size_t line_start = 0;
    for (size_t i = 0; i < n; ++i) {
        if (begin_[i] == '\n') {
            ++line;
            line_start = i + 1;
        }
    }
    return ReadError{std::move(message), line, static_cast<uint32_t>(n - line_start)};
}

void Reader::place(ReadError& error) const {
    if (error.line == 0) error = error_consumed(std::move(error.message));
}

ReadStatus Reader::take_nesting() {
    // The last unit is never handed out: from 128, 127 calls succeed and the next one fails.
    if (budget_ <= 1) return err(error_next("recursion limit exceeded"));
    --budget_;
    return Unit{};
}

ReadError no_value_error(const Reader& r) {
    if (r.at_end()) return r.error_eof("EOF while parsing a value");
    return r.error_next("expected value");
}

ReadStatus read_literal(Reader& r, std::string_view word) {
    // The first byte is not compared, since the caller chose the word by it.
    r.advance();
    for (size_t i = 1; i < word.size(); ++i) {
        if (r.at_end()) return err(r.error_eof("EOF while parsing a value"));
        const char c = r.peek();
        r.advance();
        // The byte is already consumed, so error_consumed() names it: "nulx" fails at column 4.
        if (c != word[i]) return err(r.error_consumed("expected ident"));
    }
    return Unit{};
}

Result<bool, ReadError> next_element(Reader& r, bool& first) {
    r.skip_ws();
    if (r.at_end()) return err(r.error_eof("EOF while parsing a list"));
    // Tested before `first`, so an empty array ends here without a comma being asked for.
    if (r.peek() == ']') return false;
    if (first) {
        first = false;
        return true;
    }
    if (r.peek() != ',') return err(r.error_next("expected `,` or `]`"));
    r.advance();
    r.skip_ws();
    if (r.at_end()) return err(r.error_eof("EOF while parsing a value"));
    if (r.peek() == ']') return err(r.error_next("trailing comma"));
    return true;
}

Result<bool, ReadError> next_member(Reader& r, bool& first) {
    r.skip_ws();
    if (r.at_end()) return err(r.error_eof("EOF while parsing an object"));
    char c = r.peek();
    if (c == '}') return false;
    if (first) {
        first = false;
    } else {
        if (c != ',') return err(r.error_next("expected `,` or `}`"));
        r.advance();
        r.skip_ws();
        if (r.at_end()) return err(r.error_eof("EOF while parsing a value"));
        // Read again after the comma, so that the quotation mark check below serves the first
        // member and later ones alike.
        c = r.peek();
        if (c == '}') return err(r.error_next("trailing comma"));
    }
    if (c != '"') return err(r.error_next("key must be a string"));
    return true;
}

ReadStatus read_colon(Reader& r) {
    r.skip_ws();
    if (r.at_end()) return err(r.error_eof("EOF while parsing an object"));
    if (r.peek() != ':') return err(r.error_next("expected `:`"));
    r.advance();
    return Unit{};
}

ReadStatus close_object(Reader& r) {
    r.skip_ws();
    if (r.at_end()) return err(r.error_eof("EOF while parsing an object"));
    const char c = r.peek();
    if (c == '}') {
        r.advance();
        return Unit{};
    }
    return err(r.error_next(c == ',' ? "trailing comma" : "trailing characters"));
}

ReadStatus close_array(Reader& r) {
    r.skip_ws();
    if (r.at_end()) return err(r.error_eof("EOF while parsing a list"));
    const char c = r.peek();
    if (c == ']') {
        r.advance();
        return Unit{};
    }
    if (c == ',') {
        // Unlike in close_object(), the comma is consumed, so the error names what follows it:
        // with one value too many, as in "[1,2,3]" for two fields, that is the 3.
        r.advance();
        r.skip_ws();
        if (!r.at_end() && r.peek() == ']') return err(r.error_next("trailing comma"));
        if (r.at_end()) return err(r.error_eof("trailing characters"));
    }
    return err(r.error_next("trailing characters"));
}

ReadStatus finish(Reader& r) {
    r.skip_ws();
    if (!r.at_end()) return err(r.error_next("trailing characters"));
    return Unit{};
}

}  // namespace vantorel::json
