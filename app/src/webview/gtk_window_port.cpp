/*
 * Answers questions about one window by asking GTK and GDK at the time of the call, so nothing it
 * reports is cached. Sizes and positions arrive in logical pixels and leave through scaled as
 * device pixels. Without a window the methods return plain fallbacks such as an empty title, zero
 * sizes or false, while the monitor list, primary monitor and pointer are still looked up on the
 * default display. Several values need the GdkWindow, which exists only once the widget is
 * realized.
 */
#include "webview/gtk_window_port.hpp"

#include <cmath>
#include <string_view>

#include "webview/gtk_gobject_ptr.hpp"
#include "webview/gtk_main_loop.hpp"

namespace vantorel::webview {
namespace {

// GTK's logical pixels to device pixels.
template <class Physical>
Physical scaled(int a, int b, double factor) {
    // 800 by 600 at factor 2 gives 1600 by 1200. Rounding goes to the nearest pixel, where a bare
    // cast would cut the fraction off.
    return {static_cast<int>(std::lround(a * factor)), static_cast<int>(std::lround(b * factor))};
}

// Can return null when no display is open, so callers that may have no window check the result.
GdkDisplay* display_of(GtkWindow* window) {
    return window ? gtk_widget_get_display(GTK_WIDGET(window)) : gdk_display_get_default();
}

MonitorInfo monitor_info(GdkMonitor* monitor) {
    // Each monitor is scaled by its own factor, not the window's: an x of 1920 on a monitor with
    // factor 2 is reported as 3840.
    const double factor = gdk_monitor_get_scale_factor(monitor);
    GdkRectangle area{};
    GdkRectangle work{};
    gdk_monitor_get_geometry(monitor, &area);
    // The work area is the geometry less what panels and docks reserve.
    gdk_monitor_get_workarea(monitor, &work);
    MonitorInfo info;
    // GDK may know no model, and the name then keeps its initial value.
    if (const char* model = gdk_monitor_get_model(monitor)) info.name = model;
    info.position = scaled<PhysicalPosition>(area.x, area.y, factor);
    info.size = scaled<PhysicalSize>(area.width, area.height, factor);
    info.work_position = scaled<PhysicalPosition>(work.x, work.y, factor);
    info.work_size = scaled<PhysicalSize>(work.width, work.height, factor);
    info.scale_factor = factor;
    return info;
}

std::optional<MonitorInfo> monitor_info_or_none(GdkMonitor* monitor) {
    if (!monitor) return std::nullopt;
    return monitor_info(monitor);
}

}  // namespace

std::string GtkWindowPort::title() const {
    // A window without a title yields null, which std::string must not be built from.
    const char* t = window_ ? gtk_window_get_title(window_) : nullptr;
    return t ? t : "";
}

double GtkWindowPort::scale_factor() const {
    return window_ ? gtk_widget_get_scale_factor(GTK_WIDGET(window_)) : 1.0;
}

PhysicalSize GtkWindowPort::inner_size() const {
    int w = 0, h = 0;
    // Without a window both stay 0, and scale_factor supplies 1.0, so the result is 0 by 0.
    if (window_) gtk_window_get_size(window_, &w, &h);
    return scaled<PhysicalSize>(w, h, scale_factor());
}

PhysicalSize GtkWindowPort::outer_size() const {
    GdkWindow* gdk = window_ ? gtk_widget_get_window(GTK_WIDGET(window_)) : nullptr;
    // Before the window is realized there is no frame to measure, so the inner size stands in for
    // it.
    if (!gdk) return inner_size();
    GdkRectangle frame{};
    // The extents include the window manager's frame, given in root window coordinates.
    // outer_position takes its corner from the same call.
    gdk_window_get_frame_extents(gdk, &frame);
    return scaled<PhysicalSize>(frame.width, frame.height, scale_factor());
}

PhysicalPosition GtkWindowPort::inner_position() const {
    GdkWindow* gdk = window_ ? gtk_widget_get_window(GTK_WIDGET(window_)) : nullptr;
    int x = 0, y = 0;
    // Gives the corner of the content in root coordinates. An unrealized window reports 0, 0.
    if (gdk) gdk_window_get_origin(gdk, &x, &y);
    return scaled<PhysicalPosition>(x, y, scale_factor());
}

PhysicalPosition GtkWindowPort::outer_position() const {
    GdkWindow* gdk = window_ ? gtk_widget_get_window(GTK_WIDGET(window_)) : nullptr;
    if (!gdk) return inner_position();
    GdkRectangle frame{};
    gdk_window_get_frame_extents(gdk, &frame);
    return scaled<PhysicalPosition>(frame.x, frame.y, scale_factor());
}

bool GtkWindowPort::flag(WindowFlag which) const {
    if (!window_) return false;
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_));
    // An unrealized window has an empty state, so AlwaysOnTop, Fullscreen and Minimized read false
    // until then. The other flags come from the widget or the settings.
    const GdkWindowState state = gdk ? gdk_window_get_state(gdk) : GdkWindowState{};
    switch (which) {
        case WindowFlag::AlwaysOnTop:
            return (state & GDK_WINDOW_STATE_ABOVE) != 0;
        case WindowFlag::Closable:
            return gtk_window_get_deletable(window_);
        case WindowFlag::Decorated:
            return gtk_window_get_decorated(window_);
        case WindowFlag::Enabled:
            return gtk_widget_get_sensitive(GTK_WIDGET(window_));
        case WindowFlag::Focused:
            return gtk_window_is_active(window_);
        case WindowFlag::Fullscreen:
            return (state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
        case WindowFlag::Maximizable:
            // The configured value alone is not enough, as a window of fixed size counts as not
            // maximizable. Minimizable below rests on the settings alone.
            return settings_.maximizable && gtk_window_get_resizable(window_);
        case WindowFlag::Maximized:
            return gtk_window_is_maximized(window_);
        case WindowFlag::Minimizable:
            return settings_.minimizable;
        case WindowFlag::Minimized:
            return (state & GDK_WINDOW_STATE_ICONIFIED) != 0;
        case WindowFlag::Resizable:
            return gtk_window_get_resizable(window_);
        case WindowFlag::Visible:
            return gtk_widget_get_visible(GTK_WIDGET(window_));
    }
    return false;
}

bool GtkWindowPort::dark_theme() const {
    GtkSettings* settings = gtk_settings_get_default();
    if (!settings) return false;
    gboolean prefer_dark = FALSE;
    gchar* theme = nullptr;
    // g_object_get returns a newly allocated theme name. owner holds it, and since name is a view
    // into it, owner must live until the return.
    g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name",
                 &theme, nullptr);
    GCharPtr owner(theme);
    const std::string_view name = theme ? theme : "";
    // Either sign suffices: the preference, or a name such as "Adwaita-dark". The match is
    // case-sensitive. The length test comes first because for a shorter name size() - 5 would wrap
    // around and substr would throw.
    return prefer_dark || (name.size() >= 5 && name.substr(name.size() - 5) == "-dark");
}

std::vector<MonitorInfo> GtkWindowPort::monitors() const {
    std::vector<MonitorInfo> out;
    GdkDisplay* display = display_of(window_);
    if (!display) return out;
    // The list follows GDK's index order, and an index that yields no monitor is skipped.
    const int count = gdk_display_get_n_monitors(display);
    for (int i = 0; i < count; ++i)
        if (GdkMonitor* m = gdk_display_get_monitor(display, i)) out.push_back(monitor_info(m));
    return out;
}

std::optional<MonitorInfo> GtkWindowPort::current_monitor() const {
    GdkWindow* gdk = window_ ? gtk_widget_get_window(GTK_WIDGET(window_)) : nullptr;
    if (!gdk) return std::nullopt;
    // For a window spanning several monitors GDK picks one, and a null answer becomes an empty
    // optional.
    return monitor_info_or_none(gdk_display_get_monitor_at_window(display_of(window_), gdk));
}

std::optional<MonitorInfo> GtkWindowPort::primary_monitor() const {
    GdkDisplay* display = display_of(window_);
    if (!display) return std::nullopt;
    // A display need not have a primary monitor, in which case the result is empty.
    return monitor_info_or_none(gdk_display_get_primary_monitor(display));
}

PhysicalPosition GtkWindowPort::cursor_position() const {
    GdkDisplay* display = display_of(window_);
    GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    int x = 0, y = 0;
    if (pointer) gdk_device_get_position(pointer, nullptr, &x, &y);
    // The pointer is scaled by the window's factor, or 1.0 without a window, not by that of the
    // monitor it is on. With no pointer device the result is 0, 0.
    return scaled<PhysicalPosition>(x, y, scale_factor());
}

void GtkWindowPort::toggle_maximize() {
    if (!window_) return;
    // Both branches only send a request. The state read here changes when the window manager
    // reports it.
    if (gtk_window_is_maximized(window_)) {
        gtk_window_unmaximize(window_);
    } else {
        gtk_window_maximize(window_);
    }
}

void GtkWindowPort::close() {
    // After the current call: the window goes as if its close button was pressed.
    post_to_gtk([weak = std::weak_ptr(close_target_)] {
        // Two things can have ended by now: the port, which makes lock fail, or just the window,
        // for which set_window(nullptr) has cleared the shared pointer.
        if (auto target = weak.lock(); target && *target) gtk_window_close(*target);
    });
}

}  // namespace vantorel::webview
