#pragma once
// Building and running the application: the builder takes the program's two hooks and the
// application context, the built App owns the task runtime, the managed state and the window
// loop. Use from the main thread.
#include <functional>
#include <memory>
#include <string>

#include "common/result.hpp"
#include "config/app_context.hpp"
#include "runtime/runtime.hpp"
#include "webview/app_handle.hpp"
#include "webview/invoke.hpp"
#include "webview/native_hooks.hpp"

namespace vantorel::webview {

class App;

// Called once on the main thread, after the window "main" has been created and before the loop
// serves anything else (so no command runs before it returns).
using SetupHook = std::function<Status<std::string>(App&)>;

class Builder {
  public:
    Builder() = default;

    Builder& setup(SetupHook hook);
    Builder& invoke_handler(InvokeHandler handler);
    // Special builds only; the program itself sets none.
    Builder& native_hooks(NativeHooks hooks);

    // Starts the task runtime and readies the window system (without opening a window).
    // Fails when there is no display or the window system cannot start.
    Result<App, std::string> build(config::AppContext context);

  private:
    SetupHook setup_;
    InvokeHandler invoke_handler_;
    NativeHooks hooks_;
};

class App {
  public:
    App(App&&) noexcept;
    App& operator=(App&&) noexcept;
    ~App();

    // Runs the window loop on the calling (main) thread: creates the configured windows, calls
    // the setup hook, then serves the page until the last window has closed, and returns. A
    // failure to create a window or an error of the setup hook stops the process with
    // "Failed to setup app: " and the error (status 101). Tasks still running are not awaited:
    // end the process after it returns rather than destroying the App.
    Status<std::string> run();

    AppHandle handle() const;
    StateRegistry& state() const;
    // The shared task runtime: its executor is AppHandle::executor(), its blocking pool serves
    // the service's HTTP exchanges and file reads.
    runtime::Runtime& runtime() const;
    const config::AppContext& context() const;

    struct Impl;

  private:
    explicit App(std::unique_ptr<Impl> impl);
    friend class Builder;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vantorel::webview
