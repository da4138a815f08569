#pragma once
// A program started by a test with an environment of its own, its standard output and error
// collected by reader threads. The destructor kills it if it still runs.
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vantorel::testing {

class ChildProcess {
  public:
    // `closed_fd` (0, 1 or 2) is left closed in the program; -1 closes none.
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::map<std::string, std::string>& env, int closed_fd = -1);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    int pid() const { return pid_; }

    std::string out() const;
    std::string err() const;
    // Waits until standard output holds `text` at least `times` times.
    bool wait_for_output(const std::string& text, std::chrono::milliseconds timeout,
                         std::size_t times = 1);

    // The exit status once the program has ended (-1 for a signal), or none after the time-out.
    // Output written before the end has then been read (unless the program's own children
    // still hold its pipes open after a few seconds).
    std::optional<int> wait_exit(std::chrono::milliseconds timeout);

  private:
    void read_into(int fd, std::string& sink);
    void wait_for_readers(std::chrono::milliseconds timeout);

    int pid_ = -1;
    std::optional<int> status_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::string out_;
    std::string err_;
    int readers_open_ = 0;
    std::thread out_reader_;
    std::thread err_reader_;
};

// The current environment without the display variables, plus `extra`.
std::map<std::string, std::string> environment_without_display(
    const std::map<std::string, std::string>& extra);

}  // namespace vantorel::testing
