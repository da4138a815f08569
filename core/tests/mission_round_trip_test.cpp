// Missions written as JSON and read back give the same records: generated lists with awkward
// texts, absent and present optional values and extreme numbers.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

#include "json/writer.hpp"
#include "missions/mission_list_reader.hpp"
#include "missions/mission_writer.hpp"

namespace vantorel {
namespace {

// All values come from one mt19937_64, whose sequence the standard fixes for a given seed, so the
// seed printed by a failing check rebuilds the same list. This holds only while the draws keep
// their order: adding, removing or swapping one changes what is generated after it.
class Generator {
  public:
    explicit Generator(uint64_t seed) : rng_(seed) {}

    Mission mission() {
        Mission m;
        m.id = text();
        m.name = text();
        m.agency = text();
        m.spacecraft = text();
        m.naif_id = i32();
        m.dsn_target_name = text();
        // The cast checks nothing, so the bound alone limits the value: below(7) gives 0 to 6. The
        // other enum casts here work the same way.
        m.status = static_cast<MissionStatus>(below(7));
        m.mission_type = static_cast<MissionType>(below(7));
        m.launch_date = date_time();
        m.launch_vehicle = text();
        m.launch_site = text();
        m.destination = text();
        if (coin()) m.end_date = date_time();
        m.description = text();
        if (coin()) m.image_url = text();
        if (coin()) m.info_url = text();
        m.reference_frame = static_cast<ReferenceFrame>(below(3));
        for (size_t n = below(3); n > 0; --n) {
            // Braced initialisers are evaluated left to right, so the five text() draws keep one
            // order with every compiler; function arguments would not promise that.
            CrewMember c{text(), text(), text(), text(), text(), std::nullopt};
            if (coin()) c.image_url = text();
            m.crew.push_back(std::move(c));
        }
        for (size_t n = below(4); n > 0; --n) m.milestones.push_back(milestone());
        return m;
    }

  private:
    Milestone milestone() {
        Milestone ms;
        ms.name = text();
        ms.description = text();
        if (coin()) ms.met_seconds = f64();
        if (coin()) ms.date = date_time();
        ms.status = static_cast<MilestoneStatus>(below(3));
        ms.notify = coin();
        if (coin()) ms.horizons_approach_naif = i32();
        return ms;
    }

    size_t below(size_t n) { return static_cast<size_t>(rng_() % n); }
    bool coin() { return rng_() % 2 == 0; }

    // Control bytes, quotes, backslashes, slashes, DEL and characters of two to four bytes.
    std::string text() {
        static const char* const kPieces[] = {
            "a",
            "Z",
            " ",
            "\"",
            "\\",
            "/",
            "\x7f",
            "\x01",
            "\x1f",
            "\b",
            "\f",
            "\n",
            "\r",
            "\t",
            "\xc3\xa9",
            "\xe2\x80\x93",
            "\xe2\x80\x94",
            "\xf0\x9f\x9a\x80",
            "\xef\xbf\xbf",
            "\\u0041",
            "}",
            "[",
        };
        std::string out;
        // A zero byte needs push_back, because appending a C string stops at its terminator.
        if (below(8) == 0) out.push_back('\0');
        for (size_t n = below(12); n > 0; --n) out += kPieces[below(std::size(kPieces))];
        return out;
    }

    int32_t i32() {
        switch (below(4)) {
            case 0:
                return std::numeric_limits<int32_t>::min();
            case 1:
                return std::numeric_limits<int32_t>::max();
            case 2:
                // Made signed before the subtraction: a draw of 0 gives -1000, where size_t would
                // wrap.
                return static_cast<int32_t>(below(2001)) - 1000;
            default:
                return static_cast<int32_t>(static_cast<uint32_t>(rng_()));
        }
    }

    double f64() {
        // For double, min() is the smallest positive normal value, not the most negative one,
        // hence the separate -max().
        static const double kEdges[] = {0.0,
                                        -0.0,
                                        1e15,
                                        1e16,
                                        0.00001,
                                        0.000001,
                                        421200,
                                        5e-324,
                                        -std::numeric_limits<double>::max(),
                                        std::numeric_limits<double>::max(),
                                        std::numeric_limits<double>::min(),
                                        9007199254740993.0};
        if (coin()) return kEdges[below(std::size(kEdges))];
        // Infinities and NaN are drawn again: JSON has no number for them, and a NaN never equals
        // itself. They are about one pattern in 2048, so the loop rarely repeats.
        for (;;) {  // any finite bit pattern
            const double v = std::bit_cast<double>(static_cast<uint64_t>(rng_()));
            if (std::isfinite(v)) return v;
        }
    }

    // Years beyond four digits too, every fraction form and leap seconds.
    UtcDateTime date_time() {
        const int64_t year = static_cast<int64_t>(below(25'001)) - 5'000;
        const unsigned month = static_cast<unsigned>(below(12) + 1);
        // The day depends on the year and month already drawn, so 29 February appears only in leap
        // years.
        const unsigned day = static_cast<unsigned>(below(days_in_month(year, month)) + 1);
        const unsigned hour = static_cast<unsigned>(below(24));
        const unsigned minute = static_cast<unsigned>(below(60));
        unsigned second = static_cast<unsigned>(below(60));
        uint32_t nanos = 0;
        switch (below(5)) {
            case 0:
                break;
            case 1:
                nanos = static_cast<uint32_t>(below(1000)) * 1'000'000;
                break;
            case 2:
                nanos = static_cast<uint32_t>(below(1'000'000)) * 1'000;
                break;
            case 3:
                nanos = static_cast<uint32_t>(below(1'000'000'000));
                break;
            default:
                second = 59;
                // A leap second is second 59 with nanos of a full second or more: 1'250'000'000
                // stands for 60.25 seconds into the minute.
                nanos = 1'000'000'000 + static_cast<uint32_t>(below(1'000'000'000));
        }
        return *make_utc(year, month, day, hour, minute, second, nanos);
    }

    std::mt19937_64 rng_;
};

TEST(MissionRoundTripTest, GeneratedListsReadBackEqual) {
    for (uint64_t seed = 1; seed <= 400; ++seed) {
        Generator gen(seed);
        std::vector<Mission> missions;
        // List sizes cycle through 1, 2, 3 and 0, so every fourth seed covers the empty list.
        for (size_t n = seed % 4; n > 0; --n) missions.push_back(gen.mission());

        json::Output out;
        out.list(missions, [](const Mission& m, json::Output& o) { serialize(m, o); });
        const std::string text = out.take();

        auto from_text = parse_mission_list(text);
        // ASSERT rather than EXPECT, because value() below needs a successful parse.
        ASSERT_TRUE(from_text.ok())
            << "seed " << seed << ": " << from_text.error().display() << "\n"
            << text;
        EXPECT_EQ(from_text.value(), missions) << "seed " << seed << "\n" << text;

        // The same text goes through the second entry point, which must give the same records.
        auto from_bytes = parse_mission_list_from_bytes(text);
        ASSERT_TRUE(from_bytes.ok()) << "seed " << seed << ": " << from_bytes.error().display();
        EXPECT_EQ(from_bytes.value(), missions) << "seed " << seed;
    }
}

}  // namespace
}  // namespace vantorel
