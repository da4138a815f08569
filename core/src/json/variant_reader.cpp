/*
 * Maps a JSON enumeration value to the index of its word in the caller's list. A string goes
 * straight to read_word; an object is entered under one level of nesting, and read_member takes
 * its name through read_word, then insists on null and the closing brace. Both forms so share one
 * lookup and one unknown-word error.
 */
#include "json/variant_reader.hpp"

#include <string>

#include "json/string_reader.hpp"
#include "json/value_readers.hpp"

namespace vantorel::json {

namespace {

// The word whose opening quote is next.
Result<size_t, ReadError> read_word(Reader& r, std::span<const std::string_view> words,
                                    std::string_view expected) {
    auto s = read_string(r);
    if (!s) return err(std::move(s).error());
    for (size_t i = 0; i < words.size(); ++i) {
        // The comparison is exact and uses the decoded text, so a word spelled with escapes
        // matches too. Of duplicate words the first wins.
        if (words[i] == *s) return i;
    }
    std::string message = "unknown variant `";
    message += *s;
    message += "`, expected ";
    message += expected;
    return err(r.error_consumed(std::move(message)));
}

// Separates a byte that begins no value from a value of the wrong kind, which gets an invalid-type
// error.
bool starts_value(char c) {
    return c == '"' || c == '[' || c == '{' || c == 'n' || c == 't' || c == 'f' || c == '-' ||
           (c >= '0' && c <= '9');
}

// The member of the object form, after "{".
Result<size_t, ReadError> read_member(Reader& r, std::span<const std::string_view> words,
                                      std::string_view expected) {
    r.skip_ws();
    // An empty object ends here, as } starts no value; {1:null} passes and fails on the next line.
    if (r.at_end() || !starts_value(r.peek())) return err(no_value_error(r));
    if (r.peek() != '"') return err(invalid_type(r, "variant identifier"));
    auto index = read_word(r, words, expected);
    if (!index) return index;
    if (auto st = read_colon(r); !st) return err(std::move(st).error());
    r.skip_ws();
    if (r.at_end() || !starts_value(r.peek())) return err(no_value_error(r));
    if (r.peek() != 'n') return err(invalid_type(r, "unit"));
    if (auto st = read_literal(r, "null"); !st) return err(std::move(st).error());
    r.skip_ws();
    if (r.at_end()) return err(r.error_eof("EOF while parsing an object"));
    // A comma fails here too, which limits the object to one member.
    if (r.peek() != '}') return err(r.error_consumed("expected value"));
    r.advance();
    return index;
}

}  // namespace

Result<size_t, ReadError> read_variant(Reader& r, std::span<const std::string_view> words,
                                       std::string_view expected) {
    r.skip_ws();
    if (r.at_end()) return err(no_value_error(r));
    if (r.peek() == '"') return read_word(r, words, expected);
    if (r.peek() != '{') return err(r.error_next("expected value"));
    if (auto st = r.take_nesting(); !st) return err(std::move(st).error());
    r.advance();
    auto index = read_member(r, words, expected);
    // Given back on failure as well, so that each level taken is returned.
    r.give_nesting();
    return index;
}

}  // namespace vantorel::json
