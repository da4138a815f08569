// Reads one generated 1 MiB feed (about a thousand dishes) into a DsnStatus three ways: with our
// reader, with libxml2's xmlTextReader and with expat. All three collect every attribute of every
// element into the same map and drive the same feed state machine, so they differ only in the
// XML reading. Prints MB/s per reader and our speed relative to each peer. Two other feeds are
// read by ours and their cost per byte, in time and in peak heap, set beside the ordinary feed's:
// one dish with thousands of targets and signals (256 KiB, as large as its status may be), and
// the 1 MB feed whose one long station name every row would copy, which is refused.
#include <benchmark/benchmark.h>
#include <expat.h>
#include <libxml/xmlreader.h>
#include <malloc.h>
#include "bench_support.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "dsn/dsn_feed_builder.hpp"
#include "dsn/dsn_parser.hpp"
#include "dsn/status_size.hpp"
#include "json/writer.hpp"
#include "large_inputs.hpp"
#include "missions/live_records_writer.hpp"

// The heap in use and its peak, for the memory a parse takes.
namespace {
std::atomic<std::size_t> heap_in_use{0};
std::atomic<std::size_t> heap_peak{0};
}  // namespace

// The replaced pair allocates with malloc and frees with free; GCC does not see that through the
// inlined calls.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    void* p = std::malloc(n == 0 ? 1 : n);
    if (p == nullptr) throw std::bad_alloc();
    const std::size_t now = heap_in_use += malloc_usable_size(p);
    std::size_t peak = heap_peak.load(std::memory_order_relaxed);
    while (now > peak && !heap_peak.compare_exchange_weak(peak, now)) {
    }
    return p;
}
void operator delete(void* p) noexcept {
    if (p == nullptr) return;
    heap_in_use -= malloc_usable_size(p);
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}
#pragma GCC diagnostic pop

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
        std::string g = vantorel::fuzz::one_dish_feed(256 << 10);
        std::printf("one-dish feed: %zu bytes\n", g.size());
        return g;
    }();
    return f;
}

// The feed of the report: a name of 500,000 letters and 12,000 dishes (1,004,086 bytes).
const std::string& copied_name() {
    static const std::string f = [] {
        std::string g = vantorel::fuzz::copied_name_feed(500'000, 12'000);
        std::printf("copied-name feed: %zu bytes\n", g.size());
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

void BM_OursCopiedName(benchmark::State& state) {
    const std::string& xml = copied_name();
    for (auto _ : state) {
        auto r = vantorel::parse_dsn_xml(xml);
        if (r.ok()) std::abort();
        benchmark::DoNotOptimize(r);
    }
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
BENCHMARK(BM_OursCopiedName)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Libxml2TextReader)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Expat)->Unit(benchmark::kMicrosecond);

// The heap one parse of the feed takes at its peak, beyond what was in use before (the feed
// itself is not counted), per byte of the feed.
double peak_heap_per_byte(const std::string& xml) {
    const std::size_t before = heap_in_use.load();
    heap_peak = before;
    { auto r = vantorel::parse_dsn_xml(xml); }
    return static_cast<double>(heap_peak.load() - before) / static_cast<double>(xml.size());
}

std::size_t json_size(const DsnStatus& status) {
    vantorel::json::Output out;
    vantorel::serialize(status, out);
    return out.take().size();
}

// What one copy of a status holds: its estimate (the limit's measure), and its JSON for the page.
void print_copy(const char* name, const DsnStatus& status) {
    std::printf("%s: status estimate %zu bytes, JSON %zu bytes\n", name,
                vantorel::dsn::status_size(status), json_size(status));
}

}  // namespace

int main(int argc, char** argv) {
    vantorel::bench::keep_freed_memory();
    const std::string& xml = feed();
    const DsnStatus ours = parse_ours(xml);
    std::size_t rows = 0;
    for (const auto& s : ours.stations) rows += s.dishes.size();
    std::printf("rows: %zu in %zu stations\n", rows, ours.stations.size());
#ifdef VANTOREL_REAL_DATA_DIR
    if (std::ifstream in{VANTOREL_REAL_DATA_DIR "/dsn/dsn_minipulse_2023-09-06.xml"}) {
        const std::string real{std::istreambuf_iterator<char>(in), {}};
        print_copy("real feed (2023-09-06)", parse_ours(real));
    }
#endif
    print_copy("ordinary feed", ours);
    print_copy("one-dish feed", parse_ours(one_dish()));
    {
        // The largest status of the copied-name shape within the limit, names of 1000 letters.
        const std::size_t row = vantorel::dsn::kRowCost + 1009;
        const int fits = static_cast<int>(
            (vantorel::dsn::kStatusLimit - vantorel::dsn::kStationCost - 1005) / row);
        print_copy("largest copied-name status",
                   parse_ours(vantorel::fuzz::copied_name_feed(1000, fits)));
    }
    // The one-dish shape at the body limit is refused once its rows reach the status limit.
    const std::string one_dish_at_cap = vantorel::fuzz::one_dish_feed(vantorel::fuzz::kDsnCap);
    std::printf(
        "peak heap per feed byte: ordinary %.2f, one-dish %.2f, one-dish of 1 MiB (refused) "
        "%.2f, copied-name (refused) %.2f\n",
        peak_heap_per_byte(xml), peak_heap_per_byte(one_dish()),
        peak_heap_per_byte(one_dish_at_cap), peak_heap_per_byte(copied_name()));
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
    if (reporter.time("BM_OursOneDish") > 0 && reporter.time("BM_OursCopiedName") > 0) {
        for (const bool cpu : {false, true}) {
            const double ordinary = per_byte("BM_Ours", xml, cpu);
            const double crowded = per_byte("BM_OursOneDish", one_dish(), cpu);
            const double copied = per_byte("BM_OursCopiedName", copied_name(), cpu);
            std::printf(
                "ns per byte (%s): ordinary feed %.2f, one-dish feed %.2f (%.2fx), copied-name "
                "feed %.2f (%.2fx)\n",
                cpu ? "CPU" : "wall", ordinary, crowded, crowded / ordinary, copied,
                copied / ordinary);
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
