#pragma once
// Calls the command dispatcher as the framework does, on a test runtime, and waits for answers.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>

#include "runtime/runtime.hpp"
#include "shell/invoke_handler.hpp"
#include "webview/app_handle.hpp"
#include "webview/invoke.hpp"

namespace vantorel::testing {

struct Answer {
    bool ok = false;
    std::string json;  // the fulfilment JSON, or the rejection (one JSON string)
    friend bool operator==(const Answer&, const Answer&) = default;
};

inline void PrintTo(const Answer& a, std::ostream* os) {
    *os << (a.ok ? "ok " : "rejected ") << a.json;
}

inline Answer ok(std::string json) {
    return {true, std::move(json)};
}
// A rejection with this text (written without characters that need escaping).
inline Answer rejected(const std::string& text) {
    return {false, "\"" + text + "\""};
}

class InvokeClient {
  public:
    explicit InvokeClient(runtime::Runtime& rt) : shared_(std::make_shared<webview::AppShared>()) {
        shared_->executor = rt.executor();
        settings.pool = &rt.blocking_pool();
    }

    webview::AppHandle app() const { return webview::AppHandle(shared_); }
    void set_events(std::shared_ptr<webview::EventSink> sink) {
        shared_->set_events(std::move(sink));
    }

    // Dispatches one call; none when the dispatcher did not take it.
    std::optional<std::future<Answer>> call(std::string command, webview::InvokeBody body) {
        auto promise = std::make_shared<std::promise<Answer>>();
        auto answer = promise->get_future();
        webview::Invoke invoke{std::move(command), std::move(body),
                               webview::Responder([promise](bool ok, std::string json) {
                                   promise->set_value(Answer{ok, std::move(json)});
                               }),
                               app()};
        if (!shell::invoke_handler(invoke, settings)) return std::nullopt;
        return answer;
    }

    // Dispatches one call with a JSON argument object and waits for its answer.
    Answer answer(std::string command, std::string json_args = "{}") {
        return wait(
            call(std::move(command), {webview::InvokeBody::Kind::Json, std::move(json_args)}));
    }

    static Answer wait(std::optional<std::future<Answer>> pending) {
        if (!pending) {
            ADD_FAILURE() << "not dispatched";
            return {};
        }
        if (pending->wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            ADD_FAILURE() << "no answer";
            return {};
        }
        return pending->get();
    }

    shell::CommandSettings settings;

  private:
    std::shared_ptr<webview::AppShared> shared_;
};

}  // namespace vantorel::testing
