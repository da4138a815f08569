#pragma once
// The error of every Horizons operation: the exchange failed, the reply did not read, or the
// service said no.
#include <cstdint>
#include <string>

#include "http/http_client.hpp"

namespace vantorel {

struct HorizonsError {
    enum class Kind : uint8_t { Http, Parse, Api };

    Kind kind = Kind::Parse;
    http::Error http_error;  // Kind::Http: the HTTP client's error
    std::string text;        // Kind::Parse: what could not be read; Kind::Api: the service's text

    static HorizonsError http(http::Error error) {
        return HorizonsError{Kind::Http, std::move(error), {}};
    }
    static HorizonsError parse(std::string text) {
        return HorizonsError{Kind::Parse, {}, std::move(text)};
    }
    static HorizonsError api(std::string text) {
        return HorizonsError{Kind::Api, {}, std::move(text)};
    }

    // "HTTP request failed: ...", "Failed to parse Horizons response: ..." or
    // "Horizons API returned an error: ...".
    std::string display() const;
};

}  // namespace vantorel
