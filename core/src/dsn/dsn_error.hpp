#pragma once
// The error of the DSN feed road: the request failed, or the reply could not be read as the feed.
#include <string>
#include <variant>

#include "http/http_client.hpp"

namespace vantorel {

struct DsnError {
    struct Http {
        http::Error error;
    };
    struct Parse {
        std::string message;
    };

    std::variant<Http, Parse> value;

    static DsnError http(http::Error error) { return DsnError{Http{std::move(error)}}; }
    static DsnError parse(std::string message) { return DsnError{Parse{std::move(message)}}; }

    bool is_http() const { return value.index() == 0; }
    bool is_parse() const { return value.index() == 1; }

    // "HTTP request failed: ..." or "Failed to parse DSN XML: ...".
    std::string display() const;
};

}  // namespace vantorel
