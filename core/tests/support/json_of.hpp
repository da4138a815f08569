#pragma once
// The compact JSON text of one record, written with its serialize overload.
#include <string>

#include "json/writer.hpp"

namespace vantorel::testing {

template <class Record>
std::string json_of(const Record& record) {
    json::Output out;
    serialize(record, out);
    return out.take();
}

}  // namespace vantorel::testing
