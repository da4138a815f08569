#pragma once
// Starting detached tasks. A task that fails (an exception escapes its coroutine, such as a broken
// invariant) ends alone: the failure is written to standard error and every other task goes on.
#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <stdexcept>
#include <string>

namespace vantorel::runtime {

// Thrown inside a task when a state it relies on no longer holds; it ends that task.
struct BrokenInvariant : std::logic_error {
    using std::logic_error::logic_error;
};

void spawn(const asio::any_io_executor& executor, std::string name, asio::awaitable<void> task);

// The line written for a failed task: "task {name} stopped: {reason}".
std::string task_failure_line(std::string_view name, std::exception_ptr failure);

}  // namespace vantorel::runtime
