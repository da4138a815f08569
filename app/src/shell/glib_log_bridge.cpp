/*
 * Hands GLib's structured log records to forward_platform_record. Once installed, write_record
 * gets each record as an array of key and value fields, picks out domain and message, and reduces
 * the flags to one level.
 */
#include "shell/glib_log_bridge.hpp"

#include <glib.h>

#include <atomic>
#include <string_view>

#include "shell/platform_log.hpp"

namespace vantorel::shell {
namespace {

// The flags are a bit mask that may carry more than the level, such as the fatal bit, so bits are
// tested, most severe first, instead of comparing the whole value.
PlatformLevel platform_level(GLogLevelFlags flags) {
    if (flags & G_LOG_LEVEL_ERROR) return PlatformLevel::Error;
    if (flags & G_LOG_LEVEL_CRITICAL) return PlatformLevel::Critical;
    if (flags & G_LOG_LEVEL_WARNING) return PlatformLevel::Warning;
    if (flags & G_LOG_LEVEL_MESSAGE) return PlatformLevel::Message;
    if (flags & G_LOG_LEVEL_INFO) return PlatformLevel::Info;
    return PlatformLevel::Debug;
}

std::string_view field_text(const GLogField& field) {
    if (field.value == nullptr) return {};
    const auto* chars = static_cast<const char*>(field.value);
    // GLib marks a nul-terminated string with a negative length; otherwise the length counts and
    // no terminator may be assumed.
    return field.length < 0 ? std::string_view(chars)
                            : std::string_view(chars, static_cast<std::size_t>(field.length));
}

GLogWriterOutput write_record(GLogLevelFlags flags, const GLogField* fields, gsize n_fields,
                              gpointer) {
    std::string_view domain;
    std::string_view message;
    for (gsize i = 0; i < n_fields; ++i) {
        const std::string_view key = fields[i].key;
        if (key == "GLIB_DOMAIN") {
            domain = field_text(fields[i]);
        } else if (key == "MESSAGE") {
            message = field_text(fields[i]);
        }
    }
    forward_platform_record(domain, platform_level(flags), message);
    return G_LOG_WRITER_HANDLED;
}

std::atomic<bool> g_installed{false};

}  // namespace

Status<std::string> install_glib_log_bridge() {
    // The exchange lets exactly one caller see false, even with several threads, so GLib's setter
    // is reached once from here.
    if (g_installed.exchange(true))
        return err(std::string("the platform log already has a writer"));
    g_log_set_writer_func(write_record, nullptr, nullptr);
    return Unit{};
}

}  // namespace vantorel::shell
