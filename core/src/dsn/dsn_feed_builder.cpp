/*
 * Gathers the feed's tags into rows, one for each target of a dish. Start tags only collect:
 * targets and signals wait in per-dish vectors until the dish's end tag, where they are joined by
 * spacecraft name, so their order inside the dish does not matter. The station's texts are held
 * until the next station tag or finish(), which list it with its rows. close_dish() charges each
 * row through take() before building it, and after one refusal it adds no more.
 */
#include "dsn/dsn_feed_builder.hpp"

#include "dsn/feed_numbers.hpp"
#include "dsn/status_size.hpp"

namespace vantorel::dsn {
namespace {

std::optional<std::string> text_of(const AttributeMap& attributes, std::string_view name) {
    if (const std::string* v = attributes.find(name)) return *v;
    return std::nullopt;
}

std::string text_or_empty(const AttributeMap& attributes, std::string_view name) {
    const std::string* v = attributes.find(name);
    return v != nullptr ? *v : std::string();
}

// Present only when readable and above zero.
std::optional<double> positive_f64(const AttributeMap& attributes, std::string_view name) {
    const std::string* v = attributes.find(name);
    if (v == nullptr) return std::nullopt;
    const std::optional<double> d = read_f64(*v);
    // NaN compares false and is dropped like zero or a negative number; infinity passes.
    if (d && *d > 0) return d;
    return std::nullopt;
}

float angle(const AttributeMap& attributes, std::string_view name) {
    const std::string* v = attributes.find(name);
    if (v == nullptr) return 0.0f;
    // An unreadable angle becomes 0, as a missing one does, so a row cannot tell either from a
    // real 0.
    return read_f32(*v).value_or(0.0f);
}

std::string_view fallback_station_name(std::string_view id) {
    if (id == "gdscc") return "Goldstone";
    if (id == "mdscc") return "Madrid";
    if (id == "cdscc") return "Canberra";
    // An unknown id is returned as a view of the argument, so the caller must copy the result
    // before the id changes; open_station() does so at once.
    return id;
}

// Last second of the representable range.
const int64_t kLatestSecond = days_from_civil(kMaxYear, 12, 31) * 86400 + 86399;

// An absent rate stays absent, while a present one loses its fraction: 0.5 gives 0, not none.
std::optional<uint64_t> rate(const std::optional<double>& data_rate) {
    if (!data_rate) return std::nullopt;
    return rate_to_u64(*data_rate);
}

}  // namespace

void DsnFeedBuilder::start_element(std::string_view name, const AttributeMap& attributes) {
    if (name == "station") {
        open_station(attributes);
    } else if (name == "dish") {
        open_dish(attributes);
    } else if (name == "target") {
        if (in_dish_) add_target(attributes);
    } else if (name == "upSignal") {
        add_signal(attributes, up_signals_);
    } else if (name == "downSignal") {
        add_signal(attributes, down_signals_);
    }
}

void DsnFeedBuilder::end_element(std::string_view name) {
    if (name != "dish") return;
    if (in_dish_) close_dish();
    in_dish_ = false;
}

void DsnFeedBuilder::text(std::string_view unescaped) {
    // Texts are tried whatever element they stand in. Only a whole number above 10^12 counts, read
    // as milliseconds since 1970 (later than 9 September 2001); a later match replaces an earlier
    // one.
    const std::optional<int64_t> value = read_i64(trim_unicode_space(unescaped));
    if (!value || *value <= 1'000'000'000'000) return;
    const int64_t seconds = *value / 1000;
    // A time past the last representable second also discards the one found before, so finish()
    // falls back to the clock unless another valid text follows.
    if (seconds > kLatestSecond) {
        feed_time_.reset();
        return;
    }
    // For 1700000000123 the seconds are 1700000000 and the remainder 123 becomes 123,000,000 ns.
    // The value is positive here, so the remainder lies in 0 to 999 and the product fits 32 bits.
    feed_time_ = UtcDateTime::from_unix(seconds, static_cast<uint32_t>(*value % 1000) * 1'000'000u);
}

// Lists the last station, which no later station tag has closed. The stations must be moved out
// before the builder is reset, or the reset would discard them.
DsnStatus DsnFeedBuilder::finish() {
    if (!station_id_.empty()) {
        stations_.push_back(
            DsnStation{std::move(station_id_), std::move(friendly_name_), std::move(rows_)});
    }
    DsnStatus status;
    status.timestamp = feed_time_ ? *feed_time_ : UtcDateTime::now();
    status.stations = std::move(stations_);
    *this = DsnFeedBuilder();
    return status;
}

void DsnFeedBuilder::open_station(const AttributeMap& attributes) {
    // An empty id means that no named station is open, so a station tag without a name never
    // enters the list.
    if (!station_id_.empty()) {
        stations_.push_back(
            DsnStation{std::move(station_id_), std::move(friendly_name_), std::move(rows_)});
        rows_.clear();
    }
    station_id_ = text_or_empty(attributes, "name");
    if (const std::string* friendly = attributes.find("friendlyName")) {
        friendly_name_ = *friendly;
    } else {
        friendly_name_ = std::string(fallback_station_name(station_id_));
    }
    // A named station is listed, by the next station tag or at the end.
    if (!station_id_.empty()) take(kStationCost + station_id_.size() + friendly_name_.size());
}

void DsnFeedBuilder::open_dish(const AttributeMap& attributes) {
    dish_name_ = text_or_empty(attributes, "name");
    dish_azimuth_ = angle(attributes, "azimuthAngle");
    dish_elevation_ = angle(attributes, "elevationAngle");
    // Cleared at the opening tag, so that no target or signal of an earlier dish can be paired
    // with this one.
    targets_.clear();
    up_signals_.clear();
    down_signals_.clear();
    in_dish_ = true;
}

void DsnFeedBuilder::add_target(const AttributeMap& attributes) {
    std::string name = text_or_empty(attributes, "name");
    // Placeholders for an antenna busy with the network's own work.
    if (name == "DSN" || name == "DSS") return;
    // A range or light time of zero or below is stored as absent.
    targets_.push_back(Target{std::move(name), positive_f64(attributes, "downlegRange"),
                              positive_f64(attributes, "rtlt")});
}

void DsnFeedBuilder::add_signal(const AttributeMap& attributes, std::vector<Signal>& signals) {
    if (!in_dish_) return;
    const std::string* active = attributes.find("active");
    // The comparison is exact: a missing attribute or "TRUE" leaves the signal out.
    if (active == nullptr || *active != "true") return;
    Signal s;
    s.band = text_of(attributes, "band");
    s.data_rate = positive_f64(attributes, "dataRate");
    // Power keeps zero and negative readings, which are ordinary in dBm; positive_f64() would lose
    // them.
    if (const std::string* power = attributes.find("power")) s.power = read_f64(*power);
    s.spacecraft = text_of(attributes, "spacecraft");
    signals.push_back(std::move(s));
}

DsnDish DsnFeedBuilder::base_row() const {
    DsnDish row;
    row.timestamp = UtcDateTime::now();
    row.station = station_id_;
    row.station_name = friendly_name_;
    row.dish = dish_name_;
    row.azimuth = dish_azimuth_;
    row.elevation = dish_elevation_;
    return row;
}

bool DsnFeedBuilder::take(std::size_t size) {
    // Compared by subtraction so that a huge size cannot wrap the sum; status_size_ never passes
    // the limit, so the difference cannot wrap either. Once set, exceeded_ also refuses sizes that
    // would still fit.
    if (exceeded_ || size > kStatusLimit - status_size_) {
        exceeded_ = true;
        return false;
    }
    status_size_ += size;
    return true;
}

void DsnFeedBuilder::close_dish() {
    if (exceeded_) return;
    // Every row copies these.
    const std::size_t shared =
        kRowCost + station_id_.size() + friendly_name_.size() + dish_name_.size();
    // A dish without targets, or with placeholders only, still gets one row, which shows where the
    // antenna points.
    if (targets_.empty()) {
        if (take(shared)) rows_.push_back(base_row());
        return;
    }
    // Both indexes refer to the member vectors, which must not change until the loop is done.
    const SignalIndex down(down_signals_);
    const SignalIndex up(up_signals_);
    for (const Target& target : targets_) {
        const Signal* d = down.first_for(target.name);
        const std::size_t band = d != nullptr && d->band ? d->band->size() : 0;
        // The band is charged along with the name because the row copies both. An early return
        // leaves rows of this dish behind, which is harmless only because the caller drops an
        // exceeded status.
        if (!take(shared + target.name.size() + band)) return;
        DsnDish row = base_row();
        row.target = target.name;
        row.range_km = target.range;
        row.rtlt_seconds = target.rtlt;
        // Band and power come from the downlink alone; an uplink adds nothing but its rate.
        if (d != nullptr) {
            row.band = d->band;
            row.downlink_rate_bps = rate(d->data_rate);
            row.signal_power_dbm = d->power;
        }
        if (const Signal* u = up.first_for(target.name)) {
            row.uplink_rate_bps = rate(u->data_rate);
        }
        rows_.push_back(std::move(row));
    }
}

DsnFeedBuilder::SignalIndex::SignalIndex(const std::vector<Signal>& signals) : signals_(signals) {
    if (signals.size() <= kScanLimit) return;
    std::size_t size = 16;
    while (size < 2 * signals.size()) size *= 2;
    // The size is a power of two, so the mask can replace a modulo, and at least twice the signal
    // count: 9 signals need 18 and get 32 slots, mask 31. At least half the slots stay empty,
    // which ends every probe.
    slots_.assign(size, Slot{});
    mask_ = size - 1;
    for (std::size_t i = 0; i < signals.size(); ++i) {
        if (!signals[i].spacecraft) continue;
        const std::string& name = *signals[i].spacecraft;
        const std::size_t hash = std::hash<std::string_view>{}(name);
        std::size_t at = hash & mask_;
        // A spacecraft already in the table keeps its first signal.
        while (slots_[at].signal != 0 && !holds(slots_[at], hash, name)) at = (at + 1) & mask_;
        // Stored as i + 1 because 0 marks an empty slot; signal 0 is kept as 1.
        if (slots_[at].signal == 0) slots_[at] = Slot{static_cast<uint32_t>(i + 1), tag(hash)};
    }
}

const DsnFeedBuilder::Signal* DsnFeedBuilder::SignalIndex::first_for(std::string_view name) const {
    if (slots_.empty()) {
        for (const Signal& s : signals_) {
            if (s.spacecraft && *s.spacecraft == name) return &s;
        }
        return nullptr;
    }
    const std::size_t hash = std::hash<std::string_view>{}(name);
    // Walks the same slots as the constructor did, so the first empty one proves the name absent.
    // The pointer returned leads into the indexed vector.
    for (std::size_t at = hash & mask_; slots_[at].signal != 0; at = (at + 1) & mask_) {
        if (holds(slots_[at], hash, name)) return &signals_[slots_[at].signal - 1];
    }
    return nullptr;
}

bool DsnFeedBuilder::SignalIndex::holds(Slot slot, std::size_t hash, std::string_view name) const {
    // The tag spares most reads of a signal that is not the one sought.
    return slot.tag == tag(hash) && *signals_[slot.signal - 1].spacecraft == name;
}

}  // namespace vantorel::dsn
