/*
 * Starts a program with fork and execve, and gathers its standard output and error through two
 * pipes. A reader thread per pipe appends to a string under the mutex and signals the condition
 * variable, on which the waiting methods sleep. The exit status is fetched by polling waitpid and
 * is then kept, since a process can be reaped only once. The destructor relies on that order: end
 * the program, reap it, then join the readers. A separate helper builds an environment that is cut
 * off from the user's display.
 */
#include "program/child_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vantorel::testing {

// On a failed pipe or fork the constructor returns with pid_ still at -1, so callers must ask
// started(). A failed execve shows only later, as exit status 127.
ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::map<std::string, std::string>& env, int closed_fd) {
    int out_pipe[2];
    int err_pipe[2];
    if (::pipe(out_pipe) != 0) return;
    if (::pipe(err_pipe) != 0) {
        ::close(out_pipe[0]);
        ::close(out_pipe[1]);
        return;
    }
    // The texts and pointer arrays are built before the fork, because the child must not allocate
    // memory. Each vector of strings is complete before pointers into it are taken, as growing it
    // could move short strings.
    std::vector<std::string> argv_text = {program};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_text;
    for (const auto& [k, v] : env) env_text.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (auto& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);

    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only async-signal-safe calls from here on. The child dies with the test, so a test
        // that is killed (a time-out) leaves no program or display server behind.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, no signal would ever come; the changed
        // parent id reveals that. Linux ties the signal to the thread that forked, so that thread
        // must outlive the program's use.
        if (::getppid() != parent) ::_exit(127);
        ::dup2(out_pipe[1], 1);
        ::dup2(err_pipe[1], 2);
        ::close(out_pipe[0]);
        ::close(err_pipe[0]);
        ::close(out_pipe[1]);
        ::close(err_pipe[1]);
        // Standard input is empty, not the terminal of the test. If open() itself returned 0, 1 or
        // 2, the descriptor is not closed again here.
        const int null_fd = ::open("/dev/null", O_RDONLY);
        if (null_fd >= 0) ::dup2(null_fd, 0);
        if (null_fd > 2) ::close(null_fd);
        // Closed last, since an earlier open() would take the freed number again.
        if (closed_fd >= 0) ::close(closed_fd);
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    if (pid < 0) {
        ::close(out_pipe[0]);
        ::close(err_pipe[0]);
        return;
    }
    // The count is set before the threads start, because each of them lowers it when its pipe
    // ends.
    pid_ = pid;
    readers_open_ = 2;
    out_reader_ = std::thread([this, fd = out_pipe[0]] { read_into(fd, out_); });
    err_reader_ = std::thread([this, fd = err_pipe[0]] { read_into(fd, err_); });
}

ChildProcess::~ChildProcess() {
    // With a status at hand the process is already reaped and its id may belong to another one, so
    // no signal is sent.
    if (pid_ > 0 && !status_) {
        ::kill(pid_, SIGKILL);
        wait_exit(std::chrono::seconds(10));
    }
    // A reader ends only when every holder of the pipe's write end has closed it, children of the
    // program included.
    if (out_reader_.joinable()) out_reader_.join();
    if (err_reader_.joinable()) err_reader_.join();
}

void ChildProcess::read_into(int fd, std::string& sink) {
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // The lock is taken after read() returns, so a silent program does not block out() and
        // err().
        std::lock_guard lock(mutex_);
        sink.append(buf, static_cast<std::size_t>(n));
        changed_.notify_all();
    }
    ::close(fd);
    std::lock_guard lock(mutex_);
    --readers_open_;
    changed_.notify_all();
}

// Returns on the time-out as well, without telling which of the two happened.
void ChildProcess::wait_for_readers(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, timeout, [this] { return readers_open_ == 0; });
}

std::string ChildProcess::out() const {
    std::lock_guard lock(mutex_);
    return out_;
}

std::string ChildProcess::err() const {
    std::lock_guard lock(mutex_);
    return err_;
}

bool ChildProcess::wait_for_output(const std::string& text, std::chrono::milliseconds timeout,
                                   std::size_t times) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] {
        std::size_t seen = 0;
        // Counts from the start of all output at each wake-up, so text that came before the call
        // counts too. The search moves on by one byte, so matches may overlap: "aa" is found twice
        // in "aaa".
        for (auto at = out_.find(text); at != std::string::npos; at = out_.find(text, at + 1))
            ++seen;
        return seen >= times;
    });
}

std::optional<int> ChildProcess::wait_exit(std::chrono::milliseconds timeout) {
    if (status_) return status_;
    if (pid_ <= 0) return std::nullopt;
    const auto give_up = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int raw = 0;
        // WNOHANG returns at once, so the process is asked every 10 ms. The time is checked after
        // the question, so a time-out of zero still asks once.
        const pid_t done = ::waitpid(pid_, &raw, WNOHANG);
        if (done == pid_) {
            // A program that calls exit(3) gives 3; one ended by SIGKILL gives -1.
            status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
            wait_for_readers(std::chrono::seconds(5));
            return status_;
        }
        if (std::chrono::steady_clock::now() >= give_up) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::map<std::string, std::string> environment_without_display(
    const std::map<std::string, std::string>& extra) {
    std::map<std::string, std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        // Only the first equals sign parts name and value: "A=b=c" gives A the value "b=c".
        const auto eq = entry.find('=');
        if (eq == std::string::npos) continue;
        env[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "VANTOREL_LOG",
                             "MISSIONS_CONFIG_PATH", "MISSIONS_CONFIG_URL"})
        env.erase(name);
    // Added after the removal, so a test can set DISPLAY or a configuration variable to a value of
    // its own.
    for (const auto& [k, v] : extra) env[k] = v;
    return env;
}

}  // namespace vantorel::testing
