/*
 * Matches a page call to a command by name and answers it from a spawned task. invoke_handler
 * decides at once whether the name is known, then moves the call into run_call, which awaits
 * answer and passes the outcome to the responder as a resolve or a reject. Four commands fetch the
 * service from the managed state; the version command works from the settings alone.
 */
#include "shell/invoke_handler.hpp"

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "commands/dsn_status_command.hpp"
#include "commands/mission_commands.hpp"
#include "runtime/spawn.hpp"
#include "shell/command_args.hpp"

namespace vantorel::shell {
namespace {

enum class Command { GetMissions, GetMission, GetTrajectory, GetDsnStatus, FetchLatestVersion };

// A new command needs an entry here as well as an enumerator and a case in answer; without the
// entry its calls are reported as not taken.
constexpr std::array<std::pair<std::string_view, Command>, 5> kCommands = {{
    {"get_missions", Command::GetMissions},
    {"get_mission", Command::GetMission},
    {"get_trajectory", Command::GetTrajectory},
    {"get_dsn_status", Command::GetDsnStatus},
    {"fetch_latest_version", Command::FetchLatestVersion},
}};

std::optional<Command> command_named(std::string_view name) {
    for (const auto& [known, command] : kCommands)
        if (name == known) return command;
    return std::nullopt;
}

constexpr std::string_view kServiceParam = "service";

// Yields a shared owner of the service, so it stays alive while the calling case uses it. The
// parameter name serves only the rejection text.
Result<ServiceRef, std::string> service_of(const webview::Invoke& call) {
    return read_state<ServiceRef>(call.app.state(), kServiceParam, call.command);
}

// The answer of one call. Inputs are read in the order the command declares them, and the first
// failed read is the answer: a bad argument is rejected before the state is looked up.
asio::awaitable<CommandAnswer> answer(const webview::Invoke& call, Command command,
                                      const CommandSettings& settings) {
    switch (command) {
        case Command::GetMissions: {
            auto service = service_of(call);
            if (!service) co_return err(std::move(service).error());
            co_return get_missions(**service);
        }
        case Command::GetMission: {
            auto id = read_string_arg(call.body, "id", call.command);
            if (!id) co_return err(std::move(id).error());
            auto service = service_of(call);
            if (!service) co_return err(std::move(service).error());
            co_return get_mission(**service, *id);
        }
        case Command::GetTrajectory: {
            auto mission_id = read_string_arg(call.body, "missionId", call.command);
            if (!mission_id) co_return err(std::move(mission_id).error());
            auto service = service_of(call);
            if (!service) co_return err(std::move(service).error());
            co_return get_trajectory(**service, *mission_id);
        }
        case Command::GetDsnStatus: {
            auto service = service_of(call);
            if (!service) co_return err(std::move(service).error());
            // Ownership moves into the awaited coroutine as a pointer to const, so the service
            // outlives any suspension there.
            std::shared_ptr<const TrackingService> shared = std::move(service).value();
            co_return co_await get_dsn_status(std::move(shared));
        }
        case Command::FetchLatestVersion: {
            // The settings are const here, so a copy is made that can be moved into the coroutine.
            // The pool pointer must have been set by then, as it is dereferenced without a check.
            VersionSettings version = settings.version;
            co_return co_await fetch_latest_version(*settings.pool, std::move(version));
        }
    }
    co_return err(std::string("unknown command"));
}

// Takes its parameters by value because the task runs on after invoke_handler has returned: the
// coroutine frame owns them, and the references given to answer stay valid across its suspensions.
asio::awaitable<void> run_call(webview::Invoke call, Command command, CommandSettings settings) {
    CommandAnswer result = co_await answer(call, command, settings);
    if (result.ok()) {
        call.responder.resolve(std::move(result).value());
    } else {
        call.responder.reject(result.error());
    }
}

}  // namespace

bool invoke_handler(webview::Invoke& call, const CommandSettings& settings) {
    const auto command = command_named(call.command);
    // Returns before anything is moved, which is what leaves an unknown call intact for the
    // caller.
    if (!command) return false;
    // The executor and the task name are taken out first, since the call is moved from in the
    // spawn expression and argument evaluation order is not fixed.
    const asio::any_io_executor executor = call.app.executor();
    std::string name = "command " + call.command;
    runtime::spawn(executor, std::move(name), run_call(std::move(call), *command, settings));
    return true;
}

}  // namespace vantorel::shell
