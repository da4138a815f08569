/*
 * Parses a whole input as one list of missions; read_document does the work for the three public
 * functions, which differ just in the encoding they pass.
 */
#include "missions/mission_list_reader.hpp"

#include "json/record_reader.hpp"
#include "missions/mission_reader.hpp"

namespace vantorel {

namespace {

// The list is read first and finish is called on the same reader afterwards. An error there
// discards the missions already read, so a complete list alone is not enough for success.
Result<std::vector<Mission>, json::ReadError> read_document(std::string_view input,
                                                            json::Encoding encoding) {
    json::Reader r(input, encoding);
    auto missions = json::read_list(r, read_mission);
    if (!missions) return missions;
    if (auto st = json::finish(r); !st) return err(std::move(st).error());
    return missions;
}

}  // namespace

Result<std::vector<Mission>, json::ReadError> parse_mission_list(std::string_view text) {
    return read_document(text, json::Encoding::Text);
}

Result<std::vector<Mission>, json::ReadError> parse_mission_list_from_text(std::string_view text) {
    return read_document(text, json::Encoding::Text);
}

Result<std::vector<Mission>, json::ReadError> parse_mission_list_from_bytes(
    std::string_view bytes) {
    return read_document(bytes, json::Encoding::Bytes);
}

}  // namespace vantorel
