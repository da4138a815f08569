/*
 * Builds Horizons-style JSON replies for the fake server and reads back the query of the requests
 * it logged. The request readers all go through param(), so tests compare decoded values.
 */
#include "support/horizons_script.hpp"

namespace vantorel::testing {

FakeReply table_reply(const std::vector<Sample>& samples) {
    // The doubled backslash puts the two characters \n into the body, because a raw line break is
    // not allowed inside a JSON string. Sample texts are inserted unescaped.
    std::string result = "header\\n$$SOE\\n";
    for (const Sample& s : samples) {
        result += "2461000.0 = A.D. " + s.tdb + " TDB\\n";
        result += " X = " + s.x + " Y = " + s.y + " Z = " + s.z + "\\n";
        result += " VX= 1.0 VY= 0.0 VZ= 0.0\\n";
    }
    result += "$$EOE\\ntrailer\\n";
    return FakeReply::json(R"({"signature":{"version":"1.2"},"result":")" + result + "\"}");
}

std::string param(const std::string& target, std::string_view key) {
    const std::string tag = std::string(key) + "=";
    // Requiring "?" or "&" in front keeps a search for TIME from matching inside START_TIME.
    std::size_t at = target.find("?" + tag);
    if (at == std::string::npos) at = target.find("&" + tag);
    if (at == std::string::npos) return "<none>";
    at += tag.size() + 1;
    const std::string raw = target.substr(at, target.find('&', at) - at);
    std::string out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '+') {
            out += ' ';
        } else if (raw[i] == '%' && i + 2 < raw.size()) {
            // "%27" becomes a quote character; digits that are not hexadecimal make stoi throw.
            out += static_cast<char>(std::stoi(raw.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += raw[i];
        }
    }
    return out;
}

std::string what(const ReceivedRequest& r) {
    return param(r.target, "COMMAND") + " " + param(r.target, "CENTER") + " " +
           param(r.target, "STEP_SIZE");
}

std::string window(const ReceivedRequest& r) {
    return param(r.target, "START_TIME") + " " + param(r.target, "STOP_TIME");
}

bool is(const ReceivedRequest& r, std::string_view command, std::string_view step) {
    return param(r.target, "COMMAND") == command && param(r.target, "STEP_SIZE") == step;
}

}  // namespace vantorel::testing
