/*
 * Delivers each event to the installed logger first and then to the registered sinks, on the
 * thread that emits it. The sink list is guarded by a mutex, while an atomic flag mirrors whether
 * it is empty, so an event with no receiver costs neither a lock nor string copies. Sinks are held
 * as plain pointers and not owned: a registered sink must live until it is removed, and the
 * installed logger for as long as events may be emitted, since nothing uninstalls it.
 */
#include "log/log.hpp"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace vantorel::log {

namespace {

std::atomic<Sink*> g_global{nullptr};
std::mutex g_sinks_mutex;
std::vector<Sink*> g_sinks;
std::atomic<bool> g_has_sinks{false};

}  // namespace

std::string_view level_name(Level level) {
    switch (level) {
        case Level::Error:
            return "ERROR";
        case Level::Warn:
            return "WARN";
        case Level::Info:
            return "INFO";
        case Level::Debug:
            return "DEBUG";
        case Level::Trace:
            return "TRACE";
    }
    return "TRACE";
}

void emit(Level level, std::string_view target, std::string_view message) {
    Sink* global = g_global.load(std::memory_order_acquire);
    if (global == nullptr && !g_has_sinks.load(std::memory_order_acquire)) return;
    const Event event{level, std::string(target), std::string(message)};
    if (global != nullptr) global->write(event);
    if (g_has_sinks.load(std::memory_order_acquire)) {
        // The lock is held during the writes, so once remove_sink returns, no emit is still using
        // that sink through the list. For the same reason a registered sink must not call emit,
        // add_sink or remove_sink from its write: the mutex is not recursive.
        std::lock_guard lock(g_sinks_mutex);
        for (Sink* sink : g_sinks) sink->write(event);
    }
}

void add_sink(Sink* sink) {
    std::lock_guard lock(g_sinks_mutex);
    g_sinks.push_back(sink);
    g_has_sinks.store(true, std::memory_order_release);
}

void remove_sink(Sink* sink) {
    std::lock_guard lock(g_sinks_mutex);
    // Removes every entry equal to `sink`. One added twice receives each event twice, and a single
    // removal drops both; an unknown pointer changes nothing.
    g_sinks.erase(std::remove(g_sinks.begin(), g_sinks.end(), sink), g_sinks.end());
    g_has_sinks.store(!g_sinks.empty(), std::memory_order_release);
}

bool set_global(Sink* sink) {
    Sink* expected = nullptr;
    // The exchange succeeds only while the pointer is still null, so of several threads racing to
    // install a logger exactly one gets true.
    return g_global.compare_exchange_strong(expected, sink, std::memory_order_acq_rel);
}

}  // namespace vantorel::log
