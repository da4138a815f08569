#pragma once
// What the built-in window commands need of a window; the GTK window implements it and tests
// fake it. Called on the GTK thread only.
#include <optional>
#include <string>
#include <vector>

namespace vantorel::webview {

struct PhysicalSize {
    int width = 0;
    int height = 0;
};

struct PhysicalPosition {
    int x = 0;
    int y = 0;
};

// One monitor of the display, in device pixels.
struct MonitorInfo {
    std::optional<std::string> name;
    PhysicalPosition position;
    PhysicalSize size;
    PhysicalPosition work_position;  // the work area: without panels and docks
    PhysicalSize work_size;
    double scale_factor = 1.0;
};

enum class WindowFlag {
    AlwaysOnTop,
    Closable,
    Decorated,
    Enabled,
    Focused,
    Fullscreen,
    Maximizable,
    Maximized,
    Minimizable,
    Minimized,
    Resizable,
    Visible,
};

class WindowPort {
  public:
    virtual ~WindowPort() = default;
    virtual std::string label() const = 0;
    virtual std::string title() const = 0;
    virtual PhysicalSize inner_size() const = 0;
    virtual PhysicalSize outer_size() const = 0;
    virtual PhysicalPosition inner_position() const = 0;
    virtual PhysicalPosition outer_position() const = 0;
    virtual bool flag(WindowFlag flag) const = 0;
    virtual double scale_factor() const = 0;
    virtual bool dark_theme() const = 0;
    virtual std::vector<MonitorInfo> monitors() const = 0;
    // The monitor that shows most of the window; the display's primary monitor.
    virtual std::optional<MonitorInfo> current_monitor() const = 0;
    virtual std::optional<MonitorInfo> primary_monitor() const = 0;
    // The pointer on the whole screen, in device pixels.
    virtual PhysicalPosition cursor_position() const = 0;
    // Maximises the window, or restores it when it is maximised.
    virtual void toggle_maximize() = 0;
    // Closes the window (after the current call has returned).
    virtual void close() = 0;
};

}  // namespace vantorel::webview
