/*
 * Follows a log event from the filter that admits it, through the formatting of its line, to the
 * descriptor it is written to. Filter text is parsed into directives that decide by target and
 * level, and a missing or invalid text gives way to a default. The filter and line tests work on
 * plain values, while the console test shares one logger and one temporary file among threads. The
 * last tests change environment variables, and the final one also installs the global logger,
 * which cannot be replaced afterwards.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/env.hpp"
#include "log/console.hpp"
#include "log/filter.hpp"

namespace vantorel::log {
namespace {

using vantorel::env_text;

// The bare level applies to targets that no named directive covers; the two named ones lower the
// threshold to DEBUG for themselves and what lies beneath them.
constexpr std::string_view kDefault = "info,quorvane_core=debug,quorvane_app=debug";

struct FilterCase {
    std::string_view filter;
    std::string_view target;
    Level level;
    bool passes;
};

// Two directives of the default match quorvane_core::service: the bare info and
// quorvane_core=debug. The longer one decides, so Debug passes although info alone would stop it,
// and Trace still fails.
TEST(LogFilterTest, MostSpecificTargetDecides) {
    const FilterCase cases[] = {
        // The default filter: our own events down to DEBUG, everyone else's from INFO up.
        {kDefault, "quorvane_core::service", Level::Debug, true},
        {kDefault, "quorvane_core::service", Level::Trace, false},
        {kDefault, "quorvane_core", Level::Debug, true},
        {kDefault, "webkit::net", Level::Info, true},
        {kDefault, "webkit::net", Level::Debug, false},
        // A target covers only what lies beneath it at a "::" boundary.
        {kDefault, "quorvane_corex", Level::Debug, false},
        {kDefault, "quorvane", Level::Debug, false},
        {"warn", "quorvane_core::service", Level::Debug, false},
        {"warn", "quorvane_core::service", Level::Info, false},
        {"warn", "quorvane_core::service", Level::Warn, true},
        {"warn", "anything", Level::Error, true},
        // The longer target wins whatever the order; among equal ones the last.
        {"quorvane_core::service=error,quorvane_core=trace", "quorvane_core::service", Level::Warn,
         false},
        {"quorvane_core::service=error,quorvane_core=trace", "quorvane_core::horizons",
         Level::Trace, true},
        {"quorvane_core=off,quorvane_core=info", "quorvane_core", Level::Info, true},
        {"debug,info", "x", Level::Debug, false},
        // "off" lets nothing through, also ERROR.
        {"off", "quorvane_core::service", Level::Error, false},
        {"info,quorvane_core::horizons=off", "quorvane_core::horizons", Level::Error, false},
        {"info,quorvane_core::horizons=off", "quorvane_core::service", Level::Info, true},
        // Without a level alone, other targets get nothing.
        {"quorvane_core=trace", "other", Level::Error, false},
        // The empty filter has no directive and passes nothing.
        {"", "quorvane_core::service", Level::Error, false},
        // Letter case of levels and blanks around directives do not matter.
        {" WARN , quorvane_core = Debug ", "quorvane_core::service", Level::Debug, true},
        {" WARN , quorvane_core = Debug ", "other", Level::Info, false},
    };
    for (const auto& c : cases) {
        auto filter = Filter::parse(c.filter);
        // ASSERT and not EXPECT, since the next statement dereferences the filter.
        ASSERT_TRUE(filter) << c.filter;
        EXPECT_EQ(filter->enabled(c.target, c.level), c.passes)
            << "filter '" << c.filter << "' target " << c.target << " level "
            << level_name(c.level);
    }
}

// One bad directive rejects the whole text: "info,bogus" does not keep its valid half. The
// fallback is recognised by two answers together, Debug passing for quorvane_core::service and
// failing for other, which neither a bare info nor a bare debug would give.
TEST(LogFilterTest, InvalidTextIsNoFilterAndFallsBackToTheDefault) {
    for (std::string_view text :
         {"not a filter", "loud", "quorvane_core=", "=info", "a=b=info", "quorvane_core=verbose",
          "quorvane core=info", "quorvane_core:::service=info", "::x=info", "info,bogus"}) {
        EXPECT_FALSE(Filter::parse(text)) << text;
        const Filter chosen = choose_filter(std::string(text), kDefault);
        EXPECT_TRUE(chosen.enabled("quorvane_core::service", Level::Debug)) << text;
        EXPECT_FALSE(chosen.enabled("other", Level::Debug)) << text;
    }
}

// An empty variable is a valid filter without directives, so it must not be treated like an absent
// one; the first silences everything, the second yields the default.
TEST(LogFilterTest, UnsetVariableGivesTheDefaultAndTheSetButEmptyOneSilencesAll) {
    const Filter unset = choose_filter(std::nullopt, kDefault);
    EXPECT_TRUE(unset.enabled("quorvane_core::service", Level::Debug));
    EXPECT_TRUE(unset.enabled("other", Level::Info));

    const Filter empty = choose_filter(std::string(), kDefault);
    for (Level level : {Level::Error, Level::Warn, Level::Info, Level::Debug})
        EXPECT_FALSE(empty.enabled("quorvane_core::service", level));

    const Filter warn = choose_filter(std::string("warn"), kDefault);
    EXPECT_FALSE(warn.enabled("quorvane_core::service", Level::Debug));
    EXPECT_TRUE(warn.enabled("quorvane_core::service", Level::Warn));
}

// The fraction has six digits here whatever the value, unlike in the JSON form: 678'901'234
// nanoseconds show as .678901 and zero as .000000. Levels are right-aligned to five characters,
// hence two blanks before INFO and one before ERROR. With colour on, that padding stays outside
// the escape sequences.
TEST(LogLineTest, CarriesTimeLevelTargetAndMessageWithColourOrWithout) {
    const Event event{Level::Info, "quorvane_core::service", "Loaded 13 bundled missions"};
    const UtcDateTime time = UtcDateTime::from_unix(1'735'787'045, 678'901'234);  // 2025-01-02
    EXPECT_EQ(format_line(event, time, false),
              "2025-01-02T03:04:05.678901Z  INFO quorvane_core::service: Loaded 13 bundled "
              "missions\n");
    EXPECT_EQ(format_line(event, time, true),
              "\x1b[2m2025-01-02T03:04:05.678901Z\x1b[0m  \x1b[32mINFO\x1b[0m "
              "\x1b[2mquorvane_core::service:\x1b[0m Loaded 13 bundled missions\n");
    const Event error{Level::Error, "quorvane_core::horizons", "x"};
    EXPECT_EQ(format_line(error, UtcDateTime::from_unix(0), false),
              "1970-01-01T00:00:00.000000Z ERROR quorvane_core::horizons: x\n");
    // A leap second shows as :60.
    EXPECT_EQ(format_line(error, UtcDateTime::from_unix(1'483'228'799, 1'500'000'000), false),
              "2016-12-31T23:59:60.500000Z ERROR quorvane_core::horizons: x\n");
}

// A raw newline in a message would start what looks like a new log line, and a raw ESC could
// recolour the terminal. Escaping covers the bytes below 0x20, DEL and the code points U+0080 to
// U+009F; U+00A0, right after that range, stays as it is.
TEST(LogLineTest, ControlCharactersAreEscapedAndEverythingElseStaysAsItIs) {
    struct Case {
        std::string_view message;
        std::string_view written;
    };
    // The case with the NUL gives its length, 8, because a view made from the bare literal would
    // stop after "nul".
    const Case cases[] = {
        {"Horizons API returned an error: bad\n\x1b[31mERROR forged\x1b[0m",
         "Horizons API returned an error: bad\\n\\u001b[31mERROR forged\\u001b[0m"},
        {"a\rb\tc", "a\\rb\\tc"},
        {std::string_view("nul\0del\x7f", 8), "nul\\u0000del\\u007f"},
        {"c1 \xc2\x80 \xc2\x9b \xc2\x9f", "c1 \\u0080 \\u009b \\u009f"},
        // Printable text, the system's own "\u2014" and "\u2192" and a backslash among it.
        {"\xc2\xa0 \xe2\x80\x94 \xe2\x86\x92 C:\\x \xc3\xa9",
         "\xc2\xa0 \xe2\x80\x94 \xe2\x86\x92 C:\\x \xc3\xa9"},
    };
    for (const auto& c : cases) {
        const Event event{Level::Error, "quorvane_core::service", std::string(c.message)};
        EXPECT_EQ(format_line(event, UtcDateTime::from_unix(0), false),
                  "1970-01-01T00:00:00.000000Z ERROR quorvane_core::service: " +
                      std::string(c.written) + "\n");
    }
    // The target is escaped just like the message, since it lands on the same line.
    const Event target{Level::Info, "a\nb", "m"};
    EXPECT_EQ(format_line(target, UtcDateTime::from_unix(0), false),
              "1970-01-01T00:00:00.000000Z  INFO a\\nb: m\n");
}

// An empty NO_COLOR counts as not set and leaves colour on.
TEST(LogLineTest, ColourIsOffOnlyWhenNoColorHasAValue) {
    EXPECT_TRUE(colour_from_no_color(std::nullopt));
    EXPECT_TRUE(colour_from_no_color(std::string()));
    EXPECT_FALSE(colour_from_no_color(std::string("1")));
}

// Writing has moved the file position to the end, so it is set back before reading. Appending by
// count keeps NUL bytes, and the loop ends when fread delivers nothing more.
std::string read_file(std::FILE* file) {
    std::rewind(file);
    std::string out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, file)) > 0) out.append(buf, n);
    return out;
}

TEST(ConsoleLoggerTest, LinesFromManyThreadsStayWholeAndFiltered) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    // The logger writes straight to the descriptor of this file, so the file has to stay open
    // until the threads have been joined.
    ConsoleLogger logger(*Filter::parse("quorvane_core=info"), false, fileno(file));
    const std::string payload(3000, 'p');  // long enough for writes to meet each other
    std::vector<std::thread> threads;
    // The threads share the logger by reference, but t is captured by copy because the loop goes
    // on changing it while they run.
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                logger.write({Level::Info, "quorvane_core::service",
                              "t" + std::to_string(t) + " " + payload});
                logger.write({Level::Debug, "quorvane_core::service", "dropped"});
            }
        });
    // Joining first makes sure that all lines are written before the file is read; destroying a
    // joinable std::thread would also end the program.
    for (auto& th : threads) th.join();

    std::istringstream lines(read_file(file));
    std::fclose(file);
    // Two mixed lines would break the pattern, since it asks for one time stamp and exactly 3000
    // payload characters up to the line's end.
    const std::regex shape(
        R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{6}Z  INFO quorvane_core::service: t\d p{3000})");
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        ASSERT_TRUE(std::regex_match(line, shape)) << line.substr(0, 80);
    }
    // The pattern proves each line whole; the count of 1600 proves that none was lost and that no
    // Debug event got through.
    EXPECT_EQ(count, 8 * 200);
}

// Invalid UTF-8 is reported as if the variable were unset, while an empty value stays a value. The
// filter choice relies on that difference.
TEST(EnvTextTest, OnlySetValidUtf8ValuesCount) {
    ::setenv("VANTOREL_TEST_TEXT", "\xff\xfe", 1);
    EXPECT_EQ(env_text("VANTOREL_TEST_TEXT"), std::nullopt);
    ::setenv("VANTOREL_TEST_TEXT", "", 1);
    EXPECT_EQ(env_text("VANTOREL_TEST_TEXT"), std::string());
    ::setenv("VANTOREL_TEST_TEXT", "caf\xc3\xa9", 1);
    EXPECT_EQ(env_text("VANTOREL_TEST_TEXT"), std::string("caf\xc3\xa9"));
    ::unsetenv("VANTOREL_TEST_TEXT");
    EXPECT_EQ(env_text("VANTOREL_TEST_TEXT"), std::nullopt);
}

// Installs the process-wide logger, so it changes this test process for good.
TEST(InstallLoggerTest, ReadsTheEnvironmentAndInstallsOnce) {
    ::setenv(kLogFilterVariable, "warn", 1);
    ::setenv("NO_COLOR", "1", 1);
    ::testing::internal::CaptureStdout();
    // Both variables are set before the installation that reads them, and the capture is running
    // before the first event is written.
    ASSERT_TRUE(install_logger(kDefault).ok());
    debug(kServiceTarget, "DSN update: 3 stations, 9 total dishes");
    warn(kMissionsConfigTarget, "Missions config: could not read x: gone");
    auto second = install_logger(kDefault);
    // The capture ends before the next ASSERT, so a failure there does not leave stdout
    // redirected.
    const std::string out = ::testing::internal::GetCapturedStdout();
    ASSERT_FALSE(second.ok());
    EXPECT_EQ(second.error(), "a global logger is already installed");
    const std::regex expected(
        R"(\S+Z  WARN quorvane_core::missions_config: Missions config: could not read x: gone\n)");
    // The match covers the whole output: one WARN line, with no trace of the debug event and no
    // colour codes.
    EXPECT_TRUE(std::regex_match(out, expected)) << out;
}

}  // namespace
}  // namespace vantorel::log
