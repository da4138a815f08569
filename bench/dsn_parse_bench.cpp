// Reads one generated 1 MiB feed (about a thousand dishes) into a DsnStatus three ways: with our
// reader, with libxml2's xmlTextReader and with expat. All three collect every attribute of every
// element into the same map and drive the same feed state machine, so they differ only in the
// XML reading. Prints MB/s per reader and our speed relative to each peer. A second 1 MiB feed,
// one dish with thousands of targets and signals, is read by ours and its cost per byte set
// beside the ordinary feed's.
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
#include "large_inputs.hpp"

namespace {

using vantorel::AttributeMap;
using vantorel::DsnStatus;
using vantorel::dsn::DsnFeedBuilder;

const std::string& feed() {
    static int dishes = 0;
    static const std::string f = [] {
        std::string g = vantorel::fuzz::many_dishes_feed(1 << 20, &dishes);
        std::printf("feed: %zu bytes, %d dishes\n", g.size(), dishes);
        return g;
    }();
    return f;
}

// One dish with thousands of targets and signals, most of which pair with nothing.
const std::string& one_dish() {
    static const std::string f = [] {
        std::string g = vantorel::fuzz::one_dish_feed(1 << 20);
        std::printf("one-dish feed: %zu bytes\n", g.size());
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

void BM_OursOneDish(benchmark::State& state) {
    const std::string& xml = one_dish();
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
BENCHMARK(BM_OursOneDish)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Libxml2TextReader)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Expat)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    vantorel::bench::keep_freed_memory();
    const std::string& xml = feed();
    const DsnStatus ours = parse_ours(xml);
    std::size_t rows = 0;
    for (const auto& s : ours.stations) rows += s.dishes.size();
    std::printf("rows: %zu in %zu stations\n", rows, ours.stations.size());
    for (const std::string* f : {&xml, &one_dish()}) {
        if (!same_rows(parse_ours(*f), parse_libxml2(*f)) ||
            !same_rows(parse_ours(*f), parse_expat(*f))) {
            std::fprintf(stderr, "the readers disagree on a feed\n");
            return 1;
        }
    }

    benchmark::Initialize(&argc, argv);
    vantorel::bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double ours_us = reporter.time("BM_Ours");
    if (ours_us <= 0) return 0;
    // Cost per byte of the one-dish feed beside the ordinary one (the goal: within 2x).
    const auto per_byte = [&](const char* name, const std::string& f, bool cpu) {
        const double us = cpu ? reporter.cpu_time(name) : reporter.time(name);
        return us * 1e3 / static_cast<double>(f.size());
    };
    if (reporter.time("BM_OursOneDish") > 0) {
        for (const bool cpu : {false, true}) {
            const double ordinary = per_byte("BM_Ours", xml, cpu);
            const double crowded = per_byte("BM_OursOneDish", one_dish(), cpu);
            std::printf("ns per byte (%s): ordinary feed %.2f, one-dish feed %.2f (%.2fx)\n",
                        cpu ? "CPU" : "wall", ordinary, crowded, crowded / ordinary);
        }
    }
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
