#pragma once
// The GTK thread: starting the window system, handing work to it from any thread, and dropping
// GObjects there.
#include <glib-object.h>

#include <functional>
#include <memory>
#include <string>

namespace vantorel::webview {

// Runs `work` later on the GTK thread (never inline, never waiting). The callable is freed by
// the main loop even when it never runs.
void post_to_gtk(std::function<void()> work);

// A reference to a GObject that may be dropped on any thread: the unref happens on the GTK thread.
template <class T>
std::shared_ptr<T> gtk_shared(T* object) {
    g_object_ref(object);
    return std::shared_ptr<T>(object, [](T* p) { post_to_gtk([p] { g_object_unref(p); }); });
}

}  // namespace vantorel::webview
