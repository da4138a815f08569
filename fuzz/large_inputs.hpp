#pragma once
// Inputs near each parser's size cap, for the fuzz targets' seeds and the parse benchmark. They
// are built in code so that the repository holds no multi-megabyte files.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel::fuzz {

inline constexpr std::size_t kDsnCap = 1'048'576;         // the feed client's body limit
inline constexpr std::size_t kHorizonsCap = 5'242'880;    // the Horizons client's body limit
inline constexpr std::size_t kMissionListCap = 16 << 20;  // the remote missions source's limit

// An ordinary feed of about `size` bytes: three stations, about a thousand dishes per MiB, each
// with its signals and one or two targets.
std::string many_dishes_feed(std::size_t size, int* dishes = nullptr);

// A feed of about `size` bytes whose single dish tracks thousands of targets with thousands of
// active signals, about 13 signals to every 29 targets; some targets pair with a signal that
// comes late, most with none.
std::string one_dish_feed(std::size_t size);

// One station whose friendly name is `name_length` letters long, then `dishes` small dishes of
// one target each: every row copies the name, so the status grows with their product.
std::string copied_name_feed(std::size_t name_length, int dishes);

// A Horizons vector table of about `size` bytes between its $$SOE and $$EOE markers.
std::string vector_table(std::size_t size);

// A Horizons reply of about `size` bytes whose "result" is a vector table.
std::string horizons_reply(std::size_t size);

// A mission list of about `size` bytes: the built-in catalogue's missions, repeated.
std::string mission_list(std::size_t size);

// The large seeds of one fuzz target (by its name), none for an unknown name.
struct Seed {
    std::string_view name;
    std::string bytes;
};
std::vector<Seed> large_seeds(std::string_view target);

}  // namespace vantorel::fuzz
