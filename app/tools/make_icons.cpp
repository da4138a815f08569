// Build-time tool: writes the window's picture as the packaged PNG icons.
//   make_icons <output folder> <size>...   writes <folder>/<size>x<size>/vantorel.png
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "config/app_context.hpp"

// Wraps one RGBA picture in a pixbuf, then saves a PNG of it for each size argument, in a folder
// of its own. A bad size or a failed save does not end the run: the remaining sizes are still
// tried, and the exit status is that of the last failure, 2 for a bad size and 1 for a failed
// save.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: make_icons <output folder> <size>...\n";
        return 2;
    }
    const auto icon = vantorel::config::default_window_icon();
    GBytes* pixels = g_bytes_new(icon.rgba.data(), icon.rgba.size());
    GdkPixbuf* full =
        gdk_pixbuf_new_from_bytes(pixels, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
                                  static_cast<int>(icon.height), static_cast<int>(icon.width * 4));
    // The pixbuf holds its own reference to the bytes, so this one can go.
    g_bytes_unref(pixels);
    int status = 0;
    for (int i = 2; i < argc; ++i) {
        // Text without a leading number gives 0 and is rejected below, while "48x" passes as 48.
        const int size = std::atoi(argv[i]);
        if (size <= 0) {
            std::cerr << "make_icons: bad size " << argv[i] << "\n";
            status = 2;
            continue;
        }
        const std::string side = std::to_string(size);
        const auto dir = std::filesystem::path(argv[1]) / (side + "x" + side);
        std::filesystem::create_directories(dir);
        // Both branches yield a reference owned by this pass, so the unref at its end leaves the
        // full picture alive for later sizes.
        GdkPixbuf* scaled = size == static_cast<int>(icon.width)
                                ? GDK_PIXBUF(g_object_ref(full))
                                : gdk_pixbuf_scale_simple(full, size, size, GDK_INTERP_HYPER);
        GError* error = nullptr;
        if (!gdk_pixbuf_save(scaled, (dir / "vantorel.png").c_str(), "png", &error, nullptr)) {
            std::cerr << "make_icons: " << (error ? error->message : "cannot save") << "\n";
            if (error) g_error_free(error);
            status = 1;
        }
        g_object_unref(scaled);
    }
    g_object_unref(full);
    return status;
}
