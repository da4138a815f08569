/*
 * Formats log events as single lines and writes them to a file descriptor. ConsoleLogger::write
 * drops what the filter refuses, builds the line through format_line, and takes the mutex only for
 * the output, so that lines from several threads do not mix. format_line puts time, level, target
 * and message in order, escaping the event's own texts and adding terminal colours on request.
 * install_logger must succeed once for the process: it takes its settings from the environment,
 * publishes the logger and deals with SIGPIPE.
 */
#include "log/console.hpp"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>

#include "common/env.hpp"

namespace vantorel::log {
namespace {

void append_number(std::string& out, int64_t value, int width) {
    char buf[24];
    // A 64-bit magnitude has at most 20 digits, so the buffer suffices and the error code can be
    // ignored.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value < 0 ? -value : value);
    (void)ec;
    if (value < 0) out.push_back('-');
    // The width counts digits without the sign: -5 at width 4 gives -0005. Longer numbers are not
    // cut.
    for (int pad = width - static_cast<int>(end - buf); pad > 0; --pad) out.push_back('0');
    out.append(buf, end);
}

void append_time(std::string& out, UtcDateTime time) {
    const CivilDate date = time.date();
    uint32_t second_of_day = time.second_of_day();
    uint32_t nanos = time.nanos;
    unsigned second = second_of_day % 60;
    // The extra second sits in nanos, so it is moved out to show second 60 with a normal fraction.
    if (time.is_leap_second()) {
        second = 60;
        nanos -= 1'000'000'000u;
    }
    append_number(out, date.year, 4);
    out.push_back('-');
    append_number(out, date.month, 2);
    out.push_back('-');
    append_number(out, date.day, 2);
    out.push_back('T');
    append_number(out, second_of_day / 3600, 2);
    out.push_back(':');
    append_number(out, second_of_day / 60 % 60, 2);
    out.push_back(':');
    append_number(out, second, 2);
    out.push_back('.');
    // Always six digits, cut and not rounded: 123'456'789 gives .123456.
    append_number(out, nanos / 1000, 6);
    out.push_back('Z');
}

std::string_view level_colour(Level level) {
    switch (level) {
        case Level::Error:
            return "\x1b[31m";
        case Level::Warn:
            return "\x1b[33m";
        case Level::Info:
            return "\x1b[32m";
        case Level::Debug:
            return "\x1b[34m";
        case Level::Trace:
            return "\x1b[35m";
    }
    return "";
}

// Control characters (C0, DEL, and C1 as UTF-8) written as escapes, so that text from remote
// data can neither break a line nor send terminal codes; everything else unchanged.
void append_escaped(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    const auto code = [&out](unsigned c) {
        out.append("\\u00");
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 0xf]);
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            out.append("\\n");
        } else if (c == '\r') {
            out.append("\\r");
        } else if (c == '\t') {
            out.append("\\t");
        } else if (c < 0x20 || c == 0x7f) {
            code(c);
        } else if (c == 0xc2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
            code(static_cast<unsigned char>(text[++i]));
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
}

constexpr std::string_view kDim = "\x1b[2m";
constexpr std::string_view kReset = "\x1b[0m";

}  // namespace

std::string format_line(const Event& event, UtcDateTime time, bool colour) {
    std::string line;
    // An estimate to save reallocations; colour codes and escapes may make the line longer.
    line.reserve(48 + event.target.size() + event.message.size());
    if (colour) line.append(kDim);
    append_time(line, time);
    if (colour) line.append(kReset);
    line.push_back(' ');
    const std::string_view name = level_name(event.level);
    // Aligns the names to the right in five columns. A name longer than five would wrap the
    // unsigned subtraction to a huge count.
    line.append(5 - name.size(), ' ');
    if (colour) line.append(level_colour(event.level));
    line.append(name);
    if (colour) line.append(kReset);
    line.push_back(' ');
    if (colour) line.append(kDim);
    append_escaped(line, event.target);
    line.push_back(':');
    if (colour) line.append(kReset);
    line.push_back(' ');
    append_escaped(line, event.message);
    // The line's own end; breaks inside target and message have already become escapes.
    line.push_back('\n');
    return line;
}

// Unset or empty keeps colour on; any other value, even 0, turns it off.
bool colour_from_no_color(const std::optional<std::string>& no_color) {
    return !no_color || no_color->empty();
}

ConsoleLogger::ConsoleLogger(Filter filter, bool colour, int fd)
    : filter_(std::move(filter)), colour_(colour), fd_(fd) {}

void ConsoleLogger::write(const Event& event) {
    if (!filter_.enabled(event.target, event.level)) return;
    // Built before the lock to keep the locked part short. Lines of different threads may thus
    // appear slightly out of time order.
    const std::string line = format_line(event, UtcDateTime::now(), colour_);
    // Held over the whole loop, because one line can take several writes.
    std::lock_guard lock(mutex_);
    std::string_view rest = line;
    while (!rest.empty()) {
        const ssize_t n = ::write(fd_, rest.data(), rest.size());
        if (n > 0) {
            // A write may accept only part of the line; the next one goes on from there.
            rest.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // No standard output at all: lines vanish. Any other failure drops the line with a note.
        if (n < 0 && errno != EBADF) {
            constexpr std::string_view kNote = "log line dropped: standard output failed\n";
            // The result is dropped, since there is nowhere left to report a failure.
            [[maybe_unused]] auto w = ::write(STDERR_FILENO, kNote.data(), kNote.size());
        }
        return;
    }
}

Status<std::string> install_logger(std::string_view default_filter) {
    const bool colour = colour_from_no_color(env_text("NO_COLOR"));
    Filter filter = choose_filter(env_text(kLogFilterVariable), default_filter);
    // Owned by the process from here on; it must outlive every thread that logs.
    auto* logger = new ConsoleLogger(std::move(filter), colour);
    // On refusal this function still owns the logger and deletes it; the signal setting is left as
    // it was.
    if (!set_global(logger)) {
        delete logger;
        return err(std::string("a global logger is already installed"));
    }
    // A closed pipe on standard output must not end the process.
    struct sigaction current {};
    // Only the default action is replaced, so a handler already set stays. With the signal
    // ignored, writing to a closed pipe fails with EPIPE, which ConsoleLogger::write treats as a
    // dropped line.
    if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
        std::signal(SIGPIPE, SIG_IGN);
    return Unit{};
}

}  // namespace vantorel::log
