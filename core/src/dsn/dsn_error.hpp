#pragma once
// The error of the DSN feed road: the request failed, or the reply could not be read as the feed.
#include <cstdint>
#include <string>

#include "http/http_client.hpp"

namespace vantorel {

struct DsnError {
    enum class Kind : uint8_t { Http, Parse };

    Kind kind = Kind::Parse;
    http::Error http_error;  // Kind::Http: the HTTP client's error
    std::string text;        // Kind::Parse: what could not be read

    static DsnError http(http::Error error) { return DsnError{Kind::Http, std::move(error), {}}; }
    static DsnError parse(std::string text) { return DsnError{Kind::Parse, {}, std::move(text)}; }

    // "HTTP request failed: ..." or "Failed to parse DSN XML: ...".
    std::string display() const;
};

}  // namespace vantorel
