#pragma once
// Reading the arguments of the framework's built-in commands from a call's JSON object.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vantorel::webview {

class CallArgs {
  public:
    // Nothing when the text is not one JSON object.
    static std::optional<CallArgs> parse(std::string_view json);

    // The member's value as JSON text.
    std::optional<std::string_view> raw(std::string_view key) const;
    std::optional<std::string> text(std::string_view key) const;
    std::optional<std::uint64_t> u64(std::string_view key) const;
    std::optional<double> number(std::string_view key) const;

  private:
    std::map<std::string, std::string, std::less<>> members_;
};

}  // namespace vantorel::webview
