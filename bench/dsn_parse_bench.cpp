// Reads one generated 1 MiB feed (about a thousand dishes) into a DsnStatus three ways: with our
// reader, with libxml2's xmlTextReader and with expat. All three collect every attribute of every
// element into the same map and drive the same feed state machine, so they differ only in the
// XML reading. Prints MB/s per reader and our speed relative to each peer.
#include <benchmark/benchmark.h>
#include <expat.h>
#include <libxml/xmlreader.h>
#include "bench_support.hpp"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "dsn/dsn_feed_builder.hpp"
#include "dsn/dsn_parser.hpp"

namespace {

using vantorel::AttributeMap;
using vantorel::DsnStatus;
using vantorel::dsn::DsnFeedBuilder;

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

std::string generate_feed(std::size_t target_size, int* dishes_out) {
    static const char* const kStations[][2] = {
        {"gdscc", "Goldstone"}, {"mdscc", "Madrid"}, {"cdscc", "Canberra"}};
    std::string x = "<?xml version='1.0' encoding='utf-8'?>\n<dsn>\n";
    int dishes = 0;
    int station = -1;
    while (x.size() < target_size - 600) {
        const int s = dishes * 3 / 1000;
        if (s != station && s < 3) {
            station = s;
            x += "  <station name=\"" + std::string(kStations[s][0]) + "\" friendlyName=\"" +
                 kStations[s][1] + "\" timeUTC=\"1770497799000\" timeZoneOffset=\"-28800000\"/>\n";
        }
        const Spacecraft& c = kCraft[dishes % 8];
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
            if (dishes % 4 == 0) x += target(c2);
        }
        x += "  </dish>\n";
        ++dishes;
    }
    x += "  <timestamp>1770497799000</timestamp>\n</dsn>\n";
    *dishes_out = dishes;
    return x;
}

const std::string& feed() {
    static int dishes = 0;
    static const std::string f = [] {
        std::string g = generate_feed(1 << 20, &dishes);
        std::printf("feed: %zu bytes, %d dishes\n", g.size(), dishes);
        return g;
    }();
    return f;
}

DsnStatus parse_ours(const std::string& xml) {
    auto r = vantorel::parse_dsn_xml(xml);
    if (!r) std::abort();
    return std::move(r).value();
}

DsnStatus parse_libxml2(const std::string& xml) {
    xmlTextReaderPtr reader =
        xmlReaderForMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, 0);
    if (reader == nullptr) std::abort();
    DsnFeedBuilder builder;
    AttributeMap attributes;
    int rc;
    while ((rc = xmlTextReaderRead(reader)) == 1) {
        switch (xmlTextReaderNodeType(reader)) {
            case XML_READER_TYPE_ELEMENT: {
                attributes.clear();
                const auto* name = reinterpret_cast<const char*>(xmlTextReaderConstName(reader));
                while (xmlTextReaderMoveToNextAttribute(reader) == 1) {
                    attributes.insert_or_assign(
                        reinterpret_cast<const char*>(xmlTextReaderConstName(reader)),
                        reinterpret_cast<const char*>(xmlTextReaderConstValue(reader)));
                }
                builder.start_element(name, attributes);
                break;
            }
            case XML_READER_TYPE_END_ELEMENT:
                builder.end_element(reinterpret_cast<const char*>(xmlTextReaderConstName(reader)));
                break;
            case XML_READER_TYPE_TEXT:
            case XML_READER_TYPE_WHITESPACE:
            case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
                builder.text(reinterpret_cast<const char*>(xmlTextReaderConstValue(reader)));
                break;
            default:
                break;
        }
    }
    xmlFreeTextReader(reader);
    if (rc != 0) std::abort();
    return builder.finish();
}

// Expat hands character data in pieces; they are joined until the next tag.
struct ExpatState {
    DsnFeedBuilder builder;
    AttributeMap attributes;
    std::string text;
    bool has_text = false;

    void flush_text() {
        if (!has_text) return;
        builder.text(text);
        text.clear();
        has_text = false;
    }
};

DsnStatus parse_expat(const std::string& xml) {
    XML_Parser parser = XML_ParserCreate(nullptr);
    ExpatState state;
    XML_SetUserData(parser, &state);
    XML_SetElementHandler(
        parser,
        [](void* user, const XML_Char* name, const XML_Char** atts) {
            auto* s = static_cast<ExpatState*>(user);
            s->flush_text();
            s->attributes.clear();
            for (int i = 0; atts[i] != nullptr; i += 2) {
                s->attributes.insert_or_assign(atts[i], atts[i + 1]);
            }
            s->builder.start_element(name, s->attributes);
        },
        [](void* user, const XML_Char* name) {
            auto* s = static_cast<ExpatState*>(user);
            s->flush_text();
            s->builder.end_element(name);
        });
    XML_SetCharacterDataHandler(parser, [](void* user, const XML_Char* data, int len) {
        auto* s = static_cast<ExpatState*>(user);
        s->text.append(data, static_cast<std::size_t>(len));
        s->has_text = true;
    });
    if (XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), 1) != XML_STATUS_OK) {
        std::abort();
    }
    state.flush_text();
    XML_ParserFree(parser);
    return state.builder.finish();
}

// The three must agree on everything but the parse-time stamps of the rows.
bool same_rows(DsnStatus a, DsnStatus b) {
    for (auto* s : {&a, &b}) {
        for (auto& st : s->stations)
            for (auto& d : st.dishes) d.timestamp = {};
    }
    return a == b;
}

void BM_Ours(benchmark::State& state) {
    const std::string& xml = feed();
    for (auto _ : state) benchmark::DoNotOptimize(parse_ours(xml));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
}

void BM_Libxml2TextReader(benchmark::State& state) {
    const std::string& xml = feed();
    for (auto _ : state) benchmark::DoNotOptimize(parse_libxml2(xml));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
}

void BM_Expat(benchmark::State& state) {
    const std::string& xml = feed();
    for (auto _ : state) benchmark::DoNotOptimize(parse_expat(xml));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
}

BENCHMARK(BM_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Libxml2TextReader)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Expat)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    const std::string& xml = feed();
    const DsnStatus ours = parse_ours(xml);
    std::size_t rows = 0;
    for (const auto& s : ours.stations) rows += s.dishes.size();
    std::printf("rows: %zu in %zu stations\n", rows, ours.stations.size());
    if (!same_rows(ours, parse_libxml2(xml)) || !same_rows(ours, parse_expat(xml))) {
        std::fprintf(stderr, "the readers disagree on the feed\n");
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    vantorel::bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double ours_us = reporter.time("BM_Ours");
    if (ours_us <= 0) return 0;
    for (const char* peer : {"BM_Libxml2TextReader", "BM_Expat"}) {
        const double peer_us = reporter.time(peer);
        if (peer_us <= 0) continue;
        // Times are in microseconds; MiB/s as the counters above show them.
        constexpr double kMiBPerByteUs = 1e6 / (1 << 20);
        std::printf("ours vs %s: %.2fx (%.0f MiB/s vs %.0f MiB/s)\n", peer + 3, peer_us / ours_us,
                    static_cast<double>(xml.size()) / ours_us * kMiBPerByteUs,
                    static_cast<double>(xml.size()) / peer_us * kMiBPerByteUs);
    }
    return 0;
}
