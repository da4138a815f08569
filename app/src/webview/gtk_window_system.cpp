// window_system.hpp on GTK: the display, then the web context, the windows of the
// configuration, the setup hook and the loop that ends with the last window.
#include "webview/window_system.hpp"

#include <gtk/gtk.h>

#include <mutex>
#include <vector>

#include "common/fatal.hpp"
#include "webview/app_impl.hpp"
#include "webview/gtk_window.hpp"

namespace vantorel::webview {
namespace {

// Emits reach the listeners of every window.
class WindowEvents final : public EventSink {
  public:
    // Locked because deliver may read the list from another thread.
    void add(std::shared_ptr<EventDelivery> delivery) {
        std::lock_guard lock(mutex_);
        deliveries_.push_back(std::move(delivery));
    }
    void deliver(std::string event, std::string json_payload) override {
        std::vector<std::shared_ptr<EventDelivery>> copy;
        {
            std::lock_guard lock(mutex_);
            // The copy lets delivery run without the lock, and its shared pointers keep each
            // target alive even if its window object goes meanwhile.
            copy = deliveries_;
        }
        for (const auto& d : copy) deliver_event(d, event, json_payload);
    }

  private:
    std::mutex mutex_;
    std::vector<std::shared_ptr<EventDelivery>> deliveries_;
};

}  // namespace

// Members are destroyed in reverse order, so the windows go before the web context and the router
// they were built with.
struct WindowSystem {
    explicit WindowSystem(App::Impl& app) : router(app.context, app.shared, app.invoke_handler) {}
    CommandRouter router;
    std::unique_ptr<GtkWebContext> web_context;
    std::vector<std::unique_ptr<GtkAppWindow>> windows;
    // Windows not yet destroyed. The vector cannot tell, since it keeps the object of a closed
    // window.
    std::size_t open = 0;
};

Status<std::string> init_window_system() {
    // Unlike gtk_init, this returns false without a display instead of ending the process.
    if (!gtk_init_check(nullptr, nullptr))
        return err(std::string("failed to initialise GTK: cannot open the display"));
    return Unit{};
}

void WindowSystemDelete::operator()(WindowSystem* w) const {
    delete w;
}

Status<std::string> run_window_loop(App::Impl& app) {
    app.windows = WindowSystemPtr(new WindowSystem(app));
    WindowSystem& ws = *app.windows;
    auto events = std::make_shared<WindowEvents>();

    auto web_context = GtkWebContext::create(app.context, app.hooks);
    // The result is dereferenced right after, so the code relies on fatal_stop not returning. The
    // same holds for each window below.
    if (!web_context) fatal_stop("Failed to setup app: " + web_context.error());
    ws.web_context = std::move(*web_context);

    for (const auto& settings : app.context.config.windows) {
        if (!settings.create) continue;
        auto window = GtkAppWindow::create(app.context, settings, *ws.web_context, ws.router,
                                           app.hooks, [&ws] {
                                               // With two windows open goes from 2 to 1 to 0, and
                                               // the last step ends the loop. The first test keeps
                                               // the unsigned count from wrapping when a window
                                               // goes before it was counted.
                                               if (ws.open > 0 && --ws.open == 0) gtk_main_quit();
                                           });
        if (!window) fatal_stop("Failed to setup app: " + window.error());
        ++ws.open;
        events->add((*window)->delivery());
        ws.windows.push_back(std::move(*window));
    }
    // Set before setup runs, so events it emits already have a sink.
    app.shared->set_events(events);

    // Before the loop handles anything: no command is served until setup has returned.
    if (app.setup) {
        auto done = app.setup(*app.app);
        if (!done) fatal_stop("Failed to setup app: " + done.error());
    }
    // With no window left, nothing would ever call gtk_main_quit, so the loop is not entered.
    if (ws.open > 0) gtk_main();
    app.shared->set_events(nullptr);
    return Unit{};
}

}  // namespace vantorel::webview
