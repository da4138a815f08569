#pragma once
// How the web view renders on this machine. Without a GPU render node, compositing runs on the
// CPU through a software GL driver, where every composited frame of the whole window costs tens
// of milliseconds: the view then paints without compositing, and composites only while its page
// shows what needs it (a backdrop filter), with the painting itself on the CPU.
#include <string>
#include <vector>

namespace vantorel::webview {

enum class RenderMode { Gpu, Software };

// Gpu when one of the device folder's entries is a render node ("renderD" and a number).
RenderMode render_mode_for(const std::vector<std::string>& dri_entries);

// The mode of this machine, looked up once (in /dev/dri) and the same for the whole process.
RenderMode machine_render_mode();

// Sets the environment the web processes inherit for the machine's mode, leaving any value the
// user has set. Call before any other thread exists.
void prepare_render_environment();

}  // namespace vantorel::webview
