#pragma once
// What a built App holds.
#include <memory>

#include "config/app_context.hpp"
#include "runtime/runtime.hpp"
#include "webview/builder.hpp"
#include "webview/window_system.hpp"

namespace vantorel::webview {

struct App::Impl {
    Impl(config::AppContext ctx, SetupHook setup_hook, InvokeHandler handler, NativeHooks native)
        : context(std::move(ctx)),
          setup(std::move(setup_hook)),
          invoke_handler(std::move(handler)),
          hooks(std::move(native)),
          runtime(std::make_unique<runtime::Runtime>()),
          shared(std::make_shared<AppShared>()) {
        shared->executor = runtime->executor();
    }

    config::AppContext context;
    SetupHook setup;
    InvokeHandler invoke_handler;
    NativeHooks hooks;
    std::unique_ptr<runtime::Runtime> runtime;
    std::shared_ptr<AppShared> shared;
    App* app = nullptr;       // the App that owns this, for the setup hook
    WindowSystemPtr windows;  // while running; goes before the context it refers to
};

}  // namespace vantorel::webview
