#pragma once
// One window as the built-in window commands see it: what GTK and GDK tell of it, the maximise
// toggle and the close. GTK thread only.
#include <gtk/gtk.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/app_config.hpp"
#include "webview/window_port.hpp"

namespace vantorel::webview {

class GtkWindowPort final : public WindowPort {
  public:
    explicit GtkWindowPort(const config::WindowSettings& settings) : settings_(settings) {}

    // The window it answers for; null once the window is gone.
    void set_window(GtkWindow* window) {
        window_ = window;
        *close_target_ = window;
    }

    std::string label() const override { return settings_.label; }
    std::string title() const override;
    PhysicalSize inner_size() const override;
    PhysicalSize outer_size() const override;
    PhysicalPosition inner_position() const override;
    PhysicalPosition outer_position() const override;
    bool flag(WindowFlag flag) const override;
    double scale_factor() const override;
    bool dark_theme() const override;
    std::vector<MonitorInfo> monitors() const override;
    std::optional<MonitorInfo> current_monitor() const override;
    std::optional<MonitorInfo> primary_monitor() const override;
    PhysicalPosition cursor_position() const override;
    void toggle_maximize() override;
    void close() override;

  private:
    config::WindowSettings settings_;
    GtkWindow* window_ = nullptr;  // owned by GTK
    // The same window for the close that runs after the call: held weakly there, so a port that
    // is gone by then closes nothing.
    std::shared_ptr<GtkWindow*> close_target_ = std::make_shared<GtkWindow*>(nullptr);
};

}  // namespace vantorel::webview
