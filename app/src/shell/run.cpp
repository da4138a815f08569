#include "shell/run.hpp"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "common/fatal.hpp"
#include "config/app_context.hpp"
#include "config/frontend_tables.hpp"
#include "shell/allocator_limits.hpp"
#include "shell/logging.hpp"
#include "shell/setup.hpp"
#include "shell/standard_descriptors.hpp"
#include "webview/builder.hpp"
#include "webview/render_mode.hpp"

namespace vantorel::shell {
namespace {

constexpr std::size_t kContextStack = 8 * 1024 * 1024;
constexpr const char* kContextThreadName = "gen-app-context";  // at most 15 characters

// What the context thread is given and gives back.
struct ContextJob {
    explicit ContextJob(config::EmbeddedAssets a) : assets(std::move(a)) {}
    std::optional<config::EmbeddedAssets> assets;
    std::optional<config::AppContext> context;
};

void* build_context(void* arg) {
    auto* job = static_cast<ContextJob*>(arg);
    pthread_setname_np(pthread_self(), kContextThreadName);
    auto built = config::build_app_context(std::move(*job->assets));
    job->assets.reset();
    if (!built.ok()) {
        // This thread's own stop message; the main thread then ends the process.
        const std::string line = "application context: " + built.error() + "\n";
        std::fputs(line.c_str(), stderr);
        return nullptr;
    }
    job->context.emplace(std::move(built).value());
    return nullptr;
}

// Runs the context build on a named thread with an 8 MiB stack and waits for it.
config::AppContext build_context_on_its_thread(config::EmbeddedAssets assets) {
    ContextJob job(std::move(assets));
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    int code = pthread_attr_setstacksize(&attr, kContextStack);
    pthread_t thread{};
    if (code == 0) code = pthread_create(&thread, &attr, build_context, &job);
    pthread_attr_destroy(&attr);
    if (code != 0)
        fatal_stop("unable to create thread with 8MiB stack: " +
                   std::system_category().message(code));
    pthread_join(thread, nullptr);
    if (!job.context) fatal_stop("the generated application context stopped during its creation");
    return std::move(*job.context);
}

[[noreturn]] void stop_running(const std::string& error) {
    fatal_stop("error while running the application: " + error);
}

// Nothing is stopped or awaited: the service's tasks end with the process.
[[noreturn]] void end_process() {
    std::fflush(nullptr);
    std::_Exit(0);
}

}  // namespace

void main_entry(ShellSettings settings) {
    open_missing_standard_descriptors();
    fix_allocator_thresholds();
    // Before any thread: the web processes inherit it.
    webview::prepare_render_environment();
    if (auto installed = install_logger(kMainLogFilter); !installed.ok())
        fatal_stop("Unable to install global subscriber: " + installed.error());
    run(std::move(settings));
}

void run(ShellSettings settings) {
    // Finds the logger of main_entry in place and changes nothing.
    [[maybe_unused]] auto second = install_logger(kRunLogFilter);

    // Shared by the two hooks: setup hands the commands the runtime's pool before any call.
    auto commands = std::make_shared<CommandSettings>();
    commands->version = std::move(settings.version);
    webview::Builder builder;
    builder.setup([commands, service = std::move(settings.service)](webview::App& app) {
        return setup(app, *commands, service);
    });
    builder.invoke_handler(
        [commands](webview::Invoke& call) { return invoke_handler(call, *commands); });
    builder.native_hooks(std::move(settings.native_hooks));

    config::AppContext context = build_context_on_its_thread(config::frontend::embedded_assets());

    auto app = builder.build(std::move(context));
    if (!app.ok()) stop_running(app.error());
    if (auto ran = app->run(); !ran.ok()) stop_running(ran.error());
    end_process();
}

}  // namespace vantorel::shell
