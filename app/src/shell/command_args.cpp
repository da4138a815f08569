/*
 * Reads one string argument out of a call's JSON body and words the rejections. read_string_arg
 * turns away raw bodies, lets find_string_member scan the object, and wraps whatever went wrong in
 * invalid_arg_text, so that each failure names both the argument and the command. An absent key
 * travels as an empty optional, apart from a reader error, because it gets its own reason.
 */
#include "shell/command_args.hpp"

#include <optional>

#include "json/reader.hpp"
#include "json/skip.hpp"
#include "json/value_readers.hpp"

namespace vantorel::shell {
namespace {

using json::ReadError;

// The value of the last member named `key`, or none; the reader's error for a body that is not
// one JSON object or whose member of that name is not a string.
Result<std::optional<std::string>, ReadError> find_string_member(std::string_view text,
                                                                 std::string_view key) {
    json::Reader r(text, json::Encoding::Bytes);
    r.skip_ws();
    if (r.at_end() || r.peek() != '{') return err(json::invalid_type(r, "an object of arguments"));
    r.advance();
    std::optional<std::string> found;
    bool first = true;
    for (;;) {
        auto more = json::next_member(r, first);
        if (!more) return err(std::move(more).error());
        if (!*more) break;
        auto name = json::read_text(r);
        if (!name) return err(std::move(name).error());
        if (auto st = json::read_colon(r); !st) return err(std::move(st).error());
        // A match does not end the loop: a later duplicate overwrites the value, so
        // {"id":"a","id":"b"} gives "b". A non-string under this key fails at once, even if a
        // string would follow.
        if (*name == key) {
            auto value = json::read_text(r);
            if (!value) return err(std::move(value).error());
            found = std::move(value).value();
        } else if (auto st = json::skip_value(r); !st) {
            return err(std::move(st).error());
        }
    }
    // The rest of the text is checked even when the key was found, so a malformed tail fails the
    // whole read.
    if (auto st = json::close_object(r); !st) return err(std::move(st).error());
    if (auto st = json::finish(r); !st) return err(std::move(st).error());
    return found;
}

}  // namespace

std::string invalid_arg_text(std::string_view key, std::string_view command,
                             std::string_view reason) {
    std::string text = "invalid argument `";
    text.append(key).append("` of command `").append(command).append("`: ").append(reason);
    return text;
}

std::string state_missing_text(std::string_view param, std::string_view command) {
    std::string text = "state `";
    text.append(param)
        .append("` of command `")
        .append(command)
        .append("` is not managed: it must be registered before the command is called");
    return text;
}

Result<std::string, std::string> read_string_arg(const webview::InvokeBody& body,
                                                 std::string_view key, std::string_view command) {
    if (body.kind == webview::InvokeBody::Kind::Raw)
        return err(invalid_arg_text(key, command, "the call carried raw bytes, not JSON"));
    auto found = find_string_member(body.data, key);
    if (!found) return err(invalid_arg_text(key, command, found.error().message));
    // Tests the optional, not the text: {"id":""} is present and yields an empty string, while {}
    // gives "invalid argument `id` of command `get_mission`: missing field `id`".
    if (!*found) {
        std::string reason = "missing field `";
        reason.append(key).push_back('`');
        return err(invalid_arg_text(key, command, reason));
    }
    // The first star unwraps the Result, the second the optional.
    return std::move(**found);
}

}  // namespace vantorel::shell
