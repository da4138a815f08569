/*
 * Moves a callable to the heap and runs it once from a GLib idle source.
 */
#include "webview/gtk_main_loop.hpp"

#include <gtk/gtk.h>

namespace vantorel::webview {

void post_to_gtk(std::function<void()> work) {
    auto* heap = new std::function<void()>(std::move(work));
    // Default priority, above GTK's redraws, so pending painting cannot delay the work.
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        heap, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace vantorel::webview
