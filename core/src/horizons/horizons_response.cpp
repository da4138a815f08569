/*
 * Reads a reply body in one forward pass over a shared Reader. The outer function checks for the
 * opening brace and takes a nesting level, a loop reads the keys, and a per-member step stores
 * their values in the response. Errors travel back as results, and the outer function reports a
 * member's error only after it has also tried to close the object.
 */
#include "horizons/horizons_response.hpp"

#include "json/string_reader.hpp"
#include "json/value_readers.hpp"

namespace vantorel {

namespace {

using json::Reader;
using json::ReadError;
using json::ReadStatus;

// One member after its key: the two known texts, or any value gathered into extra.
ReadStatus read_member(Reader& r, std::string_view key, bool& seen_result, bool& seen_message,
                       HorizonsResponse& response) {
    std::optional<std::string>* text = nullptr;
    if (key == "result" || key == "message") {
        bool& seen = key == "result" ? seen_result : seen_message;
        // A repeated key is refused before its value is read. The flag, not the stored text,
        // decides this, so a first value of null counts too: {"result":null,"result":"x"} fails
        // here. The error has no position yet; parse_horizons_response places it.
        if (seen) return err(json::unpositioned("duplicate field `" + std::string(key) + "`"));
        seen = true;
        text = key == "result" ? &response.result : &response.message;
    }
    std::string name(text ? std::string_view() : key);  // the view dies with the next string
    if (auto colon = json::read_colon(r); !colon) return colon;
    if (text) {
        auto value = json::read_optional_text(r);
        if (!value) return err(std::move(value).error());
        *text = std::move(value).value();
        return Unit{};
    }
    auto value = json::read_generic_value(r);
    if (!value) return err(std::move(value).error());
    response.extra.insert_or_assign(std::move(name), std::move(value).value());
    return Unit{};
}

ReadStatus read_members(Reader& r, HorizonsResponse& response) {
    bool first = true;
    bool seen_result = false;
    bool seen_message = false;
    for (;;) {
        auto more = json::next_member(r, first);
        if (!more) return err(std::move(more).error());
        if (!*more) return Unit{};
        auto key = json::read_string(r);
        if (!key) return err(std::move(key).error());
        if (auto st = read_member(r, *key, seen_result, seen_message, response); !st) return st;
    }
}

}  // namespace

Result<HorizonsResponse, ReadError> parse_horizons_response(std::string_view body_bytes) {
    Reader r(body_bytes, json::Encoding::Bytes);
    r.skip_ws();
    if (r.at_end()) return err(json::no_value_error(r));
    if (r.peek() != '{') return err(json::invalid_type(r, "struct HorizonsResponse"));
    if (auto st = r.take_nesting(); !st) return err(std::move(st).error());
    r.advance();
    HorizonsResponse response;
    ReadStatus st = read_members(r, response);
    r.give_nesting();
    // The closing step runs after a failure too: a duplicate field takes its place after it.
    ReadStatus closed = json::close_object(r);
    // A member's error takes precedence, and whatever the closing step returned is then dropped.
    if (!st) {
        ReadError e = std::move(st).error();
        r.place(e);
        return err(std::move(e));
    }
    if (!closed) return err(std::move(closed).error());
    if (auto done = json::finish(r); !done) return err(std::move(done).error());
    return response;
}

}  // namespace vantorel
