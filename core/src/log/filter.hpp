#pragma once
// Which events the logger writes. A filter is a comma-separated list of directives, each either a
// level alone ("info"), which applies to every target, or "target=level", which applies to that
// target and every target beneath it ("quorvane_core" covers "quorvane_core::service"). For an
// event the directive with the longest matching target decides; an event that no directive
// matches is not written. Levels: off, error, warn, info, debug, trace (any letter case).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "log/log.hpp"

namespace vantorel::log {

enum class LevelFilter { Off, Error, Warn, Info, Debug, Trace };

struct Directive {
    std::optional<std::string> target;  // none: every target
    LevelFilter level;
};

class Filter {
  public:
    // None when any directive fails to parse. The empty text is a filter without directives.
    static std::optional<Filter> parse(std::string_view text);

    bool enabled(std::string_view target, Level level) const;

  private:
    std::vector<Directive> directives_;  // later ones win among equal targets
};

// The filter to use: the variable's text when it is set and parses, else the default (silently).
Filter choose_filter(const std::optional<std::string>& variable, std::string_view default_filter);

}  // namespace vantorel::log
