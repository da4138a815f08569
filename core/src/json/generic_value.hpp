#pragma once
// Any JSON value, kept whole: for members that a record gathers without knowing them.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "json/reader.hpp"

namespace vantorel::json {

struct Value;
using Array = std::vector<Value>;
// Ordered by key, byte by byte; a key read twice keeps the value read last.
using Object = std::map<std::string, Value, std::less<>>;

struct Value {
    // Numbers keep the kind they were read as: unsigned integer, negative integer or float.
    std::variant<std::nullptr_t, bool, uint64_t, int64_t, double, std::string, Array, Object> data;

    friend bool operator==(const Value&, const Value&) = default;
};

// Reads one value of any kind with all the reader's checks: strings decoded (and checked as
// UTF-8 for byte input), numbers by the number rules ("number out of range" included), arrays and
// objects by the list and record separator rules, each taking one unit of the nesting budget.
Result<Value, ReadError> read_generic_value(Reader& r);

}  // namespace vantorel::json
