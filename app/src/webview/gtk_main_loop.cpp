/*
 * Starts GTK, reporting failure as an error value, and queues work from other code as one-shot
 * sources of the main loop.
 */
#include "webview/gtk_main_loop.hpp"

#include <gtk/gtk.h>

#include "webview/window_system.hpp"

namespace vantorel::webview {

Status<std::string> init_window_system() {
    if (!gtk_init_check(nullptr, nullptr))
        return err(std::string("failed to initialise GTK: cannot open the display"));
    return Unit{};
}

void post_to_gtk(std::function<void()> work) {
    auto* heap = new std::function<void()>(std::move(work));
    // Default priority, above the usual idle one, keeps redraws from delaying the work; items of
    // equal priority run in posting order.
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            // Removing the source also runs the destroy callback, which deletes the callable.
            return G_SOURCE_REMOVE;
        },
        heap, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace vantorel::webview
