#pragma once
// The window system of the App, behind plain declarations so that the builder needs no GTK
// headers; the GTK backend defines them (gtk_window_system.cpp).
#include <memory>
#include <string>

#include "common/result.hpp"
#include "webview/builder.hpp"

namespace vantorel::webview {

// Opens the display; fails with the reason when there is none.
Status<std::string> init_window_system();

// The windows, the web context and the command router of a running App.
struct WindowSystem;
struct WindowSystemDelete {
    void operator()(WindowSystem* w) const;
};
using WindowSystemPtr = std::unique_ptr<WindowSystem, WindowSystemDelete>;

// Creates the configured windows, calls the setup hook and runs the loop until the last window
// has closed.
Status<std::string> run_window_loop(App::Impl& app);

}  // namespace vantorel::webview
