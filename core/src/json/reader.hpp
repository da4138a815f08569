#pragma once
// Reader state of one top-level JSON read and the syntax steps every record reader shares.
//
// A read goes forward once over its input. Nothing is built here: the value readers
// (value_readers.hpp) and the record readers on top put each value straight into its field.
//
// Positions. An error names one byte of the input. Internally a position is the count of bytes
// up to and including the named byte (0: the very start), turned into a line and a column when
// the error is made: the line is 1 plus the line feeds before it, the column the bytes since the
// last line feed. So an error at a line feed itself lands at column 0 of the next line.
//   error_next()     names the byte that is next and not consumed (a wrong separator, say);
//   error_consumed() names the last byte consumed (the last digit of a number, a closing quote);
//   error_eof()      names the last byte of the input (or line 1 column 0 for empty input).
// Errors that a record reader builds (missing field, ...) start unpositioned and get their place
// from place() after the record's closing step; an error keeps the first position it is given.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/result.hpp"
#include "json/read_error.hpp"

namespace vantorel::json {

using ReadStatus = vantorel::Status<ReadError>;

// Text input is valid UTF-8 already; byte input must have every string that is read checked.
enum class Encoding { Text, Bytes };

class Reader {
  public:
    // At most 127 arrays and objects may be open at once in one top-level read.
    static constexpr uint32_t kNestingBudget = 128;

    Reader(std::string_view input, Encoding encoding)
        : begin_(input.data()),
          cur_(input.data()),
          end_(input.data() + input.size()),
          check_utf8_(encoding == Encoding::Bytes) {}

    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    std::string_view input() const { return {begin_, static_cast<size_t>(end_ - begin_)}; }
    bool checks_utf8() const { return check_utf8_; }

    // Bytes consumed so far.
    size_t offset() const { return static_cast<size_t>(cur_ - begin_); }
    bool at_end() const { return cur_ == end_; }
    // The next byte. Precondition: !at_end().
    char peek() const { return *cur_; }
    // Consumes n bytes. Precondition: n <= remaining().
    void advance(size_t n = 1) { cur_ += n; }
    size_t remaining() const { return static_cast<size_t>(end_ - cur_); }
    const char* cursor() const { return cur_; }
    const char* end() const { return end_; }
    void set_cursor(const char* p) { cur_ = p; }

    // Skips JSON white space: space, tab, line feed, carriage return, nothing else.
    void skip_ws() {
        while (cur_ != end_ && is_ws(*cur_)) ++cur_;
    }
    static bool is_ws(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

    // Errors, positioned as described at the top.
    ReadError error_at(std::string message, size_t position) const;
    ReadError error_next(std::string message) const {
        return error_at(std::move(message), offset() + 1);
    }
    ReadError error_consumed(std::string message) const {
        return error_at(std::move(message), offset());
    }
    ReadError error_eof(std::string message) const {
        return error_at(std::move(message), static_cast<size_t>(end_ - begin_));
    }
    // Gives an unpositioned error the current position; a positioned one is left alone.
    void place(ReadError& error) const;

    // Nesting budget: take one unit before consuming an opening bracket, give it back once the
    // array or object is closed. Fails with "recursion limit exceeded" at the bracket.
    ReadStatus take_nesting();
    void give_nesting() { ++budget_; }

    // Buffer for decoded strings; read_string() hands out views into it.
    std::string& scratch() { return scratch_; }

  private:
    const char* begin_;
    const char* cur_;
    const char* end_;
    uint32_t budget_ = kNestingBudget;
    bool check_utf8_;
    std::string scratch_;
};

// An unpositioned error, for the errors that record readers build.
inline ReadError unpositioned(std::string message) {
    return ReadError{std::move(message), 0, 0};
}

// The error for a place where a value must start but none can: "EOF while parsing a value" at
// the end of the input, else "expected value" at the byte. White space already skipped.
ReadError no_value_error(const Reader& r);

// Consumes the literal `word` (null, true, false) whose first byte is next. "expected ident" at
// the first byte that differs, "EOF while parsing a value" when the input ends inside it.
ReadStatus read_literal(Reader& r, std::string_view word);

// The step before each element of an array (after its "[" is consumed). `first` starts true and
// is cleared here. Returns true when an element follows (white space skipped, its first byte
// not consumed) and false when "]" is next (not consumed). Errors: "EOF while parsing a list",
// "expected `,` or `]`", "trailing comma", and "EOF while parsing a value" after a comma.
Result<bool, ReadError> next_element(Reader& r, bool& first);

// The step before each member of an object (after its "{" is consumed). Returns true when a
// member follows (its key's quotation mark is next) and false when "}" is next (not consumed).
// Errors: "EOF while parsing an object", "key must be a string", "expected `,` or `}`",
// "trailing comma", and "EOF while parsing a value" after a comma.
Result<bool, ReadError> next_member(Reader& r, bool& first);

// After a member's key: skips white space and consumes ":" ("EOF while parsing an object",
// "expected `:`").
ReadStatus read_colon(Reader& r);

// Closing steps, also run after a failure inside (the caller then drops their result).
// Object: "}" consumed; "trailing comma" for ",", "trailing characters" for any other byte.
ReadStatus close_object(Reader& r);
// Array: "]" consumed; "," then "]" is "trailing comma"; "," then anything else and any other
// byte are "trailing characters"; the end of the input is "EOF while parsing a list".
ReadStatus close_array(Reader& r);

// After the top-level value: only white space may follow ("trailing characters").
ReadStatus finish(Reader& r);

}  // namespace vantorel::json
