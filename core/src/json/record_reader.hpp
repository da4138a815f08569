#pragma once
// Records read field by field, in object form {"key": value, ...} or positional form
// [value, ...] in declaration order, and lists of them. One forward pass; every value goes
// straight into its field.
//
// Object form: keys are decoded and matched whole (a key without escapes is compared where it
// stands in the input). A known key given twice fails with "duplicate field `key`" before its
// value is looked at; other keys are skipped with their values and may repeat. At "}" the first
// required field not seen, in declaration order, fails with "missing field `key`".
// Positional form: one value per field; an array that ends before `positional_minimum` values
// fails with "invalid length k, expected ...", a value past the last field with "trailing
// characters".
// Both forms take one unit of the nesting budget, and their closing step runs even after a
// failure inside, so that the errors built here are placed after it: missing field and invalid
// length at the closing bracket, duplicate field after the repeated key and its white space.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "json/reader.hpp"
#include "json/skip.hpp"
#include "json/string_reader.hpp"
#include "json/value_readers.hpp"

namespace vantorel::json {

template <class Record>
struct Field {
    std::string_view key;
    bool required;
    ReadStatus (*read)(Reader&, Record&);
};

struct RecordForm {
    std::string_view name;         // expected text for a value that is no record: "struct Mission"
    std::string_view length_what;  // "struct Mission with 19 elements"
    size_t positional_minimum;     // values a positional array must hold
};

template <class>
struct MemberOf;
template <class C, class T>
struct MemberOf<T C::*> {
    using record = C;
};

// A field reader that reads with `Read` and stores into `Member`, for Field::read.
template <auto Member, auto Read>
ReadStatus read_into(Reader& r, typename MemberOf<decltype(Member)>::record& record) {
    auto value = Read(r);
    if (!value) return err(std::move(value).error());
    record.*Member = std::move(value).value();
    return Unit{};
}

namespace detail {

template <class Record, size_t N>
ReadStatus read_members(Reader& r, const std::array<Field<Record>, N>& fields, Record& record) {
    static_assert(N <= 32);
    uint32_t seen = 0;
    bool first = true;
    for (;;) {
        auto more = next_member(r, first);
        if (!more) return err(std::move(more).error());
        if (!*more) break;
        auto key = read_string(r);
        if (!key) return err(std::move(key).error());
        size_t i = 0;
        while (i < N && fields[i].key != *key) ++i;
        if (i < N && (seen >> i & 1u)) {
            return err(unpositioned("duplicate field `" + std::string(fields[i].key) + "`"));
        }
        if (auto colon = read_colon(r); !colon) return colon;
        if (i == N) {
            if (auto skipped = skip_value(r); !skipped) return skipped;
            continue;
        }
        seen |= 1u << i;
        if (auto st = fields[i].read(r, record); !st) return st;
    }
    for (size_t i = 0; i < N; ++i) {
        if (fields[i].required && !(seen >> i & 1u)) {
            return err(unpositioned("missing field `" + std::string(fields[i].key) + "`"));
        }
    }
    return Unit{};
}

template <class Record, size_t N>
ReadStatus read_elements(Reader& r, const std::array<Field<Record>, N>& fields,
                         const RecordForm& form, Record& record) {
    bool first = true;
    for (size_t i = 0; i < N; ++i) {
        auto more = next_element(r, first);
        if (!more) return err(std::move(more).error());
        if (!*more) {
            if (i >= form.positional_minimum) return Unit{};
            return err(unpositioned("invalid length " + std::to_string(i) + ", expected " +
                                    std::string(form.length_what)));
        }
        if (auto st = fields[i].read(r, record); !st) return st;
    }
    return Unit{};
}

}  // namespace detail

// Reads one record; any value but an object or array fails with the invalid-type error naming
// form.name. Fields not read keep their default (absent for optional fields).
template <class Record, size_t N>
Result<Record, ReadError> read_record(Reader& r, const std::array<Field<Record>, N>& fields,
                                      const RecordForm& form) {
    r.skip_ws();
    if (r.at_end()) return err(no_value_error(r));
    const char open = r.peek();
    if (open != '{' && open != '[') return err(invalid_type(r, form.name));
    if (auto st = r.take_nesting(); !st) return err(std::move(st).error());
    r.advance();
    Record record{};
    ReadStatus st = open == '{' ? detail::read_members(r, fields, record)
                                : detail::read_elements(r, fields, form, record);
    r.give_nesting();
    ReadStatus closed = open == '{' ? close_object(r) : close_array(r);
    if (!st) {
        ReadError e = std::move(st).error();
        r.place(e);
        return err(std::move(e));
    }
    if (!closed) return err(std::move(closed).error());
    return record;
}

// Reads an array of elements with `read_element`, in input order. Anything but an array fails
// with "invalid type: ..., expected a sequence". The first bad element ends the list; nothing
// read before it is kept.
template <class ReadElement>
auto read_list(Reader& r, ReadElement&& read_element)
    -> Result<std::vector<typename ResultValue<decltype(read_element(r))>::type>, ReadError> {
    using T = typename ResultValue<decltype(read_element(r))>::type;
    r.skip_ws();
    if (r.at_end() || r.peek() != '[') return err(invalid_type(r, "a sequence"));
    if (auto st = r.take_nesting(); !st) return err(std::move(st).error());
    r.advance();
    std::vector<T> out;
    ReadStatus st = Unit{};
    bool first = true;
    for (;;) {
        auto more = next_element(r, first);
        if (!more) {
            st = err(std::move(more).error());
            break;
        }
        if (!*more) break;
        auto element = read_element(r);
        if (!element) {
            st = err(std::move(element).error());
            break;
        }
        out.push_back(std::move(element).value());
    }
    r.give_nesting();
    ReadStatus closed = close_array(r);
    if (!st) return err(std::move(st).error());
    if (!closed) return err(std::move(closed).error());
    return out;
}

}  // namespace vantorel::json
