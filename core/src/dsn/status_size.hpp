#pragma once
// What one copy of a DsnStatus costs in memory, estimated from its records and the lengths of its
// texts, and the most a feed may make of it. Every row holds its own copies of the station's and
// the dish's texts, so a long name multiplies by the number of rows; the estimate is counted while
// the feed is read, before a row is copied, and a feed past the limit is refused.
#include <cstddef>

#include "missions/live_records.hpp"

namespace vantorel::dsn {

// The real feed, three stations and about fifteen rows, costs some 4 KiB; a 1 MiB feed of 1,600
// ordinary rows some 470 KiB. A status is held up to four times at once (the cache, the old cache
// until it is replaced, the broadcast slot until the forwarder has taken it, a command's copy),
// and each JSON for the page is about as large as its status, up to six times for texts of
// control characters; at 2 MiB all of that stays within some 12 MiB (30 MiB at the worst).
inline constexpr std::size_t kStatusLimit = std::size_t{2} << 20;

inline constexpr std::size_t kRowCost = sizeof(DsnDish);
inline constexpr std::size_t kStationCost = sizeof(DsnStation);

// The estimate of one row or station: the record and the bytes of its texts.
inline std::size_t row_size(const DsnDish& row) {
    return kRowCost + row.station.size() + row.station_name.size() + row.dish.size() +
           (row.target ? row.target->size() : 0) + (row.band ? row.band->size() : 0);
}

inline std::size_t station_size(const DsnStation& station) {
    return kStationCost + station.id.size() + station.name.size();
}

// The estimate of a whole status: its stations and all their rows.
inline std::size_t status_size(const DsnStatus& status) {
    std::size_t size = 0;
    for (const DsnStation& station : status.stations) {
        size += station_size(station);
        for (const DsnDish& row : station.dishes) size += row_size(row);
    }
    return size;
}

}  // namespace vantorel::dsn
