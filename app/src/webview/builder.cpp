/*
 * Collects the program's hooks and, once the window system is ready, moves them with the context
 * into one heap-held App::Impl. Moving an App moves only the pointer, so references into Impl stay
 * valid. A moved-from App has no Impl, and its accessors must not be called.
 */
#include "webview/builder.hpp"

#include "webview/app_impl.hpp"

namespace vantorel::webview {

Builder& Builder::setup(SetupHook hook) {
    setup_ = std::move(hook);
    return *this;
}

Builder& Builder::invoke_handler(InvokeHandler handler) {
    invoke_handler_ = std::move(handler);
    return *this;
}

Builder& Builder::native_hooks(NativeHooks hooks) {
    hooks_ = std::move(hooks);
    return *this;
}

Result<App, std::string> Builder::build(config::AppContext context) {
    if (auto ready = init_window_system(); !ready) return err(std::move(ready).error());
    // The hooks are moved out, so a Builder serves for one successful build.
    auto impl = std::make_unique<App::Impl>(std::move(context), std::move(setup_),
                                            std::move(invoke_handler_), std::move(hooks_));
    return App(std::move(impl));
}

App::App(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Status<std::string> App::run() {
    // Set here and not in build, because the App may have moved since; it must stay put while the
    // loop runs.
    impl_->app = this;
    return run_window_loop(*impl_);
}
// Defaulted here, where Impl is complete, as unique_ptr needs to delete it.
App::App(App&&) noexcept = default;
App& App::operator=(App&&) noexcept = default;
App::~App() = default;

AppHandle App::handle() const {
    return AppHandle(impl_->shared);
}
StateRegistry& App::state() const {
    return impl_->shared->state;
}
runtime::Runtime& App::runtime() const {
    return *impl_->runtime;
}
const config::AppContext& App::context() const {
    return impl_->context;
}

}  // namespace vantorel::webview
