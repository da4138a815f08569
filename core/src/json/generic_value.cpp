/*
 * Builds a value tree by recursive descent: the first byte after white space picks the reader, and
 * the array and object readers call back into the same entry point for their contents. A failure
 * at any depth is passed straight up and the partly built containers are dropped. The reader's
 * nesting budget bounds the recursion.
 */
#include "json/generic_value.hpp"

#include "json/number_reader.hpp"
#include "json/string_reader.hpp"

namespace vantorel::json {

namespace {

// null, true or false, by its first byte.
Result<Value, ReadError> read_literal_value(Reader& r) {
    // The caller has already seen n, t or f here, so peeking needs no end check and "false" is the
    // only word left.
    const char c = r.peek();
    const std::string_view word = c == 'n' ? "null" : c == 't' ? "true" : "false";
    if (auto st = read_literal(r, word); !st) return err(std::move(st).error());
    Value value;
    // For null the variant keeps its default, the first alternative, nullptr.
    if (c != 'n') value.data = c == 't';
    return value;
}

Result<Value, ReadError> read_number_value(Reader& r) {
    auto number = read_number(r);
    if (!number) return err(std::move(number).error());
    // The kind selects which field of the number is read, and its C++ type selects the variant
    // alternative.
    switch (number->kind) {
        case Number::Kind::Unsigned:
            return Value{number->unsigned_value};
        case Number::Kind::Negative:
            return Value{number->negative_value};
        case Number::Kind::Float:
            break;
    }
    return Value{number->float_value};
}

Result<Value, ReadError> read_array_value(Reader& r) {
    Array items;
    bool first = true;
    for (;;) {
        auto more = next_element(r, first);
        if (!more) return err(std::move(more).error());
        if (!*more) break;
        auto item = read_generic_value(r);
        if (!item) return item;
        items.push_back(std::move(item).value());
    }
    if (auto st = close_array(r); !st) return err(std::move(st).error());
    return Value{std::move(items)};
}

Result<Value, ReadError> read_object_value(Reader& r) {
    Object members;
    bool first = true;
    for (;;) {
        auto more = next_member(r, first);
        if (!more) return err(std::move(more).error());
        if (!*more) break;
        auto key = read_string(r);
        if (!key) return err(std::move(key).error());
        std::string name(*key);  // the view does not outlive the next string read
        if (auto colon = read_colon(r); !colon) return err(std::move(colon).error());
        auto value = read_generic_value(r);
        if (!value) return value;
        // Overwrites on a repeated key: {"a":1,"a":2} keeps 2, where a plain insert would keep 1.
        members.insert_or_assign(std::move(name), std::move(value).value());
    }
    if (auto st = close_object(r); !st) return err(std::move(st).error());
    return Value{std::move(members)};
}

}  // namespace

Result<Value, ReadError> read_generic_value(Reader& r) {
    r.skip_ws();
    if (r.at_end()) return err(no_value_error(r));
    const char c = r.peek();
    switch (c) {
        case 'n':
        case 't':
        case 'f':
            return read_literal_value(r);
        case '"': {
            auto text = read_string(r);
            if (!text) return err(std::move(text).error());
            return Value{std::string(*text)};
        }
        case '[':
        case '{': {
            // Taken before the bracket is consumed and before any recursion, so input that is too
            // deep fails here.
            if (auto st = r.take_nesting(); !st) return err(std::move(st).error());
            // The container readers expect to start just after the opening bracket.
            r.advance();
            auto value = c == '[' ? read_array_value(r) : read_object_value(r);
            // Reached on failure too, because the result is held rather than returned at once.
            // Siblings therefore reuse a unit: [[1],[2]] never holds more than two.
            r.give_nesting();
            return value;
        }
        default:
            if (c == '-' || (c >= '0' && c <= '9')) return read_number_value(r);
            return err(no_value_error(r));
    }
}

}  // namespace vantorel::json
