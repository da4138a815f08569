/*
 * Gives a call its single answer: copies of a responder share one State, whose flag lets just the
 * first answer reach the sink.
 */
#include "webview/invoke.hpp"

#include <atomic>

#include "json/writer.hpp"

namespace vantorel::webview {

struct Responder::State {
    Sink sink;
    std::atomic<bool> answered{false};
};

Responder::Responder(Sink sink) : state_(std::make_shared<State>()) {
    state_->sink = std::move(sink);
}

void Responder::resolve(std::string json) const {
    // Reads and sets in one step, so of two racing threads only one passes.
    if (state_->answered.exchange(true)) return;
    state_->sink(true, std::move(json));
}

void Responder::reject(std::string_view text) const {
    if (state_->answered.exchange(true)) return;
    json::Output out;
    out.text(text);
    state_->sink(false, out.take());
}

}  // namespace vantorel::webview
