#pragma once
// One command call of the page, handed to the application's command handler. The handler owns it
// from then on and answers it exactly once through its responder, from any thread.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "webview/app_handle.hpp"

namespace vantorel::webview {

// The call's body: the JSON text of its argument value, or raw bytes.
struct InvokeBody {
    enum class Kind { Json, Raw };
    Kind kind = Kind::Json;
    std::string data;  // JSON text (an object for ordinary calls) or the raw bytes
};

// Answers one call. Copies share the one answer: the first resolve or reject wins, later ones
// do nothing. A responder dropped without an answer leaves the call unanswered.
class Responder {
  public:
    // ok: data is the fulfilment JSON; not ok: data is the rejection, one JSON string.
    using Sink = std::function<void(bool ok, std::string json)>;

    explicit Responder(Sink sink);

    void resolve(std::string json) const;
    // Rejects with the text written as one JSON string.
    void reject(std::string_view text) const;

  private:
    struct State;
    std::shared_ptr<State> state_;
};

struct Invoke {
    std::string command;
    InvokeBody body;
    Responder responder;
    AppHandle app;
};

// The command handler: true when it has taken the call into a task, false when the name is not
// one of its commands (the framework then rejects the call with "Command {} not found").
using InvokeHandler = std::function<bool(Invoke&)>;

}  // namespace vantorel::webview
