// Feeds arbitrary bytes, decoded the way the feed client decodes a body, to the feed parser and
// checks what every result must hold.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/utf8.hpp"
#include "dsn/dsn_parser.hpp"
#include "dsn/status_size.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text =
        vantorel::utf8_lossy(std::string(reinterpret_cast<const char*>(data), size));
    const auto result = vantorel::parse_dsn_xml(text);
    if (!result.ok()) {
        const std::string message = result.error().display();
        if (result.error().kind != vantorel::DsnError::Kind::Parse ||
            (message.rfind("Failed to parse DSN XML: XML parse error: ", 0) != 0 &&
             message != "Failed to parse DSN XML: " + std::string(vantorel::kDsnStatusTooLarge))) {
            std::abort();
        }
        return 0;
    }
    if (vantorel::dsn::status_size(*result) > vantorel::dsn::kStatusLimit) std::abort();
    for (const vantorel::DsnStation& station : result->stations) {
        if (station.id.empty()) std::abort();
        for (const vantorel::DsnDish& row : station.dishes) {
            // A row without target has nothing that depends on one.
            if (!row.target && (row.band || row.uplink_rate_bps || row.downlink_rate_bps ||
                                row.signal_power_dbm || row.range_km || row.rtlt_seconds)) {
                std::abort();
            }
            if ((row.range_km && !(*row.range_km > 0)) ||
                (row.rtlt_seconds && !(*row.rtlt_seconds > 0))) {
                std::abort();
            }
        }
    }
    return 0;
}
