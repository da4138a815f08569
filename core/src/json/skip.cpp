/*
 * Walks over a value in one loop, with a string of open brackets in place of recursion. The outer
 * loop expects the start of a value; the inner loop runs after a complete value and closes
 * brackets until a comma asks for another one. Object keys and their colons are consumed before
 * control returns to the outer loop, so it never has to tell a key from a value.
 */
#include "json/skip.hpp"

#include <string>

#include "json/number_reader.hpp"
#include "json/string_reader.hpp"

namespace vantorel::json {

namespace {

// Key of an object member whose quotation mark is next, then its colon.
ReadStatus skip_key(Reader& r) {
    if (auto st = skip_string(r); !st) return st;
    return read_colon(r);
}

}  // namespace

ReadStatus skip_value(Reader& r) {
    std::string open;  // '[' or '{' per open bracket; short stacks stay in the string itself
    for (;;) {
        // A value starts here.
        r.skip_ws();
        if (r.at_end()) return err(no_value_error(r));
        ReadStatus st = Unit{};
        switch (r.peek()) {
            case '"':
                st = skip_string(r);
                break;
            case 'n':
                st = read_literal(r, "null");
                break;
            case 't':
                st = read_literal(r, "true");
                break;
            case 'f':
                st = read_literal(r, "false");
                break;
            case '[':
                r.advance();
                r.skip_ws();
                if (r.at_end()) return err(r.error_eof("EOF while parsing a list"));
                // Only here may "]" stand in place of an element. An empty array is a complete
                // value at once and is never pushed; otherwise the loop goes round to the first
                // element.
                if (r.peek() != ']') {
                    open.push_back('[');
                    continue;
                }
                r.advance();
                break;
            case '{':
                r.advance();
                r.skip_ws();
                if (r.at_end()) return err(r.error_eof("EOF while parsing an object"));
                if (r.peek() == '"') {
                    open.push_back('{');
                    st = skip_key(r);
                    if (!st) return st;
                    continue;
                }
                if (r.peek() != '}') return err(r.error_next("key must be a string"));
                r.advance();
                break;
            default:
                // Checked before the call, because skip_number() requires "-" or a digit to be
                // next.
                if (r.peek() != '-' && (r.peek() < '0' || r.peek() > '9')) {
                    return err(r.error_next("expected value"));
                }
                st = skip_number(r);
        }
        if (!st) return st;

        // After a value: close brackets until one wants another value.
        for (;;) {
            // The outermost value is complete. White space after it is left for the caller.
            if (open.empty()) return Unit{};
            r.skip_ws();
            const bool in_array = open.back() == '[';
            if (r.at_end()) {
                return err(r.error_eof(in_array ? "EOF while parsing a list"
                                                : "EOF while parsing an object"));
            }
            const char c = r.peek();
            if (c == (in_array ? ']' : '}')) {
                r.advance();
                open.pop_back();
                // A closed array or object is itself a complete value in its parent, so the same
                // checks run again: in "[[1]]" the 1 is followed by two closings, which empty the
                // list.
                continue;
            }
            if (c != ',') {
                return err(r.error_next(in_array ? "expected `,` or `]`" : "expected `,` or `}`"));
            }
            r.advance();
            // For an array nothing is checked after the comma; the outer loop rejects a "]" there
            // as no value.
            if (!in_array) {
                r.skip_ws();
                if (r.at_end()) return err(r.error_eof("EOF while parsing an object"));
                if (r.peek() != '"') return err(r.error_next("key must be a string"));
                if (auto key = skip_key(r); !key) return key;
            }
            // Leaves the inner loop only; the outer one reads the next value.
            break;
        }
    }
}

}  // namespace vantorel::json
