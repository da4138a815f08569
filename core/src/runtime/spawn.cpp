/*
 * Launches detached coroutines with a completion handler that owns the task's name, and formats an
 * escaped exception into the line that handler writes.
 */
#include "runtime/spawn.hpp"

#include <unistd.h>

#include <asio/co_spawn.hpp>
#include <exception>

namespace vantorel::runtime {

std::string task_failure_line(std::string_view name, std::exception_ptr failure) {
    std::string reason = "unknown failure";
    try {
        // An exception_ptr can be inspected only by rethrowing it. Rethrowing a null one is
        // undefined, so spawn returns early for a task that succeeded.
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        reason = e.what();
    } catch (...) {
    }
    std::string line = "task ";
    line.append(name).append(" stopped: ").append(reason).push_back('\n');
    return line;
}

void spawn(const asio::any_io_executor& executor, std::string name, asio::awaitable<void> task) {
    asio::co_spawn(executor, std::move(task), [name = std::move(name)](std::exception_ptr failure) {
        if (!failure) return;
        const std::string line = task_failure_line(name, failure);
        // One write, so the line stays whole beside other threads' output.
        [[maybe_unused]] auto written = ::write(STDERR_FILENO, line.data(), line.size());
    });
}

}  // namespace vantorel::runtime
