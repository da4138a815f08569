// Horizons reply bodies from arbitrary bytes: one record or one positioned error, never a crash.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "horizons/horizons_response.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto response = vantorel::parse_horizons_response(bytes);
    if (!response && (response.error().line == 0 || response.error().message.empty())) std::abort();
    return 0;
}
