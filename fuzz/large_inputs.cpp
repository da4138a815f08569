/*
 * Builds large, repeatable inputs as seeds for the fuzz targets. large_seeds() maps a target's
 * name to its builders, several of which append whole records until a byte size is nearly used up
 * and then write the closing text. Two of the dish feeds share their closing string, and
 * horizons_reply() wraps the table from vector_table() in JSON. Nothing is random, so equal
 * arguments give equal bytes.
 */
#include "large_inputs.hpp"

#include "missions/bundled_missions.hpp"

namespace vantorel::fuzz {
namespace {

// Numbers stay as text and go into the XML as written. The id has no sign: signal() puts a minus
// before it, target() does not.
struct Spacecraft {
    const char* name;
    const char* id;
    const char* range;
    const char* rtlt;
};

constexpr Spacecraft kCraft[] = {
    {"JNO", "61", "6.51e+08", "4350.2"},  {"VGR1", "31", "2.47e+10", "164800"},
    {"MRO", "74", "3.55e+08", "2370.1"},  {"JWST", "170", "1.48e+06", "9.89"},
    {"KPLO", "155", "3.87e+05", "2.581"}, {"SOHO", "21", "1.64e+06", "10.94"},
    {"LUCY", "49", "7.12e+08", "4750.5"}, {"M20", "168", "3.55e+08", "2370.1"},
};

std::string signal(const char* element, bool active, const char* rate, const char* frequency,
                   const char* band, const char* power, const Spacecraft& c) {
    return std::string("    <") + element + " active=\"" + (active ? "true" : "false") +
           "\" signalType=\"" + (active ? "data" : "none") + "\" dataRate=\"" + rate +
           "\" frequency=\"" + frequency + "\" band=\"" + band + "\" power=\"" + power +
           "\" spacecraft=\"" + c.name + "\" spacecraftID=\"-" + c.id + "\"/>\n";
}

std::string target(const Spacecraft& c) {
    return std::string("    <target name=\"") + c.name + "\" id=\"" + c.id + "\" uplegRange=\"" +
           c.range + "\" downlegRange=\"" + c.range + "\" rtlt=\"" + c.rtlt + "\"/>\n";
}

constexpr std::string_view kFeedEnd = "  <timestamp>1770497799000</timestamp>\n</dsn>\n";

}  // namespace

// size must be at least 600, as the loop's subtraction is unsigned. dishes_out may be null.
std::string many_dishes_feed(std::size_t size, int* dishes_out) {
    static const char* const kStations[][2] = {
        {"gdscc", "Goldstone"}, {"mdscc", "Madrid"}, {"cdscc", "Canberra"}};
    std::string x = "<?xml version='1.0' encoding='utf-8'?>\n<dsn>\n";
    int dishes = 0;
    int station = -1;
    while (x.size() < size - 600) {
        // Integer division gives 0 up to dish 333, 1 from 334 and 2 from 667. From dish 1000 it is
        // 3 or more, so no station is added and later dishes follow the last one.
        const int s = dishes * 3 / 1000;
        if (s != station && s < 3) {
            station = s;
            x += "  <station name=\"" + std::string(kStations[s][0]) + "\" friendlyName=\"" +
                 kStations[s][1] + "\" timeUTC=\"1770497799000\" timeZoneOffset=\"-28800000\"/>\n";
        }
        const Spacecraft& c = kCraft[dishes % 8];
        // Three places on in a table of eight, so the two craft always differ: dish 6 takes
        // entries 6 and 1.
        const Spacecraft& c2 = kCraft[(dishes + 3) % 8];
        x += "  <dish name=\"DSS" + std::to_string(10 + dishes % 60) + "\" azimuthAngle=\"" +
             std::to_string(dishes % 360) + "." + std::to_string(dishes % 10) +
             "\" elevationAngle=\"" + std::to_string(dishes % 90) +
             ".25\" windSpeed=\"5.556\" isMSPA=\"false\" isArray=\"false\" isDDOR=\"false\" "
             "activity=\"Spacecraft Telemetry, Tracking, &amp; Command\">\n";
        if (dishes % 10 == 9) {
            x += "    <target name=\"DSN\" id=\"99\" uplegRange=\"-1\" downlegRange=\"-1\" "
                 "rtlt=\"-1\"/>\n";
        } else {
            x += signal("upSignal", true, "2000", "7183", "X", "18.2", c);
            x += signal("upSignal", false, "0", "0", "S", "0", c2);
            x += signal("downSignal", true, "2.000e+05", "8404000000", "X", "-130.5", c);
            x += signal("downSignal", false, "0", "0", "S", "-480", c2);
            x += target(c);
            // Dishes 0, 4 and 8 list both craft; in the others the inactive signals name one that
            // has no target there.
            if (dishes % 4 == 0) x += target(c2);
        }
        x += "  </dish>\n";
        ++dishes;
    }
    x += kFeedEnd;
    if (dishes_out != nullptr) *dishes_out = dishes;
    return x;
}

std::string one_dish_feed(std::size_t size) {
    std::string x =
        "<?xml version='1.0' encoding='utf-8'?>\n<dsn>\n"
        "<station name=\"gdscc\" friendlyName=\"Goldstone\"/>\n"
        "<dish name=\"DSS14\" azimuthAngle=\"224.5\" elevationAngle=\"64\">\n";
    constexpr std::string_view kDishEnd = "</dish>\n";
    // Room for the longest element before the closing text.
    const std::size_t limit = size - kFeedEnd.size() - kDishEnd.size() - 64;
    // Groups of 13 short signals and 29 short targets. Every tenth target names a signal three
    // groups on; the others name none, so a plain scan passes over every signal for them.
    for (int group = 0; x.size() < limit; ++group) {
        // Both inner loops test the limit again, so a group can stop partway. The longest signal
        // is 58 bytes plus its number, so six digits fill the 64 spare bytes.
        for (int k = 0; k < 13 && x.size() < limit; ++k) {
            x += k % 2 == 0 ? "<downSignal" : "<upSignal";
            x += " active=\"true\" dataRate=\"160\" spacecraft=\"S" +
                 std::to_string(group * 13 + k) + "\"/>\n";
        }
        for (int j = 0; j < 29 && x.size() < limit; ++j) {
            // In group 0 the targets at 0, 10 and 20 name S39, S49 and S46, which group 3 writes
            // later.
            x += "<target name=\"" +
                 (j % 10 == 0 ? "S" + std::to_string((group + 3) * 13 + j % 13)
                              : "T" + std::to_string(group * 29 + j)) +
                 "\"/>\n";
        }
    }
    x += kDishEnd;
    x += kFeedEnd;
    return x;
}

// With a name of 500,000 characters and 12,000 dishes the text is about 1 MB, yet one copy of the
// name per dish would take 6 GB.
std::string copied_name_feed(std::size_t name_length, int dishes) {
    std::string x = "<dsn><station name=\"gdscc\" friendlyName=\"";
    x.append(name_length, 'G');
    x += "\"/>";
    for (int i = 0; i < dishes; ++i) x += "<dish name=\"D\"><target name=\"EM2\"/></dish>";
    x += "<timestamp>1693999980000</timestamp></dsn>";
    return x;
}

std::string vector_table(std::size_t size) {
    std::string x =
        "Target body name: Probe (-31)\n"
        "Center body name: Sun (10)\n"
        "*******************************************************************************\n"
        "$$SOE\n";
    constexpr std::string_view kEnd = "$$EOE\n";
    // Adding on the left keeps a small size from wrapping; it gives a table without records.
    for (long jd = 0; x.size() + 200 + kEnd.size() < size; ++jd) {
        const long day = jd % 28 + 1;
        x += std::to_string(2460310 + jd) + ".500000000 = A.D. 2024-Jan-" + (day < 10 ? "0" : "") +
             std::to_string(day) + " 00:00:00.0000 TDB \n";
        x += " X =-2.672412436463215E+07 Y = 1.326024338917640E+08 Z = 5.618706024101813E+07\n";
        x += " VX=-2.985401069340098E+01 VY=-4.992046044838839E+00 VZ=-2.163969556498924E+00\n";
    }
    x += kEnd;
    return x;
}

std::string horizons_reply(std::size_t size) {
    const std::string head = R"({"signature":{"source":"NASA/JPL Horizons API","version":"1.2"},)"
                             R"("result":")";
    // The tenth held back leaves room for the wrapper and for escaping, which turns each newline
    // into two bytes.
    const std::string table = vector_table(size * 9 / 10);
    std::string x = head;
    x.reserve(size);
    for (const char c : table) {
        // The table has no quotes or backslashes, so newline is the one character JSON needs
        // escaped.
        if (c == '\n') {
            x += "\\n";
        } else {
            x += c;
        }
    }
    x += "\"}";
    return x;
}

std::string mission_list(std::size_t size) {
    const std::string_view all = BUNDLED_MISSIONS_JSON;
    // Takes what lies between the outer brackets: with '[' at 0 and ']' at 9, the 8 characters
    // from 1 on.
    const std::string_view inner =
        all.substr(all.find('[') + 1, all.rfind(']') - all.find('[') - 1);
    std::string x = "[";
    x.reserve(size);
    // Staying strictly below size leaves three bytes, for the comma, the closing bracket and the
    // newline.
    while (x.size() + inner.size() + 2 < size) {
        if (x.size() > 1) x += ',';
        x += inner;
    }
    x += "]\n";
    return x;
}

std::vector<Seed> large_seeds(std::string_view target) {
    if (target == "dsn_xml_fuzz") {
        return {{"one_dish.xml", one_dish_feed(kDsnCap)},
                {"many_dishes.xml", many_dishes_feed(kDsnCap)},
                {"copied_name.xml", copied_name_feed(500'000, 12'000)}};
    }
    if (target == "horizons_response_fuzz") {
        return {{"large_result.json", horizons_reply(kHorizonsCap)}};
    }
    if (target == "vector_table_fuzz") return {{"large_table.txt", vector_table(kHorizonsCap)}};
    if (target == "mission_list_fuzz") {
        return {{"large_list.json", mission_list(kMissionListCap)}};
    }
    // An unknown target name yields no seeds and is not an error.
    return {};
}

}  // namespace vantorel::fuzz
