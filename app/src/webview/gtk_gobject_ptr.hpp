#pragma once
// Owning pointers for GLib-side objects.
#include <glib-object.h>

#include <memory>
#include <utility>

namespace vantorel::webview {

struct GObjectUnref {
    void operator()(gpointer p) const {
        if (p) g_object_unref(p);
    }
};

// Owns one reference of a GObject.
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// Takes over a reference the caller already owns (a "transfer full" return).
template <class T>
GObjectPtr<T> adopt(T* p) {
    return GObjectPtr<T>(p);
}

struct GVariantUnref {
    void operator()(GVariant* v) const {
        if (v) g_variant_unref(v);
    }
};
using GVariantPtr = std::unique_ptr<GVariant, GVariantUnref>;

// Takes a new GVariant as ours: a floating one is sunk first. A callee that neither sinks nor
// refs what it is given (and so would leave a floating one alive for good) then cannot keep it;
// one that refs it holds its own reference.
inline GVariantPtr own_variant(GVariant* v) {
    return GVariantPtr(v ? g_variant_ref_sink(v) : nullptr);
}

struct GErrorFree {
    void operator()(GError* e) const {
        if (e) g_error_free(e);
    }
};
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

struct GFree {
    void operator()(gpointer p) const { g_free(p); }
};
using GCharPtr = std::unique_ptr<char, GFree>;

}  // namespace vantorel::webview
