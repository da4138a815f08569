// Mission lists from arbitrary bytes: one value or one positioned error, never a crash.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "missions/mission_list_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto list = vantorel::parse_mission_list_from_bytes(bytes);
    if (!list && (list.error().line == 0 || list.error().message.empty())) std::abort();
    return 0;
}
