#pragma once
// The state machine that turns the feed's elements into a DsnStatus. It sees start and
// empty-element tags with their attribute maps, end tags and unescaped texts, in document order,
// and knows nothing of XML syntax. Stations stay open until the next station element or the end;
// a dish's rows are produced at its end tag. A feed whose status would pass dsn::kStatusLimit
// (status_size.hpp) is refused: the builder stops copying and exceeded() tells the caller.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/datetime.hpp"
#include "dsn/attribute_map.hpp"
#include "missions/live_records.hpp"

namespace vantorel::dsn {

class DsnFeedBuilder {
  public:
    // A start or empty-element tag.
    void start_element(std::string_view name, const AttributeMap& attributes);
    void end_element(std::string_view name);
    // A text event, already unescaped (the empty text when it could not be).
    void text(std::string_view unescaped);
    // The end of input: closes the open station and stamps the status.
    DsnStatus finish();
    // True once the status would pass the limit; the status is then incomplete and the caller
    // drops it. Set by a station or dish tag, before any copy of the texts.
    bool exceeded() const { return exceeded_; }

  private:
    struct Target {
        std::string name;
        std::optional<double> range;
        std::optional<double> rtlt;
    };
    struct Signal {
        std::optional<std::string> band;
        std::optional<double> data_rate;
        std::optional<double> power;
        std::optional<std::string> spacecraft;
    };

    // The first signal of each spacecraft, for pairing a dish's targets without scanning every
    // signal for every target; a few signals are simply scanned.
    class SignalIndex {
      public:
        explicit SignalIndex(const std::vector<Signal>& signals);
        const Signal* first_for(std::string_view name) const;

      private:
        // Open addressing by the spacecraft's hash: 1 + the index of its first signal (0 for an
        // empty slot) and the hash's upper half.
        struct Slot {
            uint32_t signal = 0;
            uint32_t tag = 0;
        };
        static uint32_t tag(std::size_t hash) { return static_cast<uint32_t>(hash >> 32); }
        bool holds(Slot slot, std::size_t hash, std::string_view name) const;

        static constexpr std::size_t kScanLimit = 8;
        const std::vector<Signal>& signals_;
        std::vector<Slot> slots_;
        std::size_t mask_ = 0;
    };

    void open_station(const AttributeMap& attributes);
    void open_dish(const AttributeMap& attributes);
    void add_target(const AttributeMap& attributes);
    void add_signal(const AttributeMap& attributes, std::vector<Signal>& signals);
    void close_dish();
    DsnDish base_row() const;
    // Adds `size` to the status's estimate; false (and exceeded) when it would pass the limit.
    bool take(std::size_t size);

    std::vector<DsnStation> stations_;
    std::string station_id_;
    std::string friendly_name_;
    std::vector<DsnDish> rows_;
    std::string dish_name_;
    float dish_azimuth_ = 0;
    float dish_elevation_ = 0;
    bool in_dish_ = false;
    std::vector<Target> targets_;
    std::vector<Signal> up_signals_;
    std::vector<Signal> down_signals_;
    std::optional<UtcDateTime> feed_time_;
    std::size_t status_size_ = 0;
    bool exceeded_ = false;
};

}  // namespace vantorel::dsn
