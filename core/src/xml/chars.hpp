#pragma once
// Byte classes shared by the reader and the attribute iterator.
#include <array>
#include <cstdint>

namespace vantorel::xml::detail {

enum : uint8_t {
    kSpace = 1,      // blank, tab, line feed, carriage return
    kNameStart = 2,  // letters, '_', ':' and every byte of a multi-byte character
    kName = 4,       // kNameStart plus digits, '-', '.'
    kTagStop = 8,    // '>', '"', '\''
};

constexpr std::array<uint8_t, 256> make_classes() {
    std::array<uint8_t, 256> t{};
    for (int c : {' ', '\t', '\n', '\r'}) t[static_cast<size_t>(c)] |= kSpace;
    for (int c = 'a'; c <= 'z'; ++c) t[static_cast<size_t>(c)] |= kNameStart | kName;
    for (int c = 'A'; c <= 'Z'; ++c) t[static_cast<size_t>(c)] |= kNameStart | kName;
    for (int c = 0x80; c <= 0xFF; ++c) t[static_cast<size_t>(c)] |= kNameStart | kName;
    for (int c : {'_', ':'}) t[static_cast<size_t>(c)] |= kNameStart | kName;
    for (int c = '0'; c <= '9'; ++c) t[static_cast<size_t>(c)] |= kName;
    for (int c : {'-', '.'}) t[static_cast<size_t>(c)] |= kName;
    for (int c : {'>', '"', '\''}) t[static_cast<size_t>(c)] |= kTagStop;
    return t;
}

inline constexpr std::array<uint8_t, 256> kClasses = make_classes();

inline bool is(char c, uint8_t cls) {
    return (kClasses[static_cast<unsigned char>(c)] & cls) != 0;
}

}  // namespace vantorel::xml::detail
