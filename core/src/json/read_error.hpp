#pragma once
// The one error of every JSON read: a message with the line and column of the byte it names.
#include <cstdint>
#include <string>

namespace vantorel::json {

struct ReadError {
    std::string message;
    uint32_t line = 0;  // 0: not positioned yet; every error that leaves a reader has a line
    uint32_t column = 0;

    // The message, then " at line L column C"; the message alone while unpositioned. For logs.
    std::string display() const;
    // Error("message", line: L, column: C), the message quoted and escaped as found strings are.
    std::string diagnostic() const;

    friend bool operator==(const ReadError&, const ReadError&) = default;
};

}  // namespace vantorel::json
