#pragma once
// Small mission lists in the catalogue's JSON form, for tests of the sources of the list.
#include <string>
#include <vector>

namespace vantorel::testing {

// One complete mission object with the given id and name and one milestone.
inline std::string mission_json(const std::string& id, const std::string& name) {
    return R"({"id":")" + id + R"(","name":")" + name +
           R"(","agency":"NASA","spacecraft":"Craft","naif_id":-31,)"
           R"("dsn_target_name":"PRB","status":"active","mission_type":"flyby",)"
           R"("launch_date":"2024-03-01T12:00:00Z","launch_vehicle":"LV","launch_site":"LS",)"
           R"("destination":"Jupiter","end_date":null,"description":"d","image_url":null,)"
           R"("info_url":null,"reference_frame":"sun_centered","crew":[],)"
           R"("milestones":[{"name":"Flyby","description":"d","met_seconds":null,)"
           R"("date":"2025-01-01T00:00:00Z","status":"upcoming","notify":false}]})";
}

// A JSON array of missions with these ids, each named "Mission <id>".
inline std::string mission_list_json(const std::vector<std::string>& ids) {
    std::string out = "[";
    for (const auto& id : ids) {
        if (out.size() > 1) out += ",";
        out += mission_json(id, "Mission " + id);
    }
    return out + "]";
}

}  // namespace vantorel::testing
