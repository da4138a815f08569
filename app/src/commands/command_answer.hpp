#pragma once
// What a command gives back: the JSON text of its answer, or the text it is rejected with.
#include <string>

#include "commands/json_bodies.hpp"
#include "common/result.hpp"

namespace vantorel {

using CommandAnswer = Result<std::string, std::string>;

// A written body, or the writer's error text.
inline CommandAnswer answer_from_body(BodyOutcome body) {
    if (!body.ok()) return err(json_error_text(body.error()));
    return std::move(body).value();
}

}  // namespace vantorel
