#pragma once
// The error of every Horizons operation: the exchange failed, the reply did not read, or the
// service said no.
#include <string>
#include <variant>

#include "http/http_client.hpp"

namespace vantorel {

struct HorizonsError {
    struct Http {
        http::Error error;
    };
    struct Parse {
        std::string text;
    };
    struct Api {
        std::string text;
    };

    HorizonsError(Http e) : value(std::move(e)) {}
    HorizonsError(Parse e) : value(std::move(e)) {}
    HorizonsError(Api e) : value(std::move(e)) {}

    template <class V>
    bool is() const {
        return std::holds_alternative<V>(value);
    }
    const Api* api() const { return std::get_if<Api>(&value); }

    std::string display() const;

    std::variant<Http, Parse, Api> value;
};

}  // namespace vantorel
