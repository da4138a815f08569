/*
 * Answers the framework's "plugin:" commands by splitting the key into plugin and command name and
 * passing the call to one handler per plugin. Each handler compares the name with the ones it
 * knows, reads state or acts on the window or the listeners, and answers through the call's
 * responder. Results are built as JSON text by the small writers at the top. Every path ends in
 * one resolve or reject, made before the function returns, and a name that nothing matches is
 * rejected.
 */
#include "webview/builtin_commands.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/writer.hpp"
#include "webview/call_args.hpp"

namespace vantorel::webview {
namespace {

constexpr std::string_view kPluginPrefix = "plugin:";

std::string json_text(std::string_view s) {
    json::Output out;
    out.text(s);
    return out.take();
}

std::string json_u64(std::uint64_t n) {
    json::Output out;
    out.u64(n);
    return out.take();
}

std::string f64_json(double n) {
    json::Output out;
    out.f64(n);
    return out.take();
}

// {"width","height"}
void write_size(json::Output& out, PhysicalSize s) {
    out.raw('{');
    out.first_member("width", s.width);
    out.member("height", s.height);
    out.raw('}');
}

// {"x","y"}
void write_position(json::Output& out, PhysicalPosition p) {
    out.raw('{');
    out.first_member("x", p.x);
    out.member("y", p.y);
    out.raw('}');
}

// {"name","size","position","workArea":{"position","size"},"scaleFactor"}
void write_monitor(json::Output& out, const MonitorInfo& m) {
    out.raw('{');
    out.first_member("name", m.name);
    out.key("size");
    write_size(out, m.size);
    out.key("position");
    write_position(out, m.position);
    out.key("workArea");
    out.raw('{');
    // The true goes with the first key inside the nested object; "size" below follows it and
    // leaves it out.
    out.key("position", true);
    write_position(out, m.work_position);
    out.key("size");
    write_size(out, m.work_size);
    out.raw('}');
    out.member("scaleFactor", m.scale_factor);
    out.raw('}');
}

std::string size_json(PhysicalSize s) {
    json::Output out;
    write_size(out, s);
    return out.take();
}

std::string position_json(PhysicalPosition p) {
    json::Output out;
    write_position(out, p);
    return out.take();
}

std::string monitor_json(const std::optional<MonitorInfo>& m) {
    json::Output out;
    // No monitor becomes JSON null, so the page gets an answer and not an error.
    m ? write_monitor(out, *m) : out.null();
    return out.take();
}

std::string monitors_json(const std::vector<MonitorInfo>& monitors) {
    json::Output out;
    out.list(monitors, [](const MonitorInfo& m, json::Output& o) { write_monitor(o, m); });
    return out.take();
}

// The window labels: this application has one window.
std::string labels_json(const std::string& label) {
    json::Output out;
    out.raw('[');
    out.text(label);
    out.raw(']');
    return out.take();
}

// The monitor whose area holds the point, if any.
std::optional<MonitorInfo> monitor_at(const std::vector<MonitorInfo>& monitors, double x,
                                      double y) {
    // Right and bottom edges are exclusive, so a point on a shared border belongs to one monitor:
    // with two 1920 wide side by side from x = 0, x = 1919.5 is on the first and x = 1920 on the
    // second. Where areas overlap, as with mirrored screens, the earlier entry wins.
    for (const auto& m : monitors) {
        if (x >= m.position.x && x < m.position.x + m.size.width && y >= m.position.y &&
            y < m.position.y + m.size.height)
            return m;
    }
    return std::nullopt;
}

std::string unavailable(std::string_view key) {
    return "Command " + std::string(key) + " is not available on this platform";
}

// Names the argument and the full key, as in "invalid args `handler` for command
// `plugin:event|listen`".
std::string invalid_args(std::string_view key, std::string_view what) {
    return "invalid args `" + std::string(what) + "` for command `" + std::string(key) + "`";
}

// Every event command needs a JSON object with a text "event", so both are checked before the name
// is looked at; an unknown command with a bad body is refused for its arguments.
void event_command(std::string_view name, const PageCall& call,
                   const std::shared_ptr<AppShared>& shared, EventListeners& listeners) {
    const auto args =
        call.body.kind == InvokeBody::Kind::Json ? CallArgs::parse(call.body.data) : std::nullopt;
    if (!args) return call.responder.reject(invalid_args(call.command, "args"));
    const auto event = args->text("event");
    if (!event) return call.responder.reject(invalid_args(call.command, "event"));
    if (name == "listen") {
        // Only listen checks the name here: emit runs the same check inside AppHandle, and
        // unlisten passes the name on unchecked.
        if (!is_valid_event_name(*event)) {
            return call.responder.reject(
                "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.");
        }
        const auto handler = args->u64("handler");
        if (!handler) return call.responder.reject(invalid_args(call.command, "handler"));
        return call.responder.resolve(json_u64(listeners.listen(*event, *handler)));
    }
    if (name == "unlisten") {
        const auto id = args->u64("eventId");
        if (!id) return call.responder.reject(invalid_args(call.command, "eventId"));
        listeners.unlisten(*event, *id);
        return call.responder.resolve("null");
    }
    if (name == "emit" || name == "emit_to") {
        // One window with one web view: every target reaches the same listeners.
        const auto payload = args->raw("payload");
        // The payload travels as the JSON text the page sent, without being decoded; a missing one
        // becomes null. Success means the name was valid, not that a listener got the event, since
        // emit also succeeds without a sink.
        auto sent = AppHandle(shared).emit(*event, payload ? std::string(*payload) : "null");
        if (!sent) return call.responder.reject(sent.error());
        return call.responder.resolve("null");
    }
    call.responder.reject(unavailable(call.command));
}

// None of these commands takes arguments, so the call's body is not looked at.
void app_command(std::string_view name, const PageCall& call, const config::AppContext& context) {
    const auto& package = context.package_info;
    if (name == "version")
        return call.responder.resolve(json_text(config::to_string(package.version)));
    if (name == "name") return call.responder.resolve(json_text(package.name));
    if (name == "identifier") return call.responder.resolve(json_text(context.config.identifier));
    if (name == "framework_version") return call.responder.resolve(json_text(kFrameworkVersion));
    if (name == "bundle_type") return call.responder.resolve("null");  // not known at run time
    call.responder.reject(unavailable(call.command));
}

void window_command(std::string_view name, const PageCall& call, WindowPort& window) {
    struct FlagQuery {
        std::string_view name;
        WindowFlag flag;
    };
    static constexpr FlagQuery kFlags[] = {
        {"is_always_on_top", WindowFlag::AlwaysOnTop}, {"is_closable", WindowFlag::Closable},
        {"is_decorated", WindowFlag::Decorated},       {"is_enabled", WindowFlag::Enabled},
        {"is_focused", WindowFlag::Focused},           {"is_fullscreen", WindowFlag::Fullscreen},
        {"is_maximizable", WindowFlag::Maximizable},   {"is_maximized", WindowFlag::Maximized},
        {"is_minimizable", WindowFlag::Minimizable},   {"is_minimized", WindowFlag::Minimized},
        {"is_resizable", WindowFlag::Resizable},       {"is_visible", WindowFlag::Visible},
    };
    const Responder& r = call.responder;
    // The yes/no queries share the table above: "is_maximized" finds its flag and is answered
    // "true" or "false". Other names fall through to the comparisons below.
    for (const auto& f : kFlags)
        if (name == f.name) return r.resolve(window.flag(f.flag) ? "true" : "false");
    if (name == "close") {
        // Answered before closing, because closing can take away the page that waits for the
        // reply.
        r.resolve("null");
        return window.close();
    }
    if (name == "title") return r.resolve(json_text(window.title()));
    if (name == "inner_size") return r.resolve(size_json(window.inner_size()));
    if (name == "outer_size") return r.resolve(size_json(window.outer_size()));
    if (name == "inner_position") return r.resolve(position_json(window.inner_position()));
    if (name == "outer_position") return r.resolve(position_json(window.outer_position()));
    if (name == "scale_factor") return r.resolve(f64_json(window.scale_factor()));
    if (name == "internal_toggle_maximize") {
        // A window that may not be maximized is left alone, and the page still gets null and not
        // an error.
        if (window.flag(WindowFlag::Maximizable)) window.toggle_maximize();
        return r.resolve("null");
    }
    if (name == "available_monitors") return r.resolve(monitors_json(window.monitors()));
    if (name == "current_monitor") return r.resolve(monitor_json(window.current_monitor()));
    if (name == "primary_monitor") return r.resolve(monitor_json(window.primary_monitor()));
    if (name == "monitor_from_point") {
        const auto args = call.body.kind == InvokeBody::Kind::Json ? CallArgs::parse(call.body.data)
                                                                   : std::nullopt;
        // A body that is not a JSON object leaves both empty and is reported as a bad "x"; "y" is
        // named only when "x" could be read.
        const auto x = args ? args->number("x") : std::nullopt;
        const auto y = args ? args->number("y") : std::nullopt;
        if (!x) return r.reject(invalid_args(call.command, "x"));
        if (!y) return r.reject(invalid_args(call.command, "y"));
        return r.resolve(monitor_json(monitor_at(window.monitors(), *x, *y)));
    }
    if (name == "cursor_position") return r.resolve(position_json(window.cursor_position()));
    if (name == "theme") return r.resolve(json_text(window.dark_theme() ? "dark" : "light"));
    if (name == "get_all_windows") return r.resolve(labels_json(window.label()));
    r.reject(unavailable(call.command));
}

}  // namespace

void answer_builtin_command(const PageCall& call, const config::AppContext& context,
                            const std::shared_ptr<AppShared>& shared, WindowPort& window,
                            EventListeners& listeners) {
    std::string_view key = call.command;
    // The prefix is cut off by length without a look at the text, so callers must pass only keys
    // that start with "plugin:".
    key.remove_prefix(kPluginPrefix.size());
    const auto bar = key.find('|');
    // "plugin:window|title" gives plugin "window" and name "title". Without a bar, find returns
    // npos, the whole rest is taken as the plugin and the name is empty, which ends in a
    // rejection.
    const std::string_view plugin = key.substr(0, bar);
    const std::string_view name = bar == std::string_view::npos ? "" : key.substr(bar + 1);
    if (plugin == "event") return event_command(name, call, shared, listeners);
    if (plugin == "app") return app_command(name, call, context);
    if (plugin == "window") return window_command(name, call, window);
    call.responder.reject(unavailable(call.command));
}

}  // namespace vantorel::webview
