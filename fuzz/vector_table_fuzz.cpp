// Any bytes through the vector-table parser and its helpers: no crash, and the results keep
// their promises.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "horizons/vector_table_parser.hpp"
#include "horizons/white_space.hpp"

using namespace vantorel;

// Aborts on a broken promise so that the fuzzer reports the input. The helpers run on the same
// bytes even when the table parser rejects them, so malformed text reaches them too.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    auto points = parse_vector_table(text, "fuzz");
    if (points.ok()) {
        for (const auto& p : *points) {
            // Both optionals must still be empty, as compute_accelerations has not run yet.
            if (p.mission_id != "fuzz" || p.acceleration_km_s2 || p.distance_target_km)
                std::abort();
        }
        compute_accelerations(*points);
    } else if (points.error().kind == HorizonsError::Kind::Http) {
        // Parsing involves no request, so an Http error would be the wrong kind.
        std::abort();
    }

    for (const auto line : vector_table_lines(text)) {
        if (text::is_blank(line) || line.find('\n') != std::string_view::npos) std::abort();
        for (const std::string_view label : {"X ", "VX"}) {
            auto v = parse_labeled_value(line, label);
            if (!v.ok() && v.error().kind != HorizonsError::Kind::Parse) std::abort();
        }
    }

    // Either outcome is acceptable here; only a crash counts.
    for (const std::string_view marker : {"prior to A.D. ", "after A.D. "}) {
        (void)parse_date_after(text, marker);
    }
    return 0;
}
