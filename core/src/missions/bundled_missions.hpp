#pragma once
// The catalogue of missions built into the program, and its loading.
#include <string_view>
#include <vector>

#include "missions/mission.hpp"

namespace vantorel {

// JSON array of the thirteen built-in missions, UTF-8, every line ending in CR LF.
extern const std::string_view BUNDLED_MISSIONS_JSON;

// Reads BUNDLED_MISSIONS_JSON into a new list. The text always reads; should it ever not, the
// program stops (see load_catalogue_or_stop).
std::vector<Mission> load_bundled_missions();

// Reads a catalogue text as load_bundled_missions does. On a reading error it writes
// "bundled missions.json should be valid: " and the error's diagnostic form to stderr and ends
// the process with status 101, as every other stop does.
std::vector<Mission> load_catalogue_or_stop(std::string_view text);

}  // namespace vantorel
