#pragma once
// Reading a command's declared inputs: a string argument from the call's body and the managed
// state, with the rejection texts that name the argument or state and the command.
#include <memory>
#include <string>
#include <string_view>

#include "common/result.hpp"
#include "webview/invoke.hpp"

namespace vantorel::shell {

// The string stored under `key` in the body's JSON object, as a new text. A raw body, a body
// that is not an object, a missing key or a value that is not a string gives the
// invalid-argument text.
Result<std::string, std::string> read_string_arg(const webview::InvokeBody& body,
                                                 std::string_view key, std::string_view command);

std::string invalid_arg_text(std::string_view key, std::string_view command,
                             std::string_view reason);
std::string state_missing_text(std::string_view param, std::string_view command);

// The managed value of type T as the state parameter `param`, or the state-missing text.
template <class T>
Result<T, std::string> read_state(const webview::StateRegistry& state, std::string_view param,
                                  std::string_view command) {
    const T* value = state.try_get<T>();
    if (value == nullptr) return err(state_missing_text(param, command));
    return *value;
}

}  // namespace vantorel::shell
