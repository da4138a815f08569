#pragma once
// A DsnStatus as readable lines, for tables of expected feed results. A station gives
// "station ID NAME"; each of its rows "  DISH target=T band=B up=U down=D power=P range=R rtlt=S
// az=A el=E" with "-" for an absent value and numbers in their shortest form, and " from=ID/NAME"
// when the row was built under another station. Row time stamps are left out: they are the parse
// time.
#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "missions/live_records.hpp"

namespace vantorel::testing {

template <class N>
std::string number_text(N n) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, n);
    return std::string(buf, r.ptr);
}

template <class N>
std::string optional_text(const std::optional<N>& n) {
    return n ? number_text(*n) : "-";
}

inline std::string row_line(const DsnDish& d) {
    return "  " + d.dish + " target=" + d.target.value_or("-") + " band=" + d.band.value_or("-") +
           " up=" + optional_text(d.uplink_rate_bps) +
           " down=" + optional_text(d.downlink_rate_bps) +
           " power=" + optional_text(d.signal_power_dbm) + " range=" + optional_text(d.range_km) +
           " rtlt=" + optional_text(d.rtlt_seconds) + " az=" + number_text(d.azimuth) +
           " el=" + number_text(d.elevation);
}

inline std::vector<std::string> status_lines(const DsnStatus& status) {
    std::vector<std::string> out;
    for (const DsnStation& s : status.stations) {
        out.push_back("station " + s.id + " " + s.name);
        for (const DsnDish& d : s.dishes) {
            std::string line = row_line(d);
            if (d.station != s.id || d.station_name != s.name) {
                line += " from=" + d.station + "/" + d.station_name;
            }
            out.push_back(std::move(line));
        }
    }
    return out;
}

}  // namespace vantorel::testing
