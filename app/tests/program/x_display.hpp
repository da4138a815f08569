#pragma once
// A private Xvfb server for one test, and the window manager's part in closing a window: the
// WM_DELETE_WINDOW message a person's click on the close button sends.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "program/child_process.hpp"

namespace vantorel::testing {

class XvfbDisplay {
  public:
    XvfbDisplay();
    ~XvfbDisplay();

    // ":N", or empty when the server did not start.
    const std::string& name() const { return name_; }

  private:
    std::unique_ptr<ChildProcess> server_;
    std::string name_;
};

// Waits for a top-level window with this title on the display, while `keep_waiting` holds.
bool wait_for_window(const std::string& display, const std::string& title,
                     std::chrono::milliseconds timeout, const std::function<bool()>& keep_waiting);

// Asks every top-level window with this title to close, as a window manager does. False when
// there is none.
bool request_close(const std::string& display, const std::string& title);

// Pointer input as a person's mouse gives it (XTest), on its own connection to the display.
class FakePointer {
  public:
    explicit FakePointer(const std::string& display);
    ~FakePointer();
    FakePointer(const FakePointer&) = delete;
    FakePointer& operator=(const FakePointer&) = delete;

    bool connected() const { return display_ != nullptr; }
    void move_to(int x, int y);
    void left_button(bool down);

  private:
    void* display_ = nullptr;  // Display*
};

}  // namespace vantorel::testing
