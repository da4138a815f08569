/*
 * Runs an X server without a screen for the window tests and acts on it as a user or window
 * manager would. The server is a ChildProcess, so it ends with the object that holds it, and its
 * display name is what the other functions connect to. Windows are found by exact title among the
 * direct children of the root window. Waiting and closing open a connection per call, while the
 * pointer keeps its own until it is destroyed.
 */
#include "program/x_display.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <unistd.h>

#include <thread>
#include <vector>

namespace vantorel::testing {
namespace {

// unique_ptr does not call this for a null pointer, so a failed XOpenDisplay needs no special
// case.
struct DisplayCloser {
    void operator()(Display* d) const { XCloseDisplay(d); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// Prefers the UTF-8 title in _NET_WM_NAME and falls back to the older WM_NAME when that is missing
// or empty. A window with neither gives an empty string.
std::string window_title(Display* d, Window w) {
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    const Atom net_name = XInternAtom(d, "_NET_WM_NAME", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long rest = 0;
    unsigned char* data = nullptr;
    std::string title;
    // The length counts units of four bytes, so at most 4096 bytes of title are read. A property
    // of another type still returns Success but delivers no data, which leads to the fallback.
    if (XGetWindowProperty(d, w, net_name, 0, 1024, False, utf8, &type, &format, &count, &rest,
                           &data) == Success &&
        data != nullptr) {
        title.assign(reinterpret_cast<const char*>(data), count);
    }
    // Xlib may hand out a buffer even for an empty value, so it is freed whatever the title turned
    // out to be.
    if (data != nullptr) XFree(data);
    if (title.empty()) {
        char* name = nullptr;
        if (XFetchName(d, w, &name) && name != nullptr) {
            title = name;
            XFree(name);
        }
    }
    return title;
}

// Does not look below the first level. That suits a server without a window manager; one that puts
// windows into frames would move them a level down.
std::vector<Window> windows_titled(Display* d, const std::string& title) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int n = 0;
    std::vector<Window> found;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n)) return found;
    for (unsigned int i = 0; i < n; ++i)
        if (window_title(d, children[i]) == title) found.push_back(children[i]);
    if (children != nullptr) XFree(children);
    return found;
}

// Windows come and go while the tree is read; a request about one that has gone is no failure
// (Xlib's default handler would end the process).
int ignore_x_errors(Display*, XErrorEvent*) {
    return 0;
}

DisplayPtr open_display(const std::string& display) {
    // The handler holds for the whole process and stays set after the connection is closed.
    XSetErrorHandler(ignore_x_errors);
    return DisplayPtr(XOpenDisplay(display.c_str()));
}

}  // namespace

XvfbDisplay::XvfbDisplay() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    // Xvfb picks a free display number and writes it to the descriptor.
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    // The server inherits the pipe's write end under the same number, which is why that number can
    // be passed as text. The read end is marked to close on exec.
    server_ = std::make_unique<ChildProcess>(
        "/usr/bin/Xvfb",
        std::vector<std::string>{"-displayfd", std::to_string(fds[1]), "-screen", "0",
                                 "1600x1000x24", "-nolisten", "tcp"},
        environment_without_display({}));
    ::close(fds[1]);
    // Our copy of the write end is closed by now, so a server that ends without writing gives end
    // of file instead of an endless wait.
    std::string number;
    char c = 0;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
    ::close(fds[0]);
    // A server that wrote "99" gets the name ":99". An empty name means that it did not start.
    if (!number.empty()) name_ = ":" + number;
}

XvfbDisplay::~XvfbDisplay() = default;  // the server is killed with its process

bool wait_for_window(const std::string& display, const std::string& title,
                     std::chrono::milliseconds timeout, const std::function<bool()>& keep_waiting) {
    auto d = open_display(display);
    if (!d) return false;
    const auto give_up = std::chrono::steady_clock::now() + timeout;
    // keep_waiting lets the caller give up early, for instance when the program has ended. Both
    // conditions are tested before each look, so a time-out of zero finds nothing.
    while (std::chrono::steady_clock::now() < give_up && keep_waiting()) {
        if (!windows_titled(d.get(), title).empty()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Asks the window to close as a window manager does, so the program can run its normal shutdown.
// The result tells only that a window with the title was found, not that it closed.
bool request_close(const std::string& display, const std::string& title) {
    auto d = open_display(display);
    if (!d) return false;
    const auto found = windows_titled(d.get(), title);
    const Atom protocols = XInternAtom(d.get(), "WM_PROTOCOLS", False);
    const Atom delete_window = XInternAtom(d.get(), "WM_DELETE_WINDOW", False);
    for (Window w : found) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = w;
        event.xclient.message_type = protocols;
        // Format 32 makes the receiver read data.l: the protocol first, then the time.
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(delete_window);
        event.xclient.data.l[1] = CurrentTime;
        // With an empty event mask the server delivers the event to the client that created the
        // window.
        XSendEvent(d.get(), w, False, NoEventMask, &event);
    }
    XFlush(d.get());
    return !found.empty();
}

FakePointer::FakePointer(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}

// The display is null when the connection failed; the methods then do nothing.
FakePointer::~FakePointer() {
    if (display_) XCloseDisplay(static_cast<Display*>(display_));
}

void FakePointer::move_to(int x, int y) {
    if (!display_) return;
    // Screen -1 means the one the pointer is on, and x and y are absolute. The last argument is a
    // delay, and CurrentTime is zero, so the event happens at once.
    XTestFakeMotionEvent(static_cast<Display*>(display_), -1, x, y, CurrentTime);
    // The connection stays open between calls, so without the flush the event could wait in Xlib's
    // buffer.
    XFlush(static_cast<Display*>(display_));
}

void FakePointer::left_button(bool down) {
    if (!display_) return;
    // Button 1 stays pressed until a call with false, so moves in between make a drag.
    XTestFakeButtonEvent(static_cast<Display*>(display_), 1, down ? True : False, CurrentTime);
    XFlush(static_cast<Display*>(display_));
}

}  // namespace vantorel::testing
